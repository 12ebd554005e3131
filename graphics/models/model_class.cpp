// The model object: placing and posing, world transforms and bounds, level of detail, drawing
// through the render queue with shadow casters, detaching parts and release.
#include "graphics/models/model_class.h"

#include <cstring>

#include "core/strings.h"
#include "graphics/engine/frame_lists.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "graphics/models/mesh_helpers.h"
#include "graphics/models/model_animation.h"
#include "graphics/models/model_textures.h"

namespace {

const float kModelIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Only the centre moves by offset; the radius stays as stored. A node without a mesh or vertices
// yields a sphere of radius 0 sitting at offset, so it still contributes its position as a point
// when spheres are merged.
ModelSphere _MeshSphereAt(const MeshRecord* mesh, const float offset[3]) {
    ModelSphere s = {{0, 0, 0}, 0};
    if (mesh && mesh->vertices) {
        std::memcpy(s.centre, mesh->sphereCentre, sizeof s.centre);
        s.radius = mesh->sphereRadius;
    }
    for (int k = 0; k < 3; ++k) s.centre[k] += offset[k];
    return s;
}

BoundingBox _ZeroBox() {
    BoundingBox box;
    std::memset(&box, 0, sizeof box);
    return box;
}

// Each corner is walked as an array of three floats starting at x, so Vector3 must keep x, y and z
// as consecutive floats.
void _ExtendBox(BoundingBox* box, const BoundingBox& other) {
    float* maximum = &box->maximum.x;
    float* minimum = &box->minimum.x;
    const float* otherMaximum = &other.maximum.x;
    const float* otherMinimum = &other.minimum.x;
    for (int k = 0; k < 3; ++k) {
        if (otherMaximum[k] > maximum[k]) maximum[k] = otherMaximum[k];
        if (otherMinimum[k] < minimum[k]) minimum[k] = otherMinimum[k];
    }
}

}  // namespace

// A new model is its own master until a caller or DetachNode says otherwise. Both dirty bits start
// set, so the first _Update computes world frames and bounds.
EngineModelClass::EngineModelClass() : master(this), flags(MODEL_TRANSFORMS_DIRTY | MODEL_BOUNDS_DIRTY | MODEL_DRAW_ALL_NODES) {}

EngineModelClass::~EngineModelClass() { ReleaseModel(); }

// A model with a node array deletes its nodes from that array; a part made by DetachNode has only
// a root, so its tree is walked instead. Doing both would delete the same nodes twice.
void EngineModelClass::ReleaseModel() {
    if (nodes.data) {
        // Every node lives in the array (detached ones were taken out), whatever the file linked.
        for (int i = 0; i < nodes.count; ++i) delete static_cast<ModelNodeClass*>(nodes.data[i]);
    } else {
        DestroyNodeTree(root);
    }
    root = nullptr;
    nodes.Free();
    hierarchy.Free();
    materials.Free();
    for (int i = 0; i < sequences.count; ++i) delete static_cast<AnimationSequenceClass*>(sequences.data[i]);
    sequences.Free();
    // Copies hold the same text pointers without this bit (see CopyFrom), so only the owner frees
    // them. The pointers are nulled in either case.
    if (flags & MODEL_OWNS_TEXTS) {
        StrFree(&name);
        StrFree(&folder);
        StrFree(&iniName);
        StrFree(&damagedPostfix);
        StrFree(&destroyedPostfix);
    }
    name = folder = iniName = damagedPostfix = destroyedPostfix = nullptr;
    flags &= ~static_cast<uint32_t>(MODEL_OWNS_TEXTS);
}

int EngineModelClass::FindNodeIndex(const char* nodeName) {
    if (nodes.count < 1 || StrIsEmpty(nodeName)) return -1;
    // The search begins at the node found last, which is tested first. With 5 nodes and the cursor
    // at 3, the order is 3, 4, 0, 1, 2. A cursor outside the array falls back to 0.
    int start = nodes.index >= 0 && nodes.index < nodes.count ? nodes.index : 0;
    for (int step = 0; step < nodes.count; ++step) {
        int i = (start + step) % nodes.count;
        auto* node = static_cast<ModelNodeClass*>(nodes.data[i]);
        if (node && StrEqual(node->name, nodeName, 0)) {
            nodes.index = i;
            return i;
        }
    }
    return -1;
}

// ---- Tree ------------------------------------------------------------------------------------------

namespace {

// Deeper trees than this are cut when linked: every walk of the tree recurses once per level.
constexpr int kDeepestNode = 1000;

struct TreeLinker {
    EngineModelClass* model;
    unsigned char* linked;  // a node is linked into the tree at most once

    // The array of marks has one byte per node, so it is indexed only after Node has returned a
    // node for that index. A second request for the same node gives null, which turns a loop or a
    // shared child in the hierarchy into a cut link.
    ModelNodeClass* Take(int index) {
        ModelNodeClass* node = model->Node(index);
        if (!node || linked[index]) return nullptr;
        linked[index] = 1;
        return node;
    }

    // Links the sibling chain starting at node (already taken) and everything below it.
    void LinkChain(ModelNodeClass* node, int depth) {
        // Siblings are followed by the loop and only children recurse, so a long sibling chain
        // costs no stack. The sibling is taken before the child: if an entry names one node as
        // both, it becomes the sibling.
        for (; node; node = node->nextSibling) {
            const HierarchyEntry* entry = model->hierarchy.Get(node->index);
            node->nextSibling = entry ? Take(entry->nextSibling) : nullptr;
            // A node at depth 1000 gets no children. Nodes below it stay in the array without
            // being part of the tree.
            node->firstChild = entry && depth < kDeepestNode ? Take(entry->firstChild) : nullptr;
            if (node->firstChild) LinkChain(node->firstChild, depth + 1);
        }
    }
};

}  // namespace

