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
#include "tests/support/file_size_limit.h"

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
    // Every file under the test's folder that a save of that name could have become.
    std::vector<std::string> FilesNamed(const std::string& start) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder->Path()))
            if (entry.path().filename().string().rfind(start, 0) == 0) found.push_back(entry.path().string());
        return found;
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
        {"a start strength mode -1", with(1308, {-1, -1, -1, -1})},
        {"a start strength mode 2147483647", with(1308, {-1, -1, -1, 0x7F})},
        {"a start strength mode 3", with(1308, {3, 0, 0, 0})},
        {"a weapon supply mode -1", with(1312, {-1, -1, -1, -1})},
        {"a weapon supply mode 2147483647", with(1312, {-1, -1, -1, 0x7F})},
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

// The head of a save cut short inside it, or damaged, is no head: the caller's record stays as it was.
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
    // A whole head with a date no campaign has is damaged as well.
    std::vector<char> damaged(bytes.begin(), bytes.begin() + 1332);
    damaged[1320] = 13;  // the month
    WriteSave("Head.SAV", damaged);
    Engine()->cmpReadSaveHeader("Head", &copy);
    EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);
    WriteSave("Head.SAV", std::vector<char>(bytes.begin(), bytes.begin() + 1332));
    Engine()->cmpReadSaveHeader("Head", &copy);
    EXPECT_STREQ(copy.campaignName, "Border Watch");
}

// A disk that fills up while the campaign saves itself leaves the last save as it was, whole, with
// no working file beside it; with room for the whole save the same save replaces it.
TEST_F(EngineSavesTest, ASaveCutShortByAFullDiskKeepsTheLastSaveWhole) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    Engine()->campaignDate = CalendarDate(2000, 7, 14);
    Engine()->cmpSaveCampaign("Border1");
    const std::vector<char> last = ReadSave("Border1.SAV");
    ASSERT_GT(last.size(), 2000u);
    Engine()->campaignDate = CalendarDate(2000, 7, 15);
    const auto size = static_cast<long long>(last.size());
    struct Case {
        const char* what;
        long long room;
        bool replaced;
    };
    const Case cases[] = {
        {"full inside the setup record", 1000, false},
        {"full half way", size / 2, false},
        {"full one byte before the end", size - 1, false},
        {"room for the whole save", size, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunWithFileSizeLimit(c.room, [&] {
                      Engine()->cmpSaveCampaign("Border1");
                      return 0;
                  }),
                  0);
        std::vector<char> now = ReadSave("Border1.SAV");
        if (c.replaced) {
            EXPECT_EQ(now.size(), last.size());
            EXPECT_NE(now, last);
        } else {
            EXPECT_EQ(now, last);
        }
        EXPECT_EQ(FilesNamed("Border1.SAV").size(), 1u);
    }
}

// The debriefing folds the flight into the pilot's file through the campaign's mission control: on a
// disk too full for the file it stays as it was, and the campaign's status (which the base and the
// host show) names it; on a disk with room it is written and the status adds nothing.
TEST_F(EngineSavesTest, APilotFileTheDebriefingCannotWriteIsNotedInTheCampaignsStatus) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<char> before = ReadSave("Ace.plt");
    ASSERT_FALSE(before.empty());
    enum : int { kNoted = 1, kKept = 2 };
    int seen = RunWithFileSizeLimit(0, [&] {
        Engine()->msnUpdatePilotRecord();
        CampaignStatus* status = nullptr;
        Engine()->cmpGetCampaignStatus(&status);
        const std::string noted = status ? status->saveFailure : "";
        int bits = 0;
        if (noted.find("Pilot file ") != std::string::npos &&
            noted.find("Ace.plt could not be written; the pilot file stored before is kept") != std::string::npos)
            bits |= kNoted;
        if (ReadSave("Ace.plt") == before) bits |= kKept;
        return bits;
    });
    EXPECT_EQ(seen, kNoted | kKept);

    Engine()->msnUpdatePilotRecord();
    CampaignStatus* status = nullptr;
    Engine()->cmpGetCampaignStatus(&status);
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->saveFailure, "");
    EXPECT_NE(ReadSave("Ace.plt"), before);
}

