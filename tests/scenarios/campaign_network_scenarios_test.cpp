// A campaign over two turns and a co-operative game across two machines, flown by the built
// simhost headless on the fixed clock, drawing nothing. As with the single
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
#include <utility>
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
                                         "player: ", "campaign ", "flight ended at frame ", "players: ", "unit at end: ",
                                         "scoreboard: ", "credited: "};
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

// The demo war with Northland's supply at the 70 its offensive needs from the first day, so that
// Northland, the player's side, holds the initiative from the first turn; the calendar pinned at
// the second second of 1970, whose draws make that turn's offensive a ground attack.
constexpr const char* kCampaignCalendar = "CALENDAR_TIME=1";

class CampaignTurns : public testing::Test {
protected:
    TemporaryFolder folder;

    fs::path DataCopy(const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
        const fs::path war = root / "campaigns" / "BayWar" / "BayWarData.ini";
        std::string data = TemporaryFolder::Read(war.string());
        const size_t north = data.find("[Force001]"), supply = data.find("\nSupply=62\n", north);
        EXPECT_TRUE(north != std::string::npos && supply != std::string::npos && supply < data.find("[Force002]"))
            << "the demo war's Northland no longer starts with a supply of 62";
        if (supply != std::string::npos) data.replace(supply, 11, "\nSupply=70\n");
        std::ofstream(war, std::ios::trunc) << data;
        return root;
    }
    static SimhostRun Turns(const fs::path& root, const std::string& campaign, int frames = 300,
                            const char* calendar = kCampaignCalendar) {
        return RunSimhostWithin(kTurnTimeLimitSeconds, std::string(calendar) + " D3D8_BACKEND=discard",
                                "--data '" + root.string() + "' --mode Campaign " + campaign + " --flight Flight Flight.ini --frames " +
                                    std::to_string(frames) + " --fixed-clock --event-log --no-drawing");
    }
    // The two turns as two runs, the second going on from the first's save: their records.
    static std::string SavedAndLoaded(const fs::path& root, const std::string& start) {
        SimhostRun first = Turns(root, start + " --turn-result won");
        _ExpectCleanRun(first);
        SimhostRun second = Turns(root, "--load-campaign Simhost --turn-result lost");
        _ExpectCleanRun(second);
        return _TurnRecord(first.output) + _TurnRecord(second.output);
    }
};

// The lines of a record whose head is given, in order.
std::vector<std::string> _Lines(const std::string& record, const char* head) {
    std::istringstream lines(record);
    std::vector<std::string> found;
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(head, 0) == 0) found.push_back(line);
    return found;
}

// The areas each side holds by a front-line line ("the player's side holds N areas, the enemy M").
std::pair<int, int> _AreasHeld(const std::string& frontLine) {
    int own = -1, enemy = -1;
    const size_t at = frontLine.find("the player's side holds ");
    if (at != std::string::npos)
        std::sscanf(frontLine.c_str() + at, "the player's side holds %d areas, the enemy %d", &own, &enemy);
    return {own, enemy};
}

// The points of a front-line line ("N points: (x, y) ...; ").
std::string _FrontPoints(const std::string& frontLine) {
    const size_t from = frontLine.find(" points");
    const size_t to = frontLine.find("; the player's side holds");
    const size_t head = frontLine.find("front line: ");
    if (from == std::string::npos || to == std::string::npos || head == std::string::npos) return "";
    const size_t after = frontLine.rfind("; ", from);
    const size_t count = after == std::string::npos || after < head ? head + 12 : after + 2;
    return frontLine.substr(count, to - count);
}

// The first line where two records part.
std::string _FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        bool hasLeft = static_cast<bool>(std::getline(left, l)), hasRight = static_cast<bool>(std::getline(right, r));
        if (!hasLeft && !hasRight) return "";
        if (!hasLeft || !hasRight || l != r)
            return "line " + std::to_string(line) + ":\n  " + (hasLeft ? l : "(none)") + "\n  " + (hasRight ? r : "(none)");
    }
}

