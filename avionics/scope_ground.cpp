// The scope's pictures of the ground: the ground map from terrain queries along the beam with the
// ground objects and the mission target plotted on it, and the terrain-avoidance picture.
#include <cmath>
#include <cstring>

#include "avionics/avionics_component.h"
#include "interfaces/msn.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"

// The circle is centred on the bottom row at the middle column, where the PPI has its apex, and
// the display rectangle cuts it further. With top 10 and bottom 110 the radius is 99, and the test
// is strict: straight above the apex row 12 is inside and row 11 is not.
bool AvionicsClass::IsInsideScopeCircle(int column, int row) const {
    const RadarDisplay& d = display;
    if (column < d.displayLeft || column > d.displayRight || row < d.displayTop || row > d.displayBottom) return false;
    int dx = column - imageWidth / 2, dy = row - d.displayBottom, r = d.displayBottom - d.displayTop - 1;
    return dx * dx + dy * dy < r * r;
}

// Finds where the two edges of the swept wedge cross a row. The scale stretches scan angles to the
// drawn arc, and m is the height above the apex: 50 rows up, an edge drawn at 45 degrees lies 50
// columns from the middle. On the bottom row both edges meet at the middle column. The results are
// not clipped; ForSweptPixels does that.
void AvionicsClass::WedgeColumns(int row, float lowEdge, float highEdge, int* first, int* last) const {
    const RadarDisplay& d = display;
    float scale = halfArc > 0.0f ? d.ppiArc / halfArc : 0.0f;
    float m = static_cast<float>(d.displayBottom - row);
    *first = imageWidth / 2 + ScopeNearest(m * std::tan(lowEdge * scale));
    *last = imageWidth / 2 + ScopeNearest(m * std::tan(highEdge * scale));
}

// Adds one return to the persistent ground picture. The offset gives only the bearing, turned
// relative to the heading; the range row comes from the separate distance.
void AvionicsClass::PlotGroundReturn(const double offset[3], float distance, float strength) {
    if (mode != RADAR_GROUND_MAP || !groundImage) return;
    const RadarDisplay& d = display;
    float bearing = WrapPi(static_cast<float>(std::atan2(offset[0], offset[1])) - heading);
    float arc = Pattern().scanArc;
    // Returns on or beyond the scan arc are dropped, so an arc of 0 plots nothing.
    if (bearing >= arc || bearing <= -arc) return;
    int row = RangeToRow(distance), column;
    if (d.modes[RADAR_GROUND_MAP].ppi) {
        float angle = halfArc > 0.0f ? bearing * d.ppiArc / halfArc : 0.0f;
        float m = static_cast<float>(d.displayBottom - row);
        // On a PPI the range row becomes a radius round the apex: 80 rows of range at a drawn
        // angle of 60 degrees end up 40 rows above the bottom and 69 columns to the side. The
        // radius m has to be taken before row is overwritten.
        row = d.displayBottom - ScopeNearest(m * std::cos(angle));
        column = ScopeNearest(m * std::sin(angle)) + imageWidth / 2;
    } else {
        column = AzimuthToColumn(bearing);
    }
    if (!IsInsideScopeCircle(column, row)) return;
    // Strength 0 gives half the strobe intensity, and 100 or more gives all of it.
    float v = d.strobeIntensity * std::fmin(1.0f, strength * 0.005f + 0.5f);
    float* p = Pixel(groundImage, column, row);
    if (!p) return;
    *p += v;
    if (*p <= 1.0f) return;
    // A pixel pushed above 1 bleeds into its eight neighbours in proportion to the excess: with v
    // 0.8 on a pixel at 0.9 the sum is 1.7, and each neighbour gets 0.8 * 0.7 * 0.1 = 0.056. The
    // pixel itself keeps its full value.
    float spill = v * (*p - 1.0f) * 0.1f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int c = column + dx, r = row + dy;
            if ((dx || dy) && c >= d.displayLeft && c <= d.displayRight && r >= d.displayTop && r <= d.displayBottom)
                if (float* q = Pixel(groundImage, c, r)) *q += spill;
        }
}

