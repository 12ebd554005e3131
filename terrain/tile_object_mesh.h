// The tile objects that stand on one tile, built for drawing: two dynamic meshes (solid and
// alpha-blended) filled with the objects that the tile's seeded chances place, each object turned
// with the tile and lifted onto the ground at its anchor.
#pragma once
#include <cstdint>

#include "core/shell.h"
#include "terrain/tile_transforms.h"

class RenderSystemInterface;
class TerrainInterface;
class DynamicMeshClass;
struct DynamicMeshRecord;
struct TerrainTextureRecord;
struct TileObjectRecord;

enum TileObjectMeshFlag : int32_t {
    TILE_OBJECTS_SOLID = 1,
    TILE_OBJECTS_ALPHA = 2,
};

class TileObjectMesh {
public:
    SHELL_ALLOCATED

    TilePointTransform transformPoint = KeepPoint;
    TileVertexTransform transformVertex = KeepVertex;
    int32_t flags = 0;  // TileObjectMeshFlag: which mesh has content
    double origin[3] = {};
    uint16_t solidLimits[2] = {};  // vertex and index capacities
    uint16_t alphaLimits[2] = {};
    DynamicMeshClass* solidMesh = nullptr;
    DynamicMeshClass* alphaMesh = nullptr;
    float tileSide = 0.0f;

    // Makes both meshes (vertex type 1, tested against the view when submitted).
    void Create(RenderSystemInterface* graphics, float tileSize, int solidVertices, int solidIndices, int alphaVertices,
                int alphaIndices);
    // Fills the meshes with the objects of the texture placed on the tile at origin (world
    // metres) turned by orientation; the generator starts at the tile index, so a tile always gets
    // the same objects. Ground heights come from terrain.
    void Build(TerrainInterface* terrain, const TerrainTextureRecord* texture, const double tileOrigin[3], int tileIndex,
               int orientation);
    void Destroy(RenderSystemInterface* graphics);

    // Add the solid (or alpha) mesh to the frame's mesh list at offset when it has content.
    void SubmitSolid(const float offset[3]);
    void SubmitAlpha(const float offset[3]);

    // Appends one object to target when it fits below the capacities; 0 when left out.
    int AppendTileObject(TerrainInterface* terrain, DynamicMeshRecord* target, const TileObjectRecord* object,
                         const uint16_t limits[2]);

private:
    uint32_t _PlaceList(TerrainInterface* terrain, DynamicMeshClass* mesh, const uint16_t limits[2], const void* list,
                        uint32_t seed, const void* material, int flag);
};