// A new campaign of the demo war flies two turns, the first won and the second lost by script,
// the campaign saved after the first and the second flown from the save. Flown twice from two
// copies of the data, the records and saves match to the byte; the first turn's ground attack
// takes its area and bends the front line toward the enemy, as a won turn's attack of the side
// with the initiative must; after each turn the units' losses and the next turn's missions follow.
TEST_F(CampaignTurns, AWonAndALostTurnWithASaveBetweenThemPlayTheSameEveryTime) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    const fs::path unbroken = DataCopy("unbroken"), split = DataCopy("split"), again = DataCopy("again");
    const std::string start = "--campaign 'Kestrel Bay War' --service Northland --unit 'Northwind Wing'";
    auto inOneRun = std::async(std::launch::async, [&] { return Turns(unbroken, start + " --turns 2 --turn-result won,lost"); });
    auto twice = std::async(std::launch::async, [&] { return SavedAndLoaded(again, start); });
    const std::string record = SavedAndLoaded(split, start);
    std::printf("-- two turns, the second from the save\n%s", record.c_str());
    EXPECT_EQ(record, twice.get()) << "the two turns flown twice differed";
    const std::string save = TemporaryFolder::Read((split / "pilots" / "Simhost.SAV").string());
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(save, TemporaryFolder::Read((again / "pilots" / "Simhost.SAV").string()))
        << "the saves after the second turn differ";

    // Each turn's flight ends as scripted, and the campaign's own turn takes it and goes on.
    const std::vector<std::string> scripted = _Lines(record, "campaign turn scripted: ");
    ASSERT_EQ(scripted.size(), 2u) << record;
    EXPECT_NE(scripted[0].find("the player's flight's mission won"), std::string::npos) << scripted[0];
    EXPECT_NE(scripted[1].find("the player's flight's mission lost"), std::string::npos) << scripted[1];
    const std::vector<std::string> results = _Lines(record, "mission result ");
    ASSERT_EQ(results.size(), 2u) << record;
    // A won mission grades 2 or 3, a lost one 0 or 1.
    EXPECT_TRUE(results[0].rfind("mission result 2 (succeeded),", 0) == 0 || results[0].rfind("mission result 3 (outstanding),", 0) == 0)
        << results[0];
    EXPECT_TRUE(results[1].rfind("mission result 0 (failed),", 0) == 0 || results[1].rfind("mission result 1 (partly succeeded),", 0) == 0)
        << results[1];
    const std::vector<std::string> turns = _Lines(record, "campaign turn: ");
    ASSERT_EQ(turns.size(), 2u) << record;
    for (const std::string& turn : turns)
        EXPECT_EQ(turn, "campaign turn: result 0, next screen BaseScreen; the campaign saved as Simhost");

    // The front line as each turn's mission is built and after each turn: the second turn begins
    // on the line the first left, read back from the save.
    const std::vector<std::string> fronts = _Lines(record, "campaign front line: ");
    ASSERT_EQ(fronts.size(), 4u) << record;
    EXPECT_EQ(_FrontPoints(fronts[2]), _FrontPoints(fronts[1])) << fronts[1] << "\n" << fronts[2];
    EXPECT_EQ(_AreasHeld(fronts[2]), _AreasHeld(fronts[1])) << fronts[1] << "\n" << fronts[2];
    // Won: the player's mission succeeded, so the attack of his side, which holds the initiative,
    // takes its area; the line bends toward the enemy and the area changes hands.
    EXPECT_NE(fronts[1].find("campaign front line: the player's side took "), std::string::npos) << fronts[1];
    EXPECT_NE(_FrontPoints(fronts[1]), _FrontPoints(fronts[0])) << fronts[0] << "\n" << fronts[1];
    EXPECT_GT(_AreasHeld(fronts[1]).first, _AreasHeld(fronts[0]).first) << fronts[0] << "\n" << fronts[1];
    EXPECT_LT(_AreasHeld(fronts[1]).second, _AreasHeld(fronts[0]).second) << fronts[0] << "\n" << fronts[1];
    // Lost: any attack is left to the ground battle and the odds of the lower rating; whatever it
    // gives, the line and the areas follow it: an area taken moves them, an attack failed does not,
    // nor does a turn whose offensive sends no ground group (the demo war's second turn strikes a
    // harbour).
    if (fronts[3].find("the player's side took ") != std::string::npos) {
        EXPECT_GT(_AreasHeld(fronts[3]).first, _AreasHeld(fronts[2]).first) << fronts[2] << "\n" << fronts[3];
    } else {
        EXPECT_TRUE(fronts[3].find("attack on ") != std::string::npos ||
                    fronts[3].rfind("campaign front line: no ground attack; ", 0) == 0)
            << fronts[3];
        EXPECT_EQ(_FrontPoints(fronts[3]), _FrontPoints(fronts[2])) << fronts[2] << "\n" << fronts[3];
        EXPECT_EQ(_AreasHeld(fronts[3]), _AreasHeld(fronts[2])) << fronts[2] << "\n" << fronts[3];
    }
    // Each turn names every unit of both sides with the losses the campaign gave it.
    const std::vector<std::string> losses = _Lines(record, "campaign losses: ");
    ASSERT_EQ(losses.size(), 2u) << record;
    for (const std::string& line : losses)
        for (const char* unit : {"campaign losses: Northland ", "Northwind Wing ", "Thornbury Armour ", "; Southland ",
                                 "Suncrest Group ", "Blackfen Armour "})
            EXPECT_NE(line.find(unit), std::string::npos) << line;
    // The missions of each turn as the campaign built them, the player's among them.
    const std::vector<std::string> missions = _Lines(record, "campaign mission: ");
    EXPECT_EQ(std::count_if(missions.begin(), missions.end(),
                            [](const std::string& line) { return line.find("(the player's)") != std::string::npos; }),
              2)
        << record;

    // The same two turns in one run, the campaign saved after the first and loaded again before
    // the second, must print what the two runs print.
    SimhostRun both = inOneRun.get();
    _ExpectCleanRun(both);
    const std::string unbrokenRecord = _TurnRecord(both.output);
    const std::string parted = _FirstDifference(unbrokenRecord, record);
    const std::string unbrokenSave = TemporaryFolder::Read((unbroken / "pilots" / "Simhost.SAV").string());
    EXPECT_EQ(parted, "") << "one run and two runs part: a library's state outlived the first turn's flight";
    // The saves are binary: a difference is said by where it starts, not by their bytes.
    size_t byte = 0;
    while (byte < unbrokenSave.size() && byte < save.size() && unbrokenSave[byte] == save[byte]) ++byte;
    EXPECT_TRUE(unbrokenSave == save) << "the saves of one run and of two runs differ from byte " << byte << " ("
                                      << unbrokenSave.size() << " and " << save.size() << " bytes)";
}

