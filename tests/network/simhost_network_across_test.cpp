// Network games as a group of players would meet them beyond one loopback game: simhost processes
// playing over the machine's own network address, three processes whose host is killed in the
// middle of their dogfight, and games of both modes over a lossy line. Each process runs on a copy
// of the demo data of its own, headless on the fixed clock, drawing nothing, at a display's pace.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kLimitSeconds = 600;
constexpr const char* kHeadless = kPacedHeadless;

// The headless environment with one more assignment (a line's losses and delays).
std::string _HeadlessOn(const char* line) {
    std::string environment = kHeadless;
    environment += ' ';
    environment += line;
    return environment;
}

// The frame of the "replica last seen" line of a player's aircraft; -1 when there is none.
int _LastSeen(const std::string& output, const std::string& owner) {
    for (const std::string& line : OutputLines(output, "replica last seen at frame ")) {
        int frame = -1;
        char name[64] = "";
        if (std::sscanf(line.c_str(), "replica last seen at frame %d: %63[^']'s aircraft", &frame, name) == 2 && owner == name)
            return frame;
    }
    return -1;
}

// The most jumps any of a player's aircraft made as a replica (steps between two frames that its
// speed leaves unexplained by over 20 m); -1 when none was seen.
int _MostJumps(const std::string& output, const std::string& owner) {
    int most = -1;
    for (const std::string& line : OutputLines(output, "replica jumps: ")) {
        char name[64] = "";
        int jumps = -1, frames = 0;
        if (std::sscanf(line.c_str(), "replica jumps: %63[^']'s aircraft, %d in %d frames", name, &jumps, &frames) == 3 &&
            owner == name && frames > 0)
            most = std::max(most, jumps);
    }
    return most;
}

// A travel of over 100 m between the first and the last sight of a player's aircraft.
bool _Moved(const std::string& output, const std::string& owner) {
    double first[3] = {}, last[3] = {};
    bool seenFirst = false, seenLast = false;
    for (const char* what : {"appeared", "last seen"})
        for (const std::string& line : OutputLines(output, std::string("replica ") + what + " at frame ")) {
            int frame = 0;
            char name[64] = "";
            double at[3];
            if (std::sscanf(line.c_str() + line.find(':') + 2, "%63[^']'s aircraft, x=%lf y=%lf altitude=%lf m", name, &at[0],
                            &at[1], &at[2]) != 4 || owner != name)
                continue;
            (void)frame;
            std::memcpy(std::string(what) == "appeared" ? first : last, at, sizeof at);
            (std::string(what) == "appeared" ? seenFirst : seenLast) = true;
        }
    return seenFirst && seenLast && std::hypot(last[0] - first[0], last[1] - first[1], last[2] - first[2]) > 100.0;
}

// What one player's simhost showed of the game, for the test's log.
std::string _GameLines(const std::string& output) {
    std::string kept;
    for (const char* head : {"session ", "network address", "the game's host", "game ended", "replica ", "flight ended", "message at"})
        for (const std::string& line : OutputLines(output, head)) kept += line + "\n";
    return kept;
}

void _ExpectClean(const std::string& output) {
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(output.find(report), std::string::npos) << output;
}

// The first IPv4 address of this machine that is not a loopback one; "" when it has none.
std::string _OwnAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string found;
    for (ifaddrs* at = list; at && found.empty(); at = at->ifa_next) {
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET) continue;
        in_addr address = reinterpret_cast<sockaddr_in*>(at->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &address, text, sizeof text);
        found = text;
    }
    freeifaddrs(list);
    return found;
}

// A simhost the test can kill: its output is read line by line as it comes, and the test is told
// each line until it says stop.
struct WatchedSimhost {
    FILE* pipe = nullptr;
    pid_t pid = 0;
    std::string output;

