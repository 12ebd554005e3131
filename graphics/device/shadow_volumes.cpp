// Stencil shadow volumes: volumes counted into the stencil buffer (front faces add one where they
// pass the depth test, back faces take one away, colours untouched), then one translucent quad
// over every pixel left at 1 or more. Without a stencil buffer nothing here does anything.
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "graphics/device/vertex_formats.h"
#include "graphics/engine/render_engine.h"

namespace {

// Collects shadow volume triangles in a dynamic vertex buffer, counts them into the stencil buffer
// in batches and then blends one screen-sized quad where the count calls for it. A frame calls
// BeginShadowVolumes, AddShadowVolume for each volume, EndShadowVolumes and then
// DrawShadowOverlay. Each of the two stages owns two state blocks: one holds its states, the other
// receives the device's previous values and puts them back. The stages share the device's stream,
// index and format bookkeeping with the other drawing code, and both mark the material in force as
// unknown.
constexpr DWORD kVolumeFormat = 0x002;   // position only
// Three floats a vertex; the positions given to AddShadowVolume are copied as they are, so they
// must be packed this way.
constexpr UINT kVolumeStride = 12;
constexpr DWORD kOverlayFormat = 0x044;  // pre-transformed position and colour
constexpr UINT kOverlayStride = 20;

// The field order is the one the overlay's vertex format prescribes: position with rhw, then
// colour, 20 bytes in all.
struct ShadowOverlayVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

}  // namespace

// Runs once for the block that is applied and once for the block that saves. Capturing refreshes
// just the states a block was recorded with, so both must come from the same list or a changed
// state would not be put back.
void RasterizerClass::_RecordShadowVolumeStates(DWORD* token) {
    // Depth is tested but not written, so one volume cannot hide another from the count. Blending
    // with ZERO and ONE gives 0 * source + 1 * destination, the colour already there. The stencil
    // masks are opened to all bits because SetStencilTest may have narrowed the read mask.
    static const DWORD kStates[][2] = {
        {D3DRS_ZENABLE, TRUE},          {D3DRS_ZWRITEENABLE, FALSE},       {D3DRS_STENCILENABLE, TRUE},
        {D3DRS_ZBIAS, 0},               {D3DRS_MULTISAMPLEANTIALIAS, FALSE}, {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_FLAT}, {D3DRS_FOGENABLE, FALSE},        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_ZERO},  {D3DRS_DESTBLEND, D3DBLEND_ONE},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILREF, 1},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu}, {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
    };
    // Until EndStateBlock the calls are recorded into the block and do not change the device.
    device->BeginStateBlock();
    for (const auto& state : kStates) device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state[0]), state[1]);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(0, nullptr);
    device->EndStateBlock(token);
}

void RasterizerClass::_RecordShadowOverlayStates(DWORD* token) {
    // Depth testing is off because the quad covers the screen whatever lies in front of it; the
    // stencil test alone picks its pixels. Culling is off so that the strip's winding does not
    // matter.
    static const DWORD kStates[][2] = {
        {D3DRS_ZENABLE, FALSE},           {D3DRS_STENCILENABLE, TRUE},     {D3DRS_MULTISAMPLEANTIALIAS, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_FLAT}, {D3DRS_FOGENABLE, FALSE},        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},   {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_CULLMODE, D3DCULL_NONE},
    };
    device->BeginStateBlock();
    for (const auto& state : kStates) device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state[0]), state[1]);
    // Colour and alpha both come straight from the vertex, so the quad needs no texture and takes
    // its shade from what SetShadowColor wrote.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    // Direct3D compares the reference with the stored value in that order: 1 <= stencil. A pixel
    // with count 0 is skipped, and one with 1 or 3 is blended once.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->EndStateBlock(token);
}

