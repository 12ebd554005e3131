// The creation records of one member of a flight or ground group: an ObjectCreateRecord with the
// class's tail. The formation objects hand them to objCreateObject; the network modes send copies
// of them, so each has a wire form in its fixed little-endian byte layout (pointer-carrying words
// written as 0), optionally followed by the type's name for a receiver that resolves the type by
// name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interfaces/game_object.h"
#include "interfaces/wire_format.h"

// One store entry of a flight or of one aircraft.
struct Loadout {
    int32_t weaponType;  // index in the weapon type list; -1 = empty entry
    int32_t rackType;    // index in the same list; -1 = none
    uint16_t quantity;
    uint16_t reserved;   // 0
};

constexpr int MEMBER_TYPE_NAME_SIZE = 64;
constexpr size_t AIRCRAFT_MEMBER_WIRE_SIZE = 584;
constexpr size_t GROUND_MEMBER_WIRE_SIZE = 184;

// One aircraft of a flight. The wire layout places the head as ObjectCreateRecord (name 0,
// position 128, heading 152, speed 156, flags 160, owner value 164, type index 168), then the
// leader word at 172 and the tail from 176; the carrier and the deck spot have no place in it.
struct AircraftMemberRecord : ObjectCreateRecord {
    GameObjectInterface* leader;     // the commander the AI attaches to; null for none (wire 172)
    uint16_t startsOnGround;         // 1 when the aircraft starts on the ground
    uint16_t resolveTypeByName;      // 1: typeIndex -1 is resolved from typeName (wire 178)
    uint16_t textureSet;             // 65535 = none
    uint16_t nationalMarking;
    uint16_t squadron;               // 1-based
    uint16_t aircraftNumber;         // 0..99
    uint16_t killMarking;
    uint16_t ammoPercent;
    uint16_t tracerMixRatio;
    uint16_t fuelPercent;
    Loadout loadout[32];             // a copy of the flight's loadout
    uint16_t flightIndex;            // aircraft-mission index (wire 580)
    uint16_t memberIndex;            // member index in the flight (wire 582)
    char typeName[MEMBER_TYPE_NAME_SIZE]; // short type name, read when resolveTypeByName is set (wire 584 on)
    GameObjectInterface* carrier;    // the ship whose deck the aircraft starts on; null for none
    int32_t deckSpot;                // spot on the carrier's deck, -1 = none; read only with a carrier
};

// One unit of a ground group (wire: head as above, resolve flag 172, 65535 at 174, leader 176).
struct GroundMemberRecord : ObjectCreateRecord {
    uint16_t resolveTypeByName;      // 1: typeIndex -1 is resolved from typeName (wire 172)
    uint16_t reserved174;            // 65535 as the mission framework writes it
    GameObjectInterface* leader;     // the commander the AI attaches to; null for none (wire 176)
    char typeName[MEMBER_TYPE_NAME_SIZE]; // short type name (wire 184 on)
};

// Wire forms, inline: every library that sends or receives members needs them.

inline void _PutCreateRecordHead(const ObjectCreateRecord& head, uint8_t* out) {
    std::memset(out, 0, 128);
    for (int i = 0; i < 127 && head.name[i]; ++i) out[i] = static_cast<uint8_t>(head.name[i]);
    for (int i = 0; i < 3; ++i) WirePutF64(out + 128 + 8 * i, head.position[i]);
    WirePutF32(out + 152, head.heading);
    WirePutF32(out + 156, head.speed);
    WirePutU32(out + 160, static_cast<uint32_t>(head.flags));
    WirePutU32(out + 164, 0);  // owner value: a pointer in this process only
    WirePutU32(out + 168, static_cast<uint32_t>(head.typeIndex));
}

inline void _GetCreateRecordHead(const uint8_t* in, ObjectCreateRecord* head) {
    WireGetText(in, 128, head->name, static_cast<int>(sizeof head->name));
    for (int i = 0; i < 3; ++i) head->position[i] = WireGetF64(in + 128 + 8 * i);
    head->heading = WireGetF32(in + 152);
    head->speed = WireGetF32(in + 156);
    head->flags = static_cast<int>(WireGetU32(in + 160));
    head->ownerValue = nullptr;
    head->typeIndex = static_cast<int>(WireGetU32(in + 168));
}

inline size_t _PutTypeName(const char* name, uint8_t* out, size_t used, size_t capacity) {
    size_t length = 0;
    while (length < MEMBER_TYPE_NAME_SIZE - 1 && name[length]) ++length;
    if (length == 0) return used;
    if (capacity < used + length + 1) return 0;
    std::memcpy(out + used, name, length);
    out[used + length] = 0;
    return used + length + 1;
}

