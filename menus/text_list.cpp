/*
 * Keeps rows of text cells, paints the visible ones onto a surface and tracks which row the mouse
 * hovers over, presses or selects. Rows come in through _SetCell, which stores the texts in
 * LineText and points the cells at them. Update turns mouse state into row states, posts a message
 * to the menu code if configured, and calls _Redraw when something changed. HoverRow, PressedRow
 * and SelectedRow are row indices with -1 for none, and _Redraw drops those that are not on
 * screen. ReadSettings must come first, because the column arrays it allocates shape every new
 * row.
 */
#include "menus/text_list.h"

#include <cstdio>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/mnu.h"
#include "menus/menu_manager.h"

namespace {


}  // namespace

TextListClass::~TextListClass() {
    _ClearSurface();
    _FreeRows();
    LineText.Free();
    FreeBlockMemory(ColumnOffsets);
    FreeBlockMemory(WidthLimits);
    ReleaseSurface(&TextSurface);
    ReleaseSurface(&ScrollSurface);
    ScrollBar.ReleaseArrows();
}

TextListClass* TextListClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool TextListClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_INTERACTIVE) answer = static_cast<InteractiveItemInterface*>(this);
    if (id == MENUIF_TEXTLIST) answer = static_cast<TextListInterface*>(this);
    return AnswerInterface(answer, out);
}

