/*
 * Keeps the state of a multiplayer session above the DirectPlay transport: session data and flags,
 * clock, players and chat. Outgoing changes are queued through _Send and leave with a pump. The
 * same pump brings stored records to _DispatchRecord and on to _Dispatch, which checks who may
 * send them and applies them, so state can change across any call to _Pump. Init must have built
 * the transport before anything can be sent, and Exit takes it down again. Methods take the
 * layer's lock and call each other while holding it, so it has to be a lock that its owner can
 * take again.
 */
#include "lib/DirectPlay/network_layer.h"

#include <cstdio>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/clk.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "interfaces/txt.h"

// Constructed during static initialisation, which is why the constructor asks the registry for
// nothing and leaves the components to Init.
NetworkLayerClass g_NetworkLayer;

namespace {
constexpr char kNetworkTextFile[] = "Network.str";
constexpr uint32_t kFlagsGuaranteed = 0xA8;
// Used here for the clock's request and reply only; the session's values, flags and mode messages
// go out with kFlagsGuaranteed.
constexpr uint32_t kFlagsUnguaranteed = 0x80;
}  // namespace

NetworkLayerClass::NetworkLayerClass() : transportSettings(dplay8::Dp8Settings::FromEnvironment()) {
    std::memset(&localInfo, 0, sizeof localInfo);
    localInfo.color = 0x00FFFFFF;
    localInfo.playerId = 0xFFFFFFFFu;
    std::memset(&storedDesc, 0, sizeof storedDesc);
    storedName[0] = storedHostAddress[0] = storedPassword[0] = storedVersion[0] = '\0';
    clock.Reset();
}

// Works with or without an earlier Exit, which leaves these pointers null. The transport goes
// first: its destructor withdraws from the peer, whose thread may run until then.
NetworkLayerClass::~NetworkLayerClass() {
    delete transport;
    transport = nullptr;
    _ClearStoredSessionDesc();
    if (sessionData) ShellDelete(sessionData);
    if (playerData) ShellDelete(playerData);
    sessionData = playerData = nullptr;
}

// Returns 1 once a transport object exists, whatever transport->Init reports. A transport left
// from an earlier call is used again.
int NetworkLayerClass::Init() {
    lock.waitTime = 5;
    Hold hold(lock);
    // A component that cannot be had leaves its pointer null, and the code here tests texts and
    // frameClock before each use.
    if (ComponentRegistryInterface* registry = ShellRegistry()) {
        AcquireComponentAs(registry, "OBJ", &objectManager);
        AcquireComponentAs(registry, "TXT", &texts);
        AcquireComponentAs(registry, "CLK", &frameClock);
    }
    netObjects.SetObjectManager(objectManager);
    _PrepareSessionBlocks();
    _ClearStoredSessionDesc();
    if (texts) texts->txtLoadTextFile(kNetworkTextFile);
    sessionState = NET_SESSION_NONE;
    hostValue = joiningFlag = sessionFlag = 0;
    ownObjectId = -1;
    reportingMode = 0;
    if (!transport) transport = new NetTransportClass;
    if (!transport) return 0;
    players.Clear();
    players.changed = false;
    chatLog.Init();
    clock.Reset();
    // The GUID is read from lobbyBlock only after _PrepareSessionBlocks has run, and handed over
    // before the transport starts.
    transport->SetApplicationGuid(lobbyBlock.description.applicationGuid);
    transport->Init(transportSettings);
    return 1;
}

