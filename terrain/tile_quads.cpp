#include "terrain/tile_quads.h"

#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "interfaces/graphics_objects.h"

namespace {

// Corners and edge midpoints of a quad, named by where they lie.
enum QuadPoint { P00, P01, P11, P10, MX0, MX1, MY0, MY1, QUAD_POINTS };

struct QuadTriangles {
    int flags;
    int count;
    int8_t points[4][3];
};

const QuadTriangles kQuadTables[] = {
    {0, 2, {{P10, P01, P00}, {P10, P11, P01}}},
    {QUAD_SPLIT_X_LOW, 3, {{MX0, P10, P11}, {MX0, P11, P01}, {MX0, P00, P10}}},
    {QUAD_SPLIT_X_HIGH, 3, {{MX1, P01, P00}, {MX1, P11, P01}, {MX1, P00, P10}}},
    {QUAD_SPLIT_Y_HIGH, 3, {{MY1, P00, P10}, {MY1, P01, P00}, {MY1, P10, P11}}},
    {QUAD_SPLIT_Y_LOW, 3, {{MY0, P11, P01}, {MY0, P01, P00}, {MY0, P10, P11}}},
    {QUAD_SPLIT_X_LOW | QUAD_SPLIT_Y_HIGH, 4, {{MX0, P10, MY1}, {MX0, P00, P10}, {MY1, P10, P11}, {MY1, P01, MX0}}},
    {QUAD_SPLIT_X_LOW | QUAD_SPLIT_Y_LOW, 4, {{MY0, P11, MX0}, {MX0, P11, P01}, {MY0, P10, P11}, {MX0, P00, MY0}}},
    {QUAD_SPLIT_X_HIGH | QUAD_SPLIT_Y_HIGH, 4, {{MY1, P00, MX1}, {MY1, P01, P00}, {MX1, P00, P10}, {MX1, P11, MY1}}},
    {QUAD_SPLIT_X_HIGH | QUAD_SPLIT_Y_LOW, 4, {{MX1, P01, MY0}, {MX1, P11, P01}, {MY0, P01, P00}, {MY0, P10, MX1}}},
};

float* _Vertex(const TileMeshBuilder& mesh, int i) {
    return static_cast<float*>(mesh.record->mesh.vertices) + static_cast<size_t>(i) * mesh.vertexFloats;
}

// Where the texture pair sits in a vertex: after the normal (lit) or after the colour (coloured).
int _TexCoordOffset(const TileMeshBuilder& mesh) { return mesh.vertexFloats == 9 ? 7 : 6; }

bool _Near(const float* vertex, float x, float y) {
    return std::fabs(vertex[0] - x) < FLT_EPSILON && std::fabs(vertex[1] - y) < FLT_EPSILON;
}

// Cells of 1/1024 on each axis, far wider than FLT_EPSILON: a vertex near (x, y) lies in the cell
// of (x, y) or one beside it, and only beside it when (x, y) is that near the cells' edge.
// Positions too large for a cell number (or not finite) have none.
const float kCellsPerUnit = 1024.0f;
const float kLargestCell = 1.0e9f;

bool _Cell(float x, float y, int64_t* column, int64_t* row) {
    float cx = std::floor(x * kCellsPerUnit), cy = std::floor(y * kCellsPerUnit);
    if (!(std::fabs(cx) < kLargestCell && std::fabs(cy) < kLargestCell)) return false;
    *column = static_cast<int64_t>(cx);
    *row = static_cast<int64_t>(cy);
    return true;
}

uint64_t _CellKey(int64_t column, int64_t row) {
    return (static_cast<uint64_t>(column) << 32) ^ static_cast<uint64_t>(row & 0xFFFFFFFF);
}

// Meshes smaller than this are searched in order: a grid would cost more than it saves.
const int kGridFrom = 64;

}  // namespace

// Each cell holds its vertices as a chain through next[], newest first. The grid follows the mesh
// by its count: vertices added since it last looked are indexed first, and a mesh that shrank or
// changed is indexed afresh.
struct TileVertexGrid {
    const DynamicMeshRecord* record = nullptr;
    int indexed = 0;
    bool usable = true;
    std::unordered_map<uint64_t, int> newest;
    std::vector<int> next;
};

