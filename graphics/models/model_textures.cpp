// Texture-set variants, decals and damage overlays.
#include "graphics/models/model_textures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/strings.h"
#include "graphics/device/vertex_formats.h"
#include "graphics/engine/immediate_drawer.h"
#include "graphics/engine/material_store.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "graphics/models/mesh_helpers.h"
#include "graphics/models/model_class.h"

namespace {

constexpr int kIniReadSpace = 61440;
constexpr uint32_t kOwnSpecular = 0x10000000;    // the material keeps its own specular values
constexpr uint32_t kOwnReflection = 0x20000000;  // and its own reflection
const char* const kFacings[6] = {"RIGHT", "LEFT", "FRONT", "BACK", "TOP", "BOTTOM"};

float _Clamp01(float v) { return v <= 0.0f ? 0.0f : (v >= 1.0f ? 1.0f : v); }

void _ClearSpecular(MaterialRecord& m) {
    m.flags &= ~static_cast<uint32_t>(MATERIAL_SPECULAR_ENABLED);
    std::memset(m.specular, 0, sizeof m.specular);
    m.specularLevel = 0.0f;
    m.specularPower = 0.0f;
}

// The material a texture set gives one of the master's materials.
MaterialRecord _SetMaterial(const MaterialRecord& source, float specular, float power, float reflection,
                            const char* skinFolder, bool skinUsable) {
    MaterialRecord m = source;
    int detail = g_RenderEngine.renderConfig.objectDetail;
    // A material marked as keeping its own specular ignores the set's values. For others, a
    // specular of zero switches the effect off, even if the master's material had it.
    if (!(m.flags & kOwnSpecular)) {
        if (specular > 0.0f) {
            m.specularLevel = specular;
            m.specularPower = power;
            m.flags |= MATERIAL_SPECULAR_ENABLED;
        } else {
            _ClearSpecular(m);
        }
    }
    // Runs after the choice above, so the lowest object detail removes specular even from
    // materials that keep their own.
    if (detail <= 0) _ClearSpecular(m);
    bool ownReflection = (m.flags & kOwnReflection) != 0;
    if (!ownReflection && reflection > 0.0f) {
        m.reflectivity = reflection;
        if (m.textureStageCount >= 0 && m.textureStageCount < MATERIAL_MAX_STAGES) {
            // Reflection takes the next stage after those in use. When the stages are full, the
            // reflectivity is still set but no stage is added.
            MaterialTextureStage& stage = m.stages[m.textureStageCount++];
            stage.colorOp = STAGE_OP_TEXTURE_BLEND_TEXTURE_ALPHA;
            stage.alphaOp = STAGE_OP_DIFFUSE;
            stage.flags = STAGE_FILTER_ENABLED | STAGE_REFLECTION_MAPPING;
        }
    }
    // Undoes the reflection stage at low detail or when the set asks for none. With one texture
    // stage, reflection 0.4 and detail 1, the count goes from 1 to 2 above and back to 1 here, and
    // reflectivity ends at 0. Only a last stage that is flagged as reflection mapping is removed.
    if (detail <= 1 || (!ownReflection && reflection <= 0.0f)) {
        m.reflectivity = 0.0f;
        if (m.textureStageCount > 0 && (m.stages[m.textureStageCount - 1].flags & STAGE_REFLECTION_MAPPING)) {
            MaterialTextureStage& last = m.stages[--m.textureStageCount];
            std::memset(&last, 0, sizeof last);
            // Zero could be taken for a loaded texture, so the cleared stage gets -1, the value
            // that ApplyDecalNumbers and BuildOverlay test for a texture not yet loaded.
            last.textureId = -1;
        }
    }
    if (skinUsable && m.textureStageCount > 0 && m.stages[0].textureName[0]) {
        char joined[260];
        CombinePath(skinFolder, m.stages[0].textureName, joined, sizeof joined);
        // The skin replaces the first texture only if it has a file of that name; otherwise the
        // master's texture stays, so a skin folder may hold just the textures that differ.
        if (FileExists(joined, 1)) {
            StrCopy(m.stages[0].textureName, joined, sizeof m.stages[0].textureName);
            StrUpper(m.stages[0].textureName);
        }
    }
    return m;
}

// Reads "x,y" into two floats: "1.5,-2" gives 1.5 and -2, while "1.5" gives 1.5 and 0. Both
// outputs are zeroed first, so a caller may ignore the result and still have a defined position.
bool _ParsePair(const char* text, float out[2]) {
    out[0] = out[1] = 0.0f;
    if (StrIsEmpty(text)) return false;
    char* end = nullptr;
    out[0] = static_cast<float>(std::strtod(text, &end));
    const char* comma = std::strchr(text, ',');
    if (comma) out[1] = static_cast<float>(std::strtod(comma + 1, nullptr));
    return true;
}

// The index into kFacings is the facing number used by _Faces and _DecalUv, so the order of that
// table matters. Unknown or empty text gives 0, RIGHT.
int _Facing(const char* text) {
    for (int i = 0; i < 6; ++i)
        if (StrEqual(text, kFacings[i], 0)) return i;
    return 0;
}

bool _Faces(int facing, const float n[3]) {
    // Mirrored facings are 6 higher and cover the same side, hence the remainder. A slanted face
    // can match several facings: the normal (1,1,0) passes for both RIGHT and FRONT.
    switch (facing % 6) {
    case 0: return n[0] > MODEL_SMALL_LENGTH;
    case 1: return n[0] < -MODEL_SMALL_LENGTH;
    case 2: return n[1] > MODEL_SMALL_LENGTH;
    case 3: return n[1] < -MODEL_SMALL_LENGTH;
    case 4: return n[2] > MODEL_SMALL_LENGTH;
    default: return n[2] < -MODEL_SMALL_LENGTH;
    }
}

void _DecalUv(int facing, const float p[3], const float at[2], float* u, float* v) {
    float x = at[0], y = at[1];
    // Drops the axis the decal looks along and measures the other two from its position. A
    // mirrored facing borrows the opposite side's formula, which flips u: 6 is handled like 1 and
    // 11 like 4. The default covers 5 and 10. On all facings v runs against the second axis.
    switch (facing) {
    case 0:
    case 7: *u = p[1] - x, *v = y - p[2]; break;
    case 1:
    case 6: *u = x - p[1], *v = y - p[2]; break;
    case 2:
    case 8: *u = x - p[0], *v = y - p[2]; break;
    case 3:
    case 9: *u = p[0] - x, *v = y - p[2]; break;
    case 4:
    case 11: *u = p[0] - x, *v = y - p[1]; break;
    default: *u = x - p[0], *v = y - p[1]; break;
    }
}

// The vector turned from the node's frame into the model's: v.x row 0 + v.y row 1 + v.z row 2.
void _ToModel(float out[3], const float m[9], const float v[3]) {
    for (int k = 0; k < 3; ++k) out[k] = v[0] * m[k] + v[1] * m[3 + k] + v[2] * m[6 + k];
}

void _ProjectDecal(ModelNodeClass* node, MeshRecord* mesh, const DecalRecord& decal, int stage) {
    int type = mesh->vertexType;
    // The layout must have a texture coordinate pair for this stage; otherwise the write below
    // would run into the next vertex. VERTEX_LIT holds one pair, VERTEX_LIT_UV2 two and
    // VERTEX_LIT_UV8 eight.
    bool carries = (type == VERTEX_LIT && stage == 0) || (type == VERTEX_LIT_UV2 && stage <= 1) ||
                   (type == VERTEX_LIT_UV8 && stage < 8);
    if (!carries || !mesh->vertices || !mesh->indices) return;
    int stride = VertexTypeSize(type);
    auto* bytes = static_cast<unsigned char*>(mesh->vertices);
    float c = std::cos(decal.rotation), s = std::sin(decal.rotation);
    for (int t = 0; 3 * t + 2 < mesh->indexCount && t < mesh->primitiveCount; ++t) {
        int corner[3];
        float p[3][3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            corner[k] = mesh->indices[3 * t + k];
            if (corner[k] >= mesh->vertexCount) inside = false;
            else std::memcpy(p[k], bytes + static_cast<size_t>(corner[k]) * stride, sizeof p[k]);
        }
        // A triangle with an index out of range is left out entirely, since one of its corners was
        // never loaded.
        if (!inside) continue;
        float e1[3], e2[3], n[3], normal[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = p[1][k] - p[0][k];
            e2[k] = p[2][k] - p[0][k];
        }
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        // Facings are named in the model's frame, so the normal is turned by the node's rotation
        // first. The node's position is not added, because a normal is a direction.
        _ToModel(normal, node->worldRotation, n);
        if (!_Faces(decal.facing, normal)) continue;
        for (int k = 0; k < 3; ++k) {
            float turned[3], model[3];
            _ToModel(turned, node->worldRotation, p[k]);
            for (int a = 0; a < 3; ++a) model[a] = node->worldPosition[a] + turned[a];
            float u, v;
            _DecalUv(decal.facing, model, decal.position, &u, &v);
            // Rotates about the decal's centre, scales, then moves the centre to the middle of the
            // texture. With Scale 2 the inverse is 0.5, so without rotation a vertex 1 metre along
            // u gets 1 * 0.5 + 0.5 = 1.0, the texture's edge, and the image spans 2 metres.
            float uv[2] = {(u * c - v * s) * decal.inverseScale + 0.5f, (u * s + v * c) * decal.inverseScale + 0.5f};
            // Coordinate pairs start 24 bytes into a vertex and take 8 bytes each, so stage 1
            // writes at offset 32. The pair depends only on the vertex's position, so a vertex
            // shared by two matching triangles gets the same values twice.
            std::memcpy(bytes + static_cast<size_t>(corner[k]) * stride + 24 + 8 * stage, uv, sizeof uv);
        }
    }
}

}  // namespace

