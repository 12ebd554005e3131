/*
 * Drives the memory manager directly, without a host, and checks both the blocks and the accounts
 * kept for each owner code. The usual method is to fill a block with a known byte, allocate or
 * free around it, and then look for that byte again, so that overlap or stray writes show up.
 * Later tests cover the hooks for filling blocks and failing allocations, and misuse that must end
 * the process. Those run inside EXPECT_DEATH, in a child process, so each builds its own manager
 * there and leaves the parent's state untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/components/memory.h"

namespace {

// Keeps the size that was asked for beside the block, so that contents and byte totals can be
// checked against the request rather than a rounded size.
struct Taken {
    unsigned char* block;
    int size;
};

// Stops at the first byte that differs. A block of size 0 passes for any byte, so for those only
// the pointer and the accounts are really tested.
bool _Holds(const Taken& taken, unsigned char byte) {
    for (int i = 0; i < taken.size; ++i)
        if (taken.block[i] != byte) return false;
    return true;
}

// Sizes on both sides of every rounding step and of the change to the C library's blocks.
const int kSizes[] = {0, 1, 15, 16, 17, 24, 100, 496, 497, 624, 625, 4079, 4080, 4081, 70000};

TEST(MemoryManager, BlocksAreAlignedDistinctAndAccountedToTheirOwner) {
    HostMemoryManager memory;
    std::vector<Taken> taken;
    long long bytes = 0;
    // Three rounds over 15 sizes give 45 blocks, so each size is taken again after blocks of the
    // others.
    for (int round = 0; round < 3; ++round) {
        for (int size : kSizes) {
            auto* block = static_cast<unsigned char*>(memory.memAllocate(size, 0, 0, "ALPHA"));
            // This includes size 0, which must give a real block that can be freed and is counted.
            ASSERT_NE(block, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
            // The block's index is its fill byte. With 45 blocks no byte repeats, so if two blocks
            // overlapped, the later fill would spoil the earlier one.
            std::memset(block, static_cast<int>(taken.size() & 0xFF), static_cast<size_t>(size));
            taken.push_back({block, size});
            // Usage is counted in requested bytes: a block of 17 adds 17, without header or
            // rounding.
            bytes += size;
        }
    }
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_TRUE(_Holds(taken[i], static_cast<unsigned char>(i & 0xFF))) << i;
    EXPECT_EQ(memory.BlocksOf("ALPHA"), static_cast<long>(taken.size()));
    EXPECT_EQ(memory.UsageOf("ALPHA").bytes, bytes);
    EXPECT_EQ(memory.TotalBlocks(), static_cast<long>(taken.size()));

    // Frees indexes 0, 2 and so on up to 44, which is 23 blocks. The 22 left equal 45 / 2 rounded
    // down, as expected below.
    for (size_t i = 0; i < taken.size(); i += 2) {
        memory.memFree(taken[i].block);
        bytes -= taken[i].size;
    }
    EXPECT_EQ(memory.BlocksOf("ALPHA"), static_cast<long>(taken.size() / 2));
    EXPECT_EQ(memory.UsageOf("ALPHA").bytes, bytes);
    // The survivors lie among freed blocks, so this shows that freeing writes nothing into its
    // neighbours.
    for (size_t i = 1; i < taken.size(); i += 2) EXPECT_TRUE(_Holds(taken[i], static_cast<unsigned char>(i & 0xFF))) << i;
    for (size_t i = 1; i < taken.size(); i += 2) memory.memFree(taken[i].block);
    EXPECT_EQ(memory.TotalBlocks(), 0);
    EXPECT_EQ(memory.UsageOf("ALPHA").bytes, 0);
    // Freeing null is accepted and does nothing.
    memory.memFree(nullptr);
}

TEST(MemoryManager, OwnerCodesAreToldApartByTheirFirstSevenCharacters) {
    HostMemoryManager memory;
    void* a = memory.memAllocate(10, 0, 0, "LONGCODE1");
    void* b = memory.memAllocate(20, 0, 0, "LONGCODE2");
    void* c = memory.memAllocate(30, 0, 0, "LONG");
    // A null owner is accepted here and its block is counted under the empty code, yet asking for
    // the blocks of null gives 0.
    void* d = memory.memAllocate(40, 0, 0, nullptr);
    EXPECT_EQ(memory.BlocksOf("LONGCOD"), 2);
    // The code in a query is cut as well: LONGCODEX becomes LONGCOD and finds 10 + 20 bytes. LONG
    // is a separate owner, so codes are compared whole after the cut, not by prefix.
    EXPECT_EQ(memory.UsageOf("LONGCODEX").bytes, 30);
    EXPECT_EQ(memory.BlocksOf("LONG"), 1);
    EXPECT_EQ(memory.BlocksOf(""), 1);  // a block without an owner code
    EXPECT_EQ(memory.BlocksOf(nullptr), 0);
    memory.memFree(b);  // a block may be freed through any owner's code path
    memory.memFree(a);
    memory.memFree(c);
    memory.memFree(d);
    EXPECT_EQ(memory.TotalBlocks(), 0);
}

TEST(MemoryManager, FreeingAnOwnerLeavesTheOthersBlocksIntactAndTheOwnerCanTakeMore) {
    HostMemoryManager memory;
    std::vector<Taken> kept;
    // Taking turns between the two owners means that GONE's 6000 blocks are released while KEPT
    // still has blocks from the same period of use.
    for (int round = 0; round < 400; ++round) {
        for (int size : kSizes) {
            ASSERT_NE(memory.memAllocate(size, 0, 0, "GONE"), nullptr);
            auto* block = static_cast<unsigned char*>(memory.memAllocate(size, 0, 0, "KEPT"));
            ASSERT_NE(block, nullptr);
            std::memset(block, 0x5C, static_cast<size_t>(size));
            // Rounds 0, 50 and so on up to 350 keep their blocks: 8 rounds of 15 sizes, 120
            // blocks. The rest are freed at once, so KEPT also has reused blocks when GONE is
            // released.
            if (round % 50 == 0) kept.push_back({block, size});
            else memory.memFree(block);
        }
    }
    memory.memFreeOwner("GONE");
    // Null and an owner that never allocated are accepted and must leave KEPT's blocks alone.
    memory.memFreeOwner(nullptr);
    memory.memFreeOwner("NOBODY");
    EXPECT_EQ(memory.BlocksOf("GONE"), 0);
    EXPECT_EQ(memory.UsageOf("GONE").bytes, 0);
    EXPECT_EQ(memory.BlocksOf("KEPT"), static_cast<long>(kept.size()));
    for (const Taken& taken : kept) EXPECT_TRUE(_Holds(taken, 0x5C)) << taken.size;

    // Releasing an owner does not retire its code: the next allocation starts a new account at one
    // block.
    void* again = memory.memAllocate(64, 0, 0, "GONE");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(memory.BlocksOf("GONE"), 1);
    memory.memFree(again);
    for (const Taken& taken : kept) memory.memFree(taken.block);
    EXPECT_EQ(memory.TotalBlocks(), 0);
}

TEST(MemoryManager, AFreedBlockServesTheNextOfItsSizeSoChurnDoesNotGrow) {
    HostMemoryManager memory;
    void* first = memory.memAllocate(72, 0, 0, "CHURN");
    memory.memFree(first);
    for (int i = 0; i < 100000; ++i) {
        // The sizes run through 70, 71 and 72. All lie between 64 and 80, the same two multiples
        // of 16, so one freed block can serve each of them.
        void* block = memory.memAllocate(70 + i % 3, 0, 0, "CHURN");
        ASSERT_EQ(block, first) << i;
        memory.memFree(block);
    }
}

// One object's parts, made one after another while another library also takes memory, lie
// together: a 24-byte part costs 48 bytes with its header, not a cache line or more.
TEST(MemoryManager, AnOwnersSmallBlocksMadeTogetherLieTogether) {
    HostMemoryManager memory;
    std::vector<char*> parts;
    for (int i = 0; i < 100; ++i) {
        parts.push_back(static_cast<char*>(memory.memAllocate(24, 0, 0, "PARTS")));
        // The other owner's block is taken between every two parts. The distance stays 48 only if
        // each owner's small blocks come from a stretch of its own.
        ASSERT_NE(memory.memAllocate(24, 0, 0, "OTHER"), nullptr);
    }
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i] - parts[i - 1], 48) << i;
}

TEST(MemoryManager, FillAndFailHooksServeTests) {
    HostMemoryManager memory;
    // The fill must be set before the allocation, since it is applied as a block is handed out.
    memory.FillNewBlocks("FILLED", 0xA5);
    auto* filled = static_cast<unsigned char*>(memory.memAllocate(5000, 0, 0, "FILLED"));
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(_Holds({filled, 5000}, 0xA5));
    auto* small = static_cast<unsigned char*>(memory.memAllocate(40, 0, 0, "FILLED"));
    // Clearing the block before freeing it means that any 0xA5 seen afterwards comes from a new
    // fill, not from the first one.
    std::memset(small, 0, 40);
    memory.memFree(small);
    small = static_cast<unsigned char*>(memory.memAllocate(40, 0, 0, "FILLED"));  // reused, filled again
    EXPECT_TRUE(_Holds({small, 40}, 0xA5));
    auto* other = static_cast<unsigned char*>(memory.memAllocate(40, 0, 0, "PLAIN"));
    // The zeros must survive the free and come back with the reused block. A fill for PLAIN would
    // replace them.
    std::memset(other, 0, 40);
    memory.memFree(other);
    other = static_cast<unsigned char*>(memory.memAllocate(40, 0, 0, "PLAIN"));
    EXPECT_TRUE(_Holds({other, 40}, 0x00)) << "only the named owner's blocks are filled";
    memory.FillNewBlocks("");
    std::memset(small, 0x11, 40);
    memory.memFree(small);
    small = static_cast<unsigned char*>(memory.memAllocate(40, 0, 0, "FILLED"));
    EXPECT_FALSE(_Holds({small, 40}, 0xA5)) << "an empty code stops the fill";

    // The counter covers requests of any size: those for 8 and 100000 bytes use up the two
    // failures and the third request succeeds.
    memory.FailNextAllocations(2);
    EXPECT_EQ(memory.memAllocate(8, 0, 0, "FAIL"), nullptr);
    EXPECT_EQ(memory.memAllocate(100000, 0, 0, "FAIL"), nullptr);
    EXPECT_NE(memory.memAllocate(8, 0, 0, "FAIL"), nullptr);
    // A negative size is refused with null even when no failure is pending. Refused requests are
    // not counted, so the owner ends with one block.
    EXPECT_EQ(memory.memAllocate(-1, 0, 0, "FAIL"), nullptr);
    EXPECT_EQ(memory.BlocksOf("FAIL"), 1);
}

TEST(MemoryManagerDeathTest, ASecondOrForeignFreeAborts) {
    // The empty pattern accepts any message, so only the death itself is checked.
    EXPECT_DEATH(
        {
            HostMemoryManager memory;
            void* block = memory.memAllocate(24, 0, 0, "TWICE");
            memory.memFree(block);
            memory.memFree(block);
        },
        "");
    EXPECT_DEATH(
        {
            HostMemoryManager memory;
            auto* block = static_cast<char*>(memory.memAllocate(64, 0, 0, "MIDDLE"));
            std::memset(block, 0, 64);
            memory.memFree(block + 32);
        },
        "");
    EXPECT_DEATH(
        {
            HostMemoryManager memory;
            alignas(16) unsigned char foreign[64] = {};
            memory.memFree(foreign + 32);
        },
        "");
}

#ifndef NDEBUG
// MEM has no lock, and only the host's thread uses it: a call from any other thread is caught
// at once, naming the operation, rather than left to corrupt a free list now and then.
TEST(MemoryManagerDeathTest, ACallFromAnotherThreadAborts) {
    // In this style the child runs the test program afresh instead of going on from a fork, which
    // suits statements that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Call = void (*)(HostMemoryManager&, void*);
    struct Case {
        const char* operation;
        Call call;
    };
    const Case cases[] = {
        {"memAllocate", [](HostMemoryManager& memory, void*) { memory.memAllocate(24, 0, 0, "OTHER"); }},
        {"memFree", [](HostMemoryManager& memory, void* block) { memory.memFree(block); }},
        {"memFreeOwner", [](HostMemoryManager& memory, void*) { memory.memFreeOwner("OWNER"); }},
        {"memLogUsage", [](HostMemoryManager& memory, void*) { memory.memLogUsage("label"); }},
    };
    // The child makes the manager and takes a block on its main thread, and only then calls from a
    // second one. The message must name the operation, so a death for some other reason does not
    // pass.
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                HostMemoryManager memory;
                void* block = memory.memAllocate(24, 0, 0, "OWNER");
                std::thread other([&] { c.call(memory, block); });
                other.join();
            },
            std::string("MEM: ") + c.operation + " called from a thread other than the host's")
            << c.operation;
    }
    // The host's own thread goes on as before; shared, any thread may call, one at a time.
    HostMemoryManager memory;
    void* block = memory.memAllocate(24, 0, 0, "OWNER");
    // Must come before the second thread starts, or that thread's first call would abort.
    memory.ShareBetweenThreads();
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i) memory.memFree(memory.memAllocate(24, 0, 0, "OTHER"));
    });
    for (int i = 0; i < 1000; ++i) memory.memFree(memory.memAllocate(40, 0, 0, "OWNER"));
    // Joining first means that the last free and the counts below no longer run beside the other
    // thread.
    other.join();
    memory.memFree(block);
    EXPECT_EQ(memory.BlocksOf("OWNER"), 0);
    EXPECT_EQ(memory.BlocksOf("OTHER"), 0);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// Blocks share chunks, so the sanitizer knows them only through the manager's marks: an overrun
// into the slack or the next block's header, and a read of a freed block, must still be caught.
TEST(MemoryManagerDeathTest, TheSanitizerCatchesAnOverrunAndAUseAfterFreeInsideAChunk) {
    EXPECT_DEATH(
        {
            HostMemoryManager memory;
            auto* first = static_cast<volatile char*>(memory.memAllocate(20, 0, 0, "OVERRUN"));
            memory.memAllocate(20, 0, 0, "OVERRUN");
            first[20] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            HostMemoryManager memory;
            auto* first = static_cast<volatile char*>(memory.memAllocate(32, 0, 0, "OVERRUN"));
            memory.memAllocate(32, 0, 0, "OVERRUN");
            first[32] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            HostMemoryManager memory;
            auto* block = static_cast<volatile char*>(memory.memAllocate(40, 0, 0, "FREED"));
            memory.memFree(const_cast<char*>(block));
            (void)block[8];
        },
        "use-after-poison");
}
#endif

}  // namespace
