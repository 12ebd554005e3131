// Building and releasing the drawing side's meshes, once per flight.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "interfaces/gfx.h"
#include "terrain/terrain_drawing.h"
#include "terrain/terrain_manager.h"
#include "terrain/tile_object_mesh.h"
#include "terrain/tile_quads.h"

namespace {

// Builds the terrain's ring slots, detail window and noise patches as meshes, and releases them
// again. Build starts with Release, works out the level of every tile position, then creates the
// slots and the fade distances from it; CreateBatches adds the batches separately. Ring meshes
// only point at arrays in m_ringArrays and water meshes only point at their tile mesh's arrays, so
// those pointers are cleared before such a mesh is destroyed. Where drawing is discarded, the
// levels and window sizes are still computed but no mesh or batch is made.
constexpr float kBoundsMargin = 1.1f;
constexpr uint16_t kTileMeshFlags = MESH_SPHERE_UNORIENTED | MESH_DRAW_BEFORE_MODELS;

// Counts the set bits among the four edge flags, so 5 (bits 1 and 4) gives 2.
int _BitCount(int flags) { return (flags & 1) + ((flags >> 1) & 1) + ((flags >> 2) & 1) + ((flags >> 3) & 1); }

// The 45-degree sector of a horizontal direction, clockwise from +y, as the cameras number it.
int _HeadingSector(double x, double y) {
    // For example (1, 2) is sector 0, (2, 1) is 1, (2, -1) is 2 and (1, -2) is 3. Each direction
    // gets exactly one sector: the diagonal (1, 1) goes to 1, and the zero vector ends in 3.
    if (x >= 0.0 && y > 0.0) return x < y ? 0 : 1;
    if (x >= 0.0) return x > -y ? 2 : 3;
    if (y < 0.0) return -y > -x ? 4 : 5;
    return -x > y ? 6 : 7;
}

// The mesh gets its own arrays from the graphics engine, unlike those of _CreateRingMesh. On
// failure the builder is left as it was, so callers must test the result before using it.
DynamicMeshClass* _CreateTileMesh(RenderSystemInterface* graphics, int vertices, int indices, int vertexType,
                                  TileMeshBuilder* builder) {
    DynamicMeshClass* mesh = graphics->gfxCreateDynamicMesh(vertices, indices, vertexType);
    if (!mesh) return nullptr;
    DynamicMeshRecord* record = mesh->GetRecord();
    // The counts start at zero because the builder counts what it adds; the capacities are handed
    // to it separately, with a stride of nine floats for vertex type 4 and eight otherwise.
    record->mesh.vertexCount = record->mesh.indexCount = record->mesh.primitiveCount = 0;
    *builder = TileMeshBuilder{record, vertices, indices, vertexType == 4 ? 9 : 8};
    return mesh;
}

// Visits the n x n quads of a tile from the corner farthest from the centre tile, in the steps
// that make each quad's neighbours toward that corner exist before it.
template <class Visit> void _VisitQuads(int n, int dx, int dy, Visit visit) {
    // A negative dx or dy puts the outer corner at index 0, otherwise at n - 1.
    int startColumn = dx < 0 ? 0 : n - 1, columnStep = dx < 0 ? 1 : -1;
    int startRow = dy < 0 ? 0 : n - 1, rowStep = dy < 0 ? 1 : -1;
    for (int k = 0; k < n; ++k) {
        // Pass k walks one L: along row k, then down the last column still open. With n = 2 and
        // both directions negative the order is (0,0), (1,0), (1,1), (0,1). The passes together
        // visit each of the n * n quads once.
        for (int c = 0; c <= n - 1 - k; ++c) visit(startColumn + c * columnStep, startRow + k * rowStep);
        for (int r = k + 1; r <= n - 1; ++r) visit(startColumn + (n - 1 - k) * columnStep, startRow + r * rowStep);
    }
}

// A ring slot's mesh over arrays of the arena: the mesh object alone comes from the graphics
// engine. Vertices start cleared (the builder writes positions and texture coordinates, the
// frame heights and normals); indices, as the builder writes every one it counts, do not.
DynamicMeshClass* _CreateRingMesh(RenderSystemInterface* graphics, ArrayArena* arena, int vertices, int indices,
                                  TileMeshBuilder* builder) {
    size_t vertexBytes = static_cast<size_t>(vertices) * 8 * sizeof(float);
    void* vertexArray = arena->Take(vertexBytes);
    auto* indexArray = static_cast<uint16_t*>(arena->Take(static_cast<size_t>(indices) * sizeof(uint16_t)));
    // If only one of the two arrays was obtained, it stays in the arena until the arena is freed.
    if (!vertexArray || !indexArray) return nullptr;
    // Created with zero capacity, since the arena supplies the arrays. Release must clear both
    // pointers before destroying the mesh.
    DynamicMeshClass* mesh = graphics->gfxCreateDynamicMesh(0, 0, 1);
    if (!mesh) return nullptr;
    std::memset(vertexArray, 0, vertexBytes);
    DynamicMeshRecord* record = mesh->GetRecord();
    record->mesh.vertices = vertexArray;
    record->mesh.indices = indexArray;
    record->mesh.vertexCount = record->mesh.indexCount = record->mesh.primitiveCount = 0;
    *builder = TileMeshBuilder{record, vertices, indices, 8};
    return mesh;
}

// Must run after the quads are built, as the sphere is computed from the vertices. A ring mesh is
// still flat then, so the radius is widened by a tenth (100 becomes 110) to leave room for heights
// filled in later.
void _FinishBounds(DynamicMeshClass* mesh, DynamicMeshRecord* record) {
    mesh->UpdateSphere();
    record->mesh.sphereRadius *= kBoundsMargin;
    record->mesh.flags = kTileMeshFlags;
}

void _CopyTexCoordsInto(float* coords, const DynamicMeshRecord* record) {
    int count = record->mesh.vertexCount;
    const auto* vertices = static_cast<const float*>(record->mesh.vertices);
    for (int i = 0; i < count; ++i) {
        // Floats 6 and 7 of an eight-float vertex are u and v. The nine-float noise vertices must
        // not be passed here.
        coords[2 * i] = vertices[8 * i + 6];
        coords[2 * i + 1] = vertices[8 * i + 7];
    }
}

float* _CopyTexCoords(const DynamicMeshRecord* record) {
    int count = record->mesh.vertexCount;
    // An empty mesh still asks for one byte, so its request is never for zero bytes. The caller
    // owns the block and frees it with FreeBlockMemory.
    auto* coords = static_cast<float*>(AllocBlockMemory(count > 0 ? count * 2 * static_cast<int>(sizeof(float)) : 1));
    if (coords) _CopyTexCoordsInto(coords, record);
    return coords;
}

}  // namespace

