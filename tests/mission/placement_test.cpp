// Member records of flights and ground groups: copies, formation places, ground starts and the
// carrier's racetrack.
#include <cstring>

#include "core/shell.h"
#include "mission/world/formation_table.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "tests/mission/mission_fixture.h"

namespace {

// Checks how flights and ground groups fill their member records, and how carriers get a route and
// are found again by flights. A one-place formation table is read from a temporary file, and a
// flight or group is set up by hand, passed to a single placement function and then read back.
// Placement also uses the global mission state, which the fixture saves, changes and restores
// around each test. Groups are raw memory blocks that the tests release themselves.
class PlacementTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost();
        EnterDataFolder();
        // The single place has an offset on all three axes, with different values, so a swapped
        // axis or a wrong sign shows up in the positions.
        folder->Write("missiondata/Formations.ini",
                      "[FormationType001]\nName=Single\nLevel[01].Name=Flight\nLevel[01].Size=1\n"
                      "Level[01].Formation[01]=Offset\n[Offset]\nPosition[01].Offset=-50,-30,10\n");
        formations.Read("Formations.ini");
        // The whole global is copied before it is changed, since it outlives the test and later
        // tests would otherwise see these flags.
        saved = g_Mission;
        // These bits are combined with the alignment in the member flags: a flight of side 0x10000
        // gives 0x10001, and a ground group of side 0x20000 gives 0x20002.
        g_Mission.flags.air = 0x1;
        g_Mission.flags.ground = 0x2;
    }
    void TearDown() override {
        g_Mission = saved;
        formations.Free();
        MissionTest::TearDown();
    }
    FormationTableClass formations;
    MissionFramework saved;
};

// Returns a zeroed block with no constructor run, so size, flags and waypoint count start at 0.
// The caller must release it with FreeBlockMemory, not delete.
GroundMission* _NewGroup() {
    void* block = AllocBlockMemory(static_cast<int>(sizeof(GroundMission)));
    std::memset(block, 0, sizeof(GroundMission));
    return static_cast<GroundMission*>(block);
}

}  // namespace

// Members are numbered upward from the flight's number and wrap after 99: 98, 99, then 100 modulo
// 100 = 0. The remaining fields are plain copies of the flight's own.
TEST_F(PlacementTest, MembersCopyTheFlightAndNumberOnModulo100) {
    AircraftMission* flight = NewFlight(3);
    flight->typeIndex = 4;
    flight->aircraftNumber = 98;
    flight->alignment = 0x10000;
    flight->squadron = 2;
    flight->fuelPercent = 80;
    flight->startPosition[2] = 500.0;
    flight->loadout[0] = Loadout{7, -1, 2, 0};
    FillFlightMembers(flight);
    const uint16_t numbers[] = {98, 99, 0};
    for (int i = 0; i < 3; ++i) {
        const AircraftMemberRecord& member = flight->members[i];
        EXPECT_EQ(member.aircraftNumber, numbers[i]);
        EXPECT_EQ(member.typeIndex, 4);
        EXPECT_EQ(member.flags, 0x10001);
        EXPECT_EQ(member.squadron, 2);
        EXPECT_EQ(member.fuelPercent, 80);
        EXPECT_EQ(member.position[2], 500.0);
        EXPECT_EQ(member.loadout[0].weaponType, 7);
        EXPECT_EQ(member.loadout[0].quantity, 2);
    }
    EXPECT_EQ(flight->members[3].typeIndex, 0);  // no member beyond Size
    FreeFlight(flight);
}

// The corrected size is written back to the flight as well, so 40 becomes 31 and -2 becomes 0 for
// whoever reads it next.
TEST_F(PlacementTest, SizeIsClampedTo31MembersAndBelowOneGivesNone) {
    const struct {
        int size;
        int clamped;
    } cases[] = {{32, 31}, {40, 31}, {31, 31}, {0, 0}, {-2, 0}};
    for (const auto& c : cases) {
        AircraftMission* flight = NewFlight(c.size);
        flight->typeIndex = 9;
        FillFlightMembers(flight);
        EXPECT_EQ(flight->size, c.clamped) << c.size;
        int filled = 0;
        // Type 9 serves as a marker: a filled member carries it, and the comparison adds 1 to the
        // sum for each such record.
        for (const AircraftMemberRecord& member : flight->members) filled += member.typeIndex == 9;
        EXPECT_EQ(filled, c.clamped) << c.size;
        FreeFlight(flight);
    }
}

