/*
 * Vector, matrix, angle and bound helpers without state of their own, apart from two function
 * pointers for the arc tangent and arc sine that are set once at start-up. Functions with an out
 * parameter finish the result before storing it, so out may be one of the inputs. Matrices are
 * nine floats, row after row, and the rotations work by mixing two rows.
 */
#include "objects/framework/object_maths.h"

#include <dlfcn.h>

#include <cmath>
#include <initializer_list>

#include "core/ini_values.h"
#include "core/angles.h"

// Both start as the standard functions, so a call made during start-up, before g_MathEntries is
// constructed, still works.
float (*g_ArcTangent2)(float, float) = atan2f;
float (*g_ArcSine)(float) = asinf;

namespace {

// The wrapper's errno handling costs a call and a spill around the routine it calls; glibc still
// exports that routine under a versioned name. Anything else keeps the standard functions.
struct MathEntries {
    MathEntries() {
#if defined(__GLIBC__) && defined(__x86_64__)
        // RTLD_NOLOAD only yields a handle if the library is already in the process; nothing new
        // is loaded.
        void* library = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!library) return;
        void* arcTangent2 = dlvsym(library, "__atan2f_finite", "GLIBC_2.15");
        void* arcSine = dlvsym(library, "__asinf_finite", "GLIBC_2.15");
        // Each routine is replaced on its own, so one missing symbol leaves just that pointer on
        // the standard function.
        if (arcTangent2) g_ArcTangent2 = reinterpret_cast<float (*)(float, float)>(arcTangent2);
        if (arcSine) g_ArcSine = reinterpret_cast<float (*)(float)>(arcSine);
        // Gives back only the reference taken above; the library was loaded before it and stays,
        // so the pointers remain valid.
        dlclose(library);
#endif
    }
};
const MathEntries g_MathEntries;

}  // namespace

float VectorLength(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3* VectorNormalize(Vector3* v) {
    float length = VectorLength(*v);
    if (length > SMALL_LENGTH) {
        v->x /= length;
        v->y /= length;
        v->z /= length;
    }
    return v;
}

Vector3* VectorDivide(Vector3* out, const Vector3& v, float s) {
    if (s == 0.0f) {
        *out = v;
        return out;
    }
    float inverse = 1.0f / s;
    *out = {v.x * inverse, v.y * inverse, v.z * inverse};
    return out;
}

Vector3* VectorCross(Vector3* out, const Vector3& a, const Vector3& b) {
    Vector3 r = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    *out = r;
    return out;
}

Vector3* MatrixTransform(Vector3* out, const Matrix3& m, const Vector3& v) {
    const float* r = m.m;
    Vector3 result = {r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
                      r[6] * v.x + r[7] * v.y + r[8] * v.z};
    *out = result;
    return out;
}

// The product is q times m, the reverse of the argument order. It is built in a separate matrix,
// which lets MatrixPreMultiply store it over its own input.
Matrix3 MatrixMultiply(const Matrix3& m, const float q[9]) {
    Matrix3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] = q[3 * i] * m.m[j] + q[3 * i + 1] * m.m[3 + j] + q[3 * i + 2] * m.m[6 + j];
    return out;
}

void MatrixPreMultiply(Matrix3* m, const float q[9]) { *m = MatrixMultiply(*m, q); }

Matrix3 TransposeMatrix3(const Matrix3& m) {
    Matrix3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[3 * i + j] = m.m[3 * j + i];
    return out;
}

namespace {

// Rows a and b of m replaced by (c a + s b, c b - s a) style combinations.
void _Row(float* out, float ca, const float* a, float cb, const float* b) {
    for (int k = 0; k < 3; ++k) out[k] = ca * a[k] + cb * b[k];
}

}  // namespace

Matrix3 MatrixRotateX(const Matrix3& m, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix3 out = m;
    // Both rows are mixed from m, not from out, because the second mix needs the old row 1. At a
    // quarter turn row 1 becomes the old row 2, and row 2 becomes minus the old row 1.
    _Row(out.m + 3, c, m.m + 3, s, m.m + 6);
    _Row(out.m + 6, c, m.m + 6, -s, m.m + 3);
    return out;
}

Matrix3 MatrixRotateY(const Matrix3& m, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix3 out = m;
    _Row(out.m, c, m.m, -s, m.m + 6);
    _Row(out.m + 6, s, m.m, c, m.m + 6);
    return out;
}

