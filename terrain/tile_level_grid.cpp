#include <cmath>

#include "core/shell.h"
#include "terrain/terrain_drawing.h"

bool TileLevelGrid::Build(double horizon, double tileSize, const float thresholds[3], int detailHalfSide,
                          int fieldSide) {
    levels.Destroy();
    radius = 0;
    windowHalfSide = 0;
    if (!(tileSize > 0.0) || !(horizon > 0.0)) return false;
    double q = horizon * (1.0 / tileSize);
    double whole = std::trunc(q);
    // Positions past 32767 tiles could not be named by a slot; no terrain reaches that far.
    if (whole > 32766.0) return false;
    radius = static_cast<int>(whole) + (q > 0.0 && q != whole ? 1 : 0);

    int d = detailHalfSide < 0 ? 0 : detailHalfSide;
    while (d >= 1 && 2.0 * d * d * tileSize * tileSize >= horizon * horizon) {
        DebugTrace("Terrain detail window of %d tiles each side passes the horizon: made smaller", d);
        --d;
    }
    windowHalfSide = d;
    // While the camera is over the terrain no tile of the field lies farther from its tile than
    // the field's own side: positions beyond it would only ever be drawn outside the field. A
    // horizon of many tiles (tens of kilometres over tiles of a hundred metres) would otherwise
    // make hundreds of thousands of meshes.
    int reach = fieldSide > d + 1 ? fieldSide : d + 1;
    if (fieldSide > 0 && radius > reach) radius = reach;

    int side = 2 * radius + 1;
    if (!levels.Allocate(side * side)) return false;
    double window = d * tileSize;
    double inner[4] = {thresholds[0] * horizon, std::fmin(thresholds[1] * horizon, 4.0 * window),
                       std::fmin(thresholds[2] * horizon, 2.0 * window), 0.0};
    double outerSq = horizon * horizon;
    for (int k = 1; k <= kFinestRingLevel; ++k) {
        double innerSq = inner[k - 1] * inner[k - 1];
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                uint8_t& level = levels[(dy + radius) * side + dx + radius];
                double distanceSq = (double(dx) * dx + double(dy) * dy) * tileSize * tileSize;
                if (level == 0 && innerSq <= distanceSq && distanceSq < outerSq) level = static_cast<uint8_t>(k);
            }
        }
        outerSq = innerSq;
    }
    if (d >= 1) {
        int m = d < radius - 1 ? d : radius - 1;
        for (int dy = -m; dy <= m; ++dy)
            for (int dx = -m; dx <= m; ++dx) {
                uint8_t& level = levels[(dy + radius) * side + dx + radius];
                if (level > 0) level = kDetailWindowLevel;
            }
    }
    return true;
}

int TileLevelGrid::LevelAt(int dx, int dy) const {
    if (dx < -radius || dx > radius || dy < -radius || dy > radius || levels.GetCount() == 0) return 0;
    int side = 2 * radius + 1;
    return levels[(dy + radius) * side + dx + radius];
}

int TileLevelGrid::EdgeFlagsAt(int dx, int dy) const {
    int level = LevelAt(dx, dy);
    if (level < 2) return 0;
    int flags = 0;
    if (LevelAt(dx - 1, dy) > level) flags |= 1;
    else if (LevelAt(dx + 1, dy) > level) flags |= 2;
    if (LevelAt(dx, dy - 1) > level) flags |= 8;
    else if (LevelAt(dx, dy + 1) > level) flags |= 4;
    return flags;
}
