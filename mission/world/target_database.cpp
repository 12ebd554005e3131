/*
 * Runs the target world of a loaded theater: sets it to a mission year, gives its types and
 * targets models, updates and draws it per frame, answers queries about it, and applies damage.
 * Areas own the position, and targets hold offsets from the area centre, so point tests and blasts
 * first move into area coordinates. A TargetID packs an area and a target index, and GetTarget
 * turns it back into a pointer. SetYear comes before RestoreState, which lays campaign changes
 * over the year's defaults. CreateTargetModels and ReleaseTargetModels bracket a flight; in
 * between, Update stores the frame time that Render hands to the areas.
 */
#include "mission/world/target_database.h"

#include <cmath>
#include <cstring>

#include "core/folders.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/env.h"
#include "interfaces/fmg.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/rnd.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target_world.h"

namespace {

constexpr float DATABASE_PI = 3.14159265358979f;

// Without a random source the result is 0, so the runway damage roll in ApplyBlastDamage falls to
// its lowest factor, 0.5.
float _DatabaseRandom(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

}  // namespace

TargetDatabaseClass::TargetDatabaseClass() {
    fileName[0] = folder[0] = 0;
    year = 0;
    frontLineCount = displayedCount = 0;
    frontLine = displayedFrontLine = nullptr;
    startShow = endShow = displayedStartShow = displayedEndShow = 0;
    onlyAssignedGetObjects = noGroundObjects = 0;
    groundObjectSleep = 1;
    lastFrameTime = 0.0f;
    friendlyBase = enemyBase = nullptr;
    changed = 0;
}

TargetDatabaseClass::~TargetDatabaseClass() {
    // Must precede Clear, which writes an edited database back to its file.
    changed = 0;  // a database going away with its library writes nothing
    Clear();
}

// Inactive areas count as missing here. Both damage entry points look their area up through this,
// so an area switched off for the year takes no damage.
TargetAreaClass* TargetDatabaseClass::_LiveArea(int area) {
    TargetAreaClass* found = areas.Get(area);
    return (found && found->active) ? found : nullptr;
}

TargetClass* TargetDatabaseClass::GetTarget(TargetID id) {
    // NO_TARGET needs its own test: as -1 it has every bit set, so the check for bit 0x40000000
    // alone would let it through.
    if (id == NO_TARGET || !(id & 0x40000000)) return nullptr;
    TargetAreaClass* area = areas.Get(TargetIDArea(id));
    // The target may be inactive or destroyed; callers that care test IsLive themselves.
    return area ? area->GetTarget(TargetIDIndex(id)) : nullptr;
}

// -- set-up -------------------------------------------------------------------------------------

void TargetDatabaseClass::SetYear(int newYear) {
    // Resets each area to its state for the year. Alignment and value go back to their defaults,
    // so a campaign record restored before this call would be overwritten.
    year = newYear;
    for (int i = 0; i < areas.count; ++i) {
        TargetAreaClass& area = areas[i];
        bool any = false;
        // The loop does not stop at the first success, because Activate has to run on every target
        // for the new year.
        for (int t = 0; t < area.targetCount; ++t)
            if (area.targets[t] && area.targets[t]->Activate(newYear)) any = true;
        // An area needs both a target that activated and its own starting year reached. With
        // activeYear 1965, a call for 1964 leaves it inactive even if some of its targets
        // activated.
        area.active = (any && newYear >= area.activeYear) ? 1 : 0;
        // The counts and kinds are derived from the targets, so they are refreshed only after the
        // whole area has been activated.
        area.CountAirDefenses();
        area.UpdateKinds();
        area.alignment = area.fileAlignment;
        area.value = 1;
    }
    // The old copy is dropped and its count zeroed first. If the allocation below fails, the count
    // stays 0 and GetFrontLineDistanceKm never touches the null pointer.
    FreeBlockMemory(displayedFrontLine);
    displayedFrontLine = nullptr;
    displayedCount = 0;
    if (frontLineCount > 0) {
        // Each point is an x, y pair of doubles, 16 bytes, so a line of 3 points takes 48 bytes.
        void* block = AllocBlockMemory(static_cast<int>(sizeof(double)) * 2 * frontLineCount);
        if (block) {
            std::memcpy(block, frontLine, sizeof(double) * 2 * static_cast<size_t>(frontLineCount));
            displayedFrontLine = static_cast<double*>(block);
            displayedCount = frontLineCount;
        }
    }
    displayedStartShow = startShow;
    displayedEndShow = endShow;
}

// An area is affected when it shares at least one bit with the mask. Inactive areas are included.
void TargetDatabaseClass::SetAirDefenseActivity(int level, uint32_t alignmentMask, int newYear) {
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].alignment & alignmentMask) areas[i].SetAirDefenseActivity(level, newYear);
}

void TargetDatabaseClass::SetActiveRunways(float windDirection) {
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].active && areas[i].airfield) areas[i].airfield->SetActiveRunway(windDirection);
}