// At 90 degrees the offset (-50, -30, 10) turns into (-30, 50, 10): x becomes 1000 - 30 = 970 and
// y becomes 2000 + 50 = 2050. Height is not affected by the heading, so z is 3010.
TEST_F(PlacementTest, AFormationOffsetTurnsWithTheFlightsHeading) {
    AircraftMission* flight = NewFlight(1);
    std::strcpy(flight->name, "CARDINAL");
    flight->startPosition[0] = 1000.0;
    flight->startPosition[1] = 2000.0;
    flight->startPosition[2] = 3000.0;
    flight->heading = 1.5707964f;  // 90 degrees: flying along +x
    flight->speed = 150.0f;
    PlaceFlightInFormation(flight, &formations);
    const AircraftMemberRecord& member = flight->members[0];
    EXPECT_NEAR(member.position[0], 970.0, 1e-4);
    EXPECT_NEAR(member.position[1], 2050.0, 1e-4);
    EXPECT_NEAR(member.position[2], 3010.0, 1e-9);
    EXPECT_STREQ(member.name, "CARDINAL");
    EXPECT_EQ(member.speed, 150.0f);
    EXPECT_EQ(member.startsOnGround, 0);
    FreeFlight(flight);
}

TEST_F(PlacementTest, GroundUnitsTakeTheGroupsNameTypeAndSide) {
    GroundMission* group = _NewGroup();
    std::strcpy(group->name, "CONVOY");
    group->size = 1;
    group->typeIndex = 3;
    group->alignment = 0x20000;
    PlaceGroundInFormation(group, &formations);
    EXPECT_STREQ(group->members[0].name, "CONVOY");
    EXPECT_EQ(group->members[0].typeIndex, 3);
    EXPECT_EQ(group->members[0].flags, 0x20002);
    EXPECT_EQ(group->members[0].reserved174, 65535);
    // The group stands at the origin with heading 0, so the formation offset arrives unturned.
    EXPECT_NEAR(group->members[0].position[1], -30.0, 1e-9);
    FreeBlockMemory(group);
}

// A ground start is handled here for carrier-based flights of more than one aircraft and for a
// lone aircraft. The return value tells whether the flight was placed.
TEST_F(PlacementTest, CarrierBasedAndSingleAircraftStartOnTheGround) {
    AircraftMission* flight = NewFlight(2);
    flight->flags = GROUP_START_ON_GROUND | GROUP_CARRIER_BASED;
    flight->startPosition[0] = 11.0;
    flight->startPosition[2] = 40.0;
    flight->speed = 90.0f;
    // Both this height and the flight's start height of 40 must give way to 0, which proves that
    // the member record is really overwritten.
    flight->members[1].position[2] = 99.0;
    EXPECT_TRUE(PlaceFlightOnGround(flight, true));
    EXPECT_EQ(flight->members[1].position[0], 11.0);
    EXPECT_EQ(flight->members[1].position[2], 0.0);
    EXPECT_EQ(flight->members[1].speed, 0.0f);
    EXPECT_EQ(flight->members[1].startsOnGround, 1);
    FreeFlight(flight);

    AircraftMission* single = NewFlight(1);
    single->flags = GROUP_START_ON_GROUND;
    EXPECT_TRUE(PlaceFlightOnGround(single, false));
    EXPECT_EQ(single->members[0].startsOnGround, 1);
    EXPECT_FALSE(PlaceFlightOnGround(single, true));  // a generated mission: its airfield places it
    FreeFlight(single);
}

// Speed 10 at a turn rate of 0.05 gives a turn radius of 10 / 0.05 = 200. The two long legs
// therefore lie 400 apart, and each waypoint carries 200 as its size. From (5000, 7000) the
// corners are (5000, 1000), (4600, 1000), (4600, 13000) and (5000, 13000).
TEST_F(PlacementTest, CarrierRacetrackRunsIntoTheWind) {
    GroundMission* carrier = _NewGroup();
    carrier->flags = GROUP_CARRIER;
    carrier->size = 1;
    carrier->startPosition[0] = 5000.0;
    carrier->startPosition[1] = 7000.0;
    ASSERT_TRUE(GiveCarrierRoute(carrier, 10.0f, 0.05f, 0.0f, &formations));
    ASSERT_EQ(carrier->waypointCount, 4);
    const double expected[4][2] = {{0, -6000}, {-400, -6000}, {-400, 6000}, {0, 6000}};
    // The closing waypoint has speed 1, unlike the other three, which take the speed passed in.
    const float speeds[4] = {10.0f, 10.0f, 10.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        const Waypoint& waypoint = carrier->waypoints[i];
        EXPECT_NEAR(waypoint.position[0], 5000.0 + expected[i][0], 1e-3) << i;
        EXPECT_NEAR(waypoint.position[1], 7000.0 + expected[i][1], 1e-3) << i;
        EXPECT_EQ(waypoint.position[2], 0.0);
        EXPECT_NEAR(waypoint.size, 200.0f, 1e-3) << i;
        EXPECT_EQ(waypoint.speed, speeds[i]) << i;
        EXPECT_EQ(waypoint.command, static_cast<uint16_t>(GroundCommand::WAYPOINT));
    }
    // Heading 0 points along +y, so pi points along -y, towards the first corner.
    EXPECT_NEAR(carrier->heading, 3.14159265f, 1e-6);
    EXPECT_EQ(carrier->speed, 10.0f);
    EXPECT_EQ(carrier->members[0].reserved174, 65535);  // placed in formation afterwards
    FreeBlockMemory(carrier);
}

