/*
 * Turns the text under one INI key into a composite value: number pairs, vectors, colours, times,
 * dates, fonts or string copies. The readers of separated values take a private copy of the text,
 * cut it in place with chained splits, and tell from the null pointers how many parts were given
 * before parsing any of them. Too few parts give a fixed fallback or a false return, and the trace
 * helpers only report what was dropped or bounded. Nothing is kept between calls except in the
 * document itself, where a lookup of a missing key can insert that key in add-missing mode.
 */
#include "core/ini_values.h"

#include <cstring>
#include <initializer_list>

#include "core/ini_file.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/strings.h"

namespace {

// Size in bytes of the local copy of one value, ending zero included, so a value has room for at
// most 259 characters.
constexpr int kValueSize = 260;
constexpr int kLatestYear = 9999;

// The array sits in a struct so that it can be returned by value. Each reader then owns its copy,
// and the zeros written by _Split never reach the document's text. Pointers to parts point into
// this copy and must not outlive it.
struct ValueText {
    char text[kValueSize];
};

// A null document reads like an empty value, which is why the first byte is cleared before the
// lookup. Case is left alone here; a caller that wants it changed does so on its copy.
ValueText _ReadValue(IniFileClass* ini, const char* section, const char* key) {
    ValueText value;
    value.text[0] = 0;
    if (ini) ini->GetString(section, key, "", value.text, sizeof value.text, 0);
    return value;
}

// Ends the part at the first separator; the next part, or null when there is no separator.
char* _Split(char* part, char separator) {
    // Null in gives null out, so splits can be chained without a check after each one: with "10"
    // the first split gives null and so does the second.
    if (!part) return nullptr;
    char* found = std::strchr(part, separator);
    if (!found) return nullptr;
    *found = 0;
    // A separator at the very end gives a pointer to an empty string, not null: "10," counts as
    // two parts, "10" as one.
    return found + 1;
}

// A value that was given but has too few parts is read as the short form says (zeros, or the
// colour left as it was); the trace names the key so the user sees which value was dropped.
void _ReportShortValue(IniFileClass* ini, const char* section, const char* key, const ValueText& value,
                       const char* expected, const char* outcome) {
    // A missing or empty value is an ordinary way to leave a setting out, so it takes the fallback
    // without a trace.
    if (StrIsEmpty(value.text)) return;
    // The value as written: the split ended parts at their separators.
    ValueText written = _ReadValue(ini, section, key);
    DebugTrace("Key %s in section %s of %s holds \"%s\" where %s are expected: %s!", key ? key : "",
               section ? section : "", ini ? ini->GetName() : "", written.text, expected, outcome);
}

// Parts that are there but are not numbers read as 0 (an empty part is a plain 0).
void _ReportPartsNotNumbers(IniFileClass* ini, const char* section, const char* key,
                            std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        // Optional parts may be null, such as the third one of "1,2", and are passed over.
        if (!part || StrIsEmpty(part) || StartsWithDecimalNumber(part)) continue;
        bool blank = true;
        // The loop stops at the first character that is neither space nor tab; a part made only of
        // these counts as empty and is not reported.
        for (const char* c = part; *c && blank; ++c) blank = *c == ' ' || *c == '\t';
        if (blank) continue;
        DebugTrace("Key %s in section %s of %s holds \"%s\", which is not a number: read as 0!", key ? key : "",
                   section ? section : "", ini ? ini->GetName() : "", part);
    }
}

// Each part outside -limit..limit reads as the nearest bound, and the trace says so.
double _Bounded(IniFileClass* ini, const char* section, const char* key, double value, double limit) {
    // The limit must not be negative, or no value would lie in the range. Integers pass through
    // double unchanged, so one helper serves integer, float and double readers.
    if (value >= -limit && value <= limit) return value;
    double bound = value < -limit ? -limit : limit;
    DebugTrace("Key %s in section %s of %s holds %g, outside %g..%g: %g used!", key ? key : "", section ? section : "",
               ini ? ini->GetName() : "", value, -limit, limit, bound);
    return bound;
}

// For example, 300 gives 255 and -5 gives 0, so a colour part can't spill into its neighbour when
// shifted.
int _ClampByte(int value) { return value <= 0 ? 0 : (value >= 255 ? 255 : value); }

float _ClampFraction(const char* part) {
    float value = ParseDecimalFloat(part);
    return value <= 0.0f ? 0.0f : (value >= 1.0f ? 1.0f : value);
}

}  // namespace

// Returns null for a missing or empty value, so the caller must check. Otherwise the result is a
// duplicate, needed because the local buffer ends with this function. Case modes other than 1 and
// 2 keep the text as written.
char* IniReadStringCopy(IniFileClass* ini, const char* section, const char* key, int caseMode) {
    ValueText value = _ReadValue(ini, section, key);
    if (StrIsEmpty(value.text)) return nullptr;
    if (caseMode == 1) StrUpper(value.text);
    else if (caseMode == 2) StrLower(value.text);
    return StrDuplicate(value.text);
}

