/*
 * Turns hold, route and station commands into heading and speed orders for the movement
 * controller. A Start method gives the first orders and the matching Step method renews them: the
 * route restarts when the waypoint index differs, and the station is trimmed against the leader's
 * motion. Both station methods use _StationGeometry, and SURFACE_AI_IN_STATION carries the result
 * of StartCommand3 over to StepCommand3. Headings are measured from +y towards +x, which is why
 * sine goes with x and atan2 takes x first.
 */
#include "objects/surface/unit/steering_ai.h"

#include <cmath>

#include "interfaces/mission_records.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "core/angles.h"

namespace {

constexpr float TURN = 6.2831855f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;

void _LeaderMotion(GameObjectInterface* leader, double position[3], float* heading, float* speed) {
    // The outputs are cleared first, so a leader without one of the interfaces yields zeros
    // instead of uninitialised values.
    position[0] = position[1] = position[2] = 0.0;
    *heading = *speed = 0.0f;
    void* found = nullptr;
    if (leader->QueryObjectInterface(OBJIF_MOTION, &found) && found)
        static_cast<ObjectMotionInterface*>(found)->GetPosition(position);
    found = nullptr;
    if (leader->QueryObjectInterface(OBJIF_INFO, &found) && found) {
        auto* info = static_cast<ObjectInfoInterface*>(found);
        *heading = info->GetHeading();
        *speed = info->GetSpeed();
    }
}

}  // namespace

float WrapSurfaceAngle(float angle) {
    // The comparisons are strict, so exactly PI or -PI is left alone, while 3.5 becomes about
    // -2.78.
    return WrapByTurns(angle, TURN, [](float a) { return a > PI; }, [](float a) { return a < -PI; });
}

SurfaceMovementInterface* SteeringUnitAIClass::_Movement() const { return systems ? systems->movement : nullptr; }

bool SteeringUnitAIClass::_IsMoving() const { return systems && !(systems->flags & UNIT_SYSTEMS_STATIONARY); }

int SteeringUnitAIClass::StartCommand1(const int*) {
    if (SurfaceMovementInterface* movement = _Movement()) {
        movement->SetSpeedOrder(0);
        movement->SetDesiredHeading(_CurrentHeading());
    }
    return 1;
}

int SteeringUnitAIClass::StartCommand2(const int* objectId) {
    if (!StopCommand(objectId)) return 0;
    return _SteerAlongRoute();
}

int SteeringUnitAIClass::_SteerAlongRoute() {
    if (!formationObject || !formationCommand) return 0;
    SurfaceMovementInterface* movement = _Movement();
    int index = formationCommand->GetWaypointIndex();
    int count = formationCommand->GetWaypointCount();
    if (index < count) {
        Waypoint* waypoint = nullptr;
        formationCommand->GetCurrentWaypoint(&waypoint);
        // A unit without a movement controller still accepts the command; it just gets no orders.
        if (!movement) return 1;
        if (waypoint) {
            float heading = HeadingTo(waypoint->position);
            if (waypoint->speed > 0.0f)
                movement->SetDesiredSpeed(waypoint->speed);
            else
                movement->SetSpeedOrder(2);
            movement->SetDesiredHeading(heading);
        } else {
            // With no waypoint record, the current heading is ordered and the speed order stays as
            // it was.
            movement->SetDesiredHeading(_CurrentHeading());
        }
        return 1;
    }
    if (movement) {
        movement->SetDesiredSpeed(0.0f);
        movement->SetDesiredHeading(_CurrentHeading());
    }
    return 1;
}

void SteeringUnitAIClass::StepCommand2() {
    if (formationObject && formationCommand && formationCommand->GetWaypointIndex() != waypointIndex) StartCommand2(nullptr);
}

void SteeringUnitAIClass::_StationGeometry(float h, float offsetOut[2], double dOut[2], double* r2Out) {
    double leaderPosition[3];
    float leaderHeading, leaderSpeed;
    _LeaderMotion(leaderObject, leaderPosition, &leaderHeading, &leaderSpeed);
    float x = formationOffset[0], y = formationOffset[1];
    // The offset is x to the right and y ahead. With h at a quarter turn (facing +x), an offset of
    // (0, -50) becomes (-50, 0), which is 50 behind the leader.
    offsetOut[0] = x * std::cos(h) + y * std::sin(h);
    offsetOut[1] = -x * std::sin(h) + y * std::cos(h);
    // Without a body of its own the unit is taken to be at the leader, so the vector is just the
    // rotated offset.
    const double* own = unitRecord && unitRecord->body ? unitRecord->body->position : leaderPosition;
    dOut[0] = leaderPosition[0] + offsetOut[0] - own[0];
    dOut[1] = leaderPosition[1] + offsetOut[1] - own[1];
    *r2Out = dOut[0] * dOut[0] + dOut[1] * dOut[1];
}

