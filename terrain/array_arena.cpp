/*
 * Hands out aligned pieces from the newest of a linked list of blocks, adding a block when a
 * request does not fit and releasing them together.
 */
#include "terrain/array_arena.h"

#include <climits>

#include "core/shell.h"

namespace {
constexpr size_t kArenaBlockBytes = size_t{1} << 20;
constexpr size_t kArenaAlignment = 16;
}  // namespace

void* ArrayArena::Take(size_t bytes) {
    // Rounds up to a multiple of 16, so 20 becomes 32 and the next piece stays aligned.
    bytes = (bytes + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
    if (!m_blocks || m_blocks->size - m_blocks->used < bytes) {
        size_t size = bytes > kArenaBlockBytes ? bytes : kArenaBlockBytes;
        if (size > static_cast<size_t>(INT_MAX) - sizeof(Block)) return nullptr;
        auto* block = static_cast<Block*>(AllocBlockMemory(static_cast<int>(sizeof(Block) + size)));
        if (!block) return nullptr;
        // The new block becomes the head; space left in the older one is not used again.
        block->next = m_blocks;
        block->size = size;
        block->used = 0;
        m_blocks = block;
    }
    void* memory = reinterpret_cast<unsigned char*>(m_blocks + 1) + m_blocks->used;
    m_blocks->used += bytes;
    return memory;
}

void ArrayArena::Free() {
    while (m_blocks) {
        Block* next = m_blocks->next;
        FreeBlockMemory(m_blocks);
        m_blocks = next;
    }
}