    explicit WatchedSimhost(const std::string& arguments) {
        std::string command = std::string("sh -c 'echo pid $$; exec env ") + kHeadless + " " + ENGINE_BINARY_DIR + "/bin/simhost " +
                              arguments + "' 2>&1";
        pipe = popen(command.c_str(), "r");
        char line[1024];
        if (pipe && std::fgets(line, sizeof line, pipe)) pid = static_cast<pid_t>(std::atoi(line + 4));
    }
    // Reads until a line satisfies stop (true) or the output ends (false).
    template <typename Stop>
    bool ReadUntil(Stop stop) {
        char line[4096];
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            output += line;
            if (stop(std::string(line))) return true;
        }
        return false;
    }
    void Kill() { Signal(SIGKILL); }
    void Signal(int signal) {
        if (pid > 0) kill(pid, signal);
    }
    std::string Finish() {
        ReadUntil([](const std::string&) { return false; });
        if (pipe) pclose(pipe);
        pipe = nullptr;
        return output;
    }
    ~WatchedSimhost() {
        Kill();
        if (pipe) pclose(pipe);
    }
};

// A discovery port no other test of the run holds, within the range the suite was given.
int _Port(int slice) {
    long first = 27700;
    if (const char* range = std::getenv("DPLAY8_DISCOVERY_PORTS")) first = std::strtol(range, nullptr, 10);
    return static_cast<int>(first + 4 * slice);
}

// The frame at which this machine's screen said the player left the game; INT_MAX if it never did.
int _LeftAt(const std::string& output, const std::string& player) {
    int frame = INT_MAX;
    for (const std::string& line : OutputLines(output, "message at frame "))
        if (line.find(": " + player + " left the game") != std::string::npos &&
            std::sscanf(line.c_str(), "message at frame %d", &frame) == 1)
            return frame;
    return INT_MAX;
}

// The machine's game ended with its host's: it saw the host's flight end, or it heard the host
// leave first (both can come in one frame of a busy machine), took the game over alone and ended
// it at once.
bool _EndedWithItsHost(const std::string& output, const std::string& host) {
    if (output.find("game ended by its host") != std::string::npos) return true;
    const int left = _LeftAt(output, host);
    return left != INT_MAX &&
           output.find("game ended by this machine as its host at frame " + std::to_string(left) + "\n") != std::string::npos;
}

class NetworkGameAcross : public testing::Test {
protected:
    TemporaryFolder folder;

    void SetUp() override {
        for (const char* library : {"Netmelee", "Netsortie", "DirectPlay", "Wingframe", "Skyloop"})
            if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
                GTEST_SKIP() << library << " is not built";
    }

    std::string DataCopy(const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        return "--data '" + root.string() + "'";
    }
};

}  // namespace

// Two machines' worth of players on one machine, but over its network address rather than
// loopback: the host listens on that address only (--bind), the other process joins it there
// and listens where it reaches it from; both fly the co-operative game to its end.
TEST_F(NetworkGameAcross, TwoProcessesPlayACooperativeGameOverTheMachinesOwnAddress) {
    const std::string address = _OwnAddress();
    if (address.empty()) GTEST_SKIP() << "this machine has no IPv4 address but loopback ones";
    const std::string port = std::to_string(_Port(24));
    const std::string common = " --mode Netsortie --flight Flight Flight.ini --fixed-clock";
    const std::string host = DataCopy("host") + common + " --frames 480 --host Skirmish --player Kite --players 2 --port " +
                             port + " --bind " + address;
    const std::string guest = DataCopy("guest") + common + " --join " + address + ":" + port + " --player Merlin";
    auto hosted = std::async(std::launch::async, [&] { return RunSimhostWithin(kLimitSeconds, kHeadless, host); });
    SimhostRun joined = RunSimhostWithin(kLimitSeconds, kHeadless, guest);
    SimhostRun hosting = hosted.get();
    ASSERT_EQ(hosting.exitCode, 0) << hosting.output;
    ASSERT_EQ(joined.exitCode, 0) << joined.output;
    for (const SimhostRun* run : {&hosting, &joined}) {
        _ExpectClean(run->output);
        // both ends of the game are on the machine's address, neither on loopback
        EXPECT_NE(run->output.find("network address: " + address + "\n"), std::string::npos) << run->output;
    }
    EXPECT_TRUE(_Moved(hosting.output, "Merlin")) << hosting.output;
    EXPECT_TRUE(_Moved(joined.output, "Kite")) << joined.output;
    EXPECT_TRUE(_EndedWithItsHost(joined.output, "Kite")) << joined.output;
}

