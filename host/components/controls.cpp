/*
 * Turns a text map of named controls and their bindings into handler calls, on/off states and
 * values, and can play a timed script over them. A control's id is its index in the list built by
 * the last map load, so handlers have to be set after loading, which drops the earlier ones.
 * Devices report between updates: presses are queued, while held flags and joystick values change
 * at once. ctlUpdateControls then empties the queues, runs the script lines due at that update and
 * moves the key-driven axes. For menus, script actions become input events instead of control
 * presses.
 */
#include "host/components/controls.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/numbers.h"
#include "host/components/input.h"
#include "host/components/key_value_file.h"
#include "interfaces/input_event.h"

// The host's default bindings of the flight's commands.
const char* const HostControls::kDefaultControlMap =
    "QUIT_GAME = KEY Ctrl+Q\n"
    "EXIT_FLIGHT = KEY ESCAPE\n"
    "PAUSE_FLIGHT = KEY P\n"
    "TIME_COMPRESSION = KEY T\n"
    "NORMAL_TIME = KEY Shift+T\n"
    "SCREEN_SHOT = KEY F12\n"
    "CHANGE_TIME = KEY Ctrl+T\n"
    "SKIP_TO_NEXT = KEY N\n"
    "TOGGLE_COCKPIT = KEY C\n"
    "RADIO_COMM = KEY R\n"
    "MAP = KEY M\n"
    "MAP_ZOOM = AXIS 2\n"
    "CHAT_ALL = KEY Y\n"
    "CHAT_ENEMY = KEY U\n"
    "CHAT_FRIENDLY = KEY I\n"
    "CHAT_TARGET = KEY O\n"
    "EJECT = KEY Ctrl+E\n"
    "AUTOPILOT = KEY A\n";

namespace {

// ControlEventRecord words as this host fills them.
enum EventWord { EVENT_DEVICE, EVENT_CODE, EVENT_MODIFIERS, EVENT_CONTROL };
// DEVICE_KEYS: keys that move an axis (the first of them shown).
enum Device : uint32_t {
    // Numbering starts at 1, so a record with all words zero names no device and matches no
    // lookup.
    DEVICE_KEY = 1,
    DEVICE_AXIS = 2,
    DEVICE_JOYSTICK_AXIS = 3,
    DEVICE_JOYSTICK_BUTTON = 4,
    // Distinct from DEVICE_KEY, so the lookup for pressed keys passes over these bindings: such a
    // key moves the control's value but does not run its handler.
    DEVICE_KEYS = 5
};
// How a joystick axis binding reads its axis (kept in the record's modifiers word).
enum : uint32_t { AXIS_INVERTED = 1, AXIS_LEVER = 2 };
// Highest joystick axis or button number a binding may name.
constexpr int kJoystickInputs = 255;

// Pairs the name used in maps and scripts with the code compared against incoming keys. _ParseKey
// takes the first entry whose name matches, ignoring case.
struct KeyName {
    const char* name;
    int code;
};
// DirectInput key codes.
const KeyName kKeyNames[] = {
    {"ESCAPE", 0x01},   {"1", 0x02},        {"2", 0x03},         {"3", 0x04},        {"4", 0x05},
    {"5", 0x06},        {"6", 0x07},        {"7", 0x08},         {"8", 0x09},        {"9", 0x0A},
    {"0", 0x0B},        {"MINUS", 0x0C},    {"EQUALS", 0x0D},    {"BACKSPACE", 0x0E}, {"TAB", 0x0F},
    {"Q", 0x10},        {"W", 0x11},        {"E", 0x12},         {"R", 0x13},        {"T", 0x14},
    {"Y", 0x15},        {"U", 0x16},        {"I", 0x17},         {"O", 0x18},        {"P", 0x19},
    {"RETURN", 0x1C},   {"A", 0x1E},        {"S", 0x1F},         {"D", 0x20},        {"F", 0x21},
    {"G", 0x22},        {"H", 0x23},        {"J", 0x24},         {"K", 0x25},        {"L", 0x26},
    {"Z", 0x2C},        {"X", 0x2D},        {"C", 0x2E},         {"V", 0x2F},        {"B", 0x30},
    {"N", 0x31},        {"M", 0x32},        {"COMMA", 0x33},     {"PERIOD", 0x34},   {"SLASH", 0x35},
    {"SPACE", 0x39},    {"F1", 0x3B},       {"F2", 0x3C},        {"F3", 0x3D},       {"F4", 0x3E},
    {"F5", 0x3F},       {"F6", 0x40},       {"F7", 0x41},        {"F8", 0x42},       {"F9", 0x43},
    {"F10", 0x44},      {"NUMPAD7", 0x47},  {"NUMPAD8", 0x48},   {"NUMPAD9", 0x49},  {"NUMPADMINUS", 0x4A},
    {"NUMPAD4", 0x4B},  {"NUMPAD5", 0x4C},  {"NUMPAD6", 0x4D},   {"NUMPADPLUS", 0x4E}, {"NUMPAD1", 0x4F},
    {"NUMPAD2", 0x50},  {"NUMPAD3", 0x51},
    {"NUMPAD0", 0x52},  {"F11", 0x57},      {"F12", 0x58},       {"HOME", 0xC7},     {"UP", 0xC8},
    {"PAGEUP", 0xC9},   {"LEFT", 0xCB},     {"RIGHT", 0xCD},     {"END", 0xCF},      {"DOWN", 0xD0},
    {"PAGEDOWN", 0xD1}, {"INSERT", 0xD2},   {"DELETE", 0xD3},
};

// The prefixes passed in here end with a space or a '+', which keeps "KEY " from matching the
// start of "KEYAXIS LEFT RIGHT".
bool _StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    return text.size() >= length && KeyValueFile::EqualNoCase(text.substr(0, length), prefix);
}

