/*
 * Connects the program to a DirectPlay 8 peer: it hosts, finds, lists and joins sessions and
 * carries messages both ways. The peer reports through OnDirectPlayMessage, which stores messages
 * and player events in incoming or sets a flag that a blocked caller awaits in _WaitFor.
 * PumpMessages drains incoming and sends what QueueSend stored. lock guards the queues, eventMutex
 * the search, listing and connection results. Init must succeed first; until then the session
 * calls do nothing or fail.
 */
#include "lib/DirectPlay/net_transport.h"

#include <string.h>

#include <chrono>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "lib/DirectPlay/net_message_codec.h"
#include "lib/DirectPlay/session_app_data.h"
#include "platform/dplay8/session_proof.h"

namespace {

constexpr char kLobbySessionName[] = "_LOBBYCHATSESSION_";

// A connection attempt always ends (the peer gives up after its connect time-out); this bound only
// keeps a lost completion from hanging the caller.
constexpr int kConnectWaitMarginMs = 5000;

}  // namespace

// Leaves the description's applicationGuid and flags as they were; FindSession passes that
// applicationGuid to its enumeration.
void NetSessionBlock::Reset() {
    ForgetPassword();
    name[0] = hostAddress[0] = foundAddress[0] = '\0';
    foundPort = 0;
    description.sessionName.clear();
    description.applicationData.clear();
    description.maxPlayers = description.currentPlayers = 0;
}

// explicit_bzero is used because a plain memset of memory that is not read again may be optimised
// away. The description can hold a second copy, made by ConnectSession, so both are wiped.
void NetSessionBlock::ForgetPassword() {
    explicit_bzero(password, sizeof password);
    dplay8::WipeText(description.password);
}

bool NetTransportClass::Init(const dplay8::Dp8Settings& given) {
    std::lock_guard<std::mutex> hold(lock);
    if (initialised) return true;
    outgoing.Enable();
    incoming.Enable();
    settings = given;
    outgoing.SetSink(&NetTransportClass::_SendRecord, this);
    int32_t result = peer.Initialize(this, &NetTransportClass::OnDirectPlayMessage, settings);
    if (result < 0) {
        DebugTrace("Unable to Initialize DirectPlay8! <HRESULT: %d>", result);
        return false;
    }
    dplay8::Dp8Settings caps = peer.GetSPCaps();
    // Twice the time all enumeration tries take: 5 tries at 1500 ms give 15000 ms. FindSession
    // waits at least this long, even when its caller asks for less.
    enumerationWait = static_cast<int>(2 * caps.enumCount * caps.enumRetryMs);
    localPlayerId = hostPlayerId = 0;
    initialised = true;
    return true;
}

void NetTransportClass::Exit() {
    bool wasInitialised;
    {
        std::lock_guard<std::mutex> hold(lock);
        wasInitialised = initialised;
        // Cleared first, so callbacks that arrive while the peer closes store nothing; the queues
        // are freed only after Close.
        initialised = false;
    }
    // outside every lock: the service thread may be inside the callback waiting for one
    if (wasInitialised) peer.Close();
    std::lock_guard<std::mutex> hold(lock);
    outgoing.Free();
    incoming.Free();
    localPlayerId = hostPlayerId = 0;
    // lock is taken before eventMutex; code that needs both must keep this order, or two threads
    // can deadlock.
    std::lock_guard<std::mutex> events(eventMutex);
    searchTarget = nullptr;
    listing = false;
    listed.clear();
}

bool NetTransportClass::HostSession(NetSessionBlock& block) {
    if (!initialised) return false;
    int32_t result = peer.Host(block.description);
    // Wiped before the result is looked at, so the password goes on failure too and another
    // attempt needs it set again.
    block.ForgetPassword();
    if (result < 0) {
        DebugTrace("Error calling Host! <HRESULT: %d>", result);
        return false;
    }
    return true;
}

// Returns true when flag was set in time. The flag is tested as the predicate, so a signal that
// came before the wait still counts, and eventMutex is released during the sleep so that the
// callback can set it. Clearing the flag consumes the event for the next wait.
bool NetTransportClass::_WaitFor(bool& flag, int milliseconds) {
    std::unique_lock<std::mutex> hold(eventMutex);
    bool came = eventSignal.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return flag; });
    flag = false;
    return came;
}

