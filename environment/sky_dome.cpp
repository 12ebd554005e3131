/*
 * Builds the sky as 45-degree sectors around the camera, each with an upper mesh, a lower mesh and
 * a strip of horizon clouds. Load makes the upper and lower meshes from the ini file, and
 * SelectHorizonClouds adds the strips and their materials when a weather first needs them.
 * Recolour then paints the vertices from the current lighting set and the twilight glow in g_Sky,
 * and sets the offset with which the draw methods queue the meshes. It has to run again after the
 * lighting or the camera altitude changes.
 */
#include "environment/sky_dome.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "environment/sky_materials.h"
#include "environment/sky_state.h"
#include "environment/texture_names.h"

namespace {

constexpr float SECTOR_RADIANS = 0.78539819f;  // 45 degrees

ColorVertex* _Vertices(DynamicMeshClass* mesh) { return static_cast<ColorVertex*>(mesh->GetRecord()->mesh.vertices); }

void _SetColour(ColorVertex& vertex, const float rgb[3], float alpha) {
    vertex.red = rgb[0];
    vertex.green = rgb[1];
    vertex.blue = rgb[2];
    vertex.alpha = alpha;
}

// The two triangles of panel j between ring a and ring a + 1, diagonals alternating.
uint16_t* _BandPanel(uint16_t* out, int j, int a, int n, bool swapped) {
    // Vertices lie ring after ring, n to a ring, so p and q share a column: n = 9, ring 1 and
    // panel 2 give 11 and 20.
    int p = a * n + j, q = p + n;
    if (!swapped) {
        const int tri[6] = {p, q, p + 1, q, q + 1, p + 1};
        for (int v : tri) *out++ = static_cast<uint16_t>(v);
    } else {
        const int tri[6] = {p, q, q + 1, p, q + 1, p + 1};
        for (int v : tri) *out++ = static_cast<uint16_t>(v);
    }
    return out;
}

}  // namespace

void SkyDome::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // Zero is a real weather type, so -1 has to stand for none, or the first selection of type 0
    // would be ignored.
    selectedWeather = -1;
}

// Call it before Load, which scales the heights by this distance and builds the rings with it.
// Meshes that exist already keep their size.
void SkyDome::SetVisibleDistance(float distance) {
    radius = distance;
    visibleDistanceSet = 1;
}

