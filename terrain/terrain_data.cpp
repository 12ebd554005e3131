// Loading, saving, unloading and editing a terrain's data.
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/strings.h"
#include "terrain/terrain_images.h"
#include "terrain/terrain_manager.h"

namespace {

// Loads a terrain under a name that leads to four files: a definition INI, the data INI it points
// to, a height field (HFD) and a tile field (TFD). LoadTerrainData first unloads the previous
// terrain, then reads the settings, the texture list and both fields in that order. Other entry
// points save the two fields, or replace them from generated or caller-supplied data without
// touching any INI. They share m_loaded, which decides whether terUnloadTerrainData frees
// anything.
constexpr int kPathSize = 260;
constexpr int kDocumentExtraSpace = 61440;

}  // namespace

// Every key carries a default, so running this on a document without the keys also resets all of
// these members. LoadTerrainData relies on that when the data file is missing.
void TerrainManagerClass::_ReadDataFileKeys(IniFileClass* data) {
    m_meshThresholds[0] = data->GetFloat("TerrainMesh", "TextureThreshold", 0.0f);
    m_meshThresholds[1] = data->GetFloat("TerrainMesh", "LowDetailMeshThreshold", 0.0f);
    m_meshThresholds[2] = data->GetFloat("TerrainMesh", "MedDetailMeshThreshold", 0.0f);
    m_tileToHeightGridRatio = static_cast<int16_t>(data->GetInt("TerrainMesh", "TileToHeightGridRatio", 0));
    m_renderMeshVertexCount = data->GetInt("TerrainMesh", "RenderMeshVertexCount", 0);
    m_renderMeshIndexCount = data->GetInt("TerrainMesh", "RenderMeshIndexCount", 0);
    m_solidObjectVertexCount = data->GetInt("TerrainMesh", "SolidObjectVertexCount", 0);
    m_solidObjectIndexCount = data->GetInt("TerrainMesh", "SolidObjectIndexCount", 0);
    m_alphaObjectVertexCount = data->GetInt("TerrainMesh", "AlphaObjectVertexCount", 0);
    m_alphaObjectIndexCount = data->GetInt("TerrainMesh", "AlphaObjectIndexCount", 0);
    // These two offsets default to non-zero heights, -10 and -5, unlike the keys above.
    m_nonTexturedMeshOffset = data->GetFloat("HeightOffset", "NonTexturedMesh", -10.0f);
    m_texturedMeshOffset = data->GetFloat("HeightOffset", "TexturedMesh", -5.0f);
}

// Returns 1 once both fields are read, 0 when either fails. A failed load leaves m_loaded at 0,
// since the unload clears it and only the end of this method sets it again.
int TerrainManagerClass::LoadTerrainData(const char* name, int build) {
    // The folder changes below, so every return path from here must call PopFolder.
    PushFolder();
    TerrainInterface* terrain = this;
    terrain->terUnloadTerrainData();

    ChangeFolder(m_dataPath);
    char folder[kPathSize];
    GetFileTitle(name, folder, sizeof folder);
    // A missing subfolder is only traced; the load goes on from m_dataPath.
    if (TryChangeFolder(folder)) ChangeFolder(folder);
    else DebugTrace("terrain path %s not found!", folder);

    char definitionName[kPathSize], dataName[kPathSize];
    ReplaceExtension(name, "INI", definitionName, sizeof definitionName);
    IniFileClass definition(definitionName, 0, 0, kDocumentExtraSpace);
    // The definition INI holds just the link to the data INI, which supplies the settings. Without
    // the key dataName is empty, and the defaults branch below runs.
    definition.GetString("Terrain", "DataFile", "", dataName, sizeof dataName, 0);
    IniFileClass data(dataName, 0, 0, kDocumentExtraSpace);

    char dataFile[kPathSize];
    // A DataFile of "desert" is looked for as desert.INI.
    CopyWithDefaultExtension(dataName, "INI", dataFile, sizeof dataFile);
    if (!StrIsEmpty(dataName) && FileExists(dataFile, 0)) {
        _ReadDataFileKeys(&data);
    } else {
        DebugTrace("Unable to find terrain .ini file %s!", dataName);
        // Every default, never the mesh sizes and offsets of the terrain loaded before.
        IniFileClass none(dataName, 0, 1, 0);
        _ReadDataFileKeys(&none);
    }

    // The list must be filled before the build step, which checks the tile field against it and
    // loads its textures.
    m_textureList.LoadList(&data);

    char fieldName[kPathSize];
    ReplaceExtension(name, "HFD", fieldName, sizeof fieldName);
    // Detail data belongs to the height field it was made for.
    m_detail.Free();
    if (!m_heightField.ReadFile(fieldName)) {
        DebugTrace("...unable to load Terrain Height Field %s!", name);
        PopFolder();
        return 0;
    }
    // These four values come from the data INI, not from the HFD file, and fall back to 0.
    m_heightField.detailScale = data.GetFloat("HeightField", "DetailScale", 0.0f);
    m_heightField.detailFrequency = data.GetFloat("HeightField", "DetailFrequency", 0.0f);
    m_heightField.maxHeight = data.GetFloat("HeightField", "MaxHeight", 0.0f);
    m_heightField.minHeight = data.GetFloat("HeightField", "MinHeight", 0.0f);

    ReplaceExtension(name, "TFD", fieldName, sizeof fieldName);
    if (!m_tileField.ReadFile(fieldName)) {
        DebugTrace("...unable to load Terrain Tile Field %s!", name);
        PopFolder();
        return 0;
    }

    // With a build value other than 1 the fields and the texture list are still read, but no
    // textures or images are loaded.
    if (build == 1) {
        m_tileField.ValidateTextures(m_textureList);
        m_textureList.LoadTextures(&data, m_settings.landfixDensity);
        LoadTerrainImages(static_cast<RenderSystemInterface*>(m_graphics), &data, m_textureList, m_settings, m_noiseTable);
    }

    // World size is samples times spacing: 256 samples at spacing 50 give 12800.
    m_width = static_cast<float>(m_heightField.width * m_heightField.spacing);
    m_length = static_cast<float>(m_heightField.length * m_heightField.spacing);
    float tilesWidth = static_cast<float>(m_tileField.width * m_tileField.tileSize);
    double tilesLength = m_tileField.length * m_tileField.tileSize;
    // A mismatch is reported but does not fail the load. 256 samples at spacing 50 match 64 tiles
    // of size 200, both 12800.
    if (tilesWidth != m_width || tilesLength != m_heightField.length * m_heightField.spacing) {
        DebugTrace("...height map (%f x %f) and tile map (%f x %f) sizes do not match!", m_width, m_length,
                   static_cast<double>(tilesWidth), tilesLength);
    }
    m_loaded = 1;
    PopFolder();
    return 1;
}

