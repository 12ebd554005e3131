// Menus built from their sections and the navigation messages of the menu step.
#include "tests/menus/menu_fixture.h"

namespace {

// Main leads to Options (item 1) and Quit-less items; Options leads to Deep; Deep jumps to Main.
const char* const kThreeMenus =
    "[Main]\nBackgroundImage=main.bmp\nMenuItem001=ToOptions\nMenuItem002=ToDeep\n\n"
    "[ToOptions]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=OPTIONS\nTextPosition=100,100\n"
    "DestinationMenu=Options\n\n"
    "[ToDeep]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nTextPosition=100,200\n"
    "DestinationMenu=Deep\n\n"
    "[Options]\nBackgroundImage=options.bmp\nRememberMenu=TRUE\nMenuItem001=ToDeep\n\n"
    "[Deep]\nBackgroundImage=deep.bmp\nRememberMenu=FALSE\nMenuItem001=ToMain\n\n"
    "[ToMain]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=BACK\nDestinationMenu=Main\n";

}  // namespace

TEST_F(MenuTest, ItemNumbersStopAtTheFirstGap) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=A\nMenuItem002=B\nMenuItem004=D\n\n"
               "[A]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=START\n\n"
               "[B]\nMenuItemType=WIDGET\n\n"
               "[D]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=QUIT\n");
    ASSERT_TRUE(StartRun());
    // Item 2 is of an unknown type: its number is used, the item skipped.
    EXPECT_EQ(Current()->GetNumberCount(), 2);
    EXPECT_EQ(Current()->GetItemCount(), 1);
    EXPECT_NE(Current()->GetItemByNumber(1), nullptr);
    EXPECT_EQ(Current()->GetItemByNumber(2), nullptr);
    EXPECT_EQ(Current()->GetItemByNumber(4), nullptr);
}

TEST_F(MenuTest, ItemKeysPast255AreRefused) {
    std::string sections = "[Main]\nBackgroundImage=main.bmp\n";
    for (int n = 1; n <= 260; ++n) {
        char key[64];
        std::snprintf(key, sizeof key, "MenuItem%03d=T\n", n);
        sections += key;
    }
    sections += "\n[T]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=START\n";
    WriteMenus("StartMenu=Main", sections);
    ASSERT_TRUE(StartRun());
    EXPECT_EQ(Current()->GetNumberCount(), 255);
    EXPECT_EQ(Current()->GetItemCount(), 255);
    EXPECT_NE(Current()->GetItemByNumber(255), nullptr);
    EXPECT_EQ(Current()->GetItemByNumber(256), nullptr);
}

TEST_F(MenuTest, HotSpotPixelsSelectItemsByNumber) {
    // Pixel values 0 (nothing), 1, 2 and 9 (above the count) along the top row.
    WriteHotSpots("spots.bmp", 4, 1, {0, 1, 2, 9});
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nHotSpotImage=spots\nMenuItem001=A\nMenuItem002=B\n\n"
               "[A]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nTextPosition=300,300\n\n"
               "[B]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=QUIT\nTextPosition=300,400\n");
    ASSERT_TRUE(StartRun());
    int expected[] = {-1, 1, 2, -1};
    for (int x = 0; x < 4; ++x) {
        StepAt(x, 0);
        EXPECT_EQ(manager.mnuGetFocusItem(), expected[x]) << "pixel " << x;
    }
}

TEST_F(MenuTest, OfTwoOverlappingItemsTheFirstCreatedIsHovered) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=A\nMenuItem002=B\n\n"
               "[A]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nTextPosition=100,100\n\n"
               "[B]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=QUIT\nTextPosition=100,100\n");
    ASSERT_TRUE(StartRun());
    StepAt(110, 110);
    EXPECT_EQ(manager.mnuGetFocusItem(), 1);
}

TEST_F(MenuTest, OnlyTheFirstGotoOfAStepActs) {
    WriteMenus("StartMenu=Main", kThreeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 2);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Options");
    EXPECT_EQ(manager.GetHistoryCount(), 2);
    // A code above the known ones is taken and ignored.
    manager.mnuPostMessage(9, 0);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_EQ(manager.GetHistoryCount(), 2);
}

