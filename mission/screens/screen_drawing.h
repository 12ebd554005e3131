// Lines the screens draw into their images and surfaces (front line, route, station lines).
#pragma once
#include <cstdint>

#include "interfaces/display_object.h"

struct ScreenPoint {
    int x;
    int y;
};

// Joins the points in order with lines thickness pixels wide; fewer than two points draw nothing.
inline void DrawScreenPolyline(DisplayObject* object, const ScreenPoint* points, int count, int thickness,
                               uint32_t color) {
    for (int i = 1; i < count; ++i)
        object->DrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, thickness, color);
}
