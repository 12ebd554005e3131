// The terrain component: the one static object of Earthworks, registered as TER. It keeps the
// terrain list and the selection, and while a flight runs the selected terrain's height field,
// tile field, detail maps and textures, from which every ground query is answered at once.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "interfaces/ter.h"
#include "terrain/detail_map.h"
#include "terrain/height_field.h"
#include "terrain/noise_table.h"
#include "terrain/terrain_drawing.h"
#include "terrain/terrain_texture_list.h"
#include "terrain/tile_field.h"

class IniFileClass;

class TerrainManagerClass final : public TerrainInterface {
public:
    // TER, in slot order.
    void terLoadTerrainList() override;
    void terFreeTerrainList() override;
    void terSetDataPath(const char* path) override;
    int terGetTerrainCount() override;
    const char* terGetTerrainFullName(int index) override;
    const char* terGetTerrainName(int index) override;
    int terFindTerrain(const char* name) override;
    int terIsDogfightOnly(int index) override;
    int terSelectTerrain(const char* name) override;
    int terGetTerrainFolder(char* out, int size) override;
    int terGetSelectedTerrain(TerrainDesc** out) override;
    int terInitTerrainSystem(const TerrainSettings* settings) override;
    int terExitTerrainSystem() override;
    double terGetBaseHeight(double x, double y) override;
    double terGetSampleHeight(double x, double y) override;
    double terGetGroundHeight(double x, double y) override;
    float terGetTileHeight(double x, double y) override;
    void terGetGroundNormal(double x, double y, float out[3]) override;
    void terGetGroundOrientation(double x, double y, float out[9]) override;
    void terUpdateTerrain() override;
    void terRenderTerrain() override;
    void terSetTerrainFlag() override;
    void terRenderMapTiles() override;
    float terGetTerrainWidth() override;
    float terGetTerrainLength() override;
    int terGetHeightGridWidth() override;
    int terGetHeightGridLength() override;
    double terGetHeightGridSpacing() override;
    int terGetTileGridWidth() override;
    int terGetTileGridLength() override;
    double terGetTileSize() override;
    int terIntersectSegment(const double from[3], const double to[3], SegmentHit* out) override;
    int terHasLineOfSight(const double from[3], const double to[3]) override;
    int terIsWater(double x, double y) override;
    double terGetBaseHeight2(double x, double y) override;
    int terReloadTerrainData(const char* name, int build) override;
    void terUnloadTerrainData() override;
    void terSaveTerrainData(const char* name) override;
    int terCreateHeightField(float width, float length, float spacing, float scale, float frequency) override;
    void terSmoothHeightGrid() override;
    int terSetHeights(int width, int length, float spacing, float detailScale, const unsigned short* samples) override;
    unsigned short* terGetHeightGrid() override;
    int terCreateTileField(int width, int length, float tileSize, const TileRecord* records) override;
    TileRecord* terGetTileGrid() override;
    int terGetTextureCount() override;

    // InitDLL and ExitDLL: the object's start and exit (neither frees the list or the terrain).
    void Start();
    void Exit();

    // Loads the named terrain's files from its folder under the data path; 1 when the height
    // field and the tile field loaded.
    int LoadTerrainData(const char* name, int build);
    // The ground height with the nearest detail sample instead of the interpolated one, so that
    // mesh vertices lie on detail samples.
    float GetMeshHeight(double x, double y);

    // Read by tests through the library's own objects.
    const HeightField& Heights() const { return m_heightField; }
    const TileField& Tiles() const { return m_tileField; }
    const TerrainTextureList& Textures() const { return m_textureList; }
    const TerrainSettings& Settings() const { return m_settings; }
    int DetailResolution() const { return m_detailResolution; }
    int IsLoaded() const { return m_loaded; }
    const TerrainDrawing& Drawing() const { return m_drawing; }
    TerrainDrawing& Drawing() { return m_drawing; }
    // What the data file's TerrainMesh and HeightOffset sections gave (the defaults without it).
    int RenderMeshVertexCount() const { return m_renderMeshVertexCount; }
    int TileToHeightGridRatio() const { return m_tileToHeightGridRatio; }
    float NonTexturedMeshOffset() const { return m_nonTexturedMeshOffset; }
    float TexturedMeshOffset() const { return m_texturedMeshOffset; }

private:
    // Terrain list.
    PointerArrayClass m_terrainList;  // TerrainDesc*
    TerrainDesc* m_selected = nullptr;
    char m_catalogue[260] = "";
    char m_dataPath[260] = ".\\";

    float m_width = 0.0f;
    float m_length = 0.0f;
    int32_t m_renderMeshVertexCount = 0;
    int32_t m_renderMeshIndexCount = 0;
    int32_t m_solidObjectVertexCount = 0;
    int32_t m_solidObjectIndexCount = 0;
    int32_t m_alphaObjectVertexCount = 0;
    int32_t m_alphaObjectIndexCount = 0;
    TerrainSettings m_settings = {};
    int32_t m_redrawFlag = 0;

    HeightField m_heightField;
    TileField m_tileField;
    TerrainDetail m_detail;
    NoiseTable m_noiseTable = {};
    TerrainTextureList m_textureList;

    int32_t m_windowCentreTile = -1;
    int32_t m_detailCentre[2] = {-1, -1};
    int32_t m_windowCentreSample = -1;
    int32_t m_noiseCentreSample = -1;
    float m_nonTexturedMeshOffset = -10.0f;
    float m_texturedMeshOffset = -5.0f;
    int32_t m_loaded = 0;
    int32_t m_tileToHeightGridRatio = 0;
    float m_meshThresholds[3] = {};
    int32_t m_detailMeshSize = 0;
    int32_t m_detailWindowSide = 0;
    int32_t m_detailWindowArea = 0;
    int32_t m_detailResolution = 0;

    void* m_graphics = nullptr;  // GFX while a flight's terrain is up; drawn by the drawing side
    // Declared last: it holds a reference to this object and is built from its members.
    TerrainDrawing m_drawing{*this};
    friend class TerrainDrawing;

    // Terrain list.
    TerrainDesc* _Entry(int index);
    TerrainDesc* _ReadTerrainDesc(const char* folderName);
    void _FreeTerrainDesc(TerrainDesc* desc);
    void _OpenTerrainCatalogue();
    void _CloseTerrainCatalogue();

    // Loading.
    void _ReadDataFileKeys(IniFileClass* data);
    void _ResetWindow();

    // Ground queries.
    bool _IsOutside(double x, double y) const;
    int _IsWaterTile(const TileRecord* tile, float u, float v);
    float _GroundHeight(double x, double y, bool nearestDetail);
    void _DetailNormal(double x, double y, float out[3]);
    void _DetailOrientation(double x, double y, float out[9]);

    // Segment tests.
    enum SegmentSide { SIDE_ABOVE, SIDE_BELOW, SIDE_INSIDE };
    SegmentSide _ClassifyRange(const double p[3], int tileIndex) const;
    SegmentSide _ClassifySample(const double p[3]);
    int _ClassifySegment(const double a[3], const double b[3]);
    int _SightWalk(const double a[3], const double b[3], SegmentHit* hit);
    void _InterpolateHit(const double p[3], const double q[3], double out[3]);
    void _OutsideHit(const double from[3], const double to[3], SegmentHit* out) const;
    double _SightStep() const;
};

// The library's one terrain component.
extern TerrainManagerClass g_TerrainManager;
