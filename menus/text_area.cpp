/*
 * Turns strings and small tagged files into a list of positioned lines and paints them, with a
 * scroll bar, onto an off-screen surface. AddTextAt and LoadHtmlFile cut their input into pieces,
 * LayoutLine wraps each piece and stores one record per line, and _Redraw paints the stored
 * records shifted by the scroll position. Clean says whether the surface is already blank, and
 * DrawnTop holds the scroll row last painted, with -1 forcing a repaint. ReadSettings has to run
 * first, since it creates the surfaces and sets the line pitch the layout depends on.
 */
#include "menus/text_area.h"

#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/dsp.h"
#include "interfaces/fmg.h"

namespace {

// Files bigger than this are not text for an area.
constexpr int kMostFileBytes = 1 << 22;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// Blanking copies from BackgroundCopy and the scroll bar is laid out as hidden on ScrollSurface,
// so both steps come before the surfaces are released.
TextAreaClass::~TextAreaClass() {
    _ClearSurface();
    LineText.Free();
    _FreeLines();
    ScrollBar.Layout(false, ScrollSurface, &ScrollRect);
    ReleaseSurface(&BackgroundCopy);
    ReleaseSurface(&TextSurface);
    ReleaseSurface(&ScrollSurface);
    ScrollBar.ReleaseArrows();
}

TextAreaClass* TextAreaClass::DeleteObject(int freeMemory) {
    MenuItemClass::DeleteObject(freeMemory);
    return this;
}

bool TextAreaClass::QueryInterface(MenuItemInterfaceId id, void** out) {
    void* answer = nullptr;
    if (id == MENUIF_ITEM) answer = static_cast<MenuItemInterface*>(this);
    if (id == MENUIF_INTERACTIVE) answer = static_cast<InteractiveItemInterface*>(this);
    if (id == MENUIF_TEXTAREA) answer = static_cast<TextAreaInterface*>(this);
    return AnswerInterface(answer, out);
}

void TextAreaClass::ReadSettings(const char* section, IniFileClass* ini) {
    DisplayInterface* display = MenuDisplay();
    char style[260] = {};
    ini->GetString(section, "TextSetting", "", style, sizeof style, 0);
    if (display && style[0]) display->dspReadTextStyle(&TextDesc, ini, style);
    // Without the section the rectangle keeps the values it already has.
    if (ini->SectionExists(section)) {
        IniIntPair position = IniReadIntPair(ini, section, "Position");
        Left = position.first;
        Top = position.second;
        Right = Left + ini->GetInt(section, "Width", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
        Bottom = Top + ini->GetInt(section, "Height", 0, 0, INI_LARGEST_SCREEN_COORDINATE);
    }
    int width = Right - Left, height = Bottom - Top;
    // With no display there is no surface either, so the single check below also covers the later
    // uses of display.
    TextSurface = display ? display->dspCreateSurface(width, height) : nullptr;
    if (!TextSurface) {
        DebugTrace("Unable to create text area surface %s!", section);
        return;
    }
    TextSurface->SetPosition(g_MenuOriginX + Left, g_MenuOriginY + Top);
    HasBackground = ini->GetBool(section, "HasBackground", 0) != 0;
    if (HasBackground) {
        display->dspReadSurfaceStyle(&SurfaceStyle, ini, section);
        TextSurface->ApplyStyle(&SurfaceStyle);
        // The copy is taken while the surface holds only the styled background; _ClearSurface
        // later copies it back to wipe out text.
        BackgroundCopy = display->dspCopySurface(TextSurface);
        if (BackgroundCopy) {
            BackgroundCopy->SetVisible(false);
            BackgroundCopy->SetPosition(g_MenuOriginX + Left, g_MenuOriginY + Top);
        } else {
            DebugTrace("Unable to create background surface for %s!", section);
        }
    }
    // Must be set before the first _ClearSurface, which uses it as colour key and fill when there
    // is no background copy.
    ClearColor = TextDesc.TransparentColor;
    _ClearSurface();
    ClipRect = {0, 0, width, height};
    AreaWidth = width;
    AreaHeight = height;
    // The margin goes above and below each line, so a line height of 16, a Spacing of 2 and a
    // border of 1 give a margin of 3 and a pitch of 22.
    Margin = ini->GetInt(section, "Spacing", 0, -INI_LARGEST_SCREEN_COORDINATE, INI_LARGEST_SCREEN_COORDINATE) + (HasBackground ? SurfaceStyle.BorderWidth : 0);
    LinePitch = TextDesc.LineHeight + 2 * Margin;
    // Rounds up, so a partly visible last line counts: a height of 100 with a pitch of 22 gives
    // 121 / 22 = 5. The test avoids dividing by zero when no text style was read.
    VisibleLines = LinePitch > 0 ? (height + LinePitch - 1) / LinePitch : 0;
    CursorX = CursorY = MaxY = Margin;
    char scrollStyle[260] = {};
    ini->GetString(section, "ScrollBarSetting", "", scrollStyle, sizeof scrollStyle, 0);
    ScrollBar.ReadSettings(ini, scrollStyle);
    ScrollBar.RowHeight = LinePitch > 0 ? LinePitch : 1;
    ScrollBar.PageRows = VisibleLines;
    ScrollRect = {Right - ScrollBar.ScrollBarWidth, Top, Right, Bottom};
    ScrollSurface = display->dspCreateSurface(ScrollBar.ScrollBarWidth, height);
    if (!ScrollSurface) {
        DebugTrace("Unable to create scroll surface for TextArea %s!", section);
    } else {
        ScrollSurface->SetPosition(g_MenuOriginX + ScrollRect.left, g_MenuOriginY + Top);
        ScrollSurface->SetColorKey(kMenuSeeThrough);
        ScrollSurface->Clear(kMenuSeeThrough);
        ScrollSurface->SetVisible(false);
    }
    LineText.Allocate(kMenuLineTextBytes);
    _ReadActiveEnabled(ini, section);
}

// Does nothing while Clean is set, so code that needs a real wipe has to zero Clean first.
void TextAreaClass::_ClearSurface() {
    if (Clean || !TextSurface) return;
    if (BackgroundCopy) {
        TextSurface->CopyFrom(BackgroundCopy);
    } else {
        TextSurface->SetColorKey(ClearColor);
        TextSurface->Clear(ClearColor);
    }
    Clean = 1;
}

// Frees the records only; the texts they point to belong to LineText and go with it.
void TextAreaClass::_FreeLines() {
    for (int i = 0; i < Lines.count; ++i) FreeBlockMemory(Lines.Get(i));
    Lines.Free();
}

void TextAreaClass::GetCursor(int* x, int* y) {
    if (x) *x = CursorX;
    if (y) *y = CursorY;
}

void TextAreaClass::SetCursor(int x, int y) {
    CursorX = x;
    CursorY = y;
}

void TextAreaClass::GetSize(int* width, int* height) {
    if (BackgroundCopy) {
        BackgroundCopy->GetSize(width, height);
        return;
    }
    if (width) *width = AreaWidth;
    if (height) *height = AreaHeight;
}

// Clean is zeroed to force the wipe, and DrawnTop becomes -1 so that the next _Redraw repaints
// whatever the scroll position is. LineText is allocated again because LayoutLine appends to it.
void TextAreaClass::ClearText() {
    Clean = 0;
    _ClearSurface();
    LineText.Free();
    _FreeLines();
    LineText.Allocate(kMenuLineTextBytes);
    DrawnTop = -1;
    CursorX = CursorY = MaxY = Margin;
    ScrollBar.Layout(false, ScrollSurface, &ScrollRect);
    Changed = 1;
}

int TextAreaClass::NewLine() {
    CursorY += LinePitch;
    return LinePitch;
}

// LayoutLine copies TextDesc into each record, so swapping its colour around AddText colours just
// these lines. A colour matching ClearColor in its low 24 bits gets its green lowered by one, with
// 0 wrapping to 255: 0xFF00FF becomes 0xFFFFFF.
void TextAreaClass::AddTextWithColor(const char* text, int flags, uint32_t color) {
    uint32_t saved = TextDesc.Color;
    // A text in the see-through colour would vanish: one step greener shows it.
    if ((color & 0xFFFFFF) == (ClearColor & 0xFFFFFF))
        color = (color & 0xFF00FF) | ((((color >> 8) & 0xFF) + 255) % 256) << 8;
    TextDesc.Color = color;
    AddText(text, flags);
    TextDesc.Color = saved;
}

// Flag 16 raises the start by half a line and flag 64 by a whole one. Only the low four flag bits
// reach LayoutLine, together with bit 32.
void TextAreaClass::AddTextAt(const char* text, int x, int y, int flags) {
    if (StrIsEmpty(text)) return;
    if (flags & 16) y -= LinePitch / 2;
    if (flags & 64) y -= LinePitch;
    int length = static_cast<int>(std::strlen(text));
    char* piece = static_cast<char*>(AllocBlockMemory(length + 1));
    if (!piece) return;
    int start = 0;
    bool afterBreak = false;
    for (int i = 0;;) {
        bool atEnd = text[i] == 0;
        // A break is either a real line feed, one character long, or a backslash followed by n,
        // two characters long; 0 means no break here.
        int breakLength = atEnd ? 0 : text[i] == 10 ? 1 : (text[i] == '\\' && text[i + 1] == 'n') ? 2 : 0;
        if (!atEnd && breakLength == 0) {
            ++i;
            continue;
        }
        int pieceLength = i - start;
        std::memcpy(piece, text + start, static_cast<size_t>(pieceLength));
        piece[pieceLength] = 0;
        // An empty piece moves down only when a break came before it. Two breaks in a row
        // therefore leave a blank line, while a single break at the very start of the text adds
        // nothing.
        if (pieceLength > 0)
            y += LinePitch * LayoutLine(piece, x, y, (flags & 15) | 32);
        else if (afterBreak)
            y += LinePitch;
        if (atEnd) break;
        afterBreak = true;
        i += breakLength;
        start = i;
    }
    FreeBlockMemory(piece);
    // Only x is reset here; LayoutLine has already put CursorY below the last line it made.
    CursorX = x;
    Changed = 1;
}

// Each round measures how many characters fit, picks a cut, and stores the line's text in LineText
// and a copy of TextDesc in Lines. If storing fails, the loop ends and the lines made so far stay.
int TextAreaClass::LayoutLine(const char* text, int x, int y, int flags) {
    if (!TextSurface || StrIsEmpty(text)) return 0;
    int length = static_cast<int>(std::strlen(text));
    while (length > 0 && IsSpace(text[length - 1])) --length;
    // Flag 4 makes text end at x, so the room is what lies to the left of x; flag 1 centres it and
    // allows the full width; otherwise the room runs from x to the right edge.
    int available = (flags & 4) ? x : (flags & 1) ? AreaWidth : AreaWidth - x;
    char* line = static_cast<char*>(AllocBlockMemory(length + 1));
    if (!line) return 0;
    int made = 0;
    int at = 0;
    while (at < length) {
        const char* rest = text + at;
        int restLength = length - at;
        int fit = 0;
        while (fit < restLength && TextSurface->MeasureText(&TextDesc, rest, fit + 1) <= available) ++fit;
        int end = restLength, next = restLength;
        // Looks back from the first character that did not fit for a space to cut at. With "one
        // two three" and 9 characters fitting, the space at 7 is found: the line is "one two" and
        // the next starts at 8.
        if (fit < restLength) {
            int space = -1;
            for (int i = fit; i > 0; --i)
                if (rest[i] == ' ') {
                    space = i;
                    break;
                }
            // No space within the fitting part means one word is wider than the area. It is not
            // split but runs on to the next space, or to the end of the text.
            if (space < 0)
                for (int i = fit; i < restLength; ++i)
                    if (rest[i] == ' ') {
                        space = i;
                        break;
                    }
            if (space >= 0) {
                end = space;
                next = space + 1;
            }
        }
        std::memcpy(line, rest, static_cast<size_t>(end));
        line[end] = 0;
        if (!LineText.Append(line)) break;
        auto* record = static_cast<DisplayTextDesc*>(AllocBlockMemory(static_cast<int>(sizeof(DisplayTextDesc))));
        if (!record) break;
        *record = TextDesc;
        // GetCurrent has to be read before the next Append, as it gives the text stored last.
        record->Text = LineText.GetCurrent();
        record->X = x;
        record->Y = y;
        record->Flags = flags;
        // From here Lines owns the record; if it cannot be added, it is freed at once.
        if (!Lines.Add(record)) {
            FreeBlockMemory(record);
            break;
        }
        // MaxY keeps the top of the lowest line, from which _Redraw decides whether a scroll bar
        // is needed.
        if (y > MaxY) MaxY = y;
        CursorY = y + LinePitch;
        y += LinePitch;
        ++made;
        at += next;
    }
    FreeBlockMemory(line);
    return made;
}

// Reads the whole file into memory and handles it line by line, starting at the area's top left
// corner whatever the cursor says. A missing, unreadable or oversized file leaves the text as it
// was.
void TextAreaClass::LoadHtmlFile(const char* path) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || StrIsEmpty(path) || !FileExists(path, 0)) return;
    int size = files->fmgGetFileSize(path);
    if (size < 0 || size > kMostFileBytes) return;
    int handle = files->fmgOpenFile(path, 0);
    if (handle == -1) return;
    char* buffer = static_cast<char*>(AllocBlockMemory(size + 1));
    if (!buffer) {
        files->fmgCloseFile(handle);
        return;
    }
    int got = files->fmgReadFile(handle, buffer, size);
    files->fmgCloseFile(handle);
    // A failed read ends up as an empty string; the extra byte in the buffer leaves room for this
    // terminator.
    buffer[got > 0 ? got : 0] = 0;
    int x = 0, y = 0, alignment = 2;
    for (char* line = buffer; line;) {
        char* end = std::strchr(line, 10);
        if (end) *end = 0;
        // Only the character after the bracket selects the tag, and the rest of a tag line is not
        // shown. Alignment and x stay in force for the lines that follow.
        if (line[0] == '<') {
            switch (FoldCase(static_cast<unsigned char>(line[1]))) {
            case 'b': NewLine(); break;
            case 'c':
                alignment = 1;
                x = AreaWidth / 2;
                break;
            case 'l':
                alignment = 2;
                x = 0;
                break;
            case 'r':
                alignment = 4;
                x = AreaWidth;
                break;
            default: break;
            }
        } else {
            // A carriage return at the end of the line is trimmed inside LayoutLine. An empty line
            // makes no record, but y still moves on, which leaves a gap.
            LayoutLine(line, x, y, alignment);
        }
        y += LinePitch;
        line = end ? end + 1 : nullptr;
    }
    FreeBlockMemory(buffer);
    CursorX = x;
    Changed = 1;
}

