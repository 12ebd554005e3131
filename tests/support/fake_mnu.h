// Recording MNU with its items. FakeMenuManager keeps the posted messages in order, the menu's
// items by number (not owned) and the remembered names; mnuQueryItemInterface asks the item.
// FakeMenuItem is one item that can stand for any item type: it answers the interface ids it was
// made with and keeps what screens set through them (texts, list strings, cells, cursor, values),
// recording every call.
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/mnu.h"
#include "tests/support/fake_registration.h"

// Lets screen code be driven and inspected without a running menu system. A test puts item objects
// into the manager's map under their numbers and registers the manager with a host; screen code
// then asks the manager for an item's interface by number and calls the item through it. State
// sits in public fields, so a test can set it beforehand and read it afterwards. The manager and
// each item have a log and answers of their own, so the order of calls across two objects can't be
// read from one log alone. Items are linked by raw pointers and must outlive their use through the
// maps.
class FakeMenuItem final : public MenuItemInterface,
                           public InteractiveItemInterface,
                           public DestinationMenuInterface,
                           public HotSpotInterface,
                           public StaticTextInterface,
                           public AnimationInterface,
                           public SubMenuInterface,
                           public EditFieldInterface,
                           public ListFieldInterface,
                           public TextButtonInterface,
                           public TextAreaInterface,
                           public ImageInterface,
                           public AmbientNoiseInterface,
                           public SliderInterface,
                           public TextListInterface {
public:
    // Answers MENUIF_ITEM and the given ids.
    explicit FakeMenuItem(std::set<MenuItemInterfaceId> ids);

    CallLog log;
    CallAnswers answers;
    std::set<MenuItemInterfaceId> ids;
    bool active = true;
    bool enabled = true;
    // A single flag holds one saved state; there is no stack here for nested suspends.
    bool savedEnabled = true;
    bool selected = false;
    int number = -1;
    std::string destinationMenu;                  // empty: none
    // An item made with both the static text and the edit field ids has one string behind both, so
    // the two interfaces are not independent on the same object.
    std::string text;                             // static text, edit field
    std::vector<std::string> strings;             // list field
    // Valid indexes into strings run from 0 to size minus 1, so -1 can't collide with an entry:
    // with three strings the entries are 0, 1 and 2.
    int selection = -1;
    std::vector<std::string> lines;               // text area, in the order written
    int cursorX = 0, cursorY = 0;
    int lineHeight = 12;
    int width = 0, height = 0;
    std::string imageFile;
    int x = 0, y = 0;
    int rect[4] = {0, 0, 0, 0};
    // A raw pointer, and the class declares no destructor, so destroying the item does not delete
    // the image.
    DisplayObject* image = nullptr;
    // The starting value lies at the lower end of the starting range. The fields are independent,
    // so a test that changes the range directly has to keep value inside it by itself.
    int minimum = 0, maximum = 10, value = 0;
    // Indexed by row first, then column. Rows are separate vectors and may differ in length, so
    // check both sizes before reading a cell: row 2 existing says nothing about its column 3.
    std::vector<std::vector<std::string>> rows;   // text list cells
    // Two separate indexes into rows, both starting at -1, which is no valid row; the pointer can
    // hover over one row while another is selected.
    int selectedRow = -1, hoverRow = -1;
    // A different map from the manager's items, so the same number can stand for one item here and
    // another there. Each number holds one item, and destroying the map deletes none of them.
    std::map<int, FakeMenuItem*> innerItems;      // sub menu, by number; not owned

    // Every interface.
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    // One override here is the final body for the declarations in all the bases, so a call made
    // directly on the item is not ambiguous.
    bool IsActive() override;
    void SetActive(bool active) override;
    bool IsEnabled() override;
    void SetEnabled(bool enabled) override;
    // MenuItemInterface.
    void Release() override;
    void SuspendEnabled() override;
    void RestoreEnabled() override;
    bool IsCapturingInput() override;
    void Update(int elapsedMs) override;
    void SetItemNumber(int number) override;
    int GetItemNumber() override;
    void BackgroundChanged() override;
    void BringToFront() override;
    // An override may return a pointer to a more derived class than its base declares; a call
    // through the interface converts the result back to the declared type.
    FakeMenuItem* DeleteObject(int freeMemory) override;
    // InteractiveItemInterface (InputEvent also SubMenuInterface).
    void SetMousePosition(int x, int y) override;
    bool IsMouseInside() override;
    int InputEvent(const InputEventRecord* event) override;
    bool IsTabSelectable() override;
    bool IsSticky() override;
    void SetMouseOver(bool on) override;
    void SetMouseDown(bool on) override;
    void SetSelected(bool on) override;
    void SetShowHelp(bool on) override;
    void SetShowInfo(bool on) override;
    void SetShowDisabledInfo(bool on) override;
    bool IsSelected() override;
    void PlaySelectionSound() override;
    void SetHelpText(const char* text) override;
    void SetInfoText(const char* text) override;
    // DestinationMenuInterface.
    const char* GetDestinationMenu() override;
    // StaticTextInterface and EditFieldInterface.
    void SetText(const char* text) override;
    void GetText(char* buffer, int size) override;
    // AnimationInterface (SetPosition also ImageInterface).
    void SetPosition(int x, int y) override;
    void SetFrame(int frame) override;
    // SubMenuInterface.
    int GetHoverNumber() override;
    int GetPressedNumber() override;
    int GetSelectedNumber() override;
    void SetSelectedNumber(int number) override;
    // The result travels as an untyped pointer, so the caller must read it back as exactly the
    // interface that id names. The bases of an item lie at different addresses, and a cast from
    // void does not adjust for that.
    bool QueryItemInterface(int number, MenuItemInterfaceId id, void** out) override;
    // EditFieldInterface and ListFieldInterface.
    void Clear() override;
    int GetCount() override;
    int AddString(const char* text) override;
    int InsertString(const char* text, int position) override;
    int FindString(const char* text, int start, int caseSensitive) override;
    void DeleteString(int index) override;
    const char* SetSelection(int index) override;
    int GetSelection() override;
    bool GetSelectedText(char* buffer, int size) override;
    // TextAreaInterface.
    int GetVisibleLines() override;
    int GetLineHeight() override;
    void GetCursor(int* x, int* y) override;
    void SetCursor(int x, int y) override;
    void GetSize(int* width, int* height) override;
    void ClearText() override;
    void SetClearNeeded(bool needed) override;
    void AddTextWithColor(const char* text, int flags, uint32_t color) override;
    void AddText(const char* text, int flags) override;
    void AddTextAt(const char* text, int x, int y, int flags) override;
    int NewLine() override;
    void LoadHtmlFile(const char* path) override;
    void ScrollToLine(int line) override;
    // ImageInterface.
    int GetPosition(int* x, int* y) override;
    void SetRect(int left, int top, int right, int bottom) override;
    void SetImage(const char* file) override;
    void SetDisabledImage(const char* file) override;
    DisplayObject* GetImage() override;
    // SliderInterface.
    void SetRange(int minimum, int maximum) override;
    int SetNumStops(int count) override;
    int GetValue() override;
    void SetValue(int value) override;
    // TextListInterface.
    void ClearRows() override;
    void AddCell(int row, int column, const char* text, int flags, int value) override;
    void SetCell(int row, int column, const char* text, int flags, int value) override;
    void SetSelectedRow(int row) override;
    int GetSelectedRow() override;
    bool GetSelectedCellText(int column, char* buffer, int size) override;
    int GetHoverRow() override;
};

