// The nation list through MSN slots 58 to 66, theater names, and medals.
#include <cstring>

#include "mission/world/pilot_record.h"
#include "host/components/folders.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_ter.h"

namespace {

// Writes small nation, formation, rank and medal files, has InitControl set up mission control
// from them, and checks the answers of the nation slots and of the nation objects behind them. The
// files must exist before InitControl runs. The slots are called through msn and the objects are
// reached through control; both are the same object, so they share one nation list. The last test
// uses the plain mission fixture, because its terrain fake has to be registered between starting
// the host and InitControl.
class NationTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini",
                  "[MissionControl]\nNationList=Nations.ini\nFormationFile=Formations.ini\n");
        WriteData("Formations.ini", "[FormationType001]\nName=Pair\n[FormationType002]\nName=Column\n");
        WriteData("Nations.ini",
                  "[NationData]\nGenericNationName=Anyland\n"
                  "[Nation001]\nName=Northland\nDisplayName=The North\nPlayerFlyable=true\nAlignment=FRIENDLY\n"
                  "RankList=NorthRanks\nFormation.Fighter=pair\nFormation.Tank=Column\nFormation.Bomber=Box\n"
                  "PilotTrainingStandard=POOR\nGenderRatio=30\nMedals=NorthMedals.ini\n"
                  "[Nation002]\nNationID=7\nName=Southland\nMercenary=1\nAlignment=ENEMY\n"
                  "PilotTrainingStandard=Elite\n"
                  "[Nation003]\nName=Midland\nAlignment=NEUTRAL\nPilotTrainingStandard=INVALID\n");
        WriteData("NorthRanks.lst", "[FullName]\nCadet\nLieutenant\nCaptain\n[ShortName]\nCdt\nLt\nCpt\n");
        WriteData("NorthMedals.ini",
                  "[Medal001]\nName=First Star\nCanBeCombined=false\nCanBeMultiple=false\n"
                  "[Medal002]\nName=Second Star\nCanBeCombined=false\nCanBeMultiple=true\n"
                  "[Medal003]\nName=Wings\nCanBeCombined=true\nCanBeMultiple=true\nMissionKills=2\n"
                  "AwardImage=Wings.tga\nCitation=For flying\n");
        InitControl();
        msn = control.get();
    }
    // Borrowed from control, which owns the object; it is not to be deleted here.
    MissionControlInterface* msn = nullptr;
};

}  // namespace

TEST_F(NationTest, NationListNationsAreFoundByNameAndBySectionNumber) {
    EXPECT_EQ(msn->msnGetNationCount(), 3);
    EXPECT_EQ(msn->msnGetNationId("southland"), 2);  // its NationID key says 7
    EXPECT_EQ(msn->msnGetNationId(""), -1);
    EXPECT_EQ(msn->msnGetNationId("Westland"), -1);
    char name[32] = "old";
    msn->msnGetNationName(2, name, sizeof name);
    EXPECT_STREQ(name, "Southland");
    msn->msnGetNationName(7, name, sizeof name);
    // An unknown id clears the caller's buffer, so the name from the call before does not linger.
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(msn->msnGetNationDisplayName(1), "The North");
    // Southland has no DisplayName key. The answer is then null, not the plain name, so a caller
    // must check before using it as text.
    EXPECT_EQ(msn->msnGetNationDisplayName(2), nullptr);
    EXPECT_EQ(msn->msnIsNationPlayerFlyable(1), 1);
    EXPECT_EQ(msn->msnIsNationPlayerFlyable(2), 0);
    EXPECT_EQ(msn->msnIsNationMercenary(2), 1);
    // An unknown nation answers 0, just like a known one without the key.
    EXPECT_EQ(msn->msnIsNationMercenary(9), 0);
    EXPECT_TRUE(control->nations.IsGenericNationName("ANYLAND"));

    NationClass* north = control->nations.GetNation(1);
    ASSERT_NE(north, nullptr);
    // Formation names are looked up without regard to case and stored as zero-based positions:
    // "pair" finds FormationType001 and gives 0, and Column gives 1. Box names no listed formation
    // and Attack has no key, so both become -1.
    EXPECT_EQ(north->formations[NATION_FORMATION_FIGHTER], 0);
    EXPECT_EQ(north->formations[NATION_FORMATION_TANK], 1);
    EXPECT_EQ(north->formations[NATION_FORMATION_BOMBER], -1);
    EXPECT_EQ(north->formations[NATION_FORMATION_ATTACK], -1);
    EXPECT_EQ(north->pilotTrainingStandard, 2);
    EXPECT_EQ(north->genderRatio, 30);
    EXPECT_EQ(control->nations.GetNation(2)->pilotTrainingStandard, 1);  // not a standard: NORMAL
    // INVALID is itself a recognised word with value 3, unlike the unknown word Elite, which falls
    // back to 1.
    EXPECT_EQ(control->nations.GetNation(3)->pilotTrainingStandard, 3);
    EXPECT_EQ(north->medals.count, 3);
}

