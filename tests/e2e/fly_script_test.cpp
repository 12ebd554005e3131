// scripts/fly as a player starts it, twice on one folder: what the player wrote lives on to the
// next session while the demo's own files are refreshed, and a second session started while one
// is flying is refused. Run headless (no display to open a window on) on the built simhost.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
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
constexpr int kFlyTimeLimitSeconds = 600;

SimhostRun _Fly(const std::string& folder) {
    const std::string command = "SIMHOST=" ENGINE_BINARY_DIR "/bin/simhost FLY_FOLDER='" + folder +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy D3D8_BACKEND=discard timeout -k 5 " +
                                std::to_string(kFlyTimeLimitSeconds) + " " ENGINE_SOURCE_DIR "/scripts/fly --seconds 0.5 2>&1";
    return RunCommandLine(command);
}

TEST(FlyScript, APlayersFilesLiveOnAcrossSessionsAndASecondSessionIsRefused) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    TemporaryFolder folder;
    const std::string fly = folder.Path() + "/fly", data = fly + "/data";
    SimhostRun first = _Fly(fly);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("running headless"), std::string::npos) << first.output;
    // A player's terminal holds what a player needs: the libraries' traces ("GFX: ...") come only
    // when he asks for them with --verbose.
    std::istringstream lines(first.output);
    for (std::string line; std::getline(lines, line);) {
        const bool trace = line.size() > 4 && std::isupper(static_cast<unsigned char>(line[0])) &&
                           std::isupper(static_cast<unsigned char>(line[1])) &&
                           std::isupper(static_cast<unsigned char>(line[2])) && line[3] == ':' && line[4] == ' ';
        EXPECT_FALSE(trace) << line;
    }
    const std::string demoMission = TemporaryFolder::Read(ENGINE_SOURCE_DIR "/data/missions/Demo.MSN");
    ASSERT_EQ(TemporaryFolder::Read(data + "/missions/Demo.MSN"), demoMission);

    // What a player's session leaves: a pilot, a campaign save and options of his own; and a demo
    // file changed under the player's folder, which the next session takes from the data again.
    std::ofstream(data + "/pilots/Kite.plt") << "the player's pilot";
    std::ofstream(data + "/pilots/Campaign.SAV") << "the player's campaign";
    std::ofstream(data + "/Options.ini", std::ios::app) << "\n[PlayersOwn]\nChosen=1\n";
    std::ofstream(data + "/missions/Demo.MSN", std::ios::trunc) << "stale";
    SimhostRun second = _Fly(fly);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(TemporaryFolder::Read(data + "/pilots/Kite.plt"), "the player's pilot");
    EXPECT_EQ(TemporaryFolder::Read(data + "/pilots/Campaign.SAV"), "the player's campaign");
    const std::string options = TemporaryFolder::Read(data + "/Options.ini");
    EXPECT_NE(options.find("[PlayersOwn]\nChosen=1"), std::string::npos) << options;
    // scripts/fly's own settings stay in force: the player flies with the flying control map.
    EXPECT_NE(options.find("\nForceAIPilot=0"), std::string::npos) << options;
    EXPECT_NE(options.find("Flight/Fly.map"), std::string::npos) << options;
    EXPECT_EQ(TemporaryFolder::Read(data + "/missions/Demo.MSN"), demoMission);

    // A session flying on the folder holds its lock: another is refused, and touches nothing.
    const std::string lock = fly + "/session.lock";
    int held = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    std::ofstream(data + "/missions/Demo.MSN", std::ios::trunc) << "in use";
    SimhostRun refused = _Fly(fly);
    close(held);
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("scripts/fly: another scripts/fly session is flying on " + data + "; end it first"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(TemporaryFolder::Read(data + "/missions/Demo.MSN"), "in use");
    EXPECT_EQ(TemporaryFolder::Read(data + "/pilots/Kite.plt"), "the player's pilot");
}

}  // namespace
