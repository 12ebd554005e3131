// Network games as players meet them: simhost processes on loopback, each on a copy of the demo
// data of its own, host and join one game and fly it; what each machine prints is compared.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "host/host.h"
#include "interfaces/net.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kSimhostLimitSeconds = 400;

// The line of output that starts with head, "" when none does.
std::string _LineStarting(const std::string& output, const std::string& head) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(head, 0) == 0) return line;
    return "";
}

class SimhostNetworkGame : public testing::Test {
protected:
    TemporaryFolder folder;

    void SetUp() override {
        for (const char* library : {"Netmelee", "DirectPlay", "Wingframe", "Skyloop"})
            if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
                GTEST_SKIP() << library << " is not built";
    }

    // A copy of the demo data whose player options have these gameplay levels.
    std::string DataCopy(const char* name, const std::string& gameplayLevels) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        fs::path options = root / "Options.ini";
        std::ifstream in(options);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const std::string section = "[GameplayOptions]\n";
        size_t at = content.find(section);
        if (at != std::string::npos) content.insert(at + section.size(), gameplayLevels);
        std::ofstream(options, std::ios::trunc) << content;
        return root.string();
    }

    std::string File(const char* name, const std::string& content) {
        fs::path path = fs::path(folder.Path()) / name;
        std::ofstream(path) << content;
        return path.string();
    }
};

// The host's gameplay levels travel in the session and every player's flight takes them; a host
// with a password lets in the player who gives it and refuses one who gives another, and the
// password shows in nobody's output; each player's chat line reaches both screens.
TEST_F(SimhostNetworkGame, GuestsFlyWithTheHostsSettingsOnlyThePasswordLetsThemInAndChatCrosses) {
    const int port = 28140;
    const std::string secret = "Owl Hollow 7";
    const std::string common = " --mode Netmelee --flight Flight Flight.ini --fixed-clock";
    const std::string host = "--data '" + DataCopy("host", "EnemySkill=2\nBlackout=1\nFuelUsage=3\n") + "'" + common +
                             " --frames 240 --host Skirmish --player Kite --players 2 --port " + std::to_string(port) +
                             " --say 'good hunting'" +
                             " --password-file '" + File("host-password", secret + "\n") + "'";
    const std::string join = common + " --join 127.0.0.1:" + std::to_string(port);
    const std::string wrong = "--data '" + DataCopy("wrong", "") + "'" + join + " --player Heron --password-file '" +
                              File("wrong-password", "Owl Hollow 8\n") + "'";
    const std::string right = "--data '" + DataCopy("guest", "EnemySkill=0\nFuelUsage=1\n") + "'" + join +
                              " --player Merlin --say 'see you up there' --password-file '" +
                              File("guest-password", secret + "\r\n") + "'";

    // The two machines present at a display's pace: unpaced, the host's 240 frames could end before
    // the chat has crossed.
    auto hosted = std::async(std::launch::async, [&] { return RunSimhostWithin(kSimhostLimitSeconds, kPacedHeadless, host); });
    // The wrong password first: the host still waits for its second player after refusing it.
    SimhostRun refused = RunSimhostWithin(kSimhostLimitSeconds, "D3D8_BACKEND=discard", wrong);
    SimhostRun guest = RunSimhostWithin(kSimhostLimitSeconds, kPacedHeadless, right);
    SimhostRun hosting = hosted.get();

    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("result 8: the connection failed or the host refused the password"), std::string::npos)
        << refused.output;
    ASSERT_EQ(hosting.exitCode, 0) << hosting.output;
    ASSERT_EQ(guest.exitCode, 0) << guest.output;
    EXPECT_NE(hosting.output.find("session hosted: Skirmish by Kite, with a password"), std::string::npos) << hosting.output;

    const std::string settings = _LineStarting(hosting.output, "gameplay settings:");
    EXPECT_EQ(settings,
              "gameplay settings: EnemySkill 2, FlightModel 2, WeaponEffectiveness 0, Avionics 0, Targeting 0, "
              "HUDDisplay 0, Landing 0, Collision 0, Blackout 1, AmmoUsage 0, FuelUsage 3");
    EXPECT_EQ(_LineStarting(guest.output, "gameplay settings:"), settings) << guest.output;

    for (const SimhostRun* run : {&hosting, &guest})
        for (const char* line : {"Kite:good hunting", "Merlin:see you up there"})
            EXPECT_NE(run->output.find(std::string(": ") + line + "\n"), std::string::npos) << line << "\n" << run->output;
    for (const SimhostRun* run : {&hosting, &refused, &guest}) {
        EXPECT_EQ(run->output.find("Owl Hollow"), std::string::npos) << run->output;
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(run->output.find(report), std::string::npos) << run->output;
    }
}

