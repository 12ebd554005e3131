// Messages per second between two loopback peers: through the network layer's transport (pack,
// send, receive, check, unpack) beside raw ENet sends of the same bytes. The ratio is printed.
#include <benchmark/benchmark.h>

#include "bench/repetition_ratio.h"
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lib/DirectPlay/net_transport.h"

namespace {

// Times batches of 200 messages from one end to the other within a single process, once through
// NetTransportClass and once with bare ENet calls. Both benchmarks connect before the timed loop,
// then send a batch and poll the receiver until it has arrived or five seconds have passed. What
// arrived is reported as items processed, from which the library derives items_per_second.
// RateReporter copies the median of that rate into the two globals, and main divides them after
// the run.
constexpr int kBatch = 200;
double g_transportRate = 0;
double g_rawRate = 0;

std::vector<uint8_t> Payload() {
    // a typical snapshot: ids, a few zero runs, floats
    std::vector<uint8_t> payload(56, 0);
    // The first 8 bytes stay zero and two zeros follow each byte set here: index 8 holds 8 * 7 + 1
    // = 57, index 53 gives 372, which the cast cuts to 116.
    for (size_t i = 8; i < payload.size(); i += 3) payload[i] = static_cast<uint8_t>(i * 7 + 1);
    return payload;
}

// Handler for the host's pump; context must point to the batch's int counter. Other message types
// pass uncounted.
void CountReceived(void* context, const NetMessageHeader& header, const uint8_t*) {
    if (header.type == NET_MSG_MODE_MESSAGE) ++*static_cast<int*>(context);
}

// A create-player message need not be about this client, so the peer's flags decide. They start at
// 0: if the query leaves them alone, no id is set and the caller goes on waiting.
void LearnLocalPlayer(void* context, const NetMessageHeader& header, const uint8_t*) {
    auto* transport = static_cast<NetTransportClass*>(context);
    uint32_t flags = 0, size = 0;
    if (header.kind != dplay8::DPN_MSGID_CREATE_PLAYER) return;
    transport->GetPeer().GetPeerInfo(header.sender, nullptr, &size, &flags);
    if (flags & dplay8::DPNPLAYER_LOCAL) transport->SetLocalPlayerId(header.sender);
}

void TransportMessages(benchmark::State& state) {
    dplay8::Dp8Settings settings;
    settings.discoveryFirstPort = settings.discoveryLastPort = 27890;
    NetTransportClass host, client;
    host.Init(settings);
    client.Init(settings);
    dplay8::Dp8ApplicationDesc game;
    game.maxPlayers = 2;
    host.GetPeer().Host(game);
    std::string address = host.GetPeer().GetLocalAddressText();
    // The host's port is whatever follows the last colon of its address text.
    client.GetPeer().Connect(game, "127.0.0.1", static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
    int received = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // wait until the client is in: its own creation names its player id
    while (client.GetLocalPlayerId() == 0 && std::chrono::steady_clock::now() < deadline) {
        client.PumpMessages(&LearnLocalPlayer, &client);
        std::this_thread::yield();
    }
    host.PumpMessages(nullptr, nullptr);
    std::vector<uint8_t> payload = Payload();
    int64_t delivered = 0;
    for (auto _ : state) {
        received = 0;
        for (int i = 0; i < kBatch; ++i) client.QueueSend(0, NET_MSG_MODE_MESSAGE, static_cast<int>(payload.size()), payload.data(), 0xA8);
        client.PumpMessages(nullptr, nullptr);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (received < kBatch && std::chrono::steady_clock::now() < until) host.PumpMessages(&CountReceived, &received);
        // Adds what arrived, not what was sent, so a batch cut off by the deadline does not
        // inflate the rate.
        delivered += received;
    }
    state.SetItemsProcessed(delivered);
    client.Exit();
    host.Exit();
}

void RawEnetSends(benchmark::State& state) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    ENetHost* server = enet_host_create(&address, 2, 2, 0, 0);
    ENetAddress bound{};
    // The server was created with port 0, which lets the system pick a free one, so the port
    // actually bound has to be read back.
    enet_socket_get_address(server->socket, &bound);
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* link = enet_host_connect(client, &bound, 2, 0);
    ENetEvent event;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool up = false;
    // Both ends run on this thread: each must be serviced in turn or the handshake could not
    // finish.
    while (!up && std::chrono::steady_clock::now() < deadline) {
        enet_host_service(server, &event, 1);
        if (enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) up = true;
    }
    std::vector<uint8_t> bytes(20 + Payload().size(), 0x41);
    int64_t delivered = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            enet_peer_send(link, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(client);
        int received = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (received < kBatch && std::chrono::steady_clock::now() < until) {
            // Lets the client read acknowledgements and send what ENet still holds back, since it
            // limits the reliable data in flight. The timeout of 0 keeps this from waiting.
            enet_host_service(client, &event, 0);
            // One call yields at most one event, so a full batch takes at least 200 rounds. The
            // server's own connect event may still turn up here and must not count.
            if (enet_host_service(server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++received;
                enet_packet_destroy(event.packet);
            }
        }
        delivered += received;
    }
    state.SetItemsProcessed(delivered);
    enet_host_destroy(client);
    enet_host_destroy(server);
}

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto rate = run.counters.find("items_per_second");
            // The library computes medians only over several repetitions; with the single one of a
            // smoke run both rates stay 0 and main prints no ratio.
            if (rate == run.counters.end() || run.aggregate_name != "median") continue;
            if (run.benchmark_name().find("TransportMessages") != std::string::npos) g_transportRate = rate->second;
            if (run.benchmark_name().find("RawEnetSends") != std::string::npos) g_rawRate = rate->second;
        }
    }
};

}  // namespace

// loopback rates swing with the machine's load: the ratio compares medians of five runs
BENCHMARK(TransportMessages)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions())->ReportAggregatesOnly(true);
BENCHMARK(RawEnetSends)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions())->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_transportRate > 0) std::printf("raw ENet / transport (medians of 5): %.2fx (goal: within 1.5x)\n", g_rawRate / g_transportRate);
    benchmark::Shutdown();
    return 0;
}