// A save that cannot go where it belongs goes nowhere: not under a shorter name (perhaps another
// save's) when its name does not fit, not into the current folder when the pilot folder is gone.
TEST_F(EngineSavesTest, ASaveThatCannotGoWhereItBelongsIsWrittenNowhereElse) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    const std::string subfolder(100, 'F'), file(154, 'A');
    std::filesystem::create_directories(PilotPath(subfolder));
    const std::string fits = subfolder + "\\" + file + ".SAV";
    ASSERT_EQ(fits.size(), 259u);  // the longest name a save may have
    Engine()->missionCount = 3;
    Engine()->cmpSaveCampaign(fits.c_str());
    const std::vector<char> kept = ReadSave(subfolder + "/" + file + ".SAV");
    ASSERT_GT(kept.size(), 1332u);
    CampaignSetup header;
    std::memset(&header, 0, sizeof header);
    Engine()->cmpReadSaveHeader(fits.c_str(), &header);
    EXPECT_EQ(header.missionCount, 3);

    const std::string tooLong = fits + "X";
    Engine()->missionCount = 4;
    Engine()->cmpSaveCampaign(tooLong.c_str());
    EXPECT_EQ(ReadSave(subfolder + "/" + file + ".SAV"), kept);
    CampaignSetup untouched;
    std::memset(&untouched, 0x33, sizeof untouched);
    CampaignSetup copy = untouched;
    Engine()->cmpReadSaveHeader(tooLong.c_str(), &copy);
    EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);

    std::filesystem::rename(folder->Path() + "/pilots", folder->Path() + "/away");
    Engine()->cmpSaveCampaign("Border1");
    std::filesystem::rename(folder->Path() + "/away", folder->Path() + "/pilots");
    EXPECT_TRUE(FilesNamed("Border1").empty());
}

// Texts at the longest their fields hold (a roster name of 63 characters with blanks in it, a
// setup text of 259) and an empty roster come back from a save as they went in.
TEST_F(EngineSavesTest, TheLongestTextsAndAnEmptyRosterComeBackFromASave) {
    StartCampaign();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    ASSERT_GT(engine->campaignRoster.GetCount(), 0);
    MissionPilotClass* pilot = nullptr;
    engine->campaignRoster.GetPilot(0, &pilot);
    ASSERT_NE(pilot, nullptr);
    std::string lastName = "Van der Berg ";
    lastName += std::string(63 - lastName.size(), 'q');
    StrCopy(pilot->record.lastName, lastName.c_str(), sizeof pilot->record.lastName);
    StrCopy(pilot->record.firstName, "Mary Ann", sizeof pilot->record.firstName);
    const std::string menuText = "Border Watch, " + std::string(259 - 14, 'm');
    StrCopy(engine->setup.menuText, menuText.c_str(), sizeof engine->setup.menuText);
    const std::string screen(259, 's');
    StrCopy(engine->careerScreens[CST_END_LOSE_TEXT], screen.c_str(), CAMPAIGN_TEXT);
    engine->cmpSaveCampaign("Longest");
    engine->cmpLoadCampaign("Longest");
    ASSERT_GT(engine->campaignRoster.GetCount(), 0);
    engine->campaignRoster.GetPilot(0, &pilot);
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(std::string(pilot->record.lastName), lastName);
    EXPECT_STREQ(pilot->record.firstName, "Mary Ann");
    EXPECT_EQ(std::string(engine->setup.menuText), menuText);
    EXPECT_EQ(std::string(engine->careerScreens[CST_END_LOSE_TEXT]), screen);

    engine->campaignRoster.Clear();
    engine->cmpSaveCampaign("Empty");
    engine->cmpLoadCampaign("Empty");
    EXPECT_STREQ(engine->saveName, "Empty.SAV");
    EXPECT_EQ(engine->campaignRoster.GetCount(), 0);
    EXPECT_EQ(engine->forces.count, 2);
}
