// The recording backend: what a device logs, how it guards buffer locks and draws, and how
// references, state blocks and resets behave (no driver needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8_testing.h"
#include "tests/platform/d3d8_test_device.h"

using d3d8_test::TestDevice;

namespace {

// Returns a copy, so a list fetched earlier does not change as the device logs further calls.
std::vector<std::string> Calls(IDirect3DDevice8* device) { return *d3d8::RecordedCalls(device); }

TEST(RecordingDevice, StateBlockIsRecordedOnceAndAppliedTwice) {
    TestDevice device("record", 64, 48);
    ASSERT_NE(device.device, nullptr);
    // Drops whatever creating the device logged, since the whole log is compared at the end.
    d3d8::ClearRecordedCalls(device.device);

    DWORD token = 0;
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ASSERT_EQ(device->EndStateBlock(&token), D3D_OK);

    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW)) << "recording must not apply the states";

    ASSERT_EQ(device->ApplyStateBlock(token), D3D_OK);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
    // Moves the state away from the block's value; without this the second apply would pass even
    // if it did nothing.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(device->ApplyStateBlock(token), D3D_OK);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));

    // The token is chosen by the device, so it is spliced into the text. The comparison is exact:
    // the GetRenderState calls above leave no entry, and applying a block logs one line rather
    // than the states it sets.
    std::vector<std::string> expected = {
        "BeginStateBlock()",
        "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)",
        "SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2)",
        "EndStateBlock() -> " + std::to_string(token),
        "ApplyStateBlock(" + std::to_string(token) + ")",
        "SetRenderState(D3DRS_CULLMODE, D3DCULL_CW)",
        "ApplyStateBlock(" + std::to_string(token) + ")",
    };
    EXPECT_EQ(Calls(device.device), expected);
}

// The block holds D3DRS_ZENABLE alone. It is recorded as TRUE, the capture replaces that with the
// current FALSE, and applying brings FALSE back over the later TRUE. Fog was TRUE at the capture
// but is not in the block, so it keeps the FALSE set last.
TEST(RecordingDevice, CaptureRefreshesOnlyTheStatesTheBlockHolds) {
    TestDevice device("record", 64, 48);
    DWORD token = 0;
    device->BeginStateBlock();
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->EndStateBlock(&token);

    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    ASSERT_EQ(device->CaptureStateBlock(token), D3D_OK);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->ApplyStateBlock(token);

    DWORD z = 0, fog = 0;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(z, static_cast<DWORD>(FALSE));
    EXPECT_EQ(fog, static_cast<DWORD>(FALSE));

    EXPECT_EQ(device->DeleteStateBlock(token), D3D_OK);
    EXPECT_EQ(device->ApplyStateBlock(token), D3DERR_INVALIDCALL);
    // No recording is open here, so there is nothing to end.
    EXPECT_EQ(device->EndStateBlock(&token), D3DERR_INVALIDCALL);
}

TEST(RecordingDevice, LocksStayInsideTheBuffer) {
    TestDevice device("record", 64, 48);
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(
        device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &buffer),
        D3D_OK);
    struct Case {
        UINT offset, size;
        DWORD flags;
        bool succeeds;
    };
    // A size of 0 means up to the end of the buffer, so {0, 0} covers all 256 bytes while {256, 0}
    // leaves nothing and is refused. 200 + 64 = 264 runs past the end. In the last case the 32-bit
    // sum of offset and size wraps round to 7, so a check that merely added the two would let it
    // through.
    const Case cases[] = {
        {0, 0, D3DLOCK_DISCARD, true},
        {0, 256, D3DLOCK_DISCARD, true},
        {192, 64, D3DLOCK_NOOVERWRITE, true},
        {200, 64, D3DLOCK_NOOVERWRITE, false},
        {0, 257, D3DLOCK_DISCARD, false},
        {256, 0, 0, false},
        {UINT_MAX - 8, 16, D3DLOCK_NOOVERWRITE, false},
    };
    for (const Case& c : cases) {
        // A non-null start value, so that finding null after a refused lock proves Lock cleared
        // the pointer.
        BYTE* data = reinterpret_cast<BYTE*>(1);
        HRESULT result = buffer->Lock(c.offset, c.size, &data, c.flags);
        EXPECT_EQ(SUCCEEDED(result), c.succeeds) << c.offset << "+" << c.size;
        if (SUCCEEDED(result)) {
            data[0] = 1;  // the first and last byte of the range are writable (checked by ASan)
            // For size 0 the length is worked out from the offset: 256 - 0 - 1 makes byte 255 the
            // last one.
            data[(c.size ? c.size : 256 - c.offset) - 1] = 1;
            EXPECT_EQ(buffer->Unlock(), D3D_OK);
        } else {
            EXPECT_EQ(data, nullptr);
        }
    }
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 16, &data, 0), D3D_OK);
    EXPECT_EQ(buffer->Lock(0, 16, &data, 0), D3DERR_INVALIDCALL) << "a second lock while locked";
    // Ends the first lock. The refused second one did not count as a lock, so the next Unlock
    // finds nothing locked.
    buffer->Unlock();
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);

    std::vector<std::string> calls = Calls(device.device);
    // A lock that succeeds is logged without a result; a refused one carries its error after an
    // arrow.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Lock(VB1, 192, 64, D3DLOCK_NOOVERWRITE)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Lock(VB1, 200, 64, D3DLOCK_NOOVERWRITE) -> D3DERR_INVALIDCALL"),
              calls.end());
    buffer->Release();
}