// A dogfight flown alone on a disk too full for the pilot's file: the flight ends as usual, simhost
// says which file was not written and that the one stored before is kept, and it is; on a disk
// with room the flight goes into the file and nothing is said.
TEST_F(SimhostNetworkGame, AFlightWhosePilotFileCannotBeWrittenIsSaidAndTheFileKept) {
    const std::string root = DataCopy("alone", "");
    const std::string pilotFile = root + "/pilots/Demo.plt";
    const std::string before = TemporaryFolder::Read(pilotFile);
    ASSERT_GT(before.size(), 1024u);
    const std::string arguments = "--data '" + root +
                                  "' --no-drawing --mode Netmelee --flight Flight Flight.ini --fixed-clock --frames 60"
                                  " --host Range --player Kite --players 1 --port 28146";
    // sh counts ulimit -f in blocks of 512 bytes: the pilot list fits, the pilot file does not.
    SimhostRun full = RunSimhostWithin(kSimhostLimitSeconds, "trap '' XFSZ; ulimit -f 2; D3D8_BACKEND=discard", arguments);
    ASSERT_EQ(full.exitCode, 0) << full.output;
    EXPECT_NE(full.output.find("mission result "), std::string::npos) << full.output;
    const std::string said = _LineStarting(full.output, "simhost: not saved: Pilot file ");
    EXPECT_NE(said.find("Demo.plt could not be written; the pilot file stored before is kept"), std::string::npos)
        << full.output;
    EXPECT_EQ(TemporaryFolder::Read(pilotFile), before);

    SimhostRun room = RunSimhostWithin(kSimhostLimitSeconds, "D3D8_BACKEND=discard", arguments);
    ASSERT_EQ(room.exitCode, 0) << room.output;
    EXPECT_EQ(room.output.find("simhost: not saved:"), std::string::npos) << room.output;
    EXPECT_NE(TemporaryFolder::Read(pilotFile), before);
}

// A password file that cannot give a password stops the game before any network wait, naming
// the file and never what it holds.
TEST_F(SimhostNetworkGame, APasswordFileWithoutAPasswordIsNamedAndNotShown) {
    const std::string data = DataCopy("guest", "");
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {File("tabbed-password", "Owl\tHollow\n"), "must be a password of 1 to 255 characters"},
        {File("empty-password", "\nOwl Hollow\n"), "must be a password of 1 to 255 characters"},
        {File("long-password", std::string(256, 'O') + "\n"), "must be a password of 1 to 255 characters"},
        {(fs::path(folder.Path()) / "no-such-file").string(), "cannot be read"},
    };
    for (const Case& c : cases) {
        SimhostRun run = RunSimhostWithin(kSimhostLimitSeconds, "D3D8_BACKEND=discard",
                                          "--data '" + data + "' --mode Netmelee --flight Flight Flight.ini --join 127.0.0.1:28144"
                                          " --password-file '" + c.file + "'");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("--password-file: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Owl"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("OOOO"), std::string::npos) << run.output;
    }
}

// A host that leaves before it starts the game: the joining machine says so and gives up at
// once, where it waited out the whole two minutes for a start that could not come.
TEST_F(SimhostNetworkGame, AJoiningMachineWhoseHostLeavesBeforeTheStartGivesUpAtOnce) {
    const int port = 28143;
    setenv("DPLAY8_DISCOVERY_PORTS", (std::to_string(port) + "-" + std::to_string(port)).c_str(), 1);
    HostSettings settings = TestHostSettings();
    settings.textFolder = std::string(ENGINE_SOURCE_DIR) + "/data/text";
    Host host(settings);
    ASSERT_TRUE(host.Modules().dllLoadModule("DirectPlay"));
    auto* net = static_cast<NetworkInterface*>(host.Registry().Find("NET"));
    ASSERT_NE(net, nullptr);
    net->netSetPlayerName("Kite");
    SessionDesc game{};
    game.version = "";
    game.name = "Abandoned";
    game.hostAddress = "";
    game.password = "";
    game.maxPlayers = 4;
    ASSERT_TRUE(net->netHostGame(&game));

    // Two minutes is what the joining machine would wait for the start; this run must end well
    // before it.
    auto joined = std::async(std::launch::async, [&] {
        return RunSimhostWithin(100, "D3D8_BACKEND=discard", "--data '" + DataCopy("guest", "") +
                                             "' --mode Netmelee --flight Flight Flight.ini --fixed-clock --join 127.0.0.1:" +
                                             std::to_string(port) + " --player Merlin");
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (net->netGetPlayerCount() < 2 && std::chrono::steady_clock::now() < until) {
        net->netUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(net->netGetPlayerCount(), 2);
    // The host serves its network a moment longer on either side of leaving, as a running host
    // does: the guest, busy on a loaded machine, takes in its join before the departure, and the
    // departure goes out.
    auto serve = [&](int milliseconds) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
             std::chrono::steady_clock::now() < end;) {
            net->netUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    serve(1000);
    net->netLeaveAll();
    serve(1000);
    SimhostRun guest = joined.get();
    EXPECT_EQ(guest.exitCode, 1) << guest.output;
    EXPECT_NE(guest.output.find("session joined: Abandoned as Merlin"), std::string::npos) << guest.output;
    EXPECT_NE(guest.output.find("--join: the host left the game before starting it"), std::string::npos) << guest.output;
}

}  // namespace
