// Two demo jets of one flight flown by their AI pilots from start to finish: the leader is the
// player's aircraft under ForceAIPilot, the wingman an AI aircraft. They start on the runway, take
// off as an element, fly the route with the wingman in station, queue for the landing and land.
// Once a second the test prints each aircraft's state and position. The first case flies over the
// host's flat world with the fake MSN; the second over the demo terrain (Earthworks) with the real
// mission control of the test mode library, whose target world gives the runway's heading.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "interfaces/msn.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "tests/ai/ai_fixture.h"

namespace {

// The runway runs north from (3000, 2750) to (3000, 5250) on the flat world, from (3000, 2700) to
// (3000, 5300) at Kestrel Field on the demo terrain.
constexpr double FIELD_X = 3000.0;
constexpr double KESTREL_FIELD_HEIGHT = 45.0;
constexpr float FLIGHT_DT = 1.0f / 30.0f;
constexpr float LONGEST_FLIGHT = 900.0f;
constexpr int IN_STATION_FLAG = 0x1;
const std::filesystem::path DEMO_DATA_SOURCE = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";

struct FlightWatch {
    float leaderAirborne = -1.0f, wingmanAirborne = -1.0f, wingmanJoined = -1.0f;
    float lowestEnRoute[2] = {1e9f, 1e9f};
    float farthestFromStation = 0.0f, farthestAt = -1.0f;
    bool approaching[2] = {false, false};
    bool asleep[2] = {false, false};
    std::vector<int> reached;
};

}  // namespace

class AIFlightTest : public AIPilotTest {
protected:
    // Minutes of flight whose drawing nobody reads: the render fake answers without recording.
    void SetUp() override {
        AIPilotTest::SetUp();
        gfx.log.SetRecording(false);
    }
    void StartFlight() {
        SetOption("ForceAIPilot", 1, "MiscOptions");
        Start();
    }
    // The element of two jets rolling together on the runway at ground height field, the wingman
    // to the right of and behind the leader, along the route; the leader is the player's. Its
    // members' ids (none when the formation was refused).
    std::vector<int> CreateElement(const std::vector<AIRoutePoint>& route, double field, int* formation) {
        AIMemberStart leader{FIELD_X, 2850.0, field + 2.0, 0.0f, 0.0f, true};
        AIMemberStart wingman{FIELD_X + 25.0, 2790.0, field + 2.0, 0.0f, 0.0f, true};
        element = Flight({leader, wingman}, route);
        std::vector<int> ids;
        *formation = CreateFlight(element.get(), &ids);
        if (*formation == -1 || ids.size() != 2u) return {};
        Interface<PlayerControlInterface>(ids[0], OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
        objects->objSetPlayerObject(ids[0]);
        return ids;
    }
    // Flies the element until both sleep or the longest flight has passed, watching what the
    // checks below need; a lost aircraft ends the flight with a failure.
    FlightWatch FlyElement(const std::vector<int>& ids, int formation);
    // Airborne within 90 s, the wingman in station within 3 minutes of its take-off and within
    // farthest metres of it (100 m unless given) until the approach, the waypoints in order,
    // nobody under 100 m above the ground from the first waypoint to the approach, both landed
    // and asleep.
    void ExpectCircuitFlown(const FlightWatch& watch, const std::vector<int>& ids, float farthest = 100.0f);

    // The flight record, which its formation reads for as long as it flies.
    std::unique_ptr<AircraftMission> element;
};

FlightWatch AIFlightTest::FlyElement(const std::vector<int>& ids, int formation) {
    int asleepFlag = objects->objGetObjectFlag("ASLEEP");
    auto* leaderMotion = Interface<ObjectMotionInterface>(ids[0], OBJIF_MOTION);
    FlightWatch watch;
    float time = 0.0f;
    int frame = 0;
    while (time < LONGEST_FLIGHT && !(watch.asleep[0] && watch.asleep[1])) {
        Fly(FLIGHT_DT, FLIGHT_DT);
        time += FLIGHT_DT;
        ++frame;
        for (int m = 0; m < 2; ++m) {
            EXPECT_TRUE(Alive(ids[m])) << (m == 0 ? "leader" : "wingman") << " lost at " << time << " s";
            if (!Alive(ids[m])) return watch;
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
            // The station the wingman keeps: its offset (60 m right, 60 m behind) turned by the
            // leader's heading; on the inside of the leader's bank it lies up to 50 m further
            // back and 50 m lower, so that the wingman does not cut across the leader.
            const float* offset = Pilot(ids[1]).formationOffset;
            double ox = offset[0], oy = offset[1], oz = offset[2];
            double roll = std::remainder(static_cast<double>(angles[2]), 2.0 * M_PI);
            if (roll > M_PI / 2.0) roll = M_PI - roll;
            if (roll < -M_PI / 2.0) roll = -roll - M_PI;
            bool outside = (ox >= 0.0 && roll <= 0.0) || (ox < 0.0 && roll >= 0.0);
            if (!outside) {
                double k = std::fmin(200.0 * std::fabs(roll), 50.0);
                oy += oy > 0.0 ? k : -k;
                oz -= k;
            }
            double h = angles[1];
            double sx = lead[0] + ox * std::cos(h) + oy * std::sin(h), sy = lead[1] - ox * std::sin(h) + oy * std::cos(h);
            double sz = lead[2] + oz;
            float off = static_cast<float>(std::sqrt((sx - own[0]) * (sx - own[0]) + (sy - own[1]) * (sy - own[1]) + (sz - own[2]) * (sz - own[2])));
            if (off > watch.farthestFromStation) {
                watch.farthestFromStation = off;
                watch.farthestAt = time;
            }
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
    return watch;
}

void AIFlightTest::ExpectCircuitFlown(const FlightWatch& watch, const std::vector<int>& ids, float farthest) {
    std::printf("airborne at %.1f s (leader) and %.1f s (wingman); the wingman in station at %.1f s\n",
                watch.leaderAirborne, watch.wingmanAirborne, watch.wingmanJoined);
    EXPECT_GE(watch.leaderAirborne, 0.0f);
    EXPECT_LE(watch.leaderAirborne, 90.0f);
    ASSERT_GE(watch.wingmanAirborne, 0.0f);
    ASSERT_GE(watch.wingmanJoined, 0.0f) << "the wingman never reached its station";
    EXPECT_LE(watch.wingmanJoined - watch.wingmanAirborne, 180.0f);
    EXPECT_LE(watch.farthestFromStation, farthest) << "farthest from station at " << watch.farthestAt << " s";
    for (size_t i = 1; i < watch.reached.size(); ++i) EXPECT_GT(watch.reached[i], watch.reached[i - 1]);
    ASSERT_FALSE(watch.reached.empty());
    EXPECT_GE(watch.reached.back(), 4);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m == 0 ? "leader" : "wingman");
        ASSERT_TRUE(Alive(ids[m]));
        EXPECT_GE(watch.lowestEnRoute[m], 100.0f);
        EXPECT_TRUE(watch.asleep[m]);
        EXPECT_GT(Aircraft(ids[m])->gearsInContact, 0);
        EXPECT_LT(Speed(ids[m]), 2.0f);
    }
}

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
    int formation = -1;
    std::vector<int> ids = CreateElement(route, field, &formation);
    ASSERT_EQ(ids.size(), 2u);
    ExpectCircuitFlown(FlyElement(ids, formation), ids);
}