// The fire from the ground is counted turn by turn: a run of two turns prints for its second turn
// what the second turn flown on its own from the first's save prints. The turns are flown long
// enough (50 s each) for the flak of the first to burst; the count of air bursts used to add the
// first turn's to the second's.
TEST_F(CampaignTurns, EachTurnCountsItsOwnFireFromTheGround) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    const fs::path unbroken = DataCopy("unbroken"), split = DataCopy("split");
    const std::string start = "--campaign 'Kestrel Bay War' --service Northland --unit 'Northwind Wing'";
    constexpr int kFrames = 3000;
    // A calendar whose first turn's flak bursts (3 air bursts, and 3 in the second turn). Under the
    // other tests' calendar the demo war's second turn, flown on in the same run, parts from the same
    // turn flown from the save some 29 s into the flight (a lookout's first sighting of an enemy fighter), which
    // is not the flak count this test is about; that divergence is written down in docs/campaigns.md.
    constexpr const char* kCalendar = "CALENDAR_TIME=2";
    auto inOneRun =
        std::async(std::launch::async, [&] { return Turns(unbroken, start + " --turns 2", kFrames, kCalendar); });
    SimhostRun first = Turns(split, start, kFrames, kCalendar);
    _ExpectCleanRun(first);
    SimhostRun second = Turns(split, "--load-campaign Simhost", kFrames, kCalendar);
    _ExpectCleanRun(second);
    SimhostRun both = inOneRun.get();
    _ExpectCleanRun(both);
    const std::vector<std::string> fire = _Lines(both.output, "fire from the ground: ");
    const std::vector<std::string> firstFire = _Lines(first.output, "fire from the ground: ");
    const std::vector<std::string> secondFire = _Lines(second.output, "fire from the ground: ");
    ASSERT_EQ(fire.size(), 2u) << both.output;
    ASSERT_EQ(firstFire.size(), 1u) << first.output;
    ASSERT_EQ(secondFire.size(), 1u) << second.output;
    // The first turn's flak burst: else this shows nothing.
    EXPECT_EQ(firstFire[0].find(", 0 air bursts of flak"), std::string::npos) << firstFire[0];
    EXPECT_EQ(fire[0], firstFire[0]);
    EXPECT_EQ(fire[1], secondFire[0]);
    EXPECT_EQ(_Lines(both.output, "flak at the player's flight: ").back(),
              _Lines(second.output, "flak at the player's flight: ").back());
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
    while (std::getline(lines, line)) {
        for (const char* head : kHeads)
            if (line.rfind(head, 0) == 0) setUp += line + "\n";
        // The set-up ends where the flight begins: a flight its host ended after one frame
        // prints its last frame with the same words.
        if (line.rfind("player at frame ", 0) == 0) break;
    }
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

