/*
 * Carries out the Direct3D 8 device calls: it checks arguments, keeps the current state and
 * bindings, and passes drawing, clearing and presenting on to a backend. Results go through
 * LogCall for most operations, refused ones included. Draws are checked against the bound buffers
 * before the backend sees them. Device loss starts in Present, is reported by TestCooperativeLevel
 * and ends with a successful Reset, which rebuilds the swap chain and the default state. The
 * device's lifetime hangs on two counts, its public references and those held for its objects.
 */
#include "platform/d3d8/device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/call_log.h"
#include "platform/d3d8/d3d8_testing.h"
#include "platform/d3d8/discarding_backend.h"
#include "platform/d3d8/gl_backend.h"
#include "platform/d3d8/pixel_formats.h"
#include "platform/d3d8/recording_backend.h"
#include "platform/d3d8/window_presenter.h"

namespace d3d8 {
namespace {

// Halves the larger side until it reaches 1: 640 x 480 has 10 levels (640, 320, 160, 80, 40, 20,
// 10, 5, 2, 1), and 1 x 1 has one.
UINT _FullChainLength(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

std::string _ParametersText(const D3DPRESENT_PARAMETERS& p) {
    return Printed("%ux%u %s %s depth %s", p.BackBufferWidth, p.BackBufferHeight, FormatName(p.BackBufferFormat),
                   p.Windowed ? "windowed" : "full screen",
                   p.EnableAutoDepthStencil ? FormatName(p.AutoDepthStencilFormat) : "none");
}

}  // namespace

// ---- Life ----------------------------------------------------------------------------------------

Device::Device(Direct3D* direct3d, const D3DPRESENT_PARAMETERS& parameters)
    : direct3d(direct3d), parameters(parameters) {
    // Held until _Destroy gives it back, so that the Direct3D object outlives its devices.
    direct3d->AddDeviceReference();
}

Device::~Device() = default;

HRESULT Device::Create(Direct3D* direct3d, const D3DPRESENT_PARAMETERS& parameters, Device** result) {
    *result = nullptr;
    Device* device = new Device(direct3d, parameters);
    if (direct3d->kind == BackendKind::Recording)
        device->backend = CreateRecordingBackend();
    else if (direct3d->kind == BackendKind::Discarding)
        device->backend = CreateDiscardingBackend();
    else
        device->backend = CreateOpenGlBackend();
    // Release instead of delete, because _Destroy also gives back the reference on direct3d. The
    // caller's pointer stays null.
    if (!device->backend || FAILED(device->_CreateSwapChain())) {
        device->Release();
        return D3DERR_NOTAVAILABLE;
    }
    // Has to follow _CreateSwapChain, which sets autoDepthStencil; the default state depends on
    // whether there is such a surface.
    SetDefaultState(device->state, device->autoDepthStencil != nullptr, parameters.BackBufferWidth,
                    parameters.BackBufferHeight);
    device->LogCall([&] { return "CreateDevice(" + _ParametersText(parameters) + ")"; });
    *result = device;
    return D3D_OK;
}

ULONG Device::AddRef() { return ++publicReferences; }

ULONG Device::Release() {
    // A surplus Release must not wrap the unsigned count round to a huge number.
    if (publicReferences == 0)
        return 0;
    ULONG left = --publicReferences;
    // With object references left the device lives on without public ones, and
    // ReleaseObjectReference destroys it when the last of them goes.
    if (left == 0 && objectReferences == 0)
        _Destroy();
    return left;
}

void Device::ReleaseObjectReference() {
    // The destroying flag stops a second _Destroy when the releases made inside the first bring
    // this count to zero.
    if (--objectReferences == 0 && publicReferences == 0 && !destroying)
        _Destroy();
}

void Device::UnregisterObject(DeviceObject* object) {
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found != objects.end())
        objects.erase(found);
}

// Order matters here: the flag goes up before anything is released, and bindings, state blocks and
// swap chain go while the backend still exists.
void Device::_Destroy() {
    destroying = true;
    _ReleaseBindings();
    if (recordingBlock) {
        _ReleaseBlock(*recordingBlock);
        recordingBlock.reset();
    }
    for (auto& entry : stateBlocks)
        _ReleaseBlock(*entry.second);
    stateBlocks.clear();
    _DropSwapChain();
    backend.reset();
    // Copied out because members are gone after delete this. The owner's reference is released
    // last, as the device may be what keeps it alive.
    Direct3D* owner = direct3d;
    delete this;
    owner->ReleaseDeviceReference();
}

// Expects parameters to be set and the earlier bindings and surfaces to be released already: it
// overwrites all four surface pointers without releasing what they held.
HRESULT Device::_CreateSwapChain() {
    UINT width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
    D3DFORMAT format = parameters.BackBufferFormat;
    // Zeroed memory, so a new back buffer starts out as zero pixels.
    BYTE* memory = static_cast<BYTE*>(std::calloc(static_cast<size_t>(width) * height, BytesPerPixel(format)));
    if (!memory)
        return E_OUTOFMEMORY;
    backBuffer = new Surface(this, SurfaceKind::BackBuffer, D3DPOOL_DEFAULT, format, width, height,
                             D3DUSAGE_RENDERTARGET, memory, 0);
    // The device's own reference, apart from the binding reference taken below: it keeps the back
    // buffer alive while another render target is bound.
    backBuffer->AddDeviceReference();
    if (parameters.EnableAutoDepthStencil) {
        autoDepthStencil =
            new Surface(this, SurfaceKind::DepthStencil, D3DPOOL_DEFAULT, parameters.AutoDepthStencilFormat, width,
                        height, D3DUSAGE_DEPTHSTENCIL, nullptr, 0);
        autoDepthStencil->AddDeviceReference();
    }
    // On failure nothing has been bound yet, so dropping the two surfaces undoes everything.
    if (!backend->CreateSwapChainObjects(*backBuffer, autoDepthStencil)) {
        _DropSwapChain();
        return D3DERR_NOTAVAILABLE;
    }
    renderTarget = backBuffer;
    renderTarget->AddBindingReference();
    depthStencil = autoDepthStencil;
    if (depthStencil)
        depthStencil->AddBindingReference();
    backend->BindRenderTarget(*renderTarget, depthStencil);
    return D3D_OK;
}

// Each pointer is cleared before its surface is released, so that the member never points at a
// surface the release has destroyed. Calling this with no swap chain does nothing.
void Device::_DropSwapChain() {
    if (backBuffer) {
        Surface* surface = backBuffer;
        backBuffer = nullptr;
        surface->ReleaseDeviceReference();
    }
    if (autoDepthStencil) {
        Surface* surface = autoDepthStencil;
        autoDepthStencil = nullptr;
        surface->ReleaseDeviceReference();
    }
}

// Leaves renderTarget and depthStencil null, which _CreateSwapChain counts on when Reset calls it
// again.
void Device::_ReleaseBindings() {
    for (Texture*& texture : state.textures)
        _BindTexture(texture, nullptr);
    _BindStream(state.streamSource, nullptr);
    _BindIndices(state.indices, nullptr);
    if (renderTarget) {
        Surface* surface = renderTarget;
        renderTarget = nullptr;
        surface->ReleaseBindingReference();
    }
    if (depthStencil) {
        Surface* surface = depthStencil;
        depthStencil = nullptr;
        surface->ReleaseBindingReference();
    }
}

void Device::AppendCall(const std::string& call, HRESULT result) {
    calls.push_back(result == D3D_OK ? call : call + " -> " + ResultName(result));
}

std::string Device::NextObjectName(const char* kind) { return Printed("%s%u", kind, ++serials[kind]); }

void Device::LoseAtNextPresent(int lostAnswers) {
    loss = Loss::AtNextPresent;
    // A negative count is taken as 0, so that the first TestCooperativeLevel after the loss
    // already answers D3DERR_DEVICENOTRESET.
    pendingLostAnswers = lostAnswers < 0 ? 0 : lostAnswers;
}

// ---- Device status -------------------------------------------------------------------------------

HRESULT Device::TestCooperativeLevel() {
    switch (loss) {
        case Loss::None:
        // A loss that is only scheduled does not show yet; the device works normally until
        // Present.
        case Loss::AtNextPresent:
            return D3D_OK;
        case Loss::Lost:
            // The countdown moves only when asked: after LoseAtNextPresent(2) and a Present, two
            // calls answer D3DERR_DEVICELOST and the third switches to NotReset.
            if (lostAnswersLeft > 0) {
                --lostAnswersLeft;
                return D3DERR_DEVICELOST;
            }
            loss = Loss::NotReset;
            return D3DERR_DEVICENOTRESET;
        case Loss::NotReset:
            return D3DERR_DEVICENOTRESET;
    }
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = Caps();
    return D3D_OK;
}

BOOL Device::ShowCursor(BOOL show) {
    BOOL previous = cursorShown;
    // Only the flag is kept, so that the next call can return it.
    cursorShown = show ? TRUE : FALSE;
    return previous;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* newParameters) {
    auto call = [=] {
        return std::string(newParameters ? "Reset(" + _ParametersText(*newParameters) + ")" : "Reset(null)");
    };
    if (!newParameters)
        return LogCall(call, D3DERR_INVALIDCALL);
    // Once the countdown is used up Reset is allowed, even if TestCooperativeLevel has not yet
    // answered D3DERR_DEVICENOTRESET.
    if (loss == Loss::Lost && lostAnswersLeft > 0)
        return LogCall(call, D3DERR_DEVICELOST);
    // Objects that block a reset and still have public references make it fail. This check and
    // those after it come before any change, so a refused Reset leaves the device as it was.
    for (DeviceObject* object : objects)
        if (object->_BlocksReset() && object->PublicReferences() > 0)
            return LogCall(call, D3DERR_INVALIDCALL);
    // Completed in a copy, so that the caller's structure stays unchanged if the reset is refused
    // or fails.
    D3DPRESENT_PARAMETERS completed = *newParameters;
    D3DDISPLAYMODE display;
    direct3d->GetAdapterDisplayMode(0, &display);
    if (!CompletePresentParameters(completed, display) || recordingBlock)
        return LogCall(call, D3DERR_INVALIDCALL);

    // Bindings go first because they may hold references to the old swap chain's surfaces. The new
    // parameters must be in place before _CreateSwapChain reads them.
    _ReleaseBindings();
    _DropSwapChain();
    parameters = completed;
    inScene = false;
    HRESULT result = _CreateSwapChain();
    if (FAILED(result)) {
        // The old swap chain is already gone, so the device stays in need of a Reset, and
        // TestCooperativeLevel says so until one succeeds.
        loss = Loss::NotReset;
        return LogCall(call, result);
    }
    SetDefaultState(state, autoDepthStencil != nullptr, completed.BackBufferWidth, completed.BackBufferHeight);
    // The whole state was replaced at once, so every group is marked as changed; the backend is
    // handed these versions with each draw and clear.
    for (int group = 0; group < kGroupCount; ++group)
        versions.Touch(static_cast<StateGroup>(group));
    loss = Loss::None;
    direct3d->SetDisplaySize(completed.BackBufferWidth, completed.BackBufferHeight);
    // Logged before the completed values are written back, so that the text shows the parameters
    // as the caller asked for them.
    HRESULT logged = LogCall(call);
    *newParameters = completed;
    return logged;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND destWindowOverride, const void*) {
    // The Present that brings the loss fails itself: nothing is shown, and the countdown for
    // TestCooperativeLevel starts here.
    if (loss == Loss::AtNextPresent) {
        loss = Loss::Lost;
        lostAnswersLeft = pendingLostAnswers;
        return LogCall("Present()", D3DERR_DEVICELOST);
    }
    if (_IsLost())
        return LogCall("Present()", D3DERR_DEVICELOST);
    // The backend presents first, since _ShowInWindow reads the front buffer back from it. The
    // rectangles and the dirty region are ignored: the whole back buffer is presented.
    backend->Present(*backBuffer);
    _ShowInWindow(destWindowOverride ? destWindowOverride : parameters.hDeviceWindow);
    refresh.WaitForNext();
    return LogCall("Present()");
}

void Device::_ShowInWindow(HWND window) {
    // For other windows the costly read-back is skipped altogether.
    if (!IsDesktopWindow(window))
        return;
    UINT width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
    // One buffer kept from frame to frame: a new one each frame cost its pages mapped, faulted in
    // and unmapped again. Cleared as a new one was, for a backend that reads fewer pixels.
    windowPixels.assign(static_cast<size_t>(width) * height, 0);
    backend->ReadFrontBuffer(windowPixels.data(), width, height);
    ShowFrameInWindow(window, windowPixels.data(), width, height);
}

HRESULT Device::GetFrontBuffer(IDirect3DSurface8* destination) {
    Surface* surface = static_cast<Surface*>(destination);
    auto call = [=] { return Printed("GetFrontBuffer(%s)", surface ? surface->name.c_str() : "null"); };
    UINT width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
    // The destination may be larger than the back buffer, in which case only its upper left part
    // is written. The null test has to come first, as the others read through the pointer.
    if (!surface || surface->format != D3DFMT_A8R8G8B8 || surface->kind != SurfaceKind::Image ||
        surface->width < width || surface->height < height)
        return LogCall(call, D3DERR_INVALIDCALL);
    if (_IsLost())
        return LogCall(call, D3DERR_DEVICELOST);
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    backend->ReadFrontBuffer(pixels.data(), width, height);
    // Copied row by row because the surface's pitch can be larger than a row: 640 pixels fill 2560
    // bytes of a row with a pitch of 4096.
    for (UINT row = 0; row < height; ++row)
        std::memcpy(surface->memory + static_cast<size_t>(row) * surface->pitch,
                    &pixels[static_cast<size_t>(row) * width], static_cast<size_t>(width) * 4);
    return LogCall(call);
}

// ---- Objects -------------------------------------------------------------------------------------

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture8** texture) {
    // Captures the arguments by value at this point, so the log shows the level count as asked
    // for, 0 included, although levels is replaced below.
    auto call = [=] {
        return Printed("CreateTexture(%u, %u, %u, %s, %s, %s)", width, height, levels, UsageText(usage).c_str(),
                       FormatName(format), PoolName(pool));
    };
    if (!texture)
        return LogCall(call, D3DERR_INVALIDCALL);
    *texture = nullptr;
    if (width == 0 || height == 0 || width > Caps().MaxTextureWidth || height > Caps().MaxTextureHeight)
        return LogCall(call, D3DERR_INVALIDCALL);
    UINT fullChain = _FullChainLength(width, height);
    if (levels == 0)
        levels = fullChain;
    if (levels > fullChain)
        return LogCall(call, D3DERR_INVALIDCALL);
    bool renderTargetUsage = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Render targets need the default pool and a render-target format, while other textures need a
    // format the device samples. The pools are numbered 0 to 2, so one comparison refuses values
    // beyond system memory.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) ||
        (renderTargetUsage && (pool != D3DPOOL_DEFAULT || !IsRenderTargetFormat(format))) ||
        (!renderTargetUsage && !SamplesTexture(format)) || pool > D3DPOOL_SYSTEMMEM)
        return LogCall(call, D3DERR_INVALIDCALL);

    std::vector<BYTE*> memories;
    UINT w = width, h = height;
    // Each side is halved on its own and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
    for (UINT i = 0; i < levels; ++i) {
        BYTE* memory = static_cast<BYTE*>(std::calloc(static_cast<size_t>(w) * h, BytesPerPixel(format)));
        if (!memory) {
            // The levels allocated so far belong to no texture yet, so they must be freed by hand.
            for (BYTE* allocated : memories)
                std::free(allocated);
            return LogCall(call, E_OUTOFMEMORY);
        }
        memories.push_back(memory);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    Texture* created = new Texture(this, pool, width, height, usage, format, memories);
    // From here on the level memory goes with the texture: a backend failure releases the texture
    // and frees nothing separately.
    if (!backend->CreateTextureObject(*created)) {
        created->Release();
        return LogCall(call, D3DERR_OUTOFVIDEOMEMORY);
    }
    *texture = created;
    // The name exists only once the object does, so the logged line gets it appended, as in "->
    // TEX1".
    return LogCall([&] { return call() + " -> " + created->name; });
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer) {
    auto call = [=] {
        return Printed("CreateVertexBuffer(%u, %s, %s, %s)", length, UsageText(usage).c_str(), FvfText(fvf).c_str(),
                       PoolName(pool));
    };
    if (!buffer)
        return LogCall(call, D3DERR_INVALIDCALL);
    *buffer = nullptr;
    // The vertex format is not checked here; it is the format set in the state that
    // _ValidateVertices measures when drawing.
    if (length == 0 || pool > D3DPOOL_SYSTEMMEM)
        return LogCall(call, D3DERR_INVALIDCALL);
    BYTE* memory = AllocateBufferMemory(length);
    if (!memory)
        return LogCall(call, E_OUTOFMEMORY);
    VertexBuffer* created = new VertexBuffer(this, pool, length, usage, fvf, memory);
    if (!backend->CreateBufferObject(*created)) {
        created->Release();
        return LogCall(call, D3DERR_OUTOFVIDEOMEMORY);
    }
    *buffer = created;
    return LogCall([&] { return call() + " -> " + created->name; });
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** buffer) {
    auto call = [=] {
        return Printed("CreateIndexBuffer(%u, %s, %s, %s)", length, UsageText(usage).c_str(), FormatName(format),
                       PoolName(pool));
    };
    if (!buffer)
        return LogCall(call, D3DERR_INVALIDCALL);
    *buffer = nullptr;
    // DrawIndexedPrimitive relies on this check: it takes an index format other than
    // D3DFMT_INDEX32 to be two bytes wide.
    if (length == 0 || pool > D3DPOOL_SYSTEMMEM || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return LogCall(call, D3DERR_INVALIDCALL);
    BYTE* memory = AllocateBufferMemory(length);
    if (!memory)
        return LogCall(call, E_OUTOFMEMORY);
    IndexBuffer* created = new IndexBuffer(this, pool, length, usage, format, memory);
    if (!backend->CreateBufferObject(*created)) {
        created->Release();
        return LogCall(call, D3DERR_OUTOFVIDEOMEMORY);
    }
    *buffer = created;
    return LogCall([&] { return call() + " -> " + created->name; });
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          IDirect3DSurface8** surface) {
    auto call = [=] {
        return Printed("CreateDepthStencilSurface(%u, %u, %s, %u)", width, height, FormatName(format),
                       static_cast<unsigned>(multiSample));
    };
    if (!surface)
        return LogCall(call, D3DERR_INVALIDCALL);
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !IsDepthStencilFormat(format) ||
        multiSample != D3DMULTISAMPLE_NONE)
        return LogCall(call, D3DERR_INVALIDCALL);
    // Made without pixel memory (the null pointer); its contents are the backend's business.
    Surface* created = new Surface(this, SurfaceKind::DepthStencil, D3DPOOL_DEFAULT, format, width, height,
                                   D3DUSAGE_DEPTHSTENCIL, nullptr, 1);
    if (!backend->CreateDepthSurfaceObject(*created)) {
        created->Release();
        return LogCall(call, D3DERR_OUTOFVIDEOMEMORY);
    }
    *surface = created;
    return LogCall([&] { return call() + " -> " + created->name; });
}

HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) {
    auto call = [=] { return Printed("CreateImageSurface(%u, %u, %s)", width, height, FormatName(format)); };
    if (!surface)
        return LogCall(call, D3DERR_INVALIDCALL);
    *surface = nullptr;
    // Image surfaces have a fixed size limit instead of the texture limit in the caps, and accept
    // formats the device cannot sample, as long as their pixels have a size in bytes.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || BytesPerPixel(format) == 0)
        return LogCall(call, D3DERR_INVALIDCALL);
    BYTE* memory = static_cast<BYTE*>(std::calloc(static_cast<size_t>(width) * height, BytesPerPixel(format)));
    if (!memory)
        return LogCall(call, E_OUTOFMEMORY);
    // No backend object is made, so unlike the other creation calls this one has no backend
    // failure to undo.
    Surface* created = new Surface(this, SurfaceKind::Image, D3DPOOL_SYSTEMMEM, format, width, height, 0, memory, 1);
    *surface = created;
    return LogCall([&] { return call() + " -> " + created->name; });
}

// ---- Render targets ------------------------------------------------------------------------------

HRESULT Device::SetRenderTarget(IDirect3DSurface8* newTarget, IDirect3DSurface8* newDepth) {
    // Null means different things for the two arguments: a null target keeps the current one, a
    // null depth surface unbinds depth.
    Surface* target = newTarget ? static_cast<Surface*>(newTarget) : renderTarget;
    Surface* depth = static_cast<Surface*>(newDepth);
    auto call = [=] {
        return Printed("SetRenderTarget(%s, %s)", newTarget ? target->name.c_str() : "null",
                       depth ? depth->name.c_str() : "null");
    };
    // Only the top level of a texture can be a target; smaller mip levels are refused.
    if (!target || !target->IsDrawnByDevice() || target->level != 0)
        return LogCall(call, D3DERR_INVALIDCALL);
    // The depth surface may be larger than the target but not smaller in either direction.
    if (depth &&
        (depth->kind != SurfaceKind::DepthStencil || depth->width < target->width || depth->height < target->height))
        return LogCall(call, D3DERR_INVALIDCALL);
    // New references are taken before the old ones are released. Setting the surface that is
    // already bound could otherwise drop its last reference and destroy it in between.
    target->AddBindingReference();
    if (depth)
        depth->AddBindingReference();
    if (renderTarget)
        renderTarget->ReleaseBindingReference();
    if (depthStencil)
        depthStencil->ReleaseBindingReference();
    renderTarget = target;
    depthStencil = depth;
    backend->BindRenderTarget(*renderTarget, depthStencil);
    // The viewport is set to the whole target even when the target stays the same, so a caller
    // that wants a smaller one must set it after this call.
    state.viewport = {0, 0, target->width, target->height, 0.0f, 1.0f};
    versions.Touch(kGroupViewport);
    versions.Touch(kGroupRenderTarget);
    return LogCall(call);
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** target) {
    if (!target)
        return D3DERR_INVALIDCALL;
    *target = renderTarget;
    // The caller receives a reference of its own and has to release it; while it is held, the
    // surface can make Reset fail.
    if (renderTarget)
        renderTarget->AddRef();
    return renderTarget ? D3D_OK : D3DERR_NOTFOUND;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** depth) {
    if (!depth)
        return D3DERR_INVALIDCALL;
    *depth = depthStencil;
    if (depthStencil)
        depthStencil->AddRef();
    return depthStencil ? D3D_OK : D3DERR_NOTFOUND;
}

