// The terrain's coarse shape: a regular grid of 16-bit heights in metres, row-major (the sample of
// column c, at x = c x spacing, and row r, at y = r x spacing, is samples[r x width + c]).
#pragma once
#include <cfloat>
#include <cstdint>

#include "terrain/terrain_maths.h"

struct NoiseTable;

class HeightField {
public:
    int16_t width = 0;   // samples along x
    int16_t length = 0;  // samples along y
    double spacing = 0.0;
    double inverseSpacing = 0.0;
    float detailScale = 0.0f;      // amplitude of the noise detail, metres
    float detailFrequency = 0.0f;
    float maxHeight = 0.0f;        // kept from the data file, not used
    float minHeight = 0.0f;
    // Always width x length while samples exist, 0 otherwise: every lookup is bounded by it.
    int32_t sampleCount = 0;
    uint16_t* samples = nullptr;

    ~HeightField() { Free(); }

    // Frees the samples; the sizes stay as they were (the terrain's extent is kept).
    void Free();
    // Takes width x length samples (uninitialised); false, with no samples, when the sides are
    // refused or there is no memory.
    bool Allocate(int newWidth, int newLength, double newSpacing);

    // Reads a .HFD file; false, with a trace and no samples, when it cannot be read or is refused.
    bool ReadFile(const char* fileName);
    // Writes a .HFD file; nothing when there are no samples.
    void WriteFile(const char* fileName) const;

    // Height of the cell (c, r) at fractions (fx, fy), on the triangles split along the diagonal
    // from (1, 0) to (0, 1); 0 in the first and last row of samples. (In line, as the two below:
    // every ground query asks it.)
    double TriangleHeight(int c, int r, float fx, float fy) const {
        int i = r * width + c;
        if (i < width || i >= sampleCount - width) return 0.0;
        float p00 = samples[i];
        float p01 = samples[i + width];
        // The first and the last row of samples stay at 0: the field's border, which no cell
        // reads past. In the last column the neighbour beyond the field's edge is the sample
        // itself, so the ground there carries on from the column before it instead of leaning
        // toward the far side of the next row.
        float p10 = p00, p11 = p01;
        if (c < width - 1) {
            p10 = samples[i + 1];
            p11 = samples[i + width + 1];
        }
        if (fx <= FLT_EPSILON) return ClampedLerp(p00, p01, fy);
        if (fx >= kNearOne) return ClampedLerp(p10, p11, fy);
        if (fy <= FLT_EPSILON) return ClampedLerp(p00, p10, fx);
        if (fy >= kNearOne) return ClampedLerp(p01, p11, fx);
        // Both triangles are worked out and one is picked: which one a point falls in is a coin
        // toss, which a branch would guess wrong half the time.
        float upper = p11 - (p01 - p11) * (fx - 1.0f) - (p10 - p11) * (fy - 1.0f);
        float lower = p00 + (p10 - p00) * fx + (p01 - p00) * fy;
        bool inUpper = ((1.0f - fy) <= fx) & (c != width - 1) & (r != length - 1);
        return inUpper ? upper : lower;
    }
    // TriangleHeight at a point of the field.
    double InterpolatedHeight(double x, double y) const {
        double sx = x * inverseSpacing;
        double sy = y * inverseSpacing;
        int c = static_cast<int>(sx);
        int r = static_cast<int>(sy);
        return TriangleHeight(c, r, static_cast<float>(sx - c), static_cast<float>(sy - r));
    }
    // The nearest sample, rounding at 0.4 of a cell; 0 outside the samples.
    double NearestSampleHeight(double x, double y) const;
    // Normal from the four neighbours of sample i; returns the sample's height.
    double SampleNormal(int i, float out[3]) const;
    // Normal and orientation at the sample of the cell's lower-left corner.
    void PointNormal(double x, double y, float out[3]) const;
    void PointOrientation(double x, double y, float out[9]) const;

    // The generated terrain: width x length samples of layered value noise, in metres x scale.
    bool Generate(const NoiseTable& noise, int newWidth, int newLength, double newSpacing, float scale,
                  float frequency);
    // Smooths the samples in place in blocks of 4 x 4 samples.
    void Smooth();
    // Replaces the samples with a copy.
    bool CopyFrom(int newWidth, int newLength, double newSpacing, float newDetailScale, const uint16_t* source);

    // Sides refused from files and callers: kept as signed 16-bit values.
    static constexpr int kMaximumSide = 32767;

private:
    static constexpr float kNearOne = 1.0f - FLT_EPSILON;

    uint16_t& _At(int c, int r) { return samples[r * width + c]; }
    // The height lost from the sample before i to the one after it along the row, as over two
    // spacings.
    float _DropAlongRow(int i) const;
    void _FlattenSpike(int c, int r, int s);
    void _RefineRow(int c, int r, int s);
    void _RefineColumn(int c, int r, int s);
    uint16_t _RefinedMiddle(float a, float p0, float p1, float b, uint16_t middle, int s) const;
};

// A unit vector from v when its length exceeds FLT_EPSILON; otherwise v is left as it is.
void NormalizeIfLong(float v[3]);
