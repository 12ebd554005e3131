// The list, pointer array, record block and string buffer with their cursors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/containers.h"
#include "tests/core/core_fixture.h"

namespace {

using ContainerTest = CoreHostTest;

struct Named {
    const char* name;
    int value;
};

// Follows the links from head instead of using the cursor, so the order can be checked without
// disturbing the position under test.
std::vector<int> _Values(ListClass<Named>& list) {
    std::vector<int> values;
    for (ListNode* node = list.head; node; node = node->next) values.push_back(static_cast<Named*>(node->item)->value);
    return values;
}

TEST_F(ContainerTest, ListAppendRemoveAndCursorSteps) {
    Named a{"Alpha", 1}, b{"Bravo", 2}, c{"Charlie", 3};
    ListClass<Named> list;
    ASSERT_TRUE(list.Append(&a));
    EXPECT_EQ(list.head, list.tail);
    EXPECT_EQ(list.cursor, list.head);
    EXPECT_EQ(list.index, 0);
    list.Append(&b);
    list.Append(&c);
    // Append makes the new node the current one, so the index follows the tail.
    EXPECT_EQ(list.index, 2);

    list.RemoveCurrent();  // the tail: the cursor goes to the new tail
    EXPECT_EQ(list.GetCurrent(), &b);
    EXPECT_EQ(list.index, 1);
    EXPECT_EQ(list.count, 2);

    list.Rewind();
    list.RemoveCurrent();  // the head: the next node takes the same index
    EXPECT_EQ(list.GetCurrent(), &b);
    EXPECT_EQ(list.index, 0);
    list.RemoveCurrent();  // the only node
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.index, -1);
    // With no node left there is no current one, and the call merely has to return.
    list.RemoveCurrent();
}

TEST_F(ContainerTest, ListInsertBeforeAndGoTo) {
    Named a{"Alpha", 1}, b{"Bravo", 2}, c{"Charlie", 3}, d{"Delta", 4};
    ListClass<Named> list;
    list.InsertBefore(&b);  // into an empty list
    EXPECT_EQ(list.index, 0);
    // The inserted node becomes current and takes over the index of the node it was put in front
    // of, here 0.
    list.InsertBefore(&a);  // before the cursor
    EXPECT_EQ(list.index, 0);
    list.GoTo(1);
    list.Append(&d);
    // The list is now Alpha, Bravo, Delta, so index 2 is Delta and Charlie lands between Bravo and
    // Delta.
    list.GoTo(2);
    list.InsertBefore(&c);
    EXPECT_EQ(list.index, 2);
    EXPECT_EQ(_Values(list), (std::vector<int>{1, 2, 3, 4}));

    // The steps share one cursor, so their order matters: each starts where the last one ended. A
    // negative position stops at the head, while 5 runs off the end to index 4 with no current
    // node. The last step then has to find its way back from there.
    struct {
        int position;
        int index;
        Named* item;
    } steps[] = {{3, 3, &d}, {2, 2, &c}, {0, 0, &a}, {-4, 0, &a}, {1, 1, &b}, {5, 4, nullptr}, {2, 2, &c}};
    for (const auto& step : steps) {
        list.GoTo(step.position);
        EXPECT_EQ(list.index, step.index) << "GoTo " << step.position;
        EXPECT_EQ(list.GetCurrent(), step.item) << "GoTo " << step.position;
    }
    list.GoTo(3);
    list.Next();
    EXPECT_EQ(list.GetCurrent(), nullptr);
    list.Rewind();
    // Stepping back from the head leaves the list at index -1 with no current node, the mirror
    // image of stepping past the tail.
    list.Prev();
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.index, -1);
}

TEST_F(ContainerTest, FindByNameSearchesOnFromTheCursorAndWraps) {
    Named items[] = {{"Alpha", 1}, {"Bravo", 2}, {"Charlie", 3}};
    ListClass<Named> list;
    for (Named& item : items) list.Append(&item);

    // The appends left the cursor on Charlie, so the node the search starts from must count as a
    // match as well. Letter case is ignored.
    EXPECT_TRUE(list.FindByName("charlie"));
    EXPECT_EQ(list.index, 2);
    EXPECT_TRUE(list.FindByName("ALPHA")) << "behind the cursor: wraps to the head";
    EXPECT_EQ(list.index, 0);
    EXPECT_FALSE(list.FindByName("Delta"));
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.index, -1);
    // The failed search left no cursor, so this one has to begin without a position.
    EXPECT_TRUE(list.FindByName("Bravo"));
    EXPECT_FALSE(list.FindByName(""));
    EXPECT_EQ(list.index, 1) << "an empty name is never found and moves nothing";
}

TEST_F(ContainerTest, ListNodesAreCountedAndFreedWithTheList) {
    // Blocks are compared with this starting count, because the host may already hold some of its
    // own.
    long before = host->Memory().BlocksOf("HOST");
    {
        Named a{"Alpha", 1};
        ListClass<Named> list;
        ListNode* loose = list.NewNode(&a);
        // A node counts from the moment it is made, even though it has not been linked into the
        // list.
        EXPECT_EQ(list.count, 1);
        list.FreeNode(loose);
        EXPECT_EQ(list.count, 0);
        for (int i = 0; i < 5; ++i) list.Append(&a);
        // Each appended node takes one block. The items are not owned by the list, so the same one
        // can be appended five times.
        EXPECT_EQ(host->Memory().BlocksOf("HOST"), before + 5);
    }
    EXPECT_EQ(host->Memory().BlocksOf("HOST"), before);
}

