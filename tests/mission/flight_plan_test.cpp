// Route timing, the generated route, its base legs on the active runway, and the start of a flight
// at its airfield, over the theater fixture with one aircraft type.
#include <cmath>
#include <cstring>

#include "interfaces/aircraft_types.h"
#include "tests/mission/target_world_fixture.h"

constexpr float PLAN_TEST_PI = 3.14159265f;

// One aircraft type ("Stormwing") whose entry a test fills.
class PlanningTypeList final : public AircraftTypeListInterface {
public:
    AircraftTypeEntry entry{};
    int GetTypeCount() override { return 1; }
    const char* GetTypeFullName(int index) override { return index == 0 ? "Stormwing" : nullptr; }
    const char* GetTypeName(int index) override { return index == 0 ? "STORMWING" : nullptr; }
    int FindType(const char*) override { return 0; }
    bool GetTypeEntry(int index, void** out) override {
        *out = index == 0 ? &entry : nullptr;
        return index == 0;
    }
    bool FindTypeEntry(const char*, void** out) override {
        *out = &entry;
        return true;
    }
    const char* GetConfigFileName() override { return "Wingframe.ini"; }
    int LoadTypeData(int, const char*) override { return 0; }
    int HasCockpit(int) override { return 0; }
    int HasTypeCapability(int, int, int) override { return 0; }
    int IsTypeAllowed(int, const int*) override { return 1; }
    const char* GetHangarScreenPath(int) override { return nullptr; }
    const char* GetLoadoutFilePath(int) override { return nullptr; }
    const char* GetLoadingScreenPath(int) override { return nullptr; }
    void MarkTypeUsed(int) override {}
    void LoadUsedTypes() override {}
    void PrepareType(ObjectCreateRecord*) override {}
};

class FlightPlanTest : public TargetWorldTest {
protected:
    void Plan() {
        LoadTheater();
        types.entry.flightControl.stallSpeed = 60.0f;
        types.entry.flightControl.cruiseSpeed = 200.0f;
        types.entry.flightControl.climbSpeed = 150.0f;
        g_Mission.aircraftTypes = &types;
        WaypointSettings& plan = control->waypointSettings;
        plan.taxiTime = 60.0f;
        plan.takeoffTime = 30.0f;
        plan.initialClimbDistance = 3000.0f;
        plan.initialClimbAltitude = 500.0f;
        plan.maxInitialClimbAngle = PLAN_TEST_PI / 4;
        plan.initialPointDistance = 10000.0f;
        plan.initialPointAngle = PLAN_TEST_PI / 6;
        plan.initialPointTime = 60.0f;
        plan.attackAltitude = 300.0f;
        plan.maxApproachAngle = PLAN_TEST_PI / 4;
        plan.landApproachDistance = 8000.0f;
        plan.landApproachAltitude = 600.0f;
        plan.landLineupDistance = 4000.0f;
        plan.landLineupAltitude = 300.0f;
        plan.stackAltitudeDifference = 150.0f;
        plan.aircraftWaypointSize = 500.0f;
        control->altitudes.normal = 3000.0;
        flight = NewFlight(4);
        flight->typeIndex = 0;
        flight->takeoffArea = flight->landingArea = KESTREL_FIELD;
        flight->targetArea = MILLBROOK;
        std::strcpy(flight->name, "VIPER");
    }
    void TearDown() override {
        if (flight) FreeFlight(flight);
        g_Mission.aircraftTypes = nullptr;
        TargetWorldTest::TearDown();
    }
    PlanningTypeList types;
    AircraftMission* flight = nullptr;
};

namespace {

Waypoint _Point(WaypointType type, double x, double y, float speed) {
    Waypoint waypoint{};
    waypoint.command = static_cast<uint16_t>(type);
    waypoint.position[0] = x;
    waypoint.position[1] = y;
    waypoint.speed = speed;
    return waypoint;
}

}  // namespace