void TargetDatabaseClass::CreateTargetModels() {
    // File names in the types are resolved while the target area file's folder is current.
    // PopFolder at the end restores the caller's folder, so an early return added in between would
    // have to pop it too.
    PushFolder();
    ChangeFolder(folder);
    RenderSystemInterface* gfx = g_Mission.gfx;
    ParticleEngineInterface* pts = g_Mission.pts;
    for (int i = 0; i < types.count; ++i) {
        TargetType& type = types[i];
        // Every handle starts at -1, the mark for not loaded, which ReleaseTargetModels relies on
        // to skip what was never loaded.
        type.modelType = type.damagedModelType = type.destroyedModelType = -1;
        type.destroyedEffectType = type.secondaryEffectType = type.effectType = -1;
        // Types shown through ground objects get no model, effect or collision mesh from this
        // loop.
        if (type.usesGroundObject) continue;
        if (gfx) {
            type.modelType = gfx->gfxLoadModelType(type.modelName, nullptr, 1);
            if (!StrIsEmpty(type.damagedModelName))
                type.damagedModelType = gfx->gfxLoadModelType(type.damagedModelName, nullptr, 1);
            if (!StrIsEmpty(type.destroyedModelName))
                type.destroyedModelType = gfx->gfxLoadModelType(type.destroyedModelName, nullptr, 1);
        }
        if (pts) {
            if (!StrIsEmpty(type.destroyedEffectName)) type.destroyedEffectType = pts->ptsFindEffectType(type.destroyedEffectName);
            // The secondary effect is looked up only when it has a chance of happening; otherwise
            // its handle stays -1.
            if (type.secondaryChance > 0 && !StrIsEmpty(type.secondaryEffectName))
                type.secondaryEffectType = pts->ptsFindEffectType(type.secondaryEffectName);
            if (!StrIsEmpty(type.effectName)) type.effectType = pts->ptsFindEffectType(type.effectName);
        }
        // An animation sequence is kept only if the loaded model really has it. Without a renderer
        // or a loaded model, master is null and the sequence becomes -1 as well.
        ModelClass* master = (gfx && type.modelType >= 0) ? gfx->gfxGetModelType(type.modelType) : nullptr;
        if (type.animationSequence >= 0 && !(master && master->HasAnimation(type.animationSequence)))
            type.animationSequence = -1;
        LoadTargetTypeCollisionMesh(&type, gfx);
    }
    // Placement comes after the type loop, so that the handles and meshes of every type are
    // settled before any target is placed.
    for (int i = 0; i < areas.count; ++i) areas[i].PlaceTargets(onlyAssignedGetObjects, noGroundObjects);
    PopFolder();
}

// Undoes CreateTargetModels from the users down: airfield models and target models go first, and
// only then the model types they were made from.
void TargetDatabaseClass::ReleaseTargetModels() {
    RenderSystemInterface* gfx = g_Mission.gfx;
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].airfield) areas[i].airfield->ReleaseModels();
    for (int a = 0; a < areas.count; ++a)
        for (int i = 0; i < areas[a].targetCount; ++i) {
            TargetClass* target = areas[a].targets[i];
            if (!target) continue;
            if (gfx && target->model) gfx->gfxDestroyModel(&target->model);
            target->model = nullptr;
            // Only the pointer is dropped; the object is not destroyed here, and objectId keeps
            // its value.
            target->object = nullptr;
        }
    for (int i = 0; i < types.count; ++i) {
        TargetType& type = types[i];
        // Gathering the addresses of the three handles lets one loop release them and set each
        // back to -1, so a second call releases nothing twice.
        int* handles[3] = {&type.modelType, &type.damagedModelType, &type.destroyedModelType};
        for (int* handle : handles) {
            if (gfx && *handle >= 0) gfx->gfxReleaseModelType(*handle);
            *handle = -1;
        }
        FreeTargetTypeCollisionMesh(&type);
    }
}

void TargetDatabaseClass::MarkAirfieldsChanged() {
    // Sets ready on every airfield that belongs to an area, whether or not the area is active.
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].airfield) areas[i].airfield->ready = 1;
}

// -- per frame ----------------------------------------------------------------------------------

void TargetDatabaseClass::Update(float frameTime) {
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].active) areas[i].ManageSleep(frameTime, groundObjectSleep);
    // Kept because Render takes no time argument and passes this value to each area's Draw.
    lastFrameTime = frameTime;
}

