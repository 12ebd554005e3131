// Particle types from outside bytes. The input is an additional effects file (Effects/Fuzz.ini)
// beside a fixed main file whose limits keep the slots small; the first byte picks the detail
// level. Every type it defines is started at the camera, advanced and drawn on the recording GFX.
// Checks: loading, value tables, emission and every mesh builder stay within their arrays.
#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/host.h"
#include "particles/particle_engine.h"
#include "tests/support/fake_gfx.h"

namespace {

// Callback for the nftw walk in the destructor. remove() takes files and empty directories alike,
// and a nonzero result would stop the walk.
int _RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// One scene serves every input of the process, so whatever an input leaves in the engine or in the
// fakes' logs has to be cleared before the next one.
struct FuzzScene {
    std::string path;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeCamera camera{0};

    FuzzScene() {
        // Held in a std::string because mkdtemp overwrites the six X characters in place.
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/particle_fuzz_XXXXXX");
        path = mkdtemp(pattern.data());
        _Write("Sparkfield.ini",
               "[Sparkfield]\nMaxParticlesPerEmitter=48\nMaxEmitters=24\nMaxEffects=8\nAdditionalEffectsFolder=Effects\n");
        mkdir((path + "/Effects").c_str(), 0755);
        // Leaving here keeps host null, which the entry point tests before it touches the engine.
        if (chdir(path.c_str()) != 0) return;
        HostSettings settings = TestHostSettings();
        settings.dataRoot = path;
        host = std::make_unique<Host>(settings);
        gfx.Register(*host);
        gfx.currentCamera = &camera;
        camera.record.viewportRight = 640;
        camera.record.viewportBottom = 480;
        camera.record.projectionX = camera.record.projectionY = 1.0f;
        g_ParticleEngine.Start();
    }
    ~FuzzScene() {
        g_ParticleEngine.Exit();
        // Reset by hand because members are destroyed in reverse order: gfx and camera would
        // otherwise go before the host they were registered with.
        host.reset();
        // FTW_DEPTH visits a folder's contents before the folder, so each directory is empty when
        // removed; FTW_PHYS keeps the walk from following symbolic links.
        nftw(path.c_str(), _RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
    }
    void _Write(const std::string& name, const std::string& content) const {
        std::FILE* file = std::fopen((path + "/" + name).c_str(), "wb");
        if (!file) return;
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
};

FuzzScene& _Scene() {
    static FuzzScene scene;
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScene& scene = _Scene();
    if (!scene.host || size < 1) return 0;
    // Byte 0 is left out of the file, so a one-byte input writes an empty one.
    scene._Write("Effects/Fuzz.ini", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    ParticleEngineClass& engine = g_ParticleEngine;
    // The remainder keeps the level in 0 to 2; a first byte of 7 gives level 1.
    if (!engine.ptsLoadSparkfieldData("Sparkfield.ini", data[0] % 3)) return 0;
    const float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, wind[3] = {2, 1, 0};
    engine.ptsSetCameraOrientation(orientation);
    engine.ptsSetWind(wind);
    ParticlePlacement at{};
    at.position[1] = 1.0;
    at.velocity[1] = 30.0f;
    at.pitch = 0.3f;
    at.yaw = 1.0f;
    at.scale = 1.0f;
    for (int type = 0; type < engine.emitterTypeCount; ++type) {
        ParticleHandle handle = -1;
        engine.ptsStartEmitter(&handle, type, &at, 0.25f);
    }
    // These handles outlive the loop so that later frames can pass the same ones again; the type <
    // 8 tests keep the index inside the array.
    ParticleHandle held[8];
    for (int type = 0; type < engine.effectTypeCount && type < 8; ++type) {
        held[type] = -1;
        engine.ptsStartEffect(&held[type], type, &at, 0.0f);
    }
    // Frames 0 to 2 start each effect again through its held handle, at a placement moved 3
    // further along x and with a last argument of 0, 0.1 and 0.2; frames 3 to 5 only advance and
    // draw.
    for (int frame = 0; frame < 6; ++frame) {
        at.position[0] += 3.0;
        for (int type = 0; type < engine.effectTypeCount && type < 8; ++type)
            if (frame < 3) engine.ptsStartEffect(&held[type], type, &at, 0.1f * frame);
        engine.ptsUpdateParticles(0.1f);
        engine.ptsRenderParticles();
    }
    engine.ptsReleaseParticleData();
    // The recording fakes live as long as the scene, so their logs would grow with every input.
    scene.gfx.log.Clear();
    scene.camera.log.Clear();
    for (auto& light : scene.gfx.lights) light->log.Clear();
    return 0;
}
