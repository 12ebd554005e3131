/*
 * Builds the small-scale relief laid over the terrain height field, as square grids sampled per
 * tile. TerrainDetail::SetUp allocates the grids, fills one noise map and makes one DetailMap for
 * each height map image, in four orientations. For a tile, BuildBaseGrid samples the height field
 * and BuildDetailGrid chooses or fades the detail for the selected map and orientation; the
 * GridNormal family then reads both grids. Grids have a border of one cell around the tile, so
 * normals at its edge have neighbours on both sides.
 */
#include "terrain/detail_map.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/hot_spot_image.h"
#include "terrain/height_field.h"
#include "terrain/noise_table.h"
#include "terrain/terrain_maths.h"
#include "terrain/terrain_texture_list.h"
#include "terrain/tile_field.h"

namespace {

float* _NewGrid(int side) {
    size_t bytes = size_t(side) * size_t(side) * sizeof(float);
    // The size is passed on as an int. The largest side that fits is 23170, at 2147395600 bytes.
    if (bytes > 0x7FFFFFFF) return nullptr;
    auto* grid = static_cast<float*>(AllocBlockMemory(static_cast<int>(bytes)));
    if (grid) std::memset(grid, 0, bytes);
    return grid;
}

// Rounding half away from zero, as the image lookup of height maps does.
int _Round(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

bool DetailMap::Init(float newTileSize, int newResolution) {
    // A tile of 16 cells has 17 points across plus one border point on each side, 19 in all; index
    // 0 is point -1.
    int newSide = newResolution + 3;
    // Must run before side changes: grids of the old size cannot be reused. With an equal side,
    // existing grids keep their contents until filled.
    if (newSide != side) Free();
    side = newSide;
    resolution = static_cast<float>(newResolution);
    tileSize = newTileSize;
    cellSize = newTileSize / resolution;
    inverseCellSize = 1.0f / cellSize;
    bool complete = true;
    for (float*& grid : grids) {
        if (!grid) grid = _NewGrid(side);
        // One failed grid does not stop the others; the fill methods skip null grids and Nearest
        // reads them as 0.
        complete = complete && grid;
    }
    return complete;
}

void DetailMap::FillNoise(const NoiseTable& noise, float scale, float frequency) {
    if (grids[0]) {
        // One tile spans 256 * frequency units of noise, so at frequency 1 and 16 cells
        // neighbouring points are 16 units apart.
        float s = frequency * 256.0f / tileSize;
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                float x = (i - 1) * cellSize * s;
                float y = (j - 1) * cellSize * s;
                float coarse = noise.Noise(x, y);
                float fine = noise.Noise(4.0f * x, 4.0f * y);
                // With noise from -1 to 1 the sum runs from 0 to 1, so the height stays between 0
                // and scale.
                grids[0][j * side + i] = (fine * 0.2f + (coarse * 0.3f + 0.5f)) * scale;
            }
        }
    }
    // The noise is the same whichever way a tile is turned: one orientation is enough.
    for (int o = 1; o < 4; ++o) {
        FreeBlockMemory(grids[o]);
        grids[o] = nullptr;
    }
}

void DetailMap::FillHeightMap(const HotSpotImage* image, float heightMapScale) {
    // an image that did not load reads as none (every sample -1)
    if (image && !image->pixels) image = nullptr;
    int imageWidth = image ? image->width : 0;
    int imageHeight = image ? image->height : 0;
    for (int o = 0; o < 4; ++o) {
        float* grid = grids[o];
        if (!grid) continue;
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                // Samples half a cell beyond the point's own position (i - 1) / resolution; the
                // border falls outside 0 to 1 and is clamped below.
                float s = (i - 0.5f) / resolution;
                float t = (j - 0.5f) / resolution;
                float u, v;
                // Each case is a quarter turn further: case 1 equals case 0 taken at (1 - t, s),
                // and case 2 equals it at (1 - s, 1 - t). None mirrors the image.
                switch (o) {
                    case 0: u = s; v = 1.0f - t; break;
                    case 1: u = 1.0f - t; v = 1.0f - s; break;
                    case 2: u = 1.0f - s; v = t; break;
                    default: u = t; v = s; break;
                }
                u = Clamp01(u);
                v = Clamp01(v);
                int pixel = image ? image->GetPixel(_Round((imageWidth - 1) * u), _Round((imageHeight - 1) * v)) : -1;
                // Pixel 64 is level. With scale 2, pixel 192 gives (192 - 64) * 2 / 256 = 1, and
                // pixel 0 gives -0.5.
                grid[j * side + i] = (pixel - 64) * heightMapScale / 256.0f;
            }
        }
    }
}

