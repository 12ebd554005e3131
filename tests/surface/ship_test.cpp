// The ship library loaded beside the ground library into the host: a carrier registers with the
// world, answers deck queries and the deck commands aircraft send; a ship without a deck answers
// none. Then the ship's motion in-process: speed orders, the power limit, turning the short way,
// stopping and sinking.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "interfaces/surface_objects.h"
#include "interfaces/wld.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/seahull/ship_motion.h"
#include "objects/surface/seahull/naval_ai.h"
#include "tests/surface/surface_fixture.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

// Checks ships at two levels. Two fixtures load the Seahull library into the host and talk to
// ships only through their interfaces and the world, one with type files written here and one with
// the demo's own data. The other two drive ShipMotion and the naval AI directly, without the
// host's object system, so that single updates can be compared with calculated speeds, headings
// and positions. Deck commands share one DeckRequest, which carries the question in and the answer
// out, while the return value tells whether the command was answered.
constexpr float SHIP_TEST_PI = 3.1415927f;

// The tests calculate with these numbers. The deck is 40 by 260 around the ship's origin, so it
// reaches to 20 sideways and 130 fore and aft, less than the hull's 140. Both catapults run 80 m,
// from y = 20 to y = 100, and the wire crosses at y = -100 from x = -10 to 10 at deck height 18.
const char* const CARRIER_SECTIONS =
    "[Hull]\nMaxExtentPosition=20,140,20\nMinExtentPosition=-20,-140,0\n"
    "SystemName[001]=Deck\nSystemName[002]=WaistCat\nSystemName[003]=BowCat\nSystemName[004]=Wire\n"
    "SystemName[005]=Tank\n"
    "[Deck]\nSystemType=FLIGHT_DECK\nFlightDeckHeight=18\nFlightDeckLength=260\nFlightDeckWidth=40\n"
    "LandDeckAngle=-9\nLaunchDeckAngle=0\nLandingAimPoint=-3,-90\n"
    "[WaistCat]\nSystemType=CATAPULT\nCatapultID=1\nStartPosition=-5,20,18\nEndPosition=-5,100,18\nLaunchTime=2\n"
    "ReadyAnimationTime=0\n"
    "[BowCat]\nSystemType=CATAPULT\nCatapultID=2\nStartPosition=5,20,18\nEndPosition=5,100,18\nLaunchTime=2\n"
    "ReadyAnimationTime=0\n"
    "[Wire]\nSystemType=ARRESTER_CABLE\nCableID=3\nStartPosition=-10,-100,18\nEndPosition=10,-100,18\n"
    "[Tank]\nSystemType=FUEL_TANK\n"
    "[MovementSystem]\nMaxRoadSpeed=15\nMaxOffRoadSpeed=15\nPowerAvailable=1000000\nMaxDeceleration=0.5\n"
    "MaxTurnRate=2\nSuspensionConstant=1\n";

class ShipLibraryTest : public SurfaceLibraryTest {
protected:
    // The configuration, the type files and the list are written before any library loads. Seahull
    // is added after the libraries of the base fixture, and the object system is initialised once
    // it is there, before the first ship is created.
    void SetUp() override {
        SurfaceLibraryTest::SetUp();
        WriteConfiguration("[Seahull]\nDetailMovementDist=0\nWaterRoughness=0\n");
        WriteTypeFile("Carrier.ini", "[LandfixData]\nComponent[001]=Hull\nEmptyMass=60000000\n"
                                     "[MissionData]\nLandfixRole=WARSHIP\n" + std::string(CARRIER_SECTIONS));
        WriteTypeFile("Cutter.ini", SurfaceTypeFile("", "[MissionData]\nLandfixRole=PATROL_BOAT\n"
                                                        "[MovementSystem]\nMaxRoadSpeed=20\nMaxOffRoadSpeed=20\n"));
        WriteTypeList({{"FLATTOP", "Carrier.ini"}, {"CUTTER", "Cutter.ini"}});
        LoadLibraries(false);
        ASSERT_NE(objects->LoadObjectLibrary("Seahull"), -1);
        objects->objInitObjectSystem();
    }

    // The -1 stands in the argument that deck commands leave unused here; their input and output
    // both go through the request, so a request used twice still holds the previous answer.
    int Deck(ObjectCommandInterface* ship, int code, DeckRequest* request) { return ship->SendCommand(code, -1, request); }
};

