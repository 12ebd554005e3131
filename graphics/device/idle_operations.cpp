// Device operations of the parts of the renderer not built yet (shadow volumes). Each answers as
// a device with nothing of that kind loaded.
#include "graphics/device/rasterizer.h"

void RasterizerClass::SetShadowColor(const float*) {}
void RasterizerClass::BeginShadowVolumes() {}
void RasterizerClass::EndShadowVolumes() {}
void RasterizerClass::AddShadowVolume(const float*, int) {}
void RasterizerClass::DrawShadowOverlay() {}
void RasterizerClass::SetStencilTest(int) {}
