// The shared weighted choice list: draws by weight through RND's scripted values.
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"

// Draws are scripted, so each pick is fixed by the running totals of the weights, here 1, 3 and
// 10. A pair is picked while the draw is below its total: 2.9 gives 20, 3 gives 30, and 10 gives
// -1. The first test uses the shared list, so it clears it before and after.
TEST_F(MissionTest, WeightedChoicePicksByWeight) {
    StartHost();
    WeightedChoiceListClass& list = g_ChoiceList;
    list.Clear();
    list.Add(10, 1);
    list.Add(20, 2);
    list.Add(30, 7);
    EXPECT_EQ(list.total, 10);
    const struct {
        double draw;
        int value;
    } cases[] = {{0, 10}, {1, 20}, {2, 20}, {2.9, 20}, {3, 30}, {9, 30}, {9.99, 30}, {10, -1}};
    for (const auto& c : cases) {
        host->Random().Script({c.draw});
        EXPECT_EQ(list.Pick(), c.value) << "draw " << c.draw;
    }
    // Picking leaves the pair in the list.
    EXPECT_EQ(list.pairs.count, 3);
    list.Clear();
}

TEST_F(MissionTest, WeightedChoiceIgnoresWeightsBelowOneAndFindsTheFirstPair) {
    StartHost();
    WeightedChoiceListClass list;
    list.Add(5, 0);
    list.Add(5, -3);
    EXPECT_EQ(list.pairs.count, 0);
    EXPECT_EQ(list.Pick(), -1);
    list.Add(7, 4);
    list.Add(7, 9);
    // Find returns the first pair's weight, yet both pairs count towards the total.
    EXPECT_EQ(list.Find(7), 4);
    EXPECT_EQ(list.Find(8), -1);
    EXPECT_EQ(list.total, 13);
    list.Clear();
    EXPECT_EQ(list.total, 0);
}
