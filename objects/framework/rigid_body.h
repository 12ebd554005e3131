// The six-degree-of-freedom body every unit embeds. World axes: x, y horizontal, z up; body axes:
// x right, y forward, z up; the orientation's rows are the body axes in world coordinates.
// Everything is single precision except the position, which keeps centimetres at hundreds of
// kilometres.
#pragma once

constexpr float MAXIMUM_ANGULAR_ACCELERATION = 12.566371f;  // 4 pi rad/s², the unit's step
constexpr float MAXIMUM_ACCELERATION = 9806.65f;            // m/s², a thousand g

class RigidBodyClass {
public:
    double position[3];
    float velocity[3];             // world
    float acceleration[3];         // world, last step
    float mass;
    float inverseMass;             // 0 when mass is not above 0
    float inertia[3];              // principal moments about body x, y, z
    float inverseInertia[3];
    float force[3];                // body-axes accumulator
    float moment[3];               // body-axes accumulator
    float constantForce[3];        // what the force accumulator is reset to after each step
    float bodyAcceleration[3];
    float bodyVelocity[3];
    float angularAcceleration[3];  // body, rad/s², last step
    float angularVelocity[3];      // body, rad/s: pitch (x), roll (y), yaw (z)
    float orientation[9];
    float angles[3];               // pitch, heading, roll
    float maximumAngularRate[3];   // rad/s per body axis

    RigidBodyClass();

    void SetMass(float value);
    void SetInertia(const float moments[3]);
    // Both in body axes: force += f, moment += point x f.
    void AddForceAtPoint(const float f[3], const float point[3]);
    void SetBodyVelocity(const float v[3]);
    // The angles follow from the matrix.
    void SetOrientation(const float m[9]);
    // Pitch, heading, roll; the matrix is rebuilt.
    void SetAngles(const float pitchHeadingRoll[3]);
    // The transforms below are in line: each aircraft component asks them several times a step.
    void WorldToBody(float out[3], const float v[3]) const {
        const float* m = orientation;
        float r[3];
        for (int i = 0; i < 3; ++i) r[i] = v[0] * m[3 * i] + v[1] * m[3 * i + 1] + v[2] * m[3 * i + 2];
        for (int i = 0; i < 3; ++i) out[i] = r[i];
    }
    void BodyToWorld(float out[3], const float v[3]) const {
        const float* m = orientation;
        float r[3];
        for (int i = 0; i < 3; ++i) r[i] = v[0] * m[i] + v[1] * m[3 + i] + v[2] * m[6 + i];
        for (int i = 0; i < 3; ++i) out[i] = r[i];
    }
    // out = q x transpose(orientation).
    void BodyMatrixToWorld(float out[9], const float q[9]) const;
    void BodyPointToWorld(double out[3], const float p[3]) const {
        float world[3];
        BodyToWorld(world, p);
        for (int i = 0; i < 3; ++i) out[i] = position[i] + world[i];
    }
    void WorldPointToBody(float out[3], const double p[3]) const;
    // Body velocity + angular velocity x r, body axes.
    void GetPointVelocity(float out[3], const float r[3]) const {
        const float* w = angularVelocity;
        float result[3] = {bodyVelocity[0] + w[1] * r[2] - w[2] * r[1], bodyVelocity[1] + w[2] * r[0] - w[0] * r[2],
                           bodyVelocity[2] + w[0] * r[1] - w[1] * r[0]};
        for (int i = 0; i < 3; ++i) out[i] = result[i];
    }
    // One step of dt seconds; angular accelerations limited to +-maximumAngularAcceleration.
    // Nothing happens unless dt > 0.
    void Step(float dt, float maximumAngularAcceleration);
    void StepClamped(float dt) { Step(dt, MAXIMUM_ANGULAR_ACCELERATION); }

private:
    void _AnglesFromMatrix();
    void _IntegrateOrientation(float dt);
};
