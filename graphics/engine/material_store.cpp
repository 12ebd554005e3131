// Materials before the device sees them: their stage textures, the shared store with its
// object-detail reductions and pass layout, and the one-pixel texture of an untextured
// transparent material.
#include "graphics/engine/material_store.h"

#include <cstdio>
#include <cstring>

#include "core/containers.h"
#include "core/materials.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "graphics/engine/texture_list.h"
#include "graphics/images/image_library.h"

namespace {

// Prepares material records for drawing. gfxLoadMaterial and gfxRegisterMaterial complete a
// caller's own record by loading its stage textures, while RegisterSharedMaterial copies a record,
// reduces it to the configured object detail, lays out its passes and returns one stored copy for
// all equal materials. The store owns these copies in g_materials until FreeSharedMaterials, so
// the pointers handed out must not be used after it. Comparison is byte by byte, which is why
// cleared stages and ids are brought to fixed values before it.
constexpr uint32_t kPreloadFlag = 0x100000;
constexpr uint16_t kBlendSourceAlpha = BLEND_BLEND_SRC_ALPHA;
constexpr uint8_t kNoStage = 0xFF;

ListClass<MaterialRecord> g_materials;

void _ClearPass(MaterialPass& pass) {
    pass.blendOp = 0;
    pass.stageCount = 0;
    std::memset(pass.stageIndex, kNoStage, sizeof pass.stageIndex);
}

// Opens a new pass of the group with its first stage; false when the group holds four passes.
bool _OpenPass(MaterialStageGroup& group, uint16_t blendOp, int stage) {
    if (group.passCount >= MATERIAL_GROUP_PASSES) return false;
    MaterialPass& pass = group.passes[group.passCount++];
    _ClearPass(pass);
    pass.blendOp = blendOp;
    pass.stageIndex[0] = static_cast<uint8_t>(stage);
    pass.stageCount = 1;
    return true;
}

void _AddStageToPass(MaterialStageGroup& group, int stage) {
    // Needs an open pass: with passCount 0 this would index before the array.
    MaterialPass& pass = group.passes[group.passCount - 1];
    if (pass.stageCount < 8) pass.stageIndex[pass.stageCount++] = static_cast<uint8_t>(stage);
}

// Multi-stage materials draw each further stage as a pass blended by source alpha; the
// reflection stage is left out of single-stage passes and joins the pass before it otherwise.
// A group holds at most four passes: stages beyond are not drawn.
void _LayOutPasses(MaterialRecord* material) {
    // Materials with fewer than two stages keep this standard layout; the groups are rewritten
    // only for the others.
    SetupMaterialPasses(material);
    int stages = material->textureStageCount;
    if (stages < 2) return;
    int reflection = -1;
    for (int s = 0; s < stages && reflection < 0; ++s)
        if (material->stages[s].flags & STAGE_REFLECTION_MAPPING) reflection = s;
    uint16_t blendOp = static_cast<uint16_t>(material->blendOp);

    MaterialStageGroup& single = material->stageGroups[0];
    single.passCount = 0;
    for (MaterialPass& pass : single.passes) _ClearPass(pass);
    _OpenPass(single, blendOp, 0);
    // With three stages and the reflection at stage 1, this group gets the passes {0} and {2},
    // while the paired group below gets {0, 1} and {2}.
    for (int s = 1; s < stages; ++s)
        if (s != reflection) _OpenPass(single, kBlendSourceAlpha, s);

    MaterialStageGroup& paired = material->stageGroups[1];
    paired.passCount = 0;
    for (MaterialPass& pass : paired.passes) _ClearPass(pass);
    _OpenPass(paired, blendOp, 0);
    // Tells whether the last ordinary stage got its pass. Without it a reflection stage that
    // follows a dropped stage would join the fourth pass, which belongs to another stage.
    bool open = true;
    for (int s = 1; s < stages; ++s) {
        if (s != reflection) open = _OpenPass(paired, kBlendSourceAlpha, s);
        else if (open) _AddStageToPass(paired, s);
    }
    material->stageGroups[2] = paired;
    material->stageGroups[3] = paired;
}

void _RemoveStage(MaterialRecord* material, int stage) {
    int count = material->textureStageCount;
    // The later stages move down and the freed slot is cleared, so that no leftover bytes make
    // equal materials compare as different. Removing stage 1 of 3 moves stage 2 to 1 and leaves 2
    // stages.
    for (int s = stage; s + 1 < count; ++s) material->stages[s] = material->stages[s + 1];
    MaterialTextureStage& last = material->stages[count - 1];
    std::memset(&last, 0, sizeof last);
    last.textureId = -1;
    material->textureStageCount = static_cast<int16_t>(count - 1);
}

// A value read from a file may be anything: what no int holds (NaN included) counts as 0.
int _ColourByte(float value) {
    float scaled = value * 255.0f;
    // Converting a float outside the int range is undefined, hence the test first; NaN fails both
    // comparisons. A value of 0.5 gives 127, and the caller keeps only the low byte of larger
    // results.
    return scaled > -2147483648.0f && scaled < 2147483648.0f ? static_cast<int>(scaled) : 0;
}

// A 1 x 1 texture of the material's ambient colour and transparency in its first stage.
void _GiveColourTexture(MaterialRecord* material) {
    MaterialTextureStage& stage = material->stages[0];
    int red = _ColourByte(material->ambient[0]), green = _ColourByte(material->ambient[1]), blue = _ColourByte(material->ambient[2]);
    int alpha = _ColourByte(material->transparency);
    // The name is the colour itself: ambient 1, 0.5, 0 with transparency 0.5 becomes ff7f007f, so
    // equal colours get equal names and their records still compare as equal.
    std::snprintf(stage.textureName, sizeof stage.textureName, "%02x%02x%02x%02x", red & 0xFF, green & 0xFF, blue & 0xFF,
                  alpha & 0xFF);
    stage.colorOp = STAGE_OP_TEXTURE_MODULATE_DIFFUSE;
    stage.alphaOp = STAGE_OP_TEXTURE;
    stage.flags = 0;
    material->textureStageCount = 1;
    int id = g_TextureList.CreateEmpty(1, 1, 32, 1, stage.textureName);
    // A failure from here on leaves the stage without a texture but already counted.
    if (id < 0) return;
    void* pixels = nullptr;
    if (!g_TextureList.Lock(id, &pixels) || !pixels) {
        g_TextureList.Release(id);
        return;
    }
    PixelLayout layout = GetPixelLayout(PIXEL_A8R8G8B8);
    uint32_t rgb = (static_cast<uint32_t>(red & 0xFF) << 16) | (static_cast<uint32_t>(green & 0xFF) << 8) |
                   static_cast<uint32_t>(blue & 0xFF);
    uint32_t pixel = MakePixel(&layout, rgb) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
    std::memcpy(pixels, &pixel, sizeof pixel);
    g_TextureList.Unlock(id, &pixels);
    stage.textureId = id;
}

}  // namespace

