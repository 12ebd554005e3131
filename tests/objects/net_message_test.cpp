// Object messages between the copies of a unit: a replica takes the owner's news only from the
// owner's machine and only when the payload holds what it reads; it forwards its own hits.
#include <cstring>
#include <limits>

#include "interfaces/wire_format.h"
#include "objects/framework/object_messages.h"
#include "tests/objects/objects_fixture.h"

namespace {

constexpr uint32_t OWNER_PLAYER = 7;

class NetMessageTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        replica = CreateUnit(TANK_TYPE, 0.0, 0.0, 1000.0, objects->objGetObjectFlag("REMOTEOBJECT"));
        ASSERT_NE(replica, -1);
        net.replicated[replica] = NetObjectRef{OWNER_PLAYER, 99};
        network = Interface<ObjectNetworkInterface>(replica, OBJIF_NETWORK);
        collision = Interface<ObjectCollisionInterface>(replica, OBJIF_COLLISION);
    }
    bool WingThere() {
        const double point[3] = {3.0, 0.0, 1000.0};
        return collision->IsPointInside(point);
    }

    int replica = -1;
    ObjectNetworkInterface* network = nullptr;
    ObjectCollisionInterface* collision = nullptr;
};

TEST_F(NetMessageTest, ReplicaTakesComponentLossOnlyFromItsOwnerAndWhole) {
    uint8_t payload[8];
    WirePutU32(payload, 1);      // the wing
    WirePutU32(payload + 4, 0);  // no explosion
    struct Case {
        const char* what;
        int size;
        int sender;
        bool applied;
    };
    const Case cases[] = {
        {"payload shorter than a component loss", 4, OWNER_PLAYER, false},
        {"sent by a player who does not own the unit", 8, OWNER_PLAYER + 1, false},
        {"from the owner, whole", 8, OWNER_PLAYER, true},
    };
    for (const Case& c : cases) {
        network->ReceiveNetMessage(3, payload, c.size, c.sender);
        EXPECT_EQ(WingThere(), !c.applied) << c.what;
    }
    // Nothing is sent back for a loss the owner announced.
    EXPECT_TRUE(net.objectMessages.empty());
}

TEST_F(NetMessageTest, ReplicaIgnoresOwnerBoundMessagesAndUnknownTypes) {
    uint8_t payload[40] = {};
    WirePutF32(payload, 1000.0f);
    network->ReceiveNetMessage(6, payload, sizeof payload, OWNER_PLAYER);
    network->ReceiveNetMessage(3, nullptr, 8, OWNER_PLAYER);
    network->ReceiveNetMessage(42, payload, sizeof payload, OWNER_PLAYER);
    EXPECT_EQ(Interface<ObjectDamageInterface>(replica, OBJIF_DAMAGE)->GetDamageState(), DamageState::NONE);
    EXPECT_TRUE(WingThere());
}

TEST_F(NetMessageTest, ReplicaForwardsItsHitToTheOwnerInBodyAxes) {
    const double from[3] = {3.0, 0.0, 1010.0}, to[3] = {3.0, 0.0, 990.0};
    Interface<ObjectDamageInterface>(replica, OBJIF_DAMAGE)->ApplyProjectileHit(from, to, 500.0f, -1, 9);
    ASSERT_EQ(net.objectMessages.size(), 1u);
    const auto& message = net.objectMessages[0];
    EXPECT_EQ(message.code, 6);
    ASSERT_EQ(message.data.size(), 40u);
    EXPECT_EQ(WireGetF32(message.data.data()), 500.0f);
    EXPECT_EQ(WireGetF32(message.data.data() + 4), 3.0f);    // from, body x
    EXPECT_EQ(WireGetF32(message.data.data() + 12), 10.0f);  // from, body z
    EXPECT_EQ(WireGetU32(message.data.data() + 28), 9u);
    // The replica itself is untouched until the owner says so.
    EXPECT_TRUE(WingThere());
}

// The owner takes a replica's hit or blast only when its numbers are numbers: a peer's NaN or
// infinite strength or place damages nothing.
TEST_F(NetMessageTest, OwnerTakesNoHitOrBlastOfNumbersThatAreNotNumbers) {
    const int owned = CreateUnit(TANK_TYPE, 100.0, 0.0, 1000.0, objects->objGetObjectFlag("NETOBJECT"));
    ASSERT_NE(owned, -1);
    auto* ownedNetwork = Interface<ObjectNetworkInterface>(owned, OBJIF_NETWORK);
    auto* damage = Interface<ObjectDamageInterface>(owned, OBJIF_DAMAGE);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int code;
        int at;  // the byte of the number made damaged
        float value;
    };
    const Case cases[] = {
        {"a blast of NaN strength", 7, 0, nan},   {"a blast of infinite reach", 7, 4, inf},
        {"a blast at no place", 7, 8, nan},       {"a hit of infinite energy", 6, 0, inf},
        {"a hit from no place", 6, 4, nan},       {"a hit to no place", 6, 24, -inf},
    };
    for (const Case& c : cases) {
        uint8_t payload[40] = {};
        WirePutF32(payload, 5000.0f);
        WirePutF32(payload + 4, 400.0f);  // a blast's reach squared; a hit's start 400 m ahead
        WirePutF32(payload + c.at, c.value);
        ownedNetwork->ReceiveNetMessage(c.code, payload, c.code == 7 ? 36 : 40, OWNER_PLAYER);
        EXPECT_EQ(damage->GetDamageState(), DamageState::NONE) << c.what;
    }
    // The same blast with numbers in them, at the unit's centre, does damage.
    uint8_t payload[36] = {};
    WirePutF32(payload, 5000.0f);
    WirePutF32(payload + 4, 400.0f);
    ownedNetwork->ReceiveNetMessage(7, payload, sizeof payload, OWNER_PLAYER);
    EXPECT_NE(damage->GetDamageState(), DamageState::NONE);
}

TEST(StatePacking, UnitFloatsAndAnglesFillSixteenBitsRoundedAwayFromZero) {
    struct Row {
        float value;
        int16_t unit;
    };
    const Row units[] = {{1.0f, 32767}, {-1.0f, -32767}, {2.0f, 32767}, {-2.0f, -32768}, {0.00001f, 0}, {0.0000153f, 1}};
    for (const Row& row : units) EXPECT_EQ(PackUnitFloat(row.value), row.unit) << row.value;
    EXPECT_NEAR(UnpackUnitFloat(32767), 1.0f, 4e-7f);
    const float pi = 3.14159265f;
    EXPECT_EQ(PackAngle(pi), 32767);
    EXPECT_EQ(PackAngle(-pi), -32767);
    EXPECT_FLOAT_EQ(UnpackAngle(32767), pi);
}

}  // namespace
