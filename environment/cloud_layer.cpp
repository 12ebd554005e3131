/*
 * Builds and draws a tiled cloud deck, selects reflection textures for the light and weather, and
 * sets up storage for individual clouds. The deck is two meshes, a central block and the ring
 * around it: Load reads and limits the sizes, Build creates the meshes, and Place must run before
 * DrawFar because it sets the offset and material that DrawFar uses. The reflection set loads its
 * textures in one array whose order Update depends on. All three classes free their old contents
 * at the start of Load, so Reset must come before the first Load.
 */
#include "environment/cloud_layer.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "environment/sky_materials.h"
#include "environment/sky_state.h"
#include "environment/texture_names.h"

namespace {

// Indices are 16 bits: six a tile.
constexpr int MAX_MESH_INDICES = 65535;

// First tile of the central block and how many of the deck's rows it covers.
void _CentralBlock(int tileCount, int nearTileCount, int* first, int* covered) {
    // Centres the near block in the deck: 20 tiles with 6 near ones give a first tile of 7 and 6
    // covered rows. With 4 and 6 the first is -1 and the covered rows are cut to 4. The negative
    // first is returned as it is, since _FillTiles tests against first + N.
    int m = (tileCount - nearTileCount) / 2;
    int from = m < 0 ? 0 : m;
    int to = m + nearTileCount - 1 > tileCount - 1 ? tileCount - 1 : m + nearTileCount - 1;
    *first = m;
    *covered = to >= from ? to - from + 1 : 0;
}

}  // namespace

// Counts the tiles left around the central block: 20 and 6 give 400 - 36 = 364. Build sizes the
// far mesh by this number, so it must agree with the tiles that _FillTiles skips.
int CloudLayer::FarTileCount(int tiles, int nearTiles) {
    int first, covered;
    _CentralBlock(tiles, nearTiles, &first, &covered);
    return tiles * tiles - covered * covered;
}

void CloudLayer::Reset() {
    // Must come first, since it would wipe the defaults set below. It also drops the mesh pointers
    // without destroying the meshes.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    ClearMaterialTextures(&topMaterial);
    ClearMaterialTextures(&bottomMaterial);
    nearTileCount = 6;
    tileSize = inverseTileSize = 1.0f;
}

