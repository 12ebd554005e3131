// The demo menus as a player works them in the window: the real menu library in the host, the
// mouse moved and clicked through SDL's event queue by a player thread that counts the menus'
// frames (never the clock), and the menus' pictures with the mouse pointer on them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/desktop_window.h"
#include "host/host.h"
#include "host/simhost_menus.h"
#include "host/simhost_startup.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"
#include "tests/window/virtual_display.h"

namespace {

#define REQUIRE_MENUS_DISPLAY()                                                        \
    do {                                                                               \
        std::string reason;                                                            \
        if (!StartVirtualDisplay(&reason)) GTEST_SKIP() << "no virtual display: " << reason; \
    } while (0)

// One mouse step of the player: at menu frame `frame` (counted from the last step), these SDL
// events in the window's own pixels.
struct PlayerStep {
    int frame;
    std::vector<SDL_Event> events;
};

SDL_Event MouseMove(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = 1;
    event.motion.yrel = 1;
    return event;
}

SDL_Event Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

SDL_Event MouseButton(bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

struct WindowMenusRun {
    std::string output;  // what the menus' code log printed
    int result = -1;
    int frames = 0;
};

// The demo menus (Menus\Startup) in a window of the given size on the fixed clock, so frames are
// not paced; with a script the run ends 1000 frames after its last action, without one only the
// player ends it (a click on Quit, or closing the window). The player thread gives up once the
// menus have ended.
WindowMenusRun RunWindowMenus(const char* windowSize, const char* script, const std::vector<PlayerStep>& steps) {
    WindowMenusRun run;
    TemporaryFolder folder;
    std::vector<std::string> words = {"simhost", "--data", std::string(ENGINE_SOURCE_DIR) + "/data", "--window",
                                      windowSize, "--menus", "Menus\\Startup"};
    if (script) {
        words.push_back("--input");
        words.push_back(folder.Write("input.txt", script));
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    SimhostOptions options;
    std::string error;
    if (!ParseSimhostArguments(static_cast<int>(argv.size()), argv.data(), options, error)) {
        ADD_FAILURE() << error;
        return run;
    }
    std::filesystem::current_path(options.dataRoot);
    HostSettings settings;
    settings.deliverableFolders = {ENGINE_LIB_DIR};
    settings.scriptedClock = true;
    HostDesktopWindow window(true);
    {
        Host host(settings);
        if (!window.Open(options.windowWidth, options.windowHeight, false)) {
            ADD_FAILURE() << "the window does not open";
            return run;
        }
        window.Attach(host);
        host.Application().SetWindowed(true);
        if (LoadDeliverables(host, options) != SIMHOST_EXIT_NORMAL) {
            ADD_FAILURE() << "the libraries do not load";
            return run;
        }
        std::atomic<bool> ended{false};
        std::thread player([&] {
            int from = 0;
            for (const PlayerStep& step : steps) {
                while (!ended && host.Display().Frames() < from + step.frame)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // not a spin: the flight needs the core
                if (ended) return;
                from = host.Display().Frames();
                for (SDL_Event event : step.events) SDL_PushEvent(&event);
            }
        });
        testing::internal::CaptureStdout();
        run.result = RunMenus(host, options.menus);
        run.output = testing::internal::GetCapturedStdout();
        ended = true;
        player.join();
        run.frames = host.Display().Frames();
        window.Detach();
    }
    std::filesystem::current_path(folder.Path());
    return run;
}

// The main menu's Single mission (item 8) at (440, 220) of the menus' 640 x 480, clicked as a
// quick player does (the move and the click in one frame) and in a window twice the menus' size
// (the press in a frame of its own, the pointer held still for a while before it is let go).
TEST(DesktopMenusTest, AClickLandsOnTheItemUnderThePointer) {
    REQUIRE_MENUS_DISPLAY();
    struct Case {
        const char* what;
        const char* windowSize;
        std::vector<PlayerStep> steps;
    } cases[] = {
        {"moved and clicked in one frame", "640x480",
         {{5, {MouseMove(440, 220), MouseButton(true, 440, 220), MouseButton(false, 440, 220)}}, {10, {Quit()}}}},
        {"in a stretched window", "1280x960",
         {{5, {MouseMove(880, 440)}}, {5, {MouseButton(true, 880, 440)}}, {5, {MouseButton(false, 880, 440)}}, {10, {Quit()}}}},
    };
    for (const Case& c : cases) {
        WindowMenusRun run = RunWindowMenus(c.windowSize, nullptr, c.steps);
        EXPECT_NE(run.output.find("menu code 1: Click 8"), std::string::npos) << c.what << "\n" << run.output;
    }
}

// Without a script nothing ends the menus but the player: long after the frames a script's end
// would wait, the main menu still takes the click on Quit (item 3, at (196, 310)), a quit the
// player chose.
TEST(DesktopMenusTest, WithoutAScriptTheMenusWaitForThePlayer) {
    REQUIRE_MENUS_DISPLAY();
    WindowMenusRun run = RunWindowMenus(
        "640x480", nullptr,
        {{1100, {MouseMove(196, 310)}}, {3, {MouseButton(true, 196, 310)}}, {3, {MouseButton(false, 196, 310)}}});
    EXPECT_GT(run.frames, 1100);
    EXPECT_NE(run.output.find("menu code 1: Exit 2"), std::string::npos) << run.output;
    EXPECT_EQ(run.result, 0) << run.output;
}

// The mouse pointer is a white arrow whose tip is the pointer's spot, on the main menu and on the
// mission screens' menu alike (headless pictures: the window shows the same).
TEST(DesktopMenusTest, TheMousePointerIsAWhiteArrowOnEveryMenu) {
    TemporaryFolder folder;
    folder.Write("input.txt", "5 MOUSE 300 250\n10 KEY F12\n");
    for (const char* startup : {"Menus\\\\Startup", "Menus\\\\Screens"}) {
        std::filesystem::remove(folder.Path() + "/MenuShot001.bmp");
        SimhostRun run = RunSimhost(std::string("--data ") + ENGINE_SOURCE_DIR + "/data --menus " + startup +
                                    " --input " + folder.Path() + "/input.txt --screenshots " + folder.Path());
        int width = 0, height = 0;
        std::vector<uint32_t> shot = ReadBmpPixels(folder.Path() + "/MenuShot001.bmp", &width, &height);
        ASSERT_EQ(width * height, 640 * 480) << startup << "\n" << run.output;
        auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * 640 + x] & 0x00FFFFFF; };
        // Inside the arrow, down its left edge from the tip; beside it, the menu's background.
        for (int y : {0, 3, 8, 12}) EXPECT_EQ(at(300, 250 + y), 0xFFFFFFu) << startup << " row " << y;
        EXPECT_EQ(at(302, 256), 0xFFFFFFu) << startup;
        for (int x : {305, 310, 314}) {
            EXPECT_NE(at(x, 251), 0u) << startup << " column " << x;
            EXPECT_NE(at(x, 251), 0xFFFFFFu) << startup << " column " << x;
        }
    }
}

// A player's session in the window, scripted, one simhost from start to end: at the main menu
// (no mode loaded), Single mission loads the single-mission mode, Generate sets a mission up and
// it is flown from the mission's menu; its debriefing, the mission's menu and Main menu lead back;
// Instant action loads its mode in place of the other and is flown; its debriefing's Main menu
// leads back; Campaign loads the campaign's mode and a new campaign is started; its base's Main
// menu leads back, and Quit ends the session. Each change of mode unloads the libraries that bind
// the mode's components and the mode, newest first, and loads them again in their start order.
TEST(DesktopMenusTest, EveryModeFromTheMainMenuInOneSession) {
    REQUIRE_MENUS_DISPLAY();
    TemporaryFolder folder;
    // The campaign's save and the options go into a copy of the data.
    std::filesystem::copy(std::string(ENGINE_SOURCE_DIR) + "/data", folder.Path() + "/data",
                          std::filesystem::copy_options::recursive);
    folder.Write("data/Session.txt",
                 "5 MOUSE 420 220\n10 CLICK\n"                           // Single mission
                 "40 MOUSE 545 450\n45 CLICK\n"                          // Generate
                 "70 MOUSE 560 450\n75 CLICK\n"                          // the mission's Fly
                 "100 MOUSE 570 412\n105 CLICK\n"                        // the debriefing's Done
                 "130 MOUSE 30 412\n135 CLICK\n"                         // the mission's Main menu
                 "160 MOUSE 420 265\n165 CLICK\n"                        // Instant action
                 "190 MOUSE 590 450\n195 CLICK\n"                        // its Fly
                 "220 MOUSE 40 415\n225 CLICK\n"                         // its debriefing's Main menu
                 "250 MOUSE 200 218\n255 CLICK\n"                        // Campaign
                 "280 MOUSE 220 166\n285 CLICK\n"                        // New campaign
                 "310 MOUSE 555 447\n315 CLICK\n"                        // Start
                 "340 MOUSE 40 447\n345 CLICK\n"                         // the base's Main menu
                 "370 MOUSE 190 310\n375 CLICK\n");                      // Quit
    SimhostRun run = RunSimhostWithin(600, "D3D8_BACKEND=record",
                                      "--data " + folder.Path() +
                                          "/data --verbose --window --menus 'Menus\\Startup' --input Session.txt"
                                          " --frames 60 --fixed-clock");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("running headless"), std::string::npos) << run.output;
    const char* inOrder[] = {"mode needed: Solosortie for SortieMenu",
                             "MSN: Solosortie MissionControl DLL Initialized",
                             "VMG: Camwarden DLL Initialized",
                             "FLT: Skyloop DLL Initialized",
                             "Generated ",
                             "mission from the menus: ",
                             "mission result ",
                             "mode needed: Quickfray for QuickfrayMenu",
                             "FLT: Skyloop DLL Deinitialized",
                             "ENV: Weatherworks DLL Deinitialized",
                             "VMG: Camwarden DLL Deinitialized",
                             "MSN: Solosortie MissionControl DLL Deinitialized",
                             "MSN: Quickfray MissionControl DLL Initialized",
                             "VMG: Camwarden DLL Initialized",
                             "ENV: Weatherworks DLL Initialized",
                             "FLT: Skyloop DLL Initialized",
                             "mission generated: ",
                             "mission result ",
                             "mode needed: Campaign for CampaignMenu",
                             "MSN: Quickfray MissionControl DLL Deinitialized",
                             "Started ",
                             "Exit 2",
                             "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
    EXPECT_EQ(run.output.find("still loaded"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("could not be loaded"), std::string::npos) << run.output;
}

}  // namespace
