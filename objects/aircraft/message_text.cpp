/*
 * Puts one text or integer into a message pattern without trusting the pattern to suit the printf
 * family. FormatOneValue checks the whole pattern first and builds the output only if it holds at
 * most one conversion of the expected kind; otherwise the pattern is copied unformatted.
 */
#include "objects/aircraft/message_text.h"

#include <cstdio>
#include <cstring>

namespace {

bool _IsIntegerConversion(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o'; }

// Length of the conversion at pattern (which starts with '%'): flags, width, precision and the
// conversion letter; 0 when it is not one this formatter takes.
int _ConversionLength(const char* pattern, char kind) {
    int i = 1;
    while (pattern[i] && std::strchr("-+ #0", pattern[i])) ++i;
    while (pattern[i] >= '0' && pattern[i] <= '9') ++i;
    if (pattern[i] == '.') {
        ++i;
        while (pattern[i] >= '0' && pattern[i] <= '9') ++i;
    }
    char c = pattern[i];
    // Keeps a conversion to 13 characters, which with its terminator fits the caller's 16-byte
    // buffer.
    if (i > 12) return 0;
    // A star or a length letter fails here, as either would call for arguments that are not
    // passed.
    if (kind == 's' ? c == 's' : _IsIntegerConversion(c)) return i + 1;
    return 0;
}

// Cuts what does not fit and keeps the output terminated.
void _Append(char* out, int size, int* used, const char* text, int length) {
    for (int i = 0; i < length && *used < size - 1; ++i) out[(*used)++] = text[i];
    out[*used] = '\0';
}

}  // namespace

int FormatOneValue(char* out, int size, const char* pattern, char kind, const char* text, int value) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!pattern) return 0;
    // First pass: the pattern qualifies only with at most one conversion of the kind.
    int conversions = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        int length = _ConversionLength(p, kind);
        // A lone % at the end, as in "100%", also has length 0 and leaves the pattern as it is.
        if (!length || ++conversions > 1) {
            std::snprintf(out, static_cast<size_t>(size), "%s", pattern);
            return 0;
        }
        p += length - 1;
    }
    int used = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            _Append(out, size, &used, p, 1);
            continue;
        }
        if (p[1] == '%') {
            _Append(out, size, &used, "%", 1);
            ++p;
            continue;
        }
        int length = _ConversionLength(p, kind);
        char conversion[16];
        std::memcpy(conversion, p, static_cast<size_t>(length));
        conversion[length] = '\0';
        // A longer piece is cut to 299 characters.
        char piece[300];
        if (kind == 's')
            std::snprintf(piece, sizeof piece, conversion, text ? text : "");
        else
            std::snprintf(piece, sizeof piece, conversion, value);
        _Append(out, size, &used, piece, static_cast<int>(std::strlen(piece)));
        p += length - 1;
    }
    // A pattern without a conversion also counts as formatted, with %% reduced to %.
    return 1;
}
