// The briefing's signal text and the roster table.
#include <cstring>
#include <string>
#include <vector>

#include "core/strings.h"
#include "mission/screens/briefing_screen.h"
#include "mission/screens/roster_screen.h"
#include "mission/world/mission_globals.h"
#include "mission/world/pilot_skill.h"
#include "tests/screens/screen_fixture.h"
#include "tools/pilots/pilot_files.h"

// Checks what the briefing and roster screens write into fake menu items, given a mission built in
// memory and small text and ini files written to a test folder. Each fixture first runs the base
// SetUp, then writes its files and adds menu items and a flight. InitMenuCode draws the screen,
// and the recorded lines, cursor positions and messages are compared with the expected ones.
// Mission data that the first drawing should show must therefore be set before InitMenuCode runs;
// the briefing tests can also change it later and call ShowBriefing again.
class BriefingTest : public ScreenTest {
protected:
    void WriteStartData() override {
        // The section number pairs with flight->squadron = 1, and the briefing shows the
        // DisplayName, not the Name.
        folder->Write("pilots/SquadronList.ini", "[Squadron001]\nName=First\nDisplayName=The First Lancers\n");
    }
    void SetUp() override {
        ScreenTest::SetUp();
        // Base opens the situation text and a sentence for the mission follows it. The %s places
        // take the squadron, area or ground unit name, so the expected lines show which key was
        // picked and what filled it.
        folder->Write("theater/theater.ini",
                      "[HEADER]\nFrom=FROM NORTH COMMAND\nTo=TO %s AT %s\n"
                      "[SITUATION]\nBase=Tension rises.\nDefault=%s stands ready.\nCAS=%s supports.\n"
                      "EnemyOffensive2=Enemy pushes %s.\nFriendlyOffensive1=%s attacks %s.\n"
                      "[DefaultUnitNames]\nFriendlyGround=1st Pikes\n");
        // Entries are found by position, so the plain "t" texts show in the output which index was
        // used where.
        WriteTable("BriefingScreen.str",
                   {"t0", "t1", "t2", "t3", "t4", "t5", "MSN", "VIS %d KM", "WIND %03d/%d", "t9", "t10", "%d x %s"});
        // The units turn stored values into shown ones: 10 m/s times 1.5 gives 15, and 23000
        // divided by 1000 gives 23, which the briefing shows as 20.
        SetMenuIni("[WeatherData]\nWindSpeedUnit=1.5\nVisibilityDisplayUnit=1000\nVisibility[1]=23000\n"
                   "[DisplayData]\nRightCol=300\n");
        folderPath = folder->Path() + "/theater";
        // The terrain holds bare pointers into folderPath and dataFile. Both strings are fixture
        // members so that they outlive the screen's use of them; assigning to either afterwards
        // could leave a pointer dangling.
        terrain.folder = folderPath.data();
        terrain.dataFile = dataFile.data();
        ter.selected = &terrain;
        area = &AddItem(4, {MENUIF_TEXTAREA});
        flight = AddFlight(4, 10, "RAVEN");
        flight->squadron = 1;
        flight->takeoffArea = 3;
        flight->targetArea = 5;
        names->areaNames = {{3, "Homefield"}, {5, "Stone Bridge"}};
        MissionRecord& mission = control->mission;
        mission.playerMission = 0;
        mission.missionNumber = 3;
        // At 02:30 on the first of the month, the date-time group of 22:00 the evening before
        // falls in February, so the test also covers the step back over a month's end.
        mission.header.startDate = CalendarDate(1999, 3, 1);
        mission.header.startTime.Set(2, 30, 0);
        StrCopy(mission.summary, "Strike the bridge.", sizeof mission.summary);
        StrCopy(mission.taccCallsignText, "MAGPIE", sizeof mission.taccCallsignText);
        mission.weather.startWindSpeed = 10.0f;
        screen = new BriefingScreenClass;
    }
    void TearDown() override {
        // ExitMenuCode is paired with the InitMenuCode in Up(), so it is skipped if the test never
        // got that far. The screen goes before the base fixture takes down what it was built on.
        if (up) screen->ExitMenuCode();
        screen->DeleteObject(1);
        ScreenTest::TearDown();
    }
    // Kept out of SetUp so that a test can alter the flight and mission before the first drawing,
    // as the close support test does.
    void Up() {
        screen->InitMenuCode();
        up = true;
    }

    std::string folderPath;
    std::string dataFile = "theater.ini";
    TerrainDesc terrain{};
    FakeMenuItem* area = nullptr;
    AircraftMission* flight = nullptr;
    BriefingScreenClass* screen = nullptr;
    bool up = false;
};

