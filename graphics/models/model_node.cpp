// Model nodes: their level meshes, what they own, and the private copies instances make before
// they change shared vertices.
#include <cmath>
#include <cstring>

#include "core/strings.h"
#include "graphics/device/vertex_formats.h"
#include "graphics/models/mesh_helpers.h"
#include "graphics/models/model_class.h"

namespace {

// Returns a new block holding the same bytes, or null when there is nothing to copy or the
// allocation fails. Callers that allow an empty list must tell these two cases apart themselves,
// as MakeShadowPrivate does with its face normals.
void* _DuplicateBlock(const void* source, size_t bytes) {
    if (!source || bytes == 0) return nullptr;
    void* block = AllocBlockMemory(static_cast<int>(bytes));
    if (block) std::memcpy(block, source, bytes);
    return block;
}

// An overlay shared with the master node is only forgotten.
void _FreeOverlay(MeshRecord*& overlay, bool owned) {
    if (overlay && owned) {
        FreeBlockMemory(overlay->vertices);
        ShellDelete(overlay);
    }
    overlay = nullptr;
}

}  // namespace

ModelNodeClass::ModelNodeClass() {
    // Zero is a valid stage index, so an unused slot needs its own marker. ApplyDecal looks for
    // DECAL_SLOT_FREE to find room, and ApplyDecalNumbers passes such slots over.
    for (int k = 0; k < 4; ++k) {
        decalStages[k] = DECAL_SLOT_FREE;
        decalLevels[k] = 0;
    }
}

ModelNodeClass::~ModelNodeClass() {
    // Has to run while levels still exists, because it walks the level records to reach the vertex
    // and index blocks. Child nodes are not touched here; DestroyNodeTree deletes them.
    ReleaseOwned();
    FreeBlockMemory(levels);
    levels = nullptr;
}

bool ModelNodeClass::CreateLevels(int count) {
    // Frees just the record array. Blocks the old records point to are the business of
    // ReleaseOwned, which can reach them only while levels is set. Clearing the pointer and the
    // count first leaves an empty node if the checks below fail.
    FreeBlockMemory(levels);
    levels = nullptr;
    levelCount = 0;
    if (count < 1 || count > 8) return false;
    levels = static_cast<MeshRecord*>(AllocBlockMemory(count * static_cast<int>(sizeof(MeshRecord))));
    if (!levels) return false;
    // Zeroed records have null vertex and index pointers, so a node whose loading stops halfway
    // holds no stray addresses when ReleaseOwned walks it.
    std::memset(levels, 0, sizeof(MeshRecord) * static_cast<size_t>(count));
    levelCount = static_cast<int16_t>(count);
    return true;
}

void ModelNodeClass::ReleaseOwned() {
    if (levels) {
        // An instance that called MakeLevel0Private owns the vertices of level 0 but not those of
        // the other levels. The pointer is cleared so that the loop below cannot release the same
        // block again.
        if (flags & NODE_OWNS_LEVEL0_COPY) {
            FreeBlockMemory(levels[0].vertices);
            levels[0].vertices = nullptr;
        }
        for (int i = 0; i < levelCount; ++i) {
            if (flags & NODE_OWNS_VERTICES) {
                FreeBlockMemory(levels[i].vertices);
                levels[i].vertices = nullptr;
            }
            if (flags & NODE_OWNS_INDICES) {
                FreeBlockMemory(levels[i].indices);
                levels[i].indices = nullptr;
            }
        }
    }
    if (shadowMesh) {
        // Full ownership covers three blocks. A private copy made by MakeShadowPrivate covers two,
        // since its indices still belong to the mesh it was copied from. The record itself is
        // deleted in every case, even when its blocks are borrowed.
        if (flags & NODE_OWNS_SHADOW) {
            FreeBlockMemory(shadowMesh->vertices);
            FreeBlockMemory(shadowMesh->indices);
            FreeBlockMemory(shadowMesh->faceNormals);
        } else if (flags & NODE_OWNS_SHADOW_COPY) {
            FreeBlockMemory(shadowMesh->vertices);
            FreeBlockMemory(shadowMesh->faceNormals);
        }
        ShellDelete(shadowMesh);
        shadowMesh = nullptr;
    }
    _FreeOverlay(damagedOverlay, flags & NODE_OWNS_DAMAGED_OVERLAY);
    _FreeOverlay(destroyedOverlay, flags & NODE_OWNS_DESTROYED_OVERLAY);
    if (flags & NODE_OWNS_NAME) {
        StrFree(&name);
    }
    // The low sixteen flag bits survive the release; the upper half is dropped.
    flags &= 0xFFFFu;
}

