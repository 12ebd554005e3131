// The engine behind GFX on a recording device: start and second start, what acts only inside a
// scene, the scene environment, the frame's lights and lists, and a lost device.
#include <gtest/gtest.h>

#include <cstring>

#include "core/materials.h"
#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "graphics/engine/render_system.h"
#include "platform/d3d8/d3d8_testing.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Drives the gfx interface and the engine objects behind it, then compares return values with the
// log of calls that reached the device. A fixture test calls Start, clears the log just before the
// step it is about, and searches the log by call prefix afterwards. Lights, meshes and clears
// belong between gfxBeginScene and gfxEndScene, and the lists they fill last until
// gfxResetRenderLists. The engine's state sits in the globals g_RenderSystem and g_RenderEngine,
// which tests also reach directly for counts and queues. The data folder test at the end needs no
// device and runs without the fixture.
class RenderSystem : public RecordingEngineTest {};

TEST_F(RenderSystem, StartsOnceAndTakesASecondStartForTheSameDevice) {
    EXPECT_EQ(gfx->gfxCreateCamera(CAMERA_PERSPECTIVE), nullptr) << "nothing is created before the start";
    EXPECT_EQ(gfx->gfxCreateLight(LIGHT_POINT), nullptr);
    DeviceConfig config = SmallDeviceConfig();
    // 16 is asked for in both fields so that 32 and 24 read back below can only come from the
    // engine rewriting the configuration, not from echoing the request.
    config.colourDepth = 16;
    config.deviceWord6 = 16;
    ASSERT_TRUE(Start(config));
    DeviceConfig inForce;
    gfx->gfxGetDeviceConfig(&inForce);
    // A windowed device takes the desktop's format.
    EXPECT_EQ(inForce.colourDepth, 32);
    EXPECT_EQ(inForce.deviceWord6, 24);

    DeviceConfig other = SmallDeviceConfig(800, 600);
    RenderConfig render = PlainRenderConfig();
    // Both later starts return 1, with device id 1 and with 0, so the return value does not tell
    // whether the new configuration was taken. Reading it back does: the width is still 640, not
    // 800.
    other.deviceId = 1;
    EXPECT_EQ(gfx->gfxInitGraphicsSystem(&other, &render), 1);
    other.deviceId = 0;
    EXPECT_EQ(gfx->gfxInitGraphicsSystem(&other, &render), 1);
    gfx->gfxGetDeviceConfig(&inForce);
    EXPECT_EQ(inForce.displayWidth, 640) << "a display mode change has no effect";

    // Null here depends on the camera type, since the system has started by now.
    EXPECT_EQ(gfx->gfxCreateCamera(2), nullptr);
    MultiDeviceInterface* devices = &g_RenderSystem;
    EXPECT_EQ(devices->mltGetAdapterCount(), 1);
    EXPECT_EQ(devices->mltGetCurrentDeviceID(), 0);
    EXPECT_EQ(devices->mltSelectDevice(0), 1);
    EXPECT_EQ(devices->mltSelectDevice(1), 0);
}

