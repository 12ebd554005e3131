// simhost --menus on the demo menus and their input script, as a person would run it.
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"
#include "tests/support/run_simhost.h"

TEST(SimhostMenus, DemoMenusClickIntoTheHangarBackAndQuit) {
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --menus 'Menus\\Startup' --input 'Menus\\DemoInput.txt'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"menu background: Menus\\MainMenu.bmp", "menu code 1: Click 1",
                             "menu background: Menus\\SubMenu.bmp", "menu code 2: InitMenuCode 0",
                             "menu code 2: ExitMenuCode 0", "menu code 1: FocusChanged 1",
                             "menu code 1: Exit 2", "menu code 1: ExitMenuCode 0", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found;
    }
    EXPECT_EQ(run.output.find("still loaded"), std::string::npos) << run.output;
}

// The menus' end codes as their items give them: "@EXIT 2" quits (the run answers 1, and nothing is
// flown after it; simhost still ends 0, the player chose it), "@EXIT 1" ends the menus to go on
// into the flight.
TEST(SimhostMenus, AQuitItemEndsTheSessionAndAFlyItemGoesOnIntoTheFlight) {
    struct Case {
        const char* item;
        int x;
        const char* exitRecord;
        const char* menusEnded;
        bool flown;
    };
    const Case cases[] = {{"Quit", 30, "menu code 1: Exit 2", "menus ended: 1", false},
                          {"Fly", 548, "menu code 1: Exit 1", "menus ended: 0", true}};
    for (const Case& test : cases) {
        TemporaryFolder folder;
        folder.Write("walk.txt", "5 MOUSE " + std::to_string(test.x) + " 447\n10 CLICK\n");
        SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --verbose --menus 'Menus\\Screens' --input " +
                                        folder.Path() + "/walk.txt --flight Flight Flight.ini --terrain Kestrel --frames 3 --fixed-clock",
                                    "D3D8_BACKEND=record");
        EXPECT_EQ(run.exitCode, 0) << test.item << "\n" << run.output;
        const size_t record = run.output.find(test.exitRecord);
        EXPECT_NE(record, std::string::npos) << test.item << "\n" << run.output;
        EXPECT_NE(run.output.find(test.menusEnded, record), std::string::npos) << test.item << "\n" << run.output;
        EXPECT_EQ(run.output.find("the flight ended") != std::string::npos, test.flown) << test.item << "\n"
                                                                                        << run.output;
    }
}

// Ctrl+Q quits from the menus as it does in flight: from the main menu and from a menu further in,
// at once (not when the script runs out), as a quit the player chose (exit 0), flying nothing.
TEST(SimhostMenus, CtrlQQuitsTheMenusFromAnyMenu) {
    const char* scripts[] = {"5 KEY Ctrl+Q\n", "5 MOUSE 200 40\n10 CLICK\n20 KEY Ctrl+Q\n"};
    for (const char* script : scripts) {
        TemporaryFolder folder;
        folder.Write("walk.txt", script);
        SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --menus 'Menus\\Startup' --input " + folder.Path() +
                                        "/walk.txt --flight Flight Flight.ini --terrain Kestrel --frames 3 --fixed-clock",
                                    "D3D8_BACKEND=discard");
        EXPECT_EQ(run.exitCode, 0) << script << run.output;
        EXPECT_NE(run.output.find("menus ended: 1"), std::string::npos) << script << run.output;
        EXPECT_EQ(run.output.find("input ran out"), std::string::npos) << script << run.output;
        EXPECT_EQ(run.output.find("the flight ended"), std::string::npos) << script << run.output;
    }
}

TEST(SimhostMenus, MissingStartupFileEndsWith1) {
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --menus NoSuchMenus");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("simhost: --menus: no start-up file NoSuchMenus"), std::string::npos) << run.output;
}

// A script that cannot be read is a fault of the command line, as a flight's control script is.
TEST(SimhostMenus, AnInputScriptThatCannotBeReadIsABadArgument) {
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --menus 'Menus\\Startup' --input NoSuchScript.txt");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("simhost: cannot read control script"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("NoSuchScript.txt"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("menus ended"), std::string::npos) << run.output;
}

