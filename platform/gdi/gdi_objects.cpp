// Contexts, bitmaps and fonts, and the text drawn with them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi.h"

namespace {

// Tells which struct a handle really points at, as the handle types have no virtual functions.
// SelectObject and DeleteObject cast by it and take whatever is not a bitmap for a font.
enum ObjectKind { kBitmapObject = 1, kFontObject = 2 };

// Owns its pixels, which come from calloc and so must go back through free. Rows are width pixels
// apart with no padding. selections counts the contexts a created bitmap is selected into, and
// DeleteObject refuses while it is above zero.
struct Bitmap : GdiBitmapTag {
    int width = 0;
    int height = 0;
    bool topDown = true;
    uint32_t* pixels = nullptr;
    int selections = 0;
    ~Bitmap() { std::free(pixels); }

    // y counts from the top of the picture whichever way the rows are stored. In a bottom-up
    // bitmap of height 4, row 0 is the fourth in memory. There is no range check, so callers clip
    // y first.
    uint32_t* Row(int y) { return pixels + static_cast<size_t>(topDown ? y : height - 1 - y) * width; }
};

// A null face marks the stock font, and the text functions return FALSE for it.
struct Font : GdiFontTag {
    std::unique_ptr<gdi::FontFace> face;
    int selections = 0;
};

// What a new context holds, as in Windows: a 1 x 1 bitmap and a font (here one without a face,
// which measures and draws nothing). Never deleted; held in static storage, so a library that
// links this layer and is unloaded leaves nothing behind.
Bitmap* _StockBitmap() {
    static Bitmap stock;
    // Filled in on first use; later calls find pixels set and return the same object.
    if (!stock.pixels) {
        stock.objectKind = kBitmapObject;
        stock.width = 1;
        stock.height = 1;
        stock.pixels = static_cast<uint32_t*>(std::calloc(1, 4));
    }
    return &stock;
}

Font* _StockFont() {
    static Font stock;
    stock.objectKind = kFontObject;
    return &stock;
}

bool _IsStock(const void* object) { return object == _StockBitmap() || object == _StockFont(); }

// Borrows its bitmap and font and never deletes them. A new one starts on the stock objects
// without raising their counts, which matter only for created objects: DeleteObject answers for
// stock ones before it reads a count.
struct Context : GdiContextTag {
    Bitmap* bitmap = _StockBitmap();
    Font* font = _StockFont();
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    UINT align = TA_TOP | TA_LEFT;
};

// Handles this layer made and has not deleted: anything else is refused, never dereferenced.
std::set<const void*>& _Live() {
    // Holds the addresses of contexts, bitmaps and fonts alike. Stock objects are not in it, so
    // _IsLive checks for them separately.
    static std::set<const void*> live;
    return live;
}

bool _IsLive(const void* handle) { return handle && (_Live().count(handle) > 0 || _IsStock(handle)); }

Context* _Context(HDC handle) { return _IsLive(handle) ? static_cast<Context*>(handle) : nullptr; }

// Swaps red and blue, as a COLORREF has red in the low byte and a pixel has it in bits 16 to 23:
// RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000.
uint32_t _Pixel(COLORREF color) { return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF); }

// Moves each of the three colour bytes from under towards over by coverage / 255; the top byte of
// the result is 0.
uint32_t _Blend(uint32_t under, uint32_t over, int coverage) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((under >> shift) & 0xFF), b = static_cast<int>((over >> shift) & 0xFF);
        // Division truncates towards zero, so the 127 takes the sign of the difference to round
        // both ways alike. From 200 to 100 at coverage 128 it is (-12800 - 127) / 255 = -50,
        // giving 150. Coverage 255 gives exactly the new colour.
        int mixed = a + ((b - a) * coverage + (b >= a ? 127 : -127)) / 255;
        result |= static_cast<uint32_t>(mixed) << shift;
    }
    return result;
}

