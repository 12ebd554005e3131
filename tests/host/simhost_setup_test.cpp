// simhost's single-mission options: the set-up file read into the record the mode takes, every
// fault named with its file and line, and the options that need a mode and a flight.
#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "host/simhost_startup.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

const char* const kStrikeSetup =
    "; a strike\n"
    "AircraftType = Stormwing\n"
    "\n"
    "missionmap=Kestrel\r\n"
    "MissionType=strike\n"
    "StartTime=07:45:30\n"
    "StartDate=06/15/1962\n"
    "StartTimeChoice=7\n"
    "WeatherChoice=5\n"
    "EnemyAirActivity=0\n"
    "EnemyAirDefenseActivity=3\n";

TEST(SimhostSetup, EveryFieldIsRead) {
    SolosortieSetup setup;
    std::string error;
    ASSERT_TRUE(ParseSolosortieSetup(kStrikeSetup, "Strike.setup", &setup, error)) << error;
    EXPECT_STREQ(setup.header.aircraftType, "Stormwing");
    EXPECT_STREQ(setup.header.missionMap, "Kestrel");
    EXPECT_EQ(setup.header.missionType, static_cast<int32_t>(MissionType::STRIKE));
    EXPECT_EQ(setup.header.missionKind, 0u);  // the mode marks it generated
    EXPECT_EQ(setup.header.startTime.hour, 7);
    EXPECT_EQ(setup.header.startTime.minute, 45);
    EXPECT_EQ(setup.header.startTime.second, 30);
    EXPECT_EQ(setup.header.startDate.year, 1962);
    EXPECT_EQ(setup.header.startDate.month, 6);
    EXPECT_EQ(setup.header.startDate.day, 15);
    EXPECT_EQ(setup.header.summary, nullptr);
    EXPECT_EQ(setup.startTimeChoice, 7);
    EXPECT_EQ(setup.weatherChoice, 5);
    EXPECT_EQ(setup.enemyAirActivity, 0);
    EXPECT_EQ(setup.enemyAirDefenseActivity, 3);
}

TEST(SimhostSetup, LeftOutChoicesAndDateLeaveTheModeToDrawThem) {
    SolosortieSetup setup;
    std::string error;
    ASSERT_TRUE(ParseSolosortieSetup("AircraftType=Larkspur\nMissionMap=Kestrel\nMissionType=CAP\n", "s", &setup, error))
        << error;
    EXPECT_EQ(setup.header.missionType, static_cast<int32_t>(MissionType::CAP));
    EXPECT_EQ(setup.header.startDate.year, 0);
    EXPECT_EQ(setup.startTimeChoice, 0);
    EXPECT_EQ(setup.weatherChoice, 0);
    EXPECT_EQ(setup.enemyAirActivity, 0);
    EXPECT_EQ(setup.enemyAirDefenseActivity, 0);
    ASSERT_TRUE(ParseSolosortieSetup("AircraftType=Larkspur\nMissionMap=Kestrel\nMissionType=SEAD\nStartDate=1950\n", "s",
                                     &setup, error));
    EXPECT_EQ(setup.header.startDate.year, 1950);
}

