// The weapon data file: a u32 record count, then per record a u32 store kind (0 to 6) and the
// kind's fixed-size record (WEAPON_RECORD_FILE_SIZES), little-endian. Each record is read field by
// field into the in-memory record of its kind; the derived fields start empty (ids -1, pointers
// null, values 0) and are filled at load and when the type is prepared.
#pragma once
#include <cstdint>

#include "interfaces/weapon_types.h"

class PointerArrayClass;

// The largest record of any kind in the file.
constexpr int WEAPON_RECORD_MAX_FILE_SIZE = 1156;

// A new record (ShellNew) of the kind from the record's size bytes; null for an unknown kind, too
// few bytes or no memory. The record's own StoreKind always names the kind it was read as.
WeaponRecord* ParseWeaponRecord(int kind, const uint8_t* bytes, int size);
// Frees a record made by ParseWeaponRecord.
void FreeWeaponRecord(WeaponRecord* record);

// Reads the whole open FMG file into records (appended). Returns 1 when every counted record was
// read, 0 when the reading stopped early (the records read so far stay). path names the file in
// the traces.
int ReadWeaponRecords(int handle, const char* path, PointerArrayClass* records);

// The record's price from its own fields (pods: from their sub-weapon's price, which must be
// resolved first; an unknown sub-weapon counts for nothing).
float WeaponPrice(const WeaponRecord* record);
// The three seeker values of a bomb or missile from its angles.
void DeriveSeekerValues(WarheadWeaponRecord* record);
