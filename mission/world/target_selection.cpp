// Where a mission goes and where its flights come from: weighted choices over the target areas
// that favour areas near the front and near bases, and fall with distance. Every chooser clears the
// one shared choice list and leaves its candidates in it.
#include <cmath>

#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target_database.h"

namespace {

// w x (1 - d / maxKm)^2, truncated.
int _FalloffWeight(int w, int d, int maxKm) {
    // Example: w 100 at 50 km of 200 gives 100 x 0.75 x 0.75 = 56. Beyond maxKm the square would
    // rise again, so callers must first drop distances of maxKm or more; that also keeps a maxKm
    // of 0 from being divided by.
    float f = 1.0f - static_cast<float>(d) / static_cast<float>(maxKm);
    return static_cast<int>(w * f * f);
}

bool _HoldsRunwayKind(const TargetAreaClass& area) { return (area.kinds & RUNWAY_KIND_MASK) != 0; }

}  // namespace

int TargetDatabaseClass::ChooseTargetArea(uint32_t kindMask, uint32_t alignMask, uint32_t baseAlignMask, int rangeKm,
                                          int maxRangeKm, int routeType, int carrierOk) {
    g_ChoiceList.Clear();
    int closest = -1, closestKm = 0;
    // Whole division: a range of 150 km gives 37. Targets closer than this to a base get double
    // weight.
    int quarter = rangeKm / 4;
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!area.active || !(area.kinds & kindMask) || !(area.alignment & alignMask)) continue;
        int w;
        if (routeType != 0) {
            // With a route type, only areas that have such a route count, all at the same starting
            // weight. Without one, the area's priority is the weight and a priority below 1 rules
            // the area out.
            if (!FindRoute(a, routeType)) continue;
            w = 100;
        } else {
            w = area.priority;
            if (w < 1) continue;
        }
        // Finds the distance to the nearest usable base on the given sides. A base must be active
        // by the current year and hold a runway kind, or be a carrier station when carriers are
        // accepted.
        int d = -1;
        for (int b = 0; b < areas.count; ++b) {
            TargetAreaClass& base = areas[b];
            if (b == a || year < base.activeYear || !(base.alignment & baseAlignMask)) continue;
            if (!_HoldsRunwayKind(base) && !(base.carrierStation && carrierOk)) continue;
            int km = base.DistanceKm(&area);
            if (d == -1 || km < d) d = km;
        }
        // An area with no usable base at all is dropped here, so it cannot become the closest
        // fallback either.
        if (d == -1) continue;
        if (d < maxRangeKm) {
            // The front scales the weight: from 251 km a quarter, from 201 half, from 100 to 200
            // unchanged, and below 100 up to double. Example: weight 100 at 40 km from the front
            // becomes 160.
            int fl = GetFrontLineDistanceKm(a);
            if (fl >= 251) w = static_cast<int>(w * 0.25f);
            else if (fl >= 201) w = static_cast<int>(w * 0.5f);
            else if (fl < 100) w = w + static_cast<int>((1.0f - fl * 0.01f) * w);
            // The cap comes before the doubling for a near base, so a weight can still reach 500.
            if (w > 250) w = 250;
            // Example with a range of 200 km and weight 160: a base 40 km away gives 320, one at
            // 120 km leaves 160, and one at 230 km cuts it to 50.
            if (d < rangeKm) {
                if (d < quarter) w *= 2;
            } else if (w > 50) {
                w = 50;
            }
            g_ChoiceList.Add(a, w);
        }
        // Recorded even for areas beyond maxRangeKm, so the fallback can return an area that was
        // never put in the choice list. It is -1 only when no area passed the tests above.
        if (closest == -1 || d < closestKm) {
            closest = a;
            closestKm = d;
        }
    }
    int pick = g_ChoiceList.Pick();
    if (pick != -1) return pick;
    DebugTrace("...no target within range was found, returning the closest target...");
    return closest;
}