TEST(RecordingDevice, DrawsThatWouldReadPastTheBuffersFail) {
    TestDevice device("record", 64, 48);
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    // Room for exactly four vertices of three floats (12 bytes each) and, below, six 16-bit
    // indices; the draws are measured against these sizes.
    ASSERT_EQ(device->CreateVertexBuffer(4 * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vertices), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    BYTE* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    const uint16_t list[6] = {0, 1, 2, 2, 1, 4};  // index 4 is past the four vertices
    std::memcpy(data, list, sizeof list);
    indices->Unlock();
    device->SetStreamSource(0, vertices, 12);
    device->SetIndices(indices, 0);
    device->SetVertexShader(D3DFVF_XYZ);

    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "outside a scene";
    device->BeginScene();
    // A strip of n triangles reads n + 2 vertices. Two triangles from vertex 0 use 0 to 3 and fit;
    // starting at vertex 1 they need vertex 4, which does not exist.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0), D3D_OK) << "nothing to draw is not an error";
    // One triangle reads only the indices 0, 1, 2, so the bad index 4 at the end of the list does
    // no harm until the second triangle is drawn. Starting at index 3, two triangles would need
    // entries 3 to 8 of a list of six.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL) << "past the indices";
    // Three such vertices at this stride end at 2 * 12 + 24 = 48, just inside the buffer, so it is
    // the stride that is too small here and not the buffer.
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);  // 24-byte vertices on a 12-byte stride
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    device->EndScene();

    std::vector<std::string> calls = Calls(device.device);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1)"),
              calls.end());
    indices->Release();
    vertices->Release();
}

TEST(RecordingDevice, BindingsAndStateBlocksKeepReleasedObjectsUsable) {
    TestDevice device("record", 64, 48);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    DWORD token = 0;
    device->BeginStateBlock();
    // While recording, this puts the texture into the block and not on stage 0; the call for stage
    // 1 after EndStateBlock is a real binding. That gives two separate kinds of holder.
    device->SetTexture(0, texture);
    device->EndStateBlock(&token);
    device->SetTexture(1, texture);
    // The returned count covers only references handed to the caller, so it reaches 0 although the
    // device still holds the texture.
    EXPECT_EQ(texture->Release(), 0u);

    // Both the block and the binding still hold it: applying and unbinding touch live memory.
    EXPECT_EQ(device->ApplyStateBlock(token), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(device->SetTexture(1, nullptr), D3D_OK);
    // With both stages unbound, the block is the last holder, so deleting it lets go of the
    // texture.
    EXPECT_EQ(device->DeleteStateBlock(token), D3D_OK);
}

TEST(RecordingDevice, ResetWaitsForEveryDefaultPoolObject) {
    TestDevice device("record", 64, 48);
    D3DPRESENT_PARAMETERS p = d3d8_test::WindowedParameters(64, 48);

    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    IDirect3DTexture8* target = nullptr;
    IDirect3DTexture8* managed = nullptr;
    IDirect3DSurface8* depth = nullptr;
    IDirect3DSurface8* image = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vertices);
    device->CreateIndexBuffer(64, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices);
    device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target);
    device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed);
    device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth);
    device->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &image);
    device->GetRenderTarget(&backBuffer);
    // This binding outlives the test's own reference to the vertex buffer, which the loop below
    // releases, so the final Reset also covers a default-pool buffer held by the device alone.
    device->SetStreamSource(0, vertices, 12);

    // Pairs an object with the function that releases it, because resources and surfaces are
    // reached through different interfaces and share one table here.
    struct Holder {
        const char* what;
        ULONG (*release)(void*);
        void* object;
    };
    auto releaseResource = [](void* object) { return static_cast<IDirect3DResource8*>(object)->Release(); };
    auto releaseSurface = [](void* object) { return static_cast<IDirect3DSurface8*>(object)->Release(); };
    // Each pointer is cast to the very interface its release function casts back to. A void* keeps
    // no type, so storing another base or derived pointer could make Release act on a wrong
    // address.
    const Holder holders[] = {
        {"default-pool vertex buffer", releaseResource, static_cast<IDirect3DResource8*>(vertices)},
        {"default-pool index buffer", releaseResource, static_cast<IDirect3DResource8*>(indices)},
        {"render-target texture", releaseResource, static_cast<IDirect3DResource8*>(target)},
        {"depth-stencil surface", releaseSurface, static_cast<IDirect3DSurface8*>(depth)},
        {"back-buffer reference", releaseSurface, static_cast<IDirect3DSurface8*>(backBuffer)},
    };
    // Each pass tries a Reset and then lets go of one object: all five are held at the first try,
    // only the back buffer at the last. A refused Reset must leave the objects alive, as they are
    // released straight afterwards.
    for (const Holder& holder : holders) {
        EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL) << "with the " << holder.what << " still held";
        holder.release(holder.object);
    }
    // A bound stream, a managed texture and a system-memory surface do not stand in the way.
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW)) << "states are back at their defaults";
    // Both were held across the successful Reset and are given back only now.
    managed->Release();
    image->Release();
}

