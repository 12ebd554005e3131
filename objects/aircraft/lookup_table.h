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
    // reads dozens of tables, most of them of two values or more, so those are tested first. An
    // abscissa off the grid is rare in flight, so its clamping and extension stay out of line and
    // out of the instruction cache of the dozens of places the step reads a table.
    float Evaluate(float x) const {
        if (count >= 2 && values) [[likely]] {
            float u = (x - start) / step;
            if (u >= 0.0f && u < lastPosition) [[likely]] {
                // u is not negative here, so truncation is the floor.
                int i = static_cast<int>(u);
                if (i > count - 2) i = count - 2;
                return _Interpolate(x, i);
            }
            return _EvaluateOffGrid(x, u);
        }
        if (count <= 0 || !values) return emptyValue;
        return values[0];
    }
    void Free();

    float _Interpolate(float x, int i) const {
        return values[i] + (values[i + 1] - values[i]) * (x - start - static_cast<float>(i) * step) / step;
    }
    // Beyond the last grid position, below the first, or a NaN abscissa u.
    [[gnu::cold]] float _EvaluateOffGrid(float x, float u) const;
};

// Reads the table named prefix + suffix ("CLa" + "MachTable") from the keys NumData, DeltaX,
// StartX and Data. A NumData of 0 or less leaves the table as it was. Angle tables give DeltaX
// and StartX in degrees. A table of two or more values whose grid step is not above 0 cannot be
// evaluated: it is refused with a trace and left absent.
void ReadLookupTable(IniFileClass* ini, const char* section, const char* prefix, const char* suffix, bool angleTable,
                     LookupTable1D* table);
