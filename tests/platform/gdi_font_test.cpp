// Font bitmaps drawn the way the renderer builds its font atlas: characters measured, placed in
// rows and drawn white on black into a 32-bit top-down DIB section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Draws text through GDI into a 32-bit DIB section and checks the measured cells and the pixels in
// memory. FontAtlas sets up a context with a bitmap and a font selected; Draw measures each
// character, places it, draws it and then records the strongest coverage in its cell. Width only
// measures, and Pixel reads the section's memory directly. The remaining tests cover the choice of
// face, code pages, the lifetime of selected objects and the row order of bottom-up bitmaps.
struct Cell {
    RECT rect;
    int peak;  // strongest coverage inside the rectangle, 0..255
};

// Owns the context, the bitmap and the font. The tests check the font handle themselves, since the
// constructor reports no failure.
class FontAtlas {
public:
    FontAtlas(int side, int height, int weight, const char* face, DWORD charSet = ANSI_CHARSET, bool topDown = true)
        : side(side) {
        context = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = side;
        // A negative height makes a top-down bitmap, whose first row in memory is the top of the
        // picture; a positive one stores the bottom row first.
        info.bmiHeader.biHeight = topDown ? -side : side;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The memory belongs to the bitmap, so this pointer is good only until the destructor
        // deletes it.
        pixels = static_cast<const uint32_t*>(bits);
        font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, charSet, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, face);
        SetMapMode(context, MM_TEXT);
        // The objects the context started with are kept so that the destructor can put them back.
        previousBitmap = SelectObject(context, bitmap);
        previousFont = SelectObject(context, font);
        SetTextColor(context, RGB(255, 255, 255));
        SetBkColor(context, RGB(0, 0, 0));
        SetTextAlign(context, TA_TOP | TA_LEFT);
    }
    ~FontAtlas() {
        // Putting the old objects back must come first: DeleteObject refuses an object that is
        // still selected, and the expectations below would fail.
        SelectObject(context, previousBitmap);
        SelectObject(context, previousFont);
        EXPECT_TRUE(DeleteObject(bitmap));
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_TRUE(DeleteDC(context));
    }

    // One character per cell, packed in rows with one pixel between, as the atlas is built.
    std::vector<Cell> Draw(const std::string& text) {
        std::vector<Cell> cells;
        for (char c : text) {
            SIZE size{};
            EXPECT_TRUE(GetTextExtentPoint32A(context, &c, 1, &size));
            // Starts a new row unless the cell and its gap both fit. With a side of 64 and a width
            // of 11, x = 52 still fits (64), while x = 53 wraps (65).
            if (x + size.cx + 1 > side) {
                x = 0;
                y += size.cy + 1;
            }
            EXPECT_TRUE(ExtTextOutA(context, x, y, ETO_OPAQUE, nullptr, &c, 1, nullptr));
            cells.push_back({{x, y, x + size.cx, y + size.cy}, 0});
            x += size.cx + 1;
        }
        // The peaks are taken in a second pass, after all characters are drawn. White on black
        // makes the channels equal, so the lowest byte alone gives the coverage.
        for (Cell& cell : cells)
            for (LONG py = cell.rect.top; py < cell.rect.bottom; ++py)
                for (LONG px = cell.rect.left; px < cell.rect.right; ++px)
                    cell.peak = std::max(cell.peak, static_cast<int>(Pixel(px, py) & 0xFF));
        return cells;
    }

    // Rows count in memory order, so in a bottom-up bitmap row 0 is the lowest one. At 32 bits per
    // pixel rows have no padding, and side serves as the stride. The coordinates must lie in
    // 0..side - 1, as nothing checks them.
    uint32_t Pixel(LONG px, LONG py) const { return pixels[py * side + px]; }

    // Measures the string as a whole; it draws nothing and leaves the pen position alone.
    LONG Width(const char* text) {
        SIZE size{};
        GetTextExtentPoint32A(context, text, static_cast<int>(std::strlen(text)), &size);
        return size.cx;
    }

    int side;
    HDC context = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    HGDIOBJ previousFont = nullptr;
    const uint32_t* pixels = nullptr;
    // The pen position for the next cell. It is kept between calls, so a second Draw would go on
    // where the first one stopped.
    LONG x = 0, y = 0;
};

TEST(GdiFonts, TwoCharactersGiveTwoMeasuredCellsWithCoverageInsideThem) {
    FontAtlas atlas(64, 16, FW_NORMAL, "Arial");
    ASSERT_NE(atlas.font, nullptr);
    std::vector<Cell> cells = atlas.Draw("AB");
    ASSERT_EQ(cells.size(), 2u);
    for (const Cell& cell : cells) {
        EXPECT_EQ(cell.rect.bottom - cell.rect.top, 16) << "the cell height is the font height";
        EXPECT_GE(cell.rect.right - cell.rect.left, 8);
        EXPECT_LE(cell.rect.right - cell.rect.left, 12);
        EXPECT_EQ(cell.peak, 255) << "the strokes are fully covered somewhere";
    }
    EXPECT_EQ(cells[1].rect.left, cells[0].rect.right + 1);
    // Nothing is drawn below the cells (ascent plus descent fits the height) or past the
    // one-pixel gap after the last one (where an anti-aliased edge may overhang).
    for (LONG py = 0; py < 64; ++py)
        for (LONG px = 0; px < 64; ++px)
            if (py >= 16 || px > cells[1].rect.right) {
                // ASSERT stops at the first stray pixel instead of reporting every one of them.
                ASSERT_EQ(atlas.Pixel(px, py), 0u) << px << "," << py;
            }
}

