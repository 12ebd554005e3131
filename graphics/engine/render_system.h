// The engine object behind GFX and MLT: the device, the render queue, the frame's lists and
// lights, the current camera and the default scene environment, and the frame protocol every
// other library draws through.
#pragma once
#include "core/containers.h"
#include "interfaces/gfx.h"

// Declares the one object that serves both the graphics interface and the multi-device interface.
// It owns the per-frame storage: two mesh lists, a model list and an array of light records, which
// are filled through the AddFrame methods, consumed by the render calls and emptied by
// gfxResetRenderLists. The device, the render queue and the current camera are not members but
// live in the shared g_RenderEngine values, so this object and the rest of the engine see the same
// ones. gfxInitGraphicsSystem has to succeed before objects can be created or frames drawn.
class RasterizerBaseClass;

// Final, with two interface bases, so a pointer to one interface is not interchangeable with a
// pointer to the other without a proper cast.
class RenderSystemClass final : public RenderSystemInterface, public MultiDeviceInterface {
public:
    RenderSystemClass();
    // Releases the frame storage only; gfxExitGraphicsSystem must be called to take down the
    // device and the queue.
    ~RenderSystemClass();

    // What InitDLL does to the object when the library starts.
    void ResetForLibraryStart();

    // Frame lists (see frame_lists.h).
    int AddFrameLight(const LightRecord* record);
    // A nonzero first places the mesh before the models, zero after them. Returns 0 for a null
    // mesh or a full list, and the mesh is then simply not part of the frame.
    int AddFrameMesh(DynamicMeshClass* mesh, int first);
    // Keeps the pointer without taking ownership, so the model has to outlive the rendering of the
    // frame.
    int AddFrameModel(ModelClass* model);
    // Makes the data folder the current folder (model loading starts there).
    int EnterDataFolder();
    // Points into the object itself, so the text changes with the next gfxSetDataPath.
    const char* GetDataFolder() const { return dataFolder; }
    // Counts the records collected since the last gfxResetRenderLists or gfxClearLights, not the
    // lights that exist.
    int GetLightRecordCount() const { return lightCount; }

