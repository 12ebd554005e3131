// The demo particle data, in this process and through the built Sparkfield in the host.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/ini_file.h"
#include "core/materials.h"
#include "host/host.h"
#include "interfaces/pts.h"
#include "tests/particles/particle_fixture.h"

namespace {

// Every particle type the demo data of the other libraries name.
const char* const kDemoEffects[] = {
    "DebrisSmoke", "DebrisFire", "DebrisImpact", "ShrapnelImpact", "AircraftFire", "AircraftExplosion", "PartBreak",
    "DamageSmoke", "FuelFire",   "EngineFire",   "WaterSplash",    "MuzzleFlashLarge", "MuzzleFlashSmall", "Rain",
    // The weapon records' trail and the warhead sections' impacts and bursts: looked up as
    // effects, so an emitter of the same name alone left missiles without smoke and hits unseen.
    "SmokeTrail", "ExplosionFlash", "ExplosionFireball", "ImpactDust", "SparkShower",
    // The terrain targets' destroyed and secondary effects.
    "BuildingFire", "Explosion",
};
const char* const kDemoEmitters[] = {"WingTipVortex", "JetExhaust", "AfterburnerFlame", "PistonExhaust", "FuelLeak", "Contrail"};

class DemoParticlesTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        const std::filesystem::path target = std::filesystem::path(root) / "Particles";
        std::filesystem::copy(ENGINE_SOURCE_DIR "/data/Particles", target, std::filesystem::copy_options::recursive);
    }
};

TEST_F(DemoParticlesTest, LoadsAtEveryDetailAndAtTheHighestDropsNothing) {
    for (int detail : {0, 1, 2}) {
        SCOPED_TRACE(detail);
        ASSERT_EQ(engine.ptsLoadSparkfieldData("Particles\\Sparkfield.ini", detail), 1);
        EXPECT_GT(engine.emitterTypeCount, 0);
        EXPECT_GT(engine.maxEmitters, 0);
        EXPECT_GT(engine.maxEffects, 0);
        for (const char* name : kDemoEffects) EXPECT_GE(engine.ptsFindEffectType(name), 0) << name;
    }
    for (const char* name : kDemoEmitters) EXPECT_GE(engine.ptsFindEmitterType(name), 0) << name;
    // Every element of every effect found its emitter type.
    std::vector<std::string> files = {"Particles/Sparkfield.ini"};
    for (const auto& entry : std::filesystem::directory_iterator(root + "/Particles/Effects"))
        files.push_back("Particles/Effects/" + entry.path().filename().string());
    int effects = 0;
    for (const std::string& file : files) {
        IniFileClass ini(file.c_str(), 0, 0, 61440);
        int count = ini.CountSections("EffectType%03d");
        for (int n = 1; n <= count; ++n) {
            char section[32], name[64];
            std::snprintf(section, sizeof section, "EffectType%03d", n);
            ini.GetString(section, "Name", "", name, sizeof name, 0);
            int index = engine.ptsFindEffectType(name);
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(engine.effectTypes[index].elementCount, ini.CountKeys(section, "Element[%02d].ElementType")) << name;
            ++effects;
        }
    }
    EXPECT_EQ(effects, engine.effectTypeCount);
}

// At the demo's own effects detail the explosion keeps every element: none names a type that
// this detail leaves out.
TEST_F(DemoParticlesTest, AtTheDemoDetailTheExplosionKeepsEveryElement) {
    std::ifstream options(std::string(ENGINE_SOURCE_DIR) + "/data/Options.ini");
    int detail = -1;
    for (std::string line; std::getline(options, line);)
        if (line.rfind("EffectsDetail=", 0) == 0) detail = std::atoi(line.c_str() + 14);
    ASSERT_GE(detail, 0);
    ASSERT_EQ(engine.ptsLoadSparkfieldData("Particles\\Sparkfield.ini", detail), 1);
    IniFileClass ini("Particles/Effects/Explosion.ini", 0, 0, 61440);
    int index = engine.ptsFindEffectType("AircraftExplosion");
    ASSERT_GE(index, 0);
    int listed = 0;
    for (int n = 1; n <= ini.CountSections("EffectType%03d"); ++n) {
        char section[32], name[64];
        std::snprintf(section, sizeof section, "EffectType%03d", n);
        ini.GetString(section, "Name", "", name, sizeof name, 0);
        if (std::string(name) == "AircraftExplosion") listed = ini.CountKeys(section, "Element[%02d].ElementType");
    }
    EXPECT_GT(listed, 0);
    EXPECT_EQ(engine.effectTypes[index].elementCount, listed);
}

