/*
 * Carries a camera's pose toward its targets and supplies the steps that derived views share for
 * starting, aiming and losing an object. A view sets targetPosition, targetAngles and targetFOV,
 * and the Step methods move the pose by the rates and limits in classRecord. At activation,
 * SnapToTargets begins at the targets, while TakeCurrentCamera begins at the present camera.
 * Angles are radians in the order pitch, yaw, roll; code that changes angles must rebuild
 * orientation, since the two are stored separately. Init has to supply the records before Reset
 * reads them.
 */
#include "views/view_base.h"

#include <cmath>

#include "core/strings.h"
#include "interfaces/game_object.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/obj.h"
#include "interfaces/wld.h"
#include "objects/framework/object_maths.h"
#include "views/camera_manager.h"
#include "views/view_components.h"

namespace {

// Half the field of view in radians per degree of the full angle.
constexpr float kHalfRadiansPerDegree = 0.008726646f;

void _CopyAngles(float out[3], const float in[3]) {
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// Toward the target by at most step, the difference taken the short way round.
void _StepAngleFree(float* angle, float target, float step) {
    // From 3.0 to -3.0 the plain difference is -6.0, but the wrapped one is about 0.28, so the
    // turn crosses pi instead of going back through zero.
    float d = WrapAngle(target - *angle);
    if (std::fabs(d) <= SMALL_LENGTH) return;
    if (d < -step) *angle -= step;
    else if (d > step) *angle += step;
    else *angle = target;
}

// The remaining difference of one axis, inside the limits when the class keeps to them.
float _RemainingAngle(float current, float target, bool limited, float min, float max) {
    if (!limited) return WrapAngle(target - current);
    // Both angles are taken in the form nearest the middle of the range, so the difference never
    // leads through the forbidden part. With limits of -2.5 and 2.5, going from 2 to -2 gives -4,
    // not the shorter 2.28 round the back.
    float mid = (min + max) * 0.5f;
    float t = ClampValue(min, max, WrapAngleNear(target, mid));
    return t - WrapAngleNear(current, mid);
}

}  // namespace

ViewBaseClass::ViewBaseClass() = default;

ViewBaseClass::~ViewBaseClass() {
    // The records are not deleted here; the view just lets go of its pointers.
    viewRecord = nullptr;
    classRecord = nullptr;
    index = -1;
}

void ViewBaseClass::Init(ViewRecord* record, int viewIndex) {
    viewRecord = record;
    classRecord = record ? record->viewClass : nullptr;
    index = viewIndex;
    returnView = -1;
}

void ViewBaseClass::Reset() {
    for (int i = 0; i < 3; ++i) {
        position[i] = targetPosition[i] = 0.0;
        velocity[i] = angles[i] = targetAngles[i] = 0.0f;
    }
    const float identity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 9; ++i) orientation[i] = identity[i];
    // Pose and target start equal, so StepFOV has nothing to move until a view changes targetFOV.
    fov = targetFOV = classRecord->fov;
    speed = desiredSpeed = classRecord->minSpeed;
    _CopyAngles(angleRates, classRecord->angleRates);
    focusObject = -1;
    timer = 0.0f;
}

void ViewBaseClass::GetPosition(double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = position[i];
}

float* ViewBaseClass::GetVelocity(float out[3]) {
    _CopyAngles(out, velocity);
    return out;
}

void ViewBaseClass::GetOrientation(float out[9]) {
    for (int i = 0; i < 9; ++i) out[i] = orientation[i];
}

float* ViewBaseClass::GetAngles(float out[3]) {
    _CopyAngles(out, angles);
    return out;
}

void ViewBaseClass::SetPosition(const double in[3]) {
    // The target is left alone, so a later StepPosition moves on from here toward the old target.
    for (int i = 0; i < 3; ++i) position[i] = in[i];
}

void ViewBaseClass::SetVelocity(const float in[3]) { _CopyAngles(velocity, in); }

void ViewBaseClass::SetOrientation(const float in[9]) {
    for (int i = 0; i < 9; ++i) orientation[i] = in[i];
    // Keeps angles in step with the new rows; otherwise the next RebuildOrientation would bring
    // back the old direction.
    AnglesFromOrientation(angles, orientation);
}

