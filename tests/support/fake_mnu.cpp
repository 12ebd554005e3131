/*
 * Plays both sides of the menu system for tests: one item class that can pose as different kinds
 * of menu item, and a manager that finds items by number and texts by key. Calls are logged first
 * and then either change plain fields, which the matching getters read back, or answer from the
 * configured answers. Callers reach an item through mnuQueryItemInterface, which passes the
 * request on to the item's own QueryInterface. Nothing is drawn or played.
 */
#include "tests/support/fake_mnu.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// Copies at most size - 1 bytes and always terminates what it writes: "hello" into a buffer of 4
// becomes "hel". A null buffer or a size of 0 or less writes nothing, which also keeps size - 1
// from turning into a huge unsigned length.
void _CopyText(char* buffer, int size, const std::string& text) {
    if (!buffer || size <= 0) return;
    size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// A std::string must not be built from a null pointer, so null becomes the empty string here.
std::string _Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

FakeMenuItem::FakeMenuItem(std::set<MenuItemInterfaceId> answered) : ids(std::move(answered)) {
    // The basic item interface is answered even when the test passes an empty set.
    ids.insert(MENUIF_ITEM);
}

// Answers only the ids the item was built with, so a test decides what kind of item it looks like.
// The cast to the exact interface matters: the bases of this class can lie at different addresses,
// and a void pointer forgets which one it held, so the caller may only cast back to the interface
// it asked for. An id without a case below gives null and false even when it is in the set.
bool FakeMenuItem::QueryInterface(MenuItemInterfaceId id, void** out) {
    log.Record("QueryInterface", id, out);
    void* part = nullptr;
    if (ids.count(id)) {
        switch (id) {
        case MENUIF_ITEM: part = static_cast<MenuItemInterface*>(this); break;
        case MENUIF_INTERACTIVE: part = static_cast<InteractiveItemInterface*>(this); break;
        case MENUIF_DESTINATION_MENU: part = static_cast<DestinationMenuInterface*>(this); break;
        case MENUIF_HOTSPOT: part = static_cast<HotSpotInterface*>(this); break;
        case MENUIF_TEXT: part = static_cast<StaticTextInterface*>(this); break;
        case MENUIF_ANIMATION: part = static_cast<AnimationInterface*>(this); break;
        case MENUIF_SUBMENU: part = static_cast<SubMenuInterface*>(this); break;
        case MENUIF_EDIT: part = static_cast<EditFieldInterface*>(this); break;
        case MENUIF_LIST: part = static_cast<ListFieldInterface*>(this); break;
        case MENUIF_TEXTBUTTON: part = static_cast<TextButtonInterface*>(this); break;
        case MENUIF_TEXTAREA: part = static_cast<TextAreaInterface*>(this); break;
        case MENUIF_IMAGE: part = static_cast<ImageInterface*>(this); break;
        case MENUIF_AMBIENTNOISE: part = static_cast<AmbientNoiseInterface*>(this); break;
        case MENUIF_SLIDER: part = static_cast<SliderInterface*>(this); break;
        case MENUIF_TEXTLIST: part = static_cast<TextListInterface*>(this); break;
        }
    }
    // Written on failure too, so the caller never keeps an old pointer from an earlier query.
    if (out) *out = part;
    return part != nullptr;
}

bool FakeMenuItem::IsActive() {
    log.Record("IsActive");
    return active;
}

void FakeMenuItem::SetActive(bool value) {
    log.Record("SetActive", value);
    active = value;
}

bool FakeMenuItem::IsEnabled() {
    log.Record("IsEnabled");
    return enabled;
}

void FakeMenuItem::SetEnabled(bool value) {
    log.Record("SetEnabled", value);
    enabled = value;
}

void FakeMenuItem::Release() { log.Record("Release"); }

void FakeMenuItem::SuspendEnabled() {
    log.Record("SuspendEnabled");
    // Only one level is remembered: a second suspend before the restore saves false, and the
    // restore then leaves the item disabled.
    savedEnabled = enabled;
    enabled = false;
}

void FakeMenuItem::RestoreEnabled() {
    log.Record("RestoreEnabled");
    enabled = savedEnabled;
}

bool FakeMenuItem::IsCapturingInput() {
    log.Record("IsCapturingInput");
    return false;
}

void FakeMenuItem::Update(int elapsedMs) { log.Record("Update", elapsedMs); }

void FakeMenuItem::SetItemNumber(int value) {
    log.Record("SetItemNumber", value);
    number = value;
}

int FakeMenuItem::GetItemNumber() {
    log.Record("GetItemNumber");
    return number;
}

void FakeMenuItem::BackgroundChanged() { log.Record("BackgroundChanged"); }

void FakeMenuItem::BringToFront() { log.Record("BringToFront"); }

FakeMenuItem* FakeMenuItem::DeleteObject(int freeMemory) {
    log.Record("DeleteObject", freeMemory);
    // Nothing is freed whatever freeMemory says, so a test can still read the item's log and state
    // afterwards.
    return this;
}

void FakeMenuItem::SetMousePosition(int mouseX, int mouseY) { log.Record("SetMousePosition", mouseX, mouseY); }

bool FakeMenuItem::IsMouseInside() {
    log.Record("IsMouseInside");
    // The answer is configured as an int, and any value but 0 means inside.
    return answers.Next<int>("IsMouseInside", 0) != 0;
}

int FakeMenuItem::InputEvent(const InputEventRecord* event) {
    log.Record("InputEvent", event);
    return answers.Next<int>("InputEvent", 1);
}

bool FakeMenuItem::IsTabSelectable() {
    log.Record("IsTabSelectable");
    return false;
}

bool FakeMenuItem::IsSticky() {
    log.Record("IsSticky");
    return false;
}

void FakeMenuItem::SetMouseOver(bool on) { log.Record("SetMouseOver", on); }

void FakeMenuItem::SetMouseDown(bool on) { log.Record("SetMouseDown", on); }

void FakeMenuItem::SetSelected(bool on) {
    log.Record("SetSelected", on);
    selected = on;
}

void FakeMenuItem::SetShowHelp(bool on) { log.Record("SetShowHelp", on); }

void FakeMenuItem::SetShowInfo(bool on) { log.Record("SetShowInfo", on); }

void FakeMenuItem::SetShowDisabledInfo(bool on) { log.Record("SetShowDisabledInfo", on); }

bool FakeMenuItem::IsSelected() {
    log.Record("IsSelected");
    return selected;
}

void FakeMenuItem::PlaySelectionSound() { log.Record("PlaySelectionSound"); }

void FakeMenuItem::SetHelpText(const char* value) { log.Record("SetHelpText", value); }

void FakeMenuItem::SetInfoText(const char* value) { log.Record("SetInfoText", value); }

const char* FakeMenuItem::GetDestinationMenu() {
    log.Record("GetDestinationMenu");
    // An empty name is reported as null. The pointer is good only until destinationMenu changes.
    return destinationMenu.empty() ? nullptr : destinationMenu.c_str();
}

void FakeMenuItem::SetText(const char* value) {
    log.Record("SetText", value);
    text = _Text(value);
}

void FakeMenuItem::GetText(char* buffer, int size) {
    log.Record("GetText", buffer, size);
    _CopyText(buffer, size, text);
}

void FakeMenuItem::SetPosition(int newX, int newY) {
    log.Record("SetPosition", newX, newY);
    x = newX;
    y = newY;
}

void FakeMenuItem::SetFrame(int frame) { log.Record("SetFrame", frame); }

int FakeMenuItem::GetHoverNumber() {
    log.Record("GetHoverNumber");
    return answers.Next<int>("GetHoverNumber", -1);
}

int FakeMenuItem::GetPressedNumber() {
    log.Record("GetPressedNumber");
    return answers.Next<int>("GetPressedNumber", -1);
}

int FakeMenuItem::GetSelectedNumber() {
    log.Record("GetSelectedNumber");
    // Comes from the configured answers alone; SetSelectedNumber is logged but does not change it.
    return answers.Next<int>("GetSelectedNumber", -1);
}

void FakeMenuItem::SetSelectedNumber(int value) { log.Record("SetSelectedNumber", value); }

bool FakeMenuItem::QueryItemInterface(int inner, MenuItemInterfaceId id, void** out) {
    log.Record("QueryItemInterface", inner, id, out);
    auto it = innerItems.find(inner);
    // A number that is unknown or mapped to a null item fails and clears out. Otherwise the inner
    // item logs a QueryInterface call of its own.
    if (it == innerItems.end() || !it->second) {
        if (out) *out = nullptr;
        return false;
    }
    return it->second->QueryInterface(id, out);
}

void FakeMenuItem::Clear() {
    log.Record("Clear");
    text.clear();
    strings.clear();
    selection = -1;
}

int FakeMenuItem::GetCount() {
    log.Record("GetCount");
    return static_cast<int>(strings.size());
}

int FakeMenuItem::AddString(const char* value) {
    log.Record("AddString", value);
    strings.push_back(_Text(value));
    // The first string added becomes the selection, so a filled list has one. The value returned
    // is the new count, not the index of the string.
    if (strings.size() == 1) selection = 0;
    return static_cast<int>(strings.size());
}

// A negative position inserts at the front, and one at or past the end appends. The selection
// stays on the same string: with two strings and selection 1, inserting at 0 or 1 moves it to 2,
// while inserting at 2 leaves it at 1.
int FakeMenuItem::InsertString(const char* value, int position) {
    log.Record("InsertString", value, position);
    if (position < 0) position = 0;
    if (static_cast<size_t>(position) >= strings.size()) strings.push_back(_Text(value));
    else strings.insert(strings.begin() + position, _Text(value));
    // A list that was empty selects its new string, and the else keeps that fresh selection from
    // being moved on to 1.
    if (selection < 0) selection = 0;
    else if (position <= selection && strings.size() > 1) ++selection;
    return static_cast<int>(strings.size());
}

int FakeMenuItem::FindString(const char* value, int start, int caseSensitive) {
    log.Record("FindString", value, start, caseSensitive);
    if (!value || !*value) return -1;
    // The search includes start itself, treats a negative start as 0, and does not wrap round to
    // the strings before it.
    for (size_t i = start > 0 ? static_cast<size_t>(start) : 0; i < strings.size(); ++i) {
        bool equal = caseSensitive ? strings[i] == value : strcasecmp(strings[i].c_str(), value) == 0;
        if (equal) return static_cast<int>(i);
    }
    return -1;
}

void FakeMenuItem::DeleteString(int index) {
    log.Record("DeleteString", index);
    if (index < 0 || static_cast<size_t>(index) >= strings.size()) return;
    strings.erase(strings.begin() + index);
    // The selection is an index and changes only when it would fall past the end: with three
    // strings and selection 2, deleting any one leaves selection 1. An empty list goes back to -1,
    // which the other methods read as no selection.
    if (strings.empty()) selection = -1;
    else if (selection >= static_cast<int>(strings.size())) selection = static_cast<int>(strings.size()) - 1;
}

const char* FakeMenuItem::SetSelection(int index) {
    log.Record("SetSelection", index);
    if (strings.empty()) {
        selection = -1;
        return nullptr;
    }
    // Out-of-range indexes are pulled to the nearest end: with three strings, 7 selects 2 and -1
    // selects 0, so this call cannot clear the selection of a filled list. The returned pointer
    // holds only until the strings change.
    selection = std::clamp(index, 0, static_cast<int>(strings.size()) - 1);
    return strings[selection].c_str();
}

int FakeMenuItem::GetSelection() {
    log.Record("GetSelection");
    return selection;
}

bool FakeMenuItem::GetSelectedText(char* buffer, int size) {
    log.Record("GetSelectedText", buffer, size);
    // Testing for a negative value is enough while the selection is set by the string methods,
    // which keep it below the count.
    if (selection < 0) return false;
    _CopyText(buffer, size, strings[selection]);
    return true;
}

int FakeMenuItem::GetVisibleLines() {
    log.Record("GetVisibleLines");
    // Rounds up so that a partly visible line counts: height 50 with line height 20 gives 69 / 20
    // = 3. A line height of 0 answers 0 instead of dividing by it.
    return lineHeight > 0 ? (height + lineHeight - 1) / lineHeight : 0;
}

int FakeMenuItem::GetLineHeight() {
    log.Record("GetLineHeight");
    return lineHeight;
}

void FakeMenuItem::GetCursor(int* outX, int* outY) {
    log.Record("GetCursor", outX, outY);
    if (outX) *outX = cursorX;
    if (outY) *outY = cursorY;
}

void FakeMenuItem::SetCursor(int newX, int newY) {
    log.Record("SetCursor", newX, newY);
    cursorX = newX;
    cursorY = newY;
}

void FakeMenuItem::GetSize(int* outWidth, int* outHeight) {
    log.Record("GetSize", outWidth, outHeight);
    if (outWidth) *outWidth = width;
    if (outHeight) *outHeight = height;
}

void FakeMenuItem::ClearText() {
    log.Record("ClearText");
    lines.clear();
    cursorX = cursorY = 0;
}

void FakeMenuItem::SetClearNeeded(bool needed) { log.Record("SetClearNeeded", needed); }

void FakeMenuItem::AddTextWithColor(const char* value, int flags, uint32_t color) {
    log.Record("AddTextWithColor", value, flags, color);
    // The color is only in the log, and unlike AddText this does not move the cursor down.
    if (value && *value) lines.push_back(value);
}

void FakeMenuItem::AddText(const char* value, int flags) {
    log.Record("AddText", value, flags);
    // as a text area does, an empty text writes nothing and leaves the cursor on its row
    if (!value || !*value) return;
    lines.push_back(value);
    cursorY += lineHeight;
}

void FakeMenuItem::AddTextAt(const char* value, int atX, int atY, int flags) {
    log.Record("AddTextAt", value, atX, atY, flags);
    if (value && *value) lines.push_back(value);
}

int FakeMenuItem::NewLine() {
    log.Record("NewLine");
    // Moves the cursor without adding to lines, so blank rows show up in the cursor position and
    // the log only.
    cursorY += lineHeight;
    return lineHeight;
}

void FakeMenuItem::LoadHtmlFile(const char* path) { log.Record("LoadHtmlFile", path); }

void FakeMenuItem::ScrollToLine(int line) { log.Record("ScrollToLine", line); }

int FakeMenuItem::GetPosition(int* outX, int* outY) {
    log.Record("GetPosition", outX, outY);
    if (outX) *outX = x;
    if (outY) *outY = y;
    // The vertical position is also the return value, which works even when both pointers are
    // null.
    return y;
}

void FakeMenuItem::SetRect(int left, int top, int right, int bottom) {
    log.Record("SetRect", left, top, right, bottom);
    rect[0] = left;
    rect[1] = top;
    rect[2] = right;
    rect[3] = bottom;
}

void FakeMenuItem::SetImage(const char* file) {
    log.Record("SetImage", file);
    imageFile = _Text(file);
}

void FakeMenuItem::SetDisabledImage(const char* file) { log.Record("SetDisabledImage", file); }

DisplayObject* FakeMenuItem::GetImage() {
    log.Record("GetImage");
    return image;
}

void FakeMenuItem::SetRange(int low, int high) {
    log.Record("SetRange", low, high);
    // The bounds are kept in the order given, and the current value is not adjusted until the next
    // SetValue.
    minimum = low;
    maximum = high;
}

int FakeMenuItem::SetNumStops(int count) {
    log.Record("SetNumStops", count);
    // From 2 up the answer is one less than the count: 5 gives 4 and 2 gives 1, while 1 and 0 come
    // back unchanged.
    return count < 2 ? count : count - 1;
}

int FakeMenuItem::GetValue() {
    log.Record("GetValue");
    return value;
}

void FakeMenuItem::SetValue(int newValue) {
    log.Record("SetValue", newValue);
    // std::clamp needs its low bound first, so the bounds are sorted here to allow a reversed
    // range: after SetRange(10, 0), a value of 15 is stored as 10.
    value = std::clamp(newValue, std::min(minimum, maximum), std::max(minimum, maximum));
}

void FakeMenuItem::ClearRows() {
    log.Record("ClearRows");
    rows.clear();
    selectedRow = hoverRow = -1;
}

void FakeMenuItem::AddCell(int row, int column, const char* cell, int flags, int cellValue) {
    log.Record("AddCell", row, column, cell, flags, cellValue);
    // Leaves before the row is made, so an empty cell never creates a row.
    if (!cell || !*cell || column < 0) return;
    // A row that does not exist, including a negative one, means one new row at the end, whatever
    // its number: with two rows, row 9 becomes row 2. Later cells for that row must use its real
    // index, or each of them starts another row.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
        rows.emplace_back();
        row = static_cast<int>(rows.size()) - 1;
    }
    std::vector<std::string>& cells = rows[row];
    // Skipped columns are filled with empty cells: writing column 2 of a row with one cell makes
    // three, the middle one empty.
    if (cells.size() <= static_cast<size_t>(column)) cells.resize(column + 1);
    cells[column] = cell;
}

