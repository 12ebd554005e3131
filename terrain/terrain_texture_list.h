// The terrain's textures, in the order of the data file's Texture%03d sections: what each tile
// needs to know of its texture for the ground queries (water, height map) and the tile objects
// that may stand on it. Images and materials belong to the drawing side.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "interfaces/material.h"
#include "terrain/tile_objects.h"

class IniFileClass;
class HotSpotImage;

enum TextureWater : uint8_t {
    TEXTURE_DRY = 0,
    TEXTURE_WATER_BELOW_ZERO = 1,  // water where the height map's detail goes below zero
    TEXTURE_ALL_WATER = 2,
};

constexpr uint16_t kNoHeightMap = 65535;

struct TerrainTextureRecord {
    int32_t index;
    uint8_t used;      // some tile of the tile field uses it; unused textures are not loaded
    uint8_t hasWater;  // TextureWater
    uint16_t heightMapIndex;
    float heightMapScale;  // metres per 256 palette steps
    float color[3];        // the texture's flat colour
    TileObjectList solidObjects;
    TileObjectList alphaObjects;
    // Drawing: the normal material with the texture's image in stage 0, a copy coloured with
    // Color, the water material, and the materials of the tile objects.
    MaterialRecord material;
    MaterialRecord colorMaterial;
    MaterialRecord waterMaterial;
    MaterialRecord solidMaterial;
    MaterialRecord alphaMaterial;
};

class TerrainTextureList {
public:
    int32_t loaded = 0;
    int32_t cursor = -1;
    BlockMemoryClass<TerrainTextureRecord> records;
    PointerArrayClass heightMaps;  // HotSpotImage*, one per distinct HeightMap name
    float resolutionFactor = 0.0f;
    float startFadeDistance = 0.0f;
    float endFadeDistance = 0.0f;
    int32_t hasTileObjects = 0;
    int32_t noiseTexture = -1;
    MaterialRecord noiseMaterial = {};
    int32_t imagesLoaded = 0;  // the drawing side holds references to the images of the records

    ~TerrainTextureList() { Unload(); }

    int Count() const { return records.GetCount(); }
    // Null for an index that is not below the count.
    TerrainTextureRecord* Get(int index) { return records.Get(index); }
    const TerrainTextureRecord* Get(int index) const { return records.Get(index); }
    const HotSpotImage* HeightMapImage(int index) const { return static_cast<const HotSpotImage*>(heightMaps.Get(index)); }

    // The first record, from index 0, whose height map is heightMapIndex (the stored 65535, no
    // height map, reads as -1); the cursor is left on it. -1 when none.
    int FindTextureByHeightMap(int heightMapIndex);
    // The height-map image of a texture: the cursor goes to the texture and the height maps'
    // cursor to its image. Null outside the list or for a texture without a height map.
    HotSpotImage* GetTextureHeightMap(int textureIndex);

    // Records for the data file's Texture%03d sections, and the fade distances; always 1.
    int LoadList(IniFileClass* data);
    // Water, height maps and tile objects of the used textures; the height-map images.
    void LoadTextures(IniFileClass* data, int landfixDensity);
    // Frees the images, the tile objects and the records.
    void Unload();

private:
    void _FreeHeightMaps();
};
