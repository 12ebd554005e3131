// The collision shape of a model: flat triangular faces with precomputed edge directions, tested
// against segments in the mesh's own frame.
#pragma once

#include "core/geometry.h"
#include "core/shell.h"

struct CollisionMeshBuilder;

// Triangle PQR with its normal and the unit directions P->Q (a), P->R (b) and Q->R (c).
struct CollisionFace {
    Vector3 normal;
    Vector3 p;
    Vector3 q;
    Vector3 a;
    Vector3 b;
    Vector3 c;
};

// Frees a collision mesh a model built (the record and its faces), whichever library built it.
void FreeCollisionMeshBuilder(CollisionMeshBuilder* builder);

class CollisionMeshClass {
public:
    SHELL_ALLOCATED

    int faceCount;
    CollisionFace* faces;  // owned; filled by the loader of the model's collision mesh file

    CollisionMeshClass() : faceCount(0), faces(nullptr) {}
    ~CollisionMeshClass() { Free(); }
    CollisionMeshClass(const CollisionMeshClass&) = delete;
    CollisionMeshClass& operator=(const CollisionMeshClass&) = delete;

    // A zeroed block of count faces for the loader to fill (any old block freed); false for a
    // count below 1 or without memory.
    bool Allocate(int count);
    // Frees the face block; count 0.
    void Free();
    // Takes over the faces of a mesh a model built (any old block freed) and frees its record;
    // false when it brought no faces.
    bool TakeFaces(CollisionMeshBuilder* builder);

    // The segment runs from p1 (t = 0) to p0 (t = 1). The first face in stored order that the
    // segment crosses wins (not the nearest); its t goes to *fraction. A segment that only touches
    // a face's plane does not hit it. On a miss *fraction is left as it was.
    bool HitSegment(const Vector3& p0, const Vector3& p1, float* fraction) const;
    // a and b are rotated into the mesh's frame by the transpose of m (no translation), then
    // HitSegment(p0 = b, p1 = a); the fraction is dropped.
    bool HitSegmentTransformed(const Matrix3* m, const Vector3& a, const Vector3& b) const;
    // The same, with the fraction measured from a (0) to b (1).
    bool HitSegmentTransformedFraction(const Matrix3* m, const Vector3& a, const Vector3& b, float* fraction) const;
};