// The demo particle textures are a flat colour shaped by their alpha. A material that adds its
// texture to the picture must weigh it by that alpha: added whole (ONE, ONE) every flame, flash
// and spark was drawn as a bright square.
TEST_F(DemoParticlesTest, EveryMaterialWeighsItsTextureByItsAlpha) {
    std::vector<std::string> files = {"Particles/Sparkfield.ini"};
    for (const auto& entry : std::filesystem::directory_iterator(root + "/Particles/Effects"))
        files.push_back("Particles/Effects/" + entry.path().filename().string());
    int materials = 0;
    for (const std::string& file : files) {
        IniFileClass ini(file.c_str(), 0, 0, 61440);
        for (int n = 1; n <= ini.CountSections("EmitterType%03d"); ++n) {
            char section[32], material[64];
            std::snprintf(section, sizeof section, "EmitterType%03d", n);
            ini.GetString(section, "TextureMaterial", "", material, sizeof material, 0);
            MaterialRecord record{};
            ASSERT_TRUE(ReadMaterialRecord(&record, &ini, material)) << file << " " << material;
            EXPECT_TRUE(record.blendOp == BLEND_BLEND_SRC_ALPHA || record.blendOp == BLEND_BLEND_SRC_ALPHA_ADD_DST)
                << file << " " << material << " blends by " << record.blendOp;
            ++materials;
        }
    }
    EXPECT_GT(materials, 20);
}

