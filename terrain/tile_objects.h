// Tile objects: small meshes (trees, rocks, huts) that may stand on tiles of a texture, read from
// the texture's .TOD file. Which of them stand on a given tile is decided when the tile is drawn.
#pragma once
#include <cstdint>

#include "core/containers.h"

// One object; records are zero-filled by their list, so all-zero is a valid empty record.
struct TileObjectRecord {
    uint32_t chance;        // percent; 100 or more always stands
    uint16_t vertexCount;
    uint16_t indexCount;
    float* vertices;        // vertexCount x (position, normal, u, v), tile-local metres
    uint16_t* indices;      // indexCount, each below vertexCount
    uint16_t primitiveCount;
    uint16_t extraFlag;
    uint8_t* extra;         // 288 bytes kept from the file, null when the file has none
    float anchorX;          // tile-local point whose ground height lifts the object
    float anchorY;
    uint32_t unusedWords[5];
    uint16_t unusedHalves[2];

    ~TileObjectRecord();
};

constexpr int kTileObjectVertexFloats = 8;
constexpr int kTileObjectExtraBytes = 288;
// Vertex and index counts are kept as 16 bits.
constexpr uint32_t kTileObjectMaximumCount = 65535;

using TileObjectList = BlockMemoryClass<TileObjectRecord>;

// Reads the solid and the alpha objects of one .TOD file. With landfixDensity 1 or less every
// chance is halved. False (with a trace, both lists empty) when the file is missing, short, or
// holds a count or index beyond what the file or the 16-bit fields can carry.
bool ReadTileObjectFile(const char* fileName, int landfixDensity, TileObjectList* solid, TileObjectList* alpha);