TEST(SimhostMenus, TheMissionScreensShowTheLoadedMissionAndNavigateThroughItsMenus) {
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --mode Solosortie --mission Demo --menus "
                                "'Menus\\Screens' --input 'Menus\\ScreensInput.txt'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"mission loaded: CAP for STORMWING over KESTREL", "menu background: Menus\\SubMenu.bmp",
                             "menu background: Menus\\SubMenu.bmp", "menu background: Menus\\SubMenu.bmp",
                             "menus ended: 0"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }
}

namespace {

// A picture as simhost writes its screenshots; width 0 when it cannot be read.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    explicit ScreenPicture(const std::string& file) {
        pixels = ReadBmpPixels(file, &width, &height);
        if (pixels.empty()) width = height = 0;
    }
    // Red, green and blue of the pixel at x, y (rows counted from the top).
    std::array<int, 3> At(int x, int y) const {
        uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    // Whether a pixel of the rectangle passes the test.
    template <class Test> bool Any(int left, int top, int right, int bottom, Test test) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (test(At(x, y))) return true;
        return false;
    }
};

}  // namespace

// The demo menus photographed as a person sees them (F12, here from the script): the main menu's
// title in its colour; in the hangar the slider's knob on its track, not at the screen's left
// edge; Escape goes back as the hangar's Back button does.
TEST(SimhostMenus, TheScreenshotKeyPhotographsTheMenusAsShownAndEscapeGoesBack) {
    TemporaryFolder folder;
    folder.Write("walk.txt",
                 "3 KEY F12\n"
                 "5 MOUSE 200 40\n10 CLICK\n"
                 "20 MOUSE 10 470\n25 KEY F12\n"
                 "30 KEY ESCAPE\n"
                 "40 MOUSE 190 310\n45 CLICK\n");
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --menus 'Menus\\Startup' --input " + folder.Path() +
                                "/walk.txt --screenshots " + folder.Path() + "/shots");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"menu screenshot: ", "menu background: Menus\\SubMenu.bmp", "menu screenshot: ",
                             "menu code 2: Escape 3", "menu code 1: FocusChanged 1", "menus ended: 1"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + 1;
    }

    ScreenPicture mainMenu(folder.Path() + "/shots/MenuShot001.bmp");
    ASSERT_EQ(mainMenu.width, 640) << run.output;
    ASSERT_EQ(mainMenu.height, 480);
    // The title's text colour (240, 220, 160) where its label stands.
    EXPECT_TRUE(mainMenu.Any(180, 120, 400, 152, [](std::array<int, 3> c) {
        return std::abs(c[0] - 240) < 12 && std::abs(c[1] - 220) < 12 && std::abs(c[2] - 160) < 12;
    }));

    ScreenPicture hangar(folder.Path() + "/shots/MenuShot002.bmp");
    ASSERT_EQ(hangar.width, 640);
    auto light = [](std::array<int, 3> c) { return c[0] > 150 && c[1] > 150 && c[2] > 150; };
    // The knob (12 pixels wide) at the low end of the track that starts at x 380, and nothing of it
    // at the screen's left edge, where a slider no code has set would leave it.
    EXPECT_TRUE(hangar.Any(372, 252, 388, 280, light));
    EXPECT_FALSE(hangar.Any(0, 252, 16, 280, light));
}

// A single mission's menu leads to the roster, whose columns stand where its menu file puts them:
// the pilots' status is written in its own column, right of the names at the left edge.
TEST(SimhostMenus, TheMissionMenuLeadsToTheRosterLaidOutInItsColumns) {
    TemporaryFolder folder;
    folder.Write("roster.txt", "5 MOUSE 80 167\n8 CLICK\n15 MOUSE 10 470\n20 KEY F12\n25 KEY ESCAPE\n");
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --mode Solosortie --mission Demo --menus "
                                "'Menus\\Screens' --input " + folder.Path() + "/roster.txt --screenshots " +
                                folder.Path() + "/shots");
    ASSERT_EQ(run.exitCode, 1) << run.output;  // the script runs out
    ASSERT_NE(run.output.find("menu screenshot: "), std::string::npos) << run.output;
    ScreenPicture roster(folder.Path() + "/shots/MenuShot001.bmp");
    ASSERT_EQ(roster.width, 640) << run.output;
    auto text = [](std::array<int, 3> c) { return c[0] > 150 && c[1] > 150; };
    EXPECT_TRUE(roster.Any(20, 110, 120, 125, text)) << "the first pilot's name";
    EXPECT_TRUE(roster.Any(340, 110, 420, 125, text)) << "his status in its column";
}
