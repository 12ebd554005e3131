// Materials on the device: a material is compiled once into recorded state blocks (its general
// states, and one block per texture pass) and set again with one call per block whenever it
// comes back; blend and stage operations, filters, addressing and reflection mapping are turned
// into Direct3D states here.
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "graphics/device/vertex_formats.h"
#include "graphics/engine/render_engine.h"

namespace {

// A request bit in a record's flags: SetMaterial clears it and records the material's blocks anew
// under the same id.
constexpr uint32_t kCompileAgain = 0x40000000u;
// A record with this bit stays out of the table, and SetMaterial sends its states one by one.
constexpr uint32_t kNeverCompile = 0x80000000u;

struct BlendStates {
    DWORD enable;
    DWORD source;
    DWORD destination;
};

// Indexed by a pass's blendOp, so the order of the rows is fixed. The result is source colour
// times the source factor plus screen colour times the destination factor: MODULATE_MUL_2 gives s
// * d + d * s = 2 * s * d. A row with FALSE turns blending off, and its factors are not sent.
const BlendStates kBlendOps[] = {
    {TRUE, D3DBLEND_ZERO, D3DBLEND_ONE},             // ZERO
    {FALSE, 0, 0},                                   // ONE
    {TRUE, D3DBLEND_ONE, D3DBLEND_ONE},              // ADD
    {TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},       // MODULATE
    {TRUE, D3DBLEND_ONE, D3DBLEND_SRCCOLOR},         // MODULATE_AND_ADD_SRC
    {TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ONE},        // MODULATE_AND_ADD_DST
    {TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},   // MODULATE_MUL_2
    {TRUE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},     // MODULATE_INV_SRC
    {TRUE, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},    // MODULATE_INV_DST
    {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, // BLEND_SRC_ALPHA
    {TRUE, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA},     // BLEND_DST_ALPHA
    {TRUE, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA},       // BLEND_INV_SRC_ALPHA
    {TRUE, D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA},     // BLEND_INV_DST_ALPHA
    {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},               // BLEND_SRC_ALPHA_ADD_DST
    {TRUE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},            // BLEND_INV_SRC_ALPHA_ADD_SRC
};
constexpr int kBlendOpCount = static_cast<int>(sizeof kBlendOps / sizeof kBlendOps[0]);

constexpr DWORD kKeep = 0xFFFFFFFFu;  // the argument is left as it is

// An argument marked kKeep is one the operation doesn't read, so it need not be sent: SELECTARG1
// looks only at the first, SELECTARG2 only at the second.
struct StageOperation {
    DWORD operation;
    DWORD argument1;
    DWORD argument2;
};

// Colour and alpha operations by stage-operation name; BUMPMAP and TRANSPARENCY differ between
// the two and are handled apart.
const StageOperation kStageOps[] = {
    {D3DTOP_DISABLE, kKeep, kKeep},                            // NO_OP
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, kKeep},                 // TEXTURE
    {D3DTOP_SELECTARG2, kKeep, D3DTA_CURRENT},                 // DIFFUSE
    {D3DTOP_SELECTARG1, D3DTA_SPECULAR, kKeep},                // SPECULAR
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT},                // TEXTURE_ADD_CURRENT
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE},                // TEXTURE_ADD_DIFFUSE
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_SPECULAR},               // TEXTURE_ADD_SPECULAR
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},           // TEXTURE_MODULATE_CURRENT
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},           // TEXTURE_MODULATE_DIFFUSE
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_SPECULAR},          // TEXTURE_MODULATE_SPECULAR
    {D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_CURRENT},  // TEXTURE_BLEND_TEXTURE_ALPHA
    {D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_CURRENT},  // TEXTURE_BLEND_CURRENT_ALPHA
};
constexpr int kCommonStageOpCount = static_cast<int>(sizeof kStageOps / sizeof kStageOps[0]);

// Turns a camera-space normal into texture coordinates u = 0.5 nx + 0.5, v = 0.5 - 0.5 ny.
const D3DMATRIX kReflectionTransform = {{{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                          0.5f, 0.5f, 0.0f, 1.0f}}};

