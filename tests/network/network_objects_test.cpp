// Replicated objects between two network layers in one process: registration, the replica's
// creation once its state is known, placement and steering by snapshots, state and control
// packets, object messages, removal; and what a replica machine makes of a player that sends
// whatever it likes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/strings.h"
#include "host/components/frame_clock.h"
#include "interfaces/member_records.h"
#include "interfaces/weapon_types.h"
#include "lib/DirectPlay/net_objects.h"
#include "tests/network/network_layer_fixture.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"

namespace {

// A replicated object: motion, network and (optionally) rigid-body interfaces, recording what the
// network layer does to it.
class ReplicatedThing final : public GameObjectInterface,
                              public ObjectMotionInterface,
                              public ObjectNetworkInterface,
                              public ObjectDynamicsInterface {
public:
    CallLog log;
    int id = -1;
    int inactive = 0;
    int alive = 1;
    bool hasDynamics = false;
    double position[3] = {0.0, 0.0, 0.0};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    float spin[3] = {0.0f, 0.0f, 0.0f};
    std::vector<uint8_t> state = std::vector<uint8_t>(4, 0);
    std::vector<short> controls = std::vector<short>(2, 0);
    std::vector<uint8_t> unpackedState;
    std::vector<short> unpackedControls;
    float interval = 0.5f;
    std::vector<std::pair<int, std::vector<uint8_t>>> messages;
    std::vector<int> messageSenders;

    bool QueryObjectInterface(ObjectInterfaceId iid, void** out) override {
        *out = nullptr;
        switch (iid) {
        case OBJIF_GAME_OBJECT: *out = static_cast<GameObjectInterface*>(this); break;
        case OBJIF_MOTION: *out = static_cast<ObjectMotionInterface*>(this); break;
        case OBJIF_NETWORK: *out = static_cast<ObjectNetworkInterface*>(this); break;
        case OBJIF_DYNAMICS:
            if (hasDynamics) *out = static_cast<ObjectDynamicsInterface*>(this);
            break;
        default: break;
        }
        return *out != nullptr;
    }
    void SetId(int value) override { id = value; }
    int GetId() override { return id; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override { return 1; }
    bool IsActive() override { return !inactive; }
    void SetActive(int) override {}
    int GetFlags() override { return 0; }
    void SetFlags(int) override {}
    void Update(float) override {}
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    bool IsInactive() override { return inactive != 0; }
    int SetInactive(int flag) override {
        log.Record("SetInactive", flag);
        inactive = flag;
        return 1;
    }
    GameObjectInterface* DeleteObject(int) override { return this; }
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override {}

    void GetPosition(double out[3]) override { std::memcpy(out, position, sizeof position); }
    float* GetVelocity(float out[3]) override { return static_cast<float*>(std::memcpy(out, velocity, sizeof velocity)); }
    void GetOrientation(float out[9]) override { std::memset(out, 0, 9 * sizeof(float)); }
    float* GetForwardVector(float out[3]) override { return out; }
    float* GetAngles(float out[3]) override { return static_cast<float*>(std::memcpy(out, angles, sizeof angles)); }
    void SetPosition(const double value[3]) override {
        log.Record("SetPosition", value[0], value[1], value[2]);
        std::memcpy(position, value, sizeof position);
    }
    void SetVelocity(const float value[3]) override {
        log.Record("SetVelocity", value[0], value[1], value[2]);
        std::memcpy(velocity, value, sizeof velocity);
    }
    void SetOrientation(const float*) override {}
    void SetAngles(const float value[3]) override {
        log.Record("SetAngles", value[0], value[1], value[2]);
        std::memcpy(angles, value, sizeof angles);
    }

    void ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        messages.emplace_back(type, std::vector<uint8_t>(bytes, bytes + size));
        messageSenders.push_back(senderPlayerId);
    }
    int GetControlPacketSize() override { return static_cast<int>(controls.size() * sizeof(short)); }
    int PackControls(short* out) override {
        bool changed = std::memcmp(out, controls.data(), controls.size() * sizeof(short)) != 0;
        std::memcpy(out, controls.data(), controls.size() * sizeof(short));
        return changed;
    }
    void UnpackControls(const short* in) override { unpackedControls.assign(in, in + controls.size()); }
    int GetStatePacketSize() override { return static_cast<int>(state.size()); }
    int PackState(void* out) override {
        if (!out) return alive;
        bool changed = std::memcmp(out, state.data(), state.size()) != 0;
        std::memcpy(out, state.data(), state.size());
        return changed;
    }
    void UnpackState(const void* in) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(in);
        unpackedState.assign(bytes, bytes + state.size());
    }
    void SetNetObject() override { log.Record("SetNetObject"); }
    void SetRemoteObject() override { log.Record("SetRemoteObject"); }
    float GetUpdateInterval() override { return interval; }

