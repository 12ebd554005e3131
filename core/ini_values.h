// Readers of one INI key as a compound value. Each reads the key's text with GetString (default
// "", at most 259 characters), so the key becomes a string key and in add-missing mode a missing
// key is added with an empty value. Pieces are split at ',' ':' or '/', converted on their own
// (decimal only, text after a number ignored, an empty part 0) and never trimmed first.
#pragma once

#include "core/calendar.h"
#include "core/geometry.h"
#include "interfaces/font.h"

class IniFileClass;

struct IniIntPair {
    int first;
    int second;
};

// A heap copy (StrDuplicate) of the text, upper-cased for caseMode 1, lower-cased for 2; null
// when the text is empty. The caller frees it with StrFree.
char* IniReadStringCopy(IniFileClass* ini, const char* section, const char* key, int caseMode);
// Sizes, distances, rates and factors that are later turned into pixels, cells or counts lie
// within -INI_LARGEST_MAGNITUDE..INI_LARGEST_MAGNITUDE: far above any real value, far below where
// a float turned into an int, or an int times a small count, overflows.
constexpr float INI_LARGEST_MAGNITUDE = 1.0e6f;

// Screen positions and sizes in pixels (pairs, widths, heights) lie within this bound either
// way: far beyond any screen, small enough that adding a width or a margin never overflows.
constexpr int INI_LARGEST_SCREEN_COORDINATE = 1000000;

// "a,b"; both 0 without a comma. Pairs are screen positions and sizes: a part beyond
// -INI_LARGEST_SCREEN_COORDINATE..INI_LARGEST_SCREEN_COORDINATE reads as the nearest bound, traced.
IniIntPair IniReadIntPair(IniFileClass* ini, const char* section, const char* key);
// "r,g,b", each clamped to 0..255, packed 0x00RRGGBB; 0 unless there are two commas.
unsigned int IniReadColor(IniFileClass* ini, const char* section, const char* key);
// "x,y"; both 0 without a comma.
float* IniReadFloat2(float out[2], IniFileClass* ini, const char* section, const char* key);
double* IniReadDouble2(double out[2], IniFileClass* ini, const char* section, const char* key);
// "x,y" with an optional ",z" (0 when missing); all 0 without a comma.
Vector3* IniReadFloat3(Vector3* out, IniFileClass* ini, const char* section, const char* key);
float* IniReadFloat3(float out[3], IniFileClass* ini, const char* section, const char* key);
Vector3D* IniReadDouble3(Vector3D* out, IniFileClass* ini, const char* section, const char* key);
// The same for values that must fit where they go (a position, a size): each part outside
// -limit..limit reads as the nearest bound, traced with the file, section and key.
Vector3* IniReadFloat3(Vector3* out, IniFileClass* ini, const char* section, const char* key, float limit);
Vector3D* IniReadDouble3(Vector3D* out, IniFileClass* ini, const char* section, const char* key, double limit);
// "h:m" with an optional ":s", normalised; all fields 0 without a colon.
TimeOfDay* IniReadTime(TimeOfDay* out, IniFileClass* ini, const char* section, const char* key);
// "m/d/y"; "m/y" gives day 1; a single number is the year (January 1st); normalised. A year
// beyond -9999..9999 reads as the nearest bound, traced.
CalendarDate* IniReadDate(CalendarDate* out, IniFileClass* ini, const char* section, const char* key);
// "r,g,b" fractions, each clamped to 0..1 (not a number: 0); false and out unchanged unless there
// are two commas.
bool IniReadColor3(float out[3], IniFileClass* ini, const char* section, const char* key);
// As IniReadColor3 with an optional ",a"; alpha 1.0 when missing.
bool IniReadColor4(float out[4], IniFileClass* ini, const char* section, const char* key);
// TextFontName, TextSize, then TextBold, TextItalic, TextUnderline, TextStrikeOut; false when the
// size is below 1 (no style key is read then).
bool IniReadTextFont(FontDesc* out, IniFileClass* ini, const char* section);
