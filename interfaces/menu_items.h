// The items of a menu as menu code reaches them: mnuQueryItemInterface (item number, id) hands out
// one of the interfaces below. Every item answers id 0 (the item itself) and the id of its type's
// own interface; interactive items answer id 1, hot spots and text buttons id 2. Every type
// interface begins with QueryInterface (the item's own answer), IsActive and SetActive; the
// interfaces of the types that take part in input continue with IsEnabled and SetEnabled. Item
// numbers count from 1 in their menu; colours are 0x00RRGGBB; positions are screen pixels.
// Everything runs on the host's thread inside the menu loop.
#pragma once
#include <cstdint>

#include "interfaces/display_object.h"

struct InputEventRecord;

// The ids of QueryInterface and mnuQueryItemInterface.
enum MenuItemInterfaceId : int {
    MENUIF_ITEM = 0,             // MenuItemInterface
    MENUIF_INTERACTIVE = 1,      // InteractiveItemInterface
    MENUIF_DESTINATION_MENU = 2, // DestinationMenuInterface
    MENUIF_HOTSPOT = 3,          // HotSpotInterface
    MENUIF_TEXT = 4,             // StaticTextInterface
    MENUIF_ANIMATION = 5,        // AnimationInterface
    MENUIF_SUBMENU = 6,          // SubMenuInterface
    MENUIF_EDIT = 7,             // EditFieldInterface
    MENUIF_LIST = 8,             // ListFieldInterface
    MENUIF_TEXTBUTTON = 9,       // TextButtonInterface
    MENUIF_TEXTAREA = 10,        // TextAreaInterface
    MENUIF_IMAGE = 11,           // ImageInterface
    MENUIF_AMBIENTNOISE = 12,    // AmbientNoiseInterface
    MENUIF_SLIDER = 13,          // SliderInterface
    MENUIF_TEXTLIST = 14,        // TextListInterface
};

// The item types, the words of an item section's MenuItemType in this order.
enum MenuItemType : int {
    MENU_ITEM_HOTSPOT = 0,
    MENU_ITEM_ANIMATION = 1,
    MENU_ITEM_TEXT = 2,
    MENU_ITEM_EDIT = 3,
    MENU_ITEM_LIST = 4,
    MENU_ITEM_SUBMENU = 5,
    MENU_ITEM_TEXTBUTTON = 6,
    MENU_ITEM_TEXTAREA = 7,
    MENU_ITEM_IMAGE = 8,
    MENU_ITEM_AMBIENTNOISE = 9,
    MENU_ITEM_SLIDER = 10,
    MENU_ITEM_TEXTLIST = 11,
};

// MENUIF_ITEM: what every item has; the menu drives its items through it.
class MenuItemInterface {
public:
    // Writes the interface of id into *out and returns true; else writes null and returns false.
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    // Destroys the item and frees its memory.
    virtual void Release() = 0;
    // Shown and taking part in the menu.
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    // Reacting to the user; a disabled item shows its disabled look.
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Disables the item while a box is open over its menu, keeping the enabled state...
    virtual void SuspendEnabled() = 0;
    // ...which this gives back, whatever was set in between.
    virtual void RestoreEnabled() = 0;
    // True while the item keeps every input event to itself (dragging, editing, an open list).
    virtual bool IsCapturingInput() = 0;
    // The item's step of the frame: its display objects brought up to date.
    virtual void Update(int elapsedMs) = 0;
    virtual void SetItemNumber(int number) = 0;
    virtual int GetItemNumber() = 0;
    // The menu changed its background picture.
    virtual void BackgroundChanged() = 0;
    // Raises the item's display objects above all others.
    virtual void BringToFront() = 0;
    // Destroys the item; frees its memory as well when bit 0 of freeMemory is set. Returns the
    // item. Only Release calls it.
    virtual MenuItemInterface* DeleteObject(int freeMemory) = 0;
};

