// simhost flies single missions through the Solosortie mode as the menus would hand them over:
// the demo mission read from its file, and a strike generated from the demo set-up file. Each runs
// headless (nothing drawn: the discarding Direct3D backend) on a copy of the demo data, with the player's aircraft
// flown by its AI pilot (ForceAIPilot), for 900 frames (15 s) of the fixed clock; simhost prints the
// flights created, where the player's aircraft was at the first and the last frame, and what the
// radio said. Also instant action's own mission, and hand-overs naming what the data lacks.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/components/key_value_file.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMissionFrames = 900;
// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kMissionTimeLimitSeconds = 600;

struct PlayerFix {
    int frame = -1;
    double x = 0.0, y = 0.0, altitude = 0.0;
};

// The "player at frame N: ..." lines in the order printed.
std::vector<PlayerFix> _PlayerFixes(const std::string& output) {
    std::vector<PlayerFix> fixes;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        PlayerFix fix;
        if (std::sscanf(line.c_str(), "player at frame %d: x=%lf y=%lf altitude=%lf m", &fix.frame, &fix.x, &fix.y,
                        &fix.altitude) == 4)
            fixes.push_back(fix);
    }
    return fixes;
}

// The lines simhost prints about the mission, for the test's log.
std::string _MissionLines(const std::string& output) {
    std::istringstream lines(output);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("mission ", 0) == 0 || line.rfind("flight ", 0) == 0 || line.rfind("player ", 0) == 0 ||
            line.rfind("radio", 0) == 0)
            kept += line + "\n";
    return kept;
}

// The radio messages the host's speech was given, as simhost prints them after the flight.
std::vector<std::string> _RadioMessages(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    std::vector<std::string> messages;
    while (std::getline(lines, line))
        if (line.rfind("radio at speech update ", 0) == 0) messages.push_back(line);
    return messages;
}

struct MissionCase {
    const char* name;
    const char* arguments;     // what hands the mission over
    const char* missionLine;   // the start of the line saying what was loaded or generated
    std::vector<std::string> flightLines;  // printed in this order (the start of each line)
    const char* playerLineEnd; // how the player's flight line ends
    double leastTravel;        // metres between the first and the last position
    size_t leastRadioMessages; // the mission's radio talks to the player's flight (a generated
                               // mission's calls depend on what was drawn)
};

const MissionCase kMissions[] = {
    // Two demo jets on patrol at 200 m/s for 15 s, against two propeller fighters: the four calls of
    // the radio have all come by then (two more, "guns gone" from jets that had fired nothing, were
    // a fault).
    {"DemoMission", "--mission Demo", "mission loaded: CAP for STORMWING over KESTREL, 1962-06-15 10:30, 2 flights",
     {"flight created: COMET, 2 aircraft, friendly, CAP (the player's)", "flight created: EMBER, 2 aircraft, enemy, CAP"},
     "friendly, CAP (the player's)", 3000.0, 4},
    // The mode draws the strike from the calendar, which the fixed clock pins (the same strike
    // every run, see below); the player's flight is the one flight every strike has.
    {"GeneratedStrike", "--setup missions/Strike.setup", "mission generated: STRIKE for Stormwing over Kestrel, 1962-", {},
     "friendly, STRIKE (the player's)", 1.0, 0},
};

void PrintTo(const MissionCase& c, std::ostream* out) { *out << c.name; }

// A copy of the demo data of its own.
class MissionData : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";

    MissionData() {
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        // Every aircraft, the player's too, flies under its AI pilot.
        std::ifstream in(root / "Options.ini");
        std::stringstream options;
        options << in.rdbuf();
        if (options.str().find("ForceAIPilot") == std::string::npos)
            std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
    }
};

class SolosortieMission : public MissionData, public testing::WithParamInterface<MissionCase> {};
class SimhostMission : public MissionData {};

