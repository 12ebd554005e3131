// The aircraft's systems in flight: tanks burnt down index by index, the start fuel shared out,
// control surfaces held back by the airload and by the load limit, gear that breaks under the
// Landing option, the gear and flap commands that are refused, and the warning receiver's lock
// tone in the cockpit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interfaces/aircraft_types.h"
#include "interfaces/avn.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_surfaces.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/landing_gear.h"
#include "tests/flightmodel/flight_model_fixture.h"

namespace {

class SystemsTest : public FlightModelTest {
protected:
    // The demo jet's tanks: the fuselage tank (index 0, 3200 kg) and the two wing tanks (index 1,
    // 900 kg each).
    FuelTankClass* Tank(int id, int which) { return static_cast<FuelTankClass*>(Systems(id, SYSTEM_FUEL_TANK)[which]); }
};

}  // namespace

TEST_F(SystemsTest, TanksOfTheHighestIndexFeedAndShareTheFlowWhileLowerOnesStayFull) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({DEMO_JET});
    SetAxis("THROTTLE_CONTROL", 0.6f);
    Fly(20.0f);
    ASSERT_EQ(Systems(id, SYSTEM_FUEL_TANK).size(), 3u);
    FuelTankClass* fuselage = Tank(id, 0);
    FuelTankClass* left = Tank(id, 1);
    FuelTankClass* right = Tank(id, 2);
    EXPECT_EQ(fuselage->fuel, 3200.0f);
    EXPECT_LT(left->fuel, 895.0f);
    EXPECT_FLOAT_EQ(left->fuel, right->fuel);
    EXPECT_EQ(IntValue(id, 20), 1);
}

TEST_F(SystemsTest, StartFuelIsTakenFromTheHighestIndexDownAndEmptyTanksHandOver) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{DEMO_JET};
    start.fuelPercent = 50;
    int id = CreateAircraft(start);
    // 2500 of 5000 kg removed: both wing tanks empty (1800 kg), 700 kg from the fuselage tank.
    EXPECT_EQ(Tank(id, 1)->fuel, 0.0f);
    EXPECT_EQ(Tank(id, 2)->fuel, 0.0f);
    EXPECT_FLOAT_EQ(Tank(id, 0)->fuel, 2500.0f);
    EXPECT_FLOAT_EQ(AircraftObject(id)->lowFuelThreshold, 750.0f);
    SetAxis("THROTTLE_CONTROL", 0.6f);
    Fly(1.0f);
    // No wing tank fed, so the fuselage tank's index took over.
    EXPECT_EQ(IntValue(id, 20), 0);
    EXPECT_LT(Tank(id, 0)->fuel, 2500.0f);
}

TEST_F(SystemsTest, AirloadBeyondMaxControlSpeedHalvesTheTravelAtTwiceTheLimit) {
    TestAircraftOptions options;
    options.elevatorKeys = "MaxControlSpeed=100\n";  // a limit of 0.6125 x 100^2 = 6125 Pa
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 1);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    auto* elevator = static_cast<ControlSurfaceClass*>(Systems(id, SYSTEM_CONTROL_SURFACE)[0]);
    const double position[3] = {0.0, 0.0, 3000.0};
    float speed = std::sqrt(2.0f * 12250.0f / env.envGetAirDensity(3000.0f));
    SetAxis("PITCH_CONTROL", 1.0f);
    for (int frame = 0; frame < 100; ++frame) {
        ResetLevelFlight(id, position, speed, 0.0f);
        Fly(0.01f);
    }
    EXPECT_NEAR(elevator->position, 0.5f, 1e-3f);
}

