// The local player's information, the player list built from the transport's player events, and
// the chat and notices of the network layer.
#include <cstring>
#include <vector>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/txt.h"
#include "lib/DirectPlay/network_layer.h"

namespace {
constexpr char kNoticeTextFile[] = "Network.str";
// The size includes the terminator, so a formatted notice holds at most 255 characters and longer
// text is cut by _FormatNotice.
constexpr int kNoticeSize = 256;
constexpr uint32_t kPlayerFlagsGuaranteed = 0xA8;
constexpr uint32_t kChatFlags = 0x28;
// _Post compares against a literal -1 for this case, so the two values must stay equal.
constexpr int kAudienceAll = -1;
}  // namespace

// ---- the local player ----

void NetworkLayerClass::_UpdateOwnEntry() {
    NetPlayerEntry* own = players.Find(localPlayerId);
    if (!own) return;
    // The entry has its own blob, while localInfo.data points at playerData. Without saving and
    // restoring these fields, the copy would leave the entry sharing a buffer that
    // netSetPlayerData later deletes.
    void* blob = own->info.data;
    int blobSize = own->info.dataSize;
    uint32_t id = own->info.playerId;
    // readiness is the entry's own, set by netSetReady alone
    int32_t ready = own->info.ready;
    own->info = localInfo;
    own->info.data = blob;
    own->info.dataSize = blobSize;
    own->info.playerId = id;
    own->info.ready = ready;
    players.changed = true;
}

// Replaces the local data block and fixes its size for later calls; nothing is sent from here. A
// size of zero or less just drops the block, and null data with a positive size gives a zeroed
// one.
void NetworkLayerClass::netSetPlayerData(int size, const void* data) {
    Hold hold(lock);
    if (playerData) ShellDelete(playerData);
    playerData = nullptr;
    playerDataSize = 0;
    if (size > 0) {
        playerData = static_cast<uint8_t*>(ShellNew(static_cast<size_t>(size)));
        if (playerData) {
            if (data) std::memcpy(playerData, data, static_cast<size_t>(size));
            else std::memset(playerData, 0, static_cast<size_t>(size));
            // Set only once the allocation has succeeded, so a positive playerDataSize implies a
            // buffer.
            playerDataSize = size;
        }
    }
    // localInfo must be pointed at the new block, since the old one has been deleted.
    localInfo.data = playerData;
    localInfo.dataSize = playerDataSize;
}

void NetworkLayerClass::netSetPlayerName(const char* name) {
    Hold hold(lock);
    if (!name) return;
    // An unchanged name ends here, so no notice goes out. An empty name skips the comparison and
    // is processed each time.
    if (name[0] && StrEqual(name, localInfo.name, 0)) return;
    char oldName[64];
    // The old name has to be saved before the overwrite because the notice quotes both.
    StrCopy(oldName, localInfo.name, sizeof oldName);
    StrCopy(localInfo.name, name, sizeof localInfo.name);
    // Outside a session the new name simply waits in localInfo; there is no entry to update and
    // nobody to tell.
    if (!_InSession()) return;
    _UpdateOwnEntry();
    _StoreLocalInfo();
    char notice[kNoticeSize];
    _FormatNotice("NET_TXT_NAME_CHANGE", oldName, localInfo.name, notice, sizeof notice);
    // The last argument keeps the notice out of this machine's own chat log; if the text lookup
    // gave nothing, _Post drops the empty string.
    _Post(notice, kAudienceAll, true, 0, false);
    _Pump();
}

void NetworkLayerClass::netSetPlayerColor(uint32_t color) {
    Hold hold(lock);
    // The top byte is ignored, so 0xFF102030 and 0x00102030 count as the same colour and cause no
    // traffic.
    if ((color & 0x00FFFFFFu) == (localInfo.color & 0x00FFFFFFu)) return;
    localInfo.color = color;
    if (!_InSession()) return;
    _UpdateOwnEntry();
    _StoreLocalInfo();
    char notice[kNoticeSize];
    _FormatNotice("NET_TXT_COLOR_CHANGE", localInfo.name, nullptr, notice, sizeof notice);
    _Post(notice, kAudienceAll, true, 0, false);
    _Pump();
}

// Works like the name and colour setters, except that a change of side is not announced by a
// notice.
void NetworkLayerClass::netSetPlayerSide(int team) {
    Hold hold(lock);
    if (team == localInfo.team) return;
    localInfo.team = team;
    if (!_InSession()) return;
    _UpdateOwnEntry();
    _StoreLocalInfo();
    _Pump();
}

