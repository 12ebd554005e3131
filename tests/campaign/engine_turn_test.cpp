// The campaign turn: a new campaign starts with the career unit, a turn builds the player's
// mission, a flown mission is evaluated and the campaign moves on and saves itself.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "core/ini_file.h"
#include "interfaces/txt.h"
#include "mission/world/mission_globals.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

// Runs campaign turns through the engine's cmp calls and checks both the state in memory and what
// reaches the disk: the save, the pilot file and Options.ini. A turn goes from
// cmpCreateNextMission through cmpGetCampaignResult to cmpUpdateCampaign, and several tests set
// the engine's fields by hand to enter that path midway. The two readers open their file anew on
// each call, so they see what the engine last wrote.
class EngineTurnTest : public CampaignTest {
protected:
    void StartCampaign(const char* unit = "Lancers") {
        StartFixtureCampaign(unit, "Border1");
    }
    // A 16-bit counter of the pilot file.
    int PilotCounter(size_t offset) {
        // A missing file is not reported here: it reads as an empty string, and the size check
        // below turns that into -1.
        std::ifstream in(PilotPath("Ace.plt"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Both bytes must be there: the counter at 340 needs a file of at least 342 bytes.
        if (bytes.size() < offset + 2) return -1;
        // The low byte comes first. Without the casts a byte of 0x80 or more could be
        // sign-extended where char is signed and spoil the sum.
        return static_cast<unsigned char>(bytes[offset]) | (static_cast<unsigned char>(bytes[offset + 1]) << 8);
    }
    // A missing file gives an empty string, so a search for any setting in it fails and the test
    // prints the text it got.
    std::string OptionsText() {
        std::ifstream in(folder->Path() + "/Options.ini");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(EngineTurnTest, ANewCampaignStartsWithTheCareerUnitAndItsScreens) {
    // Written before the start, because the start text with its # codes filled in is already in
    // the status that is read below.
    WriteCampaignFile("LancersStart.txt", "Welcome to #U at #b on #D. #a #X!");
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    ASSERT_EQ(engine->forces.count, 2);
    EXPECT_EQ(engine->nodes.count, 2);
    ASSERT_NE(engine->playerUnit, nullptr);
    EXPECT_STREQ(engine->playerUnit->GetData()->unitName, "Lancers");
    EXPECT_EQ(engine->playerUnit->isPlayerUnit, 1);
    EXPECT_EQ(engine->playerUnit->active, 1);
    EXPECT_EQ(engine->campaignDate.year, 2000);
    EXPECT_EQ(engine->dayStart, 1);
    EXPECT_EQ(engine->missionCount, 0);
    EXPECT_NE(engine->areaState, nullptr);
    CampaignStatus* status = nullptr;
    engine->cmpGetCampaignStatus(&status);
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->nextScreen, "LancersScreen");
    EXPECT_STREQ(status->nextMovie, "LancersMovie");
    EXPECT_STREQ(status->campaignFolder, "BORDER");
    // Searching with rfind at position 0 can match only at the very start, so the next check is a
    // prefix test. The date that follows is left out of the comparison.
    std::string text = status->text;
    // The fixture's theater names no region for the base: the base is named alone.
    EXPECT_EQ(text.rfind("Welcome to LANCERS at Kestrel Field on ", 0), 0u) << text;
    EXPECT_NE(text.find(" Jet Trainer !"), std::string::npos) << text;
    // Career texts the unit does not name come from the campaign.
    EXPECT_STREQ(engine->careerScreens[CST_BASE_SCREEN], "BaseScreen");
    EXPECT_STREQ(engine->careerScreens[CST_END_WIN_TEXT], "Win.txt");
    EXPECT_EQ(PilotCounter(340), 1);  // campaigns started
}

TEST_F(EngineTurnTest, AnUnknownCareerUnitFallsBackToTheFirstForcesFirstSquadron) {
    StartCampaign("Nobody");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Engine()->playerUnit, nullptr);
    EXPECT_STREQ(Engine()->playerUnit->GetData()->unitName, "Lancers");
    // The fallback squadron has the same name as the usual career unit, so this flag and the
    // campaign's own start screen are what tell the two cases apart.
    EXPECT_EQ(Engine()->playerUnit->isPlayerUnit, 0);
    CampaignStatus* status = nullptr;
    Engine()->cmpGetCampaignStatus(&status);
    EXPECT_STREQ(status->nextScreen, "BorderScreen");  // the campaign's own start
}

TEST_F(EngineTurnTest, StartTheHourAnAircraftCanFly) {
    // An engine without a campaign is enough, since the date, the clock and the aircraft's
    // capability are all set by hand.
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    AircraftTypeEntry& entry = aircraft.types[static_cast<size_t>(jet)]->entry;
    // A day-only aircraft at 22:50 passes midnight and starts at 6:50 on day 2, while 3:10 becomes
    // 7:10 on the same day. An hour that already suits the aircraft, such as 22:10 for a
    // night-only one, stays as it is.
    struct Case {
        int capability, hour, minute, wantHour, wantDay;
    } cases[] = {
        {AIRCRAFT_DAY_ONLY, 22, 50, 6, 2},   {AIRCRAFT_DAY_ONLY, 3, 10, 7, 1},
        {AIRCRAFT_NIGHT_ONLY, 9, 10, 16, 1}, {AIRCRAFT_NIGHT_ONLY, 22, 10, 22, 1},
        {AIRCRAFT_DAY_ONLY, 12, 0, 12, 1},
    };
    for (const Case& c : cases) {
        entry.missionData.capability = static_cast<int16_t>(c.capability);
        // AdjustStartHour changes date and clock in place, so both are set again for each case.
        engine->campaignDate = CalendarDate(2000, 6, 1);
        engine->timeOfDay.Set(c.hour, c.minute, 0);
        engine->AdjustStartHour(jet);
        EXPECT_EQ(engine->timeOfDay.hour, c.wantHour) << c.capability << " at " << c.hour;
        EXPECT_EQ(engine->timeOfDay.minute, c.minute);
        EXPECT_EQ(engine->campaignDate.day, c.wantDay) << c.capability << " at " << c.hour;
    }
}

TEST_F(EngineTurnTest, ATurnBuildsThePlayersMissionAndTheResultMovesTheCampaignOn) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    engine->cmpCreateNextMission();
    EXPECT_EQ(engine->missionCount, 1);
    EXPECT_EQ(engine->mission.generated, 2);
    EXPECT_STREQ(engine->mission.header.missionMap, "Demo");
    EXPECT_STREQ(engine->mission.missionFile, "Lancers");
    // Fatal on purpose: the checks below read the player's mission, which means little if the unit
    // was given no task.
    ASSERT_TRUE(engine->playerUnit->tasked);
    AircraftMission* player = engine->GetAircraftMission(engine->mission.playerMission);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->typeIndex, jet);
    EXPECT_EQ(engine->playerUnitMissionType, player->missionType);
    char next[64] = "";
    engine->msnGetNextMenuName(next, sizeof next);
    EXPECT_STREQ(next, "BaseScreen");