    void SetConstantForce(const float*) override {}
    void AddForce(const float*) override {}
    void AddForceAtPoint(const float*, const float*) override {}
    void AddMoment(const float*) override {}
    float* GetAcceleration(float out[3]) override { return out; }
    float* GetBodyVelocity(float out[3]) override { return out; }
    float* GetBodyAcceleration(float out[3]) override { return out; }
    float* GetAngularVelocity(float out[3]) override { return static_cast<float*>(std::memcpy(out, spin, sizeof spin)); }
    float* GetAngularAcceleration(float out[3]) override { return out; }
    void SetBodyVelocity(const float*) override {}
    void SetAngularVelocity(const float value[3]) override {
        log.Record("SetAngularVelocity", value[0], value[1], value[2]);
        std::memcpy(spin, value, sizeof spin);
    }

    int Count(const char* name) const {
        int count = 0;
        for (const RecordedCall& call : log.Calls()) count += call.name == name;
        return count;
    }
};

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    size_t at = 0;
    for (uint32_t word : words) WirePutU32(bytes.data() + 4 * at++, word);
    return bytes;
}

std::vector<uint8_t> SnapshotMessage(int32_t objectId, uint32_t time, float x, float vx, int size = NET_SNAPSHOT_SIZE) {
    MotionSnapshot snapshot{};
    snapshot.time = time;
    snapshot.position[0] = x;
    snapshot.velocity[0] = vx;
    snapshot.angles[1] = PackNetAngle(0.5f);
    std::vector<uint8_t> payload = Words({static_cast<uint32_t>(objectId), static_cast<uint32_t>(size)});
    payload.resize(8 + static_cast<size_t>(size));
    WriteMotionSnapshot(snapshot, size < NET_SNAPSHOT_DYNAMICS_SIZE ? NET_SNAPSHOT_SIZE : size, payload.data() + 8);
    return payload;
}

// A store's creation record as our machines send it (the class of "Dartbody", 20 here), launched
// by the player launcher.
constexpr int kStoreClass = 20;
std::vector<uint8_t> StoreWire(uint32_t launcher, int32_t storeObjectId = 7) {
    WeaponCreateRecord store{};
    store.typeIndex = -1;
    store.resolveFlag = 1;
    store.modelType = -1;
    store.position[0] = 1500.0;
    store.position[2] = 2000.0;
    store.bodyVelocity[0] = 250.0f;
    store.launchPlayerId = launcher;
    store.storeObjectId = storeObjectId;
    StrCopy(store.typeName, "Skydart", sizeof store.typeName);
    std::vector<uint8_t> wire(WEAPON_CREATE_RECORD_WIRE_MAX);
    wire.resize(static_cast<size_t>(WriteWeaponCreateRecord(store, wire.data(), static_cast<int>(wire.size()))));
    return wire;
}

int CountOf(const std::vector<BarePlayer::Received>& got, uint32_t type) {
    int count = 0;
    for (const auto& message : got) count += message.type == type;
    return count;
}

// Loopback discovery ports of these tests: 27900 and up, four per test.
dplay8::Dp8Settings ObjectTestSettings(int slice) {
    dplay8::Dp8Settings settings = LayerTestSettings(0);
    settings.discoveryFirstPort = static_cast<uint16_t>(27900 + 4 * slice);
    settings.discoveryLastPort = static_cast<uint16_t>(settings.discoveryFirstPort + 3);
    return settings;
}

class ReplicatedObjects : public ::testing::Test {
protected:
    static HostSettings Settings() {
        HostSettings settings = TestHostSettingsWithout({"OBJ"});
        settings.textFolder = std::string(ENGINE_SOURCE_DIR) + "/data/text";
        return settings;
    }

    void Start(int slice) {
        // the object classes whose peers' records arrive in wire form, with the host's ids; the
        // tests' own classes are other ids
        for (auto [name, id] : {std::pair{"Wingframe", 16}, {"Landfix", 17}, {"Seahull", 18}, {"Landmover", 19}, {"Dartbody", 20}})
            objects.classIds[name] = id;
        objects.flagMasks["PLAYEROBJECT"] = 14;  // the host's bit, 0x4000
        ASSERT_TRUE(objects.Register(host));
        host.Clock().SetScripted(true);
        host.Clock().SetFixedStep(100);
        settings = ObjectTestSettings(slice);
        for (NetworkLayerClass* layer : {&a, &b}) {
            layer->SetTransportSettings(settings);
            layer->SetLobbySearchWait(100);
            ASSERT_EQ(layer->Init(), 1);
        }
    }

