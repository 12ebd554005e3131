// Recording GFX and MLT with the objects GFX lends. Creation hands out fakes owned by the
// FakeRenderSystem (or the configured answer: answers.Set("gfxCreateModel", nullptr) makes
// creation fail); destruction records the call, frees the fake and clears the caller's pointer.
// Ids (textures, model types, fonts) count up from 0 unless an answer is configured.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/gfx.h"
#include "tests/support/fake_registration.h"

// A camera that keeps its record, eye and orientation; every projection and test answers as
// configured (visibility tests default to 1). Unless configured, GetSector numbers the 45-degree
// sectors clockwise from +y, GetSectorFlags marks the view direction's sector and 1, 2 or 3 on
// each side (by the field of view; 3 when spanFlag is set) as a projection update would, and
// ProjectWorld projects with the perspective camera's rule (screen x, depth, screen y).
// ProjectRelative also computes its projection from the record and orientation into out (and
// answers out unless configured).
class FakeCamera final : public CameraBaseClass {
public:
    CallLog log;
    CallAnswers answers;
    CameraRecord record{};
    double eye[3] = {0, 0, 0};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t sectorFlags[8] = {};
    bool destroyed = false;
    // Opt-in screen geometry: with projects set, ProjectRelative writes projection into out and
    // answers out, and GetScreenSize writes size x screenScale into both sizes.
    bool projects = false;
    float projection[3] = {0, 0, 0};
    float screenScale = 1.0f;
    // Camera-relative points Unproject writes into out (and answers out) in turn while any are
    // left; after them it answers as configured.
    std::vector<std::array<float, 3>> unprojections;
    // Opt-in parallel projection, as the in-flight map's camera makes it: ProjectWorld does not
    // divide by depth, and half the viewport's width spans far distance x tan(half the field of
    // view) metres.
    bool parallel = false;
    // Opt-in screen test, as a camera makes it: IsOnScreenWithMargin answers (unless configured)
    // whether the depth value lies within 0 to 1 and the point, truncated, inside the viewport
    // widened by the margin.
    bool testsScreen = false;
    explicit FakeCamera(int type) { record.type = type; }

    CameraRecord* GetRecord() override;
    void SetPosition(const double position[3]) override;
    void SetOrientation(const float m[9]) override;
    void GetPosition(double out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetViewDirection(float out[3]) override;
    float* GetScreenSize(float size, float* w, float* h) override;
    float ApplyZoom(float v) override;
    float GetAspectScale() override;
    float GetZoom() override;
    float GetCullDistance(float radius) override;
    int GetSector(double x, double y) override;
    int GetHeadingSector() override;
    const int32_t* GetSectorFlags() override;
    float* ToCameraRelative(float out[3], const double world[3]) override;
    float* ProjectWorld(float out[3], const double world[3]) override;
    float* ProjectRelative(float out[3], const float relative[3]) override;
    float* Unproject(float out[3], const float screen[3], float depth) override;
    int IsOnScreenWithMargin(const float projected[3], int margin) override;
    int IsOnScreen(const float projected[3]) override;
    int ClipToViewportWithMargin(float projected[3], int margin) override;
    int ClipToViewport(float projected[3]) override;
    int IsSphereVisibleOriented(const float sphere[4], const float position[3], const float m[9]) override;
    int IsSphereVisible(const float sphere[4], const float position[3]) override;
    int IsSphereInRangeOriented(const float sphere[4], const float position[3], const float m[9]) override;
    int IsSphereInRange(const float sphere[4], const float position[3]) override;
    int IsBoxVisibleOriented(const float box[6], const float position[3], const float m[9]) override;
    int IsBoxVisible(const float box[6], const float position[3]) override;
    void Update() override;
    void Destroy() override;

private:
    void _UpdateSectorFlags();
};

// A light keeping its record; submissions answer 1 unless configured.
class FakeLight final : public LightClass {
public:
    CallLog log;
    CallAnswers answers;
    LightRecord record{};
    explicit FakeLight(int type) { record.type = type; }

    LightRecord* GetRecord() override;
    int SubmitOriented(const float position[3], const float orientation[9]) override;
    int SubmitAt(const float position[3]) override;
    int Submit() override;
};

// A picture of the configured size (GetWidth, GetHeight answers).
class FakePicture final : public PictureClass {
public:
    CallLog log;
    CallAnswers answers;

    int GetWidth() override;
    int GetHeight() override;
    void Draw(float x, float y, float w, float h) override;
    void DrawPixels(int x, int y) override;
};

// A dynamic mesh with real, zeroed vertex and index arrays of the requested size, so callers can
// fill them; submissions and queues answer 1 unless configured. Each submission or queue records
// its position arguments and then the mesh's vertex, index and primitive counts at the call.
class FakeDynamicMesh final : public DynamicMeshClass {
public:
    CallLog log;
    CallAnswers answers;
    DynamicMeshRecord record{};
    std::vector<unsigned char> vertexBytes;
    std::vector<uint16_t> indexArray;
    FakeDynamicMesh(int vertexCount, int indexCount, int vertexType);