bool _IsNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Six digits at most, so the number stays at or below 999999 and the conversion to int that
    // follows cannot overflow.
    return text.size() <= 6;
}

// Mouse positions may lie left of or above the screen; INP holds them within its bounds.
bool _IsSignedNumber(const std::string& text) { return !text.empty() && _IsNumber(text[0] == '-' ? text.substr(1) : text); }

// Reads "Ctrl+Shift+T", a bare key name or a numeric key code. On failure *code is not to be
// relied on, though *modifiers may already hold the prefixes that were found.
bool _ParseKey(std::string text, int* code, int* modifiers) {
    *modifiers = 0;
    struct Modifier {
        const char* prefix;
        int bit;
    };
    const Modifier kModifiers[] = {
        {"Shift+", INPUT_MODIFIER_SHIFT}, {"Ctrl+", INPUT_MODIFIER_CONTROL}, {"Alt+", INPUT_MODIFIER_ALT}};
    // Repeats until a pass strips nothing, so prefixes work in whatever order they come.
    // "Ctrl+Shift+T" loses "Ctrl+" in the first pass, because Shift was tested before it, and
    // "Shift+" in the second, leaving "T" with both bits set.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& modifier : kModifiers)
            if (_StartsWithNoCase(text, modifier.prefix)) {
                *modifiers |= modifier.bit;
                text = text.substr(std::strlen(modifier.prefix));
                found = true;
            }
    }
    text = KeyValueFile::Trim(text);
    for (const KeyName& key : kKeyNames)
        if (KeyValueFile::EqualNoCase(text, key.name)) {
            *code = key.code;
            return true;
        }
    // Digits are key names of their own; longer numbers are key codes.
    if (_IsNumber(text) && text.size() > 1) {
        *code = ParseDecimalInt(text.c_str());
        // One digit has already matched a key name above, so "5" is the key 5 with code 0x06,
        // while "57" is code 57, which is 0x39, the space bar. Codes outside 1 to 255 are refused.
        return *code > 0 && *code < 256;
    }
    return false;
}

float _Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// The value moved toward target for the seconds: at the centring rate while it is on the other
// side of the centre (or the target is the centre), at the key rate from the centre out.
float _EaseToward(float value, float target, float seconds) {
    // On the far side of the centre the move has two legs. With a centring rate of 2000 and a key
    // rate of 1000, say, a value of -500 aimed at 1000 for 0.5 seconds reaches 0 after 0.25
    // seconds, and the remaining 0.25 seconds carry it on to 250.
    if (target == 0.0f || value * target < 0.0f) {
        float toCentre = std::fabs(value) / HostControls::kKeyAxisCentringRate;
        if (target == 0.0f || seconds <= toCentre) {
            float step = HostControls::kKeyAxisCentringRate * seconds;
            // A step that would pass the centre stops on it exactly, so the value cannot swing
            // from side to side around zero.
            return std::fabs(value) <= step ? 0.0f : value - (value > 0.0f ? step : -step);
        }
        seconds -= toCentre;
        value = 0.0f;
    }
    float step = HostControls::kKeyAxisRate * seconds;
    return std::fabs(target - value) <= step ? target : value + (target > value ? step : -step);
}

}  // namespace

// Whether one of the control's bindings is this key, button or axis; modifiers of -1 match any.
bool HostControls::_IsBoundTo(const Control& control, uint32_t device, int code, int modifiers) {
    // A control without bindings, such as one added for the script, must not be compared through
    // its unused event record.
    if (!control.bound) return false;
    auto matches = [&](const ControlEventRecord& event) {
        return event.words[EVENT_DEVICE] == device && static_cast<int>(event.words[EVENT_CODE]) == code &&
               (modifiers == -1 || static_cast<int>(event.words[EVENT_MODIFIERS]) == modifiers);
    };
    if (matches(control.event)) return true;
    for (const ControlEventRecord& event : control.alternates)
        if (matches(event)) return true;
    return false;
}

// Checks or shows one binding without touching a map. For the key-driven forms the caller gets the
// first key only, as the KeyBinding is dropped here.
bool HostControls::ParseBinding(const std::string& binding, ControlEventRecord* out) {
    KeyBinding keys;
    return _ParseBinding(binding, out, &keys);
}

