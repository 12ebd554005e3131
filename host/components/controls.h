// CTL: the player's named controls, bound to keys and axes by a control map in the host's own
// format, and driven headless by a scripted queue of control actions.
//
// Control map file: one control per line, "NAME = binding[, binding...]", where a binding is
// "KEY [Shift+][Ctrl+][Alt+]keyname" (keyname: A-Z, 0-9, F1-F12, ESCAPE, SPACE, RETURN, TAB,
// BACKSPACE, UP, DOWN, LEFT, RIGHT, HOME, END, PAGEUP, PAGEDOWN, INSERT, DELETE, MINUS, EQUALS,
// COMMA, PERIOD, SLASH, NUMPAD0-NUMPAD9, NUMPADMINUS, NUMPADPLUS, or a decimal DirectInput key
// code), "AXIS n", "JOYAXIS n", "JOYBUTTON n", or one that lets keys work an axis the way a person
// without a joystick flies:
//   "KEYAXIS key key"  a stick or pedals on two keys: held, the first moves the value toward -1000
//                      and the second toward +1000 (full travel from the centre in a second);
//                      let go, the value springs back to 0 a little faster (kKeyAxisRate,
//                      kKeyAxisCentringRate).
//   "KEYSTEP key key"  a lever from 0 to 1000 (a throttle): each press of the first key takes it a
//                      tenth down, of the second a tenth up (kKeyLeverStep).
//   "KEYSET key value" each press sets the value (-1000 to 1000): a throttle's idle or full.
// Their keys are written as KEY's ("Shift+EQUALS"). The keys and a joystick axis on one control
// take turns: a key of the control takes the value over from where the joystick left it, and the
// joystick takes it back once it moves (more than kJoystickTakeOver from where it was); a
// script's "CONTROL = value" takes it over as the joystick does. A control may have no binding
// ("NAME ="): it has an id, but no event. Ids are the controls' order in the map; a name given
// twice keeps its first line. A missing, unreadable or unnamed map loads the host's default map
// (kDefaultControlMap).
//
// Control script (simhost --controls): one action per line, "<update> <action>", where update n is
// the n-th ctlUpdateControls since the control map was loaded (a flight calls it once a frame from
// its third frame on) and the action is "CONTROL" (a press), "HOLD CONTROL", "RELEASE CONTROL",
// "CONTROL = value" (an axis value), "KEY [modifiers+]keyname" (the controls bound to that key are
// pressed), "TYPE text" (the text is typed into an active text entry) or "ENTER" (an active text
// entry ends, as Return ends it); "MOUSE x y" moves INP's mouse (screen pixels) and "CLICK"
// presses and lets go of its left button, so one script feeds both CTL and INP. Lines starting
// with ';' or '#' are comments.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/ctl.h"

class HostInput;

class HostControls final : public ControlMapInterface {
public:
    void ctlLoadControlMap(const char* file, int flag) override;
    void ctlUnloadControlMap() override;
    void ctlEnableControls(int enabled) override;
    int ctlGetControlId(const char* name) override;
    void ctlSetControlHandler(int id, ControlHandler handler, void* userValue) override;
    void ctlSetNamedControlHandler(const char* name, ControlHandler handler, void* userValue) override;
    void ctlPostControlEvent(const ControlEventRecord* event) override;
    int ctlGetControlState(int id) override;
    float ctlGetControlValue(int id) override;
    void ctlUpdateControls(float frameSeconds) override;
    void ctlSetKeyRepeat(float rate, float delay) override;
    void ctlSetTextEntry(int on) override;
    int ctlIsTextEntryActive() override;
    void ctlClearTextEntry() override;
    void ctlGetTextEntry(char* buffer, int size) override;
    void ctlSetCommandHook(ControlHandler hook) override;
    const ControlEventRecord* ctlGetControlEvent(int id) override;
    void ctlSetDevicesActive(int active) override;

    // The map loaded when none is named or the named one cannot be read.
    static const char* const kDefaultControlMap;
    // Longest chat line, characters.
    static constexpr size_t kTextEntryLength = 255;
    // Keys on an axis: value units per second toward a held key's end, and back to the centre.
    static constexpr float kKeyAxisRate = 1000.0f;
    static constexpr float kKeyAxisCentringRate = 3000.0f;
    // A lever's step per key press.
    static constexpr float kKeyLeverStep = 100.0f;
    // How far a joystick axis must move to take its control back from the keys: more than a rest
    // position's jitter, less than any deliberate movement.
    static constexpr float kJoystickTakeOver = 100.0f;

    enum ActionKind { PRESS, HOLD, RELEASE, SET_VALUE, KEY, TYPE, ENTER, MOUSE, CLICK };
    struct Action {
        int update = 0;
        ActionKind kind = PRESS;
        std::string control;  // control name, key binding text, or typed text
        float value = 0.0f;
        int x = 0, y = 0;  // MOUSE: where the mouse goes
    };

    // The one reader of control scripts, for the flight's CTL and for the menus' INP alike:
    // false when the file cannot be read or a line is not an action (nothing is then kept).
    static bool ReadScript(const char* file, std::vector<Action>* script, std::string* error = nullptr);
    static bool ParseScript(const std::string& text, std::vector<Action>* script, std::string* error = nullptr);
    // Carries out a MOUSE or CLICK action on INP; false for any other action.
    static bool RunMouseAction(const Action& action, HostInput& input);
    // The menus' actions on INP: MOUSE and CLICK as above, KEY as the key pressed and let go,
    // TYPE as each character's key (Shift for capitals and '_'; letters, digits, blank, '-', '_'
    // and '.'), ENTER as Return; false for the controls' actions.
    static bool RunMenuAction(const Action& action, HostInput& input);
    // The INP that the script's MOUSE and CLICK lines drive (none: they are skipped).
    void SetInput(HostInput* input) { m_input = input; }