// Over the demo terrain: Earthworks answers the ground (through TER and the host's world) and
// the test mode library's mission control, with the demo theater's target world loaded from a
// mission of its own, answers MSN.
class AIFlightOverTheDemoTerrainTest : public AIFlightTest {
protected:
    void SetUp() override {
        AIFlightTest::SetUp();
        namespace fs = std::filesystem;
        for (const char* part : {"missiondata", "text"})
            fs::copy(DEMO_DATA_SOURCE / part, fs::path(folder->Path()) / part, fs::copy_options::recursive);
        fs::create_directories(fs::path(folder->Path()) / "Terrain");
        fs::copy(DEMO_DATA_SOURCE / "Terrain" / "Kestrel", fs::path(folder->Path()) / "Terrain" / "Kestrel",
                 fs::copy_options::recursive);
        folder->Write("missions/Circuit.MSN",
                      "[MissionHeader]\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1990\nMissionType=CAP\n"
                      "[Weather]\nStartWindDirection=0\nStartWindSpeed=0\n");
        UseMissionLibraries([this] { return _LoadTerrainAndMode(); });
    }
    void TearDown() override {
        if (missionStarted) mission->msnStopMission();
        missionStarted = false;
        if (world) world->wldExitWorld();
        AIFlightTest::TearDown();
    }

    MissionControlInterface* mission = nullptr;
    TerrainInterface* terrain = nullptr;
    WorldInterface* world = nullptr;
    bool missionStarted = false;

private:
    // What simhost does before a flight: the terrain library, the terrain selected and started,
    // the world on it, then the mode library.
    bool _LoadTerrainAndMode() {
        if (!host->Modules().dllLoadModule("Earthworks")) return false;
        terrain = static_cast<TerrainInterface*>(host->Registry().Find("TER"));
        world = static_cast<WorldInterface*>(host->Registry().Find("WLD"));
        if (!terrain || !world) return false;
        terrain->terSetDataPath("Terrain");
        terrain->terLoadTerrainList();
        TerrainSettings settings{};
        settings.horizonDistance = 8000.0f;
        settings.detailMeshSize = 2;
        settings.detailDistanceBlend = 1;
        if (!terrain->terSelectTerrain("Kestrel") || !terrain->terInitTerrainSystem(&settings)) return false;
        world->wldInitWorld(2000, 2000, 64);
        if (!host->Modules().dllLoadModule("TestMissionMode")) return false;
        mission = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        return mission != nullptr;
    }
};

TEST_F(AIFlightOverTheDemoTerrainTest, TwoJetsTakeOffFromKestrelFieldTurnOverTheHillsAndLandThere) {
    SetOption("ForceAIPilot", 1, "MiscOptions");
    Start();
    ASSERT_TRUE(mission->msnLoadMission("Circuit"));
    ASSERT_TRUE(mission->msnStartMission());
    missionStarted = true;
    const double field = KESTREL_FIELD_HEIGHT;
    const double runwayPoint[3] = {FIELD_X, 3000.0, field};
    ASSERT_EQ(terrain->terGetGroundHeight(FIELD_X, 3000.0), field);
    EXPECT_FLOAT_EQ(mission->msnGetRunwayHeadingAtPoint(runwayPoint), 0.0f);
    // North off the runway along the coastal plain (the wingman joins), a turn east of north
    // toward the wooded hills, then the approach turns round over them (east, inside the terrain)
    // and comes back south down the runway's line to land on it southward. The approach is flown high
    // enough that a pilot waiting its turn to land circles clear of the hills east of the field,
    // and the lineup point high enough that no terrain pull-up interrupts the final.
    std::vector<AIRoutePoint> route = {
        {FIELD_X, 2850.0, field, WaypointType::TAXI, 0.0f},
        {FIELD_X, 5300.0, field, WaypointType::TAKEOFF, 90.0f},
        {FIELD_X, 22000.0, 900.0, WaypointType::WAYPOINT, 220.0f},
        {5000.0, 30000.0, 900.0, WaypointType::WAYPOINT, 220.0f},
        {FIELD_X, 16000.0, 1000.0, WaypointType::APPROACH, 110.0f},
        {FIELD_X, 9000.0, field + 200.0, WaypointType::LAND_LINEUP, 95.0f},
        {FIELD_X, 5000.0, field, WaypointType::LAND_TOUCHDOWN, 85.0f},
    };
    for (const AIRoutePoint& point : route) {
        if (point.type != WaypointType::WAYPOINT) continue;
        EXPECT_GT(point.z - terrain->terGetGroundHeight(point.x, point.y), 300.0) << point.x << "," << point.y;
    }
    int formation = -1;
    std::vector<int> ids = CreateElement(route, field, &formation);
    ASSERT_EQ(ids.size(), 2u);
    FlightWatch watch = FlyElement(ids, formation);
    // The first turn goes toward the wingman's side. As the leader banks into it the station
    // moves 50 m back and down; the wingman, now ahead of it, brakes until the station is
    // alongside again, and its braking only ends once it is a eleventh slower than the leader
    // (some 22 m/s here). The leader draws ahead while the wingman regains that speed at its
    // cruise throttle: it trails its station by a little over 100 m for a moment.
    ExpectCircuitFlown(watch, ids, 110.0f);
    // Both landed on Kestrel Field's runway.
    for (int id : ids) {
        double p[3];
        Position(id, p);
        EXPECT_NEAR(p[0], FIELD_X, 60.0);
        EXPECT_NEAR(p[1], 4000.0, 1300.0);
    }
}

