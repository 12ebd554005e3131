// simhost --menus on the demo menus and their input script, as a person would run it.
#include <gtest/gtest.h>

#include "tests/support/run_simhost.h"

TEST(SimhostMenus, DemoMenusClickIntoTheHangarBackAndQuit) {
    SimhostRun run = RunSimhost("--data " ENGINE_SOURCE_DIR "/data --menus 'Menus\\Startup' --input 'Menus\\DemoInput.txt'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* inOrder[] = {"menu background: Menus\\MainMenu.bmp", "menu code 1: Click 1",
                             "menu background: Menus\\SubMenu.bmp", "menu code 2: InitMenuCode 0",
                             "menu code 2: ExitMenuCode 0", "menu code 1: FocusChanged 1",
                             "menu code 1: Click 3", "menu code 1: ExitMenuCode 0", "menus ended: 0"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found;
    }
    EXPECT_EQ(run.output.find("still loaded"), std::string::npos) << run.output;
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