void TargetDatabaseClass::Render() {
    RenderSystemInterface* gfx = g_Mission.gfx;
    CameraBaseClass* camera = gfx ? gfx->gfxGetCamera() : nullptr;
    // Without a camera nothing is drawn, and the shared view values in g_TargetWorld keep their
    // previous contents.
    if (!camera) return;
    // Everything written to g_TargetWorld from here on is shared by all areas, so it has to be
    // complete before the first Draw.
    camera->GetPosition(g_TargetWorld.cameraPosition);
    camera->GetOrientation(g_TargetWorld.cameraOrientation);
    EnvironmentInterface* env = g_Mission.env;
    // Adding pi turns the heading half a circle from the wind direction. With no environment the
    // direction counts as 0.
    HeadingOrientation((env ? env->envGetWindDirection() : 0.0f) + DATABASE_PI, g_TargetWorld.windsockOrientation);
    // The floats from index 3 serve as the camera's forward direction. atan2(x, y) measures from
    // the y axis, so a forward of (1, 0) gives half pi; the added pi then turns the billboards
    // back towards the viewer.
    const float* forward = g_TargetWorld.cameraOrientation + 3;
    HeadingOrientation(std::atan2(forward[0], forward[1]) + DATABASE_PI, g_TargetWorld.billboardOrientation);
    g_TargetWorld.lightLevel = env ? env->envGetLightLevel() : 1.0f;
    // Light level 1 gives a scale of 0.5 and level 0 gives 1.0, so the scale rises as the light
    // falls. Nothing is clamped here.
    g_TargetWorld.lightScale = 1.0f - g_TargetWorld.lightLevel * 0.5f;
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].active) areas[i].Draw(lastFrameTime);
}

// -- queries ------------------------------------------------------------------------------------

AirfieldClass* TargetDatabaseClass::GetTargetAreaAirfield(int area) {
    TargetAreaClass* found = areas.Get(area);
    return found ? found->airfield : nullptr;
}

int TargetDatabaseClass::FindAirfieldOfArea(int area) {
    AirfieldClass* airfield = GetTargetAreaAirfield(area);
    // The index is the distance from the start of the airfields block, so it holds only for
    // airfields stored in that block; the third one answers 2.
    return airfield ? static_cast<int>(airfield - airfields.data) : -1;
}

int TargetDatabaseClass::FindTargetArea(const char* name) {
    if (StrIsEmpty(name) || areas.count == 0) return -1;
    // Tries the area remembered from the last successful search first, so repeated questions about
    // one name cost a single comparison. The range check is needed because the remembered index
    // may not fit the current list. A failed search leaves it unchanged.
    if (areas.index >= 0 && areas.index < areas.count && StrEqual(areas[areas.index].name, name, 0))
        return areas.index;
    for (int i = 0; i < areas.count; ++i)
        if (StrEqual(areas[i].name, name, 0)) {
            areas.index = i;
            return i;
        }
    return -1;
}

const char* TargetDatabaseClass::GetTargetAreaName(int area, int own) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return nullptr;
    // With own at 0, an area with an airfield answers with the name of the area the airfield is
    // linked to. If that link is not a valid index, the area's own name is used.
    if (!own && found->airfield) {
        TargetAreaClass* linked = areas.Get(found->airfield->linkedArea);
        if (linked) return linked->name;
    }
    return found->name;
}

int TargetDatabaseClass::GetTargetAreaLocation(int area) {
    TargetAreaClass* found = areas.Get(area);
    return found ? found->location : -1;
}

bool TargetDatabaseClass::GetTargetAreaPosition(int area, double* x, double* y) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return false;
    // Either pointer may be null when the caller wants one coordinate. For an invalid area neither
    // is written.
    if (x) *x = found->centre[0];
    if (y) *y = found->centre[1];
    return true;
}

uint32_t TargetDatabaseClass::GetTargetAreaAlignment(int area) {
    TargetAreaClass* found = areas.Get(area);
    return found ? found->alignment : 0;
}

uint32_t TargetDatabaseClass::GetTargetAreaFlags(int area) {
    TargetAreaClass* found = areas.Get(area);
    // The active word is the whole answer; no other state is mixed in.
    return found ? found->active : 0;
}

int TargetDatabaseClass::GetTargetAreaValue(int area) {
    TargetAreaClass* found = areas.Get(area);
    return found ? found->value : 0;
}

int TargetDatabaseClass::GetAirDefenseTargetCount(int area) {
    TargetAreaClass* found = areas.Get(area);
    return found ? found->liveAirDefenses : 0;
}

bool TargetDatabaseClass::IsCarrierStation(int area) {
    TargetAreaClass* found = areas.Get(area);
    return found && found->carrierStation;
}

void TargetDatabaseClass::SetTargetAreaAlignment(int area, uint32_t bits) {
    TargetAreaClass* found = areas.Get(area);
    // Only the bits in alignment.all are replaced, and the others survive. If all is 3, an
    // alignment of 0x11 given bits 2 becomes 0x12.
    if (found) found->alignment = (found->alignment & ~g_Mission.alignment.all) | bits;
}

void TargetDatabaseClass::ClearTargetAreaValue(int area) {
    TargetAreaClass* found = areas.Get(area);
    if (found) found->value = 0;
}

const char* TargetDatabaseClass::GetNearestAreaName(const double point[2], int own) {
    int best = -1;
    double bestSquared = 0.0;
    for (int i = 0; i < areas.count; ++i) {
        // Areas without any side are passed over, while inactive ones still count.
        if (areas[i].alignment == 0) continue;
        double dx = areas[i].centre[0] - point[0], dy = areas[i].centre[1] - point[1];
        double squared = dx * dx + dy * dy;
        // Comparing squares gives the same order as comparing distances and saves the root. The
        // strict test keeps the lower index on a tie.
        if (best == -1 || squared < bestSquared) {
            best = i;
            bestSquared = squared;
        }
    }
    return best == -1 ? nullptr : GetTargetAreaName(best, own);
}

