// Textures, pictures, shared materials and immediate drawing on the recording device: the
// formats and sizes the device is asked for, the texture list's ids and references, and the
// vertices the drawer hands over.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/device/rasterizer.h"
#include "graphics/engine/immediate_drawer.h"
#include "graphics/engine/material_store.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/texture_list.h"
#include "graphics/images/image_library.h"
#include "platform/d3d8/d3d8_testing.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// An image of any pixel format over memory the test keeps.
class MemoryImage final : public ImageClass {
public:
    // The buffer is zeroed and its rows are packed without padding. The size is widened before it
    // is multiplied, so the product is not formed in int.
    MemoryImage(int width, int height, int bytesPerPixel, int format)
        : width(width), height(height), bytes(bytesPerPixel), format(format),
          pixels(static_cast<size_t>(width) * height * bytesPerPixel, 0) {}
    int IsValid() override { return 1; }
    // The object lives on a test's stack or in a unique_ptr, so a release must not free it.
    void Release() override {}
    int Save(const char*) override { return 0; }
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int GetBitsPerPixel() override { return bytes * 8; }
    int GetPitch() override { return width * bytes; }
    int GetSize() override { return static_cast<int>(pixels.size()); }
    int GetPixelFormat() override { return format; }
    // The copying methods do nothing and report 0, so code handed this image can get at its
    // contents only through GetPixels.
    int CopyRect(void*, int, const PixelLayout*, const int*, const int*) override { return 0; }
    int CopyTo(void*, int, const PixelLayout*) override { return 0; }
    int CopyRaw(void*) override { return 0; }
    int imgCopyBufferToImage(const void*, int, const PixelLayout*) override { return 0; }
    void* GetPixels() override { return pixels.data(); }
    // There is no palette, even for the formats of one byte a pixel.
    uint8_t* GetPalette() override { return nullptr; }

    int width, height, bytes, format;
    // Public so that tests can paint into it. It is declared after the sizes, in the order the
    // constructor's list sets them.
    std::vector<uint8_t> pixels;
};

class TextureTest : public RecordingEngineTest {
protected:
    void TearDown() override {
        RecordingEngineTest::TearDown();
        // Both settings outlive the fixture's engine. Left in place, they would change the sizes
        // and formats the next test is given.
        d3d8::SetLargestTextureSide(0);
        d3d8::ClaimDxt1Textures(false);
    }

    // The format named in the last CreateTexture call of the log.
    std::string LastCreatedFormat() const {
        std::vector<std::string> calls = CallsStartingWith("CreateTexture(");
        if (calls.empty()) return "";
        const std::string& call = calls.back();
        size_t start = call.find("D3DFMT_");
        // Takes the text from the format's prefix up to the next comma, so "D3DFMT_DXT1, " yields
        // "D3DFMT_DXT1".
        return call.substr(start, call.find(',', start) - start);
    }

    std::string LastCreatedSize() const {
        std::vector<std::string> calls = CallsStartingWith("CreateTexture(");
        if (calls.empty()) return "";
        const std::string& call = calls.back();
        // The inner search finds the first comma and the outer one starts just past it, so
        // "CreateTexture(256, 256, 1" yields "256, 256".
        size_t second = call.find(',', call.find(',') + 1);
        return call.substr(std::strlen("CreateTexture("), second - std::strlen("CreateTexture("));
    }

    void WriteTga(const std::string& name, int width, int height) {
        ImageClass* image = CreateImage(width, height, 24);
        // A failed ASSERT leaves only this helper; the calling test carries on without its file.
        ASSERT_TRUE(image && image->IsValid());
        // One value in each byte makes the file's pixels easy to recognise later and the same in
        // any channel order.
        std::memset(image->GetPixels(), 0x40, static_cast<size_t>(image->GetSize()));
        ASSERT_EQ(image->Save(name.c_str()), 1);
        image->Release();
    }
};

