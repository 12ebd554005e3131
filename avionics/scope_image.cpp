// The scope's intensity picture of the air modes: fade, sweeps, blips, strobes and the
// acquisition symbol, drawn into the 128 x 128 float image each frame.
#include <cmath>
#include <cstring>
#include <utility>

#include "avionics/avionics_component.h"
#include "core/shell.h"
#include "interfaces/game_object.h"
#include "interfaces/rnd.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"

// Converting a NaN or a float too large for int is undefined in C++, so NaN becomes 0 and large
// values stop at one million either way. Callers can then clamp the result to the picture.
int ScopeTruncate(float value) {
    if (!(value == value)) return 0;
    if (value > 1.0e6f) return 1000000;
    if (value < -1.0e6f) return -1000000;
    return static_cast<int>(value);
}

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3, so shapes round a centre stay symmetric.
int ScopeNearest(float value) { return ScopeTruncate(value < 0.0f ? value - 0.5f : value + 0.5f); }

namespace {

int _ImageClamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Raising a pixel toward v: the nearer it is already, the less it moves.
void _ImageRaise(float& p, float v) {
    // Never lowers a pixel. With v 0.8 a pixel at 0.5 goes to 0.5 + 0.3 * 0.8 = 0.74; for v up to
    // 1 repeated calls approach v without passing it.
    if (v - p > 0.0f) p += (v - p) * v;
}

}  // namespace

// The bounds gate for both pictures, which share one size. It tests the whole image, not the
// display area, so callers that must stay inside the display area check that themselves, and they
// must expect null.
float* AvionicsClass::Pixel(float* picture, int column, int row) const {
    if (!picture || column < 0 || row < 0 || column >= imageWidth || row >= imageHeight) return nullptr;
    return &picture[row * imageWidth + column];
}

int AvionicsClass::AzimuthToColumn(float azimuth) const {
    // A zero arc (no scan pattern) shows everything on the middle column rather than dividing by 0.
    float fraction = halfArc > 0.0f ? (azimuth + halfArc) / (2.0f * halfArc) : 0.5f;
    // With the display from 10 to 110 and a half arc of 60 degrees, an azimuth of +30 gives the
    // fraction 0.75 and column 85. An azimuth outside the arc lands outside the display area; the
    // clamp only keeps it off the image's outermost columns.
    int column = display.displayLeft + ScopeTruncate(static_cast<float>(display.displayRight - display.displayLeft) * fraction);
    return _ImageClamp(column, 1, imageWidth - 2);
}

// Range grows upward from the bottom row: half the range on a display from 10 to 110 is row 60. A
// zero range setting puts everything on the bottom row, and distances beyond the range may land
// above displayTop.
int AvionicsClass::RangeToRow(float distance) const {
    float fraction = range > 0.0f ? distance / range : 0.0f;
    int row = display.displayBottom - ScopeTruncate(static_cast<float>(display.displayBottom - display.displayTop) * fraction);
    return _ImageClamp(row, 1, imageHeight - 2);
}

float AvionicsClass::Noise() {
    // Written as a negation so that a NaN level also gives no noise. The random generator is left
    // alone in that case.
    if (!(display.noiseLevel > 0.0f)) return 0.0f;
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(display.noiseLevel) : 0.0f;
}

void AvionicsClass::ClearImage() {
    if (image) std::memset(image, 0, static_cast<size_t>(imageWidth * imageHeight) * sizeof(float));
}

// The ground modes rewrite only the columns they sweep, so without a clear the old picture stays
// until the beam has passed over it.
void AvionicsClass::ClearGroundMap() {
    if (groundImage) std::memset(groundImage, 0, static_cast<size_t>(imageWidth * imageHeight) * sizeof(float));
}

// Without ownerInfo the last values stay; the elements that use them test ownerInfo again for that
// reason.
void AvionicsClass::ReadWeaponValues() {
    if (!ownerInfo) return;
    weaponState = ownerInfo->GetIntValue(21);
    minLaunchRange = ownerInfo->GetFloatValue(22);
    maxLaunchRange = ownerInfo->GetFloatValue(23);
}