TEST_P(SolosortieMission, FliesHeadlessAndShowsItsFlightsAndThePlayersPath) {
    const MissionCase& c = GetParam();
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() + "' --mode Solosortie " + c.arguments +
                                          " --flight Flight Flight.ini --frames " + std::to_string(kMissionFrames) +
                                          " --fixed-clock");
    std::printf("%s", _MissionLines(run.output).c_str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;

    size_t missionLine = run.output.find(c.missionLine);
    ASSERT_NE(missionLine, std::string::npos) << run.output;
    size_t at = missionLine;
    for (const std::string& flight : c.flightLines) {
        at = run.output.find(flight, at);
        ASSERT_NE(at, std::string::npos) << flight << "\n" << run.output;
    }
    // The player's flight is among those created.
    size_t player = run.output.find(c.playerLineEnd);
    ASSERT_NE(player, std::string::npos) << run.output;
    size_t lineStart = run.output.rfind('\n', player);
    EXPECT_EQ(run.output.compare(lineStart + 1, 16, "flight created: "), 0) << run.output;

    std::vector<PlayerFix> fixes = _PlayerFixes(run.output);
    ASSERT_EQ(fixes.size(), 2u) << run.output;
    EXPECT_EQ(fixes[0].frame, 1);
    EXPECT_EQ(fixes[1].frame, kMissionFrames);
    double travel = std::hypot(fixes[1].x - fixes[0].x, fixes[1].y - fixes[0].y, fixes[1].altitude - fixes[0].altitude);
    EXPECT_GE(travel, c.leastTravel) << run.output;

    // The radio speaks: the mission's message table and the host's words come from the one
    // speech file, and every message says some of the demo's words.
    std::vector<std::string> radio = _RadioMessages(run.output);
    EXPECT_GE(radio.size(), c.leastRadioMessages) << run.output;
    std::vector<KeyValueFile::Entry> demoWords =
        KeyValueFile::ReadSectionEntries(ENGINE_SOURCE_DIR "/data/Flight/Speech.ini", "Concepts");
    ASSERT_FALSE(demoWords.empty());
    for (const std::string& message : radio) {
        size_t words = message.find(": ");
        ASSERT_NE(words, std::string::npos) << message;
        bool named = false;
        for (const KeyValueFile::Entry& word : demoWords) named = named || message.find(word.key, words) != std::string::npos;
        EXPECT_TRUE(named) << message;
    }
    if (!radio.empty()) {
        EXPECT_NE(run.output.find("radio: " + std::to_string(radio.size()) + " messages\n"), std::string::npos) << run.output;
    }
}

// Instant action needs no mission named: the mode builds its own from the player's options and
// its configuration, as its menu starts it, and the player's flight flies it.
TEST_F(SimhostMission, InstantActionFliesTheModesOwnMission) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Quickfray.so")) GTEST_SKIP() << "Quickfray is not built";
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Quickfray --flight Flight Flight.ini --frames 180 --fixed-clock");
    std::printf("%s", _MissionLines(run.output).c_str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // the options' type, theater and date; the start time is drawn about the options' 10:30
    EXPECT_NE(run.output.find("mission generated: SWEEP for Stormwing over Kestrel, 1962-06-15 1"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("flight created: COMET, 2 aircraft, friendly, SWEEP (the player's)"), std::string::npos)
        << run.output;
    std::vector<PlayerFix> fixes = _PlayerFixes(run.output);
    ASSERT_EQ(fixes.size(), 2u) << run.output;
    // about 200 m/s for the seconds flown
    EXPECT_GT(std::hypot(fixes[1].x - fixes[0].x, fixes[1].y - fixes[0].y), 300.0) << run.output;
}

// What names no mission, aircraft type or theater of the data is refused at once, naming it and
// where it came from, instead of flying a mission without flights.
TEST_F(SimhostMission, AMissionTypeOrTheaterTheDataDoesNotHaveIsRefused) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    std::ofstream(root / "missions" / "Unknown.setup") << "; a type of no one's\nAircraftType=Gullwing\n"
                                                        << "MissionMap=Kestrel\nMissionType=CAP\n";
    std::ofstream(root / "missions" / "Nowhere.setup") << "AircraftType=stormwing\nMissionType=CAP\nMissionMap=Fenland\n";
    // A set-up file beside the data root, not in it: neither its absolute path nor a path that
    // climbs out of the root is opened, so its first line is never quoted.
    const fs::path outside = root.parent_path() / "Private.setup";
    std::ofstream(outside) << "secret words\n";
    const std::string outsideRefused = "is not under the data root";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--mission Demmo", "simhost: --mission: no mission called Demmo in the missions folder"},
        {"--setup missions/Unknown.setup", (root / "missions" / "Unknown.setup").string() +
                                               " line 2: no aircraft type called \"Gullwing\" (the data has Larkspur, "
                                               "Stormwing, Tarnwing, Wainhaul, Yokebarrow)"},
        {"--setup missions/Nowhere.setup",
         (root / "missions" / "Nowhere.setup").string() + " line 3: no theater called \"Fenland\" (the terrains are KESTREL)"},
        {"--setup '" + outside.string() + "'", "simhost: --setup: " + outside.string() + " " + outsideRefused},
        {"--setup ../Private.setup", "simhost: --setup: ../Private.setup " + outsideRefused},
        {"--setup missions/../../Private.setup", "simhost: --setup: missions/../../Private.setup " + outsideRefused},
    };
    for (const Case& c : cases) {
        SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                          "--data '" + root.string() + "' --mode Solosortie " + c.arguments +
                                              " --flight Flight Flight.ini --frames 5 --fixed-clock");
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.message << "\n" << run.output;
        EXPECT_EQ(run.output.find("flight created"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("secret words"), std::string::npos) << run.output;
    }
}

