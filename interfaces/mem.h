// MEM: the host's memory manager; every block is tagged with the owner code of the library that
// took it, so a library's leftovers can be freed in one call when it unloads.
#pragma once

class MemoryManagerInterface {
public:
    // A block of size bytes (16-byte aligned) under ownerCode; the middle words are 0.
    // Null when no memory is left.
    virtual void* memAllocate(int size, int reserved1, int reserved2, const char* ownerCode) = 0;
    // Frees a block of any owner; null is ignored.
    virtual void memFree(void* block) = 0;
    // Frees every block still held under ownerCode: a library's last call into MEM.
    virtual void memFreeOwner(const char* ownerCode) = 0;
    virtual void unusedSlot3() {}
    // Notes the usage at a stage of loading; nothing relies on it.
    virtual void memLogUsage(const char* label) = 0;
};
