/*
 * Turns one INI section into a MaterialRecord. The record is zeroed first; flags are then gathered
 * by OR-ing in the bits of two key tables, and named modes become positions in name tables.
 * Texture stages are read only once their count has passed a range check. SetupMaterialPasses
 * comes after all that, because it derives its groups from the blend operation and stage count
 * already stored, and the ids are set to -1 last.
 */
#include "core/materials.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"

namespace {

// One yes/no key, the bit it stands for and the value taken when the key is missing. Readers only
// ever set the bit, so the flags word must start at zero.
struct FlagKey {
    const char* key;
    uint32_t flag;
    int defaultValue;
};

const FlagKey kMaterialFlags[] = {
    {"LightEnabled", MATERIAL_LIGHT_ENABLED, 0},         {"SpecularEnabled", MATERIAL_SPECULAR_ENABLED, 0},
    {"EmissiveEnabled", MATERIAL_EMISSIVE_ENABLED, 0},   {"FogEnabled", MATERIAL_FOG_ENABLED, 0},
    {"DepthBufferCheck", MATERIAL_DEPTH_BUFFER_CHECK, 0}, {"DepthBufferWrite", MATERIAL_DEPTH_BUFFER_WRITE, 0},
    {"RenderedInOrder", MATERIAL_RENDERED_IN_ORDER, 0},  {"UseLightLevel", MATERIAL_USE_LIGHT_LEVEL, 0},
    {"AlphaTestEnabled", MATERIAL_ALPHA_TEST_ENABLED, 0},
};

// MipMap is the one key here that is on by default: a section has to switch it off explicitly.
const FlagKey kStageFlags[] = {
    {"FilterEnabled", STAGE_FILTER_ENABLED, 0},
    {"MipMap", STAGE_MIP_MAP, 1},
    {"TileU", STAGE_TILE_U, 0},
    {"TileV", STAGE_TILE_V, 0},
    {"MirrorU", STAGE_MIRROR_U, 0},
    {"MirrorV", STAGE_MIRROR_V, 0},
    {"ReflectionMapping", STAGE_REFLECTION_MAPPING, 0},
    {"SpecularMapping", STAGE_SPECULAR_MAPPING, 0},
};

// The position in this table is the number stored in the record, so a name inserted in the middle
// would renumber those after it. Entry 0 doubles as the fallback for a missing or misspelt name.
const char* const kCullModes[] = {"NO_CULL", "COUNTERCLOCKWISE", "CLOCKWISE"};

// Stored by position as well: "MODULATE" becomes 3, and an unknown name becomes 0, the same as
// "ZERO".
const char* const kBlendOps[] = {
    "ZERO", "ONE", "ADD", "MODULATE", "MODULATE_AND_ADD_SRC", "MODULATE_AND_ADD_DST", "MODULATE_MUL_2",
    "MODULATE_INV_SRC", "MODULATE_INV_DST", "BLEND_SRC_ALPHA", "BLEND_DST_ALPHA", "BLEND_INV_SRC_ALPHA",
    "BLEND_INV_DST_ALPHA", "BLEND_SRC_ALPHA_ADD_DST", "BLEND_INV_SRC_ALPHA_ADD_SRC",
};

// Shared by the colour and the alpha operation of a stage; "TEXTURE_MODULATE_DIFFUSE" becomes 8 in
// either.
const char* const kStageOps[] = {
    "NO_OP", "TEXTURE", "DIFFUSE", "SPECULAR", "TEXTURE_ADD_CURRENT", "TEXTURE_ADD_DIFFUSE", "TEXTURE_ADD_SPECULAR",
    "TEXTURE_MODULATE_CURRENT", "TEXTURE_MODULATE_DIFFUSE", "TEXTURE_MODULATE_SPECULAR",
    "TEXTURE_BLEND_TEXTURE_ALPHA", "TEXTURE_BLEND_CURRENT_ALPHA", "BUMPMAP", "TRANSPARENCY",
};

// The position of the key's name in the table; 0 for an empty name or one not in it.
template <size_t N>
int _ReadNamed(IniFileClass* ini, const char* section, const char* key, const char* const (&names)[N]) {
    char value[260];
    ini->GetString(section, key, "", value, sizeof value, 0);
    for (size_t i = 0; i < N; ++i)
        if (StrEqual(value, names[i], 0)) return static_cast<int>(i);
    return 0;
}

// Any level maps to exactly one of four flags: below 0 counts as 0 and above 3 as 3, so -5 gives
// MATERIAL_PRIORITY_0 and 7 gives MATERIAL_PRIORITY_3.
uint32_t _PriorityFlag(int level) {
    if (level <= 0) return MATERIAL_PRIORITY_0;
    if (level == 1) return MATERIAL_PRIORITY_1;
    if (level == 2) return MATERIAL_PRIORITY_2;
    return MATERIAL_PRIORITY_3;
}

// number is one-based as in the key names, while the array is zero-based: stages[0] is filled from
// "TextureStage[01].TextureName" and its siblings. The stage must already be zeroed, since its
// flags are only added to.
void _ReadStage(MaterialTextureStage* stage, IniFileClass* ini, const char* section, int number) {
    char key[64];
    // Every call rewrites the same buffer, so a returned key is good only until the next call. Use
    // it at once and never build two keys within one statement.
    auto stageKey = [&](const char* name) {
        std::snprintf(key, sizeof key, "TextureStage[%02d].%s", number, name);
        return key;
    };
    ini->GetString(section, stageKey("TextureName"), "", stage->textureName, sizeof stage->textureName, 0);
    stage->textureId = -1;
    for (const FlagKey& flag : kStageFlags)
        if (ini->GetBool(section, stageKey(flag.key), flag.defaultValue)) stage->flags |= flag.flag;
    stage->colorOp = static_cast<uint16_t>(_ReadNamed(ini, section, stageKey("StageColorOp"), kStageOps));
    stage->alphaOp = static_cast<uint16_t>(_ReadNamed(ini, section, stageKey("StageAlphaOp"), kStageOps));
}

}  // namespace

