// The menus as a session: the mode library a menu needs is loaded between two runs of the menus,
// and the menus go on where the player was.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/simhost_menus.h"
#include "host/simhost_startup.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/host_menu_steps.h"
#include "tests/support/run_simhost.h"

namespace {

namespace fs = std::filesystem;

// In this process, as simhost runs a session, so the deliverables' folders can hold, before the
// built ones, an instant-action library that cannot be loaded. The player clicks Instant action:
// the change of mode fails, the main menu comes back naming the library in its notice (orange,
// at the bottom), the libraries after the mode are loaded again, and Quit ends the session.
TEST(MenuSession, AModeLibraryThatFailsToLoadIsNamedAndTheMainMenuStays) {
    if (!HostLibrariesBuilt({"Panelworks", "DemoMenuCode", "Camwarden", "Weatherworks", "Skyloop"}))
        GTEST_SKIP() << "the menus or the flight's libraries are not built";
    TemporaryFolder folder;
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", folder.Path() + "/data", fs::copy_options::recursive);
    fs::create_directory(folder.Path() + "/lib");
    folder.Write("lib/Quickfray.so", "not a library\n");
    folder.Write("data/Session.txt", "5 MOUSE 420 265\n10 CLICK\n40 KEY F12\n50 MOUSE 190 310\n55 CLICK\n");
    std::vector<std::string> words = {"simhost", "--data", folder.Path() + "/data", "--menus", "Menus\\Startup",
                                      "--input", "Session.txt", "--screenshots", folder.Path()};
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    SimhostOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimhostArguments(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    fs::current_path(options.dataRoot);
    ASSERT_TRUE(TakeMenusFlight(options.menus, options.flight));
    HostSettings settings;
    settings.deliverableFolders = {folder.Path() + "/lib", ENGINE_LIB_DIR};
    settings.scriptedClock = true;
    int result = -1;
    std::string mode, said, told;
    bool flightLibraryBack = false;
    {
        Host host(settings);
        ASSERT_EQ(LoadDeliverables(host, options), SIMHOST_EXIT_NORMAL);
        SimhostModeChange modes;
        modes.mode = &mode;
        modes.change = [&](const std::string& wanted) { return ChangeModeLibrary(host, options, mode, wanted); };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        result = RunMenusAndFlights(host, options.menus, modes, [] {
            ADD_FAILURE() << "nothing is flown";
            return 1;
        });
        said = testing::internal::GetCapturedStdout();
        told = testing::internal::GetCapturedStderr();
        flightLibraryBack = host.Modules().IsLoaded("Skyloop") && host.Modules().IsLoaded("Camwarden");
    }
    fs::current_path(folder.Path());
    EXPECT_EQ(result, 0) << said << told;
    EXPECT_EQ(mode, "");
    EXPECT_TRUE(flightLibraryBack);
    EXPECT_NE(told.find("the Quickfray library could not be loaded"), std::string::npos) << told;
    const char* inOrder[] = {"mode needed: Quickfray for QuickfrayMenu", "menus ended: 0",
                             "menu background: Menus\\MainMenu.bmp", "menu screenshot: ", "Exit 2", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = said.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << said;
        at = found + 1;
    }
    EXPECT_EQ(said.find("PostGoto"), std::string::npos) << "the main menu stays\n" << said;
    int width = 0, height = 0;
    std::vector<uint32_t> shot = ReadBmpPixels(folder.Path() + "/MenuShot001.bmp", &width, &height);
    ASSERT_EQ(width * height, 640 * 480);
    int notice = 0;
    for (int y = 430; y < 470; ++y)
        for (int x = 170; x < 640; ++x) {
            uint32_t pixel = shot[static_cast<size_t>(y) * 640 + x];
            int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
            notice += red > 200 && green > 120 && green < 200 && blue < 110;
        }
    EXPECT_GT(notice, 100) << "the notice's orange text";
}

// The network menu's game list chooses the network mode: with the dogfight chosen and the
// co-operative mode loaded, Host loads the dogfight's mode first, the menus come back to the
// network menu and click Host again, which now goes on to the player's name (empty here, so the
// notice names the mistake); Back and Quit end the session.
TEST(MenuSession, TheNetworkGameChosenIsTheModeLoadedBeforeItIsHosted) {
    if (!HostLibrariesBuilt({"Panelworks", "NetworkMenuCode", "Netsortie", "Netmelee", "DirectPlay"}))
        GTEST_SKIP() << "the network menus or modes are not built";
    TemporaryFolder folder;
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", folder.Path(), fs::copy_options::recursive);
    std::string options = TemporaryFolder::Read(folder.Path() + "/Options.ini");
    for (auto [from, to] : {std::pair<std::string, std::string>{"GameMode=Netsortie", "GameMode=Netmelee"},
                            {"PlayerName=Ada Vance", "PlayerName="}}) {
        size_t at = options.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        options.replace(at, from.size(), to);
    }
    folder.Write("Options.ini", options);
    folder.Write("Input.txt", "5 MOUSE 420 400\n10 CLICK\n40 MOUSE 492 172\n45 CLICK\n"
                              "90 MOUSE 32 450\n95 CLICK\n120 MOUSE 190 310\n125 CLICK\n");
    SimhostRun run = RunSimhostWithin(300, "D3D8_BACKEND=record",
                                      "--data " + folder.Path() +
                                          " --verbose --mode Netsortie --menus 'Menus\\Startup' --input Input.txt"
                                          " --flight Flight Flight.ini --frames 60 --fixed-clock");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"mode needed: Netmelee for NetworkMenu", "ModeChosen 2", "menus ended: 0",
                             "MSN: Netsortie MissionControl DLL Deinitialized", "PostGoto 9", "Click 2", "Notice ",
                             "Exit 2", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
    EXPECT_EQ(run.output.find("Hosted"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("mission from the menus"), std::string::npos) << "nothing is flown\n" << run.output;
}

}  // namespace

namespace {

// A game that cannot be hosted (its discovery port held by another program) is said on the network
// menu's notice line and opens no lobby: the player stays in the network menu, whose Back and the
// main menu's Quit end the session.
TEST(MenuSession, AGameThatCannotBeHostedIsSaidAndOpensNoLobby) {
    if (!HostLibrariesBuilt({"Panelworks", "NetworkMenuCode", "LobbyMenuCode", "Netsortie", "DirectPlay"}))
        GTEST_SKIP() << "the network menus or modes are not built";
    TemporaryFolder folder;
    fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", folder.Path(), fs::copy_options::recursive);
    // The system's choice of a free port, then held while the game is hosted on it.
    int held = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    folder.Write("Input.txt", "5 MOUSE 420 400\n10 CLICK\n40 MOUSE 492 172\n45 CLICK\n"
                              "90 MOUSE 32 450\n95 CLICK\n120 MOUSE 190 310\n125 CLICK\n");
    SimhostRun run = RunSimhostWithin(300, "D3D8_BACKEND=record DPLAY8_DISCOVERY_PORTS=" + port + "-" + port,
                                      "--data " + folder.Path() +
                                          " --mode Netsortie --menus 'Menus\\Startup' --input Input.txt"
                                          " --flight Flight Flight.ini --frames 60 --fixed-clock");
    close(held);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"Click 2", "Notice ", "Exit 2", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
    EXPECT_EQ(run.output.find(": Hosted "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(": Lobby "), std::string::npos) << "a lobby of no game opened\n" << run.output;
}

}  // namespace