float DetailMap::Nearest(int col, int row, int orientation) {
    float* q = grids[orientation & 3];
    // Accepts -1 to resolution + 1, the border included; anything else reads as flat and leaves
    // currentGrid alone.
    if (!q || col < -1 || row < -1 || col + 1 >= side || row + 1 >= side) return 0.0f;
    currentGrid = q;
    return q[(row + 1) * side + col + 1];
}

void DetailMap::Free() {
    for (float*& grid : grids) {
        FreeBlockMemory(grid);
        grid = nullptr;
    }
    currentGrid = nullptr;
}

void TerrainDetail::SetUp(int resolution, float tileSize, const NoiseTable& noise, float detailScale,
                          float detailFrequency, const TerrainTextureList& textures) {
    if (gridSide != resolution + 3 || !baseGrid || !fadedGrid) {
        FreeBlockMemory(baseGrid);
        FreeBlockMemory(fadedGrid);
        gridSide = resolution + 3;
        gridResolution = static_cast<float>(resolution);
        baseGrid = _NewGrid(gridSide);
        fadedGrid = _NewGrid(gridSide);
    }
    gridCellSize = tileSize / static_cast<float>(resolution);
    inverseTileSize = 1.0f / tileSize;

    noiseDetail.Init(tileSize, resolution);
    noiseDetail.FillNoise(noise, detailScale, detailFrequency);

    // The list holds plain pointers owned by this object, so the maps are deleted before the list
    // forgets them.
    for (int i = 0; i < detailMaps.GetCount(); ++i) delete static_cast<DetailMap*>(detailMaps.Get(i));
    detailMaps.Free();
    for (int i = 0; i < textures.heightMaps.GetCount(); ++i) {
        auto* map = new DetailMap;
        if (!map) break;
        map->Init(tileSize, resolution);
        // The scale is that of the first texture naming the image.
        float scale = 0.0f;
        for (int t = 0; t < textures.Count(); ++t) {
            if (textures.Get(t)->heightMapIndex == i) {
                scale = textures.Get(t)->heightMapScale;
                break;
            }
        }
        map->FillHeightMap(textures.HeightMapImage(i), scale);
        if (!detailMaps.Add(map)) {
            delete map;
            // Stops rather than skips, so that a map's position in the list stays equal to its
            // height map index.
            break;
        }
    }
    // The old maps are gone, so no pointer to them may remain. Clearing detailGrid also forces the
    // next BuildDetailGrid to refresh, even if a new map lands at an old address.
    detailMap = nullptr;
    detailOrientation = 0;
    detailGrid = nullptr;
    cachedEdgeFlags = 0;
    cachedOrientation = -1;
    cachedMap = nullptr;
}

int TerrainDetail::_NearestIndex(float fraction) const {
    float resolution = detailMap ? detailMap->resolution : gridResolution;
    // Adding 0.4 before truncation absorbs float error at grid points: with 16 cells, 0.1875 gives
    // 3.4 and so 3. From 0.6 of a cell onward the next point is taken.
    return static_cast<int>(fraction * resolution + 0.4f);
}

float TerrainDetail::DetailHeightNearest(float u, float v) {
    if (!detailMap) return 0.0f;
    return detailMap->Nearest(_NearestIndex(u), _NearestIndex(v), detailOrientation);
}

float TerrainDetail::NoiseHeight(float u, float v) { return noiseDetail.Sample(u, v, 0); }

float TerrainDetail::NoiseHeightNearest(float u, float v) {
    int col = static_cast<int>(u * noiseDetail.resolution + 0.4f);
    int row = static_cast<int>(v * noiseDetail.resolution + 0.4f);
    return noiseDetail.Nearest(col, row, 0);
}

void TerrainDetail::BuildBaseGrid(const HeightField& heights, double x0, double y0) {
    if (!baseGrid) return;
    for (int j = 0; j < gridSide; ++j) {
        for (int i = 0; i < gridSide; ++i) {
            // Positions stay in double until only the fraction within a cell is left, which keeps
            // precision far from the origin.
            double x = x0 + (i - 1) * gridCellSize;
            double y = y0 + (j - 1) * gridCellSize;
            // Points left of or below the origin fall into cell 0 (truncation toward zero).
            double sx = x * heights.inverseSpacing;
            double sy = y * heights.inverseSpacing;
            int c = static_cast<int>(sx);
            int r = static_cast<int>(sy);
            baseGrid[j * gridSide + i] =
                static_cast<float>(heights.TriangleHeight(c, r, static_cast<float>(sx - c), static_cast<float>(sy - r)));
        }
    }
}

