// The member creation records travel between machines in their fixed byte layout: every field at
// its offset, pointers never sent, and a receiver that never reads past what arrived.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interfaces/mission_records.h"

namespace {

AircraftMemberRecord _SampleAircraft() {
    AircraftMemberRecord record;
    // Gives every field not set below a known zero value, and the name arrays their terminators.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::strcpy(record.name, "VIPER");
    record.position[0] = 1000.5;
    record.position[1] = -2000.25;
    record.position[2] = 3500.0;
    record.heading = 1.25f;
    record.speed = 210.0f;
    record.flags = 0x41;
    // Invented address, never dereferenced. The pointers must be non-null here, or finding zeros
    // on the wire would not show that they were left out.
    record.ownerValue = reinterpret_cast<PilotSkillInterface*>(0x1234);
    record.typeIndex = 7;
    record.leader = reinterpret_cast<GameObjectInterface*>(0x5678);
    record.startsOnGround = 1;
    record.resolveTypeByName = 1;
    record.textureSet = 3;
    record.nationalMarking = 4;
    record.squadron = 5;
    record.aircraftNumber = 99;
    record.killMarking = 6;
    record.ammoPercent = 80;
    record.tracerMixRatio = 6;
    record.fuelPercent = 70;
    // Weapon i and quantity i + 1 differ from entry to entry, so an entry written at the wrong
    // index is noticed.
    for (int i = 0; i < 32; ++i) record.loadout[i] = {i, -1, static_cast<uint16_t>(i + 1), 0};
    record.flightIndex = 2;
    record.memberIndex = 3;
    std::strcpy(record.typeName, "Stormwing");
    record.carrier = reinterpret_cast<GameObjectInterface*>(0x9ABC);
    record.deckSpot = 4;
    return record;
}

uint16_t _U16(const std::vector<uint8_t>& bytes, size_t at) { return WireGetU16(&bytes[at]); }
uint32_t _U32(const std::vector<uint8_t>& bytes, size_t at) { return WireGetU32(&bytes[at]); }

TEST(AircraftMemberWire, FieldsSitAtTheirOffsetsAndPointersAreNotSent) {
    AircraftMemberRecord record = _SampleAircraft();
    // The 0xEE filler tells bytes the writer set to zero from bytes it never touched.
    std::vector<uint8_t> bytes(700, 0xEE);
    // 584 bytes of fixed part, 9 letters of "Stormwing" and its terminator: 594 in all.
    ASSERT_EQ(PutAircraftMemberWire(record, bytes.data(), bytes.size()), 584u + 9 + 1);

    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[0]), "VIPER");
    // The last byte before position, which starts at 128. Its three doubles then lie at 128, 136
    // and 144.
    EXPECT_EQ(bytes[127], 0);
    EXPECT_EQ(WireGetF64(&bytes[128]), 1000.5);
    EXPECT_EQ(WireGetF64(&bytes[144]), 3500.0);
    EXPECT_EQ(WireGetF32(&bytes[152]), 1.25f);
    EXPECT_EQ(WireGetF32(&bytes[156]), 210.0f);
    // wide selects a 4-byte read instead of a 2-byte one. The zeros expected at 164 and 172,
    // either side of typeIndex at 168, stand where ownerValue and leader would be.
    struct Word {
        size_t offset;
        uint32_t value;
        bool wide;
    } words[] = {{160, 0x41, true}, {164, 0, true}, {168, 7, true}, {172, 0, true},  {176, 1, false},
                 {178, 1, false},   {180, 3, false}, {182, 4, false}, {184, 5, false}, {186, 99, false},
                 {188, 6, false},   {190, 80, false}, {192, 6, false}, {194, 70, false}, {580, 2, false},
                 {582, 3, false}};
    for (const Word& word : words)
        EXPECT_EQ(word.wide ? _U32(bytes, word.offset) : _U16(bytes, word.offset), word.value) << "offset " << word.offset;
    // Loadout entries are 12 bytes from 196: weapon, rack, quantity, zero.
    EXPECT_EQ(static_cast<int32_t>(_U32(bytes, 196 + 12 * 31)), 31);
    // Entry 31 starts at 196 + 372 = 568 and ends at 580, where flightIndex begins, so checking
    // the last entry also confirms the 12-byte spacing.
    EXPECT_EQ(static_cast<int32_t>(_U32(bytes, 196 + 12 * 31 + 4)), -1);
    EXPECT_EQ(_U16(bytes, 196 + 12 * 31 + 8), 32);
    EXPECT_EQ(_U16(bytes, 196 + 12 * 31 + 10), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[584]), "Stormwing");
    EXPECT_EQ(bytes[594], 0xEE);  // nothing written past the name's terminator
}

