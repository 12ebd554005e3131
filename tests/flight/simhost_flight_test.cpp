// simhost runs a flight: its flight options, and a run bounded by frames on the fixed clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/temporary_folder.h"
#include "tests/support/run_simhost.h"

namespace {

class SimhostFlight : public testing::Test {
protected:
    TemporaryFolder folder;
    SimhostFlight() {
        folder.Write("data/Options.ini",
                     "[GraphicsOptions]\nDisplayWidth=320\nDisplayHeight=240\nDisplayDepth=32\nObjectDetail=2\n");
        folder.Write("data/Flight/Flight.ini",
                     "[Skyloop]\nMaxTimeCompression=8\n[GraphicsSettings]\nZBufferDepth=24\nMaxVertexCount=4096\nMaxIndexCount=8192\n"
                     "[WorldSettings]\nSectorWidth=2000\nSectorHeight=2000\nSectorMaxObject=64\n");
        folder.Write("data/Flight/Script.ctl", "; update action\n2 TIME_COMPRESSION\n4 PAUSE_FLIGHT\n6 PAUSE_FLIGHT\n");
        // The demo terrain, for a terrain library that is built (a flight without one does not load).
        std::filesystem::copy(ENGINE_SOURCE_DIR "/data/Terrain", folder.Path() + "/data/Terrain",
                              std::filesystem::copy_options::recursive);
    }
    std::string Data() const { return "--data '" + folder.Path() + "/data' "; }
};

TEST_F(SimhostFlight, RunsTheFramesAskedAndExitsNormally) {
    SimhostRun run = RunSimhost(Data() + "--verbose --fixed-clock --flight Flight Flight.ini --frames 12 "
                                "--controls Flight/Script.ctl --terrain Kestrel");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The flight reads its controls from its third frame: twelve frames are ten control updates.
    EXPECT_NE(run.output.find("fltRunFlight returned 0) after 10 control updates"), std::string::npos) << run.output;

    // Bounded by time instead: frames of 17 ms add up to 0.2 s at the twelfth control update.
    run = RunSimhost(Data() + "--verbose --fixed-clock --flight Flight Flight.ini --seconds 0.2 --terrain Kestrel");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("fltRunFlight returned 0) after 12 control updates"), std::string::npos) << run.output;
}

// Screenshots asked for without --screenshots go to the folder simhost was started in, never into
// the data folder (the flight's own default is its own folder, in the data).
TEST_F(SimhostFlight, ScreenshotsWithoutAFolderGoWhereSimhostWasStarted) {
    folder.Write("start/note.txt", "simhost is started here");
    folder.Write("data/Flight/Picture.ctl", "1 SCREEN_SHOT\n");
    std::ofstream(folder.Path() + "/data/Flight/Flight.ini", std::ios::app)
        << "[ScreenShot]\nFilenameFormat=Shot%03d.bmp\nMaxScreenShot=9\n";
    SimhostRun run = RunSimhost(Data() + "--fixed-clock --flight Flight Flight.ini --frames 6 --controls Flight/Picture.ctl "
                                "--terrain Kestrel",
                                "cd '" + folder.Path() + "/start' &&");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/start/Shot001.bmp")) << run.output;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path() + "/data"))
        EXPECT_NE(entry.path().filename().string().rfind("Shot", 0), 0u) << entry.path();
}

TEST_F(SimhostFlight, RefusesFlightArgumentsItCannotUse) {
    const char* cases[] = {
        "--flight Flight",
        "--flight Flight ''",
        "--flight Flight Flight.ini --frames 0",
        "--flight Flight Flight.ini --frames many",
        "--flight Flight Flight.ini --seconds -1",
        "--flight Flight Flight.ini --seconds",
        "--flight Flight Flight.ini --controls",
        "--flight Flight Flight.ini --frames 5 --controls NoSuchScript.ctl",
        "--flight Flight Flight.ini --screenshots",
        "--flight Flight Flight.ini --frames 5 --screenshots /proc/no-folder-can-be-made-here",
    };
    for (const char* arguments : cases) {
        SimhostRun run = RunSimhost(Data() + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
    }
}

TEST_F(SimhostFlight, AMissingStartupFileIsNamedWithItsFolder) {
    // Said without --verbose, as an error of the command line, before anything is flown.
    SimhostRun run = RunSimhost(Data() + "--fixed-clock --flight Flight NoSuchFlight.ini --frames 5 --terrain Kestrel");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("simhost: --flight: no start-up file NoSuchFlight.ini in the flight folder Flight ("),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("/data/Flight)"), std::string::npos) << "the folder's own path\n" << run.output;
    EXPECT_EQ(run.output.find("fltRunFlight"), std::string::npos) << "nothing is flown\n" << run.output;
}

// A flight of no mission flies over the terrain the command line names: without one it could not
// load, and the reason is said without --verbose. simhost started with nothing to do shows its usage.
TEST_F(SimhostFlight, AFlightWithoutATerrainOrAnyArgumentIsRefusedWithTheReason) {
    SimhostRun run = RunSimhost(Data() + "--fixed-clock --flight Flight Flight.ini --frames 5");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("simhost: no terrain selected: give --terrain NAME (a folder of "), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("fltRunFlight"), std::string::npos) << "nothing is flown\n" << run.output;
    run = RunSimhost("");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output.rfind("usage: simhost ", 0), 0u) << run.output;
    // A mistyped argument is said in a line that stays in view, with where the usage is, rather
    // than above a usage that scrolls it away.
    run = RunSimhost("--verbos");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output, "simhost: unknown argument --verbos\nsimhost --help lists every option\n");
}

// A flight folder that does not exist is an error of the command line, said with or without
// --verbose; one written in another letter case or Windows-style is found.
TEST_F(SimhostFlight, AFlightFolderThatDoesNotExistIsRefused) {
    SimhostRun run = RunSimhost(Data() + "--fixed-clock --flight NoSuchFolder Flight.ini --frames 5");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("the flight folder NoSuchFolder does not exist"), std::string::npos) << run.output;
    run = RunSimhost(Data() + "--fixed-clock --flight '.\\FLIGHT' Flight.ini --frames 3 --terrain Kestrel");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
