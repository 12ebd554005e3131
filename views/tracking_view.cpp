/*
 * Keeps two sets of angles: orbitAngles with orbitDistance fix a point on a sphere round the
 * object, while angles hold where the camera really looks. Activate either snaps onto that point
 * or takes over the present camera and leaves the approach to Update. Update reads the object,
 * applies the control axes, places the target point, steps the position and then aims from where
 * the camera has arrived. HandleControl changes the zoom targets or the focus, and the next Update
 * clamps and applies them.
 */
#include "views/tracking_view.h"

#include <cmath>

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "objects/framework/object_maths.h"
#include "views/camera_manager.h"
#include "views/flyby_view.h"
#include "views/view_components.h"

namespace {

constexpr float kTrackingFullTurn = 6.2831855f;

float _OrbitAxisValue(int control) { return CTL ? CTL->ctlGetControlValue(control) : 0.0f; }

}  // namespace

void TrackingViewClass::Reset() {
    ViewBaseClass::Reset();
    // Runs after the base Reset, which zeroes angles and would wipe the offsets.
    for (int i = 0; i < 3; ++i) orbitAngles[i] = angles[i] = viewRecord->angleOffsets[i];
    orbitDistance = classRecord->objectDistance;
}

void TrackingViewClass::ResetTargets() {
    // Changes targets and leaves the pose alone, so the following Updates bring the camera back to
    // its starting orbit.
    for (int i = 0; i < 3; ++i) orbitAngles[i] = viewRecord->angleOffsets[i];
    orbitDistance = classRecord->objectDistance;
    targetFOV = classRecord->fov;
}

void TrackingViewClass::PlaceBehind(const double p[3]) {
    // Expects orientation to hold the orbit's rows, not the camera's. For an object at (0, 500,
    // 100), forward (0, 1, 0) and distance 50 the result is (0, 450, 100).
    for (int i = 0; i < 3; ++i) targetPosition[i] = p[i] - static_cast<double>(orientation[3 + i]) * orbitDistance;
}

int TrackingViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous) || objectId == -1) return 0;
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    int j = ShouldJump(jump, previous);
    // Without a jump the view takes over the present camera below; the look-at line is measured
    // from that camera, not from where this view was last.
    if (!j && g_ViewManager) g_ViewManager->vmgGetPosition(position);
    bool panBound = classRecord->pitchControl != -1 || classRecord->yawControl != -1 || classRecord->rollControl != -1;
    // Takes the line the camera last looked along, which can differ from the orbit's if it was
    // still swinging in.
    if (HasClassFlag(VIEW_REMEMBER_ANGLE)) {
        for (int i = 0; i < 3; ++i) orbitAngles[i] = angles[i];
    } else if (!j && panBound && !IsObjectWithin(focusObject, classRecord->maxObjectDistance)) {
        // The new orbit continues the line along which the camera already sees the object.
        for (int i = 0; i < 3; ++i) orbitAngles[i] = viewRecord->angleOffsets[i];
        // Leaves its output alone when the object has no motion, so the offsets written just
        // before serve as the fallback.
        LookAtObject(orbitAngles, focusObject);
    } else {
        for (int i = 0; i < 3; ++i) orbitAngles[i] = viewRecord->angleOffsets[i];
    }
    if (!HasClassFlag(VIEW_REMEMBER_POSITION)) orbitDistance = classRecord->objectDistance;
    // Must come before TakeCurrentCamera, which overwrites fov with that of the view being left.
    targetFOV = HasClassFlag(VIEW_REMEMBER_FOV) ? fov : classRecord->fov;
    desiredSpeed = classRecord->minSpeed;
    if (!j) {
        // The frames that follow carry the camera from the view being left to its orbit.
        TakeCurrentCamera();
        timer = 0.0f;
        return 1;
    }
    // SnapToTargets copies targetAngles, and PlaceBehind reads orientation, so both are prepared
    // before the object is read.
    for (int i = 0; i < 3; ++i) targetAngles[i] = orbitAngles[i];
    OrientationFromAngles(orientation, orbitAngles);
    if (ObjectMotionInterface* motion = FocusMotion()) {
        motion->GetPosition(objectPosition);
        motion->GetAngles(objectAngles);
        PlaceBehind(objectPosition);
        SnapToTargets();
    }
    timer = 0.0f;
    return 1;
}

// Moves the focus and nothing else; the next Update reads the new object and carries the camera
// across.
int TrackingViewClass::CycleObject(int direction) {
    if (!OBJ) return 0;
    int next = OBJ->objFindObject(focusObject, direction, &viewRecord->objectFrom);
    if (next == -1) return 0;
    focusObject = next;
    return 1;
}

int TrackingViewClass::IsValid() { return IsFocusValid(this); }

