// The vertical scroll bar that text areas, text lists and the open list of a list field embed.
// Its owner hands it the mouse, its row counts and its input events and asks it each frame
// whether it changed. It keeps the first visible row (Top) and, where the owner has selectable
// rows (HasScrollArea), the current row.
#pragma once
#include "core/shell.h"
#include "interfaces/display_object.h"
#include "interfaces/input_event.h"

class IniFileClass;

// What lies under the mouse.
enum ScrollBarPart : int {
    SCROLL_PART_NONE = 0,
    SCROLL_PART_ROWS = 1,
    SCROLL_PART_UP = 2,
    SCROLL_PART_DOWN = 3,
    SCROLL_PART_THUMB = 4,
    SCROLL_PART_PAGE_UP = 5,
    SCROLL_PART_PAGE_DOWN = 6,
    SCROLL_PART_AREA = 7,
};

class ScrollBarClass {
public:
    ScrollBarClass();

    // The keys of a scroll-bar style section.
    void ReadSettings(IniFileClass* ini, const char* section);
    void Reset();
    void ReleaseArrows();
    void SetScrollArea(const DisplayRect* rect);
    void Layout(bool shown, DisplayObject* surface, const DisplayRect* rect);
    int SetCurrent(int row);
    void EnsureVisible(bool follow);
    int HitTest(bool startDrag);
    int PartUnderMouse() { return HitTest(false); }
    void InputEvent(const InputEventRecord* event);
    // Returns whether the owner must redraw, and clears it.
    bool Update(int elapsedMs);
    void Draw();
    // Moves Top by rows, clamped to the rows there are.
    void MoveTop(int rows);

    int PressedPart = 0;
    int ButtonHeld = 0;
    int Changed = 0;
    int Current = 0;
    int Top = 0;
    int AreaLeft = 0, AreaTop = 0, AreaRight = 0, AreaBottom = 0;
    int ContentLeft = 0, ContentTop = 0, ContentRight = 0, ContentBottom = 0;
    int MouseX = 0, MouseY = 0;
    int LastMouseX = 0, LastMouseY = 0;
    int KeyMoved = 0;
    int OriginX = 0, OriginY = 0;
    int Repeating = 0, RepeatElapsed = 0, RepeatDelay = 0, RepeatRate = 0;
    InputEventRecord RepeatEvent{};
    int MouseScrollRate = 0, MouseScrollElapsed = 0;
    int MouseSensitivity = 0, MouseWheelStep = 0, LastWheel = 0;
    DisplayObject* Surface = nullptr;
    DisplayObject* UpArrow = nullptr;
    DisplayObject* DownArrow = nullptr;
    int AreaSet = 0, HasScrollArea = 0, HasScrollBar = 0, Shown = 0;
    int ScrollBarWidth = 0;
    uint32_t ScrollBarColor = 0;
    int ScrollBarTransparentBackground = 0;
    uint32_t ScrollBarBackgroundColor = 0;
    int DragStartY = 0, DragStartTop = 0, DragOffset = 0;
    int ScrollBarMinimumSize = 0, Spacing = 0, BorderThickness = 0;
    int ThumbLength = 0, TrackStart = 0;
    float PixelsPerRow = 0.0f;
    int ScrollBarSeparatorWidth = 0;
    uint32_t ScrollBarSeparatorColor = 0;
    DisplayRect UpRect{0, 0, 0, 0}, DownRect{0, 0, 0, 0}, ThumbRect{0, 0, 0, 0};
    int UpArrowFrame = 0, DownArrowFrame = 0;
    int RowCount = 1, PageRows = 0, RowHeight = 1;

private:
    void _PlaceThumb();
    void _StartRepeat(const InputEventRecord* event);
    void _StopPress();
    int _MaxTop() const { return RowCount - PageRows > 0 ? RowCount - PageRows : 0; }
    void _ClampTopWithDrag();
};
