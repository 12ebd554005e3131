/*
 * Keeps the lines in a ring that Init allocates once: start indexes the oldest line and count says
 * how many follow, wrapping at capacity. AddLine fills the ring and Read walks it; while capacity
 * is 0, before Init or after a failed allocation, lines are ignored and Read returns false.
 */
#include "lib/DirectPlay/chat_log.h"

#include <cstring>

#include "core/shell.h"
#include "core/strings.h"

void ChatLog::Init() {
    Free();
    readFlag = 1;
    start = count = 0;
    const int size = kCapacity * static_cast<int>(sizeof(ChatLine));
    lines = static_cast<ChatLine*>(ShellNew(static_cast<size_t>(size)));
    if (!lines) {
        DebugTrace("Unable to allocate block memory of size %d!", size);
        capacity = 0;
        return;
    }
    std::memset(lines, 0, static_cast<size_t>(size));
    capacity = kCapacity;
}

void ChatLog::Free() {
    if (lines) ShellDelete(lines);
    lines = nullptr;
    capacity = start = count = 0;
    readFlag = 1;
}

void ChatLog::Reset() {
    readFlag = 1;
    start = count = 0;
}

void ChatLog::AddLine(const char* text, const NetPlayerEntry* sender) {
    if (!text || !text[0] || capacity == 0) return;
    ChatLine* line;
    if (count < capacity) {
        line = &lines[(start + count) % capacity];
        ++count;
    } else {
        // The oldest slot is overwritten and start steps past it, making it the newest; from start
        // 31 the next is 0.
        line = &lines[start];
        start = (start + 1) % capacity;
    }
    line->text[0] = '\0';
    if (sender && sender->info.name[0]) {
        StrCopy(line->text, sender->info.name, sizeof line->text);
        StrAppend(line->text, ":", sizeof line->text);
    }
    StrAppend(line->text, text, sizeof line->text);
    line->color = sender ? sender->info.color : kNoSenderColor;
    readFlag = 0;
}

bool ChatLog::Read(int wanted, NetChatReadCallback callback, int clear) {
    if (count == 0) return false;
    int handed = (wanted > 0 && wanted < count) ? wanted : count;
    // With 10 lines held and 3 wanted, i runs from 7 to 9.
    for (int i = count - handed; i < count; ++i)
        if (callback && !callback(&lines[(start + i) % capacity])) break;
    // Also discards lines the callback stopped short of.
    if (clear) start = count = 0;
    readFlag = 1;
    return true;
}
