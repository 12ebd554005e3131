// Fixed routes of surface traffic between target areas (sea lanes, truck and train roads, lines of
// ground attack), read from the theater's movement file; a ground group is put onto the route of
// a type that touches its area.
#pragma once
#include <cstdint>

class IniFileClass;
class TargetDatabaseClass;
struct GroundMission;

enum RouteType : int32_t { ROUTE_INVALID = 0, ROUTE_SHIPPING = 1, ROUTE_TRUCK = 2, ROUTE_TRAIN = 3, ROUTE_GROUND_ATTACK = 4 };
extern const char* const ROUTE_TYPE_NAMES[5];

struct Route {
    int32_t type;       // RouteType
    int32_t startArea;  // -1 for a route of fewer than 2 points, or an unknown area name
    int32_t endArea;
    int32_t cursor;
    int32_t count;
    double* points;     // owned: count (x, y) pairs in file order

    // Writes the route into the group, forward from the first point, or backward from the last
    // when area is the route's end area. A group holds 16 waypoints: a longer route gives the
    // first 16 points of its direction. False for a route of fewer than 2 points.
    bool ApplyToGroundMission(GroundMission* group, int area) const;
    void Free();
};

// Reads a Route%03d section; areas by name through the database.
void ReadRoute(Route* route, IniFileClass* ini, const char* section, TargetDatabaseClass* database);