int TerrainManagerClass::terReloadTerrainData(const char* name, int build) { return LoadTerrainData(name, build); }

void TerrainManagerClass::terUnloadTerrainData() {
    if (!m_loaded) return;
    // Without a terrain every point is outside, so no query reads what a later load has only
    // half replaced.
    m_width = 0.0f;
    m_length = 0.0f;
    m_heightField.Free();
    m_detail.Free();
    m_tileField.Free();
    // The drawing goes before the texture list because its noise patches point at the list's
    // noiseMaterial. The images are released while the list they are looked up with still exists.
    m_drawing.Release();
    ReleaseTerrainImages(static_cast<RenderSystemInterface*>(m_graphics), m_textureList);
    m_textureList.Unload();
    m_loaded = 0;
}

// Writes only the two field files; neither INI is rewritten. It does not enter m_dataPath, so a
// relative name is resolved against the current folder.
void TerrainManagerClass::terSaveTerrainData(const char* name) {
    char fileName[kPathSize];
    ReplaceExtension(name, "HFD", fileName, sizeof fileName);
    m_heightField.WriteFile(fileName);
    ReplaceExtension(name, "TFD", fileName, sizeof fileName);
    m_tileField.WriteFile(fileName);
}

void TerrainManagerClass::_ResetWindow() {
    // No tile or sample has index -1, so none of these centres can be taken for a real one.
    m_windowCentreTile = -1;
    m_windowCentreSample = -1;
    m_noiseCentreSample = -1;
}

// Returns 1 only if both the height field and a matching tile field could be made.
int TerrainManagerClass::terCreateHeightField(float width, float length, float spacing, float scale, float frequency) {
    _ResetWindow();
    m_detail.Free();
    // Set before anything can fail, so that a later unload frees whatever was made.
    m_loaded = 1;
    // The spacing test comes first to keep the division off zero, and the upper bound limits the
    // sample count. Otherwise the count is 0.
    int samplesX = spacing > 0.0f && width / spacing < 65536.0f ? static_cast<int>(width / spacing) : 0;
    int samplesY = spacing > 0.0f && length / spacing < 65536.0f ? static_cast<int>(length / spacing) : 0;
    if (!m_heightField.Generate(m_noiseTable, samplesX, samplesY, spacing, scale, frequency)) {
        // Tiles of the former terrain must not outlive its heights.
        m_tileField.Free();
        return 0;
    }
    m_heightField.Smooth();
    // A tile spans four samples a side: 100 samples at spacing 10 become 25 tiles of size 40.
    // Leftover samples are dropped by the integer division.
    return m_tileField.MakeGenerated(samplesX / 4, samplesY / 4, 4.0 * spacing) ? 1 : 0;
}

void TerrainManagerClass::terSmoothHeightGrid() { m_heightField.Smooth(); }

// Replaces the heights only; the tile field stays as it was.
int TerrainManagerClass::terSetHeights(int width, int length, float spacing, float detailScale,
                                       const unsigned short* samples) {
    _ResetWindow();
    m_detail.Free();
    m_loaded = 1;
    // Written as a negation so that NaN is refused along with zero and negative spacing.
    if (!(spacing > 0.0f)) {
        m_heightField.Free();
        return 0;
    }
    return m_heightField.CopyFrom(width, length, spacing, detailScale, samples) ? 1 : 0;
}

// Replaces the tiles only; the height field and its detail stay as they were.
int TerrainManagerClass::terCreateTileField(int width, int length, float tileSize, const TileRecord* records) {
    _ResetWindow();
    m_loaded = 1;
    return m_tileField.CopyFrom(width, length, tileSize, records) ? 1 : 0;
}
