// The player's jet as simhost draws it from the chase view at noon and at night: its paint is lit
// by the sky's light, and the reflective paint's mirrored surroundings darken with the day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"

namespace {

// A bound on a run that takes well under a minute sanitized, so a hang fails instead of stalling.
constexpr int kNightJetTimeLimitSeconds = 600;

// The chase view's frame of the demo mission flown from the given start time; empty when simhost
// wrote none.
std::vector<uint32_t> ChaseFrameAt(const std::string& startTime, std::string* output) {
    TemporaryFolder folder;
    std::filesystem::copy(std::string(ENGINE_SOURCE_DIR) + "/data", folder.Path() + "/data",
                          std::filesystem::copy_options::recursive);
    std::string mission = TemporaryFolder::Read(folder.Path() + "/data/missions/Demo.MSN");
    const std::string key = "StartTime=10:30";
    size_t at = mission.find(key);
    if (at == std::string::npos) return {};
    mission.replace(at, key.size(), "StartTime=" + startTime);
    folder.Write("data/missions/Demo.MSN", mission);
    folder.Write("data/chase.ctl", "5 VIEW_CHASE\n20 SCREEN_SHOT\n");
    SimhostRun run = RunSimhostWithin(kNightJetTimeLimitSeconds, kSoftwareRasteriser,
                                      "--data " + folder.Path() +
                                          "/data --mode Solosortie --mission Demo --flight Flight Flight.ini --frames 25"
                                          " --fixed-clock --controls chase.ctl --screenshots " + folder.Path());
    *output = run.output;
    int width = 0, height = 0;
    std::vector<uint32_t> shot = ReadBmpPixels(folder.Path() + "/Shot001.bmp", &width, &height);
    if (width != 640 || height != 480) return {};
    return shot;
}

// The mean of the brightest channel over the tops of the two main wings, which the chase view
// shows below and to each side of the picture's middle.
double WingTopBrightness(const std::vector<uint32_t>& shot) {
    double sum = 0.0;
    int count = 0;
    for (int y = 325; y < 350; ++y)
        for (int x = 160; x < 480; ++x) {
            if (x >= 260 && x < 380) continue;  // the fuselage between them
            const uint32_t p = shot[static_cast<size_t>(y) * 640 + x];
            sum += static_cast<double>(std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}));
            ++count;
        }
    return sum / count;
}

// Under the night's lighting (ambient 0.05; the demo's date has a new moon) the paint keeps a few
// hundredths of its noon light. The reflection maps of the demo sky were opaque and their darkest
// one was the dusk's at 45 % of the day's, so the jet showed nothing but that map: bright at
// night, its paint never.
TEST(NightJetTest, TheJetAtNightIsLitFarBelowItsNoonBrightness) {
    std::string noonOutput, nightOutput;
    const std::vector<uint32_t> noon = ChaseFrameAt("10:30", &noonOutput);
    ASSERT_FALSE(noon.empty()) << noonOutput;
    const std::vector<uint32_t> night = ChaseFrameAt("23:30", &nightOutput);
    ASSERT_FALSE(night.empty()) << nightOutput;

    const double noonWings = WingTopBrightness(noon), nightWings = WingTopBrightness(night);
    EXPECT_GT(noonWings, 100.0);  // the wings are where the frame is measured: lit paint at noon
    EXPECT_LT(nightWings * 10.0, noonWings) << "noon " << noonWings << ", night " << nightWings;
}

}  // namespace
