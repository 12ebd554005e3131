/*
 * Follows an object from behind in a loosened frame of reference. ComputeAim finds the bounding
 * radius and the rest direction when the view starts. In each Update FrameOfReference builds the
 * frame from velocity and orientation, the controls or the reset timer set the target angles, and
 * viewAngles step toward them. Frame and view angles together give the orientation, which
 * PlaceShoulder needs to set the target position, so it must come after them.
 */
#include "views/shoulder_view.h"

#include <cmath>

#include "interfaces/ctl.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "objects/framework/object_maths.h"
#include "views/camera_manager.h"
#include "views/fixed_view.h"
#include "views/flyby_view.h"
#include "views/view_components.h"
#include "core/angles.h"

namespace {

constexpr float kShoulderAimAhead = 800.0f;
constexpr float kShoulderPi = 3.14159265f;

float _ShoulderControlValue(int control) { return control != -1 && CTL ? CTL->ctlGetControlValue(control) : 0.0f; }

// Adds the pan of one bound axis to target; true when the axis was moved.
bool _ShoulderPan(float* target, int control, float sign, float scale, bool limited, float min, float max) {
    if (control == -1) return false;
    float value = _ShoulderControlValue(control);
    // Values this small count as a released control, so noise does not keep the reset timer from
    // running down.
    if (std::fabs(value) <= SMALL_LENGTH) return false;
    *target += sign * value * scale;
    if (limited) *target = ClampValue(min, max, *target);
    return true;
}

}  // namespace

void ShoulderViewClass::Reset() {
    ViewBaseClass::Reset();
    focusObject = -1;
    for (int i = 0; i < 3; ++i) viewAngles[i] = viewRecord->angleOffsets[i];
}

void ShoulderViewClass::ResetTargets() {
    for (int i = 0; i < 3; ++i) viewAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = classRecord->fov;
}

void ShoulderViewClass::ComputeAim(int objectId) {
    boundingRadius = 0.0f;
    if (OBJ) {
        void* collision = nullptr;
        OBJ->objQueryObjectInterface(objectId, OBJIF_COLLISION, &collision);
        if (collision) boundingRadius = static_cast<ObjectCollisionInterface*>(collision)->GetBoundingRadius();
    }
    const float* offsets = viewRecord->positionOffsets;
    // With offsets (0, -20, 6), a radius of 10 and an offsetDistance of 5, back is -20 - (15 + 5)
    // = -40. The aim point then lies 840 ahead and 6 below, a pitch of about -0.007 radians.
    float back = offsets[1] - (1.5f * boundingRadius + classRecord->offsetDistance);
    float dx = -offsets[0], dy = kShoulderAimAhead - back, dz = -offsets[2];
    aimAngles[0] = std::atan2(dz, std::sqrt(dx * dx + dy * dy));
    // Heading 0 lies along +y and grows toward +x, hence dx comes first.
    aimAngles[1] = std::atan2(dx, dy);
    aimAngles[2] = 0.0f;
}

int ShoulderViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    if (!AcceptsPrevious(previous) || objectId == -1) return 0;
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    // Sets boundingRadius, which PlaceShoulder uses below, and aimAngles for the choice of
    // starting angles.
    ComputeAim(objectId);
    int jumping = ShouldJump(jump, previous);
    // Without a jump the view takes over the present camera below; the distance and the look-at
    // line are measured from that camera, not from wherever this view was when last used.
    if (!jumping && g_ViewManager) g_ViewManager->vmgGetPosition(position);
    const ViewClassRecord* viewClass = classRecord;
    bool panBound = viewClass->pitchControl != -1 || viewClass->yawControl != -1 || viewClass->rollControl != -1;
    // Remembered angles win. Otherwise a view taken over from beyond maxObjectDistance looks at
    // the object, provided some pan control is bound; in the remaining cases it takes the rest
    // direction.
    if (HasClassFlag(VIEW_REMEMBER_ANGLE)) {
        for (int i = 0; i < 3; ++i) viewAngles[i] = angles[i];
    } else if (!jumping && !IsObjectWithin(objectId, viewClass->maxObjectDistance) && panBound) {
        LookAtObject(viewAngles, objectId);
    } else {
        for (int i = 0; i < 3; ++i) viewAngles[i] = aimAngles[i];
    }
    targetFOV = HasClassFlag(VIEW_REMEMBER_FOV) ? fov : viewClass->fov;
    desiredSpeed = viewClass->minSpeed;
    if (!jumping) {
        TakeCurrentCamera();  // the target angles keep their earlier values
        return 1;
    }
    for (int i = 0; i < 3; ++i) targetAngles[i] = viewAngles[i];
    // PlaceShoulder lays its offset out along the orientation, so the angles must be set before it
    // runs, and the snap has to wait for the position it writes.
    SetAngles(viewAngles);
    if (ObjectMotionInterface* motion = FocusMotion()) {
        PlaceShoulder(motion);
        SnapToTargets();
    }
    return 1;
}

