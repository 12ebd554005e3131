// The demo jet flown for a minute on the host's fixed clock, through Wingframe over the recording
// GFX, ENV (standard atmosphere), CTL and MSN: once a second it prints time, position, altitude,
// speed, heading and fuel. And the same jet flown from the keyboard through the host's own CTL.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/sound_names.h"
#include "tests/flightmodel/flight_model_fixture.h"

using DemoFlightTest = FlightModelTest;

TEST_F(DemoFlightTest, DemoJetFliesAMinuteOnTheFixedClock) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    HostSettings settings = TestHostSettingsWithout({"CTL"});
    settings.scriptedClock = true;
    host = std::make_unique<Host>(settings);
    host->Clock().SetFixedStep(20);
    ASSERT_TRUE(StartMission());
    AircraftStart start{DEMO_JET};
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    ControlTrim trim = TrimLevelFlight(id, start.speed);
    SetAxis("PITCH_CONTROL", trim.stick);
    SetAxis("ROLL_CONTROL", trim.rollStick);
    SetAxis("THROTTLE_CONTROL", trim.throttle);

    FrameClockInterface& clock = host->Clock();
    clock.clkResetClock();
    float time = 0.0f, fuel = Value(id, 17), lastFuel = fuel;
    bool finite = true, burning = true;
    double lowest = 1e9, highest = -1e9;
    for (int frame = 1; frame <= 3000; ++frame) {
        clock.clkTick();
        float dt = clock.clkGetFrameSeconds();
        objects->objUpdateObjects(dt);
        objects->objRenderObjects(dt);
        objects->objEndFrame();
        time += dt;
        double p[3];
        Position(id, p);
        float speed = Speed(id);
        finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(speed);
        lowest = std::min(lowest, p[2]);
        highest = std::max(highest, p[2]);
        if (frame % 50 == 0) {
            fuel = Value(id, 17);
            burning = burning && fuel < lastFuel;
            lastFuel = fuel;
            float heading = std::fmod(Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetHeading() * 57.29578f + 360.0f, 360.0f);
            std::printf("t=%5.1f s  x=%9.1f m  y=%9.1f m  altitude=%7.1f m  speed=%6.1f m/s  heading=%5.1f deg  "
                        "fuel=%7.1f kg\n",
                        time, p[0], p[1], p[2], speed, heading, fuel);
        }
    }
    EXPECT_NEAR(time, 60.0f, 0.01f);
    EXPECT_TRUE(finite);
    EXPECT_TRUE(burning);
    EXPECT_GT(lowest, start.position[2] - 150.0);
    EXPECT_LT(highest, start.position[2] + 150.0);
    EXPECT_NEAR(Speed(id), start.speed, 0.1f * start.speed);
}

// A frame with rear-view mirrors draws the objects twice, the mirrors' pass first. The jet's sounds
// are kept once a frame all the same: its engine loop and the motor of its moving surfaces are
// started once and play on, never stopped by the main pass right after the mirrors' pass started
// them.
TEST_F(DemoFlightTest, AMirrorPassLeavesTheEngineLoopAndTheSurfacesMotorPlaying) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    host->Sound().sndLoadSoundList((std::string(ENGINE_SOURCE_DIR) + "/data/Flight/Sounds.ini").c_str());
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft(AircraftStart{DEMO_JET});
    ASSERT_NE(id, -1);
    const AircraftSoundNames* names = TypeEntry(id)->sounds;
    ASSERT_NE(names, nullptr);
    const HostSound& sound = host->Sound();
    auto playsSince = [&](int soundId, size_t from) {
        int count = 0;
        for (size_t i = from; i < sound.Plays().size(); ++i) count += sound.Plays()[i].sound == soundId;
        return count;
    };
    auto flyWithMirrors = [&](int frames) {
        const float dt = 0.01f;
        for (int frame = 0; frame < frames; ++frame) {
            objects->objUpdateObjects(dt);
            objects->objRenderObjects(0.0f);  // the mirrors' pass
            objects->objRenderObjects(dt);
            objects->objFinishRender();
            objects->objEndFrame();
        }
    };
    auto playing = [&](int slot) {
        int channel = AircraftObject(id)->unitState.sounds[slot].channel;
        return channel != -1 && sound.ChannelAt(channel) && sound.ChannelAt(channel)->playing;
    };
    SetAxis("THROTTLE_CONTROL", 0.5f);
    flyWithMirrors(100);
    EXPECT_EQ(playsSince(names->ids[SOUND_ENGINE], 0), 1);
    EXPECT_TRUE(playing(AIRCRAFT_SLOT_ENGINE));
    size_t before = sound.Plays().size();
    SetAxis("PITCH_CONTROL", 0.4f);
    flyWithMirrors(5);
    EXPECT_LE(playsSince(names->ids[SOUND_FLAPS], before), 1);
    EXPECT_TRUE(playing(AIRCRAFT_SLOT_FLAPS));
}

