// The engine's model types (one master each, named by its index) with the cache of texture-set
// variants, and the instances made from them. The list also holds the shared material store, so
// materials outlive every model that points at them.
#pragma once
#include <cstdint>

#include "core/containers.h"

class EngineModelClass;
class ModelClass;

struct ModelVariantRecord {
    int32_t textureSet;
    int32_t modelType;
    EngineModelClass* variant;
};

class ModelListClass {
public:
    PointerArrayClass masters;
    ListClass<ModelVariantRecord> variants;

    void Init(int capacity);
    // Every variant, every master and then the shared materials.
    void Exit();

    int LoadModelType(const char* name, const char* lodFile, int keepMipMaps);
    void ReleaseModelType(int type);
    int FindModelNode(int type, const char* nodeName);
    EngineModelClass* GetModelType(int type) const;
    ModelClass* CreateModel(int type);
    ModelClass* CreateModelWithTextureSet(int type, int set, const int16_t* decalNumbers);
    void DestroyModel(ModelClass** model);
    // Variant masters built so far.
    int GetVariantCount() const { return variants.count; }

private:
    EngineModelClass* _MakeInstance(EngineModelClass* master, const int16_t* decalNumbers);
};

extern ModelListClass g_ModelList;
