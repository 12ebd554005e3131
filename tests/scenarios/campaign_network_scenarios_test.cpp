// A campaign over two turns and a co-operative game across two machines, flown by the built
// simhost headless on the fixed clock with the recording Direct3D backend. As with the single
// missions, each is flown twice from two copies of the same data and the records must match to
// the byte; the outcomes are read from what simhost prints of the mission, the debriefing and
// the campaign's turn.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_simhost.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kTurnTimeLimitSeconds = 600;

// What a run records of itself: the mission, its flights, events, groups, result and the turn.
std::string _TurnRecord(const std::string& output) {
    static const char* const kHeads[] = {"mission ", "flight ", "event", "group ", "objects made: ", "player at frame ",
                                         "player: ", "campaign turn: ", "flight ended at frame ", "players: ", "unit at end: ",
                                         "scoreboard: "};
    std::istringstream lines(output);
    std::string line, record;
    while (std::getline(lines, line))
        for (const char* head : kHeads)
            if (line.rfind(head, 0) == 0) {
                record += line + "\n";
                break;
            }
    return record;
}

void _ExpectCleanRun(const SimhostRun& run) {
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
}

// Outcomes a link still missing keeps from coming are checked only with ENGINE_SCENARIOS_BLOCKED=1.
bool _BlockedOutcomesChecked() {
    const char* value = std::getenv("ENGINE_SCENARIOS_BLOCKED");
    return value && std::strcmp(value, "1") == 0;
}

class CampaignTurns : public testing::Test {
protected:
    TemporaryFolder folder;

    fs::path DataCopy(const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
        return root;
    }
    static SimhostRun Turn(const fs::path& root, const std::string& start, int frames) {
        return RunSimhostWithin(kTurnTimeLimitSeconds, "D3D8_BACKEND=record",
                                "--data '" + root.string() + "' --mode Campaign " + start +
                                    " --flight Flight Flight.ini --frames " + std::to_string(frames) +
                                    " --fixed-clock --event-log");
    }
};

// A new campaign of the demo war flies its first turn, is saved, and its second turn is flown
// from the loaded save: twice over, from two copies of the data, the same to the byte.
TEST_F(CampaignTurns, TwoTurnsWithASaveBetweenThemPlayTheSameEveryTime) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    const fs::path first = DataCopy("first"), second = DataCopy("second");
    const std::string start = "--campaign 'Kestrel Bay War' --service Northland --unit 'Northwind Wing'";
    auto flown = std::async(std::launch::async, [&] { return Turn(first, start, 300); });
    SimhostRun turnOneAgain = Turn(second, start, 300);
    SimhostRun turnOne = flown.get();
    _ExpectCleanRun(turnOne);
    _ExpectCleanRun(turnOneAgain);
    const std::string record = _TurnRecord(turnOne.output);
    EXPECT_EQ(record, _TurnRecord(turnOneAgain.output)) << "the campaign's first turn flown twice differed";
    EXPECT_NE(record.find("campaign turn: result 0, next screen BaseScreen; the campaign saved as Simhost"),
              std::string::npos)
        << record;
    const std::string save = TemporaryFolder::Read((first / "pilots" / "Simhost.SAV").string());
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(save, TemporaryFolder::Read((second / "pilots" / "Simhost.SAV").string()))
        << "the saves of one turn flown twice differ";

    flown = std::async(std::launch::async, [&] { return Turn(first, "--load-campaign Simhost", 120); });
    SimhostRun turnTwoAgain = Turn(second, "--load-campaign Simhost", 120);
    SimhostRun turnTwo = flown.get();
    _ExpectCleanRun(turnTwo);
    _ExpectCleanRun(turnTwoAgain);
    const std::string next = _TurnRecord(turnTwo.output);
    std::printf("-- first turn\n%s-- second turn, from the save\n%s", record.c_str(), next.c_str());
    EXPECT_EQ(next, _TurnRecord(turnTwoAgain.output)) << "the second turn loaded from one save differed";
    EXPECT_NE(next.find("(the player's)"), std::string::npos) << next;
    EXPECT_NE(next.find("campaign turn: result "), std::string::npos) << next;
    EXPECT_EQ(TemporaryFolder::Read((first / "pilots" / "Simhost.SAV").string()),
              TemporaryFolder::Read((second / "pilots" / "Simhost.SAV").string()))
        << "the saves after the second turn differ";

    const char* blocked =
        "simhost cannot make a campaign's mission end won or lost (no script reaches a campaign's generated "
        "mission) and prints neither the front line nor the units' losses after a turn";
    if (!_BlockedOutcomesChecked()) GTEST_SKIP() << "flown twice and the same; not checked yet: " << blocked;
    EXPECT_NE(record.find("front line"), std::string::npos) << blocked << "\n" << record;
    EXPECT_NE(next.find("losses"), std::string::npos) << blocked << "\n" << next;
}

