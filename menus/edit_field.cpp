/*
 * A one-line text field with cursor, selection, scrolling, key repeat and mouse dragging. Text,
 * Cursor and Anchor are the source state; Relayout derives from them the length, the character
 * widths, the three text parts, the scroll position and the cursor's x, and must follow any change
 * to them. InputEvent edits while the field is selected, and Update replays held keys, follows the
 * mouse and redraws when Changed is set. SetSelected keeps a copy of the text, which _Cancel puts
 * back and _Accept leaves unused.
 */
#include "menus/edit_field.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"
#include "interfaces/mnu.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"
#include "menus/menu_manager.h"

namespace {

// Compared with the event's keyCode. The keypad's Enter is the main one plus 128: 28 + 128 = 156.
enum EditKey : int {
    KEY_ESCAPE = 1,
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_ENTER = 28,
    KEY_PAD_ENTER = 156,
    KEY_HOME = 199,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_INSERT = 210,
    KEY_DELETE = 211,
};

}  // namespace

EditFieldClass::~EditFieldClass() {
    ReleaseSurface(&FieldSurface);
    ReleaseSurface(&RestoreSurface);
}

EditFieldClass* EditFieldClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool EditFieldClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_INTERACTIVE) answer = static_cast<InteractiveItemInterface*>(this);
    if (id == MENUIF_EDIT) answer = static_cast<EditFieldInterface*>(this);
    return AnswerInterface(answer, out);
}

