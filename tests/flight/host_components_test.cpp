// The host components a flight drives: the control map and its script, sound, messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/components/controls.h"
#include "host/host.h"
#include "host/components/messages.h"
#include "host/components/sound.h"
#include "interfaces/input_event.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_registration.h"

namespace {

// What the callbacks below share with the test: the handler adds to names, and the hook asks
// controls for an id.
struct Pressed {
    std::vector<std::string> names;
    HostControls* controls = nullptr;
};
// Points at a local of the running test, so it must be set before the first update that can call a
// handler.
Pressed* g_Pressed = nullptr;
// The user pointer is the control's name, which therefore has to outlive the handler's
// registration. A press of MAP with id 10 would be recorded as "MAP=1#10".
int _Record(int id, int value, void* user) {
    auto* name = static_cast<const char*>(user);
    g_Pressed->names.push_back(std::string(name) + "=" + std::to_string(value) + "#" + std::to_string(id));
    return 0;
}
// A result other than 0 keeps the command from its handler; here that is so for MAP alone.
int _HookKeepsMap(int id, int, void*) { return g_Pressed->controls->ctlGetControlId("MAP") == id; }

TEST(HostControls, MapBindsNamesToKeysAndAxes) {
    TemporaryFolder folder;
    folder.Write("Controls/Flight.map",
                 "; the flight's controls\n"
                 "EXIT_FLIGHT = KEY ESCAPE\n"
                 "quit_game = KEY Ctrl+Alt+Q, AXIS 1\n"
                 "MAP_ZOOM = AXIS 2\n"
                 "AUTOPILOT =\n"
                 "BROKEN = KEY NOSUCHKEY\n"
                 "EXIT_FLIGHT = KEY X\n"
                 "RAW = KEY 200\n");
    HostControls controls;
    // The file was written as Controls/Flight.map, so this also checks that slashes of either kind
    // and letters of either case find it.
    controls.ctlLoadControlMap("controls\\FLIGHT.MAP", 1);
    EXPECT_FALSE(controls.UsesDefaultMap());
    // Eight lines give six controls: the comment is none, and the second EXIT_FLIGHT adds none.
    // Ids follow the order of the lines, from EXIT_FLIGHT at 0 to RAW at 5; a name without a
    // working binding still takes its id.
    EXPECT_EQ(controls.ControlCount(), 6);
    EXPECT_EQ(controls.ctlGetControlId("EXIT_FLIGHT"), 0);
    EXPECT_EQ(controls.ctlGetControlId("QUIT_GAME"), 1);
    EXPECT_EQ(controls.ctlGetControlId("NOT_MAPPED"), -1);
    EXPECT_EQ(controls.ctlGetControlId(nullptr), -1);
    ControlEventRecord escape{}, quit{}, zoom{}, raw{};
    // The expected records come from the parser itself, so the test does not depend on how a
    // binding is laid out in the words.
    ASSERT_TRUE(HostControls::ParseBinding("KEY ESCAPE", &escape));
    ASSERT_TRUE(HostControls::ParseBinding("KEY Ctrl+Alt+Q", &quit));
    ASSERT_TRUE(HostControls::ParseBinding("AXIS 2", &zoom));
    ASSERT_TRUE(HostControls::ParseBinding("KEY 200", &raw));
    // The event carries the binding (and which control it is, in its last word).
    auto sameBinding = [](const ControlEventRecord* a, const ControlEventRecord& b) {
        // The null check comes first because an unbound control has no event. The last word is not
        // compared, as a freshly parsed binding belongs to no control.
        return a && a->words[0] == b.words[0] && a->words[1] == b.words[1] && a->words[2] == b.words[2];
    };
    EXPECT_TRUE(sameBinding(controls.ctlGetControlEvent(0), escape));  // the first line of a name counts
    // This control has two bindings, and its event is that of the first, the key and not the axis.
    EXPECT_TRUE(sameBinding(controls.ctlGetControlEvent(1), quit));
    EXPECT_TRUE(sameBinding(controls.ctlGetControlEvent(2), zoom));
    EXPECT_EQ(controls.ctlGetControlEvent(3), nullptr);  // named, unbound
    EXPECT_EQ(controls.ctlGetControlEvent(4), nullptr);  // no binding that parses
    EXPECT_TRUE(sameBinding(controls.ctlGetControlEvent(5), raw));
    // Ids end at 5, so 6 is the first one out of range.
    EXPECT_EQ(controls.ctlGetControlEvent(6), nullptr);

    // Covers a missing value, an unknown modifier, a wrong kind and a bad number: 200 was accepted
    // as a key above, 256 is not.
    for (const char* bad : {"KEY", "KEY Hyper+A", "AXIS", "AXIS x", "BUTTON 1", "KEY 256"})
        EXPECT_FALSE(HostControls::ParseBinding(bad, nullptr)) << bad;

    controls.ctlLoadControlMap("NoSuchMap.map", 1);
    EXPECT_TRUE(controls.UsesDefaultMap());
    // Without a map file each of these commands must still have a binding.
    for (const char* command : {"QUIT_GAME", "EXIT_FLIGHT", "PAUSE_FLIGHT", "TIME_COMPRESSION", "NORMAL_TIME",
                                "SCREEN_SHOT", "CHANGE_TIME", "SKIP_TO_NEXT", "TOGGLE_COCKPIT", "RADIO_COMM", "MAP",
                                "CHAT_ALL", "CHAT_ENEMY", "CHAT_FRIENDLY", "CHAT_TARGET", "EJECT"})
        EXPECT_NE(controls.ctlGetControlEvent(controls.ctlGetControlId(command)), nullptr) << command;
}

TEST(HostControls, ScriptDrivesHandlersHookAndTextEntry) {
    TemporaryFolder folder;
    folder.Write("script.txt",
                 "; update action\n"
                 "1 PAUSE_FLIGHT\n"
                 "1 MAP\n"
                 "2 KEY Shift+T\n"
                 "2 MAP_ZOOM = -0.5\n"
                 "3 HOLD PAUSE_FLIGHT\n"
                 "5 RELEASE PAUSE_FLIGHT\n"
                 "6 TYPE hello there\n"
                 "6 ENTER\n");
    HostControls controls;
    ASSERT_TRUE(controls.LoadScript("script.txt"));
    controls.ctlLoadControlMap(nullptr, 1);
    Pressed pressed;
    pressed.controls = &controls;
    g_Pressed = &pressed;
    static const char* kNames[] = {"PAUSE_FLIGHT", "MAP", "NORMAL_TIME", "EXIT_FLIGHT"};
    // The handler's user pointer is not const, hence the cast; _Record only reads through it.
    for (const char* name : kNames) controls.ctlSetNamedControlHandler(name, _Record, const_cast<char*>(name));
    controls.ctlSetCommandHook(_HookKeepsMap);
    // Not repeated after the map is loaded again below, yet still expected to fire at the seventh
    // update.
    controls.ExitAtUpdate(7);

    controls.ctlUpdateControls(0.02f);  // disabled: nothing is dispatched
    EXPECT_TRUE(pressed.names.empty());
    controls.ctlLoadControlMap(nullptr, 1);  // a new map starts counting again
    for (const char* name : kNames) controls.ctlSetNamedControlHandler(name, _Record, const_cast<char*>(name));
    controls.ctlSetCommandHook(_HookKeepsMap);
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    // Asked for after the second load, so the ids belong to the map in use.
    int pause = controls.ctlGetControlId("PAUSE_FLIGHT");
    int zoom = controls.ctlGetControlId("MAP_ZOOM");

    // Update 1 presses both PAUSE_FLIGHT and MAP, but only one name is recorded.
    controls.ctlUpdateControls(0.02f);
    EXPECT_EQ(pressed.names, std::vector<std::string>{"PAUSE_FLIGHT=1#" + std::to_string(pause)});  // MAP kept by the hook
    EXPECT_EQ(controls.ctlGetControlState(pause), 1);
    // A plain press lasts a single update, so the state is back to 0. The Shift+T of update 2
    // reaches NORMAL_TIME through its key; rfind with position 0 tests for a leading name, leaving
    // value and id open.
    controls.ctlUpdateControls(0.02f);
    EXPECT_EQ(controls.ctlGetControlState(pause), 0);
    EXPECT_EQ(pressed.names.back().rfind("NORMAL_TIME", 0), 0u);
    EXPECT_EQ(controls.ctlGetControlValue(zoom), -0.5f);
    // Updates 3 and 4: HOLD begins in the first, and the second has no line of its own.
    controls.ctlUpdateControls(0.02f);
    controls.ctlUpdateControls(0.02f);
    EXPECT_EQ(controls.ctlGetControlState(pause), 1);  // held
    const ControlEventRecord* event = controls.ctlGetControlEvent(pause);
    // The posted event waits for update 5, where the script also has its RELEASE.
    controls.ctlPostControlEvent(event);
    controls.ctlUpdateControls(0.02f);
    EXPECT_EQ(controls.ctlGetControlState(pause), 0);  // released after the posted press
    // Updates 1 and 2 account for two of these, which leaves two for the hold, the posted press
    // and the release together.
    EXPECT_EQ(pressed.names.size(), 4u);

    // Text entry must be open before update 6, in which the script both types and presses ENTER;
    // ENTER then closes it.
    controls.ctlSetTextEntry(1);
    controls.ctlClearTextEntry();
    controls.ctlUpdateControls(0.02f);
    EXPECT_EQ(controls.ctlIsTextEntryActive(), 0);
    char line[8];
    controls.ctlGetTextEntry(line, sizeof line);
    // Eight bytes hold seven characters and the terminator, so "hello there" is cut after its
    // first t.
    EXPECT_STREQ(line, "hello t");
    controls.ctlUpdateControls(0.02f);
    EXPECT_EQ(pressed.names.back().rfind("EXIT_FLIGHT", 0), 0u);
    EXPECT_EQ(controls.Updates(), 7);
    // pressed ends with this test, so the pointer must not be left behind.
    g_Pressed = nullptr;
}

std::vector<InputEventRecord> g_MouseEvents;
// Copies the record, so the test can read it after the handler has returned.
void _RecordMouse(const InputEventRecord* event) { g_MouseEvents.push_back(*event); }

// One script feeds both: its mouse lines reach INP at the control update they name, beside the
// controls' lines, in the host simhost flies with.
TEST(HostControls, ScriptMouseLinesDriveTheHostsInput) {
    Host host(TestHostSettings());
    HostControls& controls = host.Controls();
    HostInput& input = host.Input();
    std::string error;
    ASSERT_TRUE(controls.LoadScriptText("1 MOUSE 30 -4\n1 PAUSE_FLIGHT\n2 click\n3 MOUSE 500 60\n", &error)) << error;
    controls.ctlLoadControlMap(nullptr, 1);
    controls.ctlEnableControls(1);
    controls.ctlSetDevicesActive(1);
    // Right and bottom are the last positions allowed, not one past them.
    MouseRect bounds{0, 0, 199, 99};
    input.inpSetMouseBounds(&bounds);
    input.inpEnableMouse(1);
    input.inpSetMouseHandler(_RecordMouse);
    // The vector is global and would keep what an earlier run of the test put there.
    g_MouseEvents.clear();

    controls.ctlUpdateControls(0.02f);
    MousePoint point{};
    input.inpGetMousePosition(&point);
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(point.y, 0);  // held within the bounds
    EXPECT_EQ(controls.ctlGetControlState(controls.ctlGetControlId("PAUSE_FLIGHT")), 1);
    input.inpUpdateInput();
    // Moving the pointer changes the position but hands the handler no event.
    EXPECT_TRUE(g_MouseEvents.empty());
    // The script's click of update 2 is queued first and handed over by inpUpdateInput, so the two
    // calls need this order.
    controls.ctlUpdateControls(0.02f);
    input.inpUpdateInput();
    ASSERT_EQ(g_MouseEvents.size(), 2u);
    // One CLICK makes two events within the same update, the press with flag 1 and then the
    // release with flag 0.
    const int downAndUp[] = {1, 0};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(g_MouseEvents[i].kind, INPUT_EVENT_MOUSE_BUTTON);
        EXPECT_EQ(g_MouseEvents[i].keyCode, 0);  // the left button
        EXPECT_EQ(g_MouseEvents[i].flags, downAndUp[i]);
    }
    // x 500 is held at 199, while 60 lies within the bounds and stands.
    controls.ctlUpdateControls(0.02f);
    input.inpGetMousePosition(&point);
    EXPECT_EQ(point.x, 199);
    EXPECT_EQ(point.y, 60);
    input.inpSetMouseHandler(nullptr);

