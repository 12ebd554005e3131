// The item types beyond buttons and texts, read from menu sections and driven as a run drives
// them: the menu's frame and input routing, or the item's own operations with set frame times.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "menus/ambient_noise.h"
#include "menus/animation.h"
#include "menus/edit_field.h"
#include "menus/hot_spot.h"
#include "menus/image_item.h"
#include "menus/list_field.h"
#include "menus/scroll_bar.h"
#include "menus/slider.h"
#include "menus/sub_menu.h"
#include "menus/text_area.h"
#include "menus/text_list.h"
#include "tests/menus/menu_fixture.h"

namespace {

constexpr int kEscape = 1, kEnter = 28, kHome = 199, kEnd = 207, kRight = 205, kDown = 208, kDelete = 211,
              kBackspace = 14, kPageDown = 209;
// Typing keys of the host's key table.
constexpr int kKeyA = 0x1E, kKeyB = 0x30, kKeyC = 0x2E, kKeyF = 0x21, kKeyX = 0x2D, kKeyY = 0x15, kKey0 = 0x0B,
              kKey7 = 0x08;

// Flag 1 is a press and 0 a release. The key code takes the record's third field, where a button
// event carries the button's number.
InputEventRecord KeyEvent(int code, bool down) { return {INPUT_EVENT_KEY, 0, code, down ? 1 : 0}; }
InputEventRecord ButtonEvent(int button, bool down) { return {INPUT_EVENT_MOUSE_BUTTON, 0, button, down ? 1 : 0}; }

// Everything DebugTrace writes while it lives.
class TraceCapture {
public:
    // Tracing must be on and pointed at the temporary file before the code under test runs, so a
    // capture is made ahead of the call whose messages it should hold.
    explicit TraceCapture(Host& host) : m_host(host), m_file(std::tmpfile()) {
        host.Debug().SetEnabled(true);
        host.Debug().SetOutput(m_file);
    }
    // Output is taken away from the file before it is closed, or a later trace would write to a
    // closed stream. Tracing is left off, whatever it was before the capture.
    ~TraceCapture() {
        m_host.Debug().SetEnabled(false);
        m_host.Debug().SetOutput(nullptr);
        std::fclose(m_file);
    }
    std::string Text() const {
        // The same stream is written and read, and C demands a flush or a reposition between the
        // two. The rewind also makes each call return the whole trace from its start.
        std::fflush(m_file);
        std::rewind(m_file);
        std::string out;
        // A line longer than 511 characters arrives in pieces, which the appending joins again.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, m_file)) out += buffer;
        return out;
    }

private:
    Host& m_host;
    std::FILE* m_file;
};

// An unchecked cast, valid because the fixture's display makes fakes. A null object stays null, so
// a test can still assert on the result.
FakeDisplayObject* Object(DisplayObject* object) { return static_cast<FakeDisplayObject*>(object); }

// Searching backwards from position 0 can match only at the start of a line, which makes this a
// prefix test. "MenuMessage 1 1" would therefore also count a line that begins "MenuMessage 1 10".
int CountLines(const std::vector<std::string>& lines, const std::string& start) {
    int count = 0;
    for (const std::string& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

}  // namespace

// A fixture whose menus are one full-screen menu "Main" with the given items, and whose modal
// loops can be scripted frame by frame.
class ItemTypesTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The strings that the sections below name by TextStringID. Their lengths matter to the
        // layout tests: at 8 pixels a character "Okay" is 32 pixels wide.
        WriteFile("text/MenuText.str",
                  "MAIN_TITLE = Main Menu\nSTART = Start\nOK = Okay\nCANCEL = Cancel\nYES = Yes\nNO = No\n"
                  "RETRY = Retry\nIGNORE = Ignore\nABORT = Abort\nCLOSE = Close\nHELP = Help\nGREETING = Ahoy\n");
        // A call such as mnuMessageBox may not return before its box is closed, so a test can't
        // act between its frames. This hook acts from inside: the display's update number n runs
        // script[n], and empty or missing entries do nothing. The count goes on past the end of
        // the script, which lets a test see how many frames were needed. Updates made before a
        // script is set count too.
        display->onUpdate = [this](int) {
            if (frame < static_cast<int>(script.size()) && script[static_cast<size_t>(frame)]) script[static_cast<size_t>(frame)]();
            ++frame;
        };
    }
    void TearDown() override {
        // The hook holds this fixture, and scripts often hold references to locals of the test
        // body, which are gone by now. It has to be removed before the base tears down, in case
        // the display is updated again.
        display->onUpdate = nullptr;
        MenuTest::TearDown();
    }
    // Main with items numbered in the order given (section names), then the further sections.
    bool StartWith(const std::vector<std::string>& items, const std::string& sections, const std::string& startup = "",
                   const std::string& mainKeys = "") {
        // mainKeys must stand directly below the [Main] heading, ahead of any further section, or
        // they would belong to that section instead.
        std::string main = "[Main]\nBackgroundImage=main.bmp\n" + mainKeys;
        for (size_t i = 0; i < items.size(); ++i) {
            char key[32];
            // Numbers start at 1 and are padded to three digits: items[0] becomes MenuItem001 and
            // is the item that Typed and the focus checks call 1.
            std::snprintf(key, sizeof key, "MenuItem%03zu=", i + 1);
            main += key + items[i] + "\n";
        }
        // The startup text follows the StartMenu line, so plain keys join that line's section; a
        // text that opens with its own heading, as kBoxStartup does, adds sections.
        WriteMenus("StartMenu=Main\n" + startup, main + "\n" + sections);
        return StartRun();
    }
    void Press(int x, int y) {
        // The position is set before the event is queued, so that the step handles the press at
        // the new place. The button is given both as an event and as a held state, which keeps
        // code that takes events and code that polls the button in agreement.
        host->Input().SetMousePosition(x, y);
        host->Input().InjectEvent(ButtonEvent(0, true));
        host->Input().SetMouseButton(0, true);
        manager.Step();
    }
    void Release(int x, int y) {
        host->Input().SetMousePosition(x, y);
        host->Input().InjectEvent(ButtonEvent(0, false));
        host->Input().SetMouseButton(0, false);
        manager.Step();
    }
    // Bypasses the menu and its frames: the field gets the events directly and no time passes.
    // Each press is followed by its release, so no key is left held to start repeating in a later
    // Update.
    void Type(EditFieldClass* field, const std::vector<int>& keys) {
        for (int key : keys) {
            InputEventRecord down = KeyEvent(key, true), up = KeyEvent(key, false);
            field->InputEvent(&down);
            field->InputEvent(&up);
        }
    }
    // Item gives an interface pointer and the cast turns it into the class behind it, whose fields
    // the tests read. Nothing checks the cast at run time: number, id, interface and class have to
    // match.
    template <class T, class Interface> T* Typed(int number, MenuItemInterfaceId id) {
        return static_cast<T*>(Item<Interface>(number, id));
    }

    int frame = 0;
    std::vector<std::function<void()>> script;
};

// ---- Hot spots ----

