// The scene render queue on a recording device: the order meshes are drawn in, the batches of a
// full pool, what is refused, and which point and spot lights each mesh is lit by.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/materials.h"
#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Queues small meshes in an open scene and reads the recorded device calls to learn what was
// drawn, in which order and under which lights. A mesh is recognised by its vertex count and a
// light by its red value, so a test gives those distinct numbers where it has to tell them apart.
// Lights are submitted first, then applied, and then the meshes are queued, since a mesh is lit
// from the applied lights. Clearing the log marks where the measured part begins. The shadow tests
// reuse the helpers on a device with shadows allowed and count casters and silhouette edges
// instead.
class RenderQueue : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // A failed assertion leaves the set-up at once; gtest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(Start(SmallDeviceConfig()));
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxSetupScene();
        // Drops the calls made while starting the device and the scene, so the tests count from an
        // empty log.
        ClearCalls();
    }
    void TearDown() override {
        gfx->gfxEndScene();
        RecordingEngineTest::TearDown();
    }
    // A mesh identified in the log by its vertex count, its sphere at distance along +y.
    TestMesh* Mesh(int vertexCount, MaterialRecord* material, float distance, float x = 0.0f) {
        // The & binds tighter than ?:, so a lit material passes 1 and an unlit one 4. The meshes
        // are held by pointer, so an address handed out earlier stays valid when the vector grows.
        meshes.push_back(std::make_unique<TestMesh>(material->flags & MATERIAL_LIGHT_ENABLED ? 1 : 4, vertexCount, material));
        meshes.back()->Place(x, distance, 0);
        return meshes.back().get();
    }
    // Gives back 1 for a mesh that was taken and 0 for one refused. The record is passed by
    // address, so the mesh has to live until it is drawn.
    int Queue(TestMesh* mesh) {
        return g_RenderEngine.meshRender->QueueMesh(&mesh->record, mesh->position, mesh->orientation);
    }
    // Vertex counts of the meshes drawn so far, in order.
    std::vector<int> Drawn() const {
        std::vector<int> order;
        for (const std::string& call : CallsStartingWith("DrawIndexedPrimitive")) {
            // A call whose text does not match leaves 0 in the list, which shows up as a wrong
            // order instead of being skipped.
            int vertices = 0;
            std::sscanf(call.c_str(), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, %d", &vertices);
            order.push_back(vertices);
        }
        return order;
    }
    // Red channels of the lights set since the log was cleared, by device light index.
    std::vector<std::pair<int, float>> LightsSet() const {
        std::vector<std::pair<int, float>> lights;
        for (const std::string& call : CallsStartingWith("SetLight(")) {
            // The type is read just to get past it to the colour; -1 stands for a value that was
            // not found.
            int index = -1, type = 0;
            float red = -1;
            std::sscanf(call.c_str(), "SetLight(%d, type %d diffuse (%f", &index, &type, &red);
            lights.emplace_back(index, red);
        }
        return lights;
    }
    // Range and cone angles are set for any type of light, and the direction points straight down
    // unless told otherwise. The check on SubmitAt does not stop the test, because gtest's fatal
    // assertions cannot be used in a function that returns a value.
    LightClass* Light(int type, float red, const float position[3], float directionZ = -1.0f) {
        LightClass* light = gfx->gfxCreateLight(type);
        LightRecord* record = light->GetRecord();
        record->colour[0] = red;
        record->range = 10.0f;
        record->direction[2] = directionZ;
        record->innerConeAngle = 20;
        record->outerConeAngle = 40;
        lights.push_back(light);
        EXPECT_EQ(light->SubmitAt(position), 1);
        return light;
    }
    // TearDown does not do this, so a test that makes lights has to call it itself. The loop takes
    // references because gfxDestroyLight is given the address of the stored pointer.
    void DestroyLights() {
        for (LightClass*& light : lights) gfx->gfxDestroyLight(&light);
        lights.clear();
    }

    std::vector<std::unique_ptr<TestMesh>> meshes;
    std::vector<LightClass*> lights;
};