TEST_F(TextureTest, DeviceFormatFollowsImageAndColourDepth) {
    struct Case {
        int format;
        int bytes;
        int colourDepth;
        const char* expected;
    };
    // At depth 16 an image with colour and alpha goes to A4R4G4B4, while the others listed at that
    // depth go to R5G6B5, PIXEL_A8 among them. At 32 a 1555 image keeps its format and the
    // luminance image is widened to A8R8G8B8.
    const Case cases[] = {{PIXEL_A1R5G5B5, 2, 32, "D3DFMT_A1R5G5B5"}, {PIXEL_A8R8G8B8, 4, 16, "D3DFMT_A4R4G4B4"},
                          {PIXEL_A8, 1, 16, "D3DFMT_R5G6B5"},         {PIXEL_A8R8G8B8, 4, 32, "D3DFMT_A8R8G8B8"},
                          {PIXEL_R8G8B8, 3, 16, "D3DFMT_R5G6B5"},     {PIXEL_L8, 1, 32, "D3DFMT_A8R8G8B8"}};
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    for (const Case& c : cases) {
        // The depth is changed in the running engine, so the format is chosen anew for each
        // texture and no restart is needed between cases.
        g_RenderEngine.deviceConfig.colourDepth = c.colourDepth;
        MemoryImage image(8, 8, c.bytes, c.format);
        int id = gfx->gfxCreateTextureFromImage(&image, 1);
        ASSERT_GE(id, 0) << c.expected;
        EXPECT_EQ(LastCreatedFormat(), c.expected) << "format " << c.format << " at depth " << c.colourDepth;
    }
}

TEST_F(TextureTest, CompressionAppliesToOpaqueFormatsWhenDxt1IsClaimed) {
    // Claimed before Start, because the capabilities checked below are those of the started
    // device.
    d3d8::ClaimDxt1Textures(true);
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    ASSERT_EQ(Rasterizer()->GetCapabilities().dxt1Textures, 1);
    gfx->gfxSetTextureCompression(1);
    MemoryImage opaque(8, 8, 2, PIXEL_R5G6B5), translucent(8, 8, 2, PIXEL_A4R4G4B4);
    ASSERT_GE(gfx->gfxCreateTextureFromImage(&opaque, 1), 0);
    EXPECT_EQ(LastCreatedFormat(), "D3DFMT_DXT1");
    // DXT1 has room for one bit of alpha at most, so a 4444 image keeps its own format even with
    // compression on.
    ASSERT_GE(gfx->gfxCreateTextureFromImage(&translucent, 1), 0);
    EXPECT_EQ(LastCreatedFormat(), "D3DFMT_A4R4G4B4");
    // With compression off, the same 565 image gets the plain 32-bit format, so the switch acts on
    // textures made after it.
    gfx->gfxSetTextureCompression(0);
    ASSERT_GE(gfx->gfxCreateTextureFromImage(&opaque, 1), 0);
    EXPECT_EQ(LastCreatedFormat(), "D3DFMT_A8R8G8B8");
}

TEST_F(TextureTest, LargeImageIsFilteredDownFromTheWholeImage) {
    // The first RenderConfig value, 256, caps the texture side at half the image's.
    ASSERT_TRUE(Start(SmallDeviceConfig(), RenderConfig{256, 0, 0, 2, 0}));
    // Rows alternate black and white in the left half; the right half is blue.
    MemoryImage image(512, 512, 3, PIXEL_R8G8B8);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 512 + x) * 3];
            // The first byte of a pixel is blue, so setting it alone paints the right half blue.
            if (x >= 256) p[0] = 0xFF;
            else if (y % 2) p[0] = p[1] = p[2] = 0xFF;
        }
    int id = gfx->gfxCreateTextureFromImage(&image, 1);
    ASSERT_GE(id, 0);
    EXPECT_EQ(LastCreatedSize(), "256, 256");
    IDirect3DTexture8* texture = Rasterizer()->GetDeviceTexture(id);
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The pitch is in bytes, so a quarter of it steps whole 32-bit texels. The mask drops the
    // alpha byte.
    auto at = [&](int x, int y) { return static_cast<const uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] & 0xFFFFFF; };
    for (int channel = 0; channel < 3; ++channel) {
        int grey = static_cast<int>((at(10, 10) >> (8 * channel)) & 0xFF);
        // A texel covers two by two pixels, one black row and one white, so it averages 127.5.
        // Picking single pixels would give 0 or 255, and so would reading only the image's
        // top-left quarter unfiltered.
        EXPECT_NEAR(grey, 128, 1) << "each texel averages a black and a white row";
    }
    // Column 200 of the texture comes from columns 400 and 401 of the image, well inside the blue
    // half.
    EXPECT_EQ(at(200, 100), 0x0000FFu);
    texture->UnlockRect(0);
}

