// The Direct3D 8 device behind the engine: the device and its presentation parameters, the
// capabilities read from it, the dynamic buffers and state blocks made with it, the materials
// compiled on it, and the per-scene caches that keep unchanged values from being sent again.
#pragma once
#include "core/containers.h"
#include "graphics/device/rasterizer_base.h"
#include "interfaces/material.h"
#include "platform/d3d8/d3d8.h"

constexpr DWORD NO_STATE_BLOCK = 0xFFFFFFFFu;

// What the device can do, read after creation and after every reset.
struct DeviceCapabilities {
    int fogSupported;
    int rangeFogSupported;
    int largestTextureSide;
    int textureStages;
    int depthBuffer;
    int depthBias;
    int dxt1Textures;
    int stencil;
    int bumpEnvironmentMapping;
    int activeLightLimit;
    int renderTargetTextures;
    DWORD magnificationFilter;
    DWORD minificationFilter;
    DWORD mipFilter;
};

// One material compiled on this device: the state blocks that set it again with one call each.
struct CompiledMaterialEntry {
    SHELL_ALLOCATED

    DWORD generalBlock;
    DWORD passBlocks[MATERIAL_GROUP_PASSES];
    int passCount;
    int stageCount;
    int reflectionStage;   // the stage whose texture comes from the reflection maps, -1 none
    int reflectionSetId;   // the reflection maps in force when compiled
    // The record compiled; only compared, so an id that outlived a reset and now names another
    // record's entry is recognised.
    const MaterialRecord* compiledFrom;
};

// The dynamic buffers, one per device vertex format.
enum DeviceVertexBuffer {
    BUFFER_NORMAL,
    BUFFER_NORMAL_2,
    BUFFER_NORMAL_8,
    BUFFER_COLOR,
    BUFFER_COLOR_2,
    BUFFER_COLOR_8,
    BUFFER_LINE,
    BUFFER_TRANSFORMED,
    BUFFER_TRANSFORMED_2,
    BUFFER_TRANSFORMED_8,
    DEVICE_VERTEX_BUFFER_COUNT,
};

class RasterizerClass final : public RasterizerBaseClass {
public:
    RasterizerClass();
    ~RasterizerClass() override;

    int Init(HWND window) override;
    int Shutdown() override;
    int GetAdapterCount() override;
    void SetDisplayMode(const DeviceConfig* config) override;
    HRESULT SetViewport(const int rect[4]) override;
    int BeginScene(HWND window) override;
    HRESULT EndScene() override;
    HRESULT Present() override;
    int IsActive() override { return active; }
    HRESULT Restore() override;
    void ReleaseResources() override;
    HRESULT Clear(const float rgb[3], float z) override;
    HRESULT ClearColor(const float rgb[3]) override;
    HRESULT ClearDepth(float z) override;
    HRESULT ClearStencil(uint32_t value) override;
    HRESULT EnableAntialiasing(int on) override;
    void SetTintLevel(int percent) override;
    void SetTintColor(const float rgba[4]) override;
    // The tint colour set last (r, g, b, a), kept across device resets.
    const float* GetTintColor() const { return tintColour; }
    int EnableFog(int on) override;
    HRESULT SetFogColor(const float rgb[3]) override;
    HRESULT SetFogRange(float start, float end) override;
    HRESULT SetAmbientColor(const float rgb[3]) override;
    int DisableLights() override;
    int TrimLights() override;
    int SetLights(PointerArrayClass* lights) override;
    int AddLights(PointerArrayClass* lights) override;
    int SetCamera(CameraBaseClass* camera) override;
    HRESULT SetWorldTransform(const float position[3], const float orientation[9]) override;
    int SetMaterial(MaterialRecord* material) override;
    int CompileMaterial(MaterialRecord* material) override;
    void DrawMesh(int vertexType, int primitiveCount, const void* vertices, int vertexCount, const uint16_t* indices,
                  int indexCount) override;
    int DrawScreenMesh(int vertexType, int primitiveCount, const void* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount) override;
    int GetPrimitiveCount() override { return primitiveCounter; }
    int SetMaxTextureSize(int size) override;
    int ForgetTexture(int textureId) override;
    int RegisterTexture(int textureId, ImageClass* image, int mipLevels) override;
    void UnregisterTexture(int textureId) override;
    int SetTexturePriority(int textureId, int priority, int preload) override;
    int TakeScreenShot(const char* file) override;
    int CreateFont(const FontDesc* font) override;
    void* SelectFont(int fontId) override;
    void SetTextColor(const float rgba[4]) override;
    int BeginText() override;
    void EndText() override;
    int DrawText(const char* text, float x, float y, int ignored, int flags) override;
    int GetTextExtent(const char* text, int* width, int* height) override;
    int GetMaxTextureSize() override { return capabilities.largestTextureSide; }
    int GetMaxTextureStages() override { return capabilities.textureStages; }
    void SetReflectionMaps(int setId, int count, const int* textureIds) override;
    int CreateRenderTarget(int textureId, int width, int height, int pixelFormat) override;
    HRESULT SetRenderTarget(int textureId) override;
    void SetShadowColor(const float rgba[4]) override;
    void BeginShadowVolumes() override;
    void EndShadowVolumes() override;
    void AddShadowVolume(const float* positions, int vertexCount) override;
    void DrawShadowOverlay() override;
    int HasStencil() override { return capabilities.stencil; }
    int HasDepthBias() override { return capabilities.depthBias; }
    int HasRenderTargets() override { return capabilities.renderTargetTextures; }
    int SetTextureCompression(int enable) override;
    void SetStencilTest(int reference) override;