int SteeringUnitAIClass::StartCommand3(const int* objectId) {
    if (!StopCommand(objectId)) return 0;
    if (!leaderObject || !leaderCommand) return 0;
    waypointIndex = -1;
    SurfaceMovementInterface* movement = _Movement();
    double leaderPosition[3];
    float leaderHeading, leaderSpeed;
    _LeaderMotion(leaderObject, leaderPosition, &leaderHeading, &leaderSpeed);
    float h = leaderCommand->GetFormationHeading();
    float offset[2];
    double d[2], r2;
    _StationGeometry(h, offset, d, &r2);
    // The limit is a squared distance: within 10 units the unit counts as in station and simply
    // copies the leader's motion.
    if (r2 < 100.0) {
        AddAIFlags(SURFACE_AI_IN_STATION);
        if (movement) {
            if (_IsMoving()) movement->SetDesiredHeading(leaderHeading);
            movement->SetDesiredSpeed(leaderSpeed);
        }
        return 1;
    }
    ClearAIFlags(SURFACE_AI_IN_STATION);
    // A moving unit aims to meet the moving station; a stationary one takes the direct bearing to
    // where the station is now.
    float a = _IsMoving() ? InterceptHeadingOffset(leaderObject, offset)
                          : static_cast<float>(std::atan2(d[0], d[1]));
    if (!movement) return 1;
    // Order 3 applies when the station is 100 units or more away, or lies ahead in terms of the
    // formation heading. Nearer stations that lie behind get order 1 if they are still in front of
    // the unit's own nose. Otherwise the unit takes the leader's heading with order 0 instead of
    // turning back. For example, with h and the own heading 0 and d = (0, -50), the direct bearing
    // is PI, both angle tests fail and the last case applies.
    if (r2 >= 10000.0 || std::fabs(WrapSurfaceAngle(a - h)) < HALF_PI) {
        movement->SetDesiredHeading(a);
        movement->SetSpeedOrder(3);
    } else if (std::fabs(WrapSurfaceAngle(a - _CurrentHeading())) < HALF_PI) {
        movement->SetDesiredHeading(a);
        movement->SetSpeedOrder(1);
    } else {
        movement->SetDesiredHeading(leaderHeading);
        movement->SetSpeedOrder(0);
    }
    return 1;
}

void SteeringUnitAIClass::StepCommand3() {
    // The leader may vanish after the command started, so the station is given up before anything
    // below uses the pointer.
    if (!leaderObject) {
        ClearAIFlags(SURFACE_AI_IN_STATION);
        IssueCommand(SURFACE_COMMAND_NONE, nullptr);
        return;
    }
    if (!(aiFlags & SURFACE_AI_IN_STATION) || !_IsMoving()) return;
    SurfaceMovementInterface* movement = _Movement();
    if (!movement || !leaderCommand) return;
    double leaderPosition[3];
    float leaderHeading, leaderSpeed;
    _LeaderMotion(leaderObject, leaderPosition, &leaderHeading, &leaderSpeed);
    float offset[2];
    double d[2], r2;
    _StationGeometry(leaderCommand->GetFormationHeading(), offset, d, &r2);
    movement->SetDesiredHeading(leaderHeading);
    float speed = leaderSpeed;
    if (r2 < 100.0) {
        float H = _CurrentHeading();
        // The station vector is projected on the unit's own heading, and each unit of distance
        // changes the speed by 5 percent. A station 4 ahead gives 1.2 times the leader's speed, 4
        // behind gives 0.8. As the distance is below 10 here, the factor stays between 0.5 and
        // 1.5.
        speed *= static_cast<float>((std::sin(H) * d[0] + std::cos(H) * d[1]) * 0.05 + 1.0);
    }
    movement->SetDesiredSpeed(speed);
}