// Calls paint(pixel) for every pixel of the row that this frame's sweep covers: the columns
// between the last and the present azimuth on a B-scan, the wedge on a PPI.
template <class Paint> void AvionicsClass::ForSweptPixels(int row, Paint paint) {
    const RadarDisplay& d = display;
    // The antenna sweeps both ways, so the two azimuths are sorted first. Both end columns are
    // included, so successive frames overlap by a column instead of leaving gaps.
    float low = previousAzimuth < scanAzimuth ? previousAzimuth : scanAzimuth;
    float high = previousAzimuth < scanAzimuth ? scanAzimuth : previousAzimuth;
    bool ppi = d.modes[mode >= 0 && mode < RADAR_MODE_COUNT ? mode : 0].ppi != 0;
    int first, last;
    if (ppi) {
        WedgeColumns(row, low, high, &first, &last);
    } else {
        first = AzimuthToColumn(low);
        last = AzimuthToColumn(high);
    }
    if (first < d.displayLeft) first = d.displayLeft;
    if (last > d.displayRight) last = d.displayRight;
    for (int c = first; c <= last; ++c) {
        if (ppi && !IsInsideScopeCircle(c, row)) continue;
        if (float* p = Pixel(groundImage, c, row)) paint(*p);
    }
}

// Rewrites only the columns swept this frame; the others keep what earlier sweeps left in
// groundImage. The beam is cut with the terrain, rows nearer than the hit are blanked, and the
// rows beyond it are shaded from ground points between the hit and the far end of the beam.
void AvionicsClass::UpdateGroundMapPicture() {
    TerrainInterface* ter = g_AvionicsLibrary.ter;
    if (!groundImage) return;
    const RadarDisplay& d = display;
    const bool ppi = d.modes[RADAR_GROUND_MAP].ppi != 0;
    float middle = (previousAzimuth + scanAzimuth) * 0.5f;
    // The beam is aimed 5 degrees (0.08726646 rad) below the antenna's elevation.
    float azimuth = middle + heading, elevation = pitch + beamElevation - 0.08726646f;
    double direction[3] = {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth), std::sin(elevation)};
    double farPoint[3];
    for (int i = 0; i < 3; ++i) farPoint[i] = radarPosition[i] + range * direction[i];
    if (WorldInterface* wld = g_AvionicsLibrary.wld) wld->wldClampPosition(farPoint);
    SegmentHit hit{};
    // A non-zero result counts as no hit, and the swept strip is then blanked over its full
    // height.
    if (!ter || ter->terIntersectSegment(farPoint, radarPosition, &hit) != 0) {
        for (int y = d.displayTop; y <= d.displayBottom; ++y) ForSweptPixels(y, [](float& p) { p = 0.0f; });
    } else {
        double hx = hit.point[0] - radarPosition[0], hy = hit.point[1] - radarPosition[1];
        int h = RangeToRow(static_cast<float>(std::sqrt(hx * hx + hy * hy)));
        int edge = h;
        if (ppi) {
            float scale = halfArc > 0.0f ? d.ppiArc / halfArc : 0.0f;
            // On a PPI the row straight above the apex must be shortened by the cosine of the
            // drawn angle: with bottom 110, h 30 and 60 degrees, the edge is 110 - 40 = 70.
            edge = d.displayBottom - ScopeTruncate(static_cast<float>(d.displayBottom - h) * std::cos(middle * scale));
        }
        for (int y = d.displayBottom; y >= edge && y >= d.displayTop; --y) ForSweptPixels(y, [](float& p) { p = 0.0f; });
        int rows = edge - d.displayTop;
        // Guards the division just below when the hit lies at or above the top row.
        if (rows > 0) {
            double step[2] = {(farPoint[0] - hit.point[0]) / rows, (farPoint[1] - hit.point[1]) / rows};
            double point[3] = {hit.point[0], hit.point[1], hit.point[2]};
            MissionControlInterface* msn = g_AvionicsLibrary.msn;
            for (int y = edge - 1; y >= d.displayTop; --y) {
                float value = 0.0f;
                // Water keeps the value 0, so only noise shows there.
                if (!ter->terIsWater(point[0], point[1])) {
                    if (!msn || msn->msnGetTargetAtPoint(point, 0) == -1) {
                        float normal[3] = {0.0f, 0.0f, 1.0f};
                        ter->terGetGroundNormal(point[0], point[1], normal);
                        // Steeper ground returns more. A normal z of 0.95 adds half the highlight
                        // level and 0.9 all of it, which joins the constant value used below 0.9
                        // without a jump.
                        value = d.mapBackgroundLevel +
                                (normal[2] >= 0.9f ? (1.0f - normal[2]) * d.mapHighlightLevel * 10.0f : d.mapHighlightLevel);
                    } else {
                        value = ppi ? d.mapBackgroundLevel + d.mapHighlightLevel : d.mapHighlightLevel;
                    }
                }
                ForSweptPixels(y, [&](float& p) { p = Noise() + value; });
                point[0] += step[0];
                point[1] += step[1];
            }
        }
    }
    // Follows the terrain pass, which assigns pixels and would wipe out returns added to the swept
    // columns before it.
    SweepSurfaceReturns();
    // The strobes and symbols are drawn into image afterwards, so this copy keeps them out of the
    // ground picture that lives on between frames.
    if (image) std::memcpy(image, groundImage, static_cast<size_t>(imageWidth * imageHeight) * sizeof(float));
}

