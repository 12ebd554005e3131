// The campaign's debriefing: the funds text, the campaign's lines of the result page by result
// code, the squadron's pilot page with this mission's counts, and the continue and hangar items
// that advance the campaign or leave it where it is.
#include <map>
#include <string>
#include <vector>

#include "campaign/engine/campaign_engine.h"
#include "campaign/screens/campaign_debrief_screen.h"
#include "core/strings.h"
#include "mission/world/mission_globals.h"
#include "mission/world/pilot_skill.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tools/pilots/pilot_files.h"

namespace {

// An engine whose turn operations only record that they ran; the result record is the test's.
class DebriefRecordingEngine : public CampaignEngineClass {
public:
    // Names of the overridden calls in the order they arrive. The tests compare the whole list, so
    // an extra, missing or reordered call fails them.
    std::vector<std::string> calls;
    // Hands out the address of the engine's own result rather than a copy. The screen keeps that
    // pointer, so a test can change engine->result after the screen is up and the next text
    // follows it.
    CampaignResult** cmpGetCampaignResult(CampaignResult** out) override {
        calls.push_back("result");
        if (out) *out = &result;
        return out;
    }
    void cmpUpdateCampaign() override { calls.push_back("update"); }
    // Names BaseScreen as the next menu, so a test can tell that a following mission was asked for
    // from an ended campaign, where the name becomes CampaignEnd.
    void cmpCreateNextMission() override {
        calls.push_back("next");
        msnSetNextMenuName("BaseScreen");
    }
};

// Each string carries its own index, so an expected text shows which table entry the screen
// picked. Entries that take values have their conversions after the index, and the count of %s is
// the number of names or sums the screen fills in.
std::vector<std::string> CampaignDebriefTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 67; ++i) texts.push_back("t" + std::to_string(i));
    texts[53] = "t53:%s";
    texts[54] = "t54:%s";
    texts[55] = "t55:%s";
    texts[56] = "t56:%s";
    texts[57] = "t57:%s/%s";
    texts[58] = "t58:%s/%s";
    texts[59] = "t59:%s/%s/%s";
    texts[60] = "t60:%s";
    texts[61] = "t61 100%";  // appended as it stands
    texts[65] = "t65:%s";
    texts[66] = "t66:%s %d";  // a conversion without an argument writes nothing
    return texts;
}

}  // namespace