// Cuts the area down to both the clip and the bitmap, since a caller's clip may reach outside the
// pixels. Where nothing remains, the row loop does not run or the max below makes the span empty.
void _Fill(Bitmap& bitmap, RECT area, const RECT& clip, uint32_t pixel) {
    area.left = std::max({area.left, clip.left, LONG{0}});
    area.top = std::max({area.top, clip.top, LONG{0}});
    area.right = std::min({area.right, clip.right, static_cast<LONG>(bitmap.width)});
    area.bottom = std::min({area.bottom, clip.bottom, static_cast<LONG>(bitmap.height)});
    for (LONG y = area.top; y < area.bottom; ++y)
        std::fill(bitmap.Row(y) + area.left, bitmap.Row(y) + std::max(area.left, area.right), pixel);
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
    Context* context = new Context();
    context->contextKind = 0;
    _Live().insert(context);
    return context;
}

BOOL DeleteDC(HDC handle) {
    Context* context = _Context(handle);
    if (!context)
        return FALSE;
    // Releasing the counts lets DeleteObject accept these objects again.
    --context->bitmap->selections;
    --context->font->selections;
    _Live().erase(context);
    delete context;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared before any check, so the caller sees null on every failure path.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The sign of biHeight only gives the row order; the size is its absolute value.
    LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // The 16384 limits cap the allocation at 16384 * 16384 * 4 bytes, 1 GiB.
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 || height <= 0 ||
        header.biWidth > 16384 || height > 16384)
        return nullptr;
    uint32_t* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(header.biWidth) * height, 4));
    if (!pixels)
        return nullptr;
    Bitmap* bitmap = new Bitmap();
    bitmap->objectKind = kBitmapObject;
    bitmap->width = header.biWidth;
    bitmap->height = height;
    bitmap->topDown = header.biHeight < 0;
    bitmap->pixels = pixels;
    _Live().insert(static_cast<GdiObjectTag*>(bitmap));
    // The caller gets the bitmap's own memory, not a copy: writes show up at once, and the pointer
    // dies with DeleteObject.
    if (bits)
        *bits = pixels;
    return bitmap;
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD charSet, DWORD, DWORD,
                  DWORD quality, DWORD, LPCSTR faceName) {
    gdi::FontRequest request{faceName ? faceName : "",          height, weight >= 600, italic != 0,
                             quality != NONANTIALIASED_QUALITY, charSet};
    std::unique_ptr<gdi::FontFace> face = gdi::FontFace::Open(request);
    if (!face)
        return nullptr;
    Font* font = new Font();
    font->objectKind = kFontObject;
    font->face = std::move(face);
    _Live().insert(static_cast<GdiObjectTag*>(font));
    return font;
}

// Exchanges one object and moves the selection count from the old to the new. Selecting what is
// already selected leaves its count as it was. The returned handle is what a caller selects back
// before deleting its own object.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Context* context = _Context(handle);
    if (!context || !_IsLive(object))
        return HGDI_ERROR;
    if (object->objectKind == kBitmapObject) {
        Bitmap* previous = context->bitmap;
        context->bitmap = static_cast<Bitmap*>(object);
        ++context->bitmap->selections;
        --previous->selections;
        return previous;
    }
    Font* previous = context->font;
    context->font = static_cast<Font*>(object);
    ++context->font->selections;
    --previous->selections;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!_IsLive(object))
        return FALSE;
    // Must come before the count checks and the delete, as stock objects live in static storage.
    if (_IsStock(object))
        return TRUE;
    if (object->objectKind == kBitmapObject) {
        Bitmap* bitmap = static_cast<Bitmap*>(object);
        if (bitmap->selections > 0)
            return FALSE;
        // Once out of the live set the handle is refused everywhere. The delete goes through the
        // real type, because the tag struct has no virtual destructor.
        _Live().erase(object);
        delete bitmap;
        return TRUE;
    }
    Font* font = static_cast<Font*>(object);
    if (font->selections > 0)
        return FALSE;
    _Live().erase(object);
    delete font;
    return TRUE;
}

// Nothing is stored: MM_TEXT is the one mode there is, so it is also the previous mode.
int SetMapMode(HDC handle, int mode) { return _Context(handle) && mode == MM_TEXT ? MM_TEXT : 0; }

