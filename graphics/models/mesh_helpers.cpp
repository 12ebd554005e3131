/*
 * Works on raw vertex arrays whose layout is named by the record's vertex type: position first,
 * then a normal or a colour, then uv sets of two floats each. The type gives the stride and the uv
 * offset, and the functions step through the bytes with them. Changing the layout replaces the
 * array and its type together, while bounds, morphs and uv shifts read or write in place. A shared
 * counter tells holders of cached boxes that vertices have changed; the layout change raises it
 * itself, but the morph leaves that to its caller.
 */
#include "graphics/models/mesh_helpers.h"

#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "graphics/device/vertex_formats.h"
#include "interfaces/material.h"

namespace {

// Both range tests rely on the three types of each family being numbered in a row, lit 1 to 3 and
// coloured 4 to 6.
bool _IsLit(int type) { return type >= VERTEX_LIT && type <= VERTEX_LIT_UV8; }
bool _IsColoured(int type) { return type >= VERTEX_COLOURED && type <= VERTEX_COLOURED_UV8; }

// Bytes before the first uv set: position and normal (lit) or position and colour.
int _UvOffset(int type) { return _IsLit(type) ? 24 : 28; }

}  // namespace

int VertexTypeUvSets(int vertexType) {
    switch (vertexType) {
    case VERTEX_LIT:
    case VERTEX_COLOURED: return 1;
    case VERTEX_LIT_UV2:
    case VERTEX_COLOURED_UV2: return 2;
    case VERTEX_LIT_UV8:
    case VERTEX_COLOURED_UV8: return 8;
    default: return 0;
    }
}

void ConformVertexType(MeshRecord* mesh) {
    if (!mesh || !mesh->material) return;
    int type = mesh->vertexType;
    if (!_IsLit(type) && !_IsColoured(type)) return;
    int stages = mesh->material->textureStageCount;
    // No stage or one gives 1, two give 2, three or more give 3, the layout with eight uv sets. A
    // coloured mesh moves up by three, so three stages on type 4 give type 6.
    int wanted = stages <= 1 ? 1 : stages == 2 ? 2 : 3;
    if (_IsColoured(type)) wanted += 3;
    if (wanted == type) return;

    int oldSize = VertexTypeSize(type), newSize = VertexTypeSize(wanted);
    int count = mesh->vertexCount;
    void* block = count > 0 ? AllocBlockMemory(count * newSize) : nullptr;
    // Without memory the record keeps its old array and type, which still match each other.
    if (count > 0 && !block) return;
    // Uv sets that the old layout did not have stay zero.
    if (block) std::memset(block, 0, static_cast<size_t>(count) * newSize);
    // Going from type 4 to type 6 keeps min(1, 8) = 1 set, so 28 + 8 = 36 bytes are copied per
    // vertex and seven sets stay zero.
    int kept = VertexTypeUvSets(type) < VertexTypeUvSets(wanted) ? VertexTypeUvSets(type) : VertexTypeUvSets(wanted);
    int head = _UvOffset(type);
    for (int i = 0; i < count; ++i) {
        const auto* from = static_cast<const unsigned char*>(mesh->vertices) + static_cast<size_t>(i) * oldSize;
        auto* to = static_cast<unsigned char*>(block) + static_cast<size_t>(i) * newSize;
        std::memcpy(to, from, static_cast<size_t>(head + kept * 8));
    }
    // The old array is freed here, so no other record may still point to it.
    FreeBlockMemory(mesh->vertices);
    mesh->vertices = block;
    NoteMeshVerticesChanged();
    mesh->vertexType = static_cast<uint16_t>(wanted);
}

namespace {
// Starts at 1 and only grows, so a kept epoch of 0 never matches and marks a box as out of date.
uint64_t g_MeshVerticesEpoch = 1;
}  // namespace

uint64_t MeshVerticesEpoch() { return g_MeshVerticesEpoch; }

void NoteMeshVerticesChanged() { ++g_MeshVerticesEpoch; }

