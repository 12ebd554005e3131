/*
 * Looks up terrain textures by height map and height maps by texture, moving the shared cursor to
 * the texture it settles on.
 */
#include "terrain/terrain_texture_list.h"

// The stored index is 16 bits: "none" is written as 65535 and read back as -1.
static int SignedHeightMapIndex(const TerrainTextureRecord& record) {
    return static_cast<int16_t>(record.heightMapIndex);
}

// Searching for -1 finds the first texture without a height map; a failed search leaves cursor
// alone.
int TerrainTextureList::FindTextureByHeightMap(int heightMapIndex) {
    for (int i = 0; i < Count(); ++i)
        if (SignedHeightMapIndex(*Get(i)) == heightMapIndex) {
            cursor = i;
            return i;
        }
    return -1;
}

HotSpotImage* TerrainTextureList::GetTextureHeightMap(int textureIndex) {
    const TerrainTextureRecord* record = Get(textureIndex);
    if (textureIndex < 0 || !record) return nullptr;
    cursor = textureIndex;
    int heightMap = SignedHeightMapIndex(*record);
    if (heightMap < 0 || heightMap >= heightMaps.GetCount()) return nullptr;
    heightMaps.index = heightMap;
    return static_cast<HotSpotImage*>(heightMaps.Get(heightMap));
}