TEST_F(ShipLibraryTest, ACarrierAnswersTheDeckQueriesOfAircraft) {
    int carrier = Create("Seahull", Member("FLATTOP", 0.0, 0.0));
    ASSERT_NE(carrier, -1);
    auto* deck = Interface<FlightDeckInterface>(carrier, OBJIF_FLIGHT_DECK);
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->IsOnDeck(0.0, 0.0), 1);
    // Half of 40 by 260 is 20 by 130, so this point lies just inside a corner, while x = 20
    // exactly is already off the deck.
    EXPECT_EQ(deck->IsOnDeck(19.9, -129.9), 1);
    EXPECT_EQ(deck->IsOnDeck(20.0, 0.0), 0) << "the deck's edge is not on it";
    EXPECT_EQ(deck->GetDeckHeight(0.0, 0.0), 18.0f);
    EXPECT_FLOAT_EQ(deck->GetDeckConstant(), 20.84f);
    // The values of 9 show that the vector is really written. On success the function returns the
    // very pointer it was given, and null when there is no deck.
    float normal[3] = {9.0f, 9.0f, 9.0f};
    ASSERT_EQ(deck->GetDeckNormal(0.0, 0.0, normal), normal);
    EXPECT_EQ(normal[2], 1.0f);
    // The world counts the deck as a surface.
    WorldInterface* world = &host->World();
    ASSERT_NE(world, nullptr);
    // Nothing here registers the deck with the world; creating the carrier is enough for the
    // world's surface queries to find it.
    EXPECT_EQ(world->wldIsOverSurfaceObject(0.0, 50.0), 1);
    EXPECT_DOUBLE_EQ(world->wldGetSurfaceHeight(0.0, 50.0), 18.0);
}

TEST_F(ShipLibraryTest, CatapultsAreReservedReleasedAndLaunchedByCommand) {
    int carrier = Create("Seahull", Member("FLATTOP", 0.0, 0.0));
    auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
    ASSERT_NE(ship, nullptr);
    DeckRequest request = {};
    EXPECT_EQ(Deck(ship, DECK_COUNT_FREE_CATAPULTS, &request), 1);
    EXPECT_EQ(request.value, 2) << "the fuel tank makes no system";
    DeckRequest first = {}, second = {}, third = {};
    ASSERT_EQ(Deck(ship, DECK_RESERVE_CATAPULT, &first), 1);
    ASSERT_EQ(Deck(ship, DECK_RESERVE_CATAPULT, &second), 1);
    EXPECT_NE(first.value, second.value);
    // With both catapults taken the reservation fails, and the count command then returns 0 too,
    // so its result already tells whether one is free.
    EXPECT_EQ(Deck(ship, DECK_RESERVE_CATAPULT, &third), 0);
    EXPECT_EQ(Deck(ship, DECK_COUNT_FREE_CATAPULTS, &request), 0);

    DeckRequest push = {};
    // The value selects the catapult by its CatapultID, here the one at x = -5. The 5 put into the
    // vector must be overwritten with 0, since a catapult at rest answers the command with success
    // and no push.
    push.value = 1;
    push.vector[1] = 5.0f;
    EXPECT_EQ(Deck(ship, DECK_GET_LAUNCH_PUSH, &push), 1);
    EXPECT_EQ(push.vector[1], 0.0f) << "no push before the launch";
    DeckRequest launch = {};
    launch.value = 1;
    launch.launchMode = 2;
    ASSERT_EQ(Deck(ship, DECK_LAUNCH_CATAPULT, &launch), 1);
    Run(1, 0.1f);
    DeckRequest phase = {};
    phase.value = 1;
    EXPECT_EQ(Deck(ship, DECK_GET_CATAPULT_PHASE, &phase), 2);
    Run(1, 0.1f);
    // 80 m in 2 s from rest: 2 x 80 / 2^2 = 40 m/s^2 along the ship's forward axis.
    EXPECT_EQ(Deck(ship, DECK_GET_LAUNCH_PUSH, &push), 1);
    EXPECT_NEAR(push.vector[1], 40.0f, 1e-4f);
    DeckRequest shuttle = {};
    shuttle.value = 1;
    EXPECT_EQ(Deck(ship, DECK_GET_SHUTTLE, &shuttle), 1);
    // The shuttle has left its start at y = 20 and keeps the catapult's x of -5. The carrier lies
    // at the origin, so these numbers match the type file directly.
    EXPECT_GT(shuttle.position[1], 20.0);
    EXPECT_NEAR(shuttle.position[0], -5.0, 1e-4);
    DeckRequest unknown = {};
    // No catapult has the id -1, so the command fails instead of falling back to some other one.
    unknown.value = -1;
    EXPECT_EQ(Deck(ship, DECK_GET_SHUTTLE, &unknown), 0);
    EXPECT_EQ(Deck(ship, DECK_RELEASE_CATAPULT, &second), 1);
    EXPECT_EQ(Deck(ship, DECK_COUNT_FREE_CATAPULTS, &request), 1);
}

