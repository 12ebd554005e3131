// Field-by-field access to a campaign save through FMG for the units' and forces' blocks: each
// call moves one little-endian field and answers whether it moved whole. A text is read into a
// bounded, terminated buffer whatever the file holds.
#pragma once
#include <cstdint>

bool UnitFileWriteInt(int file, int32_t value);
bool UnitFileReadInt(int file, int32_t* value);
// The same for a field a turn only ever writes within minimum..maximum: false (the save is
// damaged) for a value outside, as for one cut short.
bool UnitFileReadIntWithin(int file, int32_t* value, int32_t minimum, int32_t maximum);

// What a turn writes into a save: amounts (supply, morale, ratings, stocks, missions of a war) as
// the campaign's files give them, counts of a unit's aircraft, pilots or vehicles, and indices of
// areas, records and aircraft numbers.
constexpr int32_t SAVE_MOST_AMOUNT = 1000000;
constexpr int32_t SAVE_MOST_UNITS = 1000;
constexpr int32_t SAVE_MOST_INDEX = 65535;
bool UnitFileWriteFloat(int file, float value);
bool UnitFileReadFloat(int file, float* value);
bool UnitFileWriteU32(int file, uint32_t value);
bool UnitFileReadU32(int file, uint32_t* value);
bool UnitFileWriteU16(int file, uint16_t value);
bool UnitFileReadU16(int file, uint16_t* value);
// A fixed field of size bytes holding text (terminated; the rest zero).
bool UnitFileWriteText(int file, const char* text, int size);
// A fixed field of size bytes into out (outSize bytes), always terminated.
bool UnitFileReadText(int file, char* out, int outSize, int size);
