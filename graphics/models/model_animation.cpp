// Animation controllers and sequences: reading their keys, binding them to a model's nodes and
// posing the nodes for a time.
#include "graphics/models/model_animation.h"

#include <cstring>

#include "graphics/models/mesh_helpers.h"
#include "graphics/models/model_class.h"
#include "graphics/models/model_file.h"
#include "graphics/models/shadow_file.h"

namespace {

// Ten keys span nine equal steps over the time 0 to 1, so time * 9 is the key number plus the
// fraction towards the next key.
constexpr float kKeySpan = 9.0f;
constexpr float kKeyStep = 0.11111111f;

// Floats of a key read in turn; a short read leaves the rest as they were.
void _ReadKey(ModelFile& file, float* values, int count) {
    // Stops at the first failed read, so values set beforehand serve as defaults for the rest of
    // the key.
    for (int i = 0; i < count; ++i)
        if (!file.ReadFloat(values + i)) return;
}

class RotationKeyControllerClass : public AnimationControllerClass {
public:
    ModelQuaternion keys[ANIMATION_KEY_COUNT];

    // Identity rotations as defaults, so keys that a short file never reaches turn nothing.
    RotationKeyControllerClass() {
        kind = 1;
        for (ModelQuaternion& q : keys) q = {1, 0, 0, 0};
    }
    void Bind(ModelNodeClass*, int, int) override {}
    bool Read(ModelFile& file) override {
        // Reads four floats in a row from w on, so the quaternion's members must stay in the order
        // w, x, y, z.
        for (ModelQuaternion& q : keys) _ReadKey(file, &q.w, 4);
        return true;
    }
    // Uses key + 1, so key must be at most 8; SetTime sends the last key to SetKey instead.
    void Interpolate(ModelNodeClass* node, int key, float fraction) override {
        _Apply(node, SlerpQuaternion(keys[key], keys[key + 1], fraction));
    }
    void SetKey(ModelNodeClass* node, int key) override { _Apply(node, keys[key]); }

protected:
    static void _Apply(ModelNodeClass* node, const ModelQuaternion& q) {
        QuaternionToRows(node->localRotation, q);
        // The flag is set or cleared with every pose, because a track can turn away from identity
        // and back, and a stale flag would contradict the rows just written.
        if (IsIdentityRotation(node->localRotation)) node->flags |= NODE_IDENTITY_ROTATION;
        else node->flags &= ~static_cast<uint32_t>(NODE_IDENTITY_ROTATION);
    }
};

class PositionKeyControllerClass : public AnimationControllerClass {
public:
    Vector3 keys[ANIMATION_KEY_COUNT] = {};

    PositionKeyControllerClass() { kind = 2; }
    void Bind(ModelNodeClass*, int, int) override {}
    bool Read(ModelFile& file) override {
        for (Vector3& p : keys) _ReadKey(file, &p.x, 3);
        return true;
    }
    void Interpolate(ModelNodeClass* node, int key, float f) override {
        const Vector3& a = keys[key];
        const Vector3& b = keys[key + 1];
        node->localPosition[0] = a.x + f * (b.x - a.x);
        node->localPosition[1] = a.y + f * (b.y - a.y);
        node->localPosition[2] = a.z + f * (b.z - a.z);
    }
    // 12 bytes are the three floats of one position.
    void SetKey(ModelNodeClass* node, int key) override { std::memcpy(node->localPosition, &keys[key], 12); }
};

// Position and rotation keys in one controller. The file stores them interleaved, seven floats per
// key, not as two separate lists, which is why this is a kind of its own.
class TransformKeyControllerClass : public AnimationControllerClass {
public:
    Vector3 positions[ANIMATION_KEY_COUNT] = {};
    ModelQuaternion rotations[ANIMATION_KEY_COUNT];

