/*
 * Chooses what a camera looks at, reads where that target is, and holds the start, zoom and
 * validity steps of the views that frame it. A target is either an object in targetObject or a
 * placed mission target in targetId, with -1 for none; FindTarget sets at most one of them.
 * StartFraming runs StartOn, which calls FindTarget, and then either keeps the present camera or
 * loads the view's own angles and lens. Later IsValid drops a lost target, waits a while and calls
 * FindTarget again.
 */
#include "views/view_targets.h"

#include <cmath>

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "views/view_components.h"

namespace {

// A placed target at this damage state is destroyed.
constexpr int kTargetDestroyed = 4;

bool _IsObjectActive(int objectId) {
    if (objectId == -1 || !OBJ) return false;
    GameObjectInterface* object = OBJ->objGetObject(objectId);
    return object && object->IsActive();
}

}  // namespace

ObjectCommandInterface* QueryCommandInterface(int objectId) {
    if (objectId == -1 || !OBJ) return nullptr;
    void* command = nullptr;
    OBJ->objQueryObjectInterface(objectId, OBJIF_COMMAND, &command);
    return static_cast<ObjectCommandInterface*>(command);
}

float QueryBoundingRadius(int objectId) {
    if (objectId == -1 || !OBJ) return 0.0f;
    void* collision = nullptr;
    OBJ->objQueryObjectInterface(objectId, OBJIF_COLLISION, &collision);
    return collision ? static_cast<ObjectCollisionInterface*>(collision)->GetBoundingRadius() : 0.0f;
}

// Projects d on the three rows of m, then takes pitch from the up part against the level length,
// and yaw from the right part against the forward part. Only ratios matter, so d need not be a
// unit vector: x = y = 1 and z = 0 give a yaw of about 0.785 and a pitch of 0.
void BearingInAxes(float out[3], const double d[3], const float m[9]) {
    double x = d[0] * m[0] + d[1] * m[1] + d[2] * m[2];
    double y = d[0] * m[3] + d[1] * m[4] + d[2] * m[5];
    double z = d[0] * m[6] + d[1] * m[7] + d[2] * m[8];
    out[0] = static_cast<float>(std::atan2(z, std::sqrt(x * x + y * y)));
    out[1] = static_cast<float>(std::atan2(x, y));
    out[2] = 0.0f;
}

// The old object is set aside before both fields are cleared, so a failing return leaves the view
// with no target, and a change from object to placed target leaves no stale id.
int TargetingViewClass::FindTarget(ObjectCommandInterface* command) {
    int kept = targetObject;
    targetObject = targetId = -1;
    if (viewRecord->flags & VIEW_TARGET) {
        int object = command->GetTargetId();
        if (object != -1) {
            targetObject = object;
            return 1;
        }
        int placed = command->GetObjectiveTarget();
        if (placed == -1) return 0;
        targetId = placed;
        return 1;
    }
    if (_IsObjectActive(kept)) {
        targetObject = kept;
        return 1;
    }
    if (!OBJ) return 0;
    int found = OBJ->objFindObject(-1, 1, &viewRecord->objectTo);
    if (!_IsObjectActive(found)) return 0;
    targetObject = found;
    return 1;
}

// An object target takes precedence: if its motion is missing the call fails and does not fall
// back to targetId.
bool TargetingViewClass::ReadTargetPoint(double out[3]) {
    if (targetObject != -1) {
        if (!OBJ) return false;
        void* motion = nullptr;
        OBJ->objQueryObjectInterface(targetObject, OBJIF_MOTION, &motion);
        if (!motion) return false;
        static_cast<ObjectMotionInterface*>(motion)->GetPosition(out);
        return true;
    }
    if (targetId == -1 || !MSN) return false;
    // A failed query must not leave a half-written point.
    double placed[3] = {0.0, 0.0, 0.0};
    if (!MSN->msnGetTargetPlacement(targetId, placed)) return false;
    for (int i = 0; i < 3; ++i) out[i] = placed[i];
    return true;
}

// Clearing the targets first means FindTarget has no earlier object to keep, so each start chooses
// anew. focusObject and the return view change only after the checks have passed, so a refused
// object leaves the old focus in place.
ObjectMotionInterface* TargetingViewClass::StartOn(int objectId, ViewBaseClass* previous) {
    targetObject = targetId = -1;
    if (!AcceptsPrevious(previous) || objectId == -1) return nullptr;
    ObjectCommandInterface* command = QueryCommandInterface(objectId);
    if (!command || !FindTarget(command)) return nullptr;
    void* motion = nullptr;
    command->QueryObjectInterface(OBJIF_MOTION, &motion);
    if (!motion) return nullptr;
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    return static_cast<ObjectMotionInterface*>(motion);
}

void TargetingViewClass::ForwardAnglesIn(float out[3], const float m[9]) {
    const double forward[3] = {orientation[3], orientation[4], orientation[5]};
    BearingInAxes(out, forward, m);
}