bool NetTransportClass::FindSession(NetSessionBlock& block, int wait) {
    if (!initialised) return false;
    // A caller that joins with a password has to fill block.password after this call and before
    // ConnectSession.
    block.ForgetPassword();
    block.description.applicationData.clear();
    block.foundAddress[0] = '\0';
    block.foundPort = 0;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        listing = false;
        // Set before the enumeration starts, because an answer can arrive on the service thread
        // before EnumHosts returns.
        searchTarget = &block;
        sessionFound = false;
    }
    uint32_t handle = 0;
    int32_t result = peer.EnumHosts(block.description.applicationGuid, block.hostAddress, -1, &handle);
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        // an enumeration still running ended when this one started: its completion is not ours
        enumerationFinished = false;
        enumHandle = handle;
    }
    if (result < 0) {
        DebugTrace("Error calling EnumHost! <HRESULT: %d>", result);
        std::lock_guard<std::mutex> hold(eventMutex);
        searchTarget = nullptr;
        return false;
    }
    bool found = _WaitFor(sessionFound, wait > enumerationWait ? wait : enumerationWait);
    // On a time-out the enumeration is cancelled and its completion awaited. The target is then
    // cleared under eventMutex, since block is the caller's and a late answer must not write to it
    // after the return.
    if (!found && peer.CancelAsyncOperation(handle) >= 0) _WaitFor(enumerationFinished, enumerationWait + kConnectWaitMarginMs);
    std::lock_guard<std::mutex> hold(eventMutex);
    searchTarget = nullptr;
    return found;
}

void NetTransportClass::CancelFind() {
    if (!initialised) return;
    uint32_t handle;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        // Copied out so that eventMutex is free during the cancel: the completion callback needs
        // it to set its flag. With a handle of 0 there is nothing to cancel.
        handle = enumHandle;
    }
    if (handle && peer.CancelAsyncOperation(handle) >= 0) _WaitFor(enumerationFinished, enumerationWait + kConnectWaitMarginMs);
}

void NetTransportClass::ListSessions(NetSessionListCallback callback) {
    if (!initialised) return;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        // _OnEnumResponse looks at searchTarget first, so a leftover search would take an answer
        // meant for the list.
        searchTarget = nullptr;
        listing = true;
        listed.clear();
    }
    uint32_t handle = 0;
    int32_t result = peer.EnumHosts(applicationGuid, "", 0, &handle);
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        enumerationFinished = false;
        enumHandle = handle;
    }
    if (result < 0) {
        DebugTrace("Error calling EnumHost! <HRESULT: %d>", result);
    } else {
        _WaitFor(enumerationFinished, enumerationWait + kConnectWaitMarginMs);
    }
    std::vector<ListedSession> answers;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        listing = false;
        answers.swap(listed);
    }
    // on the caller's thread, with no transport lock held: the callback may take its time
    for (ListedSession& answer : answers) {
        // The pointers are set only now, because the strings may move while listed grows. They
        // last for the callback; a receiver that keeps the data must copy it.
        answer.desc.name = answer.name.c_str();
        answer.desc.hostAddress = answer.hostAddress.c_str();
        answer.desc.version = answer.version.c_str();
        answer.desc.password = "";
        answer.desc.modeData = answer.modeData.empty() ? nullptr : answer.modeData.data();
        if (callback) callback(&answer.desc);
    }
}

bool NetTransportClass::ConnectSession(NetSessionBlock& block) {
    if (!initialised) return false;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        connectDone = false;
        // This negative value stands until the completion overwrites it, so a wait that times out
        // counts as a failed join without a test of its own.
        connectResult = static_cast<int32_t>(0x80158630u);
    }
    // After a search the flags are those the host reported, so the password is passed on only
    // where the session asks for one.
    block.description.password = (block.description.flags & dplay8::DPNSESSION_REQUIREPASSWORD) ? block.password : "";
    int32_t result = peer.Connect(block.description, block.foundAddress, block.foundPort);
    block.ForgetPassword();
    if (result < 0) {
        DebugTrace("Error calling Connect! <HRESULT: %d>", result);
        return false;
    }
    _WaitFor(connectDone, static_cast<int>(settings.connectTimeoutMs) + kConnectWaitMarginMs);
    int32_t outcome;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        outcome = connectResult;
    }
    if (outcome < 0) {
        DebugTrace("Error Join failed! <HRESULT: %d>", outcome);
        return false;
    }
    return true;
}

void NetTransportClass::SetSessionDesc(NetSessionBlock& block) {
    if (initialised) peer.SetApplicationDesc(block.description);
}