int TargetDatabaseClass::GetNearestTargetArea(const double point[2], uint32_t alignmentMask) {
    int best = -1;
    double bestSquared = 0.0;
    for (int i = 0; i < areas.count; ++i) {
        // Same search as GetNearestAreaName, but restricted to areas sharing a bit with the mask.
        // A mask of 0 matches nothing and gives -1.
        if (!(areas[i].alignment & alignmentMask)) continue;
        double dx = areas[i].centre[0] - point[0], dy = areas[i].centre[1] - point[1];
        double squared = dx * dx + dy * dy;
        if (best == -1 || squared < bestSquared) {
            best = i;
            bestSquared = squared;
        }
    }
    return best;
}

int TargetDatabaseClass::GetTargetAreaDistance(int first, int second) {
    TargetAreaClass* a = areas.Get(first);
    TargetAreaClass* b = areas.Get(second);
    return (a && b) ? a->DistanceKm(b) : -1;
}

const char* TargetDatabaseClass::GetTargetName(TargetID id) {
    TargetClass* target = GetTarget(id);
    if (!target || !target->type) return nullptr;
    // A ground object type can stand for different objects, so the name held by the target itself
    // wins when there is one.
    if (target->type->usesGroundObject && target->objectTypeName) return target->objectTypeName;
    return target->type->fullName;
}

int TargetDatabaseClass::GetTargetTypeValue(TargetID id) {
    TargetClass* target = GetTarget(id);
    return (target && target->type) ? target->type->targetValue : 0;
}

uint32_t TargetDatabaseClass::GetTargetAlignment(TargetID id) {
    // Alignment is kept per area, not per target. The target is looked up only so that an invalid
    // id answers 0.
    return GetTarget(id) ? GetTargetAreaAlignment(TargetIDArea(id)) : 0;
}

int TargetDatabaseClass::GetTargetTypeIndex(TargetID id) {
    TargetClass* target = GetTarget(id);
    return (target && target->type) ? static_cast<int>(target->type - types.data) : -1;
}

float TargetDatabaseClass::GetTargetTypeSize(TargetID id) {
    TargetClass* target = GetTarget(id);
    return (target && target->type) ? target->type->size : 0.0f;
}

// Has three outcomes: a missing area or target returns false and leaves out untouched; a target
// that is not live returns false with the area centre at height 0; a live one returns true with
// its own position. With a centre x of 50000 and an offset of -120, that x is 49880.
bool TargetDatabaseClass::GetTargetPlacement(TargetID id, double out[3]) {
    TargetAreaClass* area = areas.Get(TargetIDArea(id));
    TargetClass* target = GetTarget(id);
    if (!area || !target) return false;
    out[0] = area->centre[0];
    out[1] = area->centre[1];
    out[2] = 0.0;
    if (!target->IsLive()) return false;
    out[0] += target->offsetX;
    out[1] += target->offsetY;
    out[2] = target->height;
    return true;
}

bool TargetDatabaseClass::GetTargetPosition(TargetID id, double* x, double* y) {
    // The zeros are what the caller receives for an invalid id, since GetTargetPlacement then
    // writes nothing. A destroyed target yields its area's centre together with false.
    double placement[3] = {0.0, 0.0, 0.0};
    bool live = GetTargetPlacement(id, placement);
    if (x) *x = placement[0];
    if (y) *y = placement[1];
    return live;
}

int TargetDatabaseClass::GetTargetDamageState(TargetID id) {
    TargetClass* target = GetTarget(id);
    // Damage of 1 to 49 gives state 1, 50 to 99 gives 2, and 100 or more gives 4; 3 is never
    // returned. Targets shown through ground objects report 0 whatever their damage field holds.
    if (!target || !target->type || target->type->usesGroundObject || target->damage == 0) return 0;
    if (target->damage < 50) return 1;
    if (target->damage < 100) return 2;
    return 4;
}

bool TargetDatabaseClass::IsAirDefenseTarget(TargetID id) {
    TargetClass* target = GetTarget(id);
    return target && target->IsAirDefense();
}

bool TargetDatabaseClass::HasLiveTargets(int area) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return false;
    for (int i = 0; i < found->targetCount; ++i) {
        TargetClass* target = found->targets[i];
        int kind = target ? target->GetKind() : 0;
        // Only kinds from EW_RADAR to SAM_LAUNCHER count, so an area whose live targets are all of
        // other kinds answers false. The test depends on the order of the kind constants.
        if (target && target->IsLive() && kind >= EW_RADAR && kind <= SAM_LAUNCHER) return true;
    }
    return false;
}