// Where the generator finds no place for the set-up's type it flies another (the mission then
// carries that type): simhost says so. Here the theater's sea lanes are rail lines, so no ship
// sails for an anti-shipping strike to find, and a reconnaissance is flown instead.
TEST_F(SimhostMission, AMissionTypeTheGeneratorCannotPlaceIsNamedWithTheTypeFlownInstead) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    fs::path movement = root / "Terrain" / "Kestrel" / "KestrelMovement.ini";
    std::string text = TemporaryFolder::Read(movement.string());
    for (size_t at = text.find("RouteType=SHIPPING"); at != std::string::npos; at = text.find("RouteType=SHIPPING"))
        text.replace(at, 18, "RouteType=TRAIN");
    std::ofstream(movement, std::ios::trunc | std::ios::binary) << text;
    std::ofstream(root / "missions" / "Shipping.setup") << "AircraftType=Stormwing\nMissionMap=Kestrel\n"
                                                          << "MissionType=ANTI_SHIP\nStartDate=1990\n";
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Solosortie --setup missions/Shipping.setup --flight Flight"
                                          " Flight.ini --frames 5 --fixed-clock");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("mission generated: RECON for Stormwing over Kestrel"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("friendly, RECON (the player's)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("simhost: --setup: no ANTI_SHIP mission could be placed over Kestrel; the mode "
                              "generated a RECON"),
              std::string::npos)
        << run.output;
}

// A generated mission started on the ground (MissionStart 2: the scramble's start, on the
// runway of the player's field, whichever field the generator draws): the player's aircraft stands
// on its gear at the field's elevation, far above height 0, lives through the flight and its pilot
// takes off and climbs away from the field.
TEST_F(SimhostMission, AFlightStartedOnTheGroundStandsOnItsGearAndTakesOff) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    fs::path optionsFile = root / "Options.ini";
    std::string options = TemporaryFolder::Read(optionsFile.string());
    size_t gameplay = options.find("[GameplayOptions]\n");
    ASSERT_NE(gameplay, std::string::npos) << options;
    options.insert(gameplay + std::string("[GameplayOptions]\n").size(), "MissionStart=2\n");
    std::ofstream(optionsFile, std::ios::trunc | std::ios::binary) << options;
    std::ofstream(root / "missions" / "Scramble.setup") << "AircraftType=Stormwing\nMissionMap=Kestrel\n"
                                                          << "MissionType=INTERCEPT\nStartDate=1990\n"
                                                          << "StartTimeChoice=3\nWeatherChoice=1\n";
    // The taxi out and a take-off roll on the engines of its era (the jet had thrust to spare and
    // was off the ground within 900 frames).
    constexpr int kFrames = 1800;
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Solosortie --setup missions/Scramble.setup --flight Flight"
                                          " Flight.ini --frames " + std::to_string(kFrames) + " --fixed-clock");
    std::printf("%s", _MissionLines(run.output).c_str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("friendly, INTERCEPT (the player's)"), std::string::npos) << run.output;
    std::vector<PlayerFix> fixes = _PlayerFixes(run.output);
    ASSERT_EQ(fixes.size(), 2u) << run.output;
    EXPECT_EQ(fixes[1].frame, kFrames) << run.output;  // alive to the last frame
    // The player's side's fields lie 45 m and more above the sea: on its gear there, not at the
    // 1.5 m of its rest height over height 0.
    EXPECT_GT(fixes[0].altitude, 30.0) << run.output;
    EXPECT_GT(fixes[1].altitude - fixes[0].altitude, 30.0) << run.output;  // airborne and climbing
}

