// Line of sight and segment intersection. Most segments are settled on the tiles' height ranges
// alone; only samples whose height lies inside a tile's range ask for the ground height.
#include <cfloat>
#include <cmath>

#include "terrain/terrain_manager.h"

namespace {

enum SegmentResult { SEGMENT_CLEAR = 0, SEGMENT_CROSSES = 1, SEGMENT_UNDECIDED = 2 };

}  // namespace

TerrainManagerClass::SegmentSide TerrainManagerClass::_ClassifyRange(const double p[3], int tileIndex) const {
    const TileHeightRange* range = m_tileField.RangeOf(tileIndex);
    if (!range) return SIDE_INSIDE;
    if (p[2] > range->maxHeight) return SIDE_ABOVE;
    if (p[2] < range->minHeight) return SIDE_BELOW;
    return SIDE_INSIDE;
}

TerrainManagerClass::SegmentSide TerrainManagerClass::_ClassifySample(const double p[3]) {
    SegmentSide side = _ClassifyRange(p, m_tileField.IndexAt(p[0], p[1]));
    if (side != SIDE_INSIDE) return side;
    TerrainInterface* terrain = this;
    return terrain->terGetGroundHeight(p[0], p[1]) >= p[2] ? SIDE_BELOW : SIDE_ABOVE;
}

// Coarse: the ends against their own tiles, then the segment where it crosses each tile column
// and row boundary between them, walking from b toward a.
int TerrainManagerClass::_ClassifySegment(const double a[3], const double b[3]) {
    int aTile = m_tileField.IndexAt(a[0], a[1]);
    int bTile = m_tileField.IndexAt(b[0], b[1]);
    SegmentSide aSide = _ClassifyRange(a, aTile);
    SegmentSide bSide = _ClassifyRange(b, bTile);
    if (aSide == SIDE_INSIDE || bSide == SIDE_INSIDE) return SEGMENT_UNDECIDED;
    if (aSide != bSide) return SEGMENT_CROSSES;
    if (aTile == bTile) return SEGMENT_CLEAR;

    int result = SEGMENT_CLEAR;
    double tileSize = m_tileField.tileSize;
    int width = m_tileField.width;
    int aColumn = aTile % width, bColumn = bTile % width;
    int aRow = aTile / width, bRow = bTile / width;
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];

    if (aColumn != bColumn) {
        float inverse = static_cast<float>(1.0 / dx);
        int step = aColumn > bColumn ? 1 : -1;
        for (int column = bColumn; column != aColumn; column += step) {
            int next = column + step;
            double x = (step > 0 ? next : column) * tileSize;
            double t = (x - b[0]) * inverse;
            double p[3] = {x, b[1] + dy * t, b[2] + dz * t};
            int row = m_tileField.IndexAt(0.0, p[1]) / width;
            SegmentSide side = _ClassifyRange(p, row * width + next);
            if (side == SIDE_INSIDE) result = SEGMENT_UNDECIDED;
            else if (side != bSide) return SEGMENT_CROSSES;
        }
    }
    if (aRow != bRow) {
        float inverse = static_cast<float>(1.0 / dy);
        int step = aRow > bRow ? 1 : -1;
        for (int row = bRow; row != aRow; row += step) {
            int next = row + step;
            double y = (step > 0 ? next : row) * tileSize;
            double t = (y - b[1]) * inverse;
            double p[3] = {b[0] + dx * t, y, b[2] + dz * t};
            int column = m_tileField.IndexAt(p[0], 0.0) % width;
            SegmentSide side = _ClassifyRange(p, next * width + column);
            if (side == SIDE_INSIDE) result = SEGMENT_UNDECIDED;
            else if (side != bSide) return SEGMENT_CROSSES;
        }
    }
    return result;
}

double TerrainManagerClass::_SightStep() const {
    // Before the tiles are set up there is no detail resolution: half a height-field cell serves.
    if (m_tileField.sightStep > 0.0) return m_tileField.sightStep;
    if (m_heightField.spacing > 0.0) return m_heightField.spacing * 0.5;
    return m_tileField.tileSize * 0.5;
}

