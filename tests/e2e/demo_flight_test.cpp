// The demo jet flown for a minute on the host's fixed clock, through Wingframe over the recording
// GFX, ENV (standard atmosphere), CTL and MSN: once a second it prints time, position, altitude,
// speed, heading and fuel.
#include <algorithm>
#include <cmath>
#include <cstdio>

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
