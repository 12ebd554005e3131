// simhost's single-mission options: the set-up file read into the record the mode takes, every
// fault named with its file and line, and the options that need a mode and a flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/simhost_startup.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

// The text mixes forms the parser has to accept: a comment line, a blank line, a key and a value
// in other letter cases, spaces around one equals sign, and a carriage return before one newline.
// The test that reads a set-up from disk uses it too, so a changed value may have to be changed in
// both places.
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
    // An assertion that stops the test, because the field checks below mean nothing after a failed
    // parse. The error text is printed to show why it failed.
    ASSERT_TRUE(ParseSolosortieSetup(kStrikeSetup, "Strike.setup", &setup, error)) << error;
    EXPECT_STREQ(setup.header.aircraftType, "Stormwing");
    // This value comes from the line ending in a carriage return and a newline, so an exact match
    // also proves that the carriage return is not kept in the name.
    EXPECT_STREQ(setup.header.missionMap, "Kestrel");
    // The file says "strike" in lower case and the record holds the enum's number, so type names
    // are matched without regard to case.
    EXPECT_EQ(setup.header.missionType, static_cast<int32_t>(MissionType::STRIKE));
    EXPECT_EQ(setup.header.missionKind, 0u);  // the mode marks it generated
    EXPECT_EQ(setup.header.startTime.hour, 7);
    EXPECT_EQ(setup.header.startTime.minute, 45);
    EXPECT_EQ(setup.header.startTime.second, 30);
    // Dates are written month first: 06/15/1962 must give month 6 and day 15. As 15 cannot be a
    // month, a parser that swapped the two would fail here.
    EXPECT_EQ(setup.header.startDate.year, 1962);
    EXPECT_EQ(setup.header.startDate.month, 6);
    EXPECT_EQ(setup.header.startDate.day, 15);
    EXPECT_EQ(setup.header.summary, nullptr);
    // StartTime and StartTimeChoice are both given, and each keeps its own field: 07:45:30 in the
    // header and 7 here. Neither replaces the other at this stage.
    EXPECT_EQ(setup.startTimeChoice, 7);
    EXPECT_EQ(setup.weatherChoice, 5);
    EXPECT_EQ(setup.enemyAirActivity, 0);
    EXPECT_EQ(setup.enemyAirDefenseActivity, 3);
}

// The three lines given here are enough for a successful parse. Everything else is optional and
// must read as 0 when left out, since that is the value checked for a choice or a date nobody
// made.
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
    // StartDate also takes a bare year, so 1950 sets the year without a month or day. The record
    // from the first parse is used again, so the second parse must replace the 0 found above.
    ASSERT_TRUE(ParseSolosortieSetup("AircraftType=Larkspur\nMissionMap=Kestrel\nMissionType=SEAD\nStartDate=1950\n", "s",
                                     &setup, error));
    EXPECT_EQ(setup.header.startDate.year, 1950);
}

