// An aircraft's owning copy and its replica in one process, the network a loopback: state
// packets, the update interval, damage told by the owner, hits forwarded by the replica, the
// messages only aircraft take, and what a peer may not make a copy do.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "interfaces/wire_format.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/framework/object_component.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_net.h"

namespace {

constexpr uint32_t OWNER_PLAYER = 1;
constexpr uint32_t REPLICA_PLAYER = 2;
constexpr uint32_t THIRD_PLAYER = 3;

}  // namespace

class ReplicationTest : public FlightModelTest {
protected:
    void SetUp() override {
        FlightModelTest::SetUp();
        UseDemoAircraft(DEMO_JET);
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
        ASSERT_TRUE(net.Register(*host));
        ASSERT_TRUE(StartMission());
        net.localPlayerId = OWNER_PLAYER;
        owner = Make(0.0, false);
        replica = Make(0.0, false);
        ASSERT_NE(owner, -1);
        ASSERT_NE(replica, -1);
        Network(owner)->SetNetObject();
        Network(replica)->SetRemoteObject();
        net.loopback.push_back({OWNER_PLAYER, owner, REPLICA_PLAYER, replica});
    }
    int Make(double x, bool player) {
        AircraftStart start;
        start.type = DEMO_JET;
        start.position[0] = x;
        start.player = player;
        return CreateAircraft(start);
    }
    ObjectNetworkInterface* Network(int id) { return Interface<ObjectNetworkInterface>(id, OBJIF_NETWORK); }
    // The owner's state packet handed to the replica, read as the replica's machine reads it.
    void SendState() {
        uint8_t packet[44] = {};
        Network(owner)->PackState(packet);
        net.readingPlayer = REPLICA_PLAYER;
        Network(replica)->UnpackState(packet);
        net.readingPlayer = 0;
    }
    std::vector<bool> ActiveComponents(int id) {
        std::vector<bool> active;
        AircraftClass* aircraft = AircraftObject(id);
        for (int i = 0; i < aircraft->components.count; ++i)
            active.push_back(static_cast<ObjectComponentClass*>(aircraft->components.data[i])->IsActive());
        return active;
    }

    FakeNetwork net;
    int owner = -1;
    int replica = -1;
};

TEST_F(ReplicationTest, AStatePacketIsSentOnlyWhenItChangedAndNeverSetsWhoOwnsTheCopy) {
    AircraftClass* first = AircraftObject(owner);
    // the controls packet: the first four control values, resent only when one moved
    first->controlValues[0] = -0.5f;
    first->controlValues[3] = 1.0f;
    short controls[4] = {};
    EXPECT_EQ(Network(owner)->PackControls(controls), 1);
    EXPECT_EQ(Network(owner)->PackControls(controls), 0);
    EXPECT_EQ(controls[0], -16384);
    Network(replica)->UnpackControls(controls);
    EXPECT_NEAR(AircraftObject(replica)->controlValues[0], -0.5f, 1.6e-5f);
    EXPECT_NEAR(AircraftObject(replica)->controlValues[3], 1.0f, 4e-7f);

    first->flightFlags |= FLIGHT_GEAR_DOWN | FLIGHT_RELEASE;
    uint8_t packet[44] = {};
    EXPECT_EQ(Network(owner)->PackState(packet), 1);
    EXPECT_EQ(Network(owner)->PackState(packet), 0);
    EXPECT_EQ(WireGetU32(packet + 12) & FLIGHT_RELEASE, 0u);

    // a forged word 0 claims the copy is the owner's, the local player's and of another side
    int forged = objects->objGetObjectFlag("NETOBJECT") | objects->objGetObjectFlag("PLAYEROBJECT") |
                 objects->objGetObjectFlag("ENEMY");
    WirePutU32(packet, WireGetU32(packet) | static_cast<uint32_t>(forged));
    WirePutU32(packet + 20, 7);  // no such track state
    int sideBefore = AircraftObject(replica)->GetFlags() & objects->objGetObjectFlag("ENEMY");
    Network(replica)->UnpackState(packet);
    AircraftClass* copy = AircraftObject(replica);
    EXPECT_EQ(copy->flightFlags & FLIGHT_GEAR_DOWN, FLIGHT_GEAR_DOWN);
    EXPECT_NE(copy->GetFlags() & objects->objGetObjectFlag("REMOTEOBJECT"), 0);
    EXPECT_EQ(copy->GetFlags() & (objects->objGetObjectFlag("NETOBJECT") | objects->objGetObjectFlag("PLAYEROBJECT")), 0);
    EXPECT_EQ(copy->GetFlags() & objects->objGetObjectFlag("ENEMY"), sideBefore);
    EXPECT_EQ(copy->radar.trackState, TRACK_IDLE);
}

