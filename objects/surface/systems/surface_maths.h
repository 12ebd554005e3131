// Small geometry the surface unit systems share.
#pragma once
#include <cmath>

// The orientation of (pitch, heading, roll) as the rigid body builds one: rows right, forward, up.
inline void SurfaceAnglesToMatrix(float out[9], float p, float h, float r) {
    float sp = std::sin(p), cp = std::cos(p), sh = std::sin(h), ch = std::cos(h), sr = std::sin(r), cr = std::cos(r);
    float right[3] = {sr * sh * sp + cr * ch, sp * sr * ch - sh * cr, -sr * cp};
    float forward[3] = {sh * cp, ch * cp, sp};
    out[0] = right[0], out[1] = right[1], out[2] = right[2];
    out[3] = forward[0], out[4] = forward[1], out[5] = forward[2];
    out[6] = right[1] * forward[2] - right[2] * forward[1];
    out[7] = right[2] * forward[0] - right[0] * forward[2];
    out[8] = right[0] * forward[1] - right[1] * forward[0];
}

// out = m v for rows of m (the vector given in m's axes... as rows: each row dotted with v).
inline void SurfaceRowsTimes(float out[3], const float m[9], const float v[3]) {
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
    out[0] = r[0], out[1] = r[1], out[2] = r[2];
}

// out = transpose(m) v: a vector in m's axes carried out of them.
inline void SurfaceColumnsTimes(float out[3], const float m[9], const float v[3]) {
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[i] * v[0] + m[3 + i] * v[1] + m[6 + i] * v[2];
    out[0] = r[0], out[1] = r[1], out[2] = r[2];
}
