// The queue of menu messages: any thread posts, the menu step takes them once a frame.
#pragma once
#include "core/containers.h"
#include "core/shell.h"
#include "core/spin_lock.h"

struct MenuQueueEntry {
    SHELL_ALLOCATED
    int code;
    int parameter;
};

class MenuMessageQueue {
public:
    void Init();
    void Exit();
    // Safe from any thread.
    void Post(int code, int parameter);
    // Moves every posted message, in order, behind the pending ones.
    void TakePosted();
    bool HasMessages() const { return pending.count > 0; }
    // The first pending message; only the step pops.
    MenuQueueEntry Pop();

private:
    SpinLock lock;
    ListClass<MenuQueueEntry> posted;
    ListClass<MenuQueueEntry> pending;

    static void _Empty(ListClass<MenuQueueEntry>& list);
};
