/*
 * Reads and prints numbers independently of the process locale. Integers are parsed by hand with
 * clamping; fractions pass a check of their first characters before strtod_l sees them, and floats
 * are narrowed from that result. Printing switches the locale only around the one call.
 */
#include "core/numbers.h"

#include <locale.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool _IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Created on first use and shared by reading and printing from then on.
locale_t _CLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

int ParseDecimalInt(const char* text) {
    if (!text) return 0;
    while (_IsBlank(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing however long the text
        // is. The cap is one above INT_MAX so that -2147483648 can still be reached; a positive
        // value is cut to INT_MAX at the end.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

double ParseDecimalDouble(const char* text) {
    if (!text) return 0.0;
    // p only inspects the start; strtod_l reads again from text, blanks and sign included.
    const char* p = text;
    while (_IsBlank(*p)) ++p;
    if (*p == '-' || *p == '+') ++p;
    // Only digits or a point may start a number: this refuses "inf", "nan" and their spellings.
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return 0.0;
    // "0x..." reads as its leading 0 when numbers are decimal only.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;
    double value = strtod_l(text, nullptr, _CLocale());
    // An overflow such as "1e999" comes back as infinity and becomes 0.
    return std::isfinite(value) ? value : 0.0;
}

// "-.5" passes, while "." and "0x1A" do not.
bool StartsWithDecimalNumber(const char* text) {
    if (!text) return false;
    while (_IsBlank(*text)) ++text;
    if (*text == '-' || *text == '+') ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return false;
    if (*text == '.') ++text;
    return *text >= '0' && *text <= '9';
}

float ParseDecimalFloat(const char* text) {
    double value = ParseDecimalDouble(text);
    // Tested before the cast, which is undefined for a value out of range.
    if (value > FLT_MAX || value < -FLT_MAX) return 0.0f;
    return static_cast<float>(value);
}

int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int FormatNumber(char* buffer, int size, const char* format, ...) {
    if (!buffer || size < 1) return 0;
    // uselocale changes the calling thread only, and the previous locale must be put back before
    // returning.
    locale_t previous = uselocale(_CLocale());
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, static_cast<size_t>(size), format, arguments);
    va_end(arguments);
    uselocale(previous);
    return length;
}