void ModelNodeClass::SetMaterial(MaterialRecord* newMaterial, int lastLevel) {
    material = newMaterial;
    // lastLevel is inclusive: with four levels and lastLevel 1, levels 0 and 1 change while 2 and
    // 3 keep their material. The node's own material changes regardless. ConformVertexType gets
    // nothing but the mesh, so the new material must be in place before the call.
    for (int i = 0; i < levelCount && i <= lastLevel; ++i) {
        levels[i].material = newMaterial;
        ConformVertexType(&levels[i]);
    }
}

BoundingBox ModelNodeClass::Level0Box() {
    const MeshRecord* mesh = Level(0);
    const void* vertices = mesh ? mesh->vertices : nullptr;
    uint64_t epoch = MeshVerticesEpoch();
    // The box is cached under both the vertex pointer and the epoch. The pointer reveals a
    // replaced block, and the epoch covers vertices rewritten in place, where the address stays
    // the same.
    if (level0BoxEpoch != epoch || level0BoxVertices != vertices) {
        level0Box = ComputeMeshBox(mesh);
        level0BoxVertices = vertices;
        level0BoxEpoch = epoch;
    }
    return level0Box;
}

bool ModelNodeClass::MakeLevel0Private() {
    // Either flag means the node may already write to its level 0 vertices, so repeated calls cost
    // nothing and do not copy twice.
    if (flags & (NODE_OWNS_VERTICES | NODE_OWNS_LEVEL0_COPY)) return true;
    MeshRecord* mesh = Level(0);
    if (!mesh || !mesh->vertices) return false;
    void* copy = _DuplicateBlock(mesh->vertices, static_cast<size_t>(mesh->vertexCount) * VertexTypeSize(mesh->vertexType));
    if (!copy) return false;
    // The previous block is not freed, because it belongs to another node. The flag set below
    // makes ReleaseOwned free the copy, and it is set only once the copy is in place.
    mesh->vertices = copy;
    NoteMeshVerticesChanged();
    flags |= NODE_OWNS_LEVEL0_COPY;
    return true;
}

bool ModelNodeClass::MakeShadowPrivate() {
    // With no shadow mesh the answer is false; with one that is already owned or copied it is true
    // and nothing more is done.
    if (!shadowMesh || (flags & (NODE_OWNS_SHADOW | NODE_OWNS_SHADOW_COPY))) return shadowMesh != nullptr;
    void* vertices = _DuplicateBlock(shadowMesh->vertices,
                                     static_cast<size_t>(shadowMesh->vertexCount) * VertexTypeSize(shadowMesh->vertexType));
    void* normals = _DuplicateBlock(shadowMesh->faceNormals, static_cast<size_t>(shadowMesh->primitiveCount) * 12);
    // Null normals are a failure only if there are faces to have normals, at 12 bytes a face. Both
    // copies must exist before the record changes, so a failure leaves the shared pointers as they
    // were.
    if (!vertices || (!normals && shadowMesh->primitiveCount > 0)) {
        FreeBlockMemory(vertices);
        FreeBlockMemory(normals);
        return false;
    }
    shadowMesh->vertices = vertices;
    shadowMesh->faceNormals = static_cast<float*>(normals);
    flags |= NODE_OWNS_SHADOW_COPY;
    return true;
}

void* DuplicateVertices(const MeshRecord* mesh) {
    if (!mesh) return nullptr;
    return _DuplicateBlock(mesh->vertices, static_cast<size_t>(mesh->vertexCount) * VertexTypeSize(mesh->vertexType));
}