int TargetDatabaseClass::ChooseTargetAreaFrom(uint32_t kindMask, uint32_t alignMask, int fromArea, int minKm,
                                              int innerKm, int maxKm, int valueFactor, int returnClosest,
                                              int frontMode, int needReadyAirfield, int carrierOk) {
    g_ChoiceList.Clear();
    int closest = -1, closestKm = 0;
    TargetAreaClass* from = areas.Get(fromArea);
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!area.active || !(area.alignment & alignMask)) continue;
        // The kind and the ready airfield are asked together. A carrier station gets round both
        // when carriers are accepted, but must still be active and on a wanted side.
        bool qualifies = (area.kinds & kindMask) && (!needReadyAirfield || (area.airfield && area.airfield->ready));
        if (!qualifies && !(carrierOk && area.carrierStation)) continue;
        int d = area.DistanceKm(from);
        if (d >= minKm && d < maxKm) {
            int w = valueFactor != 0 ? area.value * valueFactor : 100;
            int fl = GetFrontLineDistanceKm(a);
            // Mode 0 keeps away from the front: weight 100 at 30 km from it drops to 30. Other
            // modes seek it: the same area rises to 170, while from 201 km the weight is held to
            // 10 and beyond 250 km to 5.
            if (frontMode == 0) {
                if (fl < 100) w = w + fl - 100;
            } else if (fl > 250) {
                if (w > 5) w = 5;
            } else if (fl >= 201) {
                if (w > 10) w = 10;
            } else if (fl < 100) {
                w = w + 100 - fl;
            }
            w = _FalloffWeight(w, d, maxKm);
            // Halvings come after the falloff and add up. Example: weight 100 at 100 of 200 km
            // falls to 25, beyond the inner radius to 12, and for a land area when carriers are
            // accepted to 6.
            if (d >= innerKm) w /= 2;
            if (carrierOk && !area.carrierStation) w /= 2;
            g_ChoiceList.Add(a, w);
        }
        // Neither minKm nor maxKm limits this, so a caller that sets returnClosest may get an area
        // outside both.
        if (closest == -1 || d < closestKm) {
            closest = a;
            closestKm = d;
        }
    }
    int pick = g_ChoiceList.Pick();
    if (pick == -1 && returnClosest) return closest;
    return pick;
}

int TargetDatabaseClass::ChooseBaseArea(int fromArea, uint32_t alignMask, const AircraftTypeEntry* type, int minKm,
                                        int carrierOk) {
    if (!type) return -1;
    const AircraftMissionData& data = type->missionData;
    // Sizes 0 and 1 accept any runway kind and size 2 only large ones. Any other size gives an
    // empty mask, so only carrier stations can qualify, and only when carrierOk is set.
    uint32_t kindMask = (data.minBaseSize == 0 || data.minBaseSize == 1) ? RUNWAY_KIND_MASK
                        : data.minBaseSize == 2                           ? LARGE_RUNWAY_KIND_MASK
                                                                          : 0;
    // The fixed arguments mean equal starting weights, fall back to the closest area, prefer bases
    // away from the front, and require a ready airfield.
    return ChooseTargetAreaFrom(kindMask, alignMask, fromArea, minKm, data.normalMissionRadius, data.maxMissionRadius,
                                0, 1, 0, 1, carrierOk);
}

bool TargetDatabaseClass::_AreaHoldsThreat(TargetAreaClass* area, uint32_t kindMask, int detectState,
                                           uint32_t alignMask) {
    if (!area->active || !(area->alignment & alignMask)) return false;
    for (int i = 0; i < area->targetCount; ++i) {
        TargetClass* target = area->targets[i];
        // The detection state must match exactly. One live target of a wanted kind is enough,
        // whatever the area's own kinds say.
        if (target && target->IsLive() && target->detectionState == detectState &&
            (kindMask & (1u << target->GetKind())))
            return true;
    }
    return false;
}