// Order matters: the session is left while the transport still exists, the transport goes before
// the data blocks are freed, and the text file is unloaded before the TXT component is released.
void NetworkLayerClass::Exit() {
    Hold hold(lock);
    if (activeReporter) activeReporter->Stop();
    activeReporter = nullptr;
    reportingMode = 0;
    netLeaveAll();
    chatLog.Free();
    netObjects.Clear();
    sharedFiles.Clear();
    modeMessageHandler = nullptr;
    sessionDataCallback = nullptr;
    if (transport) {
        transport->Exit();
        delete transport;
        transport = nullptr;
    }
    if (sessionData) ShellDelete(sessionData);
    if (playerData) ShellDelete(playerData);
    sessionData = playerData = nullptr;
    sessionDataSize = playerDataSize = 0;
    // Cleared along with playerData, so that localInfo describes no data once the block is freed.
    localInfo.data = nullptr;
    localInfo.dataSize = 0;
    if (texts) texts->txtUnloadTextFile(kNetworkTextFile);
    if (ComponentRegistryInterface* registry = ShellRegistry()) {
        if (frameClock) registry->ReleaseComponent("CLK", reinterpret_cast<void**>(&frameClock));
        if (texts) registry->ReleaseComponent("TXT", reinterpret_cast<void**>(&texts));
        if (objectManager) registry->ReleaseComponent("OBJ", reinterpret_cast<void**>(&objectManager));
    }
    frameClock = nullptr;
    texts = nullptr;
    objectManager = nullptr;
    netObjects.SetObjectManager(nullptr);
}

// Adds the records that _Dispatch turned away to those the transport refused itself. The
// transport's share is gone after Exit.
int NetworkLayerClass::GetRefusedCount() const { return refused + (transport ? transport->GetRefusedCount() : 0); }
int NetworkLayerClass::GetDroppedCount() const { return transport ? transport->GetDroppedCount() : 0; }

// Dispatches on the calling thread, inside this call. A caller that tested a pointer, a size or
// the host before pumping has to test it again afterwards.
void NetworkLayerClass::_Pump() {
    if (transport) transport->PumpMessages(&NetworkLayerClass::_DispatchRecord, this);
}

// Only queues: the message leaves with a later pump, or sooner when the ring is full. Target 0
// reaches all players. Without a transport nothing happens, and a message that cannot be queued is
// traced but not reported to the caller.
void NetworkLayerClass::_Send(uint32_t target, uint32_t type, int length, const void* data, uint32_t flags) {
    if (transport && !transport->QueueSend(target, type, length, data, flags))
        DebugTrace("NetworkLayer: message of type %u and %d bytes not sent", type, length);
}

// Only the low eight bits travel, so 256 would arrive as 0; values have to lie between 0 and 255.
void NetworkLayerClass::_SendByte(uint32_t target, uint32_t type, int value) {
    uint8_t byte = static_cast<uint8_t>(value);
    _Send(target, type, 1, &byte, kFlagsGuaranteed);
}

void NetworkLayerClass::_SendWord(uint32_t target, uint32_t type, uint32_t value) {
    uint8_t bytes[4];
    WirePutU32(bytes, value);
    _Send(target, type, 4, bytes, kFlagsGuaranteed);
}

// ---- simple slots ----

int NetworkLayerClass::netIsAvailable() { return 1; }

// Asking for the mode already set does nothing, so new params take effect only together with a
// change of mode. The old reporter is stopped before the new one starts, and only mode 1 has a
// reporter.
void NetworkLayerClass::netSetReporting(int mode, const ReportingParams* params) {
    Hold hold(lock);
    if (mode == reportingMode) return;
    if (activeReporter) activeReporter->Stop();
    activeReporter = nullptr;
    chatLog.Reset();
    reportingMode = mode;
    if (mode == 1) {
        activeReporter = this;
        activeReporter->Start(params);
    }
}

// Builds key and value pairs divided by backslashes. Player 0 named Ann in team 2 gives
// \player_0\Ann\frags_0\0\deaths_0\0\skill_0\0\ping_0\0\team_0\2; all figures but the team are
// reported as 0.
void NetworkLayerClass::_BuildPlayersAnswer() {
    char answer[1400] = "";
    int count = netGetPlayerCount();
    for (int i = 0; i < count && i < players.GetCount(); ++i) {
        NetPlayerEntry* entry = players.Get(i);
        if (!entry) break;
        // a backslash in a name would start a key of its own in the answer
        char name[64];
        StrCopy(name, entry->info.name, sizeof name);
        for (char* at = name; *at; ++at)
            if (*at == '\\') *at = '/';
        char group[256];
        std::snprintf(group, sizeof group, "\\player_%d\\%s\\frags_%d\\%d\\deaths_%d\\%d\\skill_%d\\%d\\ping_%d\\%d\\team_%d\\%d", i, name, i, 0, i,
                      0, i, 0, i, 0, i, static_cast<int>(entry->info.team));
        StrAppend(answer, group, sizeof answer);
    }
    SetPlayersAnswer(answer);
}

