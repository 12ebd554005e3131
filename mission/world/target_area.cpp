/*
 * Runs one target area through setup, flight and campaign turns by walking its target list, whose
 * file order matters: neighbouring SAM radars and launchers are read as one site, neighbouring
 * bridges as one span. Placement leaves the area not awake, and the per-frame sleep pass then
 * wakes, watches or puts to sleep its ground objects by camera distance. Changes of activity and
 * campaign turns end in the air-defence count followed by the kind mask, which is built from that
 * count. Target choices pass through one shared choice list, cleared at the start of each choice.
 */
#include "mission/world/target_area.h"

#include <cmath>

#include "core/chance.h"
#include "interfaces/game_object.h"
#include "interfaces/ter.h"
#include "mission/world/airfield.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target.h"
#include "mission/world/target_world.h"

// The cast drops the fraction, so 1999 m gives 1 and anything under 1000 m gives 0.
int WholeKilometres(double metres) { return static_cast<int>(metres * 0.001f); }

// Looks at the kind alone, so an inactive or destroyed runway still counts.
bool TargetAreaClass::HasRunwayTarget() const {
    for (int i = 0; i < targetCount; ++i)
        if (targets[i] && IsRunwayKind(targets[i]->GetKind())) return true;
    return false;
}

int TargetAreaClass::DistanceKm(const TargetAreaClass* other) const {
    if (!other) return 0;
    double dx = other->centre[0] - centre[0], dy = other->centre[1] - centre[1];
    return WholeKilometres(std::sqrt(dx * dx + dy * dy));
}

// Counts sites by list order: a detected radar followed by two launchers is one site, while two
// detected launchers with no radar before them are two. Targets that are not live are skipped
// without ending a run; a live target of another kind ends it.
void TargetAreaClass::CountAirDefenses() {
    detectedSamSites = detectedAaaSites = 0;
    liveAirDefenses = 0;
    bool radarRun = false;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target || !target->IsLive()) continue;
        int kind = target->GetKind();
        if (IsAirDefenseKind(kind)) ++liveAirDefenses;
        bool detected = target->detectionState >= 1;
        if (kind == SAM_RADAR) {
            if (detected) ++detectedSamSites;
            // Launchers behind an undetected radar get no cover from it, so each detected one
            // counts as a site of its own.
            radarRun = detected;
        } else if (kind == SAM_LAUNCHER) {
            // A launcher beside a counted radar is part of that site.
            if (detected && !radarRun) ++detectedSamSites;
        } else {
            if (kind == AAA && detected) ++detectedAaaSites;
            radarRun = false;
        }
    }
}

// Needs fresh counts from CountAirDefenses, since the 0x200 and 0x400 bits come from them. These
// bits are not 1 << kind as in the masks given to the target choices: kinds 4 and 5 share 0x8
// here, for example. The table is indexed without a check, so a kind must be below TARGET_KINDS.
void TargetAreaClass::UpdateKinds() {
    static const uint32_t KIND_BITS[TARGET_KINDS] = {
        0, 0x1, 0x2, 0x4, 0x8, 0x8, 0x10, 0x20, 0x40, 0, 0, 0x100, 0, 0, 0, 0x1000,
        0x4000, 0x4000, 0x4000, 0x8000, 0x8000, 0x8000, 0x2000, 0x2000, 0x2000, 0x10000, 0x40000, 0x80000,
        0x100000, 0x100000, 0, 0};
    kinds = 0;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (target && target->IsLive()) kinds |= KIND_BITS[target->GetKind()];
    }
    if (detectedSamSites > 0) kinds |= 0x200;
    if (detectedAaaSites >= 2) kinds |= 0x400;
}

// Below level 1 all air defences are switched off. Otherwise the first walk activates them by year
// and counts guns and sites, and the second switches some off again by chance, so that about the
// level's limit remains.
void TargetAreaClass::SetAirDefenseActivity(int level, int year) {
    if (level < 1) {
        for (int i = 0; i < targetCount; ++i)
            if (targets[i] && targets[i]->IsAirDefense()) targets[i]->active = 0;
        CountAirDefenses();
        UpdateKinds();
        return;
    }
    int guns = 0, samSites = 0;
    bool radarRun = false;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target) continue;
        int kind = target->GetKind();
        if (kind >= SAM_RADAR && kind <= AAA) target->Activate(year);
        if (!target->active) {
            if (kind != SAM_LAUNCHER) radarRun = false;
            continue;
        }
        if (kind == AAA) ++guns;
        else if (kind == SAM_RADAR) ++samSites;
        else if (kind == SAM_LAUNCHER && !radarRun) ++samSites;
        radarRun = kind == SAM_RADAR || (kind == SAM_LAUNCHER && radarRun);
    }
    if (guns == 0 && samSites == 0) {
        CountAirDefenses();
        UpdateKinds();
        return;
    }
    int gunLimit = level >= 3 ? 16 : level == 2 ? 8 : 4;
    int samBase = level >= 3 ? 90 : level == 2 ? 85 : 50;
    // Integer percent: 20 guns at level 2 give 100 * 8 / 20 = 40. The division is reached only
    // with more guns than the limit, so never with zero.
    int gunChance = guns <= gunLimit ? 100 : 100 * gunLimit / guns;
    int samLimit = level >= 3 ? 2 : 1;
    // The base chance is shared out among surplus sites: four sites at level 3 give 2 * 90 / 4 =
    // 45 percent each.
    int samChance = samSites <= samLimit ? samBase : samLimit * samBase / samSites;

    bool runOpen = false;
    int runResult = 0;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target || !target->active || target->IsDestroyed()) continue;
        switch (target->GetKind()) {
        case SAM_RADAR:
            target->active = PercentChance(samChance) ? 1 : 0;
            runOpen = true;
            // Launchers that follow take over this roll, so a radar and its launchers go on or off
            // together.
            runResult = target->active;
            break;
        case AAA: target->active = PercentChance(gunChance) ? 1 : 0; break;
        case SAM_LAUNCHER: target->active = runOpen ? runResult : (PercentChance(samChance) ? 1 : 0); break;
        default: runOpen = false; break;
        }
    }
    CountAirDefenses();
    UpdateKinds();
}

