// Two simhost processes fly one network game over loopback, as two players on two machines would:
// one hosts the game session, the other joins it, both fly the mode's mission headless on the
// fixed clock, and each sees the other's aircraft as a replica that appears and moves. Each runs
// on a copy of the demo data of its own (a flight rewrites the pilot file).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        for (const char* head : {"session ", "players:", "game started", "game ended", "aircraft:", "flight ", "player ",
                                 "replica", "formation "})
            if (line.rfind(head, 0) == 0) {
                kept += line + "\n";
                break;
            }
    return kept;
}

// A UDP socket on loopback, on a port the system chose (or one asked for); -1 when none could be bound.
struct LoopbackSocket {
    int descriptor = -1;
    int port = 0;
    explicit LoopbackSocket(int wanted = 0) {
        descriptor = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(wanted));
        socklen_t length = sizeof address;
        if (descriptor < 0 || bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            Close();
            return;
        }
        port = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { Close(); }
    void Close() {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
    }
};

// A discovery port that is free now: the system's choice, so two checkouts running these games
// at one time on one machine do not find each other's host.
int _FreeDiscoveryPort() { return LoopbackSocket().port; }

// The "formation of flight N at its fullest, frame F (NAME): OWNER's, OWNER's (replica) ..." lines:
// for each flight, its live members when it had the most, by whose machine made them.
std::vector<std::vector<std::string>> _FormationMembers(const std::string& output) {
    std::vector<std::vector<std::string>> flights;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find("): ");
        if (line.rfind("formation of flight ", 0) != 0 || at == std::string::npos) continue;
        std::string members = line.substr(at + 3);
        std::vector<std::string> owners;
        std::istringstream list(members);
        std::string member;
        while (std::getline(list, member, ',')) {
            if (!member.empty() && member[0] == ' ') member.erase(0, 1);
            if (member != "none") owners.push_back(member);
        }
        flights.push_back(owners);
    }
    return flights;
}

struct NetworkGameCase {
    const char* name;
    const char* mode;
    const char* hostOptions;  // more of the host's options
    bool formationsShared;    // the other machine's aircraft join their flights' formations here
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
    const int port = _FreeDiscoveryPort();
    ASSERT_GT(port, 0);
    const std::string common = std::string(" --mode ") + c.mode + " --flight Flight Flight.ini --fixed-clock";
    // The host's frames are the game's length: the guest flies until the host ends the game.
    const std::string hostArguments = "--data '" + DataCopy("host") + "'" + common + " --frames " +
                                      std::to_string(kGameFrames) + " --host Skirmish --player Kite" + c.hostOptions +
                                      " --players 2 --port " + std::to_string(port);
    const std::string joinArguments = "--data '" + DataCopy("guest") + "'" + common +
                                      " --join 127.0.0.1:" + std::to_string(port) + " --player Merlin";
    // Both machines present at a display's pace, as the other games across machines do: unpaced,
    // the host's frames could end the game before the other machine's aircraft has appeared.
    auto hosted = std::async(std::launch::async, [&] {
        return RunSimhostWithin(kGameTimeLimitSeconds, kPacedHeadless, hostArguments);
    });
    auto joined = std::async(std::launch::async, [&] {
        return RunSimhostWithin(kGameTimeLimitSeconds, kPacedHeadless, joinArguments);
    });
    SimhostRun host = hosted.get(), guest = joined.get();
    std::printf("-- host\n%s-- guest\n%s", _GameLines(host.output).c_str(), _GameLines(guest.output).c_str());
    ASSERT_EQ(host.exitCode, 0) << host.output;
    ASSERT_EQ(guest.exitCode, 0) << guest.output;

