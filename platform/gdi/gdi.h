// The GDI subset the renderer draws its font textures with: a memory context, a 32-bit DIB
// section, a font chosen by face name and cell height, and text measured and drawn into the
// bitmap with grey-level anti-aliasing. Rasterised with FreeType; faces found through
// fontconfig, so common Windows face names reach their metric-compatible equivalents.
#pragma once
#include "platform/d3d8/windows_types.h"

// Handles point at objects of this layer; the kind is the layer's own bookkeeping.
struct GdiObjectTag {
    int objectKind;
};
struct GdiBitmapTag : GdiObjectTag {};
struct GdiFontTag : GdiObjectTag {};
struct GdiContextTag {
    int contextKind;
};
typedef GdiObjectTag* HGDIOBJ;
typedef GdiBitmapTag* HBITMAP;
typedef GdiFontTag* HFONT;
typedef GdiContextTag* HDC;

#define RGB(r, g, b)                                                                               \
    static_cast<COLORREF>((static_cast<DWORD>(r) & 0xFF) | ((static_cast<DWORD>(g) & 0xFF) << 8) | \
                          ((static_cast<DWORD>(b) & 0xFF) << 16))

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(~static_cast<uintptr_t>(0)))

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows top first
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr int MM_TEXT = 1;

constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SYMBOL_CHARSET = 2;
constexpr DWORD HEBREW_CHARSET = 177;
constexpr DWORD ARABIC_CHARSET = 178;
constexpr DWORD GREEK_CHARSET = 161;
constexpr DWORD TURKISH_CHARSET = 162;
constexpr DWORD VIETNAMESE_CHARSET = 163;
constexpr DWORD BALTIC_CHARSET = 186;
constexpr DWORD RUSSIAN_CHARSET = 204;
constexpr DWORD EASTEUROPE_CHARSET = 238;

constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0;

// A memory context holding the stock objects (a 1 x 1 bitmap and a font that draws nothing),
// text black on white, TA_TOP | TA_LEFT.
HDC CreateCompatibleDC(HDC reference);
// Deselects what the context holds (it is not deleted).
BOOL DeleteDC(HDC context);

// A 32-bit BI_RGB DIB section (pixels 0x00RRGGBB, zeroed); bits receives the pixels. Other
// depths and compressions give null.
HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// A font. height > 0: the cell height (ascent plus descent) in pixels; height < 0: the em
// height; 0: a 16-pixel cell. weight 600 and above is bold; italic non-zero is italic. The face is
// looked up by name through fontconfig; an unknown name falls back to another face (finally
// DejaVu Sans), so a font is made whenever any face is installed. Characters 128 to 255 take the
// Windows code page of charSet (1252 for ANSI, DEFAULT and charsets without one here). Width,
// angles, precisions and pitch are accepted and not used; the font is always drawn
// anti-aliased unless quality is NONANTIALIASED_QUALITY; underline and strike-out are not drawn.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);

// Selects a bitmap or font; returns the one it replaces, or HGDI_ERROR for a handle this layer
// did not make.
HGDIOBJ SelectObject(HDC context, HGDIOBJ object);
// FALSE (and nothing deleted) for an object still selected into a context or not made here;
// TRUE, deleting nothing, for the stock objects.
BOOL DeleteObject(HGDIOBJ object);

int SetMapMode(HDC context, int mode);  // only MM_TEXT; 0 for any other
COLORREF SetTextColor(HDC context, COLORREF color);
COLORREF SetBkColor(HDC context, COLORREF color);
UINT SetTextAlign(HDC context, UINT align);

// Width: the sum of the characters' advances; height: the font's cell height.
BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int count, SIZE* size);
// Draws into the selected bitmap: the text's cell filled with the background colour, then the
// characters blended over it in the text colour. ETO_OPAQUE also fills the rectangle,
// ETO_CLIPPED clips to it; advances come from dx when given.
BOOL ExtTextOutA(HDC context, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
// Drawing is done when a call returns; nothing to flush.
BOOL GdiFlush();