// Builds one frame of the picture. The weapon values come first because some elements depend on
// them. Then the background is made, either a ground picture copied into image or the faded image
// of the last frame, and the mode's elements are drawn on top in list order.
void AvionicsClass::UpdateScopeImage(float dt) {
    ReadWeaponValues();
    if (mode == RADAR_GROUND_MAP) {
        UpdateGroundMapPicture();
    } else if (mode == RADAR_TERRAIN_AVOIDANCE) {
        UpdateTerrainAvoidancePicture();
    } else if (image) {
        // Kept as a member because DrawBSweep spreads the same step over its trail.
        fadeStep = dt * display.imageFadeRate;
        // Starts at the second pixel of the second row and runs on through the row ends. At 128 x
        // 128 it covers indexes 129 to 16256 of 16384, so it stays inside the buffer.
        float* p = image + imageWidth + 1;
        for (int i = 0; i < (imageHeight - 2) * imageWidth; ++i, ++p) {
            if (!(*p > 0.0f)) continue;
            // Anything brighter than the fade level falls to it at once and then fades evenly: at
            // a fade level of 0.6 without noise, a pixel of 1.4 with a step of 0.02 becomes 0.58.
            // Noise is drawn anew for each lit pixel, which makes the afterglow flicker.
            float ceiling = Noise() + display.fadeImageIntensity;
            if (*p > ceiling) *p = ceiling;
            *p -= fadeStep;
            if (*p < 0.0f) *p = 0.0f;
        }
    }
    if (image && mode >= 0 && mode < RADAR_MODE_COUNT) {
        const ModeDisplayList& list = display.modes[mode];
        for (int i = 0; i < list.symbolCount; ++i) DrawImageElement(list.symbols[i]);
    }
    // Must stay last: the ground pictures take the strip from previousAzimuth to scanAzimuth as
    // this frame's sweep.
    previousAzimuth = scanAzimuth;
}

// Adds light along a line clipped to the display area. As it adds, crossing lines are brighter
// where they meet, and a line redrawn on an image that is not renewed would build up.
void AvionicsClass::DrawScopeLine(int x0, int y0, int x1, int y1, float intensity) {
    const int left = display.displayLeft, right = display.displayRight, top = display.displayTop, bottom = display.displayBottom;
    if (x0 == x1 || y0 == y1) {
        // A line wholly outside must be rejected before the clamping below, which would otherwise
        // pull it onto the border.
        if (x0 == x1 && (x0 < left || x0 > right)) return;
        if (y0 == y1 && (y0 < top || y0 > bottom)) return;
        int xa = _ImageClamp(x0 < x1 ? x0 : x1, left, right), xb = _ImageClamp(x0 < x1 ? x1 : x0, left, right);
        int ya = _ImageClamp(y0 < y1 ? y0 : y1, top, bottom), yb = _ImageClamp(y0 < y1 ? y1 : y0, top, bottom);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                if (float* p = Pixel(image, x, y)) *p += intensity;
        return;
    }
    // The end points slide along the line onto the display area.
    float t0 = 0.0f, t1 = 1.0f;
    float fx = static_cast<float>(x0), fy = static_cast<float>(y0);
    float dx = static_cast<float>(x1 - x0), dy = static_cast<float>(y1 - y0);
    // Each index is one border: left, right, top, bottom. Neither dx nor dy can be 0 here, because
    // straight lines have returned already, so the divisions by p are defined.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {fx - left, right - fx, fy - top, bottom - fy};
    for (int i = 0; i < 4; ++i) {
        float r = q[i] / p[i];
        // A negative p means the line enters across this border and may raise t0; a positive one
        // means it leaves and may lower t1. From x 0 to 100 with left at 10, r is -10 / -100 =
        // 0.1, so the line starts a tenth of the way along. Once the entry would pass the exit,
        // nothing is visible.
        if (p[i] < 0.0f) {
            if (r > t1) return;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return;
            if (r < t1) t1 = r;
        }
    }
    int ax = ScopeNearest(fx + t0 * dx), ay = ScopeNearest(fy + t0 * dy);
    int bx = ScopeNearest(fx + t1 * dx), by = ScopeNearest(fy + t1 * dy);
    int spanX = bx > ax ? bx - ax : ax - bx, spanY = by > ay ? by - ay : ay - by;
    // The loop walks the longer axis one pixel at a time, so the line has no gaps; l and s stand
    // for the long and short coordinates, whichever axes those are.
    bool longX = spanX >= spanY;
    int longSpan = longX ? spanX : spanY, shortSpan = longX ? spanY : spanX;
    int stepLong = longX ? (bx >= ax ? 1 : -1) : (by >= ay ? 1 : -1);
    int stepShort = longX ? (by >= ay ? 1 : -1) : (bx >= ax ? 1 : -1);
    // The added ones avoid a division by zero when clipping leaves a single pixel. Spans of 9 and
    // 4 give 5 / 10 = 0.5, a sideways step at every second pixel.
    float ratio = static_cast<float>(shortSpan + 1) / static_cast<float>(longSpan + 1);
    // Soft light for the steps of the line. It fades out towards 45 degrees, where the ratio is 1;
    // at the ratio 0.5 a mostly horizontal line gets 0.125 of the intensity, a mostly vertical one
    // 0.25.
    float side = intensity * (1.0f - ratio) * (longX ? 0.25f : 0.5f);
    float error = 0.5f;
    int l = longX ? ax : ay, s = longX ? ay : ax;
    for (int i = 0; i <= longSpan; ++i) {
        if (float* pixel = longX ? Pixel(image, l, s) : Pixel(image, s, l)) *pixel += intensity;
        error -= ratio;
        if (error <= 0.0f) {
            error += 1.0f;
            s += stepShort;
            if (i < longSpan) {
                for (int k = -1; k <= 1; k += 2) {
                    int sl = s + k;
                    float* beside = longX ? Pixel(image, l, sl) : Pixel(image, sl, l);
                    if (beside && (longX ? (sl >= top && sl <= bottom) : (sl >= left && sl <= right))) *beside += side;
                }
            }
        }
        l += stepLong;
    }
}

