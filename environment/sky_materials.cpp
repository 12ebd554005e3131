/*
 * Builds the materials and dynamic meshes the sky draws with, through g_Sky.graphics, which has to
 * be set first: without it a material stays blank and no mesh is made. A texture id of -1 marks an
 * empty stage throughout, so clearing a record and swapping a texture agree on what is held.
 */
#include "environment/sky_materials.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/strings.h"
#include "environment/sky_state.h"
#include "interfaces/material.h"

void ClearMaterialTextures(MaterialRecord* material) {
    for (MaterialTextureStage& stage : material->stages) {
        stage.textureName[0] = '\0';
        // Zero would pass for a held texture, and SetStageTexture would release it.
        stage.textureId = -1;
    }
}

void LoadMaterialKey(MaterialRecord* out, IniFileClass* ini, const char* section, const char* key) {
    // Blanked before any read, so a missing key or absent graphics leaves a defined, untextured
    // material.
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    ClearMaterialTextures(out);
    out->deviceId = -1;
    char name[260] = "";
    ini->GetString(section, key, "", name, sizeof name, 0);
    if (!StrIsEmpty(name) && g_Sky.graphics) g_Sky.graphics->gfxLoadMaterial(out, ini, name);
}

void SetStageTexture(MaterialRecord* material, const char* name, int mipLevels) {
    RenderSystemInterface* gfx = g_Sky.graphics;
    MaterialTextureStage& stage = material->stages[0];
    if (!gfx) return;
    // The new texture first, so one the stage already holds is not unloaded in between.
    int previous = stage.textureId;
    stage.textureId = StrIsEmpty(name) ? -1 : gfx->gfxLoadTexture(name, 1, mipLevels);
    if (previous != -1) gfx->gfxReleaseTexture(previous);
    if (stage.textureId != -1 && material->textureStageCount < 1) material->textureStageCount = 1;
}

DynamicMeshClass* CreateSkyMesh(int vertexCount, int indexCount, MaterialRecord* material) {
    if (!g_Sky.graphics) return nullptr;
    DynamicMeshClass* mesh = g_Sky.graphics->gfxCreateDynamicMesh(vertexCount, indexCount, VERTEX_COLOURED);
    if (!mesh) return nullptr;
    MeshRecord& record = mesh->GetRecord()->mesh;
    record.primitiveKind = 3;
    record.flags = MESH_SPHERE_UNORIENTED | MESH_DRAW_BEFORE_MODELS;
    // The record keeps this pointer, so the material must outlive the mesh.
    record.material = material;
    return mesh;
}

void DestroySkyMesh(DynamicMeshClass** mesh) {
    if (*mesh && g_Sky.graphics) g_Sky.graphics->gfxDestroyDynamicMesh(mesh);
    *mesh = nullptr;
}