    struct Side {
        const SimhostRun& run;
        const char* other;  // the player whose aircraft this machine sees as a replica
        bool hosting;
    };
    for (const Side& side : {Side{host, "Merlin", true}, Side{guest, "Kite", false}}) {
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
        size_t ended = side.run.output.find("flight ended at frame ");
        ASSERT_NE(ended, std::string::npos) << side.run.output;
        const int flown = std::atoi(side.run.output.c_str() + ended + std::strlen("flight ended at frame "));
        // The host flies the game's frames, and every other machine stays in the game until the
        // host ends it: the host sees each replica to its last frame.
        // (the guest has no frame count of its own: only the host's end of the game ends its flight)
        if (side.hosting) {
            EXPECT_EQ(flown, kGameFrames) << side.run.output;
        }
        for (const ReplicaFix& fix : last) {
            if (side.hosting) {
                EXPECT_EQ(fix.frame, flown) << side.run.output;
            } else {
                EXPECT_LE(fix.frame, flown) << side.run.output;
            }
        }
        bool moved = false;
        for (size_t i = 0; i < appeared.size(); ++i) {
            EXPECT_EQ(appeared[i].owner, side.other) << side.run.output;
            double travel = std::hypot(last[i].x - appeared[i].x, last[i].y - appeared[i].y,
                                       last[i].altitude - appeared[i].altitude);
            // An aircraft at flying speed covers well over 100 m in the seconds both fly.
            if (last[i].frame > appeared[i].frame && travel > 100.0) moved = true;
        }
        EXPECT_TRUE(moved) << side.run.output;

        // Both players fly in the first flight, the host's player leading: on each machine that
        // flight's formation holds this machine's aircraft and the other machine's replica; every
        // other flight is the host's making.
        std::vector<std::vector<std::string>> formations = _FormationMembers(side.run.output);
        if (!c.formationsShared) continue;
        ASSERT_EQ(formations.size(), 4u) << side.run.output;
        const std::string self = std::string(side.hosting ? "Kite" : "Merlin") + "'s";
        const std::string replica = std::string(side.other) + "'s (replica)";
        // the host made the lead and members 3 and 4, the guest his own aircraft, member 2
        const std::vector<std::string> first = side.hosting
                                                   ? std::vector<std::string>{self, replica, self, self}
                                                   : std::vector<std::string>{replica, self, replica, replica};
        EXPECT_EQ(formations[0], first) << side.run.output;
        for (size_t flight = 1; flight < formations.size(); ++flight)
            for (const std::string& member : formations[flight])
                EXPECT_EQ(member, side.hosting ? self : replica) << "flight " << flight + 1 << "\n" << side.run.output;
    }
}

const NetworkGameCase kGames[] = {
    // the host flies the demo jet, the guest the list's first type
    {"Dogfight", "Netmelee", " --aircraft Stormwing", false},
    {"Cooperative", "Netsortie", " --coop-seats wings", true},
};

