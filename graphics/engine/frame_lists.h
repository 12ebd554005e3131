// What the engine keeps for one frame besides the render queue: the submitted lights and the
// meshes and models drawn by gfxRenderQueuedObjects. Every list drops what does not fit.
#pragma once

struct LightRecord;
class DynamicMeshClass;
class ModelClass;

// A copy of the record joins the frame's lights; 0 when the frame's lights are full.
int AddFrameLight(const LightRecord* record);
// first non-zero: drawn before the models, else after them. 0 when the list is full.
int AddFrameMesh(DynamicMeshClass* mesh, int first);
int AddFrameModel(ModelClass* model);
