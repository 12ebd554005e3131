/*
 * Keeps a camera attached to one focus object, looking along angles held relative to that object.
 * Activate either jumps to the record's pose or starts from the current camera. Update then works
 * in a fixed order: it picks target angles from snap modifiers or from pan and head tracker input,
 * steps relativeAngles, composes the world orientation and places the camera. Input thus changes
 * only the targets, and the Step calls carry the camera after them. HandleControl covers presses
 * that act once, while held controls and axes are read in Update.
 */
#include "views/fixed_view.h"

#include <cmath>

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/inp.h"
#include "interfaces/obj.h"
#include "objects/framework/object_maths.h"
#include "views/camera_manager.h"
#include "views/view_components.h"

namespace {

// The head tracker's readings: radians per unit, and the changes that hand control over.
constexpr float kTrackerPitchPerUnit = 9.587965e-5f;
constexpr float kTrackerYawPerUnit = 0.000181106f;
constexpr float kPanTakeOver = 200.0f;
constexpr int kTrackerTakeOver = 168;
constexpr float kTrackerIdleSeconds = 0.5f;

// An unbound control (-1) or a missing CTL reads as 0, so callers can add the result without
// testing first.
float _ControlValue(int control) { return control != -1 && CTL ? CTL->ctlGetControlValue(control) : 0.0f; }

bool _ControlHeld(int control) { return control != -1 && CTL && CTL->ctlGetControlState(control) != 0; }

}  // namespace

// The product is finished before out is written, so out may be the same array as e or m.
void ComposeMatrices(float out[9], const float e[9], const float m[9]) {
    Matrix3 mm;
    for (int i = 0; i < 9; ++i) mm.m[i] = m[i];
    Matrix3 result = MatrixMultiply(mm, e);
    for (int i = 0; i < 9; ++i) out[i] = result.m[i];
}

// Zeroes the readings that _PanTargets compares against. trackerActive is derived from
// trackerState, so the states must be read before this runs.
void FixedViewClass::_ClearTracker() {
    lastTrackerAxis[0] = lastTrackerAxis[1] = 0;
    lastPanValue[0] = lastPanValue[1] = 0.0f;
    trackerIdleTime = 0.0f;
    trackerActive = (trackerState[0] || trackerState[1]) ? 1 : 0;
}

void FixedViewClass::Reset() {
    ViewBaseClass::Reset();
    focusObject = -1;
    for (int i = 0; i < 3; ++i) relativeAngles[i] = targetAngles[i] = viewRecord->angleOffsets[i];
    trackerState[0] = trackerState[1] = 0;
    if (HasClassFlag(VIEW_TRACK_IR_USE_ABSOLUTE_POS) && INP) {
        trackerState[0] = INP->inpGetHeadTrackerState();
        trackerState[1] = INP->inpGetHeadTrackerState();
    }
    _ClearTracker();
}

// Leaves relativeAngles and fov alone, so the change reaches the camera through the steps in
// Update.
void FixedViewClass::ResetTargets() {
    for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = classRecord->fov;
    _ClearTracker();
}

// Identity is the answer whenever no seat eye applies: no OBJ, no cockpit interface, a 0 from the
// unit, or an outside view when insideOnly is set. The eject view passes false to get the seat's
// attitude whatever its class record says.
void FixedViewClass::_EyeOrientation(float out[9], bool insideOnly) {
    for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    if ((insideOnly && !classRecord->insideView) || !OBJ) return;
    void* cockpit = nullptr;
    OBJ->objQueryObjectInterface(focusObject, OBJIF_COCKPIT_VIEW, &cockpit);
    // A unit without a seat view answers 0 and leaves the eye to the body's axes.
    float eye[9];
    if (cockpit && static_cast<CockpitViewInterface*>(cockpit)->GetEyeOrientation(eye))
        for (int i = 0; i < 9; ++i) out[i] = eye[i];
}