void NetworkLayerClass::netGetPlayerName(char* buffer, int size) {
    Hold hold(lock);
    if (_InSession()) _Pump();
    if (buffer && size > 0) StrCopy(buffer, localInfo.name, size);
}

uint32_t NetworkLayerClass::netGetLocalPlayerId() {
    Hold hold(lock);
    return _InSession() ? localPlayerId : 0;
}

void NetworkLayerClass::netGetDeviceAddress(char* buffer, int size) {
    Hold hold(lock);
    if (!_InSession()) return;
    _Pump();
    if (transport) transport->GetDeviceAddressText(buffer, size);
}

void NetworkLayerClass::netGetVersionText(char* buffer, int size) {
    Hold hold(lock);
    if (buffer && size > 0) StrCopy(buffer, GetVersionText() ? GetVersionText() : "", size);
}

NetJoinResult NetworkLayerClass::netGetJoinResult() {
    Hold hold(lock);
    return joinResult;
}

// Sets the block's length as well as its content; netSendSessionData later sends exactly this many
// bytes. The old block is freed before the copy, so data must not point into it. Null data gives a
// zeroed block, and a size of 0 or less just drops the old one. If the allocation fails the size
// stays 0, so a size above 0 always has a block behind it.
void NetworkLayerClass::netSetSessionData(int size, const void* data) {
    Hold hold(lock);
    if (sessionData) ShellDelete(sessionData);
    sessionData = nullptr;
    sessionDataSize = 0;
    sessionDataChanged = 0;
    if (size <= 0) return;
    sessionData = static_cast<uint8_t*>(ShellNew(static_cast<size_t>(size)));
    if (!sessionData) return;
    if (data) std::memcpy(sessionData, data, static_cast<size_t>(size));
    else std::memset(sessionData, 0, static_cast<size_t>(size));
    sessionDataSize = size;
}

// Host only. data must hold at least sessionDataSize bytes, the length fixed by netSetSessionData.
// The result is 0 on every path and says nothing about success.
int NetworkLayerClass::netSendSessionData(const void* data) {
    Hold hold(lock);
    if (sessionDataSize < 1 || !_IsHost() || !data) return 0;
    std::memcpy(sessionData, data, static_cast<size_t>(sessionDataSize));
    _Send(0, NET_MSG_SESSION_DATA, sessionDataSize, sessionData, kFlagsGuaranteed);
    _Pump();
    return 0;
}

int NetworkLayerClass::netGetSessionData(void* out, int size) {
    Hold hold(lock);
    if (sessionDataSize <= 0 || !out || size <= 0) return 0;
    _Pump();
    // Tested again because the pump may have replaced or dropped the block. The copy is then cut
    // to the smaller size: a buffer of 16 bytes gets the first 16 of a block of 100.
    if (sessionDataSize <= 0 || !sessionData) return 0;
    int copied = size < sessionDataSize ? size : sessionDataSize;
    std::memcpy(out, sessionData, static_cast<size_t>(copied));
    return copied;
}

void NetworkLayerClass::netSetSessionDataCallback(NetSessionDataCallback callback) {
    Hold hold(lock);
    sessionDataCallback = callback;
}