int TargetDatabaseClass::ChooseThreatenedArea(uint32_t kindMask, int detectState, uint32_t alignMask, int fromArea,
                                              int innerKm, int maxKm) {
    g_ChoiceList.Clear();
    TargetAreaClass* from = areas.Get(fromArea);
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!_AreaHoldsThreat(&area, kindMask, detectState, alignMask)) continue;
        int d = area.DistanceKm(from);
        if (d >= maxKm) continue;
        // Example: value 8 starts at 200; at 50 of 100 km it falls to 50, and to 25 if that lies
        // at or beyond the inner radius. There is no closest fallback here, so the result can be
        // -1.
        int w = _FalloffWeight(area.value * 25, d, maxKm);
        if (d >= innerKm) w /= 2;
        g_ChoiceList.Add(a, w);
    }
    return g_ChoiceList.Pick();
}

int TargetDatabaseClass::FindNearestArea(uint32_t kindMask, int detectState, uint32_t alignMask, int fromArea,
                                         int rangeKm) {
    TargetAreaClass* from = areas.Get(fromArea);
    int best = -1, bestKm = 0;
    for (int a = 0; a < areas.count; ++a) {
        if (!_AreaHoldsThreat(&areas[a], kindMask, detectState, alignMask)) continue;
        int d = areas[a].DistanceKm(from);
        // Plain nearest search without weights or chance. The range is exclusive, equal distances
        // keep the lower index, and -1 means no area matched in range.
        if (d < rangeKm && (best == -1 || d < bestKm)) {
            best = a;
            bestKm = d;
        }
    }
    return best;
}

int TargetDatabaseClass::FindNearestAreaByKind(uint32_t kindMask, uint32_t alignMask, int fromArea, int rangeKm) {
    TargetAreaClass* from = areas.Get(fromArea);
    int best = -1, bestKm = 0;
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        // Unlike FindNearestArea, this looks at the kinds recorded for the area and not at whether
        // single targets are live or detected.
        if (!area.active || !(area.kinds & kindMask) || !(area.alignment & alignMask)) continue;
        int d = area.DistanceKm(from);
        if (d < rangeKm && (best == -1 || d < bestKm)) {
            best = a;
            bestKm = d;
        }
    }
    return best;
}

int TargetDatabaseClass::FindNearestAreaToPoint(uint32_t kindMask, uint32_t alignMask, const double point[2]) {
    int best = -1;
    double bestSquared = 0.0;
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!area.active || !(area.kinds & kindMask) || !(area.alignment & alignMask)) continue;
        double dx = area.centre[0] - point[0], dy = area.centre[1] - point[1];
        // Squared distances give the same order without a root, and keep differences that whole
        // kilometres would lose. No range applies, so -1 comes back only when no area qualifies.
        double squared = dx * dx + dy * dy;
        if (best == -1 || squared < bestSquared) {
            best = a;
            bestSquared = squared;
        }
    }
    return best;
}

TargetID TargetDatabaseClass::ChooseTargetInArea(int area, uint32_t kindMask, int minValue) {
    TargetAreaClass* found = areas.Get(area);
    // The area picks an index in its own target list, which joins with the area number to form the
    // id. A null area and a failed choice both end as NO_TARGET.
    int index = found ? found->ChooseTarget(kindMask, minValue) : -1;
    return index == -1 ? NO_TARGET : MakeTargetID(area, index);
}

TargetID TargetDatabaseClass::ChooseTargetInAreaByKind(int area, uint32_t kindMask, int minValue, int minDetect) {
    TargetAreaClass* found = areas.Get(area);
    // Also passes a lower limit for detection on to the area's choice.
    int index = found ? found->ChooseDetectedTarget(kindMask, minValue, minDetect) : -1;
    return index == -1 ? NO_TARGET : MakeTargetID(area, index);
}
