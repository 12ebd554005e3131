/*
 * Keeps a camera on its focus object aimed at a target. IsValid looks for the target through the
 * object's command interface; Update reads the target's position, turns it into a bearing in the
 * object's axes and steps the relative angles toward it. The orientation is then composed from
 * those angles and the object's own, so the aim holds while the object turns. Activate either
 * swings over from the present camera or jumps into place.
 */
#include "views/padlock_view.h"

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "views/camera_manager.h"
#include "views/view_components.h"

void PadlockViewClass::Reset() {
    ViewBaseClass::Reset();
    focusObject = targetObject = targetId = -1;
    // Relative and target angles start equal, so there is no turn pending.
    for (int i = 0; i < 3; ++i) relativeAngles[i] = targetAngles[i] = viewRecord->angleOffsets[i];
}

// Only the field of view is reset, because Update overwrites the target angles whenever the target
// can be read.
void PadlockViewClass::ResetTargets() { targetFOV = classRecord->fov; }

int PadlockViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    ObjectMotionInterface* motion = StartOn(objectId, previous);
    if (!motion) return 0;
    // Cleared at every start, so a view noted in an earlier use is not returned to. A snap view is
    // passed over, as are views of another group; HandleControl then falls back on the default
    // view.
    toggleReturnView = -1;
    if (previous && (viewRecord->flags & VIEW_TOGGLE) && previous->classRecord &&
        previous->classRecord->group == classRecord->group && !previous->IsSnapView())
        toggleReturnView = previous->index;
    float m[9];
    motion->GetOrientation(m);
    if (!ShouldJump(jump, previous)) {
        // From the camera of the moment, so the view swings onto the target.
        TakeCurrentCamera();
        // The present camera is expressed relative to the object, and the targets are set equal to
        // it, so the swing starts from what is on screen.
        ForwardAnglesIn(relativeAngles, m);
        for (int i = 0; i < 3; ++i) targetAngles[i] = relativeAngles[i];
        return 1;
    }
    if (HasClassFlag(VIEW_REMEMBER_ANGLE)) ForwardAnglesIn(relativeAngles, m);
    else
        for (int i = 0; i < 3; ++i) relativeAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = HasClassFlag(VIEW_REMEMBER_FOV) ? fov : classRecord->fov;
    desiredSpeed = classRecord->minSpeed;
    for (int i = 0; i < 3; ++i) targetAngles[i] = relativeAngles[i];
    // The target position must be written before SnapToTargets puts the camera there.
    PlaceAtObject(m, motion);
    SnapToTargets();
    return 1;
}

int PadlockViewClass::IsValid() {
    if (IsSnapView() && (viewRecord->gotoControl == -1 || !CTL || !CTL->ctlGetControlState(viewRecord->gotoControl)))
        return 0;
    if (focusObject == -1 || !OBJ) return 0;
    GameObjectInterface* object = OBJ->objGetObject(focusObject);
    if (!object || !object->IsActive()) return 0;
    // Starts as null, so an object that supplies no command interface makes the view invalid.
    void* command = nullptr;
    object->QueryObjectInterface(OBJIF_COMMAND, &command);
    return command ? FindTarget(static_cast<ObjectCommandInterface*>(command)) : 0;
}

void PadlockViewClass::Update(float dt) {
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return;
    float m[9];
    motion->GetOrientation(m);
    double p[3], t[3];
    motion->GetPosition(p);
    // A target that cannot be read this frame leaves the view aimed where it was.
    if (ReadTargetPoint(t)) {
        // Subtracted in double precision, and measured from the object's position, not from the
        // camera's.
        const double d[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
        BearingInAxes(targetAngles, d, m);
    }
    // Stepped before the orientation is composed, so this frame already shows the new angles.
    StepAngles(relativeAngles, dt);
    ComposeOrientation(m);
    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM) && HasClassFlag(VIEW_ZOOM_FOV) && CTL)
        targetFOV -= CTL->ctlGetControlValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
    PlaceAtObject(m, motion);
    StepPosition(dt);
    StepFOV(dt);
    // The camera is mounted on the object, so it reports the object's velocity as its own.
    motion->GetVelocity(velocity);
}

int PadlockViewClass::HandleControl(int controlId) {
    if (controlId == -1) return 0;
    if (controlId == classRecord->zoomControl || controlId == classRecord->zoomOutControl) {
        if (!HasClassFlag(VIEW_STEP_ZOOM)) return 0;
        if (HasClassFlag(VIEW_ZOOM_FOV))
            targetFOV += controlId == classRecord->zoomControl ? -classRecord->zoomScale : classRecord->zoomScale;
        return 1;
    }
    if (controlId == viewRecord->gotoControl) {
        // Without Toggle the manager takes the press as a repeated selection.
        if (!(viewRecord->flags & VIEW_TOGGLE)) return 0;
        if (g_ViewManager)
            g_ViewManager->vmgSelectView(toggleReturnView != -1 ? toggleReturnView : classRecord->defaultView, 0);
        return 1;
    }
    if (controlId == viewRecord->cycleNextControl || controlId == viewRecord->cyclePrevControl) {
        // The control counts as handled even when the cycling finds no other object.
        CycleObject(controlId == viewRecord->cycleNextControl ? 1 : -1);
        return 1;
    }
    return 0;
}
