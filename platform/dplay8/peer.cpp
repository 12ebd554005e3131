#include <arpa/inet.h>
#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/dplay8/dplay8.h"
#include "platform/dplay8/peer_wire.h"
#include "platform/dplay8/session_proof.h"

namespace dplay8 {

namespace {

enum PeerOp : uint8_t {
    OP_JOIN = 1,    // client to host: guid, the answer to the challenge, information
    OP_WELCOME = 2, // host to client: its id, the host's id, every player
    OP_REJECT = 3,  // host to client: result
    OP_CREATE = 4,  // host to clients: a new player
    OP_DESTROY = 5, // host to clients: a player left
    OP_INFO = 6,    // information of a player (client to host: its own)
    OP_DATA = 7,    // client to host: target, flags, bytes; host to client: sender, bytes
    OP_CHALLENGE = 8, // host to a connecting client: the challenge its join answers
    OP_REJOIN = 9,  // client to a new host: guid, the answer, its id, its secret, its next digest, information
    OP_DESC = 10,   // host to clients: the session's flags, maximum players, name and application data
};

constexpr uint8_t kQuery[4] = {'D', 'P', '8', 'Q'};
constexpr uint8_t kAnswer[4] = {'D', 'P', '8', 'R'};
constexpr size_t kLargestDatagram = 16384;
constexpr uint32_t kFirstPlayerId = 0x00100001u;
constexpr uint8_t kTick[4] = {'D', 'P', '8', 'T'};
// Guaranteed sends kept for a player (or for the host) while the host changes.
constexpr size_t kMostHeldPackets = 4096;
// The longest a closing peer waits for its last sends and its goodbyes to be acknowledged.
constexpr int kGoodbyeWaitMs = 1500;

std::once_flag g_enetStarted;

struct Writer {
    std::vector<uint8_t> bytes;
    explicit Writer(uint8_t op) { bytes.push_back(op); }
    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Raw(const void* data, size_t size) {
        const auto* from = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size);
    }
    void Sized(const std::vector<uint8_t>& data) {
        U32(static_cast<uint32_t>(data.size()));
        Raw(data.data(), data.size());
    }
};

// A description handed to the service thread: its password is overwritten when the last holder
// lets it go (the caller may stop waiting before the service thread has taken it).
struct SecretDescription {
    Dp8ApplicationDesc description;
    explicit SecretDescription(const Dp8ApplicationDesc& given) : description(given) {}
    SecretDescription(const SecretDescription&) = delete;
    SecretDescription& operator=(const SecretDescription&) = delete;
    ~SecretDescription() { WipeText(description.password); }
};

std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A numeric IPv4 address or a host name (resolved to IPv4); false when neither.
bool _ResolveHost(const std::string& text, ENetAddress* out) {
    if (text.empty()) return false;
    if (enet_address_set_host_ip(out, text.c_str()) == 0) return true;
    return enet_address_set_host(out, text.c_str()) == 0;
}

bool _IsLoopback(const std::string& numeric) {
    in_addr parsed{};
    return inet_pton(AF_INET, numeric.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

Sha256Digest _NewSecret() {
    Sha256Digest secret{};
    SessionChallenge first = NewSessionChallenge(), second = NewSessionChallenge();
    std::memcpy(secret.data(), first.data(), 16);
    std::memcpy(secret.data() + 16, second.data(), 16);
    return secret;
}

Sha256Digest _DigestOf(const Sha256Digest& secret) { return Sha256(secret.data(), secret.size()); }
std::string BytesText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

struct DirectPlay8Peer::State {
    struct Player {
        std::vector<uint8_t> info;
        ENetPeer* connection = nullptr;  // the host's link to a client's player
        ENetAddress address{};           // where its game port was seen by the host (host 0: unknown)
        Sha256Digest secretDigest{};     // what its secret must hash to when it comes back to a new host
        // a new host: the player has not come back yet, and waits until this time
        bool awaited = false;
        std::chrono::steady_clock::time_point awaitedUntil;
        std::vector<std::vector<uint8_t>> held;  // guaranteed packets kept for it meanwhile
    };

    void* context = nullptr;
    Dp8MessageHandler handler = nullptr;
    Dp8Settings settings;
    std::thread service;
    std::atomic<bool> running{false};
    int wakeFd = -1;  // written whenever work is queued, so the service thread never sleeps on it

    mutable std::mutex mutex;  // commands, players, description, local information
    std::vector<std::function<void()>> commands;
    int heldSends = 0;  // while above 0, sends do not wake the service thread
    std::map<uint32_t, Player> players;
    std::vector<uint8_t> localInfo;
    Dp8ApplicationDesc description;  // its password always empty: the key below stands for it
    Sha256Digest passwordKey{};      // a host's of its password; a joining client's of the one it gives
    uint32_t localId = 0;
    uint32_t hostId = 0;
    bool hosting = false;
    bool connected = false;
    std::string localAddress;

    // service thread only
    ENetHost* net = nullptr;
    ENetPeer* toHost = nullptr;
    ENetSocket discovery = ENET_SOCKET_NULL;
    std::map<ENetPeer*, SessionChallenge> challenges;  // host: each connection that has not joined yet
    // connections to a peer that does not host (players coming back to a new host that has not
    // seen its host go yet); dropped when it has not become the host in time
    std::map<ENetPeer*, std::chrono::steady_clock::time_point> strangers;
    Sha256Digest secret{};  // this player's, shown once to prove who it is to a new host
    Sha256Digest nextSecret{};  // the one whose digest went with the last showing
    bool migrating = false;  // a client between losing its host and being taken back by the next
    uint32_t candidate = 0;  // the player it takes for the new host
    std::chrono::steady_clock::time_point migrationDeadline;
    std::vector<std::vector<uint8_t>> heldForHost;  // guaranteed packets to send once taken back
    // the line filter (service thread): datagrams held back, and the ticks that bring them in
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        ENetAddress from;
        std::vector<uint8_t> bytes;
    };
    std::mt19937 lineRandom{1};
    std::multimap<std::chrono::steady_clock::time_point, Delayed> delayed;
    std::vector<uint8_t> released;  // the datagram handed to ENet in place of a tick
    ENetSocket tickSocket = ENET_SOCKET_NULL;
    ENetAddress tickFrom{}, tickTo{};
    size_t ticksInFlight = 0;
    std::chrono::steady_clock::time_point lastTick;
    uint32_t nextPlayerId = kFirstPlayerId;
    bool connectPending = false;
    bool moreEvents = false;  // the last turn stopped at its bound with events left
    std::chrono::steady_clock::time_point connectDeadline;
    ENetSocket enumSocket = ENET_SOCKET_NULL;
    uint32_t enumHandle = 0;
    uint32_t nextHandle = 1;
    int32_t enumLeft = 0;  // datagrams still to send; -1 without end
    std::vector<uint8_t> enumGuid;
    ENetAddress enumTarget{};
    bool enumTargetKnown = false;
    bool enumBroadcast = false;
    uint16_t enumFirstPort = 0, enumLastPort = 0;
    std::chrono::steady_clock::time_point nextEnumSend, enumEnd;

    // Takes the description, keeping of its password only the key. A joining client always makes
    // the key of the password it gives; a host only for a session that asks for one, and a
    // changed description without a password keeps the key the session has. Under the mutex.
    void TakeDescription(const Dp8ApplicationDesc& given, bool changed) {
        bool asks = given.flags & DPNSESSION_REQUIREPASSWORD;
        if (!hosting || (asks && !(changed && given.password.empty())))
            passwordKey = SessionPasswordKey(given.applicationGuid, given.password);
        else if (!asks)
            passwordKey = Sha256Digest{};
        std::string kept = std::move(description.password);
        WipeText(kept);
        description.flags = given.flags;
        std::memcpy(description.applicationGuid, given.applicationGuid, 16);
        description.maxPlayers = given.maxPlayers;
        description.currentPlayers = given.currentPlayers;
        description.sessionName = given.sessionName;
        description.applicationData = given.applicationData;
    }

    // A player as the host describes it to the others: id, information, the address its game
    // port was seen at (ENet's byte order) and the digest of its secret.
    static void WritePlayer(Writer& out, uint32_t id, const Player& player) {
        out.U32(id);
        out.Sized(player.info);
        out.U32(player.address.host);
        out.U32(player.address.port);
        out.Raw(player.secretDigest.data(), player.secretDigest.size());
    }
    static void TakeEntry(const PeerEntry& entry, Player* player) {
        player->info = entry.info;
        player->address.host = entry.host;
        player->address.port = entry.port;
        std::memcpy(player->secretDigest.data(), entry.secretDigest.data(), 32);
    }

    void Raise(uint32_t id, void* message) {
        if (handler) handler(context, id, message);
    }
    void RaisePlayer(uint32_t id, uint32_t player) {
        Dp8PlayerMessage message{player};
        Raise(id, &message);
    }

    void Run();
    void Wake();
    bool Migrates() const { return description.flags & DPNSESSION_MIGRATE_HOST; }
    void BeginMigration(uint32_t lost);
    void TakeOverHost();
    void EndMigration(const uint8_t* body, size_t size);
    bool OpenDiscovery();
    void ServiceMigration();
    void SendToHost(const std::vector<uint8_t>& bytes, bool reliable);
    void Hold(Player& player, const std::vector<uint8_t>& bytes);
    void WelcomeTo(ENetPeer* to, uint32_t id);
    void SendDescription(ENetPeer* to);
    void OnRejoin(ENetPeer* from, const uint8_t* body, size_t size);
    void SetTimeouts(ENetPeer* peer);
    static int Intercept(ENetHost* host, ENetEvent* event);
    void StartLine();
    void TickDelayed();
    void WaitForWork();
    void ServiceNet();
    void OnHostPacket(ENetPeer* from, const uint8_t* data, size_t size);
    void OnClientPacket(const uint8_t* data, size_t size);
    void OnHostDisconnect(ENetPeer* from);
    void OnClientLost();
    void Deliver(uint32_t sender, uint32_t target, uint32_t flags, const uint8_t* data, size_t size);
    void SendPacket(ENetPeer* to, const std::vector<uint8_t>& bytes, bool reliable);
    void BroadcastToClients(const std::vector<uint8_t>& bytes, uint32_t except);
    void ServiceDiscovery();
    void ServiceEnumeration();
    void EndEnumeration();
    void Shutdown();
};

bool Dp8LineFilter::Parse(const std::string& text, Dp8LineFilter* out) {
    Dp8LineFilter filter;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t equals = item.find('=');
        if (equals == std::string::npos || equals + 1 >= item.size() || item.size() - equals > 7) return false;
        std::string name = item.substr(0, equals);
        uint32_t value = 0;
        for (size_t i = equals + 1; i < item.size(); ++i) {
            if (item[i] < '0' || item[i] > '9') return false;
            value = value * 10 + static_cast<uint32_t>(item[i] - '0');
        }
        if (name == "loss" && value <= 100) filter.lossPercent = value;
        else if (name == "delay" && value <= 60000) filter.delayMs = value;
        else if (name == "jitter" && value <= 60000) filter.jitterMs = value;
        else if (name == "seed") filter.seed = value;
        else return false;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    *out = filter;
    return true;
}

// The state whose service thread this is (the line filter's hook has no other way to it).
thread_local DirectPlay8Peer::State* t_serving = nullptr;

Dp8Settings Dp8Settings::FromEnvironment() {
    Dp8Settings settings;
    if (const char* address = std::getenv("DPLAY8_BIND_ADDRESS"); address && address[0]) {
        in_addr parsed{};
        if (inet_pton(AF_INET, address, &parsed) == 1) settings.bindAddress = address;
    }
    if (const char* line = std::getenv("DPLAY8_LINE"); line && line[0]) Dp8LineFilter::Parse(line, &settings.line);
    if (const char* ports = std::getenv("DPLAY8_DISCOVERY_PORTS")) {
        char* end = nullptr;
        long first = std::strtol(ports, &end, 10);
        long last = (end && *end == '-') ? std::strtol(end + 1, nullptr, 10) : first;
        if (first > 0 && first <= 65535 && last >= first && last <= 65535) {
            settings.discoveryFirstPort = static_cast<uint16_t>(first);
            settings.discoveryLastPort = static_cast<uint16_t>(last);
        }
    }
    if (const char* retry = std::getenv("DPLAY8_ENUM_RETRY_MS")) {
        long value = std::strtol(retry, nullptr, 10);
        if (value > 0 && value < 60000) {
            settings.enumRetryMs = static_cast<uint32_t>(value);
            settings.enumTimeoutMs = static_cast<uint32_t>(value);
        }
    }
    return settings;
}

DirectPlay8Peer::DirectPlay8Peer() : state(new State) {}

DirectPlay8Peer::~DirectPlay8Peer() {
    Close();
    if (state->wakeFd >= 0) close(state->wakeFd);
    delete state;
}

int32_t DirectPlay8Peer::Initialize(void* context, Dp8MessageHandler handler, const Dp8Settings& settings) {
    if (state->running) return DPNERR_GENERIC;
    std::call_once(g_enetStarted, [] { enet_initialize(); });
    state->context = context;
    state->handler = handler;
    state->settings = settings;
    state->lineRandom.seed(settings.line.seed);
    if (state->wakeFd < 0) state->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    state->running = true;
    state->service = std::thread([s = state] { s->Run(); });
    return DPN_OK;
}

Dp8Settings DirectPlay8Peer::GetSPCaps() const { return state->settings; }

int32_t DirectPlay8Peer::SetPeerInfo(const void* data, uint32_t size) {
    std::vector<uint8_t> info(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + (data ? size : 0));
    std::lock_guard<std::mutex> hold(state->mutex);
    state->localInfo = info;
    if (!state->running) return DPN_OK;
    state->commands.push_back([s = state, info] {
        if (s->hosting) {
            {
                std::lock_guard<std::mutex> inner(s->mutex);
                s->players[s->localId].info = info;
            }
            Writer update(OP_INFO);
            update.U32(s->localId);
            update.Sized(info);
            s->BroadcastToClients(update.bytes, 0);
            s->RaisePlayer(DPN_MSGID_PEER_INFO, s->localId);
        } else if (s->connected && s->toHost) {
            Writer update(OP_INFO);
            update.U32(0);
            update.Sized(info);
            s->SendPacket(s->toHost, update.bytes, true);
        }
    });
    state->Wake();
    return DPN_OK;
}

// Runs work on the service thread (which owns the sockets) and waits for its result.
int32_t RunOnService(DirectPlay8Peer::State* s, std::function<int32_t()> work);

int32_t DirectPlay8Peer::Host(const Dp8ApplicationDesc& description) {
    if (!state->running) return DPNERR_NOTREADY;
    auto given = std::make_shared<SecretDescription>(description);
    return RunOnService(state, [s = state, given]() -> int32_t {
        if (s->net || s->hosting) return DPNERR_GENERIC;
        ENetAddress address{};
        enet_address_set_host_ip(&address, s->settings.bindAddress.c_str());
        address.port = 0;
        s->net = enet_host_create(&address, 64, 2, 0, 0);
        if (!s->net) return DPNERR_GENERIC;
        s->StartLine();
        ENetAddress bound{};
        enet_socket_get_address(s->net->socket, &bound);
        // A session nobody can find is no session: a machine searching the range would find
        // whoever holds the port instead (another game on this machine), or nothing.
        if (!s->OpenDiscovery()) {
            s->Shutdown();
            return DPNERR_GENERIC;
        }
        uint32_t self = s->nextPlayerId++;
        {
            std::lock_guard<std::mutex> inner(s->mutex);
            s->hosting = true;
            s->TakeDescription(given->description, false);
            s->localId = self;
            s->hostId = self;
            s->players[self].info = s->localInfo;
            s->localAddress = s->settings.bindAddress + ":" + std::to_string(bound.port);
        }
        s->RaisePlayer(DPN_MSGID_CREATE_PLAYER, self);
        return DPN_OK;
    });
}

int32_t RunOnService(DirectPlay8Peer::State* s, std::function<int32_t()> work) {
    struct Completion {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        int32_t result = DPNERR_GENERIC;
    };
    auto completion = std::make_shared<Completion>();
    {
        std::lock_guard<std::mutex> hold(s->mutex);
        if (!s->running) return DPNERR_NOTREADY;
        s->commands.push_back([completion, work] {
            int32_t result = work();
            std::lock_guard<std::mutex> signal(completion->mutex);
            completion->result = result;
            completion->finished = true;
            completion->done.notify_all();
        });
    }
    s->Wake();
    std::unique_lock<std::mutex> wait(completion->mutex);
    completion->done.wait_for(wait, std::chrono::seconds(10), [&] { return completion->finished; });
    return completion->finished ? completion->result : DPNERR_GENERIC;
}

int32_t DirectPlay8Peer::SetApplicationDesc(const Dp8ApplicationDesc& description) {
    std::lock_guard<std::mutex> hold(state->mutex);
    if (!state->hosting) return DPNERR_NOTREADY;
    state->TakeDescription(description, true);
    return DPN_OK;
}

int32_t DirectPlay8Peer::EnumHosts(const uint8_t applicationGuid[16], const std::string& address, int32_t count, uint32_t* handle) {
    if (!state->running) return DPNERR_NOTREADY;
    std::vector<uint8_t> guid(applicationGuid, applicationGuid + 16);
    uint32_t made = 0;
    int32_t result = RunOnService(state, [s = state, guid, address, count, &made]() -> int32_t {
        if (s->enumSocket != ENET_SOCKET_NULL) s->EndEnumeration();
        ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (socket == ENET_SOCKET_NULL) return DPNERR_GENERIC;
        ENetAddress at{};
        enet_address_set_host_ip(&at, s->settings.bindAddress.c_str());
        at.port = 0;
        if (enet_socket_bind(socket, &at) != 0) {
            enet_socket_destroy(socket);
            return DPNERR_GENERIC;
        }
        enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
        // where the datagrams go: the address given (a port after it narrows the range to that
        // port), else this machine's bind address, and the network's broadcast address when that
        // is not a loopback one
        std::string host = address;
        s->enumFirstPort = s->settings.discoveryFirstPort;
        s->enumLastPort = s->settings.discoveryLastPort;
        size_t colon = host.rfind(':');
        if (colon != std::string::npos) {
            long port = std::strtol(host.c_str() + colon + 1, nullptr, 10);
            s->enumFirstPort = s->enumLastPort = static_cast<uint16_t>(port > 0 && port <= 65535 ? port : 0);
            host.resize(colon);
        }
        s->enumBroadcast = host.empty() && !_IsLoopback(s->settings.bindAddress);
        if (host.empty()) host = s->settings.bindAddress == "0.0.0.0" ? "127.0.0.1" : s->settings.bindAddress;
        s->enumTargetKnown = _ResolveHost(host, &s->enumTarget);
        if (s->enumBroadcast) enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
        s->enumSocket = socket;
        s->enumGuid = guid;
        s->enumLeft = count == 0 ? static_cast<int32_t>(s->settings.enumCount) : count;
        s->enumHandle = s->nextHandle++;
        s->nextEnumSend = std::chrono::steady_clock::now();
        s->enumEnd = s->nextEnumSend;
        made = s->enumHandle;
        return DPN_OK;
    });
    if (handle) *handle = made;
    return result;
}

int32_t DirectPlay8Peer::CancelAsyncOperation(uint32_t handle) {
    if (!state->running) return DPNERR_NOTREADY;
    return RunOnService(state, [s = state, handle]() -> int32_t {
        if (s->enumSocket == ENET_SOCKET_NULL || s->enumHandle != handle) return DPNERR_INVALIDPLAYER;
        s->EndEnumeration();
        return DPN_OK;
    });
}

int32_t DirectPlay8Peer::Connect(const Dp8ApplicationDesc& description, const std::string& address, uint16_t port) {
    if (!state->running) return DPNERR_NOTREADY;
    auto given = std::make_shared<SecretDescription>(description);
    return RunOnService(state, [s = state, given, address, port]() -> int32_t {
        if (s->net || s->hosting) return DPNERR_GENERIC;
        ENetAddress remote{};
        if (!_ResolveHost(address, &remote)) return DPNERR_NOCONNECTION;
        remote.port = port;
        ENetAddress local{};
        enet_address_set_host_ip(&local, s->settings.bindAddress.c_str());
        local.port = 0;
        // room for every player: should the host go, this peer may become the next
        s->net = enet_host_create(&local, 64, 2, 0, 0);
        if (!s->net) return DPNERR_GENERIC;
        s->StartLine();
        s->toHost = enet_host_connect(s->net, &remote, 2, 0);
        if (!s->toHost) return DPNERR_NOCONNECTION;
        s->SetTimeouts(s->toHost);
        ENetAddress bound{};
        enet_socket_get_address(s->net->socket, &bound);
        s->secret = _NewSecret();
        {
            std::lock_guard<std::mutex> inner(s->mutex);
            s->TakeDescription(given->description, false);
            s->localAddress = s->settings.bindAddress + ":" + std::to_string(bound.port);
        }
        s->connectPending = true;
        s->connectDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s->settings.connectTimeoutMs);
        return DPN_OK;
    });
}

int32_t DirectPlay8Peer::SendTo(uint32_t target, const void* data, uint32_t size, uint32_t flags) {
    // a client's packet is made here, on the caller's thread, ready to go to the host
    Writer packet(OP_DATA);
    packet.bytes.reserve(9 + (data ? size : 0));
    packet.U32(target);
    packet.U32(flags);
    if (data) packet.Raw(data, size);
    std::unique_lock<std::mutex> hold(state->mutex);
    if (!state->running || !(state->hosting || state->connected)) return DPNERR_NOCONNECTION;
    // a thread already woken takes this one too: one wake-up per burst, not per message
    bool wake = state->commands.empty() && state->heldSends == 0;
    state->commands.push_back([s = state, target, flags, bytes = std::move(packet.bytes)] {
        if (s->hosting) {
            s->Deliver(s->localId, target, flags, bytes.data() + 9, bytes.size() - 9);
        } else if (s->connected) {
            s->SendToHost(bytes, flags & DPNSEND_GUARANTEED);
        }
    });
    hold.unlock();
    if (wake) state->Wake();
    return DPN_OK;
}

int32_t DirectPlay8Peer::GetPeerInfo(uint32_t player, void* buffer, uint32_t* size, uint32_t* playerFlags) {
    std::lock_guard<std::mutex> hold(state->mutex);
    auto found = state->players.find(player);
    if (found == state->players.end() || !size) return DPNERR_INVALIDPLAYER;
    uint32_t needed = static_cast<uint32_t>(found->second.info.size());
    if (playerFlags)
        *playerFlags = (player == state->localId ? DPNPLAYER_LOCAL : 0u) | (player == state->hostId ? DPNPLAYER_HOST : 0u);
    if (!buffer || *size < needed) {
        *size = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    if (needed) std::memcpy(buffer, found->second.info.data(), needed);
    *size = needed;
    return DPN_OK;
}

void DirectPlay8Peer::HoldSends() {
    std::lock_guard<std::mutex> hold(state->mutex);
    ++state->heldSends;
}

void DirectPlay8Peer::ReleaseSends() {
    std::unique_lock<std::mutex> hold(state->mutex);
    if (state->heldSends > 0) --state->heldSends;
    bool wake = state->heldSends == 0 && !state->commands.empty();
    hold.unlock();
    if (wake) state->Wake();
}

std::string DirectPlay8Peer::GetLocalAddressText() const {
    std::lock_guard<std::mutex> hold(state->mutex);
    return state->localAddress;
}

void DirectPlay8Peer::SetLineFilter(const Dp8LineFilter& filter) {
    RunOnService(state, [s = state, filter]() -> int32_t {
        s->settings.line = filter;
        s->lineRandom.seed(filter.seed);
        s->StartLine();
        return DPN_OK;
    });
}

int32_t DirectPlay8Peer::Close() {
    if (!state->running) return DPN_OK;
    {
        std::lock_guard<std::mutex> hold(state->mutex);
        state->running = false;
    }
    state->Wake();
    if (state->service.joinable()) state->service.join();
    std::lock_guard<std::mutex> hold(state->mutex);
    state->commands.clear();
    state->players.clear();
    state->description = Dp8ApplicationDesc{};
    state->localId = state->hostId = 0;
    state->hosting = state->connected = false;
    state->localAddress.clear();
    state->heldForHost.clear();
    state->migrating = false;
    state->candidate = 0;
    return DPN_OK;
}

void DirectPlay8Peer::State::Run() {
    t_serving = this;
    while (running) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> hold(mutex);
            work.swap(commands);
        }
        for (auto& command : work) command();
        ServiceNet();
        ServiceDiscovery();
        ServiceEnumeration();
        WaitForWork();
    }
    // what was asked before Close still leaves
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> hold(mutex);
        work.swap(commands);
    }
    for (auto& command : work) command();
    Shutdown();
}

