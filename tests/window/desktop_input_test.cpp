// Input injected through SDL's event queue reaches INP's handlers and CTL's controls as the same
// records and values a control script gives.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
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
    // The button waits for the pump after the move's, so the menus have seen where the pointer is.
    Pump();
    EXPECT_EQ(host->Input().inpIsMouseButtonDown(1), 0);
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

// The demo's flying map, as scripts/fly loads it: the stick, rudder and throttle on keys.
class FlyingKeysTest : public DesktopInputTest {
protected:
    void SetUp() override {
        DesktopInputTest::SetUp();
        HostControls& controls = host->Controls();
        controls.ctlLoadControlMap(ENGINE_SOURCE_DIR "/data/Flight/Fly.map", 1);
        controls.ctlEnableControls(1);
        controls.ctlSetDevicesActive(1);
    }
    float Value(const char* control) {
        HostControls& controls = host->Controls();
        return controls.ctlGetControlValue(controls.ctlGetControlId(control));
    }
    void Key(SDL_Scancode key, bool down, Uint16 modifiers = 0) {
        PushKey(down ? SDL_KEYDOWN : SDL_KEYUP, key, modifiers);
        Pump();
    }
    // Frames of an eighth of a second: the key rates move the value by whole units.
    void Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) host->Controls().ctlUpdateControls(0.125f);
    }
};

// Held, a key moves its axis to its end in a second (125 a frame of an eighth); let go, the axis
// springs back to the centre in a third of a second (375 a frame).
TEST_F(FlyingKeysTest, HeldKeyMovesItsAxisToTheEndAndLetGoItSpringsBack) {
    struct Case {
        SDL_Scancode key;
        const char* control;
        float end;
    } cases[] = {
        {SDL_SCANCODE_LEFT, "ROLL_CONTROL", -1000.0f},  {SDL_SCANCODE_RIGHT, "ROLL_CONTROL", 1000.0f},
        {SDL_SCANCODE_KP_4, "ROLL_CONTROL", -1000.0f},  {SDL_SCANCODE_KP_6, "ROLL_CONTROL", 1000.0f},
        // Back on the stick (the down arrow) is a pull: a negative pitch value raises the nose.
        {SDL_SCANCODE_DOWN, "PITCH_CONTROL", -1000.0f}, {SDL_SCANCODE_UP, "PITCH_CONTROL", 1000.0f},
        {SDL_SCANCODE_KP_2, "PITCH_CONTROL", -1000.0f}, {SDL_SCANCODE_KP_8, "PITCH_CONTROL", 1000.0f},
        {SDL_SCANCODE_COMMA, "YAW_CONTROL", -1000.0f},  {SDL_SCANCODE_PERIOD, "YAW_CONTROL", 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        Key(c.key, true);
        std::vector<float> values;
        for (int frame = 0; frame < 9; ++frame) {
            Update();
            values.push_back(Value(c.control));
        }
        Key(c.key, false);
        for (int frame = 0; frame < 3; ++frame) {
            Update();
            values.push_back(Value(c.control));
        }
        std::vector<float> expected = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f,
                                       0.875f, 1.0f,  1.0f,   0.625f, 0.25f, 0.0f};
        for (float& value : expected) value *= c.end;
        EXPECT_EQ(values, expected);
    }
    // A key of one axis leaves the others centred.
    EXPECT_EQ(Value("THROTTLE_CONTROL"), 0.0f);
}

TEST_F(FlyingKeysTest, BothKeysHeldCentreTheAxisAndTheOtherKeyCrossesAtTheCentringRate) {
    Key(SDL_SCANCODE_RIGHT, true);
    Update(8);
    ASSERT_EQ(Value("ROLL_CONTROL"), 1000.0f);
    Key(SDL_SCANCODE_LEFT, true);
    Update();
    EXPECT_EQ(Value("ROLL_CONTROL"), 625.0f);
    // Right let go while left is held: to the centre at 3000 a second, then out at 1000.
    Key(SDL_SCANCODE_RIGHT, false);
    Update();
    EXPECT_EQ(Value("ROLL_CONTROL"), 250.0f);
    Update();
    EXPECT_NEAR(Value("ROLL_CONTROL"), -(0.125f - 250.0f / 3000.0f) * 1000.0f, 0.01f);
    // Let go with Shift down since, the key still lets go.
    Key(SDL_SCANCODE_LEFT, false, KMOD_LSHIFT);
    Update();
    EXPECT_EQ(Value("ROLL_CONTROL"), 0.0f);
}