    TransformKeyControllerClass() {
        kind = 3;
        for (ModelQuaternion& q : rotations) q = {1, 0, 0, 0};
    }
    void Bind(ModelNodeClass*, int, int) override {}
    bool Read(ModelFile& file) override {
        for (int k = 0; k < ANIMATION_KEY_COUNT; ++k) {
            // Starts from the key's present values, so a short read writes back the defaults for
            // the floats it did not reach.
            float values[7] = {positions[k].x, positions[k].y, positions[k].z, rotations[k].w,
                               rotations[k].x, rotations[k].y, rotations[k].z};
            _ReadKey(file, values, 7);
            positions[k] = {values[0], values[1], values[2]};
            rotations[k] = {values[3], values[4], values[5], values[6]};
        }
        return true;
    }
    void Interpolate(ModelNodeClass* node, int key, float f) override {
        const Vector3& a = positions[key];
        const Vector3& b = positions[key + 1];
        node->localPosition[0] = a.x + f * (b.x - a.x);
        node->localPosition[1] = a.y + f * (b.y - a.y);
        node->localPosition[2] = a.z + f * (b.z - a.z);
        _Turn(node, SlerpQuaternion(rotations[key], rotations[key + 1], f));
    }
    void SetKey(ModelNodeClass* node, int key) override {
        std::memcpy(node->localPosition, &positions[key], 12);
        _Turn(node, rotations[key]);
    }

private:
    static void _Turn(ModelNodeClass* node, const ModelQuaternion& q) {
        QuaternionToRows(node->localRotation, q);
        if (IsIdentityRotation(node->localRotation)) node->flags |= NODE_IDENTITY_ROTATION;
        else node->flags &= ~static_cast<uint32_t>(NODE_IDENTITY_ROTATION);
    }
};

// What vertex controllers share: the target mesh (level 0, or the shadow mesh) and the morph.
class VertexControllerBase : public AnimationControllerClass {
public:
    // Set at binding and used by each later pose. Instances share the controller, so the sequences
    // holding it must agree on this value; CopyFrom copies it from the source for that reason.
    int32_t shadowTarget = 0;
    // Position lists match mesh vertices by order alone, so a mesh with a different count is left
    // untouched both when binding and when posing.
    int32_t vertexCount = 0;

protected:
    MeshRecord* _Target(ModelNodeClass* node) const { return shadowTarget ? node->shadowMesh : node->Level(0); }

    // Private arrays for an instance node; true when the target matches the vertex count.
    MeshRecord* _Prepare(ModelNodeClass* node, int shadow) {
        // Must be set before _Target, which chooses the mesh by it.
        shadowTarget = shadow;
        MeshRecord* target = _Target(node);
        if (!target || target->vertexCount != vertexCount) return nullptr;
        if (shadow) {
            // A node that has just received its own shadow mesh gets its face normals computed at
            // once; later they follow each morph.
            if (!(node->flags & NODE_OWNS_SHADOW) && node->MakeShadowPrivate()) ComputeShadowFaceNormals(target);
        } else if (!(node->flags & NODE_OWNS_VERTICES)) {
            node->MakeLevel0Private();
        }
        return target;
    }

    void _Morph(ModelNodeClass* node, const Vector3* a, const Vector3* b, float t) {
        // Hidden nodes are skipped, which saves the vertex work. Null lists come from an empty
        // mesh or from frames that the file did not reach.
        if (!node || !(node->flags & NODE_VISIBLE) || !a || !b) return;
        MeshRecord* target = _Target(node);
        if (!target || target->vertexCount != vertexCount) return;
        MorphMeshPositions(target, MeshMorph{vertexCount, a, b, t});
        // Moving the positions leaves the face normals of the shadow mesh out of date, so they are
        // computed again after each morph.
        if (shadowTarget) ComputeShadowFaceNormals(target);
        // Positions moved: the node's kept box goes, and every node's when the array may be shared.
        else if (node->flags & NODE_OWNS_LEVEL0_COPY) node->level0BoxEpoch = 0;
        else NoteMeshVerticesChanged();
    }

