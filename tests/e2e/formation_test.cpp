// The host's formation objects made through OBJ from flight and ground-group records, with real
// aircraft (Wingframe) and the stand-in ground library (TestLandfix) as members, as mission
// control makes them when a flight starts: the members, the route and the interfaces the AI,
// the surface units and mission control read.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "interfaces/mission_records.h"
#include "tests/flightmodel/flight_model_fixture.h"

// Fills flight and ground-group records, turns them into formation objects and questions those
// objects through their interfaces. FormationObjectTest sets up the world: SetUp loads the ground
// classes, Flight and Group build the records, and the CreateFormation overloads hand them to OBJ.
// The formation hands out pointers into its record, so a record has to live as long as the
// formation made from it is in use. The msn object plays mission control: its answers steer the
// formation, and its log and events show what the formation asked and reported. Arrival at a
// waypoint and start times are checked after frames have run, so a test moves the group or the
// clock first, then calls Fly, then looks.
struct FormationRoutePoint {
    double x, y;
    // Holds the raw number of a WaypointType for a flight or of a GroundCommand for a ground
    // group; the record made from it decides which reading applies.
    uint16_t command;
    uint16_t objective;
};

class FormationObjectTest : public FlightModelTest {
protected:
    // The aircraft choice and the ini file come before StartMission, and the ground library is
    // loaded after it. A failed ASSERT here makes gtest skip the test body, so the tests can rely
    // on the loaded classes.
    void SetUp() override {
        FlightModelTest::SetUp();
        UseDemoAircraft(DEMO_JET);
        // The list holds a single type, which is why Group can name its trucks by index 0.
        folder->Write("TestLandfix.ini", "[TypeList]\nType001=TRUCK\n[TRUCK]\nFullName=Supply Truck\nMaxRoadSpeed=15\n");
        ASSERT_TRUE(StartMission());
        // One library is loaded under three class names, so a test can tell by class id which kind
        // of ground member a formation chose.
        for (const char* served : {"Landfix", "Seahull", "Landmover"})
            ASSERT_NE(objects->LoadObjectLibrary("TestLandfix", served), -1);
    }

    // Writes the route into the record's own waypoint array, which must be large enough for it. An
    // empty route leaves a count of 0. The waypoint's size is not written, so the default reach
    // applies unless a test sets one.
    static void SetRoute(MissionGroupRecord* group, const std::vector<FormationRoutePoint>& route, double altitude) {
        group->waypointCount = static_cast<int16_t>(route.size());
        for (size_t i = 0; i < route.size(); ++i) {
            Waypoint& waypoint = group->waypoints[i];
            waypoint.position[0] = route[i].x;
            waypoint.position[1] = route[i].y;
            waypoint.position[2] = altitude;
            waypoint.command = route[i].command;
            waypoint.objective = route[i].objective;
            waypoint.speed = 200.0f;
            // Arrival times run 60, 120, 180 and so on; the first waypoint is not due at 0.
            waypoint.arrivalTime = 60.0f * static_cast<float>(i + 1);
        }
    }

    // A flight of Stormwings at 3000 m heading north from the origin, member i 100 m right and
    // behind the one before it.
    std::unique_ptr<AircraftMission> Flight(int size, const std::vector<FormationRoutePoint>& route) {
        auto flight = std::make_unique<AircraftMission>();
        std::strcpy(flight->name, "BLUE");
        flight->size = static_cast<int16_t>(size);
        // Flag values are asked from OBJ by name rather than written as constants; the side is
        // itself an object flag and is merged into the member flags below.
        flight->alignment = static_cast<uint32_t>(objects->objGetObjectFlag("FRIENDLY"));
        flight->startPosition[2] = 3000.0;
        flight->speed = 200.0f;
        SetRoute(flight.get(), route, 3000.0);
        for (int i = 0; i < size; ++i) {
            AircraftMemberRecord& member = flight->members[i];
            std::strcpy(member.name, "BLUE");
            // Member 2, for example, stands at (200, -200, 3000).
            member.position[0] = 100.0 * i;
            member.position[1] = -100.0 * i;
            member.position[2] = 3000.0;
            member.speed = 200.0f;
            member.flags = objects->objGetObjectFlag("AIR") | static_cast<int>(flight->alignment);
            // An index of -1 together with resolveTypeByName leaves the choice of aircraft to
            // typeName; the ground records do the opposite and pick by index.
            member.typeIndex = -1;
            member.resolveTypeByName = 1;
            std::strcpy(member.typeName, DEMO_JET);
            member.textureSet = 65535;
            member.fuelPercent = 100;
            member.ammoPercent = 100;
            member.deckSpot = -1;
        }
        return flight;
    }

