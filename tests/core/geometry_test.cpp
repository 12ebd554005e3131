// Vectors, matrices, boxes and segment tests against boxes and the collision mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "core/collision_mesh.h"
#include "core/geometry.h"
#include "tests/core/core_fixture.h"

namespace {

TEST(Vectors, ArithmeticWritesAndReturnsTheOutput) {
    Vector2D a{3, 4}, b{1, 2}, out{0, 0};
    EXPECT_EQ(Vector2D::LengthSquared(a), 25.0);
    // The returned pointer is the output itself, which lets one call be used inside another.
    EXPECT_EQ(Vector2D::Subtract(&out, a, b), &out);
    EXPECT_EQ(out.x, 2.0);
    Vector2D::Divide(&out, a, 0.0);
    EXPECT_EQ(out.x, 3.0) << "dividing by 0 leaves the vector as it was";
    EXPECT_EQ(out.y, 4.0);
    Vector2D::Divide(&out, a, 2.0);
    EXPECT_EQ(out.y, 2.0);
    // Here the output comes last and the result is a plain 1, unlike the other operations: (3 + 1)
    // / 2 is 2 and (4 + 2) / 2 is 3.
    EXPECT_EQ(Vector2D::Midpoint(a, b, &out), 1);
    EXPECT_EQ(out.x, 2.0);
    EXPECT_EQ(out.y, 3.0);
    Vector2D::Scale(&out, 2.0, b);
    EXPECT_EQ(out.y, 4.0);

    Vector3 v{3, 4, 0}, w{1, 1, 1}, r{};
    EXPECT_EQ(Vector3::Length(v), 5.0);
    EXPECT_EQ(Vector3::Dot(v, w), 7.0);
    Vector3::Negate(&r, v);
    EXPECT_EQ(r.x, -3.0f);
    Vector3::ScaleBy(&r, w, 0.1);
    EXPECT_EQ(r.z, static_cast<float>(0.1)) << "the product is taken in double and stored as a float";
    // The output is also an operand, so each component must be read before it is overwritten.
    Vector3::Add(&r, r, w);
    EXPECT_EQ(r.x, static_cast<float>(double(0.1f) + 1.0));

    Vector3D p{1e9, 2, 3}, q{1, 1, 1}, s{};
    Vector3D::Add(&s, p, q);
    // A float cannot tell 1e9 + 1 from 1e9, so this passes only if the components stay in double
    // throughout.
    EXPECT_EQ(s.x, 1e9 + 1);
    // The [0] turns the pointer returned by Subtract into the vector itself. Scale then writes
    // over its own input: y is 2 - 1, halved to 0.5.
    Vector3D::Scale(&s, 0.5, Vector3D::Subtract(&s, p, q)[0]);
    EXPECT_EQ(s.y, 0.5);
}

TEST(Matrix3, TransformTransposedAppliesTheInverseRotation) {
    // out = x * row 0 + y * row 1 + z * row 2.
    Matrix3 m{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    Vector3 out{};
    Matrix3::TransformTransposed(&out, m, Vector3{0, 1, 0});
    EXPECT_EQ(out.x, -1.0f);
    EXPECT_EQ(out.y, 0.0f);
    // The rows are (0, 1, 0), (-1, 0, 0) and (0, 0, 1). Once the first, twice the second and three
    // times the third add up to (-2, 1, 3).
    Matrix3::TransformTransposed(&out, m, Vector3{1, 2, 3});
    EXPECT_EQ(out.x, -2.0f);
    EXPECT_EQ(out.y, 1.0f);
    EXPECT_EQ(out.z, 3.0f);
    Matrix3 rotation{{0.6f, 0.8f, 0, -0.8f, 0.6f, 0, 0, 0, 1}};
    // x is 0.6 * 0.6 + 0.8 * 0.8 = 1 and y is 0.6 * 0.8 - 0.8 * 0.6 = 0, within float rounding.
    Matrix3::TransformTransposed(&out, rotation, Vector3{0.6f, -0.8f, 0});
    EXPECT_NEAR(out.x, 1.0f, 1e-6) << "the transpose undoes an orthonormal rotation";
    EXPECT_NEAR(out.y, 0.0f, 1e-6);

}

TEST(SegmentsCross, OnlyAStrictCrossingCounts) {
    // Touching is not crossing: a shared end point, an end lying on the other segment and an
    // overlap along one line all count as misses.
    const struct {
        Vector2D a1, a2, b1, b2;
        bool cross;
        const char* what;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "an X"},
        {{0, 0}, {2, 2}, {2, 2}, {4, 0}, false, "a shared end point"},
        {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false, "one ends on the other"},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "collinear and overlapping"},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
        {{0, 0}, {1, 1}, {3, 0}, {2, 5}, false, "apart"},
    };
    for (const auto& c : cases) EXPECT_EQ(SegmentsCross(c.a1, c.a2, c.b1, c.b2), c.cross) << c.what;
}