void ViewBaseClass::SetAngles(const float in[3]) {
    _CopyAngles(angles, in);
    RebuildOrientation();
}

void ViewBaseClass::ClampToWorld() {
    if (!WLD) return;
    // The target is clamped as well as the position, or the next step would draw the camera out
    // again.
    WLD->wldClampViewPosition(targetPosition);
    WLD->wldClampViewPosition(position);
}

int ViewBaseClass::Select(int arg, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous)) return 0;
    int object = FindFocusObject();
    if (object == -1) return 0;
    // The argument becomes Activate's jump, where non-zero asks for a cut instead of a glide.
    return Activate(object, arg, previous);
}

int ViewBaseClass::IsInsideView() { return classRecord->insideView; }

int ViewBaseClass::ReturnToPrevious() {
    if (!IsSnapView() || returnView == -1 || !g_ViewManager) return 0;
    return g_ViewManager->vmgSelectView(returnView, 0);
}

int ViewBaseClass::SelectDefaultView() {
    if (classRecord->defaultView == -1 || !g_ViewManager) return 0;
    return g_ViewManager->vmgSelectView(classRecord->defaultView, 0);
}

int ViewBaseClass::IsGotoControl(int controlId) {
    // A view without a goto control stores -1, which must not match a controlId of -1.
    return controlId != -1 && controlId == viewRecord->gotoControl ? 1 : 0;
}

int ViewBaseClass::HasName(const char* name) { return StrEqual(name, viewRecord->name, 0) ? 1 : 0; }

int ViewBaseClass::IsSnapView() { return HasClassFlag(VIEW_SNAP_VIEW) ? 1 : 0; }

void ViewBaseClass::OrientationFromAngles(float out[9], const float a[3]) {
    float cp = std::cos(a[0]), sp = std::sin(a[0]);
    float cy = std::cos(a[1]), sy = std::sin(a[1]);
    float cr = std::cos(a[2]), sr = std::sin(a[2]);
    // Zero angles give the identity: right is +x, forward +y, up +z. Yaw turns forward toward +x,
    // so a quarter turn gives forward (1, 0, 0) and right (0, -1, 0); positive pitch raises
    // forward toward +z.
    Vector3 right = {sr * sy * sp + cr * cy, sr * cy * sp - cr * sy, -sr * cp};
    Vector3 forward = {sy * cp, cy * cp, sp};
    Vector3 up;
    VectorCross(&up, right, forward);
    const float rows[9] = {right.x, right.y, right.z, forward.x, forward.y, forward.z, up.x, up.y, up.z};
    for (int i = 0; i < 9; ++i) out[i] = rows[i];
}

void ViewBaseClass::AnglesFromOrientation(float out[3], const float m[9]) {
    // Rounding may carry the forward row's height a hair past 1.
    float height = m[5] > 1.0f ? 1.0f : (m[5] < -1.0f ? -1.0f : m[5]);
    out[0] = std::asin(height);
    out[1] = std::atan2(m[3], m[4]);
    // Inverts OrientationFromAngles: m[2] is -sin(roll) * cos(pitch) and m[8] is cos(roll) *
    // cos(pitch), so the common factor drops out. Looking straight up or down that factor is near
    // zero, and yaw and roll can no longer be told apart.
    out[2] = -std::atan2(m[2], m[8]);
}

float ViewBaseClass::VectorLengthApprox(const float v[3]) { return ApproxLength(v[0], v[1], v[2]); }

bool ViewBaseClass::AcceptsPrevious(ViewBaseClass* previous) {
    // With no previous view there is no group to compare, so the change is allowed.
    if (!previous || HasClassFlag(VIEW_ALLOW_FROM_DIFF_GROUP)) return true;
    return previous->classRecord && previous->classRecord->group == classRecord->group;
}

