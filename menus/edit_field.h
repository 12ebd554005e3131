// EDIT: a one-line text field with a blinking cursor, a selection, insert and overwrite modes,
// key repeat, mouse placement and drag selection with scrolling. Positions count characters.
#pragma once
#include "menus/menu_item.h"

// Holds the state of one text line: Text is the whole string, and Before, SelectedText and After
// hold the pieces that Relayout cuts it into. The one-line active and enabled overrides pass the
// calls on to MenuItemClass, so the field keeps no flags of its own for them.
class EditFieldClass final : public MenuItemClass, public InteractiveItemClass, public EditFieldInterface {
public:
    // Shared size of the text buffers. A zero-terminated string of 255 single-byte characters
    // fills one exactly.
    static constexpr int kBytes = 256;

    ~EditFieldClass() override;
    bool QueryInterface(MenuItemInterfaceId id, void** out) override;
    bool IsActive() override { return MenuItemClass::IsActive(); }
    void SetActive(bool active) override { MenuItemClass::SetActive(active); }
    bool IsEnabled() override { return MenuItemClass::IsEnabled(); }
    void SetEnabled(bool enabled) override { MenuItemClass::SetEnabled(enabled); }
    // Being selected and capturing input are one state here, so SetSelected decides both.
    bool IsCapturingInput() override { return Selected != 0; }
    bool IsTabSelectable() override { return TabSelectable != 0; }
    // A press is treated as selection: true selects the field and false deselects it, with no
    // separate pressed state set here.
    void SetMouseDown(bool on) override { SetSelected(on); }
    void SetMouseOver(bool on) override;
    void SetSelected(bool on) override;
    int InputEvent(const InputEventRecord* event) override;
    void Update(int elapsedMs) override;
    void BackgroundChanged() override;
    void BringToFront() override;
    EditFieldClass* DeleteObject(int freeMemory) override;

    void Clear() override;
    void SetText(const char* text) override;
    void GetText(char* buffer, int size) override { StrCopy(buffer, Text, size); }

    void ReadSettings(const char* section, IniFileClass* ini);
    // Splits the text at the selection and places the cursor; collapse drops the selection.
    void Relayout(bool collapse);

    int NumberOnly = 0;
    int TabSelectable = 0;
    int InsertMode = 1;
    int CursorShown = 1;
    int CursorX = 0;
    int BlinkElapsed = 0, FlashRate = 400;
    int CursorLineSize = 2;
    uint32_t CursorColor = 0;
    DisplayObject* FieldSurface = nullptr;
    DisplayObject* RestoreSurface = nullptr;
    int KeyHeld = 0, RepeatElapsed = 0;
    int RepeatDelay = 500, RepeatRate = 75;
    InputEventRecord RepeatedEvent{};
    int MouseScrollRate = 20, ScrollElapsed = 0;
    // Starts at the full array size. The arrays are fixed at kBytes, so a larger value here would
    // not make them longer.
    int BufferSize = kBytes;
    char Text[kBytes] = {};
    char SavedText[kBytes] = {};
    // Each piece has the full size because any one of them may have to hold the whole text, for
    // example SelectedText when everything is selected.
    char Before[kBytes] = {}, SelectedText[kBytes] = {}, After[kBytes] = {};
    // Has 257 entries, so an index equal to kBytes is still inside the array.
    int Widths[kBytes + 1] = {};
    int Length = 0;
    int Cursor = 0, Anchor = 0;
    int Scroll = 0;
    int Margin = 1;
    DisplayTextDesc TextDesc{};
    uint32_t TextColor = 0, BackgroundColor = 0, NormalColor = 0, MouseOverColor = 0, SelectedColor = 0,
             InvertedColor = 0, DisabledColor = 0;
    int HasBackground = 0;
    DisplaySurfaceStyle SurfaceStyle{};

private:
    // Worked out from the rectangle at each call, so it follows a change of Left or Right; 10 and
    // 110 give 100.
    int _Width() const { return Right - Left; }
    int _Height() const { return Bottom - Top; }
    // Field x of the character at the scroll position.
    int _TextLeft() const;
    int _TextTop() const;
    int _Accept(int result);
    int _Cancel();
    void _RemoveSelection();
    void _PlaceAtMouse(int elapsedMs);
    void _Draw();
    void _DrawCursor();
    void _TakeBackground();
};
