/*
 * Builds a menu from a section of an ini file, then runs it in two steps. Update turns the mouse
 * position into item states once a frame, and InputEvent turns presses and releases into a
 * selection. Both work on shared indices into the item list: hoverIndex, heldIndex, pressedIndex
 * and selectedIndex, with -1 for none, and on focusItem, the item that gets the events. Outside
 * callers mostly use item numbers, which numberTable maps to list indices. While the focused item
 * captures input, hover tracking stops and that item sees each event first.
 */
#include "menus/menu.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"
#include "interfaces/dsp.h"
#include "interfaces/inp.h"
#include "interfaces/menu_code.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"
#include "menus/menu_item.h"
#include "menus/menu_manager.h"
#include "platform/win32/libraries.h"

namespace {

// The order must follow the MenuType enum, because MenuTypeOf returns the position in this table
// as the type: "popup_menu" matches entry 1, POPUP_MENU.
const char* const kMenuTypeWords[] = {"NORMAL_MENU", "POPUP_MENU", "PULLDOWN_MENU", "SUB_MENU"};

// An empty or unknown word falls back to NORMAL_MENU, so a section without MenuType is a normal
// menu.
int MenuTypeOf(const char* word) {
    for (int i = 0; i < 4; ++i)
        if (!StrIsEmpty(word) && StrCompareNoCase(word, kMenuTypeWords[i]) == 0) return i;
    return NORMAL_MENU;
}

// Answers 0, 0 when there is no manager or no input interface.
MousePoint MousePosition() {
    MousePoint point{0, 0};
    if (g_MenuManager && g_MenuManager->input) g_MenuManager->input->inpGetMousePosition(&point);
    return point;
}

}  // namespace

// The sub-menu type is set before _Load, which reads MenuType for other menus and chooses the kind
// of background by the type.
MenuClass::MenuClass(const char* name, IniFileClass* startupIni, bool asSubMenu) : subMenu(asSubMenu), sectionName{} {
    StrCopy(sectionName, name, sizeof sectionName);
    // -1 marks a number without an item. The table has no initialiser of its own, so it must be
    // filled before _Load creates items.
    for (int& entry : numberTable) entry = -1;
    hotSpots.Clear();
    if (subMenu) type = SUB_MENU;
    _Load(name, startupIni);
    if (type == NORMAL_MENU && background && cursor && g_MenuManager && g_MenuManager->input) {
        int cursorWidth = 0, cursorHeight = 0;
        cursor->GetSize(&cursorWidth, &cursorHeight);
        // The bounds shrink by the cursor's size so that its picture stays on the background: with
        // a width of 640 and a cursor 32 wide, the mouse stops at 607 and the cursor covers 607 to
        // 638.
        MouseRect bounds{0, 0, width - cursorWidth - 1, height - cursorHeight - 1};
        g_MenuManager->input->inpEnableMouse(1);
        g_MenuManager->input->inpSetMouseBounds(&bounds);
    }
    // The library is loaded by now, but its InitMenuCode waits for the first Update that finds the
    // menu active and with input.
    codePending = codeLibrary ? 1 : 0;
    active = 1;
    hasInput = 1;
}

// The order matters for the code library: ExitMenuCode lies inside it and must run before
// FreeLibrary unmaps it. The code object is dropped without a delete here.
MenuClass::~MenuClass() {
    DisplayInterface* display = g_MenuManager ? g_MenuManager->display : nullptr;
    // Just the file that _Load opened for this menu is deleted; the startup file and the manager's
    // current one are borrowed.
    if (ownsIni) delete ini;
    ini = nullptr;
    StrFree(&music);
    if (codeLibrary) {
        auto exitCode = reinterpret_cast<ExitMenuCodeFunction>(win32::GetProcAddress(codeLibrary, "ExitMenuCode"));
        if (exitCode) exitCode();
        codeObject = nullptr;
        win32::FreeLibrary(codeLibrary);
        codeLibrary = nullptr;
    }
    if (cursor && display) display->dspReleaseSurface(&cursor);
    hotSpots.Free();
    // Each item is released before the array that leads to it is freed.
    for (int i = 0; i < items.count; ++i) static_cast<MenuItemInterface*>(items.Get(i))->Release();
    items.Free();
    _ReleaseBackground();
}