// Three players in one dogfight; the host's process is killed in the middle of it. The two others
// go on: the one that joined first hosts the game from then on, both still see each other's
// aircraft fly, and both end their flights cleanly when the new host has flown its frames.
TEST_F(NetworkGameAcross, ThreeProcessesFightOnAfterTheirHostIsKilled) {
    const std::string port = std::to_string(_Port(25));
    const std::string common = " --mode Netmelee --flight Flight Flight.ini --fixed-clock";
    WatchedSimhost host(DataCopy("host") + common + " --frames 100000 --host Skirmish --player Kite --players 3 --port " + port);
    ASSERT_GT(host.pid, 0);
    // Each joining machine flies 600 frames as the game's host should it come to be it.
    const std::string join = common + " --join 127.0.0.1:" + port + " --frames 600 --player ";
    auto first = std::async(std::launch::async, [&] { return RunSimhostWithin(kLimitSeconds, kHeadless, DataCopy("merlin") + join + "Merlin"); });
    auto second = std::async(std::launch::async, [&] { return RunSimhostWithin(kLimitSeconds, kHeadless, DataCopy("heron") + join + "Heron"); });
    // Mid-game: the host sees both other aircraft fly, then its process dies without a word.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kLimitSeconds);
        while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) host.Kill();
    });
    int seen = 0;
    bool midGame = host.ReadUntil([&](const std::string& line) { return line.rfind("replica appeared", 0) == 0 && ++seen == 2; });
    host.Kill();
    done = true;
    watchdog.join();
    const std::string hostOutput = host.Finish();
    ASSERT_TRUE(midGame) << hostOutput;
    SimhostRun merlin = first.get(), heron = second.get();
    std::printf("-- Merlin\n%s-- Heron\n%s", _GameLines(merlin.output).c_str(), _GameLines(heron.output).c_str());
    ASSERT_EQ(merlin.exitCode, 0) << merlin.output;
    ASSERT_EQ(heron.exitCode, 0) << heron.output;

    struct Side {
        const SimhostRun& run;
        const char* other;
    };
    std::vector<std::string> newHosts;
    for (const Side& side : {Side{merlin, "Heron"}, Side{heron, "Merlin"}}) {
        _ExpectClean(side.run.output);
        // The host changed once, to one of the two, while both flew. When the new host has flown
        // its frames it leaves; a machine that hears it leave before it hears its flight end takes
        // the game over, alone, and ends it at once: that change comes as the other leaves.
        const int otherLeftAt = _LeftAt(side.run.output, side.other);
        std::vector<std::string> changes;
        for (const std::string& line : OutputLines(side.run.output, "the game's host is now ")) {
            const size_t at = line.rfind(" at frame ");
            if (at == std::string::npos || std::atoi(line.c_str() + at + 10) < otherLeftAt) changes.push_back(line);
        }
        ASSERT_EQ(changes.size(), 1u) << side.run.output;
        int changedAt = -1;
        char name[64] = "";
        ASSERT_EQ(std::sscanf(changes[0].c_str(), "the game's host is now %63s at frame %d", name, &changedAt), 2) << changes[0];
        EXPECT_TRUE(std::string(name) == "Merlin" || std::string(name) == "Heron") << changes[0];
        newHosts.push_back(name);
        // the other's aircraft flew on here after the change, for a second of this machine's flight
        // at least: the new host flies its 600 frames, but the machines' frames are not in step
        // (on a busy machine one ran 235 frames while the other ran its 600)
        EXPECT_GT(_LastSeen(side.run.output, side.other), changedAt + 60) << side.run.output;
        EXPECT_TRUE(_Moved(side.run.output, side.other)) << side.run.output;
        EXPECT_NE(side.run.output.find("session left"), std::string::npos) << side.run.output;
    }
    // Both took the same new host, and it ended the game as its host.
    ASSERT_EQ(newHosts.size(), 2u);
    EXPECT_EQ(newHosts[0], newHosts[1]) << merlin.output << heron.output;
    const SimhostRun& newHost = newHosts[0] == "Merlin" ? merlin : heron;
    EXPECT_EQ(CountInOutput(newHost.output, "game ended by this machine as its host"), 1) << newHost.output;
}