    DynamicMeshRecord* GetRecord() override;
    void UpdateSphere() override;
    void SetPosition(const float position[3]) override;
    void SetOrientation(const float m[9]) override;
    int SubmitAt(const float position[3], const float m[9]) override;
    int SubmitAtPosition(const float position[3]) override;
    int Submit() override;
    int QueueAt(const float position[3], const float m[9]) override;
    int QueueAtPosition(const float position[3]) override;
    int Queue() override;
    int QueueAtUntested(const float position[3], const float m[9]) override;
    int QueueAtPositionUntested(const float position[3]) override;
    int QueueUntested() override;
};

// A model (instance or type master). IsInDrawRange answers 1 and DetachNode null unless
// configured (answers.Set("DetachNode", &child)); FindNode answers -1, counts 0.
class FakeModel final : public ModelClass {
public:
    CallLog log;
    CallAnswers answers;
    int modelType = -1;
    // With hasBoundingBox, GetBoundingBox writes boundingBox (max x, y, z, min x, y, z); without,
    // it leaves the caller's array as it was.
    bool hasBoundingBox = false;
    float boundingBox[6] = {0, 0, 0, 0, 0, 0};
    // What SetOrientation last set; GetOrientation answers it.
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    void SetPosition(const float position[3]) override;
    void SetOrientation(const float m[9]) override;
    void GetWorldPosition(double out[3]) override;
    void GetOrientation(float out[9]) override;
    void GetBoundingBox(float out[6]) override;
    void GetBoundingSphere(float out[4]) override;
    int FindNode(const char* name) override;
    int IsNodeVisible(int node) override;
    void ShowNode(int node, int visible) override;
    void MarkNodeSubtree(int node, int mark) override;
    void GetNodeWorldPosition(int node, double out[3]) override;
    void GetNodeWorldOrientation(int node, float out[9]) override;
    void GetNodePosition(int node, float out[3]) override;
    void GetNodeOrientation(int node, float out[9]) override;
    void SetNodePosition(int node, const float position[3]) override;
    void SetNodeOrientation(int node, const float m[9]) override;
    void RotateNode(int node, const float m[9]) override;
    void RotateNodeX(int node, float angle) override;
    void RotateNodeZ(int node, float angle) override;
    void RotateNodeY(int node, float angle) override;
    void OffsetNodePosition(int node, const float d[3]) override;
    void LoadDamagedOverlay(int node) override;
    void ShowDamagedOverlay(int node, uint16_t show) override;
    void LoadDestroyedOverlay(int node) override;
    void ShowDestroyedOverlay(int node, uint16_t show) override;
    void GetNodeBoundingBox(int node, float out[6]) override;
    void GetNodeBoundingSphere(int node, float out[4]) override;
    int GetAnimationCount() override;
    int GetLastAnimation() override;
    int HasAnimation(int slot) override;
    void SetAnimationTime(int slot, float t) override;
    void SetTransformDirty(int dirty) override;
    void SetDrawAllNodes(int all) override;
    void ClearNodeMarks() override;
    void SubmitAt(const float position[3], const float m[9]) override;
    void SubmitAtPosition(const float position[3]) override;
    void Submit() override;
    void RenderAt(const float position[3], const float m[9]) override;
    void RenderAtPosition(const float position[3]) override;
    void Render() override;
    void UpdateTransforms() override;
    int GetNodeCount() override;
    ModelClass* DetachNode(int node) override;
    MaterialRecord* GetNodeMaterial(int node) override;
    int GetMaterialCount() override;
    MaterialRecord* GetMaterial(int index) override;
    int IsInDrawRange(float distanceSquared) override;
    void EnableShadow(int enabled) override;
    CollisionMeshBuilder* BuildCollisionMesh() override;
    ModelClass* GetMaster() override;
    void OffsetNodeTexCoords(int node, const float uv[2]) override;
};

class FakeRenderSystem final : public RenderSystemInterface, public MultiDeviceInterface {
public:
    CallLog log;
    CallAnswers answers;
    DeviceConfig deviceConfig{};
    RenderConfig renderConfig{};
    SceneEnvironment environment{};       // what gfxSetCamera answers for a camera without its own
    CameraBaseClass* currentCamera = nullptr;
    std::map<int, std::unique_ptr<FakeModel>> modelTypes;  // masters by model type id
    std::vector<std::unique_ptr<FakeCamera>> cameras;
    std::vector<std::unique_ptr<FakeLight>> lights;
    std::vector<std::unique_ptr<FakePicture>> pictures;
    std::vector<std::unique_ptr<FakeDynamicMesh>> meshes;
    std::vector<std::unique_ptr<FakeModel>> models;       // instances
    int nextTextureId = 0;
    std::map<int, std::string> textureFiles;  // the file each texture id of gfxLoadTexture was loaded by
    // Textures made by gfxCreateTexture (16, 24 or 32 bits): their zeroed pixels are what
    // gfxLockTexture hands out, their depth what gfxGetTextureBitDepth answers.
    struct CreatedTexture {
        int size = 0;
        int bitsPerPixel = 0;
        std::vector<unsigned char> pixels;
    };
    std::map<int, CreatedTexture> createdTextures;
    // What gfxGetTextureSize writes for a texture id (nothing for other ids).
    std::map<int, std::pair<int, int>> textureSizes;
    // Every vertex handed to gfxAddColorQuads, in order (the caller's array may be gone).
    std::vector<ColorVertex> colorQuadVertices;
    // Every vertex handed to gfxAddLineVertices, in order.
    std::vector<LineVertex> lineVertices;
    int nextModelType = 0;
    // Called with every model instance gfxCreateModel makes, before it is handed out (a test
    // gives instances their node materials or answers here).
    std::function<void(FakeModel&)> prepareModel;
    // Called with the master of every model type gfxLoadModelType hands out and the name it was
    // loaded by (a test answers BuildCollisionMesh or HasAnimation here).
    std::function<void(FakeModel&, const char*)> prepareModelType;
    std::vector<std::vector<ColorVertex>> colorQuads;  // the vertices of each gfxAddColorQuads
    std::vector<std::vector<int>> reflectionMaps;      // the ids of each gfxSetReflectionMaps
    // gfxFindModelNode answers a name found here (any model type) before its queued answers.
    std::map<std::string, int> nodeIndices;
    int nextFontId = 0;

