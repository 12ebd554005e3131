// The single-mission debriefing on a mission control built in-process: the result page's texts
// and where they stand, the hidden pilot page, and the hangar and done items with the pilot's file
// taking the result and the award screen shown only when a medal came.
#include <string>
#include <vector>

#include "core/strings.h"
#include "mission/world/mission_globals.h"
#include "modes/solosortie/solosortie_debrief.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tools/pilots/pilot_files.h"

// Runs the single-mission debriefing screen on a fake menu and checks the texts of its result page
// and where the done and hangar items lead. SetUp writes the string tables and the navigation
// names and creates the screen without opening it. Up adds the player's flight and opens the
// screen, which fills the page at once, so results meant for the page must be set before it. Click
// then plays a button release on an item, and the tests read the outcome from the menu's recorded
// messages, the mission control and the pilot file.
class SolosortieDebriefTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<std::string> texts;
        // The texts s0 to s43 all differ, so an expected line such as s14 tells exactly which
        // entry was used.
        for (int i = 0; i < 44; ++i) texts.push_back("s" + std::to_string(i));
        WriteTable("DebriefScreen.str", texts, "TXT_MENU_MISSION_RATING_3 = Splendid\n");
        WriteTable("Stats.str", {"Statistics"});
        WriteTable("Event.str", {"Log"});
        SetMenuIni("[DebriefText]\nLeftColPosition=10,20\nRightColPosition=300,20\n"
                   "[Navigation]\nSolosortieScreen=SortieMenu\nHangarScreen=Hangar\nMainMenu=Front\n"
                   "AwardScreen=Medals\n");
        area = &AddItem(2, {MENUIF_TEXTAREA});
        title = &AddItem(3, {MENUIF_TEXT});
        pilotPage = &AddItem(9, {MENUIF_HOTSPOT});
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        StrCopy(control->mission.missionFile, "Plover Night Strike", sizeof control->mission.missionFile);
        StrCopy(control->mission.summary, "Cut the river bridge", sizeof control->mission.summary);
        types.AddType("Plover", "Plover Attack");
        g_Mission.aircraftTypes = &types;
        screen = new DebriefSolosortieClass;
    }
    void TearDown() override {
        // ExitMenuCode is the counterpart of InitMenuCode and runs only when Up has opened the
        // screen.
        if (up) screen->ExitMenuCode();
        screen->DeleteObject(1);
        // The type list is a member of this fixture, so the global is cleared before it goes, but
        // only after the screen is done with.
        g_Mission.aircraftTypes = nullptr;
        ScreenTest::TearDown();
    }
    void Up() {
        AddFlight(2, 10, "HERON");
        PublishEntries();
        screen->InitMenuCode();
        up = true;
    }
    void Click(int item) {
        AddItem(item, {MENUIF_DESTINATION_MENU});
        // The release event is the same for every item; the screen learns which one was clicked
        // from the focus position.
        mnu.focusPosition = item;
        const InputEventRecord release = Button(0, 0);
        screen->InputEvent(&release);
    }

    DebriefSolosortieClass* screen = nullptr;
    FakeAircraftTypeList types;
    FakeMenuItem* area = nullptr;
    FakeMenuItem* title = nullptr;
    FakeMenuItem* pilotPage = nullptr;
    bool up = false;
};

