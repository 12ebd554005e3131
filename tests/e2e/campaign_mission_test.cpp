// simhost starts a new campaign of the demo data through the Campaign library as the campaign
// menus would, flies its first mission headless (drawing nothing, the player's
// aircraft under its AI pilot) and runs the campaign's turn, which saves the campaign.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    SimhostRun run = RunSimhostWithin(kCampaignTimeLimitSeconds, "D3D8_BACKEND=discard",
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

    // A turn of the save while another simhost plays one (holding the lock beside the save) is
    // refused before it flies, and so is a new campaign, which would be saved under the same name:
    // neither would silently replace the other's save.
    std::string firstSave = TemporaryFolder::Read((root / "pilots" / "Simhost.SAV").string());
    {
        const std::string lock = (root / "pilots" / "Simhost.SAV.lock").string();
        int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
        for (const char* turn : {"--load-campaign Simhost",
                                 "--campaign 'Kestrel Bay War' --service Northland --unit 'Northwind Wing'"}) {
            SimhostRun refused = RunSimhostWithin(kCampaignTimeLimitSeconds, "D3D8_BACKEND=discard",
                                                  "--data '" + root.string() + "' --mode Campaign " + turn +
                                                      " --flight Flight Flight.ini --frames 120 --fixed-clock");
            EXPECT_EQ(refused.exitCode, 2) << turn << "\n" << refused.output;
            EXPECT_NE(refused.output.find(": the campaign save Simhost is being played by another simhost (its lock "),
                      std::string::npos)
                << refused.output;
            EXPECT_EQ(refused.output.find("mission of the campaign"), std::string::npos) << refused.output;
        }
        close(held);
        EXPECT_EQ(TemporaryFolder::Read((root / "pilots" / "Simhost.SAV").string()), firstSave);
    }

    // The next turn goes on from the save: the campaign's second mission, after the first's date,
    // and the save written again.
    SimhostRun next = RunSimhostWithin(kCampaignTimeLimitSeconds, "D3D8_BACKEND=discard",
                                       "--data '" + root.string() +
                                           "' --mode Campaign --load-campaign Simhost --flight Flight Flight.ini"
                                           " --frames 120 --fixed-clock");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(next.output.find(report), std::string::npos) << next.output;
    const std::string over = " over Kestrel, ";
    size_t first = run.output.find(over), second = next.output.find(over);
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(second, std::string::npos) << next.output;
    // dates as YYYY-MM-DD compare as text
    EXPECT_GT(next.output.substr(second + over.size(), 10), run.output.substr(first + over.size(), 10))
        << run.output << next.output;
    EXPECT_NE(next.output.find("(the player's)"), std::string::npos) << next.output;
    EXPECT_NE(next.output.find("campaign turn: result "), std::string::npos) << next.output;
    EXPECT_NE(next.output.find("the campaign saved as Simhost"), std::string::npos) << next.output;
    EXPECT_NE(TemporaryFolder::Read((root / "pilots" / "Simhost.SAV").string()), firstSave);
}

