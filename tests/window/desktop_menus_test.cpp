// The demo menus as a player works them in the window: the real menu library in the host, the
// mouse moved and clicked through SDL's event queue by a player thread that counts the menus'
// frames (never the clock), and the menus' pictures with the mouse pointer on them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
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
                while (!ended && host.Display().Frames() < from + step.frame) std::this_thread::yield();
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

}  // namespace
