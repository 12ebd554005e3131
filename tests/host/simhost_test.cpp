#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host.h"
#include "host/simhost_startup.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

TEST(Simhost, ExitCodesForItsArguments) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() + "/data");
    struct Case {
        const char* arguments;
        int exitCode;
    } cases[] = {
        {"--bogus", 2},
        {"--data", 2},
        {"--data ''", 2},
        {"--data no-such-folder", 2},
        {"--mode", 2},
        {"--mode NoSuchMode", 2},
        {"--mode ../Skyloop", 2},
        {"stray", 2},
        {"--help", 0},
        {"--data DATA", 0},  // the data root resolves in any case
        {"--verbose", 0},    // data/ by default
        {"", 2},             // nothing asked: its usage, as for a mistake
    };
    for (const Case& c : cases) {
        SimhostRun run = RunSimhost(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    }
    // A mistake is said in a line that stays in view, with where the usage is; nothing asked shows the usage.
    EXPECT_EQ(RunSimhost("--bogus").output, "simhost: unknown argument --bogus\nsimhost --help lists every option\n");
    EXPECT_NE(RunSimhost("").output.find("usage:"), std::string::npos);
}

// The window library and the thirty it brings are loaded only for a window or sound: a headless
// run, which loads every deliverable, never maps it.
TEST(Simhost, AHeadlessRunNeverLoadsTheWindowLibrary) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() + "/data");
    SimhostRun run = RunSimhost("--data '" + folder.Path() + "/data'", "LD_DEBUG=files");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Renderworks.so"), std::string::npos) << "the deliverables were not loaded";
    EXPECT_EQ(run.output.find("libSDL2"), std::string::npos);
}

// A mode asked for on the command line that is not built is said without --verbose.
TEST(Simhost, AModeThatIsNotBuiltIsNamedWithoutVerbose) {
    if (std::filesystem::exists(std::string(ENGINE_LIB_DIR) + "/Campaign.so")) GTEST_SKIP() << "Campaign is built";
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() + "/data");
    SimhostRun run = RunSimhost("--data '" + folder.Path() + "/data' --mode campaign");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("simhost: --mode Campaign: the Campaign library is not built"), std::string::npos)
        << run.output;
}

TEST(Simhost, ArgumentsParse) {
    const char* argv[] = {"simhost", "--verbose", "--data", "Some\\Root", "--mode", "quickfray"};
    SimhostOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimhostArguments(6, argv, options, error)) << error;
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.dataRoot, "Some\\Root");
    EXPECT_EQ(options.mode, "Quickfray");
}

// Copies of a test library under the deliverables' names, in a folder of their own.
class StartupOrder : public ::testing::Test {
protected:
    TemporaryFolder folder;
    void Provide(const char* name, const char* library = "NamedLibrary") {
        std::filesystem::copy_file(std::string(ENGINE_TESTLIB_DIR) + "/" + library + ".so",
                                   folder.Path() + "/" + name + ".so");
    }
    HostSettings Settings() {
        HostSettings settings;
        settings.deliverableFolders = {folder.Path()};
        return settings;
    }
};

TEST_F(StartupOrder, LoadsWhatIsBuiltInOrder) {
    for (const char* name : {"Skyloop", "Renderworks", "Earthworks", "Camwarden", "Netmelee", "Panelworks"}) Provide(name);
    Host host(Settings());
    SimhostOptions options;
    options.mode = "Netmelee";
    EXPECT_EQ(LoadDeliverables(host, options), SIMHOST_EXIT_NORMAL);
    EXPECT_EQ(host.Modules().LoadedModules(),
              (std::vector<std::string>{"Earthworks", "Renderworks", "Panelworks", "Netmelee", "Camwarden", "Skyloop"}));
}

