// The readers of the aircraft's system sections, one per SystemType that has a class, and what
// they share while one data file is read.
#pragma once
#include "core/geometry.h"

class IniFileClass;
struct AircraftTypeEntry;
struct SeatData;
struct SystemData;

// The state of one pass over a data file.
struct AirframeReadContext {
    IniFileClass* ini;
    AircraftTypeEntry* entry;
    Vector3 origin;           // the file's CGPosition: positions are kept relative to it
    float area;               // S
    float span;               // b
    float chord;              // c = S / b
    float emptyMass;
    float totalFuel;          // MaxFuelAmount of every tank
    int hasCockpitPosition;   // the first PILOT_COCKPIT that sets the cockpit position
    Vector3 cockpitPosition;
    int refused;              // a system's data cannot be used: the type is refused
};

// A body point of the key (three numbers), relative to the reference point.
void ReadBodyPoint(const AirframeReadContext& context, const char* section, const char* key, float out[3]);
// The travel rate (1 / seconds for the full travel) of a time key. A time of 0 or less is an
// instant move: the largest rate, which any frame step turns into the whole travel.
float ReadTravelRate(IniFileClass* ini, const char* section, const char* key, float defaultSeconds);
// Three numbers as written.
void ReadVector(IniFileClass* ini, const char* section, const char* key, float out[3]);
// The index of the key's control name in the library's control list; -1.
int ReadControlIndex(IniFileClass* ini, const char* section, const char* key, const char* defaultName);
// A zero-filled record of size bytes with its SystemType; null without memory.
void* NewSystemRecord(int size, int systemType);

// The record of the section, its SystemType set by the caller; null when it cannot be made.
typedef SystemData* (*SystemReaderFunction)(AirframeReadContext& context, const char* section);

SystemData* ReadControlSurfaceSystem(AirframeReadContext& context, const char* section);
SystemData* ReadHighLiftDeviceSystem(AirframeReadContext& context, const char* section);
SystemData* ReadAirbrakeSystem(AirframeReadContext& context, const char* section);
SystemData* ReadLandingGearSystem(AirframeReadContext& context, const char* section);
SystemData* ReadArresterHookSystem(AirframeReadContext& context, const char* section);
SystemData* ReadPropEngineSystem(AirframeReadContext& context, const char* section);
SystemData* ReadJetEngineSystem(AirframeReadContext& context, const char* section);
SystemData* ReadFixedGunSystem(AirframeReadContext& context, const char* section);
SystemData* ReadFlexibleGunSystem(AirframeReadContext& context, const char* section);
SystemData* ReadGunnerStationSystem(AirframeReadContext& context, const char* section);
SystemData* ReadWeaponStationSystem(AirframeReadContext& context, const char* section);
SystemData* ReadLightSystem(AirframeReadContext& context, const char* section);
SystemData* ReadPilotCockpitSystem(AirframeReadContext& context, const char* section);
SystemData* ReadFuelTankSystem(AirframeReadContext& context, const char* section);
SystemData* ReadJammerSystem(AirframeReadContext& context, const char* section);
SystemData* ReadDecoyDispenserSystem(AirframeReadContext& context, const char* section);
// The seat keys that a gunner station shares with a pilot cockpit.
SystemData* ReadPilotCockpitKeys(AirframeReadContext& context, const char* section, SeatData* data);

// The reader of a SystemType value; null for a type without a class.
SystemReaderFunction SystemReaderOf(int systemType);
// Frees the tables a system record owns, then the record.
void FreeSystemRecord(SystemData* data);
