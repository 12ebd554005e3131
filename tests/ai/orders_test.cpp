// Orders and commands of the pilot, through the demo jet and the host's AircraftFormation.
#include <algorithm>

#include "interfaces/weapon_types.h"
#include "tests/ai/ai_fixture.h"
#include "tests/support/fake_vmg.h"

class OrdersTest : public AIPilotTest {
protected:
    // A two-ship flight on a route north at 3000 m, the wingman 60 m right and behind; its members'
    // ids in ids. The flight's command interface.
    ObjectCommandInterface* TwoShipFlight(std::vector<int>* ids) {
        flightRecord = Flight({{0.0, 0.0}, {60.0, -60.0}}, {{0.0, 9000.0, 3000.0}});
        int formation = CreateFlight(flightRecord.get(), ids);
        return formation == -1 ? nullptr : Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    }

    // The object given the air or the ground flag in place of either it had; its id.
    int Flagged(int id, int flag) {
        const int air = objects->objGetObjectFlag("AIR"), ground = objects->objGetObjectFlag("GROUND");
        GameObjectInterface* object = objects->objGetObject(id);
        object->SetFlags((object->GetFlags() & ~(air | ground)) | flag);
        return id;
    }

    std::unique_ptr<AircraftMission> flightRecord;
};

TEST_F(OrdersTest, AnOrderEqualToTheTaskIsRefusedExceptFree) {
    Start();
    int id = LoneJet();
    AircraftAIClass& pilot = Pilot(id);
    for (int order : {1, 2, 3, 5, 6, 9, 10, 13, 14, 15}) {
        pilot.task = order;
        EXPECT_EQ(pilot.HandleOrder(order, 0), 0) << order;
        EXPECT_EQ(pilot.task, order);
    }
    pilot.task = TASK_FREE;
    pilot.stateBusy = 1;
    EXPECT_NE(pilot.HandleOrder(TASK_FREE, 0), 0);
    EXPECT_EQ(pilot.stateBusy, 0);
}

TEST_F(OrdersTest, Command36AnswersHowThePilotIsEngaged) {
    Start();
    int id = LoneJet();
    AircraftAIClass& pilot = Pilot(id);
    auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
    struct Case {
        int engaged, state, offensive, answer;
    };
    for (const Case& c : {Case{0, AI_GUN_ATTACK, 1, 0}, Case{1, AI_GUN_ATTACK, 0, 1}, Case{1, AI_CLOSE_PURSUIT, 1, 2},
                          Case{1, AI_DEFENSIVE_TURN, 0, 3}}) {
        pilot.engaged = static_cast<int16_t>(c.engaged);
        pilot.state = c.state;
        pilot.offensive = c.offensive;
        EXPECT_EQ(command->SendCommand(36, -1, nullptr), c.answer) << c.state;
    }
}

TEST_F(OrdersTest, Command37RefusesAnAirObjectToABomberAndToAPilotWithoutAirWeapons) {
    Start();
    int id = LoneJet();
    int enemy = LoneJet(0.0, 3000.0, 3000.0);
    GameObjectInterface* enemyObject = objects->objGetObject(enemy);
    enemyObject->SetFlags(enemyObject->GetFlags() | objects->objGetObjectFlag("AIR"));
    msn.answers.Set("msnGetRelation", static_cast<int>(ALIGNMENT_HOSTILE));
    AircraftAIClass& pilot = Pilot(id);
    AircraftClass* aircraft = Aircraft(id);
    int16_t role = pilot.typeEntry->missionData.role;
    struct Case {
        int16_t role;
        uint32_t weapons;
        int answer;
    };
    for (const Case& c : {Case{AIRCRAFT_BOMBER, AVAILABLE_GUNS | AVAILABLE_REAR_INFRARED, 1}, Case{AIRCRAFT_FIGHTER, AVAILABLE_BOMBS, 2}}) {
        pilot.typeEntry->missionData.role = c.role;
        aircraft->availableWeapons = c.weapons;
        pilot.state = AI_ROUTE;
        EXPECT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(37, -1, &enemy), c.answer);
        EXPECT_EQ(pilot.state, AI_ROUTE);
        EXPECT_EQ(pilot.engagingAssigned, 0);
        EXPECT_EQ(pilot.engaged, 0);
    }
    pilot.typeEntry->missionData.role = role;
}

