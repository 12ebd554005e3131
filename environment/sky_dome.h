// The sky dome: a camera-centred drum of eight 45-degree sectors, an upper part up to a cap, a
// lower part below the horizon, and a band of horizon clouds textured by the weather. It sinks by
// a tenth of the camera altitude so its horizon stays near the terrain's.
#pragma once
#include <cstdint>

#include "interfaces/material.h"

class IniFileClass;
class DynamicMeshClass;

constexpr int SKY_SECTORS = 8;
constexpr int SKY_WEATHER_TYPES = 5;

class SkyDome {
public:
    float radius;
    float heightPosition;
    float horizonVertexHeight;
    float panelHeight;
    int32_t panelCount;
    int16_t ringSize;
    DynamicMeshClass* upper[SKY_SECTORS];
    DynamicMeshClass* lower[SKY_SECTORS];
    DynamicMeshClass* horizonClouds[SKY_SECTORS];
    float* ringDirections[SKY_SECTORS];  // 3 rings x ringSize unit vectors
    MaterialRecord skyMaterial;
    MaterialRecord horizonCloudTemplate;
    MaterialRecord* horizonCloudMaterials[SKY_WEATHER_TYPES][SKY_SECTORS];
    char horizonCloudFormat[260];
    int32_t selectedWeather;
    int32_t visibleDistanceSet;
    const int32_t* sectorFlags;
    float offset[3];

    void Reset();
    void SetVisibleDistance(float distance);
    // The "Sky" section and the meshes; folder is where the horizon cloud textures are.
    void Load(IniFileClass* ini);
    void Free();
    void SelectHorizonClouds(int weatherType, const char* folder);
    void Recolour(float cameraAltitude);
    void DrawUpper();
    void DrawLower(int belowClouds);

private:
    void _BuildSector(int sector);
    void _FillRings(DynamicMeshClass* mesh, int sector, const float heights[3], float tip, float tipV, bool keepDirections);
    bool _SectorsToDraw(bool out[SKY_SECTORS]);
};
