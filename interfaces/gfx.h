// GFX and MLT: the graphics engine. Every drawing of the system crosses GFX; the host uses MLT to
// pick among several display devices. Ids handed out are ints, -1 for none (textures, model
// types, fonts); objects lent are in graphics_objects.h. Screen operations take pixels or
// fractions of the display size; drawing operations act only inside a scene (between
// gfxBeginScene and gfxEndScene) and return 0 outside one.
#pragma once
#include <cstdint>

#include "interfaces/graphics_objects.h"

class IniFileClass;
class ImageClass;
struct FontDesc;
struct MaterialRecord;

// The graphics device set-up (14 words).
struct DeviceConfig {
    int32_t deviceId;
    int32_t displayWidth;     // pixels
    int32_t displayHeight;
    int32_t colourDepth;      // bits per pixel
    int32_t fullScreen;
    int32_t deviceWord5;      // device-creation words
    int32_t deviceWord6;
    int32_t maxVertexCount;   // immediate vertex buffer, shadow volume vertex limit
    int32_t maxIndexCount;    // immediate index buffer, silhouette edge limit
    int32_t maxTextureCount;  // initial texture list capacity
    int32_t maxModelType;     // model list capacity
    int32_t maxMeshPerScene;  // each per-frame mesh list
    int32_t maxModelPerScene; // initial per-frame model list
    int32_t maxLightPerScene;
};

// Rendering choices (5 words).
struct RenderConfig {
    int32_t maxTextureSize;
    int32_t reserved1;       // kept, never read
    int32_t reserved2;
    int32_t objectDetail;    // 0 low, 1 medium, 2 and above high
    int32_t shadowsAllowed;  // 0: no shadow pass whatever gfxEnableShadows says
};

// Immediate-drawing vertices. In screen-plane drawing x holds the screen x and z the screen y
// (pixels); in 3-D drawing x, y, z are camera-relative metres. Colours are 0..1.
struct LineVertex {
    float x, y, z;
    float red, green, blue, alpha;
};

struct ColorVertex {
    float x, y, z;
    float red, green, blue, alpha;
    float u, v;
};