// The release call has to match the load call, and type decides both, so type must stay as it was
// when the background was made. Without a display the pointer is left alone.
void MenuClass::_ReleaseBackground() {
    DisplayInterface* display = g_MenuManager ? g_MenuManager->display : nullptr;
    if (!background || !display) return;
    if (type == NORMAL_MENU)
        display->dspReleaseBackgroundImage(&background);
    else
        display->dspReleaseImage(&background);
    background = nullptr;
}

// Looks for the section in the startup file, then in the manager's current file, then in a file
// named after the menu. Returns false when no file has the section or a background can't be made;
// both happen before the global origin and text file are changed, so there is nothing to restore
// on those paths.
bool MenuClass::_Load(const char* name, IniFileClass* startupIni) {
    MenuManagerClass* manager = g_MenuManager;
    DisplayInterface* display = manager->display;
    DebugTrace("Loading Menu Surface %s...", name);
    if (startupIni && startupIni->SectionExists(name)) {
        ini = startupIni;
    } else {
        DebugTrace("...menu section [%s] not found...", name);
        DebugTrace("...attempting to open current .ini file...");
        IniFileClass* current = manager->mnuGetMenuIni(1);
        if (current && current->SectionExists(name)) {
            ini = current;
        } else {
            DebugTrace("...attempting to open %s file...", name);
            char file[260];
            CopyWithDefaultExtension(name, "INI", file, sizeof file);
            // The opened file is kept if it holds the section, and ownsIni then makes the
            // destructor delete it. Otherwise it is deleted at once; deleting null when no file
            // exists does nothing.
            IniFileClass* own = FileExists(file, 0) ? new IniFileClass(file, 0, 0, 61440) : nullptr;
            if (own && own->SectionExists(name)) {
                ini = own;
                ownsIni = 1;
            } else {
                delete own;
                DebugTrace("...unable to find menu section [%s]!", name);
                return false;
            }
        }
    }
    // A sub-menu keeps the SUB_MENU type from the constructor, whatever its section says.
    if (!subMenu) {
        char word[32] = {};
        ini->GetString(name, "MenuType", "", word, sizeof word, 0);
        type = MenuTypeOf(word);
    }
    int rememberDefault = 0;
    if (type == NORMAL_MENU) {
        x = y = 0;
        char file[260] = {};
        // The shared background replaces the menu's own image when the section asks for it, a name
        // is set and the file exists. If one of these fails, BackgroundImage is used.
        const char* shared = manager->GetSharedBackground();
        if (ini->GetBool(name, "UseSetBackground", 0) && !StrIsEmpty(shared) && FileExists(shared, 0))
            StrCopy(file, shared, sizeof file);
        else
            ini->GetString(name, "BackgroundImage", "", file, sizeof file, 0);
        background = display->dspLoadBackgroundImage(file);
        if (!background) return false;
        background->GetSize(&width, &height);
        // Becomes the default for RememberMenu below: normal menus are remembered unless the key
        // says no, other types are not unless it says yes.
        rememberDefault = 1;
    } else {
        IniIntPair position = IniReadIntPair(ini, name, "Position");
        x = position.first;
        y = position.second;
        // An image sets the menu's size. Without one the size comes from Width and Height, and a
        // surface is made just when HasBackground is set, so such a menu may have no background at
        // all.
        if (ini->KeyExists(name, "BackgroundImage")) {
            char file[260] = {};
            ini->GetString(name, "BackgroundImage", "", file, sizeof file, 0);
            background = display->dspLoadImage(file);
            if (!background) return false;
            background->GetSize(&width, &height);
            background->SetPosition(x, y);
        } else {
            width = ini->GetInt(name, "Width", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
            height = ini->GetInt(name, "Height", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
            if (ini->GetBool(name, "HasBackground", 0)) {
                background = display->dspCreateSurface(width, height);
                if (!background) return false;
                background->SetPosition(x, y);
                DisplaySurfaceStyle style{};
                display->dspReadSurfaceStyle(&style, ini, name);
                background->ApplyStyle(&style);
            }
        }
    }
    // Items add this global origin to their positions while they are read: a label at 10, 20 in a
    // menu at 100, 50 lands at 110, 70. The old values are put back at the end, so a menu loaded
    // during another's loading leaves the outer origin intact.
    int savedOriginX = g_MenuOriginX, savedOriginY = g_MenuOriginY;
    g_MenuOriginX = x;
    g_MenuOriginY = y;

    char hotSpotName[260] = {};
    ini->GetString(name, "HotSpotImage", "", hotSpotName, sizeof hotSpotName, 0);
    if (hotSpotName[0]) {
        char file[260];
        MakeFileName(manager->baseFolder, hotSpotName, "BMP", file, sizeof file);
        hotSpots.Load(file);
    }

    char savedTextFile[260];
    StrCopy(savedTextFile, g_MenuTextFile, sizeof savedTextFile);
    bool textLoaded = false;
    // A sub-menu leaves g_MenuTextFile alone, so its items look up their texts in the file of the
    // menu being loaded around it, if there is one.
    if (!subMenu) {
        g_MenuTextFile[0] = 0;
        ini->GetString(name, "TextFilename", "", g_MenuTextFile, sizeof g_MenuTextFile, 0);
        if (manager->texts && g_MenuTextFile[0]) {
            manager->texts->txtLoadTextFile(g_MenuTextFile);
            textLoaded = true;
        }
    }

    // Keys run from MenuItem001 without a gap: with 001, 002 and 004 present, reading stops after
    // two items.
    for (int number = 1;; ++number) {
        char key[32];
        std::snprintf(key, sizeof key, "MenuItem%03d", number);
        if (!ini->KeyExists(name, key)) break;
        // The number table has room for 255 items; a longer list would write past it.
        if (number > MENU_MAX_ITEMS) {
            DebugTrace("...menu %s has more than %d items, %s and later are refused!", name, MENU_MAX_ITEMS, key);
            break;
        }
        char section[260] = {};
        ini->GetString(name, key, "", section, sizeof section, 0);
        // A missing item section ends the list, while an item that can't be created does not; see
        // _CreateItem.
        if (!_CreateItem(section)) break;
    }
    // The file counts from 1 and the list from 0; a missing key gives -1, nothing selected. The
    // value is a list index and does not pass through numberTable, so an item skipped earlier in
    // the list shifts it.
    selectedIndex = ini->GetInt(name, "DefaultSelection", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE) - 1;

    // Cursor, code library, music and the remember flag belong to a menu of its own; a sub-menu
    // keeps their empty defaults.
    if (!subMenu) {
        char animation[260] = {};
        ini->GetString(name, "MouseAnimation", "", animation, sizeof animation, 0);
        cursor = ReadAnimationSetting(ini, animation);
        char library[260] = {};
        ini->GetString(name, "MenuCodeDLL", "", library, sizeof library, 0);
        if (library[0]) {
            // The name picks code to run: only a bare module name of the libraries' folder loads.
            if (!win32::IsBareModuleName(library))
                DebugTrace("...MenuCodeDLL %s of menu %s is not a module name, refused!", library, name);
            else
                codeLibrary = win32::LoadLibrary(library);
        }
        music = IniReadStringCopy(ini, name, "BackgroundMusic", 0);
        remember = ini->GetBool(name, "RememberMenu", rememberDefault) != 0;
    }
    // Must follow the item loop, since it looks up a finished item. Unlike DefaultSelection this
    // value is used as a list index from 0, with nothing subtracted.
    alwaysFocusItem = GetItemByIndex(ini->GetInt(name, "AlwaysFocusItem", -1, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE));

    // The unload needs this menu's file name, so it has to come before the saved name is copied
    // back.
    if (textLoaded) manager->texts->txtUnloadTextFile(g_MenuTextFile);
    StrCopy(g_MenuTextFile, savedTextFile, sizeof g_MenuTextFile);
    g_MenuOriginX = savedOriginX;
    g_MenuOriginY = savedOriginY;
    return true;
}

// Returns false just for a missing section, which stops the loop in _Load. If the second of three
// items has an unknown type, numbers 1, 2 and 3 map to list indices 0, -1 and 1, so the numbers
// still agree with the keys in the file.
bool MenuClass::_CreateItem(const char* section) {
    if (!ini->SectionExists(section)) {
        DebugTrace("...unable to find menu item data %s!", section);
        return false;
    }
    char type[64] = {};
    ini->GetString(section, "MenuItemType", "", type, sizeof type, 0);
    bool known = false;
    MenuItemInterface* item = CreateMenuItem(ini, section, type, &known);
    // An unknown type consumes its number and is skipped.
    ++numberCount;
    // Entry 0 stays unused. The write stays inside the table because _Load refuses numbers above
    // MENU_MAX_ITEMS and each call raises numberCount by one.
    numberTable[numberCount] = -1;
    if (item) {
        item->SetItemNumber(numberCount);
        if (!items.Add(item)) {
            DebugTrace("...unable to append menu item %s, type %s to the list!", section, type);
            // An item the list did not take has no other owner, so it is released here and its
            // number stays at -1.
            item->Release();
        } else {
            numberTable[numberCount] = items.count - 1;
        }
    }
    return true;
}

// Null in gives null out, and an item without the interactive part gives null too, so callers test
// just this result.
InteractiveItemInterface* MenuClass::_Interactive(MenuItemInterface* item) {
    void* part = nullptr;
    if (item) item->QueryInterface(MENUIF_INTERACTIVE, &part);
    return static_cast<InteractiveItemInterface*>(part);
}

MenuItemInterface* MenuClass::GetItemByIndex(int index) const { return static_cast<MenuItemInterface*>(items.Get(index)); }

// Numbers start at 1; numberCount also counts numbers whose item was skipped.
MenuItemInterface* MenuClass::GetItemByNumber(int number) const {
    if (number < 1 || number > numberCount) return nullptr;
    return GetItemByIndex(numberTable[number]);
}

int MenuClass::GetNumberOfIndex(int index) const {
    MenuItemInterface* item = GetItemByIndex(index);
    return item ? item->GetItemNumber() : -1;
}

// Null when the number has no item or the item leads to no other menu.
const char* MenuClass::GetDestinationMenu(int number) const {
    MenuItemInterface* item = GetItemByNumber(number);
    void* part = nullptr;
    if (!item || !item->QueryInterface(MENUIF_DESTINATION_MENU, &part) || !part) return nullptr;
    return static_cast<DestinationMenuInterface*>(part)->GetDestinationMenu();
}

bool MenuClass::HasCapture() const { return focusItem && focusItem->IsCapturingInput(); }

int MenuClass::GetCaptureNumber() const { return HasCapture() ? focusItem->GetItemNumber() : -1; }

// The edges themselves are outside: with x 100 and width 50, positions 101 to 149 count.
bool MenuClass::ContainsPoint(int px, int py) const { return x < px && px < x + width && y < py && py < y + height; }

// A press counts while the mouse is still on the item it began on; dragging onto another item
// gives -1.
int MenuClass::GetPressedNumber() const { return pressedIndex == hoverIndex ? GetNumberOfIndex(pressedIndex) : -1; }

void MenuClass::_ShowCursorAtMouse() {
    if (!cursor) return;
    MousePoint mouse = MousePosition();
    cursor->SetPosition(mouse.x, mouse.y);
    cursor->SetVisible(true);
    cursor->BringToFront();
}

void MenuClass::ShowCursor() { _ShowCursorAtMouse(); }

void MenuClass::HideCursor() {
    if (cursor) cursor->SetVisible(false);
}

// Leaves a hidden cursor hidden, unlike ShowCursor. Bringing it to the front each time keeps it
// above items that raised themselves during the frame.
void MenuClass::UpdateCursor() {
    if (!cursor || !cursor->IsVisible()) return;
    MousePoint mouse = MousePosition();
    cursor->SetPosition(mouse.x, mouse.y);
    cursor->BringToFront();
}

void MenuClass::_ShowBackground(bool shown) {
    if (background) background->SetVisible(shown);
}

// The pixel value of the hot-spot image is an item number: a 3 under the mouse selects
// numberTable[3]. Zero and values above numberCount mean no item.
int MenuClass::_HotSpotIndex(int mx, int my) {
    int pixel = hotSpots.GetPixel(mx, my);
    return pixel >= 1 && pixel <= numberCount ? numberTable[pixel] : -1;
}

// The item under the mouse as the last update placed it: the first enabled one that has the mouse
// inside, else the hot-spot image's; -1 when none.
int MenuClass::_HoveredIndex() {
    for (int i = 0; i < items.count; ++i) {
        MenuItemInterface* item = GetItemByIndex(i);
        InteractiveItemInterface* part = _Interactive(item);
        if (item->IsActive() && item->IsEnabled() && part && part->IsMouseInside()) return i;
    }
    MousePoint mouse = MousePosition();
    return _HotSpotIndex(mouse.x - x, mouse.y - y);
}

// Runs once a frame and does nothing unless the menu is active and has input. Each item gets its
// mouse position and then its own Update; the hover and press states are set after that loop, so
// they show when the item updates in the next frame.
void MenuClass::Update(int elapsedMs) {
    if (!active || !hasInput) return;
    MenuManagerClass* manager = g_MenuManager;
    // Done once. The code object that InitMenuCode fills in then gets updates, events and focus
    // changes.
    if (codePending) {
        auto initCode = reinterpret_cast<InitMenuCodeFunction>(win32::GetProcAddress(codeLibrary, "InitMenuCode"));
        if (initCode) initCode(ShellRegistry(), &codeObject);
        if (cursor) _ShowCursorAtMouse();
        codePending = 0;
    }
    _ShowBackground(true);
    MousePoint mouse = MousePosition();
    int mx = mouse.x - x, my = mouse.y - y;
    // While an item captures input, hoverIndex stays -1 and focusItem is not replaced, so the
    // capturing item can't lose the events by the mouse moving off it.
    bool tracking = !(focusItem && focusItem->IsCapturingInput());
    bool rightHeld = manager->input && manager->input->inpIsMouseButtonDown(1);
    hoverIndex = -1;
    for (int i = 0; i < items.count; ++i) {
        MenuItemInterface* item = GetItemByIndex(i);
        InteractiveItemInterface* part = _Interactive(item);
        if (active && item->IsActive() && item->IsEnabled() && part) {
            // Repeated each frame because items may drop their states in Update, as
            // ButtonItemClass does.
            if (part->IsSticky() && i == selectedIndex) part->SetSelected(true);
            // The position has to be set before IsMouseInside is asked below.
            part->SetMousePosition(mx, my);
            if (tracking) {
                // Holding the right button asks every enabled interactive item for its help text,
                // not just the one under the mouse.
                if (rightHeld) part->SetShowHelp(true);
                if (hoverIndex == -1 && part->IsMouseInside()) hoverIndex = i;
            }
        }
        item->Update(elapsedMs);
    }
    if (tracking) {
        // Items that report the mouse inside win over the hot-spot image, which is asked when none
        // did.
        if (hoverIndex == -1) hoverIndex = _HotSpotIndex(mx, my);
        focusItem = GetItemByIndex(hoverIndex);
        if (focusItem) {
            InteractiveItemInterface* part = _Interactive(focusItem);
            // During a press just the item it began on reacts: after a press on index 2, moving to
            // 3 highlights nothing, and moving back to 2 shows it pressed again.
            bool heldHere = heldIndex == -1 || heldIndex == hoverIndex;
            if (focusItem->IsActive() && focusItem->IsEnabled() && part) {
                if (heldHere) {
                    if (heldIndex == -1)
                        part->SetMouseOver(true);
                    else
                        part->SetMouseDown(true);
                    part->SetShowHelp(true);
                    part->SetShowInfo(true);
                }
            } else if (focusItem->IsActive() && part) {
                // A disabled item may explain itself, but it gives up the focus so that InputEvent
                // does not reach it.
                if (heldHere) part->SetShowDisabledInfo(true);
                focusItem = nullptr;
            } else {
                focusItem = nullptr;
            }
        }
    }
    if (codeObject) codeObject->Update();
    // A press outside closes a pull-down menu. The edges count as inside here: with a width of 50,
    // mx from 0 to 50 does not close it.
    if (type == PULLDOWN_MENU && manager->input && manager->input->inpIsMouseButtonDown(0) &&
        (mx < 0 || mx > width || my < 0 || my > height))
        manager->mnuPostMessage(MNU_MSG_BACK, 0);
    // Comes after the items have updated, so the cursor ends on top of them.
    if (!subMenu) UpdateCursor();
}

// A capturing item gets the event first, and its answer decides: -1 moves on to the next tab item,
// 0 ends the capture, anything else uses the event up. A capturing sub-menu uses it up whatever it
// answers. Otherwise the event updates the press and selection indices before it goes to the
// focused item, the always-focused item and the menu code.
int MenuClass::InputEvent(const InputEventRecord* event) {
    InteractiveItemInterface* part = _Interactive(focusItem);
    void* subMenuPart = nullptr;
    if (focusItem) focusItem->QueryInterface(MENUIF_SUBMENU, &subMenuPart);
    if (focusItem && focusItem->IsCapturingInput() && part) {
        int r = part->InputEvent(event);
        if (subMenuPart) return 1;
        if (r == -1) {
            FocusNextTabItem();
            return 0;
        }
        if (r == 0) {
            // The capture is over, so no index may still point at the item that held it.
            hoverIndex = selectedIndex = heldIndex = pressedIndex = -1;
            focusItem = nullptr;
            _ShowBackground(active != 0);
            if (active && hasInput) _ShowCursorAtMouse();
            // A press elsewhere that ended the edit is the player's click on what lies under the
            // mouse: it goes on to that item as any press does, or the player would have to click
            // twice (and what he typed into the next field would go nowhere).
            if (event->kind != INPUT_EVENT_MOUSE_BUTTON || event->keyCode != 0 || !(event->flags & 0x0F) || subMenuPart)
                return 0;
            // Update left hoverIndex at -1 during the capture, so the item under the mouse has to
            // be found now.
            hoverIndex = _HoveredIndex();
            focusItem = GetItemByIndex(hoverIndex);
            // Hot spots may name an inactive or disabled item, which must not receive the press.
            if (focusItem && !(focusItem->IsActive() && focusItem->IsEnabled() && _Interactive(focusItem))) focusItem = nullptr;
            if (!focusItem) hoverIndex = -1;
            part = _Interactive(focusItem);
            subMenuPart = nullptr;
            if (focusItem) focusItem->QueryInterface(MENUIF_SUBMENU, &subMenuPart);
        } else {
            return 1;
        }
    }
    // A press records the item, and a release selects it if the mouse is still there: pressing
    // index 2 and releasing over 3 selects nothing and plays no sound. Items that are sub-menus
    // are left out, since they handle the event themselves.
    if (event->kind == INPUT_EVENT_MOUSE_BUTTON && event->keyCode == 0) {
        heldIndex = -1;
        if (part && !subMenuPart) {
            if (event->flags & 0x0F) {
                heldIndex = pressedIndex = hoverIndex;
            } else if (pressedIndex == hoverIndex) {
                part->PlaySelectionSound();
                selectedIndex = hoverIndex;
                if (g_MenuManager->sound) g_MenuManager->sound->sndUpdateStream();
            }
        }
    }
    if (part) part->InputEvent(event);
    // Comparing with focusItem keeps the item from getting the same event twice.
    if (alwaysFocusItem && alwaysFocusItem != focusItem && alwaysFocusItem->IsActive() && alwaysFocusItem->IsEnabled()) {
        InteractiveItemInterface* always = _Interactive(alwaysFocusItem);
        if (always) always->InputEvent(event);
    }
    if (codeObject) codeObject->InputEvent(event);
    return 1;
}

// Searches after the held item and then wraps round to those before it: from index 2 of 5 it tries
// 3, 4, 0, 1. With nothing held it starts at 0 and has nothing to wrap to. If no other item can be
// tabbed to, nothing has the focus afterwards.
void MenuClass::FocusNextTabItem() {
    int oldHeld = heldIndex;
    int start = heldIndex + 1;
    hoverIndex = selectedIndex = heldIndex = pressedIndex = -1;
    focusItem = nullptr;
    auto tryIndex = [this](int i) {
        MenuItemInterface* item = GetItemByIndex(i);
        InteractiveItemInterface* part = _Interactive(item);
        if (!part || !part->IsTabSelectable()) return false;
        part->SetSelected(true);
        focusItem = item;
        // heldIndex is where the next call starts from, so it has to follow the focus.
        selectedIndex = heldIndex = i;
        return true;
    };
    for (int i = start; i < items.count; ++i)
        if (tryIndex(i)) return;
    for (int i = 0; i < oldHeld; ++i)
        if (tryIndex(i)) return;
}

void MenuClass::_ResetStates() {
    hoverIndex = selectedIndex = heldIndex = pressedIndex = -1;
    focusItem = nullptr;
}

// Takes input away but leaves the background shown if the menu is active. Each item is updated at
// once because Update returns early without input, so the disabled look would not appear
// otherwise.
void MenuClass::Deactivate() {
    _ResetStates();
    hasInput = 0;
    _ShowBackground(active != 0);
    if (cursor) cursor->SetVisible(false);
    for (int i = 0; i < items.count; ++i) {
        GetItemByIndex(i)->SuspendEnabled();
        GetItemByIndex(i)->Update(0);
    }
    if (codeObject) codeObject->FocusChanged(0);
}

// Undoes Deactivate: each item gets back the enabled flag it had, so one that was disabled before
// stays disabled.
void MenuClass::Reactivate() {
    _ResetStates();
    hasInput = 1;
    _ShowBackground(active != 0);
    if (active) _ShowCursorAtMouse();
    for (int i = 0; i < items.count; ++i) {
        GetItemByIndex(i)->RestoreEnabled();
        GetItemByIndex(i)->Update(0);
    }
    if (codeObject) codeObject->FocusChanged(1);
}

// Clears the indices and the focus first, so that no item keeps the input across the change. The
// cursor needs both the active flag and input to be visible.
void MenuClass::SetActive(bool value) {
    _ResetStates();
    active = value;
    _ShowBackground(active != 0);
    if (cursor) cursor->SetVisible(active && hasInput);
    for (int i = 0; i < items.count; ++i) {
        GetItemByIndex(i)->SetActive(value);
        GetItemByIndex(i)->Update(0);
    }
}

// Passes the value to every item, unlike Deactivate and Reactivate, which save and restore each
// item's own flag.
void MenuClass::SetEnabled(bool value) {
    _ResetStates();
    enabled = value;
    _ShowBackground(active != 0);
    if (cursor) cursor->SetVisible(active && hasInput);
    for (int i = 0; i < items.count; ++i) {
        GetItemByIndex(i)->SetEnabled(value);
        GetItemByIndex(i)->Update(0);
    }
}

// Gives the item the focus as if it had been tabbed to. Setting heldIndex makes FocusNextTabItem
// go on from here.
void MenuClass::SetFocusItem(int number) {
    MenuItemInterface* item = GetItemByNumber(number);
    if (!item) return;
    InteractiveItemInterface* part = _Interactive(item);
    if (part) part->SetSelected(true);
    focusItem = item;
    selectedIndex = heldIndex = numberTable[number];
}

// Changes the selection without moving the focus. A capturing item is told to let go first, and
// clearing heldIndex lets hovering highlight items again.
void MenuClass::SetSelectedNumber(int number) {
    if (!GetItemByNumber(number)) return;
    int index = numberTable[number];
    if (index == selectedIndex) return;
    if (focusItem && focusItem->IsCapturingInput()) {
        InteractiveItemInterface* part = _Interactive(focusItem);
        if (part) part->SetSelected(false);
    }
    selectedIndex = index;
    heldIndex = -1;
}

// The old image goes first, so a failed load leaves the menu without a background. The items are
// told in either case.
void MenuClass::SetBackgroundImage(const char* file) {
    DisplayInterface* display = g_MenuManager->display;
    _ReleaseBackground();
    background = type == NORMAL_MENU ? display->dspLoadBackgroundImage(file) : display->dspLoadImage(file);
    if (background && type != NORMAL_MENU) background->SetPosition(x, y);
    for (int i = 0; i < items.count; ++i) GetItemByIndex(i)->BackgroundChanged();
}

// Null and an empty name count as the same. Passing the kept name back in returns at the
// comparison, before StrFree could free the text that file points to.
bool MenuClass::SetMusicName(const char* file) {
    if (StrIsEmpty(file) && StrIsEmpty(music)) return false;
    if (!StrIsEmpty(file) && !StrIsEmpty(music) && StrCompareNoCase(file, music) == 0) return false;
    StrFree(&music);
    music = StrIsEmpty(file) ? nullptr : StrDuplicate(file);
    return true;
}

void MenuClass::SendToMenuCode(int value) {
    if (codeObject) codeObject->MenuMessage(value);
}
