/*
 * Does the vector arithmetic and the segment, box and line-of-fire tests on plain records. Vector3
 * results are computed in double and narrowed to float once, in _Store, while Vector2D and
 * Vector3D stay in double throughout. Vector operations finish computing before they write out, so
 * out may be one of the inputs. The segment and box tests go in stages: a per-axis reject, then
 * point containment, then _FaceTests for what is still undecided.
 */
#include "core/geometry.h"

#include <cfloat>
#include <cmath>

double Vector2D::LengthSquared(const Vector2D& v) { return v.x * v.x + v.y * v.y; }

Vector2D* Vector2D::Add(Vector2D* out, const Vector2D& a, const Vector2D& b) {
    *out = {a.x + b.x, a.y + b.y};
    return out;
}

Vector2D* Vector2D::Subtract(Vector2D* out, const Vector2D& a, const Vector2D& b) {
    *out = {a.x - b.x, a.y - b.y};
    return out;
}

Vector2D* Vector2D::ScaleBy(Vector2D* out, const Vector2D& v, double s) {
    *out = {v.x * s, v.y * s};
    return out;
}

Vector2D* Vector2D::Scale(Vector2D* out, double s, const Vector2D& v) { return ScaleBy(out, v, s); }

Vector2D* Vector2D::Divide(Vector2D* out, const Vector2D& v, double s) {
    // Dividing by zero would turn the components into infinities or NaN, so v is copied instead.
    if (s == 0.0) {
        *out = v;
        return out;
    }
    return ScaleBy(out, v, 1.0 / s);
}

