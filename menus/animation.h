// ANIMATION: a decorative animation that plays once after a start time and then again at random
// intervals, optionally cut off after a stop time, with a second animation for the disabled look.
#pragma once
#include "menus/menu_item.h"

class AnimationItemClass final : public MenuItemClass, public AnimationInterface {
public:
    ~AnimationItemClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    void SetPosition(int x, int y) override;
    void SetFrame(int frame) override;
    void Update(int elapsedMs) override;
    AnimationItemClass* DeleteObject(int freeMemory) override;

    void ReadSettings(const char* section, IniFileClass* ini);

    int WasPlaying = 0;
    int Elapsed = 0;
    int NextStart = 0;
    int StartTime = 0;
    int StopTime = -1;  // -1: never cut off
    int RepeatInterval = 0;
    int Randomness = 0;
    DisplayObject* Animation = nullptr;
    DisplayObject* DisabledAnimation = nullptr;
};
