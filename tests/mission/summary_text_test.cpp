// The briefing's mission summary: template lines and variations from the text table, with the
// one "%s" of a line filled and nothing else taken as a format.
#include <cstring>
#include <string>

#include "mission/runtime/summary_text.h"
#include "tests/mission/mission_fixture.h"

// A target world whose only names are given here.
class NamedTargetsControl final : public MissionControlClass {
public:
    // Only area 3 has a name. Any other area gives an empty string, so a wrong area number would
    // leave a visible hole in the summary.
    void msnGetTargetAreaName(int area, char* buf, int size, int) override {
        StrCopy(buf, area == 3 ? "Harbour" : "", size);
    }
    bool msnGetTargetName(TargetID, char* buf, int size) override {
        StrCopy(buf, "Bridge", size);
        return true;
    }
};

class SummaryTextTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nMissionSummary=Summary.ini\n");
        WriteData("Summary.ini",
                  "[CAP]\nNumLines=3\nObjectiveFlight=2\nTargetObject=3\nNumVariation[1]=1\nNumVariation[2]=2\n"
                  "NumVariation[3]=1\n[SCRAMBLE]\nNumLines=1\nNumVariation[1]=1\n[SCRIPTED]\nNumLines=1\n"
                  "NumVariation[1]=1\n");
        folder->Write("text/MissionSummary.str",
                      "MSN_OBJ_CAP_1_1 = Guard %s at 50%n today\n"
                      "MSN_OBJ_CAP_2_1 = Meet %s.\n"
                      "MSN_OBJ_CAP_2_2 = Find %s, then %s.\n"
                      "MSN_OBJ_CAP_3_1 = Keep %d off %s.\n"
                      "MSN_OBJ_SCRAMBLE_1_1 = Scramble over %s!\n"
                      "MSN_OBJ_SCRIPTED_1_1 = Scripted\n");
        StartHost();
        named = new NamedTargetsControl;
        control.reset(named);
        InitControl();
        // The order of the two flights matters: EAGLE gets index 0, which the player's objective
        // names, and BRAMBLE index 1, which playerMission names.
        AddFlight("EAGLE", 1);
        AircraftMission* player = AddFlight("BRAMBLE", 0);
        player->targetArea = 3;
        player->objective = 0;
        control->mission.playerMission = 1;
        control->mission.header.missionType = static_cast<int>(MissionType::CAP);
    }
    AircraftMission* AddFlight(const char* name, int) {
        AircraftMission* flight = NewFlight(2);
        StrCopy(flight->name, name, sizeof flight->name);
        control->mission.aircraftMissions.Append(flight);
        return flight;
    }
    NamedTargetsControl* named = nullptr;
};

TEST_F(SummaryTextTest, LinesFillTheirOneNameAndPrintEverythingElseLiterally) {
    host->Random().Script({1.5});  // line 2 takes its second variation
    control->msnMakeMissionSummary();
    EXPECT_STREQ(control->mission.summary, "Guard Harbour at 50%n today  Find EAGLE, then %s.  Keep %d off Bridge.");

    // Made once per mission; a new mission makes it again.
    control->mission.header.missionType = static_cast<int>(MissionType::SWEEP);
    // The type has changed but built is still set, so the earlier text stays.
    control->msnMakeMissionSummary();
    EXPECT_STREQ(control->mission.summary, "Guard Harbour at 50%n today  Find EAGLE, then %s.  Keep %d off Bridge.");
    control->msnNewMission(nullptr);
    EXPECT_EQ(control->summaryTemplate.built, 0);
}

TEST_F(SummaryTextTest, ASubtypeChoosesItsOwnSectionAndScriptedMissionsGetNone) {
    // The subtype sits on the player's flight, index 1, and takes precedence over the mission
    // type, which is still CAP.
    control->GetAircraftMission(1)->missionSubType = static_cast<uint16_t>(MissionSubType::SCRAMBLE);
    control->msnMakeMissionSummary();
    EXPECT_STREQ(control->mission.summary, "Scramble over Harbour!");

    // Cleared by hand, since the first call set it and "kept" would then survive whatever the
    // mission type.
    control->summaryTemplate.built = 0;
    StrCopy(control->mission.summary, "kept", sizeof control->mission.summary);
    // Summary.ini does have a SCRIPTED section with a text, so an untouched summary shows that the
    // type itself is skipped, even with the flight's subtype still set.
    control->mission.header.missionType = static_cast<int>(MissionType::SCRIPTED);
    control->msnMakeMissionSummary();
    EXPECT_STREQ(control->mission.summary, "kept");
}

// The size counts the terminator: "abc%sdef" with "XYZ" and size 6 leaves room for five
// characters, "abcXY". A null argument fills the mark with nothing, and "%%" is not folded into
// one sign.
TEST_F(SummaryTextTest, SubstitutionIsBoundedAndTakesOnlyTheFirstMark) {
    struct Case {
        const char* text;
        const char* argument;
        int size;
        const char* out;
    } cases[] = {
        {"%s and %s", "A", 64, "A and %s"},   {"100%% %n %x", "A", 64, "100%% %n %x"},
        {"go %s now", nullptr, 64, "go  now"}, {"abc%sdef", "XYZ", 6, "abcXY"},
        {"abcdefgh%s", "X", 4, "abc"},
    };
    for (const Case& c : cases) {
        char out[64];
        SubstituteSummaryText(c.text, c.argument, out, c.size);
        EXPECT_STREQ(out, c.out) << c.text;
    }
}

TEST_F(SummaryTextTest, AMistypedLineCountStopsWhereTheTextIsFull) {
    WriteData("Summary.ini", "[CAP]\nNumLines=99999999\nObjectiveFlight=2\nNumVariation[1]=1\nNumVariation[2]=1\n");
    control->summaryTemplate.Load("missiondata\\Summary.ini");
    SummaryTemplateEntry* cap = control->summaryTemplate.Entry(static_cast<int>(MissionType::CAP));
    ASSERT_NE(cap, nullptr);
    // The count of 99999999 is cut to 2048 on loading.
    EXPECT_EQ(cap->lineCount, 2048);

    control->msnMakeMissionSummary();
    const char* summary = control->mission.summary;
    const char* start = "Guard Harbour at 50%n today  Meet EAGLE.  Keep %d off %s.    ";
    EXPECT_EQ(std::strncmp(summary, start, std::strlen(start)), 0) << summary;
    EXPECT_EQ(std::strlen(summary), sizeof control->mission.summary - 1);
}
