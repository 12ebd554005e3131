// Two simhost processes fly one network game over loopback, as two players on two machines would:
// one hosts the game session, the other joins it, both fly the mode's mission headless on the
// fixed clock, and each sees the other's aircraft as a replica that appears and moves. Each runs
// on a copy of the demo data of its own (a flight rewrites the pilot file).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGameFrames = 600;
// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kGameTimeLimitSeconds = 600;

struct ReplicaFix {
    int frame = -1;
    std::string owner;
    double x = 0.0, y = 0.0, altitude = 0.0;
};

// The "replica <what> at frame N: NAME's aircraft, x=.. y=.. altitude=.. m" lines of one kind.
std::vector<ReplicaFix> _ReplicaFixes(const std::string& output, const std::string& what) {
    std::vector<ReplicaFix> fixes;
    std::istringstream lines(output);
    std::string line;
    const std::string head = "replica " + what + " at frame ";
    while (std::getline(lines, line)) {
        if (line.rfind(head, 0) != 0) continue;
        ReplicaFix fix;
        char owner[64] = "";
        if (std::sscanf(line.c_str() + head.size(), "%d: %63[^']'s aircraft, x=%lf y=%lf altitude=%lf m", &fix.frame,
                        owner, &fix.x, &fix.y, &fix.altitude) == 5) {
            fix.owner = owner;
            fixes.push_back(fix);
        }
    }
    return fixes;
}

// What one player's simhost showed of the game, for the test's log.
std::string _GameLines(const std::string& output) {
    std::istringstream lines(output);
    std::string line, kept;
    while (std::getline(lines, line))
        for (const char* head : {"session ", "players:", "game started", "aircraft:", "flight ", "player ", "replica"})
            if (line.rfind(head, 0) == 0) {
                kept += line + "\n";
                break;
            }
    return kept;
}

struct NetworkGameCase {
    const char* name;
    const char* mode;
    int port;                 // the host's discovery port
    const char* hostOptions;  // more of the host's options
};

void PrintTo(const NetworkGameCase& c, std::ostream* out) { *out << c.name; }

class NetworkGame : public testing::TestWithParam<NetworkGameCase> {
protected:
    TemporaryFolder folder;

    std::string DataCopy(const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        return root.string();
    }
};

TEST_P(NetworkGame, TwoMachinesEachSeeTheOthersAircraftMoveAndBothEndCleanly) {
    const NetworkGameCase& c = GetParam();
    for (const char* library : {c.mode, "DirectPlay", "Wingframe", "Skyloop"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    const std::string common = std::string(" --mode ") + c.mode + " --flight Flight Flight.ini --frames " +
                               std::to_string(kGameFrames) + " --fixed-clock";
    const std::string hostArguments = "--data '" + DataCopy("host") + "'" + common + " --host Skirmish --player Kite" +
                                      c.hostOptions + " --players 2 --port " + std::to_string(c.port);
    const std::string joinArguments = "--data '" + DataCopy("guest") + "'" + common +
                                      " --join 127.0.0.1:" + std::to_string(c.port) + " --player Merlin";
    auto hosted = std::async(std::launch::async, [&] {
        return RunSimhostWithin(kGameTimeLimitSeconds, "D3D8_BACKEND=record", hostArguments);
    });
    auto joined = std::async(std::launch::async, [&] {
        return RunSimhostWithin(kGameTimeLimitSeconds, "D3D8_BACKEND=record", joinArguments);
    });
    SimhostRun host = hosted.get(), guest = joined.get();
    std::printf("-- host\n%s-- guest\n%s", _GameLines(host.output).c_str(), _GameLines(guest.output).c_str());
    ASSERT_EQ(host.exitCode, 0) << host.output;
    ASSERT_EQ(guest.exitCode, 0) << guest.output;

    struct Side {
        const SimhostRun& run;
        const char* other;  // the player whose aircraft this machine sees as a replica
    };
    for (const Side& side : {Side{host, "Merlin"}, Side{guest, "Kite"}}) {
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(side.run.output.find(report), std::string::npos) << side.run.output;
        // both players in the session, in the order this machine's list has them
        size_t players = side.run.output.find("players: ");
        ASSERT_NE(players, std::string::npos) << side.run.output;
        std::string line = side.run.output.substr(players, side.run.output.find('\n', players) - players);
        EXPECT_TRUE(line == "players: Kite, Merlin" || line == "players: Merlin, Kite") << line;
        EXPECT_NE(side.run.output.find("session left"), std::string::npos) << side.run.output;
        std::vector<ReplicaFix> appeared = _ReplicaFixes(side.run.output, "appeared");
        std::vector<ReplicaFix> last = _ReplicaFixes(side.run.output, "last seen");
        ASSERT_FALSE(appeared.empty()) << side.run.output;
        ASSERT_EQ(appeared.size(), last.size()) << side.run.output;
        bool moved = false;
        for (size_t i = 0; i < appeared.size(); ++i) {
            EXPECT_EQ(appeared[i].owner, side.other) << side.run.output;
            double travel = std::hypot(last[i].x - appeared[i].x, last[i].y - appeared[i].y,
                                       last[i].altitude - appeared[i].altitude);
            // An aircraft at flying speed covers well over 100 m in the seconds both fly.
            if (last[i].frame > appeared[i].frame && travel > 100.0) moved = true;
        }
        EXPECT_TRUE(moved) << side.run.output;
    }
}

// Discovery ports above those the network tests take (47900-47943); each case its own.
const NetworkGameCase kGames[] = {
    // the host flies the demo jet, the guest the list's first type
    {"Dogfight", "Netmelee", 47946, " --aircraft Stormwing"},
    {"Cooperative", "Netsortie", 47948, ""},
};

INSTANTIATE_TEST_SUITE_P(Modes, NetworkGame, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<NetworkGameCase>& info) { return std::string(info.param.name); });

}  // namespace