class RenderSystemInterface {
public:
    // Starts the engine and its device; 1 ok, 0 failed. A second call hands a new display mode
    // to the device of the same id and returns 1.
    virtual int gfxInitGraphicsSystem(const DeviceConfig* device, const RenderConfig* render) = 0;
    virtual void gfxGetDeviceConfig(DeviceConfig* out) = 0;
    // 0 releases device resources, 1 restores a lost device.
    virtual void gfxSetDeviceActive(int active) = 0;
    virtual void gfxExitGraphicsSystem() = 0;
    // Folder model and texture loading start from; null or empty: ".\".
    virtual void gfxSetDataPath(const char* folder) = 0;
    // Never null unless memory is short (an unreadable file gives an empty picture).
    virtual PictureClass* gfxCreatePicture(const char* file) = 0;
    // Frees it and clears *picture.
    virtual void gfxDestroyPicture(PictureClass** picture) = 0;
    // Model type id, -1 on failure. Without a LOD file an already loaded name gives its id.
    virtual int gfxLoadModelType(const char* name, const char* lodFile, int keepMipMaps) = 0;
    // Ends the type for every user; callers destroy their instances first.
    virtual void gfxReleaseModelType(int modelType) = 0;
    // Node index in the type's master, -1.
    virtual int gfxFindModelNode(int modelType, const char* nodeName) = 0;
    // The type's master, null for an invalid id.
    virtual ModelClass* gfxGetModelType(int modelType) = 0;
    // A new instance in a texture set, with four decal numbers or null.
    virtual ModelClass* gfxCreateModelWithTextureSet(int modelType, int textureSet, const int16_t* decalNumbers) = 0;
    // A new instance, null for an invalid id.
    virtual ModelClass* gfxCreateModel(int modelType) = 0;
    // Frees the model and clears *model; null does nothing.
    virtual void gfxDestroyModel(ModelClass** model) = 0;
    virtual DynamicMeshClass* gfxCreateDynamicMesh(int vertexCount, int indexCount, int vertexType) = 0;
    virtual void gfxDestroyDynamicMesh(DynamicMeshClass** mesh) = 0;
    // A light of LightType with a zeroed record; null when memory is short.
    virtual LightClass* gfxCreateLight(int lightType) = 0;
    virtual void gfxDestroyLight(LightClass** light) = 0;
    // CameraType 0 or 1; null for any other type.
    virtual CameraBaseClass* gfxCreateCamera(int cameraType) = 0;
    virtual void gfxDestroyCamera(CameraBaseClass** camera) = 0;
    // Makes camera (not null) current; returns the scene environment now in force.
    virtual SceneEnvironment* gfxSetCamera(CameraBaseClass* camera) = 0;
    virtual CameraBaseClass* gfxGetCamera() = 0;
    virtual int gfxGetMaxTextureSize() = 0;
    virtual int gfxGetMaxTextureStages() = 0;
    virtual int gfxSetMaxTextureSize(int size) = 0;
    virtual int gfxSetTextureCompression(int enable) = 0;
    // Texture id, -1. A name already loaded gains a reference and gives the same id.
    virtual int gfxLoadTexture(const char* file, int discardImage, int mipLevels) = 0;
    // The image stays the caller's.
    virtual int gfxCreateTextureFromImage(ImageClass* image, int mipLevels) = 0;
    // An empty size x size texture of 16, 24 or 32 bits per pixel; -1 for other depths.
    virtual int gfxCreateTexture(int size, int bitsPerPixel, int mipLevels) = 0;
    // One reference less; invalid ids are ignored.
    virtual void gfxReleaseTexture(int textureId) = 0;
    virtual void gfxReleaseAllTextures() = 0;
    virtual void gfxSetTexturePriority(int textureId, int priority, int flag) = 0;
    // Bits per pixel, 0 for an invalid id.
    virtual int gfxGetTextureBitDepth(int textureId) = 0;
    // Outputs unchanged when the texture keeps no image.
    virtual void gfxGetTextureSize(int textureId, int* width, int* height) = 0;
    // 1 and the pixel buffer (rows top-down); 0 and null when not lockable.
    virtual int gfxLockTexture(int textureId, void** pixels) = 0;
    // Clears *pixels in every case.
    virtual void gfxUnlockTexture(int textureId, void** pixels) = 0;
    // A 0x00RRGGBB colour as a pixel value of the texture's format; 0 for an invalid id.
    virtual uint32_t gfxMakeTexturePixel(int textureId, uint32_t rgb) = 0;
    // The 0x00RRGGBB colour of a pixel value; returns out.
    virtual uint32_t* gfxGetTexturePixelColor(uint32_t* out, int textureId, uint32_t pixel) = 0;
    // Reads a material section and registers it; 1 ok, 0 when the section does not read.
    virtual int gfxLoadMaterial(MaterialRecord* out, IniFileClass* ini, const char* section) = 0;
    // Loads the material's stage textures; 1.
    virtual int gfxRegisterMaterial(MaterialRecord* material) = 0;
    virtual MaterialRecord* gfxCompileMaterial(MaterialRecord* material) = 0;
    virtual int gfxSetReflectionMaps(int setId, int count, const int* textureIds) = 0;
    // Sides rounded up to powers of two; -1 when the devices cannot make it.
    virtual int gfxCreateRenderTargetTexture(int width, int height, int bitsPerPixel) = 0;
    // -1 draws to the back buffer again.
    virtual int gfxSetRenderTarget(int textureId) = 0;
    // Immediate batches.
    virtual void gfxBeginPrimitives(int primitiveType) = 0;
    virtual void gfxEndPrimitives() = 0;
    // Returns the material in force before.
    virtual MaterialRecord* gfxSetPrimitiveMaterial(MaterialRecord* material) = 0;
    virtual void gfxSetPrimitiveTexture(int textureId, int flag) = 0;
    // Non-zero: vertices are camera-relative 3-D points; 0: screen-plane pixels.
    virtual int gfxSetPrimitives3D(int enable) = 0;
    virtual void gfxAddLineVertex(const LineVertex* vertex) = 0;
    virtual void gfxAddColorVertex(const ColorVertex* vertex) = 0;
    virtual void gfxAddLineVertices(int count, const LineVertex* vertices) = 0;
    virtual void gfxAddColorVertices(int count, const ColorVertex* vertices) = 0;
    virtual void gfxAddColorQuads(int quadCount, const ColorVertex* vertices) = 0;
    // Left, top, right, bottom in pixels; null: the whole display.
    virtual int gfxSetViewport(const int rect[4]) = 0;
    virtual int gfxDrawLine3D(const float a[3], const float b[3], const float rgba[4]) = 0;
    virtual int gfxDrawLine(const float a[2], const float b[2], const float rgba[4]) = 0;
    virtual int gfxDrawLinePixels(const int a[2], const int b[2], const float rgba[4]) = 0;
    virtual int gfxDrawRectangle(const float topLeft[2], const float bottomRight[2], const float rgba[4]) = 0;
    virtual int gfxDrawRectanglePixels(const int a[2], const int b[2], const float rgba[4]) = 0;
    virtual int gfxFillRectangle(const float a[2], const float b[2], const float rgba[4]) = 0;
    virtual int gfxFillRectanglePixels(const int a[2], const int b[2], const float rgba[4]) = 0;
    virtual void gfxDrawTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, int flag) = 0;
    virtual void gfxDrawTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, int flag) = 0;
    virtual void gfxDrawTexture(float x, float y, float w, float h, int textureId, int flag) = 0;
    virtual void gfxDrawTexturePixels(int x, int y, int w, int h, int textureId, int flag) = 0;
    virtual void gfxDrawRotatedTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, float angle) = 0;
    virtual void gfxDrawRotatedTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, float angle) = 0;
    virtual void gfxDrawRotatedTexture(float x, float y, float w, float h, int textureId, float angle) = 0;
    virtual void gfxDrawRotatedTexturePixels(int x, int y, int w, int h, int textureId, float angle) = 0;
    // The default scene environment (a camera's own environment is not touched); each returns
    // or keeps the value written.
    virtual int gfxEnableLighting(int enable) = 0;
    virtual void gfxSetAmbientColor(const float rgb[3]) = 0;
    virtual void gfxSetBackgroundColor(const float rgb[3]) = 0;
    virtual int gfxEnableFog(int enable) = 0;
    virtual void gfxSetFogColor(const float rgb[3]) = 0;
    // Metres.
    virtual void gfxSetFogRange(float start, float end) = 0;
    virtual int gfxEnableShadows(int enable) = 0;
    virtual int gfxSetShadowIntensity(float intensity) = 0;
    // Non-zero reverses every material's cull winding (mirror passes).
    virtual int gfxEnableCulling(int reverse) = 0;
    virtual int gfxIsShadowEnabled() = 0;
    virtual int gfxSetClipPlane(const float point[3], const float normal[3]) = 0;
    // Primitives queued in this frame so far.
    virtual int gfxGetQueuedPrimitiveCount() = 0;
    virtual int gfxGetPrimitiveCount() = 0;
    // 1 when the file was written.
    virtual int gfxTakeScreenShot(const char* file) = 0;
    // A frame of its own: begin, clear to the colour, end and present.
    virtual int gfxClearScreen(const float rgb[3]) = 0;
    virtual int gfxEnableAntialiasing(int enable) = 0;
    virtual void gfxSetScreenTintLevel(int percent) = 0;
    virtual void gfxSetScreenTintColor(const float rgba[4]) = 0;
    // Clears inside a scene; 0 outside one.
    virtual int gfxClearViewport() = 0;
    virtual int gfxClearDepth() = 0;
    virtual int gfxClearStencil() = 0;
    // 0 when the device cannot begin a scene.
    virtual int gfxBeginScene() = 0;
    virtual int gfxEndScene() = 0;
    virtual int gfxPresent() = 0;
    virtual int gfxClearClipPlane() = 0;
    // Empties the frame's lists inside a scene (-1); 0 outside one.
    virtual int gfxResetRenderLists() = 0;
    // Camera update, ambient light and fog of the scene.
    virtual int gfxSetupScene() = 0;
    // Draws and empties the render queue.
    virtual int gfxRenderScene() = 0;
    // Draws the frame lists: meshes before the models, the models, the other meshes.
    virtual int gfxRenderQueuedObjects() = 0;
    virtual int gfxRenderShadowOverlay() = 0;
    virtual int gfxApplyLights() = 0;
    virtual int gfxClearLights() = 0;
    // Font id, -1 on failure.
    virtual int gfxCreateFont(const FontDesc* font) = 0;
    virtual int gfxSelectFont(int fontId) = 0;
    virtual int gfxSetTextColor(const float rgba[4]) = 0;
    // Text queued until gfxEndScene is drawn over everything else.
    virtual int gfxBeginText() = 0;
    virtual int gfxEndText() = 0;
    // At a position in fractions of the display (rounded to whole pixels); unused is ignored.
    virtual int gfxDrawText(const char* text, float x, float y, int unused, int flags) = 0;
    virtual int gfxDrawTextPixels(const char* text, int x, int y, int unused, int flags) = 0;
    // Extent in fractions of the display.
    virtual int gfxGetTextExtent(const char* text, float* width, float* height) = 0;
    virtual int gfxGetTextExtentPixels(const char* text, int* width, int* height) = 0;
    // Window that scenes begin and present into (null: the device's own); returns it.
    virtual void* gfxSetPresentWindow(void* window) = 0;
};

// MLT: the host's choice among display devices.
class MultiDeviceInterface {
public:
    // Display adapters; -1 without a current device.
    virtual int mltGetAdapterCount() = 0;
    // 1 ok, 0 failed; window null: the application's window.
    virtual int mltCreateDevice(void* window, const DeviceConfig* config) = 0;
    virtual int mltGetCurrentDeviceID() = 0;
    // 1 ok, 0 when no device has that id.
    virtual int mltSelectDevice(int deviceId) = 0;
};
