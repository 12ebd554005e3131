/*
 * Reads the files of a model, one per level of detail, into an EngineModelClass. The level 0 file
 * builds the model: hierarchy, nodes with pose and mesh, materials, then animation sequences. A
 * file of another level only adds meshes to nodes that exist already, found by name, so level 0
 * has to be read first. Both paths read a node through ReadLodNode, which checks the mesh counts
 * against the bytes left before it allocates. A failed read returns false and leaves in the model
 * what was added before it.
 */
#include "graphics/models/lod_file.h"

#include <cstring>

#include "core/strings.h"
#include "graphics/engine/material_store.h"
#include "graphics/models/mesh_helpers.h"
#include "graphics/models/model_animation.h"
#include "graphics/models/model_class.h"
#include "graphics/models/model_file.h"

namespace {

// 64 bytes of name, 8 of visibility and material index, 48 of pose and 12 of mesh header. The
// vertices and indices come on top.
constexpr int kNodeRecordBytes = 132;  // name, pose and mesh header
constexpr int kHierarchyEntryBytes = 8;
constexpr int kMaxNodes = 65534;       // a node array holds fewer than 65535 entries

// Little-endian fields of a stored record.
struct RecordCursor {
    // Nothing here checks bounds: the buffer must hold every field that is asked for.
    const unsigned char* bytes;
    int at = 0;

