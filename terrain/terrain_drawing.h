// The drawing side of the terrain: every mesh it draws is built once when a flight's terrain
// starts (level-of-detail ring tiles around a centre tile, a window of detail tiles, the noise
// overlay patches, one batch per texture) and only refilled during the flight: each frame the
// meshes are moved with the camera in whole tiles, a slot takes the content of the tile now under
// it when it is first seen, and the frame's meshes go to the graphics engine.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "terrain/array_arena.h"
#include "terrain/mesh_batches.h"

class TerrainManagerClass;
class RenderSystemInterface;
class CameraBaseClass;
class DynamicMeshClass;
class TileObjectMesh;
struct DynamicMeshRecord;
struct TerrainTextureRecord;

// Bits of a ring or detail slot's flag byte.
enum TerrainSlotFlag : uint8_t {
    SLOT_FILLED = 1,         // holds the content of the tile at its position
    SLOT_SPHERE_SET = 2,     // its bounding sphere's height is that tile's
    SLOT_OUTSIDE = 16,       // its tile lies outside the tile field: not drawn until recentred
};

// One tile position of the rings around the centre tile.
struct RingSlot {
    int16_t sector;    // camera sector holding the position; -1: always considered
    uint16_t visible;  // passed this frame's tests
    int16_t dx, dy;    // tiles from the centre tile
    TerrainTextureRecord* texture;
    DynamicMeshClass* mesh;
    DynamicMeshClass* waterMesh;  // shares mesh's arrays; only with the water effect
    DynamicMeshRecord* record;
    int32_t* sampleOffsets;  // per vertex: height-field sample relative to the centre's
    float* baseTexCoords;    // per vertex: u, v as built
    int16_t level;      // its level of detail (5 under the detail window, built as 4)
    int16_t edgeFlags;  // the edges it stitches to a finer neighbour
};

struct DetailVertex {
    float normal[3];
    float height;
    int32_t gridIndex;  // in the tile detail grid
    int32_t onBorder;   // lies on the tile's border
};

// One tile of the detail window around the camera's tile.
struct DetailSlot {
    uint16_t visible;
    int16_t dx, dy;  // tiles from the camera's tile
    TerrainTextureRecord* texture;
    DynamicMeshClass* mesh;
    DynamicMeshClass* waterMesh;
    DynamicMeshRecord* record;
    float* baseTexCoords;
    int32_t blended;  // heights blend between detailed and coarse with distance
    int32_t allNear;  // every vertex had its detailed height at the last blend
    int32_t objectsBuilt;
    TileObjectMesh* objects;
    DetailVertex* detailData;
    DetailVertex* coarseData;
    double worldOrigin[3];  // world position of its tile's lower corner
    float offset[3];        // camera-relative position this frame
};

// A patch of the noise overlay over one height-field cell around the camera.
struct NoisePatch {
    DynamicMeshClass* mesh;
    float farSq;   // invisible beyond
    float nearSq;  // fully shown within
    float fadeScale;
};

// Levels of detail of a tile position; 0 has no mesh, 5 lies under the detail window.
constexpr int kFinestRingLevel = 4;
constexpr int kDetailWindowLevel = 5;
constexpr int kNoisePatchCount = 18;

// The levels and stitching flags of every position within the horizon of the centre tile.
class TileLevelGrid {
public:
    int32_t radius = 0;  // positions from -radius to radius on each axis
    int32_t windowHalfSide = 0;  // the detail window's half side, after it was fitted
    BlockMemoryClass<uint8_t> levels;

    // thresholds: TextureThreshold, LowDetailMeshThreshold, MedDetailMeshThreshold (fractions of
    // the horizon). A detail window reaching past the horizon is made smaller until it fits.
    // Positions more than fieldSide tiles from the centre (the tile field's longer side) get no
    // level (0: no limit).
    bool Build(double horizon, double tileSize, const float thresholds[3], int detailHalfSide, int fieldSide = 0);
    int LevelAt(int dx, int dy) const;
    int EdgeFlagsAt(int dx, int dy) const;
};

class TerrainDrawing {
public:
    explicit TerrainDrawing(TerrainManagerClass& terrain) : m_terrain(terrain) {}
    ~TerrainDrawing();
    TerrainDrawing(const TerrainDrawing&) = delete;
    TerrainDrawing& operator=(const TerrainDrawing&) = delete;

    // Builds every mesh for the loaded terrain (after the previous flight's were released).
    void Build();
    // One batch per texture of the terrain and the overlay batch.
    void CreateBatches();
    // Destroys every mesh and frees the slots.
    void Release();
    // TER slots 19, 20 and 22.
    void Update();
    void Render();
    void RenderMapTiles();

