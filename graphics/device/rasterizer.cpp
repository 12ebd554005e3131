// The device's life: creation from the DeviceConfig in force, the capabilities and resources made
// with it, scenes and presents, and the way back from a lost or released device.
#include "graphics/device/rasterizer.h"

#include <cstring>
#include <new>

#include "graphics/engine/render_engine.h"
#include "graphics/engine/texture_list.h"

// Brings up a Direct3D 8 device, makes everything that depends on it, and tears it down or
// rebuilds it when the device is lost. Init fills presentParameters from the engine's
// DeviceConfig, and Restore later hands the same structure to Reset. Both then run
// _ReadCapabilities before _CreateResources, because buffers and state blocks are made on a device
// whose abilities are already known. ReleaseResources is the counterpart of _CreateResources and
// leaves two flags behind: active stops scenes, and resourcesReleased tells Restore to rebuild
// even if the device was never lost. BeginScene and Present call Restore while active is 0, so
// recovery is retried as frames go by.
IDirect3D8* RasterizerClass::s_direct3d = nullptr;
// Counts the rasterizers holding s_direct3d, not COM references; the interface itself is released
// once, when this falls to 0.
int RasterizerClass::s_direct3dUses = 0;

RasterizerBaseClass* CreateRasterizer(int kind) {
    if (kind != 0) return nullptr;
    RasterizerClass* rasterizer = new RasterizerClass;
    if (!rasterizer) DebugTrace("...failed to allocate memory for D3D rasterizer!");
    return rasterizer;
}

RasterizerClass::RasterizerClass() {
    capabilities.magnificationFilter = D3DTEXF_POINT;
    capabilities.minificationFilter = D3DTEXF_POINT;
    capabilities.mipFilter = D3DTEXF_POINT;
}

// Frees the tables but does not release the device, the textures or the shared Direct3D object.
// Shutdown does that and has to run first.
RasterizerClass::~RasterizerClass() {
    _FreeCompiledMaterials();
    compiledMaterials.Free();
    deviceTextures.Free();
    fonts.Free();
    renderTargets.Free();
    FreeBlockMemory(reflectionIds);
}

// Reads the config afresh on each call, so the answer changes when Init rewrites deviceWord6. Both
// 24 and 32 give D24S8; a value other than 16, 24 or 32 gives D3DFMT_UNKNOWN, which Init takes as
// no depth buffer.
D3DFORMAT RasterizerClass::_DepthFormat() const {
    int bits = g_RenderEngine.deviceConfig.deviceWord6;
    if (bits == 16) return D3DFMT_D16;
    if (bits == 24 || bits == 32) return D3DFMT_D24S8;
    return D3DFMT_UNKNOWN;
}