MaterialRecord* DefaultModelMaterial() { return GetBuiltInMaterial(BUILT_IN_UNTEXTURED); }

bool ApplyTextureSet(EngineModelClass* variant, EngineModelClass* master, int set) {
    if (!variant || !master) return false;
    // Every return below this point must pop the folder again, or later relative paths would
    // resolve in the wrong place.
    PushFolder();
    if (master->folder) ChangeFolder(master->folder);
    char section[32];
    // Sets count from 0 in code and from 1 in the INI, so set 0 reads the section TextureSet001.
    std::snprintf(section, sizeof section, "TextureSet%03d", set + 1);
    if (StrIsEmpty(master->iniName) || !FileExists(master->iniName, 0)) {
        PopFolder();
        return false;
    }
    IniFileClass ini(master->iniName, 0, 0, kIniReadSpace);
    // The section is checked before the copy, so a variant for a set that does not exist stays
    // untouched.
    if (!ini.SectionExists(section) || !variant->CopyFrom(master, true)) {
        PopFolder();
        return false;
    }
    char skin[260];
    ini.GetString(section, "Directory", "", skin, sizeof skin, 0);
    bool skinUsable = !StrIsEmpty(skin) && TryChangeFolder(skin);
    float specular = _Clamp01(ini.GetFloat(section, "Specular", 0.0f));
    // The INI gives gloss as a fraction: 0.25 becomes a specular power of 25. Unlike specular and
    // reflection, it is not clamped.
    float power = ini.GetFloat(section, "Glossiness", 0.0f) * 100.0f;
    float reflection = _Clamp01(ini.GetFloat(section, "Reflection", 0.0f));

    int count = master->materials.count;
    if (count > 0 && variant->materials.Allocate(count)) variant->materials.fixed = 1;
    for (int i = 0; i < count; ++i) {
        auto* source = static_cast<MaterialRecord*>(master->materials.data[i]);
        if (!source) {
            // Empty entries are kept, so a material has the same index in the variant as in the
            // master.
            variant->materials.Add(nullptr);
            continue;
        }
        MaterialRecord m = _SetMaterial(*source, specular, power, reflection, skin, skinUsable);
        variant->materials.Add(RegisterSharedMaterial(&m));
    }
    // Comes after the whole table is filled, and before the decals, because ApplyDecal copies the
    // material a node holds at that moment and adds a stage to it.
    variant->BindMaterials();
    if (skinUsable) {
        char decals[260];
        CombinePath(skin, "Decals.ini", decals, sizeof decals);
        if (FileExists(decals, 1)) ReadDecals(variant, decals);
    }
    PopFolder();
    return true;
}

