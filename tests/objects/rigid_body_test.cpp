// The rigid body's step and the object maths, as numbers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"

namespace {

// Checks one integration step of a rigid body, and the angle, length, vector and box helpers,
// against known numbers. The helper here loads mass, force, moment and spin into a fresh body,
// runs a single step and hands the body back by value, so each table row can read the field it
// needs. Tests that need many steps, or a step without time, drive a body directly. The maths
// tests compare within a tolerance, or bit by bit for the arc functions.
RigidBodyClass _StepOnce(float mass, const float force[3], const float moment[3], const float spin[3], float dt) {
    RigidBodyClass body;
    body.SetMass(mass);
    std::memcpy(body.force, force, 3 * sizeof(float));
    std::memcpy(body.moment, moment, 3 * sizeof(float));
    std::memcpy(body.angularVelocity, spin, 3 * sizeof(float));
    body.Step(dt, MAXIMUM_ANGULAR_ACCELERATION);
    return body;
}

TEST(RigidBody, StepNumbers) {
    const float none[3] = {0, 0, 0};
    const float weight[3] = {0, 0, -9.8f * 2.0f};
    const float twist[3] = {0, 0, 20.0f};
    const float fastRoll[3] = {7.0f, 0, 0};
    struct Case {
        const char* what;
        // A std::function lets rows that capture the local arrays and rows that capture nothing
        // share one table. Each value is computed only when the loop calls it.
        std::function<double()> value;
        double expected;
        double tolerance;
    };
    // The first drop is one and a half times speed times time, because the step weighs the new
    // speed by 3 and the previous one, here 0, by -1: 3 x -0.98 x 0.1 / 2 = -0.147. A tolerance of
    // 0.0 demands the exact value. WrapAngleNear(3, -3) gives about -3.283, which lies 0.283 from
    // the reference instead of 6. ApproxLength is only close: 5.04 for a true 5 and 2.958 for a
    // true 3. ClampValue takes minimum, maximum, then the value.
    const Case cases[] = {
        {"free fall: first step drop (3 x -0.98 - 0) x 0.1 / 2",
         [&] { return _StepOnce(2.0f, weight, none, none, 0.1f).position[2]; }, -0.147, 1e-6},
        {"free fall: speed after the step", [&] { return _StepOnce(2.0f, weight, none, none, 0.1f).velocity[2]; }, -0.98, 1e-6},
        {"free fall: body axes follow", [&] { return _StepOnce(2.0f, weight, none, none, 0.1f).bodyVelocity[2]; }, -0.98, 1e-6},
        {"angular acceleration limited to 4 pi",
         [&] { return _StepOnce(1.0f, none, twist, none, 0.01f).angularAcceleration[2]; }, 12.566371, 1e-6},
        {"angular rate limited to 2 pi", [&] { return _StepOnce(1.0f, none, none, fastRoll, 0.01f).angularVelocity[0]; },
         6.2831855, 1e-6},
        {"no mass: forces do not accelerate", [&] { return _StepOnce(0.0f, weight, none, none, 0.1f).velocity[2]; }, 0.0, 0.0},
        {"force accumulator back to the constant force",
         [&] { return _StepOnce(2.0f, weight, none, none, 0.1f).force[2]; }, 0.0, 0.0},
        {"WrapAngle(4)", [] { return WrapAngle(4.0f); }, 4.0f - 6.2831855f, 0.0},
        {"WrapAngle inside stays", [] { return WrapAngle(-3.0f); }, -3.0f, 0.0},
        {"WrapAngleNear(3, -3)", [] { return WrapAngleNear(3.0f, -3.0f); }, 3.0f - 6.2831855f, 0.0},
        {"ApproxLength(3, 4, 0)", [] { return ApproxLength(3.0f, 4.0f, 0.0f); }, 5.04, 1e-6},
        {"ApproxLength(1, 2, 2)", [] { return ApproxLength(1.0f, 2.0f, 2.0f); }, 2.958, 1e-6},
        {"ApproxLength(0, -7, 0)", [] { return ApproxLength(0.0f, -7.0f, 0.0f); }, 7.0, 0.0},
        {"ClampValue below", [] { return ClampValue(1.0f, 2.0f, 0.5f); }, 1.0, 0.0},
        {"ClampValue above", [] { return ClampValue(1.0f, 2.0f, 3.0f); }, 2.0, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.value(), c.expected, c.tolerance) << c.what;
}

// A force far beyond anything real (a damaged data file's drag) pulls at a thousand g at most, and
// a force or moment that is no number moves and turns nothing; the step stays finite.
TEST(RigidBody, AForceBeyondAThousandGOrNoNumberAtAllIsBounded) {
    const float none[3] = {0, 0, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float huge[3] = {0, -1e30f, 0}, endless[3] = {inf, 0, 0}, notANumber[3] = {0, 0, nan};
    RigidBodyClass pulled = _StepOnce(2.0f, huge, none, none, 0.1f);
    // Uncapped, 1e30 on a mass of 2 would give 5e29. The cap of a thousand g is 9806.65, and over
    // 0.1 that makes a speed of 980.665, still in the direction of the force.
    EXPECT_NEAR(pulled.velocity[1], -980.665, 1e-3);
    EXPECT_EQ(pulled.velocity[0], 0.0f);
    for (const float* force : {endless, notANumber}) {
        RigidBodyClass still = _StepOnce(2.0f, force, none, none, 0.1f);
        for (int i = 0; i < 3; ++i) {
            // A NaN compares unequal to everything, so these equalities also fail if a bad number
            // has leaked into the speed or the position.
            EXPECT_EQ(still.velocity[i], 0.0f) << i;
            EXPECT_EQ(still.position[i], 0.0) << i;
        }
    }
    RigidBodyClass unturned = _StepOnce(2.0f, none, notANumber, none, 0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(unturned.angularVelocity[i], 0.0f) << i;
    // One NaN in the spin would spread through the matrix products and stay there for each later
    // step, so the matrix is checked as well as the rate.
    for (float value : unturned.orientation) EXPECT_TRUE(std::isfinite(value));
}

// A step of zero or negative time must return before it integrates or clears the accumulators.
// Force and moment stay in place for the next real step, whereas a normal step resets the force.
// Integrating the -1.0 would carry the body backwards along its speed of 10.
TEST(RigidBody, StepWithoutTimeChangesNothing) {
    RigidBodyClass body;
    body.force[2] = 5.0f;
    body.moment[0] = 3.0f;
    body.velocity[1] = 10.0f;
    body.Step(0.0f, MAXIMUM_ANGULAR_ACCELERATION);
    body.Step(-1.0f, MAXIMUM_ANGULAR_ACCELERATION);
    EXPECT_EQ(body.force[2], 5.0f);
    EXPECT_EQ(body.moment[0], 3.0f);
    EXPECT_EQ(body.position[1], 0.0);
}

TEST(RigidBody, AnglesAndMatrixAgree) {
    RigidBodyClass body;
    // Index 0 is the pitch and index 1 the heading, as the sines and cosines below show. The copy
    // gets only the matrix and must recover the same three angles from it.
    const float angles[3] = {0.3f, 2.0f, -0.4f};
    body.SetAngles(angles);
    RigidBodyClass copy;
    copy.SetOrientation(body.orientation);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(copy.angles[i], angles[i], 1e-5) << i;
    // Forward along the heading, climbing by the pitch.
    EXPECT_NEAR(body.orientation[3], std::sin(2.0f) * std::cos(0.3f), 1e-6);
    EXPECT_NEAR(body.orientation[5], std::sin(0.3f), 1e-6);

    // Index 1 is the forward axis. The speed goes from body to world axes and back, so the two
    // conversions must be inverses of each other.
    const float forwardSpeed[3] = {0.0f, 100.0f, 0.0f};
    body.SetBodyVelocity(forwardSpeed);
    float back[3];
    body.WorldToBody(back, body.velocity);
    EXPECT_NEAR(back[1], 100.0f, 1e-4);
    EXPECT_NEAR(back[0], 0.0f, 1e-4);
}

TEST(RigidBody, SpinKeepsTheMatrixOrthonormal) {
    RigidBodyClass body;
    body.angularVelocity[0] = 1.0f;
    body.angularVelocity[1] = 2.0f;
    body.angularVelocity[2] = -0.5f;
    // This is ten seconds at about 2.3 radians a second, more than three full turns. Rounding
    // errors add up over 500 matrix updates, so rows that were not kept at unit length and square
    // to each other would drift.
    for (int i = 0; i < 500; ++i) body.Step(0.02f, MAXIMUM_ANGULAR_ACCELERATION);
    const float* m = body.orientation;
    for (int row = 0; row < 3; ++row) {
        // The sum is the squared length. No root is needed, since it is 1 exactly when the length
        // is 1.
        float length = m[3 * row] * m[3 * row] + m[3 * row + 1] * m[3 * row + 1] + m[3 * row + 2] * m[3 * row + 2];
        EXPECT_NEAR(length, 1.0f, 1e-5) << row;
    }
    EXPECT_NEAR(m[0] * m[3] + m[1] * m[4] + m[2] * m[5], 0.0f, 1e-5);
}

TEST(ObjectMaths, ArcFunctionsGiveTheLibraryBitsExactly) {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN equal the same NaN; the == operator does
    // neither.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 1e-30f, -1e-30f, 1e30f, -1e30f, 1.4e-45f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (float y : special) {
        for (float x : special) ASSERT_EQ(bits(ArcTangent2(y, x)), bits(std::atan2(y, x))) << y << ", " << x;
    }
    for (float x : special) {
        // The negated test lets NaN through, because every ordered comparison with NaN is false.
        // Writing fabs(x) <= 1 would skip it.
        if (!(std::fabs(x) > 1.0f)) {
            ASSERT_EQ(bits(ArcSine(x)), bits(std::asin(x))) << x;
        }
    }
    // Every exponent a flight meets, and the whole range the arc sine takes after its clamp.
    uint32_t state = 12345u;
    // The unsigned product wraps modulo 2^32 by definition, and the seed is fixed, so a failing
    // pair turns up again at the same iteration on each run.
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 200000; ++i) {
        // The top 24 bits fit a float exactly and give a fraction from 0 to just below 1, which is
        // then scaled by a power of two from -30 to 29.
        float y = std::ldexp(static_cast<float>(next() >> 8) / 16777216.0f, static_cast<int>(next() % 60) - 30);
        float x = std::ldexp(static_cast<float>(next() >> 8) / 16777216.0f, static_cast<int>(next() % 60) - 30);
        if (next() & 1) y = -y;
        if (next() & 1) x = -x;
        ASSERT_EQ(bits(ArcTangent2(y, x)), bits(std::atan2(y, x))) << y << ", " << x;
        // Dividing 24 bits by 2^23 and taking off 1 covers -1 up to 1 - 2^-23. Exactly 1 comes
        // from the special values.
        float s = static_cast<float>(next() >> 8) / 8388608.0f - 1.0f;
        ASSERT_EQ(bits(ArcSine(s)), bits(std::asin(s))) << s;
    }
}

TEST(ObjectMaths, VectorDivideByZeroKeepsTheVector) {
    Vector3 v = {1.0f, 2.0f, 3.0f}, out;
    VectorDivide(&out, v, 0.0f);
    EXPECT_EQ(out.y, 2.0f);
    // A length of 1e-9 counts as zero, so normalizing leaves the vector as it was instead of
    // blowing it up to unit length.
    Vector3 tiny = {1e-9f, 0.0f, 0.0f};
    VectorNormalize(&tiny);
    EXPECT_EQ(tiny.x, 1e-9f);
}

TEST(ObjectMaths, BoxFaceAndSphereTests) {
    BoundingBox box;
    box.maximum = {1, 1, 1};
    box.minimum = {-1, -1, -1};
    // The whole line counts, not only the segment.
    EXPECT_TRUE(LineCrossesBoxFace(box, {0, 5, 0}, {0, 6, 0}));
    // This line runs parallel to the y axis at x = 2, beyond the box's edge at x = 1, so extending
    // it never helps.
    EXPECT_FALSE(LineCrossesBoxFace(box, {2, 5, 0}, {2, 6, 0}));
    BoundingSphere sphere;
    sphere.FromBox(box.maximum, box.minimum);
    // The half extents are 1, 1, 1, so the approximate length is 1.628; with the factor 1.06 the
    // radius is about 1.726.
    EXPECT_NEAR(sphere.radius, 1.06f * (0.94f + 0.39f + 0.298f), 1e-5);
    // The offset is about 1.41 long and falls inside the radius; the next one is about 2.12 long
    // and falls outside.
    EXPECT_TRUE(SphereContainsOffset(sphere, {1.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(SphereContainsOffset(sphere, {1.5f, 1.5f, 0.0f}));
}

}  // namespace
