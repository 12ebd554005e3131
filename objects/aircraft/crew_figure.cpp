/*
 * Draws a crew figure with its seat and turns the figure's head within its limits. A head turn
 * runs from a direction through HeadAnglesToward and TurnHeadToward to SetFigureHead. Angles are
 * in radians, and the caller keeps the current ones between frames.
 */
#include "objects/aircraft/crew_figure.h"

#include <cmath>

#include "interfaces/graphics_objects.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

namespace {

void _PlaceWithAircraft(UnitState* owner, ModelClass* model, const float point[3]) {
    const float* m = owner->body->orientation;
    float at[3];
    // The rows of the orientation are the body axes, so the point stays fixed to the airframe at
    // any attitude.
    for (int i = 0; i < 3; ++i) at[i] = owner->cameraVector[i] + point[0] * m[i] + point[1] * m[3 + i] + point[2] * m[6 + i];
    model->SubmitAt(at, m);
}

}  // namespace

void DrawCrewFigure(UnitState* owner, ModelClass* figure, ModelClass* seatModel, const float figurePoint[3],
                    const float seatPoint[3]) {
    // The seat depends on the figure: without one, or with it out of range, neither is drawn.
    if (!owner || !owner->body || !figure || !figure->IsInDrawRange(owner->cameraDistanceSquared)) return;
    _PlaceWithAircraft(owner, figure, figurePoint);
    if (seatModel) _PlaceWithAircraft(owner, seatModel, seatPoint);
}

// Yaw is 0 along +y and grows toward +x; pitch grows toward +z. The direction (1, 1, 0) gives a
// yaw of pi / 4 and a pitch of 0.
void HeadAnglesToward(const float d[3], float* yaw, float* pitch) {
    *yaw = std::atan2(d[0], d[1]);
    *pitch = std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
}

bool StepHeadAngle(float* angle, float target, float budget) {
    float difference = target - *angle;
    if (std::fabs(difference) <= budget) {
        *angle = target;
        return true;
    }
    *angle += difference > 0.0f ? budget : -budget;
    return false;
}

bool TurnHeadToward(const PilotHeadMovement& limits, float targetYaw, float targetPitch, float pitchBudget,
                    float yawBudget, float* headYaw, float* headPitch) {
    float middle = (limits.pitchDownLimit + limits.pitchUpLimit) * 0.5f;
    // Wrapping comes before clamping, or an angle a full turn off would stick at a stop: with
    // limits -1 and 0.6, a target of 6.0 becomes about -0.28, not 0.6.
    targetPitch = ClampValue(limits.pitchDownLimit, limits.pitchUpLimit, WrapAngleNear(targetPitch, middle));
    *headPitch = WrapAngleNear(*headPitch, middle);
    bool pitchReached = StepHeadAngle(headPitch, targetPitch, pitchBudget);
    targetYaw = ClampValue(-limits.yawLimit, limits.yawLimit, WrapAngleNear(targetYaw, 0.0f));
    *headYaw = WrapAngleNear(*headYaw, 0.0f);
    bool yawReached = StepHeadAngle(headYaw, targetYaw, yawBudget);
    // Both steps have run by now, so the yaw keeps moving while the pitch is still on its way.
    return pitchReached && yawReached;
}

void SetFigureHead(ModelClass* figure, int headNode, float yaw, float pitch) {
    if (!figure || headNode < 0) return;
    RigidBodyClass head;
    const float angles[3] = {pitch, yaw, 0.0f};
    head.SetAngles(angles);
    figure->SetNodeOrientation(headNode, head.orientation);
}
