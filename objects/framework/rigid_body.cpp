/*
 * Moves a rigid body from forces and moments gathered in body axes, keeping position and velocity
 * in world axes. Callers add loads between steps; Step turns them into accelerations, resets the
 * sums, advances the motion and then refreshes the angles and the body-axis copies. The rows of
 * the orientation matrix are the body's right, forward and up axes in world terms. Angles and
 * matrix are kept in agreement by the setters and by Step.
 */
#include "objects/framework/rigid_body.h"

#include <cmath>
#include <cstring>

#include "objects/framework/object_maths.h"

namespace {

Vector3 _Row(const float* m, int row) { return {m[3 * row], m[3 * row + 1], m[3 * row + 2]}; }
void _SetRow(float* m, int row, const Vector3& v) {
    m[3 * row] = v.x;
    m[3 * row + 1] = v.y;
    m[3 * row + 2] = v.z;
}
// A rate or acceleration that is no number (a moment of NaN) is none.
float _Clamp(float v, float limit) { return std::isnan(v) ? 0.0f : (v < -limit ? -limit : (v > limit ? limit : v)); }

}  // namespace

RigidBodyClass::RigidBodyClass() {
    // Clears every member at once, so the class has to stay free of virtual methods and of members
    // that a zero fill would break.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    mass = 1.0f;
    inverseMass = 1.0f;
    for (int i = 0; i < 3; ++i) {
        inertia[i] = inverseInertia[i] = 1.0f;
        maximumAngularRate[i] = FULL_TURN;
    }
    orientation[0] = orientation[4] = orientation[8] = 1.0f;
}

void RigidBodyClass::SetMass(float value) {
    mass = value;
    // A mass of zero or less gets an inverse of 0, so forces do not accelerate the body and
    // nothing divides by zero. SetInertia does the same for each axis.
    inverseMass = value > 0.0f ? 1.0f / value : 0.0f;
}

void RigidBodyClass::SetInertia(const float moments[3]) {
    for (int i = 0; i < 3; ++i) {
        inertia[i] = moments[i];
        inverseInertia[i] = moments[i] > 0.0f ? 1.0f / moments[i] : 0.0f;
    }
}

void RigidBodyClass::AddForceAtPoint(const float f[3], const float point[3]) {
    for (int i = 0; i < 3; ++i) force[i] += f[i];
    // The moment is the cross product of point and force: a force of 10 along y applied at x = 2
    // adds 20 about z.
    moment[0] += point[1] * f[2] - point[2] * f[1];
    moment[1] += point[2] * f[0] - point[0] * f[2];
    moment[2] += point[0] * f[1] - point[1] * f[0];
}

void RigidBodyClass::SetBodyVelocity(const float v[3]) {
    // The copy lets a caller pass the body's own velocity arrays, which are overwritten below.
    float copy[3] = {v[0], v[1], v[2]};
    std::memcpy(bodyVelocity, copy, sizeof bodyVelocity);
    BodyToWorld(velocity, copy);
}

void RigidBodyClass::SetOrientation(const float m[9]) {
    std::memmove(orientation, m, sizeof orientation);
    _AnglesFromMatrix();
}

void RigidBodyClass::_AnglesFromMatrix() {
    const float* m = orientation;
    // Undoes SetAngles: the forward row holds sin h cos p and cos h cos p, so the cosine of pitch
    // cancels out of the heading. Roll comes from the z parts of right and up in the same way.
    angles[1] = ArcTangent2(m[3], m[4]);
    // Rounding can push the sine slightly past 1, where no arcsine exists.
    angles[0] = ArcSine(ClampValue(-1.0f, 1.0f, m[5]));
    angles[2] = -ArcTangent2(m[2], m[8]);
}

void RigidBodyClass::SetAngles(const float pitchHeadingRoll[3]) {
    float p = pitchHeadingRoll[0], h = pitchHeadingRoll[1], r = pitchHeadingRoll[2];
    angles[0] = p;
    angles[1] = h;
    angles[2] = r;
    float sp = std::sin(p), cp = std::cos(p), sh = std::sin(h), ch = std::cos(h), sr = std::sin(r), cr = std::cos(r);
    // Zero angles give the identity matrix; a heading of a quarter turn alone turns forward from
    // +y to +x.
    Vector3 right = {sr * sh * sp + cr * ch, sp * sr * ch - sh * cr, -sr * cp};
    Vector3 forward = {sh * cp, ch * cp, sp};
    Vector3 up;
    VectorCross(&up, right, forward);
    _SetRow(orientation, 0, right);
    _SetRow(orientation, 1, forward);
    _SetRow(orientation, 2, up);
}

