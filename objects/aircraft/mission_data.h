// The mission data of an aircraft type (section MissionData of its data file): what missions,
// generators and the campaign ask of a type, and its rating, a combat strength computed from the
// type data.
#pragma once
#include <cstdint>

class IniFileClass;
struct AircraftMissionData;
struct AircraftTypeEntry;

void ReadAircraftMissionData(IniFileClass* ini, AircraftMissionData* out);
// The key's comma-separated mission type names as a mask (bit n for mission type n); names not in
// the list are ignored.
uint32_t ReadRoleMask(IniFileClass* ini, const char* section, const char* key);
// After the whole data file is read: the rating from mass, wing area, radius, speed, radar,
// manoeuvre limit, engines, guns and stations.
void ComputeTypeRating(AircraftTypeEntry* entry);
// Bit role (taken modulo 32) of the primary roles, or of either mask unless primaryOnly.
int HasMissionRole(const AircraftMissionData& data, int role, int primaryOnly);
// Whether the type flies at that start hour.
int IsAllowedAtHour(const AircraftMissionData& data, int hour);
