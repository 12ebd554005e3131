// The device: every state, binding, state block and object of one Direct3D device, validated
// and logged here, and drawn by its backend.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/backend.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/device_state.h"
#include "platform/d3d8/direct3d.h"
#include "platform/d3d8/display_refresh.h"
#include "platform/d3d8/resources.h"

namespace d3d8 {

// The state setters check their arguments, write either to `state` or, while a block is being
// recorded, to recordingBlock, and then log the call with its result. Changes to `state` raise
// counters in `versions`, one per StateGroup, by which a backend notices what it has to rebuild.
// The constructor and destructor are private, so a Device is obtained through Create and its
// holder gives it up through Release, not with delete.
class Device final : public IDirect3DDevice8 {
public:
    static HRESULT Create(Direct3D* direct3d, const D3DPRESENT_PARAMETERS& parameters, Device** device);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetFrontBuffer(IDirect3DSurface8* destination) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;

    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD rectCount, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE type, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE type, DWORD* value) override;

    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(DWORD* token) override;
    HRESULT ApplyStateBlock(DWORD token) override;
    HRESULT CaptureStateBlock(DWORD token) override;
    HRESULT DeleteStateBlock(DWORD token) override;

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT SetVertexShader(DWORD fvf) override;

    // ---- For the layer's own objects -----------------------------------------------------------
    DeviceBackend& Backend() { return *backend; }
    // Returns a reference into the Direct3D object rather than a copy, so it stays valid only as
    // long as that object does.
    const D3DCAPS8& Caps() const { return direct3d->caps; }
    bool IsRecording() const { return direct3d->kind == BackendKind::Recording; }
    bool SamplesTexture(D3DFORMAT format) const { return direct3d->SamplesTexture(format); }
    // Appends a line to the call log (recording backend only) and returns the result unchanged.
    // The text is a function, so that nothing is formatted when there is no log.
    template <typename Text>
    HRESULT LogCall(const Text& text, HRESULT result = D3D_OK) {
        // The text function runs only for the recording backend, so it must not do work that the
        // call itself depends on.
        if (IsRecording())
            AppendCall(text(), result);
        // Handing the result back lets a method log and leave in one statement, as in `return
        // LogCall(call, D3DERR_INVALIDCALL)`. With no result given, the call counts as D3D_OK.
        return result;
    }
    // For fixed texts. A string literal fits this overload and the template equally well, and C++
    // then prefers the non-template, so the literal is not called as if it were a function.
    HRESULT LogCall(const char* text, HRESULT result = D3D_OK) {
        if (IsRecording())
            AppendCall(text, result);
        return result;
    }
    void AppendCall(const std::string& call, HRESULT result);
    std::string NextObjectName(const char* kind);

    // This is the live list, not a snapshot: ClearRecordedCalls empties it under anyone still
    // holding the reference.
    const std::vector<std::string>& RecordedCalls() const { return calls; }
    void ClearRecordedCalls() { calls.clear(); }
    void LoseAtNextPresent(int lostAnswers);

    void AddObjectReference() { ++objectReferences; }
    void ReleaseObjectReference();
    // Stores a plain pointer without taking ownership or looking for duplicates. An object must
    // therefore be registered once, and unregistered before it dies, or the list keeps a dangling
    // pointer.
    void RegisterObject(DeviceObject* object) { objects.push_back(object); }
    void UnregisterObject(DeviceObject* object);

private:
    enum class Loss { None, AtNextPresent, Lost, NotReset };

    Device(Direct3D* direct3d, const D3DPRESENT_PARAMETERS& parameters);
    ~Device();

    HRESULT _CreateSwapChain();
    void _DropSwapChain();
    void _ReleaseBindings();
    void _Destroy();
    // A loss that is merely scheduled (AtNextPresent) does not count yet; the device answers as
    // lost in the Lost and NotReset states.
    bool _IsLost() const { return loss == Loss::Lost || loss == Loss::NotReset; }
    // Asks about the depth surface bound now, not about autoDepthStencil, so the answer can change
    // with the bound surfaces.
    bool _HasDepth() const { return depthStencil != nullptr; }
    // A desktop run also shows each presented frame in its window.
    void _ShowInWindow(HWND window);