struct LossyGameCase {
    const char* name;
    const char* mode;
    const char* hostOptions;
    int slice;
};

void PrintTo(const LossyGameCase& c, std::ostream* out) { *out << c.name; }

class LossyGame : public NetworkGameAcross, public testing::WithParamInterface<LossyGameCase> {};

// Both machines' lines lose 5 % of what arrives and hand the rest on 100 ms late (up to 20 ms more,
// so datagrams overtake each other), from fixed seeds: each machine still sees the other's aircraft
// move, and smoothly (at most a few jumps in the game), each chat line shows once on both screens,
// and the game ends cleanly.
TEST_P(LossyGame, AtFivePercentLossAndAHundredMillisecondsBothMachinesPlayTheGameThrough) {
    const LossyGameCase& c = GetParam();
    const std::string port = std::to_string(_Port(c.slice));
    const std::string common = std::string(" --mode ") + c.mode + " --flight Flight Flight.ini --fixed-clock";
    const std::string host = DataCopy("host") + common + " --frames 600 --host Skirmish --player Kite --players 2 --port " +
                             port + c.hostOptions + " --say 'kite calling'";
    const std::string guest = DataCopy("guest") + common + " --join 127.0.0.1:" + port + " --player Merlin --say 'merlin here'";
    auto hosted = std::async(std::launch::async, [&] {
        return RunSimhostWithin(kLimitSeconds, _HeadlessOn("DPLAY8_LINE=loss=5,delay=100,jitter=20,seed=41"), host);
    });
    SimhostRun joined = RunSimhostWithin(kLimitSeconds, _HeadlessOn("DPLAY8_LINE=loss=5,delay=100,jitter=20,seed=42"), guest);
    SimhostRun hosting = hosted.get();
    std::printf("-- host\n%s-- guest\n%s", _GameLines(hosting.output).c_str(), _GameLines(joined.output).c_str());
    ASSERT_EQ(hosting.exitCode, 0) << hosting.output;
    ASSERT_EQ(joined.exitCode, 0) << joined.output;
    struct Side {
        const SimhostRun& run;
        const char* other;
    };
    for (const Side& side : {Side{hosting, "Merlin"}, Side{joined, "Kite"}}) {
        _ExpectClean(side.run.output);
        EXPECT_TRUE(_Moved(side.run.output, side.other)) << side.run.output;
        // Smoothly: steered between fixes, not placed at each. A clean line shows 0 to 3 jumps in
        // such a game (the clocks of two fixed-clock processes drift apart, and the correction
        // places the replica anew); a replica placed at each fix would jump every few frames.
        int jumps = _MostJumps(side.run.output, side.other);
        EXPECT_GE(jumps, 0) << side.run.output;
        EXPECT_LE(jumps, 5) << side.run.output;
        for (const char* line : {"Kite:kite calling", "Merlin:merlin here"})
            EXPECT_EQ(CountInOutput(side.run.output, std::string(": ") + line + "\n"), 1u) << line << "\n" << side.run.output;
        EXPECT_NE(side.run.output.find("session left"), std::string::npos) << side.run.output;
    }
    // the guest's flight ended with the game (its host's end, or the host gone for good): a joining
    // machine has no count of its own to stop on, so a flight that ended cleanly ended with the game.
    // The mode may end it on the host's word in the frame before the watch sees the host go; the
    // watch then says so only once it hears the host go, after the flight's last frame.
    EXPECT_TRUE(joined.output.find("game ended by ") != std::string::npos ||
                joined.output.find("flight ended at frame ") != std::string::npos)
        << joined.output;
}

