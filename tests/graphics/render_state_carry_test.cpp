// States that must survive what happens between two uses: the engine's culling and fog flags
// reaching a material that is already in force, a parallel camera's view landing inside the clip
// volume, a mesh's sphere holding every corner of its box, and the screen tint across a reset.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "graphics/device/rasterizer.h"
#include "graphics/models/mesh_helpers.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Puts the renderer through short sequences in which a setting changes between two uses, then
// reads the device's states, matrices or recorded calls to see that the second use is right. Four
// checks are member functions run one after another by a single test through a table, on one
// device and in one scene. The tint has a test of its own because it ends the scene and takes the
// device through a reset. SetUp opens a scene and TearDown closes one, so whatever ends the scene
// has to begin another.
class RenderStateCarry : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        ASSERT_TRUE(Start(SmallDeviceConfig()));
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
    }
    void TearDown() override {
        gfx->gfxEndScene();
        RecordingEngineTest::TearDown();
    }

    // Where the device's view and projection put a camera-relative point, in clip x and y.
    void DeviceClip(const float relative[3], float* x, float* y) const {
        D3DMATRIX view, projection;
        Device()->GetTransform(D3DTS_VIEW, &view);
        Device()->GetTransform(D3DTS_PROJECTION, &projection);
        float eye[4];
        // Direct3D multiplies a row vector by the matrix, so each result sums over a column. The
        // point's fourth component is 1, which adds the translation in row 3 unscaled.
        for (int c = 0; c < 4; ++c)
            eye[c] = relative[0] * view.m[0][c] + relative[1] * view.m[1][c] + relative[2] * view.m[2][c] + view.m[3][c];
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = eye[0] * projection.m[0][c] + eye[1] * projection.m[1][c] + eye[2] * projection.m[2][c] +
                      eye[3] * projection.m[3][c];
        *x = clip[0] / clip[3];
        *y = clip[1] / clip[3];
    }

public:
    void CullAfterReverseThenSameMaterial() {
        MaterialRecord material = OpaqueMaterial();
        material.cullMode = CULL_COUNTERCLOCKWISE;
        Rasterizer()->SetMaterial(&material);
        gfx->gfxEnableCulling(1);
        // The material is the one already in force, so a shortcut that compares the material alone
        // would leave the old cull mode on the device. The engine's flag has to count as a change
        // too.
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
        gfx->gfxEnableCulling(0);
        // With the flag off again the material's own counterclockwise mode comes back; with it on,
        // the mode was the opposite one.
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    }

    void FogAfterSwitchThenSameMaterial() {
        MaterialRecord material = OpaqueMaterial(MATERIAL_FOG_ENABLED);
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
        // The switch overrides the material's fog flag when the material is next set, and the flag
        // itself is kept, so fog returns once the switch is on again.
        Rasterizer()->EnableFog(0);
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));
        Rasterizer()->EnableFog(1);
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
        // A material without fog stays without it when the switch comes back on.
        MaterialRecord clear = OpaqueMaterial();
        Rasterizer()->SetMaterial(&clear);
        Rasterizer()->EnableFog(0);
        Rasterizer()->SetMaterial(&clear);
        Rasterizer()->EnableFog(1);
        Rasterizer()->SetMaterial(&clear);
        EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));
    }

    void ParallelCameraCornerAtTheClipEdge() {
        CameraBaseClass* parallel = gfx->gfxCreateCamera(CAMERA_PARALLEL);
        ASSERT_NE(parallel, nullptr);
        AimCamera(parallel, SmallDeviceConfig());
        // Written after AimCamera, so the record is parallel whatever that call leaves in it.
        parallel->GetRecord()->type = CAMERA_PARALLEL;
        gfx->gfxSetCamera(parallel);
        gfx->gfxSetupScene();
        const CameraRecord* record = parallel->GetRecord();
        // Where the camera puts the viewport's top right corner, at two depths: a parallel view
        // shows the same corner whatever the depth.
        for (float depth : {10.0f, 700.0f}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth);
            // The camera looks along +y with z up; find the corner's offsets from the camera's
            // own projection of one metre right and up.
            const float centre[3] = {0, depth, 0}, right[3] = {1, depth, 0}, up[3] = {0, depth, 1};
            float onCentre[3], onRight[3], onUp[3];
            // The result holds screen x in element 0 and screen y in element 2.
            parallel->ProjectRelative(onCentre, centre);
            parallel->ProjectRelative(onRight, right);
            parallel->ProjectRelative(onUp, up);
            float halfWidth = (record->viewportRight - record->viewportLeft) / 2.0f;
            float halfHeight = (record->viewportBottom - record->viewportTop) / 2.0f;
            // Divides half the viewport by the pixels one metre covers: with half a width of 320
            // and 2 pixels to the metre, the corner is 160 m to the right. Screen y grows
            // downward, so the height subtracts the upper point from the centre.
            const float corner[3] = {halfWidth / (onRight[0] - onCentre[0]), depth,
                                     halfHeight / (onCentre[2] - onUp[2])};
            float screen[3];
            parallel->ProjectRelative(screen, corner);
            // Confirms that the computed point really is the camera's corner; without that the
            // comparison with the device would mean nothing.
            ASSERT_NEAR(screen[0], static_cast<float>(record->viewportRight), 0.05f);
            ASSERT_NEAR(screen[2], static_cast<float>(record->viewportTop), 0.05f);
            float x, y;
            DeviceClip(corner, &x, &y);
            // After the division by w, clip space runs from -1 to 1 with y upward, so the top
            // right corner is (1, 1).
            EXPECT_NEAR(x, 1.0f, 1e-5f);
            EXPECT_NEAR(y, 1.0f, 1e-5f);
        }
        // The fixture's camera is set again before the parallel one is destroyed, so the engine is
        // not left using a camera that is gone.
        gfx->gfxSetCamera(camera);
        gfx->gfxDestroyCamera(&parallel);
    }

    void CubeCornersInsideTheMeshSphere() {
        DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(8, 3, VERTEX_LIT);
        ASSERT_NE(mesh, nullptr);
        MeshRecord& record = mesh->GetRecord()->mesh;
        auto* vertices = static_cast<LitVertex*>(record.vertices);
        for (int i = 0; i < 8; ++i)
            vertices[i] = {i & 1 ? 2.0f : -2.0f, i & 2 ? 2.0f : -2.0f, i & 4 ? 2.0f : -2.0f, 0, 0, 1, 0, 0};
        // The corners lie at plus or minus 2, so their distance from the centre is 2 * sqrt(3),
        // about 3.46. A radius taken from half the side, 2, would leave them outside.
        mesh->UpdateSphere();
        for (int i = 0; i < 8; ++i) {
            float dx = vertices[i].x - record.sphereCentre[0], dy = vertices[i].y - record.sphereCentre[1],
                  dz = vertices[i].z - record.sphereCentre[2];
            EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), record.sphereRadius) << "corner " << i;
        }
        gfx->gfxDestroyDynamicMesh(&mesh);
    }
};

