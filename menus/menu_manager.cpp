/*
 * Runs a whole menu session: reads the start-up INI, brings up display, input and texts, enters
 * the first menu and steps frames until a step ends the run or the application closes, then fades
 * out and tears everything down. Init has to come before mnuRunMenus, because the run uses the
 * components Init acquires. Input reaches the manager through a plain function and g_MenuManager,
 * and goes to the open box if there is one, otherwise to the current menu. Modal boxes run frame
 * loops of their own inside the call that opened them. The history owns the menus, and currentMenu
 * is dropped together with them.
 */
#include "menus/menu_manager.h"

#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/clk.h"
#include "interfaces/dsp.h"
#include "interfaces/fad.h"
#include "interfaces/fmg.h"
#include "interfaces/inp.h"
#include "interfaces/input_event.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"
#include "menus/edit_field.h"
#include "menus/menu.h"
#include "menus/menu_item.h"

// Set at the end of Init and cleared in Exit; the input handler finds the manager through it
// because its signature carries no context.
MenuManagerClass* g_MenuManager = nullptr;

namespace {

// Upper limit for FadeTime. The fade-out loop in mnuRunMenus has no exit other than a finished
// fade, so an unlimited value would hold the program there.
constexpr float kLongestFadeSeconds = 60.0f;

// Registered for both keyboard and mouse by mnuResetMouse; events that arrive while no manager is
// set are dropped.
void MenuInputHandler(const InputEventRecord* event) {
    if (g_MenuManager) g_MenuManager->mnuInputEvent(event);
}

// Null and empty names both clear the target. The size is fixed, so out must hold at least 260
// bytes.
void CopyName(char* out, const char* name) {
    if (StrIsEmpty(name))
        out[0] = 0;
    else
        StrCopy(out, name, 260);
}

}  // namespace

MenuManagerClass::MenuManagerClass() {
    baseFolder[0] = textFile[0] = currentMenuName[0] = defaultMenu[0] = menuDataFile[0] = sharedBackground[0] = 0;
    lock.waitTime = 5;
}

MenuManagerClass::~MenuManagerClass() = default;

// Puts the state back to empty without releasing what the old pointers referred to, so a previous
// run must already have been ended by Stop and Exit.
void MenuManagerClass::Init() {
    lock.Lock();
    waitCursor = nullptr;
    entering = inputEnabled = infoTextShown = helpTextShown = 0;
    currentMenu = nullptr;
    startupIni = nullptr;
    history.Free();
    names.Free();
    queue.Init();
    currentMenuName[0] = defaultMenu[0] = menuDataFile[0] = textFile[0] = sharedBackground[0] = 0;
    ComponentRegistryInterface* registry = ShellRegistry();
    // Clock, sound and texts are optional and tested before use; display, input and fader are used
    // untested during a run.
    if (registry) {
        AcquireComponentAs(registry, "DSP", &display);
        AcquireComponentAs(registry, "INP", &input);
        AcquireComponentAs(registry, "CLK", &clock);
        AcquireComponentAs(registry, "SND", &sound);
        AcquireComponentAs(registry, "TXT", &texts);
        AcquireComponentAs(registry, "FAD", &fader);
    }
    // Published last, so the input handler cannot reach a manager whose components are not
    // acquired yet.
    g_MenuManager = this;
    lock.Unlock();
}

// Menus go while the components are still held, since their items release display objects through
// DSP. The history's storage is freed only after _DestroyAllMenus has walked it.
void MenuManagerClass::Exit() {
    lock.Lock();
    queue.Exit();
    mnuClearMenuNames();
    _DestroyAllMenus();
    history.Free();
    ComponentRegistryInterface* registry = ShellRegistry();
    if (registry) {
        ReleaseComponentAs(registry, "FAD", &fader);
        ReleaseComponentAs(registry, "TXT", &texts);
        ReleaseComponentAs(registry, "CLK", &clock);
        ReleaseComponentAs(registry, "SND", &sound);
        ReleaseComponentAs(registry, "INP", &input);
        ReleaseComponentAs(registry, "DSP", &display);
    }
    g_MenuManager = nullptr;
    lock.Unlock();
}