TEST_F(OrdersTest, ReturnToBaseAimsAbovePastTheLandingPointsByPlace) {
    Start();
    std::vector<AIMemberStart> three = {{0.0, 0.0}, {100.0, -100.0}, {200.0, -200.0}};
    auto flight = Flight(three, {{0.0, 5000.0, 1000.0}, {0.0, 9000.0, 1200.0}, {0.0, 12000.0, 300.0, WaypointType::LAND_LINEUP},
                                 {0.0, 14000.0, 0.0, WaypointType::LAND_TOUCHDOWN}});
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    ASSERT_EQ(ids.size(), 3u);
    AircraftAIClass& third = Pilot(ids[2]);
    third.task = TASK_ROUTE;
    EXPECT_NE(third.HandleOrder(TASK_RETURN_TO_BASE, 0), 0);
    EXPECT_EQ(third.task, TASK_RETURN_TO_BASE);
    EXPECT_EQ(third.waypointIndex, 1);
    EXPECT_DOUBLE_EQ(third.destination[1], 9000.0);
    EXPECT_DOUBLE_EQ(third.destination[2], 1500.0);

    auto empty = Flight({{5000.0, 0.0}}, {});
    ids.clear();
    ASSERT_NE(CreateFlight(empty.get(), &ids), -1);
    AircraftAIClass& lone = Pilot(ids[0]);
    lone.task = TASK_ROUTE;
    EXPECT_NE(lone.HandleOrder(TASK_RETURN_TO_BASE, 0), 0);
    EXPECT_EQ(lone.waypointIndex, -1);
    EXPECT_EQ(lone.currentWaypoint, nullptr);
}

TEST_F(OrdersTest, ApproachOnARouteUnderTwoPointsIsRefusedAndTheLeaderlessPilotFliesTheRoute) {
    Start();
    auto flight = Flight({{0.0, 0.0}}, {{0.0, 5000.0, 1000.0}});
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    AircraftAIClass& pilot = Pilot(ids[0]);
    pilot.task = TASK_FREE;
    EXPECT_EQ(pilot.HandleOrder(TASK_APPROACH, 0), 0);
    EXPECT_EQ(pilot.task, TASK_ROUTE);
}

TEST_F(OrdersTest, AWingmanRegistersWithItsLeaderThroughTheFormation) {
    Start();
    auto flight = Flight({{0.0, 0.0}, {60.0, -60.0}}, {{0.0, 9000.0, 3000.0}});
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    EXPECT_EQ(Pilot(ids[0]).wingmanObject, objects->objGetObject(ids[1]));
    EXPECT_EQ(Pilot(ids[1]).leaderObject, objects->objGetObject(ids[0]));
    EXPECT_FLOAT_EQ(Pilot(ids[1]).formationOffset[0], 60.0f);
    EXPECT_FLOAT_EQ(Pilot(ids[1]).formationOffset[1], -60.0f);
}

// A shot-down aircraft falls on as an active object until it strikes the ground: the flight
// hands out the next hostile, never the wreck.
TEST_F(OrdersTest, TheFlightHandsOutNoShotDownAircraft) {
    Start();
    std::vector<int> ids;
    auto* command = TwoShipFlight(&ids);
    ASSERT_NE(command, nullptr);
    const int air = objects->objGetObjectFlag("AIR");
    auto flagged = [&](int id) {
        GameObjectInterface* object = objects->objGetObject(id);
        object->SetFlags(object->GetFlags() | air);
        return id;
    };
    for (int id : ids) flagged(id);
    const int near = flagged(LoneJet(0.0, 3000.0, 3000.0));
    const int far = flagged(LoneJet(0.0, 7000.0, 3000.0));
    msn.answers.Set("msnGetRelation", static_cast<int>(ALIGNMENT_HOSTILE));
    auto* damage = Interface<ObjectDamageInterface>(near, OBJIF_DAMAGE);
    ASSERT_NE(damage, nullptr);
    const struct {
        DamageState state;
        int handedOut;
    } rows[] = {{DamageState::DISABLED, near}, {DamageState::DESTROYED, far}};
    for (const auto& row : rows) {
        damage->SetDamageState(row.state);
        ASSERT_TRUE(objects->objGetObject(near)->IsActive());
        EXPECT_EQ(command->SendCommand(52, -1, nullptr), row.handedOut) << static_cast<int>(row.state);
    }
}

