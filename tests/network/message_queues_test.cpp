#include <gtest/gtest.h>

#include <vector>

#include "lib/DirectPlay/message_queues.h"
#include "lib/DirectPlay/net_message_codec.h"

TEST(NetIncomingQueue, OverflowGoesToRingOneThenIsDroppedAndCounted) {
    NetIncomingQueue queue;
    queue.Enable();
    int stored = 0;
    for (uint32_t i = 0; i < 600; ++i) {
        // numbered in bytes that never need packing, then two zero bytes packed
        uint8_t packed[4] = {static_cast<uint8_t>(i % 200 + 1), static_cast<uint8_t>(i / 200 + 1), 0x00, 0x02};
        NetMessageHeader header{3, NET_MESSAGE_KIND, NET_MSG_MODE_MESSAGE, 0xA8, 4};
        stored += queue.Store(header, packed) ? 1 : 0;
    }
    EXPECT_EQ(stored, 512);
    EXPECT_EQ(queue.GetDropped(), 88);

    std::vector<uint8_t> payload(NET_MAX_PAYLOAD);
    NetMessageHeader header{};
    for (uint32_t i = 0; i < 512; ++i) {
        ASSERT_TRUE(queue.Take(&header, payload.data())) << i;
        // ring 2 holds the first 256 in order, ring 1 the next 256
        ASSERT_EQ(header.length, 4u);
        EXPECT_EQ((payload[0] - 1) + 200 * (payload[1] - 1), static_cast<int>(i));
        EXPECT_EQ(payload[2], 0);
        EXPECT_EQ(payload[3], 0);
    }
    EXPECT_FALSE(queue.Take(&header, payload.data()));
}

// A slot freed in ring 2 while ring 1 still holds what overflowed: what comes next is still
// taken after it, whether taken between the stores or once they are all in.
TEST(NetIncomingQueue, RecordsAreTakenInTheOrderTheyCameAcrossAnOverflow) {
    for (bool takeBetween : {true, false}) {
        NetIncomingQueue queue;
        queue.Enable();
        std::vector<uint8_t> payload(NET_MAX_PAYLOAD);
        NetMessageHeader header{};
        auto store = [&](uint32_t number) {
            return queue.Store(NetMessageHeader{number, 0xFFFF0009u, 0, 0, 0}, nullptr);
        };
        std::vector<uint32_t> taken;
        for (uint32_t i = 1; i <= 256; ++i) ASSERT_TRUE(store(i));
        ASSERT_TRUE(store(257));  // ring 2 is full: into ring 1
        if (takeBetween) {
            ASSERT_TRUE(queue.Take(&header, payload.data()));
            taken.push_back(header.sender);
        }
        ASSERT_TRUE(store(258));
        ASSERT_TRUE(store(259));
        while (queue.Take(&header, payload.data())) {
            taken.push_back(header.sender);
            if (header.sender == 100) {
                ASSERT_TRUE(store(260));  // came while the rings were being emptied
            }
        }
        ASSERT_EQ(taken.size(), 260u) << takeBetween;
        for (uint32_t i = 0; i < taken.size(); ++i) ASSERT_EQ(taken[i], i + 1) << "taking between: " << takeBetween;
        // ring 1 emptied, ring 2 takes again
        ASSERT_TRUE(store(261));
        ASSERT_TRUE(queue.Take(&header, payload.data()));
        EXPECT_EQ(header.sender, 261u);
    }
}

// Order gives way to keeping: with ring 1 full, a slot freed in ring 2 takes the next record.
TEST(NetIncomingQueue, ARecordIsKeptOutOfOrderRatherThanDroppedWhileRingTwoHasRoom) {
    NetIncomingQueue queue;
    queue.Enable();
    for (uint32_t i = 1; i <= 512; ++i) ASSERT_TRUE(queue.Store(NetMessageHeader{i, 0xFFFF0009u, 0, 0, 0}, nullptr));
    std::vector<uint8_t> payload(NET_MAX_PAYLOAD);
    NetMessageHeader header{};
    ASSERT_TRUE(queue.Take(&header, payload.data()));
    EXPECT_TRUE(queue.Store(NetMessageHeader{513, 0xFFFF0009u, 0, 0, 0}, nullptr));
    EXPECT_FALSE(queue.Store(NetMessageHeader{514, 0xFFFF0009u, 0, 0, 0}, nullptr));
    EXPECT_EQ(queue.GetDropped(), 1);
    EXPECT_EQ(queue.GetCount(), 512);
}

TEST(NetIncomingQueue, PlayerEventsTravelAsHeadersOnly) {
    NetIncomingQueue queue;
    queue.Enable();
    ASSERT_TRUE(queue.Store(NetMessageHeader{42, 0xFFFF0007u, 0, 0, 0}, nullptr));
    std::vector<uint8_t> payload(NET_MAX_PAYLOAD);
    NetMessageHeader header{};
    ASSERT_TRUE(queue.Take(&header, payload.data()));
    EXPECT_EQ(header.sender, 42u);
    EXPECT_EQ(header.kind, 0xFFFF0007u);
    EXPECT_EQ(header.length, 0u);
}

TEST(NetOutgoingQueue, AFullRingIsSentBeforeTheNextMessage) {
    NetOutgoingQueue queue;
    queue.Enable();
    static std::vector<uint32_t> sentTypes;
    sentTypes.clear();
    queue.SetSink([](void*, uint32_t, const uint8_t* record, int size, uint32_t) {
        NetMessageHeader header{};
        ASSERT_TRUE(ReadNetMessageHeader(record, size, &header));
        sentTypes.push_back(header.type);
    }, nullptr);
    const uint8_t value = 1;
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(queue.Queue(0, NET_MSG_READY, 1, &value, 0xA8));
    EXPECT_TRUE(sentTypes.empty());
    ASSERT_TRUE(queue.Queue(0, NET_MSG_SESSION_FLAG, 1, &value, 0xA8));
    EXPECT_EQ(sentTypes.size(), 256u);
    EXPECT_EQ(queue.GetCount(), 1);
    queue.Flush(1);
    ASSERT_EQ(sentTypes.size(), 257u);
    EXPECT_EQ(sentTypes.back(), static_cast<uint32_t>(NET_MSG_SESSION_FLAG));
}