TEST_F(TextureTest, TextureListIdsAndReferences) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    WriteTga("panel.tga", 4, 4);
    int first = gfx->gfxLoadTexture("panel.tga", 0, 1);
    ASSERT_EQ(first, 0);
    // No second entry is made: the same id comes back and its count goes up, so it takes two
    // releases to free it.
    EXPECT_EQ(gfx->gfxLoadTexture("PANEL", 0, 1), first) << "the default extension and any letter case";
    EXPECT_EQ(g_TextureList.Get(first)->references, 2);
    gfx->gfxReleaseTexture(first);
    EXPECT_TRUE(g_TextureList.IsValid(first));
    gfx->gfxReleaseTexture(first);
    EXPECT_FALSE(g_TextureList.IsValid(first));
    // The device's copy goes together with the last reference.
    EXPECT_EQ(Rasterizer()->GetDeviceTexture(first), nullptr);
    EXPECT_EQ(gfx->gfxLoadTexture("missing.tga", 0, 1), -1);

    // A depth of 8 bits is refused, and the refusal uses up no id: the next texture gets 1.
    EXPECT_EQ(gfx->gfxCreateTexture(64, 8, 1), -1);
    int empty = gfx->gfxCreateTexture(16, 32, 1);
    EXPECT_EQ(empty, 1) << "released ids are not reused";
    EXPECT_EQ(gfx->gfxGetTextureBitDepth(empty), 32);
    void* pixels = nullptr;
    ASSERT_EQ(gfx->gfxLockTexture(empty, &pixels), 1);
    ASSERT_NE(pixels, nullptr);
    // A refused lock also writes null through the pointer, so the address from the first lock is
    // lost to the caller here.
    EXPECT_EQ(gfx->gfxLockTexture(empty, &pixels), 0) << "already locked";
    EXPECT_EQ(pixels, nullptr);
    // pixels is null by now and the unlock still works, so it goes by the id and not by the
    // address.
    gfx->gfxUnlockTexture(empty, &pixels);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_NE(Rasterizer()->GetDeviceTexture(empty), nullptr) << "the unlock registers the pixels";
    uint32_t colour = 0;
    // A 32-bit texture takes the colour unchanged.
    EXPECT_EQ(gfx->gfxMakeTexturePixel(empty, 0x123456), 0x123456u);
    // The alpha byte is dropped on the way back, and the result is written to the caller's
    // variable, whose address is returned.
    EXPECT_EQ(*gfx->gfxGetTexturePixelColor(&colour, empty, 0xFF654321u), 0x654321u);

    MemoryImage image(4, 4, 4, PIXEL_A8R8G8B8);
    int fromImage = gfx->gfxCreateTextureFromImage(&image, 1);
    ASSERT_EQ(fromImage, 2);
    // Locking needs the image in memory, and a texture made from a caller's image holds only the
    // device copy.
    EXPECT_EQ(gfx->gfxLockTexture(fromImage, &pixels), 0) << "no image kept";
    EXPECT_EQ(pixels, nullptr);

    gfx->gfxReleaseAllTextures();
    EXPECT_EQ(Rasterizer()->GetDeviceTexture(empty), nullptr);
    // Releasing the whole list starts the ids from 0 again, unlike releasing single textures, so
    // ids kept from before must not be used afterwards.
    EXPECT_EQ(gfx->gfxCreateTexture(16, 16, 1), 0);
}