    // a hosts, b joins; both turn object synchronisation on and are ready.
    void Connect() {
        SessionDesc game{};
        game.version = "";
        game.name = "Ridge";
        game.hostAddress = "";
        game.password = "";
        game.maxPlayers = 4;
        ASSERT_TRUE(a.netHostGame(&game));
        ASSERT_TRUE(b.netJoinGame(&game));
        for (NetworkLayerClass* layer : {&a, &b}) {
            layer->netBeginObjectSync();
            layer->netSetObjectSyncReady();
        }
        ASSERT_TRUE(UpdateUntil([&] { return SyncOn(a, b.netGetLocalPlayerId()) && SyncOn(b, a.netGetLocalPlayerId()); }));
    }

    static bool SyncOn(NetworkLayerClass& layer, uint32_t player) {
        static uint32_t s_player;
        static bool s_on;
        s_player = player;
        s_on = false;
        layer.netEnumPlayers([](const NetPlayerEntry* entry) {
            if (entry->playerId == s_player) s_on = entry->objectSync != 0;
            return 1;
        });
        return s_on;
    }

    // One frame of each machine as the flight runs it: the clock, then the layer.
    void Frame() {
        host.Clock().clkTick();
        for (NetworkLayerClass* layer : {&a, &b}) {
            if (ticking) layer->netSyncClock();
            layer->netUpdate();
        }
    }

    template <typename Pred>
    bool UpdateUntil(Pred pred) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            Frame();
            if (pred()) return true;
            std::this_thread::yield();
        }
        return false;
    }

    void TearDown() override {
        b.Exit();
        a.Exit();
    }

    TemporaryFolder folder;
    Host host{Settings()};
    FakeObjectManager objects;
    // the objects outlive the layers' Exit, which makes what is still replicated inactive
    ReplicatedThing things[4];
    dplay8::Dp8Settings settings;
    NetworkLayerClass a;
    NetworkLayerClass b;
    bool ticking = true;
};

}  // namespace

TEST_F(ReplicatedObjects, AReplicaIsMadeFromItsStateThenFollowsTheOwnersPacketsUntilRemoved) {
    Start(0);
    Connect();
    ReplicatedThing& owner = things[0];
    ReplicatedThing& replica = things[1];
    owner.state = {1, 2, 3, 4};
    owner.position[0] = 1000.0;
    owner.velocity[0] = 0.0f;
    owner.angles[1] = 1.25f;
    objects.AddObject(7, &owner);
    objects.AddObject(100, &replica);
    objects.answers.Queue("objCreateObject", {100});
    objects.createDataCopyBytes = sizeof(WeaponCreateRecord);
    const std::vector<uint8_t> createData = StoreWire(a.netGetLocalPlayerId());

    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 7, static_cast<int>(createData.size()), createData.data()));
    EXPECT_EQ(owner.Count("SetNetObject"), 1);
    NetObjectRef ref{};
    ASSERT_TRUE(a.netGetObjectOwner(7, &ref));
    EXPECT_EQ(ref.ownerPlayerId, a.netGetLocalPlayerId());
    EXPECT_EQ(ref.objectId, 7);

    // the owner's first pass sends nothing new: the replica machine asks for the state once
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&ref) == 100; }));
    ASSERT_EQ(objects.created.size(), 1u);
    EXPECT_EQ(objects.created[0].classId, kStoreClass);
    EXPECT_EQ(objects.created[0].groupId, 5);
    // the class reads its own record, made field by field from the wire form
    WeaponCreateRecord made = objects.CreatedAs<WeaponCreateRecord>(0);
    EXPECT_EQ(made.typeIndex, -1);
    EXPECT_EQ(made.modelType, -1);
    EXPECT_EQ(made.position[0], 1500.0);
    EXPECT_EQ(made.position[2], 2000.0);
    EXPECT_EQ(made.bodyVelocity[0], 250.0f);
    EXPECT_EQ(made.launchPlayerId, a.netGetLocalPlayerId());
    EXPECT_STREQ(made.typeName, "Skydart");
    EXPECT_EQ(replica.Count("SetRemoteObject"), 1);
    ASSERT_TRUE(UpdateUntil([&] { return replica.unpackedState == owner.state; }));

    // snapshots place the replica where the owner is, with its heading
    ASSERT_TRUE(UpdateUntil([&] { return replica.position[0] == 1000.0; }));
    EXPECT_NEAR(replica.angles[1], 1.25f, 1e-4f);

    // changed state and controls follow
    owner.state = {4, 3, 2, 1};
    owner.controls = {-7, 300};
    ASSERT_TRUE(UpdateUntil([&] { return replica.unpackedState == owner.state && replica.unpackedControls == owner.controls; }));

    // object messages: the replica's goes to the owner, the owner's to the replica
    const uint8_t hello[3] = {5, 6, 7};
    b.netSendObjectMessage(100, 11, sizeof hello, hello);
    a.netSendObjectMessage(7, 12, 0, nullptr);
    ASSERT_TRUE(UpdateUntil([&] { return owner.messages.size() == 1 && replica.messages.size() == 1; }));
    EXPECT_EQ(owner.messages[0].first, 11);
    EXPECT_EQ(owner.messages[0].second, std::vector<uint8_t>(hello, hello + 3));
    EXPECT_EQ(owner.messageSenders[0], static_cast<int>(b.netGetLocalPlayerId()));
    EXPECT_EQ(replica.messages[0].first, 12);
    EXPECT_TRUE(replica.messages[0].second.empty());

    // removing a replica does nothing; removing the own object drops the replicas
    b.netRemoveObject(100);
    EXPECT_EQ(b.netFindLocalObject(&ref), 100);
    a.netRemoveObject(7);
    EXPECT_FALSE(a.netGetObjectOwner(7, &ref));
    EXPECT_EQ(ref.objectId, -1);
    ASSERT_TRUE(UpdateUntil([&] { return replica.inactive == 1; }));
    ref = NetObjectRef{a.netGetLocalPlayerId(), 7};
    EXPECT_EQ(b.netFindLocalObject(&ref), -1);
}

