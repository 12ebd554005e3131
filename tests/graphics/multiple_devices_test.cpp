// MLT on a layer with two display adapters (recording backend): devices made beside the current
// one, selection, and textures and fonts made on every device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "graphics/images/image_library.h"
#include "interfaces/font.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Drives the multi-device interface with two adapters reported and checks which engine state
// follows the selected device. Each test starts device 0 from the first configuration and creates
// device 1 from the second, which leaves device 0 selected. Selecting a device swaps the engine's
// rasterizer and configuration together and turns on the multi-device mode. DeviceOf uses that
// same selection to reach a device, then puts things back, so the tests can look at both devices
// without disturbing what they check.
class MultipleDevicesTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        // Set ahead of the base set-up so that the adapter count is in place before that runs; the
        // last argument replaces a value already in the environment.
        setenv("D3D8_ADAPTERS", "2", 1);
        RecordingEngineTest::SetUp();
        mlt = &g_RenderSystem;
        first = SmallDeviceConfig();
        second = SmallDeviceConfig(320, 240);
        second.deviceId = 1;
        // Leaves room for texture ids 0 and 1 on the second device, so a third texture falls
        // outside its table.
        second.maxTextureCount = 2;
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the variable would otherwise carry over
        // into tests that run later.
        RecordingEngineTest::TearDown();
        unsetenv("D3D8_ADAPTERS");
    }

    // The device of an id, looked up without changing the selection or the mode.
    RasterizerClass* DeviceOf(int deviceId) {
        // The mode is saved along with the id because selecting another device turns it on, and
        // selecting the old one again is not relied on to turn it off.
        int current = mlt->mltGetCurrentDeviceID(), mode = g_RenderEngine.multiDeviceMode;
        if (!mlt->mltSelectDevice(deviceId)) return nullptr;
        auto* device = static_cast<RasterizerClass*>(g_RenderEngine.rasterizer);
        mlt->mltSelectDevice(current);
        g_RenderEngine.multiDeviceMode = mode;
        return device;
    }

    int MakeFont(const char* name) {
        FontDesc desc{};
        // Copies at most one character less than the array holds; the zeroed description supplies
        // the terminator.
        std::strncpy(desc.name, name, sizeof desc.name - 1);
        desc.size = 16;
        desc.flags = FONT_SIZE_IN_PIXELS;
        return gfx->gfxCreateFont(&desc);
    }

    MultiDeviceInterface* mlt = nullptr;
    DeviceConfig first{}, second{};
};

TEST_F(MultipleDevicesTest, ASecondDeviceIsMadeWithoutBeingSelected) {
    ASSERT_TRUE(Start(first));
    EXPECT_EQ(mlt->mltGetAdapterCount(), 2);
    RasterizerBaseClass* firstDevice = g_RenderEngine.rasterizer;
    ASSERT_EQ(mlt->mltCreateDevice(nullptr, &second), 1);
    // Creation reports success, but the id, the rasterizer and the 640 pixel width in force are
    // still those of device 0.
    EXPECT_EQ(mlt->mltGetCurrentDeviceID(), 0);
    EXPECT_EQ(g_RenderEngine.rasterizer, firstDevice);
    EXPECT_EQ(g_RenderEngine.deviceConfig.displayWidth, 640);

    RasterizerClass* secondDevice = DeviceOf(1);
    ASSERT_NE(secondDevice, nullptr);
    EXPECT_NE(secondDevice, firstDevice);
    EXPECT_EQ(mlt->mltCreateDevice(nullptr, &second), 1) << "the same configuration again";
    EXPECT_EQ(DeviceOf(1), secondDevice) << "changes nothing";

    // Selecting the device already in force succeeds without turning on the multi-device mode. The
    // 0 below also depends on DeviceOf having restored the mode after its two lookups.
    EXPECT_EQ(mlt->mltSelectDevice(0), 1) << "the device in force";
    EXPECT_EQ(g_RenderEngine.multiDeviceMode, 0);
    EXPECT_EQ(mlt->mltSelectDevice(7), 0);
    ASSERT_EQ(mlt->mltSelectDevice(1), 1);
    EXPECT_EQ(mlt->mltGetCurrentDeviceID(), 1);
    EXPECT_EQ(g_RenderEngine.rasterizer, secondDevice);
    EXPECT_EQ(g_RenderEngine.deviceConfig.displayWidth, 320);
    EXPECT_EQ(g_RenderEngine.multiDeviceMode, 1);

    // Another configuration for device 1 replaces it.
    second.displayWidth = 400;
    // Device 0 is put back in force first, so the replacement happens to a device that is not
    // selected. The secondDevice pointer is not used after this.
    ASSERT_EQ(mlt->mltSelectDevice(0), 1);
    ASSERT_EQ(mlt->mltCreateDevice(nullptr, &second), 1);
    EXPECT_NE(DeviceOf(1), nullptr);
    EXPECT_EQ(g_RenderEngine.rasterizer, firstDevice);
}

TEST_F(MultipleDevicesTest, TexturesAndFontsAreMadeOnEveryDevice) {
    ASSERT_TRUE(Start(first));
    // Made while there is one device, so the second device never gets this font and the font
    // numbers of the two differ from here on.
    int early = MakeFont("Arial");
    ASSERT_EQ(early, 0);
    ASSERT_EQ(mlt->mltCreateDevice(nullptr, &second), 1);
    RasterizerClass* one = DeviceOf(0);
    RasterizerClass* two = DeviceOf(1);

    ImageClass* image = CreateImage(8, 8, 24);
    ASSERT_TRUE(image && image->IsValid());
    int ids[3];
    // The same image gives three textures with ids 0, 1 and 2, a number shared by the devices, so
    // one id finds the texture on both.
    for (int& id : ids) id = gfx->gfxCreateTextureFromImage(image, 1);
    image->Release();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ids[i], i);
        EXPECT_NE(one->GetDeviceTexture(i), nullptr) << i;
    }
    EXPECT_NE(two->GetDeviceTexture(0), nullptr);
    EXPECT_NE(two->GetDeviceTexture(1), nullptr);
    EXPECT_EQ(two->GetDeviceTexture(2), nullptr) << "outside the second device's table: only the first made it";
    // One release by id empties the slot on both devices.
    gfx->gfxReleaseTexture(0);
    EXPECT_EQ(one->GetDeviceTexture(0), nullptr);
    EXPECT_EQ(two->GetDeviceTexture(0), nullptr);

    // The first device already holds a font: the new one is its second, the other device's first.
    EXPECT_EQ(MakeFont("Courier New"), 1);
    EXPECT_NE(two->GetFont(0), nullptr);
    EXPECT_EQ(two->GetFont(1), nullptr);
}

TEST_F(MultipleDevicesTest, MaterialsAreNotCompiledInMultiDeviceMode) {
    ASSERT_TRUE(Start(first));
    ASSERT_EQ(mlt->mltCreateDevice(nullptr, &second), 1);
    // Creating the second device leaves the mode off; it is this selection that turns it on.
    ASSERT_EQ(mlt->mltSelectDevice(1), 1);
    MaterialRecord material = OpaqueMaterial();
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxCompileMaterial(&material);
    // Setting a material is tried as well as compiling it, and neither gives it a device id: -1
    // means it has none.
    Rasterizer()->SetMaterial(&material);
    EXPECT_EQ(Rasterizer()->GetCompiledMaterialCount(), 0);
    EXPECT_EQ(material.deviceId, -1);
    gfx->gfxEndScene();
}

}  // namespace
