/*
 * Fills an empty master model from disk, either from an INI whose LOD sections name the level
 * files or from one .LOD file. LoadModelDescription enters the model's folder, picks the route and
 * passes the filled model to FinishModel; PopFolder precedes every return that follows PushFolder.
 * Level distances are squared as they are read and only then shrunk for low detail, so the scaling
 * has to run after the levels are in place.
 */
#include "graphics/models/model_description.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/strings.h"
#include "graphics/engine/render_engine.h"
#include "graphics/models/lod_file.h"
#include "graphics/models/model_animation.h"
#include "graphics/models/model_class.h"
#include "graphics/models/shadow_file.h"

namespace {

constexpr int kReadSpace = 61440;

char* _OwnedText(const char* text) { return StrIsEmpty(text) ? nullptr : StrDuplicate(text); }

// Works on squared distances, so a factor of 0.25 halves the real one: 100 is stored as 10000 and
// becomes 2500, which is 50. Detail 0 or below uses 0.125, giving about 35, and zeroes the first
// entry when there are several levels. The last level keeps its distance, and detail 2 or above
// changes nothing.
void _ScaleForDetail(EngineModelClass* model) {
    int detail = g_RenderEngine.renderConfig.objectDetail;
    int scaled = model->levelCount - 1;
    if (detail <= 0) {
        if (model->levelCount > 1) model->levelDistances[0] = 0.0f;
        for (int k = 0; k < scaled; ++k) model->levelDistances[k] *= 0.125f;
    } else if (detail == 1) {
        for (int k = 0; k < scaled; ++k) model->levelDistances[k] *= 0.25f;
    }
}

// Counts sections from LOD001 upward and stops at the first gap, so LOD001, LOD002 and LOD004 give
// two levels. The result is true once the first level file has been read.
bool _ReadLevels(EngineModelClass* model, IniFileClass& ini) {
    int count = 0;
    char section[16];
    while (count < MODEL_MAX_LEVELS) {
        std::snprintf(section, sizeof section, "LOD%03d", count + 1);
        if (!ini.SectionExists(section)) break;
        ++count;
    }
    model->levelCount = static_cast<int16_t>(count);
    int read = 0;
    for (int k = 0; k < count; ++k) {
        std::snprintf(section, sizeof section, "LOD%03d", k + 1);
        char file[260];
        ini.GetString(section, "Filename", "", file, sizeof file, 0);
        if (!ReadLodFile(model, file, k)) {
            DebugTrace("...unable to read LOD data %s, LOD #%d!", file, k + 1);
            break;
        }
        float distance = ini.GetFloat(section, "Distance", 0.0f);
        model->levelDistances[k] = distance * distance;
        ++read;
    }
    return read > 0;
}

// MaxVisibleDistance is squared like the level distances, while ShadowCastDist is kept as written.
// A shadow file that cannot be read zeroes the visible distance but does not fail the model.
void _ReadShadowAndDamage(EngineModelClass* model, IniFileClass& ini) {
    if (g_RenderEngine.renderConfig.shadowsAllowed && ini.GetBool("Shadow", "CastShadow", 0)) {
        float visible = ini.GetFloat("Shadow", "MaxVisibleDistance", 0.0f);
        model->shadowDistance = visible * visible;
        char file[260];
        ini.GetString("Shadow", "ShadowLOD", "", file, sizeof file, 0);
        if (!ReadShadowFile(model, file)) model->shadowDistance = 0.0f;
        model->shadowType = static_cast<uint16_t>(ini.GetInt("Shadow", "ShadowType", 0));
        model->shadowCastDistance = ini.GetFloat("Shadow", "ShadowCastDist", 0.0f);
    }
    char postfix[64];
    ini.GetString("DamageTexture", "DamagedPostFix", "", postfix, sizeof postfix, 0);
    // The buffer is reused for the second postfix, so the model needs its own copy; an empty entry
    // becomes null.
    model->damagedPostfix = _OwnedText(postfix);
    ini.GetString("DamageTexture", "DestroyedPostFix", "", postfix, sizeof postfix, 0);
    model->destroyedPostfix = _OwnedText(postfix);
}

}  // namespace

void FinishModel(EngineModelClass* model) {
    model->LinkNodeTree();
    model->nodes.index = model->nodes.count > 0 ? 0 : -1;
    for (int s = 0; s < model->sequences.count; ++s)
        if (auto* sequence = static_cast<AnimationSequenceClass*>(model->sequences.data[s])) sequence->Bind(model);
    model->BindMaterials();
    static const float kOrigin[3] = {0, 0, 0};
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(model->position, kOrigin, sizeof kOrigin);
    std::memcpy(model->orientation, kIdentity, sizeof kIdentity);
    model->flags |= MODEL_BOUNDS_DIRTY;
    model->UpdateTransforms();
}

bool LoadModelDescription(EngineModelClass* model, const char* name, const char* lodFile, int keepMipMaps) {
    if (!model || StrIsEmpty(name)) return false;
    PushFolder();
    char title[260], iniName[260], folder[260];
    GetFileTitle(name, title, sizeof title);
    CopyWithDefaultExtension(title, "INI", iniName, sizeof iniName);
    if (TryChangeFolder(title)) ChangeFolder(title);
    // Taken after the folder change, because ModelListClass::_MakeInstance goes back to this
    // folder to register textures.
    GetWorkingDirectory(folder, sizeof folder);
    if (keepMipMaps) model->flags |= MODEL_KEEP_MIP_MAPS;

    // The INI is looked for in the folder just entered. An explicit lodFile wins even when an INI
    // exists; with neither, the name itself supplies the .LOD file.
    bool singleFile = !StrIsEmpty(lodFile) || !FileExists(iniName, 0);
    if (singleFile) {
        char file[260];
        CopyWithDefaultExtension(StrIsEmpty(lodFile) ? name : lodFile, "LOD", file, sizeof file);
        model->levelCount = 1;
        if (!ReadLodFile(model, file, 0)) {
            DebugTrace("...unable to read LOD data %s, LOD #1!", file);
            PopFolder();
            return false;
        }
        model->levelDistances[0] = -1.0f;
    } else {
        IniFileClass ini(iniName, 0, 0, kReadSpace);
        if (!_ReadLevels(model, ini)) {
            PopFolder();
            return false;
        }
        _ScaleForDetail(model);
        _ReadShadowAndDamage(model, ini);
    }
    FinishModel(model);
    model->flags |= MODEL_OWNS_TEXTS;
    model->name = StrDuplicate(name);
    model->folder = StrDuplicate(folder);
    model->iniName = StrDuplicate(iniName);
    PopFolder();
    return true;
}
