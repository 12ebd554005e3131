// Whole combat missions flown by the built simhost with every library that is built, headless on
// the fixed clock, drawing nothing, the player's aircraft under its AI pilot.
// Each scenario's outcome is read from what the system itself records and simhost prints after
// the flight: the mission's event log, each group's end state, the result and score the
// debriefing shows and the radio log. Each scenario is flown twice, from two copies of the same
// data, and the two records must be the same to the byte: nothing in a flight may depend on the
// clock of the machine or on anything but the mission's own data.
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

// Far above what a flight takes under the sanitizers; only a hang reaches it.
constexpr int kScenarioTimeLimitSeconds = 600;

// One outcome the scenario must show: more lines of the flight's record that hold every one of
// the parts and none of the unwanted than lines that hold all the fewer parts (none: at least one).
struct Outcome {
    const char* what;  // the outcome in words, printed when it did not come
    std::vector<std::string> parts;
    std::vector<std::string> unwanted = {};
    std::vector<std::string> fewer = {};
    // A test of the numbers of a line that holds the parts, when the words alone do not say it.
    bool (*holds)(const std::string& line) = nullptr;
};

// A guided missile's line ("... N m from it when first flown, closest M m") whose missile came from
// kilometres out to within 500 m of its target: it steered for it.
bool _MissileClosedIn(const std::string& line) {
    double first = 0.0, closest = 0.0;
    const size_t at = line.rfind(": ");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, ": %lf m from it when first flown, closest %lf m", &first, &closest) != 2)
        return false;
    return first >= 2000.0 && closest <= 500.0;
}

struct Scenario {
    const char* name;
    const char* mission;  // in tests/data/scenarios, flown from the missions folder
    const char* mode;
    int frames;  // of 1/60 s: a little past the last outcome the scenario waits for
    std::vector<Outcome> outcomes;
    // Why the scenario's outcomes cannot all come yet: a link between libraries still broken. Its
    // flights are still flown twice and must match; its outcomes are checked only with
    // ENGINE_SCENARIOS_BLOCKED=1 in the environment (and then fail, saying what did not come).
    const char* blockedBy = nullptr;
    // Lines of the mission file replaced in the scenario's copy (a variant of another scenario).
    std::vector<std::pair<std::string, std::string>> missionEdits = {};
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// What a flight's run records of itself: the lines simhost prints of the mission, its flights,
// its events, its groups, its result and its radio (neither paths nor diagnostics).
std::string _Record(const std::string& output) {
    static const char* const kHeads[] = {"mission ",      "flight ",        "event",       "group ",
                                         "objects made: ", "unit at end: ",  "detected: ",  "deck: ",
                                         "radar lock: ", "missile warning: ",
                                         "fire from the ground: ", "player at frame ", "radio at ", "radio: ",
                                         "player: ", "target fire: ", "credited: ", "missile guidance: "};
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

int _LinesWithAll(const std::string& record, const std::vector<std::string>& parts,
                  const std::vector<std::string>& unwanted = {}, bool (*holds)(const std::string&) = nullptr) {
    std::istringstream lines(record);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        for (const std::string& part : unwanted) all = all && line.find(part) == std::string::npos;
        if (all && (!holds || holds(line))) ++found;
    }
    return found;
}

std::string _Quoted(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += " \"" + part + "\"";
    return text;
}

class CombatScenario : public testing::TestWithParam<Scenario> {
protected:
    TemporaryFolder folder;