// The device ids are set aside for the comparison and put back, so both records are written to for
// a moment and must not be read elsewhere meanwhile.
int CompareMaterial(MaterialRecord* a, MaterialRecord* b) {
    if (!a || !b) return 0;
    int32_t idA = a->deviceId, idB = b->deviceId;
    a->deviceId = -1;
    b->deviceId = -1;
    int equal = std::memcmp(a, b, sizeof *a) == 0 ? 1 : 0;
    a->deviceId = idA;
    b->deviceId = idB;
    return equal;
}

MaterialRecord* RegisterSharedMaterial(const MaterialRecord* material) {
    if (!material) return nullptr;
    MaterialRecord copy = *material;
    int detail = g_RenderEngine.renderConfig.objectDetail;
    // The reductions add up: detail 0 loses specular and reflection, detail 1 only the reflection.
    if (detail <= 0) {
        copy.flags &= ~MATERIAL_SPECULAR_ENABLED;
        std::memset(copy.specular, 0, sizeof copy.specular);
        copy.specularLevel = 0.0f;
        copy.specularPower = 0.0f;
    }
    if (detail <= 1) {
        copy.reflectivity = 0.0f;
        for (int s = 0; s < copy.textureStageCount && s < MATERIAL_MAX_STAGES; ++s)
            if (copy.stages[s].flags & STAGE_REFLECTION_MAPPING) {
                _RemoveStage(&copy, s);
                break;
            }
    }
    copy.stages[0].textureId = -1;
    copy.deviceId = -1;
    if (copy.textureStageCount <= 0 && copy.transparency != 0.0f) _GiveColourTexture(&copy);
    // Must follow the stage removal and the colour texture, since both change the stage count that
    // the layout depends on.
    _LayOutPasses(&copy);
    copy.flags |= MATERIAL_PRIORITY_1;

    int32_t ids[MATERIAL_MAX_STAGES];
    // The ids are taken out on both sides, so materials that differ only in them count as equal;
    // the caller then gets the stored record with the ids it already has.
    for (int s = 0; s < MATERIAL_MAX_STAGES; ++s) {
        ids[s] = copy.stages[s].textureId;
        copy.stages[s].textureId = -1;
    }
    for (ListNode* node = g_materials.head; node; node = node->next) {
        auto* stored = static_cast<MaterialRecord*>(node->item);
        int32_t storedIds[MATERIAL_MAX_STAGES];
        for (int s = 0; s < MATERIAL_MAX_STAGES; ++s) {
            storedIds[s] = stored->stages[s].textureId;
            stored->stages[s].textureId = -1;
        }
        int equal = CompareMaterial(stored, &copy);
        for (int s = 0; s < MATERIAL_MAX_STAGES; ++s) stored->stages[s].textureId = storedIds[s];
        if (equal) return stored;
    }
    for (int s = 0; s < MATERIAL_MAX_STAGES; ++s) copy.stages[s].textureId = ids[s];
    auto* stored = static_cast<MaterialRecord*>(AllocBlockMemory(static_cast<int>(sizeof(MaterialRecord))));
    if (!stored) return nullptr;
    *stored = copy;
    if (!g_materials.Append(stored)) {
        FreeBlockMemory(stored);
        return nullptr;
    }
    return stored;
}

