// Recording NET: a network layer without a transport. The session is the public state (state,
// host flag, local player id, the player entries); what callers send is kept in order (mode
// messages, object messages, registrations, chat lines) with copies of the bytes; session and
// player data are blobs the layer copies as the real one does. DeliverModeMessage hands a message
// to the installed mode handler as a pump would, with its length and sender.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "interfaces/game_object.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "tests/support/fake_registration.h"

class FakeNetwork final : public NetworkInterface {
public:
    struct SentMessage {
        int objectId;               // -1 for a mode message
        int code;
        std::vector<uint8_t> data;
    };
    struct Registration {
        int classId;
        int groupId;
        int objectId;
        std::vector<uint8_t> createData;
    };

    CallLog log;
    CallAnswers answers;
    NetSessionState state = NET_SESSION_NONE;
    bool host = false;
    uint32_t localPlayerId = 0;
    uint32_t hostPlayerId = 0;  // the session host's id as a client knows it (0: none known)
    NetJoinResult joinResult = NET_JOIN_OK;
    SessionDesc session{};
    std::string playerName;
    std::vector<NetPlayerEntry> players;
    std::vector<ChatLine> chat;
    std::vector<uint8_t> sessionData;
    std::vector<uint8_t> playerData;
    std::vector<SentMessage> modeMessages;
    std::vector<SentMessage> objectMessages;
    std::vector<Registration> registrations;
    std::map<int, NetObjectRef> replicated;   // local object id -> its reference
    NetModeMessageHandler modeHandler = nullptr;
    NetSessionDataCallback sessionDataCallback = nullptr;
    // A host's session data copy that comes in with the updatesBeforeArrival-th netUpdate from
    // now (0: none is coming); as the real layer does, the session data callback runs for a copy
    // that overwrites a blob of the same size, not for the first blob.
    std::vector<uint8_t> arrivingSessionData;
    int updatesBeforeArrival = 0;
    int sessionFlag = 0;
    int sessionValue = 0;
    float frameTime = 0.0f;

    // Loopback: two copies of one object in this process, the owning copy on ownerPlayer's machine
    // and the replica on replicaPlayer's. An object message sent about either copy reaches the
    // other at the next DeliverLoopback with its size and the sending machine's player id; a
    // reference names the owning copy and maps back to the copy of the machine reading it
    // (readingPlayer, else the local player).
    struct LoopbackPair {
        uint32_t ownerPlayer;
        int ownerCopy;
        uint32_t replicaPlayer;
        int replicaCopy;
    };
    struct LoopbackMessage {
        int toCopy;
        int code;
        std::vector<uint8_t> data;
        uint32_t senderPlayer;
    };
    std::vector<LoopbackPair> loopback;
    std::vector<LoopbackMessage> inFlight;
    uint32_t readingPlayer = 0;
    // Hands every message in flight to its copy (and those their handling sends, in turn); the
    // count delivered.
    int DeliverLoopback(ObjectManagerInterface* objects);

    bool Register(Host& host) { return RegisterFakeAs<NetworkInterface>(host, "NET", this); }
    bool InSession() const { return state != NET_SESSION_NONE; }
    // Calls the installed mode handler as a pump would; false without a handler.
    bool DeliverModeMessage(uint32_t code, const void* data, int size, uint32_t senderPlayerId);

    int netIsAvailable() override;
    void netLeaveAll() override;
    void netSetReporting(int mode, const ReportingParams* params) override;
    void netSetPlayerData(int size, const void* data) override;
    void netSetPlayerName(const char* name) override;
    void netSetPlayerColor(uint32_t color) override;
    void netSetPlayerSide(int team) override;
    void netGetPlayerName(char* buffer, int size) override;
    uint32_t netGetLocalPlayerId() override;
    bool netEnterLobby() override;
    void netLeaveLobby() override;
    bool netListSessions(NetSessionListCallback callback) override;
    void netGetDeviceAddress(char* buffer, int size) override;
    void netGetVersionText(char* buffer, int size) override;
    bool netHostGame(const SessionDesc* desc) override;
    bool netJoinGame(const SessionDesc* desc) override;
    void netLeaveSession() override;
    bool netGetSessionDesc(SessionDesc* out) override;
    NetJoinResult netGetJoinResult() override;
    void netSetSessionData(int size, const void* data) override;
    int netSendSessionData(const void* data) override;
    int netGetSessionData(void* out, int size) override;
    void netSetSessionDataCallback(NetSessionDataCallback callback) override;
    void netBeginObjectSync() override;
    void netEndObjectSync() override;
    bool netRegisterObject(int classId, int groupId, int objectId, int size, const void* createData) override;
    void netRemoveObject(int objectId) override;
    void netSetObjectSyncReady() override;
    void netUpdate() override;
    bool netIsHost() override;
    void netStartGame() override;
    void netGetSessionName(char* buffer, int size) override;
    bool netPlayerListChanged() override;
    int netGetPlayerCount() override;
    bool netEnumPlayers(NetPlayerEnumCallback callback) override;
    int netGetPlayerData(void* out, int size) override;
    void netSendPlayerData(const void* data) override;
    bool netAddChatText(const char* text, int audience, int objectId) override;
    int netAddNoticeText(const char* text) override;
    bool netHasChatLines() override;
    bool netReadChatLines(int count, NetChatReadCallback callback, int clear) override;
    void netClearChat() override;
    void netSetReady(int ready) override;
    bool netAreAllReady() override;
    void netSetSessionFlag() override;
    void netClearSessionFlag() override;
    int netGetSessionFlag() override;
    void netSetModeMessageHandler(int kind, NetModeMessageHandler handler) override;
    void netSendModeMessage(int code, int size, const void* data) override;
    void netSendObjectMessage(int objectId, int code, int size, const void* data) override;
    bool netGetObjectOwner(int objectId, NetObjectRef* out) override;
    int netFindLocalObject(const NetObjectRef* ref) override;
    void netSetPlayerObject(int objectId) override;
    bool netIsPlayer(int objectId) override;
    uint32_t netGetPlayerIdByObject(int objectId) override;
    const NetPlayerEntry* netGetPlayer(int objectId) override;
    float* netGetPlayerColor(float* out, int objectId) override;
    void netResetClock() override;
    void netSyncClock() override;
    int netGetFrameStepMs() override;
    float netGetTime() override;
    bool netCheckFile(const char* path) override;
    bool netDownloadFile(const char* path, int* found) override;
    bool netFetchFile(const char* path) override;
    void netSetSessionValue(int value) override;
    bool netGetSessionValue() override;
    uint32_t netGetHostPlayerId() override;

private:
    bool m_unreadChat = false;
    const NetPlayerEntry* _PlayerFlying(int objectId) const;
    void _LogLine(const char* text);
};