// SetUp leaves the screen built but not entered. A test first fills in the mission, flight and
// roster, then calls Up(), because entering is what evaluates the flight and draws the result
// page.
class CampaignDebriefTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The separator and unit given here produce texts such as CR1.234.567. Only rating 2 has a
        // text, which is the mission result code that the result page test sets.
        WriteTable("DebriefScreen.str", CampaignDebriefTexts(),
                   "TXT_MENU_FUNDS_SEP = .\nTXT_MENU_FUNDS_UNIT = CR\nTXT_MENU_MISSION_RATING_2 = Good\n");
        // Status texts exist for 0, 1 and 4, the values that the pilot page test uses.
        WriteTable("RosterScreen.str", {"r0", "Name", "Flown", "Kills", "Total", "Air", "Ground", "Status"},
                   "TXT_MENU_ROSTER_STATUS_0 = Fit\nTXT_MENU_ROSTER_STATUS_1 = Hurt\n"
                   "TXT_MENU_ROSTER_STATUS_4 = Lost\n");
        WriteTable("Stats.str", {"Statistics"});
        WriteTable("Event.str", {"Log"});
        // The column positions differ from each other, so a cursor check such as 300,20 or 260,0
        // identifies the column that was written.
        SetMenuIni("[DebriefText]\nLeftColPosition=10,20\nRightColPosition=300,20\n"
                   "[Navigation]\nMainMenu=MainMenu\nHangarScreen=Hangar\nEndCampaign=CampaignEnd\n"
                   "AwardScreen=Medals\n"
                   "[RosterText]\nMissionsOffset=200\nKillsOffset=260\nAAKillsOffset=250\nAGKillsOffset=300\n"
                   "StatusOffset=360\n");
        area = &AddItem(2, {MENUIF_TEXTAREA});
        title = &AddItem(3, {MENUIF_TEXT});
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        StrCopy(control->mission.missionFile, "Operation Lantern", sizeof control->mission.missionFile);
        engine = new DebriefRecordingEngine;
        // -1 means no area and no type. Zero would not do, because type 0 is a real entry, the
        // Kestrel.
        engine->result.newBaseArea = engine->result.newUnitType = -1;
        engine->result.capturedArea = engine->result.failedAttackArea = -1;
        g_CampaignEngine = engine;
        names->areaNames = {{3, "Northfield"}, {4, "Southport"}};
        // The order matters: Kestrel becomes type 0 and Gannet type 1, and the result line cases
        // refer to them by these numbers.
        types.AddType("Kestrel", "Kestrel Trainer");
        types.AddType("Gannet", "Gannet Patrol");
        g_Mission.aircraftTypes = &types;
        screen = new CampaignDebriefScreenClass;
    }
    // The screen is left and deleted while the engine still exists, since its campaignResult
    // points into the engine. Only then is the global cleared and the engine deleted.
    void TearDown() override {
        if (up) screen->ExitMenuCode();
        screen->DeleteObject(1);
        g_CampaignEngine = nullptr;
        delete engine;
        g_Mission.aircraftTypes = nullptr;
        ScreenTest::TearDown();
    }
    // Adds a flight of four unless the test has already added its own, and publishes the entries
    // before the screen is entered. Setting up makes TearDown leave the screen again; without it,
    // only the deletion runs.
    void Up() {
        if (entries.empty()) AddFlight(4, 10, "RAVEN");
        PublishEntries();
        screen->InitMenuCode();
        up = true;
    }
    // Asks the screen for the campaign's text directly, so result codes can be tried one after
    // another without drawing the page again.
    std::string CampaignLines() {
        char out[1024];
        screen->MakePilotStatusText(out, sizeof out, 1);
        return out;
    }
    std::string Funds(float amount) {
        char out[64];
        screen->FormatFunds(amount, out, sizeof out);
        return out;
    }
    // The event itself carries no item number. The screen learns which item was clicked from the
    // menu manager's focusPosition, so that must be set before the event is sent.
    void Click(int item) {
        AddItem(item, {MENUIF_DESTINATION_MENU});
        mnu.focusPosition = item;
        const InputEventRecord release = Button(0, 0);
        screen->InputEvent(&release);
    }
    // A roster pilot with saved counts. The place is the pilot's index among the flight's members,
    // and -1 stands for a pilot who did not fly.
    static MissionPilotClass* RosterPilot(const char* name, int missions, int air, int ground, int status, int place) {
        auto* pilot = new MissionPilotClass;
        StrCopy(pilot->record.lastName, name, sizeof pilot->record.lastName);
        pilot->record.missions = static_cast<int16_t>(missions);
        pilot->record.airKills = static_cast<int16_t>(air);
        pilot->record.groundKills = static_cast<int16_t>(ground);
        pilot->record.status = static_cast<int16_t>(status);
        pilot->memberIndex = place;
        return pilot;
    }

    DebriefRecordingEngine* engine = nullptr;
    CampaignDebriefScreenClass* screen = nullptr;
    FakeAircraftTypeList types;
    FakeMenuItem* area = nullptr;
    FakeMenuItem* title = nullptr;
    bool up = false;
};

