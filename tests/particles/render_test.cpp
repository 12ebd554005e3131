// The meshes and lights each emitter hands to GFX, on the recording GFX.
#include <cstring>
#include <vector>

#include "interfaces/material.h"
#include "tests/particles/particle_fixture.h"

namespace {

// A light that keeps a copy of its record at every submission.
class RecordingLight final : public LightClass {
public:
    LightRecord record{};
    // Lights pass one at a time through the single record above, so each submission is stored by
    // value. Keeping pointers instead would make both lights of a pair show the values of the last
    // one.
    std::vector<LightRecord> submitted;
    LightRecord* GetRecord() override { return &record; }
    // The other two ways to submit return 0 and store nothing, so a light sent through them shows
    // up in a test as a missing entry.
    int SubmitOriented(const float*, const float*) override { return 0; }
    int SubmitAt(const float*) override { return 0; }
    int Submit() override {
        submitted.push_back(record);
        return 1;
    }
};

class RenderTest : public ParticleTest {
protected:
    // The base runs first because ScriptNoJitter needs its host and because the engine has to be
    // started before its light is swapped. The engine's own light is kept in shared for TearDown.
    void SetUp() override {
        ParticleTest::SetUp();
        ScriptNoJitter();
        shared = engine.light;
        engine.light = &light;
    }
    void TearDown() override {
        // The engine gets its own light back before the base makes it exit, so it is not left
        // pointing at a member of a fixture about to be destroyed.
        engine.light = shared;
        ParticleTest::TearDown();
    }
    // One particle of a held emitter of this render type at (10, 20, 30), size 2.
    const Particle& StartOne(const ParticleKeys& keys) {
        // PlainEmitter applies changes in order, so a test's own keys, added after these two, can
        // still override the held emission and the size.
        ParticleKeys all = {{"EmissionType", "HOLD_PARTICLE_EMITTER"}, {"ParticleSize", "2"}};
        all.insert(all.end(), keys.begin(), keys.end());
        EXPECT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Shape", all))), 1);
        ParticlePlacement at = At(10, 20, 30);
        // The handle is reset to -1 so that a new emitter is started rather than an earlier one
        // continued. The return below then counts on it landing in slot 0, with its particle in
        // slot 0 of the batch.
        handle = -1;
        EXPECT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
        return engine.emitters[0].batch.particles[0];
    }
    Particle& First() { return engine.emitters[0].batch.particles[0]; }
    // The turn sits in the top byte of flags. The mask keeps the lower 24 bits, so the alive flag
    // and its neighbours survive: for o = 3 only the top byte changes, to 0x03.
    void Turn(int o) { First().flags = (First().flags & 0x00FFFFFFu) | (static_cast<uint32_t>(o) << 24); }
    FakeDynamicMesh& Mesh() { return *gfx->meshes[0]; }
    // The cast holds only for meshes made of ColorVertex. Line and streak meshes carry LineVertex
    // and are read through their own cast.
    const ColorVertex* Quad() { return static_cast<const ColorVertex*>(Mesh().record.mesh.vertices); }
    void ExpectCorner(const ColorVertex& v, float x, float y, float z, float u, float tv) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
        EXPECT_FLOAT_EQ(v.u, u);
        EXPECT_FLOAT_EQ(v.v, tv);
    }

    RecordingLight light;
    LightClass* shared = nullptr;
    ParticleHandle handle = -1;
};