int RasterizerClass::Init(HWND window) {
    DeviceConfig& config = g_RenderEngine.deviceConfig;
    if (!s_direct3d) s_direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    direct3d = s_direct3d;
    // holdsDirect3d keeps a repeated Init from counting this object twice. The use is counted even
    // if creation failed, and Shutdown takes it back.
    if (!holdsDirect3d) ++s_direct3dUses;
    holdsDirect3d = 1;
    if (!direct3d) {
        DebugTrace("...unable to create Direct3D8 interface!");
        return 0;
    }
    UINT adapter = static_cast<UINT>(config.deviceId);
    D3DCAPS8 adapterCaps;
    // Zeroed first because the result of GetDeviceCaps is not checked: if it fails,
    // PixelShaderVersion stays 0 and the multisampling search below is skipped.
    std::memset(&adapterCaps, 0, sizeof adapterCaps);
    direct3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &adapterCaps);

    std::memset(&presentParameters, 0, sizeof presentParameters);
    D3DPRESENT_PARAMETERS& p = presentParameters;
    p.hDeviceWindow = window;
    p.BackBufferWidth = static_cast<UINT>(config.displayWidth);
    p.BackBufferHeight = static_cast<UINT>(config.displayHeight);
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    // Direct3D 8 allows multisampling only with the discard swap effect, so the search further
    // down depends on this choice.
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = FALSE;
    D3DFORMAT depthFormat = _DepthFormat();
    if (config.fullScreen) {
        p.Windowed = FALSE;
        p.BackBufferFormat = config.colourDepth == 16 ? D3DFMT_R5G6B5
                             : config.colourDepth == 32 ? D3DFMT_X8R8G8B8
                                                        : D3DFMT_UNKNOWN;
    } else {
        // A windowed back buffer has to match the desktop's format, so the desktop overrides the
        // configured colour depth. The config is rewritten to agree: an X8R8G8B8 desktop sets
        // colourDepth 32 and deviceWord6 24, an R5G6B5 one sets both to 16. Other formats leave
        // the config as it was.
        D3DDISPLAYMODE desktop;
        HRESULT hr = direct3d->GetAdapterDisplayMode(adapter, &desktop);
        if (FAILED(hr)) {
            DebugTrace("...unable to get adapter display mode! <HRESULT: %d>", hr);
            return 0;
        }
        p.Windowed = TRUE;
        p.BackBufferFormat = desktop.Format;
        if (desktop.Format == D3DFMT_X8R8G8B8) {
            config.colourDepth = 32;
            config.deviceWord6 = 24;
        } else if (desktop.Format == D3DFMT_R5G6B5) {
            config.colourDepth = 16;
            config.deviceWord6 = 16;
        }
        // Asked again because deviceWord6 may just have changed; the value from before the branch
        // could be stale.
        depthFormat = _DepthFormat();
    }

    capabilities.depthBuffer = 0;
    if (config.deviceWord5 && depthFormat != D3DFMT_UNKNOWN) {
        HRESULT hr = direct3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, p.BackBufferFormat, D3DUSAGE_DEPTHSTENCIL,
                                                 D3DRTYPE_SURFACE, depthFormat);
        // Falls back to a 16-bit depth buffer when the first format is refused. Writing 16 into
        // deviceWord6 matters, since the _DepthFormat call below reads it: a refused D24S8 ends as
        // D16 in AutoDepthStencilFormat.
        if (FAILED(hr) && depthFormat != D3DFMT_D16) {
            config.deviceWord6 = 16;
            hr = direct3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, p.BackBufferFormat, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, D3DFMT_D16);
        }
        capabilities.depthBuffer = SUCCEEDED(hr) ? 1 : 0;
        if (capabilities.depthBuffer) {
            p.EnableAutoDepthStencil = TRUE;
            p.AutoDepthStencilFormat = _DepthFormat();
        }
    }

    multisampling = 0;
    if (!p.Windowed && adapterCaps.PixelShaderVersion > D3DPS_VERSION(0, 0)) {
        // Tries sample counts upwards and stops at the first that both the back buffer and the
        // depth format accept, so the lowest usable count wins. If 2 and 3 are refused and 4
        // passes both checks, the type is 4 samples. The two surfaces are used together and must
        // share one type.
        for (int samples = 2; samples <= 16; ++samples) {
            D3DMULTISAMPLE_TYPE type = static_cast<D3DMULTISAMPLE_TYPE>(samples);
            if (SUCCEEDED(direct3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, p.BackBufferFormat, FALSE, type)) &&
                SUCCEEDED(direct3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, p.AutoDepthStencilFormat, FALSE,
                                                               type))) {
                p.MultiSampleType = type;
                multisampling = 1;
                break;
            }
        }
    }

    HWND focusWindow = static_cast<HWND>(g_Shell.windowHandle);
    HRESULT hr = direct3d->CreateDevice(adapter, D3DDEVTYPE_HAL, focusWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                        &device);
    if (FAILED(hr) || !device) {
        device = nullptr;
        DebugTrace("...unable to create direct 3D device! <HRESULT: %d>", hr);
        return 0;
    }
    if (!p.Windowed) device->ShowCursor(FALSE);

    _ReadCapabilities();
    if (!_CreateResources()) {
        DebugTrace("...error while creating vertex buffers!");
        return 0;
    }
    SetViewport(nullptr);
    // The table is sized only here. A restore keeps it and its length, so texture ids stay valid
    // across resets.
    _MakeTextureTable();
    active = 1;
    return 1;
}