TEST_F(CampaignDebriefTest, FundsAreGroupedByThousandsAfterTheUnitAndSmallOrNegativeAmountsArePlain) {
    Up();
    // Fractions are cut off, not rounded: 999.9 gives 999 and 12345.5 gives 12.345. Groups after
    // the first keep their zeros, as in 1.005.007. The whole amounts lie below 2^24, so a float
    // holds them exactly.
    const std::map<float, std::string> cases = {
        {1234567.0f, "CR1.234.567"}, {1000000.0f, "CR1.000.000"}, {999.9f, "CR999"},   {-2500.0f, "CR-2500"},
        {1000.0f, "CR1.000"},        {12345.5f, "CR12.345"},       {1005007.0f, "CR1.005.007"}, {0.0f, "CR0"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(Funds(amount), text) << amount;
    // Far beyond any real sum the text stays whole numbers (no overflow).
    EXPECT_EQ(Funds(3e38f).substr(0, 6), "CR9000");
    // The negative extreme stops at minus nine quadrillion and, like -2500, has no separators.
    EXPECT_EQ(Funds(-3e38f), "CR-9000000000000000");
    // Room for five characters and the terminator, so CR1.234.567 is cut to CR1.2 and stays
    // terminated.
    char small[6];
    screen->FormatFunds(1234567.0f, small, sizeof small);
    EXPECT_STREQ(small, "CR1.2");
}

TEST_F(CampaignDebriefTest, AnEndedCampaignAddsItsOwnTextBeforeTheClosingOneAndAGoingOneNothing) {
    Up();
    // Code 0 adds no ending and leaves t25, the line for nothing to report. Codes 1 to 4 put their
    // own text before t64, and 5 to 7 have t64 alone. Code 3 also shows that its percent sign
    // passes through unformatted.
    const std::map<int, std::string> cases = {
        {0, "t25"},
        {1, "t62 t64"},
        {2, "t63 t64"},
        {3, "t61 100% t64"},
        {4, "t60:Operation Lantern t64"},
        {5, "t64"},
        {6, "t64"},
        {7, "t64"},
    };
    for (const auto& [code, text] : cases) {
        engine->result.resultCode = code;
        EXPECT_EQ(CampaignLines(), text) << "result code " << code;
    }
}

TEST_F(CampaignDebriefTest, TheResultLinesNameTheAreaTheSquadronsMoveAndAMercenarysMoney) {
    Up();
    CampaignResult& result = engine->result;
    // The numbers are the captured area, the failed attack's area, whether the attacker was
    // friendly, the new base, the new type and whether the squadron is a mercenary. -1 leaves an
    // area, base or type out.
    struct Case {
        const char* what;
        int captured, failed, friendly, base, type, mercenary;
        const char* expected;
    };
    // The second row sets both areas and expects only the capture, so a capture takes precedence
    // over a failed attack. The friendly flag picks the side: 1 gives t54 or t56, 0 gives t53 or
    // t55. The last row ends in a space because the %d of t66 has no argument and writes nothing.
    const Case cases[] = {
        {"an area taken from us", 3, -1, 0, -1, -1, 0, "t53:Northfield"},
        {"an area we took", 3, 4, 1, -1, -1, 0, "t54:Northfield"},
        {"our attack failed", -1, 4, 1, -1, -1, 0, "t56:Southport"},
        {"their attack failed", -1, 4, 0, -1, -1, 0, "t55:Southport"},
        {"a new base and type", -1, -1, 0, 4, 1, 0, "t59:Operation Lantern/Southport/Gannet Patrol"},
        {"a new type", -1, -1, 0, -1, 0, 0, "t58:Operation Lantern/Kestrel Trainer"},
        {"a new base", -1, -1, 0, 3, -1, 0, "t57:Operation Lantern/Northfield"},
        {"pay and funds", 3, -1, 1, -1, -1, 1, "t54:Northfield t65:CR1.500 t66:CR1.234.567 "},
    };
    for (const Case& c : cases) {
        // The result is shared by all rows, so each field is written again to keep one case from
        // leaking into the next. Pay and funds are set in every row, yet their lines appear only
        // where mercenary is 1.
        result.resultCode = 0;
        result.capturedArea = c.captured;
        result.failedAttackArea = c.failed;
        result.attackerFriendly = c.friendly;
        result.newBaseArea = c.base;
        result.newUnitType = c.type;
        result.mercenary = c.mercenary;
        result.pay = 1500;
        result.fundsAfter = 1234567;
        EXPECT_EQ(CampaignLines(), c.expected) << c.what;
    }
    // An ended campaign names neither move nor money.
    result.resultCode = 1;
    // The captured area 3 and the friendly attacker remain from the last row, which is why
    // t54:Northfield still leads the text.
    result.newBaseArea = 3;
    result.mercenary = 1;
    EXPECT_EQ(CampaignLines(), "t54:Northfield t62 t64");
}

TEST_F(CampaignDebriefTest, TheResultPagePutsValuesRightAndLabelsLeftAtTheRowsTheyBelongTo) {
    // The designation is made of the year's last two digits and the mission number: 2031 and 640
    // give 31-640.
    control->mission.header.startDate.year = 2031;
    control->mission.missionNumber = 640;
    StrCopy(control->mission.summary, "Strike the depot", sizeof control->mission.summary);
    // This is the mission's own rating, shown as Good. It is separate from the campaign's result
    // code in the engine, which accounts for the t25 line.
    control->mission.result.resultCode = 2;
    control->mission.result.score = 1200;
    Up();
    EXPECT_EQ(title->text, "t20");
    ASSERT_GE(area->lines.size(), 2u);
    EXPECT_EQ(area->lines[0], "31-640");
    EXPECT_EQ(area->lines[1], "Strike the depot");
    EXPECT_TRUE(CursorWasSet(*area, 300, 20));
    // The last seven lines are the labels, so the page writes the right column's values first and
    // the left column's labels after them.
    const std::vector<std::string> tail(area->lines.end() - 7, area->lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"t12", "t14", "t19", "t15", "t16", "t17", "t18"}));
    // Row A lies below the designation, the second text and a blank line.
    EXPECT_TRUE(CursorWasSet(*area, 10, 20 + 3 * area->lineHeight));
    // These values are looked for anywhere in the text, so the test does not fix their order among
    // the right column's lines.
    bool ratingShown = false, scoreShown = false, campaignLine = false;
    for (const std::string& line : area->lines) {
        ratingShown |= line == "Good";
        scoreShown |= line == "1200";
        campaignLine |= line == "t25";
    }
    EXPECT_TRUE(ratingShown);
    EXPECT_TRUE(scoreShown);
    EXPECT_TRUE(campaignLine);
}