TEST_F(RenderStateCarry, EachMendedStateHolds) {
    struct Case {
        const char* name;
        // The test's class derives from the fixture, and C++ does not let a derived class form
        // such a pointer to a protected member through the base's name. The checks are therefore
        // public.
        void (RenderStateCarry::*check)();
    } cases[] = {
        {"cull mode after reverse-then-same-material", &RenderStateCarry::CullAfterReverseThenSameMaterial},
        {"fog after switch-then-same-material", &RenderStateCarry::FogAfterSwitchThenSameMaterial},
        {"a parallel camera's corner point at the clip edge", &RenderStateCarry::ParallelCameraCornerAtTheClipEdge},
        {"a cube mesh's corners inside its sphere", &RenderStateCarry::CubeCornersInsideTheMeshSphere},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output. A fatal assertion inside a check leaves that check
        // alone, and the loop goes on to the next one.
        SCOPED_TRACE(c.name);
        (this->*c.check)();
    }
}

TEST_F(RenderStateCarry, TheTintKeepsItsColourAndQuadAcrossAReset) {
    const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    gfx->gfxSetScreenTintColor(red);
    gfx->gfxEndScene();
    gfx->gfxSetDeviceActive(0);
    // Cleared between the two switches, so the log holds what reactivating the device does and
    // nothing from before.
    ClearCalls();
    gfx->gfxSetDeviceActive(1);
    // The new tint buffer is filled at once.
    auto calls = Calls();
    // Positions are stored plus one, so that 0 can mean not found even for the first call in the
    // log.
    size_t created = 0, filled = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("CreateVertexBuffer(80,", 0) == 0) created = i + 1;
        // Counts a lock only when it comes after the buffer's creation; one made before could not
        // have filled the new buffer.
        if (created && i >= created && calls[i].rfind("Lock(VB", 0) == 0) filled = i + 1;
    }
    EXPECT_NE(created, 0u);
    EXPECT_NE(filled, 0u) << "the tint quad is written into the new buffer";
    const float* kept = Rasterizer()->GetTintColor();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kept[i], red[i]);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    // The tint is drawn as the scene ends, so the log is cleared just before that and must then
    // hold exactly one such strip.
    ClearCalls();
    gfx->gfxEndScene();
    EXPECT_EQ(CallsStartingWith("DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)").size(), 1u) << "the tint is drawn";
    // Leaves a scene open for TearDown to end.
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
}

}  // namespace
