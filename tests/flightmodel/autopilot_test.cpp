// The player's autopilot: engaged by its control, it levels the wings and holds the highest
// altitude reached since it was engaged; a firm stick takes the aircraft back.
#include <algorithm>
#include <cmath>

#include "tests/flightmodel/flight_model_fixture.h"

namespace {

class AutopilotTest : public FlightModelTest {
protected:
    void SetUp() override {
        FlightModelTest::SetUp();
        UseDemoAircraft(DEMO_JET);
        SetOption("FlightModel", 2);
        gfx.log.SetRecording(false);  // long flights whose drawing nobody reads
        ASSERT_TRUE(StartMission());
        id = CreateAircraft({DEMO_JET});
        trim = TrimLevelFlight(id, 200.0f);
        SetAxis("PITCH_CONTROL", 0.0f);
        SetAxis("ROLL_CONTROL", 0.0f);
        SetAxis("THROTTLE_CONTROL", trim.throttle);
    }
    void Engage() {
        Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->TriggerControl("TOGGLE_AUTOPILOT");
        ASSERT_EQ(IntValue(id, 30), 1);
    }
    double Altitude() {
        double p[3];
        Position(id, p);
        return p[2];
    }
    void MoveTo(double altitude) {
        double p[3];
        Position(id, p);
        p[2] = altitude;
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetPosition(p);
    }
    int id = -1;
    ControlTrim trim;
};

// The host hands each press of a command control to the player's aircraft. While input is off (a
// time skip) a person's press is dropped, but the command the flight posts just before it turns
// input off still arrives: that is how the skip hands the aircraft to its pilot and back.
TEST_F(FlightModelTest, ACommandPostedAsInputGoesOffStillArrivesAndPressesWhileItIsOffDoNot) {
    constexpr int kAutopilotControl = 901;
    UseDemoAircraft(DEMO_JET);
    ctl.controlIds["AUTOPILOT"] = kAutopilotControl;
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({DEMO_JET});
    objects->objSetInputEnabled(1);
    Fly(0.05f);
    ASSERT_EQ(IntValue(id, 29), 0);
    auto press = [&] {
        ctl.controlStates[kAutopilotControl] = 1;
        Fly(0.01f);
        ctl.controlStates[kAutopilotControl] = 0;
        Fly(0.02f);
    };
    objects->objSetInputEnabled(0);  // the skip's first frame: posted, then input off
    press();
    EXPECT_EQ(IntValue(id, 29), 1) << "the posted command is dropped";
    press();  // a person's press during the skip
    EXPECT_EQ(IntValue(id, 29), 1) << "a press while input is off reached the aircraft";
    objects->objSetInputEnabled(1);  // the skip's end: input on, then posted
    press();
    EXPECT_EQ(IntValue(id, 29), 0);
}

}  // namespace

TEST_F(AutopilotTest, LevelsTheWingsFromA30DegreeBank) {
    float angles[3];
    Angles(id, angles);
    angles[2] = 30.0f * 0.017453292f;
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetAngles(angles);
    Engage();
    Fly(20.0f);
    Angles(id, angles);
    EXPECT_LT(std::fabs(angles[2]), 2.0f * 0.017453292f);
    EXPECT_EQ(IntValue(id, 30), 1);
}

TEST_F(AutopilotTest, ClimbsBackToTheHeldAltitudeAfterAPushBelowIt) {
    Engage();
    MoveTo(2900.0);
    double highest = 0.0;
    Fly(60.0f, 0.01f, [&](float) { highest = std::max(highest, Altitude()); });
    // The autopilot steers its pitch in proportion to the altitude error, so it settles a little
    // below the held altitude (the pitch it needs divided by PitchForAltitude) without passing it.
    EXPECT_NEAR(Altitude(), 3000.0, 40.0);
    EXPECT_LT(highest, 3010.0);
}

TEST_F(AutopilotTest, KeepsAHigherAltitudeAfterAClimbAboveIt) {
    Engage();
    MoveTo(3150.0);
    double lowest = 1e9;
    Fly(40.0f, 0.01f, [&](float) { lowest = std::min(lowest, Altitude()); });
    EXPECT_GT(lowest, 3100.0);
    EXPECT_NEAR(Altitude(), 3150.0, 40.0);
}

TEST_F(AutopilotTest, StickBeyondHalfTravelDisengagesIt) {
    Engage();
    SetAxis("PITCH_CONTROL", 0.45f);
    SetAxis("ROLL_CONTROL", -0.45f);
    Fly(0.5f);
    EXPECT_EQ(IntValue(id, 30), 1);
    SetAxis("ROLL_CONTROL", -0.55f);
    Fly(0.02f);
    EXPECT_EQ(IntValue(id, 30), 0);
    SetAxis("PITCH_CONTROL", 0.0f);
    SetAxis("ROLL_CONTROL", 0.0f);
    Engage();
    SetAxis("PITCH_CONTROL", 0.55f);
    Fly(0.02f);
    EXPECT_EQ(IntValue(id, 30), 0);
}
