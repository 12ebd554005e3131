// The debriefing: the result and pilot texts, the music of the player's fate, the page buttons,
// and the statistics and event-log pages built from the event log.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/strings.h"
#include "mission/screens/debrief_screen.h"
#include "mission/world/mission_globals.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_weapon_types.h"
#include "tools/pilots/pilot_files.h"

namespace {

// A table of count entries "t<index>", with the given formats in place of some of them.
std::vector<std::string> Numbered(int count, const std::map<int, std::string>& formats) {
    std::vector<std::string> texts;
    // A format whose index is not below count is never looked up and drops out silently, so count
    // must cover the highest index given.
    for (int i = 0; i < count; ++i) {
        auto it = formats.find(i);
        texts.push_back(it != formats.end() ? it->second : "t" + std::to_string(i));
    }
    return texts;
}

}  // namespace

// Fixture for the debriefing screen. Tests add flights and fill entries, call Up(), which
// publishes the entries and opens the screen, and then either ask for a text directly or log
// events and build a page from them. Changes after Up() go through Entry(), and a flight added
// later needs another PublishEntries().
class DebriefTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Formats stand at the entries that take arguments, so an expected string such as "t41:2
        // RAVEN" proves both the entry chosen and the values put into it.
        WriteTable("DebriefScreen.str",
                   Numbered(52, {{30, "t30:%d"}, {31, "t31:%s"}, {32, "t32:%d %s"}, {33, "t33:%s"},
                                 {34, "t34:%d %s"}, {36, "t36:%d"}, {40, "t40:%s"}, {41, "t41:%d %s"},
                                 {42, "t42:%s"}, {44, "t44:%s"}, {47, "t47:%s"}, {48, "t48:%s/%s"},
                                 {49, "t49:%s/%s"}, {50, "t50:%s/%s"}, {51, "t51:%s/%s/%s"}}));
        WriteTable("Stats.str", Numbered(9, {{0, "Statistics"}}));
        WriteTable("Event.str", Numbered(17, {{0, "Log"}, {4, "e4:%s %d %s %s"}, {5, "e5:%s %d %s"},
                                              {6, "e6:%s %s %s"}, {7, "e7:%s %s %s"}, {8, "e8:%s %s"},
                                              {9, "e9:%s %s"}, {10, "e10:%s %s"}, {11, "e11:%s %s"},
                                              {14, "someone"}, {15, "e15:%s %s %s"}, {16, "e16:%s %s"}}));
        // Column offsets count from the left column's x of 10: the weapon names stand at 110, the
        // kills title at 370 and the event texts at 90. The first line is at y 20.
        SetMenuIni("[DebriefText]\nLeftColPosition=10,20\nRightColPosition=300,20\nStatWeaponOffset=100\n"
                   "StatFiredOffset=200\nStatHitOffset=250\nStatPercentOffset=300\nStatKillsOffset=350\n"
                   "StatKillsTitleOffset=360\nLogEventOffset=80\n");
        area = &AddItem(2, {MENUIF_TEXTAREA});
        title = &AddItem(3, {MENUIF_TEXT});
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        screen = new DebriefScreenClass;
    }
    void TearDown() override {
        if (up) screen->ExitMenuCode();
        screen->DeleteObject(1);
        // Tests point the nation and the type lists at locals of the test body, which no longer
        // exist here. The pointers are cleared so that nothing later follows them, including the
        // next test.
        control->playerNation = nullptr;
        g_Mission.weaponTypes = nullptr;
        g_Mission.bulletTypes = nullptr;
        g_Mission.aircraftTypes = nullptr;
        ScreenTest::TearDown();
    }
    void Up() {
        // The entries must be published before InitMenuCode, because the screen reads the
        // mission's results while it opens.
        PublishEntries();
        screen->InitMenuCode();
        up = true;
    }
    // Builds the text afresh from the current entries, so a test can change a field and ask again
    // without reopening the screen.
    std::string ResultText() {
        char out[512];
        screen->MakeResultText(out, sizeof out);
        return out;
    }
    // With addDefault set, a pilot without news gets the standing text t25; with 0 the result is
    // empty.
    std::string PilotText(int addDefault = 1) {
        char out[512];
        screen->MakePilotStatusText(out, sizeof out, addDefault);
        return out;
    }
    void WritePilot() {
        folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=x\n");
        pilot_tools::PilotFile pilot;
        pilot.firstName = "Ada";
        pilot.lastName = "Vance";
        // A failed ASSERT leaves just this helper, not the calling test, which would go on without
        // a pilot file.
        ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", pilot));
    }

    DebriefScreenClass* screen = nullptr;
    FakeMenuItem* area = nullptr;
    FakeMenuItem* title = nullptr;
    bool up = false;
};