TEST(BoundingBox, ClearTranslateExtendAndContain) {
    // The maximum corner comes first in the initialiser and the minimum second.
    BoundingBox box{{1, 1, 1}, {-1, -1, -1}}, other{{5, 0, 0}, {0, -3, 0}};
    EXPECT_TRUE(box.ContainsPoint({1, -1, 0})) << "the faces belong to the box";
    EXPECT_FALSE(box.ContainsPoint({1.0001f, 0, 0}));
    // Each face moves only outwards: the maximum y stays at 1 because the other box reaches only 0
    // there.
    box.Extend(other);
    EXPECT_EQ(box.maximum.x, 5.0f);
    EXPECT_EQ(box.minimum.y, -3.0f);
    EXPECT_EQ(box.maximum.y, 1.0f);
    box.Translate({1, 2, 3});
    EXPECT_EQ(box.maximum.z, 4.0f);
    EXPECT_EQ(box.minimum.x, 0.0f);
    box.Clear();
    EXPECT_EQ(box.maximum.x, 0.0f);
    EXPECT_EQ(box.minimum.z, 0.0f);
}

TEST(BoundingBox, SegmentTestsMeasureFromTheSecondPoint) {
    // The fraction runs from p1 towards p0. With p1 at x = -3 and p0 at 0, the face at -1 is 2 of
    // 3 units away, hence 2/3. With p0 at 3 the same face is 2 of 6 units away, hence 1/3. A p1
    // inside the box gives 0.
    const BoundingBox box{{1, 1, 1}, {-1, -1, -1}};
    const struct {
        Vector3 p0, p1;
        bool hit;
        float fraction;
        const char* what;
    } cases[] = {
        {{1, -2, 0}, {1, 2, 0}, false, 1.0f, "lying on the maximum x face"},
        {{-1, -2, 0}, {-1, 2, 0}, false, 1.0f, "lying on the minimum x face"},
        {{0, 0, 0}, {-3, 0, 0}, true, 2.0f / 3.0f, "from outside to the centre"},
        {{-3, 0, 0}, {0, 0, 0}, true, 0.0f, "p1 inside"},
        {{3, 0, 0}, {-3, 0, 0}, true, 1.0f / 3.0f, "through both x faces: the nearer"},
        {{0.5f, 3, 0}, {0.5f, -3, 0}, true, 1.0f / 3.0f, "parallel to the x faces"},
        {{0, 3, 0}, {-3, 0, 0}, false, 1.0f, "passing a corner outside"},
        {{0, 2, 0}, {-2, 0, 0}, true, 0.5f, "touching an edge"},
        {{5, 5, 5}, {4, 4, 4}, false, 1.0f, "wholly outside"},
    };
    for (const auto& c : cases) {
        // A miss must write 1 as well, so the preset of -1 may never survive the call.
        float fraction = -1.0f;
        EXPECT_EQ(SegmentHitBox(box, c.p0, c.p1, &fraction), c.hit) << c.what;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.what;
        EXPECT_EQ(SegmentIntersectsBox(box, c.p0, c.p1), c.hit) << c.what;
    }
    Vector3 p1{0.5f, -3, 0}, p0{0.5f + 1e-8f, 3, 0};
    EXPECT_TRUE(SegmentIntersectsBox(box, p0, p1)) << "a tiny x change skips only the x faces";
}

