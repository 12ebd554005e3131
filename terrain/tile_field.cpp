/*
 * Creates, loads, saves and queries a grid of tile records stored row by row. Records arrive
 * through ReadFile, CopyFrom or MakeGenerated, which share Allocate; SetUp then settles kinds,
 * edge flags and height ranges from the texture list and height field. The fade methods work on
 * shared lookup state: LookupTile sets lastIndex, InEdgeBand sets fadeX and fadeY, and EdgeFade
 * and NoiseEdgeBlend combine these with that tile's edge flags, so the calls must run in that
 * order for one point. Null tiles means an empty field, for which TileCount gives 0 and the loops
 * do nothing.
 */
#include "terrain/tile_field.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "interfaces/rnd.h"
#include "terrain/height_field.h"
#include "terrain/terrain_file.h"
#include "terrain/terrain_maths.h"
#include "terrain/terrain_texture_list.h"

namespace {

// Must equal sizeof(TileRecord): Allocate and ReadFile size the block with this constant, while
// CopyFrom copies by sizeof.
constexpr int kRecordBytes = 12;

// The eight neighbours with the low bit each sets; the high bit is the same shifted by 8.
struct Neighbour {
    int dc, dr;
    uint16_t bit;
};
// Rows grow upward, so a row step of +1 is the neighbour above.
constexpr Neighbour kNeighbours[8] = {
    {-1, 0, TILE_EDGE_LEFT},        {1, 0, TILE_EDGE_RIGHT},       {0, 1, TILE_EDGE_ABOVE},
    {0, -1, TILE_EDGE_BELOW},       {-1, 1, TILE_EDGE_ABOVE_LEFT}, {1, 1, TILE_EDGE_ABOVE_RIGHT},
    {-1, -1, TILE_EDGE_BELOW_LEFT}, {1, -1, TILE_EDGE_BELOW_RIGHT},
};

// The region of a tile a point lies in: the outer band (below 0.4 or above 0.6 of the tile) on
// each axis picks the edge bits that fade it.
struct EdgeRegion {
    int xSide;  // -1 left band, 1 right band, 0 middle
    int ySide;  // -1 lower band, 1 upper band, 0 middle
    uint16_t xBit, yBit, cornerBit;
};

// Exactly 0.4 and 0.6 count as middle. A middle axis still receives the right or above bit, so
// callers must test xSide or ySide before trusting a bit: (0.5, 0.1) gives xSide 0 with xBit set
// to TILE_EDGE_RIGHT.
EdgeRegion _Region(float u, float v) {
    EdgeRegion region;
    region.xSide = u < 0.4f ? -1 : (u > 0.6f ? 1 : 0);
    region.ySide = v < 0.4f ? -1 : (v > 0.6f ? 1 : 0);
    region.xBit = region.xSide < 0 ? TILE_EDGE_LEFT : TILE_EDGE_RIGHT;
    region.yBit = region.ySide < 0 ? TILE_EDGE_BELOW : TILE_EDGE_ABOVE;
    if (region.xSide < 0) region.cornerBit = region.ySide < 0 ? TILE_EDGE_BELOW_LEFT : TILE_EDGE_ABOVE_LEFT;
    else region.cornerBit = region.ySide < 0 ? TILE_EDGE_BELOW_RIGHT : TILE_EDGE_ABOVE_RIGHT;
    return region;
}

}  // namespace

// Leaves width and length as they were, since TileCount goes by the tiles pointer. Resetting
// lastIndex keeps the fade methods from indexing the released records.
void TileField::Free() {
    FreeBlockMemory(tiles);
    FreeBlockMemory(heightRanges);
    tiles = nullptr;
    heightRanges = nullptr;
    lastIndex = -1;
}