TEST_F(RenderTest, SpriteCornersAndTextureTurns) {
    StartOne({{"ParticleRenderType", "SPRITE"}, {"ParticleRandomOrientation", "TRUE"}});
    // Indexed by turn, then by corner. Each row is the one above moved one corner along, with the
    // last pair wrapping to the front, so a turn rotates the picture by a quarter while the
    // corners stay put.
    const float uv[4][4][2] = {
        {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
        {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
    };
    // The size is the distance from centre to edge, not the full width: size 2 around (10, 20, 30)
    // gives x from 8 to 12 and z from 28 to 32, with y unchanged.
    const float corners[4][3] = {{8, 20, 28}, {8, 20, 32}, {12, 20, 32}, {12, 20, 28}};
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        Turn(o);
        engine.ptsRenderParticles();
        const MeshRecord& mesh = Mesh().record.mesh;
        ASSERT_EQ(mesh.vertexCount, 4);
        EXPECT_EQ(mesh.vertexType, 4);
        EXPECT_EQ(mesh.primitiveKind, 3);
        EXPECT_EQ(mesh.primitiveCount, 2);
        ASSERT_EQ(mesh.indexCount, 6);
        // Both triangles share the diagonal from corner 0 to corner 2, which lets four vertices
        // serve six indices.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_EQ(std::memcmp(mesh.indices, indices, sizeof indices), 0);
        EXPECT_EQ(mesh.material, engine.materials[0]);
        for (int k = 0; k < 4; ++k) ExpectCorner(Quad()[k], corners[k][0], corners[k][1], corners[k][2], uv[o][k][0], uv[o][k][1]);
    }
    // The count covers all four passes of the loop: each render submits the same mesh once and
    // updates its sphere once.
    EXPECT_EQ(Mesh().log.Count("Submit"), 4);
    EXPECT_EQ(Mesh().log.Count("UpdateSphere"), 4);
}

TEST_F(RenderTest, WithoutRandomOrientationTheTextureIsNeverTurned) {
    StartOne({{"ParticleRenderType", "SPRITE"}, {"ParticleRandomOrientation", "FALSE"}});
    // A turn is forced into the flags although the type has random orientation off. Corner 0 must
    // keep the unturned coordinates (0, 1), which shows that the type's setting decides and not
    // the stored turn.
    Turn(3);
    engine.ptsRenderParticles();
    ExpectCorner(Quad()[0], 8, 20, 28, 0, 1);
}

TEST_F(RenderTest, VerticalSpritesStandOnTheParticleAndSwapSides) {
    StartOne({{"ParticleRenderType", "VERTICAL_SPRITE"}, {"ParticleRandomOrientation", "TRUE"}});
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        Turn(o);
        engine.ptsRenderParticles();
        // Turns 0 and 1 begin at x = 12, turns 2 and 3 at x = 8. The texture coordinates stay with
        // the vertex number, so swapping the sides mirrors the picture. Upright, the sprite runs
        // from the particle's z of 30 to 30 + 2 * 2 = 34 instead of being centred on it.
        float near = o >= 2 ? 8.0f : 12.0f, far = o >= 2 ? 12.0f : 8.0f;
        ExpectCorner(Quad()[0], near, 20, 30, 0, 1);
        ExpectCorner(Quad()[1], near, 20, 34, 0, 0);
        ExpectCorner(Quad()[2], far, 20, 34, 1, 0);
        ExpectCorner(Quad()[3], far, 20, 30, 1, 1);
    }
}

TEST_F(RenderTest, HorizontalSpritesStartAtTheTurnsCornerWithoutTurningTheTexture) {
    StartOne({{"ParticleRenderType", "HORIZONTAL_SPRITE"}, {"ParticleRandomOrientation", "TRUE"}});
    struct Corner {
        float x, y, u, v;
    } round[4] = {{8, 18, 0, 1}, {8, 22, 0, 0}, {12, 22, 1, 0}, {12, 18, 1, 1}};
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        Turn(o);
        engine.ptsRenderParticles();
        for (int k = 0; k < 4; ++k) {
            // The turn only picks which corner comes first: with o = 1, vertex 0 takes corner 1
            // and vertex 3 wraps round to corner 0. Each corner brings its own u and v along, so
            // the picture on the ground looks the same for every turn.
            const Corner& c = round[(o + k) % 4];
            ExpectCorner(Quad()[k], c.x, c.y, 30, c.u, c.v);
        }
    }
}