TEST_F(SystemsTest, ElevatorGivesWayBeyondMaxGAndHasNoneLeftAtOneAndAHalfTimesIt) {
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.speed = 320.0f;
    int id = CreateAircraft(start);
    auto* elevator = static_cast<ControlSurfaceClass*>(Systems(id, SYSTEM_CONTROL_SURFACE)[0]);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    SetAxis("PITCH_CONTROL", -1.0f);
    int beyond = 0;
    for (int frame = 0; frame < 300; ++frame) {
        float n = Value(id, 14);  // what the surface sees in the next frame
        Fly(0.01f);
        float factor = n > 8.0f ? std::max(0.0f, 1.0f - (n - 8.0f) / 4.0f) : 1.0f;
        EXPECT_NEAR(elevator->deflection, elevator->position * factor, 1e-5f) << n;
        beyond += n > 8.0f;
    }
    EXPECT_GT(beyond, 0);
}

// Slats that deploy by themselves below 80 m/s equivalent and stay out until 90 m/s; an air brake
// that the gear closes. Both as extra systems of the test airframe.
TEST_F(SystemsTest, AutomaticSlatsDeployBelowTheirSpeedAndRetractOnlyAboveTheHigherOne) {
    TestAircraftOptions options;
    options.airframeKeys = "SystemName[010]=Slats\n";
    options.gear =
        "[Slats]\nSystemType=HIGHLIFT_DEVICE\nDeploymentMethod=AUTOMATIC_SPEED\nMinDeflection=0\nMaxDeflection=20\n"
        "ControlRate=100\nSetting[1].Angle=20\nSetting[1].DeployValue=80\nSetting[1].RetractValue=90\n";
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    std::vector<ObjectSystemClass*> devices = Systems(id, SYSTEM_HIGHLIFT_DEVICE);
    ASSERT_EQ(devices.size(), 2u);  // the flaps, then the slats
    auto* slats = static_cast<HighLiftDeviceClass*>(devices[1]);
    const double position[3] = {0.0, 0.0, 3000.0};
    float densityRatioRoot = Environment().envGetDensityRatioRoot(3000.0f);
    struct Step {
        float equivalentSpeed;
        float expected;  // the slats' position after the step
    } steps[] = {{100.0f, 0.0f}, {85.0f, 0.0f}, {70.0f, 1.0f}, {85.0f, 1.0f}, {95.0f, 0.0f}, {85.0f, 0.0f}};
    for (const Step& step : steps) {
        for (int frame = 0; frame < 10; ++frame) {
            ResetLevelFlight(id, position, step.equivalentSpeed / densityRatioRoot, 0.0f);
            Fly(0.01f);
        }
        EXPECT_FLOAT_EQ(slats->position, step.expected) << step.equivalentSpeed << " m/s";
        EXPECT_EQ(slats->out, step.expected > 0.0f ? 1 : 0) << step.equivalentSpeed << " m/s";
    }
}

TEST_F(SystemsTest, AnAirBrakeThatClosesWithTheGearStaysShutWhileTheGearIsDownEvenWhenCommanded) {
    TestAircraftOptions options;
    options.airframeKeys = "SystemName[010]=Brake\n";
    options.gear = "[Brake]\nSystemType=AIRBRAKE\nMaxDeflection=60\nDeployTime=0.05\nDragArea=1\nCloseWhenGearsDown=TRUE\n";
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.speed = 150.0f;
    int id = CreateAircraft(start);
    std::vector<ObjectSystemClass*> brakes = Systems(id, SYSTEM_AIRBRAKE);
    ASSERT_EQ(brakes.size(), 1u);
    auto* brake = static_cast<AirbrakeClass*>(brakes[0]);
    AircraftClass* aircraft = AircraftObject(id);
    aircraft->flightFlags |= FLIGHT_AIRBRAKE;
    Fly(0.2f, 0.01f);
    EXPECT_FLOAT_EQ(brake->position, 1.0f);
    // The test airframe has no gear leg to move the flag: the gear is lowered by its flag alone.
    aircraft->flightFlags |= FLIGHT_GEAR_DOWN;
    Fly(0.2f, 0.01f);
    EXPECT_TRUE(aircraft->flightFlags & FLIGHT_AIRBRAKE);
    EXPECT_FLOAT_EQ(brake->position, 0.0f);
    aircraft->flightFlags &= ~FLIGHT_GEAR_DOWN;
    Fly(0.2f, 0.01f);
    EXPECT_FLOAT_EQ(brake->position, 1.0f);
}