void ReadDecals(EngineModelClass* model, const char* decalsFile) {
    IniFileClass ini(decalsFile, 0, 0, kIniReadSpace);
    int detail = g_RenderEngine.renderConfig.objectDetail;
    for (int n = 1; n <= 999; ++n) {
        char section[24];
        std::snprintf(section, sizeof section, "Decal%03d", n);
        // Sections must be numbered without gaps: with Decal001 and Decal003 present, only the
        // first is read.
        if (!ini.SectionExists(section)) break;
        DecalRecord decal{};
        char meshName[64], facing[32], text[64];
        ini.GetString(section, "MeshName", "", meshName, sizeof meshName, 0);
        int level = ini.GetInt(section, "DecalLevel", 0);
        decal.level = static_cast<uint16_t>(level);
        ini.GetString(section, "DecalFacing", "", facing, sizeof facing, 0);
        // Reverse adds 6, which selects the mirrored projection on the same side.
        decal.facing = static_cast<uint16_t>(_Facing(facing) + (ini.GetBool(section, "Reverse", 0) ? 6 : 0));
        // The INI counts levels of detail from 1. A DecalMaxLOD of 0 is stored as 65535, which
        // ApplyDecal casts back to -1, so it does not raise the node's limit above -1.
        decal.maxLevel = static_cast<uint16_t>(ini.GetInt(section, "DecalMaxLOD", 1) - 1);
        ini.GetString(section, "FilenameFormat", "", decal.textureName, sizeof decal.textureName, 0);
        ini.GetString(section, "Position", "", text, sizeof text, 0);
        _ParsePair(text, decal.position);
        decal.rotation = ini.GetFloat(section, "Rotation", 0.0f) * 0.017453292f;
        float scale = ini.GetFloat(section, "Scale", 1.0f);
        decal.inverseScale = scale > 0.0f ? 1.0f / scale : 0.0f;
        // Decals above level 0 are left out at the lowest object detail. The negated comparison
        // rejects a zero or negative scale, which was turned into 0 above, and a scale that is not
        // a number. Skipping one decal does not end the reading.
        if ((level > 0 && detail <= 0) || !decal.textureName[0] || !meshName[0] || !(decal.inverseScale > 0.0f) ||
            model->nodes.count < 1)
            continue;
        if (ModelNodeClass* node = model->Node(model->FindNodeIndex(meshName))) ApplyDecal(node, decal);
    }
}