// Samples the segment from b toward a every sight step; 1 when every sample lies on b's side of
// the ground. With hit given, a change of side fills it with the crossing point.
int TerrainManagerClass::_SightWalk(const double a[3], const double b[3], SegmentHit* hit) {
    SegmentSide bSide = _ClassifySample(b);
    double step = _SightStep();
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    double previous[3] = {b[0], b[1], b[2]};

    double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    if ((ax > step || ay > step) && step > 0.0) {
        // The length is estimated from the sorted components, without a square root.
        double high = std::fmax(ax, std::fmax(ay, az));
        double low = std::fmin(ax, std::fmin(ay, az));
        double middle = ax + ay + az - high - low;
        double estimate;
        if (middle < FLT_EPSILON) estimate = high;
        else if (low < FLT_EPSILON) estimate = 0.96 * high + 0.4 * middle;
        else estimate = 0.94 * high + 0.39 * middle + 0.298 * low;
        if (estimate > step) {
            double dt = step / estimate;
            for (long k = 1;; ++k) {
                double t = k * dt;
                if (!(t < 1.0)) break;
                double p[3] = {b[0] + t * d[0], b[1] + t * d[1], b[2] + t * d[2]};
                if (_ClassifySample(p) != bSide) {
                    if (hit) {
                        hit->flag = 0;
                        _InterpolateHit(previous, p, hit->point);
                    }
                    return 0;
                }
                previous[0] = p[0];
                previous[1] = p[1];
                previous[2] = p[2];
            }
        }
    }
    if (_ClassifySample(a) != bSide) {
        if (hit) {
            hit->flag = 0;
            _InterpolateHit(previous, a, hit->point);
        }
        return 0;
    }
    if (hit) hit->flag = 1;
    return 1;
}

// The point between p and q where the ground lies, by the heights of both above or below it.
void TerrainManagerClass::_InterpolateHit(const double p[3], const double q[3], double out[3]) {
    TerrainInterface* terrain = this;
    double ep = std::fabs(p[2] - terrain->terGetGroundHeight(p[0], p[1]));
    double eq = std::fabs(q[2] - terrain->terGetGroundHeight(q[0], q[1]));
    double sum = ep + eq;
    for (int i = 0; i < 3; ++i) out[i] = sum == 0.0 ? q[i] : q[i] + (p[i] - q[i]) * eq / sum;
}

int TerrainManagerClass::terHasLineOfSight(const double from[3], const double to[3]) {
    if (_IsOutside(from[0], from[1]) || _IsOutside(to[0], to[1])) return 0;
    switch (_ClassifySegment(from, to)) {
        case SEGMENT_CROSSES: return 0;
        case SEGMENT_CLEAR: return 1;
        default: return _SightWalk(from, to, nullptr);
    }
}

int TerrainManagerClass::terIntersectSegment(const double from[3], const double to[3], SegmentHit* out) {
    if (_IsOutside(from[0], from[1]) || _IsOutside(to[0], to[1])) {
        _OutsideHit(from, to, out);
        return 0;
    }
    if (_ClassifySegment(from, to) == SEGMENT_CLEAR) {
        out->flag = 1;
        return 1;
    }
    return _SightWalk(from, to, out);
}

// A segment that leaves the terrain counts as a hit without looking at the ground. Callers use
// the point as the far end of a view probe: the last point of the segment over the terrain's
// rectangle, seen from `to`, or `to` itself when the segment never crosses the rectangle.
void TerrainManagerClass::_OutsideHit(const double from[3], const double to[3], SegmentHit* out) const {
    out->flag = 0;
    double enter = 0.0, leave = 1.0;
    const double limits[2] = {m_width, m_length};
    for (int axis = 0; axis < 2; ++axis) {
        double start = from[axis], delta = to[axis] - from[axis];
        if (std::fabs(delta) < 1e-12) {
            if (start < 0.0 || start > limits[axis]) enter = 2.0;
            continue;
        }
        double t0 = (0.0 - start) / delta, t1 = (limits[axis] - start) / delta;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::fmax(enter, t0);
        leave = std::fmin(leave, t1);
    }
    bool crosses = enter <= leave && std::isfinite(enter) && std::isfinite(leave);
    for (int i = 0; i < 3; ++i) out->point[i] = crosses ? from[i] + (to[i] - from[i]) * leave : to[i];
}