// The turns are applied on top of the eye's base as yaw (index 1), pitch (0), roll (2). Rotations
// do not commute, so another order gives another attitude. angles receives the world result, while
// relativeAngles stays relative to the object.
void FixedViewClass::ComposeOrientation(const float m[9]) {
    float eye[9];
    _EyeOrientation(eye, true);
    Matrix3 e;
    for (int i = 0; i < 9; ++i) e.m[i] = eye[i];
    e = MatrixRotateZ(e, relativeAngles[1]);
    e = MatrixRotateX(e, relativeAngles[0]);
    e = MatrixRotateY(e, relativeAngles[2]);
    ComposeMatrices(orientation, e.m, m);
    AnglesFromOrientation(angles, orientation);
}

// Sets targetPosition only. For an inside view the seat's eye wins and both offsets are ignored.
void FixedViewClass::PlaceAtObject(const float m[9], ObjectMotionInterface* motion) {
    if (classRecord->insideView && OBJ) {
        void* cockpit = nullptr;
        OBJ->objQueryObjectInterface(focusObject, OBJIF_COCKPIT_VIEW, &cockpit);
        // A unit without a seat view answers 0: the offsets place the camera then.
        double eye[3];
        if (cockpit && static_cast<CockpitViewInterface*>(cockpit)->GetEyePosition(eye)) {
            for (int i = 0; i < 3; ++i) targetPosition[i] = eye[i];
            return;
        }
    }
    double p[3];
    motion->GetPosition(p);
    Matrix3 mm;
    for (int i = 0; i < 9; ++i) mm.m[i] = m[i];
    const float* offsets = viewRecord->positionOffsets;
    Vector3 offset;
    // positionOffsets are given in the object's axes and turn with it, while offsetDistance runs
    // along the second row of the camera's orientation. With zero offsets, a distance of -20 and a
    // second row of (0, 1, 0), the camera lands 20 below the object's y.
    Matrix3::TransformTransposed(&offset, mm, Vector3{offsets[0], offsets[1], offsets[2]});
    float along = classRecord->offsetDistance;
    targetPosition[0] = p[0] + offset.x + along * orientation[3];
    targetPosition[1] = p[1] + offset.y + along * orientation[4];
    targetPosition[2] = p[2] + offset.z + along * orientation[5];
}

// Element (i, j) is row i of world dotted with row j of m. If world equals m the result is the
// identity, meaning no turn relative to the object.
void FixedViewClass::_RelativeAnglesOf(float out[3], const float world[9], const float m[9]) {
    // world = relative x m, and m is a rotation, so relative = world x transpose(m).
    float relative[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            relative[3 * i + j] = world[3 * i] * m[3 * j] + world[3 * i + 1] * m[3 * j + 1] + world[3 * i + 2] * m[3 * j + 2];
    AnglesFromOrientation(out, relative);
}

int FixedViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous) || objectId == -1) return 0;
    focusObject = objectId;
    lastTrackerAxis[0] = lastTrackerAxis[1] = 0;
    lastPanValue[0] = lastPanValue[1] = 0.0f;
    trackerIdleTime = 0.0f;
    trackerActive = (trackerState[0] || trackerState[1]) ? 1 : 0;
    UpdateAngleLimits();
    SetReturnView(previous);
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return 0;
    float m[9];
    motion->GetOrientation(m);
    if (ShouldJump(jump, previous)) {
        // orientation has not been touched yet in this call, so the remembered world attitude is
        // re-expressed against the object's present axes.
        if (HasClassFlag(VIEW_REMEMBER_ANGLE)) _RelativeAnglesOf(relativeAngles, orientation, m);
        else
            for (int i = 0; i < 3; ++i) relativeAngles[i] = viewRecord->angleOffsets[i];
        targetFOV = HasClassFlag(VIEW_REMEMBER_FOV) ? fov : classRecord->fov;
        desiredSpeed = classRecord->minSpeed;
        for (int i = 0; i < 3; ++i) targetAngles[i] = relativeAngles[i];
        PlaceAtObject(m, motion);
        SnapToTargets();
    } else {
        // The relative angles are worked out from orientation, so the current camera has to be
        // taken first.
        TakeCurrentCamera();
        _RelativeAnglesOf(relativeAngles, orientation, m);
        // After a snap view the targets go back to the record's angles; otherwise they keep the
        // values this view last had.
        if (previous && previous->IsSnapView())
            for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
    }
    timer = 0.0f;
    return 1;
}