void TargetAreaClass::PlaceTargets(int onlyAssignedGetObjects, int noGroundObjects) {
    // Cleared first because the targets get a pointer to this box through the context; old extents
    // would otherwise remain in it.
    box.Clear();
    g_TargetWorld.bridgeHeightValid = 0;
    g_TargetWorld.currentRadar = nullptr;
    TargetClass::AreaContext context{{centre[0], centre[1]}, &box, alignment, onlyAssignedGetObjects, noGroundObjects};
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target) continue;
        bool bridge = target->GetKind() == BRIDGE;
        if (bridge) {
            double x = centre[0] + target->offsetX, y = centre[1] + target->offsetY;
            double h = 0.0;
            if (TerrainInterface* ter = g_Mission.ter) {
                h = ter->terGetGroundHeight(x, y);
                // On land the span height is the mean of the ground height and the sample height;
                // over water the ground height is used alone.
                if (!ter->terIsWater(x, y)) h = (h + ter->terGetSampleHeight(x, y)) * 0.5;
            }
            // Keeps the maximum over the run. Inactive spans raise it too, as this comes before
            // the active test. With spans at 10, 14 and 12, the first is lifted to 14 when the
            // second is reached.
            if (!g_TargetWorld.bridgeHeightValid || h > g_TargetWorld.bridgeHeight) {
                g_TargetWorld.bridgeHeight = static_cast<float>(h);
                g_TargetWorld.bridgeHeightValid = 1;
            }
        } else {
            g_TargetWorld.bridgeHeightValid = 0;
        }
        if (target->active) target->Place(context);
        if (bridge) {
            // A bridge stands at the highest ground of its run of spans.
            for (int k = i - 1; k >= 0 && targets[k] && targets[k]->GetKind() == BRIDGE; --k)
                if (targets[k]->active) targets[k]->height = g_TargetWorld.bridgeHeight;
        }
    }
    if (airfield) {
        float ground = g_Mission.ter ? static_cast<float>(g_Mission.ter->terGetGroundHeight(centre[0], centre[1])) : 0.0f;
        airfield->CreateModels(ground);
    }
    // Makes the next ManageSleep with the camera near go through the waking branch for the newly
    // placed objects.
    objectsAwake = 0;
}

void TargetAreaClass::Draw(float frameTime) {
    // Subtracted in double before narrowing to float: near 1,000,000 m a float steps by about 0.06
    // m, while the small camera-relative difference keeps its precision.
    double dx = centre[0] - g_TargetWorld.cameraPosition[0], dy = centre[1] - g_TargetWorld.cameraPosition[1];
    if (dx * dx + dy * dy >= drawRadiusSquared) return;
    g_TargetWorld.placement.position[0] = centre[0];
    g_TargetWorld.placement.position[1] = centre[1];
    g_TargetWorld.placement.position[2] = 0.0;
    float x = static_cast<float>(dx), y = static_cast<float>(dy);
    for (int i = 0; i < targetCount; ++i)
        if (targets[i] && targets[i]->active) targets[i]->Draw(x, y, frameTime);
    if (airfield) airfield->Draw(x, y);
}

// The target's value is its weight in the draw. IsLive must come first, as it guarantees the type
// read next. Air defences enter only when the mask equals AIR_DEFENSE_KIND_MASK, so a mask with
// every bit set still leaves them out.
void TargetAreaClass::_AddTargetChoice(TargetClass* target, uint32_t kindMask, int minValue) {
    if (!target || !target->IsLive()) return;
    int value = target->type->targetValue;
    if (value < minValue || value < 1) return;
    int kind = target->GetKind();
    if (!(kindMask & (1u << kind))) return;
    if (IsAirDefenseKind(kind) && kindMask != AIR_DEFENSE_KIND_MASK) return;
    g_ChoiceList.Add(target->index, value);
}