TEST_F(ItemTypesTest, HotSpotShowsTheNearestStateAnimationItHas) {
    ASSERT_TRUE(StartWith({"Spot"},
                          "[Spot]\nMenuItemType=HOTSPOT\nNormalAnimation=SpotNormal\nMouseOverAnimation=SpotOver\n"
                          "DisabledAnimation=SpotOff\nPosition=100,100\n\n"
                          "[SpotNormal]\nAnimationFilename=spot.bmp\n\n[SpotOver]\nAnimationFilename=spotover.bmp\n\n"
                          "[SpotOff]\nAnimationFilename=spotoff.bmp\n"));
    auto* spot = Typed<HotSpotItemClass, HotSpotInterface>(1, MENUIF_HOTSPOT);
    ASSERT_NE(spot, nullptr);
    // The area comes from the first animation: 100 x 100 at the hot spot's position.
    EXPECT_EQ(spot->Left, 100);
    EXPECT_EQ(spot->Bottom, 200);
    FakeDisplayObject* normal = Object(spot->NormalAnimation);
    FakeDisplayObject* over = Object(spot->MouseOverAnimation);
    FakeDisplayObject* off = Object(spot->DisabledAnimation);
    // Two steps, because the menu finds the item under the mouse only after the item has updated;
    // the new state is shown in the second frame.
    StepAt(150, 150);
    StepAt(150, 150);
    EXPECT_TRUE(over->visible);
    Press(150, 150);
    StepAt(150, 150);
    EXPECT_TRUE(over->visible) << "pressed without a mouse-down animation";
    Release(150, 150);
    StepAt(400, 400);
    StepAt(400, 400);
    EXPECT_FALSE(over->visible);
    // The mouse is away by now, so only the selection can bring the mouse-over animation back.
    spot->SetSelected(true);
    spot->Update(0);
    EXPECT_TRUE(over->visible) << "selected without a selected or mouse-down animation";
    spot->SetEnabled(false);
    StepAt(150, 150);
    StepAt(150, 150);
    // The disabled animation is drawn along with the normal one and does not replace it. The mouse
    // is on the spot again, yet its mouse-over animation has to stay hidden.
    EXPECT_TRUE(normal->visible);
    EXPECT_TRUE(off->visible);
    EXPECT_FALSE(over->visible);
}

TEST_F(ItemTypesTest, HotSpotTellsTheCodeOnlyOfAPressReleasedOverIt) {
    ASSERT_TRUE(StartWith({"Spot"},
                          "[Spot]\nMenuItemType=HOTSPOT\nPosition=100,100\nWidth=100\nHeight=100\n"
                          "GenerateEventMessage=TRUE\n",
                          "", "MenuCodeDLL=DemoMenuCode\n"));
    StepAt(150, 150);
    Press(150, 150);
    StepAt(400, 400);
    Release(400, 400);
    // These extra frames give a message posted by the release time to reach the code, so that a
    // count of 0 has some worth.
    StepAt(400, 400);
    StepAt(400, 400);
    EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage"), 0);
    // The same spot is used after the failed click, which also shows that the earlier press is not
    // remembered.
    StepAt(150, 150);
    Press(150, 150);
    StepAt(150, 150);
    Release(150, 150);
    StepAt(150, 150);
    StepAt(150, 150);
    EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage 1 1"), 1);
}

TEST_F(ItemTypesTest, HotSpotFoundThroughTheImageReactsOnlyOnItsPixels) {
    // Pixels of value 1 in columns 100-149 of the top 300 rows; 0 elsewhere.
    std::vector<unsigned char> pixels(300 * 300, 0);
    // Row by row, 300 bytes to a row, so the pixel at x, y is element y * 300 + x.
    for (int y = 0; y < 300; ++y)
        for (int x = 100; x < 150; ++x) pixels[static_cast<size_t>(y * 300 + x)] = 1;
    WriteHotSpots("spots.bmp", 300, 300, pixels);
    ASSERT_TRUE(StartWith({"Spot"},
                          "[Spot]\nMenuItemType=HOTSPOT\nPosition=100,100\nWidth=100\nHeight=100\n"
                          "UseHotSpotImage=TRUE\nGenerateEventMessage=TRUE\n",
                          "", "HotSpotImage=spots\nMenuCodeDLL=DemoMenuCode\n"));
    // With a hot spot image the rectangle no longer decides. 170,120 lies inside the 100 to 200
    // square but on a pixel of 0, so nothing has the focus (-1); 120,250 lies below the square but
    // in the marked columns, so item 1 has it.
    struct Case {
        int x, y, focus;
    } cases[] = {{120, 120, 1}, {170, 120, -1}, {120, 250, 1}, {20, 20, -1}};
    for (const Case& c : cases) {
        StepAt(c.x, c.y);
        EXPECT_EQ(manager.mnuGetFocusItem(), c.focus) << c.x << "," << c.y;
    }
    // A click on its pixels still reaches the menu code.
    StepAt(120, 120);
    Press(120, 120);
    StepAt(120, 120);
    Release(120, 120);
    StepAt(120, 120);
    StepAt(120, 120);
    EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage 1 1"), 1);
}

TEST_F(ItemTypesTest, DisabledHotSpotUnderTheMouseShowsItsDisabledInfoWhileTheMouseStays) {
    std::vector<unsigned char> pixels(300 * 300, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 100; x < 150; ++x) pixels[static_cast<size_t>(y * 300 + x)] = 1;
    WriteHotSpots("spots.bmp", 300, 300, pixels);
    // The item has no position or size here, so only the image's pixels can place it under the
    // mouse.
    ASSERT_TRUE(StartWith({"Spot"},
                          "[Spot]\nMenuItemType=HOTSPOT\nUseHotSpotImage=TRUE\nEnabled=FALSE\n"
                          "DisabledInfoTextSetting=Plain\nDisabledInfoTextStringID=GREETING\nDisabledInfoTextPosition=10,400\n",
                          "", "HotSpotImage=spots\n"));
    auto* spot = Typed<HotSpotItemClass, HotSpotInterface>(1, MENUIF_HOTSPOT);
    ASSERT_NE(spot, nullptr);
    FakeDisplayObject* info = Object(spot->DisabledInfoLabel);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->visible);
    // The menu asks after the item's update; the item shows the label at its next one.
    StepAt(120, 120);
    StepAt(120, 120);
    EXPECT_TRUE(info->visible);
    StepAt(20, 20);
    StepAt(20, 20);
    EXPECT_FALSE(info->visible);
}

// ---- Animations ----

TEST_F(ItemTypesTest, AnimationStartsAfterItsTimeAndRepeatsAfterItsEnd) {
    // Waits end only when they are exceeded. 600 + 400 is exactly the StartTime of 1000 and shows
    // nothing; 1 ms more does. The wait for the repeat begins with the update that finds the play
    // over, and that update's own 100 ms do not count: after 4999 more the animation is still
    // hidden, after 5001 it is shown.
    ASSERT_TRUE(StartWith({"Beacon"},
                          "[Beacon]\nMenuItemType=ANIMATION\nStartTime=1000\nRepeatInterval=5000\nRandomness=1\n"
                          "Animation=BeaconFrames\nDisabledAnimation=BeaconDark\n\n"
                          "[BeaconFrames]\nAnimationFilename=beacon.bmp\nNumFrames=4\n\n"
                          "[BeaconDark]\nAnimationFilename=dark.bmp\n"));
    auto* beacon = Typed<AnimationItemClass, AnimationInterface>(1, MENUIF_ANIMATION);
    ASSERT_NE(beacon, nullptr);
    FakeDisplayObject* frames = Object(beacon->Animation);
    FakeDisplayObject* dark = Object(beacon->DisabledAnimation);
    // Starts hidden, so that only the item's own Update can make it visible.
    frames->visible = false;
    struct Step {
        int ms;
        bool ended;  // the display reports the play over before this update
        bool shown;
    } steps[] = {{600, false, false}, {400, false, false}, {1, false, true},  {3000, false, true},
                 {100, true, false},  {4999, false, false}, {2, false, true}};
    int i = 0;
    for (const Step& step : steps) {
        // The fake plays no frames by itself. Clearing visible is how the test tells the item that
        // the play has run out.
        if (step.ended) frames->visible = false;
        beacon->Update(step.ms);
        EXPECT_EQ(frames->visible, step.shown) << "step " << i++;
    }
    beacon->SetEnabled(false);
    beacon->Update(10);
    EXPECT_FALSE(frames->visible);
    EXPECT_TRUE(dark->visible);
    // Enabling the item again has to put the dark picture away; the next Update does it.
    beacon->SetEnabled(true);
    beacon->Update(10);
    EXPECT_FALSE(dark->visible);
}