void DirectPlay8Peer::State::Wake() {
    if (wakeFd < 0) return;
    uint64_t one = 1;
    ssize_t written = write(wakeFd, &one, sizeof one);
    (void)written;  // a full counter already wakes the thread
}

// Sleeps until a command is queued or a socket has something, at most a few milliseconds: ENet
// still needs its turns for resends and time-outs, and the enumeration its datagram times. With
// no socket open (a flight without a network game) only a command can bring work, and every
// command wakes the thread, so it sleeps until one comes.
void DirectPlay8Peer::State::WaitForWork() {
    pollfd watched[4];
    int count = 0;
    if (wakeFd >= 0) watched[count++] = pollfd{wakeFd, POLLIN, 0};
    if (net) watched[count++] = pollfd{net->socket, POLLIN, 0};
    if (discovery != ENET_SOCKET_NULL) watched[count++] = pollfd{discovery, POLLIN, 0};
    if (enumSocket != ENET_SOCKET_NULL) watched[count++] = pollfd{enumSocket, POLLIN, 0};
    int waitMs = moreEvents ? 0 : (enumSocket != ENET_SOCKET_NULL || connectPending || !delayed.empty()) ? 1 : 5;
    if (!net && discovery == ENET_SOCKET_NULL && enumSocket == ENET_SOCKET_NULL && !connectPending && !moreEvents &&
        wakeFd >= 0)
        waitMs = -1;
    if (poll(watched, static_cast<nfds_t>(count), waitMs) > 0 && wakeFd >= 0 && (watched[0].revents & POLLIN)) {
        uint64_t drained = 0;
        ssize_t got = read(wakeFd, &drained, sizeof drained);
        (void)got;
    }
}

