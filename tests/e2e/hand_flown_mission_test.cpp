// The demo mission flown by hand, as scripts/fly flies it: the built simhost, headless, on a copy
// of the demo data whose options choose the flying control map (Flight/Fly.map) and leave the
// player's jet to the person (ForceAIPilot=0). The jet left alone holds its height; the jet flown
// into the ground, shot down, or left by its pilot, ends with the player's fate said beside the
// result, the view the flight turned to, and the debriefing's words for it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/host/temporary_folder.h"
#include "tests/support/hand_flown_data.h"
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
        // What scripts/fly does to its copy of the options.
        CopyDemoDataFlownByHand(folder);
        const std::string options = TemporaryFolder::Read((root / "Options.ini").string());
        ASSERT_NE(options.find("\nControlMap=" + (root / "Flight" / "Fly.map").string() + "\n"), std::string::npos) << options;
        ASSERT_NE(options.find("\nForceAIPilot=0\n"), std::string::npos) << options;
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

// Two bandits come up behind the player's flight with their missiles (Stormwings of the other
// side in place of the demo's Larkspurs, 1.5 km behind and faster), the enemy's hardest skill
// chosen in the options: every hit on the person's jet then does its damage (at the easiest a hit
// has one chance in four). Hands off, the jet is shot down; it burns and breaks up, and the flight
// turns to the data's death view. The player's fate names the bandit who shot him down, his
// outcome is the loss with the aircraft (outcome 4), and the debriefing's words for it are the
// pilot's "lost with the aircraft".
TEST_F(HandFlownMission, ShotDownByABanditThePlayerIsLostAndTheDeathViewShowsIt) {
    auto swap = [](std::string* text, const std::string& from, const std::string& to) {
        size_t at = text->find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text->replace(at, from.size(), to);
    };
    std::string mission = TemporaryFolder::Read((root / "missions" / "Demo.MSN").string());
    swap(&mission, "AircraftType=Larkspur\nNation=Southland", "AircraftType=Stormwing\nNation=Southland");
    swap(&mission, "Position=12000,15200,3000\nHeading=180\nSpeed=120",
         "Position=12000,-1500,3000\nHeading=0\nSpeed=250");
    std::ofstream(root / "missions" / "Demo.MSN", std::ios::trunc | std::ios::binary) << mission;
    std::string options = TemporaryFolder::Read((root / "Options.ini").string());
    swap(&options, "[GameplayOptions]\n", "[GameplayOptions]\nEnemySkill=2\n");
    std::ofstream(root / "Options.ini", std::ios::trunc | std::ios::binary) << options;

    SimhostRun run = Fly(3000);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The bandits' ids, as the flight's start names them.
    int first = -1, second = -1;
    ASSERT_EQ(std::sscanf(LineStarting(run.output, "flight start: EMBER").c_str(),
                          "flight start: EMBER, enemy, in the air #%d %*f,%*f,%*f #%d", &first, &second), 2)
        << run.output;
    std::string fate = LineStarting(run.output, "the player's fate: ");
    const std::string shotDown = "the player's fate: shot down by ";
    ASSERT_EQ(fate.rfind(shotDown, 0), 0u) << run.output;
    const std::string killer = fate.substr(shotDown.size(), fate.find(',') - shotDown.size());
    EXPECT_TRUE(killer.ends_with("#" + std::to_string(first)) || killer.ends_with("#" + std::to_string(second)))
        << killer << " is not a bandit\n" << run.output;
    EXPECT_TRUE(fate.ends_with(", killed, lost with the aircraft (outcome 4)")) << run.output;
    std::string lost = LineStarting(run.output, "the player's aircraft lost at frame ");
    int frame = 0;
    ASSERT_EQ(std::sscanf(lost.c_str(), "the player's aircraft lost at frame %d", &frame), 1) << run.output;
    EXPECT_NE(lost.find("; the view shown after it: the death view Tower; at the end: the death view Tower"),
              std::string::npos)
        << run.output;
    // The debriefing's text for outcome 4 (text 43 + outcome of the debriefing's table).
    std::string texts = TemporaryFolder::Read((root / "text" / "DebriefScreen.str").string());
    EXPECT_NE(texts.find("DEBRIEF_47 = %s was lost with the aircraft."), std::string::npos);
}

}  // namespace
