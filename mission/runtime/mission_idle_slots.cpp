// The MSN operations whose work belongs to the speech table, the mission file, the per-frame
// evaluation, the event log, the time skip, the in-flight map and the target database. Until a
// mode has them they answer as a mission control with nothing loaded: "none", false, or the
// answers that let a flight run on (a start that succeeded, a radio call that needs nothing).
#include "mission/runtime/mission_control.h"

int MissionControlClass::msnLoadSpeechConcepts(const char*) { return 0; }
void MissionControlClass::msnFreeSpeechConcepts() {}
void MissionControlClass::msnReserved3(int) {}
void MissionControlClass::msnReserved9(int) {}
void MissionControlClass::msnPreRender() {}
void MissionControlClass::msnRenderTargets() {}

int MissionControlClass::msnRadioMessage(int, int, int, const void*) { return 1; }
int MissionControlClass::msnPlaySpeechConcept(int, int, int) { return 0; }
int MissionControlClass::msnGetRadioCaller() { return -1; }
int MissionControlClass::msnGetRadioTarget() { return -1; }
bool MissionControlClass::msnGetTargetName(TargetID, char*, int) { return false; }
bool MissionControlClass::msnGetTargetPlacement(TargetID, double*) { return false; }
float MissionControlClass::msnSelectTarget(TargetID) { return 0.0f; }

void MissionControlClass::msnGetTargetAreaName(int, char* buf, int size, int) {
    if (buf && size > 0) buf[0] = 0;
}

void MissionControlClass::msnGetTargetAreaLocationName(int, char* buf, int size) {
    if (buf && size > 0) buf[0] = 0;
}

void MissionControlClass::msnGetNearestAirfieldName(const double*, char* buf, int size, int) {
    if (buf && size > 0) buf[0] = 0;
}

int MissionControlClass::msnFindNearestTargetArea(const double*, uint32_t) { return -1; }
uint32_t MissionControlClass::msnGetTargetAreaAlignment(int) { return 0; }
bool MissionControlClass::msnGetTargetAreaPosition(int, double*) { return false; }
int MissionControlClass::msnGetAirfieldAreaAtPoint(const double*) { return -1; }
float MissionControlClass::msnGetRunwayHeadingAtPoint(const double*) { return 0.0f; }
TargetID MissionControlClass::msnGetTargetAtPoint(const double*, int) { return NO_TARGET; }
TargetID MissionControlClass::msnGetTargetAreaAtPoint(const double*, int) { return NO_TARGET; }
TargetID MissionControlClass::msnIntersectTargets(const double*, const double*, double*) { return NO_TARGET; }
TargetID MissionControlClass::msnTestSegmentTargets(const double*, const double*) { return NO_TARGET; }
int MissionControlClass::msnDamageTarget(TargetID, float, int, int) { return 0; }
int MissionControlClass::msnApplyBlastDamage(int, const double*, float, float, int, int, int) { return 0; }
int MissionControlClass::msnGetTargetDamageState(TargetID) { return 0; }
float MissionControlClass::msnGetTargetSize(TargetID) { return 0.0f; }
TargetID MissionControlClass::msnFindNearestTarget(uint32_t, const double*, double*) { return NO_TARGET; }
int MissionControlClass::msnCountTargets(int, uint32_t) { return 0; }
int MissionControlClass::msnGetNthTarget(int, uint32_t, int) { return -1; }
int MissionControlClass::msnGetTargetTypeCount() { return 0; }
TargetType* MissionControlClass::msnGetTargetType(int) { return nullptr; }
int MissionControlClass::msnGetTargetTypeIndex(TargetID) { return -1; }
int MissionControlClass::msnAddTarget(int, float) { return -1; }
TargetID MissionControlClass::msnPickTarget() { return NO_TARGET; }
void MissionControlClass::msnSetTargetHeading(TargetID, float) {}
float MissionControlClass::msnGetTargetHeading(TargetID) { return 0.0f; }
int MissionControlClass::msnMoveTarget(TargetID) { return 0; }
void MissionControlClass::msnResetTarget(TargetID, int) {}
int MissionControlClass::msnGetTargetAreaCount() { return 0; }
