/*
 * Rides with one end of the line between the focus object and its target, and looks at the other
 * end. Update reads both points, turns the orientation to the line, lays the position offsets out
 * along it, steps the camera there and finally aims it from where it really stands. Reverse swaps
 * the two ends. A point that cannot be read keeps its last value.
 */
#include "views/tactical_view.h"

#include <cmath>

#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "views/view_components.h"

namespace {

constexpr float kTacticalFullTurn = 6.2831855f;

void _LineAngles(float out[3], const double from[3], const double to[3]) {
    // Subtracted in double precision before narrowing, so far from the origin small differences
    // survive. An offset of (100, 100, 0) gives a heading of 0.785 and no pitch; two equal points
    // give zero angles.
    double dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    out[0] = static_cast<float>(std::atan2(dz, std::sqrt(dx * dx + dy * dy)));
    out[1] = static_cast<float>(std::atan2(dx, dy));
    out[2] = 0.0f;
}

}  // namespace

void TacticalViewClass::_PlaceAtAnchor(const double anchor[3]) {
    const float* offsets = viewRecord->positionOffsets;
    // Rows 0, 3 and 6 start the axes across, along and up: offsets (0, -30, 5) stand 30 behind the
    // anchor and 5 above it.
    for (int i = 0; i < 3; ++i)
        targetPosition[i] = anchor[i] + offsets[0] * orientation[i] + offsets[1] * orientation[3 + i] +
                            offsets[2] * orientation[6 + i];
}

int TacticalViewClass::Activate(int objectId, int jump, ViewBaseClass* previous) {
    bool kept = false;
    ObjectMotionInterface* motion = StartFraming(objectId, jump, previous, &kept);
    if (!motion) return 0;
    // When StartFraming reports the camera as kept, the placement and the snap below are skipped.
    if (kept) return 1;
    distance = classRecord->objectDistance;
    motion->GetPosition(focusPoint);
    ReadTargetPoint(targetPoint);
    _PlaceAtAnchor(_Reversed() ? targetPoint : focusPoint);
    SnapToTargets();
    timer = 0.0f;
    return 1;
}

void TacticalViewClass::Update(float dt) {
    const bool reversed = _Reversed();
    bool velocitySet = false;
    if (focusObject == -1) {
        timer += dt;
    } else if (ObjectMotionInterface* motion = FocusMotion()) {
        motion->GetPosition(focusPoint);
        if (!reversed) {
            motion->GetVelocity(velocity);
            velocitySet = true;
        }
    }
    if (targetObject == -1 && targetId == -1) {
        timer += dt;
    } else {
        ReadTargetPoint(targetPoint);
        if (reversed && targetObject != -1 && OBJ) {
            void* motion = nullptr;
            OBJ->objQueryObjectInterface(targetObject, OBJIF_MOTION, &motion);
            if (motion) {
                static_cast<ObjectMotionInterface*>(motion)->GetVelocity(velocity);
                velocitySet = true;
            }
        }
    }
    const double* anchor = reversed ? targetPoint : focusPoint;
    const double* lookPoint = reversed ? focusPoint : targetPoint;
    _LineAngles(relativeAngles, anchor, lookPoint);
    // For now the orientation is that of the line, which _PlaceAtAnchor needs; the camera's own
    // aim replaces it at the end.
    SetAngles(relativeAngles);
    ContinuousZoom(dt);
    if (velocitySet) {
        // The radius is that of the object looked at: the focus in reverse, else the target.
        ClampDistance(reversed ? QueryBoundingRadius(focusObject) : TargetRadius());
        _PlaceAtAnchor(anchor);
    } else {
        // Without a velocity for the anchor, the target position stays where it was last placed.
        velocity[0] = velocity[1] = velocity[2] = 0.0f;
    }
    if (HasClassFlag(VIEW_SMOOTH_POSITION_TRANSITION)) {
        const float d[3] = {static_cast<float>(targetPosition[0] - position[0]),
                            static_cast<float>(targetPosition[1] - position[1]),
                            static_cast<float>(targetPosition[2] - position[2])};
        // Fast enough to keep up with the line turning at the class's yaw rate.
        float least = classRecord->angleRates[1] * distance * kTacticalFullTurn;
        float wanted = VectorLengthApprox(d);
        // At a yaw rate of 0.25 and a distance of 100 the least speed is about 157: a gap of 20
        // still uses 157, a gap of 300 uses 300.
        desiredSpeed = wanted > least ? wanted : least;
    }
    StepPosition(dt);
    StepFOV(dt);
    // Measured after StepPosition, because a camera still on its way sees the look point at
    // another angle than the anchor does.
    _LineAngles(angles, position, lookPoint);
    RebuildOrientation();
}

int TacticalViewClass::HandleControl(int controlId) {
    // The test for -1 keeps an unbound goto control from matching.
    if (controlId != -1 && controlId == viewRecord->gotoControl) {
        if (!(viewRecord->flags & VIEW_TOGGLE)) return 0;
        SelectDefaultView();
        return 1;
    }
    return HandleFramingControl(controlId, false);
}