TEST_F(FlightPlanTest, LegsAreTimedByTypeAndASlowPointByItsDistance) {
    Plan();
    const double start[2] = {0.0, 0.0};
    Waypoint route[4] = {_Point(WaypointType::TAKEOFF, 0, 0, 50), _Point(WaypointType::DEPART, 0, 0, 100),
                         _Point(WaypointType::WAYPOINT, 0, 3000, 0), _Point(WaypointType::WAYPOINT, 0, 5000, 1)};
    control->TimeRoute(4, route, start);
    EXPECT_FLOAT_EQ(route[0].arrivalTime, 90.0f);
    EXPECT_FLOAT_EQ(route[1].arrivalTime, 120.0f);
    EXPECT_FLOAT_EQ(route[2].arrivalTime, 3120.0f);  // speed 0: the distance itself as seconds
    EXPECT_FLOAT_EQ(route[3].arrivalTime, 5120.0f);
}

TEST_F(FlightPlanTest, TheStartTimeNeverGoesNegativeAndARouteWithoutObjectiveKeepsItsTimes) {
    Plan();
    flight->waypointCount = 2;
    flight->waypoints[0] = _Point(WaypointType::WAYPOINT, 0, 10000, 100);
    flight->waypoints[1] = _Point(WaypointType::OBJECTIVE_POINT, 0, 20000, 100);
    flight->startPosition[1] = 0.0;
    control->mission.aircraftMissions.Append(flight);
    control->SetAircraftMissionObjectiveTime(0, 50.0f);
    EXPECT_FLOAT_EQ(flight->waypoints[1].arrivalTime, 50.0f);
    EXPECT_FLOAT_EQ(flight->waypoints[0].arrivalTime, -50.0f);
    EXPECT_EQ(flight->startTime, 0.0f);
    control->SetAircraftMissionObjectiveTime(0, 400.0f);
    EXPECT_FLOAT_EQ(flight->startTime, 200.0f);

    flight->waypoints[1].command = static_cast<uint16_t>(WaypointType::WAYPOINT);
    flight->waypoints[0].arrivalTime = 7.0f;
    flight->waypoints[1].arrivalTime = 9.0f;
    control->SetObjectiveTimes(2, flight->waypoints, 1000.0f);
    EXPECT_EQ(flight->waypoints[0].arrivalTime, 7.0f);
    EXPECT_EQ(flight->waypoints[1].arrivalTime, 9.0f);
    control->mission.aircraftMissions.Clear();
}

TEST_F(FlightPlanTest, AGeneratedRouteTakesOffAndLandsOnTheActiveRunwaysTouchdownPoints) {
    Plan();
    World().SetActiveRunways(-PLAN_TEST_PI / 2);  // wind from the west: the main runway east-bound
    AirfieldClass* airfield = World().GetTargetAreaAirfield(KESTREL_FIELD);
    ASSERT_EQ(airfield->activeRunway, 0);
    ASSERT_EQ(airfield->reversed, 0);
    host->Random().Script({1.0});
    control->BuildGeneratedRoute(flight);
    ASSERT_EQ(flight->waypointCount, 10);
    EXPECT_EQ(flight->waypoints[4].objective, 1);
    EXPECT_EQ(flight->waypoints[4].position[0], 40000.0);
    control->AdjustBaseWaypoints(flight);
    const Runway& runway = airfield->runways[0];
    EXPECT_NEAR(flight->waypoints[0].position[0], 10000.0 + runway.touchDownHead[0], 1e-6);
    EXPECT_NEAR(flight->waypoints[0].position[1], 20000.0 + runway.touchDownHead[1], 1e-6);
    EXPECT_NEAR(flight->waypoints[9].position[0], 10000.0 + runway.touchDownTail[0], 1e-6);
    EXPECT_NEAR(flight->waypoints[9].position[1], 20000.0 + runway.touchDownTail[1], 1e-6);
    EXPECT_EQ(flight->waypoints[0].speed, 150.0f);
    EXPECT_EQ(flight->waypoints[9].speed, 60.0f);
    // The line-up lies behind the landing direction: west of the field.
    EXPECT_NEAR(flight->waypoints[8].position[0], 10000.0 - 4000.0, 1e-3);
    EXPECT_EQ(control->generatedRouteCount, 1);
}