    // n, checked against the bytes left for count position sets, and the arrays for them.
    bool _ReadCount(ModelFile& file, int sets) {
        int32_t n = 0;
        if (!file.ReadInt32(&n)) return false;
        // Refuses a bad count before anything is allocated. A position takes 12 bytes, so 100
        // vertices in ten frames need 12000 bytes still in the file.
        if (n < 0 || n > 65535 || static_cast<long long>(n) * 12 * sets > file.Remaining()) {
            DebugTrace("...invalid mesh animation vertex count %d!", n);
            return false;
        }
        vertexCount = n;
        return true;
    }

    static Vector3* _NewPositions(int n) {
        if (n < 1) return nullptr;
        auto* block = static_cast<Vector3*>(AllocBlockMemory(n * static_cast<int>(sizeof(Vector3))));
        // Cleared so that positions a short read never reaches are zero and not leftover memory.
        if (block) std::memset(block, 0, sizeof(Vector3) * static_cast<size_t>(n));
        return block;
    }

    static bool _ReadPositions(ModelFile& file, Vector3* out, int n) {
        for (int i = 0; i < n; ++i)
            if (!file.ReadFloat(&out[i].x) || !file.ReadFloat(&out[i].y) || !file.ReadFloat(&out[i].z)) {
                DebugTrace("...error reading mesh animation list!!");
                return false;
            }
        return true;
    }
};

// Blends one stored list with the mesh's own positions. Time 0 shows the stored list and time 1
// the base, which is not in the file but is captured from the mesh at binding.
class VertexMorphControllerClass : public VertexControllerBase {
public:
    Vector3* keyPositions = nullptr;
    Vector3* basePositions = nullptr;

    VertexMorphControllerClass() { kind = 4; }
    ~VertexMorphControllerClass() override { Release(); }
    void Release() override {
        FreeBlockMemory(keyPositions);
        FreeBlockMemory(basePositions);
        // Cleared because Release runs twice on deletion, once from _DeleteController and once
        // from the destructor; the second call must not free the arrays again.
        keyPositions = basePositions = nullptr;
    }
    bool Read(ModelFile& file) override {
        if (!_ReadCount(file, 1)) return false;
        keyPositions = _NewPositions(vertexCount);
        basePositions = _NewPositions(vertexCount);
        if (vertexCount > 0 && (!keyPositions || !basePositions)) return false;
        // The result is not used: after a failed read the controller stays, with zeros for the
        // positions not read.
        _ReadPositions(file, keyPositions, vertexCount);
        return true;
    }
    void Bind(ModelNodeClass* node, int captureBase, int shadow) override {
        MeshRecord* target = _Prepare(node, shadow);
        // The capture reads the mesh as it stands, so a loaded sequence should be bound before it
        // is first played. Instances pass 0 here and leave the shared base list alone.
        if (target && captureBase && basePositions) CopyMeshPositions(basePositions, target);
    }
    void Interpolate(ModelNodeClass* node, int key, float f) override {
        // The whole time range is one blend, so key and fraction are joined again: key 4 with
        // fraction 0.5 gives 4.5 / 9 = 0.5, halfway to the base.
        _Morph(node, keyPositions, basePositions, (static_cast<float>(key) + f) / kKeySpan);
    }
    void SetKey(ModelNodeClass* node, int key) override {
        _Morph(node, keyPositions, basePositions, static_cast<float>(key) / kKeySpan);
    }
};

class VertexFrameControllerClass : public VertexControllerBase {
public:
    Vector3* frames[ANIMATION_KEY_COUNT] = {};