// The throttle is a lever: minus and plus (the main keys, shifted or not, and the keypad's) step
// it by a tenth between idle and full; End sets idle, Home full. A press steps once however long
// the key is held.
TEST_F(FlyingKeysTest, ThrottleKeysStepTheLeverBetweenIdleAndFull) {
    struct Press {
        SDL_Scancode key;
        Uint16 modifiers;
        float throttle;
    } presses[] = {
        {SDL_SCANCODE_EQUALS, 0, 100.0f},      {SDL_SCANCODE_EQUALS, KMOD_LSHIFT, 200.0f},
        {SDL_SCANCODE_KP_PLUS, 0, 300.0f},     {SDL_SCANCODE_MINUS, 0, 200.0f},
        {SDL_SCANCODE_KP_MINUS, 0, 100.0f},    {SDL_SCANCODE_MINUS, KMOD_LSHIFT, 0.0f},
        {SDL_SCANCODE_MINUS, 0, 0.0f},         {SDL_SCANCODE_HOME, 0, 1000.0f},
        {SDL_SCANCODE_KP_PLUS, 0, 1000.0f},    {SDL_SCANCODE_END, 0, 0.0f},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(SDL_GetScancodeName(press.key));
        Key(press.key, true, press.modifiers);
        Update(3);
        Key(press.key, false, press.modifiers);
        Update();
        EXPECT_EQ(Value("THROTTLE_CONTROL"), press.throttle);
    }
    // Ctrl with minus is no throttle key.
    Key(SDL_SCANCODE_HOME, true);
    Key(SDL_SCANCODE_HOME, false);
    Key(SDL_SCANCODE_MINUS, true, KMOD_LCTRL);
    Key(SDL_SCANCODE_MINUS, false, KMOD_LCTRL);
    Update();
    EXPECT_EQ(Value("THROTTLE_CONTROL"), 1000.0f);
    // A control script's key presses step and set the lever as the keyboard's do.
    int next = host->Controls().Updates() + 1;
    ASSERT_TRUE(host->Controls().LoadScriptText(std::to_string(next) + " KEY END\n" + std::to_string(next + 1) +
                                                " KEY NUMPADPLUS\n"));
    Update();
    EXPECT_EQ(Value("THROTTLE_CONTROL"), 0.0f);
    Update();
    EXPECT_EQ(Value("THROTTLE_CONTROL"), 100.0f);
}

TEST_F(FlyingKeysTest, KeysAreIdleWhileTheControlsAreOff) {
    host->Controls().ctlEnableControls(0);
    Key(SDL_SCANCODE_LEFT, true);
    Key(SDL_SCANCODE_HOME, true);
    Update(2);
    EXPECT_EQ(Value("ROLL_CONTROL"), 0.0f);
    EXPECT_EQ(Value("THROTTLE_CONTROL"), 0.0f);
}

// The keys and the joystick take turns on an axis: a key carries on from where the stick left
// the value, a movement of the stick takes it back, and a stick at rest that only jitters does not.
TEST_F(FlyingKeysTest, AJoystickMovementTakesTheAxisFromTheKeysAndAKeyTakesItBack) {
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 4, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    Pump();
    auto stick = [&](int axis, Sint16 position) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, axis, position), 0);
        Pump();
    };
    const float half = 16384.0f / 32767.0f * 1000.0f;

    stick(0, 16384);
    Update();
    EXPECT_FLOAT_EQ(Value("ROLL_CONTROL"), half);
    Key(SDL_SCANCODE_RIGHT, true);
    Update();
    EXPECT_FLOAT_EQ(Value("ROLL_CONTROL"), half + 125.0f);
    stick(0, 16384 + 3000);  // 92 units: jitter
    Update();
    EXPECT_FLOAT_EQ(Value("ROLL_CONTROL"), std::min(half + 250.0f, 1000.0f));
    stick(0, -16384);
    Update();
    EXPECT_FLOAT_EQ(Value("ROLL_CONTROL"), -half) << "the stick moved: the held key no longer drives";
    Key(SDL_SCANCODE_RIGHT, false);
    Key(SDL_SCANCODE_LEFT, true);
    Update();
    EXPECT_FLOAT_EQ(Value("ROLL_CONTROL"), -half - 125.0f);
    Key(SDL_SCANCODE_LEFT, false);
    Update(3);
    EXPECT_EQ(Value("ROLL_CONTROL"), 0.0f);

    // The throttle lever steps on from the joystick's throttle (read as a lever, 0 to 1000),
    // which takes it back when moved.
    stick(2, 16384);
    Key(SDL_SCANCODE_EQUALS, true);
    Key(SDL_SCANCODE_EQUALS, false);
    Update();
    EXPECT_FLOAT_EQ(Value("THROTTLE_CONTROL"), (half + 1000.0f) * 0.5f + 100.0f);
    stick(2, 32767);
    Update();
    EXPECT_EQ(Value("THROTTLE_CONTROL"), 1000.0f);

    // A control script's axis value takes the axis over as the stick does.
    Key(SDL_SCANCODE_DOWN, true);
    Update();
    ASSERT_TRUE(host->Controls().LoadScriptText(std::to_string(host->Controls().Updates() + 1) + " PITCH_CONTROL = 300\n"));
    Update();
    EXPECT_EQ(Value("PITCH_CONTROL"), 300.0f);
    Key(SDL_SCANCODE_DOWN, false);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
}