void DestroyNodeTree(ModelNodeClass* node) {
    while (node) {
        // The sibling link is read before the node is deleted. Siblings are handled by the loop
        // and children by recursion, so stack depth follows the depth of the tree, not its width.
        // Later siblings of the node passed in are destroyed too.
        ModelNodeClass* next = node->nextSibling;
        DestroyNodeTree(node->firstChild);
        delete node;
        node = next;
    }
}

namespace {

void _UnitOrKeep(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Shorter vectors keep their values, which avoids dividing by zero for edges of collapsed
    // triangles.
    if (length >= MODEL_SMALL_LENGTH)
        for (int k = 0; k < 3; ++k) v[k] /= length;
}

}  // namespace

void AddMeshFaces(CollisionMeshBuilder* builder, const MeshRecord* mesh) {
    if (!builder || !mesh || mesh->primitiveKind != 3 || mesh->vertexType < VERTEX_LIT || mesh->vertexType > VERTEX_COLOURED_UV8 ||
        !mesh->vertices || !mesh->indices || mesh->primitiveCount < 1)
        return;
    int added = mesh->primitiveCount;
    // The smaller of the two counts wins, so the loop never reads past the index list: 10
    // primitives with 27 indices give 9 faces.
    if (added > mesh->indexCount / 3) added = mesh->indexCount / 3;
    if (added < 1) return;
    constexpr int kFaceFloats = COLLISION_FACE_FLOATS;
    int total = builder->faceCount + added;
    // Each call moves the array to a larger block that holds the old faces plus the new ones. If
    // the allocation fails, the builder keeps its old array and count.
    auto* grown = static_cast<float*>(AllocBlockMemory(total * kFaceFloats * static_cast<int>(sizeof(float))));
    if (!grown) return;
    if (builder->faces) std::memcpy(grown, builder->faces, static_cast<size_t>(builder->faceCount) * kFaceFloats * sizeof(float));
    FreeBlockMemory(builder->faces);
    builder->faces = grown;
    int stride = VertexTypeSize(mesh->vertexType);
    const auto* bytes = static_cast<const unsigned char*>(mesh->vertices);
    for (int t = 0; t < added; ++t) {
        float p[3][3];
        for (int k = 0; k < 3; ++k) {
            int vertex = mesh->indices[3 * t + k];
            // An index past the end falls back to vertex 0, which keeps the face count equal to
            // the space reserved.
            if (vertex >= mesh->vertexCount) vertex = 0;
            std::memcpy(p[k], bytes + static_cast<size_t>(vertex) * stride, sizeof p[k]);
        }
        float e1[3], e2[3], e3[3], normal[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = p[1][k] - p[0][k];
            e2[k] = p[2][k] - p[0][k];
            e3[k] = p[2][k] - p[1][k];
        }
        // Corners (0,0,0), (2,0,0) and (0,3,0) give unit edges (1,0,0) and (0,1,0) and the normal
        // (0,0,1). The cross product of two unit edges is as long as the sine of their angle, so
        // it still needs scaling afterwards.
        _UnitOrKeep(e1);
        _UnitOrKeep(e2);
        normal[0] = e1[1] * e2[2] - e1[2] * e2[1];
        normal[1] = e1[2] * e2[0] - e1[0] * e2[2];
        normal[2] = e1[0] * e2[1] - e1[1] * e2[0];
        _UnitOrKeep(normal);
        _UnitOrKeep(e3);
        // A face is stored as six vectors in this order: normal, first corner, second corner, then
        // the unit edges 0 to 1, 0 to 2 and 1 to 2. Readers of the array depend on these offsets.
        float* face = builder->faces + static_cast<size_t>(builder->faceCount) * kFaceFloats;
        std::memcpy(face, normal, 12);
        std::memcpy(face + 3, p[0], 12);
        std::memcpy(face + 6, p[1], 12);
        std::memcpy(face + 9, e1, 12);
        std::memcpy(face + 12, e2, 12);
        std::memcpy(face + 15, e3, 12);
        ++builder->faceCount;
    }
}