TEST_F(ItemTypesTest, AnimationStopTimeCutsALongPlay) {
    ASSERT_TRUE(StartWith({"Long", "Endless"},
                          "[Long]\nMenuItemType=ANIMATION\nStopTime=2000\nAnimation=Frames\n\n"
                          "[Endless]\nMenuItemType=ANIMATION\nAnimation=Frames\n\n"
                          "[Frames]\nAnimationFilename=long.bmp\nNumFrames=50\n"));
    auto* cut = Typed<AnimationItemClass, AnimationInterface>(1, MENUIF_ANIMATION);
    auto* endless = Typed<AnimationItemClass, AnimationInterface>(2, MENUIF_ANIMATION);
    // The first update starts the play, and the next two add up to 1500 + 501 = 2001, just over
    // the StopTime of 2000. The item without a StopTime goes on. Both name the same Frames section
    // but own separate display objects, so cutting one must not hide the other.
    for (AnimationItemClass* item : {cut, endless}) {
        Object(item->Animation)->visible = false;
        item->Update(1);
        ASSERT_TRUE(Object(item->Animation)->visible);
        item->Update(1500);
        EXPECT_TRUE(Object(item->Animation)->visible);
        item->Update(501);
    }
    EXPECT_FALSE(Object(cut->Animation)->visible);
    EXPECT_TRUE(Object(endless->Animation)->visible);
}

// ---- Images ----

TEST_F(ItemTypesTest, ImageKeepsItsPictureForAMissingFileAndItsPlaceForANewOne) {
    WriteFile("pic.bmp", "picture");
    WriteFile("other.bmp", "picture");
    // Set before the menu is made, so that the size is known when the item builds its picture.
    display->imageSizes["pic.bmp"] = {64, 32};
    ASSERT_TRUE(StartWith({"Pic", "Nothing"},
                          "[Pic]\nMenuItemType=IMAGE\nImageFilename=pic.bmp\nPosition=10,20\n\n"
                          "[Nothing]\nMenuItemType=IMAGE\nImageFilename=absent.bmp\n"));
    auto* pic = Typed<ImageItemClass, ImageInterface>(1, MENUIF_IMAGE);
    ASSERT_NE(pic, nullptr);
    FakeDisplayObject* first = Object(pic->GetImage());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(pic->IsActive());
    EXPECT_EQ(first->x, 10);
    // A file that can't be found leaves the present object in use instead of an empty item.
    pic->SetImage("absent.bmp");
    EXPECT_EQ(pic->GetImage(), first);
    // A part of the picture and a hidden state are set here to see both carried over to the next
    // image.
    pic->SetRect(0, 0, 32, 16);
    pic->SetActive(false);
    pic->SetImage("other.bmp");
    FakeDisplayObject* second = Object(pic->GetImage());
    // A new file means a new display object, so a pointer taken from GetImage earlier no longer
    // names the picture in use. Position, visibility and source rectangle pass from the old one to
    // the new.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->text, "other.bmp");
    EXPECT_EQ(second->x, 10);
    EXPECT_EQ(second->y, 20);
    EXPECT_FALSE(second->visible);
    EXPECT_EQ(second->log.Last("SetSourceRect").Int(2), 32);
    auto* nothing = Item<ImageInterface>(2, MENUIF_IMAGE);
    // Without a picture there is nothing to show, so the item refuses to become active.
    nothing->SetActive(true);
    EXPECT_FALSE(nothing->IsActive());
}

// ---- Sliders ----

const char* const kSliderSections =
    "[Volume]\nMenuItemType=SLIDER\nSliderSetting=VolumeStyle\nPosition=100,200\nWidth=200\nHeight=10\n"
    "GenerateEventMessage=TRUE\n\n"
    "[VolumeStyle]\nKnobNormal=knob.bmp\n\n"
    "[Broken]\nMenuItemType=SLIDER\nSliderSetting=NoKnob\nPosition=100,300\nWidth=200\nHeight=10\n\n"
    "[NoKnob]\nNumStops=5\n";

TEST_F(ItemTypesTest, SliderSnapsToItsStopsAndTellsTheCodeOncePerDrag) {
    // The knob's size gives HalfKnob = 10, on which the expected positions rest, so it is set
    // before the menu is read.
    display->imageSizes["knob.bmp"] = {20, 20};
    ASSERT_TRUE(StartWith({"Volume"}, kSliderSections, "", "MenuCodeDLL=DemoMenuCode\n"));
    auto* slider = Typed<SliderClass, SliderInterface>(1, MENUIF_SLIDER);
    ASSERT_NE(slider, nullptr);
    EXPECT_LE(slider->GetValue(), 0) << "the knob starts at the menu's left edge";
    slider->SetValue(5);
    EXPECT_EQ(slider->KnobX + slider->HalfKnob, 200) << "the middle of the track";
    EXPECT_EQ(slider->GetValue(), 5);
    slider->SetRange(0, 100);
    // 42 lies between the stops 40 and 50 and goes up to 50, not to the nearer 40.
    slider->SetValue(42);
    EXPECT_EQ(slider->GetValue(), 50) << "between two stops the higher one";
    // A single stop leaves no interval to divide the track by. The width has to come out at 20
    // pixels, a tenth of the 200-pixel track.
    EXPECT_EQ(slider->SetNumStops(1), 1);
    EXPECT_FLOAT_EQ(slider->StopWidth, 20.0f);
    // Back to 0 to 10, the range in which the drag below is worked out.
    slider->SetRange(0, 10);

    // The knob reacts half a knob beyond the track's ends.
    StepAt(95, 205);
    EXPECT_EQ(manager.mnuGetFocusItem(), 1);
    StepAt(150, 205);
    Press(150, 205);
    StepAt(150, 205);
    // 250 is 150 pixels along the track of 200, or 7.5 in a range of 10, which goes up to the stop
    // at 8. The slider must still hold the input while the button is down.
    StepAt(250, 205);
    EXPECT_TRUE(slider->IsCapturingInput());
    Release(250, 205);
    StepAt(250, 205);
    EXPECT_FALSE(slider->IsCapturingInput());
    EXPECT_EQ(slider->GetValue(), 8);
    // The drag crossed several stops, yet the code hears of it once.
    EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage 1 1"), 1);
}

TEST_F(ItemTypesTest, SliderWithoutItsKnobIsRefusedWithATraceAndStaysInert) {
    display->imageSizes["knob.bmp"] = {20, 20};
    // Made before the menu, because the refusal is traced while the items are being created.
    TraceCapture traces(*host);
    ASSERT_TRUE(StartWith({"Broken"}, kSliderSections));
    EXPECT_NE(traces.Text().find("Unable to create image surface Broken!"), std::string::npos);
    // The refused item keeps its place in the menu, so the numbers of items after it do not shift;
    // it is only inactive and disabled.
    MenuItemInterface* broken = Current()->GetItemByNumber(1);
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsActive());
    EXPECT_FALSE(broken->IsEnabled());
}

// ---- Edit fields ----

const char* const kEditSections =
    "[Name]\nMenuItemType=EDIT\nEditFieldSetting=NameStyle\nPosition=100,300\nWidth=200\nHeight=24\n"
    "TextBufferSize=5\n\n"
    "[Digits]\nMenuItemType=EDIT\nEditFieldSetting=OverStyle\nPosition=100,340\nWidth=200\nHeight=24\n"
    "NumberOnly=TRUE\n\n"
    "[NameStyle]\nTextSetting=Plain\nHasBackground=TRUE\nRepeatDelay=500\nRepeatRate=75\n\n"
    "[OverStyle]\nTextSetting=Plain\nInsertMode=FALSE\n";

TEST_F(ItemTypesTest, EditFieldTakesTypingThroughTheMenuUntilEnter) {
    ASSERT_TRUE(StartWith({"Name"}, kEditSections));
    auto* field = Typed<EditFieldClass, EditFieldInterface>(1, MENUIF_EDIT);
    ASSERT_NE(field, nullptr);
    StepAt(150, 310);
    Press(150, 310);
    StepAt(150, 310);
    ASSERT_TRUE(field->IsCapturingInput());
    Release(150, 310);
    // The keys are queued together and handled by the steps that follow, in the order they were
    // injected.
    for (int key : {kKeyA, kKeyB, kKeyC}) {
        host->Input().InjectEvent(KeyEvent(key, true));
        host->Input().InjectEvent(KeyEvent(key, false));
    }
    // Only a release is sent, as it is the release of Enter that ends the editing.
    host->Input().InjectEvent(KeyEvent(kEnter, false));
    StepAt(150, 310);
    StepAt(150, 310);
    EXPECT_FALSE(field->IsCapturingInput());
    char text[16];
    field->GetText(text, sizeof text);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(Object(field->FieldSurface)->DrawnTexts(), std::vector<std::string>{"abc"});
}

