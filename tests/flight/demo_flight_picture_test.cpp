// The demo flight's picture, as simhost takes it on the software renderer: the world is drawn
// behind the HUD. A flight that cannot find its sky clears to black and lights nothing; a terrain
// batch larger than the device's buffers is dropped whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"

namespace {

struct ShotPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top

    bool IsBlack(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] == 0; }
    // The share of pixels of rows [top, bottom) that are not black.
    double LitShare(int top, int bottom) const {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x) lit += IsBlack(x, y) ? 0 : 1;
        return static_cast<double>(lit) / (static_cast<double>(width) * (bottom - top));
    }
};

// The screenshot as the tests' one BMP reader reads it; width 0 when it is not a BMP.
ShotPixels _ReadShot(const std::string& path) {
    ShotPixels shot;
    shot.pixels = ReadBmpPixels(path, &shot.width, &shot.height);
    if (shot.pixels.empty()) shot.width = shot.height = 0;
    return shot;
}

}  // namespace

TEST(DemoFlightPicture, ShowsTheSkyAndTheGroundBehindTheHud) {
    TemporaryFolder folder;
    std::filesystem::copy(ENGINE_SOURCE_DIR "/data", folder.Path() + "/data",
                          std::filesystem::copy_options::recursive);
    folder.Write("data/Flight/Picture.ctl", "3 SCREEN_SHOT\n");
    // simhost makes the screenshot folder (two levels here) when it is missing.
    SimhostRun run = RunSimhost("--data '" + folder.Path() + "/data' --verbose --flight Flight Flight.ini --frames 6 "
                                "--fixed-clock --terrain Kestrel --controls Flight/Picture.ctl --screenshots '" +
                                folder.Path() + "/out/shots'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Environment File"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("DrawMesh dropped"), std::string::npos) << run.output;
    // The flight runs in its own folder: the sky's and the particles' textures are named from there.
    for (const char* texture : {"SunDay.tga", "HorizonCloud", "ParticlePuff.tga", "ParticleGlow.tga"})
        EXPECT_EQ(run.output.find(texture), std::string::npos) << texture << "\n" << run.output;

    ShotPixels shot = _ReadShot(folder.Path() + "/out/shots/Shot001.bmp");
    ASSERT_GT(shot.width, 0) << run.output;
    // The aircraft flies level at 1200 m: sky fills the top quarter, the ground the bottom one
    // (the HUD's few lines do not count for much either way).
    EXPECT_GT(shot.LitShare(0, shot.height / 4), 0.95);
    EXPECT_GT(shot.LitShare(shot.height * 3 / 4, shot.height), 0.95);
}
