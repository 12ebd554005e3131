// Fonts and text on the recording device: atlas sizes, font reuse, placement by the alignment
// flags, measuring, the batch drawn at the scene's end, and the glyph texture itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/device/rasterizer.h"
#include "graphics/device/text_font.h"
#include "platform/d3d8/d3d8_testing.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Makes fonts through gfx and reads the outcome from the font object itself: atlas side, scale,
// glyph rectangles and queued vertices. A description goes through gfxCreateFont and comes back as
// an id, which gfxSelectFont makes current for measuring and drawing. Text drawn after
// gfxBeginText in an open scene is queued on its font as quads of four vertices, seven words each.
// gfxEndScene sends that queue to the device, so tests read the quads before they end the scene.
FontDesc Font(const char* name, int size, int flags = FONT_SIZE_IN_PIXELS) {
    FontDesc desc{};
    // One byte less than the field is copied into a zeroed record, so a name too long for it is
    // cut and still ends in zero.
    std::strncpy(desc.name, name, sizeof desc.name - 1);
    desc.size = size;
    desc.flags = flags;
    return desc;
}

class TextFontTest : public RecordingEngineTest {
protected:
    // Language support has to be registered for UpperCodesDrawCoverage, which sets the host's
    // character set.
    void ChooseHostSettings(HostSettings& settings) override { settings.registerLanguageSupport = true; }
    void TearDown() override {
        RecordingEngineTest::TearDown();
        // The texture side limit belongs to the device layer, not to one fixture, so a limit left
        // in place would shape the atlases of the tests that follow.
        d3d8::SetLargestTextureSide(0);
    }

    int MakeFont(const char* name, int size, int flags = FONT_SIZE_IN_PIXELS) {
        FontDesc desc = Font(name, size, flags);
        return gfx->gfxCreateFont(&desc);
    }

    // The cast is unchecked and the result is used at once, so the id must come from a MakeFont
    // that succeeded.
    TextFontClass* FontOf(int id) const { return static_cast<TextFontClass*>(Rasterizer()->GetFont(id)); }

    // The top-left corner and size of the text's first quad as queued.
    struct Quad {
        float left, top, right, bottom;
    };
    Quad FirstQuad(int fontId) const {
        const float* v = FontOf(fontId)->QueuedVertices();
        // With nothing queued the corners are all zero, which fails the caller's comparison
        // instead of reading through null.
        if (!v) return {0, 0, 0, 0};
        // Vertices: (left, bottom), (left, top), (right, bottom), (right, top); 7 words each.
        return {v[7 * 1 + 0], v[7 * 1 + 1], v[7 * 2 + 0], v[7 * 2 + 1]};
    }
};

TEST_F(TextFontTest, AtlasSideFollowsThePixelSize) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    struct Case {
        int pixels;
        int side;
    };
    // The sizes sit on both sides of the steps: the atlas grows somewhere from 20 to 24 pixels and
    // again from 40 to 48. With no limit on the texture side, the scale stays at 1.
    for (Case c : {Case{20, 256}, Case{24, 512}, Case{40, 512}, Case{48, 1024}}) {
        int id = MakeFont("Arial", c.pixels);
        ASSERT_GE(id, 0) << c.pixels;
        EXPECT_EQ(FontOf(id)->GetTextureSide(), c.side) << c.pixels;
        EXPECT_EQ(FontOf(id)->GetTextScale(), 1.0f);
    }
}

TEST_F(TextFontTest, SmallTexturesScaleTheAtlasAndClipLargeGlyphs) {
    // Set before Start, so that the device is made with the limit already in place.
    d3d8::SetLargestTextureSide(256);
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    int id = MakeFont("Arial", 48);
    ASSERT_GE(id, 0);
    EXPECT_EQ(FontOf(id)->GetTextureSide(), 256);
    // A 48-pixel font takes a side of 1024 where textures may be that large. Held to 256, the
    // atlas is a quarter of that, and 256 / 1024 = 0.25.
    EXPECT_EQ(FontOf(id)->GetTextScale(), 0.25f);
    // Larger still, so its glyphs press hardest on the 256 texels.
    int huge = MakeFont("Arial", 100);
    ASSERT_GE(huge, 0);
    for (int code = 32; code < 256; ++code) {
        const TextFontClass::GlyphRect& g = FontOf(huge)->Glyph(static_cast<unsigned char>(code));
        // Glyph rectangles are fractions of the atlas side. Equal edges are allowed, so an empty
        // glyph passes, but one that is inside out or beyond the atlas does not.
        ASSERT_TRUE(g.left >= 0.0f && g.right <= 1.0f && g.top >= 0.0f && g.bottom <= 1.0f && g.left <= g.right &&
                    g.top <= g.bottom)
            << code;
    }
}

