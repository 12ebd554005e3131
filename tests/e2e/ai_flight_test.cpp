// Two demo jets of one flight flown by their AI pilots from start to finish over the host's flat
// world: the leader is the player's aircraft under ForceAIPilot, the wingman an AI aircraft. They
// start on the runway, take off as an element, fly the route with the wingman in station, queue for
// the landing and land. Once a second the test prints each aircraft's state and position.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tests/ai/ai_fixture.h"

namespace {

// The runway runs north from (3000, 2750) to (3000, 5250).
constexpr double FIELD_X = 3000.0;
constexpr float FLIGHT_DT = 1.0f / 30.0f;
constexpr float LONGEST_FLIGHT = 900.0f;
constexpr int IN_STATION_FLAG = 0x1;

struct FlightWatch {
    float leaderAirborne = -1.0f, wingmanAirborne = -1.0f, wingmanJoined = -1.0f;
    float lowestEnRoute[2] = {1e9f, 1e9f};
    float farthestFromStation = 0.0f;
    bool approaching[2] = {false, false};
    bool asleep[2] = {false, false};
    std::vector<int> reached;
};

}  // namespace

class AIFlightTest : public AIPilotTest {
protected:
    void StartFlight() {
        SetOption("ForceAIPilot", 1, "MiscOptions");
        Start();
    }
};

TEST_F(AIFlightTest, TwoJetsTakeOffFlyTheRouteInFormationAndLand) {
    StartFlight();
    double field = 0.0;
    // North off the runway on a long leg (the wingman joins), a turn west of north, then back south
    // down the runway's line to land on it southward.
    std::vector<AIRoutePoint> route = {
        {FIELD_X, 2850.0, field, WaypointType::TAXI, 0.0f},
        {FIELD_X, 5250.0, field, WaypointType::TAKEOFF, 90.0f},
        {FIELD_X, 22000.0, 800.0, WaypointType::WAYPOINT, 220.0f},
        {1000.0, 30000.0, 800.0, WaypointType::WAYPOINT, 220.0f},
        {FIELD_X, 13000.0, 500.0, WaypointType::APPROACH, 110.0f},
        {FIELD_X, 8000.0, field + 160.0, WaypointType::LAND_LINEUP, 95.0f},
        {FIELD_X, 5000.0, field, WaypointType::LAND_TOUCHDOWN, 85.0f},
    };
    // The element rolls together, the wingman to the right of and behind the leader.
    AIMemberStart leader{FIELD_X, 2850.0, field + 2.0, 0.0f, 0.0f, true};
    AIMemberStart wingman{FIELD_X + 25.0, 2790.0, field + 2.0, 0.0f, 0.0f, true};
    auto flight = Flight({leader, wingman}, route);
    std::vector<int> ids;
    int formation = CreateFlight(flight.get(), &ids);
    ASSERT_NE(formation, -1);
    ASSERT_EQ(ids.size(), 2u);
    Interface<PlayerControlInterface>(ids[0], OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
    objects->objSetPlayerObject(ids[0]);
    int asleepFlag = objects->objGetObjectFlag("ASLEEP");
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    auto* leaderMotion = Interface<ObjectMotionInterface>(ids[0], OBJIF_MOTION);
    ASSERT_NE(members, nullptr);

    FlightWatch watch;
    float time = 0.0f;
    int frame = 0;
    while (time < LONGEST_FLIGHT && !(watch.asleep[0] && watch.asleep[1])) {
        Fly(FLIGHT_DT, FLIGHT_DT);
        time += FLIGHT_DT;
        ++frame;
        for (int m = 0; m < 2; ++m) {
            ASSERT_TRUE(Alive(ids[m])) << (m == 0 ? "leader" : "wingman") << " lost at " << time << " s";
            AircraftClass* aircraft = Aircraft(ids[m]);
            AircraftAIClass& pilot = Pilot(ids[m]);
            bool airborne = (aircraft->flightFlags & FLIGHT_AIRBORNE) != 0;
            float& airborneAt = m == 0 ? watch.leaderAirborne : watch.wingmanAirborne;
            if (airborne && airborneAt < 0.0f) airborneAt = time;
            if (pilot.task == TASK_APPROACH || pilot.task == TASK_LAND) watch.approaching[m] = true;
            bool enRoute = m == 0 ? !watch.reached.empty() && watch.reached.back() >= 3 : watch.wingmanJoined >= 0.0f;
            if (enRoute && !watch.approaching[m])
                watch.lowestEnRoute[m] = std::fmin(watch.lowestEnRoute[m], aircraft->flight.heightAboveGround);
            watch.asleep[m] = (objects->objGetObject(ids[m])->GetFlags() & asleepFlag) != 0;
        }
        AircraftAIClass& second = Pilot(ids[1]);
        if (watch.wingmanJoined < 0.0f && (second.aiFlags & IN_STATION_FLAG)) watch.wingmanJoined = time;
        if (watch.wingmanJoined >= 0.0f && !watch.approaching[1] && !watch.approaching[0]) {
            double lead[3], own[3];
            float angles[3];
            leaderMotion->GetPosition(lead);
            leaderMotion->GetAngles(angles);
            Position(ids[1], own);
            float h = angles[1];
            double sx = lead[0] + 60.0 * std::cos(h) - 60.0 * std::sin(h), sy = lead[1] - 60.0 * std::sin(h) - 60.0 * std::cos(h);
            double sz = lead[2];
            float off = static_cast<float>(std::sqrt((sx - own[0]) * (sx - own[0]) + (sy - own[1]) * (sy - own[1]) + (sz - own[2]) * (sz - own[2])));
            watch.farthestFromStation = std::fmax(watch.farthestFromStation, off);
        }
        int current = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND)->GetWaypointIndex();
        if (watch.reached.empty() || watch.reached.back() != current) watch.reached.push_back(current);
        if (frame % 30 == 0) {
            for (int m = 0; m < 2; ++m) {
                double p[3];
                Position(ids[m], p);
                AircraftAIClass& pilot = Pilot(ids[m]);
                std::printf("t=%5.1f %s task=%2d state=%2d x=%7.0f y=%7.0f altitude=%6.0f above ground=%6.0f speed=%5.1f\n",
                            time, m == 0 ? "leader " : "wingman", pilot.task, pilot.state, p[0], p[1], p[2],
                            Aircraft(ids[m])->flight.heightAboveGround, Speed(ids[m]));
            }
        }
    }

    EXPECT_GE(watch.leaderAirborne, 0.0f);
    EXPECT_LE(watch.leaderAirborne, 90.0f);
    ASSERT_GE(watch.wingmanAirborne, 0.0f);
    ASSERT_GE(watch.wingmanJoined, 0.0f) << "the wingman never reached its station";
    EXPECT_LE(watch.wingmanJoined - watch.wingmanAirborne, 180.0f);
    EXPECT_LE(watch.farthestFromStation, 100.0f);
    for (size_t i = 1; i < watch.reached.size(); ++i) EXPECT_GT(watch.reached[i], watch.reached[i - 1]);
    EXPECT_GE(watch.reached.back(), 4);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m == 0 ? "leader" : "wingman");
        EXPECT_GE(watch.lowestEnRoute[m], 100.0f);
        EXPECT_TRUE(watch.asleep[m]);
        EXPECT_GT(Aircraft(ids[m])->gearsInContact, 0);
        EXPECT_LT(Speed(ids[m]), 2.0f);
    }
}
