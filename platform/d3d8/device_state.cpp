/*
 * Supplies the values a device's state starts from and the small conversions its storage relies
 * on. Transform types are mapped to a dense range of slots and back, so that matrices fit a short
 * array, and floats are carried bit for bit in DWORD render states. SetDefaultState fills a whole
 * DeviceState from these pieces, while GroupOfRenderState decides which change counter a render
 * state belongs to. Nothing here keeps data between calls.
 */
#include "platform/d3d8/device_state.h"

#include <cstring>

namespace d3d8 {

int TransformSlot(D3DTRANSFORMSTATETYPE type) {
    if (type == D3DTS_VIEW)
        return kTransformView;
    if (type == D3DTS_PROJECTION)
        return kTransformProjection;
    // The eight texture types are consecutive, so the offset from the first gives the slot:
    // D3DTS_TEXTURE3 becomes 2 + 3 = 5.
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return kTransformTexture0 + static_cast<int>(type - D3DTS_TEXTURE0);
    if (type == D3DTS_WORLD)
        return kTransformWorld;
    // Callers have to test for this before indexing, since the value is not a usable array
    // position.
    return -1;
}

// Inverse of TransformSlot for slots 0 to 10. The range is not checked: a number outside it falls
// through to the texture arithmetic and yields a type that matches no slot.
D3DTRANSFORMSTATETYPE TransformOfSlot(int slot) {
    if (slot == kTransformView)
        return D3DTS_VIEW;
    if (slot == kTransformProjection)
        return D3DTS_PROJECTION;
    if (slot == kTransformWorld)
        return D3DTS_WORLD;
    return static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + (slot - kTransformTexture0));
}

// Copies the bit pattern instead of converting the number, so 0x3F800000 becomes 1.0f. memcpy does
// this without breaking the aliasing rules, as a pointer cast would.
float FloatOfBits(DWORD bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

DWORD BitsOfFloat(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

D3DLIGHT8 DefaultLight() {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

// Binding pointers are overwritten with null, not released, so references held through them must
// be dropped before this runs. No change counter is touched here either.
void SetDefaultState(DeviceState& state, bool hasDepthBuffer, UINT width, UINT height) {
    DWORD* rs = state.renderStates;
    // The size is taken from the array member because rs is a pointer, whose size would clear just
    // the first few bytes. States not listed below stay at zero, which also reads as FALSE or
    // 0.0f.
    std::memset(rs, 0, sizeof state.renderStates);
    rs[D3DRS_ZENABLE] = hasDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float-valued states are stored as bits; assigning 1.0f directly would convert it to the
    // integer 1.
    rs[D3DRS_FOGSTART] = BitsOfFloat(0.0f);
    rs[D3DRS_FOGEND] = BitsOfFloat(1.0f);
    rs[D3DRS_FOGDENSITY] = BitsOfFloat(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = BitsOfFloat(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = BitsOfFloat(1.0f);
    rs[D3DRS_POINTSCALE_A] = BitsOfFloat(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_PATCHSEGMENTS] = BitsOfFloat(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = BitsOfFloat(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (int s = 0; s < kStageCount; ++s) {
        DWORD* ts = state.stageStates[s];
        std::memset(ts, 0, sizeof state.stageStates[s]);
        // Only stage 0 starts active. It multiplies the texture with the current colour, which in
        // the first stage is the diffuse colour, and takes alpha from the texture alone; the
        // disabled stage 1 ends the chain.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the coordinate set of its own number, so stage 3 uses set 3.
        ts[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
        ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        state.textures[s] = nullptr;
    }

    for (int t = 0; t < kTransformCount; ++t) {
        std::memset(&state.transforms[t], 0, sizeof(D3DMATRIX));
        for (int i = 0; i < 4; ++i)
            state.transforms[t].m[i][i] = 1.0f;
    }
    std::memset(&state.material, 0, sizeof state.material);
    // With no slots left, GetLight and GetLightEnable fail for every index until a light is set or
    // enabled.
    state.lights.clear();
    // Covers the whole target with the full depth range: 640 by 480 gives {0, 0, 640, 480, 0, 1}.
    state.viewport = {0, 0, width, height, 0.0f, 1.0f};
    state.streamSource = nullptr;
    state.streamStride = 0;
    state.indices = nullptr;
    state.baseVertexIndex = 0;
    state.vertexShader = 0;
}

// Accepts any number; one without a case of its own counts as raster state.
StateGroup GroupOfRenderState(DWORD state) {
    switch (state) {
        case D3DRS_LIGHTING:
        case D3DRS_AMBIENT:
        case D3DRS_COLORVERTEX:
        case D3DRS_LOCALVIEWER:
        case D3DRS_NORMALIZENORMALS:
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_SPECULARMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
        case D3DRS_SPECULARENABLE:
        case D3DRS_SHADEMODE:
            return kGroupLighting;
        case D3DRS_FOGENABLE:
        case D3DRS_FOGCOLOR:
        case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_FOGVERTEXMODE:
        case D3DRS_RANGEFOGENABLE:
            return kGroupFog;
        // The texture factor is an argument that stage operations can read, so it is grouped with
        // the stages although it is set as a render state.
        case D3DRS_TEXTUREFACTOR:
            return kGroupStages;
        default:
            return kGroupRaster;
    }
}

}  // namespace d3d8
