// Device operations of the parts of the renderer not built yet (device textures and render
// targets, shadow volumes, screenshots, the font table). Each answers as a device with nothing of
// that kind loaded, and keeps the settings it is given.
#include "graphics/device/rasterizer.h"

int RasterizerClass::SetMaxTextureSize(int size) {
    maxTextureSize = size;
    return maxTextureSize;
}

int RasterizerClass::SetTextureCompression(int enable) {
    textureCompression = enable;
    return textureCompression;
}

int RasterizerClass::ForgetTexture(int) { return 0; }
int RasterizerClass::RegisterTexture(int, ImageClass*, int) { return 0; }
void RasterizerClass::UnregisterTexture(int) {}
int RasterizerClass::SetTexturePriority(int, int, int) { return 0; }
int RasterizerClass::CreateRenderTarget(int, int, int, int) { return 0; }
HRESULT RasterizerClass::SetRenderTarget(int) { return 0; }

void RasterizerClass::SetShadowColor(const float*) {}
void RasterizerClass::BeginShadowVolumes() {}
void RasterizerClass::EndShadowVolumes() {}
void RasterizerClass::AddShadowVolume(const float*, int) {}
void RasterizerClass::DrawShadowOverlay() {}
void RasterizerClass::SetStencilTest(int) {}

int RasterizerClass::TakeScreenShot(const char*) { return 0; }

int RasterizerClass::CreateFont(const FontDesc*) { return -1; }
void* RasterizerClass::SelectFont(int) { return nullptr; }
void RasterizerClass::SetTextColor(const float*) {}
int RasterizerClass::BeginText() { return 0; }
void RasterizerClass::EndText() {}
int RasterizerClass::DrawText(const char*, float, float, int, int) { return 0; }
int RasterizerClass::GetTextExtent(const char*, int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}