namespace {

struct LandingCase {
    int landing;
    float speed;
    bool breaks;
};

class GearBreakTest : public SystemsTest, public testing::WithParamInterface<LandingCase> {};

}  // namespace

// The test jet's gear may be lowered up to 130 m/s and deploys in 3 s; it touches down softly,
// its weight only just on the shocks, at the speed of the case.
TEST_P(GearBreakTest, TouchdownBreaksTheGearAsTheLandingOptionSays) {
    const LandingCase& c = GetParam();
    TestAircraftOptions options;
    options.gear = TEST_GEAR;
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    SetOption("Landing", c.landing);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.position[2] = 100.0;
    start.speed = 120.0f;
    int id = CreateAircraft(start);
    ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(15, -1, nullptr), 1);
    Fly(4.0f);
    ASSERT_EQ(IntValue(id, 34), 1);
    const AircraftAirframeData& airframe = TypeEntry(id)->airframe;
    const double touchdown[3] = {0.0, 0.0, airframe.restHeight - 0.01};
    // The first frame finds the ground near, the second touches it.
    for (int frame = 0; frame < 3; ++frame) {
        ResetLevelFlight(id, touchdown, c.speed, airframe.restPitch);
        Fly(0.01f);
    }
    EXPECT_TRUE(c.breaks || AircraftObject(id)->gearsInContact == 3);
    int broken = 0;
    for (ObjectSystemClass* gear : Systems(id, SYSTEM_LANDING_GEAR)) broken += !gear->operational;
    EXPECT_EQ(broken, c.breaks ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Options, GearBreakTest,
                         testing::Values(LandingCase{0, 150.0f, false}, LandingCase{1, 150.0f, false},
                                         LandingCase{2, 120.0f, false}, LandingCase{2, 150.0f, true}),
                         [](const testing::TestParamInfo<LandingCase>& info) {
                             return "Landing" + std::to_string(info.param.landing) + "At" +
                                    std::to_string(static_cast<int>(info.param.speed));
                         });

TEST_F(SystemsTest, GearAndFlapsAreRefusedTooFastAndTheGearOnTheGround) {
    TestAircraftOptions options;
    options.gear = TEST_GEAR;
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.speed = 200.0f;
    int id = CreateAircraft(start);
    PlayerControlInterface* controls = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    Fly(0.02f);
    // Above the gear's 130 m/s and the first flap setting's 130 m/s (equivalent).
    controls->TriggerControl("TOGGLE_GEAR");
    controls->TriggerControl("FLAPS_DOWN");
    EXPECT_EQ(IntValue(id, 34), 0);
    EXPECT_EQ(IntValue(id, 31), 0);
    const double low[3] = {0.0, 0.0, 3000.0};
    ResetLevelFlight(id, low, 120.0f, 0.0f);
    Fly(0.02f);
    controls->TriggerControl("TOGGLE_GEAR");
    controls->TriggerControl("FLAPS_DOWN");
    EXPECT_EQ(IntValue(id, 34), 1);
    EXPECT_EQ(IntValue(id, 31), 1);

    AircraftStart ground{"TESTJET"};
    ground.position[0] = 5000.0;
    ground.position[2] = 0.0;
    ground.speed = 0.0f;
    ground.onGround = true;
    int parked = CreateAircraft(ground);
    Fly(1.0f);
    ASSERT_EQ(IntValue(parked, 35), 1);
    Interface<PlayerControlInterface>(parked, OBJIF_PLAYER_CONTROL)->TriggerControl("TOGGLE_GEAR");
    EXPECT_EQ(IntValue(parked, 34), 1);
}

