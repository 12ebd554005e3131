// The small vector, matrix, angle and bound operations every object shares, on top of the core's
// Vector3, Vector3D, Matrix3 and BoundingBox. Single precision throughout except world positions.
#pragma once
#include "core/geometry.h"

constexpr float SMALL_LENGTH = 1.1920929e-7f;
constexpr float FULL_TURN = 6.2831855f;

float VectorLength(const Vector3& v);
// Divides by the length when it is above SMALL_LENGTH; otherwise v is left as it is.
Vector3* VectorNormalize(Vector3* v);
// v times 1/s; v unchanged when s is 0.
Vector3* VectorDivide(Vector3* out, const Vector3& v, float s);
Vector3* VectorCross(Vector3* out, const Vector3& a, const Vector3& b);
// (row0 . v, row1 . v, row2 . v).
Vector3* MatrixTransform(Vector3* out, const Matrix3& m, const Vector3& v);
// Row i of the result is q[3i] m.row0 + q[3i+1] m.row1 + q[3i+2] m.row2.
Matrix3 MatrixMultiply(const Matrix3& m, const float q[9]);
void MatrixPreMultiply(Matrix3* m, const float q[9]);
Matrix3 TransposeMatrix3(const Matrix3& m);
Matrix3 MatrixRotateX(const Matrix3& m, float angle);
Matrix3 MatrixRotateY(const Matrix3& m, float angle);
Matrix3 MatrixRotateZ(const Matrix3& m, float angle);

// The C library's single-precision arc tangent of y/x and arc sine, entered past the wrapper that
// only sets errno (the same routine, so the same bits; the flight step asks for a dozen a frame).
// Arguments as atan2f and asinf take them; an arc sine outside [-1, 1] is the caller's to clamp.
extern float (*g_ArcTangent2)(float y, float x);
extern float (*g_ArcSine)(float x);
inline float ArcTangent2(float y, float x) { return g_ArcTangent2(y, x); }
inline float ArcSine(float x) { return g_ArcSine(x); }

// a moved by whole turns until it lies in (-pi, pi); values already inside are returned as is.
float WrapAngle(float a);
// a moved by whole turns so that a - reference lies in (-pi, pi).
float WrapAngleNear(float a, float reference);
// min when v <= min, else the smaller of v and max. (In line: the flight model clamps every step.)
inline float ClampValue(float min, float max, float v) {
    if (v <= min) return min;
    return v < max ? v : max;
}
// A length without a square root, good to a few percent.
float ApproxLength(float x, float y, float z);
inline float ApproxLength(const Vector3& v) { return ApproxLength(v.x, v.y, v.z); }

struct BoundingSphere {
    Vector3 centre;
    float radius;

    void Clear();
    // Centre in the middle of the box, radius 1.06 times the approximate half diagonal.
    void FromBox(const Vector3& maximum, const Vector3& minimum);
};

// True when offset - centre lies within [-radius, radius] on each axis and within the radius.
bool SphereContainsOffset(const BoundingSphere& sphere, const Vector3& offset);
// True when the line through a and b (not only the segment) meets one of the box's faces inside
// the face; axes along which a - b is shorter than SMALL_LENGTH are skipped.
bool LineCrossesBoxFace(const BoundingBox& box, const Vector3& a, const Vector3& b);

class IniFileClass;
// Degrees "y,x[,z]" read into radians: first number to y, second to x, optional third to z; the
// zero vector for a missing key or a value without a comma.
Vector3 ReadAngleTriple(IniFileClass* ini, const char* section, const char* key);
