#include "objects/aircraft/lookup_table.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/strings.h"
#include "objects/aircraft/aircraft_maths.h"

namespace {

constexpr int DATA_TEXT_SIZE = 4096;
// The Data text holds at most this many numbers (one character and a comma each); every value of
// a longer table past them is a missing one, 0. A table one value longer than this answers as the
// longer one everywhere (beyond it, clamped or extended, the ends are zeros), so a hand-typed
// count of millions costs no more than that.
constexpr int MOST_TABLE_VALUES = DATA_TEXT_SIZE / 2 + 1;

// Comma-separated numbers into count values; missing ones are 0, extra ones ignored. Answers how
// many numbers the text gave.
int _ParseValues(const char* text, float* values, int count) {
    const char* piece = StrIsEmpty(text) ? nullptr : text;
    int given = 0;
    for (int i = 0; i < count; ++i) {
        values[i] = piece ? ParseDecimalFloat(piece) : 0.0f;
        if (piece) {
            ++given;
            piece = std::strchr(piece, ',');
            if (piece) ++piece;
        }
    }
    return given;
}

}  // namespace

void LookupTable1D::Init(float empty, int extrapolateMode) {
    count = 0;
    extrapolate = extrapolateMode;
    step = lastPosition = start = 0.0f;
    emptyValue = empty;
    values = nullptr;
}

float LookupTable1D::_EvaluateOffGrid(float x, float u) const {
    int i;
    if (u >= 0.0f) {
        if (!extrapolate) return values[count - 1];
        i = count - 2;
    } else {
        // Below the grid, and a NaN abscissa, which compares false everywhere.
        if (!extrapolate || std::isnan(u)) return values[0];
        i = 0;
    }
    return _Interpolate(x, i);
}

void LookupTable1D::Free() {
    FreeBlockMemory(values);
    values = nullptr;
    count = 0;
}

void ReadLookupTable(IniFileClass* ini, const char* section, const char* prefix, const char* suffix, bool angleTable,
                     LookupTable1D* table) {
    char key[128];
    std::snprintf(key, sizeof key, "%s%sNumData", prefix, suffix);
    int count = ini->GetInt(section, key, 0);
    if (count <= 0) return;
    std::snprintf(key, sizeof key, "%s%sDeltaX", prefix, suffix);
    float step = ini->GetFloat(section, key, 0.0f);
    std::snprintf(key, sizeof key, "%s%sStartX", prefix, suffix);
    float start = ini->GetFloat(section, key, 0.0f);
    if (angleTable && step > 0.0f) {
        step *= DEGREES_TO_RADIANS;
        start *= DEGREES_TO_RADIANS;
    }
    if (count >= 2 && !(step > 0.0f)) {
        DebugTrace("Table %s%s of section %s of %s has %d values and a step of %f!", prefix, suffix, section,
                   ini->GetName(), count, static_cast<double>(step));
        table->Free();
        return;
    }
    int declared = count;
    if (count > MOST_TABLE_VALUES) count = MOST_TABLE_VALUES;
    float* values = nullptr;
    if (static_cast<size_t>(count) <= static_cast<size_t>(0x7fffffff) / sizeof(float))
        values = static_cast<float*>(AllocBlockMemory(static_cast<int>(count * sizeof(float))));
    if (!values) {
        DebugTrace("Unable to allocate memory for 1-D look-up table (size %ld)!", static_cast<long>(count));
        table->Free();
        return;
    }
    char text[DATA_TEXT_SIZE];
    std::snprintf(key, sizeof key, "%s%sData", prefix, suffix);
    ini->GetString(section, key, "", text, sizeof text, 0);
    int given = _ParseValues(text, values, count);
    if (given < declared)
        DebugTrace("Table %s%s of section %s of %s has %d values of the %d it declares: the rest are 0!", prefix,
                   suffix, section, ini->GetName(), given, declared);
    table->Free();
    table->values = values;
    table->count = count;
    table->step = step;
    table->lastPosition = static_cast<float>(count - 1);
    table->start = start;
}
