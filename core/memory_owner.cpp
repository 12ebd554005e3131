#include "core/memory_owner.h"

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/mem.h"

MemoryOwner MemoryOwner::OfShell() {
    MemoryOwner owner;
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