TEST(DesktopControlMapTest, KeyBindingsOfAxesParseAndBadOnesAreRefused) {
    struct Case {
        const char* binding;
        bool parses;
    } cases[] = {{"KEYAXIS LEFT RIGHT", true},        {"keyaxis numpad4  numpad6", true},
                 {"KEYSTEP Shift+MINUS Shift+EQUALS", true}, {"KEYSET HOME 1000", true},
                 {"KEYSET END -1000", true},          {"KEYAXIS LEFT", false},
                 {"KEYAXIS LEFT RIGHT UP", false},    {"KEYAXIS LEFT NOSUCHKEY", false},
                 {"KEYSTEP MINUS", false},            {"KEYSET HOME 1001", false},
                 {"KEYSET HOME full", false},         {"KEYSET HOME 0.5", false},
                 {"KEYSET", false}};
    for (const Case& c : cases) EXPECT_EQ(HostControls::ParseBinding(c.binding, nullptr), c.parses) << c.binding;
}

TEST(DesktopControlMapTest, JoystickBindingsParseAndBadOnesAreRefused) {
    struct Case {
        const char* binding;
        bool parses;
    } cases[] = {{"JOYAXIS 0", true},           {"joybutton 12", true},          {"JOYAXIS", false},
                 {"JOYAXIS -1", false},         {"JOYBUTTON 256", false},        {"JOYBUTTON x", false},
                 {"JOYAXIS 1 INVERTED", true},  {"joyaxis 2 lever inverted", true}, {"JOYAXIS 2 LEVER", true},
                 {"JOYAXIS 1 SIDEWAYS", false}, {"JOYAXIS 1 INVERTED INVERTED", false},
                 {"JOYBUTTON 1 INVERTED", false}};
    for (const Case& c : cases) EXPECT_EQ(HostControls::ParseBinding(c.binding, nullptr), c.parses) << c.binding;
}

// A stick pulled back reads positive, which the aircraft takes as a push: the map turns such an
// axis round, and reads a throttle lever from 0 (its low end) to 1000.
TEST(DesktopControlMapTest, AJoystickAxisIsReadTurnedRoundOrAsALeverAsItsBindingSays) {
    HostControls controls;
    controls.LoadControlMapText("PITCH_CONTROL = JOYAXIS 1 INVERTED\nROLL_CONTROL = JOYAXIS 0\n"
                                "THROTTLE_CONTROL = KEYSET HOME 1000, JOYAXIS 2 LEVER\n"
                                "YAW_CONTROL = JOYAXIS 3 LEVER INVERTED\n");
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    struct Case {
        int axis;
        float position;
        const char* control;
        float value;
    } cases[] = {{1, 600.0f, "PITCH_CONTROL", -600.0f},      {1, -1000.0f, "PITCH_CONTROL", 1000.0f},
                 {0, 600.0f, "ROLL_CONTROL", 600.0f},        {2, -1000.0f, "THROTTLE_CONTROL", 0.0f},
                 {2, 0.0f, "THROTTLE_CONTROL", 500.0f},      {2, 1000.0f, "THROTTLE_CONTROL", 1000.0f},
                 {2, 2000.0f, "THROTTLE_CONTROL", 1000.0f},  {3, -1000.0f, "YAW_CONTROL", 1000.0f},
                 {3, 600.0f, "YAW_CONTROL", 200.0f}};
    for (const Case& c : cases) {
        controls.SetJoystickAxis(c.axis, c.position);
        controls.ctlUpdateControls(0.02f);
        EXPECT_EQ(controls.ctlGetControlValue(controls.ctlGetControlId(c.control)), c.value)
            << c.control << " at " << c.position;
    }
}

}  // namespace
