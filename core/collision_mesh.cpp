/*
 * Keeps one owned block of faces and tests segments against it. The block comes zeroed from
 * Allocate, for a loader to fill, or whole from a builder through TakeFaces; both free the old
 * block first, so a failed call leaves the mesh empty. The transformed queries only rotate their
 * end points and hand them to HitSegment, which does the geometry.
 */
#include "core/collision_mesh.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "interfaces/graphics_objects.h"

static_assert(sizeof(CollisionFace) == COLLISION_FACE_FLOATS * sizeof(float),
              "a face a model builds is read in place as a CollisionFace");

void FreeCollisionMeshBuilder(CollisionMeshBuilder* builder) {
    if (!builder) return;
    FreeBlockMemory(builder->faces);
    FreeBlockMemory(builder);
}

bool CollisionMeshClass::Allocate(int count) {
    Free();
    // Dividing the limit, instead of multiplying first, keeps the byte count within the int that
    // AllocBlockMemory takes.
    if (count < 1 || static_cast<size_t>(count) > 0x7FFFFFFF / sizeof(CollisionFace)) return false;
    size_t bytes = static_cast<size_t>(count) * sizeof(CollisionFace);
    faces = static_cast<CollisionFace*>(AllocBlockMemory(static_cast<int>(bytes)));
    if (!faces) return false;
    std::memset(faces, 0, bytes);
    faceCount = count;
    return true;
}

void CollisionMeshClass::Free() {
    FreeBlockMemory(faces);
    faces = nullptr;
    faceCount = 0;
}

bool CollisionMeshClass::TakeFaces(CollisionMeshBuilder* builder) {
    Free();
    if (!builder) return false;
    if (builder->faces && builder->faceCount > 0) {
        faces = reinterpret_cast<CollisionFace*>(builder->faces);
        faceCount = builder->faceCount;
        // Detached first, so that freeing the builder releases its record but not the faces now
        // owned here.
        builder->faces = nullptr;
    }
    FreeCollisionMeshBuilder(builder);
    return faces != nullptr;
}

namespace {
// Direction from a face corner to the crossing point; left as it is when it is too short to turn
// into a unit vector.
Vector3 _CornerDirection(const Vector3& point, const Vector3& corner) {
    Vector3 u;
    Vector3::Subtract(&u, point, corner);
    double length = Vector3::Length(u);
    if (length > FLT_EPSILON) Vector3::Scale(&u, 1.0 / length, u);
    return u;
}
}  // namespace

bool CollisionMeshClass::HitSegment(const Vector3& p0, const Vector3& p1, float* fraction) const {
    if (!faces) return false;
    Vector3 direction, fromP;
    Vector3::Subtract(&direction, p0, p1);
    for (int i = 0; i < faceCount; ++i) {
        const CollisionFace& face = faces[i];
        double s0 = Vector3::Dot(face.normal, *Vector3::Subtract(&fromP, p0, face.p));
        double s1 = Vector3::Dot(face.normal, *Vector3::Subtract(&fromP, p1, face.p));
        // Past this test the ends lie on opposite sides of the plane, so s0 - s1 cannot be zero.
        // With s1 = -1 and s0 = 3, t is 1/4: a quarter of the way from p1.
        if (s0 * s1 >= 0.0) continue;
        float t = static_cast<float>(std::fabs(s1 / (s0 - s1)));
        Vector3 crossing;
        Vector3::Add(&crossing, p1, *Vector3::Scale(&crossing, t, direction));

        Vector3 u = _CornerDirection(crossing, face.p);
        // The dot product of unit vectors is the cosine of their angle, so a value below the
        // corner's own means a wider angle: the crossing is outside the wedge at P.
        double cornerP = Vector3::Dot(face.a, face.b);
        if (Vector3::Dot(u, face.a) < cornerP || Vector3::Dot(u, face.b) < cornerP) continue;

        Vector3 w = _CornerDirection(crossing, face.q);
        Vector3 backA;
        Vector3::Negate(&backA, face.a);
        // The wedges at P and Q overlap in exactly the triangle, so corner R needs no test.
        double cornerQ = Vector3::Dot(backA, face.c);
        if (Vector3::Dot(w, backA) < cornerQ || Vector3::Dot(w, face.c) < cornerQ) continue;

        if (fraction) *fraction = t;
        return true;
    }
    return false;
}

bool CollisionMeshClass::HitSegmentTransformed(const Matrix3* m, const Vector3& a, const Vector3& b) const {
    float unused = 0.0f;
    return HitSegmentTransformedFraction(m, a, b, &unused);
}

bool CollisionMeshClass::HitSegmentTransformedFraction(const Matrix3* m, const Vector3& a, const Vector3& b,
                                                       float* fraction) const {
    if (!m) return false;
    Vector3 localA, localB;
    // The transpose of a rotation is its inverse, so this undoes the mesh's rotation.
    Matrix3::TransformTransposed(&localA, *m, a);
    Matrix3::TransformTransposed(&localB, *m, b);
    return HitSegment(localB, localA, fraction);
}