// Draws one entry of the mode's symbol list into image. In the air modes the image survives from
// frame to frame, so elements that stand still there raise pixels to a level instead of adding to
// them.
void AvionicsClass::DrawImageElement(int element) {
    const RadarDisplay& d = display;
    const float S = d.strobeIntensity;
    const int left = d.displayLeft, right = d.displayRight, top = d.displayTop, bottom = d.displayBottom;
    const bool groundMode = mode == RADAR_GROUND_MAP || mode == RADAR_TERRAIN_AVOIDANCE;
    switch (element) {
    case ELEMENT_ELEVATION_STROBE: {
        int row = top;
        if (d.elevationScale != 0.0f) {
            // Maps elevation to height with the horizon in the middle: at 128 rows and a scale of
            // 1, elevation 0 is row 64 and +0.5 is row 32. A scale of 0 would divide by zero and
            // leaves the strobe on the top row.
            row = ScopeTruncate((d.elevationScale - beamElevation) * static_cast<float>(imageHeight) / (2.0f * d.elevationScale));
            row = _ImageClamp(row, top, bottom);
        }
        float soft = 0.3f * S;
        for (int c = right - d.elevationStrobeSize; c <= right - 1; ++c) {
            if (c < 1) continue;
            float* p = Pixel(image, c, row);
            float* above = row - 1 >= 1 ? Pixel(image, c, row - 1) : nullptr;
            float* below = row + 1 <= imageHeight - 2 ? Pixel(image, c, row + 1) : nullptr;
            // The ground modes recopy the picture each frame, so plain adding cannot build up
            // there. In the air modes the strobe is redrawn over its own afterglow and must
            // approach its level instead.
            if (groundMode) {
                if (p) *p += S;
                if (above) *above += soft;
                if (below) *below += soft;
            } else {
                if (p) _ImageRaise(*p, S);
                for (float* q : {above, below})
                    if (q && soft > *q) *q += soft * (soft - *q);
            }
        }
        rangeStrobeRow = row;
        break;
    }
    case ELEMENT_B_SWEEP: DrawBSweep(); break;
    case ELEMENT_PPI_SWEEP: {
        float angle = halfArc > 0.0f ? d.ppiArc * scanAzimuth / halfArc : 0.0f;
        // The same radius that IsInsideScopeCircle uses, so the sweep line ends at the rim of the
        // picture.
        float r = static_cast<float>(bottom - top - 1);
        float half = static_cast<float>(right - left) * 0.5f;
        DrawScopeLine(left + ScopeNearest(std::sin(angle) * r + half), bottom - ScopeNearest(std::cos(angle) * r),
                      left + ScopeNearest(half), bottom, d.sweepIntensity);
        break;
    }
    case ELEMENT_DITHERED_B_SWEEP: {
        int c = AzimuthToColumn(scanAzimuth), b = d.ditheredSweepHalfWidth;
        int first = c - b < 1 ? 1 : c - b, last = c + b < imageWidth - 2 ? c + b : imageWidth - 2;
        for (int i = first; i <= last; ++i) {
            int offset = i > c ? i - c : c - i;
            // Brightness falls off linearly from the beam column: with a half width of 3 the
            // offsets 0 to 3 give 1, 0.75, 0.5 and 0.25 of the intensity. Dividing by b + 1 keeps
            // the outermost column lit and permits a half width of 0.
            float v = (1.0f - static_cast<float>(offset) / static_cast<float>(b + 1)) * d.ditheredSweepIntensity;
            for (int y = top; y <= bottom; ++y) {
                float* p = Pixel(image, i, y);
                float value = v - Noise();
                if (p && *p < value) *p = value;
            }
        }
        break;
    }
    case ELEMENT_ACQUISITION_SYMBOL: DrawAcquisitionSymbol(); break;
    case ELEMENT_TARGET_SYMBOL: DrawTargetSymbols(); break;
    case ELEMENT_RANGE_GATE_STROBE: {
        // The target may have gone since it was chosen, so the pointer and id pair is checked
        // before its range is shown.
        if (!LiveObject(target, targetId)) break;
        int c = AzimuthToColumn(scanAzimuth), r = RangeToRow(targetRange);
        int a = d.rangeStrobeHalfWidth, b = d.rangeStrobeHalfHeight;
        for (int i = r - b; i <= r + b; ++i) {
            if (i < top || i > bottom) continue;
            for (int j = c - a; j <= c + a; ++j) {
                if (j < left || j > right) continue;
                float across = 1.0f - static_cast<float>(j > c ? j - c : c - j) / static_cast<float>(a + 1);
                float along = 1.0f - static_cast<float>(i > r ? i - r : r - i) / static_cast<float>(b + 1);
                // A spot fading towards its edges in both directions. It also scales with
                // lockQuality, so a weak lock draws a faint one.
                if (float* p = Pixel(image, j, i)) *p += across * (1.0f - Noise()) * along * lockQuality * S;
            }
        }
        break;
    }
    case ELEMENT_RANGE_STROBE: {
        // The strobe runs out from the bottom row as the acquisition advances: a progress of 0.25
        // on a target at range 40 puts it at range 10.
        int c = AzimuthToColumn(scanAzimuth), r = RangeToRow(acquisitionProgress * targetRange);
        // Here a is the vertical half size and b the horizontal one, the reverse of the case
        // above.
        int a = d.rangeGateHalfHeight, b = d.rangeGateHalfWidth;
        for (int i = r - a; i <= r + a; ++i) {
            if (i < top || i > bottom) continue;
            float along = 1.0f - static_cast<float>(i > r ? i - r : r - i) / static_cast<float>(a + 1);
            for (int j = c - b; j <= c + b; ++j)
                if (j >= left && j <= right)
                    if (float* p = Pixel(image, j, i)) *p += Noise() + along * d.rangeGateIntensity;
        }
        break;
    }
    case ELEMENT_RMIN_STROBE:
    case ELEMENT_RA_STROBE: {
        // The launch range marks appear only in weapon states 2 and 3, the break cross further
        // down only in 3.
        if (!ownerInfo || (weaponState != 2 && weaponState != 3)) break;
        int row = RangeToRow(element == ELEMENT_RMIN_STROBE ? minLaunchRange : maxLaunchRange);
        int c = AzimuthToColumn(scanAzimuth);
        // The mark extends to the left of the beam column only and includes both ends, so it is
        // missileRStrobeWidth + 1 pixels wide.
        for (int j = c - d.missileRStrobeWidth; j <= c; ++j)
            if (j >= left && j <= right && row >= top && row <= bottom)
                if (float* p = Pixel(image, j, row)) *p += S;
        break;
    }
    case ELEMENT_BREAK_X: {
        // Shown while the target is nearer than the minimum launch range. The negated comparison
        // also leaves the cross out when either value is NaN.
        if (!ownerInfo || weaponState != 3 || !(targetRange < minLaunchRange)) break;
        int a = d.breakXHalfSize, cx = imageWidth / 2, cy = imageHeight / 2;
        DrawScopeLine(cx - a, cy + a, cx + a, cy - a, d.breakXIntensity);
        DrawScopeLine(cx - a, cy - a, cx + a, cy + a, d.breakXIntensity);
        break;
    }
    case ELEMENT_AZIMUTH_CURSOR:
        // Lifts the middle column to a minimum level rather than adding, so the cursor stays even
        // from frame to frame and brighter blips on it survive.
        for (int y = top; y <= bottom; ++y)
            if (float* p = Pixel(image, imageWidth / 2, y); p && *p < d.azimuthCursorIntensity) *p = d.azimuthCursorIntensity;
        break;
    default: break;  // drawn at render time, or nothing
    }
}

