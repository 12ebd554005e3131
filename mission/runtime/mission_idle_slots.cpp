// The MSN operations whose work belongs to the mission file, the per-frame
// evaluation, the event log, the time skip and the in-flight map. Until a
// mode has them they answer as a mission control with nothing loaded: "none", false, or the
// answers that let a flight run on (a start that succeeded).
#include "mission/runtime/mission_control.h"

void MissionControlClass::msnReserved3(int) {}
void MissionControlClass::msnReserved9(int) {}
void MissionControlClass::msnPreRender() {}


