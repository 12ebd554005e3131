// Route and formation flight, through demo jets flown by the host's AircraftFormation.
#include <cmath>

#include "tests/ai/ai_fixture.h"

class CruiseTest : public AIPilotTest {
protected:
    // A pair on a northward route, the wingman's station set by the test; one frame flown.
    void StartPair(float ox, float oy) {
        Start();
        flight = Flight({{0.0, 0.0}, {ox, oy}}, {{0.0, 20000.0, 3000.0}});
        ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
        Frame();
        float station[3] = {ox, oy, 0.0f};
        Pilot(ids[1]).SetFormationOffset(station);
    }
    // Puts the wingman exactly where the station lies with the leader level and rolled by roll,
    // both heading north at the same speed, then flies the wingman's formation step once.
    void FlyAtStation(float roll, double stationX, double stationY, double stationZ) {
        float leaderAngles[3] = {0.0f, 0.0f, roll};
        Interface<ObjectMotionInterface>(ids[0], OBJIF_MOTION)->SetAngles(leaderAngles);
        double at[3] = {stationX, stationY, stationZ};
        Interface<ObjectMotionInterface>(ids[1], OBJIF_MOTION)->SetPosition(at);
        AircraftAIClass& wingman = Pilot(ids[1]);
        wingman.state = AI_FORMATION;
        double lead[3];
        Position(ids[0], lead);
        wingman.formationError[0] = static_cast<float>(stationX - lead[0] - wingman.formationOffset[0]);
        wingman.formationError[1] = static_cast<float>(stationY - lead[1] - wingman.formationOffset[1]);
        wingman.FlyFormation();
    }

    std::unique_ptr<AircraftMission> flight;
    std::vector<std::unique_ptr<AircraftMission>> flights;
    std::vector<int> ids;
};

TEST_F(CruiseTest, InStationSmallBanksAreSquaredAndMiddleOnesRaisedToAQuarterRadian) {
    // On the left, so that a leader banking right keeps the station where it is.
    StartPair(-60.0f, -60.0f);
    double lead[3];
    Position(ids[0], lead);
    struct Case {
        float roll, bank;
    };
    for (const Case& c : {Case{0.05f, 0.025f}, Case{0.2f, 0.25f}, Case{0.3f, 0.3f}}) {
        FlyAtStation(c.roll, lead[0] - 60.0, lead[1] - 60.0, lead[2]);
        EXPECT_NEAR(Pilot(ids[1]).desiredBank, c.bank, 1e-5f) << c.roll;
        EXPECT_TRUE(Pilot(ids[1]).aiFlags & 0x1);
    }
}

TEST_F(CruiseTest, ALeaderBankedTowardTheWingmanMovesTheStationFiftyMetresBackAndDown) {
    StartPair(60.0f, -60.0f);
    double lead[3];
    Position(ids[0], lead);
    struct Case {
        float roll, back, down;
    };
    for (const Case& c : {Case{0.5235988f, 50.0f, 50.0f}, Case{0.1f, 20.0f, 20.0f}, Case{-0.5235988f, 0.0f, 0.0f}}) {
        FlyAtStation(c.roll, lead[0] + 60.0, lead[1] - 60.0, lead[2]);
        EXPECT_NEAR(Pilot(ids[1]).formationError[1], -c.back, 0.01f) << c.roll;
        EXPECT_NEAR(Pilot(ids[1]).formationError[0], 0.0f, 0.01f) << c.roll;
        EXPECT_NEAR(Pilot(ids[1]).desiredAltitude, lead[2] - c.down, 0.01f) << c.roll;
    }
}

TEST_F(CruiseTest, ALegAfterTheTakeOffPointStartsHigherAndNeverDropsUnderTheTerrainFloor) {
    Start();
    struct Case {
        WaypointType previous;
        double previousAltitude, destinationAltitude;
        float expected;
    };
    // The aircraft flies level short of the previous point, so the profile is at its start. Each case's
    // flight flies its own route, 20 km east of the last.
    double east = 0.0;
    for (const Case& c : {Case{WaypointType::TAKEOFF, 1000.0, 3000.0, 1150.0f}, Case{WaypointType::WAYPOINT, 1000.0, 3000.0, 1000.0f},
                          Case{WaypointType::WAYPOINT, 50.0, 100.0, 166.67f}, Case{WaypointType::TAKEOFF, 0.0, 100.0, 166.67f}}) {
        SCOPED_TRACE(static_cast<int>(c.previous));
        east += 20000.0;
        auto flight = Flight({{east, -300.0, c.previousAltitude + 10.0}},
                             {{east, 0.0, c.previousAltitude, c.previous}, {east, 8000.0, c.destinationAltitude}});
        std::vector<int> ids;
        ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
        flights.push_back(std::move(flight));
        Interface<ObjectCommandInterface>(ids[0], OBJIF_COMMAND)->SetWaypointIndex(1);
        Frame();
        AircraftAIClass& pilot = Pilot(ids[0]);
        pilot.state = AI_HOLD;
        ASSERT_EQ(pilot.SetState(AI_ROUTE, nullptr), 1);
        pilot.FlyRoute();
        EXPECT_NEAR(pilot.desiredAltitude, c.expected, 0.01f);
    }
}