TEST(GdiFonts, CellHeightIsTheRequestedHeightAndDescendersStayInside) {
    for (int height : {12, 16, 24, 48}) {
        FontAtlas atlas(128, height, FW_NORMAL, "Times New Roman");
        ASSERT_NE(atlas.font, nullptr);
        std::vector<Cell> cells = atlas.Draw("gÉ");
        EXPECT_EQ(cells[0].rect.bottom - cells[0].rect.top, height);
        // Both start at the failing end for the accent check: if nothing is drawn, highest stays
        // at height and the test fails.
        int lowest = 0, highest = height;
        // The scan goes two rows past the cell, so that a descender running over the edge is
        // noticed. For a height of 16 it looks at offsets 0 to 17, ink may reach 15 at most, and
        // the highest ink must be at 4 or above.
        for (const Cell& cell : cells)
            for (LONG py = cell.rect.top; py < cell.rect.top + height + 2 && py < 128; ++py)
                for (LONG px = cell.rect.left; px < cell.rect.right; ++px)
                    if (atlas.Pixel(px, py) != 0) {
                        lowest = std::max(lowest, static_cast<int>(py - cell.rect.top));
                        highest = std::min(highest, static_cast<int>(py - cell.rect.top));
                    }
        EXPECT_LT(lowest, height) << "the descender of g ends inside the cell at " << height;
        EXPECT_LE(highest, height / 4) << "the accent of É reaches the top of the cell at " << height;
    }
}

TEST(GdiFonts, FacesAreChosenByNameAndUnknownNamesFallBack) {
    FontAtlas mono(64, 16, FW_NORMAL, "Courier New");
    FontAtlas proportional(64, 16, FW_NORMAL, "Arial");
    FontAtlas bold(64, 16, FW_BOLD, "Arial");
    FontAtlas unknown(64, 16, FW_NORMAL, "No Such Face Anywhere");
    ASSERT_NE(mono.font, nullptr);
    ASSERT_NE(unknown.font, nullptr) << "an unknown face falls back instead of failing";
    // In a fixed-pitch face narrow and wide letters advance equally; the proportional face below
    // must tell them apart.
    EXPECT_EQ(mono.Width("iii"), mono.Width("WWW"));
    EXPECT_LT(proportional.Width("iii"), proportional.Width("WWW"));
    EXPECT_GT(bold.Width("ABCDEFGH"), proportional.Width("ABCDEFGH"));
    std::vector<Cell> cells = unknown.Draw("AB");
    // The fallback face still follows the requested height.
    EXPECT_EQ(cells[0].rect.bottom - cells[0].rect.top, 16);
    EXPECT_GT(cells[0].peak, 0);
}

TEST(GdiFonts, UpperBytesFollowTheCharacterSetsCodePage) {
    FontAtlas western(64, 24, FW_NORMAL, "Arial", ANSI_CHARSET);
    FontAtlas cyrillic(64, 24, FW_NORMAL, "Arial", RUSSIAN_CHARSET);
    // 0x80 is the euro sign in code page 1252; 0xC6 is Æ there and Ц in 1251.
    std::vector<Cell> euro = western.Draw("\x80");
    EXPECT_GT(euro[0].peak, 0);
    // Both fonts get the same byte and differ only in character set, so the widths can differ only
    // if the byte is mapped through the font's own code page.
    EXPECT_NE(western.Width("\xC6"), cyrillic.Width("\xC6"));
}

TEST(GdiFonts, ObjectsSelectedIntoAContextAreNotDeleted) {
    HDC context = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH, "Arial");
    HGDIOBJ initial = SelectObject(context, font);
    ASSERT_NE(initial, nullptr);
    EXPECT_TRUE(DeleteObject(initial)) << "the initial font is a stock object, never deleted";
    EXPECT_FALSE(DeleteObject(font)) << "still selected";
    SIZE size{};
    // The refused deletion leaves the font usable in the context.
    EXPECT_TRUE(GetTextExtentPoint32A(context, "A", 1, &size));
    // Deleting the context ends the selection, which is why the same DeleteObject call succeeds on
    // the next line.
    EXPECT_TRUE(DeleteDC(context));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font)) << "already deleted";
    EXPECT_EQ(SelectObject(context, font), HGDI_ERROR) << "a deleted context";
}

TEST(GdiFonts, BottomUpBitmapsStoreTheTopRowLast) {
    FontAtlas atlas(32, 16, FW_NORMAL, "Arial", ANSI_CHARSET, false);
    // The returned cells are ignored, because their peaks are looked up with top-down rows.
    atlas.Draw("I");
    bool topRowsEmpty = true, bottomRowsUsed = false;
    for (LONG px = 0; px < 32; ++px) {
        // The letter takes up picture rows 0 to 15 of 32. Stored bottom-up these are memory rows
        // 31 down to 16, so memory rows 0 to 15 must stay black.
        for (LONG py = 0; py < 16; ++py)
            topRowsEmpty = topRowsEmpty && atlas.Pixel(px, py) == 0;
        for (LONG py = 16; py < 32; ++py)
            bottomRowsUsed = bottomRowsUsed || atlas.Pixel(px, py) != 0;
    }
    EXPECT_TRUE(topRowsEmpty);
    EXPECT_TRUE(bottomRowsUsed);
}

}  // namespace
