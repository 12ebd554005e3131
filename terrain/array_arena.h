// Arrays of many small meshes carved from a few large blocks: the ring of tile meshes around the
// camera holds thousands of tiles, and one allocation each would cost more than filling them.
#pragma once
#include <cstddef>

class ArrayArena {
public:
    ArrayArena() = default;
    ~ArrayArena() { Free(); }
    ArrayArena(const ArrayArena&) = delete;
    ArrayArena& operator=(const ArrayArena&) = delete;

    // bytes of uncleared memory, 16-byte aligned, valid until Free; null when memory is short.
    void* Take(size_t bytes);
    // Frees every block at once.
    void Free();

private:
    struct alignas(16) Block {
        Block* next;
        size_t size;
        size_t used;
    };
    Block* m_blocks = nullptr;
};
