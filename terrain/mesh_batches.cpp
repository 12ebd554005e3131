/*
 * Gathers small source meshes into large dynamic ones by copying their vertices and shifting their
 * indices. After Create, a pass runs Begin, Append for each source, then End. Begin only stores
 * the vertex type and offset and empties `current`; a batch is started by its first Append.
 * `current` holds the fill being written for each index and moves along the nextFill chain when a
 * source does not fit. The overlay is a single batch outside this chain, with its own begin,
 * append and end.
 */
#include "terrain/mesh_batches.h"

#include <cstring>

#include "core/shell.h"
#include "interfaces/gfx.h"

namespace {

// The 40-byte layout: arrays sized for it hold the same number of vertices of the smaller types
// too.
constexpr int kLargestVertexType = 2;
// Appending works out no bounding sphere, so each batch keeps this fixed radius.
constexpr float kNeverCulledRadius = 60000.0f;
constexpr int kMeshCountLimit = 65535;

int _VertexBytes(int vertexType) {
    switch (vertexType) {
    case 2: return 40;
    case 4: return 36;
    default: return 32;
    }
}

// Destroys the batch's mesh (when graphics is null, the engine is gone and the mesh is only
// forgotten) and frees the arrays, which are the batch's own.
void _DestroyBatchMesh(RenderSystemInterface* graphics, MeshBatch* batch) {
    // Each fill is unlinked before it is destroyed, so the recursion goes one level deep however
    // long the chain is.
    while (MeshBatch* fill = batch->nextFill) {
        batch->nextFill = fill->nextFill;
        fill->nextFill = nullptr;
        _DestroyBatchMesh(graphics, fill);
        FreeBlockMemory(fill);
    }
    if (batch->mesh && graphics) {
        // The record lets go of the arrays first, so destroying the mesh cannot touch memory that
        // is freed just below.
        MeshRecord& record = batch->mesh->GetRecord()->mesh;
        record.vertices = nullptr;
        record.indices = nullptr;
        graphics->gfxDestroyDynamicMesh(&batch->mesh);
    }
    batch->mesh = nullptr;
    FreeBlockMemory(batch->vertexArray);
    FreeBlockMemory(batch->indexArray);
    batch->vertexArray = nullptr;
    batch->indexArray = nullptr;
}

// The arrays are taken here rather than by the graphics engine, which would clear all of them
// (some megabytes of pages a frame never reaches) at once.
void _MakeBatchMesh(RenderSystemInterface* graphics, MeshBatch* batch, int vertexCapacity, int indexCapacity) {
    batch->vertexCapacity = vertexCapacity;
    batch->indexCapacity = indexCapacity;
    batch->nextFill = nullptr;
    batch->clearedVertexBytes = batch->clearedIndices = 0;
    batch->vertexArray = nullptr;
    batch->indexArray = nullptr;
    batch->mesh = graphics ? graphics->gfxCreateDynamicMesh(0, 0, kLargestVertexType) : nullptr;
    batch->record = nullptr;
    // Without a mesh the batch is left with null arrays; Append, _NextFill and the overlay calls
    // test the mesh and pass such a batch by.
    if (!batch->mesh) return;
    if (vertexCapacity > 0) batch->vertexArray = AllocBlockMemory(vertexCapacity * _VertexBytes(kLargestVertexType));
    if (indexCapacity > 0)
        batch->indexArray = static_cast<uint16_t*>(AllocBlockMemory(indexCapacity * static_cast<int>(sizeof(uint16_t))));
    // A batch that got only part of its memory is undone whole, so one with a mesh has the arrays
    // its capacities ask for.
    if ((vertexCapacity > 0 && !batch->vertexArray) || (indexCapacity > 0 && !batch->indexArray)) {
        _DestroyBatchMesh(graphics, batch);
        return;
    }
    DynamicMeshRecord* record = batch->mesh->GetRecord();
    record->mesh.vertices = batch->vertexArray;
    record->mesh.indices = batch->indexArray;
    record->mesh.flags = MESH_SPHERE_UNORIENTED | MESH_DRAW_BEFORE_MODELS;
    record->mesh.sphereRadius = kNeverCulledRadius;
    record->mesh.vertexCount = record->mesh.indexCount = record->mesh.primitiveCount = 0;
}

// Empties a batch for a new pass; its mesh must exist. Only the counts and the material are reset:
// the old bytes and the cleared marks stay, so memory is not cleared again each frame.
void _StartBatch(MeshBatch* batch, int vertexType, const float offset[3]) {
    batch->mesh->SetPosition(offset);
    batch->record = batch->mesh->GetRecord();
    MeshRecord& mesh = batch->record->mesh;
    mesh.vertexType = static_cast<uint16_t>(vertexType);
    mesh.vertexCount = mesh.indexCount = mesh.primitiveCount = 0;
    mesh.material = nullptr;
}

bool _HoldsSomething(const MeshBatch* batch) {
    return batch->record && batch->record->mesh.primitiveCount > 0 && batch->record->mesh.material;
}

// Clears the arrays' bytes from where the last clearing stopped up to the ends given.
void _ClearUpTo(MeshBatch* batch, const MeshRecord& mesh, int vertexBytes, int indices) {
    // The marks only rise while the batch lives. If one pass reaches byte 4000, bytes 0 to 3999
    // are cleared; a later one reaching 6000 clears only 4000 to 5999, and one reaching 3000
    // clears nothing.
    if (vertexBytes > batch->clearedVertexBytes && mesh.vertices) {
        std::memset(static_cast<unsigned char*>(mesh.vertices) + batch->clearedVertexBytes, 0,
                    static_cast<size_t>(vertexBytes - batch->clearedVertexBytes));
        batch->clearedVertexBytes = vertexBytes;
    }
    if (indices > batch->clearedIndices && mesh.indices) {
        std::memset(mesh.indices + batch->clearedIndices, 0,
                    static_cast<size_t>(indices - batch->clearedIndices) * sizeof(uint16_t));
        batch->clearedIndices = indices;
    }
}

bool _Fits(const MeshBatch* batch, const MeshRecord& source) {
    const MeshRecord& mesh = batch->record->mesh;
    // Strictly below capacity: with room for 100 vertices and 60 held, a source of 40 is refused.
    // As capacities stop at 65535, the vertex and index counts cannot overflow 16 bits.
    return mesh.vertexCount + source.vertexCount < batch->vertexCapacity &&
           mesh.indexCount + source.indexCount < batch->indexCapacity;
}

}  // namespace