IniIntPair IniReadIntPair(IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* second = _Split(value.text, ',');
    // A single number is not taken as the first of the pair: "5" gives 0, 0.
    if (!second) {
        _ReportShortValue(ini, section, key, value, "two numbers separated by a comma", "both read as 0");
        return {0, 0};
    }
    _ReportPartsNotNumbers(ini, section, key, {value.text, second});
    const double limit = INI_LARGEST_SCREEN_COORDINATE;
    // Braces evaluate left to right, so when both numbers are out of range the first one is traced
    // first.
    return {static_cast<int>(_Bounded(ini, section, key, ParseDecimalInt(value.text), limit)),
            static_cast<int>(_Bounded(ini, section, key, ParseDecimalInt(second), limit))};
}

unsigned int IniReadColor(IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* green = _Split(value.text, ',');
    char* blue = _Split(green, ',');
    if (!blue) {
        _ReportShortValue(ini, section, key, value, "three numbers separated by commas", "read as black");
        return 0;
    }
    _ReportPartsNotNumbers(ini, section, key, {value.text, green, blue});
    // Packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, leaving the top byte 0:
    // "255,128,0" gives 0xFF8000. A missing key also returns 0, so the caller can't tell it from
    // black.
    return static_cast<unsigned int>(_ClampByte(ParseDecimalInt(value.text))) << 16 |
           static_cast<unsigned int>(_ClampByte(ParseDecimalInt(green))) << 8 |
           static_cast<unsigned int>(_ClampByte(ParseDecimalInt(blue)));
}

float* IniReadFloat2(float out[2], IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* second = _Split(value.text, ',');
    if (second) _ReportPartsNotNumbers(ini, section, key, {value.text, second});
    else _ReportShortValue(ini, section, key, value, "two numbers separated by a comma", "both read as 0");
    // Both elements are written on every path, so the caller need not clear the array first.
    out[0] = second ? ParseDecimalFloat(value.text) : 0.0f;
    out[1] = second ? ParseDecimalFloat(second) : 0.0f;
    return out;
}

double* IniReadDouble2(double out[2], IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* second = _Split(value.text, ',');
    if (second) _ReportPartsNotNumbers(ini, section, key, {value.text, second});
    else _ReportShortValue(ini, section, key, value, "two numbers separated by a comma", "both read as 0");
    out[0] = second ? ParseDecimalDouble(value.text) : 0.0;
    out[1] = second ? ParseDecimalDouble(second) : 0.0;
    return out;
}

Vector3* IniReadFloat3(Vector3* out, IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* second = _Split(value.text, ',');
    char* third = _Split(second, ',');
    // The second part decides whether the value counts; the third is optional. "1.5,2" gives 1.5,
    // 2, 0, while "1.5" gives three zeros and a trace.
    if (second) _ReportPartsNotNumbers(ini, section, key, {value.text, second, third});
    else _ReportShortValue(ini, section, key, value, "two or three numbers separated by commas", "all read as 0");
    if (!second) *out = {0.0f, 0.0f, 0.0f};
    else *out = {ParseDecimalFloat(value.text), ParseDecimalFloat(second), third ? ParseDecimalFloat(third) : 0.0f};
    return out;
}

float* IniReadFloat3(float out[3], IniFileClass* ini, const char* section, const char* key) {
    Vector3 value;
    // The argument's type selects the Vector3 overload, so both forms share one set of parsing
    // rules.
    IniReadFloat3(&value, ini, section, key);
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    return out;
}

Vector3D* IniReadDouble3(Vector3D* out, IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* second = _Split(value.text, ',');
    char* third = _Split(second, ',');
    if (second) _ReportPartsNotNumbers(ini, section, key, {value.text, second, third});
    else _ReportShortValue(ini, section, key, value, "two or three numbers separated by commas", "all read as 0");
    if (!second) *out = {0.0, 0.0, 0.0};
    else *out = {ParseDecimalDouble(value.text), ParseDecimalDouble(second), third ? ParseDecimalDouble(third) : 0.0};
    return out;
}

Vector3D* IniReadDouble3(Vector3D* out, IniFileClass* ini, const char* section, const char* key, double limit) {
    IniReadDouble3(out, ini, section, key);
    // Each component is bounded on its own: with limit 100, "250,-3,0" becomes 100, -3, 0. This
    // changes the vector's direction, not just its length.
    out->x = _Bounded(ini, section, key, out->x, limit);
    out->y = _Bounded(ini, section, key, out->y, limit);
    out->z = _Bounded(ini, section, key, out->z, limit);
    return out;
}

