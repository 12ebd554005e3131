// MNU: the menu manager. The host runs the game's menus with mnuRunMenus; while they run, the
// menu items, the menu-code objects (the mission screens) and the message and input boxes call
// back into MNU. An item's "number" is its 1-based place in the current menu. Operations that need
// a current menu answer 0 when there is none. Everything changing the menu on screen goes through
// the message queue (mnuPostMessage); navigation happens in the next menu step.
#pragma once

#include "interfaces/menu_items.h"

class IniFileClass;
struct InputEventRecord;

// The menu messages of mnuPostMessage, handled once a frame in the menu step. Posting a
// navigation message (0 to 4) stops input to the current menu until the next menu has faded in;
// only the first navigation message of a step is acted on.
enum MenuMessageCode : int {
    MNU_MSG_EXIT = 0,             // leaves the run with the parameter as its result (0: goes on)
    MNU_MSG_BACK = 1,             // back to the menu entered before the current one
    MNU_MSG_GOTO_ITEM_MENU = 2,   // enters the destination menu of item number parameter on top
    MNU_MSG_JUMP_ITEM_MENU = 3,   // leaves every menu, then enters that item's destination menu
    MNU_MSG_GOTO_REMEMBERED = 4,  // leaves every menu, then enters the last remembered menu
    MNU_MSG_TO_MENU_CODE = 5,     // the parameter goes to the current menu-code object
    MNU_MSG_REDRAW = 6,           // the display is flushed in this step
};

class MenuManagerInterface {
public:
    // Runs the menus of the start-up file (found in folder; empty: the current folder) from
    // startMenu (empty: the file's StartMenu) until a message ends the run. 1 when the game should
    // quit (MNU_MSG_EXIT with 2, or the run could not start), else 0.
    virtual int mnuRunMenus(const char* folder, const char* startupFile, const char* startMenu) = 0;
    // Number of the item under the mouse, -1 when none.
    virtual int mnuGetFocusItem() = 0;
    // Gives the item the focus and selects it.
    virtual void mnuSetFocusItem(int number) = 0;
    // Number of the item pressed last while the mouse is still over it, else -1.
    virtual int mnuGetFocusPosition() = 0;
    // Number of the selected item, -1 when none.
    virtual int mnuGetSelectedItem() = 0;
    // Makes the item the selected one.
    virtual void mnuSetFocusPosition(int number) = 0;
    // Queues a MenuMessage with its parameter; safe from any thread. Returns 1.
    virtual int mnuPostMessage(int code, int parameter) = 0;
    // Routes one input event: to an open input or message box, else to the current menu. Ignored
    // while input is stopped.
    virtual void mnuInputEvent(const InputEventRecord* event) = 0;
    // Writes the display width and height of the run; returns the height.
    virtual int mnuGetScreenSize(int* width, int* height) = 0;
    // The menu entered when an item names no destination; empty or null clears it.
    virtual void mnuSetDefaultMenu(const char* name) = 0;
    // Replaces the current menu's background picture now; false without a current menu.
    virtual bool mnuSetBackgroundImage(const char* file) = 0;
    // The picture menus with UseSetBackground load; empty or null clears it.
    virtual void mnuSetSharedBackground(const char* file) = 0;
    // Pushes a copy of a menu name on the remembered names; returns its index.
    virtual int mnuPushMenuName(const char* name) = 0;
    // Drops the newest remembered name; nothing when there is none.
    virtual void mnuPopMenuName() = 0;
    // Forgets every remembered name.
    virtual void mnuClearMenuNames() = 0;
    // Whether leaving the current menu through an item remembers it; returns the value.
    virtual int mnuSetRememberMenu(int remember) = 0;
    // Fades the current menu's music over to the stream file; the same name (any case) again
    // changes nothing.
    virtual void mnuSetBackgroundMusic(const char* file) = 0;
    // Asks item number for the interface of id; false when there is no menu, no such item or the
    // item lacks the interface (*out null).
    virtual bool mnuQueryItemInterface(int number, MenuItemInterfaceId id, void** out) = 0;
    // Copies the text of key from the menus' text table; 0 without one, without a buffer or when
    // the key is missing.
    virtual int mnuGetText(const char* key, char* buffer, int size) = 0;
    // The text of key from the menus' text table, null when missing; valid while the run lasts.
    virtual const char* mnuRequestText(const char* key) = 0;
    // The INI of the current menu, else of the nearest earlier menu that has one, else (argument 0)
    // the start-up file or (non-zero) null. Owned by the menus.
    virtual IniFileClass* mnuGetMenuIni(int noStartupFile) = 0;
    // Hides the current menu's mouse cursor.
    virtual void mnuHideMenuCursor() = 0;
    // Shows the wait cursor and the frame at once, before a long operation of the caller.
    virtual void mnuShowWaitCursor() = 0;
    // Shows the current menu's cursor at the mouse and hides the wait cursor.
    virtual void mnuShowMenuCursor() = 0;
    // Shows a message box of kind 0 to 7. Kinds 0 and 1 return -1 at once (0 stays until
    // mnuCloseMessageBox, 1 closes at the next key or button); kinds 2 to 7 wait for a button and
    // return its index (0 to 6).
    virtual int mnuMessageBox(const char* text, int kind) = 0;
    // Closes an open message box; 0 when none is open.
    virtual int mnuCloseMessageBox() = 0;
    // Asks for a line of text, starting from initialText; 1 when accepted (the text is copied to
    // buffer, terminated within size), 0 when cancelled.
    virtual int mnuInputBox(const char* prompt, const char* initialText, char* buffer, int size, const char* infoText) = 0;
    // Bounds the mouse to the display and routes keyboard and mouse to the menus again.
    virtual void mnuResetMouse() = 0;
    // Non-zero when an item shows an info text in this step.
    virtual int mnuIsInfoTextShown() = 0;
    // Non-zero when an item shows a help text in this step.
    virtual int mnuIsHelpTextShown() = 0;
};
