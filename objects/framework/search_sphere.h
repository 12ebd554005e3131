// Searches whose callbacks take only candidates within a range of a point ask the object manager
// for that sphere as well, so that it offers what lies near instead of every object. The callback
// still measures each candidate as before; the sphere only leaves out those it would refuse.
#pragma once
#include <cmath>

#include "interfaces/obj.h"

// The farthest the point a search measures on a unit (its target point, the centre of its model's
// bounding sphere, or the top of its box) lies from the unit's position, which the object manager
// measures.
constexpr double kMeasuredPointReach = 1000.0;

// Bounds the filter by the sphere of the range round the centre, widened by kMeasuredPointReach. A
// range of no length, not a number or without end leaves the search a walk over every object, as
// does a centre that is not a number (every object passes that sphere).
inline void BoundSearchBySphere(ObjectSearchFilter& filter, const double centre[3], double range) {
    range = std::fabs(range);
    if (!(range > 0.0) || !std::isfinite(range)) return;
    filter.shape = 1;
    filter.range = range + kMeasuredPointReach;
    for (int i = 0; i < 3; ++i) filter.position[i] = centre[i];
}