TEST_F(DebriefTest, ResultTextOfAFlightByItsLiveMembers) {
    AddFlight(4, 10, "RAVEN");
    Up();
    struct Case {
        int live;
        int decided;
        const char* expected;
    };
    // With the result decided, the live members choose the text: all four back gives t42, none
    // gives t40, and some gives t41 with their number. Undecided, the text is t43 followed by t40,
    // even with all four alive.
    const Case cases[] = {
        {4, 1, "t42:RAVEN"}, {0, 1, "t40:RAVEN"}, {2, 1, "t41:2 RAVEN"}, {4, 0, "t43 t40:RAVEN"},
    };
    for (const Case& c : cases) {
        Entry(0).rule = 1;
        Entry(0).liveMembers = static_cast<int16_t>(c.live);
        Entry(0).decided = static_cast<int16_t>(c.decided);
        EXPECT_EQ(ResultText(), c.expected) << c.live << " back, decided " << c.decided;
    }
}

TEST_F(DebriefTest, AnInterceptCountsTheEnemyLossesAsItsKillsAndListsLossesByType) {
    AircraftMission* own = AddFlight(2, 10, "RAVEN");
    own->missionType = static_cast<uint16_t>(MissionType::INTERCEPT);
    AddFlight(4, 20, "BANDIT");
    // One of BANDIT's four members is left, so three are lost, which is the 3 in "t30:3".
    entries[1].liveMembers = 1;
    entries[0].rule = 3;
    entries[0].decided = 1;
    // The objective is the index of an entry, here the BANDIT flight.
    entries[0].objective = 1;
    FakeAircraftTypeList types;
    types.AddType("Kestrel", "Kestrel Trainer");
    types.AddType("Gannet", "Gannet Patrol");
    g_Mission.aircraftTypes = &types;
    Up();
    control->mission.result.members[0].airKills = 2;
    control->mission.result.members[1].airKills = 3;
    EXPECT_EQ(ResultText(), "t30:3 t36:2");

    // Two of one type lost and one of another damaged, each sentence after a blank.
    AddFlight(3, 30, "OWL");
    // OWL joined after Up() had published the entries, so they are published again before Entry(2)
    // is used.
    PublishEntries();
    control->mission.playerMission = 2;
    Entry(2).rule = 4;
    Entry(2).decided = 1;
    Entry(2).percent = 100;
    // Damage 4 and 5 count as lost and 1 as damaged. Members 30 and 32 are of type 1, so they
    // merge into "2 Gannet", while 31 is of type 0 and gives the Kestrel sentence. The types'
    // short names are used, not the long ones.
    Entry(2).memberDamage[0] = 4;
    Entry(2).memberDamage[1] = 1;
    Entry(2).memberDamage[2] = 5;
    names->objectTypes = {{30, 1}, {31, 0}, {32, 1}};
    // Clears the kills of the first half, so that no t36 sentence is expected after the losses.
    control->mission.result.members[0].airKills = 0;
    control->mission.result.members[1].airKills = 0;
    EXPECT_EQ(ResultText(), "t39 t32:2 Gannet t33:Kestrel");
}

