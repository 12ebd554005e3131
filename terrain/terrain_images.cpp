/*
 * Fills the materials of the terrain textures from the data file, loads their images and computes
 * a grey noise texture. LoadTerrainImages reads four template materials, copies them into each
 * used texture record and then puts that record's own image into stage 0. ReleaseTerrainImages
 * undoes this, guarded by the imagesLoaded mark that loading sets at its end. A texture id of -1
 * stands for no image throughout, and several materials can share one id, so only one of them may
 * release it.
 */
#include "terrain/terrain_images.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/materials.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/ter.h"
#include "terrain/noise_table.h"
#include "terrain/terrain_texture_list.h"

namespace {

// A noise texture larger than this is no finer on any screen; its bytes must fit an int.
constexpr int kLargestNoiseTexture = 4096;

constexpr int kNameSize = 260;

// Zeroing alone would not do, because 0 counts as a real texture id: _ReleaseStage releases any id
// from 0 up. The ids are therefore set to -1 after the memset.
void _ClearMaterial(MaterialRecord* material) {
    std::memset(material, 0, sizeof *material);
    for (MaterialTextureStage& stage : material->stages) stage.textureId = -1;
    material->deviceId = -1;
}

// A material named by a key of the data file; an empty name or a section that does not read
// leaves a material without textures.
void _LoadNamedMaterial(RenderSystemInterface* graphics, IniFileClass* data, const char* section, const char* key,
                        MaterialRecord* out) {
    _ClearMaterial(out);
    char name[kNameSize];
    data->GetString(section, key, "", name, sizeof name, 0);
    if (StrIsEmpty(name)) return;
    if (graphics->gfxLoadMaterial(out, data, name)) return;
    // A graphics engine that does not read materials itself still gets the section's states,
    // which it compiles when the material is first drawn.
    DebugTrace("Unable to load terrain material %s of %s!", name, data->GetName());
    // A failed read may have filled part of the record, so it is cleared again.
    if (!ReadMaterialRecord(out, data, name)) _ClearMaterial(out);
}

bool _HasMipMaps(const MaterialRecord& material) { return (material.stages[0].flags & STAGE_MIP_MAP) != 0; }

int _LoadImage(RenderSystemInterface* graphics, const char* file, int mipLevels) {
    if (StrIsEmpty(file)) return -1;
    // Keeps the low 16 bits as a signed number, so a result of 65535 becomes -1, the mark for no
    // image.
    return static_cast<int16_t>(graphics->gfxLoadTexture(file, 1, mipLevels));
}

// Sections are numbered from 1 while records are numbered from 0: index 0 reads "Texture001".
void _SectionName(int index, char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "Texture%03d", index + 1); }

// Starts from the shared template, so that only the stage 0 image differs between textures.
void _LoadObjectImage(RenderSystemInterface* graphics, IniFileClass* data, const char* section, const char* key,
                      const MaterialRecord& working, MaterialRecord* out) {
    *out = working;
    char file[kNameSize];
    data->GetString(section, key, "", file, sizeof file, 0);
    out->stages[0].textureId = _LoadImage(graphics, file, _HasMipMaps(working) ? 0 : 1);
}

void _ReleaseStage(RenderSystemInterface* graphics, MaterialRecord* material) {
    if (material->stages[0].textureId >= 0) graphics->gfxReleaseTexture(material->stages[0].textureId);
    material->stages[0].textureId = -1;
}

// At 24 bits the three bytes are equal, so channel order does not matter. The other depths take
// the value already packed by the graphics engine; memcpy is used because a pixel address need not
// be aligned for a wider type.
void _WriteGrey(unsigned char* pixel, int bitsPerPixel, uint32_t packed, unsigned char grey) {
    switch (bitsPerPixel) {
    case 24: pixel[0] = pixel[1] = pixel[2] = grey; break;
    case 16: {
        auto value = static_cast<uint16_t>(packed);
        std::memcpy(pixel, &value, sizeof value);
        break;
    }
    case 32: std::memcpy(pixel, &packed, sizeof packed); break;
    default: break;
    }
}

}  // namespace

