/*
 * Supplies the frame, sphere, box and quaternion arithmetic for models. A frame is nine floats
 * stored row by row, and a vector is turned by summing the rows weighted by its components. The
 * functions that take a separate output array build the result in a local one and copy it at the
 * end, so output and input may be the same array; keep that when changing them.
 */
#include "graphics/models/model_maths.h"

#include <cmath>
#include <cstring>

namespace {

void _CrossRows(float out[3], const float a[3], const float b[3]) {
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

// A row that is almost zero has no usable direction, so it is left as it is instead of being
// divided by its length.
void _NormaliseRow(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < MODEL_SMALL_LENGTH) return;
    for (int k = 0; k < 3; ++k) v[k] /= length;
}

void _MixRow(float* out, float ca, const float* a, float cb, const float* b) {
    for (int k = 0; k < 3; ++k) out[k] = ca * a[k] + cb * b[k];
}

}  // namespace

float ModelApproxLength(float x, float y, float z) {
    float a = std::fabs(x), b = std::fabs(y), c = std::fabs(z), t;
    // Three compare-and-swap steps put the sizes in descending order, which the weights below rely
    // on. The result is an estimate: (3, 4, 0) gives 0.96 * 4 + 0.4 * 3 = 5.04 instead of 5, and
    // (1, 1, 1) gives 1.628 instead of about 1.732.
    if (a < b) t = a, a = b, b = t;
    if (b < c) t = b, b = c, c = t;
    if (a < b) t = a, a = b, b = t;
    if (c >= MODEL_SMALL_LENGTH) return 0.94f * a + 0.39f * b + 0.298f * c;
    if (b >= MODEL_SMALL_LENGTH) return 0.96f * a + 0.4f * b;
    return a;
}

void MergeSphere(ModelSphere* s, const ModelSphere& o, bool growOnly) {
    float d[3] = {o.centre[0] - s->centre[0], o.centre[1] - s->centre[1], o.centre[2] - s->centre[2]};
    float length = ModelApproxLength(d[0], d[1], d[2]);
    // Distance from the centre of s to the far side of o, with the estimated length raised by 6
    // percent because it can fall short.
    float far = 1.06f * length + o.radius;
    if (!(far > s->radius)) return;
    if (growOnly) {
        s->radius = far;
        return;
    }
    // The new sphere reaches from the near side of s to the far side of o. With radius 1 at the
    // origin and radius 2 at x = 10, far is 12.6, the radius becomes 6.8 and the centre moves to
    // 5.8, covering -1 to 12.6.
    float r = (far + s->radius) / 2.0f;
    // A radius below that of o means o is the better fit, so it is taken whole.
    if (r < o.radius) {
        *s = o;
        return;
    }
    s->radius = r;
    if (length >= MODEL_SMALL_LENGTH)
        for (int k = 0; k < 3; ++k) s->centre[k] += (far - r) * d[k] / length;
}

void RotateBox(BoundingBox* box, const float m[9]) {
    // Reads x, y and z as three consecutive floats, so the corner's fields must stay adjacent and
    // in that order.
    const float* a = &box->maximum.x;
    const float* b = &box->minimum.x;
    float t1[3], t2[3];
    for (int k = 0; k < 3; ++k) {
        t1[k] = a[0] * m[k] + a[1] * m[3 + k] + a[2] * m[6 + k];
        t2[k] = b[0] * m[k] + b[1] * m[3 + k] + b[2] * m[6 + k];
    }
    float* maximum = &box->maximum.x;
    float* minimum = &box->minimum.x;
    // Turning can swap the corners on an axis: a half turn about z takes x from 1 and 4 to -1 and
    // -4, so -1 becomes the maximum.
    for (int k = 0; k < 3; ++k) {
        maximum[k] = t1[k] > t2[k] ? t1[k] : t2[k];
        minimum[k] = t1[k] > t2[k] ? t2[k] : t1[k];
    }
}