// Parses one binding into the event record and, for the KEYAXIS, KEYSTEP and KEYSET forms, the key
// pair or value as well. *out is written on success only, but *keys is reset at the start and may
// be half filled after a failure. A null out is allowed; keys must not be null.
bool HostControls::_ParseBinding(const std::string& binding, ControlEventRecord* out, KeyBinding* keys) {
    std::string text = KeyValueFile::Trim(binding);
    ControlEventRecord event{};
    *keys = KeyBinding();
    struct Drive {
        const char* word;
        KeyDrive drive;
    };
    const Drive kDrives[] = {{"KEYAXIS ", KEY_AXIS}, {"KEYSTEP ", KEY_STEP}, {"KEYSET ", KEY_SET}};
    for (const Drive& drive : kDrives) {
        if (!_StartsWithNoCase(text, drive.word)) continue;
        std::istringstream words(text.substr(std::strlen(drive.word)));
        std::string first, second, extra;
        // Exactly two words must follow, and they are split at white space, so "KEYAXIS Ctrl+A D"
        // is accepted and "KEYAXIS Ctrl + A" is not.
        if (!(words >> first >> second) || (words >> extra)) return false;
        keys->drive = drive.drive;
        if (!_ParseKey(first, &keys->keys[0], &keys->modifiers[0])) return false;
        // KEYSET has one key and a number where the other two forms have a second key: "KEYSET 5
        // -250" sets the value -250 when 5 is pressed. The number must lie within -1000 to 1000.
        if (drive.drive == KEY_SET) {
            if (!_IsSignedNumber(second)) return false;
            int value = ParseDecimalInt(second.c_str());
            if (value < -1000 || value > 1000) return false;
            keys->value = static_cast<float>(value);
        } else if (!_ParseKey(second, &keys->keys[1], &keys->modifiers[1])) {
            return false;
        }
        // The record has room for one key, so "KEYAXIS LEFT RIGHT" is shown as LEFT, code 0xCB.
        // The full pair goes to the control's keyBindings, which is what the value-moving code
        // reads.
        event.words[EVENT_DEVICE] = DEVICE_KEYS;
        event.words[EVENT_CODE] = static_cast<uint32_t>(keys->keys[0]);
        event.words[EVENT_MODIFIERS] = static_cast<uint32_t>(keys->modifiers[0]);
        if (out) *out = event;
        return true;
    }
    if (_StartsWithNoCase(text, "KEY ")) {
        int code = 0, modifiers = 0;
        if (!_ParseKey(KeyValueFile::Trim(text.substr(4)), &code, &modifiers)) return false;
        event.words[EVENT_DEVICE] = DEVICE_KEY;
        event.words[EVENT_CODE] = static_cast<uint32_t>(code);
        event.words[EVENT_MODIFIERS] = static_cast<uint32_t>(modifiers);
    } else if (_StartsWithNoCase(text, "JOYAXIS ") || _StartsWithNoCase(text, "JOYBUTTON ")) {
        bool axis = _StartsWithNoCase(text, "JOYAXIS ");
        std::istringstream words(text.substr(axis ? 8 : 10));
        std::string number, word;
        // The digit check comes before atoi, so signs, trailing letters and overlong numbers are
        // refused instead of being read in part.
        if (!(words >> number) || !_IsNumber(number) || std::atoi(number.c_str()) > kJoystickInputs) return false;
        // An axis may be turned round (a stick pulled back reads positive, which the aircraft takes
        // as a push) or read as a lever from 0 to 1000; the shape rides in the modifiers word,
        // which an axis has no other use for.
        uint32_t shape = 0;
        while (words >> word) {
            uint32_t flag = KeyValueFile::EqualNoCase(word, "INVERTED") ? uint32_t{AXIS_INVERTED} : KeyValueFile::EqualNoCase(word, "LEVER") ? uint32_t{AXIS_LEVER} : 0u;
            // A button takes no shape words at all, and an axis takes each word once: "JOYAXIS 1
            // INVERTED LEVER" gives shape 3, while a second INVERTED makes the whole binding fail.
            if (!axis || flag == 0 || (shape & flag)) return false;
            shape |= flag;
        }
        event.words[EVENT_DEVICE] = axis ? DEVICE_JOYSTICK_AXIS : DEVICE_JOYSTICK_BUTTON;
        event.words[EVENT_CODE] = static_cast<uint32_t>(std::atoi(number.c_str()));
        event.words[EVENT_MODIFIERS] = shape;
    } else if (_StartsWithNoCase(text, "AXIS ")) {
        std::string axis = KeyValueFile::Trim(text.substr(5));
        if (!_IsNumber(axis)) return false;
        event.words[EVENT_DEVICE] = DEVICE_AXIS;
        event.words[EVENT_CODE] = static_cast<uint32_t>(ParseDecimalInt(axis.c_str()));
    } else {
        return false;
    }
    if (out) *out = event;
    return true;
}

// The file name is remembered even when nothing could be read from it, in which case _LoadMap uses
// the default map.
void HostControls::ctlLoadControlMap(const char* file, int) {
    m_mapFile = file ? file : "";
    _LoadMap(KeyValueFile::ReadLines(file));
}

void HostControls::LoadControlMapText(const std::string& text) {
    m_mapFile.clear();
    _LoadMap(KeyValueFile::SplitLines(text));
}

// Rebuilds the control list and starts the update count, elapsed time and exit latch afresh. The
// script, the exit limits and the enabled flags are kept, so a script or limit set before loading
// runs against the new map from update 1.
void HostControls::_LoadMap(const std::vector<std::string>& lines) {
    m_controls.clear();
    bool any = false;
    // One non-empty line is enough to keep the defaults out, even a line that _ReadMap then skips
    // as a comment or section heading.
    for (const std::string& line : lines) any = any || !line.empty();
    m_defaultMap = !any;
    _ReadMap(any ? lines : KeyValueFile::SplitLines(kDefaultControlMap));
    // Must follow _ReadMap: names the map already has are passed over, and the added controls take
    // the ids after the map's own.
    _AddScriptedControls();
    // What was queued or hooked belongs to the old list. A posted id left over could otherwise
    // press a different control that now has the same index.
    m_hook = nullptr;
    m_posted.clear();
    m_pressedKeys.clear();
    m_pressedButtons.clear();
    m_textEntryActive = false;
    m_textEntry.clear();
    m_updates = 0;
    m_elapsed = 0.0f;
    m_exitPosted = false;
}

