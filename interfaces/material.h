// MaterialRecord: a surface's rendering state read from a material section (lighting, colours,
// blending, culling, up to eight texture stages) with four ready-made stage groupings for devices
// with 1, 2, 4 or 8 texture stages. The graphics engine consumes it as it is.
#pragma once
#include <cstdint>

// Material flags.
enum : uint32_t {
    MATERIAL_LIGHT_ENABLED = 0x1,
    MATERIAL_SPECULAR_ENABLED = 0x2,
    MATERIAL_EMISSIVE_ENABLED = 0x4,
    MATERIAL_FOG_ENABLED = 0x8,
    MATERIAL_DEPTH_BUFFER_CHECK = 0x10,
    MATERIAL_DEPTH_BUFFER_WRITE = 0x20,
    MATERIAL_RENDERED_IN_ORDER = 0x40,
    MATERIAL_USE_LIGHT_LEVEL = 0x80,  // particles multiply their colour by the light level
    MATERIAL_ALPHA_TEST_ENABLED = 0x100,
    MATERIAL_PRIORITY_0 = 0x10000,    // PriorityLevel 0 or below
    MATERIAL_PRIORITY_1 = 0x20000,
    MATERIAL_PRIORITY_2 = 0x40000,
    MATERIAL_PRIORITY_3 = 0x140000,   // 3 or more: 0x40000 and 0x100000
};

// Texture stage flags.
enum : uint32_t {
    STAGE_FILTER_ENABLED = 0x1,
    STAGE_MIP_MAP = 0x2,
    STAGE_TILE_U = 0x4,
    STAGE_TILE_V = 0x8,
    STAGE_MIRROR_U = 0x10,
    STAGE_MIRROR_V = 0x20,
    STAGE_REFLECTION_MAPPING = 0x10000,
    STAGE_SPECULAR_MAPPING = 0x20000,
};

// Cull modes, blend operations and stage operations are positions in their name tables.
enum MaterialCullMode : int16_t { CULL_NONE = 0, CULL_COUNTERCLOCKWISE = 1, CULL_CLOCKWISE = 2 };

enum MaterialBlendOp : int16_t {
    BLEND_ZERO = 0,
    BLEND_ONE,
    BLEND_ADD,
    BLEND_MODULATE,
    BLEND_MODULATE_AND_ADD_SRC,
    BLEND_MODULATE_AND_ADD_DST,
    BLEND_MODULATE_MUL_2,
    BLEND_MODULATE_INV_SRC,
    BLEND_MODULATE_INV_DST,
    BLEND_BLEND_SRC_ALPHA,
    BLEND_BLEND_DST_ALPHA,
    BLEND_BLEND_INV_SRC_ALPHA,
    BLEND_BLEND_INV_DST_ALPHA,
    BLEND_BLEND_SRC_ALPHA_ADD_DST,
    BLEND_BLEND_INV_SRC_ALPHA_ADD_SRC,
};

enum MaterialStageOp : uint16_t {
    STAGE_OP_NO_OP = 0,
    STAGE_OP_TEXTURE,
    STAGE_OP_DIFFUSE,
    STAGE_OP_SPECULAR,
    STAGE_OP_TEXTURE_ADD_CURRENT,
    STAGE_OP_TEXTURE_ADD_DIFFUSE,
    STAGE_OP_TEXTURE_ADD_SPECULAR,
    STAGE_OP_TEXTURE_MODULATE_CURRENT,
    STAGE_OP_TEXTURE_MODULATE_DIFFUSE,
    STAGE_OP_TEXTURE_MODULATE_SPECULAR,
    STAGE_OP_TEXTURE_BLEND_TEXTURE_ALPHA,
    STAGE_OP_TEXTURE_BLEND_CURRENT_ALPHA,
    STAGE_OP_BUMPMAP,
    STAGE_OP_TRANSPARENCY,
};

constexpr int MATERIAL_MAX_STAGES = 8;
constexpr int MATERIAL_STAGE_GROUPS = 4;  // for devices with 1, 2, 4 and 8 texture stages
constexpr int MATERIAL_GROUP_PASSES = 4;

struct MaterialTextureStage {
    char textureName[64];
    int32_t textureId;  // the graphics engine's texture, -1 = not loaded
    uint32_t flags;     // STAGE_*
    uint16_t colorOp;   // MaterialStageOp
    uint16_t alphaOp;   // MaterialStageOp
};

struct MaterialPass {
    uint16_t blendOp;
    uint16_t stageCount;
    uint8_t stageIndex[8];  // stages drawn in this pass, 0xFF = none
};

struct MaterialStageGroup {
    uint32_t passCount;
    MaterialPass passes[MATERIAL_GROUP_PASSES];
};

struct MaterialRecord {
    uint32_t flags;  // MATERIAL_*
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float emissive[3];
    float specularLevel;
    float specularPower;
    float reflectivity;
    float transparency;
    int16_t zBufferOffset;
    int16_t cullMode;           // MaterialCullMode
    int16_t blendOp;            // MaterialBlendOp
    int16_t textureStageCount;  // 0..8
    MaterialTextureStage stages[MATERIAL_MAX_STAGES];
    MaterialStageGroup stageGroups[MATERIAL_STAGE_GROUPS];
    int32_t deviceId;  // the graphics engine's compiled material, -1 = not compiled
};