// Milliseconds since the last tick, or a flat 50 without a clock. With capped set, a stall of 1500
// ms counts as 200, so animations do not leap after a long load; the closing fade asks for the
// uncapped time.
int MenuManagerClass::_FrameTime(bool capped) {
    int ms = 50;
    if (clock) {
        clock->clkTick();
        ms = clock->clkGetFrameMilliseconds();
    }
    if (capped && ms > 200) ms = 200;
    return ms;
}

// Needs startupIni to be loaded. The StartMenu read here is only a default, which Start replaces
// when its caller names a menu.
void MenuManagerClass::_ReadStartupSection() {
    const char* section = "Panelworks";
    width = startupIni->GetInt(section, "Width", 640, 0, INI_LARGEST_SCREEN_COORDINATE);
    height = startupIni->GetInt(section, "Height", 480, 0, INI_LARGEST_SCREEN_COORDINATE);
    colourDepth = startupIni->GetInt(section, "ColorDepth", 16, 0, 32);
    startupIni->GetString(section, "StartMenu", "", currentMenuName, sizeof currentMenuName, 0);
    startupIni->GetString(section, "MenuDataFilename", "", menuDataFile, sizeof menuDataFile, 0);
    startupIni->GetString(section, "TextFilename", "", textFile, sizeof textFile, 0);
    // A fade that lasts for ever never hands the screen over.
    fadeTime = startupIni->GetFloat(section, "FadeTime", 0.0f, 0.0f, kLongestFadeSeconds);
}

// Returns 0 when a step ended the run, and 1 when starting failed or the application closed. The
// working folder is pushed first and popped on both ways out; baseFolder is taken after the
// change, so the start-up file is looked up in the new folder.
int MenuManagerClass::mnuRunMenus(const char* folder, const char* startupFile, const char* startMenu) {
    PushFolder();
    if (!StrIsEmpty(folder)) ChangeFolder(folder);
    GetWorkingDirectory(baseFolder, sizeof baseFolder);
    if (!Start(startupFile, startMenu)) {
        PopFolder();
        return 1;
    }
    input->inpFlushInput();
    fader->fadSetFadeTime(fadeTime);
    if (clock) clock->clkResetClock();
    _FadeIn(false);
    int result = 0;
    for (;;) {
        // Messages are processed even after a step that ends the run, so a closing application
        // overrides that step's result with 2.
        result = Step();
        if (AppProcessMessages() == 0) {
            result = 2;
            break;
        }
        if (result != 0) break;
    }
    // Cuts events off in mnuInputEvent, while the loop below still updates input so that the
    // cursor keeps moving during the fade.
    inputEnabled = 0;
    fader->fadStartFadeOut(0);
    if (clock) clock->clkResetClock();
    for (;;) {
        int ms = _FrameTime(false);
        int done = fader->fadUpdateFade(ms);
        if (sound) sound->sndUpdateStream();
        input->inpUpdateInput();
        if (currentMenu) currentMenu->UpdateCursor();
        display->dspUpdateDisplay(ms);
        // Tested after the display update, so the last state of the fade still reaches the screen.
        if (done) break;
    }
    if (sound && sound->sndIsStreamPlaying()) sound->sndStopStream();
    Stop();
    PopFolder();
    return result == 2 ? 1 : 0;
}

