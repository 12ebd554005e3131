// Quads of the terrain's tile meshes. A quad's vertices are shared with the quads already in the
// mesh (found by position), and a quad beside a tile of the next finer level splits that edge at
// its midpoint, so that the finer neighbour's vertex there leaves no crack.
#pragma once
#include <cstdint>
#include <memory>

struct DynamicMeshRecord;
struct TileVertexGrid;

// Bits of a quad's stitching flags: the edges it splits.
enum QuadSplit : int {
    QUAD_SPLIT_X_LOW = 1,
    QUAD_SPLIT_X_HIGH = 2,
    QUAD_SPLIT_Y_HIGH = 4,
    QUAD_SPLIT_Y_LOW = 8,
};

// A mesh being built: its record and the capacities of its arrays.
struct TileMeshBuilder {
    DynamicMeshRecord* record;
    int vertexCapacity;
    int indexCapacity;
    int vertexFloats;  // 8 for lit vertices (position, normal, u, v), 9 for coloured ones
    // The mesh's vertices by position, made once the mesh has grown past a few dozen, so that a
    // detail tile's thousands of vertices are not searched one by one for every quad corner.
    std::shared_ptr<TileVertexGrid> grid = nullptr;
};

// Index of the vertex at (x, y) (within FLT_EPSILON on each axis), -1 when none.
int FindVertex(const TileMeshBuilder& mesh, float x, float y);
// That vertex, or a new one with (x, y) and (u, v); -1 when the mesh is full.
int FindOrAddVertex(TileMeshBuilder& mesh, float x, float y, float u, float v);
// One quad of side size at (x, y) with texture coordinates from (u, v) by texStep, split as
// quadFlags says; every triangle winds counter-clockwise seen from above.
void BuildQuad(TileMeshBuilder& mesh, float x, float y, float texStep, float size, int quadFlags, float u, float v);
