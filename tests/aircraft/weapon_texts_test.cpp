// In-process pieces of the weapons and cockpit: texts that carry one value, the force-feedback
// effect set, the instruments' arithmetic, the gunner's choice and turret, and the cockpit view.
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/flight_state.h"
#include "objects/aircraft/sound_names.h"
#include "objects/framework/object_library.h"
#include "tests/support/fake_snd.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/cockpit_models.h"
#include "objects/aircraft/cockpit_view.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/unit_state.h"
#include "objects/aircraft/force_feedback.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/aircraft/gunsight.h"
#include "objects/aircraft/message_text.h"
#include "tests/support/fake_ffb.h"

// FormatOneValue returns 1 when the pattern was used as a format and 0 when it was copied out as
// it stands. A pattern without any conversion still counts as used, and %% is only a percent sign.
// Two conversions, a letter that differs from the kind, %n and a * width all fall back to the
// literal text, so a pattern can never make the formatter read an argument that was not passed.
TEST(WeaponTextTest, ATextTakesOnlyTheOneConversionItIsGivenElseShowsLiterally) {
    struct Case {
        const char* pattern;
        char kind;
        const char* text;
        int value;
        const char* shown;
        int used;
    } cases[] = {
        {"%s selected", 's', "Sparrowhawk pod", 0, "Sparrowhawk pod selected", 1},
        {"Flare, %d left", 'd', nullptr, 2, "Flare, 2 left", 1},
        {"Ripple %3d ms (100%%)", 'd', nullptr, 60, "Ripple  60 ms (100%)", 1},
        {"No value here", 'd', nullptr, 5, "No value here", 1},
        {"%s and %s", 's', "one", 0, "%s and %s", 0},
        {"%d rounds", 's', "Gun", 0, "%d rounds", 0},
        {"%n written", 'd', nullptr, 1, "%n written", 0},
        {"%s", 'd', nullptr, 1, "%s", 0},
        {"%*d wide", 'd', nullptr, 1, "%*d wide", 0},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(FormatOneValue(out, sizeof out, c.pattern, c.kind, c.text, c.value), c.used) << c.pattern;
        EXPECT_STREQ(out, c.shown) << c.pattern;
    }
    // A store name never overruns the text.
    char small[8];
    // Eight bytes hold seven characters and the terminator, so the text is cut after "A very ",
    // whose trailing space is the seventh.
    FormatOneValue(small, sizeof small, "%s selected", 's', "A very long store name", 0);
    EXPECT_STREQ(small, "A very ");
}

// SetAeroForce takes an on/off switch and a level. While switched on it sends the level on each
// call, but starts the effect only when the device says it is not playing yet.
TEST(ForceFeedbackTest, MagnitudesAreClampedAndAnEffectSetEveryFrameStartsOnce) {
    FakeForceFeedback ffb;
    // The library global points at a fake on this test's stack, so it is set back to null at the
    // end, before the fake goes away.
    g_AircraftLibrary.ffb = &ffb;
    ForceFeedbackEffectSet effects;
    effects.handles[FFB_AERO_FORCE] = 3;
    // One answer for each switched-on call below: not playing, then playing twice. Only the first
    // call may therefore start the effect.
    ffb.answers.Queue("ffbIsEffectPlaying", {0, 1, 1});
    effects.SetAeroForce(1, 150.0f);
    effects.SetAeroForce(1, -5.0f);
    effects.SetAeroForce(1, 42.0f);
    ASSERT_EQ(ffb.log.Count("ffbSetEffectLevel"), 3);
    std::vector<int64_t> levels;
    for (const RecordedCall& call : ffb.log.Calls())
        if (call.name == "ffbSetEffectLevel") levels.push_back(call.Int(1));
    // 150 is cut to 100, -5 is raised to 0, and 42 passes unchanged.
    EXPECT_EQ(levels, (std::vector<int64_t>{100, 0, 42}));
    EXPECT_EQ(ffb.log.Count("ffbStartEffect"), 1);
    // Switching off stops the effect without sending its level of 10; the count of levels checked
    // at the end is still 3.
    effects.SetAeroForce(0, 10.0f);
    EXPECT_EQ(ffb.log.Count("ffbStopEffect"), 1);
    // An effect without a handle is never touched.
    effects.SetStallBuffet(1, 50.0f);
    effects.PlayWeaponRelease();
    EXPECT_EQ(ffb.log.Count("ffbStartEffect"), 1);
    EXPECT_EQ(ffb.log.Count("ffbSetEffectLevel"), 3);
    g_AircraftLibrary.ffb = nullptr;
}

