// The few GFX operations on models the framework uses, each skipped when GFX is not bound.
#pragma once
#include "core/geometry.h"
#include "interfaces/graphics_objects.h"

// gfxFindModelNode; -1 without GFX or for a missing node.
int FindModelNode(int modelType, const char* name);
// gfxDestroyModel; clears *model.
void DestroyModel(ModelClass** model);
// The node's box (model axes) and its world position; false without a model.
bool GetModelNodeBox(ModelClass* model, int node, BoundingBox* box, float position[3]);
