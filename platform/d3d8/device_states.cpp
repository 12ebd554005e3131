// The device's state setters and getters, and its state blocks.
#include <cstring>

#include "platform/d3d8/call_log.h"
#include "platform/d3d8/device.h"

namespace d3d8 {
namespace {

// Separates the stage states that say how a texture is sampled from those that say how colours are
// combined. _ApplyStageState uses the answer to touch kGroupTextures or kGroupStages, so a type
// missing here would mark the wrong group.
bool _IsSamplerState(DWORD type) {
    switch (type) {
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
        case D3DTSS_ADDRESSW:
        case D3DTSS_BORDERCOLOR:
        case D3DTSS_MAGFILTER:
        case D3DTSS_MINFILTER:
        case D3DTSS_MIPFILTER:
        case D3DTSS_MIPMAPLODBIAS:
        case D3DTSS_MAXMIPLEVEL:
        case D3DTSS_MAXANISOTROPY:
            return true;
        default:
            return false;
    }
}

// Accepts null because SetTexture, SetStreamSource and SetIndices are also used to unbind, and
// those calls are logged too.
std::string _NameOf(const DeviceObject* object) { return object ? object->name : std::string("null"); }

std::string _LightText(const D3DLIGHT8& light) {
    // The strings behind the c_str() calls are temporaries that live until the end of this full
    // statement, long enough for Printed to read them. Splitting the statement would leave the
    // pointers dangling.
    return Printed(
        "type %u diffuse %s specular %s ambient %s position %s direction %s range %g falloff %g "
        "attenuation %g %g %g theta %g phi %g",
        static_cast<unsigned>(light.Type), ColorText(light.Diffuse).c_str(), ColorText(light.Specular).c_str(),
        ColorText(light.Ambient).c_str(), VectorText(light.Position).c_str(), VectorText(light.Direction).c_str(),
        static_cast<double>(light.Range), static_cast<double>(light.Falloff), static_cast<double>(light.Attenuation0),
        static_cast<double>(light.Attenuation1), static_cast<double>(light.Attenuation2),
        static_cast<double>(light.Theta), static_cast<double>(light.Phi));
}

// Grows the list and never shrinks it: index 5 on an empty list makes six slots, of which 0 to 4
// are undefined and disabled. Growing can move the slots, so references into the list must be
// taken afterwards. Callers keep the index below kMaxLightIndex, which also keeps index + 1 from
// wrapping to 0.
void _EnsureLight(std::vector<LightSlot>& lights, DWORD index) {
    if (lights.size() <= index)
        lights.resize(index + 1);
}

void _EnsureFlag(std::vector<bool>& flags, DWORD index) {
    if (flags.size() <= index)
        flags.resize(index + 1, false);
}

}  // namespace

// ---- Applying to the device ----------------------------------------------------------------------

void Device::_ApplyRenderState(DWORD type, DWORD value) {
    // Setting a value that is already there leaves the counter alone, so redundant calls cost the
    // backend no rebuild.
    if (state.renderStates[type] == value)
        return;
    state.renderStates[type] = value;
    versions.Touch(GroupOfRenderState(type));
}

void Device::_ApplyStageState(DWORD stage, DWORD type, DWORD value) {
    if (state.stageStates[stage][type] == value)
        return;
    state.stageStates[stage][type] = value;
    // A change of filter or addressing touches the textures group, a change of operation or
    // argument the stages group; each leaves the other's counter as it was.
    versions.Touch(_IsSamplerState(type) ? kGroupTextures : kGroupStages);
}

void Device::_ApplyTransform(int slot, const D3DMATRIX& matrix) {
    // Matrices are stored without a comparison, so even setting an identical one counts as a
    // change.
    state.transforms[slot] = matrix;
    versions.Touch(kGroupTransforms);
}

void Device::_ApplyViewport(const D3DVIEWPORT8& viewport) {
    state.viewport = viewport;
    versions.Touch(kGroupViewport);
}

void Device::_ApplyMaterial(const D3DMATERIAL8& material) {
    state.material = material;
    versions.Touch(kGroupLighting);
}

void Device::_ApplyLight(DWORD index, const D3DLIGHT8& light) {
    _EnsureLight(state.lights, index);
    // The slot's enabled flag is left as it is: redefining a light that is on keeps it on, and a
    // new light starts off.
    state.lights[index].defined = true;
    state.lights[index].light = light;
    versions.Touch(kGroupLighting);
}

void Device::_ApplyLightEnable(DWORD index, bool enable) {
    _EnsureLight(state.lights, index);
    LightSlot& slot = state.lights[index];
    // Enabling or disabling an index that was never set defines it with the default light.
    // GetLight then succeeds for it, and a later SetLight replaces the values but keeps the flag.
    if (!slot.defined) {
        slot.defined = true;
        slot.light = DefaultLight();
    }
    slot.enabled = enable;
    versions.Touch(kGroupLighting);
}

// Moves one device reference from the old texture to the new one; null unbinds. No group is
// touched, because a backend compares the bound textures itself.
void Device::_BindTexture(Texture*& slot, Texture* texture) {
    // Rebinding the same texture must change nothing, as the slot already holds its one reference.
    if (slot == texture)
        return;
    if (texture)
        texture->AddDeviceReference();
    // The slot gets its new value before the old texture is released, so whatever the release sets
    // off no longer finds the old pointer in it.
    Texture* previous = slot;
    slot = texture;
    if (previous)
        previous->ReleaseDeviceReference();
}

// Follows the same reference order as _BindTexture but also touches kGroupStream when the buffer
// changes. This holds for a slot inside a state block too, where the touch costs at most an extra
// rebuild.
void Device::_BindStream(VertexBuffer*& slot, VertexBuffer* buffer) {
    if (slot == buffer)
        return;
    if (buffer)
        buffer->AddDeviceReference();
    VertexBuffer* previous = slot;
    slot = buffer;
    if (previous)
        previous->ReleaseDeviceReference();
    versions.Touch(kGroupStream);
}

// Index buffers share kGroupStream with the vertex stream, so changing either marks both for the
// backend.
void Device::_BindIndices(IndexBuffer*& slot, IndexBuffer* buffer) {
    if (slot == buffer)
        return;
    if (buffer)
        buffer->AddDeviceReference();
    IndexBuffer* previous = slot;
    slot = buffer;
    if (previous)
        previous->ReleaseDeviceReference();
    versions.Touch(kGroupStream);
}

// ---- Setters and getters ------------------------------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE type, DWORD value) {
    // Built before the checks so that refused calls can be logged as well. The lambda merely
    // captures the arguments; the text is formatted inside LogCall, and only for the recording
    // backend.
    auto call = [=] { return "SetRenderState(" + RenderStateText(type, value) + ")"; };
    if (type >= kRenderStateCount)
        return LogCall(call, D3DERR_INVALIDCALL);
    // While recording, the value goes into the block along with a bit saying that the block holds
    // it. The device's own state stays untouched until the block is applied.
    if (recordingBlock) {
        recordingBlock->values.renderStates[type] = value;
        recordingBlock->renderStates.set(type);
    } else {
        _ApplyRenderState(type, value);
    }
    return LogCall(call);
}

