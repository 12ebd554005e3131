// Section FlightControl of an aircraft type's data file: the speeds, limits and damper constants
// that the flight controls, the AI and the mission planners read.
#pragma once

class IniFileClass;
struct AircraftFlightControlData;

void ReadFlightControlData(IniFileClass* ini, AircraftFlightControlData* out);
