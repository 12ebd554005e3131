// The point queries every library asks many times a frame: no allocation, no file access, the
// outside test first.
#include <cstring>

#include "terrain/terrain_manager.h"
#include "terrain/terrain_maths.h"

namespace {

const float kUp[3] = {0.0f, 0.0f, 1.0f};
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

// NaN counts as outside, so no lookup ever sees it.
bool TerrainManagerClass::_IsOutside(double x, double y) const {
    return !(x >= 0.0) || x >= m_width || !(y >= 0.0) || y >= m_length;
}

double TerrainManagerClass::terGetBaseHeight(double x, double y) {
    if (_IsOutside(x, y)) return 0.0;
    return m_heightField.InterpolatedHeight(x, y);
}

double TerrainManagerClass::terGetBaseHeight2(double x, double y) { return terGetBaseHeight(x, y); }

double TerrainManagerClass::terGetSampleHeight(double x, double y) {
    if (_IsOutside(x, y)) return 0.0;
    return m_heightField.NearestSampleHeight(x, y);
}

// Everything the query calls is put in line: a call chain inside it leaves fewer independent
// queries in flight while their height samples come from memory.
[[gnu::flatten]] double TerrainManagerClass::terGetGroundHeight(double x, double y) {
    if (_IsOutside(x, y)) return 0.0;
    return _GroundHeight(x, y, false);
}

float TerrainManagerClass::GetMeshHeight(double x, double y) {
    if (_IsOutside(x, y)) return 0.0f;
    return static_cast<float>(_GroundHeight(x, y, true));
}

// Height field, then the tile's detail; near an edge toward a tile of another kind the detail
// fades out, and where that neighbour carries the noise detail the noise fades in.
float TerrainManagerClass::_GroundHeight(double x, double y, bool nearestDetail) {
    const TileRecord* tile = m_tileField.LookupTile(x, y);
    double h = m_heightField.InterpolatedHeight(x, y);
    if (!tile || tile->kind == TILE_PLAIN) return static_cast<float>(h);
    float u, v;
    m_tileField.TileFraction(&u, &v);
    if (_IsWaterTile(tile, u, v)) return static_cast<float>(h);
    m_detail.Select(tile->kind, tile->orientation);
    float d = nearestDetail ? m_detail.DetailHeightNearest(u, v) : m_detail.DetailHeight(u, v);
    float base = static_cast<float>(h);
    if (tile->edgeFlags == 0 || !m_tileField.InEdgeBand(u, v)) return base + d;
    float faded = m_tileField.EdgeFade(u, v) * d + base;
    if ((tile->edgeFlags & 0xFF00) == 0) return faded;
    float noise = nearestDetail ? m_detail.NoiseHeightNearest(u, v) : m_detail.NoiseHeight(u, v);
    return m_tileField.NoiseEdgeBlend(u, v) * noise + faded;
}

// Water is flat at the height field: all of a water texture's tiles, or where a height-mapped
// water texture's detail goes below zero.
int TerrainManagerClass::_IsWaterTile(const TileRecord* tile, float u, float v) {
    const TerrainTextureRecord* texture = m_textureList.Get(tile->texture);
    if (!texture || texture->hasWater == TEXTURE_DRY) return 0;
    if (texture->hasWater == TEXTURE_ALL_WATER) return 1;
    if (tile->kind < TILE_HEIGHT_MAP) return 0;
    m_detail.Select(tile->kind, tile->orientation);
    return m_detail.DetailHeight(u, v) < 0.0f ? 1 : 0;
}

int TerrainManagerClass::terIsWater(double x, double y) {
    if (_IsOutside(x, y)) return 0;
    const TileRecord* tile = m_tileField.LookupTile(x, y);
    if (!tile) return 0;
    float u, v;
    m_tileField.TileFraction(&u, &v);
    return _IsWaterTile(tile, u, v);
}

float TerrainManagerClass::terGetTileHeight(double x, double y) {
    if (_IsOutside(x, y)) return 0.0f;
    return m_tileField.TileMaxHeight(x, y);
}

void TerrainManagerClass::terGetGroundNormal(double x, double y, float out[3]) {
    if (_IsOutside(x, y)) {
        std::memcpy(out, kUp, sizeof kUp);
        return;
    }
    const TileRecord* tile = m_tileField.LookupTile(x, y);
    // Detailed tiles probe the ground a detail cell away; before the detail is set up there is no
    // cell, and the height field's own normal serves.
    if (tile && tile->kind != TILE_PLAIN && m_detail.gridCellSize > 0.0f) _DetailNormal(x, y, out);
    else m_heightField.PointNormal(x, y, out);
}

void TerrainManagerClass::terGetGroundOrientation(double x, double y, float out[9]) {
    if (_IsOutside(x, y)) {
        std::memcpy(out, kIdentity, sizeof kIdentity);
        return;
    }
    const TileRecord* tile = m_tileField.LookupTile(x, y);
    if (tile && tile->kind != TILE_PLAIN && m_detail.gridCellSize > 0.0f) _DetailOrientation(x, y, out);
    else m_heightField.PointOrientation(x, y, out);
}

void TerrainManagerClass::_DetailNormal(double x, double y, float out[3]) {
    double delta = m_detail.gridCellSize;
    TerrainInterface* terrain = this;
    float east = static_cast<float>(terrain->terGetGroundHeight(x + delta, y));
    float west = static_cast<float>(terrain->terGetGroundHeight(x - delta, y));
    float north = static_cast<float>(terrain->terGetGroundHeight(x, y + delta));
    float south = static_cast<float>(terrain->terGetGroundHeight(x, y - delta));
    out[0] = west - east;
    out[1] = south - north;
    out[2] = static_cast<float>(2.0 * delta);
    NormalizeIfLong(out);
}

void TerrainManagerClass::_DetailOrientation(double x, double y, float out[9]) {
    double delta = m_detail.gridCellSize;
    TerrainInterface* terrain = this;
    float east = static_cast<float>(terrain->terGetGroundHeight(x + delta, y));
    float west = static_cast<float>(terrain->terGetGroundHeight(x - delta, y));
    float north = static_cast<float>(terrain->terGetGroundHeight(x, y + delta));
    float south = static_cast<float>(terrain->terGetGroundHeight(x, y - delta));
    float step = static_cast<float>(2.0 * delta);
    float* right = out;
    float* forward = out + 3;
    float* up = out + 6;
    right[0] = step;
    right[1] = 0.0f;
    right[2] = east - west;
    NormalizeIfLong(right);
    float along[3] = {0.0f, step, north - south};
    CrossProduct(right, along, up);
    NormalizeIfLong(up);
    CrossProduct(up, right, forward);
}
