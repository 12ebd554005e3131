// HOTSPOT: a clickable area of a menu drawn by up to five animations and an optional label; its
// area is its rectangle or the pixels of the menu's hot-spot image that carry its number.
#pragma once
#include "menus/menu_item.h"

class HotSpotItemClass final : public ButtonItemClass, public DestinationMenuClass, public HotSpotInterface {
public:
    ~HotSpotItemClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    bool IsMouseInside() override { return UseHotSpotImage ? false : InteractiveItemClass::IsMouseInside(); }
    void Update(int elapsedMs) override;
    HotSpotItemClass* DeleteObject(int freeMemory) override;

    void ReadSettings(const char* section, IniFileClass* ini);

    int EventPending = 0;
    DisplayObject* NormalAnimation = nullptr;
    DisplayObject* MouseOverAnimation = nullptr;
    DisplayObject* MouseDownAnimation = nullptr;
    DisplayObject* SelectedAnimation = nullptr;
    DisplayObject* DisabledAnimation = nullptr;
    int UseHotSpotImage = 0;
};