void ExpressRows(float out[9], const float local[9], const float frame[9]) {
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r[3 * i + k] = local[3 * i] * frame[k] + local[3 * i + 1] * frame[3 + k] + local[3 * i + 2] * frame[6 + k];
    std::memcpy(out, r, sizeof r);
}

void PlacePoint(float out[3], const float origin[3], const float frame[9], const float v[3]) {
    float r[3];
    for (int k = 0; k < 3; ++k) r[k] = origin[k] + v[0] * frame[k] + v[1] * frame[3 + k] + v[2] * frame[6 + k];
    std::memcpy(out, r, sizeof r);
}

// Row 0 keeps its direction and row 1 only fixes the plane. The rebuilt row 1 needs no
// normalising, being the product of two perpendicular unit rows. Rows 0 and 1 must not be
// parallel, or their product has no direction.
void OrthonormaliseRows(float m[9]) {
    _NormaliseRow(m);
    _CrossRows(m + 6, m, m + 3);
    _NormaliseRow(m + 6);
    _CrossRows(m + 3, m + 6, m);
}

bool IsIdentityRotation(const float m[9]) {
    for (int i = 0; i < 9; ++i) {
        // Indices 0, 4 and 8 are the diagonal.
        float expected = (i % 4 == 0) ? 1.0f : 0.0f;
        if (std::fabs(m[i] - expected) > MODEL_SMALL_LENGTH) return false;
    }
    return true;
}

void SetIdentityRotation(float m[9]) {
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m, kIdentity, sizeof kIdentity);
}

void RotateRowsX(float out[9], const float base[9], float angle) {
    float c = std::cos(angle), s = std::sin(angle), r[9];
    std::memcpy(r, base, sizeof r);
    // Both mixes read from base, not r, so the second still sees the unturned row.
    _MixRow(r + 3, c, base + 3, s, base + 6);
    _MixRow(r + 6, c, base + 6, -s, base + 3);
    std::memcpy(out, r, sizeof r);
}

void RotateRowsY(float out[9], const float base[9], float angle) {
    float c = std::cos(angle), s = std::sin(angle), r[9];
    std::memcpy(r, base, sizeof r);
    _MixRow(r, c, base, -s, base + 6);
    _MixRow(r + 6, s, base, c, base + 6);
    std::memcpy(out, r, sizeof r);
}

// A positive angle turns row 1 toward row 0: a quarter turn of the identity gives row 0 = (0, -1,
// 0) and row 1 = (1, 0, 0).
void RotateRowsZ(float out[9], const float base[9], float angle) {
    float c = std::cos(angle), s = std::sin(angle), r[9];
    std::memcpy(r, base, sizeof r);
    _MixRow(r, c, base, -s, base + 3);
    _MixRow(r + 3, s, base, c, base + 3);
    std::memcpy(out, r, sizeof r);
}

ModelQuaternion SlerpQuaternion(const ModelQuaternion& a, const ModelQuaternion& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    float sign = 1.0f;
    // A quaternion and its negative are the same rotation, so a negative dot product flips b to
    // take the shorter way round.
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    // Nearly equal inputs would make the sine below almost zero. This also catches a dot product
    // rounded slightly above 1, which acos cannot take.
    if (1.0f - d <= MODEL_SMALL_LENGTH) return a;
    float theta = std::acos(d);
    float sine = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sine;
    float wb = sign * std::sin(t * theta) / sine;
    return {a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

// Expects a unit quaternion. With w and z both about 0.7071 the rows are (0, 1, 0), (-1, 0, 0)
// and, from the cross product, (0, 0, 1).
void QuaternionToRows(float out[9], const ModelQuaternion& q) {
    float w = q.w, x = q.x, y = q.y, z = q.z;
    out[0] = 1 - 2 * (y * y + z * z);
    out[1] = 2 * (x * y + w * z);
    out[2] = 2 * (x * z - w * y);
    out[3] = 2 * (x * y - w * z);
    out[4] = 1 - 2 * (x * x + z * z);
    out[5] = 2 * (w * x + y * z);
    _CrossRows(out + 6, out, out + 3);
}