TEST(RecordingDevice, LostDeviceAnswersLostThenNotResetUntilReset) {
    TestDevice device("record", 64, 48);
    D3DPRESENT_PARAMETERS p = d3d8_test::WindowedParameters(64, 48);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The 2 is how many times TestCooperativeLevel answers D3DERR_DEVICELOST after the failing
    // present before it turns to D3DERR_DEVICENOTRESET.
    d3d8::LoseDeviceAtNextPresent(device.device, 2);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK) << "not lost before the present";
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // A refused Reset does not use up one of the two lost answers: the check before it is the
    // first, the one after it the second.
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST) << "cannot reset while still lost";
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Present goes on reporting a lost device even once a Reset would work, and calling it does
    // not set the device back to the lost stage.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST(RecordingDevice, ClearFillsOnlyTheViewportAndReachesTheFrontBufferAtPresent) {
    TestDevice device("record", 8, 4);
    // Runs before the viewport is narrowed, so it colours the whole target and gives the second
    // clear a background to stand out from.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    // X 2, Y 1, width 3, height 2: columns 2 to 4 and rows 1 to 2, which makes 6 of the 32 pixels.
    // With no rectangles given, the next clear covers just these.
    D3DVIEWPORT8 viewport = {2, 1, 3, 2, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFF0000, 1.0f, 0);
    std::vector<DWORD> pixels = device.BackBufferPixels();
    ASSERT_EQ(pixels.size(), 32u);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(pixels[y * 8 + x], inside ? 0xFFFF0000u : 0xFF102030u) << x << "," << y;
        }

    IDirect3DSurface8* shot = nullptr;
    device->CreateImageSurface(8, 4, D3DFMT_A8R8G8B8, &shot);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(device->GetFrontBuffer(shot), D3D_OK);
    D3DLOCKED_RECT locked;
    shot->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    // Pitch is in bytes, so dividing by 4 gives the DWORDs per row. This reads column 2 of row 1,
    // the viewport's top left pixel.
    EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[1 * locked.Pitch / 4 + 2], 0xFFFF0000u);
    shot->UnlockRect();
    shot->Release();

    IDirect3DSurface8* small = nullptr;
    // Four pixels wide against a display of eight, so the copy would not fit and is refused.
    device->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &small);
    EXPECT_EQ(device->GetFrontBuffer(small), D3DERR_INVALIDCALL) << "smaller than the display";
    small->Release();
}

}  // namespace

// Sets D3D8_DISPLAY_HZ for the life of the object.
struct DisplayHz : ScopedEnvironment {
    explicit DisplayHz(const char* value) : ScopedEnvironment("D3D8_DISPLAY_HZ", value) {}
};

// A device that draws into nothing presents at once unless it is given a display's refresh; with
// one, each present waits for the next refresh (a lower bound only: a busy machine may wait longer).
TEST(DisplayRefresh, PresentsWaitForEachRefreshOfTheDisplayTheyAreGiven) {
    for (const char* backend : {"discard", "record"}) {
        // Declared before the device so that the rate is set while the device is created and
        // outlives it, as locals are destroyed in reverse order.
        DisplayHz twenty("20");
        d3d8_test::TestDevice device(backend, 8, 8);
        ASSERT_NE(device.device, nullptr) << backend;
        // Taken after creation, so the time spent setting up the device cannot count towards the
        // wait.
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 4; ++frame) ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // 20 Hz is 50 ms a refresh, so four presents take at least 200 ms; the first one has to
        // wait as well.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4 * 50)) << backend;
    }
}

TEST(DisplayRefresh, ARateThatIsNoneIsSaidAndLeavesPresentsUnpaced) {
    // Zero, a negative rate, one that is too high, a number with text behind it, plain text, and a
    // number too large for 64 bits.
    for (const char* value : {"0", "-60", "1001", "60Hz", "sixty", "99999999999999999999"}) {
        DisplayHz rate(value);
        // The complaint is printed while the device is created, so the capture wraps just the
        // constructor. It is ended before the assertions, which keeps an early return from leaving
        // it open.
        testing::internal::CaptureStderr();
        d3d8_test::TestDevice device("discard", 8, 8);
        const std::string said = testing::internal::GetCapturedStderr();
        // A bad rate is reported but does not stop the device from being created.
        ASSERT_NE(device.device, nullptr) << value;
        EXPECT_NE(said.find(std::string("D3D8_DISPLAY_HZ \"") + value + "\" is no refresh rate"), std::string::npos)
            << value << ": " << said;
    }
}
