// The demo mission flown by hand, as scripts/fly flies it: the built simhost, headless, on a copy
// of the demo data whose options choose the flying control map (Flight/Fly.map) and leave the
// player's jet to the person (ForceAIPilot=0). The jet left alone holds its height; the jet flown
// into the ground, or left by its pilot, ends with the player's fate said beside the result, the
// view the flight turned to, and the debriefing's words for it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kHandFlownTimeLimitSeconds = 600;

class HandFlownMission : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";

    void SetUp() override {
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        // What scripts/fly does to its copy of the options.
        std::string options = TemporaryFolder::Read((root / "Options.ini").string());
        Replace(&options, "ControlMap=", (root / "Flight" / "Fly.map").string());
        Replace(&options, "ForceAIPilot=", "0");
        std::ofstream(root / "Options.ini", std::ios::trunc | std::ios::binary) << options;
    }

    // The value of the options' key (one line, "key=value") becomes value.
    static void Replace(std::string* text, const std::string& key, const std::string& value) {
        size_t at = text->find("\n" + key);
        ASSERT_NE(at, std::string::npos) << key;
        size_t start = at + 1 + key.size();
        size_t end = text->find('\n', start);
        text->replace(start, end - start, value);
    }

    SimhostRun Fly(int frames, const std::string& script = "") {
        std::string controls;
        if (!script.empty()) {
            std::ofstream(root / "Hands.ctl") << script;
            controls = " --controls Hands.ctl";
        }
        SimhostRun run = RunSimhostWithin(kHandFlownTimeLimitSeconds, "D3D8_BACKEND=discard",
                                          "--data '" + root.string() +
                                              "' --no-drawing --mode Solosortie --mission Demo --flight Flight Flight.ini"
                                              " --fixed-clock --frames " + std::to_string(frames) + controls);
        return run;
    }

    static std::string LineStarting(const std::string& output, const std::string& start) {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(start, 0) == 0) return line;
        return "";
    }
};

// Hands off for a minute from the air start: the jet starts trimmed for level flight at its speed
// (its 1 g angle of attack, the throttle that holds its speed) and keeps its height. Untrimmed,
// level at no angle of attack with the throttle at idle, it sank 1,200 m in that minute.
TEST_F(HandFlownMission, LeftAloneTheJetHoldsItsHeightForAMinute) {
    SimhostRun run = Fly(3600);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    double first = 0.0, lowest = 0.0, highest = 0.0;
    int frame = 0;
    ASSERT_EQ(std::sscanf(LineStarting(run.output, "player at frame 1:").c_str(),
                          "player at frame 1: x=%*f y=%*f altitude=%lf", &first), 1)
        << run.output;
    ASSERT_EQ(std::sscanf(LineStarting(run.output, "player's altitude from the first frame").c_str(),
                          "player's altitude from the first frame to frame %d: lowest %lf m, highest %lf m", &frame,
                          &lowest, &highest), 3)
        << run.output;
    std::printf("altitude %.1f m at the start; over %d frames lowest %.1f m, highest %.1f m\n", first, frame, lowest,
                highest);
    EXPECT_EQ(frame, 3600) << run.output;  // flown to the end
    EXPECT_GT(lowest, first - 150.0) << run.output;
    EXPECT_LT(highest, first + 150.0) << run.output;
}

// Full throttle and the stick pushed forward: the jet dives into the ground within seconds. The
// patrol's success stays the flight's (its lead's kill), and the player's fate is said beside it:
// crashed, lost with his aircraft (outcome 4). The flight turned to the data's death view
// (Wingframe.ini DeathView=Tower) watching the wreck, and the debriefing's words for the loss are
// the pilot's "lost with the aircraft".
TEST_F(HandFlownMission, FlownIntoTheGroundThePlayerIsLostAndTheDeathViewShowsIt) {
    SimhostRun run = Fly(1200, "10 THROTTLE_CONTROL = 1000\n10 PITCH_CONTROL = 1000\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(LineStarting(run.output, "the player's fate: "), "the player's fate: crashed, lost with the aircraft (outcome 4)")
        << run.output;
    std::string lost = LineStarting(run.output, "the player's aircraft lost at frame ");
    EXPECT_NE(lost.find("; the view shown after it: the death view Tower;"), std::string::npos) << run.output;
    int frame = 0;
    ASSERT_EQ(std::sscanf(lost.c_str(), "the player's aircraft lost at frame %d", &frame), 1) << run.output;
    EXPECT_LT(frame, 1200) << run.output;
    // The debriefing's text for outcome 4 (text 43 + outcome of the debriefing's table).
    std::string texts = TemporaryFolder::Read((root / "text" / "DebriefScreen.str").string());
    EXPECT_NE(texts.find("DEBRIEF_47 = %s was lost with the aircraft."), std::string::npos);
}

// The pilot ejects a second into the flight: the seat reports the ejection, the result gives the
// member the outcome of a landing near a friendly area (the demo's patrol flies over its own
// side), and the flight shows the ejection's own view, not the death view.
TEST_F(HandFlownMission, AnEjectedPilotIsNotLostAndTheEjectionIsSeen) {
    SimhostRun run = Fly(600, "60 EJECT\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string fate = LineStarting(run.output, "the player's fate: ");
    EXPECT_EQ(fate.rfind("the player's fate: ejected", 0), 0u) << run.output;
    EXPECT_EQ(fate.find("(outcome 4)"), std::string::npos) << run.output;
    std::string lost = LineStarting(run.output, "the player's aircraft lost at frame ");
    EXPECT_NE(lost.find("the view shown after it: view "), std::string::npos) << run.output;
    EXPECT_NE(lost.find("not the death view Tower"), std::string::npos) << run.output;
}

}  // namespace