TEST_F(ContainerTest, PointerArrayGrowsByDoublingBelowItsLimit) {
    PointerArrayClass array;
    int values[9];
    // The first eight additions fill the starting capacity; only the ninth makes the array grow.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(array.Add(&values[i]));
    EXPECT_EQ(array.capacity, 8);
    ASSERT_TRUE(array.Add(&values[8]));
    EXPECT_EQ(array.capacity, 16);
    EXPECT_EQ(array.index, 8);
    EXPECT_EQ(array.Get(8), &values[8]);
    EXPECT_EQ(array.Get(9), nullptr);
    EXPECT_EQ(array.Get(-1), nullptr);

    array.Rewind();
    // Nine steps from index 0 reach 9, one past the last element.
    for (int i = 0; i < 9; ++i) array.Next();
    EXPECT_EQ(array.index, 9);
    array.Next();
    EXPECT_EQ(array.index, 9) << "the cursor stops one past the end";

    PointerArrayClass large;
    ASSERT_TRUE(large.Allocate(32768));
    // The count is set by hand so that the array looks full without 32768 additions; Add then has
    // to grow, and doubling would give 65536.
    large.count = 32768;
    EXPECT_FALSE(large.Grow()) << "65536 is too large";
    EXPECT_FALSE(large.Add(&values[0]));
    EXPECT_EQ(large.count, 32768);
    EXPECT_FALSE(large.Allocate(65535));

    PointerArrayClass fixed;
    ASSERT_TRUE(fixed.Allocate(2));
    // A fixed array keeps its capacity, so the third addition is refused instead of doubling from
    // 2 to 4.
    fixed.fixed = 1;
    EXPECT_TRUE(fixed.Add(&values[0]));
    EXPECT_TRUE(fixed.Add(&values[1]));
    EXPECT_FALSE(fixed.Add(&values[2]));
    fixed.Free();
    // Free resets the cursor but leaves the capacity as it was set.
    EXPECT_EQ(fixed.capacity, 2);
    EXPECT_EQ(fixed.index, -1);
}

// A record that owns memory of its own: all-zero is its empty state.
struct Squadron {
    BlockMemoryClass<int> pilots;
};

TEST_F(ContainerTest, BlockMemoryRecordsAreZeroedAndDestroyRunsTheirCleanUps) {
    long before = host->Memory().BlocksOf("HOST");
    BlockMemoryClass<Squadron> squadrons;
    ASSERT_TRUE(squadrons.Allocate(3));
    EXPECT_EQ(squadrons.index, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(squadrons[i].pilots.data, nullptr);
    ASSERT_TRUE(squadrons[1].pilots.Allocate(4));
    EXPECT_EQ(squadrons[1].pilots[3], 0);
    // One block holds the three records and the other the pilots of record 1.
    EXPECT_EQ(host->Memory().BlocksOf("HOST"), before + 2);
    // Freeing only the outer block would leave the pilots allocated, and the block count below
    // would stay one too high.
    squadrons.Destroy();
    EXPECT_EQ(squadrons.count, 0);
    EXPECT_EQ(squadrons.index, -1);
    EXPECT_EQ(host->Memory().BlocksOf("HOST"), before);

    EXPECT_FALSE(squadrons.Allocate(0));
    EXPECT_EQ(squadrons.data, nullptr);
    // A failed allocation has to leave the count at 0, otherwise the block would claim records it
    // has no memory for.
    host->Memory().FailNextAllocations(1);
    EXPECT_FALSE(squadrons.Allocate(2));
    EXPECT_EQ(squadrons.count, 0);
}

TEST_F(ContainerTest, StringBufferKeepsOneByteFree) {
    StringBufferClass buffer;
    // One byte is added to the size asked for. Strings lie end to end with their terminators, so
    // "abcd" takes 5 of the 10 bytes. "efgh" would take the other 5 and is refused, while "efg"
    // takes 4 and leaves 1.
    ASSERT_TRUE(buffer.Allocate(9));
    EXPECT_EQ(buffer.capacity, 10);
    EXPECT_TRUE(buffer.Append("abcd"));
    EXPECT_STREQ(buffer.GetCurrent(), "abcd");
    EXPECT_EQ(buffer.GetFreeSpace(), 5);
    EXPECT_FALSE(buffer.Append("efgh")) << "it would leave no free byte";
    EXPECT_TRUE(buffer.Append("efg"));
    EXPECT_EQ(buffer.GetFreeSpace(), 1);

    buffer.Rewind();
    std::string walked;
    for (; buffer.HasMore(); buffer.Next()) walked += std::string(buffer.GetCurrent()) + "|";
    EXPECT_EQ(walked, "abcd|efg|");

    // "abcd" and its terminator fill bytes 0 to 4, so the second string starts at byte 5. SeekTo
    // accepts only such starts, and a failed search leaves the cursor at the end.
    char* second = buffer.base + 5;
    EXPECT_TRUE(buffer.SeekTo(second));
    EXPECT_STREQ(buffer.GetCurrent(), "efg");
    EXPECT_FALSE(buffer.SeekTo(buffer.base + 2)) << "the middle of a stored string";
    EXPECT_EQ(buffer.GetCurrent(), buffer.GetEnd());
    EXPECT_FALSE(buffer.SeekTo(nullptr));

    buffer.Clear();
    EXPECT_EQ(buffer.GetFreeSpace(), 10);
    // Text written straight into the buffer is unknown to it until Advance is told its length,
    // here three letters and the terminator.
    std::strcpy(buffer.GetEnd(), "xyz");
    buffer.Advance(4);
    EXPECT_EQ(buffer.GetFreeSpace(), 6);
    buffer.Free();
    EXPECT_EQ(buffer.GetFreeSpace(), 0);
    EXPECT_FALSE(buffer.HasMore());
    EXPECT_FALSE(buffer.Append("a"));
}

}  // namespace