    // Built state, read by tests through the library's own objects.
    int SlotCount() const { return m_slotCount; }
    int FarSlotCount() const { return m_farSlotCount; }
    int CoarseSlotCount() const { return m_coarseSlotCount; }
    int DrawSlotCount() const { return m_drawSlotCount; }
    int DetailSlotCount() const { return m_detailSlots.GetCount(); }
    int DetailActive() const { return m_detailActive; }
    int FineSectorCulling() const { return m_fineSectorCulling; }
    const RingSlot* Ring(int i) const { return m_ringSlots.Get(i); }
    const DetailSlot* Detail(int i) const { return m_detailSlots.Get(i); }
    DetailSlot* Detail(int i) { return m_detailSlots.Get(i); }
    uint8_t RingFlags(int i) const { return m_ringSlotFlags.Get(i) ? m_ringSlotFlags[i] : 0; }
    uint8_t DetailFlags(int i) const { return m_detailSlotFlags.Get(i) ? m_detailSlotFlags[i] : 0; }
    const NoisePatch* Patch(int i) const { return m_noisePatches.Get(i); }
    const MeshBatchSet& Batches() const { return m_batches; }
    const MeshBatchSet& WaterBatches() const { return m_waterBatches; }
    const TileLevelGrid& Levels() const { return m_levels; }
    float FadeOuterSq() const { return m_fadeOuterSq; }
    float FadeInnerSq() const { return m_fadeInnerSq; }
    const float* WindowOffset() const { return m_windowOffset; }

    // Steps the frame update uses, public for the tests that drive them one at a time.
    void ShiftDetailWindow(int column, int row);
    void BlendDetailHeights(DetailSlot* slot);
    void RenderNoiseOverlay();

private:
    TerrainManagerClass& m_terrain;
    RenderSystemInterface* m_graphics = nullptr;
    CameraBaseClass* m_camera = nullptr;

    double m_cameraPosition[3] = {};
    const int32_t* m_cameraSectors = nullptr;
    int32_t m_centreColumn = 0;  // the camera's tile at the last recentring
    int32_t m_centreRow = 0;
    double m_windowOrigin[3] = {};
    float m_windowOffset[3] = {};
    double m_noiseOrigin[3] = {};
    float m_noiseOffset[3] = {};
    int32_t m_detailActive = 0;
    int32_t m_fineSectorCulling = 1;

    TileLevelGrid m_levels;
    BlockMemoryClass<RingSlot> m_ringSlots;
    // The ring slots' vertex, index, sample-offset and texture-coordinate arrays; their meshes
    // only point at them.
    ArrayArena m_ringArrays;
    BlockMemoryClass<uint8_t> m_ringSlotFlags;
    int32_t m_farSlotCount = 0;
    int32_t m_coarseSlotCount = 0;
    int32_t m_slotCount = 0;
    int32_t m_drawSlotCount = 0;

    BlockMemoryClass<DetailSlot> m_detailSlots;
    BlockMemoryClass<uint8_t> m_detailSlotFlags;
    BlockMemoryClass<uint8_t> m_detailOccupancy;
    float m_fadeOuterSq = 0.0f;
    float m_fadeInnerSq = 0.0f;
    float m_fadeScale = 0.0f;
    float m_fadeAllNearSq = 0.0f;

    BlockMemoryClass<NoisePatch> m_noisePatches;
    MeshBatchSet m_batches;
    // The water layer's own batches: the far ring's ground batches stay queued while it is drawn.
    MeshBatchSet m_waterBatches;

    // Building.
    int _DetailLevelForMeshes() const;
    void _BuildRingSlot(RingSlot* slot, int dx, int dy, int level, int edgeFlags);
    void _BuildDetailSlot(DetailSlot* slot, int dx, int dy);
    void _BuildNoisePatch(NoisePatch* patch, int bx, int by, float texScale);
    void _ComputeSampleOffsets(RingSlot* slot);
    void _ShareWithWaterMesh(DynamicMeshClass* mesh, DynamicMeshClass** waterMesh);
    void _DestroyWaterMesh(DynamicMeshClass** waterMesh);
    int _SectorOf(double x, double y);

    // Frame.
    int _TileIndexAt(int dx, int dy) const;
    float _SampleNormal(int sample, int column, float normal[3]) const;
    bool _SetSphereHeight(DynamicMeshRecord* record, uint8_t* flags, int dx, int dy);
    void _TakeTileMaterials(TerrainTextureRecord** texture, DynamicMeshRecord* record, DynamicMeshClass* waterMesh,
                            int tile);
    void _FillRingSlot(RingSlot* slot, bool far);
    bool _RingSlotVisible(RingSlot* slot, uint8_t* flags, bool sectorTest);
    void _RenderFineRing();
    void _RenderFarRing();
    void _RenderWater();

    // Detail window.
    void _RenderDetailWindow();
    void _FillDetailSlot(DetailSlot* slot);
    void _UpdateTileObjects(DetailSlot* slot);
    void _SubmitTileObjects();

    // Noise overlay.
    void _UpdateNoiseOverlay();
    void _SetNoisePatchHeights();
};
