// Airfields: a target area holding a runway target and an airfield data file. Up to four runways
// with their touchdown, take-off, parking and taxi points, one model for the whole field chosen by
// its heading, and light sets drawn as camera-facing quads when the light falls. Each airfield
// picks its active runway from the wind at mission start.
#pragma once
#include <cstdint>

#include "interfaces/material.h"

class DynamicMeshClass;
class IniFileClass;
class ModelClass;
class TargetClass;
struct DynamicMeshRecord;

constexpr int AIRFIELD_MAXIMUM_RUNWAYS = 4;
constexpr int RUNWAY_SPOTS = 16;

struct RunwaySpot {
    float heading;
    float x;
    float y;
};

// Points are (x, y) in world axes relative to the area centre; headings in radians, world axes.
struct Runway {
    float heading;
    float length;
    float width;
    float offset[2];
    float touchDownHead[2];
    float touchDownTail[2];
    float takeOffHead[2];
    float takeOffTail[2];
    RunwaySpot parking[RUNWAY_SPOTS];
    RunwaySpot taxiHead[RUNWAY_SPOTS];
    RunwaySpot taxiTail[RUNWAY_SPOTS];
    // How many of each kind of spot the field's file gives (the rest are zero).
    int16_t parkingCount;
    int16_t taxiHeadCount;
    int16_t taxiTailCount;
};

struct LightSet {
    float color[3];
    float height;          // metres above the airfield's ground height
    float size;
    uint32_t directional;
    float direction[3];
    int32_t count;
    float* points;         // owned: count (x, y) pairs, world axes relative to the area centre
    DynamicMeshClass* mesh;
    DynamicMeshRecord* record;
    MaterialRecord material;
    float groundHeight;
    float lightOn;         // the set is lit below this light level

    void CreateMesh(float ground);
    void Draw(float centreX, float centreY);
};

// Reads a LightSet%03d section of an airfield data file (points turned by the airfield heading).
void ReadLightSet(LightSet* set, IniFileClass* ini, const char* section, float airfieldHeading);
// The size factor of a light d metres (estimated) from the camera: 10 .. 120.
float LightDistanceScale(float estimatedDistance);
// The square-root-free distance estimate of a camera-relative point.
float EstimateLightDistance(const float q[3]);

class AirfieldClass {
public:
    int32_t ownerArea;
    int32_t linkedArea;   // nearest area without a runway target; -1 until set
    int16_t activeRunway; // -1 none
    uint16_t reversed;    // 1: the active runway is used against its heading
    int16_t runwayCount;
    Runway runways[AIRFIELD_MAXIMUM_RUNWAYS];
    int16_t numSquadrons;
    uint16_t ready;
    float heading;        // of the area's first runway target
    float groundHeight;
    char* modelName;      // owned or null
    ModelClass* model;
    TargetClass* runwayTarget;
    int32_t lightSetCount;
    LightSet** lightSets; // owned

    void SetActiveRunway(float windDirection);
    float GetActiveRunwayHeading() const;
    const Runway* GetActiveRunway() const;
    void CreateModels(float ground);
    void ReleaseModels();
    void Draw(float centreX, float centreY);
    bool IsOnRunway(float dx, float dy) const;
    const Runway* FindRunwayAt(float dx, float dy) const;
    void FreeLightSets();
    void Clear();
};

// Reads the airfield data file of an area (runways, model name, light sets) with heading h.
void ReadAirfield(AirfieldClass* airfield, IniFileClass* areaIni, const char* areaSection, const char* fileName,
                  float heading);
