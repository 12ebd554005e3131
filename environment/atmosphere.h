// The standard atmosphere as five altitude tables, and the wind: a base wind set by the mission
// with random gusts and veers from the data file.
#pragma once

class IniFileClass;

class AtmosphereTable {
public:
    int count;
    float step;
    float inverseStep;
    float startAltitude;
    float emptyValue;
    float* values;

    void Reset();
    // count values from start every step metres (an own copy); false without memory.
    bool Build(const float* source, int count, float step, float startAltitude);
    void Free();
    float LookUp(float altitude) const;
};

enum AtmosphereTableIndex {
    TABLE_DENSITY = 0,
    TABLE_TEMPERATURE,
    TABLE_SPEED_OF_SOUND,
    TABLE_INVERSE_SPEED_OF_SOUND,
    TABLE_DENSITY_RATIO_ROOT,
    ATMOSPHERE_TABLE_COUNT,
};

// Builds the five standard tables (every data load).
void BuildStandardAtmosphere(AtmosphereTable tables[ATMOSPHERE_TABLE_COUNT]);

struct WindChange {
    float changeTime;       // seconds between draws
    float changeChance;     // percent
    float speedRate;        // m/s per second
    float speedAmount;      // m/s
    float directionRate;    // degrees per second
    float directionAmount;  // degrees
    float timer;
    float speedOffset;
    float directionOffset;
    float targetSpeedOffset;
    float targetDirectionOffset;
};

class WindModel {
public:
    float baseSpeed;         // m/s
    float baseDirection;     // degrees
    float currentSpeed;
    float currentDirection;  // degrees, 0..360
    float gustingAmount;
    float vector[3];
    WindChange* changes;
    int cursor;
    int changeCount;

    void Reset();
    // BaseWindSection with its consecutive WindChange[nn] entries.
    void Read(IniFileClass* ini);
    void Free();
    // direction radians, speed m/s.
    void SetWind(float direction, float speed, float gusting);
    void Update(float dt);
};