// Grades an area from 1 to 3 by its detected sites alone. One SAM site with two AAA sites gives 3,
// one SAM site with one AAA site gives 2, and four AAA sites alone give 2. An invalid area gets
// the lowest grade, 1, not 0.
int TargetDatabaseClass::GetAirDefenseLevel(int area) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return 1;
    int sam = found->detectedSamSites, aaa = found->detectedAaaSites;
    if ((aaa >= 2 && sam > 0) || sam >= 2 || aaa >= 8) return 3;
    if (aaa >= 4 || sam >= 1) return 2;
    return 1;
}

uint32_t TargetDatabaseClass::GetTargetAreaKinds(int area, int runwayClass) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return 0;
    // Runway classes 0 and 1 accept the kinds in RUNWAY_KIND_MASK, and 2 narrows them to
    // LARGE_RUNWAY_KIND_MASK. Other values give an empty mask and so the answer 0.
    uint32_t mask = (runwayClass == 0 || runwayClass == 1) ? RUNWAY_KIND_MASK
                    : runwayClass == 2                     ? LARGE_RUNWAY_KIND_MASK
                                                           : 0;
    return found->kinds & mask;
}

int TargetDatabaseClass::CountTargets(int area, uint32_t kindMask) {
    TargetAreaClass* found = areas.Get(area);
    // -1 marks an invalid area, so that 0 can mean a valid area with no match.
    if (!found) return -1;
    int count = 0;
    for (int i = 0; i < found->targetCount; ++i) {
        TargetClass* target = found->targets[i];
        // The kind is used as a bit number in a 32-bit mask, so kinds must stay below 32.
        if (target && target->IsLive() && (kindMask & (1u << target->GetKind()))) ++count;
    }
    return count;
}

// Uses the same filter as CountTargets, so n runs from 0 to that count minus 1. The answer is a
// ground object id, not a TargetID, and a match without a ground object also gives -1.
int TargetDatabaseClass::GetNthTarget(int area, uint32_t kindMask, int n) {
    TargetAreaClass* found = areas.Get(area);
    if (!found) return -1;
    for (int i = 0; i < found->targetCount; ++i) {
        TargetClass* target = found->targets[i];
        if (!target || !target->IsLive() || !(kindMask & (1u << target->GetKind()))) continue;
        // n drops only on a match, so n = 2 passes over two matches and stops at the third.
        if (n-- == 0) return target->type->usesGroundObject ? target->objectId : -1;
    }
    return -1;
}

// Only a live target counts: the tower view, the one that asks, sets its camera down at the
// nearest tower still standing rather than at the wreck of one the fight destroyed.
TargetID TargetDatabaseClass::FindNearestTarget(uint32_t kindMask, const double point[2], double out[3]) {
    TargetID best = NO_TARGET;
    double bestSquared = 0.0;
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        // Inactive areas are skipped, unlike in the nearest-area searches above.
        if (!area.active) continue;
        for (int i = 0; i < area.targetCount; ++i) {
            TargetClass* target = area.targets[i];
            if (!target || !target->IsLive() || !(kindMask & (1u << target->GetKind()))) continue;
            double x = area.centre[0] + target->offsetX, y = area.centre[1] + target->offsetY;
            double squared = (x - point[0]) * (x - point[0]) + (y - point[1]) * (y - point[1]);
            if (best == NO_TARGET || squared < bestSquared) {
                best = MakeTargetID(a, i);
                bestSquared = squared;
                // out is rewritten with each better candidate, so at the end it belongs to the
                // returned id. When nothing matches it is never written.
                if (out) {
                    out[0] = x;
                    out[1] = y;
                    out[2] = target->height;
                }
            }
        }
    }
    return best;
}

TargetID TargetDatabaseClass::FindTargetByObject(int objectId, int area) {
    TargetAreaClass* found = areas.Get(area);
    // -1 means no object and is refused, otherwise it could match a target that never received
    // one.
    if (!found || objectId == -1) return NO_TARGET;
    for (int i = 0; i < found->targetCount; ++i) {
        TargetClass* target = found->targets[i];
        // The id stays the target's after its object is destroyed and removed, until the next placement.
        if (target && target->active && target->objectId == objectId) return MakeTargetID(area, i);
    }
    return NO_TARGET;
}

TargetID TargetDatabaseClass::FindTargetByObjectAnyArea(int objectId) {
    // The lowest area index holding the object wins.
    for (int a = 0; a < areas.count; ++a) {
        TargetID id = FindTargetByObject(objectId, a);
        if (id != NO_TARGET) return id;
    }
    return NO_TARGET;
}

int TargetDatabaseClass::GetFrontLineDistanceKm(int area) {
    TargetAreaClass* found = areas.Get(area);
    // Needs the copy made by SetYear. Without one the answer is 0, the same as for an area right
    // at the front.
    if (!found || displayedCount < 1) return 0;
    double best = 0.0;
    for (int i = 0; i < displayedCount; ++i) {
        double dx = displayedFrontLine[2 * i] - found->centre[0], dy = displayedFrontLine[2 * i + 1] - found->centre[1];
        double squared = dx * dx + dy * dy;
        // The distance is taken to the nearest point of the line, not to the stretches between
        // points. A point 3000 east and 4000 north of the centre has a square of 25000000 and a
        // root of 5000, which is then turned into kilometres.
        if (i == 0 || squared < best) best = squared;
    }
    return WholeKilometres(std::sqrt(best));
}