TEST_F(FlightPlanTest, ALongLegTurnsInFromTheSideAndAMissingIpDistanceStaysFinite) {
    Plan();
    // Millbrook is 30 km from the field, three IP distances: P lies one IP distance short of the
    // target and g = pi/2 + 2 (pi/2 - IPAngle).
    host->Random().Script({1.0});
    control->BuildGeneratedRoute(flight);
    float g = PLAN_TEST_PI / 2 + 2 * (PLAN_TEST_PI / 2 - PLAN_TEST_PI / 6);
    float r = 10000.0f;  // a minute at the attack speed is beyond the IP distance
    EXPECT_NEAR(flight->waypoints[2].position[0], 30000.0, 1e-3);
    EXPECT_NEAR(flight->waypoints[2].position[1], 20000.0 - 10000.0, 1e-3);
    EXPECT_NEAR(flight->waypoints[3].position[0], 40000.0 + std::sin(PLAN_TEST_PI / 2 + g) * r, 1e-2);
    EXPECT_NEAR(flight->waypoints[3].position[1], 20000.0 + std::cos(PLAN_TEST_PI / 2 + g) * r, 1e-2);

    control->waypointSettings.initialPointDistance = 0.0f;
    host->Random().Script({0.0});
    control->BuildGeneratedRoute(flight);
    ASSERT_EQ(flight->waypointCount, 10);
    for (int i = 0; i < 10; ++i)
        for (double value : flight->waypoints[i].position) EXPECT_TRUE(std::isfinite(value)) << i;
    EXPECT_NEAR(flight->waypoints[2].position[2], 3000.0 + 150.0, 1e-9);  // stacked over the first route
}

TEST_F(FlightPlanTest, ABombersLineUpIsTwiceAsFarAndHigh) {
    Plan();
    World().SetActiveRunways(-PLAN_TEST_PI / 2);
    for (int role : {0, 2}) {
        types.entry.missionData.role = static_cast<int16_t>(role);
        host->Random().Script({1.0});
        control->BuildGeneratedRoute(flight);
        control->AdjustBaseWaypoints(flight);
        float factor = role == 2 ? 2.0f : 1.0f;
        EXPECT_NEAR(flight->waypoints[8].position[0], 10000.0 - 4000.0 * factor, 1e-3) << role;
        EXPECT_EQ(flight->waypoints[8].position[2], 300.0 * factor) << role;
    }
}

// A field 10 km from the theater's west edge, its runway landed on eastward: a line-up point 12 km
// out is drawn in along the runway's line to the edge, 9.5 km out; one 24 km out would be drawn
// in to under half its distance, and the flight lands westward instead, its line-up point 24 km
// out east of the field and its touchdown point the runway's other one.
TEST_F(FlightPlanTest, ALineUpDrawnInToUnderHalfItsDistanceTurnsTheLandingRound) {
    Plan();
    terrain.mapWidth = terrain.mapHeight = 40000.0f;
    World().SetActiveRunways(-PLAN_TEST_PI / 2);
    constexpr int APPROACH = 7, LINEUP = 8, TOUCHDOWN = 9;
    const struct {
        float distance;
        double lineupX;
        bool eastward;
    } cases[] = {{4000.0f, 6000.0, true}, {12000.0f, 500.0, true}, {24000.0f, 34000.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        control->waypointSettings.landLineupDistance = c.distance;
        host->Random().Script({1.0});
        control->BuildGeneratedRoute(flight);
        control->AdjustBaseWaypoints(flight);
        const Waypoint* got = flight->waypoints;
        EXPECT_NEAR(got[LINEUP].position[0], c.lineupX, 0.01);
        EXPECT_NEAR(got[LINEUP].position[1], 20000.0, 0.01);
        EXPECT_NEAR(got[TOUCHDOWN].position[1], 20000.0, 0.01);
        // The fixture's field gives the runway's eastward touchdown point at its east end.
        EXPECT_NEAR(got[TOUCHDOWN].position[0], c.eastward ? 11200.0 : 8800.0, 0.01);
        // The approach leg keeps its length (swung round the line-up point at the edge).
        EXPECT_NEAR(std::hypot(got[APPROACH].position[0] - got[LINEUP].position[0],
                               got[APPROACH].position[1] - got[LINEUP].position[1]),
                    8000.0, 1.0);
    }
}

TEST_F(FlightPlanTest, AParkedFourShipStartsOnTheFirstFourParkingSpots) {
    Plan();
    World().SetActiveRunways(-PLAN_TEST_PI / 2);
    flight->flags = GROUP_START_ON_GROUND | GROUP_START_PARKED;
    ASSERT_TRUE(control->PlaceFlightAtAirfield(flight));
    const Runway& runway = World().GetTargetAreaAirfield(KESTREL_FIELD)->runways[0];
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(flight->members[i].position[0], 10000.0 + runway.parking[i].x, 1e-6) << i;
        EXPECT_NEAR(flight->members[i].position[1], 20000.0 + runway.parking[i].y, 1e-6) << i;
        EXPECT_EQ(flight->members[i].heading, runway.parking[i].heading);
        EXPECT_EQ(flight->members[i].startsOnGround, 1);
        EXPECT_STREQ(flight->members[i].name, "VIPER");
    }
    flight->flags = GROUP_START_ON_GROUND;  // not parked: the lead at the runway's take-off end
    ASSERT_TRUE(control->PlaceFlightAtAirfield(flight));
    EXPECT_NEAR(flight->members[0].position[0], 10000.0 + runway.takeOffTail[0], 1e-6);
    EXPECT_EQ(flight->members[0].heading, runway.heading);
    EXPECT_NEAR(flight->members[1].position[0], 10000.0 + runway.taxiTail[1].x, 1e-6);
    // A runway beside the area centre: its points already hold its offset, so the lead starts on
    // the run-up point its route begins from, not the offset again beyond it.
    World().GetTargetAreaAirfield(KESTREL_FIELD)->runways[0].offset[1] = 300.0f;
    ASSERT_TRUE(control->PlaceFlightAtAirfield(flight));
    EXPECT_NEAR(flight->members[0].position[0], 10000.0 + runway.takeOffTail[0], 1e-6);
    EXPECT_NEAR(flight->members[0].position[1], 20000.0 + runway.takeOffTail[1], 1e-6);
    EXPECT_NEAR(flight->members[1].position[1], 20000.0 + runway.taxiTail[1].y, 1e-6);
    flight->takeoffArea = MILLBROOK;
    EXPECT_FALSE(control->PlaceFlightAtAirfield(flight));
}

