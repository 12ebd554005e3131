// The device's draw paths and frame states on a recording device: which buffer, format and
// passes a mesh is drawn with, what is refused, and the caches that keep unchanged values from
// being sent again.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/materials.h"
#include "graphics/device/rasterizer.h"
#include "graphics/device/vertex_formats.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Every test starts inside an open scene with an opaque material set and an empty call log, so a
// count covers only what the test itself caused.
class DrawPaths : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        ASSERT_TRUE(Start(SmallDeviceConfig()));
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        Rasterizer()->SetMaterial(&material);
        ClearCalls();
    }
    void TearDown() override {
        gfx->gfxEndScene();
        RecordingEngineTest::TearDown();
    }
    // The match is by prefix: "Draw" covers indexed and plain draws alike, while a full call with
    // its closing bracket matches just that call.
    size_t Count(const std::string& prefix) const { return CallsStartingWith(prefix).size(); }
    // A member rather than a local of SetUp, since the rasterizer is handed its address and the
    // tests draw with it later.
    MaterialRecord material = OpaqueMaterial();
};

TEST(DeviceColours, ChannelsAreTruncatedAndWrappedNotClamped) {
    struct Case {
        float channel;
        // The channel is multiplied by 255, truncated toward zero and cut to its low byte. 1.5
        // gives 382, and 382 - 256 is 126; -0.5 gives -127, which is 0x81. NaN and values too
        // large for an integer give 0.
        uint32_t byte;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {1.5f, 126}, {-0.5f, 0x81},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {1e20f, 0}};
    for (const Case& c : cases) EXPECT_EQ(ColourChannelByte(c.channel), c.byte) << c.channel;
    // The bytes run alpha, red, green, blue from the top: 0.5 x 255 truncates to 127, or 0x7F.
    EXPECT_EQ(DeviceColour(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00u);
    const float rgb[3] = {0.2f, 0.4f, 0.6f};
    // 0.2, 0.4 and 0.6 give 51, 102 and 153, or 0x33, 0x66 and 0x99; the alpha byte is filled in
    // as 0xFF.
    EXPECT_EQ(OpaqueDeviceColour(rgb), 0xFF336699u);
}

TEST_F(DrawPaths, EachVertexTypeUsesItsBufferAndFormat) {
    // Neighbouring drawn cases need different formats. An unchanged format is not sent again, so
    // two alike in a row would leave the second without its SetVertexShader call.
    struct Case {
        int type;
        bool indexed;
        const char* format;  // empty: nothing drawn
        const char* draw;
    } cases[] = {
        {1, true, "0x112", "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)"},
        {2, true, "0x212", "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)"},
        {3, true, "0x812", "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)"},
        {4, true, "0x142", "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)"},
        {7, true, "0x042", "DrawIndexedPrimitive(D3DPT_LINELIST, 0, 4, 0, 2)"},
        {1, false, "0x112", "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)"},
        {6, false, "0x842", "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)"},
        {7, false, "", ""},  // lines need indices
        {9, true, "", ""},
    };
    // One zeroed array serves every type, because the checks look at the recorded calls and not at
    // vertex values.
    float vertices[4 * 23] = {};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.indexed ? " indexed" : " strip"));
        ClearCalls();
        // Two primitives take 4 indices as lines and 6 as triangles; a null index pointer with a
        // count of 0 asks for a strip.
        Rasterizer()->DrawMesh(c.type, 2, vertices, 4, c.indexed ? indices : nullptr, c.indexed ? (c.type == 7 ? 4 : 6) : 0);
        if (!*c.format) {
            // A refused mesh must leave no trace: no buffer is locked and nothing is drawn.
            EXPECT_EQ(Count("Draw"), 0u);
            EXPECT_EQ(Count("Lock"), 0u);
            continue;
        }
        EXPECT_EQ(Count(std::string("SetVertexShader(") + c.format + ")"), 1u);
        EXPECT_EQ(Count(c.draw), 1u);
    }
}

