// GFX operations of the parts of the renderer not built yet (pictures, textures, models, material
// loading, render targets, immediate drawing, text, screenshots, shadow intensity). Each answers
// as the engine does with nothing of that kind loaded: no id, no object, nothing drawn.
#include <cstring>

#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"

PictureClass* RenderSystemClass::gfxCreatePicture(const char*) { return nullptr; }

void RenderSystemClass::gfxDestroyPicture(PictureClass** picture) {
    if (picture) *picture = nullptr;
}

int RenderSystemClass::gfxLoadModelType(const char*, const char*, int) { return -1; }
void RenderSystemClass::gfxReleaseModelType(int) {}
int RenderSystemClass::gfxFindModelNode(int, const char*) { return -1; }
ModelClass* RenderSystemClass::gfxGetModelType(int) { return nullptr; }
ModelClass* RenderSystemClass::gfxCreateModelWithTextureSet(int, int, const int16_t*) { return nullptr; }
ModelClass* RenderSystemClass::gfxCreateModel(int) { return nullptr; }

void RenderSystemClass::gfxDestroyModel(ModelClass** model) {
    if (model) *model = nullptr;
}

int RenderSystemClass::gfxSetMaxTextureSize(int size) {
    return g_RenderEngine.rasterizer ? g_RenderEngine.rasterizer->SetMaxTextureSize(size) : size;
}

int RenderSystemClass::gfxSetTextureCompression(int enable) {
    return g_RenderEngine.rasterizer ? g_RenderEngine.rasterizer->SetTextureCompression(enable) : enable;
}

int RenderSystemClass::gfxLoadTexture(const char*, int, int) { return -1; }
int RenderSystemClass::gfxCreateTextureFromImage(ImageClass*, int) { return -1; }
int RenderSystemClass::gfxCreateTexture(int, int, int) { return -1; }
void RenderSystemClass::gfxReleaseTexture(int) {}
void RenderSystemClass::gfxReleaseAllTextures() {}
void RenderSystemClass::gfxSetTexturePriority(int, int, int) {}
int RenderSystemClass::gfxGetTextureBitDepth(int) { return 0; }
void RenderSystemClass::gfxGetTextureSize(int, int*, int*) {}

int RenderSystemClass::gfxLockTexture(int, void** pixels) {
    if (pixels) *pixels = nullptr;
    return 0;
}

void RenderSystemClass::gfxUnlockTexture(int, void** pixels) {
    if (pixels) *pixels = nullptr;
}

uint32_t RenderSystemClass::gfxMakeTexturePixel(int, uint32_t) { return 0; }

uint32_t* RenderSystemClass::gfxGetTexturePixelColor(uint32_t* out, int, uint32_t) {
    if (out) *out = 0;
    return out;
}

int RenderSystemClass::gfxLoadMaterial(MaterialRecord*, IniFileClass*, const char*) { return 0; }
int RenderSystemClass::gfxRegisterMaterial(MaterialRecord*) { return 1; }
int RenderSystemClass::gfxCreateRenderTargetTexture(int, int, int) { return -1; }
int RenderSystemClass::gfxSetRenderTarget(int) { return 0; }

void RenderSystemClass::gfxBeginPrimitives(int) {}
void RenderSystemClass::gfxEndPrimitives() {}
MaterialRecord* RenderSystemClass::gfxSetPrimitiveMaterial(MaterialRecord*) { return nullptr; }
void RenderSystemClass::gfxSetPrimitiveTexture(int, int) {}
int RenderSystemClass::gfxSetPrimitives3D(int) { return 0; }
void RenderSystemClass::gfxAddLineVertex(const LineVertex*) {}
void RenderSystemClass::gfxAddColorVertex(const ColorVertex*) {}
void RenderSystemClass::gfxAddLineVertices(int, const LineVertex*) {}
void RenderSystemClass::gfxAddColorVertices(int, const ColorVertex*) {}
void RenderSystemClass::gfxAddColorQuads(int, const ColorVertex*) {}
int RenderSystemClass::gfxDrawLine3D(const float*, const float*, const float*) { return 0; }
int RenderSystemClass::gfxDrawLine(const float*, const float*, const float*) { return 0; }
int RenderSystemClass::gfxDrawLinePixels(const int*, const int*, const float*) { return 0; }
int RenderSystemClass::gfxDrawRectangle(const float*, const float*, const float*) { return 0; }
int RenderSystemClass::gfxDrawRectanglePixels(const int*, const int*, const float*) { return 0; }
int RenderSystemClass::gfxFillRectangle(const float*, const float*, const float*) { return 0; }
int RenderSystemClass::gfxFillRectanglePixels(const int*, const int*, const float*) { return 0; }
void RenderSystemClass::gfxDrawTextureAlpha(float, float, float, float, int, float, int) {}
void RenderSystemClass::gfxDrawTextureAlphaPixels(int, int, int, int, int, float, int) {}
void RenderSystemClass::gfxDrawTexture(float, float, float, float, int, int) {}
void RenderSystemClass::gfxDrawTexturePixels(int, int, int, int, int, int) {}
void RenderSystemClass::gfxDrawRotatedTextureAlpha(float, float, float, float, int, float, float) {}
void RenderSystemClass::gfxDrawRotatedTextureAlphaPixels(int, int, int, int, int, float, float) {}
void RenderSystemClass::gfxDrawRotatedTexture(float, float, float, float, int, float) {}
void RenderSystemClass::gfxDrawRotatedTexturePixels(int, int, int, int, int, float) {}

int RenderSystemClass::gfxSetShadowIntensity(float) { return 0; }
int RenderSystemClass::gfxTakeScreenShot(const char*) { return 0; }

int RenderSystemClass::gfxCreateFont(const FontDesc*) { return -1; }
int RenderSystemClass::gfxSelectFont(int) { return 0; }
int RenderSystemClass::gfxSetTextColor(const float*) { return 0; }
int RenderSystemClass::gfxBeginText() { return 0; }
int RenderSystemClass::gfxEndText() { return 0; }
int RenderSystemClass::gfxDrawText(const char*, float, float, int, int) { return 0; }
int RenderSystemClass::gfxDrawTextPixels(const char*, int, int, int, int) { return 0; }

int RenderSystemClass::gfxGetTextExtent(const char*, float* width, float* height) {
    if (width) *width = 0.0f;
    if (height) *height = 0.0f;
    return 0;
}

int RenderSystemClass::gfxGetTextExtentPixels(const char*, int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}