void TargetDatabaseClass::MarkTargetAssigned(TargetID id) {
    if (TargetClass* target = GetTarget(id)) target->assigned = 1;
}

void TargetDatabaseClass::ClearTargetAssignments() {
    for (int a = 0; a < areas.count; ++a)
        for (int i = 0; i < areas[a].targetCount; ++i)
            if (areas[a].targets[i]) areas[a].targets[i]->assigned = 0;
}

// -- point and segment tests --------------------------------------------------------------------

TargetID TargetDatabaseClass::GetTargetAreaAtPoint(const double point[3], int areaOnly) {
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!area.active) continue;
        // The subtraction is done in doubles and only the small difference becomes a float. At a
        // coordinate of 500000, neighbouring floats are about 0.03 apart, which would blur the box
        // tests. Height is not relative to the area.
        Vector3 p{static_cast<float>(point[0] - area.centre[0]), static_cast<float>(point[1] - area.centre[1]),
                  static_cast<float>(point[2])};
        // The area's box is a quick rejection, so a target whose box reaches outside it cannot be
        // found there.
        if (!area.box.ContainsPoint(p)) continue;
        // Only the area half of this id has meaning; the target index 0 is a filler and says
        // nothing about which target was met.
        if (areaOnly) return MakeTargetID(a, 0);
        for (int i = 0; i < area.targetCount; ++i) {
            TargetClass* target = area.targets[i];
            if (target && target->IsLive() && target->type->collidable && !target->type->usesGroundObject &&
                target->box.ContainsPoint(p))
                return MakeTargetID(a, i);
        }
    }
    return NO_TARGET;
}

// Works like GetTargetAreaAtPoint but ignores height, so a point far above a target still finds
// it.
TargetID TargetDatabaseClass::GetTargetAtPoint(const double point[3], int areaOnly) {
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!area.active) continue;
        float x = static_cast<float>(point[0] - area.centre[0]), y = static_cast<float>(point[1] - area.centre[1]);
        // The edges belong to the box: a point exactly on the minimum or maximum counts as inside.
        auto inside = [x, y](const BoundingBox& box) {
            return x >= box.minimum.x && x <= box.maximum.x && y >= box.minimum.y && y <= box.maximum.y;
        };
        if (!inside(area.box)) continue;
        if (areaOnly) return MakeTargetID(a, 0);
        for (int i = 0; i < area.targetCount; ++i) {
            TargetClass* target = area.targets[i];
            if (target && target->IsLive() && target->type->collidable && !target->type->usesGroundObject &&
                inside(target->box))
                return MakeTargetID(a, i);
        }
    }
    return NO_TARGET;
}

// Returns the first target met in area and then target order, which need not be the one nearest to
// a. hit may be written even when nothing is found, so it is valid only together with a returned
// target.
TargetID TargetDatabaseClass::IntersectSegmentTargets(const double a[3], const double b[3], double hit[3]) {
    for (int n = 0; n < areas.count; ++n) {
        TargetAreaClass& area = areas[n];
        if (!area.active) continue;
        const float ra[3] = {static_cast<float>(a[0] - area.centre[0]), static_cast<float>(a[1] - area.centre[1]),
                             static_cast<float>(a[2])};
        const float rb[3] = {static_cast<float>(b[0] - area.centre[0]), static_cast<float>(b[1] - area.centre[1]),
                             static_cast<float>(b[2])};
        // A segment that misses the area's box also skips the runway test at the end of the loop.
        if (!SegmentIntersectsBox(area.box, {ra[0], ra[1], ra[2]}, {rb[0], rb[1], rb[2]})) continue;
        for (int i = 0; i < area.targetCount; ++i) {
            TargetClass* target = area.targets[i];
            if (!target || !target->IsLive()) continue;
            if (hit) {
                // hit is reloaded with the area centre before each target, so nothing left by a
                // previous target's test carries into the next.
                hit[0] = area.centre[0];
                hit[1] = area.centre[1];
                hit[2] = 0.0;
                if (target->IntersectSegment(ra, rb, hit)) return MakeTargetID(n, i);
            } else if (target->TouchesSegment(ra, rb)) {
                return MakeTargetID(n, i);
            }
        }
        AirfieldClass* airfield = area.airfield;
        TargetClass* runway = airfield ? airfield->runwayTarget : nullptr;
        if (!runway || !runway->IsLive()) continue;
        float h = runway->height;
        // The runway is a flat surface at height h, and the ends must lie strictly on opposite
        // sides of it. This also rules out a level segment, whose equal heights would make the
        // division below divide by zero.
        if (!((ra[2] > h && rb[2] < h) || (ra[2] < h && rb[2] > h))) continue;
        // t is measured from b towards a. With a at height 30, b at -10 and h at 0, t is 10 / 40 =
        // 0.25, a quarter of the way from b.
        float t = (h - rb[2]) / (ra[2] - rb[2]);
        float x = rb[0] + (ra[0] - rb[0]) * t, y = rb[1] + (ra[1] - rb[1]) * t;
        if (!airfield->IsOnRunway(x, y)) continue;
        if (hit) {
            hit[0] = area.centre[0] + x;
            hit[1] = area.centre[1] + y;
            hit[2] = h;
        }
        return MakeTargetID(n, runway->index);
    }
    return NO_TARGET;
}

