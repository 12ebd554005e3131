// What the drawing side loads with a terrain: the materials of the textures with their images,
// the tile objects' images and the noise texture; and their release when the terrain unloads.
#pragma once

class RenderSystemInterface;
class IniFileClass;
class TerrainTextureList;
struct NoiseTable;
struct TerrainSettings;

// The material section names are keys of the terrain data file: NormalTextureMaterial,
// WaterTextureMaterial, SolidObjectTextureMaterial and AlphaObjectTextureMaterial in
// [TerrainMesh], NoiseTextureMaterial in [NoiseTexture] beside the noise texture's own keys.
void LoadTerrainImages(RenderSystemInterface* graphics, IniFileClass* data, TerrainTextureList& textures,
                       const TerrainSettings& settings, const NoiseTable& noise);
// Drops the references LoadTerrainImages took.
void ReleaseTerrainImages(RenderSystemInterface* graphics, TerrainTextureList& textures);

// A size x size grey texture of three octaves of the value noise, dark where the noise is high;
// minColor and maxColor (held to 0..255) bound the inverted grey level. -1 when it cannot be made.
int CreateNoiseTexture(RenderSystemInterface* graphics, const NoiseTable& noise, int size, int minColor, int maxColor,
                       float frequency);
// The grey level of one noise pixel of weight t between the two bounds.
unsigned char NoiseGreyLevel(float t, float minColor, float maxColor);