TEST_F(CampaignDebriefTest, ThePilotPageAddsThisMissionOnlyForPilotsWhoFlewInTheFlight) {
    // PilotID 1 selects the section Pilot001, whose Filename leads to Ace.plt. The page shows the
    // last name from that file, Osk, and not the DisplayName.
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=x\n");
    pilot_tools::PilotFile file;
    file.firstName = "Mira";
    file.lastName = "Osk";
    ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", file));
    // Added before Up(), which then keeps this flight of two instead of adding its own of four.
    AddFlight(2, 10, "RAVEN");
    control->roster.pilots.Add(RosterPilot("Tarn", 5, 2, 1, 0, 1));
    control->roster.pilots.Add(RosterPilot("Bell", 7, 3, 4, 1, -1));
    control->roster.pilots.Add(RosterPilot("Quill", 2, 0, 0, 0, 2));  // beyond the two at the start
    Up();
    MemberResult* members = control->mission.result.members;
    // Here the first number is the member's status, the third the air kills and the fourth the
    // ground kills. Place 1 therefore ends with status 4, Lost, and three air kills. Place 2 has
    // large counts that must not reach Quill, because the flight has only two members.
    members[0] = MemberResult{0, 0, 1, 2, 0, 0};
    members[1] = MemberResult{4, 0, 3, 0, 0, 0};
    members[2] = MemberResult{0, 0, 9, 9, 0, 0};
    // Drops the result page's lines, so that the comparison below sees the pilot page alone.
    area->lines.clear();
    mnu.selectedItem = 9;
    screen->Update();

    EXPECT_EQ(title->text, "Operation Lantern");
    // Sums are saved counts plus this mission's: Tarn has 5 + 1 flown, 2 + 3 air kills and 1 + 0
    // ground kills. A pilot who did not fly in the flight gets neither the extra mission nor the
    // kills.
    const std::vector<std::string> expected = {
        "Flown", "Total", "Name", "Kills", "Air", "Ground", "Status",
        "Osk",   "1",     "1",    "2",     "Fit",                   // the player: first mission
        "Tarn",  "6",     "5",    "1",     "Lost",                  // place 1: lost this mission
        "Bell",  "7",     "3",    "4",     "Hurt",                  // not flying: saved counts
        "Quill", "2",     "0",    "0",     "Fit",                   // place beyond the flight
    };
    EXPECT_EQ(area->lines, expected);
    EXPECT_TRUE(CursorWasSet(*area, 260, 0));
    EXPECT_TRUE(CursorWasSet(*area, 360, 2 * area->lineHeight));
}