// Has no destructor that frees items or menuIni, so whoever created those objects also destroys
// them, after the last use of the manager.
class FakeMenuManager final : public MenuManagerInterface {
public:
    CallLog log;
    CallAnswers answers;
    std::map<int, FakeMenuItem*> items;            // the current menu's items by number; not owned
    std::vector<std::pair<int, int>> messages;     // posted (code, parameter) in order
    // With the oldest first, back() is the latest name; calling it on an empty vector is
    // undefined, so test for that first.
    std::vector<std::string> menuNames;            // remembered names, oldest first
    std::string defaultMenu;
    std::string backgroundMusic;
    // All three start at -1, which keeps an untouched field distinguishable from item number 0.
    int focusItem = -1, focusPosition = -1, selectedItem = -1;
    int screenWidth = 640, screenHeight = 480;
    int remember = 0;
    IniFileClass* menuIni = nullptr;
    // Use find where a missing key has to stay missing, because operator[] would insert an empty
    // text for it.
    std::map<std::string, std::string> texts;      // the menus' text table by key
    std::string inputText;                         // what an accepted input box gives

    // Passes this object itself, not a copy, with the interface type fixed by the template
    // argument, so the fake should live at least as long as the host may call it.
    bool Register(Host& host) { return RegisterFakeAs<MenuManagerInterface>(host, "MNU", this); }

    int mnuRunMenus(const char* folder, const char* startupFile, const char* startMenu) override;
    int mnuGetFocusItem() override;
    void mnuSetFocusItem(int number) override;
    int mnuGetFocusPosition() override;
    int mnuGetSelectedItem() override;
    void mnuSetFocusPosition(int number) override;
    int mnuPostMessage(int code, int parameter) override;
    void mnuInputEvent(const InputEventRecord* event) override;
    int mnuGetScreenSize(int* width, int* height) override;
    void mnuSetDefaultMenu(const char* name) override;
    bool mnuSetBackgroundImage(const char* file) override;
    void mnuSetSharedBackground(const char* file) override;
    int mnuPushMenuName(const char* name) override;
    void mnuPopMenuName() override;
    void mnuClearMenuNames() override;
    int mnuSetRememberMenu(int remember) override;
    void mnuSetBackgroundMusic(const char* file) override;
    bool mnuQueryItemInterface(int number, MenuItemInterfaceId id, void** out) override;
    int mnuGetText(const char* key, char* buffer, int size) override;
    const char* mnuRequestText(const char* key) override;
    IniFileClass* mnuGetMenuIni(int noStartupFile) override;
    void mnuHideMenuCursor() override;
    void mnuShowWaitCursor() override;
    void mnuShowMenuCursor() override;
    int mnuMessageBox(const char* text, int kind) override;
    int mnuCloseMessageBox() override;
    int mnuInputBox(const char* prompt, const char* initialText, char* buffer, int size, const char* infoText) override;
    void mnuResetMouse() override;
    int mnuIsInfoTextShown() override;
    int mnuIsHelpTextShown() override;
};
