// Animation sequences: up to ten per model, each played by a time from 0 to 1. A sequence holds
// controllers (one node each) of ten evenly spread keys: rotations, positions, both, one vertex
// list blended with the mesh as loaded, or ten vertex frames. Instances share the controllers of
// their master and only bind them to their own nodes.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"
#include "graphics/models/model_maths.h"

class ModelFile;
class ModelNodeClass;
class EngineModelClass;

constexpr int ANIMATION_KEY_COUNT = 10;
constexpr int ANIMATION_SLOT_COUNT = 10;

class AnimationControllerClass {
public:
    SHELL_ALLOCATED

    int32_t nodeIndex = -1;
    int32_t kind = 0;

    virtual ~AnimationControllerClass() = default;
    virtual void Bind(ModelNodeClass* node, int captureBase, int shadowTarget) = 0;
    // False when the file ends inside the data (what was read is kept).
    virtual bool Read(ModelFile& file) = 0;
    virtual void Release() {}
    virtual void Interpolate(ModelNodeClass* node, int key, float fraction) = 0;
    virtual void SetKey(ModelNodeClass* node, int key) = 0;
};

// 1 rotation keys, 2 position keys, 3 both, 4 a vertex list, 8 vertex frames; null otherwise.
AnimationControllerClass* CreateAnimationController(int kind);

class AnimationSequenceClass {
public:
    SHELL_ALLOCATED

    int32_t index = 0;
    int32_t loaded = 0;       // read from a file: owns its controllers
    int32_t shadowTarget = 0; // vertex controllers act on shadow meshes
    int32_t currentKey = -1;
    float lastTime = 0.0f;
    int32_t trackCount = 0;         // the controllers never outnumber the tracks
    PointerArrayClass controllers;
    PointerArrayClass drivenNodes;  // one per controller, null when missing or detached

    // False without memory for trackCount controllers (trackCount 0 holds none).
    bool Create(int sequenceIndex, int trackCount, int shadow);
    ~AnimationSequenceClass();
    // Resolves each controller's node index in the model and binds the controller to it.
    void Bind(EngineModelClass* model);
    // The same controllers, not owned, bound to the model's nodes.
    bool CopyFrom(const AnimationSequenceClass& source, EngineModelClass* model);
    void SetTime(float t);
    void RemoveNode(const ModelNodeClass* node);
};

// A track's mask and controllers, appended while the sequence has room; false when the file ends
// or holds a vertex count larger than the bytes left.
bool ReadAnimationTrack(AnimationSequenceClass* sequence, ModelFile& file, int nodeIndex);
// A track whose node number was refused: its data are read and dropped.
bool SkipAnimationTrack(ModelFile& file);
