// The Direct3D object: what the headless adapter reports, and which devices it makes.
#include <gtest/gtest.h>

#include "tests/platform/d3d8_test_device.h"

using d3d8_test::BackendChoice;

namespace {

class RecordedAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        // The choice lives only until SetUp returns, so the backend has to be settled by the time
        // Direct3DCreate8 comes back. The tests create their devices after that.
        BackendChoice choice("record");
        direct3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(direct3d, nullptr);
    }
    void TearDown() override {
        // The pointer is null when creation failed or when a test has already given up its own
        // reference, as ObjectKeepsItselfAliveForItsDevices does.
        if (direct3d)
            direct3d->Release();
    }
    IDirect3D8* direct3d = nullptr;
};

TEST(Direct3DCreate, RefusesOtherVersionsAndUnknownBackends) {
    BackendChoice record("record");
    // The backend is a known one here, so the version alone can cause the refusal. The second
    // attempt turns this round, with the right version and an unknown backend name.
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
    BackendChoice unknown("vulkan");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    // The message must name the setting at fault, since a null result alone would not tell a user
    // what to correct.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("D3D8_BACKEND"), std::string::npos);
}

TEST_F(RecordedAdapter, ChecksFormatsByUsage) {
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        bool supported;
    };
    // The answer depends on the usage as well as the format: A4R4G4B4 is accepted as a plain
    // texture but refused as a render target.
    const Case cases[] = {
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, false},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X4S4, false},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, false},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_L8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, false},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format) == D3D_OK,
                  c.supported)
            << "format " << c.format << " usage " << c.usage;
    // Index 0 is the only adapter, so index 1 is an invalid call, which differs from a valid
    // question answered with "not available".
    EXPECT_EQ(direct3d->CheckDeviceFormat(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE),
              D3D_OK);
    // The loop starts at 2 because Direct3D 8 has no one-sample value; 0 stands for none and is
    // accepted above.
    for (DWORD samples = 2; samples <= 16; ++samples)
        EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                       static_cast<D3DMULTISAMPLE_TYPE>(samples)),
                  D3DERR_NOTAVAILABLE);
}

TEST_F(RecordedAdapter, ReportsNoPixelShadersNoBumpMappingAndVertexFog) {
    D3DCAPS8 caps;
    ASSERT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(0, 0));
    // Both bump mapping bits are masked together, so the check fails if either of them is
    // reported.
    EXPECT_EQ(caps.TextureOpCaps & (D3DTEXOPCAPS_BUMPENVMAP | D3DTEXOPCAPS_BUMPENVMAPLUMINANCE), 0u);
    EXPECT_NE(caps.TextureOpCaps & D3DTEXOPCAPS_MODULATE, 0u);
    EXPECT_NE(caps.RasterCaps & D3DPRASTERCAPS_FOGVERTEX, 0u);
    EXPECT_NE(caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE, 0u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
}

TEST_F(RecordedAdapter, DisplayIsThirtyTwoBitsAtTheLastDevicesSize) {
    D3DDISPLAYMODE mode;
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_EQ(mode.Height, 480u);

    // Size 0 and an unknown format leave the choice to CreateDevice, which writes what it picked
    // back into p. The checks therefore read p and not the device.
    D3DPRESENT_PARAMETERS p = d3d8_test::WindowedParameters(0, 0);
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    EXPECT_EQ(p.BackBufferWidth, 640u) << "a windowed device of size 0 takes the display's";
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    device->Release();

    p = d3d8_test::WindowedParameters(96, 64);
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    // The earlier 640 by 480 was only the starting size; after a 96 by 64 device the display
    // reports that instead.
    direct3d->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(mode.Width, 96u);
    EXPECT_EQ(mode.Height, 64u);
    device->Release();
}

TEST_F(RecordedAdapter, RefusesDevicesItCannotPresent) {
    struct Case {
        const char* what;
        // Each change spoils one thing in parameters that otherwise describe a plain 32 by 32
        // window, and the last case leaves them alone and clears the flags. A refusal thus points
        // to one cause. The lambdas must stay without captures to convert to this function
        // pointer.
        void (*change)(D3DPRESENT_PARAMETERS&);
        DWORD flags;
    };
    const Case cases[] = {
        {"multisampling", [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES; },
         D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {"a palettised back buffer", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_P8; },
         D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {"an unknown full-screen format",
         [](D3DPRESENT_PARAMETERS& p) {
             // Both lines are needed: a windowed device may leave the format unknown and gets the
             // display's, as the display test shows, while a full-screen one has to name it.
             p.Windowed = FALSE;
             p.BackBufferFormat = D3DFMT_UNKNOWN;
         },
         D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {"a depth format without support", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_D15S1; },
         D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {"no vertex processing", [](D3DPRESENT_PARAMETERS&) {}, 0},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = d3d8_test::WindowedParameters(32, 32);
        c.change(p);
        // The pointer starts as a non-null dummy that is never dereferenced. Only then does the
        // null check below prove that a failed CreateDevice clears its output.
        IDirect3DDevice8* device = reinterpret_cast<IDirect3DDevice8*>(1);
        EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, c.flags, &p, &device), D3DERR_INVALIDCALL)
            << c.what;
        EXPECT_EQ(device, nullptr);
    }
}

TEST_F(RecordedAdapter, ObjectKeepsItselfAliveForItsDevices) {
    D3DPRESENT_PARAMETERS p = d3d8_test::WindowedParameters(32, 32);
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    IDirect3DVertexBuffer8* buffer = nullptr;
    device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &buffer);
    // The count returned is that of outside references, so it reaches 0 although the device still
    // needs the object. The same holds for the device's own release while the buffer lives.
    EXPECT_EQ(direct3d->Release(), 0u);
    // The fixture's reference is spent, so the pointer is cleared to keep TearDown from releasing
    // it a second time.
    direct3d = nullptr;
    EXPECT_EQ(device->Release(), 0u);
    // The buffer keeps the device (and so the Direct3D object) until it goes.
    BYTE* data = nullptr;
    // Locking after both releases shows that the buffer still works with no outside reference to
    // the device left.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    buffer->Unlock();
    EXPECT_EQ(buffer->Release(), 0u);
}

}  // namespace