void RigidBodyClass::BodyMatrixToWorld(float out[9], const float q[9]) const {
    Matrix3 transposed;
    std::memcpy(transposed.m, orientation, sizeof transposed.m);
    // The rows are body axes in world terms, so it is the transpose that takes body to world.
    transposed = TransposeMatrix3(transposed);
    Matrix3 result = MatrixMultiply(transposed, q);
    std::memcpy(out, result.m, sizeof result.m);
}

void RigidBodyClass::WorldPointToBody(float out[3], const double p[3]) const {
    float offset[3];
    // Subtracted in double and narrowed afterwards, so a small offset far from the world origin
    // keeps its precision.
    for (int i = 0; i < 3; ++i) offset[i] = static_cast<float>(p[i] - position[i]);
    WorldToBody(out, offset);
}

void RigidBodyClass::Step(float dt, float maximumAngularAcceleration) {
    if (!(dt > 0.0f)) return;
    float oldVelocity[3] = {velocity[0], velocity[1], velocity[2]};

    BodyToWorld(acceleration, force);
    for (float& a : acceleration) a *= inverseMass;
    // Nothing that moves here outpulls a thousand g; a force beyond (a damaged data file's drag or
    // lift) would reverse the motion it resists each step and run it away to infinity and NaN. A
    // force that is no number moves nothing.
    double pull = 0.0;
    // Summed in double because the square of a large but finite float could overflow to infinity
    // and be taken for a bad force.
    for (float a : acceleration) pull += static_cast<double>(a) * a;
    if (!std::isfinite(pull)) {
        std::memset(acceleration, 0, sizeof acceleration);
    } else if (pull > MAXIMUM_ACCELERATION * MAXIMUM_ACCELERATION) {
        // Scales all three parts alike, so the direction of the pull is kept.
        const float scale = static_cast<float>(MAXIMUM_ACCELERATION / std::sqrt(pull));
        for (float& a : acceleration) a *= scale;
    }

    const float* M = moment;
    const float* w = angularVelocity;
    const float* I = inertia;
    // Euler's equations: turning about two axes at once also drives the third unless their
    // inertias are equal. All three lines need the old rates, so the rates are advanced only
    // further down.
    angularAcceleration[0] = (M[0] - (I[2] - I[1]) * w[1] * w[2]) * inverseInertia[0];
    angularAcceleration[1] = (M[1] - (I[0] - I[2]) * w[2] * w[0]) * inverseInertia[1];
    angularAcceleration[2] = (M[2] - (I[1] - I[0]) * w[0] * w[1]) * inverseInertia[2];
    for (float& a : angularAcceleration) a = _Clamp(a, maximumAngularAcceleration);

    // The sums are reset once the accelerations have been taken from them. The force restarts from
    // the constant force, the moment from zero.
    std::memcpy(force, constantForce, sizeof force);
    std::memset(moment, 0, sizeof moment);

    for (int i = 0; i < 3; ++i) {
        velocity[i] += acceleration[i] * dt;
        angularVelocity[i] = _Clamp(angularVelocity[i] + angularAcceleration[i] * dt, maximumAngularRate[i]);
        // Goes half of the velocity change beyond the new velocity: from 10 to 12 with dt 1 the
        // body moves (36 - 10) / 2 = 13.
        position[i] += static_cast<double>((3.0f * velocity[i] - oldVelocity[i]) * dt / 2.0f);
    }

    // Comes before the angles and the body-axis copies, which have to match the new orientation.
    _IntegrateOrientation(dt);
    _AnglesFromMatrix();
    WorldToBody(bodyAcceleration, acceleration);
    WorldToBody(bodyVelocity, velocity);
}

void RigidBodyClass::_IntegrateOrientation(float dt) {
    Vector3 r0 = _Row(orientation, 0), r1 = _Row(orientation, 1), r2 = _Row(orientation, 2);
    float wx = angularVelocity[0], wy = angularVelocity[1], wz = angularVelocity[2];
    Vector3 right = {r0.x + (wz * r1.x - wy * r2.x) * dt, r0.y + (wz * r1.y - wy * r2.y) * dt,
                     r0.z + (wz * r1.z - wy * r2.z) * dt};
    Vector3 forward = {r1.x + (wx * r2.x - wz * r0.x) * dt, r1.y + (wx * r2.y - wz * r0.y) * dt,
                       r1.z + (wx * r2.z - wz * r0.z) * dt};
    VectorNormalize(&right);
    Vector3 up;
    // The small-angle turn above leaves the axes slightly skewed and stretched. Right keeps its
    // direction, up is rebuilt square to it, and forward follows from those two unit vectors
    // without needing to be normalised.
    VectorCross(&up, right, forward);
    VectorNormalize(&up);
    VectorCross(&forward, up, right);
    _SetRow(orientation, 0, right);
    _SetRow(orientation, 1, forward);
    _SetRow(orientation, 2, up);
}
