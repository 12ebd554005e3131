// Lobby and game sessions of the network layer: entering, hosting, joining, listing, starting
// and leaving.
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "lib/DirectPlay/network_layer.h"
#include "lib/DirectPlay/session_app_data.h"

namespace {
constexpr char kLobbyName[] = "_LOBBYCHATSESSION_";
}  // namespace

// Puts both blocks back to their starting state. netEnterLobby uses the lobby block as it stands
// after this, while the game block is reset and filled again by _DescribeGame.
void NetworkLayerClass::_PrepareSessionBlocks() {
    for (NetSessionBlock* block : {&lobbyBlock, &gameBlock}) {
        block->Reset();
        block->description = dplay8::Dp8ApplicationDesc{};
        std::memcpy(block->description.applicationGuid, g_Shell.applicationGuid, 16);
        block->description.flags = dplay8::DPNSESSION_MIGRATE_HOST;
    }
    StrCopy(lobbyBlock.name, kLobbyName, sizeof lobbyBlock.name);
    lobbyBlock.description.sessionName = kLobbyName;
}

// The mode data is the heap memory freed here; the texts live in fixed arrays and are just cut to
// empty. Nulling the pointer makes a second call free nothing, and the memset leaves no pointer to
// the freed bytes in storedDesc.
void NetworkLayerClass::_ClearStoredSessionDesc() {
    if (storedModeData) ShellDelete(storedModeData);
    storedModeData = nullptr;
    std::memset(&storedDesc, 0, sizeof storedDesc);
    storedName[0] = storedHostAddress[0] = storedPassword[0] = storedVersion[0] = '\0';
}

// Makes the layer's own deep copy of a description. The texts and mode data are copied aside
// first, because _ClearStoredSessionDesc frees and empties the very buffers that desc may point
// to.
void NetworkLayerClass::_StoreSessionDesc(const SessionDesc& desc, const char* version) {
    SessionDesc given = desc;  // desc may be the stored one
    const void* modeData = given.modeData;
    int modeSize = modeData && given.modeDataSize > 0 ? given.modeDataSize : 0;
    uint8_t* copy = modeSize ? static_cast<uint8_t*>(ShellNew(static_cast<size_t>(modeSize))) : nullptr;
    if (copy) std::memcpy(copy, modeData, static_cast<size_t>(modeSize));
    char name[260], address[260], password[260], versionText[16];
    StrCopy(name, given.name ? given.name : "", sizeof name);
    StrCopy(address, given.hostAddress ? given.hostAddress : "", sizeof address);
    StrCopy(password, given.password ? given.password : "", sizeof password);
    StrCopy(versionText, version ? version : "", sizeof versionText);
    _ClearStoredSessionDesc();
    // This brings over the plain values and, with them, the caller's pointers; the assignments
    // below turn the text and mode data pointers to the layer's own storage.
    storedDesc = given;
    StrCopy(storedName, name, sizeof storedName);
    StrCopy(storedHostAddress, address, sizeof storedHostAddress);
    StrCopy(storedPassword, password, sizeof storedPassword);
    StrCopy(storedVersion, versionText, sizeof storedVersion);
    storedDesc.name = storedName;
    storedDesc.hostAddress = storedHostAddress;
    storedDesc.password = storedPassword;
    storedDesc.version = storedVersion;
    storedModeData = copy;
    storedDesc.modeData = copy;
    // If the allocation failed, the size drops to 0 together with the null pointer; the rest of
    // the description is still stored.
    storedDesc.modeDataSize = copy ? modeSize : 0;
    explicit_bzero(password, sizeof password);
}

// Fills the game block for hosting or for a search. The reset also drops what
// _PrepareSessionBlocks had set, so the application id and the host migration flag have to be set
// again here.
void NetworkLayerClass::_DescribeGame(const SessionDesc& desc) {
    gameBlock.Reset();
    dplay8::Dp8ApplicationDesc& description = gameBlock.description;
    std::memcpy(description.applicationGuid, g_Shell.applicationGuid, 16);
    if (desc.name) StrCopy(gameBlock.name, desc.name, sizeof gameBlock.name);
    if (desc.hostAddress) StrCopy(gameBlock.hostAddress, desc.hostAddress, sizeof gameBlock.hostAddress);
    description.sessionName = gameBlock.name;
    // Negative counts become 0 before the cast, since -1 would turn into 4294967295 as an unsigned
    // value.
    description.maxPlayers = desc.maxPlayers > 0 ? static_cast<uint32_t>(desc.maxPlayers) : 0;
    description.currentPlayers = desc.currentPlayers > 0 ? static_cast<uint32_t>(desc.currentPlayers) : 0;
    description.flags = 0;
    // A password counts only with a flag of 1 and at least one character; otherwise the block
    // carries neither the password nor the requirement.
    if (desc.passwordFlag == 1 && desc.password && desc.password[0]) {
        description.flags |= dplay8::DPNSESSION_REQUIREPASSWORD;
        StrCopy(gameBlock.password, desc.password, sizeof gameBlock.password);
        description.password = gameBlock.password;
    }
    description.flags |= dplay8::DPNSESSION_MIGRATE_HOST;
    // Serialised from desc as it is now, so the version, session state and password flag must be
    // final before this call.
    description.applicationData = WriteSessionAppData(desc);
}

