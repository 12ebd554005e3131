// What the state entries set up and when they refuse, through the demo jet in the host.
#include <cmath>

#include "tests/ai/ai_fixture.h"

using EntriesTest = AIPilotTest;

namespace {

constexpr float ENTRY_DEGREE = 0.017453292f;

// Brings a difference of headings into half a turn either way, so that two equal directions
// compare equal: 6.1 becomes about -0.183.
float _WrappedEntryAngle(float angle) {
    while (angle > 3.14159265f) angle -= 6.2831853f;
    while (angle < -3.14159265f) angle += 6.2831853f;
    return angle;
}

}  // namespace

TEST_F(EntriesTest, BreakAndHardTurnsBankSixtyDegreesTowardTheirArgument) {
    Start();
    int id = LoneJet();
    AircraftAIClass& pilot = Pilot(id);
    struct Case {
        int state, direction;
        float bank;
    };
    // The argument is read as a flag, not as an amount: 7 banks right just as 1 does, and 0 banks
    // left.
    for (const Case& c : {Case{AI_BREAK_TURN, 1, 1.0471976f}, Case{AI_BREAK_TURN, 0, -1.0471976f}, Case{AI_HARD_TURN, 7, 1.0471976f},
                          Case{AI_HARD_TURN, 0, -1.0471976f}}) {
        // Every case enters from the same state; without this the last one would enter the hard
        // turn from the hard turn.
        pilot.state = AI_HOLD;
        int direction = c.direction;
        EXPECT_EQ(pilot.SetState(c.state, &direction), 1);
        EXPECT_EQ(pilot.state, c.state);
        EXPECT_FLOAT_EQ(pilot.desiredBank, c.bank) << c.state << " " << c.direction;
    }
}

TEST_F(EntriesTest, VerticalRecoveryLowDownAndOrbitWithoutFormationAreRefused) {
    Start();
    int id = LoneJet(0.0, 0.0, 900.0);
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    for (int state : {AI_VERTICAL_RECOVERY, AI_ORBIT}) {
        // Starting from the route shows that a refused entry does not keep the old state but drops
        // the pilot into AI_HOLD.
        pilot.state = AI_ROUTE;
        EXPECT_EQ(pilot.SetState(state, nullptr), 0) << state;
        EXPECT_EQ(pilot.state, AI_HOLD);
    }
}

TEST_F(EntriesTest, TheTakeOffRollTakesTheRunwayTheWayTheAircraftPoints) {
    Start();
    int id = JetOnGround();
    ASSERT_NE(id, -1);
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    float heading = Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetHeading();
    struct Case {
        float runwayOff, expectedOff;
    };
    // A runway can be used both ways, and the entry picks the direction within 90 degrees of the
    // nose: 170 off becomes 170 - 180 = -10, and -100 becomes 80, while 20 and -80 stay.
    for (const Case& c : {Case{170.0f, -10.0f}, Case{-100.0f, 80.0f}, Case{20.0f, 20.0f}, Case{-80.0f, -80.0f}}) {
        msn.answers.Set("msnGetRunwayHeadingAtPoint", heading + c.runwayOff * ENTRY_DEGREE);
        pilot.state = AI_HOLD_ON_GROUND;
        ASSERT_EQ(pilot.SetState(AI_TAKEOFF_ROLL, nullptr), 1);
        EXPECT_NEAR(_WrappedEntryAngle(pilot.desiredHeading - heading), c.expectedOff * ENTRY_DEGREE, 1e-5f) << c.runwayOff;
    }
}

TEST_F(EntriesTest, TheFormationEntryMeasuresTheStationErrorInTheLeadersAxes) {
    Start();
    auto flight = Flight({{0.0, 0.0}, {100.0, -30.0}}, {{0.0, 9000.0, 3000.0}});
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    AircraftAIClass& wingman = Pilot(ids[1]);
    // The station is 60 m right of and 60 m behind the leader (heading north): 40 m left and 30 m
    // behind this aircraft.
    wingman.state = AI_HOLD;
    // No frame has run, so both jets are still at their starting places. The error is the station
    // less the own place: 60 - 100 = -40 across and -60 + 30 = -30 along.
    EXPECT_EQ(wingman.SetState(AI_FORMATION, nullptr), 1);
    EXPECT_NEAR(wingman.formationError[0], -40.0f, 0.01f);
    EXPECT_NEAR(wingman.formationError[1], -30.0f, 0.01f);
    // In formation the pilot has no route point of its own, which the index shows as -1.
    EXPECT_EQ(wingman.waypointIndex, -1);
}