TEST(AircraftMemberWire, RoundTripKeepsEverySentFieldAndClearsTheRest) {
    AircraftMemberRecord sent = _SampleAircraft();
    uint8_t bytes[700];
    size_t size = PutAircraftMemberWire(sent, bytes, sizeof bytes);
    // Deliberately not cleared: the checks on unsent fields rely on the reader to set them, not on
    // values already there.
    AircraftMemberRecord received;
    ASSERT_TRUE(GetAircraftMemberWire(bytes, size, &received));

    EXPECT_STREQ(received.name, "VIPER");
    EXPECT_EQ(received.position[1], -2000.25);
    EXPECT_EQ(received.heading, 1.25f);
    EXPECT_EQ(received.flags, 0x41);
    EXPECT_EQ(received.typeIndex, 7);
    EXPECT_EQ(received.ownerValue, nullptr);
    EXPECT_EQ(received.leader, nullptr);
    EXPECT_EQ(received.carrier, nullptr);
    // The sender had 4 here. The deck spot is not carried, and the reader fills in -1 rather than
    // 0.
    EXPECT_EQ(received.deckSpot, -1);
    EXPECT_EQ(received.fuelPercent, 70);
    EXPECT_EQ(received.loadout[17].weaponType, 17);
    // Entry 17 was given quantity 17 + 1.
    EXPECT_EQ(received.loadout[17].quantity, 18);
    EXPECT_EQ(received.flightIndex, 2);
    EXPECT_EQ(received.memberIndex, 3);
    EXPECT_STREQ(received.typeName, "Stormwing");
}

TEST(AircraftMemberWire, ReaderAndWriterStayWithinTheirBuffers) {
    AircraftMemberRecord record = _SampleAircraft();
    uint8_t bytes[700];
    // The fixed part would fit exactly, but the name would not. The writer then reports 0 instead
    // of sending a shortened record.
    EXPECT_EQ(PutAircraftMemberWire(record, bytes, 584), 0u) << "no room for the name";
    record.typeName[0] = 0;
    // An empty name adds no bytes, not even a terminator. This call also leaves a valid fixed part
    // in the buffer, which the reads below depend on.
    EXPECT_EQ(PutAircraftMemberWire(record, bytes, 584), 584u) << "no name: the fixed part only";

    AircraftMemberRecord received;
    // One byte short of the fixed part is refused.
    EXPECT_FALSE(GetAircraftMemberWire(bytes, 583, &received));

    // A name cut off by the end of the message (no terminator) is read up to what arrived.
    std::memcpy(bytes + 584, "LARKSPUR", 8);
    // Only 3 of the 8 name bytes count as received, so the letters after "LAR" must be ignored
    // although they are in the buffer.
    ASSERT_TRUE(GetAircraftMemberWire(bytes, 584 + 3, &received));
    EXPECT_STREQ(received.typeName, "LAR");
    // A name longer than the field is cut to 63 characters.
    std::memset(bytes + 584, 'A', 100);
    // 684 is 584 plus the 100 letters, with no terminator among them, so the reader has to apply
    // its own limit.
    ASSERT_TRUE(GetAircraftMemberWire(bytes, 684, &received));
    EXPECT_EQ(std::strlen(received.typeName), 63u);
}

TEST(GroundMemberWire, FieldsSitAtTheirOffsetsAndRoundTrip) {
    GroundMemberRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::strcpy(record.name, "CONVOY");
    record.position[2] = 12.5;
    record.flags = 0x82;
    // A negative index checks that the sign survives the unsigned 32-bit wire value; 65535 below
    // does the same for all 16 bits of its field.
    record.typeIndex = -1;
    record.resolveTypeByName = 1;
    record.reserved174 = 65535;
    record.leader = reinterpret_cast<GameObjectInterface*>(0x4444);
    std::strcpy(record.typeName, "T-72");
    std::vector<uint8_t> bytes(300, 0xEE);
    // 184 bytes of fixed part plus "T-72" and its terminator.
    ASSERT_EQ(PutGroundMemberWire(record, bytes.data(), bytes.size()), 184u + 5);

    EXPECT_EQ(WireGetF64(&bytes[144]), 12.5);
    EXPECT_EQ(_U32(bytes, 160), 0x82u);
    EXPECT_EQ(static_cast<int32_t>(_U32(bytes, 168)), -1);
    EXPECT_EQ(_U16(bytes, 172), 1);
    EXPECT_EQ(_U16(bytes, 174), 65535);
    // The buffer held 0xEE, so zeros here mean the writer cleared all 8 bytes in place of the
    // non-null leader.
    for (size_t at = 176; at < 184; ++at) EXPECT_EQ(bytes[at], 0) << "leader byte " << at;
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[184]), "T-72");

    GroundMemberRecord received;
    // 183 is one byte less than the fixed part; 189 is the full message.
    EXPECT_FALSE(GetGroundMemberWire(bytes.data(), 183, &received));
    ASSERT_TRUE(GetGroundMemberWire(bytes.data(), 189, &received));
    EXPECT_STREQ(received.name, "CONVOY");
    EXPECT_EQ(received.resolveTypeByName, 1);
    EXPECT_EQ(received.leader, nullptr);
    EXPECT_STREQ(received.typeName, "T-72");
}

TEST(TargetIDs, PackAreaAndIndexWithTheMarkerBit) {
    struct Case {
        int area, index;
        TargetID id;
    } cases[] = {{3, 5, 0x40050003}, {0, 0, 0x40000000}, {0xFFFF, 0x3FFF, 0x7FFFFFFF}};
    // The area fills the low 16 bits, the index the 14 above them, and bit 30 is always set. Area
    // 3 and index 5 give 0x40000000 + 0x00050000 + 0x3 = 0x40050003. The last case fills both
    // ranges and still leaves the top bit clear.
    for (const Case& c : cases) {
        EXPECT_EQ(MakeTargetID(c.area, c.index), c.id);
        EXPECT_EQ(TargetIDArea(c.id), c.area);
        EXPECT_EQ(TargetIDIndex(c.id), c.index);
    }
}

}  // namespace