TEST_F(ReplicatedObjects, AnObjectThatEndsIsRemovedEverywhereAndALeavingOwnersReplicasGo) {
    Start(1);
    Connect();
    ReplicatedThing& first = things[0];
    ReplicatedThing& second = things[1];
    ReplicatedThing& firstReplica = things[2];
    ReplicatedThing& secondReplica = things[3];
    objects.AddObject(1, &first);
    objects.AddObject(2, &second);
    objects.AddObject(101, &firstReplica);
    objects.AddObject(102, &secondReplica);
    objects.answers.Queue("objCreateObject", {101, 102});
    const std::vector<uint8_t> record = StoreWire(a.netGetLocalPlayerId());
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 1, static_cast<int>(record.size()), record.data()));
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 2, static_cast<int>(record.size()), record.data()));
    NetObjectRef firstRef{a.netGetLocalPlayerId(), 1}, secondRef{a.netGetLocalPlayerId(), 2};
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&firstRef) == 101 && b.netFindLocalObject(&secondRef) == 102; }));

    // the owner's object answers that it is no longer active
    first.alive = 0;
    ASSERT_TRUE(UpdateUntil([&] { return firstReplica.inactive == 1; }));
    EXPECT_FALSE(a.netGetObjectOwner(1, &firstRef));

    // the owner leaves: the other machine drops every replica it held of it
    a.netLeaveSession();
    ASSERT_TRUE(UpdateUntil([&] { return secondReplica.inactive == 1; }));
    EXPECT_EQ(b.netFindLocalObject(&secondRef), -1);
}

// A player's flight ends while he stays in the session (the debriefing, flying again): his own
// aircraft and every other object he owned (a wingman, a missile still in flight) leave the other
// machines' worlds, and a later flight of his replicates afresh.
TEST_F(ReplicatedObjects, AnOwnerWhoseFlightEndsTakesAllItsReplicasWithIt) {
    Start(20);  // 27980-27983
    Connect();
    ReplicatedThing& aircraft = things[0];
    ReplicatedThing& missile = things[1];
    ReplicatedThing& aircraftReplica = things[2];
    ReplicatedThing& missileReplica = things[3];
    objects.AddObject(1, &aircraft);
    objects.AddObject(2, &missile);
    objects.AddObject(101, &aircraftReplica);
    objects.AddObject(102, &missileReplica);
    objects.answers.Queue("objCreateObject", {101, 102});
    const std::vector<uint8_t> record = StoreWire(a.netGetLocalPlayerId());
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 1, static_cast<int>(record.size()), record.data()));
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 2, static_cast<int>(record.size()), record.data()));
    a.netSetPlayerObject(1);
    NetObjectRef aircraftRef{a.netGetLocalPlayerId(), 1}, missileRef{a.netGetLocalPlayerId(), 2};
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&aircraftRef) == 101 && b.netFindLocalObject(&missileRef) == 102; }));
    ASSERT_TRUE(UpdateUntil([&] { return b.netIsPlayer(101); }));

    a.netEndObjectSync();
    ASSERT_TRUE(UpdateUntil([&] { return aircraftReplica.inactive == 1 && missileReplica.inactive == 1; }));
    EXPECT_EQ(b.netFindLocalObject(&aircraftRef), -1);
    EXPECT_EQ(b.netFindLocalObject(&missileRef), -1);
    EXPECT_FALSE(b.netIsPlayer(101));
    EXPECT_EQ(b.netGetPlayerCount(), 2);  // both still in the session

    // his next flight is replicated again
    ReplicatedThing& next = things[0];
    next.inactive = 0;
    aircraftReplica.inactive = 0;
    objects.answers.Queue("objCreateObject", {101});
    a.netBeginObjectSync();
    a.netSetObjectSyncReady();
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 1, static_cast<int>(record.size()), record.data()));
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&aircraftRef) == 101; }));
}

