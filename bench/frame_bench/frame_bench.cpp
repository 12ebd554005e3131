// One 640 x 480 frame of 500 lit meshes under 20 materials, drawn through the renderer (queued,
// sorted by material, each material set from its compiled state blocks) and, as the baseline,
// the same triangles drawn straight through the Direct3D layer with the fewest calls a
// hand-written loop needs (meshes pre-sorted, material states set only when they change). Both
// on the OpenGL device, one pixel read back per frame so that every frame is really drawn.
// Prints frames per second and the ratio of the two frame times.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/materials.h"
#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "host/host.h"
#include "platform/d3d8/d3d8.h"

namespace {

// Both frame classes draw the scene described by these constants and the helpers below, so their
// times differ only by the path the triangles take. main creates one EngineFrame and one
// LayerFrame inside the lifetime of a Host, draws each once untimed, and lets the two benchmark
// functions reach them through the globals engine and layer. RatioReporter keeps the measured
// times, from which main prints the ratio. A change to the camera, light or colours in one class
// needs the same change in the other.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMeshes = 500;
constexpr int kMaterials = 20;
constexpr int kColumns = 25;
constexpr int kGridSide = 4;                                   // vertices along each side of a mesh
constexpr int kVertices = kGridSide * kGridSide;               // 16
constexpr int kIndices = (kGridSide - 1) * (kGridSide - 1) * 6;  // 18 triangles

// Eight packed floats, 32 bytes, in the order the 0x112 vertex format expects: position, normal,
// one texture coordinate pair. The array is copied byte for byte into the renderer's mesh records
// and into the Direct3D vertex buffer, so adding or reordering a field breaks both copies.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// A gently curved square plate, facing the camera.
std::vector<Vertex> PlateVertices() {
    std::vector<Vertex> vertices;
    for (int row = 0; row < kGridSide; ++row)
        for (int column = 0; column < kGridSide; ++column) {
            float x = -0.6f + 0.4f * column, z = -0.6f + 0.4f * row;
            // The surface is y = 0.15 (x² + z²), whose slopes are 0.3x and 0.3z. The normal is
            // therefore (0.3x, -1, 0.3z) divided by its length, with -y pointing back at the
            // camera. At the corner x = z = -0.6 the bend is 0.108, the length about 1.032 and the
            // normal about (-0.174, -0.969, -0.174).
            float bend = 0.15f * (x * x + z * z);
            float length = std::sqrt(1.0f + 0.09f * (x * x + z * z));
            vertices.push_back({x, bend, z, 0.3f * x / length, -1.0f / length, 0.3f * z / length, 0, 0});
        }
    return vertices;
}

std::vector<uint16_t> PlateIndices() {
    std::vector<uint16_t> indices;
    for (int row = 0; row + 1 < kGridSide; ++row)
        for (int column = 0; column + 1 < kGridSide; ++column) {
            uint16_t a = static_cast<uint16_t>(row * kGridSide + column);
            uint16_t b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + kGridSide), d = static_cast<uint16_t>(c + 1);
            // Each cell is split along the diagonal b-c, both triangles winding the same way. The
            // first cell gives 0, 1, 4 and 4, 1, 5.
            for (uint16_t i : {a, b, c, c, b, d}) indices.push_back(i);
        }
    return indices;
}

// Mesh i: a 25 x 20 wall of plates 12 to 20 m ahead, material i mod 20.
void MeshPosition(int i, float out[3]) {
    // x runs from -9.6 to 9.6 and z from -6 to 5.4, while each row is 0.4 m further away. Mesh
    // 499, column 24 of row 19, sits at (9.6, 19.6, 5.4). The whole wall stays inside the 90
    // degree view: the outer edge of the nearest row is at 10.2 / 12 = 0.85 of the half width.
    out[0] = -9.6f + 0.8f * static_cast<float>(i % kColumns);
    out[1] = 12.0f + 0.4f * static_cast<float>(i / kColumns);
    out[2] = -6.0f + 0.6f * static_cast<float>(i / kColumns);
}

