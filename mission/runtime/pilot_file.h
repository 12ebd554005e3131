// The current pilot of the host's pilot list and the pilot's file. Nothing is kept between
// calls: each operation borrows the pilot list from MMG, works and gives it back.
#pragma once

#include <string>

#include "mission/world/pilot_record.h"

class IniFileClass;
struct PilotRosterRecord;

// Reads the current pilot's file into out. True only when the current pilot has a section and
// the whole record came from an existing file; a short or missing file fills what it holds.
bool LoadCurrentPilotRecord(PilotRecord* out);
// Writes the record over the current pilot's file (through a temporary file, so a failed write
// never leaves half a record) and renews the pilot's display name in the list. Nothing is
// written, and false returned, when no pilot section is current. A pilot file or list that could
// not be written is said in *failure (when given), for the player.
bool SaveCurrentPilotRecord(const PilotRecord* record, std::string* failure = nullptr);
// Adds the whole seconds of a flight to a pilot's flight time (hours held at their largest).
void AddFlightTime(PilotStatistics& stats, float seconds);
// The current pilot's names (each cut to size) and rank; untouched when there is no file.
void GetCurrentPilotName(char* firstName, char* lastName, int* rank, int size);
// The roster line of the player: rank, missions, flight hours, kills and names.
void GetCurrentPilotSummary(PilotRosterRecord* out);
// A display name that no pilot numbered before pilotNumber uses (all pilots when it is 0 or
// less): baseName, else "baseName(n)". Returns the number of pilot sections plus 1.
int MakeUniquePilotDisplayName(IniFileClass* list, const char* baseName, char* out, int size, int pilotNumber);
// The section number of the current pilot: PilotID limited to the sections present (0: none).
int CurrentPilotNumber(IniFileClass* list);
