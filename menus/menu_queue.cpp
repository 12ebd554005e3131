/*
 * Carries menu messages from the threads that post them to the step that handles them, through two
 * lists. Post fills posted under the lock, TakePosted shifts its entries to pending, and Pop,
 * which takes no lock, hands them out by value and frees them.
 */
#include "menus/menu_queue.h"

void MenuMessageQueue::Init() {
    lock.waitTime = 5;
    _Empty(posted);
    _Empty(pending);
}

void MenuMessageQueue::Exit() {
    _Empty(posted);
    _Empty(pending);
}

// Clear has to follow the deletes, because the loop still walks the list's nodes.
void MenuMessageQueue::_Empty(ListClass<MenuQueueEntry>& list) {
    for (ListNode* node = list.head; node; node = node->next) delete static_cast<MenuQueueEntry*>(node->item);
    list.Clear();
}

void MenuMessageQueue::Post(int code, int parameter) {
    lock.Lock();
    MenuQueueEntry* entry = new MenuQueueEntry;
    if (entry) {
        entry->code = code;
        entry->parameter = parameter;
        if (!posted.Append(entry)) {
            DebugTrace("...unable to add the new menu message!");
            delete entry;
        }
    } else {
        DebugTrace("...unable to add the new menu message!");
    }
    lock.Unlock();
}

void MenuMessageQueue::TakePosted() {
    lock.Lock();
    for (ListNode* node = posted.head; node; node = node->next) {
        auto* entry = static_cast<MenuQueueEntry*>(node->item);
        // A record that cannot move is lost like one that could not be queued.
        if (!pending.Append(entry)) {
            DebugTrace("...unable to add the new menu message!");
            delete entry;
        }
    }
    // The entries now belong to pending, so only the list is emptied here and no record is
    // deleted.
    posted.Clear();
    lock.Unlock();
}

MenuQueueEntry MenuMessageQueue::Pop() {
    // An empty queue gives code 0 and parameter 0.
    MenuQueueEntry message{0, 0};
    pending.Rewind();
    auto* entry = pending.cursor ? static_cast<MenuQueueEntry*>(pending.cursor->item) : nullptr;
    if (!entry) return message;
    message = *entry;
    pending.RemoveCurrent();
    delete entry;
    return message;
}
