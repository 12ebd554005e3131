// A temporary data root with terrains written by the terrain tools, and a host with Earthworks
// loaded from the build, driven through TER as the host and the other libraries drive it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "interfaces/ter.h"
#include "tests/support/temporary_folder.h"
#include "tools/terrain/terrain_formats.h"

// value written little-endian into bytes at offset at (for damaging files the tools wrote).
inline void _PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One terrain folder as the tests write it: Terrain/<folder>/<folder>.ini, its data file, the
// height and tile fields (named after the upper-cased folder, in lower case on disk) and any
// further files (bitmaps, tile objects, catalogues).
struct TerrainSource {
    std::string folder = "Test";
    std::string definition;  // the definition file; empty: TerrainFullName and DataFile only
    std::string dataFile = "[HeightField]\nDetailScale=0\n";  // text of "<folder>Data.ini"
    terrain_tools::HeightFieldData heights;
    terrain_tools::TileFieldData tiles;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
};

class TerrainHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the terrain under Terrain/ of the data root.
    void WriteTerrain(const TerrainSource& terrain);
    // Sets the data path, lists the terrains, selects the folder's terrain and starts it for a
    // flight with the given settings; the result of terInitTerrainSystem (0 when not selected).
    int StartTerrain(const std::string& folder, const TerrainSettings& settings = DefaultSettings());
    static TerrainSettings DefaultSettings();

    std::unique_ptr<TemporaryFolder> m_root;
    std::unique_ptr<Host> m_host;
    TerrainInterface* m_terrain = nullptr;

private:
    std::string m_previousFolder;
};

// A height field whose every sample is sample(column, row).
terrain_tools::HeightFieldData SampledField(uint32_t width, uint32_t length, double spacing,
                                            uint16_t (*sample)(uint32_t column, uint32_t row));
// Tiles of one texture and kind.
terrain_tools::TileFieldData UniformTiles(uint32_t width, uint32_t length, double side, uint16_t texture = 0,
                                          uint16_t kind = 0);
// The height of the height field at a point as the ground queries define it: the cell's two
// triangles split along the diagonal from (1, 0) to (0, 1), 0 in the first and last rows.
double ReferenceBaseHeight(const terrain_tools::HeightFieldData& field, double x, double y);
