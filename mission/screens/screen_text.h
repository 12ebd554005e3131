// Texts of the mission screens: sentences whose wording comes from text tables and data files are
// printf-style formats, so the arguments are passed with their types and each conversion takes
// the next one. A conversion never reads an argument that was not given (it writes nothing), and
// a text argument met by a number conversion (or the reverse) is written as what it is, so a
// table's wording cannot make the screen read memory it was not handed.
#pragma once
#include <initializer_list>

struct ScreenTextArg {
    enum Kind { TEXT, INTEGER, REAL } kind;
    const char* text;
    long long integer;
    double real;

    ScreenTextArg(const char* value) : kind(TEXT), text(value), integer(0), real(0.0) {}
    ScreenTextArg(char* value) : kind(TEXT), text(value), integer(0), real(0.0) {}
    ScreenTextArg(int value) : kind(INTEGER), text(nullptr), integer(value), real(0.0) {}
    ScreenTextArg(long value) : kind(INTEGER), text(nullptr), integer(value), real(0.0) {}
    ScreenTextArg(double value) : kind(REAL), text(nullptr), integer(0), real(value) {}
};

// Writes format with the arguments into out, cut and terminated within size. Null format: "".
void FormatScreenText(char* out, int size, const char* format, std::initializer_list<ScreenTextArg> args);