int Vector2D::Midpoint(const Vector2D& a, const Vector2D& b, Vector2D* out) {
    *out = {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    return 1;
}

namespace {
Vector3* _Store(Vector3* out, double x, double y, double z) {
    *out = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return out;
}
}  // namespace

Vector3* Vector3::Add(Vector3* out, const Vector3& a, const Vector3& b) {
    return _Store(out, double(a.x) + b.x, double(a.y) + b.y, double(a.z) + b.z);
}

Vector3* Vector3::Subtract(Vector3* out, const Vector3& a, const Vector3& b) {
    return _Store(out, double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
}

Vector3* Vector3::Scale(Vector3* out, double s, const Vector3& v) { return _Store(out, s * v.x, s * v.y, s * v.z); }

Vector3* Vector3::ScaleBy(Vector3* out, const Vector3& v, double s) { return Scale(out, s, v); }

Vector3* Vector3::Negate(Vector3* out, const Vector3& v) { return _Store(out, -double(v.x), -double(v.y), -double(v.z)); }

double Vector3::Dot(const Vector3& a, const Vector3& b) {
    // The product of two floats is exact in double, so only the additions can round.
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

double Vector3::Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }

Vector3D* Vector3D::Subtract(Vector3D* out, const Vector3D& a, const Vector3D& b) {
    *out = {a.x - b.x, a.y - b.y, a.z - b.z};
    return out;
}

Vector3D* Vector3D::Scale(Vector3D* out, double s, const Vector3D& v) {
    *out = {s * v.x, s * v.y, s * v.z};
    return out;
}

Vector3D* Vector3D::Add(Vector3D* out, const Vector3D& a, const Vector3D& b) {
    *out = {a.x + b.x, a.y + b.y, a.z + b.z};
    return out;
}

Vector3* Matrix3::TransformTransposed(Vector3* out, const Matrix3& m, const Vector3& v) {
    // The matrix elements are floats; double copies of v make the products and sums run in double.
    double x = v.x, y = v.y, z = v.z;
    return _Store(out, m.m[0] * x + m.m[3] * y + m.m[6] * z, m.m[1] * x + m.m[4] * y + m.m[7] * z,
                  m.m[2] * x + m.m[5] * y + m.m[8] * z);
}

namespace {
// Which side of the line through from and to the point lies: the sign of the cross product.
double _Side(const Vector2D& from, const Vector2D& to, const Vector2D& point) {
    // With from (0,0) and to (2,0), the point (1,1) gives 2, the point (1,-1) gives -2 and a point
    // on the line gives 0.
    return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
}
}  // namespace

bool SegmentsCross(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2) {
    // The product is negative only for strictly opposite sides. This test alone is not enough:
    // with b from (0,0) to (2,0) and a from (5,-1) to (5,1) it gives -2 * 2 = -4 and passes, but
    // the second test gives 10 * 6 = 60, because a passes beyond the end of b.
    if (_Side(b1, b2, a1) * _Side(b1, b2, a2) >= 0.0) return false;
    return _Side(a1, a2, b1) * _Side(a1, a2, b2) < 0.0;
}

// Leaves a box that is just the origin, so a later Extend keeps the origin inside the result.
void BoundingBox::Clear() { maximum = minimum = {0.0f, 0.0f, 0.0f}; }

void BoundingBox::Translate(const Vector3& v) {
    Vector3::Add(&maximum, maximum, v);
    Vector3::Add(&minimum, minimum, v);
}

void BoundingBox::Extend(const BoundingBox& other) {
    // fmax and fmin return the other operand when one is NaN, so a NaN corner does not spread.
    maximum = {std::fmax(maximum.x, other.maximum.x), std::fmax(maximum.y, other.maximum.y),
               std::fmax(maximum.z, other.maximum.z)};
    minimum = {std::fmin(minimum.x, other.minimum.x), std::fmin(minimum.y, other.minimum.y),
               std::fmin(minimum.z, other.minimum.z)};
}

bool BoundingBox::ContainsPoint(const Vector3& p) const {
    return p.x >= minimum.x && p.x <= maximum.x && p.y >= minimum.y && p.y <= maximum.y && p.z >= minimum.z &&
           p.z <= maximum.z;
}

void BoundingBox::AddPoint(const Vector3& p) {
    float* high[3] = {&maximum.x, &maximum.y, &maximum.z};
    float* low[3] = {&minimum.x, &minimum.y, &minimum.z};
    const float value[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
        // With minimum not above maximum, no value can be beyond both, so one change per axis is
        // enough. A NaN fails both comparisons and is ignored.
        if (value[axis] > *high[axis]) *high[axis] = value[axis];
        else if (value[axis] < *low[axis]) *low[axis] = value[axis];
    }
}

namespace {

float _Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Both ends at or beyond one face plane (a segment lying on a face included): no contact.
bool _QuickReject(const BoundingBox& box, const Vector3& p0, const Vector3& p1) {
    for (int axis = 0; axis < 3; ++axis) {
        float high = _Axis(box.maximum, axis), low = _Axis(box.minimum, axis);
        // The comparison includes equality, so a segment lying in a face plane is rejected here
        // although ContainsPoint would accept its ends; the callers must therefore run this test
        // first.
        if (_Axis(p0, axis) >= high && _Axis(p1, axis) >= high) return true;
        if (_Axis(p0, axis) <= low && _Axis(p1, axis) <= low) return true;
    }
    return false;
}

// Runs the face tests in the order x max, x min, y max, y min, z max, z min. With firstHit the
// first hit ends the search; otherwise a face counts when its t is at most the best so far.
bool _FaceTests(const BoundingBox& box, const Vector3& p0, const Vector3& p1, bool firstHit, float* best) {
    Vector3 d = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    bool hit = false;
    for (int axis = 0; axis < 3; ++axis) {
        float delta = _Axis(d, axis);
        // The segment is practically parallel to this pair of faces; dividing by delta would give
        // a meaningless t.
        if (std::fabs(delta) <= FLT_EPSILON) continue;
        const float faces[2] = {_Axis(box.maximum, axis), _Axis(box.minimum, axis)};
        for (float face : faces) {
            // For x faces 2 and 0, p1.x = -2 and p0.x = 6, delta is 8: the maximum face gives t =
            // 0.5, the minimum face 0.25, and the smaller one remains as best.
            float t = (face - _Axis(p1, axis)) / delta;
            if (t < 0.0f || t > 1.0f) continue;
            Vector3 point = {p1.x + t * d.x, p1.y + t * d.y, p1.z + t * d.z};
            bool inside = true;
            // Only the other two axes are checked: on the tested axis the point lies on the face
            // by construction, and rounding could put it just outside.
            for (int other = 0; other < 3 && inside; ++other) {
                if (other == axis) continue;
                float value = _Axis(point, other);
                inside = value >= _Axis(box.minimum, other) && value <= _Axis(box.maximum, other);
            }
            if (!inside) continue;
            if (firstHit) return true;
            // Equality counts, so a hit at t = 1 is accepted although best starts at 1.
            if (t <= *best) {
                *best = t;
                hit = true;
            }
        }
    }
    return hit;
}

}  // namespace

bool SegmentIntersectsBox(const BoundingBox& box, const Vector3& p0, const Vector3& p1) {
    if (_QuickReject(box, p0, p1)) return false;
    if (box.ContainsPoint(p1) || box.ContainsPoint(p0)) return true;
    float unused = 1.0f;
    return _FaceTests(box, p0, p1, true, &unused);
}

bool SegmentHitBox(const BoundingBox& box, const Vector3& p0, const Vector3& p1, float* fraction) {
    // Serves both as the upper limit for _FaceTests and as the fraction reported on a miss.
    float best = 1.0f;
    bool hit = false;
    if (_QuickReject(box, p0, p1)) {
        hit = false;
    } else if (box.ContainsPoint(p1)) {
        best = 0.0f;
        hit = true;
    } else {
        // Also handles a segment whose p0 alone is inside: the result is then the face through
        // which it enters.
        hit = _FaceTests(box, p0, p1, false, &best);
    }
    if (fraction) *fraction = best;
    return hit;
}

bool PointBesideSegment(const double from[3], const double unitDirection[3], double length, const double point[3],
                        double clearance) {
    double along = 0.0, squared = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double offset = point[i] - from[i];
        along += offset * unitDirection[i];
        squared += offset * offset;
    }
    // For point (3,1,0), from at the origin, direction (1,0,0), length 5 and clearance 2, along is
    // 3 and squared is 10. By Pythagoras the squared distance from the line is 10 - 9 = 1, below
    // 4, so the result is true. This holds only for a direction of length 1.
    if (along <= 0.0 || along >= length) return false;
    return squared - along * along < clearance * clearance;
}