TEST(InstrumentTest, ClockHandsAndTheTableFollowTheirValues) {
    // The hour hand runs on a twelve-hour dial and creeps with the minutes: 14:30 gives 14 - 12 +
    // 30/60 = 2.5. The minute hand does the same with seconds: 15 + 30/60 = 15.5.
    EXPECT_NEAR(ClockHourValue(14, 30), 2.5f, 1e-5f);
    EXPECT_NEAR(ClockHourValue(9, 0), 9.0f, 1e-6f);
    EXPECT_NEAR(ClockMinuteValue(15, 30), 15.5f, 1e-5f);
    CockpitInstrument table{};
    table.setCount = 3;
    const float values[3] = {0.0f, 100.0f, 200.0f}, positions[3] = {0.0f, 1.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        table.setValues[i] = values[i];
        table.setPositions[i] = positions[i];
    }
    // 150 lies halfway between the entries 100 and 200, so the result is halfway between their
    // positions: 1 + 0.5 x (3 - 1) = 2. Values outside the table take the position of the nearest
    // end instead of extending the slope.
    EXPECT_FLOAT_EQ(LookupInstrumentTable(&table, 150.0f), 2.0f);
    EXPECT_FLOAT_EQ(LookupInstrumentTable(&table, 250.0f), 3.0f);
    EXPECT_FLOAT_EQ(LookupInstrumentTable(&table, -5.0f), 0.0f);
    // One entry leaves no span to interpolate over, so its position is the answer for values on it
    // and above it.
    table.setCount = 1;
    EXPECT_FLOAT_EQ(LookupInstrumentTable(&table, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(LookupInstrumentTable(&table, 1.0f), 0.0f);
    // An empty table hands the value through unchanged.
    table.setCount = 0;
    EXPECT_FLOAT_EQ(LookupInstrumentTable(&table, 7.5f), 7.5f);
}

// Each wheel's result is a fraction of a full turn, a tenth for each digit, with the units wheel
// first. Halfway from 9 to 0 is thus 0.95, and halfway from 1 to 2 is 0.15.
TEST(InstrumentTest, AnAnalogCounterRollsEachWheelOnWithTheWheelBelow) {
    const int nodes[4] = {1, 2, 3, 4};
    float wheels[4];
    DriveAnalogCounter(nullptr, nodes, 1999.95f, wheels);
    // Units, tens and hundreds halfway from 9 to 0; thousands halfway from 1 to 2. The value
    // itself carries single precision's error of about 1e-4 at this size.
    EXPECT_NEAR(wheels[0], 0.95f, 2e-4f);
    EXPECT_NEAR(wheels[1], 0.95f, 2e-4f);
    EXPECT_NEAR(wheels[2], 0.95f, 2e-4f);
    EXPECT_NEAR(wheels[3], 0.15f, 2e-4f);
    // With no wheel below in its last step before 0, the wheels stand exactly on their digits:
    // 1234 gives 0.4, 0.3, 0.2 and 0.1.
    DriveAnalogCounter(nullptr, nodes, 1234.0f, wheels);
    EXPECT_NEAR(wheels[0], 0.4f, 1e-6f);
    EXPECT_NEAR(wheels[1], 0.3f, 1e-6f);
    EXPECT_NEAR(wheels[2], 0.2f, 1e-6f);
    EXPECT_NEAR(wheels[3], 0.1f, 1e-6f);
    // A wheel without node shows nothing.
    EXPECT_EQ(CounterStep(nullptr, -1, 5.0f, 1.0f, -1.0f), 0.0f);
}

// A reading or a scale from a damaged cockpit file may be any number: the drum's whole steps are
// counted without overflow (the sanitizers halt on one), and a reading within range is unchanged.
TEST(InstrumentTest, ACounterDrumTakesAnyReadingOrScale) {
    // The drum repeats after ten steps of its scale, here 10 x 100 = 1000, so 12345 leaves 345. A
    // negative reading keeps its sign.
    EXPECT_FLOAT_EQ(DrumRemainder(12345.0f, 100.0f), 345.0f);
    EXPECT_FLOAT_EQ(DrumRemainder(-12345.0f, 100.0f), -345.0f);
    // 2.2e9 is just past the largest 32-bit integer, 2147483647, so even this modest reading
    // cannot be converted to an int.
    const float huge[] = {2.2e9f, -2.2e9f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    const int nodes[4] = {1, 2, 3, 4};
    float wheels[4];
    // Nothing is compared here: the calls only have to return without a sanitizer halt. Each value
    // serves both as the reading and as the scale.
    for (float value : huge) {
        for (float scale : {1.0f, 1e30f, -1e30f}) {
            DrumRemainder(value, scale);
            DrumRemainder(1000.0f, value);
            CounterStep(nullptr, 1, value, scale, -1.0f);
        }
        DriveAnalogCounter(nullptr, nodes, value, wheels);
    }
}

namespace {

// A turret facing aft, since forward is +y and its default yaw is pi. The yaw limit stays off from
// the zero initialisation, so it turns freely until a test sets yawLimited and an arc.
GunnerStationData TailTurret() {
    GunnerStationData turret{};
    turret.gunRange = 500.0f;
    turret.minPitch = -1.0f;
    turret.maxPitch = 1.0f;
    turret.pitchAngleRate = 1.0f;
    turret.yawAngleRate = 1.0f;
    turret.defaultYawAngle = 3.14159265f;
    return turret;
}

}  // namespace

// The score is the squared distance, and a negative score means the target is refused. The fourth
// argument is the damage state and the last one the distance out to which the target can be seen.
TEST(GunnerTest, TheTargetMustBeInsideTheGunRangeAndADisabledOneCountsAtTwiceItsDistance) {
    GunnerStationData turret = TailTurret();
    const float behind[3] = {0.0f, -1.0f, 0.0f};
    const int sound = static_cast<int>(DamageState::NONE), disabled = static_cast<int>(DamageState::DISABLED);
    // The range limit is exclusive: a target at exactly 500 is refused, one at 499 is taken.
    EXPECT_LT(GunnerTargetScore(&turret, behind, 500.0f * 500.0f, sound, 5000.0f), 0.0f);
    EXPECT_FLOAT_EQ(GunnerTargetScore(&turret, behind, 499.0f * 499.0f, sound, 5000.0f), 499.0f * 499.0f);
    // Twice the distance is four times the squared score: 100 disabled equals 200 sound, both
    // 40000.
    EXPECT_FLOAT_EQ(GunnerTargetScore(&turret, behind, 100.0f * 100.0f, disabled, 5000.0f),
                    GunnerTargetScore(&turret, behind, 200.0f * 200.0f, sound, 5000.0f));
    EXPECT_LT(GunnerTargetScore(&turret, behind, 100.0f, static_cast<int>(DamageState::DESTROYED), 5000.0f), 0.0f);
    // Out of sight (its visual size) or above the turret's pitch limit.
    EXPECT_LT(GunnerTargetScore(&turret, behind, 300.0f * 300.0f, sound, 200.0f), 0.0f);
    // The direction rises atan(2/1), about 1.11 rad, which is over the maximum pitch of 1.
    const float above[3] = {0.0f, -1.0f, 2.0f};
    EXPECT_LT(GunnerTargetScore(&turret, above, 100.0f, sound, 5000.0f), 0.0f);
}

TEST(GunnerTest, AFreeTurretTurnsTheShortWayRoundThroughPi) {
    GunnerStationData turret = TailTurret();
    float pitch = 0.0f, yaw = 3.0f;
    // From 3.0 to -3.0 the way through pi is 2 pi - 6, about 0.28 rad, against 6 rad through zero.
    // One step covers 1 rad/s x 0.1 s = 0.1, so yaw grows to 3.1, away from the target's plain
    // number.
    EXPECT_FALSE(GunnerTurretStep(&turret, 0.1f, 0.0f, -3.0f, &pitch, &yaw));
    EXPECT_NEAR(yaw, 3.1f, 1e-6f);
    bool reached = false;
    // About 0.18 rad remain, less than two full steps. The cap of ten ends the loop if the turret
    // never arrives, and on arrival yaw is exactly the wanted angle, wrapped to -3.
    for (int step = 0; step < 10 && !reached; ++step) reached = GunnerTurretStep(&turret, 0.1f, 0.0f, -3.0f, &pitch, &yaw);
    EXPECT_TRUE(reached);
    EXPECT_FLOAT_EQ(yaw, -3.0f);
    // A limited turret clamps to its arc and moves at its rate.
    turret.yawLimited = 1;
    turret.minYaw = 2.5f;
    turret.maxYaw = 3.5f;
    yaw = 3.0f;
    // The wanted yaw of 1.0 lies below the arc and becomes 2.5; one step of 0.1 from 3.0 leads to
    // 2.9, not there yet.
    EXPECT_FALSE(GunnerTurretStep(&turret, 0.1f, 0.0f, 1.0f, &pitch, &yaw));
    EXPECT_NEAR(yaw, 2.9f, 1e-6f);
}

TEST(CockpitViewTest, TheShakeStaysWithinItsLimitsAndFollowsSpeedOnTheGround) {
    // Stall, Mach number, overspeed and load are all driven high together, so the results show the
    // upper limits.
    CockpitShakeInput extreme{};
    extreme.speed = 400.0f;
    extreme.stallMeasure = 1.0f;
    extreme.mach = 0.95f;
    extreme.equivalentSpeed = 500.0f;
    extreme.maxSpeedSL = 300.0f;
    extreme.loadFactor = 12.0f;
    extreme.maxG = 8.0f;
    extreme.heightAboveGround = 10.0f;
    extreme.randomAmplitude = 0.0003f;
    CockpitShake shake = ComputeCockpitShake(extreme);
    EXPECT_FLOAT_EQ(shake.rate, 30.0f);
    EXPECT_FLOAT_EQ(shake.amplitude, 0.002f);
    EXPECT_FLOAT_EQ(shake.scale, 1.0f);
    // The load and speed limits stay zero here, and the shake must still come out finite.
    CockpitShakeInput taxi{};
    taxi.onGround = true;
    taxi.speed = 5.0f;
    shake = ComputeCockpitShake(taxi);
    EXPECT_FLOAT_EQ(shake.scale, 0.5f);
    EXPECT_FLOAT_EQ(shake.rate, 12.0f);
    EXPECT_FLOAT_EQ(shake.amplitude, 0.0001f);
}

TEST(CockpitViewTest, WithoutHeadRoomTheEyeStaysOnTheSeat) {
    RigidBodyClass body;
    const float level[3] = {0.0f, 0.0f, 0.0f};
    body.SetAngles(level);
    body.bodyAcceleration[0] = 30.0f;
    body.bodyAcceleration[2] = -50.0f;
    UnitState unit{};
    unit.body = &body;
    unit.dt = 0.02f;
    AircraftCockpitClass view;
    view.Attach(0, &unit);
    AircraftViewSettings settings{};
    settings.headAccelFactor = 40.0f;
    settings.headSpringFactor = 100.0f;
    settings.headDampingFactor = 5.0f;
    settings.headMoveLimit = 0.0f;
    // Several frames run because a spring could start at rest and drift only later. The
    // comparisons are exact: a zero limit must leave no residue at all.
    for (int frame = 0; frame < 5; ++frame) {
        view.UpdateHead(&settings);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(view.eyeOffset[i], 0.0f) << frame;
            EXPECT_EQ(view.head.position[i], 0.0) << frame;
        }
    }
}

TEST(CockpitViewTest, WithoutACockpitModelTheFrameLeavesTheEyeOnTheUnit) {
    RigidBodyClass body;
    const float level[3] = {0.0f, 0.0f, 0.0f};
    body.SetAngles(level);
    body.bodyAcceleration[0] = 30.0f;
    body.position[2] = 1000.0;
    UnitState unit{};
    unit.body = &body;
    unit.dt = 0.02f;
    AircraftCockpitClass view;
    view.Attach(0, &unit);
    const AircraftViewSettings saved = g_AircraftConfiguration.views;
    g_AircraftConfiguration.views.headAccelFactor = 40.0f;
    g_AircraftConfiguration.views.headSpringFactor = 100.0f;
    g_AircraftConfiguration.views.headMoveLimit = 0.5f;
    g_AircraftConfiguration.views.cockpitOffsetDist = 0.3f;
    g_AircraftConfiguration.views.lookAroundHeight = 0.2f;
    for (int frame = 0; frame < 5; ++frame) view.Update();
    // Restored before the first assertion, so a failed ASSERT cannot leave the changed settings to
    // later tests.
    g_AircraftConfiguration.views = saved;
    double eye[3];
    ASSERT_EQ(view.GetEyePosition(eye), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.eyeOffset[i], 0.0f);
        EXPECT_EQ(eye[i], body.position[i]);
    }
}

TEST(CockpitSoundsTest, BreathingFollowsTheLoadAndTheWindTheAirspeed) {
    FakeSound snd;
    g_ObjectLibrary.snd = &snd;
    snd.answers.Set("sndPlaySound", 5);
    AircraftSoundNames names{};
    // -1 means the type has no such sound, so only breathing and wind can be heard.
    for (int& id : names.ids) id = -1;
    names.ids[SOUND_BREATHING] = 11;
    names.ids[SOUND_WIND] = 12;
    AircraftTypeEntry type{};
    type.sounds = &names;
    AircraftFlightState flight{};
    g_AircraftConfiguration.gLimits.blackoutStartG = 5.0f;
    AircraftSoundSet sounds;
    sounds.Attach(&type, &flight);
    flight.loadFactor = 6.5f;
    flight.forwardSpeed = 150.0f;
    sounds.Update(1, 1);
    std::vector<int64_t> volumes;
    for (const RecordedCall& call : snd.log.Calls())
        if (call.name == "sndSetVolume") volumes.push_back(call.Int(1));
    // Breathing is set before wind. The load is 1.5 above the blackout start of 5 and gives volume
    // 75; the speed of 150 gives 10.
    EXPECT_EQ(volumes, (std::vector<int64_t>{75, 10}));
    EXPECT_FLOAT_EQ(snd.log.Last("sndSetSoundPitch").Float(1), 1.2f);
    sounds.Update(0, 0);
    EXPECT_EQ(snd.log.Count("sndStopSound"), 2);
    g_ObjectLibrary.snd = nullptr;
}

TEST(GunsightTest, RollTabsTurnAgainstTheBankAndTheRangeBarClosesWithRange) {
    const float right[3] = {1.0f, 0.0f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f};
    float r[3], u[3];
    RollTabAxes(right, up, 0.01f, 0.0f, r, u);
    EXPECT_FLOAT_EQ(r[0], 0.01f);
    EXPECT_FLOAT_EQ(u[2], 0.01f);
    RollTabAxes(right, up, 0.01f, 1.5707964f, r, u);
    // At a roll of pi/2: R' = m x up and U' = -m x right.
    EXPECT_NEAR(r[0], 0.0f, 1e-9f);
    EXPECT_FLOAT_EQ(r[2], 0.01f);
    EXPECT_FLOAT_EQ(u[0], -0.01f);
    EXPECT_NEAR(u[2], 0.0f, 1e-9f);
    EXPECT_FLOAT_EQ(RangeBarAngle(1000.0f, 200.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(RangeBarAngle(5000.0f, 200.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(RangeBarAngle(200.0f, 200.0f, 1000.0f), 3.14159265f);
    // The bar runs linearly from 0 at the maximum range to pi at the minimum: (1000 - 600) / 800 x
    // pi is half of pi.
    EXPECT_FLOAT_EQ(RangeBarAngle(600.0f, 200.0f, 1000.0f), 3.14159265f * 0.5f);
    // Halfway would also be half of pi here, but a span of only 1 counts as no span and gives 0.
    EXPECT_FLOAT_EQ(RangeBarAngle(100.5f, 100.0f, 101.0f), 0.0f);
}