// For m from 0 to 19 red rises from 0.3 to 0.965, green falls from 0.9 to 0.33 and blue stays
// between 0.5 and 0.62. No two materials are alike and no channel leaves 0 to 1; a much larger
// kMaterials would break that.
void MaterialColour(int m, float out[3]) {
    out[0] = 0.3f + 0.035f * static_cast<float>(m);
    out[1] = 0.9f - 0.03f * static_cast<float>(m);
    out[2] = 0.5f + 0.02f * static_cast<float>(m % 7);
}

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// The direction the light travels, very nearly of unit length. It heads along +y, away from the
// camera, so it strikes the faces whose normals point along -y.
const float kSunDirection[3] = {0.3f, 0.8f, -0.52f};

DeviceConfig FrameDeviceConfig() {
    DeviceConfig config{};
    config.displayWidth = kWidth;
    config.displayHeight = kHeight;
    config.colourDepth = 32;
    config.deviceWord5 = 1;
    config.deviceWord6 = 24;
    config.maxVertexCount = 4096;
    config.maxIndexCount = 8192;
    config.maxTextureCount = 256;
    config.maxModelType = 16;
    config.maxMeshPerScene = 1024;
    config.maxModelPerScene = 64;
    config.maxLightPerScene = 16;
    return config;
}

// Returns 0 if the target cannot be fetched or locked, which looks the same as a black pixel, so
// the result is no proof of a drawn frame.
DWORD ReadOnePixel(IDirect3DDevice8* device) {
    IDirect3DSurface8* backBuffer = nullptr;
    DWORD pixel = 0;
    if (FAILED(device->GetRenderTarget(&backBuffer))) return pixel;
    // The right and bottom edges of a RECT are exclusive, so this covers the single pixel (320,
    // 240), and pBits points straight at it.
    RECT one = {kWidth / 2, kHeight / 2, kWidth / 2 + 1, kHeight / 2 + 1};
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(backBuffer->LockRect(&locked, &one, D3DLOCK_READONLY))) {
        pixel = *static_cast<const DWORD*>(locked.pBits);
        backBuffer->UnlockRect();
    }
    // GetRenderTarget adds a reference that has to be given back every frame.
    backBuffer->Release();
    return pixel;
}

// ---- Through the renderer ------------------------------------------------------------------------