TEST_F(MenuTest, RememberingMenuLeftAndReturnedToKeepsTheNameStack) {
    WriteMenus("StartMenu=Options", kThreeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPushMenuName("Briefing");
    int names = manager.GetNameCount();
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    StepAt();
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Deep");
    EXPECT_EQ(manager.GetNameCount(), names + 1);
    manager.mnuPostMessage(MNU_MSG_BACK, 0);
    StepAt();
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Options");
    ASSERT_EQ(manager.GetNameCount(), names);
    EXPECT_STREQ(manager.GetName(names - 1), "Briefing");
}

TEST_F(MenuTest, JumpFromDeepInTheHistoryLeavesOneMenu) {
    WriteMenus("StartMenu=Main", kThreeMenus);
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    StepAt();
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    StepAt();
    ASSERT_EQ(manager.GetHistoryCount(), 3);
    manager.mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, 1);
    StepAt();
    EXPECT_EQ(manager.GetHistoryCount(), 1);
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Main");
    // Only the background of the one menu is left.
    EXPECT_EQ(display->Live("background").size(), 1u);
}

// A way back that names a menu the player came through returns to it: the history and the name
// stack stay as they were however often the round is made.
TEST_F(MenuTest, AWayBackToAMenuInTheHistoryReturnsToItRatherThanStackingItAgain) {
    WriteMenus("StartMenu=Main", kThreeMenus);
    ASSERT_TRUE(StartRun());
    MenuClass* main = Current();
    const int names = manager.GetNameCount();
    for (int round = 0; round < 3; ++round) {
        manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);  // Main -> Options
        StepAt();
        manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);  // Options -> Deep
        StepAt();
        ASSERT_EQ(manager.GetHistoryCount(), 3) << "round " << round;
        manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);  // Deep's way back names Main
        EXPECT_EQ(StepAt(), 0);
        EXPECT_EQ(manager.GetHistoryCount(), 1) << "round " << round;
        EXPECT_EQ(Current(), main) << "round " << round;
        EXPECT_TRUE(Current()->HasInput());
        EXPECT_STREQ(manager.GetCurrentMenuName(), "Main");
        // The names are as entering Main on top would leave them: Main and Options pushed theirs
        // when they were left (both remember), and Deep, which does not, pushed none.
        ASSERT_EQ(manager.GetNameCount(), names + 2 * (round + 1)) << "round " << round;
        EXPECT_STREQ(manager.GetName(names + 2 * round), "Main") << "round " << round;
        EXPECT_STREQ(manager.GetName(names + 2 * round + 1), "Options") << "round " << round;
        EXPECT_EQ(display->Live("background").size(), 1u) << "round " << round;
    }
}

TEST_F(MenuTest, MissingSectionGivesAnEmptyMenu) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=Nowhere\n\n"
               "[Nowhere]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nDestinationMenu=NoSuchMenu\n");
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_EQ(manager.GetHistoryCount(), 2);
    EXPECT_EQ(Current()->GetItemCount(), 0);
    manager.mnuPostMessage(MNU_MSG_BACK, 0);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Main");
}

TEST_F(MenuTest, GotoWithoutDestinationEndsTheRunUnlessADefaultIsSet) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=Nowhere\n\n"
               "[Nowhere]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\n\n"
               "[Fallback]\nBackgroundImage=fallback.bmp\n");
    ASSERT_TRUE(StartRun());
    manager.mnuPostMessage(MNU_MSG_JUMP_ITEM_MENU, 1);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_EQ(manager.GetHistoryCount(), 1);
    manager.mnuSetDefaultMenu("Fallback");
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    EXPECT_EQ(StepAt(), 0);
    EXPECT_STREQ(manager.GetCurrentMenuName(), "Fallback");
    manager.mnuSetDefaultMenu(nullptr);
    manager.mnuPostMessage(MNU_MSG_BACK, 0);
    StepAt();
    manager.mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 1);
    EXPECT_EQ(StepAt(), 2);
}

TEST_F(MenuTest, HotSpotImageLoadedAgainHoldsOnlyTheNewPixels) {
    // A second load frees the first buffer (the sanitizer's leak check sees any left behind).
    WriteHotSpots("first.bmp", 2, 1, {1, 1});
    WriteHotSpots("second.bmp", 2, 2, {3, 4, 5, 6});
    HotSpotImage image;
    ASSERT_TRUE(image.Load((root + "/first.bmp").c_str()));
    ASSERT_TRUE(image.Load((root + "/second.bmp").c_str()));
    EXPECT_EQ(image.GetPixel(1, 0), 4);
    EXPECT_EQ(image.GetPixel(0, 1), 5);
    // A failed load leaves nothing loaded.
    EXPECT_FALSE(image.Load((root + "/missing.bmp").c_str()));
    EXPECT_EQ(image.GetPixel(0, 0), -1);
}
