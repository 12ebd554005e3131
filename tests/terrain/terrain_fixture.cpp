/*
 * Gives each terrain test a scratch data root and a running host, and computes heights to hold
 * against the library's answers. SetUp makes the temporary folder the current one, since the data
 * path "Terrain" is relative, and TearDown goes back. In between, a test builds its fields with
 * SampledField and UniformTiles and passes them to WriteTerrain before StartTerrain, which lists
 * what is on disk. ReferenceBaseHeight works from the samples alone and needs no host.
 */
#include "tests/terrain/terrain_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/shell.h"

void TerrainHostTest::SetUp() {
    m_root = std::make_unique<TemporaryFolder>();
    ASSERT_FALSE(m_root->Path().empty());
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    // Stays empty if an assertion above returns early, which tells TearDown there is no folder to
    // go back to.
    m_previousFolder = current;
    ASSERT_EQ(chdir(m_root->Path().c_str()), 0);
    m_host = std::make_unique<Host>(TestHostSettings());
    ASSERT_TRUE(m_host->Modules().dllLoadModule("Earthworks"));
    m_terrain = static_cast<TerrainInterface*>(m_host->Registry().Find("TER"));
    ASSERT_NE(m_terrain, nullptr);
}

void TerrainHostTest::TearDown() {
    // The host goes first, while its data folder still exists. m_terrain is borrowed from it and
    // must not be used from here on.
    m_host.reset();
    if (!m_previousFolder.empty()) {
        EXPECT_EQ(chdir(m_previousFolder.c_str()), 0);
    }
    m_root.reset();
}

void TerrainHostTest::WriteTerrain(const TerrainSource& terrain) {
    std::string folder = "Terrain/" + terrain.folder + "/";
    std::string lower;
    for (char c : terrain.folder) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string definition = terrain.definition.empty()
                                 ? "[Terrain]\nTerrainFullName=" + terrain.folder + " test ground\nDataFile=" + terrain.folder + "Data.ini\n"
                                 : terrain.definition;
    m_root->Write(folder + terrain.folder + ".ini", definition);
    m_root->Write(folder + terrain.folder + "Data.ini", terrain.dataFile);
    // An empty field writes no file, so one left by an earlier call for the same folder stays in
    // place.
    if (!terrain.heights.samples.empty()) m_root->Write(folder + lower + ".hfd", terrain_tools::EncodeHeightField(terrain.heights));
    if (!terrain.tiles.tiles.empty()) m_root->Write(folder + lower + ".tfd", terrain_tools::EncodeTileField(terrain.tiles));
    for (const auto& [name, bytes] : terrain.files) m_root->Write(folder + name, bytes);
}

int TerrainHostTest::StartTerrain(const std::string& folder, const TerrainSettings& settings) {
    m_terrain->terSetDataPath("Terrain");
    m_terrain->terLoadTerrainList();
    if (!m_terrain->terSelectTerrain(folder.c_str())) return 0;
    return m_terrain->terInitTerrainSystem(&settings);
}

TerrainSettings TerrainHostTest::DefaultSettings() {
    TerrainSettings settings{};
    settings.horizonDistance = 8000.0f;
    settings.detailLevel = 0;
    settings.detailMeshSize = 2;
    settings.detailDistanceBlend = 1;
    settings.landfixDensity = 2;
    return settings;
}

terrain_tools::HeightFieldData SampledField(uint32_t width, uint32_t length, double spacing,
                                            uint16_t (*sample)(uint32_t column, uint32_t row)) {
    terrain_tools::HeightFieldData field;
    field.width = width;
    field.length = length;
    field.spacing = spacing;
    field.samples.resize(size_t(width) * length);
    for (uint32_t r = 0; r < length; ++r)
        for (uint32_t c = 0; c < width; ++c) field.At(c, r) = sample(c, r);
    return field;
}

terrain_tools::TileFieldData UniformTiles(uint32_t width, uint32_t length, double side, uint16_t texture, uint16_t kind) {
    return terrain_tools::MakeTileField(width, length, side, [&](uint32_t, uint32_t) { return terrain_tools::MakeTile(texture, kind); });
}

namespace {
float _Along(float p, float q, float t) { return t <= 0.0f ? p : (t >= 1.0f ? q : p + (q - p) * t); }
}  // namespace

double ReferenceBaseHeight(const terrain_tools::HeightFieldData& field, double x, double y) {
    if (x < 0 || y < 0 || x >= field.width * field.spacing || y >= field.length * field.spacing) return 0.0;
    int w = static_cast<int>(field.width), l = static_cast<int>(field.length);
    int c = static_cast<int>(x / field.spacing), r = static_cast<int>(y / field.spacing);
    float fx = static_cast<float>(x / field.spacing - c), fy = static_cast<float>(y / field.spacing - r);
    // Past this line r is at most l - 2, so at(i + w) stays inside the samples.
    if (r == 0 || r >= l - 1) return 0.0;
    auto at = [&](int i) { return static_cast<float>(field.samples[static_cast<size_t>(i)]); };
    int i = r * w + c;
    float p00 = at(i), p01 = at(i + w);
    // Beyond the last column the neighbours are the column's own samples: flat along x.
    bool lastColumn = c == w - 1;
    // In the last column i + 1 is the next row's first sample, and at r = l - 2 the index i + w +
    // 1 equals w * l, one past the end.
    float p10 = lastColumn ? p00 : at(i + 1), p11 = lastColumn ? p01 : at(i + w + 1);
    const float e = 1.0f - FLT_EPSILON;
    if (fx <= FLT_EPSILON) return _Along(p00, p01, fy);
    if (fx >= e) return _Along(p10, p11, fy);
    if (fy <= FLT_EPSILON) return _Along(p00, p10, fx);
    if (fy >= e) return _Along(p01, p11, fx);
    // Points with fx + fy >= 1 use the plane through p10, p01 and p11. With p00 = 0, p10 = 10, p01
    // = 20 and p11 = 40, (0.75, 0.75) gives 40 - 5 - 7.5 = 27.5, while (0.25, 0.25) takes the
    // other plane: 2.5 + 5 = 7.5.
    if (1.0f - fy <= fx && c != w - 1) return p11 - (p01 - p11) * (fx - 1.0f) - (p10 - p11) * (fy - 1.0f);
    return p00 + (p10 - p00) * fx + (p01 - p00) * fy;
}