// The demo jet flown from the keyboard: the flying control map of scripts/fly in the host's own
// CTL, keys held and let go as the desktop window hands them over, the controls updated once a
// frame as the flight updates them. Each flight starts afresh: level at 3000 m, 200 m/s, north.
class KeyboardFlyingTest : public FlightModelTest {
protected:
    // DirectInput codes, as the desktop window gives the keys to CTL.
    static constexpr int kNoKey = 0, kLeft = 0xCB, kRight = 0xCD, kUp = 0xC8, kDown = 0xD0, kHome = 0xC7;
    static constexpr float kFrame = 0.01f;

    struct Outcome {
        float stick[4] = {0, 0, 0, 0};  // the aircraft's pitch, roll, yaw and throttle inputs as the key was let go
        float pitch = 0.0f;             // nose attitude, radians
        float rightWingUp = 0.0f;       // height of the right wing's axis: above 0 in a left bank
        float thrust = 0.0f;
        float valueLetGo = 0.0f;        // CTL's value of the key's axis once let go
    };

    void SetUp() override {
        FlightModelTest::SetUp();
        UseDemoAircraft(DEMO_JET);
        SetOption("FlightModel", 2);
        UseHostControls();
    }

    // The key held for `held` seconds (a tap when 0), then `after` seconds let go.
    Outcome FlyWithKey(int key, const char* axis, float held, float after) {
        if (objects) objects->objExitObjectSystem();
        objects = nullptr;
        host.reset();  // one host at a time: the core's shell binds the newest
        host = std::make_unique<Host>(TestHostSettings());
        HostControls& controls = host->Controls();
        controls.ctlLoadControlMap(ENGINE_SOURCE_DIR "/data/Flight/Fly.map", 1);
        controls.ctlEnableControls(1);
        controls.ctlSetDevicesActive(1);
        Outcome out;
        if (!StartMission()) {
            ADD_FAILURE() << "Wingframe did not load";
            return out;
        }
        int id = CreateAircraft({DEMO_JET});
        auto updateControls = [&](float) { controls.ctlUpdateControls(kFrame); };
        if (key != kNoKey) controls.SetKeyDown(key, 0, true);
        Fly(held, kFrame, updateControls);
        if (key != kNoKey) controls.SetKeyDown(key, 0, false);
        const float* inputs = AircraftObject(id)->controlValues;
        for (int i = 0; i < 4; ++i) out.stick[i] = inputs ? inputs[i] : 0.0f;
        Fly(after, kFrame, updateControls);
        out.valueLetGo = controls.ctlGetControlValue(controls.ctlGetControlId(axis));
        float angles[3], orientation[9];
        Angles(id, angles);
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetOrientation(orientation);
        out.pitch = angles[0];
        out.rightWingUp = orientation[2];
        out.thrust = Value(id, 10);
        return out;
    }
};