DWORD _MaterialFloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One table row serves both channels; the alpha switch only chooses which of the two sets of state
// names receives it.
void _SetStageOperation(IDirect3DDevice8* device, DWORD stage, bool alpha, const StageOperation& op) {
    D3DTEXTURESTAGESTATETYPE operation = alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP;
    D3DTEXTURESTAGESTATETYPE argument1 = alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1;
    D3DTEXTURESTAGESTATETYPE argument2 = alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2;
    device->SetTextureStageState(stage, operation, op.operation);
    if (op.argument1 != kKeep) device->SetTextureStageState(stage, argument1, op.argument1);
    if (op.argument2 != kKeep) device->SetTextureStageState(stage, argument2, op.argument2);
}

void _SetColourOperation(IDirect3DDevice8* device, DWORD stage, int value) {
    if (value >= 0 && value < kCommonStageOpCount) {
        _SetStageOperation(device, stage, false, kStageOps[value]);
    } else if (value == STAGE_OP_BUMPMAP) {
        _SetStageOperation(device, stage, false, {D3DTOP_BUMPENVMAPLUMINANCE, D3DTA_TEXTURE, D3DTA_CURRENT});
        // The bump matrix is 0.5 on its diagonal and 0 elsewhere, so a du of 0.2 in the bump
        // texture shifts the next stage's u by 0.1. A luminance scale of 1 and an offset of 0 pass
        // the map's luminance on unchanged.
        device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, _MaterialFloatBits(0.5f));
        device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT01, _MaterialFloatBits(0.0f));
        device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, _MaterialFloatBits(0.0f));
        device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT11, _MaterialFloatBits(0.5f));
        device->SetTextureStageState(stage, D3DTSS_BUMPENVLSCALE, _MaterialFloatBits(1.0f));
        device->SetTextureStageState(stage, D3DTSS_BUMPENVLOFFSET, _MaterialFloatBits(0.0f));
    } else {
        DebugTrace("Unknown ColorOp %d at stage #%d...", value, static_cast<int>(stage));
        // Disabling the colour operation ends the cascade at this stage, so an unknown value also
        // silences the stages after it.
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }
}