// Identified targets are added first, then detected, then undetected. The state sets only the
// order of adding; the weights stay the plain values.
int TargetAreaClass::ChooseTarget(uint32_t kindMask, int minValue) {
    g_ChoiceList.Clear();
    for (int state = 2; state >= 0; --state)
        for (int i = 0; i < targetCount; ++i)
            if (targets[i] && targets[i]->detectionState == state) _AddTargetChoice(targets[i], kindMask, minValue);
    return g_ChoiceList.Pick();
}

int TargetAreaClass::ChooseDetectedTarget(uint32_t kindMask, int minValue, int minDetect) {
    g_ChoiceList.Clear();
    for (int i = 0; i < targetCount; ++i)
        if (targets[i] && targets[i]->detectionState >= minDetect) _AddTargetChoice(targets[i], kindMask, minValue);
    return g_ChoiceList.Pick();
}

namespace {

constexpr double AWAKE_RANGE_SQUARED = 2.5e9;  // 50 km
constexpr float SLEEP_DELAY = 2.0f;

// The object still takes part in the flight, awake or asleep.
bool _ObjectPresent(GameObjectInterface* object) {
    return object->IsActive() || (static_cast<uint32_t>(object->GetFlags()) & g_Mission.flags.asleep);
}

// Changes just the asleep bit and writes the object's other flags back as they were.
void _SetAsleep(GameObjectInterface* object, bool asleep) {
    uint32_t flags = static_cast<uint32_t>(object->GetFlags());
    flags = asleep ? (flags | g_Mission.flags.asleep) : (flags & ~g_Mission.flags.asleep);
    object->SetFlags(static_cast<int>(flags));
}

}  // namespace

bool TargetAreaClass::_CameraNear() const {
    double dx = g_TargetWorld.cameraPosition[0] - centre[0], dy = g_TargetWorld.cameraPosition[1] - centre[1];
    return dx * dx + dy * dy < AWAKE_RANGE_SQUARED;
}

// While the area is not awake, the only work is to test for waking; lost objects are looked for
// and air defences counted on later calls. That check stands before the sleepSwitch test, so an
// awake area keeps it even with the switch off.
void TargetAreaClass::ManageSleep(float frameTime, int sleepSwitch) {
    if (!objectsAwake) {
        if (!sleepSwitch || !_CameraNear()) return;
        for (int i = 0; i < targetCount; ++i) {
            TargetClass* target = targets[i];
            GameObjectInterface* object = target && target->active ? target->ConfirmedObject() : nullptr;
            if (object && _ObjectPresent(object)) _SetAsleep(object, false);
        }
        objectsAwake = 1;
        sleepTimer = 0.0f;
        return;
    }
    liveAirDefenses = 0;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target) continue;
        // An object OBJ no longer names was removed and freed: lost as an inactive one is.
        if (target->object && !(target->ConfirmedObject() && _ObjectPresent(target->object))) {
            // With damage at 100 the target is no longer live, so the count just below already
            // leaves it out.
            target->object = nullptr;
            target->damage = 100;
        }
        if (target->IsLive() && target->IsAirDefense()) ++liveAirDefenses;
    }
    if (!sleepSwitch) return;
    if (_CameraNear()) {
        // The delay must pass in one unbroken stretch; a single near frame starts it again.
        sleepTimer = 0.0f;
        return;
    }
    sleepTimer += frameTime;
    // Exactly 2.0 still waits: with frames of 0.5 the objects go to sleep on the fifth far call,
    // at 2.5.
    if (sleepTimer <= SLEEP_DELAY) return;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target || !target->active || target->IsAirDefense() || target->assigned) continue;
        GameObjectInterface* object = target->ConfirmedObject();
        if (object && _ObjectPresent(object)) _SetAsleep(object, true);
    }
    objectsAwake = 0;
}

void TargetAreaClass::AdvanceTurn(float time, int year) {
    bool anyStanding = false;
    for (int i = 0; i < targetCount; ++i) {
        TargetClass* target = targets[i];
        if (!target) continue;
        if (target->damage < 100) {
            target->damage = 0;
            target->repairProgress = 0;
            anyStanding = true;
        } else if (target->type && target->type->repairRate > 0.0f) {
            float product = time * target->type->repairRate;
            int gained = static_cast<int>(product);
            // A product below 1 would always truncate to no progress, so it becomes the chance of
            // gaining one point: time 2 at rate 0.25 gives 50 percent. From 1 up the fraction is
            // dropped, and 1.9 gains 1.
            if (product < 1.0f && PercentChance(static_cast<int>(product * 100.0f))) gained = 1;
            int progress = target->repairProgress + gained;
            if (progress >= 100) {
                target->damage = 0;
                target->repairProgress = 0;
            } else {
                target->repairProgress = static_cast<int16_t>(progress);
            }
        }
        target->ActivateIfDue(year);
    }
    // Only targets standing before this turn's repairs count, so one rebuilt just now helps keep
    // the area active from the next turn on.
    active = (anyStanding && year >= activeYear) ? 1 : 0;
    CountAirDefenses();
    UpdateKinds();
    if (value < 4) ++value;
}