// Pumps first, so that the callback and the object update work on what has already arrived.
void NetworkLayerClass::netUpdate() {
    Hold hold(lock);
    _Pump();
    joiningFlag = 0;
    // The callback runs once per update, however many times the data changed during the pump.
    if (sessionDataChanged) {
        if (sessionDataCallback) sessionDataCallback();
        sessionDataChanged = 0;
    }
    if (sessionState == NET_SESSION_GAME && _IsHost() && activeReporter) {
        _BuildPlayersAnswer();
        activeReporter->Enable(1);
    }
    if (objectSyncFlag) {
        // Replicas must exist before the update works on them, and neither step runs while a
        // replica is still being created.
        if (objectSyncReady && !creatingReplica) {
            // one replica at a time, so that a burst of registrations never stalls the messages
            while (_CreateNextReplica()) _Pump();
            _UpdateNetObjects(clock.stepSeconds);
            _Pump();
        }
        for (int i = 0; i < players.GetCount(); ++i) {
            NetPlayerEntry* entry = players.Get(i);
            // A player's status can name an object whose replica does not exist here yet. The
            // lookup in _Dispatch then leaves the local id at -1, and it is repeated here on each
            // update until it succeeds.
            if (entry && entry->ownObjectLocalId == -1 && entry->ownObjectNetworkId != -1) {
                NetObjectRef ref{entry->playerId, entry->ownObjectNetworkId};
                entry->ownObjectLocalId = netFindLocalObject(&ref);
            }
        }
    } else {
        // The clock is advanced here only while object sync is off; otherwise netSyncClock has to
        // be called from elsewhere.
        netSyncClock();
    }
}

// Pumps first, so that a change of host already stored by the peer's thread counts in the answer.
bool NetworkLayerClass::netIsHost() {
    Hold hold(lock);
    _Pump();
    return _IsHost();
}

void NetworkLayerClass::netGetSessionName(char* buffer, int size) {
    Hold hold(lock);
    if (buffer && size > 0) StrCopy(buffer, storedName, size);
}

// Sets the flag here and sends it to all; receivers accept it only from the player they know as
// host, so a call on any other machine is ignored.
void NetworkLayerClass::netSetSessionFlag() {
    Hold hold(lock);
    if (!_IsHost()) return;
    sessionFlag = 1;
    _SendByte(0, NET_MSG_SESSION_FLAG, 1);
    _Pump();
}

void NetworkLayerClass::netClearSessionFlag() {
    Hold hold(lock);
    if (!_IsHost()) return;
    sessionFlag = 0;
    _SendByte(0, NET_MSG_SESSION_FLAG, 0);
    _Pump();
}

int NetworkLayerClass::netGetSessionFlag() {
    Hold hold(lock);
    return _InSession() ? sessionFlag : 0;
}

// The first argument is ignored: there is one handler for all mode messages, and null switches it
// off.
void NetworkLayerClass::netSetModeMessageHandler(int, NetModeMessageHandler handler) {
    Hold hold(lock);
    modeMessageHandler = handler;
}

// The code takes the first four bytes, which is why size may be at most NET_MAX_PAYLOAD - 4;
// anything larger is dropped. No data is fine with size 0. Nothing is pumped here, so the message
// waits for the next pump.
void NetworkLayerClass::netSendModeMessage(int code, int size, const void* data) {
    Hold hold(lock);
    if (size < 0 || size > NET_MAX_PAYLOAD - 4 || (size > 0 && !data)) return;
    // Static so that a buffer of the largest payload does not burden the stack, and per thread so
    // that callers do not share it.
    static thread_local uint8_t payload[NET_MAX_PAYLOAD];
    WirePutU32(payload, static_cast<uint32_t>(code));
    if (size > 0) std::memcpy(payload + 4, data, static_cast<size_t>(size));
    _Send(0, NET_MSG_MODE_MESSAGE, 4 + size, payload, kFlagsGuaranteed);
}

void NetworkLayerClass::netResetClock() {
    Hold hold(lock);
    clock.Reset();
}

void NetworkLayerClass::netSyncClock() {
    Hold hold(lock);
    uint32_t frameMs = frameClock ? static_cast<uint32_t>(frameClock->clkGetFrameMilliseconds()) : 0;
    // The request carries its number, which the host repeats in its reply next to its own clock
    // time. Without a frame clock the tick advances by 0 ms.
    if (clock.Tick(frameMs, _IsHost()) && hostPlayerId != 0) {
        uint8_t request[8];
        WirePutU32(request, clock.requestNumber);
        WirePutU32(request + 4, 0);
        _Send(hostPlayerId, NET_MSG_CLOCK_REQUEST, 8, request, kFlagsUnguaranteed);
    }
    // The host's answer is taken in the mission's pump, after this frame read its step: the
    // clock carries the correction into the next frame's step, so the simulation absorbs the
    // jump (a pump here would hand the mission its messages before its own update does).
}