void NetworkLayerClass::_StoreLocalInfo() {
    if (transport) transport->SetPlayerInfo(localInfo);
}

// A game is left first, because the lobby and a game share one transport and one session state. An
// existing lobby is joined; if the search finds none, this machine hosts one.
bool NetworkLayerClass::netEnterLobby() {
    Hold hold(lock);
    if (sessionState == NET_SESSION_GAME) _Leave();
    _StoreLocalInfo();
    if (transport) {
        bool entered = transport->FindSession(lobbyBlock, lobbySearchWait) ? transport->ConnectSession(lobbyBlock)
                                                                           : transport->HostSession(lobbyBlock);
        if (entered) sessionState = NET_SESSION_LOBBY;
    }
    joiningFlag = 1;
    _Pump();
    // Set a second time so that the flag is 1 on return, whatever the pump did with it.
    joiningFlag = 1;
    return sessionState == NET_SESSION_LOBBY;
}

void NetworkLayerClass::netLeaveLobby() {
    Hold hold(lock);
    // The state test keeps a late call from ending a game that has followed the lobby.
    if (sessionState == NET_SESSION_LOBBY) _Leave();
}

void NetworkLayerClass::netLeaveAll() {
    Hold hold(lock);
    _Leave();
}

void NetworkLayerClass::netLeaveSession() {
    Hold hold(lock);
    _Leave();
}

// Common way out of a lobby or game; the callers hold the lock. The first steps run while the
// session's state and transport are still in place, then the transport is closed and the state
// emptied. It also works without a session, and ends with the layer ready for the next one.
void NetworkLayerClass::_Leave() {
    if (objectSyncFlag) netEndObjectSync();
    _Pump();
    _AbortDownload();
    _ClearStoredSessionDesc();
    lobbyBlock.Reset();
    gameBlock.Reset();
    if (transport) transport->Exit();
    sessionState = NET_SESSION_NONE;
    hostPlayerId = localPlayerId = 0;
    hostValue = joiningFlag = sessionFlag = 0;
    players.Clear();
    chatLog.Reset();
    _PrepareSessionBlocks();
    // Exit closed the transport, so it is opened again with the same settings; without this the
    // next search or hosting would have no running transport.
    if (transport) transport->Init(transportSettings);
}

bool NetworkLayerClass::netHostGame(const SessionDesc* desc) {
    Hold hold(lock);
    // A game this machine is still in (its player came back from the debriefing to the menus)
    // is left too: its peer could host nothing new, and the answer would be the old game's.
    if (sessionState != NET_SESSION_NONE) _Leave();
    joinResult = NET_JOIN_OK;
    _StoreLocalInfo();
    // By now an earlier session has been left, so a null description still ends that session.
    if (!desc) return false;
    _StoreSessionDesc(*desc, GetVersionText());
    // State and count are set before _DescribeGame, which copies them into the block and its
    // application data. State 1 is a game not yet started; netStartGame raises it to 2, which
    // netJoinGame refuses.
    storedDesc.sessionState = 1;
    storedDesc.currentPlayers = 0;
    _DescribeGame(storedDesc);
    // The game block hands the password to the peer, which keeps only a key made from it; the
    // stored description keeps the flag alone.
    explicit_bzero(storedPassword, sizeof storedPassword);
    if (transport && transport->HostSession(gameBlock)) {
        sessionState = NET_SESSION_GAME;
        clock.Reset();
        if (activeReporter) activeReporter->SetState(ServerReporter::STATE_OPEN_PLAYING);
    }
    _Pump();
    // Read after the pump, so the answer reflects what the pumped messages may have done to the
    // session.
    return sessionState == NET_SESSION_GAME;
}