TEST_F(TextFontTest, PointSizesScaleWithTheDisplayAndEqualFontsAreShared) {
    ASSERT_TRUE(Start(SmallDeviceConfig(1280, 960)));
    // Flags of 0 leave out FONT_SIZE_IN_PIXELS, so 12 is a size in points, which comes out as 24
    // pixels on this display.
    int points = MakeFont("Liberation Sans", 12, 0);
    ASSERT_GE(points, 0);
    EXPECT_EQ(FontOf(points)->GetPixelSize(), 24);
    // The name is compared without regard to case, and the existing id is handed back. Bold and
    // italic count as differences and get fonts of their own.
    EXPECT_EQ(MakeFont("LIBERATION SANS", 12, 0), points);
    EXPECT_NE(MakeFont("Liberation Sans", 12, FONT_BOLD), points);
    EXPECT_NE(MakeFont("Liberation Sans", 12, FONT_ITALIC), points);
}

TEST_F(TextFontTest, AlignmentFlagsPlaceTheText) {
    ASSERT_TRUE(Start(SmallDeviceConfig(800, 600)));
    int id = MakeFont("Arial", 20);
    ASSERT_GE(id, 0);
    gfx->gfxSelectFont(id);
    int width = 0, height = 0;
    ASSERT_EQ(gfx->gfxGetTextExtentPixels("MM", &width, &height), 1);
    // A width of zero would put each case at the same left edge and make the table prove nothing.
    ASSERT_GT(width, 0);
    struct Case {
        int flags;
        float left, top;
    };
    // Flag 1 moves the text left by half its width and 4 by the whole width; with both set, 1
    // wins. Flag 16 lifts it by half the 20-pixel line, 240 - 10 = 230, and 64 by the whole line,
    // 240 - 20 = 220. The halving is in whole numbers, so a width of 45 moves by 22.
    const Case cases[] = {{0, 320, 240},
                          {1 | 16, static_cast<float>(320 - width / 2), 230},
                          {1 | 4, static_cast<float>(320 - width / 2), 240},
                          {4 | 64, static_cast<float>(320 - width), 220}};
    for (const Case& c : cases) {
        // Each case has a scene of its own, so the first quad queued is that of this case.
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        ASSERT_EQ(gfx->gfxBeginText(), 1);
        ASSERT_EQ(gfx->gfxDrawTextPixels("MM", 320, 240, 0, c.flags), 1);
        Quad q = FirstQuad(id);
        // Direct3D 8 puts pixel centres at whole coordinates, so the quad is shifted by half a
        // pixel to make texels fall on pixels.
        EXPECT_EQ(q.left, c.left - 0.5f) << "flags " << c.flags;
        EXPECT_EQ(q.top, c.top - 0.5f) << "flags " << c.flags;
        gfx->gfxEndScene();
    }
    // Fractions are rounded to whole pixels, halves away from zero.
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxBeginText();
    gfx->gfxDrawText("M", -0.001f, 0.5f, 0, 0);
    // -0.001 x 800 is -0.8, which rounds to -1, and the half-pixel shift gives -1.5. Cutting the
    // fraction off would have given -0.5.
    EXPECT_EQ(FirstQuad(id).left, -1.5f);
    gfx->gfxEndScene();
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxBeginText();
    gfx->gfxDrawText("M", 0.5f, 0.5f, 0, 0);
    // 0.5 x 800 = 400, less the half pixel.
    EXPECT_EQ(FirstQuad(id).left, 399.5f);
    gfx->gfxEndScene();
}

TEST_F(TextFontTest, LinesMeasureAndStackByTheLineHeight) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    int id = MakeFont("Arial", 16);
    gfx->gfxSelectFont(id);
    int oneWidth = 0, oneHeight = 0, twoWidth = 0, twoHeight = 0;
    ASSERT_EQ(gfx->gfxGetTextExtentPixels("Stormwing", &oneWidth, &oneHeight), 1);
    ASSERT_EQ(gfx->gfxGetTextExtentPixels("Stormwing\nLark", &twoWidth, &twoHeight), 1);
    EXPECT_EQ(twoHeight, 2 * oneHeight);
    EXPECT_EQ(twoWidth, oneWidth) << "the widest line";
    EXPECT_EQ(gfx->gfxGetTextExtentPixels(nullptr, &twoWidth, &twoHeight), 0);

    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxBeginText();
    gfx->gfxDrawTextPixels("A\nB", 100, 50, 0, 0);
    const float* v = FontOf(id)->QueuedVertices();
    ASSERT_NE(v, nullptr);
    // A line break queues no quad, so B follows A directly at vertex 4. Its top-left corner is
    // vertex 5, at words 35 and 36.
    EXPECT_EQ(v[7 * 4 + 7 * 1 + 0], v[7 * 1 + 0]) << "the second line starts at the same x";
    EXPECT_EQ(v[7 * 4 + 7 * 1 + 1], v[7 * 1 + 1] + static_cast<float>(oneHeight));
    gfx->gfxEndScene();
}