TEST_F(ReplicationTest, UpdatesComeFasterTheFasterAndBusierTheAircraftFlies) {
    int player = Make(500.0, true);
    ASSERT_NE(player, -1);
    struct Row {
        float speed;
        float stick;
        bool firing;
        float playerInterval, aiInterval;
    };
    const Row rows[] = {
        {30.0f, 0.0f, false, 2.5f, 5.0f},
        {10.0f, 0.0f, false, 2.5f, 5.0f},
        {215.0f, 0.0f, false, 1.5f, 3.0f},
        {400.0f, 0.0f, false, 0.5f, 1.0f},
        {600.0f, 0.0f, false, 0.5f, 1.0f},
        {30.0f, 0.5f, false, 1.25f, 2.5f},
        {30.0f, 0.0f, true, 0.5f, 0.5f},
    };
    for (const Row& row : rows) {
        for (int id : {player, owner}) {
            AircraftClass* aircraft = AircraftObject(id);
            aircraft->body.velocity[0] = aircraft->body.velocity[2] = 0.0f;
            aircraft->body.velocity[1] = row.speed;
            aircraft->controlValues[0] = row.stick;
            aircraft->controlValues[1] = 0.0f;
            aircraft->controlValues[12] = row.firing ? 1.0f : 0.0f;
        }
        EXPECT_NEAR(Network(player)->GetUpdateInterval(), row.playerInterval, 1e-6f) << row.speed << " " << row.stick;
        EXPECT_NEAR(Network(owner)->GetUpdateInterval(), row.aiInterval, 2e-6f) << row.speed << " " << row.stick;
    }
}

TEST_F(ReplicationTest, AHitOnTheReplicaIsTheOwnersToApplyAndItsConsequencesReachTheReplica) {
    // shooters: one flown on the replica's machine, one on a third machine
    int ownShooter = Make(-300.0, false), foreignShooter = Make(300.0, false);
    net.loopback.push_back({REPLICA_PLAYER, ownShooter, OWNER_PLAYER, ownShooter});
    net.loopback.push_back({THIRD_PLAYER, foreignShooter, OWNER_PLAYER, foreignShooter});
    auto damage = [&](int id) { return Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE); };
    double position[3];
    Position(replica, position);
    // from above, straight down through the middle of the fuselage (it runs 17.5 m back from the nose)
    const double from[3] = {position[0], position[1] - 8.0, position[2] + 50.0};
    const double to[3] = {position[0], position[1] - 8.0, position[2] - 50.0};

    std::vector<bool> untouched = ActiveComponents(owner);
    damage(replica)->ApplyProjectileHit(from, to, 1.0f, foreignShooter, 4);
    ASSERT_EQ(net.DeliverLoopback(objects), 1);
    EXPECT_EQ(AircraftObject(owner)->attackerId, -1) << "a shooter not flown by the sender counts as none";
    EXPECT_EQ(ActiveComponents(replica), untouched) << "the replica waits for the owner's word";

    damage(replica)->ApplyProjectileHit(from, to, 1.0e7f, ownShooter, 4);
    // the hit, then what the owner made of it at once (parts lost, damage shown)
    EXPECT_GE(net.DeliverLoopback(objects), 2);
    EXPECT_EQ(AircraftObject(owner)->attackerId, ownShooter);
    EXPECT_EQ(AircraftObject(owner)->attackerWeapon, 4);
    EXPECT_NE(ActiveComponents(owner), untouched);
    AircraftObject(owner)->flightFlags ^= FLIGHT_GEAR_DOWN;
    SendState();
    EXPECT_EQ(ActiveComponents(replica), ActiveComponents(owner));
    EXPECT_EQ(damage(replica)->GetDamageState(), damage(owner)->GetDamageState());
    EXPECT_EQ(AircraftObject(replica)->flightFlags & FLIGHT_GEAR_DOWN, AircraftObject(owner)->flightFlags & FLIGHT_GEAR_DOWN);
    EXPECT_EQ(AircraftObject(replica)->attackerId, ownShooter);

    // the owner's explosion reaches the replica as message 11; its removal with the next state
    AircraftObject(owner)->Explode();
    EXPECT_EQ(net.objectMessages.back().code, 11);
    net.DeliverLoopback(objects);
    // every part but the root, which burns and falls until it strikes
    std::vector<bool> parts = ActiveComponents(replica);
    EXPECT_EQ(std::count(parts.begin() + 1, parts.end(), true), 0);
    SendState();
    EXPECT_EQ(damage(replica)->GetDamageState(), DamageState::REMOVED);
}