// The host takes the device away (minimised, or the driver lost it) and gives it back: every
// texture the device held is made again, a loaded one whose image was discarded read again from
// its file; one that was never handed to the device (locked, or created and never unlocked) stays
// without a device copy until its unlock, and a render target is remade by the device.
TEST_F(TextureTest, TexturesTheDeviceHeldAreMadeAgainAfterTheDeviceIsReleasedAndRestored) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    WriteTga("panel.tga", 4, 4);
    WriteTga("gauge.tga", 8, 8);
    // The second argument decides the fate of the image: 1 discards it after loading and leaves
    // the file as the only source, 0 keeps it in memory.
    int discarded = gfx->gfxLoadTexture("panel.tga", 1, 1);
    int kept = gfx->gfxLoadTexture("gauge.tga", 0, 1);
    int unlocked = gfx->gfxCreateTexture(16, 32, 1);
    int neverUnlocked = gfx->gfxCreateTexture(16, 32, 1);
    int locked = gfx->gfxCreateTexture(16, 32, 1);
    void* pixels = nullptr;
    ASSERT_EQ(gfx->gfxLockTexture(unlocked, &pixels), 1);
    // The lock and unlock hand the pixels to the device; without them this texture would be in the
    // same state as neverUnlocked.
    gfx->gfxUnlockTexture(unlocked, &pixels);
    ASSERT_EQ(gfx->gfxLockTexture(locked, &pixels), 1);
    for (int id : {discarded, kept, unlocked}) ASSERT_NE(Rasterizer()->GetDeviceTexture(id), nullptr) << id;

    gfx->gfxSetDeviceActive(0);
    for (int id : {discarded, kept, unlocked}) EXPECT_EQ(Rasterizer()->GetDeviceTexture(id), nullptr) << id;
    // Cleared between release and restore, so the three calls counted below are the remade
    // textures and not their first creation.
    ClearCalls();
    gfx->gfxSetDeviceActive(1);
    for (int id : {discarded, kept, unlocked})
        EXPECT_NE(Rasterizer()->GetDeviceTexture(id), nullptr) << "texture " << id << " after the restore";
    EXPECT_EQ(Rasterizer()->GetDeviceTexture(neverUnlocked), nullptr);
    EXPECT_EQ(Rasterizer()->GetDeviceTexture(locked), nullptr);
    EXPECT_EQ(CallsStartingWith("CreateTexture(").size(), 3u);
    // The lock lasted through the release and the restore, and the unlock can still hand the
    // pixels over.
    gfx->gfxUnlockTexture(locked, &pixels);
    EXPECT_NE(Rasterizer()->GetDeviceTexture(locked), nullptr);

    // A second release and restore makes them again as well; a file gone since leaves its entry empty.
    std::filesystem::remove("panel.tga");
    gfx->gfxSetDeviceActive(0);
    gfx->gfxSetDeviceActive(1);
    EXPECT_EQ(Rasterizer()->GetDeviceTexture(discarded), nullptr);
    for (int id : {kept, unlocked, locked}) EXPECT_NE(Rasterizer()->GetDeviceTexture(id), nullptr) << id;
}

// A picture of one tile keeps its pixels in its texture, so a device released and restored makes it
// again as it does a larger picture's tiles; destroying the picture frees them.
TEST_F(TextureTest, APicturesTilesAreMadeAgainAfterTheDeviceIsReleasedAndRestored) {
    // 600 pixels do not fit a side of 512 and are cut into 512 and 88, while 64 fit one tile.
    d3d8::SetLargestTextureSide(512);
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    WriteTga("small.tga", 64, 32);
    WriteTga("large.tga", 600, 32);
    const struct {
        const char* file;
        int tiles;
    } cases[] = {{"small", 1}, {"large", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Ids run on and released ones are not reused, so the length of the list is the id the
        // next picture's first tile will get.
        int first = g_TextureList.GetCount();
        PictureClass* picture = gfx->gfxCreatePicture(c.file);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(g_TextureList.GetCount(), first + c.tiles);
        for (int id = first; id < first + c.tiles; ++id) ASSERT_NE(Rasterizer()->GetDeviceTexture(id), nullptr) << id;
        // The release and the restore run while the picture is alive, so its tiles are remade from
        // what the list holds.
        gfx->gfxSetDeviceActive(0);
        gfx->gfxSetDeviceActive(1);
        for (int id = first; id < first + c.tiles; ++id)
            EXPECT_NE(Rasterizer()->GetDeviceTexture(id), nullptr) << "tile texture " << id << " after the restore";
        int w = 0, h = 0;
        gfx->gfxGetTextureSize(first, &w, &h);
        EXPECT_EQ(h, 32);
        gfx->gfxDestroyPicture(&picture);
        for (int id = first; id < first + c.tiles; ++id) EXPECT_FALSE(g_TextureList.IsValid(id)) << id;
    }
}

// The sky names its textures from the data folder the system was handed, an absolute folder
// that begins at the root; loading one from another folder must not lose that root.
TEST_F(TextureTest, TextureNamedFromTheRootLoadsFromAnotherFolder) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    std::filesystem::create_directories("Sky");
    std::filesystem::create_directories("Flight");
    WriteTga("Sky/moon.tga", 4, 4);
    std::string rooted = std::filesystem::current_path().string() + "/Sky/moon.tga";
    // The name is handed over with backslashes throughout, the root included, so the loader has to
    // recognise a root written that way.
    for (char& c : rooted)
        if (c == '/') c = '\\';
    std::filesystem::path previous = std::filesystem::current_path();
    // From inside Flight, a name that had lost its root would be looked for below this folder and
    // not be found.
    std::filesystem::current_path("Flight");
    int id = gfx->gfxLoadTexture(rooted.c_str(), 0, 1);
    // Put back before the check, because the tests name their files relative to the current
    // folder.
    std::filesystem::current_path(previous);
    EXPECT_NE(id, -1) << rooted;
}