// OBJ frees an object in the same walk of its objects that finds it inactive, so by the layer's
// next look the object may be gone: a record whose object OBJ no longer names is let go without a
// read of the freed object (the sanitized build reports any), whether the update pass, an object
// message or a removal comes to it first; the owner still tells the other machines.
TEST_F(ReplicatedObjects, AnObjectTheHostFreedIsLetGoWithoutBeingRead) {
    Start(21);  // 27984-27987
    Connect();
    // as the host removes an object: gone from OBJ, its memory freed
    auto hostFrees = [&](int id, std::unique_ptr<ReplicatedThing>& object) {
        objects.objects.erase(id);
        object.reset();
    };
    // both machines take in messages, and neither runs its update pass
    auto pumpUntil = [&](auto pred) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred() && std::chrono::steady_clock::now() < until) {
            a.netIsHost();
            b.netIsHost();
            std::this_thread::yield();
        }
        return pred();
    };
    auto aircraft = std::make_unique<ReplicatedThing>();
    auto missileReplica = std::make_unique<ReplicatedThing>();
    auto decoyReplica = std::make_unique<ReplicatedThing>();
    auto flareReplica = std::make_unique<ReplicatedThing>();
    ReplicatedThing& aircraftReplica = things[0];
    ReplicatedThing& missile = things[1];
    ReplicatedThing& decoy = things[2];
    ReplicatedThing& flare = things[3];
    objects.AddObject(1, aircraft.get());
    objects.AddObject(2, &missile);
    objects.AddObject(3, &decoy);
    objects.AddObject(4, &flare);
    objects.AddObject(101, &aircraftReplica);
    objects.AddObject(102, missileReplica.get());
    objects.AddObject(103, decoyReplica.get());
    objects.AddObject(104, flareReplica.get());
    objects.answers.Queue("objCreateObject", {101, 102, 103, 104});
    const std::vector<uint8_t> record = StoreWire(a.netGetLocalPlayerId());
    for (int id = 1; id <= 4; ++id) ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, id, static_cast<int>(record.size()), record.data()));
    const uint32_t owner = a.netGetLocalPlayerId();
    NetObjectRef aircraftRef{owner, 1}, missileRef{owner, 2}, decoyRef{owner, 3}, flareRef{owner, 4};
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&flareRef) == 104; }));
    ASSERT_EQ(objects.created.size(), 4u);

    // the owner's object, at the owner's next update pass: the replica machine learns of its end
    hostFrees(1, aircraft);
    ASSERT_TRUE(UpdateUntil([&] { return aircraftReplica.inactive == 1; }));
    EXPECT_FALSE(a.netGetObjectOwner(1, &aircraftRef));
    EXPECT_EQ(b.netFindLocalObject(&aircraftRef), -1);

    // a replica reached by its owner's message (the one for the flare follows it)
    hostFrees(102, missileReplica);
    a.netSendObjectMessage(2, 12, 0, nullptr);
    a.netSendObjectMessage(4, 13, 0, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return flareReplica->messages.size() == 1; }));
    EXPECT_EQ(flareReplica->messages[0].first, 13);
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&missileRef) == -1; }));

    // a replica reached by its owner's removal
    hostFrees(103, decoyReplica);
    a.netRemoveObject(3);
    EXPECT_TRUE(pumpUntil([&] { return b.netFindLocalObject(&decoyRef) == -1; }));
    EXPECT_EQ(b.netFindLocalObject(&flareRef), 104);
    EXPECT_EQ(flareReplica->inactive, 0);

    // the replica machine's flight ends after its flare was freed
    hostFrees(104, flareReplica);
    b.netEndObjectSync();
    EXPECT_EQ(b.netFindLocalObject(&flareRef), -1);
}

TEST_F(ReplicatedObjects, AnObjectWithoutTheNeededInterfacesIsNotRegistered) {
    Start(2);
    FakeUnitObject unit;  // motion, but no network interface
    objects.AddObject(4, &unit);
    EXPECT_FALSE(a.netRegisterObject(3, 5, 4, 0, nullptr));
    EXPECT_FALSE(a.netRegisterObject(3, 5, -1, 0, nullptr));
    NetObjectRef ref{};
    EXPECT_FALSE(a.netGetObjectOwner(4, &ref));
    EXPECT_EQ(unit.active, 1);
}