// Draws the beam column and, in the air modes, refills the columns passed since the last frame,
// because a fast beam skips several at once. previousColumn is -1 while there is no earlier column
// to join up with.
void AvionicsClass::DrawBSweep() {
    const RadarDisplay& d = display;
    const int top = d.displayTop, bottom = d.displayBottom;
    int c = AzimuthToColumn(scanAzimuth);
    if (mode == RADAR_GROUND_MAP || mode == RADAR_TERRAIN_AVOIDANCE) {
        DrawScopeLine(c, top, c, bottom, d.sweepIntensity);
        previousColumn = c;
        return;
    }
    for (int y = top; y <= bottom; ++y)
        if (float* p = Pixel(image, c, y); p && *p < d.sweepIntensity) *p = d.sweepIntensity;
    if (previousColumn != -1 && previousColumn != c) {
        // Points from the beam back to the old column. The test above excludes equal columns, so
        // the loop is certain to reach previousColumn, its only exit.
        int step = previousColumn > c ? 1 : -1;
        int span = (previousColumn > c ? previousColumn - c : c - previousColumn) + 1;
        float h = d.fadeImageIntensity;
        // The trail loses one frame's worth of fade over its length. From column 46 to 50 the span
        // is 5, and the columns 49 back to 46 each drop by a fifth of fadeStep.
        float drop = fadeStep / static_cast<float>(span);
        for (int column = c + step;; column += step) {
            for (int y = bottom; y >= top; --y) {
                // Dims the trail with range through a fourth power. At 128 rows with the display
                // from 8 to 120, w is 1.0625 on the bottom row and 1.9375 on the top one, leaving
                // about 0.78 and 0.07 of h.
                float w = static_cast<float>(top + bottom - y + imageHeight) / static_cast<float>(imageHeight);
                float value = Noise() + h / (w * w * w * w);
                float* p = Pixel(image, column, y);
                // Brighter pixels in the strip are kept, so blips survive the trail. The old beam
                // column is overwritten regardless; otherwise the bright line of the last frame
                // would remain standing.
                if (p && (value > *p || column == previousColumn)) *p = value;
            }
            h -= drop;
            if (column == previousColumn) break;
        }
        // Needs the old previousColumn to know the strip, so it runs before the update below, and
        // after the trail, onto which it adds.
        if (mode == RADAR_SEARCH) DrawSearchClutter(c);
    }
    previousColumn = c;
}