void DirectPlay8Peer::State::Shutdown() {
    if (enumSocket != ENET_SOCKET_NULL) EndEnumeration();
    if (discovery != ENET_SOCKET_NULL) enet_socket_destroy(discovery);
    discovery = ENET_SOCKET_NULL;
    if (net) {
        // What was sent last (the end of a flight, a last chat line) is delivered before the
        // goodbye, which each peer acknowledges: on a line that loses datagrams that can take a
        // few round trips. Bounded, so a peer that is gone holds nobody up.
        std::vector<ENetPeer*> closing;
        for (size_t i = 0; i < net->peerCount; ++i)
            if (net->peers[i].state == ENET_PEER_STATE_CONNECTED) {
                enet_peer_disconnect_later(&net->peers[i], 0);
                closing.push_back(&net->peers[i]);
            }
        enet_host_flush(net);
        ENetEvent event;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoodbyeWaitMs);
        for (;;) {
            bool waiting = false;
            for (ENetPeer* peer : closing)
                if (peer->state != ENET_PEER_STATE_DISCONNECTED && peer->state != ENET_PEER_STATE_ZOMBIE) waiting = true;
            if (!waiting || std::chrono::steady_clock::now() >= until) break;
            TickDelayed();
            if (enet_host_service(net, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        enet_host_destroy(net);
    }
    net = nullptr;
    toHost = nullptr;
    connectPending = false;
    nextPlayerId = kFirstPlayerId;
    challenges.clear();
    strangers.clear();
    migrating = false;
    candidate = 0;
    if (tickSocket != ENET_SOCKET_NULL) enet_socket_destroy(tickSocket);
    tickSocket = ENET_SOCKET_NULL;
    delayed.clear();
    ticksInFlight = 0;
    secret = nextSecret = Sha256Digest{};
    std::lock_guard<std::mutex> hold(mutex);
    passwordKey = Sha256Digest{};
}

void DirectPlay8Peer::State::SendPacket(ENetPeer* to, const std::vector<uint8_t>& bytes, bool reliable) {
    if (!to) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet && enet_peer_send(to, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
}

void DirectPlay8Peer::State::Hold(Player& player, const std::vector<uint8_t>& bytes) {
    if (player.held.size() < kMostHeldPackets) player.held.push_back(bytes);
}

void DirectPlay8Peer::State::BroadcastToClients(const std::vector<uint8_t>& bytes, uint32_t except) {
    std::vector<ENetPeer*> targets;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto& [id, player] : players) {
            if (id == except) continue;
            if (player.connection) targets.push_back(player.connection);
            else if (player.awaited) Hold(player, bytes);
        }
    }
    for (ENetPeer* to : targets) SendPacket(to, bytes, true);
}

void DirectPlay8Peer::State::Deliver(uint32_t sender, uint32_t target, uint32_t flags, const uint8_t* data, size_t size) {
    bool reliable = flags & DPNSEND_GUARANTEED;
    bool skipSender = flags & DPNSEND_NOLOOPBACK;
    std::vector<ENetPeer*> targets;
    bool toSelf = false;
    Writer packet(OP_DATA);
    packet.U32(sender);
    packet.Raw(data, size);
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto& [id, player] : players) {
            if (target != 0 && id != target) continue;
            if (target == 0 && skipSender && id == sender) continue;
            if (id == localId) toSelf = true;
            else if (player.connection) targets.push_back(player.connection);
            else if (player.awaited && reliable) Hold(player, packet.bytes);
        }
    }
    for (ENetPeer* to : targets) SendPacket(to, packet.bytes, reliable);
    if (toSelf) {
        Dp8Receive message{sender, data, static_cast<uint32_t>(size)};
        Raise(DPN_MSGID_RECEIVE, &message);
    }
}