Matrix3 MatrixRotateZ(const Matrix3& m, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix3 out = m;
    // Here the minus sign falls on the first row of the pair: at a quarter turn row 0 becomes
    // minus the old row 1, and row 1 the old row 0.
    _Row(out.m, c, m.m, -s, m.m + 3);
    _Row(out.m + 3, s, m.m, c, m.m + 3);
    return out;
}

// For example, 4.0 becomes about -2.283.
float WrapAngle(float a) {
    const float pi = 3.14159265f;
    return WrapByTurns(a, FULL_TURN, [pi](float x) { return x >= pi; }, [pi](float x) { return x <= -pi; });
}

// The result may itself lie outside (-pi, pi): -3 near a reference of 3 differs by -6, so it
// becomes about 3.283.
float WrapAngleNear(float a, float reference) {
    const float pi = 3.14159265f;
    return WrapByTurns(
        a, FULL_TURN, [=](float x) { return x - reference >= pi; }, [=](float x) { return x - reference <= -pi; },
        TurnOrder::SubtractFirst, nullptr, reference);
}

float ApproxLength(float x, float y, float z) {
    float a = std::fabs(x), b = std::fabs(y), c = std::fabs(z), t;
    // Three swaps sort the sizes into a >= b >= c, which the weights below rely on. (3, 4, 0)
    // gives 0.96 * 4 + 0.4 * 3 = 5.04 for a true 5; (1, 2, 2) gives 2.958 for a true 3.
    if (a < b) t = a, a = b, b = t;
    if (b < c) t = b, b = c, c = t;
    if (a < b) t = a, a = b, b = t;
    if (c >= SMALL_LENGTH) return 0.94f * a + 0.39f * b + 0.298f * c;
    if (b >= SMALL_LENGTH) return 0.96f * a + 0.4f * b;
    return a;
}

void BoundingSphere::Clear() {
    centre = {0.0f, 0.0f, 0.0f};
    radius = 0.0f;
}

void BoundingSphere::FromBox(const Vector3& maximum, const Vector3& minimum) {
    centre = {(maximum.x + minimum.x) / 2.0f, (maximum.y + minimum.y) / 2.0f, (maximum.z + minimum.z) / 2.0f};
    // The factor makes up for lengths that come out short: half extents 1, 2, 2 give 2.958, raised
    // to about 3.135, where the true half diagonal is 3.
    radius = 1.06f * ApproxLength(maximum.x - centre.x, maximum.y - centre.y, maximum.z - centre.z);
}

bool SphereContainsOffset(const BoundingSphere& sphere, const Vector3& offset) {
    float dx = offset.x - sphere.centre.x, dy = offset.y - sphere.centre.y, dz = offset.z - sphere.centre.z;
    float r = sphere.radius;
    if (dx < -r || dx > r || dy < -r || dy > r || dz < -r || dz > r) return false;
    return dx * dx + dy * dy + dz * dz <= r * r;
}

bool LineCrossesBoxFace(const BoundingBox& box, const Vector3& a, const Vector3& b) {
    const float pa[3] = {a.x, a.y, a.z};
    // Points of the line are a + t * d, so t = -1 is b. As t is not limited, a hit may lie beyond
    // either point: for a box from -1 to 1, a = (3, 0, 0) and b = (5, 0, 0) meet the face x = -1
    // at t = 2.
    const float d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    const float maximum[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    const float minimum[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Avoids dividing by almost nothing; a line parallel to these two faces can still be found
        // through those of another axis.
        if (std::fabs(d[axis]) <= SMALL_LENGTH) continue;
        for (float plane : {minimum[axis], maximum[axis]}) {
            float t = (plane - pa[axis]) / d[axis];
            bool inside = true;
            for (int other = 0; other < 3 && inside; ++other) {
                if (other == axis) continue;
                float p = pa[other] + t * d[other];
                inside = p >= minimum[other] && p <= maximum[other];
            }
            if (inside) return true;
        }
    }
    return false;
}

Vector3 ReadAngleTriple(IniFileClass* ini, const char* section, const char* key) {
    Vector3 degrees = {0.0f, 0.0f, 0.0f};
    if (!ini) return degrees;
    IniReadFloat3(&degrees, ini, section, key);
    const double degree = 0.017453292519943295;
    // The first two numbers change places: "10,20" returns x = 0.349 and y = 0.175.
    return {static_cast<float>(degrees.y * degree), static_cast<float>(degrees.x * degree),
            static_cast<float>(degrees.z * degree)};
}