// Reads the device's state even while a block is being recorded, so a value set since
// BeginStateBlock does not show up here. The other getters below work the same way.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE type, DWORD* value) {
    if (type >= kRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = state.renderStates[type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    auto call = [=] { return Printed("SetTextureStageState(%u, ", stage) + StageStateText(type, value) + ")"; };
    // Both numbers index fixed arrays of 8 stages with 32 states each, so stage 7 with type 31 is
    // the last accepted pair.
    if (stage >= kStageCount || type >= kStageStateCount)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        recordingBlock->values.stageStates[stage][type] = value;
        recordingBlock->stageStates[stage].set(type);
    } else {
        _ApplyStageState(stage, type, value);
    }
    return LogCall(call);
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= kStageCount || type >= kStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* baseTexture) {
    // The downcast is unchecked, so the texture must be one of this layer's own. Null stays null
    // and unbinds the stage.
    Texture* texture = static_cast<Texture*>(baseTexture);
    auto call = [=] { return Printed("SetTexture(%u, %s)", stage, _NameOf(texture).c_str()); };
    if (stage >= kStageCount)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        // The block takes a device reference of its own, which holds until the slot is bound to
        // something else or _ReleaseBlock clears it.
        _BindTexture(recordingBlock->values.textures[stage], texture);
        recordingBlock->textures.set(stage);
    } else {
        _BindTexture(state.textures[stage], texture);
    }
    return LogCall(call);
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    int slot = TransformSlot(type);
    auto call = [=] {
        return "SetTransform(" + TransformName(type) + ", " + (matrix ? MatrixText(*matrix) : "null") + ")";
    };
    // A type without a slot, such as a second world matrix for vertex blending, is refused rather
    // than ignored.
    if (slot < 0 || !matrix)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        recordingBlock->values.transforms[slot] = *matrix;
        recordingBlock->transforms.set(static_cast<size_t>(slot));
    } else {
        _ApplyTransform(slot, *matrix);
    }
    return LogCall(call);
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    int slot = TransformSlot(type);
    if (slot < 0 || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = state.transforms[slot];
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport) {
    auto call = [=] {
        return std::string(viewport ? Printed("SetViewport(%u, %u, %u, %u, %g, %g)", viewport->X, viewport->Y,
                                              viewport->Width, viewport->Height, static_cast<double>(viewport->MinZ),
                                              static_cast<double>(viewport->MaxZ))
                                    : std::string("SetViewport(null)"));
    };
    // The sums are made in 64 bits because X and Width are 32-bit: X = 0xFFFFFFFF with Width = 2
    // would wrap to 1 and seem to fit. The depth limits are written as negated ranges so that a
    // NaN, for which every comparison is false, is refused. These checks also apply while
    // recording, against the render target bound at that time.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 || !renderTarget ||
        static_cast<uint64_t>(viewport->X) + viewport->Width > renderTarget->width ||
        static_cast<uint64_t>(viewport->Y) + viewport->Height > renderTarget->height ||
        !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f) || !(viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f))
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        recordingBlock->values.viewport = *viewport;
        recordingBlock->viewport = true;
    } else {
        _ApplyViewport(*viewport);
    }
    return LogCall(call);
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material) {
    auto call = [=] {
        return std::string(material ? "SetMaterial(diffuse " + ColorText(material->Diffuse) + " ambient " +
                                          ColorText(material->Ambient) + " specular " + ColorText(material->Specular) +
                                          " emissive " + ColorText(material->Emissive) +
                                          Printed(" power %g)", static_cast<double>(material->Power))
                                    : std::string("SetMaterial(null)"));
    };
    // The log text above copes with null by itself, which is why the refused call can still be
    // logged.
    if (!material)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        recordingBlock->values.material = *material;
        recordingBlock->material = true;
    } else {
        _ApplyMaterial(*material);
    }
    return LogCall(call);
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = state.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT8* light) {
    auto call = [=] {
        return Printed("SetLight(%u, ", index) + (light ? _LightText(*light) : std::string("null")) + ")";
    };
    // The valid types run from D3DLIGHT_POINT (1) to D3DLIGHT_DIRECTIONAL (3), so a zeroed light
    // is refused. The index limit, 4095 at most, bounds how far one call can grow the light list.
    if (!light || index >= static_cast<DWORD>(kMaxLightIndex) || light->Type < D3DLIGHT_POINT ||
        light->Type > D3DLIGHT_DIRECTIONAL)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        // The values and the flags are separate lists, and both must reach the index before it is
        // written. Since the values always grow along with the flags, _ApplyBlock and
        // _CaptureBlock can use a flag's index on the values without another check.
        _EnsureLight(recordingBlock->values.lights, index);
        _EnsureFlag(recordingBlock->lightDefinitions, index);
        recordingBlock->values.lights[index].defined = true;
        recordingBlock->values.lights[index].light = *light;
        recordingBlock->lightDefinitions[index] = true;
    } else {
        _ApplyLight(index, *light);
    }
    return LogCall(call);
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT8* light) {
    // An index can lie inside the list and still be undefined, because setting light 5 also
    // creates slots 0 to 4.
    if (!light || index >= state.lights.size() || !state.lights[index].defined)
        return D3DERR_INVALIDCALL;
    *light = state.lights[index].light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    auto call = [=] { return Printed("LightEnable(%u, %s)", index, enable ? "TRUE" : "FALSE"); };
    if (index >= static_cast<DWORD>(kMaxLightIndex))
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        _EnsureLight(recordingBlock->values.lights, index);
        _EnsureFlag(recordingBlock->lightEnables, index);
        // Any nonzero BOOL means on, so the value is compared with FALSE rather than TRUE.
        recordingBlock->values.lights[index].enabled = enable != FALSE;
        // Kept apart from lightDefinitions, so a block can switch a light without also carrying
        // values for it.
        recordingBlock->lightEnables[index] = true;
    } else {
        _ApplyLightEnable(index, enable != FALSE);
    }
    return LogCall(call);
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    if (!enable || index >= state.lights.size() || !state.lights[index].defined)
        return D3DERR_INVALIDCALL;
    *enable = state.lights[index].enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* baseBuffer, UINT stride) {
    VertexBuffer* buffer = static_cast<VertexBuffer*>(baseBuffer);
    auto call = [=] { return Printed("SetStreamSource(%u, %s, %u)", stream, _NameOf(buffer).c_str(), stride); };
    // DeviceState has room for one vertex stream, so other stream numbers are refused, even with a
    // null buffer.
    if (stream != 0)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (recordingBlock) {
        _BindStream(recordingBlock->values.streamSource, buffer);
        recordingBlock->values.streamStride = stride;
        recordingBlock->streamSource = true;
    } else {
        _BindStream(state.streamSource, buffer);
        // _BindStream does nothing when the buffer is unchanged, so a new stride on the same
        // buffer has to touch the group here.
        if (state.streamStride != stride) {
            state.streamStride = stride;
            versions.Touch(kGroupStream);
        }
    }
    return LogCall(call);
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* baseBuffer, UINT baseVertexIndex) {
    IndexBuffer* buffer = static_cast<IndexBuffer*>(baseBuffer);
    auto call = [=] { return Printed("SetIndices(%s, %u)", _NameOf(buffer).c_str(), baseVertexIndex); };
    if (recordingBlock) {
        // Buffer and base vertex index share the one `indices` flag, so a block holds both or
        // neither.
        _BindIndices(recordingBlock->values.indices, buffer);
        recordingBlock->values.baseVertexIndex = baseVertexIndex;
        recordingBlock->indices = true;
    } else {
        _BindIndices(state.indices, buffer);
        state.baseVertexIndex = baseVertexIndex;
    }
    return LogCall(call);
}