    // A copy of the demo data with the scenario's missions, the player's aircraft flown by its pilot.
    std::string DataCopy(const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "tests" / "data" / "scenarios", root / "missions",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
        return root.string();
    }
    void EditMission(const Scenario& scenario, const std::string& root) {
        if (scenario.missionEdits.empty()) return;
        const fs::path path = fs::path(root) / "missions" / (std::string(scenario.mission) + ".MSN");
        std::string text = TemporaryFolder::Read(path.string());
        for (const auto& [line, replacement] : scenario.missionEdits) {
            const size_t at = text.find("\n" + line + "\n");
            ASSERT_NE(at, std::string::npos) << scenario.mission << " has no line " << line;
            text.replace(at + 1, line.size(), replacement);
        }
        std::ofstream(path, std::ios::trunc) << text;
    }
    SimhostRun Fly(const Scenario& scenario, const std::string& root) {
        // No outcome is a picture: every scenario flies undrawn, at a fraction of the cost.
        return RunSimhostWithin(kScenarioTimeLimitSeconds, "",
                                "--data '" + root + "' --mode " + scenario.mode + " --mission " + scenario.mission +
                                    " --flight Flight Flight.ini --frames " + std::to_string(scenario.frames) +
                                    " --fixed-clock --event-log --no-drawing");
    }
};

TEST_P(CombatScenario, FliesToItsOutcomeTheSameEveryTime) {
    const Scenario& scenario = GetParam();
    for (const char* library : {scenario.mode, "Wingframe", "Skyloop", "Landfix", "Dartbody"})
        if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
            GTEST_SKIP() << library << " is not built";
    const std::string first = DataCopy("first"), second = DataCopy("second");
    for (const std::string* root : {&first, &second}) EditMission(scenario, *root);
    if (HasFatalFailure()) return;
    auto flown = std::async(std::launch::async, [&] { return Fly(scenario, first); });
    SimhostRun again = Fly(scenario, second);
    SimhostRun run = flown.get();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(again.exitCode, 0) << again.output;
    for (const SimhostRun* each : {&run, &again})
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(each->output.find(report), std::string::npos) << each->output;

    const std::string record = _Record(run.output);
    ASSERT_NE(record.find("event log: "), std::string::npos) << run.output;
    EXPECT_EQ(record, _Record(again.output)) << "the same scenario flown twice recorded two different flights";

    std::string missing;
    for (const Outcome& outcome : scenario.outcomes) {
        const int found = _LinesWithAll(record, outcome.parts, outcome.unwanted, outcome.holds);
        const int bound = outcome.fewer.empty() ? 0 : _LinesWithAll(record, outcome.fewer);
        if (found > bound) continue;
        missing += std::string("  ") + outcome.what + ": wanted more than " + std::to_string(bound) +
                   " line(s) with" + _Quoted(outcome.parts);
        if (!outcome.unwanted.empty()) missing += " and without" + _Quoted(outcome.unwanted);
        if (!outcome.fewer.empty()) missing += " (as many as lines with" + _Quoted(outcome.fewer) + ")";
        if (outcome.holds) missing += " whose missile closed from 2000 m or more to 500 m or less";
        missing += ", found " + std::to_string(found) + "\n";
    }
    std::printf("%s", record.c_str());
    const char* blockedRun = std::getenv("ENGINE_SCENARIOS_BLOCKED");
    if (scenario.blockedBy && !(blockedRun && std::strcmp(blockedRun, "1") == 0)) {
        if (!missing.empty())
            std::printf("scenario %s is blocked (%s); it does not show yet:\n%s", scenario.name, scenario.blockedBy,
                        missing.c_str());
        GTEST_SKIP() << "flown twice and the same; outcomes not checked: " << scenario.blockedBy;
    }
    EXPECT_TRUE(missing.empty()) << "scenario " << scenario.name << " did not show:\n"
                                 << missing << "what the flight recorded:\n"
                                 << record;
}

const Scenario kScenarios[] = {
    {"DefendedStrike", "DefendedStrike", "Solosortie", 1900,
     {
         {"the camp's sensors detect the strike", {"detected: SW-9 Stormwing#"}},
         {"the site's missile launcher fires at the strike", {"WEAPON_RELEASED by ", "Launcher#", "on SW-9 Stormwing"}},
         {"the site's launcher outlives its own missile's launch", {"group 3: ground, 1 of 1 members left"}},
         {"the site's missile guides itself at the strike",
          {"missile guidance: Emberfang Launcher#", "'s missile at SW-9 Stormwing#"}, {}, {}, _MissileClosedIn},
         {"the flak gun fires", {"ROUNDS_FIRED by Hailstorm Twin Cannon"}},
         {"the flak's rounds burst in the air", {"fire from the ground: "}, {" 0 air bursts"}},
         {"a bomb leaves the strike", {"WEAPON_RELEASED by SW-9 Stormwing#", " on -, weapon 2, "}},
         {"the player, the lead's wingman, drops with his lead", {"mission result "}, {" 0 weapons released"}},
         {"the command post is destroyed by the strike", {"TARGET_DESTROYED by SW-9 Stormwing", "target Command Post"}},
         // The strike's lead is its flight's first member, the flight's seventh object.
         {"the lead's bomb destroys the command post", {"TARGET_DESTROYED by SW-9 Stormwing#7 on target Command Post"}},
         {"the command post's fire starts where it stood", {"target fire: Command Post BuildingFire at "}},
         {"the debriefing credits the lead with the command post",
          {"credited: SW-9 Stormwing#7 (ANVIL 1): 1 target destroyed, 0 ground kills, 0 air kills, 0 friendly kills"}},
     }},
    // The same strike with the player in the lead's seat, his aircraft flown by his pilot as the
    // lead: the debriefing credits him with the command post his bombs destroy, and his score
    // with the post's bonus (70) over the won mission's 1000.
    {"DefendedStrikeCredit", "DefendedStrike", "Solosortie", 1900,
     {
         {"the player leads the strike", {"player at frame 1: x=68120.0 y=50000.0 altitude=900.0 m"}},
         {"the player's bomb destroys the command post",
          {"TARGET_DESTROYED by SW-9 Stormwing#7 on target Command Post"}},
         {"the debriefing credits the player with the command post",
          {"credited: SW-9 Stormwing#7 (ANVIL 1): 1 target destroyed, ", "; the player, score 1070"}},
         {"the player's score carries the post's bonus over the won mission's",
          {"mission result 2 (succeeded), score 1070; the player: ", " 1 targets destroyed"}},
     },
     nullptr, {{"PlayerPositionID=2", "PlayerPositionID=1"}}},
    // Flown 75 s: the merge's first missiles can all miss (the launch and kill calls draw the
    // radio's voices from the generator the hits draw from), and the first kill then comes
    // later in the fight (near 74 s with the demo's radio words).
    {"HeadOnMerge", "HeadOnMerge", "Solosortie", 4500,
     {
         {"a Stormwing's radar locks on a Tarnwing", {"radar lock: SW-9 Stormwing#", " on TW-5 Tarnwing#"}},
         {"a Tarnwing's radar locks on a Stormwing", {"radar lock: TW-5 Tarnwing#", " on SW-9 Stormwing#"}},
         {"a Stormwing launches a missile at a Tarnwing", {"WEAPON_RELEASED by SW-9 Stormwing", "on TW-5 Tarnwing"}},
         {"a Tarnwing launches a missile at a Stormwing", {"WEAPON_RELEASED by TW-5 Tarnwing", "on SW-9 Stormwing"}},
         {"a Tarnwing is warned of a missile at it", {"missile warning: TW-5 Tarnwing#"}},
         {"a Stormwing is warned of a missile at it", {"missile warning: SW-9 Stormwing#"}},
         {"decoys are dropped", {"objects made: ", " CounterMeasureObject"}},
         {"at least one missile is decoyed or misses", {"WEAPON_RELEASED by ", " on "}, {}, {"WEAPON_IMPACT by "}},
         {"guns are fired", {"ROUNDS_FIRED by "}},
         {"a kill is logged", {"OBJECT_DESTROYED by ", " on TW-5 Tarnwing"}},
         {"a pilot ejects", {"EJECTED by "}},
         {"wreckage falls", {"objects made: ", " DebrisObject"}},
     },
     nullptr},
    // The recovery is flown on for some 50 s after the trap (near frame 10760): stopped on the
    // moving deck and put to sleep by its pilot, the jet stands on its wheels to the end.
    {"CarrierRecovery", "CarrierRecovery", "Solosortie", 14000,
     {
         {"the player's Stormwing starts on the carrier's deck", {"player at frame 1: ", " altitude=20."}},
         {"a catapult of the carrier launches the Stormwing", {"deck: SW-9 Stormwing#", " launched by ", "'s catapult "}},
         {"the carrier steams into the wind", {"unit at end: Seahull#", " Seawarden, ", ", heading 0, speed 15 m/s"}},
         {"the Stormwing's hook catches a wire of the carrier's deck",
          {"deck: SW-9 Stormwing#", "'s hook caught wire ", " of "}, {" of ?#"}},
         {"the Stormwing survives its launch, its circuit and its recovery", {"group 0: air, 1 of 1 members left"}},
         {"the Stormwing ends the flight on the deck", {"player at frame 14000: ", " altitude=20."}},
     },
     nullptr},
    // The ground war is flown twice over: to 8 s, while the column is still on the first leg of
    // its route, and to 20 s, once the route's attack order has brought all three tanks into
    // contact. The two flights are the same up to the first one's end. A tank stands to fire and
    // weaves only while its guns cycle, each think at a phase of its own drawn from the shared
    // generator: by 20 s every tank of the column has fired and stands again, where at 16 s only
    // the first had fired, its stand or weave hanging on that phase.
    {"GroundWarMarch", "GroundWar", "Solosortie", 480,
     {
         {"the column drives its route north", {"unit at end: Landmover#", " Ironwood, ", "heading 0, speed 8 m/s"}},
         {"the column's tanks keep station 30 m apart",
          {"unit at end: Landmover#", " Ironwood, ", "its group's nearest 30 m away"}},
         {"the boats sail their route south, keeping station 800 m apart",
          {"unit at end: Seahull#", " Gannet, ", "heading 180, speed 8 m/s, its group's nearest 800 m away"}},
         {"the column holds its fire on the march", {"event log: 0 entries"}},
     },
     nullptr},
    {"GroundWar", "GroundWar", "Solosortie", 1200,
     {
         // The main gun's round, 90MM_TANK_GUN, is the sixth of the round file (index 5).
         {"the column meets the enemy armour and fires its main guns",
          {"ROUNDS_FIRED by Warden Battle Tank#", "weapon 5, "}},
         {"and its machine guns", {"ROUNDS_FIRED by Warden Battle Tank#", "weapon 1, "}},
         {"the column has stopped to fire", {"unit at end: Landmover#", " Ironwood, ", "speed 0 m/s"}},
         {"the enemy armour on its march holds its fire and drives on",
          {"unit at end: Landmover#", " Rustgate, ", "heading 180, speed 4 m/s"}},
         {"the column's tanks all survive", {"group 1: ground, 3 of 3 members left"}},
         {"the boats still sail south keeping station 800 m apart",
          {"unit at end: Seahull#", " Gannet, ", "heading 180, speed 8 m/s, its group's nearest 800 m away"}},
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, CombatScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