// A flight larger than a runway's list of spots, and a runway with none: every aircraft stands on
// a place of its own. Past the last spot the row goes on by the last spots' step (the fifth and
// sixth aircraft stood on the first spots again, or on the area's centre where the list ended), and
// a runway the field's file gives no spots borrows those of the field's runway that has them (the
// members of a flight on Kestrel Field's cross runway stood together on the field's centre).
TEST_F(FlightPlanTest, EveryMemberOfASixShipStandsOnAPlaceOfItsOwnOnEveryRunway) {
    Plan();
    AircraftMission* six = NewFlight(6);
    six->typeIndex = 0;
    six->takeoffArea = six->landingArea = KESTREL_FIELD;
    std::strcpy(six->name, "ADDER");
    AirfieldClass* airfield = World().GetTargetAreaAirfield(KESTREL_FIELD);
    ASSERT_NE(airfield, nullptr);
    const Runway& first = airfield->runways[0];
    ASSERT_EQ(first.parkingCount, 4);
    ASSERT_EQ(first.taxiTailCount, 2);
    ASSERT_EQ(airfield->runways[1].parkingCount + airfield->runways[1].taxiTailCount + airfield->runways[1].taxiHeadCount, 0);
    int crossRunwayStarts = 0;
    for (float wind : {-PLAN_TEST_PI / 2, 0.0f, PLAN_TEST_PI / 2, PLAN_TEST_PI}) {
        World().SetActiveRunways(wind);
        if (airfield->activeRunway == 1) ++crossRunwayStarts;
        for (uint32_t flags : {static_cast<uint32_t>(GROUP_START_ON_GROUND | GROUP_START_PARKED),
                               static_cast<uint32_t>(GROUP_START_ON_GROUND)}) {
            six->flags = flags;
            ASSERT_TRUE(control->PlaceFlightAtAirfield(six));
            const std::string which = "wind " + std::to_string(wind) + ", runway " + std::to_string(airfield->activeRunway) +
                                      ((flags & GROUP_START_PARKED) ? ", parked" : ", on the runway");
            for (int i = 0; i < 6; ++i)
                for (int j = i + 1; j < 6; ++j)
                    EXPECT_GE(std::hypot(six->members[i].position[0] - six->members[j].position[0],
                                         six->members[i].position[1] - six->members[j].position[1]),
                              19.9)
                        << which << ": aircraft " << i << " and " << j;
            if (flags & GROUP_START_PARKED) {
                // The first four on the parking spots (the cross runway's borrowed), the rest on along the row.
                for (int i = 0; i < 4; ++i) EXPECT_NEAR(six->members[i].position[0], 10000.0 + first.parking[i].x, 1e-6) << which;
                EXPECT_NEAR(six->members[5].position[0], 10000.0 + first.parking[3].x + 2.0 * (first.parking[3].x - first.parking[2].x),
                            1e-3)
                    << which;
            }
        }
    }
    EXPECT_GT(crossRunwayStarts, 0);
    FreeFlight(six);
}

