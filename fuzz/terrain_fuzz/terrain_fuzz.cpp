// The first byte picks the file the rest of the input stands for: 0 a height field, 1 a tile
// field, 2 a tile-object file. What is read is then queried, so sizes that slip through show up
// as reads outside the arrays.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/mem.h"
#include "terrain/height_field.h"
#include "terrain/terrain_texture_list.h"
#include "terrain/tile_field.h"
#include "terrain/tile_objects.h"

namespace {

// FMG serving one file from memory, whatever its name.
class MemoryFile final : public FileManagerInterface {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    int fmgOpenArchive(const char*) override { return 0; }
    int fmgCloseArchive(const char*) override { return 0; }
    int fmgOpenFile(const char*, int) override {
        position = 0;
        return 0;
    }
    void fmgCloseFile(int) override {}
    int fmgReadFile(int, void* buffer, int count) override {
        size_t n = count < 0 ? 0 : static_cast<size_t>(count);
        if (n > size - position) n = size - position;
        if (n) std::memcpy(buffer, data + position, n);
        position += n;
        return static_cast<int>(n);
    }
    void fmgSeekFile(int, int, int) override {}
    int fmgCreateFile(const char*) override { return -1; }
    int fmgWriteFile(int, const void*, int) override { return 0; }
    int fmgFileExists(const char*, int) override { return 1; }
    int fmgGetFileSize(const char*) override { return static_cast<int>(size); }
    void fmgPushFolder() override {}
    void fmgPopFolder() override {}
    void fmgGetReceivedFileFolder(char* buffer, int size) override { StrCopy(buffer, "", size); }
    void fmgClearReceivedFiles(int) override {}
    void fmgStoreReceivedFile(const char*, const void*, int) override {}
    int fmgGetFileStamp(const char*) override { return 0; }
};

class HeapMemory final : public MemoryManagerInterface {
public:
    void* memAllocate(int size, int, int, const char*) override { return size < 0 ? nullptr : std::calloc(1, size ? size : 1); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memLogUsage(const char*) override {}
};

MemoryFile g_File;
HeapMemory g_Memory;

void _Bind() {
    StrCopy(g_Shell.ownerCode, "TER", sizeof g_Shell.ownerCode);
    g_Shell.owner = g_Shell.ownerCode;
    g_Shell.memoryManager = &g_Memory;
    g_Shell.fileManager = &g_File;
}

void _QueryHeights(const HeightField& heights) {
    double side = heights.width * heights.spacing, length = heights.length * heights.spacing;
    float normal[3], orientation[9];
    for (int i = 0; i <= 8; ++i) {
        double x = side * i / 8.0 * 0.999, y = length * (8 - i) / 8.0 * 0.999;
        heights.InterpolatedHeight(x, y);
        heights.NearestSampleHeight(x, y);
        heights.PointNormal(x, y, normal);
        heights.PointOrientation(x, y, orientation);
    }
}

void _QueryTiles(TileField& tiles) {
    HeightField heights;
    std::vector<uint16_t> flat(16 * 16, 100);
    heights.CopyFrom(16, 16, 10.0, 0.0f, flat.data());
    TerrainTextureList textures;
    tiles.ValidateTextures(textures);
    tiles.SetUp(8, 2.0f, heights, textures);
    float u, v;
    for (int i = 0; i <= 8; ++i) {
        double x = 160.0 * i / 8.0 * 0.999, y = 160.0 * (8 - i) / 8.0 * 0.999;
        if (tiles.LookupTile(x, y)) {
            tiles.TileFraction(&u, &v);
            tiles.InEdgeBand(u, v);
            tiles.EdgeFade(u, v);
            tiles.NoiseEdgeBlend(u, v);
        }
        tiles.TileMaxHeight(x, y);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    _Bind();
    g_File.data = data + 1;
    g_File.size = size - 1;
    switch (data[0] % 3) {
        case 0: {
            HeightField heights;
            if (heights.ReadFile("FUZZ.HFD")) _QueryHeights(heights);
            break;
        }
        case 1: {
            TileField tiles;
            if (tiles.ReadFile("FUZZ.TFD")) _QueryTiles(tiles);
            break;
        }
        default: {
            TileObjectList solid, alpha;
            ReadTileObjectFile("FUZZ.TOD", data[0] & 0x80 ? 1 : 2, &solid, &alpha);
            break;
        }
    }
    return 0;
}