// A member whose contact another member already chases asks the flight for a target (52, without
// its id) and a member on a ground attack asks for one (57, with its id): the flight hands out the
// nearest hostile aircraft or ground object that no live member has, within reach; never one of
// its own.
TEST_F(OrdersTest, TheFlightHandsOutTheNearestHostileNoMemberHas) {
    Start();
    std::vector<int> ids;
    auto* command = TwoShipFlight(&ids);
    ASSERT_NE(command, nullptr);
    const int air = objects->objGetObjectFlag("AIR"), ground = objects->objGetObjectFlag("GROUND");
    auto flagged = [&](int id, int flag) { return Flagged(id, flag); };
    for (int id : ids) flagged(id, air);
    int near = flagged(LoneJet(0.0, 3000.0, 3000.0), air);
    int far = flagged(LoneJet(0.0, 7000.0, 3000.0), air);
    flagged(LoneJet(0.0, 12000.0, 3000.0), air);  // beyond 10 km of the lead
    int onGround = flagged(LoneJet(500.0, 4000.0, 3000.0), ground);
    msn.answers.Set("msnGetRelation", static_cast<int>(ALIGNMENT_HOSTILE));
    EXPECT_EQ(command->SendCommand(52, -1, nullptr), near);
    Pilot(ids[0]).ChangeTarget(near);
    EXPECT_EQ(command->SendCommand(52, -1, nullptr), far);
    Pilot(ids[1]).ChangeTarget(far);
    EXPECT_EQ(command->SendCommand(52, -1, nullptr), -1);
    EXPECT_EQ(command->SendCommand(57, ids[1], nullptr), onGround);
    EXPECT_EQ(command->SendCommand(57, near, nullptr), -1);  // not a member
    msn.answers.Set("msnGetRelation", static_cast<int>(ALIGNMENT_SAME_SIDE));
    EXPECT_EQ(command->SendCommand(57, ids[1], nullptr), -1);
}

// An anti-shipping flight is there for the ships: a member on its ground attack is handed the
// mission's nearest hostile ship, within 15 km, before the nearest hostile ground object (a
// harbour's gun pit); a ship another member has, or none left, hands out the nearest as before.
TEST_F(OrdersTest, AnAntiShippingFlightIsHandedTheShipsFirst) {
    Start();
    std::vector<int> ids;
    auto* command = TwoShipFlight(&ids);
    ASSERT_NE(command, nullptr);
    flightRecord->missionType = static_cast<uint16_t>(MissionType::ANTI_SHIP);
    const int air = objects->objGetObjectFlag("AIR"), ground = objects->objGetObjectFlag("GROUND");
    auto flagged = [&](int id, int flag) { return Flagged(id, flag); };
    for (int id : ids) flagged(id, air);
    const int gunPit = flagged(LoneJet(500.0, 2000.0, 3000.0), ground);
    const int freighter = flagged(LoneJet(-4000.0, 8000.0, 3000.0), ground);
    const int farFreighter = flagged(LoneJet(0.0, 20000.0, 3000.0), ground);  // beyond 15 km
    GroundMission ships{};
    ships.flags = GROUP_SEAHULL;
    ships.statusEntry = 0;
    ListNode node{nullptr, nullptr, &ships};
    msn.mission.groundMissions.head = &node;
    MissionStatusEntry entry{};
    entry.initialMembers = 2;
    std::fill(std::begin(entry.memberIds), std::end(entry.memberIds), -1);
    entry.memberIds[0] = farFreighter;
    entry.memberIds[1] = freighter;
    msn.result.statusEntries = &entry;
    msn.result.statusCount = 1;
    msn.answers.Set("msnGetRelation", static_cast<int>(ALIGNMENT_HOSTILE));
    EXPECT_EQ(command->SendCommand(57, ids[1], nullptr), freighter);
    Pilot(ids[0]).ChangeTarget(freighter);
    EXPECT_EQ(command->SendCommand(57, ids[1], nullptr), gunPit);
    // Another kind of flight takes the nearest ground object, ships or not.
    Pilot(ids[0]).ChangeTarget(-1);
    flightRecord->missionType = static_cast<uint16_t>(MissionType::ARMED_RECON);
    EXPECT_EQ(command->SendCommand(57, ids[1], nullptr), gunPit);
    msn.mission.groundMissions.head = nullptr;
    msn.result.statusEntries = nullptr;
    msn.result.statusCount = 0;
}

// A member's claim on an air target (51) is refused while another member the AI flies holds it,
// so that two do not chase one aircraft; the player's aircraft holds its target for the person,
// so what it holds bars no claim.
TEST_F(OrdersTest, AClaimIsRefusedOnlyForATargetAnotherAIFlownMemberHolds) {
    Start();
    std::vector<int> ids;
    auto* command = TwoShipFlight(&ids);
    ASSERT_NE(command, nullptr);
    int bandit = LoneJet(0.0, 3000.0, 3000.0);
    msn.answers.Set("msnGetRelation", static_cast<int>(ALIGNMENT_HOSTILE));
    Pilot(ids[1]).ChangeTarget(bandit);
    ASSERT_EQ(Interface<ObjectCommandInterface>(ids[1], OBJIF_COMMAND)->GetTargetId(), bandit);
    const struct {
        int player;
        int granted;
    } rows[] = {{-1, 0}, {ids[1], 1}};
    for (const auto& row : rows) {
        objects->objSetPlayerObject(row.player);
        EXPECT_EQ(command->SendCommand(51, ids[0], &bandit), row.granted) << row.player;
    }
    objects->objSetPlayerObject(-1);
}

