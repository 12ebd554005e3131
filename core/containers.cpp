/*
 * Implements the pointer array and the string buffer, each over one zeroed block. A full array
 * moves to a block twice the size; the string buffer never moves, so pointers into it hold until
 * Free or Allocate. Its write end marks where Append and Advance add, while the read cursor walks
 * the strings before it.
 */
#include "core/containers.h"

namespace {
constexpr int kPointerArrayLimit = 65535;
constexpr int kPointerArrayFirstCapacity = 8;
}  // namespace

bool PointerArrayClass::Allocate(int newCapacity) {
    Free();
    if (newCapacity < 1 || newCapacity >= kPointerArrayLimit) return false;
    int bytes = newCapacity * static_cast<int>(sizeof(void*));
    auto* block = static_cast<void**>(AllocBlockMemory(bytes));
    if (!block) return false;
    std::memset(block, 0, static_cast<size_t>(bytes));
    data = block;
    capacity = newCapacity;
    return true;
}

bool PointerArrayClass::Grow() {
    if (fixed || !data) return false;
    int newCapacity = capacity * 2;
    // Doubling from 8 gets as far as 32768; the next step, 65536, is refused.
    if (newCapacity >= kPointerArrayLimit) return false;
    int bytes = newCapacity * static_cast<int>(sizeof(void*));
    auto* block = static_cast<void**>(AllocBlockMemory(bytes));
    if (!block) return false;
    std::memset(block, 0, static_cast<size_t>(bytes));
    std::memcpy(block, data, static_cast<size_t>(count) * sizeof(void*));
    // Freed only after the copy; a failed allocation returns earlier and leaves the old block in
    // use.
    FreeBlockMemory(data);
    data = block;
    capacity = newCapacity;
    return true;
}

bool PointerArrayClass::Add(void* pointer) {
    if (!data) {
        if (!Allocate(kPointerArrayFirstCapacity)) return false;
        // A block made on demand can grow even if the fixed flag was set before.
        fixed = 0;
    }
    if (count >= capacity && !Grow()) return false;
    data[count] = pointer;
    index = count;
    ++count;
    return true;
}

void PointerArrayClass::Free() {
    index = -1;
    count = 0;
    FreeBlockMemory(data);
    data = nullptr;
}

bool StringBufferClass::Allocate(int size) {
    Free();
    capacity = size + 1;
    if (size < 0 || size == INT_MAX) return false;
    void* block = memoryOwner ? memoryOwner->Allocate(capacity) : AllocBlockMemory(capacity);
    if (!block) return false;
    std::memset(block, 0, static_cast<size_t>(capacity));
    base = writeEnd = readCursor = static_cast<char*>(block);
    return true;
}

void StringBufferClass::Free() {
    if (base) {
        // The block goes back to where it came from, so memoryOwner must not change while one is
        // held.
        if (memoryOwner) memoryOwner->Free(base);
        else FreeBlockMemory(base);
    }
    base = writeEnd = readCursor = nullptr;
}

void StringBufferClass::Clear() {
    if (!base) return;
    std::memset(base, 0, static_cast<size_t>(capacity));
    writeEnd = readCursor = base;
}

bool StringBufferClass::Append(const char* text) {
    if (!base) return false;
    if (!text) text = "";
    size_t length = std::strlen(text);
    size_t used = static_cast<size_t>(writeEnd - base);
    // Allocate(10) gives 11 bytes: two four-letter strings use 10, and any further string, needing
    // at least 1, is refused.
    if (used + length + 1 >= static_cast<size_t>(capacity)) return false;
    std::memcpy(writeEnd, text, length + 1);
    readCursor = writeEnd;
    writeEnd += length + 1;
    return true;
}

void StringBufferClass::Next() {
    if (!readCursor || readCursor >= writeEnd) return;
    readCursor += std::strlen(readCursor) + 1;
    // Text added through Advance may lack its terminator: after 3 such bytes the step lands on 4
    // and is pulled back to 3.
    if (readCursor > writeEnd) readCursor = writeEnd;
}

bool StringBufferClass::SeekTo(const char* pointer) {
    readCursor = writeEnd;
    if (!base || !pointer) return false;
    for (char* string = base; string < writeEnd; string += std::strlen(string) + 1) {
        if (string == pointer) {
            readCursor = string;
            return true;
        }
        // Stored strings lie at rising addresses, so no later start can match.
        if (string > pointer) break;
    }
    return false;
}

void StringBufferClass::Advance(int n) {
    if (!base || n <= 0) return;
    int room = GetFreeSpace() - 1;
    writeEnd += n < room ? n : room;
}