int ViewBaseClass::FindFocusObject() {
    if ((viewRecord->flags & VIEW_UPDATE_ALWAYS) && focusObject != -1) return focusObject;
    if (!OBJ) return -1;
    ObjectSearchFilter* filter = &viewRecord->objectFrom;
    int player = OBJ->objGetPlayerObject();
    if (player != -1) {
        GameObjectInterface* object = OBJ->objGetObject(player);
        // The player counts only if it carries every flag in the filter's mask.
        if (!object || (object->GetFlags() & filter->flagMask) != filter->flagMask) player = -1;
    }
    if (classRecord->focusObjectOnly) return player;
    // Starting one below the player lets a forward search meet the player first: for player 7 it
    // starts from 6.
    return OBJ->objFindObject(player != -1 ? player - 1 : -1, 1, filter);
}

void ViewBaseClass::SetReturnView(ViewBaseClass* previous) {
    if (!previous || !IsSnapView()) returnView = -1;
    else if (previous->IsSnapView()) returnView = previous->returnView;
    else returnView = previous->index;
}

int ViewBaseClass::ShouldJump(int jump, ViewBaseClass* previous) {
    if (jump) return jump;
    bool sameGroup = previous && previous->classRecord && previous->classRecord->group == classRecord->group;
    return HasClassFlag(sameGroup ? VIEW_JUMP_TO_VIEW_SAME_GROUP : VIEW_JUMP_TO_VIEW_DIFF_GROUP) ? 1 : 0;
}

void ViewBaseClass::SnapToTargets() {
    // Targets, including desiredSpeed, must be set before the call, because stale ones would be
    // taken over as the pose.
    for (int i = 0; i < 3; ++i) position[i] = targetPosition[i];
    _CopyAngles(angles, targetAngles);
    RebuildOrientation();
    fov = targetFOV;
    speed = desiredSpeed;
    _CopyAngles(angleRates, classRecord->angleRates);
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
}

void ViewBaseClass::TakeCurrentCamera() {
    // Without a manager the view goes on from its own last pose. The targets are untouched, so the
    // Step methods glide from here to them.
    if (g_ViewManager) {
        g_ViewManager->vmgGetAngles(angles);
        g_ViewManager->vmgGetPosition(position);
        fov = g_ViewManager->vmgGetFOV();
    }
    RebuildOrientation();
    speed = classRecord->minSpeed;
    _CopyAngles(angleRates, classRecord->angleRates);
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
}

void ViewBaseClass::UpdateAngleLimits() {
    // Starts afresh from the class on each call; the margins subtracted below would otherwise pile
    // up frame after frame.
    _CopyAngles(maxAngles, classRecord->maxAngles);
    _CopyAngles(minAngles, classRecord->minAngles);
    if (!HasClassFlag(VIEW_LIMIT_PITCH | VIEW_LIMIT_YAW)) return;
    // An inside view lets the cockpit replace the class's limits, so focusObject must be set
    // before this runs.
    if (classRecord->insideView && focusObject != -1 && OBJ) {
        void* cockpit = nullptr;
        OBJ->objQueryObjectInterface(focusObject, OBJIF_COCKPIT_VIEW, &cockpit);
        if (cockpit)
            static_cast<CockpitViewInterface*>(cockpit)->GetViewLimits(angles, &maxAngles[1], &minAngles[1],
                                                                       &maxAngles[0], &minAngles[0]);
    }
    CameraRecord* record = g_FrameCamera ? g_FrameCamera->GetRecord() : nullptr;
    if (!record) return;
    // The edge of the picture, not its centre, stays inside the limits.
    float h = record->fieldOfView * kHalfRadiansPerDegree;
    // A 60 degree field gives a half angle of 0.524, so a yaw limit of 2.0 becomes about 1.476.
    // Pitch uses that half angle divided by the aspect.
    maxAngles[1] -= h;
    minAngles[1] += h;
    if (record->aspect > 0.0f) {
        float v = h / record->aspect;
        maxAngles[0] -= v;
        minAngles[0] += v;
    }
}

