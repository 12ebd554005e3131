// The tile field: a coarser grid of square tiles over the height field. Each tile names its
// texture, how the texture is turned and its kind of detail; the field answers which tile lies
// under a point, keeps per tile the range of ground heights its detail can reach, and fades a
// tile's detail toward neighbours of another kind.
#pragma once
#include <cstdint>

#include "interfaces/ter.h"
#include "terrain/terrain_maths.h"

class HeightField;
class TerrainTextureList;

// Bits of TileRecord::edgeFlags. The low byte marks a neighbour of another kind; the high byte
// (the same bit shifted by 8) a noise-detail neighbour of a height-mapped tile.
enum TileEdgeFlag : uint16_t {
    TILE_EDGE_ABOVE = 1,
    TILE_EDGE_BELOW = 2,
    TILE_EDGE_RIGHT = 4,
    TILE_EDGE_LEFT = 8,
    TILE_EDGE_ABOVE_RIGHT = 16,
    TILE_EDGE_ABOVE_LEFT = 32,
    TILE_EDGE_BELOW_RIGHT = 64,
    TILE_EDGE_BELOW_LEFT = 128,
};

enum TileKind : uint16_t {
    TILE_PLAIN = 0,
    TILE_NOISE_DETAIL = 1,
    TILE_HEIGHT_MAP = 2,
};

struct TileHeightRange {
    float maxHeight;
    float minHeight;
};

class TileField {
public:
    int16_t width = 0;   // tiles along x
    int16_t length = 0;  // tiles along y
    double tileSize = 0.0;
    double inverseTileSize = 0.0;
    TileRecord* tiles = nullptr;
    TileHeightRange* heightRanges = nullptr;
    double sightStep = 0.0;  // sampling step of the segment tests, metres

    // The last lookup (scratch state: queries come from the host's thread only).
    int32_t lastIndex = -1;
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    float scaledX = 0.0f;
    float scaledY = 0.0f;
    float fadeX = 1.0f;
    float fadeY = 1.0f;

    ~TileField() { Free(); }

    // Frees the records and the height ranges.
    void Free();
    // width x length uninitialised records; false (no tiles) when refused or without memory.
    bool Allocate(int newWidth, int newLength, double newTileSize);
    // Reads a .TFD file; false with a trace, and no tiles, when it cannot be read or is refused.
    bool ReadFile(const char* fileName);
    void WriteFile(const char* fileName) const;
    bool CopyFrom(int newWidth, int newLength, double newTileSize, const TileRecord* source);
    // Texture 0, a random quarter turn, noise detail and no edge flags on every tile.
    bool MakeGenerated(int newWidth, int newLength, double newTileSize);

    int TileCount() const { return tiles ? width * length : 0; }
    // The tile under a point of the terrain, or null when there are no tiles. A point beyond a
    // tile field smaller than the terrain takes the nearest edge tile. (In line: every ground
    // query starts here.)
    TileRecord* LookupTile(double x, double y) {
        if (!tiles) {
            lastIndex = -1;
            return nullptr;
        }
        double columns = x * inverseTileSize;
        scaledX = static_cast<float>(columns);
        scaledY = static_cast<float>(y * inverseTileSize);
        // A tile field that covers less than the height field lends its edge tiles to the rest.
        lastColumn = ClampedCell(columns, width);
        lastRow = ClampedCell(scaledY, length);
        lastIndex = width * lastRow + lastColumn;
        return &tiles[lastIndex];
    }
    // Tile-local fractions of the point of the last lookup, each within [0, 1].
    void TileFraction(float* u, float* v) const {
        *u = Clamp01(scaledX - static_cast<float>(lastColumn));
        *v = Clamp01(scaledY - static_cast<float>(lastRow));
    }
    // Index of the tile under a point, clamped into the field (no lookup state changes).
    int IndexAt(double x, double y) const;

    // Tile texture indices beyond the texture list become 0; used textures are marked.
    void ValidateTextures(TerrainTextureList& textures);
    // At flight start: kinds from the textures' height maps, edge flags, height ranges, sightStep.
    void SetUp(int detailResolution, float detailScale, const HeightField& heights, const TerrainTextureList& textures);
    uint16_t ComputeEdgeFlags(int c, int r) const;

    // The detail fade near the edges of the tile last looked up (u, v: its tile fractions).
    int InEdgeBand(float u, float v);
    float EdgeFade(float u, float v) const;
    float NoiseEdgeBlend(float u, float v) const;

    // The highest ground of the tile under the point; 0 when unknown.
    float TileMaxHeight(double x, double y) const;
    // The height range of a tile, or null when the ranges are not made.
    const TileHeightRange* RangeOf(int index) const;

    static constexpr int kMaximumSide = 32767;

private:
    uint16_t _KindAt(int c, int r) const { return tiles[r * width + c].kind; }
};