void TextAreaClass::SetMousePosition(int x, int y) {
    InteractiveItemClass::SetMousePosition(x, y);
    if (ScrollBar.Shown) {
        ScrollBar.MouseX = x;
        ScrollBar.MouseY = y;
    }
}

int TextAreaClass::InputEvent(const InputEventRecord* event) {
    if (ScrollBar.Shown) ScrollBar.InputEvent(event);
    return 0;
}

void TextAreaClass::Update(int elapsedMs) {
    if (TextSurface) TextSurface->SetVisible(Active != 0);
    if (ScrollBar.Shown && ScrollBar.Update(elapsedMs)) Changed = 1;
    if (Changed) {
        _Redraw();
        Changed = 0;
    }
}

void TextAreaClass::_Redraw() {
    if (!TextSurface) return;
    int t = ScrollBar.Top;
    // The lines are painted only when the scroll row differs from the one last drawn; otherwise
    // just the scroll bar part below runs.
    if (t != DrawnTop) {
        DrawnTop = t;
        _ClearSurface();
        for (int i = 0; i < Lines.count; ++i) {
            DisplayTextDesc line = *static_cast<const DisplayTextDesc*>(Lines.Get(i));
            // Shifts a copy, so the stored position stays independent of scrolling: with a pitch
            // of 22 and top row 2, a line stored at 47 is drawn at 3. Lines partly inside the area
            // pass the test below and are cut by ClipRect.
            line.Y -= t * LinePitch;
            if (-LinePitch < line.Y && line.Y < AreaHeight) TextSurface->DrawText(&line, &ClipRect);
        }
        Clean = 0;
    }
    if (MaxY + LinePitch <= AreaHeight) {
        ShowObject(ScrollSurface, false);
        ScrollBar.Layout(false, ScrollSurface, &ScrollRect);
    } else {
        if (ScrollSurface) {
            ScrollSurface->SetVisible(true);
            ScrollSurface->Clear(kMenuSeeThrough);
        }
        // Rounds the lowest line's top up to whole pitches and adds that line itself: with a pitch
        // of 22, a MaxY of 198 gives 219 / 22 + 1 = 10 rows.
        ScrollBar.RowCount = LinePitch > 0 ? (MaxY + LinePitch - 1) / LinePitch + 1 : 1;
        ScrollBar.Layout(true, ScrollSurface, &ScrollRect);
        ScrollBar.Draw();
    }
}

// Builds the new background before releasing the old one, so a failure keeps the old. Clean and
// DrawnTop are then reset because _Redraw would otherwise skip both the wipe and the lines.
void TextAreaClass::BackgroundChanged() {
    DisplayInterface* display = MenuDisplay();
    if (!HasBackground || !BackgroundCopy || !display) return;
    int width = 0, height = 0, x = 0, y = 0;
    BackgroundCopy->GetSize(&width, &height);
    BackgroundCopy->GetPosition(&x, &y);
    DisplayObject* fresh = display->dspCreateSurface(width, height);
    if (!fresh) return;
    fresh->SetPosition(x, y);
    fresh->ApplyStyle(&SurfaceStyle);
    fresh->SetVisible(false);
    ReleaseSurface(&BackgroundCopy);
    BackgroundCopy = fresh;
    Clean = 0;
    DrawnTop = -1;
    _Redraw();
}