int NetworkLayerClass::netGetPlayerData(void* out, int size) {
    Hold hold(lock);
    if (playerDataSize <= 0 || !out || size <= 0) return 1;
    _Pump();
    // Copies the smaller of the two sizes: with a 40-byte block and size 16, only the first 16
    // bytes are written.
    if (playerData) std::memcpy(out, playerData, static_cast<size_t>(size < playerDataSize ? size : playerDataSize));
    return 1;
}

// The data must hold at least playerDataSize bytes, the size last given to netSetPlayerData;
// without such a block the call does nothing.
void NetworkLayerClass::netSendPlayerData(const void* data) {
    Hold hold(lock);
    if (playerDataSize <= 0 || !data || !playerData) return;
    std::memcpy(playerData, data, static_cast<size_t>(playerDataSize));
    // The list entry has a separate copy that must be refreshed too. Its size may differ, since
    // netSetPlayerData does not resize it, so the shorter length limits the copy.
    if (NetPlayerEntry* own = players.Find(localPlayerId); own && own->info.data)
        std::memcpy(own->info.data, playerData, static_cast<size_t>(own->info.dataSize < playerDataSize ? own->info.dataSize : playerDataSize));
    _Send(0, NET_MSG_PLAYER_DATA, playerDataSize, playerData, kPlayerFlagsGuaranteed);
    _Pump();
}

void NetworkLayerClass::netSetReady(int ready) {
    Hold hold(lock);
    if (!_InSession()) return;
    NetPlayerEntry* own = players.Find(localPlayerId);
    if (!own) return;
    // Written to the entry and not to localInfo, which is why _UpdateOwnEntry and _OnPlayerInfo
    // both carry the value over.
    own->info.ready = ready;
    _SendByte(0, NET_MSG_READY, ready);
}

bool NetworkLayerClass::netAreAllReady() {
    Hold hold(lock);
    if (!_InSession()) return false;
    for (int i = 0; i < players.GetCount(); ++i)
        if (NetPlayerEntry* entry = players.Get(i); entry && entry->info.ready == 0) return false;
    return true;
}

void NetworkLayerClass::netSetPlayerObject(int objectId) {
    Hold hold(lock);
    NetPlayerEntry* own = players.Find(localPlayerId);
    if (!own) return;
    own->ownObjectNetworkId = own->ownObjectLocalId = objectId;
    // Kept beside the entry so that _OnPlayerInfo can tell the object to players who arrive later.
    ownObjectId = objectId;
    _SendWord(0, NET_MSG_PLAYER_STATUS, static_cast<uint32_t>(objectId));
}

// ---- the player list ----

bool NetworkLayerClass::netPlayerListChanged() {
    // Pumping first lets waiting events reach the list before the flag is read. The flag stays set
    // until netEnumPlayers clears it.
    Hold hold(lock);
    _Pump();
    return players.changed;
}

int NetworkLayerClass::netGetPlayerCount() {
    Hold hold(lock);
    return sessionState == NET_SESSION_GAME ? players.GetCount() : 0;
}

bool NetworkLayerClass::netEnumPlayers(NetPlayerEnumCallback callback) {
    Hold hold(lock);
    // Cleared before the walk, and even for a null callback, so a change made during the callbacks
    // raises the flag again.
    players.changed = false;
    bool called = false;
    for (int i = 0; callback && i < players.GetCount(); ++i) {
        NetPlayerEntry* entry = players.Get(i);
        if (!entry) break;
        called = true;
        // A zero result from the callback stops the walk; the method still returns true because
        // one entry was delivered.
        if (!callback(entry)) break;
    }
    return called;
}

bool NetworkLayerClass::netIsPlayer(int objectId) {
    Hold hold(lock);
    return players.FindByObject(objectId) != nullptr;
}

uint32_t NetworkLayerClass::netGetPlayerIdByObject(int objectId) {
    Hold hold(lock);
    NetPlayerEntry* entry = players.FindByObject(objectId);
    // Zero can stand for "no such player" because _OnPlayerInfo refuses to list id 0.
    return entry ? entry->playerId : 0;
}

const NetPlayerEntry* NetworkLayerClass::netGetPlayer(int objectId) {
    Hold hold(lock);
    return players.FindByObject(objectId);
}

float* NetworkLayerClass::netGetPlayerColor(float* out, int objectId) {
    Hold hold(lock);
    if (!out) return out;
    // White is the answer for an object that belongs to no listed player.
    out[0] = out[1] = out[2] = 1.0f;
    if (NetPlayerEntry* entry = players.FindByObject(objectId)) {
        // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000 becomes 1.0,
        // about 0.502 and 0.0.
        out[0] = static_cast<float>((entry->info.color >> 16) & 0xFF) / 255.0f;
        out[1] = static_cast<float>((entry->info.color >> 8) & 0xFF) / 255.0f;
        out[2] = static_cast<float>(entry->info.color & 0xFF) / 255.0f;
    }
    return out;
}