void CloudLayer::Load(IniFileClass* ini) {
    Free();
    ReadTextureNameFormat(ini, "CloudLayer", "TopTexture", 1, topTextureFormat, sizeof topTextureFormat);
    ReadTextureNameFormat(ini, "CloudLayer", "BottomTexture", 1, bottomTextureFormat, sizeof bottomTextureFormat);
    LoadMaterialKey(&topMaterial, ini, "CloudLayer", "Material");
    // Copied before textures are chosen: both sides share the surface settings, and Build then
    // gives each its own texture.
    std::memcpy(static_cast<void*>(&bottomMaterial), &topMaterial, sizeof bottomMaterial);
    tileCount = ini->GetInt("CloudLayer", "TileCount", 0);
    nearTileCount = ini->GetInt("CloudLayer", "NearTileCount", 6);
    tileSize = ini->GetFloat("CloudLayer", "TileSize", 1.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    // The tile size divides the camera position and is truncated to a whole tile.
    if (!(tileSize > 0.0f)) {
        DebugTrace("CloudLayer TileSize %g of %s is not above 0: 1.0 used", static_cast<double>(tileSize),
                   ini->GetName());
        tileSize = 1.0f;
    }
    inverseTileSize = 1.0f / tileSize;
    if (tileCount < 0) tileCount = 0;
    if (nearTileCount < 0) nearTileCount = 0;
    // 65535 / 6 allows 10922 tiles a mesh, and therefore a near block of at most 104 by 104. Their
    // 43688 vertices also fit 16-bit indices.
    const int maxTiles = MAX_MESH_INDICES / 6;
    const int maxNear = static_cast<int>(std::sqrt(static_cast<double>(maxTiles)));
    if (nearTileCount > maxNear) {
        DebugTrace("CloudLayer NearTileCount %d of %s passes the mesh index limit: %d used", nearTileCount,
                   ini->GetName(), maxNear);
        nearTileCount = maxNear;
    }
    // Limiting the count to 1000 before squaring keeps the product within an int and the loop
    // below short. With 6 near tiles, a request for 200 ends at 104, as 104 * 104 - 36 = 10780
    // fits and 105 * 105 - 36 = 10989 does not.
    if (FarTileCount(tileCount < 1000 ? tileCount : 1000, nearTileCount) > maxTiles || tileCount > 1000) {
        int asked = tileCount;
        if (tileCount > 1000) tileCount = 1000;
        while (FarTileCount(tileCount, nearTileCount) > maxTiles) --tileCount;
        DebugTrace("CloudLayer TileCount %d of %s passes the mesh index limit: %d used", asked, ini->GetName(),
                   tileCount);
    }
}

void CloudLayer::Free() {
    DestroySkyMesh(&farMesh);
    DestroySkyMesh(&nearMesh);
    SetStageTexture(&topMaterial, nullptr, 3);
    SetStageTexture(&bottomMaterial, nullptr, 3);
}

// Writes four vertices and six indices for each tile, centred on the origin. The mesh must have
// been created for exactly the near or far tile count, as nothing here checks the room left.
void CloudLayer::_FillTiles(DynamicMeshClass* mesh, bool nearTiles) {
    const int T = tileCount, N = nearTileCount;
    const float S = tileSize;
    const int count = nearTiles ? N : T;
    const float half = static_cast<float>(count) * S * 0.5f;
    // The fade radius comes from the whole deck for both meshes, so the near block and the ring
    // have the same alpha where they meet. With 20 tiles of 1000 it is 9500, and a vertex at
    // (3000, 4000) gets 1 - 25 / 90.25, about 0.72.
    const float r = static_cast<float>(T - 1) * S * 0.5f;
    int first, covered;
    _CentralBlock(T, N, &first, &covered);
    ColorVertex* vertices = static_cast<ColorVertex*>(mesh->GetRecord()->mesh.vertices);
    uint16_t* indices = mesh->GetRecord()->mesh.indices;
    int g = 0;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            // Leaves the hole in the far mesh that the near mesh fills.
            if (!nearTiles && i >= first && i < first + N && j >= first && j < first + N) continue;
            float x0 = static_cast<float>(i) * S - half, y0 = static_cast<float>(j) * S - half;
            const float corners[4][4] = {{x0, y0 + S, 0.0f, 0.0f}, {x0 + S, y0 + S, 1.0f, 0.0f},
                                         {x0, y0, 0.0f, 1.0f}, {x0 + S, y0, 1.0f, 1.0f}};
            for (int k = 0; k < 4; ++k) {
                ColorVertex& v = vertices[g + k];
                v.x = corners[k][0];
                v.y = corners[k][1];
                v.z = 0.0f;
                v.red = v.green = v.blue = 1.0f;
                float fade = r > 0.0f ? 1.0f - (v.x * v.x + v.y * v.y) / (r * r) : 0.0f;
                // Corners beyond the radius come out negative and are held at fully transparent.
                v.alpha = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
                v.u = corners[k][2];
                v.v = corners[k][3];
            }
            // Two triangles with the same winding share the edge g + 1 to g + 2. Tiles do not
            // share vertices, because each one runs its texture from 0 to 1.
            const int tile[6] = {g, g + 1, g + 2, g + 1, g + 3, g + 2};
            for (int index : tile) *indices++ = static_cast<uint16_t>(index);
            g += 4;
        }
    }
    // The bounds depend on the positions just written, so this comes last.
    mesh->UpdateSphere();
}

void CloudLayer::Build(int weatherType, float base, const char* folder) {
    cloudBase = base;
    // Once a mesh exists, a later call changes just the height; the textures of the first build
    // stay, even for another weather type or folder.
    if (farMesh || nearMesh) return;
    int nearTiles = nearTileCount * nearTileCount;
    int farTiles = FarTileCount(tileCount, nearTileCount);
    if (nearTiles > 0) {
        // The bottom material is a starting value; Place chooses the side on each call.
        nearMesh = CreateSkyMesh(4 * nearTiles, 6 * nearTiles, &bottomMaterial);
        if (nearMesh) _FillTiles(nearMesh, true);
    }
    if (farTiles > 0) {
        farMesh = CreateSkyMesh(4 * farTiles, 6 * farTiles, &bottomMaterial);
        if (farMesh) _FillTiles(farMesh, false);
    }
    char name[TEXTURE_NAME_SIZE];
    // Texture numbers are one above the weather type, so type 0 uses number 1. Without a name the
    // material keeps the texture it has.
    if (MakeTextureName(name, folder, bottomTextureFormat, weatherType + 1)) SetStageTexture(&bottomMaterial, name, 3);
    if (MakeTextureName(name, folder, topTextureFormat, weatherType + 1)) SetStageTexture(&topMaterial, name, 3);
}