void DirectPlay8Peer::State::ServiceNet() {
    if (!net) return;
    if (connectPending && std::chrono::steady_clock::now() > connectDeadline) {
        connectPending = false;
        Dp8ConnectComplete message{DPNERR_NOCONNECTION};
        Raise(DPN_MSGID_CONNECT_COMPLETE, &message);
        if (toHost) enet_peer_reset(toHost);
        toHost = nullptr;
    }
    ServiceMigration();
    if (!net) return;
    TickDelayed();
    ENetEvent event;
    // bounded: at most a burst per turn so commands are never starved
    moreEvents = false;
    for (int turn = 0; enet_host_service(net, &event, 0) > 0; ++turn) {
        if (turn == 255) moreEvents = true;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // The client joins once it has the challenge its answer must be made of.
            if (event.peer == toHost) break;
            SetTimeouts(event.peer);
            if (hosting) {
                SessionChallenge challenge = NewSessionChallenge();
                challenges[event.peer] = challenge;
                Writer ask(OP_CHALLENGE);
                ask.Raw(challenge.data(), challenge.size());
                SendPacket(event.peer, ask.bytes, true);
            } else {
                // a player that lost the host sooner than this peer did, coming back to it as
                // the next host: it is answered once this peer has lost the host too
                strangers[event.peer] = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.migrationWaitMs);
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (hosting) OnHostPacket(event.peer, event.packet->data, event.packet->dataLength);
            else if (event.peer == toHost) OnClientPacket(event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            strangers.erase(event.peer);
            if (hosting) OnHostDisconnect(event.peer);
            else if (event.peer == toHost) OnClientLost();
            break;
        default: break;
        }
        if (!net || moreEvents) return;
    }
}

