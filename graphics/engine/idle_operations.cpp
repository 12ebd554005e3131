// GFX operations of the parts of the renderer not built yet (models, shadow intensity). Each
// answers as the engine does with nothing of that kind loaded: no id, no object, nothing drawn.
#include <cstring>

#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"

int RenderSystemClass::gfxLoadModelType(const char*, const char*, int) { return -1; }
void RenderSystemClass::gfxReleaseModelType(int) {}
int RenderSystemClass::gfxFindModelNode(int, const char*) { return -1; }
ModelClass* RenderSystemClass::gfxGetModelType(int) { return nullptr; }
ModelClass* RenderSystemClass::gfxCreateModelWithTextureSet(int, int, const int16_t*) { return nullptr; }
ModelClass* RenderSystemClass::gfxCreateModel(int) { return nullptr; }

void RenderSystemClass::gfxDestroyModel(ModelClass** model) {
    if (model) *model = nullptr;
}

int RenderSystemClass::gfxSetShadowIntensity(float) { return 0; }