void _SetAlphaOperation(IDirect3DDevice8* device, DWORD stage, int value) {
    if (value >= 0 && value < kCommonStageOpCount) {
        _SetStageOperation(device, stage, true, kStageOps[value]);
    } else if (value == STAGE_OP_BUMPMAP) {
        // A bump texture has no alpha to contribute, so the alpha of the stage before passes
        // through.
        _SetStageOperation(device, stage, true, {D3DTOP_SELECTARG1, D3DTA_CURRENT, kKeep});
    } else if (value == STAGE_OP_TRANSPARENCY) {
        // The texture factor's alpha is the material's opacity, which _SetGeneralStates puts
        // there.
        _SetStageOperation(device, stage, true, {D3DTOP_SELECTARG1, D3DTA_TFACTOR, kKeep});
    } else {
        DebugTrace("Unknown AlphaOp %d at stage #%d...", value, static_cast<int>(stage));
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

// The record names the winding to be culled; a value other than the two windings draws both sides.
DWORD _CullMode(const MaterialRecord* record) {
    return record->cullMode == CULL_COUNTERCLOCKWISE ? D3DCULL_CCW
           : record->cullMode == CULL_CLOCKWISE      ? D3DCULL_CW
                                                     : D3DCULL_NONE;
}

D3DCOLORVALUE _Colour(const float rgb[3], float scale = 1.0f) {
    return {rgb[0] * scale, rgb[1] * scale, rgb[2] * scale, 0.0f};
}

}  // namespace

// Runs either inside a block that _Compile is recording or straight on the device for
// _SetMaterialDirectly. The switches are therefore sent when off as well as when on: a state left
// out of the block would keep the value of whichever material came before.
void RasterizerClass::_SetGeneralStates(const MaterialRecord* record) {
    D3DMATERIAL8 states;
    // Specular and emissive are filled in only under their flags, so the zeroed structure is what
    // makes them black otherwise.
    std::memset(&states, 0, sizeof states);
    states.Diffuse = _Colour(record->diffuse);
    states.Ambient = _Colour(record->ambient);
    if (record->flags & MATERIAL_SPECULAR_ENABLED) {
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        states.Specular = _Colour(record->specular, record->specularLevel);
        states.Power = record->specularPower;
    } else {
        device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    }
    if (record->flags & MATERIAL_EMISSIVE_ENABLED) states.Emissive = _Colour(record->emissive);
    device->SetMaterial(&states);

    // Only the top byte, alpha, is used, and it holds opacity: a transparency of 0.25 goes in as
    // 0.75.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, ColourChannelByte(1.0f - record->transparency) << 24);
    device->SetRenderState(D3DRS_CULLMODE, _CullMode(record));
    device->SetRenderState(D3DRS_ALPHATESTENABLE, (record->flags & MATERIAL_ALPHA_TEST_ENABLED) ? TRUE : FALSE);
    // Depth writing depends on depth checking: a material that asks to write but not to check gets
    // neither.
    if ((record->flags & MATERIAL_DEPTH_BUFFER_CHECK) && capabilities.depthBuffer) {
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, (record->flags & MATERIAL_DEPTH_BUFFER_WRITE) ? TRUE : FALSE);
    } else {
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    if (record->flags & MATERIAL_FOG_ENABLED) {
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        // Range fog is not switched off in the other branch, as it has no effect while fog itself
        // is disabled.
        if (capabilities.rangeFogSupported) device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    } else {
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    }
    device->SetRenderState(D3DRS_LIGHTING, (record->flags & MATERIAL_LIGHT_ENABLED) ? TRUE : FALSE);
}

// Returns false when there is no texture to bind, which tells _SetStageStates to leave out the
// coordinate states. For reflection it reads the member material, so SetMaterial must have stored
// the record first.
bool RasterizerClass::_SetStageTexture(int deviceStage, const MaterialTextureStage& stage) {
    DWORD s = static_cast<DWORD>(deviceStage);
    int textureId = stage.textureId;
    if (stage.flags & STAGE_REFLECTION_MAPPING) {
        textureId = -1;
        if (reflectionIds && reflectionCount > 0) {
            // Reflectivity picks a map from the current set: with 4 maps, 0.6 gives 2.4 and so map
            // 2, while 1.0 gives 4 and is held to 3, the last.
            int index = static_cast<int>(static_cast<float>(reflectionCount) * material->reflectivity);
            if (index >= reflectionCount) index = reflectionCount - 1;
            if (index < 0) index = 0;
            textureId = reflectionIds[index];
        }
    }
    auto* texture = static_cast<IDirect3DTexture8*>(deviceTextures.Get(textureId));
    if (!texture) {
        device->SetTexture(s, nullptr);
        return false;
    }
    device->SetTexture(s, texture);
    bool filtered = (stage.flags & STAGE_FILTER_ENABLED) != 0;
    // Without the filter flag the texture is point sampled; mipmaps have a flag of their own, and
    // without it only the top level is read.
    device->SetTextureStageState(s, D3DTSS_MAGFILTER, filtered ? capabilities.magnificationFilter : D3DTEXF_POINT);
    device->SetTextureStageState(s, D3DTSS_MINFILTER, filtered ? capabilities.minificationFilter : D3DTEXF_POINT);
    device->SetTextureStageState(s, D3DTSS_MIPFILTER, (stage.flags & STAGE_MIP_MAP) ? capabilities.mipFilter : D3DTEXF_NONE);
    // Mirroring wins over tiling when both flags are set, and with neither the coordinate is
    // clamped.
    device->SetTextureStageState(s, D3DTSS_ADDRESSU, (stage.flags & STAGE_MIRROR_U) ? D3DTADDRESS_MIRROR
                                                     : (stage.flags & STAGE_TILE_U) ? D3DTADDRESS_WRAP
                                                                                    : D3DTADDRESS_CLAMP);
    device->SetTextureStageState(s, D3DTSS_ADDRESSV, (stage.flags & STAGE_MIRROR_V) ? D3DTADDRESS_MIRROR
                                                     : (stage.flags & STAGE_TILE_V) ? D3DTADDRESS_WRAP
                                                                                    : D3DTADDRESS_CLAMP);
    return true;
}

// Needs stageGroup and material to be set. Like the general states it works both while a block is
// being recorded and directly, and one call covers the blend and all texture stages of one pass.
void RasterizerClass::_SetStageStates(int pass) {
    const MaterialPass& passRecord = stageGroup->passes[pass];
    // Read as a signed 16-bit value, so 0xFFFF counts as -1 and fails the range check below.
    int blendOp = static_cast<int16_t>(passRecord.blendOp);
    // The fallback for an unknown operation multiplies the source by 0 and the screen by 1, so
    // such a pass leaves the colours on the screen as they were.
    BlendStates blend = {TRUE, D3DBLEND_ZERO, D3DBLEND_ONE};
    if (blendOp >= 0 && blendOp < kBlendOpCount) blend = kBlendOps[blendOp];
    else DebugTrace("Unknown BlendOp %d...", blendOp);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend.enable);
    if (blend.enable) {
        device->SetRenderState(D3DRS_SRCBLEND, blend.source);
        device->SetRenderState(D3DRS_DESTBLEND, blend.destination);
    }

    // Held to the number of stages so that neither stageIndex nor the device's stages are overrun.
    int stages = passRecord.stageCount > MATERIAL_MAX_STAGES ? MATERIAL_MAX_STAGES : passRecord.stageCount;
    for (int s = 0; s < stages; ++s) {
        DWORD deviceStage = static_cast<DWORD>(s);
        // Two numberings meet here: s is the stage on the device, m the stage in the material. If
        // a pass lists material stage 2 first, its operations and texture go to device stage 0 but
        // it still reads coordinate set 2.
        int m = passRecord.stageIndex[s];
        if (m >= MATERIAL_MAX_STAGES) {
            device->SetTexture(deviceStage, nullptr);
            continue;
        }
        const MaterialTextureStage& stage = material->stages[m];
        _SetColourOperation(device, deviceStage, stage.colorOp);
        _SetAlphaOperation(device, deviceStage, stage.alphaOp);
        if (!_SetStageTexture(s, stage)) continue;
        if (stage.flags & STAGE_REFLECTION_MAPPING) {
            // Reflection needs three things together: the matrix that turns a normal into u and v,
            // camera-space normals as the stage's input, and a transform that yields two
            // coordinates. Leaving one out would look up the map with the wrong coordinates.
            device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s), &kReflectionTransform);
            device->SetTextureStageState(deviceStage, D3DTSS_TEXCOORDINDEX,
                                         static_cast<DWORD>(m) | D3DTSS_TCI_CAMERASPACENORMAL);
            device->SetTextureStageState(deviceStage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
            // Picked up by _Compile, which notes in the entry that its blocks depend on the
            // current reflection set.
            reflectionStageRecorded = m;
        } else {
            // Sent explicitly, because a reflecting material may have left its transform and
            // generated normals on this stage.
            device->SetTextureStageState(deviceStage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
            device->SetTextureStageState(deviceStage, D3DTSS_TEXCOORDINDEX, static_cast<DWORD>(m));
        }
    }
    // The stage after the last ends the cascade; with all eight in use the cascade ends by itself.
    if (stages < MATERIAL_MAX_STAGES) device->SetTextureStageState(static_cast<DWORD>(stages), D3DTSS_COLOROP, D3DTOP_DISABLE);
}