// The radius is speed divided by turn rate, so a rate of zero or below has no usable result and
// the group is left without waypoints.
TEST_F(PlacementTest, NoRacetrackWithoutATurnRateOrWhenTheCarrierHasARoute) {
    for (float turnRate : {0.0f, -0.1f}) {
        GroundMission* carrier = _NewGroup();
        carrier->flags = GROUP_CARRIER;
        EXPECT_FALSE(GiveCarrierRoute(carrier, 10.0f, turnRate, 0.0f, &formations));
        EXPECT_EQ(carrier->waypointCount, 0);
        FreeBlockMemory(carrier);
    }
    GroundMission* routed = _NewGroup();
    routed->waypointCount = 1;
    // A recognisable coordinate, so that any overwriting of the existing route would be noticed.
    routed->waypoints[0].position[0] = 77.0;
    EXPECT_FALSE(GiveCarrierRoute(routed, 10.0f, 0.05f, 0.0f, &formations));
    EXPECT_EQ(routed->waypointCount, 1);
    EXPECT_EQ(routed->waypoints[0].position[0], 77.0);
    FreeBlockMemory(routed);
}

// The distance is measured from a deck waypoint, not from the flight's start. Touchdown at x = 850
// is 50 from the far carrier and 750 from the near one; once the flight starts on the ground, its
// taxi waypoint at 120 decides, 20 from the near carrier and 780 from the far one.
TEST_F(PlacementTest, FlightsFindTheNearestCarrierToTheirDeck) {
    ListClass<GroundMission> groups;
    GroundMission* near = _NewGroup();
    GroundMission* far = _NewGroup();
    GroundMission* notCarrier = _NewGroup();
    near->flags = far->flags = GROUP_CARRIER;
    near->startPosition[0] = 100.0;
    far->startPosition[0] = 900.0;
    groups.Append(notCarrier);
    groups.Append(far);
    groups.Append(near);
    AircraftMission* flight = NewFlight(1);
    // Measured from here, the far carrier would win both times, so the second result shows that
    // the taxi waypoint was used.
    flight->startPosition[0] = 5000.0;
    flight->waypointCount = 2;
    flight->waypoints[1].command = static_cast<uint16_t>(WaypointType::LAND_TOUCHDOWN);
    flight->waypoints[1].position[0] = 850.0;
    EXPECT_EQ(FindCarrierOfFlight(flight, &groups), far);
    flight->flags = GROUP_START_ON_GROUND;
    flight->waypoints[0].command = static_cast<uint16_t>(WaypointType::TAXI);
    flight->waypoints[0].position[0] = 120.0;
    EXPECT_EQ(FindCarrierOfFlight(flight, &groups), near);
    FreeFlight(flight);
    for (GroundMission* group : {near, far, notCarrier}) FreeBlockMemory(group);
}

// The area occupies the low 16 bits and the index starts at bit 16, with 0x40000000 set on top.
// Area 3 and index 5 give 0x40000000 + 0x50000 + 3, and the index comes back without that top bit.
TEST(TargetIdTest, PacksAreaAndIndex) {
    EXPECT_EQ(MakeTargetID(3, 5), 0x40050003);
    EXPECT_EQ(TargetIDArea(0x40050003), 3);
    EXPECT_EQ(TargetIDIndex(0x40050003), 5);
    EXPECT_EQ(FindRecordName(MISSION_TYPE_NAMES, 17, "sead", 0), 6);
    EXPECT_EQ(FindRecordName(TRAINING_STANDARD_NAMES, 3, "", 1), 1);
}