    // The Direct3D device (null before Init and after Shutdown), for tests that read its log or
    // its front buffer.
    IDirect3DDevice8* GetDirect3DDevice() const { return device; }
    const DeviceCapabilities& GetCapabilities() const { return capabilities; }
    int GetCompiledMaterialCount() const { return compiledMaterials.count; }
    // The colour of the shadow overlay quad; for tests.
    D3DCOLOR GetShadowOverlayColour() const { return shadowOverlayColour; }

private:
    int active = 0;
    IDirect3D8* direct3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    int multisampling = 0;
    D3DPRESENT_PARAMETERS presentParameters{};
    IDirect3DVertexBuffer8* vertexBuffers[DEVICE_VERTEX_BUFFER_COUNT] = {};
    IDirect3DIndexBuffer8* indexBuffer = nullptr;

    // The material in force.
    CompiledMaterialEntry* materialEntry = nullptr;
    MaterialRecord* material = nullptr;
    MaterialStageGroup* stageGroup = nullptr;
    int materialIdInForce = -1;
    int stageGroupIndex = 0;
    int passCount = 0;
    int stageCount = 0;

    int baseLightCount = 0;
    int enabledLightCount = 0;
    int maxTextureSize = 0;
    int fogSwitch = 1;
    // The fog switch and reverse-culling flag as the last SetMaterial left them on the device.
    int fogSwitchInForce = 1;
    int reverseCullingInForce = 0;
    HWND presentWindow = nullptr;

    PointerArrayClass compiledMaterials;  // CompiledMaterialEntry*, indexed by device material id
    PointerArrayClass deviceTextures;     // IDirect3DTexture8*, indexed by texture id
    PointerArrayClass fonts;
    PointerArrayClass renderTargets;
    int selectedFont = -1;
    D3DCOLOR textColour = 0xFFFFFFFFu;

    DWORD sceneDefaultsBlock = NO_STATE_BLOCK;
    DWORD overlayBlock = NO_STATE_BLOCK;
    DWORD savedOverlayBlock = NO_STATE_BLOCK;

    int reflectionSetId = -1;
    int reflectionCount = 0;
    int* reflectionIds = nullptr;
    int reflectionStageRecorded = -1;

    IDirect3DSurface8* renderTargetSurface = nullptr;
    IDirect3DSurface8* depthStencil = nullptr;
    IDirect3DSurface8* renderTargetDepthStencil = nullptr;

    DeviceCapabilities capabilities{};
    int textureCompression = 0;
    int primitiveCounter = 0;

    IDirect3DVertexBuffer8* currentStream = nullptr;
    IDirect3DIndexBuffer8* currentIndices = nullptr;
    DWORD currentFormat = 0;
    float worldMatrix[16] = {};
    int passZeroApplied = 0;