int ShoulderViewClass::CycleObject(int direction) {
    if (!OBJ) return 0;
    int next = OBJ->objFindObject(focusObject, direction, &viewRecord->objectFrom);
    // With nothing to cycle to, the present focus is kept.
    if (next == -1) return 0;
    focusObject = next;
    return 1;
}

int ShoulderViewClass::IsValid() {
    if (IsSnapView()) {
        int control = viewRecord->gotoControl;
        if (control == -1 || !CTL || !CTL->ctlGetControlState(control)) return 0;
    }
    if (focusObject == -1 || !OBJ) return 0;
    GameObjectInterface* object = OBJ->objGetObject(focusObject);
    return object && object->IsActive() ? 1 : 0;
}

void ShoulderViewClass::FrameOfReference(float out[9], const float v[3], const float m[9]) {
    float flatSpeed = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    float pathHeading = std::atan2(v[0], v[1]);
    // The climb angle of the flight path is halved, like the object's own pitch below, so the
    // frame tilts less than the object does.
    float pathPitch = 0.5f * std::atan2(v[2], flatSpeed);
    float heading = std::atan2(m[3], m[4]);
    // Rounding can leave the element slightly beyond 1, where asin would give NaN.
    float pitch = std::asin(ClampValue(-1.0f, 1.0f, m[5]));
    float roll = -std::atan2(m[2], m[8]);
    roll = WrapByTurns(roll, FULL_TURN, [](float a) { return a >= kShoulderPi; }, [](float a) { return a < -kShoulderPi; });
    // The swing follows the sine of the roll: 90 degrees gives 0.5 radians, while level and
    // inverted flight both give none.
    float bank = 0.5f * std::sin(roll);
    float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float h = heading, p = 0.5f * pitch;
    if (speed > 10.0f) {
        // The weight runs from 0 at speed 10 to 1 at 110. At 60 it is 0.5, so a heading of 0.2 and
        // a path heading of 0.4 give 0.3. At 10 and below the path is ignored, since its direction
        // means little when the object hardly moves.
        float w = (speed - 10.0f) * 0.01f;
        if (w <= 1.0f) {
            h = (1.0f - w) * heading + w * pathHeading;
            p = (1.0f - w) * 0.5f * pitch + w * pathPitch;
        } else {
            h = pathHeading;
            p = pathPitch;
        }
    }
    // Half of the bank is added to the heading too, at most 0.25 radians, so the frame also turns
    // a little with a roll.
    h += 0.5f * bank;
    const float frameAngles[3] = {p, h, bank};
    OrientationFromAngles(out, frameAngles);
}

void ShoulderViewClass::PlaceShoulder(ObjectMotionInterface* motion) {
    const float* offsets = viewRecord->positionOffsets;
    // The camera point stays at least 1.1 bounding radii behind the object's centre.
    Vector3 local = {offsets[0], offsets[1], offsets[2]};
    // Behind is negative y: with a radius of 10, an offset of -8 becomes -11, while -20 stays.
    if (local.y > -1.1f * boundingRadius) local.y = -1.1f * boundingRadius;
    Vector3 lag = {0.0f, 0.0f, 0.0f};
    if (HasClassFlag(VIEW_ADD_OBJECT_VELOCITY) && OBJ) {
        void* dynamics = nullptr;
        OBJ->objQueryObjectInterface(focusObject, OBJIF_DYNAMICS, &dynamics);
        if (dynamics) {
            float u[3];
            static_cast<ObjectDynamicsInterface*>(dynamics)->GetBodyVelocity(u);
            // A forward speed of 200 sets the camera 10 further back, and a climb of 10 along the
            // body's up axis sets it 1 lower.
            lag.y = -0.05f * u[1];
            lag.z = -0.1f * u[2];
        }
    }
    Matrix3 view, body;
    for (int i = 0; i < 9; ++i) view.m[i] = orientation[i];
    motion->GetOrientation(body.m);
    Vector3 a, b;
    // The offset follows the camera's axes, so panning swings the camera around the object; the
    // lag follows the object's axes, as the body velocity does.
    Matrix3::TransformTransposed(&a, view, local);
    Matrix3::TransformTransposed(&b, body, lag);
    double p[3];
    motion->GetPosition(p);
    targetPosition[0] = p[0] + a.x + b.x;
    targetPosition[1] = p[1] + a.y + b.y;
    targetPosition[2] = p[2] + a.z + b.z;
}

