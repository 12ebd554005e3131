// MEM: every block carries a header naming its owner, so usage is accounted per owner and an
// owner's leftovers are freed in one call.
#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "interfaces/mem.h"

class HostMemoryManager final : public MemoryManagerInterface {
public:
    HostMemoryManager();
    ~HostMemoryManager();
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
    // Labels passed to memLogUsage, in order.
    const std::map<int, std::string>& UsageLog() const { return m_log; }

private:
    struct BlockHeader;
    BlockHeader* m_first = nullptr;
    std::map<std::string, Usage> m_usage;
    std::map<int, std::string> m_log;
    int m_failCount = 0;
    std::string m_fillOwner;
    unsigned char m_fillByte = 0;
    void _Unlink(BlockHeader* header);
};
