// The engine's start and shut-down, the frame protocol, the scene environment and the frame's
// lists and lights.
#include "graphics/engine/render_system.h"

#include <cstring>

#include "core/folders.h"
#include "core/shell.h"
#include "core/strings.h"
#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/cameras.h"
#include "graphics/engine/engine_services.h"
#include "graphics/engine/frame_lists.h"
#include "graphics/engine/lights.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "graphics/models/dynamic_mesh.h"

// Starts and stops the renderer and runs each frame through the rasterizer and the mesh queue,
// both held in the shared g_RenderEngine values. A frame goes from gfxBeginScene through
// gfxResetRenderLists, which works only inside a scene, to filling the lists and lights, then
// gfxRenderQueuedObjects, gfxEndScene and gfxPresent. The insideScene flag gates most of the frame
// calls, which return 0 when it is clear. Scene settings are read through the environment pointer,
// which names either the current camera's environment or the default one.
RenderEngineValues g_RenderEngine;
// Defined after g_RenderEngine in the same file, so it is constructed after it and destroyed
// before it.
RenderSystemClass g_RenderSystem;

namespace {

// Relative to the current folder, so the default follows whatever folder the process is in when
// EnterDataFolder runs.
const char kDefaultDataFolder[] = ".\\";

// A pointer array of fixed capacity: nothing is added once it is full (or was never allocated).
int _AddFixedEntry(PointerArrayClass& list, void* item) {
    // The capacity test comes before Add, so a full list refuses the entry here whatever Add
    // itself would do. With a capacity of 200, the 201st mesh of a frame gets 0 and the list keeps
    // its first 200.
    if (!list.data || list.count >= list.capacity) return 0;
    return list.Add(item) ? 1 : 0;
}

}  // namespace

// The environment pointer must be valid from the start, because frame methods read through it
// without a null test. A zeroed default environment means lighting off, fog off and a black
// background.
RenderSystemClass::RenderSystemClass() {
    StrCopy(dataFolder, kDefaultDataFolder, sizeof dataFolder);
    std::memset(&defaultEnvironment, 0, sizeof defaultEnvironment);
    environment = &defaultEnvironment;
}

// Frees only the frame storage; the device, the queue and the services are taken down by
// gfxExitGraphicsSystem.
RenderSystemClass::~RenderSystemClass() { _FreeFrameStorage(); }

// Saves the FPU control word that the later RestoreFpuControlWord calls bring back, so it has to
// run before the graphics start. It resets the peaks, the shared view reference values, the
// present window and the data folder, but leaves the frame lists and the environment as they are.
void RenderSystemClass::ResetForLibraryStart() {
    SaveFpuControlWord();
    peakMeshCount = peakModelCount = 0;
    g_RenderEngine.referenceFieldOfView = 45.0f;
    g_RenderEngine.referenceWidth = 640.0f;
    g_RenderEngine.referenceHeight = 480.0f;
    g_RenderEngine.multiDeviceMode = 0;
    presentWindow = nullptr;
    g_RenderEngine.shadowsEnabled = 0;
    StrCopy(dataFolder, kDefaultDataFolder, sizeof dataFolder);
}

// Counts and capacity go to zero together with the pointer, so AddFrameLight refuses records until
// gfxInitGraphicsSystem allocates again. Clearing the pointer also lets this run twice without
// freeing the same block again.
void RenderSystemClass::_FreeFrameStorage() {
    firstMeshes.Free();
    secondMeshes.Free();
    frameModels.Free();
    FreeBlockMemory(lightRecords);
    lightRecords = nullptr;
    lightCount = lightCapacity = 0;
}

// Null until a start has created the rasterizer and again after shut-down, so callers either test
// the result or rely on insideScene, which is set only when a device has begun a scene.
RasterizerBaseClass* RenderSystemClass::_Device() const { return g_RenderEngine.rasterizer; }

// ---- Start and shut-down -------------------------------------------------------------------------

