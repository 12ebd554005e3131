// The menu step: the queued messages of the frame, then the current menu's update; entering and
// leaving menus with their fades and music.
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/clk.h"
#include "interfaces/dsp.h"
#include "interfaces/fad.h"
#include "interfaces/inp.h"
#include "interfaces/snd.h"
#include "menus/menu.h"
#include "menus/menu_manager.h"

// Returns 0 to go on. Messages are handled under the lock; input, menu and display are updated
// after it is released. Without a current menu at that point the answer is 2, whatever result a
// message had set.
int MenuManagerClass::Step() {
    lock.Lock();
    int result = 0;
    bool redraw = false;
    // The first navigation message wins the frame: later ones are still popped but dropped, so two
    // queued MNU_MSG_BACK leave one menu, not two. Redraw and menu code messages are handled all
    // the same.
    bool navigationAllowed = true;
    queue.TakePosted();
    while (queue.HasMessages()) {
        MenuQueueEntry message = queue.Pop();
        switch (message.code) {
        case MNU_MSG_EXIT:
            if (!navigationAllowed) break;
            result = message.parameter;
            navigationAllowed = false;
            break;
        case MNU_MSG_BACK:
            if (!navigationAllowed) break;
            // With a single menu in the history the index is -1, which leaves that one too;
            // currentMenu is then null and the step returns 2.
            _ReturnToMenu(history.count - 2, false);
            redraw = true;
            navigationAllowed = false;
            break;
        case MNU_MSG_GOTO_ITEM_MENU:
        case MNU_MSG_JUMP_ITEM_MENU: {
            if (!navigationAllowed) break;
            navigationAllowed = false;
            if (!currentMenu) break;
            // Holds a copy made before any menu is deleted, so the name does not depend on how
            // long the current menu lives.
            char name[260] = {};
            const char* destination = currentMenu->GetDestinationMenu(message.parameter);
            if (!StrIsEmpty(destination)) {
                StrCopy(name, destination, sizeof name);
            } else if (defaultMenu[0]) {
                DebugTrace("...destination menu name not specified...  using %s isntead...", defaultMenu);
                StrCopy(name, defaultMenu, sizeof name);
            } else if (message.code == MNU_MSG_GOTO_ITEM_MENU) {
                DebugTrace("...destination menu name not specified! - Exiting out of Panelworks instead...");
                result = 2;
                redraw = true;
            }
            if (!name[0]) break;
            // A way back names a menu the player came through: going back to it keeps the history
            // from growing with every visit. The remembered names stay as entering it anew would
            // leave them, so a later MNU_MSG_GOTO_REMEMBERED still finds the name it rebuilds.
            const int earlier = message.code == MNU_MSG_GOTO_ITEM_MENU ? _FindEarlierMenu(name) : -1;
            if (earlier >= 0) {
                _ReturnToMenu(earlier, true);
                // Returning as entered takes no name from the stack, so currentMenuName has to be
                // set here.
                StrCopy(currentMenuName, name, sizeof currentMenuName);
                redraw = true;
            } else if (message.code == MNU_MSG_GOTO_ITEM_MENU) {
                _SoundFadeOut();
                _EnterMenu(name, true);
                _FadeIn(true);
                redraw = true;
            } else {
                // A jump drops the whole history. The fade out has to run first, because _FadeLoop
                // still updates the current menu's cursor.
                _FullFadeOut();
                _DestroyAllMenus();
                _EnterMenu(name, true);
                _FadeIn(false);
            }
            break;
        }
        case MNU_MSG_GOTO_REMEMBERED: {
            if (!navigationAllowed) break;
            navigationAllowed = false;
            if (!currentMenu) break;
            char* name = _PopName();
            if (!StrIsEmpty(name)) {
                char copy[260];
                StrCopy(copy, name, sizeof copy);
                StrFree(&name);
                _FullFadeOut();
                _DestroyAllMenus();
                // The name has just been taken off the stack, and entering without remember pushes
                // none in its place, so repeated messages walk back through the stack.
                _EnterMenu(copy, false);
                _FadeIn(false);
            } else {
                StrFree(&name);
                DebugTrace("...last menu name not specified! - Exiting out of Panelworks instead...");
                result = 2;
            }
            break;
        }
        case MNU_MSG_TO_MENU_CODE:
            if (currentMenu) currentMenu->SendToMenuCode(message.parameter);
            break;
        case MNU_MSG_REDRAW: redraw = true; break;
        default: break;
        }
    }
    lock.Unlock();
    infoTextShown = helpTextShown = 0;
    if (!currentMenu) return 2;
    int ms = _FrameTime(true);
    input->inpUpdateInput();
    if (redraw) display->dspFlushDisplay();
    if (waitCursor && waitCursor->IsVisible()) {
        MousePoint mouse{0, 0};
        input->inpGetMousePosition(&mouse);
        waitCursor->SetPosition(mouse.x, mouse.y);
        waitCursor->Redraw();
    }
    currentMenu->Update(ms);
    if (sound) sound->sndUpdateStream();
    display->dspUpdateDisplay(ms);
    return result;
}