TEST(SimhostSetup, FaultsAreNamedWithTheFileAndLine) {
    const std::string head = "AircraftType=Stormwing\nMissionMap=Kestrel\n";
    // As many characters as the field has bytes, which leaves no room for the terminating null.
    // The expected message allows 259 characters, so the array is 260 bytes and this name of 260
    // is the shortest one refused.
    const std::string longName(sizeof(MissionHeader::aircraftType), 'A');
    // Rows with a single bad line and no other keys still expect that line's fault, so a bad line
    // must be reported ahead of missing keys. The twenty-digit number is too large for a 64-bit
    // integer and must be refused as out of range, not wrapped into a small value.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {head + "MissionType=STRIKE\nStartTimeChoice\n", "Strike.setup line 4: not a Key=Value line"},
        {head + "MissionType=STRIKE\nThreat=2\n", "Strike.setup line 4: unknown key \"Threat\""},
        {head + "MissionType=STRIKE\nmissiontype=CAP\n", "Strike.setup line 4: missiontype given again (first on line 3)"},
        {head + "MissionType=BOMBING\n", "Strike.setup line 3: MissionType must be a mission type name"},
        {head + "MissionType=4\n", "Strike.setup line 3: MissionType must be a mission type name"},
        // Types the generator does not build would be flown as a reconnaissance under their title.
        {head + "MissionType=transport\n",
         "Strike.setup line 3: the single-mission mode generates no TRANSPORT mission (it generates SWEEP, CAP, "
         "INTERCEPT, ESCORT, STRIKE, CAS, SEAD, ARMED_RECON, ANTI_SHIP, RECON)"},
        {head + "MissionType=ANTI_SUB\n", "Strike.setup line 3: the single-mission mode generates no ANTI_SUB mission"},
        {head + "MissionType=FAC\n", "Strike.setup line 3: the single-mission mode generates no FAC mission"},
        {head + "MissionType=AIR_ASSAULT\n", "Strike.setup line 3: the single-mission mode generates no AIR_ASSAULT"},
        {head + "MissionType=TRANSFER\n", "Strike.setup line 3: the single-mission mode generates no TRANSFER"},
        {head + "MissionType=TRAINING\n", "Strike.setup line 3: the single-mission mode generates no TRAINING"},
        {head + "MissionType=SCRIPTED\n", "Strike.setup line 3: the single-mission mode generates no SCRIPTED"},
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
    // The record and the error string are made anew for each row, so a message left by the row
    // before cannot satisfy the check.
    for (const Case& c : cases) {
        SolosortieSetup setup;
        std::string error;
        EXPECT_FALSE(ParseSolosortieSetup(c.text, "Strike.setup", &setup, error)) << c.text;
        // The expected text is searched for inside the error, not compared whole. That lets a row
        // give just the start of a long message, as the ANTI_SUB row does by stopping before the
        // list of types.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\ngave: " << error;
    }
}

TEST(SimhostSetup, AFileThatCannotBeReadIsNamed) {
    TemporaryFolder folder;
    SolosortieSetup setup;
    std::string error;
    EXPECT_FALSE(ReadSolosortieSetup(folder.Path() + "/Missing.setup", &setup, error));
    // Just the file's name is looked for, so the wording of the reason can change without breaking
    // this test.
    EXPECT_NE(error.find("Missing.setup"), std::string::npos) << error;
    folder.Write("Strike.setup", kStrikeSetup);
    // The same record and error string go in again after the failed read, so an earlier failure
    // must not spoil a later good one.
    ASSERT_TRUE(ReadSolosortieSetup(folder.Path() + "/Strike.setup", &setup, error)) << error;
    EXPECT_STREQ(setup.header.aircraftType, "Stormwing");
}

