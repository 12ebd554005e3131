// The one lock of the system: recursive, owned per thread, waiting by sleeping rather than on an
// operating-system object. Wraps every entry into a component that a second thread may call.
#pragma once
#include <atomic>
#include <thread>

class SpinLock {
public:
    SpinLock() : busy(0), waitTime(5), depth(0), owner() {}
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    // The owner may lock again without waiting (each Lock needs one Unlock); another thread sleeps
    // the wait time between tries until the owner's depth is back to 0.
    void Lock();
    // Lowers the depth (the owner is not checked); at 0 the lock is free.
    void Unlock();

    int GetDepth() const { return depth; }

    std::atomic<int> busy;  // guards depth and owner; taken by atomic exchange, 1 ms sleeps while held
    int waitTime;           // milliseconds slept while another thread owns the lock
    int depth;
    std::thread::id owner;  // none while the depth is 0
};