// Fills the table with null entries up front so that a texture id can serve directly as an index.
// If the whole block can't be allocated at once, the table is left growable and filled entry by
// entry until an Add fails, which may leave it shorter than maxTextureCount.
void RasterizerClass::_MakeTextureTable() {
    int entries = g_RenderEngine.deviceConfig.maxTextureCount;
    deviceTextures.Free();
    if (deviceTextures.Allocate(entries)) {
        deviceTextures.fixed = 1;
        for (int i = 0; i < entries; ++i) deviceTextures.Add(nullptr);
        return;
    }
    deviceTextures.fixed = 0;
    for (int i = 0; i < entries; ++i)
        if (!deviceTextures.Add(nullptr)) break;
}

// Besides reading the capabilities, this sends the fog modes to the device. Reset returns render
// states to their defaults, and the scene defaults block does not hold the fog modes, so Restore
// has to call this again after each reset.
void RasterizerClass::_ReadCapabilities() {
    D3DCAPS8 caps;
    std::memset(&caps, 0, sizeof caps);
    device->GetDeviceCaps(&caps);

    capabilities.fogSupported = 0;
    capabilities.rangeFogSupported = 0;
    // Vertex fog is preferred, with range fog where offered. Table fog is taken only if the device
    // also has W fog. In either case the other mode is set to none, so just one kind is in force.
    if (caps.RasterCaps & D3DPRASTERCAPS_FOGVERTEX) {
        capabilities.fogSupported = 1;
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        if (caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE) {
            capabilities.rangeFogSupported = 1;
            device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
        }
    } else if ((caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) && (caps.RasterCaps & D3DPRASTERCAPS_WFOG)) {
        capabilities.fogSupported = 1;
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    }

    // Without the modulate operation only one stage is used. Otherwise it is the smaller of the
    // two limits: 8 blend stages with 4 simultaneous textures give 4.
    int stages = 1;
    if (caps.TextureOpCaps & D3DTEXOPCAPS_MODULATE)
        stages = static_cast<int>(caps.MaxTextureBlendStages < caps.MaxSimultaneousTextures ? caps.MaxTextureBlendStages
                                                                                          : caps.MaxSimultaneousTextures);
    capabilities.textureStages = stages;
    // Maps the stage count to an index: 1 gives 0, 2 and 3 give 1, 4 to 7 give 2, and 8 or more
    // give 3.
    stageGroupIndex = stages < 2 ? 0 : stages < 4 ? 1 : stages < 8 ? 2 : 3;
    capabilities.largestTextureSide =
        static_cast<int>(caps.MaxTextureWidth < caps.MaxTextureHeight ? caps.MaxTextureWidth : caps.MaxTextureHeight);
    capabilities.bumpEnvironmentMapping = (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) ? 1 : 0;
    capabilities.activeLightLimit = 8;

    DWORD filters = caps.TextureFilterCaps;
    capabilities.magnificationFilter = (filters & D3DPTFILTERCAPS_MAGFANISOTROPIC) ? D3DTEXF_ANISOTROPIC
                                       : (filters & D3DPTFILTERCAPS_MAGFLINEAR)    ? D3DTEXF_LINEAR
                                                                                   : D3DTEXF_POINT;
    capabilities.minificationFilter = (filters & D3DPTFILTERCAPS_MINFANISOTROPIC) ? D3DTEXF_ANISOTROPIC
                                      : (filters & D3DPTFILTERCAPS_MINFLINEAR)    ? D3DTEXF_LINEAR
                                                                                  : D3DTEXF_POINT;
    capabilities.mipFilter = (filters & D3DPTFILTERCAPS_MIPFLINEAR) ? D3DTEXF_LINEAR : D3DTEXF_POINT;

    // Of the two formats Init can choose, only D24S8 carries stencil bits, so falling back to D16
    // also turns stencil off.
    D3DFORMAT depth = presentParameters.AutoDepthStencilFormat;
    capabilities.stencil = (presentParameters.EnableAutoDepthStencil &&
                            (depth == D3DFMT_D15S1 || depth == D3DFMT_D24S8 || depth == D3DFMT_D24X4S4))
                               ? 1
                               : 0;
    capabilities.depthBias = (caps.RasterCaps & D3DPRASTERCAPS_ZBIAS) ? 1 : 0;

    capabilities.dxt1Textures = 0;
    capabilities.renderTargetTextures = 0;
    D3DDISPLAYMODE display;
    if (SUCCEEDED(direct3d->GetAdapterDisplayMode(0, &display))) {
        capabilities.dxt1Textures =
            SUCCEEDED(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1));
        capabilities.renderTargetTextures =
            SUCCEEDED(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display.Format, D3DUSAGE_RENDERTARGET,
                                                  D3DRTYPE_TEXTURE, presentParameters.BackBufferFormat));
    }
}