    // Trucks 20 m apart along x from (500, 500).
    std::unique_ptr<GroundMission> Group(int size, uint32_t flags, const std::vector<FormationRoutePoint>& route) {
        auto group = std::make_unique<GroundMission>();
        std::strcpy(group->name, "CONVOY");
        group->size = static_cast<int16_t>(size);
        group->flags = flags;
        group->alignment = static_cast<uint32_t>(objects->objGetObjectFlag("ENEMY"));
        // The start position is also where the first leg begins, so the headings and the
        // passed-waypoint checks in the tests below are worked out from (500, 500).
        group->startPosition[0] = group->startPosition[1] = 500.0;
        SetRoute(group.get(), route, 0.0);
        for (int i = 0; i < size; ++i) {
            GroundMemberRecord& member = group->members[i];
            std::strcpy(member.name, "CONVOY");
            // Member 0 stands at x = 500, member 1 at 520. The lead's place is the same as the
            // group's start.
            member.position[0] = 500.0 + 20.0 * i;
            member.position[1] = 500.0;
            member.typeIndex = 0;
            member.reserved174 = 65535;
        }
        return group;
    }

    // The overload is picked by the record's type, so a flight record cannot end up with the
    // ground formation class. OBJ itself takes the record as an untyped pointer and could not tell
    // them apart. A result of -1 means no formation was made.
    int CreateFormation(AircraftMission* flight) {
        return objects->objCreateObject(objects->objGetClassId("AircraftFormation"),
                                        objects->objGetGroupId("AircraftFormationGroup"), flight);
    }
    int CreateFormation(GroundMission* group) {
        return objects->objCreateObject(objects->objGetClassId("GroundFormation"),
                                        objects->objGetGroupId("GroundFormationGroup"), group);
    }

    // Copies the waypoint events out of all that was reported since the mission began. Nothing is
    // cleared, so the counts add up over a test: after the third waypoint the list holds three.
    std::vector<MissionEvent> WaypointEvents() {
        std::vector<MissionEvent> found;
        for (const MissionEvent& event : msn.events)
            if (event.type == EVENT_WAYPOINT_REACHED) found.push_back(event);
        return found;
    }
};

TEST_F(FormationObjectTest, MembersAreMadeInMemberOrderAtTheirRecordsAndNameTheFormation) {
    auto flight = Flight(2, {});
    auto group = Group(2, 0, {});
    for (bool aircraft : {true, false}) {
        SCOPED_TRACE(aircraft ? "flight" : "ground group");
        // Both record types share this base, so the name and side checks below serve the flight
        // and the ground group alike.
        MissionGroupRecord* record = aircraft ? static_cast<MissionGroupRecord*>(flight.get()) : group.get();
        int formation = aircraft ? CreateFormation(flight.get()) : CreateFormation(group.get());
        ASSERT_NE(formation, -1);
        auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
        ASSERT_NE(members, nullptr);
        // 32 is the most members a formation reports, so an array of this size holds whatever
        // GetMemberIds writes.
        int ids[32];
        ASSERT_EQ(members->GetMemberIds(ids), 2);
        // Places count from 0, so place 2 of a two-member group is the first one outside it.
        EXPECT_EQ(members->GetMemberObjectId(2), -1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ids[i], members->GetMemberObjectId(i));
            // Rising ids show the order of creation: the formation exists first, then member 0,
            // then member 1.
            EXPECT_GT(ids[i], i == 0 ? formation : ids[i - 1]);
            const ObjectCreateRecord& member =
                aircraft ? static_cast<const ObjectCreateRecord&>(flight->members[i]) : group->members[i];
            double position[3];
            Position(ids[i], position);
            // Exact equality holds because no frame has run since creation; after a call to Fly
            // the aircraft would have moved off their records.
            EXPECT_EQ(position[0], member.position[0]);
            EXPECT_EQ(position[1], member.position[1]);
            EXPECT_EQ(position[2], member.position[2]);
        }
        GameObjectInterface* self = objects->objGetObject(formation);
        // Creation writes the formation's own object into the leader field of the member records,
        // which is how a member knows its commander.
        EXPECT_EQ(aircraft ? flight->members[1].leader : group->members[1].leader, self);
        EXPECT_EQ(objects->ClassOf(ids[0]), objects->objGetClassId(aircraft ? "Wingframe" : "Landfix"));
        EXPECT_STREQ(Interface<ObjectInfoInterface>(formation, OBJIF_INFO)->GetName(), record->name);
        EXPECT_TRUE(self->GetFlags() & objects->objGetObjectFlag("FORMATION"));
        EXPECT_TRUE(self->GetFlags() & static_cast<int>(record->alignment));

        // The group is where its lead is.
        double lead[3], at[3];
        Position(ids[0], lead);
        Interface<ObjectMotionInterface>(formation, OBJIF_MOTION)->GetPosition(at);
        EXPECT_EQ(at[0], lead[0]);
        EXPECT_EQ(at[1], lead[1]);
        EXPECT_EQ(at[2], lead[2]);
    }
}

