// Input injected through SDL's event queue reaches INP's handlers and CTL's controls as the same
// records and values a control script gives.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/desktop/desktop_window.h"
#include "host/host.h"

namespace {

std::vector<InputEventRecord> g_keys;
std::vector<InputEventRecord> g_mouse;
void _KeyHandler(const InputEventRecord* event) { g_keys.push_back(*event); }
void _MouseHandler(const InputEventRecord* event) { g_mouse.push_back(*event); }

bool SameRecord(const InputEventRecord& a, const InputEventRecord& b) {
    return a.kind == b.kind && a.reserved == b.reserved && a.keyCode == b.keyCode && a.flags == b.flags;
}

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_keys.clear();
        g_mouse.clear();
        // Events and joysticks need no display.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        host = std::make_unique<Host>(TestHostSettings());
        window = std::make_unique<HostDesktopWindow>(false);
        ASSERT_TRUE(window->OpenInputDevices());
        window->Attach(*host);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        HostControls& controls = host->Controls();
        controls.LoadControlMapText(
            "AUTOPILOT = KEY Shift+A\nPITCH_CONTROL = JOYAXIS 1\nFLAPS_DOWN = JOYBUTTON 2\nTOGGLE_GEAR = KEY G\n");
        controls.ctlEnableControls(1);
        controls.ctlSetDevicesActive(1);
        host->Input().inpEnableMouse(1);
        host->Input().inpSetKeyboardHandler(_KeyHandler);
        host->Input().inpSetMouseHandler(_MouseHandler);
    }
    void TearDown() override {
        window.reset();
        host.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    static void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 modifiers) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    int Pump() { return host->Application().appProcessMessages(); }

    std::unique_ptr<Host> host;
    std::unique_ptr<HostDesktopWindow> window;
};

TEST_F(DesktopInputTest, ShiftedKeyReachesInputAndControlsAsAScriptedKeyDoes) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LSHIFT);
    ASSERT_EQ(Pump(), 1);
    host->Input().inpUpdateInput();
    host->Controls().ctlUpdateControls(1.0f / 60.0f);
    ASSERT_EQ(g_keys.size(), 2u);
    EXPECT_TRUE(SameRecord(g_keys[0], InputEventRecord{INPUT_EVENT_KEY, 0, 0x1E, 1 | INPUT_MODIFIER_SHIFT}));
    EXPECT_TRUE(SameRecord(g_keys[1], InputEventRecord{INPUT_EVENT_KEY, 0, 0x1E, INPUT_MODIFIER_SHIFT}));
    std::vector<std::string> fromDesktop = host->Controls().Dispatched();

    // The same key from a control script.
    host->Controls().LoadControlMapText("AUTOPILOT = KEY Shift+A\n");
    ASSERT_TRUE(host->Controls().LoadScriptText("1 KEY Shift+A\n"));
    host->Controls().ctlUpdateControls(1.0f / 60.0f);
    std::vector<std::string> dispatched = host->Controls().Dispatched();
    ASSERT_EQ(fromDesktop, std::vector<std::string>{"AUTOPILOT"});
    EXPECT_EQ(dispatched.back(), fromDesktop.back());
}

TEST_F(DesktopInputTest, HeldKeyHoldsItsControlUntilReleased) {
    int gear = host->Controls().ctlGetControlId("TOGGLE_GEAR");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_G, 0);
    Pump();
    host->Controls().ctlUpdateControls(0.1f);
    host->Controls().ctlUpdateControls(0.1f);
    EXPECT_EQ(host->Controls().ctlGetControlState(gear), 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_G, 0);
    Pump();
    host->Controls().ctlUpdateControls(0.1f);
    EXPECT_EQ(host->Controls().ctlGetControlState(gear), 0);
    // One press for the whole hold, as the desktop's key repeat is not a new press.
    EXPECT_EQ(host->Controls().Dispatched(), std::vector<std::string>{"TOGGLE_GEAR"});
}

TEST_F(DesktopInputTest, KeyLetGoWithOtherModifiersStillReleasesItsControl) {
    // Shift pressed or let go while the key is held: the key's release names other modifiers than
    // its press did, and must still let go of what the press holds.
    HostControls& controls = host->Controls();
    controls.LoadControlMapText("TOGGLE_GEAR = KEY G\nAUTOPILOT = KEY Shift+A\n");
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    struct Case {
        SDL_Scancode key;
        Uint16 down, up;
        const char* control;
    } cases[] = {{SDL_SCANCODE_G, 0, KMOD_LSHIFT, "TOGGLE_GEAR"}, {SDL_SCANCODE_A, KMOD_LSHIFT, 0, "AUTOPILOT"}};
    for (const Case& c : cases) {
        int id = controls.ctlGetControlId(c.control);
        PushKey(SDL_KEYDOWN, c.key, c.down);
        Pump();
        controls.ctlUpdateControls(0.1f);
        EXPECT_EQ(controls.ctlGetControlState(id), 1) << c.control;
        PushKey(SDL_KEYUP, c.key, c.up);
        Pump();
        controls.ctlUpdateControls(0.1f);
        EXPECT_EQ(controls.ctlGetControlState(id), 0) << c.control;
    }
}

