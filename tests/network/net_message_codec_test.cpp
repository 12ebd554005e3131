/*
 * Checks the byte format of network messages: how runs in a payload are packed and unpacked, how
 * the header is laid out, and which received messages are refused. Payloads are packed by the Pack
 * helper or by hand, Message puts a header in front, and CheckReceivedNetMessage judges the result
 * against the player id given for the connection. The sending side goes through NetOutgoingQueue,
 * whose Flush hands finished records to a sink, so that one can be compared byte for byte and then
 * fed back into the check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/DirectPlay/message_queues.h"
#include "lib/DirectPlay/net_message_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(uint8_t value, int count) { return Bytes(static_cast<size_t>(count), value); }

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The capacity limits the packed size, not the input, so a payload longer than a slot can still be
// packed here when it is mostly runs; the "unpacks past a slot" case is built that way. A failed
// pack returns -1, which is reported and turned into an empty result, since casting it to size_t
// would ask for a huge buffer.
Bytes Pack(const Bytes& payload) {
    Bytes out(NET_MAX_PAYLOAD);
    int length = PackNetPayload(payload.data(), static_cast<int>(payload.size()), out.data(), NET_MAX_PAYLOAD);
    EXPECT_GE(length, 0);
    out.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return out;
}

// A message as it would arrive: header then the given (already packed) payload bytes.
Bytes Message(uint32_t sender, uint32_t kind, uint32_t type, const Bytes& packed, int lengthField = -1) {
    Bytes bytes(NET_MESSAGE_HEADER_SIZE);
    // With lengthField left at -1 the header states the real packed size. Another value makes the
    // header lie: 40 over a single payload byte gives a message that claims more than came.
    NetMessageHeader header{sender, kind, type, 0x28,
                            lengthField < 0 ? static_cast<uint32_t>(packed.size()) : static_cast<uint32_t>(lengthField)};
    WriteNetMessageHeader(header, bytes.data());
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

}  // namespace

// A 0x00 or 0xFF byte is followed by a count of how often it occurs, even for a single one, and
// other bytes stand as they are. A count goes up to 0x7F, so a longer run is split: 200 zeros
// become 127 + 73, which is 00 7F 00 49, and 128 full bytes become 127 + 1. Each row is also
// unpacked again and must give back the payload.
TEST(NetMessagePacking, PacksTheRunsOfZeroAndFullBytes) {
    struct Case {
        Bytes payload;
        Bytes packed;
    } cases[] = {
        {{0x41, 0, 0, 0, 0x42}, {0x41, 0x00, 0x03, 0x42}},
        {{0xFF}, {0xFF, 0x01}},
        {Repeat(0, 200), {0x00, 0x7F, 0x00, 0x49}},
        {{0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
        {Repeat(0xFF, 128), {0xFF, 0x7F, 0xFF, 0x01}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.payload), c.packed);
        Bytes out(NET_MAX_PAYLOAD);
        int length = UnpackNetPayload(c.packed.data(), static_cast<int>(c.packed.size()), out.data(), NET_MAX_PAYLOAD);
        ASSERT_EQ(length, static_cast<int>(c.payload.size()));
        out.resize(static_cast<size_t>(length));
        EXPECT_EQ(out, c.payload);
    }
}

TEST(NetMessagePacking, RefusesWhatWouldPassASlot) {
    // alternating 00 41 grows by half when packed
    Bytes growing;
    for (int i = 0; i < 6000; ++i) growing.push_back(i % 2 ? 0x41 : 0x00);
    Bytes out(NET_MAX_PAYLOAD);
    // Each pair 00 41 becomes 00 01 41, so 6000 bytes would need 9000, and packing answers -1
    // instead of cutting the output short.
    EXPECT_EQ(PackNetPayload(growing.data(), 6000, out.data(), NET_MAX_PAYLOAD), -1);
    // a count missing at the end, and a run that unpacks past the capacity
    const uint8_t noCount[] = {0x41, 0x00};
    EXPECT_EQ(MeasureUnpackedNetPayload(noCount, 2), -1);
    EXPECT_EQ(UnpackNetPayload(noCount, 2, out.data(), NET_MAX_PAYLOAD), -1);
    const uint8_t run[] = {0x00, 0x7F};
    // The two bytes stand for 127 zeros, which do not fit in the 100 bytes offered.
    EXPECT_EQ(UnpackNetPayload(run, 2, out.data(), 100), -1);

    NetOutgoingQueue queue;
    queue.Enable();
    EXPECT_FALSE(queue.Queue(0, NET_MSG_MODE_MESSAGE, 6000, growing.data(), 0xA8));
    // These zeros would pack into very little, so the refusal has to come from the unpacked
    // length: the receiver must be able to unpack the message into one slot.
    Bytes zeros = Repeat(0, NET_MAX_PAYLOAD + 1);
    EXPECT_FALSE(queue.Queue(0, NET_MSG_MODE_MESSAGE, NET_MAX_PAYLOAD + 1, zeros.data(), 0xA8));
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(NetMessageHeader, ChatFromPlayerSevenIsTheseBytes) {
    NetOutgoingQueue queue;
    queue.Enable();
    // The sink is passed without a context and its lambda captures nothing, so the record is
    // handed out through a static. It is cleared first because a static outlives a single run of
    // the test.
    static Bytes sent;
    sent.clear();
    queue.SetSink([](void*, uint32_t target, const uint8_t* record, int size, uint32_t flags) {
        EXPECT_EQ(target, 0u);
        EXPECT_EQ(flags, 0x28u);
        sent.assign(record, record + size);
    }, nullptr);
    ASSERT_TRUE(queue.Queue(0, NET_MSG_CHAT, 3, "hi", 0x28));
    // The sender is given at the flush and not when queueing; the 7 here becomes the first four
    // bytes of the record. The header's five fields are little-endian, and the last one holds the
    // packed length, 4, although "hi" with its terminator is 3 bytes.
    queue.Flush(7);
    Bytes expected = {0x07, 0x00, 0x00, 0x00, 0x11, 0x00, 0xFF, 0xFF, 0x06, 0x00, 0x00, 0x00,
                      0x28, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x68, 0x69, 0x00, 0x01};
    EXPECT_EQ(sent, expected);

    NetMessageHeader header{};
    int length = 0;
    EXPECT_EQ(CheckReceivedNetMessage(sent.data(), static_cast<int>(sent.size()), 7, &header, &length), NET_MESSAGE_ACCEPTED);
    // The length handed back is the unpacked one, 3, while the header on the wire says 4.
    EXPECT_EQ(length, 3);
    EXPECT_EQ(header.type, static_cast<uint32_t>(NET_MSG_CHAT));
}

TEST(NetMessageChecks, RefusesEveryRogueMessage) {
    const uint32_t player = 5;
    Bytes bigZeros = Pack(Repeat(0, NET_MAX_PAYLOAD + 1));
    // Three words, then a fourth that announces 20 bytes of data, of which just 4 follow.
    Bytes register20 = Pack({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 20, 0, 0, 0, 1, 2, 3, 4});
    // The stated size of 40 matches the 40 bytes that follow, so the refusal is about the size
    // itself and not about missing data.
    Bytes stateBadSize = Pack(Join({{1, 0, 0, 0, 40, 0, 0, 0}, Repeat(0, 40)}));
    struct Case {
        const char* what;
        Bytes bytes;
        NetMessageVerdict verdict;
    } cases[] = {
        {"under 20 bytes", Bytes(19, 0x11), NET_MESSAGE_SHORTER_THAN_HEADER},
        {"a kind posing as a player event", Message(player, 0xFFFF0007u, NET_MSG_CHAT, {0x61, 0x00, 0x01}), NET_MESSAGE_WRONG_KIND},
        {"sender not the connection's", Message(9, NET_MESSAGE_KIND, NET_MSG_CHAT, {0x61, 0x00, 0x01}), NET_MESSAGE_WRONG_SENDER},
        {"length beyond what came", Message(player, NET_MESSAGE_KIND, NET_MSG_CHAT, {0x61}, 40), NET_MESSAGE_LENGTH_MISMATCH},
        {"length short of what came", Message(player, NET_MESSAGE_KIND, NET_MSG_CHAT, {0x61, 0x62}, 1), NET_MESSAGE_LENGTH_MISMATCH},
        {"longer than a slot", Message(player, NET_MESSAGE_KIND, NET_MSG_CHAT, Repeat(0x41, NET_MAX_PAYLOAD + 1)), NET_MESSAGE_TOO_LONG},
        {"unpacks past a slot", Message(player, NET_MESSAGE_KIND, NET_MSG_MODE_MESSAGE, bigZeros), NET_MESSAGE_TOO_LONG},
        {"type 0", Message(player, NET_MESSAGE_KIND, 0, {0x61}), NET_MESSAGE_UNKNOWN_TYPE},
        {"type 28", Message(player, NET_MESSAGE_KIND, 28, {0x61}), NET_MESSAGE_UNKNOWN_TYPE},
        {"packing ends without a count", Message(player, NET_MESSAGE_KIND, NET_MSG_CHAT, {0x61, 0x00}), NET_MESSAGE_COUNT_MISSING},
        {"chat without payload", Message(player, NET_MESSAGE_KIND, NET_MSG_CHAT, {}), NET_MESSAGE_SHORT_FOR_TYPE},
        {"clock answer of 7 bytes", Message(player, NET_MESSAGE_KIND, NET_MSG_CLOCK_REPLY, {1, 2, 3, 4, 5, 6, 7}), NET_MESSAGE_SHORT_FOR_TYPE},
        {"object message short of its ids", Message(player, NET_MESSAGE_KIND, NET_MSG_OBJECT_MESSAGE, {1, 2, 3, 4, 5, 6, 7, 8}), NET_MESSAGE_SHORT_FOR_TYPE},
        {"register stating more create data than came", Message(player, NET_MESSAGE_KIND, NET_MSG_OBJECT_REGISTER, register20), NET_MESSAGE_SHORT_FOR_TYPE},
        {"snapshot of a size no object sends", Message(player, NET_MESSAGE_KIND, NET_MSG_OBJECT_STATE, stateBadSize), NET_MESSAGE_SHORT_FOR_TYPE},
        {"file check short of its name", Message(player, NET_MESSAGE_KIND, NET_MSG_FILE_CHECK, Pack(Repeat(0x41, 271))), NET_MESSAGE_SHORT_FOR_TYPE},
    };
    for (const Case& c : cases) {
        NetMessageHeader header{};
        // A refused message must leave the caller's length untouched; -7 is a value no check would
        // produce, so a stray write shows up.
        int length = -7;
        EXPECT_EQ(CheckReceivedNetMessage(c.bytes.data(), static_cast<int>(c.bytes.size()), player, &header, &length), c.verdict)
            << c.what;
        EXPECT_EQ(length, -7) << c.what;
    }
    // the missing-payload type passes with length 0
    Bytes missing = Message(player, NET_MESSAGE_KIND, NET_MSG_CHUNK_MISSING, {});
    // An empty payload is not wrong in itself: chat without one is refused above, but this type
    // has nothing to carry. The call also shows that both output pointers may be null.
    EXPECT_EQ(CheckReceivedNetMessage(missing.data(), static_cast<int>(missing.size()), player, nullptr, nullptr), NET_MESSAGE_ACCEPTED);
}
