// The demo terrain selected as simhost selects it for a flight (the data path given from the data
// root, Windows style), started as the flight starts it, and the host's world answering its
// surface from it.
#include <filesystem>

#include "interfaces/wld.h"
#include "platform/win32/paths.h"
#include "tests/terrain/terrain_fixture.h"
#include "tools/terrain/demo_terrain.h"

namespace {

using Layout = terrain_tools::DemoTerrainLayout;

class HostWorldOnDemoTerrain : public TerrainHostTest {};

TEST_F(HostWorldOnDemoTerrain, SurfaceHeightComesFromTheTerrain) {
    std::filesystem::create_directories("Terrain");
    std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / Layout::kFolder,
                          std::filesystem::path("Terrain") / Layout::kFolder);
    std::string path = win32::CurrentFolderWindowsStyle() + "\\Terrain";
    m_terrain->terSetDataPath(path.c_str());
    m_terrain->terLoadTerrainList();
    ASSERT_EQ(m_terrain->terSelectTerrain("kestrel"), 1);
    TerrainSettings settings = DefaultSettings();
    ASSERT_EQ(m_terrain->terInitTerrainSystem(&settings), 1);

    auto* world = static_cast<WorldInterface*>(m_host->Registry().Find("WLD"));
    ASSERT_NE(world, nullptr);
    world->wldInitWorld(2000, 2000, 64);
    struct Case {
        double x, y;
    } cases[] = {{300.0, 4000.0}, {Layout::kRunwayX, Layout::kRunwayY}, {Layout::kRidgeX, 2500.0}, {5123.4, 7001.9}};
    for (const Case& c : cases) {
        EXPECT_EQ(world->wldGetSurfaceHeight(c.x, c.y), m_terrain->terGetGroundHeight(c.x, c.y)) << c.x << "," << c.y;
    }
    EXPECT_EQ(world->wldGetSurfaceHeight(Layout::kRunwayX, Layout::kRunwayY), Layout::kRunwayHeight);
    world->wldExitWorld();
    m_terrain->terExitTerrainSystem();
    EXPECT_EQ(m_terrain->terGetGroundHeight(Layout::kRidgeX, 2500.0), 0.0);
}

}  // namespace