// Handles both a new player and an update to a known one. It fetches the stored record, notes
// local and host roles, then either refreshes the entry or adds it and sends the newcomer this
// machine's state.
void NetworkLayerClass::_OnPlayerInfo(uint32_t playerId) {
    if (playerId == 0 || !transport) return;
    uint32_t size = 0, flags = 0;
    dplay8::DirectPlay8Peer& peer = transport->GetPeer();
    // The call without a buffer only asks for the size, so "buffer too small" is the expected
    // answer here.
    int32_t result = peer.GetPeerInfo(playerId, nullptr, &size, &flags);
    if (result != dplay8::DPNERR_BUFFERTOOSMALL && result != dplay8::DPN_OK) return;
    std::vector<uint8_t> bytes(size);
    if (size && peer.GetPeerInfo(playerId, bytes.data(), &size, &flags) < 0) return;
    if (size > bytes.size()) size = static_cast<uint32_t>(bytes.size());
    // The role ids are set before the list is touched, because the steps below compare playerId
    // with localPlayerId and ask _IsHost.
    if (flags & dplay8::DPNPLAYER_LOCAL) {
        localPlayerId = playerId;
        transport->SetLocalPlayerId(playerId);
    }
    if (flags & dplay8::DPNPLAYER_HOST) {
        hostPlayerId = playerId;
        transport->SetHostPlayerId(playerId);
    }
    // what another machine stored, cut to what came: a short record reads as zeros, the blob
    // is never longer than the bytes after the record
    uint8_t record[NET_PLAYER_INFO_WIRE_SIZE] = {};
    std::memcpy(record, bytes.data(), size < sizeof record ? size : sizeof record);
    NetPlayerInfo info{};
    ReadNetPlayerInfo(record, sizeof record, &info);
    info.playerId = playerId;
    int available = size > sizeof record ? static_cast<int>(size - sizeof record) : 0;
    // The stated size is held between zero and what arrived: 100 stated with 40 available gives
    // 40, and -5 gives 0.
    int blobSize = info.dataSize < 0 ? 0 : (info.dataSize > available ? available : info.dataSize);
    if (info.dataSize != blobSize)
        DebugTrace("NetworkLayer: player %u states %d bytes of data, %d came", playerId, info.dataSize, available);
    const uint8_t* blob = blobSize ? bytes.data() + sizeof record : nullptr;

    if (NetPlayerEntry* known = players.Find(playerId)) {
        void* keptBlob = known->info.data;
        int keptSize = known->info.dataSize;
        // Readiness travels only by NET_MSG_READY (the stored information never carries it): an
        // update for a change of name, colour or side must not make a ready player unready.
        int32_t keptReady = known->info.ready;
        known->info = info;
        known->info.data = keptBlob;
        known->info.dataSize = keptSize;
        known->info.ready = keptReady;
        players.changed = true;
        return;
    }
    NetPlayerEntry* entry = players.Add(playerId, info, blob, blobSize);
    if (!entry) return;
    ++storedDesc.currentPlayers;
    if (playerId == localPlayerId) {
        // This machine's own block takes precedence over the bytes that came back from the
        // transport. The return after it avoids greeting or messaging oneself.
        if (playerDataSize > 0) PlayerList::ReplaceBlob(entry, playerData, playerDataSize);
        return;
    }
    if (!joiningFlag) {
        char line[kNoticeSize];
        _FormatNotice(sessionState == NET_SESSION_LOBBY ? "NET_TXT_ENTER_LOBBY" : "NET_TXT_JOIN_SESSION", entry->info.name, nullptr, line, sizeof line);
        chatLog.AddLine(line, nullptr);
    }
    // Session-wide values come from the host alone, while the sends after this block are made by
    // each machine about itself.
    if (_IsHost()) {
        if (sessionDataSize > 0) _Send(playerId, NET_MSG_SESSION_DATA, sessionDataSize, sessionData, kPlayerFlagsGuaranteed);
        _SendByte(playerId, NET_MSG_SESSION_FLAG, sessionFlag);
        _SendByte(playerId, NET_MSG_SESSION_VALUE, hostValue);
    }
    if (playerDataSize > 0) _Send(playerId, NET_MSG_PLAYER_DATA, playerDataSize, playerData, kPlayerFlagsGuaranteed);
    _SendByte(playerId, NET_MSG_OBJECT_SYNC, objectSyncFlag);
    _SendWord(playerId, NET_MSG_PLAYER_STATUS, static_cast<uint32_t>(ownObjectId));
}