int RenderSystemClass::gfxInitGraphicsSystem(const DeviceConfig* device, const RenderConfig* render) {
    if (!device || !render) return 0;
    // A non-null engine marks the system as started. A repeated call builds nothing: it passes the
    // new settings to SetDisplayMode if the device id is the one already in use, and returns 1
    // either way.
    if (g_RenderEngine.engine) {
        if (g_RenderEngine.rasterizer && device->deviceId == g_RenderEngine.deviceConfig.deviceId)
            g_RenderEngine.rasterizer->SetDisplayMode(device);
        return 1;
    }
    g_RenderEngine.engine = this;
    // Both configurations are copied, so the caller's structures need not outlive this call.
    g_RenderEngine.deviceConfig = *device;
    g_RenderEngine.renderConfig = *render;
    g_RenderEngine.multiDeviceMode = 0;
    // A host that draws nothing (a game's host, a headless run) still queues and sorts its meshes,
    // but leaves out the draws: lights, transforms, materials and primitives no one would see.
    g_RenderEngine.drawsNothing = DrawingIsDiscarded();
    bool fullScreen = device->fullScreen != 0;
    if (fullScreen) {
        AppFullScreenPrepare();
        AppFullScreenNotify(0);
    }

    g_RenderEngine.rasterizer = CreateRasterizer(0);
    if (!g_RenderEngine.rasterizer) {
        DebugTrace("...failed to create rasterizer!");
        return 0;
    }
    // The device is bound to the shell's window, so g_Shell.windowHandle has to be filled in
    // before the graphics start.
    if (!g_RenderEngine.rasterizer->Init(static_cast<HWND>(g_Shell.windowHandle))) {
        DebugTrace("...failed to initalize rasterizer!");
        return 0;
    }
    // The window is placed only once the device is up. It goes to the top left corner with the
    // display size, so an 800 by 600 mode gives a window from 0, 0 that is 800 wide and 600 high.
    if (fullScreen) {
        AppFullScreenPrepare();
        AppFullScreenPlaceWindow(0, 0, device->displayWidth, device->displayHeight);
        AppFullScreenNotify(0);
    }
    g_RenderEngine.rasterizer->SetMaxTextureSize(render->maxTextureSize);

    g_RenderEngine.meshRender = new MeshRenderClass;
    if (!g_RenderEngine.meshRender) {
        DebugTrace("...failed to allocate memory for mesh render!");
        return 0;
    }
    int queueReady = g_RenderEngine.meshRender->Init();
    if (!queueReady) {
        DebugTrace("...failed to initalize mesh render!");
        return 0;
    }
    StartEngineServices();

    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    // Drops any storage still held before the lists are sized from the stored configuration.
    _FreeFrameStorage();
    // Each of the two mesh lists gets the full maxMeshPerScene, so a limit of 500 allows 500
    // meshes before the models and another 500 after them.
    if (firstMeshes.Allocate(config.maxMeshPerScene)) firstMeshes.fixed = 1;
    if (secondMeshes.Allocate(config.maxMeshPerScene)) secondMeshes.fixed = 1;
    frameModels.Allocate(config.maxModelPerScene);
    // The model list is not marked fixed, and AddFrameModel goes straight to Add without the
    // capacity test the mesh lists have.
    frameModels.fixed = 0;
    // A limit below one is not an error for the start: it leaves lightRecords null and
    // lightCapacity at 0, and every AddFrameLight call then returns 0. The same holds when the
    // allocation fails.
    if (config.maxLightPerScene < 1) {
        DebugTrace("Block memory of size %d not allocated...", config.maxLightPerScene);
    } else {
        int bytes = config.maxLightPerScene * static_cast<int>(sizeof(LightRecord));
        lightRecords = static_cast<LightRecord*>(AllocBlockMemory(bytes));
        if (lightRecords) {
            std::memset(lightRecords, 0, static_cast<size_t>(bytes));
            // Capacity is set only after the block exists, so it never promises room that was not
            // allocated.
            lightCapacity = config.maxLightPerScene;
        } else {
            DebugTrace("Unable to allocate block memory of size %d!", bytes);
        }
    }

    g_RenderEngine.insideScene = 0;
    g_RenderEngine.shadowsEnabled = 0;
    g_RenderEngine.reverseCulling = 0;
    std::memset(&defaultEnvironment, 0, sizeof defaultEnvironment);
    environment = &defaultEnvironment;
    // Puts the saved FPU control word back, so a precision change made during device creation does
    // not reach the caller's arithmetic.
    RestoreFpuControlWord();
    presentWindow = nullptr;
    return queueReady;
}

void RenderSystemClass::gfxGetDeviceConfig(DeviceConfig* out) {
    if (out) *out = g_RenderEngine.deviceConfig;
}

// Acts only on a change of state: an inactive device is restored when activated, an active one
// releases its resources when deactivated, and a repeated call with the same value does nothing.
void RenderSystemClass::gfxSetDeviceActive(int active) {
    RasterizerBaseClass* device = _Device();
    if (!device) return;
    if (active && !device->IsActive()) device->Restore();
    else if (!active && device->IsActive()) device->ReleaseResources();
}

