/*
 * Carries the terrain component from library start to exit, and through each flight in between.
 * Start sets the defaults and the noise table; a terrain must then be selected before
 * terInitTerrainSystem can load it. That call loads the files, derives window and detail sizes
 * from the settings, sets up the detail maps and the tile field, and builds the drawing last.
 * terExitTerrainSystem undoes a flight, and Exit also closes the catalogue and frees the list. The
 * remaining calls pass work to the drawing or read the loaded fields.
 */
#include "terrain/terrain_manager.h"

#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "interfaces/registry.h"

TerrainManagerClass g_TerrainManager;

void TerrainManagerClass::Start() {
    std::memcpy(m_dataPath, ".\\", 3);
    // Seeds the host's generator with 0 first: every run gets the same noise, as long as nothing
    // draws from the generator before this library starts.
    m_noiseTable.Fill();
    m_windowCentreTile = -1;
    m_windowCentreSample = -1;
    m_noiseCentreSample = -1;
    m_selected = nullptr;
    m_catalogue[0] = '\0';
    m_loaded = 0;
}

// The catalogue is closed by its stored name, so this needs neither the selection nor the list
// that go afterwards.
void TerrainManagerClass::Exit() {
    _CloseTerrainCatalogue();
    // The shell's exit frees every block this library still holds; what is left of a terrain
    // and of the list is released here first, so nothing keeps pointers into freed memory.
    m_loaded = 1;
    terUnloadTerrainData();
    terFreeTerrainList();
}

// Returns 0 when nothing is selected or the files do not load; the detail maps and the drawing are
// not built then.
int TerrainManagerClass::terInitTerrainSystem(const TerrainSettings* settings) {
    AcquireComponentAs(ShellRegistry(), "GFX", &m_graphics);
    m_drawing.Release();
    // The settings are copied because some are changed below to suit the terrain; the caller's own
    // stay as they were.
    if (settings) m_settings = *settings;
    else m_settings = TerrainSettings{};
    if (!m_selected) {
        DebugTrace("No terrain selected!");
        return 0;
    }
    if (!LoadTerrainData(m_selected->name, 1)) return 0;

    // Without tile objects no vertices or indices are reserved for them, and the halving further
    // down leaves the zeros as they are.
    if (!m_textureList.hasTileObjects) {
        m_solidObjectVertexCount = m_solidObjectIndexCount = 0;
        m_alphaObjectVertexCount = m_alphaObjectIndexCount = 0;
        m_settings.landfixDensity = 0;
    }
    m_detailMeshSize = m_settings.detailMeshSize;
    if (m_detailMeshSize >= 1) {
        // A centre tile with m_detailMeshSize tiles on each side: size 3 gives a side of 7 and an
        // area of 49. Below 1 there is no window, and the noise texture is switched off with it.
        m_detailWindowSide = 2 * m_detailMeshSize + 1;
        m_detailWindowArea = m_detailWindowSide * m_detailWindowSide;
    } else {
        m_detailWindowSide = m_detailWindowArea = 0;
        m_settings.noiseTexture = 0;
    }
    m_windowCentreTile = -1;
    m_detailCentre[0] = m_detailCentre[1] = -1;
    m_windowCentreSample = -1;
    m_noiseCentreSample = -1;

    // Only this local copy is held down; m_settings keeps the requested level.
    int detailLevel = m_settings.detailLevel;
    if (detailLevel > TERRAIN_FINEST_DETAIL_LEVEL) {
        DebugTrace("Terrain DetailLevel %d is held at %d for the detail maps", detailLevel, TERRAIN_FINEST_DETAIL_LEVEL);
        detailLevel = TERRAIN_FINEST_DETAIL_LEVEL;
    }
    int level = detailLevel + 3;
    // Samples double with each level: detail level 2 gives 2 to the power 5, or 32. Levels of -3
    // and below give 1, so the resolution never reaches zero.
    m_detailResolution = level <= 0 ? 1 : static_cast<int>(std::pow(2.0, level));

    // Has to follow LoadTerrainData, which supplies the tile size, the detail scale and frequency
    // and the textures.
    m_detail.SetUp(m_detailResolution, static_cast<float>(m_tileField.tileSize), m_noiseTable, m_heightField.detailScale,
                   m_heightField.detailFrequency, m_textureList);
    m_tileField.SetUp(m_detailResolution, m_heightField.detailScale, m_heightField, m_textureList);

    // Low density gets half the room for tile objects, settled before the drawing is built.
    if (m_settings.landfixDensity <= 1) {
        m_solidObjectVertexCount /= 2;
        m_solidObjectIndexCount /= 2;
        m_alphaObjectVertexCount /= 2;
        m_alphaObjectIndexCount /= 2;
    }
    m_drawing.Build();
    m_drawing.CreateBatches();
    return 1;
}

// The terrain is unloaded while the graphics component is still held, and only then is that
// released.
int TerrainManagerClass::terExitTerrainSystem() {
    terUnloadTerrainData();
    return ReleaseComponentAs(ShellRegistry(), "GFX", &m_graphics);
}

void TerrainManagerClass::terUpdateTerrain() { m_drawing.Update(); }
void TerrainManagerClass::terRenderTerrain() { m_drawing.Render(); }
void TerrainManagerClass::terSetTerrainFlag() { m_redrawFlag = 1; }
void TerrainManagerClass::terRenderMapTiles() { m_drawing.RenderMapTiles(); }

float TerrainManagerClass::terGetTerrainWidth() { return m_width; }
float TerrainManagerClass::terGetTerrainLength() { return m_length; }
int TerrainManagerClass::terGetHeightGridWidth() { return m_heightField.width; }
int TerrainManagerClass::terGetHeightGridLength() { return m_heightField.length; }
double TerrainManagerClass::terGetHeightGridSpacing() { return m_heightField.spacing; }
int TerrainManagerClass::terGetTileGridWidth() { return m_tileField.width; }
int TerrainManagerClass::terGetTileGridLength() { return m_tileField.length; }
double TerrainManagerClass::terGetTileSize() { return m_tileField.tileSize; }
// Hands out the live samples, not a copy: writing through the pointer changes the terrain, and it
// must not be kept past an unload.
unsigned short* TerrainManagerClass::terGetHeightGrid() { return m_heightField.samples; }
TileRecord* TerrainManagerClass::terGetTileGrid() { return m_tileField.tiles; }
int TerrainManagerClass::terGetTextureCount() { return m_textureList.Count(); }