BoundingBox ComputeMeshBox(const MeshRecord* mesh) {
    BoundingBox box;
    box.Clear();
    if (!mesh || !mesh->vertices || mesh->vertexCount < 1) return box;
    int stride = VertexTypeSize(mesh->vertexType);
    const auto* bytes = static_cast<const unsigned char*>(mesh->vertices);
    Vector3 point;
    std::memcpy(&point, bytes, sizeof point);
    // Seeding with the first vertex keeps the origin out of the box of a mesh that lies away from
    // it.
    box.maximum = box.minimum = point;
    for (int i = 1; i < mesh->vertexCount; ++i) {
        std::memcpy(&point, bytes + static_cast<size_t>(i) * stride, sizeof point);
        box.AddPoint(point);
    }
    return box;
}

// A box from (0,0,0) to (2,4,4) gives centre (1,2,2) and radius sqrt(1 + 4 + 4) = 3.
void UpdateMeshSphere(MeshRecord* mesh) {
    if (!mesh) return;
    BoundingBox box = ComputeMeshBox(mesh);
    float centre[3] = {(box.maximum.x + box.minimum.x) / 2.0f, (box.maximum.y + box.minimum.y) / 2.0f,
                       (box.maximum.z + box.minimum.z) / 2.0f};
    std::memcpy(mesh->sphereCentre, centre, sizeof centre);
    // The sphere decides whether the mesh is drawn, so it must hold the whole box: the quick
    // length estimate falls short by up to 6 % (a cube's corners, even with the 1.06 margin the
    // units' spheres take), so the half diagonal is measured exactly.
    float dx = box.maximum.x - centre[0], dy = box.maximum.y - centre[1], dz = box.maximum.z - centre[2];
    mesh->sphereRadius = std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The caller provides room for vertexCount positions in out.
void CopyMeshPositions(Vector3* out, const MeshRecord* mesh) {
    if (!out || !mesh || !mesh->vertices || !_IsLit(mesh->vertexType)) return;
    int stride = VertexTypeSize(mesh->vertexType);
    for (int i = 0; i < mesh->vertexCount; ++i)
        std::memcpy(&out[i], static_cast<const unsigned char*>(mesh->vertices) + static_cast<size_t>(i) * stride,
                    sizeof(Vector3));
}

// Only positions are written; normals, uvs and the mesh's sphere stay as they were.
void MorphMeshPositions(MeshRecord* mesh, const MeshMorph& morph) {
    if (!mesh || !mesh->vertices || !_IsLit(mesh->vertexType) || !morph.from || !morph.to) return;
    int stride = VertexTypeSize(mesh->vertexType);
    int count = morph.count < mesh->vertexCount ? morph.count : mesh->vertexCount;
    for (int i = 0; i < count; ++i) {
        const Vector3& a = morph.from[i];
        const Vector3& b = morph.to[i];
        Vector3 position;
        // The ends copy a set exactly, without blending error; between them, 0 and 8 at t = 0.25
        // give 2.
        if (morph.t <= 0.0f) position = a;
        else if (morph.t >= 1.0f) position = b;
        else position = {a.x * (1.0f - morph.t) + b.x * morph.t, a.y * (1.0f - morph.t) + b.y * morph.t,
                         a.z * (1.0f - morph.t) + b.z * morph.t};
        std::memcpy(static_cast<unsigned char*>(mesh->vertices) + static_cast<size_t>(i) * stride, &position,
                    sizeof position);
    }
}

// Offsets are added to the source's uvs, so with a separate source repeated calls replace the
// shift and do not add it up.
void OffsetMeshTexCoords(MeshRecord* mesh, const MeshRecord* source, const float d[2]) {
    if (!mesh || !source || mesh->vertexType != source->vertexType || !mesh->vertices || !source->vertices) return;
    int type = mesh->vertexType;
    if (!_IsLit(type) && !_IsColoured(type)) return;
    int stride = VertexTypeSize(type), sets = VertexTypeUvSets(type), head = _UvOffset(type);
    int count = mesh->vertexCount < source->vertexCount ? mesh->vertexCount : source->vertexCount;
    for (int i = 0; i < count; ++i) {
        // Room for the largest layout, eight sets of two floats.
        float uv[16];
        size_t at = static_cast<size_t>(i) * stride + head;
        std::memcpy(uv, static_cast<const unsigned char*>(source->vertices) + at, static_cast<size_t>(sets) * 8);
        for (int s = 0; s < sets; ++s) {
            uv[2 * s] += d[0];
            uv[2 * s + 1] += d[1];
        }
        std::memcpy(static_cast<unsigned char*>(mesh->vertices) + at, uv, static_cast<size_t>(sets) * 8);
    }
}