void FakeMenuItem::SetCell(int row, int column, const char* cell, int flags, int cellValue) {
    log.Record("SetCell", row, column, cell, flags, cellValue);
    // Changes existing rows only, where AddCell would append one. A null or empty cell is accepted
    // here and blanks the old text.
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || column < 0) return;
    std::vector<std::string>& cells = rows[row];
    if (cells.size() <= static_cast<size_t>(column)) cells.resize(column + 1);
    cells[column] = _Text(cell);
}

void FakeMenuItem::SetSelectedRow(int row) {
    log.Record("SetSelectedRow", row);
    // Stored unchecked, so -1 clears the selection; GetSelectedCellText does the range check when
    // it reads the row.
    selectedRow = row;
}

int FakeMenuItem::GetSelectedRow() {
    log.Record("GetSelectedRow");
    return selectedRow;
}

bool FakeMenuItem::GetSelectedCellText(int column, char* buffer, int size) {
    log.Record("GetSelectedCellText", column, buffer, size);
    if (selectedRow < 0 || static_cast<size_t>(selectedRow) >= rows.size()) return false;
    const std::vector<std::string>& cells = rows[selectedRow];
    // Rows can differ in length, so the column is checked against this row alone. On failure the
    // buffer is left as it was.
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) return false;
    _CopyText(buffer, size, cells[column]);
    return true;
}