TEST_F(TextureTest, PictureIsCutIntoTilesOfTheLargestTextureSide) {
    d3d8::SetLargestTextureSide(512);
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    ASSERT_EQ(gfx->gfxGetMaxTextureSize(), 512);
    WriteTga("map.tga", 1000, 700);
    PictureClass* picture = gfx->gfxCreatePicture("map");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1000);
    EXPECT_EQ(picture->GetHeight(), 700);
    // Tiles run row by row: 1000 = 512 + 488 across and 700 = 512 + 188 down, so id 3 is the lower
    // right corner with both remainders.
    const int sizes[4][2] = {{512, 512}, {488, 512}, {512, 188}, {488, 188}};
    for (int id = 0; id < 4; ++id) {
        int w = 0, h = 0;
        gfx->gfxGetTextureSize(id, &w, &h);
        EXPECT_EQ(w, sizes[id][0]) << id;
        EXPECT_EQ(h, sizes[id][1]) << id;
    }
    // Reads the list's own image, so the tile's pixels must still be in memory after the picture
    // was made.
    auto* corner = static_cast<uint8_t*>(g_TextureList.Get(3)->image->GetPixels());
    EXPECT_EQ(corner[0], 0x40) << "tiles hold the picture's pixels";
    gfx->gfxDestroyPicture(&picture);
    EXPECT_EQ(picture, nullptr);
    EXPECT_FALSE(g_TextureList.IsValid(0));
    PictureClass* missing = gfx->gfxCreatePicture("nothing.tga");
    // A file that cannot be read still gives an object, of width 0. Callers must look at the size
    // rather than for null, and must destroy it all the same.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetWidth(), 0);
    gfx->gfxDestroyPicture(&missing);
}

TEST_F(TextureTest, RenderTargetSidesAreRoundedUpToPowersOfTwo) {
    ASSERT_TRUE(Start(SmallDeviceConfig(), RenderConfig{0, 0, 0, 2, 0}));
    int id = gfx->gfxCreateRenderTargetTexture(300, 200, 32);
    ASSERT_GE(id, 0);
    // 300 goes up to 512 and 200 to 256, each side on its own.
    std::vector<std::string> calls = CallsStartingWith("CreateTexture(512, 256, 1, D3DUSAGE_RENDERTARGET");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_STREQ(g_TextureList.Get(id)->name, "RENDERTARGET");
}

// ---- Materials -------------------------------------------------------------------------------------

MaterialRecord TwoStageMaterial() {
    // Sets what a low object detail takes away, the second stage, the specular values and the
    // reflectivity, so that each removal can be seen in the stored copy.
    MaterialRecord material = OpaqueMaterial(MATERIAL_SPECULAR_ENABLED);
    material.specular[0] = 0.5f;
    material.specularLevel = 1.0f;
    material.specularPower = 20.0f;
    material.reflectivity = 0.3f;
    material.textureStageCount = 2;
    std::strcpy(material.stages[0].textureName, "skin");
    std::strcpy(material.stages[1].textureName, "chrome");
    material.stages[1].flags = STAGE_REFLECTION_MAPPING;
    return material;
}

TEST_F(TextureTest, EqualMaterialsShareOneStoredCopy) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    MaterialRecord a = TwoStageMaterial(), b = TwoStageMaterial();
    // Texture and device ids differ between the two records and must not keep them apart: they are
    // run-time handles, not part of how the material looks.
    a.stages[1].textureId = 4;
    b.stages[1].textureId = 9;
    b.deviceId = 3;
    MaterialRecord* stored = RegisterSharedMaterial(&a);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(RegisterSharedMaterial(&b), stored);
    EXPECT_EQ(GetSharedMaterialCount(), 1);
    // A change of blending does alter the look, so it needs a stored copy of its own.
    b.blendOp = BLEND_ADD;
    EXPECT_NE(RegisterSharedMaterial(&b), stored);

    MaterialRecord c = a;
    c.deviceId = 12;
    EXPECT_EQ(CompareMaterial(&a, &c), 1);
    // The comparison sets the ids aside in the records themselves and restores them, so a caller
    // may go on using both records after it.
    EXPECT_EQ(c.deviceId, 12) << "the ids are put back";
    c.transparency = 0.25f;
    EXPECT_EQ(CompareMaterial(&a, &c), 0);
}