TEST(SimhostSetup, FaultsAreNamedWithTheFileAndLine) {
    const std::string head = "AircraftType=Stormwing\nMissionMap=Kestrel\n";
    const std::string longName(sizeof(MissionHeader::aircraftType), 'A');
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {head + "MissionType=STRIKE\nStartTimeChoice\n", "Strike.setup line 4: not a Key=Value line"},
        {head + "MissionType=STRIKE\nThreat=2\n", "Strike.setup line 4: unknown key \"Threat\""},
        {head + "MissionType=STRIKE\nmissiontype=CAP\n", "Strike.setup line 4: missiontype given again (first on line 3)"},
        {head + "MissionType=BOMBING\n", "Strike.setup line 3: MissionType must be a mission type name"},
        {head + "MissionType=4\n", "Strike.setup line 3: MissionType must be a mission type name"},
        {"AircraftType=..\\Stormwing\n", "Strike.setup line 1: AircraftType must be a plain name"},
        {"AircraftType=Aircraft/Stormwing\n", "Strike.setup line 1: AircraftType must be a plain name"},
        {"AircraftType=\n", "Strike.setup line 1: AircraftType must be a plain name"},
        {"MissionMap=C:Kestrel\n", "Strike.setup line 1: MissionMap must be a plain name"},
        {"AircraftType=" + longName + "\n", "Strike.setup line 1: AircraftType is longer than 259 characters"},
        {head + "StartTimeChoice=9\n", "Strike.setup line 3: StartTimeChoice must be a whole number from 0 to 8"},
        {head + "WeatherChoice=-1\n", "Strike.setup line 3: WeatherChoice must be a whole number from 0 to 5"},
        {head + "EnemyAirActivity=2.5\n", "Strike.setup line 3: EnemyAirActivity must be a whole number from 0 to 3"},
        {head + "EnemyAirDefenseActivity=99999999999999999999\n", "EnemyAirDefenseActivity must be a whole number"},
        {head + "StartTime=24:00\n", "Strike.setup line 3: StartTime must be HH:MM or HH:MM:SS"},
        {head + "StartTime=10:30:\n", "Strike.setup line 3: StartTime must be HH:MM or HH:MM:SS"},
        {head + "StartDate=13/01/1962\n", "Strike.setup line 3: StartDate must be MM/DD/YYYY or a year"},
        {head + "StartDate=06/15\n", "Strike.setup line 3: StartDate must be MM/DD/YYYY or a year"},
        {head, "Strike.setup: no MissionType line"},
        {"MissionType=CAP\nMissionMap=Kestrel\n", "Strike.setup: no AircraftType line"},
    };
    for (const Case& c : cases) {
        SolosortieSetup setup;
        std::string error;
        EXPECT_FALSE(ParseSolosortieSetup(c.text, "Strike.setup", &setup, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\ngave: " << error;
    }
}

TEST(SimhostSetup, AFileThatCannotBeReadIsNamed) {
    TemporaryFolder folder;
    SolosortieSetup setup;
    std::string error;
    EXPECT_FALSE(ReadSolosortieSetup(folder.Path() + "/Missing.setup", &setup, error));
    EXPECT_NE(error.find("Missing.setup"), std::string::npos) << error;
    folder.Write("Strike.setup", kStrikeSetup);
    ASSERT_TRUE(ReadSolosortieSetup(folder.Path() + "/Strike.setup", &setup, error)) << error;
    EXPECT_STREQ(setup.header.aircraftType, "Stormwing");
}

// The mission options need a mode whose mission control takes them and a flight to fly them;
// each fault is a usage error before anything loads.
TEST(SimhostSetup, MissionOptionsWithoutTheirModeOrFlightAreUsageErrors) {
    const std::string flight = " --flight Flight Flight.ini";
    struct Case {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"--mission Demo" + flight, "--mission needs --mode"},
        {"--setup missions/Strike.setup" + flight, "--setup needs --mode"},
        {"--mode Quickfray --setup missions/Strike.setup" + flight, "--setup is read by the Solosortie mode"},
        {"--mode Solosortie --mission Demo", "--mission needs --flight"},
        {"--mode Solosortie --mission Demo --setup missions/Strike.setup" + flight, "give one"},
        {"--mode Solosortie --mission ../Demo" + flight, "plain name"},
        {"--mode Solosortie --mission 'missions\\Demo'" + flight, "plain name"},
        {"--mode Solosortie --mission" + std::string(" ''") + flight, "--mission needs a mission name"},
        {"--mode Solosortie --setup", "--setup needs a set-up file"},
    };
    for (const Case& c : cases) {
        SimhostRun run = RunSimhost(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// A mode that registers no mission control cannot take a mission: said, and nothing is flown.
TEST(SimhostSetup, AMissionWithoutAMissionControlIsAUsageError) {
    Host host(TestHostSettings());
    SimhostMissionOptions options;
    options.missionFile = "Demo";
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrepareMission(host, options), SIMHOST_EXIT_BAD_ARGUMENTS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--mission needs a mode with a mission control"), std::string::npos);
    EXPECT_EQ(PrepareMission(host, SimhostMissionOptions{}), SIMHOST_EXIT_NORMAL);
}

}  // namespace
