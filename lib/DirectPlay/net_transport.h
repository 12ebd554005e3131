// The network layer's one contact with the DirectPlay 8 peer. The peer's service thread only
// checks what arrives and stores it (received messages, player events) in the incoming rings, and
// records the outcome of searches and connections; the caller's thread sends the outgoing ring and
// hands every stored record to its dispatch when it pumps. Each peer's callback finds its
// transport by the context it was given.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/shell.h"
#include "lib/DirectPlay/message_queues.h"
#include "lib/DirectPlay/shared_files.h"
#include "platform/dplay8/dplay8.h"

// A session as the transport hosts, searches and joins it.
struct NetSessionBlock {
    char name[260];
    char hostAddress[260];  // where to search ("" = the discovery ports of this machine's network)
    char password[260];
    dplay8::Dp8ApplicationDesc description;
    char foundAddress[64];  // where a search found the session's host
    uint16_t foundPort;

    // Names, texts and description emptied; the application GUID and the flags stay.
    void Reset();
    // Overwrites the password wherever the block holds it: once the peer has taken it (hosting or
    // connecting) the layer keeps no copy. The flag that asks for one stays.
    void ForgetPassword();
};

// Handles one record on the caller's thread: a player event (type 0, kind the peer's message
// id, sender the player concerned) or a received message (payload unpacked, length checked).
using NetDispatch = void (*)(void* context, const NetMessageHeader& header, const uint8_t* payload);

class NetTransportClass {
public:
    SHELL_ALLOCATED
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
    uint32_t GetHostPlayerId() const { return hostPlayerId; }
    void SetHostPlayerId(uint32_t id) { hostPlayerId = id; }
    // The application every listed session must belong to.
    void SetApplicationGuid(const uint8_t guid[16]) { std::memcpy(applicationGuid, guid, 16); }
    // Milliseconds a search waits at least: twice the enumeration's datagrams times their interval.
    int GetEnumerationWait() const { return enumerationWait; }

    bool HostSession(NetSessionBlock& block);
    // Searches the session block names (by name; an empty name finds any session but the lobby)
    // for the larger of wait and the enumeration wait. Found: the block holds its description and
    // address, and the enumeration goes on until CancelFind.
    bool FindSession(NetSessionBlock& block, int wait);
    void CancelFind();
    // Lists the game sessions that answer within the enumeration time. The answers are kept and
    // handed to callback on the caller's thread once the listing ended; a description is valid
    // only during its call.
    void ListSessions(NetSessionListCallback callback);
    // Joins the session a search found; waits for the outcome.
    bool ConnectSession(NetSessionBlock& block);
    // The hosted session's description changed (what searchers see).
    void SetSessionDesc(NetSessionBlock& block);
    // Stores the local player's information and blob with the peer (sent on in a session).
    bool SetPlayerInfo(const NetPlayerInfo& info);
    void GetDeviceAddressText(char* buffer, int size);

    // Queues a message for target (0 all); a full outgoing ring is sent first. False when the
    // payload would pack past a message.
    bool QueueSend(uint32_t target, uint32_t type, int length, const void* data, uint32_t sendFlags);
    // Sends what is queued, dispatches every stored record (ring 2, then ring 1), sends again.
    void PumpMessages(NetDispatch dispatch, void* context);

    // The shared-file check and download of this machine; their answers are stored on arrival.
    FileTransferState& GetFileTransfer() { return files; }

    // Bytes the three rings hold: none until a session stores or queues its first record.
    int GetRingBytes() { return outgoing.GetBlockBytes() + incoming.GetBlockBytes(); }
    int GetRefusedCount() const { return refused; }
    int GetDroppedCount() const { return incoming.GetDropped(); }

    static int32_t OnDirectPlayMessage(void* context, uint32_t messageId, void* message);

private:
    struct ListedSession {
        std::string name;
        std::string hostAddress;
        std::string version;
        SessionDesc desc;
        std::vector<uint8_t> modeData;
    };

    void _Receive(const dplay8::Dp8Receive& message);
    void _StoreEvent(uint32_t player, uint32_t messageId);
    void _OnEnumResponse(const dplay8::Dp8EnumResponse& response);
    // Waits for flag under the event mutex at most milliseconds; clears it (automatic reset).
    bool _WaitFor(bool& flag, int milliseconds);
    static void _SendRecord(void* context, uint32_t target, const uint8_t* record, int size, uint32_t sendFlags);
    void _FlushOutgoing();

    dplay8::DirectPlay8Peer peer;
    dplay8::Dp8Settings settings;
    NetOutgoingQueue outgoing;
    NetIncomingQueue incoming;
    std::mutex lock;  // guards stores into the rings against Exit
    std::atomic<bool> initialised{false};
    uint32_t localPlayerId = 0;
    std::atomic<uint32_t> hostPlayerId{0};  // read by the peer's thread to accept answers
    int enumerationWait = 0;
    uint8_t applicationGuid[16] = {};
    std::atomic<int> refused{0};
    FileTransferState files;

    // the outcome of searches, listings and connections (the peer's thread reports, the
    // caller's thread waits)
    std::mutex eventMutex;
    std::condition_variable eventSignal;
    bool enumerationFinished = false;
    bool sessionFound = false;
    bool connectDone = false;
    int32_t connectResult = 0;
    uint32_t enumHandle = 0;
    NetSessionBlock* searchTarget = nullptr;
    bool listing = false;
    std::vector<ListedSession> listed;
};