// Returns false only when nothing can run: no start-up file or no display mode. A menu that cannot
// be entered is just traced and still gives true. Every way out has to release the lock.
bool MenuManagerClass::Start(const char* startupFile, const char* startMenu) {
    lock.Lock();
    char name[260];
    MakeFileName(baseFolder, startupFile ? startupFile : "", "INI", name, sizeof name);
    if (!FileExists(name, 0)) {
        DebugTrace("...Panelworks start-up file %s not found!.", name);
        lock.Unlock();
        return false;
    }
    startupIni = new IniFileClass(name, 0, 0, 61440);
    if (!startupIni) {
        lock.Unlock();
        return false;
    }
    _ReadStartupSection();
    FileManagerInterface* files = ShellFileManager();
    if (menuDataFile[0]) {
        if (files) files->fmgOpenArchive(menuDataFile);
    } else {
        DebugTrace("...no menu data file specified...");
    }
    DisplayModeRecord mode{colourDepth, width, height};
    if (!display->dspInitDisplay(&mode)) {
        DebugTrace("...unable to set the menus' display mode %d x %d, %d bits, of %s!", width, height, colourDepth, name);
        // Nothing of the run stays behind: the archive and the start-up file go again.
        if (menuDataFile[0] && files) files->fmgCloseArchive(menuDataFile);
        delete startupIni;
        startupIni = nullptr;
        lock.Unlock();
        return false;
    }
    char waitSection[260] = {};
    startupIni->GetString("Panelworks", "WaitMouseCursor", "", waitSection, sizeof waitSection, 0);
    waitCursor = ReadAnimationSetting(startupIni, waitSection);
    if (waitCursor) waitCursor->SetVisible(false);
    // Must follow _ReadStartupSection, because the mouse bounds come from width and height.
    mnuResetMouse();
    if (texts) {
        if (textFile[0])
            texts->txtLoadTextFile(textFile);
        else
            DebugTrace("...no text file specified...");
        char timeDate[260] = {};
        startupIni->GetString("Panelworks", "TimeDateTextFilename", "", timeDate, sizeof timeDate, 0);
        if (timeDate[0]) texts->txtLoadTimeDateText(timeDate);
    }
    messageBox.ReadSettings(startupIni);
    inputBox.ReadSettings(startupIni);
    // A menu named by the caller wins over StartMenu from the file.
    if (!StrIsEmpty(startMenu)) CopyName(currentMenuName, startMenu);
    char menuName[260];
    // The local copy keeps the argument intact if currentMenuName is rewritten while the menu is
    // being entered.
    StrCopy(menuName, currentMenuName, sizeof menuName);
    // No menu to enter: the first step ends the run at once, so the file is named here.
    if (StrIsEmpty(menuName))
        DebugTrace("...Panelworks start-up file %s names no start menu: %s!", name,
                   startupIni->WhatIsLacking("it has no StartMenu in [Panelworks]"));
    if (!_EnterMenu(menuName, true)) DebugTrace("Unable to loead Menu Surface %s!", menuName);
    lock.Unlock();
    return true;
}

// Cursor, boxes and menus are freed before the display shuts down, as they hold its objects.
// textFile and menuDataFile must still hold the names Start opened, since they select what is
// unloaded and closed here.
void MenuManagerClass::Stop() {
    lock.Lock();
    if (waitCursor) display->dspReleaseSurface(&waitCursor);
    waitCursor = nullptr;
    inputBox.Free();
    messageBox.Free();
    _DestroyAllMenus();
    display->dspExitDisplay();
    if (texts) {
        if (textFile[0]) texts->txtUnloadTextFile(textFile);
        texts->txtUnloadTimeDateText();
    }
    input->inpSetKeyboardHandler(nullptr);
    input->inpSetMouseHandler(nullptr);
    if (sound) {
        sound->sndStopAllSounds();
        sound->sndReleaseAllSounds();
    }
    FileManagerInterface* files = ShellFileManager();
    if (menuDataFile[0] && files) files->fmgCloseArchive(menuDataFile);
    delete startupIni;
    startupIni = nullptr;
    lock.Unlock();
}

// Deletes from the newest menu to the oldest and leaves the array's storage in place for reuse;
// Exit frees that. currentMenu is cleared too, as it would otherwise point at a deleted menu.
void MenuManagerClass::_DestroyAllMenus() {
    for (int i = history.count - 1; i >= 0; --i) {
        delete static_cast<MenuClass*>(history.data[i]);
        history.data[i] = nullptr;
    }
    history.count = 0;
    history.index = -1;
    currentMenu = nullptr;
}

