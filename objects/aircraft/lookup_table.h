// A one-dimensional table of values on a uniform grid (by Mach number, angle of attack, altitude,
// advance ratio ...), read from four keys of a data section.
#pragma once
#include <cmath>
#include <cstdint>

class IniFileClass;

struct LookupTable1D {
    int32_t count;        // 0: absent
    int32_t extrapolate;  // 0 clamps to the end values, 1 extends the end segments
    float step;           // grid spacing
    float lastPosition;   // count - 1: the grid position of the last value
    float start;          // abscissa of the first value
    float emptyValue;     // the answer of an absent table
    float* values;        // count values, owned

    // An absent table answering emptyValue.
    void Init(float empty, int extrapolateMode);
    // The value at x; a table of one value answers it everywhere. In line: every aircraft step
    // reads dozens of tables, most of them of two values or more, so those are tested first.
    float Evaluate(float x) const {
        if (count >= 2 && values) [[likely]] {
            float u = (x - start) / step;
            int i;
            if (u >= 0.0f && u < lastPosition) {
                // u is not negative here, so truncation is the floor.
                i = static_cast<int>(u);
                if (i > count - 2) i = count - 2;
            } else if (u >= 0.0f) {
                if (!extrapolate) return values[count - 1];
                i = count - 2;
            } else {
                // Below the grid, and a NaN abscissa, which compares false everywhere.
                if (!extrapolate || std::isnan(u)) return values[0];
                i = 0;
            }
            return values[i] + (values[i + 1] - values[i]) * (x - start - static_cast<float>(i) * step) / step;
        }
        if (count <= 0 || !values) return emptyValue;
        return values[0];
    }
    void Free();
};

// Reads the table named prefix + suffix ("CLa" + "MachTable") from the keys NumData, DeltaX,
// StartX and Data. A NumData of 0 or less leaves the table as it was. Angle tables give DeltaX
// and StartX in degrees. A table of two or more values whose grid step is not above 0 cannot be
// evaluated: it is refused with a trace and left absent.
void ReadLookupTable(IniFileClass* ini, const char* section, const char* prefix, const char* suffix, bool angleTable,
                     LookupTable1D* table);
