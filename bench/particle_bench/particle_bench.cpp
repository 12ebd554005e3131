// One frame of the particle engine at its demo limits: 64 emitters of 256 live particles each,
// refreshed by their owners, advanced and rebuilt into their meshes (on the recording GFX, whose
// call logs are emptied as it goes). Microseconds per frame; no baseline exists to compare with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/host.h"
#include "particles/particle_engine.h"
#include "tests/support/fake_gfx.h"

namespace {

// Builds a scene of 64 moving emitters around the global g_ParticleEngine and times its frames,
// once for each of two render types. _RunFrames starts a scene, which writes its own data file and
// runs the engine up to a steady load, then times Frame and stops the scene again. The library may
// call a benchmark several times while it settles the iteration count, so Start and Stop have to
// work as a repeatable pair.
constexpr int kEmitters = 64;

struct ParticleScene {
    std::string root;
    std::unique_ptr<Host> host;
    std::unique_ptr<FakeRenderSystem> gfx;
    FakeCamera camera{0};
    ParticleHandle handles[kEmitters];
    ParticlePlacement placements[kEmitters] = {};

    bool Start(const char* renderType) {
        char pattern[] = "/tmp/particle_bench_XXXXXX";
        // The engine is given the bare name Sparkfield.ini below, so the process moves into the
        // new folder. The pattern is absolute because a later scene starts from a working
        // directory that Stop has removed.
        if (!mkdtemp(pattern) || chdir(pattern) != 0) return false;
        root = pattern;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the engine reads the file.
        std::ofstream(root + "/Sparkfield.ini")
            << "[Sparkfield]\nMaxParticlesPerEmitter=256\nMaxEmitters=64\nMaxEffects=0\nAdditionalEffectsFolder=\n"
               "[EmitterType001]\nName=Smoke\nEmissionType=POINT_EMITTER\nEmissionRate=0.01\nMaxVisibleDistance=10000\n"
               "EmissionVolume=1,1,1\nEmissionVelocity=0,0,3\nParticleUpdateType=SIMPLE_POINT\nParticleRenderType="
            << renderType
            << "\nParticleLifeTime=2.5\nParticleRandomness=0.02\nParticleWindFactor=1\nParticleDragFactor=0.2\n"
               "ParticleColorTableType=LINEAR\nParticleColorStart=0.3,0.3,0.3,0.8\nParticleColorEnd=0.6,0.6,0.6,0\n"
               "ParticleSizeTableType=LINEAR\nParticleSizeStart=1\nParticleSizeEnd=6\nTextureMaterial=Puff\n[Puff]\nBlendOp=ADD\n";
        host = std::make_unique<Host>(TestHostSettings());
        gfx = std::make_unique<FakeRenderSystem>();
        gfx->Register(*host);
        gfx->currentCamera = &camera;
        g_ParticleEngine.Start();
        if (!g_ParticleEngine.ptsLoadSparkfieldData("Sparkfield.ini", 2)) return false;
        const float wind[3] = {3, 1, 0};
        g_ParticleEngine.ptsSetWind(wind);
        for (int i = 0; i < kEmitters; ++i) {
            // Set before the first Frame, which passes the handle's address to the engine.
            handles[i] = PARTICLE_HANDLE_NONE;
            placements[i].position[0] = 40.0 * (i % 8);
            placements[i].position[1] = 500.0 + 40.0 * (i / 8);
            placements[i].position[2] = 100.0;
            placements[i].velocity[0] = 50.0f;
            placements[i].scale = 1.0f;
        }
        // 30 frames of 0.1 s make 3 s, longer than the 2.5 s particle lifetime in the file, so the
        // build-up stays out of the timed frames.
        for (int frame = 0; frame < 30; ++frame) Frame(0.1f);  // every ring full
        return true;
    }

    void Frame(float dt = 0.02f) {
        for (int i = 0; i < kEmitters; ++i) {
            // Moves at the 50 per second stated in velocity, so 1 per timed frame of 0.02 s. The
            // wrap below bounds x however many iterations run: 2000.5 becomes 0.5.
            placements[i].position[0] += 50.0 * dt;
            if (placements[i].position[0] > 2000.0) placements[i].position[0] -= 2000.0;
            g_ParticleEngine.ptsStartEmitter(&handles[i], 0, &placements[i], 0.0f);
        }
        g_ParticleEngine.ptsUpdateParticles(dt);
        g_ParticleEngine.ptsRenderParticles();
        // The logs would otherwise grow with the iteration count. Emptying them is part of the
        // time measured.
        for (auto& mesh : gfx->meshes) mesh->log.Clear();
        gfx->log.Clear();
        camera.log.Clear();
    }

    void Stop() {
        // The engine exits first, while the host and the render system it ran on still exist.
        g_ParticleEngine.Exit();
        host.reset();
        gfx.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

void _RunFrames(benchmark::State& state, const char* renderType) {
    ParticleScene scene;
    if (!scene.Start(renderType)) {
        state.SkipWithError("the particle scene did not load");
        return;
    }
    long particles = 0;
    // Counted after the warm-up and before Stop shuts the engine down; with 256 in each emitter
    // the counter shows 64 * 256 = 16384.
    for (int i = 0; i < kEmitters; ++i) particles += g_ParticleEngine.emitters[i].batch.liveCount;
    for (auto _ : state) scene.Frame();
    state.counters["live_particles"] = static_cast<double>(particles);
    scene.Stop();
}

// The render type is the only difference between the two data files, so the gap between the two
// times comes from it.
void BM_SpriteFrame(benchmark::State& state) { _RunFrames(state, "SPRITE"); }
void BM_LineFrame(benchmark::State& state) { _RunFrames(state, "LINE"); }

BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