bool TileField::Allocate(int newWidth, int newLength, double newTileSize) {
    Free();
    if (newWidth < 1 || newWidth > kMaximumSide || newLength < 1 || newLength > kMaximumSide ||
        !std::isfinite(newTileSize) || !(newTileSize > 0.0)) {
        width = length = 0;
        return false;
    }
    // Multiplied in 64 bits because sides that pass the test above can still overflow an int:
    // 32767 x 32767 tiles would need about 12.9 billion bytes.
    int64_t bytes = int64_t(newWidth) * newLength * kRecordBytes;
    if (bytes > 0x7FFFFFFF) {
        width = length = 0;
        return false;
    }
    tiles = static_cast<TileRecord*>(AllocBlockMemory(static_cast<int>(bytes)));
    if (!tiles) {
        width = length = 0;
        return false;
    }
    width = static_cast<int16_t>(newWidth);
    length = static_cast<int16_t>(newLength);
    tileSize = newTileSize;
    inverseTileSize = 1.0 / newTileSize;
    return true;
}

// The old field is released before the file is opened, so a failed read does not keep the previous
// tiles.
bool TileField::ReadFile(const char* fileName) {
    Free();
    TerrainFileReader file;
    if (!file.Open(fileName)) {
        DebugTrace("Unable to open file %s!", fileName);
        return false;
    }
    uint32_t fileWidth = 0, fileLength = 0;
    double fileTileSize = 0.0;
    switch (file.ReadGridHeader(kMaximumSide, &fileWidth, &fileLength, &fileTileSize)) {
    case TerrainFileReader::GridHeader::Short:
        DebugTrace("Error while reading tile field %s!", fileName);
        return false;
    case TerrainFileReader::GridHeader::Invalid:
        DebugTrace("Tile field %s has an invalid size (%u x %u, tile side %f)!", fileName, fileWidth, fileLength,
                   fileTileSize);
        return false;
    case TerrainFileReader::GridHeader::Valid:
        break;
    }
    // Compares the promised record count with the file before memory is taken, so a short file
    // with a huge header fails early.
    if (!file.Holds(int64_t(fileWidth) * fileLength, kRecordBytes)) {
        DebugTrace("Error while reading tile field %s!", fileName);
        return false;
    }
    if (!Allocate(static_cast<int>(fileWidth), static_cast<int>(fileLength), fileTileSize)) {
        DebugTrace("Unable to allocate memory for tile field!  w = %d, h = %d", fileWidth, fileLength);
        return false;
    }
    if (!file.ReadBytes(tiles, int64_t(TileCount()) * kRecordBytes)) {
        DebugTrace("Error while reading tile field %s!", fileName);
        Free();
        return false;
    }
    // Records are loaded as raw little-endian bytes, so a big-endian host must swap the four
    // 16-bit fields, for example 0x0201 to 0x0102.
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < TileCount(); ++i) {
            for (uint16_t* field : {&tiles[i].texture, &tiles[i].orientation, &tiles[i].kind, &tiles[i].edgeFlags})
                *field = static_cast<uint16_t>(*field << 8 | *field >> 8);
        }
    }
    return true;
}

void TileField::WriteFile(const char* fileName) const {
    if (!tiles) return;
    TerrainFileWriter file;
    if (!file.Create(fileName)) {
        DebugTrace("Unable to create file %s!", fileName);
        return;
    }
    file.WriteU32(static_cast<uint32_t>(width));
    file.WriteU32(static_cast<uint32_t>(length));
    file.WriteF64(tileSize);
    for (int i = 0; i < TileCount(); ++i) {
        const TileRecord& tile = tiles[i];
        uint16_t fields[4] = {tile.texture, tile.orientation, tile.kind, tile.edgeFlags};
        file.WriteU16Array(fields, 4);
        // The unused bytes are saved too, so whatever ReadFile loaded there survives a round trip.
        file.WriteBytes(tile.unused, sizeof tile.unused);
    }
}