TargetID TargetDatabaseClass::TestSegmentTargets(const double a[3], const double b[3]) {
    // The null hit selects the cheaper question in the shared loop: whether a target is touched,
    // not where.
    return IntersectSegmentTargets(a, b, nullptr);
}

int TargetDatabaseClass::GetAirfieldAreaAtPoint(const double point[3]) {
    for (int a = 0; a < areas.count; ++a) {
        TargetAreaClass& area = areas[a];
        if (!area.active || !area.airfield) continue;
        float x = static_cast<float>(point[0] - area.centre[0]), y = static_cast<float>(point[1] - area.centre[1]);
        // A point must be on the runway and also within the area's radius. Height plays no part.
        if (area.airfield->IsOnRunway(x, y) && x * x + y * y < area.radius * area.radius) return a;
    }
    return -1;
}

float TargetDatabaseClass::GetRunwayHeadingAtPoint(const double point[3]) {
    int a = GetAirfieldAreaAtPoint(point);
    if (a == -1) return -1.0f;
    TargetAreaClass& area = areas[a];
    const Runway* runway = area.airfield->FindRunwayAt(static_cast<float>(point[0] - area.centre[0]),
                                                      static_cast<float>(point[1] - area.centre[1]));
    return runway ? runway->heading : -1.0f;
}

// -- routes -------------------------------------------------------------------------------------

bool TargetDatabaseClass::FindRoute(int area, int routeType) {
    for (int i = 0; i < routes.count; ++i) {
        const Route& route = routes[i];
        // A route serves an area at either of its ends. Area -1 is refused so that it cannot match
        // a route end that also holds -1.
        if (route.type == routeType && (route.startArea == area || route.endArea == area) && area != -1) {
            routes.index = i;
            return true;
        }
    }
    // After a failure the index points one past the last route, so it must not be used to read
    // one.
    routes.index = routes.count;
    return false;
}

bool TargetDatabaseClass::GetRoutePosition(GroundMission* group, int area, int routeType) {
    if (!FindRoute(area, routeType)) {
        DebugTrace("Unable to find mission route (type %d) to TargetArea %d!", routeType, area);
        return false;
    }
    // FindRoute has just left the matching route in routes.index; nothing may move that index
    // between the two calls.
    return routes[routes.index].ApplyToGroundMission(group, area);
}

// -- damage -------------------------------------------------------------------------------------

void TargetDatabaseClass::_LogTargetEvent(uint32_t type, TargetID id, int sourceA, int sourceB, const double centre[2]) {
    MissionEvent event;
    // Clearing the whole record means that an event logged without a centre has position 0, 0, 0,
    // and that fields not set below are zero.
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.count = 1;
    event.actor = sourceA;
    event.weapon = sourceB;
    event.second = id;
    event.reporterFlag = 1;
    event.merge = 0;
    if (centre) {
        event.position[0] = centre[0];
        event.position[1] = centre[1];
    }
    if (g_Mission.control) g_Mission.control->msnAddEvent(&event);
}

int TargetDatabaseClass::DamageTarget(TargetID id, float energy, int sourceA, int sourceB) {
    TargetAreaClass* area = _LiveArea(TargetIDArea(id));
    TargetClass* target = area ? GetTarget(id) : nullptr;
    if (!target || !target->IsLive()) return 0;
    // TakeHit is given only the energy, so the area's position is put into the shared placement
    // before the call.
    g_TargetWorld.placement.position[0] = area->centre[0];
    g_TargetWorld.placement.position[1] = area->centre[1];
    g_TargetWorld.placement.position[2] = 0.0;
    if (!target->TakeHit(energy)) return 0;
    _LogTargetEvent(EVENT_TARGET_DESTROYED, id, sourceA, sourceB, nullptr);
    return 1;
}

