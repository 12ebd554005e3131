// What every menu item has in common: the root item, the interactive part that takes part in
// hover, pressing and selection, the button base of text buttons (and later hot spots), the
// destination-menu part, and the readers of the keys several item types share.
#pragma once
#include <cstdint>

#include "core/shell.h"
#include "interfaces/input_event.h"
#include "interfaces/display_records.h"
#include "interfaces/menu_items.h"

class DisplayInterface;
class IniFileClass;
class InputInterface;
class SoundInterface;

// The screen position of the menu being built: every display position an item reads from its
// section is offset by it; hit rectangles stay in menu coordinates.
extern int g_MenuOriginX;
extern int g_MenuOriginY;
// The text table of the menu being built (its TextFilename), searched before the manager's while
// the menu's items are read; empty when none is loaded.
extern char g_MenuTextFile[260];

class MenuItemClass : public MenuItemInterface {
public:
    SHELL_ALLOCATED
    MenuItemClass() = default;
    virtual ~MenuItemClass() = default;

    void Release() override { DeleteObject(1); }
    bool IsActive() override { return Active != 0; }
    void SetActive(bool active) override;
    bool IsEnabled() override { return Enabled != 0; }
    void SetEnabled(bool enabled) override;
    void SuspendEnabled() override;
    void RestoreEnabled() override;
    bool IsCapturingInput() override { return false; }
    void Update(int elapsedMs) override;
    void SetItemNumber(int number) override { ItemNumber = number; }
    int GetItemNumber() override { return ItemNumber; }
    void BackgroundChanged() override {}
    void BringToFront() override {}
    MenuItemInterface* DeleteObject(int freeMemory) override;

    int Active = 0;
    int Enabled = 0;
    int Changed = 1;
    int SavedEnabled = 0;
    int ItemNumber = -1;

protected:
    // Active and Enabled (default true each), then SavedEnabled = Enabled.
    void _ReadActiveEnabled(IniFileClass* ini, const char* section);
};

class InteractiveItemClass : public InteractiveItemInterface {
public:
    InteractiveItemClass() = default;
    virtual ~InteractiveItemClass();

    void SetMousePosition(int x, int y) override {
        MouseX = x;
        MouseY = y;
    }
    bool IsMouseInside() override { return Left < MouseX && MouseX < Right && Top < MouseY && MouseY < Bottom; }
    int InputEvent(const InputEventRecord*) override { return 1; }
    bool IsTabSelectable() override { return false; }
    bool IsSticky() override { return StickySelection != 0; }
    void SetMouseOver(bool on) override { MouseOver = on; }
    void SetMouseDown(bool on) override { MouseDown = on; }
    void SetSelected(bool on) override { Selected = on; }
    void SetShowHelp(bool on) override { ShowHelp = on; }
    void SetShowInfo(bool on) override { ShowInfo = on; }
    void SetShowDisabledInfo(bool on) override { ShowDisabledInfo = on; }
    bool IsSelected() override { return Selected != 0; }
    void PlaySelectionSound() override;
    void SetHelpText(const char* text) override;
    void SetInfoText(const char* text) override;

    // The section's hit rectangle, help and info labels, selection sound and stickiness; the
    // selection sound falls back to fallbackSection.
    void ReadInteractiveKeys(IniFileClass* ini, const char* section, const char* fallbackSection);
    void ClearStates();
    // ClearStates for an item that is not both active and enabled, at the start of its Update.
    // The disabled-info request the menu makes of an active, disabled item under the mouse stays:
    // the menu makes it after the item's Update, so clearing it here would never let it show.
    void ClearStatesOfInertItem(bool active);
    // The help label shows while ShowHelp, the info labels while ShowInfo or ShowDisabledInfo.
    void ShowHelpLabel(bool active);
    void ShowInfoLabels(bool active);

    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int MouseX = 0, MouseY = 0;
    int MouseOver = 0, MouseDown = 0, Selected = 0, ShowHelp = 0, ShowInfo = 0, ShowDisabledInfo = 0;
    int SelectionSound = -1;
    int StickySelection = 0;
    int GenerateEventMessage = 0;
    DisplayObject* HelpLabel = nullptr;
    DisplayObject* InfoLabel = nullptr;
    DisplayObject* DisabledInfoLabel = nullptr;
    DisplayTextDesc HelpDesc{};
    DisplayTextDesc InfoDesc{};

private:
    void _ReplaceLabel(DisplayObject** label, DisplayTextDesc* desc, const char* text);
};

class DestinationMenuClass : public DestinationMenuInterface {
public:
    virtual ~DestinationMenuClass();
    const char* GetDestinationMenu() override { return DestinationMenu; }
    char* DestinationMenu = nullptr;  // owned; null when the item names none
};

class ButtonItemClass : public MenuItemClass, public InteractiveItemClass {
public:
    ~ButtonItemClass() override;
    void Update(int elapsedMs) override;
    ButtonItemClass* DeleteObject(int freeMemory) override;

    // ButtonSetting, the interactive keys and the label with its five colours.
    void ReadButtonSetting(IniFileClass* ini, const char* section);

    uint32_t NormalColor = 0, MouseOverColor = 0, MouseDownColor = 0, DisabledColor = 0, SelectedColor = 0;
    DisplayObject* Label = nullptr;
    char ButtonSetting[260] = {};
};

// The colour item surfaces are cleared to where nothing is drawn: it shows see-through.
constexpr uint32_t kMenuSeeThrough = 0x00FF00FF;
// The bytes of text a text area or text list keeps.
constexpr int kMenuLineTextBytes = 262144;

inline int ClampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The manager's components for the items; null outside a run of the manager.
DisplayInterface* MenuDisplay();
InputInterface* MenuInput();
SoundInterface* MenuSound();
// rndGetInt of the shell's generator; 0 without one.
int MenuRandomInt(int count);
// The answer of an item's QueryInterface for id, written to *out (null and false when none).
bool AnswerInterface(void* answer, void** out);
// Releases a display object of an item through its DSP operation; nothing for null.
void ReleaseSurface(DisplayObject** object);
void ReleaseImage(DisplayObject** object);
// Shows or hides an object when its visibility differs; nothing for null.
void ShowObject(DisplayObject* object, bool shown);
// Moves an object by the menu origin of the menu being built.
void OffsetByMenuOrigin(DisplayObject* object);
// A left-button event (kind 3, code 0), pressed when any of the low four state bits is set.
bool IsLeftButton(const InputEventRecord* event);
bool IsPressed(const InputEventRecord* event);

// The label of prefix + TextSetting / TextStringID / TextPosition, or null; desc (a local record
// when null) keeps the style and text id's text position.
DisplayObject* ReadTextSetting(IniFileClass* ini, const char* section, const char* prefix, DisplayTextDesc* desc);
// The text of a text id: the menu's own text file first, then the manager's. False when neither has it.
bool FindMenuText(const char* id, char* buffer, int size);
// The animation of an animation section, or null when the section is missing.
DisplayObject* ReadAnimationSetting(IniFileClass* ini, const char* section);
// One item of MenuItemType type from its section; null when it could not be built (the type is a
// known one). typeKnown is false for a type without a factory here.
MenuItemInterface* CreateMenuItem(IniFileClass* ini, const char* section, const char* type, bool* typeKnown);