int FakeMenuItem::GetHoverRow() {
    log.Record("GetHoverRow");
    return hoverRow;
}

int FakeMenuManager::mnuRunMenus(const char* folder, const char* startupFile, const char* startMenu) {
    log.Record("mnuRunMenus", folder, startupFile, startMenu);
    return answers.Next<int>("mnuRunMenus", 0);
}

int FakeMenuManager::mnuGetFocusItem() {
    log.Record("mnuGetFocusItem");
    return focusItem;
}

void FakeMenuManager::mnuSetFocusItem(int number) {
    log.Record("mnuSetFocusItem", number);
    // Focusing an item also selects it, so mnuGetSelectedItem answers the same number afterwards.
    focusItem = selectedItem = number;
}

int FakeMenuManager::mnuGetFocusPosition() {
    log.Record("mnuGetFocusPosition");
    return focusPosition;
}

int FakeMenuManager::mnuGetSelectedItem() {
    log.Record("mnuGetSelectedItem");
    return selectedItem;
}

void FakeMenuManager::mnuSetFocusPosition(int number) {
    log.Record("mnuSetFocusPosition", number);
    selectedItem = number;
}

int FakeMenuManager::mnuPostMessage(int code, int parameter) {
    log.Record("mnuPostMessage", code, parameter);
    // Kept in posting order for the test to read; nothing here acts on them.
    messages.emplace_back(code, parameter);
    return 1;
}

