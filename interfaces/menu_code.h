// The code object of a menu: the behaviour a menu-code library (or the mission control, for the
// mission screens) gives a menu beyond its items. The menu library loads the library named by the
// menu's MenuCodeDLL, asks its InitMenuCode export for the object, drives it with slots 0 to 3
// while the menu exists, and calls the ExitMenuCode export when the menu is destroyed. All calls
// come from the host's thread without the menu manager's lock held, so the code may call any MNU
// operation from them.
#pragma once

class ComponentRegistryInterface;
struct InputEventRecord;

class MenuCodeInterface {
public:
    // Once per frame of its menu, after the items' updates.
    virtual void Update() = 0;
    // 0 when its menu loses the input (a menu or a box opens over it), 1 when it gets it back.
    virtual void FocusChanged(int hasFocus) = 0;
    // The parameter of each MNU_MSG_TO_MENU_CODE while its menu is current.
    virtual void MenuMessage(int parameter) = 0;
    // Every input event that reaches its menu, after the items; the result is not used by the
    // menus.
    virtual int InputEvent(const InputEventRecord* event) = 0;
    // Destroys the object; frees its memory as well when bit 0 of freeMemory is set. Returns the
    // object. Only the object's owner calls it.
    virtual MenuCodeInterface* DeleteObject(int freeMemory) = 0;
    // The object's own set-up (the owner calls it before handing the object out); non-zero when
    // everything was made.
    virtual int InitMenuCode() = 0;
    // The object's own tear-down; the menus do not use the object afterwards.
    virtual void ExitMenuCode() = 0;
};

extern "C" {
// Export of a menu-code library: stores the menu's code object into *out, or leaves it null. The
// registry is the host's, so the code can acquire MNU, MSN, DSP ...
typedef void (*InitMenuCodeFunction)(ComponentRegistryInterface* registry, MenuCodeInterface** out);
// Export of a menu-code library: releases what InitMenuCode made.
typedef void (*ExitMenuCodeFunction)();
}