// Sets the brightness of both meshes and leaves alpha alone, since that holds the edge fade.
void CloudLayer::Recolour(float level) {
    DynamicMeshClass* meshes[2] = {nearMesh, farMesh};
    for (DynamicMeshClass* mesh : meshes) {
        if (!mesh) continue;
        MeshRecord& record = mesh->GetRecord()->mesh;
        ColorVertex* vertices = static_cast<ColorVertex*>(record.vertices);
        for (int i = 0; i < record.vertexCount; ++i) vertices[i].red = vertices[i].green = vertices[i].blue = level;
    }
}

void CloudLayer::Place() {
    const double* camera = g_Sky.cameraPosition;
    // The deck follows the camera in whole tiles, so its pattern stays fixed in the world. With a
    // tile size of 1000 and the camera at 2300, kx is 2 and the offset is -300.
    double kx = std::trunc(camera[0] * inverseTileSize), ky = std::trunc(camera[1] * inverseTileSize);
    // Subtracted in double and narrowed afterwards, so a camera far from the origin does not cost
    // the small offset its precision.
    offset[0] = static_cast<float>(kx * tileSize - camera[0]);
    offset[1] = static_cast<float>(ky * tileSize - camera[1]);
    offset[2] = static_cast<float>(cloudBase - camera[2]);
    // A deck above the camera shows its underside, otherwise its top.
    MaterialRecord* material = offset[2] > 0.0f ? &bottomMaterial : &topMaterial;
    if (farMesh) farMesh->GetRecord()->mesh.material = material;
    if (nearMesh) {
        nearMesh->GetRecord()->mesh.material = material;
        nearMesh->SubmitAtPosition(offset);
    }
}

void CloudLayer::DrawFar() {
    if (farMesh) farMesh->QueueAtPositionUntested(offset);
}

void ReflectionSet::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // Set numbers start at 0, so -1 makes the first Update with loaded textures select a set.
    currentSet = -1;
    groupCount = 3;
}

void ReflectionSet::Load(IniFileClass* ini) {
    // Must precede reading the new levels, because Free works out how many textures to release
    // from the old ones.
    Free();
    sunLightLevels = ini->GetInt("Reflection", "NumSunLightLevel", 0, 0, 1024);
    reflectionLevels = ini->GetInt("Reflection", "NumReflectionLevel", 0, 0, 1024);
    char format[TEXTURE_NAME_SIZE];
    ReadTextureNameFormat(ini, "Reflection", "TextureNameFormat", 3, format, sizeof format);
    if (sunLightLevels < 0) sunLightLevels = 0;
    if (reflectionLevels < 0) reflectionLevels = 0;
    int64_t count = static_cast<int64_t>(groupCount) * sunLightLevels * reflectionLevels;
    // Leaves textures null, which makes Update return at once.
    if (count == 0 || !format[0]) return;
    if (count > 65536) {
        DebugTrace("Reflection of %s: %lld textures are too many", ini->GetName(), static_cast<long long>(count));
        // Zeroed so that the stored levels agree with the absence of textures.
        sunLightLevels = reflectionLevels = 0;
        return;
    }
    textures = static_cast<int32_t*>(ShellNew(sizeof(int32_t) * static_cast<size_t>(count)));
    if (!textures) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(int32_t) * count));
        return;
    }
    int32_t* id = textures;
    // The order is group, then light level, then reflection level, so the textures of one set lie
    // side by side. Update passes a pointer into this array and needs that order.
    for (int g = 0; g < groupCount; ++g)
        for (int j = 0; j < sunLightLevels; ++j)
            for (int k = 0; k < reflectionLevels; ++k) {
                char name[TEXTURE_NAME_SIZE];
                MakeTextureName(name, nullptr, format, g, j, k);
                *id++ = g_Sky.graphics ? g_Sky.graphics->gfxLoadTexture(name, 1, 1) : -1;
            }
}

void ReflectionSet::Free() {
    if (textures) {
        int count = groupCount * sunLightLevels * reflectionLevels;
        for (int i = 0; i < count; ++i)
            if (g_Sky.graphics) g_Sky.graphics->gfxReleaseTexture(textures[i]);
        ShellDelete(textures);
    }
    textures = nullptr;
    currentSet = -1;
}