// Appends one control for each usable line, its index becoming its id. A name seen before is
// skipped, so the first line for a name wins, and a line without '=' still creates a control, just
// without bindings.
void HostControls::_ReadMap(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        size_t equals = line.find('=');
        std::string name = KeyValueFile::Trim(line.substr(0, equals));
        if (name.empty() || ctlGetControlId(name.c_str()) != -1) continue;
        Control control;
        control.name = name;
        std::string bindings = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        std::istringstream stream(bindings);
        std::string binding;
        // Every binding that parses works the control (a key beside a joystick button); the first
        // is the event callers are shown.
        while (std::getline(stream, binding, ',')) {
            ControlEventRecord event{};
            KeyBinding keys;
            // A binding that does not parse is dropped by itself; the others on the line still
            // count. "FIRE = KEY NOSUCH, JOYBUTTON 1" leaves the button as the control's first and
            // only event.
            if (!_ParseBinding(binding, &event, &keys)) continue;
            if (event.words[EVENT_DEVICE] == DEVICE_KEYS) control.keyBindings.push_back(keys);
            // The control is appended after this loop, so the present size is the id it is about
            // to get. ctlPostControlEvent reads the id back from this word.
            event.words[EVENT_CONTROL] = static_cast<uint32_t>(m_controls.size());
            if (control.bound) control.alternates.push_back(event);
            else control.event = event;
            control.bound = true;
        }
        // Repeated for a control that ended up with no binding, whose record would otherwise lack
        // the id.
        control.event.words[EVENT_CONTROL] = static_cast<uint32_t>(m_controls.size());
        m_controls.push_back(control);
    }
}

void HostControls::ctlUnloadControlMap() {
    m_controls.clear();
    m_hook = nullptr;
    m_posted.clear();
    m_pressedKeys.clear();
    m_pressedButtons.clear();
    m_textEntryActive = false;
}

void HostControls::ctlEnableControls(int enabled) { m_enabled = enabled != 0; }

// Searches from the start, ignoring case, and gives -1 for a null, empty or unknown name. _Control
// turns -1 into null, so callers can pass the result straight on.
int HostControls::ctlGetControlId(const char* name) {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (KeyValueFile::EqualNoCase(m_controls[i].name, name)) return static_cast<int>(i);
    return -1;
}

void HostControls::ctlSetControlHandler(int id, ControlHandler handler, void* userValue) {
    if (Control* control = _Control(id)) {
        control->handler = handler;
        control->userValue = userValue;
    }
}

std::vector<std::pair<int, ControlHandler>> HostControls::Handlers() const {
    std::vector<std::pair<int, ControlHandler>> handlers;
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].handler) handlers.emplace_back(static_cast<int>(i), m_controls[i].handler);
    return handlers;
}

void HostControls::ctlSetNamedControlHandler(const char* name, ControlHandler handler, void* userValue) {
    ctlSetControlHandler(ctlGetControlId(name), handler, userValue);
}

// Uses just the control word of the record. The press waits in m_posted, so the handler runs
// inside the next ctlUpdateControls and not inside this call.
void HostControls::ctlPostControlEvent(const ControlEventRecord* event) {
    if (!event) return;
    int id = static_cast<int>(event->words[EVENT_CONTROL]);
    if (_Control(id)) m_posted.push_back(id);
}

int HostControls::ctlGetControlState(int id) {
    Control* control = _Control(id);
    return control && control->on ? 1 : 0;
}

float HostControls::ctlGetControlValue(int id) {
    Control* control = _Control(id);
    return control ? control->value : 0.0f;
}

// One step of the controls. The order matters: old presses are cleared first, then posted events,
// joystick buttons, keys and script lines press controls, and the key-driven axes move last with
// the keys and script values of this same update taken into account.
void HostControls::ctlUpdateControls(float frameSeconds) {
    ++m_updates;
    m_elapsed += frameSeconds;
    // A press that is not held reads as on for one update only; a held control keeps its state
    // until it is released.
    for (Control& control : m_controls)
        if (!control.held) control.on = false;

    // Each queue is swapped out before its handlers run. A handler that posts another event adds
    // to the emptied member, so that event waits for the next update instead of changing the
    // vector being walked.
    std::vector<int> posted;
    posted.swap(m_posted);
    for (int id : posted) _Press(id);
    std::vector<int> buttons;
    buttons.swap(m_pressedButtons);
    for (int button : buttons)
        for (size_t i = 0; i < m_controls.size(); ++i) {
            const Control& control = m_controls[i];
            // Buttons are stored with modifiers 0 by SetJoystickButton's path, and a parsed button
            // binding has shape 0, so the comparison is exact.
            if (_IsBoundTo(control, DEVICE_JOYSTICK_BUTTON, button, 0)) _Press(static_cast<int>(i));
        }
    std::vector<std::pair<int, int>> keys;
    keys.swap(m_pressedKeys);
    for (const auto& key : keys) {
        for (size_t i = 0; i < m_controls.size(); ++i) {
            const Control& control = m_controls[i];
            if (_IsBoundTo(control, DEVICE_KEY, key.first, key.second)) _Press(static_cast<int>(i));
        }
        // Runs after the handlers of the same key, so where a key both presses a control and steps
        // a value, the handler still sees the value from before the step.
        _StepKeys(key.first, key.second);
    }
    // The counter was raised on entry, so the first update after a map load is number 1. Lines
    // need not be sorted by update, and lines for the same update run in the order they were
    // written.
    for (const Action& action : m_script)
        if (action.update == m_updates) _RunAction(action);
    _MoveKeyAxes(frameSeconds);

    // Whichever limit is reached first counts. An update limit of 0 and a negative time both mean
    // that no such limit is set.
    bool exitDue = (m_exitUpdate > 0 && m_updates >= m_exitUpdate) || (m_exitSeconds >= 0.0f && m_elapsed >= m_exitSeconds);
    if (exitDue && !m_exitPosted) {
        // Latched before the press, so the exit command is given once per map load although the
        // limit stays exceeded on later updates.
        m_exitPosted = true;
        _Press(ctlGetControlId("EXIT_FLIGHT"));
    }
}