MaterialRecord Blended(int blendOp, uint32_t flags = 0) {
    MaterialRecord material = OpaqueMaterial(flags);
    material.blendOp = static_cast<int16_t>(blendOp);
    // The passes are set up again because the blend operation was changed after OpaqueMaterial
    // built the material.
    SetupMaterialPasses(&material);
    return material;
}

TEST_F(RenderQueue, OpaqueMeshesByMaterialThenTransparentOnesFarToNear) {
    MaterialRecord opaque[3] = {OpaqueMaterial(), OpaqueMaterial(), OpaqueMaterial()};
    // Compiling in array order hands out ids 0, 1 and 2, and the "ZERO" material gets 3 below. The
    // opaque meshes are sorted by these ids.
    for (MaterialRecord& material : opaque) gfx->gfxCompileMaterial(&material);
    ASSERT_EQ(opaque[2].deviceId, 2);
    MaterialRecord glass = Blended(BLEND_BLEND_SRC_ALPHA);
    MaterialRecord zero = Blended(BLEND_ZERO);  // "ZERO" and "ONE" are opaque
    gfx->gfxCompileMaterial(&zero);
    ClearCalls();
    Queue(Mesh(3, &opaque[2], 10));
    Queue(Mesh(7, &glass, 10));
    Queue(Mesh(4, &opaque[0], 20));
    Queue(Mesh(8, &glass, 30));
    Queue(Mesh(5, &opaque[1], 5));
    Queue(Mesh(9, &glass, 20));
    Queue(Mesh(6, &opaque[0], 5));
    Queue(Mesh(10, &glass, 20));  // as far as the one before it: drawn after it
    Queue(Mesh(11, &zero, 1));
    EXPECT_TRUE(Drawn().empty()) << "nothing is drawn before the scene is rendered";
    EXPECT_EQ(gfx->gfxRenderScene(), 1);
    // Material 0 comes first, with mesh 6 at distance 5 ahead of mesh 4 at 20 although it was
    // queued later. Then follow 5, 3 and 11 for materials 1, 2 and 3, and the glass at distances
    // 30, 20, 20 and 10.
    EXPECT_EQ(Drawn(), (std::vector<int>{6, 4, 5, 3, 11, 8, 9, 10, 7}));
    // The next batch splits around the average material of this one: (2 + 0 + 1 + 0 + 3) / 5.
    EXPECT_EQ(g_RenderEngine.meshRender->GetBalancingKey(), 1);
    // A mesh of n vertices counts n - 2 primitives, so 3 vertices give 1 and 11 give 9. The terms
    // stand in the order of queueing, and the total outlives the drawing.
    EXPECT_EQ(gfx->gfxGetQueuedPrimitiveCount(), 1 + 5 + 2 + 6 + 3 + 7 + 4 + 8 + 9);
}

