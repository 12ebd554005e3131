// The demo jet's panel displays as simhost draws them from the seat, the jet in the person's
// hands: the radar scope and the warning receiver show the avionics' own pictures, not a bare
// lit-off white face.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"
#include "tests/support/hand_flown_data.h"

namespace {

// A bound on a run that takes about half a minute sanitized, so a hang fails instead of stalling.
constexpr int kPanelFlightTimeLimitSeconds = 600;

struct Box {
    int left, top, right, bottom;
};

struct Tally {
    int white = 0;  // bright and grey: a face drawn without its picture
    int tinted = 0;  // the screens' green glass, dark or lit
    int bright = 0;  // the scope's lit phosphor: returns, sweep and symbols
    int total = 0;
};

Tally Count(const std::vector<uint32_t>& pixels, int width, Box box) {
    Tally tally;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
            tally.white += red > 200 && green > 200 && blue > 200;
            tally.tinted += green >= 20 && green > red + 10 && green > blue + 10;
            tally.bright += green > 60 && green > red + 30 && green > blue + 30;
            ++tally.total;
        }
    return tally;
}

TEST(CockpitDisplaysTest, TheRadarScopeAndWarningReceiverShowTheirPicturesNotAWhiteFace) {
    TemporaryFolder folder;
    CopyDemoDataFlownByHand(folder);
    // The displays stand in the panel's second row, in the forward view (the pilot need not look
    // down at them), while the radar, on from the start, sweeps for a second and a half.
    folder.Write("data/panel.ctl", "2 VIEW_COCKPIT\n90 SCREEN_SHOT\n");
    SimhostRun run = RunSimhostWithin(kPanelFlightTimeLimitSeconds, kSoftwareRasteriser,
                                      "--data " + folder.Path() +
                                          "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 92"
                                          " --fixed-clock --controls panel.ctl --screenshots " + folder.Path());
    int width = 0, height = 0;
    std::vector<uint32_t> shot = ReadBmpPixels(folder.Path() + "/Shot001.bmp", &width, &height);
    ASSERT_TRUE(width == 640 && height == 480 && !shot.empty()) << run.output;

    // The lower halves of the two screens, at the lower left of the forward view (the screens
    // span x 78-148 and 168-238, y 396-463 of 640 x 480).
    const Box radar{82, 432, 144, 458}, warning{172, 432, 234, 458};
    for (const Box& box : {radar, warning}) {
        Tally tally = Count(shot, width, box);
        EXPECT_LT(tally.white * 20, tally.total) << tally.white << " white pixels of " << tally.total;
        EXPECT_GT(tally.tinted * 20, tally.total) << tally.tinted << " green pixels of " << tally.total;
    }
    Tally scope = Count(shot, width, radar);
    EXPECT_GT(scope.bright * 50, scope.total) << scope.bright << " lit pixels of " << scope.total << " on the scope";
}

}  // namespace
