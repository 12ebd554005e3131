// Mesh batches: many small meshes of one material copied into one large dynamic mesh, so that
// the far ring of tiles, the water layer and the noise overlay reach the graphics engine as a few
// draws instead of hundreds. One batch per texture of the terrain, and one overlay batch.
// The render queue draws a queued mesh from its record when the scene is drawn, so a sent fill is
// never written again in the same frame: a texture whose tiles overflow a fill goes on into a
// further fill of its own (made when first needed, kept for later frames).
#pragma once
#include <cstdint>

#include "core/containers.h"

class RenderSystemInterface;
class DynamicMeshClass;
struct DynamicMeshRecord;

struct MeshBatch {
    int32_t vertexCapacity;
    int32_t indexCapacity;
    DynamicMeshClass* mesh;
    DynamicMeshRecord* record;  // fetched when the batch is started
    // The mesh's arrays are the batch's own and start as zeros; they are cleared up to the
    // furthest byte a sending has reached, as a frame rarely fills more than a part of them.
    void* vertexArray;
    uint16_t* indexArray;
    int32_t clearedVertexBytes;
    int32_t clearedIndices;
    MeshBatch* nextFill;  // the fill taken when this one is sent full; owned by the batch
};

class MeshBatchSet {
public:
    int32_t vertexType = 1;
    float offset[3] = {};
    MeshBatch** current = nullptr;  // per material batch, the fill being filled this pass (null: not started)
    int32_t batchCount = 0;
    BlockMemoryClass<MeshBatch> batches;  // index = the texture's position in the texture list; each the first fill
    MeshBatch overlay = {};
    RenderSystemInterface* graphics = nullptr;

    ~MeshBatchSet() { _FreeArrays(); }

    // count material batches and (withOverlay) the overlay batch, each a mesh of 40-byte vertices
    // (the largest layout a pass uses) with the given capacities; capacities above 65535 are held
    // there.
    void Create(RenderSystemInterface* graphics, int count, int vertexCapacity, int indexCapacity,
                bool withOverlay = true);
    // Starts a pass of vertexType (1, 2 or 4) drawn at offset (camera-relative metres). One pass a
    // frame: every fill a pass sent must stand until the scene is drawn.
    void Begin(int vertexType, const float offset[3]);
    // Ignored unless 0 <= index < count. A full fill is sent and the source goes into the
    // texture's next fill; without memory for one the source is left out.
    void Append(int index, DynamicMeshClass* source);
    // Sends every started fill that holds primitives and a material; its content stays until the
    // batch is next started.
    void End();
    // The fills of a batch in order (first, then nextFill); counted for tests and traces.
    int FillCount(int index) const;

    // The overlay: meshes that do not fit are left out, and the batch goes to the frame's mesh
    // list rather than the render queue.
    void BeginOverlay(const float offset[3]);
    void AppendOverlay(DynamicMeshClass* source);
    void EndOverlay();

    // Destroys every batch mesh and fill (when graphics is null the meshes are only forgotten).
    void Release(RenderSystemInterface* graphics);

    // Copies source's vertices and indices after the batch's own; false (and nothing copied) when
    // they would reach the batch's capacity.
    static bool AppendToMeshBatch(MeshBatch* batch, DynamicMeshClass* source);

private:
    MeshBatch* _NextFill(MeshBatch* full);
    void _FreeArrays();
};

// The 16-bit limit of a mesh's vertex and index counts: buffer sizes above it are held there.
int ClampMeshCapacity(int requested, const char* what);
