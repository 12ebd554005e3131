// A third player that joins a dogfight between two simhost machines the way the network layer
// asks, and then registers objects with damaged creation data and sends snapshots that place its
// objects nowhere: both machines refuse each message with a trace naming the player, and fly on
// to the game's end under the sanitizers.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/shell.h"
#include "core/strings.h"
#include "host/host.h"
#include "interfaces/member_records.h"
#include "interfaces/weapon_types.h"
#include "lib/DirectPlay/net_message_codec.h"
#include "lib/DirectPlay/net_objects.h"
#include "platform/dplay8/dplay8.h"
#include "tests/host/temporary_folder.h"
#include "tests/network/network_layer_fixture.h"
#include "tests/support/run_simhost.h"

// A namespace of its own: the suite is compiled together with the other network suites.
namespace hostile_peer {

namespace fs = std::filesystem;

// Far above what a run takes under the sanitizers; only a hang reaches it.
constexpr int kLimitSeconds = 300;

std::vector<uint8_t> _Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    size_t at = 0;
    for (uint32_t word : words) WirePutU32(bytes.data() + 4 * at++, word);
    return bytes;
}

// The joined player of our own making: it finds the game at the host's discovery port, joins with
// its player information, and then sends whatever bytes the test gives it. It counts the
// snapshots that reach it.
class HostilePeer {
public:
    ~HostilePeer() { peer.Close(); }

