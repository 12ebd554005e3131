/*
 * Keeps a list of owned strings with one of them chosen, draws that one in a field, and opens a
 * drop-down of rows below it while Selected. Events go first to ScrollBar, which holds the current
 * row; InputEvent copies it to CurrentRow and then chooses, closes or waits. Choosing must come
 * before closing, because closing sets CurrentRow back to the chosen string. Changes to strings,
 * choice or open state set Changed, and Update redraws both surfaces when it finds it set.
 */
#include "menus/list_field.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/mnu.h"
#include "menus/menu_manager.h"

namespace {

constexpr int kListKeyEscape = 1, kListKeyTab = 15, kListKeyEnter = 28, kListKeyPadEnter = 156;

}  // namespace

// Strings holds bare pointers to copies made by StrDuplicate, so each text is freed before the
// array that leads to it.
ListFieldClass::~ListFieldClass() {
    for (int i = 0; i < Strings.count; ++i) FreeBlockMemory(Strings.Get(i));
    Strings.Free();
    _ReleaseDropDown();
    ReleaseSurface(&FieldSurface);
    ReleaseSurface(&RestoreSurface);
    ReleaseSurface(&DownArrow);
    ScrollBar.ReleaseArrows();
}

ListFieldClass* ListFieldClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool ListFieldClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_INTERACTIVE) answer = static_cast<InteractiveItemInterface*>(this);
    if (id == MENUIF_LIST) answer = static_cast<ListFieldInterface*>(this);
    return AnswerInterface(answer, out);
}

