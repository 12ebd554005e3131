// The radio's words on the flight screen, through the built simhost on a copy of the demo data:
// the demo mission as the demo flies it (the options as shipped, subtitles on), headless; the
// lead's missile launch and its kill are said on the radio and written as subtitles under his
// flight's name, and with the subtitles option off the same calls are said and nothing is
// written. A drawn flight shows a subtitle's line on the screen in the radio's colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kRadioFlightTimeLimitSeconds = 600;
// The lead launches at about 33 s and his missile kills at about 40 s of the fixed clock.
constexpr int kFightFrames = 2450;

std::vector<std::string> LinesStarting(const std::string& output, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(start, 0) == 0) found.push_back(line.substr(start.size()));
    return found;
}

bool Holds(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line.find(wanted) != std::string::npos) return true;
    return false;
}

class RadioSubtitles : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";

    void SetUp() override {
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    }
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = TemporaryFolder::Read((root / file).string());
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(root / file, std::ios::trunc | std::ios::binary) << text;
    }
    SimhostRun Fly(int frames, const std::string& extra = " --no-drawing") {
        return RunSimhostWithin(kRadioFlightTimeLimitSeconds, "D3D8_BACKEND=discard",
                                "--data '" + root.string() +
                                    "' --mode Solosortie --mission Demo --flight Flight Flight.ini --fixed-clock --frames " +
                                    std::to_string(frames) + extra);
    }
};

TEST_F(RadioSubtitles, TheLeadsLaunchAndKillAreSaidAndWrittenUnderHisFlightsName) {
    // The options as a new player has them: the subtitles on.
    EXPECT_NE(TemporaryFolder::Read((root / "Options.ini").string()).find("\nSpeechSubtitles=1\n"), std::string::npos);
    SimhostRun run = Fly(kFightFrames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> said = LinesStarting(run.output, "radio at speech update ");
    std::vector<std::string> written = LinesStarting(run.output, "radio subtitle: ");
    // The lead's active radar missile (41 + 2) and his kill of an aircraft (52).
    EXPECT_TRUE(Holds(said, ": FoxThree")) << run.output;
    EXPECT_TRUE(Holds(said, ": SplashOne")) << run.output;
    EXPECT_TRUE(Holds(written, "COMET: Fox three!")) << run.output;
    EXPECT_TRUE(Holds(written, "COMET: Splash one!")) << run.output;
    // The calls the demo has no words for yet are said and not written.
    EXPECT_GT(said.size(), written.size()) << run.output;
    // The kill the lead is credited with.
    EXPECT_NE(run.output.find("(COMET 1): 0 targets destroyed, 0 ground kills, 1 air kill,"), std::string::npos)
        << run.output;

    Replace("Options.ini", "\nSpeechSubtitles=1\n", "\nSpeechSubtitles=0\n");
    SimhostRun quiet = Fly(kFightFrames);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(LinesStarting(quiet.output, "radio at speech update "), said) << quiet.output;
    EXPECT_TRUE(LinesStarting(quiet.output, "radio subtitle: ").empty()) << quiet.output;
}

// The radio's pale green (a strong green, red and blue both about six tenths of it): neither the
// sky, the cloud, the ground, the panel nor the green head-up lines (no red or blue) come near it.
int RadioGreen(const std::vector<uint32_t>& pixels, int width, int top, int bottom, int right) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < right; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
            count += green > 200 && red > 110 && red < 190 && blue > 110 && blue < 190;
        }
    return count;
}

// The controller's first calls (the first about a second and a half in) given words of their own
// for this run: drawn, the line stands at the top left of the cockpit view once the call is
// spoken, in the radio's colour, and not before.
TEST_F(RadioSubtitles, ASubtitleIsDrawnAtTheTopLeftOfTheCockpitView) {
    Replace("Flight/Speech.ini", "[Words]\n", "[Words]\nReturning = Returning to the patrol line.\n");
    fs::path shots = fs::path(folder.Path()) / "shots";
    fs::create_directories(shots);
    std::ofstream(root / "shots.ctl") << "60 SCREEN_SHOT\n100 SCREEN_SHOT\n";
    SimhostRun run = RunSimhostWithin(kRadioFlightTimeLimitSeconds, kSoftwareRasteriser,
                                      "--data '" + root.string() +
                                          "' --mode Solosortie --mission Demo --flight Flight Flight.ini --fixed-clock"
                                          " --frames 102 --controls shots.ctl --screenshots '" + shots.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Holds(LinesStarting(run.output, "radio subtitle: "), "Radio: Returning to the patrol line.")) << run.output;
    int width = 0, height = 0;
    std::vector<int> green;
    for (const char* shot : {"Shot001.bmp", "Shot002.bmp"}) {
        std::vector<uint32_t> pixels = ReadBmpPixels((shots / shot).string(), &width, &height);
        ASSERT_TRUE(width == 640 && height == 480 && !pixels.empty()) << shot << run.output;
        // The message lines' column: the left half of the top fifth.
        green.push_back(RadioGreen(pixels, width, 0, height / 5, width / 2));
    }
    std::printf("radio green at the top left: %d before the call, %d after it\n", green[0], green[1]);
    EXPECT_EQ(green[0], 0);
    EXPECT_GE(green[1], 60);  // a line of text's strokes
}

}  // namespace
