// One menu: a section of a menu file with its background, cursor, hot-spot image, numbered items,
// music and menu-code library. It turns the mouse into item states every frame and routes input
// events to its items and its code object.
#pragma once
#include "core/containers.h"
#include "core/hot_spot_image.h"
#include "core/shell.h"
#include "interfaces/menu_items.h"

class IniFileClass;
class MenuCodeInterface;
struct InputEventRecord;

enum MenuType : int { NORMAL_MENU = 0, POPUP_MENU = 1, PULLDOWN_MENU = 2, SUB_MENU = 3 };

// A menu holds at most this many numbered items; later item keys are refused.
constexpr int MENU_MAX_ITEMS = 255;

class MenuClass {
public:
    SHELL_ALLOCATED

    MenuClass(const char* name, IniFileClass* startupIni, bool asSubMenu);
    ~MenuClass();
    MenuClass(const MenuClass&) = delete;
    MenuClass& operator=(const MenuClass&) = delete;

    void Update(int elapsedMs);
    void UpdateCursor();
    int InputEvent(const InputEventRecord* event);
    void Deactivate();
    void Reactivate();
    void SetActive(bool active);
    void SetEnabled(bool enabled);

    void SetFocusItem(int number);
    void SetSelectedNumber(int number);
    int GetPressedNumber() const;
    int GetNumberOfIndex(int index) const;
    MenuItemInterface* GetItemByNumber(int number) const;
    MenuItemInterface* GetItemByIndex(int index) const;
    const char* GetDestinationMenu(int number) const;
    IniFileClass* GetOwnIni() const { return ownsIni ? ini : nullptr; }
    bool HasCapture() const;
    int GetCaptureNumber() const;
    bool ContainsPoint(int x, int y) const;
    void SetBackgroundImage(const char* file);
    // True when the name differs (any case) from the music kept, which it then replaces.
    bool SetMusicName(const char* file);
    void SendToMenuCode(int value);
    void ShowCursor();
    void HideCursor();
    void FocusNextTabItem();

    // The section the menu was built from, as it was asked for.
    const char* GetName() const { return sectionName; }
    const char* GetMusic() const { return music; }
    int GetRemember() const { return remember; }
    int GetHoverIndex() const { return hoverIndex; }
    int GetSelectedIndex() const { return selectedIndex; }
    int GetItemCount() const { return items.count; }
    int GetNumberCount() const { return numberCount; }
    bool HasInput() const { return hasInput != 0; }
    MenuCodeInterface* GetCodeObject() const { return codeObject; }
    void* GetCodeLibrary() const { return codeLibrary; }
    DisplayObject* GetBackground() const { return background; }
    int GetType() const { return type; }
    bool IsActive() const { return active != 0; }
    bool IsEnabled() const { return enabled != 0; }

private:
    int active = 1;
    int enabled = 1;
    int hasInput = 1;
    int type = NORMAL_MENU;
    int remember = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int codePending = 0;
    int hoverIndex = -1;
    MenuItemInterface* focusItem = nullptr;
    int selectedIndex = -1;
    int heldIndex = -1;
    int pressedIndex = -1;
    MenuItemInterface* alwaysFocusItem = nullptr;
    int ownsIni = 0;
    IniFileClass* ini = nullptr;
    DisplayObject* background = nullptr;
    void* codeLibrary = nullptr;
    MenuCodeInterface* codeObject = nullptr;
    DisplayObject* cursor = nullptr;
    HotSpotImage hotSpots;
    char* music = nullptr;
    int numberCount = 0;
    int numberTable[MENU_MAX_ITEMS + 1];
    PointerArrayClass items;
    bool subMenu = false;
    char sectionName[260];

    bool _Load(const char* name, IniFileClass* startupIni);
    bool _CreateItem(const char* section);
    void _ResetStates();
    void _ShowBackground(bool shown);
    void _ReleaseBackground();
    void _ShowCursorAtMouse();
    int _HotSpotIndex(int mx, int my);
    int _HoveredIndex();
    static InteractiveItemInterface* _Interactive(MenuItemInterface* item);
};
