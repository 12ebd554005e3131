/*
 * Builds, shows and feeds two boxes, one with a row of buttons and one with an edit field and two
 * buttons. ReadSettings creates the controls; each Open makes a new surface and label and
 * activates the controls it needs, and Close drops the first two and deactivates the rest. While a
 * box is open, Update finds the control under the mouse, and InputEvent turns clicks and keys into
 * an answer, relying on the hover the last Update stored. Close resets that answer, so it has to
 * be read before closing.
 */
#include "menus/message_boxes.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/input_event.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"
#include "menus/edit_field.h"
#include "menus/menu.h"
#include "menus/menu_manager.h"
#include "menus/text_button.h"

namespace {

constexpr int kBoxKeyEscape = 1, kBoxKeyEnter = 28;

// Buttons shown, and the buttons Enter and Escape give, by kind.
struct BoxKind {
    int shown[3];
    int count;
    int enter;
    int escape;
};
// The shown values are indices into buttons, valid up to count, so kind 2 shows just button 0.
// Kind 5 shows 1, 2 and 3, with Enter giving 1 and Escape 3. In kinds 6 and 7, button 4 is the yes
// answer and 5 the no answer.
const BoxKind kKinds[8] = {{{0, 0, 0}, 0, -1, -1}, {{0, 0, 0}, 0, -1, -1}, {{0, 0, 0}, 1, 0, 0},
                           {{0, 6, 0}, 2, 0, 6},  {{2, 6, 0}, 2, 2, 6},    {{1, 2, 3}, 3, 1, 3},
                           {{4, 5, 0}, 2, 4, 5},  {{4, 5, 6}, 3, 4, 6}};

bool ShownByKind(int kind, int button) {
    if (kind < 0 || kind > 7) return false;
    for (int i = 0; i < kKinds[kind].count; ++i)
        if (kKinds[kind].shown[i] == button) return true;
    return false;
}

// Reads what both boxes share. Width and height become right and bottom edges: a position of 100
// with a Width of 200 gives left 100 and right 300.
void ReadBoxFrame(IniFileClass* ini, const char* section, DisplayTextDesc* desc, int* left, int* top, int* right,
                  int* bottom, int* border) {
    DisplayInterface* display = MenuDisplay();
    char style[260] = {};
    ini->GetString(section, "TextSetting", "", style, sizeof style, 0);
    if (display && style[0]) display->dspReadTextStyle(desc, ini, style);
    int x = 0, y = 0;
    if (ini->SectionExists(section)) {
        IniIntPair position = IniReadIntPair(ini, section, "Position");
        x = position.first;
        y = position.second;
    }
    *left = x;
    *top = y;
    *right = x + ini->GetInt(section, "Width", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
    *bottom = y + ini->GetInt(section, "Height", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
    *border = ini->GetInt(section, "BorderSize", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
}

// The surface of a box, widened symmetrically for a text that needs more room; shift is how far it
// moved left. Null when it cannot be made.
DisplayObject* MakeBoxSurface(const char* text, const DisplayTextDesc& desc, int left, int top, int right, int bottom,
                              int border, const DisplaySurfaceStyle& style, int* shift, int* width) {
    DisplayInterface* display = MenuDisplay();
    *shift = 0;
    *width = right - left;
    int h = bottom - top;
    if (!display) return nullptr;
    // Measuring needs a surface, so one of the set width is made first and replaced if the text
    // does not fit. From 100 to 300, with a text 220 wide and a border of 10, needed is 240 and
    // the shift 20, so the surface runs from 80 to 320.
    DisplayObject* surface = display->dspCreateSurface(*width, h);
    if (!surface) return nullptr;
    if (!StrIsEmpty(text)) {
        int needed = surface->MeasureText(&desc, text, static_cast<int>(std::strlen(text))) + 2 * border;
        if (needed > *width) {
            display->dspReleaseSurface(&surface);
            surface = display->dspCreateSurface(needed, h);
            if (!surface) return nullptr;
            *shift = (needed - *width) / 2;
            *width = needed;
        }
    }
    surface->SetPosition(left - *shift, top);
    surface->ApplyStyle(&style);
    surface->SetVisible(true);
    surface->BringToFront();
    return surface;
}

DisplayObject* MakeBoxLabel(const char* text, DisplayTextDesc* desc, int x, int y) {
    DisplayInterface* display = MenuDisplay();
    if (!display || !desc->FontName[0] || StrIsEmpty(text)) return nullptr;
    // The text is lent to desc for this call only. desc belongs to the box and can outlive the
    // caller's string, so the pointer is cleared afterwards.
    desc->Text = text;
    desc->X = x;
    desc->Y = y;
    DisplayObject* label = display->dspCreateText(desc);
    desc->Text = nullptr;
    if (label) {
        label->SetVisible(true);
        label->BringToFront();
    }
    return label;
}

// Surfaces and texts go back to the display through different calls, so the caller says which it
// has. A null object is accepted, which lets Close run on a box that was not opened.
void DropObject(DisplayObject** object, bool text) {
    if (!*object) return;
    (*object)->SetVisible(false);
    DisplayInterface* display = MenuDisplay();
    if (display) {
        if (text)
            display->dspReleaseText(object);
        else
            display->dspReleaseSurface(object);
    }
    *object = nullptr;
}

TextButtonClass* ReadButton(IniFileClass* ini, const char* section) {
    if (StrIsEmpty(section)) return nullptr;
    TextButtonClass* button = new TextButtonClass;
    if (!button) {
        DebugTrace("Unable to allocate memory for text button %s!", section);
        return nullptr;
    }
    button->ReadSettings(section, ini);
    button->SetActive(false);
    button->SetEnabled(false);
    return button;
}

bool IsKeyRelease(const InputEventRecord* event) {
    return event->kind == INPUT_EVENT_KEY && (event->flags & INPUT_STATE_MASK) == 0;
}

void PlayAndUpdate(TextButtonClass* button) {
    if (button) button->PlaySelectionSound();
    if (MenuSound()) MenuSound()->sndUpdateStream();
}

MousePoint Mouse() {
    MousePoint point{0, 0};
    if (MenuInput()) MenuInput()->inpGetMousePosition(&point);
    return point;
}

}  // namespace

// Expands the format by hand instead of passing it to snprintf, so a stray %s cannot read an
// argument that was not given. Button%02d with number 3 gives Button03 and %% gives a percent
// sign; a second conversion, another letter or a width over 16 empties out and returns false.
bool FormatButtonSection(const char* format, int number, char* out, int size) {
    if (!out || size < 1) return false;
    out[0] = 0;
    if (StrIsEmpty(format)) return false;
    // The format comes from a data file: only a name with one decimal conversion is taken.
    int conversions = 0;
    int used = 0;
    for (const char* p = format; *p; ++p) {
        char piece[32];
        int length = 0;
        if (*p != '%') {
            piece[0] = *p;
            length = 1;
        } else if (p[1] == '%') {
            piece[0] = '%';
            length = 1;
            ++p;
        } else {
            const char* q = p + 1;
            bool zero = *q == '0';
            if (zero) ++q;
            // The digit loop stops once this reaches 100, so a long run of digits cannot overflow
            // it; the limit of 16 below keeps the number within piece.
            int width = 0;
            while (*q >= '0' && *q <= '9' && width < 100) width = width * 10 + (*q++ - '0');
            if ((*q != 'd' && *q != 'i') || ++conversions > 1 || width > 16) {
                DebugTrace("...message box button format %s refused!", format);
                out[0] = 0;
                return false;
            }
            length = std::snprintf(piece, sizeof piece, zero ? "%0*d" : "%*d", width, number);
            p = q;
        }
        // Keeps a byte for the terminator. A piece that does not fit ends the name before it, so a
        // number is not cut in half.
        if (used + length >= size) break;
        std::memcpy(out + used, piece, static_cast<size_t>(length));
        used += length;
    }
    out[used] = 0;
    return true;
}

void MessageBoxClass::ReadSettings(IniFileClass* ini) {
    Free();
    DisplayInterface* display = MenuDisplay();
    ReadBoxFrame(ini, "MessageBox", &textDesc, &left, &top, &right, &bottom, &borderSize);
    if (display) display->dspReadSurfaceStyle(&surfaceStyle, ini, "MessageBox");
    textDesc.Flags = 17;
    char format[260] = {};
    ini->GetString("MessageBox", "Buttons", "", format, sizeof format, 0);
    for (int i = 0; i < MESSAGE_BOX_BUTTONS; ++i) {
        char section[260] = {};
        if (format[0] && FormatButtonSection(format, i + 1, section, sizeof section))
            buttons[i] = ReadButton(ini, section);
    }
    Close();
}

void MessageBoxClass::Open(const char* text, int boxKind) {
    Close();
    int shift = 0, w = 0;
    surface = MakeBoxSurface(text, textDesc, left, top, right, bottom, borderSize, surfaceStyle, &shift, &w);
    if (!surface) return;
    // Kinds below 2 have no buttons and centre the text; the others put it a third of the way down
    // and the buttons two thirds. With top 100 and bottom 280 the label is at 159 and the buttons
    // at 222.
    int labelY = boxKind < 2 ? (top + bottom) / 2 : top + (bottom - top) / 3 - 1;
    label = MakeBoxLabel(text, &textDesc, (left + right) / 2, labelY);
    kind = boxKind;
    closesOnAnyInput = boxKind == 1;
    // The width is split into one part more than the kind has buttons: 300 with two buttons gives
    // steps of 100, so they are placed 100 and 200 from the left edge. Both w and shift are those
    // of the widened surface.
    int spacing = boxKind == 2 ? w / 2 : (boxKind == 3 || boxKind == 4 || boxKind == 6) ? w / 3
                                      : (boxKind == 5 || boxKind == 7)                 ? w / 4
                                                                                       : 0;
    int y = bottom - (bottom - top) / 3 + 2;
    int x = left - shift;
    for (int i = 0; i < MESSAGE_BOX_BUTTONS; ++i) {
        TextButtonClass* button = buttons[i];
        // Skipped before x moves on, so a missing button leaves no gap in the row.
        if (!button) continue;
        bool shown = ShownByKind(boxKind, i);
        button->SetActive(shown);
        button->SetEnabled(shown);
        if (!shown) continue;
        x += spacing;
        button->SetPosition(x, y);
        button->BringToFront();
    }
    pressed = hover = -1;
    result = -1;
    open = 1;
}

void MessageBoxClass::Close() {
    for (TextButtonClass* button : buttons) {
        if (!button) continue;
        button->SetActive(false);
        button->SetEnabled(false);
        button->Update(0);
    }
    DropObject(&surface, false);
    DropObject(&label, true);
    pressed = hover = result = -1;
    open = 0;
}

// A click counts when the press and the release find the same button under the mouse; result then
// holds its index. While result is -1 no answer has been given.
void MessageBoxClass::InputEvent(const InputEventRecord* event) {
    if (!open || !event) return;
    if (IsLeftButton(event)) {
        if (IsPressed(event)) {
            pressed = hover;
        } else if (pressed != -1 && pressed == hover) {
            PlayAndUpdate(buttons[pressed]);
            result = pressed;
        }
        return;
    }
    // The range test also keeps the kKinds lookups below within the table; kinds 0 and 1 take no
    // answer from a key here.
    if (!IsKeyRelease(event) || kind < 2 || kind > 7) return;
    if (event->keyCode == kBoxKeyEnter) {
        result = kKinds[kind].enter;
    } else if (event->keyCode == kBoxKeyEscape) {
        result = kKinds[kind].escape;
    } else if (kind >= 6) {
        TextTableInterface* texts = g_MenuManager ? g_MenuManager->texts : nullptr;
        if (!texts) return;
        // The language's yes and no keys are keys, whatever their state: ask as for a press.
        InputEventRecord asPressed = *event;
        asPressed.flags = (event->flags & ~INPUT_STATE_MASK) | 1;
        int answer = texts->txtGetYesNoKey(&asPressed);
        if (answer == 1) result = 4;
        if (answer == 0) result = 5;
    }
}

void MessageBoxClass::Update(int elapsedMs) {
    if (!open) return;
    hover = -1;
    MousePoint mouse = Mouse();
    for (int i = 0; i < MESSAGE_BOX_BUTTONS; ++i) {
        TextButtonClass* button = buttons[i];
        if (!button || !button->MenuItemClass::IsActive()) continue;
        button->SetMousePosition(mouse.x, mouse.y);
        if (button->IsMouseInside()) {
            // hover follows the mouse even while another button is held, so a release over a
            // different button does not match pressed. With a button pressed, only that one can be
            // shown down and no other is highlighted.
            hover = i;
            if (pressed == -1)
                button->SetMouseOver(true);
            else if (i == pressed)
                button->SetMouseDown(true);
        }
        button->Update(elapsedMs);
    }
}

void MessageBoxClass::Free() {
    Close();
    // Taken by reference so that the array's own pointers are nulled and a second Free finds
    // nothing to release.
    for (TextButtonClass*& button : buttons) {
        if (button) button->Release();
        button = nullptr;
    }
}

EditFieldClass* InputBoxClass::EditField() const { return static_cast<EditFieldClass*>(items[ITEM_EDIT]); }

void InputBoxClass::ReadSettings(IniFileClass* ini) {
    Free();
    DisplayInterface* display = MenuDisplay();
    ReadBoxFrame(ini, "InputBox", &textDesc, &left, &top, &right, &bottom, &borderSize);
    if (display) display->dspReadSurfaceStyle(&surfaceStyle, ini, "InputBox");
    textDesc.Flags = 17;
    messageTextOffset = ini->GetInt("InputBox", "MessageTextOffset", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    char section[260] = {};
    ini->GetString("InputBox", "EditField", "", section, sizeof section, 0);
    if (section[0]) {
        EditFieldClass* field = new EditFieldClass;
        if (!field) {
            DebugTrace("Unable to allocate memory for edit field %s!", section);
        } else {
            field->ReadSettings(section, ini);
            items[ITEM_EDIT] = field;
        }
    }
    ini->GetString("InputBox", "OkayButton", "", section, sizeof section, 0);
    items[ITEM_OKAY] = ReadButton(ini, section);
    ini->GetString("InputBox", "CancelButton", "", section, sizeof section, 0);
    items[ITEM_CANCEL] = ReadButton(ini, section);
    Close();
}

namespace {

// items holds void pointers, so each must be cast back to the class it was stored as before it
// becomes a base pointer. A direct cast to MenuItemClass would skip any address adjustment that
// base needs.
MenuItemClass* BoxItem(void* const* items, int index) {
    if (!items[index]) return nullptr;
    if (index == InputBoxClass::ITEM_EDIT) return static_cast<EditFieldClass*>(items[index]);
    return static_cast<TextButtonClass*>(items[index]);
}

InteractiveItemClass* BoxPart(void* const* items, int index) {
    if (!items[index]) return nullptr;
    if (index == InputBoxClass::ITEM_EDIT) return static_cast<EditFieldClass*>(items[index]);
    return static_cast<TextButtonClass*>(items[index]);
}

}  // namespace

void InputBoxClass::Open(const char* prompt, const char* initialText) {
    Close();
    StrCopy(text, initialText ? initialText : "", sizeof text);
    EditFieldClass* field = EditField();
    // The box cannot open without its edit field. On this return and the one for a missing
    // surface, Close has left done at 1 and accepted at 0, so the box reads as finished but not
    // accepted.
    if (!field) return;
    int shift = 0, w = 0;
    surface = MakeBoxSurface(prompt, textDesc, left, top, right, bottom, borderSize, surfaceStyle, &shift, &w);
    if (!surface) return;
    // The offset moves the prompt up from the middle: top 100, bottom 200 and an offset of 20 give
    // 129.
    label = MakeBoxLabel(prompt, &textDesc, (left + right) / 2, top + (bottom - top) / 2 - messageTextOffset - 1);
    field->SetText(text);
    for (int i = 0; i < ITEM_COUNT; ++i) {
        MenuItemClass* item = BoxItem(items, i);
        if (!item) continue;
        item->BringToFront();
        item->BackgroundChanged();
        item->SetEnabled(true);
        item->SetActive(true);
    }
    pressed = hover = -1;
    done = 0;
    open = 1;
}

// text is left alone, so an accepted entry can still be read after closing, while accepted itself
// is cleared and must be read before.
void InputBoxClass::Close() {
    for (int i = 0; i < ITEM_COUNT; ++i) {
        MenuItemClass* item = BoxItem(items, i);
        if (!item) continue;
        item->SetActive(false);
        item->SetEnabled(false);
        item->Update(0);
    }
    DropObject(&surface, false);
    DropObject(&label, true);
    if (EditFieldClass* field = EditField()) {
        field->SetInfoText(nullptr);
        field->SetSelected(false);
        field->SetActive(false);
        field->SetEnabled(false);
        field->Update(0);
    }
    open = 0;
    done = 1;
    accepted = 0;
}

void InputBoxClass::InputEvent(const InputEventRecord* event) {
    if (!open || !event) return;
    EditFieldClass* field = EditField();
    if (IsKeyRelease(event) && event->keyCode == kBoxKeyEscape) {
        done = 1;
        accepted = 0;
    }
    if (IsLeftButton(event)) {
        if (IsPressed(event)) {
            pressed = hover;
            if (field) field->SetSelected(hover == ITEM_EDIT);
        } else if (pressed > 0 && pressed == hover) {
            // A pressed value above 0 rules out both nothing (-1) and the edit field (0), so the
            // cast to a button holds.
            PlayAndUpdate(static_cast<TextButtonClass*>(items[pressed]));
            done = 1;
            accepted = pressed == ITEM_OKAY;
            if (accepted && field) field->GetText(text, sizeof text);
        }
    }
    // An event that has just finished the box is not passed on to the field. A return of 0 or -1
    // from the field accepts the text as the OK button does.
    if (!done && field && field->IsSelected()) {
        int r = field->InputEvent(event);
        if (r == 0 || r == -1) {
            field->GetText(text, sizeof text);
            done = 1;
            accepted = 1;
        }
    }
}

void InputBoxClass::Update(int elapsedMs) {
    if (!open) return;
    hover = -1;
    MousePoint mouse = Mouse();
    for (int i = 0; i < ITEM_COUNT; ++i) {
        MenuItemClass* item = BoxItem(items, i);
        InteractiveItemClass* part = BoxPart(items, i);
        if (!item || !item->MenuItemClass::IsActive()) continue;
        part->SetMousePosition(mouse.x, mouse.y);
        if (part->IsMouseInside()) {
            hover = i;
            // Below 1 means that nothing or the edit field was pressed, so the buttons still light
            // up after a click into the field.
            if (pressed < 1)
                part->SetMouseOver(true);
            else if (i == pressed)
                part->SetMouseDown(true);
        }
        item->Update(elapsedMs);
    }
}

void InputBoxClass::Free() {
    // Has to come first, since it still updates the items released below.
    Close();
    for (int i = 0; i < ITEM_COUNT; ++i) {
        MenuItemClass* item = BoxItem(items, i);
        if (item) item->Release();
        items[i] = nullptr;
    }
}