// The ground units a generated close support mission places load their models from the ground
// type list's folder, where each type's data file also sits under the model's name.
TEST_F(SimhostMission, AGeneratedCloseSupportMissionsGroundUnitsLoadTheirModels) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --verbose --mode Solosortie --setup missions/Cas.setup --flight Flight"
                                          " Flight.ini --frames 30 --fixed-clock");
    std::printf("%s", _MissionLines(run.output).c_str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int groundGroups = 0;
    size_t line = run.output.find("mission generated: CAS for Stormwing over Kestrel, ");
    ASSERT_NE(line, std::string::npos) << run.output;
    size_t flights = run.output.find(" flights, ", line);
    ASSERT_NE(flights, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + flights, " flights, %d ground groups", &groundGroups), 1) << run.output;
    EXPECT_GT(groundGroups, 0) << run.output;
    EXPECT_EQ(run.output.find("Unable to load new model"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("unable to read LOD data"), std::string::npos) << run.output;
}

// The lines that say what was generated: the mission and its flights.
std::string _GeneratedLines(const std::string& output) {
    std::istringstream lines(output);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("mission generated: ", 0) == 0 || line.rfind("flight created: ", 0) == 0) kept += line + "\n";
    return kept;
}

// A new mission is drawn from the calendar's seconds, so each run of the menus gets another one;
// the fixed clock pins the calendar, so two fresh copies of the data fly the same strike, and
// another calendar draws another strike from the same data.
TEST_F(SimhostMission, UnderTheFixedClockEveryFreshCopyGeneratesTheSameStrike) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    TemporaryFolder otherFolder;
    fs::path other = fs::path(otherFolder.Path()) / "data";
    fs::copy(root, other, fs::copy_options::recursive);
    auto generate = [](const fs::path& data, const std::string& calendar) {
        SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "env -u CALENDAR_TIME " + calendar,
                                          "--data '" + data.string() +
                                              "' --no-drawing --mode Solosortie --setup missions/Strike.setup"
                                              " --flight Flight Flight.ini --frames 2 --fixed-clock");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return _GeneratedLines(run.output);
    };
    const std::string first = generate(root, "");
    ASSERT_EQ(first.rfind("mission generated: STRIKE for Stormwing over Kestrel, ", 0), 0u) << first;
    EXPECT_NE(first.find("flight created: "), std::string::npos) << first;
    EXPECT_EQ(generate(other, ""), first);
    EXPECT_NE(generate(other, "CALENDAR_TIME=86400"), first);
}

// The event log ends with a summary of each flight the mission created (what scripts/missions
// reads): its members, the stores each carries by what they are for, what it released and lost,
// and how near it came to its objective and to the other side. The demo strike's player's flight
// carries its bombs, and 600 frames after its start near the objective it has lost nobody.
TEST_F(SimhostMission, TheEventLogSumsUpEachFlightWithItsStoresAndLosses) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "env -u CALENDAR_TIME",
                                      "--data '" + root.string() +
                                          "' --no-drawing --mode Solosortie --setup missions/Strike.setup"
                                          " --flight Flight Flight.ini --frames 600 --fixed-clock --event-log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line, player;
    int created = 0, summed = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("flight created: ", 0) == 0) ++created;
        if (line.rfind("flight summary: ", 0) != 0) continue;
        ++summed;
        if (line.find(", STRIKE, friendly (the player's), members ") != std::string::npos) player = line;
    }
    EXPECT_GT(created, 0) << run.output;
    EXPECT_EQ(summed, created) << run.output;
    ASSERT_FALSE(player.empty()) << run.output;
    // Three bombs on the centre and inner stations, a heat seeker on each tip.
    EXPECT_NE(player.find("carries each Clodhopper:groundx1 Clodhopper:groundx1 Clodhopper:groundx1 "
                          "Emberfang:airx1 Emberfang:airx1;"),
              std::string::npos)
        << player;
    EXPECT_NE(player.find("; lost 0 (0 without a cause); objective closest "), std::string::npos) << player;
}