HRESULT Device::SetVertexShader(DWORD fvf) {
    auto call = [=] { return "SetVertexShader(" + FvfText(fvf) + ")"; };
    if (recordingBlock) {
        recordingBlock->values.vertexShader = fvf;
        recordingBlock->vertexShader = true;
    } else if (state.vertexShader != fvf) {
        state.vertexShader = fvf;
        versions.Touch(kGroupStream);
    }
    return LogCall(call);
}

// ---- State blocks --------------------------------------------------------------------------------

StateBlockContents* Device::_Block(DWORD token) {
    auto found = stateBlocks.find(token);
    return found == stateBlocks.end() ? nullptr : found->second.get();
}

// Must run before a block is destroyed: its bindings are raw pointers, and destroying the block
// would not return their references. The flags stay set, so a released block must not be applied,
// or it would unbind what it once held.
void Device::_ReleaseBlock(StateBlockContents& block) {
    for (Texture*& texture : block.values.textures)
        _BindTexture(texture, nullptr);
    _BindStream(block.values.streamSource, nullptr);
    _BindIndices(block.values.indices, nullptr);
}

// Replays the marked states through the same _Apply and _Bind functions as direct calls, so
// unchanged render states and stage states touch no counter. States the block does not hold keep
// their present values.
void Device::_ApplyBlock(const StateBlockContents& block) {
    for (int type = 0; type < kRenderStateCount; ++type)
        if (block.renderStates.test(static_cast<size_t>(type)))
            _ApplyRenderState(static_cast<DWORD>(type), block.values.renderStates[type]);
    for (int stage = 0; stage < kStageCount; ++stage) {
        for (int type = 0; type < kStageStateCount; ++type)
            if (block.stageStates[stage].test(static_cast<size_t>(type)))
                _ApplyStageState(static_cast<DWORD>(stage), static_cast<DWORD>(type),
                                 block.values.stageStates[stage][type]);
        // The device takes its own reference beside the block's, so deleting the block later
        // leaves the texture bound.
        if (block.textures.test(static_cast<size_t>(stage)))
            _BindTexture(state.textures[stage], block.values.textures[stage]);
    }
    for (int slot = 0; slot < kTransformCount; ++slot)
        if (block.transforms.test(static_cast<size_t>(slot)))
            _ApplyTransform(slot, block.values.transforms[slot]);
    if (block.material)
        _ApplyMaterial(block.values.material);
    if (block.viewport)
        _ApplyViewport(block.values.viewport);
    // Definitions go before enables, so a light that has both in this block is already defined
    // when it is switched on and needs no default. The flag lists decide what is applied; the
    // `defined` field inside the block's slots is not consulted.
    for (DWORD index = 0; index < block.lightDefinitions.size(); ++index)
        if (block.lightDefinitions[index])
            _ApplyLight(index, block.values.lights[index].light);
    for (DWORD index = 0; index < block.lightEnables.size(); ++index)
        if (block.lightEnables[index])
            _ApplyLightEnable(index, block.values.lights[index].enabled);
    if (block.streamSource) {
        _BindStream(state.streamSource, block.values.streamSource);
        state.streamStride = block.values.streamStride;
        // Touched without a comparison, because the stride may differ even where _BindStream found
        // the same buffer.
        versions.Touch(kGroupStream);
    }
    if (block.indices) {
        _BindIndices(state.indices, block.values.indices);
        state.baseVertexIndex = block.values.baseVertexIndex;
    }
    if (block.vertexShader && state.vertexShader != block.values.vertexShader) {
        state.vertexShader = block.values.vertexShader;
        versions.Touch(kGroupStream);
    }
}

