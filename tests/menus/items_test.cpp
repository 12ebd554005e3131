// Text buttons and static texts read from menu sections, driven by the menu as in a run.
#include "menus/menu_item.h"
#include "menus/static_text.h"
#include "menus/text_button.h"
#include "tests/menus/menu_fixture.h"

namespace {

// Finds a label by its exact text and returns the first match, or null when no live text object
// has it. Hidden labels are found as well, which the tests that hide a label and then check its
// visible flag rely on. Two labels with the same text can't be told apart here, so each test gives
// its labels different texts.
FakeDisplayObject* Label(FakeDisplay& display, const std::string& text) {
    for (FakeDisplayObject* object : display.Live("text"))
        if (object->text == text) return object;
    return nullptr;
}

// The item with this number must exist, because it is used before any check. QueryInterface hands
// back an interface address through a void pointer, so the result is cast to TextButtonInterface
// first and then down to the class; a direct cast from void to the class would skip any pointer
// adjustment between the two. Callers check the result for null.
TextButtonClass* Button(MenuClass* menu, int number) {
    void* out = nullptr;
    menu->GetItemByNumber(number)->QueryInterface(MENUIF_TEXTBUTTON, &out);
    return static_cast<TextButtonClass*>(static_cast<TextButtonInterface*>(out));
}

}  // namespace

TEST_F(MenuTest, MouseOnTheBorderIsOutside) {
    TextButtonClass button;
    InteractiveItemClass& part = button;
    part.Left = 10;
    part.Top = 20;
    part.Right = 30;
    part.Bottom = 40;
    // The first four points lie on the left, right, top and bottom edge in turn and count as
    // outside. The last two are the corners of the inside area, one pixel in from the edges: x
    // runs from 11 to 29 and y from 21 to 39.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 30, false}, {30, 30, false}, {20, 20, false}, {20, 40, false}, {11, 21, true}, {29, 39, true}};
    for (const Case& c : cases) {
        part.SetMousePosition(c.x, c.y);
        EXPECT_EQ(part.IsMouseInside(), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(MenuTest, ButtonWithoutBackgroundReactsSpacingBeyondItsLabel) {
    // "Start" is 5 characters: a 40 x 20 label at (100, 50) on the recording display.
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=StartButton\n\n"
               "[StartButton]\nMenuItemType=TEXTBUTTON\nButtonSetting=Spaced\nTextSetting=Plain\n"
               "TextStringID=START\nTextPosition=100,50\n\n"
               "[Spaced]\nSpacing=3\nMouseOverColor=255,0,0\n");
    ASSERT_TRUE(StartRun());
    TextButtonClass* button = Button(Current(), 1);
    ASSERT_NE(button, nullptr);
    // Spacing=3 widens the label's box on all four sides: 100 - 3 = 97, 50 - 3 = 47, 100 + 40 + 3
    // = 143 and 50 + 20 + 3 = 73.
    EXPECT_EQ(button->Left, 97);
    EXPECT_EQ(button->Top, 47);
    EXPECT_EQ(button->Right, 143);
    EXPECT_EQ(button->Bottom, 73);
    // x = 98 is the first column inside the left edge at 97. Moving one pixel left puts the mouse
    // on the border, which must take the focus away again and give -1.
    StepAt(98, 48);
    EXPECT_EQ(manager.mnuGetFocusItem(), 1);
    StepAt(97, 48);
    EXPECT_EQ(manager.mnuGetFocusItem(), -1);
}

TEST_F(MenuTest, ButtonWithBackgroundImageReactsInsideTheCentredBox) {
    // The image size has to be set before the run starts, because the button's box is already
    // checked right after StartRun, with no step in between.
    display->imageSizes["panel.bmp"] = {100, 40};
    // A 40 x 20 label at (180, 90): centred at (200, 100).
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=StartButton\n\n"
               "[StartButton]\nMenuItemType=TEXTBUTTON\nButtonSetting=Panel\nTextSetting=Plain\n"
               "TextStringID=START\nTextPosition=180,90\n\n"
               "[Panel]\nHasBackground=TRUE\nBackgroundImage=panel.bmp\n");
    ASSERT_TRUE(StartRun());
    TextButtonClass* button = Button(Current(), 1);
    ASSERT_NE(button, nullptr);
    // The label's centre is (180 + 20, 90 + 10) = (200, 100). Half of the 100 x 40 image to each
    // side gives 150 to 250 across and 80 to 120 down, so the box follows the image and not the
    // smaller label.
    EXPECT_EQ(button->Left, 150);
    EXPECT_EQ(button->Top, 80);
    EXPECT_EQ(button->Right, 250);
    EXPECT_EQ(button->Bottom, 120);
    auto* background = static_cast<FakeDisplayObject*>(button->Background);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->x, 150);
    EXPECT_EQ(background->y, 80);
    // A higher order is drawn later, so the label must have the higher one or the panel would
    // cover it.
    EXPECT_GT(static_cast<FakeDisplayObject*>(button->Label)->order, background->order);
    // The points go from outside to inside and out again, so the loop checks that focus is lost as
    // well as gained. Each edge is hit once, and 151 and (249, 119) are the nearest inside values
    // to the left edge and to the bottom right corner.
    struct Case {
        int x, y, focus;
    } cases[] = {{150, 100, -1}, {151, 100, 1}, {249, 119, 1}, {250, 100, -1}, {200, 80, -1}, {200, 120, -1}};
    for (const Case& c : cases) {
        StepAt(c.x, c.y);
        EXPECT_EQ(manager.mnuGetFocusItem(), c.focus) << c.x << "," << c.y;
    }
}

