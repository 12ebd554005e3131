/*
 * Keeps a row-by-row grid of 16-bit ground heights and answers point queries for nearest height,
 * normal and orientation from it. The grid is filled from a file, from noise or from an array, and
 * all three routes go through Allocate, which drops the old block first. The queries lean on
 * sampleCount: Free sets it to 0 but leaves width and length as they were, and the range tests
 * then turn a query away. Smooth reworks a filled grid in place, coarse samples first, so the
 * order of its passes decides the result.
 */
#include "terrain/height_field.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "terrain/noise_table.h"
#include "terrain/terrain_file.h"
#include "terrain/terrain_maths.h"

namespace {

// Brings a height into the range of a sample, since converting a float outside it to 16 bits is
// undefined. The test is written so that NaN gives 0 as well. Fractions stay and are cut by the
// caller's cast: 12.9 is stored as 12.
float _ToSample(float v) {
    if (!(v > 0.0f)) return 0.0f;
    if (v >= 65535.0f) return 65535.0f;
    return v;
}

}  // namespace

void NormalizeIfLong(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of about zero length is left as it is, which avoids a division by zero.
    if (length > FLT_EPSILON) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

void HeightField::Free() {
    FreeBlockMemory(samples);
    samples = nullptr;
    sampleCount = 0;
}

// The old samples are gone even when this fails; the field is then empty, with both sides 0.
// newSpacing must not be 0, as its inverse is stored for the lookups. The new samples are for the
// caller to fill.
bool HeightField::Allocate(int newWidth, int newLength, double newSpacing) {
    Free();
    if (newWidth < 1 || newWidth > kMaximumSide || newLength < 1 || newLength > kMaximumSide) {
        width = length = 0;
        return false;
    }
    int64_t bytes = int64_t(newWidth) * newLength * 2;
    samples = static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(bytes)));
    if (!samples) {
        width = length = 0;
        return false;
    }
    width = static_cast<int16_t>(newWidth);
    length = static_cast<int16_t>(newLength);
    spacing = newSpacing;
    inverseSpacing = 1.0 / newSpacing;
    sampleCount = newWidth * newLength;
    return true;
}

// Replaces the field by the file's contents. The old samples are freed at the start, so any
// failure leaves an empty field and not the former one.
bool HeightField::ReadFile(const char* fileName) {
    Free();
    TerrainFileReader file;
    if (!file.Open(fileName)) {
        DebugTrace("Unable to open file %s!", fileName);
        return false;
    }
    uint32_t fileWidth = 0, fileLength = 0;
    double fileSpacing = 0.0;
    switch (file.ReadGridHeader(kMaximumSide, &fileWidth, &fileLength, &fileSpacing)) {
    case TerrainFileReader::GridHeader::Short:
        DebugTrace("Error while reading height field %s!", fileName);
        return false;
    case TerrainFileReader::GridHeader::Invalid:
        DebugTrace("Height field %s has an invalid size (%u x %u, spacing %f)!", fileName, fileWidth, fileLength,
                   fileSpacing);
        return false;
    case TerrainFileReader::GridHeader::Valid:
        break;
    }
    // Asked before Allocate, so a false answer returns with no block taken.
    if (!file.Holds(int64_t(fileWidth) * fileLength, 2)) {
        DebugTrace("Error while reading height field %s!", fileName);
        return false;
    }
    if (!Allocate(static_cast<int>(fileWidth), static_cast<int>(fileLength), fileSpacing)) {
        DebugTrace("Unable to allocate memory for height field (size %d x %d!)", fileWidth, fileLength);
        return false;
    }
    if (!file.ReadU16Array(samples, sampleCount)) {
        DebugTrace("Error while reading height field %s!", fileName);
        // A partly read grid must not be left behind for the queries.
        Free();
        return false;
    }
    return true;
}