TerrainDrawing::~TerrainDrawing() {
    // The graphics engine may be gone by now: its meshes are forgotten, only our arrays freed.
    m_graphics = nullptr;
    // With m_graphics null, Release skips its own mesh destruction and passes the null on to the
    // objects and batches.
    Release();
}

int TerrainDrawing::_DetailLevelForMeshes() const {
    // Below -1 the sixteen blocks of a detail tile need more vertices than its mesh holds; above
    // 3 its indices pass the 16-bit count. The detail maps keep the level as given, up to
    // TERRAIN_FINEST_DETAIL_LEVEL.
    int level = m_terrain.m_settings.detailLevel;
    // Level 5 is built as 3 and -4 as -1. At 3 a detail tile has 64 x 64 quads and 24576 indices;
    // at 4 it would have 98304.
    return level < -1 ? -1 : (level > 3 ? 3 : level);
}

int TerrainDrawing::_SectorOf(double x, double y) {
    // Ring slots are sorted by the camera's own sector numbering; the local version stands in when
    // there is no camera.
    return m_camera ? m_camera->GetSector(x, y) : _HeadingSector(x, y);
}

// Call this last, after _FinishBounds: the whole mesh record is copied, so counts, sphere and
// flags must be final. The result stays null without the water effect, without a tile mesh or when
// creation fails.
void TerrainDrawing::_ShareWithWaterMesh(DynamicMeshClass* mesh, DynamicMeshClass** waterMesh) {
    *waterMesh = nullptr;
    if (!m_terrain.m_settings.waterEffect || !mesh) return;
    *waterMesh = m_graphics->gfxCreateDynamicMesh(0, 0, 1);
    if (!*waterMesh) return;
    MeshRecord& water = (*waterMesh)->GetRecord()->mesh;
    const MeshRecord& tile = mesh->GetRecord()->mesh;
    // The copy overwrites the whole record, so the water mesh's own material is saved first and
    // put back afterwards.
    MaterialRecord* material = water.material;
    water = tile;
    // Not shared, because _DestroyWaterMesh clears only the vertex and index pointers before the
    // mesh is destroyed.
    water.faceNormals = nullptr;
    water.material = material;
}

