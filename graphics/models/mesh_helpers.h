// Operations on a mesh record that the model code and dynamic meshes share: conforming the vertex
// type to the material's texture stages, bounds, position copies and morphs, and texture
// coordinate offsets.
#pragma once
#include <cstdint>
#include "core/geometry.h"
#include "interfaces/graphics_objects.h"

// Positions blended between two sets: a at t <= 0, b at t >= 1.
struct MeshMorph {
    int count;
    const Vector3* from;
    const Vector3* to;
    float t;
};

// Uv sets carried by a vertex type (0 for lines and unknown types).
int VertexTypeUvSets(int vertexType);

// Re-lays types 1 to 6 for the material's stage count (1, 2 or 8 uv sets), keeping the position,
// the normal or colour and the uv sets both layouts have; nothing without a material or memory.
void ConformVertexType(MeshRecord* mesh);
// Corners from the first vertex, every further vertex added; a zero box without vertices.
BoundingBox ComputeMeshBox(const MeshRecord* mesh);
// A count that grows whenever a model node's vertex array is replaced, or its positions are moved
// where other nodes may share them: a box a node keeps of its mesh holds while the count stands.
uint64_t MeshVerticesEpoch();
void NoteMeshVerticesChanged();
// Sphere around the box: centre halfway, radius the approximate length of maximum minus centre.
void UpdateMeshSphere(MeshRecord* mesh);
// Positions of lit vertices (types 1 to 3) in order; other types copy nothing.
void CopyMeshPositions(Vector3* out, const MeshRecord* mesh);
// The first count positions of a lit mesh between two position sets.
void MorphMeshPositions(MeshRecord* mesh, const MeshMorph& morph);
// Every uv of every set = the source's + d; only between records of the same type 1 to 6.
void OffsetMeshTexCoords(MeshRecord* mesh, const MeshRecord* source, const float d[2]);
