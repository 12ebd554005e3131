/*
 * Sorts a frame's meshes and hands them to the device. QueueMesh measures each mesh against the
 * camera, fills a pooled entry and inserts it into the opaque or the transparent tree; draining a
 * tree passes its entries in order to _DrawEntry, which sets lights, transform and material.
 * ApplyLights has to run before meshes are drawn, because the lights of a mesh are chosen at
 * drawing time from the lists it fills. Positions are relative to the camera, so a squared length
 * is also a squared distance from the viewer. Callers flush the opaque meshes before the
 * transparent ones, since DrawTransparent does not do it for them.
 */
#include "graphics/engine/render_queue.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/render_engine.h"
#include "graphics/models/dynamic_mesh.h"

namespace {

constexpr float kSmallLength = 1.1920929e-7f;
constexpr float kQueueDegreesToRadians = 0.017453292f;
constexpr int kFirstBalancingKey = 32;

// Opaque: device material ascending, near first; a new entry equal in both goes after.
bool _OpaqueBefore(const RenderEntry* a, const RenderEntry* b) {
    // The id outranks the distance: id 3 at 80 comes before id 5 at 1, and id 3 at 50 before both.
    int idA = a->mesh->material->deviceId, idB = b->mesh->material->deviceId;
    if (idA != idB) return idA < idB;
    return a->distanceSquared < b->distanceSquared;
}

// Transparent: far first; a new entry at the same distance goes after.
bool _TransparentBefore(const RenderEntry* a, const RenderEntry* b) { return a->distanceSquared > b->distanceSquared; }

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A pointer array of fixed capacity: nothing is added once it is full (or was never allocated).
bool _AddFixed(PointerArrayClass& list, void* item) {
    if (!list.data || list.count >= list.capacity) return false;
    return list.Add(item);
}

// Frees first, so that an Init with another configuration can change the capacity.
void _AllocateFixed(PointerArrayClass& list, int capacity) {
    list.Free();
    if (list.Allocate(capacity)) list.fixed = 1;
}

}  // namespace

// ---- Tree ---------------------------------------------------------------------------------------------

bool RenderTree::Fill(int count) {
    block = static_cast<RenderTreeNode*>(AllocBlockMemory(count * static_cast<int>(sizeof(RenderTreeNode))));
    if (!block) return false;
    blockCount = count;
    for (int i = 0; i < count; ++i) {
        block[i] = {nullptr, nullptr, nullptr, nullptr};
        // Returning a node pushes it at the front of the free list, so the block is handed out
        // from its last node to its first.
        _ReturnNode(&block[i]);
    }
    return true;
}

// The tree's nodes must be back on the free list before the list is walked, or those allocated
// singly would be lost. The walk reads links stored inside the block, so the block is freed last.
// Entries are not touched; they belong to the queue's pools.
void RenderTree::Release() {
    Drain([](RenderEntry*) {});
    while (freeList) {
        RenderTreeNode* node = freeList;
        freeList = node->right;
        // Only nodes outside the block were allocated one by one in _TakeNode; those inside go
        // with the block.
        if (node < block || node >= block + blockCount) ShellDelete(node);
    }
    FreeBlockMemory(block);
    block = nullptr;
    blockCount = 0;
}

// Falls back to a single allocation when the list is empty. A full opaque tree needs this: 512
// entries and the sentinel take 513 nodes, one more than Fill provides. The extra node joins the
// free list later and is used again.
RenderTreeNode* RenderTree::_TakeNode() {
    RenderTreeNode* node = freeList;
    if (node) freeList = node->right;
    else node = static_cast<RenderTreeNode*>(ShellNew(sizeof(RenderTreeNode)));
    if (node) *node = {nullptr, nullptr, nullptr, nullptr};
    return node;
}

// The right link doubles as the free list's link, which is why _Drain reads node->right before it
// returns the node.
void RenderTree::_ReturnNode(RenderTreeNode* node) {
    node->left = node->parent = nullptr;
    node->entry = nullptr;
    node->right = freeList;
    freeList = node;
}

