// The terrain's coarse shape: a regular grid of 16-bit heights in metres, row-major (the sample of
// column c, at x = c x spacing, and row r, at y = r x spacing, is samples[r x width + c]).
#pragma once
#include <cstdint>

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
    // from (1, 0) to (0, 1); 0 in the first and last row of samples.
    double TriangleHeight(int c, int r, float fx, float fy) const;
    // TriangleHeight at a point of the field.
    double InterpolatedHeight(double x, double y) const;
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
