/*
 * Turns clicks, drags, wheel and keys into a first row (Top) and a current row (Current) over
 * RowCount rows. Layout has to run before the thumb is placed, because it derives the track, the
 * thumb's length and PixelsPerRow from the row counts the owner has set. InputEvent handles
 * presses and starts a repeat; Update replays that repeat, follows drags and hovering, and hands
 * back the Changed flag the other methods raise. Draw paints from what they left behind.
 */
#include "menus/scroll_bar.h"

#include <cmath>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/inp.h"
#include "menus/menu_item.h"

namespace {

constexpr int kKeyUp = 200, kKeyDown = 208, kKeyPageUp = 201, kKeyPageDown = 209, kKeyHome = 199, kKeyEnd = 207;

int WheelNow() { return MenuInput() ? MenuInput()->inpGetMouseAxis(2) : 0; }

bool Inside(const DisplayRect& rect, int x, int y) {
    return rect.left < x && x < rect.right && rect.top < y && y < rect.bottom;
}

}  // namespace

ScrollBarClass::ScrollBarClass() { LastWheel = WheelNow(); }

void ScrollBarClass::ReadSettings(IniFileClass* ini, const char* section) {
    OriginX = g_MenuOriginX;
    OriginY = g_MenuOriginY;
    ScrollBarWidth = ini->GetInt(section, "ScrollBarWidth", 16, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    RepeatDelay = ini->GetInt(section, "RepeatDelay", 500, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    RepeatRate = ini->GetInt(section, "RepeatRate", 75, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    MouseSensitivity = ini->GetInt(section, "MouseSensitivity", 10, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    MouseWheelStep = ini->GetInt(section, "MouseWheelStep", 10, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    char name[260] = {};
    ini->GetString(section, "UpArrowAnimation", "", name, sizeof name, 0);
    UpArrow = ReadAnimationSetting(ini, name);
    ini->GetString(section, "DownArrowAnimation", "", name, sizeof name, 0);
    DownArrow = ReadAnimationSetting(ini, name);
    for (DisplayObject* arrow : {UpArrow, DownArrow}) {
        if (!arrow) continue;
        int w = 0, h = 0;
        arrow->GetSize(&w, &h);
        if (w > ScrollBarWidth) ScrollBarWidth = w;
        arrow->SetVisible(false);
    }
    BorderThickness = ini->GetInt(section, "BorderThickness", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    Spacing = ini->GetInt(section, "Spacing", 1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    HasScrollArea = ini->GetBool(section, "HasScrollArea", 0) != 0;
    HasScrollBar = ini->GetBool(section, "HasScrollBar", 0) != 0;
    ScrollBarColor = IniReadColor(ini, section, "ScrollBarColor");
    ScrollBarBackgroundColor = IniReadColor(ini, section, "ScrollBarBackgroundColor");
    ScrollBarTransparentBackground = ini->GetBool(section, "ScrollBarTransparentBackground", 0) != 0;
    ScrollBarMinimumSize = ini->GetInt(section, "ScrollBarMinimumSize", 10, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    ScrollBarSeparatorWidth = ini->GetInt(section, "ScrollBarSeparatorWidth", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
    ScrollBarSeparatorColor = IniReadColor(ini, section, "ScrollBarSeparatorColor");
    MouseScrollRate = ini->GetInt(section, "MouseScrollRate", 20, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE);
}

void ScrollBarClass::Reset() {
    PressedPart = ButtonHeld = Repeating = RepeatElapsed = MouseScrollElapsed = Changed = 0;
    Current = Top = DragOffset = KeyMoved = 0;
    UpArrowFrame = DownArrowFrame = 0;
    LastWheel = WheelNow();
}

// The class has no destructor that does this, so the owner must call it before the bar goes away.
void ScrollBarClass::ReleaseArrows() {
    ReleaseSurface(&UpArrow);
    ReleaseSurface(&DownArrow);
}

void ScrollBarClass::SetScrollArea(const DisplayRect* rect) {
    if (!rect) {
        AreaSet = 0;
        return;
    }
    AreaLeft = rect->left;
    AreaTop = rect->top;
    AreaRight = rect->right;
    AreaBottom = rect->bottom;
    AreaSet = 1;
}

void ScrollBarClass::_PlaceThumb() {
    ThumbRect.left = ContentRight;
    ThumbRect.right = ContentRight + ScrollBarWidth;
    // DragOffset is the part of a drag too small for a whole row, so the thumb follows the mouse
    // between rows. With Top 3, 2.5 pixels per row, DragOffset 1, ContentTop 100 and TrackStart 16
    // the top is 7 + 1 + 100 + 16 = 124.
    ThumbRect.top = static_cast<int>(static_cast<float>(Top) * PixelsPerRow) + DragOffset + ContentTop + TrackStart;
    ThumbRect.bottom = ThumbRect.top + ThumbLength;
    Changed = 1;
}

void ScrollBarClass::Layout(bool shown, DisplayObject* surface, const DisplayRect* rect) {
    Surface = surface;
    if (!rect) return;
    ContentLeft = rect->left;
    ContentTop = rect->top;
    ContentRight = rect->right - BorderThickness - ScrollBarWidth;
    ContentBottom = rect->bottom;
    bool changing = Shown != (shown ? 1 : 0);
    if (!changing && !(Shown && Surface)) return;
    int track = rect->bottom - rect->top - 2 * BorderThickness;
    int trackStart = BorderThickness;
    if (changing) {
        Shown = shown;
        UpArrowFrame = DownArrowFrame = 0;
        DragOffset = 0;
        Top = 0;
    }
    if (!Shown || !Surface) {
        ShowObject(UpArrow, false);
        ShowObject(DownArrow, false);
        return;
    }
    if (UpArrow) {
        int w = 0, h = 0;
        UpArrow->GetSize(&w, &h);
        int ax = (ScrollBarWidth - w) / 2 + ContentRight, ay = ContentTop + BorderThickness;
        trackStart += h;
        track -= h;
        UpArrow->SetPosition(OriginX + ax, OriginY + ay);
        UpArrow->Redraw();
        UpRect = {ax, ay, ax + w, ay + h};
    }
    if (DownArrow) {
        int w = 0, h = 0;
        DownArrow->GetSize(&w, &h);
        int ax = (ScrollBarWidth - w) / 2 + ContentRight, ay = rect->bottom - BorderThickness - h;
        track -= h;
        DownArrow->SetPosition(OriginX + ax, OriginY + ay);
        DownArrow->Redraw();
        DownRect = {ax, ay, ax + w, ay + h};
    }
    TrackStart = trackStart;
    // The thumb is measured again whenever the bar is laid out while shown, so that rows added
    // to a shown list resize it.
    ThumbLength = RowCount > 0 ? PageRows * track / RowCount : track;
    if (ThumbLength < ScrollBarMinimumSize) ThumbLength = ScrollBarMinimumSize;
    // ThumbLength must have its minimum by now, since only the track it leaves free is shared out.
    // A track of 200 with 10 of 50 rows visible gives a thumb of 40 and (200 - 40) / (50 - 10) = 4
    // pixels per row, so Top 40 ends the thumb exactly at the track's end. The result is 0 when
    // all rows fit, which Update tests before dividing by it.
    PixelsPerRow = RowCount > PageRows
                       ? static_cast<float>(track - ThumbLength) / static_cast<float>(RowCount - PageRows)
                       : 0.0f;
    if (HasScrollBar) _PlaceThumb();
}

int ScrollBarClass::SetCurrent(int row) {
    Current = row;
    EnsureVisible(true);
    return Current;
}

// At either end the drag remainder that would push the thumb off the track is dropped, while one
// pointing inward stays. When all rows fit, both branches run and no remainder is left.
void ScrollBarClass::_ClampTopWithDrag() {
    int maxTop = _MaxTop();
    if (Top >= maxTop) {
        Top = maxTop;
        if (DragOffset > 0) DragOffset = 0;
    }
    if (Top <= 0) {
        Top = 0;
        if (DragOffset < 0) DragOffset = 0;
    }
}

// Works in two ways. With selectable rows, Current is clamped to them (0 for an empty list) and,
// if follow is set, Top moves just far enough to show it. Without them, Current is only a wish for
// Top: it is clamped to the last full page and written back.
void ScrollBarClass::EnsureVisible(bool follow) {
    if (HasScrollArea) {
        Current = ClampInt(Current, 0, RowCount - 1 > 0 ? RowCount - 1 : 0);
        if (follow) {
            if (Current < Top) Top = Current;
            if (Current >= Top + PageRows) Top = Current - PageRows + 1;
        }
        if (Shown && HasScrollBar) _PlaceThumb();
        Changed = 1;
        return;
    }
    if (!follow) return;
    // Of 50 rows at 10 a page, Current 49 gives Top 40, and Current ends as 40 too.
    Top = Current;
    _ClampTopWithDrag();
    _PlaceThumb();
    Changed = 1;
    Current = Top;
}

// Current is left alone, so wheel and arrows can scroll the current row out of view.
void ScrollBarClass::MoveTop(int rows) {
    Top += rows;
    _ClampTopWithDrag();
    if (Shown && HasScrollBar) _PlaceThumb();
    Changed = 1;
}

// The order of the tests decides where parts overlap: rows, then arrows, then the thumb's column,
// and the scroll area last. With startDrag set it also records the mouse and Top, from which
// Update measures a thumb drag.
int ScrollBarClass::HitTest(bool startDrag) {
    if (startDrag) {
        DragStartY = MouseY;
        DragStartTop = Top;
    }
    const DisplayRect content{ContentLeft, ContentTop, ContentRight, ContentBottom};
    if (HasScrollArea && Inside(content, MouseX, MouseY)) return SCROLL_PART_ROWS;
    if (Shown) {
        if (UpArrow && Inside(UpRect, MouseX, MouseY)) return SCROLL_PART_UP;
        if (DownArrow && Inside(DownRect, MouseX, MouseY)) return SCROLL_PART_DOWN;
        if (HasScrollBar && ThumbRect.left < MouseX && MouseX < ThumbRect.right && ContentTop < MouseY &&
            MouseY < ContentBottom) {
            if (MouseY < ThumbRect.top) return SCROLL_PART_PAGE_UP;
            if (MouseY > ThumbRect.bottom) return SCROLL_PART_PAGE_DOWN;
            return SCROLL_PART_THUMB;
        }
    }
    const DisplayRect area{AreaLeft, AreaTop, AreaRight, AreaBottom};
    if (AreaSet && Inside(area, MouseX, MouseY)) return SCROLL_PART_AREA;
    return SCROLL_PART_NONE;
}

void ScrollBarClass::_StartRepeat(const InputEventRecord* event) {
    // Update replays the event through InputEvent, which ends up here again. Without this return
    // each replay would set RepeatElapsed to 0 and the full RepeatDelay would pass between steps.
    if (Repeating) return;
    Repeating = 1;
    RepeatElapsed = 0;
    RepeatEvent = *event;
}

void ScrollBarClass::_StopPress() {
    PressedPart = 0;
    ButtonHeld = 0;
    Repeating = 0;
}

void ScrollBarClass::InputEvent(const InputEventRecord* event) {
    if (!event) return;
    if (event->kind == INPUT_EVENT_KEY) {
        if (!IsPressed(event)) {
            Repeating = 0;
            return;
        }
        KeyMoved = 1;
        switch (event->keyCode) {
        case kKeyUp: Current -= 1; break;
        case kKeyDown: Current += 1; break;
        // A page moves one row less than it shows: at 10 rows a page, Current 20 goes to 11 or 29.
        case kKeyPageUp: Current += 1 - PageRows; break;
        case kKeyPageDown: Current += PageRows - 1; break;
        case kKeyHome: Current = 0; break;
        case kKeyEnd: Current = RowCount - 1; break;
        default: return;
        }
        EnsureVisible(true);
        if (event->keyCode != kKeyHome && event->keyCode != kKeyEnd) _StartRepeat(event);
        return;
    }
    if (event->kind == INPUT_EVENT_MOUSE_AXIS) {
        if (event->keyCode != 2 || (event->flags & INPUT_STATE_MASK) != 1 || MouseWheelStep < 1) return;
        int d = WheelNow() - LastWheel;
        if (d <= MouseWheelStep && d >= -MouseWheelStep) return;
        // Only whole steps are used up and the rest waits in LastWheel. At step 10 a movement of
        // 25 scrolls two rows up and leaves 5; exactly 10 is not yet enough.
        int n = (d < 0 ? -d : d) / MouseWheelStep;
        MoveTop(d > 0 ? -n : n);
        LastWheel += (d > 0 ? n : -n) * MouseWheelStep;
        return;
    }
    if (!IsLeftButton(event)) return;
    if (!IsPressed(event)) {
        _StopPress();
        DragOffset = 0;
        return;
    }
    // PressedPart is still set when Update replays a press. The part under the mouse is then
    // checked again, so paging stops once the thumb has come to the mouse, and an arrow stops when
    // the mouse leaves it.
    if (PressedPart == 0) {
        PressedPart = HitTest(true);
        ButtonHeld = 1;
        MouseScrollElapsed = 0;
        DragOffset = 0;
    } else if (HitTest(false) != PressedPart) {
        _StopPress();
    }
    switch (PressedPart) {
    case SCROLL_PART_UP:
        MoveTop(-1);
        UpArrowFrame = 2;
        break;
    case SCROLL_PART_DOWN:
        MoveTop(1);
        DownArrowFrame = 2;
        break;
    case SCROLL_PART_PAGE_UP: MoveTop(-PageRows); break;
    case SCROLL_PART_PAGE_DOWN: MoveTop(PageRows); break;
    default: return;
    }
    _StartRepeat(event);
}

bool ScrollBarClass::Update(int elapsedMs) {
    InputInterface* input = MenuInput();
    if (ButtonHeld && input && !input->inpIsMouseButtonDown(0)) {
        _StopPress();
        DragOffset = 0;
    }
    // The loop subtracts RepeatRate, so a rate of 0 would never let it end.
    if (Repeating && RepeatRate > 0) {
        RepeatElapsed += elapsedMs;
        // With a delay of 500 and a rate of 75, an elapsed 600 fires at 600 and at 525, then waits
        // at 450. Repeating is tested each time because the replay may stop the press.
        while (Repeating && RepeatElapsed > RepeatDelay) {
            InputEventRecord repeated = RepeatEvent;
            InputEvent(&repeated);
            RepeatElapsed -= RepeatRate;
        }
    }
    bool rowDrag = PressedPart == SCROLL_PART_ROWS && ButtonHeld;
    if (PressedPart == SCROLL_PART_THUMB && PixelsPerRow > 0.0f) {
        // Measuring from where the press began, not from the last frame, keeps rounding from
        // adding up. At 4 pixels per row, 10 pixels give 2 rows and a DragOffset of 2.
        int moved = MouseY - DragStartY;
        int rows = static_cast<int>(static_cast<float>(moved) / PixelsPerRow);
        Top = DragStartTop + rows;
        DragOffset = moved - static_cast<int>(static_cast<float>(rows) * PixelsPerRow);
        _ClampTopWithDrag();
        _PlaceThumb();
    } else if (rowDrag && (MouseY > ContentBottom || MouseY < (AreaSet ? AreaTop : ContentTop))) {
        if (MouseScrollRate > 0) {
            MouseScrollElapsed += elapsedMs;
            while (MouseScrollElapsed > MouseScrollRate) {
                MouseScrollElapsed -= MouseScrollRate;
                Current += MouseY > ContentBottom ? 1 : -1;
            }
            EnsureVisible(true);
            KeyMoved = 0;
        }
    } else {
        MouseScrollElapsed = 0;
        // After a key has moved the current row, a mouse resting within MouseSensitivity must not
        // take it back.
        bool still = KeyMoved && !rowDrag && std::abs(MouseX - LastMouseX) <= MouseSensitivity &&
                     std::abs(MouseY - LastMouseY) <= MouseSensitivity;
        if (!still && (rowDrag || HitTest(false) == SCROLL_PART_ROWS)) {
            // With ContentTop 100, Spacing 1 and RowHeight 20, MouseY 145 gives 44 / 20 = row 2 of
            // the page; Top is added below.
            int row = RowHeight > 0 ? (MouseY - Spacing - ContentTop) / RowHeight : 0;
            row = ClampInt(row, 0, PageRows - 1 > 0 ? PageRows - 1 : 0);
            if (Current != Top + row) {
                Current = Top + row;
                EnsureVisible(false);
            }
            LastMouseX = MouseX;
            LastMouseY = MouseY;
            KeyMoved = 0;
        }
    }
    // Arrow frames follow the hovering mouse only while nothing is pressed, so the pressed frame 2
    // lasts until the press ends.
    if (PressedPart == 0) {
        int part = HitTest(false);
        int up = part == SCROLL_PART_UP ? 1 : 0, down = part == SCROLL_PART_DOWN ? 1 : 0;
        if (up != UpArrowFrame || down != DownArrowFrame) Changed = 1;
        UpArrowFrame = up;
        DownArrowFrame = down;
    }
    bool changed = Changed != 0;
    Changed = 0;
    return changed;
}

void ScrollBarClass::Draw() {
    if (!Shown) return;
    int s = ScrollBarSeparatorWidth;
    int x0 = (ContentRight - ContentLeft) - (s + 1) / 2 - s / 2;
    int x1 = x0 + ScrollBarWidth;
    int h = ContentBottom - ContentTop;
    if (Surface && HasScrollBar) {
        if (!ScrollBarTransparentBackground) {
            DisplayRect track{x0, BorderThickness, x1, h - BorderThickness};
            Surface->FillRect(&track, ScrollBarBackgroundColor);
        }
        // ThumbRect includes ContentTop, which is taken off again because the surface counts from
        // its own top.
        DisplayRect thumb{x0, ThumbRect.top - ContentTop, x1, ThumbRect.top - ContentTop + ThumbLength};
        Surface->FillRect(&thumb, ScrollBarColor);
    }
    if (Surface && s > 0) Surface->DrawLine(x0, BorderThickness, x0, h - BorderThickness, s, ScrollBarSeparatorColor);
    if (UpArrow) {
        UpArrow->SetVisible(true);
        UpArrow->Redraw();
        UpArrow->SetFrame(UpArrowFrame);
    }
    if (DownArrow) {
        DownArrow->SetVisible(true);
        DownArrow->Redraw();
        DownArrow->SetFrame(DownArrowFrame);
    }
}