// Searches for the game, stores what it says of itself, checks that against this machine and then
// connects. When false comes back after the search began, joinResult holds the reason.
bool NetworkLayerClass::netJoinGame(const SessionDesc* desc) {
    Hold hold(lock);
    joinResult = NET_JOIN_OK;
    // As for hosting: the game left behind is left first, or the answer would be the old game's.
    if (sessionState != NET_SESSION_NONE) _Leave();
    _StoreLocalInfo();
    if (!desc || !transport) return false;
    _DescribeGame(*desc);
    if (!transport->FindSession(gameBlock, 0)) {
        joinResult = NET_JOIN_NOT_FOUND;
    } else {
        // what the session says of itself, read as it came
        SessionDesc found{};
        SessionAppFields fields{};
        const char* version = "";
        const dplay8::Dp8ApplicationDesc& description = gameBlock.description;
        // Absent or unreadable data leaves version empty, and the version check below then refuses
        // the game as a mismatch.
        if (!description.applicationData.empty() && ReadSessionAppData(description.applicationData, &fields)) {
            version = fields.version;
            found.passwordFlag = static_cast<int32_t>(fields.passwordFlag);
            found.modeValue = static_cast<int32_t>(fields.modeValue);
            found.sessionState = static_cast<int32_t>(fields.sessionState);
            // The pointer leads into the block's application data; _StoreSessionDesc takes its own
            // copy, and nothing is written through the cast.
            found.modeData = const_cast<uint8_t*>(fields.modeData);
            found.modeDataSize = static_cast<int32_t>(fields.modeDataSize);
        }
        found.name = gameBlock.name;
        found.hostAddress = gameBlock.hostAddress;
        found.password = gameBlock.password;
        found.maxPlayers = static_cast<int32_t>(description.maxPlayers);
        found.currentPlayers = static_cast<int32_t>(description.currentPlayers);
        _StoreSessionDesc(found, version);
        const char* own = GetVersionText();
        // The first failing test decides the result: with another version, a started and full game
        // still reports the mismatch. With equal versions and state 1, 7 of 8 players goes on to
        // connect and 8 of 8 is full.
        if (!storedVersion[0] || !own || !StrEqual(storedVersion, own, 0)) {
            joinResult = NET_JOIN_VERSION_MISMATCH;
        } else if (storedDesc.sessionState == 2) {
            joinResult = NET_JOIN_STARTED;
        } else if (storedDesc.currentPlayers >= storedDesc.maxPlayers) {
            joinResult = NET_JOIN_FULL;
        } else {
            // The flag the session announced decides here, not the caller's, so a password given
            // for an open game is not added to the block at this point.
            if (storedDesc.passwordFlag == 1 && desc->password) {
                StrCopy(gameBlock.password, desc->password, sizeof gameBlock.password);
                gameBlock.description.flags |= dplay8::DPNSESSION_REQUIREPASSWORD;
            }
            bool connected = transport->ConnectSession(gameBlock);
            // Runs before the result is looked at, so the block drops the password after a failed
            // connection too.
            gameBlock.ForgetPassword();
            if (connected) {
                sessionState = NET_SESSION_GAME;
                storedDesc.currentPlayers = 0;
                clock.Reset();
                if (activeReporter) activeReporter->SetState(ServerReporter::STATE_OPEN_PLAYING);
            } else {
                joinResult = NET_JOIN_CONNECT_FAILED;
            }
            joiningFlag = 1;
            _Pump();
            joiningFlag = 1;
        }
    }
    // Reached by each path that started a search, including the refusals, so no search is left
    // running.
    transport->CancelFind();
    return sessionState == NET_SESSION_GAME;
}

// The copy is shallow: its texts and mode data point into the layer's storage and hold only until
// the description is next stored or cleared. A caller that keeps them longer must copy them.
bool NetworkLayerClass::netGetSessionDesc(SessionDesc* out) {
    Hold hold(lock);
    if (!_InSession()) return false;
    _Pump();
    if (out) *out = storedDesc;
    return true;
}

// Closes the game to newcomers, and does nothing on a machine that is not the host. State 2 goes
// to the stored description, to the players as a message and to the application data that
// searchers read.
void NetworkLayerClass::netStartGame() {
    Hold hold(lock);
    if (!_IsHost()) return;
    storedDesc.sessionState = 2;
    if (activeReporter) activeReporter->SetState(ServerReporter::STATE_CLOSED_PLAYING);
    _SendWord(0, NET_MSG_SESSION_STATE, 2);
    if (!gameBlock.description.applicationData.empty()) {
        // Patching the one field keeps the version and mode data as they were when the game was
        // hosted; the transport then has to be given the changed block.
        SetSessionAppDataState(gameBlock.description.applicationData, 2);
        if (transport) transport->SetSessionDesc(gameBlock);
    }
    _Pump();
}

// True means that listing was allowed, not that a session was found; it is returned even without a
// transport. Being in the lobby does not prevent it.
bool NetworkLayerClass::netListSessions(NetSessionListCallback callback) {
    Hold hold(lock);
    if (sessionState == NET_SESSION_GAME) return false;
    _Pump();
    if (transport) transport->ListSessions(callback);
    _Pump();
    return true;
}