void HostControls::_RunAction(const Action& action) {
    switch (action.kind) {
    case PRESS: _Press(ctlGetControlId(action.control.c_str())); break;
    case HOLD:
        if (Control* control = _Control(ctlGetControlId(action.control.c_str()))) {
            // Held keeps the control on through the clearing at the start of later updates. With
            // HOLD at update 10 and RELEASE at 20, the control reads on after updates 10 to 19 and
            // off after update 20.
            control->held = true;
            _Press(ctlGetControlId(action.control.c_str()));
        }
        break;
    case RELEASE:
        if (Control* control = _Control(ctlGetControlId(action.control.c_str()))) control->held = control->on = false;
        break;
    case SET_VALUE:
        if (Control* control = _Control(ctlGetControlId(action.control.c_str()))) {
            // The script's number is stored as written, without clamping. Clearing keysDrive stops
            // _MoveKeyAxes from easing it back to the centre later in this same update.
            control->value = action.value;
            control->keysDrive = false;
        }
        break;
    case KEY: {
        int code = 0, modifiers = 0;
        // Does at once what the key loop of ctlUpdateControls does for a queued key, so the effect
        // falls in the update the script names and not in the one after.
        if (_ParseKey(action.control, &code, &modifiers)) {
            for (size_t i = 0; i < m_controls.size(); ++i) {
                const Control& control = m_controls[i];
                if (_IsBoundTo(control, DEVICE_KEY, code, modifiers)) _Press(static_cast<int>(i));
            }
            _StepKeys(code, modifiers);
        }
        break;
    }
    case TYPE:
        // Text typed while no entry is open is dropped, and text beyond kTextEntryLength is cut
        // off.
        if (m_textEntryActive) {
            m_textEntry += action.control;
            if (m_textEntry.size() > kTextEntryLength) m_textEntry.resize(kTextEntryLength);
        }
        break;
    // Closes the entry but keeps the text, so ctlGetTextEntry can still fetch it afterwards.
    case ENTER: m_textEntryActive = false; break;
    case MOUSE:
    case CLICK:
        if (m_input) RunMouseAction(action, *m_input);
        break;
    }
}

// The press is queued while the held state changes now. A key tapped down and up between two
// updates therefore still presses its control in the next one, and reads as on for that single
// update.
void HostControls::SetKeyDown(int keyCode, int modifiers, bool down) {
    if (down) PressKey(keyCode, modifiers);
    _HoldBound(DEVICE_KEY, keyCode, modifiers, down);
    _HoldAxisKeys(keyCode, modifiers, down);
}

void HostControls::SetJoystickButton(int button, bool down) {
    if (down) m_pressedButtons.push_back(button);
    _HoldBound(DEVICE_JOYSTICK_BUTTON, button, 0, down);
}

// The shape of the control's binding to this joystick axis (AXIS_INVERTED, AXIS_LEVER).
static uint32_t _JoystickAxisShape(const ControlEventRecord& first, const std::vector<ControlEventRecord>& alternates,
                                   int axis) {
    // Inverting and lever reading belong to the binding, not to the stick, so one axis can work
    // two controls with different shapes. If a control names the same axis twice, its first
    // binding decides.
    auto isAxis = [axis](const ControlEventRecord& event) {
        return event.words[EVENT_DEVICE] == DEVICE_JOYSTICK_AXIS && static_cast<int>(event.words[EVENT_CODE]) == axis;
    };
    if (isAxis(first)) return first.words[EVENT_MODIFIERS];
    for (const ControlEventRecord& event : alternates)
        if (isAxis(event)) return event.words[EVENT_MODIFIERS];
    return 0;
}

// Takes a raw reading in -1000 to 1000 and stores it in every control bound to the axis, shaped by
// that control's own binding.
void HostControls::SetJoystickAxis(int axis, float value) {
    for (Control& control : m_controls) {
        // The modifiers word of an axis binding holds its shape, so it has to be ignored in the
        // match; otherwise inverted and lever bindings would not be found.
        if (!_IsBoundTo(control, DEVICE_JOYSTICK_AXIS, axis, -1)) continue;
        uint32_t shape = _JoystickAxisShape(control.event, control.alternates, axis);
        float clamped = _Clamp(value, -1000.0f, 1000.0f);
        // Inverting comes before the lever step. As a lever, readings of -1000, 0 and 1000 become
        // 0, 500 and 1000; with both flags a reading of 1000 turns to -1000 and then to 0.
        if (shape & AXIS_INVERTED) clamped = -clamped;
        if (shape & AXIS_LEVER) clamped = (clamped + 1000.0f) * 0.5f;
        // Kept up to date even while the keys have the control, since _KeysTakeOver uses it as the
        // resting point. With a threshold of 50 and an anchor of 200, say, readings from 150 to
        // 250 change nothing and 251 gives the control back to the stick.
        control.joystickValue = clamped;
        // A stick at rest jitters; only a movement takes the control back from the keys.
        if (control.keysDrive && std::fabs(clamped - control.joystickAnchor) <= kJoystickTakeOver) continue;
        control.keysDrive = false;
        control.value = clamped;
    }
}