    CampaignResult* result = nullptr;
    engine->cmpGetCampaignResult(&result);
    // The call hands out the engine's own result object, not a copy, so a later call changes what
    // this pointer shows.
    ASSERT_EQ(result, &engine->result);
    EXPECT_EQ(result->resultCode, 0);
    EXPECT_STREQ(result->status.nextScreen, "BaseScreen");
    // Copies, because cmpUpdateCampaign changes the engine's date and time in place.
    CalendarDate before = engine->campaignDate;
    TimeOfDay timeBefore = engine->timeOfDay;
    engine->cmpUpdateCampaign();
    // Asks only that time has passed, not how much. The clock is compared as well, since a short
    // step can stay within the same day.
    bool moved = engine->campaignDate.IsAfter(before) || engine->timeOfDay.hour != timeBefore.hour ||
                 engine->timeOfDay.minute != timeBefore.minute;
    EXPECT_TRUE(moved);
    EXPECT_TRUE(std::filesystem::exists(PilotPath("Border1.SAV")));
    std::string options = OptionsText();
    // The options now name the save just written and ask for it to be loaded, which is the
    // opposite of what a final result leaves behind.
    EXPECT_NE(options.find("LoadCampaign=TRUE"), std::string::npos) << options;
    EXPECT_NE(options.find("CampaignSavename=Border1"), std::string::npos) << options;
}

TEST_F(EngineTurnTest, TheMissionLimitEndsTheCampaignByPace) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    // The campaign ends at 9 missions for pace 0, at 19 for pace 1 and at 39 for pace 2, and one
    // mission fewer lets it go on. The cases alternate between 0 and 3, which also shows that the
    // code is worked out anew on each call and does not stick.
    struct Case {
        int pace, count, code;
    } cases[] = {{1, 18, 0}, {1, 19, 3}, {0, 9, 3}, {0, 8, 0}, {2, 39, 3}, {2, 38, 0}};
    for (const Case& c : cases) {
        engine->setup.pace = c.pace;
        engine->missionCount = c.count;
        CampaignResult* result = nullptr;
        engine->cmpGetCampaignResult(&result);
        EXPECT_EQ(result->resultCode, c.code) << "pace " << c.pace << " count " << c.count;
    }
}

