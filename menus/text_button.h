// TEXTBUTTON: a text label the user points at and clicks, on an optional background, leading to
// its DestinationMenu.
#pragma once
#include "menus/menu_item.h"

class TextButtonClass final : public ButtonItemClass, public DestinationMenuClass, public TextButtonInterface {
public:
    ~TextButtonClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    void BringToFront() override;
    TextButtonClass* DeleteObject(int freeMemory) override;

    void ReadSettings(const char* section, IniFileClass* ini);
    // Places the label at (x, y) on the screen; the hit rectangle becomes the label's.
    void SetPosition(int x, int y);

    DisplayObject* Background = nullptr;
};
