// Campaign saves: what a save keeps comes back on a load against the same campaign data, the
// header alone can be read, and a short or damaged file loads nothing.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "tests/campaign/campaign_fixture.h"

namespace {

class EngineSavesTest : public CampaignTest {
protected:
    void StartCampaign() {
        StartFixtureCampaign();
    }
    std::vector<char> ReadSave(const std::string& name) {
        std::ifstream in(PilotPath(name), std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void WriteSave(const std::string& name, const std::vector<char>& bytes) {
        std::ofstream out(PilotPath(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace

// A save replaces the one before it whole: what held the old save (a link to it, a reader that
// has it open) still holds the old turn, and no working file is left in the pilot folder.
TEST_F(EngineSavesTest, ASaveReplacesTheOldOneWholeInsteadOfWritingOverIt) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->campaignDate = CalendarDate(2000, 7, 14);
    Engine()->cmpSaveCampaign("Border1");
    std::vector<char> first = ReadSave("Border1.SAV");
    std::filesystem::create_hard_link(PilotPath("Border1.SAV"), PilotPath("Kept.SAV"));
    Engine()->campaignDate = CalendarDate(2000, 7, 15);
    Engine()->cmpSaveCampaign("Border1");
    std::vector<char> second = ReadSave("Border1.SAV");
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadSave("Kept.SAV"), first);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PilotPath("Border1.SAV")).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("Border1.SAV."), std::string::npos) << entry.path();
}

TEST_F(EngineSavesTest, ANameWithoutExtensionGetsSavAndTheHeaderReadsBack) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->missionCount = 7;
    Engine()->campaignDate = CalendarDate(2000, 7, 14);
    Engine()->cmpSaveCampaign("Border1");
    Engine()->cmpSaveCampaign("Border2.BAK");
    EXPECT_TRUE(std::filesystem::exists(PilotPath("Border1.SAV")));
    EXPECT_TRUE(std::filesystem::exists(PilotPath("Border2.BAK")));
    std::vector<char> bytes = ReadSave("Border1.SAV");
    ASSERT_GE(bytes.size(), 1332u);
    CampaignSetup header;
    std::memset(&header, 0x5A, sizeof header);
    Engine()->cmpReadSaveHeader("Border1", &header);
    EXPECT_STREQ(header.campaignName, "Border Watch");
    EXPECT_STREQ(header.careerUnitName, "Lancers");
    EXPECT_STREQ(header.aircraftTypeName, "Jet");
    EXPECT_EQ(header.year, 2000);
    EXPECT_EQ(header.month, 7);
    EXPECT_EQ(header.day, 14);
    EXPECT_EQ(header.missionCount, 7);
    // The year sits at byte 1316 of the file, little-endian.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1316]), 2000 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1317]), 2000 >> 8);

    CampaignSetup untouched;
    std::memset(&untouched, 0x33, sizeof untouched);
    CampaignSetup copy = untouched;
    Engine()->cmpReadSaveHeader("Missing", &copy);
    EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);
}

TEST_F(EngineSavesTest, ALoadRestoresTheCampaignsState) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    engine->missionCount = 5;
    engine->campaignDate = CalendarDate(2000, 8, 3);
    engine->timeOfDay.Set(13, 25, 9);
    engine->dayStart = 0;
    engine->weatherState = 3;
    engine->playerUnitMissionType = 4;
    auto* north = static_cast<CampaignForceClass*>(engine->forces.Get(0));
    north->morale = 71;
    north->supply = 33;
    engine->playerUnit->strength = 9;
    engine->playerUnit->experience = 61;
    StrCopy(engine->careerScreens[CST_END_WIN_TEXT], "Triumph.txt", CAMPAIGN_TEXT);
    int rosterCount = engine->campaignRoster.GetCount();
    ASSERT_GT(rosterCount, 0);
    engine->targetDatabase.displayedFrontLine[0] = 26000.0;
    engine->cmpSaveCampaign("Border1");

    engine->cmpLoadCampaign("Border1");
    EXPECT_EQ(engine->missionCount, 5);
    EXPECT_EQ(engine->campaignDate.month, 8);
    EXPECT_EQ(engine->campaignDate.day, 3);
    EXPECT_EQ(engine->timeOfDay.hour, 13);
    EXPECT_EQ(engine->timeOfDay.second, 9);
    EXPECT_EQ(engine->dayStart, 0);
    EXPECT_EQ(engine->weatherState, 3);
    EXPECT_EQ(engine->playerUnitMissionType, 4);
    EXPECT_EQ(engine->campaignRoster.GetCount(), rosterCount);
    north = static_cast<CampaignForceClass*>(engine->forces.Get(0));
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->morale, 71);
    EXPECT_EQ(north->supply, 33);
    ASSERT_NE(engine->playerUnit, nullptr);
    EXPECT_EQ(engine->playerUnit->strength, 9);
    EXPECT_EQ(engine->playerUnit->experience, 61);
    EXPECT_STREQ(engine->careerScreens[CST_END_WIN_TEXT], "Triumph.txt");
    ASSERT_EQ(engine->targetDatabase.displayedCount, 3);
    EXPECT_DOUBLE_EQ(engine->targetDatabase.displayedFrontLine[0], 26000.0);
    EXPECT_STREQ(engine->saveName, "Border1.SAV");
    CampaignStatus* status = nullptr;
    engine->cmpGetCampaignStatus(&status);
    EXPECT_STREQ(status->nextScreen, "BaseScreen");
}

