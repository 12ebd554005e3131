// GFX operations of the model list: model types, instances and texture-set variants.
#include "graphics/engine/render_system.h"
#include "graphics/models/model_class.h"
#include "graphics/models/model_list.h"

// Passes the model-list operations of the GFX interface straight to g_ModelList, arguments and
// results unchanged. Nothing is checked or stored on the way, so whatever holds for a bad model
// type or a failed load is decided by the list.
int RenderSystemClass::gfxLoadModelType(const char* name, const char* lodFile, int keepMipMaps) {
    return g_ModelList.LoadModelType(name, lodFile, keepMipMaps);
}

void RenderSystemClass::gfxReleaseModelType(int modelType) { g_ModelList.ReleaseModelType(modelType); }

int RenderSystemClass::gfxFindModelNode(int modelType, const char* nodeName) {
    return g_ModelList.FindModelNode(modelType, nodeName);
}

ModelClass* RenderSystemClass::gfxGetModelType(int modelType) { return g_ModelList.GetModelType(modelType); }

ModelClass* RenderSystemClass::gfxCreateModelWithTextureSet(int modelType, int textureSet, const int16_t* decalNumbers) {
    return g_ModelList.CreateModelWithTextureSet(modelType, textureSet, decalNumbers);
}

ModelClass* RenderSystemClass::gfxCreateModel(int modelType) { return g_ModelList.CreateModel(modelType); }

// The list receives the address of the caller's pointer, not the model itself.
void RenderSystemClass::gfxDestroyModel(ModelClass** model) { g_ModelList.DestroyModel(model); }