// The notice must be built before the removal, since it reads the name from the entry. The local
// player's departure gives no notice and clears the local id instead.
void NetworkLayerClass::_OnPlayerGone(uint32_t playerId) {
    if (playerId != localPlayerId) {
        if (NetPlayerEntry* entry = players.Find(playerId)) {
            char line[kNoticeSize];
            _FormatNotice(sessionState == NET_SESSION_GAME ? "NET_TXT_LEFT_SESSION" : "NET_TXT_LEFT_LOBBY", entry->info.name, nullptr, line, sizeof line);
            chatLog.AddLine(line, nullptr);
        }
    } else {
        localPlayerId = 0;
        if (transport) transport->SetLocalPlayerId(0);
    }
    players.Remove(playerId);
    _DropObjectsOf(playerId);
    if (playerId == hostPlayerId) {
        // With the host gone, the download is aborted and no host is recorded until _OnPlayerInfo
        // sees a player flagged as host.
        _AbortDownload();
        hostPlayerId = 0;
        if (transport) transport->SetHostPlayerId(0);
    }
}

// ---- chat and notices ----

void NetworkLayerClass::_FormatNotice(const char* key, const char* first, const char* second, char* out, int size) {
    out[0] = '\0';
    const char* format = texts ? texts->txtGetText(kNoticeTextFile, key) : nullptr;
    if (!format) return;
    // only %s is filled in: the text table is data, never a format for the C library
    const char* arguments[2] = {first ? first : "", second ? second : ""};
    int next = 0, used = 0;
    for (const char* at = format; *at && used < size - 1; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            const char* argument = next < 2 ? arguments[next++] : "";
            for (; *argument && used < size - 1; ++argument) out[used++] = *argument;
            // Steps over the 's'; the loop's own increment steps over the rest of the pair.
            ++at;
        } else if (at[0] == '%' && at[1] == '%') {
            out[used++] = '%';
            ++at;
        } else {
            out[used++] = *at;
        }
    }
    out[used] = '\0';
}

// A nonzero toPlayer overrides the audience. Otherwise -1 reaches everyone, 0 reaches players of
// other teams, and any other value reaches the sender's team.
void NetworkLayerClass::_Post(const char* text, int audience, bool notice, uint32_t toPlayer, bool log) {
    if (!text || !text[0]) return;
    NetPlayerEntry* own = notice ? nullptr : players.Find(localPlayerId);
    // Notices have no sender entry, so their team is -1 and, without a toPlayer, they go to
    // everyone whatever the audience.
    int team = own ? own->info.team : -1;
    // The length counts the terminator, so "hi" is sent as 3 bytes, and long text is cut to fit
    // NET_MAX_PAYLOAD.
    int length = static_cast<int>(strnlen(text, NET_MAX_PAYLOAD - 1)) + 1;
    std::vector<char> bounded(text, text + length - 1);
    bounded.push_back('\0');
    uint32_t type = notice ? NET_MSG_NOTICE : NET_MSG_CHAT;
    if (toPlayer) {
        _Send(toPlayer, type, length, bounded.data(), kChatFlags);
    } else if (audience == -1 || team == -1) {
        _Send(0, type, length, bounded.data(), kChatFlags);
    } else {
        for (int i = 0; i < players.GetCount(); ++i) {
            NetPlayerEntry* entry = players.Get(i);
            if (entry && (audience != 0 ? entry->info.team == team : entry->info.team != team))
                _Send(entry->playerId, type, length, bounded.data(), kChatFlags);
        }
    }
    if (log) chatLog.AddLine(text, own);
}

bool NetworkLayerClass::netAddChatText(const char* text, int audience, int objectId) {
    Hold hold(lock);
    if (!_InSession()) return false;
    // An objectId of -1 means chat for the audience; any other value means a private line to that
    // object's player. An unknown object or the local player's own posts nothing, yet the result
    // is still true.
    if (objectId == -1) {
        _Post(text, audience, false, 0, true);
    } else if (NetPlayerEntry* entry = players.FindByObject(objectId); entry && entry->playerId != localPlayerId) {
        _Post(text, audience, false, entry->playerId, true);
    }
    _Pump();
    return true;
}

int NetworkLayerClass::netAddNoticeText(const char* text) {
    Hold hold(lock);
    _Post(text, kAudienceAll, true, 0, true);
    _Pump();
    return 1;
}

bool NetworkLayerClass::netHasChatLines() {
    Hold hold(lock);
    _Pump();
    return chatLog.HasUnreadLines();
}

bool NetworkLayerClass::netReadChatLines(int count, NetChatReadCallback callback, int clear) {
    Hold hold(lock);
    return chatLog.Read(count, callback, clear);
}

void NetworkLayerClass::netClearChat() {
    Hold hold(lock);
    chatLog.Reset();
}
