// Writers of the terrain's binary files, for people who make terrains and for tests. Every field
// is written little-endian with its exact size:
//   .HFD  u32 width, u32 length, f64 spacing, then width x length u16 heights (metres), row after
//         row (the sample of column c and row r at r x width + c; x = c x spacing, y = r x spacing)
//   .TFD  u32 width, u32 length, f64 tile side, then width x length 12-byte tile records
//   .TOD  u32 solid count, u32 alpha count, then the solid and the alpha object records
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/ter.h"

namespace terrain_tools {

struct HeightFieldData {
    uint32_t width = 0;
    uint32_t length = 0;
    double spacing = 0.0;
    std::vector<uint16_t> samples;  // row-major

    uint16_t& At(uint32_t column, uint32_t row) { return samples[size_t(row) * width + column]; }
};

struct TileFieldData {
    uint32_t width = 0;
    uint32_t length = 0;
    double tileSide = 0.0;
    std::vector<TileRecord> tiles;  // row-major

    TileRecord& At(uint32_t column, uint32_t row) { return tiles[size_t(row) * width + column]; }
};

struct TileObjectVertex {
    float x, y, z;     // tile-local metres, z above the ground at the anchor
    float nx, ny, nz;
    float u, v;
};

struct TileObject {
    uint32_t chance = 100;  // percent
    std::vector<TileObjectVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, each below the vertex count
    uint32_t primitiveCount = 0;    // 0: indices / 3 when written
    bool hasExtra = false;
    std::array<uint8_t, 288> extra{};
    std::array<uint32_t, 5> unusedWords{};
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    std::array<uint32_t, 2> unusedHalves{};
};

struct TileObjectFile {
    std::vector<TileObject> solid;
    std::vector<TileObject> alpha;
};

// Height in metres at world (x, y); values are rounded and held within 0 .. 65535.
using HeightFunction = std::function<double(double x, double y)>;
// The tile at column and row.
using TileFunction = std::function<TileRecord(uint32_t column, uint32_t row)>;

HeightFieldData MakeHeightField(uint32_t width, uint32_t length, double spacing, const HeightFunction& height);
TileFieldData MakeTileField(uint32_t width, uint32_t length, double tileSide, const TileFunction& tile);
TileRecord MakeTile(uint16_t texture, uint16_t kind, uint16_t orientation = 0);

// The bytes of each file.
std::vector<uint8_t> EncodeHeightField(const HeightFieldData& field);
std::vector<uint8_t> EncodeTileField(const TileFieldData& field);
std::vector<uint8_t> EncodeTileObjects(const TileObjectFile& objects);

// False when the file cannot be written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteHeightField(const std::string& path, const HeightFieldData& field);
bool WriteTileField(const std::string& path, const TileFieldData& field);
bool WriteTileObjects(const std::string& path, const TileObjectFile& objects);

// Simple shapes standing on the anchor at tile-local (x, y): a box of width (x), depth (y) and
// height, and a tree (a four-sided cone) of a radius and height.
TileObject MakeBoxObject(float x, float y, float width, float depth, float height, uint32_t chance);
TileObject MakeTreeObject(float x, float y, float radius, float height, uint32_t chance);

}  // namespace terrain_tools