TEST_F(ItemTypesTest, EditFieldKeysAtTheirLimits) {
    ASSERT_TRUE(StartWith({"Name", "Digits"}, kEditSections));
    auto* name = Typed<EditFieldClass, EditFieldInterface>(1, MENUIF_EDIT);
    auto* digits = Typed<EditFieldClass, EditFieldInterface>(2, MENUIF_EDIT);
    char text[16];
    // TextBufferSize=5 means five characters without the terminator, so the sixth key is dropped.
    // Selecting a field also selects its whole text, and the cases that edit "abc" or "123" press
    // Home or End first to let go of it. In overwrite mode 7 at the start turns "123" into "723",
    // and 7 at the end has nothing to replace and gives "7237".
    struct Case {
        const char* what;
        EditFieldClass* field;
        const char* start;
        std::vector<int> keys;
        const char* expected;
    } cases[] = {
        {"a full field takes nothing more", name, "", {kKeyA, kKeyB, kKeyC, kKeyA, kKeyB, kKeyF}, "abcab"},
        {"delete at the end changes nothing", name, "abc", {kEnd, kDelete}, "abc"},
        {"backspace at the start changes nothing", name, "abc", {kHome, kBackspace}, "abc"},
        {"backspace takes the character before the cursor", name, "abc", {kEnd, kBackspace}, "ab"},
        {"typing replaces the text selected when editing began", name, "old", {kKeyX}, "x"},
        {"overwrite replaces the next character, appends at the end", digits, "123", {kHome, kKey7, kEnd, kKey7}, "7237"},
        {"number only refuses 0", digits, "", {kKey0, kKey7}, "7"},
    };
    for (const Case& c : cases) {
        // The text is set before the field is selected, since editing begins with the text present
        // at that moment. Deselecting at the end of the loop lets the next case on the same field
        // begin a new edit.
        c.field->SetText(c.start);
        c.field->SetSelected(true);
        Type(c.field, c.keys);
        c.field->GetText(text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.what;
        c.field->SetSelected(false);
    }
}

TEST_F(ItemTypesTest, EditFieldCancelRestoresAndAPressOutsideKeeps) {
    ASSERT_TRUE(StartWith({"Name"}, kEditSections));
    auto* field = Typed<EditFieldClass, EditFieldInterface>(1, MENUIF_EDIT);
    char text[16];
    // Releasing Escape or mouse button 1 brings back the text from before the edit. A press of
    // button 0 at x = 500, outside the field's 100 to 300, ends the edit too but keeps what was
    // typed.
    struct Case {
        InputEventRecord ending;
        int mouseX;
        const char* expected;
    } cases[] = {{KeyEvent(kEscape, false), 150, "old"},
                 {ButtonEvent(1, false), 150, "old"},
                 {ButtonEvent(0, true), 500, "xy"}};
    for (const Case& c : cases) {
        field->SetText("old");
        field->SetSelected(true);
        Type(field, {kKeyX, kKeyY});
        // Given to the field directly, because no menu step runs here to pass the mouse on.
        field->SetMousePosition(c.mouseX, 310);
        EXPECT_EQ(field->InputEvent(&c.ending), 0);
        EXPECT_FALSE(field->IsCapturingInput());
        field->GetText(text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST_F(ItemTypesTest, EditFieldRepeatsAHeldKeyAfterTheDelayThenAtTheRate) {
    ASSERT_TRUE(StartWith({"Name"}, kEditSections));
    auto* field = Typed<EditFieldClass, EditFieldInterface>(1, MENUIF_EDIT);
    field->SetText("abcde");
    field->SetSelected(true);
    // Home drops the selection and puts the cursor at 0, and Right moves it to 1. Neither is
    // released, and the steps below show that the key pressed last is the one that repeats.
    InputEventRecord home = KeyEvent(kHome, true), right = KeyEvent(kRight, true);
    field->InputEvent(&home);
    field->InputEvent(&right);
    EXPECT_EQ(field->Cursor, 1);
    // The first repeat needs more than the RepeatDelay of 500 ms: none at 500, one at 501. After
    // that one comes every 75 ms, at 74 + 1 and again at 75.
    struct Step {
        int ms, cursor;
    } steps[] = {{500, 1}, {1, 2}, {74, 2}, {1, 3}, {75, 4}};
    for (const Step& step : steps) {
        field->Update(step.ms);
        EXPECT_EQ(field->Cursor, step.cursor) << step.ms;
    }
    InputEventRecord up = KeyEvent(kRight, false);
    field->InputEvent(&up);
    // The cursor stands at 4 of 5 characters, so it still has room to move if the released key
    // went on repeating.
    field->Update(1000);
    EXPECT_EQ(field->Cursor, 4);
}

// ---- List fields ----

const char* const kListSections =
    "[Pick]\nMenuItemType=LIST\nListFieldSetting=PickStyle\nPosition=100,100\nWidth=200\nHeight=20\n"
    "StickySelection=TRUE\nGenerateEventMessage=TRUE\n\n"
    "[PickStyle]\nTextSetting=Plain\nHasBackground=TRUE\nSpacing=1\nHasScrollBar=TRUE\n";

TEST_F(ItemTypesTest, ListFieldOpensAsManyRowsAsItHasUpToItsSize) {
    ASSERT_TRUE(StartWith({"Pick"}, kListSections));
    auto* list = Typed<ListFieldClass, ListFieldInterface>(1, MENUIF_LIST);
    ASSERT_NE(list, nullptr);
    for (const char* name : {"Larkspur", "Stormwing", "Gullwing"}) list->AddString(name);
    list->SetSelected(true);
    // The drop-down is laid out and drawn in Update, not on selection, so its size may be read
    // only after this call.
    list->Update(0);
    EXPECT_EQ(list->DropDownRows, 3);
    EXPECT_FALSE(list->ScrollBar.Shown);
    EXPECT_EQ(Object(list->DropDownSurface)->height, 3 * 20 + 2);
    // Closed before strings are added and opened again afterwards, so that the number of rows is
    // worked out anew: eight strings, but five rows and a scroll bar. Only the rows in view are
    // drawn.
    list->SetSelected(false);
    for (const char* name : {"Thornbill", "Quillfin", "Duskrider", "Reedling", "Marshlark"}) list->AddString(name);
    list->SetSelected(true);
    list->Update(0);
    EXPECT_EQ(list->DropDownRows, 5);
    EXPECT_TRUE(list->ScrollBar.Shown);
    EXPECT_EQ(Object(list->DropDownSurface)->DrawnTexts().size(), 5u);
}

TEST_F(ItemTypesTest, ListFieldChoosesWithEnterAndKeepsItsChoiceOnEscapeOrAPressOutside) {
    ASSERT_TRUE(StartWith({"Pick"}, kListSections, "", "MenuCodeDLL=DemoMenuCode\n"));
    auto* list = Typed<ListFieldClass, ListFieldInterface>(1, MENUIF_LIST);
    for (const char* name : {"Larkspur", "Stormwing", "Gullwing"}) list->AddString(name);
    char chosen[32];
    // Clicked, the list opens; Down moves the highlight, Escape or a press elsewhere leave the choice.
    struct Case {
        std::function<void()> end;
        const char* expected;
        // A running total, as the log is not cleared between cases. The case that sends a message
        // therefore has to come last.
        int messages;
    } cases[] = {{[&] { host->Input().InjectEvent(KeyEvent(kEscape, false)); StepAt(500, 400); }, "Larkspur", 0},
                 {[&] { Press(500, 400); Release(500, 400); }, "Larkspur", 0},
                 {[&] { host->Input().InjectEvent(KeyEvent(kEnter, false)); StepAt(500, 400); }, "Stormwing", 1}};
    for (const Case& c : cases) {
        // Each case starts from Larkspur. Setting the choice from code posts no message, or the
        // counts below would be too high.
        list->SetSelection(0);
        StepAt(150, 110);
        Press(150, 110);
        Release(150, 110);
        // The mouse is moved off the list, so that the highlight follows the Down key alone. An
        // open list keeps the input even then.
        StepAt(500, 400);
        ASSERT_TRUE(list->IsCapturingInput());
        host->Input().InjectEvent(KeyEvent(kDown, true));
        host->Input().InjectEvent(KeyEvent(kDown, false));
        StepAt(500, 400);
        c.end();
        StepAt(500, 400);
        EXPECT_FALSE(list->IsCapturingInput());
        ASSERT_TRUE(list->GetSelectedText(chosen, sizeof chosen));
        EXPECT_STREQ(chosen, c.expected);
        EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage 1 1"), c.messages);
    }
}

// The choice belongs to the string, not to its number. With Stormwing chosen at 1, inserting at 0
// moves the choice to 2. Deleting the chosen string leaves the number alone, so Gullwing, which
// slides into 2, is chosen; deleting that too leaves two strings, and the choice falls back to 1.
TEST_F(ItemTypesTest, ListFieldKeepsItsChosenStringThroughEdits) {
    ASSERT_TRUE(StartWith({"Pick"}, kListSections));
    auto* list = Item<ListFieldInterface>(1, MENUIF_LIST);
    char chosen[32];
    for (const char* name : {"Larkspur", "Stormwing", "Gullwing"}) list->AddString(name);
    EXPECT_EQ(list->GetSelection(), 0) << "the first string is chosen";
    list->SetSelection(1);
    list->InsertString("Thornbill", 0);
    EXPECT_EQ(list->GetSelection(), 2);
    ASSERT_TRUE(list->GetSelectedText(chosen, sizeof chosen));
    EXPECT_STREQ(chosen, "Stormwing");
    list->DeleteString(2);
    EXPECT_EQ(list->GetSelection(), 2);
    ASSERT_TRUE(list->GetSelectedText(chosen, sizeof chosen));
    EXPECT_STREQ(chosen, "Gullwing");
    list->DeleteString(2);
    EXPECT_EQ(list->GetSelection(), 1) << "the last string went: the new last one is chosen";
    // The last argument decides about case: with 0 "larkspur" finds "Larkspur", with 1 it must
    // match exactly and gives -1.
    EXPECT_EQ(list->FindString("larkspur", 0, 0), 1);
    EXPECT_EQ(list->FindString("larkspur", 0, 1), -1);
    // A number past the end is brought back to the last string, whose text is returned.
    EXPECT_STREQ(list->SetSelection(99), "Larkspur");
    list->Clear();
    EXPECT_FALSE(list->GetSelectedText(chosen, sizeof chosen));
    EXPECT_EQ(list->AddString("Quillfin"), 1);
    // After a clear the first string added becomes the choice again, as in a new list.
    EXPECT_EQ(list->GetSelection(), 0);
}

// ---- Scroll bars ----

class ScrollBarTest : public ItemTypesTest {
protected:
    // A bar over a 100-pixel high strip of 20 rows, 5 to a page, without a current row.
    void SetUpBar() {
        ASSERT_TRUE(StartWith({}, ""));
        // The fields a menu section would fill are set by hand. 20 rows with 5 to a page make 15
        // the last possible Top. Layout has to come last, because it derives the thumb from these
        // values.
        bar.RowCount = 20;
        bar.PageRows = 5;
        bar.RowHeight = 20;
        bar.ScrollBarWidth = 16;
        bar.HasScrollBar = 1;
        bar.ScrollBarMinimumSize = 10;
        bar.RepeatDelay = 500;
        bar.RepeatRate = 75;
        bar.MouseWheelStep = 10;
        // Wheel movement is measured from this position, so it has to match the axis the tests
        // start from.
        bar.LastWheel = 0;
        surface = display->dspCreateSurface(16, 100);
        DisplayRect strip{300, 0, 316, 100};
        bar.Layout(true, surface, &strip);
    }
    ScrollBarClass bar;
    DisplayObject* surface = nullptr;
};

TEST_F(ScrollBarTest, WheelMovesWholeStepsAndKeepsTheRest) {
    SetUpBar();
    // The record says only that axis 2 has moved; the same one serves for every step, and the
    // position itself is read from the host's input.
    InputEventRecord wheel{INPUT_EVENT_MOUSE_AXIS, 0, 2, 1};
    // The axis is a position, not a movement, and a row is scrolled only while more than a
    // MouseWheelStep of 10 is left. -10 is not enough. -25 gives two rows and leaves 5 over, so
    // -30 makes exactly 10 and still waits, and -31 gives the third row. Going back to -1 is 29
    // from the last counted -30: two rows up, to 1.
    struct Step {
        int axis, top;
    } steps[] = {{-10, 0}, {-25, 2}, {-30, 2}, {-31, 3}, {-1, 1}};
    for (const Step& step : steps) {
        host->Input().SetMouseAxis(2, step.axis);
        bar.InputEvent(&wheel);
        EXPECT_EQ(bar.Top, step.top) << step.axis;
    }
}

TEST_F(ScrollBarTest, HeldKeyRepeatsAfterTheDelayThenAtTheRateUntilReleased) {
    SetUpBar();
    InputEventRecord down = KeyEvent(kDown, true);
    // The press itself scrolls one row at once; the delay of 500 ms applies only to the repeats
    // after it.
    bar.InputEvent(&down);
    EXPECT_EQ(bar.Top, 1);
    struct Step {
        int ms, top;
    } steps[] = {{500, 1}, {1, 2}, {74, 2}, {1, 3}};
    for (const Step& step : steps) {
        bar.Update(step.ms);
        EXPECT_EQ(bar.Top, step.top) << step.ms;
    }
    InputEventRecord up = KeyEvent(kDown, false);
    bar.InputEvent(&up);
    bar.Update(1000);
    EXPECT_EQ(bar.Top, 3);
    // Page Down in a view without a current row: the old last line becomes the first.
    InputEventRecord page = KeyEvent(kPageDown, true);
    bar.InputEvent(&page);
    // 3 + 5 - 1 = 7: a page moves by one row less than it shows.
    EXPECT_EQ(bar.Top, 7);
}

TEST_F(ScrollBarTest, ThumbDraggedBeyondTheEndStopsAtTheLastTop) {
    SetUpBar();
    // Track 100, thumb 5 * 100 / 20 = 25 pixels, 75 / 15 = 5 pixels a row.
    EXPECT_EQ(bar.ThumbLength, 25);
    EXPECT_FLOAT_EQ(bar.PixelsPerRow, 5.0f);
    // x = 308 is within the strip's 300 to 316, and y = 10 is on the thumb, which covers 0 to 25
    // while Top is 0.
    bar.MouseX = 308;
    bar.MouseY = 10;
    InputEventRecord press = ButtonEvent(0, true);
    bar.InputEvent(&press);
    ASSERT_EQ(bar.PressedPart, SCROLL_PART_THUMB);
    // During a drag no more events arrive; the bar follows the mouse in Update, for which the
    // button has to be reported as still down.
    host->Input().SetMouseButton(0, true);
    // 12 pixels at 5 a row are 2.4 rows, so Top becomes 2, while the thumb itself stands at 12 and
    // not at 10.
    bar.MouseY = 22;
    bar.Update(10);
    EXPECT_EQ(bar.Top, 2);
    EXPECT_EQ(bar.ThumbRect.top, 12) << "the thumb follows the mouse pixel by pixel";
    bar.MouseY = 1000;
    bar.Update(10);
    // 20 rows less a page of 5 is 15, with the thumb's lower edge at the end of the track.
    EXPECT_EQ(bar.Top, 15);
    EXPECT_EQ(bar.ThumbRect.bottom, 100);
}

// ---- Text lists ----

const char* const kTableSections =
    "[Table]\nMenuItemType=TEXTLIST\nPosition=50,50\nWidth=300\nHeight=100\nTextSetting=Plain\n"
    "ColumnOffset[01]=0\nColumnOffset[02]=150\nWidthLimit[02]=100\nColumnOffset03=200\nStickySelection=TRUE\nGenerateEventMessage=TRUE\n"
    "SelectedColor=0,255,0\nScrollBarSetting=TableBar\n\n"
    "[TableBar]\nHasScrollBar=TRUE\n";

TEST_F(ItemTypesTest, TextListAppendsRowsAndClipsLimitedColumns) {
    ASSERT_TRUE(StartWith({"Table"}, kTableSections));
    auto* table = Typed<TextListClass, TextListInterface>(1, MENUIF_TEXTLIST);
    ASSERT_NE(table, nullptr);
    // Row -1 appends a new row; a row number that exists puts the cell into that row.
    for (const char* name : {"Larkspur", "Stormwing", "Gullwing"}) table->AddCell(-1, 0, name, 2, 0);
    table->AddCell(0, 1, "Ready", 2, 7);
    // The list has no column 5 and no row 9. Both calls are ignored and make no row, so the count
    // stays at 3.
    table->AddCell(0, 5, "Nowhere", 2, 0);
    table->SetCell(9, 0, "Lost", 2, 0);
    EXPECT_EQ(table->RowCount(), 3);
    // The columns carry their number in brackets; counting stops at the first that does not.
    EXPECT_EQ(table->ColumnCount, 2);
    table->Update(0);
    FakeDisplayObject* surface = Object(table->TextSurface);
    // Drawn row by row, so "Ready" in the first row's second column comes before the second row.
    std::vector<std::string> expected = {"Larkspur", "Ready", "Stormwing", "Gullwing"};
    EXPECT_EQ(surface->DrawnTexts(), expected);
    // The limited column is clipped to its width; the free one to the surface.
    auto draws = surface->log.Of("DrawText");
    // Arguments 5 and 6 are compared as the left and right limits of the drawing: the second
    // column runs from its offset 150 to 150 + 100, the first to the surface's width of 300.
    EXPECT_EQ(draws[1].Int(5), 150);
    EXPECT_EQ(draws[1].Int(6), 250);
    EXPECT_EQ(draws[0].Int(6), 300);
}

TEST_F(ItemTypesTest, StickyTextListPostsOnceForANewRowAndTwiceForTheSelectedOne) {
    ASSERT_TRUE(StartWith({"Table"}, kTableSections, "", "MenuCodeDLL=DemoMenuCode\n"));
    auto* table = Typed<TextListClass, TextListInterface>(1, MENUIF_TEXTLIST);
    for (const char* name : {"Larkspur", "Stormwing", "Gullwing"}) table->AddCell(-1, 0, name, 2, 0);
    // The list starts at y = 50 and shows five rows in 100 pixels. 80 is 30 pixels down, which at
    // 20 a row is row 1, Stormwing.
    StepAt(100, 80);
    EXPECT_EQ(table->GetHoverRow(), 1);
    Press(100, 80);
    Release(100, 80);
    StepAt(100, 80);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage 1 1"), 1);
    Press(100, 80);
    Release(100, 80);
    StepAt(100, 80);
    // One message from the first click plus two from the second on the row already selected; the
    // log keeps both.
    EXPECT_EQ(CountLines(codeLog.Lines(), "MenuMessage 1 1"), 3);
    char text[32];
    ASSERT_TRUE(table->GetSelectedCellText(0, text, sizeof text));
    EXPECT_STREQ(text, "Stormwing");
}

TEST_F(ItemTypesTest, TextListScrollsAndDeselectsARowScrolledOutOfView) {
    ASSERT_TRUE(StartWith({"Table"}, kTableSections));
    auto* table = Typed<TextListClass, TextListInterface>(1, MENUIF_TEXTLIST);
    // Nine rows against five in view, so the list has to scroll and the last Top is 4.
    for (int i = 0; i < 9; ++i) table->AddCell(-1, 0, ("Row " + std::to_string(i)).c_str(), 2, i);
    table->SetSelectedRow(0);
    table->Update(0);
    EXPECT_TRUE(table->ScrollBar.Shown);
    EXPECT_TRUE(Object(table->ScrollSurface)->visible);
    InputEventRecord page = KeyEvent(kPageDown, true);
    table->InputEvent(&page);
    table->Update(0);
    // 0 + 5 - 1 = 4. Row 0 is now above the view, and a selection out of sight is given up.
    EXPECT_EQ(table->ScrollBar.Top, 4);
    EXPECT_EQ(table->GetSelectedRow(), -1);
    table->ClearRows();
    table->Update(0);
    EXPECT_FALSE(table->ScrollBar.Shown);
}

// ---- Text areas ----

const char* const kNotesSections =
    "[Notes]\nMenuItemType=TEXTAREA\nPosition=0,0\nWidth=400\nHeight=100\nTextSetting=Clear\n\n"
    "[Clear]\nFontName=Liberation Sans\nFontSize=20\nTextColor=200,200,200\nTransparentColor=0,0,0\n";

TEST_F(ItemTypesTest, TextAreaBreaksAtLineFeedsAndWrapsAtSpaces) {
    ASSERT_TRUE(StartWith({"Notes"}, kNotesSections));
    auto* notes = Typed<TextAreaClass, TextAreaInterface>(1, MENUIF_TEXTAREA);
    ASSERT_NE(notes, nullptr);
    // The font size of 20 gives the line height, and 100 pixels of area hold five such lines.
    EXPECT_EQ(notes->GetLineHeight(), 20);
    EXPECT_EQ(notes->GetVisibleLines(), 5);
    // A real line feed and the two characters \n both break a line. At 8 pixels a character four
    // words of ten letters with their spaces take 43 places; the fifth would need 54 of the 50, so
    // the break falls before it. A word without a space stays whole, even if it is too wide.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"first\nsecond", {"first", "second"}},
        {"first\\nsecond", {"first", "second"}},
        // 400 pixels hold 50 characters: the break falls on the last space inside them.
        {"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffff",
         {"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd", "eeeeeeeeee ffff"}},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}},
    };
    for (const Case& c : cases) {
        notes->ClearText();
        notes->AddText(c.text, 2);
        std::vector<std::string> lines;
        for (int i = 0; i < notes->LineCount(); ++i) lines.push_back(notes->GetLine(i)->Text);
        EXPECT_EQ(lines, c.lines) << c.text;
        if (notes->LineCount() == 2) {
            EXPECT_EQ(notes->GetLine(1)->Y - notes->GetLine(0)->Y, 20);
        }
    }
}

TEST_F(ItemTypesTest, TextAreaShowsItsScrollBarOnceTheTextPassesItsBottom) {
    ASSERT_TRUE(StartWith({"Notes"}, kNotesSections));
    auto* notes = Typed<TextAreaClass, TextAreaInterface>(1, MENUIF_TEXTAREA);
    notes->ClearText();
    // Five lines fit, so the bar may appear with the sixth and not before. Each text is followed
    // by an update, since the bar is judged there.
    for (int line = 1; line <= 6; ++line) {
        notes->AddText(("line " + std::to_string(line)).c_str(), 2);
        notes->Update(0);
        EXPECT_EQ(notes->ScrollBar.Shown != 0, line == 6) << line;
    }
    EXPECT_EQ(Object(notes->TextSurface)->DrawnTexts().size(), 1u) << "later lines wait for a scroll or a clear";
    // Scrolling draws the area afresh from index 1, which leaves the last five of the six lines in
    // view.
    notes->ScrollToLine(1);
    notes->Update(0);
    EXPECT_EQ(Object(notes->TextSurface)->DrawnTexts().size(), 5u);
    notes->ClearText();
    notes->Update(0);
    EXPECT_FALSE(notes->ScrollBar.Shown);
    // A text in the see-through colour is drawn one step greener.
    notes->AddTextWithColor("ghost", 2, 0x000000);
    EXPECT_EQ(notes->GetLine(0)->Color, 0x00FF00u);
}

TEST_F(ItemTypesTest, TextAreaFileCentresTheLineAfterACentreTag) {
    // A tag stands on a line of its own and sets the alignment of the text after it. It makes no
    // line itself, so four lines of file give two lines of text.
    WriteFile("notes.txt", "<C\nBriefing\n<L\nDepart at dawn\n");
    ASSERT_TRUE(StartWith({"Notes"}, kNotesSections));
    auto* notes = Typed<TextAreaClass, TextAreaInterface>(1, MENUIF_TEXTAREA);
    notes->ClearText();
    notes->LoadHtmlFile("notes.txt");
    ASSERT_EQ(notes->LineCount(), 2);
    EXPECT_STREQ(notes->GetLine(0)->Text, "Briefing");
    // A centred line stores the middle of the area, 400 / 2, and not its left edge; the low four
    // bits of Flags mark it as centred.
    EXPECT_EQ(notes->GetLine(0)->X, 200);
    EXPECT_EQ(notes->GetLine(0)->Y, 20);
    EXPECT_EQ(notes->GetLine(0)->Flags & 15, 1);
    EXPECT_EQ(notes->GetLine(1)->X, 0);
    // A file that is missing adds nothing and leaves the lines already there.
    notes->LoadHtmlFile("absent.txt");
    EXPECT_EQ(notes->LineCount(), 2);
}

// ---- Sub menus ----

TEST_F(ItemTypesTest, SubMenuPassesItsStateToItsItemsAndAnswersOnlyForMadeItems) {
    ASSERT_TRUE(StartWith({"Panel"},
                          "[Panel]\nMenuItemType=SUBMENU\nMenuType=NORMAL_MENU\nPosition=300,300\nWidth=200\nHeight=100\n"
                          "MenuItem001=PanelButton\nMenuItem002=Odd\n\n"
                          "[PanelButton]\nMenuItemType=TEXTBUTTON\nTextSetting=Plain\nTextStringID=START\n"
                          "TextPosition=20,20\n\n"
                          "[Odd]\nMenuItemType=WIDGET\n"));
    auto* panel = Item<SubMenuInterface>(1, MENUIF_SUBMENU);
    ASSERT_NE(panel, nullptr);
    void* part = nullptr;
    EXPECT_TRUE(panel->QueryItemInterface(1, MENUIF_TEXTBUTTON, &part));
    EXPECT_NE(part, nullptr);
    // The section of unknown type keeps number 2 but has no item behind it. The query has to fail
    // and also clear part, which still holds the button from the query before.
    EXPECT_FALSE(panel->QueryItemInterface(2, MENUIF_ITEM, &part));
    EXPECT_EQ(part, nullptr);
    // The label belongs to an inner item, so it is looked up by its text among the live objects of
    // the display.
    FakeDisplayObject* label = nullptr;
    for (FakeDisplayObject* text : display->Live("text"))
        if (text->text == "Start") label = text;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 320) << "inner items sit at the panel's origin";
    EXPECT_TRUE(label->visible);
    // The panel hands its state down: hiding it hides the label of its button too.
    panel->SetActive(false);
    EXPECT_FALSE(label->visible);
    EXPECT_FALSE(panel->IsActive());
    panel->SetActive(true);
    StepAt(340, 325);
    // Two numberings meet here: the manager's focus names the panel in the menu, the hover number
    // names the button inside the panel.
    EXPECT_EQ(manager.mnuGetFocusItem(), 1);
    EXPECT_EQ(panel->GetHoverNumber(), 1);
}

