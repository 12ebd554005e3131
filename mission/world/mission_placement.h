// Turning a flight or ground group into its member records: the members' copies of the group's
// settings, their places in formation, the start on the ground, and the racetrack a carrier
// without a route steams. The formation objects create one object per member record.
#pragma once
#include "interfaces/mission_records.h"

class FormationTableClass;
class IniFileClass;
struct GroundTypeRecord;

// Names of the record enumerations as mission files write them (any case). Unknown or empty
// names read as the first value, a training standard as NORMAL.
extern const char* const MISSION_TYPE_NAMES[17];
extern const char* const MISSION_SUBTYPE_NAMES[7];
extern const char* const WAYPOINT_TYPE_NAMES[10];
extern const char* const GROUND_COMMAND_NAMES[7];
extern const char* const TRAINING_STANDARD_NAMES[3];
extern const char* const WEATHER_TYPE_NAMES[5];
int FindRecordName(const char* const* names, int count, const char* name, int unknown);
// The MissionType named by a key of an options file (SWEEP when empty or unknown).
int ReadMissionType(IniFileClass* ini, const char* section, const char* key);

// Members 0 .. Size - 1 (Size clamped to 0..31) get the flight's type, start position, flags
// and markings, aircraft numbers counting on from AircraftNumber modulo 100, and its loadout.
void FillFlightMembers(AircraftMission* flight);
// Airborne start: every member at its formation offset, rotated by the flight's heading.
void PlaceFlightInFormation(AircraftMission* flight, FormationTableClass* formations);
void PlaceGroundInFormation(GroundMission* group, FormationTableClass* formations);
// Start on the ground from a carrier deck, a single aircraft of a mission file, or at the take-off
// area's airfield (parking spots, or the active runway's take-off end and taxi spots); false when
// that area has no airfield with an active runway.
bool PlaceFlightOnGround(AircraftMission* flight, bool generatedMission);
// The racetrack of a carrier group without waypoints, into the wind (windDirection radians),
// from its type's speed (m/s) and turn rate (rad/s); the units are then placed in formation. A
// turn rate of 0 or less gives no racetrack. True when the route was made.
bool GiveCarrierRoute(GroundMission* group, float speed, float turnRate, float windDirection,
                      FormationTableClass* formations);
// The carrier group a flight operates from (nearest to its deck point), or null.
GroundMission* FindCarrierOfFlight(AircraftMission* flight, ListClass<GroundMission>* groups);