TEST_F(RenderQueue, AMeshDrawnInOrderSplitsTheFrame) {
    MaterialRecord opaque = OpaqueMaterial(), glass = Blended(BLEND_ADD);
    MaterialRecord overlay = OpaqueMaterial(MATERIAL_RENDERED_IN_ORDER);
    Queue(Mesh(3, &opaque, 10));
    Queue(Mesh(4, &glass, 10));
    // Queueing this mesh draws at once, with no call to gfxRenderScene: the waiting meshes go
    // first, transparent ones included.
    EXPECT_EQ(Queue(Mesh(5, &overlay, 10)), 1);
    EXPECT_EQ(Drawn(), (std::vector<int>{3, 4, 5})) << "what came before, then the mesh itself";
    // Opaque, yet drawn after the glass: it belongs to the next batch, and sorting does not reach
    // back across the split.
    Queue(Mesh(6, &opaque, 10));
    gfx->gfxRenderScene();
    EXPECT_EQ(Drawn(), (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(RenderQueue, AFullPoolIsDrawnAsABatchBeforeTheNextMeshJoins) {
    MaterialRecord opaque = OpaqueMaterial();
    TestMesh* mesh = Mesh(3, &opaque, 10);
    // The same mesh may wait in the queue many times; 512 entries fill the pool without drawing.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(Queue(mesh), 1);
    EXPECT_EQ(Drawn().size(), 0u);
    // Entry 513 finds the pool full, so the 512 before it are drawn and it waits alone for
    // gfxRenderScene.
    ASSERT_EQ(Queue(mesh), 1);
    EXPECT_EQ(Drawn().size(), 512u);
    gfx->gfxRenderScene();
    EXPECT_EQ(Drawn().size(), 513u);

    MaterialRecord glass = Blended(BLEND_ADD);
    TestMesh* pane = Mesh(4, &glass, 10);
    ClearCalls();
    Queue(mesh);
    // Opaque and transparent meshes fill separate pools. If the opaque mesh took one of the 512
    // places, the batch would have held 511 panes and the count below would be 512. The last pane
    // is still waiting when the count is taken.
    for (int i = 0; i < 513; ++i) ASSERT_EQ(Queue(pane), 1);
    EXPECT_EQ(Drawn().size(), 513u) << "the opaque mesh, then the first 512 panes";
    EXPECT_EQ(Drawn().front(), 3);
}

TEST_F(RenderQueue, MeshesWithNothingToDrawOrTooSmallToSeeAreRefused) {
    MaterialRecord opaque = OpaqueMaterial();
    TestMesh* empty = Mesh(3, &opaque, 10);
    empty->record.primitiveCount = 0;
    EXPECT_EQ(Queue(empty), 0);
    TestMesh* noVertices = Mesh(3, &opaque, 10);
    noVertices->record.vertexCount = 0;
    EXPECT_EQ(Queue(noVertices), 0);
    TestMesh* bare = Mesh(3, &opaque, 10);
    bare->record.material = nullptr;
    EXPECT_EQ(Queue(bare), 0);
    // Radius 1 at a minimum size of 1 pixel: culled from 319.5 m on.
    EXPECT_EQ(Queue(Mesh(3, &opaque, 319.0f)), 1);
    EXPECT_EQ(Queue(Mesh(3, &opaque, 320.0f)), 0);
    TestMesh* point = Mesh(3, &opaque, 10);
    // At distance 10 it is near enough, but a sphere without a radius has no size on screen and
    // fails the size test.
    point->record.sphereRadius = 0.0f;
    EXPECT_EQ(Queue(point), 0);
    // The one primitive is the triangle accepted at 319 m; refused meshes add nothing to the
    // count.
    EXPECT_EQ(gfx->gfxGetQueuedPrimitiveCount(), 1);
}

TEST_F(RenderQueue, AMeshTakesTheFirstEightLightsThatReachItStrongestFirst) {
    const float reds[10] = {0.3f, 0.1f, 0.8f, 0.5f, 0.2f, 0.7f, 0.4f, 0.6f, 1.0f, 1.0f};
    for (int i = 0; i < 10; ++i) {
        // The lights stand in a row from x = -0.5 to 0.4, two above the mesh. The farthest is
        // about 2.06 away, well within the range of 10, so distance excludes none of them.
        const float position[3] = {static_cast<float>(i) * 0.1f - 0.5f, 10.0f, 2.0f};
        Light(LIGHT_POINT, reds[i], position);
    }
    ASSERT_EQ(gfx->gfxApplyLights(), 1);
    MaterialRecord lit = OpaqueMaterial(MATERIAL_LIGHT_ENABLED);
    // Cleared after the lights are applied, so the log holds just the lights set for the mesh.
    ClearCalls();
    Queue(Mesh(3, &lit, 10));
    gfx->gfxRenderScene();
    std::vector<std::pair<int, float>> expected;
    const float strongestFirst[8] = {0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    // The chosen lights take device indices from 0 up because there is no directional light; the
    // brightest, submitted third, gets index 0.
    for (int i = 0; i < 8; ++i) expected.emplace_back(i, strongestFirst[i]);
    EXPECT_EQ(LightsSet(), expected) << "the two brightest came ninth and tenth: the list was full";
    DestroyLights();
}

TEST_F(RenderQueue, SpotConesAndTheClipPlaneKeepLightsFromMeshes) {
    const float above[3] = {0, 10, 3}, below[3] = {0, 10, -3};
    Light(LIGHT_SPOT, 0.9f, above);  // shining down onto the mesh
    Light(LIGHT_SPOT, 0.5f, above, 1.0f);  // shining up, away from it
    gfx->gfxApplyLights();
    MaterialRecord lit = OpaqueMaterial(MATERIAL_LIGHT_ENABLED);
    TestMesh* mesh = Mesh(3, &lit, 10);
    ClearCalls();
    Queue(mesh);
    gfx->gfxRenderScene();
    // The light shining up is as near as the other one, so its cone alone keeps it out.
    EXPECT_EQ(LightsSet(), (std::vector<std::pair<int, float>>{{0, 0.9f}}));

    // A plane between the mesh and the light: a reflection drawn below the water is not lit
    // from above it.
    DestroyLights();
    // The destroyed spot lights were submitted in this same scene; the lists are emptied so that
    // the second round starts with the two point lights alone.
    gfx->gfxResetRenderLists();
    Light(LIGHT_POINT, 0.9f, above);
    Light(LIGHT_POINT, 0.4f, below);
    gfx->gfxApplyLights();
    // The plane lies at z = 1 facing up, between the mesh at 0 and the light at 3. The light at -3
    // is on the mesh's side. Both are 3 away, so range does not decide between them.
    const float waterLevel[3] = {0, 10, 1}, up[3] = {0, 0, 1};
    gfx->gfxSetClipPlane(waterLevel, up);
    ClearCalls();
    Queue(mesh);
    gfx->gfxRenderScene();
    EXPECT_EQ(LightsSet(), (std::vector<std::pair<int, float>>{{0, 0.4f}}));
    // Removed again so that the plane does not stay in force after this test.
    gfx->gfxClearClipPlane();
    DestroyLights();
}

TEST_F(RenderQueue, DirectionalLightsAreTheBaseAndUnlitMeshesTakeNoOthers) {
    const float ahead[3] = {0, 10, 2}, anywhere[3] = {0, 0, 0};
    Light(LIGHT_DIRECTIONAL, 1.0f, anywhere);
    Light(LIGHT_POINT, 0.5f, ahead);
    // Cleared before the lights are applied this time, because that is when a directional light is
    // set on the device. The point light waits for a mesh it reaches.
    ClearCalls();
    gfx->gfxApplyLights();
    EXPECT_EQ(LightsSet(), (std::vector<std::pair<int, float>>{{0, 1.0f}}));
    MaterialRecord lit = OpaqueMaterial(MATERIAL_LIGHT_ENABLED), unlit = OpaqueMaterial();
    ClearCalls();
    Queue(Mesh(3, &lit, 10));
    gfx->gfxRenderScene();
    EXPECT_EQ(LightsSet(), (std::vector<std::pair<int, float>>{{1, 0.5f}})) << "above the directional light";
    ClearCalls();
    Queue(Mesh(4, &unlit, 10));
    gfx->gfxRenderScene();
    EXPECT_TRUE(LightsSet().empty());
    EXPECT_EQ(CallsStartingWith("LightEnable").size(), 0u) << "an unlit mesh leaves the lights alone";
    DestroyLights();
}

// A unit cube of twelve triangles, wound outward, with its face normals.
struct ShadowCube {
    // Eight floats a vertex, of which the first three are the position. The record points into
    // this object, so the cube must outlive its use, and a copy's record would still point at the
    // original's arrays.
    float vertices[8][8];
    uint16_t indices[36];
    float normals[12][3];
    MeshRecord record{};

    ShadowCube() {
        for (int i = 0; i < 8; ++i) {
            // The bits of the index choose the signs: bit 0 for x, bit 1 for y and bit 2 for z.
            // Corner 5 is binary 101, which gives (1, -1, 1).
            float corner[8] = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 0, 0, 0, 0, 0};
            std::memcpy(vertices[i], corner, sizeof corner);
        }
        // Per face: four corners in order around it, seen from outside, and the outward normal.
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        const float outward[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
        for (int f = 0; f < 6; ++f) {
            const int* q = faces[f];
            // Splits the face along the diagonal from its first to its third corner, which keeps
            // the winding: {0, 2, 3, 1} becomes 0, 2, 3 and 0, 3, 1.
            const int triangles[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            for (int t = 0; t < 2; ++t) {
                for (int k = 0; k < 3; ++k) indices[6 * f + 3 * t + k] = static_cast<uint16_t>(triangles[t][k]);
                // Normals are stored per triangle, so both halves of face f, at 2f and 2f + 1, get
                // the same one.
                std::memcpy(normals[2 * f + t], outward[f], sizeof outward[f]);
            }
        }
        record.primitiveKind = 3;
        record.vertexCount = 8;
        record.indexCount = 36;
        record.primitiveCount = 12;
        record.vertices = vertices;
        record.indices = indices;
        record.faceNormals = &normals[0][0];
    }
};

class ShadowCasters : public RenderQueue {
protected:
    void SetUp() override {
        // Calls the base set-up and not RenderQueue's, which would already start the device with
        // the default settings. The inherited TearDown still closes the scene begun here.
        RecordingEngineTest::SetUp();
        RenderConfig render = PlainRenderConfig();
        render.shadowsAllowed = 1;
        ASSERT_TRUE(Start(SmallDeviceConfig(), render));
        ASSERT_EQ(g_RenderEngine.meshRender->IsShadowUsable(), 1);
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
    }
};

TEST_F(ShadowCasters, ACasterKeepsTheSilhouetteItsLightSees) {
    ShadowCube cube;
    const float position[3] = {0, 10, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    queue->AddShadowCaster(&cube.record, position, identity, 1, 50.0f);
    EXPECT_EQ(queue->GetCasterCount(), 0) << "no directional light: nothing casts";

    const float anywhere[3] = {0, 0, 0};
    Light(LIGHT_DIRECTIONAL, 1.0f, anywhere);  // straight down
    gfx->gfxApplyLights();
    // The same call as before, now with a directional light applied, adds the caster. The light
    // has to be applied first because the silhouette is worked out against it here.
    queue->AddShadowCaster(&cube.record, position, identity, 1, 50.0f);
    ASSERT_EQ(queue->GetCasterCount(), 1);
    // Lit from above, the faces turned away from the light (and those edge-on) leave the rim of
    // the top face: its four edges.
    EXPECT_EQ(queue->GetCasterEdgeCount(0), 4);
    // Drawing the volumes empties the caster list, so the count is read before the scene is
    // rendered.
    gfx->gfxEnableShadows(1);
    gfx->gfxRenderScene();
    EXPECT_EQ(queue->GetCasterCount(), 0) << "the frame's volumes were drawn";
    DestroyLights();
}

TEST_F(ShadowCasters, AFrameFullOfCastersKeepsEveryCastersEdgesWhenTheirRoomGrows) {
    // Each cube takes room for 36 edges: a frame of them outgrows the casters' first block of
    // edges, which moves while the earlier casters' silhouettes are in it.
    ShadowCube cube;
    const float anywhere[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Light(LIGHT_DIRECTIONAL, 1.0f, anywhere);
    gfx->gfxApplyLights();
    MeshRenderClass* queue = g_RenderEngine.meshRender;
    // One position more than the limit, so that the last call has to be refused.
    std::vector<std::array<float, 3>> positions(MeshRenderClass::CASTER_LIMIT + 1);
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = {static_cast<float>(i), 10.0f, 0.0f};
    for (const auto& position : positions) queue->AddShadowCaster(&cube.record, position.data(), identity, 1, 50.0f);
    ASSERT_EQ(queue->GetCasterCount(), MeshRenderClass::CASTER_LIMIT) << "the caster past the limit is left out";
    // Read after the last caster was added, so a silhouette lost or overwritten when the block
    // moved would show in an earlier caster.
    for (int c = 0; c < MeshRenderClass::CASTER_LIMIT; ++c) ASSERT_EQ(queue->GetCasterEdgeCount(c), 4) << "caster " << c;
    gfx->gfxEnableShadows(1);
    gfx->gfxRenderScene();
    EXPECT_EQ(queue->GetCasterCount(), 0);
    // The next frame starts at the front of the grown block.
    queue->AddShadowCaster(&cube.record, positions[0].data(), identity, 1, 50.0f);
    EXPECT_EQ(queue->GetCasterEdgeCount(0), 4);
    gfx->gfxRenderScene();
    DestroyLights();
}

}  // namespace
