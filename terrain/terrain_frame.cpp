// The frame: the rings recentred on the camera's tile, the choice between the detail window and
// the plain rings, and the passes that hand the ring meshes to the graphics engine.
#include <cmath>
#include <cstring>

#include "interfaces/gfx.h"
#include "terrain/terrain_drawing.h"
#include "terrain/terrain_manager.h"
#include "terrain/tile_transforms.h"

namespace {

constexpr float kDetailWindowHeight = 4000.0f;
constexpr double kDetailWindowReachSq = 4.0e8;  // 20 km, squared
// Weight of the window's squared side length in the distance test made by Update.
constexpr double kDetailWindowSpread = 2.8;

void _Sphere(const DynamicMeshRecord* record, float sphere[4]) {
    std::memcpy(sphere, record->mesh.sphereCentre, 3 * sizeof(float));
    sphere[3] = record->mesh.sphereRadius;
}

}  // namespace

// Turns an offset from the centre tile into a tile index, or -1 outside the field. In a field 64
// tiles wide, column 64 of row 2 would give 192, which is really column 0 of row 3, so both sides
// are checked before the index is formed.
int TerrainDrawing::_TileIndexAt(int dx, int dy) const {
    const TileField& tiles = m_terrain.m_tileField;
    int column = m_centreColumn + dx, row = m_centreRow + dy;
    // A position past a side of the field would name a tile of the next or previous row.
    if (!tiles.tiles || column < 0 || column >= tiles.width || row < 0 || row >= tiles.length) return -1;
    return row * tiles.width + column;
}

// Returns the height of a sample and writes its normal. The column is passed separately because
// the sample index alone cannot show that it has run over into a neighbouring row.
float TerrainDrawing::_SampleNormal(int sample, int column, float normal[3]) const {
    const HeightField& heights = m_terrain.m_heightField;
    // A vertex on the east edge lies one column past the field's last: it carries that column on,
    // as the ground queries do, rather than reading the next row's first sample.
    if (column >= heights.width) sample -= column - (heights.width - 1);
    // A negative column is moved back to column 0 of its own row: at column -2 the sample grows by
    // 2.
    if (column < 0) sample -= column;
    // Ring vertices near the terrain's edges can name samples beyond the field: those stand flat,
    // at the height the point queries give outside.
    if (sample < heights.width || sample >= heights.sampleCount - heights.width) {
        normal[0] = 0.0f;
        normal[1] = 0.0f;
        normal[2] = 1.0f;
        return sample >= 0 && sample < heights.sampleCount ? static_cast<float>(heights.samples[sample]) : 0.0f;
    }
    return static_cast<float>(heights.SampleNormal(sample, normal));
}

// Gives the slot's bounding sphere the middle height of its tile, so it can be tested for
// visibility before its vertices are filled. A tile spanning 100 to 300 puts the centre at 200.
// SLOT_SPHERE_SET is raised whatever the outcome, so the lookup is not repeated until the flags
// are cleared.
bool TerrainDrawing::_SetSphereHeight(DynamicMeshRecord* record, uint8_t* flags, int dx, int dy) {
    *flags |= SLOT_SPHERE_SET;
    const TileHeightRange* range = m_terrain.m_tileField.RangeOf(_TileIndexAt(dx, dy));
    if (!range) {
        *flags |= SLOT_OUTSIDE;
        return false;
    }
    record->mesh.sphereCentre[2] = (range->maxHeight + range->minHeight) * 0.5f;
    return true;
}

void TerrainDrawing::_TakeTileMaterials(TerrainTextureRecord** texture, DynamicMeshRecord* record,
                                        DynamicMeshClass* waterMesh, int tile) {
    TerrainTextureList& textures = m_terrain.m_textureList;
    int index = m_terrain.m_tileField.tiles[tile].texture;
    *texture = nullptr;
    if (index < textures.Count()) {
        textures.cursor = index;
        *texture = textures.Get(index);
    }
    record->mesh.material = *texture ? &(*texture)->material : nullptr;
    if (m_terrain.m_settings.waterEffect && *texture && (*texture)->hasWater && waterMesh)
        waterMesh->GetRecord()->mesh.material = &(*texture)->waterMaterial;
}

