// Materials and meshes of the sky as the data file names them.
#pragma once

struct MaterialRecord;
class IniFileClass;
class DynamicMeshClass;

// A material cleared to no textures, then read from the section the key names (when it names one).
void LoadMaterialKey(MaterialRecord* out, IniFileClass* ini, const char* section, const char* key);
// A material with no texture in any stage.
void ClearMaterialTextures(MaterialRecord* material);
// Loads a named texture into the material's first stage (keeping no image); the previous one is
// released. An empty name leaves the stage without a texture.
void SetStageTexture(MaterialRecord* material, const char* name, int mipLevels);
// A coloured-vertex mesh of the sky (indexed triangles, unoriented sphere, drawn before models).
DynamicMeshClass* CreateSkyMesh(int vertexCount, int indexCount, MaterialRecord* material);
void DestroySkyMesh(DynamicMeshClass** mesh);
