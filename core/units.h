// Unit names written in data files, turned into the factor that converts a value in that unit into
// metres, metres per second, kilograms or radians.
#pragma once

// FEET, YARDS, MILES, NM, KM, FPS, KMPH, MPH, KNOTS, LB, FPM, DEG (any case); 1.0 for an empty
// name or one not in the table.
float GetUnitFactor(const char* unitName);