    // The menus read the same file through the same reader.
    std::vector<HostControls::Action> actions;
    // Parsing alone needs no host or map: a key line is kept as KEY and not yet resolved to a
    // control.
    ASSERT_TRUE(HostControls::ParseScript("5 MOUSE 200 40\n10 CLICK\n12 KEY Shift+T\n", &actions, &error)) << error;
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].kind, HostControls::MOUSE);
    EXPECT_EQ(actions[0].x, 200);
    EXPECT_EQ(actions[0].y, 40);
    EXPECT_EQ(actions[1].kind, HostControls::CLICK);
    EXPECT_EQ(actions[2].kind, HostControls::KEY);
}

TEST(HostControls, ScriptErrorsNameTheLine) {
    TemporaryFolder folder;
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"1 PAUSE_FLIGHT\nPAUSE_FLIGHT\n", "line 2"},
        {"0 PAUSE_FLIGHT\n", "line 1"},
        {"; comment\n\n3\n", "line 3"},
        {"2 KEY NOSUCHKEY\n", "line 1"},
        {"2 = 0.5\n", "line 1"},
        {"1 CLICK\n2 MOUSE 10\n", "line 2"},
        {"2 MOUSE 10 x\n", "line 1"},
        {"2 MOUSE 10 20 30\n", "line 1"},
    };
    // Each script gets new controls, so nothing read from the one before can affect the result.
    for (const Case& c : cases) {
        folder.Write("script.txt", c.script);
        HostControls controls;
        std::string error;
        EXPECT_FALSE(controls.LoadScript("script.txt", &error)) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    HostControls controls;
    std::string error;
    EXPECT_FALSE(controls.LoadScript("missing.txt", &error));
    // A file that cannot be read has no line to name, so the error gives the file instead.
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
}