// Adds ground clutter to the strip just swept, from the row above the terrain hit to the top of
// the display. One terrain sample per row serves all columns of the strip.
void AvionicsClass::DrawSearchClutter(int column) {
    TerrainInterface* ter = g_AvionicsLibrary.ter;
    if (!ter || previousColumn == -1 || previousColumn == column) return;
    float azimuth = halfArc * 2.0f * static_cast<float>(column) / static_cast<float>(imageWidth) - halfArc + heading;
    float elevation = pitch + beamElevation;
    double direction[3] = {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth), std::sin(elevation)};
    double farPoint[3];
    for (int i = 0; i < 3; ++i) farPoint[i] = radarPosition[i] + 0.9 * range * direction[i];
    if (WorldInterface* wld = g_AvionicsLibrary.wld) wld->wldClampPosition(farPoint);
    SegmentHit hit{};
    // A beam that meets no ground has no clutter.
    if (ter->terIntersectSegment(farPoint, radarPosition, &hit) != 0) return;
    double a[3];
    for (int i = 0; i < 3; ++i) a[i] = std::fabs(hit.point[i] - radarPosition[i]);
    // The sorted components' quick length, as the rest of the radar estimates distances.
    double largest = a[0], middle = a[1], smallest = a[2];
    if (middle > largest) std::swap(middle, largest);
    if (smallest > largest) std::swap(smallest, largest);
    if (smallest > middle) std::swap(smallest, middle);
    // An estimate without a square root. Components of 4000, 3000 and 0 give 3840 + 1200 = 5040,
    // where the exact length is 5000.
    double distance = smallest < 1.1920929e-7 ? (middle < 1.1920929e-7 ? largest : 0.96 * largest + 0.4 * middle)
                                              : 0.94 * largest + 0.39 * middle + 0.298 * smallest;
    int row = RangeToRow(static_cast<float>(distance)) - 1;
    // Also protects the division by row that follows.
    if (row <= 0) return;
    double step[3];
    for (int i = 0; i < 3; ++i) step[i] = (farPoint[i] - hit.point[i]) / row;
    double point[3] = {hit.point[0], hit.point[1], hit.point[2]};
    int stepColumn = previousColumn > column ? 1 : -1;
    for (int y = row; y >= display.displayTop; --y) {
        for (int i = 0; i < 3; ++i) point[i] += step[i];
        float value = 0.0f;
        if (!ter->terIsWater(point[0], point[1])) {
            float normal[3] = {0.0f, 0.0f, 1.0f};
            ter->terGetGroundNormal(point[0], point[1], normal);
            // Clutter grows with the slope and levels off: a normal z of 0.98 gives 0.4 of
            // groundClutter, 0.95 or less gives all of it. The extra 0.1 sets even flat land apart
            // from water, which shows noise only.
            value = (normal[2] >= 0.95f ? (1.0f - normal[2]) * display.groundClutter * 20.0f : display.groundClutter) + 0.1f;
        }
        // Leaves out the beam column and includes the old one, the same columns as the trail. It
        // ends only at previousColumn, so it relies on the early return for equal columns.
        for (int c = column + stepColumn;; c += stepColumn) {
            if (float* p = Pixel(image, c, y)) *p += Noise() + value;
            if (c == previousColumn) break;
        }
    }
}

