// Mesh batches: many small meshes of one material copied into one large dynamic mesh, so that
// the far ring of tiles, the water layer and the noise overlay reach the graphics engine as a few
// draws instead of hundreds. One batch per texture of the terrain, and one overlay batch.
#pragma once
#include <cstdint>

#include "core/containers.h"

class RenderSystemInterface;
class DynamicMeshClass;
struct DynamicMeshRecord;

struct MeshBatch {
    int32_t vertexCapacity;
    int32_t indexCapacity;
    int32_t dropWhenFull;  // 1: a mesh that does not fit is left out; 0: the full batch is sent first
    DynamicMeshClass* mesh;
    DynamicMeshRecord* record;  // fetched when the batch is started
    // The mesh's arrays are the batch's own and start as zeros; they are cleared up to the
    // furthest byte a sending has reached, as a frame rarely fills more than a part of them.
    void* vertexArray;
    uint16_t* indexArray;
    int32_t clearedVertexBytes;
    int32_t clearedIndices;
};

class MeshBatchSet {
public:
    int32_t vertexType = 1;
    float offset[3] = {};
    uint8_t* started = nullptr;  // one byte per material batch
    int32_t batchCount = 0;
    BlockMemoryClass<MeshBatch> batches;  // index = the texture's position in the texture list
    MeshBatch overlay = {};

    ~MeshBatchSet() { _FreeArrays(); }

    // count material batches and the overlay batch, each a mesh of 40-byte vertices (the largest
    // layout a pass uses) with the given capacities; capacities above 65535 are held there.
    void Create(RenderSystemInterface* graphics, int count, int vertexCapacity, int indexCapacity);
    // Starts a pass of vertexType (1, 2 or 4) drawn at offset (camera-relative metres).
    void Begin(int vertexType, const float offset[3]);
    // Ignored unless 0 <= index < count.
    void Append(int index, DynamicMeshClass* source);
    // Sends every started batch that holds primitives and a material; its content stays until the
    // batch is next started.
    void End();

    // The overlay: meshes that do not fit are left out, and the batch goes to the frame's mesh
    // list rather than the render queue.
    void BeginOverlay(const float offset[3]);
    void AppendOverlay(DynamicMeshClass* source);
    void EndOverlay();

    // Destroys every batch mesh (when graphics is null the meshes are only forgotten).
    void Release(RenderSystemInterface* graphics);

    // Copies source's vertices and indices after the batch's own, sending or dropping first as
    // the batch's rule says; a source that cannot fit even an empty batch is left out.
    static void AppendToMeshBatch(MeshBatch* batch, DynamicMeshClass* source);

private:
    void _FreeArrays();
};

// The 16-bit limit of a mesh's vertex and index counts: buffer sizes above it are held there.
int ClampMeshCapacity(int requested, const char* what);