// Sets a value in the same way a key would, so a resting joystick does not overwrite it. NaN and
// infinities are ignored. On a control with a KEYAXIS binding the value eases back to the centre
// in later updates unless one of its keys is held.
void HostControls::TakeOverValue(int id, float value) {
    Control* control = _Control(id);
    if (!control || !std::isfinite(value)) return;
    _KeysTakeOver(*control);
    control->value = _Clamp(value, -1000.0f, 1000.0f);
}

void HostControls::_KeysTakeOver(Control& control) {
    // Keeps the first anchor while the keys are in charge. Taking a new one at each key press
    // would let a stick moved slowly stay below the take-over distance for longer.
    if (control.keysDrive) return;
    control.keysDrive = true;
    control.joystickAnchor = control.joystickValue;
}

// Records which ends of the KEYAXIS bindings are down; the value itself moves later, in
// _MoveKeyAxes. KEYSTEP and KEYSET act on presses instead, through _StepKeys.
void HostControls::_HoldAxisKeys(int code, int modifiers, bool down) {
    for (Control& control : m_controls)
        for (KeyBinding& binding : control.keyBindings) {
            if (binding.drive != KEY_AXIS) continue;
            for (int end = 0; end < 2; ++end)
                // Let go with other modifiers than it went down with, the key still lets go.
                if (binding.keys[end] == code && (!down || binding.modifiers[end] == modifiers)) {
                    binding.down[end] = down;
                    if (down) _KeysTakeOver(control);
                }
        }
}

void HostControls::_StepKeys(int code, int modifiers) {
    if (!m_enabled || !m_devicesActive) return;
    for (Control& control : m_controls)
        for (const KeyBinding& binding : control.keyBindings) {
            if (binding.drive == KEY_AXIS) continue;
            // For KEYSTEP, the first key lowers the value and the second raises it. KEYSET has
            // only its first key, so the second slot must not be compared.
            for (int end = 0; end < (binding.drive == KEY_STEP ? 2 : 1); ++end) {
                if (binding.keys[end] != code || binding.modifiers[end] != modifiers) continue;
                _KeysTakeOver(control);
                // A step first brings the value into the lever's range of 0 to 1000: from -300, a
                // step up starts at 0 and not at -300. The outer clamp holds the result at the
                // ends.
                if (binding.drive == KEY_SET)
                    control.value = binding.value;
                else
                    control.value = _Clamp(_Clamp(control.value, 0.0f, 1000.0f) + (end == 0 ? -kKeyLeverStep : kKeyLeverStep),
                                           0.0f, 1000.0f);
            }
        }
}

// Eases each control that the keys have taken over toward the end whose key is held, or to the
// centre when none is. The negated test for the time also turns away NaN.
void HostControls::_MoveKeyAxes(float seconds) {
    if (!m_enabled || !m_devicesActive || !(seconds > 0.0f)) return;
    for (Control& control : m_controls) {
        if (!control.keysDrive) continue;
        bool axis = false;
        int direction = 0;
        for (const KeyBinding& binding : control.keyBindings)
            if (binding.drive == KEY_AXIS) {
                axis = true;
                // The ends are summed over all KEYAXIS bindings of the control, so two opposite
                // keys held together give 0 and the value returns to the centre.
                direction += (binding.down[1] ? 1 : 0) - (binding.down[0] ? 1 : 0);
            }
        // A control with KEYSTEP or KEYSET bindings alone stays where it was put, as a lever does;
        // without this test it would sink to 0.
        if (!axis) continue;
        float target = direction > 0 ? 1000.0f : (direction < 0 ? -1000.0f : 0.0f);
        control.value = _EaseToward(control.value, target, seconds);
    }
}

// Sets the held flag at once for each control with a matching binding. A press needs the exact
// modifiers, but after Ctrl+E a release of E still counts when Ctrl was let go first, so the
// control does not stick.
void HostControls::_HoldBound(uint32_t device, int code, int modifiers, bool down) {
    for (Control& control : m_controls)
        // A key let go releases whatever it held, whichever modifiers changed while it was down.
        if (_IsBoundTo(control, device, code, down ? modifiers : -1)) {
            // The press itself waits for the next update, so the handler runs inside it.
            control.held = down;
            if (!down) control.on = false;
        }
}

// The one place where a control is switched on and its handler called. Presses from posted events,
// devices and the script all pass the same test here, and are dropped, not kept for later, while
// controls or devices are switched off.
void HostControls::_Press(int id) {
    Control* control = _Control(id);
    if (!control || !m_enabled || !m_devicesActive) return;
    control->on = true;
    // The name is logged before the hook decides, so the list also holds commands the hook kept
    // back. It stops growing at kDispatchesKept.
    if (m_dispatched.size() < kDispatchesKept) m_dispatched.push_back(control->name);
    // The hook sees the command first and may keep it from its handler.
    if (m_hook && m_hook(id, 1, nullptr)) return;
    if (control->handler) control->handler(id, 1, control->userValue);
}

void HostControls::ctlSetKeyRepeat(float rate, float delay) {
    m_repeatRate = rate;
    m_repeatDelay = delay;
}