TEST_F(FormationObjectTest, InANetworkMissionTheModeMakesTheMembersAndMayLeaveSomeToOtherMachines) {
    // The network mode decides which machine creates each member and registers it with the
    // peers; here it makes the lead and leaves the wingman to another machine.
    msn.answers.Set("msnIsNetworkMission", 1);
    // The call is already in the log when this runs, so a count of 1 means the first call, the
    // lead. Queue supplies the return value for this one call: a real object id for the lead and
    // -1 for the wingman. The const_cast is needed because OBJ takes a non-const record.
    msn.onCreateObject = [this](int classId, int groupId, const void* record) {
        msn.answers.Queue("msnCreateObject", {msn.log.Count("msnCreateObject") == 1
                                                  ? objects->objCreateObject(classId, groupId, const_cast<void*>(record))
                                                  : -1});
    };
    auto flight = Flight(2, {});
    int formation = CreateFormation(flight.get());
    ASSERT_NE(formation, -1);
    // Two calls for two members: the formation itself was made directly through OBJ and does not
    // go through the mode.
    std::vector<RecordedCall> asked = msn.log.Of("msnCreateObject");
    ASSERT_EQ(asked.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(asked[i].Int(0), objects->objGetClassId("Wingframe"));
        EXPECT_EQ(asked[i].Int(1), objects->objGetGroupId("AircraftGroup"));
        // The formation must pass the address of the member record inside the flight, not of a
        // copy; the pointers are compared for that reason.
        EXPECT_EQ(asked[i].Pointer(2), &flight->members[i]);
    }
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    ASSERT_NE(members, nullptr);
    int lead = members->GetMemberObjectId(0);
    ASSERT_NE(lead, -1);
    EXPECT_EQ(objects->ClassOf(lead), objects->objGetClassId("Wingframe"));
    // The member that was not made here leaves its place empty instead of closing the gap, so the
    // places mean the same on each machine.
    EXPECT_EQ(members->GetMemberObjectId(1), -1);
}

// The member another machine made joins the formation here as its replica, in its own place:
// it counts, the group can follow it, and a place held by a live member or outside the group is
// not given away.
TEST_F(FormationObjectTest, AnAircraftMadeElsewhereTakesTheFreePlaceItWasMadeFor) {
    msn.answers.Set("msnIsNetworkMission", 1);
    msn.onCreateObject = [this](int classId, int groupId, const void* record) {
        msn.answers.Queue("msnCreateObject", {msn.log.Count("msnCreateObject") == 1
                                                  ? objects->objCreateObject(classId, groupId, const_cast<void*>(record))
                                                  : -1});
    };
    // Three members of which only the lead is made here, so places 1 and 2 start free; one gets
    // filled and the other shows what an empty place looks like.
    auto flight = Flight(3, {});
    int formation = CreateFormation(flight.get());
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    ASSERT_NE(members, nullptr);
    const int lead = members->GetMemberObjectId(0);
    ASSERT_EQ(members->GetLiveMemberCount(), 1);
    // what the other machine's aircraft is here: an aircraft OBJ made, not the formation
    const int elsewhere = objects->objCreateObject(objects->objGetClassId("Wingframe"),
                                                   objects->objGetGroupId("AircraftGroup"), &flight->members[1]);
    ASSERT_NE(elsewhere, -1);

    // The rows run in order on one formation. The refused rows before the accepted one must leave
    // no trace, or place 1 would no longer be free for it; the last row repeats the accepted one
    // and is refused because the place is now held.
    const struct {
        int member;
        int object;
        int taken;
    } rows[] = {
        {0, elsewhere, 0},   // the lead lives: its place stays his
        {3, elsewhere, 0},   // beyond the group's size
        {-1, elsewhere, 0},
        {1, -1, 0},
        {1, 987654, 0},      // no such object
        {1, elsewhere, 1},
        {1, elsewhere, 0},   // taken already, by a live member
    };
    for (const auto& row : rows) EXPECT_EQ(members->AddMember(row.member, row.object), row.taken) << row.member << " " << row.object;
    int ids[32];
    // The count covers the empty place too: three places with -1 in the last, while
    // GetLiveMemberCount gives 2.
    ASSERT_EQ(members->GetMemberIds(ids), 3);
    EXPECT_EQ(ids[0], lead);
    EXPECT_EQ(ids[1], elsewhere);
    EXPECT_EQ(ids[2], -1);
    EXPECT_EQ(members->GetLiveMemberCount(), 2);
    EXPECT_EQ(members->GetMemberPlace(elsewhere), 1);

    // Once the lead is gone the group follows the other machine's aircraft.
    Interface<ObjectDamageInterface>(lead, OBJIF_DAMAGE)->SetDamageState(DamageState::DESTROYED);
    double at[3], there[3];
    Interface<ObjectMotionInterface>(formation, OBJIF_MOTION)->GetPosition(at);
    Position(elsewhere, there);
    EXPECT_EQ(at[0], there[0]);
    EXPECT_EQ(at[1], there[1]);
}