    // ---- GFX ----
    int gfxInitGraphicsSystem(const DeviceConfig* device, const RenderConfig* render) override;
    void gfxGetDeviceConfig(DeviceConfig* out) override;
    // Follows the application gaining or losing the display: releases the device's resources when
    // inactive and restores them when active again.
    void gfxSetDeviceActive(int active) override;
    // Harmless when the system was not started. Full screen mode is undone after the device is
    // gone.
    void gfxExitGraphicsSystem() override;
    // Null or an empty string brings back the default folder.
    void gfxSetDataPath(const char* folder) override;
    PictureClass* gfxCreatePicture(const char* file) override;
    void gfxDestroyPicture(PictureClass** picture) override;
    int gfxLoadModelType(const char* name, const char* lodFile, int keepMipMaps) override;
    void gfxReleaseModelType(int modelType) override;
    int gfxFindModelNode(int modelType, const char* nodeName) override;
    ModelClass* gfxGetModelType(int modelType) override;
    ModelClass* gfxCreateModelWithTextureSet(int modelType, int textureSet, const int16_t* decalNumbers) override;
    ModelClass* gfxCreateModel(int modelType) override;
    void gfxDestroyModel(ModelClass** model) override;
    // Returns null until the graphics system has started, like the light and camera creators
    // below.
    DynamicMeshClass* gfxCreateDynamicMesh(int vertexCount, int indexCount, int vertexType) override;
    void gfxDestroyDynamicMesh(DynamicMeshClass** mesh) override;
    LightClass* gfxCreateLight(int lightType) override;
    // Takes the address of the caller's pointer so that it can be nulled after the delete; a null
    // address or a null light is ignored.
    void gfxDestroyLight(LightClass** light) override;
    CameraBaseClass* gfxCreateCamera(int cameraType) override;
    // If the camera is the current one, the frame falls back to no camera and the default
    // environment before it is destroyed.
    void gfxDestroyCamera(CameraBaseClass** camera) override;
    // Returns the environment now in force, which is the camera's own if it has one and otherwise
    // the default.
    SceneEnvironment* gfxSetCamera(CameraBaseClass* camera) override;
    CameraBaseClass* gfxGetCamera() override;
    int gfxGetMaxTextureSize() override;
    int gfxGetMaxTextureStages() override;
    int gfxSetMaxTextureSize(int size) override;
    int gfxSetTextureCompression(int enable) override;
    int gfxLoadTexture(const char* file, int discardImage, int mipLevels) override;
    int gfxCreateTextureFromImage(ImageClass* image, int mipLevels) override;
    int gfxCreateTexture(int size, int bitsPerPixel, int mipLevels) override;
    void gfxReleaseTexture(int textureId) override;
    void gfxReleaseAllTextures() override;
    void gfxSetTexturePriority(int textureId, int priority, int flag) override;
    int gfxGetTextureBitDepth(int textureId) override;
    void gfxGetTextureSize(int textureId, int* width, int* height) override;
    int gfxLockTexture(int textureId, void** pixels) override;
    void gfxUnlockTexture(int textureId, void** pixels) override;
    uint32_t gfxMakeTexturePixel(int textureId, uint32_t rgb) override;
    uint32_t* gfxGetTexturePixelColor(uint32_t* out, int textureId, uint32_t pixel) override;
    int gfxLoadMaterial(MaterialRecord* out, IniFileClass* ini, const char* section) override;
    int gfxRegisterMaterial(MaterialRecord* material) override;
    // Compiles only while the material's deviceId is -1, so calling it again for a compiled
    // material costs nothing.
    MaterialRecord* gfxCompileMaterial(MaterialRecord* material) override;
    int gfxSetReflectionMaps(int setId, int count, const int* textureIds) override;
    int gfxCreateRenderTargetTexture(int width, int height, int bitsPerPixel) override;
    int gfxSetRenderTarget(int textureId) override;
    void gfxBeginPrimitives(int primitiveType) override;
    void gfxEndPrimitives() override;
    MaterialRecord* gfxSetPrimitiveMaterial(MaterialRecord* material) override;
    void gfxSetPrimitiveTexture(int textureId, int flag) override;
    int gfxSetPrimitives3D(int enable) override;
    void gfxAddLineVertex(const LineVertex* vertex) override;
    void gfxAddColorVertex(const ColorVertex* vertex) override;
    void gfxAddLineVertices(int count, const LineVertex* vertices) override;
    void gfxAddColorVertices(int count, const ColorVertex* vertices) override;
    void gfxAddColorQuads(int quadCount, const ColorVertex* vertices) override;
    int gfxSetViewport(const int rect[4]) override;
    int gfxDrawLine3D(const float a[3], const float b[3], const float rgba[4]) override;
    int gfxDrawLine(const float a[2], const float b[2], const float rgba[4]) override;
    int gfxDrawLinePixels(const int a[2], const int b[2], const float rgba[4]) override;
    int gfxDrawRectangle(const float topLeft[2], const float bottomRight[2], const float rgba[4]) override;
    int gfxDrawRectanglePixels(const int a[2], const int b[2], const float rgba[4]) override;
    int gfxFillRectangle(const float a[2], const float b[2], const float rgba[4]) override;
    int gfxFillRectanglePixels(const int a[2], const int b[2], const float rgba[4]) override;
    void gfxDrawTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, int flag) override;
    void gfxDrawTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, int flag) override;
    void gfxDrawTexture(float x, float y, float w, float h, int textureId, int flag) override;
    void gfxDrawTexturePixels(int x, int y, int w, int h, int textureId, int flag) override;
    void gfxDrawRotatedTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, float angle) override;
    void gfxDrawRotatedTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, float angle) override;
    void gfxDrawRotatedTexture(float x, float y, float w, float h, int textureId, float angle) override;
    void gfxDrawRotatedTexturePixels(int x, int y, int w, int h, int textureId, float angle) override;
    int gfxEnableLighting(int enable) override;
    void gfxSetAmbientColor(const float rgb[3]) override;
    void gfxSetBackgroundColor(const float rgb[3]) override;
    int gfxEnableFog(int enable) override;
    void gfxSetFogColor(const float rgb[3]) override;
    void gfxSetFogRange(float start, float end) override;
    int gfxEnableShadows(int enable) override;
    int gfxSetShadowIntensity(float intensity) override;
    // The argument is stored as the reverse culling switch, so zero means normal culling, not
    // culling off.
    int gfxEnableCulling(int reverse) override;
    int gfxIsShadowEnabled() override;
    int gfxSetClipPlane(const float point[3], const float normal[3]) override;
    int gfxGetQueuedPrimitiveCount() override;
    // Asks the device for its count, while gfxGetQueuedPrimitiveCount asks the mesh queue, whose
    // count restarts at each gfxBeginScene.
    int gfxGetPrimitiveCount() override;
    int gfxTakeScreenShot(const char* file) override;
    // A complete scene of its own, presented at once; not for use between gfxBeginScene and
    // gfxEndScene.
    int gfxClearScreen(const float rgb[3]) override;
    int gfxEnableAntialiasing(int enable) override;
    void gfxSetScreenTintLevel(int percent) override;
    void gfxSetScreenTintColor(const float rgba[4]) override;
    int gfxClearViewport() override;
    int gfxClearDepth() override;
    int gfxClearStencil() override;
    int gfxBeginScene() override;
    int gfxEndScene() override;
    int gfxPresent() override;
    int gfxClearClipPlane() override;
    // Call it inside the scene and before adding the frame's objects, since it discards whatever
    // the lists hold.
    int gfxResetRenderLists() override;
    int gfxSetupScene() override;
    int gfxRenderScene() override;
    // Covers gfxSetupScene and gfxRenderScene, so callers using it need neither.
    int gfxRenderQueuedObjects() override;
    int gfxRenderShadowOverlay() override;
    int gfxApplyLights() override;
    int gfxClearLights() override;
    int gfxCreateFont(const FontDesc* font) override;
    int gfxSelectFont(int fontId) override;
    int gfxSetTextColor(const float rgba[4]) override;
    int gfxBeginText() override;
    int gfxEndText() override;
    // Positions are fractions of the display size, while gfxDrawTextPixels takes pixels.
    int gfxDrawText(const char* text, float x, float y, int unused, int flags) override;
    int gfxDrawTextPixels(const char* text, int x, int y, int unused, int flags) override;
    int gfxGetTextExtent(const char* text, float* width, float* height) override;
    int gfxGetTextExtentPixels(const char* text, int* width, int* height) override;
    void* gfxSetPresentWindow(void* window) override;

    // ---- MLT ----
    int mltGetAdapterCount() override;
    int mltCreateDevice(void* window, const DeviceConfig* config) override;
    int mltGetCurrentDeviceID() override;
    int mltSelectDevice(int deviceId) override;