// The fire's flame sheet: four 64 x 64 cells of a 128 x 128 texture, each drawn whole on a sprite
// that may be turned. A cell that ends with alpha at its edge shows the sprite's square border,
// so each fades to nothing at its edges and softly within a few texels of them.
TEST_F(DemoParticlesTest, EveryFlameCellFadesOutBeforeItsEdges) {
    std::ifstream file(root + "/Particles/Textures/ParticleFlame.tga", std::ios::binary);
    std::vector<unsigned char> tga((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(tga.size(), 18u + 128u * 128u * 4u);
    ASSERT_EQ(tga[16], 32);  // 32 bits a texel, alpha last
    auto alpha = [&tga](int x, int y) { return static_cast<int>(tga[18 + (static_cast<size_t>(y) * 128 + x) * 4 + 3]); };
    int border = 0, band = 0, most = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int edge = std::min({x % 64, 63 - x % 64, y % 64, 63 - y % 64});
            int& worst = edge == 0 ? border : edge < 4 ? band : most;
            worst = std::max(worst, alpha(x, y));
        }
    EXPECT_LE(border, 8);
    EXPECT_LE(band, 64);
    EXPECT_GE(most, 200);  // the tongues themselves stay solid
}

TEST_F(DemoParticlesTest, TheBuiltLibraryRunsAnExplosionThroughTheHost) {
    engine.Exit();  // this process's engine is not the one under test here
    ASSERT_TRUE(gfx->lights.empty());
    ASSERT_TRUE(host->Modules().dllLoadModule("Sparkfield"));
    auto* pts = static_cast<ParticleEngineInterface*>(host->Registry().Find("PTS"));
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(gfx->lights.size(), 1u);
    ASSERT_EQ(pts->ptsLoadSparkfieldData("Particles\\Sparkfield.ini", 2), 1);
    int explosion = pts->ptsFindEffectType("AircraftExplosion");
    ASSERT_GE(explosion, 0);
    FakeCamera camera(0);
    gfx->currentCamera = &camera;
    ParticlePlacement at{};
    at.position[1] = 200.0;
    at.scale = 1.0f;
    ParticleHandle handle = -1;
    ASSERT_EQ(pts->ptsStartEffect(&handle, explosion, &at, 0.0f), 1);
    for (int frame = 0; frame < 10; ++frame) {
        pts->ptsUpdateParticles(0.05f);
        pts->ptsRenderParticles();
    }
    int submitted = 0;
    for (const auto& mesh : gfx->meshes) submitted += mesh->log.Count("Submit");
    EXPECT_GT(submitted, 0);
    EXPECT_GT(gfx->lights[0]->log.Count("Submit"), 0);
    pts->ptsReleaseParticleData();
    EXPECT_TRUE(gfx->meshes.empty());
    gfx->currentCamera = nullptr;
    host->Modules().dllUnloadModule("Sparkfield");
    EXPECT_TRUE(gfx->lights.empty());
    engine.Start();
}

// What the library says it runs: each live effect's handle, its type's own name, where it was
// placed and its age, in slot order; a refused start is not among them, and an effect that has
// ended is gone. A host reads this to say what burns.
TEST_F(DemoParticlesTest, TheBuiltLibraryReportsTheEffectsItRuns) {
    engine.Exit();  // this process's engine is not the one under test here
    ASSERT_TRUE(host->Modules().dllLoadModule("Sparkfield"));
    auto* pts = static_cast<ParticleEngineInterface*>(host->Registry().Find("PTS"));
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(pts->ptsLoadSparkfieldData("Particles\\Sparkfield.ini", 2), 1);
    const int fire = pts->ptsFindEffectType("BuildingFire"), explosion = pts->ptsFindEffectType("AircraftExplosion");
    ASSERT_GE(fire, 0);
    ASSERT_GE(explosion, 0);
    FakeCamera camera(0);
    gfx->currentCamera = &camera;
    EXPECT_EQ(pts->ptsGetEffectReports(nullptr, 0), 0);

    ParticlePlacement fireAt{}, nothing{}, blastAt{};
    fireAt.position[0] = 120.5;
    fireAt.position[1] = -300.25;
    fireAt.position[2] = 42.0;
    fireAt.scale = 1.0f;
    blastAt.position[1] = 200.0;
    blastAt.scale = 1.0f;
    ParticleHandle fireHandle = -1, refused = -1, blastHandle = -1;
    ASSERT_EQ(pts->ptsStartEffect(&fireHandle, fire, &fireAt, 0.0f), 1);
    ASSERT_EQ(pts->ptsStartEffect(&refused, fire, &nothing, 0.0f), 0);  // a placement of no size
    ASSERT_EQ(pts->ptsStartEffect(&blastHandle, explosion, &blastAt, 0.0f), 1);
    // An effect ages from the update after the one that follows its start.
    pts->ptsUpdateParticles(0.5f);
    pts->ptsUpdateParticles(0.5f);

    ParticleEffectReport reports[4] = {};
    ASSERT_EQ(pts->ptsGetEffectReports(reports, 4), 2);
    EXPECT_EQ(reports[0].handle, fireHandle);
    EXPECT_STREQ(reports[0].typeName, "BuildingFire");
    EXPECT_EQ(reports[0].position[0], 120.5);
    EXPECT_EQ(reports[0].position[1], -300.25);
    EXPECT_EQ(reports[0].position[2], 42.0);
    EXPECT_FLOAT_EQ(reports[0].age, 0.5f);
    EXPECT_EQ(reports[1].handle, blastHandle);
    EXPECT_STREQ(reports[1].typeName, "AircraftExplosion");
    EXPECT_EQ(reports[1].position[1], 200.0);

    // Room for one: the count is still of all, and only the first is written.
    ParticleEffectReport one[2] = {};
    one[1].handle = 12345;
    EXPECT_EQ(pts->ptsGetEffectReports(one, 1), 2);
    EXPECT_EQ(one[0].handle, fireHandle);
    EXPECT_EQ(one[1].handle, 12345);

    // Left alone, the fire burns out (its flames and smoke are held for 20 and 30 s, give or take
    // a third) and the explosion is over long before: none is reported.
    for (int update = 0; update < 120; ++update) pts->ptsUpdateParticles(0.5f);
    EXPECT_EQ(pts->ptsGetEffectReports(reports, 4), 0);

    pts->ptsReleaseParticleData();
    EXPECT_EQ(pts->ptsGetEffectReports(reports, 4), 0);
    gfx->currentCamera = nullptr;
    host->Modules().dllUnloadModule("Sparkfield");
    engine.Start();
}

}  // namespace
