// The campaign's area state record in a save file: little-endian, field by field, every count
// checked against what was actually read or written.
#include <cstring>

#include "core/shell.h"
#include "interfaces/fmg.h"
#include "mission/world/target_database.h"

namespace {

void _PutWord(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void _PutHalf(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t _GetWord(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

uint16_t _GetHalf(const uint8_t* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }

bool _Write(FileManagerInterface* fmg, int file, const uint8_t* data, int count) {
    return fmg->fmgWriteFile(file, data, count) == count;
}

bool _Read(FileManagerInterface* fmg, int file, uint8_t* data, int count) {
    return fmg->fmgReadFile(file, data, count) == count;
}

// Reads up to count entries of size bytes, growing the block as entries arrive, so a count in a
// damaged file never sizes memory beyond what the file holds. The block keeps exactly the entries
// read whole; false on a short read.
template <class T, class Decode>
bool _ReadEntries(FileManagerInterface* fmg, int file, int count, int size, BlockMemoryClass<T>* out, Decode decode) {
    int capacity = 0, n = 0;
    T* entries = nullptr;
    uint8_t buffer[12];
    bool whole = true;
    while (n < count) {
        if (!_Read(fmg, file, buffer, size)) {
            whole = false;
            break;
        }
        if (n == capacity) {
            int grown = capacity == 0 ? 64 : capacity * 2;
            if (grown > count) grown = count;
            void* block = AllocBlockMemory(static_cast<int>(sizeof(T)) * grown);
            if (!block) {
                whole = false;
                break;
            }
            if (entries) std::memcpy(block, entries, sizeof(T) * static_cast<size_t>(n));
            FreeBlockMemory(entries);
            entries = static_cast<T*>(block);
            capacity = grown;
        }
        entries[n++] = decode(buffer);
    }
    if (n > 0 && out->Allocate(n)) std::memcpy(out->data, entries, sizeof(T) * static_cast<size_t>(n));
    FreeBlockMemory(entries);
    return whole;
}

}  // namespace

int AreaStateArrays::Save(int file) {
    FileManagerInterface* fmg = ShellFileManager();
    if (!fmg) return 0;
    uint8_t buffer[12];
    _PutWord(buffer, static_cast<uint32_t>(areas.count));
    if (!_Write(fmg, file, buffer, 4)) return 0;
    for (int i = 0; i < areas.count; ++i) {
        _PutWord(buffer, areas[i].active);
        _PutWord(buffer + 4, areas[i].alignment);
        _PutWord(buffer + 8, static_cast<uint32_t>(areas[i].value));
        if (!_Write(fmg, file, buffer, 12)) return 0;
    }
    _PutWord(buffer, static_cast<uint32_t>(targets.count));
    if (!_Write(fmg, file, buffer, 4)) return 0;
    for (int i = 0; i < targets.count; ++i) {
        _PutHalf(buffer, static_cast<uint16_t>(targets[i].active));
        _PutHalf(buffer + 2, static_cast<uint16_t>(targets[i].detectionState));
        _PutHalf(buffer + 4, static_cast<uint16_t>(targets[i].damage));
        _PutHalf(buffer + 6, static_cast<uint16_t>(targets[i].repairProgress));
        if (!_Write(fmg, file, buffer, 8)) return 0;
    }
    return 1;
}

int AreaStateArrays::Load(int file) {
    areas.Destroy();
    targets.Destroy();
    FileManagerInterface* fmg = ShellFileManager();
    if (!fmg) return 0;
    uint8_t buffer[4];
    if (!_Read(fmg, file, buffer, 4)) return 0;
    int count = static_cast<int32_t>(_GetWord(buffer));
    if (count < 0) return 0;
    auto areaEntry = [](const uint8_t* in) {
        return AreaStateEntry{_GetWord(in), _GetWord(in + 4), static_cast<int32_t>(_GetWord(in + 8))};
    };
    if (!_ReadEntries(fmg, file, count, 12, &areas, areaEntry)) return 0;
    // An area's interest is 0 to 4 whatever a turn does; one beyond that is a damaged save, and
    // the target choice multiplies it into a weight.
    for (int i = 0; i < areas.count; ++i)
        if (areas[i].value < 0 || areas[i].value > 4) return 0;
    if (!_Read(fmg, file, buffer, 4)) return 0;
    count = static_cast<int32_t>(_GetWord(buffer));
    if (count < 0) return 0;
    auto targetEntry = [](const uint8_t* in) {
        return TargetStateEntry{static_cast<int16_t>(_GetHalf(in)), static_cast<int16_t>(_GetHalf(in + 2)),
                                static_cast<int16_t>(_GetHalf(in + 4)), static_cast<int16_t>(_GetHalf(in + 6))};
    };
    return _ReadEntries(fmg, file, count, 8, &targets, targetEntry) ? 1 : 0;
}
