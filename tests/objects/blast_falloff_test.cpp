// How much of a blast a component takes: full strength within a metre of its surface, falling off
// with the cube of the distance beyond, nothing beyond the blast's reach, and armour that stops or
// weakens it. The random draws are scripted through the host's generator.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "tests/host/temporary_folder.h"

namespace {

constexpr float BOX_RADIUS = 1.7320508f;  // half the diagonal of a 2 m cube

class BlastFalloffTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
        ReadObjectEffects(nullptr);
        std::memset(&state, 0, sizeof state);
        // Set after the memset, which would wipe the pointer.
        state.body = &body;
        data.box.maximum = {1, 1, 1};
        data.box.minimum = {-1, -1, -1};
        data.radius = BOX_RADIUS;
        data.structurePoints = 1000.0f;
    }

    TemporaryFolder folder;
    Host host{TestHostSettings()};
    RigidBodyClass body;
    UnitState state;
    ComponentData data;
};

// Each case scripts just the draws its path through ApplyBlast takes, so the draws are tested
// along with the damage: three when the blast gets past the armour, two when armour stops it or is
// ignored, none out of reach.
TEST_F(BlastFalloffTest, DamageByDistanceAndArmour) {
    struct Case {
        const char* what;
        float distanceBeyondSurface;
        float rightArmor;
        std::vector<double> draws;  // percent roll, armour draw, damage draw
        float expectedDamage;
    };
    const float strength = 1000.0f, rangeSquared = 100.0f;
    // At 2 m the armour limit is 0.4 x 1000 / 2^4 = 25: armour of 30 stops the blast, while 5
    // takes a fifth of its strength, leaving 800 and a damage of 16 x 0.5 / 8 = 1.
    const Case cases[] = {
        {"within a metre: 0.02 S x (0.05 + draw of 0.95)", 0.268f, 0.0f, {50, 0, 0.45}, 20.0f * 0.5f},
        {"two metres: 0.02 S x draw / 8", 2.0f, 0.0f, {50, 0, 0.5}, 20.0f * 0.5f / 8.0f},
        {"beyond the reach: nothing", 12.0f, 0.0f, {}, 0.0f},
        {"armour above 0.4 S / d^4 stops it", 2.0f, 30.0f, {50, 0}, 0.0f},
        {"thinner armour weakens it", 2.0f, 5.0f, {50, 0, 0.5}, 0.02f * 800.0f * 0.5f / 8.0f},
        {"the one-percent roll ignores the armour", 2.0f, 30.0f, {1, 0.5}, 20.0f * 0.5f / 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.armor[static_cast<int>(ArmorSide::RIGHT)] = c.rightArmor;
        ObjectComponentClass component(&data, &state, nullptr);
        for (double draw : c.draws) host.Random().Script({draw});
        // On the positive x axis, so the blast meets the RIGHT armour; the distance counts from
        // the bounding sphere, not from the box face at x = 1.
        Vector3 point = {BOX_RADIUS + c.distanceBeyondSurface, 0.0f, 0.0f};
        component.ApplyBlast(point, strength, rangeSquared);
        EXPECT_NEAR(1000.0f - component.structurePoints, c.expectedDamage, 1e-3);
        // A draw left over would be taken by the next case.
        EXPECT_EQ(host.Random().ScriptedLeft(), 0u);
        EXPECT_EQ(state.damageState, c.expectedDamage > 0.0f ? DamageState::LIGHT : DamageState::NONE);
        // The cases share this state; a LIGHT left here would fail a later case that expects NONE.
        state.damageState = DamageState::NONE;
    }
}

TEST_F(BlastFalloffTest, ArmourSideFollowsTheDirection) {
    struct Case {
        Vector3 d;
        ArmorSide side;
    };
    // The component of largest magnitude picks the side and its sign the end; x and y equal goes
    // to y, and no direction at all gives BOTTOM.
    const Case cases[] = {
        {{0, 0, 0}, ArmorSide::BOTTOM}, {{1, 1, 0}, ArmorSide::FRONT}, {{0, -2, 1}, ArmorSide::REAR},
        {{-3, 1, 0}, ArmorSide::LEFT},  {{3, 1, 0}, ArmorSide::RIGHT}, {{1, 1, 2}, ArmorSide::TOP},
    };
    for (const Case& c : cases) EXPECT_EQ(GetArmorSide(c.d), c.side) << c.d.x << "," << c.d.y << "," << c.d.z;
}

TEST_F(BlastFalloffTest, JitterOnlyForAFractionUpToOne) {
    Vector3 base = {3, 4, 5}, out;
    JitterVector(&out, base, 10.0f, 1.5f);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.z, 5.0f);
    // One draw per axis, in the order x, y, z, moves it by (draw - 1) x 10 x 0.5: 2 gives +5, 0
    // gives -5 and 1 gives nothing.
    host.Random().Script({2.0, 0.0, 1.0});
    JitterVector(&out, base, 10.0f, 0.5f);
    EXPECT_EQ(out.x, 3.0f + 5.0f);
    EXPECT_EQ(out.y, 4.0f - 5.0f);
    EXPECT_EQ(out.z, 5.0f);
}

}  // namespace
