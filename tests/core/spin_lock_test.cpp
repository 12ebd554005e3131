// The recursive spin lock: one thread may nest it, a second waits for the last unlock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/spin_lock.h"

namespace {

TEST(SpinLock, TheOwnerMayLockAgainWithoutWaiting) {
    SpinLock lock;
    EXPECT_EQ(lock.waitTime, 5);
    lock.Lock();
    lock.Lock();
    EXPECT_EQ(lock.GetDepth(), 2);
    EXPECT_EQ(lock.owner, std::this_thread::get_id());
    lock.Unlock();
    EXPECT_EQ(lock.GetDepth(), 1);
    lock.Unlock();
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_EQ(lock.owner, std::thread::id());
    lock.Unlock();
    EXPECT_EQ(lock.GetDepth(), 0) << "an extra unlock leaves the lock free";
}

// The second thread records what it saw when it got in; the owner only gives the lock up after
// the second thread has started waiting, so its entry must come after the owner's last unlock.
TEST(SpinLock, AnotherThreadWaitsForTheLastUnlock) {
    SpinLock lock;
    std::atomic<int> released{0};
    std::atomic<bool> waiting{false};
    int seenWhenEntered = -1;
    int depthWhenEntered = -1;

    lock.Lock();
    lock.Lock();
    std::thread other([&] {
        waiting = true;
        lock.Lock();
        seenWhenEntered = released.load();
        depthWhenEntered = lock.GetDepth();
        lock.Unlock();
    });
    while (!waiting) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = 1;
    lock.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = 2;
    lock.Unlock();
    other.join();

    EXPECT_EQ(seenWhenEntered, 2);
    EXPECT_EQ(depthWhenEntered, 1);
    EXPECT_EQ(lock.GetDepth(), 0);
}

TEST(SpinLock, ContendedCountingLosesNoUpdate) {
    SpinLock lock;
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 300; ++i) {
            lock.Lock();
            lock.Lock();
            long value = counter;
            std::this_thread::yield();
            counter = value + 1;
            lock.Unlock();
            lock.Unlock();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 600);
}

}  // namespace
