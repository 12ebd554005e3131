// The device object the engine draws through: one Direct3D device on one display adapter. The
// operations are in the order of the device's operation table; HRESULT results are Direct3D's
// and informative only.
#pragma once
#include <cstdint>

#include "core/shell.h"
#include "platform/d3d8/windows_types.h"

struct DeviceConfig;
struct MaterialRecord;
struct FontDesc;
class CameraBaseClass;
class ImageClass;
class PointerArrayClass;

class RasterizerBaseClass {
public:
    SHELL_ALLOCATED

    // Frees the device's tables; Shutdown must have released the device first.
    virtual ~RasterizerBaseClass() = default;
    // Creates the device into the window; 1 ok, 0 failed (traced).
    virtual int Init(HWND window) = 0;
    // Releases everything; the Direct3D object goes with the last device.
    virtual int Shutdown() = 0;
    // Display adapters, -1 without a Direct3D object.
    virtual int GetAdapterCount() = 0;
    // Takes a new display mode and changes nothing.
    virtual void SetDisplayMode(const DeviceConfig* config) = 0;
    // Left, top, right, bottom (inclusive pixels); null: the whole display.
    virtual HRESULT SetViewport(const int rect[4]) = 0;
    // 1 when a scene began (a lost device is restored first), 0 when it cannot.
    virtual int BeginScene(HWND window) = 0;
    // Draws the screen tint over the scene, then ends it.
    virtual HRESULT EndScene() = 0;
    // Shows the frame; a lost device is restored here.
    virtual HRESULT Present() = 0;
    virtual int IsActive() = 0;
    // Brings a lost or released device back with fresh resources.
    virtual HRESULT Restore() = 0;
    // Releases every device resource; the device is inactive until Restore.
    virtual void ReleaseResources() = 0;
    virtual HRESULT Clear(const float rgb[3], float z) = 0;
    virtual HRESULT ClearColor(const float rgb[3]) = 0;
    virtual HRESULT ClearDepth(float z) = 0;
    virtual HRESULT ClearStencil(uint32_t value) = 0;
    virtual HRESULT EnableAntialiasing(int on) = 0;
    virtual void SetTintLevel(int percent) = 0;
    virtual void SetTintColor(const float rgba[4]) = 0;
    // Stores the fog switch (no state is sent) and returns it.
    virtual int EnableFog(int on) = 0;
    virtual HRESULT SetFogColor(const float rgb[3]) = 0;
    virtual HRESULT SetFogRange(float start, float end) = 0;
    virtual HRESULT SetAmbientColor(const float rgb[3]) = 0;
    // Device lights; a list is a pointer array of LightRecord pointers.
    virtual int DisableLights() = 0;
    virtual int TrimLights() = 0;
    virtual int SetLights(PointerArrayClass* lights) = 0;
    virtual int AddLights(PointerArrayClass* lights) = 0;
    // View, projection and viewport of the camera.
    virtual int SetCamera(CameraBaseClass* camera) = 0;
    // 0 when the transform is the one in force (nothing sent).
    virtual HRESULT SetWorldTransform(const float position[3], const float orientation[9]) = 0;
    // Makes the material the one in force, compiling it into state blocks when needed.
    virtual int SetMaterial(MaterialRecord* material) = 0;
    virtual int CompileMaterial(MaterialRecord* material) = 0;
    // Camera-relative geometry of a vertex type, one draw per pass of the material in force.
    virtual void DrawMesh(int vertexType, int primitiveCount, const void* vertices, int vertexCount,
                          const uint16_t* indices, int indexCount) = 0;
    // Screen-plane geometry in pixels (vertex types 4 to 7 only).
    virtual int DrawScreenMesh(int vertexType, int primitiveCount, const void* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount) = 0;
    // Primitives drawn since the scene began.
    virtual int GetPrimitiveCount() = 0;
    virtual int SetMaxTextureSize(int size) = 0;
    virtual int ForgetTexture(int textureId) = 0;
    virtual int RegisterTexture(int textureId, ImageClass* image, int mipLevels) = 0;
    virtual void UnregisterTexture(int textureId) = 0;
    virtual int SetTexturePriority(int textureId, int priority, int preload) = 0;
    virtual int TakeScreenShot(const char* file) = 0;
    virtual int CreateFont(const FontDesc* font) = 0;
    virtual void* SelectFont(int fontId) = 0;
    virtual void SetTextColor(const float rgba[4]) = 0;
    virtual int BeginText() = 0;
    virtual void EndText() = 0;
    virtual int DrawText(const char* text, float x, float y, int ignored, int flags) = 0;
    virtual int GetTextExtent(const char* text, int* width, int* height) = 0;
    virtual int GetMaxTextureSize() = 0;
    virtual int GetMaxTextureStages() = 0;
    virtual void SetReflectionMaps(int setId, int count, const int* textureIds) = 0;
    virtual int CreateRenderTarget(int textureId, int width, int height, int pixelFormat) = 0;
    virtual HRESULT SetRenderTarget(int textureId) = 0;
    virtual void SetShadowColor(const float rgba[4]) = 0;
    virtual void BeginShadowVolumes() = 0;
    virtual void EndShadowVolumes() = 0;
    virtual void AddShadowVolume(const float* positions, int vertexCount) = 0;
    virtual void DrawShadowOverlay() = 0;
    virtual int HasStencil() = 0;
    virtual int HasDepthBias() = 0;
    virtual int HasRenderTargets() = 0;
    virtual int SetTextureCompression(int enable) = 0;
    virtual void SetStencilTest(int reference) = 0;
};

// Kind 0 is the Direct3D 8 device; any other kind, or no memory, gives null.
RasterizerBaseClass* CreateRasterizer(int kind);