TEST_F(DebriefTest, PilotTextAndMusicFollowThePlayersFate) {
    WritePilot();
    NationClass nation;
    // The nation is used without any loading, so zeroing gives it null names and pointers. The
    // cast to void* tells the compiler that overwriting a class object this way is intended.
    std::memset(static_cast<void*>(&nation), 0, sizeof nation);
    // The strings are heap copies because nation.Free() at the end of the test releases them.
    nation.debriefSuccessMusic = StrDuplicate("win.wav");
    nation.debriefFailMusic = StrDuplicate("fail.wav");
    nation.debriefKilledMusic = StrDuplicate("killed.wav");
    control->playerNation = &nation;
    AddFlight(2, 10, "RAVEN");
    control->mission.result.members[0].outcome = 4;
    control->mission.result.medalMask = 1;
    control->mission.result.medalText = "Silver Wing";
    Up();
    EXPECT_EQ(mnu.backgroundMusic, "killed.wav");
    // The nation gives no rank name: the label is a blank and the last name.
    EXPECT_EQ(PilotText(), "t47: Vance t50: Vance/Silver Wing");

    control->mission.result.members[0].outcome = 0;
    control->mission.result.promotion = 1;
    control->mission.result.medalMask = 0;
    // A promotion uses the full name, unlike the medal text above. Nothing follows the slash,
    // since the nation gives no name for the new rank.
    EXPECT_EQ(PilotText(), "t48:Ada Vance/");
    control->mission.result.promotion = 0;
    EXPECT_EQ(PilotText(), "t25");
    EXPECT_EQ(PilotText(0), "");

    // A partial result of an unhurt pilot plays the failure music.
    screen->ExitMenuCode();
    // The music is chosen in InitMenuCode, so each new result code needs the screen closed and
    // opened again. Every exit here is followed by an init, which leaves the last exit to
    // TearDown.
    control->mission.result.resultCode = 1;
    screen->InitMenuCode();
    EXPECT_EQ(mnu.backgroundMusic, "fail.wav");
    control->mission.result.resultCode = 2;
    screen->ExitMenuCode();
    screen->InitMenuCode();
    EXPECT_EQ(mnu.backgroundMusic, "win.wav");
    // Must happen before the nation is freed and goes out of scope, because TearDown still runs
    // ExitMenuCode after the test body has ended.
    control->playerNation = nullptr;
    nation.Free();
}

// The time flown is the flight's own length: a flight that starts in the air at its route's
// planned point begins minutes into the mission's time, which is no measure of it.
TEST_F(DebriefTest, TheResultPageShowsTheTimeFlownFromTheStartOfTheFlight) {
    AddFlight(1, 10, "RAVEN");
    control->mission.result.missionTime = 639.4f;  // the start point's planned time, 608 s, and 31 s flown
    control->mission.result.elapsedTime = 31.4f;
    Up();
    // Drops what opening the screen wrote, so a match can come only from the call below.
    area->lines.clear();
    screen->DrawResultPage("head", 1);
    // The fraction is cut off: 31.4 s shows as 0:00:31. Taken from missionTime, the same line
    // would read 0:10:39.
    EXPECT_NE(std::find(area->lines.begin(), area->lines.end(), "0:00:31"), area->lines.end())
        << testing::PrintToString(area->lines);
}

TEST_F(DebriefTest, ThePageButtonsStaySelectedAndAChangeClearsTheArea) {
    AddFlight(1, 10, "RAVEN");
    Up();
    mnu.selectedItem = 2;  // no page button selected: the first page is shown
    screen->Update();
    // A page is known by the number of its button's menu item, so CurrentPage and selectedItem can
    // be compared directly.
    EXPECT_EQ(screen->CurrentPage, 6);
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_REDRAW), 0));
    // Opening the first page redraws without clearing; the area is cleared when one page replaces
    // another.
    EXPECT_EQ(area->log.Count("ClearText"), 0);

    screen->Update();  // another item selected: the page button is selected again
    EXPECT_EQ(mnu.selectedItem, 6);
    mnu.selectedItem = 8;
    screen->Update();
    EXPECT_EQ(screen->CurrentPage, 8);
    EXPECT_EQ(area->log.Count("ClearText"), 1);
    const size_t posted = mnu.messages.size();
    screen->Update();
    // With the same page still selected, Update posts nothing. Otherwise the screen would ask for
    // a redraw on each call.
    EXPECT_EQ(mnu.messages.size(), posted);
}