// A second game hosted on a discovery port another holds could be found by nobody (a joining
// machine would reach the first game): it is refused, naming the port.
TEST(NetworkGameHost, AGameThatCouldNotBeFoundOrFlownIsNotHosted) {
    for (const char* library : {"Netmelee", "DirectPlay", "Skyloop"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    LoopbackSocket taken;
    ASSERT_GT(taken.port, 0);
    const std::string port = std::to_string(taken.port);
    SimhostRun run = RunSimhostWithin(kGameTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() + "' --mode Netmelee --flight Flight Flight.ini " +
                                          "--frames 10 --fixed-clock --host Skirmish --port " + port);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("simhost: --host: the game session could not be hosted: is the discovery port " + port +
                              " taken by another game?"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("session hosted"), std::string::npos) << run.output;

    // A type the data does not have is said before any wait for players.
    LoopbackSocket free;
    const std::string freePort = std::to_string(free.port);
    free.Close();
    run = RunSimhostWithin(kGameTimeLimitSeconds, "D3D8_BACKEND=discard",
                           "--data '" + root.string() + "' --mode Netmelee --flight Flight Flight.ini --frames 10 " +
                               "--fixed-clock --host Skirmish --aircraft Gullwing --port " + freePort);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("simhost: --aircraft: no aircraft type called Gullwing"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("session hosted"), std::string::npos) << run.output;
}

// A player hosts a dogfight from the demo menus, flies it with a second machine to the network
// debriefing, leaves the game there for the main menu and hosts the next dogfight in the same
// session: the second game is hosted anew, joined by a third machine and flown to its debriefing
// as the first was. The host's menus keep a 60 Hz display's time (their script's frames are
// sixtieths of a second), and each joining machine is started once the host has hosted.
TEST(NetworkGameMenus, TwoGamesHostedOneAfterTheOtherInOneMenusSessionAreEachJoinedAndFlown) {
    for (const char* library : {"Netmelee", "DirectPlay", "Skyloop", "Panelworks", "NetworkMenuCode", "LobbyMenuCode"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    TemporaryFolder folder;
    auto copy = [&](const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        return root.string();
    };
    const std::string host = copy("host");
    std::string options = TemporaryFolder::Read(host + "/Options.ini");
    const size_t mode = options.find("GameMode=Netsortie");
    ASSERT_NE(mode, std::string::npos);
    options.replace(mode, 18, "GameMode=Netmelee");
    folder.Write("host/Options.ini", options);
    // Main menu: Network game; Host; the lobby's Start (it waits for the second player); the
    // debriefing's Leave the game, 28 s later: time enough for a joining machine to start, join
    // and fly the 2-second game under the sanitizers on a busy machine; and once more; then Quit.
    folder.Write("host/Input.txt",
                 "5 MOUSE 420 400\n10 CLICK\n40 MOUSE 492 172\n45 CLICK\n80 MOUSE 590 447\n85 CLICK\n"
                 "1800 MOUSE 40 447\n1805 CLICK\n"
                 "1840 MOUSE 420 400\n1845 CLICK\n1880 MOUSE 492 172\n1885 CLICK\n1920 MOUSE 590 447\n1925 CLICK\n"
                 "3640 MOUSE 40 447\n3645 CLICK\n3680 MOUSE 190 310\n3685 CLICK\n");
    const std::string port = std::to_string(_FreeDiscoveryPort());
    const std::string command = "DPLAY8_DISCOVERY_PORTS=" + port + "-" + port + " " + kPacedHeadless + " timeout -k 5 " +
                                std::to_string(kGameTimeLimitSeconds) + " " + ENGINE_BINARY_DIR + "/bin/simhost --data '" +
                                host + "' --mode Netmelee --menus 'Menus\\Startup' --input Input.txt --flight Flight "
                                "Flight.ini --frames 120 --fixed-clock 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::vector<std::future<SimhostRun>> guests;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        output += line;
        if (std::strstr(line, "menu code ") && std::strstr(line, ": Hosted 0")) {
            const std::string name = "Guest" + std::to_string(guests.size() + 1);
            const std::string arguments = "--data '" + copy(name.c_str()) + "' --mode Netmelee --flight Flight Flight.ini "
                                          "--fixed-clock --join 127.0.0.1:" + port + " --player " + name;
            guests.push_back(std::async(std::launch::async, [arguments] {
                return RunSimhostWithin(kGameTimeLimitSeconds, kPacedHeadless, arguments);
            }));
        }
    }
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("Error calling Host"), std::string::npos) << output;
    EXPECT_EQ(output.find("menu code 1: Left 0"), std::string::npos) << "a lobby was left\n" << output;
    // Each game: hosted, flown, its debriefing (the network menus' background), the main menu.
    size_t at = 0;
    for (int game = 1; game <= 2; ++game)
        for (const char* step : {": Hosted 0", "mission from the menus: ", "mission result ",
                                 "menu background: Menus\\SubMenu.bmp", "menu background: Menus\\MainMenu.bmp"}) {
            const size_t found = output.find(step, at);
            ASSERT_NE(found, std::string::npos) << "game " << game << ": " << step << "\n" << output;
            at = found + 1;
        }
    ASSERT_EQ(guests.size(), 2u) << output;
    for (size_t i = 0; i < guests.size(); ++i) {
        const SimhostRun guest = guests[i].get();
        const std::string name = "Guest" + std::to_string(i + 1);
        EXPECT_EQ(guest.exitCode, 0) << guest.output;
        EXPECT_NE(guest.output.find("session joined: Kestrel Evening as " + name), std::string::npos) << guest.output;
        EXPECT_NE(guest.output.find("flight ended at frame "), std::string::npos) << guest.output;
        EXPECT_NE(guest.output.find("scoreboard: "), std::string::npos) << guest.output;
        EXPECT_NE(guest.output.find("Ada Vance "), std::string::npos) << guest.output;
        EXPECT_NE(guest.output.find("session left"), std::string::npos) << guest.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NetworkGame, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<NetworkGameCase>& info) { return std::string(info.param.name); });

}  // namespace
