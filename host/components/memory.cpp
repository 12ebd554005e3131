#include "host/components/memory.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// Sits right before every block: 16 bytes, so blocks stay 16-byte aligned.
struct HostMemoryManager::BlockHeader {
    uint32_t magic;
    uint32_t size;       // as asked for
    uint32_t owner;      // index in the owner table
    uint32_t sizeClass;  // kLargeBlock for a block of the C library
};

// Links a large block into its owner's list, before its header.
struct HostMemoryManager::LargeBlock {
    LargeBlock* next;
    LargeBlock* previous;
};

namespace {
constexpr uint32_t kLiveMagic = 0x4D454D42u;   // "MEMB"
constexpr uint32_t kFreedMagic = 0x46524545u;  // "FREE": a second free of the block aborts
constexpr uint32_t kLargeBlock = 0xFFFFFFFFu;
constexpr size_t kHeaderSize = 16;
constexpr size_t kChunkSize = 64 << 10;
constexpr size_t kChunkLink = 16;  // the link to the owner's previous chunk; keeps blocks aligned
constexpr size_t kSmallestBlock = kHeaderSize + 16;  // room for the free list's link
constexpr int kKeptFreeBytes = 64 << 20;
constexpr int kLargestHeapBlock = 32 << 20;

// Under the address sanitizer, what a library may not touch in a chunk is marked so: the headers,
// the slack after a block, freed blocks and the chunk's unused rest. An overrun into the next
// block or a use after free is then caught as it would be with a block of its own.
#if defined(__SANITIZE_ADDRESS__)
void _Forbid(const void* start, size_t size) { ASAN_POISON_MEMORY_REGION(start, size); }
void _Allow(const void* start, size_t size) { ASAN_UNPOISON_MEMORY_REGION(start, size); }
#else
void _Forbid(const void*, size_t) {}
void _Allow(const void*, size_t) {}
#endif

// Owner codes are told apart by their first seven characters.
uint64_t _OwnerKey(const char* code) {
    uint64_t key = 0;
    if (!code) return key;
    for (int i = 0; i < 7 && code[i]; ++i) key |= static_cast<uint64_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    return key;
}

// Sizes with the header: steps of 16 bytes up to 512, of 128 up to 4096.
size_t _BlockSize(size_t size) {
    size_t block = kHeaderSize + (size < 16 ? 16 : size);
    return block <= 512 ? (block + 15) & ~size_t{15} : (block + 127) & ~size_t{127};
}

uint32_t _SizeClass(size_t blockSize) {
    return static_cast<uint32_t>(blockSize <= 512 ? blockSize / 16 - 2 : 31 + (blockSize - 640) / 128);
}

// The block size (with the header) of a size class: the inverse of _SizeClass.
size_t _ClassBlockSize(uint32_t sizeClass) { return sizeClass < 31 ? (sizeClass + 2) * 16 : 640 + (sizeClass - 31) * 128; }

static_assert(HostMemoryManager::SIZE_CLASS_COUNT > 31 + (HostMemoryManager::LARGEST_CHUNKED_BLOCK - 640) / 128,
              "a size class for every chunked block");
}  // namespace

// Blocks come from the C library, which by default gives a freed stretch at the top of its heap
// back to the system and maps blocks of 128 KB and more afresh: each document or table built
// after another would then start on new pages, a page fault for every 4 KB it touches (costly on
// a busy machine). The process keeps what it freed, up to 64 MB, for the blocks that follow.
HostMemoryManager::HostMemoryManager() {
    static_assert(sizeof(BlockHeader) == kHeaderSize && sizeof(LargeBlock) % 16 == 0, "blocks must stay 16-byte aligned");
    static const bool tuned = mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes) && mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    (void)tuned;
}

HostMemoryManager::Call::Call(HostMemoryManager& memory, [[maybe_unused]] const char* operation) {
    if (memory.m_shared.load(std::memory_order_relaxed)) {
        m_held = &memory.m_lock;
        m_held->lock();
        return;
    }
#ifndef NDEBUG
    if (pthread_equal(pthread_self(), memory.m_thread)) return;
    std::fprintf(stderr, "MEM: %s called from a thread other than the host's; MEM has no lock\n", operation);
    std::abort();
#endif
}

HostMemoryManager::Call::~Call() {
    if (m_held) m_held->unlock();
}

HostMemoryManager::~HostMemoryManager() {
    for (Owner& owner : m_owners) _ReleaseOwnerMemory(owner);
}

HostMemoryManager::Owner* HostMemoryManager::_FindOwner(uint64_t key) {
    if (m_lastOwner < m_owners.size() && m_owners[m_lastOwner].key == key) return &m_owners[m_lastOwner];
    for (size_t i = 0; i < m_owners.size(); ++i) {
        if (m_owners[i].key == key) {
            m_lastOwner = i;
            return &m_owners[i];
        }
    }
    return nullptr;
}

HostMemoryManager::Owner* HostMemoryManager::_OwnerOf(uint64_t key) {
    if (Owner* owner = _FindOwner(key)) return owner;
    if (m_owners.size() >= kLargeBlock) return nullptr;
    m_owners.emplace_back();
    m_owners.back().key = key;
    m_lastOwner = m_owners.size() - 1;
    return &m_owners.back();
}