void HostControls::ctlSetTextEntry(int on) { m_textEntryActive = on != 0; }

int HostControls::ctlIsTextEntryActive() { return m_textEntryActive ? 1 : 0; }

void HostControls::ctlClearTextEntry() { m_textEntry.clear(); }

// The size includes the terminating zero: with size 5, "PILOT" comes out as "PILO", and with size
// 1 as an empty string. Without a buffer or room for the zero, nothing is written.
void HostControls::ctlGetTextEntry(char* buffer, int size) {
    if (!buffer || size < 1) return;
    size_t length = m_textEntry.size() < static_cast<size_t>(size - 1) ? m_textEntry.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, m_textEntry.data(), length);
    buffer[length] = 0;
}

// The hook lasts until the next map load or unload, both of which clear it.
void HostControls::ctlSetCommandHook(ControlHandler hook) { m_hook = hook; }

// The pointer leads into the control list, so it must not be kept across a map load, an unload or
// a script load that adds controls. It is null for an unknown id and for a control without
// bindings.
const ControlEventRecord* HostControls::ctlGetControlEvent(int id) {
    Control* control = _Control(id);
    return control && control->bound ? &control->event : nullptr;
}

// Reaches further than the devices: _Press tests this flag too, so posted events and scripted
// presses are dropped while it is off.
void HostControls::ctlSetDevicesActive(int active) { m_devicesActive = active != 0; }

void HostControls::ExitAtUpdate(int update) {
    // Raised to at least 1 because 0 stands for no limit in ctlUpdateControls; asking for update 0
    // or less ends at the first update.
    m_exitUpdate = update < 1 ? 1 : update;
}

// A negative time would switch the limit off, so it is raised to 0, which falls due at the first
// update.
void HostControls::ExitAfterSeconds(float seconds) { m_exitSeconds = seconds < 0.0f ? 0.0f : seconds; }

// Queues the press alone, without marking the key as held; the next update compares it with the
// bindings, modifiers included.
void HostControls::PressKey(int keyCode, int modifiers) { m_pressedKeys.emplace_back(keyCode, modifiers); }

// Range-checks the id, so the ctl functions can ignore bad ones. The pointer holds only until the
// control list grows or is cleared.
HostControls::Control* HostControls::_Control(int id) {
    if (id < 0 || static_cast<size_t>(id) >= m_controls.size()) return nullptr;
    return &m_controls[static_cast<size_t>(id)];
}

// A control the script works that the map does not name (the aircraft's gun trigger under the
// default map, say) gets an id without a binding, after the map's own: the script reaches it by
// name, as the aircraft does, instead of its lines doing nothing.
void HostControls::_AddScriptedControls() {
    for (const Action& action : m_script) {
        bool namesControl = action.kind == PRESS || action.kind == HOLD || action.kind == RELEASE || action.kind == SET_VALUE;
        // For KEY, TYPE and the other kinds the control text is no control name, so they add
        // nothing. The lookup also sees controls added by earlier lines, so several lines about
        // one name share one control.
        if (!namesControl || action.control.empty() || ctlGetControlId(action.control.c_str()) != -1) continue;
        Control control;
        control.name = action.control;
        control.event.words[EVENT_CONTROL] = static_cast<uint32_t>(m_controls.size());
        m_controls.push_back(control);
    }
}

// May be called before or after the map is loaded, because both this and _LoadMap add the controls
// the script needs. If the script cannot be read, the previous one is gone and the new one is
// empty.
bool HostControls::LoadScript(const char* file, std::string* error) {
    m_script.clear();
    bool read = ReadScript(file, &m_script, error);
    _AddScriptedControls();
    return read;
}

bool HostControls::LoadScriptText(const std::string& text, std::string* error) {
    m_script.clear();
    bool read = ParseScript(text, &m_script, error);
    _AddScriptedControls();
    return read;
}

// A file that yields no lines is an error here, whereas ParseScript accepts empty text as a script
// without actions. error may be null; script may not.
bool HostControls::ReadScript(const char* file, std::vector<Action>* script, std::string* error) {
    script->clear();
    std::string reason;
    std::vector<std::string> lines = KeyValueFile::ReadLines(file, &reason);
    if (lines.empty()) {
        if (error) *error = "cannot read control script " + (reason.empty() ? std::string(file ? file : "") + ": has no actions" : reason);
        return false;
    }
    // A line that is no action is said with the script's file, so a damaged script is found.
    if (_ReadScript(lines, script, error)) return true;
    if (error && error->rfind("control script ", 0) == 0) error->insert(15, std::string(file ? file : "") + " ");
    return false;
}

bool HostControls::ParseScript(const std::string& text, std::vector<Action>* script, std::string* error) {
    script->clear();
    return _ReadScript(KeyValueFile::SplitLines(text), script, error);
}

// Shared by the flight and the menus. The result tells whether the action was a mouse action,
// which lets RunMenuAction go on to the other kinds.
bool HostControls::RunMouseAction(const Action& action, HostInput& input) {
    if (action.kind == MOUSE) {
        input.SetMousePosition(action.x, action.y);
        return true;
    }
    if (action.kind == CLICK) {
        input.Click();
        return true;
    }
    return false;
}

