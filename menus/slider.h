// SLIDER: a horizontal track with a knob dragged with the mouse, snapping to a fixed number of
// stops; menu code reads and sets the value in a range of its choice.
#pragma once
#include "menus/menu_item.h"

class SliderClass final : public MenuItemClass, public InteractiveItemClass, public SliderInterface {
public:
    ~SliderClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsCapturingInput() override { return Selected != 0; }
    bool IsMouseInside() override {
        return Left - HalfKnob < MouseX && MouseX < Right + HalfKnob && Top < MouseY && MouseY < Bottom;
    }
    int InputEvent(const InputEventRecord* event) override;
    bool IsSticky() override { return false; }
    void Update(int elapsedMs) override;
    SliderClass* DeleteObject(int freeMemory) override;

    void SetRange(int minimum, int maximum) override;
    int SetNumStops(int count) override;
    int GetValue() override;
    void SetValue(int value) override;

    void ReadSettings(const char* section, IniFileClass* ini);
    // The knob takes the first stop not left of target.
    void SnapTo(int target);

    DisplayObject* KnobNormal = nullptr;
    DisplayObject* KnobDisabled = nullptr;
    DisplayObject* KnobOver = nullptr;
    DisplayObject* KnobDown = nullptr;
    DisplayObject* BackgroundSurface = nullptr;
    DisplayObject* FillSurface = nullptr;
    int MinValue = 0, MaxValue = 100;
    int OriginX = 0, KnobY = 0;
    int MinX = 0, MaxX = 100;
    int HalfKnob = 0;
    int KnobX = 0;
    float StopWidth = 10.0f;

private:
    DisplayObject* _CopyOfFile(IniFileClass* ini, const char* style, const char* key, int width, int height);
};
