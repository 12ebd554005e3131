// A loaded model: a tree of nodes, each with a local frame and one mesh per level of detail, the
// model's materials and animation sequences, and a shadow mesh per node where the model casts one.
// A master owns its vertex data, materials and controllers; an instance copies the master's nodes
// and shares everything else; a detached part owns only the subtree cut off from its source.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"
#include "graphics/models/model_maths.h"
#include "interfaces/graphics_objects.h"

class AnimationSequenceClass;

constexpr int MODEL_MAX_LEVELS = 8;

enum : uint32_t {
    MODEL_TRANSFORMS_DIRTY = 0x1,
    MODEL_BOUNDS_DIRTY = 0x2,
    MODEL_KEEP_MIP_MAPS = 0x4,
    MODEL_DRAW_ALL_NODES = 0x8,
    MODEL_SHADOW_ENABLED = 0x10,
    MODEL_OWNS_TEXTS = 0x20,
    MODEL_ANIMATED = 0x10000,
    MODEL_SHADOW_ANIMATED = 0x20000,
};

enum : uint32_t {
    NODE_VISIBLE = 0x1,
    NODE_MARKED = 0x2,
    NODE_IDENTITY_ROTATION = 0x4,
    NODE_QUEUED = 0x8,
    NODE_OWNS_LEVEL0_COPY = 0x10000,
    NODE_OWNS_VERTICES = 0x20000,
    NODE_OWNS_INDICES = 0x40000,
    NODE_OWNS_SHADOW = 0x80000,
    NODE_OWNS_DAMAGED_OVERLAY = 0x100000,
    NODE_OWNS_DESTROYED_OVERLAY = 0x200000,
    NODE_OWNS_SHADOW_COPY = 0x400000,
    NODE_OWNS_NAME = 0x1000000,
};

constexpr uint16_t DECAL_SLOT_FREE = 0xFFFF;

// The 8-byte hierarchy entry of a .LOD file.
struct HierarchyEntry {
    int16_t unused;
    int16_t parent;
    int16_t nextSibling;
    int16_t firstChild;
};

class ModelNodeClass {
public:
    SHELL_ALLOCATED

    char* name = nullptr;
    int32_t index = -1;
    int32_t materialIndex = -1;
    uint32_t flags = 0;
    uint16_t decalStages[4];
    uint16_t decalLevels[4];
    float localPosition[3] = {0, 0, 0};
    float localRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float worldPosition[3] = {0, 0, 0};
    float worldRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ModelNodeClass* nextSibling = nullptr;
    ModelNodeClass* firstChild = nullptr;
    ModelNodeClass* masterNode = nullptr;
    ModelSphere sphere = {{0, 0, 0}, 0};
    MaterialRecord* material = nullptr;
    uint16_t damagedShown = 0;
    uint16_t destroyedShown = 0;
    MeshRecord* damagedOverlay = nullptr;
    MeshRecord* destroyedOverlay = nullptr;
    int16_t levelCount = 0;
    int16_t decalLevelLimit = 0;
    MeshRecord* levels = nullptr;  // levelCount records
    MeshRecord* shadowMesh = nullptr;
    // What Level0Box keeps: the box, the vertex array it was taken from and the epoch then (0: none).
    BoundingBox level0Box;
    const void* level0BoxVertices = nullptr;
    uint64_t level0BoxEpoch = 0;

    ModelNodeClass();
    ~ModelNodeClass();
    // levelCount zeroed mesh slots; false without memory.
    bool CreateLevels(int count);
    MeshRecord* Level(int level) { return levels && level >= 0 && level < levelCount ? levels + level : nullptr; }
    // The level 0 mesh's box in its own frame (ComputeMeshBox). A drawn aircraft asks for its
    // model's box every frame, so it is kept, and taken again only once the mesh's vertex array is
    // another or its positions have moved (MeshVerticesEpoch; a morph of the node's own copy clears
    // level0BoxEpoch instead).
    BoundingBox Level0Box();
    // Frees what the owner flags name; only the low 16 bits of the flags remain.
    void ReleaseOwned();
    // The node's material, on itself and on its level meshes 0 .. lastLevel, conformed.
    void SetMaterial(MaterialRecord* newMaterial, int lastLevel);
    // A private copy of the level 0 vertices (instances, before they change them).
    bool MakeLevel0Private();
    bool MakeShadowPrivate();
};

// A copy of the mesh's vertex array; null without vertices or memory.
void* DuplicateVertices(const MeshRecord* mesh);

// Destroys a node, its siblings and children (each frees what its flags say it owns).
void DestroyNodeTree(ModelNodeClass* node);


class EngineModelClass final : public ModelClass {
public:
    SHELL_ALLOCATED