class EngineFrame {
public:
    // Any failure returns early and leaves ready false, with whatever was created so far still
    // held for the destructor to release.
    EngineFrame() {
        DeviceConfig device = FrameDeviceConfig();
        RenderConfig render = {256, 0, 0, 2, 0};
        g_RenderSystem.ResetForLibraryStart();
        if (!gfx->gfxInitGraphicsSystem(&device, &render)) return;
        camera = gfx->gfxCreateCamera(CAMERA_PERSPECTIVE);
        sun = gfx->gfxCreateLight(LIGHT_DIRECTIONAL);
        if (!camera || !sun) return;
        CameraRecord* record = camera->GetRecord();
        // The viewport edges are the last pixels, 639 and 479, whereas the aspect ratio uses the
        // full 640 / 480.
        record->viewportRight = kWidth - 1;
        record->viewportBottom = kHeight - 1;
        record->fieldOfView = 90.0f;
        record->aspect = static_cast<float>(kWidth) / kHeight;
        record->nearDistance = 1.0f;
        record->farDistance = 1000.0f;
        record->minimumSize = 1.0f;
        camera->SetOrientation(kIdentity);
        camera->Update();
        gfx->gfxSetCamera(camera);
        const float sky[3] = {0.5f, 0.6f, 0.8f}, ambient[3] = {0.2f, 0.2f, 0.2f};
        gfx->gfxSetBackgroundColor(sky);
        gfx->gfxEnableLighting(1);
        gfx->gfxSetAmbientColor(ambient);
        LightRecord* light = sun->GetRecord();
        light->colour[0] = light->colour[1] = light->colour[2] = 0.9f;
        std::memcpy(light->direction, kSunDirection, sizeof kSunDirection);

        for (int m = 0; m < kMaterials; ++m) {
            MaterialRecord& material = materials[m];
            // Clearing first makes the materials differ only in the colours set below.
            std::memset(&material, 0, sizeof material);
            material.flags = MATERIAL_LIGHT_ENABLED | MATERIAL_DEPTH_BUFFER_CHECK | MATERIAL_DEPTH_BUFFER_WRITE;
            MaterialColour(m, material.diffuse);
            MaterialColour(m, material.ambient);
            material.blendOp = BLEND_ONE;
            material.cullMode = CULL_NONE;
            for (MaterialTextureStage& stage : material.stages) stage.textureId = -1;
            SetupMaterialPasses(&material);
            material.deviceId = -1;
        }
        std::vector<Vertex> vertices = PlateVertices();
        std::vector<uint16_t> indices = PlateIndices();
        for (int i = 0; i < kMeshes; ++i) {
            // Every mesh has its own copy of the plate: 16 vertices of 32 bytes and 54 indices of
            // 2 bytes, exactly the counts requested here.
            DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(kVertices, kIndices, VERTEX_LIT);
            if (!mesh) return;
            DynamicMeshRecord* record = mesh->GetRecord();
            std::memcpy(record->mesh.vertices, vertices.data(), vertices.size() * sizeof(Vertex));
            std::memcpy(record->mesh.indices, indices.data(), indices.size() * sizeof(uint16_t));
            // The mesh points into this object's materials array, so the array must stay in place
            // until the meshes are destroyed.
            record->mesh.material = &materials[i % kMaterials];
            mesh->UpdateSphere();
            MeshPosition(i, record->position);
            meshes.push_back(mesh);
        }
        // Reached only when all 500 meshes exist, so a partly built scene is never timed.
        ready = true;
    }

    // Also runs after a constructor that gave up early, hence the null tests. Meshes, light and
    // camera go back to the renderer before it is shut down.
    ~EngineFrame() {
        for (DynamicMeshClass*& mesh : meshes) gfx->gfxDestroyDynamicMesh(&mesh);
        if (sun) gfx->gfxDestroyLight(&sun);
        if (camera) gfx->gfxDestroyCamera(&camera);
        gfx->gfxExitGraphicsSystem();
    }

    bool Ready() const { return ready; }

    // The order matters: the light is submitted before the lights are applied, and all meshes are
    // queued before gfxRenderScene draws them. The lists are reset afterwards because the next
    // frame queues the same 500 meshes again.
    DWORD Draw() {
        gfx->gfxBeginScene();
        gfx->gfxClearViewport();
        sun->Submit();
        gfx->gfxSetupScene();
        gfx->gfxApplyLights();
        for (DynamicMeshClass* mesh : meshes) mesh->Queue();
        gfx->gfxRenderScene();
        gfx->gfxResetRenderLists();
        gfx->gfxEndScene();
        gfx->gfxPresent();
        return ReadOnePixel(static_cast<RasterizerClass*>(g_RenderEngine.rasterizer)->GetDirect3DDevice());
    }

private:
    RenderSystemInterface* gfx = &g_RenderSystem;
    CameraBaseClass* camera = nullptr;
    LightClass* sun = nullptr;
    MaterialRecord materials[kMaterials];
    std::vector<DynamicMeshClass*> meshes;
    bool ready = false;
};

// ---- Straight through the Direct3D layer -----------------------------------------------------------