void FakeMenuManager::mnuInputEvent(const InputEventRecord* event) { log.Record("mnuInputEvent", event); }

int FakeMenuManager::mnuGetScreenSize(int* width, int* height) {
    log.Record("mnuGetScreenSize", width, height);
    if (width) *width = screenWidth;
    if (height) *height = screenHeight;
    return screenHeight;
}

void FakeMenuManager::mnuSetDefaultMenu(const char* name) {
    log.Record("mnuSetDefaultMenu", name);
    defaultMenu = _Text(name);
}

bool FakeMenuManager::mnuSetBackgroundImage(const char* file) {
    log.Record("mnuSetBackgroundImage", file);
    return answers.Next<int>("mnuSetBackgroundImage", 1) != 0;
}

void FakeMenuManager::mnuSetSharedBackground(const char* file) { log.Record("mnuSetSharedBackground", file); }

int FakeMenuManager::mnuPushMenuName(const char* name) {
    log.Record("mnuPushMenuName", name);
    menuNames.push_back(_Text(name));
    // Returns the index of the pushed name, so the first push onto an empty stack gives 0.
    return static_cast<int>(menuNames.size()) - 1;
}

void FakeMenuManager::mnuPopMenuName() {
    log.Record("mnuPopMenuName");
    // Popping an empty std::vector is undefined, so an extra pop is only logged.
    if (!menuNames.empty()) menuNames.pop_back();
}