namespace {

// A flight of the mission list with the given route types; waypoint i lies at (i x 1000, y, 1000).
AircraftMission* _ListedFlight(MissionControlClass* control, std::initializer_list<WaypointType> route, double y,
                               int takeoffArea) {
    AircraftMission* listed = NewFlight(2);
    int i = 0;
    for (WaypointType type : route) {
        listed->waypoints[i] = _Point(type, i * 1000.0, y, 100.0f + i);
        listed->waypoints[i].position[2] = 1000.0;
        ++i;
    }
    listed->waypointCount = i;
    listed->targetArea = MILLBROOK;
    listed->takeoffArea = takeoffArea;
    listed->flags = GROUP_START_ON_GROUND;
    control->mission.aircraftMissions.Append(listed);
    return listed;
}

std::vector<WaypointType> _Types(const AircraftMission* flight) {
    std::vector<WaypointType> types;
    for (int i = 0; i < flight->waypointCount; ++i) types.push_back(static_cast<WaypointType>(flight->waypoints[i].command));
    return types;
}

}  // namespace

class SupportPlanTest : public FlightPlanTest {
protected:
    void TearDown() override {
        for (int i = 0; i < control->mission.aircraftMissions.count; ++i) FreeFlight(control->GetAircraftMission(i));
        control->mission.aircraftMissions.Clear();
        FlightPlanTest::TearDown();
    }
};

TEST_F(SupportPlanTest, AnEscortFliesTheEscortedRouteHalfAStackStepAbove) {
    Plan();
    using W = WaypointType;
    AircraftMission* escorted = _ListedFlight(control.get(), {W::TAKEOFF, W::DEPART, W::WAYPOINT, W::INITIAL_POINT,
                                                              W::OBJECTIVE_POINT, W::WAYPOINT, W::APPROACH}, 5000.0, 0);
    escorted->waypoints[4].objective = 1;
    AircraftMission* escort = _ListedFlight(control.get(), {W::TAKEOFF, W::WAYPOINT, W::WAYPOINT, W::WAYPOINT,
                                                            W::APPROACH, W::WAYPOINT}, -7000.0, 0);
    escort->objective = 0;
    control->SetupEscortMission(1);
    EXPECT_EQ(_Types(escorted)[2], W::MARSHAL_POINT);
    EXPECT_EQ(_Types(escort), (std::vector<W>{W::TAKEOFF, W::MARSHAL_POINT, W::INITIAL_POINT, W::OBJECTIVE_POINT,
                                              W::APPROACH, W::WAYPOINT}));
    for (int e = 1; e <= 3; ++e) {
        EXPECT_EQ(escort->waypoints[e].position[0], escorted->waypoints[e + 1].position[0]) << e;
        EXPECT_EQ(escort->waypoints[e].position[1], 5000.0) << e;
        EXPECT_EQ(escort->waypoints[e].position[2], 1075.0) << e;
    }
    EXPECT_EQ(escort->waypoints[3].objective, 1);  // a copy of the escorted point
    EXPECT_EQ(escort->waypoints[4].position[1], -7000.0);  // its own approach

    // An escort of a flight to another target changes nothing.
    AircraftMission* elsewhere = _ListedFlight(control.get(), {W::TAKEOFF, W::WAYPOINT}, -9000.0, 0);
    elsewhere->objective = 0;
    elsewhere->targetArea = REDOUBT;
    control->SetupEscortMission(2);
    EXPECT_EQ(_Types(elsewhere)[1], W::WAYPOINT);
    EXPECT_EQ(elsewhere->waypoints[1].position[1], -9000.0);
}