class LayerFrame {
public:
    // State that stays the same for the whole run is set once here, leaving Draw to change only
    // the material, the world matrix and the buffer contents. An early return leaves the pointers
    // null, which Ready reports.
    LayerFrame() {
        direct3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3d) return;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = kWidth;
        p.BackBufferHeight = kHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        // The stencil bits are needed because Draw clears the stencil together with depth.
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device)))
            return;
        device->CreateVertexBuffer(kVertices * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x112,
                                   D3DPOOL_DEFAULT, &vertexBuffer);
        device->CreateIndexBuffer(kIndices * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                  &indexBuffer);
        vertices = PlateVertices();
        indices = PlateIndices();

        // The view and projection of the renderer's camera: 90 degrees, 4:3, near 1, far 1000.
        D3DMATRIX view{}, projection{};
        // Vectors are rows multiplied from the left, so this view maps world (x, y, z) to (x, z,
        // y): world y becomes depth and world z points up the screen.
        view._11 = 1.0f;
        view._32 = 1.0f;
        view._23 = 1.0f;
        view._44 = 1.0f;
        float tangentVertical = 0.75f;
        projection._11 = 1.0f;
        projection._22 = 1.0f / tangentVertical;
        // Depth comes out as (1000 / 999)(y - 1) / y, which is 0 at the near distance 1 and 1 at
        // the far distance 1000.
        projection._33 = 1000.0f / 999.0f;
        projection._34 = 1.0f;
        projection._43 = -1000.0f / 999.0f;
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {0.9f, 0.9f, 0.9f, 0.0f};
        light.Direction = {kSunDirection[0], kSunDirection[1], kSunDirection[2]};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // 0x33 is 51 of 255, the 0.2 ambient of the renderer's scene. The clear colour in Draw
        // likewise matches its 0.5, 0.6, 0.8 background.
        device->SetRenderState(D3DRS_AMBIENT, 0xFF333333);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        // With the first stage disabled the lit vertex colour reaches the screen untextured, so
        // the zero texture coordinates have no effect.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetStreamSource(0, vertexBuffer, sizeof(Vertex));
        device->SetIndices(indexBuffer, 0);
        device->SetVertexShader(0x112);
        // Drawn by material, as the queue would order them.
        for (int m = 0; m < kMaterials; ++m)
            for (int i = m; i < kMeshes; i += kMaterials) order.push_back(i);
    }

    // The buffers are unbound first, since the device holds its own references to them while they
    // are set. The device is released before the Direct3D object that created it.
    ~LayerFrame() {
        if (device) {
            device->SetStreamSource(0, nullptr, 0);
            device->SetIndices(nullptr, 0);
            if (vertexBuffer) vertexBuffer->Release();
            if (indexBuffer) indexBuffer->Release();
            device->Release();
        }
        if (direct3d) direct3d->Release();
    }

    bool Ready() const { return device && vertexBuffer && indexBuffer; }

    DWORD Draw() {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF7F99CC, 1.0f, 0);
        device->BeginScene();
        // Starts at -1 every frame because the device still holds material 19 from the frame
        // before, while the first mesh needs material 0. With the meshes sorted this gives 20
        // SetMaterial calls for 500 draws.
        int materialInForce = -1;
        for (int i : order) {
            int m = i % kMaterials;
            if (m != materialInForce) {
                D3DMATERIAL8 material{};
                float colour[3];
                MaterialColour(m, colour);
                material.Diffuse = {colour[0], colour[1], colour[2], 0.0f};
                material.Ambient = material.Diffuse;
                device->SetMaterial(&material);
                materialInForce = m;
            }
            D3DMATRIX world{};
            world._11 = world._22 = world._33 = world._44 = 1.0f;
            float position[3];
            MeshPosition(i, position);
            // With row vectors the translation belongs in the fourth row.
            world._41 = position[0];
            world._42 = position[1];
            world._43 = position[2];
            device->SetTransform(D3DTS_WORLD, &world);
            BYTE* data = nullptr;
            // One small buffer pair is refilled for every mesh. Discarding the old contents lets
            // the driver hand out fresh memory, so the draws already issued keep their data
            // without a wait.
            vertexBuffer->Lock(0, kVertices * sizeof(Vertex), &data, D3DLOCK_DISCARD);
            std::memcpy(data, vertices.data(), kVertices * sizeof(Vertex));
            vertexBuffer->Unlock();
            indexBuffer->Lock(0, kIndices * 2, &data, D3DLOCK_DISCARD);
            std::memcpy(data, indices.data(), kIndices * 2);
            indexBuffer->Unlock();
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, kVertices, 0, kIndices / 3);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return ReadOnePixel(device);
    }

