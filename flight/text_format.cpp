/*
 * Prints a number through a format text that may come from a settings file. FormatTakes compares
 * the format's conversions with the kinds of argument the caller will pass. The two Format
 * functions print only when they agree, and otherwise copy the format as plain text.
 */
#include "flight/text_format.h"

#include <cstdio>

#include "core/strings.h"

namespace {

bool _IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips at most three digits; false when there are more.
bool _SkipNumber(const char*& p) {
    // No digits at all is fine too; "999" passes and "1000" does not, which bounds the width and
    // precision.
    int digits = 0;
    while (_IsDigit(*p)) {
        if (++digits > 3) return false;
        ++p;
    }
    return true;
}

// The argument kind a conversion letter takes, 0 for one the flight never passes.
char _KindOf(char conversion, bool longModifier) {
    switch (conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
        // With an 'l' these would read a long where an int is passed. Before 'f' it changes
        // nothing.
        return longModifier ? 0 : 'd';
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        return 'f';
    case 's':
        return longModifier ? 0 : 's';
    default:
        return 0;
    }
}

}  // namespace

bool FormatTakes(const char* format, const char* expected) {
    if (!format) return false;
    if (!expected) expected = "";
    const char* next = expected;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        // "%%" prints a percent sign and uses up no argument.
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        if (!_SkipNumber(p)) return false;
        if (*p == '.') {
            ++p;
            if (!_SkipNumber(p)) return false;
        }
        bool longModifier = false;
        if (*p == 'l') {
            longModifier = true;
            ++p;
        }
        char kind = _KindOf(*p, longModifier);
        // At the end of expected, *next is 0, so a surplus conversion is refused, as are '*' and
        // 'n'.
        if (!kind || *next != kind) return false;
        ++next;
    }
    // Fewer conversions than expected are accepted, since printf ignores spare arguments: "SHOT"
    // passes for "d".
    return true;
}

void FormatWithInt(char* buffer, int size, const char* format, int value) {
    if (!buffer || size < 1) return;
    if (FormatTakes(format, "d")) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(buffer, static_cast<size_t>(size), format, value);
#pragma GCC diagnostic pop
    } else {
        StrCopy(buffer, format, size);
    }
}

void FormatWithDouble(char* buffer, int size, const char* format, double value) {
    if (!buffer || size < 1) return;
    if (FormatTakes(format, "f")) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(buffer, static_cast<size_t>(size), format, value);
#pragma GCC diagnostic pop
    } else {
        StrCopy(buffer, format, size);
    }
}
