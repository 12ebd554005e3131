// Campaign saves: what a save keeps comes back on a load against the same campaign data, the
// header alone can be read, and a short or damaged file never reads past what it holds.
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

TEST_F(EngineSavesTest, ShortAndDamagedSavesReadOnlyWhatTheyHold) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->cmpSaveCampaign("Whole");
    std::vector<char> bytes = ReadSave("Whole.SAV");
    ASSERT_GT(bytes.size(), 1400u);
    // Cut inside the roster, just after the header, and inside the setup record itself.
    for (size_t length : {bytes.size() - 20, static_cast<size_t>(1332 + 16 + 8 + 4 + 100), static_cast<size_t>(1340),
                          static_cast<size_t>(100)}) {
        WriteSave("Short.SAV", std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        Engine()->cmpLoadCampaign("Short");
        EXPECT_STREQ(Engine()->saveName, "Short.SAV") << length;
    }
    // A front line count far beyond any theater's is refused rather than sized from.
    std::vector<char> damaged = bytes;
    size_t tail = 4 + 4 + 4 + 10 * 260;  // after the line: its two years, the mission type, the texts
    size_t lineEnd = damaged.size() - tail;
    size_t countAt = lineEnd - 3 * 16 - 4;
    ASSERT_EQ(damaged[countAt], 3);
    damaged[countAt] = 0x7F;
    damaged[countAt + 1] = damaged[countAt + 2] = damaged[countAt + 3] = 0x7F;
    WriteSave("Damaged.SAV", damaged);
    Engine()->cmpLoadCampaign("Damaged");
    EXPECT_EQ(Engine()->targetDatabase.displayedCount, 0);
}
