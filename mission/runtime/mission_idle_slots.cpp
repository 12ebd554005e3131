// The MSN operations whose work belongs to the speech table, the mission file, the per-frame
// evaluation, the event log, the time skip and the in-flight map. Until a
// mode has them they answer as a mission control with nothing loaded: "none", false, or the
// answers that let a flight run on (a start that succeeded, a radio call that needs nothing).
#include "mission/runtime/mission_control.h"

int MissionControlClass::msnLoadSpeechConcepts(const char*) { return 0; }
void MissionControlClass::msnFreeSpeechConcepts() {}
void MissionControlClass::msnReserved3(int) {}
void MissionControlClass::msnReserved9(int) {}
void MissionControlClass::msnPreRender() {}

int MissionControlClass::msnRadioMessage(int, int, int, const void*) { return 1; }
int MissionControlClass::msnPlaySpeechConcept(int, int, int) { return 0; }
int MissionControlClass::msnGetRadioCaller() { return -1; }
int MissionControlClass::msnGetRadioTarget() { return -1; }

