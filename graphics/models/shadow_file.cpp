/*
 * Loads shadow meshes, and optionally their animation, from a separate file into a model whose
 * nodes already exist. ReadShadowFile matches each record to a node by name, lets ReadShadowNode
 * build the mesh, and remembers which node each record number meant. The sequences at the end
 * refer to nodes by record number, so they can be read only after all the records. Counts are
 * checked against the bytes left in the file before memory is taken for them. A failure stops the
 * load, but meshes and sequences attached before it stay with the model.
 */
#include "graphics/models/shadow_file.h"

#include <cstring>

#include "core/paths.h"
#include "core/strings.h"
#include "graphics/models/lod_file.h"
#include "graphics/models/mesh_helpers.h"
#include "graphics/models/model_animation.h"
#include "graphics/models/model_class.h"
#include "graphics/models/model_file.h"

namespace {

constexpr int kShadowVertexType = 1;
constexpr int kShadowStride = 32;
// The smallest record: 56 skipped bytes and 12 bytes of type and counts leave 64 for the name.
constexpr int kShadowNodeBytes = 132;

bool _ReadShadowSequences(EngineModelClass* model, ModelFile& file, const int* shadowNodes, int nodeCount) {
    int32_t count = 0;
    if (!file.ReadInt32(&count)) return false;
    if (count <= 0) return true;
    // A sequence needs at least 8 bytes, its index and its track count, so a count that the rest
    // of the file cannot hold is refused before the slot table is changed.
    if (count > ANIMATION_SLOT_COUNT || static_cast<long long>(count) * 8 > file.Remaining()) {
        DebugTrace("Invalid Number of Animation Sequences, %d!", count);
        return false;
    }
    model->flags |= MODEL_SHADOW_ANIMATED;
    PointerArrayClass& slots = model->sequences;
    if (slots.capacity < 2 * ANIMATION_SLOT_COUNT) {
        // The table doubles in size: the lower half keeps the model's own sequences and the upper
        // half takes the shadow's. The old pointers are saved across the new allocation and copied
        // back, with null for slots that were not in use.
        void* kept[ANIMATION_SLOT_COUNT] = {};
        for (int s = 0; s < slots.count && s < ANIMATION_SLOT_COUNT; ++s) kept[s] = slots.data[s];
        slots.count = 0;
        if (!slots.Allocate(2 * ANIMATION_SLOT_COUNT)) return false;
        std::memcpy(slots.data, kept, sizeof kept);
    }
    slots.count = 2 * ANIMATION_SLOT_COUNT;
    for (int s = 0; s < count; ++s) {
        int32_t index = 0, tracks = 0;
        if (!file.ReadInt32(&index) || !file.ReadInt32(&tracks)) return false;
        if (tracks < 0 || tracks > 65534 || static_cast<long long>(tracks) * 8 > file.Remaining()) {
            DebugTrace("...invalid track count %d in shadow sequence %d!", tracks, index);
            return false;
        }
        auto* sequence = new AnimationSequenceClass;
        if (!sequence || !sequence->Create(index, tracks, 1)) {
            delete sequence;
            return false;
        }
        bool good = true;
        for (int t = 0; t < tracks && good; ++t) {
            int32_t shadowNode = 0;
            good = file.ReadInt32(&shadowNode);
            if (!good) break;
            // A node number outside this file's records names no node: its track is read and dropped.
            if (shadowNode < 0 || shadowNode >= nodeCount) good = SkipAnimationTrack(file);
            else good = ReadAnimationTrack(sequence, file, shadowNodes[shadowNode]);
        }
        // Shadow sequence 3 goes to slot ANIMATION_SLOT_COUNT + 3. One with an index out of range
        // or a slot already taken is deleted, but reading goes on, since its tracks have been
        // consumed and the file stands at the next sequence.
        bool kept = good && index >= 0 && index < ANIMATION_SLOT_COUNT && !slots.data[index + ANIMATION_SLOT_COUNT];
        if (kept) {
            slots.data[index + ANIMATION_SLOT_COUNT] = sequence;
        } else {
            delete sequence;
        }
        if (!good) return false;
    }
    return true;
}

}  // namespace

// Writes one normal per triangle, left at the length of the cross product, which is twice the
// triangle's area: edges (2,0,0) and (0,3,0) give (0,0,6). Callers must not expect unit length. An
// index past the last vertex is read as vertex 0.
void ComputeShadowFaceNormals(MeshRecord* mesh) {
    if (!mesh || !mesh->faceNormals || !mesh->vertices || !mesh->indices) return;
    const auto* bytes = static_cast<const unsigned char*>(mesh->vertices);
    int triangles = mesh->primitiveCount;
    for (int t = 0; t < triangles && 3 * t + 2 < mesh->indexCount; ++t) {
        float p[3][3];
        for (int corner = 0; corner < 3; ++corner) {
            int vertex = mesh->indices[3 * t + corner];
            if (vertex >= mesh->vertexCount) vertex = 0;
            std::memcpy(p[corner], bytes + static_cast<size_t>(vertex) * kShadowStride, sizeof p[corner]);
        }
        float e1[3], e2[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = p[1][k] - p[0][k];
            e2[k] = p[2][k] - p[0][k];
        }
        float* n = mesh->faceNormals + 3 * t;
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    }
}

