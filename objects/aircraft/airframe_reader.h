// The airframe half of an aircraft type's data file: section AircraftData (mass, inertia, centre
// of gravity, reference sizes, the component list), the component sections with their aerodynamic
// coefficients and system lists, and the sections read in the same pass (MissionData,
// FlightControl, DetectSystem, Sound).
#pragma once

class IniFileClass;
struct AircraftTypeEntry;
struct AircraftComponentData;

// Reads the airframe into the entry (whose earlier airframe must have been freed); false when the
// type cannot be flown: no component, more components than an aircraft holds, an empty mass or
// reference size that the flight model cannot divide by, or a system that refuses its data.
// The rating is computed at the end. cockpitPosition (when given) receives the Position of the
// first PILOT_COCKPIT that sets the cockpit position, or zero: the reference point.
bool ReadAirframeData(IniFileClass* ini, AircraftTypeEntry* entry, float cockpitPosition[3]);
// Frees the components, their aerodynamics, systems and detach nodes.
void FreeAirframeData(AircraftTypeEntry* entry);
// What one component record owns.
void FreeComponentRecord(AircraftComponentData* component);