// A group without flags gets Landfix members. GROUP_SEAHULL wins over GROUP_MOBILE_OBJECT when
// both are set, as the last row shows, and GROUP_CARRIER beside it does not change the class. The
// OBJ group is the same in each row, whatever the class.
TEST_F(FormationObjectTest, GroundMembersComeFromTheClassTheGroupFlagsNameAndAllStandInTheGroundGroup) {
    const struct {
        uint32_t flags;
        const char* className;
        const char* groupName;
    } rows[] = {
        {0, "Landfix", "LandfixGroup"},
        {GROUP_MOBILE_OBJECT, "Landmover", "LandfixGroup"},
        {GROUP_SEAHULL | GROUP_CARRIER, "Seahull", "LandfixGroup"},
        {GROUP_SEAHULL | GROUP_MOBILE_OBJECT, "Seahull", "LandfixGroup"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.className);
        auto group = Group(1, row.flags, {});
        int formation = CreateFormation(group.get());
        int member = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION)->GetMemberObjectId(0);
        ASSERT_NE(member, -1);
        EXPECT_EQ(objects->ClassOf(member), objects->objGetClassId(row.className));
        EXPECT_EQ(objects->GroupOf(member), objects->objGetGroupId(row.groupName));
    }
}

TEST_F(FormationObjectTest, AGroupSizeBeyondTheMemberRecordsIsBounded) {
    // A size of 40 is cut to the 32 member records, and a negative size counts as an empty group.
    const struct {
        int16_t size;
        int members;
    } rows[] = {{40, 32}, {-3, 0}};
    for (const auto& row : rows) {
        // The record is built with size 0 and the size is overwritten afterwards, because Group
        // fills as many member records as it is told and 40 would run past the array.
        auto group = Group(0, 0, {});
        group->size = row.size;
        int formation = CreateFormation(group.get());
        auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
        int ids[32];
        EXPECT_EQ(members->GetMemberIds(ids), row.members) << row.size;
        EXPECT_EQ(members->GetLiveMemberCount(), row.members) << row.size;
    }
}

TEST_F(FormationObjectTest, DestroyedMembersStopCounting) {
    auto flight = Flight(2, {});
    int formation = CreateFormation(flight.get());
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    int lead = members->GetMemberObjectId(0), wingman = members->GetMemberObjectId(1);
    EXPECT_EQ(members->GetLiveMemberCount(), 2);
    // FindLiveMember walks the group: -1 asks for the first live member, and a member's id asks
    // for the next live one after it. A result of -1 ends the walk.
    EXPECT_EQ(members->FindLiveMember(-1), lead);
    EXPECT_EQ(members->FindLiveMember(lead), wingman);
    // A place here is counted among the live members, not taken from the record: the wingman is at
    // 1 while the lead lives and moves up to 0 once the lead is destroyed.
    EXPECT_EQ(members->GetMemberPlace(wingman), 1);
    EXPECT_EQ(members->GetMemberPlace(formation), -1);

    Interface<ObjectDamageInterface>(lead, OBJIF_DAMAGE)->SetDamageState(DamageState::DESTROYED);
    EXPECT_EQ(members->GetLiveMemberCount(), 1);
    EXPECT_EQ(members->FindLiveMember(-1), wingman);
    EXPECT_EQ(members->GetMemberPlace(wingman), 0);
    // The destroyed member keeps its place in the member ids.
    int ids[32];
    ASSERT_EQ(members->GetMemberIds(ids), 2);
    EXPECT_EQ(ids[0], lead);
    // The group now follows the wingman.
    double at[3], wing[3];
    Interface<ObjectMotionInterface>(formation, OBJIF_MOTION)->GetPosition(at);
    Position(wingman, wing);
    EXPECT_EQ(at[0], wing[0]);
    // One live member is enough to keep the group on the map.
    EXPECT_EQ(members->IsShownOnMap(), 1);

    // This time the object is removed outright rather than marked destroyed, so the formation must
    // cope with an id that no longer leads to an object. One frame is run before the counts are
    // read.
    objects->objDeleteObject(wingman);
    Fly(0.01f);
    EXPECT_EQ(members->GetLiveMemberCount(), 0);
    EXPECT_EQ(members->FindLiveMember(-1), -1);
    EXPECT_EQ(members->IsShownOnMap(), 0);
}

