// The squadrons of SquadronList.ini (in the pilot folder): a squadron's number is its section
// number, 1-based; 0 means no squadron in the records.
#pragma once
#include "core/containers.h"
#include "core/shell.h"

struct SquadronRecord {
    SHELL_ALLOCATED
    char* name;         // owned; null when the key is missing or empty
    char* displayName;  // owned; null likewise
};

class SquadronList {
public:
    ListClass<SquadronRecord> squadrons;

    ~SquadronList() { Free(); }
    void Load();
    void Free();
    // The number of the squadron with that name (any case), searching from the cursor and
    // wrapping; -1 when none or the name is empty.
    int FindSquadron(const char* name);
    // Null below 1 or above the count.
    const char* GetDisplayName(int number);
    int GetCount() const { return squadrons.count; }
};