// link points at the pointer to be filled, first the root and then a child, so an empty tree needs
// no special case. Distances 100, 400, 100 in the transparent tree put 400 to the left of the root
// and the second 100 to its right, so 400 is drawn first and the equal ones in order of arrival.
bool RenderTree::Insert(RenderEntry* entry, bool (*before)(const RenderEntry*, const RenderEntry*)) {
    RenderTreeNode* node = _TakeNode();
    if (!node) return false;
    node->entry = entry;
    RenderTreeNode** link = &root;
    RenderTreeNode* parent = nullptr;
    while (*link) {
        parent = *link;
        link = before(entry, parent->entry) ? &parent->left : &parent->right;
    }
    node->parent = parent;
    *link = node;
    return true;
}

// ---- Queue --------------------------------------------------------------------------------------------

MeshRenderClass::MeshRenderClass() {
    std::memset(&sentinelMesh, 0, sizeof sentinelMesh);
    std::memset(&sentinelMaterial, 0, sizeof sentinelMaterial);
    // _OpaqueBefore follows entry, mesh and material without checks, so the sentinel needs the
    // whole chain.
    sentinelMesh.material = &sentinelMaterial;
    sentinelMaterial.deviceId = kFirstBalancingKey;
    std::memset(&sentinel, 0, sizeof sentinel);
    sentinel.mesh = &sentinelMesh;
}

MeshRenderClass::~MeshRenderClass() { Release(); }

// Expects a fresh or released queue: Fill puts its new block in place without freeing an earlier
// one, and the sentinel must go into an empty tree.
int MeshRenderClass::Init() {
    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    opaqueEntries.Allocate(ENTRY_POOL_SIZE);
    transparentEntries.Allocate(ENTRY_POOL_SIZE);
    opaqueTree.Fill(ENTRY_POOL_SIZE);
    transparentTree.Fill(ENTRY_POOL_SIZE);
    _AllocateFixed(pointLights, config.maxLightPerScene);
    _AllocateFixed(directionalLights, MESH_LIGHT_LIMIT);
    _AllocateFixed(meshLights, MESH_LIGHT_LIMIT);

    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    shadowsUsable = 0;
    // Shadows need the setting, a stencil buffer, the caster array and a volume mesh with
    // vertices. If one is missing the flag ends at 0, and AddShadowCaster and DrawShadows return
    // at once.
    if (g_RenderEngine.renderConfig.shadowsAllowed && device && device->HasStencil()) {
        shadowsUsable = 1;
        edgeLimit = config.maxIndexCount > 0 ? config.maxIndexCount : 0;
        if (!casters.Allocate(CASTER_LIMIT)) shadowsUsable = 0;
        shadowVolume = CreateDynamicMesh(config.maxVertexCount, 0, 0);
        if (!shadowVolume || !shadowVolume->GetRecord()->mesh.vertices) shadowsUsable = 0;
    }
    casterCount = 0;
    sentinelMaterial.deviceId = kFirstBalancingKey;
    opaqueCount = transparentCount = 0;
    deviceIdSum = 0;
    _InsertSentinel();
    return 1;
}

// The room counts as taken only when AddShadowCaster raises casterCount; until then the next call
// hands out the same place.
uint16_t* MeshRenderClass::_RoomForEdges(int edges) {
    // The frame's casters share one block, each taking what its mesh may need: a caster's edge list
    // never holds more edges than its mesh has indices. The block grows to the frame that needs the
    // most; a caster that cannot get room casts no shadow.
    size_t used = 0;
    // Counted in indices, two to an edge, and by the room reserved, not the edges found: a last
    // caster starting at 600 with room for 100 edges gives 800.
    if (casterCount > 0) {
        const ShadowCaster& last = casters[casterCount - 1];
        used = static_cast<size_t>(last.edges - casterEdges) + 2 * static_cast<size_t>(last.edgeRoom);
    }
    size_t needed = used + 2 * static_cast<size_t>(edges);
    if (needed > casterEdgeCapacity) {
        // Doubling keeps reallocations rare: with 32768 in use as capacity and 40000 needed, the
        // new block holds 65536.
        size_t capacity = casterEdgeCapacity * 2 > needed ? casterEdgeCapacity * 2 : needed;
        if (capacity < kFirstCasterEdgeBlock) capacity = kFirstCasterEdgeBlock;
        if (capacity * sizeof(uint16_t) > static_cast<size_t>(INT_MAX)) return nullptr;
        auto* block = static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(capacity * sizeof(uint16_t))));
        if (!block) return nullptr;
        if (used > 0) std::memcpy(block, casterEdges, used * sizeof(uint16_t));
        // The casters point into the old block, so each pointer is turned into an offset and moved
        // to the new block while the old start is still known.
        for (int c = 0; c < casterCount; ++c) casters[c].edges = block + (casters[c].edges - casterEdges);
        FreeBlockMemory(casterEdges);
        casterEdges = block;
        casterEdgeCapacity = capacity;
    }
    return casterEdges + used;
}