INSTANTIATE_TEST_SUITE_P(Modes, LossyGame,
                         testing::Values(LossyGameCase{"Dogfight", "Netmelee", " --aircraft Stormwing", 26},
                                         LossyGameCase{"Cooperative", "Netsortie", "", 27}),
                         [](const testing::TestParamInfo<LossyGameCase>& info) { return std::string(info.param.name); });

class DeafGame : public NetworkGameAcross, public testing::WithParamInterface<LossyGameCase> {};

// The joining machine hears nothing and says nothing for 10 s in the middle of the game (its
// process is stopped, which is what a line that loses everything both ways looks like to the
// others): the host drops it and flies the game on to its end without it; the machine, back, finds
// its host gone and ends its flight on its own. (The layer's own test of the same runs through
// the line filter: NetworkLayerPair.AMachineThatHearsNothingForTenSecondsIsDroppedAndTheGameGoesOnWithoutIt.)
TEST_P(DeafGame, AMachineSilentForTenSecondsIsDroppedAndTheHostFliesOnWithoutIt) {
    const LossyGameCase& c = GetParam();
    const std::string port = std::to_string(_Port(c.slice));
    const std::string flight = std::string(" --mode ") + c.mode + " --flight Flight Flight.ini";
    // The host's game lasts 20 s of its own clock, which starts as the guest joins: the silence
    // begins some 2 s in, the host drops the guest about 5 s later, and the game then goes on for
    // over ten seconds without it.
    const std::string host = DataCopy("host") + flight + " --seconds 20 --host Skirmish --player Kite --players 2 --port " +
                             port + c.hostOptions;
    auto hosted = std::async(std::launch::async, [&] { return RunSimhostWithin(kLimitSeconds, kHeadless, host); });
    WatchedSimhost guest(DataCopy("guest") + flight + " --fixed-clock --join 127.0.0.1:" + port + " --player Merlin");
    ASSERT_GT(guest.pid, 0);
    bool midGame = guest.ReadUntil([](const std::string& line) { return line.rfind("replica appeared", 0) == 0; });
    // The guest has the host's aircraft; the host takes in the guest's a moment later (on a busy
    // machine more than a frame later): silenced at once, the guest could leave the host without
    // ever having seen its aircraft, which is not the game this test plays.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    guest.Signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    guest.Signal(SIGCONT);
    const std::string guestOutput = guest.Finish();
    SimhostRun hosting = hosted.get();
    std::printf("-- host\n%s-- guest\n%s", _GameLines(hosting.output).c_str(), _GameLines(guestOutput).c_str());
    ASSERT_TRUE(midGame) << guestOutput;
    ASSERT_EQ(hosting.exitCode, 0) << hosting.output;
    _ExpectClean(hosting.output);
    _ExpectClean(guestOutput);
    // the host saw the player go, and flew on well after its aircraft left its world
    EXPECT_NE(hosting.output.find(": Merlin left the game\n"), std::string::npos) << hosting.output;
    size_t ended = hosting.output.find("flight ended at frame ");
    ASSERT_NE(ended, std::string::npos) << hosting.output;
    const int flown = std::atoi(hosting.output.c_str() + ended + std::strlen("flight ended at frame "));
    const int lastSeen = _LastSeen(hosting.output, "Merlin");
    EXPECT_GT(lastSeen, 0) << hosting.output;
    EXPECT_GT(flown - lastSeen, 60) << hosting.output;
    // the silent machine ended its flight cleanly on its own
    EXPECT_NE(guestOutput.find("game ended by this machine as its host"), std::string::npos) << guestOutput;
    EXPECT_NE(guestOutput.find("session left"), std::string::npos) << guestOutput;
}

INSTANTIATE_TEST_SUITE_P(Modes, DeafGame,
                         testing::Values(LossyGameCase{"Dogfight", "Netmelee", " --aircraft Stormwing", 28},
                                         LossyGameCase{"Cooperative", "Netsortie", "", 29}),
                         [](const testing::TestParamInfo<LossyGameCase>& info) { return std::string(info.param.name); });
