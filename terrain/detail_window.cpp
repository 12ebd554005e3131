// The window of detail tiles around the camera's tile: its shift as the camera crosses tiles, the
// filling of a tile from the detail grid, the blend into the coarse heights toward the window's
// edge, and the tile objects of the tiles nearest the camera.
#include <cstdlib>
#include <cstring>

#include "terrain/terrain_drawing.h"
#include "terrain/terrain_manager.h"
#include "terrain/tile_object_mesh.h"
#include "terrain/tile_transforms.h"
#include "interfaces/gfx.h"

namespace {

// Counted in tiles along both axes, so objects stand on at most 5 x 5 tiles around the camera's
// tile.
constexpr int kTileObjectReach = 2;

}  // namespace

// Moves the window to a new centre tile without refilling what it still covers. Slots store their
// place relative to the centre, so a filled slot that stays inside only has its dx and dy changed,
// and the others are handed to the places that came free. With d = 2 and a step of one column up,
// ddx is 1: the slot at dx 2 becomes 1, while one at dx -2 would become -3, is dropped, and can
// serve the new column at dx 2.
void TerrainDrawing::ShiftDetailWindow(int column, int row) {
    TerrainManagerClass& t = m_terrain;
    int d = t.m_detailMeshSize;
    int count = m_detailSlots.GetCount();
    if (d < 1 || count == 0) return;
    int ddx = column - t.m_detailCentre[0], ddy = row - t.m_detailCentre[1];
    int side = 2 * d + 1;
    // A jump of more than d tiles along either axis takes the other branch, which keeps nothing.
    if (std::abs(ddx) <= d && std::abs(ddy) <= d) {
        std::memset(m_detailOccupancy.data, 0, static_cast<size_t>(m_detailOccupancy.GetCount()));
        for (int i = 0; i < count; ++i) {
            DetailSlot& slot = m_detailSlots[i];
            uint8_t flags = m_detailSlotFlags[i];
            // Cleared first and given back only to filled slots that stay inside. A slot never
            // filled loses its place here too, along with its sphere and outside marks, which
            // belonged to the old tile.
            m_detailSlotFlags[i] = 0;
            if (!(flags & SLOT_FILLED)) continue;
            int nx = slot.dx - ddx, ny = slot.dy - ddy;
            if (std::abs(nx) > d || std::abs(ny) > d) continue;
            slot.dx = static_cast<int16_t>(nx);
            slot.dy = static_cast<int16_t>(ny);
            // Row by row from the window's low corner: with d = 2 and side 5, nx = 1 and ny = -2
            // give index 3.
            m_detailOccupancy[(ny + d) * side + nx + d] = 1;
            m_detailSlotFlags[i] = flags;
        }
        // Runs through the slots once for the whole window: slots before it are either filled or
        // already given a place.
        int next = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (m_detailOccupancy[y * side + x]) continue;
                while (next < count && (m_detailSlotFlags[next] & SLOT_FILLED)) ++next;
                // Leaves the row only; later rows stop at their first free place in the same way,
                // which then stays without a slot.
                if (next >= count) break;
                m_detailSlots[next].dx = static_cast<int16_t>(x - d);
                m_detailSlots[next].dy = static_cast<int16_t>(y - d);
                // The slot just placed still has no filled flag, so without this step the next
                // free place would take the same slot again.
                ++next;
            }
        }
    } else {
        // The slots keep their dx and dy, which are relative to the centre and so name new tiles
        // once it moves. Clearing the flags makes them be filled again.
        std::memset(m_detailSlotFlags.data, 0, static_cast<size_t>(count));
    }
    t.m_detailCentre[0] = column;
    t.m_detailCentre[1] = row;
}

