/*
 * Turns points, object vertices and texture pairs of a square tile in quarter steps, clockwise
 * seen from above with x to the right and y up. The three pickers map the same orientation number
 * to one function each, so their cases have to stay in step, or objects would stand askew on their
 * texture.
 */
#include "terrain/tile_transforms.h"

// x is kept aside because point[0] is overwritten before point[1] needs it: on a side of 100, (10,
// 20) becomes (20, 90).
void RotatePoint90(double point[2], float side) {
    double x = point[0];
    point[0] = point[1];
    point[1] = side - x;
}

void RotatePoint180(double point[2], float side) {
    point[0] = side - point[0];
    point[1] = side - point[1];
}

void RotatePoint270(double point[2], float side) {
    double x = point[0];
    point[0] = side - point[1];
    point[1] = x;
}

void KeepPoint(double[2], float) {}

void RotateVertex90(float vertex[8], float side) {
    float x = vertex[0], nx = vertex[3];
    vertex[0] = vertex[1];
    vertex[1] = side - x;
    // The normal is a direction, so it turns without the side offset: (1, 0) becomes (0, -1).
    vertex[3] = vertex[4];
    vertex[4] = -nx;
}

void RotateVertex180(float vertex[8], float side) {
    vertex[0] = side - vertex[0];
    vertex[1] = side - vertex[1];
    vertex[3] = -vertex[3];
    vertex[4] = -vertex[4];
}

void RotateVertex270(float vertex[8], float side) {
    float x = vertex[0], nx = vertex[3];
    vertex[0] = side - vertex[1];
    vertex[1] = x;
    vertex[3] = -vertex[4];
    vertex[4] = nx;
}

void KeepVertex(float[8], float) {}

namespace {

// Takes the pair from where the spot lay before the turn, (1 - v, u), then mirrors v as the
// unturned case does: (0.25, 0.1) gives (0.9, 0.75).
void _TexCoordsTurned90(float uv[2], const float base[2]) {
    float u = base[0], v = base[1];
    uv[0] = 1.0f - v;
    uv[1] = 1.0f - u;
}

void _TexCoordsTurned180(float uv[2], const float base[2]) {
    float u = base[0], v = base[1];
    uv[0] = 1.0f - u;
    uv[1] = v;
}

void _TexCoordsTurned270(float uv[2], const float base[2]) {
    float u = base[0], v = base[1];
    uv[0] = v;
    uv[1] = u;
}

void _TexCoordsUnturned(float uv[2], const float base[2]) {
    float u = base[0], v = base[1];
    uv[0] = u;
    uv[1] = 1.0f - v;
}

}  // namespace

TilePointTransform PickPointTransform(int orientation) {
    switch (orientation) {
    case 1: return RotatePoint90;
    case 2: return RotatePoint180;
    case 3: return RotatePoint270;
    default: return KeepPoint;
    }
}

TileVertexTransform PickVertexTransform(int orientation) {
    switch (orientation) {
    case 1: return RotateVertex90;
    case 2: return RotateVertex180;
    case 3: return RotateVertex270;
    default: return KeepVertex;
    }
}

TexCoordOrientation PickTexCoordOrientation(int orientation) {
    switch (orientation) {
    case 1: return _TexCoordsTurned90;
    case 2: return _TexCoordsTurned180;
    case 3: return _TexCoordsTurned270;
    default: return _TexCoordsUnturned;
    }
}