void FakeMenuManager::mnuClearMenuNames() {
    log.Record("mnuClearMenuNames");
    menuNames.clear();
}

int FakeMenuManager::mnuSetRememberMenu(int value) {
    log.Record("mnuSetRememberMenu", value);
    remember = value;
    return value;
}

void FakeMenuManager::mnuSetBackgroundMusic(const char* file) {
    log.Record("mnuSetBackgroundMusic", file);
    backgroundMusic = _Text(file);
}

bool FakeMenuManager::mnuQueryItemInterface(int number, MenuItemInterfaceId id, void** out) {
    log.Record("mnuQueryItemInterface", number, id, out);
    auto it = items.find(number);
    // Handled as in QueryItemInterface, but for the items of the menu itself. A successful lookup
    // is logged twice, here and in the item.
    if (it == items.end() || !it->second) {
        if (out) *out = nullptr;
        return false;
    }
    return it->second->QueryInterface(id, out);
}

int FakeMenuManager::mnuGetText(const char* key, char* buffer, int size) {
    log.Record("mnuGetText", key, buffer, size);
    auto it = key ? texts.find(key) : texts.end();
    // An unknown or null key, or a null buffer, answers 0 and writes nothing. A found text that is
    // too long is cut to fit and still answers 1.
    if (it == texts.end() || !buffer) return 0;
    _CopyText(buffer, size, it->second);
    return 1;
}