// Names the campaign does not have are refused before anything is flown, naming what it has.
TEST(CampaignMission, AServiceUnitOrSaveTheCampaignDoesNotHaveIsRefused) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--campaign 'Kestrel Bay War' --service Eastland --unit 'Northwind Wing'",
         "simhost: --service: the campaign Kestrel Bay War has no service Eastland (it has Northland, Southland)"},
        {"--campaign 'Kestrel Bay War' --service Southland --unit 'Northwind Wing'",
         "simhost: --unit: the service Southland of the campaign Kestrel Bay War has no unit Northwind Wing (it has "
         "Suncrest Group)"},
        {"--load-campaign Nothing", "simhost: --load-campaign: no save called Nothing in the pilot folder"},
        {"--load-campaign Cut", "simhost: --load-campaign: the save Cut cannot be read: it is cut short or damaged"},
    };
    // A save of the demo campaign whose head is whole and whose turn state is cut off after 8 bytes.
    std::string cut(1332 + 8, '\0');
    cut.replace(260, 15, "Kestrel Bay War");
    cut.replace(520, 9, "Northland");
    cut.replace(780, 14, "Northwind Wing");
    const int words[] = {1, 1, 2, 1, 1962, 5, 1, 0};  // difficulty, pace, modes, date, missions
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) cut[1300 + 4 * i + b] = static_cast<char>((words[i] >> (8 * b)) & 0xFF);
    std::ofstream(root / "pilots" / "Cut.SAV", std::ios::binary) << cut;
    for (const Case& c : cases) {
        SimhostRun run = RunSimhostWithin(kCampaignTimeLimitSeconds, "D3D8_BACKEND=discard",
                                          "--data '" + root.string() + "' --mode Campaign " + c.arguments +
                                              " --flight Flight Flight.ini --frames 5 --fixed-clock");
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("mission of the campaign"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(root / "pilots" / "Simhost.SAV"));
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
    const char* loading[][2] = {
        {"--mode Solosortie --load-campaign Simhost --flight Flight Flight.ini", "--load-campaign needs --mode Campaign"},
        {"--mode Campaign --load-campaign Simhost", "--load-campaign needs --flight"},
        {"--mode Campaign --load-campaign Simhost --campaign X --service Y --unit Z --flight Flight Flight.ini",
         "--load-campaign goes on with a saved campaign"},
        {"--mode Campaign --load-campaign ../Simhost --flight Flight Flight.ini",
         "--load-campaign takes the plain name of a save in pilots/"},
        // The turns of a campaign: how many, and how each ends.
        {"--mode Campaign --turns 2 --flight Flight Flight.ini", "--turns flies a campaign's turns"},
        {"--mode Campaign --turn-result won --flight Flight Flight.ini", "--turn-result flies a campaign's turns"},
        {"--mode Campaign --load-campaign Simhost --turns 0 --flight Flight Flight.ini",
         "--turns needs a number of campaign turns from 1 to 64, not 0"},
        {"--mode Campaign --load-campaign Simhost --turns 65 --flight Flight Flight.ini",
         "--turns needs a number of campaign turns from 1 to 64, not 65"},
        {"--mode Campaign --load-campaign Simhost --turns two --flight Flight Flight.ini",
         "--turns needs a number of campaign turns from 1 to 64, not two"},
        {"--mode Campaign --load-campaign Simhost --turns", "--turns needs a number of campaign turns from 1 to 64"},
        {"--mode Campaign --load-campaign Simhost --turn-result won,drawn --flight Flight Flight.ini",
         "--turn-result takes won or lost for each turn, separated by commas, not \"drawn\""},
        {"--mode Campaign --load-campaign Simhost --turn-result won, --flight Flight Flight.ini",
         "--turn-result takes won or lost for each turn, separated by commas, not \"\""},
        {"--mode Campaign --load-campaign Simhost --turn-result won,lost --flight Flight Flight.ini",
         "--turn-result names 2 turns' results for 1 turn; give --turns 2"},
        {"--mode Campaign --load-campaign Simhost --turns 2 --turn-result won,lost,won --flight Flight Flight.ini",
         "--turn-result names 3 turns' results for 2 turns; give --turns 3"},
    };
    for (const auto& [arguments, message] : loading) {
        run = RunSimhostWithin(kCampaignTimeLimitSeconds, "", arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    }
}

// A disk that fills: every file of the run may grow to 1024 bytes only (the signal for a longer
// write ignored, as a full disk answers with an error). The campaign's save, the pilot file and
// the options are each larger: none is replaced by less, and each failure is said, not a save
// that did not happen.
TEST(CampaignMission, SavesThatFailOnAFullDiskAreSaidAndTheOldFilesKept) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    std::ofstream(root / "Options.ini", std::ios::app) << "\n[MiscOptions]\nForceAIPilot=1\n";
    const std::string options = TemporaryFolder::Read((root / "Options.ini").string());
    const std::string pilot = TemporaryFolder::Read((root / "pilots" / "Demo.plt").string());
    ASSERT_GT(options.size(), 1024u);
    // sh counts ulimit -f in blocks of 512 bytes
    SimhostRun run = RunSimhostWithin(kCampaignTimeLimitSeconds, "trap '' XFSZ; ulimit -f 2; D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Campaign --campaign 'Kestrel Bay War' --service Northland"
                                          " --unit 'Northwind Wing' --flight Flight Flight.ini --frames 120"
                                          " --fixed-clock");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("campaign turn: result 0, next screen BaseScreen; the campaign could not be saved as "
                              "Simhost (no save of it is on disk)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("the campaign saved as"), std::string::npos) << run.output;
    size_t said = run.output.find("simhost: the options were not saved: " + root.string());
    EXPECT_NE(said, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Options.ini could not be written; the options stored before are kept", said),
              std::string::npos)
        << run.output;
    // Said without --verbose: the pilot file at the campaign's start, the campaign's save at its turn.
    size_t pilotSaid = run.output.find("simhost: not saved: Pilot file ");
    ASSERT_NE(pilotSaid, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Demo.plt could not be written; the pilot file stored before is kept", pilotSaid),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("simhost: not saved: Campaign save Simhost.SAV could not be written; the save stored "
                              "before is kept"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(TemporaryFolder::Read((root / "Options.ini").string()), options);
    EXPECT_EQ(TemporaryFolder::Read((root / "pilots" / "Demo.plt").string()), pilot);
    EXPECT_FALSE(fs::exists(root / "pilots" / "Simhost.SAV"));
    for (const auto& item : fs::directory_iterator(root / "pilots"))
        EXPECT_EQ(item.path().filename().string().find(".XXXXXX"), std::string::npos) << item.path();
}

// A campaign whose data file is empty has no unit for the player: nothing is flown, the run says
// so with exit 1, and the pilot has not started a campaign.
TEST(CampaignMission, ACampaignWithAnEmptyDataFileIsNotCountedAsStarted) {
    if (!fs::exists(fs::path(ENGINE_LIB_DIR) / "Campaign.so")) GTEST_SKIP() << "Campaign is not built";
    TemporaryFolder folder;
    fs::path root = fs::path(folder.Path()) / "data";
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
    std::ofstream(root / "campaigns" / "BayWar" / "BayWarData.ini", std::ios::trunc).flush();
    const std::string pilot = TemporaryFolder::Read((root / "pilots" / "Demo.plt").string());
    SimhostRun run = RunSimhostWithin(kCampaignTimeLimitSeconds, "D3D8_BACKEND=discard",
                                      "--data '" + root.string() +
                                          "' --mode Campaign --campaign 'Kestrel Bay War' --service Northland"
                                          " --unit 'Northwind Wing' --flight Flight Flight.ini --frames 60"
                                          " --fixed-clock");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("simhost: --campaign: the campaign's mission has no flights to fly"), std::string::npos)
        << run.output;
    EXPECT_EQ(TemporaryFolder::Read((root / "pilots" / "Demo.plt").string()), pilot);
}

}  // namespace