    bool Join(uint16_t discoveryPort, const char* name) {
        dplay8::Dp8Settings settings;
        settings.discoveryFirstPort = settings.discoveryLastPort = discoveryPort;
        settings.enumRetryMs = 100;
        settings.connectTimeoutMs = 3000;
        if (peer.Initialize(this, &HostilePeer::_Handle, settings) < 0) return false;
        NetPlayerInfo info{};
        StrCopy(info.name, name, sizeof info.name);
        info.dataSize = 24;
        std::vector<uint8_t> bytes(NET_PLAYER_INFO_WIRE_SIZE + 24, 0);
        WriteNetPlayerInfo(info, bytes.data());
        peer.SetPeerInfo(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // the host answers searches once it has started up
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (gamePort == 0 && std::chrono::steady_clock::now() < until) {
            uint32_t handle = 0;
            peer.EnumHosts(g_Shell.applicationGuid, "127.0.0.1:" + std::to_string(discoveryPort), 0, &handle);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (gamePort == 0) return false;
        dplay8::Dp8ApplicationDesc description;
        std::memcpy(description.applicationGuid, g_Shell.applicationGuid, 16);
        if (peer.Connect(description, "127.0.0.1", gamePort) < 0) return false;
        until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (id == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return id != 0;
    }
    void Send(uint32_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes = WireMessage(id, type, payload);
        peer.SendTo(0, bytes.data(), static_cast<uint32_t>(bytes.size()), dplay8::DPNSEND_GUARANTEED);
    }

    dplay8::DirectPlay8Peer peer;
    std::atomic<uint32_t> id{0};
    std::atomic<uint16_t> gamePort{0};
    // the players whose snapshots reached it: each flies and replicates
    int SnapshotSenders() {
        std::lock_guard<std::mutex> hold(mutex);
        return static_cast<int>(senders.size());
    }

private:
    std::mutex mutex;
    std::vector<uint32_t> senders;

    static int32_t _Handle(void* context, uint32_t messageId, void* message) {
        auto* self = static_cast<HostilePeer*>(context);
        if (messageId == dplay8::DPN_MSGID_ENUM_HOSTS_RESPONSE) {
            self->gamePort = static_cast<dplay8::Dp8EnumResponse*>(message)->hostPort;
        } else if (messageId == dplay8::DPN_MSGID_CREATE_PLAYER) {
            uint32_t player = static_cast<dplay8::Dp8PlayerMessage*>(message)->player, size = 0, flags = 0;
            self->peer.GetPeerInfo(player, nullptr, &size, &flags);
            if (flags & dplay8::DPNPLAYER_LOCAL) self->id = player;
        } else if (messageId == dplay8::DPN_MSGID_RECEIVE) {
            auto* receive = static_cast<dplay8::Dp8Receive*>(message);
            NetMessageHeader header{};
            int length = 0;
            if (CheckReceivedNetMessage(receive->data, static_cast<int>(receive->size), receive->sender, &header, &length) ==
                    NET_MESSAGE_ACCEPTED &&
                header.type == NET_MSG_OBJECT_STATE) {
                std::lock_guard<std::mutex> hold(self->mutex);
                if (std::find(self->senders.begin(), self->senders.end(), header.sender) == self->senders.end())
                    self->senders.push_back(header.sender);
            }
        }
        return 0;
    }
};

int _FreeDiscoveryPort() {
    int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (descriptor >= 0 && bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (descriptor >= 0) close(descriptor);
    return port;
}

// Bytes that are no record of any class: a repeating pattern with words that would read as
// pointers, indices and sizes.
std::vector<uint8_t> _Damaged(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

std::vector<uint8_t> _Registration(int32_t objectId, int classId, int groupId, const std::vector<uint8_t>& record) {
    std::vector<uint8_t> payload = _Words({static_cast<uint32_t>(objectId), static_cast<uint32_t>(classId),
                                           static_cast<uint32_t>(groupId), static_cast<uint32_t>(record.size())});
    payload.insert(payload.end(), record.begin(), record.end());
    return payload;
}

std::vector<uint8_t> _Snapshot(int32_t objectId, uint32_t time, float position, float velocity, float spin) {
    MotionSnapshot snapshot{};
    snapshot.time = time;
    snapshot.position[0] = 50000.0f;
    snapshot.position[1] = 50000.0f;
    snapshot.position[2] = position;
    snapshot.velocity[0] = velocity;
    snapshot.angularVelocity[2] = spin;
    std::vector<uint8_t> payload = _Words({static_cast<uint32_t>(objectId), NET_SNAPSHOT_DYNAMICS_SIZE});
    payload.resize(8 + NET_SNAPSHOT_DYNAMICS_SIZE);
    WriteMotionSnapshot(snapshot, NET_SNAPSHOT_DYNAMICS_SIZE, payload.data() + 8);
    return payload;
}

// The aircraft of the hostile player itself, as our machines register one.
std::vector<uint8_t> _OwnAircraft() {
    AircraftMemberRecord record{};
    StrCopy(record.name, "Jackdaw", sizeof record.name);
    record.position[0] = 52000.0;
    record.position[1] = 52000.0;
    record.position[2] = 3000.0;
    record.speed = 200.0f;
    record.typeIndex = -1;
    record.resolveTypeByName = 1;
    record.textureSet = 65535;
    record.fuelPercent = record.ammoPercent = 100;
    for (Loadout& entry : record.loadout) entry = Loadout{-1, -1, 0, 0};
    StrCopy(record.typeName, "Stormwing", sizeof record.typeName);
    std::vector<uint8_t> wire(AIRCRAFT_MEMBER_WIRE_SIZE + MEMBER_TYPE_NAME_SIZE);
    wire.resize(PutAircraftMemberWire(record, wire.data(), wire.size()));
    return wire;
}

class SimhostHostilePeer : public testing::Test {
protected:
    TemporaryFolder folder;

    void SetUp() override {
        for (const char* library : {"Netmelee", "DirectPlay", "Wingframe", "Skyloop"})
            if (!fs::exists(fs::path(ENGINE_LIB_DIR) / (std::string(library) + ".so")))
                GTEST_SKIP() << library << " is not built";
    }

    std::string DataCopy(const char* name) {
        fs::path root = fs::path(folder.Path()) / name;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data", root, fs::copy_options::recursive);
        return root.string();
    }
};

TEST_F(SimhostHostilePeer, DamagedRegistrationsAndSnapshotsAreRefusedTracedAndTheGameFliesToItsEnd) {
    // The host's own shell gives this process the application's identifier the game is found by.
    HostSettings settings = TestHostSettings();
    Host shell(settings);
    const int port = _FreeDiscoveryPort();
    ASSERT_GT(port, 0);
    const std::string common = " --verbose --mode Netmelee --flight Flight Flight.ini --fixed-clock";
    const std::string hostArguments = "--data '" + DataCopy("host") + "'" + common +
                                      " --frames 600 --host Skirmish --player Kite --players 3 --port " + std::to_string(port);
    const std::string joinArguments = "--data '" + DataCopy("guest") + "'" + common + " --join 127.0.0.1:" +
                                      std::to_string(port) + " --player Merlin";
    auto hosted = std::async(std::launch::async, [&] { return RunSimhostWithin(kLimitSeconds, kPacedHeadless, hostArguments); });
    auto joined = std::async(std::launch::async, [&] { return RunSimhostWithin(kLimitSeconds, kPacedHeadless, joinArguments); });

    HostilePeer rogue;
    ASSERT_TRUE(rogue.Join(static_cast<uint16_t>(port), "Jackdaw"));
    // ready as often as it takes: the host counts the players ready once it has started the game
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kLimitSeconds);
    while (rogue.SnapshotSenders() < 2 && std::chrono::steady_clock::now() < until) {
        rogue.Send(NET_MSG_READY, {1});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(rogue.SnapshotSenders(), 2) << "the game never flew on both machines";
    rogue.Send(NET_MSG_OBJECT_SYNC, {1});

    // Every class a machine can make, each with damaged creation data of each size, and its state.
    struct Row {
        int32_t objectId;
        int classId;
    };
    std::vector<Row> refusedRows;
    int32_t nextId = 9000;
    const int classes[] = {1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20};
    for (int classId : classes)
        for (size_t size : {0, 8, 64, 400, 4000}) {
            const int32_t objectId = nextId++;
            rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(objectId, classId, 1, _Damaged(size, static_cast<uint32_t>(objectId))));
            rogue.Send(NET_MSG_OBJECT_STATE_GUARANTEED, _Words({static_cast<uint32_t>(objectId), 8, 0x41414141u, 0x41414141u}));
            refusedRows.push_back({objectId, classId});
        }
    // Records of the right form for a class this player may not make: a ground unit of the
    // host's mission, and a store that names another player as its launcher.
    GroundMemberRecord unit{};
    StrCopy(unit.name, "Bunker", sizeof unit.name);
    unit.position[0] = unit.position[1] = 50000.0;
    unit.typeIndex = -1;
    unit.resolveTypeByName = 1;
    StrCopy(unit.typeName, "Depot", sizeof unit.typeName);
    std::vector<uint8_t> unitWire(GROUND_MEMBER_WIRE_SIZE + MEMBER_TYPE_NAME_SIZE);
    unitWire.resize(PutGroundMemberWire(unit, unitWire.data(), unitWire.size()));
    rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(nextId, 17, 2, unitWire));
    refusedRows.push_back({nextId++, 17});
    WeaponCreateRecord store{};
    store.typeIndex = -1;
    store.resolveFlag = 1;
    store.modelType = -1;
    store.position[2] = 3000.0;
    store.launchPlayerId = 1;  // the host's
    StrCopy(store.typeName, "Skydart", sizeof store.typeName);
    std::vector<uint8_t> storeWire(WEAPON_CREATE_RECORD_WIRE_MAX);
    storeWire.resize(static_cast<size_t>(WriteWeaponCreateRecord(store, storeWire.data(), static_cast<int>(storeWire.size()))));
    rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(nextId, 20, 3, storeWire));
    refusedRows.push_back({nextId++, 20});
    // and records of the right size whose values fit no object: a store whose model the peer
    // chooses, an aircraft above any world
    store.launchPlayerId = rogue.id;
    store.modelType = 3;
    storeWire.resize(WEAPON_CREATE_RECORD_WIRE_MAX);
    storeWire.resize(static_cast<size_t>(WriteWeaponCreateRecord(store, storeWire.data(), static_cast<int>(storeWire.size()))));
    rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(nextId, 20, 3, storeWire));
    refusedRows.push_back({nextId++, 20});
    std::vector<uint8_t> mine = _OwnAircraft();
    WirePutU32(mine.data() + 160, 0x4000);  // the mark of the aircraft the receiving machine's player flies
    rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(nextId, 16, 1, mine));
    refusedRows.push_back({nextId++, 16});
    std::vector<uint8_t> aloft = _OwnAircraft();
    WirePutF64(aloft.data() + 144, 1e38);
    rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(nextId, 16, 1, aloft));
    refusedRows.push_back({nextId++, 16});

    // Its own aircraft, as an honest machine registers it, and snapshots that put it nowhere.
    const int32_t aircraft = 77;
    rogue.Send(NET_MSG_OBJECT_REGISTER, _Registration(aircraft, 16, 1, _OwnAircraft()));
    rogue.Send(NET_MSG_OBJECT_STATE_GUARANTEED, _Words({aircraft, 4, 0}));
    rogue.Send(NET_MSG_PLAYER_STATUS, _Words({aircraft}));
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    struct Snapshot {
        float position, velocity, spin;
    };
    const Snapshot misplaced[] = {{nan, 0, 0}, {infinity, 0, 0}, {-infinity, 0, 0}, {1e38f, 0, 0}, {-7.4e37f, 0, 0},
                                  {3000, nan, 0}, {3000, infinity, 0}, {3000, 1e38f, 0}, {3000, 0, nan}, {3000, 0, 1e38f}};
    uint32_t time = 1000000;
    for (const Snapshot& snapshot : misplaced)
        rogue.Send(NET_MSG_OBJECT_STATE, _Snapshot(aircraft, time += 100, snapshot.position, snapshot.velocity, snapshot.spin));

    SimhostRun host = hosted.get(), guest = joined.get();
    rogue.peer.Close();
    for (const SimhostRun* run : {&host, &guest}) {
        const std::string& output = run->output;
        EXPECT_EQ(run->exitCode, 0) << output;
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(output.find(report), std::string::npos) << output;
        EXPECT_NE(output.find("flight ended at frame "), std::string::npos) << output;
        EXPECT_NE(output.find("session left"), std::string::npos) << output;
        const std::string from = " from " + std::to_string(rogue.id.load()) + " refused: ";
        for (const Row& row : refusedRows)
            EXPECT_EQ(CountInOutput(output, from + "registration of object " + std::to_string(row.objectId) + " of class " +
                                         std::to_string(row.classId) + " "),
                      1u)
                << "object " << row.objectId << " of class " << row.classId << "\n"
                << output;
        EXPECT_EQ(CountInOutput(output, from + "snapshot of object 77: "), std::size(misplaced)) << output;
        // the aircraft it may make is made, and never placed where the snapshots said
        EXPECT_NE(output.find(": Jackdaw's aircraft, x="), std::string::npos) << output;
        for (const std::string& line : OutputLines(output, "replica "))
            for (const char* nowhere : {"nan", "inf", "e+3"}) EXPECT_EQ(line.find(nowhere), std::string::npos) << line;
    }
}

}  // namespace hostile_peer
