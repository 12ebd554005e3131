// The small geometry the model code works in: node frames (rows), squared distances, the quick
// length estimate, sphere merging and box turning, and the quaternions of rotation keys.
#pragma once
#include "core/geometry.h"

constexpr float MODEL_SMALL_LENGTH = 1.1920929e-7f;

// Centre and radius; the zero sphere sits at the origin with radius 0.
struct ModelSphere {
    float centre[3];
    float radius;
};

// Components by size a >= b >= c: 0.94a + 0.39b + 0.298c, fewer terms when the smaller ones vanish.
float ModelApproxLength(float x, float y, float z);
// s grows to hold o. growOnly keeps the centre and takes the far distance as the radius;
// otherwise the centre moves halfway toward the far side of o.
void MergeSphere(ModelSphere* s, const ModelSphere& o, bool growOnly);
// Only the two stored corners are turned (m transposed times each), then sorted per axis.
void RotateBox(BoundingBox* box, const float m[9]);

// Row i of out = sum over j of local[i][j] times row j of frame.
void ExpressRows(float out[9], const float local[9], const float frame[9]);
// frame position + v.x row 0 + v.y row 1 + v.z row 2.
void PlacePoint(float out[3], const float origin[3], const float frame[9], const float v[3]);
// Normalises row 0, rebuilds row 2 = row0 x row1 (normalised) and row 1 = row2 x row0.
void OrthonormaliseRows(float m[9]);
bool IsIdentityRotation(const float m[9]);
void SetIdentityRotation(float m[9]);
// The base turned about one of its rows (rows a and b mix; the third row stays).
void RotateRowsX(float out[9], const float base[9], float angle);
void RotateRowsY(float out[9], const float base[9], float angle);
void RotateRowsZ(float out[9], const float base[9], float angle);

// w, x, y, z.
struct ModelQuaternion {
    float w, x, y, z;
};
ModelQuaternion SlerpQuaternion(const ModelQuaternion& a, const ModelQuaternion& b, float t);
void QuaternionToRows(float out[9], const ModelQuaternion& q);