// Chooses between tracker and pan controls, then updates the target angles. Index 0 of the tracker
// and pan arrays is yaw and 1 is pitch, the reverse of targetAngles. lastPanValue is stored only
// while the tracker is inactive and lastTrackerAxis only while it is active, so each holds the
// reading from which the other side's takeover is measured.
void FixedViewClass::_PanTargets(float dt) {
    float pitchValue = _ControlValue(classRecord->pitchControl);
    float yawValue = _ControlValue(classRecord->yawControl);
    if (trackerState[0] || trackerState[1]) {
        int axis[2] = {INP ? INP->inpGetHeadTrackerAxis(0) : 0, INP ? INP->inpGetHeadTrackerAxis(1) : 0};
        // A pan value going from 0 to 250 exceeds 200 and drops the tracker. It returns only after
        // more than half a second without another such change, and once an axis has moved by more
        // than 168.
        if (std::fabs(pitchValue - lastPanValue[1]) > kPanTakeOver || std::fabs(yawValue - lastPanValue[0]) > kPanTakeOver) {
            trackerActive = 0;
            trackerIdleTime = 0.0f;
        } else if (!trackerActive) {
            trackerIdleTime += dt;
            if (trackerIdleTime > kTrackerIdleSeconds &&
                (std::abs(axis[0] - lastTrackerAxis[0]) > kTrackerTakeOver ||
                 std::abs(axis[1] - lastTrackerAxis[1]) > kTrackerTakeOver))
                trackerActive = 1;
        }
        if (trackerActive) {
            if (classRecord->pitchControl != -1) {
                lastTrackerAxis[1] = axis[1];
                // The tracker sets the angle outright instead of adding to it: a reading of 1000
                // gives about 0.096 radians of pitch.
                targetAngles[0] = axis[1] * kTrackerPitchPerUnit;
            }
            if (classRecord->yawControl != -1) {
                lastTrackerAxis[0] = axis[0];
                targetAngles[1] = axis[0] * kTrackerYawPerUnit;
            }
        }
    }
    float panScale = classRecord->panScale;
    if (classRecord->pitchControl != -1) {
        if (!trackerActive) {
            lastPanValue[1] = pitchValue;
            // Pan values are rates. A value of 50 with panScale 0.01 and dt 0.02 lowers pitch by
            // 0.01 radians; the same yaw value raises yaw by 0.01.
            targetAngles[0] -= pitchValue * panScale * dt;
        }
        // The limit sits outside the pan branch so that it also holds angles set by the tracker.
        if (HasClassFlag(VIEW_LIMIT_PITCH)) targetAngles[0] = ClampValue(minAngles[0], maxAngles[0], targetAngles[0]);
    }
    if (classRecord->yawControl != -1) {
        if (!trackerActive) {
            lastPanValue[0] = yawValue;
            targetAngles[1] += yawValue * panScale * dt;
        }
        if (HasClassFlag(VIEW_LIMIT_YAW)) targetAngles[1] = ClampValue(minAngles[1], maxAngles[1], targetAngles[1]);
    }
    // Roll has no tracker axis, so it is panned even while the tracker is active.
    if (classRecord->rollControl != -1) {
        targetAngles[2] += _ControlValue(classRecord->rollControl) * panScale * dt;
        if (HasClassFlag(VIEW_LIMIT_ROLL)) targetAngles[2] = ClampValue(minAngles[2], maxAngles[2], targetAngles[2]);
    }
}

