#include "views/tower_view.h"

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "views/flyby_view.h"
#include "views/view_components.h"

namespace {

// The target kinds' bit for a control tower.
constexpr uint32_t kTowerKindMask = 1u << 9;

}  // namespace

void TowerViewClass::ResetTargets() {
    if (ObjectMotionInterface* motion = FocusMotion()) PlaceAtTower(motion);
}

void TowerViewClass::PlaceAtTower(ObjectMotionInterface* motion) {
    double p[3];
    motion->GetPosition(p);
    // With no live tower the camera keeps its position and the offsets go on from there.
    if (MSN) MSN->msnFindNearestTarget(kTowerKindMask, p, position);
    for (int i = 0; i < 3; ++i) position[i] += viewRecord->positionOffsets[i];
    LookAt(angles, motion);
    RebuildOrientation();
}

int TowerViewClass::Activate(int objectId, int, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous) || objectId == -1) return 0;
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return 0;
    PlaceAtTower(motion);
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
    if (!HasClassFlag(VIEW_REMEMBER_FOV)) fov = classRecord->fov;
    timer = 0.0f;
    return 1;
}

int TowerViewClass::CycleObject(int direction) {
    if (!OBJ) return 0;
    int next = OBJ->objFindObject(focusObject, direction, &viewRecord->objectFrom);
    if (next == -1) return 0;
    focusObject = next;
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return 0;
    PlaceAtTower(motion);
    timer = 0.0f;
    return 1;
}

int TowerViewClass::IsValid() { return IsFocusValid(this); }

void TowerViewClass::Update(float dt) {
    if (focusObject == -1) {
        timer += dt;
    } else if (ObjectMotionInterface* motion = FocusMotion()) {
        // The camera stays put and turns to the object; without motion it stays as it was.
        LookAt(angles, motion);
        RebuildOrientation();
    }
    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM) && HasClassFlag(VIEW_ZOOM_FOV) && CTL)
        targetFOV -= CTL->ctlGetControlValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
    StepFOV(dt);
}

int TowerViewClass::HandleControl(int controlId) { return HandleZoomAndCycle(this, controlId); }
