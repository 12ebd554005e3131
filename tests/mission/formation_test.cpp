// The formation table through MSN slots 67 to 72.
#include <vector>

#include "tests/mission/mission_fixture.h"

namespace {

// Eight formation types feed both tests below, one per rule: base level zero, missing or too high,
// a command object, a large tree, and levels with or without layouts. Sections count from 1 and
// the lookups from 0, so [FormationType004] is type 3. The fixture writes this text to disk,
// starts the control on it and asks its questions through the interface pointer. The expected
// numbers further down are worked out from these sizes, so a change here must be carried into
// them.
const char* const FORMATIONS =
    "[FormationType001]\nName=Four\nLevel[01].Name=A\nLevel[02].Name=B\nLevel[03].Name=C\nLevel[04].Name=D\n"
    "Level[01].Size=1\nLevel[02].Size=1\nLevel[03].Size=1\n"
    "[FormationType002]\nName=BaseZero\nBaseLevel=0\nLevel[01].Name=A\nLevel[02].Name=B\n"
    "Level[01].Size=2\nLevel[02].Size=2\n"
    "[FormationType003]\nName=BaseFive\nBaseLevel=5\nLevel[01].Name=A\nLevel[02].Name=B\n"
    "Level[01].Size=2\nLevel[02].Size=2\n"
    "[FormationType004]\nName=TwoByTwo\nLevel[01].Name=Flight\nLevel[02].Name=Element\n"
    "Level[01].Size=2\nLevel[02].Size=2\n"
    "[FormationType005]\nName=Commanded\nLevel[01].Name=Flight\nLevel[01].Size=2\n"
    "Level[01].HasCommandObject=true\nLevel[02].Name=Element\nLevel[02].Size=2\n"
    "[FormationType006]\nName=Big\nLevel[01].Name=A\nLevel[02].Name=B\nLevel[03].Name=C\n"
    "Level[01].Size=4\nLevel[02].Size=4\nLevel[03].Size=4\n"
    "[FormationType007]\nName=Choices\nBaseLevel=1\nLevel[01].Name=Flight\nLevel[01].Size=2\n"
    "Level[01].Formation[01]=Wide\nLevel[01].Formation[02]=Stack\nLevel[02].Name=Element\nLevel[02].Size=3\n"
    "[FormationType008]\nName=NoLayouts\nLevel[01].Name=Flight\nLevel[01].Size=2\n"
    "[Wide]\nPosition[01].Offset=0,0,0\nPosition[02].Offset=10,0,0\nPosition[02].Heading=90\n"
    "Position[03].Offset=20,0\nPosition[04].Offset=30,0,5\nPosition[04].Heading=-45\n"
    "[Stack]\nPosition[01].Offset=0,100,0\nPosition[01].Heading=180\n";

// The control reads its files while it starts, so both must be written before InitControl.
// MissionControl.ini comes into it because its FormationFile key names the table.
class FormationTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nFormationFile=Formations.ini\n");
        WriteData("Formations.ini", FORMATIONS);
        InitControl();
        msn = control.get();
    }
    // Collects the places of a type by asking for member 0, 1, 2 and so on until the null pointer
    // that marks the end. The length of the result is thereby the member count.
    std::vector<std::vector<int>> Places(int type) {
        std::vector<std::vector<int>> places;
        for (int member = 0;; ++member) {
            const int16_t* place = msn->msnGetFormationMemberPlace(type, member);
            if (!place) return places;
            places.push_back({place[0], place[1], place[2], place[3]});
        }
    }
    MissionControlInterface* msn = nullptr;
};

}  // namespace

