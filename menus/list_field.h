// LIST: a field that shows the chosen string of a list and, when opened, a drop-down list below
// itself from which another string is chosen with the mouse or the keyboard.
#pragma once
#include "core/containers.h"
#include "menus/menu_item.h"
#include "menus/scroll_bar.h"

// While Selected is nonzero the field counts as capturing input. MenuClass::Update then stops
// tracking the mouse over the other items, and MenuClass::InputEvent offers each event to this
// field before anything else. The active and enabled flags live in MenuItemClass; the overrides
// here pass through to it, so every interface of the field sees the same state.
class ListFieldClass final : public MenuItemClass, public InteractiveItemClass, public ListFieldInterface {
public:
    ~ListFieldClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    bool IsCapturingInput() override { return Selected != 0; }
    // MenuClass::FocusNextTabItem skips an item that answers false here. TabSelectable starts at
    // 0, so a field takes no part in tabbing until it is set.
    bool IsTabSelectable() override { return TabSelectable != 0; }
    void SetMousePosition(int x, int y) override;
    void SetSelected(bool on) override;
    int InputEvent(const InputEventRecord* event) override;
    void Update(int elapsedMs) override;
    void BringToFront() override;
    // Narrows the return type of MenuItemClass::DeleteObject, which C++ allows for a pointer to a
    // derived class.
    ListFieldClass* DeleteObject(int freeMemory) override;

    void Clear() override;
    int GetCount() override { return Strings.count; }
    int AddString(const char* text) override;
    int InsertString(const char* text, int position) override;
    int FindString(const char* text, int start, int caseSensitive) override;
    void DeleteString(int index) override;
    const char* SetSelection(int index) override;
    int GetSelection() override { return ChosenIndex; }
    bool GetSelectedText(char* buffer, int size) override;

    void ReadSettings(const char* section, IniFileClass* ini);
    // Hands out the list's own copy, so the caller must not free it.
    const char* GetString(int index) const { return static_cast<const char*>(Strings.Get(index)); }

    int TabSelectable = 0;
    int RedrawField = 1;
    PointerArrayClass Strings;  // owned copies, in order
    const char* ChosenText = nullptr;
    // Starts at -1, which no string can have as its index, together with a null ChosenText.
    int ChosenIndex = -1;
    int CurrentRow = 0;
    int DrawnTop = -1;
    int DropDownRows = 0;
    int PressOnDropDown = 0;
    int RecordedPart = 0;  // the scroll-bar part a press began on; 0 none
    DisplayObject* FieldSurface = nullptr;
    DisplayObject* RestoreSurface = nullptr;
    DisplayObject* DropDownSurface = nullptr;
    DisplayObject* DropDownRestore = nullptr;
    DisplayObject* DownArrow = nullptr;
    DisplayRect DropDownRect{0, 0, 0, 0};
    int OriginX = 0, OriginY = 0;
    DisplayTextDesc TextDesc{};
    int RowHeight = 0, Margin = 1;
    uint32_t BackgroundColor = 0, NormalColor = 0, MouseOverColor = 0, OpenColor = 0, DisabledColor = 0,
             InvertedColor = 0;
    int DropDownListSize = 5;
    int HasBackground = 0;
    int SeparatorWidth = 0;
    uint32_t SeparatorColor = 0;
    DisplaySurfaceStyle SurfaceStyle{};
    // Held by value, so it is built and destroyed along with the field.
    ScrollBarClass ScrollBar;

private:
    void _BuildDropDown();
    void _ReleaseDropDown();
    void _Choose();
    int _Close(int result);
    void _DrawField();
    void _DrawDropDown();
};