TEST_F(FormationObjectTest, ADeactivatedGroupSleepsHoldsItsRouteAndWakesWithItsCommander) {
    auto flight = Flight(2, {{0, 8000, 0, 0}, {0, 16000, 0, 0}});
    int formation = CreateFormation(flight.get());
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    auto* route = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    int ids[32];
    ASSERT_EQ(members->GetMemberIds(ids), 2);

    // Puts the members to sleep but leaves the formation itself alone; the end of this test does
    // the reverse.
    members->SetGroupActive(0);
    for (int id : {ids[0], ids[1]}) EXPECT_FALSE(objects->objGetObject(id)->IsActive());
    EXPECT_EQ(members->IsShownOnMap(), 0);
    EXPECT_EQ(members->GetLiveMemberCount(), 2);  // asleep, not gone
    // Sets the group right on its first waypoint while it sleeps. An awake group would advance
    // within the next frame, so an index still at 0 after five frames shows that the route is
    // held.
    Interface<ObjectMotionInterface>(formation, OBJIF_MOTION)->SetPosition(flight->waypoints[0].position);
    Fly(0.05f);
    EXPECT_EQ(route->GetWaypointIndex(), 0);
    EXPECT_TRUE(WaypointEvents().empty());

    members->SetGroupActive(1);
    for (int id : {ids[0], ids[1]}) {
        EXPECT_TRUE(objects->objGetObject(id)->IsActive());
        // The aircraft still ask their formation for the route.
        EXPECT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->GetWaypointCount(), 2);
    }
    EXPECT_EQ(members->IsShownOnMap(), 1);
    // The group was not moved since it was set on waypoint 0, so the first frame after waking
    // takes the advance that sleep held back.
    Fly(0.01f);
    EXPECT_EQ(route->GetWaypointIndex(), 1);

    // A formation put to rest leads no more and is not shown.
    objects->objGetObject(formation)->SetActive(0);
    EXPECT_EQ(members->IsShownOnMap(), 0);
    // The members are awake and now at waypoint 1, yet the index stays at 1, because the formation
    // that would advance it is itself inactive.
    Interface<ObjectMotionInterface>(formation, OBJIF_MOTION)->SetPosition(flight->waypoints[1].position);
    Fly(0.01f);
    EXPECT_EQ(route->GetWaypointIndex(), 1);
}