// May run after the tile mesh is gone, as it does in Release: the shared pointers are overwritten,
// not followed.
void TerrainDrawing::_DestroyWaterMesh(DynamicMeshClass** waterMesh) {
    if (!*waterMesh) return;
    // Its arrays belong to the tile mesh.
    MeshRecord& water = (*waterMesh)->GetRecord()->mesh;
    water.vertices = nullptr;
    water.indices = nullptr;
    m_graphics->gfxDestroyDynamicMesh(waterMesh);
}

// Turns each vertex position into an index step from the centre tile's sample, so the offsets stay
// valid when the centre moves. They depend on the height field's width and spacing and must be
// rebuilt if those change.
void TerrainDrawing::_ComputeSampleOffsets(RingSlot* slot) {
    const HeightField& heights = m_terrain.m_heightField;
    int count = slot->record->mesh.vertexCount;
    slot->sampleOffsets = static_cast<int32_t*>(m_ringArrays.Take(static_cast<size_t>(count) * sizeof(int32_t)));
    if (!slot->sampleOffsets) return;
    const auto* vertices = static_cast<const float*>(slot->record->mesh.vertices);
    for (int i = 0; i < count; ++i) {
        // With spacing 10 and a field 256 samples wide, a vertex at (-40, 20) is column -4, row 2,
        // giving 2 * 256 - 4 = 508. Offsets may be negative.
        double column = std::trunc(vertices[8 * i] * heights.inverseSpacing);
        double row = std::trunc(vertices[8 * i + 1] * heights.inverseSpacing);
        slot->sampleOffsets[i] = static_cast<int32_t>(row * heights.width + column);
    }
}