// Two vertical bars with the acquisition point between them, shown only while a lock is allowed.
// acquisitionX and acquisitionY are fractions of the display area, with y counted from the top,
// unlike range.
void AvionicsClass::DrawAcquisitionSymbol() {
    if (!lockAllowed) return;
    const RadarDisplay& d = display;
    int row = d.displayTop + ScopeTruncate(static_cast<float>(d.displayBottom - d.displayTop) * acquisitionY);
    int column = d.displayLeft + ScopeTruncate(static_cast<float>(d.displayRight - d.displayLeft) * acquisitionX);
    int first = row - d.acquisitionSymbolHeight / 2, last = row + d.acquisitionSymbolHeight / 2;
    if (first < d.displayTop) first = d.displayTop;
    if (last > d.displayBottom) last = d.displayBottom;
    // A bar that falls outside the display is dropped, not moved to the border, so the gap between
    // the bars never shrinks.
    for (int bar : {column - d.acquisitionSymbolSize / 2, column + d.acquisitionSymbolSize / 2}) {
        if (bar < d.displayLeft || bar > d.displayRight) continue;
        for (int y = first; y <= last; ++y)
            if (float* p = Pixel(image, bar, y)) _ImageRaise(*p, d.strobeIntensity);
    }
}

// Draws the contacts as short horizontal bars with softer rows above and below, each scaled by the
// strength of the contact.
void AvionicsClass::DrawTargetSymbols() {
    const RadarDisplay& d = display;
    const float S = d.strobeIntensity;
    int left = d.displayLeft, right = d.displayRight;
    // In a search pass only the part already swept this pass is redrawn; the rest fades.
    if (mode == RADAR_SEARCH && previousColumn != -1) {
        // azimuthDirection tells which side of previousColumn counts as swept. DrawBSweep moves
        // previousColumn, so the order of the two elements in the symbol list shifts this limit.
        if (azimuthDirection)
            right = previousColumn;
        else
            left = previousColumn;
    }
    for (int i = 0; i < contactCount; ++i) {
        // The contacts lie in a ring: when contactStart is the last slot, the second contact comes
        // from slot 0.
        const RadarContact& contact = contacts[(contactStart + i) % RADAR_CONTACT_SLOTS];
        if (!(contact.strength > 0.0f)) continue;
        int c = AzimuthToColumn(contact.azimuth), r = RangeToRow(contact.range);
        float o = S * contact.strength;
        for (int j = c - d.targetStrobeHalfSize; j <= c + d.targetStrobeHalfSize; ++j) {
            if (j < left || j > right) continue;
            if (float* p = Pixel(image, j, r)) *p += Noise() + o;
            float* above = r - 1 > d.displayTop ? Pixel(image, j, r - 1) : nullptr;
            float* below = r < d.displayBottom - 1 ? Pixel(image, j, r + 1) : nullptr;
            // The shadow rows move only part of the way towards the blip: with o 0.8, a shadow
            // intensity of 0.5 and no noise, a pixel at 0.2 gains 0.4 * 0.6 = 0.24. Pixels already
            // as bright as the blip are left alone.
            for (float* q : {above, below})
                if (q && o > *q) *q += (Noise() + o * d.targetShadowIntensity) * (o - *q);
        }
    }
}