// The vector must not have zero length, since its reciprocal is taken.
Vector3 _Unit(const Vector3& v) {
    Vector3 out;
    return *Vector3::Scale(&out, 1.0 / Vector3::Length(v), v);
}

// The normal is the cross product of P-Q and P-R, so the order of the corners decides which way it
// points: the first face below gets (0, 0, 1). The three corners must not lie on one line, or the
// normal would have no length. R itself is not stored, only the directions of the edges leading to
// it.
CollisionFace _Face(Vector3 p, Vector3 q, Vector3 r) {
    Vector3 pq, pr, qr;
    Vector3::Subtract(&pq, q, p);
    Vector3::Subtract(&pr, r, p);
    Vector3::Subtract(&qr, r, q);
    Vector3 normal{pq.y * pr.z - pq.z * pr.y, pq.z * pr.x - pq.x * pr.z, pq.x * pr.y - pq.y * pr.x};
    return {_Unit(normal), p, q, _Unit(pq), _Unit(pr), _Unit(qr)};
}

using CollisionMeshTest = CoreHostTest;

TEST_F(CollisionMeshTest, SegmentsAgainstFaces) {
    CollisionMeshClass mesh;
    ASSERT_TRUE(mesh.Allocate(2));
    mesh.faces[0] = _Face({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    mesh.faces[1] = _Face({0, 0, 3}, {10, 0, 3}, {0, 10, 3});
    // A miss leaves the fraction at its preset 9, unlike the box test, which writes 1. The long
    // edge lies on x + y = 10, so (4.9, 4.9) is just inside and (8, 8) is outside. A segment that
    // merely starts or ends on a face's plane does not hit it.
    const struct {
        Vector3 p0, p1;
        bool hit;
        float fraction;
        const char* what;
    } cases[] = {
        {{2, 2, -5}, {2, 2, 5}, true, 0.5f, "the first face in stored order, not the nearer"},
        {{2, 2, 1}, {2, 2, 2}, false, 9.0f, "between the faces"},
        {{2, 2, 0}, {2, 2, 1}, false, 9.0f, "ending on the face's plane"},
        {{2, 2, 1}, {2, 2, 3}, false, 9.0f, "starting on the second face's plane"},
        {{8, 8, -5}, {8, 8, 5}, false, 9.0f, "beside the triangle"},
        {{-1, 2, -1}, {-1, 2, 1}, false, 9.0f, "past the edge P-R"},
        {{5, 1, 1}, {1, 1, 1}, false, 9.0f, "parallel to the faces"},
        {{0.5f, 0.5f, 1}, {0.5f, 0.5f, 2}, false, 9.0f, "parallel to the normal, between the faces"},
        {{9, 0.5f, -1}, {9, 0.5f, 1}, true, 0.5f, "near the corner Q"},
        {{4.9f, 4.9f, -1}, {4.9f, 4.9f, 1}, true, 0.5f, "near the edge Q-R"},
    };
    for (const auto& c : cases) {
        float fraction = 9.0f;
        EXPECT_EQ(mesh.HitSegment(c.p0, c.p1, &fraction), c.hit) << c.what;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.what;
    }

    // The mesh lies on its side in the world: world (x, y, z) is mesh (x, z, -y).
    Matrix3 m{{1, 0, 0, 0, 0, -1, 0, 1, 0}};
    float fraction = 9.0f;
    // The end points become (2, 2, 5) and (2, 2, -5) in the mesh. The segment passes both faces,
    // and the first stored one, at z = 0, lies halfway.
    EXPECT_TRUE(mesh.HitSegmentTransformedFraction(&m, {2, -5, 2}, {2, 5, 2}, &fraction));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_TRUE(mesh.HitSegmentTransformed(&m, {2, -1, 2}, {2, 1, 2}));
    // In the mesh this segment runs from z = 5 to z = 3.5 and stops short of the upper face at 3.
    EXPECT_FALSE(mesh.HitSegmentTransformed(&m, {2, -5, 2}, {2, -3.5f, 2}));

    mesh.Free();
    EXPECT_EQ(mesh.faceCount, 0);
    // The segment that hit before now finds no faces to test.
    EXPECT_FALSE(mesh.HitSegment({2, 2, -5}, {2, 2, 5}, &fraction));
}

}  // namespace