    VertexFrameControllerClass() { kind = 8; }
    ~VertexFrameControllerClass() override { Release(); }
    void Release() override {
        for (Vector3*& frame : frames) {
            FreeBlockMemory(frame);
            frame = nullptr;
        }
    }
    bool Read(ModelFile& file) override {
        if (!_ReadCount(file, ANIMATION_KEY_COUNT)) return false;
        for (Vector3*& frame : frames) {
            frame = _NewPositions(vertexCount);
            if (vertexCount > 0 && !frame) return false;
            // Frames after a failed read stay null, and _Morph does nothing for a pair with a null
            // frame.
            if (!_ReadPositions(file, frame, vertexCount)) break;
        }
        return true;
    }
    void Bind(ModelNodeClass* node, int, int shadow) override { _Prepare(node, shadow); }
    void Interpolate(ModelNodeClass* node, int key, float f) override { _Morph(node, frames[key], frames[key + 1], f); }
    // The same frame at both ends with t = 0 copies that frame exactly.
    void SetKey(ModelNodeClass* node, int key) override { _Morph(node, frames[key], frames[key], 0.0f); }
};

void _DeleteController(AnimationControllerClass* controller) {
    if (!controller) return;
    controller->Release();
    delete controller;
}

}  // namespace

// The numbers are the bits of a track's mask; 3 is bits 1 and 2 together, served by one
// controller. The caller owns the result.
AnimationControllerClass* CreateAnimationController(int kind) {
    switch (kind) {
    case 1: return new RotationKeyControllerClass;
    case 2: return new PositionKeyControllerClass;
    case 3: return new TransformKeyControllerClass;
    case 4: return new VertexMorphControllerClass;
    case 8: return new VertexFrameControllerClass;
    default: return nullptr;
    }
}

// ---- Sequences -------------------------------------------------------------------------------------

bool AnimationSequenceClass::Create(int sequenceIndex, int tracks, int shadow) {
    index = sequenceIndex;
    shadowTarget = shadow;
    // A negative count is treated as no tracks, so ReadAnimationTrack keeps no controller for such
    // a sequence.
    trackCount = tracks < 0 ? 0 : tracks;
    if (trackCount > 0 && !controllers.Allocate(trackCount)) return false;
    controllers.fixed = 1;
    return true;
}

AnimationSequenceClass::~AnimationSequenceClass() {
    // Only the sequence that read the controllers deletes them. Copies hold the same pointers, so
    // the loaded sequence must outlive the playing of its copies.
    if (loaded)
        for (int i = 0; i < controllers.count; ++i) _DeleteController(static_cast<AnimationControllerClass*>(controllers.data[i]));
    controllers.Free();
    drivenNodes.Free();
}

void AnimationSequenceClass::Bind(EngineModelClass* model) {
    drivenNodes.Free();
    if (controllers.count < 1) return;
    if (!drivenNodes.Allocate(controllers.count)) return;
    drivenNodes.fixed = 1;
    for (int i = 0; i < controllers.count; ++i) {
        auto* controller = static_cast<AnimationControllerClass*>(controllers.data[i]);
        ModelNodeClass* node = model ? model->Node(controller->nodeIndex) : nullptr;
        // Null is added too, so that entry i of drivenNodes belongs to controller i.
        drivenNodes.Add(node);
        // Passing loaded as captureBase means that only the owning sequence records base
        // positions.
        if (node) controller->Bind(node, loaded, shadowTarget);
    }
}

bool AnimationSequenceClass::CopyFrom(const AnimationSequenceClass& source, EngineModelClass* model) {
    index = source.index;
    shadowTarget = source.shadowTarget;
    currentKey = source.currentKey;
    lastTime = source.lastTime;
    // Must be 0 before Bind is called, and keeps the destructor from deleting the source's
    // controllers.
    loaded = 0;
    trackCount = source.controllers.count;
    if (trackCount > 0) {
        if (!controllers.Allocate(trackCount)) return false;
        for (int i = 0; i < source.controllers.count; ++i) controllers.Add(source.controllers.data[i]);
    }
    controllers.fixed = 1;
    Bind(model);
    return true;
}

