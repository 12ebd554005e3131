/*
 * Builds a 256-entry table from byte to Unicode code point for a GDI character set. The set's
 * number picks a Windows code page name, and iconv converts the upper 128 bytes one at a time. The
 * lower half is plain ASCII and needs no converter.
 */
#include "platform/gdi/code_pages.h"

#include <iconv.h>

namespace gdi {
namespace {

const char* _CodePageOf(uint32_t charSet) {
    switch (charSet) {
        case 238:
            return "CP1250";  // EASTEUROPE_CHARSET
        case 204:
            return "CP1251";  // RUSSIAN_CHARSET
        case 161:
            return "CP1253";  // GREEK_CHARSET
        case 162:
            return "CP1254";  // TURKISH_CHARSET
        case 177:
            return "CP1255";  // HEBREW_CHARSET
        case 178:
            return "CP1256";  // ARABIC_CHARSET
        case 186:
            return "CP1257";  // BALTIC_CHARSET
        case 163:
            return "CP1258";  // VIETNAMESE_CHARSET
        default:
            return "CP1252";
    }
}

}  // namespace

void FillCodePage(uint32_t charSet, uint32_t codePoints[256]) {
    // Upper entries start at 0, so a byte that fails to convert below needs no handling of its
    // own.
    for (uint32_t byte = 0; byte < 256; ++byte)
        codePoints[byte] = byte < 128 ? byte : 0;
    // Naming the byte order keeps iconv from writing a byte order mark ahead of the character.
    iconv_t converter = iconv_open("UTF-32LE", _CodePageOf(charSet));
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // Without the converter, Latin-1 is the closest reading of the upper half.
        for (uint32_t byte = 160; byte < 256; ++byte)
            codePoints[byte] = byte;
        return;
    }
    for (uint32_t byte = 128; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        char* input = &in;
        char* output = reinterpret_cast<char*>(out);
        size_t inputLeft = 1, outputLeft = sizeof out;
        // Returns the converter to its initial state, so no byte is affected by the one before it.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // An entry is set only when all four output bytes were written. In CP1252 byte 0x80 gives
        // AC 20 00 00, which is assembled to 0x20AC.
        if (iconv(converter, &input, &inputLeft, &output, &outputLeft) != static_cast<size_t>(-1) && outputLeft == 0)
            codePoints[byte] = static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
                               (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
    }
    iconv_close(converter);
}

}  // namespace gdi
