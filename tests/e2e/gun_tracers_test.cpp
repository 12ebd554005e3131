// The gun's tracers as simhost draws them, the demo jet in the person's hands seen from the chase
// view: before the trigger the sky ahead holds nothing orange; a second and a half into a held
// burst the tracer rounds (one in six) stand as orange streaks along the line of fire, ahead of
// the jet and above it in the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"
#include "tests/support/hand_flown_data.h"

namespace {

// A bound on a run of a few seconds, so a hang fails instead of stalling.
constexpr int kGunFlightTimeLimitSeconds = 600;

struct Orange {
    int count = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int rowsLit = 0;  // picture rows holding any: separate tracers stand on separate rows
};

// The tracers' orange: a strong red, half as much green, little blue. Neither the sky, the haze,
// the ground, the grey jet nor the green head-up lines come near it.
Orange FindOrange(const std::vector<uint32_t>& pixels, int width, int height) {
    Orange found;
    for (int y = 0; y < height; ++y) {
        bool lit = false;
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
            if (!(red > 200 && green > 90 && green < 200 && blue < 90)) continue;
            ++found.count;
            lit = true;
            if (x < found.left) found.left = x;
            if (x > found.right) found.right = x;
            if (y < found.top) found.top = y;
            if (y > found.bottom) found.bottom = y;
        }
        found.rowsLit += lit;
    }
    return found;
}

TEST(GunTracersPicture, TheHeldTriggerShowsTracersAlongTheLineOfFireInTheChaseView) {
    TemporaryFolder folder;
    CopyDemoDataFlownByHand(folder);
    // The chase view, a picture before the trigger, then the trigger held (the space bar's control)
    // for a second and a half and a picture while it is held.
    folder.Write("data/gun.ctl", "2 VIEW_CHASE\n8 SCREEN_SHOT\n10 HOLD FIRE_PRIMARY_GUN\n100 SCREEN_SHOT\n");
    SimhostRun run = RunSimhostWithin(kGunFlightTimeLimitSeconds, kSoftwareRasteriser,
                                      "--data " + folder.Path() +
                                          "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 102"
                                          " --fixed-clock --controls gun.ctl --screenshots " + folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The burst was fired: a round each 0.06 s for most of the 90 frames held (26 when written).
    size_t rounds = run.output.find("the player: ");
    ASSERT_NE(rounds, std::string::npos) << run.output;
    EXPECT_GE(std::atoi(run.output.c_str() + rounds + std::strlen("the player: ")), 20) << run.output;

    int width = 0, height = 0;
    std::vector<uint32_t> before = ReadBmpPixels(folder.Path() + "/Shot001.bmp", &width, &height);
    ASSERT_TRUE(width == 640 && height == 480 && !before.empty()) << run.output;
    std::vector<uint32_t> firing = ReadBmpPixels(folder.Path() + "/Shot002.bmp", &width, &height);
    ASSERT_TRUE(width == 640 && height == 480 && !firing.empty()) << run.output;

    EXPECT_EQ(FindOrange(before, width, height).count, 0);
    Orange tracers = FindOrange(firing, width, height);
    // Three tracers in the air, each a streak of a few pixels (83 pixels on 17 rows when written).
    EXPECT_GE(tracers.count, 40);
    EXPECT_GE(tracers.rowsLit, 10);
    // Along the line of fire: straight ahead of the jet, whose nose the chase camera sees from
    // behind and above at the middle of the picture, so the rounds stand above it, toward the
    // horizon.
    EXPECT_GE(tracers.left, 300);
    EXPECT_LE(tracers.right, 340);
    EXPECT_GE(tracers.top, 110);
    EXPECT_LE(tracers.bottom, 200);
}

}  // namespace