    // State changes, applied to the device or recorded into the block being recorded.
    void _ApplyRenderState(DWORD type, DWORD value);
    // The _Apply functions do not check indices. The public setters do that before calling them,
    // and _ApplyBlock passes on indices that were checked when the block was recorded.
    void _ApplyStageState(DWORD stage, DWORD type, DWORD value);
    void _ApplyTransform(int slot, const D3DMATRIX& matrix);
    void _ApplyViewport(const D3DVIEWPORT8& viewport);
    void _ApplyMaterial(const D3DMATERIAL8& material);
    void _ApplyLight(DWORD index, const D3DLIGHT8& light);
    void _ApplyLightEnable(DWORD index, bool enable);
    // The slot is passed by reference so that the same code, with the same reference counting,
    // serves both the device's own bindings and those held by a state block.
    void _BindTexture(Texture*& slot, Texture* texture);
    void _BindStream(VertexBuffer*& slot, VertexBuffer* buffer);
    void _BindIndices(IndexBuffer*& slot, IndexBuffer* buffer);
    void _ReleaseBlock(StateBlockContents& block);
    // Leaves the block as it was, so one block can be applied many times.
    void _ApplyBlock(const StateBlockContents& block);
    // Refreshes the values the block already holds; it does not add to or remove from the set of
    // states the block covers.
    void _CaptureBlock(StateBlockContents& block);
    // Returns null for a token that is not in stateBlocks. The map keeps ownership, so the pointer
    // dies with the block's entry.
    StateBlockContents* _Block(DWORD token);

    HRESULT _ValidateVertices(UINT firstVertex, UINT lastVertex) const;
    HRESULT _Draw(const DrawRequest& request);

    // Fixed for the device's whole life. Caps, IsRecording and SamplesTexture read through it
    // without a null check.
    Direct3D* const direct3d;
    std::unique_ptr<DeviceBackend> backend;
    D3DPRESENT_PARAMETERS parameters;
    // Starts at 1 for the reference that belongs to whoever creates the device.
    ULONG publicReferences = 1;
    ULONG objectReferences = 0;
    std::vector<DeviceObject*> objects;
    std::map<std::string, UINT> serials;
    std::vector<std::string> calls;
    // The front buffer as read for the desktop window, kept from frame to frame.
    std::vector<DWORD> windowPixels;

    // DeviceState gives its plain members no initial values, so SetDefaultState has to run before
    // a setter compares against them or a bind function reads a slot.
    DeviceState state;
    // Code that writes to `state` directly, without an _Apply function, has to touch the matching
    // group itself.
    StateVersions versions;
    // Non-null exactly while a block is being recorded. The setters test it to choose their
    // target, and EndStateBlock empties it by moving the block into stateBlocks.
    std::unique_ptr<StateBlockContents> recordingBlock;
    std::map<DWORD, std::unique_ptr<StateBlockContents>> stateBlocks;
    // EndStateBlock hands out the value and then raises it, and deleting a block does not give its
    // number back: after blocks 1 and 2, deleting 1 still makes the next token 3.
    DWORD nextStateBlockToken = 1;

    Surface* backBuffer = nullptr;
    Surface* autoDepthStencil = nullptr;
    // SetViewport measures viewports against this surface, not the back buffer, and refuses them
    // all while it is null.
    Surface* renderTarget = nullptr;
    Surface* depthStencil = nullptr;

    DisplayRefresh refresh = DisplayRefresh::FromEnvironment();
    bool inScene = false;
    bool destroying = false;
    BOOL cursorShown = TRUE;
    Loss loss = Loss::None;
    int lostAnswersLeft = 0;
    int pendingLostAnswers = 0;
};

}  // namespace d3d8
