// MNU: the menu manager, Panelworks' one component. It runs the menus of a start-up file: a
// history of entered menus, a stack of remembered menu names and a message queue handled once a
// frame (menu_navigation.cpp).
#pragma once
#include "core/containers.h"
#include "core/spin_lock.h"
#include "interfaces/mnu.h"
#include "menus/menu_queue.h"
#include "menus/message_boxes.h"

class ComponentRegistryInterface;
class DisplayInterface;
class FaderInterface;
class FrameClockInterface;
class InputInterface;
class MenuClass;
class SoundInterface;
class TextTableInterface;

class MenuManagerClass final : public MenuManagerInterface {
public:
    MenuManagerClass();
    ~MenuManagerClass();
    MenuManagerClass(const MenuManagerClass&) = delete;
    MenuManagerClass& operator=(const MenuManagerClass&) = delete;

    // From InitDLL: components acquired, everything emptied.
    void Init();
    // From ExitDLL: every menu and name freed, components released.
    void Exit();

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

    // The number of the current menu's item holding the input, -1 without a current menu.
    int GetCaptureNumber();

    // What the menus and items reach through the module pointer.
    DisplayInterface* display = nullptr;
    InputInterface* input = nullptr;
    FrameClockInterface* clock = nullptr;
    SoundInterface* sound = nullptr;
    TextTableInterface* texts = nullptr;
    FaderInterface* fader = nullptr;

    char baseFolder[260];
    char textFile[260];
    int entering = 0;
    int inputEnabled = 0;
    int infoTextShown = 0;
    int helpTextShown = 0;
    MenuClass* currentMenu = nullptr;
    InputBoxClass inputBox;
    MessageBoxClass messageBox;

    // For tests and the host: the entered menus, oldest first, and the remembered names.
    int GetHistoryCount() const { return history.count; }
    MenuClass* GetHistoryMenu(int index) const { return static_cast<MenuClass*>(history.Get(index)); }
    int GetNameCount() const { return names.count; }
    const char* GetName(int index) const { return static_cast<const char*>(names.Get(index)); }
    const char* GetCurrentMenuName() const { return currentMenuName; }
    const char* GetSharedBackground() const { return sharedBackground; }
    IniFileClass* GetStartupIni() const { return startupIni; }

    // One frame of the run: the queued messages, then the current menu's update. 0 goes on.
    int Step();
    // Start and Stop of a run (mnuRunMenus between them).
    bool Start(const char* startupFile, const char* startMenu);
    void Stop();

private:
    IniFileClass* startupIni = nullptr;
    int width = 0, height = 0, colourDepth = 0;
    int rememberFlag = 0;
    float fadeTime = 0.0f;
    char currentMenuName[260];
    char defaultMenu[260];
    char menuDataFile[260];
    char sharedBackground[260];
    DisplayObject* waitCursor = nullptr;
    PointerArrayClass history;
    PointerArrayClass names;
    SpinLock lock;
    MenuMessageQueue queue;

    int _FrameTime(bool capped);
    // Takes the input from the current menu for a box, or closes an open message box.
    void _PrepareBox();
    // One frame of a modal box's loop; false when the application asks to close.
    bool _BoxFrame(bool inputBoxShown);
    void _ReadStartupSection();
    bool _EnterMenu(const char* name, bool remember);
    // The newest menu below the current one in the history built from that section, or -1.
    int _FindEarlierMenu(const char* name) const;
    // Leaves every menu above the history's entry index (-1: every menu) and reactivates that one:
    // as MNU_MSG_BACK leaves menus, or (asEntered) leaving the name stack as entering it would.
    void _ReturnToMenu(int index, bool asEntered);
    void _DestroyAllMenus();
    void _SoundFadeOut();
    void _FullFadeOut();
    void _FadeIn(bool soundOnly);
    void _FadeLoop();
    static bool _Push(PointerArrayClass& array, void* pointer);
    char* _PopName();
};

// The manager of this library while it is initialised, null otherwise.
extern MenuManagerClass* g_MenuManager;