// Rebuilds a slot's mesh for the tile it now covers. A vertex is eight floats: position, normal at
// 3 and texture coordinates at 6. Only height, normal and, for near slots, texture coordinates
// change; x and y stay relative to the window origin, which is why moving the rings needs no new
// horizontal positions.
void TerrainDrawing::_FillRingSlot(RingSlot* slot, bool far) {
    int tile = _TileIndexAt(slot->dx, slot->dy);
    if (tile < 0) return;
    _TakeTileMaterials(&slot->texture, slot->record, slot->waterMesh, tile);
    TexCoordOrientation orient = PickTexCoordOrientation(m_terrain.m_tileField.tiles[tile].orientation);
    float lift = far ? m_terrain.m_nonTexturedMeshOffset : m_terrain.m_texturedMeshOffset;
    auto* vertices = static_cast<float*>(slot->record->mesh.vertices);
    const HeightField& heights = m_terrain.m_heightField;
    int centre = m_terrain.m_windowCentreSample;
    int centreColumn = heights.width > 0 && centre >= 0 ? centre % heights.width : 0;
    for (int i = 0; i < slot->record->mesh.vertexCount; ++i) {
        float* vertex = vertices + 8 * i;
        if (!far && slot->baseTexCoords) orient(vertex + 6, slot->baseTexCoords + 2 * i);
        int offset = slot->sampleOffsets ? slot->sampleOffsets[i] : 0;
        // The column as the sample offsets were made from the vertex's position.
        int column = slot->sampleOffsets ? centreColumn + static_cast<int>(std::trunc(vertex[0] * heights.inverseSpacing))
                                         : centreColumn;
        vertex[2] = _SampleNormal(centre + offset, column, vertex + 3) + lift;
    }
}

// Decides whether a slot is drawn, with the cheap tests ahead of the sphere test. The visible mark
// is cleared first because _RenderWater relies on it later in the same frame.
bool TerrainDrawing::_RingSlotVisible(RingSlot* slot, uint8_t* flags, bool sectorTest) {
    slot->visible = 0;
    if (!slot->mesh) return false;
    // A slot with sector -1 belongs to no single sector and skips this test, as do all slots when
    // the camera supplies no sector flags.
    if (sectorTest && slot->sector != -1 && m_cameraSectors && !m_cameraSectors[slot->sector]) return false;
    if (!(*flags & SLOT_SPHERE_SET)) _SetSphereHeight(slot->record, flags, slot->dx, slot->dy);
    if (*flags & SLOT_OUTSIDE) return false;
    float sphere[4];
    _Sphere(slot->record, sphere);
    if (m_camera->IsSphereVisible(sphere, m_windowOffset) != 1) return false;
    slot->visible = 1;
    return true;
}

