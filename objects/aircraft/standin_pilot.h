// The pilot member every aircraft attaches until the aircraft's own AI pilot exists: it keeps the
// operation layout of an aircraft pilot (the object AI's operations, then navigation, the four
// target searches and the two waypoint steps), accepts no order and flies nothing. The aircraft
// flies by its controls, its autopilot (player-flown) or not at all.
#pragma once
#include "objects/framework/object_ai.h"

class StandInPilotClass : public ObjectAIClass {
public:
    int HandleOrder(int, int) override { return 0; }
    void Think() override {}
    int FlyState() override { return 0; }
    // Keeps the links valid while the player flies.
    void UpdateNavigation() override { ValidateReferences(); }
    virtual int SearchNearestAirTarget() { return 0; }
    virtual int AcquireAirTarget(int, int, int) { return 0; }
    virtual int AcquireGroundTarget(int, int, int) { return 0; }
    virtual int AcquireTargetInView() { return 0; }
    virtual void AdvanceWaypoint() {}
    virtual void SetWaypointIndexRaw(int) {}
};
