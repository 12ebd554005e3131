// The menu manager's message box and input box, laid out by the sections MessageBox and InputBox
// of the start-up file. Both draw on a surface of their own over the current menu.
#pragma once
#include "interfaces/display_object.h"
#include "interfaces/display_records.h"

class EditFieldClass;
class IniFileClass;
class TextButtonClass;
struct InputEventRecord;

constexpr int MESSAGE_BOX_BUTTONS = 7;

class MessageBoxClass {
public:
    // The section MessageBox (at the start of a run).
    void ReadSettings(IniFileClass* ini);
    // Shows text with the buttons of kind; stays closed when no surface can be made.
    void Open(const char* text, int kind);
    void Close();
    void InputEvent(const InputEventRecord* event);
    void Update(int elapsedMs);
    // Closes the box and destroys its buttons (at the end of a run).
    void Free();

    int open = 0;
    int closesOnAnyInput = 0;
    int result = -1;
    int kind = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    DisplayObject* surface = nullptr;
    DisplayObject* label = nullptr;
    DisplayTextDesc textDesc{};
    DisplaySurfaceStyle surfaceStyle{};
    int borderSize = 0;
    int pressed = -1;
    int hover = -1;
    TextButtonClass* buttons[MESSAGE_BOX_BUTTONS] = {};
};

class InputBoxClass {
public:
    static constexpr int kTextBytes = 256;
    enum { ITEM_EDIT = 0, ITEM_OKAY = 1, ITEM_CANCEL = 2, ITEM_COUNT = 3 };

    void ReadSettings(IniFileClass* ini);
    void Open(const char* prompt, const char* initialText);
    void Close();
    void InputEvent(const InputEventRecord* event);
    void Update(int elapsedMs);
    void Free();
    EditFieldClass* EditField() const;

    int open = 0;
    int done = 1;
    int accepted = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    DisplayObject* surface = nullptr;
    DisplayObject* label = nullptr;
    DisplayTextDesc textDesc{};
    DisplaySurfaceStyle surfaceStyle{};
    char text[kTextBytes] = {};
    int borderSize = 0;
    int messageTextOffset = 0;
    int pressed = -1;
    int hover = -1;
    // The edit field, the OK button and the cancel button; each may be missing.
    void* items[ITEM_COUNT] = {};
};

// The section name Buttons makes of its format for number; false (and a trace) for a format that
// is not a name with one decimal conversion.
bool FormatButtonSection(const char* format, int number, char* out, int size);