TEST_F(TextureTest, ObjectDetailReducesStoredMaterials) {
    for (int detail : {0, 2}) {
        // The fourth RenderConfig value is the object detail. Each round needs a full start and
        // stop, because a second start of a running system leaves its configuration as it was.
        ASSERT_TRUE(Start(SmallDeviceConfig(), RenderConfig{256, 0, 0, detail, 0}));
        MaterialRecord material = TwoStageMaterial();
        MaterialRecord* stored = RegisterSharedMaterial(&material);
        ASSERT_NE(stored, nullptr);
        if (detail == 0) {
            // Only the stored copy is cut down, so code that draws must use the returned record to
            // get the reduced material.
            EXPECT_EQ(stored->textureStageCount, 1);
            EXPECT_EQ(stored->flags & MATERIAL_SPECULAR_ENABLED, 0u);
            EXPECT_EQ(stored->specularPower, 0.0f);
            EXPECT_EQ(stored->reflectivity, 0.0f);
        } else {
            EXPECT_EQ(stored->textureStageCount, 2);
            EXPECT_NE(stored->flags & MATERIAL_SPECULAR_ENABLED, 0u);
            EXPECT_EQ(stored->specularPower, 20.0f);
            // The reflection stage joins the first pass on two-stage devices and is left out
            // on single-stage ones.
            EXPECT_EQ(stored->stageGroups[0].passCount, 1u);
            EXPECT_EQ(stored->stageGroups[1].passCount, 1u);
            EXPECT_EQ(stored->stageGroups[1].passes[0].stageCount, 2);
        }
        // Set at either detail, so it does not depend on what was removed.
        EXPECT_NE(stored->flags & MATERIAL_PRIORITY_1, 0u);
        Stop();
    }
}

TEST_F(TextureTest, TransparentUntexturedMaterialGetsAColourTexture) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    MaterialRecord material = OpaqueMaterial();
    material.ambient[0] = 1.0f;
    material.transparency = 0.5f;
    MaterialRecord* stored = RegisterSharedMaterial(&material);
    ASSERT_NE(stored, nullptr);
    // The name spells the colour as red, green, blue, alpha: 1.0 gives ff, the two zeros 00 00,
    // and 0.5 x 255 = 127.5 is cut to 7f.
    EXPECT_STREQ(stored->stages[0].textureName, "ff00007f");
    // A stage is added to a material that came without one, and its texture supplies the alpha.
    EXPECT_EQ(stored->textureStageCount, 1);
    EXPECT_EQ(stored->stages[0].colorOp, STAGE_OP_TEXTURE_MODULATE_DIFFUSE);
    int id = stored->stages[0].textureId;
    ASSERT_TRUE(g_TextureList.IsValid(id));
    EXPECT_STREQ(g_TextureList.Get(id)->name, "ff00007f");
    // The pixel has alpha in front, so the ff00007f of the name becomes 0x7FFF0000.
    EXPECT_EQ(*static_cast<uint32_t*>(g_TextureList.Get(id)->image->GetPixels()), 0x7FFF0000u);
    EXPECT_NE(Rasterizer()->GetDeviceTexture(id), nullptr);
}

// A reflection stage draws the reflection map that the material's Reflectivity picks from the
// device's list: count x Reflectivity, truncated, held within the list.
TEST_F(TextureTest, ReflectivityPicksTheReflectionMap) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    // Held by pointer, so the images stay where they are as the vector grows and live until the
    // test ends.
    std::vector<std::unique_ptr<MemoryImage>> images;
    int maps[4];
    for (int& id : maps) {
        images.push_back(std::make_unique<MemoryImage>(8, 8, 4, PIXEL_A8R8G8B8));
        id = gfx->gfxCreateTextureFromImage(images.back().get(), 1);
        ASSERT_GE(id, 0);
    }
    // The device texture a freshly compiled material binds on stage 0, by its name in the log.
    auto bound = [&](MaterialRecord material) {
        ClearCalls();
        // Works on a copy, so what the device notes in the record is lost with it and each call
        // compiles the material afresh.
        Rasterizer()->SetMaterial(&material);
        std::vector<std::string> calls = CallsStartingWith("SetTexture(0, ");
        return calls.empty() ? std::string("none") : calls.back();
    };
    auto staged = [] {
        MaterialRecord material = OpaqueMaterial();
        material.textureStageCount = 1;
        material.stages[0].colorOp = STAGE_OP_TEXTURE;
        material.stages[0].alphaOp = STAGE_OP_TEXTURE;
        SetupMaterialPasses(&material);
        return material;
    };
    std::string names[4];
    for (int i = 0; i < 4; ++i) {
        MaterialRecord plain = staged();
        plain.stages[0].textureId = maps[i];
        names[i] = bound(plain);
        // A texture's name in the log starts with TEX right after the stage number. This rules out
        // a call that binds no texture, which would make the later comparisons empty.
        ASSERT_EQ(names[i].find("TEX"), std::string("SetTexture(0, ").size()) << names[i];
    }
    ASSERT_EQ(gfx->gfxSetReflectionMaps(1, 4, maps), 1);
    const struct {
        float reflectivity;
        int map;
    } cases[] = {{0.5f, 2}, {1.0f, 3}, {0.74f, 2}, {0.0f, 0}, {-0.5f, 0}, {3.0f, 3}};
    // With four maps, 0.5 gives 2 and 0.74 gives 2.96, cut to 2. 1.0 gives 4 and 3.0 gives 12,
    // both held to the last map, 3; -0.5 gives -2, held to 0.
    for (const auto& c : cases) {
        MaterialRecord shiny = staged();
        shiny.stages[0].flags |= STAGE_REFLECTION_MAPPING;
        shiny.stages[0].textureId = maps[0] == 0 ? maps[1] : maps[0];  // its own texture is not used
        shiny.reflectivity = c.reflectivity;
        EXPECT_EQ(bound(shiny), names[c.map]) << "Reflectivity " << c.reflectivity;
    }
    gfx->gfxEndScene();
}