TEST_F(RenderTest, AnimatedSpritesWalkTheirCells) {
    StartOne({{"ParticleRenderType", "ANIMATED_SPRITE"},
              {"ParticleRandomOrientation", "FALSE"},
              {"ParticleNumAnimationFrame", "4"},
              {"ParticleAnimationScale", "0.5"}});
    // At scale 0.5 a cell covers half the texture each way, so four frames fill two rows of two,
    // read left to right and then down. The frame follows from age times frame count: 0.3 * 4 =
    // 1.2 gives cell 1, and 0.6 * 4 = 2.4 gives cell 2.
    const float cells[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
    const float ages[5] = {0.0f, 0.3f, 0.6f, 0.9f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(ages[i]);
        First().ageFraction = ages[i];
        engine.ptsRenderParticles();
        // At age 1.0 the product is 4, one past the last frame. The expected cell stays at 3, so a
        // particle at the very end of its life must not step outside the texture.
        const float* cell = cells[i < 4 ? i : 3];
        ExpectCorner(Quad()[0], 8, 20, 28, cell[0], cell[1] + 0.5f);
        ExpectCorner(Quad()[1], 8, 20, 32, cell[0], cell[1]);
        ExpectCorner(Quad()[2], 12, 20, 32, cell[0] + 0.5f, cell[1]);
        ExpectCorner(Quad()[3], 12, 20, 28, cell[0] + 0.5f, cell[1] + 0.5f);
    }
}

TEST_F(RenderTest, LinesAndStreaks) {
    StartOne({{"ParticleRenderType", "LINE"}, {"ParticleColor", "1,0.5,0.5,1"}, {"ParticleTailFade", "1,1,1,0"}});
    engine.ptsRenderParticles();
    const MeshRecord& mesh = Mesh().record.mesh;
    EXPECT_EQ(mesh.vertexType, 7);
    ASSERT_EQ(mesh.vertexCount, 2);
    EXPECT_EQ(mesh.indexCount, 2);
    EXPECT_EQ(mesh.primitiveCount, 1);
    // This pointer is read again after the later renders, so the test counts on the mesh refilling
    // the same vertex array each time.
    const LineVertex* line = static_cast<const LineVertex*>(mesh.vertices);
    // At rest the line has no length; the tail fades by TailFade.
    EXPECT_EQ(std::memcmp(&line[0].x, &line[1].x, 3 * sizeof(float)), 0);
    EXPECT_FLOAT_EQ(line[0].x, 10.0f);
    EXPECT_FLOAT_EQ(line[0].alpha, 1.0f);
    // The tail colour is the particle colour times TailFade, channel by channel: alpha 1 * 0 = 0,
    // while green stays 0.5 * 1 = 0.5.
    EXPECT_FLOAT_EQ(line[1].alpha, 0.0f);
    EXPECT_FLOAT_EQ(line[1].green, 0.5f);

    First().velocity[0] = 3.0f;
    const float cameraVelocity[3] = {0, 5, 0};
    engine.ptsSetCameraVelocity(cameraVelocity);
    engine.ptsRenderParticles();
    // The size acts as a length factor here: the tail lies at position minus size times velocity,
    // 10 - 2 * 3 = 4.
    EXPECT_FLOAT_EQ(line[1].x, 10.0f - 2.0f * 3.0f);
    // Changing the type in the loaded table lets the same particle, with its velocity, be drawn
    // again as a streak without a new load.
    engine.emitterTypes[0].particle.renderType = STREAK;
    engine.ptsRenderParticles();
    // A streak trails by the camera's velocity relative to the particle's own. In x that is 10 + 2
    // * (0 - 3) = 4, and in y the camera's 5 alone pulls the tail to 20 + 2 * 5 = 30.
    EXPECT_FLOAT_EQ(line[1].x, 10.0f + 2.0f * (0.0f - 3.0f));
    EXPECT_FLOAT_EQ(line[1].y, 20.0f + 2.0f * 5.0f);
}

TEST_F(RenderTest, UseLightLevelDarkensTheColour) {
    StartOne({{"ParticleRenderType", "SPRITE"}, {"ParticleColor", "1,0.5,0.25,0.75"}});
    engine.ptsSetLightLevel(0.5f);
    // The flag is set on the loaded material, after which the level of 0.5 scales the colour
    // channels: red 1 becomes 0.5 and blue 0.25 becomes 0.125. Alpha stays at 0.75, so darkening
    // does not make the sprite more transparent.
    engine.materials[0]->flags |= MATERIAL_USE_LIGHT_LEVEL;
    engine.ptsRenderParticles();
    EXPECT_FLOAT_EQ(Quad()[0].red, 0.5f);
    EXPECT_FLOAT_EQ(Quad()[0].blue, 0.125f);
    EXPECT_FLOAT_EQ(Quad()[0].alpha, 0.75f);
}

TEST_F(RenderTest, AnEmitterWithNoLiveParticleQueuesNoMeshButItsLight) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Flare", {{"LifeTime", "10"},
                                                                      {"ParticleLifeTime", "0.1"},
                                                                      {"EmissionRate", "5"},
                                                                      {"HasLightSource", "TRUE"},
                                                                      {"LightColor", "1,0.5,0.25"},
                                                                      {"LightRange", "40"},
                                                                      {"LightSrcOffset", "0,0,1"}}))),
              1);
    ParticlePlacement at = At(10, 20, 30);
    ParticleHandle flare = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&flare, 0, &at, 0.0f), 1);
    engine.ptsUpdateParticles(0.1f);
    engine.ptsUpdateParticles(0.2f);
    // These two checks pin down the state under test: the emitter is still running while its only
    // particle has died. Without them a missing mesh could just as well mean a finished emitter.
    ASSERT_TRUE(engine.emitters[0].IsActive());
    ASSERT_EQ(engine.emitters[0].batch.liveCount, 0);
    engine.ptsRenderParticles();
    EXPECT_EQ(Mesh().log.Count("Submit"), 0);
    ASSERT_EQ(light.submitted.size(), 1u);
    const LightRecord& record = light.submitted[0];
    // Light level 1.0 halves a new emitter's light; its age fraction is 0.02.
    float k = 0.5f * (1.0f - 0.02f);
    // k is 0.5 * 0.98 = 0.49, the 0.02 being 0.2 of a LifeTime of 10. Blue therefore comes to 0.25
    // * 0.49 = 0.1225.
    EXPECT_NEAR(record.colour[0], k, 1e-6);
    EXPECT_NEAR(record.colour[2], 0.25f * k, 1e-6);
    EXPECT_FLOAT_EQ(record.range, 40.0f);
    // LightSrcOffset raises the light by 1 above the emitter's z of 30.
    EXPECT_FLOAT_EQ(record.position[2], 31.0f);
}