    IDirect3DVertexBuffer8* tintBuffer = nullptr;
    float tintColour[4] = {};
    int tintLevel = 100;
    int tintChanged = 0;

    // Stencil shadow volumes (only with a stencil buffer).
    IDirect3DVertexBuffer8* shadowOverlayBuffer = nullptr;
    IDirect3DVertexBuffer8* shadowVolumeBuffer = nullptr;
    int pendingShadowVertices = 0;
    D3DCOLOR shadowOverlayColour = 0;
    DWORD shadowVolumeBlock = NO_STATE_BLOCK;
    DWORD savedShadowVolumeBlock = NO_STATE_BLOCK;
    DWORD shadowOverlayBlock = NO_STATE_BLOCK;
    DWORD savedShadowOverlayBlock = NO_STATE_BLOCK;

    // Set by ReleaseResources and cleared once they are made again: Restore remakes them also
    // when the device itself was never lost.
    int resourcesReleased = 0;
    int holdsDirect3d = 0;  // this device counts as a user of the shared Direct3D object

    static IDirect3D8* s_direct3d;
    static int s_direct3dUses;

    // Device creation and recovery.
    D3DFORMAT _DepthFormat() const;
    void _ReadCapabilities();
    int _CreateResources();
    void _RecordSceneDefaults();
    void _RecordOverlay(DWORD* token);
    void _MakeTextureTable();
    void _UnbindBuffers();
    void _FreeCompiledMaterials();
    void _DeleteBlock(DWORD* token);

    // Draw paths.
    int _CreateBuffers();
    void _ReleaseBuffers();
    void _Bind(IDirect3DVertexBuffer8* buffer, IDirect3DIndexBuffer8* indices, DWORD format, UINT stride);
    bool _FitsBuffers(const char* operation, int vertexCount, const uint16_t* indices, int indexCount);
    bool _FillIndices(const uint16_t* indices, int indexCount);
    BYTE* _LockVertices(int buffer, UINT bytes);
    bool _FillVertices(int buffer, int vertexType, const void* vertices, int vertexCount);
    bool _FillScreenVertices(int buffer, int vertexType, const void* vertices, int vertexCount);
    void _DrawPasses(int firstPass, int lastPass, bool indexed, D3DPRIMITIVETYPE type, int vertexCount,
                     int primitiveCount);

    // Material states.
    void _SetGeneralStates(const MaterialRecord* record);
    void _SetStageStates(int pass);
    bool _SetStageTexture(int deviceStage, const MaterialTextureStage& stage);
    void _ApplyPass(int pass);
    void _SetMaterialDirectly(MaterialRecord* record);
    void _Compile(MaterialRecord* record, int deviceId);

    // Frame states.
    void _RebuildTintQuad();
    // The orthographic clip scales that agree with where the parallel camera puts points.
    static void _ParallelScale(CameraBaseClass* camera, const float axes[9], float* scaleX, float* scaleY);
    void _DrawTint();

    // Stencil shadow volumes.
    void _CreateShadowResources();
    void _ReleaseShadowResources();
    void _RecordShadowVolumeStates(DWORD* token);
    void _RecordShadowOverlayStates(DWORD* token);
    void _DrawPendingShadowVolumes();

    // Device textures and render targets.
    bool _InsideTextureTable(int textureId) const;
    int _MakeRenderTargetTexture(int textureId, int width, int height);
    void _RemakeRenderTargets();
    void _FreeRenderTargets();

    // The font table.
    void _ReleaseFontObjects();
    void _RemakeFontObjects();
    void _FreeFonts();
    // Draws every font's open text batch (at the end of a scene).
    void _FlushFonts();

public:
    // The font table's font (TextFontClass) of an id, null outside the table; for tests.
    void* GetFont(int fontId) const { return fonts.Get(fontId); }
    // The Direct3D texture of an id, null when the entry is empty; for the font and tests.
    IDirect3DTexture8* GetDeviceTexture(int textureId) const {
        return static_cast<IDirect3DTexture8*>(deviceTextures.Get(textureId));
    }
};
