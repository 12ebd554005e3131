// Fillers of the mission screens' list fields: nations, aircraft types, paint schemes, squadrons
// and aircraft numbers, each with an id list that runs beside the field (entry i has id i); and
// the questions other code asks of an aircraft type's texture sets. None keeps state: each takes
// the host components it needs and gives them back before it returns.
#pragma once
#include <cstdint>

#include "core/containers.h"

class ListFieldInterface;

// Whole numbers in list order, with a cursor for look-ups.
class IdListClass {
public:
    ListClass<void> items;
    int Count() const { return items.count; }
    bool Append(int id);
    // Inserts id before position (appends when position is at or beyond the end).
    bool InsertAt(int position, int id);
    // The id at index; fallback when out of range.
    int Get(int index, int fallback = -1);
    // The index of id: from the cursor to the end, then from the head; -1 when absent.
    int Find(int id);
    void Clear() { items.Clear(); }
};

void FillNationList(ListFieldInterface* list, int playerFlyableOnly, int includeMercenary, IdListClass* ids);
void AddNationToList(ListFieldInterface* list, IdListClass* ids, int nation);
// Selects the entry of id (the first entry when there is none); the id selected.
int SelectListEntryById(ListFieldInterface* list, IdListClass* ids, int id);
// The nation of the selected entry (its name into name when given), -1 when none is selected.
int GetSelectedNation(ListFieldInterface* list, IdListClass* ids, char* name, int size);
// Types sorted by full name: with a cockpit only when asked, in service in year (-1 any), able to
// fly missionType (-1 any).
void FillAircraftList(ListFieldInterface* list, int cockpitOnly, int year, IdListClass* ids, int missionType);
void AddAircraftToList(ListFieldInterface* list, IdListClass* ids, int type);
// The type of the selected entry (its short name into name when given), -1 when none.
int GetSelectedAircraft(ListFieldInterface* list, IdListClass* ids, char* name, int size);
void FillTextureSetList(ListFieldInterface* list, int type);
void FillSquadronList(ListFieldInterface* list, IdListClass* ids, int nation);
// The none entry, then the aircraft numbers of the texture set's "numbers.lst".
void FillAircraftNumberList(ListFieldInterface* list, int type, int textureSet);
void AddAircraftNumberEntry(ListFieldInterface* list, int type, int textureSet, int aircraftNumber);
int FindTextureSetByDirectory(int type, const char* folderName);
int FindTextureSetForNation(int type, int nation);
void GetTextureSetNationAndSquadron(int type, int textureSet, int* nation, int* squadron);

// Walks the lines of an aircraft number list: each ends at its first CR or LF (a CR LF pair
// counts as one line end); an empty line or the end of the text ends the list, and a last line
// without a line end is not part of it. Calls take(line, length) for each; stops early when it
// answers false. Never reads past the terminating zero.
template <class Take> void WalkAircraftNumbers(const char* text, Take take) {
    const char* line = text;
    while (line && *line) {
        const char* end = line;
        while (*end && *end != '\r' && *end != '\n') ++end;
        if (!*end || end == line) return;
        if (!take(line, static_cast<int>(end - line))) return;
        line = end[0] == '\r' && end[1] == '\n' ? end + 2 : end + 1;
    }
}