// Existing images must be released before a second call, since the first loop overwrites their ids
// without freeing them.
void LoadTerrainImages(RenderSystemInterface* graphics, IniFileClass* data, TerrainTextureList& textures,
                       const TerrainSettings& settings, const NoiseTable& noise) {
    for (int i = 0; i < textures.Count(); ++i) {
        TerrainTextureRecord* record = textures.Get(i);
        _ClearMaterial(&record->material);
        _ClearMaterial(&record->colorMaterial);
        _ClearMaterial(&record->waterMaterial);
        _ClearMaterial(&record->solidMaterial);
        _ClearMaterial(&record->alphaMaterial);
    }
    _ClearMaterial(&textures.noiseMaterial);
    textures.noiseTexture = -1;
    // Without graphics the records are left cleared and imagesLoaded is not set, so a later
    // release has nothing to do.
    if (!graphics) return;

    MaterialRecord normal, water, solid, alpha;
    _LoadNamedMaterial(graphics, data, "TerrainMesh", "NormalTextureMaterial", &normal);
    _LoadNamedMaterial(graphics, data, "TerrainMesh", "WaterTextureMaterial", &water);
    _LoadNamedMaterial(graphics, data, "TerrainMesh", "SolidObjectTextureMaterial", &solid);
    _LoadNamedMaterial(graphics, data, "TerrainMesh", "AlphaObjectTextureMaterial", &alpha);

    char section[32], file[kNameSize];
    for (int i = 0; i < textures.Count(); ++i) {
        TerrainTextureRecord* record = textures.Get(i);
        // Unused records keep the cleared materials from the first loop; ReleaseTerrainImages
        // skips them by the same test, so the used mark must not change in between.
        if (!record->used) continue;
        _SectionName(i, section, sizeof section);
        record->material = normal;
        record->colorMaterial = normal;
        record->waterMaterial = water;
        int mipLevels = _HasMipMaps(normal) ? data->GetInt(section, "MipMapLevels", 0, 0, 16) : 1;
        data->GetString(section, "Filename", "", file, sizeof file, 0);
        int image = _LoadImage(graphics, file, mipLevels);
        record->material.stages[0].textureId = image;
        // The water material borrows the id and does not own it, so this image is released through
        // record->material alone.
        if (settings.waterEffect && record->hasWater) record->waterMaterial.stages[0].textureId = image;
        // One colour key feeds both ambient and diffuse. colorMaterial keeps the template's stage
        // 0 and never receives the image loaded above.
        IniReadColor3(record->colorMaterial.ambient, data, section, "Color");
        IniReadColor3(record->colorMaterial.diffuse, data, section, "Color");
        // Object images are loaded only for textures that have such objects; otherwise the
        // material stays cleared with an id of -1, which the release step passes over.
        if (record->solidObjects.GetCount() > 0)
            _LoadObjectImage(graphics, data, section, "SolidObjectTexture", solid, &record->solidMaterial);
        if (record->alphaObjects.GetCount() > 0)
            _LoadObjectImage(graphics, data, section, "AlphaObjectTexture", alpha, &record->alphaMaterial);
    }

    if (settings.noiseTexture) {
        char name[kNameSize];
        data->GetString("NoiseTexture", "NoiseTextureMaterial", "", name, sizeof name, 0);
        if (!StrIsEmpty(name) && !ReadMaterialRecord(&textures.noiseMaterial, data, name))
            _ClearMaterial(&textures.noiseMaterial);
        textures.noiseTexture = CreateNoiseTexture(graphics, noise, data->GetInt("NoiseTexture", "Size", 0, 0, kLargestNoiseTexture),
                                                   data->GetInt("NoiseTexture", "MinColor", 0, 0, 255),
                                                   data->GetInt("NoiseTexture", "MaxColor", 0, 0, 255),
                                                   data->GetFloat("NoiseTexture", "Frequency", 0.0f));
        // The id is stored after the material has been read, because reading the section fills the
        // whole record and would replace it.
        textures.noiseMaterial.stages[0].textureId = textures.noiseTexture;
        textures.resolutionFactor = data->GetFloat("NoiseTexture", "ResolutionFactor", 0.0f);
    }
    textures.imagesLoaded = 1;
}

void ReleaseTerrainImages(RenderSystemInterface* graphics, TerrainTextureList& textures) {
    if (!textures.imagesLoaded) return;
    // The mark is dropped before the graphics check, so a repeated call returns at once and no
    // image is released twice.
    textures.imagesLoaded = 0;
    if (!graphics) return;
    for (int i = 0; i < textures.Count(); ++i) {
        TerrainTextureRecord* record = textures.Get(i);
        if (!record->used) continue;
        _ReleaseStage(graphics, &record->material);
        _ReleaseStage(graphics, &record->solidMaterial);
        _ReleaseStage(graphics, &record->alphaMaterial);
        // The water and colour materials only share the texture's image.
        record->waterMaterial.stages[0].textureId = -1;
        record->colorMaterial.stages[0].textureId = -1;
    }
    if (textures.noiseTexture != -1) graphics->gfxReleaseTexture(textures.noiseTexture);
    textures.noiseTexture = -1;
    textures.noiseMaterial.stages[0].textureId = -1;
}

