/*
 * Builds the list of terrain textures from the data file in two passes. LoadList makes one blank
 * record for each texture section; the records' used flags must be set before LoadTextures, which
 * fills in only the used ones. Textures that name the same height map share one image, which they
 * reach by its index in heightMaps. Unload frees the images and the records together, so no index
 * outlives its image.
 */
#include "terrain/terrain_texture_list.h"

#include <cstdio>
#include <new>

#include "core/folders.h"
#include "core/hot_spot_image.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/strings.h"

namespace {

constexpr int kTextureNameSize = 260;

// Sections count from 1 and records from 0: index 0 is Texture001.
void _TextureSectionName(int index, char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "Texture%03d", index + 1); }

}  // namespace

int TerrainTextureList::LoadList(IniFileClass* data) {
    records.Destroy();
    int count = data->CountSections("Texture%03d");
    records.Allocate(count);
    // Runs to the count the array really has, not the count asked for, so a failed allocation does
    // not lead to writes past its end.
    for (int i = 0; i < records.GetCount(); ++i) {
        TerrainTextureRecord* record = records.Get(i);
        record->index = i;
        // Has to be set explicitly, because 0 is a valid index, that of the first image.
        record->heightMapIndex = kNoHeightMap;
    }
    cursor = records.GetCount() > 0 ? 0 : -1;
    startFadeDistance = data->GetFloat("NoiseTexture", "StartFadeDistance", 0.0f);
    endFadeDistance = data->GetFloat("NoiseTexture", "EndFadeDistance", 0.0f);
    noiseTexture = -1;
    return 1;
}

void TerrainTextureList::LoadTextures(IniFileClass* data, int landfixDensity) {
    hasTileObjects = 0;
    // HeightMap names in order of first mention; the index of a name is its image's index.
    StringBufferClass names;
    // Enough for the worst case, in which each texture names a height map of its own.
    names.Allocate(records.GetCount() * kTextureNameSize);
    int nameCount = 0;

    char section[32];
    char file[kTextureNameSize];
    for (int i = 0; i < records.GetCount(); ++i) {
        TerrainTextureRecord* record = records.Get(i);
        // An unused texture keeps the kNoHeightMap that LoadList gave it.
        if (!record->used) continue;
        _TextureSectionName(i, section, sizeof section);
        record->hasWater = static_cast<uint8_t>(data->GetInt(section, "HasWater", 0));
        IniReadColor3(record->color, data, section, "Color");

        data->GetString(section, "HeightMap", "", file, sizeof file, 0);
        if (!StrIsEmpty(file)) {
            int found = -1;
            names.Rewind();
            // Case is ignored: textures naming A.TGA, B.TGA and a.tga get the indexes 0, 1 and 0,
            // and two images are loaded.
            for (int n = 0; names.HasMore(); ++n, names.Next()) {
                if (StrEqual(names.GetCurrent(), file, 0)) {
                    found = n;
                    break;
                }
            }
            // The count moves on only when the name was stored, which keeps each index equal to
            // the name's position in the buffer.
            if (found < 0 && names.Append(file)) found = nameCount++;
            if (found >= 0) record->heightMapIndex = static_cast<uint16_t>(found);
            record->heightMapScale = data->GetFloat(section, "HeightMapScale", 0.0f);
        }

        if (landfixDensity > 0) {
            char image[kTextureNameSize], objects[kTextureNameSize];
            data->GetString(section, "Filename", "", image, sizeof image, 0);
            // The objects file lies beside the image under the same title: GRASS.TGA leads to
            // GRASS.TOD.
            ReplaceExtension(image, "TOD", objects, sizeof objects);
            if (!StrIsEmpty(image) && FileExists(objects, 0) &&
                ReadTileObjectFile(objects, landfixDensity, &record->solidObjects, &record->alphaObjects)) {
                // A file that yields no objects does not count. While the flag stays 0,
                // terInitTerrainSystem reserves no room for tile objects.
                if (record->solidObjects.GetCount() > 0 || record->alphaObjects.GetCount() > 0) hasTileObjects = 1;
            }
        }
    }

    // The old images must go first, because the new ones have to start at position 0 to match the
    // indexes just given out.
    _FreeHeightMaps();
    names.Rewind();
    for (int n = 0; n < nameCount && names.HasMore(); ++n, names.Next()) {
        void* block = ShellNew(sizeof(HotSpotImage));
        if (!block) break;
        // Built in a block from ShellNew, so it is taken down by an explicit destructor call and
        // ShellDelete, not by delete.
        auto* image = new (block) HotSpotImage;
        // An image that does not load stays in the list, empty: its detail reads as index -1.
        image->Load(names.GetCurrent());
        // An image the list did not take has no other owner and is destroyed here. Loading stops
        // instead of skipping one, as later images would otherwise slide down to the wrong index.
        if (!heightMaps.Add(image)) {
            image->~HotSpotImage();
            ShellDelete(image);
            break;
        }
    }
    names.Free();

    startFadeDistance = data->GetFloat("NoiseTexture", "StartFadeDistance", 0.0f);
    endFadeDistance = data->GetFloat("NoiseTexture", "EndFadeDistance", 0.0f);
    loaded = 1;
}

void TerrainTextureList::_FreeHeightMaps() {
    for (int i = 0; i < heightMaps.GetCount(); ++i) {
        auto* image = static_cast<HotSpotImage*>(heightMaps.Get(i));
        image->~HotSpotImage();
        ShellDelete(image);
    }
    heightMaps.Free();
}

// Also run by the destructor, so it may meet a list that is already empty. The drawing side's
// image references are not dropped here; ReleaseTerrainImages does that and has to run while the
// records still exist.
void TerrainTextureList::Unload() {
    _FreeHeightMaps();
    records.Destroy();
    cursor = -1;
    noiseTexture = -1;
    loaded = 0;
    hasTileObjects = 0;
}