TEST_F(RenderSystem, FrameOperationsActOnlyInsideAScene) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    // Whatever Start logged is dropped, so the emptiness check after the loop speaks of these
    // operations alone.
    ClearCalls();
    struct Operation {
        const char* name;
        int (RenderSystemInterface::*call)();
    } operations[] = {
        {"gfxClearViewport", &RenderSystemInterface::gfxClearViewport},
        {"gfxClearDepth", &RenderSystemInterface::gfxClearDepth},
        {"gfxClearStencil", &RenderSystemInterface::gfxClearStencil},
        {"gfxEndScene", &RenderSystemInterface::gfxEndScene},
        {"gfxSetupScene", &RenderSystemInterface::gfxSetupScene},
        {"gfxResetRenderLists", &RenderSystemInterface::gfxResetRenderLists},
        {"gfxRenderScene", &RenderSystemInterface::gfxRenderScene},
        {"gfxRenderQueuedObjects", &RenderSystemInterface::gfxRenderQueuedObjects},
        {"gfxApplyLights", &RenderSystemInterface::gfxApplyLights},
        {"gfxClearLights", &RenderSystemInterface::gfxClearLights},
        {"gfxClearClipPlane", &RenderSystemInterface::gfxClearClipPlane},
    };
    // The entries share one signature, so a single loop calls them through pointers to members on
    // gfx. A new frame operation of that signature needs only a row in the table.
    for (const Operation& operation : operations) EXPECT_EQ((gfx->*operation.call)(), 0) << operation.name;
    EXPECT_TRUE(Calls().empty()) << "nothing reached the device";

    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    EXPECT_EQ(CallsStartingWith("SetViewport(0, 0, 640, 480").size(), 1u);
    EXPECT_EQ(gfx->gfxClearViewport(), 1);
    // Inside a scene this operation answers -1 where its neighbours answer 1. Only 0 means
    // refused, so a caller that tests for a positive result would misread it.
    EXPECT_EQ(gfx->gfxResetRenderLists(), -1);
    EXPECT_EQ(gfx->gfxEndScene(), 1);
    EXPECT_EQ(gfx->gfxEndScene(), 0);

    // A frame of its own, and no scene left open afterwards.
    ClearCalls();
    const float red[3] = {1, 0, 0};
    // Called with no scene open: it takes three floats and clears with full alpha, so red 1, 0, 0
    // becomes 0xFFFF0000.
    EXPECT_EQ(gfx->gfxClearScreen(red), 1);
    EXPECT_EQ(CallsStartingWith("Clear(0, null, D3DCLEAR_TARGET|D3DCLEAR_ZBUFFER|D3DCLEAR_STENCIL, 0xFFFF0000").size(), 1u);
    EXPECT_EQ(CallsStartingWith("Present()").size(), 1u);
    // Serves as a probe: clearing depth acts only inside a scene, so 0 shows that gfxClearScreen
    // closed the one it used.
    EXPECT_EQ(gfx->gfxClearDepth(), 0);
}

TEST_F(RenderSystem, TheSceneEnvironmentSetsAmbientLightAndFog) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    ClearCalls();
    gfx->gfxSetupScene();
    EXPECT_EQ(CallsStartingWith("SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF)").size(), 1u) << "unlit: full ambient";
    EXPECT_TRUE(CallsStartingWith("SetRenderState(D3DRS_FOGCOLOR").empty());

    // Each channel is scaled by 255: 0.2 gives 51 (0x33), 0.4 gives 102 (0x66) and 0.6 gives 153
    // (0x99), hence 0xFF336699 for both ambient and fog.
    const float dusk[3] = {0.2f, 0.4f, 0.6f};
    EXPECT_EQ(gfx->gfxEnableLighting(1), 1);
    gfx->gfxSetAmbientColor(dusk);
    EXPECT_EQ(gfx->gfxEnableFog(1), 1);
    gfx->gfxSetFogColor(dusk);
    gfx->gfxSetFogRange(100.0f, 900.0f);
    // Cleared after the setters, so the counts below cover what gfxSetupScene itself sends.
    ClearCalls();
    gfx->gfxSetupScene();
    EXPECT_EQ(CallsStartingWith("SetRenderState(D3DRS_AMBIENT, 0xFF336699)").size(), 1u);
    EXPECT_EQ(CallsStartingWith("SetRenderState(D3DRS_FOGCOLOR, 0xFF336699)").size(), 1u);
    EXPECT_EQ(CallsStartingWith("SetTransform(D3DTS_PROJECTION").size(), 1u);

    // A camera with an environment of its own puts that one in force, and the default is kept.
    SceneEnvironment own{};
    camera->GetRecord()->environment = &own;
    // gfxSetCamera returns the environment now in force. The lighting and dusk colour set above
    // belong to the other one, so the next setup goes back to full white ambient.
    EXPECT_EQ(gfx->gfxSetCamera(camera), &own);
    ClearCalls();
    gfx->gfxSetupScene();
    EXPECT_EQ(CallsStartingWith("SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF)").size(), 1u);
    // own lives on this test's stack while the camera belongs to the fixture. The pointer is taken
    // off the record, and the camera set again, before own goes out of scope.
    camera->GetRecord()->environment = nullptr;
    EXPECT_NE(gfx->gfxSetCamera(camera), &own);
    gfx->gfxEndScene();
}