TEST_F(SupportPlanTest, ASupportingFlightAttacksFromTheSupportedFlightsInitialPoint) {
    Plan();
    using W = WaypointType;
    AircraftMission* supported = _ListedFlight(control.get(), {W::TAKEOFF, W::WAYPOINT, W::INITIAL_POINT,
                                                               W::OBJECTIVE_POINT, W::WAYPOINT, W::APPROACH}, 5000.0, 0);
    AircraftMission* support = _ListedFlight(control.get(), {W::TAKEOFF, W::INITIAL_POINT, W::OBJECTIVE_POINT,
                                                             W::WAYPOINT, W::APPROACH}, -3000.0, 0);
    support->objective = 0;
    support->waypoints[2].position[2] = 400.0;
    control->AlignWithSupportedMission(1);
    const Waypoint& point = supported->waypoints[2];
    EXPECT_EQ(support->waypoints[2].position[0], point.position[0]);
    EXPECT_EQ(support->waypoints[2].position[1], point.position[1]);
    EXPECT_EQ(support->waypoints[2].position[2], point.position[2]);
    // Its own initial point moves by the same offset, (0, 8000, 600).
    EXPECT_EQ(support->waypoints[1].position[0], 1000.0);
    EXPECT_EQ(support->waypoints[1].position[1], 5000.0);
    EXPECT_EQ(support->waypoints[1].position[2], 1600.0);
    EXPECT_EQ(support->waypoints[3].position[0], supported->waypoints[3].position[0]);  // onto the target
    EXPECT_EQ(support->waypoints[4].position[1], -3000.0);
}

TEST_F(SupportPlanTest, FlightsSharingTheirRunwayStartInTheAirStackedByTheirNumber) {
    Plan();
    using W = WaypointType;
    control->altitudes.low = 600.0;
    const std::initializer_list<W> ground = {W::TAXI, W::TAKEOFF, W::DEPART, W::WAYPOINT};
    AircraftMission* player = _ListedFlight(control.get(), ground, 0.0, KESTREL_FIELD);
    AircraftMission* sameField = _ListedFlight(control.get(), ground, 0.0, KESTREL_FIELD);
    AircraftMission* departing = _ListedFlight(control.get(), {W::DEPART, W::WAYPOINT}, 0.0, KESTREL_FIELD);
    AircraftMission* firstElsewhere = _ListedFlight(control.get(), ground, 0.0, REDOUBT);
    AircraftMission* second = _ListedFlight(control.get(), ground, 0.0, REDOUBT);
    AircraftMission* third = _ListedFlight(control.get(), ground, 0.0, REDOUBT);
    control->mission.playerMission = 0;
    control->SetupAirStarts();

    EXPECT_EQ(_Types(player), (std::vector<W>(ground)));
    EXPECT_EQ(_Types(sameField), (std::vector<W>{W::WAYPOINT, W::WAYPOINT, W::WAYPOINT, W::WAYPOINT}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sameField->waypoints[i].position[2], 600.0) << i;
        EXPECT_EQ(sameField->waypoints[i].speed, 102.0f) << i;  // the departure's speed
    }
    EXPECT_EQ(sameField->waypoints[3].position[2], 1000.0);
    EXPECT_FALSE(sameField->flags & GROUP_START_ON_GROUND);
    EXPECT_EQ(sameField->members[0].startsOnGround, 0);
    // A flight that starts with its departure keeps its ground start.
    EXPECT_EQ(_Types(departing)[0], W::DEPART);
    EXPECT_TRUE(departing->flags & GROUP_START_ON_GROUND);
    // At another field the first flight keeps the runway; those after it are stacked from it.
    EXPECT_EQ(_Types(firstElsewhere)[0], W::TAXI);
    EXPECT_EQ(second->waypoints[0].position[2], 600.0);
    EXPECT_EQ(third->waypoints[0].position[2], 750.0);
}

namespace {

// The carrier's flight from its deck and back: taxi, take-off, climb-out, one leg, approach,
// line-up and touchdown.
void _CarrierRoute(AircraftMission* flight) {
    using W = WaypointType;
    const W route[] = {W::TAXI, W::TAKEOFF, W::DEPART, W::WAYPOINT, W::APPROACH, W::LAND_LINEUP, W::LAND_TOUCHDOWN};
    flight->waypointCount = 0;
    for (W type : route) flight->waypoints[flight->waypointCount++] = _Point(type, 20000.0, 20000.0, 150.0f);
    flight->flags = GROUP_START_ON_GROUND | GROUP_CARRIER_BASED;
}

// Where the point lies along the leg from `from` in the leg's direction: the fraction of the
// leg, or -1 when it is off the leg's line.
double _AlongLeg(const double from[2], const double direction[2], const double point[2]) {
    double length = direction[0] * direction[0] + direction[1] * direction[1];
    double dx = point[0] - from[0], dy = point[1] - from[1];
    if (std::fabs(dx * direction[1] - dy * direction[0]) > 1e-6 * length) return -1.0;
    return (dx * direction[0] + dy * direction[1]) / length;
}

}  // namespace