void DirectPlay8Peer::State::OnHostPacket(ENetPeer* from, const uint8_t* data, size_t size) {
    if (size < 1) return;
    WireReader read{data + 1, size - 1};
    uint32_t fromId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(from->data));
    if (data[0] == OP_REJOIN && fromId == 0) return OnRejoin(from, data + 1, size - 1);
    if (data[0] == OP_JOIN && fromId == 0) {
        std::vector<uint8_t> guid = read.Bytes(16);
        std::vector<uint8_t> answer = read.Bytes(32);
        std::vector<uint8_t> info = read.Sized();
        std::vector<uint8_t> digest = read.Bytes(32);
        auto asked = challenges.find(from);
        if (!read.ok || asked == challenges.end()) return;
        // one answer per challenge: a second join on the connection is not given another try
        SessionChallenge challenge = asked->second;
        challenges.erase(asked);
        Sha256Digest given{};
        std::memcpy(given.data(), answer.data(), given.size());
        int32_t refusal = DPN_OK;
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (std::memcmp(guid.data(), description.applicationGuid, 16) != 0) refusal = DPNERR_INVALIDAPPLICATION;
            else if ((description.flags & DPNSESSION_REQUIREPASSWORD) &&
                     !SameDigest(given, SessionProof(passwordKey, challenge)))
                refusal = DPNERR_INVALIDPASSWORD;
            else if (description.maxPlayers != 0 && players.size() >= description.maxPlayers) refusal = DPNERR_SESSIONFULL;
        }
        if (refusal != DPN_OK) {
            Writer reject(OP_REJECT);
            reject.U32(static_cast<uint32_t>(refusal));
            SendPacket(from, reject.bytes, true);
            enet_peer_disconnect_later(from, 0);
            return;
        }
        uint32_t id = nextPlayerId++;
        from->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        Writer created(OP_CREATE);
        {
            std::lock_guard<std::mutex> hold(mutex);
            Player& player = players[id];
            player.info = info;
            player.connection = from;
            player.address = from->address;
            std::memcpy(player.secretDigest.data(), digest.data(), 32);
            description.currentPlayers = static_cast<uint32_t>(players.size());
            WritePlayer(created, id, player);
        }
        WelcomeTo(from, id);
        BroadcastToClients(created.bytes, id);
        RaisePlayer(DPN_MSGID_CREATE_PLAYER, id);
        return;
    }
    if (fromId == 0) return;  // nothing but a join before a player exists
    if (data[0] == OP_DATA) {
        uint32_t target = read.U32();
        uint32_t flags = read.U32();
        if (!read.ok) return;
        Deliver(fromId, target, flags, read.at, read.left);
    } else if (data[0] == OP_INFO) {
        read.U32();
        std::vector<uint8_t> info = read.Sized();
        if (!read.ok) return;
        {
            std::lock_guard<std::mutex> hold(mutex);
            auto found = players.find(fromId);
            if (found == players.end()) return;
            found->second.info = info;
        }
        Writer update(OP_INFO);
        update.U32(fromId);
        update.Sized(info);
        BroadcastToClients(update.bytes, 0);
        RaisePlayer(DPN_MSGID_PEER_INFO, fromId);
    }
}

// The player's id, the host's, and every player of the session; then the session's description.
void DirectPlay8Peer::State::WelcomeTo(ENetPeer* to, uint32_t id) {
    Writer welcome(OP_WELCOME);
    {
        std::lock_guard<std::mutex> hold(mutex);
        welcome.U32(id);
        welcome.U32(localId);
        welcome.U32(static_cast<uint32_t>(players.size()));
        for (auto& [playerId, player] : players) WritePlayer(welcome, playerId, player);
    }
    SendPacket(to, welcome.bytes, true);
    SendDescription(to);
}

// What a client needs to host the session should it become the host (its password stays the key
// the client made of the one it gave).
void DirectPlay8Peer::State::SendDescription(ENetPeer* to) {
    Writer described(OP_DESC);
    {
        std::lock_guard<std::mutex> hold(mutex);
        described.U32(description.flags);
        described.U32(description.maxPlayers);
        described.Sized(TextBytes(description.sessionName));
        described.Sized(description.applicationData);
    }
    if (to) SendPacket(to, described.bytes, true);
    else BroadcastToClients(described.bytes, 0);
}

