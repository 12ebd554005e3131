// The MSN operations answered by the theater's target database.
#include "core/strings.h"
#include "mission/runtime/mission_control.h"

namespace {

void _CopyName(char* buf, int size, const char* name) {
    if (!buf || size < 1) return;
    buf[0] = 0;
    if (name) StrCopy(buf, name, size);
}

}  // namespace

void MissionControlClass::msnRenderTargets() { targetDatabase.Render(); }

bool MissionControlClass::msnGetTargetName(TargetID target, char* buf, int size) {
    const char* name = targetDatabase.GetTargetName(target);
    if (StrIsEmpty(name)) return false;
    _CopyName(buf, size, name);
    return true;
}

bool MissionControlClass::msnGetTargetPlacement(TargetID target, double* out) {
    return out && targetDatabase.GetTargetPlacement(target, out);
}

float MissionControlClass::msnSelectTarget(TargetID target) {
    if (targetDatabase.areas.Get(TargetIDArea(target))) targetDatabase.areas.index = TargetIDArea(target);
    return 0.0f;
}

void MissionControlClass::msnGetTargetAreaName(int area, char* buf, int size, int own) {
    _CopyName(buf, size, targetDatabase.GetTargetAreaName(area, own));
}

void MissionControlClass::msnGetTargetAreaLocationName(int area, char* buf, int size) {
    if (buf && size > 0) buf[0] = 0;
    nations.GetLocationName(targetDatabase.GetTargetAreaLocation(area), buf, size);
}

void MissionControlClass::msnGetNearestAirfieldName(const double* point, char* buf, int size, int own) {
    _CopyName(buf, size, point ? targetDatabase.GetNearestAreaName(point, own) : nullptr);
}

int MissionControlClass::msnFindNearestTargetArea(const double* point, uint32_t alignmentMask) {
    return point ? targetDatabase.GetNearestTargetArea(point, alignmentMask) : -1;
}

uint32_t MissionControlClass::msnGetTargetAreaAlignment(int area) { return targetDatabase.GetTargetAreaAlignment(area); }

bool MissionControlClass::msnGetTargetAreaPosition(int area, double* out) {
    double x = 0.0, y = 0.0;
    if (!out || !targetDatabase.GetTargetAreaPosition(area, &x, &y)) return false;
    out[0] = x;
    out[1] = y;
    out[2] = 0.0;
    return true;
}

int MissionControlClass::msnGetAirfieldAreaAtPoint(const double* point) {
    return point ? targetDatabase.GetAirfieldAreaAtPoint(point) : -1;
}

float MissionControlClass::msnGetRunwayHeadingAtPoint(const double* point) {
    return point ? targetDatabase.GetRunwayHeadingAtPoint(point) : -1.0f;
}

TargetID MissionControlClass::msnGetTargetAtPoint(const double* point, int areaOnly) {
    return point ? targetDatabase.GetTargetAtPoint(point, areaOnly) : NO_TARGET;
}

TargetID MissionControlClass::msnGetTargetAreaAtPoint(const double* point, int areaOnly) {
    return point ? targetDatabase.GetTargetAreaAtPoint(point, areaOnly) : NO_TARGET;
}

TargetID MissionControlClass::msnIntersectTargets(const double* a, const double* b, double* hit) {
    if (!a || !b) return NO_TARGET;
    double ignored[3];
    return targetDatabase.IntersectSegmentTargets(a, b, hit ? hit : ignored);
}

TargetID MissionControlClass::msnTestSegmentTargets(const double* a, const double* b) {
    return (a && b) ? targetDatabase.TestSegmentTargets(a, b) : NO_TARGET;
}

int MissionControlClass::msnDamageTarget(TargetID target, float energy, int attackerId, int weapon) {
    return targetDatabase.DamageTarget(target, energy, attackerId, weapon);
}

int MissionControlClass::msnApplyBlastDamage(int area, const double* point, float strength, float radiusSquared,
                                             int attackerId, int weapon, int damageClass) {
    return point ? targetDatabase.ApplyBlastDamage(area, point, strength, radiusSquared, attackerId, weapon, damageClass)
                 : 0;
}

int MissionControlClass::msnGetTargetDamageState(TargetID target) { return targetDatabase.GetTargetDamageState(target); }
float MissionControlClass::msnGetTargetSize(TargetID target) { return targetDatabase.GetTargetTypeSize(target); }

TargetID MissionControlClass::msnFindNearestTarget(uint32_t kindMask, const double* point, double* out) {
    return point ? targetDatabase.FindNearestTarget(kindMask, point, out) : NO_TARGET;
}

int MissionControlClass::msnCountTargets(int area, uint32_t kindMask) { return targetDatabase.CountTargets(area, kindMask); }
int MissionControlClass::msnGetNthTarget(int area, uint32_t kindMask, int n) {
    return targetDatabase.GetNthTarget(area, kindMask, n);
}
int MissionControlClass::msnGetTargetTypeCount() { return targetDatabase.GetTargetTypeCount(); }
TargetType* MissionControlClass::msnGetTargetType(int index) { return targetDatabase.GetTargetType(index); }
int MissionControlClass::msnGetTargetTypeIndex(TargetID target) { return targetDatabase.GetTargetTypeIndex(target); }

int MissionControlClass::msnAddTarget(int typeIndex, float heading) {
    return targetDatabase.AddTargetAtPoint(typeIndex, heading);
}
TargetID MissionControlClass::msnPickTarget() { return targetDatabase.PickTarget(); }
void MissionControlClass::msnSetTargetHeading(TargetID target, float heading) {
    targetDatabase.SetTargetHeading(target, heading);
}
float MissionControlClass::msnGetTargetHeading(TargetID target) { return targetDatabase.GetTargetHeading(target); }
int MissionControlClass::msnMoveTarget(TargetID target) { return targetDatabase.MoveTarget(target); }
void MissionControlClass::msnResetTarget(TargetID target, int typeIndex) {
    targetDatabase.ResetTarget(target, typeIndex);
}

int MissionControlClass::msnGetTargetAreaCount() { return targetDatabase.GetTargetAreaCount(); }
