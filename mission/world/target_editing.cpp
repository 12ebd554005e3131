// Targets placed, turned, moved and retyped by hand during a flight, aimed at along the camera's
// line of sight. Every change marks the database, so the target area file is written back before
// the database is cleared.
#include <cstring>

#include "core/shell.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/ter.h"
#include "mission/world/mission_globals.h"
#include "mission/world/target_database.h"
#include "mission/world/target_world.h"

namespace {

// Turns the camera's line of sight into a ground point or a target, and edits the target database
// with it. _AimSegment refreshes the camera and builds a segment of this length; _GetPickPoint
// cuts it with the terrain, PickTarget tests it against the targets. Adding and moving need a
// ground point and change nothing when the segment misses. Adding and retyping both finish through
// Place with the context of the target's area.
constexpr double PICK_REACH = 8000.0;

// The camera of this frame; the values the last drawing took when GFX has no camera.
void _TakeCamera() {
    CameraBaseClass* camera = g_Mission.gfx ? g_Mission.gfx->gfxGetCamera() : nullptr;
    if (!camera) return;
    camera->GetPosition(g_TargetWorld.cameraPosition);
    camera->GetOrientation(g_TargetWorld.cameraOrientation);
}

void _AimSegment(double from[3], double to[3]) {
    _TakeCamera();
    // Elements 3 to 5 of the orientation serve as the forward direction. Example: from 0,0,500
    // looking along 0.6,0,-0.8 the segment ends at 4800,0,-5900.
    const float* forward = g_TargetWorld.cameraOrientation + 3;
    for (int i = 0; i < 3; ++i) {
        from[i] = g_TargetWorld.cameraPosition[i];
        to[i] = from[i] + forward[i] * PICK_REACH;
    }
}

}  // namespace

bool TargetDatabaseClass::_GetPickPoint(double* x, double* y) {
    if (!g_Mission.ter) return false;
    double from[3], to[3];
    _AimSegment(from, to);
    SegmentHit hit{};
    // Zero from the terrain means a hit. On failure x and y are left untouched, so callers must
    // check the result before using them.
    if (g_Mission.ter->terIntersectSegment(from, to, &hit) != 0) return false;
    *x = hit.point[0];
    *y = hit.point[1];
    return true;
}

TargetClass::AreaContext TargetDatabaseClass::_EditingContext(TargetAreaClass* area) {
    TargetClass::AreaContext context{};
    context.centre[0] = area->centre[0];
    context.centre[1] = area->centre[1];
    // The box goes in by address, so Place works on the area's own box and not on a copy.
    context.box = &area->box;
    context.alignment = area->alignment;
    return context;
}

bool TargetDatabaseClass::_IsOwnTarget(const TargetClass* target) const {
    // True only for records inside the array read from the file; the end is exclusive. Clear
    // relies on this to tell them from separately allocated targets.
    return target && targets.data && target >= targets.data && target < targets.data + targets.count;
}

int TargetDatabaseClass::AddTargetAtPoint(int typeIndex, float heading) {
    double x = 0.0, y = 0.0;
    if (!_GetPickPoint(&x, &y)) return 0;
    TargetAreaClass* area = nullptr;
    double best = 0.0;
    for (int i = 0; i < areas.count; ++i) {
        // Areas without a side are passed over, so the nearest area that has one gets the target,
        // however far away it is.
        if (areas[i].alignment == 0) continue;
        double dx = x - areas[i].centre[0], dy = y - areas[i].centre[1];
        double d = dx * dx + dy * dy;
        if (!area || d < best) {
            area = &areas[i];
            best = d;
        }
    }
    if (!area) return 0;
    // List and record are both allocated before the area is touched. If either fails, both are
    // released and the area keeps its old list.
    void* list = AllocBlockMemory(static_cast<int>(sizeof(TargetClass*)) * (area->targetCount + 1));
    void* record = AllocBlockMemory(static_cast<int>(sizeof(TargetClass)));
    if (!list || !record) {
        FreeBlockMemory(list);
        FreeBlockMemory(record);
        return 0;
    }
    // The record is raw block memory on which no constructor runs, so it is zeroed before Init
    // fills it in.
    std::memset(record, 0, sizeof(TargetClass));
    auto* target = static_cast<TargetClass*>(record);
    target->Init(types.Get(typeIndex), static_cast<float>(x - area->centre[0]), static_cast<float>(y - area->centre[1]),
                 heading);
    if (area->targetCount > 0)
        std::memcpy(list, area->targets, sizeof(TargetClass*) * static_cast<size_t>(area->targetCount));
    // Only the list of pointers is replaced, after its entries were copied. The target records
    // stay where they are, so pointers to them remain valid.
    FreeBlockMemory(area->targets);
    area->targets = static_cast<TargetClass**>(list);
    target->index = area->targetCount;
    area->targets[area->targetCount++] = target;
    // Place must start without the current radar left by an earlier target; ResetTarget does the
    // same.
    g_TargetWorld.currentRadar = nullptr;
    target->Place(_EditingContext(area));
    changed = 1;
    return 1;
}

TargetID TargetDatabaseClass::PickTarget() {
    double from[3], to[3];
    // Uses the same segment as the ground pick but asks the targets and not the terrain.
    _AimSegment(from, to);
    return TestSegmentTargets(from, to);
}

void TargetDatabaseClass::SetTargetHeading(TargetID id, float heading) {
    TargetClass* target = GetTarget(id);
    if (!target) return;
    target->SetHeading(heading);
    changed = 1;
}

float TargetDatabaseClass::GetTargetHeading(TargetID id) {
    TargetClass* target = GetTarget(id);
    return target ? target->heading : 0.0f;
}

int TargetDatabaseClass::MoveTarget(TargetID id) {
    TargetClass* target = GetTarget(id);
    double x = 0.0, y = 0.0;
    if (!target || !_GetPickPoint(&x, &y)) return 0;
    // The target stays in its area even if the new point is nearer to another one; only its offset
    // from that area's centre changes. The id therefore stays valid.
    TargetAreaClass* area = areas.Get(TargetIDArea(id));
    target->Move(static_cast<float>(x - area->centre[0]), static_cast<float>(y - area->centre[1]), area->centre,
                 &area->box);
    changed = 1;
    return 1;
}

void TargetDatabaseClass::ResetTarget(TargetID id, int typeIndex) {
    TargetClass* target = GetTarget(id);
    if (!target) return;
    TargetAreaClass* area = areas.Get(TargetIDArea(id));
    // The old model is destroyed before the type changes and Place runs again. Offset, heading and
    // years are not touched here.
    if (target->model && g_Mission.gfx) g_Mission.gfx->gfxDestroyModel(&target->model);
    target->model = nullptr;
    target->object = nullptr;
    target->type = types.Get(typeIndex);
    g_TargetWorld.currentRadar = nullptr;
    target->Place(_EditingContext(area));
    changed = 1;
}