void HeightField::WriteFile(const char* fileName) const {
    if (!samples) return;
    TerrainFileWriter file;
    if (!file.Create(fileName)) {
        DebugTrace("Unable to create file %s!", fileName);
        return;
    }
    // Two sizes, the spacing, then the samples row by row, so a reader needs the width to find
    // where a row begins.
    file.WriteU32(static_cast<uint32_t>(width));
    file.WriteU32(static_cast<uint32_t>(length));
    file.WriteF64(spacing);
    file.WriteU16Array(samples, sampleCount);
}

double HeightField::NearestSampleHeight(double x, double y) const {
    // Adding 0.4 and cutting moves to the next sample from a fraction of about 0.6: with spacing
    // 100, x = 250 gives 2.9 and column 2, x = 270 gives 3.1 and column 3.
    int c = static_cast<int>(x * inverseSpacing + 0.4);
    int r = static_cast<int>(y * inverseSpacing + 0.4);
    if (c < 0 || c >= width || r < 0 || r >= length || r * width + c >= sampleCount) return 0.0;
    return samples[r * width + c];
}

// At the ends of a row the neighbour beyond the field is the sample itself, never the far end of
// the row before or after it; the one-sided difference is then taken over the one spacing it
// spans, so a slope reads the same at the edge as beside it.
float HeightField::_DropAlongRow(int i) const {
    int c = i % width;
    int left = c > 0 ? i - 1 : i;
    int right = c < width - 1 ? i + 1 : i;
    // A field one column wide has no neighbour on either side and counts as level.
    if (right == left) return 0.0f;
    // Positive when the ground falls toward higher columns. In a row 10, 14, 18 the middle gives
    // 10 - 18 = -8, and the first sample gives (10 - 14) x 2 = -8 too.
    return (float(samples[left]) - float(samples[right])) * (2.0f / static_cast<float>(right - left));
}

// Takes differences across two spacings, hence the z of 2 x spacing. The rows before and after are
// read without a test, so i must lie from width up to, but not including, sampleCount - width.
// Returns the sample's own height.
double HeightField::SampleNormal(int i, float out[3]) const {
    out[0] = _DropAlongRow(i);
    out[1] = float(samples[i - width]) - float(samples[i + width]);
    out[2] = static_cast<float>(2.0 * spacing);
    NormalizeIfLong(out);
    return samples[i];
}

void HeightField::PointNormal(double x, double y, float out[3]) const {
    int i = static_cast<int>(y * inverseSpacing) * width + static_cast<int>(x * inverseSpacing);
    // The first and last rows lack a neighbour row and count as level. An empty field ends here
    // too: sampleCount is 0, so one of the two tests holds for any i.
    if (i < width || i >= sampleCount - width) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        return;
    }
    SampleNormal(i, out);
}

// Fills out with three unit axes, right, forward and up, for the sample at the low corner of the
// point's cell. The first and last rows give the identity, as PointNormal gives straight up.
void HeightField::PointOrientation(double x, double y, float out[9]) const {
    int i = static_cast<int>(y * inverseSpacing) * width + static_cast<int>(x * inverseSpacing);
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (i < width || i >= sampleCount - width) {
        std::memcpy(out, kIdentity, sizeof kIdentity);
        return;
    }
    float step = static_cast<float>(2.0 * spacing);
    float* right = out;
    float* forward = out + 3;
    float* up = out + 6;
    right[0] = step;
    right[1] = 0.0f;
    right[2] = 0.0f - _DropAlongRow(i);  // a level row gives +0, as the identity has
    NormalizeIfLong(right);
    // Follows the slope along y. On ground that slopes both ways it is not square to right, so it
    // only serves to find up, and forward is then made from up and right.
    float along[3] = {0.0f, step, float(samples[i + width]) - float(samples[i - width])};
    CrossProduct(right, along, up);
    NormalizeIfLong(up);
    CrossProduct(up, right, forward);
}