// Reads two sections: the item's own, and the style section named by its EditFieldSetting, which
// holds colours, timing and spacing.
void EditFieldClass::ReadSettings(const char* section, IniFileClass* ini) {
    DisplayInterface* display = MenuDisplay();
    char style[260] = {};
    ini->GetString(section, "EditFieldSetting", "", style, sizeof style, 0);
    ReadInteractiveKeys(ini, section, style);
    GenerateEventMessage = ini->GetBool(section, "GenerateEventMessage", 0) != 0;
    // The extra one is for the terminator: a TextBufferSize of 8 gives 9 bytes, room for eight
    // characters. The clamp keeps the limit within the kBytes arrays.
    BufferSize = ClampInt(ini->GetInt(section, "TextBufferSize", kBytes, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE) + 1, 1, kBytes);
    char textStyle[260] = {};
    ini->GetString(style, "TextSetting", "", textStyle, sizeof textStyle, 0);
    if (display && textStyle[0]) display->dspReadTextStyle(&TextDesc, ini, textStyle);
    NormalColor = TextColor = TextDesc.Color;
    SelectedColor = IniReadColor(ini, style, "SelectedColor");
    MouseOverColor = IniReadColor(ini, style, "MouseOverColor");
    InvertedColor = IniReadColor(ini, style, "InvertedColor");
    DisabledColor = IniReadColor(ini, style, "DisabledColor");
    CursorColor = IniReadColor(ini, style, "CursorColor");
    HasBackground = ini->GetBool(style, "HasBackground", 0) != 0;
    Margin = ini->GetInt(style, "Spacing", 1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    RepeatDelay = ini->GetInt(style, "RepeatDelay", 500, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    RepeatRate = ini->GetInt(style, "RepeatRate", 75, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    FlashRate = ini->GetInt(style, "CursorFlashRate", 400, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    CursorLineSize = ini->GetInt(style, "CursorLineSize", 2, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    InsertMode = ini->GetBool(style, "InsertMode", 1) != 0;
    MouseScrollRate = ini->GetInt(style, "MouseScrollRate", 20, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    NumberOnly = ini->GetBool(section, "NumberOnly", 0) != 0;
    TabSelectable = ini->GetBool(section, "TabSelectable", 0) != 0;
    // The surface has to exist before SetText below, because Relayout measures the text through it
    // and takes all widths as 0 without one.
    FieldSurface = display ? display->dspCreateSurface(_Width(), _Height()) : nullptr;
    if (FieldSurface) {
        FieldSurface->SetPosition(g_MenuOriginX + Left, g_MenuOriginY + Top);
        if (HasBackground) display->dspReadSurfaceStyle(&SurfaceStyle, ini, style);
        _TakeBackground();
    }
    char id[32] = {};
    ini->GetString(section, "DefaultTextStringID", "", id, sizeof id, 0);
    char text[kBytes] = {};
    if (id[0]) FindMenuText(id, text, sizeof text);
    SetText(text);
    _ReadActiveEnabled(ini, section);
}

void EditFieldClass::_TakeBackground() {
    DisplayInterface* display = MenuDisplay();
    if (!FieldSurface || !display) return;
    if (HasBackground) {
        FieldSurface->ApplyStyle(&SurfaceStyle);
        BackgroundColor = SurfaceStyle.BackgroundColor;
        // BackgroundChanged can come here repeatedly, so the previous copy is released before a
        // new one is taken. The copy stays hidden and serves _Draw as the clean picture to start
        // from.
        ReleaseSurface(&RestoreSurface);
        RestoreSurface = display->dspCopySurface(FieldSurface);
        if (RestoreSurface) RestoreSurface->SetVisible(false);
    } else {
        // Without a background the field shows what lies behind it.
        FieldSurface->SetColorKey(BackgroundColor);
    }
    Changed = 1;
}

void EditFieldClass::BackgroundChanged() { _TakeBackground(); }

void EditFieldClass::BringToFront() {
    if (FieldSurface) FieldSurface->BringToFront();
}

// The flag lasts for one Update, which clears it after drawing, so it must be set again for the
// highlight to stay.
void EditFieldClass::SetMouseOver(bool on) {
    MouseOver = on;
    Changed = 1;
}

void EditFieldClass::Clear() {
    Text[0] = 0;
    Cursor = Scroll = 0;
    Relayout(true);
    Changed = 1;
}

void EditFieldClass::SetText(const char* text) {
    if (!text) {
        Clear();
        return;
    }
    // The text must not point into Text itself, which is wiped before the copy. Longer input is
    // cut to BufferSize - 1 characters.
    std::memset(Text, 0, sizeof Text);
    StrCopy(Text, text, BufferSize);
    Cursor = Scroll = 0;
    Relayout(true);
    Changed = 1;
}

// The x where the first visible character starts; flag 4 aligns right and wins over flag 1, which
// centres. For a width of 200, a margin of 4 and 50 pixels of text from Scroll on, the results are
// 144 right, 75 centred and 6 left.
int EditFieldClass::_TextLeft() const {
    int shown = Widths[Length] - Widths[Scroll];
    int flags = TextDesc.Flags;
    if (flags & 4) return _Width() - Margin - 2 - shown;
    if (flags & 1) return (_Width() - shown) / 2;
    return Margin + 2;
}

// Flag 16 centres vertically, flag 64 aligns to the bottom, otherwise the text sits at the top
// margin. A height of 30 with a line height of 16 centres at 7.
int EditFieldClass::_TextTop() const {
    int flags = TextDesc.Flags;
    if (flags & 16) return (_Height() - TextDesc.LineHeight) / 2;
    if (flags & 64) return _Height() - Margin - TextDesc.LineHeight;
    return Margin;
}

// Callers may leave Cursor one step outside the text, since it is clamped here. With collapse the
// Anchor joins the Cursor and the selection is gone; without it the span between them stays
// selected.
void EditFieldClass::Relayout(bool collapse) {
    Length = static_cast<int>(strnlen(Text, sizeof Text - 1));
    Cursor = ClampInt(Cursor, 0, Length);
    Anchor = ClampInt(Anchor, 0, Length);
    if (collapse) Anchor = Cursor;
    // Widths[i] is the width of the first i characters, so a difference of two entries gives the
    // width of the text between them.
    for (int i = 0; i <= Length; ++i)
        Widths[i] = FieldSurface ? FieldSurface->MeasureText(&TextDesc, Text, i) : 0;
    int low = Cursor < Anchor ? Cursor : Anchor, high = Cursor < Anchor ? Anchor : Cursor;
    // The sizes include the terminator. For "ABCDE" with Cursor 4 and Anchor 1 the parts are "A",
    // "BCD" and "E".
    StrCopy(Before, Text, low + 1);
    StrCopy(SelectedText, Text + low, high - low + 1);
    StrCopy(After, Text + high, kBytes);
    Scroll = ClampInt(Scroll, 0, Length);
    CursorX = _TextLeft() + Widths[Cursor] - Widths[Scroll];
    while (CursorX < Margin && Scroll > 0) {
        --Scroll;
        CursorX = _TextLeft() + Widths[Cursor] - Widths[Scroll];
    }
    // Left-aligned example: width 100, margin 4, characters 10 wide, Cursor 10. The limit is 92
    // and CursorX goes from 106 to 96 to 86, so Scroll ends at 2.
    while (CursorX > _Width() - 2 * Margin && Scroll < Length) {
        ++Scroll;
        CursorX = _TextLeft() + Widths[Cursor] - Widths[Scroll];
    }
    Changed = 1;
}

void EditFieldClass::SetSelected(bool on) {
    // Selecting a selected field again must change nothing, or SavedText would be overwritten with
    // half-edited text.
    if ((Selected != 0) == on) return;
    Selected = on;
    Scroll = 0;
    KeyHeld = RepeatElapsed = 0;
    CursorShown = 1;
    BlinkElapsed = 0;
    MouseDown = 0;
    ScrollElapsed = 0;
    Changed = 1;
    if (on) {
        StrCopy(SavedText, Text, sizeof SavedText);
        Cursor = Length;
        // Anchor is left where it was. After SetText it is 0, so the first selection marks the
        // whole text and typing replaces it.
        Relayout(false);
    }
}

// The result is passed through for InputEvent to return: 0 for Enter or a click outside, -1 for
// Tab. InputEvent returns 1 when the edit is not ended.
int EditFieldClass::_Accept(int result) {
    if (GenerateEventMessage && ItemNumber != -1 && g_MenuManager)
        g_MenuManager->mnuPostMessage(MNU_MSG_TO_MENU_CODE, ItemNumber);
    SetSelected(false);
    return result;
}

int EditFieldClass::_Cancel() {
    // Relies on SavedText from the last selection, which holds because InputEvent turns away
    // events while the field is not selected.
    StrCopy(Text, SavedText, sizeof Text);
    Relayout(true);
    SetSelected(false);
    return 0;
}

// Works from Before and After, so Relayout must have run since Cursor or Anchor last moved. With
// nothing selected the two join to the same text.
void EditFieldClass::_RemoveSelection() {
    int low = Cursor < Anchor ? Cursor : Anchor;
    char joined[kBytes];
    StrCopy(joined, Before, sizeof joined);
    StrAppend(joined, After, sizeof joined);
    StrCopy(Text, joined, sizeof Text);
    Cursor = low;
    Relayout(true);
}

void EditFieldClass::_PlaceAtMouse(int elapsedMs) {
    int fieldX = MouseX - Left;
    if (0 <= fieldX && fieldX < _Width()) {
        // The x that character 0 would have without scrolling, so Widths can be used with indexes
        // into the whole text.
        int origin = _TextLeft() - Widths[Scroll];
        int at = Length;
        // Picks the first character whose middle lies right of the mouse. With origin 6 and
        // characters 10 wide the middles are 11, 21 and 31, so x 18 puts the cursor before the
        // second character.
        for (int i = 0; i < Length; ++i)
            if (origin + (Widths[i] + Widths[i + 1]) / 2 > fieldX) {
                at = i;
                break;
            }
        Cursor = at;
        ScrollElapsed = 0;
        return;
    }
    // A rate of zero or less would keep the loop below from ending.
    if (MouseScrollRate <= 0) return;
    ScrollElapsed += elapsedMs;
    // Outside the field the cursor moves one character per MouseScrollRate: 50 ms at a rate of 20
    // gives two steps and leaves 10 ms for the next call.
    while (ScrollElapsed >= MouseScrollRate) {
        ScrollElapsed -= MouseScrollRate;
        Cursor += fieldX < 0 ? -1 : 1;
    }
    Cursor = ClampInt(Cursor, 0, Length);
}

int EditFieldClass::InputEvent(const InputEventRecord* event) {
    if (!Selected || !event) return 1;
    if (event->kind == INPUT_EVENT_KEY && IsPressed(event)) {
        bool extend = (event->flags & INPUT_MODIFIER_SHIFT) != 0;
        switch (event->keyCode) {
        case KEY_LEFT:
            // May reach -1; Relayout brings it back to 0. Holding Shift keeps the Anchor and so
            // extends the selection.
            --Cursor;
            Relayout(!extend);
            break;
        case KEY_RIGHT:
            ++Cursor;
            Relayout(!extend);
            break;
        case KEY_HOME:
        case KEY_END:
            Cursor = event->keyCode == KEY_HOME ? 0 : Length;
            Relayout(!extend);
            CursorShown = 1;
            BlinkElapsed = 0;
            // Returning here skips the repeat set-up below, as a second jump to the same end would
            // change nothing.
            return 1;
        case KEY_DELETE:
            if (Cursor == Anchor) {
                // With nothing selected, the next character is selected first and then removed:
                // "ABC" with Cursor 1 becomes "AC". At the end of the text the span stays empty
                // and nothing goes.
                Anchor = ClampInt(Cursor + 1, 0, Length);
                Relayout(false);
            }
            _RemoveSelection();
            break;
        case KEY_BACKSPACE:
            if (Cursor == Anchor) {
                Anchor = ClampInt(Cursor - 1, 0, Length);
                Relayout(false);
            }
            _RemoveSelection();
            break;
        default: {
            TextTableInterface* texts = g_MenuManager ? g_MenuManager->texts : nullptr;
            char typed[16] = {};
            if (texts) texts->txtGetKeyText(event, typed, sizeof typed);
            typed[sizeof typed - 1] = 0;
            bool refused = !typed[0] || (NumberOnly && !(typed[0] >= '1' && typed[0] <= '9'));
            if (!refused) {
                // Overtyping selects the character under the cursor so that the typed one replaces
                // it; at the end of the text there is none, and the character is added.
                if (!InsertMode && Cursor == Anchor) {
                    Anchor = ClampInt(Cursor + 1, 0, Length);
                    Relayout(false);
                }
                int low = Cursor < Anchor ? Cursor : Anchor;
                // The selected part is left out of the sum because it gets replaced. Staying below
                // BufferSize keeps a byte for the terminator.
                size_t total = std::strlen(Before) + std::strlen(After) + std::strlen(typed);
                if (total < static_cast<size_t>(BufferSize)) {
                    char joined[kBytes];
                    StrCopy(joined, Before, sizeof joined);
                    StrAppend(joined, typed, sizeof joined);
                    StrAppend(joined, After, sizeof joined);
                    StrCopy(Text, joined, sizeof Text);
                    Cursor = low + 1;
                    Relayout(true);
                }
            }
            break;
        }
        }
        // The check matters for the replays from Update: they arrive with KeyHeld set and must not
        // restart RepeatElapsed.
        if (!KeyHeld) {
            KeyHeld = 1;
            RepeatElapsed = 0;
            RepeatedEvent = *event;
        }
        return 1;
    }
    if (event->kind == INPUT_EVENT_KEY) {
        // The release of any key ends the repeat, whichever key started it.
        KeyHeld = 0;
        switch (event->keyCode) {
        case KEY_ENTER:
        case KEY_PAD_ENTER: return _Accept(0);
        case KEY_ESCAPE: return _Cancel();
        case KEY_TAB:
            if (TabSelectable) return _Accept(-1);
            return 1;
        case KEY_INSERT:
            InsertMode = !InsertMode;
            Changed = 1;
            return 1;
        default: return 1;
        }
    }
    if (event->kind != INPUT_EVENT_MOUSE_BUTTON) return 1;
    if (IsPressed(event)) {
        if (event->keyCode != 0) return 1;
        // A press outside the field ends the edit and keeps the text, as Enter does.
        if (!IsMouseInside()) return _Accept(0);
        MouseDown = 1;
        ScrollElapsed = 0;
        _PlaceAtMouse(0);
        // Puts the Anchor at the click; while the button is down Update moves the Cursor alone, so
        // dragging selects from this point.
        Relayout(true);
        CursorShown = 1;
        BlinkElapsed = 0;
        return 1;
    }
    if (event->keyCode == 0) {
        MouseDown = 0;
        return 1;
    }
    if (event->keyCode == 1) return _Cancel();
    return 1;
}

void EditFieldClass::Update(int elapsedMs) {
    if (!(Active && Enabled)) ClearStatesOfInertItem(Active != 0);
    if (FieldSurface) FieldSurface->SetVisible(Active != 0);
    if (!Active) {
        ShowHelpLabel(false);
        ShowInfoLabels(false);
        return;
    }
    if (Selected) {
        if (KeyHeld && RepeatRate >= 1) {
            RepeatElapsed += elapsedMs;
            // With a delay of 500 and a rate of 75, a key held for 510 ms fires once and leaves
            // 435, so later repeats come about every 75 ms. A rate of at least 1 makes the loop
            // end.
            while (KeyHeld && Selected && RepeatElapsed > RepeatDelay) {
                InputEventRecord repeated = RepeatedEvent;
                InputEvent(&repeated);
                RepeatElapsed -= RepeatRate;
            }
        }
        if (MouseDown) {
            _PlaceAtMouse(elapsedMs);
            Relayout(false);
        }
        ShowInfo = 1;
    }
    if (Changed) {
        TextColor = !Enabled ? DisabledColor : Selected ? SelectedColor : MouseOver ? MouseOverColor : NormalColor;
        _Draw();
        Changed = 0;
    }
    if (Selected) {
        BlinkElapsed += elapsedMs;
        if (FlashRate > 0 && BlinkElapsed > FlashRate) {
            BlinkElapsed -= FlashRate;
            CursorShown = !CursorShown;
            // Drawing for this call is already done, so the redraw that wipes a hidden cursor bar
            // happens in the next Update.
            Changed = 1;
        }
        if (CursorShown) _DrawCursor();
    }
    if (MouseOver) {
        MouseOver = 0;
        // Forces one more redraw, which returns the field to its normal colour if the mouse has
        // left.
        Changed = 1;
    }
    ShowHelpLabel(true);
    ShowInfoLabels(true);
    ShowHelp = ShowInfo = ShowDisabledInfo = 0;
}

void EditFieldClass::_Draw() {
    if (!FieldSurface) return;
    if (RestoreSurface)
        FieldSurface->CopyFrom(RestoreSurface);
    else
        FieldSurface->Clear(BackgroundColor);
    DisplayRect clip{Margin, Margin, _Width() - Margin, _Height() - Margin};
    DisplayTextDesc desc = TextDesc;
    // The position is already worked out by _TextLeft and _TextTop, so the alignment flags of the
    // style are replaced.
    desc.Flags = 2 | 32;
    desc.Y = _TextTop();
    desc.Color = TextColor;
    int origin = _TextLeft() - Widths[Scroll];
    if (Cursor != Anchor) {
        int low = Cursor < Anchor ? Cursor : Anchor, high = Cursor < Anchor ? Anchor : Cursor;
        const char* parts[3] = {Before, SelectedText, After};
        const int starts[3] = {0, low, high};
        DisplayRect inverted{origin + Widths[low], desc.Y, origin + Widths[high], desc.Y + TextDesc.LineHeight};
        FieldSurface->FillRect(&inverted, InvertedColor);
        for (int i = 0; i < 3; ++i) {
            if (!parts[i][0]) continue;
            desc.Text = parts[i];
            // Each part starts at its offset in the whole text, so splitting it does not shift any
            // character; the clip rectangle cuts what is scrolled out.
            desc.X = origin + Widths[starts[i]];
            desc.Color = i == 1 ? BackgroundColor : TextColor;
            FieldSurface->DrawText(&desc, &clip);
        }
        return;
    }
    if (Text[Scroll]) {
        desc.Text = Text + Scroll;
        desc.X = _TextLeft();
        FieldSurface->DrawText(&desc, &clip);
    }
}

void EditFieldClass::_DrawCursor() {
    if (!FieldSurface) return;
    // Overtype mode shows a bar twice as wide: 4 instead of 2 with the default CursorLineSize.
    int width = InsertMode ? CursorLineSize : 2 * CursorLineSize;
    DisplayRect bar{CursorX, _TextTop(), CursorX + width, _TextTop() + TextDesc.LineHeight};
    FieldSurface->FillRect(&bar, CursorColor);
}