// Each demo field's landing as a generated route plans it: the touchdown point at height 0
// whatever the field's height, the line-up point 9 km out at 450 m and the approach point beyond
// it. One jet per field comes at the line-up point from outside, another from across the field
// (its way home passes over the runway); each starts at its route's approach point, as a flight
// whose route turns it home. Corvid Field lies 146 m up with a hill 160 m above the runway 1.6 km
// short of its northern touchdown point, Wrenfold and Ashmoor over 100 m up among hills; Kestrel
// Field lies at 45 m on the coastal plain, its line-up point 9 km north of the runway.
// Every jet, undamaged, flies its approach and final and ends stopped on its field's runway.
TEST_F(AIFlightOverTheDemoTerrainTest, AJetFliesTheGeneratedApproachToEachDemoFieldAndStopsOnItsRunway) {
    Start();
    ASSERT_TRUE(mission->msnLoadMission("Circuit"));
    ASSERT_TRUE(mission->msnStartMission());
    missionStarted = true;
    struct Field {
        const char* name;
        double x, y, heading, touchdown, halfLength;
    };
    const Field fields[] = {{"Kestrel Field", 3000.0, 4000.0, 0.0, 1000.0, 1300.0},
                            {"Wrenfold Field", 52000.0, 14000.0, 60.0, 800.0, 1100.0},
                            {"Corvid Field", 60000.0, 88000.0, 20.0, 800.0, 1100.0},
                            {"Ashmoor Field", 92000.0, 58000.0, 135.0, 700.0, 1000.0}};
    const int asleepFlag = objects->objGetObjectFlag("ASLEEP");
    for (bool across : {false, true}) {
        std::vector<std::unique_ptr<AircraftMission>> flights;
        std::vector<int> jets;
        for (const Field& field : fields) {
            const double h = field.heading * M_PI / 180.0, s = std::sin(h), c = std::cos(h);
            const double lineupX = field.x + 9000.0 * s, lineupY = field.y + 9000.0 * c;
            // From outside: 12 km beyond the line-up point, 30 degrees off the runway's line; from
            // across: 14 km beyond the field's other end, heading for it.
            const double b = h + 30.0 * M_PI / 180.0;
            const double startX = across ? field.x - 14000.0 * s : lineupX + 12000.0 * std::sin(b);
            const double startY = across ? field.y - 14000.0 * c : lineupY + 12000.0 * std::cos(b);
            const float towardLineup = static_cast<float>(std::atan2(lineupX - startX, lineupY - startY));
            const std::vector<AIRoutePoint> route = {
                {startX, startY, 1500.0},
                {lineupX + 18000.0 * s, lineupY + 18000.0 * c, 900.0, WaypointType::APPROACH, 200.0f},
                {lineupX, lineupY, 450.0, WaypointType::LAND_LINEUP, 120.0f},
                {field.x + field.touchdown * s, field.y + field.touchdown * c, 0.0, WaypointType::LAND_TOUCHDOWN, 80.0f},
            };
            flights.push_back(Flight({{startX, startY, 1500.0, towardLineup, 200.0f, false}}, route));
            flights.back()->startWaypoint = 1;
            std::vector<int> ids;
            ASSERT_NE(CreateFlight(flights.back().get(), &ids), -1) << field.name;
            ASSERT_EQ(ids.size(), 1u);
            jets.push_back(ids[0]);
        }
        // Landed: stopped after the roll-out, the pilot's aircraft asleep.
        bool allAsleep = false;
        float time = 0.0f;
        for (; time < 700.0f && !allAsleep; time += FLIGHT_DT) {
            Fly(FLIGHT_DT, FLIGHT_DT);
            allAsleep = true;
            for (size_t f = 0; f < jets.size(); ++f) {
                ASSERT_TRUE(Alive(jets[f])) << fields[f].name << (across ? " from across" : " from outside")
                                            << ": lost at " << time << " s";
                if (Pilot(jets[f]).state != AI_ROLLOUT || !(objects->objGetObject(jets[f])->GetFlags() & asleepFlag))
                    allAsleep = false;
            }
        }
        std::printf("%s: all landed after %.0f s\n", across ? "from across" : "from outside", time);
        for (size_t f = 0; f < jets.size(); ++f) {
            const Field& field = fields[f];
            SCOPED_TRACE(std::string(field.name) + (across ? " from across" : " from outside"));
            EXPECT_TRUE(objects->objGetObject(jets[f])->GetFlags() & asleepFlag) << "still flying or rolling";
            EXPECT_GT(Aircraft(jets[f])->gearsInContact, 0);
            EXPECT_LT(Speed(jets[f]), 2.0f);
            // On the runway: along its line within its length, across it within its width.
            double p[3];
            Position(jets[f], p);
            const double h = field.heading * M_PI / 180.0;
            const double along = (p[0] - field.x) * std::sin(h) + (p[1] - field.y) * std::cos(h);
            const double aside = (p[0] - field.x) * std::cos(h) - (p[1] - field.y) * std::sin(h);
            EXPECT_LT(std::fabs(along), field.halfLength);
            EXPECT_LT(std::fabs(aside), 45.0);
            EXPECT_EQ(Pilot(jets[f]).state, AI_ROLLOUT);
        }
        for (int id : jets) objects->objDeleteObject(id);
        Fly(FLIGHT_DT, FLIGHT_DT);
    }
}

