/*
 * Runs transports and peers against each other over the loopback address, checking what reaches
 * the game from the network. A host is pumped until its own player creation arrives, which gives
 * it its id; a second peer then connects to the port the host reports. PumpUntil drives a
 * transport and collects what it dispatches into a vector that keeps growing across calls, and the
 * tests judge order and content from that vector. A bare peer stands in for a sender that ignores
 * the message format.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lib/DirectPlay/net_message_codec.h"
#include "lib/DirectPlay/net_transport.h"
#include "tests/network/network_ports.h"

namespace {

struct Dispatched {
    NetMessageHeader header;
    std::string payload;
};

// The payload is copied, so a record can be examined after the pump has moved on. Records with
// type 0, such as player events, carry no payload, and a length of 0 keeps the pointer from being
// read for them.
void RecordDispatch(void* context, const NetMessageHeader& header, const uint8_t* payload) {
    static_cast<std::vector<Dispatched>*>(context)->push_back(
        {header, std::string(reinterpret_cast<const char*>(payload), header.type ? header.length : 0)});
}

dplay8::Dp8Settings TransportSettings(int slice) {
    dplay8::Dp8Settings settings;
    // First and last port are the same, so discovery is confined to one port per slice. The tests
    // here give each peer a slice of its own, 20 to 23.
    settings.discoveryFirstPort = settings.discoveryLastPort = NetworkTestPorts(slice);
    return settings;
}

dplay8::Dp8ApplicationDesc TransportGame() {
    dplay8::Dp8ApplicationDesc description;
    description.applicationGuid[0] = 7;
    description.maxPlayers = 4;
    description.sessionName = "G";
    return description;
}

// Pumps until pred holds over what was dispatched, at most 5 s.
template <typename Pred>
bool PumpUntil(NetTransportClass& transport, std::vector<Dispatched>& got, Pred pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        // The predicate is asked after each pump, so what an earlier call left in the vector
        // counts too. Predicates that use back() rely on the vector already holding a record.
        transport.PumpMessages(&RecordDispatch, &got);
        if (pred()) return true;
        std::this_thread::yield();
    }
    return false;
}

uint16_t GamePort(NetTransportClass& transport) {
    std::string address = transport.GetPeer().GetLocalAddressText();
    // The port is whatever follows the last colon, so colons earlier in the address do no harm.
    return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

// Connects a bare peer (no transport) that can send whatever bytes it likes; returns its id.
struct RoguePeer {
    dplay8::DirectPlay8Peer peer;
    uint32_t id = 0;
    // Creation messages also come for other players, so the local flag decides which id is the
    // peer's own. Just the flags are wanted, hence the null buffer and size 0.
    static int32_t Handle(void* context, uint32_t messageId, void* message) {
        auto* self = static_cast<RoguePeer*>(context);
        uint32_t flags = 0, size = 0;
        if (messageId == dplay8::DPN_MSGID_CREATE_PLAYER) {
            uint32_t player = static_cast<dplay8::Dp8PlayerMessage*>(message)->player;
            self->peer.GetPeerInfo(player, nullptr, &size, &flags);
            if (flags & dplay8::DPNPLAYER_LOCAL) self->idSeen.store(player);
        }
        return 0;
    }
    // Written by the handler while the test thread spins on it without pumping anything, so it has
    // to be atomic. 0 means that no id has been seen yet.
    std::atomic<uint32_t> idSeen{0};
};

// Sender, kind and type are written as given, with no check, and the length is the true packed
// size, so a row is wrong just where its caller makes it wrong.
std::vector<uint8_t> RogueMessage(uint32_t sender, uint32_t kind, uint32_t type, const std::vector<uint8_t>& packed) {
    std::vector<uint8_t> bytes(NET_MESSAGE_HEADER_SIZE);
    WriteNetMessageHeader(NetMessageHeader{sender, kind, type, 0x28, static_cast<uint32_t>(packed.size())}, bytes.data());
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

}  // namespace

TEST(NetTransport, MessagesArriveAfterThePlayersAndRogueBytesAreRefusedAndCounted) {
    NetTransportClass host;
    ASSERT_TRUE(host.Init(TransportSettings(20)));
    ASSERT_EQ(host.GetPeer().Host(TransportGame()), dplay8::DPN_OK);
    std::vector<Dispatched> got;
    ASSERT_TRUE(PumpUntil(host, got, [&] { return !got.empty(); }));
    EXPECT_EQ(got[0].header.kind, dplay8::DPN_MSGID_CREATE_PLAYER);
    host.SetLocalPlayerId(got[0].header.sender);

    RoguePeer rogue;
    ASSERT_EQ(rogue.peer.Initialize(&rogue, &RoguePeer::Handle, TransportSettings(21)), dplay8::DPN_OK);
    ASSERT_EQ(rogue.peer.Connect(TransportGame(), "127.0.0.1", GamePort(host)), dplay8::DPN_OK);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rogue.idSeen.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    // The id is needed before the messages are built: a message with any other sender would be
    // refused for that, and the remaining rows would not test what they are meant to.
    uint32_t rogueId = rogue.idSeen.load();
    ASSERT_NE(rogueId, 0u);

    std::vector<std::vector<uint8_t>> rows = {
        std::vector<uint8_t>(12, 0x11),
        RogueMessage(rogueId, dplay8::DPN_MSGID_CREATE_PLAYER, NET_MSG_CHAT, {0x61, 0x00, 0x01}),
        RogueMessage(host.GetLocalPlayerId(), NET_MESSAGE_KIND, NET_MSG_CHAT, {0x61, 0x00, 0x01}),
        RogueMessage(rogueId, NET_MESSAGE_KIND, 0, {0x61}),
        RogueMessage(rogueId, NET_MESSAGE_KIND, 28, {0x61}),
        RogueMessage(rogueId, NET_MESSAGE_KIND, NET_MSG_CHAT, {0x61, 0x00}),
        RogueMessage(rogueId, NET_MESSAGE_KIND, NET_MSG_CLOCK_REPLY, {1, 2, 3}),
    };
    for (const auto& row : rows) rogue.peer.SendTo(0, row.data(), static_cast<uint32_t>(row.size()), dplay8::DPNSEND_GUARANTEED);
    // The sound message goes last. Guaranteed messages arrive in the order they were sent, so once
    // it has been dispatched the seven rows before it have been judged, and the refused count can
    // be compared without further waiting.
    std::vector<uint8_t> good = RogueMessage(rogueId, NET_MESSAGE_KIND, NET_MSG_CHAT, {0x6F, 0x6B, 0x00, 0x01});
    rogue.peer.SendTo(0, good.data(), static_cast<uint32_t>(good.size()), dplay8::DPNSEND_GUARANTEED);

    // the session goes on: the one sound message arrives, after the rogue's creation
    ASSERT_TRUE(PumpUntil(host, got, [&] { return got.back().header.type == NET_MSG_CHAT; }));
    EXPECT_EQ(host.GetRefusedCount(), static_cast<int>(rows.size()));
    int chats = 0;
    bool createdFirst = false;
    for (const Dispatched& record : got) {
        // True if no chat had been recorded when the rogue's creation came up, which is how the
        // order of the two is checked.
        if (record.header.kind == dplay8::DPN_MSGID_CREATE_PLAYER && record.header.sender == rogueId) createdFirst = chats == 0;
        if (record.header.type == NET_MSG_CHAT) {
            ++chats;
            EXPECT_EQ(record.header.sender, rogueId);
            EXPECT_EQ(record.payload, std::string("ok\0", 3));
        }
    }
    EXPECT_EQ(chats, 1);
    EXPECT_TRUE(createdFirst);
    rogue.peer.Close();
    host.Exit();
}

TEST(NetTransport, QueuedMessagesReachTheOtherTransportUnpacked) {
    NetTransportClass host, client;
    ASSERT_TRUE(host.Init(TransportSettings(22)));
    ASSERT_TRUE(client.Init(TransportSettings(23)));
    ASSERT_EQ(host.GetPeer().Host(TransportGame()), dplay8::DPN_OK);
    std::vector<Dispatched> hostGot, clientGot;
    ASSERT_TRUE(PumpUntil(host, hostGot, [&] { return !hostGot.empty(); }));
    host.SetLocalPlayerId(hostGot[0].header.sender);
    ASSERT_EQ(client.GetPeer().Connect(TransportGame(), "127.0.0.1", GamePort(host)), dplay8::DPN_OK);
    // The client is told of two players, itself and the host. The loop below picks its own by the
    // local flag instead of relying on which comes first.
    ASSERT_TRUE(PumpUntil(client, clientGot, [&] { return clientGot.size() >= 2; }));
    uint32_t clientId = 0;
    for (const Dispatched& record : clientGot) {
        uint32_t flags = 0, size = 0;
        client.GetPeer().GetPeerInfo(record.header.sender, nullptr, &size, &flags);
        if (flags & dplay8::DPNPLAYER_LOCAL) clientId = record.header.sender;
    }
    ASSERT_NE(clientId, 0u);
    // This must come before anything is sent: the id goes out as the sender, and the host refuses
    // a message whose sender is not that of the connection.
    client.SetLocalPlayerId(clientId);

    std::vector<uint8_t> zeros(200, 0);
    ASSERT_TRUE(client.QueueSend(0, NET_MSG_MODE_MESSAGE, 200, zeros.data(), 0xA8));
    ASSERT_TRUE(client.QueueSend(0, NET_MSG_CHAT, 3, "hi", 0x28));
    // One pump of the client sends both queued messages; after this just the host is pumped.
    client.PumpMessages(&RecordDispatch, &clientGot);
    ASSERT_TRUE(PumpUntil(host, hostGot, [&] { return hostGot.back().header.type == NET_MSG_CHAT; }));
    // The chat was queued second and ends the wait, so the record just before it must be the mode
    // message. Its 200 zeros travel as four bytes, 00 7F 00 49, and have to come out as 200 again.
    const Dispatched& mode = hostGot[hostGot.size() - 2];
    EXPECT_EQ(mode.header.type, static_cast<uint32_t>(NET_MSG_MODE_MESSAGE));
    EXPECT_EQ(mode.header.sender, clientId);
    EXPECT_EQ(mode.payload, std::string(200, '\0'));
    EXPECT_EQ(hostGot.back().payload, std::string("hi\0", 3));
    client.Exit();
    host.Exit();
    // After Exit a message is turned down with false instead of being queued for a session that is
    // gone.
    EXPECT_FALSE(host.QueueSend(0, NET_MSG_CHAT, 3, "hi", 0x28));
}