// MENUIF_INTERACTIVE: mouse hover, pressing, selection and input. The menu sets the state flags
// after the item's Update; the next Update shows and clears them.
class InteractiveItemInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    // The mouse position in menu coordinates.
    virtual void SetMousePosition(int x, int y) = 0;
    // True when the mouse lies strictly inside the item's hit rectangle.
    virtual bool IsMouseInside() = 0;
    // One input event. A capturing item returns 0 to release the capture, -1 to pass the focus to
    // the next tab-selectable item, anything else to keep it.
    virtual int InputEvent(const InputEventRecord* event) = 0;
    virtual bool IsTabSelectable() = 0;
    // The item stays selected after it was chosen.
    virtual bool IsSticky() = 0;
    virtual void SetMouseOver(bool on) = 0;
    virtual void SetMouseDown(bool on) = 0;
    virtual void SetSelected(bool on) = 0;
    virtual void SetShowHelp(bool on) = 0;
    virtual void SetShowInfo(bool on) = 0;
    virtual void SetShowDisabledInfo(bool on) = 0;
    virtual bool IsSelected() = 0;
    // Plays the item's selection sound once, when it has one.
    virtual void PlaySelectionSound() = 0;
    // New text of the help label; empty removes the label.
    virtual void SetHelpText(const char* text) = 0;
    // New text of the info label; empty removes the label.
    virtual void SetInfoText(const char* text) = 0;
    // The item's deleting destructor; no caller outside the item uses it.
    virtual InteractiveItemInterface* DeleteObject(int freeMemory) = 0;
};

// MENUIF_DESTINATION_MENU (hot spots and text buttons): the menu an item leads to.
class DestinationMenuInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    // The DestinationMenu key, null when the item names none; owned by the item.
    virtual const char* GetDestinationMenu() = 0;
    // The item's deleting destructor; no caller outside the item uses it.
    virtual DestinationMenuInterface* DeleteObject(int freeMemory) = 0;
};

// MENUIF_HOTSPOT: a clickable area drawn by animations; screens switch hot spots on and off.
class HotSpotInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// MENUIF_TEXT: a text label.
class StaticTextInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    // True when the label exists and is shown.
    virtual bool IsActive() = 0;
    // Shows or hides the label; nothing without a label.
    virtual void SetActive(bool active) = 0;
    // Replaces the label's text (the label is made again when the text differs).
    virtual void SetText(const char* text) = 0;
};

// MENUIF_ANIMATION: a decorative animation that replays at random intervals.
class AnimationInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Moves the animation.
    virtual void SetPosition(int x, int y) = 0;
    // Shows that frame of the animation.
    virtual void SetFrame(int frame) = 0;
};

// MENUIF_SUBMENU: a menu embedded in an item. Numbers are those of the inner items, -1 for none.
class SubMenuInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    // Passed to every inner item.
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    // Passed to every inner item.
    virtual void SetEnabled(bool enabled) = 0;
    // The inner item under the mouse.
    virtual int GetHoverNumber() = 0;
    // The inner item pressed last with the left button while the mouse is still over it.
    virtual int GetPressedNumber() = 0;
    // The inner item selected last.
    virtual int GetSelectedNumber() = 0;
    // Selects inner item number; nothing for a number without an item or the selected item.
    virtual void SetSelectedNumber(int number) = 0;
    // The embedded menu's input handling.
    virtual int InputEvent(const InputEventRecord* event) = 0;
    // Asks inner item number for an interface; false when there is no such item.
    virtual bool QueryItemInterface(int number, MenuItemInterfaceId id, void** out) = 0;
};

// MENUIF_EDIT: a one-line text field.
class EditFieldInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Empties the field.
    virtual void Clear() = 0;
    // Replaces the text (cut to the field's buffer size); null empties the field.
    virtual void SetText(const char* text) = 0;
    // Copies the text into buffer, terminated within size.
    virtual void GetText(char* buffer, int size) = 0;
};

// MENUIF_LIST: a field with a drop-down list of strings, one of them chosen. Indexes count from 0.
class ListFieldInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Removes every string; nothing is chosen.
    virtual void Clear() = 0;
    virtual int GetCount() = 0;
    // Appends a copy (the first string becomes the chosen one); the new count, 0 on failure.
    virtual int AddString(const char* text) = 0;
    // Inserts a copy before position (at the end when past it); the same string stays chosen.
    // The new count, 0 on failure.
    virtual int InsertString(const char* text, int position) = 0;
    // The first index from start (0 or less: the first) whose string equals text; -1 when none.
    virtual int FindString(const char* text, int start, int caseSensitive) = 0;
    // Removes the string at a valid index.
    virtual void DeleteString(int index) = 0;
    // Chooses the string at index (clamped to the list); the chosen text, null for an empty list.
    virtual const char* SetSelection(int index) = 0;
    // The chosen index, -1 when nothing is chosen.
    virtual int GetSelection() = 0;
    // Copies the chosen text into buffer (terminated within size); false when nothing is chosen.
    virtual bool GetSelectedText(char* buffer, int size) = 0;
};

