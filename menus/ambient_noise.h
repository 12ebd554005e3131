// AMBIENTNOISE: an invisible item that plays one of its sounds at random intervals while its menu
// is shown and may set the menu's background music. It does nothing without SND.
#pragma once
#include "menus/menu_item.h"

class AmbientNoiseClass final : public MenuItemClass, public AmbientNoiseInterface {
public:
    ~AmbientNoiseClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    void Update(int elapsedMs) override;
    AmbientNoiseClass* DeleteObject(int freeMemory) override;

    void ReadSettings(const char* section, IniFileClass* ini);

    int Elapsed = 0;
    int NextTime = 0;
    int RepeatInterval = 0;  // ms
    int Randomness = 0;      // ms
    char BackgroundLoop[260] = {};
    int LoopPending = 0;
    int LastSound = -1;
    int SoundCount = 0;
    int* Sounds = nullptr;  // owned array of sound ids
    int Channel = -1;
};