TEST_F(ItemTypesTest, SubMenuGivesTheEditedFieldEveryEvent) {
    // The panel fills the screen from 0,0, so the inner field keeps the place its own section
    // gives and the clicks can aim at it as if it stood in the menu.
    ASSERT_TRUE(StartWith({"Panel"},
                          "[Panel]\nMenuItemType=SUBMENU\nPosition=0,0\nWidth=640\nHeight=480\nMenuItem001=Name\n\n" +
                              std::string(kEditSections)));
    auto* panel = Item<SubMenuInterface>(1, MENUIF_SUBMENU);
    void* out = nullptr;
    ASSERT_TRUE(panel->QueryItemInterface(1, MENUIF_EDIT, &out));
    // A void pointer has to go back to the interface type that was asked for before it is cast to
    // the class. Going straight to the class would skip any offset between the two.
    auto* field = static_cast<EditFieldClass*>(static_cast<EditFieldInterface*>(out));
    StepAt(150, 310);
    Press(150, 310);
    StepAt(150, 310);
    Release(150, 310);
    ASSERT_TRUE(field->IsCapturingInput());
    // From here the events pass through the panel, which must hand them to the field being edited.
    host->Input().InjectEvent(KeyEvent(kKeyA, true));
    host->Input().InjectEvent(KeyEvent(kEnter, false));
    StepAt(150, 310);
    char text[16];
    field->GetText(text, sizeof text);
    EXPECT_STREQ(text, "a");
    EXPECT_FALSE(field->IsCapturingInput());
}

