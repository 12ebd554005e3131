// Value tables: 256 samples of a quantity over the age fraction 0..1, read from the keys of a
// table named T ("ParticleColor", "ParticleSize", "EmissionVelocity", "RadialVelocity").
#pragma once
#include "particles/particle_types.h"

class IniFileClass;

enum ValueKind { VALUE_SCALAR = 1, VALUE_VECTOR = 3, VALUE_COLOR = 4 };

// Fills table from "<T>TableType" (CONSTANT, LINEAR or TABLE) and its value keys, and
// "<T>Deviation". Sample indices taken from the file's times are kept within the table.
void ReadValueTable(ValueTable* table, ValueKind kind, IniFileClass* ini, const char* section, const char* name);

// The sample at age fraction t, with the table's deviation drawn as each kind takes it.
float EvaluateScalar(const ValueTable& table, float t);
void EvaluateVector(const ValueTable& table, float t, float out[3]);
void EvaluateColor(const ValueTable& table, float t, float out[4]);