TEST_F(SystemsTest, ABurningTankThatIsLostBurnsOnAndTheFeedingFuelIsSummed) {
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int burningId = CreateAircraft({"TESTJET"});
    AircraftStart second{"TESTJET"};
    second.position[0] = 3000.0;
    second.player = false;
    int quietId = CreateAircraft(second);
    SetAxis("THROTTLE_CONTROL", 0.6f);
    Fly(0.5f);
    for (int id : {burningId, quietId}) {
        AircraftClass* aircraft = AircraftObject(id);
        // The one tank may feed: the sum is the fuel aboard.
        EXPECT_FLOAT_EQ(aircraft->flight.feedingFuel, aircraft->flight.fuelRemaining);
        EXPECT_GT(aircraft->flight.feedingFuel, 2900.0f);
    }
    FuelTankClass* burning = Tank(burningId, 0);
    burning->fire.fireStarted = 1;
    burning->Disable(1, 1);
    EXPECT_EQ(burning->fire.fireStarted, 2);
    EXPECT_TRUE(AircraftObject(burningId)->unitState.stateFlags & UNIT_BURNING);
    FuelTankClass* quiet = Tank(quietId, 0);
    quiet->Disable(1, 1);
    EXPECT_EQ(quiet->fire.fireStarted, 0) << "a tank that was not on fire has no fire to carry on";
    EXPECT_TRUE(AircraftObject(quietId)->unitState.stateFlags & UNIT_BURNING);
}

TEST_F(SystemsTest, ADeployTimeOfZeroOrLessMovesAtOnce) {
    for (const char* time : {"0", "-2"}) {
        SCOPED_TRACE(time);
        TearDown();
        SetUp();
        std::string gear = TEST_GEAR;
        for (size_t at = gear.find("DeployTime=3"); at != std::string::npos; at = gear.find("DeployTime=3"))
            gear.replace(at, 12, std::string("DeployTime=") + time);
        TestAircraftOptions options;
        options.gear = gear.c_str();
        UseTestAircraft("TESTJET", options);
        SetOption("FlightModel", 2);
        ASSERT_TRUE(StartMission());
        AircraftStart start{"TESTJET"};
        start.speed = 110.0f;
        int id = CreateAircraft(start);
        Fly(0.02f);
        ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(15, -1, nullptr), 1);
        Fly(0.01f);
        for (ObjectSystemClass* system : Systems(id, SYSTEM_LANDING_GEAR)) {
            auto* leg = static_cast<LandingGearClass*>(system);
            EXPECT_EQ(leg->extension, 1.0f);
            EXPECT_TRUE(std::isfinite(leg->extension));
        }
    }
}

// A leg broken in view throws its strut as debris through OBJ, and with effects on its wheel
// too; with effects off the wheel only vanishes from the model.
TEST_F(SystemsTest, ABrokenGearThrowsItsPartsWhenEffectsAreOn) {
    for (int effects : {1, 0}) {
        SCOPED_TRACE(effects);
        TearDown();
        SetUp();
        TestAircraftOptions options;
        options.gear = TEST_GEAR;
        UseTestAircraft("TESTJET", options);
        SetOption("FlightModel", 2);
        SetOption("EffectsDetail", effects, "GraphicsOptions");
        ASSERT_TRUE(StartMission());
        int id = CreateAircraft({"TESTJET"});
        Fly(0.02f);
        AircraftClass* aircraft = AircraftObject(id);
        ASSERT_TRUE(aircraft->unitState.stateFlags & UNIT_DRAWN);
        auto* leg = static_cast<LandingGearClass*>(Systems(id, SYSTEM_LANDING_GEAR)[1]);
        leg->modelNode = 7;
        leg->gear->wheelNodes[0] = 8;
        leg->gear->wheelCount = 1;
        auto* model = static_cast<FakeModel*>(aircraft->unitState.model);
        ModelClass* strut = gfx.gfxCreateModel(0);
        ModelClass* wheel = gfx.gfxCreateModel(0);
        if (effects)
            model->answers.Queue<ModelClass*>("DetachNode", {wheel, strut});
        else
            model->answers.Queue<ModelClass*>("DetachNode", {strut});
        model->log.Clear();
        int before = objects->ObjectCount();
        leg->Disable(1, 1);
        std::vector<RecordedCall> detached = model->log.Of("DetachNode");
        ASSERT_EQ(detached.size(), effects ? 2u : 1u);
        if (effects) {
            EXPECT_EQ(detached[0].Int(0), 8);
        }
        EXPECT_EQ(detached.back().Int(0), 7);
        EXPECT_EQ(objects->ObjectCount() - before, effects ? 2 : 1);
        if (!effects) gfx.gfxDestroyModel(&wheel);
        int hidden = 0;
        for (const RecordedCall& call : model->log.Of("ShowNode")) hidden += call.Int(1) == 0 && (call.Int(0) == 7 || call.Int(0) == 8);
        EXPECT_EQ(hidden, 2);
        leg->gear->wheelCount = 0;
        leg->gear->wheelNodes[0] = -1;
    }
}