const char* FakeMenuManager::mnuRequestText(const char* key) {
    log.Record("mnuRequestText", key);
    auto it = key ? texts.find(key) : texts.end();
    // Points into the stored text, so it is valid only while that entry stays unchanged. An entry
    // with empty text gives an empty string, not null.
    return it == texts.end() ? nullptr : it->second.c_str();
}

IniFileClass* FakeMenuManager::mnuGetMenuIni(int noStartupFile) {
    log.Record("mnuGetMenuIni", noStartupFile);
    return menuIni;
}

void FakeMenuManager::mnuHideMenuCursor() { log.Record("mnuHideMenuCursor"); }

void FakeMenuManager::mnuShowWaitCursor() { log.Record("mnuShowWaitCursor"); }

void FakeMenuManager::mnuShowMenuCursor() { log.Record("mnuShowMenuCursor"); }

int FakeMenuManager::mnuMessageBox(const char* text, int kind) {
    log.Record("mnuMessageBox", text, kind);
    // Kinds below 2 answer -1 at once and take no configured answer, so answers set up for
    // mnuMessageBox are left for boxes of kind 2 and up.
    return kind < 2 ? -1 : answers.Next<int>("mnuMessageBox", 0);
}

int FakeMenuManager::mnuCloseMessageBox() {
    log.Record("mnuCloseMessageBox");
    return answers.Next<int>("mnuCloseMessageBox", 0);
}

int FakeMenuManager::mnuInputBox(const char* prompt, const char* initialText, char* buffer, int size,
                                 const char* infoText) {
    log.Record("mnuInputBox", prompt, initialText, buffer, size, infoText);
    // The configured answer decides whether the box was accepted. With 0, the default, the buffer
    // keeps its contents and initialText is not copied into it; any other answer copies inputText,
    // cut to size, and returns 1.
    if (!answers.Next<int>("mnuInputBox", 0)) return 0;
    _CopyText(buffer, size, inputText);
    return 1;
}

void FakeMenuManager::mnuResetMouse() { log.Record("mnuResetMouse"); }

int FakeMenuManager::mnuIsInfoTextShown() {
    log.Record("mnuIsInfoTextShown");
    return answers.Next<int>("mnuIsInfoTextShown", 0);
}

int FakeMenuManager::mnuIsHelpTextShown() {
    log.Record("mnuIsHelpTextShown");
    return answers.Next<int>("mnuIsHelpTextShown", 0);
}
