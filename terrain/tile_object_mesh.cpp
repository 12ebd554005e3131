/*
 * Fills one solid and one alpha mesh with the objects scattered on a single tile, then submits
 * whichever has content. Create makes the meshes and records their capacities; Build picks the
 * transforms for the tile's turn, then runs each object list through _PlaceList, which draws
 * chances and appends what fits. Vertices stay relative to the tile, and origin serves only to
 * find the ground height, so the offset given at submission positions the mesh. The flags set by
 * Build decide what the submit calls draw.
 */
#include "terrain/tile_object_mesh.h"

#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/ter.h"
#include "terrain/mesh_batches.h"
#include "terrain/terrain_texture_list.h"

namespace {

// Eight floats per vertex, which is the stride of 8 used when appending.
constexpr int kObjectVertexBytes = 32;
// Constants of a linear congruential generator that wraps at 32 bits. Changing either one
// rearranges the objects on the tiles.
constexpr uint32_t kChanceMultiplier = 1103515235u;
constexpr uint32_t kChanceIncrement = 12345u;

// The clamped capacities are stored even when no mesh can be made, and the mesh is created with
// the same values that AppendTileObject checks.
DynamicMeshClass* _MakeObjectMesh(RenderSystemInterface* graphics, int vertices, int indices, uint16_t limits[2]) {
    limits[0] = static_cast<uint16_t>(ClampMeshCapacity(vertices, "tile object vertex count"));
    limits[1] = static_cast<uint16_t>(ClampMeshCapacity(indices, "tile object index count"));
    DynamicMeshClass* mesh = graphics ? graphics->gfxCreateDynamicMesh(limits[0], limits[1], 1) : nullptr;
    if (!mesh) return nullptr;
    MeshRecord& record = mesh->GetRecord()->mesh;
    record.flags = MESH_SPHERE_UNORIENTED | MESH_TEST_ON_SUBMIT;
    record.vertexCount = record.indexCount = record.primitiveCount = 0;
    return mesh;
}

}  // namespace

void TileObjectMesh::Create(RenderSystemInterface* graphics, float tileSize, int solidVertices, int solidIndices,
                            int alphaVertices, int alphaIndices) {
    tileSide = tileSize;
    solidMesh = _MakeObjectMesh(graphics, solidVertices, solidIndices, solidLimits);
    alphaMesh = _MakeObjectMesh(graphics, alphaVertices, alphaIndices, alphaLimits);
}

void TileObjectMesh::Destroy(RenderSystemInterface* graphics) {
    if (!graphics) {
        solidMesh = alphaMesh = nullptr;
        return;
    }
    if (solidMesh) graphics->gfxDestroyDynamicMesh(&solidMesh);
    if (alphaMesh) graphics->gfxDestroyDynamicMesh(&alphaMesh);
}

int TileObjectMesh::AppendTileObject(TerrainInterface* terrain, DynamicMeshRecord* target,
                                     const TileObjectRecord* object, const uint16_t limits[2]) {
    MeshRecord& mesh = target->mesh;
    // Reaching a capacity exactly is refused too: 96 vertices plus 4 do not go into a limit of
    // 100. Checking both counts before writing means an object is left out whole.
    if (mesh.vertexCount + object->vertexCount >= limits[0] || mesh.indexCount + object->indexCount >= limits[1])
        return 0;
    double anchor[2] = {object->anchorX, object->anchorY};
    // The anchor is turned with the tile before the origin is added, because the ground must be
    // sampled where the turned object will stand.
    transformPoint(anchor, tileSide);
    anchor[0] += origin[0];
    anchor[1] += origin[1];
    float ground = terrain ? static_cast<float>(terrain->terGetGroundHeight(anchor[0], anchor[1])) : 0.0f;

    int first = mesh.vertexCount;
    auto* vertices = static_cast<float*>(mesh.vertices) + static_cast<size_t>(first) * 8;
    if (object->vertexCount > 0 && object->vertices) {
        std::memcpy(vertices, object->vertices, static_cast<size_t>(object->vertexCount) * kObjectVertexBytes);
        for (int i = 0; i < object->vertexCount; ++i) {
            float* vertex = vertices + i * 8;
            // One ground height lifts the whole object, so it keeps its shape on a slope.
            vertex[2] += ground;
            transformVertex(vertex, tileSide);
        }
    }
    uint16_t* indices = mesh.indices + mesh.indexCount;
    // Indices in the record count from the object's own first vertex and are shifted past those
    // already in the mesh.
    for (int i = 0; i < object->indexCount; ++i) indices[i] = static_cast<uint16_t>(object->indices[i] + first);
    // The file's primitive count is not tied to its indices: never draw more triangles than the
    // indices hold.
    int primitives = object->primitiveCount;
    if (primitives > object->indexCount / 3) {
        DebugTrace("Tile object of %d primitives has only %d indices!", primitives, object->indexCount);
        primitives = object->indexCount / 3;
    }
    mesh.vertexCount = static_cast<uint16_t>(mesh.vertexCount + object->vertexCount);
    mesh.indexCount = static_cast<uint16_t>(mesh.indexCount + object->indexCount);
    mesh.primitiveCount = static_cast<uint16_t>(mesh.primitiveCount + primitives);
    return 1;
}