// The lead's release run sends its flight the drop order (12) at its release point: every member
// pulls its release trigger on the store it selected, but for the player's aircraft, whose
// release is the person's.
TEST_F(OrdersTest, TheDropOrderPullsEveryMembersReleaseTriggerButThePlayers) {
    Start();
    auto flight = Flight({{0.0, 0.0}, {60.0, -60.0}, {-120.0, -120.0}}, {{0.0, 9000.0, 3000.0}});
    std::vector<int> ids;
    int formation = CreateFlight(flight.get(), &ids);
    ASSERT_NE(formation, -1);
    ASSERT_EQ(ids.size(), 3u);
    auto* command = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    ASSERT_NE(command, nullptr);
    const WeaponRecord bomb{};
    for (int id : ids) {
        Aircraft(id)->selectedStore = &bomb;
        Aircraft(id)->flightFlags &= ~FLIGHT_RELEASE;
    }
    objects->objSetPlayerObject(ids[2]);
    EXPECT_EQ(command->SendCommand(12, -1, nullptr), 1);
    const bool pulled[3] = {true, true, false};
    for (int m = 0; m < 3; ++m) EXPECT_EQ((Aircraft(ids[m])->flightFlags & FLIGHT_RELEASE) != 0, pulled[m]) << m;
    objects->objSetPlayerObject(-1);
    for (int id : ids) Aircraft(id)->selectedStore = nullptr;
}

// The player's waypoint commands step the flight's route one point on or back, but never off or
// onto a take-off, taxi, line-up or touchdown point.
TEST_F(OrdersTest, TheWaypointCommandsStepTheRouteButNotOffOrOntoTheAirfieldsPoints) {
    Start();
    auto flight = Flight({{0.0, 0.0}}, {{0.0, 0.0, 0.0, WaypointType::TAKEOFF},
                                        {0.0, 9000.0, 3000.0},
                                        {0.0, 18000.0, 3000.0},
                                        {0.0, 27000.0, 3000.0},
                                        {0.0, 36000.0, 1000.0, WaypointType::APPROACH},
                                        {0.0, 40000.0, 300.0, WaypointType::LAND_LINEUP}});
    std::vector<int> ids;
    const int formation = CreateFlight(flight.get(), &ids);
    ASSERT_NE(formation, -1);
    auto* command = Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
    auto* control = Interface<PlayerControlInterface>(ids[0], OBJIF_PLAYER_CONTROL);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(control, nullptr);
    struct Case {
        int from;
        const char* control;
        int to;
    };
    const Case cases[] = {
        {2, "NEXT_WAYPOINT", 3},      {2, "PREVIOUS_WAYPOINT", 1},
        {1, "PREVIOUS_WAYPOINT", 1},  // onto the take-off point: refused
        {3, "NEXT_WAYPOINT", 4},      // onto the approach: allowed
        {4, "NEXT_WAYPOINT", 4},      // onto the line-up: refused
        {5, "PREVIOUS_WAYPOINT", 5},  // off the line-up: refused
        {0, "NEXT_WAYPOINT", 0},      // off the take-off point: refused
    };
    for (const Case& c : cases) {
        Pilot(ids[0]).SetWaypointIndex(c.from);
        ASSERT_EQ(Pilot(ids[0]).GetWaypointIndex(), c.from);
        control->TriggerControl(c.control);
        EXPECT_EQ(Pilot(ids[0]).GetWaypointIndex(), c.to) << c.from << " " << c.control;
        EXPECT_EQ(command->GetWaypointIndex(), c.to) << c.from << " " << c.control;
    }
}

// The target-in-view command through the host's object manager: its view cone names no length, so
// it reaches as far as the aircraft are seen, and only a 5 degree cone round the view axis counts.
TEST_F(OrdersTest, TheTargetInViewIsTakenFromTheViewConeWhateverItsDistance) {
    FakeViewManager views;
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    ASSERT_TRUE(views.Register(*host));
    Start();
    const int player = CreateAircraft(AircraftStart{DEMO_JET});
    ASSERT_NE(player, -1);
    // The camera at the player's place looking north, along the second row of its orientation.
    views.currentView = 0;
    views.position[2] = 3000.0;
    const int offAxis = LoneJet(400.0, 3000.0, 3000.0);  // 7.6 degrees off the view axis
    auto* control = Interface<PlayerControlInterface>(player, OBJIF_PLAYER_CONTROL);
    ASSERT_NE(control, nullptr);
    control->TriggerControl("TARGET_IN_VIEW");
    EXPECT_EQ(Pilot(player).GetTargetId(), -1) << "outside the cone";
    const int ahead = LoneJet(100.0, 3000.0, 3000.0);  // 1.9 degrees off, 3 km away
    control->TriggerControl("TARGET_IN_VIEW");
    EXPECT_EQ(Pilot(player).GetTargetId(), ahead);
    EXPECT_NE(ahead, offAxis);
}