int ClampMeshCapacity(int requested, const char* what) {
    if (requested > kMeshCountLimit) {
        DebugTrace("Terrain %s of %d is held at %d!", what, requested, kMeshCountLimit);
        return kMeshCountLimit;
    }
    return requested < 0 ? 0 : requested;
}

void MeshBatchSet::Create(RenderSystemInterface* newGraphics, int count, int vertexCapacity, int indexCapacity,
                          bool withOverlay) {
    // Old meshes go back to the engine that made them, before the new pointer replaces it.
    Release(graphics);
    graphics = newGraphics;
    vertexCapacity = ClampMeshCapacity(vertexCapacity, "render mesh vertex count");
    indexCapacity = ClampMeshCapacity(indexCapacity, "render mesh index count");
    if (count > 0 && batches.Allocate(count)) {
        for (int i = 0; i < count; ++i) _MakeBatchMesh(graphics, &batches[i], vertexCapacity, indexCapacity);
        current = static_cast<MeshBatch**>(AllocBlockMemory(count * static_cast<int>(sizeof(MeshBatch*))));
        if (current) std::memset(current, 0, static_cast<size_t>(count) * sizeof(MeshBatch*));
    }
    if (withOverlay) _MakeBatchMesh(graphics, &overlay, vertexCapacity, indexCapacity);
    // Stays 0 when the pointer array could not be had, so the range checks in Append and End also
    // cover that failure.
    batchCount = current ? count : 0;
}

void MeshBatchSet::Begin(int newVertexType, const float newOffset[3]) {
    vertexType = newVertexType;
    std::memcpy(offset, newOffset, sizeof offset);
    if (current) std::memset(current, 0, static_cast<size_t>(batchCount) * sizeof(MeshBatch*));
}

MeshBatch* MeshBatchSet::_NextFill(MeshBatch* full) {
    if (!full->nextFill) {
        auto* fill = static_cast<MeshBatch*>(AllocBlockMemory(static_cast<int>(sizeof(MeshBatch))));
        if (!fill) return nullptr;
        *fill = MeshBatch{};
        _MakeBatchMesh(graphics, fill, full->vertexCapacity, full->indexCapacity);
        if (!fill->mesh) {
            FreeBlockMemory(fill);
            DebugTrace("Terrain mesh batch could not take a further fill!");
            return nullptr;
        }
        // Linked only once it has a mesh, so the chain holds no unusable fill.
        full->nextFill = fill;
    }
    _StartBatch(full->nextFill, vertexType, offset);
    return full->nextFill;
}

void MeshBatchSet::Append(int index, DynamicMeshClass* source) {
    if (index < 0 || index >= batchCount || !source) return;
    batches.index = index;
    MeshBatch* batch = current[index];
    if (!batch) {
        batch = &batches[index];
        if (!batch->mesh) return;
        _StartBatch(batch, vertexType, offset);
        current[index] = batch;
    }
    if (AppendToMeshBatch(batch, source)) return;
    // A batch that holds nothing drawable yet is not sent; a source that does not fit an empty
    // fill never fits any.
    if (!_HoldsSomething(batch)) return;
    // The next fill is secured before this one is sent: if there is none, this one stays current,
    // can still take smaller sources and is sent by End. With room for 100 vertices and sources of
    // 40, the third source (120) sends the fill and opens the next.
    MeshBatch* next = _NextFill(batch);
    if (!next) return;
    batch->mesh->Queue();
    current[index] = next;
    // A source too large even for an empty fill is dropped here; End then skips the fill if it
    // stays empty.
    AppendToMeshBatch(next, source);
}

