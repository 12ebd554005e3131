// The DirectPlay 8 peer subset the network layer calls, ours over ENet: a star through the host,
// which numbers the players (non-zero, never reused, in the order they joined) and relays every
// message by its target. Guaranteed sends are reliable and ordered. Hosts answer enumeration
// datagrams on a discovery port; searchers send one to an address (numeric or a host name), or to
// every port of the discovery range when the address is empty (on the bind address, and as a
// broadcast when that is not a loopback address). One service thread per peer owns its sockets and
// calls the message handler; Close joins it. Loopback by default.
//
// Host migration, in a session whose flags ask for it: when the host is lost, every other peer
// takes the remaining player that joined first (the lowest id) as the new host, raises
// DPN_MSGID_HOST_MIGRATE with its id and then DPN_MSGID_DESTROY_PLAYER for the old host, and
// reconnects to it at the address the old host saw it at; the new host keeps the others' ids and
// waits a while for each to come back (a player that does not is destroyed). A returning player
// proves who it is by the secret whose digest it gave when it joined. Guaranteed sends made
// during the change are kept and sent once the new host has taken the player back. A candidate
// that does not answer in time is passed over for the next. Without the flag, losing the host
// ends the session: DESTROY for every player, then TERMINATE_SESSION.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dplay8 {

// Message ids handed to the handler.
inline constexpr uint32_t DPN_MSGID_ASYNC_OP_COMPLETE = 0xFFFF0003u;  // Dp8AsyncComplete
inline constexpr uint32_t DPN_MSGID_CONNECT_COMPLETE = 0xFFFF0005u;   // Dp8ConnectComplete
inline constexpr uint32_t DPN_MSGID_CREATE_PLAYER = 0xFFFF0007u;      // Dp8PlayerMessage
inline constexpr uint32_t DPN_MSGID_DESTROY_PLAYER = 0xFFFF0009u;     // Dp8PlayerMessage
inline constexpr uint32_t DPN_MSGID_ENUM_HOSTS_RESPONSE = 0xFFFF000Bu; // Dp8EnumResponse
inline constexpr uint32_t DPN_MSGID_HOST_MIGRATE = 0xFFFF000Du;       // Dp8PlayerMessage (the new host)
inline constexpr uint32_t DPN_MSGID_PEER_INFO = 0xFFFF0010u;          // Dp8PlayerMessage
inline constexpr uint32_t DPN_MSGID_RECEIVE = 0xFFFF0011u;            // Dp8Receive
inline constexpr uint32_t DPN_MSGID_TERMINATE_SESSION = 0xFFFF0016u;  // no message

// Results (negative: failed).
inline constexpr int32_t DPN_OK = 0;
inline constexpr int32_t DPNERR_BUFFERTOOSMALL = static_cast<int32_t>(0x80158100u);
inline constexpr int32_t DPNERR_CONNECTING = static_cast<int32_t>(0x80158150u);
inline constexpr int32_t DPNERR_INVALIDPLAYER = static_cast<int32_t>(0x80158390u);
inline constexpr int32_t DPNERR_INVALIDAPPLICATION = static_cast<int32_t>(0x80158230u);
inline constexpr int32_t DPNERR_INVALIDPASSWORD = static_cast<int32_t>(0x80158330u);
inline constexpr int32_t DPNERR_SESSIONFULL = static_cast<int32_t>(0x80158560u);
inline constexpr int32_t DPNERR_NOCONNECTION = static_cast<int32_t>(0x80158470u);
inline constexpr int32_t DPNERR_NOTREADY = static_cast<int32_t>(0x80158480u);
inline constexpr int32_t DPNERR_GENERIC = static_cast<int32_t>(0x80004005u);

// Send flags.
inline constexpr uint32_t DPNSEND_GUARANTEED = 0x08;
inline constexpr uint32_t DPNSEND_NONSEQUENTIAL = 0x10;
inline constexpr uint32_t DPNSEND_NOLOOPBACK = 0x20;
inline constexpr uint32_t DPNSEND_PRIORITY_HIGH = 0x80;

// Session flags.
inline constexpr uint32_t DPNSESSION_MIGRATE_HOST = 0x04;
inline constexpr uint32_t DPNSESSION_REQUIREPASSWORD = 0x80;

// Player flags of GetPeerInfo.
inline constexpr uint32_t DPNPLAYER_LOCAL = 0x02;
inline constexpr uint32_t DPNPLAYER_HOST = 0x04;

struct Dp8ApplicationDesc {
    uint32_t flags = 0;
    uint8_t applicationGuid[16] = {};
    uint32_t maxPlayers = 0;    // 0: no limit
    uint32_t currentPlayers = 0;
    std::string sessionName;
    std::string password;       // never sent: a joining player proves he knows it (session_proof.h)
    std::vector<uint8_t> applicationData;
};

struct Dp8PlayerMessage {
    uint32_t player;
};

struct Dp8Receive {
    uint32_t sender;  // the player of the connection the bytes entered on
    const uint8_t* data;
    uint32_t size;
};

struct Dp8ConnectComplete {
    int32_t result;
};

struct Dp8AsyncComplete {
    uint32_t handle;
};

struct Dp8EnumResponse {
    const Dp8ApplicationDesc* description;  // current description of the answering session
    const char* hostAddress;                // its address text ("127.0.0.1")
    uint16_t hostPort;                      // its game port
};

