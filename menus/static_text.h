// TEXT: one text label the menu shows and menu code may change; it takes no mouse input.
#pragma once
#include "menus/menu_item.h"

class StaticTextClass final : public MenuItemClass, public StaticTextInterface {
public:
    ~StaticTextClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    // Shown exactly when the label exists and is visible.
    bool IsActive() override;
    void SetActive(bool active) override;
    void SetText(const char* text) override;
    void BringToFront() override;
    StaticTextClass* DeleteObject(int freeMemory) override;

    void ReadSettings(const char* section, IniFileClass* ini);

    DisplayObject* Label = nullptr;
    DisplayTextDesc LabelDesc{};
    int LabelX = 0;
    int LabelY = 0;
    // LabelX and LabelY hold the place of a label made from the section (a text item read without
    // its text gets it from the first label SetText makes).
    bool LabelPlaced = false;
    // The origin of the menu the item was read in (a pop-up's place on the screen).
    int OriginX = 0;
    int OriginY = 0;

private:
    void _DropLabel();
    // The made label's place (from its text style and position) moved by the menu's origin.
    void _PlaceLabel();
};