// Searches down from the entry below the current menu, so the newest match wins. With main,
// options and video entered, looking for main tests index 1, then 0, and returns 0; with fewer
// than two entries nothing is tested.
int MenuManagerClass::_FindEarlierMenu(const char* name) const {
    for (int i = history.count - 2; i >= 0; --i) {
        const MenuClass* menu = static_cast<const MenuClass*>(history.data[i]);
        if (menu && StrEqual(menu->GetName(), name, 0)) return i;
    }
    return -1;
}

// With menus A, B and C entered, all remembering, the name stack holds A and B. Going back one
// menu pops B into currentMenuName and leaves A; returning to A as entered pushes C and pops
// nothing, leaving A, B, C.
void MenuManagerClass::_ReturnToMenu(int index, bool asEntered) {
    _SoundFadeOut();
    // Entered again, the menu left pushes its name as entering any menu from it would; the names
    // pushed on the way up stay, as they would under a menu entered on top.
    if (asEntered && rememberFlag) mnuPushMenuName(currentMenuName);
    // Every menu above the one returned to is left newest first. Left as MNU_MSG_BACK leaves it,
    // each remembering menu on the way takes back the name pushed when it was left.
    while (history.count > 0 && history.count - 1 > index) {
        delete static_cast<MenuClass*>(history.data[history.count - 1]);
        history.data[--history.count] = nullptr;
        currentMenu = static_cast<MenuClass*>(history.Get(history.count - 1));
        if (!currentMenu) break;
        if (history.count - 1 == index) currentMenu->Reactivate();
        rememberFlag = currentMenu->GetRemember();
        if (asEntered || !rememberFlag) continue;
        char* name = _PopName();
        if (name) {
            StrCopy(currentMenuName, name, sizeof currentMenuName);
            StrFree(&name);
        }
    }
    if (history.count == 0) currentMenu = nullptr;
    _FadeIn(true);
}

bool MenuManagerClass::_EnterMenu(const char* name, bool remember) {
    if (StrIsEmpty(name)) return false;
    MenuClass* menu = new MenuClass(name, startupIni, false);
    if (!menu) return false;
    if (!_Push(history, menu)) {
        delete menu;
        return false;
    }
    // rememberFlag and currentMenuName still belong to the menu being left, so the push has to
    // come before the next two lines overwrite them.
    if (remember && rememberFlag) mnuPushMenuName(currentMenuName);
    rememberFlag = menu->GetRemember();
    StrCopy(currentMenuName, name, sizeof currentMenuName);
    if (currentMenu) currentMenu->Deactivate();
    entering = 1;
    currentMenu = menu;
    menu->Update(0);
    entering = 0;
    return true;
}

// Blocks until the fader reports the fade done, keeping sound, input, cursor and display going
// meanwhile. The clock is reset first so that time spent before the fade, such as building a menu,
// does not count towards its first frame.
void MenuManagerClass::_FadeLoop() {
    if (clock) clock->clkResetClock();
    for (;;) {
        int ms = _FrameTime(false);
        int done = fader->fadUpdateFade(ms);
        if (sound) sound->sndUpdateStream();
        input->inpUpdateInput();
        if (currentMenu) currentMenu->UpdateCursor();
        display->dspUpdateDisplay(ms);
        if (done) break;
    }
}

void MenuManagerClass::_SoundFadeOut() {
    inputEnabled = 0;
    // False only when a sound component reports that no stream is playing; the fade is then
    // advanced by fadeTime in one call instead of being looped.
    bool music = !(sound && !sound->sndIsStreamPlaying());
    fader->fadStartSoundFadeOut(0);
    if (music) {
        _FadeLoop();
        if (sound && sound->sndIsStreamPlaying()) sound->sndStopStream();
    } else {
        fader->fadAdvanceFade(fadeTime);
    }
}

void MenuManagerClass::_FullFadeOut() {
    inputEnabled = 0;
    fader->fadStartFadeOut(0);
    _FadeLoop();
    if (sound && sound->sndIsStreamPlaying()) sound->sndStopStream();
}

// Ends the transition a fade out began: inputEnabled, cleared there, is set again only after the
// fade. A sound fade is looped only if the current menu has music, a full fade in either case.
void MenuManagerClass::_FadeIn(bool soundOnly) {
    const char* music = currentMenu ? currentMenu->GetMusic() : nullptr;
    bool hasMusic = !StrIsEmpty(music);
    bool loop;
    if (soundOnly) {
        fader->fadStartSoundFadeIn(0);
        loop = hasMusic;
    } else {
        fader->fadStartFadeIn(0);
        loop = true;
    }
    if (sound && hasMusic) sound->sndPlayStream(music, 1);
    if (loop)
        _FadeLoop();
    else
        fader->fadAdvanceFade(fadeTime);
    inputEnabled = 1;
}