void ViewBaseClass::StepAngles(float stepped[3], float dt) {
    if (!HasClassFlag(VIEW_SMOOTH_ANGLE_TRANSITION)) {
        _CopyAngles(stepped, targetAngles);
        return;
    }
    // A frame without time would make both steps zero and the divisions below meaningless.
    if (dt <= 0.0f) return;
    bool limitPitch = HasClassFlag(VIEW_LIMIT_PITCH), limitYaw = HasClassFlag(VIEW_LIMIT_YAW);
    float sp = dt * angleRates[0], sy = dt * angleRates[1];
    float dp = _RemainingAngle(stepped[0], targetAngles[0], limitPitch, minAngles[0], maxAngles[0]);
    float dy = _RemainingAngle(stepped[1], targetAngles[1], limitYaw, minAngles[1], maxAngles[1]);
    // Both axes arrive together; an axis that needs no time (or can never arrive) scales nothing.
    float tp = std::fabs(dp / sp), ty = std::fabs(dy / sy);
    // The axis that would arrive first is slowed. With 0.1 of pitch and 0.4 of yaw left and steps
    // of 0.05, the times are 2 and 8 frames, so the pitch step shrinks to 0.0125 and both take 8.
    if (tp <= ty) {
        float ratio = tp / ty;
        if (!std::isnan(ratio)) sp *= ratio;
    } else {
        float ratio = ty / tp;
        // If neither axis has anything left to turn, the ratio is 0 / 0; the NaN test leaves the
        // step unscaled.
        if (!std::isnan(ratio)) sy *= ratio;
    }
    if (limitPitch) StepAngleLimited(&stepped[0], targetAngles[0], sp, minAngles[0], maxAngles[0]);
    else _StepAngleFree(&stepped[0], targetAngles[0], sp);
    if (limitYaw) StepAngleLimited(&stepped[1], targetAngles[1], sy, minAngles[1], maxAngles[1]);
    else _StepAngleFree(&stepped[1], targetAngles[1], sy);
    // Roll is not paired with the other two and turns at its own full rate.
    float sr = dt * angleRates[2];
    if (HasClassFlag(VIEW_LIMIT_ROLL)) StepAngleLimited(&stepped[2], targetAngles[2], sr, minAngles[2], maxAngles[2]);
    else _StepAngleFree(&stepped[2], targetAngles[2], sr);
}

bool ViewBaseClass::StepAngleLimited(float* angle, float target, float step, float min, float max) {
    // Going through the middle keeps the turn inside the allowed range.
    float mid = (min + max) * 0.5f;
    // A target beyond the limits is replaced by the nearest limit, so true can mean that the angle
    // stopped there.
    float t = ClampValue(min, max, WrapAngleNear(target, mid));
    float c = WrapAngleNear(*angle, mid);
    *angle = c;
    float d = t - c;
    if (std::fabs(d) <= SMALL_LENGTH) return true;
    if (d < -step) {
        *angle = c - step;
        return false;
    }
    if (d <= step) {
        *angle = t;
        return true;
    }
    *angle = c + step;
    return false;
}

void ViewBaseClass::StepPosition(float dt) {
    if (!HasClassFlag(VIEW_SMOOTH_POSITION_TRANSITION)) {
        for (int i = 0; i < 3; ++i) position[i] = targetPosition[i];
        return;
    }
    desiredSpeed = ClampValue(classRecord->minSpeed, classRecord->maxSpeed, desiredSpeed);
    float faster = speed + dt * classRecord->acceleration;
    // Acceleration limits speeding up but not slowing down. At speed 100, acceleration 50 and dt
    // 0.02 the speed rises to 101, while a desired speed of 80 takes effect at once.
    speed = faster < desiredSpeed ? faster : desiredSpeed;
    double d[3] = {targetPosition[0] - position[0], targetPosition[1] - position[1], targetPosition[2] - position[2]};
    if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0) return;
    double step = static_cast<double>(dt) * speed;
    // Lands exactly on the target when the step would pass it, so the camera does not swing back
    // and forth around it.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < step * step) {
        for (int i = 0; i < 3; ++i) position[i] = targetPosition[i];
        return;
    }
    const float approx[3] = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    // The approximate length makes the step a few percent long or short; the arrival test above
    // uses exact squares.
    float length = VectorLengthApprox(approx);
    for (int i = 0; i < 3; ++i) {
        if (length > SMALL_LENGTH) d[i] /= length;
        position[i] += d[i] * step;
    }
}