TEST_F(ShipLibraryTest, AHookBelowTheDeckCatchesTheWireItCrosses) {
    int carrier = Create("Seahull", Member("FLATTOP", 0.0, 0.0));
    auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
    struct Case {
        const char* name;
        double x, y, z;
        // Result and value answer different questions. The result is 1 when the hook is low
        // enough, which holds 0.1 above the deck's 18 and fails at 0.3 above; the value becomes
        // the CableID only if a wire is crossed. Beside the wire the result is therefore 1 with
        // the 77 still in place, and a caller has to look at both.
        int result, value;
    } cases[] = {{"across the wire", 0.0, -100.0, 18.1, 1, 3},
                 {"beside the wire", 0.0, -60.0, 18.1, 1, 77},
                 {"too high", 0.0, -100.0, 18.3, 0, 77}};
    for (const Case& c : cases) {
        DeckRequest hook = {};
        hook.value = 77;
        hook.position[0] = c.x;
        hook.position[1] = c.y;
        hook.position[2] = c.z;
        EXPECT_EQ(Deck(ship, DECK_CATCH_CABLE, &hook), c.result) << c.name;
        EXPECT_EQ(hook.value, c.value) << c.name;
    }
}

TEST_F(ShipLibraryTest, DeckOperationsCountAndTheirEndReleasesEveryCatapult) {
    int carrier = Create("Seahull", Member("FLATTOP", 0.0, 0.0));
    auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
    DeckRequest reserve = {};
    ASSERT_EQ(Deck(ship, DECK_RESERVE_CATAPULT, &reserve), 1);
    DeckRequest begin = {}, end = {}, count = {};
    // A value of 1 begins operations and the 0 left in end finishes them. Two begins and one end
    // leave a count of 1, so the reservation holds and one of two catapults is free; the second
    // end brings the count to 0 and frees both.
    begin.value = 1;
    EXPECT_EQ(Deck(ship, DECK_OPERATIONS, &begin), 1);
    EXPECT_EQ(Deck(ship, DECK_OPERATIONS, &begin), 1);
    EXPECT_EQ(Deck(ship, DECK_OPERATIONS, &end), 1);
    EXPECT_EQ(Deck(ship, DECK_COUNT_FREE_CATAPULTS, &count), 1);
    EXPECT_EQ(count.value, 1) << "still under way: the reserved catapult stays reserved";
    EXPECT_EQ(Deck(ship, DECK_OPERATIONS, &end), 1);
    Deck(ship, DECK_COUNT_FREE_CATAPULTS, &count);
    EXPECT_EQ(count.value, 2);

    // Without ENV the wind comes from 0: into the wind is pi; the landing deck is 9 degrees off.
    float heading = 0.0f;
    // The landing heading is written through a float pointer and the aim point below through a
    // pointer to three doubles. Both pass as untyped data, so the buffer must match the command
    // code or memory is overwritten wrongly.
    EXPECT_EQ(ship->SendCommand(DECK_GET_LANDING_HEADING, -1, &heading), 1);
    // Pi less 9 degrees (0.1571 rad) is about 2.9845; the angle comes from LandDeckAngle=-9.
    EXPECT_NEAR(heading, SHIP_TEST_PI - 9.0f * 0.017453292f, 1e-5f);
    double aim[3] = {};
    EXPECT_EQ(ship->SendCommand(DECK_GET_AIM_POINT, -1, aim), 1);
    EXPECT_NEAR(aim[0], -3.0, 1e-4);
    EXPECT_NEAR(aim[1], -90.0, 1e-4);
    // The type gives only x and y of the aim point; the height is the deck's 18.
    EXPECT_NEAR(aim[2], 18.0, 1e-4);
}