// Checks the lookup by name, which ignores case, then the numbers derived from each type's levels.
// BaseLevel counts from 1 in the file and is clamped into an index: 1 gives 0, 0 gives 0 as well,
// and 5 with two levels gives 1. Without the key the last level is the base.
TEST_F(FormationTest, LevelsBaseLevelsAndMemberTables) {
    EXPECT_EQ(msn->msnFindFormation("twobytwo"), 3);
    EXPECT_EQ(msn->msnFindFormation("TwoByTwo"), 3);  // found at the cursor
    EXPECT_EQ(msn->msnFindFormation(""), -1);
    EXPECT_EQ(msn->msnFindFormation("Vic"), -1);

    // A level's size is the member count below and including it, so TwoByTwo has 2 x 2 = 4 at
    // level 0 and 2 at level 1. Commanded adds one for its command object: 1 + 2 x 2 = 5. Big
    // keeps its full level size of 4 x 4 x 4 = 64, while its member table stops at 31.
    struct Case {
        const char* name;
        int levels;
        int baseIndex;
        int members;
        int levelSize0;
        int levelSize1;
    } cases[] = {
        {"Four", 3, 2, 1, 1, 1},       {"BaseZero", 2, 0, 4, 4, 2},  {"BaseFive", 2, 1, 4, 4, 2},
        {"TwoByTwo", 2, 1, 4, 4, 2},   {"Commanded", 2, 1, 5, 5, 2}, {"Big", 3, 2, 31, 64, 16},
        {"Choices", 2, 0, 6, 6, 3},    {"NoLayouts", 1, 0, 2, 2, 1},
    };
    for (const Case& c : cases) {
        int type = msn->msnFindFormation(c.name);
        ASSERT_GE(type, 0) << c.name;
        EXPECT_EQ(msn->msnGetFormationLevelCount(type), c.levels) << c.name;
        EXPECT_EQ(control->formations.types[type].baseLevelIndex, c.baseIndex) << c.name;
        EXPECT_EQ(static_cast<int>(Places(type).size()), c.members) << c.name;
        EXPECT_EQ(msn->msnGetFormationLevelSize(type, 0), c.levelSize0) << c.name;
        EXPECT_EQ(msn->msnGetFormationLevelSize(type, 1), c.levelSize1) << c.name;
    }
    // The place in the last level runs fastest, like the lowest digit of a number.
    EXPECT_EQ(Places(3), (std::vector<std::vector<int>>{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}));
    // The command object takes place 0 of the first level for itself, which moves the two elements
    // to places 1 and 2.
    EXPECT_EQ(Places(4), (std::vector<std::vector<int>>{
                             {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}}));
    // Index 30 is the last entry of the table of 31, and 30 = 1 x 16 + 3 x 4 + 2 gives the places
    // 1, 3, 2.
    EXPECT_EQ(Places(5)[30], (std::vector<int>{1, 3, 2, 0}));
    // Out of range: the neutral answers.
    EXPECT_EQ(msn->msnGetFormationLevelCount(8), -1);
    EXPECT_EQ(msn->msnGetFormationLevelCount(-1), -1);
    EXPECT_EQ(msn->msnGetFormationLevelSize(8, 0), 1);
    EXPECT_EQ(msn->msnGetFormationLevelSize(3, 2), 1);
    EXPECT_EQ(msn->msnGetFormationMemberPlace(3, 4), nullptr);
    EXPECT_EQ(control->formations.GetBaseSize(3), 2);
}

// The first level of Choices has the layouts Wide and Stack, the second has none, so the first
// choice alone decides the results. The offset is taken by a counter c, which here is 2 x first
// place + second place, while the heading is taken by the first place. That is why the -45 degrees
// of Wide's fourth position turn up in no row.
TEST_F(FormationTest, OffsetsAndHeadingsFromTheChosenLayoutsClamped) {
    const float degrees = 0.017453292f;
    struct Case {
        int member;
        int16_t choice;
        float x, y, z, heading;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},                  // (0,0): c 0
        {1, 0, 10, 0, 0, 0},                 // (0,1): c 1
        {2, 0, 20, 0, 0, 0},                 // (0,2): c 2, z 0 when missing
        {3, 0, 20, 0, 0, 90 * degrees},      // (1,0): c 2 as well; heading of place 1
        {4, 0, 30, 0, 5, 90 * degrees},      // (1,1): c 3
        {5, 0, 30, 0, 5, 90 * degrees},      // (1,2): c 4 beyond the last position
        {4, 9, 0, 100, 0, 180 * degrees},    // a choice beyond the last layout: the last
        {4, -3, 30, 0, 5, 90 * degrees},     // a negative choice: the first
    };
    int type = msn->msnFindFormation("Choices");
    for (const Case& c : cases) {
        int16_t choices[4] = {c.choice, 0, 0, 0};
        // The sevens are values that no expected result has, so an output left unwritten would
        // fail the comparison.
        float out[3] = {7, 7, 7}, heading = 7;
        msn->msnGetFormationOffset(type, c.member, choices, out);
        msn->msnGetFormationHeading(type, c.member, choices, &heading);
        EXPECT_EQ(out[0], c.x) << "member " << c.member << " choice " << c.choice;
        EXPECT_EQ(out[1], c.y) << "member " << c.member << " choice " << c.choice;
        EXPECT_EQ(out[2], c.z) << "member " << c.member << " choice " << c.choice;
        EXPECT_EQ(heading, c.heading) << "member " << c.member << " choice " << c.choice;
    }
    float out[3] = {7, 7, 7}, heading = 7;
    int16_t none[4] = {};
    // Choices has the members 0 to 5, so 6 is the first one beyond the end, and 42 lies beyond the
    // eight types. Both calls still write zeros over the sevens.
    msn->msnGetFormationOffset(type, 6, none, out);
    msn->msnGetFormationHeading(42, 0, none, &heading);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(heading, 0.0f);
    // A level without layouts adds nothing.
    msn->msnGetFormationOffset(msn->msnFindFormation("NoLayouts"), 1, none, out);
    EXPECT_EQ(out[0], 0.0f);
}