void MeshRenderClass::_FreeCasters() {
    FreeBlockMemory(casterEdges);
    casterEdges = nullptr;
    casterEdgeCapacity = 0;
    casters.Free();
    casterCount = 0;
}

// Takes the sentinel out of the opaque tree too, so Init has to run before meshes are queued
// again. The largest counts and the primitive total are kept.
void MeshRenderClass::Release() {
    _FreeCasters();
    DestroyDynamicMesh(&shadowVolume);
    opaqueTree.Release();
    transparentTree.Release();
    opaqueEntries.Free();
    transparentEntries.Free();
    directionalLights.Free();
    pointLights.Free();
    meshLights.Free();
    opaqueCount = transparentCount = 0;
    shadowsUsable = 0;
}

void MeshRenderClass::_InsertSentinel() {
    // As the new root, the previous batch's average material splits the next batch in two, so
    // ids that arrive in order do not degenerate the tree into a list.
    sentinel.distanceSquared = 0.0f;
    // Runs only on an empty tree, after Init or a drain; otherwise the sentinel would not be the
    // root. With distance 0, entries of the same id go to its right.
    opaqueTree.Insert(&sentinel, _OpaqueBefore);
}

int MeshRenderClass::QueueMesh(MeshRecord* mesh, const float* position, const float* orientation) {
    if (!mesh || !position || !orientation || mesh->primitiveCount < 1 || mesh->vertexCount < 1 || !mesh->material)
        return 0;
    const float* c = mesh->sphereCentre;
    const float* m = orientation;
    float centre[3];
    // Turns the sphere's centre by the mesh's axes, which are the rows of the orientation, and
    // adds the position. The camera is the origin, so no camera position is subtracted.
    for (int i = 0; i < 3; ++i) centre[i] = position[i] + c[0] * m[i] + c[1] * m[3 + i] + c[2] * m[6 + i];
    float distanceSquared = _Dot(centre, centre);
    CameraBaseClass* camera = g_RenderEngine.camera;
    if (!camera) return 0;
    float cullDistance = camera->GetCullDistance(mesh->sphereRadius);
    // Comparing squares spares a square root; a mesh exactly at the cull distance is refused.
    if (distanceSquared >= cullDistance * cullDistance) return 0;

    const MaterialRecord* material = mesh->material;
    RenderEntry* entry = nullptr;
    RenderEntry atOnce;
    // Everything queued so far is drawn first, so the mesh lands on top of what came before it.
    // Its entry can live on the stack because it is drawn before this call returns.
    if (material->flags & MATERIAL_RENDERED_IN_ORDER) {
        FlushOpaque();
        _DrainTransparent();
        entry = &atOnce;
    } else if (material->blendOp > BLEND_ONE) {
        // A full pool must be emptied before its slots are reused. The opaque meshes go first,
        // since the transparent ones blend over what is already on screen; sorting then starts
        // afresh for later meshes.
        if (transparentCount >= ENTRY_POOL_SIZE) {
            FlushOpaque();
            _DrainTransparent();
        }
        // The count rises only after the insertion succeeds, so a slot whose insertion failed is
        // simply used again.
        entry = transparentEntries.Get(transparentCount);
        if (!entry) return 0;
    } else {
        if (opaqueCount >= ENTRY_POOL_SIZE) FlushOpaque();
        entry = opaqueEntries.Get(opaqueCount);
        if (!entry) return 0;
    }
    entry->mesh = mesh;
    entry->position = position;
    entry->orientation = orientation;
    std::memcpy(entry->centre, centre, sizeof centre);
    entry->distanceSquared = distanceSquared;

    if (entry == &atOnce) {
        _DrawEntry(entry);
    } else if (material->blendOp > BLEND_ONE) {
        if (!transparentTree.Insert(entry, _TransparentBefore)) return 0;
        ++transparentCount;
    } else {
        if (!opaqueTree.Insert(entry, _OpaqueBefore)) return 0;
        ++opaqueCount;
        deviceIdSum += material->deviceId;
    }
    if (mesh->vertexCount > largestVertexCount) largestVertexCount = mesh->vertexCount;
    if (mesh->indexCount > largestIndexCount) largestIndexCount = mesh->indexCount;
    queuedPrimitives += mesh->primitiveCount;
    return 1;
}