TEST_F(DebriefTest, StatisticsPageCountsEachWeaponOfEachPilotGunsFirst) {
    FakeWeaponTypeList weapons;
    WeaponRecord dart{}, bomb{};
    StrCopy(dart.FullName, "Dart Missile", sizeof dart.FullName);
    StrCopy(bomb.FullName, "Iron Bomb", sizeof bomb.FullName);
    // A weapon's index in the log is its position in this list. Bullets have a list of their own,
    // so index 0 means the cannon in a gun event and the Dart in a weapon event.
    weapons.records = {&dart, &bomb};
    ScreenBulletList bullets;
    bullets.Add("Cannon Round", 0.1f);
    g_Mission.weaponTypes = &weapons;
    g_Mission.bulletTypes = &bullets;
    AddFlight(2, 10, "RAVEN");
    AddFlight(1, 50, "BANDIT");
    names->pilotNames = {{10, "Lt Vance"}, {11, "Lt Moss"}};
    Up();
    // The page is built from the log when CreateStatsPage runs, so the events have to be logged
    // before it.
    Log(EVENT_WEAPON_RELEASED, 10, 50, 0, 1);
    Log(EVENT_ROUNDS_FIRED, 10, -1, 0, 40);
    Log(EVENT_WEAPON_IMPACT, 10, 50, 0);
    for (int i = 0; i < 3; ++i) Log(EVENT_GUN_HIT_OBJECT, 10, 50, 0);
    Log(EVENT_OBJECT_DESTROYED, 10, 50, 0);
    // Counted by mistake, this burst would raise Vance's rounds from 40 to 60 and spoil the 7.5%.
    Log(EVENT_ROUNDS_FIRED, 50, 10, 0, 20);  // another flight's burst
    Log(EVENT_EJECTED, 10, -1, 0);
    Log(EVENT_WEAPON_RELEASED, 10, -1, 1, 20);
    for (int i = 0; i < 5; ++i) Log(EVENT_WEAPON_IMPACT, 10, 50, 1);
    screen->CreateStatsPage();
    ASSERT_NE(screen->StatsPage, nullptr);
    screen->ShowStatsPage();
    EXPECT_EQ(title->text, "Statistics");
    // The numbers are written column by column, not row by row: fired 40, 1, 20, then hits 3, 1,
    // 5, then percent, then kills. 3 of 40 is 7.5% and 5 of 20 is 25%. Moss has nothing in the log
    // and gets t8.
    EXPECT_EQ(area->lines, (std::vector<std::string>{
                               "t1", "t2", "t3", "t4", "t5", "t6",
                               "Lt Vance", "Cannon Round", "Dart Missile", "Iron Bomb",
                               "40", "1", "20", "3", "1", "5", "7.5%", "100%", "25%", "0", "1", "0",
                               "Lt Moss", "t8"}));
    // Six titles, Vance's name, his five columns, and two for Moss: a column is written from one
    // cursor position, however many weapons it lists.
    EXPECT_EQ(area->log.Count("SetCursor"), 6 + 1 + 5 + 2);
    EXPECT_TRUE(CursorWasSet(*area, 370, 20));  // kills title at its own offset
    // The first pilot starts at 32, one line of 12 below the titles; three weapons take 36 more,
    // which puts Moss at 68.
    EXPECT_TRUE(CursorWasSet(*area, 110, 68));  // Moss's row below Vance's three weapons
}