bool NetTransportClass::SetPlayerInfo(const NetPlayerInfo& info) {
    if (!initialised) return false;
    int blobSize = info.data && info.dataSize > 0 ? info.dataSize : 0;
    std::vector<uint8_t> bytes(NET_PLAYER_INFO_WIRE_SIZE + static_cast<size_t>(blobSize));
    NetPlayerInfo sent = info;
    // The size written into the record must match the bytes that follow it: a dataSize of 12 with
    // null data is sent as 0.
    sent.dataSize = blobSize;
    WriteNetPlayerInfo(sent, bytes.data());
    if (blobSize) std::memcpy(bytes.data() + NET_PLAYER_INFO_WIRE_SIZE, info.data, static_cast<size_t>(blobSize));
    return peer.SetPeerInfo(bytes.data(), static_cast<uint32_t>(bytes.size())) >= 0;
}

void NetTransportClass::GetDeviceAddressText(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    std::string address = initialised ? peer.GetLocalAddressText() : std::string();
    // Cuts the text at its last colon, so earlier colons in the address stay.
    size_t colon = address.rfind(':');
    if (colon != std::string::npos) address.resize(colon);
    StrCopy(buffer, address.c_str(), size);
}

// True means stored, not sent: the record leaves with a later flush in PumpMessages.
bool NetTransportClass::QueueSend(uint32_t target, uint32_t type, int length, const void* data, uint32_t sendFlags) {
    std::lock_guard<std::mutex> hold(lock);
    return initialised && outgoing.Queue(target, type, length, data, sendFlags);
}

void NetTransportClass::PumpMessages(NetDispatch dispatch, void* context) {
    if (!initialised) return;
    // One buffer per thread, refilled for each message, so a handler must copy what it keeps and
    // cannot rely on payload after pumping again itself.
    static thread_local uint8_t payload[NET_MAX_PAYLOAD];
    _FlushOutgoing();
    NetMessageHeader header{};
    // bounded by what is stored now plus what arrives meanwhile, at most both rings' worth
    for (int taken = 0; taken < 2 * MessageRing::kSlots && incoming.Take(&header, payload); ++taken) {
        if (dispatch) dispatch(context, header, payload);
        if (!initialised) return;  // the handler left the session
    }
    // Sends what the handlers queued, without waiting for the next pump.
    _FlushOutgoing();
}

// What was queued leaves as one burst: the peer's thread is woken once, after the last send.
void NetTransportClass::_FlushOutgoing() {
    peer.HoldSends();
    outgoing.Flush(localPlayerId);
    peer.ReleaseSends();
}

void NetTransportClass::_SendRecord(void* context, uint32_t target, const uint8_t* record, int size, uint32_t sendFlags) {
    static_cast<NetTransportClass*>(context)->peer.SendTo(target, record, static_cast<uint32_t>(size), sendFlags);
}

int32_t NetTransportClass::OnDirectPlayMessage(void* context, uint32_t messageId, void* message) {
    auto* self = static_cast<NetTransportClass*>(context);
    if (!self) return 0;
    switch (messageId) {
    case dplay8::DPN_MSGID_RECEIVE: self->_Receive(*static_cast<dplay8::Dp8Receive*>(message)); break;
    case dplay8::DPN_MSGID_CREATE_PLAYER:
    case dplay8::DPN_MSGID_DESTROY_PLAYER:
    case dplay8::DPN_MSGID_HOST_MIGRATE:
    case dplay8::DPN_MSGID_PEER_INFO: self->_StoreEvent(static_cast<dplay8::Dp8PlayerMessage*>(message)->player, messageId); break;
    case dplay8::DPN_MSGID_TERMINATE_SESSION: self->_StoreEvent(0, messageId); break;
    case dplay8::DPN_MSGID_ENUM_HOSTS_RESPONSE: self->_OnEnumResponse(*static_cast<dplay8::Dp8EnumResponse*>(message)); break;
    case dplay8::DPN_MSGID_ASYNC_OP_COMPLETE: {
        // The flag changes under eventMutex, so a waiter cannot miss it between testing it and
        // going to sleep.
        std::lock_guard<std::mutex> hold(self->eventMutex);
        self->enumerationFinished = true;
        self->eventSignal.notify_all();
        break;
    }
    case dplay8::DPN_MSGID_CONNECT_COMPLETE: {
        std::lock_guard<std::mutex> hold(self->eventMutex);
        self->connectResult = static_cast<dplay8::Dp8ConnectComplete*>(message)->result;
        self->connectDone = true;
        self->eventSignal.notify_all();
        break;
    }
    default: break;
    }
    return 0;
}

