// Recording TER: a terrain whose queries are configurable answers. Heights ("terGetBaseHeight",
// "terGetSampleHeight", "terGetGroundHeight", "terGetTileHeight"), "terIsWater",
// "terHasLineOfSight" (default 1), "terIntersectSegment" (default 1, no hit), the extents and grid
// sizes, the list answers and "terInitTerrainSystem" (default 1) all answer what a test set;
// the normal points straight up and the orientation is the identity. A test may hand out a
// TerrainDesc of its own as the selection (selected).
#pragma once
#include "interfaces/ter.h"
#include "tests/support/fake_registration.h"

class FakeTerrain final : public TerrainInterface {
public:
    CallLog log;
    CallAnswers answers;
    TerrainDesc* selected = nullptr;
    // What the last terInitTerrainSystem was given (all zero before, or when given null).
    TerrainSettings settings{};
    // Where a hit lies when "terIntersectSegment" answers 0.
    double hitPoint[3] = {0.0, 0.0, 0.0};

    bool Register(Host& host) { return RegisterFakeAs<TerrainInterface>(host, "TER", this); }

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
};