TEST_F(TextureTest, RegisteringMaterialLoadsItsStageTextures) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    WriteTga("skin.tga", 4, 4);
    MaterialRecord material = TwoStageMaterial();
    // Stages past the count may hold leftovers; registering resets their ids to -1.
    material.stages[2].textureId = 7;  // beyond the stage count
    material.deviceId = 5;
    ASSERT_EQ(gfx->gfxRegisterMaterial(&material), 1);
    EXPECT_EQ(material.stages[0].textureId, 0);
    // A texture that cannot be loaded does not fail the registration, which returned 1; the stage
    // is just left without one.
    EXPECT_EQ(material.stages[1].textureId, -1) << "no chrome picture";
    EXPECT_EQ(material.stages[2].textureId, -1);
    // The 5 that came in is discarded, so a record copied from elsewhere cannot point at another
    // material's device entry.
    EXPECT_EQ(material.deviceId, -1);
    EXPECT_EQ(g_TextureList.Get(0)->image, nullptr) << "the image is discarded after registration";
}

// ---- Immediate drawing -----------------------------------------------------------------------------

TEST_F(TextureTest, FractionsOfTheDisplayBecomePixels) {
    DeviceConfig config = SmallDeviceConfig(1024, 768);
    ASSERT_TRUE(Start(config));
    int id = gfx->gfxCreateTexture(16, 24, 1);
    void* pixels = nullptr;
    gfx->gfxLockTexture(id, &pixels);
    // Nothing is written to the pixels; the unlock is needed because a created texture has no
    // device copy before it.
    gfx->gfxUnlockTexture(id, &pixels);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    ClearCalls();
    gfx->gfxDrawTexture(0.5f, 0.5f, 0.25f, 0.25f, id, 0);
    const ColorVertex* v = GetImmediateColourVertices();
    // On 1024 by 768, the corner at 0.5 is 512, 384 and the size of 0.25 is 256 by 192, so the far
    // corner is 768, 576. The order is that of a strip: upper left, upper right, lower left, lower
    // right.
    const float expected[4][2] = {{512, 384}, {768, 384}, {512, 576}, {768, 576}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        // The vertical screen position is in z, not in y.
        EXPECT_EQ(v[i].z, expected[i][1]) << i;
    }
    EXPECT_EQ(CallsStartingWith("DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)").size(), 1u);
    DWORD filter = 0;
    Device()->GetTextureStageState(0, D3DTSS_MAGFILTER, &filter);
    // 16 texels are stretched over 256 pixels here, and point sampling would show them as blocks.
    EXPECT_NE(filter, static_cast<DWORD>(D3DTEXF_POINT));
    gfx->gfxEndScene();
}

TEST_F(TextureTest, NothingIsDrawnOutsideAScene) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    const int a[2] = {1, 2}, b[2] = {30, 40};
    const float red[4] = {1, 0, 0, 1};
    ClearCalls();
    EXPECT_EQ(gfx->gfxFillRectanglePixels(a, b, red), 0);
    EXPECT_EQ(gfx->gfxDrawLinePixels(a, b, red), 0);
    EXPECT_EQ(gfx->gfxDrawRectanglePixels(a, b, red), 0);
    // A batch may be begun and filled without a scene. Ending it then empties it undrawn, so its
    // vertices cannot turn up in the next scene's first batch.
    gfx->gfxBeginPrimitives(3);
    ColorVertex vertex{1, 0, 1, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 3; ++i) gfx->gfxAddColorVertex(&vertex);
    gfx->gfxEndPrimitives();
    EXPECT_EQ(GetBatchVertexCount(), 0) << "the batch is emptied";
    EXPECT_TRUE(CallsStartingWith("Draw").empty());
}