// The demo fields' runways landed on in both directions (the wind picks the runway and its
// direction), with the landing legs as the mission control lays them from a mission of flights
// going home there (`AdjustBaseWaypoint`; the flights themselves are never created, the test flies
// a jet on each route). At each field one jet comes at its approach point from the left of the
// approach leg, one from the right, and one from across the field (its way home passed over the
// runway). The landing legs keep the runway's own line and the approach leg its length, and the
// line-up point at least half its 9 km out: Kestrel Field lies 3 km from the theater's west edge
// and 4 km from its south edge, so a south wind (landing northward on its main runway) or a west
// one (eastward on its cross runway) would draw it in to a kilometre or two, and those flights
// land the other way along the runway. Every jet ends stopped on the runway it was sent to,
// alive.
TEST_F(AIFlightOverTheDemoTerrainTest, AJetLandsOnEachDemoFieldsRunwayInEachDirectionFromEachSide) {
    Start();
    struct Runway {
        const char* field;
        double x, y;          // the runway's centre
        double heading;       // degrees
        double halfLength;
        bool alone;           // the field's only runway
    };
    const Runway runways[] = {{"Kestrel Field", 3000.0, 4000.0, 0.0, 1300.0, false},
                              {"Kestrel Field", 3000.0, 4300.0, 90.0, 500.0, false},
                              {"Wrenfold Field", 52000.0, 14000.0, 60.0, 1100.0, true},
                              {"Corvid Field", 60000.0, 88000.0, 20.0, 1100.0, true},
                              {"Ashmoor Field", 92000.0, 58000.0, 135.0, 1000.0, true}};
    const int asleepFlag = objects->objGetObjectFlag("ASLEEP");
    int landed = 0;
    // East and west winds turn Kestrel Field's cross runway and the other fields each way along
    // their runways; north and south winds Kestrel Field's main runway.
    for (int wind : {270, 90, 0, 180}) {
        const bool crossWind = wind == 270 || wind == 90;
        std::string file =
            "[MissionHeader]\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1990\nMissionType=CAP\n"
            "[MissionData]\nAdjustBaseWaypoint=TRUE\n[Weather]\nWeatherType=CLEAR\nStartWindDirection=" +
            std::to_string(wind) + "\nStartWindSpeed=5\n";
        std::vector<const Runway*> flown;
        for (const Runway& runway : runways) {
            if (runway.alone ? !crossWind : (runway.heading == 90.0) != crossWind) continue;
            flown.push_back(&runway);
            const int n = static_cast<int>(flown.size());
            char section[1024];
            // Its last leg ends over the field; the landing legs are laid from its active runway.
            std::snprintf(section, sizeof section,
                          "[AircraftMission%03d]\nAircraftType=Stormwing\nName=HOME%d\nMissionType=CAP\n"
                          "Alignment=%s\nSize=1\nFormationType=Flight\nRandomChance=0\nPosition=%.0f,%.0f,1500\n"
                          "Heading=0\nSpeed=200\nWaypoint[01].Position=%.0f,%.0f,1500\nWaypoint[01].Command=WAYPOINT\n"
                          "Waypoint[02].Position=%.0f,%.0f,900\nWaypoint[02].Command=APPROACH\n"
                          "Waypoint[03].Position=%.0f,%.0f,450\nWaypoint[03].Command=LAND_LINEUP\n"
                          "Waypoint[04].Position=%.0f,%.0f,0\nWaypoint[04].Command=LAND_TOUCHDOWN\n",
                          n, n, runway.y > 50000.0 ? "ENEMY" : "FRIENDLY", runway.x, runway.y, runway.x, runway.y,
                          runway.x, runway.y, runway.x, runway.y, runway.x, runway.y);
            file += section;
        }
        folder->Write("missions/Home.MSN", file);
        ASSERT_TRUE(mission->msnLoadMission("Home")) << wind;
        ASSERT_TRUE(mission->msnStartMission()) << wind;
        missionStarted = true;
        MissionRecord* record = nullptr;
        mission->msnGetMission(&record);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->aircraftMissions.count, static_cast<int>(flown.size()));

        std::vector<std::unique_ptr<AircraftMission>> flights;
        std::vector<int> jets;
        std::vector<std::string> names;
        std::vector<const Runway*> sentTo;
        int index = 0;
        for (ListNode* node = record->aircraftMissions.head; node; node = node->next, ++index) {
            const auto* home = static_cast<const AircraftMission*>(node->item);
            ASSERT_EQ(home->waypointCount, 4);
            const Waypoint& approach = home->waypoints[1];
            const Waypoint& lineup = home->waypoints[2];
            const Waypoint& touchdown = home->waypoints[3];
            const Runway& runway = *flown[static_cast<size_t>(index)];
            // The line-up point lies on the runway's own line, the approach leg has its length.
            const double h = runway.heading * M_PI / 180.0;
            const double lineupAside = (lineup.position[0] - runway.x) * std::cos(h) - (lineup.position[1] - runway.y) * std::sin(h);
            EXPECT_NEAR(lineupAside, 0.0, 1.0) << runway.field << " " << runway.heading << ", wind " << wind;
            EXPECT_GT(std::hypot(approach.position[0] - lineup.position[0], approach.position[1] - lineup.position[1]), 5000.0)
                << runway.field << " " << runway.heading << ", wind " << wind;
            EXPECT_GE(std::hypot(lineup.position[0] - runway.x, lineup.position[1] - runway.y), 4500.0)
                << runway.field << " " << runway.heading << ", wind " << wind;
            // Left and right of the approach leg, 6 km out to its side beyond the approach point,
            // and 10 km beyond the field on the side away from the line-up point.
            const double ux = approach.position[0] - lineup.position[0], uy = approach.position[1] - lineup.position[1];
            const double leg = std::hypot(ux, uy);
            const double ax = ux / leg, ay = uy / leg;
            const double tx = lineup.position[0] - touchdown.position[0], ty = lineup.position[1] - touchdown.position[1];
            const double run = std::hypot(tx, ty);
            const struct {
                const char* side;
                double x, y;
            } starts[] = {
                {"left", approach.position[0] + 3000.0 * ax - 6000.0 * ay, approach.position[1] + 3000.0 * ay + 6000.0 * ax},
                {"right", approach.position[0] + 9000.0 * ax + 6000.0 * ay, approach.position[1] + 9000.0 * ay - 6000.0 * ax},
                {"across", touchdown.position[0] - 10000.0 * tx / run, touchdown.position[1] - 10000.0 * ty / run},
            };
            for (const auto& start : starts) {
                const float toward =
                    static_cast<float>(std::atan2(approach.position[0] - start.x, approach.position[1] - start.y));
                std::vector<AIRoutePoint> route = {{start.x, start.y, 2500.0}};
                for (int w = 1; w < 4; ++w) {
                    const Waypoint& point = home->waypoints[w];
                    route.push_back({point.position[0], point.position[1], point.position[2],
                                     static_cast<WaypointType>(point.command), point.speed});
                }
                flights.push_back(Flight({{start.x, start.y, 2500.0, toward, 200.0f, false}}, route));
                flights.back()->startWaypoint = 1;
                std::vector<int> ids;
                ASSERT_NE(CreateFlight(flights.back().get(), &ids), -1) << runway.field;
                ASSERT_EQ(ids.size(), 1u);
                jets.push_back(ids[0]);
                char name[128];
                std::snprintf(name, sizeof name, "%s runway %03.0f, wind %d, from the %s", runway.field, runway.heading,
                              wind, start.side);
                names.push_back(name);
                sentTo.push_back(&runway);
            }
        }
        // Each jet, once stopped on the ground and asleep, is judged and taken away: the next
        // to land on that runway has it clear.
        std::vector<bool> done(jets.size(), false);
        std::vector<std::array<double, 3>> last(jets.size());
        size_t left = jets.size();
        float time = 0.0f;
        for (; time < 900.0f && left > 0; time += FLIGHT_DT) {
            Fly(FLIGHT_DT, FLIGHT_DT);
            for (size_t j = 0; j < jets.size(); ++j) {
                if (done[j]) continue;
                if (!Alive(jets[j])) {
                    ADD_FAILURE() << names[j] << ": lost at " << time << " s, last at " << last[j][0] << ", " << last[j][1]
                                  << ", " << last[j][2] << " over ground " << terrain->terGetGroundHeight(last[j][0], last[j][1]);
                    done[j] = true;
                    --left;
                    continue;
                }
                Position(jets[j], last[j].data());
                if (Pilot(jets[j]).state != AI_ROLLOUT || !(objects->objGetObject(jets[j])->GetFlags() & asleepFlag)) continue;
                const Runway& runway = *sentTo[j];
                double p[3];
                Position(jets[j], p);
                const double h = runway.heading * M_PI / 180.0;
                const double along = (p[0] - runway.x) * std::sin(h) + (p[1] - runway.y) * std::cos(h);
                const double aside = (p[0] - runway.x) * std::cos(h) - (p[1] - runway.y) * std::sin(h);
                EXPECT_LT(std::fabs(along), runway.halfLength) << names[j];
                EXPECT_LT(std::fabs(aside), 45.0) << names[j];
                EXPECT_GT(Aircraft(jets[j])->gearsInContact, 0) << names[j];
                EXPECT_LT(Speed(jets[j]), 2.0f) << names[j];
                objects->objDeleteObject(jets[j]);
                done[j] = true;
                --left;
                ++landed;
            }
        }
        for (size_t j = 0; j < jets.size(); ++j) EXPECT_TRUE(done[j]) << names[j] << ": still flying or rolling";
        std::printf("wind %d: %zu jets landed after %.0f s\n", wind, jets.size(), time);
        for (size_t j = 0; j < jets.size(); ++j)
            if (!done[j] && Alive(jets[j])) objects->objDeleteObject(jets[j]);
        Fly(FLIGHT_DT, FLIGHT_DT);
        mission->msnStopMission();
        missionStarted = false;
    }
    EXPECT_EQ(landed, 3 * (4 + 4 + 1 + 1));
}