// The source must hold newWidth * newLength records and must not point into this field, because
// Allocate frees the current tiles before the copy. A null source also empties the field.
bool TileField::CopyFrom(int newWidth, int newLength, double newTileSize, const TileRecord* source) {
    if (!source || !Allocate(newWidth, newLength, newTileSize)) {
        Free();
        return false;
    }
    std::memcpy(tiles, source, size_t(TileCount()) * sizeof(TileRecord));
    return true;
}

bool TileField::MakeGenerated(int newWidth, int newLength, double newTileSize) {
    if (!Allocate(newWidth, newLength, newTileSize)) return false;
    RandomNumberInterface* random = ShellRandom();
    for (int i = 0; i < TileCount(); ++i) {
        TileRecord& tile = tiles[i];
        std::memset(&tile, 0, sizeof tile);
        // The mask keeps the turn within 0 to 3 whatever the generator returns; without a
        // generator the tiles stay unturned.
        tile.orientation = static_cast<uint16_t>(random ? random->rndGetInt(4) & 3 : 0);
        tile.kind = TILE_NOISE_DETAIL;
    }
    return true;
}

// With a tile side of 100 and a width of 10, the point (250, 130) falls in column 2, row 1, giving
// index 12. The field must have tiles, as the result is used directly as an array index.
int TileField::IndexAt(double x, double y) const {
    return ClampedCell(y * inverseTileSize, length) * width + ClampedCell(x * inverseTileSize, width);
}

void TileField::ValidateTextures(TerrainTextureList& textures) {
    int count = textures.Count();
    for (int i = 0; i < TileCount(); ++i) {
        TileRecord& tile = tiles[i];
        if (tile.texture >= count) tile.texture = 0;
        // Marking follows the correction, so texture 0 is marked as used when it stands in for a
        // bad index.
        if (TerrainTextureRecord* texture = textures.Get(tile.texture)) texture->used = 1;
    }
}