void ApplyDecal(ModelNodeClass* node, const DecalRecord& decal) {
    // The level later indexes the four instance numbers. A negative INI value wraps to a large
    // unsigned one and is rejected here as well.
    if (!node || decal.level > 3) return;
    if (static_cast<int16_t>(decal.maxLevel) > node->decalLevelLimit) node->decalLevelLimit = static_cast<int16_t>(decal.maxLevel);
    int stage = -1, freeSlot = -1;
    // Slots are filled from the lowest up, so the first free one ends the search: no match can lie
    // behind it. A decal with the same texture and level as an earlier one reuses that stage, so
    // markings on both sides of a node can take a single slot.
    for (int k = 0; k < 4 && stage < 0 && freeSlot < 0; ++k) {
        if (node->decalStages[k] == DECAL_SLOT_FREE) {
            freeSlot = k;
        } else if (node->decalLevels[k] == decal.level && node->material &&
                   node->decalStages[k] < node->material->textureStageCount &&
                   StrEqual(node->material->stages[node->decalStages[k]].textureName, decal.textureName, 0)) {
            stage = node->decalStages[k];
        }
    }
    if (stage < 0) {
        if (freeSlot < 0 || !node->material) return;
        // Registered materials are shared between nodes, so the stage is added to a copy, which is
        // then registered itself.
        MaterialRecord copy = *node->material;
        if (copy.textureStageCount < 0 || copy.textureStageCount >= MATERIAL_MAX_STAGES) return;
        stage = copy.textureStageCount++;
        MaterialTextureStage& added = copy.stages[stage];
        std::memset(&added, 0, sizeof added);
        StrCopy(added.textureName, decal.textureName, sizeof added.textureName);
        added.textureId = -1;
        added.flags = STAGE_FILTER_ENABLED;
        added.colorOp = STAGE_OP_TEXTURE_MODULATE_DIFFUSE;
        added.alphaOp = STAGE_OP_TEXTURE;
        MaterialRecord* shared = RegisterSharedMaterial(&copy);
        if (!shared) return;
        // A negative limit stands for all levels; a limit of 2 covers levels 0 to 2.
        int limit = node->decalLevelLimit < 0 ? node->levelCount - 1 : node->decalLevelLimit;
        // Must come before the projection: it fits the vertex layout to the added stage, and
        // _ProjectDecal does nothing on a layout without room for that stage's coordinates.
        node->SetMaterial(shared, limit);
        node->decalStages[freeSlot] = static_cast<uint16_t>(stage);
        node->decalLevels[freeSlot] = decal.level;
    }
    for (int level = 0; level < node->levelCount; ++level) _ProjectDecal(node, &node->levels[level], decal, stage);
}

