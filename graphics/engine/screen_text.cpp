// The GFX text operations and the screenshot: each goes to the current device; fonts are made
// on every device.
#include <cmath>

#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/device_list.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"

namespace {

// Passes text drawing, text measuring and screenshots to the current rasterizer. Drawing needs an
// open scene, so gfxBeginText, the draw calls and gfxEndText belong between gfxBeginScene and
// gfxEndScene, while choosing a font, setting the colour and measuring need only a device.
// Fractional positions and sizes are converted with the display size in the stored device
// configuration.
RasterizerBaseClass* _Device() { return g_RenderEngine.rasterizer; }
bool _InsideTextScene() { return g_RenderEngine.insideScene && _Device(); }

// Halves away from zero.
float _RoundPixel(float value) { return std::round(value); }

}  // namespace

int RenderSystemClass::gfxTakeScreenShot(const char* file) { return _Device() && file ? _Device()->TakeScreenShot(file) : 0; }

// Returns -1 for a missing description, because 0 is not used here as the failure value.
int RenderSystemClass::gfxCreateFont(const FontDesc* font) { return font ? DevicesCreateFont(font) : -1; }

int RenderSystemClass::gfxSelectFont(int fontId) { return _Device() && _Device()->SelectFont(fontId) ? 1 : 0; }

int RenderSystemClass::gfxSetTextColor(const float rgba[4]) {
    if (!_Device() || !rgba) return 0;
    _Device()->SetTextColor(rgba);
    return 1;
}

int RenderSystemClass::gfxBeginText() { return _InsideTextScene() ? _Device()->BeginText() : 0; }

int RenderSystemClass::gfxEndText() {
    if (!_InsideTextScene()) return 0;
    _Device()->EndText();
    return 1;
}

int RenderSystemClass::gfxDrawTextPixels(const char* text, int x, int y, int unused, int flags) {
    if (!_InsideTextScene()) return 0;
    return _Device()->DrawText(text, static_cast<float>(x), static_cast<float>(y), unused, flags);
}

int RenderSystemClass::gfxDrawText(const char* text, float x, float y, int unused, int flags) {
    if (!_InsideTextScene()) return 0;
    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    // Rounding puts the text on whole pixels: x 0.25 on a display 1366 wide gives 341.5, which
    // becomes 342.
    float pixelX = _RoundPixel(x * static_cast<float>(config.displayWidth));
    float pixelY = _RoundPixel(y * static_cast<float>(config.displayHeight));
    return _Device()->DrawText(text, pixelX, pixelY, unused, flags);
}

int RenderSystemClass::gfxGetTextExtentPixels(const char* text, int* width, int* height) {
    return _Device() ? _Device()->GetTextExtent(text, width, height) : 0;
}

// Measures in pixels and divides by the display size, so 200 pixels on a width of 800 give 0.25.
// Either output may be null, and both stay untouched on failure.
int RenderSystemClass::gfxGetTextExtent(const char* text, float* width, float* height) {
    int pixelWidth = 0, pixelHeight = 0;
    if (!_Device() || !_Device()->GetTextExtent(text, &pixelWidth, &pixelHeight)) return 0;
    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    if (width) *width = static_cast<float>(pixelWidth) / static_cast<float>(config.displayWidth);
    if (height) *height = static_cast<float>(pixelHeight) / static_cast<float>(config.displayHeight);
    return 1;
}