    // Loads a control map from its text (as ctlLoadControlMap does from a file).
    void LoadControlMapText(const std::string& text);
    // Reads a control script (replacing the one held); false when the file cannot be read or a
    // line is not an action (the script is then left empty). Errors name the line.
    bool LoadScript(const char* file, std::string* error = nullptr);
    // The same for a script's text.
    bool LoadScriptText(const std::string& text, std::string* error = nullptr);
    // Adds one action to the script.
    void AddAction(const Action& action) { m_script.push_back(action); }
    void ClearScript() { m_script.clear(); }
    // Presses EXIT_FLIGHT at update n (counted as in the script).
    void ExitAtUpdate(int update);
    // Presses EXIT_FLIGHT once the frame seconds given to ctlUpdateControls add up to seconds.
    void ExitAfterSeconds(float seconds);
    // Presses every control bound to the key with exactly these modifiers (INPUT_MODIFIER_*) at the
    // next update.
    void PressKey(int keyCode, int modifiers);
    // A desktop key going down (pressed at the next update, then held) or up (released).
    void SetKeyDown(int keyCode, int modifiers, bool down);
    // A joystick button going down or up, as a key does.
    void SetJoystickButton(int button, bool down);
    // A joystick axis at value (-1000 to 1000): every control bound to it takes the value.
    void SetJoystickAxis(int axis, float value);
    // The control's value set from where the aircraft taken over holds it (a trimmed throttle):
    // its keys carry on from there, and a joystick takes it back once it moves.
    void TakeOverValue(int id, float value);

    // Parses one binding ("KEY Ctrl+Q", "AXIS 2", "KEYAXIS LEFT RIGHT"); false when it is not one.
    static bool ParseBinding(const std::string& text, ControlEventRecord* out);

    const std::string& ControlMapFile() const { return m_mapFile; }
    bool UsesDefaultMap() const { return m_defaultMap; }
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    bool Enabled() const { return m_enabled; }
    bool DevicesActive() const { return m_devicesActive; }
    int Updates() const { return m_updates; }
    float KeyRepeatRate() const { return m_repeatRate; }
    float KeyRepeatDelay() const { return m_repeatDelay; }
    ControlHandler CommandHook() const { return m_hook; }
    // The controls holding a handler: id and handler, in id order.
    std::vector<std::pair<int, ControlHandler>> Handlers() const;
    // Names of the controls dispatched, in order (the first kDispatchesKept of the run).
    static constexpr size_t kDispatchesKept = 4096;
    const std::vector<std::string>& Dispatched() const { return m_dispatched; }

private:
    enum KeyDrive { KEY_AXIS, KEY_STEP, KEY_SET };
    // A binding through which keys move a control's value.
    struct KeyBinding {
        KeyDrive drive = KEY_AXIS;
        int keys[2] = {0, 0};       // KEY_SET uses the first
        int modifiers[2] = {0, 0};
        bool down[2] = {false, false};
        float value = 0.0f;         // KEY_SET: the value set
    };
    struct Control {
        std::string name;
        bool bound = false;
        ControlEventRecord event{};                   // the first binding, the one callers are shown
        std::vector<ControlEventRecord> alternates;  // the bindings after it, which act alike
        ControlHandler handler = nullptr;
        void* userValue = nullptr;
        bool on = false;
        bool held = false;
        float value = 0.0f;
        std::vector<KeyBinding> keyBindings;
        bool keysDrive = false;      // the keys, not the joystick or a script, move the value
        float joystickValue = 0.0f;  // where the joystick axis last was
        float joystickAnchor = 0.0f; // where it was when the keys took the value over
    };
    std::string m_mapFile;
    bool m_defaultMap = false;
    std::vector<Control> m_controls;
    bool m_enabled = false;
    bool m_devicesActive = false;
    ControlHandler m_hook = nullptr;
    float m_repeatRate = 0.0f;
    float m_repeatDelay = 0.0f;
    bool m_textEntryActive = false;
    std::string m_textEntry;
    std::vector<int> m_posted;
    std::vector<std::pair<int, int>> m_pressedKeys;
    std::vector<int> m_pressedButtons;
    std::vector<Action> m_script;
    int m_updates = 0;
    float m_elapsed = 0.0f;
    int m_exitUpdate = -1;
    float m_exitSeconds = -1.0f;
    bool m_exitPosted = false;
    std::vector<std::string> m_dispatched;
    HostInput* m_input = nullptr;

    void _LoadMap(const std::vector<std::string>& lines);
    void _ReadMap(const std::vector<std::string>& lines);
    void _AddScriptedControls();
    static bool _ReadScript(const std::vector<std::string>& lines, std::vector<Action>* script, std::string* error);
    Control* _Control(int id);
    void _Press(int id);
    // Holds (or lets go of) every control whose binding is this device, code and modifiers.
    void _HoldBound(uint32_t device, int code, int modifiers, bool down);
    static bool _IsBoundTo(const Control& control, uint32_t device, int code, int modifiers);
    static bool _ParseBinding(const std::string& text, ControlEventRecord* out, KeyBinding* keys);
    // Keys on axes going down or up.
    void _HoldAxisKeys(int code, int modifiers, bool down);
    // A key press on the levers and values it steps or sets.
    void _StepKeys(int code, int modifiers);
    static void _KeysTakeOver(Control& control);
    // Moves each axis the keys drive toward its held key's end, or back to the centre.
    void _MoveKeyAxes(float seconds);
    void _RunAction(const Action& action);
};