TEST_F(RenderTest, EmitterLights) {
    const std::string sections =
        IniSection("EmitterType001", PlainEmitter("Lamp", {{"EmissionType", "HOLD_PARTICLE_EMITTER"},
                                                          {"LifeTime", "2"},
                                                          {"HasLightSource", "TRUE"},
                                                          {"LightColor", "1,1,1"},
                                                          {"LightRange", "25"}})) +
        IniSection("EmitterType002", PlainEmitter("Twin", {{"EmissionType", "ORIENTED_EMITTER"},
                                                          {"HasLightSource", "TRUE"},
                                                          {"LightColor", "1,1,1"},
                                                          {"LightRange", "25"},
                                                          {"SubLightSourceX", "TRUE"},
                                                          {"SubLightSrcDist", "3"}}));
    // type is the zero-based index of the section, so 0 is Lamp and 1 is Twin. phase is passed as
    // the start time within the emitter's life: 1 of a LifeTime of 2 leaves 1 - 1 / 2 = 0.5 of the
    // light. An empty strengths list means that no light may be submitted.
    struct Case {
        int type;
        float phase, level;
        std::vector<float> strengths;
    } cases[] = {
        {0, 0.0f, 1.0f, {0.5f}},         // a new emitter at light level 1.0: half strength
        {0, 0.0f, 0.0f, {1.0f}},         // in the dark: full strength
        {0, 1.0f, 0.0f, {0.5f}},         // half way through its life
        {0, 2.0f, 0.0f, {}},             // at the end of its life: no light
        {1, 0.0f, 0.0f, {0.5f, 0.5f}},   // a sub-light axis: two half-strength lights
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.phase * 10 + c.level);
        // Loading again for each case has to drop the emitter of the case before, or its light
        // would be counted too.
        ASSERT_EQ(Load(sections), 1);
        light.submitted.clear();
        engine.ptsSetLightLevel(c.level);
        ParticlePlacement at = At(10, 20, 30, 2.0f);
        at.yaw = 1.5707964f;  // the oriented emitter's right axis turns to -y
        ParticleHandle lamp = -1;
        ASSERT_EQ(engine.ptsStartEmitter(&lamp, c.type, &at, c.phase), 1);
        engine.ptsRenderParticles();
        ASSERT_EQ(light.submitted.size(), c.strengths.size());
        for (size_t i = 0; i < c.strengths.size(); ++i) {
            // The placement's scale of 2 doubles the brightness but leaves the range at 25. It
            // does not stretch the sub-light distance either, which stays 3 below.
            EXPECT_NEAR(light.submitted[i].colour[1], c.strengths[i] * 2.0f, 1e-6);  // scale 2
            EXPECT_FLOAT_EQ(light.submitted[i].range, 25.0f);
        }
        if (c.type == 1) {
            // With the right axis turned to -y, the pair lies at y = 17 and y = 23 while x stays
            // 10. The light on the right side is submitted first.
            EXPECT_NEAR(light.submitted[0].position[1], 20.0f - 3.0f, 1e-5);
            EXPECT_NEAR(light.submitted[1].position[1], 20.0f + 3.0f, 1e-5);
            EXPECT_NEAR(light.submitted[1].position[0], 10.0f, 1e-5);
        }
    }
}