// Returns the advanced seed so that the next list continues the same sequence. A missing mesh or
// an empty list returns it unchanged and sets no flag, so old mesh content is not submitted.
uint32_t TileObjectMesh::_PlaceList(TerrainInterface* terrain, DynamicMeshClass* mesh, const uint16_t limits[2],
                                    const void* list, uint32_t seed, const void* material, int flag) {
    const auto* objects = static_cast<const TileObjectList*>(list);
    if (!mesh || objects->GetCount() < 1) return seed;
    DynamicMeshRecord* record = mesh->GetRecord();
    record->mesh.vertexCount = record->mesh.indexCount = record->mesh.primitiveCount = 0;
    // The mesh keeps a pointer into the texture record, which must therefore outlive its use for
    // drawing.
    record->mesh.material = const_cast<MaterialRecord*>(static_cast<const MaterialRecord*>(material));
    for (int i = 0; i < objects->GetCount(); ++i) {
        const TileObjectRecord* object = objects->Get(i);
        // The seed advances once per object, placed or not, so a refused object does not shift
        // later draws. On tile 1 the first seed is 1103527580, whose upper half 16838 leaves 38: a
        // chance of 40 places the object, 30 does not.
        seed = seed * kChanceMultiplier + kChanceIncrement;
        if (object->chance >= 100 || (seed >> 16) % 100 <= object->chance) AppendTileObject(terrain, record, object, limits);
    }
    if (record->mesh.vertexCount > 0) {
        flags |= flag;
        mesh->UpdateSphere();
    }
    return seed;
}

// The transforms and origin must be set before the lists are placed, since AppendTileObject reads
// them. Clearing flags first hides the previous tile's objects even when texture is null.
void TileObjectMesh::Build(TerrainInterface* terrain, const TerrainTextureRecord* texture, const double tileOrigin[3],
                           int tileIndex, int orientation) {
    transformPoint = PickPointTransform(orientation);
    transformVertex = PickVertexTransform(orientation);
    std::memcpy(origin, tileOrigin, sizeof origin);
    flags = 0;
    if (!texture) return;
    uint32_t seed = static_cast<uint32_t>(tileIndex);
    seed = _PlaceList(terrain, solidMesh, solidLimits, &texture->solidObjects, seed, &texture->solidMaterial,
                      TILE_OBJECTS_SOLID);
    _PlaceList(terrain, alphaMesh, alphaLimits, &texture->alphaObjects, seed, &texture->alphaMaterial,
               TILE_OBJECTS_ALPHA);
}

void TileObjectMesh::SubmitSolid(const float offset[3]) {
    if ((flags & TILE_OBJECTS_SOLID) && solidMesh) solidMesh->SubmitAtPosition(offset);
}

void TileObjectMesh::SubmitAlpha(const float offset[3]) {
    if ((flags & TILE_OBJECTS_ALPHA) && alphaMesh) alphaMesh->SubmitAtPosition(offset);
}