COLORREF SetTextColor(HDC handle, COLORREF color) {
    Context* context = _Context(handle);
    if (!context)
        return CLR_INVALID;
    COLORREF previous = context->textColor;
    // Keeping 24 bits means a returned previous colour can never look like CLR_INVALID.
    context->textColor = color & 0xFFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    Context* context = _Context(handle);
    if (!context)
        return CLR_INVALID;
    COLORREF previous = context->backgroundColor;
    context->backgroundColor = color & 0xFFFFFF;
    return previous;
}

UINT SetTextAlign(HDC handle, UINT align) {
    Context* context = _Context(handle);
    if (!context)
        return GDI_ERROR;
    UINT previous = context->align;
    context->align = align;
    return previous;
}

// Adds up the same rounded advances that ExtTextOutA steps by when it has no dx, so measured and
// drawn widths agree. A count of 0 gives width 0 and the full cell height.
BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, SIZE* size) {
    Context* context = _Context(handle);
    if (!context || !context->font->face || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    LONG width = 0;
    for (int i = 0; i < count; ++i)
        width += context->font->face->Glyph(static_cast<unsigned char>(text[i])).advance;
    size->cx = width;
    size->cy = context->font->face->CellHeight();
    return TRUE;
}

// Fills the optional rectangle, then the text's cell, then blends the glyphs over it. The whole
// width is summed before drawing because alignment and the cell both need it.
BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    Context* context = _Context(handle);
    if (!context || !context->font->face || (count > 0 && !text))
        return FALSE;
    Bitmap& bitmap = *context->bitmap;
    gdi::FontFace& face = *context->font->face;
    RECT clip = {0, 0, bitmap.width, bitmap.height};
    if ((options & ETO_CLIPPED) && rect)
        clip = *rect;
    uint32_t background = _Pixel(context->backgroundColor), foreground = _Pixel(context->textColor);
    if ((options & ETO_OPAQUE) && rect)
        _Fill(bitmap, *rect, clip, background);

    LONG width = 0;
    for (UINT i = 0; i < count; ++i)
        width += dx ? dx[i] : face.Glyph(static_cast<unsigned char>(text[i])).advance;
    // TA_CENTER (6) includes the TA_RIGHT bit (2), and TA_BASELINE (24) the TA_BOTTOM bit (8).
    // Each therefore serves as the mask for its direction, and the results are compared whole
    // rather than bit by bit.
    UINT horizontal = context->align & TA_CENTER, vertical = context->align & TA_BASELINE;
    // x is the left edge, middle or right edge of the text: centred at 100 with width 41, it
    // starts at 100 - 20 = 80.
    LONG left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
    LONG top = vertical == TA_BASELINE ? y - face.Ascent() : vertical == TA_BOTTOM ? y - face.CellHeight() : y;
    _Fill(bitmap, RECT{left, top, left + width, top + face.CellHeight()}, clip, background);

    LONG penX = left, baseline = top + face.Ascent();
    for (UINT i = 0; i < count; ++i) {
        const gdi::GlyphImage& glyph = face.Glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < glyph.rows; ++row) {
            // glyph.top counts upwards from the baseline while py grows downwards, hence the
            // subtraction. With the baseline at 18 and top 12, the first row lands on 6.
            LONG py = baseline - glyph.top + row;
            // Checked against the bitmap as well as the clip, because a rectangle from ETO_CLIPPED
            // may extend past the pixels. Row does no checking of its own.
            if (py < std::max(clip.top, LONG{0}) || py >= std::min(clip.bottom, static_cast<LONG>(bitmap.height)))
                continue;
            uint32_t* line = bitmap.Row(py);
            for (int column = 0; column < glyph.width; ++column) {
                LONG px = penX + glyph.left + column;
                int coverage = glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
                if (coverage == 0 || px < std::max(clip.left, LONG{0}) ||
                    px >= std::min(clip.right, static_cast<LONG>(bitmap.width)))
                    continue;
                line[px] = _Blend(line[px], foreground, coverage);
            }
        }
        // A dx entry replaces the glyph's advance, just as it did in the width sum above; the two
        // must stay in step or the text leaves its filled cell.
        penX += dx ? dx[i] : glyph.advance;
    }
    return TRUE;
}

BOOL GdiFlush() { return TRUE; }
