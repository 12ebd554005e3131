// The OpenGL backend's adapter: real limits from the driver, and a clear refusal without one.
#include <gtest/gtest.h>

#include "tests/platform/d3d8_test_device.h"

using d3d8_test::BackendChoice;

namespace {

// Checks what the "gl" backend's Direct3D object reports and what happens with no driver to load.
// The first test reads the adapter's capabilities without creating a device; the second runs
// Direct3DCreate8 in a child process.
TEST(GlAdapter, ReportsTheDriversTextureLimits) {
    BackendChoice choice("gl");
    IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DCAPS8 caps;
    ASSERT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxTextureWidth, caps.MaxTextureHeight);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(0, 0));
    EXPECT_EQ(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP, 0u);
    direct3d->Release();
}

TEST(GlAdapterDeathTest, MissingDriverIsAClearErrorNotACrash) {
    // The threadsafe style starts the test program afresh for the child, so no driver loaded by an
    // earlier test is still in place. The variables are set in the child only.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent", 1);
            setenv("D3D8_BACKEND", "gl", 1);
            IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
            std::exit(direct3d == nullptr ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "no OpenGL display");
}

}  // namespace
