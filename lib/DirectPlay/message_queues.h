// The transport's three rings as the network layer uses them: the outgoing ring, flushed to the
// peer in pumps (and before a push that would find it full), and the two incoming rings, ring 2
// first and ring 1 as its overflow. When both incoming rings are full a record is dropped and
// counted, never written past a ring.
#pragma once
#include <cstdint>

#include "lib/DirectPlay/message_ring.h"

// Hands one record (header and packed payload, size bytes) to the peer for target.
using NetRecordSink = void (*)(void* context, uint32_t target, const uint8_t* record, int size, uint32_t sendFlags);

class NetOutgoingQueue {
public:
    void Enable() { ring.Enable(true); }
    void Free() { ring.Free(); }
    int GetCount() { return ring.GetCount(); }
    int GetBlockBytes() { return ring.GetBlockBytes(); }

    // Queues a message for target (0 all); sends the ring first when it is full. False when the
    // payload would pack past a slot (nothing is queued) or the ring is not enabled.
    bool Queue(uint32_t target, uint32_t type, int length, const void* data, uint32_t sendFlags);

    // Sends every record, each with the sender field set to localPlayer.
    void Flush(uint32_t localPlayer);

    void SetSink(NetRecordSink function, void* context) {
        sink = function;
        sinkContext = context;
    }

private:
    MessageRing ring;
    NetRecordSink sink = nullptr;
    void* sinkContext = nullptr;
    uint32_t lastLocalPlayer = 0;
};

class NetIncomingQueue {
public:
    void Enable() {
        ring2.Enable(false);
        ring1.Enable(false);
    }
    void Free() {
        ring2.Free();
        ring1.Free();
    }

    // Stores a received message (payload packed as it came) or a player event (no payload): in
    // ring 2, or in ring 1 once ring 2 is full and until ring 1 is empty again, so that records
    // are taken in the order they came; with ring 1 full as well, in a slot of ring 2 that a take
    // freed, out of order rather than lost. False, and counted, when both rings are full.
    bool Store(const NetMessageHeader& header, const uint8_t* packedPayload);

    // Takes the next record: ring 2 first, then ring 1. payload holds NET_MAX_PAYLOAD bytes.
    bool Take(NetMessageHeader* header, uint8_t* payload);

    int GetDropped() const { return dropped; }
    int GetCount() { return ring2.GetCount() + ring1.GetCount(); }
    int GetBlockBytes() { return ring2.GetBlockBytes() + ring1.GetBlockBytes(); }

private:
    MessageRing ring2;
    MessageRing ring1;
    int dropped = 0;
};