TEST_F(ShipLibraryTest, AShipWithoutADeckAnswersNoDeckQuery) {
    int cutter = Create("Seahull", Member("CUTTER", 0.0, 0.0));
    ASSERT_NE(cutter, -1);
    // The interface is handed out even by a ship without a deck, so a non-null pointer proves
    // nothing; callers have to check the answers.
    auto* deck = Interface<FlightDeckInterface>(cutter, OBJIF_FLIGHT_DECK);
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->IsOnDeck(0.0, 0.0), 0);
    EXPECT_EQ(deck->GetDeckConstant(), 0.0f);
    float normal[3] = {};
    EXPECT_EQ(deck->GetDeckNormal(0.0, 0.0, normal), nullptr);
    auto* ship = Interface<ObjectCommandInterface>(cutter, OBJIF_COMMAND);
    DeckRequest request = {};
    // The 5 must be replaced by 0 although the command fails, so a caller that reads only the
    // value still sees no free catapult.
    request.value = 5;
    EXPECT_EQ(ship->SendCommand(DECK_COUNT_FREE_CATAPULTS, -1, &request), 0);
    EXPECT_EQ(request.value, 0);
    EXPECT_EQ(ship->SendCommand(DECK_RESERVE_CATAPULT, -1, &request), 0);
    EXPECT_EQ(ship->SendCommand(DECK_RESERVE_CATAPULT, -1, nullptr), 0);
    EXPECT_EQ(host->World().wldIsOverSurfaceObject(0.0, 0.0), 0);
}

// The ship's motion on its own: a body at the origin facing +y over a flat sea.
class ShipMotionTest : public testing::Test {
protected:
    void SetUp() override {
        // The motion code works with the library's global state. It is saved here, replaced by an
        // empty one and put back in TearDown, so that other tests in the same process are not
        // affected.
        saved = g_ObjectLibrary;
        g_ObjectLibrary = ObjectLibraryState{};
        movement.maxRoadSpeed = 15.0f;
        movement.maxOffRoadSpeed = 20.0f;
        movement.powerAvailable = 1.0e6f;
        movement.maxDeceleration = 1.0f;
        movement.maxTurnRate = 1.0f;
        movement.emitterType = -1;
        const float level[3] = {0.0f, 0.0f, 0.0f};
        body.SetAngles(level);
        state.body = &body;
        state.mass = 1.0e6f;
        state.dt = 1.0f;
        systems.flags = 0x100;
        // Init receives the addresses of the fixture's members. The tests change the time step,
        // the heading and the system flags afterwards and expect the next update to see them, so
        // these members have to outlive the motion's use of them.
        motion.Init(&movement, &state, &body, &systems, 0.0f, 0.0f);
    }
    void TearDown() override { g_ObjectLibrary = saved; }

    ObjectLibraryState saved{};
    MovementSystemData movement{};
    RigidBodyClass body;
    UnitState state{};
    UnitSystemRecord systems{};
    ShipMotion motion;
};

TEST_F(ShipMotionTest, SpeedOrdersThePowerLimitAndTheRoadSpeedCap) {
    motion.SetDesiredSpeed(2.0f);
    EXPECT_TRUE(motion.Update());
    EXPECT_EQ(state.speed, 2.0f) << "a ship at rest takes the ordered speed at once";
    EXPECT_EQ(systems.flags & 0x1, 0u);
    motion.SetDesiredSpeed(10.0f);
    motion.Update();
    // The gain is power / (mass x speed) x time: 1e6 / (1e6 x 2) x 1 = 0.5, so 2 becomes 2.5. At
    // speed 0 this formula would divide by zero, and a ship at rest takes the ordered speed
    // directly instead.
    EXPECT_FLOAT_EQ(state.speed, 2.5f) << "1 MW on 1000 t at 2 m/s: 0.5 m/s per second";
    // The first update moved the ship 2 m and the second 2.5 m, so the position is advanced with
    // the new speed, not the old one.
    EXPECT_NEAR(body.position[1], 4.5, 1e-5);
    motion.SetSpeedOrder(3);
    // Speed order 3 asks for the off-road speed of 20, while the update holds the ship to the road
    // speed of 15; the desired speed may therefore stay above what is ever reached.
    EXPECT_EQ(motion.GetDesiredSpeed(), 20.0f);
    for (int i = 0; i < 200; ++i) motion.Update();
    EXPECT_EQ(state.speed, 15.0f) << "never beyond the road speed";
    motion.SetSpeedOrder(7);
    // Slowing from 15 at 1 m/s^2 takes 15 updates of 1 s, so 20 are enough to come to rest and set
    // the stopped bit.
    for (int i = 0; i < 20; ++i) motion.Update();
    EXPECT_EQ(state.speed, 0.0f);
    EXPECT_EQ(systems.flags & 0x1, 0x1u) << "stopped";
    EXPECT_EQ(motion.wakeHandle, PARTICLE_HANDLE_NONE);
}