// MENUIF_TEXTBUTTON: a text label that leads to a destination menu.
class TextButtonInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// MENUIF_TEXTAREA: lines of text written at a cursor, scrolled when they do not fit. Flags of the
// text operations: bits 0-3 the horizontal anchor (1 centred on x, 2 left at x, 4 right-aligned to
// x); 16 puts the text's middle on y, 64 its bottom. Texts break at line feeds and at "\n".
class TextAreaInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    // Lines that fit the area.
    virtual int GetVisibleLines() = 0;
    // Pixels from one line to the next.
    virtual int GetLineHeight() = 0;
    // Where the next text goes, area pixels.
    virtual void GetCursor(int* x, int* y) = 0;
    virtual void SetCursor(int x, int y) = 0;
    // The area's size, pixels.
    virtual void GetSize(int* width, int* height) = 0;
    // Removes every line; the cursor returns to the margin.
    virtual void ClearText() = 0;
    // Non-zero: the surface is cleared at the next drawing.
    virtual void SetClearNeeded(bool needed) = 0;
    // AddText in the colour for this text only.
    virtual void AddTextWithColor(const char* text, int flags, uint32_t color) = 0;
    // Writes text at the cursor, word-wrapped to the area; the cursor goes below it.
    virtual void AddText(const char* text, int flags) = 0;
    virtual void AddTextAt(const char* text, int x, int y, int flags) = 0;
    // Moves the cursor down one line; returns the line height.
    virtual int NewLine() = 0;
    // Writes a tagged text file (lines starting <B, <C, <L, <R break and align); nothing for a
    // missing file.
    virtual void LoadHtmlFile(const char* path) = 0;
    // Scrolls so that line is the top line.
    virtual void ScrollToLine(int line) = 0;
};

// MENUIF_IMAGE: a picture whose file can change while the menu is shown.
class ImageInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    // The picture is shown; false without a picture.
    virtual bool IsActive() = 0;
    // Shows or hides the picture.
    virtual void SetActive(bool active) = 0;
    // Moves both pictures.
    virtual void SetPosition(int x, int y) = 0;
    // Writes the position; returns y.
    virtual int GetPosition(int* x, int* y) = 0;
    // The part of the pictures shown.
    virtual void SetRect(int left, int top, int right, int bottom) = 0;
    // Shows another picture file, keeping position, part and shown state; nothing when the file
    // does not exist.
    virtual void SetImage(const char* file) = 0;
    // The picture of the disabled look.
    virtual void SetDisabledImage(const char* file) = 0;
    // The picture's display object, null when none.
    virtual DisplayObject* GetImage() = 0;
};

// MENUIF_AMBIENTNOISE: sounds at random intervals while the menu is shown.
class AmbientNoiseInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// MENUIF_SLIDER: a knob dragged along a track between a minimum and a maximum value.
class SliderInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    // The values at the ends of the track; nothing is redrawn.
    virtual void SetRange(int minimum, int maximum) = 0;
    // The knob snaps to count stops; below 2 nothing changes and count is returned, else count - 1.
    virtual int SetNumStops(int count) = 0;
    // The value at the knob.
    virtual int GetValue() = 0;
    // Moves the knob to the first stop at or beyond the value.
    virtual void SetValue(int value) = 0;
};

// MENUIF_TEXTLIST: rows of text cells in columns, one row selectable. Rows count from 0.
class TextListInterface {
public:
    virtual bool QueryInterface(MenuItemInterfaceId id, void** out) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Removes every row; nothing is selected.
    virtual void ClearRows() = 0;
    // Sets a cell of an existing row, or of a new row appended when row is not one (-1 appends).
    // value is kept for menu code. Nothing for an empty text or an unknown column.
    virtual void AddCell(int row, int column, const char* text, int flags, int value) = 0;
    // Sets a cell of an existing row only.
    virtual void SetCell(int row, int column, const char* text, int flags, int value) = 0;
    virtual void SetSelectedRow(int row) = 0;
    // The selected row, -1 when none.
    virtual int GetSelectedRow() = 0;
    // Copies the text of the selected row's cell (terminated within size); false when no row is
    // selected or the column is unknown.
    virtual bool GetSelectedCellText(int column, char* buffer, int size) = 0;
    // The row under the mouse, -1 when none.
    virtual int GetHoverRow() = 0;
};