void RasterizerClass::_ApplyPass(int pass) {
    // A recorded block is used only while a compiled material is in force; otherwise the pass is
    // set state by state from the current stage group. A pass number outside the group sets
    // nothing.
    if (materialIdInForce != -1 && materialEntry && pass < MATERIAL_GROUP_PASSES &&
        materialEntry->passBlocks[pass] != NO_STATE_BLOCK)
        device->ApplyStateBlock(materialEntry->passBlocks[pass]);
    else if (stageGroup && material && pass < MATERIAL_GROUP_PASSES)
        _SetStageStates(pass);
    passZeroApplied = pass == 0 ? 1 : 0;
}

// Holds the count between 1 and MATERIAL_GROUP_PASSES, the bound _ApplyPass uses for passBlocks,
// so a record with 0 passes still gets one.
static int _GroupPassCount(const MaterialStageGroup* group) {
    int count = static_cast<int>(group->passCount);
    if (count < 1) return 1;
    return count > MATERIAL_GROUP_PASSES ? MATERIAL_GROUP_PASSES : count;
}

void RasterizerClass::_SetMaterialDirectly(MaterialRecord* record) {
    _SetGeneralStates(record);
    stageCount = record->textureStageCount;
    passCount = _GroupPassCount(stageGroup);
    // The id and entry are cleared before the pass is applied; otherwise _ApplyPass would use the
    // previous material's block.
    materialIdInForce = -1;
    materialEntry = nullptr;
    _ApplyPass(0);
}

