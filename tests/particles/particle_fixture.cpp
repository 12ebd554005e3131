/*
 * Builds particle INI text from key lists, writes it into a temporary folder and has the
 * process-wide engine load it. Section text normally goes from PlainEmitter through IniSection
 * into Load, which puts the limits in front and the PlainMaterial section behind. Each test gets
 * its own folder, host and recording renderer, but the engine is shared, so it starts once those
 * exist and exits before they go.
 */
#include "tests/particles/particle_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string IniSection(const std::string& name, const ParticleKeys& keys) {
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
    return text + "\n";
}

ParticleKeys PlainEmitter(const std::string& name, const ParticleKeys& changes) {
    ParticleKeys keys = {
        {"Name", name},
        {"EmissionType", "POINT_EMITTER"},
        {"UpdateType", "NON_MOVING"},
        {"ParticleUpdateType", "NON_MOVING"},
        {"ParticleRenderType", "SPRITE"},
        {"ParticleRandomOrientation", "FALSE"},
        {"ParticleLifeTime", "1"},
        {"ParticleColor", "1,1,1,1"},
        {"ParticleSize", "1"},
        {"EmissionRate", "0.1"},
        {"MaxVisibleDistance", "10000"},
        {"TextureMaterial", "PlainMaterial"},
    };
    // A change to a key already present overwrites its value in place, so the section holds that
    // key once: ParticleSize "2" replaces "1". Other keys are appended, and as later changes
    // search the grown list, the last of two equal keys wins.
    for (const auto& change : changes) {
        bool replaced = false;
        for (auto& key : keys)
            if (key.first == change.first) {
                key.second = change.second;
                replaced = true;
            }
        if (!replaced) keys.push_back(change);
    }
    return keys;
}

void ParticleTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    ASSERT_FALSE(folder->Path().empty());
    root = folder->Path();
    host = std::make_unique<Host>(TestHostSettings());
    gfx = std::make_unique<FakeRenderSystem>();
    ASSERT_TRUE(gfx->Register(*host));
    engine.Start();
}

void ParticleTest::TearDown() {
    // The engine must exit while the host and renderer it worked with still exist, so the owners
    // are reset only afterwards.
    engine.Exit();
    host.reset();
    gfx.reset();
    folder.reset();
}

void ParticleTest::WriteFile(const std::string& relative, const std::string& text) const {
    std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

int ParticleTest::Load(const std::string& sections, int detailLevel, const ParticleKeys& limits) {
    ParticleKeys top = {{"MaxParticlesPerEmitter", "256"}, {"MaxEmitters", "64"}, {"MaxEffects", "16"}};
    for (const auto& limit : limits) {
        bool replaced = false;
        for (auto& key : top)
            if (key.first == limit.first) {
                key.second = limit.second;
                replaced = true;
            }
        if (!replaced) top.push_back(limit);
    }
    // PlainEmitter names PlainMaterial as its texture material, so that section is written with
    // each load and tests need not supply it.
    WriteFile("Sparkfield.ini", IniSection("Sparkfield", top) + sections + IniSection("PlainMaterial", {{"BlendOp", "ADD"}}));
    return engine.ptsLoadSparkfieldData("Sparkfield.ini", detailLevel);
}

const EmitterType* ParticleTest::Emitter(const char* name) {
    int index = engine.ptsFindEmitterType(name);
    return index < 0 ? nullptr : &engine.emitterTypes[index];
}

void ParticleTest::ScriptNoJitter(int n) {
    std::vector<double> ones(static_cast<size_t>(n), 1.0);
    // The generator belongs to the host, so this can run only after SetUp has made one.
    for (double one : ones) host->Random().Script({one});
}

ParticlePlacement ParticleTest::At(double x, double y, double z, float scale) const {
    ParticlePlacement placement{};
    placement.position[0] = x;
    placement.position[1] = y;
    placement.position[2] = z;
    placement.scale = scale;
    return placement;
}