int NetworkLayerClass::netGetFrameStepMs() {
    Hold hold(lock);
    return static_cast<int>(clock.step);
}

// Gives the length of a step in seconds, not a running time; netUpdate moves the objects by the
// same value.
float NetworkLayerClass::netGetTime() {
    Hold hold(lock);
    return clock.stepSeconds;
}

// The host keeps the full number while the others receive its low byte, and netGetSessionValue
// tells only whether it is zero.
void NetworkLayerClass::netSetSessionValue(int value) {
    Hold hold(lock);
    if (!_IsHost()) return;
    hostValue = value;
    _SendByte(0, NET_MSG_SESSION_VALUE, value);
    _Pump();
}

bool NetworkLayerClass::netGetSessionValue() {
    Hold hold(lock);
    if (!_InSession()) return false;
    _Pump();
    return hostValue != 0;
}

uint32_t NetworkLayerClass::netGetHostPlayerId() {
    Hold hold(lock);
    return _InSession() ? hostPlayerId : 0;
}

// ---- received records ----

void NetworkLayerClass::_DispatchRecord(void* context, const NetMessageHeader& header, const uint8_t* payload) {
    // The transport takes a plain function pointer, so the object comes back through the context
    // that _Pump passed.
    static_cast<NetworkLayerClass*>(context)->_Dispatch(header, payload);
}

// Only counts and traces; the caller must return to keep the record from being applied.
void NetworkLayerClass::_Refuse(const NetMessageHeader& header, const char* why) {
    ++refused;
    DebugTrace("NetworkLayer: message of type %u from %u refused: %s", header.type, header.sender, why);
}

