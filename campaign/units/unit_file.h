// Field-by-field access to a campaign save through FMG for the units' and forces' blocks: each
// call moves one little-endian field and answers whether it moved whole. A text is read into a
// bounded, terminated buffer whatever the file holds.
#pragma once
#include <cstdint>

bool UnitFileWriteInt(int file, int32_t value);
bool UnitFileReadInt(int file, int32_t* value);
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
