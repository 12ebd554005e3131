// What the .LOD and .SHD targets share: the shell bound to the one memory file, a finished model
// put through everything that walks its nodes, meshes and sequences, and the clean-up between
// inputs (models first, then the shared materials and textures they made).
#pragma once
#include "core/collision_mesh.h"
#include "core/shell.h"
#include "fuzz/support/memory_components.h"
#include "graphics/engine/material_store.h"
#include "graphics/engine/texture_list.h"
#include "graphics/models/model_class.h"
#include "graphics/models/model_description.h"

inline FuzzMemoryFile& ModelFuzzFile() {
    static FuzzMemoryFile file;
    return file;
}

inline void BindModelFuzzShell() {
    static FuzzHeapMemory memory;
    BindFuzzShell("GFX", &ModelFuzzFile(), &memory);
    ModelFuzzFile().openHandle = 1;
}

inline void ServeModelBytes(const uint8_t* data, size_t size) {
    ModelFuzzFile().data = data;
    ModelFuzzFile().size = size;
    ModelFuzzFile().position = 0;
}

// Poses, bounds, collision faces, an instance of it and a part detached from the instance.
inline void ExerciseModel(EngineModelClass* model) {
    model->EnableShadow(1);
    for (int slot = 0; slot < 10; ++slot)
        for (float t : {0.0f, 0.45f, 1.0f}) model->SetAnimationTime(slot, t);
    model->UpdateTransforms();
    float box[6], sphere[4] = {};
    model->GetBoundingBox(box);
    model->GetBoundingSphere(sphere);
    FreeCollisionMeshBuilder(model->BuildCollisionMesh());
    auto* instance = new EngineModelClass;
    instance->master = model;
    if (instance->CopyFrom(model, false)) {
        for (int slot = 0; slot < 10; ++slot) instance->SetAnimationTime(slot, 0.7f);
        instance->RotateNodeX(1, 0.3f);
        const float uv[2] = {0.5f, 0.25f};
        instance->OffsetNodeTexCoords(1, uv);
        if (ModelClass* part = instance->DetachNode(1)) delete static_cast<EngineModelClass*>(part);
        instance->UpdateTransforms();
    }
    delete instance;
}

inline void ClearModelFuzzState() {
    FreeSharedMaterials();
    g_TextureList.Stop();
}