// ---- Scenes, clears and draws --------------------------------------------------------------------

HRESULT Device::BeginScene() {
    if (inScene)
        return LogCall("BeginScene()", D3DERR_INVALIDCALL);
    inScene = true;
    return LogCall("BeginScene()");
}

HRESULT Device::EndScene() {
    if (!inScene)
        return LogCall("EndScene()", D3DERR_INVALIDCALL);
    inScene = false;
    return LogCall("EndScene()");
}

HRESULT Device::Clear(DWORD rectCount, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    auto call = [=] {
        return Printed("Clear(%u, %s, %s, 0x%08X, %g, %u)", rectCount, rects ? "rects" : "null",
                       ClearFlagsText(flags).c_str(), color, static_cast<double>(z), stencil);
    };
    bool wantsDepth = (flags & D3DCLEAR_ZBUFFER) != 0, wantsStencil = (flags & D3DCLEAR_STENCIL) != 0;
    // Clearing depth or stencil needs a bound surface that has it. Writing the range test as a
    // negation also refuses a NaN depth, which fails both comparisons.
    if ((rectCount > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 ||
        (wantsDepth && (!depthStencil || !(z >= 0.0f && z <= 1.0f))) ||
        (wantsStencil && (!depthStencil || !HasStencil(depthStencil->format))))
        return LogCall(call, D3DERR_INVALIDCALL);
    // A lost device skips the work but still reports success, as _Draw does.
    if (!_IsLost())
        backend->Clear(state, versions, rects ? rectCount : 0, rects, flags, color, z, stencil);
    return LogCall(call);
}

namespace {

// Vertices (or indices) that count primitives of the type consume; 0 for an unknown type.
uint64_t _ElementCount(D3DPRIMITIVETYPE type, uint64_t primitives) {
    // Four primitives take 12 elements as a triangle list, 6 as a triangle strip and 5 as a line
    // strip. The 64-bit result cannot wrap for a 32-bit primitive count.
    switch (type) {
        case D3DPT_POINTLIST:
            return primitives;
        case D3DPT_LINELIST:
            return primitives * 2;
        case D3DPT_LINESTRIP:
            return primitives + 1;
        case D3DPT_TRIANGLELIST:
            return primitives * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return primitives + 2;
    }
    return 0;
}

// Bytes of one vertex of the format; 0 for formats this layer does not draw.
UINT _VertexSize(DWORD fvf) {
    // Adds up the parts the format names: position, diffuse colour and one texture coordinate set
    // make 12 + 4 + 8 = 24 bytes.
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    UINT size = position == D3DFVF_XYZ ? 12 : position == D3DFVF_XYZRHW ? 16 : 0;
    if (size == 0 || (fvf & D3DFVF_PSIZE))
        return 0;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The upper 16 bits give texture coordinate sizes other than two floats. Refusing them is what
    // makes 8 bytes per set correct below.
    if (sets > 8 || (fvf >> 16) != 0)
        return 0;
    return size + sets * 8;
}

}  // namespace

HRESULT Device::_ValidateVertices(UINT firstVertex, UINT lastVertex) const {
    if (!state.streamSource || state.streamStride == 0)
        return D3DERR_INVALIDCALL;
    // The state's vertex shader value is read as a vertex format code here.
    UINT vertexSize = _VertexSize(state.vertexShader);
    if (vertexSize == 0 || state.streamStride < vertexSize || firstVertex > lastVertex)
        return D3DERR_INVALIDCALL;
    // The last vertex needs only its own bytes, not a full stride: with stride 32, size 24 and
    // last vertex 3, 120 bytes are enough. Computed in 64 bits so that a large index cannot wrap
    // and pass.
    uint64_t end = static_cast<uint64_t>(lastVertex) * state.streamStride + vertexSize;
    return end <= state.streamSource->length ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::_Draw(const DrawRequest& request) {
    if (!_IsLost())
        backend->Draw(state, versions, request);
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    auto call = [=] {
        return Printed("DrawPrimitive(%s, %u, %u)", PrimitiveName(type), startVertex, primitiveCount);
    };
    // Asking for the element count of one primitive is the test for an unknown type, since known
    // types give at least 1.
    if (!inScene || _ElementCount(type, 1) == 0 || primitiveCount > Caps().MaxPrimitiveCount)
        return LogCall(call, D3DERR_INVALIDCALL);
    UINT elements = static_cast<UINT>(_ElementCount(type, primitiveCount));
    // Has to come before the subtraction below: an empty list has no last vertex. Such a draw
    // succeeds even with no vertex buffer set.
    if (primitiveCount == 0)
        return LogCall(call);
    // Two triangles of a list starting at vertex 4 use 6 vertices, so the last is 9.
    uint64_t last = static_cast<uint64_t>(startVertex) + elements - 1;
    if (last > 0xFFFFFFFFu || FAILED(_ValidateVertices(startVertex, static_cast<UINT>(last))))
        return LogCall(call, D3DERR_INVALIDCALL);
    DrawRequest request{type, primitiveCount, elements, false, startVertex, 0, 0};
    return LogCall(call, _Draw(request));
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                     UINT primitiveCount) {
    auto call = [=] {
        return Printed("DrawIndexedPrimitive(%s, %u, %u, %u, %u)", PrimitiveName(type), minIndex, vertexCount,
                       startIndex, primitiveCount);
    };
    if (!inScene || !state.indices || _ElementCount(type, 1) == 0 || primitiveCount > Caps().MaxPrimitiveCount)
        return LogCall(call, D3DERR_INVALIDCALL);
    UINT elements = static_cast<UINT>(_ElementCount(type, primitiveCount));
    if (primitiveCount == 0)
        return LogCall(call);
    UINT indexSize = state.indices->format == D3DFMT_INDEX32 ? 4 : 2;
    // The byte just past the last index used: 6 indices from index 6 on end at byte 24 with 16-bit
    // indices and at 48 with 32-bit ones.
    uint64_t end = (static_cast<uint64_t>(startIndex) + elements) * indexSize;
    if (end > state.indices->length)
        return LogCall(call, D3DERR_INVALIDCALL);
    // Every index is read, so that no draw can make the backend read past the vertex buffer.
    UINT lowest = 0xFFFFFFFFu, highest = 0;
    const BYTE* indices = state.indices->memory + static_cast<size_t>(startIndex) * indexSize;
    for (UINT i = 0; i < elements; ++i) {
        UINT index;
        if (indexSize == 2) {
            uint16_t value;
            // Copied out instead of read through a cast pointer, which keeps clear of alignment
            // and aliasing rules.
            std::memcpy(&value, indices + i * 2, 2);
            index = value;
        } else {
            std::memcpy(&index, indices + i * 4, 4);
        }
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    // Indices count from the base vertex: with base 100, indices 0 to 3 check vertices 100 to 103.
    // The caller's minIndex and vertexCount are only logged; the range checked is the one found in
    // the buffer.
    uint64_t first = static_cast<uint64_t>(state.baseVertexIndex) + lowest;
    uint64_t last = static_cast<uint64_t>(state.baseVertexIndex) + highest;
    if (last > 0xFFFFFFFFu || FAILED(_ValidateVertices(static_cast<UINT>(first), static_cast<UINT>(last))))
        return LogCall(call, D3DERR_INVALIDCALL);
    DrawRequest request{type, primitiveCount, elements, true, 0, startIndex, state.baseVertexIndex};
    return LogCall(call, _Draw(request));
}

}  // namespace d3d8

// ---- Test hooks ------------------------------------------------------------------------------------

namespace d3d8 {

// The pointer leads to the device's own list, not a copy: later calls show up in it,
// ClearRecordedCalls empties it, and it must not be used once the device is destroyed. A null
// device gives null.
const std::vector<std::string>* RecordedCalls(IDirect3DDevice8* device) {
    Device* concrete = static_cast<Device*>(device);
    return concrete && concrete->IsRecording() ? &concrete->RecordedCalls() : nullptr;
}

void ClearRecordedCalls(IDirect3DDevice8* device) {
    if (device)
        static_cast<Device*>(device)->ClearRecordedCalls();
}

void LoseDeviceAtNextPresent(IDirect3DDevice8* device, int lostAnswers) {
    if (device)
        static_cast<Device*>(device)->LoseAtNextPresent(lostAnswers);
}

}  // namespace d3d8