// Does nothing unless the system was started. The peaks are traced first, while the queue that
// holds the vertex and index maxima still exists.
void RenderSystemClass::gfxExitGraphicsSystem() {
    if (!g_RenderEngine.engine) return;
    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    DebugTrace("...max vertex per mesh: %d / %d", queue ? queue->GetLargestVertexCount() : 0, config.maxVertexCount);
    DebugTrace("...max index per mesh : %d / %d", queue ? queue->GetLargestIndexCount() : 0, config.maxIndexCount);
    // The mesh peak is the fullest single list, not the sum of both, so it compares directly with
    // the limit given to each list.
    DebugTrace("...max mesh per scene: %d / %d", peakMeshCount, config.maxMeshPerScene);
    DebugTrace("...max model per scene: %d / %d", peakModelCount, config.maxModelPerScene);

    _FreeFrameStorage();
    StopEngineServices();
    // The queue is released before the device is shut down, so anything it gives back still has a
    // live device behind it.
    if (queue) {
        queue->Release();
        delete queue;
        g_RenderEngine.meshRender = nullptr;
    }
    if (RasterizerBaseClass* device = g_RenderEngine.rasterizer) {
        device->Shutdown();
        delete device;
        g_RenderEngine.rasterizer = nullptr;
    }
    // The configuration is a member of g_RenderEngine, not of the device, so fullScreen can still
    // be read after the rasterizer is deleted.
    if (config.fullScreen) {
        AppFullScreenRestore();
        AppFullScreenNotify(0);
    }
    g_RenderEngine.insideScene = 0;
    // Cleared last: from here the create methods return null and the free AddFrame functions
    // return 0 until the next start.
    g_RenderEngine.engine = nullptr;
}

// A null or empty folder selects the default one. The path is copied into a buffer of 260
// characters, so the caller's string may go away afterwards.
void RenderSystemClass::gfxSetDataPath(const char* folder) {
    StrCopy(dataFolder, StrIsEmpty(folder) ? kDefaultDataFolder : folder, sizeof dataFolder);
}

int RenderSystemClass::EnterDataFolder() { return ChangeFolder(dataFolder) ? 1 : 0; }

// The window takes effect at the next BeginScene, which receives it as a parameter; null is the
// value set at start.
void* RenderSystemClass::gfxSetPresentWindow(void* window) {
    presentWindow = window;
    return presentWindow;
}

// ---- Objects lent --------------------------------------------------------------------------------

DynamicMeshClass* RenderSystemClass::gfxCreateDynamicMesh(int vertexCount, int indexCount, int vertexType) {
    return g_RenderEngine.engine ? CreateDynamicMesh(vertexCount, indexCount, vertexType) : nullptr;
}

void RenderSystemClass::gfxDestroyDynamicMesh(DynamicMeshClass** mesh) { DestroyDynamicMesh(mesh); }

// Returns null before the start. The caller owns the light and hands it back through
// gfxDestroyLight.
LightClass* RenderSystemClass::gfxCreateLight(int lightType) {
    return g_RenderEngine.engine ? new EngineLightClass(lightType) : nullptr;
}

// The delete goes through EngineLightClass, the type gfxCreateLight makes, so only lights from
// there may be passed. The caller's pointer is nulled, which makes a second call harmless.
void RenderSystemClass::gfxDestroyLight(LightClass** light) {
    if (!light || !*light) return;
    delete static_cast<EngineLightClass*>(*light);
    *light = nullptr;
}

CameraBaseClass* RenderSystemClass::gfxCreateCamera(int cameraType) {
    return g_RenderEngine.engine ? CreateCamera(cameraType) : nullptr;
}

void RenderSystemClass::gfxDestroyCamera(CameraBaseClass** camera) {
    if (!camera || !*camera) return;
    // The frame must not go on using a camera that is gone.
    if (*camera == g_RenderEngine.camera) {
        g_RenderEngine.camera = nullptr;
        // The environment may belong to the camera's record, so it has to move back to the default
        // before the camera is destroyed.
        environment = &defaultEnvironment;
    }
    (*camera)->Destroy();
    *camera = nullptr;
}