// Works in three passes whose order matters: kinds are first matched to the textures, then edge
// flags and ranges are computed from neighbouring kinds, and last the height-map kinds are given
// their map index.
void TileField::SetUp(int detailResolution, float detailScale, const HeightField& heights,
                      const TerrainTextureList& textures) {
    if (!tiles) return;
    // An existing block is reused and overwritten. If the allocation fails, kinds and edge flags
    // are still set up and the range queries report nothing.
    if (!heightRanges) {
        heightRanges = static_cast<TileHeightRange*>(AllocBlockMemory(TileCount() * int(sizeof(TileHeightRange))));
    }
    for (int i = 0; i < TileCount(); ++i) {
        TileRecord& tile = tiles[i];
        const TerrainTextureRecord* texture = textures.Get(tile.texture);
        bool hasHeightMap = texture && texture->heightMapIndex != kNoHeightMap;
        // This also makes a repeated run work: a kind of 5 left by the last pass returns to
        // TILE_HEIGHT_MAP while its texture still has a height map.
        if (tile.kind == TILE_HEIGHT_MAP && !hasHeightMap) tile.kind = TILE_PLAIN;
        else if (tile.kind != TILE_HEIGHT_MAP && hasHeightMap) tile.kind = TILE_HEIGHT_MAP;
    }
    double spacing = heights.spacing > 0.0 ? heights.spacing : tileSize;
    // Sample columns and rows are clamped before conversion: a tile may span the whole field.
    int span = ClampedCell(tileSize / spacing, TileField::kMaximumSide + 1) + 1;
    for (int r = 0; r < length; ++r) {
        for (int c = 0; c < width; ++c) {
            int i = r * width + c;
            TileRecord& tile = tiles[i];
            tile.edgeFlags = ComputeEdgeFlags(c, r);
            if (!heightRanges) continue;
            // The span includes the samples on both borders of the tile. With a tile side of 100
            // and a spacing of 25 it is 5, so tile column 2 covers sample columns 8 to 12 and
            // shares column 12 with tile column 3.
            int c0 = ClampedCell(c * tileSize / spacing, TileField::kMaximumSide + 1);
            int r0 = ClampedCell(r * tileSize / spacing, TileField::kMaximumSide + 1);
            // The last column and row of tiles also stand for the samples beyond a tile field
            // that covers less than the height field.
            int columnEnd = c == width - 1 ? heights.width : c0 + span;
            int rowEnd = r == length - 1 ? heights.length : r0 + span;
            bool any = false;
            // A tile with no samples under it keeps 0 for both bounds before the detail is added.
            float highest = 0.0f, lowest = 0.0f;
            for (int sr = r0; sr < rowEnd && sr < heights.length; ++sr) {
                for (int sc = c0; sc < columnEnd && sc < heights.width; ++sc) {
                    int k = sr * heights.width + sc;
                    if (k >= heights.sampleCount) continue;
                    float sample = heights.samples[k];
                    if (!any || sample > highest) highest = sample;
                    if (!any || sample < lowest) lowest = sample;
                    any = true;
                }
            }
            const TerrainTextureRecord* texture = textures.Get(tile.texture);
            if (tile.kind == TILE_NOISE_DETAIL) {
                highest += detailScale;
            } else if (tile.kind == TILE_HEIGHT_MAP && texture) {
                // A dry height map widens the range both ways: ground from 10 to 12 with a scale
                // of 3 gives 7 to 15. Otherwise the lower bound stays at 10.
                highest += texture->heightMapScale;
                if (texture->hasWater == TEXTURE_DRY) lowest -= texture->heightMapScale;
            }
            heightRanges[i].maxHeight = highest;
            heightRanges[i].minHeight = lowest;
        }
    }
    // Kinds become the detail map's index only now, so the edge rule above saw kinds 0, 1 and 2.
    for (int i = 0; i < TileCount(); ++i) {
        TileRecord& tile = tiles[i];
        const TerrainTextureRecord* texture = textures.Get(tile.texture);
        if (tile.kind == TILE_HEIGHT_MAP && texture) tile.kind = static_cast<uint16_t>(TILE_HEIGHT_MAP + texture->heightMapIndex);
    }
    // Half a height sample divided by the detail resolution: spacing 20 and resolution 4 give 2.5.
    // A resolution of zero or less counts as 1.
    sightStep = heights.spacing * 0.5 / (detailResolution > 0 ? detailResolution : 1);
}

// Border tiles get no flags, which also keeps the eight neighbour reads inside the grid. Noise
// detail fades only toward plain tiles, a height map toward both other kinds, and plain tiles
// carry no flags. A height-mapped tile with a plain tile on its left, noise above and height maps
// elsewhere gets 8 + 1 + 256 = 265.
uint16_t TileField::ComputeEdgeFlags(int c, int r) const {
    if (c == 0 || c == width - 1 || r == 0 || r == length - 1) return 0;
    uint16_t own = _KindAt(c, r);
    uint16_t flags = 0;
    for (const Neighbour& n : kNeighbours) {
        uint16_t other = _KindAt(c + n.dc, r + n.dr);
        if (own == TILE_NOISE_DETAIL && other == TILE_PLAIN) {
            flags |= n.bit;
        } else if (own == TILE_HEIGHT_MAP && other != TILE_HEIGHT_MAP) {
            flags |= n.bit;
            if (other == TILE_NOISE_DETAIL) flags |= static_cast<uint16_t>(n.bit << 8);
        }
    }
    return flags;
}

// Each fade rises from 0 at the tile's edge to 1 at 0.4 of its side, so u = 0.1 gives fadeX 0.25.
// The values are stored whether or not the edge has a flag; the two methods below decide if they
// apply.
int TileField::InEdgeBand(float u, float v) {
    u = Clamp01(u);
    v = Clamp01(v);
    fadeX = 1.0f;
    fadeY = 1.0f;
    int inBand = 0;
    if (u < 0.4f) fadeX = 2.5f * u, inBand = 1;
    if (u > 0.6f) fadeX = 2.5f * (1.0f - u), inBand = 1;
    if (v < 0.4f) fadeY = 2.5f * v, inBand = 1;
    if (v > 0.6f) fadeY = 2.5f * (1.0f - v), inBand = 1;
    return inBand;
}