void TerrainDrawing::_BuildRingSlot(RingSlot* slot, int dx, int dy, int level, int edgeFlags) {
    // The slot keeps the level it was given, so a tile under the detail window stays marked 5
    // although it is built as 4 and without stitching.
    slot->level = static_cast<int16_t>(level);
    if (level >= kFinestRingLevel) {
        level = kFinestRingLevel;
        edgeFlags = 0;
    }
    // Levels 1 and 2 are a single quad, level 3 is 2 x 2 and level 4 is 4 x 4.
    int n = level <= 2 ? 1 : 1 << (level - 2);
    // Each quad on a stitched edge needs one more vertex and one more triangle. Level 3 with two
    // stitched edges takes 9 + 4 = 13 vertices and 24 + 12 = 36 indices.
    int vertices = (n + 1) * (n + 1) + _BitCount(edgeFlags) * n;
    int indices = 6 * n * n + _BitCount(edgeFlags) * 3 * n;
    float ts = static_cast<float>(m_terrain.m_tileField.tileSize);
    slot->dx = static_cast<int16_t>(dx);
    slot->dy = static_cast<int16_t>(dy);
    slot->edgeFlags = static_cast<int16_t>(edgeFlags);
    slot->sector = -1;
    float cornerX = static_cast<float>(dx) * ts, cornerY = static_cast<float>(dy) * ts;
    // Only tiles whose corner is more than four tile sides away get a sector. Nearer ones, such as
    // (4, 0), keep -1 and are always considered.
    if (cornerX * cornerX + cornerY * cornerY > (4.0f * ts) * (4.0f * ts)) {
        slot->sector = static_cast<int16_t>(_SectorOf(cornerX, cornerY));
        // Finest-level tiles next to an axis or a diagonal can straddle two 45-degree sectors, so
        // they keep -1 as well. (5, 4) is such a tile, (6, 3) is not.
        if (level == kFinestRingLevel && (std::abs(dx) <= 1 || std::abs(dy) <= 1 || std::abs(dx - dy) <= 1 ||
                                          std::abs(dx + dy) <= 1))
            slot->sector = -1;
    }
    TileMeshBuilder builder;
    slot->mesh = _CreateRingMesh(m_graphics, &m_ringArrays, vertices, indices, &builder);
    if (!slot->mesh) return;
    slot->record = builder.record;
    float fn = static_cast<float>(n);
    _VisitQuads(n, dx, dy, [&](int i, int j) {
        // Only quads lying on a stitched side pass its flag on: bits 1 and 2 for the first and
        // last column, 8 and 4 for the first and last row. With n = 4 and edgeFlags 1, that is the
        // four quads with i = 0.
        int quadFlags = 0;
        if (i == 0 && (edgeFlags & 1)) quadFlags |= 1;
        else if (i == n - 1 && (edgeFlags & 2)) quadFlags |= 2;
        if (j == 0 && (edgeFlags & 8)) quadFlags |= 8;
        else if (j == n - 1 && (edgeFlags & 4)) quadFlags |= 4;
        // Positions are measured from the centre tile's corner: dx = 2, i = 1, n = 4 and a tile
        // size of 200 give x = 450, while u is 0.25 within the tile.
        float fi = static_cast<float>(i), fj = static_cast<float>(j);
        BuildQuad(builder, (fi / fn + static_cast<float>(dx)) * ts, (fj / fn + static_cast<float>(dy)) * ts, 1.0f / fn,
                  ts / fn, quadFlags, fi / fn, fj / fn);
    });
    // Needs the finished vertices, as do the texture coordinates below, which are sized by the
    // vertices actually built. Both arrays live in the arena and are not freed per slot.
    _ComputeSampleOffsets(slot);
    slot->baseTexCoords =
        static_cast<float*>(m_ringArrays.Take(static_cast<size_t>(slot->record->mesh.vertexCount) * 2 * sizeof(float)));
    if (slot->baseTexCoords) _CopyTexCoordsInto(slot->baseTexCoords, slot->record);
    _FinishBounds(slot->mesh, slot->record);
    _ShareWithWaterMesh(slot->mesh, &slot->waterMesh);
}