// A null camera, or one without an environment of its own, selects the default environment, so the
// returned pointer is never null.
SceneEnvironment* RenderSystemClass::gfxSetCamera(CameraBaseClass* camera) {
    g_RenderEngine.camera = camera;
    SceneEnvironment* own = camera ? camera->GetRecord()->environment : nullptr;
    environment = own ? own : &defaultEnvironment;
    return environment;
}

CameraBaseClass* RenderSystemClass::gfxGetCamera() { return g_RenderEngine.camera; }

// ---- Scene environment -----------------------------------------------------------------------------

int RenderSystemClass::gfxEnableLighting(int enable) { return defaultEnvironment.lightingEnabled = enable; }

// Writes to the default environment, like the lighting and fog setters around it. While the
// current camera has its own environment, the frame reads that one and these values do not show.
void RenderSystemClass::gfxSetAmbientColor(const float rgb[3]) {
    if (rgb) std::memcpy(defaultEnvironment.ambientColor, rgb, sizeof defaultEnvironment.ambientColor);
}

void RenderSystemClass::gfxSetBackgroundColor(const float rgb[3]) {
    if (rgb) std::memcpy(defaultEnvironment.backgroundColor, rgb, sizeof defaultEnvironment.backgroundColor);
}

int RenderSystemClass::gfxEnableFog(int enable) { return defaultEnvironment.fogEnabled = enable; }

void RenderSystemClass::gfxSetFogColor(const float rgb[3]) {
    if (rgb) std::memcpy(defaultEnvironment.fogColor, rgb, sizeof defaultEnvironment.fogColor);
}

void RenderSystemClass::gfxSetFogRange(float start, float end) {
    defaultEnvironment.fogStart = start;
    defaultEnvironment.fogEnd = end;
}

// This switch alone is not enough: shadows are drawn only if renderConfig.shadowsAllowed is set as
// well.
int RenderSystemClass::gfxEnableShadows(int enable) { return g_RenderEngine.shadowsEnabled = enable; }
int RenderSystemClass::gfxIsShadowEnabled() { return g_RenderEngine.shadowsEnabled; }
int RenderSystemClass::gfxEnableCulling(int reverse) { return g_RenderEngine.reverseCulling = reverse; }

// Both vectors are required. The plane goes to the mesh queue, while the clipPlaneSet flag is
// shared and is cleared by gfxClearClipPlane or by the next gfxResetRenderLists.
int RenderSystemClass::gfxSetClipPlane(const float point[3], const float normal[3]) {
    if (!point || !normal) return 0;
    if (g_RenderEngine.meshRender) g_RenderEngine.meshRender->SetClipPlane(point, normal);
    g_RenderEngine.clipPlaneSet = 1;
    return 1;
}

int RenderSystemClass::gfxClearClipPlane() {
    if (!g_RenderEngine.insideScene) return 0;
    g_RenderEngine.clipPlaneSet = 0;
    return 1;
}

// ---- Frame protocol --------------------------------------------------------------------------------

int RenderSystemClass::gfxClearScreen(const float rgb[3]) {
    RasterizerBaseClass* device = _Device();
    if (!device || !rgb) return 0;
    int begun = device->BeginScene(static_cast<HWND>(presentWindow));
    if (begun) {
        device->SetViewport(nullptr);
        device->Clear(rgb, 1.0f);
        device->EndScene();
        device->Present();
    }
    g_RenderEngine.insideScene = 0;
    return begun;
}

int RenderSystemClass::gfxClearViewport() {
    if (!g_RenderEngine.insideScene) return 0;
    // The colour comes from the active environment, so a camera with its own environment also
    // brings its own background.
    _Device()->Clear(environment->backgroundColor, 1.0f);
    return 1;
}

int RenderSystemClass::gfxClearDepth() {
    if (!g_RenderEngine.insideScene) return 0;
    _Device()->ClearDepth(1.0f);
    return 1;
}

int RenderSystemClass::gfxClearStencil() {
    if (!g_RenderEngine.insideScene) return 0;
    _Device()->ClearStencil(0);
    return 1;
}

int RenderSystemClass::gfxBeginScene() {
    RasterizerBaseClass* device = _Device();
    int begun = device ? device->BeginScene(static_cast<HWND>(presentWindow)) : 0;
    // The result of BeginScene becomes the gate for the whole frame: after a failed begin, the
    // calls that test insideScene return 0 and touch no device.
    g_RenderEngine.insideScene = begun;
    if (begun) {
        device->SetViewport(nullptr);
        device->EnableAntialiasing(1);
        // Objects are submitted and queued before gfxSetupScene: their visibility tests need the
        // camera as this frame sees it, the first frame included.
        if (g_RenderEngine.camera) g_RenderEngine.camera->Update();
    }
    // The count restarts even when the scene did not begin, so it never carries over from an
    // earlier frame.
    if (g_RenderEngine.meshRender) g_RenderEngine.meshRender->ResetQueuedPrimitiveCount();
    return begun;
}

