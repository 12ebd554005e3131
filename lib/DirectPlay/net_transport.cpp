#include "lib/DirectPlay/net_transport.h"

#include "core/shell.h"
#include "lib/DirectPlay/net_message_codec.h"

bool NetTransportClass::Init(const dplay8::Dp8Settings& settings) {
    lock.Lock();
    if (initialised) {
        lock.Unlock();
        return true;
    }
    if (!outgoing.Allocate() || !incoming.Allocate()) {
        lock.Unlock();
        return false;
    }
    outgoing.SetSink(&NetTransportClass::_SendRecord, this);
    int32_t result = peer.Initialize(this, &NetTransportClass::OnDirectPlayMessage, settings);
    if (result < 0) {
        DebugTrace("Unable to Initialize DirectPlay8! <HRESULT: %d>", result);
        lock.Unlock();
        return false;
    }
    initialised = true;
    lock.Unlock();
    return true;
}

void NetTransportClass::Exit() {
    lock.Lock();
    bool wasInitialised = initialised;
    initialised = false;
    lock.Unlock();
    // outside the lock: the service thread may be waiting for it inside the callback
    if (wasInitialised) peer.Close();
    lock.Lock();
    outgoing.Free();
    incoming.Free();
    localPlayerId = 0;
    lock.Unlock();
}

bool NetTransportClass::QueueSend(uint32_t target, uint32_t type, int length, const void* data, uint32_t sendFlags) {
    lock.Lock();
    bool queued = initialised && outgoing.Queue(target, type, length, data, sendFlags);
    lock.Unlock();
    return queued;
}

void NetTransportClass::PumpMessages(NetDispatch dispatch, void* context) {
    if (!initialised) return;
    static thread_local uint8_t payload[NET_MAX_PAYLOAD];
    outgoing.Flush(localPlayerId);
    NetMessageHeader header{};
    // bounded by what is stored now plus what arrives meanwhile, at most both rings' worth
    for (int taken = 0; taken < 2 * MessageRing::kSlots && incoming.Take(&header, payload); ++taken)
        if (dispatch) dispatch(context, header, payload);
    outgoing.Flush(localPlayerId);
}

void NetTransportClass::_SendRecord(void* context, uint32_t target, const uint8_t* record, int size, uint32_t sendFlags) {
    static_cast<NetTransportClass*>(context)->peer.SendTo(target, record, static_cast<uint32_t>(size), sendFlags);
}

int32_t NetTransportClass::OnDirectPlayMessage(void* context, uint32_t messageId, void* message) {
    auto* self = static_cast<NetTransportClass*>(context);
    if (!self || !self->initialised) return 0;
    switch (messageId) {
    case dplay8::DPN_MSGID_RECEIVE: self->_Receive(*static_cast<dplay8::Dp8Receive*>(message)); break;
    case dplay8::DPN_MSGID_CREATE_PLAYER:
    case dplay8::DPN_MSGID_DESTROY_PLAYER:
    case dplay8::DPN_MSGID_HOST_MIGRATE:
    case dplay8::DPN_MSGID_PEER_INFO: self->_StoreEvent(static_cast<dplay8::Dp8PlayerMessage*>(message)->player, messageId); break;
    case dplay8::DPN_MSGID_TERMINATE_SESSION: self->_StoreEvent(0, messageId); break;
    default: break;
    }
    return 0;
}

void NetTransportClass::_Receive(const dplay8::Dp8Receive& message) {
    NetMessageHeader header{};
    int length = 0;
    NetMessageVerdict verdict = CheckReceivedNetMessage(message.data, static_cast<int>(message.size), message.sender, &header, &length);
    lock.Lock();
    if (verdict != NET_MESSAGE_ACCEPTED) {
        ++refused;
        DebugTrace("NetTransport: message of %u bytes from %u refused: %s", message.size, message.sender, NetMessageVerdictText(verdict));
    } else if (header.type == NET_MSG_FILE_CHECK_REPLY || header.type == NET_MSG_FILE_INFO_REPLY || header.type == NET_MSG_CHUNK ||
               header.type == NET_MSG_CHUNK_MISSING) {
        // answers consumed on arrival; no transfer is asked for here
    } else if (initialised) {
        incoming.Store(header, message.data + NET_MESSAGE_HEADER_SIZE);
    }
    lock.Unlock();
}

void NetTransportClass::_StoreEvent(uint32_t player, uint32_t messageId) {
    lock.Lock();
    if (initialised) incoming.Store(NetMessageHeader{player, messageId, 0, 0, 0}, nullptr);
    lock.Unlock();
}