// A route that comes home at cruise height onto a landing pattern drawn in at the theater's edge,
// as the generator drew Ashmoor Field's: the line-up point 9 km out on the runway's line lies by
// the east edge, the approach point beyond it is pulled in onto the same spot, and the last leg
// of the route ends beside both, 4800 m up. The jet reaches all three at once, far above its
// glide path; it comes down round the line-up point before it turns in, and lands.
TEST_F(AIFlightOverTheDemoTerrainTest, AJetHomeAtCruiseHeightOverAPatternDrawnInAtTheEdgeComesDownAndLands) {
    Start();
    ASSERT_TRUE(mission->msnLoadMission("Circuit"));
    ASSERT_TRUE(mission->msnStartMission());
    missionStarted = true;
    const double fieldX = 92000.0, fieldY = 58000.0, heading = 135.0 * M_PI / 180.0;
    const std::vector<AIRoutePoint> route = {
        {97200.0, 47500.0, 4800.0},
        {98500.0, 52158.0, 4800.0},
        {98500.0, 51600.0, 900.0, WaypointType::APPROACH, 200.0f},
        {98364.0, 51636.0, 450.0, WaypointType::LAND_LINEUP, 120.0f},
        {92495.0, 57505.0, 0.0, WaypointType::LAND_TOUCHDOWN, 80.0f},
    };
    const float north = static_cast<float>(std::atan2(98500.0 - 97200.0, 52158.0 - 47500.0));
    std::unique_ptr<AircraftMission> flight = Flight({{97200.0, 47500.0, 4800.0, north, 200.0f, false}}, route);
    flight->startWaypoint = 1;
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    ASSERT_EQ(ids.size(), 1u);
    const int jet = ids[0];
    const int asleepFlag = objects->objGetObjectFlag("ASLEEP");
    float highestTurnIn = -1.0f, time = 0.0f;
    for (; time < 900.0f && !(objects->objGetObject(jet)->GetFlags() & asleepFlag); time += FLIGHT_DT) {
        const int before = Pilot(jet).state;
        Fly(FLIGHT_DT, FLIGHT_DT);
        ASSERT_TRUE(Alive(jet)) << "lost at " << time << " s";
        if (before != AI_FINAL && Pilot(jet).state == AI_FINAL && highestTurnIn < 0.0f)
            highestTurnIn = Aircraft(jet)->flight.altitude;
    }
    std::printf("turned in at %.0f m, landed after %.0f s\n", highestTurnIn, time);
    // Turned in within a glide of ten degrees of the runway (9 km out: under 1600 m above it).
    EXPECT_GT(highestTurnIn, 0.0f);
    EXPECT_LT(highestTurnIn, 2000.0f);
    EXPECT_TRUE(objects->objGetObject(jet)->GetFlags() & asleepFlag) << "still flying or rolling";
    EXPECT_EQ(Pilot(jet).state, AI_ROLLOUT);
    EXPECT_LT(Speed(jet), 2.0f);
    double p[3];
    Position(jet, p);
    const double along = (p[0] - fieldX) * std::sin(heading) + (p[1] - fieldY) * std::cos(heading);
    const double aside = (p[0] - fieldX) * std::cos(heading) - (p[1] - fieldY) * std::sin(heading);
    EXPECT_LT(std::fabs(along), 1000.0);
    EXPECT_LT(std::fabs(aside), 40.0);
}

