#include "modes/solosortie/solosortie_mission_control.h"

SolosortieMissionControlClass g_SolosortieMissionControl;

int SolosortieMissionControlClass::Init() { return MissionControlClass::Init(); }