// A player of the session coming back to this peer, its new host: it answers the challenge as a
// joining player does and shows the secret whose digest it gave when it joined. Anything else
// is refused: nobody takes a player's place.
void DirectPlay8Peer::State::OnRejoin(ENetPeer* from, const uint8_t* body, size_t size) {
    PeerRejoin rejoin;
    auto asked = challenges.find(from);
    if (!ReadPeerRejoin(body, size, &rejoin) || asked == challenges.end()) return;
    SessionChallenge challenge = asked->second;
    challenges.erase(asked);
    Sha256Digest given{}, secretShown{};
    std::memcpy(given.data(), rejoin.answer.data(), given.size());
    std::memcpy(secretShown.data(), rejoin.secret.data(), secretShown.size());
    const uint32_t id = rejoin.id;
    std::vector<std::vector<uint8_t>> held;
    bool taken = false;
    Writer update(OP_CREATE);
    {
        std::lock_guard<std::mutex> hold(mutex);
        auto found = players.find(id);
        bool known = found != players.end() && found->second.awaited && !found->second.connection;
        if (known && std::memcmp(rejoin.applicationGuid, description.applicationGuid, 16) == 0 &&
            (!(description.flags & DPNSESSION_REQUIREPASSWORD) || SameDigest(given, SessionProof(passwordKey, challenge))) &&
            SameDigest(_DigestOf(secretShown), found->second.secretDigest)) {
            Player& player = found->second;
            player.connection = from;
            player.address = from->address;
            player.awaited = false;
            player.info = rejoin.info;
            std::memcpy(player.secretDigest.data(), rejoin.nextDigest.data(), 32);
            held.swap(player.held);
            WritePlayer(update, id, player);
            taken = true;
        }
    }
    if (!taken) {
        Writer reject(OP_REJECT);
        reject.U32(static_cast<uint32_t>(DPNERR_INVALIDPLAYER));
        SendPacket(from, reject.bytes, true);
        enet_peer_disconnect_later(from, 0);
        return;
    }
    from->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    WelcomeTo(from, id);
    for (const std::vector<uint8_t>& packet : held) SendPacket(from, packet, true);
    BroadcastToClients(update.bytes, id);
    RaisePlayer(DPN_MSGID_PEER_INFO, id);
}

void DirectPlay8Peer::State::OnHostDisconnect(ENetPeer* from) {
    challenges.erase(from);
    uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(from->data));
    from->data = nullptr;
    if (id == 0) return;
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (!players.erase(id)) return;
        description.currentPlayers = static_cast<uint32_t>(players.size());
    }
    Writer gone(OP_DESTROY);
    gone.U32(id);
    BroadcastToClients(gone.bytes, 0);
    RaisePlayer(DPN_MSGID_DESTROY_PLAYER, id);
}

void DirectPlay8Peer::State::OnClientPacket(const uint8_t* data, size_t size) {
    if (size < 1) return;
    WireReader read{data + 1, size - 1};
    switch (data[0]) {
    case OP_CHALLENGE: {
        std::vector<uint8_t> bytes = read.Bytes(16);
        if (!read.ok || !toHost) return;
        SessionChallenge challenge{};
        std::memcpy(challenge.data(), bytes.data(), challenge.size());
        std::lock_guard<std::mutex> hold(mutex);
        Sha256Digest answer = SessionProof(passwordKey, challenge);
        if (migrating) {
            // back to the new host as the player this peer was: the secret shown now is spent,
            // and the next one's digest goes with it
            nextSecret = _NewSecret();
            Sha256Digest nextDigest = _DigestOf(nextSecret);
            Writer rejoin(OP_REJOIN);
            rejoin.Raw(description.applicationGuid, 16);
            rejoin.Raw(answer.data(), answer.size());
            rejoin.U32(localId);
            rejoin.Raw(secret.data(), secret.size());
            rejoin.Raw(nextDigest.data(), nextDigest.size());
            rejoin.Sized(localInfo);
            SendPacket(toHost, rejoin.bytes, true);
            return;
        }
        if (connected || !connectPending) return;
        Sha256Digest digest = _DigestOf(secret);
        Writer join(OP_JOIN);
        join.Raw(description.applicationGuid, 16);
        join.Raw(answer.data(), answer.size());
        join.Sized(localInfo);
        join.Raw(digest.data(), digest.size());
        SendPacket(toHost, join.bytes, true);
        break;
    }
    case OP_WELCOME: {
        if (migrating) return EndMigration(data + 1, size - 1);
        if (connected) return;
        PeerWelcome welcome;
        if (!ReadPeerWelcome(data + 1, size - 1, &welcome)) return;
        const uint32_t self = welcome.self, host = welcome.host;
        {
            std::lock_guard<std::mutex> hold(mutex);
            localId = self;
            hostId = host;
            connected = true;
            for (const PeerEntry& entry : welcome.players) {
                Player& kept = players[entry.id];
                TakeEntry(entry, &kept);
                if (entry.id == self) kept.info = localInfo;
            }
            players[self].info = localInfo;
            // the host is reached where this peer found it
            players[host].address = toHost->address;
        }
        connectPending = false;
        RaisePlayer(DPN_MSGID_CREATE_PLAYER, self);
        for (const PeerEntry& entry : welcome.players)
            if (entry.id != self) RaisePlayer(DPN_MSGID_CREATE_PLAYER, entry.id);
        Dp8ConnectComplete message{DPN_OK};
        Raise(DPN_MSGID_CONNECT_COMPLETE, &message);
        break;
    }
    case OP_REJECT: {
        uint32_t code = read.U32();
        if (!read.ok) return;
        if (migrating) return BeginMigration(candidate);
        if (connected) return;
        connectPending = false;
        int32_t result = static_cast<int32_t>(code);
        Dp8ConnectComplete message{result < 0 ? result : DPNERR_GENERIC};
        Raise(DPN_MSGID_CONNECT_COMPLETE, &message);
        break;
    }
    case OP_CREATE: {
        PeerEntry entry;
        if (!ReadPeerEntry(data + 1, size - 1, &entry) || !connected || entry.id == localId) return;
        bool known;
        {
            std::lock_guard<std::mutex> hold(mutex);
            known = players.count(entry.id) > 0;
            TakeEntry(entry, &players[entry.id]);
        }
        RaisePlayer(known ? DPN_MSGID_PEER_INFO : DPN_MSGID_CREATE_PLAYER, entry.id);
        break;
    }
    case OP_INFO: {
        uint32_t id = read.U32();
        std::vector<uint8_t> info = read.Sized();
        if (!read.ok || id == 0 || !connected) return;
        bool known;
        {
            std::lock_guard<std::mutex> hold(mutex);
            known = players.count(id) > 0;
            players[id].info = info;
        }
        RaisePlayer(known ? DPN_MSGID_PEER_INFO : DPN_MSGID_CREATE_PLAYER, id);
        break;
    }
    case OP_DESC: {
        PeerDescription given;
        if (!ReadPeerDescription(data + 1, size - 1, &given)) return;
        std::lock_guard<std::mutex> hold(mutex);
        description.flags = given.flags;
        description.maxPlayers = given.maxPlayers;
        description.sessionName = std::move(given.sessionName);
        description.applicationData = std::move(given.applicationData);
        break;
    }
    case OP_DESTROY: {
        uint32_t id = read.U32();
        if (!read.ok || !connected) return;
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (!players.erase(id)) return;
        }
        RaisePlayer(DPN_MSGID_DESTROY_PLAYER, id);
        break;
    }
    case OP_DATA: {
        uint32_t sender = read.U32();
        if (!read.ok || !connected) return;
        Dp8Receive message{sender, read.at, static_cast<uint32_t>(read.left)};
        Raise(DPN_MSGID_RECEIVE, &message);
        break;
    }
    default: break;
    }
}

void DirectPlay8Peer::State::OnClientLost() {
    toHost = nullptr;
    if (connectPending) {
        connectPending = false;
        Dp8ConnectComplete message{DPNERR_NOCONNECTION};
        Raise(DPN_MSGID_CONNECT_COMPLETE, &message);
        return;
    }
    if (!connected) return;
    bool migrates;
    {
        std::lock_guard<std::mutex> hold(mutex);
        migrates = Migrates();
    }
    if (migrates) return BeginMigration(migrating ? candidate : hostId);
    std::vector<uint32_t> gone;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto& entry : players) gone.push_back(entry.first);
        players.clear();
        connected = false;
    }
    for (uint32_t id : gone) RaisePlayer(DPN_MSGID_DESTROY_PLAYER, id);
    Raise(DPN_MSGID_TERMINATE_SESSION, nullptr);
}

