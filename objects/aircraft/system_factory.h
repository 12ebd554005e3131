// The aircraft's system types and the factory that makes a system object from a type record.
#pragma once

class ObjectSystemClass;
struct SystemData;
struct UnitState;

constexpr int SYSTEM_TYPES = 26;
extern const char* const SYSTEM_TYPE_NAMES[SYSTEM_TYPES];

// The SystemType value of a name (ignoring case); -1 for an empty or unknown name.
int FindSystemType(const char* name);
// A system object for the record, or null: for a type without a class, a value outside the table,
// or without memory.
ObjectSystemClass* CreateAircraftSystem(SystemData* data, UnitState* state);