TEST_F(RenderTest, AFlatRibbonRunsFromTheEmitterThroughItsParticlesNewestFirst) {
    // Emitter at the camera; the newest particle 10 m ahead, the older one 10 m further and 10 m
    // right; size 2. The first point's width lies across its step (fast length of (10, 0) is 10),
    // the second's across the diagonal step (fast length 0.96 x 10 + 0.4 x 10 = 13.6). The first
    // point's sides then move half way toward the second's direction; the turn of 45 degrees is
    // gentle enough (0.735 > 0.707) to keep them lit, and the ribbon's last sides fade to 0.
    const ParticleKeys keys = {{"ParticleRenderType", "CONNECTED_HORIZONTAL_SPRITE"},
                               {"ParticleSize", "2"},
                               {"ParticleLifeTime", "10"},
                               {"EmissionRate", "1"}};
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Ribbon", keys))), 1);
    ParticlePlacement at = At(0, 0, 0);
    ParticleHandle ribbon = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&ribbon, 0, &at, 0.0f), 1);
    ParticleBatch& batch = engine.emitters[0].batch;
    const double points[2][3] = {{10, 20, 0}, {0, 10, 0}};  // older, newer
    for (int i = 0; i < 2; ++i) {
        Particle& particle = batch.particles[i];
        // Both slots start as copies of slot 0 so that fields not set here hold what the started
        // emitter put there. The rest is written by hand and no update runs, which keeps the
        // geometry exact.
        particle = batch.particles[0];
        particle.flags = PARTICLE_ALIVE;
        particle.ageFraction = 0.0f;
        particle.sizeFactor = 1.0f;
        for (int c = 0; c < 3; ++c) particle.position[c] = points[i][c];
    }
    // Counts and cursor have to agree with the two hand-filled slots. With the cursor at 2, slot 1
    // is the newest particle and slot 0 the older, which is the order the ribbon walks back
    // through.
    batch.usedCount = batch.liveCount = 2;
    batch.cursor = 2;
    engine.ptsRenderParticles();
    const MeshRecord& mesh = Mesh().record.mesh;
    ASSERT_EQ(mesh.vertexCount, 8);
    const ColorVertex* v = Quad();
    // The first two vertices share the emitter's position and differ only in v, so the ribbon
    // opens from a point. After them each particle adds three: centre, right side, left side,
    // making 2 + 3 * 2 = 8.
    ExpectCorner(v[0], 0, 0, 0, 0, 1);
    ExpectCorner(v[1], 0, 0, 0, 0, 0);
    ExpectCorner(v[2], 0, 10, 0, 1, 0.5f);
    const float n = 10.0f / 13.6f;  // the second step's perpendicular, (n, -n)
    // With n about 0.735, the x is the mean of the widths 2 and 1.471, about 1.735, and y is 10 -
    // 0.735 = 9.265. The left side below mirrors it about the centre (0, 10).
    ExpectCorner(v[3], 0.5f * (2.0f + 2.0f * n), 10.0f - n, 0, 1, 1);
    ExpectCorner(v[4], -0.5f * (2.0f + 2.0f * n), 10.0f + n, 0, 1, 0);
    ExpectCorner(v[5], 10, 20, 0, 1, 0.5f);
    ExpectCorner(v[6], 10.0f + 2.0f * n, 20.0f - 2.0f * n, 0, 1, 1);
    ExpectCorner(v[7], 10.0f - 2.0f * n, 20.0f + 2.0f * n, 0, 1, 0);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i].alpha, 1.0f) << i;
    EXPECT_EQ(v[6].alpha, 0.0f);
    EXPECT_EQ(v[7].alpha, 0.0f);
    const std::vector<uint16_t> triangles(mesh.indices, mesh.indices + mesh.indexCount);
    // The step from the emitter takes two triangles and the step between the two particles takes
    // four, two on each side of the centre line. That makes 6 + 12 = 18 indices.
    EXPECT_EQ(triangles, (std::vector<uint16_t>{0, 2, 3, 1, 4, 2, 2, 6, 3, 2, 5, 6, 2, 7, 5, 2, 4, 7}));
    EXPECT_EQ(mesh.primitiveCount, 6);
}

