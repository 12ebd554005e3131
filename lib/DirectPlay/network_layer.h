// NET: the network layer component. One object serves lobby and game sessions, the player list,
// chat and notices, session-wide values, the network clock and the mode messages; everything
// received is handled on the caller's thread inside pumps, under the layer's recursive lock.
#pragma once
#include <cstdint>

#include "core/spin_lock.h"
#include "interfaces/net.h"
#include "lib/DirectPlay/chat_log.h"
#include "lib/DirectPlay/net_clock.h"
#include "lib/DirectPlay/net_objects.h"
#include "lib/DirectPlay/net_transport.h"
#include "lib/DirectPlay/player_list.h"
#include "lib/DirectPlay/server_reporter.h"

class ObjectManagerInterface;
class TextTableInterface;
class FrameClockInterface;

// The game-server reporter is the layer's second base: hosting a game while reporting is on
// announces it.
class NetworkLayerClass final : public NetworkInterface, public ServerReporter {
public:
    static constexpr int kLobbySearchWaitMs = 5000;

    NetworkLayerClass();
    ~NetworkLayerClass();
    NetworkLayerClass(const NetworkLayerClass&) = delete;
    NetworkLayerClass& operator=(const NetworkLayerClass&) = delete;

    // Acquires OBJ, TXT and CLK, loads the notices and starts the transport; 0 when the transport
    // could not be made (the layer stays usable and does nothing on the network).
    int Init();
    // Leaves the session, stops the transport, frees what the layer holds, releases OBJ, TXT, CLK.
    void Exit();

    // Where the transport binds and searches (taken from the environment by default); before Init.
    void SetTransportSettings(const dplay8::Dp8Settings& settings) { transportSettings = settings; }
    // The pause before a shared-file check or download is tried again (1000 ms by default).
    void SetFileRetryWait(int milliseconds) { fileRetryWait = milliseconds; }
    // How long netEnterLobby searches before it hosts the lobby itself.
    void SetLobbySearchWait(int milliseconds) { lobbySearchWait = milliseconds; }
    // Received messages refused here (host-only types from another player, object messages
    // naming a foreign owner) and by the transport's checks.
    int GetRefusedCount() const;
    int GetDroppedCount() const;
    NetTransportClass* GetTransport() { return transport; }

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
    // Every operation holds the layer's recursive lock for its whole run.
    class Hold {
    public:
        explicit Hold(SpinLock& held) : lock(held) { lock.Lock(); }
        ~Hold() { lock.Unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SpinLock& lock;
    };

    bool _InSession() const { return sessionState >= 1; }
    bool _IsHost() const { return _InSession() && hostPlayerId != 0 && hostPlayerId == localPlayerId; }
    void _Pump();
    void _Send(uint32_t target, uint32_t type, int length, const void* data, uint32_t flags);
    void _SendByte(uint32_t target, uint32_t type, int value);
    void _SendWord(uint32_t target, uint32_t type, uint32_t value);
    void _Leave();
    void _PrepareSessionBlocks();
    void _DescribeGame(const SessionDesc& desc);
    void _StoreSessionDesc(const SessionDesc& desc, const char* version);
    void _ClearStoredSessionDesc();
    void _StoreLocalInfo();
    void _UpdateOwnEntry();

    // chat and notices
    void _Post(const char* text, int audience, bool notice, uint32_t toPlayer, bool log);
    void _FormatNotice(const char* key, const char* first, const char* second, char* out, int size);

    // received records
    static void _DispatchRecord(void* context, const NetMessageHeader& header, const uint8_t* payload);
    void _Dispatch(const NetMessageHeader& header, const uint8_t* payload);
    void _OnPlayerInfo(uint32_t playerId);
    void _OnPlayerGone(uint32_t playerId);
    void _Refuse(const NetMessageHeader& header, const char* why);

    // the players answer of a game-server query, built where the player list may be read
    void _BuildPlayersAnswer();

