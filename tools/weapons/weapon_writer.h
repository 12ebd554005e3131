// Writes weapon records into the weapon data file's form: a u32 count, then per record its u32
// store kind and the kind's fixed-size record, every field little-endian at its file offset and
// the bytes of derived fields 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/weapon_types.h"

// One record (kind word and record) appended to out; the record's StoreKind picks the layout.
// False for a kind outside 0 to 6.
bool AppendWeaponRecord(const WeaponRecord& record, std::vector<uint8_t>* out);
// The whole file of the records.
std::vector<uint8_t> BuildWeaponFile(const std::vector<const WeaponRecord*>& records);
bool WriteWeaponFile(const std::string& path, const std::vector<const WeaponRecord*>& records);

// Records to fill: zeroed, named, of their kind, with no animation.
WarheadWeaponRecord MakeBombRecord(const char* name, const char* fullName);
MissileWeaponRecord MakeMissileRecord(const char* name, const char* fullName);
PodWeaponRecord MakePodRecord(const char* name, const char* fullName);
FuelTankWeaponRecord MakeFuelTankRecord(const char* name, const char* fullName);
