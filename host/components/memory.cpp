#include "host/components/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

struct HostMemoryManager::BlockHeader {
    BlockHeader* next;
    BlockHeader* previous;
    size_t size;
    unsigned magic;
    char owner[8];
    char padding[12];
};

namespace {
constexpr unsigned kLiveMagic = 0x4D454D42u;  // "MEMB"
constexpr int kKeptFreeBytes = 64 << 20;
constexpr int kLargestHeapBlock = 32 << 20;
}  // namespace

// Blocks come from the C library, which by default gives a freed stretch at the top of its heap
// back to the system and maps blocks of 128 KB and more afresh: each document or table built
// after another would then start on new pages, a page fault for every 4 KB it touches (costly on
// a busy machine). The process keeps what it freed, up to 64 MB, for the blocks that follow.
HostMemoryManager::HostMemoryManager() {
    static const bool tuned = mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes) && mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    (void)tuned;
}

HostMemoryManager::~HostMemoryManager() {
    while (m_first) {
        BlockHeader* header = m_first;
        _Unlink(header);
        std::free(header);
    }
}

void* HostMemoryManager::memAllocate(int size, int, int, const char* ownerCode) {
    static_assert(sizeof(BlockHeader) % 16 == 0, "blocks must stay 16-byte aligned");
    if (size < 0) return nullptr;
    if (m_failCount > 0) {
        --m_failCount;
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + static_cast<size_t>(size ? size : 1)));
    if (!header) return nullptr;
    std::memset(header, 0, sizeof *header);
    header->size = static_cast<size_t>(size);
    header->magic = kLiveMagic;
    if (ownerCode) std::strncpy(header->owner, ownerCode, sizeof header->owner - 1);
    header->next = m_first;
    if (m_first) m_first->previous = header;
    m_first = header;
    if (!m_fillOwner.empty() && m_fillOwner == header->owner) std::memset(header + 1, m_fillByte, static_cast<size_t>(size));
    Usage& usage = m_usage[header->owner];
    ++usage.blocks;
    usage.bytes += size;
    return header + 1;
}

void HostMemoryManager::FillNewBlocks(const char* ownerCode, unsigned char byte) {
    m_fillOwner.clear();
    if (ownerCode) m_fillOwner.assign(ownerCode, strnlen(ownerCode, sizeof(BlockHeader::owner) - 1));
    m_fillByte = byte;
}

void HostMemoryManager::_Unlink(BlockHeader* header) {
    if (header->previous) header->previous->next = header->next;
    else m_first = header->next;
    if (header->next) header->next->previous = header->previous;
    Usage& usage = m_usage[header->owner];
    --usage.blocks;
    usage.bytes -= static_cast<long long>(header->size);
    header->magic = 0;
}

void HostMemoryManager::memFree(void* block) {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->magic != kLiveMagic) std::abort();  // not a MEM block, or freed twice
    _Unlink(header);
    std::free(header);
}

void HostMemoryManager::memFreeOwner(const char* ownerCode) {
    if (!ownerCode) return;
    BlockHeader* header = m_first;
    while (header) {
        BlockHeader* next = header->next;
        if (std::strncmp(header->owner, ownerCode, sizeof header->owner - 1) == 0) {
            _Unlink(header);
            std::free(header);
        }
        header = next;
    }
}

void HostMemoryManager::memLogUsage(const char* label) {
    m_log[static_cast<int>(m_log.size())] = label ? label : "";
}

HostMemoryManager::Usage HostMemoryManager::UsageOf(const char* ownerCode) const {
    if (!ownerCode) return Usage{};
    char key[8] = {};
    std::strncpy(key, ownerCode, sizeof key - 1);
    auto found = m_usage.find(key);
    return found == m_usage.end() ? Usage{} : found->second;
}

long HostMemoryManager::TotalBlocks() const {
    long total = 0;
    for (const auto& entry : m_usage) total += entry.second.blocks;
    return total;
}
