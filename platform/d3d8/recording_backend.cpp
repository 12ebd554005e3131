/*
 * Stands in for a graphics device by letting object creation succeed and ignoring uploads and
 * draws; clears and presents are what change pixels. Clear encodes its colour into the memory of
 * the surface last given to BindRenderTarget, Present decodes the back buffer into front, and
 * ReadFrontBuffer copies front out. CreateSwapChainObjects has to run before Present, because it
 * gives front its size.
 */
#include "platform/d3d8/recording_backend.h"

#include <algorithm>
#include <vector>

#include "platform/d3d8/pixel_formats.h"

namespace d3d8 {
namespace {

class RecordingBackend final : public DeviceBackend {
public:
    bool CreateSwapChainObjects(Surface& backBuffer, Surface*) override {
        // Opaque black until the first Present. The cast makes the product a size_t before it can
        // overflow 32 bits.
        front.assign(static_cast<size_t>(backBuffer.width) * backBuffer.height, 0xFF000000u);
        return true;
    }
    bool CreateBufferObject(Buffer&) override { return true; }
    void UploadBuffer(Buffer&, UINT, UINT, bool) override {}
    bool CreateTextureObject(Texture&) override { return true; }
    void PreLoad(Texture&) override {}
    bool CreateDepthSurfaceObject(Surface&) override { return true; }
    void ReleaseObjects(DeviceObject&) override {}
    // Nothing to fetch: _Fill writes clears straight into the surface's own memory.
    void ReadDrawnSurface(Surface&, const RECT&) override {}
    void BindRenderTarget(Surface& colour, Surface*) override { target = &colour; }

    // Only the colour of a clear is kept: enough for a read-back to show the cleared frame.
    void Clear(const DeviceState& state, const StateVersions&, DWORD rectCount, const RECT* rects, DWORD flags,
               D3DCOLOR color, float, DWORD) override {
        if (!(flags & D3DCLEAR_TARGET) || !target || !target->memory)
            return;
        const D3DVIEWPORT8& v = state.viewport;
        RECT viewport = {static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                         static_cast<LONG>(v.Y + v.Height)};
        // No rectangles means the whole viewport.
        if (rectCount == 0)
            _Fill(viewport, color);
        for (DWORD i = 0; i < rectCount; ++i) {
            // Each rectangle is cut to the viewport: 600..700 in a viewport of 0..640 becomes
            // 600..640. One wholly outside ends up with left >= right, which _Fill drops.
            RECT r = {std::max(rects[i].left, viewport.left), std::max(rects[i].top, viewport.top),
                      std::min(rects[i].right, viewport.right), std::min(rects[i].bottom, viewport.bottom)};
            _Fill(r, color);
        }
    }

    void Draw(const DeviceState&, const StateVersions&, const DrawRequest&) override {}

    void Present(Surface& backBuffer) override {
        // Row by row, since the surface steps by its pitch while front is packed at the width.
        for (UINT row = 0; row < backBuffer.height; ++row)
            DecodePixels(backBuffer.format, backBuffer.memory + static_cast<size_t>(row) * backBuffer.pitch,
                         &front[static_cast<size_t>(row) * backBuffer.width], backBuffer.width, nullptr);
    }

    void ReadFrontBuffer(DWORD* argb, UINT width, UINT height) override {
        // Copies the smaller of the two pixel counts as one flat run, so rows line up only if the
        // width equals the back buffer's. Any excess in argb is left unwritten.
        std::copy_n(front.begin(), std::min(front.size(), static_cast<size_t>(width) * height), argb);
    }

private:
    // Needs a bound target with memory, which Clear has checked.
    void _Fill(const RECT& r, D3DCOLOR color) {
        LONG right = std::min(r.right, static_cast<LONG>(target->width));
        LONG bottom = std::min(r.bottom, static_cast<LONG>(target->height));
        if (r.left >= right || r.top >= bottom)
            return;
        UINT count = static_cast<UINT>(right - r.left);
        // One row of the colour is built once and encoded again for each line.
        std::vector<DWORD> row(count, color);
        UINT bytes = BytesPerPixel(target->format);
        for (LONG y = std::max(r.top, LONG{0}); y < bottom; ++y)
            EncodePixels(target->format, row.data(),
                         target->memory + static_cast<size_t>(y) * target->pitch + static_cast<size_t>(r.left) * bytes,
                         count);
    }

    // Borrowed, without taking a reference; null until the first BindRenderTarget.
    Surface* target = nullptr;
    std::vector<DWORD> front;
};

}  // namespace

std::unique_ptr<DeviceBackend> CreateRecordingBackend() { return std::make_unique<RecordingBackend>(); }

}  // namespace d3d8