// Without nodes, or without memory for the marks, the root stays null, which the submit and draw
// paths treat as nothing to show.
void EngineModelClass::LinkNodeTree() {
    root = nullptr;
    if (nodes.count < 1) return;
    auto* linked = static_cast<unsigned char*>(AllocBlockMemory(nodes.count));
    if (!linked) return;
    std::memset(linked, 0, static_cast<size_t>(nodes.count));
    // All links are cleared before any is made, so a node the hierarchy never reaches keeps none
    // from an earlier state. It can still be found by index and is still deleted with the array.
    for (int i = 0; i < nodes.count; ++i) {
        if (auto* node = Node(i)) {
            node->nextSibling = node->firstChild = nullptr;
            if (node->levelCount != levelCount) {
                // Level slots were made with the count in force when the node was read.
            }
        }
    }
    TreeLinker linker{this, linked};
    root = linker.Take(0);
    if (root) linker.LinkChain(root, 0);
    FreeBlockMemory(linked);
}

void EngineModelClass::BindMaterials() {
    for (int i = 0; i < nodes.count; ++i) {
        ModelNodeClass* node = Node(i);
        if (!node) continue;
        auto* material = static_cast<MaterialRecord*>(materials.Get(node->materialIndex));
        if (!material) material = DefaultModelMaterial();
        // The last argument is the highest level to change, so levelCount - 1 covers every level
        // of the node.
        node->SetMaterial(material, node->levelCount - 1);
    }
}

// ---- Placing ---------------------------------------------------------------------------------------

void EngineModelClass::SetPosition(const float p[3]) {
    if (p) std::memcpy(position, p, sizeof position);
}

