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

    // This library's shell.
    static MemoryOwner OfShell();

    // A block under the owner code; null without MEM, for a negative size or when MEM is out.
    void* Allocate(int size) const;
    // Returns a block to MEM (which accepts blocks of any owner); null is ignored.
    void Free(void* block) const;
};