namespace {

// Injects two records for the key, the first with bit 0 of the last field set and the second
// without it, so each tap is a press followed by its release.
void _TapKey(HostInput& input, int code, int modifiers) {
    input.InjectEvent(InputEventRecord{INPUT_EVENT_KEY, 0, code, 1 | modifiers});
    input.InjectEvent(InputEventRecord{INPUT_EVENT_KEY, 0, code, modifiers});
}

// The key name and Shift of a typed character on a US keyboard; false for one a script cannot type.
bool _KeyOfCharacter(char c, std::string* name, int* modifiers) {
    *modifiers = 0;
    // Letters go by their upper-case key name, and Shift alone carries the case: 'q' is the key Q,
    // 'Q' is Shift and Q.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        *name = std::string(1, static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c));
    } else if (c >= 'A' && c <= 'Z') {
        *name = std::string(1, c);
        *modifiers = INPUT_MODIFIER_SHIFT;
    } else if (c == ' ') {
        *name = "SPACE";
    } else if (c == '-' || c == '_') {
        *name = "MINUS";
        if (c == '_') *modifiers = INPUT_MODIFIER_SHIFT;
    } else if (c == '.') {
        *name = "PERIOD";
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Plays one script action as input events. The action's update number is not looked at, so the
// caller decides when it is due. PRESS, HOLD, RELEASE and SET_VALUE return false, since they work
// controls and not input.
bool HostControls::RunMenuAction(const Action& action, HostInput& input) {
    if (RunMouseAction(action, input)) return true;
    int code = 0, modifiers = 0;
    switch (action.kind) {
    case KEY:
        if (!_ParseKey(action.control, &code, &modifiers)) return false;
        _TapKey(input, code, modifiers);
        return true;
    case TYPE:
        for (char c : action.control) {
            std::string name;
            int shift = 0;
            // Shift comes from the character, not from _ParseKey, which finds no prefix in a bare
            // key name. "A_1" becomes Shift+A, Shift+MINUS and 1; a character without a key is
            // left out and the rest is still typed.
            if (_KeyOfCharacter(c, &name, &shift) && _ParseKey(name, &code, &modifiers)) _TapKey(input, code, shift);
        }
        return true;
    case ENTER:
        if (_ParseKey("RETURN", &code, &modifiers)) _TapKey(input, code, 0);
        return true;
    default: return false;
    }
}

// Reads lines of the form "update action". They gather in a local list that replaces *kept only
// once all of them are valid, so a script is taken whole or not at all.
bool HostControls::_ReadScript(const std::vector<std::string>& lines, std::vector<Action>* kept, std::string* error) {
    std::vector<Action> script;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        size_t space = line.find_first_of(" \t");
        std::string update = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : KeyValueFile::Trim(line.substr(space));
        Action action;
        bool valid = _IsNumber(update) && !rest.empty();
        if (valid) {
            action.update = ParseDecimalInt(update.c_str());
            // Fixed words are tried first, then a '=' and last a plain control name, so "12 TYPE
            // a=b" types text and does not set a value. ENTER, CLICK and MOUSE store their own
            // text as the control, which lets them pass the test for an empty name below.
            if (KeyValueFile::EqualNoCase(rest, "ENTER")) {
                action.kind = ENTER;
                action.control = rest;
            } else if (KeyValueFile::EqualNoCase(rest, "CLICK")) {
                action.kind = CLICK;
                action.control = rest;
            } else if (_StartsWithNoCase(rest, "MOUSE ")) {
                action.kind = MOUSE;
                action.control = rest;
                std::istringstream position(rest.substr(6));
                std::string x, y, extra;
                position >> x >> y;
                // Exactly two whole numbers, either of which may be negative: "40 MOUSE 320 -5" is
                // accepted, and a third word makes the line invalid.
                valid = _IsSignedNumber(x) && _IsSignedNumber(y) && !(position >> extra);
                if (valid) {
                    action.x = ParseDecimalInt(x.c_str());
                    action.y = ParseDecimalInt(y.c_str());
                }
            } else if (_StartsWithNoCase(rest, "TYPE ")) {
                action.kind = TYPE;
                action.control = KeyValueFile::Trim(rest.substr(5));
            } else if (_StartsWithNoCase(rest, "HOLD ")) {
                action.kind = HOLD;
                action.control = KeyValueFile::Trim(rest.substr(5));
            } else if (_StartsWithNoCase(rest, "RELEASE ")) {
                action.kind = RELEASE;
                action.control = KeyValueFile::Trim(rest.substr(8));
            } else if (_StartsWithNoCase(rest, "KEY ")) {
                int code = 0, modifiers = 0;
                action.kind = KEY;
                action.control = KeyValueFile::Trim(rest.substr(4));
                // The key is parsed here just to test it, so a misspelt name is reported when the
                // script is loaded instead of being passed over when its update comes.
                valid = _ParseKey(action.control, &code, &modifiers);
            } else if (rest.find('=') != std::string::npos) {
                // Splits at the first '=': "30 MAP_ZOOM=250" gives MAP_ZOOM the value 250 at
                // update 30.
                size_t equals = rest.find('=');
                action.kind = SET_VALUE;
                action.control = KeyValueFile::Trim(rest.substr(0, equals));
                action.value = ParseDecimalFloat(rest.c_str() + equals + 1);
            } else {
                action.kind = PRESS;
                action.control = rest;
            }
            // Updates count from 1, so a line for update 0 would never come due and is refused.
            valid = valid && !action.control.empty() && action.update > 0;
        }
        if (!valid) {
            // Reading stops at the first bad line. The number counts from 1 and includes the blank
            // lines in the list.
            if (error) *error = "control script line " + std::to_string(i + 1) + " is not an action: " + line;
            return false;
        }
        script.push_back(action);
    }
    *kept = script;
    return true;
}
