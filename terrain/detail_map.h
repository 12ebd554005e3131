// Detail heights on top of the height field: a square grid of heights over one tile, one grid per
// quarter turn of the texture. The noise detail (tile kind 1) comes from the value noise; a height
// map (kind 2 and above) from an 8-bit image whose palette index 64 is the zero level.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"
#include "terrain/terrain_maths.h"

class HotSpotImage;
class HeightField;
class TileField;
class TerrainTextureList;
struct NoiseTable;

class DetailMap {
public:
    SHELL_ALLOCATED

    int32_t side = 0;  // resolution + 3: one border sample before the tile, two after it
    float* grids[4] = {};
    float* currentGrid = nullptr;
    float resolution = 0.0f;  // detail samples per tile side
    float cellSize = 0.0f;
    float tileSize = 0.0f;
    float inverseCellSize = 0.0f;

    ~DetailMap() { Free(); }

    // Sizes the map and allocates (zeroed) the grids that are missing; false without memory.
    bool Init(float newTileSize, int newResolution);
    // Grid 0 from the value noise (0 to scale metres); the other orientations are freed.
    void FillNoise(const NoiseTable& noise, float scale, float frequency);
    // Every orientation from the image: (palette index - 64) x heightMapScale / 256 metres; an
    // image that is missing or did not load reads as index -1 everywhere.
    void FillHeightMap(const HotSpotImage* image, float heightMapScale);
    // Interpolated on the same diagonal split as the height field; u and v are tile fractions.
    // (In line: the ground queries of detailed tiles ask it.)
    float Sample(float u, float v, int orientation) {
        float* q = grids[orientation & 3];
        if (!q) return 0.0f;
        float fx = Clamp01(u) * resolution;
        float fy = Clamp01(v) * resolution;
        int c = static_cast<int>(fx);
        int r = static_cast<int>(fy);
        float a = fx - c;
        float b = fy - r;
        int e = (r + 1) * side + c + 1;
        float p00 = q[e], p10 = q[e + 1], p01 = q[e + side], p11 = q[e + side + 1];
        currentGrid = q;
        // Both triangles, then a pick (see HeightField::TriangleHeight).
        float upper = p11 + (p10 - p11) * (1.0f - b) + (p01 - p11) * (1.0f - a);
        float lower = p00 + (p10 - p00) * a + (p01 - p00) * b;
        return a >= 1.0f - b ? upper : lower;
    }
    // The sample (col, row), col and row from -1 to resolution + 1.
    float Nearest(int col, int row, int orientation);
    void Free();
};

// The detail state of a loaded terrain: the noise detail, one map per height-map image, the map
// selected for the tile last looked up, and the tile detail grid that the detail window fills for
// one tile at a time.
class TerrainDetail {
public:
    DetailMap noiseDetail;
    PointerArrayClass detailMaps;  // DetailMap*, one per height-map image
    DetailMap* detailMap = nullptr;
    int32_t detailOrientation = 0;

    int32_t gridSide = 0;
    float* baseGrid = nullptr;    // height-field heights at the detail points of one tile
    float* detailGrid = nullptr;  // a map's grid itself, or fadedGrid
    float* fadedGrid = nullptr;
    float gridCellSize = 0.0f;
    float inverseTileSize = 0.0f;
    float gridResolution = 0.0f;
    uint16_t cachedEdgeFlags = 0;
    int32_t cachedOrientation = -1;
    DetailMap* cachedMap = nullptr;

    ~TerrainDetail() { Free(); }

    // At flight start: the grids for resolution r samples per tile side, the noise detail and one
    // map per height-map image of the texture list.
    void SetUp(int resolution, float tileSize, const NoiseTable& noise, float detailScale, float detailFrequency,
               const TerrainTextureList& textures);
    // kind 0: no map; 1: the noise detail (one orientation); k >= 2: map k - 2 when it exists.
    void Select(int kind, int orientation) {
        if (kind == 1) {
            detailMap = &noiseDetail;
            detailOrientation = 0;
        } else if (kind >= 2 && kind - 2 < detailMaps.GetCount()) {
            detailMap = static_cast<DetailMap*>(detailMaps.Get(kind - 2));
            detailOrientation = orientation & 3;
        } else {
            detailMap = nullptr;
            detailOrientation = 0;
        }
    }
    // The selected map at tile fractions (u, v), 0 when none: interpolated, or nearest sample.
    float DetailHeight(float u, float v) { return detailMap ? detailMap->Sample(u, v, detailOrientation) : 0.0f; }
    float DetailHeightNearest(float u, float v);
    float NoiseHeight(float u, float v);
    float NoiseHeightNearest(float u, float v);

    // The tile detail grid, for the tile last looked up and its selected detail.
    void BuildBaseGrid(const HeightField& heights, double x0, double y0);
    void BuildDetailGrid(TileField& tiles, int edgeFlags);
    int GridIndex(float u, float v) const;
    float GridNormal(int k, float out[3]) const;
    float GridDetailNormal(int k, float out[3]) const;
    float GridDryNormal(int k, float out[3]) const;

    // Frees the grids and every map.
    void Free();

private:
    int _NearestIndex(float fraction) const;
};
