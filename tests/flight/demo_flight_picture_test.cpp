// The demo flight's picture, as simhost takes it on the software renderer: the world is drawn
// behind the HUD. A flight that cannot find its sky clears to black and lights nothing; a terrain
// batch larger than the device's buffers is dropped whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

struct ShotPixels {
    int width = 0, height = 0;
    std::string rows;  // bottom-up rows of blue, green, red bytes, each padded to four bytes

    bool IsBlack(int x, int y) const {
        size_t pitch = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        size_t at = static_cast<size_t>(height - 1 - y) * pitch + static_cast<size_t>(x) * 3;
        return rows[at] == 0 && rows[at + 1] == 0 && rows[at + 2] == 0;
    }
    // The share of pixels of rows [top, bottom) that are not black.
    double LitShare(int top, int bottom) const {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x) lit += IsBlack(x, y) ? 0 : 1;
        return static_cast<double>(lit) / (static_cast<double>(width) * (bottom - top));
    }
};

uint32_t _Read32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// A 24-bit bottom-up BMP as the screenshot writes it; width 0 when it is not one.
ShotPixels _ReadShot(const std::string& path) {
    ShotPixels shot;
    std::string bytes = TemporaryFolder::Read(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) return shot;
    uint32_t offset = _Read32(bytes, 10);
    int width = static_cast<int>(_Read32(bytes, 18)), height = static_cast<int>(_Read32(bytes, 22));
    size_t pitch = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (width <= 0 || height <= 0 || offset > bytes.size() || bytes.size() - offset < pitch * height) return shot;
    shot.width = width;
    shot.height = height;
    shot.rows = bytes.substr(offset, pitch * height);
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