// ---- Message box and input box ----

const char* const kBoxStartup =
    "\n[MessageBox]\nTextSetting=Plain\nPosition=200,200\nWidth=240\nHeight=90\nBorderSize=10\n"
    "Buttons=BoxButton%d\nBackgroundColor=20,20,60\n\n"
    "[BoxButton1]\nTextSetting=Plain\nTextStringID=OK\n\n[BoxButton2]\nTextSetting=Plain\nTextStringID=RETRY\n\n"
    "[BoxButton3]\nTextSetting=Plain\nTextStringID=IGNORE\n\n[BoxButton4]\nTextSetting=Plain\nTextStringID=ABORT\n\n"
    "[BoxButton5]\nTextSetting=Plain\nTextStringID=YES\n\n[BoxButton6]\nTextSetting=Plain\nTextStringID=NO\n\n"
    "[BoxButton7]\nTextSetting=Plain\nTextStringID=CANCEL\n\n"
    "[InputBox]\nTextSetting=Plain\nPosition=200,200\nWidth=240\nHeight=120\nEditField=BoxField\n"
    "OkayButton=BoxOkay\nCancelButton=BoxCancel\n\n"
    "[BoxField]\nEditFieldSetting=BoxFieldStyle\nPosition=220,240\nWidth=200\nHeight=24\n\n"
    "[BoxFieldStyle]\nTextSetting=Plain\n\n"
    "[BoxOkay]\nTextSetting=Plain\nTextStringID=OK\nTextPosition=240,300\n\n"
    "[BoxCancel]\nTextSetting=Plain\nTextStringID=CANCEL\nTextPosition=340,300\n";