bool MenuManagerClass::_Push(PointerArrayClass& array, void* pointer) {
    // The history and the name stack stay below 32767 entries.
    if (array.data && array.count >= array.capacity && array.capacity * 2 >= 32767) return false;
    return array.Add(pointer);
}

// Hands ownership to the caller, who must free the string with StrFree; null when the stack is
// empty.
char* MenuManagerClass::_PopName() {
    if (names.count < 1) return nullptr;
    char* name = static_cast<char*>(names.data[names.count - 1]);
    names.data[--names.count] = nullptr;
    return name;
}

// The focus item is the one under hover, translated from its index to its item number; 0 without a
// menu.
int MenuManagerClass::mnuGetFocusItem() {
    if (!currentMenu) return 0;
    return currentMenu->GetNumberOfIndex(currentMenu->GetHoverIndex());
}

void MenuManagerClass::mnuSetFocusItem(int number) {
    if (currentMenu) currentMenu->SetFocusItem(number);
}

// Reads the number of the pressed item, whereas mnuSetFocusPosition writes the selected one, which
// mnuGetSelectedItem reports.
int MenuManagerClass::mnuGetFocusPosition() { return currentMenu ? currentMenu->GetPressedNumber() : 0; }

int MenuManagerClass::mnuGetSelectedItem() {
    if (!currentMenu) return 0;
    return currentMenu->GetNumberOfIndex(currentMenu->GetSelectedIndex());
}

void MenuManagerClass::mnuSetFocusPosition(int number) {
    if (currentMenu) currentMenu->SetSelectedNumber(number);
}

int MenuManagerClass::mnuPostMessage(int code, int parameter) {
    // Codes in this range shut input off at once, before the queued message is handled, so no
    // further event reaches the menu in between.
    if (code >= MNU_MSG_EXIT && code <= MNU_MSG_GOTO_REMEMBERED) inputEnabled = 0;
    queue.Post(code, parameter);
    return 1;
}

// Order of precedence: input box, message box, menu. A kind 1 box closes on a key, a mouse button
// or an event of kind 5, and swallows anything else, so moving the mouse does not dismiss it.
void MenuManagerClass::mnuInputEvent(const InputEventRecord* event) {
    if (!inputEnabled || !event) return;
    if (inputBox.open) {
        inputBox.InputEvent(event);
    } else if (messageBox.open && messageBox.kind >= 2 && messageBox.kind <= 7) {
        messageBox.InputEvent(event);
    } else if (messageBox.open && messageBox.kind == 1) {
        if (event->kind == INPUT_EVENT_KEY || event->kind == INPUT_EVENT_MOUSE_BUTTON || event->kind == 5)
            mnuCloseMessageBox();
    } else if (messageBox.open) {
        // Kind 0 stays until it is closed and takes every event meanwhile.
    } else if (currentMenu) {
        currentMenu->InputEvent(event);
    }
}

int MenuManagerClass::mnuGetScreenSize(int* w, int* h) {
    if (w) *w = width;
    if (h) *h = height;
    return height;
}

void MenuManagerClass::mnuSetDefaultMenu(const char* name) { CopyName(defaultMenu, name); }

bool MenuManagerClass::mnuSetBackgroundImage(const char* file) {
    if (!currentMenu) return false;
    currentMenu->SetBackgroundImage(file);
    return true;
}

void MenuManagerClass::mnuSetSharedBackground(const char* file) { CopyName(sharedBackground, file); }

// Stores its own copy, with null kept as an empty string. Returns the entry's zero-based index, or
// -1 when the copy or the push fails, in which case the copy is not left behind.
int MenuManagerClass::mnuPushMenuName(const char* name) {
    char* copy = StrDuplicate(name ? name : "");
    if (!copy || !_Push(names, copy)) {
        StrFree(&copy);
        return -1;
    }
    return names.count - 1;
}

void MenuManagerClass::mnuPopMenuName() {
    char* name = _PopName();
    StrFree(&name);
}

// The stack owns its strings, so each one is freed before the array that holds the pointers.
void MenuManagerClass::mnuClearMenuNames() {
    for (int i = 0; i < names.count; ++i) {
        char* name = static_cast<char*>(names.data[i]);
        StrFree(&name);
    }
    names.Free();
}