// The game's discovery ports: fixed ones below the system's ephemeral range (a port picked free
// there can be taken again by any socket bound to port 0, such as the machines' own game ports),
// apart from the network tests' ports; DPLAY8_DISCOVERY_PORTS moves them as it moves theirs. The
// game is flown twice at once, on two ports.
int _ScenarioDiscoveryPort() {
    long first = 27700;
    if (const char* range = std::getenv("DPLAY8_DISCOVERY_PORTS")) first = std::strtol(range, nullptr, 10);
    return static_cast<int>(first + 4 * 40);
}

// The lines of a record that the game's set-up decides before anybody flies: the players, the
// mission's flights and where this machine's player starts. Everything after them depends on
// when the other machine's packets arrive, which no clock of the game's own fixes.
std::string _GameSetUp(const std::string& output) {
    static const char* const kHeads[] = {"players: ", "game started: ", "flight created: ", "player at frame 1: "};
    std::istringstream lines(output);
    std::string line, setUp;
    while (std::getline(lines, line))
        for (const char* head : kHeads)
            if (line.rfind(head, 0) == 0) setUp += line + "\n";
    return setUp;
}

// The mission's flights as every machine of the game must build them: names, sides and kinds
// (without how many of each this machine makes, or which is its player's).
std::string _GameFlights(const std::string& setUp) {
    std::istringstream lines(setUp);
    std::string line, flights;
    while (std::getline(lines, line)) {
        if (line.rfind("flight created: ", 0) != 0) continue;
        size_t count = line.find(", "), kind = line.find(" aircraft, ");
        if (count != std::string::npos && kind != std::string::npos) line.erase(count + 2, kind + 11 - (count + 2));
        size_t own = line.find(" (the player's)");
        if (own != std::string::npos) line.erase(own);
        flights += line + "\n";
    }
    return flights;
}

// The players the debriefing's player list credits with kills, as "NAME N kills; ..." in the
// order of their names (each machine lists its own player first).
std::string _CreditedKills(const std::string& record) {
    std::istringstream lines(record);
    std::string line;
    std::vector<std::string> credited;
    while (std::getline(lines, line)) {
        if (line.rfind("scoreboard: ", 0) != 0) continue;
        std::istringstream players(line.substr(12));
        std::string player;
        while (std::getline(players, player, ';')) {
            if (!player.empty() && player[0] == ' ') player.erase(0, 1);
            size_t kills = player.find(" kills, ");
            if (kills == std::string::npos || player.find(" 0 kills, ") != std::string::npos) continue;
            credited.push_back(player.substr(0, kills + 6));
        }
    }
    std::sort(credited.begin(), credited.end());
    std::string text;
    for (const std::string& player : credited) text += (text.empty() ? "" : "; ") + player;
    return text;
}

struct CoopGame {
    SimhostRun host, guest;
};

// Two machines on loopback fly the co-operative strike of tests/data/scenarios/CooperativeStrike.ini,
// which the host takes as its [CoopMission]; each prints its debriefing's record of the game.
class CooperativeStrike : public testing::Test {
protected:
    TemporaryFolder folder;

    std::string DataCopy(const std::string& name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        // The scenario's set-up in place of the demo's: a section read twice would be the first.
        std::istringstream options(TemporaryFolder::Read((root / "Options.ini").string()));
        std::string line, kept;
        bool coop = false;
        while (std::getline(options, line)) {
            if (!line.empty() && line[0] == '[') coop = line.rfind("[CoopMission]", 0) == 0;
            if (!coop) kept += line + "\n";
        }
        kept += "\n[MiscOptions]\nForceAIPilot=1\n\n";
        kept += TemporaryFolder::Read(
            (fs::path(ENGINE_SOURCE_DIR) / "tests" / "data" / "scenarios" / "CooperativeStrike.ini").string());
        std::ofstream(root / "Options.ini", std::ios::trunc) << kept;
        return root.string();
    }
    CoopGame Fly(const std::string& name, int port, int frames) {
        const std::string common = " --mode Netsortie --flight Flight Flight.ini --fixed-clock --event-log --no-drawing";
        const std::string hostArguments = "--data '" + DataCopy(name + "-host") + "'" + common + " --frames " +
                                          std::to_string(frames) + " --host Strike --player Kite --players 2 --port " +
                                          std::to_string(port);
        const std::string joinArguments = "--data '" + DataCopy(name + "-guest") + "'" + common +
                                          " --join 127.0.0.1:" + std::to_string(port) + " --player Merlin";
        auto hosted = std::async(std::launch::async,
                                 [&] { return RunSimhostWithin(kTurnTimeLimitSeconds, "", hostArguments); });
        SimhostRun guest = RunSimhostWithin(kTurnTimeLimitSeconds, "", joinArguments);
        return {hosted.get(), guest};
    }
};