// The generated strike cruises to its target at the generator's normal height, 4.5 km, above
// the reach of the light gun pits; the heavy flak battery of the target area reaches it, and its
// shells burst around the strike flight's aircraft (each air burst is counted against the
// aircraft it went off nearest to). 100 s of the fixed clock bring the flight within range.
TEST_F(SimhostMission, TheTargetsAirDefencesFireAtTheGeneratedStrikeFlight) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "env -u CALENDAR_TIME",
                                      "--data '" + root.string() +
                                          "' --no-drawing --mode Solosortie --setup missions/Strike.setup"
                                          " --flight Flight Flight.ini --frames 6000 --fixed-clock --event-log");
    std::printf("%s", _MissionLines(run.output).c_str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t line = run.output.find("fire from the ground: ");
    ASSERT_NE(line, std::string::npos) << run.output;
    int bursts = 0, rounds = 0, airBursts = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + line, "fire from the ground: %d bursts of gunfire (%d rounds), %d air bursts",
                          &bursts, &rounds, &airBursts),
              3)
        << run.output;
    EXPECT_GE(bursts, 1) << run.output;
    line = run.output.find("flak at the player's flight: ");
    ASSERT_NE(line, std::string::npos) << run.output;
    int atStrike = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + line, "flak at the player's flight: %d air bursts", &atStrike), 1)
        << run.output;
    EXPECT_GE(atStrike, 1) << run.output;
    EXPECT_LE(atStrike, airBursts) << run.output;
    EXPECT_NE(run.output.find("friendly, STRIKE (the player's)"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Missions, SolosortieMission, testing::ValuesIn(kMissions),
                         [](const testing::TestParamInfo<MissionCase>& info) { return std::string(info.param.name); });

// The person flies the demo mission's jet (no AI pilot forced): a key of the control map reaches
// the aircraft as its command, once per press. The autopilot key hands the aircraft to its AI
// pilot, which leaves the straight and level line the untouched controls hold.
class PlayerCommands : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";

    PlayerCommands() {
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        std::ifstream in(root / "Options.ini");
        std::string options((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        size_t forced = options.find("ForceAIPilot=1");
        EXPECT_NE(forced, std::string::npos);
        if (forced != std::string::npos) options.replace(forced, 14, "ForceAIPilot=0");
        std::ofstream(root / "Options.ini", std::ios::trunc) << options;
    }

    std::vector<PlayerFix> Fly(const std::string& script) {
        std::ofstream(root / "Keys.ctl") << script;
        SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                          "--data '" + root.string() +
                                              "' --mode Solosortie --mission Demo --flight Flight Flight.ini"
                                              " --frames 300 --fixed-clock --controls Keys.ctl");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<PlayerFix> fixes = _PlayerFixes(run.output);
        EXPECT_EQ(fixes.size(), 2u) << run.output;
        return fixes;
    }
};

TEST_F(PlayerCommands, TheAutopilotKeyHandsThePlayersAircraftToItsPilot) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Solosortie.so")) GTEST_SKIP() << "Solosortie is not built";
    std::vector<PlayerFix> untouched = Fly("; nothing pressed\n");
    std::vector<PlayerFix> handedOver = Fly("5 KEY A\n");
    ASSERT_EQ(untouched.size(), 2u);
    ASSERT_EQ(handedOver.size(), 2u);
    // Hands off, the jet holds its start: on its heading, and, taken over in trim, at its height
    // within a few metres over these 6 s.
    EXPECT_NEAR(untouched[1].altitude, untouched[0].altitude, 10.0);
    EXPECT_EQ(untouched[1].x, untouched[0].x);
    // Under its pilot it flies the patrol, off that line.
    EXPECT_GT(std::fabs(handedOver[1].altitude - untouched[1].altitude) + std::fabs(handedOver[1].y - untouched[1].y), 1.0)
        << "untouched y=" << untouched[1].y << " altitude=" << untouched[1].altitude;
}

// A single mission flown from the mission screens' menus comes back to their debriefing, whose
// Done takes the flight into the pilot's file and returns to the mission's menu.
TEST(SimhostSortieMenus, TheDebriefingAfterTheFlightWritesThePilotFileAndReturnsToTheMissionMenu) {
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
    auto missionsFlown = [&] {
        std::ifstream in(root / "pilots" / "Demo.plt", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr size_t kSinglePlayerMissions = 336;  // the single-player record's mission count
        if (bytes.size() < kSinglePlayerMissions + 2) return -1;
        return static_cast<unsigned char>(bytes[kSinglePlayerMissions]) |
               static_cast<unsigned char>(bytes[kSinglePlayerMissions + 1]) << 8;
    };
    ASSERT_EQ(missionsFlown(), 0);
    SimhostRun run = RunSimhostWithin(kMissionTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Solosortie --mission Demo --menus 'Menus\\Screens' --input "
                                          "'Menus\\SortieInput.txt' --flight Flight Flight.ini --frames 300 --fixed-clock");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"mission loaded: CAP for STORMWING", "menus ended: 0", "mission from the menus: ",
                             "mission result ", "menu background: Menus\\SubMenu.bmp",
                             "menu background: Menus\\SubMenu.bmp", "menu code 1: Exit 2", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
    EXPECT_EQ(missionsFlown(), 1) << run.output;
    // The time flown as the debriefing counts it: the 300 frames of the flight, not the mission's
    // clock, which starts at the planned time of the flight's start point.
    EXPECT_NE(run.output.find("time flown 0:00:05\n"), std::string::npos) << run.output;
}

}  // namespace