// Settings come from linked sections: the item's own section names a style section, which holds
// colours and spacing and in turn names the text style.
void ListFieldClass::ReadSettings(const char* section, IniFileClass* ini) {
    DisplayInterface* display = MenuDisplay();
    char style[260] = {};
    ini->GetString(section, "ListFieldSetting", "", style, sizeof style, 0);
    ReadInteractiveKeys(ini, section, style);
    GenerateEventMessage = ini->GetBool(section, "GenerateEventMessage", 0) != 0;
    DropDownListSize = ini->GetInt(section, "DropDownListSize", 5, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    // At least one row is kept, so an open list with strings in it has something to show.
    if (DropDownListSize < 1) DropDownListSize = 1;
    TabSelectable = ini->GetBool(section, "TabSelectable", 0) != 0;
    char textStyle[260] = {};
    ini->GetString(style, "TextSetting", "", textStyle, sizeof textStyle, 0);
    if (display && textStyle[0]) display->dspReadTextStyle(&TextDesc, ini, textStyle);
    NormalColor = TextDesc.Color;
    OpenColor = IniReadColor(ini, style, "SelectedColor");
    MouseOverColor = IniReadColor(ini, style, "MouseOverColor");
    InvertedColor = IniReadColor(ini, style, "InvertedColor");
    DisabledColor = IniReadColor(ini, style, "DisabledColor");
    HasBackground = ini->GetBool(style, "HasBackground", 0) != 0;
    Margin = ini->GetInt(style, "Spacing", 1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    SeparatorWidth = ini->GetInt(style, "ScrollBarSeparatorWidth", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    SeparatorColor = IniReadColor(ini, style, "ScrollBarSeparatorColor");
    ScrollBar.ReadSettings(ini, style);
    // The open list always has a current row that follows the keys and the mouse.
    ScrollBar.HasScrollArea = 1;
    // RowHeight is the step between rows. Without a text style the line height may be 0, which
    // would put all rows on top of each other.
    RowHeight = TextDesc.LineHeight > 0 ? TextDesc.LineHeight : 1;
    // ScrollBar needs the same height, so that the row it finds under the mouse is the row drawn
    // there.
    ScrollBar.RowHeight = RowHeight;
    OriginX = g_MenuOriginX;
    OriginY = g_MenuOriginY;
    const DisplayRect field{Left, Top, Right, Bottom};
    ScrollBar.SetScrollArea(&field);
    if (HasBackground && display) display->dspReadSurfaceStyle(&SurfaceStyle, ini, style);
    BackgroundColor = SurfaceStyle.BackgroundColor;
    FieldSurface = display ? display->dspCreateSurface(Right - Left, Bottom - Top) : nullptr;
    if (FieldSurface) {
        FieldSurface->SetPosition(OriginX + Left, OriginY + Top);
        if (HasBackground) {
            FieldSurface->ApplyStyle(&SurfaceStyle);
            // A hidden copy of the empty styled field. _DrawField copies it back to wipe the old
            // text without applying the style again.
            RestoreSurface = display->dspCopySurface(FieldSurface);
            if (RestoreSurface) RestoreSurface->SetVisible(false);
        } else {
            // Without a background, the colour that _DrawField clears with becomes the transparent
            // one, so the menu shows through around the text.
            FieldSurface->SetColorKey(BackgroundColor);
        }
    }
    char arrow[260] = {};
    ini->GetString(style, "DownArrowAnimation", "", arrow, sizeof arrow, 0);
    DownArrow = ReadAnimationSetting(ini, arrow);
    if (DownArrow) {
        int w = 0, h = 0;
        DownArrow->GetSize(&w, &h);
        // Right-aligned and centred in height: Top 100, Bottom 130 and an arrow 20 high give 105
        // before the origin is added.
        DownArrow->SetPosition(OriginX + Right - w, OriginY + Top + (Bottom - Top - h) / 2);
    }
    _ReadActiveEnabled(ini, section);
}

void ListFieldClass::BringToFront() {
    if (FieldSurface) FieldSurface->BringToFront();
    if (DownArrow) DownArrow->BringToFront();
}

// ScrollBar keeps its own mouse position for PartUnderMouse, so both copies must be updated
// together.
void ListFieldClass::SetMousePosition(int x, int y) {
    InteractiveItemClass::SetMousePosition(x, y);
    ScrollBar.MouseX = x;
    ScrollBar.MouseY = y;
}

// Returns the new number of strings, or 0 on failure. The text is copied, so the caller keeps its
// own.
int ListFieldClass::AddString(const char* text) {
    char* copy = StrDuplicate(text ? text : "");
    if (!copy || !Strings.Add(copy)) {
        DebugTrace("Unable to append %s to the list!", text ? text : "");
        FreeBlockMemory(copy);
        return 0;
    }
    // The first string is chosen at once. ChosenText points at the stored string itself and is not
    // another copy.
    if (Strings.count == 1) {
        ChosenIndex = 0;
        ChosenText = copy;
    }
    Changed = 1;
    return Strings.count;
}

int ListFieldClass::InsertString(const char* text, int position) {
    // An empty list or a position at or past the end becomes an append; a negative position
    // becomes 0.
    if (Strings.count == 0 || position >= Strings.count) return AddString(text);
    if (position < 0) position = 0;
    char* copy = StrDuplicate(text ? text : "");
    if (!copy || !Strings.Add(copy)) {
        DebugTrace("Unable to append %s to the list!", text ? text : "");
        FreeBlockMemory(copy);
        return 0;
    }
    // Add has put the copy at the end to gain a slot; now the tail moves up over it. Inserting at
    // 1 among three strings gives count 4, moves two pointers from 1 and 2 to 2 and 3, and frees
    // slot 1 for the copy.
    std::memmove(Strings.data + position + 1, Strings.data + position,
                 static_cast<size_t>(Strings.count - 1 - position) * sizeof(void*));
    Strings.data[position] = copy;
    // The same string stays chosen at its new place.
    if (ChosenText) {
        // Compares pointers, not text, so a second string with the same words is not taken for the
        // chosen one.
        for (int i = 0; i < Strings.count; ++i)
            if (Strings.Get(i) == ChosenText) ChosenIndex = i;
    }
    Changed = 1;
    return Strings.count;
}

// Finds the first match at or after start, or gives -1. Starting again from the result plus one
// finds the next duplicate.
int ListFieldClass::FindString(const char* text, int start, int caseSensitive) {
    if (start < 0) start = 0;
    for (int i = start; i < Strings.count; ++i)
        if (StrEqual(GetString(i), text, caseSensitive)) return i;
    return -1;
}

void ListFieldClass::DeleteString(int index) {
    if (index < 0 || index >= Strings.count) return;
    char* gone = static_cast<char*>(Strings.Get(index));
    // Closes the gap: deleting index 1 of four moves the two pointers behind it down, and the
    // vacated slot 3 is then set to null.
    std::memmove(Strings.data + index, Strings.data + index + 1,
                 static_cast<size_t>(Strings.count - 1 - index) * sizeof(void*));
    --Strings.count;
    Strings.data[Strings.count] = nullptr;
    if (Strings.count == 0) {
        ChosenIndex = -1;
        ChosenText = nullptr;
    } else if (gone == ChosenText) {
        // The string now at the chosen place (the last one when the last went) is chosen.
        if (ChosenIndex >= Strings.count) ChosenIndex = Strings.count - 1;
        ChosenText = GetString(ChosenIndex);
    } else if (ChosenIndex > index) {
        // The chosen string has moved down by one: with 3 chosen, deleting 1 makes it 2.
        // ChosenText still points at the same string.
        --ChosenIndex;
    }
    // Freed last, after the comparison with ChosenText and once that no longer points at it.
    FreeBlockMemory(gone);
    Changed = 1;
}

const char* ListFieldClass::SetSelection(int index) {
    if (Strings.count == 0) {
        ChosenIndex = -1;
        ChosenText = nullptr;
    } else {
        // Clamped into the list: with four strings, 9 becomes 3 and -5 becomes 0. The returned
        // pointer belongs to the list and ends with its string.
        ChosenIndex = index < 0 ? 0 : (index >= Strings.count ? Strings.count - 1 : index);
        ChosenText = GetString(ChosenIndex);
    }
    Changed = 1;
    return ChosenText;
}

bool ListFieldClass::GetSelectedText(char* buffer, int size) {
    // With nothing chosen the buffer is left untouched.
    if (!ChosenText) return false;
    StrCopy(buffer, ChosenText, size);
    return true;
}

void ListFieldClass::_ReleaseDropDown() {
    ReleaseSurface(&DropDownSurface);
    ReleaseSurface(&DropDownRestore);
    // Zero rows marks the surfaces as gone, so the next _BuildDropDown with strings in the list
    // makes new ones.
    DropDownRows = 0;
}

void ListFieldClass::Clear() {
    for (int i = 0; i < Strings.count; ++i) FreeBlockMemory(Strings.Get(i));
    Strings.Free();
    // ScrollBar was given DropDownSurface by _BuildDropDown, so it gets a null surface before that
    // one is released.
    ScrollBar.Layout(false, nullptr, &DropDownRect);
    _ReleaseDropDown();
    ChosenIndex = -1;
    ChosenText = nullptr;
    ScrollBar.Reset();
    Changed = 1;
}

void ListFieldClass::_BuildDropDown() {
    DisplayInterface* display = MenuDisplay();
    int rows = Strings.count < DropDownListSize ? Strings.count : DropDownListSize;
    // The surfaces are remade just when the number of visible rows changes. With a list size of 5,
    // growing from 6 to 9 strings keeps the same surface, while going from 3 to 4 needs a taller
    // one.
    if (rows > 0 && rows != DropDownRows && display) {
        // Hangs directly below the field, with a margin above and below the rows: 5 rows of 16 and
        // a margin of 2 give a height of 84.
        DropDownRect = {Left, Bottom, Right, Bottom + rows * RowHeight + 2 * Margin};
        _ReleaseDropDown();
        DropDownSurface = display->dspCreateSurface(Right - Left, DropDownRect.bottom - DropDownRect.top);
        if (!DropDownSurface) {
            DebugTrace("Unable to create drop down surface!");
            return;
        }
        DropDownSurface->SetPosition(OriginX + DropDownRect.left, OriginY + DropDownRect.top);
        DropDownSurface->ApplyStyle(&SurfaceStyle);
        DropDownRestore = display->dspCopySurface(DropDownSurface);
        if (!DropDownRestore) {
            DebugTrace("Unable to create restore surface for!");
            // Without its clean copy the drop-down is given up too. DropDownRows is still 0, so
            // the next opening tries again.
            ReleaseSurface(&DropDownSurface);
            return;
        }
        DropDownRestore->SetVisible(false);
        DropDownRestore->SetPosition(OriginX + DropDownRect.left, OriginY + DropDownRect.top);
        DropDownRows = rows;
    }
    if (!DropDownSurface) return;
    // Stays hidden for now; _DrawDropDown shows it at the next redraw.
    DropDownSurface->SetVisible(false);
    DropDownSurface->BringToFront();
    ScrollBar.RowCount = Strings.count;
    ScrollBar.PageRows = DropDownRows;
    ScrollBar.Layout(Strings.count > DropDownListSize, DropDownSurface, &DropDownRect);
}

void ListFieldClass::SetSelected(bool on) {
    // Asking for the state it already has does nothing, so a repeated call does not reset the
    // scrolling or forget a press.
    if ((Selected != 0) == on) return;
    Selected = on;
    Changed = 1;
    ScrollBar.Reset();
    PressOnDropDown = 0;
    RecordedPart = 0;
    if (on) {
        _BuildDropDown();
        // A list opened while the button is held takes that press as one on its rows.
        InputInterface* input = MenuInput();
        RecordedPart = input && input->inpIsMouseButtonDown(0) ? SCROLL_PART_ROWS : 0;
    }
    // Runs after _BuildDropDown has given ScrollBar its row counts. The list opens on the chosen
    // string, or on row 0 when there is none.
    ScrollBar.SetCurrent(ChosenIndex < 0 ? 0 : ChosenIndex);
    CurrentRow = ScrollBar.Current;
}

// The message is also posted when the row was already the chosen one.
void ListFieldClass::_Choose() {
    SetSelection(CurrentRow);
    if (GenerateEventMessage && ItemNumber != -1 && g_MenuManager)
        g_MenuManager->mnuPostMessage(MNU_MSG_TO_MENU_CODE, ItemNumber);
}

int ListFieldClass::_Close(int result) {
    SetSelected(false);
    return result;
}

// Returns 0 when the event closed the list, -1 when Tab chose a row and closed it, and 1 in the
// other cases, including a null event and a closed list.
int ListFieldClass::InputEvent(const InputEventRecord* event) {
    if (!event) return 1;
    ScrollBar.InputEvent(event);
    if (!Selected) return 1;
    CurrentRow = ScrollBar.Current;
    if (event->kind == INPUT_EVENT_KEY) {
        // Enter, Escape and Tab act on release; a key press goes no further than ScrollBar.
        if (IsPressed(event)) return 1;
        switch (event->keyCode) {
        case kListKeyEnter:
        case kListKeyPadEnter: _Choose(); return _Close(0);
        case kListKeyEscape: return _Close(0);
        case kListKeyTab:
            if (!TabSelectable) return 1;
            _Choose();
            return _Close(-1);
        default: return 1;
        }
    }
    if (event->kind != INPUT_EVENT_MOUSE_BUTTON) return 1;
    int part = ScrollBar.PartUnderMouse();
    if (IsPressed(event)) {
        if (event->keyCode != 0) return 1;
        // A part is already recorded, for instance because the list opened with the button held.
        // This press is then not a new one: it is kept if the mouse is still on that part and
        // forgotten if not.
        if (RecordedPart != 0) {
            if (part != RecordedPart) RecordedPart = PressOnDropDown = 0;
            return 1;
        }
        RecordedPart = part;
        PressOnDropDown = 1;
        // A press on one of the parts from rows to page down keeps the list open and waits for the
        // release. A press elsewhere closes it without choosing.
        if (part >= SCROLL_PART_ROWS && part <= SCROLL_PART_PAGE_DOWN) return 1;
        return _Close(0);
    }
    if (event->keyCode == 0) {
        // A choice needs both press and release on the rows. The row current at the release is
        // taken, which may differ from the one pressed.
        if (RecordedPart == SCROLL_PART_ROWS && part == SCROLL_PART_ROWS) {
            _Choose();
            return _Close(0);
        }
        // Releasing on SCROLL_PART_AREA closes the list just when the press came after it opened.
        // The release that ends the opening click finds PressOnDropDown at 0 and leaves it open.
        if ((part == SCROLL_PART_AREA && PressOnDropDown) ||
            (part == SCROLL_PART_NONE && RecordedPart == SCROLL_PART_ROWS))
            return _Close(0);
        RecordedPart = PressOnDropDown = 0;
        return 1;
    }
    // Releasing button 1 closes the list wherever the mouse is and keeps the old choice.
    if (event->keyCode == 1) return _Close(0);
    return 1;
}

void ListFieldClass::Update(int elapsedMs) {
    if (!(Active && Enabled)) {
        if (Selected) SetSelected(false);
        MouseOver = ShowHelp = ShowInfo = 0;
    }
    if (FieldSurface) FieldSurface->SetVisible(Active != 0);
    ShowObject(DownArrow, Active != 0);
    if (!Active) {
        ShowHelpLabel(false);
        ShowInfoLabels(false);
        return;
    }
    if (Selected) {
        // ScrollBar reports whether it needs a redraw, and CurrentRow is copied before drawing so
        // that the highlight matches.
        if (ScrollBar.Update(elapsedMs)) Changed = 1;
        CurrentRow = ScrollBar.Current;
        ShowInfo = 1;
    }
    if (Changed) {
        _DrawField();
        _DrawDropDown();
        Changed = 0;
    }
    if (MouseOver) {
        // The mouse-over look lasts for one update. Setting Changed makes the next update draw the
        // field again, in its plain look unless MouseOver has been set anew by then.
        MouseOver = 0;
        Changed = 1;
    }
    ShowHelpLabel(true);
    ShowInfoLabels(true);
    // These flags hold for one update as well and must be set again for the labels to stay.
    ShowHelp = ShowInfo = ShowDisabledInfo = 0;
}

void ListFieldClass::_DrawField() {
    uint32_t color = !Enabled ? DisabledColor : Selected ? OpenColor : MouseOver ? MouseOverColor : NormalColor;
    // The arrow frames follow the same precedence as the text colour: disabled 3, open 2, mouse
    // over 1, normal 0.
    if (DownArrow) DownArrow->SetFrame(!Enabled ? 3 : Selected ? 2 : MouseOver ? 1 : 0);
    if (!FieldSurface) return;
    if (RestoreSurface)
        FieldSurface->CopyFrom(RestoreSurface);
    else
        FieldSurface->Clear(BackgroundColor);
    int width = Right - Left, height = Bottom - Top;
    int arrowWidth = 0;
    if (DownArrow) DownArrow->GetSize(&arrowWidth, nullptr);
    if (ChosenText && ChosenText[0]) {
        DisplayTextDesc desc = TextDesc;
        desc.Text = ChosenText;
        desc.X = Margin + 2;
        desc.Y = (height - TextDesc.LineHeight) / 2;
        desc.Flags = 2 | 32;
        desc.Color = color;
        // The text is cut off before the arrow: width 200, margin 2 and an arrow of 20 give a
        // right edge of 178.
        DisplayRect clip{Margin, Margin, width - Margin - arrowWidth, height - Margin};
        FieldSurface->DrawText(&desc, &clip);
    }
    if (SeparatorWidth > 0) {
        int x = width - arrowWidth - SeparatorWidth;
        FieldSurface->DrawLine(x, 0, x, height, SeparatorWidth, SeparatorColor);
    }
}

void ListFieldClass::_DrawDropDown() {
    if (!Selected) {
        ShowObject(DropDownSurface, false);
        // A closed list also takes the scroll bar away, since it belongs to the drop-down.
        ScrollBar.Layout(false, DropDownSurface, &DropDownRect);
        return;
    }
    if (!DropDownSurface) return;
    DropDownSurface->SetVisible(true);
    DropDownSurface->BringToFront();
    if (DropDownRestore)
        DropDownSurface->CopyFrom(DropDownRestore);
    else
        DropDownSurface->Clear(BackgroundColor);
    int top = ScrollBar.Top;
    // One past the last visible row: Top 2 with size 5 and 20 strings gives 7, so rows 2 to 6 are
    // drawn. A list of 3 strings ends at 3.
    int last = top + DropDownListSize < Strings.count ? top + DropDownListSize : Strings.count;
    int textRight = (Right - Left) - Margin - (ScrollBar.Shown ? ScrollBar.ScrollBarWidth : 0);
    DisplayTextDesc desc = TextDesc;
    desc.Flags = 2 | 32;
    for (int row = top; row < last; ++row) {
        // Rows are placed relative to the top one: row 4 with Top 2, height 16 and margin 2 lands
        // at 34.
        int y = (row - top) * RowHeight + Margin;
        DisplayRect clip{Margin, y, textRight, y + RowHeight};
        desc.Text = GetString(row);
        desc.X = Margin;
        desc.Y = y;
        desc.Color = NormalColor;
        if (row == CurrentRow) {
            // The bar is filled before the text is drawn, or it would cover the words.
            DropDownSurface->FillRect(&clip, InvertedColor);
            desc.Color = OpenColor;
        }
        DropDownSurface->DrawText(&desc, &clip);
    }
    DrawnTop = top;
    // Drawn after the rows so that they cannot paint over it.
    ScrollBar.Draw();
}