// A save is taken whole or not at all: one cut short anywhere, with bytes after its end, with
// numbers no campaign holds, or of a campaign that is gone loads nothing (as a file that cannot be
// opened), leaves the automatic save name alone, and the whole save still loads after it.
TEST_F(EngineSavesTest, AShortOrDamagedSaveLoadsNothingAndTheWholeOneStillLoads) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    engine->cmpSaveCampaign("Whole");
    const std::vector<char> bytes = ReadSave("Whole.SAV");
    ASSERT_GT(bytes.size(), 1400u);
    const size_t tail = 4 + 4 + 4 + 10 * 260;  // after the line: its two years, the mission type, the texts
    const size_t lineCount = bytes.size() - tail - 3 * 16 - 4;
    ASSERT_EQ(bytes[lineCount], 3);
    auto cut = [&](size_t length) { return std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(length)); };
    auto with = [&](size_t at, std::vector<char> patch) {
        std::vector<char> damaged = bytes;
        std::copy(patch.begin(), patch.end(), damaged.begin() + static_cast<long>(at));
        return damaged;
    };
    std::vector<char> longer = bytes;
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<char> file;
    };
    const Case cases[] = {
        {"cut inside the setup record", cut(100)},
        {"cut just after the setup record", cut(1332)},
        {"cut inside the roster", cut(1332 + 16 + 8 + 4 + 100)},
        {"cut in the career unit's last text", cut(bytes.size() - 20)},
        {"one byte after its end", longer},
        {"a front line count beyond any theater's", with(lineCount, {0x7F, 0x7F, 0x7F, 0x7F})},
        {"a negative front line count", with(lineCount, {-1, -1, -1, -1})},
        {"a month 13", with(1320, {13, 0, 0, 0})},
        {"an hour 24", with(1332, {24, 0, 0, 0})},
        {"a campaign that is not in the campaigns folder", with(260, {'G', 'o', 'n', 'e', 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSave("Damaged.SAV", c.file);
        engine->cmpSetSaveName("Before");
        engine->cmpLoadCampaign("Damaged");
        CampaignStatus* status = nullptr;
        engine->cmpGetCampaignStatus(&status);
        EXPECT_EQ(status->campaignFolder, nullptr);
        EXPECT_STREQ(status->nextScreen, "");
        EXPECT_STREQ(engine->saveName, "Before");
        EXPECT_EQ(engine->forces.count, 0);
        EXPECT_EQ(engine->playerUnit, nullptr);
        EXPECT_EQ(engine->campaignRoster.GetCount(), 0);
        EXPECT_EQ(engine->targetDatabase.displayedCount, 0);
        EXPECT_EQ(engine->targetDatabase.displayedFrontLine, nullptr);
        // Nothing to build a mission from, and nothing breaks for it.
        engine->cmpCreateNextMission();
    }
    engine->cmpLoadCampaign("Whole");
    CampaignStatus* status = nullptr;
    engine->cmpGetCampaignStatus(&status);
    EXPECT_NE(status->campaignFolder, nullptr);
    EXPECT_STREQ(status->nextScreen, "BaseScreen");
    EXPECT_STREQ(engine->saveName, "Whole.SAV");
    EXPECT_EQ(engine->forces.count, 2);
    EXPECT_NE(engine->playerUnit, nullptr);
    EXPECT_EQ(engine->targetDatabase.displayedCount, 3);
}

// The head of a save cut short inside it is no head: the caller's record stays as it was.
TEST_F(EngineSavesTest, AHeaderCutShortLeavesTheCallersRecordAlone) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->cmpSaveCampaign("Whole");
    std::vector<char> bytes = ReadSave("Whole.SAV");
    ASSERT_GT(bytes.size(), 1332u);
    WriteSave("Head.SAV", std::vector<char>(bytes.begin(), bytes.begin() + 1331));
    CampaignSetup untouched;
    std::memset(&untouched, 0x33, sizeof untouched);
    CampaignSetup copy = untouched;
    Engine()->cmpReadSaveHeader("Head", &copy);
    EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);
    WriteSave("Head.SAV", std::vector<char>(bytes.begin(), bytes.begin() + 1332));
    Engine()->cmpReadSaveHeader("Head", &copy);
    EXPECT_STREQ(copy.campaignName, "Border Watch");
}
