// Two network layers in one process, each with its own transport and peer, inside a host that
// serves OBJ, TXT (with the demo "Network.str") and CLK; and a bare peer that joins their
// sessions to send whatever bytes it likes and record what reaches it.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "lib/DirectPlay/net_message_codec.h"
#include "lib/DirectPlay/network_layer.h"
#include "tests/host/temporary_folder.h"
#include "tests/network/network_ports.h"

// Sets up loopback sessions for the network tests and gives them a raw way in beside the real
// layers. Each test's slice picks its discovery ports, which the layers take before Init. A bare
// player finds the hosting layer's port from its transport, connects there and sends bytes built
// with the real header and packing. What comes back is recorded in the transport's callback and
// read by the test as a copy under a lock. The layers move forward only while a test calls their
// update.
inline dplay8::Dp8Settings LayerTestSettings(int slice) {
    dplay8::Dp8Settings settings;
    uint16_t first = NetworkTestPorts(slice);
    settings.discoveryFirstPort = first;
    settings.discoveryLastPort = static_cast<uint16_t>(first + 3);
    settings.enumCount = 3;
    // a search waits 2 x 3 x 100 ms: long enough for a loaded machine, short for the tests that
    // wait for nobody
    settings.enumRetryMs = 100;
    settings.enumTimeoutMs = 100;
    settings.connectTimeoutMs = 3000;
    return settings;
}

// The port is whatever follows the last colon of the transport's address text, so text ending in
// ":2302" gives 2302. Text without a colon gives 0.
inline uint16_t LayerGamePort(NetworkLayerClass& layer) {
    std::string address = layer.GetTransport()->GetPeer().GetLocalAddressText();
    size_t colon = address.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(address.substr(colon + 1)));
}

// A message as it travels: header and packed payload.
inline std::vector<uint8_t> WireMessage(uint32_t sender, uint32_t type, const std::vector<uint8_t>& payload,
                                        uint32_t kind = NET_MESSAGE_KIND) {
    std::vector<uint8_t> packed(NET_MAX_PAYLOAD * 2 + 16);
    int length = PackNetPayload(payload.data(), static_cast<int>(payload.size()), packed.data(), static_cast<int>(packed.size()));
    // A payload that fails to pack leaves a message of the header alone, with length 0.
    packed.resize(length < 0 ? 0 : static_cast<size_t>(length));
    std::vector<uint8_t> bytes(NET_MESSAGE_HEADER_SIZE + packed.size());
    // The header carries the packed size, not the size of the payload handed in, because the
    // receiver unpacks exactly that many bytes after the header.
    WriteNetMessageHeader(NetMessageHeader{sender, kind, type, 0x28, static_cast<uint32_t>(packed.size())}, bytes.data());
    std::copy(packed.begin(), packed.end(), bytes.begin() + NET_MESSAGE_HEADER_SIZE);
    return bytes;
}

// A player that joins with a bare peer: no checks, no rings.
class BarePlayer {
public:
    struct Received {
        uint32_t sender;
        uint32_t type;
        std::vector<uint8_t> payload;  // unpacked
    };

    // Closing here, in the destructor's body, comes while the mutex and the list still exist. The
    // members die in reverse order, so the peer itself would go only after both of them.
    ~BarePlayer() { peer.Close(); }