// The discovery port: the first free one of the range.
bool DirectPlay8Peer::State::OpenDiscovery() {
    for (uint32_t port = settings.discoveryFirstPort; port <= settings.discoveryLastPort && discovery == ENET_SOCKET_NULL; ++port) {
        ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (socket == ENET_SOCKET_NULL) continue;
        ENetAddress at{};
        enet_address_set_host_ip(&at, settings.bindAddress.c_str());
        at.port = static_cast<uint16_t>(port);
        if (enet_socket_bind(socket, &at) == 0) {
            enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
            discovery = socket;
            break;
        }
        enet_socket_destroy(socket);
    }
    return discovery != ENET_SOCKET_NULL;
}

void DirectPlay8Peer::State::SetTimeouts(ENetPeer* peer) {
    if (peer) enet_peer_timeout(peer, 0, settings.peerTimeoutMinimumMs, settings.peerTimeoutMaximumMs);
}

void DirectPlay8Peer::State::SendToHost(const std::vector<uint8_t>& bytes, bool reliable) {
    if (migrating || !toHost) {
        if (reliable && heldForHost.size() < kMostHeldPackets) heldForHost.push_back(bytes);
        return;
    }
    SendPacket(toHost, bytes, reliable);
}

// The host is gone: the remaining player that joined first hosts from now on. Candidates that
// cannot be reached are passed over (and destroyed here) until one can, or this peer is the one.
void DirectPlay8Peer::State::BeginMigration(uint32_t lost) {
    if (toHost) enet_peer_reset(toHost);
    toHost = nullptr;
    std::vector<uint32_t> gone;
    uint32_t next = 0;
    for (;;) {
        ENetAddress at{};
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (players.erase(lost)) gone.push_back(lost);
            next = players.empty() ? localId : players.begin()->first;
            if (next != localId) at = players[next].address;
        }
        if (next == localId) break;
        if (at.host != 0 && at.port != 0) toHost = enet_host_connect(net, &at, 2, 0);
        if (toHost) break;
        lost = next;
    }
    if (next == localId) {
        TakeOverHost();
    } else {
        SetTimeouts(toHost);
        migrating = true;
        candidate = next;
        migrationDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.migrationWaitMs);
        std::lock_guard<std::mutex> hold(mutex);
        hostId = next;
    }
    RaisePlayer(DPN_MSGID_HOST_MIGRATE, next);
    for (uint32_t id : gone) RaisePlayer(DPN_MSGID_DESTROY_PLAYER, id);
}

// This peer hosts the session from now on, on the game port the others know; they have a while
// to come back.
void DirectPlay8Peer::State::TakeOverHost() {
    std::vector<std::vector<uint8_t>> ownSends;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.migrationWaitMs);
    {
        std::lock_guard<std::mutex> hold(mutex);
        hosting = true;
        connected = false;
        migrating = false;
        candidate = 0;
        hostId = localId;
        for (auto& [id, player] : players) {
            if (id >= nextPlayerId) nextPlayerId = id + 1;
            if (id == localId) continue;
            player.connection = nullptr;
            player.awaited = true;
            player.awaitedUntil = until;
            player.held.clear();
        }
        description.currentPlayers = static_cast<uint32_t>(players.size());
        ownSends.swap(heldForHost);
    }
    // searchers find the session again where the old host answered, when that port is free
    OpenDiscovery();
    for (auto& [peer, deadline] : strangers) {
        SessionChallenge challenge = NewSessionChallenge();
        challenges[peer] = challenge;
        Writer ask(OP_CHALLENGE);
        ask.Raw(challenge.data(), challenge.size());
        SendPacket(peer, ask.bytes, true);
    }
    strangers.clear();
    // what this peer sent while it still waited for a host leaves now, from the host
    for (const std::vector<uint8_t>& packet : ownSends) {
        WireReader read{packet.data() + 1, packet.size() - 1};
        uint32_t target = read.U32();
        uint32_t flags = read.U32();
        if (read.ok) Deliver(localId, target, flags, read.at, read.left);
    }
}

// The new host has taken this peer back: its list is the session's now, and what waited for it
// leaves.
void DirectPlay8Peer::State::EndMigration(const uint8_t* body, size_t size) {
    PeerWelcome welcome;
    if (!ReadPeerWelcome(body, size, &welcome) || welcome.self != localId || welcome.host != candidate) return;
    const uint32_t host = welcome.host;
    std::map<uint32_t, const PeerEntry*> list;
    for (const PeerEntry& entry : welcome.players) list[entry.id] = &entry;
    std::vector<uint32_t> created, gone;
    std::vector<std::vector<uint8_t>> sends;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto at = players.begin(); at != players.end();) {
            if (at->first != localId && !list.count(at->first)) {
                gone.push_back(at->first);
                at = players.erase(at);
            } else {
                ++at;
            }
        }
        for (auto& [id, entry] : list) {
            if (id == localId) continue;
            if (!players.count(id)) created.push_back(id);
            TakeEntry(*entry, &players[id]);
        }
        players[host].address = toHost->address;
        hostId = host;
        migrating = false;
        candidate = 0;
        secret = nextSecret;
        sends.swap(heldForHost);
    }
    for (uint32_t id : gone) RaisePlayer(DPN_MSGID_DESTROY_PLAYER, id);
    for (uint32_t id : created) RaisePlayer(DPN_MSGID_CREATE_PLAYER, id);
    for (const std::vector<uint8_t>& packet : sends) SendPacket(toHost, packet, true);
}

// The deadlines of a host change: a candidate that has not taken this peer back is passed over; a
// new host gives up on the players that have not come back; a peer that did not become the host
// lets go of the players that came to it.
void DirectPlay8Peer::State::ServiceMigration() {
    auto now = std::chrono::steady_clock::now();
    if (migrating && now > migrationDeadline) BeginMigration(candidate);
    for (auto at = strangers.begin(); at != strangers.end();) {
        if (now > at->second) {
            enet_peer_disconnect(at->first, 0);
            at = strangers.erase(at);
        } else {
            ++at;
        }
    }
    if (!hosting) return;
    std::vector<uint32_t> gone;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto at = players.begin(); at != players.end();) {
            if (at->second.awaited && now > at->second.awaitedUntil) {
                gone.push_back(at->first);
                at = players.erase(at);
            } else {
                ++at;
            }
        }
        if (!gone.empty()) description.currentPlayers = static_cast<uint32_t>(players.size());
    }
    for (uint32_t id : gone) {
        Writer destroyed(OP_DESTROY);
        destroyed.U32(id);
        BroadcastToClients(destroyed.bytes, 0);
        RaisePlayer(DPN_MSGID_DESTROY_PLAYER, id);
    }
}

