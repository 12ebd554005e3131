// The object manager's table of entries by id: found by id, walked in ascending order from any id,
// whatever pages the ids fall in and however many come and go.
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "host/components/object_id_table.h"

namespace {

std::vector<std::pair<int, int*>> _Walk(const ObjectIdTable<int>& table, int from) {
    std::vector<std::pair<int, int*>> seen;
    table.ForEachFrom(from, [&](int id, int* value) { seen.push_back({id, value}); });
    return seen;
}

TEST(ObjectIdTableTest, FindsAndWalksIdsInOrderAcrossPagesAsTheyComeAndGo) {
    ObjectIdTable<int> table;
    int values[6] = {};
    const int ids[6] = {1, 2, 1023, 1024, 5000, 70000};
    for (int i = 5; i >= 0; --i) table.Set(ids[i], &values[i]);  // the order of setting does not matter
    for (int i = 0; i < 6; ++i) EXPECT_EQ(table.Find(ids[i]), &values[i]) << ids[i];
    for (int id : {-1, 0, 3, 1025, 4999, 70001, INT_MAX, INT_MIN}) EXPECT_EQ(table.Find(id), nullptr) << id;

    using Seen = std::vector<std::pair<int, int*>>;
    EXPECT_EQ(_Walk(table, 0), (Seen{{1, &values[0]}, {2, &values[1]}, {1023, &values[2]}, {1024, &values[3]},
                                     {5000, &values[4]}, {70000, &values[5]}}));
    EXPECT_EQ(_Walk(table, 1024), (Seen{{1024, &values[3]}, {5000, &values[4]}, {70000, &values[5]}}));
    EXPECT_EQ(_Walk(table, 1025), (Seen{{5000, &values[4]}, {70000, &values[5]}}));
    EXPECT_EQ(_Walk(table, -7).size(), 6u);
    EXPECT_TRUE(_Walk(table, 70001).empty());
    EXPECT_TRUE(_Walk(table, INT_MAX).empty());

    // Gone ids are neither found nor walked; a page emptied and filled again serves as before.
    table.Set(1023, nullptr);
    table.Set(5000, nullptr);
    table.Set(5000, nullptr);  // twice: nothing to clear the second time
    table.Set(-5, &values[0]);  // no slot: ignored
    EXPECT_EQ(table.Find(5000), nullptr);
    EXPECT_EQ(_Walk(table, 0), (Seen{{1, &values[0]}, {2, &values[1]}, {1024, &values[3]}, {70000, &values[5]}}));
    table.Set(5001, &values[4]);
    EXPECT_EQ(table.Find(5001), &values[4]);
    EXPECT_EQ(_Walk(table, 1025), (Seen{{5001, &values[4]}, {70000, &values[5]}}));

    table.Clear();
    EXPECT_TRUE(_Walk(table, 0).empty());
    EXPECT_EQ(table.Find(1), nullptr);
}

}  // namespace