// Shades terrain that rises above a line lying clearanceDistance below the beam. Like the ground
// map, it touches only the swept columns of groundImage.
void AvionicsClass::UpdateTerrainAvoidancePicture() {
    TerrainInterface* ter = g_AvionicsLibrary.ter;
    if (!groundImage) return;
    const RadarDisplay& d = display;
    float middle = (previousAzimuth + scanAzimuth) * 0.5f;
    float azimuth = middle + heading, elevation = pitch + beamElevation;
    double direction[3] = {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth), std::sin(elevation)};
    float slope = std::tan(-data.minElevation);
    // The distance at which a ray sloping down at minElevation has dropped by the clearance: 150
    // at a slope of 0.1 gives 1500. The floor of 0.01 limits it to 100 times the clearance when
    // the slope is flat or points upward.
    double nearDistance = data.clearanceDistance / (slope > 0.01f ? slope : 0.01f);
    double nearPoint[3], farPoint[3];
    for (int i = 0; i < 3; ++i) {
        nearPoint[i] = radarPosition[i] + nearDistance * direction[i];
        farPoint[i] = radarPosition[i] + range * direction[i];
    }
    nearPoint[2] -= data.clearanceDistance;
    farPoint[2] -= data.clearanceDistance;
    WorldInterface* wld = g_AvionicsLibrary.wld;
    if (wld) wld->wldClampPosition(farPoint);
    SegmentHit hit{};
    if (!ter || ter->terIntersectSegment(nearPoint, farPoint, &hit) != 0) {
        for (int y = d.displayTop; y <= d.displayBottom; ++y) ForSweptPixels(y, [&](float& p) { p = Noise(); });
    } else {
        int rows = d.displayBottom - d.displayTop;
        double step[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) step[i] = rows > 0 ? (farPoint[i] - nearPoint[i]) / rows : 0.0;
        double stepLength = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
        // A zero step would mean dividing by zero, so it counts as the whole display height; the
        // next line also limits the count to the rows there are.
        double nearRows = stepLength > 0.0 ? std::ceil(nearDistance / stepLength) : static_cast<double>(rows);
        int j = nearRows > rows ? rows : static_cast<int>(nearRows);
        double point[3] = {nearPoint[0], nearPoint[1], nearPoint[2]};
        int y = d.displayBottom;
        for (int k = 0; k <= j && y >= d.displayTop; ++k, --y) {
            ForSweptPixels(y, [&](float& p) { p = Noise(); });
            for (int i = 0; i < 3; ++i) point[i] += step[i];
        }
        for (; y >= d.displayTop; --y) {
            double ground = ter->terGetGroundHeight(point[0], point[1]);
            // Brightness grows with the height above the line: 40 units give 0.4 of the highlight
            // level, 100 or more give all of it, and ground below the line gives noise alone.
            float value = ground > point[2] ? d.mapHighlightLevel * std::fmin(1.0f, static_cast<float>(ground - point[2]) * 0.01f) : 0.0f;
            ForSweptPixels(y, [&](float& p) { p = Noise() + value; });
            for (int i = 0; i < 3; ++i) point[i] += step[i];
            if (wld) wld->wldClampPosition(point);
        }
    }
    if (image) std::memcpy(image, groundImage, static_cast<size_t>(imageWidth * imageHeight) * sizeof(float));
}