TEST_F(RenderTest, ConnectedChainsStayInsideTheirArrays) {
    for (const char* render : {"CONNECTED_HORIZONTAL_SPRITE", "CONNECTED_SPRITE", "CONNECTED_LINE"}) {
        SCOPED_TRACE(render);
        ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Ribbon", {{"ParticleRenderType", render},
                                                                           {"ParticleLifeTime", "100"},
                                                                           {"EmissionRate", "0.1"}})),
                       2, {{"MaxParticlesPerEmitter", "9"}}),
                  1);
        FakeCamera camera(0);
        camera.record.viewportRight = 640;
        camera.record.viewportBottom = 480;
        camera.record.projectionX = camera.record.projectionY = 1.0f;
        gfx->currentCamera = &camera;
        ParticlePlacement at = At(0, 100, 0);
        ParticleHandle ribbon = -1;
        ASSERT_EQ(engine.ptsStartEmitter(&ribbon, 0, &at, 0.0f), 1);
        // Starting again with the same handle moves the running emitter instead of adding one. The
        // steps of 5 in x and the sawtooth in y keep successive points apart and make the chain
        // bend.
        for (int frame = 0; frame < 30; ++frame) {
            at.position[0] = 5.0 * frame;
            at.position[1] = 100.0 + 3.0 * (frame % 4);
            ASSERT_EQ(engine.ptsStartEmitter(&ribbon, 0, &at, 0.0f), 1);
            engine.ptsUpdateParticles(0.1f);
        }
        // Thirty updates at this rate offer more particles than the limit of 9, and a life of 100
        // lets none die, so the batch must be exactly full when it is drawn.
        ASSERT_EQ(engine.emitters[0].batch.liveCount, 9);
        engine.ptsRenderParticles();
        gfx->currentCamera = nullptr;
        const MeshRecord& mesh = Mesh().record.mesh;
        // The bounds are four vertices and six indices per allowed particle, the room that
        // separate quads would take. Connected shapes need other amounts and have to fit the same
        // arrays.
        EXPECT_LE(mesh.vertexCount, 4 * 9);
        EXPECT_LE(mesh.indexCount, 6 * 9);
        for (int i = 0; i < mesh.indexCount; ++i) ASSERT_LT(mesh.indices[i], mesh.vertexCount) << i;
        EXPECT_GT(mesh.primitiveCount, 0);
        if (std::string(render) == "CONNECTED_HORIZONTAL_SPRITE") {
            // The first point costs 6 indices and each further one 12, so five points use 6 + 12 *
            // 4 = 54, the whole of 6 * 9. A sixth would need 66, so the chain is cut short
            // although vertices are left over.
            EXPECT_EQ(mesh.vertexCount, 2 + 3 * 5);  // five points of nine fit 54 indices
            EXPECT_EQ(mesh.indexCount, 6 + 12 * 4);
        } else if (std::string(render) == "CONNECTED_SPRITE") {
            EXPECT_EQ(mesh.primitiveKind, 4);
            // Two vertices at the emitter and two for each particle give 20, and all nine points
            // fit. The last vertex has alpha 0, so the far end fades out.
            EXPECT_EQ(mesh.vertexCount, 2 + 2 * 9);
            EXPECT_EQ(Quad()[mesh.vertexCount - 1].alpha, 0.0f);
            EXPECT_GT(camera.log.Count("ProjectRelative"), 9);
        } else {
            // Each of the nine particles contributes two line vertices, 18 in all.
            EXPECT_EQ(mesh.vertexCount, 2 * 9);
            EXPECT_EQ(mesh.vertexType, 7);
        }
    }
}

}  // namespace