// Applies one record in two steps: the first switch turns away senders without the right to a
// message, the second carries it out. The cases read fixed offsets without testing the length,
// relying on the transport's length check before dispatch.
void NetworkLayerClass::_Dispatch(const NetMessageHeader& header, const uint8_t* payload) {
    Hold hold(lock);
    if (header.type == 0) {
        switch (header.kind) {
        case dplay8::DPN_MSGID_CREATE_PLAYER:
        case dplay8::DPN_MSGID_PEER_INFO: _OnPlayerInfo(header.sender); break;
        case dplay8::DPN_MSGID_DESTROY_PLAYER: _OnPlayerGone(header.sender); break;
        case dplay8::DPN_MSGID_HOST_MIGRATE:
            // The download is called off while hostPlayerId still names the old host. The
            // transport then gets the new id, since the peer's thread uses it to accept answers,
            // and the objects are offered last, when the new host is known.
            _AbortDownload();
            hostPlayerId = header.sender;
            if (transport) transport->SetHostPlayerId(header.sender);
            _OfferObjectsAgain();
            break;
        default: break;  // the session ended: the destroy events came first
        }
        return;
    }
    const uint32_t sender = header.sender;
    const int length = static_cast<int>(header.length);
    switch (header.type) {
    case NET_MSG_SESSION_STATE:
    case NET_MSG_SESSION_DATA:
    case NET_MSG_SESSION_FLAG:
    case NET_MSG_SESSION_VALUE:
        // the session's values are the host's to set
        if (hostPlayerId == 0 || sender != hostPlayerId) {
            _Refuse(header, "session value from a player that does not host");
            return;
        }
        break;
    case NET_MSG_OBJECT_MESSAGE:
        // An object message starts with its owner's id. If this player is 7, player 3 may send for
        // owner 3 or owner 7, but a message for owner 5 is refused.
        if (length >= 4 && WireGetU32(payload) != sender && WireGetU32(payload) != localPlayerId) {
            _Refuse(header, "object message for an owner that is neither its sender nor this player");
            return;
        }
        break;
    default: break;
    }
    switch (header.type) {
    case NET_MSG_PLAYER_DATA:
        if (sender != localPlayerId)
            if (NetPlayerEntry* entry = players.Find(sender); entry && entry->info.data && entry->info.dataSize > 0)
                std::memcpy(entry->info.data, payload, static_cast<size_t>(length < entry->info.dataSize ? length : entry->info.dataSize));
        break;
    case NET_MSG_SESSION_STATE:
        if (_InSession()) storedDesc.sessionState = static_cast<int32_t>(WireGetU32(payload));
        break;
    case NET_MSG_SESSION_DATA:
        if (!_InSession()) break;
        // Data of the known length is overwritten in place and marked for the callback in
        // netUpdate. Another length goes through netSetSessionData, which makes a new block and
        // clears that mark.
        if (length == sessionDataSize && sessionData) {
            std::memcpy(sessionData, payload, static_cast<size_t>(length));
            sessionDataChanged = 1;
        } else {
            netSetSessionData(length, payload);
        }
        break;
    case NET_MSG_SESSION_FLAG:
        if (_InSession()) sessionFlag = payload[0];
        break;
    case NET_MSG_SESSION_VALUE: hostValue = payload[0]; break;
    case NET_MSG_NOTICE:
    case NET_MSG_CHAT: {
        // the text ends at its last byte whatever the sender wrote there
        char text[NET_MAX_PAYLOAD];
        std::memcpy(text, payload, static_cast<size_t>(length));
        // Needs a length of at least 1. A text sent without an ending loses its last character
        // here.
        text[length - 1] = '\0';
        // A notice is logged without a player, a chat line with its sender.
        chatLog.AddLine(text, header.type == NET_MSG_CHAT ? players.Find(sender) : nullptr);
        break;
    }
    case NET_MSG_READY:
        if (sender != localPlayerId)
            if (NetPlayerEntry* entry = players.Find(sender)) entry->info.ready = payload[0];
        break;
    case NET_MSG_CLOCK_REQUEST: {
        // Any machine answers with its own clock, but the asker accepts a reply only from its
        // host.
        uint8_t reply[8];
        WirePutU32(reply, WireGetU32(payload));
        WirePutU32(reply + 4, clock.time);
        _Send(sender, NET_MSG_CLOCK_REPLY, 8, reply, kFlagsUnguaranteed);
        break;
    }
    case NET_MSG_CLOCK_REPLY:
        if (hostPlayerId != 0 && sender == hostPlayerId) clock.Answer(WireGetU32(payload), WireGetU32(payload + 4));
        break;
    case NET_MSG_FILE_CHECK:
    case NET_MSG_FILE_INFO_REQUEST:
    case NET_MSG_CHUNK_REQUEST: _OnFileRequest(header, payload); break;
    case NET_MSG_OBJECT_REGISTER:
    case NET_MSG_OBJECT_REMOVE:
    case NET_MSG_OBJECT_SYNC:
    case NET_MSG_OBJECT_STATE:
    case NET_MSG_OBJECT_STATE_2:
    case NET_MSG_OBJECT_STATE_GUARANTEED:
    case NET_MSG_OBJECT_MESSAGE:
    case NET_MSG_OBJECT_VALUE: _OnObjectMessage(header, payload); break;
    case NET_MSG_PLAYER_STATUS:
        if (NetPlayerEntry* entry = players.Find(sender)) {
            int32_t value = static_cast<int32_t>(WireGetU32(payload));
            // -1 means that the player has no object now, so both ids are cleared and netUpdate
            // stops looking for it.
            if (value == -1) {
                entry->ownObjectNetworkId = entry->ownObjectLocalId = -1;
            } else {
                entry->ownObjectNetworkId = value;
                NetObjectRef ref{sender, value};
                entry->ownObjectLocalId = netFindLocalObject(&ref);
            }
        }
        break;
    case NET_MSG_MODE_MESSAGE:
        if (modeMessageHandler) modeMessageHandler(WireGetU32(payload), payload + 4, length - 4, sender);
        break;
    default: break;
    }
}
