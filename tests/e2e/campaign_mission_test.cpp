// simhost starts a new campaign of the demo data through the Campaign library as the campaign
// menus would, flies its first mission headless (recording Direct3D backend, the player's
// aircraft under its AI pilot) and runs the campaign's turn, which saves the campaign.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kCampaignTimeLimitSeconds = 600;

TEST(CampaignMission, ANewCampaignFliesItsFirstMissionAndRunsItsTurn) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
    SimhostRun run = RunSimhostWithin(kCampaignTimeLimitSeconds, "D3D8_BACKEND=record",
                                      "--data '" + root.string() +
                                          "' --mode Campaign --campaign 'Kestrel Bay War' --service Northland"
                                          " --unit 'Northwind Wing' --flight Flight Flight.ini --frames 300"
                                          " --fixed-clock");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("mission of the campaign: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" for Stormwing over Kestrel, 1962-"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(the player's)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("campaign turn: result 0, next screen BaseScreen"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(root / "pilots" / "Simhost.SAV"));
    std::ifstream options(root / "Options.ini");
    std::stringstream text;
    text << options.rdbuf();
    EXPECT_NE(text.str().find("CampaignSavename=Simhost"), std::string::npos) << text.str();
}

TEST(CampaignMission, TheCampaignOptionsGoTogether) {
    SimhostRun run = RunSimhostWithin(kCampaignTimeLimitSeconds, "",
                                      "--mode Campaign --campaign 'Kestrel Bay War' --flight Flight Flight.ini");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--campaign, --service and --unit go together"), std::string::npos) << run.output;
    run = RunSimhostWithin(kCampaignTimeLimitSeconds, "",
                           "--mode Solosortie --campaign X --service Y --unit Z --flight Flight Flight.ini");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--campaign needs --mode Campaign"), std::string::npos) << run.output;
}

}  // namespace