void NetTransportClass::_OnEnumResponse(const dplay8::Dp8EnumResponse& response) {
    const dplay8::Dp8ApplicationDesc& found = *response.description;
    bool isLobby = found.sessionName == kLobbySessionName;
    std::lock_guard<std::mutex> hold(eventMutex);
    if (searchTarget) {
        NetSessionBlock& target = *searchTarget;
        // A named search takes exactly that session, the lobby included; an unnamed one takes the
        // first that is not the lobby.
        bool matches = target.name[0] ? found.sessionName == target.name : !isLobby;
        if (!matches) return;
        std::memcpy(target.description.applicationGuid, found.applicationGuid, 16);
        target.description.flags = found.flags;
        target.description.maxPlayers = found.maxPlayers;
        target.description.currentPlayers = found.currentPlayers;
        target.description.sessionName = found.sessionName;
        target.description.applicationData = found.applicationData;
        StrCopy(target.name, found.sessionName.c_str(), sizeof target.name);
        StrCopy(target.foundAddress, response.hostAddress, sizeof target.foundAddress);
        // FindSession passes hostAddress to EnumHosts, so a later search with this block asks the
        // found host.
        StrCopy(target.hostAddress, response.hostAddress, sizeof target.hostAddress);
        target.foundPort = response.hostPort;
        // The first match ends the search: with the target cleared, later answers cannot overwrite
        // the block while the caller reads it.
        searchTarget = nullptr;
        sessionFound = true;
        eventSignal.notify_all();
        return;
    }
    if (!listing || isLobby) return;
    ListedSession answer;
    answer.desc = SessionDesc{};
    // A session without application data is still listed, with the fields it would fill left zero
    // or empty; data that cannot be read excludes it.
    if (!found.applicationData.empty()) {
        SessionAppFields fields{};
        if (!ReadSessionAppData(found.applicationData, &fields)) {
            DebugTrace("NetTransport: session \"%s\" answered with damaged application data; skipped", found.sessionName.c_str());
            return;
        }
        answer.version = fields.version;
        answer.desc.passwordFlag = static_cast<int32_t>(fields.passwordFlag);
        answer.desc.modeValue = static_cast<int32_t>(fields.modeValue);
        answer.desc.sessionState = static_cast<int32_t>(fields.sessionState);
        if (fields.modeDataSize) answer.modeData.assign(fields.modeData, fields.modeData + fields.modeDataSize);
        answer.desc.modeDataSize = static_cast<int32_t>(fields.modeDataSize);
    }
    answer.name = found.sessionName;
    answer.hostAddress = response.hostAddress;
    answer.desc.maxPlayers = static_cast<int32_t>(found.maxPlayers);
    answer.desc.currentPlayers = static_cast<int32_t>(found.currentPlayers);
    listed.push_back(std::move(answer));
}

void NetTransportClass::_Receive(const dplay8::Dp8Receive& message) {
    NetMessageHeader header{};
    int length = 0;
    NetMessageVerdict verdict = CheckReceivedNetMessage(message.data, static_cast<int>(message.size), message.sender, &header, &length);
    if (verdict != NET_MESSAGE_ACCEPTED) {
        ++refused;
        DebugTrace("NetTransport: message of %u bytes from %u refused: %s", message.size, message.sender, NetMessageVerdictText(verdict));
        return;
    }
    if (header.type == NET_MSG_FILE_CHECK_REPLY || header.type == NET_MSG_FILE_INFO_REPLY || header.type == NET_MSG_CHUNK ||
        header.type == NET_MSG_CHUNK_MISSING) {
        // answers to this machine's own requests, consumed on arrival; only the host answers
        if (message.sender == 0 || message.sender != hostPlayerId) {
            // The test for 0 matters while no host is known: hostPlayerId is 0 then and would
            // equal a sender of 0.
            ++refused;
            return;
        }
        uint8_t payload[NET_MAX_PAYLOAD];
        int unpacked = UnpackNetPayload(message.data + NET_MESSAGE_HEADER_SIZE, static_cast<int>(header.length), payload, NET_MAX_PAYLOAD);
        if (unpacked == length) files.OnAnswer(header.type, payload, unpacked);
        return;
    }
    // Taken only now, so checking a message does not hold up a thread that queues one. The payload
    // is stored still packed.
    std::lock_guard<std::mutex> hold(lock);
    if (initialised) incoming.Store(header, message.data + NET_MESSAGE_HEADER_SIZE);
}

// Player events share incoming with messages, so PumpMessages hands both to the same handler on
// its caller's thread. A received message cannot imitate an event, because CheckReceivedNetMessage
// accepts no kind but NET_MESSAGE_KIND.
void NetTransportClass::_StoreEvent(uint32_t player, uint32_t messageId) {
    std::lock_guard<std::mutex> hold(lock);
    if (initialised) incoming.Store(NetMessageHeader{player, messageId, 0, 0, 0}, nullptr);
}
