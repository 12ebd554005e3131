// The terrain pass of a frame on the demo terrain: Earthworks and Renderworks loaded into the
// host, the OpenGL device, the camera 3 km above the map's centre turning through the four
// headings, one row per detail option of the flight (horizon, detail window, water effect and
// noise overlay as data/Flight/Flight.ini gives them). A frame is the terrain's update and render,
// the scene drawn, presented and read back as a screenshot (so every frame is really drawn).
// Prints milliseconds and frames per second for each option.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/host.h"
#include "interfaces/gfx.h"
#include "interfaces/registry.h"
#include "interfaces/ter.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct DetailOption {
    const char* name;
    TerrainSettings settings;
};

// horizon, detail level, detail window, water effect, distance blend, noise overlay, objects
const DetailOption kOptions[] = {
    {"Low", {20000.0f, 0, 2, 0, 1, 0, 0}},
    {"Med", {40000.0f, 1, 3, 1, 1, 1, 0}},
    {"High", {60000.0f, 2, 4, 1, 1, 1, 0}},
};

class TerrainFrame {
public:
    bool Start(const TerrainSettings& settings) {
        if (chdir(ENGINE_SOURCE_DIR "/data") != 0) return false;
        folder = std::filesystem::temp_directory_path() / ("terrain_frame_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        host = std::make_unique<Host>(TestHostSettings());
        if (!host->Modules().dllLoadModule("Earthworks") || !host->Modules().dllLoadModule("Renderworks")) return false;
        AcquireComponentAs(&host->Registry(), "GFX", &graphics);
        AcquireComponentAs(&host->Registry(), "TER", &terrain);
        if (!graphics || !terrain) return false;
        DeviceConfig device{};
        device.displayWidth = kWidth;
        device.displayHeight = kHeight;
        device.colourDepth = 32;
        device.deviceWord5 = 1;
        device.deviceWord6 = 24;
        device.maxVertexCount = 16384;
        device.maxIndexCount = 49152;
        device.maxTextureCount = 64;
        device.maxModelType = 16;
        device.maxMeshPerScene = 512;
        device.maxModelPerScene = 16;
        device.maxLightPerScene = 8;
        RenderConfig render{256, 0, 0, 2, 0};
        if (graphics->gfxInitGraphicsSystem(&device, &render) != 1) return false;
        const float white[3] = {1, 1, 1};
        graphics->gfxSetAmbientColor(white);
        camera = graphics->gfxCreateCamera(CAMERA_PERSPECTIVE);
        if (!camera) return false;
        CameraRecord* record = camera->GetRecord();
        record->viewportRight = kWidth - 1;
        record->viewportBottom = kHeight - 1;
        record->fieldOfView = 90.0f;
        record->aspect = static_cast<float>(kWidth) / kHeight;
        record->nearDistance = 1.0f;
        record->farDistance = settings.horizonDistance;
        graphics->gfxSetCamera(camera);
        terrain->terSetDataPath("Terrain");
        terrain->terLoadTerrainList();
        if (terrain->terSelectTerrain("Kestrel") != 1 || terrain->terInitTerrainSystem(&settings) != 1) return false;
        double centre = terrain->terGetTerrainWidth() / 2.0;
        const double eye[3] = {centre, centre, terrain->terGetGroundHeight(centre, centre) + 3000.0};
        camera->SetPosition(eye);
        return true;
    }

    void Draw(int heading) {
        static const float kHeadings[4][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1},
                                              {0, -1, 0, 1, 0, 0, 0, 0, 1},
                                              {-1, 0, 0, 0, -1, 0, 0, 0, 1},
                                              {0, 1, 0, -1, 0, 0, 0, 0, 1}};
        camera->SetOrientation(kHeadings[heading % 4]);
        graphics->gfxBeginScene();
        graphics->gfxClearViewport();
        terrain->terUpdateTerrain();
        graphics->gfxSetupScene();
        graphics->gfxApplyLights();
        terrain->terRenderTerrain();
        graphics->gfxRenderScene();
        graphics->gfxRenderQueuedObjects();
        graphics->gfxResetRenderLists();
        graphics->gfxEndScene();
        graphics->gfxPresent();
        graphics->gfxTakeScreenShot((folder / "Frame.bmp").c_str());
    }

    void Stop() {
        if (terrain) {
            terrain->terExitTerrainSystem();
            ReleaseComponentAs(&host->Registry(), "TER", &terrain);
        }
        if (graphics) {
            if (camera) graphics->gfxDestroyCamera(&camera);
            graphics->gfxExitGraphicsSystem();
            ReleaseComponentAs(&host->Registry(), "GFX", &graphics);
        }
        host.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::filesystem::path folder;
    std::unique_ptr<Host> host;
    RenderSystemInterface* graphics = nullptr;
    TerrainInterface* terrain = nullptr;
    CameraBaseClass* camera = nullptr;
};

void BM_TerrainFrame(benchmark::State& state, const DetailOption* option) {
    TerrainFrame frame;
    if (!frame.Start(option->settings)) {
        frame.Stop();
        state.SkipWithError("no terrain or no OpenGL device");
        return;
    }
    int heading = 0;
    frame.Draw(heading);  // the first frame fills the rings
    for (auto _ : state) frame.Draw(++heading);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    frame.Stop();
}

BENCHMARK_CAPTURE(BM_TerrainFrame, Low, &kOptions[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TerrainFrame, Med, &kOptions[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TerrainFrame, High, &kOptions[2])->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
