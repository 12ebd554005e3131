// The base of every mission screen: navigation from clicks and Escape, and the hidden footer.
#include <memory>

#include "mission/screens/menu_code_class.h"
#include "mission/screens/screen_text.h"
#include "tests/screens/screen_fixture.h"

// Each test gets a fresh screen, built once the host and its fakes are up and given up before they
// are torn down.
class ScreenBaseTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen.reset(new MenuCodeClass);
    }
    void TearDown() override {
        screen.reset();
        ScreenTest::TearDown();
    }
    struct Deleter {
        // Disposal goes through the screen's own DeleteObject, so unique_ptr must not fall back on
        // a plain delete.
        void operator()(MenuCodeClass* code) const { code->DeleteObject(1); }
    };
    std::unique_ptr<MenuCodeClass, Deleter> screen;
};

TEST_F(ScreenBaseTest, ClicksAndEscapeNavigateOnlyThroughItemsWithADestination) {
    AddItem(1, {MENUIF_DESTINATION_MENU});
    AddItem(5, {MENUIF_DESTINATION_MENU});
    AddItem(6, {MENUIF_TEXT});
    screen->InitMenuCode();
    struct Case {
        const char* what;
        InputEventRecord event;
        int focus;
        int result;
        std::vector<std::pair<int, int>> posted;
    };
    // A focus of -1 means no item is under the cursor; Escape still works there because it goes by
    // item 1, not by the focus. Flags 1 is a press and 0 a release, so only the press of Escape
    // and the release of the left button act.
    const Case cases[] = {
        {"Escape goes back keeping the history", Key(1, 1), -1, 1, {{MNU_MSG_GOTO_ITEM_MENU, 1}}},
        {"a left release on an item jumps", Button(0, 0), 5, 1, {{MNU_MSG_JUMP_ITEM_MENU, 5}}},
        {"a left release on item 1 goes back", Button(0, 0), 1, 1, {{MNU_MSG_GOTO_ITEM_MENU, 1}}},
        {"a click beside every item", Button(0, 0), -1, 0, {}},
        {"an item without destination", Button(0, 0), 6, 0, {}},
        {"the left press", Button(0, 1), 5, 0, {}},
        {"a right release", Button(1, 0), 5, 0, {}},
        {"the release of Escape", Key(1, 0), 5, 0, {}},
        {"another key", Key(0x1C, 1), 5, 0, {}},
    };
    for (const Case& c : cases) {
        // Messages pile up across calls, so one case's message would fail the next.
        mnu.messages.clear();
        mnu.focusPosition = c.focus;
        EXPECT_EQ(screen->InputEvent(&c.event), c.result) << c.what;
        EXPECT_EQ(mnu.messages, c.posted) << c.what;
    }

    // Escape where item 1 leads nowhere chooses nothing.
    mnu.items.erase(1);
    mnu.messages.clear();
    const InputEventRecord escape = Key(1, 1);
    EXPECT_EQ(screen->InputEvent(&escape), 0);
    EXPECT_TRUE(mnu.messages.empty());
    screen->ExitMenuCode();
}

TEST_F(ScreenBaseTest, FooterLabelsAreMadeHiddenInTheBottomCornersAndReleasedAtExit) {
    // The size must be set before init, which places the labels from it: 800 - 3 = 797 and 600 - 2
    // = 598 for the right one, 3 and 598 for the left.
    dsp.width = 800;
    dsp.height = 600;
    EXPECT_EQ(screen->InitMenuCode(), 1);
    EXPECT_NE(screen->mnu, nullptr);
    auto labels = dsp.Live("text");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text, GetVersionText());
    EXPECT_EQ(labels[0]->x, 797);
    EXPECT_EQ(labels[0]->y, 598);
    EXPECT_EQ(labels[1]->text, GetNoticeText());
    EXPECT_EQ(labels[1]->x, 3);
    EXPECT_EQ(labels[1]->y, 598);
    for (FakeDisplayObject* label : labels) EXPECT_FALSE(label->visible);

    screen->ExitMenuCode();
    EXPECT_EQ(screen->mnu, nullptr);
    EXPECT_EQ(screen->footer, nullptr);
    EXPECT_TRUE(dsp.Live("text").empty());

    // Up and down again: a new footer each time.
    screen->InitMenuCode();
    // Two and not four: the first pair must not linger.
    EXPECT_EQ(dsp.Live("text").size(), 2u);
    screen->ExitMenuCode();
    EXPECT_TRUE(dsp.Live("text").empty());
}

TEST(ScreenTextTest, ConversionsTakeTheirOwnArgumentsAndNeverOneThatWasNotGiven) {
    char out[64];
    struct Case {
        const char* format;
        std::initializer_list<ScreenTextArg> args;
        const char* expected;
    };
    // The argument's own type decides how it prints, so %d given a text prints the text. A missing
    // argument prints nothing, leaving "one" and two spaces in the third case. 7.25 is exact in
    // binary, so %.1f rounds the tie to the even digit, 7.2.
    const Case cases[] = {
        {"%s lost %d", {"Red", 3}, "Red lost 3"},
        {"%d%% of %s", {75, "them"}, "75% of them"},
        {"%s %s %s", {"one"}, "one  "},
        {"%d", {"text"}, "text"},
        {"%s", {12}, "12"},
        {"%-6s|%05d|%.1f", {"ab", 42, 7.25}, "ab    |00042|7.2"},
        {"%n%p%*d", {1, 2}, "%n%p%*d"},
        {"%ld and %hd", {5, 6}, "5 and 6"},
        {nullptr, {1}, ""},
    };
    for (const Case& c : cases) {
        FormatScreenText(out, sizeof out, c.format, c.args);
        EXPECT_STREQ(out, c.expected) << (c.format ? c.format : "null");
    }
    // The size counts the terminator: 6 leaves room for five characters.
    FormatScreenText(out, 6, "%s", {"longer than six"});
    EXPECT_STREQ(out, "longe");
}
