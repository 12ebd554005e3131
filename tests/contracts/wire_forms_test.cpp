// Records that travel between machines have a wire form written field by field at fixed offsets,
// little-endian, whatever the struct's layout in memory; a reader accepts only what actually
// arrived and never reads a text past the data or its field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "interfaces/net_records.h"
#include "interfaces/weapon_types.h"

namespace {

// Records are written to byte buffers, the bytes are checked at their offsets, and the buffers are
// read back, also when cut short or left without a terminator. This helper builds the weapon
// announcement that two of the tests share, with negative, fractional and multi-byte values so
// that a wrong sign, width or byte order shows. The other tests cover message headers, object
// references, player information and single floating-point values. Writers and readers must agree
// on every offset, so a layout change has to be made on both sides and in the numbers here.
WeaponCreateRecord _Announcement() {
    WeaponCreateRecord record{};
    record.typeIndex = -1;
    record.resolveFlag = 1;
    record.modelType = -1;
    record.position[0] = 1234.5;
    record.position[1] = -2.25;
    record.position[2] = 3000.0;
    record.angles[0] = 0.1f;
    record.angles[1] = 3.0f;
    record.angles[2] = -0.5f;
    record.bodyVelocity[1] = 250.0f;
    record.launchPlayerId = 0x01020304u;
    record.storeObjectId = 77;
    std::strcpy(record.typeName, "DART-9");
    return record;
}

TEST(WireForms, StoreAnnouncementIsWrittenAtItsFixedOffsetsAndReadBack) {
    WeaponCreateRecord record = _Announcement();
    // The 0xEE fill makes any byte that the writer skips or overruns visible in the checks below.
    std::vector<uint8_t> bytes(WEAPON_CREATE_RECORD_WIRE_MAX, 0xEE);
    int size = WriteWeaponCreateRecord(record, bytes.data(), static_cast<int>(bytes.size()));
    // The fixed part takes 72 bytes, then come the six letters of DART-9 and the terminator, 79 in
    // all.
    ASSERT_EQ(size, 72 + 6 + 1);

    EXPECT_EQ(WireGetU32(&bytes[0]), 0xFFFFFFFFu);
    EXPECT_EQ(WireGetU16(&bytes[4]), 1);
    EXPECT_EQ(bytes[6], 0);  // unused bytes are zero, not leftovers of the struct
    EXPECT_EQ(WireGetU32(&bytes[12]), 0u);
    EXPECT_EQ(WireGetF64(&bytes[16]), 1234.5);
    // The angles start at 40, after three 8-byte positions from 16, so angles[1] is at 44. The
    // body velocity follows at 52, which puts its element 1 at 56.
    EXPECT_EQ(WireGetF32(&bytes[44]), 3.0f);
    EXPECT_EQ(WireGetF32(&bytes[56]), 250.0f);
    EXPECT_EQ(bytes[64], 0x04);  // little-endian whatever the host
    EXPECT_EQ(WireGetU32(&bytes[68]), 77u);
    // Seven bytes are compared so that the terminator is included.
    EXPECT_EQ(std::memcmp(&bytes[72], "DART-9", 7), 0);
    EXPECT_EQ(bytes[size], 0xEE);  // nothing beyond the name's terminator

    WeaponCreateRecord back{};
    ASSERT_TRUE(ReadWeaponCreateRecord(bytes.data(), size, &back));
    EXPECT_EQ(back.typeIndex, -1);
    EXPECT_EQ(back.resolveFlag, 1);
    EXPECT_EQ(back.modelType, -1);
    EXPECT_EQ(back.position[1], -2.25);
    EXPECT_EQ(back.angles[2], -0.5f);
    EXPECT_EQ(back.launchPlayerId, 0x01020304u);
    EXPECT_EQ(back.storeObjectId, 77);
    EXPECT_STREQ(back.typeName, "DART-9");
}

TEST(WireForms, StoreAnnouncementReaderBoundsWhatArrived) {
    WeaponCreateRecord record = _Announcement();
    uint8_t bytes[WEAPON_CREATE_RECORD_WIRE_MAX];
    int size = WriteWeaponCreateRecord(record, bytes, sizeof bytes);

    WeaponCreateRecord untouched{};
    untouched.storeObjectId = 5;
    // One byte less than the fixed part is refused, and the 5 set above shows that a refused read
    // leaves the output record alone.
    EXPECT_FALSE(ReadWeaponCreateRecord(bytes, 71, &untouched));
    EXPECT_EQ(untouched.storeObjectId, 5);

    struct Case {
        int size;
        const char* name;
    };
    // A name cut by the end of the data keeps what arrived; an unterminated name filling the
    // rest of a long message stops at the field's 63 characters.
    for (Case c : {Case{72, ""}, Case{75, "DAR"}, Case{size, "DART-9"}}) {
        WeaponCreateRecord back{};
        // With 72 bytes no name arrived and it reads as empty; with 75 only three letters did,
        // without a terminator, and the reader has to add one.
        ASSERT_TRUE(ReadWeaponCreateRecord(bytes, c.size, &back)) << c.size;
        EXPECT_STREQ(back.typeName, c.name) << c.size;
    }
    // After the 72 fixed bytes, 328 letters follow with no terminator. The reader must stop by
    // itself at 63, leaving room for the terminator in the field.
    std::vector<uint8_t> flood(400, 'A');
    std::memcpy(flood.data(), bytes, 72);
    WeaponCreateRecord back{};
    ASSERT_TRUE(ReadWeaponCreateRecord(flood.data(), static_cast<int>(flood.size()), &back));
    EXPECT_EQ(std::strlen(back.typeName), 63u);

    // A buffer of 78 bytes cannot hold the 79 needed, and the writer reports this by returning 0
    // instead of cutting the name.
    EXPECT_EQ(WriteWeaponCreateRecord(record, bytes, size - 1), 0);
}

TEST(WireForms, MessageHeaderAndObjectReferenceAreLittleEndianFields) {
    NetMessageHeader header{0x11223344u, NET_MESSAGE_KIND, NET_MSG_OBJECT_MESSAGE, 0xA8, 16};
    uint8_t bytes[NET_MESSAGE_HEADER_SIZE];
    WriteNetMessageHeader(header, bytes);
    // Low bytes come first: 0x11223344 becomes 44 33 22 11, and the length 16 becomes 16 0 0 0.
    const uint8_t expected[NET_MESSAGE_HEADER_SIZE] = {0x44, 0x33, 0x22, 0x11, 0x11, 0x00, 0xFF, 0xFF, 25, 0, 0, 0,
                                                       0xA8, 0,    0,    0,    16,   0,    0,    0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    NetMessageHeader back{};
    EXPECT_FALSE(ReadNetMessageHeader(bytes, NET_MESSAGE_HEADER_SIZE - 1, &back));
    ASSERT_TRUE(ReadNetMessageHeader(bytes, NET_MESSAGE_HEADER_SIZE, &back));
    EXPECT_EQ(back.sender, header.sender);
    EXPECT_EQ(back.type, 25u);
    EXPECT_EQ(back.length, 16u);
    EXPECT_EQ(NET_MAX_PAYLOAD, 8172);

    uint8_t ref[NET_OBJECT_REF_WIRE_SIZE];
    // Owner 0 with object -1 is the reference to no object; the -1 travels as four 0xFF bytes and
    // must come back signed.
    WriteNetObjectRef(NetObjectRef{0, -1}, ref);
    const uint8_t none[NET_OBJECT_REF_WIRE_SIZE] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(ref, none, sizeof ref), 0);
    NetObjectRef read = ReadNetObjectRef(ref);
    EXPECT_EQ(read.ownerPlayerId, 0u);
    EXPECT_EQ(read.objectId, -1);
}

TEST(WireForms, PlayerInformationCarriesNoPointerAcrossMachines) {
    uint8_t blob[20] = {};
    NetPlayerInfo info{};
    std::strcpy(info.name, "Viper");
    info.color = 0x00FF8000u;
    info.team = 1;
    info.ready = 1;
    info.playerId = 42;
    info.data = blob;
    info.dataSize = sizeof blob;
    uint8_t bytes[NET_PLAYER_INFO_WIRE_SIZE];
    // The buffer starts non-zero, so the zeros checked below must have been written.
    std::memset(bytes, 0xEE, sizeof bytes);
    WriteNetPlayerInfo(info, bytes);
    // "Viper" takes bytes 0 to 4, so byte 5 is the first one after the text.
    EXPECT_EQ(bytes[5], 0);                       // the name field is zero-filled
    EXPECT_EQ(bytes[64], 0x00);                   // blue at byte 64, green at 65, red at 66
    EXPECT_EQ(bytes[65], 0x80);
    EXPECT_EQ(bytes[66], 0xFF);
    // An address means nothing on another machine, so zero is sent in its place, while the blob's
    // size still travels in the next word.
    EXPECT_EQ(WireGetU32(&bytes[80]), 0u);        // the blob pointer's word
    EXPECT_EQ(WireGetU32(&bytes[84]), 20u);

    NetPlayerInfo back{};
    EXPECT_FALSE(ReadNetPlayerInfo(bytes, NET_PLAYER_INFO_WIRE_SIZE - 1, &back));
    ASSERT_TRUE(ReadNetPlayerInfo(bytes, NET_PLAYER_INFO_WIRE_SIZE, &back));
    EXPECT_STREQ(back.name, "Viper");
    EXPECT_EQ(back.color, info.color);
    EXPECT_EQ(back.team, 1);
    EXPECT_EQ(back.playerId, 42u);
    // The reader gives a null pointer together with a size of 20, so a non-zero dataSize does not
    // mean that there is data to read.
    EXPECT_EQ(back.data, nullptr);
    EXPECT_EQ(back.dataSize, 20);

    // This overwrites the whole name field, terminator included. Reading on would run into the
    // colour at byte 64; the reader keeps 63 characters instead.
    std::memset(bytes, 'X', 64);                  // a name without terminator stays in its field
    ASSERT_TRUE(ReadNetPlayerInfo(bytes, NET_PLAYER_INFO_WIRE_SIZE, &back));
    EXPECT_EQ(std::strlen(back.name), 63u);
}

TEST(WireForms, FloatsTravelBitExact) {
    uint8_t bytes[8];
    // The values include negative zero, the largest float and the smallest denormal. The bytes are
    // compared because == treats -0.0 and 0.0 as equal and would miss a lost sign.
    for (float value : {0.1f, -0.0f, 3.4028235e38f, 1.4e-45f}) {
        WirePutF32(bytes, value);
        float back = WireGetF32(bytes);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    }
    for (double value : {0.1, -0.0, 1.0e308, 4.9e-324}) {
        WirePutF64(bytes, value);
        double back = WireGetF64(bytes);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    }
}

}  // namespace