// A replica machine and an owner that is a bare peer sending crafted packets.
TEST_F(ReplicatedObjects, SnapshotsFromAPeerArePlacedSteeredOrIgnoredByTheirTime) {
    ticking = false;  // the replica machine's network time stays 0
    Start(3);
    SessionDesc game{};
    game.version = "";
    game.name = "Ridge";
    game.hostAddress = "";
    game.password = "";
    game.maxPlayers = 4;
    ASSERT_TRUE(a.netHostGame(&game));
    a.netBeginObjectSync();
    a.netSetObjectSyncReady();
    BarePlayer owner;
    uint8_t info[NET_PLAYER_INFO_WIRE_SIZE];
    NetPlayerInfo ownerInfo{};
    std::strcpy(ownerInfo.name, "Farhold");
    WriteNetPlayerInfo(ownerInfo, info);
    ASSERT_TRUE(owner.Join(a, settings, std::vector<uint8_t>(info, info + sizeof info)));
    const uint32_t id = owner.id;
    const uint32_t host = a.netGetLocalPlayerId();
    ASSERT_TRUE(UpdateUntil([&] { return a.netGetPlayerCount() == 2; }));
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_SYNC, {1}));

    ReplicatedThing& replica = things[0];
    objects.AddObject(200, &replica);
    const std::vector<uint8_t> store = StoreWire(id);
    std::vector<uint8_t> registration = Words({9, kStoreClass, 5, static_cast<uint32_t>(store.size())});
    registration.insert(registration.end(), store.begin(), store.end());
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_REGISTER, registration));
    NetObjectRef ref{id, 9};

    // without a state packet the replica is never made; its machine asks once
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_TRUE(UpdateUntil([&] { return CountOf(owner.Taken(), NET_MSG_OBJECT_VALUE) >= 1; }));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(CountOf(owner.Taken(), NET_MSG_OBJECT_VALUE), 1);
    EXPECT_TRUE(objects.created.empty());
    EXPECT_EQ(a.netFindLocalObject(&ref), -1);

    // a state packet of another size than the class's is not the object's to read
    objects.answers.Queue("objCreateObject", {200});
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE_GUARANTEED, Words({9, 8, 1, 2})));
    ASSERT_TRUE(UpdateUntil([&] { return a.netFindLocalObject(&ref) == 200; }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(replica.unpackedState.empty());
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE_GUARANTEED, Words({9, 4, 0x04030201})));
    ASSERT_TRUE(UpdateUntil([&] { return replica.unpackedState == std::vector<uint8_t>({1, 2, 3, 4}); }));

    // first snapshot: placed at once at the extrapolated position (lag = (0 - 1000) ms)
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 1000, 500.0f, 10.0f)));
    ASSERT_TRUE(UpdateUntil([&] { return replica.Count("SetPosition") == 1; }));
    EXPECT_DOUBLE_EQ(replica.position[0], 490.0);
    EXPECT_FLOAT_EQ(replica.velocity[0], 10.0f);
    EXPECT_NEAR(replica.angles[1], 0.5f, 1e-4f);

    // older, equal and 40-byte snapshots change nothing
    int refusedBefore = a.GetRefusedCount();
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 900, 9000.0f, 10.0f)));
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 1000, 9000.0f, 10.0f)));
    std::vector<uint8_t> odd = SnapshotMessage(9, 5000, 9000.0f, 10.0f, 40);
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, odd));
    ASSERT_TRUE(UpdateUntil([&] { return a.GetRefusedCount() > refusedBefore; }));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(replica.Count("SetPosition"), 1);
    EXPECT_EQ(replica.Count("SetVelocity"), 1);

    // later snapshots that place the object in no world, or move it as no body moves, are each
    // refused whole: nothing moves, and their times are not kept (the next good one still counts)
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    const std::pair<float, float> nowhere[] = {{nan, 10.0f},     {infinity, 10.0f}, {-infinity, 10.0f}, {1e38f, 10.0f},
                                               {1.5e7f, 10.0f},  {500.0f, nan},     {500.0f, infinity}, {500.0f, 1e38f},
                                               {500.0f, 2e4f}};
    uint32_t late = 6000;
    for (const auto& [x, vx] : nowhere) {
        SCOPED_TRACE(testing::Message() << "x " << x << ", vx " << vx);
        refusedBefore = a.GetRefusedCount();
        owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, late += 100, x, vx)));
        ASSERT_TRUE(UpdateUntil([&] { return a.GetRefusedCount() == refusedBefore + 1; }));
    }
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(replica.Count("SetPosition"), 1);
    EXPECT_EQ(replica.Count("SetVelocity"), 1);
    EXPECT_DOUBLE_EQ(replica.position[0], 490.0);

    // 0.2 s later: smoothing time 1.0 s; a small correction steers without a jump
    // target = 502 + 10 x (-1.2) = 490; current 490: steer = 10 + 0 / 1.0
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 1200, 502.0f, 10.0f)));
    ASSERT_TRUE(UpdateUntil([&] { return replica.Count("SetVelocity") == 2; }));
    EXPECT_EQ(replica.Count("SetPosition"), 1);
    EXPECT_NEAR(replica.velocity[0], 10.0f, 1e-4f);

    // 1.5 s later: smoothing 1.5 s; correction (514 - 27 - 490) / 1.5 = -2 m/s, below half the speed
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 2700, 514.0f, 10.0f)));
    ASSERT_TRUE(UpdateUntil([&] { return replica.Count("SetVelocity") == 3; }));
    EXPECT_EQ(replica.Count("SetPosition"), 1);
    EXPECT_NEAR(replica.velocity[0], 8.0f, 1e-4f);

    // a correction of at least half the speed jumps: (526 - 30 - 490) / 1.0 = 6 m/s at 10 m/s
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 3000, 526.0f, 10.0f)));
    ASSERT_TRUE(UpdateUntil([&] { return replica.Count("SetPosition") == 2; }));
    EXPECT_NEAR(replica.position[0], 496.0, 1e-3);
    // at rest any correction does
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE, SnapshotMessage(9, 3300, 497.0f, 0.0f)));
    ASSERT_TRUE(UpdateUntil([&] { return replica.Count("SetPosition") == 3; }));
    EXPECT_DOUBLE_EQ(replica.position[0], 497.0);

    // messages about objects of another owner or no object change nothing
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_REMOVE, Words({12345})));
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_STATE_2, Words({0xFFFFFFFFu, 2, 0})));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(a.netFindLocalObject(&ref), 200);

    // the owner's removal drops the replica and sets it inactive
    owner.Send(host, WireMessage(id, NET_MSG_OBJECT_REMOVE, Words({9})));
    ASSERT_TRUE(UpdateUntil([&] { return replica.inactive == 1; }));
    EXPECT_EQ(a.netFindLocalObject(&ref), -1);
}