int TargetDatabaseClass::ApplyBlastDamage(int areaId, const double point[3], float strength, float radiusSquared,
                                          int sourceA, int sourceB, int damageClass) {
    // Keeps the low 16 bits, so a plain area index and an id carrying the area there both work:
    // 0x40020005 gives area 5.
    int index = areaId & 0xFFFF;
    TargetAreaClass* area = _LiveArea(index);
    if (!area) return 0;
    const float p[3] = {static_cast<float>(point[0] - area->centre[0]), static_cast<float>(point[1] - area->centre[1]),
                        static_cast<float>(point[2])};
    int destroyed = 0;
    for (int i = 0; i < area->targetCount; ++i) {
        TargetClass* target = area->targets[i];
        if (!target || !target->IsLive()) continue;
        // Set again for each target, so every TakeBlast starts from the area centre whatever the
        // previous one did to the shared placement.
        g_TargetWorld.placement.position[0] = area->centre[0];
        g_TargetWorld.placement.position[1] = area->centre[1];
        g_TargetWorld.placement.position[2] = 0.0;
        if (target->TakeBlast(p, strength, radiusSquared, damageClass)) {
            _LogTargetEvent(EVENT_TARGET_DESTROYED, MakeTargetID(index, i), sourceA, sourceB, area->centre);
            ++destroyed;
        }
    }
    // A damage class outside the table falls back to row 0 instead of reading past it.
    const BlastDamageRow& row = g_Mission.blastDamage[(damageClass >= 0 && damageClass < BLAST_DAMAGE_CLASSES) ? damageClass : 0];
    AirfieldClass* airfield = area->airfield;
    TargetClass* runway = airfield ? airfield->runwayTarget : nullptr;
    // A runway is flat: a blast over it reaches it only from within its own reach of the surface
    // (a flak burst thousands of metres up must not crater it).
    const bool reachesRunway = runway && p[2] - runway->height <= std::sqrt(radiusSquared);
    if (row.runwayFactor > 0.0f && runway && reachesRunway && airfield->IsOnRunway(p[0], p[1])) {
        TargetID runwayId = MakeTargetID(index, runway->index);
        // Logged for each blast that reaches the runway, even one already at 100; the destroyed
        // event below comes only with the blast that takes it there.
        _LogTargetEvent(EVENT_TARGET_DAMAGED, runwayId, sourceA, sourceB, area->centre);
        if (runway->type && runway->damage < 100) {
            // The roll scales the damage by 0.5 or more. With the roll at 0.5, runwayFactor 1,
            // strength 0.4 and damageFactor 0.5, the result is 10 points.
            float d = (_DatabaseRandom(0.5f) + 0.5f) * row.runwayFactor * strength * runway->type->damageFactor * 100.0f;
            // Damage is stored as a whole number and the cast below cuts fractions off, so a blast
            // of 0.6 on a runway at 40 would leave it at 40. The minimum of 1 makes every blast
            // count.
            if (d < 1.0f) d = 1.0f;
            // Capped at 100: a runway at 95 taking 10 ends at exactly 100 and counts as destroyed.
            if (runway->damage + d >= 100.0f) {
                runway->damage = 100;
                _LogTargetEvent(EVENT_TARGET_DESTROYED, runwayId, sourceA, sourceB, area->centre);
                ++destroyed;
            } else {
                runway->damage = static_cast<int16_t>(runway->damage + d);
            }
        }
    }
    return destroyed;
}

// -- campaign state -----------------------------------------------------------------------------

// Targets added by hand live outside the target block; the target area file carries them.
int TargetDatabaseClass::MakeState(AreaStateArrays** record) {
    if (!record) return 0;
    // The old record is deleted, so the caller must pass a pointer that is either null or owns a
    // record from new. The new record belongs to the caller afterwards.
    delete *record;
    *record = new AreaStateArrays;
    if (!*record) return 0;
    if ((*record)->areas.Allocate(areas.count))
        for (int i = 0; i < areas.count; ++i)
            (*record)->areas[i] = {areas[i].active, areas[i].alignment, areas[i].value};
    if ((*record)->targets.Allocate(targets.count))
        for (int i = 0; i < targets.count; ++i)
            (*record)->targets[i] = {targets[i].active, targets[i].detectionState, targets[i].damage,
                                     targets[i].repairProgress};
    return 1;
}

void TargetDatabaseClass::AdvanceTurn(float time, int newYear) {
    // Runs over inactive areas too, so the turn is not limited to what is in use this year.
    for (int i = 0; i < areas.count; ++i) areas[i].AdvanceTurn(time, newYear);
}

// Entries are matched by position alone, so the record has to come from the same theater with its
// areas and targets in the same order.
void TargetDatabaseClass::RestoreState(const AreaStateArrays* record) {
    if (!record) return;
    // Stops at the shorter of the two lists; areas beyond the end of the record keep their current
    // state.
    for (int i = 0; i < areas.count && i < record->areas.count; ++i) {
        areas[i].active = record->areas[i].active;
        areas[i].alignment = record->areas[i].alignment;
        areas[i].value = record->areas[i].value;
    }
    for (int i = 0; i < targets.count && i < record->targets.count; ++i) {
        targets[i].active = record->targets[i].active;
        targets[i].detectionState = record->targets[i].detectionState;
        targets[i].damage = record->targets[i].damage;
        targets[i].repairProgress = record->targets[i].repairProgress;
    }
    // Counts and kinds are not part of the record. They are rebuilt once all targets are restored,
    // or queries such as GetAirDefenseTargetCount would still describe the state before the
    // restore.
    for (int i = 0; i < areas.count; ++i) {
        areas[i].CountAirDefenses();
        areas[i].UpdateKinds();
    }
}