TEST_F(ItemTypesTest, MessageBoxOfKindOneClosesAtTheNextKeyAndGivesTheMenuItsInput) {
    ASSERT_TRUE(StartWith({}, "", kBoxStartup));
    // This kind does not wait: the call returns -1 at once with the box still open, and the menu
    // is without input until the box closes.
    EXPECT_EQ(manager.mnuMessageBox("Saved", 1), -1);
    EXPECT_TRUE(manager.messageBox.open);
    EXPECT_FALSE(Current()->HasInput());
    host->Input().InjectEvent(KeyEvent(kKeyA, false));
    StepAt();
    EXPECT_FALSE(manager.messageBox.open);
    EXPECT_TRUE(Current()->HasInput());
    // 0 says that there was no box to close; the key has already closed it.
    EXPECT_EQ(manager.mnuCloseMessageBox(), 0);
}

TEST_F(ItemTypesTest, MessageBoxKeysGiveTheirButtons) {
    ASSERT_TRUE(StartWith({}, "", kBoxStartup));
    // A waiting box returns the button's number counted from 0, one less than in its section name:
    // Yes is BoxButton5 and returns 4, No 5, Cancel 6, Retry 1. The kind decides which buttons
    // exist, so Escape gives No in kind 6 but Cancel in kinds 3 and 7.
    struct Case {
        int kind, key, expected;
    } cases[] = {{6, kKeyY, 4}, {6, kEscape, 5}, {6, kEnter, 4}, {7, kEscape, 6}, {5, kEnter, 1}, {3, kEscape, 6}};
    for (const Case& c : cases) {
        // Queued before the call, because mnuMessageBox returns only when the box has its answer.
        host->Input().InjectEvent(KeyEvent(c.key, true));
        host->Input().InjectEvent(KeyEvent(c.key, false));
        EXPECT_EQ(manager.mnuMessageBox("Leave the sortie?", c.kind), c.expected) << c.kind << " " << c.key;
        EXPECT_FALSE(manager.messageBox.open);
        EXPECT_TRUE(Current()->HasInput());
    }
}