// With a deviceId of -1 a new entry is made and its index becomes the record's id; with another id
// the entry is kept and its blocks are recorded again, so the id stays the same. Either way the
// material ends up set on the device with pass 0 applied, and where no entry can be had it is set
// directly.
void RasterizerClass::_Compile(MaterialRecord* record, int deviceId) {
    materialIdInForce = -1;
    materialEntry = nullptr;
    CompiledMaterialEntry* entry = nullptr;
    if (deviceId == -1) {
        record->deviceId = -1;
        // Only a table of fixed size can be full; another may still grow when the entry is added.
        if (compiledMaterials.fixed && compiledMaterials.count >= compiledMaterials.capacity) {
            DebugTrace("Unable to register material - MaterialList full!");
        } else {
            entry = new CompiledMaterialEntry;
            if (entry) {
                // Passes the material does not have keep this mark, by which _ApplyPass tells them
                // from recorded ones.
                entry->generalBlock = NO_STATE_BLOCK;
                for (DWORD& block : entry->passBlocks) block = NO_STATE_BLOCK;
                entry->passCount = 1;
                entry->stageCount = 0;
                entry->reflectionStage = -1;
                entry->reflectionSetId = -1;
                entry->compiledFrom = nullptr;
            }
        }
    } else {
        entry = static_cast<CompiledMaterialEntry*>(compiledMaterials.Get(deviceId));
        compiledMaterials.index = deviceId;
        if (entry) {
            // The old blocks are deleted first because EndStateBlock overwrites their handles, and
            // the device would hold on to the blocks with nothing left to name them.
            _DeleteBlock(&entry->generalBlock);
            for (DWORD& block : entry->passBlocks) _DeleteBlock(&block);
        }
    }
    if (!entry) {
        // Without a table entry the material is still drawn with its own states; it stays
        // uncompiled and is tried again at its next use.
        DebugTrace("Unable to register material!");
        _SetMaterialDirectly(record);
        return;
    }

    // General states and passes get separate blocks, so moving to another pass of the same
    // material sends only that pass's states. Each recording is closed before the next begins, as
    // the device records one block at a time.
    device->BeginStateBlock();
    _SetGeneralStates(record);
    device->EndStateBlock(&entry->generalBlock);
    // Reset before the passes so that a stage noted for an earlier material cannot end up in this
    // entry.
    reflectionStageRecorded = -1;
    int passes = _GroupPassCount(stageGroup);
    for (int pass = 0; pass < passes; ++pass) {
        device->BeginStateBlock();
        _SetStageStates(pass);
        device->EndStateBlock(&entry->passBlocks[pass]);
    }
    entry->stageCount = record->textureStageCount;
    entry->reflectionStage = reflectionStageRecorded;
    // SetMaterial compares this with the current set: the blocks contain the texture chosen from
    // that set and are stale once it changes.
    entry->reflectionSetId = reflectionSetId;
    entry->passCount = passes;
    // Ties the entry to its record, so that SetMaterial can tell when an id leads to another
    // material's entry.
    entry->compiledFrom = record;
    stageCount = entry->stageCount;
    passCount = passes;

    if (deviceId == -1) {
        // The count before adding is the index the entry will get. If adding fails, the blocks and
        // the entry are released and the record keeps the -1 set above, so its next use tries
        // again.
        int newId = compiledMaterials.count;
        if (!compiledMaterials.Add(entry)) {
            _DeleteBlock(&entry->generalBlock);
            for (DWORD& block : entry->passBlocks) _DeleteBlock(&block);
            delete entry;
            _SetMaterialDirectly(record);
            return;
        }
        record->deviceId = newId;
    }
    materialIdInForce = record->deviceId;
    materialEntry = entry;
    // Recording a block sets nothing on the device, so the states just recorded are applied now:
    // the first draw under a freshly compiled material uses its own states.
    device->ApplyStateBlock(entry->generalBlock);
    _ApplyPass(0);
}