// Turns a time into a key and a fraction and poses each bound node. Times before the first key or
// from the last key on hold that key, and are applied once, not on every call.
void AnimationSequenceClass::SetTime(float t) {
    float change = t - lastTime;
    // A key of -1 means nothing has been posed yet, so the first call always goes through.
    // lastTime moves only when a change is accepted, so small steps add up: three steps of 0.0004
    // make 0.0012 and pass.
    if (currentKey != -1 && change < 0.001f && change > -0.001f) return;
    lastTime = t;
    int key = static_cast<int>(t * kKeySpan);
    auto each = [this](auto call) {
        // Both counts are checked because Bind can leave drivenNodes empty when memory runs out.
        for (int i = 0; i < controllers.count && i < drivenNodes.count; ++i) {
            auto* node = static_cast<ModelNodeClass*>(drivenNodes.data[i]);
            if (node) call(static_cast<AnimationControllerClass*>(controllers.data[i]), node);
        }
    };
    if (key < 0) {
        if (currentKey != 0) {
            currentKey = 0;
            each([](AnimationControllerClass* c, ModelNodeClass* n) { c->SetKey(n, 0); });
        }
        return;
    }
    if (key >= ANIMATION_KEY_COUNT - 1) {
        if (currentKey != ANIMATION_KEY_COUNT - 1) {
            currentKey = ANIMATION_KEY_COUNT - 1;
            each([](AnimationControllerClass* c, ModelNodeClass* n) { c->SetKey(n, ANIMATION_KEY_COUNT - 1); });
        }
        return;
    }
    currentKey = key;
    // For t = 0.5, 4.5 is cut to key 4, and (0.5 - 4/9) * 9 gives fraction 0.5.
    float fraction = (t - static_cast<float>(key) * kKeyStep) * kKeySpan;
    each([key, fraction](AnimationControllerClass* c, ModelNodeClass* n) { c->Interpolate(n, key, fraction); });
}

// The entry becomes null and is not taken out, which keeps the two arrays in step. SetTime follows
// these plain pointers, so a node must be removed here before it is destroyed.
void AnimationSequenceClass::RemoveNode(const ModelNodeClass* node) {
    for (int i = 0; i < drivenNodes.count; ++i)
        if (drivenNodes.data[i] == node) drivenNodes.data[i] = nullptr;
}

// ---- Tracks ----------------------------------------------------------------------------------------

namespace {

// The controller kinds a mask names, in file order.
int _MaskKinds(int32_t mask, int kinds[3]) {
    // Bits 1 and 2 make a single entry, so three places are enough: mask 7 gives kinds 3 and 4,
    // mask 13 gives 1, 4 and 8.
    int count = 0;
    if (mask & 3) kinds[count++] = mask & 3;
    if (mask & 4) kinds[count++] = 4;
    if (mask & 8) kinds[count++] = 8;
    return count;
}

}  // namespace

bool ReadAnimationTrack(AnimationSequenceClass* sequence, ModelFile& file, int nodeIndex) {
    int32_t mask = 0;
    if (!file.ReadInt32(&mask)) return false;
    // An empty mask has no data after it, and the sequence is not marked as loaded.
    if (mask == 0) return true;
    // Set before any controller is added, so the destructor also frees those of a track that fails
    // halfway.
    sequence->loaded = 1;
    int kinds[3];
    int count = _MaskKinds(mask, kinds);
    for (int i = 0; i < count; ++i) {
        AnimationControllerClass* controller = CreateAnimationController(kinds[i]);
        if (!controller) return false;
        controller->nodeIndex = nodeIndex;
        // Read before the room check, because the file must move past the data even when the
        // controller is then dropped.
        if (!controller->Read(file)) {
            _DeleteController(controller);
            return false;
        }
        if (sequence->controllers.count < sequence->trackCount && sequence->controllers.Add(controller)) continue;
        _DeleteController(controller);
    }
    return true;
}

bool SkipAnimationTrack(ModelFile& file) {
    AnimationSequenceClass scratch;
    // With zero tracks there is room for no controller, so each one is read for its length in the
    // file and deleted at once.
    scratch.Create(0, 0, 0);
    return ReadAnimationTrack(&scratch, file, -1);
}
