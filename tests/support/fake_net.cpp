/*
 * Plays the network layer in memory: each net call is written to the log and then answered from
 * plain fields that the test fills or reads. Hosting, joining and leaving move state and host, and
 * many later answers depend on those two. Session and player data are byte blocks whose size is
 * fixed when they are set, and later sends rely on that size. Messages between two paired copies
 * of an object wait in inFlight until the test calls DeliverLoopback, which hands them over as if
 * each side were a separate player.
 */
#include "tests/support/fake_net.h"

#include <algorithm>
#include <cstring>

namespace {

// Cuts the text to fit and always terminates it: with size 8, the text "abcdefgh" is stored as
// "abcdefg" plus the zero. The size test must come first, because a size of 0 would turn size - 1
// into a huge unsigned length.
void _CopyNetText(char* buffer, int size, const std::string& text) {
    if (!buffer || size <= 0) return;
    size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// Takes a copy, so a recorded message stays readable after the sender's buffer is gone. Null data
// and a size of zero or less both give an empty vector, so the two can't be told apart afterwards.
std::vector<uint8_t> _Bytes(const void* data, int size) {
    if (!data || size <= 0) return {};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

// Called by the test to play an incoming message. It returns false when no handler has been set,
// and data is passed straight through, so it must stay valid until the handler returns.
bool FakeNetwork::DeliverModeMessage(uint32_t code, const void* data, int size, uint32_t senderPlayerId) {
    if (!modeHandler) return false;
    modeHandler(code, data, size, senderPlayerId);
    return true;
}

// Callers must rule out null first, since the text is turned into a std::string. Text longer than
// the line's array is cut, and the flag set at the end is what netHasChatLines looks at.
void FakeNetwork::_LogLine(const char* text) {
    ChatLine line{};
    _CopyNetText(line.text, sizeof line.text, text);
    line.color = 0xFFFFFFFFu;
    chat.push_back(line);
    m_unreadChat = true;
}

const NetPlayerEntry* FakeNetwork::_PlayerFlying(int objectId) const {
    // An id of -1 means no object. Without this test, a player entry that also holds -1 would be
    // returned as the one flying it.
    if (objectId == -1) return nullptr;
    for (const NetPlayerEntry& entry : players)
        if (entry.ownObjectLocalId == objectId) return &entry;
    // A found entry is returned as a pointer into players, so it is good only until that vector
    // changes, for example when the session is left.
    return nullptr;
}

int FakeNetwork::netIsAvailable() {
    log.Record("netIsAvailable");
    return 1;
}

void FakeNetwork::netLeaveAll() {
    log.Record("netLeaveAll");
    state = NET_SESSION_NONE;
    players.clear();
    chat.clear();
}

void FakeNetwork::netSetReporting(int mode, const ReportingParams* params) {
    log.Record("netSetReporting", mode, params);
}

void FakeNetwork::netSetPlayerData(int size, const void* data) {
    log.Record("netSetPlayerData", size, data);
    // This sets the size of the player block. netSendPlayerData gets no size and copies exactly
    // this many bytes, so this call has to come first.
    playerData = _Bytes(data, size);
}

void FakeNetwork::netSetPlayerName(const char* name) {
    log.Record("netSetPlayerName", name);
    // Keeps at most 63 characters, so a name of 70 loses its last 7; null becomes an empty name.
    playerName = name ? std::string(name).substr(0, 63) : std::string();
}

void FakeNetwork::netSetPlayerColor(uint32_t color) { log.Record("netSetPlayerColor", color); }

void FakeNetwork::netSetPlayerSide(int team) { log.Record("netSetPlayerSide", team); }

void FakeNetwork::netGetPlayerName(char* buffer, int size) {
    log.Record("netGetPlayerName", buffer, size);
    _CopyNetText(buffer, size, playerName);
}

uint32_t FakeNetwork::netGetLocalPlayerId() {
    log.Record("netGetLocalPlayerId");
    return InSession() ? localPlayerId : 0;
}

bool FakeNetwork::netEnterLobby() {
    log.Record("netEnterLobby");
    if (answers.Next<int>("netEnterLobby", 1)) state = NET_SESSION_LOBBY;
    // The result is read from state and not from the answer, so a caller already in the lobby
    // still gets true when the answer is 0.
    return state == NET_SESSION_LOBBY;
}

void FakeNetwork::netLeaveLobby() {
    log.Record("netLeaveLobby");
    if (state == NET_SESSION_LOBBY) state = NET_SESSION_NONE;
}

bool FakeNetwork::netListSessions(NetSessionListCallback callback) {
    log.Record("netListSessions", callback);
    return state != NET_SESSION_GAME;
}

void FakeNetwork::netGetDeviceAddress(char* buffer, int size) {
    log.Record("netGetDeviceAddress", buffer, size);
    if (InSession()) _CopyNetText(buffer, size, "127.0.0.1");
}

void FakeNetwork::netGetVersionText(char* buffer, int size) {
    log.Record("netGetVersionText", buffer, size);
    _CopyNetText(buffer, size, "v01.00.00");
}

bool FakeNetwork::netHostGame(const SessionDesc* desc) {
    log.Record("netHostGame", desc);
    // A zero answer makes hosting fail and leaves state and host as they were. The description is
    // only logged; what netGetSessionDesc returns comes from the session field.
    if (!answers.Next<int>("netHostGame", 1)) return false;
    state = NET_SESSION_GAME;
    host = true;
    return true;
}

bool FakeNetwork::netJoinGame(const SessionDesc* desc) {
    log.Record("netJoinGame", desc);
    // Stored before it is tested, so that netGetJoinResult can still give the reason after a
    // failed join.
    joinResult = static_cast<NetJoinResult>(answers.Next<int>("netJoinGame", NET_JOIN_OK));
    if (joinResult != NET_JOIN_OK) return false;
    state = NET_SESSION_GAME;
    host = false;
    return true;
}

void FakeNetwork::netLeaveSession() {
    log.Record("netLeaveSession");
    state = NET_SESSION_NONE;
    players.clear();
    chat.clear();
}

bool FakeNetwork::netGetSessionDesc(SessionDesc* out) {
    log.Record("netGetSessionDesc", out);
    if (!InSession() || !out) return false;
    *out = session;
    return true;
}

NetJoinResult FakeNetwork::netGetJoinResult() {
    log.Record("netGetJoinResult");
    return joinResult;
}

void FakeNetwork::netSetSessionData(int size, const void* data) {
    log.Record("netSetSessionData", size, data);
    sessionData = _Bytes(data, size);
}

int FakeNetwork::netSendSessionData(const void* data) {
    log.Record("netSendSessionData", data);
    // Only the host in a session may change the block. The call carries no size, so data must
    // point to at least as many bytes as netSetSessionData last stored.
    if (!sessionData.empty() && InSession() && host && data)
        std::memcpy(sessionData.data(), data, sessionData.size());
    return 0;
}

int FakeNetwork::netGetSessionData(void* out, int size) {
    log.Record("netGetSessionData", out, size);
    if (!out || size <= 0 || sessionData.empty()) return 0;
    // Copies no more than either side holds: a 16-byte block read into 8 bytes returns 8. A return
    // of 0 means no data yet, which lets a joining player keep asking until netUpdate brings the
    // block.
    int copied = std::min(size, static_cast<int>(sessionData.size()));
    std::memcpy(out, sessionData.data(), static_cast<size_t>(copied));
    return copied;
}

void FakeNetwork::netSetSessionDataCallback(NetSessionDataCallback callback) {
    log.Record("netSetSessionDataCallback", callback);
    sessionDataCallback = callback;
}

void FakeNetwork::netBeginObjectSync() { log.Record("netBeginObjectSync"); }

void FakeNetwork::netEndObjectSync() {
    log.Record("netEndObjectSync");
    replicated.clear();
}

bool FakeNetwork::netRegisterObject(int classId, int groupId, int objectId, int size, const void* createData) {
    log.Record("netRegisterObject", classId, groupId, objectId, size, createData);
    if (!answers.Next<int>("netRegisterObject", 1)) return false;
    // The registrations list is a history and keeps its entry after the object is removed, while
    // replicated holds only what is live. Registering the same id twice adds a second record here
    // but just replaces the map entry.
    registrations.push_back(Registration{classId, groupId, objectId, _Bytes(createData, size)});
    replicated[objectId] = NetObjectRef{localPlayerId, objectId};
    return true;
}

void FakeNetwork::netRemoveObject(int objectId) {
    log.Record("netRemoveObject", objectId);
    auto it = replicated.find(objectId);
    // Only objects owned by the local player are taken out; an entry that the test placed for
    // another player stays.
    if (it != replicated.end() && it->second.ownerPlayerId == localPlayerId) replicated.erase(it);
}

void FakeNetwork::netSetObjectSyncReady() { log.Record("netSetObjectSyncReady"); }

void FakeNetwork::netUpdate() {
    log.Record("netUpdate");
    // Counts down to the update on which the session data arrives. With 3, the first two calls
    // return here and the third goes on; at 0 nothing is pending, so later calls do nothing.
    if (updatesBeforeArrival <= 0 || --updatesBeforeArrival > 0) return;
    // Must be worked out before the assignment below, after which the sizes would always match.
    // The callback therefore runs only when a block of the same size replaces an existing one, not
    // on the first arrival.
    bool overwrites = !sessionData.empty() && sessionData.size() == arrivingSessionData.size();
    sessionData = arrivingSessionData;
    if (overwrites && sessionDataCallback) sessionDataCallback();
}

bool FakeNetwork::netIsHost() {
    log.Record("netIsHost");
    return InSession() && host;
}

void FakeNetwork::netStartGame() { log.Record("netStartGame"); }

void FakeNetwork::netGetSessionName(char* buffer, int size) {
    log.Record("netGetSessionName", buffer, size);
    _CopyNetText(buffer, size, session.name ? session.name : "");
}

bool FakeNetwork::netPlayerListChanged() {
    log.Record("netPlayerListChanged");
    return answers.Next<int>("netPlayerListChanged", 0) != 0;
}

int FakeNetwork::netGetPlayerCount() {
    log.Record("netGetPlayerCount");
    return state == NET_SESSION_GAME ? static_cast<int>(players.size()) : 0;
}

bool FakeNetwork::netEnumPlayers(NetPlayerEnumCallback callback) {
    log.Record("netEnumPlayers", callback);
    bool called = false;
    for (const NetPlayerEntry& entry : players) {
        if (!callback) break;
        called = true;
        // A zero from the callback ends the walk, yet the function still returns true because an
        // entry was shown. The callback must not add or remove players, since that would break the
        // loop over the vector.
        if (!callback(&entry)) break;
    }
    return called;
}

int FakeNetwork::netGetPlayerData(void* out, int size) {
    log.Record("netGetPlayerData", out, size);
    if (out && size > 0 && !playerData.empty())
        std::memcpy(out, playerData.data(), std::min(static_cast<size_t>(size), playerData.size()));
    return 1;
}

void FakeNetwork::netSendPlayerData(const void* data) {
    log.Record("netSendPlayerData", data);
    if (data && !playerData.empty()) std::memcpy(playerData.data(), data, playerData.size());
}

bool FakeNetwork::netAddChatText(const char* text, int audience, int objectId) {
    log.Record("netAddChatText", text, audience, objectId);
    if (!InSession()) return false;
    // Null or empty text adds no line but still counts as success within a session. Notices below
    // are accepted outside a session too.
    if (text && *text) _LogLine(text);
    return true;
}

int FakeNetwork::netAddNoticeText(const char* text) {
    log.Record("netAddNoticeText", text);
    if (text && *text) _LogLine(text);
    return 1;
}

bool FakeNetwork::netHasChatLines() {
    log.Record("netHasChatLines");
    return m_unreadChat && !chat.empty();
}

bool FakeNetwork::netReadChatLines(int count, NetChatReadCallback callback, int clear) {
    log.Record("netReadChatLines", count, callback, clear);
    if (chat.empty()) return false;
    size_t first = count > 0 && static_cast<size_t>(count) < chat.size() ? chat.size() - count : 0;
    for (size_t i = first; i < chat.size() && callback; ++i)
        if (!callback(&chat[i])) break;
    if (clear) chat.clear();
    // Marks the chat as read even when the callback stopped early or was null.
    m_unreadChat = false;
    return true;
}

void FakeNetwork::netClearChat() {
    log.Record("netClearChat");
    chat.clear();
    m_unreadChat = false;
}

void FakeNetwork::netSetReady(int ready) { log.Record("netSetReady", ready); }

bool FakeNetwork::netAreAllReady() {
    log.Record("netAreAllReady");
    if (!InSession()) return false;
    // An empty player list counts as all ready, because all_of is true for an empty range.
    return std::all_of(players.begin(), players.end(), [](const NetPlayerEntry& e) { return e.info.ready != 0; });
}

void FakeNetwork::netSetSessionFlag() {
    log.Record("netSetSessionFlag");
    if (InSession() && host) sessionFlag = 1;
}

void FakeNetwork::netClearSessionFlag() {
    log.Record("netClearSessionFlag");
    if (InSession() && host) sessionFlag = 0;
}

int FakeNetwork::netGetSessionFlag() {
    log.Record("netGetSessionFlag");
    return InSession() ? sessionFlag : 0;
}

void FakeNetwork::netSetModeMessageHandler(int kind, NetModeMessageHandler handler) {
    log.Record("netSetModeMessageHandler", kind, handler);
    modeHandler = handler;
}

void FakeNetwork::netSendModeMessage(int code, int size, const void* data) {
    log.Record("netSendModeMessage", code, size, data);
    // The -1 fills the object id, as a mode message belongs to no object. It is only recorded here
    // and does not reach modeHandler; a test uses DeliverModeMessage for that.
    modeMessages.push_back(SentMessage{-1, code, _Bytes(data, size)});
}

void FakeNetwork::netSendObjectMessage(int objectId, int code, int size, const void* data) {
    log.Record("netSendObjectMessage", objectId, code, size, data);
    for (const LoopbackPair& pair : loopback) {
        if (objectId != pair.ownerCopy && objectId != pair.replicaCopy) continue;
        // The message goes to the opposite copy and carries the sending side's player. With owner
        // copy 10 and replica copy 20, a send from 20 is queued for 10 with replicaPlayer as the
        // sender. Queueing keeps the receiver from running inside the sender's call.
        bool fromOwner = objectId == pair.ownerCopy;
        inFlight.push_back(LoopbackMessage{fromOwner ? pair.replicaCopy : pair.ownerCopy, code, _Bytes(data, size),
                                           fromOwner ? pair.ownerPlayer : pair.replicaPlayer});
        objectMessages.push_back(SentMessage{objectId, code, _Bytes(data, size)});
        return;
    }
    if (replicated.count(objectId)) objectMessages.push_back(SentMessage{objectId, code, _Bytes(data, size)});
}

// Returns how many messages reached a receiver. Replies sent during a round are delivered in the
// next one, and whatever is left after the last round stays in inFlight for a later call.
int FakeNetwork::DeliverLoopback(ObjectManagerInterface* objects) {
    int delivered = 0;
    // bounded: a copy answering every message with another would otherwise never end
    for (int round = 0; round < 64 && !inFlight.empty(); ++round) {
        std::vector<LoopbackMessage> batch;
        // Empties the queue before delivery, because a receiver may send again and growing the
        // vector being walked would invalidate the loop.
        batch.swap(inFlight);
        for (const LoopbackMessage& message : batch) {
            void* found = nullptr;
            objects->objQueryObjectInterface(message.toCopy, OBJIF_NETWORK, &found);
            // A copy that has gone, or has no network interface, drops its message without being
            // counted.
            if (!found) continue;
            uint32_t reader = 0;
            for (const LoopbackPair& pair : loopback)
                if (message.toCopy == pair.ownerCopy || message.toCopy == pair.replicaCopy)
                    reader = message.toCopy == pair.ownerCopy ? pair.ownerPlayer : pair.replicaPlayer;
            uint32_t before = readingPlayer;
            // While the receiver runs, netFindLocalObject resolves references as this player would
            // see them. The earlier value is put back afterwards, so calls outside delivery use
            // the local player again.
            readingPlayer = reader;
            static_cast<ObjectNetworkInterface*>(found)->ReceiveNetMessage(
                message.code, message.data.empty() ? nullptr : message.data.data(), static_cast<int>(message.data.size()),
                static_cast<int>(message.senderPlayer));
            readingPlayer = before;
            ++delivered;
        }
    }
    return delivered;
}

bool FakeNetwork::netGetObjectOwner(int objectId, NetObjectRef* out) {
    log.Record("netGetObjectOwner", objectId, out);
    // Set to "no owner" first, so a caller that ignores a false result still finds player 0 and
    // object -1. For a loopback pair, either copy's id leads to the owner's copy.
    if (out) *out = NetObjectRef{0, -1};
    for (const LoopbackPair& pair : loopback) {
        if (objectId != pair.ownerCopy && objectId != pair.replicaCopy) continue;
        if (out) *out = NetObjectRef{pair.ownerPlayer, pair.ownerCopy};
        return true;
    }
    auto it = replicated.find(objectId);
    if (it == replicated.end()) return false;
    if (out) *out = it->second;
    return true;
}

int FakeNetwork::netFindLocalObject(const NetObjectRef* ref) {
    log.Record("netFindLocalObject", ref);
    if (!ref) return -1;
    // One reference means different local ids for different players. For owner copy 10 and replica
    // copy 20, the replica's player gets 20 and any other reader gets 10. Outside delivery
    // readingPlayer is 0, so the local player is used.
    uint32_t reader = readingPlayer ? readingPlayer : localPlayerId;
    for (const LoopbackPair& pair : loopback)
        if (ref->ownerPlayerId == pair.ownerPlayer && ref->objectId == pair.ownerCopy)
            return reader == pair.replicaPlayer ? pair.replicaCopy : pair.ownerCopy;
    for (const auto& [localId, known] : replicated)
        if (known.ownerPlayerId == ref->ownerPlayerId && known.objectId == ref->objectId) return localId;
    return -1;
}

void FakeNetwork::netSetPlayerObject(int objectId) { log.Record("netSetPlayerObject", objectId); }

bool FakeNetwork::netIsPlayer(int objectId) {
    log.Record("netIsPlayer", objectId);
    return _PlayerFlying(objectId) != nullptr;
}

uint32_t FakeNetwork::netGetPlayerIdByObject(int objectId) {
    log.Record("netGetPlayerIdByObject", objectId);
    const NetPlayerEntry* entry = _PlayerFlying(objectId);
    return entry ? entry->playerId : 0;
}

const NetPlayerEntry* FakeNetwork::netGetPlayer(int objectId) {
    log.Record("netGetPlayer", objectId);
    return _PlayerFlying(objectId);
}

float* FakeNetwork::netGetPlayerColor(float* out, int objectId) {
    log.Record("netGetPlayerColor", out, objectId);
    if (!out) return out;
    const NetPlayerEntry* entry = _PlayerFlying(objectId);
    // Red, green and blue sit in the low three bytes, so 0x00FF8000 gives 1.0, about 0.502 and
    // 0.0; the top byte is ignored. An object that no player flies comes out white.
    uint32_t color = entry ? entry->info.color : 0x00FFFFFFu;
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    return out;
}

void FakeNetwork::netResetClock() { log.Record("netResetClock"); }

void FakeNetwork::netSyncClock() { log.Record("netSyncClock"); }

int FakeNetwork::netGetFrameStepMs() {
    log.Record("netGetFrameStepMs");
    // The cast drops the fraction, so a frame time of 0.0625 gives 62 and not 62.5.
    return static_cast<int>(frameTime * 1000.0f);
}

float FakeNetwork::netGetTime() {
    log.Record("netGetTime");
    return frameTime;
}

bool FakeNetwork::netCheckFile(const char* path) {
    log.Record("netCheckFile", path);
    return answers.Next<int>("netCheckFile", 1) != 0;
}

bool FakeNetwork::netDownloadFile(const char* path, int* found) {
    log.Record("netDownloadFile", path, found);
    bool ok = answers.Next<int>("netDownloadFile", 1) != 0;
    if (found) *found = ok ? 1 : 0;
    return ok;
}

bool FakeNetwork::netFetchFile(const char* path) {
    log.Record("netFetchFile", path);
    return answers.Next<int>("netFetchFile", 1) != 0;
}

void FakeNetwork::netSetSessionValue(int value) {
    log.Record("netSetSessionValue", value);
    // Keeps only the low byte, so 256 is stored as 0 and netGetSessionValue then reports false.
    // Calls from a player who isn't hosting change nothing.
    if (InSession() && host) sessionValue = value & 0xFF;
}

bool FakeNetwork::netGetSessionValue() {
    log.Record("netGetSessionValue");
    return InSession() && sessionValue != 0;
}

uint32_t FakeNetwork::netGetHostPlayerId() {
    log.Record("netGetHostPlayerId");
    if (!InSession()) return 0;
    // When hosting, the host is the local player, so hostPlayerId matters only after joining
    // someone else's game.
    return host ? localPlayerId : hostPlayerId;
}
