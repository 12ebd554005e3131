/*
 * Runs two cameras that begin at the position, heading and pitch of the camera now shown. The free
 * view adds control input straight to its angles, then moves along its forward axis or changes its
 * field of view, and derives its velocity from the distance moved. The moving view takes no input:
 * Activate turns its initial velocity into world axes and Update carries it along. Both share the
 * start and the validity test.
 */
#include "views/free_view.h"

#include "core/geometry.h"
#include "interfaces/ctl.h"
#include "objects/framework/object_maths.h"
#include "views/camera_manager.h"
#include "views/view_components.h"

namespace {

float _AxisValue(int control) { return control != -1 && CTL ? CTL->ctlGetControlValue(control) : 0.0f; }

// Position, heading and pitch of the camera shown now, without its roll.
void _StartAtCurrentCamera(ViewBaseClass* view) {
    if (!g_ViewManager) return;
    g_ViewManager->vmgGetPosition(view->position);
    g_ViewManager->vmgGetAngles(view->angles);
    view->angles[2] = 0.0f;
    // The matrix has to be rebuilt after the roll is dropped, since both views take their axes
    // from it.
    view->RebuildOrientation();
}

void _MoveAlongForward(ViewBaseClass* view, float distance) {
    // Elements 3 to 5 of the orientation are the forward axis; a negative distance moves the
    // camera back.
    for (int i = 0; i < 3; ++i) view->position[i] += static_cast<double>(distance) * view->orientation[3 + i];
}

}  // namespace

int IsValidUnlessSnapReleased(ViewBaseClass* view) {
    if (!view->IsSnapView()) return 1;
    int control = view->viewRecord->gotoControl;
    return control != -1 && CTL && CTL->ctlGetControlState(control) ? 1 : 0;
}

int FreeViewClass::Activate(int, int, ViewBaseClass* previous) {
    // The refusal comes before any change, so a rejected start leaves this view as it was.
    if (!AcceptsPrevious(previous)) return 0;
    focusObject = -1;
    UpdateAngleLimits();
    SetReturnView(previous);
    _StartAtCurrentCamera(this);
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
    if (!HasClassFlag(VIEW_REMEMBER_FOV)) fov = classRecord->fov;
    return 1;
}

int FreeViewClass::IsValid() { return IsValidUnlessSnapReleased(this); }

void FreeViewClass::Update(float dt) {
    UpdateAngleLimits();
    const float pan = classRecord->panScale;
    if (classRecord->pitchControl != -1) {
        // Pitch is subtracted and yaw added. With panScale 2, a full deflection of 1 over 0.05 s
        // changes the angle by 0.1.
        angles[0] -= _AxisValue(classRecord->pitchControl) * pan * dt;
        if (HasClassFlag(VIEW_LIMIT_PITCH)) angles[0] = ClampValue(minAngles[0], maxAngles[0], angles[0]);
    }
    if (classRecord->yawControl != -1) {
        angles[1] += _AxisValue(classRecord->yawControl) * pan * dt;
        if (HasClassFlag(VIEW_LIMIT_YAW)) angles[1] = ClampValue(minAngles[1], maxAngles[1], angles[1]);
    }
    if (classRecord->rollControl != -1) {
        angles[2] += _AxisValue(classRecord->rollControl) * pan * dt;
        if (HasClassFlag(VIEW_LIMIT_ROLL)) angles[2] = ClampValue(minAngles[2], maxAngles[2], angles[2]);
    }
    // Rebuilt before the zoom below, so that the camera moves along the direction it faces in this
    // frame.
    RebuildOrientation();
    // Taken after turning and before moving: with zoomScale 200 and dt 0.05 a full deflection
    // moves 10 units, which gives a speed of 200. Steps made in HandleControl fall outside this
    // interval and do not count.
    const double before[3] = {position[0], position[1], position[2]};
    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM)) {
        float zoom = _AxisValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
        if (HasClassFlag(VIEW_ZOOM_FOV)) fov -= zoom;
        else _MoveAlongForward(this, zoom);
    }
    // A frame without time has no velocity to show, rather than a division by zero.
    for (int i = 0; i < 3; ++i)
        velocity[i] = dt > 0.0f ? static_cast<float>((position[i] - before[i]) / dt) : 0.0f;
}

int FreeViewClass::HandleControl(int controlId) {
    if (controlId == -1 || (controlId != classRecord->zoomControl && controlId != classRecord->zoomOutControl))
        return 0;
    if (!HasClassFlag(VIEW_STEP_ZOOM)) return 0;
    float step = controlId == classRecord->zoomControl ? classRecord->zoomScale : -classRecord->zoomScale;
    if (HasClassFlag(VIEW_ZOOM_FOV)) fov -= step;
    else _MoveAlongForward(this, step);
    return 1;
}

void MovingViewClass::Reset() {
    ViewBaseClass::Reset();
    focusObject = -1;
}

void MovingViewClass::ResetTargets() {
    for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = classRecord->fov;
}

int MovingViewClass::Activate(int, int, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous)) return 0;
    focusObject = -1;
    UpdateAngleLimits();
    SetReturnView(previous);
    _StartAtCurrentCamera(this);
    Matrix3 m;
    for (int i = 0; i < 9; ++i) m.m[i] = orientation[i];
    const float* initial = viewRecord->initialVelocity;
    Vector3 world;
    // The initial velocity is given in the camera's axes: (0, 100, 0) leaves at 100 along its
    // forward direction, whatever its heading.
    Matrix3::TransformTransposed(&world, m, Vector3{initial[0], initial[1], initial[2]});
    velocity[0] = world.x;
    velocity[1] = world.y;
    velocity[2] = world.z;
    // Remembering here means taking over the field of view now shown, while the free view keeps
    // the one it had itself.
    fov = HasClassFlag(VIEW_REMEMBER_FOV) && g_ViewManager ? g_ViewManager->vmgGetFOV() : classRecord->fov;
    return 1;
}

int MovingViewClass::IsValid() { return IsValidUnlessSnapReleased(this); }

void MovingViewClass::Update(float dt) {
    // Drag is applied once per update and after the move: with dragFactor 0.02, dt 0.1 and a speed
    // of 100, the camera moves 10 and goes on at 98.
    const float keep = 1.0f - viewRecord->dragFactor;
    for (int i = 0; i < 3; ++i) {
        position[i] += static_cast<double>(velocity[i]) * dt;
        velocity[i] *= keep;
    }
}