TEST_F(ReplicationTest, TheOwnersTriggerAndStoreReleaseReachTheReplicaAndNoOneElseMaySendThem) {
    AircraftClass* copy = AircraftObject(replica);
    net.netSendObjectMessage(owner, 0, 0, nullptr);
    net.DeliverLoopback(objects);
    EXPECT_EQ(copy->controlValues[12], 1.0f);
    net.netSendObjectMessage(owner, 1, 0, nullptr);
    net.DeliverLoopback(objects);
    EXPECT_EQ(copy->controlValues[12], 0.0f);
    const uint8_t station[4] = {3, 0, 0, 0};  // the modes send the station widened to four bytes
    net.netSendObjectMessage(owner, 2, sizeof station, station);
    net.DeliverLoopback(objects);
    EXPECT_EQ(copy->selectedStation, 3);
    EXPECT_EQ(copy->remoteRelease & 1u, 1u);

    // refused: from a machine that does not own the aircraft, a short or out-of-range station,
    // a gunner message naming a system past the component's list
    copy->remoteRelease = 0;
    const uint8_t farStation[2] = {40, 0};
    uint8_t gunner[GUNNER_FIRE_MESSAGE_SIZE] = {};
    WirePutU32(gunner + 4, static_cast<uint32_t>(static_cast<ObjectComponentClass*>(copy->components.data[0])->systems.count));
    struct Row {
        const char* what;
        int type;
        const void* data;
        int size;
        uint32_t sender;
    };
    const Row rows[] = {
        {"trigger from another machine", 0, nullptr, 0, THIRD_PLAYER},
        {"release from another machine", 2, station, 4, THIRD_PLAYER},
        {"release without its station", 2, station, 1, OWNER_PLAYER},
        {"station outside the list", 2, farStation, 2, OWNER_PLAYER},
        {"gunner message past the systems", GUNNER_MESSAGE_FIRE, gunner, sizeof gunner, OWNER_PLAYER},
    };
    for (const Row& row : rows) {
        Network(replica)->ReceiveNetMessage(row.type, row.data, row.size, static_cast<int>(row.sender));
        EXPECT_EQ(copy->controlValues[12], 0.0f) << row.what;
        EXPECT_EQ(copy->remoteRelease, 0u) << row.what;
        EXPECT_EQ(copy->selectedStation, 3) << row.what;
    }
    // the owning copy takes none of them
    Network(owner)->ReceiveNetMessage(0, nullptr, 0, static_cast<int>(REPLICA_PLAYER));
    EXPECT_EQ(AircraftObject(owner)->controlValues[12], 0.0f);
}