// With nothing queued the tree keeps its sentinel and the old key. The sentinel is skipped while
// drawing because its mesh is all zeros.
void MeshRenderClass::FlushOpaque() {
    if (opaqueCount == 0) return;
    int flushed = 0;
    opaqueTree.Drain([&](RenderEntry* entry) {
        if (entry == &sentinel) return;
        _DrawEntry(entry);
        ++flushed;
    });
    // The mean id becomes the next root: ids 10, 10 and 40 give 60 / 3 = 20, so in the next batch
    // the 10s go left and the 40s right. A poor mean costs only speed, never the order.
    sentinelMaterial.deviceId = flushed > 0 ? deviceIdSum / flushed : sentinelMaterial.deviceId;
    deviceIdSum = 0;
    opaqueCount = 0;
    _InsertSentinel();
}

void MeshRenderClass::_DrainTransparent() {
    transparentTree.Drain([&](RenderEntry* entry) { _DrawEntry(entry); });
    transparentCount = 0;
}

void MeshRenderClass::DrawTransparent() { _DrainTransparent(); }

void MeshRenderClass::_DrawEntry(const RenderEntry* entry) {
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    // The callers still empty their trees and reset their counts when nothing can be drawn.
    if (!device || g_RenderEngine.drawsNothing) return;
    MeshRecord* mesh = entry->mesh;
    MaterialRecord* material = mesh->material;
    drawing = entry;
    // Drops the lights chosen for the previous mesh.
    meshLights.count = 0;
    meshLights.index = -1;
    if ((material->flags & MATERIAL_LIGHT_ENABLED) && mesh->vertexType >= VERTEX_LIT && mesh->vertexType <= VERTEX_LIT_UV8) {
        _ChooseLights(entry);
        if (meshLights.count > 0) device->AddLights(&meshLights);
        else device->TrimLights();
    }
    if (material->zBufferOffset < 1) {
        device->SetWorldTransform(entry->position, entry->orientation);
    } else {
        // Toward the camera by 0.25 % of the distance per unit and smaller by as much: the mesh
        // keeps its size on screen and wins depth ties.
        float scale = 1.0f - static_cast<float>(material->zBufferOffset) * 0.0025f;
        // The entry points at the caller's arrays, so the scaled values go into copies. An offset
        // of 4 gives a scale of 0.99: a mesh 100 m away is drawn at 99 m and at 99 % of its size.
        float position[3], orientation[9];
        for (int i = 0; i < 3; ++i) position[i] = entry->position[i] * scale;
        for (int i = 0; i < 9; ++i) orientation[i] = entry->orientation[i] * scale;
        device->SetWorldTransform(position, orientation);
    }
    device->SetMaterial(material);
    bool indexed = mesh->primitiveKind != 4;
    device->DrawMesh(mesh->vertexType, mesh->primitiveCount, mesh->vertices, mesh->vertexCount,
                     indexed ? mesh->indices : nullptr, indexed ? mesh->indexCount : 0);
    drawing = nullptr;
}