// A jet at 410 m/s, 760 m up, coming back over the theater's south edge toward the ridge east of
// Kestrel Field, whose end there rises 680 m within 600 m: its route leads on past the ridge down
// at 500 m. Two seconds of look-ahead saw the ridge's flank 800 m ahead, too late to climb over it
// at that speed (it scraped over with 2 m to spare, and a jet so placed in a generated mission flew
// into it); the look-ahead grows with the speed, and the jet clears the ridge well above it.
TEST_F(AIFlightOverTheDemoTerrainTest, AFastJetHeadingBelowARidgesCrestClimbsOverIt) {
    Start();
    ASSERT_TRUE(mission->msnLoadMission("Circuit"));
    ASSERT_TRUE(mission->msnStartMission());
    missionStarted = true;
    const double startX = 12600.0, startY = -290.0;
    const float heading = static_cast<float>(286.0 * M_PI / 180.0);
    const std::vector<AIRoutePoint> route = {
        {startX, startY, 760.0},
        {startX + 9000.0 * std::sin(heading), startY + 9000.0 * std::cos(heading), 500.0, WaypointType::WAYPOINT, 400.0f},
        {startX + 30000.0 * std::sin(heading), startY + 30000.0 * std::cos(heading), 500.0, WaypointType::WAYPOINT, 400.0f},
    };
    EXPECT_GT(terrain->terGetGroundHeight(9641.0, 633.0), 650.0);
    std::unique_ptr<AircraftMission> flight = Flight({{startX, startY, 760.0, heading, 410.0f, false}}, route);
    flight->startWaypoint = 1;
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    ASSERT_EQ(ids.size(), 1u);
    float lowest = 1e9f;
    for (float time = 0.0f; time < 20.0f; time += FLIGHT_DT) {
        Fly(FLIGHT_DT, FLIGHT_DT);
        ASSERT_TRUE(Alive(ids[0])) << "lost at " << time << " s";
        lowest = std::fmin(lowest, Aircraft(ids[0])->flight.heightAboveGround);
    }
    double p[3];
    Position(ids[0], p);
    std::printf("lowest above the ground %.0f m\n", lowest);
    EXPECT_LT(p[0], 8500.0) << "past the ridge";
    EXPECT_GT(lowest, 100.0);
}