void ViewBaseClass::StepFOV(float dt) {
    // The clamped value is written back, so zoom input past a limit is not stored up and has no
    // need to be undone.
    targetFOV = ClampValue(classRecord->minFOV, classRecord->maxFOV, targetFOV);
    if (!HasClassFlag(VIEW_SMOOTH_FOV_TRANSITION)) {
        fov = targetFOV;
        return;
    }
    float d = targetFOV - fov;
    if (d == 0.0f) return;
    float step = dt * classRecord->fovRate;
    if (d <= -step) fov -= step;
    else if (d >= step) fov += step;
    else fov += d;
}

ObjectMotionInterface* ViewBaseClass::FocusMotion() {
    if (!OBJ || focusObject == -1) return nullptr;
    void* motion = nullptr;
    OBJ->objQueryObjectInterface(focusObject, OBJIF_MOTION, &motion);
    return static_cast<ObjectMotionInterface*>(motion);
}

void ViewBaseClass::LookAtObject(float out[3], int objectId) {
    if (!OBJ) return;
    void* motion = nullptr;
    OBJ->objQueryObjectInterface(objectId, OBJIF_MOTION, &motion);
    // Without motion the output keeps what the caller put there, and TrackingViewClass::Activate
    // relies on this.
    if (motion) LookAt(out, static_cast<ObjectMotionInterface*>(motion));
}

void ViewBaseClass::LookAt(float out[3], ObjectMotionInterface* motion) {
    double p[3];
    motion->GetPosition(p);
    // Measured from position, which must therefore be set first. An offset of (100, 100, 0) gives
    // yaw 0.785 and pitch 0; (0, 100, 100) gives yaw 0 and pitch 0.785.
    double dx = p[0] - position[0], dy = p[1] - position[1], dz = p[2] - position[2];
    out[1] = static_cast<float>(std::atan2(dx, dy));
    out[0] = static_cast<float>(std::atan2(dz, std::sqrt(dx * dx + dy * dy)));
    out[2] = 0.0f;
}

bool ViewBaseClass::IsObjectWithin(int objectId, float distance) {
    if (!OBJ) return false;
    void* motion = nullptr;
    OBJ->objQueryObjectInterface(objectId, OBJIF_MOTION, &motion);
    return motion && IsWithin(static_cast<ObjectMotionInterface*>(motion), distance);
}

bool ViewBaseClass::IsWithin(ObjectMotionInterface* motion, float distance) {
    double p[3];
    motion->GetPosition(p);
    double dx = p[0] - position[0], dy = p[1] - position[1], dz = p[2] - position[2];
    // Comparing squares avoids the root; an object exactly at the distance does not count as
    // within it.
    return static_cast<double>(distance) * distance > dx * dx + dy * dy + dz * dz;
}

bool ViewBaseClass::CheckFocus() {
    if (focusObject != -1 && OBJ) {
        GameObjectInterface* object = OBJ->objGetObject(focusObject);
        if (object && object->IsActive()) return true;
    }
    // A view whose object has gone stays a while, so the picture does not jump at once.
    focusObject = -1;
    // The derived Updates advance timer while focusObject is -1. After an activation that set it
    // to zero, a resetTime of 3 keeps the view valid until about 3 seconds have been counted.
    return timer <= classRecord->resetTime;
}

int ViewBaseClass::StartWatching(int objectId, ViewBaseClass* previous,
                                 const std::function<void(ObjectMotionInterface*)>& place) {
    if (!AcceptsPrevious(previous) || objectId == -1) return 0;
    // Set before the next calls because UpdateAngleLimits and FocusMotion both look up
    // focusObject.
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return 0;
    place(motion);
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
    if (!HasClassFlag(VIEW_REMEMBER_FOV)) fov = classRecord->fov;
    timer = 0.0f;
    return 1;
}

int ViewBaseClass::CycleWatching(int direction, const std::function<void(ObjectMotionInterface*)>& place) {
    if (!OBJ) return 0;
    int next = OBJ->objFindObject(focusObject, direction, &viewRecord->objectFrom);
    if (next == -1) return 0;
    focusObject = next;
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return 0;
    // Runs with the new object already in focus. Unlike StartWatching, the step leaves velocity,
    // field of view and return view as they were.
    place(motion);
    timer = 0.0f;
    return 1;
}
