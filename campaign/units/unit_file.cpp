/*
 * Turns single values into fixed-width fields and moves them through the file manager. Writers
 * encode into a local buffer and hand it to the byte helpers; readers decode only after the whole
 * field has arrived. There are no tags or lengths between fields, so a reader must repeat the
 * writer's order, types and text sizes exactly.
 */
#include "campaign/units/unit_file.h"

#include <cstring>

#include "core/shell.h"
#include "interfaces/fmg.h"
#include "interfaces/wire_format.h"

namespace {

// A missing file manager and a short write both count as failure.
bool UnitFileWriteBytes(int file, const void* bytes, int count) {
    FileManagerInterface* files = ShellFileManager();
    return files && files->fmgWriteFile(file, bytes, count) == count;
}

bool UnitFileReadBytes(int file, void* bytes, int count) {
    FileManagerInterface* files = ShellFileManager();
    return files && files->fmgReadFile(file, bytes, count) == count;
}

}  // namespace

bool UnitFileWriteU32(int file, uint32_t value) {
    uint8_t bytes[4];
    WirePutU32(bytes, value);
    return UnitFileWriteBytes(file, bytes, 4);
}

bool UnitFileReadU32(int file, uint32_t* value) {
    uint8_t bytes[4];
    if (!UnitFileReadBytes(file, bytes, 4)) return false;
    *value = WireGetU32(bytes);
    return true;
}

bool UnitFileWriteInt(int file, int32_t value) { return UnitFileWriteU32(file, static_cast<uint32_t>(value)); }

bool UnitFileReadInt(int file, int32_t* value) {
    uint32_t bits;
    if (!UnitFileReadU32(file, &bits)) return false;
    *value = static_cast<int32_t>(bits);
    return true;
}

// A value outside the range has already been stored when this returns false, so the caller must
// not go on to use it.
bool UnitFileReadIntWithin(int file, int32_t* value, int32_t minimum, int32_t maximum) {
    return UnitFileReadInt(file, value) && *value >= minimum && *value <= maximum;
}

bool UnitFileWriteFloat(int file, float value) {
    uint8_t bytes[4];
    WirePutF32(bytes, value);
    return UnitFileWriteBytes(file, bytes, 4);
}

bool UnitFileReadFloat(int file, float* value) {
    uint8_t bytes[4];
    if (!UnitFileReadBytes(file, bytes, 4)) return false;
    *value = WireGetF32(bytes);
    return true;
}

bool UnitFileWriteU16(int file, uint16_t value) {
    uint8_t bytes[2];
    WirePutU16(bytes, value);
    return UnitFileWriteBytes(file, bytes, 2);
}

bool UnitFileReadU16(int file, uint16_t* value) {
    uint8_t bytes[2];
    if (!UnitFileReadBytes(file, bytes, 2)) return false;
    *value = WireGetU16(bytes);
    return true;
}

bool UnitFileWriteText(int file, const char* text, int size) {
    uint8_t field[260];
    // The field buffer bounds the size: 260 bytes is the largest text field, and anything larger
    // fails before the file is touched.
    if (size <= 0 || size > static_cast<int>(sizeof field)) return false;
    WirePutText(field, size, text);
    return UnitFileWriteBytes(file, field, size);
}

bool UnitFileReadText(int file, char* out, int outSize, int size) {
    uint8_t field[260];
    // Done first so that each early failure leaves an empty string, provided out has room.
    if (outSize > 0) out[0] = '\0';
    if (size <= 0 || size > static_cast<int>(sizeof field)) return false;
    FileManagerInterface* files = ShellFileManager();
    if (!files) return false;
    int got = files->fmgReadFile(file, field, size);
    if (got <= 0) return false;
    WireGetText(field, got, out, outSize);
    // A field cut short is still decoded from the bytes that came, but reported as failed.
    return got == size;
}