bool ReadMaterialRecord(MaterialRecord* out, IniFileClass* ini, const char* section) {
    if (!out) return false;
    // Done before the section is looked up, so a failed read leaves an all-zero record, with ids
    // of 0 and not the -1 of a successful one.
    std::memset(out, 0, sizeof *out);
    if (!ini || !ini->SectionExists(section)) {
        DebugTrace("Unable to find material section %s!", section ? section : "");
        return false;
    }
    for (const FlagKey& flag : kMaterialFlags)
        if (ini->GetBool(section, flag.key, flag.defaultValue)) out->flags |= flag.flag;
    out->flags |= _PriorityFlag(ini->GetInt(section, "PriorityLevel", 0));

    // A colour that is missing or malformed leaves its array untouched, so it stays black from the
    // clearing above.
    IniReadColor3(out->ambient, ini, section, "AmbientColor");
    IniReadColor3(out->diffuse, ini, section, "DiffuseColor");
    IniReadColor3(out->specular, ini, section, "SpecularColor");
    IniReadColor3(out->emissive, ini, section, "EmissiveColor");
    // Unlike the three factors after it, this one defaults to 1, not 0.
    out->specularLevel = ini->GetFloat(section, "SpecularLevel", 1.0f);
    out->specularPower = ini->GetFloat(section, "SpecularPower", 0.0f);
    out->transparency = ini->GetFloat(section, "Transparency", 0.0f);
    out->reflectivity = ini->GetFloat(section, "Reflectivity", 0.0f);
    out->zBufferOffset = static_cast<int16_t>(ini->GetInt(section, "ZBufferOffset", 0));

    out->cullMode = static_cast<int16_t>(_ReadNamed(ini, section, "CullMode", kCullModes));
    out->blendOp = static_cast<int16_t>(_ReadNamed(ini, section, "BlendOp", kBlendOps));

    int stageCount = ini->GetInt(section, "NumTextureStages", 0);
    // A count out of range drops all stages instead of being cut to the limit, yet the material
    // still loads and true is returned. The loop below indexes stages without a check of its own,
    // so it depends on this test.
    if (stageCount < 0 || stageCount > MATERIAL_MAX_STAGES) {
        DebugTrace("Material %s has invalid element count %d!", section, stageCount);
        stageCount = 0;
    }
    out->textureStageCount = static_cast<int16_t>(stageCount);
    for (int i = 0; i < stageCount; ++i) _ReadStage(&out->stages[i], ini, section, i + 1);

    // Needs blendOp and textureStageCount in place; called earlier, it would build the groups from
    // zeros.
    SetupMaterialPasses(out);
    // Runs over the whole array, because stages beyond stageCount were never visited by _ReadStage
    // and still hold 0.
    for (MaterialTextureStage& stage : out->stages) stage.textureId = -1;
    out->deviceId = -1;
    return true;
}

// Each group gets a single pass using as many stages as both the device and the material have.
// With 3 texture stages the groups for 1, 2, 4 and 8 device stages get 1, 2, 3 and 3. Groups are
// overwritten whole, so it can be called again after the record changes.
void SetupMaterialPasses(MaterialRecord* material) {
    if (!material) return;
    MaterialStageGroup first;
    std::memset(&first, 0, sizeof first);
    // 0xFF marks an unused slot, since 0 is a real stage index.
    for (MaterialPass& pass : first.passes) std::memset(pass.stageIndex, 0xFF, sizeof pass.stageIndex);
    first.passCount = 1;
    first.passes[0].blendOp = static_cast<uint16_t>(material->blendOp);

    static const uint16_t kDeviceStages[MATERIAL_STAGE_GROUPS] = {1, 2, 4, 8};
    int textureStages = material->textureStageCount < 0 ? 0 : material->textureStageCount;
    for (int group = 0; group < MATERIAL_STAGE_GROUPS; ++group) {
        MaterialStageGroup& target = material->stageGroups[group];
        target = first;
        MaterialPass& pass = target.passes[0];
        pass.stageCount = kDeviceStages[group];
        if (pass.stageCount > textureStages) pass.stageCount = static_cast<uint16_t>(textureStages);
        // Slots past the stage count keep 0xFF: three stages give 0, 1, 2 and then 0xFF.
        for (int stage = 0; stage < pass.stageCount && stage < 8; ++stage) pass.stageIndex[stage] = static_cast<uint8_t>(stage);
    }
}