TEST_F(BriefingTest, SignalTextOfAStrikeFromTheDateTimeGroupToTheRightColumn) {
    Up();
    // The TO line joins the squadron's display name with the name of takeoffArea 3 and is put in
    // capitals. "MSN 99-3" is the table's word, the two-digit year and missionNumber.
    EXPECT_EQ(area->lines, (std::vector<std::string>{
                               "282200Z FEBRUARY 99", "FROM NORTH COMMAND", "TO THE FIRST LANCERS AT HOMEFIELD",
                               "MSN 99-3", "t1", "Tension rises. The First Lancers stands ready.", "t2",
                               "Strike the bridge.", "t4", "VIS 20 KM", "WIND 180/15", "t5", "The First Lancers",
                               "t9", "RAVEN", "MAGPIE"}));
    EXPECT_TRUE(CursorWasSet(*area, 300, 17 * 12));  // the right column starts beside the units

    // Escape goes back; item 3 flies.
    AddItem(1, {MENUIF_DESTINATION_MENU});
    AddItem(3, {MENUIF_DESTINATION_MENU});
    const InputEventRecord escape = Key(1, 1);
    screen->InputEvent(&escape);
    mnu.focusPosition = 3;
    const InputEventRecord click = Button(0, 0);
    screen->InputEvent(&click);
    // The whole message list is compared, so drawing the screen must have posted nothing, and each
    // of the two events exactly one message, in this order.
    EXPECT_EQ(mnu.messages, (std::vector<std::pair<int, int>>{{MNU_MSG_GOTO_ITEM_MENU, 1}, {MNU_MSG_EXIT, 1}}));
}

TEST_F(BriefingTest, WindBandsAndTheClockOfTheWindDirection) {
    Up();
    struct Case {
        float speed;      // m/s, shown weighted by 1.5
        float direction;  // radians
        const char* expected;
    };
    // Weighted speeds come out in steps of five, held between 5 and 25: 1.6 * 1.5 = 2.4 shows 5,
    // 22.5 shows 25, and so does 60. The direction is turned by half a circle: 1.6 rad is about 92
    // degrees and shows 270, while 3.14 rad comes to just under 360 and shows 000, not 360.
    const Case cases[] = {
        {0.0f, 0.0f, "WIND 180/5"},      {1.6f, 0.0f, "WIND 180/5"},     {15.0f, 0.0f, "WIND 180/25"},
        {40.0f, 0.0f, "WIND 180/25"},    {5.0f, -3.1f, "WIND 000/10"},   {5.0f, 1.6f, "WIND 270/10"},
        {8.4f, 3.14f, "WIND 000/15"},
    };
    for (const Case& c : cases) {
        // ShowBriefing appends to the area, so without this the wind line of the first drawing
        // would stay at index 10.
        area->lines.clear();
        control->mission.weather.startWindSpeed = c.speed;
        control->mission.weather.startWindDirection = c.direction;
        screen->ShowBriefing();
        // Stops the test before index 10 is read from a shorter list.
        ASSERT_GE(area->lines.size(), 11u);
        EXPECT_EQ(area->lines[10], c.expected) << c.speed << " m/s at " << c.direction;
    }
}

TEST_F(BriefingTest, CloseSupportNamesTheGroundUnitTheControllersAndWithoutTerrainNothing) {
    flight->missionType = static_cast<uint16_t>(MissionType::CAS);
    flight->missionSubType = static_cast<uint16_t>(MissionSubType::CAS_DEFENSIVE);
    flight->alignment = 1;
    AircraftMission* fac = AddFlight(1, 20, "LOOKOUT");
    fac->missionType = static_cast<uint16_t>(MissionType::FAC);
    fac->alignment = 1;
    // No constructor runs on this block, so the memset supplies the zeros for the fields the test
    // leaves alone. The test does not free the group after appending it to the mission.
    GroundMission* group = static_cast<GroundMission*>(AllocBlockMemory(sizeof(GroundMission)));
    std::memset(group, 0, sizeof *group);
    StrCopy(group->name, "PIKES", sizeof group->name);
    group->alignment = 1;
    control->mission.groundMissions.Append(group);
    control->mission.header.startDate = CalendarDate(1999, 3, 15);
    Up();
    EXPECT_EQ(area->lines[0], "142200Z MARCH 99");
    // Base, EnemyOffensive2 and CAS are joined in that order. The ground unit's name comes from
    // DefaultUnitNames, not from the group's own name PIKES, which turns up among the call signs
    // below.
    EXPECT_EQ(area->lines[5], "Tension rises. Enemy pushes 1st Pikes. The First Lancers supports.");
    const std::vector<std::string> tail(area->lines.end() - 7, area->lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"t9", "t10", "1st Pikes", "RAVEN", "MAGPIE", "LOOKOUT", "PIKES"}));

    // Emptied first, so that a single line written without a selected terrain would show.
    area->lines.clear();
    ter.selected = nullptr;
    screen->ShowBriefing();
    EXPECT_TRUE(area->lines.empty());
}

class RosterTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<std::string> texts;
        for (int i = 0; i <= 30; ++i) texts.push_back("h" + std::to_string(i));
        // The date label is entry 14; the screen puts the mission's date after it.
        texts[14] = "Date:";
        // The number at the end of a key is the status or band. Bands 1 to 3 have no text here, so
        // a value put in a wrong band cannot yield the expected word.
        WriteTable("RosterScreen.str", texts,
                   "TXT_MENU_ROSTER_STATUS_0 = Ready\nTXT_MENU_ROSTER_STATUS_2 = Wounded\n"
                   "TXT_MENU_ROSTER_MORALE_0 = Low\nTXT_MENU_ROSTER_MORALE_4 = High\n"
                   "TXT_MENU_ROSTER_FATIGUE_0 = Tired\nTXT_MENU_ROSTER_FATIGUE_4 = Fresh\n");
        SetMenuIni("[RosterText]\nMissionsOffset=100\nKillsOffset=150\nAAKillsOffset=140\nAGKillsOffset=160\n"
                   "StatusOffset=200\nMoraleOffset=260\nConditionOffset=320\nAssignedOffset=380\n");
        // Filename leads to Ace.plt below. The player's row must show the last name from that
        // file, so DisplayName is given a different value.
        folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=x\n");
        pilot_tools::PilotFile pilot;
        pilot.firstName = "Ada";
        pilot.lastName = "Vance";
        pilot.singlePlayer.successfulMissions = 0;
        ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", pilot));
        headings = &AddItem(2, {MENUIF_TEXTAREA});
        table = &AddItem(3, {MENUIF_TEXTAREA});
        title = &AddItem(4, {MENUIF_TEXT});
        date = &AddItem(5, {MENUIF_TEXT});
        AircraftMission* flight = AddFlight(4, 10, "RAVEN");
        flight->formationType = 65535;
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        StrCopy(control->mission.missionFile, "Bridge Raid", sizeof control->mission.missionFile);
        control->mission.header.startDate = CalendarDate(1999, 3, 15);
    }
    // Morale travels in auxValue, while status and fatigue sit in the record. The place counts
    // from zero and shows plus one: 3 gives "RAVEN 4-1". A place of -1 means no assignment.
    void AddPilot(const char* lastName, int status, int morale, int fatigue, int place) {
        PilotRosterRecord record;
        std::memset(&record, 0, sizeof record);
        StrCopy(record.lastName, lastName, sizeof record.lastName);
        record.missions = 12;
        record.airKills = 3;
        record.groundKills = 1;
        record.status = static_cast<int16_t>(status);
        record.fatigue = static_cast<int16_t>(fatigue);
        auto* pilot = new MissionPilotClass(record, &control->nations);
        pilot->auxValue = static_cast<uint16_t>(morale);
        pilot->memberIndex = place;
        control->roster.pilots.Add(pilot);
    }
    FakeMenuItem* headings = nullptr;
    FakeMenuItem* table = nullptr;
    FakeMenuItem* title = nullptr;
    FakeMenuItem* date = nullptr;
};

TEST_F(RosterTest, PlayerFirstThenEachRosterPilotWithBandsOnlyWhenReady) {
    // Morale 19 lands in band 0, Low. Fatigue counts the other way round: 81 gives band 0, Tired,
    // and 0 gives band 4, Fresh.
    AddPilot("Moss", 0, 19, 81, 3);
    // A wounded pilot's row ends after the status, though he has a place in the flight.
    AddPilot("Hale", 2, 100, 0, 1);
    control->roster.pilots.Add(nullptr);  // an index without a pilot is skipped
    AddPilot("Reed", 0, 100, 0, -1);
    RosterScreenClass screen;
    screen.InitMenuCode();
    // The roster never keeps an empty place once the screen is done.
    PointerArrayClass& pilots = control->roster.pilots;
    // Reed moves from index 3 into the empty place, and the count drops with him so that he is not
    // listed twice. The table was already drawn, so the checks below are not affected.
    pilots.data[2] = pilots.data[3];
    pilots.count = 3;
    EXPECT_EQ(title->text, "Bridge Raid");
    EXPECT_EQ(date->text, "Date: March 15, 1999");
    EXPECT_EQ(headings->lines.size(), 12u);
    EXPECT_EQ(table->lines, (std::vector<std::string>{
                                "Vance", "0", "0", "0", "Ready", "High", "Fresh", "RAVEN 1-1",
                                "Moss", "12", "3", "1", "Ready", "Low", "Tired", "RAVEN 4-1",
                                "Hale", "12", "3", "1", "Wounded",
                                "Reed", "12", "3", "1", "Ready", "High", "Fresh"}));
    // Every cell of a row stands on the row's line.
    EXPECT_TRUE(CursorWasSet(*table, 380, 12));
    // Lines are 12 high, so 36 is the fourth row, Reed's. Had the null entry used up a row, his
    // status would stand at 48.
    EXPECT_TRUE(CursorWasSet(*table, 200, 36));
    screen.ExitMenuCode();
}
