// Small float steps the terrain's files share: one definition each, inline so the hot ground
// queries keep them in line.
#pragma once

// Linear between p and q, clamped to the ends.
inline float ClampedLerp(float p, float q, float t) {
    if (t <= 0.0f) return p;
    if (t >= 1.0f) return q;
    return p + (q - p) * t;
}

inline void CrossProduct(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Column or row `cells` truncated toward zero and clamped into 0 .. count - 1 (NaN gives 0).
inline int ClampedCell(double cells, int count) {
    if (!(cells >= 1.0)) return 0;
    if (cells >= count) return count - 1;
    return static_cast<int>(cells);
}
