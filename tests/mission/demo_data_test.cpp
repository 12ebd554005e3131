// The demo's mission data (data/missiondata and data/pilots) read by a mission control.
#include <filesystem>
#include <memory>
#include <string>

#include "core/ini_file.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"

namespace {

// The fixture copies the demo's mission and pilot folders into the test's own folder and starts a
// control on the copy, so the tests check the shipped data together with the code that reads it.
// The copy must be complete before InitControl reads it. The tests then query the control through
// msn or look straight into its tables. The paint scheme test adds the aircraft folder and
// compares its ini files with the squadron list.
class DemoMissionDataTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"missiondata", "pilots"})
            fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data" / name, fs::path(folder->Path()) / name,
                     fs::copy_options::recursive);
        InitControl();
        // A borrowed pointer: control keeps ownership, so msn is valid only as long as control
        // holds this object.
        msn = control.get();
    }
    MissionControlInterface* msn = nullptr;
};

}  // namespace

TEST_F(DemoMissionDataTest, TwoOpposingNationsWithNamesRanksCallsignsAndMedals) {
    ASSERT_EQ(msn->msnGetNationCount(), 2);
    EXPECT_EQ(msn->msnGetNationId("Northland"), 1);
    EXPECT_EQ(msn->msnGetNationId("Southland"), 2);
    // 0 means the two alignments differ, which makes the nations opponents.
    EXPECT_EQ(msn->msnCompareNationAlignment("Southland", msn->msnGetNationAlignment("Northland")), 0);
    EXPECT_EQ(msn->msnIsNationPlayerFlyable(1), 1);
    for (int id = 1; id <= 2; ++id) {
        NationClass* nation = control->nations.GetNation(id);
        ASSERT_NE(nation, nullptr);
        char first[64] = "", last[64] = "", rank[64] = "", callsign[64] = "";
        EXPECT_EQ(nation->GetRandomName(0, first, last, sizeof first), 0);
        EXPECT_NE(first[0], 0) << id;
        EXPECT_NE(last[0], 0) << id;
        EXPECT_EQ(nation->GetRankFullName(0, rank, sizeof rank), 0);
        EXPECT_NE(rank[0], 0) << id;
        EXPECT_GE(nation->GetCallsign(0, callsign, sizeof callsign), 0);
        EXPECT_GE(nation->callsignSetCount, 2) << id;
        EXPECT_GE(nation->GetGroundCallsign(callsign, sizeof callsign), 0);
        EXPECT_GE(nation->medals.count, 2) << id;
        // A formation name that is not found gives -1, so this catches a nation that names a
        // formation absent from the formation file.
        for (int formation : nation->formations) EXPECT_GE(formation, 0) << id;
    }
}

TEST_F(DemoMissionDataTest, FormationsConvoysSquadronsAndSettings) {
    int flight = msn->msnFindFormation("Flight");
    ASSERT_GE(flight, 0);
    EXPECT_EQ(msn->msnGetFormationLevelSize(flight, 0), 4);
    EXPECT_EQ(msn->msnGetFormationLevelSize(flight, 1), 2);
    int16_t choices[4] = {0, 0, 0, 0};
    float offset[3];
    msn->msnGetFormationOffset(flight, 3, choices, offset);
    // Exact values from the demo's formation data; changing the positions there means changing
    // them here.
    EXPECT_EQ(offset[0], 660.0f);
    EXPECT_EQ(offset[1], -210.0f);
    EXPECT_GE(control->convoys.truckFormation, 0);
    EXPECT_GE(control->convoys.shipFormation, 0);
    EXPECT_EQ(control->squadronList.GetCount(), 5);
    EXPECT_EQ(control->squadronList.FindSquadron("ironhawks"), 2);
    EXPECT_EQ(control->mission.result.eventCapacity, 512);
    EXPECT_FLOAT_EQ(control->waypointSettings.maxInitialClimbAngle, 0.17453292f);
    EXPECT_EQ(control->speech.handOffDelay, 12.0f);
    EXPECT_EQ(control->callsigns.perSet, 10);
}

// Every paint scheme of the demo's aircraft types, in the type's main file and in its own folder,
// names a squadron of the squadron list, one of the scheme's own nation: the briefing and the
// loadout screen find the squadron a scheme names.
TEST_F(DemoMissionDataTest, EveryPaintSchemeNamesASquadronOfItsNation) {
    namespace fs = std::filesystem;
    const fs::path aircraft = fs::path(folder->Path()) / "Aircraft";
    // SetUp copies only the mission and pilot folders, so the aircraft have to be added here
    // before their ini files are opened.
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data" / "Aircraft", aircraft, fs::copy_options::recursive);
    IniFileClass squadrons("pilots\\SquadronList.ini", 0, 0, 0);
    // A missing key gives an empty string, so it shows up as a failed check and not as leftover
    // text.
    auto text = [](IniFileClass& ini, const char* section, const char* key) {
        char value[260] = "";
        ini.GetString(section, key, "", value, sizeof value, 0);
        return std::string(value);
    };
    int schemes = 0;
    auto check = [&](IniFileClass& ini, const char* section, const std::string& where) {
        const std::string nation = text(ini, section, "Nation"), squadron = text(ini, section, "Squadron");
        int number = control->squadronList.FindSquadron(squadron.c_str());
        EXPECT_GE(number, 1) << where << ": no squadron called \"" << squadron << "\"";
        // Without a squadron there is no section to compare, so stop here; the scheme is also left
        // out of the count.
        if (number < 1) return;
        char listed[32];
        // The squadron's number is also its section's number: 2 reads "Squadron002".
        std::snprintf(listed, sizeof listed, "Squadron%03d", number);
        EXPECT_EQ(text(squadrons, listed, "Nation"), nation) << where << ": " << squadron;
        ++schemes;
    };
    for (const fs::directory_entry& type : fs::directory_iterator(aircraft)) {
        // Paths for IniFileClass are relative and use backslashes, while the std::filesystem
        // checks use the real path of the copy.
        const std::string name = type.path().filename().string(), main = "Aircraft\\" + name + "\\" + name + ".ini";
        // An aircraft type is a folder holding an ini file of its own name; other entries are
        // passed over.
        if (!fs::is_regular_file(type.path() / (name + ".ini"))) continue;
        IniFileClass types(main.c_str(), 0, 0, 0);
        for (int set = 1; set <= types.CountSections("TextureSet%03d"); ++set) {
            char section[32];
            std::snprintf(section, sizeof section, "TextureSet%03d", set);
            check(types, section, main + " " + section);
            const std::string directory = text(types, section, "Directory");
            // Checked before the file is opened, so a wrong Directory key is reported as such and
            // not as an empty squadron name.
            ASSERT_TRUE(fs::is_regular_file(type.path() / directory / "TextureSet.ini")) << name << " " << directory;
            const std::string skin = "Aircraft\\" + name + "\\" + directory + "\\TextureSet.ini";
            IniFileClass own(skin.c_str(), 0, 0, 0);
            // The skin's own file repeats nation and squadron, so both copies must pass the same
            // check.
            check(own, "TextureSet", skin);
        }
    }
    // The exact count also keeps the test from passing when the loops find nothing to check.
    // Adding a scheme to the demo raises it by two.
    EXPECT_EQ(schemes, 12);  // six schemes of five types, each in two files
}