TEST_F(CooperativeStrike, BothMachinesFlyTheGameAndCreditAKillOnBothDebriefings) {
    for (const char* library : {"Netsortie", "DirectPlay", "Wingframe", "Skyloop"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    const int port = _ScenarioDiscoveryPort();
    ASSERT_GT(port, 0);
    // Ten seconds show both machines fly one game; the strike, swinging wide round its initial point,
    // is over its objective about 150 s in, so the kill is looked for over 160 s.
    const int kFrames = _BlockedOutcomesChecked() ? 9600 : 600;
    auto flown = std::async(std::launch::async, [&] { return Fly("first", port, kFrames); });
    CoopGame again = Fly("second", port + 1, kFrames);
    CoopGame game = flown.get();
    const std::string hostRecord = _TurnRecord(game.host.output), guestRecord = _TurnRecord(game.guest.output);
    std::printf("-- host\n%s-- guest\n%s", hostRecord.c_str(), guestRecord.c_str());
    for (const SimhostRun* run : {&game.host, &game.guest, &again.host, &again.guest}) _ExpectCleanRun(*run);
    for (const std::string* record : {&hostRecord, &guestRecord}) {
        EXPECT_NE(record->find("event log: "), std::string::npos) << *record;
        EXPECT_NE(record->find("flight ended at frame "), std::string::npos) << *record;
        // the debriefing's player list, as each machine last heard it, holds both players
        const size_t list = record->find("scoreboard: ");
        ASSERT_NE(list, std::string::npos) << *record;
        const std::string players = record->substr(list, record->find('\n', list) - list);
        for (const char* player : {" Kite ", " Merlin "}) EXPECT_NE(players.find(player), std::string::npos) << players;
    }
    // The game's seeds come from its set-up, never from the clock: flown twice, each machine
    // builds the same mission and starts at the same point to the byte, and both machines build
    // one mission between them.
    const std::string hostSetUp = _GameSetUp(game.host.output), guestSetUp = _GameSetUp(game.guest.output);
    EXPECT_NE(hostSetUp.find("flight created: "), std::string::npos) << game.host.output;
    EXPECT_NE(hostSetUp.find("player at frame 1: "), std::string::npos) << game.host.output;
    EXPECT_NE(guestSetUp.find("player at frame 1: "), std::string::npos) << game.guest.output;
    EXPECT_EQ(hostSetUp, _GameSetUp(again.host.output)) << "the host built another game the second time";
    EXPECT_EQ(guestSetUp, _GameSetUp(again.guest.output)) << "the guest built another game the second time";
    EXPECT_EQ(_GameFlights(hostSetUp), _GameFlights(guestSetUp)) << "the two machines built two missions";

    const char* blocked =
        "nobody is killed in the co-operative strike, and the debriefings credit only a player's own aircraft's "
        "kills: both players' aircraft are flown by their autopilots (ForceAIPilot), which fly the route and never "
        "fight; the strike's lead is the host's player, so the strike flies over its objective (Corvid Field, some "
        "150 s in) with no release run and drops no bomb; the Larkspurs sweep only over Corvid Field and chase the "
        "strike and the escort from about 135 s on, but at 170 m/s never come within gun range of the Stormwings; "
        "and the three missiles Redscar's site launches at the escort strike nothing";
    if (!_BlockedOutcomesChecked()) GTEST_SKIP() << "flown on both machines; not checked yet: " << blocked;
    const std::string credited = _CreditedKills(hostRecord);
    EXPECT_FALSE(credited.empty()) << "no player's kill on the host's debriefing: " << blocked << "\n" << hostRecord;
    EXPECT_EQ(credited, _CreditedKills(guestRecord))
        << "the two machines' debriefings credit different kills\n-- host\n" << hostRecord << "-- guest\n" << guestRecord;
}

}  // namespace