// Fills the field with four layers of noise, each at 2.118 times the coordinates of the one before
// and scaled by its result, so that high ground is rougher than low ground.
bool HeightField::Generate(const NoiseTable& noise, int newWidth, int newLength, double newSpacing, float scale,
                           float frequency) {
    detailScale = scale;
    if (!Allocate(newWidth, newLength, newSpacing)) return false;
    for (int r = 0; r < length; ++r) {
        for (int c = 0; c < width; ++c) {
            // Noise coordinates follow the distance, not the sample number: column 10 at spacing
            // 100 and frequency 1 gives 4, as does column 20 at spacing 50.
            double x = static_cast<double>(c) * frequency * newSpacing * 0.004;
            double y = static_cast<double>(r) * frequency * newSpacing * 0.004;
            float a = noise.Noise(x, y) * 0.3f + 0.5f;
            x *= 2.1180362701416016;
            y *= 2.1180362701416016;
            float b = noise.Noise(x, y) * 0.2f * a + a;
            x *= 2.1180362701416016;
            y *= 2.1180362701416016;
            float third = noise.Noise(x, y) * 0.2f * b + b;
            x *= 2.1180362701416016;
            y *= 2.1180362701416016;
            // Taking off 0.1 sinks the low parts to flat ground at 0. Where the noise is 0 in all
            // layers, third is 0.5 and d is 0.025, so v is about 819.
            float d = (noise.Noise(x, y) * 0.2f * third + third) * 0.25f - 0.1f;
            float v = d <= 0.0f ? 0.0f : (d >= 1.0f ? 32767.0f : d * 32767.0f);
            // A scale above 2 would overflow the 16-bit samples: the peaks are cut at 65535 m.
            _At(c, r) = static_cast<uint16_t>(_ToSample(v * scale));
        }
    }
    return true;
}

// Copies newWidth x newLength samples, row by row. The source must not be this field's own block,
// because Allocate frees that before the copy. On failure the field is empty.
bool HeightField::CopyFrom(int newWidth, int newLength, double newSpacing, float newDetailScale,
                           const uint16_t* source) {
    detailScale = newDetailScale;
    if (!source || !Allocate(newWidth, newLength, newSpacing)) {
        Free();
        return false;
    }
    std::memcpy(samples, source, size_t(sampleCount) * 2);
    return true;
}

// Smooths from a grid of every fourth sample down to single ones. The first loop settles the
// coarse samples and the lines between them; the later loops fill the inside of the 4 x 4 cells
// from those. A side of four samples or fewer gives the first loop nothing to do.
void HeightField::Smooth() {
    if (!samples) return;
    for (int c = 0; c < width - 4; c += 4) {
        for (int r = 0; r < length - 4; r += 4) {
            _FlattenSpike(c, r, 4);
            _RefineRow(c, r, 4);
            _RefineColumn(c, r, 4);
        }
    }
    // Column c + 2 had only its samples on the coarse rows refined so far; those are the fixed
    // ends used here.
    for (int c = 0; c < width - 4; c += 4)
        for (int r = 0; r < length - 4; r += 4) _RefineColumn(c + 2, r, 4);
    for (int c = 0; c < width - 2; c += 2) {
        for (int r0 = 2; r0 - 2 < length - 4; r0 += 4) {
            // The three rows between two coarse rows. Their even columns are done by now, so a
            // span of 2 refines just the odd ones.
            _RefineRow(c, r0 - 1, 2);
            _RefineRow(c, r0, 2);
            _RefineRow(c, r0 + 1, 2);
        }
    }
}

// Cuts a sample that stands above all four neighbours at distance s, or lifts one that lies below
// them all, to within a tolerance of the nearest of them.
void HeightField::_FlattenSpike(int c, int r, int s) {
    float p = _At(c, r);
    // A neighbour before the first row or column counts as 0. That leaves the highest unchanged
    // but makes the lowest 0, so no sample is lifted there.
    float left = c < s ? 0.0f : _At(c - s, r);
    float right = _At(c + s, r);
    float below = r < s ? 0.0f : _At(c, r - s);
    float above = _At(c, r + s);
    float tolerance = static_cast<float>(spacing * s * 0.05);
    float highest = std::fmax(std::fmax(left, right), std::fmax(below, above));
    float lowest = std::fmin(std::fmin(left, right), std::fmin(below, above));
    if (p > highest) {
        float flattened = std::trunc(highest + tolerance);
        // With spacing 100 and s = 4 the tolerance is 20: above a highest neighbour of 500, a peak
        // of 600 becomes 520, while 510 is already within it and stays.
        if (flattened <= p) _At(c, r) = static_cast<uint16_t>(_ToSample(flattened));
    } else if (p < lowest) {
        float raised = std::trunc(lowest - tolerance);
        if (raised >= p) _At(c, r) = static_cast<uint16_t>(_ToSample(raised));
    }
}