TEST_F(ReplicatedObjects, UnderLightLoadAnOwnerSendsASnapshotEveryHalfInterval) {
    Start(4);
    host.Clock().SetFixedStep(125);  // a step that adds up exactly in seconds
    SessionDesc game{};
    game.version = "";
    game.name = "Ridge";
    game.hostAddress = "";
    game.password = "";
    game.maxPlayers = 4;
    ASSERT_TRUE(a.netHostGame(&game));
    a.netBeginObjectSync();
    a.netSetObjectSyncReady();
    BarePlayer peer;
    uint8_t info[NET_PLAYER_INFO_WIRE_SIZE];
    NetPlayerInfo peerInfo{};
    WriteNetPlayerInfo(peerInfo, info);
    ASSERT_TRUE(peer.Join(a, settings, std::vector<uint8_t>(info, info + sizeof info)));
    ReplicatedThing& owner = things[0];
    owner.interval = 1.0f;
    objects.AddObject(5, &owner);
    ASSERT_TRUE(a.netRegisterObject(3, 5, 5, 0, nullptr));

    // Snapshots travel unguaranteed, and the transport drops some of them when round trips grow
    // on a busy machine: the ones that arrive are a whole number of half intervals apart, and
    // those that arrive one after the other (three such pairs at least) exactly one.
    std::vector<uint32_t> times;
    auto halfIntervals = [&] {
        int count = 0;
        for (size_t i = 1; i < times.size(); ++i) count += times[i] - times[i - 1] == 500u;
        return count;
    };
    ASSERT_TRUE(UpdateUntil([&] {
        times.clear();
        for (const auto& message : peer.Taken())
            if (message.type == NET_MSG_OBJECT_STATE && message.payload.size() >= 8 + NET_SNAPSHOT_SIZE)
                times.push_back(WireGetU32(message.payload.data() + 8));
        return halfIntervals() >= 3;
    }));
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i], times[i - 1]) << i;
        EXPECT_EQ((times[i] - times[i - 1]) % 500u, 0u) << i;
    }
}

