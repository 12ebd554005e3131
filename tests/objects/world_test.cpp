// WLD: the sector grid places, moves and removes objects and keeps them inside the world; the
// surface comes from TER when it is there at wldInitWorld, else it is flat ground at 0; blasts
// reach the placed objects and, through MSN, the mission's placed targets.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_ter.h"

namespace {

class WorldTest : public testing::Test {
protected:
    TemporaryFolder folder;
    Host host{TestHostSettings()};
    HostWorld& world = host.World();
};

bool _Holds(const std::vector<GameObjectInterface*>& objects, GameObjectInterface* object) {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

TEST_F(WorldTest, GridPlacesMovesAndRemovesObjects) {
    world.wldInitWorld(1000, 1000, 8);
    FakeFormationObject first, second;
    GameObjectInterface* a = &first;
    GameObjectInterface* b = &second;
    int cellA = -1, cellB = -1;
    const double here[3] = {100.0, 100.0, 0.0}, near[3] = {900.0, 200.0, 0.0}, far[3] = {5100.0, 100.0, 0.0};
    world.wldMoveObject(a, here, &cellA);
    world.wldMoveObject(b, near, &cellB);
    EXPECT_NE(cellA, -1);
    EXPECT_EQ(cellA, cellB);
    EXPECT_TRUE(_Holds(world.ObjectsIn(cellA), a));
    EXPECT_TRUE(_Holds(world.ObjectsIn(cellA), b));

    world.wldMoveObject(b, far, &cellB);
    EXPECT_NE(cellB, cellA);
    EXPECT_FALSE(_Holds(world.ObjectsIn(cellA), b));
    EXPECT_TRUE(_Holds(world.ObjectsIn(cellB), b));

    world.wldRemoveObject(a, &cellA);
    EXPECT_EQ(cellA, -1);
    EXPECT_TRUE(world.ObjectsIn(world.CellOf(here)).empty());
    world.wldRemoveObject(a, &cellA);
    EXPECT_EQ(cellA, -1);
}

TEST_F(WorldTest, ClampKeepsPositionsInsideTheBounds) {
    FakeTerrain terrain;
    terrain.answers.Set("terGetTerrainWidth", 8000.0f);
    terrain.answers.Set("terGetTerrainLength", 6000.0f);
    terrain.answers.Set("terGetGroundHeight", 250.0);
    ASSERT_TRUE(terrain.Register(host));
    world.wldInitWorld(0, 0, 0);
    world.wldSetWorldBounds(500.0f, 20000.0f, 10.0f);

    struct Case {
        double in[3];
        double out[3];
    };
    const Case cases[] = {
        {{100.0, 100.0, 5000.0}, {100.0, 100.0, 5000.0}},
        {{-900.0, 7000.0, 30000.0}, {-500.0, 6500.0, 20000.0}},
        {{9000.0, -600.0, -50.0}, {8500.0, -500.0, -50.0}},
    };
    for (const Case& c : cases) {
        double position[3] = {c.in[0], c.in[1], c.in[2]};
        world.wldClampPosition(position);
        EXPECT_EQ(position[0], c.out[0]);
        EXPECT_EQ(position[1], c.out[1]);
        EXPECT_EQ(position[2], c.out[2]);
    }
    // A camera stays above the ground as well.
    double view[3] = {100.0, 100.0, 100.0};
    world.wldClampViewPosition(view);
    EXPECT_EQ(view[2], 260.0);
    EXPECT_EQ(world.wldGetSurfaceHeight(10.0, 10.0), 250.0);
}

TEST_F(WorldTest, WithoutTerrainTheGroundIsFlatAtZero) {
    world.wldInitWorld(0, 0, 0);
    EXPECT_EQ(world.wldGetSurfaceHeight(1234.0, -99.0), 0.0);
    float normal[3];
    world.wldGetSurfaceNormal(5.0, 5.0, normal);
    EXPECT_EQ(normal[2], 1.0f);
    const double from[3] = {0, 0, 10}, to[3] = {1000, 0, 10};
    EXPECT_NE(world.wldHasLineOfSight(from, to, 0), 0);

    // A body resting there heading east: forward is +x, right is -y, up is +z.
    const double position[3] = {0.0, 0.0, 0.0};
    float m[9];
    world.wldGetSurfaceOrientation(position, 1.5707964f, m);
    const float expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
}

TEST_F(WorldTest, TerrainAndMissionControlAreLetGoAtExit) {
    FakeTerrain terrain;
    FakeMissionControl mission;
    ASSERT_TRUE(terrain.Register(host));
    ASSERT_TRUE(mission.Register(host));
    host.Registry().trail.clear();
    world.wldInitWorld(0, 0, 0);
    world.wldExitWorld();
    EXPECT_EQ(host.Registry().trail, (std::vector<std::string>{"+TER", "+MSN", "-TER", "-MSN"}));
    EXPECT_EQ(world.wldGetSurfaceHeight(1.0, 1.0), 0.0);
}

// A blast that falls in a target area damages its placed targets through mission control, with
// its energy, squared reach, shooter, weapon and warhead type; one that falls in none asks only.
TEST_F(WorldTest, ABlastReachesThePlacedTargetsOfTheAreaItFallsIn) {
    FakeMissionControl mission;
    ASSERT_TRUE(mission.Register(host));
    world.wldInitWorld(1000, 1000, 8);
    WorldBlastRecord blast{};
    blast.position[0] = 300.0;
    blast.position[1] = 400.0;
    blast.position[2] = 5.0;
    blast.blastEnergy = 8.4e9f;
    blast.blastReach = 30.0f;
    blast.shooterId = 12;
    blast.weaponId = 2;
    blast.warheadType = 3;
    mission.answers.Queue("msnGetTargetAtPoint", {MakeTargetID(4, 0), NO_TARGET});
    world.wldApplyBlast(&blast);
    world.wldApplyBlast(&blast);
    EXPECT_EQ(mission.log.Count("msnGetTargetAtPoint"), 2);
    EXPECT_EQ(mission.log.Last("msnGetTargetAtPoint").Int(1), 1);  // by the area alone
    ASSERT_EQ(mission.log.Count("msnApplyBlastDamage"), 1);
    const RecordedCall& damage = mission.log.Last("msnApplyBlastDamage");
    EXPECT_EQ(damage.Int(0), MakeTargetID(4, 0));
    EXPECT_EQ(damage.Float(2), 8.4e9f);
    EXPECT_EQ(damage.Float(3), 900.0f);
    EXPECT_EQ(damage.Int(4), 12);
    EXPECT_EQ(damage.Int(5), 2);
    EXPECT_EQ(damage.Int(6), 3);
    world.wldExitWorld();
}

TEST_F(WorldTest, BlastsAreKept) {
    WorldBlastRecord blast{};
    blast.position[0] = 10.0;
    blast.blastEnergy = 4.2e7f;
    blast.shooterId = 12;
    world.wldApplyBlast(&blast);
    world.wldApplyBlast(nullptr);
    ASSERT_EQ(world.Blasts().size(), 1u);
    EXPECT_EQ(world.Blasts()[0].shooterId, 12);
    EXPECT_EQ(world.Blasts()[0].blastEnergy, 4.2e7f);
}

// The blasts kept are those of one flight: still there after the flight's world is let go, gone
// when the next flight's world begins (a campaign run flies its turns in one host).
TEST_F(WorldTest, TheBlastsKeptAreThoseOfTheLastFlight) {
    world.wldInitWorld(0, 0, 0);
    WorldBlastRecord blast{};
    blast.shooterId = 7;
    world.wldApplyBlast(&blast);
    world.wldApplyBlast(&blast);
    world.wldExitWorld();
    EXPECT_EQ(world.Blasts().size(), 2u);
    world.wldInitWorld(0, 0, 0);
    EXPECT_TRUE(world.Blasts().empty());
    blast.shooterId = 8;
    world.wldApplyBlast(&blast);
    ASSERT_EQ(world.Blasts().size(), 1u);
    EXPECT_EQ(world.Blasts()[0].shooterId, 8);
    world.wldExitWorld();
}

}  // namespace