TEST_F(StartupOrder, OnlyTheModeAskedForIsLoaded) {
    Provide("Campaign");
    Provide("Quickfray");
    Host host(Settings());
    EXPECT_EQ(LoadDeliverables(host, SimhostOptions()), SIMHOST_EXIT_NORMAL);
    EXPECT_TRUE(host.Modules().LoadedModules().empty());
    SimhostOptions options;
    options.mode = "Solosortie";  // asked for and not built
    Host other(Settings());
    EXPECT_EQ(LoadDeliverables(other, options), SIMHOST_EXIT_FAILED);
}

TEST_F(StartupOrder, AFailingLibraryFailsTheRunAndTheOthersStillLoad) {
    Provide("Earthworks");
    Provide("Sparkfield", "FailingInit");
    Provide("Skyloop");
    Host host(Settings());
    EXPECT_EQ(LoadDeliverables(host, SimhostOptions()), SIMHOST_EXIT_FAILED);
    EXPECT_EQ(host.Modules().LoadedModules(), (std::vector<std::string>{"Earthworks", "Skyloop"}));
}

TEST_F(StartupOrder, ObjectTypeLibrariesGoThroughTheHostsObjectManager) {
    Provide("Earthworks");
    Provide("Landfix");  // an engine-style library: no object-type export, so OBJ refuses it
    {
        Host host(Settings());
        EXPECT_EQ(LoadDeliverables(host, SimhostOptions()), SIMHOST_EXIT_FAILED);
        EXPECT_EQ(host.Modules().LoadedModules(), (std::vector<std::string>{"Earthworks"}));
    }
    // With a fake in OBJ's place there is nothing to start them with: they are skipped. (One
    // host at a time: a second host would share the library the first one still has loaded.)
    HostSettings settings = Settings();
    settings.unregisteredCodes = {"OBJ"};
    Host withoutObjects(settings);
    EXPECT_EQ(LoadDeliverables(withoutObjects, SimhostOptions()), SIMHOST_EXIT_NORMAL);
}

}  // namespace

// A dogfight player flying by hand whose script holds the gun's trigger to the end of the flight,
// under the host's default control map (which binds no aircraft control): his rounds are logged
// as his, every one of them, and the result line counts them.
TEST(Simhost, ADogfightPlayerHoldingTheTriggerHasHisRoundsCounted) {
    for (const char* library : {"Netmelee", "DirectPlay", "Wingframe", "Skyloop"})
        if (!std::filesystem::exists(std::string(ENGINE_LIB_DIR) + "/" + library + ".so"))
            GTEST_SKIP() << library << " is not built";
    TemporaryFolder folder;
    const std::filesystem::path root = std::filesystem::path(folder.Path()) / "data";
    std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data", root, std::filesystem::copy_options::recursive);
    std::string options;
    {
        std::ifstream in(root / "Options.ini");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("ForceAIPilot=", 0) == 0) line = "ForceAIPilot=0";
            if (line.rfind("ControlMap=", 0) == 0) line = "ControlMap=";
            options += line + "\n";
        }
    }
    folder.Write("data/Options.ini", options);
    folder.Write("data/Fire.ctl", "5 HOLD FIRE_PRIMARY_GUN\n");
    SimhostRun run = RunSimhostWithin(
        120, "",
        "--data '" + root.string() +
            "' --no-drawing --mode Netmelee --flight Flight Flight.ini --fixed-clock --frames 120 --controls Fire.ctl"
            " --host Range --player Kite --aircraft Stormwing --players 1 --port 28162");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string prefix = "the player: ";
    size_t line = run.output.find("mission result ");
    ASSERT_NE(line, std::string::npos) << run.output;
    size_t counted = run.output.find(prefix, line);
    ASSERT_NE(counted, std::string::npos) << run.output;
    const int rounds = std::atoi(run.output.c_str() + counted + prefix.size());
    // The cannon fires about 17 rounds a second: nearly two seconds of a held trigger are far
    // more than the first round a burst logs at once.
    EXPECT_GT(rounds, 10) << run.output;
}
