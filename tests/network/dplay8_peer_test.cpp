/*
 * Runs several peers in one process over the loopback address and checks what each one reports. A
 * peer's service thread calls the recorder's handler, which copies the message into a list under a
 * mutex; the test thread waits on that list, then compares ids, flags and bytes. Most checks
 * therefore follow one order: host, wait for the host's own player, read its port, join, wait for
 * the players, act, wait again. The last test needs no network: it builds wire messages byte by
 * byte and feeds them straight to the readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "platform/dplay8/dplay8.h"
#include "platform/dplay8/peer_wire.h"
#include "tests/network/network_ports.h"


namespace {

const uint8_t kGuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The bytes of kGuid in reverse, so the two application ids differ in all 16 places.
const uint8_t kOtherGuid[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// A flat copy of one message, filled while the handler still holds the message, so tests never
// follow its pointer later. Fields that an id does not use keep their zero or empty defaults.
struct Event {
    uint32_t id = 0;
    uint32_t player = 0;  // player of the event, sender of a message
    std::string data; // message bytes, or session name of an answer
    int32_t result = 0;
    // This and the two fields below are filled for enumeration answers only.
    std::vector<uint8_t> appData;
    uint16_t port = 0;
    uint32_t flags = 0;
};

// Records what a peer's service thread hands over; tests wait on it, bounded in time.
struct Recorder {
    // Guards events, which the service thread appends to while the test thread reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;

    // Static because the peer takes a plain function pointer; the recorder travels as the context.
    // The event is built before the lock is taken, so the mutex is held just for the append and
    // the wake-up.
    static int32_t Handle(void* context, uint32_t id, void* message) {
        auto* self = static_cast<Recorder*>(context);
        Event event;
        event.id = id;
        if (id == dplay8::DPN_MSGID_RECEIVE) {
            auto* receive = static_cast<dplay8::Dp8Receive*>(message);
            event.player = receive->sender;
            // The size comes from the message, so payloads may hold zero bytes and need no
            // terminator.
            event.data.assign(reinterpret_cast<const char*>(receive->data), receive->size);
        } else if (id == dplay8::DPN_MSGID_CREATE_PLAYER || id == dplay8::DPN_MSGID_DESTROY_PLAYER || id == dplay8::DPN_MSGID_PEER_INFO ||
                   id == dplay8::DPN_MSGID_HOST_MIGRATE) {
            event.player = static_cast<dplay8::Dp8PlayerMessage*>(message)->player;
        } else if (id == dplay8::DPN_MSGID_CONNECT_COMPLETE) {
            event.result = static_cast<dplay8::Dp8ConnectComplete*>(message)->result;
        } else if (id == dplay8::DPN_MSGID_ENUM_HOSTS_RESPONSE) {
            auto* answer = static_cast<dplay8::Dp8EnumResponse*>(message);
            event.data = answer->description->sessionName;
            event.appData = answer->description->applicationData;
            event.port = answer->hostPort;
            event.flags = answer->description->flags;
            // For an answer, result is a flag of the recorder's own: 1 when the description
            // carried a password, 0 when it did not.
            event.result = answer->description->password.empty() ? 0 : 1;
        }
        std::lock_guard<std::mutex> hold(self->mutex);
        self->events.push_back(event);
        self->changed.notify_all();
        return 0;
    }

    // Tests the condition before sleeping, so events that came earlier count too, and gives up
    // with false after five seconds. The condition runs with the mutex held: it must use the list
    // it is given and not call Count or Snapshot, which would lock the same mutex again.
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& done) {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(5), [&] { return done(events); });
    }
    // Looks once without waiting. It is meaningful for an exact or zero count only after something
    // else has shown that the events are in.
    int Count(uint32_t id) {
        std::lock_guard<std::mutex> hold(mutex);
        int count = 0;
        for (const Event& event : events) count += event.id == id;
        return count;
    }
    // Satisfied by count or more. Events are never removed, so the count runs from the recorder's
    // start: a joiner that is third in a session waits for 3 created players, not for 1 more.
    bool WaitCount(uint32_t id, int count) {
        return WaitFor([&](const std::vector<Event>& all) {
            int seen = 0;
            for (const Event& event : all) seen += event.id == id;
            return seen >= count;
        });
    }
    // Returns a copy, so a caller can loop over it and call into the peer without holding the
    // mutex that the service thread needs.
    std::vector<Event> Snapshot() {
        std::lock_guard<std::mutex> hold(mutex);
        return events;
    }
};

// Each test passes a slice of its own, which gives it its own discovery ports and keeps one test's
// search away from another's hosts. The values set here override whatever the environment gave.
dplay8::Dp8Settings TestSettings(int slice) {
    dplay8::Dp8Settings settings = dplay8::Dp8Settings::FromEnvironment();
    uint16_t first = NetworkTestPorts(slice);
    settings.discoveryFirstPort = first;
    settings.discoveryLastPort = static_cast<uint16_t>(first + 3);
    settings.enumCount = 3;
    settings.enumRetryMs = 40;
    settings.enumTimeoutMs = 40;
    // Shorter than the recorder's five-second wait, so a connect that times out can still report
    // its result before Join stops waiting.
    settings.connectTimeoutMs = 3000;
    return settings;
}

// The common session: kGuid, migration allowed and no password. Tests that need another
// application, other flags or a password change the returned copy.
dplay8::Dp8ApplicationDesc Description(const char* name, uint32_t maxPlayers) {
    dplay8::Dp8ApplicationDesc description;
    std::memcpy(description.applicationGuid, kGuid, 16);
    description.flags = dplay8::DPNSESSION_MIGRATE_HOST;
    description.maxPlayers = maxPlayers;
    description.sessionName = name;
    return description;
}

uint16_t PortOf(const std::string& address) { return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))); }

// The recorder is declared before the peer, so it is destroyed after it. In the other order the
// service thread could still report into a recorder that is gone.
struct Peer {
    Recorder recorder;
    dplay8::DirectPlay8Peer peer;
    explicit Peer(const dplay8::Dp8Settings& settings, const char* info) {
        // A constructor cannot use ASSERT, which returns from the function, so a failed start is
        // only noted here and the test goes on.
        EXPECT_EQ(peer.Initialize(&recorder, &Recorder::Handle, settings), dplay8::DPN_OK);
        // Set before hosting or joining, so the information is there when the player is announced.
        // The length leaves out the terminating zero: "host-info" is 9 bytes.
        peer.SetPeerInfo(info, static_cast<uint32_t>(std::strlen(info)));
    }
    // Waits for the connect to complete and returns the result it carried; a call that fails at
    // once or never completes gives DPNERR_GENERIC. It reads the first completion recorded, so a
    // Peer can join only once: a second call would return the first result again.
    int32_t Join(const dplay8::Dp8ApplicationDesc& description, uint16_t port) {
        if (peer.Connect(description, "127.0.0.1", port) != dplay8::DPN_OK) return dplay8::DPNERR_GENERIC;
        if (!recorder.WaitCount(dplay8::DPN_MSGID_CONNECT_COMPLETE, 1)) return dplay8::DPNERR_GENERIC;
        for (const Event& event : recorder.Snapshot())
            if (event.id == dplay8::DPN_MSGID_CONNECT_COMPLETE) return event.result;
        return dplay8::DPNERR_GENERIC;
    }
    // Asks the peer about each created player until one is flagged local. The creation must
    // already be recorded, otherwise the answer is 0, which the tests treat as no player.
    uint32_t LocalId() {
        for (const Event& event : recorder.Snapshot()) {
            // Fresh for each event, so a lookup that fills in nothing counts as not local. Only
            // the flags matter here, hence the null buffer of size 0.
            uint32_t flags = 0, size = 0;
            if (event.id == dplay8::DPN_MSGID_CREATE_PLAYER) {
                peer.GetPeerInfo(event.player, nullptr, &size, &flags);
                if (flags & dplay8::DPNPLAYER_LOCAL) return event.player;
            }
        }
        return 0;
    }
};

}  // namespace

TEST(DirectPlay8Peer, HostNumbersPlayersAndRelaysByTarget) {
    dplay8::Dp8Settings settings = TestSettings(0);
    Peer host(settings, "host-info");
    ASSERT_EQ(host.peer.Host(Description("Arena", 4)), dplay8::DPN_OK);
    // The host is a player of its own session and learns its id through an event, so LocalId has
    // to wait for it.
    ASSERT_TRUE(host.recorder.WaitCount(dplay8::DPN_MSGID_CREATE_PLAYER, 1));
    uint32_t hostId = host.LocalId();
    ASSERT_NE(hostId, 0u);
    uint32_t flags = 0;
    char info[32] = {};
    // Goes in as the buffer's capacity and comes back as the length of the information.
    uint32_t size = sizeof info;
    ASSERT_EQ(host.peer.GetPeerInfo(hostId, info, &size, &flags), dplay8::DPN_OK);
    EXPECT_EQ(std::string(info, size), "host-info");
    EXPECT_EQ(flags, dplay8::DPNPLAYER_LOCAL | dplay8::DPNPLAYER_HOST);

    uint16_t port = PortOf(host.peer.GetLocalAddressText());
    Peer first(settings, "first");
    ASSERT_EQ(first.Join(Description("Arena", 4), port), dplay8::DPN_OK);
    Peer second(settings, "second");
    ASSERT_EQ(second.Join(Description("Arena", 4), port), dplay8::DPN_OK);
    // Read right after Join without a further wait: this counts on a joiner's own player being
    // recorded before its connect completes.
    uint32_t firstId = first.LocalId(), secondId = second.LocalId();
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(secondId, 0u);
    EXPECT_NE(firstId, secondId);
    EXPECT_NE(firstId, hostId);
    // the second joiner learns of itself and both earlier players before any message
    ASSERT_TRUE(second.recorder.WaitCount(dplay8::DPN_MSGID_CREATE_PLAYER, 3));
    // The first joiner started with two players, the host and itself; the third creation is the
    // second joiner's arrival.
    ASSERT_TRUE(first.recorder.WaitCount(dplay8::DPN_MSGID_CREATE_PLAYER, 3));
    // The size still holds the 9 of "host-info", so the capacity is restored before the next read.
    size = sizeof info;
    ASSERT_EQ(second.peer.GetPeerInfo(firstId, info, &size, &flags), dplay8::DPN_OK);
    EXPECT_EQ(std::string(info, size), "first");
    // Seen from the second joiner, the first is neither local nor the host.
    EXPECT_EQ(flags, 0u);

    // to all without loopback: everybody but the sender, with the sender's id from its connection
    ASSERT_EQ(first.peer.SendTo(0, "all", 3, dplay8::DPNSEND_GUARANTEED | dplay8::DPNSEND_NOLOOPBACK), dplay8::DPN_OK);
    ASSERT_EQ(first.peer.SendTo(secondId, "one", 3, dplay8::DPNSEND_GUARANTEED), dplay8::DPN_OK);
    ASSERT_EQ(host.peer.SendTo(0, "loop", 4, dplay8::DPNSEND_GUARANTEED), dplay8::DPN_OK);
    // The second joiner gets "all", "one" and "loop". The host gets "all" and its own "loop", sent
    // without the no-loopback flag. The first gets only "loop".
    ASSERT_TRUE(second.recorder.WaitCount(dplay8::DPN_MSGID_RECEIVE, 3));
    ASSERT_TRUE(host.recorder.WaitCount(dplay8::DPN_MSGID_RECEIVE, 2));
    ASSERT_TRUE(first.recorder.WaitCount(dplay8::DPN_MSGID_RECEIVE, 1));
    std::vector<std::pair<uint32_t, std::string>> secondGot;
    for (const Event& event : second.recorder.Snapshot())
        if (event.id == dplay8::DPN_MSGID_RECEIVE) secondGot.emplace_back(event.player, event.data);
    // ordered per sender; two senders' messages may interleave either way
    std::vector<std::pair<uint32_t, std::string>> expected = {{firstId, "all"}, {firstId, "one"}, {hostId, "loop"}};
    // Sorting by sender, higher id first, puts the first joiner's messages ahead of the host's,
    // whose id is expected to be lower. The sort must be stable: it keeps "all" before "one", so
    // the comparison still checks the order within one sender.
    std::stable_sort(secondGot.begin(), secondGot.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    EXPECT_EQ(secondGot, expected);
    for (const Event& event : first.recorder.Snapshot())
        if (event.id == dplay8::DPN_MSGID_RECEIVE) {
            EXPECT_EQ(event.data, "loop");  // never its own "all"
        }

    // a player that leaves is destroyed everywhere
    second.peer.Close();
    ASSERT_TRUE(first.recorder.WaitFor([&](const std::vector<Event>& all) {
        for (const Event& event : all)
            if (event.id == dplay8::DPN_MSGID_DESTROY_PLAYER && event.player == secondId) return true;
        return false;
    }));
}

// Without host migration in its flags, a session ends with its host: every player is destroyed,
// then the session is terminated.
TEST(DirectPlay8Peer, WithoutMigrationTheSessionEndsWithItsHost) {
    dplay8::Dp8Settings settings = TestSettings(18);
    dplay8::Dp8ApplicationDesc fixed = Description("Fixed", 4);
    // Takes away the migration flag that Description sets.
    fixed.flags = 0;
    Peer host(settings, "h");
    ASSERT_EQ(host.peer.Host(fixed), dplay8::DPN_OK);
    Peer first(settings, "f"), second(settings, "s");
    ASSERT_EQ(first.Join(fixed, PortOf(host.peer.GetLocalAddressText())), dplay8::DPN_OK);
    ASSERT_EQ(second.Join(fixed, PortOf(host.peer.GetLocalAddressText())), dplay8::DPN_OK);
    // All three players must be known before the host closes, or fewer than three could be
    // destroyed.
    ASSERT_TRUE(first.recorder.WaitCount(dplay8::DPN_MSGID_CREATE_PLAYER, 3));
    host.peer.Close();
    ASSERT_TRUE(first.recorder.WaitCount(dplay8::DPN_MSGID_TERMINATE_SESSION, 1));
    // Counted without a wait, because the termination seen above comes after the last destroyed
    // player.
    EXPECT_EQ(first.recorder.Count(dplay8::DPN_MSGID_DESTROY_PLAYER), 3);  // the host, the other and itself
    EXPECT_EQ(first.recorder.Count(dplay8::DPN_MSGID_HOST_MIGRATE), 0);
}

namespace {

// Whether the recorder holds an event of this id about this player.
bool _Saw(Peer& peer, uint32_t id, uint32_t player) {
    // Waits up to five seconds, so an event still on its way counts; a false answer costs the
    // whole wait.
    return peer.recorder.WaitFor([&](const std::vector<Event>& all) {
        for (const Event& event : all)
            if (event.id == id && event.player == player) return true;
        return false;
    });
}

// A connection of nobody's peer to a new host that claims a player's place with a secret it made
// up; the host's first word (the refusal's code, or 0 when none came).
uint32_t _ClaimPlace(uint16_t port, uint32_t claimed) {
    // A bare ENet client: no address of its own, one connection, two channels and no bandwidth
    // limit.
    ENetHost* rogue = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!rogue) return 0;
    ENetAddress at{};
    enet_address_set_host_ip(&at, "127.0.0.1");
    at.port = port;
    enet_host_connect(rogue, &at, 2, 0);
    uint32_t refusal = 0;
    bool over = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Goes on after a refusal has been read, until the other side disconnects or the time is up. A
    // disconnect without a refusal leaves 0.
    while (!over && std::chrono::steady_clock::now() < until) {
        ENetEvent event;
        if (enet_host_service(rogue, &event, 10) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) over = true;
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        const uint8_t* data = event.packet->data;
        if (event.packet->dataLength >= 1 && data[0] == 8) {  // the challenge: answered with a claim
            // Byte 9 is the kind of message. With the fields appended below the claim is 1 + 16 +
            // 32 + 4 + 32 + 32 + 4 = 121 bytes, and what follows the kind has the layout of the
            // rejoin bodies in the wire test.
            std::vector<uint8_t> claim = {9};
            claim.insert(claim.end(), kGuid, kGuid + 16);
            claim.insert(claim.end(), 32, 0);  // an answer (the session asks no password)
            // Lowest byte first: 0x100003 goes out as 03 00 10 00.
            for (int i = 0; i < 4; ++i) claim.push_back(static_cast<uint8_t>(claimed >> (8 * i)));
            claim.insert(claim.end(), 32, 0x5A);  // the made-up secret
            claim.insert(claim.end(), 32, 0);     // the next one's digest
            claim.insert(claim.end(), 4, 0);      // no information
            // ENet copies the bytes into the packet, so the vector may end with this block. The
            // packet is only queued here and leaves on a later service call.
            enet_peer_send(event.peer, 0, enet_packet_create(claim.data(), claim.size(), ENET_PACKET_FLAG_RELIABLE));
        } else if (event.packet->dataLength >= 5 && data[0] == 3) {
            // Four bytes, lowest first, after the kind. The top one is widened to unsigned before
            // its shift, since shifting an int by 24 could run into the sign bit.
            refusal = static_cast<uint32_t>(data[1] | (data[2] << 8) | (data[3] << 16)) | (static_cast<uint32_t>(data[4]) << 24);
        }
        // A received packet belongs to the receiver. The other event types, skipped above, bring
        // none.
        enet_packet_destroy(event.packet);
    }
    enet_host_destroy(rogue);
    return refusal;
}

}  // namespace

// The host goes: the player that joined first hosts from then on under the same ids, the other
// comes back to it and the messages flow again; a stranger cannot take the place of a player
// that has not come back, and a player that does not come back in time is destroyed.
TEST(DirectPlay8Peer, WhenTheHostGoesThePlayerWhoJoinedFirstHostsAndTheOthersComeBackToIt) {
    dplay8::Dp8Settings settings = TestSettings(19);
    settings.peerTimeoutMinimumMs = 2000;
    settings.peerTimeoutMaximumMs = 4000;
    // Long enough for the made-up claim further down to arrive while the new host still keeps the
    // missing player's place.
    settings.migrationWaitMs = 4000;
    Peer host(settings, "h");
    ASSERT_EQ(host.peer.Host(Description("Arena", 8)), dplay8::DPN_OK);
    const uint16_t port = PortOf(host.peer.GetLocalAddressText());
    Peer first(settings, "first"), second(settings, "second"), lost(settings, "lost");
    // Each Join returns only once its connect has completed, so the order of these three lines is
    // the order of joining, and it decides who hosts next.
    ASSERT_EQ(first.Join(Description("Arena", 8), port), dplay8::DPN_OK);
    ASSERT_EQ(second.Join(Description("Arena", 8), port), dplay8::DPN_OK);
    ASSERT_EQ(lost.Join(Description("Arena", 8), port), dplay8::DPN_OK);
    const uint32_t hostId = host.LocalId(), firstId = first.LocalId(), secondId = second.LocalId(), lostId = lost.LocalId();
    // Both survivors must know all four players before the host leaves, since the later checks
    // look for events about each of them.
    ASSERT_TRUE(second.recorder.WaitCount(dplay8::DPN_MSGID_CREATE_PLAYER, 4));
    ASSERT_TRUE(first.recorder.WaitCount(dplay8::DPN_MSGID_CREATE_PLAYER, 4));

    // One player hears nothing from now on: it will not come back to the new host.
    dplay8::Dp8LineFilter deaf;
    deaf.lossPercent = 100;
    lost.peer.SetLineFilter(deaf);
    // Closed only after the filter is in place; the other way round, the player meant to be lost
    // could find its way back first.
    host.peer.Close();

    for (Peer* peer : {&first, &second}) {
        ASSERT_TRUE(_Saw(*peer, dplay8::DPN_MSGID_HOST_MIGRATE, firstId));
        ASSERT_TRUE(_Saw(*peer, dplay8::DPN_MSGID_DESTROY_PLAYER, hostId));
        // Both events are recorded by now, so the order can be read at once. Events about the lost
        // player are left out because the time of its removal is not part of this check.
        std::vector<uint32_t> order;
        for (const Event& event : peer->recorder.Snapshot())
            if ((event.id == dplay8::DPN_MSGID_HOST_MIGRATE || event.id == dplay8::DPN_MSGID_DESTROY_PLAYER) && event.player != lostId)
                order.push_back(event.id);
        // the new host is known before the old one is gone, so the session never has none
        EXPECT_EQ(order, (std::vector<uint32_t>{dplay8::DPN_MSGID_HOST_MIGRATE, dplay8::DPN_MSGID_DESTROY_PLAYER}));
    }
    uint32_t flags = 0, size = 0;
    first.peer.GetPeerInfo(firstId, nullptr, &size, &flags);
    EXPECT_EQ(flags, dplay8::DPNPLAYER_LOCAL | dplay8::DPNPLAYER_HOST);
    second.peer.GetPeerInfo(firstId, nullptr, &size, &flags);
    EXPECT_EQ(flags, dplay8::DPNPLAYER_HOST);

    // nobody takes the place of the player the new host still waits for
    EXPECT_EQ(_ClaimPlace(PortOf(first.peer.GetLocalAddressText()), lostId), static_cast<uint32_t>(dplay8::DPNERR_INVALIDPLAYER));

    // the other player is back: guaranteed messages reach each other through the new host
    ASSERT_TRUE(_Saw(first, dplay8::DPN_MSGID_PEER_INFO, secondId));
    // The lengths 15 and 17 leave out the terminating zero, so the received text compares equal to
    // the literal.
    ASSERT_EQ(second.peer.SendTo(firstId, "to the new host", 15, dplay8::DPNSEND_GUARANTEED), dplay8::DPN_OK);
    ASSERT_EQ(first.peer.SendTo(0, "from the new host", 17, dplay8::DPNSEND_GUARANTEED | dplay8::DPNSEND_NOLOOPBACK), dplay8::DPN_OK);
    ASSERT_TRUE(first.recorder.WaitFor([&](const std::vector<Event>& all) {
        for (const Event& event : all)
            if (event.id == dplay8::DPN_MSGID_RECEIVE && event.player == secondId && event.data == "to the new host") return true;
        return false;
    }));
    ASSERT_TRUE(second.recorder.WaitFor([&](const std::vector<Event>& all) {
        for (const Event& event : all)
            if (event.id == dplay8::DPN_MSGID_RECEIVE && event.player == firstId && event.data == "from the new host") return true;
        return false;
    }));

    // the deaf player never came back: the new host gives up on it and tells the other
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls, because the condition spans two recorders with a mutex each. Two destroyed players
    // are expected on both sides, the old host and the lost one; 20 seconds is well past the 4000
    // ms timeout and the 4000 ms migration wait.
    while (std::chrono::steady_clock::now() < deadline && !(first.recorder.Count(dplay8::DPN_MSGID_DESTROY_PLAYER) >= 2 &&
                                                            second.recorder.Count(dplay8::DPN_MSGID_DESTROY_PLAYER) >= 2))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(_Saw(first, dplay8::DPN_MSGID_DESTROY_PLAYER, lostId));
    EXPECT_TRUE(_Saw(second, dplay8::DPN_MSGID_DESTROY_PLAYER, lostId));
    EXPECT_EQ(second.peer.GetPeerInfo(lostId, nullptr, &size, &flags), dplay8::DPNERR_INVALIDPLAYER);
}

// The four cases share one host and build on each other: the third takes the last place, so the
// fourth, with the same correct description, is refused as full.
TEST(DirectPlay8Peer, ConnectIsRefusedForAnotherApplicationAWrongPasswordOrAFullSession) {
    dplay8::Dp8Settings settings = TestSettings(1);
    Peer host(settings, "h");
    // The host takes one of the two places, which leaves room for a single joiner.
    dplay8::Dp8ApplicationDesc locked = Description("Locked", 2);
    locked.flags |= dplay8::DPNSESSION_REQUIREPASSWORD;
    locked.password = "kestrel";
    ASSERT_EQ(host.peer.Host(locked), dplay8::DPN_OK);
    uint16_t port = PortOf(host.peer.GetLocalAddressText());

    dplay8::Dp8ApplicationDesc other = Description("Locked", 2);
    std::memcpy(other.applicationGuid, kOtherGuid, 16);
    // The password is right here, so the application id is the only thing that can cause the
    // refusal.
    other.password = "kestrel";
    dplay8::Dp8ApplicationDesc wrong = Description("Locked", 2);
    wrong.password = "heron";
    dplay8::Dp8ApplicationDesc right = Description("Locked", 2);
    right.password = "kestrel";
    struct Case {
        const dplay8::Dp8ApplicationDesc* description;
        int32_t result;
    } cases[] = {{&other, dplay8::DPNERR_INVALIDAPPLICATION}, {&wrong, dplay8::DPNERR_INVALIDPASSWORD}, {&right, dplay8::DPN_OK}, {&right, dplay8::DPNERR_SESSIONFULL}};
    // Keeps every joiner alive to the end. If the accepted one were destroyed after its turn, its
    // place could be free again for the last case.
    std::vector<std::unique_ptr<Peer>> joiners;
    for (const Case& c : cases) {
        joiners.push_back(std::make_unique<Peer>(settings, "j"));
        int32_t result = joiners.back()->Join(*c.description, port);
        EXPECT_EQ(result, c.result);
    }
}

TEST(DirectPlay8Peer, EnumerationFindsSameApplicationHostsWithoutTheirPassword) {
    dplay8::Dp8Settings settings = TestSettings(2);
    Peer host(settings, "h");
    dplay8::Dp8ApplicationDesc described = Description("G", 4);
    described.flags |= dplay8::DPNSESSION_REQUIREPASSWORD;
    described.password = "kestrel";
    // Holds a zero byte and 0xFF, so data handled as text would not come back whole.
    described.applicationData = {0x00, 0x01, 0xFF, 0x41};
    ASSERT_EQ(host.peer.Host(described), dplay8::DPN_OK);
    Peer other(settings, "o");
    dplay8::Dp8ApplicationDesc foreign = Description("Foreign", 4);
    std::memcpy(foreign.applicationGuid, kOtherGuid, 16);
    // A second host on the same discovery ports, under another application id; none of the answers
    // below may come from it.
    ASSERT_EQ(other.peer.Host(foreign), dplay8::DPN_OK);

    Peer searcher(settings, "s");
    uint32_t handle = 0;
    // This search ends by itself, so its completion event tells that the answers are in.
    ASSERT_EQ(searcher.peer.EnumHosts(kGuid, "", 0, &handle), dplay8::DPN_OK);
    ASSERT_TRUE(searcher.recorder.WaitCount(dplay8::DPN_MSGID_ASYNC_OP_COMPLETE, 1));
    std::vector<Event> answers;
    for (const Event& event : searcher.recorder.Snapshot())
        if (event.id == dplay8::DPN_MSGID_ENUM_HOSTS_RESPONSE) answers.push_back(event);
    // Without this, the loop below would pass on no answers at all. One host may answer more than
    // once.
    ASSERT_FALSE(answers.empty());
    for (const Event& answer : answers) {
        EXPECT_EQ(answer.data, "G");
        EXPECT_EQ(answer.appData, described.applicationData);
        EXPECT_EQ(answer.port, PortOf(host.peer.GetLocalAddressText()));
        EXPECT_EQ(answer.result, 0) << "an answer carried the password";
        EXPECT_TRUE(answer.flags & dplay8::DPNSESSION_REQUIREPASSWORD);
    }
    // the current description is what later answers show; an endless search ends when cancelled
    described.sessionName = "G2";
    ASSERT_EQ(host.peer.SetApplicationDesc(described), dplay8::DPN_OK);
    // The count of -1 makes the search endless. The handle is overwritten, so the cancel below
    // ends this search and not the finished one.
    ASSERT_EQ(searcher.peer.EnumHosts(kGuid, "127.0.0.1:" + std::to_string(settings.discoveryFirstPort), -1, &handle), dplay8::DPN_OK);
    ASSERT_TRUE(searcher.recorder.WaitFor([](const std::vector<Event>& all) {
        for (const Event& event : all)
            if (event.id == dplay8::DPN_MSGID_ENUM_HOSTS_RESPONSE && event.data == "G2") return true;
        return false;
    }));
    EXPECT_EQ(searcher.peer.CancelAsyncOperation(handle), dplay8::DPN_OK);
    // One completion from the first search and one from the cancelled one. There is no wait, so
    // the second must be reported by the time the cancel returns.
    EXPECT_EQ(searcher.recorder.Count(dplay8::DPN_MSGID_ASYNC_OP_COMPLETE), 2);
}

// Reuses one peer for 20 rounds, half of them without ever hosting, and closes it twice each time:
// closing a closed peer has to succeed as well.
TEST(DirectPlay8Peer, ManyInitializeCloseCyclesEndCleanly) {
    dplay8::Dp8Settings settings = TestSettings(3);
    Recorder recorder;
    dplay8::DirectPlay8Peer peer;
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_EQ(peer.Initialize(&recorder, &Recorder::Handle, settings), dplay8::DPN_OK);
        if (cycle % 2) {
            ASSERT_EQ(peer.Host(Description("Cycle", 2)), dplay8::DPN_OK);
        }
        ASSERT_EQ(peer.Close(), dplay8::DPN_OK);
        ASSERT_EQ(peer.Close(), dplay8::DPN_OK);
    }
    // The ten odd rounds host, and each creates just the host's own player. The count is read
    // without a wait, so those events must be delivered before Close returns.
    EXPECT_EQ(recorder.Count(dplay8::DPN_MSGID_CREATE_PLAYER), 10);
}

namespace {

// Writes each word lowest byte first: 4000, which is 0xFA0, becomes A0 0F 00 00.
std::vector<uint8_t> WireWords(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A player entry: id, "nm", address, port, digest.
std::vector<uint8_t> WireEntry(uint32_t id, uint32_t port = 4000) {
    return WireWords({id, 2}) + std::vector<uint8_t>{'n', 'm'} + WireWords({0x0100007Fu, port}) + std::vector<uint8_t>(32, 7);
}

// The bytes without their last count.
std::vector<uint8_t> WireCut(std::vector<uint8_t> bytes, size_t count) {
    // The count must not exceed the size, or the unsigned subtraction would wrap to a huge length.
    bytes.resize(bytes.size() - count);
    return bytes;
}

}  // namespace

// The peers' messages as another machine may send them: whole ones are read, and one that is cut
// short, counts past its end or holds a value out of range is refused whole, never read in part.
TEST(DirectPlay8PeerWire, DamagedMessagesAreRefusedWhole) {
    dplay8::PeerWelcome welcome;
    ASSERT_TRUE(dplay8::ReadPeerWelcome(nullptr, 0, &welcome) == false);
    // Its own id, another id, a count of 3 and then the entries. The middle one has id 0, so
    // players[1] below is the third entry, and reading it shows that the reader moved past the
    // skipped one correctly.
    std::vector<uint8_t> whole = WireWords({0x100003, 0x100001, 3}) + WireEntry(0x100001) + WireEntry(0) + WireEntry(0x100003);
    ASSERT_TRUE(dplay8::ReadPeerWelcome(whole.data(), whole.size(), &welcome));
    EXPECT_EQ(welcome.self, 0x100003u);
    ASSERT_EQ(welcome.players.size(), 2u);  // the entry of id 0 is left out
    EXPECT_EQ(welcome.players[1].port, 4000);
    // The last of the 32 digest bytes, so the digest was read to its end.
    EXPECT_EQ(welcome.players[1].secretDigest[31], 7);

    // Bodies that each break one rule. The length 0xFFFFFFF0 matters for the bounds check: adding
    // the entry's other 48 bytes in 32 bits would wrap to 0x20 and seem to fit.
    struct Row {
        const char* what;
        int reader;  // 0 entry, 1 welcome, 2 rejoin, 3 description
        std::vector<uint8_t> body;
    } rows[] = {
        {"an entry cut in its digest", 0, WireCut(WireEntry(5), 1)},
        {"an entry of id 0", 0, WireEntry(0)},
        {"an entry whose port is past 65535", 0, WireEntry(5, 70000)},
        {"an entry whose information runs past the end", 0, WireWords({5, 0xFFFFFFF0u})},
        {"a welcome of self 0", 1, WireWords({0, 1, 0})},
        {"a welcome counting more players than it may", 1, WireWords({2, 1, dplay8::kMostWelcomedPlayers + 1})},
        {"a welcome counting more players than it holds", 1, WireWords({2, 1, 2}) + WireEntry(1)},
        {"a rejoin without its information", 2, std::vector<uint8_t>(16 + 32, 0) + WireWords({9}) + std::vector<uint8_t>(64, 0)},
        {"a rejoin of id 0", 2, std::vector<uint8_t>(16 + 32, 0) + WireWords({0}) + std::vector<uint8_t>(64, 0) + WireWords({0})},
        {"a description whose name runs past the end", 3, WireWords({4, 8, 500}) + std::vector<uint8_t>{'A'}},
        {"a description without its application data", 3, WireWords({4, 8, 1}) + std::vector<uint8_t>{'A'}},
    };
    for (const Row& row : rows) {
        bool read = false;
        if (row.reader == 0) {
            dplay8::PeerEntry entry;
            read = dplay8::ReadPeerEntry(row.body.data(), row.body.size(), &entry);
        } else if (row.reader == 1) {
            read = dplay8::ReadPeerWelcome(row.body.data(), row.body.size(), &welcome);
        } else if (row.reader == 2) {
            dplay8::PeerRejoin rejoin;
            read = dplay8::ReadPeerRejoin(row.body.data(), row.body.size(), &rejoin);
        } else {
            dplay8::PeerDescription description;
            read = dplay8::ReadPeerDescription(row.body.data(), row.body.size(), &description);
        }
        EXPECT_FALSE(read) << row.what;
    }

    // the line filter's text: what reads, and what is refused as a whole
    dplay8::Dp8LineFilter line;
    ASSERT_TRUE(dplay8::Dp8LineFilter::Parse("loss=5,delay=100,jitter=20,seed=7", &line));
    EXPECT_EQ(line.lossPercent, 5u);
    EXPECT_EQ(line.delayMs, 100u);
    EXPECT_EQ(line.jitterMs, 20u);
    EXPECT_EQ(line.seed, 7u);
    // A percentage over 100, a negative number, a trailing comma, a key without a value, an
    // unknown key and a delay out of range: one bad part refuses the whole text.
    for (const char* text : {"loss=101", "delay=-1", "loss=5,", "loss", "drop=5", "delay=9999999", ""})
        EXPECT_FALSE(dplay8::Dp8LineFilter::Parse(text, &line)) << text;
}
