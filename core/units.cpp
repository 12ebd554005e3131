/*
 * Finds a unit name in a fixed table, ignoring case, and returns its multiplier: 10 KNOTS times
 * 0.514444 is 5.14444 m/s.
 */
#include "core/units.h"

#include "core/strings.h"

namespace {
struct UnitFactor {
    const char* name;
    float factor;
};

// Factors into metres, metres per second, kilograms and radians.
const UnitFactor kUnits[] = {
    {"FEET", 0.3048f},  {"YARDS", 0.9144f},    {"MILES", 1609.344f}, {"NM", 1852.0f},
    {"KM", 1000.0f},    {"FPS", 0.3048f},      {"KMPH", 0.277778f},  {"MPH", 0.447027f},
    {"KNOTS", 0.514444f}, {"LB", 0.453592f},   {"FPM", 0.00508f},    {"DEG", 0.017453292f},
};
}  // namespace

float GetUnitFactor(const char* unitName) {
    for (const UnitFactor& unit : kUnits)
        if (StrEqual(unitName, unit.name, 0)) return unit.factor;
    // StrEqual is false for null and empty names, so these also end here and leave the value
    // unscaled.
    return 1.0f;
}
