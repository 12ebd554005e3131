// The common base of the mission screens (briefing, roster, loadout, planning map, debriefing):
// a menu-code object that the menu system drives while the screen's menu is shown. It binds MNU
// while the screen is up, keeps the hidden version and notice labels at the foot of the screen,
// and turns a click on an item with a destination menu, or Escape, into menu navigation.
#pragma once

#include "core/shell.h"
#include "interfaces/menu_code.h"

class MenuManagerInterface;
class DisplayObject;

// The two labels at the foot of every mission screen; both are made hidden.
class ScreenFooterClass {
public:
    SHELL_ALLOCATED
    ScreenFooterClass();
    ~ScreenFooterClass();
    ScreenFooterClass(const ScreenFooterClass&) = delete;
    ScreenFooterClass& operator=(const ScreenFooterClass&) = delete;

    DisplayObject* VersionLabel;  // bottom right, or null
    DisplayObject* NoticeLabel;   // bottom left, or null
};

class MenuCodeClass : public MenuCodeInterface {
public:
    SHELL_ALLOCATED
    MenuCodeClass();
    // Releases neither MNU nor the footer: that is ExitMenuCode's work.
    virtual ~MenuCodeClass();
    MenuCodeClass(const MenuCodeClass&) = delete;
    MenuCodeClass& operator=(const MenuCodeClass&) = delete;

    void Update() override {}
    void FocusChanged(int) override {}
    void MenuMessage(int) override {}
    // Item 1 (the way back) enters its destination keeping the history; any other item with a
    // destination jumps there. Returns the posted message's result, or the item when below 1.
    int InputEvent(const InputEventRecord* event) override;
    MenuCodeInterface* DeleteObject(int freeMemory) override;
    // Binds MNU and makes the footer; 0 when the footer's memory was refused (the screen works
    // without it).
    int InitMenuCode() override;
    void ExitMenuCode() override;

    // The item an input event chooses: the item clicked on at the release of the left button, or
    // item 1 for a press of Escape; 0 unless that item has a destination menu.
    int _GetInputItem(const InputEventRecord* event);

    MenuManagerInterface* mnu;   // null while the screen is not up
    ScreenFooterClass* footer;   // owned; null while not up or refused
};
