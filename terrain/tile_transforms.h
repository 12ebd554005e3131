// Quarter turns of a square tile. A tile of the tile field lays its texture and its objects in
// one of four orientations; the same turn applies to points, to object vertices (position and
// normal) and to the tile's texture coordinates.
#pragma once

// Point (x, y) in tile-local metres, turned in place within a tile of the given side.
using TilePointTransform = void (*)(double point[2], float side);
// A 32-byte vertex (position, normal, u, v): x, y and the normal's x, y turn; z and u, v stay.
using TileVertexTransform = void (*)(float vertex[8], float side);
// Writes a vertex's texture pair from the tile's base coordinates (u, v in 0..1).
using TexCoordOrientation = void (*)(float uv[2], const float base[2]);

void RotatePoint90(double point[2], float side);
void RotatePoint180(double point[2], float side);
void RotatePoint270(double point[2], float side);
void KeepPoint(double point[2], float side);
void RotateVertex90(float vertex[8], float side);
void RotateVertex180(float vertex[8], float side);
void RotateVertex270(float vertex[8], float side);
void KeepVertex(float vertex[8], float side);

// Orientation 1 to 3 turn by 90, 180 and 270 degrees; 0 and any other value keep the tile.
TilePointTransform PickPointTransform(int orientation);
TileVertexTransform PickVertexTransform(int orientation);
// Orientation 0 (and any value above 3) mirrors the texture in v.
TexCoordOrientation PickTexCoordOrientation(int orientation);