TEST_F(RenderSystem, TheFramesLightsAreLimitedAndTestedForView) {
    DeviceConfig config = SmallDeviceConfig();
    config.maxLightPerScene = 4;
    ASSERT_TRUE(Start(config));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    LightClass* sun = gfx->gfxCreateLight(LIGHT_DIRECTIONAL);
    LightClass* lamp = gfx->gfxCreateLight(LIGHT_POINT);
    ASSERT_NE(sun, nullptr);
    lamp->GetRecord()->range = 5.0f;
    // With a range of 5, a lamp at y = -20 reaches only to y = -15, so no part of its sphere comes
    // into view; at y = 20 it does.
    const float behind[3] = {0, -20, 0}, ahead[3] = {0, 20, 0};
    EXPECT_EQ(sun->Submit(), 1) << "directional lights need no view test";
    EXPECT_EQ(lamp->SubmitAt(behind), 0);
    EXPECT_EQ(lamp->SubmitAt(ahead), 1);
    // Submitting fills in the reciprocal, 1 / 5 = 0.2. A range of zero has none, and the submit
    // below turns it away.
    EXPECT_FLOAT_EQ(lamp->GetRecord()->reciprocalRange, 0.2f);
    lamp->GetRecord()->range = 0.0f;
    EXPECT_EQ(lamp->SubmitAt(ahead), 0) << "a light of no range reaches nothing";
    lamp->GetRecord()->range = 5.0f;
    // Refused lights take no record. The sun and the lamp ahead hold two of the four, these two
    // submits fill the rest, and the next one finds no room.
    EXPECT_EQ(sun->Submit(), 1);
    EXPECT_EQ(sun->Submit(), 1);
    EXPECT_EQ(sun->Submit(), 0) << "the fifth light of a frame is dropped";
    EXPECT_EQ(g_RenderSystem.GetLightRecordCount(), 4);
    // The orientation's forward row is the direction a light travels.
    const float pitchedDown[9] = {1, 0, 0, 0, 0.6f, -0.8f, 0, 0.8f, 0.6f};
    // The four records are still taken at this point; without the reset the oriented sun would be
    // dropped as well.
    gfx->gfxResetRenderLists();
    EXPECT_EQ(sun->SubmitOriented(ahead, pitchedDown), 1);
    EXPECT_FLOAT_EQ(sun->GetRecord()->direction[2], -0.8f);
    gfx->gfxDestroyLight(&sun);
    gfx->gfxDestroyLight(&lamp);
    EXPECT_EQ(sun, nullptr);
    gfx->gfxEndScene();
}

TEST_F(RenderSystem, WithoutLightRecordsNoLightIsApplied) {
    DeviceConfig config = SmallDeviceConfig();
    config.maxLightPerScene = 0;
    ASSERT_TRUE(Start(config));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    LightClass* sun = gfx->gfxCreateLight(LIGHT_DIRECTIONAL);
    // With a limit of zero even a directional light, which needs no view test, is refused, and
    // applying the lights must cope with an empty set.
    EXPECT_EQ(sun->Submit(), 0);
    ClearCalls();
    gfx->gfxApplyLights();
    EXPECT_TRUE(CallsStartingWith("SetLight").empty());
    gfx->gfxDestroyLight(&sun);
    gfx->gfxEndScene();
}

TEST_F(RenderSystem, FrameListsDrawTheirMeshesBeforeAndAfterTheModels) {
    DeviceConfig config = SmallDeviceConfig();
    // The limit holds for each list separately: three submits succeed below, one into the list
    // after the models and two into the list before them.
    config.maxMeshPerScene = 2;
    ASSERT_TRUE(Start(config));
    MaterialRecord glass = OpaqueMaterial();
    glass.blendOp = BLEND_ADD;
    SetupMaterialPasses(&glass);
    // The vertex count doubles as a label. It is the third argument of DrawIndexedPrimitive in the
    // log, so 4 marks the mesh called first and 3 the one called later.
    auto make = [&](int vertices, MaterialRecord* material, uint16_t flags) {
        DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(vertices, 3, 4);
        DynamicMeshRecord* record = mesh->GetRecord();
        record->mesh.indices[1] = 1;
        record->mesh.indices[2] = 2;
        record->mesh.sphereRadius = 1.0f;
        record->mesh.material = material;
        record->mesh.flags = flags;
        record->position[1] = 10.0f;
        return mesh;
    };
    // Both transparent at one distance: the queue keeps the order they reached it in.
    DynamicMeshClass* later = make(3, &glass, MESH_TEST_ON_SUBMIT);
    DynamicMeshClass* first = make(4, &glass, MESH_TEST_ON_SUBMIT | MESH_DRAW_BEFORE_MODELS);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    ClearCalls();
    // Submitted first on purpose: it is still drawn last, which shows that the list a mesh goes
    // into outweighs the order of submission.
    EXPECT_EQ(later->Submit(), 1);
    EXPECT_EQ(first->Submit(), 1);
    EXPECT_EQ(first->Submit(), 1);
    EXPECT_EQ(first->Submit(), 0) << "a full list drops the mesh";
    EXPECT_EQ(gfx->gfxRenderQueuedObjects(), 1);
    std::vector<std::string> draws = CallsStartingWith("DrawIndexedPrimitive");
    // A mesh submitted twice is drawn twice, so the two accepted submits of first and the one of
    // later make three draws.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1)");
    EXPECT_EQ(draws[2], "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1)");
    gfx->gfxResetRenderLists();
    ClearCalls();
    gfx->gfxRenderQueuedObjects();
    EXPECT_TRUE(CallsStartingWith("Draw").empty()) << "the lists were emptied";
    gfx->gfxEndScene();
    gfx->gfxDestroyDynamicMesh(&later);
    gfx->gfxDestroyDynamicMesh(&first);
}