void TerrainDrawing::_BuildDetailSlot(DetailSlot* slot, int dx, int dy) {
    int level = _DetailLevelForMeshes();
    // A detail tile is n quads a side, split into 4 x 4 blocks of m quads a side. Level 1 gives n
    // = 16, m = 4 and 289 vertices; the lowest level, -1, still gives m = 1.
    int n = 1 << (level + 3);
    int m = 1 << (level + 1);
    int planned = (n + 1) * (n + 1);
    slot->dx = static_cast<int16_t>(dx);
    slot->dy = static_cast<int16_t>(dy);
    TileMeshBuilder builder;
    slot->mesh = _CreateTileMesh(m_graphics, planned, 6 * n * n, 1, &builder);
    if (!slot->mesh) return;
    slot->record = builder.record;
    float ts = static_cast<float>(m_terrain.m_tileField.tileSize);
    float quads = static_cast<float>(4 * m);
    // Blocks are taken from the corner farthest from the camera's tile, as _VisitQuads does with
    // the quads inside each block.
    int firstBlockColumn = dx < 0 ? 0 : 3, blockColumnStep = dx < 0 ? 1 : -1;
    int firstBlockRow = dy < 0 ? 0 : 3, blockRowStep = dy < 0 ? 1 : -1;
    for (int c = 0; c < 4; ++c) {
        int bi = firstBlockColumn + c * blockColumnStep;
        for (int r = 0; r < 4; ++r) {
            int bj = firstBlockRow + r * blockRowStep;
            _VisitQuads(m, dx, dy, [&](int i, int j) {
                // At level 1, i = 2 in block column 3 gives 2/16 + 3/4 = 0.875. Unlike ring
                // vertices, these are measured from the tile's own corner; dx and dy affect only
                // the building order.
                float u = static_cast<float>(i) / quads + static_cast<float>(bi) / 4.0f;
                float v = static_cast<float>(j) / quads + static_cast<float>(bj) / 4.0f;
                BuildQuad(builder, u * ts, v * ts, 1.0f / quads, ts / quads, 0, u, v);
            });
        }
    }
    slot->detailData = static_cast<DetailVertex*>(AllocBlockMemory(planned * static_cast<int>(sizeof(DetailVertex))));
    slot->coarseData = static_cast<DetailVertex*>(AllocBlockMemory(planned * static_cast<int>(sizeof(DetailVertex))));
    if (slot->detailData) std::memset(slot->detailData, 0, planned * sizeof(DetailVertex));
    if (slot->coarseData) std::memset(slot->coarseData, 0, planned * sizeof(DetailVertex));
    const auto* vertices = static_cast<const float*>(slot->record->mesh.vertices);
    float inverseTileSize = static_cast<float>(m_terrain.m_tileField.inverseTileSize);
    // Without detailData the loop is skipped and the slot keeps its mesh.
    for (int i = 0; slot->detailData && i < slot->record->mesh.vertexCount; ++i) {
        float x = vertices[8 * i], y = vertices[8 * i + 1];
        // The grid is addressed by the vertex's place within the tile, from 0 to 1 on each axis.
        slot->detailData[i].gridIndex = m_terrain.m_detail.GridIndex(x * inverseTileSize, y * inverseTileSize);
        // FLT_MIN is so small that this amounts to an exact comparison with 0 or the tile size.
        auto on = [](float a, float b) { return std::fabs(a - b) < FLT_MIN; };
        slot->detailData[i].onBorder = on(x, 0.0f) || on(y, 0.0f) || on(x, ts) || on(y, ts) ? 1 : 0;
    }
    // Taken from block memory rather than the arena, so Release frees it slot by slot, along with
    // the two vertex data arrays.
    slot->baseTexCoords = _CopyTexCoords(slot->record);
    _FinishBounds(slot->mesh, slot->record);
    _ShareWithWaterMesh(slot->mesh, &slot->waterMesh);
    if (m_terrain.m_settings.landfixDensity > 0) {
        slot->objects = new TileObjectMesh;
        if (slot->objects)
            slot->objects->Create(m_graphics, ts, m_terrain.m_solidObjectVertexCount, m_terrain.m_solidObjectIndexCount,
                                  m_terrain.m_alphaObjectVertexCount, m_terrain.m_alphaObjectIndexCount);
    }
}

void TerrainDrawing::_BuildNoisePatch(NoisePatch* patch, int bx, int by, float texScale) {
    float s = static_cast<float>(m_terrain.m_heightField.spacing);
    // A quarter of a detail tile's quads per side: 4 at level 1, and still 1 at the lowest level.
    int n = (1 << (_DetailLevelForMeshes() + 3)) / 4;
    TileMeshBuilder builder;
    patch->mesh = _CreateTileMesh(m_graphics, (n + 1) * (n + 1), 6 * n * n, 4, &builder);
    if (patch->mesh) {
        float fn = static_cast<float>(n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                float fi = static_cast<float>(i) / fn, fj = static_cast<float>(j) / fn;
                BuildQuad(builder, (static_cast<float>(bx) + fi) * s, (static_cast<float>(by) + fj) * s, texScale / fn,
                          s / fn, 0, fi * texScale, fj * texScale);
            }
        // Points into the manager's texture list, so the drawing has to be released before that
        // list is unloaded.
        builder.record->mesh.material = &m_terrain.m_textureList.noiseMaterial;
    }
    const TerrainTextureList& textures = m_terrain.m_textureList;
    if (texScale > 0.0f) {
        // An end distance of 400, a start distance of 100 and texScale 2 give far = 200 and near =
        // 150. Their squares are kept so that distances can be compared without a square root.
        float far = textures.endFadeDistance / texScale;
        float near = (textures.endFadeDistance - textures.startFadeDistance) / texScale;
        patch->farSq = far * far;
        patch->nearSq = near * near;
    }
    float band = patch->farSq - patch->nearSq;
    // A band of zero width gets scale 0 instead of a division by zero.
    patch->fadeScale = band != 0.0f ? 1.0f / band : 0.0f;
}