// Between BeginStateBlock and EndStateBlock the calls are recorded rather than applied, so nothing
// changes on the device here. BeginScene applies the block, giving each scene the same start
// whatever the last one left behind.
void RasterizerClass::_RecordSceneDefaults() {
    static const DWORD kStates[][2] = {
        {D3DRS_FILLMODE, D3DFILL_SOLID},    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_CULLMODE, D3DCULL_NONE},     {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_ALPHAREF, 0},                {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
        {D3DRS_LASTPIXEL, TRUE},            {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_DITHERENABLE, FALSE},        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_SPECULARENABLE, FALSE},      {D3DRS_EDGEANTIALIAS, FALSE},
        {D3DRS_CLIPPING, TRUE},             {D3DRS_LIGHTING, FALSE},
        {D3DRS_AMBIENT, 0xFFFFFFFFu},       {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},          {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_VERTEXBLEND, D3DVBF_DISABLE}, {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
        {D3DRS_CLIPPLANEENABLE, 0},         {D3DRS_FOGENABLE, FALSE},
        {D3DRS_MULTISAMPLEANTIALIAS, FALSE}, {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_ZENABLE, FALSE},             {D3DRS_ZBIAS, 0},
        {D3DRS_STENCILENABLE, FALSE},
    };
    device->BeginStateBlock();
    for (const auto& state : kStates) device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state[0]), state[1]);
    device->EndStateBlock(&sceneDefaultsBlock);
}

// Records the states for untextured quads drawn over the scene: no depth, stencil, fog or
// lighting, and source-alpha blending. _CreateResources records it twice, so overlayBlock and
// savedOverlayBlock cover exactly the same set of states.
void RasterizerClass::_RecordOverlay(DWORD* token) {
    static const DWORD kStates[][2] = {
        {D3DRS_ZENABLE, FALSE},           {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},     {D3DRS_ZBIAS, 0},
        {D3DRS_SHADEMODE, D3DSHADE_FLAT}, {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_MULTISAMPLEANTIALIAS, FALSE}, {D3DRS_LIGHTING, FALSE},
        {D3DRS_FOGENABLE, FALSE},         {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},   {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_CLIPPING, TRUE},           {D3DRS_EDGEANTIALIAS, FALSE},
        {D3DRS_CLIPPLANEENABLE, 0},       {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    };
    device->BeginStateBlock();
    for (const auto& state : kStates) device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state[0]), state[1]);
    device->SetTexture(0, nullptr);
    // Selecting argument 2, the diffuse colour, for both colour and alpha makes the vertex colour
    // the sole source. Stage 1 is disabled below so that no later stage alters it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->EndStateBlock(token);
}