TEST_F(FormationObjectTest, TheLeadReachingEachWaypointAdvancesTheRouteOnceAndLogsIt) {
    const std::vector<FormationRoutePoint> route = {{0, 8000, 0, 0}, {0, 16000, 0, 0}, {8000, 24000, 0, 0}};
    auto flight = Flight(2, route);
    int formation = CreateFormation(flight.get());
    auto* group = Interface<ObjectMotionInterface>(formation, OBJIF_MOTION);
    auto* command = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    int lead = members->GetMemberObjectId(0), wingman = members->GetMemberObjectId(1);
    EXPECT_EQ(command->GetWaypointCount(), 3);
    // At 200 m/s five frames cover about 10 m of the 8000 m to the first waypoint, so no arrival
    // may be reported yet.
    Fly(0.05f);
    EXPECT_TRUE(WaypointEvents().empty());

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(command->GetWaypointIndex(), k);
        Waypoint* current = nullptr;
        // The return value is the route's state: below 8 there is a current waypoint, from 8 on
        // the route has ended. The pointer may be null when only the state is wanted.
        EXPECT_LT(command->GetCurrentWaypoint(nullptr), 8);
        command->GetCurrentWaypoint(&current);
        // The pointer leads into the flight's own record, so a caller sees the waypoint itself and
        // not a copy.
        EXPECT_EQ(current, &flight->waypoints[k]);

        // Moving the group moves both aircraft by the same offset.
        double before[2][3], after[2][3];
        Position(lead, before[0]);
        Position(wingman, before[1]);
        group->SetPosition(flight->waypoints[k].position);
        Position(lead, after[0]);
        Position(wingman, after[1]);
        for (int axis = 0; axis < 3; ++axis) {
            // The lead lands exactly on the waypoint; the wingman keeps its offset from it,
            // compared with a small tolerance for rounding.
            EXPECT_EQ(after[0][axis], flight->waypoints[k].position[axis]);
            EXPECT_NEAR(after[1][axis] - before[1][axis], after[0][axis] - before[0][axis], 1e-9);
        }

        // The advance must happen once, not once a frame: after it the current waypoint is the
        // next one, thousands of metres away, so the other frames find nothing to reach.
        Fly(0.03f);  // three frames at the waypoint: one advance
        std::vector<MissionEvent> events = WaypointEvents();
        ASSERT_EQ(events.size(), static_cast<size_t>(k + 1));
        EXPECT_EQ(events[k].actor, formation);
        // For this event the weapon field carries the index of the waypoint reached, and the actor
        // is the formation rather than its lead.
        EXPECT_EQ(events[k].weapon, k);
        EXPECT_EQ(events[k].count, 1);
    }
    // Past the last waypoint the route has ended: the index is the count and nothing is handed out.
    EXPECT_EQ(command->GetWaypointIndex(), 3);
    // Preset to a known waypoint so that the check below can tell whether an ended route leaves
    // the caller's pointer alone.
    Waypoint* untouched = &flight->waypoints[0];
    EXPECT_GE(command->GetCurrentWaypoint(nullptr), 8);
    EXPECT_GE(command->GetCurrentWaypoint(&untouched), 8);
    EXPECT_EQ(untouched, &flight->waypoints[0]);
    Fly(0.05f);
    EXPECT_EQ(WaypointEvents().size(), 3u);
}

TEST_F(FormationObjectTest, AWaypointIsReachedWithinItsSizeOrOncePassedNearIt) {
    // The first leg runs north from the group's start at (500, 500) to (500, 5500).
    auto group = Group(0, 0, {{500, 5500, 1, 0}, {500, 10500, 1, 0}});
    // Only the second waypoint gets a size of its own; the first keeps the ground default, so both
    // cases are covered by one route.
    group->waypoints[1].size = 100.0f;
    int formation = CreateFormation(group.get());
    auto* command = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    // Waypoint 0 is at (500, 5500) on a leg 5000 m long. From (500, 5480) it is 20 m away, from
    // (500, 5470) 30 m and still ahead. (1500, 5600) is 100 m past the line and about 1005 m away,
    // less than the leg, so it counts; (9000, 5600) is about 8500 m away and does not. For
    // waypoint 1, (560, 10420) is 60 and 80 m off, exactly 100 m, so the limit itself still counts
    // as reached.
    const struct {
        int waypoint;
        double x, y;
        int reached;
    } rows[] = {
        {0, 500, 5480, 1},     // within the ground default of 25 m
        {0, 500, 5470, 0},     // short of it, not past it
        {0, 1500, 5600, 1},    // wide of it but past the line square to the leg
        {0, 9000, 5600, 0},    // past the line but farther off than the leg is long
        {1, 560, 10420, 1},    // within its own Size of 100 m
        {1, 500, 10350, 0},
        {2, 500, 10500, 0},    // no such waypoint
    };
    for (const auto& row : rows) {
        double at[3] = {row.x, row.y, 0.0};
        EXPECT_EQ(command->IsWaypointReached(row.waypoint, at), row.reached) << row.x << ", " << row.y;
    }
    EXPECT_EQ(command->IsWaypointReached(0, nullptr), 0);
}