TEST_F(EngineTurnTest, AFinalResultDeletesTheSaveAndStoresTheEnd) {
    WriteCampaignFile("Lose.txt", "Lost on #D");
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    // Saved by hand first, so that its absence at the end proves a deletion and not merely that no
    // save was made.
    engine->cmpSaveCampaign("Border1");
    ASSERT_TRUE(std::filesystem::exists(PilotPath("Border1.SAV")));
    // With pace 1, 19 missions reach the limit, which gives code 3 and the stall screen instead of
    // the lose screen.
    engine->missionCount = 19;
    engine->setup.pace = 1;
    CampaignResult* result = nullptr;
    engine->cmpGetCampaignResult(&result);
    ASSERT_EQ(result->resultCode, 3);
    EXPECT_STREQ(result->status.nextScreen, "StallScreen");
    // The result is fetched before this call. With a final code the update removes the save and
    // closes the campaign instead of saving it again.
    engine->cmpUpdateCampaign();
    EXPECT_FALSE(std::filesystem::exists(PilotPath("Border1.SAV")));
    EXPECT_EQ(PilotCounter(342), 1);  // a stalled campaign counts as finished
    std::string options = OptionsText();
    EXPECT_NE(options.find("LoadCampaign=FALSE"), std::string::npos) << options;
}

TEST_F(EngineTurnTest, APlayerLostInTheFlightEndsTheCampaignWithTheLoseTextDatedLater) {
    WriteCampaignFile("Lose.txt", "Lost on #D");
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    // Replaces any mission with a single flight of two whose member 0 is the player, so the
    // outcome set below is the player's own.
    engine->ClearMission();
    engine->mission.aircraftMissions.Append(NewFlight(2));
    engine->mission.playerMission = 0;
    engine->mission.playerMember = 0;
    engine->mission.result.members[0].outcome = 4;
    engine->campaignDate = CalendarDate(2000, 6, 10);
    CampaignResult* result = nullptr;
    engine->cmpGetCampaignResult(&result);
    EXPECT_EQ(result->resultCode, 5);
    EXPECT_STREQ(result->status.nextScreen, "LoseScreen");
    // NormalMissionRate 1 + NormalMissionRateDeviation 1: two days on.
    CalendarDate later(2000, 6, 12);
    char date[256] = "";
    ASSERT_NE(g_Mission.txt, nullptr);
    // The expected date goes through the same formatter as the engine's text, so the test fixes
    // the day but not the way it is written.
    g_Mission.txt->txtFormatDate(&later, date, sizeof date, 6);
    EXPECT_EQ(std::string(result->status.text), std::string("Lost on ") + date);
    // Only the player's outcome changes, and fetching the result again turns code 5 into 7.
    engine->mission.result.members[0].outcome = 2;
    engine->cmpGetCampaignResult(&result);
    EXPECT_EQ(result->resultCode, 7);
}

TEST_F(EngineTurnTest, LessThanTwoDaysMovesTheClockTwoOrMoreStartANewDay) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    // With no force holding the initiative and no deviation, the step depends on the normal
    // mission rate alone and can be worked out exactly.
    engine->initiativeForce = nullptr;
    engine->definition.normalMissionRateDeviation = 0.0f;
    engine->setup.pace = 1;
    // One and a half days are 36 hours: from 10:00 on the 1st to 22:00 on the 2nd. The step is
    // under two days, so the clock moves and dayStart drops to 0.
    engine->definition.normalMissionRate = 1.5f;
    engine->campaignDate = CalendarDate(2000, 6, 1);
    engine->timeOfDay.Set(10, 0, 0);
    engine->dayStart = 1;
    engine->cmpUpdateCampaign();
    EXPECT_EQ(engine->dayStart, 0);
    EXPECT_EQ(engine->timeOfDay.hour, 22);
    EXPECT_EQ(engine->campaignDate.day, 2);

    // Exactly two days already count as a new day: the date goes from the 2nd to the 4th and
    // dayStart returns to 1.
    engine->definition.normalMissionRate = 2.0f;
    // Set to something other than 0, so that the 0 found below can only come from the start of the
    // new day.
    engine->weatherState = 3;
    engine->cmpUpdateCampaign();
    EXPECT_EQ(engine->dayStart, 1);
    EXPECT_EQ(engine->weatherState, 0);
    EXPECT_EQ(engine->campaignDate.day, 4);
}