int RasterizerClass::_CreateResources() {
    _RecordSceneDefaults();
    _RecordOverlay(&overlayBlock);
    _RecordOverlay(&savedOverlayBlock);

    // Emptied by every release, so a restored device starts with no compiled materials.
    if (!compiledMaterials.data) compiledMaterials.Allocate(g_RenderEngine.deviceConfig.maxTextureCount);
    compiledMaterials.fixed = 1;

    device->GetRenderTarget(&backBuffer);
    if (FAILED(device->GetDepthStencilSurface(&depthStencil))) depthStencil = nullptr;
    // Without multisampling, render targets can share the main depth surface. The extra AddRef is
    // needed because ReleaseResources releases both pointers separately. A multisampled depth
    // surface can't be paired with an ordinary texture target, so the pointer is not set here in
    // that case.
    if (!multisampling && depthStencil) {
        renderTargetDepthStencil = depthStencil;
        renderTargetDepthStencil->AddRef();
    }
    tintChanged = 0;
    // Only the buffers decide success. On failure the blocks and surfaces made above are still
    // held, and the caller has to let them go through ReleaseResources or Shutdown.
    int created = _CreateBuffers();
    if (created) {
        _CreateShadowResources();
        resourcesReleased = 0;
        _RemakeFontObjects();
        _RemakeRenderTargets();
    }
    return created;
}

int RasterizerClass::Shutdown() {
    // Comes first because it needs the device to delete state blocks and unbind buffers; it does
    // nothing once device is null.
    ReleaseResources();
    FreeBlockMemory(reflectionIds);
    reflectionIds = nullptr;
    reflectionCount = 0;
    reflectionSetId = -1;
    _FreeFonts();
    _FreeRenderTargets();
    for (int i = 0; i < deviceTextures.count; ++i) {
        auto* texture = static_cast<IDirect3DTexture8*>(deviceTextures.data[i]);
        if (texture) texture->Release();
    }
    deviceTextures.Free();
    if (device) {
        device->Release();
        device = nullptr;
    }
    direct3d = nullptr;
    // A second Shutdown on the same object returns here and does not lower the count again. With
    // two rasterizers in use, the first Shutdown returns 1 and leaves the interface alive; the
    // second brings the count to 0 and returns what the final Release reports.
    if (!holdsDirect3d) return s_direct3dUses;
    holdsDirect3d = 0;
    if (--s_direct3dUses > 0) return s_direct3dUses;
    s_direct3dUses = 0;
    int result = s_direct3d ? static_cast<int>(s_direct3d->Release()) : 0;
    s_direct3d = nullptr;
    return result;
}

int RasterizerClass::GetAdapterCount() { return direct3d ? static_cast<int>(direct3d->GetAdapterCount()) : -1; }

void RasterizerClass::SetDisplayMode(const DeviceConfig*) {}

int RasterizerClass::BeginScene(HWND window) {
    // Restore's result is not looked at; active alone tells whether it worked. On a 0 return no
    // scene was opened.
    if (!active) Restore();
    if (!active) return 0;
    // Forgets what the last scene left in force, so the first material, buffer and transform of
    // this scene are sent again. The zeroed world matrix can't equal a real transform, whose last
    // element is 1.
    materialEntry = nullptr;
    material = nullptr;
    stageGroup = nullptr;
    materialIdInForce = -1;
    passZeroApplied = 0;
    currentStream = nullptr;
    currentIndices = nullptr;
    currentFormat = 0;
    std::memset(worldMatrix, 0, sizeof worldMatrix);
    device->ApplyStateBlock(sceneDefaultsBlock);
    primitiveCounter = 0;
    presentWindow = window;
    return SUCCEEDED(device->BeginScene()) ? 1 : 0;
}

HRESULT RasterizerClass::Present() {
    if (!device) return D3DERR_INVALIDCALL;
    if (!active) return Restore();
    // The window given to the last BeginScene is the target, which can differ from the window the
    // device was created with.
    HRESULT hr = device->Present(nullptr, nullptr, presentWindow, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        active = 0;
        return Restore();
    }
    return hr;
}