float TileField::EdgeFade(float u, float v) const {
    // Without a looked-up tile the detail stays at full strength.
    if (lastIndex < 0) return 1.0f;
    uint16_t flags = tiles[lastIndex].edgeFlags;
    float a = fadeX, b = fadeY;
    EdgeRegion region = _Region(u, v);
    if (region.xSide != 0 && region.ySide != 0) {
        bool xSet = flags & region.xBit;
        bool ySet = flags & region.yBit;
        // In a corner with fades a = 0.25 and b = 0.5, two flagged sides take the smaller, 0.25. A
        // flagged diagonal alone takes the larger, 0.5, so the detail vanishes only at the corner
        // point itself.
        if (xSet && ySet) return std::fmin(a, b);
        if (xSet) return a;
        if (ySet) return b;
        return (flags & region.cornerBit) ? std::fmax(a, b) : 1.0f;
    }
    if (region.xSide != 0) return (flags & region.xBit) ? a : 1.0f;
    if (region.ySide != 0) return (flags & region.yBit) ? b : 1.0f;
    return 1.0f;
}

// Runs opposite to EdgeFade: the result grows toward 1 at an edge shared with a noise-detail
// neighbour and is 0 where no such neighbour applies.
float TileField::NoiseEdgeBlend(float u, float v) const {
    if (lastIndex < 0) return 0.0f;
    uint16_t flags = tiles[lastIndex].edgeFlags;
    float a = fadeX, b = fadeY;
    EdgeRegion region = _Region(u, v);
    bool x = flags & region.xBit, y = flags & region.yBit, c = flags & region.cornerBit;
    bool noiseX = flags & (region.xBit << 8), noiseY = flags & (region.yBit << 8);
    bool noiseCorner = flags & (region.cornerBit << 8);
    if (region.xSide != 0 && region.ySide != 0) {
        // False when the diagonal neighbour is flagged but has no noise, meaning it is plain; the
        // blend must then fall to 0 at that corner.
        bool cornerAllows = noiseCorner || !c;
        if (noiseX && noiseY) {
            float m = std::fmin(a, b);
            // For a = 0.25 and b = 0.5 this gives 0.75 when the corner allows it, otherwise 0.5.
            // At the corner point, where both are 0, the second form yields 0.
            return cornerAllows ? 1.0f - m : 1.0f - std::fmax(m, 1.0f - std::fmax(a, b));
        }
        // If the other side or the diagonal is plain, the term 1 - b pulls the blend down toward
        // that side.
        if (noiseX) return (!y && cornerAllows) ? 1.0f - a : 1.0f - std::fmax(a, 1.0f - b);
        if (noiseY) return (!x && cornerAllows) ? 1.0f - b : 1.0f - std::fmax(b, 1.0f - a);
        // Noise only across the diagonal counts just when both sides are unflagged, matching the
        // corner case in EdgeFade.
        return (!noiseCorner || x || y) ? 0.0f : 1.0f - std::fmax(a, b);
    }
    if (region.xSide != 0) return noiseX ? 1.0f - a : 0.0f;
    if (region.ySide != 0) return noiseY ? 1.0f - b : 0.0f;
    return 0.0f;
}

// Uses IndexAt rather than LookupTile, so the state behind the fade methods is left undisturbed.
float TileField::TileMaxHeight(double x, double y) const {
    if (!tiles || !heightRanges) return 0.0f;
    return heightRanges[IndexAt(x, y)].maxHeight;
}

// The pointer refers to the field's own block and becomes invalid once Free or Allocate runs.
const TileHeightRange* TileField::RangeOf(int index) const {
    if (!heightRanges || index < 0 || index >= TileCount()) return nullptr;
    return &heightRanges[index];
}