TEST_F(ShipMotionTest, TurnsTheShortWayThroughPiAndObeysAStopOrder) {
    state.heading = -3.1f;
    motion.SetDesiredHeading(3.1f);
    state.dt = 0.05f;
    motion.Update();
    // One step turns 1 rad/s x 0.05 s = 0.05 rad. The result lies below -pi and is not wrapped at
    // once, so code that compares headings has to take the difference modulo a full turn.
    EXPECT_FLOAT_EQ(state.heading, -3.15f) << "the short way is 0.083 rad through pi";
    motion.SetDesiredSpeed(5.0f);
    systems.flags |= SHIP_STOP_ORDER;
    motion.Update();
    EXPECT_EQ(state.speed, 0.0f);
    // The stop order overrides the desired speed of 5 and also sets the desired heading to the
    // present one, which ends the turn still under way.
    EXPECT_EQ(motion.GetDesiredHeading(), state.heading);
}

TEST_F(ShipMotionTest, ASinkingShipSettlesByItsHullOverTheSinkTime) {
    motion.StartSinking(20.0f, 10.0f);
    // Hull height over sink time: 20 / 10 = 2 m/s. Four updates of 0.5 s then lower the body by 4
    // m.
    EXPECT_EQ(motion.sinkRate, 2.0f);
    state.dt = 0.5f;
    for (int i = 0; i < 4; ++i) motion.UpdateSinking();
    EXPECT_DOUBLE_EQ(body.position[2], -4.0);
}

}  // namespace

namespace {

// The naval AI's attack run, in-process against the fakes: a ship at the origin facing +y with a
// weapon range of 1000 m.
class NavalAttackTest : public SurfaceSystemsTest {
protected:
    void SetUp() override {
        SurfaceSystemsTest::SetUp();
        movementData.maxRoadSpeed = movementData.maxOffRoadSpeed = 12.0f;
        shipMotion.Init(&movementData, &state, &body, &systems, 0.0f, 0.0f);
        // The AI gives its orders to the movement system in this record. With a real ShipMotion
        // there, the tests read the AI's decisions back as desired heading and speed, without
        // running an update.
        systems.movement = &shipMotion;
        naval.InitAI(&state, nullptr);
        state.ai = &naval;
        naval.RaiseSensorRange(1000.0f);
        self.answers.Set("GetIntValue", static_cast<int>(LANDFIX_ROLE_WARSHIP));
    }
    // Attacks an object at (x, y) with the flags and role; the AI's result.
    int Attack(double x, double y, int flags, int role) {
        FakeUnitObject* target = AddObject(x, y, 0.0, flags);
        target->answers.Set("GetIntValue", role);
        // The contact is put into the detection system as already locked, so no radar scan has to
        // come first and the outcome depends only on position, flags and role.
        detect.target = target;
        detect.state = RADAR_LOCKED;
        int id = target->GetId();
        return naval.StartAttack(&id);
    }

