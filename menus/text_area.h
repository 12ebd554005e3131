// TEXTAREA: a rectangle of word-wrapped text that menu code fills line by line or from a small
// tagged text file; a scroll bar appears when the text is taller than the area.
#pragma once
#include "core/containers.h"
#include "menus/menu_item.h"
#include "menus/scroll_bar.h"

class TextAreaClass final : public MenuItemClass, public InteractiveItemClass, public TextAreaInterface {
public:
    ~TextAreaClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    void SetMousePosition(int x, int y) override;
    int InputEvent(const InputEventRecord* event) override;
    void Update(int elapsedMs) override;
    void BackgroundChanged() override;
    TextAreaClass* DeleteObject(int freeMemory) override;

    int GetVisibleLines() override { return VisibleLines; }
    int GetLineHeight() override { return LinePitch; }
    void GetCursor(int* x, int* y) override;
    void SetCursor(int x, int y) override;
    void GetSize(int* width, int* height) override;
    void ClearText() override;
    void SetClearNeeded(bool needed) override { Clean = needed ? 0 : 1; }
    void AddTextWithColor(const char* text, int flags, uint32_t color) override;
    void AddText(const char* text, int flags) override { AddTextAt(text, CursorX, CursorY, flags); }
    void AddTextAt(const char* text, int x, int y, int flags) override;
    int NewLine() override;
    void LoadHtmlFile(const char* path) override;
    void ScrollToLine(int line) override { ScrollBar.SetCurrent(line); }

    void ReadSettings(const char* section, IniFileClass* ini);
    // Lays text out from (x, y), wrapped at spaces to the width the alignment leaves; the lines made.
    int LayoutLine(const char* text, int x, int y, int flags);
    int LineCount() const { return Lines.count; }
    const DisplayTextDesc* GetLine(int index) const { return static_cast<const DisplayTextDesc*>(Lines.Get(index)); }

    DisplayObject* TextSurface = nullptr;
    DisplayObject* ScrollSurface = nullptr;
    DisplayObject* BackgroundCopy = nullptr;
    PointerArrayClass Lines;  // owned DisplayTextDesc copies, their texts in LineText
    StringBufferClass LineText;
    int DrawnTop = -1;
    int Margin = 0;
    int VisibleLines = 0;
    int LinePitch = 0;
    int MaxY = 0;
    int CursorX = 0, CursorY = 0;
    DisplayTextDesc TextDesc{};
    DisplayRect ClipRect{0, 0, 0, 0};
    int AreaWidth = 0, AreaHeight = 0;
    DisplayRect ScrollRect{0, 0, 0, 0};
    ScrollBarClass ScrollBar;
    int Clean = 0;
    uint32_t ClearColor = 0;
    int HasBackground = 0;
    DisplaySurfaceStyle SurfaceStyle{};

private:
    void _ClearSurface();
    void _FreeLines();
    void _Redraw();
};