// The dirty bit set here makes the _Update that follows in SubmitAt and RenderAt apply the new
// position as well, since SetPosition sets no bit itself.
void EngineModelClass::SetOrientation(const float m[9]) {
    if (!m) return;
    std::memcpy(orientation, m, sizeof orientation);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

// The stored position is relative to the camera, so the eye is added back, in double so that large
// world coordinates keep their fraction. With the eye at x = 100000 and position x = 25 the result
// is 100025. Without a camera the relative position is returned.
void EngineModelClass::GetWorldPosition(double out[3]) {
    double eye[3] = {0, 0, 0};
    if (g_RenderEngine.camera) g_RenderEngine.camera->GetPosition(eye);
    for (int k = 0; k < 3; ++k) out[k] = eye[k] + position[k];
}

void EngineModelClass::GetOrientation(float out[9]) { std::memcpy(out, orientation, sizeof orientation); }

// ---- Transforms and bounds -------------------------------------------------------------------------

void EngineModelClass::_UpdateWorldTransforms(ModelNodeClass* node, const float origin[3], const float frame[9]) {
    // A hidden node is skipped together with its whole subtree, and these nodes keep whatever
    // world frames they had before. Siblings are looped over, children recurse.
    for (; node; node = node->nextSibling) {
        if (!(node->flags & NODE_VISIBLE)) continue;
        // The flag saves a matrix product, so it must agree with localRotation; _SetNodeRotation
        // keeps the two in step.
        if (node->flags & NODE_IDENTITY_ROTATION) std::memcpy(node->worldRotation, frame, sizeof node->worldRotation);
        else ExpressRows(node->worldRotation, node->localRotation, frame);
        PlacePoint(node->worldPosition, origin, frame, node->localPosition);
        // The children are placed in the frame just written to this node, so a parent has to be
        // finished before its children are visited.
        _UpdateWorldTransforms(node->firstChild, node->worldPosition, node->worldRotation);
    }
}

// A pure move changes no rotation, so adding the difference to each world position is enough. The
// visibility test matches that of _UpdateWorldTransforms.
void EngineModelClass::_ShiftWorldPositions(ModelNodeClass* node, const float d[3]) {
    for (; node; node = node->nextSibling) {
        if (!(node->flags & NODE_VISIBLE)) continue;
        for (int k = 0; k < 3; ++k) node->worldPosition[k] += d[k];
        _ShiftWorldPositions(node->firstChild, d);
    }
}

void EngineModelClass::_MergeTreeSphere(ModelNodeClass* node, ModelSphere* into) {
    for (; node; node = node->nextSibling) {
        if (!(node->flags & NODE_VISIBLE)) continue;
        ModelSphere s = _MeshSphereAt(node->Level(0), node->localPosition);
        _MergeTreeSphere(node->firstChild, &s);
        MergeSphere(into, s, false);
    }
}

// The sphere is kept in the model's own frame and handed to the camera tests along with position
// and orientation. Moving or turning the whole model therefore leaves it valid.
void EngineModelClass::_UpdateBounds() {
    sphere = {{0, 0, 0}, 0};
    _MergeTreeSphere(root, &sphere);
}

void EngineModelClass::_Update() {
    if (flags & MODEL_TRANSFORMS_DIRTY) {
        _UpdateWorldTransforms(root, position, orientation);
        if (flags & MODEL_BOUNDS_DIRTY) _UpdateBounds();
    }
    flags &= ~static_cast<uint32_t>(MODEL_TRANSFORMS_DIRTY | MODEL_BOUNDS_DIRTY);
}

// Unlike _Update, this recomputes the world frames even when they are not marked dirty, and so
// picks up changes that set no bit, such as SetPosition or ShowNode. The bounds still wait for
// their own bit.
void EngineModelClass::UpdateTransforms() {
    _UpdateWorldTransforms(root, position, orientation);
    if (flags & MODEL_BOUNDS_DIRTY) _UpdateBounds();
    flags &= ~static_cast<uint32_t>(MODEL_TRANSFORMS_DIRTY | MODEL_BOUNDS_DIRTY);
}

// The flag at started tells whether box already holds a real box. The first one is copied, because
// merging it with the zero box would stretch it to the origin: x from 10 to 12 would become 0 to
// 12. With withSiblings false, only the given node and its subtree count.
void EngineModelClass::_TreeBox(ModelNodeClass* node, BoundingBox* box, bool* started, bool withSiblings) {
    for (; node; node = withSiblings ? node->nextSibling : nullptr) {
        if (!(node->flags & NODE_VISIBLE)) continue;
        MeshRecord* mesh = node->Level(0);
        // A node without vertices takes part as a zero-sized box at its world position.
        BoundingBox own = mesh && mesh->vertices ? node->Level0Box() : _ZeroBox();
        // The box is in the mesh's own frame, so it is turned first and moved afterwards. The
        // other order would turn the offset too.
        RotateBox(&own, node->worldRotation);
        Vector3 at = {node->worldPosition[0], node->worldPosition[1], node->worldPosition[2]};
        own.Translate(at);
        // The node's own box is already in place, so its children must extend it and not replace
        // it.
        bool childStarted = true;
        _TreeBox(node->firstChild, &own, &childStarted, true);
        if (*started) _ExtendBox(box, own);
        else *box = own;
        *started = true;
    }
}

void EngineModelClass::_TreeSphere(ModelNodeClass* node, ModelSphere* out, bool withSiblings) {
    for (; node; node = withSiblings ? node->nextSibling : nullptr) {
        if (!(node->flags & NODE_VISIBLE)) continue;
        ModelSphere s = _MeshSphereAt(node->Level(0), node->worldPosition);
        _TreeSphere(node->firstChild, &s, true);
        MergeSphere(out, s, false);
    }
}

// Works from the world frames of the last update and does not refresh them. A missing or hidden
// root gives six zeros, and siblings of the root are not counted. The caller receives the floats
// in the member order of BoundingBox.
void EngineModelClass::GetBoundingBox(float out[6]) {
    BoundingBox box = _ZeroBox();
    bool started = false;
    _TreeBox(root, &box, &started, false);
    std::memcpy(out, &box, sizeof box);
}

// A missing or hidden root leaves out untouched, unlike GetBoundingBox, which then writes zeros.
// Callers should fill out beforehand if they read it regardless.
void EngineModelClass::GetBoundingSphere(float out[4]) {
    if (!root || !(root->flags & NODE_VISIBLE)) return;
    ModelSphere s = _MeshSphereAt(root->Level(0), root->worldPosition);
    _TreeSphere(root->firstChild, &s, true);
    std::memcpy(out, s.centre, sizeof s.centre);
    out[3] = s.radius;
}

void EngineModelClass::GetNodeBoundingBox(int index, float out[6]) {
    ModelNodeClass* node = Node(index);
    if (!node) return;
    BoundingBox box = _ZeroBox();
    bool started = false;
    _TreeBox(node, &box, &started, false);
    std::memcpy(out, &box, sizeof box);
}

// An index without a node leaves out untouched, while a hidden node writes a zero sphere.
void EngineModelClass::GetNodeBoundingSphere(int index, float out[4]) {
    ModelNodeClass* node = Node(index);
    if (!node) return;
    ModelSphere s = {{0, 0, 0}, 0};
    if (node->flags & NODE_VISIBLE) {
        s = _MeshSphereAt(node->Level(0), node->worldPosition);
        _TreeSphere(node->firstChild, &s, true);
    }
    std::memcpy(out, s.centre, sizeof s.centre);
    out[3] = s.radius;
}

// ---- Nodes -----------------------------------------------------------------------------------------

int EngineModelClass::FindNode(const char* nodeName) { return FindNodeIndex(nodeName); }

// Reports the node's own flag only. A node under a hidden parent still answers 1, although the
// tree walks never reach it.
int EngineModelClass::IsNodeVisible(int index) {
    ModelNodeClass* node = Node(index);
    return node && (node->flags & NODE_VISIBLE) ? 1 : 0;
}

// Hiding a node also hides everything below it, because the transform, bounds and draw walks do
// not descend into a hidden node. The flags of the children stay as they are and count again once
// it is shown.
void EngineModelClass::ShowNode(int index, int visible) {
    if (ModelNodeClass* node = Node(index)) {
        if (visible) node->flags |= NODE_VISIBLE;
        else node->flags &= ~static_cast<uint32_t>(NODE_VISIBLE);
    }
}

namespace {

// Hidden nodes are marked too, unlike in the drawing walks, so a mark is already there if the node
// is shown later.
void _MarkTree(ModelNodeClass* node, int mark, bool withSiblings) {
    for (; node; node = withSiblings ? node->nextSibling : nullptr) {
        if (mark) node->flags |= NODE_MARKED;
        else node->flags &= ~static_cast<uint32_t>(NODE_MARKED);
        _MarkTree(node->firstChild, mark, true);
    }
}

}  // namespace

// Marks choose what is drawn only while MODEL_DRAW_ALL_NODES is clear; see _QueueNodes. Siblings
// of the given node are left alone.
void EngineModelClass::MarkNodeSubtree(int index, int mark) {
    if (ModelNodeClass* node = Node(index)) _MarkTree(node, mark, false);
}

// Goes through the array and not the tree, so nodes that are not linked are cleared as well.
void EngineModelClass::ClearNodeMarks() {
    for (int i = 0; i < nodes.count; ++i)
        if (ModelNodeClass* node = Node(i)) node->flags &= ~static_cast<uint32_t>(NODE_MARKED);
}

// Returns the position from the last transform update plus the camera's eye. An index without a
// node leaves out untouched.
void EngineModelClass::GetNodeWorldPosition(int index, double out[3]) {
    ModelNodeClass* node = Node(index);
    if (!node) return;
    double eye[3] = {0, 0, 0};
    if (g_RenderEngine.camera) g_RenderEngine.camera->GetPosition(eye);
    for (int k = 0; k < 3; ++k) out[k] = eye[k] + node->worldPosition[k];
}

void EngineModelClass::GetNodeWorldOrientation(int index, float out[9]) {
    if (ModelNodeClass* node = Node(index)) std::memcpy(out, node->worldRotation, sizeof node->worldRotation);
}

void EngineModelClass::GetNodePosition(int index, float out[3]) {
    if (ModelNodeClass* node = Node(index)) std::memcpy(out, node->localPosition, sizeof node->localPosition);
}

void EngineModelClass::GetNodeOrientation(int index, float out[9]) {
    if (ModelNodeClass* node = Node(index)) std::memcpy(out, node->localRotation, sizeof node->localRotation);
}

// The bounding sphere is built from local positions, so moving a node invalidates it along with
// the world frames.
void EngineModelClass::SetNodePosition(int index, const float p[3]) {
    ModelNodeClass* node = Node(index);
    if (!node || !p) return;
    std::memcpy(node->localPosition, p, sizeof node->localPosition);
    flags |= MODEL_TRANSFORMS_DIRTY | MODEL_BOUNDS_DIRTY;
}

namespace {

// Every rotation set by index goes through here, so that NODE_IDENTITY_ROTATION always matches the
// matrix. A stale flag would make _UpdateWorldTransforms ignore the rotation.
void _SetNodeRotation(ModelNodeClass* node, const float m[9]) {
    std::memcpy(node->localRotation, m, sizeof node->localRotation);
    if (IsIdentityRotation(m)) node->flags |= NODE_IDENTITY_ROTATION;
    else node->flags &= ~static_cast<uint32_t>(NODE_IDENTITY_ROTATION);
}

}  // namespace

void EngineModelClass::SetNodeOrientation(int index, const float m[9]) {
    ModelNodeClass* node = Node(index);
    if (!node || !m) return;
    _SetNodeRotation(node, m);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

// A copied node is turned relative to the node it was copied from, so repeated calls replace each
// other: RotateNodeX by 0.2 and then by 0.3 leaves 0.3. A node without a masterNode starts from
// its own rotation and adds up to 0.5.
const float* EngineModelClass::_BaseRotation(ModelNodeClass* node) const {
    return node->masterNode ? node->masterNode->localRotation : node->localRotation;
}

const float* EngineModelClass::_BasePosition(ModelNodeClass* node) const {
    return node->masterNode ? node->masterNode->localPosition : node->localPosition;
}

void EngineModelClass::RotateNode(int index, const float m[9]) {
    ModelNodeClass* node = Node(index);
    if (!node || !m) return;
    // The result is built aside because the base may be this node's own localRotation, which is
    // overwritten only once the product is complete.
    float r[9];
    ExpressRows(r, m, _BaseRotation(node));
    _SetNodeRotation(node, r);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

// On a copied node this discards any earlier turn, including one about another axis, since each
// call starts again from the master node's rotation.
void EngineModelClass::RotateNodeX(int index, float angle) {
    ModelNodeClass* node = Node(index);
    if (!node) return;
    float r[9];
    RotateRowsX(r, _BaseRotation(node), angle);
    _SetNodeRotation(node, r);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

void EngineModelClass::RotateNodeY(int index, float angle) {
    ModelNodeClass* node = Node(index);
    if (!node) return;
    float r[9];
    RotateRowsY(r, _BaseRotation(node), angle);
    _SetNodeRotation(node, r);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

void EngineModelClass::RotateNodeZ(int index, float angle) {
    ModelNodeClass* node = Node(index);
    if (!node) return;
    float r[9];
    RotateRowsZ(r, _BaseRotation(node), angle);
    _SetNodeRotation(node, r);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

// Follows the same base rule as the rotations. With the master node at (1, 0, 0), an offset of (0,
// 2, 0) given twice leaves a copy at (1, 2, 0), while a node without a masterNode ends at (1, 4,
// 0).
void EngineModelClass::OffsetNodePosition(int index, const float d[3]) {
    ModelNodeClass* node = Node(index);
    if (!node || !d) return;
    const float* base = _BasePosition(node);
    float p[3] = {base[0] + d[0], base[1] + d[1], base[2] + d[2]};
    std::memcpy(node->localPosition, p, sizeof p);
    flags |= MODEL_TRANSFORMS_DIRTY;
}

void EngineModelClass::LoadDamagedOverlay(int index) {
    if (ModelNodeClass* node = Node(index)) LoadNodeOverlay(this, node, OVERLAY_DAMAGED);
}

// The switch alone draws nothing: _QueueNodes also needs the overlay to be loaded, level 0 to be
// selected and the node's own mesh to be queued.
void EngineModelClass::ShowDamagedOverlay(int index, uint16_t show) {
    if (ModelNodeClass* node = Node(index)) node->damagedShown = show;
}

void EngineModelClass::LoadDestroyedOverlay(int index) {
    if (ModelNodeClass* node = Node(index)) LoadNodeOverlay(this, node, OVERLAY_DESTROYED);
}

void EngineModelClass::ShowDestroyedOverlay(int index, uint16_t show) {
    if (ModelNodeClass* node = Node(index)) node->destroyedShown = show;
}

// ---- Animation -------------------------------------------------------------------------------------

namespace {

// Slots 0 to ANIMATION_SLOT_COUNT - 1 hold the model's sequences, and the same slot plus
// ANIMATION_SLOT_COUNT holds the matching one for the shadow.
AnimationSequenceClass* _Sequence(const PointerArrayClass& sequences, int slot) {
    return static_cast<AnimationSequenceClass*>(sequences.Get(slot));
}

}  // namespace

int EngineModelClass::GetAnimationCount() {
    if (!(flags & MODEL_ANIMATED)) return 0;
    int count = 0;
    for (int s = 0; s < ANIMATION_SLOT_COUNT; ++s) count += _Sequence(sequences, s) ? 1 : 0;
    return count;
}

// Slots may have gaps, so this is not the count minus one. With slots 0 and 3 filled,
// GetAnimationCount gives 2 for an animated model and this gives 3.
int EngineModelClass::GetLastAnimation() {
    for (int s = ANIMATION_SLOT_COUNT - 1; s >= 0; --s)
        if (_Sequence(sequences, s)) return s;
    return -1;
}

// The upper bound keeps a slot number from reaching the shadow sequences stored behind the model's
// own.
int EngineModelClass::HasAnimation(int slot) {
    return slot >= 0 && slot < ANIMATION_SLOT_COUNT && _Sequence(sequences, slot) ? 1 : 0;
}

void EngineModelClass::SetAnimationTime(int slot, float t) {
    if (!(flags & MODEL_ANIMATED) || slot < 0 || slot >= ANIMATION_SLOT_COUNT) return;
    AnimationSequenceClass* sequence = _Sequence(sequences, slot);
    if (!sequence) return;
    sequence->SetTime(t);
    flags |= MODEL_TRANSFORMS_DIRTY;
    // The shadow sequence is moved only while shadows are enabled. After EnableShadow it keeps its
    // old time until the next call for that slot.
    if ((flags & MODEL_SHADOW_ENABLED) && (flags & MODEL_SHADOW_ANIMATED))
        if (AnimationSequenceClass* shadow = _Sequence(sequences, slot + ANIMATION_SLOT_COUNT)) shadow->SetTime(t);
}

// Clearing the bit drops a pending recomputation, and the next SubmitAtPosition or
// RenderAtPosition then only shifts the world positions already stored.
void EngineModelClass::SetTransformDirty(int dirty) {
    if (dirty) flags |= MODEL_TRANSFORMS_DIRTY;
    else flags &= ~static_cast<uint32_t>(MODEL_TRANSFORMS_DIRTY);
}

void EngineModelClass::SetDrawAllNodes(int all) {
    if (all) flags |= MODEL_DRAW_ALL_NODES;
    else flags &= ~static_cast<uint32_t>(MODEL_DRAW_ALL_NODES);
}

// ---- Submitting and drawing ------------------------------------------------------------------------

void EngineModelClass::_SubmitToFrame() {
    CameraBaseClass* camera = g_RenderEngine.camera;
    if (!root || !camera) return;
    // The sphere is passed in the model's own frame; the camera gets position and orientation to
    // place it. Only a model that passes this test joins the frame list.
    float s[4] = {sphere.centre[0], sphere.centre[1], sphere.centre[2], sphere.radius};
    if (camera->IsSphereVisibleOriented(s, position, orientation)) AddFrameModel(this);
}

void EngineModelClass::SubmitAt(const float p[3], const float m[9]) {
    SetPosition(p);
    SetOrientation(m);
    _Update();
    _SubmitToFrame();
}

void EngineModelClass::SubmitAtPosition(const float p[3]) {
    if (!p) return;
    if (flags & MODEL_TRANSFORMS_DIRTY) {
        std::memcpy(position, p, sizeof position);
        _Update();
    } else {
        // The difference must be taken before position is overwritten. Moving from x = 10 to x =
        // 12 adds 2 to the world position of every node the walk reaches, which avoids recomputing
        // the rotations.
        float d[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
        _ShiftWorldPositions(root, d);
        std::memcpy(position, p, sizeof position);
    }
    _SubmitToFrame();
}

void EngineModelClass::Submit() {
    _Update();
    _SubmitToFrame();
}

// Sets currentLevel as well as returning the verdict, and _QueueNodes depends on it. If no level
// fits, it stays -1 and the model is not drawn.
int EngineModelClass::SelectLevel() {
    currentLevel = -1;
    CameraBaseClass* camera = g_RenderEngine.camera;
    float zoom = camera ? camera->GetZoom() : 1.0f;
    // Position is relative to the camera, so its squared length is the squared distance. Dividing
    // by the squared zoom brings the model nearer: at distance 100 with zoom 2, 10000 / 4 = 2500,
    // the same as distance 50.
    float d2 = position[0] * position[0] + position[1] * position[1] + position[2] * position[2];
    d2 /= zoom * zoom;
    // The table holds squared distances and the first match wins, so it has to ascend; a negative
    // entry has no limit. With 400, 2500, -1, a d2 of 900 selects level 1 and 10000 selects level
    // 2.
    for (int i = 0; i < levelCount && i < MODEL_MAX_LEVELS; ++i) {
        if (levelDistances[i] < 0.0f || d2 <= levelDistances[i]) {
            currentLevel = static_cast<int16_t>(i);
            break;
        }
    }
    if (currentLevel < 0) return 0;
    // Compared with the same zoom-adjusted square, so shadowDistance is a squared distance too.
    if (d2 <= shadowDistance && g_RenderEngine.shadowsEnabled && (flags & MODEL_SHADOW_ENABLED)) return 2;
    return 1;
}

void EngineModelClass::_QueueNodes(ModelNodeClass* node) {
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    for (; node; node = node->nextSibling) {
        // The bit is cleared before the visibility test, so a node that is now hidden cannot keep
        // it from an earlier draw.
        node->flags &= ~static_cast<uint32_t>(NODE_QUEUED);
        if (!(node->flags & NODE_VISIBLE)) continue;
        if ((node->flags & NODE_MARKED) || (flags & MODEL_DRAW_ALL_NODES)) {
            MeshRecord* mesh = node->Level(currentLevel);
            // Only an accepted mesh sets NODE_QUEUED, and both the overlays and the shadow depend
            // on that. A node with no mesh at the current level queues nothing.
            if (mesh && queue && queue->QueueMesh(mesh, node->worldPosition, node->worldRotation)) {
                node->flags |= NODE_QUEUED;
                if (currentLevel == 0) {
                    if (node->damagedShown && node->damagedOverlay)
                        queue->QueueMesh(node->damagedOverlay, node->worldPosition, node->worldRotation);
                    if (node->destroyedShown && node->destroyedOverlay)
                        queue->QueueMesh(node->destroyedOverlay, node->worldPosition, node->worldRotation);
                }
            }
        }
        // Children are visited even when this node is unmarked or has no mesh, so a marked child
        // below an unmarked parent is still drawn.
        _QueueNodes(node->firstChild);
    }
}

// Must run after _QueueNodes, whose NODE_QUEUED bits it reads: a node that was not queued casts no
// shadow. The one shadowMesh serves every level of detail.
void EngineModelClass::_QueueShadows(ModelNodeClass* node) {
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    for (; node; node = node->nextSibling) {
        if (!(node->flags & NODE_VISIBLE)) continue;
        if ((node->flags & NODE_QUEUED) && node->shadowMesh && queue)
            queue->AddShadowCaster(node->shadowMesh, node->worldPosition, node->worldRotation, shadowType,
                                   shadowCastDistance);
        _QueueShadows(node->firstChild);
    }
}

void EngineModelClass::_Draw() {
    // The update comes first because the range test below uses the sphere, which it may recompute.
    _Update();
    CameraBaseClass* camera = g_RenderEngine.camera;
    if (!root || !camera) return;
    float s[4] = {sphere.centre[0], sphere.centre[1], sphere.centre[2], sphere.radius};
    if (!camera->IsSphereInRangeOriented(s, position, orientation)) return;
    int selected = SelectLevel();
    if (selected == 0) return;
    _QueueNodes(root);
    if (selected == 2) _QueueShadows(root);
    // The queued bits are valid for one draw only, so they are dropped once the shadows have read
    // them.
    for (int i = 0; i < nodes.count; ++i)
        if (ModelNodeClass* node = Node(i)) node->flags &= ~static_cast<uint32_t>(NODE_QUEUED);
}

void EngineModelClass::RenderAt(const float p[3], const float m[9]) {
    SetPosition(p);
    SetOrientation(m);
    _Draw();
}

void EngineModelClass::RenderAtPosition(const float p[3]) {
    if (!p) return;
    if (flags & MODEL_TRANSFORMS_DIRTY) {
        // Storing the position is enough here, since _Draw starts with _Update, which recomputes
        // all world frames from it.
        std::memcpy(position, p, sizeof position);
    } else {
        float d[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
        _ShiftWorldPositions(root, d);
        std::memcpy(position, p, sizeof position);
    }
    _Draw();
}

void EngineModelClass::Render() { _Draw(); }

int EngineModelClass::IsInDrawRange(float distanceSquared) {
    if (levelCount < 1 || levelCount > MODEL_MAX_LEVELS) return 0;
    float last = levelDistances[levelCount - 1];
    // A negative last distance means no limit. The comparison is strict, whereas SelectLevel also
    // accepts a distance equal to the limit, and its negated form turns away a NaN distance as
    // well.
    if (!(last < 0.0f) && !(distanceSquared < last)) return 0;
    // Only the radius is needed, and the bounds are built from local data, so they can be
    // refreshed without touching the world frames. The transforms bit stays set for the next
    // _Update.
    if (flags & MODEL_BOUNDS_DIRTY) {
        _UpdateBounds();
        flags &= ~static_cast<uint32_t>(MODEL_BOUNDS_DIRTY);
    }
    CameraBaseClass* camera = g_RenderEngine.camera;
    if (!camera) return 0;
    float cull = camera->GetCullDistance(sphere.radius);
    return distanceSquared < cull * cull ? 1 : 0;
}

void EngineModelClass::EnableShadow(int enabled) {
    if (enabled) flags |= MODEL_SHADOW_ENABLED;
    else flags &= ~static_cast<uint32_t>(MODEL_SHADOW_ENABLED);
}

// ---- Materials -------------------------------------------------------------------------------------

int EngineModelClass::GetNodeCount() { return nodes.count; }

MaterialRecord* EngineModelClass::GetNodeMaterial(int index) {
    ModelNodeClass* node = Node(index);
    return node ? node->material : nullptr;
}

int EngineModelClass::GetMaterialCount() { return materials.count; }

MaterialRecord* EngineModelClass::GetMaterial(int index) { return static_cast<MaterialRecord*>(materials.Get(index)); }

// Works only on copied nodes, because the master node's level 0 mesh is handed over alongside the
// node's own.
void EngineModelClass::OffsetNodeTexCoords(int index, const float uv[2]) {
    ModelNodeClass* node = Node(index);
    if (!node || !uv || !node->masterNode) return;
    // A copy may still share the master's vertex arrays, and writing to them would change every
    // model that uses them. The first call therefore duplicates them, and later calls find
    // NODE_OWNS_VERTICES set.
    if (!(node->flags & NODE_OWNS_VERTICES)) {
        for (int level = 0; level < node->levelCount; ++level) {
            MeshRecord& mesh = node->levels[level];
            // Level 0 may already be a private copy, which is kept as it is. Below, its own flag
            // gives way to NODE_OWNS_VERTICES, so the ownership is recorded once.
            if (level == 0 && (node->flags & NODE_OWNS_LEVEL0_COPY)) continue;
            if (!mesh.vertices) continue;
            void* copy = DuplicateVertices(&mesh);
            if (!copy) return;
            mesh.vertices = copy;
            NoteMeshVerticesChanged();
        }
        node->flags = (node->flags | NODE_OWNS_VERTICES) & ~static_cast<uint32_t>(NODE_OWNS_LEVEL0_COPY);
    }
    OffsetMeshTexCoords(node->Level(0), node->masterNode->Level(0), uv);
}

// ---- Detaching -------------------------------------------------------------------------------------

void EngineModelClass::_RemoveSubtree(ModelNodeClass* node) {
    // The sequences stay with this model, so each must let go of a node that is about to belong to
    // another one.
    for (int s = 0; s < sequences.count; ++s)
        if (auto* sequence = static_cast<AnimationSequenceClass*>(sequences.data[s])) sequence->RemoveNode(node);
    // The slot is emptied and not removed, so the indices of the remaining nodes stay valid. It
    // also keeps ReleaseModel from deleting a node the part now owns.
    if (node->index >= 0 && node->index < nodes.count && nodes.data[node->index] == node)
        nodes.data[node->index] = nullptr;
    for (ModelNodeClass* child = node->firstChild; child; child = child->nextSibling) _RemoveSubtree(child);
}

// Moves the node and its subtree into a new model that the caller receives. The part has a root
// but an empty node array, so calls that take a node index find nothing in it. Returns null for an
// index without a node.
ModelClass* EngineModelClass::DetachNode(int index) {
    ModelNodeClass* node = Node(index);
    if (!node) return nullptr;
    auto* part = new EngineModelClass;
    if (!part) return nullptr;
    // The node is unlinked wherever the tree holds it: a file's parent entries need not agree
    // with the child and sibling links the tree was built from.
    const HierarchyEntry* entry = hierarchy.Get(node->index);
    ModelNodeClass* parent = entry ? Node(entry->parent) : nullptr;
    for (int i = 0; i < nodes.count; ++i) {
        ModelNodeClass* other = Node(i);
        if (!other || other == node) continue;
        // The next sibling takes the node's place. If a parent's first child is A and A is
        // followed by B, detaching A makes B the first child.
        if (other->firstChild == node) other->firstChild = node->nextSibling;
        if (other->nextSibling == node) other->nextSibling = node->nextSibling;
    }
    if (node == root && !parent) root = nullptr;
    else if (node == root) root = node->nextSibling;
    flags |= MODEL_BOUNDS_DIRTY;
    if (flags & MODEL_TRANSFORMS_DIRTY) _Update();
    // Cleared only after the loop above has used it to close the gap. Left set, the part's tree
    // walks would run on into nodes that stay here.
    node->nextSibling = nullptr;
    // The part takes over the node's world frame as its own placement, so the local frame has to
    // become neutral. Otherwise it would count twice: a node at world x = 5 with local x = 2 would
    // land at 7.
    std::memset(node->localPosition, 0, sizeof node->localPosition);
    SetIdentityRotation(node->localRotation);
    node->flags |= NODE_IDENTITY_ROTATION;
    _RemoveSubtree(node);

    part->master = this;
    part->root = node;
    part->levelCount = levelCount;
    std::memcpy(part->levelDistances, levelDistances, sizeof levelDistances);
    part->currentLevel = -1;
    std::memcpy(part->position, node->worldPosition, sizeof part->position);
    std::memcpy(part->orientation, node->worldRotation, sizeof part->orientation);
    // Shadow and animation bits are not carried over, and the part's texts stay null. The dirty
    // bits make its first update compute bounds for the subtree alone.
    part->flags = MODEL_TRANSFORMS_DIRTY | MODEL_BOUNDS_DIRTY | MODEL_DRAW_ALL_NODES;
    return part;
}

// ---- Collision mesh --------------------------------------------------------------------------------

namespace {

// Each node's own next-sibling chain first, then the node, then its children: the chain is
// walked from its far end.
void _AddTreeFaces(CollisionMeshBuilder* builder, ModelNodeClass* first) {
    // The links only run forward, so the chain is copied to an array to walk it backwards. Without
    // memory for the array, this chain and everything below it add no faces.
    int length = 0;
    for (ModelNodeClass* n = first; n; n = n->nextSibling) ++length;
    if (length == 0) return;
    auto** chain = static_cast<ModelNodeClass**>(AllocBlockMemory(length * static_cast<int>(sizeof(ModelNodeClass*))));
    if (!chain) return;
    int i = 0;
    for (ModelNodeClass* n = first; n; n = n->nextSibling) chain[i++] = n;
    for (i = length - 1; i >= 0; --i) {
        ModelNodeClass* node = chain[i];
        // Takes the last level, the one used at the greatest distance. Visibility is not tested,
        // so hidden nodes contribute faces too.
        AddMeshFaces(builder, node->Level(node->levelCount - 1));
        _AddTreeFaces(builder, node->firstChild);
    }
    FreeBlockMemory(chain);
}

}  // namespace

CollisionMeshBuilder* EngineModelClass::BuildCollisionMesh() {
    if (!root) return nullptr;
    // A MEM block, not a shell object: the caller may free it from another library.
    auto* builder = static_cast<CollisionMeshBuilder*>(AllocBlockMemory(static_cast<int>(sizeof(CollisionMeshBuilder))));
    if (!builder) return nullptr;
    // No constructor runs on this block, and AddMeshFaces appends after what the builder already
    // holds, so it has to start out as zeros.
    std::memset(builder, 0, sizeof *builder);
    _AddTreeFaces(builder, root);
    return builder;
}

// ---- Copies ----------------------------------------------------------------------------------------

namespace {

ModelNodeClass* _CopyNode(const ModelNodeClass* source, bool copyVertices) {
    auto* node = new ModelNodeClass;
    if (!node) return nullptr;
    if (!node->CreateLevels(source->levelCount)) {
        delete node;
        return nullptr;
    }
    node->name = source->name;
    node->index = source->index;
    node->materialIndex = source->materialIndex;
    // The upper half of the flags records ownership, so a copy starts out owning nothing. For
    // example 0x20005 becomes 0x5: visible and identity rotation stay, NODE_OWNS_VERTICES goes.
    node->flags = source->flags & 0xFFFFu;
    node->material = source->material;
    std::memcpy(node->localPosition, source->localPosition, sizeof node->localPosition);
    std::memcpy(node->localRotation, source->localRotation, sizeof node->localRotation);
    std::memcpy(node->worldPosition, source->worldPosition, sizeof node->worldPosition);
    std::memcpy(node->worldRotation, source->worldRotation, sizeof node->worldRotation);
    node->sphere = source->sphere;
    node->decalLevelLimit = source->decalLevelLimit;
    node->damagedShown = source->damagedShown;
    node->destroyedShown = source->destroyedShown;
    std::memcpy(node->decalStages, source->decalStages, sizeof node->decalStages);
    std::memcpy(node->decalLevels, source->decalLevels, sizeof node->decalLevels);
    // The mesh records are the copy's own, but the pointers inside them still lead to the source's
    // data.
    std::memcpy(node->levels, source->levels, sizeof(MeshRecord) * static_cast<size_t>(source->levelCount));
    if (copyVertices) {
        for (int level = 0; level < node->levelCount; ++level) {
            MeshRecord& mesh = node->levels[level];
            if (!mesh.vertices) continue;
            // If the duplicate fails, the level is left without vertices. It must not keep the
            // source's array, because NODE_OWNS_VERTICES below claims whatever is there.
            mesh.vertices = DuplicateVertices(&mesh);
            NoteMeshVerticesChanged();
        }
        node->flags |= NODE_OWNS_VERTICES;
    }
    node->damagedOverlay = source->damagedOverlay;
    node->destroyedOverlay = source->destroyedOverlay;
    if (source->shadowMesh) {
        node->shadowMesh = static_cast<MeshRecord*>(ShellNew(sizeof(MeshRecord)));
        if (node->shadowMesh) *node->shadowMesh = *source->shadowMesh;
    }
    // Points to the direct source, even if that is itself a copy. RotateNode, OffsetNodePosition
    // and their relatives read their base from it, so the source must outlive the copy.
    node->masterNode = const_cast<ModelNodeClass*>(source);
    return node;
}

}  // namespace

// Meant for a freshly made model. It sets neither master nor placement and leaves the material
// table empty; each node carries its own material pointer. After false the model may be partly
// filled.
bool EngineModelClass::CopyFrom(EngineModelClass* source, bool copyVertices) {
    if (!source) return false;
    int count = source->nodes.count;
    if (count > 0) {
        if (!nodes.Allocate(count)) return false;
        nodes.fixed = 1;
    }
    for (int i = 0; i < count; ++i) {
        const ModelNodeClass* from = source->Node(i);
        ModelNodeClass* node = from ? _CopyNode(from, copyVertices) : nullptr;
        if (from && !node) return false;
        // A hole in the source is added as null, so later nodes keep the index they had there.
        nodes.Add(node);
    }
    // The copy keeps the tree its source linked (the source may have cut links of a bad file).
    for (int i = 0; i < count; ++i) {
        const ModelNodeClass* from = source->Node(i);
        ModelNodeClass* node = Node(i);
        if (!from || !node) continue;
        // Links are carried over by index, which is why all nodes are created first: if the
        // source's sibling has index 4, the copy links to its own node 4.
        node->nextSibling = from->nextSibling ? Node(from->nextSibling->index) : nullptr;
        node->firstChild = from->firstChild ? Node(from->firstChild->index) : nullptr;
    }
    root = source->root ? Node(source->root->index) : nullptr;
    nodes.index = count > 0 ? 0 : -1;

    // The text pointers below are shared, so the copy must not free them, and they stay valid only
    // as long as the owner does.
    flags = source->flags & ~static_cast<uint32_t>(MODEL_OWNS_TEXTS);
    levelCount = source->levelCount;
    std::memcpy(levelDistances, source->levelDistances, sizeof levelDistances);
    currentLevel = -1;
    if (source->hierarchy.count > 0 && hierarchy.Allocate(source->hierarchy.count))
        std::memcpy(hierarchy.data, source->hierarchy.data, sizeof(HierarchyEntry) * static_cast<size_t>(hierarchy.count));

    if (source->sequences.count > 0) {
        if (!sequences.Allocate(source->sequences.count)) return false;
        sequences.count = source->sequences.count;
        for (int s = 0; s < sequences.count; ++s) {
            auto* from = static_cast<AnimationSequenceClass*>(source->sequences.data[s]);
            if (!from) continue;
            auto* sequence = new AnimationSequenceClass;
            if (!sequence) return false;
            sequences.data[s] = sequence;
            // The sequence is given this model, whose nodes and links are complete by now.
            if (!sequence->CopyFrom(*from, this)) return false;
        }
    }
    name = source->name;
    folder = source->folder;
    iniName = source->iniName;
    damagedPostfix = source->damagedPostfix;
    destroyedPostfix = source->destroyedPostfix;
    shadowType = source->shadowType;
    shadowCastDistance = source->shadowCastDistance;
    shadowDistance = source->shadowDistance;
    // The copied flags may say that the bounds are clean, in which case no update would compute
    // the sphere, so it has to come along.
    sphere = source->sphere;
    return true;
}