    // Joins the game the layer hosts with the given peer information bytes.
    bool Join(NetworkLayerClass& host, const dplay8::Dp8Settings& settings, const std::vector<uint8_t>& info) {
        peer.Initialize(this, &BarePlayer::_Handle, settings);
        peer.SetPeerInfo(info.data(), static_cast<uint32_t>(info.size()));
        dplay8::Dp8ApplicationDesc description;
        std::memcpy(description.applicationGuid, g_Shell.applicationGuid, 16);
        if (peer.Connect(description, "127.0.0.1", LayerGamePort(host)) < 0) return false;
        // Nothing is pumped here: the id is set by the callback on another thread, so this only
        // yields until it turns nonzero. Zero means not joined, and still zero after ten seconds
        // is a failed join.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (id == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return id != 0;
    }
    void Send(uint32_t target, const std::vector<uint8_t>& bytes) {
        peer.SendTo(target, bytes.data(), static_cast<uint32_t>(bytes.size()), 0x28);
    }
    // Hands back a copy, so a test can walk it while more messages arrive. Entries are only ever
    // appended, so a size taken before a request marks where its answers may begin.
    std::vector<Received> Taken() {
        std::lock_guard<std::mutex> hold(mutex);
        return received;
    }

    dplay8::DirectPlay8Peer peer;
    std::atomic<uint32_t> id{0};

private:
    static int32_t _Handle(void* context, uint32_t messageId, void* message) {
        auto* self = static_cast<BarePlayer*>(context);
        if (messageId == dplay8::DPN_MSGID_CREATE_PLAYER) {
            uint32_t player = static_cast<dplay8::Dp8PlayerMessage*>(message)->player, size = 0, flags = 0;
            // Called with no buffer, for the flags alone. Players other than this one are
            // announced too, and only the one flagged local may set the id that Join waits for.
            self->peer.GetPeerInfo(player, nullptr, &size, &flags);
            if (flags & dplay8::DPNPLAYER_LOCAL) self->id = player;
        } else if (messageId == dplay8::DPN_MSGID_RECEIVE) {
            auto* receive = static_cast<dplay8::Dp8Receive*>(message);
            NetMessageHeader header{};
            int length = 0;
            // A message the real check turns down is left out of the record.
            if (CheckReceivedNetMessage(receive->data, static_cast<int>(receive->size), receive->sender, &header, &length) != NET_MESSAGE_ACCEPTED)
                return 0;
            std::vector<uint8_t> payload(NET_MAX_PAYLOAD);
            int unpacked = UnpackNetPayload(receive->data + NET_MESSAGE_HEADER_SIZE, static_cast<int>(header.length), payload.data(), NET_MAX_PAYLOAD);
            // A payload that fails to unpack is still recorded, with its type and no bytes.
            payload.resize(unpacked < 0 ? 0 : static_cast<size_t>(unpacked));
            std::lock_guard<std::mutex> hold(self->mutex);
            self->received.push_back({receive->sender, header.type, std::move(payload)});
        }
        return 0;
    }

    std::mutex mutex;
    std::vector<Received> received;
};

class NetworkLayerPair : public ::testing::Test {
protected:
    static HostSettings Settings() {
        HostSettings settings = TestHostSettings();
        settings.textFolder = ENGINE_SOURCE_DIR "/data/text";
        return settings;
    }

    void Start(int slice) {
        settings = LayerTestSettings(slice);
        for (NetworkLayerClass* layer : {&a, &b}) {
            layer->SetTransportSettings(settings);
            layer->SetLobbySearchWait(100);
            ASSERT_EQ(layer->Init(), 1);
        }
    }

    void TearDown() override {
        b.Exit();
        a.Exit();
    }

    // Runs both layers' frames until pred holds, at most 10 s.
    template <typename Pred>
    bool UpdateUntil(Pred pred) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            a.netUpdate();
            b.netUpdate();
            if (pred()) return true;
            std::this_thread::yield();
        }
        return false;
    }

    static SessionDesc Game(const char* name, int maxPlayers) {
        SessionDesc desc{};
        desc.version = "v99.99.99";
        desc.name = name;
        desc.hostAddress = "";
        desc.password = "";
        desc.maxPlayers = maxPlayers;
        return desc;
    }

    TemporaryFolder folder;
    // Declared before the layers, so it is built before them and destroyed after them.
    Host host{Settings()};
    dplay8::Dp8Settings settings;
    NetworkLayerClass a;
    NetworkLayerClass b;
};