TEST_F(MenuTest, ButtonColoursFollowTheStateAndStyle) {
    // The styled button starts disabled and has a colour for each state, so a wrong choice shows
    // up as a different colour. The unstyled one names a ButtonSetting section that this text does
    // not define.
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=Styled\nMenuItem002=Unstyled\n\n"
               "[Styled]\nMenuItemType=TEXTBUTTON\nButtonSetting=Colours\nTextSetting=Plain\n"
               "TextStringID=START\nTextPosition=100,50\nEnabled=FALSE\n\n"
               "[Unstyled]\nMenuItemType=TEXTBUTTON\nButtonSetting=Missing\nTextSetting=Plain\n"
               "TextStringID=QUIT\nTextPosition=100,150\n\n"
               "[Colours]\nMouseOverColor=255,0,0\nDisabledColor=0,0,255\nSelectedColor=0,255,0\n");
    ASSERT_TRUE(StartRun());
    FakeDisplayObject* styled = Label(*display, "Start");
    FakeDisplayObject* unstyled = Label(*display, "Quit");
    ASSERT_NE(styled, nullptr);
    ASSERT_NE(unstyled, nullptr);
    // Disabled under the mouse: the disabled colour, never the mouse-over one.
    StepAt(110, 55);
    // The colour is checked after two steps at the same point, so the test does not require it to
    // change in the very step that moves the mouse.
    StepAt(110, 55);
    // Colours are packed with red in the high byte and blue in the low one: DisabledColor=0,0,255
    // becomes 0x0000FF, while the mouse-over colour would be 0xFF0000.
    EXPECT_EQ(styled->color, 0x0000FFu);
    // Without its style section the label keeps its own colour whatever its state.
    StepAt(110, 155);
    StepAt(110, 155);
    EXPECT_EQ(unstyled->color, 0xC8C8C8u);
    // The button event is injected before the steps so that they can act on it. The label must
    // keep 0xC8C8C8, which is 200 for red, green and blue, after the click just as under the mouse
    // alone.
    host->Input().InjectEvent({INPUT_EVENT_MOUSE_BUTTON, 0, 0, 1});
    StepAt(110, 155);
    StepAt(110, 155);
    EXPECT_EQ(unstyled->color, 0xC8C8C8u);
}

TEST_F(MenuTest, StaticTextWithoutItsTextHasNoLabel) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=Missing\nMenuItem002=Title\n\n"
               "[Missing]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=NOWHERE\n\n"
               "[Title]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=MAIN_TITLE\nTextPosition=10,10\n");
    ASSERT_TRUE(StartRun());
    auto* missing = Item<StaticTextInterface>(1, MENUIF_TEXT);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsActive());
    // Without a label there is nothing to show, so switching the item on must leave it inactive.
    missing->SetActive(true);
    EXPECT_FALSE(missing->IsActive());
    auto* title = Item<StaticTextInterface>(2, MENUIF_TEXT);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsActive());
    // The one live text is the title's, which shows that the item without a text made no display
    // object, not even a hidden one.
    EXPECT_EQ(display->Live("text").size(), 1u);
}

// A notice line is a text item without a text of its own until menu code sets one: it shows at its
// TextPosition (in a pop-up, moved by the menu's origin), not in the screen's corner.
TEST_F(MenuTest, AStaticTextGivenItsFirstTextShowsAtItsPosition) {
    struct Case {
        const char* menu;
        int x, y;
    };
    // The full-screen menu leaves TextPosition=20,40 as it is. The pop-up at 100,50 moves it to
    // 100 + 20 = 120 and 50 + 40 = 90.
    for (const Case& c : {Case{"[Main]\nBackgroundImage=main.bmp\nMenuItem001=Notice\n\n", 20, 40},
                          Case{"[Main]\nMenuType=POPUP_MENU\nPosition=100,50\nWidth=300\nHeight=200\n"
                               "HasBackground=TRUE\nMenuItem001=Notice\n\n",
                               120, 90}}) {
        WriteMenus("StartMenu=Main", std::string(c.menu) +
                                         "[Notice]\nMenuItemType=TEXT\nTextSetting=Plain\nTextPosition=20,40\n");
        ASSERT_TRUE(StartRun());
        auto* notice = Item<StaticTextInterface>(1, MENUIF_TEXT);
        ASSERT_NE(notice, nullptr);
        notice->SetText("No campaign found.");
        notice->SetActive(true);
        FakeDisplayObject* label = Label(*display, "No campaign found.");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->x, c.x);
        EXPECT_EQ(label->y, c.y);
        // A second text keeps the place.
        notice->SetText("No save.");
        // The label is looked up again by its new text, because a changed text may come with a new
        // display object and the earlier pointer must not be relied on.
        label = Label(*display, "No save.");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->x, c.x);
        EXPECT_EQ(label->y, c.y);
        // Each case writes its own menus and starts its own run, so the current run has to end
        // before the next pass.
        StopRun();
    }
}