void* HostMemoryManager::_CutFromChunk(Owner& owner, size_t blockSize) {
    if (static_cast<size_t>(owner.end - owner.next) < blockSize) {
        // The rest of the old chunk (less than one block) stays unused until the owner goes.
        char* chunk = static_cast<char*>(std::malloc(kChunkSize));
        if (!chunk) return nullptr;
        *reinterpret_cast<char**>(chunk) = owner.chunks;
        owner.chunks = chunk;
        owner.next = chunk + kChunkLink;
        owner.end = chunk + kChunkSize;
        _Forbid(owner.next, kChunkSize - kChunkLink);
    }
    char* block = owner.next;
    owner.next += blockSize;
    return block;
}

void* HostMemoryManager::memAllocate(int size, int, int, const char* ownerCode) {
    Call call(*this, "memAllocate");
    if (size < 0) return nullptr;
    if (m_failCount > 0) {
        --m_failCount;
        return nullptr;
    }
    uint64_t key = _OwnerKey(ownerCode);
    Owner* owner = _OwnerOf(key);
    if (!owner) return nullptr;
    size_t blockSize = _BlockSize(static_cast<size_t>(size));
    BlockHeader* header;
    uint32_t sizeClass;
    if (blockSize <= static_cast<size_t>(LARGEST_CHUNKED_BLOCK)) {
        sizeClass = _SizeClass(blockSize);
        void* reused = owner->freeBlocks[sizeClass];
        if (reused) {
            _Allow(reused, sizeof(void*));
            owner->freeBlocks[sizeClass] = *static_cast<void**>(reused);
            header = static_cast<BlockHeader*>(reused) - 1;
        } else {
            void* cut = _CutFromChunk(*owner, blockSize);
            if (!cut) return nullptr;
            header = static_cast<BlockHeader*>(cut);
        }
    } else {
        sizeClass = kLargeBlock;
        auto* large = static_cast<LargeBlock*>(std::malloc(sizeof(LargeBlock) + kHeaderSize + static_cast<size_t>(size)));
        if (!large) return nullptr;
        large->previous = nullptr;
        large->next = owner->largeBlocks;
        if (owner->largeBlocks) owner->largeBlocks->previous = large;
        owner->largeBlocks = large;
        header = reinterpret_cast<BlockHeader*>(large + 1);
    }
    _Allow(header, kHeaderSize);
    header->magic = kLiveMagic;
    header->size = static_cast<uint32_t>(size);
    header->owner = static_cast<uint32_t>(owner - m_owners.data());
    header->sizeClass = sizeClass;
    if (sizeClass != kLargeBlock) {
        _Forbid(header, blockSize);
        _Allow(header + 1, static_cast<size_t>(size));
    }
    ++owner->usage.blocks;
    owner->usage.bytes += size;
    if (m_fill && key == m_fillKey) std::memset(header + 1, m_fillByte, static_cast<size_t>(size));
    return header + 1;
}

void HostMemoryManager::FillNewBlocks(const char* ownerCode, unsigned char byte) {
    m_fillKey = _OwnerKey(ownerCode);
    m_fill = m_fillKey != 0;
    m_fillByte = byte;
}

void HostMemoryManager::memFree(void* block) {
    Call call(*this, "memFree");
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    _Allow(header, kHeaderSize);
    if (header->magic != kLiveMagic || header->owner >= m_owners.size()) std::abort();  // not a MEM block, or freed twice
    Owner& owner = m_owners[header->owner];
    --owner.usage.blocks;
    owner.usage.bytes -= header->size;
    header->magic = kFreedMagic;
    if (header->sizeClass == kLargeBlock) {
        LargeBlock* large = reinterpret_cast<LargeBlock*>(header) - 1;
        if (large->previous) large->previous->next = large->next;
        else owner.largeBlocks = large->next;
        if (large->next) large->next->previous = large->previous;
        std::free(large);
        return;
    }
    if (header->sizeClass >= static_cast<uint32_t>(SIZE_CLASS_COUNT)) std::abort();
    _Allow(block, sizeof(void*));
    *static_cast<void**>(block) = owner.freeBlocks[header->sizeClass];
    owner.freeBlocks[header->sizeClass] = block;
    _Forbid(header, _ClassBlockSize(header->sizeClass));
}

void HostMemoryManager::_ReleaseOwnerMemory(Owner& owner) {
    while (owner.chunks) {
        char* chunk = owner.chunks;
        owner.chunks = *reinterpret_cast<char**>(chunk);
        _Allow(chunk, kChunkSize);
        std::free(chunk);
    }
    while (owner.largeBlocks) {
        LargeBlock* large = owner.largeBlocks;
        owner.largeBlocks = large->next;
        std::free(large);
    }
    owner.next = owner.end = nullptr;
    std::memset(owner.freeBlocks, 0, sizeof owner.freeBlocks);
    owner.usage = Usage{};
}

void HostMemoryManager::memFreeOwner(const char* ownerCode) {
    Call call(*this, "memFreeOwner");
    if (!ownerCode) return;
    if (Owner* owner = _FindOwner(_OwnerKey(ownerCode))) _ReleaseOwnerMemory(*owner);
}

void HostMemoryManager::memLogUsage(const char* label) {
    Call call(*this, "memLogUsage");
    m_log[static_cast<int>(m_log.size())] = label ? label : "";
}

HostMemoryManager::Usage HostMemoryManager::UsageOf(const char* ownerCode) const {
    if (!ownerCode) return Usage{};
    uint64_t key = _OwnerKey(ownerCode);
    for (const Owner& owner : m_owners)
        if (owner.key == key) return owner.usage;
    return Usage{};
}

long HostMemoryManager::TotalBlocks() const {
    long total = 0;
    for (const Owner& owner : m_owners) total += owner.usage.blocks;
    return total;
}