void FramingViewClass::Reset() {
    ViewBaseClass::Reset();
    targetObject = targetId = -1;
    for (int i = 0; i < 3; ++i) relativeAngles[i] = targetAngles[i] = viewRecord->angleOffsets[i];
    distance = classRecord->objectDistance;
}

void FramingViewClass::ResetTargets() {
    targetFOV = classRecord->fov;
    distance = classRecord->objectDistance;
}

int FramingViewClass::IsValid() {
    if (IsSnapView() && (viewRecord->gotoControl == -1 || !CTL || !CTL->ctlGetControlState(viewRecord->gotoControl)))
        return 0;
    if (!CheckFocus()) return 0;
    // Without MSN the damage of a placed target cannot be read, and the target counts as good.
    bool targetGood = targetObject != -1 ? _IsObjectActive(targetObject)
                                         : targetId != -1 && (!MSN || MSN->msnGetTargetDamageState(targetId) < kTargetDestroyed);
    if (!targetGood) {
        // With targetObject cleared, the FindTarget call below cannot keep the lost object. That
        // call is reached once timer has passed resetTime, and its result then decides whether the
        // view stays valid.
        targetObject = targetId = -1;
        // The picture holds a while without a target before another is chosen.
        if (timer <= classRecord->resetTime) return 1;
    }
    if (focusObject == -1) return 0;
    ObjectCommandInterface* command = QueryCommandInterface(focusObject);
    return command ? FindTarget(command) : 0;
}

// With a radius of 30, a minimum of 10 and a maximum of 50, lo is 30 and hi is 60, so a large
// object still leaves room to zoom.
void FramingViewClass::ClampDistance(float radius) {
    float lo = radius > classRecord->minObjectDistance ? radius : classRecord->minObjectDistance;
    float hi = classRecord->maxObjectDistance > 2.0f * lo ? classRecord->maxObjectDistance : 2.0f * lo;
    if (distance <= lo) distance = lo;
    else if (distance >= hi) distance = hi;
}

float FramingViewClass::TargetRadius() {
    if (targetObject != -1) return QueryBoundingRadius(targetObject);
    if (targetId != -1 && MSN) return MSN->msnGetTargetSize(targetId);
    return 0.0f;
}

void FramingViewClass::ContinuousZoom(float dt) {
    if (classRecord->zoomControl == -1 || HasClassFlag(VIEW_STEP_ZOOM) || !CTL) return;
    // A positive control value narrows the lens or moves the camera closer: 0.5 at a scale of 40
    // over 0.1 seconds gives a change of 2.
    float change = CTL->ctlGetControlValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
    if (HasClassFlag(VIEW_ZOOM_FOV)) targetFOV -= change;
    else distance -= change;
}

// Returns 1 when the control was used. The id -1 is refused first, since unbound controls are
// stored as -1 and would match it.
int FramingViewClass::HandleFramingControl(int controlId, bool stepsDistance) {
    if (controlId == -1) return 0;
    if (controlId == classRecord->zoomControl || controlId == classRecord->zoomOutControl) {
        if (!HasClassFlag(VIEW_STEP_ZOOM)) return 0;
        float step = controlId == classRecord->zoomControl ? -classRecord->zoomScale : classRecord->zoomScale;
        if (HasClassFlag(VIEW_ZOOM_FOV)) targetFOV += step;
        else if (stepsDistance) distance += step;
        return 1;
    }
    if (controlId == viewRecord->cycleNextControl || controlId == viewRecord->cyclePrevControl) {
        CycleObject(controlId == viewRecord->cycleNextControl ? 1 : -1);
        return 1;
    }
    return 0;
}

ObjectMotionInterface* TargetingViewClass::StartFraming(int objectId, int jump, ViewBaseClass* previous, bool* kept) {
    *kept = false;
    ObjectMotionInterface* motion = StartOn(objectId, previous);
    if (!motion) return nullptr;
    float m[9];
    motion->GetOrientation(m);
    if (!ShouldJump(jump, previous)) {
        TakeCurrentCamera();
        // ForwardAnglesIn reads the view's orientation, so the camera has to be taken over before
        // this call. Setting the target angles equal to the result leaves no turn pending at the
        // start.
        ForwardAnglesIn(relativeAngles, m);
        for (int i = 0; i < 3; ++i) targetAngles[i] = relativeAngles[i];
        timer = 0.0f;
        *kept = true;
        return motion;
    }
    if (HasClassFlag(VIEW_REMEMBER_ANGLE)) ForwardAnglesIn(relativeAngles, m);
    else
        for (int i = 0; i < 3; ++i) relativeAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = HasClassFlag(VIEW_REMEMBER_FOV) ? fov : classRecord->fov;
    desiredSpeed = classRecord->minSpeed;
    for (int i = 0; i < 3; ++i) targetAngles[i] = relativeAngles[i];
    return motion;
}