TEST_F(NationTest, NationSidesAndRanks) {
    const uint32_t friendly = 0x10000, enemy = 0x20000, neutral = 0x40000;  // the host's fixed bits
    EXPECT_EQ(msn->msnGetNationAlignment("Northland"), friendly);
    // A nation that is not in the list counts as neutral.
    EXPECT_EQ(msn->msnGetNationAlignment("Westland"), neutral);
    // The answer is 1 when the nation's own side is in the mask. Otherwise it is 2 if the nation
    // is neutral or unknown, or if the mask includes the neutral bit, and 0 if neither holds.
    // Northland against enemy alone gives 0, but against enemy and neutral together it gives 2.
    const struct {
        const char* name;
        uint32_t mask;
        int expected;
    } cases[] = {{"Northland", friendly, 1}, {"Northland", enemy, 0},         {"Northland", enemy | neutral, 2},
                 {"Midland", friendly, 2},   {"Westland", friendly, 2},       {"Southland", enemy, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(msn->msnCompareNationAlignment(c.name, c.mask), c.expected) << c.name << " " << c.mask;

    char rank[32] = "kept";
    EXPECT_EQ(msn->msnGetRankFullName("Northland", 2, rank, sizeof rank), 0);
    EXPECT_STREQ(rank, "Captain");
    // The return value only tells that the nation was found: index 3 is past the three ranks and
    // still gives 0. A caller has to prepare the buffer if it needs to notice a missing rank.
    EXPECT_EQ(msn->msnGetRankFullName("Northland", 3, rank, sizeof rank), 0);
    EXPECT_STREQ(rank, "Captain");  // beyond the list: untouched
    EXPECT_EQ(msn->msnGetRankFullName("Westland", 0, rank, sizeof rank), -1);
    EXPECT_EQ(control->nations.GetNation(1)->GetRankShortName(1, rank, sizeof rank), 0);
    EXPECT_STREQ(rank, "Lt");
    char theater[16] = "x";
    msn->msnGetTheaterName(theater, sizeof theater);
    // With no theater loaded the buffer is emptied, unlike the rank buffer above.
    EXPECT_STREQ(theater, "");
}

TEST_F(NationTest, MedalsThatCannotCombineOrRepeatAreHeldBack) {
    NationClass* north = control->nations.GetNation(1);
    MissionResult result{};
    result.resultCode = 2;
    result.score = 10;
    MemberResult member{};
    // Two kills are just enough for the third medal's MissionKills=2, so the limit itself counts.
    member.airKills = 2;

    // First mission for the nation: the first medal, then only the combinable one.
    north->AwardMedals(&result, &member, nullptr);
    // Medal001 is bit 0x1, Medal002 is 0x2 and Medal003 is 0x4. Once the first is given, the
    // second is out because it cannot be combined, while the third may join: 0x1 and 0x4.
    EXPECT_EQ(result.medalMask, 0x1u | 0x4u);
    // The result has room for one text, image and citation, and they are those of the last medal
    // given.
    EXPECT_STREQ(result.medalText, "Wings");  // no text table: the name itself
    EXPECT_STREQ(result.medalImage, "Wings.tga");
    EXPECT_STREQ(result.medalCitation, "For flying");

    // The pilot already holds the first medal for this nation: it is not given again, and the
    // second (which may repeat but not combine) comes instead.
    auto* pilot = new PilotRecord{};
    // The entry sits in slot 3 and in capitals: the pilot's record is searched through its slots,
    // and names are compared without case.
    std::strcpy(pilot->nations[3].nationName, "NORTHLAND");
    pilot->nations[3].medalBits = 0x1;
    north->AwardMedals(&result, &member, pilot);
    // The same result is used again, yet bit 0x1 from the first call is gone: each award starts
    // the mask afresh and does not add to it.
    EXPECT_EQ(result.medalMask, 0x2u | 0x4u);

    // Too few kills for the third medal.
    member.airKills = 1;
    north->AwardMedals(&result, &member, pilot);
    EXPECT_EQ(result.medalMask, 0x2u);
    EXPECT_STREQ(result.medalText, "Second Star");
    delete pilot;
}

TEST_F(MissionTest, TheaterNationsKeepTheirOwnIdsBesideTheNationList) {
    FakeTerrain ter;
    folder->Write("Terrain/Isles/IslesNations.ini",
                  "[Nation001]\nNationID=12\nName=Islanders\nAlignment=ENEMY\n"
                  "[Theater]\nTheaterName=The Isles\nLocation001=North Cape\nLocation002=Harbour Bay\n"
                  "Location004=Never Read\n");
    WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
    WriteData("Nations.ini", "[Nation001]\nName=Northland\n");
    // The terrain record holds plain pointers, so the folder text and the file name live in local
    // variables that last as long as the record does.
    std::string terrainFolder = WindowsStyleFolder(folder->Path() + "/Terrain/Isles");
    char nationsFile[] = "IslesNations.ini";
    TerrainDesc terrain{};
    terrain.folder = terrainFolder.data();
    terrain.nationsFile = nationsFile;
    // The terrain is selected before the nations are loaded, because the selected record is what
    // names the theater's folder and nations file.
    ter.selected = &terrain;
    StartHost();
    ASSERT_TRUE(ter.Register(*host));
    InitControl();
    control->nations.Load();
    EXPECT_EQ(control->msnGetNationCount(), 1);  // theater nations are not counted
    // A theater nation takes its id from the NationID key, here 12 although it is section 001. In
    // the nation list the section number decides instead.
    EXPECT_EQ(control->msnGetNationId("islanders"), 12);
    EXPECT_STREQ(control->nations.GetNation(12)->name, "Islanders");
    EXPECT_EQ(control->msnGetNationAlignment("Islanders"), 0x20000u);
    char text[32] = "";
    control->msnGetTheaterName(text, sizeof text);
    EXPECT_STREQ(text, "The Isles");
    // Location indexes count from 0, so 1 is Location002. Reading stops at the first missing
    // number: there is no Location003, so index 2 is empty and Location004 is not reached.
    control->nations.GetLocationName(1, text, sizeof text);
    EXPECT_STREQ(text, "Harbour Bay");
    control->nations.GetLocationName(2, text, sizeof text);
    EXPECT_STREQ(text, "");
    // The terrain fake and its record are locals, destroyed before the fixture's own tear-down, so
    // mission control has to let go of them here.
    control->Exit();
}