TEST_F(SolosortieDebriefTest, TheResultPageRatesTheFlightWithValuesRightAndLabelsLeftAtTheirRows) {
    // Result code 3 picks TXT_MENU_MISSION_RATING_3, the extra line in the string table, which
    // reads Splendid.
    control->mission.result.resultCode = 3;
    control->mission.result.score = 450;
    Up();
    EXPECT_EQ(title->text, "s20");
    // Two head lines and seven labels make nine; with fewer, stepping back seven from the end
    // below could leave the list.
    ASSERT_GE(area->lines.size(), 9u);
    EXPECT_EQ(area->lines[0], "Plover Night Strike");
    EXPECT_EQ(area->lines[1], "Cut the river bridge");
    EXPECT_TRUE(CursorWasSet(*area, 300, 20));
    EXPECT_TRUE(CursorWasSet(*area, 10, 20));
    // Row A lies below the two head lines and a blank line.
    EXPECT_TRUE(CursorWasSet(*area, 10, 20 + 3 * area->lineHeight));
    // The labels are the last lines written, and not in numeric order: s19 stands between s14 and
    // s15.
    const std::vector<std::string> tail(area->lines.end() - 7, area->lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"s12", "s14", "s19", "s15", "s16", "s17", "s18"}));
    // The values are looked for anywhere in the area, as their place among the lines is not fixed
    // here.
    bool ratingShown = false, scoreShown = false;
    for (const std::string& line : area->lines) {
        ratingShown |= line == "Splendid";
        scoreShown |= line == "450";
    }
    EXPECT_TRUE(ratingShown);
    EXPECT_TRUE(scoreShown);
    // The pilot page is switched off: the pages run from 6 to 8.
    EXPECT_EQ(screen->FirstPage, 6);
    EXPECT_EQ(screen->LastPage, 8);
    EXPECT_FALSE(pilotPage->active);
}

TEST_F(SolosortieDebriefTest, DoneTakesTheResultIntoThePilotFileAndShowsTheAwardsOnlyForAMedal) {
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=x\n");
    pilot_tools::PilotFile file;
    file.firstName = "Mira";
    file.lastName = "Osk";
    ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", file));
    // Without a medal the mission menu comes next and no further name is kept; with one the award
    // screen comes first and the mission menu is kept as the next name.
    const struct {
        uint32_t medal;
        const char* defaultMenu;
        const char* nextName;
    } cases[] = {{0, "SortieMenu", ""}, {1, "Medals", "SortieMenu"}};
    Up();
    int flown = 0;
    for (const auto& c : cases) {
        // Emptied before each click, so that a name found afterwards was set by that click.
        control->msnSetNextMenuName("");
        mnu.messages.clear();
        control->mission.result.medalMask = c.medal;
        Click(5);
        // Both clicks go to the same screen and pilot file, so the missions flown add up: 1 after
        // the first, 2 after the second.
        ++flown;
        EXPECT_EQ(mnu.defaultMenu, c.defaultMenu) << c.medal;
        char next[260] = "";
        control->msnGetNextMenuName(next, sizeof next);
        EXPECT_STREQ(next, c.nextName) << c.medal;
        EXPECT_EQ(mnu.menuNames, std::vector<std::string>{"Front"});
        EXPECT_EQ(mnu.remember, 0);
        EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), -1));
        const std::string bytes = TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt");
        const int at = pilot_tools::offsets::SINGLE_PLAYER + pilot_tools::offsets::MISSIONS;
        ASSERT_GT(bytes.size(), static_cast<size_t>(at + 1));
        // The count is stored in two bytes, low byte first: 02 00 reads as 2. The casts keep a
        // byte of 0x80 or more from turning negative where char is signed.
        EXPECT_EQ(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8, flown);
    }
}

TEST_F(SolosortieDebriefTest, TheHangarKeepsTheWorldAndComesBackToTheMissionMenu) {
    Up();
    Click(4);
    EXPECT_EQ(mnu.defaultMenu, "Hangar");
    // The name handed over here is the navigation key itself, not the SortieMenu it stands for in
    // the menu configuration.
    EXPECT_EQ(mnu.menuNames, std::vector<std::string>{"SolosortieScreen"});
    EXPECT_EQ(mnu.remember, 0);
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), -1));
    // The area states are still there after the hangar click, so the mission's world has not been
    // cleared.
    EXPECT_NE(control->areaStates, nullptr);
    Click(1);
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_GOTO_ITEM_MENU), 1));
    // With the earlier messages gone, an empty list after the click proves that item 6 sends
    // nothing.
    mnu.messages.clear();
    Click(6);
    EXPECT_TRUE(mnu.messages.empty());
}