void SkyDome::Load(IniFileClass* ini) {
    Free();
    float skyDistance = ini->GetFloat("Sky", "SkyDistance", 80000.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    heightPosition = ini->GetFloat("Sky", "SkyHeightPosition", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    panelHeight = ini->GetFloat("Sky", "SkyPanelHeight", 10000.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    horizonVertexHeight = ini->GetFloat("Sky", "HorizonVertexHeight", 0.15f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    panelCount = ini->GetInt("Sky", "SkyPanelCount", 8);
    // Each sector's mesh holds 3 (count + 1) + 1 vertices and 15 count indices in 16 bits.
    if (panelCount < 1 || panelCount > 1000) {
        DebugTrace("Sky SkyPanelCount %d of %s out of range: 8 used", panelCount, ini->GetName());
        panelCount = 8;
    }
    // One more vertex than panels, because the closing edge of a sector needs a column of its own.
    ringSize = static_cast<int16_t>(panelCount + 1);
    LoadMaterialKey(&skyMaterial, ini, "Sky", "SkyMaterial");
    LoadMaterialKey(&horizonCloudTemplate, ini, "Sky", "HorizonCloud");
    ReadTextureNameFormat(ini, "Sky", "HorizonCloudTexture", 2, horizonCloudFormat, sizeof horizonCloudFormat);
    if (visibleDistanceSet && skyDistance != 0.0f) {
        // Keeps the proportions of the dome: a visible distance of 40000 against a sky distance of
        // 80000 halves both heights.
        float scale = radius / skyDistance;
        heightPosition *= scale;
        panelHeight *= scale;
    } else {
        radius = skyDistance;
    }
    for (int k = 0; k < SKY_SECTORS; ++k) _BuildSector(k);
}

// Writes three rings from top to bottom and then a single tip vertex at index 3n on the vertical
// axis. Heights are multiples of the panel height. Directions are stored for the upper mesh alone,
// since only its rings receive the twilight glow.
void SkyDome::_FillRings(DynamicMeshClass* mesh, int sector, const float heights[3], float tip, float tipV, bool upperMesh) {
    const int n = ringSize, c = panelCount;
    ColorVertex* vertices = _Vertices(mesh);
    float* directions = upperMesh ? ringDirections[sector] : nullptr;
    for (int ring = 0; ring < 3; ++ring) {
        float z = heights[ring] * panelHeight + heightPosition;
        for (int j = 0; j <= c; ++j) {
            // Measured from the y axis towards x: sector 1, panel 4 of 8 gives 1.5 * 45 = 67.5
            // degrees. The last column of one sector falls on the first of the next, which leaves
            // no gap.
            float a = (static_cast<float>(sector) + static_cast<float>(j) / static_cast<float>(c)) * SECTOR_RADIANS;
            ColorVertex& v = vertices[ring * n + j];
            v.x = std::sin(a) * radius;
            v.y = std::cos(a) * radius;
            v.z = z;
            v.red = v.green = v.blue = v.alpha = 1.0f;
            v.u = static_cast<float>(j) / static_cast<float>(c);
            // The ring at height 1 gets 0 and the one at height 0 gets 1; the lowest ring, at -1,
            // runs on to 2.
            v.v = 1.0f - heights[ring];
            if (directions) {
                float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                float* d = directions + 3 * (ring * n + j);
                // A vertex at the origin has no direction; zeros keep it free of glow and avoid a
                // division by zero.
                d[0] = length > 0.0f ? v.x / length : 0.0f;
                d[1] = length > 0.0f ? v.y / length : 0.0f;
                d[2] = length > 0.0f ? v.z / length : 0.0f;
            }
        }
    }
    ColorVertex& end = vertices[3 * n];
    end.x = end.y = 0.0f;
    end.z = tip;
    end.red = end.green = end.blue = end.alpha = 1.0f;
    end.u = 0.0f;
    end.v = tipV;

    uint16_t* index = mesh->GetRecord()->mesh.indices;
    for (int j = 0; j < c; ++j) {
        bool odd = j & 1;
        index = _BandPanel(index, j, 0, n, odd);
        // The second band turns its diagonals the other way round.
        int p = n + j, q = 2 * n + j;
        const int even[6] = {p, q + 1, p + 1, p, q, q + 1};
        const int oddPanel[6] = {p, q, p + 1, q, q + 1, p + 1};
        const int* tri = odd ? oddPanel : even;
        for (int i = 0; i < 6; ++i) *index++ = static_cast<uint16_t>(tri[i]);
        int cap = 3 * n;
        // The tip closes the top ring of an upper mesh but the bottom ring of a lower one. With
        // two bands of six indices, this makes the 15 per panel that the mesh was created with.
        const int closing[3] = {upperMesh ? j : 2 * n + j, upperMesh ? j + 1 : 2 * n + j + 1, cap};
        for (int v : closing) *index++ = static_cast<uint16_t>(v);
    }
    // Has to follow the vertex writes, as DrawLower tests the resulting sphere for visibility.
    mesh->UpdateSphere();
}

void SkyDome::_BuildSector(int k) {
    const int n = ringSize, c = panelCount;
    // Three floats for each of the 3n ring vertices; the tip has no entry.
    ringDirections[k] = static_cast<float*>(ShellNew(sizeof(float) * 3 * 3 * static_cast<size_t>(n)));
    const float hvh = horizonVertexHeight;
    // The middle ring lies halfway between the top and the horizon ring: 0.15 gives 1, 0.575 and
    // 0.15.
    const float upperHeights[3] = {1.0f, hvh + (1.0f - hvh) * 0.5f, hvh};
    // Starts at the height where the upper mesh ends, so the two share an edge, and Recolour gives
    // both sides the same colour.
    const float lowerHeights[3] = {hvh, 0.0f, -1.0f};
    // Eight panels need 3 * 9 + 1 = 28 vertices and 15 * 8 = 120 indices. A mesh that could not be
    // created stays null, and later steps skip it.
    upper[k] = CreateSkyMesh(3 * n + 1, 15 * c, &skyMaterial);
    if (upper[k]) _FillRings(upper[k], k, upperHeights, radius, 0.0f, true);
    lower[k] = CreateSkyMesh(3 * n + 1, 15 * c, &skyMaterial);
    // The tip has the same height as the lowest ring, so the bottom is flat.
    if (lower[k]) _FillRings(lower[k], k, lowerHeights, heightPosition - panelHeight, 1.0f, false);
}

void SkyDome::Free() {
    for (int k = 0; k < SKY_SECTORS; ++k) {
        DestroySkyMesh(&upper[k]);
        DestroySkyMesh(&lower[k]);
        // The strips go before the materials below, because their mesh records point to them.
        DestroySkyMesh(&horizonClouds[k]);
        if (ringDirections[k]) ShellDelete(ringDirections[k]);
        ringDirections[k] = nullptr;
        for (int w = 0; w < SKY_WEATHER_TYPES; ++w) {
            MaterialRecord*& material = horizonCloudMaterials[w][k];
            if (!material) continue;
            if (material->stages[0].textureId != -1 && g_Sky.graphics)
                g_Sky.graphics->gfxReleaseTexture(material->stages[0].textureId);
            ShellDelete(material);
            material = nullptr;
        }
    }
    // Makes the next selection rebuild the strips even if the weather has not changed.
    selectedWeather = -1;
}

void SkyDome::SelectHorizonClouds(int weatherType, const char* folder) {
    // The panel count is zero between Reset and Load, when there is no geometry to build from.
    if (weatherType == selectedWeather || weatherType < 0 || weatherType >= SKY_WEATHER_TYPES || panelCount < 1) return;
    const int n = ringSize, c = panelCount;
    for (int k = 0; k < SKY_SECTORS; ++k) {
        // The strip of a sector is built once and serves all weather types; a change of weather
        // only exchanges its material.
        if (!horizonClouds[k]) {
            // Created without a material, which is attached at the end of the loop once it exists.
            horizonClouds[k] = CreateSkyMesh(2 * n, 6 * c, nullptr);
            if (!horizonClouds[k]) continue;
            ColorVertex* vertices = _Vertices(horizonClouds[k]);
            for (int ring = 0; ring < 2; ++ring) {
                for (int j = 0; j <= c; ++j) {
                    float a = (static_cast<float>(k) + static_cast<float>(j) / static_cast<float>(c)) * SECTOR_RADIANS;
                    ColorVertex& v = vertices[ring * n + j];
                    v.x = std::sin(a) * radius;
                    v.y = std::cos(a) * radius;
                    // The strip spans one panel height, its upper edge level with the top ring of
                    // the dome.
                    v.z = ring == 0 ? panelHeight + heightPosition : heightPosition;
                    v.red = v.green = v.blue = v.alpha = 1.0f;
                    v.u = static_cast<float>(j) / static_cast<float>(c);
                    v.v = static_cast<float>(ring);
                }
            }
            uint16_t* index = horizonClouds[k]->GetRecord()->mesh.indices;
            for (int j = 0; j < c; ++j) index = _BandPanel(index, j, 0, n, j & 1);
            horizonClouds[k]->UpdateSphere();
        }
        MaterialRecord*& material = horizonCloudMaterials[weatherType][k];
        // Materials are kept per weather and sector until Free, so going back to an earlier
        // weather loads nothing again.
        if (!material) {
            material = static_cast<MaterialRecord*>(ShellNew(sizeof(MaterialRecord)));
            if (!material) continue;
            std::memcpy(static_cast<void*>(material), &horizonCloudTemplate, sizeof *material);
            // The copy drops the template's textures, so that stage 0 can take the sector's own
            // image, which Free releases.
            ClearMaterialTextures(material);
        }
        if (material->stages[0].textureId == -1) {
            char name[TEXTURE_NAME_SIZE];
            // Weather and sector count from 1 in the texture names: type 0 in sector 0 asks for 1
            // and 1.
            if (MakeTextureName(name, folder, horizonCloudFormat, weatherType + 1, k + 1)) SetStageTexture(material, name, 2);
        }
        horizonClouds[k]->GetRecord()->mesh.material = material;
    }
    selectedWeather = weatherType;
}

void SkyDome::Recolour(float cameraAltitude) {
    const LightingSet* c = g_Sky.current;
    if (!c) return;
    const int n = ringSize, cnt = panelCount;
    float middle[3], glowMiddle[3];
    for (int i = 0; i < 3; ++i) {
        middle[i] = (c->skyColor[i] + c->horizonColor[i]) * 0.5f;
        glowMiddle[i] = (g_Sky.skyGlow[i] + g_Sky.horizonGlow[i]) * 0.5f;
    }
    // In the order of the upper rings, top to horizon, so the ring number picks both the colour
    // and its glow.
    const float* ringColours[3] = {c->skyColor, middle, c->horizonColor};
    const float* ringGlows[3] = {g_Sky.skyGlow, glowMiddle, g_Sky.horizonGlow};
    for (int k = 0; k < SKY_SECTORS; ++k) {
        if (upper[k]) {
            ColorVertex* v = _Vertices(upper[k]);
            for (int ring = 0; ring < 3; ++ring) {
                for (int j = 0; j <= cnt; ++j) {
                    ColorVertex& vertex = v[ring * n + j];
                    _SetColour(vertex, ringColours[ring], 1.0f);
                    if (!g_Sky.twilight || !ringDirections[k]) continue;
                    const float* d = ringDirections[k] + 3 * (ring * n + j);
                    // For a unit sun direction this is the cosine of the angle to the sun. A
                    // vertex 60 degrees away has w = 0.5, so red 0.2 under glow 0.8 becomes 0.5;
                    // from 90 degrees on nothing is added.
                    float w = g_Sky.sunDirection[0] * d[0] + g_Sky.sunDirection[1] * d[1] + g_Sky.sunDirection[2] * d[2];
                    if (w <= 0.0f) continue;
                    const float* g = ringGlows[ring];
                    vertex.red = (1.0f - w) * vertex.red + w * g[0];
                    vertex.green = (1.0f - w) * vertex.green + w * g[1];
                    vertex.blue = (1.0f - w) * vertex.blue + w * g[2];
                }
            }
            _SetColour(v[3 * n], c->skyColor, 1.0f);
        }
        if (lower[k]) {
            ColorVertex* v = _Vertices(lower[k]);
            for (int j = 0; j <= cnt; ++j) {
                if (upper[k]) {
                    // Copies the finished colour of the shared edge, glow included, so the upper
                    // mesh must be painted first or a seam would show at the horizon.
                    const ColorVertex& top = _Vertices(upper[k])[2 * n + j];
                    v[j].red = top.red;
                    v[j].green = top.green;
                    v[j].blue = top.blue;
                    v[j].alpha = 1.0f;
                } else {
                    _SetColour(v[j], c->horizonColor, 1.0f);
                }
                // Everything under the horizon ring takes the fog colour, so the dome runs into
                // the fogged ground.
                _SetColour(v[n + j], c->fogColor, 1.0f);
                _SetColour(v[2 * n + j], c->fogColor, 1.0f);
            }
            _SetColour(v[3 * n], c->fogColor, 1.0f);
        }
        if (horizonClouds[k]) {
            ColorVertex* v = _Vertices(horizonClouds[k]);
            // The strips fade as the camera enters the cloud and are fully transparent at a factor
            // of 1.
            for (int i = 0; i < 2 * n; ++i) _SetColour(v[i], c->cloudColor, 1.0f - c->inCloudFactor);
        }
    }
    offset[0] = offset[1] = 0.0f;
    // The dome sinks by a tenth of the camera altitude: at 5000 it sits 500 lower, so the horizon
    // drops as the camera climbs.
    offset[2] = -0.1f * cameraAltitude;
}

// Returns false without a camera, and the array is then not filled, so callers must stop there.
bool SkyDome::_SectorsToDraw(bool out[SKY_SECTORS]) {
    CameraBaseClass* camera = g_Sky.camera;
    if (!camera) return false;
    sectorFlags = camera->GetSectorFlags();
    float zenith[3] = {0.0f, 0.0f, panelHeight}, projected[3] = {0.0f, 0.0f, 0.0f};
    camera->ProjectRelative(projected, zenith);
    // With the point overhead on screen, every compass direction can be in view, so the sector
    // flags are overruled. Without flags this is the only way a sector gets drawn.
    bool all = camera->IsOnScreen(projected) != 0;
    for (int k = 0; k < SKY_SECTORS; ++k) out[k] = all || (sectorFlags && sectorFlags[k]);
    return true;
}

void SkyDome::DrawUpper() {
    bool draw[SKY_SECTORS];
    if (!_SectorsToDraw(draw)) return;
    for (int k = 0; k < SKY_SECTORS; ++k)
        if (draw[k] && upper[k]) upper[k]->QueueAtPositionUntested(offset);
}

void SkyDome::DrawLower(int belowClouds) {
    bool draw[SKY_SECTORS];
    if (!_SectorsToDraw(draw)) return;
    CameraBaseClass* camera = g_Sky.camera;
    for (int k = 0; k < SKY_SECTORS; ++k) {
        if (!draw[k]) continue;
        if (lower[k]) {
            const MeshRecord& mesh = lower[k]->GetRecord()->mesh;
            float sphere[4] = {mesh.sphereCentre[0], mesh.sphereCentre[1], mesh.sphereCentre[2], mesh.sphereRadius};
            // The lower mesh must pass a sphere test as well as the sector choice; the cloud strip
            // after it does not depend on that test.
            if (camera->IsSphereVisible(sphere, offset)) lower[k]->QueueAtPositionUntested(offset);
        }
        if (belowClouds && horizonClouds[k]) horizonClouds[k]->QueueAtPositionUntested(offset);
    }
}