// The middle sample of a span of s samples is pulled toward the cubic through its neighbours (a
// before p0, b after p1), but never further than a small tolerance from the straight line p0-p1.
uint16_t HeightField::_RefinedMiddle(float a, float p0, float p1, float b, uint16_t middle, int s) const {
    // The Catmull-Rom cubic at its midpoint, equal to (9 p0 + 9 p1 - a - b) / 16. For 100, 200,
    // 300, 200 it gives 262.5, where the straight line gives 250.
    float k = (((p0 - p1) * 1.5f + (b - a) * 0.5f) * 0.5f + (a - 2.5f * p0 + 2.0f * p1 - 0.5f * b)) * 0.5f;
    k = (k + (p1 - a) * 0.5f) * 0.5f + p0;
    float linear = (p1 - p0) * 0.5f + p0;
    float tolerance = static_cast<float>(spacing * s * 0.01);
    // The band takes in the line's tolerance and reaches out to the cubic; a middle inside it is
    // kept. In that example, with spacing 100 and s = 4, it runs from 246 to 262.5, so 270 becomes
    // 262, 240 becomes 246 and 255 stays.
    float high = std::fmax(linear + tolerance, k);
    float low = std::fmin(linear - tolerance, k);
    if (high <= 0.0f) return 0;
    // The cubic can dip below zero: a = 1000 with the others at 0 gives -62.5.
    low = std::fmax(low, 0.0f);
    float m = middle;
    m = m < low ? low : (m > high ? high : m);
    return static_cast<uint16_t>(_ToSample(std::trunc(m)));
}

// Refines the middle of the span from c to c + s in place, then both halves. With s = 4 that is c
// + 2 first, then c + 1 and c + 3, which use the new c + 2 as an end. The sample at c + s must
// exist.
void HeightField::_RefineRow(int c, int r, int s) {
    int h = s / 2;
    uint16_t& middle = _At(c + h, r);
    // A sample of exactly 0 stays 0, so flat ground at zero is not raised by the slopes around it.
    if (middle != 0) {
        float a = c < s ? 0.0f : _At(c - s, r);
        // Past the end of the row the outer neighbour counts as 0, which bends the cubic: three
        // heights of 400 and a 0 give 425. A middle of 400 still stays, since the band includes
        // the line.
        float b = c >= width - 2 * s ? 0.0f : _At(c + 2 * s, r);
        middle = _RefinedMiddle(a, _At(c, r), _At(c + s, r), b, middle, s);
    }
    // Stops at a span of 2, as a span of 1 has no sample between its ends.
    if (h >= 2) {
        _RefineRow(c, r, h);
        _RefineRow(c + h, r, h);
    }
}

// The same steps as _RefineRow along y, with the limits taken from length; a change to one belongs
// in the other.
void HeightField::_RefineColumn(int c, int r, int s) {
    int h = s / 2;
    uint16_t& middle = _At(c, r + h);
    if (middle != 0) {
        float a = r < s ? 0.0f : _At(c, r - s);
        float b = r >= length - 2 * s ? 0.0f : _At(c, r + 2 * s);
        middle = _RefinedMiddle(a, _At(c, r), _At(c, r + s), b, middle, s);
    }
    if (h >= 2) {
        _RefineColumn(c, r, h);
        _RefineColumn(c, r + h, h);
    }
}