// The mission options need a mode whose mission control takes them and a flight to fly them;
// each fault is a usage error before anything loads.
TEST(SimhostSetup, MissionOptionsWithoutTheirModeOrFlightAreUsageErrors) {
    // The leading space lets this be joined to the end of any argument string. Rows go without it
    // where the missing flight is the fault, or where --setup has to end the line so that no word
    // follows it as a value.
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
        // Each row starts the real program, so these checks cover the exit code and the printed
        // text together, which the in-process parser tests further down do not.
        SimhostRun run = RunSimhost(c.arguments);
        // Code 2 means the command line was wrong. A mode whose library is not built ends with 1
        // instead, so the two kinds of failure can be told apart.
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// The network game's options, read in-process: what is taken, and every value or combination
// refused with its reason.
bool _ParseWords(std::vector<std::string> words, SimhostOptions& options, std::string& error) {
    // Element 0 of an argument list is the program's name, so one is put in front of the words
    // under test. This has to come before the pointers are collected, as inserting moves the
    // strings.
    words.insert(words.begin(), "simhost");
    std::vector<const char*> argv;
    // The pointers lead into the strings of this function's own copy of the words, which must not
    // change from here on. That copy ends with the call while the tests read the options
    // afterwards, so the options must not keep pointers into it.
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseSimhostArguments(static_cast<int>(argv.size()), argv.data(), options, error);
}

// Words are passed one by one with no command line to split them, so "Dusk Patrol" arrives as one
// value. The 16 players are the highest number allowed, and "netmelee" shows that the mode is
// accepted in lower case.
TEST(SimhostNetwork, TheOptionsOfAHostAndAJoiningMachineAreTaken) {
    SimhostOptions host, guest;
    std::string error;
    ASSERT_TRUE(_ParseWords({"--mode", "netmelee", "--host", "Dusk Patrol", "--players", "16", "--port", "47946",
                             "--aircraft", "Stormwing", "--flight", "Flight", "Flight.ini"},
                            host, error))
        << error;
    EXPECT_EQ(host.network.hostName, "Dusk Patrol");
    EXPECT_EQ(host.network.players, 16);
    EXPECT_EQ(host.network.aircraftType, "Stormwing");
    // The ports come back as a range in text, and a single chosen port is both its ends. The
    // joining machine below gets an empty string, even though its address names a port.
    EXPECT_EQ(NetworkDiscoveryPorts(host.network), "47946-47946");
    ASSERT_TRUE(_ParseWords({"--mode", "Netsortie", "--join", "127.0.0.1:47946", "--player", "Merlin_2.b",
                             "--flight", "Flight", "Flight.ini"},
                            guest, error))
        << error;
    EXPECT_EQ(guest.network.joinAddress, "127.0.0.1");
    EXPECT_EQ(guest.network.joinPort, 47946);
    EXPECT_EQ(guest.network.playerName, "Merlin_2.b");
    EXPECT_EQ(NetworkDiscoveryPorts(guest.network), "");

    // a host by its name, a joining machine's frame count (kept for should it come to host the
    // game), and the address the sockets listen on
    SimhostOptions named;
    ASSERT_TRUE(_ParseWords({"--mode", "Netmelee", "--join", "hangar-3.example:47946", "--frames", "600", "--bind",
                             "0.0.0.0", "--flight", "Flight", "Flight.ini"},
                            named, error))
        << error;
    // A host name is split the same way. Hyphens, digits and single dots are accepted in it, while
    // the next test has an underscore and a double dot refused.
    EXPECT_EQ(named.network.joinAddress, "hangar-3.example");
    EXPECT_EQ(named.network.joinPort, 47946);
    EXPECT_EQ(named.network.bindAddress, "0.0.0.0");
    // The frame count is stored with the flight's options, not the network's, and is accepted
    // beside --join. --players and --seconds are refused there.
    EXPECT_EQ(named.flight.frames, 600);
}

// Several rows sit just outside a limit: 0 and 17 players for a range of 1 to 16, port 65536 where
// 65535 is the highest a port can be, and a line of 181 characters where 180 are allowed.
TEST(SimhostNetwork, WrongValuesAndCombinationsAreNamed) {
    const std::vector<std::string> flight = {"--flight", "Flight", "Flight.ini"};
    // One character more than the 63 a name may have.
    const std::string longName(64, 'a');
    // The flag says whether the flight's words are added at the end. It is false where the missing
    // flight is the fault, and where --player must be the last word so that nothing follows to be
    // taken as its value.
    struct Case {
        std::vector<std::string> words;
        bool withFlight;
        const char* message;
    } cases[] = {
        {{"--host", "Skirmish"}, true, "--host needs --mode Netsortie or --mode Netmelee"},
        {{"--mode", "Solosortie", "--join", "127.0.0.1"}, true, "--join needs --mode Netsortie or --mode Netmelee"},
        {{"--mode", "Netmelee", "--host", "Skirmish"}, false, "--host needs --flight"},
        {{"--mode", "Netmelee", "--host", "Skirmish", "--join", "127.0.0.1"}, true, "give one"},
        {{"--mode", "Netmelee", "--host", "Skirmish", "--mission", "Demo"}, true, "builds its own mission"},
        {{"--mode", "Netmelee", "--join", "hangar_3"}, true, "--join needs HOST[:PORT]"},
        {{"--mode", "Netmelee", "--join", "hangar..example"}, true, "--join needs HOST[:PORT]"},
        {{"--mode", "Netmelee", "--join", "127.0.0.1", "--bind", "eth0;reboot"}, true, "--bind needs a numeric IPv4 address"},
        {{"--mode", "Netmelee", "--join", "127.0.0.1", "--bind", "a-name-far-too-long"}, true, "--bind needs"},
        {{"--mode", "Netmelee", "--join", "127.0.0.1:80"}, true, "--join: the port"},
        {{"--mode", "Netmelee", "--join", "127.0.0.1:4790x"}, true, "--join: the port"},
        {{"--mode", "Netmelee", "--join", "127.0.0.1:"}, true, "--join: the port"},
        {{"--mode", "Netmelee", "--host", "Back\\slash"}, true, "--host needs a name"},
        {{"--mode", "Netmelee", "--host", ""}, true, "--host needs a name"},
        {{"--mode", "Netmelee", "--host", " Padded"}, true, "--host needs a name"},
        {{"--mode", "Netmelee", "--host", longName}, true, "--host needs a name of 1 to 63"},
        {{"--mode", "Netmelee", "--host", "A", "--player", "100%"}, true, "--player needs a name"},
        {{"--mode", "Netmelee", "--host", "A", "--player"}, false, "--player needs a value"},
        {{"--mode", "Netmelee", "--host", "A", "--players", "17"}, true, "--players needs a whole number from 1 to 16"},
        {{"--mode", "Netmelee", "--host", "A", "--players", "0"}, true, "--players needs a whole number"},
        {{"--mode", "Netmelee", "--host", "A", "--players", "-2"}, true, "--players needs a whole number"},
        {{"--mode", "Netmelee", "--join", "127.0.0.1", "--players", "3"}, true, "--players goes with --host"},
        {{"--mode", "Netsortie", "--join", "127.0.0.1", "--seconds", "10"}, true, "--seconds goes with --host"},
        {{"--mode", "Netmelee", "--host", "A", "--port", "99"}, true, "--port needs a whole number from 1024"},
        {{"--mode", "Netmelee", "--host", "A", "--port", "65536"}, true, "--port needs a whole number"},
        {{"--mode", "Netsortie", "--host", "A", "--aircraft", "Stormwing"}, true, "--aircraft goes with --mode Netmelee"},
        {{"--mode", "Netmelee", "--host", "A", "--aircraft", "../Stormwing"}, true, "--aircraft needs the plain name"},
        {{"--port", "47946"}, true, "go with --host or --join"},
        {{"--password-file", "secret.txt"}, true, "go with --host or --join"},
        {{"--mode", "Netmelee", "--host", "A", "--password-file", ""}, true, "--password-file needs a file"},
        {{"--mode", "Netmelee", "--host", "A", "--say", ""}, true, "--say needs a line of 1 to 180"},
        {{"--mode", "Netmelee", "--host", "A", "--say", std::string(181, 'o')}, true, "--say needs a line of 1 to 180"},
        {{"--mode", "Netmelee", "--host", "A", "--say", "bell\a"}, true, "none of them a control character"},
        {{"--mode", "Netsortie", "--host", "A", "--coop-seats", "wingmen"}, true, "--coop-seats needs leads or wings"},
        {{"--mode", "Netmelee", "--host", "A", "--coop-seats", "wings"}, true, "--coop-seats goes with --host and --mode Netsortie"},
        {{"--mode", "Netsortie", "--join", "127.0.0.1", "--coop-seats", "wings"}, true, "--coop-seats goes with --host"},
    };
    for (const Case& c : cases) {
        // The row is constant, so its words are copied before the flight is added to them.
        std::vector<std::string> words = c.words;
        if (c.withFlight) words.insert(words.end(), flight.begin(), flight.end());
        SimhostOptions options;
        std::string error;
        EXPECT_FALSE(_ParseWords(words, options, error)) << c.message;
        // On a failure both texts are printed, the expected one and the one given, because a row
        // can also be refused for a different reason than the one it is meant to test.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << " / " << error;
    }
}

// A mode that registers no mission control cannot take a mission: said, and nothing is flown.
TEST(SimhostSetup, AMissionWithoutAMissionControlIsAUsageError) {
    // No deliverables are loaded into this host, so no mode has registered a mission control when
    // the mission is prepared.
    Host host(TestHostSettings());
    SimhostMissionOptions options;
    options.missionFile = "Demo";
    // Capturing has to start before the call, as the reason goes to the error stream and not into
    // a returned string. Fetching the text below also ends the capture, so it can be done just
    // once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrepareMission(host, options), SIMHOST_EXIT_BAD_ARGUMENTS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--mission needs a mode with a mission control"), std::string::npos);
    // With no mission named there is nothing that needs a mission control, so the same host must
    // answer with the normal code.
    EXPECT_EQ(PrepareMission(host, SimhostMissionOptions{}), SIMHOST_EXIT_NORMAL);
}

}  // namespace