void TerrainDrawing::Update() {
    if (!m_graphics || m_slotCount == 0) return;
    m_camera = m_graphics->gfxGetCamera();
    if (!m_camera) return;
    TerrainManagerClass& t = m_terrain;
    m_camera->GetPosition(m_cameraPosition);
    m_cameraSectors = m_camera->GetSectorFlags();
    double x = m_cameraPosition[0], y = m_cameraPosition[1], z = m_cameraPosition[2];

    int ts = static_cast<int>(t.m_tileField.tileSize);
    int column = static_cast<int>(x * t.m_tileField.inverseTileSize);
    int row = static_cast<int>(y * t.m_tileField.inverseTileSize);
    m_windowOrigin[0] = static_cast<double>(column) * ts;
    m_windowOrigin[1] = static_cast<double>(row) * ts;
    m_windowOrigin[2] = 0.0;
    // Drawing positions are relative to the camera. With tiles of 1000 and x at 2350, the column
    // is 2, the origin 2000 and the offset -350.
    m_windowOffset[0] = static_cast<float>(m_windowOrigin[0] - x);
    m_windowOffset[1] = static_cast<float>(m_windowOrigin[1] - y);
    m_windowOffset[2] = static_cast<float>(-z);

    int tile = t.m_tileField.width * row + column;
    // The tile index alone is not enough: in a field 64 wide, row 1 column -1 and row 0 column 63
    // both give 63.
    if (tile != t.m_windowCentreTile || column != m_centreColumn || row != m_centreRow) {
        t.m_windowCentreSample = (t.m_heightField.width * row + column) * t.m_tileToHeightGridRatio;
        t.m_windowCentreTile = tile;
        m_centreColumn = column;
        m_centreRow = row;
        // Clearing the flags makes the slots stale; each is given a new sphere and new vertices
        // when a render pass next needs it, so slots out of view cost nothing.
        std::memset(m_ringSlotFlags.data, 0, static_cast<size_t>(m_ringSlotFlags.GetCount()));
        ShiftDetailWindow(column, row);
    }

    // Height is measured from the highest point of the tile below the camera, or from 0 outside
    // the terrain.
    float top = t._IsOutside(x, y) ? 0.0f : t.m_tileField.TileMaxHeight(x, y);
    float h = static_cast<float>(z) - top;
    m_fineSectorCulling = 1;
    int d = t.m_detailMeshSize;
    double window = static_cast<double>(d) * ts;
    // Above 4000 the window is still used while h squared plus 2.8 times its squared side stays
    // under 20000 squared. A window of 8 tiles of 1000 adds 179.2 million, which allows h up to
    // about 14859.
    bool detail = d >= 1 && m_detailSlots.GetCount() > 0 &&
                  (h <= kDetailWindowHeight ||
                   static_cast<double>(h) * h + kDetailWindowSpread * window * window < kDetailWindowReachSq);
    if (detail) {
        m_detailActive = 1;
        // Slots are ordered far ring first, then the near slots around the window, then those
        // beneath it; stopping at m_coarseSlotCount leaves the last group to the detail window.
        m_drawSlotCount = m_coarseSlotCount;
        _RenderDetailWindow();
        if (t.m_settings.noiseTexture && h < 2.0 * t.m_heightField.spacing) _UpdateNoiseOverlay();
        if (t.m_settings.landfixDensity > 0) _SubmitTileObjects();
    } else {
        // The slots under the window were not kept up to date while it was drawn.
        if (m_detailActive == 1) std::memset(m_ringSlotFlags.data, 0, static_cast<size_t>(m_ringSlotFlags.GetCount()));
        m_drawSlotCount = m_slotCount;
        m_detailActive = 0;
        if (static_cast<float>(ts) < h) m_fineSectorCulling = 0;
    }
}

// Draws with the window offset, slot count and culling choice left by Update, so Update has to run
// first in a frame. Water comes last because it reads the visible marks and textures that the two
// ring passes set.
void TerrainDrawing::Render() {
    if (!m_graphics || m_slotCount == 0) return;
    m_camera = m_graphics->gfxGetCamera();
    if (!m_camera) return;
    _RenderFineRing();
    _RenderFarRing();
    if (m_terrain.m_settings.waterEffect) _RenderWater();
}

void TerrainDrawing::_RenderFineRing() {
    for (int i = m_farSlotCount; i < m_drawSlotCount; ++i) {
        RingSlot* slot = &m_ringSlots[i];
        if (!_RingSlotVisible(slot, &m_ringSlotFlags[i], m_fineSectorCulling == 1)) continue;
        if (!(m_ringSlotFlags[i] & SLOT_FILLED)) {
            m_ringSlotFlags[i] |= SLOT_FILLED;
            _FillRingSlot(slot, false);
        }
        slot->mesh->QueueAtPosition(m_windowOffset);
    }
}

void TerrainDrawing::_RenderFarRing() {
    m_batches.Begin(1, m_windowOffset);
    for (int i = 0; i < m_farSlotCount; ++i) {
        RingSlot* slot = &m_ringSlots[i];
        if (!_RingSlotVisible(slot, &m_ringSlotFlags[i], true)) continue;
        if (!(m_ringSlotFlags[i] & SLOT_FILLED)) {
            m_ringSlotFlags[i] |= SLOT_FILLED;
            _FillRingSlot(slot, true);
        }
        // Meshes are batched by texture index, so a far slot without a texture is not drawn; the
        // near ring queues its meshes one by one and has no such condition.
        if (slot->texture) m_batches.Append(slot->texture->index, slot->mesh);
    }
    m_batches.End();
}

void TerrainDrawing::_RenderWater() {
    m_waterBatches.Begin(2, m_windowOffset);
    // Stopping at m_drawSlotCount matters: slots beyond it were not tested this frame and may hold
    // an old visible mark.
    for (int i = 0; i < m_drawSlotCount; ++i) {
        const RingSlot& slot = m_ringSlots[i];
        if (slot.visible == 1 && slot.texture && slot.texture->hasWater && slot.waterMesh)
            m_waterBatches.Append(slot.texture->index, slot.waterMesh);
    }
    m_waterBatches.End();
}
