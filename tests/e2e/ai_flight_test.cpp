// Two demo jets of one flight over the demo terrain, flown by their AI pilots from start to
// finish: the leader is the player's aircraft under ForceAIPilot, the wingman an AI aircraft. They
// start on Kestrel Field's runway, take off, fly the route with the wingman in station, queue for
// the landing and land. Once a second the test prints each aircraft's state and position.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "interfaces/ter.h"
#include "tests/ai/ai_fixture.h"

namespace {

// Kestrel Field's main runway runs north from (3000, 2750) to (3000, 5250).
constexpr double FIELD_X = 3000.0;
constexpr double FIELD_ELEVATION = 45.0;
constexpr float FLIGHT_DT = 0.02f;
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
    void StartOverKestrel() {
        std::filesystem::create_directories(folder->Path() + "/Terrain/Kestrel");
        std::filesystem::copy(std::string(ENGINE_SOURCE_DIR) + "/data/Terrain/Kestrel", folder->Path() + "/Terrain/Kestrel",
                              std::filesystem::copy_options::recursive);
        SetOption("ForceAIPilot", 1, "MiscOptions");
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
        ASSERT_TRUE(host->Modules().dllLoadModule("Earthworks"));
        terrain = static_cast<TerrainInterface*>(host->Registry().Find("TER"));
        ASSERT_NE(terrain, nullptr);
        terrain->terSetDataPath("Terrain");
        terrain->terLoadTerrainList();
        ASSERT_TRUE(terrain->terSelectTerrain("Kestrel"));
        TerrainSettings settings{};
        settings.horizonDistance = 8000.0f;
        settings.detailMeshSize = 2;
        settings.detailDistanceBlend = 1;
        settings.landfixDensity = 2;
        ASSERT_TRUE(terrain->terInitTerrainSystem(&settings));
        // Room around the terrain for the landing queue's holding points.
        host->World().wldInitWorld(0, 0, 0);
        host->World().wldSetWorldBounds(20000.0f, 20000.0f, 10.0f);
        Start();
    }

    double Ground(double x, double y) { return terrain->terGetGroundHeight(x, y); }

    TerrainInterface* terrain = nullptr;
};

TEST_F(AIFlightTest, TwoJetsTakeOffFlyTheRouteInFormationAndLand) {
    StartOverKestrel();
    double field = Ground(FIELD_X, 4000.0);
    // North off the runway, a loop west and back over the sea, then south down the runway's line to
    // land on it southward.
    std::vector<AIRoutePoint> route = {
        {FIELD_X, 2850.0, field, WaypointType::TAXI, 0.0f},
        {FIELD_X, 5250.0, field, WaypointType::TAKEOFF, 90.0f},
        {2000.0, 9500.0, 700.0, WaypointType::WAYPOINT, 220.0f},
        {0.0, 13000.0, 700.0, WaypointType::WAYPOINT, 220.0f},
        {FIELD_X, 17000.0, 700.0, WaypointType::WAYPOINT, 220.0f},
        {FIELD_X, 14000.0, 700.0, WaypointType::WAYPOINT, 220.0f},
        {FIELD_X, 11000.0, 500.0, WaypointType::APPROACH, 110.0f},
        {FIELD_X, 8000.0, field + 160.0, WaypointType::LAND_LINEUP, 95.0f},
        {FIELD_X, 5000.0, field, WaypointType::LAND_TOUCHDOWN, 85.0f},
    };
    AIMemberStart leader{FIELD_X, 2850.0, field + 2.0, 0.0f, 0.0f, true};
    AIMemberStart wingman{FIELD_X + 25.0, 2800.0, field + 2.0, 0.0f, 0.0f, true};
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
            bool enRoute = m == 0 ? !watch.reached.empty() && watch.reached.back() >= 2 : watch.wingmanJoined >= 0.0f;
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
        if (frame % 50 == 0) {
            for (int m = 0; m < 2; ++m) {
                double p[3];
                Position(ids[m], p);
                AircraftAIClass& pilot = Pilot(ids[m]);
                float a[3];
                Angles(ids[m], a);
                std::printf("t=%5.1f %s task=%2d state=%2d x=%7.0f y=%7.0f alt=%6.0f agl=%6.0f speed=%5.1f wp=%d"
                            " want=%6.0f/%5.1f pitch=%5.1f roll=%5.1f in=%5.2f,%5.2f,%5.2f\n", time,
                            m == 0 ? "lead" : "wing", pilot.task, pilot.state, p[0], p[1], p[2],
                            Aircraft(ids[m])->flight.heightAboveGround, Speed(ids[m]), current, pilot.desiredAltitude,
                            pilot.desiredAirspeed, a[0] * 57.3f, a[2] * 57.3f, Input(ids[m], 0), Input(ids[m], 1), Input(ids[m], 3));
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
    EXPECT_GE(watch.reached.back(), 6);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m == 0 ? "leader" : "wingman");
        EXPECT_GE(watch.lowestEnRoute[m], 100.0f);
        EXPECT_TRUE(watch.asleep[m]);
        EXPECT_FALSE(Aircraft(ids[m])->flightFlags & FLIGHT_AIRBORNE);
    }
}
