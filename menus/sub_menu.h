// SUBMENU: a complete menu inside another menu, updated, drawn and navigated as part of the
// enclosing menu; nearly every operation goes to the embedded menu.
#pragma once
#include "menus/menu.h"
#include "menus/menu_item.h"

class SubMenuClass final : public MenuItemClass, public InteractiveItemClass, public SubMenuInterface {
public:
    ~SubMenuClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return Menu && Menu->IsActive(); }
    void SetActive(bool active) override;
    bool IsEnabled() override { return Menu && Menu->IsEnabled(); }
    void SetEnabled(bool enabled) override;
    void SuspendEnabled() override;
    void RestoreEnabled() override;
    bool IsCapturingInput() override { return Menu && Menu->HasCapture(); }
    void Update(int elapsedMs) override;
    bool IsMouseInside() override { return Menu && Menu->ContainsPoint(MouseX, MouseY); }
    int InputEvent(const InputEventRecord* event) override { return Menu ? Menu->InputEvent(event) : 1; }
    SubMenuClass* DeleteObject(int freeMemory) override;

    int GetHoverNumber() override { return Menu ? Menu->GetNumberOfIndex(Menu->GetHoverIndex()) : -1; }
    int GetPressedNumber() override { return Menu ? Menu->GetPressedNumber() : -1; }
    int GetSelectedNumber() override { return Menu ? Menu->GetNumberOfIndex(Menu->GetSelectedIndex()) : -1; }
    void SetSelectedNumber(int number) override;
    bool QueryItemInterface(int number, MenuItemInterfaceId id, void** out) override;

    // Builds the embedded menu from the section, then Active and Enabled.
    void ReadSettings(const char* section, IniFileClass* ini);

    MenuClass* Menu = nullptr;
};