private:
    // Always terminated text, either the default folder or the one last set by gfxSetDataPath.
    char dataFolder[260];
    // Has a fixed capacity of maxMeshPerScene, the same as secondMeshes; a full list refuses
    // further meshes.
    PointerArrayClass firstMeshes;   // drawn before the models
    PointerArrayClass frameModels;
    PointerArrayClass secondMeshes;  // drawn after them
    // Never exceeds lightCapacity, and is the index at which the next record is written.
    int lightCount = 0;
    int lightCapacity = 0;
    // Owned block with room for lightCapacity records; null when there is no light storage.
    LightRecord* lightRecords = nullptr;
    // Target of the lighting, background and fog setters, and the fallback whenever the current
    // camera brings no environment.
    SceneEnvironment defaultEnvironment;
    // Never null: it points to defaultEnvironment or to an environment named by the current
    // camera's record, which this object does not own.
    SceneEnvironment* environment;
    // Sum of both mesh lists at the last gfxResetRenderLists.
    int lastMeshCount = 0;
    int lastModelCount = 0;
    // Largest count seen in either mesh list, traced at shut-down against maxMeshPerScene to show
    // how well the limit fits.
    int peakMeshCount = 0;
    int peakModelCount = 0;
    // Handed to BeginScene for each scene; held as an untyped pointer and cast to a window handle
    // there.
    void* presentWindow = nullptr;

    RasterizerBaseClass* _Device() const;
    void _FreeFrameStorage();
};

extern RenderSystemClass g_RenderSystem;
