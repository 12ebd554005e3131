// The particle engine of this process on a fresh host with the recording GFX, in a temporary
// data root of its own: tests write a particle file (and additional files) there and load it.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "particles/particle_engine.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/temporary_folder.h"

// "Key=Value" lines of one section.
using ParticleKeys = std::vector<std::pair<std::string, std::string>>;

std::string IniSection(const std::string& name, const ParticleKeys& keys);

// A plain emitter type: a point emitter of sprites that never moves or varies, a 10 km visible
// distance and one material; keys given replace or add to these.
ParticleKeys PlainEmitter(const std::string& name, const ParticleKeys& changes = {});

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteFile(const std::string& relative, const std::string& text) const;
    // Writes Sparkfield.ini from the limits section and the sections given, then loads it.
    int Load(const std::string& sections, int detailLevel = 2, const ParticleKeys& limits = {});
    // The emitter type of a name, or null.
    const EmitterType* Emitter(const char* name);
    // Scripts the shared generator to give r = 1 (no jitter, no deviation, turn 1) n times.
    void ScriptNoJitter(int n = 3000);
    ParticlePlacement At(double x, double y, double z, float scale = 1.0f) const;

    ParticleEngineClass& engine = g_ParticleEngine;
    std::unique_ptr<TemporaryFolder> folder;  // the data root, the current folder while the test runs
    std::string root;
    std::unique_ptr<Host> host;
    std::unique_ptr<FakeRenderSystem> gfx;
};