// The line filter's hook: ENet hands it each datagram that arrived at the game port before it
// reads it. A tick from the filter's own socket brings in the datagram held back longest, in its
// place and as if from its sender.
int DirectPlay8Peer::State::Intercept(ENetHost* host, ENetEvent*) {
    State* s = t_serving;
    if (!s || host != s->net) return 0;
    auto now = std::chrono::steady_clock::now();
    if (s->tickSocket != ENET_SOCKET_NULL && host->receivedAddress.host == s->tickFrom.host &&
        host->receivedAddress.port == s->tickFrom.port) {
        if (s->ticksInFlight) --s->ticksInFlight;
        auto first = s->delayed.begin();
        if (host->receivedDataLength != sizeof kTick || std::memcmp(host->receivedData, kTick, sizeof kTick) != 0 ||
            first == s->delayed.end() || first->first > now)
            return 1;
        s->released = std::move(first->second.bytes);
        host->receivedAddress = first->second.from;
        s->delayed.erase(first);
        host->receivedData = s->released.data();
        host->receivedDataLength = s->released.size();
        return 0;
    }
    const Dp8LineFilter& line = s->settings.line;
    if (!line.Active()) return 0;
    if (line.lossPercent > 0 && std::uniform_int_distribution<uint32_t>(0, 99)(s->lineRandom) < line.lossPercent) return 1;
    uint32_t wait = line.delayMs + (line.jitterMs ? std::uniform_int_distribution<uint32_t>(0, line.jitterMs)(s->lineRandom) : 0);
    if (wait == 0) return 0;
    constexpr size_t kMostDelayed = 8192;
    if (s->delayed.size() >= kMostDelayed) return 1;
    auto due = now + std::chrono::milliseconds(wait);
    s->delayed.emplace(due, Delayed{due, host->receivedAddress,
                                    std::vector<uint8_t>(host->receivedData, host->receivedData + host->receivedDataLength)});
    return 1;
}

void DirectPlay8Peer::State::StartLine() {
    if (net) net->intercept = &State::Intercept;
}

// One tick to the game port for each held datagram that is due and has none coming yet.
void DirectPlay8Peer::State::TickDelayed() {
    if (delayed.empty()) return;
    auto now = std::chrono::steady_clock::now();
    size_t due = 0;
    for (auto at = delayed.begin(); at != delayed.end() && at->first <= now; ++at) ++due;
    // a tick the system lost would hold the line up: after a while none is counted as coming
    if (ticksInFlight && now - lastTick > std::chrono::milliseconds(200)) ticksInFlight = 0;
    if (due <= ticksInFlight) return;
    if (tickSocket == ENET_SOCKET_NULL) {
        ENetAddress bound{};
        enet_socket_get_address(net->socket, &bound);
        if (bound.host == ENET_HOST_ANY) enet_address_set_host_ip(&bound, "127.0.0.1");
        tickTo = bound;
        ENetAddress local = bound;
        local.port = 0;
        tickSocket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (tickSocket == ENET_SOCKET_NULL) return;
        if (enet_socket_bind(tickSocket, &local) != 0 || enet_socket_get_address(tickSocket, &tickFrom) != 0) {
            enet_socket_destroy(tickSocket);
            tickSocket = ENET_SOCKET_NULL;
            return;
        }
        enet_socket_set_option(tickSocket, ENET_SOCKOPT_NONBLOCK, 1);
    }
    for (; ticksInFlight < due; ++ticksInFlight) {
        ENetBuffer buffer{const_cast<uint8_t*>(kTick), sizeof kTick};
        if (enet_socket_send(tickSocket, &tickTo, &buffer, 1) <= 0) break;
    }
    lastTick = now;
}

void DirectPlay8Peer::State::ServiceDiscovery() {
    if (discovery == ENET_SOCKET_NULL) return;
    for (int turn = 0; turn < 64; ++turn) {
        uint8_t datagram[64];
        ENetBuffer buffer{datagram, sizeof datagram};
        ENetAddress from{};
        int got = enet_socket_receive(discovery, &from, &buffer, 1);
        if (got <= 0) return;
        if (got != 20 || std::memcmp(datagram, kQuery, 4) != 0) continue;
        Writer answer(0);
        answer.bytes.clear();
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (std::memcmp(datagram + 4, description.applicationGuid, 16) != 0) continue;
            answer.Raw(kAnswer, 4);
            size_t colon = localAddress.rfind(':');
            answer.U32(colon == std::string::npos ? 0 : static_cast<uint32_t>(std::atoi(localAddress.c_str() + colon + 1)));
            answer.Raw(description.applicationGuid, 16);
            answer.U32(description.flags);
            answer.U32(description.maxPlayers);
            answer.U32(static_cast<uint32_t>(players.size()));
            answer.Sized(TextBytes(description.sessionName));
            answer.Sized(description.applicationData);
        }
        if (answer.bytes.size() > kLargestDatagram) continue;
        ENetBuffer out{answer.bytes.data(), answer.bytes.size()};
        enet_socket_send(discovery, &from, &out, 1);
    }
}

void DirectPlay8Peer::State::ServiceEnumeration() {
    if (enumSocket == ENET_SOCKET_NULL) return;
    auto now = std::chrono::steady_clock::now();
    if (enumLeft != 0 && now >= nextEnumSend) {
        uint8_t query[20];
        std::memcpy(query, kQuery, 4);
        std::memcpy(query + 4, enumGuid.data(), 16);
        ENetBuffer buffer{query, sizeof query};
        for (int pass = 0; pass < 2; ++pass) {
            ENetAddress to = enumTarget;
            if (pass == 0 && !enumTargetKnown) continue;
            if (pass == 1) {
                if (!enumBroadcast) break;
                to.host = ENET_HOST_BROADCAST;
            }
            for (uint32_t port = enumFirstPort; port != 0 && port <= enumLastPort; ++port) {
                to.port = static_cast<uint16_t>(port);
                enet_socket_send(enumSocket, &to, &buffer, 1);
            }
        }
        if (enumLeft > 0) --enumLeft;
        nextEnumSend = now + std::chrono::milliseconds(settings.enumRetryMs);
        enumEnd = now + std::chrono::milliseconds(settings.enumRetryMs + settings.enumTimeoutMs);
    }
    for (int turn = 0; turn < 64; ++turn) {
        std::vector<uint8_t> datagram(kLargestDatagram);
        ENetBuffer buffer{datagram.data(), datagram.size()};
        ENetAddress from{};
        int got = enet_socket_receive(enumSocket, &from, &buffer, 1);
        if (got <= 0) break;
        WireReader read{datagram.data(), static_cast<size_t>(got)};
        std::vector<uint8_t> magic = read.Bytes(4);
        if (!read.ok || std::memcmp(magic.data(), kAnswer, 4) != 0) continue;
        uint32_t port = read.U32();
        Dp8ApplicationDesc found;
        std::vector<uint8_t> guid = read.Bytes(16);
        found.flags = read.U32();
        found.maxPlayers = read.U32();
        found.currentPlayers = read.U32();
        found.sessionName = BytesText(read.Sized());
        found.applicationData = read.Sized();
        if (!read.ok || port == 0 || port > 65535 || guid != enumGuid) continue;
        std::memcpy(found.applicationGuid, guid.data(), 16);
        char text[64] = {};
        enet_address_get_host_ip(&from, text, sizeof text);
        Dp8EnumResponse message{&found, text, static_cast<uint16_t>(port)};
        Raise(DPN_MSGID_ENUM_HOSTS_RESPONSE, &message);
        if (enumSocket == ENET_SOCKET_NULL) return;
    }
    if (enumLeft == 0 && std::chrono::steady_clock::now() >= enumEnd) EndEnumeration();
}

void DirectPlay8Peer::State::EndEnumeration() {
    if (enumSocket == ENET_SOCKET_NULL) return;
    enet_socket_destroy(enumSocket);
    enumSocket = ENET_SOCKET_NULL;
    enumLeft = 0;
    Dp8AsyncComplete message{enumHandle};
    Raise(DPN_MSGID_ASYNC_OP_COMPLETE, &message);
}

}  // namespace dplay8
