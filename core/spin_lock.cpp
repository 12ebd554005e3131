/*
 * Grants one thread at a time a re-entrant lock, using a short-lived atomic flag to protect the
 * owner and depth.
 */
#include "core/spin_lock.h"

#include <chrono>

namespace {
void _Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
}  // namespace

void SpinLock::Lock() {
    std::thread::id self = std::this_thread::get_id();
    while (busy.exchange(1)) _Sleep(1);
    while (depth >= 1 && owner != self) {
        // The flag is released before sleeping, or the owner could never get into Unlock.
        busy.exchange(0);
        _Sleep(waitTime);
        while (busy.exchange(1)) _Sleep(1);
    }
    ++depth;
    owner = self;
    busy.exchange(0);
}

void SpinLock::Unlock() {
    while (busy.exchange(1)) _Sleep(1);
    if (--depth < 1) {
        depth = 0;
        owner = std::thread::id();
    }
    busy.exchange(0);
}