TEST_F(SystemsTest, AnEnemyRadarLockOnThePlayersAircraftSoundsTheLockToneUntilTheLockEnds) {
    UseDemoAircraft(DEMO_JET);
    UseDemoAircraft("Avionics");  // the shared scope textures and tones
    SetOption("Avionics", 1);
    for (int texture = 0; texture < 64; ++texture) gfx.textureSizes[texture] = {128, 128};
    ASSERT_TRUE(StartMission());
    int player = CreateAircraft({DEMO_JET});
    AircraftStart enemyStart{DEMO_JET, {5000.0, 0.0, 3000.0}};
    enemyStart.player = false;
    int enemy = CreateAircraft(enemyStart);
    ASSERT_NE(player, -1);
    ASSERT_NE(enemy, -1);
    auto* avn = static_cast<AvionicsInterface*>(host->Registry().Find("AVN"));
    ASSERT_NE(avn, nullptr);
    AircraftRadarClass& enemyRadar = AircraftObject(enemy)->radar;
    // One frame of the aircraft, then the enemy's radar state as the scene pass draws the cockpit
    // displays (the warning receiver reads it there), as the sky library orders a frame.
    auto frame = [&](int trackState) {
        Fly(0.02f, 0.02f);
        enemyRadar.trackState = trackState;
        enemyRadar.contact = trackState == TRACK_IDLE ? nullptr : objects->objGetObject(player);
        avn->avnRender();
    };
    const std::vector<HostSound::Sound>& sounds = host->Sound().Sounds();
    auto soundOf = [&](const char* file) {
        for (size_t i = 0; i < sounds.size(); ++i)
            if (sounds[i].file.find(file) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    const int lockTone = soundOf("RwrLock.wav"), trackTone = soundOf("RwrTrack.wav");
    ASSERT_NE(lockTone, -1);
    ASSERT_NE(trackTone, -1);

    frame(TRACK_IDLE);
    frame(TRACK_LOCKED);
    EXPECT_EQ(host->Sound().PlayCount(lockTone), 0) << "the tone follows the drawing, a frame later";
    frame(TRACK_LOCKED);
    ASSERT_EQ(host->Sound().PlayCount(lockTone), 1);
    const HostSound::Play lockPlay = host->Sound().Plays().back();
    ASSERT_EQ(lockPlay.sound, lockTone);
    EXPECT_FALSE(lockPlay.positioned);
    frame(TRACK_IDLE);
    // Held over two frames the tone keeps its one channel.
    EXPECT_EQ(host->Sound().PlayCount(lockTone), 1);
    ASSERT_NE(host->Sound().ChannelAt(lockPlay.channel), nullptr);
    EXPECT_TRUE(host->Sound().ChannelAt(lockPlay.channel)->playing);

    frame(TRACK_IDLE);
    EXPECT_FALSE(host->Sound().ChannelAt(lockPlay.channel)->playing) << "the lock has ended";
    EXPECT_EQ(host->Sound().PlayCount(trackTone), 0);
    EXPECT_EQ(host->Sound().PlayCount(lockTone), 1);
}