// Handles three cases. A lost or not-yet-reset device is released and reset; while it is still
// lost Reset fails, and that error is returned for a later call to try again. A healthy device
// whose resources are intact is just marked active. A healthy device whose resources were released
// skips the reset and goes straight to the rebuild.
HRESULT RasterizerClass::Restore() {
    if (!device) return D3DERR_INVALIDCALL;
    HRESULT hr = device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST || hr == D3DERR_DEVICENOTRESET) {
        // Reset fails while default-pool resources, state blocks or references to the device's own
        // surfaces are still held. Repeated calls do no harm, as released pointers and tokens are
        // cleared.
        ReleaseResources();
        hr = device->Reset(&presentParameters);
        if (FAILED(hr)) return hr;
    } else if (FAILED(hr)) {
        return hr;
    } else if (!resourcesReleased) {
        active = 1;
        return hr;
    }
    _ReadCapabilities();
    if (!_CreateResources()) {
        DebugTrace("...error while creating vertex buffers!");
        // Drops whatever was partly made and sets resourcesReleased, so the next Restore rebuilds
        // even though the device then reports itself healthy.
        ReleaseResources();
        return E_FAIL;
    }
    active = 1;
    // The release let go of every texture; the engine's list still names them all.
    g_TextureList.RegisterAgainOn(this);
    return hr;
}

// The device keeps references to bound buffers, so they must be unbound before their release can
// free them. The cached values are set to match what the device now holds.
void RasterizerClass::_UnbindBuffers() {
    if (currentIndices) device->SetIndices(nullptr, 0);
    if (currentStream) device->SetStreamSource(0, nullptr, 0);
    if (currentFormat != 0x112) device->SetVertexShader(0x112);
    currentIndices = nullptr;
    currentStream = nullptr;
    currentFormat = 0x112;
}

// Resetting the token makes a second call on it harmless, which lets release paths overlap.
void RasterizerClass::_DeleteBlock(DWORD* token) {
    if (*token != NO_STATE_BLOCK) device->DeleteStateBlock(*token);
    *token = NO_STATE_BLOCK;
}

void RasterizerClass::_FreeCompiledMaterials() {
    for (int i = 0; i < compiledMaterials.count; ++i) {
        auto* entry = static_cast<CompiledMaterialEntry*>(compiledMaterials.data[i]);
        if (!entry) continue;
        // Blocks can be deleted only through a device; the entries themselves are freed either
        // way. The loop covers every pass slot, not just passCount, so unused slots must hold
        // NO_STATE_BLOCK.
        if (device) {
            _DeleteBlock(&entry->generalBlock);
            for (DWORD& block : entry->passBlocks) _DeleteBlock(&block);
        }
        delete entry;
    }
    compiledMaterials.Free();
    // The entry in force has just been deleted, so the pointer and id must not outlive it.
    materialEntry = nullptr;
    materialIdInForce = -1;
}

void RasterizerClass::ReleaseResources() {
    if (!device) return;
    _UnbindBuffers();
    _ReleaseShadowResources();
    _ReleaseBuffers();
    _ReleaseFontObjects();
    for (int i = 0; i < deviceTextures.count; ++i) {
        auto* texture = static_cast<IDirect3DTexture8*>(deviceTextures.data[i]);
        if (texture) texture->Release();
        // The slot is emptied but kept, so ids stay the same and Restore can have the texture list
        // fill them again.
        deviceTextures.data[i] = nullptr;
    }
    _DeleteBlock(&overlayBlock);
    _DeleteBlock(&savedOverlayBlock);
    _DeleteBlock(&sceneDefaultsBlock);
    _FreeCompiledMaterials();
    // depthStencil and renderTargetDepthStencil may name the same surface; each holds its own
    // reference, so both are released.
    for (IDirect3DSurface8** surface : {&renderTargetSurface, &depthStencil, &backBuffer, &renderTargetDepthStencil}) {
        if (*surface) (*surface)->Release();
        *surface = nullptr;
    }
    resourcesReleased = 1;
    active = 0;
}