TEST_F(CampaignDebriefTest, ContinuingAdvancesTheCampaignAndLeadsToTheNextMissionTheEndOrTheAwards) {
    struct Case {
        const char* what;
        int code;
        uint32_t medal;
        std::vector<std::string> calls;
        const char* defaultMenu;
        const char* nextName;
    };
    // An earned medal changes the default menu to the awards but not the next menu's name, which
    // still says where the campaign goes. An ended campaign is updated without asking for another
    // mission.
    const Case cases[] = {
        {"going on", 0, 0, {"update", "next"}, "", "BaseScreen"},
        {"going on with a medal", 0, 1, {"update", "next"}, "Medals", "BaseScreen"},
        {"ended", 2, 0, {"update"}, "CampaignEnd", "CampaignEnd"},
        {"ended with a medal", 4, 1, {"update"}, "Medals", "CampaignEnd"},
    };
    Up();
    for (const Case& c : cases) {
        // The screen is entered once for all rows, so the traces of entering and of the previous
        // click are cleared first. The menuNames list is not cleared here, so its check also shows
        // that repeated clicks leave a single name.
        engine->calls.clear();
        engine->msnSetNextMenuName("");
        mnu.defaultMenu.clear();
        mnu.messages.clear();
        engine->result.resultCode = c.code;
        control->mission.result.medalMask = c.medal;
        Click(5);
        EXPECT_EQ(engine->calls, c.calls) << c.what;
        EXPECT_EQ(mnu.defaultMenu, c.defaultMenu) << c.what;
        char next[260] = "";
        engine->msnGetNextMenuName(next, sizeof next);
        EXPECT_STREQ(next, c.nextName) << c.what;
        EXPECT_EQ(mnu.menuNames, std::vector<std::string>{"MainMenu"}) << c.what;
        EXPECT_EQ(mnu.remember, 0);
        EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), -1)) << c.what;
    }
}

TEST_F(CampaignDebriefTest, EnteringEvaluatesTheFlightAndTheHangarLeavesTheCampaignWhereItIs) {
    Up();
    // Entering fetches the result once and neither updates the campaign nor builds a mission. The
    // same list after the hangar click shows that this way out adds no engine call.
    EXPECT_EQ(engine->calls, std::vector<std::string>{"result"});
    EXPECT_EQ(screen->campaignResult, &engine->result);
    EXPECT_STREQ(screen->HangarScreen, "Hangar");
    Click(4);
    EXPECT_EQ(engine->calls, std::vector<std::string>{"result"});
    EXPECT_EQ(mnu.defaultMenu, "Hangar");
    EXPECT_EQ(mnu.menuNames, std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(mnu.messages.back(), std::make_pair(static_cast<int>(MNU_MSG_JUMP_ITEM_MENU), -1));
    EXPECT_NE(engine->areaStates, nullptr);
    // Items without a campaign meaning do nothing.
    mnu.messages.clear();
    // The item has a destination like the other two, so it is its number that makes the screen
    // ignore it.
    Click(6);
    EXPECT_TRUE(mnu.messages.empty());
}