// Goes over the slots once a frame: place, cull, fill if needed, blend, submit. Filling waits
// until a slot is first seen, so a shift of the window costs nothing for tiles out of view.
void TerrainDrawing::_RenderDetailWindow() {
    TerrainManagerClass& t = m_terrain;
    // Cut to a whole number, as _FillDetailSlot does for the world origins, so that drawn places
    // and height lookups use the same tile step.
    float ts = static_cast<float>(static_cast<int>(t.m_tileField.tileSize));
    for (int i = 0; i < m_detailSlots.GetCount(); ++i) {
        DetailSlot* slot = &m_detailSlots[i];
        uint8_t& flags = m_detailSlotFlags[i];
        slot->offset[0] = m_windowOffset[0] + static_cast<float>(slot->dx) * ts;
        slot->offset[1] = m_windowOffset[1] + static_cast<float>(slot->dy) * ts;
        slot->offset[2] = m_windowOffset[2];
        // Reset before any of the skips below, because _SubmitTileObjects reads it later to decide
        // whose objects are drawn.
        slot->visible = 0;
        if (!slot->mesh) continue;
        // The flags go in by pointer, so the call can change them; the test for SLOT_OUTSIDE has
        // to stay after it. The water mesh takes over the ground's sphere, since it covers the
        // same tile.
        if (!(flags & SLOT_SPHERE_SET) && _SetSphereHeight(slot->record, &flags, slot->dx, slot->dy) &&
            t.m_settings.waterEffect && slot->waterMesh) {
            MeshRecord& water = slot->waterMesh->GetRecord()->mesh;
            std::memcpy(water.sphereCentre, slot->record->mesh.sphereCentre, sizeof water.sphereCentre);
            water.sphereRadius = slot->record->mesh.sphereRadius;
        }
        if (flags & SLOT_OUTSIDE) continue;
        float sphere[4];
        std::memcpy(sphere, slot->record->mesh.sphereCentre, 3 * sizeof(float));
        sphere[3] = slot->record->mesh.sphereRadius;
        if (m_camera->IsSphereVisible(sphere, slot->offset) != 1) continue;
        slot->visible = 1;
        if (!(flags & SLOT_FILLED)) {
            // Set before the fill and kept even when the fill returns early, so a slot with no
            // tile under it is not tried again each frame.
            flags |= SLOT_FILLED;
            _FillDetailSlot(slot);
        }
        // Must come after the fill and before the submit: for a blended slot the fill only stores
        // the fine and coarse values, and this call writes the heights and normals into the mesh.
        if (slot->blended == 1) BlendDetailHeights(slot);
        slot->mesh->SubmitAtPosition(slot->offset);
        if (t.m_settings.waterEffect && slot->texture && slot->texture->hasWater && slot->waterMesh)
            slot->waterMesh->SubmitAtPosition(slot->offset);
        if (t.m_settings.landfixDensity > 0) _UpdateTileObjects(slot);
    }
    t.m_redrawFlag = 0;
}

// Gives a slot the materials, texture coordinates, heights and normals of the tile it now stands
// on. Depending on the tile and the settings, heights go straight into the mesh or into the fine
// and coarse arrays that BlendDetailHeights mixes later.
void TerrainDrawing::_FillDetailSlot(DetailSlot* slot) {
    TerrainManagerClass& t = m_terrain;
    int tile = _TileIndexAt(slot->dx, slot->dy);
    if (tile < 0) return;
    const TileRecord& record = t.m_tileField.tiles[tile];
    _TakeTileMaterials(&slot->texture, slot->record, slot->waterMesh, tile);
    // Objects built for the slot's former tile no longer fit; _UpdateTileObjects builds them anew.
    slot->objectsBuilt = 0;
    // The detail grid is built for the tile last looked up, so the index is set by hand here in
    // place of a lookup.
    t.m_tileField.lastIndex = tile;
    int ts = static_cast<int>(t.m_tileField.tileSize);
    slot->worldOrigin[0] = m_windowOrigin[0] + static_cast<double>(slot->dx) * ts;
    slot->worldOrigin[1] = m_windowOrigin[1] + static_cast<double>(slot->dy) * ts;
    slot->worldOrigin[2] = m_windowOrigin[2];
    TexCoordOrientation orient = PickTexCoordOrientation(record.orientation);
    TerrainDetail& detail = t.m_detail;
    auto* vertices = static_cast<float*>(slot->record->mesh.vertices);
    int count = slot->record->mesh.vertexCount;
    // Tested only now, so a slot without grids still has its materials and world origin.
    if (!detail.baseGrid || !slot->detailData || !slot->coarseData) return;

    // True when the tile's texture has water; the ground under it is then read through
    // GridDryNormal.
    bool dry = slot->texture && slot->texture->hasWater;
    auto detailed = [&](int k, float normal[3]) {
        return dry ? detail.GridDryNormal(k, normal) : detail.GridDetailNormal(k, normal);
    };
    // Works from world coordinates, so two tiles ask for the same point on a shared edge: with
    // tiles of 1000, origin 3000 plus 1000 and origin 4000 plus 0 are both 4000. Points outside
    // the terrain give 0.
    auto borderHeight = [&](const float* vertex) {
        return t.GetMeshHeight(slot->worldOrigin[0] + vertex[0], slot->worldOrigin[1] + vertex[1]);
    };

    // Plain tiles have no detail to fade, so their heights are final and BlendDetailHeights is not
    // called for them.
    if (record.kind == TILE_PLAIN) {
        slot->blended = 0;
        detail.BuildBaseGrid(t.m_heightField, slot->worldOrigin[0], slot->worldOrigin[1]);
        for (int i = 0; i < count; ++i) {
            // Eight floats a vertex: position, normal from 3, texture coordinates from 6.
            float* vertex = vertices + 8 * i;
            if (slot->baseTexCoords) orient(vertex + 6, slot->baseTexCoords + 2 * i);
            vertex[2] = detail.GridNormal(slot->detailData[i].gridIndex, vertex + 3);
        }
        return;
    }
    // The order matters: select the map, then build the grids, then walk the vertices.
    // borderHeight ends in _GroundHeight, which selects a map for whatever tile it meets, so the
    // selection no longer holds once the loops have begun.
    detail.Select(record.kind, record.orientation);
    detail.BuildBaseGrid(t.m_heightField, slot->worldOrigin[0], slot->worldOrigin[1]);
    detail.BuildDetailGrid(t.m_tileField, record.edgeFlags);
    if (t.m_settings.detailDistanceBlend) {
        slot->blended = 1;
        // Keeps the first blend from taking its early way out, which would leave the former tile's
        // heights in the mesh.
        slot->allNear = 0;
        for (int i = 0; i < count; ++i) {
            float* vertex = vertices + 8 * i;
            if (slot->baseTexCoords) orient(vertex + 6, slot->baseTexCoords + 2 * i);
            DetailVertex& fine = slot->detailData[i];
            DetailVertex& coarse = slot->coarseData[i];
            coarse.height = detail.GridNormal(fine.gridIndex, coarse.normal);
            fine.height = detailed(fine.gridIndex, fine.normal);
            // A tile's border takes the ground height its neighbours take there.
            if (fine.onBorder) fine.height = borderHeight(vertex);
        }
    } else {
        slot->blended = 0;
        for (int i = 0; i < count; ++i) {
            float* vertex = vertices + 8 * i;
            if (slot->baseTexCoords) orient(vertex + 6, slot->baseTexCoords + 2 * i);
            vertex[2] = detailed(slot->detailData[i].gridIndex, vertex + 3);
            if (slot->detailData[i].onBorder) vertex[2] = borderHeight(vertex);
        }
    }
}