TEST_F(DesktopInputTest, MouseMotionAndButtonsArriveWithinTheBounds) {
    MouseRect bounds{0, 0, 99, 79};
    host->Input().inpSetMouseBounds(&bounds);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 150;
    motion.motion.y = 40;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    SDL_PushEvent(&motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 20;
    press.button.y = 30;
    SDL_PushEvent(&press);
    Pump();
    MousePoint point{};
    host->Input().inpGetMousePosition(&point);
    EXPECT_EQ(point.x, 20);
    EXPECT_EQ(point.y, 30);
    EXPECT_EQ(host->Input().inpGetMouseAxis(0), 5);
    EXPECT_EQ(host->Input().inpGetMouseAxis(1), -3);
    EXPECT_EQ(host->Input().inpIsMouseButtonDown(1), 1);
    host->Input().inpUpdateInput();
    // The menus take kind 3 with code 0 as the left button, so a button must never come as an axis.
    ASSERT_EQ(g_mouse.size(), 3u);
    EXPECT_TRUE(SameRecord(g_mouse[0], InputEventRecord{INPUT_EVENT_MOUSE_AXIS, 0, 0, 0}));
    EXPECT_TRUE(SameRecord(g_mouse[1], InputEventRecord{INPUT_EVENT_MOUSE_AXIS, 0, 1, 0}));
    EXPECT_TRUE(SameRecord(g_mouse[2], InputEventRecord{INPUT_EVENT_MOUSE_BUTTON, 0, 1, 1}));
    // Motion beyond the bounds is held at their edge.
    motion.motion.x = 500;
    motion.motion.y = 500;
    SDL_PushEvent(&motion);
    Pump();
    host->Input().inpGetMousePosition(&point);
    EXPECT_EQ(point.x, 99);
    EXPECT_EQ(point.y, 79);
}

TEST_F(DesktopInputTest, VirtualJoystickAxisAndButtonDriveTheirControls) {
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 4, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    Pump();  // the device-added event opens it in the desktop too
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 1, -32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED), 0);
    Pump();
    host->Controls().ctlUpdateControls(0.1f);
    HostControls& controls = host->Controls();
    float fromJoystick = controls.ctlGetControlValue(controls.ctlGetControlId("PITCH_CONTROL"));
    EXPECT_EQ(fromJoystick, -1000.0f);
    EXPECT_EQ(controls.ctlGetControlState(controls.ctlGetControlId("FLAPS_DOWN")), 1);
    EXPECT_EQ(controls.Dispatched(), std::vector<std::string>{"FLAPS_DOWN"});

    // The value a control script sets for the same control.
    controls.LoadControlMapText("PITCH_CONTROL = JOYAXIS 1\n");
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    ASSERT_TRUE(controls.LoadScriptText("1 PITCH_CONTROL = -1000\n"));
    controls.ctlUpdateControls(0.1f);
    EXPECT_EQ(controls.ctlGetControlValue(controls.ctlGetControlId("PITCH_CONTROL")), fromJoystick);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
}

// A control bound to a joystick button and to a key fires from either (a person without the
// joystick fires the gun from the keyboard); callers are shown the first binding.
TEST_F(DesktopInputTest, EveryBindingOfAControlWorksIt) {
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 4, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    Pump();
    HostControls& controls = host->Controls();
    controls.LoadControlMapText("FIRE_PRIMARY_GUN = JOYBUTTON 0, KEY SPACE, KEY Shift+F\n");
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    const int gun = controls.ctlGetControlId("FIRE_PRIMARY_GUN");
    struct Case {
        const char* how;
        std::function<void(bool)> press;
    } cases[] = {
        {"button", [&](bool down) { SDL_JoystickSetVirtualButton(joystick, 0, down ? SDL_PRESSED : SDL_RELEASED); }},
        {"key", [&](bool down) { PushKey(down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_SPACE, 0); }},
        {"shifted key", [&](bool down) { PushKey(down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_F, KMOD_LSHIFT); }},
    };
    for (const Case& c : cases) {
        c.press(true);
        Pump();
        controls.ctlUpdateControls(0.1f);
        controls.ctlUpdateControls(0.1f);
        EXPECT_EQ(controls.ctlGetControlState(gun), 1) << c.how << " held";
        c.press(false);
        Pump();
        controls.ctlUpdateControls(0.1f);
        EXPECT_EQ(controls.ctlGetControlState(gun), 0) << c.how << " let go";
    }
    EXPECT_EQ(controls.Dispatched(), std::vector<std::string>(3, "FIRE_PRIMARY_GUN"));
    ControlEventRecord first{};
    ASSERT_TRUE(HostControls::ParseBinding("JOYBUTTON 0", &first));
    const ControlEventRecord* shown = controls.ctlGetControlEvent(gun);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->words[0], first.words[0]);
    EXPECT_EQ(shown->words[1], first.words[1]);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
}

TEST(DesktopControlMapTest, JoystickBindingsParseAndBadOnesAreRefused) {
    struct Case {
        const char* binding;
        bool parses;
    } cases[] = {{"JOYAXIS 0", true}, {"joybutton 12", true}, {"JOYAXIS", false},
                 {"JOYAXIS -1", false}, {"JOYBUTTON 256", false}, {"JOYBUTTON x", false}};
    for (const Case& c : cases) EXPECT_EQ(HostControls::ParseBinding(c.binding, nullptr), c.parses) << c.binding;
}

}  // namespace