// Brightest light maps to index 0: with 4 levels, a light of 0.6 gives 0.4 * 4 = 1.6 and so index
// 1. A light of 0 gives 4, which is held at 3.
int ReflectionSet::LightIndex(float sunLightLevel) const {
    float index = (1.0f - sunLightLevel) * static_cast<float>(sunLightLevels);
    int last = sunLightLevels - 1;
    // The negated test sends NaN to the last level too, before the cast.
    if (!(index < static_cast<float>(last))) return last < 0 ? 0 : last;
    return index < 0.0f ? 0 : static_cast<int>(index);
}

void ReflectionSet::Update(float sunLightLevel, int weatherType, int skyOpen) {
    if (!textures || sunLightLevels < 1) return;
    int light = LightIndex(sunLightLevel);
    int group = 0;
    // Scattered and broken skies use group 1. Overcast and inclement ones use group 2, or group 0
    // when skyOpen is set; other weather stays in group 0.
    if (weatherType == WEATHER_SCATTERED || weatherType == WEATHER_BROKEN) group = 1;
    else if (weatherType == WEATHER_OVERCAST || weatherType == WEATHER_INCLEMENT) group = skyOpen ? 0 : 2;
    // Numbers the set as it lies in the array: 4 light levels, group 2 and light 1 give 9, whose
    // textures start at 9 * reflectionLevels.
    int id = light + sunLightLevels * group;
    // The graphics call is made just when the set changes, so calling this often costs little.
    if (id == currentSet) return;
    currentSet = id;
    if (g_Sky.graphics)
        g_Sky.graphics->gfxSetReflectionMaps(id, reflectionLevels, textures + (group * sunLightLevels + light) * reflectionLevels);
}

void CloudField::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    ClearMaterialTextures(&material);
}

void CloudField::Load(IniFileClass* ini) {
    // Runs while maxClouds still holds the old count, which Free needs to reach the old particle
    // arrays.
    Free();
    maxClouds = ini->GetInt("Clouds", "MaxClouds", 16, 0, 65536);
    maxCloudParticles = ini->GetInt("Clouds", "MaxCloudParticles", 64, 0, 65536);
    LoadMaterialKey(&material, ini, "Clouds", "3DCloudMaterial");
    horizontalSize = ini->GetFloat("Clouds", "3DCloudHorizontalSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    verticalSize = ini->GetFloat("Clouds", "3DCloudVerticalSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    sizeDeviation = ini->GetFloat("Clouds", "3DCloudSizeDeviation", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    particleDensity = ini->GetFloat("Clouds", "3DCloudParticleDensity", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(particleColor, ini, "Clouds", "ParticleColor");
    particleSize = ini->GetFloat("Clouds", "ParticleSize", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    particleSizeDeviation = ini->GetFloat("Clouds", "ParticleSizeDeviation", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(shadowColor, ini, "Clouds", "ShadowColor");
    if (maxClouds < 0) maxClouds = 0;
    if (maxCloudParticles < 0) maxCloudParticles = 0;
    // Each count may pass alone while the product is huge: 65536 * 65536 overflows an int, hence
    // the 64-bit product.
    if (static_cast<int64_t>(maxClouds) * maxCloudParticles > 1 << 20) {
        DebugTrace("Clouds of %s: %d clouds of %d particles are too many", ini->GetName(), maxClouds,
                   maxCloudParticles);
        maxClouds = 0;
    }
    if (maxClouds == 0) return;
    clouds = static_cast<CloudRecord*>(ShellNew(sizeof(CloudRecord) * static_cast<size_t>(maxClouds)));
    if (!clouds) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(CloudRecord)) * maxClouds);
        // Keeps the count in step with the missing array, so a loop up to maxClouds touches
        // nothing.
        maxClouds = 0;
        return;
    }
    for (int i = 0; i < maxClouds; ++i) {
        clouds[i].particleCount = 0;
        size_t bytes = sizeof(CloudParticle) * static_cast<size_t>(maxCloudParticles);
        // Each cloud owns its particle array. It is null when the particle limit is 0 or memory
        // runs out, and loading continues with the next cloud, so test the pointer before use.
        clouds[i].particles = bytes ? static_cast<CloudParticle*>(ShellNew(bytes)) : nullptr;
        if (clouds[i].particles) std::memset(static_cast<void*>(clouds[i].particles), 0, bytes);
    }
}

void CloudField::Free() {
    if (clouds) {
        // The particle arrays go first, because their pointers live in the cloud array.
        for (int i = 0; i < maxClouds; ++i)
            if (clouds[i].particles) ShellDelete(clouds[i].particles);
        ShellDelete(clouds);
    }
    clouds = nullptr;
}