TEST_F(RenderSystem, ALostDeviceThatCannotBeResetDrawsNothingUntilItCan) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    MaterialRecord opaque = OpaqueMaterial();
    TestMesh mesh(4, 3, &opaque);
    mesh.Place(0, 10, 0);
    // Goes straight to the queue, past the frame lists, and the count of 1 gives the later zero
    // something to differ from.
    g_RenderEngine.meshRender->QueueMesh(&mesh.record, mesh.position, mesh.orientation);
    EXPECT_EQ(gfx->gfxGetQueuedPrimitiveCount(), 1);
    gfx->gfxRenderScene();
    gfx->gfxEndScene();

    // The driver answers "lost" four times before the device may be reset; the present and each
    // scene that begins ask once.
    d3d8::LoseDeviceAtNextPresent(Device(), 4);
    EXPECT_EQ(gfx->gfxPresent(), 0);
    EXPECT_EQ(gfx->gfxBeginScene(), 0);
    EXPECT_EQ(gfx->gfxGetQueuedPrimitiveCount(), 0) << "zeroed even when the scene could not begin";
    // The failed begin left no scene open, so frame operations are still refused.
    EXPECT_EQ(gfx->gfxClearViewport(), 0);
    EXPECT_EQ(gfx->gfxBeginScene(), 0);
    // Nothing else is called to recover the device: beginning a scene does the reset itself once
    // the driver allows it, so a caller only has to keep trying each frame.
    EXPECT_EQ(gfx->gfxBeginScene(), 1) << "the third try finds the device ready to be reset";
    gfx->gfxEndScene();
}

TEST_F(RenderSystem, ReleasedResourcesAreMadeAgainWhenTheDeviceIsActivated) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    gfx->gfxSetDeviceActive(0);
    EXPECT_EQ(Rasterizer()->IsActive(), 0);
    // Drops the buffers made during Start from the log, which would otherwise be counted with the
    // thirteen remade ones.
    ClearCalls();
    gfx->gfxSetDeviceActive(1);
    EXPECT_EQ(Rasterizer()->IsActive(), 1);
    // A vertex buffer added to or taken from those remade on activation changes this number.
    EXPECT_EQ(CallsStartingWith("CreateVertexBuffer").size(), 13u) << "ten formats, the tint and the two shadow buffers";
    EXPECT_TRUE(CallsStartingWith("Reset(").empty()) << "a device that was not lost needs no reset";
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxEndScene();
}

TEST_F(RenderSystem, DestroyingTheCurrentCameraLeavesNoCameraInUse) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    SceneEnvironment own{};
    camera->GetRecord()->environment = &own;
    gfx->gfxSetCamera(camera);
    // The camera goes while its environment is in force. The setup below has to succeed with
    // neither of them.
    gfx->gfxDestroyCamera(&camera);
    EXPECT_EQ(gfx->gfxGetCamera(), nullptr);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    EXPECT_EQ(gfx->gfxSetupScene(), 1);
    gfx->gfxEndScene();
}

TEST(RenderSystemData, TheDataFolderFallsBackToTheCurrentOne) {
    // A real folder is set first, so that the fallback shows as a change. Empty and null are
    // treated alike, and the global is left on the current folder.
    g_RenderSystem.gfxSetDataPath("Terrain\\Kestrel");
    EXPECT_STREQ(g_RenderSystem.GetDataFolder(), "Terrain\\Kestrel");
    g_RenderSystem.gfxSetDataPath("");
    EXPECT_STREQ(g_RenderSystem.GetDataFolder(), ".\\");
    g_RenderSystem.gfxSetDataPath(nullptr);
    EXPECT_STREQ(g_RenderSystem.GetDataFolder(), ".\\");
}

}  // namespace