Vector3* IniReadFloat3(Vector3* out, IniFileClass* ini, const char* section, const char* key, float limit) {
    IniReadFloat3(out, ini, section, key);
    // The component and limit widen to double without loss, so casting the result back gives
    // exactly the component or the bound.
    out->x = static_cast<float>(_Bounded(ini, section, key, out->x, limit));
    out->y = static_cast<float>(_Bounded(ini, section, key, out->y, limit));
    out->z = static_cast<float>(_Bounded(ini, section, key, out->z, limit));
    return out;
}

TimeOfDay* IniReadTime(TimeOfDay* out, IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* minutes = _Split(value.text, ':');
    char* seconds = _Split(minutes, ':');
    if (!minutes) {
        _ReportShortValue(ini, section, key, value, "hours and minutes separated by a colon", "read as 00:00");
        out->Clear();
        return out;
    }
    // Seconds are optional: "7:30" passes 7, 30, 0. The parts go to Set without a range check or a
    // not-a-number trace here.
    out->Set(ParseDecimalInt(value.text), ParseDecimalInt(minutes), seconds ? ParseDecimalInt(seconds) : 0);
    return out;
}

CalendarDate* IniReadDate(CalendarDate* out, IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* second = _Split(value.text, '/');
    char* third = _Split(second, '/');
    // The order of the parts depends on their number: "5/17/2031" passes 2031, 5, 17, "5/2031"
    // passes 2031, 5, 1, and "2031" passes 2031, 1, 1. One part is therefore enough, and no short
    // value is reported.
    if (third) *out = CalendarDate(ParseDecimalInt(third), ParseDecimalInt(value.text), ParseDecimalInt(second));
    else if (second) *out = CalendarDate(ParseDecimalInt(second), ParseDecimalInt(value.text), 1);
    else *out = CalendarDate(ParseDecimalInt(value.text), 1, 1);
    // Runs before the year check, so the check sees the year that normalizing leaves.
    out->Normalize();
    // Years are written with at most four digits; one far beyond would overflow every count of
    // days, months or seconds made from it.
    if (out->year > kLatestYear || out->year < -kLatestYear) {
        int year = out->year > 0 ? kLatestYear : -kLatestYear;
        DebugTrace("Key %s in section %s of %s holds the year %d, outside %d..%d: %d used!", key ? key : "",
                   section ? section : "", ini ? ini->GetName() : "", out->year, -kLatestYear, kLatestYear, year);
        // Must follow the trace, which still prints the year as it was read.
        out->year = year;
        // The year has changed under the same month and day, so the date is normalized again.
        out->Normalize();
    }
    return out;
}

bool IniReadColor3(float out[3], IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* green = _Split(value.text, ',');
    char* blue = _Split(green, ',');
    // On false the array is untouched, even for a missing key, so the caller can put its default
    // colour there first and ignore the result.
    if (!blue) {
        _ReportShortValue(ini, section, key, value, "three numbers separated by commas", "the colour is left as it was");
        return false;
    }
    out[0] = _ClampFraction(value.text);
    out[1] = _ClampFraction(green);
    out[2] = _ClampFraction(blue);
    return true;
}

bool IniReadColor4(float out[4], IniFileClass* ini, const char* section, const char* key) {
    ValueText value = _ReadValue(ini, section, key);
    char* green = _Split(value.text, ',');
    char* blue = _Split(green, ',');
    char* alpha = _Split(blue, ',');
    if (!blue) {
        _ReportShortValue(ini, section, key, value, "three or four numbers separated by commas",
                          "the colour is left as it was");
        return false;
    }
    out[0] = _ClampFraction(value.text);
    out[1] = _ClampFraction(green);
    out[2] = _ClampFraction(blue);
    // An absent fourth part means 1, fully opaque by the usual convention: "0.5,0.5,0.5" ends with
    // alpha 1.
    out[3] = alpha ? _ClampFraction(alpha) : 1.0f;
    return true;
}

bool IniReadTextFont(FontDesc* out, IniFileClass* ini, const char* section) {
    if (!out) return false;
    // Cleared before the document is checked, so a null document still leaves a defined, empty
    // description.
    out->name[0] = 0;
    out->size = 0;
    out->flags = 0;
    if (!ini) return false;
    ini->GetString(section, "TextFontName", "", out->name, sizeof out->name, 0);
    out->size = ini->GetInt(section, "TextSize", 0);
    // A size below 1, or none given, means no font. The name may already be filled in by then, so
    // callers must go by the return value. The style keys are not looked up in that case, so
    // add-missing mode doesn't insert them.
    if (out->size < 1) return false;
    if (ini->GetBool(section, "TextBold", 0)) out->flags |= FONT_BOLD;
    if (ini->GetBool(section, "TextItalic", 0)) out->flags |= FONT_ITALIC;
    if (ini->GetBool(section, "TextUnderline", 0)) out->flags |= FONT_UNDERLINE;
    if (ini->GetBool(section, "TextStrikeOut", 0)) out->flags |= FONT_STRIKE_OUT;
    return true;
}