int RasterizerClass::SetMaterial(MaterialRecord* record) {
    if (!active) return 0;
    material = record;
    if (!record) return 0;
    // Chosen before anything is compiled or applied, as the pass count and the stage states are
    // read from this group.
    stageGroup = &record->stageGroups[stageGroupIndex];

    // These materials bypass the table: in multi-device mode, with the never-compile bit, or with
    // an id past the table's end. Their states are sent in full each time they are set.
    if (g_RenderEngine.multiDeviceMode || (record->flags & kNeverCompile) ||
        record->deviceId >= compiledMaterials.count) {
        _SetMaterialDirectly(record);
    } else if (record->deviceId < 0) {
        _Compile(record, -1);
    } else {
        int id = record->deviceId;
        auto* entry = static_cast<CompiledMaterialEntry*>(compiledMaterials.Get(id));
        if (!entry || entry->compiledFrom != record) {
            // An id kept from before a reset now names another record's entry.
            _Compile(record, -1);
        } else if (entry->generalBlock == NO_STATE_BLOCK ||
                   (entry->reflectionStage != -1 && entry->reflectionSetId != reflectionSetId) ||
                   (record->flags & kCompileAgain)) {
            // Reached when the entry has no general block, when its reflection map comes from a
            // set no longer current, or on request. The test comes before the check for the
            // material in force, so even the current material is recorded again. The bit is
            // cleared so that one request leads to one recompilation.
            record->flags &= ~kCompileAgain;
            _Compile(record, id);
        } else if (id != materialIdInForce) {
            // If this id is already in force nothing is sent, which makes setting the same
            // material for many meshes cheap. Code that changes these states behind its back must
            // set materialIdInForce to -1, as DrawText does.
            materialIdInForce = id;
            materialEntry = entry;
            device->ApplyStateBlock(entry->generalBlock);
            stageCount = entry->stageCount;
            passCount = entry->passCount;
            _ApplyPass(0);
        }
    }

    // The fog switch and the reverse-culling flag override the material's own fog and cull states.
    // A material set again while it is in force sends nothing, so a flag that changed since the
    // last material was set puts the material's own state back here, or it would stay as the flag
    // left it.
    if (!fogSwitch) device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    else if (fogSwitchInForce != fogSwitch)
        device->SetRenderState(D3DRS_FOGENABLE, (record->flags & MATERIAL_FOG_ENABLED) ? TRUE : FALSE);
    // Swaps the two windings after the material's own state is applied; a material that culls
    // neither side is left alone.
    if (g_RenderEngine.reverseCulling) {
        if (record->cullMode == CULL_COUNTERCLOCKWISE) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        else if (record->cullMode == CULL_CLOCKWISE) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    } else if (reverseCullingInForce) {
        device->SetRenderState(D3DRS_CULLMODE, _CullMode(record));
    }
    // Both switches are remembered as they were for this material, so the next call can tell
    // whether an override has been lifted since.
    fogSwitchInForce = fogSwitch;
    reverseCullingInForce = g_RenderEngine.reverseCulling;
    return 1;
}

// Compiling happens as part of setting, so this also leaves the material in force on the device.
int RasterizerClass::CompileMaterial(MaterialRecord* record) { return SetMaterial(record); }

void RasterizerClass::SetReflectionMaps(int setId, int count, const int* textureIds) {
    // The id alone decides whether anything changed: new textures under the same id are ignored,
    // so a changed set needs a new id.
    if (setId == reflectionSetId) return;
    // From here on, compiled materials with a reflection stage no longer match and are recorded
    // again when next set.
    reflectionSetId = setId;
    if (count < 0) count = 0;
    // The array is reused while the count stays the same. If the allocation fails the count
    // becomes 0, so _SetStageTexture finds no maps to choose from and does not read through a null
    // pointer.
    if (count != reflectionCount) {
        FreeBlockMemory(reflectionIds);
        reflectionIds = count > 0 ? static_cast<int*>(AllocBlockMemory(count * static_cast<int>(sizeof(int)))) : nullptr;
        reflectionCount = reflectionIds ? count : 0;
    }
    if (reflectionIds && textureIds)
        std::memcpy(reflectionIds, textureIds, static_cast<size_t>(reflectionCount) * sizeof(int));
}
