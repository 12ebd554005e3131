// Everything a device holds as state between calls, the defaults it starts from, and the groups
// in which a backend notices changes.
#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

class Texture;
class VertexBuffer;
class IndexBuffer;

constexpr int kRenderStateCount = 256;
constexpr int kStageCount = 8;
constexpr int kStageStateCount = 32;
constexpr int kMaxLightIndex = 4096;
constexpr int kActiveLightLimit = 8;

// Transform slots: view, projection, the eight texture matrices, world.
constexpr int kTransformView = 0;
constexpr int kTransformProjection = 1;
constexpr int kTransformTexture0 = 2;
constexpr int kTransformWorld = 10;
constexpr int kTransformCount = 11;

// The slot of a transform, -1 for a transform this layer does not keep.
int TransformSlot(D3DTRANSFORMSTATETYPE type);
D3DTRANSFORMSTATETYPE TransformOfSlot(int slot);

struct LightSlot {
    bool defined = false;
    bool enabled = false;
    D3DLIGHT8 light{};
};

struct DeviceState {
    DWORD renderStates[kRenderStateCount];
    DWORD stageStates[kStageCount][kStageStateCount];
    Texture* textures[kStageCount];
    D3DMATRIX transforms[kTransformCount];
    D3DMATERIAL8 material;
    std::vector<LightSlot> lights;
    D3DVIEWPORT8 viewport;
    VertexBuffer* streamSource;
    UINT streamStride;
    IndexBuffer* indices;
    UINT baseVertexIndex;
    DWORD vertexShader;
};

// The state of a freshly created or reset device. Bindings are left to the caller.
void SetDefaultState(DeviceState& state, bool hasDepthBuffer, UINT width, UINT height);

// The light a LightEnable of a never-set index gets: white, directional, pointing along +z.
D3DLIGHT8 DefaultLight();

float FloatOfBits(DWORD bits);
DWORD BitsOfFloat(float value);

// Groups of state that a backend rebuilds together when any member changes.
enum StateGroup {
    kGroupTransforms,
    kGroupLighting,
    kGroupFog,
    kGroupRaster,
    kGroupStages,
    kGroupTextures,  // sampler states; a backend compares the bound textures itself
    kGroupViewport,
    kGroupStream,
    kGroupRenderTarget,
    kGroupCount,
};

StateGroup GroupOfRenderState(DWORD state);

struct StateVersions {
    uint64_t of[kGroupCount] = {};
    void Touch(StateGroup group) { ++of[group]; }
};

// What a state block holds: the values recorded or captured, and which of them it holds.
struct StateBlockContents {
    DeviceState values;
    std::bitset<kRenderStateCount> renderStates;
    std::bitset<kStageStateCount> stageStates[kStageCount];
    std::bitset<kStageCount> textures;
    std::bitset<kTransformCount> transforms;
    std::vector<bool> lightDefinitions;
    std::vector<bool> lightEnables;
    bool material = false;
    bool viewport = false;
    bool streamSource = false;
    bool indices = false;
    bool vertexShader = false;
};

}  // namespace d3d8
