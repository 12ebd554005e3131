// The network layer's one contact with the DirectPlay 8 peer. The peer's service thread only
// checks what arrives and stores it (received messages, player events) in the incoming rings;
// the caller's thread sends the outgoing ring and hands every stored record to its dispatch when
// it pumps. Each peer's callback finds its transport by the context it was given.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/spin_lock.h"
#include "lib/DirectPlay/message_queues.h"
#include "platform/dplay8/dplay8.h"

// Handles one record on the caller's thread: a player event (type 0, kind the peer's message
// id, sender the player concerned) or a received message (payload unpacked, length checked).
using NetDispatch = void (*)(void* context, const NetMessageHeader& header, const uint8_t* payload);

class NetTransportClass {
public:
    NetTransportClass() = default;
    NetTransportClass(const NetTransportClass&) = delete;
    NetTransportClass& operator=(const NetTransportClass&) = delete;
    ~NetTransportClass() { Exit(); }

    bool Init(const dplay8::Dp8Settings& settings);
    // Withdraws from the peer first (Close joins its thread without holding a lock it may wait
    // for), then frees the rings.
    void Exit();
    bool IsInitialised() const { return initialised; }

    dplay8::DirectPlay8Peer& GetPeer() { return peer; }
    uint32_t GetLocalPlayerId() const { return localPlayerId; }
    void SetLocalPlayerId(uint32_t id) { localPlayerId = id; }

    // Queues a message for target (0 all); a full outgoing ring is sent first. False when the
    // payload would pack past a message.
    bool QueueSend(uint32_t target, uint32_t type, int length, const void* data, uint32_t sendFlags);
    // Sends what is queued, dispatches every stored record (ring 2, then ring 1), sends again.
    void PumpMessages(NetDispatch dispatch, void* context);

    int GetRefusedCount() const { return refused; }
    int GetDroppedCount() const { return incoming.GetDropped(); }

    static int32_t OnDirectPlayMessage(void* context, uint32_t messageId, void* message);

private:
    void _Receive(const dplay8::Dp8Receive& message);
    void _StoreEvent(uint32_t player, uint32_t messageId);
    static void _SendRecord(void* context, uint32_t target, const uint8_t* record, int size, uint32_t sendFlags);

    dplay8::DirectPlay8Peer peer;
    NetOutgoingQueue outgoing;
    NetIncomingQueue incoming;
    SpinLock lock;
    std::atomic<bool> initialised{false};
    uint32_t localPlayerId = 0;
    int refused = 0;
};