void ApplyDecalNumbers(ModelNodeClass* node, const int16_t numbers[4]) {
    if (!node || !node->material || !numbers) return;
    MaterialRecord copy = *node->material;
    bool changed = false;
    for (int k = 0; k < 4; ++k) {
        int stage = node->decalStages[k];
        if (stage == DECAL_SLOT_FREE || stage >= copy.textureStageCount) continue;
        MaterialTextureStage& s = copy.stages[stage];
        int level = node->decalLevels[k];
        // Stages with a texture already loaded are left alone, and so are levels without an entry
        // in numbers.
        if (s.textureId != -1 || level > 3) continue;
        // The stage name is text, never a format: the number is appended to it.
        char numbered[96], file[128];
        // The name TAIL with number 7 becomes TAIL007. If no such file exists the name without a
        // number is tried, and if that is missing too the stage stays as it is.
        std::snprintf(numbered, sizeof numbered, "%s%03d", s.textureName, static_cast<int>(numbers[level]));
        CopyWithDefaultExtension(numbered, "TGA", file, sizeof file);
        if (!FileExists(file, 0)) CopyWithDefaultExtension(s.textureName, "TGA", file, sizeof file);
        if (!FileExists(file, 0)) continue;
        StrCopy(s.textureName, file, sizeof s.textureName);
        s.textureId = g_RenderSystem.gfxLoadTexture(s.textureName, 1, 1);
        changed = true;
    }
    if (!changed) return;
    MaterialRecord* shared = RegisterSharedMaterial(&copy);
    if (!shared) return;
    int limit = node->decalLevelLimit < 0 ? node->levelCount - 1 : node->decalLevelLimit;
    // Same stages as before: the vertex layouts stay, and an instance's arrays are the master's.
    node->material = shared;
    for (int level = 0; level < node->levelCount && level <= limit; ++level) node->levels[level].material = shared;
}