TEST_F(DebriefTest, EventPageWritesOneTimedLineForEachEventOfTheFlight) {
    FakeWeaponTypeList weapons;
    WeaponRecord dart{};
    StrCopy(dart.FullName, "Dart Missile", sizeof dart.FullName);
    weapons.records = {&dart};
    g_Mission.weaponTypes = &weapons;
    AddFlight(2, 10, "RAVEN");
    AddFlight(1, 50, "BANDIT");
    names->pilotNames = {{10, "Lt Vance"}, {11, "Lt Moss"}};
    names->objectNames = {{50, "Bandit One"}};
    names->targetNames = {{MakeTargetID(0, 1), "Depot"}};
    names->airfieldName = "Redfield";
    // Event times are seconds from this start, shown as hours and minutes with the rest cut off:
    // 61.9 s becomes 09:01 and 3700 s becomes 10:01.
    control->mission.header.startTime.Set(9, 0, 0);
    Up();
    Log(EVENT_WEAPON_RELEASED, 10, 50, 0, 1, 61.9f);
    Log(EVENT_OBJECT_DESTROYED, 10, 50, 0, 1, 125.0f);
    Log(EVENT_OBJECT_DESTROYED, -1, 11, -1, 1, 3600.0f);
    Log(EVENT_TARGET_DESTROYED, 11, MakeTargetID(0, 1), -1, 1, 3660.0f);
    Log(EVENT_WEAPON_RELEASED, 10, -1, 7, 1, 3700.0f);  // a weapon the list lacks: time only
    Log(EVENT_ROUNDS_FIRED, 50, 51, 0, 9, 10.0f);     // concerns nobody of the flight
    Log(EVENT_EJECTED, 11, -1, -1, 1, 3601.0f);
    screen->CreateEventPage();
    ASSERT_NE(screen->EventPage, nullptr);
    // Seven events give five lines: the burst by 50 makes none, and the loss of Moss at 3600 s and
    // his ejection a second later yield just one between them.
    EXPECT_EQ(screen->EventPage->lines.GetCount(), 5);
    screen->ShowEventPage();
    EXPECT_EQ(title->text, "Log");
    EXPECT_EQ(area->lines, (std::vector<std::string>{
                               "09:01", "e7:Lt Vance Dart Missile Bandit One", "09:02", "e9:Lt Vance Bandit One",
                               "10:00", "e11:Lt Moss Redfield", "10:01", "e9:Lt Moss Depot", "10:01"}));
    EXPECT_TRUE(CursorWasSet(*area, 90, 20));
}

// A line without text (a weapon the list lacks) keeps its row, so the next line's time is
// written below it, never over it.
TEST_F(DebriefTest, AnEventLineWithoutTextKeepsItsRowOnTheEventPage) {
    FakeWeaponTypeList weapons;
    g_Mission.weaponTypes = &weapons;
    AddFlight(2, 10, "RAVEN");
    AddFlight(1, 50, "BANDIT");
    names->pilotNames = {{10, "Lt Vance"}};
    names->objectNames = {{50, "Bandit One"}};
    control->mission.header.startTime.Set(9, 0, 0);
    Up();
    Log(EVENT_WEAPON_RELEASED, 10, -1, 7, 1, 61.0f);  // a weapon the list lacks: time only
    Log(EVENT_OBJECT_DESTROYED, 10, 50, 0, 1, 125.0f);
    screen->CreateEventPage();
    ASSERT_NE(screen->EventPage, nullptr);
    ASSERT_EQ(screen->EventPage->lines.GetCount(), 2);
    screen->ShowEventPage();
    std::vector<int> timeRows;
    // Times stand at x 10, the left column, so that x picks out their rows. Opening the screen may
    // already have set the cursor there, which is why the last two are compared.
    for (const RecordedCall& call : area->log.Of("SetCursor"))
        if (call.Int(0) == 10) timeRows.push_back(call.Int(1));
    ASSERT_GE(timeRows.size(), 2u);
    EXPECT_LT(timeRows[timeRows.size() - 2], timeRows.back()) << "the second time stands below the first";
}

TEST_F(DebriefTest, AWeaponTheListLacksKeepsItsLineAndNothingFiredShowsTheNoShotText) {
    FakeWeaponTypeList weapons;
    g_Mission.weaponTypes = &weapons;
    AddFlight(1, 10, "RAVEN");
    names->pilotNames = {{10, "Lt Vance"}};
    Up();
    Log(EVENT_OBJECT_DESTROYED, 10, 50, 5);  // a kill with a weapon no list knows
    screen->CreateStatsPage();
    ASSERT_NE(screen->StatsPage, nullptr);
    screen->ShowStatsPage();
    // The last five lines are the pilot's row; the titles come before them.
    const std::vector<std::string> row(area->lines.end() - 5, area->lines.end());
    // Nothing was fired, so there is no percentage to work out and t7 takes its place; the kill is
    // still counted.
    EXPECT_EQ(row, (std::vector<std::string>{"Lt Vance", "0", "0", "t7", "1"}));
    // The nameless weapon's line is kept empty, so the numbers stand on the row of the pilot.
    EXPECT_TRUE(CursorWasSet(*area, 210, 32));
    // The single NewLine stands in for the missing weapon name.
    EXPECT_EQ(area->log.Count("NewLine"), 1);
}