// Needs a live device. Both buffers are in the default pool, so they have to be released before a
// device reset and made again after it. If the overlay buffer fails, the volume buffer is not
// tried and stays null.
void RasterizerClass::_CreateShadowResources() {
    if (!capabilities.stencil) return;
    _RecordShadowVolumeStates(&shadowVolumeBlock);
    _RecordShadowVolumeStates(&savedShadowVolumeBlock);
    _RecordShadowOverlayStates(&shadowOverlayBlock);
    _RecordShadowOverlayStates(&savedShadowOverlayBlock);
    HRESULT hr = device->CreateVertexBuffer(4 * kOverlayStride, D3DUSAGE_WRITEONLY, kOverlayFormat, D3DPOOL_DEFAULT,
                                            &shadowOverlayBuffer);
    if (FAILED(hr) || !shadowOverlayBuffer) {
        shadowOverlayBuffer = nullptr;
        DebugTrace("...failed to create shadow vertex buffer! <HRESULT: %d>", static_cast<int>(hr));
        return;
    }
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Fills the overlay's vertices, so it has to follow the creation of that buffer;
    // SetShadowColor returns at once without it.
    SetShadowColor(black);
    int limit = g_RenderEngine.deviceConfig.maxVertexCount;
    // The buffer holds maxVertexCount positions, the same limit AddShadowVolume checks against; a
    // negative limit counts as 0.
    hr = device->CreateVertexBuffer(static_cast<UINT>(limit > 0 ? limit : 0) * kVolumeStride,
                                    D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING, kVolumeFormat,
                                    D3DPOOL_DEFAULT, &shadowVolumeBuffer);
    if (FAILED(hr) || !shadowVolumeBuffer) {
        shadowVolumeBuffer = nullptr;
        DebugTrace("...failed to create shadow volume vertex buffer, size %d! <HRESULT: %d>", limit, static_cast<int>(hr));
    }
}

// Can be called again or after a partial creation, since null buffers are passed over. Vertices
// still pending are dropped undrawn.
void RasterizerClass::_ReleaseShadowResources() {
    if (shadowOverlayBuffer) shadowOverlayBuffer->Release();
    if (shadowVolumeBuffer) shadowVolumeBuffer->Release();
    shadowOverlayBuffer = shadowVolumeBuffer = nullptr;
    pendingShadowVertices = 0;
    _DeleteBlock(&shadowVolumeBlock);
    _DeleteBlock(&savedShadowVolumeBlock);
    _DeleteBlock(&shadowOverlayBlock);
    _DeleteBlock(&savedShadowOverlayBlock);
}

// The colour lives in the vertices, so a change rewrites the whole quad. The display size is read
// here too, which means the quad keeps its old size until the next call. When the lock fails, the
// old quad and shadowOverlayColour both stay.
void RasterizerClass::SetShadowColor(const float rgba[4]) {
    if (!capabilities.stencil || !shadowOverlayBuffer || !rgba) return;
    // The overlay is never darker than a fifth of the colour's alpha.
    uint32_t alpha = static_cast<uint32_t>(static_cast<int>(255.0f * rgba[3] * 0.2f)) & 0xFFu;
    // D3DCOLOR packs alpha, red, green and blue from the high byte down. Opaque black gives 255 *
    // 1.0 * 0.2 = 51 as alpha, so the result is 0x33000000.
    D3DCOLOR colour = (alpha << 24) | (ColourChannelByte(rgba[0]) << 16) | (ColourChannelByte(rgba[1]) << 8) |
                      ColourChannelByte(rgba[2]);
    BYTE* data = nullptr;
    if (FAILED(shadowOverlayBuffer->Lock(0, 4 * kOverlayStride, &data, 0)) || !data) return;
    float width = static_cast<float>(g_RenderEngine.deviceConfig.displayWidth);
    float height = static_cast<float>(g_RenderEngine.deviceConfig.displayHeight);
    // Strip order: bottom left, top left, bottom right, top right. The positions are already in
    // pixels and skip the transform, hence rhw 1.
    const ShadowOverlayVertex quad[4] = {{0.0f, height, 0.0f, 1.0f, colour},
                                         {0.0f, 0.0f, 0.0f, 1.0f, colour},
                                         {width, height, 0.0f, 1.0f, colour},
                                         {width, 0.0f, 0.0f, 1.0f, colour}};
    std::memcpy(data, quad, sizeof quad);
    shadowOverlayBuffer->Unlock();
    shadowOverlayColour = colour;
}

void RasterizerClass::BeginShadowVolumes() {
    if (!capabilities.stencil || !device) return;
    // The capture has to come before the apply, or the saved block would hold the volume states
    // instead of the caller's.
    device->CaptureStateBlock(savedShadowVolumeBlock);
    device->ApplyStateBlock(shadowVolumeBlock);
    // Volumes are drawn without indices. Each cached current value is changed together with the
    // device call, because a stale one would make later drawing code skip a call it needs.
    if (currentIndices) {
        device->SetIndices(nullptr, 0);
        currentIndices = nullptr;
    }
    if (shadowVolumeBuffer && currentStream != shadowVolumeBuffer) {
        device->SetStreamSource(0, shadowVolumeBuffer, kVolumeStride);
        currentStream = shadowVolumeBuffer;
    }
    if (currentFormat != kVolumeFormat) {
        device->SetVertexShader(kVolumeFormat);
        currentFormat = kVolumeFormat;
    }
    pendingShadowVertices = 0;
    // The applied block overwrote states a material may have set, so no material may still pass
    // for the one in force.
    materialIdInForce = -1;
}

