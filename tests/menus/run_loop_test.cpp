// The run of the menus: start, the frame loop, its result and what the end leaves behind.
#include <filesystem>

#include "host/components/file_manager.h"
#include "interfaces/input_event.h"
#include "tests/menus/menu_fixture.h"

namespace {

// Item 2 leads back to Main itself, so following it enters a menu anew without a second section.
// Its text starts at 100,100, which is why the tests point at 110,110 to hit it and at 600,400 to
// miss it.
const char* const kOneMenu =
    "[Main]\nBackgroundImage=main.bmp\nMouseAnimation=Arrow\nMenuItem001=Title\nMenuItem002=Start\n\n"
    "[Arrow]\nAnimationFilename=arrow.bmp\nNumFrames=1\n\n"
    "[Title]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=MAIN_TITLE\n\n"
    "[Start]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nTextPosition=100,100\n"
    "DestinationMenu=Main\n";

}  // namespace

TEST_F(MenuTest, MissingStartupFileReturns1WithoutAFrame) {
    EXPECT_EQ(manager.mnuRunMenus("", "NoSuchFile", ""), 1);
    // A result of 1 is also what a normal quit gives, so the empty display log is what shows that
    // the run stopped before the display was touched.
    EXPECT_EQ(display->log.Count("dspInitDisplay"), 0);
    EXPECT_EQ(display->log.Count("dspUpdateDisplay"), 0);
}

TEST_F(MenuTest, StartMenuThatCannotBeBuiltEndsAfterOneStep) {
    // An empty start menu name cannot be entered.
    WriteMenus("", "");
    EXPECT_EQ(manager.mnuRunMenus("", "Menus", ""), 1);
    EXPECT_EQ(display->log.Count("dspInitDisplay"), 1);
    // The display was already up when the menu failed, so this path too must close it, exactly
    // once.
    EXPECT_EQ(display->log.Count("dspExitDisplay"), 1);
}

TEST_F(MenuTest, ExitMessageDecidesTheRunResult) {
    WriteMenus("StartMenu=Main", kOneMenu);
    struct Case {
        int parameter, result;
    } cases[] = {{2, 1}, {1, 0}, {7, 0}};
    for (const Case& c : cases) {
        // The exit is posted before the run begins, so it has to survive the start-up and be
        // handled inside the loop. The same manager runs three times, so each run must also leave
        // it fit for the next.
        manager.mnuPostMessage(MNU_MSG_EXIT, c.parameter);
        EXPECT_EQ(manager.mnuRunMenus("", "Menus", ""), c.result) << c.parameter;
    }
}

TEST_F(MenuTest, ExitWith0GoesOnWithInputOffUntilTheNextFadeIn) {
    WriteMenus("StartMenu=Main", kOneMenu);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_EXIT, 0);
    // Input goes off in the post itself, before a step has run.
    EXPECT_EQ(manager.inputEnabled, 0);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_EQ(manager.inputEnabled, 0);
    // Item 2 enters Main again, and the fade-in of that entry turns the input back on.
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 2);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_EQ(manager.inputEnabled, 1);
}

TEST_F(MenuTest, ItemGettersAnswer0WithoutAMenuAndMinus1WithoutAnItem) {
    EXPECT_EQ(manager.mnuGetFocusItem(), 0);
    EXPECT_EQ(manager.mnuGetFocusPosition(), 0);
    EXPECT_EQ(manager.mnuGetSelectedItem(), 0);
    // Starts as a non-null pointer, so the null found afterwards proves that the failed query
    // clears it.
    void* out = &out;
    EXPECT_FALSE(manager.mnuQueryItemInterface(1, MENUIF_ITEM, &out));
    EXPECT_EQ(out, nullptr);
    WriteMenus("StartMenu=Main", kOneMenu);
    ASSERT_TRUE(StartRun());
    StepAt(600, 400);
    EXPECT_EQ(manager.mnuGetFocusItem(), -1);
    EXPECT_EQ(manager.mnuGetFocusPosition(), -1);
    EXPECT_EQ(manager.mnuGetSelectedItem(), -1);
    EXPECT_FALSE(manager.mnuQueryItemInterface(7, MENUIF_ITEM, &out));
}

TEST_F(MenuTest, StopReleasesEveryDisplayObjectHandlerAndTheArchive) {
    // A folder with the archive's name is enough here for one archive to be mounted.
    std::filesystem::create_directories(root + "/MenuData.cat");
    WriteMenus("StartMenu=Main\nWaitMouseCursor=Arrow\nMenuDataFilename=MenuData.cat", kOneMenu);
    ASSERT_TRUE(StartRun());
    // One step with the mouse over the button gives the run live display objects, so the empty
    // list after the stop means something.
    StepAt(110, 110);
    EXPECT_FALSE(display->live.empty());
    EXPECT_EQ(host->Files().MountedArchives().size(), 1u);
    StopRun();
    EXPECT_TRUE(host->Files().MountedArchives().empty());
    EXPECT_TRUE(display->live.empty());
    EXPECT_EQ(display->log.Count("dspExitDisplay"), 1);
    // The handlers are gone: an event reaches nothing.
    host->Input().InjectEvent({INPUT_EVENT_KEY, 0, 0x1C, 1});
    host->Input().inpUpdateInput();
    EXPECT_EQ(manager.GetHistoryCount(), 0);
    EXPECT_EQ(manager.GetStartupIni(), nullptr);
}

TEST_F(MenuTest, ClickSelectsTheItemUnderTheMouse) {
    WriteMenus("StartMenu=Main", kOneMenu);
    ASSERT_TRUE(StartRun());
    ClickAt(110, 110);
    // Items are numbered from 1 as in MenuItem002; the text item ahead of the button counts too.
    EXPECT_EQ(manager.mnuGetSelectedItem(), 2);
    EXPECT_EQ(manager.mnuGetFocusPosition(), 2);
}
