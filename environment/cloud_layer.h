// The cloud deck of an overcast or inclement sky: a flat field of tiles at the cloud base,
// textured from above or below, fading out toward its rim and following the camera in whole
// tiles. Also the reflection map sets and the pools of 3D cloud records.
#pragma once
#include <cstdint>

#include "interfaces/material.h"

class IniFileClass;
class DynamicMeshClass;

class CloudLayer {
public:
    char topTextureFormat[260];
    char bottomTextureFormat[260];
    DynamicMeshClass* farMesh;
    DynamicMeshClass* nearMesh;
    MaterialRecord topMaterial;
    MaterialRecord bottomMaterial;
    float offset[3];
    int32_t tileCount;
    int32_t nearTileCount;
    float tileSize;
    float inverseTileSize;
    float cloudBase;

    void Reset();
    void Load(IniFileClass* ini);
    void Free();
    // Builds the deck the first time after a load; later calls only move its base.
    void Build(int weatherType, float base, const char* folder);
    void Recolour(float level);
    // Places the deck under the camera and submits the near tiles; the far tiles are drawn by DrawFar.
    void Place();
    void DrawFar();
    // Tiles of the far mesh for the counts (the whole deck less the central near block).
    static int FarTileCount(int tileCount, int nearTileCount);

private:
    void _FillTiles(DynamicMeshClass* mesh, bool nearTiles);
};

class ReflectionSet {
public:
    int32_t currentSet;
    int32_t sunLightLevels;
    int32_t groupCount;
    int32_t reflectionLevels;
    int32_t* textures;

    void Reset();
    void Load(IniFileClass* ini);
    void Free();
    // The set for the light level, weather and sky; handed to GFX when it changes.
    void Update(float sunLightLevel, int weatherType, int skyOpen);
    // Light index of a level (0 brightest).
    int LightIndex(float sunLightLevel) const;
};

struct CloudParticle {
    float position[3];
    float size;
    float colour[4];
};

struct CloudRecord {
    int32_t particleCount;
    CloudParticle* particles;
};

// Pools of 3D clouds kept for the data file's sizes; nothing fills or draws them yet.
class CloudField {
public:
    int32_t maxClouds;
    int32_t maxCloudParticles;
    MaterialRecord material;
    float horizontalSize;
    float verticalSize;
    float sizeDeviation;
    float particleDensity;
    float particleColor[3];
    float particleSize;
    float particleSizeDeviation;
    float shadowColor[3];
    CloudRecord* clouds;

    void Reset();
    void Load(IniFileClass* ini);
    void Free();
};
