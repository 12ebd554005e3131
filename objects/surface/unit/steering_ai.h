// The AI of a surface unit that moves (vehicle or ship): the surface AI with its hold, route and
// station commands steering the unit's movement controller (UnitSystemRecord::movement). Ships
// add their deck operations and attack runs, vehicles their ground attack manoeuvres.
#pragma once
#include "objects/surface/unit/surface_unit_ai.h"

// AI flag bit: the unit holds its station on the leader.
constexpr int SURFACE_AI_IN_STATION = 0x2;

class SteeringUnitAIClass : public SurfaceUnitAIClass {
public:
    // Hold: order 0 on the current heading.
    int StartCommand1(const int* objectId) override;
    // Route: steer for the commander's current waypoint at its speed (order 2 when it gives
    // none); stop at the end of the route.
    int StartCommand2(const int* objectId) override;
    // Station on the leader.
    int StartCommand3(const int* objectId) override;
    // Restarts the route command when the commander's waypoint index differs from waypointIndex.
    void StepCommand2() override;
    // Holds the station while in it and moving.
    void StepCommand3() override;

protected:
    SurfaceMovementInterface* _Movement() const;
    bool _IsMoving() const;
    // The route steps of StartCommand2 after its stop (the commander, the waypoint, the end).
    int _SteerAlongRoute();
    // The leader's station offset turned into world axes by the formation heading h, and the
    // horizontal vector from the unit to the station; r2 its squared length.
    void _StationGeometry(float h, float offsetOut[2], double dOut[2], double* r2Out);
};

// An angle brought into (-pi, pi) by whole turns of 6.2831855.
float WrapSurfaceAngle(float angle);