// Mirror image of _ApplyBlock: for each state already marked, the device's present value replaces
// the stored one. A block recorded with just a material therefore captures just the material,
// whatever else has changed on the device.
void Device::_CaptureBlock(StateBlockContents& block) {
    for (int type = 0; type < kRenderStateCount; ++type)
        if (block.renderStates.test(static_cast<size_t>(type)))
            block.values.renderStates[type] = state.renderStates[type];
    for (int stage = 0; stage < kStageCount; ++stage) {
        for (int type = 0; type < kStageStateCount; ++type)
            if (block.stageStates[stage].test(static_cast<size_t>(type)))
                block.values.stageStates[stage][type] = state.stageStates[stage][type];
        // Going through _BindTexture releases the texture captured earlier and references the
        // present one; a plain assignment would upset both counts.
        if (block.textures.test(static_cast<size_t>(stage)))
            _BindTexture(block.values.textures[stage], state.textures[stage]);
    }
    for (int slot = 0; slot < kTransformCount; ++slot)
        if (block.transforms.test(static_cast<size_t>(slot)))
            block.values.transforms[slot] = state.transforms[slot];
    if (block.material)
        block.values.material = state.material;
    if (block.viewport)
        block.values.viewport = state.viewport;
    // The device may have fewer lights than the block covers, for instance after its list was
    // cleared. Missing or undefined lights are captured as the default light, and applying the
    // block then defines them on the device.
    for (DWORD index = 0; index < block.lightDefinitions.size(); ++index)
        if (block.lightDefinitions[index])
            block.values.lights[index].light =
                index < state.lights.size() && state.lights[index].defined ? state.lights[index].light : DefaultLight();
    // A light the device does not have is captured as switched off.
    for (DWORD index = 0; index < block.lightEnables.size(); ++index)
        if (block.lightEnables[index])
            block.values.lights[index].enabled = index < state.lights.size() && state.lights[index].enabled;
    if (block.streamSource) {
        _BindStream(block.values.streamSource, state.streamSource);
        block.values.streamStride = state.streamStride;
    }
    if (block.indices) {
        _BindIndices(block.values.indices, state.indices);
        block.values.baseVertexIndex = state.baseVertexIndex;
    }
    if (block.vertexShader)
        block.values.vertexShader = state.vertexShader;
}

