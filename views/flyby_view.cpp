/*
 * Watches one object from a standing camera. PlaceFlyby sets the camera down ahead of the object
 * and to one side; Update then only turns it, until the object is beyond maxObjectDistance and a
 * new placement is made. Starting and cycling hand the same placement to the shared helpers.
 * HandleZoomAndCycle also serves the shoulder view.
 */
#include "views/flyby_view.h"

#include "core/geometry.h"
#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "views/view_components.h"

int HandleZoomAndCycle(ViewBaseClass* view, int controlId) {
    const ViewClassRecord* viewClass = view->classRecord;
    // Unbound controls are stored as -1, so -1 is turned away before it can match one of them.
    if (controlId == -1) return 0;
    if (controlId == viewClass->zoomControl || controlId == viewClass->zoomOutControl) {
        if (!view->HasClassFlag(VIEW_STEP_ZOOM)) return 0;
        // Zooming in narrows the view: with zoomScale 5 a target of 60 becomes 55. Without
        // VIEW_ZOOM_FOV the control is still taken, but nothing changes.
        if (view->HasClassFlag(VIEW_ZOOM_FOV))
            view->targetFOV += controlId == viewClass->zoomControl ? -viewClass->zoomScale : viewClass->zoomScale;
        return 1;
    }
    if (controlId == view->viewRecord->cycleNextControl) {
        view->CycleObject(1);
        return 1;
    }
    if (controlId == view->viewRecord->cyclePrevControl) {
        view->CycleObject(-1);
        return 1;
    }
    return 0;
}

int IsFocusValid(ViewBaseClass* view) {
    if (view->IsSnapView()) {
        int control = view->viewRecord->gotoControl;
        if (control == -1 || !CTL || !CTL->ctlGetControlState(control)) return 0;
    }
    return view->CheckFocus() ? 1 : 0;
}

void FlybyViewClass::Reset() {
    ViewBaseClass::Reset();
    focusObject = -1;
    side = -1.0f;
    timer = 0.0f;
}

void FlybyViewClass::ResetTargets() {
    if (ObjectMotionInterface* motion = FocusMotion()) PlaceFlyby(motion);
}

void FlybyViewClass::PlaceFlyby(ObjectMotionInterface* motion) {
    Matrix3 m;
    motion->GetOrientation(m.m);
    double p[3];
    motion->GetPosition(p);
    const float nearest = classRecord->minObjectDistance, farthest = classRecord->maxObjectDistance;
    Vector3 offset;
    // With nearest 50 and farthest 500 the camera stands 50 across and 450 ahead, about 453 away.
    // While nearest does not exceed farthest, the placement starts inside the range Update tests.
    Matrix3::TransformTransposed(&offset, m, Vector3{side * nearest, farthest - nearest, 0.0f});
    // Flipped at every placement, whoever asked for it, so successive placements alternate sides.
    side = -side;
    position[0] = p[0] + offset.x;
    position[1] = p[1] + offset.y;
    position[2] = p[2] + offset.z;
    LookAt(angles, motion);
    RebuildOrientation();
}

int FlybyViewClass::Activate(int objectId, int, ViewBaseClass* previous) {
    return StartWatching(objectId, previous, [this](ObjectMotionInterface* motion) { PlaceFlyby(motion); });
}

int FlybyViewClass::CycleObject(int direction) {
    return CycleWatching(direction, [this](ObjectMotionInterface* motion) { PlaceFlyby(motion); });
}

int FlybyViewClass::IsValid() { return IsFocusValid(this); }

void FlybyViewClass::Update(float dt) {
    if (focusObject == -1) {
        timer += dt;
    } else if (ObjectMotionInterface* motion = FocusMotion()) {
        if (IsWithin(motion, classRecord->maxObjectDistance)) {
            LookAt(angles, motion);
            RebuildOrientation();
        } else {
            PlaceFlyby(motion);
        }
    }
    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM) && HasClassFlag(VIEW_ZOOM_FOV) && CTL)
        targetFOV -= CTL->ctlGetControlValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
    StepFOV(dt);
}

int FlybyViewClass::HandleControl(int controlId) { return HandleZoomAndCycle(this, controlId); }
