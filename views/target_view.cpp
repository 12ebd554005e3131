/*
 * Holds a camera back from a target point along its own line of sight. Activate reads the point,
 * places the camera and snaps to it, unless StartFraming reports the view as kept. Update
 * refreshes the point and turns relativeAngles toward the bearing from focus object to target,
 * then moves toward the new place.
 */
#include "views/target_view.h"

#include "interfaces/game_object.h"

void TargetViewClass::_PlaceBeforeTarget() {
    // With the point at (0, 100, 0), forward (0, 1, 0) and distance 20, the camera's place is (0,
    // 80, 0).
    for (int i = 0; i < 3; ++i) targetPosition[i] = targetPoint[i] - distance * orientation[3 + i];
}

int TargetViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    bool kept = false;
    ObjectMotionInterface* motion = StartFraming(objectId, jump, previous, &kept);
    if (!motion) return 0;
    if (kept) return 1;
    ReadTargetPoint(targetPoint);
    _PlaceBeforeTarget();
    SnapToTargets();
    timer = 0.0f;
    return 1;
}

void TargetViewClass::Update(float dt) {
    if (targetObject == -1 && targetId == -1) timer += dt;
    else ReadTargetPoint(targetPoint);
    if (focusObject == -1) {
        timer += dt;
        velocity[0] = velocity[1] = velocity[2] = 0.0f;
    } else if (ObjectMotionInterface* motion = FocusMotion()) {
        motion->GetPosition(focusPoint);
        motion->GetVelocity(velocity);
        float m[9];
        motion->GetOrientation(m);
        const double d[3] = {targetPoint[0] - focusPoint[0], targetPoint[1] - focusPoint[1],
                             targetPoint[2] - focusPoint[2]};
        BearingInAxes(targetAngles, d, m);
        StepAngles(relativeAngles, dt);
        ComposeOrientation(m);
    }
    ContinuousZoom(dt);
    ClampDistance(TargetRadius());
    // Uses orientation and distance, so it follows the turn and the clamp.
    _PlaceBeforeTarget();
    StepPosition(dt);
    StepFOV(dt);
}

int TargetViewClass::HandleControl(int controlId) { return HandleFramingControl(controlId, true); }