TEST_F(ItemTypesTest, WideMessageGrowsTheBoxAroundItsCentreAndSpreadsTheButtons) {
    ASSERT_TRUE(StartWith({}, "", kBoxStartup));
    // 40 characters: 320 pixels and two borders of 10 need 340 of the box's 240.
    const char* text = "The squadron leaves at dawn, be ready!!!";
    FakeDisplayObject *surface = nullptr, *yes = nullptr, *no = nullptr;
    // The first frame collects the box's objects while they are live and then sends Escape to end
    // the loop. The surface is recognised by its new width of 340.
    script = {[&] {
        for (FakeDisplayObject* object : display->Live("surface"))
            if (object->width == 340) surface = object;
        for (FakeDisplayObject* object : display->Live("text")) {
            if (object->text == "Yes") yes = object;
            if (object->text == "No") no = object;
        }
        host->Input().InjectEvent(KeyEvent(kEscape, false));
    }};
    EXPECT_EQ(manager.mnuMessageBox(text, 6), 5);
    ASSERT_NE(surface, nullptr);
    // The box grows by 100 pixels, half of them to each side: 200 - 50 = 150.
    EXPECT_EQ(surface->x, 150);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    // Two buttons divide the width into three parts of 340 / 3 = 113 pixels, and their left edges
    // stand at one and two parts.
    EXPECT_EQ(yes->x, 150 + 113);
    EXPECT_EQ(no->x, 150 + 226);
    EXPECT_EQ(yes->y, 262);
}

TEST_F(ItemTypesTest, MessageBoxButtonPressedAndReleasedElsewhereChoosesNothing) {
    ASSERT_TRUE(StartWith({}, "", kBoxStartup));
    // Kind 2 shows button 0 ("Okay", 32 x 20) with its left edge at 200 + 120.
    auto at = [this](int x, int y) { host->Input().SetMousePosition(x, y); };
    // One action to a frame, so that the box sees the mouse over the button before the press
    // arrives. The first press is let go at 100,100 and must choose nothing; the second is pressed
    // and released on the button.
    script = {[&] { at(330, 270); },
              [&] { host->Input().InjectEvent(ButtonEvent(0, true)); },
              [&] { at(100, 100); },
              [&] { host->Input().InjectEvent(ButtonEvent(0, false)); },
              [&] { at(330, 270); },
              [&] { host->Input().InjectEvent(ButtonEvent(0, true)); },
              [&] { host->Input().InjectEvent(ButtonEvent(0, false)); }};
    EXPECT_EQ(manager.mnuMessageBox("Mission saved", 2), 0);
    EXPECT_GE(frame, 7) << "the first release chose nothing";
}

TEST_F(ItemTypesTest, InputBoxFlows) {
    ASSERT_TRUE(StartWith({}, "", kBoxStartup));
    auto at = [this](int x, int y) { host->Input().SetMousePosition(x, y); };
    // Only queues the events. Press and Release would call Step themselves, while here the box's
    // own loop is already running around the script.
    auto click = [this](int x, int y) {
        host->Input().SetMousePosition(x, y);
        host->Input().InjectEvent(ButtonEvent(0, true));
        host->Input().InjectEvent(ButtonEvent(0, false));
    };
    auto typeAb = [this] {
        for (int key : {kKeyA, kKeyB}) host->Input().InjectEvent(KeyEvent(key, true));
    };
    // Only an answer of 1 writes the buffer; Escape and Cancel have to leave "untouched" in it.
    // The letters are added to the start text, which makes "Oldab".
    struct Case {
        const char* what;
        std::vector<std::function<void()>> frames;
        int expected;
        const char* buffer;
    } cases[] = {
        {"typed and Enter", {[&] { at(300, 250); }, [&] { click(300, 250); }, typeAb,
                             [&] { host->Input().InjectEvent(KeyEvent(kEnter, false)); }}, 1, "Oldab"},
        {"typed and Escape", {[&] { at(300, 250); }, [&] { click(300, 250); }, typeAb,
                              [&] { host->Input().InjectEvent(KeyEvent(kEscape, false)); }}, 0, "untouched"},
        {"typed and OK", {[&] { at(300, 250); }, [&] { click(300, 250); }, typeAb, [&] { at(250, 305); },
                          [&] { click(250, 305); }}, 1, "Oldab"},
        {"cancel", {[&] { at(350, 305); }, [&] { click(350, 305); }}, 0, "untouched"},
    };
    for (const Case& c : cases) {
        char buffer[32] = "untouched";
        // The count has run past the last script by now; without this reset none of the new steps
        // would be played.
        frame = 0;
        script = c.frames;
        EXPECT_EQ(manager.mnuInputBox("Callsign?", "Old", buffer, sizeof buffer, nullptr), c.expected) << c.what;
        EXPECT_STREQ(buffer, c.buffer) << c.what;
        EXPECT_FALSE(manager.inputBox.open);
        EXPECT_TRUE(Current()->HasInput());
    }
}

// The format comes from the Buttons key of the settings and is filled with one number. Any other
// conversion, or a second one, would ask for an argument that is not passed. A width as in %02d
// and a doubled percent sign are allowed.
TEST_F(ItemTypesTest, ButtonFormatWithMoreThanANumberIsRefused) {
    char section[64];
    struct Case {
        const char* format;
        bool taken;
        const char* made;
    } cases[] = {{"BoxButton%d", true, "BoxButton3"}, {"Button%02d", true, "Button03"}, {"Box%%%d", true, "Box%3"},
                 {"Box%s", false, ""},                 {"%d%d", false, ""},             {"Box%n", false, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatButtonSection(c.format, 3, section, sizeof section), c.taken) << c.format;
        // The buffer is shared by all cases, so a refusal has to empty it; otherwise the name made
        // before would still be there.
        EXPECT_STREQ(section, c.made) << c.format;
    }
}

// ---- Ambient noise ----

TEST_F(ItemTypesTest, AmbientNoiseSetsTheMusicPlaysAndFallsSilentUnderABox) {
    ASSERT_TRUE(StartWith({"Noise"},
                          "[Noise]\nMenuItemType=AMBIENTNOISE\nSoundName[001]=wind.wav\nSoundName[002]=gull.wav\n"
                          "SoundName003=bell.wav\nBackgroundLoop=theme.ogg\nRepeatInterval=2.5\n"));
    auto* noise = static_cast<AmbientNoiseClass*>(Item<AmbientNoiseInterface>(1, MENUIF_AMBIENTNOISE));
    ASSERT_NE(noise, nullptr);
    // The interval is given in seconds here, 2.5, and kept in milliseconds, while an animation's
    // RepeatInterval is written in milliseconds already.
    EXPECT_EQ(noise->RepeatInterval, 2500);
    // The numbered names carry their number in brackets; counting stops at the first gap.
    EXPECT_EQ(noise->SoundCount, 2);
    ASSERT_NE(Current()->GetMusic(), nullptr);
    std::string music = Current()->GetMusic();
    // The folder in front depends on where the test runs, so only the last 10 characters are
    // compared: the backslash and the nine of theme.ogg.
    EXPECT_EQ(music.substr(music.size() - 10), "\\theme.ogg") << "joined to the current folder";
    noise->Update(1);
    // The first sound starts at the first update, without waiting for the interval.
    ASSERT_NE(noise->Channel, -1);
    EXPECT_EQ(host->Sound().Plays().size(), 1u);
    // Kept aside, because the box sets the item's Channel to -1 and the host must still be asked
    // about the old one.
    int channel = noise->Channel;
    EXPECT_EQ(manager.mnuMessageBox("Paused", 0), -1);
    EXPECT_EQ(noise->Channel, -1);
    EXPECT_EQ(host->Sound().sndIsPlaying(channel), 0);
    // 1 says that a box was open: kind 0 stays until it is closed by this call.
    EXPECT_EQ(manager.mnuCloseMessageBox(), 1);
}