// Writes heights and normals by squared distance: fine up to the inner limit, coarse from the
// outer one, a mix between. It runs for visible blended slots each frame, as the distances change
// with the camera.
void TerrainDrawing::BlendDetailHeights(DetailSlot* slot) {
    if (!slot->record || !slot->detailData || !slot->coarseData) return;
    const float* offset = slot->offset;
    // If the last pass used fine values throughout and the sphere's centre is still close enough,
    // the mesh already holds the right values and the loop is spared.
    if (slot->allNear == 1) {
        const float* c = slot->record->mesh.sphereCentre;
        float x = c[0] + offset[0], y = c[1] + offset[1], z = c[2] + offset[2];
        if (x * x + y * y + z * z < m_fadeAllNearSq) return;
    }
    // Assumed true, then cleared by the first vertex beyond the inner limit.
    slot->allNear = 1;
    auto* vertices = static_cast<float*>(slot->record->mesh.vertices);
    for (int i = 0; i < slot->record->mesh.vertexCount; ++i) {
        float* vertex = vertices + 8 * i;
        float x = vertex[0] + offset[0], y = vertex[1] + offset[1], z = vertex[2] + offset[2];
        float distanceSq = x * x + y * y + z * z;
        const DetailVertex& fine = slot->detailData[i];
        const DetailVertex& coarse = slot->coarseData[i];
        if (distanceSq <= m_fadeInnerSq) {
            vertex[2] = fine.height;
            std::memcpy(vertex + 3, fine.normal, sizeof fine.normal);
        } else if (distanceSq >= m_fadeOuterSq) {
            vertex[2] = coarse.height;
            std::memcpy(vertex + 3, coarse.normal, sizeof coarse.normal);
            slot->allNear = 0;
        } else {
            // The weight is linear in squared distance. With limits 100 and 400 and a scale of
            // 1/300, a squared distance of 250 gives w = 0.5, so heights 12 and 10 mix to 11.
            float w = (distanceSq - m_fadeInnerSq) * m_fadeScale;
            vertex[2] = (1.0f - w) * fine.height + w * coarse.height;
            for (int k = 0; k < 3; ++k) vertex[3 + k] = (1.0f - w) * fine.normal[k] + w * coarse.normal[k];
            slot->allNear = 0;
        }
    }
}

// Builds a near slot's objects once and keeps them until the slot is refilled or is seen outside
// the reach; clearing objectsBuilt there makes them be built again when it comes back.
void TerrainDrawing::_UpdateTileObjects(DetailSlot* slot) {
    if (std::abs(slot->dx) <= kTileObjectReach && std::abs(slot->dy) <= kTileObjectReach) {
        if (slot->objectsBuilt == 0 && slot->objects && slot->texture) {
            int tile = _TileIndexAt(slot->dx, slot->dy);
            // A slot without a tile has index -1, which must not reach the tile array.
            int orientation = tile >= 0 ? m_terrain.m_tileField.tiles[tile].orientation : 0;
            slot->objects->Build(&m_terrain, slot->texture, slot->worldOrigin, tile, orientation);
            slot->objectsBuilt = 1;
        }
    } else {
        slot->objectsBuilt = 0;
    }
}