int GetSharedMaterialCount() { return g_materials.count; }

void FreeSharedMaterials() {
    while (g_materials.head) {
        g_materials.Rewind();
        FreeBlockMemory(g_materials.cursor->item);
        g_materials.RemoveCurrent();
    }
    g_materials.Init();
}

// ---- GFX -------------------------------------------------------------------------------------------

int RenderSystemClass::gfxLoadMaterial(MaterialRecord* out, IniFileClass* ini, const char* section) {
    if (!out || !ReadMaterialRecord(out, ini, section)) {
        DebugTrace("Unable to read material data %s!", section ? section : "");
        return 0;
    }
    return gfxRegisterMaterial(out);
}

int RenderSystemClass::gfxRegisterMaterial(MaterialRecord* material) {
    if (!material) return 1;
    // Priority 1 wins when both flags are set.
    int priority = (material->flags & MATERIAL_PRIORITY_1) ? 1 : (material->flags & MATERIAL_PRIORITY_2) ? 2 : 0;
    for (int s = 0; s < MATERIAL_MAX_STAGES; ++s) {
        MaterialTextureStage& stage = material->stages[s];
        if (s >= material->textureStageCount) {
            stage.textureId = -1;
            continue;
        }
        // A stage that already has a texture keeps it, so registering again loads only what is
        // absent. A load that yields -1 does not change the result, which is still 1.
        if (stage.textureId != -1) continue;
        stage.textureId = g_TextureList.Load(stage.textureName, 1, (stage.flags & STAGE_MIP_MAP) ? 0 : 1);
        if (stage.textureId != -1) gfxSetTexturePriority(stage.textureId, priority, material->flags & kPreloadFlag);
    }
    material->deviceId = -1;
    return 1;
}
