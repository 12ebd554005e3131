// Sides and relations (MSN slots 48 to 57) over the object manager's flag bits.
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_obj.h"

namespace {

// Checks how the mission control turns object flag masks into sides and relations. SetUp starts
// the host, registers a fake object manager with it, and only then initialises the control and
// reads the side bits by name. The tests pass masks straight to the control or set them on fake
// objects, which are registered under ids where the by-id calls have to find them.
class SidesTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // The host leaves out "OBJ" so that the fake on the next line can be registered in its
        // place.
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        InitControl();
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
        neutral = static_cast<uint32_t>(obj.objGetObjectFlag("NEUTRAL"));
        air = static_cast<uint32_t>(obj.objGetObjectFlag("AIR"));
    }
    FakeObjectManager obj;
    uint32_t friendly = 0, enemy = 0, neutral = 0, air = 0;
};

// Every relation goes through slot 53, so a mode that overrides it changes slots 54 to 57.
class EveryoneNeutralControl final : public MissionControlClass {
public:
    AlignmentRelation msnCompareAlignment(uint32_t, uint32_t) override { return ALIGNMENT_NEUTRAL; }
};

}  // namespace

// Bits that are not sides drop out first, so air against 0 compares as equal and gives the same
// side. Masks that still differ are neutral if either holds the neutral bit, otherwise hostile,
// even when they share a bit, as friendly | enemy and enemy do.
TEST_F(SidesTest, CompareAlignmentKeepsOnlyTheSideBits) {
    struct Case {
        uint32_t first, second;
        AlignmentRelation expected;
    } cases[] = {
        {friendly, friendly, ALIGNMENT_SAME_SIDE},
        {friendly, friendly | neutral, ALIGNMENT_NEUTRAL},
        {0, 0, ALIGNMENT_SAME_SIDE},
        {friendly, enemy, ALIGNMENT_HOSTILE},
        {friendly | enemy, enemy, ALIGNMENT_HOSTILE},
        {neutral, enemy, ALIGNMENT_NEUTRAL},
        {friendly | air, friendly, ALIGNMENT_SAME_SIDE},
        {air, 0, ALIGNMENT_SAME_SIDE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(control->msnCompareAlignment(c.first, c.second), c.expected) << c.first << " vs " << c.second;
}

// The enemy bit wins over the friendly one, and an object with no side bit counts as neutral, as
// does null. The opposing side follows from that result: both resolves to enemy, whose opposite is
// friendly, while null resolves to neutral, whose opposite is enemy.
TEST_F(SidesTest, ObjectSidesAndOpposingSides) {
    FakeFormationObject both, plain;
    both.flags = static_cast<int>(friendly | enemy);
    plain.flags = static_cast<int>(air);
    EXPECT_EQ(control->msnGetObjectAlignment(&both), enemy);
    EXPECT_EQ(control->msnGetObjectAlignment(&plain), neutral);
    EXPECT_EQ(control->msnGetObjectAlignment(nullptr), neutral);
    EXPECT_EQ(control->msnGetNonHostileMask(&both), enemy | neutral);
    EXPECT_EQ(control->msnGetOpposingAlignment(enemy), friendly);
    EXPECT_EQ(control->msnGetOpposingAlignment(neutral), enemy);
    EXPECT_EQ(control->msnGetOpposingAlignmentOfObject(nullptr), enemy);
    EXPECT_EQ(control->msnGetOpposingAlignmentOfObject(&both), friendly);
}

TEST_F(SidesTest, RelationsByObjectAndByIdWithGoneObjectsNeutral) {
    FakeFormationObject ally, foe;
    ally.flags = static_cast<int>(friendly | air);
    foe.flags = static_cast<int>(enemy);
    ally.Register(obj, 5);
    foe.Register(obj, 6);
    control->playerAlignment = friendly;
    EXPECT_EQ(control->msnGetPlayerAlignment(), friendly);
    EXPECT_EQ(control->msnGetRelationToPlayer(&ally), ALIGNMENT_SAME_SIDE);
    EXPECT_EQ(control->msnGetRelationToPlayer(nullptr), ALIGNMENT_NEUTRAL);
    EXPECT_EQ(control->msnGetRelationToPlayerById(6), ALIGNMENT_HOSTILE);
    // No object is registered as 99. Compared as an empty mask it would differ from friendly and
    // come out hostile, so a gone object has to be treated as neutral instead.
    EXPECT_EQ(control->msnGetRelationToPlayerById(99), ALIGNMENT_NEUTRAL);
    EXPECT_EQ(control->msnGetRelation(&ally, &foe), ALIGNMENT_HOSTILE);
    EXPECT_EQ(control->msnGetRelation(&ally, nullptr), ALIGNMENT_NEUTRAL);
    EXPECT_EQ(control->msnGetRelationById(5, 6), ALIGNMENT_HOSTILE);
    EXPECT_EQ(control->msnGetRelationById(5, 42), ALIGNMENT_NEUTRAL);
}

TEST_F(SidesTest, AModeOverridingCompareAlignmentChangesEveryRelation) {
    control->Exit();
    control.reset(new EveryoneNeutralControl);
    control->Init();
    FakeFormationObject ally, foe;
    ally.flags = static_cast<int>(friendly);
    foe.flags = static_cast<int>(enemy);
    ally.Register(obj, 5);
    foe.Register(obj, 6);
    control->playerAlignment = friendly;
    // Under the normal comparison ally would be on the player's side and foe hostile, so four
    // neutral answers show that each call reaches the override.
    MissionControlInterface* msn = control.get();
    EXPECT_EQ(msn->msnGetRelationToPlayerById(6), ALIGNMENT_NEUTRAL);
    EXPECT_EQ(msn->msnGetRelationToPlayer(&ally), ALIGNMENT_NEUTRAL);
    EXPECT_EQ(msn->msnGetRelationById(5, 6), ALIGNMENT_NEUTRAL);
    EXPECT_EQ(msn->msnGetRelation(&ally, &foe), ALIGNMENT_NEUTRAL);
}