TEST_F(MenuTest, StaticTextSetTextReplacesOnlyAChangedText) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=Title\n\n"
               "[Title]\nMenuItemType=TEXT\nTextSetting=Plain\nTextStringID=MAIN_TITLE\nTextPosition=10,10\n");
    ASSERT_TRUE(StartRun());
    auto* title = Item<StaticTextInterface>(1, MENUIF_TEXT);
    ASSERT_NE(title, nullptr);
    FakeDisplayObject* first = Label(*display, "Main Menu");
    ASSERT_NE(first, nullptr);
    // The count of objects made and the pointer check together show that setting the same text
    // keeps the existing label instead of building an equal one.
    size_t made = display->made.size();
    title->SetText("Main Menu");
    EXPECT_EQ(display->made.size(), made);
    EXPECT_EQ(Label(*display, "Main Menu"), first);

    // A hidden label stays hidden with its new text, at the old place.
    title->SetActive(false);
    title->SetText("Stormwing Hangar");
    FakeDisplayObject* second = Label(*display, "Stormwing Hangar");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->visible);
    EXPECT_EQ(second->x, 10);
    EXPECT_EQ(second->y, 10);
    title->SetActive(true);
    EXPECT_TRUE(title->IsActive());

    // An empty text removes the label altogether. The title is the sole text in this menu, so no
    // live text may remain, and the item counts as inactive although it was switched on just
    // before.
    title->SetText("");
    EXPECT_TRUE(display->Live("text").empty());
    EXPECT_FALSE(title->IsActive());
}

TEST_F(MenuTest, SuspendThenRestoreGivesBackEveryEnabledState) {
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=On\nMenuItem002=Off\n\n"
               "[On]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\n\n"
               "[Off]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=QUIT\nEnabled=FALSE\n");
    ASSERT_TRUE(StartRun());
    MenuItemInterface* on = Current()->GetItemByNumber(1);
    MenuItemInterface* off = Current()->GetItemByNumber(2);
    EXPECT_TRUE(on->IsActive());
    // Suspending remembers each item's own enabled state and then disables it. The two items start
    // out different, so a restore that simply enabled everything would fail on the second one.
    on->SuspendEnabled();
    off->SuspendEnabled();
    EXPECT_FALSE(on->IsEnabled());
    // Menu code changing the state while suspended does not survive the restore.
    off->SetEnabled(true);
    on->RestoreEnabled();
    off->RestoreEnabled();
    EXPECT_TRUE(on->IsEnabled());
    EXPECT_FALSE(off->IsEnabled());
}

TEST_F(MenuTest, HelpTextShownOverAnItemGoesAboveTheLabelsMadeAfterIt) {
    // The help string must be in the text file before StartRun, since the help label is expected
    // to exist, still hidden, as soon as the run has started.
    WriteFile("text/MenuText.str", "START = Start\nQUIT = Quit\nSTART_HELP = Begins a flight\n");
    // The hot spot after the button brings its own label to the front when it is read.
    WriteMenus("StartMenu=Main",
               "[Main]\nBackgroundImage=main.bmp\nMenuItem001=Go\nMenuItem002=Spot\n\n"
               "[Go]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\nPosition=100,100\n"
               "Width=200\nHeight=40\nHelpTextSetting=Plain\nHelpTextStringID=START_HELP\nHelpTextPosition=120,110\n\n"
               "[Spot]\nMenuItemType=HOTSPOT\nTextSetting=Plain\nTextStringID=QUIT\nTextPosition=120,112\n"
               "Position=100,140\nWidth=200\nHeight=40\n");
    ASSERT_TRUE(StartRun());
    FakeDisplayObject* help = nullptr;
    FakeDisplayObject* quit = nullptr;
    for (FakeDisplayObject* text : display->Live("text")) {
        if (text->text == "Begins a flight") help = text;
        if (text->text == "Quit") quit = text;
    }
    ASSERT_NE(help, nullptr);
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(help->visible);
    // The right button held over the button asks for its help; the next step shows it.
    host->Input().SetMouseButton(1, true);
    // The point (150, 120) is inside the button, which covers 100 to 300 across and 100 to 140
    // down, and above the hot spot, which begins at y = 140.
    StepAt(150, 120);
    StepAt(150, 120);
    EXPECT_TRUE(help->visible);
    // The two labels sit almost on the same spot, at (120, 110) and (120, 112). The order is
    // compared once the help is visible, because showing it is what must bring it to the front.
    EXPECT_GT(help->order, quit->order) << "the help text is drawn under a later item's label";
    host->Input().SetMouseButton(1, false);
    StepAt(150, 120);
    StepAt(150, 120);
    EXPECT_FALSE(help->visible);
}