TEST_F(DrawPaths, MeshesLargerThanTheBuffersAreDroppedBeforeAnyLock) {
    // Both arrays are one element over capacity: 1025 vertices of 8 floats against 1024, and 2049
    // indices against 2048.
    std::vector<float> vertices(1025 * 8, 0.0f);
    std::vector<uint16_t> indices(2049, 0);
    Rasterizer()->DrawMesh(1, 1, vertices.data(), 1025, indices.data(), 3);        // one vertex too many
    Rasterizer()->DrawMesh(1, 683, vertices.data(), 3, indices.data(), 2049);      // one index too many
    EXPECT_EQ(Rasterizer()->DrawScreenMesh(4, 1, vertices.data(), 1025, nullptr, 0), 0);
    EXPECT_EQ(Count("Lock"), 0u);
    EXPECT_EQ(Count("Draw"), 0u);
    // At the capacities exactly, the mesh is drawn.
    Rasterizer()->DrawMesh(1, 682, vertices.data(), 1024, indices.data(), 2046);
    // 682 triangles use 2046 indices, the most whole triangles that fit into 2048; one more would
    // need 2049.
    EXPECT_EQ(Count("DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1024, 0, 682)"), 1u);
}

TEST_F(DrawPaths, PassesAreDrawnAsFarAsTheVertexTypeCarriesCoordinates) {
    MaterialRecord twoPass = OpaqueMaterial();
    // Every stage group gets a second pass, a copy of the first with additive blending, so the
    // result does not depend on which group is picked.
    for (MaterialStageGroup& group : twoPass.stageGroups) {
        group.passCount = 2;
        group.passes[1] = group.passes[0];
        group.passes[1].blendOp = BLEND_ADD;
    }
    Rasterizer()->SetMaterial(&twoPass);
    float vertices[3 * 23] = {};
    const uint16_t indices[3] = {0, 1, 2};
    struct Case {
        int type;
        // Types 1 and 4 carry one set of texture coordinates and get one pass; types 2, 3 and 5
        // carry enough for both.
        size_t draws;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 2}};
    for (const Case& c : cases) {
        ClearCalls();
        // The counter runs on from draw to draw, so the difference is taken. With one triangle per
        // mesh it equals the number of passes drawn.
        int before = Rasterizer()->GetPrimitiveCount();
        Rasterizer()->DrawMesh(c.type, 1, vertices, 3, indices, 3);
        EXPECT_EQ(Count("DrawIndexedPrimitive"), c.draws) << "type " << c.type;
        EXPECT_EQ(Rasterizer()->GetPrimitiveCount() - before, static_cast<int>(c.draws)) << "type " << c.type;
    }
    // A draw that ended on the second pass makes the next one apply the first again.
    ClearCalls();
    // Type 5 came last in the loop and ended on the second pass. This single-pass draw therefore
    // needs exactly one state block, to return to the first.
    Rasterizer()->DrawMesh(1, 1, vertices, 3, indices, 3);
    EXPECT_EQ(Count("ApplyStateBlock"), 1u);
}

TEST_F(DrawPaths, StripsOfTooFewVerticesDrawNoTriangles) {
    float vertices[2 * 8] = {};
    // Without indices the count of 5 is ignored and the vertex count less two is used, held at 0:
    // two vertices give 0, and one gives 0 instead of -1. The draw call is still made.
    Rasterizer()->DrawMesh(1, 5, vertices, 2, nullptr, 0);
    Rasterizer()->DrawMesh(1, 5, vertices, 1, nullptr, 0);  // not a count that wraps around
    EXPECT_EQ(Count("DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0)"), 2u);
    EXPECT_EQ(Rasterizer()->GetPrimitiveCount(), 0);
}

