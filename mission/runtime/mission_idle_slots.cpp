// The MSN operations whose work belongs to the speech table, the mission file, the per-frame
// evaluation, the event log, the time skip and the in-flight map; the editing of targets. Until a
// mode has them they answer as a mission control with nothing loaded: "none", false, or the
// answers that let a flight run on (a start that succeeded, a radio call that needs nothing).
#include "mission/runtime/mission_control.h"

int MissionControlClass::msnLoadSpeechConcepts(const char*) { return 0; }
void MissionControlClass::msnFreeSpeechConcepts() {}
bool MissionControlClass::msnLoadMission(const char*) { return false; }
void MissionControlClass::msnReserved3(int) {}
int MissionControlClass::msnReadMissionHeader(const char*, MissionHeader*) { return 0; }
void MissionControlClass::msnReserved9(int) {}
int MissionControlClass::msnUpdate(float) { return 0; }
void MissionControlClass::msnPreRender() {}
void MissionControlClass::msnDrawMap() {}

void MissionControlClass::msnBeginMission() {
    active = 1;
    missionState = 0;
    elapsedTime = 0.0f;
}

void MissionControlClass::msnEndMission() { active = 0; }
bool MissionControlClass::msnCanSkipTime() { return false; }
void MissionControlClass::msnSkipTime() {}
bool MissionControlClass::msnStartMission() { return true; }
void MissionControlClass::msnStopMission() {}
int MissionControlClass::msnAddEvent(const MissionEvent*) { return -1; }
void MissionControlClass::msnUpdateEvent(int, const MissionEvent*) {}
bool MissionControlClass::msnIsObjectInMission(int, int) { return false; }
int MissionControlClass::msnGetObjectTypeIndex(int) { return -1; }
bool MissionControlClass::msnIsMissionObjective(int, int) { return false; }
int MissionControlClass::msnRadioMessage(int, int, int, const void*) { return 1; }
int MissionControlClass::msnPlaySpeechConcept(int, int, int) { return 0; }
int MissionControlClass::msnGetRadioCaller() { return -1; }
int MissionControlClass::msnGetRadioTarget() { return -1; }

const char* MissionControlClass::msnMakeMissionSummary() { return nullptr; }
int MissionControlClass::msnUpdatePilotRecord() { return 0; }
int MissionControlClass::msnAddTarget(int, float) { return -1; }
TargetID MissionControlClass::msnPickTarget() { return NO_TARGET; }
void MissionControlClass::msnSetTargetHeading(TargetID, float) {}
int MissionControlClass::msnMoveTarget(TargetID) { return 0; }
void MissionControlClass::msnResetTarget(TargetID, int) {}
