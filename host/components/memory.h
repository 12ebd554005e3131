// MEM: every block carries a small header naming its owner, so usage is accounted per owner and
// an owner's leftovers are freed in one call. Blocks up to 4 KB are cut from the owner's own
// chunks in the order they are asked for, so the parts of one object made together (an
// aircraft's components, systems, lists and names) lie next to each other in few cache lines.
//
// MEM takes no lock: only the host's thread allocates and frees through it (the network layer's
// service and reporting threads and the sound device's mixing thread never do). A build with
// assertions checks that every call comes from the thread that made the manager and aborts,
// naming the operation, when one does not. A test that plays two machines on two threads of one
// process (both network layers in one host) calls ShareBetweenThreads first: every call then
// holds a lock.
#pragma once
#include <pthread.h>

#include <atomic>
#include <mutex>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "interfaces/mem.h"

class HostMemoryManager final : public MemoryManagerInterface {
public:
    HostMemoryManager();
    ~HostMemoryManager();
    HostMemoryManager(const HostMemoryManager&) = delete;
    HostMemoryManager& operator=(const HostMemoryManager&) = delete;
    void* memAllocate(int size, int reserved1, int reserved2, const char* ownerCode) override;
    void memFree(void* block) override;
    void memFreeOwner(const char* ownerCode) override;
    void memLogUsage(const char* label) override;

    struct Usage {
        long blocks = 0;
        long long bytes = 0;
    };
    Usage UsageOf(const char* ownerCode) const;  // blocks and bytes an owner still holds
    long BlocksOf(const char* ownerCode) const { return UsageOf(ownerCode).blocks; }
    long TotalBlocks() const;
    // The next count allocations fail (return null); 0 restores normal service.
    void FailNextAllocations(int count) { m_failCount = count; }
    // Each new block of ownerCode is filled with byte, so code that takes fresh memory to be
    // zeroed shows itself; a null or empty code stops the fill.
    void FillNewBlocks(const char* ownerCode, unsigned char byte = 0xA5);
    // From now on any thread may call, each call under a lock (for tests; not undone).
    void ShareBetweenThreads() { m_shared.store(true); }
    // Labels passed to memLogUsage, in order.
    const std::map<int, std::string>& UsageLog() const { return m_log; }

    // Blocks whose size with the header is at most this come from the owner's chunks; larger
    // ones from the C library, each on its owner's list.
    static constexpr int LARGEST_CHUNKED_BLOCK = 4096;
    static constexpr int SIZE_CLASS_COUNT = 60;

private:
    struct BlockHeader;
    struct LargeBlock;
    struct Owner {
        uint64_t key = 0;  // the code's first seven characters, zero-padded
        Usage usage;
        char* chunks = nullptr;  // this owner's chunks, linked through their first word
        char* next = nullptr;    // the free stretch of the newest chunk
        char* end = nullptr;
        LargeBlock* largeBlocks = nullptr;
        void* freeBlocks[SIZE_CLASS_COUNT] = {};  // freed blocks of each size class
    };
    std::vector<Owner> m_owners;
    size_t m_lastOwner = 0;
    std::map<int, std::string> m_log;
    int m_failCount = 0;
    uint64_t m_fillKey = 0;
    bool m_fill = false;
    unsigned char m_fillByte = 0;

    Owner* _FindOwner(uint64_t key);
    Owner* _OwnerOf(uint64_t key);
    void* _CutFromChunk(Owner& owner, size_t blockSize);
    void _ReleaseOwnerMemory(Owner& owner);

    pthread_t m_thread = pthread_self();  // the host's thread: the one that made the manager
    std::atomic<bool> m_shared{false};
    std::mutex m_lock;  // held through each call once shared

    // One call: under the lock once shared; else, with assertions on, aborts (naming the
    // operation) unless on the host's thread.
    class Call {
    public:
        Call(HostMemoryManager& memory, const char* operation);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        std::mutex* m_held = nullptr;
    };
};