void FixedViewClass::Update(float dt) {
    // The limits are refreshed first because _PanTargets clamps against them.
    UpdateAngleLimits();
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return;
    float m[9];
    motion->GetOrientation(m);
    if (IsSnapView()) {
        // Starting from the record every time keeps held modifiers from piling up: a yaw of 0.5
        // with a right modifier of 0.3 stays at 0.8 while held and returns to 0.5 on release.
        for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
        if (_ControlHeld(viewRecord->upModifierControl)) targetAngles[0] += viewRecord->upModifierAngle;
        if (_ControlHeld(viewRecord->downModifierControl)) targetAngles[0] += viewRecord->downModifierAngle;
        if (_ControlHeld(viewRecord->rightModifierControl)) targetAngles[1] += viewRecord->rightModifierAngle;
        if (_ControlHeld(viewRecord->leftModifierControl)) targetAngles[1] += viewRecord->leftModifierAngle;
    } else {
        _PanTargets(dt);
    }
    StepAngles(relativeAngles, dt);
    ComposeOrientation(m);
    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM) && HasClassFlag(VIEW_ZOOM_FOV))
        targetFOV -= _ControlValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
    // Placement follows ComposeOrientation because offsetDistance is measured along the new
    // orientation.
    PlaceAtObject(m, motion);
    StepPosition(dt);
    StepFOV(dt);
    motion->GetVelocity(velocity);
}

int FixedViewClass::HandleControl(int controlId) {
    // Unbound record fields hold -1, so without this test an id of -1 would match one of them.
    if (controlId == -1) return 0;
    if (controlId == classRecord->zoomControl || controlId == classRecord->zoomOutControl) {
        // Without step zoom the press is declined, since Update reads zoomControl continuously.
        if (!HasClassFlag(VIEW_STEP_ZOOM)) return 0;
        if (HasClassFlag(VIEW_ZOOM_FOV))
            targetFOV += controlId == classRecord->zoomControl ? -classRecord->zoomScale : classRecord->zoomScale;
        return 1;
    }
    if (controlId == viewRecord->cycleNextControl) {
        CycleObject(1);
        return 1;
    }
    if (controlId == viewRecord->cyclePrevControl) {
        CycleObject(-1);
        return 1;
    }
    // The press is only claimed here; its effect comes from the held state that Update reads.
    if (IsSnapView() &&
        (controlId == viewRecord->upModifierControl || controlId == viewRecord->downModifierControl ||
         controlId == viewRecord->rightModifierControl || controlId == viewRecord->leftModifierControl))
        return 1;
    return 0;
}

// The search starts at the present focus object and is filtered by objectFrom. When nothing is
// found the focus stays, and otherwise the next Update follows the new object.
int FixedViewClass::CycleObject(int direction) {
    if (viewRecord->cycleNextControl == -1 && viewRecord->cyclePrevControl == -1) return 0;
    if (!OBJ) return 0;
    int next = OBJ->objFindObject(focusObject, direction, &viewRecord->objectFrom);
    if (next == -1) return 0;
    focusObject = next;
    return 1;
}

int FixedViewClass::IsValid() {
    // A snap view lasts only as long as its goto control is held; with none bound it is not valid
    // at all.
    if (IsSnapView() && !_ControlHeld(viewRecord->gotoControl)) return 0;
    if (focusObject == -1 || !OBJ) return 0;
    GameObjectInterface* object = OBJ->objGetObject(focusObject);
    return object && object->IsActive() ? 1 : 0;
}

void FixedViewClass::NotifyCockpit(int value) {
    if (!OBJ) return;
    void* cockpit = nullptr;
    OBJ->objQueryObjectInterface(focusObject, OBJIF_COCKPIT_VIEW, &cockpit);
    if (cockpit) static_cast<CockpitViewInterface*>(cockpit)->UpdateCockpitView(value, 1);
}

int FixedViewClass::ReturnToPrevious() {
    if (IsSnapView() && g_ViewManager) {
        const int modifiers[] = {viewRecord->upModifierControl, viewRecord->downModifierControl,
                                 viewRecord->rightModifierControl, viewRecord->leftModifierControl};
        // If a held modifier is also the goto control of another snap view, control passes
        // straight to that view. Up, down, right and left are tried in that order and the first
        // match wins; otherwise the base class handles the return.
        for (int control : modifiers) {
            if (!_ControlHeld(control)) continue;
            int snap = g_ViewManager->FindSnapView(control);
            if (snap != -1) return g_ViewManager->vmgSelectView(snap, 0);
        }
    }
    return ViewBaseClass::ReturnToPrevious();
}