TEST_F(ReplicatedObjects, APeersAircraftRecordReachesItsClassReadFieldByFieldAndAShortOneIsDropped) {
    Start(8);  // 27932-27935: clear of the files tests' ports
    Connect();
    ReplicatedThing& owner = things[0];
    ReplicatedThing& replica = things[1];
    ReplicatedThing& shortOwner = things[2];
    objects.AddObject(7, &owner);
    objects.AddObject(8, &shortOwner);
    objects.AddObject(100, &replica);
    objects.answers.Queue("objCreateObject", {100});
    objects.createDataCopyBytes = sizeof(AircraftMemberRecord);

    AircraftMemberRecord sent{};
    StrCopy(sent.name, "Kite", sizeof sent.name);
    sent.position[0] = 1234.5;
    sent.position[2] = 3000.0;
    sent.heading = 1.5f;
    sent.flags = 0x10221;
    sent.typeIndex = -1;
    sent.resolveTypeByName = 1;
    sent.fuelPercent = 80;
    sent.loadout[3] = Loadout{6, -1, 2, 0};
    sent.flightIndex = 1;
    sent.memberIndex = 2;
    StrCopy(sent.typeName, "Plover", sizeof sent.typeName);
    uint8_t wire[AIRCRAFT_MEMBER_WIRE_SIZE + MEMBER_TYPE_NAME_SIZE];
    size_t size = PutAircraftMemberWire(sent, wire, sizeof wire);
    ASSERT_GT(size, AIRCRAFT_MEMBER_WIRE_SIZE);
    ASSERT_TRUE(a.netRegisterObject(16, 1, 7, static_cast<int>(size), wire));
    // a record cut inside its fixed part can never make an aircraft
    ASSERT_TRUE(a.netRegisterObject(16, 1, 8, 100, wire));

    NetObjectRef ref{a.netGetLocalPlayerId(), 7}, shortRef{a.netGetLocalPlayerId(), 8};
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&ref) == 100; }));
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(objects.created.size(), 1u) << "the short record is never handed to the class";
    EXPECT_EQ(b.netFindLocalObject(&shortRef), -1);
    AircraftMemberRecord got = objects.CreatedAs<AircraftMemberRecord>(0);
    EXPECT_STREQ(got.name, "Kite");
    EXPECT_EQ(got.position[0], 1234.5);
    EXPECT_EQ(got.position[2], 3000.0);
    EXPECT_EQ(got.heading, 1.5f);
    EXPECT_EQ(got.flags, 0x10221);
    EXPECT_EQ(got.typeIndex, -1);
    EXPECT_EQ(got.resolveTypeByName, 1);
    EXPECT_EQ(got.fuelPercent, 80);
    EXPECT_EQ(got.loadout[3].weaponType, 6);
    EXPECT_EQ(got.loadout[3].quantity, 2);
    EXPECT_EQ(got.flightIndex, 1);
    EXPECT_EQ(got.memberIndex, 2);
    EXPECT_EQ(got.leader, nullptr);
    EXPECT_STREQ(got.typeName, "Plover");
}

// A class's creation may run the mission's code, and that code the network update (a formation
// makes its members through the mission, which updates the network before each): the update run
// inside one replica's creation makes no other replica, and the next is made at the next pass.
TEST_F(ReplicatedObjects, MakingOneReplicaNeverMakesTheNextInsideIt) {
    Start(22);  // 27988-27991
    Connect();
    ReplicatedThing& first = things[0];
    ReplicatedThing& second = things[1];
    ReplicatedThing& firstReplica = things[2];
    ReplicatedThing& secondReplica = things[3];
    objects.AddObject(1, &first);
    objects.AddObject(2, &second);
    objects.AddObject(101, &firstReplica);
    objects.AddObject(102, &secondReplica);
    objects.answers.Queue("objCreateObject", {101, 102});
    std::vector<size_t> madeInside;
    int depth = 0;
    objects.whileCreating = [&] {
        if (depth > 0) return;
        ++depth;
        size_t before = objects.created.size();
        b.netUpdate();
        b.netUpdate();
        madeInside.push_back(objects.created.size() - before);
        --depth;
    };
    const std::vector<uint8_t> record = StoreWire(a.netGetLocalPlayerId());
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 1, static_cast<int>(record.size()), record.data()));
    ASSERT_TRUE(a.netRegisterObject(kStoreClass, 5, 2, static_cast<int>(record.size()), record.data()));
    NetObjectRef firstRef{a.netGetLocalPlayerId(), 1}, secondRef{a.netGetLocalPlayerId(), 2};
    ASSERT_TRUE(UpdateUntil([&] { return b.netFindLocalObject(&firstRef) == 101 && b.netFindLocalObject(&secondRef) == 102; }));
    objects.whileCreating = nullptr;
    ASSERT_EQ(objects.created.size(), 2u);
    EXPECT_EQ(madeInside, std::vector<size_t>({0, 0}));
}
