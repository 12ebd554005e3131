// simhost --terrain: the demo terrain selected by the host and loaded by the flight.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/run_simhost.h"
#include "tests/terrain/terrain_fixture.h"
#include "tools/terrain/demo_terrain.h"

namespace {

TEST(SimhostTerrain, TheDemoTerrainLoadsForAFlight) {
    TemporaryFolder root;
    const char* folder = terrain_tools::DemoTerrainLayout::kFolder;
    std::filesystem::create_directories(root.Path() + "/Terrain");
    // The runs use a copy, so removing a file from it below leaves the source data whole.
    std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / folder,
                          std::filesystem::path(root.Path()) / "Terrain" / folder);
    root.Write("Flight/Flight.ini", std::string("[TerrainSettings]\nHorizonDistance=8000\nDetailLevel=0\nDetailMeshSize=2\n"
                                             "[GraphicsSettings]\nMaxVertexCount=4096\nMaxIndexCount=8192\n"));
    // The string ends in a space after --terrain, so each run only appends the terrain's name.
    std::string flight = "--data " + root.Path() + " --verbose --flight Flight Flight.ini --frames 3 --terrain ";

    SimhostRun run = RunSimhost(flight + "kestrel");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The log writes a terrain file's name in capitals when it cannot be opened, as the second run
    // shows, so capitals here would point to a failed load.
    EXPECT_EQ(run.output.find("KESTREL"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fltRunFlight returned 0"), std::string::npos) << run.output;

    // Without its height field the terrain does not load, and neither does the flight.
    std::filesystem::remove(root.Path() + "/Terrain/" + folder + "/Kestrel.hfd");
    run = RunSimhost(flight + "Kestrel");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("KESTREL.HFD could not be opened"), std::string::npos) << run.output;

    // An unknown name exits with 2, apart from the 1 of a terrain that was found but did not load.
    EXPECT_EQ(RunSimhost(flight + "Nowhere").exitCode, 2);
}

}  // namespace
