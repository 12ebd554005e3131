/*
 * Allocates under a stored owner code through the address of a shell's MEM variable, so each call
 * sees whether MEM is bound at that moment. Small records are cut one after another from linked
 * blocks and have no release of their own; ReleaseRecords hands back the whole chain.
 */
#include "core/memory_owner.h"

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/mem.h"

namespace {
constexpr int kFirstRecordBlock = 4096;
constexpr int kLargestRecordBlock = 65536;
constexpr int kRecordBlockHeader = 16;  // the link to the next block; keeps records 16-byte aligned
}  // namespace

MemoryOwner MemoryOwner::OfShell() {
    MemoryOwner owner{};
    owner.binding = &g_Shell.memoryManager;
    StrCopy(owner.code, g_Shell.ownerCode, sizeof owner.code);
    return owner;
}

void* MemoryOwner::Allocate(int size) const {
    MemoryManagerInterface* memory = binding ? *binding : nullptr;
    if (!memory || size < 0) return nullptr;
    return memory->memAllocate(size, 0, 0, code);
}

void MemoryOwner::Free(void* block) const {
    MemoryManagerInterface* memory = binding ? *binding : nullptr;
    if (memory && block) memory->memFree(block);
}

void* MemoryOwner::AllocateRecord(int size) {
    if (size < 1 || size > kLargestRecordBlock / 2) return nullptr;
    // Rounds up to a multiple of 8, which keeps the next record aligned: 13 becomes 16.
    size = (size + 7) & ~7;
    if (size > recordRoom) {
        int blockSize = recordBlockSize < kFirstRecordBlock ? kFirstRecordBlock : recordBlockSize;
        char* block = static_cast<char*>(Allocate(blockSize));
        if (!block) return nullptr;
        *reinterpret_cast<void**>(block) = recordBlocks;
        recordBlocks = block;
        // Room left in the previous block is given up; only the newest block is carved from.
        recordNext = block + kRecordBlockHeader;
        recordRoom = blockSize - kRecordBlockHeader;
        // Block sizes double from 4096 up to 65536 and then stay there.
        recordBlockSize = blockSize < kLargestRecordBlock ? blockSize * 2 : blockSize;
    }
    void* record = recordNext;
    recordNext += size;
    recordRoom -= size;
    return record;
}

void MemoryOwner::ReleaseRecords() {
    while (recordBlocks) {
        // The link lies inside the block, so it must be read before the block is freed.
        void* next = *static_cast<void**>(recordBlocks);
        Free(recordBlocks);
        recordBlocks = next;
    }
    recordNext = nullptr;
    recordRoom = 0;
    recordBlockSize = 0;
}