    EngineModelClass* master;
    char* name = nullptr;
    char* folder = nullptr;
    char* iniName = nullptr;
    char* damagedPostfix = nullptr;
    char* destroyedPostfix = nullptr;
    float position[3] = {0, 0, 0};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    uint32_t flags;
    uint16_t shadowType = 0;
    int16_t levelCount = 0;
    int16_t currentLevel = -1;
    float levelDistances[MODEL_MAX_LEVELS] = {};
    float shadowDistance = 0.0f;
    float shadowCastDistance = 0.0f;
    ModelNodeClass* root = nullptr;
    ModelSphere sphere = {{0, 0, 0}, 0};
    BlockMemoryClass<HierarchyEntry> hierarchy;
    PointerArrayClass materials;
    PointerArrayClass nodes;
    PointerArrayClass sequences;

    EngineModelClass();
    ~EngineModelClass();
    void ReleaseModel();

    ModelNodeClass* Node(int node) const { return static_cast<ModelNodeClass*>(nodes.Get(node)); }
    // The node of that name ignoring case, searching from the node cursor and wrapping; the
    // cursor stays on a hit. -1 for an empty name or no match.
    int FindNodeIndex(const char* nodeName);
    // Next sibling and first child of every node from the hierarchy; the root is node 0.
    void LinkNodeTree();
    // Each node and its level meshes take the material of its index (the primitive material
    // outside the table), conformed to it.
    void BindMaterials();
    // A copy of source's nodes, sequences and shared texts; vertex arrays duplicated when asked.
    bool CopyFrom(EngineModelClass* source, bool copyVertices);
    // 0 not drawn, 1 drawn, 2 drawn with its shadow.
    int SelectLevel();

    // ---- ModelClass ----
    void SetPosition(const float position[3]) override;
    void SetOrientation(const float m[9]) override;
    void GetWorldPosition(double out[3]) override;
    void GetOrientation(float out[9]) override;
    void GetBoundingBox(float out[6]) override;
    void GetBoundingSphere(float out[4]) override;
    int FindNode(const char* name) override;
    int IsNodeVisible(int node) override;
    void ShowNode(int node, int visible) override;
    void MarkNodeSubtree(int node, int mark) override;
    void GetNodeWorldPosition(int node, double out[3]) override;
    void GetNodeWorldOrientation(int node, float out[9]) override;
    void GetNodePosition(int node, float out[3]) override;
    void GetNodeOrientation(int node, float out[9]) override;
    void SetNodePosition(int node, const float position[3]) override;
    void SetNodeOrientation(int node, const float m[9]) override;
    void RotateNode(int node, const float m[9]) override;
    void RotateNodeX(int node, float angle) override;
    void RotateNodeZ(int node, float angle) override;
    void RotateNodeY(int node, float angle) override;
    void OffsetNodePosition(int node, const float d[3]) override;
    void LoadDamagedOverlay(int node) override;
    void ShowDamagedOverlay(int node, uint16_t show) override;
    void LoadDestroyedOverlay(int node) override;
    void ShowDestroyedOverlay(int node, uint16_t show) override;
    void GetNodeBoundingBox(int node, float out[6]) override;
    void GetNodeBoundingSphere(int node, float out[4]) override;
    int GetAnimationCount() override;
    int GetLastAnimation() override;
    int HasAnimation(int slot) override;
    void SetAnimationTime(int slot, float t) override;
    void SetTransformDirty(int dirty) override;
    void SetDrawAllNodes(int all) override;
    void ClearNodeMarks() override;
    void SubmitAt(const float position[3], const float m[9]) override;
    void SubmitAtPosition(const float position[3]) override;
    void Submit() override;
    void RenderAt(const float position[3], const float m[9]) override;
    void RenderAtPosition(const float position[3]) override;
    void Render() override;
    void UpdateTransforms() override;
    int GetNodeCount() override;
    ModelClass* DetachNode(int node) override;
    MaterialRecord* GetNodeMaterial(int node) override;
    int GetMaterialCount() override;
    MaterialRecord* GetMaterial(int index) override;
    int IsInDrawRange(float distanceSquared) override;
    void EnableShadow(int enabled) override;
    CollisionMeshBuilder* BuildCollisionMesh() override;
    ModelClass* GetMaster() override { return master; }
    void OffsetNodeTexCoords(int node, const float uv[2]) override;

private:
    void _Update();
    void _UpdateWorldTransforms(ModelNodeClass* node, const float origin[3], const float frame[9]);
    void _ShiftWorldPositions(ModelNodeClass* node, const float d[3]);
    void _UpdateBounds();
    void _MergeTreeSphere(ModelNodeClass* node, ModelSphere* into);
    void _TreeBox(ModelNodeClass* node, BoundingBox* box, bool* started, bool withSiblings);
    void _TreeSphere(ModelNodeClass* node, ModelSphere* out, bool withSiblings);
    void _QueueNodes(ModelNodeClass* node);
    void _QueueShadows(ModelNodeClass* node);
    void _Draw();
    void _SubmitToFrame();
    const float* _BaseRotation(ModelNodeClass* node) const;
    const float* _BasePosition(ModelNodeClass* node) const;
    void _RemoveSubtree(ModelNodeClass* node);
};

// Faces of the mesh's triangles appended after those the builder already holds; meshes other than
// indexed triangles of a lit or coloured vertex type add none.
void AddMeshFaces(CollisionMeshBuilder* builder, const MeshRecord* mesh);