    MovementSystemData movementData{};
    ShipMotion shipMotion;
    NavalUnitAIClass naval;
};

TEST_F(NavalAttackTest, AWarshipLaysAnEnemyShipAbeamByItsRange) {
    struct Case {
        const char* name;
        double range;
        int flags, role;
        // The heading is the bearing of pi/2 less the angle off: 90 degrees off gives 0, 60
        // degrees off gives pi/2 - pi/3 = 0.5236, and out of range nothing is taken off. The speed
        // of 8.004 is 0.667 of the maximum of 12.
        float heading, speed;
    } cases[] = {
        // The enemy lies to starboard (bearing pi/2): the ship turns to keep it there.
        {"at 30 percent: 90 degrees off", 300.0, TEST_FLAG_GROUND, LANDFIX_ROLE_WARSHIP, 0.0f, 8.004f},
        {"at 80 percent: 60 degrees off, full speed", 800.0, TEST_FLAG_GROUND, LANDFIX_ROLE_PATROL_BOAT,
         SHIP_TEST_PI / 2.0f - 1.0471976f, 12.0f},
        {"out of range: straight at it", 1200.0, TEST_FLAG_GROUND, LANDFIX_ROLE_WARSHIP, SHIP_TEST_PI / 2.0f, 12.0f},
        {"an aircraft: course kept", 300.0, TEST_FLAG_AIR, LANDFIX_ROLE_WARSHIP, 0.25f, 8.004f},
        {"a tank: course kept", 300.0, TEST_FLAG_GROUND, LANDFIX_ROLE_TANK, 0.25f, 8.004f},
    };
    for (const Case& c : cases) {
        // The heading is set again for each case. As 0.25 is none of the calculated courses,
        // finding it afterwards means that the course was kept.
        state.heading = 0.25f;
        ASSERT_EQ(Attack(c.range, 0.0, c.flags, c.role), 1) << c.name;
        EXPECT_NEAR(shipMotion.GetDesiredHeading(), c.heading, 1e-5f) << c.name;
        EXPECT_NEAR(shipMotion.GetDesiredSpeed(), c.speed, 1e-3f) << c.name;
    }
}

TEST_F(NavalAttackTest, DeckOperationsSteerTheRouteIntoTheWindAtFullSpeed) {
    EXPECT_EQ(naval.AdjustDeckOperations(0), 0);
    EXPECT_EQ(naval.deckOperations, -1) << "an end without a begin is counted";
    // The return value tells whether the count is above 0. From -1 the first begin only reaches 0,
    // and a second one is needed to reach 1.
    EXPECT_EQ(naval.AdjustDeckOperations(1), 0) << "back to 0 is not under way";
    EXPECT_EQ(naval.AdjustDeckOperations(1), 1);
    EXPECT_EQ(naval.StartCommand2(nullptr), 1);
    EXPECT_FLOAT_EQ(shipMotion.GetDesiredHeading(), naval.intoWindHeading);
    EXPECT_EQ(shipMotion.GetDesiredSpeed(), 12.0f);
}

}  // namespace

namespace {

// The demo's ship types (data/Landfix.ini and data/Ground) afloat in the host.
class DemoShipTest : public SurfaceLibraryTest {
protected:
    void SetUp() override {
        SurfaceLibraryTest::SetUp();
        std::string data = std::string(ENGINE_SOURCE_DIR) + "/data";
        // Without overwrite_existing the copy would fail if the folder already held a Landfix.ini.
        // The Ground folder below is copied without that option, so files of the same name must
        // not be there yet.
        std::filesystem::copy_file(data + "/Landfix.ini", folder->Path() + "/Landfix.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(data + "/Ground", folder->Path() + "/Ground", std::filesystem::copy_options::recursive);
        LoadLibraries(false);
        ASSERT_NE(objects->LoadObjectLibrary("Seahull"), -1);
        objects->objInitObjectSystem();
    }
};

TEST_F(DemoShipTest, ThePatrolCraftAndTheCarrierFloatAndTheCarrierOffersItsDeck) {
    int boat = Create("Seahull", Member("PatrolBoat", 0.0, 0.0, 30.0));
    int carrier = Create("Seahull", Member("Carrier", 2000.0, 0.0, 30.0));
    ASSERT_NE(boat, -1);
    ASSERT_NE(carrier, -1);
    Run(100, 0.05f);
    for (int id : {boat, carrier}) {
        double position[3];
        Position(id, position);
        EXPECT_EQ(position[2], 0.0) << "on the water, whatever height the record gave";
        EXPECT_TRUE(Interface<GameObjectInterface>(id, OBJIF_GAME_OBJECT)->IsActive());
    }
    auto* ship = Interface<ObjectCommandInterface>(carrier, OBJIF_COMMAND);
    DeckRequest request = {};
    EXPECT_EQ(ship->SendCommand(DECK_COUNT_FREE_CATAPULTS, -1, &request), 1);
    EXPECT_EQ(request.value, 2);
    // A hook just above the deck on the aft wire catches it; one far forward of the wires catches
    // none and the request keeps its value.
    request.position[0] = 2000.0;
    // The hook is given in world coordinates: x is the carrier's 2000, not 0 on its centre line.
    // The height is 0.1 above a deck at 18.
    request.position[2] = 18.1;
    for (auto [y, wire] : {std::pair{-97.0, 1}, std::pair{-40.0, -1}}) {
        // The value is reset in each pass, because the first catch leaves 1 in it and the miss
        // that follows would appear to have caught the same wire.
        request.value = -1;
        request.position[1] = y;
        EXPECT_EQ(ship->SendCommand(DECK_CATCH_CABLE, -1, &request), 1);
        EXPECT_EQ(request.value, wire) << y;
    }
    EXPECT_EQ(host->World().wldIsOverSurfaceObject(2000.0, 100.0), 1);
    EXPECT_EQ(host->World().wldIsOverSurfaceObject(0.0, 0.0), 0) << "the patrol craft has no deck";
}

}  // namespace
