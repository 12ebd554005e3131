// The first byte picks the file the rest of the input stands for: 0 a height field, 1 a tile
// field, 2 a tile-object file. What is read is then queried, so sizes that slip through show up
// as reads outside the arrays.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/shell.h"
#include "core/strings.h"
#include "fuzz/support/memory_components.h"
#include "terrain/height_field.h"
#include "terrain/terrain_texture_list.h"
#include "terrain/tile_field.h"
#include "terrain/tile_objects.h"

namespace {

// These two objects last for the whole process. Between inputs just data and size are replaced
// here; the read position returns to 0 when a reader calls fmgOpenFile.
FuzzMemoryFile g_File;
FuzzHeapMemory g_Memory;

void _Bind() {
    BindFuzzShell("TER", &g_File, &g_Memory);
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
    // The flat ground is 16 by 16 samples 10 apart, which is where the 160.0 in the loop comes
    // from. Change both together.
    heights.CopyFrom(16, 16, 10.0, 0.0f, flat.data());
    TerrainTextureList textures;
    tiles.ValidateTextures(textures);
    tiles.SetUp(8, 2.0f, heights, textures);
    float u, v;
    for (int i = 0; i <= 8; ++i) {
        double x = 160.0 * i / 8.0 * 0.999, y = 160.0 * (8 - i) / 8.0 * 0.999;
        // TileFraction is given no position, so it is asked only after a lookup at this point has
        // succeeded.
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
    // The selector byte must exist before data[0] is read. A one-byte input is still used and
    // stands for an empty file.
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
            // The top bit of the selector varies the second argument: byte 2 passes 2, while byte
            // 128, also 2 modulo 3, passes 1.
            ReadTileObjectFile("FUZZ.TOD", data[0] & 0x80 ? 1 : 2, &solid, &alpha);
            break;
        }
    }
    return 0;
}
