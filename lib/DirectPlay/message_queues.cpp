#include "lib/DirectPlay/message_queues.h"

#include "core/shell.h"

bool NetOutgoingQueue::Queue(uint32_t target, uint32_t type, int length, const void* data, uint32_t sendFlags) {
    if (!ring.IsEnabled() || length < 0) return false;
    if (ring.IsFull()) Flush(lastLocalPlayer);
    NetMessageHeader header{target, NET_MESSAGE_KIND, type, sendFlags, static_cast<uint32_t>(length)};
    if (!ring.Push(header, static_cast<const uint8_t*>(data))) {
        DebugTrace("NetTransport::QueueSend: type %u of %d bytes does not fit a message", type, length);
        return false;
    }
    return true;
}

void NetOutgoingQueue::Flush(uint32_t localPlayer) {
    lastLocalPlayer = localPlayer;
    static thread_local uint8_t record[NET_MESSAGE_SLOT_SIZE];
    NetMessageHeader header{};
    while (ring.Pop(&header, record + NET_MESSAGE_HEADER_SIZE)) {
        uint32_t target = header.sender;
        header.sender = localPlayer;
        WriteNetMessageHeader(header, record);
        if (sink) sink(sinkContext, target, record, NET_MESSAGE_HEADER_SIZE + static_cast<int>(header.length), header.sendFlags);
    }
}

bool NetIncomingQueue::Store(const NetMessageHeader& header, const uint8_t* packedPayload) {
    // Ring 1 holds what came once ring 2 was full, and is handed out after all of ring 2: while it
    // holds anything, what comes next waits behind it there. Put into ring 2 as soon as a take
    // freed a slot, a later message would be handled before earlier ones (a player's last data
    // after the news that he left, which then finds nobody to go to).
    if (ring1.GetCount() == 0 && ring2.Push(header, packedPayload)) return true;
    if (ring1.Push(header, packedPayload)) return true;
    // Ring 1 full too: out of order in a freed slot of ring 2 rather than lost.
    if (ring2.Push(header, packedPayload)) return true;
    ++dropped;
    DebugTrace("NetTransport: both incoming rings are full, type %u from %u dropped", header.type, header.sender);
    return false;
}

bool NetIncomingQueue::Take(NetMessageHeader* header, uint8_t* payload) {
    while (ring2.GetCount() > 0)
        if (ring2.Pop(header, payload)) return true;
    while (ring1.GetCount() > 0)
        if (ring1.Pop(header, payload)) return true;
    return false;
}