int RenderSystemClass::gfxEndScene() {
    if (!g_RenderEngine.insideScene) return 0;
    _Device()->EndScene();
    g_RenderEngine.insideScene = 0;
    return 1;
}

int RenderSystemClass::gfxPresent() {
    RasterizerBaseClass* device = _Device();
    return device && SUCCEEDED(device->Present()) ? 1 : 0;
}

// Takes the statistics of the lists before emptying them. With 30 meshes in the first list and 50
// in the second, lastMeshCount becomes 80, while peakMeshCount rises to at least 50.
int RenderSystemClass::gfxResetRenderLists() {
    if (!g_RenderEngine.insideScene) return 0;
    lastMeshCount = firstMeshes.count + secondMeshes.count;
    if (firstMeshes.count > peakMeshCount) peakMeshCount = firstMeshes.count;
    if (secondMeshes.count > peakMeshCount) peakMeshCount = secondMeshes.count;
    lastModelCount = frameModels.count;
    if (frameModels.count > peakModelCount) peakModelCount = frameModels.count;
    // Only the counts are reset; the arrays keep their memory for the next frame, and the meshes
    // and models themselves are not deleted.
    firstMeshes.count = secondMeshes.count = frameModels.count = 0;
    firstMeshes.index = secondMeshes.index = frameModels.index = -1;
    lightCount = 0;
    g_RenderEngine.clipPlaneSet = 0;
    // Success is -1 here, not 1, so callers should test for nonzero.
    return -1;
}

int RenderSystemClass::gfxSetupScene() {
    if (!g_RenderEngine.insideScene) return 0;
    RasterizerBaseClass* device = _Device();
    CameraBaseClass* camera = g_RenderEngine.camera;
    // Updated again after gfxBeginScene, so camera changes made while objects were being submitted
    // reach the device.
    if (camera) camera->Update();
    // Single precision stays in force until gfxRenderScene restores the control word, so the two
    // calls belong together.
    SetFpuSinglePrecision();
    if (camera) device->SetCamera(camera);
    static const float kWhite[3] = {1.0f, 1.0f, 1.0f};
    // With lighting off the ambient colour is full white, so surfaces are not darkened by the
    // absence of lights.
    device->SetAmbientColor(environment->lightingEnabled ? environment->ambientColor : kWhite);
    device->EnableFog(environment->fogEnabled);
    if (environment->fogEnabled) {
        device->SetFogColor(environment->fogColor);
        device->SetFogRange(environment->fogStart, environment->fogEnd);
    }
    return 1;
}

// Opaque meshes go first, then shadows, then transparent ones, because blending needs the finished
// picture behind it. Also ends the single precision mode that gfxSetupScene began.
int RenderSystemClass::gfxRenderScene() {
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    if (!g_RenderEngine.insideScene || !queue) return 0;
    queue->FlushOpaque();
    if (g_RenderEngine.shadowsEnabled && g_RenderEngine.renderConfig.shadowsAllowed) queue->DrawShadows();
    queue->DrawTransparent();
    RestoreFpuControlWord();
    return 1;
}

// Runs setup, submission and drawing in one call. Submission keeps the order first meshes, models,
// second meshes. The lists are not emptied here, so a second call without gfxResetRenderLists
// submits the same objects again.
int RenderSystemClass::gfxRenderQueuedObjects() {
    if (!g_RenderEngine.insideScene) return 0;
    gfxSetupScene();
    for (int i = 0; i < firstMeshes.count; ++i) static_cast<DynamicMeshClass*>(firstMeshes.data[i])->Queue();
    for (int i = 0; i < frameModels.count; ++i) static_cast<ModelClass*>(frameModels.data[i])->Render();
    for (int i = 0; i < secondMeshes.count; ++i) static_cast<DynamicMeshClass*>(secondMeshes.data[i])->Queue();
    return gfxRenderScene();
}

// The intensity becomes the alpha of a black shadow colour, so 0.5 gives 0, 0, 0, 0.5.
int RenderSystemClass::gfxSetShadowIntensity(float intensity) {
    if (!_Device()) return 0;
    const float colour[4] = {0.0f, 0.0f, 0.0f, intensity};
    _Device()->SetShadowColor(colour);
    return 1;
}