void TextListClass::ReadSettings(const char* section, IniFileClass* ini) {
    DisplayInterface* display = MenuDisplay();
    ReadInteractiveKeys(ini, section, nullptr);
    char style[260] = {};
    ini->GetString(section, "TextSetting", "", style, sizeof style, 0);
    if (display && style[0]) display->dspReadTextStyle(&TextDesc, ini, style);
    int width = Right - Left, height = Bottom - Top;
    TextSurface = display ? display->dspCreateSurface(width, height) : nullptr;
    if (!TextSurface) {
        DebugTrace("Unable to create text area surface %s!", section);
        return;
    }
    TextSurface->SetColorKey(kMenuSeeThrough);
    TextSurface->Clear(kMenuSeeThrough);
    TextSurface->SetPosition(g_MenuOriginX + Left, g_MenuOriginY + Top);
    ClipRect = {0, 0, width, height};
    char key[32];
    ColumnCount = 0;
    // Columns are counted from 01 upwards and the first missing number ends the count: with 01, 02
    // and 04 present, the list has two columns.
    for (;;) {
        std::snprintf(key, sizeof key, "ColumnOffset[%02d]", ColumnCount + 1);
        if (!ini->KeyExists(section, key)) break;
        ++ColumnCount;
    }
    // A list without any offsets still gets one column, placed at 0 by the default below.
    if (ColumnCount < 1) ColumnCount = 1;
    ColumnOffsets = static_cast<int*>(AllocBlockMemory(ColumnCount * static_cast<int>(sizeof(int))));
    WidthLimits = static_cast<int*>(AllocBlockMemory(ColumnCount * static_cast<int>(sizeof(int))));
    if (!ColumnOffsets || !WidthLimits) {
        DebugTrace("Unable to allocate block memory of size %d!", ColumnCount);
        // With a count of zero _SetCell refuses every column, so the absent arrays are not
        // touched.
        ColumnCount = 0;
        return;
    }
    for (int i = 0; i < ColumnCount; ++i) {
        std::snprintf(key, sizeof key, "ColumnOffset[%02d]", i + 1);
        ColumnOffsets[i] = ini->GetInt(section, key, 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
        std::snprintf(key, sizeof key, "WidthLimit[%02d]", i + 1);
        // The default of -1 means no limit, as _Redraw narrows the clip only for values of 1 or
        // more.
        WidthLimits[i] = ini->GetInt(section, key, -1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    }
    RowSpacing = ini->GetInt(section, "Spacing", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    RowHeight = TextDesc.LineHeight + 2 * RowSpacing;
    // Rounds down, so only whole rows count: a height of 100 with rows of 22 shows 4.
    VisibleRows = RowHeight > 0 ? height / RowHeight : 0;
    TextDesc.X = RowSpacing;
    TextDesc.Y = RowSpacing;
    NormalColor = TextDesc.Color;
    SelectedColor = IniReadColor(ini, section, "SelectedColor");
    MouseOverColor = IniReadColor(ini, section, "MouseOverColor");
    MouseDownColor = IniReadColor(ini, section, "MouseDownColor");
    DisabledColor = IniReadColor(ini, section, "DisabledColor");
    char scrollStyle[260] = {};
    ini->GetString(section, "ScrollBarSetting", "", scrollStyle, sizeof scrollStyle, 0);
    ScrollBar.ReadSettings(ini, scrollStyle);
    ScrollBar.RowHeight = RowHeight > 0 ? RowHeight : 1;
    ScrollBar.PageRows = VisibleRows;
    ScrollRect = {Right - ScrollBar.ScrollBarWidth, Top, Right, Bottom};
    ScrollSurface = display->dspCreateSurface(ScrollBar.ScrollBarWidth, height);
    if (!ScrollSurface) {
        DebugTrace("Unable to create scroll surface for TextList %s!", section);
    } else {
        ScrollSurface->SetPosition(g_MenuOriginX + ScrollRect.left, g_MenuOriginY + Top);
        ScrollSurface->SetColorKey(kMenuSeeThrough);
        ScrollSurface->Clear(kMenuSeeThrough);
        ScrollSurface->SetVisible(false);
    }
    LineText.Allocate(kMenuLineTextBytes);
    GenerateEventMessage = ini->GetBool(section, "GenerateEventMessage", 0) != 0;
    _ReadActiveEnabled(ini, section);
}

void TextListClass::_ClearSurface() {
    if (TextSurface && !Clean) TextSurface->Clear(kMenuSeeThrough);
    Clean = 1;
}

// Cells are a separate block per row and must be freed before the row that points to them. Their
// texts belong to LineText.
void TextListClass::_FreeRows() {
    for (int i = 0; i < Rows.count; ++i) {
        auto* row = static_cast<TextListRow*>(Rows.Get(i));
        FreeBlockMemory(row->cells);
        FreeBlockMemory(row);
    }
    Rows.Free();
}

// The row states are reset along with the rows, since an old index would point at a different row
// once the list is refilled. DrawnTop at -1 makes the next _Redraw wipe the surface.
void TextListClass::ClearRows() {
    _ClearSurface();
    LineText.Free();
    _FreeRows();
    LineText.Allocate(kMenuLineTextBytes);
    ScrollBar.Layout(false, ScrollSurface, &ScrollRect);
    Changed = 1;
    DrawnTop = HoverRow = PressedRow = SelectedRow = -1;
    ButtonDown = 0;
}

// Changes a cell of an existing row or, with append set, adds a row at the end of the list
// whatever row number was asked for. Empty text is refused and leaves the cell as it is. Replacing
// a text appends the new one and repoints the cell, as LineText is only freed as a whole.
bool TextListClass::_SetCell(int row, int column, const char* text, int flags, int value, bool append) {
    if (StrIsEmpty(text) || column < 0 || column >= ColumnCount) {
        DrawnTop = -1;
        return false;
    }
    auto* record = static_cast<TextListRow*>(Rows.Get(row));
    if (!record && !append) {
        DebugTrace("Unable to get TextList TextRow to set %s!", text);
        return false;
    }
    if (!LineText.Append(text)) return false;
    const char* stored = LineText.GetCurrent();
    if (!record) {
        record = static_cast<TextListRow*>(AllocBlockMemory(static_cast<int>(sizeof(TextListRow))));
        TextListCell* cells = static_cast<TextListCell*>(
            AllocBlockMemory(ColumnCount * static_cast<int>(sizeof(TextListCell))));
        if (!cells) DebugTrace("Unable to allocate block memory of size %d!", ColumnCount);
        // The row counts as made only when both blocks exist and Rows has taken it; otherwise both
        // are given back here.
        if (!record || !cells || !Rows.Add(record)) {
            DebugTrace("Unable to get TextList TextRow to add %s!", text);
            FreeBlockMemory(cells);
            FreeBlockMemory(record);
            return false;
        }
        record->cursor = 0;
        record->cellCount = ColumnCount;
        record->cells = cells;
        // Cells not filled yet keep a null text, which _Redraw and RowUnderMouse skip.
        for (int i = 0; i < ColumnCount; ++i) cells[i] = {ColumnOffsets[i], WidthLimits[i], 0, 0, nullptr};
    }
    TextListCell& cell = record->cells[column];
    cell.text = stored;
    cell.flags = flags;
    cell.value = value;
    Changed = 1;
    DrawnTop = -1;
    return true;
}

void TextListClass::AddCell(int row, int column, const char* text, int flags, int value) {
    _SetCell(row, column, text, flags, value, true);
}

void TextListClass::SetCell(int row, int column, const char* text, int flags, int value) {
    _SetCell(row, column, text, flags, value, false);
}

// Takes effect on screen at the next Update. A row outside the visible range does not stay
// selected, because _Redraw sets it back to -1.
void TextListClass::SetSelectedRow(int row) {
    if (row == SelectedRow) return;
    SelectedRow = row;
    PressedRow = -1;
    Changed = 1;
}

// Fails when there is no record for SelectedRow. A cell that was never filled succeeds with an
// empty string.
bool TextListClass::GetSelectedCellText(int column, char* buffer, int size) {
    auto* record = static_cast<TextListRow*>(Rows.Get(SelectedRow));
    if (!record || column < 0 || column >= record->cellCount || !buffer || size < 1) return false;
    StrCopy(buffer, record->cells[column].text ? record->cells[column].text : "", size);
    return true;
}

void TextListClass::SetMousePosition(int x, int y) {
    InteractiveItemClass::SetMousePosition(x, y);
    if (ScrollBar.Shown) {
        ScrollBar.MouseX = x;
        ScrollBar.MouseY = y;
    }
}

int TextListClass::InputEvent(const InputEventRecord* event) {
    if (ScrollBar.Shown) ScrollBar.InputEvent(event);
    return 1;
}

// Finds the row by walking the visible rows with the same spacing and height as _Redraw. It gives
// -1 while the scroll bar is pressed or under the mouse, so using the bar does not highlight rows.
int TextListClass::RowUnderMouse() {
    if (ScrollBar.Shown && (ScrollBar.PressedPart != 0 || ScrollBar.PartUnderMouse() != SCROLL_PART_NONE)) return -1;
    if (Rows.count == 0 || !(Left < MouseX && MouseX < Right)) return -1;
    int spanTop = Top + RowSpacing;
    for (int i = 0, row = ScrollBar.Top; i < VisibleRows && row < Rows.count; ++i, ++row, spanTop += RowHeight) {
        // Both limits are exclusive: with Top 50, spacing 3 and rows of 22, the first row covers
        // 54 to 74.
        if (!(spanTop < MouseY && MouseY < spanTop + RowHeight)) continue;
        auto* record = static_cast<TextListRow*>(Rows.Get(row));
        // A row without any text cannot be hovered over, and so cannot be pressed either.
        for (int c = 0; c < record->cellCount; ++c)
            if (record->cells[c].text && record->cells[c].text[0]) return row;
        return -1;
    }
    return -1;
}

void TextListClass::Update(int elapsedMs) {
    if (!(Active && Enabled)) {
        ClearStatesOfInertItem(Active != 0);
        HoverRow = PressedRow = SelectedRow = -1;
        ButtonDown = 0;
    }
    // Taken after the reset above, so neither disabling the list nor an earlier SetSelectedRow
    // posts a message.
    int selectedBefore = SelectedRow;
    bool chosen = false;
    HoverChanged = 0;
    if (Active && Enabled) {
        int capture = g_MenuManager ? g_MenuManager->GetCaptureNumber() : -1;
        // While another item holds the capture, the list ignores the mouse even when the pointer
        // is inside.
        bool follows = IsMouseInside() && (capture == -1 || capture == ItemNumber);
        if (follows) {
            InputInterface* input = MenuInput();
            int down = input && input->inpIsMouseButtonDown(0) ? 1 : 0;
            // HoverRow is still the one from the previous update, so a press counts only on a row
            // that was already hovered over. Entering with the button held finds -1 here and then
            // sets ButtonDown, so it does not start a press.
            if (down && !ButtonDown && HoverRow != -1) {
                PressedRow = HoverRow;
                SelectedRow = -1;
                Changed = 1;
            } else if (!down && ButtonDown && PressedRow != -1) {
                // The release acts on the row where the press began, even if the pointer has moved
                // to another one. Without StickySelection nothing stays selected and chosen only
                // triggers the message.
                if (StickySelection)
                    SelectedRow = PressedRow;
                else
                    chosen = true;
                PressedRow = -1;
                Changed = 1;
            }
            ButtonDown = down;
            int row = RowUnderMouse();
            if (row != HoverRow) {
                HoverRow = row;
                HoverChanged = 1;
                Changed = 1;
            }
            if (HoverRow != -1) ShowInfo = 1;
        } else {
            if (HoverRow != -1) {
                HoverRow = -1;
                HoverChanged = 1;
                Changed = 1;
            }
            // Leaving the list with the button held cancels the press, so a release outside
            // chooses nothing.
            if (ButtonDown) {
                PressedRow = -1;
                ButtonDown = 0;
                Changed = 1;
            }
        }
    }
    // Besides a click, any change of SelectedRow made during this update counts, including its
    // clearing by a press.
    if ((chosen || SelectedRow != selectedBefore) && GenerateEventMessage && ItemNumber != -1 && g_MenuManager)
        g_MenuManager->mnuPostMessage(MNU_MSG_TO_MENU_CODE, ItemNumber);
    if (TextSurface) TextSurface->SetVisible(Active != 0);
    // While the list is inactive Changed is kept, so the redraw happens once it becomes active.
    if (Active) {
        if (ScrollBar.Shown && ScrollBar.Update(elapsedMs)) Changed = 1;
        if (Changed) {
            _Redraw();
            Changed = 0;
        }
    }
    ShowHelpLabel(Active != 0);
    ShowInfoLabels(Active != 0);
    // These flags last for one update and are cleared only after the label calls above.
    MouseOver = MouseDown = ShowHelp = ShowInfo = ShowDisabledInfo = 0;
}

void TextListClass::_Redraw() {
    if (!TextSurface) return;
    // The surface is wiped only for a new scroll position or a forced redraw. A mere colour change
    // draws the same texts over themselves.
    if (ScrollBar.Top != DrawnTop) {
        DrawnTop = ScrollBar.Top;
        _ClearSurface();
    }
    bool selectedDrawn = false, pressedDrawn = false, hoverDrawn = false;
    int y = RowSpacing;
    for (int i = 0, row = ScrollBar.Top; i < VisibleRows && row < Rows.count; ++i, ++row, y += RowHeight) {
        auto* record = static_cast<TextListRow*>(Rows.Get(row));
        // The first match wins: a disabled list overrides everything, then selected comes before
        // pressed and pressed before hover.
        uint32_t color = !Enabled               ? DisabledColor
                         : row == SelectedRow ? SelectedColor
                         : row == PressedRow  ? MouseDownColor
                         : row == HoverRow    ? MouseOverColor
                                              : NormalColor;
        selectedDrawn |= row == SelectedRow;
        pressedDrawn |= row == PressedRow;
        hoverDrawn |= row == HoverRow;
        for (int c = 0; c < record->cellCount; ++c) {
            const TextListCell& cell = record->cells[c];
            if (!cell.text || !cell.text[0]) continue;
            DisplayTextDesc desc = TextDesc;
            desc.Text = cell.text;
            desc.X = cell.x;
            desc.Y = y;
            // The low four bits, which hold the alignment, come from the cell and the others from
            // the list's style.
            desc.Flags = (TextDesc.Flags & ~15) | (cell.flags & 15);
            desc.Color = color;
            DisplayRect clip = ClipRect;
            // The limit is measured from the alignment point: with x 100 and a limit of 60,
            // centred text is clipped to 70 to 130, flag 4 gives 40 to 100, and otherwise it is
            // 100 to 160.
            if (cell.widthLimit >= 1) {
                int left = (cell.flags & 1) ? cell.x - cell.widthLimit / 2 : (cell.flags & 4) ? cell.x - cell.widthLimit : cell.x;
                clip.left = left;
                clip.right = left + cell.widthLimit;
            }
            TextSurface->DrawText(&desc, &clip);
        }
    }
    // A state whose row was not drawn is dropped, so scrolling the selected row out of view also
    // ends its selection.
    if (!selectedDrawn) SelectedRow = -1;
    if (!pressedDrawn) PressedRow = -1;
    if (!hoverDrawn) HoverRow = -1;
    // Marks the surface as written on, so that the next _ClearSurface really wipes it.
    Clean = 0;
    if (VisibleRows >= Rows.count) {
        ShowObject(ScrollSurface, false);
        ScrollBar.Layout(false, ScrollSurface, &ScrollRect);
    } else {
        if (ScrollSurface) {
            ScrollSurface->SetVisible(true);
            ScrollSurface->Clear(kMenuSeeThrough);
        }
        ScrollBar.RowCount = Rows.count;
        ScrollBar.Layout(true, ScrollSurface, &ScrollRect);
        ScrollBar.Draw();
    }
}
