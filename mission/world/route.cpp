/*
 * Reads a route from an ini section into a Route and copies it into a ground group's waypoints.
 * ReadRoute leaves either a usable route of at least two points or one with no points and both
 * areas at -1; ApplyToGroundMission refuses the latter. The Route owns its point block until Free
 * is called.
 */
#include "mission/world/route.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/mission_records.h"
#include "mission/world/target_database.h"

const char* const ROUTE_TYPE_NAMES[5] = {"INVALID", "SHIPPING", "TRUCK", "TRAIN", "GROUND_ATTACK"};

// Overwrites the points pointer without releasing it, so a Route that already holds points needs
// Free first. A type name that matches none of the table leaves type at 0.
void ReadRoute(Route* route, IniFileClass* ini, const char* section, TargetDatabaseClass* database) {
    char name[64] = "";
    ini->GetString(section, "RouteType", "", name, sizeof name, 0);
    route->type = 0;
    for (int i = 0; i < 5; ++i)
        if (!StrIsEmpty(name) && StrEqual(ROUTE_TYPE_NAMES[i], name, 0)) route->type = i;
    ini->GetString(section, "StartArea", "", name, sizeof name, 0);
    route->startArea = database->FindTargetArea(name);
    ini->GetString(section, "EndArea", "", name, sizeof name, 0);
    route->endArea = database->FindTargetArea(name);
    route->cursor = -1;
    route->count = 0;
    route->points = nullptr;
    int count = ini->CountKeys(section, "RoutePosition[%03d]");
    if (count < 2) {
        DebugTrace("%s only has %d positions!", section, count);
        route->startArea = route->endArea = -1;
        return;
    }
    // Two doubles for each point: five points take ten doubles.
    void* block = AllocBlockMemory(static_cast<int>(sizeof(double)) * 2 * count);
    if (!block) {
        route->startArea = route->endArea = -1;
        return;
    }
    route->points = static_cast<double*>(block);
    for (int i = 0; i < count; ++i) {
        char key[32];
        // Keys are numbered from 1, while the points are stored from 0.
        std::snprintf(key, sizeof key, "RoutePosition[%03d]", i + 1);
        IniReadDouble2(route->points + 2 * i, ini, section, key);
    }
    route->count = count;
    route->cursor = 0;
}

// Leaves type and the two areas as they are; with count at 0 the route can no longer be applied.
void Route::Free() {
    FreeBlockMemory(points);
    points = nullptr;
    count = 0;
    cursor = -1;
}

bool Route::ApplyToGroundMission(GroundMission* group, int area) const {
    if (!group || count < 2 || !points) return false;
    // An area that is not the end area gives the forward direction, without a check that it is the
    // start area.
    bool backward = area == endArea;
    int n = count > 16 ? 16 : count;
    for (int k = 0; k < n; ++k) {
        // For a route of 20 points taken backward, k runs from 0 to 15 and picks points 19 down to
        // 4.
        int point = backward ? count - 1 - k : k;
        group->waypoints[k].position[0] = points[2 * point];
        group->waypoints[k].position[1] = points[2 * point + 1];
    }
    group->waypointCount = static_cast<int16_t>(n);
    group->startPosition[0] = group->waypoints[0].position[0];
    group->startPosition[1] = group->waypoints[0].position[1];
    group->flags |= GROUP_MOBILE_OBJECT;
    double dx = group->waypoints[1].position[0] - group->waypoints[0].position[0];
    double dy = group->waypoints[1].position[1] - group->waypoints[0].position[1];
    // Turns the mathematical angle of the first leg into a heading measured clockwise from +y: a
    // leg along +y gives 0, one along +x gives half pi. The count test above guarantees the second
    // waypoint.
    group->heading = static_cast<float>(3.14159265358979 / 2.0 - std::atan2(dy, dx));
    group->waypoints[n - 1].objective = 1;
    group->objective = n - 1;
    return true;
}