TEST(HostSound, KeepsPlaysChannelsAndListener) {
    TemporaryFolder folder;
    folder.Write("Sounds.ini", "[Sounds]\nEngine = engine.wav, 3000\nShutter = shutter.wav\n");
    HostSound sound;
    sound.sndLoadSoundList("SOUNDS.INI");
    // Asked for in lower case though the list has Engine; ids follow the order of the list.
    int engine = sound.sndGetSoundId("engine");
    int shutter = sound.sndGetSoundId("Shutter");
    EXPECT_EQ(engine, 0);
    EXPECT_EQ(shutter, 1);
    EXPECT_EQ(sound.sndGetSoundRange(engine), 3000.0f);
    // The list gives Shutter no range, so the default applies.
    EXPECT_EQ(sound.sndGetSoundRange(shutter), HostSound::kDefaultRange);
    EXPECT_EQ(sound.sndGetSoundId("Missing"), -1);

    // Each variable holds a channel, with -1 for none. invalid starts at 7 so that its change to
    // -1 can be seen.
    int loop = -1, once = -1, invalid = 7;
    const double at[3] = {1.0, 2.0, 3.0};
    sound.sndPlaySound(&loop, engine, 1);
    int first = loop;
    sound.sndPlaySound(&loop, engine, 1);  // still playing: the same channel
    EXPECT_EQ(loop, first);
    sound.sndPlaySoundAt(&once, shutter, at, 0);
    EXPECT_NE(once, loop);
    // The list has only ids 0 and 1, so 99 gets no channel.
    sound.sndPlaySound(&invalid, 99, 0);
    EXPECT_EQ(invalid, -1);
    sound.sndUpdateStream();  // a sound played once is over by the next frame
    EXPECT_EQ(sound.sndIsPlaying(loop), 1);
    EXPECT_EQ(sound.sndIsPlaying(once), 0);
    // Four calls but two plays: the repeat on a channel still playing and the unknown sound are
    // not recorded.
    ASSERT_EQ(sound.Plays().size(), 2u);
    EXPECT_TRUE(sound.Plays()[1].positioned);
    EXPECT_EQ(sound.Plays()[1].position[2], 3.0);
    sound.sndSetListenerPosition(at);
    EXPECT_EQ(sound.ListenerPosition()[1], 2.0);
    // Ends the looping sound too, which sndUpdateStream had left playing.
    sound.sndStopAllSounds();
    EXPECT_EQ(sound.sndIsPlaying(loop), 0);
    sound.sndPlayStream("music.ogg", 1);
    EXPECT_EQ(sound.sndIsStreamPlaying(), 1);
    sound.sndStopStream();
    EXPECT_EQ(sound.sndIsStreamPlaying(), 0);
}