    // Registers GFX and MLT (at the MLT interface, as the engine does).
    bool Register(Host& host) {
        return RegisterFakeAs<RenderSystemInterface>(host, "GFX", this) &&
               RegisterFakeAs<MultiDeviceInterface>(host, "MLT", this);
    }
    // The master of a model type (made on first use).
    FakeModel* ModelType(int modelType);

    int gfxInitGraphicsSystem(const DeviceConfig* device, const RenderConfig* render) override;
    void gfxGetDeviceConfig(DeviceConfig* out) override;
    void gfxSetDeviceActive(int active) override;
    void gfxExitGraphicsSystem() override;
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
    DynamicMeshClass* gfxCreateDynamicMesh(int vertexCount, int indexCount, int vertexType) override;
    void gfxDestroyDynamicMesh(DynamicMeshClass** mesh) override;
    LightClass* gfxCreateLight(int lightType) override;
    void gfxDestroyLight(LightClass** light) override;
    CameraBaseClass* gfxCreateCamera(int cameraType) override;
    void gfxDestroyCamera(CameraBaseClass** camera) override;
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
    int gfxEnableCulling(int reverse) override;
    int gfxIsShadowEnabled() override;
    int gfxSetClipPlane(const float point[3], const float normal[3]) override;
    int gfxGetQueuedPrimitiveCount() override;
    int gfxGetPrimitiveCount() override;
    int gfxTakeScreenShot(const char* file) override;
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
    int gfxResetRenderLists() override;
    int gfxSetupScene() override;
    int gfxRenderScene() override;
    int gfxRenderQueuedObjects() override;
    int gfxRenderShadowOverlay() override;
    int gfxApplyLights() override;
    int gfxClearLights() override;
    int gfxCreateFont(const FontDesc* font) override;
    int gfxSelectFont(int fontId) override;
    int gfxSetTextColor(const float rgba[4]) override;
    int gfxBeginText() override;
    int gfxEndText() override;
    int gfxDrawText(const char* text, float x, float y, int unused, int flags) override;
    int gfxDrawTextPixels(const char* text, int x, int y, int unused, int flags) override;
    int gfxGetTextExtent(const char* text, float* width, float* height) override;
    int gfxGetTextExtentPixels(const char* text, int* width, int* height) override;
    void* gfxSetPresentWindow(void* window) override;
    int mltGetAdapterCount() override;
    int mltCreateDevice(void* window, const DeviceConfig* config) override;
    int mltGetCurrentDeviceID() override;
    int mltSelectDevice(int deviceId) override;

private:
    template <class T> static bool _Forget(std::vector<std::unique_ptr<T>>& owned, T* object);
    template <class T> T* _Keep(std::vector<std::unique_ptr<T>>& owned, std::unique_ptr<T> made);
};