TEST_F(FormationObjectTest, WaypointTypesBecomeTheAIPilotsTasks) {
    // No aircraft are needed: a formation without members still answers questions about its route.
    auto flight = Flight(0, {{0, 1000, static_cast<uint16_t>(WaypointType::TAXI), 0},
                             {0, 2000, static_cast<uint16_t>(WaypointType::TAKEOFF), 0},
                             {0, 9000, static_cast<uint16_t>(WaypointType::INITIAL_POINT), 0},
                             {0, 16000, static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT), 1},
                             {0, 9000, static_cast<uint16_t>(WaypointType::WAYPOINT), 0},
                             {0, 4000, static_cast<uint16_t>(WaypointType::APPROACH), 0},
                             {0, 2500, static_cast<uint16_t>(WaypointType::LAND_LINEUP), 0},
                             {0, 1500, static_cast<uint16_t>(WaypointType::LAND_TOUCHDOWN), 0}});
    TargetID objective = MakeTargetID(3, 5);
    flight->objective = objective;
    // Only the fourth task, at the objective point, depends on the mission type: 3 for strike, 2
    // for CAP, 5 for CAS and 1 for recon. The states are 0 up to and including that point, 1 on
    // the waypoint after it, 2 from the approach on, and 8 past the end.
    const struct {
        MissionType type;
        int tasks[9];   // per waypoint, then past the route's end
        int states[9];
    } rows[] = {
        {MissionType::STRIKE, {9, 10, 1, 3, 1, 13, 13, 14, 0}, {0, 0, 0, 0, 1, 2, 2, 2, 8}},
        {MissionType::CAP, {9, 10, 1, 2, 1, 13, 13, 14, 0}, {0, 0, 0, 0, 1, 2, 2, 2, 8}},
        {MissionType::CAS, {9, 10, 1, 5, 1, 13, 13, 14, 0}, {0, 0, 0, 0, 1, 2, 2, 2, 8}},
        {MissionType::RECON, {9, 10, 1, 1, 1, 13, 13, 14, 0}, {0, 0, 0, 0, 1, 2, 2, 2, 8}},
    };
    for (const auto& row : rows) {
        flight->missionType = static_cast<uint16_t>(row.type);
        // The mission type is changed in the record before a new formation is made, so each row is
        // judged on a formation of its own.
        int formation = CreateFormation(flight.get());
        auto* command = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
        EXPECT_EQ(command->GetObjectiveTarget(), objective);
        // Runs to 8 inclusive: an index equal to the waypoint count is valid and means the route
        // has ended.
        for (int index = 0; index <= 8; ++index) {
            SCOPED_TRACE(testing::Message() << "mission type " << static_cast<int>(row.type) << ", waypoint " << index);
            command->SetWaypointIndex(index);
            // A marker that is no objective: GetTask writes the argument just for task 3, the
            // strike on the objective, and must leave -7 standing for the others.
            int argument = -7;
            EXPECT_EQ(command->GetTask(&argument), row.tasks[index]);
            EXPECT_EQ(argument, row.tasks[index] == 3 ? objective : -7);
            EXPECT_EQ(command->GetFormationStatus(), row.states[index]);
            EXPECT_EQ(command->GetCurrentWaypoint(nullptr), row.states[index]);
        }
        command->SetWaypointIndex(-1);   // ignored
        command->SetWaypointIndex(9);    // ignored
        // Still the 8 from the last round of the loop, so neither index outside 0 to 8 was taken
        // or clamped.
        EXPECT_EQ(command->GetWaypointIndex(), 8);
    }
    // An objective that is a status entry, not a placed target, is no route target.
    flight->objective = 2;
    EXPECT_EQ(Interface<ObjectCommandInterface>(CreateFormation(flight.get()), OBJIF_COMMAND)->GetObjectiveTarget(), -1);
}

TEST_F(FormationObjectTest, AGroundUnitReadsTheGroupsRouteAndHeadingThroughItsCommander) {
    auto group = Group(2, 0, {{1500, 1500, static_cast<uint16_t>(GroundCommand::WAYPOINT), 0},
                              {1500, 2500, static_cast<uint16_t>(GroundCommand::ATTACK_POSITION), 0},
                              {500, 2500, static_cast<uint16_t>(GroundCommand::DEFEND_POSITION), 0}});
    int formation = CreateFormation(group.get());
    auto* route = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    // The second truck is asked rather than the lead, to show that the route reaches a unit
    // through its commander and not through its own position in the group.
    int member = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION)->GetMemberObjectId(1);
    auto* unit = Interface<ObjectCommandInterface>(member, OBJIF_COMMAND);
    ASSERT_NE(unit, nullptr);
    // Headings are in radians clockwise from north, kept positive. From (500, 500) to (1500, 1500)
    // is north-east, 0.785; on to (1500, 2500) is due north, 0; then to (500, 2500) is due west,
    // 4.712 and not -1.571.
    const struct {
        float heading;  // of the leg to the waypoint
        int state;      // the waypoint's command, which the units follow
    } legs[] = {{0.7853982f, 1}, {0.0f, 3}, {4.712389f, 5}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        route->SetWaypointIndex(k);
        EXPECT_EQ(unit->GetWaypointCount(), 3);
        EXPECT_EQ(unit->GetWaypointIndex(), k);
        Waypoint* current = nullptr;
        EXPECT_LT(unit->GetCurrentWaypoint(&current), 8);
        EXPECT_EQ(current, &group->waypoints[k]);
        EXPECT_NEAR(unit->GetFormationHeading(), legs[k].heading, 1e-6f);
        // For a ground group the task is the waypoint's command itself, unlike a flight, whose
        // waypoint types are translated into other task numbers.
        EXPECT_EQ(route->GetTask(nullptr), legs[k].state);
    }
    // Past its last waypoint the group defends where it stands: its units keep their sensors and
    // weapons on.
    route->SetWaypointIndex(3);
    EXPECT_EQ(unit->GetWaypointIndex(), unit->GetWaypointCount());
    EXPECT_EQ(route->GetTask(nullptr), static_cast<int>(GroundCommand::DEFEND_POSITION));
    // At the route's end the group keeps the last leg's heading.
    EXPECT_NEAR(unit->GetFormationHeading(), 4.712389f, 1e-6f);
}

