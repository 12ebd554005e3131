/*
 * Loads the solid and alpha object lists of a tile object file into memory. ReadTileObjectFile
 * reads both counts, then _ReadList sizes each list and _ReadRecord fills its entries in file
 * order. Sizes are checked against the file before blocks are allocated, and a failure at any step
 * stops the reading and empties both lists. Each record owns its vertex, index and extra blocks
 * and releases them in its destructor.
 */
#include "terrain/tile_objects.h"

#include <cstring>

#include "core/shell.h"
#include "terrain/terrain_file.h"

namespace {

// The fixed part of a record on file: chance, three counts, extraFlag, five words, the anchor and
// the two last values; the vertex, index and extra blocks come on top.
constexpr int64_t kFixedRecordBytes = 4 * 4 + 4 + 5 * 4 + 2 * 4 + 2 * 4;

// Blocks are attached to the record as soon as they are allocated, so after an early return the
// destructor can still release them.
bool _ReadRecord(TerrainFileReader& file, int landfixDensity, TileObjectRecord* record) {
    uint32_t chance, vertexCount, indexCount, primitiveCount;
    if (!file.ReadU32(&chance) || !file.ReadU32(&vertexCount) || !file.ReadU32(&indexCount) ||
        !file.ReadU32(&primitiveCount))
        return false;
    // This limit must come before the size arithmetic and the narrowing to 16 bits below.
    if (vertexCount > kTileObjectMaximumCount || indexCount > kTileObjectMaximumCount) {
        DebugTrace("Tile object with %u vertices and %u indices refused!", vertexCount, indexCount);
        return false;
    }
    // The 16 bytes of the four words already read are taken off the fixed part, leaving 40. Four
    // vertices and six indices thus need 128 + 12 + 40 = 180 more bytes.
    if (!file.Holds(1, vertexCount * 32 + indexCount * 2 + kFixedRecordBytes - 16)) return false;
    // Low density halves the chance, so 100, which would place the object without a draw, becomes
    // 50.
    record->chance = landfixDensity <= 1 ? chance / 2 : chance;
    record->vertexCount = static_cast<uint16_t>(vertexCount);
    record->indexCount = static_cast<uint16_t>(indexCount);
    record->primitiveCount = static_cast<uint16_t>(primitiveCount);
    if (vertexCount > 0) {
        record->vertices = static_cast<float*>(AllocBlockMemory(static_cast<int>(vertexCount * 32)));
        if (!record->vertices || !file.ReadF32Array(record->vertices, vertexCount * kTileObjectVertexFloats))
            return false;
    }
    if (indexCount > 0) {
        record->indices = static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(indexCount * 2)));
        if (!record->indices || !file.ReadU16Array(record->indices, indexCount)) return false;
        for (uint32_t i = 0; i < indexCount; ++i) {
            // Appending adds a base to each index without checking it, so an index outside the
            // object's own vertices has to be refused here. With no vertices, a single index is
            // enough to refuse the record.
            if (record->indices[i] >= vertexCount) {
                DebugTrace("Tile object index %u is not below its vertex count %u!", record->indices[i], vertexCount);
                return false;
            }
        }
    }
    uint32_t extraFlag;
    if (!file.ReadU32(&extraFlag)) return false;
    record->extraFlag = static_cast<uint16_t>(extraFlag);
    // The extra block is in the file only when this word is nonzero, so the position of the
    // remaining fields depends on it.
    if (extraFlag != 0) {
        uint32_t extraSize;
        if (!file.ReadU32(&extraSize) || !file.Holds(1, kTileObjectExtraBytes)) return false;
        record->extra = static_cast<uint8_t*>(AllocBlockMemory(kTileObjectExtraBytes));
        if (!record->extra || !file.ReadBytes(record->extra, kTileObjectExtraBytes)) return false;
    }
    for (uint32_t& word : record->unusedWords)
        if (!file.ReadU32(&word)) return false;
    uint32_t halves[2];
    if (!file.ReadF32(&record->anchorX) || !file.ReadF32(&record->anchorY) || !file.ReadU32(&halves[0]) ||
        !file.ReadU32(&halves[1]))
        return false;
    record->unusedHalves[0] = static_cast<uint16_t>(halves[0]);
    record->unusedHalves[1] = static_cast<uint16_t>(halves[1]);
    return true;
}

// An empty list is a success and leaves the list unallocated.
bool _ReadList(TerrainFileReader& file, uint32_t count, int landfixDensity, TileObjectList* list) {
    if (count == 0) return true;
    if (!list->Allocate(static_cast<int>(count))) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!_ReadRecord(file, landfixDensity, list->Get(static_cast<int>(i)))) return false;
    return true;
}

}  // namespace

TileObjectRecord::~TileObjectRecord() {
    FreeBlockMemory(vertices);
    FreeBlockMemory(indices);
    FreeBlockMemory(extra);
}

bool ReadTileObjectFile(const char* fileName, int landfixDensity, TileObjectList* solid, TileObjectList* alpha) {
    TerrainFileReader file;
    // A file that cannot be opened leaves both lists as they were, unlike a failed read, which
    // destroys them.
    if (!file.Open(fileName)) return false;
    uint32_t solidCount = 0, alphaCount = 0;
    // The order of the tests matters: both counts are checked against the smallest possible record
    // size before either list is allocated, and the solid records precede the alpha ones.
    bool read = file.ReadU32(&solidCount) && file.ReadU32(&alphaCount) &&
                file.Holds(int64_t(solidCount) + alphaCount, kFixedRecordBytes) &&
                _ReadList(file, solidCount, landfixDensity, solid) && _ReadList(file, alphaCount, landfixDensity, alpha);
    if (!read) {
        DebugTrace("Error while reading tile objects %s!", fileName);
        solid->Destroy();
        alpha->Destroy();
    }
    return read;
}