    // shared files
    int32_t _NewRequestId();
    static void _RelativeName(const char* path, char* out, int size);
    template <typename Pred> bool _WaitForTransfer(Pred done);
    int _CheckFile(int32_t requestId, uint32_t size, uint32_t stamp, const char* name);
    int _CheckLocalFile(const char* path);
    bool _DownloadFile(const char* path, int32_t requestId, const char* name);
    bool _DownloadFromHost(const char* path, const char* name);
    void _OnFileRequest(const NetMessageHeader& header, const uint8_t* payload);
    void _AbortDownload() {
        if (transport) transport->GetFileTransfer().Abort();
    }

    // replicated objects
    bool _BindObject(NetObject* record);
    static void _UnbindObject(NetObject* record);
    void _TakeSnapshot(NetObject* record);
    void _SendRegistration(const NetObject* record, uint32_t target);
    void _SendPacket(uint32_t target, uint32_t type, int32_t objectId, int size, const uint8_t* bytes, uint32_t flags);
    // Creates at most one replica whose state arrived; true when one was tried.
    bool _CreateNextReplica();
    // A peer's creation record arrives in its wire form, values only: an aircraft's, a ground
    // unit's (from the game's host alone) or a store's is read field by field into the class's
    // own record (kept as the replica's create data, which the object may point into while it
    // lives). Every other class is never made from a peer's bytes. Null when the record was
    // read, else why it is refused.
    const char* _ReadPeerRecord(NetObject* record);
    void _SteerReplica(NetObject* record);
    bool _UpdateOwned(NetObject* record);
    // The object has ended: its owner tells the other machines; the record is unbound and dropped
    // at the end of the pass.
    void _EndObject(NetObject* record);
    void _UpdateNetObjects(float dt);
    void _OnObjectMessage(const NetMessageHeader& header, const uint8_t* payload);
    void _DropObjectsOf(uint32_t playerId);
    void _OfferObjectsAgain();

    NetTransportClass* transport = nullptr;
    NetPlayerInfo localInfo;
    NetSessionBlock lobbyBlock;
    NetSessionBlock gameBlock;
    SessionDesc storedDesc;
    char storedName[260];
    char storedHostAddress[260];
    char storedPassword[260];
    char storedVersion[16];
    uint8_t* storedModeData = nullptr;
    uint32_t hostPlayerId = 0;
    uint32_t localPlayerId = 0;
    int ownObjectId = -1;
    int sessionState = NET_SESSION_NONE;
    NetJoinResult joinResult = NET_JOIN_OK;
    int joiningFlag = 0;
    NetModeMessageHandler modeMessageHandler = nullptr;
    NetSessionDataCallback sessionDataCallback = nullptr;
    int sessionDataChanged = 0;
    int sessionDataSize = 0;
    uint8_t* sessionData = nullptr;
    int playerDataSize = 0;
    uint8_t* playerData = nullptr;
    SpinLock lock;
    ChatLog chatLog;
    NetClock clock;
    PlayerList players;
    NetObjectList netObjects;
    SharedFileList sharedFiles;
    int fileRetryWait = 1000;
    int objectSyncFlag = 0;
    int sessionFlag = 0;
    int objectSyncReady = 0;
    int creatingReplica = 0;  // set while OBJ makes a replica: the update makes no other meanwhile
    int nextRequestId = 1;
    int hostValue = 0;
    int reportingMode = 0;
    ServerReporter* activeReporter = nullptr;

    ObjectManagerInterface* objectManager = nullptr;
    TextTableInterface* texts = nullptr;
    FrameClockInterface* frameClock = nullptr;
    dplay8::Dp8Settings transportSettings;
    int lobbySearchWait = kLobbySearchWaitMs;
    int refused = 0;
};

// The library's one network layer, registered as NET.
extern NetworkLayerClass g_NetworkLayer;