void TrackingViewClass::Update(float dt) {
    UpdateAngleLimits();
    float minD = classRecord->minObjectDistance;
    // With the focus gone, objectPosition keeps its last value and the camera goes on circling
    // that point while timer runs.
    if (focusObject == -1) {
        timer += dt;
        velocity[0] = velocity[1] = velocity[2] = 0.0f;
    } else if (ObjectMotionInterface* motion = FocusMotion()) {
        // An object without motion keeps last frame's values rather than stopping the view.
        motion->GetPosition(objectPosition);
        motion->GetAngles(objectAngles);
        motion->GetVelocity(velocity);
        void* collision = nullptr;
        motion->QueryObjectInterface(OBJIF_COLLISION, &collision);
        if (collision) {
            float radius = static_cast<ObjectCollisionInterface*>(collision)->GetBoundingRadius();
            // Keeps the orbit outside the object's bounding sphere, even when the class allows a
            // closer distance.
            if (radius > minD) minD = radius;
        }
    }
    // Leaves room to zoom round large objects: a radius of 40 with a class maximum of 60 gives a
    // range of 40 to 80.
    float maxD = classRecord->maxObjectDistance > 2.0f * minD ? classRecord->maxObjectDistance : 2.0f * minD;
    const double start[3] = {position[0], position[1], position[2]};

    const float panScale = classRecord->panScale;
    if (classRecord->pitchControl != -1) {
        orbitAngles[0] -= _OrbitAxisValue(classRecord->pitchControl) * panScale * dt;
        if (HasClassFlag(VIEW_LIMIT_PITCH)) orbitAngles[0] = ClampValue(minAngles[0], maxAngles[0], orbitAngles[0]);
    }
    if (classRecord->yawControl != -1) {
        orbitAngles[1] += _OrbitAxisValue(classRecord->yawControl) * panScale * dt;
        if (HasClassFlag(VIEW_LIMIT_YAW)) orbitAngles[1] = ClampValue(minAngles[1], maxAngles[1], orbitAngles[1]);
    }
    if (classRecord->rollControl != -1) {
        orbitAngles[2] += _OrbitAxisValue(classRecord->rollControl) * panScale * dt;
        if (HasClassFlag(VIEW_LIMIT_ROLL)) orbitAngles[2] = ClampValue(minAngles[2], maxAngles[2], orbitAngles[2]);
    }
    if (viewRecord->flags & VIEW_ORBIT_VIEW) orbitAngles[1] += dt * classRecord->angleRates[1];
    // Orientation is borrowed for the orbit line here, for PlaceBehind; RebuildOrientation below
    // restores it from the camera's own angles.
    OrientationFromAngles(orientation, orbitAngles);

    if (classRecord->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM)) {
        float change = _OrbitAxisValue(classRecord->zoomControl) * classRecord->zoomScale * dt;
        if (HasClassFlag(VIEW_ZOOM_FOV)) targetFOV -= change;
        else orbitDistance -= change;
    }
    // Also catches the steps HandleControl added since the last frame, which are not clamped
    // there.
    orbitDistance = ClampValue(minD, maxD, orbitDistance);
    PlaceBehind(objectPosition);

    // Stays zero without smoothing, which makes excess below non-positive and aims the camera
    // straight at the object.
    float d[3] = {0.0f, 0.0f, 0.0f};
    if (HasClassFlag(VIEW_SMOOTH_POSITION_TRANSITION)) {
        for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(targetPosition[i] - position[i]);
        // Speed follows the gap: 500 metres away asks for about 500 metres a second, before
        // StepPosition applies the class's speed limits and acceleration.
        desiredSpeed = VectorLengthApprox(d);
        // Fast enough to keep up with the orbit's own turn.
        float orbitSpeed = classRecord->angleRates[1] * orbitDistance * kTrackingFullTurn;
        if (desiredSpeed < orbitSpeed) desiredSpeed = orbitSpeed;
    }
    StepPosition(dt);
    StepFOV(dt);

    // Measured after StepPosition, so the aim fits the place where the camera stands this frame.
    double e[3] = {objectPosition[0] - position[0], objectPosition[1] - position[1], objectPosition[2] - position[2]};
    targetAngles[2] = 0.0f;
    targetAngles[1] = static_cast<float>(std::atan2(e[0], e[1]));
    targetAngles[0] = static_cast<float>(std::atan2(e[2], std::sqrt(e[0] * e[0] + e[1] * e[1])));
    if (HasClassFlag(VIEW_TRACK_OBJECT_PITCH)) targetAngles[0] += objectAngles[0];
    if (HasClassFlag(VIEW_TRACK_OBJECT_YAW)) targetAngles[1] += objectAngles[1];
    if (HasClassFlag(VIEW_TRACK_OBJECT_ROLL)) targetAngles[2] += objectAngles[2];

    float remaining = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Both terms are squared distances. With a maximum of 100, a gap of 200 gives 40000 / 30000, a
    // turn factor of 1.33; a gap of 110 gives 12100 / 2100, about 5.8.
    float excess = remaining - classRecord->maxObjectDistance * classRecord->maxObjectDistance;
    if (excess > 0.0f) {
        // Still travelling from far away: the turn speeds up as the camera nears its orbit.
        for (int i = 0; i < 3; ++i) angleRates[i] = classRecord->angleRates[i] * (remaining / excess);
        StepAngles(angles, dt);
    } else {
        for (int i = 0; i < 3; ++i) angles[i] = targetAngles[i];
    }
    RebuildOrientation();
    // A frame without time keeps the last velocity rather than dividing by zero.
    if (excess > 0.0f && dt > 0.0f)
        for (int i = 0; i < 3; ++i) velocity[i] = static_cast<float>((position[i] - start[i]) / dt);
}

int TrackingViewClass::HandleControl(int controlId) {
    // Unbound controls are stored as -1, so without this test a -1 would match them.
    if (controlId == -1) return 0;
    bool zoomIn = controlId == classRecord->zoomControl;
    if (!zoomIn && controlId != classRecord->zoomOutControl) {
        if (controlId == viewRecord->cycleNextControl) {
            CycleObject(1);
            return 1;
        }
        if (controlId == viewRecord->cyclePrevControl) {
            CycleObject(-1);
            return 1;
        }
        return 0;
    }
    if (!HasClassFlag(VIEW_STEP_ZOOM)) return 0;  // the zoom axis works in Update
    // Zooming in lowers the field of view or the distance, hence the negative step.
    float step = zoomIn ? -classRecord->zoomScale : classRecord->zoomScale;
    if (HasClassFlag(VIEW_ZOOM_FOV)) targetFOV += step;
    else orbitDistance += step;
    return 1;
}