    // Building the value from single bytes makes it independent of the machine's byte order and of
    // alignment: 01 02 00 00 gives 513.
    uint32_t U32() {
        uint32_t v = static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
                     (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
        at += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint16_t U16() {
        uint16_t v = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    float F32() {
        uint32_t v = U32();
        float f;
        // Copying the bits is the defined way to view an integer as a float; a pointer cast would
        // break the aliasing rules.
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    void Floats(float* out, int count) {
        for (int i = 0; i < count; ++i) out[i] = F32();
    }
    void Text(char* out, int size) {
        std::memcpy(out, bytes + at, static_cast<size_t>(size));
        // The last byte is overwritten, so a name that fills its field loses one character but is
        // still terminated.
        out[size - 1] = '\0';
        at += size;
    }
};

// N: not negative, at most kMaxNodes, and no more records than the file can hold.
bool _NodeCountFits(int32_t count, const ModelFile& file) {
    // Each node takes at least 132 + 8 = 140 bytes, so with 1400 bytes left a count of 11 is
    // refused before anything is allocated. The product is formed in 64 bits and cannot overflow.
    return count >= 0 && count <= kMaxNodes &&
           static_cast<long long>(count) * (kNodeRecordBytes + kHierarchyEntryBytes) <= file.Remaining();
}

// An empty hierarchy is valid and allocates nothing.
bool _ReadHierarchy(EngineModelClass* model, ModelFile& file, int count) {
    if (count == 0) return true;
    if (!model->hierarchy.Allocate(count)) return false;
    for (int i = 0; i < count; ++i) {
        HierarchyEntry& entry = model->hierarchy[i];
        if (!file.ReadInt16(&entry.unused) || !file.ReadInt16(&entry.parent) || !file.ReadInt16(&entry.nextSibling) ||
            !file.ReadInt16(&entry.firstChild))
            return false;
        // A link to no node of the file is kept as read and means none: the tree is linked, and a
        // node detached, only through nodes that exist.
    }
    return true;
}

bool _ReadMaterials(EngineModelClass* model, ModelFile& file, const char* fileName) {
    int32_t count = 0;
    if (!file.ReadInt32(&count)) return false;
    // The size is worked out in 64 bits, so a huge count cannot wrap round and pass.
    if (count < 0 || static_cast<long long>(count) * MATERIAL_FILE_RECORD_SIZE > file.Remaining() || count > kMaxNodes) {
        DebugTrace("...invalid material count %d in file %s!", count, fileName);
        return false;
    }
    if (count > 0) {
        if (!model->materials.Allocate(count)) return false;
        model->materials.fixed = 1;
    }
    for (int i = 0; i < count; ++i) {
        unsigned char bytes[MATERIAL_FILE_RECORD_SIZE];
        MaterialRecord record;
        if (!file.Read(bytes, sizeof bytes)) {
            DebugTrace("...error reading material %d in file %s!", i + 1, fileName);
            return false;
        }
        if (!DecodeMaterialRecord(bytes, &record)) {
            DebugTrace("...invalid texture stage count in material %d of file %s!", i + 1, fileName);
            return false;
        }
        // Names that differ only in letter case reach the registration alike. This applies to the
        // first stage alone.
        StrUpper(record.stages[0].textureName);
        if (!(model->flags & MODEL_KEEP_MIP_MAPS)) record.stages[0].flags &= ~static_cast<uint32_t>(STAGE_MIP_MAP);
        // Materials blended by source alpha lose mip maps even when the model keeps them, and they
        // do not write depth.
        if (record.blendOp == BLEND_BLEND_SRC_ALPHA) {
            record.stages[0].flags &= ~static_cast<uint32_t>(STAGE_MIP_MAP);
            record.flags &= ~static_cast<uint32_t>(MATERIAL_DEPTH_BUFFER_WRITE);
        }
        record.deviceId = -1;
        // Each record adds its own entry, whatever the registration returns, to keep the order of
        // the file.
        model->materials.Add(RegisterSharedMaterial(&record));
    }
    return true;
}

bool _ReadSequences(EngineModelClass* model, ModelFile& file) {
    int32_t count = 0;
    if (!file.ReadInt32(&count)) return false;
    if (count < 0 || count > ANIMATION_SLOT_COUNT) {
        DebugTrace("Invalid Number of Animation Sequences, %d!", count);
        // A bad count is cut to the range instead of failing the file. Sequences are the last
        // section read, so whatever lies beyond them is simply left unread.
        count = count < 0 ? 0 : ANIMATION_SLOT_COUNT;
    }
    if (count == 0) return true;
    model->flags |= MODEL_ANIMATED;
    if (!model->sequences.Allocate(ANIMATION_SLOT_COUNT)) return false;
    // The whole table counts as in use, because sequences are placed by the index they carry and
    // not appended in file order.
    model->sequences.count = ANIMATION_SLOT_COUNT;
    for (int s = 0; s < count; ++s) {
        int32_t index = 0, tracks = 0;
        if (!file.ReadInt32(&index) || !file.ReadInt32(&tracks)) return false;
        // A track takes at least the 4 bytes of its node number, which bounds the count by the
        // bytes left.
        if (tracks < 0 || tracks > kMaxNodes || static_cast<long long>(tracks) * 4 > file.Remaining()) {
            DebugTrace("...invalid track count %d in animation sequence %d!", tracks, index);
            return false;
        }
        auto* sequence = new AnimationSequenceClass;
        if (!sequence || !sequence->Create(index, tracks, 0)) {
            delete sequence;
            return false;
        }
        bool good = true;
        for (int t = 0; t < tracks && good; ++t) {
            int32_t node = 0;
            good = file.ReadInt32(&node);
            // Node -1 marks an empty track: only its number is read, and the next track follows
            // directly.
            if (good && node != -1) good = ReadAnimationTrack(sequence, file, node);
        }
        // The sequence passes to the table or is deleted, never both. Even one that is thrown away
        // has been read in full by now, which leaves the file at the start of the next.
        if (good && index >= 0 && index < ANIMATION_SLOT_COUNT && !model->sequences.data[index]) {
            model->sequences.data[index] = sequence;
        } else {
            // A slot outside the table, or taken by an earlier sequence of the same index.
            delete sequence;
        }
        if (!good) return false;
    }
    return true;
}

bool _ReadLevel0(EngineModelClass* model, ModelFile& file, const char* fileName) {
    int32_t count = 0;
    // The one test covers both the hierarchy entries and the node records, which share this count.
    if (!file.ReadInt32(&count) || !_NodeCountFits(count, file)) {
        DebugTrace("...invalid node count %d in file %s!", count, fileName);
        return false;
    }
    if (!_ReadHierarchy(model, file, count)) {
        DebugTrace("...error reading hierarchy data structure in file %s!", fileName);
        return false;
    }
    if (count > 0) {
        if (!model->nodes.Allocate(count)) return false;
        model->nodes.fixed = 1;
    }
    for (int i = 0; i < count; ++i) {
        char name[64];
        if (!ReadNodeName(file, name)) return false;
        auto* node = new ModelNodeClass;
        if (!node) return false;
        // The levels must exist before ReadLodNode, which asks the node for the mesh record of its
        // level.
        if (!node->CreateLevels(model->levelCount)) {
            delete node;
            return false;
        }
        // The name was read into a local buffer, so the node gets a copy of its own, and the flag
        // records that it owns it.
        node->name = StrDuplicate(name);
        node->flags |= NODE_OWNS_NAME;
        node->index = i;
        if (!ReadLodNode(node, file, 0)) {
            DebugTrace("...unable to read node %d, %s, LOD %d!", i + 1, name, 1);
            delete node;
            return false;
        }
        // The node joins the model only when fully read; up to this point each failure has to
        // delete it here.
        model->nodes.Add(node);
    }
    // The order is that of the file, and a failure in the materials leaves the sequences unread.
    return _ReadMaterials(model, file, fileName) && _ReadSequences(model, file);
}

bool _ReadLevel(EngineModelClass* model, ModelFile& file, int level) {
    int32_t count = 0;
    // The hierarchy, 8 bytes per node, is passed over: the tree read with level 0 stays in force.
    if (!file.ReadInt32(&count) || !_NodeCountFits(count, file) || !file.Skip(static_cast<long long>(count) * 8))
        return false;
    for (int i = 0; i < count; ++i) {
        char name[64];
        if (!ReadNodeName(file, name)) return false;
        // Matching by name lets this file list fewer nodes than level 0, or in another order. A
        // name that level 0 did not have fails the read.
        ModelNodeClass* node = model->Node(model->FindNodeIndex(name));
        if (!node) {
            DebugTrace("...node %d, %s, LOD %d, not found in the node list!", i + 1, name, level + 1);
            return false;
        }
        if (!ReadLodNode(node, file, level)) {
            DebugTrace("...unable to read node %d, %s, LOD %d!", i + 1, name, level + 1);
            return false;
        }
    }
    return true;
}

}  // namespace

// Fills arrays the caller has allocated and still owns when this fails. The word given names the
// kind of index in the trace.
bool ReadMeshLists(ModelFile& file, void* vertices, long long vertexBytes, int vertexCount, uint16_t* indices,
                   int indexCount, const char* indexWord) {
    // With no vertices nothing is read, so the pointer may then be null.
    if (vertexCount > 0 && !file.Read(vertices, vertexBytes)) {
        DebugTrace("...error reading vertex list, size %d!", vertexCount);
        return false;
    }
    for (int i = 0; i < indexCount; ++i) {
        if (!file.ReadUint16(&indices[i])) {
            DebugTrace("...error reading index list, size %d!", indexCount);
            return false;
        }
        // With 4 vertices the indices 0 to 3 pass; with none, any index fails. This keeps later
        // users of the list inside the vertex array.
        if (indices[i] >= vertexCount) {
            DebugTrace("...%s %d names vertex %d of %d!", indexWord, i, indices[i], vertexCount);
            return false;
        }
    }
    return true;
}

// The field always takes 64 bytes of the file, however short the name.
bool ReadNodeName(ModelFile& file, char name[64]) {
    if (!file.Read(name, 64)) return false;
    name[63] = '\0';
    return true;
}

bool DecodeMaterialRecord(const unsigned char bytes[MATERIAL_FILE_RECORD_SIZE], MaterialRecord* out) {
    std::memset(out, 0, sizeof *out);
    RecordCursor c{bytes};
    out->flags = c.U32();
    c.Floats(out->ambient, 3);
    c.Floats(out->diffuse, 3);
    c.Floats(out->specular, 3);
    c.Floats(out->emissive, 3);
    out->specularLevel = c.F32();
    out->specularPower = c.F32();
    out->reflectivity = c.F32();
    out->transparency = c.F32();
    out->zBufferOffset = c.I16();
    out->cullMode = c.I16();
    out->blendOp = c.I16();
    out->textureStageCount = c.I16();
    // The count is tested because it is to be used later as a number of entries in the fixed stage
    // array.
    if (out->textureStageCount < 0 || out->textureStageCount > MATERIAL_MAX_STAGES) return false;
    // All the stages are read, not just the number in use, as the record has room for each of
    // them.
    for (MaterialTextureStage& stage : out->stages) {
        c.Text(stage.textureName, sizeof stage.textureName);
        c.I32();  // texture ids belong to the running engine
        stage.textureId = -1;
        stage.flags = c.U32();
        stage.colorOp = c.U16();
        stage.alphaOp = c.U16();
    }
    // The stage groups are laid out again when the material is registered.
    c.at = 892;
    c.I32();
    out->deviceId = -1;
    return true;
}

// Reads one node record after its name. The pose, visibility and material index count only at
// level 0; at other levels they are read just to reach the mesh header.
bool ReadLodNode(ModelNodeClass* node, ModelFile& file, int level) {
    int32_t visible = 0, materialIndex = -1;
    float position[3] = {0, 0, 0};
    float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (file.ReadInt32(&visible)) file.ReadInt32(&materialIndex);
    for (int i = 0; i < 12; ++i) {
        // Values 0 to 2 are the position and 3 to 11 the rotation: i = 3 fills rows[0] and i = 11
        // fills rows[8].
        float* value = i < 3 ? position + i : rows + (i - 3);
        if (!file.ReadFloat(value)) break;
    }
    if (level == 0) {
        if (visible) node->flags |= NODE_VISIBLE;
        else node->flags &= ~static_cast<uint32_t>(NODE_VISIBLE);
        node->materialIndex = materialIndex;
        std::memcpy(node->localPosition, position, sizeof position);
        // The rows are corrected before the copy and the identity test, so the flag describes the
        // rotation that is stored.
        OrthonormaliseRows(rows);
        std::memcpy(node->localRotation, rows, sizeof rows);
        if (IsIdentityRotation(rows)) node->flags |= NODE_IDENTITY_ROTATION;
    }
    MeshRecord* mesh = node->Level(level);
    if (!mesh) return false;
    uint16_t kind = 0;
    int16_t type = 0;
    int32_t vertexCount = 0, indexCount = 0;
    if (!file.ReadUint16(&kind) || !file.ReadInt16(&type) || !file.ReadInt32(&vertexCount) ||
        !file.ReadInt32(&indexCount))
        return false;
    // Both sizes are taken in 64 bits before the counts are checked; they are narrowed to int only
    // after the test below.
    long long vertexBytes = static_cast<long long>(vertexCount) * FileVertexSize(type);
    long long indexBytes = static_cast<long long>(indexCount) * 2;
    // 65535 is the most the record's 16-bit counts can hold.
    if (vertexCount < 0 || vertexCount > 65535 || indexCount < 0 || indexCount > 65535 ||
        vertexBytes + indexBytes > file.Remaining()) {
        DebugTrace("...invalid mesh counts %d vertices, %d indices!", vertexCount, indexCount);
        return false;
    }
    // Happens when a file names the same node twice, for one. The first mesh is kept and the
    // second one's bytes are skipped, so the next record is still found.
    if (mesh->vertices || mesh->indices) {
        DebugTrace("...LOD node already allocated!");
        return file.Skip(vertexBytes + indexBytes);
    }
    // The arrays stay in local pointers until they are read and checked, so a failure leaves the
    // mesh record untouched.
    void* vertices = vertexCount > 0 ? AllocBlockMemory(static_cast<int>(vertexBytes)) : nullptr;
    auto* indices = indexCount > 0 ? static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(indexBytes))) : nullptr;
    // A null array is right for a count of zero and a failed allocation otherwise.
    bool good = (vertexCount == 0 || vertices) && (indexCount == 0 || indices);
    good = good && ReadMeshLists(file, vertices, vertexBytes, vertexCount, indices, indexCount, "index");
    if (!good) {
        FreeBlockMemory(vertices);
        FreeBlockMemory(indices);
        return false;
    }
    mesh->primitiveKind = kind;
    mesh->vertexType = static_cast<uint16_t>(type);
    mesh->vertexCount = static_cast<uint16_t>(vertexCount);
    mesh->indexCount = static_cast<uint16_t>(indexCount);
    mesh->vertices = vertices;
    NoteMeshVerticesChanged();
    mesh->indices = indices;
    mesh->faceNormals = nullptr;
    // The indices are counted as triangles: 36 make 12, and a remainder is not counted.
    mesh->primitiveCount = static_cast<uint16_t>(indexCount / 3);
    mesh->flags = MESH_TEST_ON_SUBMIT;
    // Has to follow the vertex fields set above, since the sphere is worked out from the record.
    UpdateMeshSphere(mesh);
    node->flags |= NODE_OWNS_VERTICES | NODE_OWNS_INDICES;
    return true;
}

// The model keeps the nodes read before a failure, so a caller that gets false still has them to
// dispose of.
bool ReadLodFile(EngineModelClass* model, const char* fileName, int level) {
    ModelFile file;
    if (!file.Open(fileName)) {
        DebugTrace("...unable to open file %s!", fileName ? fileName : "");
        return false;
    }
    bool read = level == 0 ? _ReadLevel0(model, file, fileName) : _ReadLevel(model, file, level);
    file.Close();
    return read;
}