void ShoulderViewClass::Update(float dt) {
    UpdateAngleLimits();
    ObjectMotionInterface* motion = FocusMotion();
    if (!motion) return;
    float m[9], frame[9];
    motion->GetOrientation(m);
    motion->GetVelocity(velocity);
    // Needs the velocity read just above; an older one would blend the frame toward a past flight
    // path.
    FrameOfReference(frame, velocity, m);

    const ViewClassRecord* viewClass = classRecord;
    const float pan = viewClass->panScale * dt;
    bool panned = false;
    panned |= _ShoulderPan(&targetAngles[0], viewClass->pitchControl, -1.0f, pan, HasClassFlag(VIEW_LIMIT_PITCH), minAngles[0],
                   maxAngles[0]);
    panned |= _ShoulderPan(&targetAngles[1], viewClass->yawControl, 1.0f, pan, HasClassFlag(VIEW_LIMIT_YAW), minAngles[1],
                   maxAngles[1]);
    panned |= _ShoulderPan(&targetAngles[2], viewClass->rollControl, 1.0f, pan, HasClassFlag(VIEW_LIMIT_ROLL), minAngles[2],
                   maxAngles[2]);
    // Input on any axis starts the whole wait again.
    if (panned) resetTimer = viewClass->resetTime;

    bool zoomed = false;
    if (viewClass->zoomControl != -1 && !HasClassFlag(VIEW_STEP_ZOOM) && HasClassFlag(VIEW_ZOOM_FOV)) {
        float value = _ShoulderControlValue(viewClass->zoomControl);
        if (std::fabs(value) > SMALL_LENGTH) {
            targetFOV -= value * viewClass->zoomScale * dt;
            resetTimer = viewClass->resetTime;
            zoomed = true;
        }
    }

    float step = dt;
    if (!panned && !zoomed && HasClassFlag(VIEW_RESET_ANGLES)) {
        // With a resetTime of 3 and dt of 0.1, about thirty frames without input pass before the
        // targets return to the rest angles and the class's field of view. From then on resetRate
        // scales the angle step only; a rate of 0.5 turns back at half speed.
        resetTimer -= dt;
        if (resetTimer <= 0.0f) {
            resetTimer = 0.0f;
            for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
            targetFOV = viewClass->fov;
            step = dt * viewClass->resetRate;
        }
    }
    StepAngles(viewAngles, step);

    Matrix3 turn;
    // Indices 0, 4 and 8 are the diagonal, so this is the identity. Heading, pitch and roll are
    // then applied in that order; another order would give a different orientation.
    for (int i = 0; i < 9; ++i) turn.m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    turn = MatrixRotateZ(turn, viewAngles[1]);
    turn = MatrixRotateX(turn, viewAngles[0]);
    turn = MatrixRotateY(turn, viewAngles[2]);
    ComposeMatrices(orientation, turn.m, frame);
    // Read back from the matrix, because rotations about different axes do not add up as angles.
    AnglesFromOrientation(angles, orientation);

    PlaceShoulder(motion);
    StepPosition(dt);
    StepFOV(dt);
}

int ShoulderViewClass::HandleControl(int controlId) { return HandleZoomAndCycle(this, controlId); }

void ShoulderViewClass::NotifyCockpit(int) {
    // Over the shoulder the cockpit is never the one shown, whatever the value.
    if (!OBJ) return;
    void* cockpit = nullptr;
    OBJ->objQueryObjectInterface(focusObject, OBJIF_COCKPIT_VIEW, &cockpit);
    if (cockpit) static_cast<CockpitViewInterface*>(cockpit)->UpdateCockpitView(0, 1);
}