TEST_F(TextureTest, AddsLargerThanTheBuffersAreRefused) {
    DeviceConfig config = SmallDeviceConfig();
    config.maxVertexCount = 64;
    config.maxIndexCount = 96;
    ASSERT_TRUE(Start(config));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    // Longer than the largest add below, so even a request that is refused names memory that
    // exists.
    std::vector<ColorVertex> colour(200, ColorVertex{5, 0, 5, 1, 1, 1, 1, 0, 0});
    std::vector<LineVertex> lines(200, LineVertex{5, 0, 5, 1, 1, 1, 1});
    gfx->gfxBeginPrimitives(3);
    // Six vertices wait in the batch, so a refusal that drew or emptied it first would be noticed.
    gfx->gfxAddColorVertices(6, colour.data());
    ClearCalls();
    // One more than the 64 the buffer holds, so no amount of emptying could make it fit.
    gfx->gfxAddColorVertices(65, colour.data());
    gfx->gfxAddLineVertices(100, lines.data());
    gfx->gfxAddColorQuads(17, colour.data());  // 68 vertices
    EXPECT_EQ(GetBatchVertexCount(), 6) << "nothing taken, nothing drawn";
    EXPECT_TRUE(CallsStartingWith("Draw").empty());
    // Fills both buffers exactly, since a quad takes four vertices and six indices. With the 6
    // waiting it would come to 70 vertices, so those are drawn first, and the quads then wait in
    // their turn.
    gfx->gfxAddColorQuads(16, colour.data());  // 64 vertices, 96 indices: draws the batch first
    EXPECT_EQ(CallsStartingWith("DrawIndexedPrimitive").size(), 1u);
    EXPECT_EQ(GetBatchVertexCount(), 64);
    EXPECT_EQ(GetBatchIndexCount(), 96);
    gfx->gfxEndPrimitives();
    // The second draw is the full buffer, sent when the batch ends.
    EXPECT_EQ(CallsStartingWith("DrawIndexedPrimitive").size(), 2u);
    gfx->gfxEndScene();
}

TEST_F(TextureTest, BuiltInMaterialsFollowAlphaAndTextures) {
    ASSERT_TRUE(Start(SmallDeviceConfig()));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    // The bit depth, 24 against 32, is what tells the two apart: only the 32-bit texture gets the
    // blended material.
    int opaque = gfx->gfxCreateTexture(8, 24, 1), translucent = gfx->gfxCreateTexture(8, 32, 1);
    gfx->gfxSetPrimitiveTexture(opaque, 1);
    EXPECT_EQ(GetBatchMaterial(), GetBuiltInMaterial(BUILT_IN_TEXTURED));
    // The second argument of 1 asks for tiling, which goes into the stage flags of the shared
    // built-in material.
    EXPECT_NE(GetBatchMaterial()->stages[0].flags & STAGE_TILE_U, 0u);
    gfx->gfxSetPrimitiveTexture(translucent, 0);
    EXPECT_EQ(GetBatchMaterial(), GetBuiltInMaterial(BUILT_IN_TEXTURED_BLENDED));
    EXPECT_EQ(GetBatchMaterial()->stages[0].textureId, translucent);
    // No texture has this id, so the call leaves the blended material in force.
    gfx->gfxSetPrimitiveTexture(99, 0);
    EXPECT_EQ(GetBatchMaterial(), GetBuiltInMaterial(BUILT_IN_TEXTURED_BLENDED));
    // Null stands for the plain material without a texture, and the call returns the material now
    // in use.
    EXPECT_EQ(gfx->gfxSetPrimitiveMaterial(nullptr), GetBuiltInMaterial(BUILT_IN_UNTEXTURED));
    const float half[4] = {1, 1, 1, 0.5f};
    const int a[2] = {0, 0}, b[2] = {10, 10};
    ClearCalls();
    // The colour's alpha of 0.5 is enough to switch blending on, and the line is drawn at once,
    // with no batch begun by the caller.
    EXPECT_EQ(gfx->gfxDrawLinePixels(a, b, half), 1);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(CallsStartingWith("DrawIndexedPrimitive(D3DPT_LINELIST").size(), 1u);
    gfx->gfxEndScene();
}

}  // namespace