// Bytes of the type name that a wire form of size bytes holds after its fixed part.
inline int _TypeNameBytes(size_t size, size_t fixed) {
    size_t rest = size - fixed;
    return static_cast<int>(rest < MEMBER_TYPE_NAME_SIZE ? rest : MEMBER_TYPE_NAME_SIZE);
}

// Writes the record's wire form into out: the fixed part, then typeName and its terminator when
// typeName is not empty. Returns the bytes written, 0 when capacity is too small.
inline size_t PutAircraftMemberWire(const AircraftMemberRecord& record, uint8_t* out, size_t capacity) {
    if (!out || capacity < AIRCRAFT_MEMBER_WIRE_SIZE) return 0;
    _PutCreateRecordHead(record, out);
    WirePutU32(out + 172, 0);  // leader: a pointer in this process only
    WirePutU16(out + 176, record.startsOnGround);
    WirePutU16(out + 178, record.resolveTypeByName);
    const uint16_t words[] = {record.textureSet, record.nationalMarking, record.squadron, record.aircraftNumber,
                              record.killMarking, record.ammoPercent, record.tracerMixRatio, record.fuelPercent};
    for (int i = 0; i < 8; ++i) WirePutU16(out + 180 + 2 * i, words[i]);
    for (int i = 0; i < 32; ++i) {
        uint8_t* entry = out + 196 + 12 * i;
        WirePutU32(entry, static_cast<uint32_t>(record.loadout[i].weaponType));
        WirePutU32(entry + 4, static_cast<uint32_t>(record.loadout[i].rackType));
        WirePutU16(entry + 8, record.loadout[i].quantity);
        WirePutU16(entry + 10, 0);
    }
    WirePutU16(out + 580, record.flightIndex);
    WirePutU16(out + 582, record.memberIndex);
    return _PutTypeName(record.typeName, out, AIRCRAFT_MEMBER_WIRE_SIZE, capacity);
}

// Reads a wire form of size bytes into *record (zeroed first; pointers null, deck spot -1).
// False when size is below the fixed part. A type name after it is read up to size bytes and 63
// characters, whether or not it is terminated.
inline bool GetAircraftMemberWire(const uint8_t* in, size_t size, AircraftMemberRecord* record) {
    if (!in || !record || size < AIRCRAFT_MEMBER_WIRE_SIZE) return false;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    _GetCreateRecordHead(in, record);
    record->leader = nullptr;
    record->startsOnGround = WireGetU16(in + 176);
    record->resolveTypeByName = WireGetU16(in + 178);
    uint16_t* words[] = {&record->textureSet, &record->nationalMarking, &record->squadron, &record->aircraftNumber,
                         &record->killMarking, &record->ammoPercent, &record->tracerMixRatio, &record->fuelPercent};
    for (int i = 0; i < 8; ++i) *words[i] = WireGetU16(in + 180 + 2 * i);
    for (int i = 0; i < 32; ++i) {
        const uint8_t* entry = in + 196 + 12 * i;
        record->loadout[i].weaponType = static_cast<int32_t>(WireGetU32(entry));
        record->loadout[i].rackType = static_cast<int32_t>(WireGetU32(entry + 4));
        record->loadout[i].quantity = WireGetU16(entry + 8);
    }
    record->flightIndex = WireGetU16(in + 580);
    record->memberIndex = WireGetU16(in + 582);
    WireGetText(in + AIRCRAFT_MEMBER_WIRE_SIZE, _TypeNameBytes(size, AIRCRAFT_MEMBER_WIRE_SIZE), record->typeName,
                MEMBER_TYPE_NAME_SIZE);
    record->carrier = nullptr;
    record->deckSpot = -1;
    return true;
}

// As PutAircraftMemberWire for a ground unit.
inline size_t PutGroundMemberWire(const GroundMemberRecord& record, uint8_t* out, size_t capacity) {
    if (!out || capacity < GROUND_MEMBER_WIRE_SIZE) return 0;
    _PutCreateRecordHead(record, out);
    WirePutU16(out + 172, record.resolveTypeByName);
    WirePutU16(out + 174, record.reserved174);
    std::memset(out + 176, 0, 8);  // leader: a pointer in this process only
    return _PutTypeName(record.typeName, out, GROUND_MEMBER_WIRE_SIZE, capacity);
}

// As GetAircraftMemberWire for a ground unit.
inline bool GetGroundMemberWire(const uint8_t* in, size_t size, GroundMemberRecord* record) {
    if (!in || !record || size < GROUND_MEMBER_WIRE_SIZE) return false;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    _GetCreateRecordHead(in, record);
    record->resolveTypeByName = WireGetU16(in + 172);
    record->reserved174 = WireGetU16(in + 174);
    record->leader = nullptr;
    WireGetText(in + GROUND_MEMBER_WIRE_SIZE, _TypeNameBytes(size, GROUND_MEMBER_WIRE_SIZE), record->typeName,
                MEMBER_TYPE_NAME_SIZE);
    return true;
}
