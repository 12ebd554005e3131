/*
 * Keeps one master per model type, a cache of texture-set variants, and builds the instances that
 * callers use. A type number is simply a slot in masters, so slots are emptied and refilled but
 * not shifted while the list is in use. Every instance comes from _MakeInstance, copied from a
 * master or a variant and holding a pointer to that source. Exit frees variants, then masters,
 * then the shared materials they point at.
 */
#include "graphics/models/model_list.h"

#include "core/folders.h"
#include "core/strings.h"
#include "graphics/engine/material_store.h"
#include "graphics/engine/render_system.h"
#include "graphics/models/model_class.h"
#include "graphics/models/model_description.h"
#include "graphics/models/model_textures.h"

ModelListClass g_ModelList;

// Drops any earlier list first. The capacity is capped, so 100000 allocates 65534, and zero or
// less allocates nothing.
void ModelListClass::Init(int capacity) {
    masters.Free();
    if (capacity > 0) masters.Allocate(capacity < 65534 ? capacity : 65534);
    masters.fixed = 0;
}

void ModelListClass::Exit() {
    variants.Rewind();
    while (variants.cursor) {
        ModelVariantRecord* record = variants.GetCurrent();
        if (record) {
            // The record holds the list's pointer to the variant, so the variant has to go before
            // the record.
            delete record->variant;
            ShellDelete(record);
        }
        variants.RemoveCurrent();
    }
    variants.Clear();
    for (int i = 0; i < masters.count; ++i) delete static_cast<EngineModelClass*>(masters.data[i]);
    masters.Free();
    FreeSharedMaterials();
}

EngineModelClass* ModelListClass::GetModelType(int type) const {
    return static_cast<EngineModelClass*>(masters.Get(type));
}

int ModelListClass::LoadModelType(const char* name, const char* lodFile, int keepMipMaps) {
    if (StrIsEmpty(name)) return -1;
    // Only a plain name can match a loaded master; giving a lodFile always loads anew. The search
    // begins at the last used slot and wraps, so with five masters and index 3 it visits 3, 4, 0,
    // 1, 2.
    if (StrIsEmpty(lodFile) && masters.count > 0) {
        int start = masters.index >= 0 && masters.index < masters.count ? masters.index : 0;
        for (int step = 0; step < masters.count; ++step) {
            int i = (start + step) % masters.count;
            EngineModelClass* master = GetModelType(i);
            if (master && StrEqual(master->name, name, 0)) {
                masters.index = i;
                DebugTrace("Model %s already loaded!", name);
                return i;
            }
        }
    }
    auto* master = new EngineModelClass;
    if (!master) return -1;
    if (!LoadModelDescription(master, name, lodFile, keepMipMaps)) {
        DebugTrace("Unable to load new model %s!", name);
        delete master;
        return -1;
    }
    // Slots emptied by ReleaseModelType are filled again before the list is made longer.
    if (masters.count > 0) {
        int start = masters.index >= 0 && masters.index < masters.count ? masters.index : 0;
        for (int step = 0; step < masters.count; ++step) {
            int i = (start + step) % masters.count;
            if (!masters.data[i]) {
                masters.data[i] = master;
                masters.index = i;
                return i;
            }
        }
    }
    if (!masters.Add(master)) {
        DebugTrace("Unable to append new model %s to model list!", name);
        delete master;
        return -1;
    }
    return masters.count - 1;
}

void ModelListClass::ReleaseModelType(int type) {
    EngineModelClass* master = GetModelType(type);
    if (!master) return;
    delete master;
    // The slot is nulled, not removed, so other type numbers stay valid: after releasing type 1,
    // types 2 and 3 are still found at 2 and 3.
    masters.data[type] = nullptr;
}

int ModelListClass::FindModelNode(int type, const char* nodeName) {
    EngineModelClass* master = GetModelType(type);
    return master ? master->FindNodeIndex(nodeName) : -1;
}

EngineModelClass* ModelListClass::_MakeInstance(EngineModelClass* master, const int16_t* decalNumbers) {
    auto* instance = new EngineModelClass;
    if (!instance) return nullptr;
    instance->master = master;
    if (!instance->CopyFrom(master, false)) {
        delete instance;
        return nullptr;
    }
    PushFolder();
    // Decal numbers are applied from the data folder, and textures are then registered from the
    // master's own folder. PopFolder below undoes both changes for the caller.
    g_RenderSystem.EnterDataFolder();
    if (decalNumbers)
        for (int i = 0; i < instance->nodes.count; ++i)
            if (ModelNodeClass* node = instance->Node(i)) ApplyDecalNumbers(node, decalNumbers);
    if (master->folder) ChangeFolder(master->folder);
    for (int i = 0; i < instance->nodes.count; ++i) {
        ModelNodeClass* node = instance->Node(i);
        if (!node) continue;
        for (int level = 0; level < node->levelCount; ++level) {
            // Only the first stage decides: it must have a texture name and an id of -1. Materials
            // with any other id are skipped, so they are not registered a second time.
            MaterialRecord* material = node->levels[level].material;
            if (material && material->textureStageCount > 0 && material->stages[0].textureName[0] &&
                material->stages[0].textureId == -1)
                g_RenderSystem.gfxRegisterMaterial(material);
        }
    }
    PopFolder();
    instance->flags |= MODEL_TRANSFORMS_DIRTY | MODEL_BOUNDS_DIRTY | MODEL_DRAW_ALL_NODES;
    return instance;
}

ModelClass* ModelListClass::CreateModel(int type) {
    EngineModelClass* master = GetModelType(type);
    return master ? _MakeInstance(master, nullptr) : nullptr;
}

// Looks for a cached variant of this set and type before building one. If the set cannot be
// applied, set 0 is tried, and if that fails too the instance comes from the plain master and
// nothing is cached.
ModelClass* ModelListClass::CreateModelWithTextureSet(int type, int set, const int16_t* decalNumbers) {
    for (ListNode* node = variants.head; node; node = node->next) {
        auto* record = static_cast<ModelVariantRecord*>(node->item);
        if (record && record->textureSet == set && record->modelType == type)
            return _MakeInstance(record->variant, decalNumbers);
    }
    EngineModelClass* master = GetModelType(type);
    if (!master) return nullptr;
    auto* variant = new EngineModelClass;
    if (!variant) return nullptr;
    if (!ApplyTextureSet(variant, master, set)) {
        delete variant;
        // The second try starts from a fresh object, so nothing a failed attempt left behind
        // carries over.
        variant = new EngineModelClass;
        if (!variant) return nullptr;
        if (!ApplyTextureSet(variant, master, 0)) {
            delete variant;
            return _MakeInstance(master, decalNumbers);
        }
    }
    // The key is the requested set even when set 0 was used. If set 7 fails for type 2, the
    // fallback is stored under 7 and 2, and the next such request finds it without trying again.
    auto* record = static_cast<ModelVariantRecord*>(ShellNew(sizeof(ModelVariantRecord)));
    if (!record) {
        delete variant;
        return _MakeInstance(master, decalNumbers);
    }
    *record = {set, type, variant};
    // A variant that is not in the list would have no owner to free it in Exit, so it is deleted
    // here and the instance is made from the master.
    if (!variants.Append(record)) {
        ShellDelete(record);
        delete variant;
        return _MakeInstance(master, decalNumbers);
    }
    return _MakeInstance(variant, decalNumbers);
}

// Clears the caller's pointer, so calling again with the same variable does nothing.
void ModelListClass::DestroyModel(ModelClass** model) {
    if (!model || !*model) return;
    delete static_cast<EngineModelClass*>(*model);
    *model = nullptr;
}
