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
    return StartWatching(objectId, previous, [this](ObjectMotionInterface* motion) { PlaceAtTower(motion); });
}

int TowerViewClass::CycleObject(int direction) {
    return CycleWatching(direction, [this](ObjectMotionInterface* motion) { PlaceAtTower(motion); });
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
