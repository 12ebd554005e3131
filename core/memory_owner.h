// The MEM binding and owner code a structure was built under. A document lent to another library
// allocates every section, key and list node it gains under the owner that built it, whichever
// library's copy of the core adds them, so the additions outlive the borrower.
#pragma once

class MemoryManagerInterface;

struct MemoryOwner {
    // The building library's shell variable that holds MEM: once that shell has released MEM (and
    // MEM has freed everything of the owner) nothing is allocated or freed through it any more.
    MemoryManagerInterface* const* binding;
    char code[8];
    // Small records (keys, sections, list nodes) are carved from larger blocks, newest first; they
    // are returned all together by ReleaseRecords, when their structure goes.
    void* recordBlocks;
    char* recordNext;
    int recordRoom;
    int recordBlockSize;

    // This library's shell, with no records yet.
    static MemoryOwner OfShell();

    // A block of its own under the owner code; null without MEM, for a negative size or when MEM
    // is out.
    void* Allocate(int size) const;
    // Returns such a block to MEM (which accepts blocks of any owner); null is ignored.
    void Free(void* block) const;
    // A small record (8-byte aligned), valid until ReleaseRecords; null without memory.
    void* AllocateRecord(int size);
    // Frees every record block at once.
    void ReleaseRecords();
};
