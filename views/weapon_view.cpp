/*
 * Keeps a camera by a moving object and turns it toward that object's own target. Activate either
 * snaps the camera into place or takes over the current one and lets later updates carry it
 * across. Update picks the wanted angles, steps toward them, rebuilds the orientation and only
 * then places the camera, because the placement is measured in the camera's own axes. Without a
 * focus object the position is left alone while timer runs.
 */
#include "views/weapon_view.h"

#include <cmath>

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "objects/framework/object_maths.h"
#include "views/flyby_view.h"
#include "views/view_components.h"

namespace {

// Gives pitch, yaw and zero roll in world axes, with z up and yaw 0 along y: the direction (0, 10,
// 10) yields a pitch of about 0.785 plus the offset, and a yaw of 0.
void _WeaponAimAlong(float out[3], double x, double y, double z, float pitchOffset) {
    out[0] = static_cast<float>(std::atan2(z, std::sqrt(x * x + y * y))) + pitchOffset;
    out[1] = static_cast<float>(std::atan2(x, y));
    out[2] = 0.0f;
}

}  // namespace

void WeaponViewClass::Reset() {
    ViewBaseClass::Reset();
    for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
}

void WeaponViewClass::ResetTargets() {
    for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = classRecord->fov;
}

// Builds axes whose right row has no z part, so the object's roll is dropped and the horizon stays
// level. Forward (0, 1, 0) gives right (1, 0, 0) and up (0, 0, 1).
void WeaponViewClass::OrientAlong(float out[9], const float f[3]) {
    Vector3 right = {f[1], -f[0], 0.0f};
    Vector3 forward = {f[0], f[1], f[2]};
    VectorNormalize(&right);
    VectorNormalize(&forward);
    Vector3 up;
    VectorCross(&up, right, forward);
    const float rows[9] = {right.x, right.y, right.z, forward.x, forward.y, forward.z, up.x, up.y, up.z};
    for (int i = 0; i < 9; ++i) out[i] = rows[i];
}

// Tries three directions in turn: to the object's target, along its velocity, and along the
// forward row of m. The pitch offset is added in each case.
void WeaponViewClass::AimAtTarget(const float m[9]) {
    const float pitchOffset = viewRecord->angleOffsets[0];
    if (OBJ) {
        void* info = nullptr;
        OBJ->objQueryObjectInterface(focusObject, OBJIF_INFO, &info);
        int target = info ? static_cast<ObjectInfoInterface*>(info)->GetIntValue(0) : -1;
        void* targetMotion = nullptr;
        if (target != -1) OBJ->objQueryObjectInterface(target, OBJIF_MOTION, &targetMotion);
        if (targetMotion) {
            double p[3];
            static_cast<ObjectMotionInterface*>(targetMotion)->GetPosition(p);
            _WeaponAimAlong(targetAngles, p[0] - targetPosition[0], p[1] - targetPosition[1], p[2] - targetPosition[2],
                      pitchOffset);
            return;
        }
    }
    if (ObjectMotionInterface* motion = FocusMotion()) {
        float v[3];
        motion->GetVelocity(v);
        _WeaponAimAlong(targetAngles, v[0], v[1], v[2], pitchOffset);
        return;
    }
    Vector3 f = {m[3], m[4], m[5]};
    VectorNormalize(&f);
    targetAngles[1] = std::atan2(f.x, f.y);
    // Rounding can leave a normalised z just beyond 1, where asin gives NaN, hence the clamp.
    targetAngles[0] = std::asin(ClampValue(-1.0f, 1.0f, f.z)) + pitchOffset;
    targetAngles[2] = 0.0f;
}

// Reads orientation, so that must be up to date before the call. The position offsets are turned
// from camera axes to world axes, and offsetDistance then moves the camera along its forward row:
// -20 while facing (0, 1, 0) lowers y by 20.
void WeaponViewClass::_PlaceAtWeapon(const double p[3]) {
    Matrix3 o;
    for (int i = 0; i < 9; ++i) o.m[i] = orientation[i];
    const float* offsets = viewRecord->positionOffsets;
    Vector3 offset;
    Matrix3::TransformTransposed(&offset, o, Vector3{offsets[0], offsets[1], offsets[2]});
    const float along = classRecord->offsetDistance;
    targetPosition[0] = p[0] + offset.x + along * orientation[3];
    targetPosition[1] = p[1] + offset.y + along * orientation[4];
    targetPosition[2] = p[2] + offset.z + along * orientation[5];
}

int WeaponViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous) || objectId == -1) return 0;
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return 0;
    float o[9];
    motion->GetOrientation(o);
    if (!ShouldJump(jump, previous)) {
        // The frames that follow carry the camera from the view being left to the weapon.
        TakeCurrentCamera();
        if (previous && previous->IsSnapView())
            for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
        timer = 0.0f;
        return 1;
    }
    targetFOV = HasClassFlag(VIEW_REMEMBER_FOV) ? fov : classRecord->fov;
    desiredSpeed = classRecord->minSpeed;
    Matrix3 along;
    OrientAlong(along.m, o + 3);
    along = MatrixRotateX(along, viewRecord->angleOffsets[0]);
    SetOrientation(along.m);
    double p[3];
    motion->GetPosition(p);
    _PlaceAtWeapon(p);
    // Taking targetAngles from the angles in force after SetOrientation keeps the snap from
    // turning the camera away from the axes just built.
    for (int i = 0; i < 3; ++i) targetAngles[i] = angles[i];
    SnapToTargets();
    timer = 0.0f;
    return 1;
}

// Steps through the objects that match ObjectFrom, starting at the current focus; when none is
// found the focus stays as it was.
int WeaponViewClass::CycleObject(int direction) {
    if (viewRecord->cycleNextControl == -1 && viewRecord->cyclePrevControl == -1) return 0;
    if (!OBJ) return 0;
    int next = OBJ->objFindObject(focusObject, direction, &viewRecord->objectFrom);
    if (next == -1) return 0;
    focusObject = next;
    return 1;
}

int WeaponViewClass::IsValid() { return IsFocusValid(this); }

void WeaponViewClass::Update(float dt) {
    UpdateAngleLimits();
    if (focusObject == -1) {
        timer += dt;
        velocity[0] = velocity[1] = velocity[2] = 0.0f;
    } else if (ObjectMotionInterface* motion = FocusMotion()) {
        // An object without motion leaves the camera where it was this frame.
        float o[9];
        motion->GetOrientation(o);
        AimAtTarget(o);  // measured from last frame's target position
        StepAngles(angles, dt);
        RebuildOrientation();
        double p[3];
        motion->GetPosition(p);
        _PlaceAtWeapon(p);
        StepPosition(dt);
        motion->GetVelocity(velocity);
    }
    // Only the lens zooms here, never the distance, and classes with StepZoom take no part in this
    // continuous change.
    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM) && HasClassFlag(VIEW_ZOOM_FOV) && CTL)
        targetFOV -= CTL->ctlGetControlValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
    StepFOV(dt);
}

int WeaponViewClass::HandleControl(int controlId) { return HandleZoomAndCycle(this, controlId); }

void WeaponViewClass::NotifyCockpit(int value) {
    if (!OBJ) return;
    void* cockpit = nullptr;
    OBJ->objQueryObjectInterface(focusObject, OBJIF_COCKPIT_VIEW, &cockpit);
    if (cockpit) static_cast<CockpitViewInterface*>(cockpit)->UpdateCockpitView(value, 1);
}
