// Ground handling, the approach queue, the final approach and the rollout, through the demo jet.
#include <cmath>

#include "tests/ai/ai_fixture.h"

using GroundHandlingTest = AIPilotTest;

namespace {

constexpr float GROUND_KNOT = 0.514444f;

}  // namespace

TEST_F(GroundHandlingTest, EachPlaceInTheQueueFliesTwentyMetresHigherAndFiveKnotsSlower) {
    Start();
    int id = LoneJet();
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    double own[3];
    Position(id, own);
    // Far from the holding point and farther from it than the approach start is: the start's
    // altitude and speed, less the queue's share.
    Waypoint start{}, holding{};
    start.position[0] = own[0];
    start.position[1] = own[1] + 21000.0;
    start.position[2] = 1000.0;
    start.speed = 150.0f;
    holding.position[0] = own[0];
    holding.position[1] = own[1] + 20000.0;
    holding.position[2] = 600.0;
    holding.speed = 90.0f;
    float lowest = 1.2f * 72.0f * TrueAirspeedFactor(static_cast<float>(own[2]));
    struct Case {
        int place;
        float altitude, speed;
    };
    for (const Case& c : {Case{0, 1000.0f, 150.0f}, Case{1, 1020.0f, 150.0f - 5.0f * GROUND_KNOT},
                          Case{3, 1060.0f, 150.0f - 15.0f * GROUND_KNOT}, Case{20, 1400.0f, lowest}}) {
        pilot.state = AI_APPROACH;
        pilot.currentWaypoint = &holding;
        pilot.previousWaypoint = &start;
        for (int i = 0; i < 3; ++i) pilot.destination[i] = holding.position[i];
        pilot.attackPhase = c.place;
        pilot.FlyApproach();
        EXPECT_EQ(pilot.state, AI_APPROACH);
        EXPECT_FLOAT_EQ(pilot.desiredAltitude, c.altitude) << c.place;
        EXPECT_NEAR(pilot.desiredAirspeed, c.speed, 0.01f) << c.place;
    }
    pilot.currentWaypoint = pilot.previousWaypoint = nullptr;
}

TEST_F(GroundHandlingTest, TheGlidePathSlewEasesFromFourMetresASecondToOne) {
    Start();
    int id = LoneJet();
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    // The runway's landing point at the origin, the final 3000 m long from the south.
    Waypoint landing{}, lineUp{};
    lineUp.position[1] = -3000.0;
    lineUp.position[2] = 150.0;
    // 100 m east of the centre line: the slew moves the aircraft sideways at its whole speed, 4 m/s
    // where the final begins (3000 m or more out) down to 1 m/s at the landing point.
    for (double along : {-3200.0, -1500.0, -30.0}) {
        double fraction = std::fmin(std::hypot(100.0, along) / 3000.0, 1.0);
        pilot.state = AI_FINAL;
        pilot.currentWaypoint = &landing;
        pilot.previousWaypoint = &lineUp;
        pilot.desiredHeading = 0.0f;
        double at[3] = {100.0, along, 200.0};
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetPosition(at);
        pilot.FlyFinal();
        double moved[3];
        Position(id, moved);
        EXPECT_NEAR((100.0 - moved[0]) / 0.02, 1.0 + 3.0 * fraction, 1e-3) << along;
    }
    pilot.currentWaypoint = pilot.previousWaypoint = nullptr;
}