// Builds the image pixel by pixel from three layers of noise multiplied together. Returns -1 when
// no texture could be made; if the texture exists but cannot be locked, its id is still returned
// with the pixels unwritten, and the caller owns it.
int CreateNoiseTexture(RenderSystemInterface* graphics, const NoiseTable& noise, int size, int minColor, int maxColor,
                       float frequency) {
    int id = graphics && size > 0 ? graphics->gfxCreateTexture(size, 24, 1) : -1;
    if (id == -1) {
        DebugTrace("...unable to create noise texture!");
        return -1;
    }
    int bitsPerPixel = graphics->gfxGetTextureBitDepth(id);
    float low = static_cast<float>(minColor < 0 ? 0 : (minColor > 255 ? 255 : minColor));
    float high = static_cast<float>(maxColor < 0 ? 0 : (maxColor > 255 ? 255 : maxColor));
    // These steps make the image span 1024 and 256 noise units at any size: at 256 pixels they are
    // 4 and 1. The first layer uses frequency per pixel instead, so its span grows with the size.
    float s1 = 1024.0f / static_cast<float>(size);
    float s2 = 256.0f / static_cast<float>(size);
    void* pixels = nullptr;
    if (!graphics->gfxLockTexture(id, &pixels) || !pixels) {
        graphics->gfxUnlockTexture(id, &pixels);
        return id;
    }
    // Rows are taken to follow one another without padding: 256 pixels of 24 bits make 768 bytes.
    size_t rowBytes = static_cast<size_t>(size) * static_cast<size_t>(bitsPerPixel) / 8;
    size_t pixelBytes = static_cast<size_t>(bitsPerPixel) / 8;
    for (int y = 0; y < size; ++y) {
        unsigned char* row = static_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < size; ++x) {
            float coarse = noise.Noise(static_cast<double>(y * frequency), static_cast<double>(x * frequency));
            // Where all three noise values are 0, the factors are 0.8, 0.9 and 0.95 and their
            // product is 0.684. With a range of 0 to 255 that gives 174 after truncation, and so a
            // grey of 81.
            float a = 1.0f - (0.5f * coarse + 0.2f);
            float medium = noise.Noise(static_cast<double>(y * s1), static_cast<double>(x * s1));
            float b = 1.0f - (0.5f * medium + 0.1f);
            float fine = noise.Noise(static_cast<double>(y * s2), static_cast<double>(x * s2));
            float c = 1.0f - (0.5f * fine + 0.05f);
            // Only this factor is capped, which matters when fine is below -0.1; the product of
            // all three is limited in NoiseGreyLevel.
            if (c > 1.0f) c = 1.0f;
            unsigned char grey = NoiseGreyLevel(c * a * b, low, high);
            uint32_t packed = 0;
            // Only these depths need a packed value; the grey is repeated in three bytes, so 0x51
            // is passed as 0x515151.
            if (bitsPerPixel == 16 || bitsPerPixel == 32)
                packed = graphics->gfxMakeTexturePixel(id, (uint32_t(grey) << 16) | (uint32_t(grey) << 8) | grey);
            _WriteGrey(row + static_cast<size_t>(x) * pixelBytes, bitsPerPixel, packed, grey);
        }
    }
    graphics->gfxUnlockTexture(id, &pixels);
    return id;
}

// Blends between the two limits, holding t to 0..1, and then inverts the result, so a larger t
// gives a darker grey when maxColor is the larger limit. With limits 100 and 200, t of 0.5 blends
// to 150 and returns 105. Both limits must lie in 0..255 for the result to fit a byte;
// CreateNoiseTexture clamps them beforehand.
unsigned char NoiseGreyLevel(float t, float minColor, float maxColor) {
    float value = t <= 0.0f ? minColor : (t >= 1.0f ? maxColor : (1.0f - t) * minColor + t * maxColor);
    return static_cast<unsigned char>(255 - static_cast<int>(value));
}