TEST_F(DrawPaths, ScreenMeshesTakeOnlyTheColouredTypes) {
    float vertices[4 * 23] = {};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // The uncoloured types return 0 and never reach a draw call.
    for (int type : {1, 2, 3}) EXPECT_EQ(Rasterizer()->DrawScreenMesh(type, 2, vertices, 4, indices, 6), 0);
    EXPECT_EQ(Count("Draw"), 0u);
    EXPECT_EQ(Rasterizer()->DrawScreenMesh(4, 2, vertices, 4, indices, 6), 2);
    EXPECT_EQ(Count("SetVertexShader(0x1C4)"), 1u);
    // The return value is the number of primitives drawn: a strip of 4 vertices makes 4 - 2 = 2
    // triangles.
    EXPECT_EQ(Rasterizer()->DrawScreenMesh(5, 2, vertices, 4, nullptr, 0), 2);
    EXPECT_EQ(Count("SetVertexShader(0x2C4)"), 1u);
}

TEST_F(DrawPaths, UnchangedBindingsAndTransformsAreNotSentAgain) {
    float vertices[3 * 8] = {};
    const uint16_t indices[3] = {0, 1, 2};
    // Stream, indices and format are bound by the first draw and kept for the other two, while
    // each mesh still gets its own draw call.
    for (int i = 0; i < 3; ++i) Rasterizer()->DrawMesh(1, 1, vertices, 3, indices, 3);
    EXPECT_EQ(Count("SetStreamSource"), 1u);
    EXPECT_EQ(Count("SetIndices"), 1u);
    EXPECT_EQ(Count("SetVertexShader"), 1u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 3u);

    const float position[3] = {1, 2, 3};
    const float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Rasterizer()->SetWorldTransform(position, orientation);
    Rasterizer()->SetWorldTransform(position, orientation);
    EXPECT_EQ(Count("SetTransform(D3DTS_WORLD"), 1u);
}

TEST_F(DrawPaths, ViewportsClearsAndTheTint) {
    // The corners are inclusive, so the width is 639 - 0 + 1 = 640 and the height 480.
    const int rect[4] = {0, 0, 639, 479};
    Rasterizer()->SetViewport(rect);
    EXPECT_EQ(Count("SetViewport(0, 0, 640, 480, 0, 1)"), 1u);
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    Rasterizer()->Clear(grey, 1.0f);
    EXPECT_EQ(Count("Clear(0, null, D3DCLEAR_TARGET|D3DCLEAR_ZBUFFER|D3DCLEAR_STENCIL, 0xFF7F7F7F, 1, 0)"), 1u);

    // An invisible tint costs nothing; a change is drawn once more even when it makes it invisible.
    ClearCalls();
    // This closes the scene that SetUp opened, so each later round begins its own.
    Rasterizer()->EndScene();
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
    // The alpha of 0 makes the colour itself invisible; the darkening below comes from the level
    // alone.
    const float white[4] = {1, 1, 1, 0};
    Rasterizer()->SetTintColor(white);
    Rasterizer()->SetTintLevel(50);
    for (int frame = 0; frame < 2; ++frame) {
        Rasterizer()->BeginScene(nullptr);
        // Cleared after BeginScene, so that only what EndScene draws is counted.
        ClearCalls();
        Rasterizer()->EndScene();
        EXPECT_EQ(Count("DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)"), 1u) << "level 50 darkens every frame";
    }
    // Level 100 darkens nothing. The first frame still draws the tint once because the level
    // changed, and the second draws none.
    Rasterizer()->SetTintLevel(100);
    size_t draws[2];
    for (size_t& drawn : draws) {
        Rasterizer()->BeginScene(nullptr);
        ClearCalls();
        Rasterizer()->EndScene();
        drawn = Count("DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)");
    }
    EXPECT_EQ(draws[0], 1u);
    EXPECT_EQ(draws[1], 0u);
    // Leaves a scene open for TearDown, which ends one.
    Rasterizer()->BeginScene(nullptr);
}

}  // namespace