TEST_F(TextFontTest, TextIsDrawnWhenTheSceneEnds) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    int id = MakeFont("Arial", 16);
    gfx->gfxSelectFont(id);
    const float yellow[4] = {1, 1, 0, 1};
    // Font and colour are chosen before the scene begins and still hold inside it.
    gfx->gfxSetTextColor(yellow);
    EXPECT_EQ(gfx->gfxDrawTextPixels("outside", 10, 10, 0, 0), 0) << "nothing outside a scene";
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    ASSERT_EQ(gfx->gfxBeginText(), 1);
    gfx->gfxDrawTextPixels("Larkspur", 10, 10, 0, 0);
    // The fifth word of a vertex is a packed colour, not a float, hence the cast. Yellow at full
    // alpha is 0xFFFFFF00.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(FontOf(id)->QueuedVertices())[4], 0xFFFFFF00u);
    EXPECT_EQ(gfx->gfxEndText(), 1);
    ClearCalls();
    EXPECT_TRUE(CallsStartingWith("DrawIndexedPrimitive").empty());
    gfx->gfxEndScene();
    // Eight quads of four vertices make 32, and the whole text goes out in a single call.
    std::vector<std::string> draws = CallsStartingWith("DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 32, 0, 16)");
    EXPECT_EQ(draws.size(), 1u) << "eight characters, two triangles each";
}

// Glyphs lie inside the atlas whatever its address mode, so text takes its own (clamped) rather
// than the one the last material left, and gives that one back after drawing.
TEST_F(TextFontTest, TextSamplesTheAtlasClampedWhateverTheLastMaterialLeft) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    int id = MakeFont("Arial", 16);
    // The two directions get different modes, so a restore that swapped them or put one mode in
    // both would show.
    Device()->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    Device()->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_MIRROR);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxSelectFont(id);
    gfx->gfxBeginText();
    gfx->gfxDrawTextPixels("Tern", 10, 10, 0, 0);
    gfx->gfxEndText();
    ClearCalls();
    gfx->gfxEndScene();

    // The block applied last before the text's draw is the one it is drawn with.
    std::string drawingBlock;
    // Keeps the newest block applied and stops at the first draw, since the block that gives the
    // old modes back comes after it.
    for (const std::string& call : Calls()) {
        if (call.rfind("ApplyStateBlock(", 0) == 0) drawingBlock = call;
        if (call.rfind("DrawIndexedPrimitive(", 0) == 0) break;
    }
    ASSERT_FALSE(drawingBlock.empty());
    DWORD address = 0;
    Device()->GetTextureStageState(0, D3DTSS_ADDRESSU, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_WRAP)) << "given back after the text";
    Device()->GetTextureStageState(0, D3DTSS_ADDRESSV, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_MIRROR)) << "given back after the text";

    // The log holds the token as text after the bracket, and stoul stops at the closing one.
    DWORD token = static_cast<DWORD>(std::stoul(drawingBlock.substr(std::strlen("ApplyStateBlock("))));
    // Applying the block again puts its modes on the device, where they can be read. This
    // overwrites the restored modes, so it must come after they were checked.
    ASSERT_EQ(Device()->ApplyStateBlock(token), D3D_OK);
    Device()->GetTextureStageState(0, D3DTSS_ADDRESSU, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_CLAMP));
    Device()->GetTextureStageState(0, D3DTSS_ADDRESSV, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_CLAMP));
}

TEST_F(TextFontTest, UpperCodesDrawCoverage) {
    TestHost()->Language().SetCharacterSet(0);
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    int id = MakeFont("Arial", 20);
    ASSERT_GE(id, 0);
    TextFontClass* font = FontOf(id);
    const TextFontClass::GlyphRect& g = font->Glyph(233);
    int side = font->GetTextureSide();
    // Fractions of the atlas times its side give texel positions.
    int left = static_cast<int>(g.left * side), right = static_cast<int>(g.right * side);
    int top = static_cast<int>(g.top * side), bottom = static_cast<int>(g.bottom * side);
    ASSERT_GT(right, left);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(font->GetTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int covered = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Rows are Pitch bytes apart, which may be more than the texels need, so the row is
            // found in bytes and only then indexed in 16-bit texels.
            uint16_t texel = reinterpret_cast<const uint16_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
            if (texel) {
                // The low twelve bits are the colour and must all be set; the top four carry the
                // coverage, so a half-covered texel reads 0x8FFF.
                EXPECT_EQ(texel & 0x0FFF, 0x0FFF) << "white with the coverage as alpha";
                ++covered;
            }
        }
    font->GetTexture()->UnlockRect(0);
    // Guards against a blank glyph, for which the loop would have checked nothing.
    EXPECT_GT(covered, 10);

    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxSelectFont(id);
    gfx->gfxBeginText();
    // Where char is signed, 233 is stored as -23, so the font has to take the byte as unsigned to
    // find the glyph. One character makes one quad, two triangles.
    const char text[] = {static_cast<char>(233), 0};
    gfx->gfxDrawTextPixels(text, 0, 0, 0, 0);
    EXPECT_EQ(font->QueuedTriangles(), 2);
    gfx->gfxEndScene();
}

}  // namespace
