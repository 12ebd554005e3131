/*
 * Builds the small configurations, material, meshes and camera that the graphics tests share, and
 * runs the process-wide renderer around a test. SetUp fixes the backend in the environment, brings
 * up a host over a temporary folder and hands out the global render system. Start then makes the
 * device and a current camera, and Stop takes them down again. Because the renderer lives in
 * globals that outlast a test, SetUp resets it and Stop clears leftover engine state. The query
 * methods reach the device through the global engine's rasterizer.
 */
#include "tests/graphics/graphics_fixture.h"

#include <cstdlib>
#include <cstring>

#include "core/materials.h"
#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "platform/d3d8/d3d8_testing.h"

DeviceConfig SmallDeviceConfig(int width, int height) {
    DeviceConfig config{};
    config.deviceId = 0;
    config.displayWidth = width;
    config.displayHeight = height;
    config.colourDepth = 32;
    config.fullScreen = 0;
    config.deviceWord5 = 1;   // a depth buffer
    config.deviceWord6 = 24;  // of 24 bits
    config.maxVertexCount = 1024;
    config.maxIndexCount = 2048;
    config.maxTextureCount = 64;
    config.maxModelType = 16;
    config.maxMeshPerScene = 64;
    config.maxModelPerScene = 16;
    config.maxLightPerScene = 16;
    return config;
}

RenderConfig PlainRenderConfig() { return RenderConfig{256, 0, 0, 2, 0}; }

MaterialRecord OpaqueMaterial(uint32_t extraFlags) {
    MaterialRecord material;
    // Clearing the raw bytes leaves fields not set below at 0. The texture ids and deviceId use -1
    // instead, so they need their own assignments.
    std::memset(&material, 0, sizeof material);
    material.flags = MATERIAL_DEPTH_BUFFER_CHECK | MATERIAL_DEPTH_BUFFER_WRITE | extraFlags;
    material.diffuse[0] = material.diffuse[1] = material.diffuse[2] = 1.0f;
    material.blendOp = BLEND_ONE;
    material.cullMode = CULL_NONE;
    for (MaterialTextureStage& stage : material.stages) stage.textureId = -1;
    SetupMaterialPasses(&material);
    // Set after SetupMaterialPasses, so whatever that call leaves in deviceId is replaced by -1.
    material.deviceId = -1;
    return material;
}

TestMesh::TestMesh(int vertexType, int vertexCount, MaterialRecord* material, float radius) {
    record.primitiveKind = 3;
    record.vertexType = static_cast<uint16_t>(vertexType);
    record.vertexCount = static_cast<uint16_t>(vertexCount);
    // Vertices fill a grid two wide in the x-z plane: four of them land at (0,0), (1,0), (0,1) and
    // (1,1). Both layouts are filled, and the record later points at one.
    for (int i = 0; i < vertexCount; ++i) {
        float x = static_cast<float>(i % 2), z = static_cast<float>(i / 2);
        lit.push_back({x, 0, z, 0, -1, 0, 0, 0});
        coloured.push_back({x, 0, z, 1, 1, 1, 1, 0, 0});
    }
    // The fan shares vertex 0: four vertices give 0,1,2 and 0,2,3, so 6 indices and 2 triangles.
    // Fewer than three vertices give none.
    for (int i = 2; i < vertexCount; ++i)
        for (int k : {0, i - 1, i}) indices.push_back(static_cast<uint16_t>(k));
    // The addresses are taken after the loops because push_back may move a vector's storage. From
    // here on the vectors must not grow.
    record.vertices = vertexType == 4 ? static_cast<void*>(coloured.data()) : static_cast<void*>(lit.data());
    record.indices = indices.data();
    record.indexCount = static_cast<uint16_t>(indices.size());
    record.primitiveCount = static_cast<uint16_t>(indices.size() / 3);
    record.sphereRadius = radius;
    record.material = material;
}

void TestMesh::Place(float x, float y, float z) {
    position[0] = x;
    position[1] = y;
    position[2] = z;
}

void AimCamera(CameraBaseClass* camera, const DeviceConfig& device, float fieldOfView) {
    CameraRecord* record = camera->GetRecord();
    record->viewportLeft = 0;
    record->viewportTop = 0;
    // The right and bottom edges are inclusive: a 640 by 480 display gives 639 and 479.
    record->viewportRight = device.displayWidth - 1;
    record->viewportBottom = device.displayHeight - 1;
    record->fieldOfView = fieldOfView;
    record->aspect = static_cast<float>(device.displayWidth) / static_cast<float>(device.displayHeight);
    record->nearDistance = 1.0f;
    record->farDistance = 1000.0f;
    record->minimumSize = 1.0f;
    const double eye[3] = {0, 0, 0};
    const float forwardAlongY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    camera->SetPosition(eye);
    camera->SetOrientation(forwardAlongY);
    camera->Update();
}

void EngineTest::SetUp() {
    // Must come before the host and device exist, so that the variable is in place for whatever
    // they start.
    m_backendChoice = std::make_unique<ScopedEnvironment>("D3D8_BACKEND", m_backend);
    m_folder = std::make_unique<TemporaryFolder>();
    HostSettings settings = TestHostSettings();
    settings.dataRoot = m_folder->Path();
    // Called after dataRoot is set, so an override can change that too.
    ChooseHostSettings(settings);
    m_host = std::make_unique<Host>(settings);
    g_RenderSystem.ResetForLibraryStart();
    gfx = &g_RenderSystem;
}

void EngineTest::TearDown() {
    Stop();
    // The host goes before the folder holding its data root, and the environment is restored last.
    m_host.reset();
    m_folder.reset();
    m_backendChoice.reset();
}

bool EngineTest::Start(const DeviceConfig& device, const RenderConfig& render) {
    if (!gfx->gfxInitGraphicsSystem(&device, &render)) return false;
    // If this fails the graphics system stays started; Stop, which TearDown calls, shuts it down.
    camera = gfx->gfxCreateCamera(CAMERA_PERSPECTIVE);
    if (!camera) return false;
    AimCamera(camera, device);
    gfx->gfxSetCamera(camera);
    return true;
}

void EngineTest::Stop() {
    // A SetUp that ended early leaves gfx null, and TearDown still runs.
    if (!gfx) return;
    if (camera) gfx->gfxDestroyCamera(&camera);
    gfx->gfxExitGraphicsSystem();
    gfx->gfxSetCamera(nullptr);
    g_RenderEngine.clipPlaneSet = 0;
    g_RenderEngine.reverseCulling = 0;
}

RasterizerClass* EngineTest::Rasterizer() const { return static_cast<RasterizerClass*>(g_RenderEngine.rasterizer); }

IDirect3DDevice8* EngineTest::Device() const { return Rasterizer() ? Rasterizer()->GetDirect3DDevice() : nullptr; }

const std::vector<std::string>& EngineTest::Calls() const {
    // Gives the returned reference something lasting to name when there is no device or no
    // recording.
    static const std::vector<std::string> none;
    const std::vector<std::string>* calls = Device() ? d3d8::RecordedCalls(Device()) : nullptr;
    return calls ? *calls : none;
}

void EngineTest::ClearCalls() const {
    if (Device()) d3d8::ClearRecordedCalls(Device());
}

std::vector<std::string> EngineTest::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : Calls())
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

DWORD EngineTest::RenderState(D3DRENDERSTATETYPE state) const {
    // The query's result is not checked, so this marker comes back if nothing is written. A device
    // must exist.
    DWORD value = 0xDEADBEEF;
    Device()->GetRenderState(state, &value);
    return value;
}
