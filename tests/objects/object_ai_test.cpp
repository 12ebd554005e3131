// The AI base: its think cadence, its links to target, threat, leader and formation, and its
// scores. The AI runs in this program against a recording OBJ.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/pilot_skill.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_obj.h"

namespace {

class CountingAI final : public ObjectAIClass {
public:
    int thinks = 0;
    int HandleOrder(int, int) override { return 0; }
    void Think() override { ++thinks; }
};

class FixedSkill final : public PilotSkillInterface {
public:
    void DeleteSkill() override {}
    void SetSkillAtRandom(int, int) override {}
    int IsRosterPilot() override { return 0; }
    short SetAuxValue(unsigned short value) override { return static_cast<short>(value); }
    short SetAuxBase(unsigned short value) override { return static_cast<short>(value); }
    int GetAuxBase() override { return 0; }
    float GetSkillSpread() override { return 2.5f; }
    int GetSkillLevel() override { return 3; }
    float GetSkillScale() override { return 1.0f; }
    float GetSkillFraction() override { return 1.0f; }
    float GetSkillRange() override { return 1.0f; }
    int AdjustSkill(int) override { return 0; }
};

class ObjectAITest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
        g_ObjectLibrary.obj = &objects;
        g_ObjectLibrary.flags.air = objects.objGetObjectFlag("AIR");
        g_ObjectLibrary.flags.ground = objects.objGetObjectFlag("GROUND");
        std::memset(&state, 0, sizeof state);
        state.body = &body;
        formation.Register(objects, 50);
        target.Register(objects, 60);
        target.flags = g_ObjectLibrary.flags.air;
    }
    void TearDown() override { std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary); }

    TemporaryFolder folder;
    Host host{TestHostSettings()};
    FakeObjectManager objects;
    RigidBodyClass body;
    UnitState state;
    CountingAI ai;
    FakeFormationObject formation, target;
};

TEST_F(ObjectAITest, ThinksWhenTheIntervalIsPassedAtMostOncePerFrame) {
    ai.InitAI(&state, nullptr);
    EXPECT_EQ(ai.thinkInterval, 4.0f);
    ai.thinkTimer = 0.0f;
    state.dt = 3.0f;
    std::vector<int> thinksAfterFrame;
    for (int frame = 1; frame <= 5; ++frame) {
        ai.Update();
        thinksAfterFrame.push_back(ai.thinks);
    }
    // 3: none; 6: think, 2 left; 5: think, 1 left; 4 is not above 4; 7: think.
    EXPECT_EQ(thinksAfterFrame, (std::vector<int>{0, 1, 2, 2, 3}));
    EXPECT_EQ(ai.thinkTimer, 3.0f);

    ai.ThinkNow();
    state.dt = 0.001f;
    ai.Update();
    EXPECT_EQ(ai.thinks, 4);
    ai.SetEnabled(0);
    ai.ThinkNow();
    EXPECT_EQ(ai.Update(), 0);
    EXPECT_EQ(ai.thinks, 4);
}

TEST_F(ObjectAITest, ParameterObjectGivesIntervalSkillAndARandomPhase) {
    FixedSkill skill;
    state.ownerValue = &skill;
    ai.InitAI(&state, nullptr);
    EXPECT_EQ(ai.thinkInterval, 2.5f);
    EXPECT_EQ(ai.GetSkillLevel(), 3);
    EXPECT_GE(ai.thinkTimer, 0.0f);
    EXPECT_LT(ai.thinkTimer, 2.5f);
}

TEST_F(ObjectAITest, TargetBookkeeping) {
    ai.InitAI(&state, nullptr);
    EXPECT_TRUE(ai.SetTarget(60));
    EXPECT_EQ(ai.ChangeTarget(60), 0);
    EXPECT_EQ(ai.GetTargetId(), 60);
    EXPECT_EQ(ai.ChangeTarget(-1), 0);
    EXPECT_EQ(ai.GetTargetId(), 60);

    // An inactive object is never taken, and the old target is gone all the same.
    target.active = 0;
    EXPECT_FALSE(ai.SetTarget(60));
    EXPECT_EQ(ai.GetTargetId(), -1);
    EXPECT_EQ(ai.targetObject, nullptr);

    // A target that leaves OBJ is dropped at the next update, without touching the object.
    target.active = 1;
    ASSERT_TRUE(ai.SetTarget(60));
    objects.objects.erase(60);
    ai.Update();
    EXPECT_EQ(ai.GetTargetId(), -1);
}

TEST_F(ObjectAITest, LeaderAndFormationCarryTheRoute) {
    formation.route = {{{10.0, 20.0, 30.0}, nullptr, 2, 90.0f, 15.0f}, {{40.0, 50.0, 60.0}, nullptr, 3, 80.0f, 25.0f}};
    ai.InitAI(&state, &formation);
    EXPECT_EQ(ai.GetWaypointCount(), 2);
    ai.SetWaypointIndex(1);
    EXPECT_EQ(ai.waypointIndex, 1);
    double position[3] = {0, 0, 0};
    EXPECT_NE(ai.GetCurrentWaypointPosition(position), 0);
    EXPECT_EQ(position[1], 50.0);
    EXPECT_EQ(ai.GetWaypointTime(1), 25.0f);

    // With a leader the current waypoint is the leader's.
    FakeFormationObject leader;
    leader.Register(objects, 70);
    ai.SetLeader(70);
    ASSERT_NE(ai.leaderCommand, nullptr);
    ai.SetWaypointIndex(0);
    EXPECT_EQ(leader.waypointIndex, 0);
    EXPECT_EQ(ai.waypointIndex, 1);
    EXPECT_EQ(ai.GetWaypointIndex(), 0);
    EXPECT_EQ(leader.log.Count("GetWaypointIndex"), 1);

    // A leader that goes is let go, and so is a formation.
    leader.active = 0;
    formation.active = 0;
    ai.Update();
    EXPECT_EQ(ai.leaderObject, nullptr);
    EXPECT_EQ(ai.formationCommand, nullptr);
    EXPECT_EQ(ai.GetWaypointIndex(), 1);
    EXPECT_EQ(ai.GetWaypointCount(), 0);
    EXPECT_EQ(ai.GetWaypoint(0, nullptr), -1);

    ai.SetLeader(999);
    EXPECT_EQ(ai.leaderObject, nullptr);
}

TEST_F(ObjectAITest, ScoresAndRanges) {
    ai.InitAI(&state, nullptr);
    target.position[1] = 1000.0;
    EXPECT_EQ(ai.RangeRatioSquared(&target), 0.0f);
    // Without a sensor range the distance earns nothing instead of dividing by zero.
    EXPECT_EQ(ai.TargetScoreOfId(60), 100 + 50);
    ai.RaiseSensorRange(1000.0f);
    ai.RaiseSensorRange(500.0f);
    EXPECT_EQ(ai.GetSensorRange(), 1000.0f);
    // Straight ahead at the edge of the sensor range, flying away.
    EXPECT_EQ(ai.TargetScoreOfId(60), 150);
    EXPECT_EQ(ai.RangeRatioSquared(&target), 1.0f);
    EXPECT_EQ(ai.TargetScoreOfId(-1), 0);
    target.flags = 0;
    EXPECT_EQ(ai.TargetScoreOfId(60), 0);
    // Half the range away scores the distance term too.
    target.flags = g_ObjectLibrary.flags.ground;
    target.position[1] = 500.0;
    EXPECT_EQ(ai.TargetScoreOfId(60), 75 + 100);
}

}  // namespace
