/*
 * Passes node lookup and destruction of models on to GFX and reads node boxes from the model
 * itself, with null models tolerated when destroying or measuring.
 */
#include "objects/framework/model_calls.h"

#include "interfaces/gfx.h"
#include "objects/framework/object_library.h"

int FindModelNode(int modelType, const char* name) {
    return g_ObjectLibrary.gfx ? g_ObjectLibrary.gfx->gfxFindModelNode(modelType, name) : -1;
}

void DestroyModel(ModelClass** model) {
    if (!model || !*model) return;
    if (g_ObjectLibrary.gfx) g_ObjectLibrary.gfx->gfxDestroyModel(model);
    *model = nullptr;
}

bool GetModelNodeBox(ModelClass* model, int node, BoundingBox* box, float position[3]) {
    if (!model) return false;
    float extent[6];
    model->GetNodeBoundingBox(node, extent);
    // The model reports the maximum corner first, then the minimum.
    box->maximum = {extent[0], extent[1], extent[2]};
    box->minimum = {extent[3], extent[4], extent[5]};
    model->GetNodePosition(node, position);
    return true;
}
