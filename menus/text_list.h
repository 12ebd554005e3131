// TEXTLIST: a table of text rows in fixed columns that menu code fills cell by cell; the user
// points at rows and clicks them, and the list scrolls when it has more rows than fit.
#pragma once
#include "core/containers.h"
#include "menus/menu_item.h"
#include "menus/scroll_bar.h"

// A cell doesn't own its text. The pointer leads into the list's buffer, so it is good only while
// that buffer keeps its contents, and it must not be freed through the cell.
struct TextListCell {
    int x;
    int widthLimit;
    int value;
    int flags;
    const char* text;  // into the list's text buffer; null for an empty cell
};

struct TextListRow {
    int cursor;
    int cellCount;
    TextListCell* cells;
};

class TextListClass final : public MenuItemClass, public InteractiveItemClass, public TextListInterface {
public:
    ~TextListClass() override;
    // The object has three bases, which may sit at different addresses, and the pointer passes
    // through void*. The caller must read it back as exactly the interface type that belongs to
    // the id it asked for.
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    // These four forwards settle the state on MenuItemClass, so a call through another base that
    // declares the same function reaches the same state.
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    void SetMousePosition(int x, int y) override;
    int InputEvent(const InputEventRecord* event) override;
    void Update(int elapsedMs) override;
    TextListClass* DeleteObject(int freeMemory) override;

    void ClearRows() override;
    void AddCell(int row, int column, const char* text, int flags, int value) override;
    void SetCell(int row, int column, const char* text, int flags, int value) override;
    void SetSelectedRow(int row) override;
    int GetSelectedRow() override { return SelectedRow; }
    bool GetSelectedCellText(int column, char* buffer, int size) override;
    int GetHoverRow() override { return HoverRow; }

    void ReadSettings(const char* section, IniFileClass* ini);
    int RowUnderMouse();
    int RowCount() const { return Rows.count; }

    // By default there is one column but both arrays are null, so a positive count does not prove
    // that offsets or limits can be read.
    int ColumnCount = 1;
    int* ColumnOffsets = nullptr;
    int* WidthLimits = nullptr;
    DisplayObject* TextSurface = nullptr;
    DisplayObject* ScrollSurface = nullptr;
    PointerArrayClass Rows;
    StringBufferClass LineText;
    uint32_t NormalColor = 0, MouseOverColor = 0, MouseDownColor = 0, DisabledColor = 0, SelectedColor = 0;
    // -1 stands for no row, since 0 is a usable index. GetSelectedRow and GetHoverRow hand it out
    // as it is, so callers must test for it.
    int DrawnTop = -1, HoverRow = -1, PressedRow = -1, SelectedRow = -1;
    int ButtonDown = 0, HoverChanged = 0;
    int RowSpacing = 0, RowHeight = 0, VisibleRows = 0;
    DisplayTextDesc TextDesc{};
    DisplayRect ClipRect{0, 0, 0, 0}, ScrollRect{0, 0, 0, 0};
    ScrollBarClass ScrollBar;
    int Clean = 0;

private:
    bool _SetCell(int row, int column, const char* text, int flags, int value, bool append);
    void _FreeRows();
    void _ClearSurface();
    void _Redraw();
};
