// The scene render queue: every mesh of a frame reaches the device through it. Opaque meshes are
// drawn sorted by device material (near first within a material) so that material changes are
// few, transparent meshes far to near, meshes flagged to be drawn in order at once. For each mesh
// the queue chooses up to eight point and spot lights by their influence, and it builds stencil
// shadow volumes from the silhouettes of shadow casters.
#pragma once
#include "core/containers.h"
#include "core/shell.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/material.h"

class DynamicMeshClass;

// One queued mesh. Position and orientation are referred to, not copied: they stay valid until
// the queue is drawn.
struct RenderEntry {
    MeshRecord* mesh;
    const float* position;     // camera-relative metres
    const float* orientation;  // rows: the mesh's axes
    float centre[3];           // of the bounding sphere, camera-relative
    float distanceSquared;
};

struct RenderTreeNode {
    RenderTreeNode* left;
    RenderTreeNode* right;
    RenderTreeNode* parent;
    RenderEntry* entry;
};

// An unbalanced binary tree walked in order, nodes from a free list refilled as they are passed.
class RenderTree {
public:
    RenderTreeNode* root = nullptr;

    // A free list of count nodes in one block; false without memory.
    bool Fill(int count);
    void Release();
    // before(a, b): a is drawn before b.
    bool Insert(RenderEntry* entry, bool (*before)(const RenderEntry*, const RenderEntry*));
    // Every entry in order to visit, every node back to the free list; the tree is empty after.
    template <class Visit> void Drain(Visit visit) {
        RenderTreeNode* node = root;
        root = nullptr;
        _Drain(node, visit);
    }

private:
    RenderTreeNode* freeList = nullptr;
    RenderTreeNode* block = nullptr;
    int blockCount = 0;

    RenderTreeNode* _TakeNode();
    void _ReturnNode(RenderTreeNode* node);
    template <class Visit> void _Drain(RenderTreeNode* node, Visit& visit) {
        if (!node) return;
        _Drain(node->left, visit);
        visit(node->entry);
        RenderTreeNode* right = node->right;
        _ReturnNode(node);
        _Drain(right, visit);
    }
};

// A shadow caster of the frame: the node's shadow mesh and the silhouette seen from the light.
struct ShadowCaster {
    const MeshRecord* shadowMesh;
    uint16_t* edges;  // pairs of vertex indices
    int edgeRoom;     // the pairs it may hold
    int16_t edgeCount;
    uint16_t shadowType;
    float castDistance;
    const float* position;
    const float* orientation;
};

class MeshRenderClass {
public:
    SHELL_ALLOCATED

    static constexpr int ENTRY_POOL_SIZE = 512;
    static constexpr int CASTER_LIMIT = 512;
    static constexpr int MESH_LIGHT_LIMIT = 8;

    MeshRenderClass();
    ~MeshRenderClass();

    // Pools, trees and light lists sized from the configuration in force; always 1.
    int Init();
    void Release();
    // 1 when queued (or drawn at once), 0 when refused: no primitives or vertices, no material,
    // or too far for its size.
    int QueueMesh(MeshRecord* mesh, const float* position, const float* orientation);
    void AddShadowCaster(const MeshRecord* shadowMesh, const float* position, const float* orientation,
                         int shadowType, float castDistance);
    void FlushOpaque();
    void DrawTransparent();
    void DrawShadows();
    // Splits the frame's lights: directional ones go to the device for the whole frame, point and
    // spot lights are chosen per mesh.
    int ApplyLights(LightRecord* records, int count);
    void SetClipPlane(const float point[3], const float normal[3]);

    int GetQueuedPrimitiveCount() const { return queuedPrimitives; }
    void ResetQueuedPrimitiveCount() { queuedPrimitives = 0; }
    int GetLargestVertexCount() const { return largestVertexCount; }
    int GetLargestIndexCount() const { return largestIndexCount; }
    int GetBalancingKey() const { return sentinelMaterial.deviceId; }
    int IsShadowUsable() const { return shadowsUsable; }
    int GetCasterCount() const { return casterCount; }
    // Silhouette edges of a caster recorded this frame; 0 outside the casters.
    int GetCasterEdgeCount(int caster) const {
        return caster >= 0 && caster < casterCount ? casters[caster].edgeCount : 0;
    }

private:
    BlockMemoryClass<RenderEntry> opaqueEntries;
    int opaqueCount = 0;
    RenderTree opaqueTree;
    BlockMemoryClass<RenderEntry> transparentEntries;
    int transparentCount = 0;
    RenderTree transparentTree;

    PointerArrayClass directionalLights;
    PointerArrayClass pointLights;  // point and spot lights of the frame
    PointerArrayClass meshLights;   // chosen for the mesh being drawn

    const RenderEntry* drawing = nullptr;

    int shadowsUsable = 0;
    DynamicMeshClass* shadowVolume = nullptr;
    int casterCount = 0;
    int edgeLimit = 0;
    BlockMemoryClass<ShadowCaster> casters;
    static constexpr size_t kFirstCasterEdgeBlock = 32768;  // vertex indices
    uint16_t* casterEdges = nullptr;  // the frame's casters' edges, one block
    size_t casterEdgeCapacity = 0;    // vertex indices
    // Room for the next caster's edges, after the frame's casters before it; null without memory.
    uint16_t* _RoomForEdges(int edges);

    int largestVertexCount = 0;
    int largestIndexCount = 0;
    int queuedPrimitives = 0;
    int deviceIdSum = 0;

    MeshRecord sentinelMesh;
    MaterialRecord sentinelMaterial;
    RenderEntry sentinel;

    float clipPoint[3] = {};
    float clipNormal[3] = {};

    void _InsertSentinel();
    void _DrawEntry(const RenderEntry* entry);
    void _ChooseLights(const RenderEntry* entry);
    void _DrainTransparent();
    void _FreeCasters();
};
