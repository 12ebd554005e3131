/*
 * Converts runs of pixels through one common form, a DWORD with alpha in the top byte and blue in
 * the lowest. Decoding cuts a packed pixel into channels, brings narrow ones to 8 bits with _Widen
 * and joins them with _Argb; encoding splits the DWORD again and scales with _Narrow or
 * _Luminance. BytesPerPixel also decides which formats EncodePixels refuses. No state is kept
 * between calls, so a caller whose rows are padded converts one row per call.
 */
#include "platform/d3d8/pixel_formats.h"

namespace d3d8 {
namespace {

// Repeats the bits of a narrow channel until 8 are filled, so 0 stays 0 and the largest value
// becomes exactly 255. A plain shift would leave full 5-bit white at 248. With 5 bits, 16 gives
// 128 | 4 = 132. The value must already be masked to its width, or stray bits spill into the
// result.
DWORD _Widen(DWORD value, int bits) {
    switch (bits) {
        case 1:
            return value ? 255 : 0;
        case 2:
            return value * 0x55;
        case 3:
            return (value << 5) | (value << 2) | (value >> 1);
        case 4:
            return value * 0x11;
        case 5:
            return (value << 3) | (value >> 2);
        case 6:
            return (value << 2) | (value >> 4);
        default:
            return value;
    }
}

// Scales 0..255 to 0..top; adding 127 before the division rounds to the nearest step instead of
// down. It undoes _Widen: 132 at 5 bits gives (132 * 31 + 127) / 255 = 16.
DWORD _Narrow(DWORD value, int bits) {
    DWORD top = (1u << bits) - 1;
    return (value * top + 127) / 255;
}

DWORD _Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return (a << 24) | (r << 16) | (g << 8) | b; }

DWORD _Luminance(DWORD argb) {
    float r = static_cast<float>((argb >> 16) & 0xFF);
    float g = static_cast<float>((argb >> 8) & 0xFF);
    float b = static_cast<float>(argb & 0xFF);
    // The weights add up to 1, so a grey pixel keeps its value, and the 0.5 rounds when the cast
    // cuts off the fraction. Pure green gives 182.376 + 0.5, hence 182. White reaches about 255.5
    // and is caught by the limit below.
    float l = 0.2126f * r + 0.7152f * g + 0.0722f * b + 0.5f;
    return l >= 255.0f ? 255 : static_cast<DWORD>(l);
}

}  // namespace

UINT BytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_DXT1:
            return 4;
        case D3DFMT_R8G8B8:
            return 3;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_A8L8:
            return 2;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_P8:
            return 1;
        // Zero doubles as the answer "no plain colour layout"; EncodePixels relies on it.
        default:
            return 0;
    }
}

bool IsDepthFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D32:
        case D3DFMT_D15S1:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D16:
            return true;
        default:
            return false;
    }
}

// These three are a subset of what IsDepthFormat accepts, so true here implies a depth format.
bool HasStencil(D3DFORMAT format) {
    return format == D3DFMT_D15S1 || format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4;
}

void DecodePixels(D3DFORMAT format, const BYTE* source, DWORD* argb, UINT count, const PALETTEENTRY* palette) {
    for (UINT i = 0; i < count; ++i) {
        // Stays 0, black with zero alpha, for a format without a case and for P8 without a
        // palette.
        DWORD out = 0;
        switch (format) {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_DXT1: {
                const BYTE* p = source + i * 4;
                // In memory the bytes run blue, green, red, alpha, the little-endian order of the
                // DWORD.
                out = _Argb(p[3], p[2], p[1], p[0]);
                break;
            }
            case D3DFMT_X8R8G8B8: {
                const BYTE* p = source + i * 4;
                out = _Argb(255, p[2], p[1], p[0]);
                break;
            }
            case D3DFMT_R8G8B8: {
                const BYTE* p = source + i * 3;
                out = _Argb(255, p[2], p[1], p[0]);
                break;
            }
            case D3DFMT_R5G6B5:
            case D3DFMT_X1R5G5B5:
            case D3DFMT_A1R5G5B5:
            case D3DFMT_A4R4G4B4:
            case D3DFMT_X4R4G4B4:
            case D3DFMT_A8R3G3B2:
            case D3DFMT_A8L8: {
                // Built from single bytes, low one first, so the source needs no alignment. Bytes
                // 00 F8 give 0xF800, which as R5G6B5 has red 31 and decodes to 0xFFFF0000. The
                // topmost field needs no mask below, since v holds just 16 bits.
                DWORD v = static_cast<DWORD>(source[i * 2]) | (static_cast<DWORD>(source[i * 2 + 1]) << 8);
                if (format == D3DFMT_R5G6B5)
                    out = _Argb(255, _Widen(v >> 11, 5), _Widen((v >> 5) & 0x3F, 6), _Widen(v & 0x1F, 5));
                else if (format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5)
                    out = _Argb(format == D3DFMT_A1R5G5B5 ? _Widen(v >> 15, 1) : 255, _Widen((v >> 10) & 0x1F, 5),
                                _Widen((v >> 5) & 0x1F, 5), _Widen(v & 0x1F, 5));
                else if (format == D3DFMT_A4R4G4B4 || format == D3DFMT_X4R4G4B4)
                    out = _Argb(format == D3DFMT_A4R4G4B4 ? _Widen(v >> 12, 4) : 255, _Widen((v >> 8) & 0xF, 4),
                                _Widen((v >> 4) & 0xF, 4), _Widen(v & 0xF, 4));
                else if (format == D3DFMT_A8R3G3B2)
                    out = _Argb(v >> 8, _Widen((v >> 5) & 7, 3), _Widen((v >> 2) & 7, 3), _Widen(v & 3, 2));
                else
                    out = _Argb(v >> 8, v & 0xFF, v & 0xFF, v & 0xFF);
                break;
            }
            case D3DFMT_R3G3B2: {
                DWORD v = source[i];
                out = _Argb(255, _Widen(v >> 5, 3), _Widen((v >> 2) & 7, 3), _Widen(v & 3, 2));
                break;
            }
            case D3DFMT_A8:
                out = _Argb(source[i], 255, 255, 255);
                break;
            case D3DFMT_L8:
                out = _Argb(255, source[i], source[i], source[i]);
                break;
            case D3DFMT_P8:
                if (palette) {
                    // The index is a whole byte, so the palette must cover each index the pixels
                    // use, up to 256 entries.
                    const PALETTEENTRY& e = palette[source[i]];
                    out = _Argb(e.peFlags, e.peRed, e.peGreen, e.peBlue);
                }
                break;
            default:
                break;
        }
        argb[i] = out;
    }
}