// Draws the same vertices twice, since one pass can apply just one stencil operation. 36 pending
// vertices make 12 triangles and add 24 to the primitive count.
void RasterizerClass::_DrawPendingShadowVolumes() {
    UINT triangles = static_cast<UINT>(pendingShadowVertices / 3);
    // Culling counter-clockwise triangles leaves the front faces for the increment; the opposite
    // mode below leaves the back faces for the decrement. A pixel between the two, which passes in
    // front and fails behind, keeps 1.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    primitiveCounter += 2 * static_cast<int>(triangles);
    pendingShadowVertices = 0;
}

// Call between BeginShadowVolumes and EndShadowVolumes. vertexCount should be a multiple of 3:
// volumes lie end to end in one triangle list, so a stray vertex would shift every triangle after
// it in the batch.
void RasterizerClass::AddShadowVolume(const float* positions, int vertexCount) {
    if (!capabilities.stencil || !shadowVolumeBuffer || !positions || vertexCount < 1) return;
    int limit = g_RenderEngine.deviceConfig.maxVertexCount;
    BYTE* data = nullptr;
    UINT bytes = static_cast<UINT>(vertexCount) * kVolumeStride;
    // The sum must stay below the limit. With a limit of 1000 and 900 pending, 99 more are
    // appended, while 100 more make the batch draw first and start afresh.
    if (pendingShadowVertices > 0 && pendingShadowVertices + vertexCount < limit) {
        // NOOVERWRITE promises that vertices already handed to the device are left alone, so the
        // lock need not wait; writing starts just past the pending ones.
        if (FAILED(shadowVolumeBuffer->Lock(static_cast<UINT>(pendingShadowVertices) * kVolumeStride, bytes, &data,
                                            D3DLOCK_NOOVERWRITE)) ||
            !data)
            return;
        std::memcpy(data, positions, bytes);
        shadowVolumeBuffer->Unlock();
        pendingShadowVertices += vertexCount;
        return;
    }
    if (pendingShadowVertices > 0) _DrawPendingShadowVolumes();
    // A volume that cannot fit an empty buffer is left out rather than written past its end.
    if (vertexCount >= limit) return;
    // DISCARD hands out fresh memory while the device may still be reading the batch just drawn.
    if (FAILED(shadowVolumeBuffer->Lock(0, bytes, &data, D3DLOCK_DISCARD)) || !data) return;
    std::memcpy(data, positions, bytes);
    shadowVolumeBuffer->Unlock();
    pendingShadowVertices = vertexCount;
}

void RasterizerClass::EndShadowVolumes() {
    if (!capabilities.stencil || !device) return;
    // The last batch has to be drawn before the saved states return, because it relies on the
    // volume states.
    if (pendingShadowVertices > 0) _DrawPendingShadowVolumes();
    device->ApplyStateBlock(savedShadowVolumeBlock);
}

// Belongs after EndShadowVolumes, when the last batch has been counted. The previous states are
// captured and restored within this one call.
void RasterizerClass::DrawShadowOverlay() {
    if (!capabilities.stencil || !shadowOverlayBuffer || !device) return;
    device->CaptureStateBlock(savedShadowOverlayBlock);
    device->ApplyStateBlock(shadowOverlayBlock);
    if (currentIndices) {
        device->SetIndices(nullptr, 0);
        currentIndices = nullptr;
    }
    if (currentStream != shadowOverlayBuffer) {
        device->SetStreamSource(0, shadowOverlayBuffer, kOverlayStride);
        currentStream = shadowOverlayBuffer;
    }
    if (currentFormat != kOverlayFormat) {
        device->SetVertexShader(kOverlayFormat);
        currentFormat = kOverlayFormat;
    }
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    primitiveCounter += 2;
    device->ApplyStateBlock(savedShadowOverlayBlock);
    materialIdInForce = -1;
}

void RasterizerClass::SetStencilTest(int reference) {
    if (!capabilities.stencil || !device) return;
    if (reference == 0) {
        device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        return;
    }
    // The reference is also the read mask, so just its bits are compared. With reference 4 a
    // stored 6 passes, as 6 & 4 is 4, and a stored 3 fails, as 3 & 4 is 0.
    device->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(reference));
    device->SetRenderState(D3DRS_STENCILMASK, static_cast<DWORD>(reference));
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
}
