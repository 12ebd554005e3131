// The control laws and the output stage, through the demo jet in the host.
#include <cmath>

#include "tests/ai/ai_fixture.h"

using ControlLawsTest = AIPilotTest;

TEST_F(ControlLawsTest, WithEveryGainAtZeroNoLawMovesTheStickOrBuildsABias) {
    // The gains are zeroed before Start, so the jet and its pilot are made with the changed
    // configuration already in place.
    for (const char* key : {"AileronDeltaRoll", "AileronRollRate", "ElevatorDeltaPitch", "ElevatorPitchRate", "ThrottleDeltaSpeed",
                            "ThrottleVelocity", "DeltaSpeedForAfterburner", "DeltaSpeedForAirbrakes", "PitchForThrottle",
                            "MaxPitchForAltitude", "MinPitchForAltitude", "PitchForAltitude", "PitchForVerticalVelocity",
                            "RollForHeading", "RollForHeadingRate", "MinRollHeading", "MaxRollForHeading", "PitchForRoll"})
        SetConfigurationKey(key, "0");
    Start();
    int id = LoneJet();
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    // Rolled and pitched, so that every law has an error and a rate to act on.
    float angles[3] = {0.2f, 0.0f, 0.6f};
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetAngles(angles);
    for (float error : {-1.0f, 0.5f, 2.0f}) {
        // Each input starts at 0.7, not at zero, so a law that returned without writing its
        // control would leave 0.7 behind and fail the checks below.
        for (int input : {AI_PITCH_CONTROL, AI_ROLL_CONTROL, AI_YAW_CONTROL}) SetInput(id, input, 0.7f);
        pilot.pitchBias = 0.0f;
        pilot.HoldAltitude(error * 100.0f);
        pilot.HoldBank(error);
        pilot.TurnToHeading(error, 0.2f);
        pilot.SteerToHeading(error);
        pilot.HoldSpeed(error * 10.0f);
        pilot.ApplyPitchBias();
        pilot.CentreRudder();
        EXPECT_FLOAT_EQ(Input(id, AI_PITCH_CONTROL), 0.0f) << error;
        EXPECT_FLOAT_EQ(Input(id, AI_ROLL_CONTROL), 0.0f) << error;
        EXPECT_FLOAT_EQ(Input(id, AI_YAW_CONTROL), 0.0f) << error;
        EXPECT_FLOAT_EQ(pilot.pitchBias, 0.0f) << error;
    }
}

TEST_F(ControlLawsTest, ASpeedErrorInsideTwoAndAHalfKnotsLeavesTheReferenceThrottle) {
    Start();
    int id = LoneJet();
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    AircraftClass* aircraft = Aircraft(id);
    // Drag 4000 N at 0.0001 throttle per newton: the reference throttle is 0.4.
    aircraft->flightControl.throttleRatio = 0.0001f;
    aircraft->flightControl.lastDrag = 4000.0f;
    aircraft->body.bodyAcceleration[1] = 2.0f;
    pilot.throttleLimit = 1.0f;
    // Gains of the demo configuration: 0.02 per m/s of error, 0.05 per m/s^2.
    struct Case {
        float error, throttle;
    };
    // Outside the band both terms count. An error of 5 gives 0.4 + 5 * 0.02 + 2 * 0.05 = 0.6, and
    // -10 gives 0.4 - 0.2 + 0.1 = 0.3.
    for (const Case& c : {Case{1.28f, 0.4f}, Case{-1.28f, 0.4f}, Case{0.0f, 0.4f}, Case{5.0f, 0.4f + 0.1f + 0.1f},
                          Case{-10.0f, 0.4f - 0.2f + 0.1f}}) {
        pilot.HoldSpeed(c.error);
        EXPECT_NEAR(Input(id, AI_THROTTLE_CONTROL), c.throttle, 1e-6f) << c.error;
    }
}

TEST_F(ControlLawsTest, NearTheGroundPitchAndBankCommandsAreLimited) {
    Start();
    int id = LoneJet();
    AircraftAIClass& pilot = Pilot(id);
    struct Case {
        float height, pitchAsked, pitch, bankAsked, bank;
    };
    const float degree = 0.017453292f;
    // Below 150 m the nose may go no lower than -10 degrees and the bank no further than 90 either
    // way. At exactly 150 m the wide limits already hold: -90 degrees of pitch and 180 of bank.
    // The -0.1 asked at 149.9 m is shallower than -10 degrees (-0.1745), so it passes unchanged.
    for (const Case& c : {Case{100.0f, -0.5f, -10.0f * degree, 2.0f, 1.5707964f}, Case{149.9f, -0.1f, -0.1f, -3.0f, -1.5707964f},
                          Case{150.0f, -0.5f, -0.5f, 2.0f, 2.0f}, Case{3000.0f, -2.0f, -1.5707964f, 4.0f, 3.14159265f}}) {
        Aircraft(id)->flight.heightAboveGround = c.height;
        EXPECT_FLOAT_EQ(pilot.LimitPitchAngle(c.pitchAsked), c.pitch) << c.height;
        EXPECT_FLOAT_EQ(pilot.LimitBankAngle(c.bankAsked), c.bank) << c.height;
    }
}

TEST_F(ControlLawsTest, ThePitchInputNeverPassesOneLessTheStallIndicator) {
    Start();
    int id = LoneJet();
    AircraftAIClass& pilot = Pilot(id);
    struct Case {
        float stall, asked;
        int engaged;
        float pitch;
    };
    // Engaged, the Regular row's MaxPitchInput of 0.8 bounds both ways.
    for (const Case& c : {Case{0.0f, 1.5f, 0, 1.0f}, Case{0.4f, 1.0f, 0, 0.6f}, Case{1.0f, 0.3f, 0, 0.0f}, Case{0.25f, -2.0f, 0, -1.0f},
                          Case{0.4f, 0.9f, 1, 0.6f}, Case{0.0f, 0.9f, 1, 0.8f}, Case{0.0f, -0.95f, 1, -0.8f}}) {
        Aircraft(id)->flight.stallMeasure = c.stall;
        pilot.engaged = static_cast<int16_t>(c.engaged);
        SetInput(id, AI_PITCH_CONTROL, c.asked);
        // FinishControls overwrites the input, so the roll is asked anew for each case. It ends at
        // 1 in the engaged cases too, which shows that MaxPitchInput does not bound the roll.
        SetInput(id, AI_ROLL_CONTROL, 3.0f);
        pilot.FinishControls();
        EXPECT_FLOAT_EQ(Input(id, AI_PITCH_CONTROL), c.pitch) << c.stall << " " << c.asked;
        EXPECT_FLOAT_EQ(Input(id, AI_ROLL_CONTROL), 1.0f);
    }
}