// The players the debriefing's player list credits with anything, kills or score, each as the list
// shows him ("NAME N kills, N losses, score N"), in the order of their names (each machine lists its
// own player first). A target destroyed adds to its player's score, not to his kills, which count
// the objects his aircraft destroyed.
std::string _CreditedPlayers(const std::string& record) {
    std::istringstream lines(record);
    std::string line;
    std::vector<std::string> credited;
    while (std::getline(lines, line)) {
        if (line.rfind("scoreboard: ", 0) != 0) continue;
        std::istringstream players(line.substr(12));
        std::string player;
        while (std::getline(players, player, ';')) {
            if (!player.empty() && player[0] == ' ') player.erase(0, 1);
            if (player.find(" kills, ") == std::string::npos) continue;
            if (player.find(" 0 kills, ") != std::string::npos && player.size() >= 8 &&
                player.compare(player.size() - 8, 8, " score 0") == 0)
                continue;
            credited.push_back(player);
        }
    }
    std::sort(credited.begin(), credited.end());
    std::string text;
    for (const std::string& player : credited) text += (text.empty() ? "" : "; ") + player;
    return text;
}

// What a record's event log says was destroyed ("TARGET_DESTROYED ... on target NAME" and
// "OBJECT_DESTROYED ... on NAME#ID"), without who did it and without the object's id: each machine
// names an aircraft by its own object, the host's own or the guest's copy of it, and numbers it
// as it made it.
std::vector<std::string> _Destroyed(const std::string& record) {
    std::vector<std::string> destroyed;
    for (const std::string& line : _Lines(record, "event ")) {
        for (const char* kind : {"TARGET_DESTROYED by ", "OBJECT_DESTROYED by "}) {
            const size_t at = line.find(kind);
            if (at == std::string::npos) continue;
            const size_t on = line.find(" on ", at), comma = line.find(", weapon", at);
            if (on == std::string::npos || comma == std::string::npos) continue;
            std::string what = line.substr(on, comma - on);
            const size_t hash = what.rfind('#');
            if (hash != std::string::npos && hash + 1 < what.size() &&
                what.find_first_not_of("0123456789", hash + 1) == std::string::npos)
                what.erase(hash);
            destroyed.push_back(std::string(kind).substr(0, std::strlen(kind) - 4) + what);
        }
    }
    std::sort(destroyed.begin(), destroyed.end());
    return destroyed;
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
    // The strike starts a minute before its initial point, turns back there toward its objective,
    // Corvid Field's runway, and its bombs strike some 173 s in: the game is flown for 210 s. Of the
    // second game only the set-up is compared (what follows rests on when packets arrive). Its host
    // flies 30 s: its fixed clock runs as fast as it can, and a host gone before its guest has set
    // up would leave the guest to make the mission as the game's host.
    const int kFrames = 12600, kSetUpFrames = 1800;
    auto flown = std::async(std::launch::async, [&] { return Fly("first", port, kFrames); });
    CoopGame again = Fly("second", port + 1, kSetUpFrames);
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

    // The kill is the host's: his player leads the strike, flown by his own pilot, and the flight's
    // bombs wreck its objective. The host's debriefing credits him with it, the guest's event log has
    // it from the host, and both machines' player lists credit the same player alike.
    const std::vector<std::string> destroyed = _Destroyed(hostRecord);
    const bool runwayDestroyed =
        std::find(destroyed.begin(), destroyed.end(), "TARGET_DESTROYED on target Main Runway") != destroyed.end();
    EXPECT_TRUE(runwayDestroyed) << "the strike did not destroy its objective, Corvid Field's runway\n" << hostRecord;
    const std::vector<std::string> credits = _Lines(hostRecord, "credited: ");
    EXPECT_TRUE(std::any_of(credits.begin(), credits.end(), [](const std::string& line) {
        return line.find("1 target destroyed") != std::string::npos && line.find("the player, score ") != std::string::npos;
    })) << "the host's debriefing does not credit its player with the target\n" << hostRecord;
    EXPECT_EQ(_Destroyed(guestRecord), destroyed) << "the guest's event log differs from the host's in what was destroyed";
    const std::string credited = _CreditedPlayers(hostRecord);
    EXPECT_TRUE(credited.rfind("Kite ", 0) == 0 || credited.find("; Kite ") != std::string::npos)
        << "the host's player list credits the host's player nothing\n" << hostRecord;
    // On a failure, the joined machine's whole output: where it saw the host end the game (at a
    // frame's end or after its flight) tells which of the host's last messages it had by then.
    EXPECT_EQ(credited, _CreditedPlayers(guestRecord))
        << "the two machines' debriefings credit the players differently\n-- host\n" << hostRecord << "-- guest\n"
        << game.guest.output;
}

}  // namespace