int MenuManagerClass::mnuSetRememberMenu(int remember) {
    rememberFlag = remember;
    return remember;
}

void MenuManagerClass::mnuSetBackgroundMusic(const char* file) {
    // Nothing further happens when the menu does not take the name. While a menu is being entered
    // only the name is set, with no fade started here.
    if (!currentMenu || !currentMenu->SetMusicName(file)) return;
    if (entering || !sound) return;
    if (sound->sndIsStreamPlaying()) {
        // The old stream is faded out completely with input off and then stopped, so that the two
        // pieces of music do not overlap.
        inputEnabled = 0;
        fader->fadStartSoundFadeOut(0);
        _FadeLoop();
        if (sound->sndIsStreamPlaying()) sound->sndStopStream();
    }
    _FadeIn(true);
}

bool MenuManagerClass::mnuQueryItemInterface(int number, MenuItemInterfaceId id, void** out) {
    // Cleared first, so the caller sees null when there is no menu or no such item.
    if (out) *out = nullptr;
    MenuItemInterface* item = currentMenu ? currentMenu->GetItemByNumber(number) : nullptr;
    if (!item) return false;
    return item->QueryInterface(id, out);
}

int MenuManagerClass::mnuGetText(const char* key, char* buffer, int size) {
    if (!texts || !buffer) return 0;
    return texts->txtCopyText(textFile, key, buffer, size);
}

const char* MenuManagerClass::mnuRequestText(const char* key) { return texts ? texts->txtGetText(textFile, key) : nullptr; }

// Finds the INI that applies to the current menu: its own, else that of the nearest earlier menu
// in the history that has one, else the start-up file unless noStartupFile is set. With a history
// of A (own INI), B (none) and C (current, none), C gets A's. The result stays owned by its menu
// or the manager, so callers must not delete it.
IniFileClass* MenuManagerClass::mnuGetMenuIni(int noStartupFile) {
    if (currentMenu) {
        if (currentMenu->GetOwnIni()) return currentMenu->GetOwnIni();
        for (int i = history.count - 1; i >= 1; --i) {
            if (history.data[i] != currentMenu) continue;
            for (int j = i - 1; j >= 0; --j) {
                IniFileClass* own = static_cast<MenuClass*>(history.data[j])->GetOwnIni();
                if (own) return own;
            }
            break;
        }
    }
    return noStartupFile ? nullptr : startupIni;
}

void MenuManagerClass::mnuHideMenuCursor() {
    if (currentMenu) currentMenu->HideCursor();
}

// Meant for just before blocking work: the cursor is placed at the mouse once, then updated and
// flushed so that it is visible without waiting for a frame. mnuShowMenuCursor undoes it.
void MenuManagerClass::mnuShowWaitCursor() {
    if (!waitCursor) return;
    if (currentMenu) currentMenu->HideCursor();
    waitCursor->SetVisible(true);
    MousePoint mouse{0, 0};
    input->inpGetMousePosition(&mouse);
    waitCursor->SetPosition(mouse.x, mouse.y);
    waitCursor->Redraw();
    display->dspUpdateDisplay(0);
    display->dspFlushDisplay();
}

void MenuManagerClass::mnuShowMenuCursor() {
    if (currentMenu) currentMenu->ShowCursor();
    if (waitCursor) waitCursor->SetVisible(false);
}

// The message and input boxes come with their own items; until then no box opens.
void MenuManagerClass::_PrepareBox() {
    // An open message box means the menu was already deactivated when that box opened, so closing
    // the box is enough. Otherwise the menu is deactivated here, and its cursor is shown again for
    // use with the box.
    if (messageBox.open) {
        messageBox.Close();
        return;
    }
    if (currentMenu) {
        currentMenu->Deactivate();
        currentMenu->ShowCursor();
    }
}