void TerrainDrawing::Build() {
    // Comes first because Release clears m_graphics and m_camera, which are then fetched anew.
    Release();
    m_graphics = static_cast<RenderSystemInterface*>(m_terrain.m_graphics);
    if (!m_graphics) return;
    // The camera is needed before the rings are built, as _SectorOf asks it for each slot's
    // sector.
    m_camera = m_graphics->gfxGetCamera();
    TerrainManagerClass& t = m_terrain;
    double ts = t.m_tileField.tileSize;
    int fieldSide = t.m_tileField.width > t.m_tileField.length ? t.m_tileField.width : t.m_tileField.length;
    if (!m_levels.Build(t.m_settings.horizonDistance, ts, t.m_meshThresholds, t.m_detailMeshSize, fieldSide)) return;
    int d = m_levels.windowHalfSide;
    // When the window had to shrink to fit the horizon, the fitted size is written back to the
    // manager: d = 3 makes side 7 and area 49. If nothing fits, side and area become 0 and the
    // noise setting is switched off too.
    if (d != t.m_detailMeshSize && t.m_detailMeshSize >= 1) {
        t.m_detailMeshSize = d;
        t.m_detailWindowSide = d >= 1 ? 2 * d + 1 : 0;
        t.m_detailWindowArea = t.m_detailWindowSide * t.m_detailWindowSide;
        if (d < 1) t.m_settings.noiseTexture = 0;
    }

    // A device that shows nothing (a game's host, a headless run) is never asked to draw the rings,
    // the detail window or the noise: their meshes and batches (CreateBatches), near half of such a
    // run's memory on the demo, are left out. The levels and the detail window's size above hold
    // either way.
    bool meshes = !DrawingIsDiscarded();
    int r = m_levels.radius;
    int count = 0;
    // Counts the positions that have a mesh, so the slot array is allocated once at its exact
    // size.
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) count += m_levels.LevelAt(dx, dy) > 0;
    if (meshes && count > 0 && m_ringSlots.Allocate(count) && m_ringSlotFlags.Allocate(count)) {
        int next = 0;
        // Slots are stored in order of level, so the counts double as boundaries: far ring first,
        // then levels 2 to 4, then the tiles under the detail window. With 40, 60 and 9 of them,
        // m_farSlotCount is 40, m_coarseSlotCount 100 and m_slotCount 109.
        for (int level = 1; level <= kDetailWindowLevel; ++level) {
            if (level == 2) m_farSlotCount = next;
            if (level == kDetailWindowLevel) m_coarseSlotCount = next;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (m_levels.LevelAt(dx, dy) == level)
                        _BuildRingSlot(&m_ringSlots[next++], dx, dy, level, m_levels.EdgeFlagsAt(dx, dy));
        }
        m_slotCount = next;
    }
    m_drawSlotCount = m_slotCount;

    // Said once, not by each of the detail and noise meshes built below.
    if (d >= 1 && _DetailLevelForMeshes() != t.m_settings.detailLevel)
        DebugTrace("Terrain DetailLevel %d is drawn at %d", t.m_settings.detailLevel, _DetailLevelForMeshes());

    // The loop below fills (2d + 1) squared slots, so the manager's area has to agree with d.
    int area = t.m_detailWindowArea;
    if (meshes && d >= 1 && area > 0 && m_detailSlots.Allocate(area) && m_detailSlotFlags.Allocate(area) &&
        m_detailOccupancy.Allocate(area)) {
        int next = 0;
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx) _BuildDetailSlot(&m_detailSlots[next++], dx, dy);
    }
    DebugTrace("Terrain mesh list: normal = %d, detail = %d", m_slotCount, t.m_detailWindowArea);

    // With d = 3 and a tile size of 200, outer is 600 and inner 500, half a tile less.
    float outer = static_cast<float>(d) * static_cast<float>(ts);
    float inner = outer - 0.5f * static_cast<float>(ts);
    m_fadeOuterSq = outer * outer;
    m_fadeInnerSq = inner * inner;
    m_fadeScale = m_fadeOuterSq != m_fadeInnerSq ? 1.0f / (m_fadeOuterSq - m_fadeInnerSq) : 0.0f;
    // Steps back about half a tile's diagonal, so that a tile whose centre is this near lies
    // almost wholly inside the inner distance. In the example above that is 500 - 140 = 360.
    float allNear = inner - 0.7f * static_cast<float>(ts);
    m_fadeAllNearSq = allNear * allNear;

    if (meshes && t.m_settings.noiseTexture && m_noisePatches.Allocate(kNoisePatchCount)) {
        int next = 0;
        // Two texture scales over the 3 x 3 cells around the centre make up the 18 patches of
        // kNoisePatchCount.
        float scales[2] = {1.0f, t.m_textureList.resolutionFactor};
        for (float scale : scales)
            for (int by = -1; by <= 1; ++by)
                for (int bx = -1; bx <= 1; ++bx) _BuildNoisePatch(&m_noisePatches[next++], bx, by, scale);
    }
    m_detailActive = 0;
}

