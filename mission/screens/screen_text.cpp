/*
 * Formats printf-style wordings against a list of typed arguments. FormatScreenText walks the
 * format, copies plain characters and collects flags, width and precision of a conversion;
 * _ScreenTextConvert then rebuilds a format that fits the argument's actual kind and hands it to
 * snprintf. The wording therefore decides how a value looks, but not the type it is read as.
 */
#include "mission/screens/screen_text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool _ScreenTextIsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool _ScreenTextIsDigit(char c) { return c >= '0' && c <= '9'; }
bool _ScreenTextIsLength(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'z' || c == 'j' || c == 't' || c == 'q'; }

// A text conversion keeps only what applies to a text: '-', width, precision.
std::string _ScreenTextConversionFlags(const std::string& conversionText) {
    std::string out = "%";
    // Starts after the '%'. A '0' with neither a digit nor a '.' before it is the padding flag and
    // is dropped, while one inside a number stays: "%+08.3" becomes "%8.3" and "%-10" stays as it
    // is.
    for (size_t i = 1; i < conversionText.size(); ++i)
        if (conversionText[i] == '-' || conversionText[i] == '.' || (_ScreenTextIsDigit(conversionText[i]) && !(conversionText[i] == '0' && !_ScreenTextIsDigit(conversionText[i - 1]) && conversionText[i - 1] != '.')))
            out += conversionText[i];
    return out;
}

// One conversion with its own flags, width and precision (at most three digits each).
std::string _ScreenTextConvert(const std::string& conversionText, char conversion, const ScreenTextArg& arg) {
    // One conversion yields at most 511 characters; a width such as 999 is cut here by snprintf.
    char buffer[512];
    std::string format = conversionText;
    const std::string text = _ScreenTextConversionFlags(conversionText) + "s";
    switch (conversion) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c':
        if (arg.kind == ScreenTextArg::TEXT) {
            std::snprintf(buffer, sizeof buffer, text.c_str(), arg.text ? arg.text : "");
        } else {
            // A real number met by an integer conversion loses its fraction: 3.7 is written as 3.
            long long value = arg.kind == ScreenTextArg::INTEGER ? arg.integer : static_cast<long long>(arg.real);
            if (conversion == 'c') {
                // Only the low byte is used. A value of 0 ends the converted text at that point.
                std::snprintf(buffer, sizeof buffer, (format + "c").c_str(), static_cast<int>(value) & 0xFF);
            } else {
                // The value is a long long, so the length is always "ll", whatever the wording
                // asked for.
                std::snprintf(buffer, sizeof buffer, (format + "ll" + conversion).c_str(), value);
            }
        }
        break;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        if (arg.kind == ScreenTextArg::TEXT) {
            std::snprintf(buffer, sizeof buffer, text.c_str(), arg.text ? arg.text : "");
        } else {
            double value = arg.kind == ScreenTextArg::REAL ? arg.real : static_cast<double>(arg.integer);
            std::snprintf(buffer, sizeof buffer, (format + conversion).c_str(), value);
        }
        break;
    default:  // 's' and anything else
        if (arg.kind == ScreenTextArg::TEXT) {
            std::snprintf(buffer, sizeof buffer, text.c_str(), arg.text ? arg.text : "");
        } else if (arg.kind == ScreenTextArg::INTEGER) {
            // A number met by %s is written plainly, without the width or flags: "%5s" with 42
            // gives "42".
            std::snprintf(buffer, sizeof buffer, "%lld", arg.integer);
        } else {
            std::snprintf(buffer, sizeof buffer, "%g", arg.real);
        }
        break;
    }
    return buffer;
}

}  // namespace

void FormatScreenText(char* out, int size, const char* format, std::initializer_list<ScreenTextArg> args) {
    if (!out || size <= 0) return;
    std::string result;
    const ScreenTextArg* next = args.begin();
    for (const char* p = format; p && *p;) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        const char* start = p++;
        // "%%" writes one percent sign and takes no argument.
        if (*p == '%') {
            result += '%';
            ++p;
            continue;
        }
        std::string conversionText = "%";
        while (_ScreenTextIsFlag(*p)) conversionText += *p++;
        // A fourth digit is left unread and then fails the conversion test below, so "%1234d"
        // comes out as written.
        int digits = 0;
        while (_ScreenTextIsDigit(*p) && digits < 3) conversionText += *p++, ++digits;
        if (*p == '.') {
            conversionText += *p++;
            digits = 0;
            while (_ScreenTextIsDigit(*p) && digits < 3) conversionText += *p++, ++digits;
        }
        while (_ScreenTextIsLength(*p)) ++p;
        const char conversion = *p;
        // The test for the end of the text must come first, because strchr also finds the
        // terminating zero. A lone '%' at the end is thus copied as it stands, and no argument is
        // used up.
        if (!conversion || !std::strchr("diuxXocfFeEgGs", conversion)) {
            // Not a conversion this formatter knows: the text stands as written.
            result.append(start, static_cast<size_t>(p - start));
            continue;
        }
        ++p;
        // Once the arguments run out, further conversions are skipped without output; surplus
        // arguments are ignored.
        if (next != args.end()) result += _ScreenTextConvert(conversionText, conversion, *next++);
    }
    // Passed through "%s" so that percent signs in the finished text are not read as conversions
    // again.
    std::snprintf(out, static_cast<size_t>(size), "%s", result.c_str());
}