// One frame of a modal box. The menu itself is not stepped, only its cursor, while sound streaming
// and application messages go on. Returns false when the application is closing.
bool MenuManagerClass::_BoxFrame(bool inputBoxShown) {
    int ms = _FrameTime(true);
    input->inpUpdateInput();
    if (currentMenu) currentMenu->UpdateCursor();
    if (inputBoxShown)
        inputBox.Update(ms);
    else
        messageBox.Update(ms);
    if (sound) sound->sndUpdateStream();
    display->dspUpdateDisplay(ms);
    return AppProcessMessages() != 0;
}

// Kinds 0 and 1 return -1 at once and leave the box open; from kind 2 on the call blocks until the
// box has a result. Callers therefore cannot take -1 as an answer.
int MenuManagerClass::mnuMessageBox(const char* text, int kind) {
    _PrepareBox();
    messageBox.Open(text, kind);
    display->dspUpdateDisplay(0);
    display->dspFlushDisplay();
    if (!messageBox.open) {
        // No box could be shown: nothing to wait for, and the menu gets its input back.
        if (currentMenu) currentMenu->Reactivate();
        return -1;
    }
    if (kind < 2) return -1;
    while (messageBox.result == -1) {
        // A closing application answers the box as Escape would.
        if (!_BoxFrame(false) && messageBox.result == -1) {
            // Set before the event is sent, so the loop ends even if the box leaves its result
            // alone.
            messageBox.result = 0;
            if (kind >= 2 && kind <= 7) {
                InputEventRecord escape{INPUT_EVENT_KEY, 0, 1, 0};
                messageBox.InputEvent(&escape);
            }
        }
    }
    // Taken before the box is closed, so that closing cannot affect the returned value.
    int result = messageBox.result;
    mnuCloseMessageBox();
    return result;
}

// The counterpart of _PrepareBox: gives the menu its input back and redraws at once. Returns 0 and
// touches nothing when no box is open, so it may be called twice.
int MenuManagerClass::mnuCloseMessageBox() {
    if (!messageBox.open) return 0;
    messageBox.Close();
    if (currentMenu) currentMenu->Reactivate();
    display->dspUpdateDisplay(0);
    display->dspFlushDisplay();
    return 1;
}

int MenuManagerClass::mnuInputBox(const char* prompt, const char* initialText, char* buffer, int size,
                                  const char* infoText) {
    _PrepareBox();
    inputBox.Open(prompt, initialText);
    if (EditFieldClass* field = inputBox.EditField()) field->SetInfoText(infoText);
    display->dspUpdateDisplay(0);
    display->dspFlushDisplay();
    while (!inputBox.done) {
        if (!_BoxFrame(true)) {
            // A closing application counts as a cancelled entry.
            inputBox.done = 1;
            inputBox.accepted = 0;
        }
    }
    int accepted = inputBox.accepted;
    // The buffer is written only on acceptance, so after a cancel it keeps what the caller had in
    // it. The copy has to precede Close.
    if (accepted && buffer) StrCopy(buffer, inputBox.text, size);
    inputBox.Close();
    if (currentMenu) currentMenu->Reactivate();
    display->dspUpdateDisplay(0);
    display->dspFlushDisplay();
    return accepted;
}

// Bounds are inclusive: a 640 x 480 screen gives 0 to 639 and 0 to 479. Also installs both input
// handlers, which Stop removes again.
void MenuManagerClass::mnuResetMouse() {
    MouseRect bounds{0, 0, width - 1, height - 1};
    input->inpEnableMouse(1);
    input->inpSetMouseBounds(&bounds);
    if (waitCursor) waitCursor->SetVisible(false);
    input->inpSetKeyboardHandler(MenuInputHandler);
    input->inpSetMouseHandler(MenuInputHandler);
}

int MenuManagerClass::mnuIsInfoTextShown() { return infoTextShown; }
int MenuManagerClass::mnuIsHelpTextShown() { return helpTextShown; }

// Here -1 stands for no menu, unlike the focus and selection getters, which answer 0.
int MenuManagerClass::GetCaptureNumber() { return currentMenu ? currentMenu->GetCaptureNumber() : -1; }
