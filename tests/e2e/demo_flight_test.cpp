// The demo jet flown for a minute on the host's fixed clock, through Wingframe over the recording
// GFX, ENV (standard atmosphere), CTL and MSN: once a second it prints time, position, altitude,
// speed, heading and fuel.
#include <algorithm>
#include <cmath>
#include <cstdio>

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