namespace {

void _CatchUp(const TileMeshBuilder& mesh, TileVertexGrid& grid) {
    int count = mesh.record->mesh.vertexCount;
    if (grid.record != mesh.record || count < grid.indexed) {
        grid.record = mesh.record;
        grid.indexed = 0;
        grid.usable = true;
        grid.newest.clear();
        grid.next.clear();
        grid.newest.reserve(static_cast<size_t>(mesh.vertexCapacity));
    }
    for (; grid.usable && grid.indexed < count; ++grid.indexed) {
        const float* vertex = _Vertex(mesh, grid.indexed);
        int64_t column, row;
        if (!_Cell(vertex[0], vertex[1], &column, &row)) {
            grid.usable = false;
            break;
        }
        auto placed = grid.newest.emplace(_CellKey(column, row), grid.indexed);
        grid.next.push_back(placed.second ? -1 : placed.first->second);
        placed.first->second = grid.indexed;
    }
}

// The first vertex (the lowest index) near (x, y), as the search in order finds it; -2 when the
// grid cannot answer.
int _FindInGrid(const TileMeshBuilder& mesh, TileVertexGrid& grid, float x, float y) {
    _CatchUp(mesh, grid);
    // Only the cells that the square of twice epsilon around (x, y) reaches: nearly always one.
    const float margin = 2.0f * FLT_EPSILON;
    int64_t firstColumn, firstRow, lastColumn, lastRow;
    if (!grid.usable || !_Cell(x - margin, y - margin, &firstColumn, &firstRow) ||
        !_Cell(x + margin, y + margin, &lastColumn, &lastRow))
        return -2;
    int found = -1;
    for (int64_t c = firstColumn; c <= lastColumn; ++c)
        for (int64_t r = firstRow; r <= lastRow; ++r) {
            auto cell = grid.newest.find(_CellKey(c, r));
            if (cell == grid.newest.end()) continue;
            for (int i = cell->second; i >= 0; i = grid.next[static_cast<size_t>(i)])
                if ((found < 0 || i < found) && _Near(_Vertex(mesh, i), x, y)) found = i;
        }
    return found;
}

}  // namespace

int FindVertex(const TileMeshBuilder& mesh, float x, float y) {
    int count = mesh.record->mesh.vertexCount;
    if (mesh.grid) {
        int found = _FindInGrid(mesh, *mesh.grid, x, y);
        if (found != -2) return found;
    }
    for (int i = 0; i < count; ++i)
        if (_Near(_Vertex(mesh, i), x, y)) return i;
    return -1;
}

int FindOrAddVertex(TileMeshBuilder& mesh, float x, float y, float u, float v) {
    if (!mesh.grid && mesh.record->mesh.vertexCount >= kGridFrom) mesh.grid = std::make_shared<TileVertexGrid>();
    int found = FindVertex(mesh, x, y);
    if (found >= 0) return found;
    MeshRecord& record = mesh.record->mesh;
    if (record.vertexCount >= mesh.vertexCapacity || !record.vertices) return -1;
    float* vertex = _Vertex(mesh, record.vertexCount);
    vertex[0] = x;
    vertex[1] = y;
    int uv = _TexCoordOffset(mesh);
    vertex[uv] = u;
    vertex[uv + 1] = v;
    return record.vertexCount++;
}

void BuildQuad(TileMeshBuilder& mesh, float x, float y, float texStep, float size, int quadFlags, float u, float v) {
    const QuadTriangles* table = nullptr;
    for (const QuadTriangles& candidate : kQuadTables)
        if (candidate.flags == quadFlags) table = &candidate;
    if (!table) table = &kQuadTables[0];

    float s = size, t = texStep, hs = size / 2.0f, ht = texStep / 2.0f;
    int points[QUAD_POINTS];
    points[P00] = FindOrAddVertex(mesh, x, y, u, v);
    points[P01] = FindOrAddVertex(mesh, x, y + s, u, v + t);
    points[P11] = FindOrAddVertex(mesh, x + s, y + s, u + t, v + t);
    points[P10] = FindOrAddVertex(mesh, x + s, y, u + t, v);
    points[MX0] = points[MX1] = points[MY0] = points[MY1] = -1;
    if (quadFlags & QUAD_SPLIT_X_LOW) points[MX0] = FindOrAddVertex(mesh, x, y + hs, u, v + ht);
    if (quadFlags & QUAD_SPLIT_X_HIGH) points[MX1] = FindOrAddVertex(mesh, x + s, y + hs, u + t, v + ht);
    if (quadFlags & QUAD_SPLIT_Y_LOW) points[MY0] = FindOrAddVertex(mesh, x + hs, y, u + ht, v);
    if (quadFlags & QUAD_SPLIT_Y_HIGH) points[MY1] = FindOrAddVertex(mesh, x + hs, y + s, u + ht, v + t);

    MeshRecord& record = mesh.record->mesh;
    for (int k = 0; k < table->count; ++k) {
        const int8_t* triangle = table->points[k];
        int a = points[triangle[0]], b = points[triangle[1]], c = points[triangle[2]];
        if (a < 0 || b < 0 || c < 0 || record.indexCount + 3 > mesh.indexCapacity || !record.indices) return;
        record.indices[record.indexCount++] = static_cast<uint16_t>(a);
        record.indices[record.indexCount++] = static_cast<uint16_t>(b);
        record.indices[record.indexCount++] = static_cast<uint16_t>(c);
        ++record.primitiveCount;
    }
}