// A jet that bled its speed in a slow dogfight falls off into a dive: 37 m/s along its nose, its
// wing far past the stall, sinking near 45 m/s some 900 m above the hills north-east of the map's
// middle. Its pilot pulls up. With the throttle closed because the nose is down, as at speed, it
// sank into the ground; with the power on until it is past corner speed, and pulling while the
// nose hangs steeply down whatever its bank, it pulls out well above the hills and leaves the
// pull-up climbing. Also from a slow descending turn.
TEST_F(AIFlightOverTheDemoTerrainTest, ASlowJetSinkingInAStalledDivePullsUpAndClimbsClear) {
    struct Case {
        const char* name;
        float pitchDegrees, rollDegrees;
        float forward, up;  // body velocity, m/s
    };
    const Case cases[] = {
        {"stalled steep dive", -73.0f, 5.0f, 37.0f, -31.0f},
        {"stalled steep dive banked", -75.0f, 68.0f, 37.0f, -31.0f},
        {"slow descending turn", -25.0f, 60.0f, 40.0f, -12.0f},
    };
    Start();
    ASSERT_TRUE(mission->msnLoadMission("Circuit"));
    ASSERT_TRUE(mission->msnStartMission());
    missionStarted = true;
    const double startX = 60600.0, startY = 82000.0;
    const double ground = terrain->terGetGroundHeight(startX, startY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double startZ = ground + 900.0;
        const std::vector<AIRoutePoint> route = {
            {startX, startY, startZ},
            {startX, startY + 20000.0, 1500.0, WaypointType::WAYPOINT, 220.0f},
            {startX, startY + 40000.0, 1500.0, WaypointType::WAYPOINT, 220.0f},
        };
        std::unique_ptr<AircraftMission> flight = Flight({{startX, startY, startZ, 0.0f, 40.0f, false}}, route);
        flight->startWaypoint = 1;
        std::vector<int> ids;
        ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
        ASSERT_EQ(ids.size(), 1u);
        auto* motion = Interface<ObjectMotionInterface>(ids[0], OBJIF_MOTION);
        const float angles[3] = {static_cast<float>(c.pitchDegrees * M_PI / 180.0), 0.0f,
                                 static_cast<float>(c.rollDegrees * M_PI / 180.0)};
        motion->SetAngles(angles);
        float axes[9], velocity[3];
        motion->GetOrientation(axes);  // rows: right, forward, up
        for (int i = 0; i < 3; ++i) velocity[i] = c.forward * axes[3 + i] + c.up * axes[6 + i];
        motion->SetVelocity(velocity);
        bool pulledUp = false, climbingClear = false;
        float lowest = 1e9f;
        for (float time = 0.0f; time < 40.0f && !climbingClear; time += FLIGHT_DT) {
            Fly(FLIGHT_DT, FLIGHT_DT);
            if (!Alive(ids[0])) {
                ADD_FAILURE() << "lost at " << time << " s";
                break;
            }
            const AircraftClass* aircraft = Aircraft(ids[0]);
            lowest = std::fmin(lowest, aircraft->flight.heightAboveGround);
            if (Pilot(ids[0]).state == AI_TERRAIN_PULLUP) pulledUp = true;
            climbingClear = pulledUp && Pilot(ids[0]).state != AI_TERRAIN_PULLUP && aircraft->body.velocity[2] > 0.0f;
        }
        std::printf("%s: lowest above the ground %.0f m\n", c.name, lowest);
        EXPECT_TRUE(pulledUp);
        EXPECT_TRUE(climbingClear) << "still pulling up or sinking after 40 s";
        EXPECT_GT(lowest, 100.0f);
        if (Alive(ids[0])) objects->objDeleteObject(ids[0]);
        Fly(FLIGHT_DT, FLIGHT_DT);
    }
}

// Beyond the terrain's north edge (the host's world reaches farther), Earthworks takes every
// look-ahead line as blocked; the pilots still fly their routes there at route height instead
// of climbing away for good: one flight starts beyond the edge, the other flies out over it.
TEST_F(AIFlightOverTheDemoTerrainTest, PilotsBeyondTheTerrainsEdgeFlyTheirRoutesAtRouteHeight) {
    Start();
    ASSERT_TRUE(mission->msnLoadMission("Circuit"));
    ASSERT_TRUE(mission->msnStartMission());
    missionStarted = true;
    const double edge = terrain->terGetTerrainLength();
    ASSERT_GT(edge, 0.0);
    std::vector<std::unique_ptr<AircraftMission>> flights;
    std::vector<int> jets;
    const std::vector<std::vector<AIRoutePoint>> routes = {
        {{12000.0, edge + 15000.0, 900.0}, {60000.0, edge + 15000.0, 900.0}, {90000.0, edge + 15000.0, 900.0}},
        {{20000.0, edge + 12000.0, 900.0}, {70000.0, edge + 12000.0, 900.0}, {90000.0, edge + 12000.0, 900.0}},
    };
    const AIMemberStart starts[2] = {{10000.0, edge + 4000.0, 900.0, 0.0f, 200.0f, false},
                                     {20000.0, edge - 8000.0, 900.0, 0.0f, 200.0f, false}};
    EXPECT_LT(terrain->terGetGroundHeight(starts[1].x, starts[1].y), 400.0);
    for (int f = 0; f < 2; ++f) {
        flights.push_back(Flight({starts[f]}, routes[f]));
        std::vector<int> ids;
        ASSERT_NE(CreateFlight(flights.back().get(), &ids), -1);
        ASSERT_EQ(ids.size(), 1u);
        jets.push_back(ids[0]);
    }
    // A minute to settle on the route (the second crosses the edge in it), then a minute watched.
    float time = 0.0f;
    float highest[2] = {0.0f, 0.0f};
    int pullingUp[2] = {0, 0};
    while (time < 120.0f) {
        Fly(FLIGHT_DT, FLIGHT_DT);
        time += FLIGHT_DT;
        for (int f = 0; f < 2; ++f) {
            ASSERT_TRUE(Alive(jets[f]));
            if (time < 60.0f) continue;
            double p[3];
            Position(jets[f], p);
            EXPECT_GE(p[1], edge) << f;
            highest[f] = std::fmax(highest[f], static_cast<float>(p[2]));
            if (Pilot(jets[f]).state == AI_TERRAIN_PULLUP) ++pullingUp[f];
        }
    }
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(pullingUp[f], 0);
        EXPECT_EQ(Pilot(jets[f]).state, AI_ROUTE);
        EXPECT_LT(highest[f], 1200.0f);
    }
}