// A carrier sailing near the theater's edge: its flight's climb-out, line-up and approach stay
// over the map, the line-up on the deck's line nearer the ship and the other two drawn back
// along their own legs; in the middle of the theater nothing moves.
TEST_F(FlightPlanTest, ACarriersLegsPastTheTheatersEdgeAreDrawnBackAlongThem) {
    Plan();
    terrain.mapWidth = terrain.mapHeight = 40000.0f;
    GroundMission* carrier = static_cast<GroundMission*>(AllocBlockMemory(static_cast<int>(sizeof(GroundMission))));
    ASSERT_NE(carrier, nullptr);
    std::memset(carrier, 0, sizeof(GroundMission));
    carrier->flags = GROUP_CARRIER;
    control->mission.groundMissions.Append(carrier);  // the control frees it
    const double low = 500.0, high = 40000.0 - 500.0;  // the map less a waypoint's size

    struct Case {
        const char* name;
        double x, y;
        float heading;
        bool moved;  // some leg reaches past the edge
    };
    const Case cases[] = {
        {"mid-theater", 20000.0, 20000.0, 0.0f, false},
        {"south edge, sailing north: the line-up astern", 20000.0, 1500.0, 0.0f, true},
        {"north edge, sailing south: the line-up astern", 20000.0, 39000.0, PLAN_TEST_PI, true},
        {"north edge, sailing north: the climb-out ahead", 20000.0, 38000.0, 0.0f, true},
        {"east edge, sailing west", 39200.0, 20000.0, -PLAN_TEST_PI / 2, true},
    };
    constexpr int DEPART = 2, APPROACH = 4, LINEUP = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        carrier->startPosition[0] = c.x;
        carrier->startPosition[1] = c.y;
        carrier->heading = c.heading;
        // Without a selected terrain nothing bounds the legs: where they would end.
        ter.selected = nullptr;
        _CarrierRoute(flight);
        control->AdjustBaseWaypoints(flight);
        Waypoint free[7];
        std::memcpy(free, flight->waypoints, sizeof free);
        ter.selected = &terrain;
        _CarrierRoute(flight);
        control->AdjustBaseWaypoints(flight);
        const Waypoint* got = flight->waypoints;

        bool moved = false;
        for (int i = 0; i < 7; ++i) {
            EXPECT_GE(got[i].position[0], low) << i;
            EXPECT_LE(got[i].position[0], high) << i;
            EXPECT_GE(got[i].position[1], low) << i;
            EXPECT_LE(got[i].position[1], high) << i;
            EXPECT_EQ(got[i].position[2], free[i].position[2]) << i;
            moved = moved || got[i].position[0] != free[i].position[0] || got[i].position[1] != free[i].position[1];
        }
        EXPECT_EQ(moved, c.moved);
        const double deck[2] = {c.x, c.y};
        const double astern[2] = {free[LINEUP].position[0] - c.x, free[LINEUP].position[1] - c.y};
        const double climb[2] = {free[DEPART].position[0] - got[1].position[0],
                                 free[DEPART].position[1] - got[1].position[1]};
        const double approach[2] = {free[APPROACH].position[0] - free[LINEUP].position[0],
                                    free[APPROACH].position[1] - free[LINEUP].position[1]};
        const struct {
            const char* leg;
            const double* from;
            const double* direction;
            int waypoint;
        } legs[] = {{"line-up", deck, astern, LINEUP},
                    {"climb-out", got[1].position, climb, DEPART},
                    {"approach", got[LINEUP].position, approach, APPROACH}};
        for (const auto& leg : legs) {
            double along = _AlongLeg(leg.from, leg.direction, got[leg.waypoint].position);
            EXPECT_GE(along, 0.0) << leg.leg;
            EXPECT_LE(along, 1.0 + 1e-9) << leg.leg;
        }
    }
}