// Weighs each light by distance, cone and brightness, and keeps meshLights sorted with the
// strongest first.
void MeshRenderClass::_ChooseLights(const RenderEntry* entry) {
    const float* centre = entry->centre;
    float radius = entry->mesh->sphereRadius;
    for (int i = 0; i < pointLights.count; ++i) {
        auto* light = static_cast<LightRecord*>(pointLights.data[i]);
        if (!light || (light->type != LIGHT_POINT && light->type != LIGHT_SPOT)) continue;
        float d[3] = {centre[0] - light->position[0], centre[1] - light->position[1], centre[2] - light->position[2]};
        float w = 0.0f;
        if (g_RenderEngine.clipPlaneSet) {
            float toMesh[3] = {centre[0] - clipPoint[0], centre[1] - clipPoint[1], centre[2] - clipPoint[2]};
            float toLight[3] = {light->position[0] - clipPoint[0], light->position[1] - clipPoint[1],
                                light->position[2] - clipPoint[2]};
            // d runs from the light to the mesh. The light is skipped only when d points against
            // the plane's normal and mesh and light also lie in opposing directions from the
            // plane's point.
            if (_Dot(clipNormal, d) < 0.0f && _Dot(toMesh, toLight) < 0.0f) continue;
        }
        // The light's range is widened by the mesh's radius, so a mesh that is only partly in
        // range is still lit. Radius 2 and range 8 reach 10; at distance 5 the weight is 1 - 25 /
        // 100 = 0.75, and at 10 it is 0.
        float reach = radius + light->range;
        float reachSquared = reach * reach, distanceSquared = _Dot(d, d);
        if (light->type == LIGHT_POINT) {
            if (distanceSquared < reachSquared) w = 1.0f - distanceSquared / reachSquared;
        } else if (reachSquared > distanceSquared) {
            float length = std::sqrt(distanceSquared);
            // Avoids dividing by zero when the light sits at the centre of the sphere.
            if (length > kSmallLength)
                for (float& component : d) component /= length;
            float cosOuter = std::cos(light->outerConeAngle * kQueueDegreesToRadians);
            float cosInner = std::cos(light->innerConeAngle * kQueueDegreesToRadians);
            float c = _Dot(light->direction, d);
            if (c > cosOuter) {
                w = 1.0f - distanceSquared / reachSquared;
                // Fades between the cones: halfway between the two cosines the weight is halved.
                // Equal cone angles never reach this division, because c is already above both
                // cosines.
                if (c < cosInner) w *= (c - cosOuter) / (cosInner - cosOuter);
            }
        }
        light->influence = w;
        if (w <= 0.0f || !meshLights.data || meshLights.count >= meshLights.capacity) continue;
        // Brightness counts as well: a weight of 0.75 with the colour 1, 0.5, 0.5 gives 1.5.
        w *= light->colour[0] + light->colour[1] + light->colour[2];
        light->influence = w;
        int at = 0;
        while (at < meshLights.count && static_cast<LightRecord*>(meshLights.data[at])->influence >= w) ++at;
        // Shifts weaker lights back by one; the capacity check above guarantees the free slot at
        // the end.
        for (int k = meshLights.count; k > at; --k) meshLights.data[k] = meshLights.data[k - 1];
        meshLights.data[at] = light;
        ++meshLights.count;
    }
}

// The lists keep pointers into the caller's records, and _ChooseLights writes influence into them,
// so the records must outlive the drawing of the frame's meshes and shadows. Null records clear
// both lists. Lights beyond a list's capacity are ignored.
int MeshRenderClass::ApplyLights(LightRecord* records, int count) {
    directionalLights.count = 0;
    pointLights.count = 0;
    for (int i = 0; records && i < count; ++i) {
        if (records[i].type == LIGHT_DIRECTIONAL) _AddFixed(directionalLights, &records[i]);
        else _AddFixed(pointLights, &records[i]);
    }
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    if (!device) return 0;
    device->DisableLights();
    return device->SetLights(&directionalLights);
}

// Copies both vectors, which are compared with camera-relative positions. They take effect only
// while g_RenderEngine.clipPlaneSet is non-zero.
void MeshRenderClass::SetClipPlane(const float point[3], const float normal[3]) {
    std::memcpy(clipPoint, point, sizeof clipPoint);
    std::memcpy(clipNormal, normal, sizeof clipNormal);
}