TEST(HostMessages, KeepLinesShownAndAgeThemOut) {
    TemporaryFolder folder;
    // Two seconds and two lines are small enough for the test to pass both limits.
    folder.Write("Messages.ini", "LineSeconds = 2\nMaxLines = 2\n");
    HostMessages messages;
    messages.msgLoadMessageSystem("Messages.ini");
    messages.msgShowMessage(&messages, "Time x%d", 4);
    // The %n arrives as an argument, so it must be kept as plain text and not read as a format.
    messages.msgShowMessage(&messages, "%s", "a %n line");
    messages.msgShowMessage(&messages, "third");
    ASSERT_EQ(messages.Current().size(), 2u);  // at most MaxLines on screen
    EXPECT_EQ(messages.Current()[0].text, "a %n line");
    // The third line pushed "Time x4" off the screen, but the list of lines shown keeps it.
    EXPECT_EQ(messages.Shown(), (std::vector<std::string>{"Time x4", "a %n line", "third"}));
    messages.msgShowChatMessage(&messages, "%s", "To all: hi_");
    EXPECT_EQ(messages.ChatLine(), "To all: hi_");
    messages.msgUpdateMessages(1.5f);
    EXPECT_EQ(messages.Current().size(), 2u);
    EXPECT_EQ(messages.ChatLine(), "");  // given again each frame while it is typed
    // 1.5 and 1.0 make 2.5 seconds, past the two a line stays; after the first update both lines
    // were still there.
    messages.msgUpdateMessages(1.0f);
    EXPECT_TRUE(messages.Current().empty());
    // Longer than a line may be, so the stored text is cut to kLineLength.
    std::string longLine(400, 'x');
    messages.msgShowMessage(&messages, "%s", longLine.c_str());
    EXPECT_EQ(messages.Shown().back().size(), static_cast<size_t>(HostMessages::kLineLength));
}

}  // namespace