// A flight placed in the air along its route, a minute short of its third waypoint, as a mission
// flown from just before its objective starts it: its first waypoints (the taxi point and the
// climb-out at home) lie far behind. Whoever flies the lead, the player's autopilot or an AI pilot
// of its own, the flight flies on from its start waypoint and never turns back for the earlier ones.
TEST_F(AIFlightTest, AFlightStartedAlongItsRouteFliesOnFromItsStartWaypoint) {
    StartFlight();
    const std::vector<AIRoutePoint> route = {
        {3000.0, 3000.0, 0.0, WaypointType::TAXI},      {3000.0, 9000.0, 1500.0, WaypointType::DEPART},
        {0.0, 20000.0, 3000.0},                          {0.0, 40000.0, 3000.0},                          
        {12000.0, 40000.0, 3000.0},                      {24000.0, 40000.0, 3000.0},
        {3000.0, 8000.0, 900.0, WaypointType::APPROACH},
    };
    for (bool playerLeads : {false, true}) {
        SCOPED_TRACE(playerLeads ? "the player's autopilot leads" : "an AI pilot leads");
        AIMemberStart lead{0.0, 30000.0, 3000.0, 0.0f, 200.0f, false};
        AIMemberStart wingman{60.0, 29940.0, 3000.0, 0.0f, 200.0f, false};
        auto flight = Flight({lead, wingman}, route);
        flight->startWaypoint = 3;
        std::vector<int> ids;
        int formation = CreateFlight(flight.get(), &ids);
        ASSERT_NE(formation, -1);
        ASSERT_EQ(ids.size(), 2u);
        if (playerLeads) {
            Interface<PlayerControlInterface>(ids[0], OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
            objects->objSetPlayerObject(ids[0]);
        }
        auto* command = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
        std::vector<int> reached = {command->GetWaypointIndex()};
        int lowestOwnIndex = 99;  // the lead pilot's own count (the player's autopilot navigates by it)
        // 10 km to the third waypoint, 12 km east to the fourth, and on toward the fifth.
        for (float time = 0.0f; time < 150.0f; time += FLIGHT_DT) {
            Fly(FLIGHT_DT, FLIGHT_DT);
            ASSERT_TRUE(Alive(ids[0]));
            int current = command->GetWaypointIndex();
            if (current != reached.back()) reached.push_back(current);
            lowestOwnIndex = std::min(lowestOwnIndex, Pilot(ids[0]).waypointIndex);
        }
        if (playerLeads) {
            EXPECT_GE(lowestOwnIndex, 3);
        }
        ASSERT_GE(reached.size(), 3u);
        EXPECT_EQ(reached[0], 3);
        for (size_t i = 1; i < reached.size(); ++i) EXPECT_EQ(reached[i], reached[i - 1] + 1);
        double at[3];
        Position(ids[0], at);
        EXPECT_GT(at[0], 12000.0);
        EXPECT_GT(at[2], 2500.0);
        for (int id : ids) objects->objDeleteObject(id);
        objects->objDeleteObject(formation);
        Fly(FLIGHT_DT, FLIGHT_DT);
    }
}

// A wingman that follows its leader (state 24) flies for the point behind it. Its pilot came into
// the state out of a hard turn, banked 85 degrees with full roll held: the state's own steering
// rolls it out and turns it after the leader, where it once flew on banked, bled its speed and
// spiralled down.
TEST_F(AIFlightTest, AWingmanFollowingItsLeaderOutOfAHardTurnRollsOutAndHoldsItsHeight) {
    StartFlight();
    const std::vector<AIRoutePoint> route = {{0.0, 40000.0, 3000.0, WaypointType::WAYPOINT, 220.0f},
                                             {0.0, 80000.0, 3000.0, WaypointType::WAYPOINT, 220.0f}};
    std::unique_ptr<AircraftMission> flight =
        Flight({{0.0, 3000.0, 3000.0, 0.0f, 220.0f, false}, {300.0, 0.0, 3000.0, 0.0f, 220.0f, false}}, route);
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    ASSERT_EQ(ids.size(), 2u);
    const int leader = ids[0], wingman = ids[1];
    float angles[3];
    Angles(wingman, angles);
    angles[2] = 85.0f * static_cast<float>(M_PI) / 180.0f;
    Interface<ObjectMotionInterface>(wingman, OBJIF_MOTION)->SetAngles(angles);
    SetInput(wingman, AI_ROLL_CONTROL, 1.0f);
    AircraftAIClass& pilot = Pilot(wingman);
    Fly(FLIGHT_DT, FLIGHT_DT);
    ASSERT_NE(pilot.leaderObject, nullptr);
    ASSERT_EQ(pilot.SetState(AI_ESCORT_ATTACK), 1);
    float lowest = 3000.0f, lastRoll = 0.0f;
    for (float time = 0.0f; time < 20.0f; time += FLIGHT_DT) {
        Fly(FLIGHT_DT, FLIGHT_DT);
        ASSERT_TRUE(Alive(wingman));
        lowest = std::fmin(lowest, Aircraft(wingman)->flight.altitude);
        Angles(wingman, angles);
        lastRoll = angles[2];
    }
    EXPECT_EQ(pilot.state, AI_ESCORT_ATTACK);
    EXPECT_LT(std::fabs(std::remainder(lastRoll, 2.0f * static_cast<float>(M_PI))), 30.0f * M_PI / 180.0);
    EXPECT_GT(lowest, 2700.0f);
    double own[3], lead[3];
    Position(wingman, own);
    Position(leader, lead);
    // Turned after its leader: the leader ahead within 20 degrees of its nose.
    Angles(wingman, angles);
    const double bearing = std::atan2(lead[0] - own[0], lead[1] - own[1]);
    EXPECT_LT(std::fabs(std::remainder(bearing - angles[1], 2.0 * M_PI)), 20.0 * M_PI / 180.0);
}