// Called on the peer's service thread; the message lives during the call only. Returns 0.
using Dp8MessageHandler = int32_t (*)(void* context, uint32_t messageId, void* message);

// A test seam under the ENet host: what arrives at the game port is dropped, delayed and so
// reordered at set rates, from a seeded generator. Off (all zero) unless a test or the
// DPLAY8_LINE variable turns it on; discovery and enumeration datagrams pass untouched.
struct Dp8LineFilter {
    uint32_t lossPercent = 0;  // of the datagrams that arrive, this share is dropped (0-100)
    uint32_t delayMs = 0;      // the others are handed on this much later
    uint32_t jitterMs = 0;     // plus up to this much more, drawn for each: datagrams overtake
    uint32_t seed = 1;
    bool Active() const { return lossPercent > 0 || delayMs > 0 || jitterMs > 0; }
    // "loss=5,delay=100,jitter=20,seed=7" (any of them, any order); false for other text.
    static bool Parse(const std::string& text, Dp8LineFilter* out);
};

// The service provider's settings (GetSPCaps and where to bind).
struct Dp8Settings {
    // The address every socket binds to: a numeric IPv4 address, "0.0.0.0" for all of the machine's.
    std::string bindAddress = "127.0.0.1";
    uint16_t discoveryFirstPort = 47624;  // hosts answer on the first free port of the range
    uint16_t discoveryLastPort = 47624;
    uint32_t enumCount = 5;               // datagrams per enumeration (GetSPCaps defaults)
    uint32_t enumRetryMs = 300;
    uint32_t enumTimeoutMs = 300;         // after the last datagram
    uint32_t connectTimeoutMs = 5000;
    // A connection whose datagrams go unanswered this long is lost (ENet's time-outs: at least
    // the minimum, at most the maximum).
    uint32_t peerTimeoutMinimumMs = 4000;
    uint32_t peerTimeoutMaximumMs = 8000;
    // How long a migration waits for a candidate host to take a player back, and a new host for
    // each player to come back.
    uint32_t migrationWaitMs = 12000;
    Dp8LineFilter line;

    // The defaults with DPLAY8_BIND_ADDRESS (numeric IPv4), DPLAY8_DISCOVERY_PORTS ("first-last"),
    // DPLAY8_ENUM_RETRY_MS and DPLAY8_LINE applied; a value that does not read stays the default.
    static Dp8Settings FromEnvironment();
};

class DirectPlay8Peer {
public:
    DirectPlay8Peer();
    ~DirectPlay8Peer();
    DirectPlay8Peer(const DirectPlay8Peer&) = delete;
    DirectPlay8Peer& operator=(const DirectPlay8Peer&) = delete;

    // Starts the service thread that will call handler; DPNERR_GENERIC when already initialised.
    int32_t Initialize(void* context, Dp8MessageHandler handler, const Dp8Settings& settings);
    // The settings in force (enumeration count and intervals).
    Dp8Settings GetSPCaps() const;
    // The local player's information, stored before or during a session (then sent on).
    int32_t SetPeerInfo(const void* data, uint32_t size);
    // Hosts a session on a game port of the system's choice, answering searches on the first free
    // discovery port of the range; raises the local player's creation. DPNERR_GENERIC when no
    // port of the range is free.
    int32_t Host(const Dp8ApplicationDesc& description);
    // Changes the hosted session's description (what enumeration answers show).
    int32_t SetApplicationDesc(const Dp8ApplicationDesc& description);
    // Asks hosts of the application's GUID for their descriptions; each answer raises
    // DPN_MSGID_ENUM_HOSTS_RESPONSE, the end DPN_MSGID_ASYNC_OP_COMPLETE with *handle.
    // count 0: the settings' count; count -1: until cancelled. Empty address: the discovery range.
    int32_t EnumHosts(const uint8_t applicationGuid[16], const std::string& address, int32_t count, uint32_t* handle);
    int32_t CancelAsyncOperation(uint32_t handle);
    // Connects to a host (a numeric address or a host name); the outcome arrives as DPN_MSGID_CONNECT_COMPLETE (create events for
    // the local player and every player come first).
    int32_t Connect(const Dp8ApplicationDesc& description, const std::string& address, uint16_t port);
    // Sends size bytes to target (0 all).
    int32_t SendTo(uint32_t target, const void* data, uint32_t size, uint32_t flags);
    // Between these two, sends queue up without waking the service thread, which the release then
    // wakes once: a burst leaves in as few datagrams as it fits in. Calls nest.
    void HoldSends();
    void ReleaseSends();
    // The information of a player: *size in, bytes needed out (DPNERR_BUFFERTOOSMALL when short).
    int32_t GetPeerInfo(uint32_t player, void* buffer, uint32_t* size, uint32_t* playerFlags);
    // The address the game port listens on ("127.0.0.1:port"), empty before Host/Connect.
    std::string GetLocalAddressText() const;
    // Changes the line filter of the game port from now on (a test's seam).
    void SetLineFilter(const Dp8LineFilter& filter);
    // Leaves the session and joins the service thread; the peer may be initialised again.
    int32_t Close();

    struct State;

private:
    State* state;
};

}  // namespace dplay8