// A group whose StartTime lies ahead of the mission clock sleeps until the clock reaches it; the
// player's own flight never waits, and a group the mission wakes itself stays awake.
TEST_F(FormationObjectTest, AGroupSleepsUntilTheMissionClockReachesItsStartTime) {
    auto convoy = Group(2, 0, {{500, 2000, 0, 0}});
    // The three start times are picked against the clock values 10 and 20 used below: the convoy
    // comes due at the second, the early group at neither, and the player's flight would have to
    // wait at the first if it were treated like the others.
    convoy->startTime = 20.0f;
    auto early = Group(1, 0, {{900, 2000, 0, 0}});
    early->startTime = 30.0f;
    auto own = Flight(1, {{0, 8000, 0, 0}});
    own->startTime = 20.0f;
    const int convoyFormation = CreateFormation(convoy.get());
    const int earlyFormation = CreateFormation(early.get());
    const int ownFormation = CreateFormation(own.get());
    auto* convoyMembers = Interface<FormationObjectInterface>(convoyFormation, OBJIF_FORMATION);
    int convoyIds[32], earlyIds[32], ownIds[32];
    ASSERT_EQ(convoyMembers->GetMemberIds(convoyIds), 2);
    ASSERT_EQ(Interface<FormationObjectInterface>(earlyFormation, OBJIF_FORMATION)->GetMemberIds(earlyIds), 1);
    ASSERT_EQ(Interface<FormationObjectInterface>(ownFormation, OBJIF_FORMATION)->GetMemberIds(ownIds), 1);
    // Can only be set once the flight has been made, since the player's object id comes from it.
    // This answer is what marks the flight as the player's own.
    msn.answers.Set("msnGetPlayerObjectId", ownIds[0]);
    auto active = [&](int id) { return objects->objGetObject(id)->IsActive(); };

    msn.answers.Set("msnGetMissionTime", 10.0f);
    Fly(0.05f);
    EXPECT_FALSE(active(convoyIds[0]));
    EXPECT_FALSE(active(convoyIds[1]));
    EXPECT_EQ(convoyMembers->IsShownOnMap(), 0);
    EXPECT_EQ(convoyMembers->GetLiveMemberCount(), 2);  // waiting, not gone
    EXPECT_FALSE(active(earlyIds[0]));
    EXPECT_TRUE(active(ownIds[0]));
    // The mission wakes the second group before its time: it stays awake.
    Interface<FormationObjectInterface>(earlyFormation, OBJIF_FORMATION)->SetGroupActive(1);
    // Frames run again with the clock still at 10, so a formation that checked its start time anew
    // would put the group back to sleep here.
    Fly(0.05f);
    EXPECT_TRUE(active(earlyIds[0]));
    EXPECT_FALSE(active(convoyIds[0]));

    // The clock is set exactly to the convoy's start time, so reaching it is enough; it need not
    // be passed.
    msn.answers.Set("msnGetMissionTime", 20.0f);
    Fly(0.05f);
    EXPECT_TRUE(active(convoyIds[0]));
    EXPECT_TRUE(active(convoyIds[1]));
    EXPECT_EQ(convoyMembers->IsShownOnMap(), 1);
    // Its own start time of 30 still lies ahead, so it is awake by the mission's order alone.
    EXPECT_TRUE(active(earlyIds[0]));
    EXPECT_TRUE(active(ownIds[0]));
}