HRESULT Device::BeginStateBlock() {
    // Recording does not nest; a second call fails and the block in progress goes on collecting.
    if (recordingBlock)
        return LogCall("BeginStateBlock()", D3DERR_INVALIDCALL);
    // make_unique value-initializes the block, so its binding pointers start as null. The bind
    // functions rely on this, since they release whatever non-null pointer they find in a slot.
    recordingBlock = std::make_unique<StateBlockContents>();
    return LogCall("BeginStateBlock()");
}

HRESULT Device::EndStateBlock(DWORD* token) {
    // With a null token the call fails but recording continues, so the caller can still end the
    // block with a valid one.
    if (!recordingBlock || !token)
        return LogCall("EndStateBlock()", D3DERR_INVALIDCALL);
    *token = nextStateBlockToken++;
    // The move leaves recordingBlock null, which is what sends the setters back to the device
    // itself.
    stateBlocks[*token] = std::move(recordingBlock);
    return LogCall([&] { return Printed("EndStateBlock() -> %u", *token); });
}

HRESULT Device::ApplyStateBlock(DWORD token) {
    auto call = [=] { return Printed("ApplyStateBlock(%u)", token); };
    StateBlockContents* block = _Block(token);
    // Refused during recording too: _ApplyBlock writes straight to the device, so its changes
    // would bypass the block being recorded.
    if (!block || recordingBlock)
        return LogCall(call, D3DERR_INVALIDCALL);
    _ApplyBlock(*block);
    return LogCall(call);
}

HRESULT Device::CaptureStateBlock(DWORD token) {
    auto call = [=] { return Printed("CaptureStateBlock(%u)", token); };
    StateBlockContents* block = _Block(token);
    // Capturing is likewise refused between BeginStateBlock and EndStateBlock, even for a finished
    // block with a valid token.
    if (!block || recordingBlock)
        return LogCall(call, D3DERR_INVALIDCALL);
    _CaptureBlock(*block);
    return LogCall(call);
}

HRESULT Device::DeleteStateBlock(DWORD token) {
    auto call = [=] { return Printed("DeleteStateBlock(%u)", token); };
    auto found = stateBlocks.find(token);
    // An unknown token fails, and so does deleting the same block twice, since its entry is gone
    // after the first time.
    if (found == stateBlocks.end())
        return LogCall(call, D3DERR_INVALIDCALL);
    // The references have to go back before erase destroys the block, because its pointers are
    // lost with it. Textures and buffers also bound on the device stay bound through the device's
    // own references.
    _ReleaseBlock(*found->second);
    stateBlocks.erase(found);
    return LogCall(call);
}

}  // namespace d3d8