int RenderSystemClass::gfxRenderShadowOverlay() {
    if (!g_RenderEngine.shadowsEnabled || !g_RenderEngine.renderConfig.shadowsAllowed || !_Device()) return 0;
    _Device()->DrawShadowOverlay();
    return 1;
}

int RenderSystemClass::gfxGetQueuedPrimitiveCount() {
    return g_RenderEngine.meshRender ? g_RenderEngine.meshRender->GetQueuedPrimitiveCount() : 0;
}

int RenderSystemClass::gfxGetPrimitiveCount() { return _Device() ? _Device()->GetPrimitiveCount() : 0; }

int RenderSystemClass::gfxGetMaxTextureSize() { return _Device() ? _Device()->GetMaxTextureSize() : 0; }

int RenderSystemClass::gfxGetMaxTextureStages() { return _Device() ? _Device()->GetMaxTextureStages() : 0; }

// A null rectangle is passed on as it is, just as gfxBeginScene does with its own SetViewport
// call.
int RenderSystemClass::gfxSetViewport(const int rect[4]) {
    return _Device() && SUCCEEDED(_Device()->SetViewport(rect)) ? 1 : 0;
}

int RenderSystemClass::gfxEnableAntialiasing(int enable) {
    if (_Device()) _Device()->EnableAntialiasing(enable);
    return enable;
}

void RenderSystemClass::gfxSetScreenTintLevel(int percent) {
    if (_Device()) _Device()->SetTintLevel(percent);
}

void RenderSystemClass::gfxSetScreenTintColor(const float rgba[4]) {
    if (_Device() && rgba) _Device()->SetTintColor(rgba);
}

// A deviceId of -1 marks a material that is not yet compiled; others are left alone. The same
// pointer comes back in every case, so the return value does not tell whether compiling took
// place.
MaterialRecord* RenderSystemClass::gfxCompileMaterial(MaterialRecord* material) {
    if (material && material->deviceId == -1 && _Device()) _Device()->CompileMaterial(material);
    return material;
}

int RenderSystemClass::gfxSetReflectionMaps(int setId, int count, const int* textureIds) {
    if (!_Device()) return 0;
    _Device()->SetReflectionMaps(setId, count, textureIds);
    return 1;
}

// ---- Lights and frame lists --------------------------------------------------------------------------

int RenderSystemClass::AddFrameLight(const LightRecord* record) {
    if (!record || !lightRecords || lightCount >= lightCapacity) return 0;
    lightRecords[lightCount++] = *record;
    return 1;
}

// A nonzero first picks the list submitted before the models. The list stores the bare pointer, so
// the mesh must stay alive until the frame has been rendered or the lists reset.
int RenderSystemClass::AddFrameMesh(DynamicMeshClass* mesh, int first) {
    if (!mesh) return 0;
    return _AddFixedEntry(first ? firstMeshes : secondMeshes, mesh);
}

int RenderSystemClass::AddFrameModel(ModelClass* model) {
    if (!model) return 0;
    return frameModels.Add(model) ? 1 : 0;
}

// Hands the collected records to the queue in one go, so it has to follow the last AddFrameLight
// of the group.
int RenderSystemClass::gfxApplyLights() {
    if (!g_RenderEngine.insideScene || !g_RenderEngine.meshRender) return 0;
    return g_RenderEngine.meshRender->ApplyLights(lightRecords, lightCount);
}

// Empties the array and also applies an empty set, so lights applied earlier stop counting for
// what follows.
int RenderSystemClass::gfxClearLights() {
    if (!g_RenderEngine.insideScene || !g_RenderEngine.meshRender) return 0;
    lightCount = 0;
    return g_RenderEngine.meshRender->ApplyLights(nullptr, 0);
}

// Lets other code add to the frame without holding the engine object; before the start and after
// shut-down it returns 0, as do the two functions below.
int AddFrameLight(const LightRecord* record) {
    return g_RenderEngine.engine ? g_RenderEngine.engine->AddFrameLight(record) : 0;
}

int AddFrameMesh(DynamicMeshClass* mesh, int first) {
    return g_RenderEngine.engine ? g_RenderEngine.engine->AddFrameMesh(mesh, first) : 0;
}

int AddFrameModel(ModelClass* model) {
    return g_RenderEngine.engine ? g_RenderEngine.engine->AddFrameModel(model) : 0;
}