void BuildOverlay(ModelNodeClass* node, const char* postfix, int kind) {
    if (!node || StrIsEmpty(postfix)) return;
    // A reference to the node's own pointer, so the assignment at the end fills the chosen field
    // directly.
    MeshRecord*& overlay = kind == OVERLAY_DAMAGED ? node->damagedOverlay : node->destroyedOverlay;
    if (overlay) return;
    // An instance builds its overlay from the master's mesh, so changes to the instance's private
    // vertices do not show up in it.
    ModelNodeClass* from = node->masterNode ? node->masterNode : node;
    const MeshRecord* source = from->Level(0);
    if (!source || source->vertexType != VERTEX_LIT || !source->vertices || !source->material ||
        source->material->textureStageCount < 1 || !source->material->stages[0].textureName[0])
        return;
    const MaterialTextureStage& sourceStage = source->material->stages[0];
    char title[96], texture[128];
    StrCopy(title, sourceStage.textureName, sizeof title);
    char* dot = std::strrchr(title, '.');
    char* slash = std::strrchr(title, '\\');
    // Cuts the extension, but only if the dot comes after the last backslash; a dot in a folder
    // name is no extension. The postfix then goes on the end of the bare name, so HULL.TGA with _D
    // gives HULL_D.
    if (dot && (!slash || dot > slash)) *dot = '\0';
    StrAppend(title, postfix, sizeof title);
    CopyWithDefaultExtension(title, "TGA", texture, sizeof texture);
    if (!FileExists(texture, 0)) return;

    MaterialRecord material;
    std::memset(&material, 0, sizeof material);
    material.flags = MATERIAL_LIGHT_ENABLED | MATERIAL_FOG_ENABLED | MATERIAL_DEPTH_BUFFER_CHECK;
    for (int k = 0; k < 3; ++k) material.ambient[k] = material.diffuse[k] = 1.0f;
    material.blendOp = BLEND_BLEND_SRC_ALPHA;
    material.cullMode = source->material->cullMode;
    material.textureStageCount = 1;
    for (MaterialTextureStage& stage : material.stages) stage.textureId = -1;
    StrCopy(material.stages[0].textureName, texture, sizeof material.stages[0].textureName);
    material.stages[0].flags = sourceStage.flags;
    material.stages[0].colorOp = STAGE_OP_TEXTURE_MODULATE_DIFFUSE;
    material.stages[0].alphaOp = STAGE_OP_TEXTURE;
    material.deviceId = -1;
    MaterialRecord* shared = RegisterSharedMaterial(&material);
    if (!shared) return;
    // The registered material may be one that already existed with its texture loaded, so it goes
    // to the device only if its texture id is still -1.
    if (shared->stages[0].textureId == -1) g_RenderSystem.gfxRegisterMaterial(shared);

    auto* mesh = static_cast<MeshRecord*>(ShellNew(sizeof(MeshRecord)));
    if (!mesh) return;
    *mesh = *source;
    // The copied record still points at the source's indices, which stay shared; _FreeOverlay
    // accordingly frees the vertices and the record alone. Face normals are dropped for the same
    // reason of ownership.
    mesh->vertices = DuplicateVertices(source);
    mesh->faceNormals = nullptr;
    mesh->flags = MESH_TEST_ON_SUBMIT;
    mesh->material = shared;
    if (!mesh->vertices) {
        ShellDelete(mesh);
        return;
    }
    // Attached only once complete, together with the flag that makes ReleaseOwned free it. Without
    // that flag the overlay would be treated as the master's and merely forgotten.
    overlay = mesh;
    node->flags |= kind == OVERLAY_DAMAGED ? NODE_OWNS_DAMAGED_OVERLAY : NODE_OWNS_DESTROYED_OVERLAY;
}

void LoadNodeOverlay(EngineModelClass* model, ModelNodeClass* node, int kind) {
    const char* postfix = kind == OVERLAY_DAMAGED ? model->damagedPostfix : model->destroyedPostfix;
    if (StrIsEmpty(postfix)) return;
    PushFolder();
    // Texture names are relative to the model's folder, and BuildOverlay checks for the file in
    // the current one.
    if (model->folder) ChangeFolder(model->folder);
    BuildOverlay(node, postfix, kind);
    PopFolder();
}