// Leaves detailGrid pointing at the map's own grid when there are no edge flags, and at the
// private faded copy otherwise. The copy is reused while flags, orientation and map are unchanged.
// detailGrid may end up null, which the normal functions treat as no detail.
void TerrainDetail::BuildDetailGrid(TileField& tiles, int edgeFlags) {
    float* selected = detailMap ? detailMap->grids[detailOrientation & 3] : nullptr;
    bool fresh = !detailGrid || cachedEdgeFlags != edgeFlags || cachedOrientation != detailOrientation ||
                 cachedMap != detailMap;
    if (edgeFlags == 0) {
        if (fresh) detailGrid = selected;
    } else {
        detailGrid = fadedGrid;
        if (fresh && fadedGrid) {
            size_t bytes = size_t(gridSide) * size_t(gridSide) * sizeof(float);
            // A map of another size cannot be copied point for point, so it counts as flat, as
            // does no map.
            if (selected && detailMap->side == gridSide) std::memcpy(fadedGrid, selected, bytes);
            else std::memset(fadedGrid, 0, bytes);
            for (int j = 0; j < gridSide; ++j) {
                for (int i = 0; i < gridSide; ++i) {
                    float u = (i - 1) / gridResolution;
                    float v = (j - 1) / gridResolution;
                    if (!tiles.InEdgeBand(u, v)) continue;
                    float& value = fadedGrid[j * gridSide + i];
                    // Scales the copy, never the map's grid, which other tiles share.
                    value = tiles.EdgeFade(u, v) * value;
                    // Any of bits 8 to 15 adds noise in the edge band, on top of the faded detail.
                    if (edgeFlags & 0xFF00) value += tiles.NoiseEdgeBlend(u, v) * NoiseHeightNearest(u, v);
                }
            }
        }
    }
    cachedEdgeFlags = static_cast<uint16_t>(edgeFlags);
    cachedOrientation = detailOrientation;
    cachedMap = detailMap;
}

int TerrainDetail::GridIndex(float u, float v) const {
    // With 16 cells and side 19, u = 0.5 and v = 0.25 give (4 + 1) * 19 + 8 + 1 = 104. For u and v
    // from 0 to 1 the result never lies on the border, as the normal functions need.
    return (static_cast<int>(v * gridResolution + 0.4f) + 1) * gridSide + static_cast<int>(u * gridResolution + 0.4f) + 1;
}

// Takes the slope from the neighbours on either side, two cells apart, and returns the height at
// k. Heights 10 and 12 with a cell of 5 give x = -2 against z = 10, leaning away from the rise.
// BuildBaseGrid must have filled the grid, and k must not be a border point.
float TerrainDetail::GridNormal(int k, float out[3]) const {
    const float* b = baseGrid;
    int n = gridSide;
    out[0] = b[k - 1] - b[k + 1];
    out[1] = b[k - n] - b[k + n];
    out[2] = 2.0f * gridCellSize;
    NormalizeIfLong(out);
    return b[k];
}

float TerrainDetail::GridDetailNormal(int k, float out[3]) const {
    const float* b = baseGrid;
    const float* d = detailGrid;
    if (!d) return GridNormal(k, out);
    int n = gridSide;
    out[0] = (b[k - 1] + d[k - 1]) - (b[k + 1] + d[k + 1]);
    out[1] = (b[k - n] + d[k - n]) - (b[k + n] + d[k + n]);
    out[2] = 2.0f * gridCellSize;
    NormalizeIfLong(out);
    return b[k] + d[k];
}

float TerrainDetail::GridDryNormal(int k, float out[3]) const {
    const float* b = baseGrid;
    const float* d = detailGrid;
    if (!d) return GridNormal(k, out);
    int n = gridSide;
    // Negative detail is water, which lies flat at the height field.
    auto dry = [&](int e) { return b[e] + (d[e] > 0.0f ? d[e] : 0.0f); };
    out[0] = dry(k - 1) - dry(k + 1);
    out[1] = dry(k - n) - dry(k + n);
    out[2] = 2.0f * gridCellSize;
    NormalizeIfLong(out);
    return dry(k);
}

void TerrainDetail::Free() {
    FreeBlockMemory(baseGrid);
    FreeBlockMemory(fadedGrid);
    baseGrid = fadedGrid = nullptr;
    detailGrid = nullptr;
    // A side of 0 makes the next SetUp allocate both grids again.
    gridSide = 0;
    noiseDetail.Free();
    for (int i = 0; i < detailMaps.GetCount(); ++i) delete static_cast<DetailMap*>(detailMaps.Get(i));
    detailMaps.Free();
    detailMap = nullptr;
    cachedMap = nullptr;
    cachedOrientation = -1;
    cachedEdgeFlags = 0;
}