// A jet 2.5 km out on a 3 km final down to a runway at the origin, on its glide path and line at
// approach speed, flown by its pilot frame by frame: it keeps to the glide path within 1 m all
// the way down to 300 m from the landing point. The path asks some 11 degrees of angle of attack
// at this speed, carried by a steady pull on the stick; a pitch law that reads the weight against
// the frame's whole lift force as an angle and holds the attitude on the error alone swings the
// jet more than 10 m about the path.
TEST_F(GroundHandlingTest, AJetOnTheFinalHoldsItsGlidePathDownToTheRunway) {
    Start();
    const double out = 2500.0;
    Waypoint landing{}, lineUp{};
    lineUp.position[1] = -3000.0;
    lineUp.position[2] = 200.0;
    int id = LoneJet(0.0, -out, 200.0 * out / 3000.0, 85.0f);
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    pilot.currentWaypoint = &landing;
    pilot.previousWaypoint = &lineUp;
    pilot.SetState(AI_FINAL);
    pilot.desiredHeading = 0.0f;
    ASSERT_EQ(pilot.state, AI_FINAL);

    double worst = 0.0, worstAt = 0.0, at[3];
    int frames = 0;
    for (Position(id, at); at[1] < -300.0 && frames < 60 * 50; Position(id, at), ++frames) {
        Frame();
        ASSERT_EQ(pilot.state, AI_FINAL) << "left the final " << -at[1] << " m out";
        // The glide path's height where the jet is.
        double path = 200.0 * std::fmin(std::hypot(at[0], at[1]) / 3000.0, 1.0);
        if (std::fabs(at[2] - path) > worst) {
            worst = std::fabs(at[2] - path);
            worstAt = -at[1];
        }
    }
    EXPECT_GE(at[1], -300.0) << "still " << -at[1] << " m out after " << frames << " frames";
    EXPECT_LT(worst, 1.0) << "off the glide path by " << worst << " m, " << worstAt << " m out";
    pilot.currentWaypoint = pilot.previousWaypoint = nullptr;
}

TEST_F(GroundHandlingTest, TaxiSteeringActsOnlyBetweenThreeAndTwentyKnots) {
    Start();
    int id = JetOnGround();
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    double own[3];
    Position(id, own);
    double east[3] = {own[0] + 500.0, own[1], own[2]};
    struct Case {
        float knots;
        bool steers;
    };
    for (const Case& c : {Case{2.9f, false}, Case{3.1f, true}, Case{19.9f, true}, Case{20.1f, false}}) {
        float level[3] = {0.0f, 0.0f, 0.0f};
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetAngles(level);
        SetInput(id, AI_YAW_CONTROL, 0.5f);
        pilot.TaxiTowardPoint(east, c.knots * GROUND_KNOT);
        float angles[3];
        Angles(id, angles);
        // Five degrees a second over the frame of 0.02 s.
        EXPECT_NEAR(angles[1], c.steers ? 5.0f * 0.017453292f * 0.02f : 0.0f, 1e-6f) << c.knots;
        EXPECT_FLOAT_EQ(Input(id, AI_YAW_CONTROL), c.steers ? 0.2f : 0.0f) << c.knots;
    }
}

TEST_F(GroundHandlingTest, AnAIAircraftStoppedOnTheRunwaySleepsAndAPlayerFlownOneTaxisToParking) {
    Start();
    int asleep = objects->objGetObjectFlag("ASLEEP");
    for (bool playerFlown : {false, true}) {
        SCOPED_TRACE(playerFlown ? "player-flown" : "AI-flown");
        int id = JetOnGround();
        Frame();
        if (playerFlown) Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
        AircraftAIClass& pilot = Pilot(id);
        pilot.state = AI_ROLLOUT;
        pilot.attackPhase = 2;
        pilot.desiredHeading = 0.0f;
        double own[3];
        Position(id, own);
        pilot.FlyRollout();
        EXPECT_EQ((objects->objGetObject(id)->GetFlags() & asleep) != 0, !playerFlown);
        EXPECT_EQ(pilot.attackPhase, playerFlown ? 3 : 2);
        if (!playerFlown) continue;
        EXPECT_NEAR(pilot.destination[0], own[0], 1e-6);
        EXPECT_NEAR(pilot.destination[1], own[1] + 500.0, 1e-6);
        // Nearly there: the next step parks it.
        double near[3] = {pilot.destination[0], pilot.destination[1] - 5.0, own[2]};
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetPosition(near);
        pilot.FlyRollout();
        EXPECT_EQ(pilot.attackPhase, 4);
    }
}