// Relies on visible and objectsBuilt as _RenderDetailWindow left them, so it has to run after that
// pass in the same frame.
void TerrainDrawing::_SubmitTileObjects() {
    // Every solid object mesh of the frame is listed before every alpha one.
    for (int i = 0; i < m_detailSlots.GetCount(); ++i) {
        DetailSlot& slot = m_detailSlots[i];
        if (slot.visible == 1 && slot.objectsBuilt == 1 && slot.objects) slot.objects->SubmitSolid(slot.offset);
    }
    for (int i = 0; i < m_detailSlots.GetCount(); ++i) {
        DetailSlot& slot = m_detailSlots[i];
        if (slot.visible == 1 && slot.objectsBuilt == 1 && slot.objects) slot.objects->SubmitAlpha(slot.offset);
    }
}

// ---- noise overlay ----

void TerrainDrawing::_UpdateNoiseOverlay() {
    TerrainManagerClass& t = m_terrain;
    const HeightField& heights = t.m_heightField;
    int ns = static_cast<int>(heights.spacing);
    double x = m_cameraPosition[0], y = m_cameraPosition[1], z = m_cameraPosition[2];
    int column = static_cast<int>(x * heights.inverseSpacing), row = static_cast<int>(y * heights.inverseSpacing);
    // The overlay is pinned to the height sample at the low corner of the camera's cell, not to
    // the camera: with spacing 100 and x = 1234.5 the column is 12, the origin 1200 and the offset
    // -34.5.
    m_noiseOrigin[0] = static_cast<double>(column) * ns;
    m_noiseOrigin[1] = static_cast<double>(row) * ns;
    m_noiseOrigin[2] = 0.0;
    m_noiseOffset[0] = static_cast<float>(m_noiseOrigin[0] - x);
    m_noiseOffset[1] = static_cast<float>(m_noiseOrigin[1] - y);
    // Patch heights are absolute, as the origin's z is 0, so only the camera's height is taken
    // off.
    m_noiseOffset[2] = static_cast<float>(-z);
    int sample = heights.width * row + column;
    // Looking up the patch heights is the costly part, so it is done only when the camera enters
    // another cell. The fade depends on the exact position and is redone below on every call.
    if (sample != t.m_noiseCentreSample) {
        t.m_noiseCentreSample = sample;
        _SetNoisePatchHeights();
    }
    RenderNoiseOverlay();
}

// Lays the patches on the ground around m_noiseOrigin, which must be set first. It uses the same
// lookup as the tile borders.
void TerrainDrawing::_SetNoisePatchHeights() {
    for (int p = 0; p < m_noisePatches.GetCount(); ++p) {
        if (!m_noisePatches[p].mesh) continue;
        MeshRecord& mesh = m_noisePatches[p].mesh->GetRecord()->mesh;
        auto* vertices = static_cast<float*>(mesh.vertices);
        for (int i = 0; i < mesh.vertexCount; ++i) {
            float* vertex = vertices + 9 * i;
            vertex[2] = m_terrain.GetMeshHeight(vertex[0] + m_noiseOrigin[0], vertex[1] + m_noiseOrigin[1]);
        }
    }
}

void TerrainDrawing::RenderNoiseOverlay() {
    m_batches.BeginOverlay(m_noiseOffset);
    for (int p = 0; p < m_noisePatches.GetCount(); ++p) {
        NoisePatch& patch = m_noisePatches[p];
        if (!patch.mesh) continue;
        MeshRecord& mesh = patch.mesh->GetRecord()->mesh;
        auto* vertices = static_cast<float*>(mesh.vertices);
        for (int i = 0; i < mesh.vertexCount; ++i) {
            // Nine floats a vertex here, against eight in the detail tiles.
            float* vertex = vertices + 9 * i;
            float x = vertex[0] + m_noiseOffset[0], y = vertex[1] + m_noiseOffset[1], z = vertex[2] + m_noiseOffset[2];
            float distanceSq = x * x + y * y + z * z;
            float a;
            if (distanceSq <= patch.nearSq) a = 1.0f;
            else if (distanceSq >= patch.farSq) a = 0.0f;
            else a = 1.0f - (distanceSq - patch.nearSq) * patch.fadeScale;
            // The same fade goes into all four floats after the position: 1 up to nearSq, 0 from
            // farSq.
            vertex[3] = vertex[4] = vertex[5] = vertex[6] = a;
        }
        // Appended only after its vertices have this frame's fade.
        m_batches.AppendOverlay(patch.mesh);
    }
    m_batches.EndOverlay();
}