bool EncodePixels(D3DFORMAT format, const DWORD* argb, BYTE* destination, UINT count) {
    // Tested before the loop, so a refused format leaves the destination untouched and fails even
    // with a count of 0. P8 has a size and therefore needs its own test.
    if (BytesPerPixel(format) == 0 || format == D3DFMT_P8)
        return false;
    for (UINT i = 0; i < count; ++i) {
        DWORD c = argb[i];
        DWORD a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        DWORD v = 0;
        switch (format) {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
            case D3DFMT_DXT1: {
                BYTE* p = destination + i * 4;
                p[0] = static_cast<BYTE>(b);
                p[1] = static_cast<BYTE>(g);
                p[2] = static_cast<BYTE>(r);
                p[3] = static_cast<BYTE>(format == D3DFMT_X8R8G8B8 ? 255 : a);
                // The 32-, 24- and 8-bit cases store their bytes themselves and continue past the
                // 16-bit store at the end of the loop; the 16-bit cases break to reach it.
                continue;
            }
            case D3DFMT_R8G8B8: {
                BYTE* p = destination + i * 3;
                p[0] = static_cast<BYTE>(b);
                p[1] = static_cast<BYTE>(g);
                p[2] = static_cast<BYTE>(r);
                continue;
            }
            case D3DFMT_R5G6B5:
                // Colour 0xFFFF8000 narrows to red 31, green 32 and blue 0, which packs to 0xFC00.
                v = (_Narrow(r, 5) << 11) | (_Narrow(g, 6) << 5) | _Narrow(b, 5);
                break;
            case D3DFMT_X1R5G5B5:
            case D3DFMT_A1R5G5B5:
                // One bit of alpha is set from 128 upwards, the same split as rounding to the
                // nearest step. The unused X bit is written as 1.
                v = ((format == D3DFMT_A1R5G5B5 ? (a >= 128 ? 1u : 0u) : 1u) << 15) | (_Narrow(r, 5) << 10) |
                    (_Narrow(g, 5) << 5) | _Narrow(b, 5);
                break;
            case D3DFMT_A4R4G4B4:
            case D3DFMT_X4R4G4B4:
                v = ((format == D3DFMT_A4R4G4B4 ? _Narrow(a, 4) : 15u) << 12) | (_Narrow(r, 4) << 8) |
                    (_Narrow(g, 4) << 4) | _Narrow(b, 4);
                break;
            case D3DFMT_A8R3G3B2:
                v = (a << 8) | (_Narrow(r, 3) << 5) | (_Narrow(g, 3) << 2) | _Narrow(b, 2);
                break;
            case D3DFMT_A8L8:
                v = (a << 8) | _Luminance(c);
                break;
            case D3DFMT_R3G3B2:
                destination[i] = static_cast<BYTE>((_Narrow(r, 3) << 5) | (_Narrow(g, 3) << 2) | _Narrow(b, 2));
                continue;
            case D3DFMT_A8:
                destination[i] = static_cast<BYTE>(a);
                continue;
            case D3DFMT_L8:
                destination[i] = static_cast<BYTE>(_Luminance(c));
                continue;
            // Not reached for formats that passed the test at the top; a new format in
            // BytesPerPixel needs a case here as well.
            default:
                return false;
        }
        // Low byte first, the mirror of how DecodePixels reads 16-bit pixels.
        destination[i * 2] = static_cast<BYTE>(v & 0xFF);
        destination[i * 2 + 1] = static_cast<BYTE>(v >> 8);
    }
    return true;
}

}  // namespace d3d8
