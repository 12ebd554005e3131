// NET: the network layer. Lobby and game sessions, the player list, chat, session-wide data, the
// network clock, shared files and replicated objects, for the flight session, the network modes
// and the object libraries. Present only in network games: every caller tests the component
// first. Every operation takes the layer's recursive lock, so a handler called from inside a pump
// may call NET again. "In a session" means the session state is 1 or more; operations marked so
// do nothing and answer 0 (outputs untouched) outside one. To pump is to send what is queued and
// handle every message and player event received, on the caller's thread.
#pragma once
#include <cstdint>

#include "interfaces/net_records.h"

class NetworkInterface {
public:
    // Always 1.
    virtual int netIsAvailable() = 0;
    // Leaves the current session, whatever it is; harmless outside one.
    virtual void netLeaveAll() = 0;
    // netReserved2: takes an int and does nothing; no caller uses it.
    virtual void unusedSlot2() {}
    // Mode 1 starts game-server reporting with params (kept by pointer); any change of mode stops
    // the reporter and empties the chat log; the same mode again changes nothing.
    virtual void netSetReporting(int mode, const ReportingParams* params) = 0;
    // Replaces the local player's data blob with a copy of size bytes; nothing is sent.
    virtual void netSetPlayerData(int size, const void* data) = 0;
    // The local player's name (63 characters at most); in a session the others get a notice.
    virtual void netSetPlayerName(const char* name) = 0;
    // The local player's colour 0x00RRGGBB; in a session the others get a notice.
    virtual void netSetPlayerColor(uint32_t color) = 0;
    // The local player's team.
    virtual void netSetPlayerSide(int team) = 0;
    // Copies the local player's name (terminated within size).
    virtual void netGetPlayerName(char* buffer, int size) = 0;
    // The local player's id in a session, else 0.
    virtual uint32_t netGetLocalPlayerId() = 0;
    // Finds and joins the lobby, or hosts it when none answers; true when in the lobby.
    virtual bool netEnterLobby() = 0;
    // Leaves the lobby; nothing when not in it.
    virtual void netLeaveLobby() = 0;
    // Lists the game sessions that answer through callback (waits for the answers); false in a
    // game session.
    virtual bool netListSessions(NetSessionListCallback callback) = 0;
    // In a session: the address text of this machine (terminated within size).
    virtual void netGetDeviceAddress(char* buffer, int size) = 0;
    // The layer's version text, which every machine of a session must share.
    virtual void netGetVersionText(char* buffer, int size) = 0;
    // Hosts a game session described by desc (copied; its version becomes the layer's), leaving
    // the lobby or a game this machine is in first; true when the new game session is hosted.
    virtual bool netHostGame(const SessionDesc* desc) = 0;
    // Joins the game session desc names (its name, address and password), leaving the lobby or a
    // game this machine is in first; true when joined, else netGetJoinResult says why.
    virtual bool netJoinGame(const SessionDesc* desc) = 0;
    // Leaves the current session (as netLeaveAll).
    virtual void netLeaveSession() = 0;
    // In a session: copies the current game session's description (its texts stay the layer's).
    virtual bool netGetSessionDesc(SessionDesc* out) = 0;
    // The outcome of the last netJoinGame.
    virtual NetJoinResult netGetJoinResult() = 0;
    // Replaces the session data blob with a copy of size bytes.
    virtual void netSetSessionData(int size, const void* data) = 0;
    // Host in a session: copies the blob's size from data into the blob and sends it to all.
    // Returns 0.
    virtual int netSendSessionData(const void* data) = 0;
    // Copies the session data blob into out, at most size bytes; returns the bytes copied (0
    // without a blob). The host decides the blob's size, so the reader bounds the copy.
    virtual int netGetSessionData(void* out, int size) = 0;
    // Installs the function netUpdate calls once after each session data copy received.
    virtual void netSetSessionDataCallback(NetSessionDataCallback callback) = 0;
    // Starts object synchronisation of a network flight (registrations and replicas).
    virtual void netBeginObjectSync() = 0;
    // Ends it: every replicated object is dropped, replicas are made inactive.
    virtual void netEndObjectSync() = 0;
    // Replicates a local object: the others create replicas of classId/groupId from a copy of
    // the size bytes of createData (its wire form). False when the object lacks the interfaces.
    virtual bool netRegisterObject(int classId, int groupId, int objectId, int size, const void* createData) = 0;
    // Stops replicating an own object (the others drop their replicas); nothing for a replica.
    virtual void netRemoveObject(int objectId) = 0;
    // From now on netUpdate creates replicas and runs the replication pass.
    virtual void netSetObjectSyncReady() = 0;
    // Once a frame of a network flight and of the multiplayer screens: pumps, calls the session
    // data callback, replicates objects or synchronises the clock.
    virtual void netUpdate() = 0;
    // True in a session when this machine hosts it.
    virtual bool netIsHost() = 0;
    // Host in a session: marks the game started for everybody (joins are then refused).
    virtual void netStartGame() = 0;
    // Copies the current session's name (terminated within size).
    virtual void netGetSessionName(char* buffer, int size) = 0;
    // True when the player list changed since the last netEnumPlayers.
    virtual bool netPlayerListChanged() = 0;
    // The players of the game session (0 outside one).
    virtual int netGetPlayerCount() = 0;
    // Calls callback per player entry until it returns 0; true when it was called at least once.
    virtual bool netEnumPlayers(NetPlayerEnumCallback callback) = 0;
    // Copies the local player's data blob into out, at most size bytes. Returns 1.
    virtual int netGetPlayerData(void* out, int size) = 0;
    // Copies the blob's size from data into the local blob and sends it to all.
    virtual void netSendPlayerData(const void* data) = 0;
    // In a session: a chat line to everybody (audience -1), the other teams (0) or the own team
    // (non-zero), or with objectId not -1 to the player flying that object alone; logged here too.
    // True in a session.
    virtual bool netAddChatText(const char* text, int audience, int objectId) = 0;
    // A notice line without sender to everybody, logged here too. Returns 1.
    virtual int netAddNoticeText(const char* text) = 0;
    // True when lines arrived since the last read.
    virtual bool netHasChatLines() = 0;
    // Hands the newest count lines (every line for 0 or more than held) to callback, oldest first;
    // clear non-zero empties the log. False when the log is empty.
    virtual bool netReadChatLines(int count, NetChatReadCallback callback, int clear) = 0;
    virtual void netClearChat() = 0;
    // In a session: the local player's ready flag, sent to all.
    virtual void netSetReady(int ready) = 0;
    // In a session: true when every player (the local one included) is ready; false outside.
    virtual bool netAreAllReady() = 0;
    // Host in a session: sets or clears the session flag for everybody.
    virtual void netSetSessionFlag() = 0;
    virtual void netClearSessionFlag() = 0;
    // The session flag in a session, else 0.
    virtual int netGetSessionFlag() = 0;
    // Installs the one mode message handler (null removes it); kind is not used.
    virtual void netSetModeMessageHandler(int kind, NetModeMessageHandler handler) = 0;
    // Sends a mode message (code and size bytes of data) to every other player.
    virtual void netSendModeMessage(int code, int size, const void* data) = 0;
    // Sends an object message about a replicated object: a replica's goes to the owner, the
    // owner's to every replica. Nothing for an object that is not replicated.
    virtual void netSendObjectMessage(int objectId, int code, int size, const void* data) = 0;
    // *out = {0, -1}, then the object's session-wide reference when it is replicated; true then.
    virtual bool netGetObjectOwner(int objectId, NetObjectRef* out) = 0;
    // The local id of the replicated object ref names; -1 when none (or its replica does not exist
    // yet). Changes nothing.
    virtual int netFindLocalObject(const NetObjectRef* ref) = 0;
    // The local player's own object (-1 none), announced to all.
    virtual void netSetPlayerObject(int objectId) = 0;
    // True when a player of the session flies the object (objectId -1 never matches).
    virtual bool netIsPlayer(int objectId) = 0;
    // The id of the player flying the object, 0 when none.
    virtual uint32_t netGetPlayerIdByObject(int objectId) = 0;
    // The entry of the player flying the object, null when none; valid until the list changes.
    virtual const NetPlayerEntry* netGetPlayer(int objectId) = 0;
    // out = the colour of the player flying the object as red, green, blue in 0..1, white when
    // none; returns out.
    virtual float* netGetPlayerColor(float* out, int objectId) = 0;
    // Restarts the network clock.
    virtual void netResetClock() = 0;
    // Synchronises the network clock with the host's.
    virtual void netSyncClock() = 0;
    // The network clock's current step, milliseconds.
    virtual int netGetFrameStepMs() = 0;
    // The network clock's current step, seconds: the simulated time of this frame.
    virtual float netGetTime() = 0;
    // True when the host has a file of the same name, size and stamp as this machine's copy.
    virtual bool netCheckFile(const char* path) = 0;
    // Makes sure the host's copy of a file is available here; *found tells whether the file is
    // there to use.
    virtual bool netDownloadFile(const char* path, int* found) = 0;
    // Downloads the host's copy of a file whatever the local copy is.
    virtual bool netFetchFile(const char* path) = 0;
    // Host in a session: the session value for everybody (sent as a byte).
    virtual void netSetSessionValue(int value) = 0;
    // In a session: true when the host's session value is non-zero.
    virtual bool netGetSessionValue() = 0;
    // In a session: the player id of the machine that hosts it (the local id on the host; it
    // follows a host migration), 0 outside one or while no host is known. Does not pump, so a
    // mode message handler may ask it about the message it is handling.
    virtual uint32_t netGetHostPlayerId() = 0;
};
