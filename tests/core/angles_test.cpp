// Wrapping angles and phases by whole turns: the same bits as the plain stepping loops for every
// angle within reach of them, bounded and in range for any other value, 0 for a non-finite one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/angles.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 6.2831855f;

// The stepping loops the wrap stands in for, kept here as the reference for angles in range.
float SteppedPlusMinusPi(float a) {
    while (a >= kPi) a -= kTurn;
    while (a <= -kPi) a += kTurn;
    return a;
}

double SteppedFullTurnAddFirst(double a) {
    const double turn = 6.283185307179586;
    while (a < 0.0) a += turn;
    while (a >= turn) a -= turn;
    return a;
}

float WrapPlusMinusPi(float a) {
    return WrapByTurns(a, kTurn, [](float x) { return x >= kPi; }, [](float x) { return x <= -kPi; });
}

double WrapFullTurn(double a) {
    const double turn = 6.283185307179586;
    return WrapByTurns(
        a, turn, [=](double x) { return x >= turn; }, [](double x) { return x < 0.0; }, TurnOrder::AddFirst);
}

// The remainder of the float's own value by the float turn, in double (both exact there).
float TrueRemainder(float a) { return static_cast<float>(std::remainder(static_cast<double>(a), static_cast<double>(kTurn))); }

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Within the stepping reach (and the range ends themselves) the wrap takes the loops' own steps.
TEST(AnglesTest, AnglesWithinReachWrapToTheSameBitsAsSteppingDoes) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> single(-kStepwiseTurns * kTurn, kStepwiseTurns * kTurn);
    std::uniform_real_distribution<double> twice(-kStepwiseTurns * 6.28, kStepwiseTurns * 6.28);
    std::vector<float> singles = {0.0f, -0.0f, kPi, -kPi, std::nextafter(kPi, 0.0f), 3.0f * kPi, -3.0f * kPi,
                                  kTurn, -kTurn, 1e-30f, 400.0f, -400.0f};
    for (int i = 0; i < 20000; ++i) singles.push_back(single(generator));
    for (float a : singles) EXPECT_TRUE(SameBits(WrapPlusMinusPi(a), SteppedPlusMinusPi(a))) << a;
    for (int i = 0; i < 20000; ++i) {
        double a = twice(generator);
        EXPECT_TRUE(SameBits(WrapFullTurn(a), SteppedFullTurnAddFirst(a))) << a;
    }
}

// Far beyond the stepping reach (where stepping a float by a turn no longer changes it) the wrap
// still ends, in range, and at the angle's true remainder; a non-finite angle gives 0.
TEST(AnglesTest, HugeAnglesEndInRangeAndNonFiniteOnesGiveZero) {
    struct Case {
        float angle;
        float expected;  // within 1e-3 rad (a float's spacing at the value limits the truth)
    } cases[] = {
        {1e12f, TrueRemainder(1e12f)},
        {-1e12f, TrueRemainder(-1e12f)},
        {1e30f, TrueRemainder(1e30f)},
        {std::numeric_limits<float>::max(), TrueRemainder(std::numeric_limits<float>::max())},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        float wrapped = WrapPlusMinusPi(c.angle);
        EXPECT_GT(wrapped, -kPi) << c.angle;
        EXPECT_LT(wrapped, kPi) << c.angle;
        EXPECT_NEAR(wrapped, c.expected, 1e-3f) << c.angle;
    }
    double wrapped = WrapFullTurn(-1e300);
    EXPECT_GE(wrapped, 0.0);
    EXPECT_LT(wrapped, 6.283185307179586);
}

// A wrap around a reference: the distance to it is what is brought within half a turn.
TEST(AnglesTest, AWrapNearAReferenceBringsTheDistanceWithinHalfATurn) {
    for (float reference : {0.0f, 500.0f, -2e9f}) {
        for (float angle : {reference + 1.0f, reference + 1e9f, reference - 3e10f, 1e30f}) {
            float wrapped = WrapByTurns(
                angle, kTurn, [=](float x) { return x - reference >= kPi; },
                [=](float x) { return x - reference <= -kPi; }, TurnOrder::SubtractFirst, nullptr, reference);
            EXPECT_LT(std::fabs(wrapped - reference), kPi + 1e-3f * std::fabs(reference)) << angle << " near " << reference;
        }
    }
}

// A companion angle takes the same whole turns, stepped or reduced, and 0 with a non-finite one.
TEST(AnglesTest, ACompanionMovesByTheSameTurns) {
    auto wrapDegrees = [](float direction, float* base) {
        return WrapByTurns(
            direction, 360.0f, [](float d) { return d >= 360.0f; }, [](float d) { return d < 0.0f; },
            TurnOrder::AddFirst, base);
    };
    float base = 700.0f;
    EXPECT_FLOAT_EQ(wrapDegrees(725.0f, &base), 5.0f);
    EXPECT_FLOAT_EQ(base, -20.0f);
    base = -1e12f + 10.0f;
    float direction = wrapDegrees(-1e12f, &base);
    EXPECT_GE(direction, 0.0f);
    EXPECT_LT(direction, 360.0f);
    EXPECT_LT(std::fabs(base - direction), 1e5f);  // the offset, to the float spacing at 1e12
    base = 3.0f;
    EXPECT_EQ(wrapDegrees(std::numeric_limits<float>::quiet_NaN(), &base), 0.0f);
    EXPECT_EQ(base, 0.0f);
}

// A phase drops whole cycles, above 1 or (with dropOne) at 1 as well; huge and negative phases
// come back within 0 .. 1.
TEST(AnglesTest, PhasesDropWholeCycles) {
    struct Case {
        float phase;
        bool dropOne;
        float expected;
    } cases[] = {
        {0.25f, false, 0.25f}, {1.0f, false, 1.0f}, {1.0f, true, 0.0f},      {1.25f, false, 0.25f},
        {3.5f, true, 0.5f},    {1e30f, false, 0.0f}, {-0.25f, false, 0.75f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(WrapPhase(c.phase, c.dropOne), c.expected) << c.phase;
    float huge = WrapPhase(123456789.5f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 1.0f);
    EXPECT_EQ(WrapPhase(std::numeric_limits<float>::infinity()), 0.0f);
}