bool ReadShadowNode(ModelNodeClass* node, ModelFile& file) {
    if (!file.Skip(56)) return false;
    uint16_t kind = 0;
    int16_t type = 0;
    int32_t vertexCount = 0, indexCount = 0;
    if (!file.ReadUint16(&kind) || !file.ReadInt16(&type) || !file.ReadInt32(&vertexCount) ||
        !file.ReadInt32(&indexCount))
        return false;
    // Sizes are computed in 64 bits so that a huge count from the file cannot wrap round to a
    // small one and pass the test below. The limit of 65535 is what the 16-bit fields of the mesh
    // record can hold.
    long long vertexBytes = static_cast<long long>(vertexCount) * FileVertexSize(type);
    long long indexBytes = static_cast<long long>(indexCount) * 2;
    if (vertexCount < 0 || vertexCount > 65535 || indexCount < 0 || indexCount > 65535 ||
        vertexBytes + indexBytes > file.Remaining()) {
        DebugTrace("...invalid shadow mesh counts %d vertices, %d indices!", vertexCount, indexCount);
        return false;
    }
    if (node->shadowMesh) {
        DebugTrace("...shadow LOD node already allocated!");
        // The first mesh for a node wins. The second one's bytes are skipped so that the next
        // record starts at the right place.
        return file.Skip(vertexBytes + indexBytes);
    }
    // Face normals and volumes read positions with the stride of type 1.
    if (type != kShadowVertexType) {
        DebugTrace("...shadow mesh of vertex type %d, not %d!", type, kShadowVertexType);
        return false;
    }
    auto* mesh = static_cast<MeshRecord*>(ShellNew(sizeof(MeshRecord)));
    if (!mesh) return false;
    // Clears the fields not set below, the material among them.
    std::memset(mesh, 0, sizeof *mesh);
    int triangles = indexCount / 3;
    void* vertices = vertexCount > 0 ? AllocBlockMemory(static_cast<int>(vertexBytes)) : nullptr;
    auto* indices = indexCount > 0 ? static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(indexBytes))) : nullptr;
    auto* normals = triangles > 0 ? static_cast<float*>(AllocBlockMemory(triangles * 12)) : nullptr;
    // A null block counts as a failure only when its count is above zero, so a node with an empty
    // shadow mesh still loads. For 36 indices there are 72 bytes of indices, 12 triangles and 144
    // bytes of normals.
    bool good = (vertexCount == 0 || vertices) && (indexCount == 0 || indices) && (triangles == 0 || normals);
    good = good && ReadMeshLists(file, vertices, vertexBytes, vertexCount, indices, indexCount, "shadow index");
    if (!good) {
        FreeBlockMemory(vertices);
        FreeBlockMemory(indices);
        FreeBlockMemory(normals);
        ShellDelete(mesh);
        return false;
    }
    mesh->primitiveKind = kind;
    mesh->vertexType = static_cast<uint16_t>(type);
    mesh->vertexCount = static_cast<uint16_t>(vertexCount);
    mesh->indexCount = static_cast<uint16_t>(indexCount);
    mesh->vertices = vertices;
    mesh->indices = indices;
    mesh->faceNormals = normals;
    mesh->primitiveCount = static_cast<uint16_t>(triangles);
    mesh->flags = 0;
    // Needs the pointers and counts set above, because it returns at once if a list is missing and
    // takes its loop limits from the record.
    ComputeShadowFaceNormals(mesh);
    UpdateMeshSphere(mesh);
    node->shadowMesh = mesh;
    // Marks all three blocks as the node's own, so ReleaseOwned frees them and MakeShadowPrivate
    // sees no need for a copy.
    node->flags |= NODE_OWNS_SHADOW;
    return true;
}

bool ReadShadowFile(EngineModelClass* model, const char* fileName) {
    char name[260];
    CopyWithDefaultExtension(fileName, "SHD", name, sizeof name);
    ModelFile file;
    if (!file.Open(name)) {
        DebugTrace("...unable to open file %s!", name);
        return false;
    }
    uint32_t header = 0;
    if (!file.ReadUint32(&header)) return false;
    int count = static_cast<int>(header & 0xFFFFFFu);
    // The low 24 bits allow 16777215 nodes, and at 132 bytes each that exceeds a 32-bit int, hence
    // the wider product.
    if (static_cast<long long>(count) * kShadowNodeBytes > file.Remaining()) {
        DebugTrace("...invalid shadow node count %d in file %s!", count, name);
        return false;
    }
    int* shadowNodes = count > 0 ? static_cast<int*>(AllocBlockMemory(count * static_cast<int>(sizeof(int)))) : nullptr;
    if (count > 0 && !shadowNodes) return false;
    bool good = true;
    for (int i = 0; i < count && good; ++i) {
        char nodeName[64];
        good = ReadNodeName(file, nodeName);
        if (!good) break;
        int index = model->FindNodeIndex(nodeName);
        ModelNodeClass* node = model->Node(index);
        // A name the model does not have fails the whole file, because it suggests that the shadow
        // file and the model do not belong together.
        if (!node) {
            DebugTrace("...node %d, %s, not found in the node list!", i + 1, nodeName);
            good = false;
            break;
        }
        shadowNodes[i] = index;
        if (!ReadShadowNode(node, file)) {
            DebugTrace("...unable to read node %d, %s!", i + 1, nodeName);
            good = false;
        }
    }
    // Sequences are read only for a model that is itself animated; otherwise they are left unread
    // at the end of the file, which does no harm as nothing follows them here.
    if (good && (header & SHADOW_SEQUENCES_FOLLOW) && (model->flags & MODEL_ANIMATED))
        good = _ReadShadowSequences(model, file, shadowNodes, count);
    FreeBlockMemory(shadowNodes);
    file.Close();
    return good;
}