// `current` is not emptied here, so Begin must come before the next Append, or sources would be
// added to fills already sent.
void MeshBatchSet::End() {
    for (int i = 0; i < batchCount; ++i)
        if (current[i] && _HoldsSomething(current[i])) current[i]->mesh->Queue();
}

int MeshBatchSet::FillCount(int index) const {
    const MeshBatch* batch = batches.Get(index);
    int fills = 0;
    // Counts the fills made so far, including those this pass has not reached.
    for (; batch && batch->mesh; batch = batch->nextFill) ++fills;
    return fills;
}

void MeshBatchSet::BeginOverlay(const float newOffset[3]) {
    if (overlay.mesh) _StartBatch(&overlay, 4, newOffset);
}

void MeshBatchSet::AppendOverlay(DynamicMeshClass* source) {
    // The record is null until the first BeginOverlay, so earlier calls are ignored.
    if (overlay.mesh && overlay.record && source) AppendToMeshBatch(&overlay, source);
}

void MeshBatchSet::EndOverlay() {
    if (overlay.mesh && _HoldsSomething(&overlay)) overlay.mesh->Submit();
}

bool MeshBatchSet::AppendToMeshBatch(MeshBatch* batch, DynamicMeshClass* source) {
    const MeshRecord& s = source->GetRecord()->mesh;
    if (!_Fits(batch, s)) return false;
    MeshRecord& target = batch->record->mesh;
    // The last source's material wins, so all sources of one batch must share it.
    target.material = s.material;
    int first = target.vertexCount;
    int targetBytes = _VertexBytes(target.vertexType);
    // Must come before the copy, or it would wipe the vertices just written.
    _ClearUpTo(batch, target, (first + s.vertexCount) * targetBytes, target.indexCount + s.indexCount);
    auto* to = static_cast<unsigned char*>(target.vertices) + static_cast<size_t>(first) * targetBytes;
    const auto* from = static_cast<const unsigned char*>(s.vertices);
    if (s.vertexCount > 0 && to && from) {
        // A 32-byte source in a 40-byte batch leaves the second texture pair as it is (its
        // material generates it); no vertex is read past the source's own layout.
        int sourceBytes = _VertexBytes(s.vertexType);
        // A larger source is cut to the batch's layout: of a 40-byte vertex in a 36-byte batch,
        // the first 36 bytes are kept.
        int copied = sourceBytes < targetBytes ? sourceBytes : targetBytes;
        if (copied == targetBytes && copied == sourceBytes) {
            std::memcpy(to, from, static_cast<size_t>(s.vertexCount) * targetBytes);
        } else {
            for (int i = 0; i < s.vertexCount; ++i) std::memcpy(to + i * targetBytes, from + i * sourceBytes, copied);
        }
    }
    if (s.indexCount > 0 && target.indices && s.indices) {
        uint16_t* indices = target.indices + target.indexCount;
        // Source indices count from the source's own first vertex: with 120 vertices already held,
        // index 5 becomes 125.
        for (int i = 0; i < s.indexCount; ++i) indices[i] = static_cast<uint16_t>(s.indices[i] + first);
    }
    target.vertexCount = static_cast<uint16_t>(target.vertexCount + s.vertexCount);
    target.indexCount = static_cast<uint16_t>(target.indexCount + s.indexCount);
    target.primitiveCount = static_cast<uint16_t>(target.primitiveCount + s.primitiveCount);
    return true;
}

void MeshBatchSet::Release(RenderSystemInterface* releasing) {
    FreeBlockMemory(current);
    current = nullptr;
    _DestroyBatchMesh(releasing, &overlay);
    overlay = MeshBatch{};
    // Goes by the container's count, as batchCount is 0 when Create got the batches but not the
    // pointer array.
    for (int i = 0; i < batches.GetCount(); ++i) _DestroyBatchMesh(releasing, &batches[i]);
    batches.Free();
    batches.index = -1;
    batchCount = 0;
    graphics = nullptr;
}

// For the destructor: the null graphics means the engine is not called, and only the memory held
// here is freed.
void MeshBatchSet::_FreeArrays() {
    _DestroyBatchMesh(nullptr, &overlay);
    for (int i = 0; i < batches.GetCount(); ++i) _DestroyBatchMesh(nullptr, &batches[i]);
    FreeBlockMemory(current);
    current = nullptr;
    batches.Free();
    batchCount = 0;
}
