// The ground as simhost draws it under a camera that looks steeply down from the demo mission's
// patrol height: the terrain's detail tiles round the camera are drawn in the flight's normal
// pass, which must reach them, and the tiles out to the picture's side edges, far off the view's
// heading, are not culled by the camera's sectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"

namespace {

// A bound on a run that takes well under a minute sanitized, so a hang fails instead of stalling.
constexpr int kGroundBelowTimeLimitSeconds = 600;

// Sky seen through the ground: the dome's blue, or its pale haze below the horizon.
bool IsSky(uint32_t p) {
    int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
    return blue > red + 40 || (red > 140 && green > 140 && blue > 140);
}

// A camera 20 m above the player's jet, looking 60 degrees down ahead of it, 3000 m above the
// valley: the whole picture below the jet's flight is ground. The normal pass reached 2 km, and
// the detail tiles beyond it were cut away, leaving the sky dome showing through a hole.
TEST(GroundBelowTest, ACameraLookingSteeplyDownFromPatrolHeightSeesGroundNotSky) {
    TemporaryFolder folder;
    std::filesystem::copy(std::string(ENGINE_SOURCE_DIR) + "/data", folder.Path() + "/data",
                          std::filesystem::copy_options::recursive);
    std::string views = TemporaryFolder::Read(folder.Path() + "/data/Flight/Views.ini");
    // The views are numbered without a gap: the camera is the next one.
    int next = 1;
    while (views.find("[View" + std::string(next < 10 ? "00" : next < 100 ? "0" : "") + std::to_string(next) + "]") !=
           std::string::npos)
        ++next;
    views += "\n[View" + std::string(next < 10 ? "00" : next < 100 ? "0" : "") + std::to_string(next) +
             "]\nViewName=Dive\nViewClassName=Exterior\nViewGotoControl=VIEW_DIVE\n"
             "PositionOffsets=0, 0, 20\nAngleOffsets=0, -60\nObjectFrom=PlayerAircraft\n";
    folder.Write("data/Flight/Views.ini", views);
    folder.Write("data/dive.ctl", "20 VIEW_DIVE\n40 SCREEN_SHOT\n");
    SimhostRun run = RunSimhostWithin(kGroundBelowTimeLimitSeconds, kSoftwareRasteriser,
                                      "--data " + folder.Path() +
                                          "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 45"
                                          " --fixed-clock --controls dive.ctl --screenshots " + folder.Path());
    int width = 0, height = 0;
    std::vector<uint32_t> shot = ReadBmpPixels(folder.Path() + "/Shot001.bmp", &width, &height);
    ASSERT_TRUE(width == 640 && height == 480 && !shot.empty()) << run.output;

    // The middle of the picture, above the jet's own silhouette low in it.
    int sky = 0, total = 0;
    for (int y = 60; y < 300; ++y)
        for (int x = 80; x < 560; ++x) {
            sky += IsSky(shot[static_cast<size_t>(y) * width + x]);
            ++total;
        }
    EXPECT_LT(sky * 100, total) << sky << " sky pixels of " << total;

    // The edges: the middle of a side edge looks some 50 degrees off the heading, at ground a
    // few kilometres away; the camera's sectors flagged only the heading's neighbours, and the
    // tiles there were culled, leaving slivers of sky down the sides.
    struct Edge {
        const char* name;
        int left, top, right, bottom;
    } const edges[] = {{"left", 0, 0, 40, 300}, {"right", 600, 0, 640, 300}, {"top", 0, 0, 640, 20}};
    for (const Edge& edge : edges) {
        int edgeSky = 0, edgeTotal = 0;
        for (int y = edge.top; y < edge.bottom; ++y)
            for (int x = edge.left; x < edge.right; ++x) {
                edgeSky += IsSky(shot[static_cast<size_t>(y) * width + x]);
                ++edgeTotal;
            }
        EXPECT_LT(edgeSky * 100, edgeTotal) << edge.name << " edge: " << edgeSky << " sky pixels of " << edgeTotal;
    }
}

}  // namespace
