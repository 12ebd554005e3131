// Menu code through the host's demo menu-code library, loaded from lib/ as a run loads it.
#include <dlfcn.h>

#include "tests/menus/menu_fixture.h"
#include "tests/support/fake_msn.h"

namespace {

// Main names DemoMenuCode bare and Options names it with .dll, so both spellings are tried; Second
// has no code library, and Sneaky puts a path in front of the name.
const char* const kCodeMenus =
    "[Main]\nBackgroundImage=main.bmp\nMenuCodeDLL=DemoMenuCode\nMenuItem001=ToOptions\nMenuItem002=ToSecond\n\n"
    "[ToOptions]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=OPTIONS\nDestinationMenu=Options\n\n"
    "[ToSecond]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nDestinationMenu=Second\n\n"
    "[Options]\nBackgroundImage=options.bmp\nMenuCodeDLL=DemoMenuCode.dll\nMenuItem001=ToSecond\n\n"
    "[Second]\nBackgroundImage=second.bmp\n\n"
    "[Sneaky]\nBackgroundImage=main.bmp\nMenuCodeDLL=..\\lib\\DemoMenuCode\n";

// RTLD_NOLOAD yields a handle only when the library is already in the process, so asking never
// loads it.
bool DemoLibraryLoaded() {
    void* handle = dlopen(ENGINE_BINARY_DIR "/lib/DemoMenuCode.so", RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    // A successful probe adds a reference of its own; kept, it would hold the library in memory
    // and the check after StopRun would fail.
    dlclose(handle);
    return true;
}

}  // namespace

// Main's code is object 1 and Options' is object 2. Object 1 gets focus value 0 before object 2
// starts, and value 1 only after object 2 has exited.
TEST_F(MenuTest, OldMenuLosesFocusBeforeTheNewCodeStartsAndExitsBeforeTheReturn) {
    WriteMenus("StartMenu=Main", kCodeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    StepAt();
    manager.mnuPostMessage(MNU_MSG_BACK, 0);
    StepAt();
    std::vector<std::string> expected = {"InitMenuCode 1 0", "FocusChanged 1 0", "InitMenuCode 2 0",
                                         "ExitMenuCode 2 0", "FocusChanged 1 1"};
    EXPECT_EQ(codeLog.Lines(), expected);
}

TEST_F(MenuTest, TwoMenusNamingOneLibraryLoadItTwice) {
    WriteMenus("StartMenu=Main", kCodeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    StepAt();
    ASSERT_EQ(manager.GetHistoryCount(), 2);
    // History entry 0 is Main and entry 1 is Options. dlopen counts references and gives the same
    // handle for a library already loaded, hence equal pointers for two loads.
    void* first = manager.GetHistoryMenu(0)->GetCodeLibrary();
    void* second = manager.GetHistoryMenu(1)->GetCodeLibrary();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    manager.mnuPostMessage(MNU_MSG_BACK, 0);
    StepAt();
    // Back drops only the load of Options, so Main's still holds the library until StopRun.
    EXPECT_TRUE(DemoLibraryLoaded());
    StopRun();
    EXPECT_FALSE(DemoLibraryLoaded());
    int inits = 0, exits = 0;
    for (const std::string& line : codeLog.Lines()) {
        // rfind from position 0 matches only at the start of the line, and the true or false
        // result adds 1 or 0.
        inits += line.rfind("InitMenuCode", 0) == 0;
        exits += line.rfind("ExitMenuCode", 0) == 0;
    }
    EXPECT_EQ(inits, 2);
    EXPECT_EQ(exits, 2);
}

// Both messages are posted before a single step. The goto acts first, so 42 arrives at object 2,
// the code of Options, and not at Main's.
TEST_F(MenuTest, GotoThenMessageToCodeReachesTheNewMenu) {
    WriteMenus("StartMenu=Main", kCodeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    manager.mnuPostMessage(MNU_MSG_TO_MENU_CODE, 42);
    StepAt();
    std::vector<std::string> lines = codeLog.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "MenuMessage 2 42");
}

TEST_F(MenuTest, GotoPostedFromUpdateActsInTheNextFrame) {
    WriteMenus("StartMenu=Main", kCodeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_TO_MENU_CODE, 1002);
    StepAt();  // the message reaches the code; its Update of this frame posts the goto
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Main");
    StepAt();
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Second");
}

// Refusing the library does not fail the run: the menu starts without code, and nothing reaches
// the log.
TEST_F(MenuTest, CodeLibraryNameThatIsNotBareIsRefused) {
    WriteMenus("StartMenu=Sneaky", kCodeMenus);
    ASSERT_TRUE(StartRun());
    EXPECT_EQ(Current()->GetCodeLibrary(), nullptr);
    EXPECT_TRUE(codeLog.Lines().empty());
}

// Without MSN the library still loads but gives no code object. The first run must stop before the
// second starts with MSN registered.
TEST_F(MenuTest, MissionScreenLibraryHandsOutTheScreenOfMsnOnlyWhenRegistered) {
    WriteMenus("StartMenu=Debrief", "[Debrief]\nBackgroundImage=main.bmp\nMenuCodeDLL=DebriefMenuCode\n");
    ASSERT_TRUE(StartRun());
    EXPECT_NE(Current()->GetCodeLibrary(), nullptr);
    EXPECT_EQ(Current()->GetCodeObject(), nullptr);
    StopRun();

    FakeMissionControl mission;
    ASSERT_TRUE(mission.Register(*host));
    ASSERT_TRUE(StartRun());
    StopRun();
    EXPECT_EQ(mission.log.Count("msnInitDebriefMenuCode"), 1);
    EXPECT_EQ(mission.log.Count("msnExitDebriefMenuCode"), 1);
    EXPECT_EQ(mission.log.Count("msnInitBriefingMenuCode"), 0);
    // The fake is a local that dies before TearDown resets the host, so the host must let go of it
    // here.
    host->Unregister("MSN");
}