// Held a second, an arrow puts the stick over and the jet rolls or pitches its way, well beyond
// where it drifts hands off; let go, the stick is back in the centre within half a second.
TEST_F(KeyboardFlyingTest, HeldArrowsRollAndPitchTheJetAndLetGoTheStickCentres) {
    Outcome handsOff = FlyWithKey(kNoKey, "ROLL_CONTROL", 1.0f, 0.5f);
    struct Case {
        int key;
        const char* axis;
        int input;    // 0 pitch, 1 roll
        float sign;   // of the input while held
    } cases[] = {{kLeft, "ROLL_CONTROL", 1, -1.0f}, {kRight, "ROLL_CONTROL", 1, 1.0f},
                 {kDown, "PITCH_CONTROL", 0, -1.0f}, {kUp, "PITCH_CONTROL", 0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis + std::string(c.sign < 0.0f ? " negative" : " positive"));
        Outcome keyed = FlyWithKey(c.key, c.axis, 1.0f, 0.5f);
        EXPECT_GT(keyed.stick[c.input] * c.sign, 0.5f) << keyed.stick[c.input];
        EXPECT_EQ(keyed.valueLetGo, 0.0f);
        if (c.input == 1) {
            // A left roll raises the right wing.
            EXPECT_GT((keyed.rightWingUp - handsOff.rightWingUp) * -c.sign, 0.1f)
                << keyed.rightWingUp << " hands off " << handsOff.rightWingUp;
        } else {
            // A pull (negative) raises the nose.
            EXPECT_GT((keyed.pitch - handsOff.pitch) * -c.sign, 0.05f) << keyed.pitch << " hands off " << handsOff.pitch;
        }
    }
}

// Home pushes the throttle to full: the engines' thrust climbs far above the idle thrust the
// untouched lever leaves.
TEST_F(KeyboardFlyingTest, TheThrottleKeyOpensTheEngines) {
    Outcome idle = FlyWithKey(kNoKey, "THROTTLE_CONTROL", 0.0f, 4.0f);
    Outcome full = FlyWithKey(kHome, "THROTTLE_CONTROL", 0.0f, 4.0f);
    EXPECT_EQ(full.valueLetGo, 1000.0f);
    EXPECT_GT(full.thrust, 3.0f * idle.thrust) << "idle " << idle.thrust;
}

// A person flies the jet on keys by taps and short holds: a tap of the pitch key of four tenths of
// a second moves the nose a few degrees, not a climb, and a roll tap of a third of a second banks
// the jet a little, to be held or taken out, not rolled on toward inverted. Held, the stick reaches
// full deflection only after a second, so a held key still flies the jet as far as it goes.
TEST_F(KeyboardFlyingTest, ATapNudgesTheJetAndAHeldKeyReachesFullDeflectionInASecond) {
    constexpr float kDegrees = 57.29578f;
    Outcome handsOff = FlyWithKey(kNoKey, "PITCH_CONTROL", 0.4f, 2.0f);
    Outcome pitchTap = FlyWithKey(kDown, "PITCH_CONTROL", 0.4f, 2.0f);
    float noseRise = (pitchTap.pitch - handsOff.pitch) * kDegrees;
    Outcome rollTap = FlyWithKey(kRight, "ROLL_CONTROL", 0.35f, 1.0f);
    float bank = std::asin(std::clamp(rollTap.rightWingUp - handsOff.rightWingUp, -1.0f, 1.0f)) * kDegrees;
    std::printf("a 0.4 s pitch tap raises the nose %.1f deg (stick %.2f as let go); a 0.35 s roll tap banks %.1f deg "
                "(stick %.2f)\n",
                noseRise, pitchTap.stick[0], -bank, rollTap.stick[1]);
    EXPECT_GT(noseRise, 0.5f);
    EXPECT_LT(noseRise, 8.0f);
    EXPECT_GT(-bank, 1.0f);
    EXPECT_LT(-bank, 30.0f);
    Outcome twoSeconds = FlyWithKey(kDown, "PITCH_CONTROL", 2.0f, 3.0f);
    std::printf("a 2 s pitch hold: nose %.1f deg\n", (twoSeconds.pitch - handsOff.pitch) * kDegrees);
    Outcome held = FlyWithKey(kDown, "PITCH_CONTROL", 1.05f, 0.0f);
    EXPECT_LT(held.stick[0], -0.9f) << held.stick[0];
    Outcome halfHeld = FlyWithKey(kDown, "PITCH_CONTROL", 0.5f, 0.0f);
    EXPECT_GT(halfHeld.stick[0], -0.9f) << halfHeld.stick[0];
}