// Also runs on a drawing that was never built, where the slot counts are zero and the loops do
// nothing. The slots' own memory is freed with or without a graphics engine.
void TerrainDrawing::Release() {
    for (int i = 0; i < m_noisePatches.GetCount(); ++i)
        if (m_graphics && m_noisePatches[i].mesh) m_graphics->gfxDestroyDynamicMesh(&m_noisePatches[i].mesh);
    m_noisePatches.Free();
    for (int i = 0; i < m_ringSlots.GetCount(); ++i) {
        RingSlot& slot = m_ringSlots[i];
        if (m_graphics) {
            if (slot.mesh) {
                // Its arrays belong to the arena.
                MeshRecord& mesh = slot.mesh->GetRecord()->mesh;
                mesh.vertices = nullptr;
                mesh.indices = nullptr;
                m_graphics->gfxDestroyDynamicMesh(&slot.mesh);
            }
            _DestroyWaterMesh(&slot.waterMesh);
        }
    }
    m_ringSlots.Free();
    // Only after the loop above, since the ring meshes point into these arrays until they are
    // destroyed.
    m_ringArrays.Free();
    m_slotCount = m_farSlotCount = m_coarseSlotCount = m_drawSlotCount = 0;
    for (int i = 0; i < m_detailSlots.GetCount(); ++i) {
        DetailSlot& slot = m_detailSlots[i];
        if (m_graphics) {
            if (slot.mesh) m_graphics->gfxDestroyDynamicMesh(&slot.mesh);
            _DestroyWaterMesh(&slot.waterMesh);
        }
        FreeBlockMemory(slot.baseTexCoords);
        FreeBlockMemory(slot.detailData);
        FreeBlockMemory(slot.coarseData);
        if (slot.objects) {
            // The object mesh gives up its graphics resources before it is deleted.
            slot.objects->Destroy(m_graphics);
            delete slot.objects;
        }
    }
    m_detailSlots.Free();
    m_ringSlotFlags.Free();
    m_detailSlotFlags.Free();
    m_detailOccupancy.Free();
    m_batches.Release(m_graphics);
    m_waterBatches.Release(m_graphics);
    m_levels.levels.Free();
    m_detailActive = 0;
    m_camera = nullptr;
    // Cleared last, as the batches above still need it for their release.
    m_graphics = nullptr;
}

// Must come after Build, whose opening Release would drop the batches again. It fetches m_graphics
// itself, so it does not depend on Build having got that far.
void TerrainDrawing::CreateBatches() {
    m_graphics = static_cast<RenderSystemInterface*>(m_terrain.m_graphics);
    if (!m_graphics || DrawingIsDiscarded()) return;
    m_batches.Create(m_graphics, m_terrain.m_textureList.Count(), m_terrain.m_renderMeshVertexCount,
                     m_terrain.m_renderMeshIndexCount);
    if (m_terrain.m_settings.waterEffect)
        m_waterBatches.Create(m_graphics, m_terrain.m_textureList.Count(), m_terrain.m_renderMeshVertexCount,
                              m_terrain.m_renderMeshIndexCount, false);
}