private:
    IDirect3D8* direct3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    IDirect3DIndexBuffer8* indexBuffer = nullptr;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // Mesh numbers grouped by material, 25 to a group: 0, 20, 40 up to 480, then 1, 21 and so on.
    std::vector<int> order;
};

// The benchmark functions receive only a State, and their lambdas must capture nothing to convert
// to a plain function pointer, so the two objects are reached through globals.
EngineFrame* engine = nullptr;
LayerFrame* layer = nullptr;

// Draw is never called on an object that is not ready, which would use null pointers. One
// iteration is one frame.
void Frames(benchmark::State& state, bool ready, DWORD (*draw)()) {
    if (!ready) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(draw());
    // This rate is divided by CPU time, the library's default, while the ratio printed by main
    // uses real time, so the two frame rates can differ.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameThroughTheRenderQueue(benchmark::State& state) {
    Frames(state, engine->Ready(), [] { return engine->Draw(); });
}

void BM_FrameStraightThroughTheLayer(benchmark::State& state) {
    Frames(state, layer->Ready(), [] { return layer->Draw(); });
}

// main computes frames per second as 1000 / time, so both benchmarks must keep reporting in
// milliseconds.
BENCHMARK(BM_FrameThroughTheRenderQueue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStraightThroughTheLayer)->Unit(benchmark::kMillisecond);

// Prints as the console reporter does and also keeps the real time of each benchmark under its
// bare function name, without repetition suffixes.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A skipped benchmark leaves no entry, so Time gives 0 for it and main prints no
            // ratio.
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prefers the median, which exists only when repetitions were requested, then the last single
    // run, then 0 for a benchmark that did not run, for example one filtered out on the command
    // line.
    double Time(const std::string& name) const {
        auto median = medians.find(name);
        if (median != medians.end()) return median->second;
        auto single = times.find(name);
        return single != times.end() ? single->second : 0.0;
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The host gives the renderer its memory; it starts in a folder of its own, removed at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "framebench-XXXXXX").string();
    // mkdtemp writes the final name into pattern itself. If it fails, folder stays empty and the
    // removal at the end is skipped.
    std::string folder = mkdtemp(pattern.data()) ? pattern : std::string();
    int result = 0;
    {
        HostSettings settings = TestHostSettings();
        settings.dataRoot = folder;
        // The Host must outlive both frame objects, as the renderer's memory comes from it. They
        // are therefore deleted before this block ends, and the folder is removed only after the
        // Host is gone.
        Host host(settings);
        engine = new EngineFrame();
        layer = new LayerFrame();
        // One frame each first, so that compiling shaders and materials is not timed.
        if (engine->Ready()) engine->Draw();
        if (layer->Ready()) layer->Draw();
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        double queued = reporter.Time("BM_FrameThroughTheRenderQueue"),
               straight = reporter.Time("BM_FrameStraightThroughTheLayer");
        // A ratio above 1 means the renderer is slower: 6 ms against 4 ms prints 1.50, with 166.7
        // and 250.0 frames per second.
        if (queued > 0 && straight > 0)
            std::printf("render queue / straight through the layer: %.2f (%.1f and %.1f frames per second)\n",
                        queued / straight, 1000.0 / queued, 1000.0 / straight);
        delete layer;
        delete engine;
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return result;
}
