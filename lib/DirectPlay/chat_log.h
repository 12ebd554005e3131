// The last 32 chat and notice lines of the session, oldest first, for the multiplayer screens and
// the in-flight chat display.
#pragma once
#include "interfaces/net_records.h"

class ChatLog {
public:
    static constexpr int kCapacity = 32;
    static constexpr uint32_t kNoSenderColor = 0xFFFFFFFFu;

    ChatLog() = default;
    ChatLog(const ChatLog&) = delete;
    ChatLog& operator=(const ChatLog&) = delete;
    ~ChatLog() { Free(); }

    // Allocates the lines; without memory the log holds nothing (a trace says so).
    void Init();
    void Free();
    // Empties the log; nothing is left unread.
    void Reset();

    // Adds one line: "name:text" with the sender's colour, or the text alone (the sender's name
    // empty, or no sender: colour kNoSenderColor). Nothing for an empty text. A full log drops
    // its oldest line.
    void AddLine(const char* text, const NetPlayerEntry* sender);

    // Hands the newest count lines (all for 0 or more than held) to callback, oldest first,
    // until it returns 0; clear non-zero empties the log. False when the log is empty.
    bool Read(int count, NetChatReadCallback callback, int clear);

    // Lines were added since the last read.
    bool HasUnreadLines() const { return !readFlag && count > 0; }
    int GetCount() const { return count; }

private:
    int readFlag = 1;
    int capacity = 0;
    int start = 0;
    int count = 0;
    ChatLine* lines = nullptr;
};
