// The aircraft's copies in a networked flight: the owning copy sends a small controls packet and a
// state packet, more often the faster and busier it flies; replicas take both, and the object
// messages of the trigger, a store release and the gunners. Whatever a peer sends is bounded
// before it is used.
#include <cmath>
#include <cstring>

#include "interfaces/env.h"
#include "interfaces/net.h"
#include "interfaces/net_records.h"
#include "interfaces/obj.h"
#include "interfaces/wire_format.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_messages.h"
#include "objects/framework/object_system.h"

namespace {

enum AircraftNetworkMessage : int { MESSAGE_WEAPON_FIRED = 0, MESSAGE_WEAPON_UPDATE = 1, MESSAGE_STORE_RELEASED = 2 };

// The control value that says a weapon is firing (the trigger of a replica's guns).
constexpr int WEAPON_FIRING_CONTROL = 12;
constexpr int CONTROL_PACKET_VALUES = 4;
constexpr int CONTROL_PACKET_SIZE = CONTROL_PACKET_VALUES * 2;
constexpr int STATE_PACKET_WORDS = 11;
// Six single words (flags, damage, unit state, flight flags, second flags, track state), two
// references of two words each and the attacker's weapon make 11 words, 44 bytes.
constexpr int STATE_PACKET_SIZE = STATE_PACKET_WORDS * 4;
constexpr int STATION_MESSAGE_SIZE = 2;
constexpr int TRACK_STATES = 4;
// Unit state bits that never travel: player control and a destruction already reported.
constexpr uint32_t LOCAL_STATE_BITS = UNIT_PLAYER_CONTROL | UNIT_DESTRUCTION_REPORTED;

uint32_t _AlignmentBits() {
    return static_cast<uint32_t>(g_AircraftLibrary.friendlyMask | g_AircraftLibrary.enemyMask | g_AircraftLibrary.neutralMask);
}

// Flags a state packet leaves out: which copy this is and the side, which every machine keeps
// for itself.
uint32_t _UnsentFlagBits() {
    return static_cast<uint32_t>(g_ObjectLibrary.flags.netObject | g_ObjectLibrary.flags.remoteObject) | _AlignmentBits();
}

// Flags a received packet never sets: those left out, and whose player object it is.
uint32_t _UnreceivedFlagBits() { return _UnsentFlagBits() | static_cast<uint32_t>(g_ObjectLibrary.flags.playerObject); }

void _PutReference(uint8_t* at, const NetObjectRef& reference) { WriteNetObjectRef(reference, at); }

// No object becomes objectId -1, which _ObjectOf turns back into null at the other end.
NetObjectRef _ReferenceOf(GameObjectInterface* object) {
    return object ? ObjectReferenceOf(object->GetId()) : NetObjectRef{0, -1};
}

// Goes from the network reference to this machine's object id and then to the object; a failure at
// either step gives null.
GameObjectInterface* _ObjectOf(const NetObjectRef& reference) {
    if (reference.objectId == -1 || !g_ObjectLibrary.obj) return nullptr;
    int local = LocalObjectOf(reference);
    return local == -1 ? nullptr : g_ObjectLibrary.obj->objGetObject(local);
}

}  // namespace

void AircraftClass::ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) {
    bool own = type == MESSAGE_WEAPON_FIRED || type == MESSAGE_WEAPON_UPDATE || type == MESSAGE_STORE_RELEASED ||
               type == GUNNER_MESSAGE_FIRE || type == GUNNER_MESSAGE_CEASE;
    if (!own) {
        UnitClass::ReceiveNetMessage(type, data, size, senderPlayerId);
        return;
    }
    // What the owning copy did, told to its replicas: only from the machine that owns it.
    NetObjectRef owner = ObjectReferenceOf(id);
    // Dropped unless this copy is a replica and the sender is the player registered as the
    // object's owner, so one peer can't fire another peer's weapons.
    if (!IsReplica() || owner.objectId == -1 || static_cast<int>(owner.ownerPlayerId) != senderPlayerId) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    switch (type) {
    case MESSAGE_WEAPON_FIRED:
    case MESSAGE_WEAPON_UPDATE:
        // Index 12 exists only when there are at least 13 control values.
        if (controlValues && WEAPON_FIRING_CONTROL < controlValueCount)
            controlValues[WEAPON_FIRING_CONTROL] = type == MESSAGE_WEAPON_FIRED ? 1.0f : 0.0f;
        break;
    case MESSAGE_STORE_RELEASED: {
        if (!bytes || size < STATION_MESSAGE_SIZE) return;
        // Read as signed 16 bits: 65535 becomes -1 and fails the range test below.
        int station = static_cast<int16_t>(WireGetU16(bytes));
        if (station < 0 || station >= AIRCRAFT_STATIONS) return;
        // The station is selected and the station states refreshed before the release bit is
        // raised, so the release acts on the station named in the message.
        selectedStation = station;
        UpdateStationStates();
        remoteRelease |= 1u;
        break;
    }
    default: {
        int needed = type == GUNNER_MESSAGE_FIRE ? GUNNER_FIRE_MESSAGE_SIZE : GUNNER_CEASE_MESSAGE_SIZE;
        if (!bytes || size < needed) return;
        // Values above the int range turn negative in the cast, so the tests for below zero reject
        // them too.
        int componentIndex = static_cast<int>(WireGetU32(bytes));
        int systemIndex = static_cast<int>(WireGetU32(bytes + 4));
        if (componentIndex < 0 || componentIndex >= GetComponentCount()) return;
        ObjectComponentClass* component = GetComponent(componentIndex);
        if (!component || systemIndex < 0 || systemIndex >= component->GetSystemCount()) return;
        ObjectSystemClass* system = component->GetSystem(systemIndex);
        // The index may name any system of the component; the type value must match before the
        // cast to a gunner station is valid.
        if (!system || system->GetTypeValue() != SYSTEM_GUNNER_STATION) return;
        auto* station = static_cast<GunnerStationClass*>(system);
        if (type == GUNNER_MESSAGE_FIRE) station->ReceiveFire(bytes, size);
        else station->ReceiveCease(bytes, size);
        break;
    }
    }
}

int AircraftClass::GetControlPacketSize() { return CONTROL_PACKET_SIZE; }

// The caller's buffer holds the previous packet on entry and the new one on return. The result is
// 1 when at least one packed value differs, so equality is judged after rounding to 16 bits and
// tiny stick movements don't count as a change. Controls the aircraft lacks are packed as 0.
int AircraftClass::PackControls(short* out) {
    if (!controlValues || !out) return 0;
    int changed = 0;
    for (int i = 0; i < CONTROL_PACKET_VALUES; ++i) {
        short packed = i < controlValueCount ? PackUnitFloat(controlValues[i]) : 0;
        if (packed != out[i]) changed = 1;
        out[i] = packed;
    }
    return changed;
}

void AircraftClass::UnpackControls(const short* in) {
    if (!controlValues || !in) return;
    for (int i = 0; i < CONTROL_PACKET_VALUES && i < controlValueCount; ++i) controlValues[i] = UnpackUnitFloat(in[i]);
}

int AircraftClass::GetStatePacketSize() { return STATE_PACKET_SIZE; }

// Builds the packet aside and compares it with the last one in the caller's buffer: 0 means
// nothing changed and the buffer is untouched, 1 means it now holds new data. A null buffer gives
// back the flags word instead.
int AircraftClass::PackState(void* out) {
    if (!out) return flags;
    uint8_t packet[STATE_PACKET_SIZE];
    WirePutU32(packet, static_cast<uint32_t>(flags) & ~_UnsentFlagBits());
    WirePutU32(packet + 4, static_cast<uint32_t>(unitState.damageState));
    WirePutU32(packet + 8, unitState.stateFlags & ~LOCAL_STATE_BITS);
    // The release bit stays behind, since a replica learns of a release through
    // MESSAGE_STORE_RELEASED.
    WirePutU32(packet + 12, flightFlags & ~static_cast<uint32_t>(FLIGHT_RELEASE));
    WirePutU32(packet + 16, secondFlags);
    int track = radar.GetTrackState();
    WirePutU32(packet + 20, static_cast<uint32_t>(track));
    GameObjectInterface* contact = radar.ConfirmedContact();
    // A contact is sent only from TRACK_FOLLOW upward and while it is active; otherwise the empty
    // reference goes out and the receiver clears its contact.
    bool tracking = track >= TRACK_FOLLOW && contact && contact->IsActive();
    _PutReference(packet + 24, tracking ? _ReferenceOf(contact) : NetObjectRef{0, -1});
    _PutReference(packet + 32, attackerId != -1 ? ObjectReferenceOf(attackerId) : NetObjectRef{0, -1});
    WirePutU32(packet + 40, static_cast<uint32_t>(attackerWeapon));
    if (std::memcmp(out, packet, sizeof packet) == 0) return 0;
    std::memcpy(out, packet, sizeof packet);
    return 1;
}

void AircraftClass::UnpackState(const void* in) {
    if (!in) return;
    const uint8_t* packet = static_cast<const uint8_t*>(in);
    uint32_t kept = _AlignmentBits() | static_cast<uint32_t>(g_ObjectLibrary.flags.playerObject);
    // The side and player-object bits come from this copy, the remote bit is forced on, and the
    // rest comes from the packet with the unreceived bits masked out.
    flags = static_cast<int>((WireGetU32(packet) & ~_UnreceivedFlagBits()) | static_cast<uint32_t>(g_ObjectLibrary.flags.remoteObject) |
                             (static_cast<uint32_t>(flags) & kept));
    int damage = static_cast<int>(WireGetU32(packet + 4));
    // A damage value outside the enumeration leaves the current damage state as it was.
    if (damage >= 0 && damage <= static_cast<int>(DamageState::REMOVED)) unitState.damageState = static_cast<DamageState>(damage);
    unitState.stateFlags = (WireGetU32(packet + 8) & ~LOCAL_STATE_BITS) | (unitState.stateFlags & LOCAL_STATE_BITS);
    flightFlags = WireGetU32(packet + 12);
    secondFlags = WireGetU32(packet + 16);
    int track = static_cast<int>(WireGetU32(packet + 20));
    // An unknown track state falls back to 0, which is below TRACK_FOLLOW, so the contact is
    // cleared along with it.
    if (track < 0 || track >= TRACK_STATES) track = 0;
    radar.SetTrackState(track);
    GameObjectInterface* contact = nullptr;
    if (track >= TRACK_FOLLOW) {
        contact = _ObjectOf(ReadNetObjectRef(packet + 24));
        if (contact && !contact->IsActive()) contact = nullptr;
    }
    radar.SetContact(contact);
    NetObjectRef attacker = ReadNetObjectRef(packet + 32);
    // An empty reference keeps the attacker already known, so the credit for an earlier hit is not
    // wiped by a later packet.
    if (attacker.objectId != -1) {
        attackerId = LocalObjectOf(attacker);
        attackerWeapon = static_cast<int>(WireGetU32(packet + 40));
    }
}

// Seconds between packets, shorter for fast flight, large stick deflection or firing. Firing
// returns 0.5 at once, even for an aircraft no player flies.
float AircraftClass::GetUpdateInterval() {
    if (controlValues && WEAPON_FIRING_CONTROL < controlValueCount && controlValues[WEAPON_FIRING_CONTROL] != 0.0f) return 0.5f;
    float velocity[3] = {body.velocity[0], body.velocity[1], body.velocity[2]};
    if (g_ObjectLibrary.env) {
        float wind[3] = {0.0f, 0.0f, 0.0f};
        g_ObjectLibrary.env->envGetWindVector(wind, body.position);
        // Speed is measured against the air, so a strong wind alone doesn't change the rate.
        for (int i = 0; i < 3; ++i) velocity[i] -= wind[i];
    }
    float airspeed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    float d = 2.5f;
    if (airspeed > 400.0f) d = 0.5f;
    else if (airspeed > 30.0f) d = 2.5f - (airspeed - 30.0f) * 0.0054054055f;
    float pitch = controlValues && controlValueCount > 0 ? controlValues[0] : 0.0f;
    float roll = controlValues && controlValueCount > 1 ? controlValues[1] : 0.0f;
    // At d = 2.0 with half roll and no pitch the interval is 1.0, or 2.0 when no player flies.
    // Full deflection on either axis gives 0, which the floor raises to 0.5; the doubling comes
    // after the floor.
    float interval = (1.0f - std::fabs(roll)) * (1.0f - std::fabs(pitch)) * d;
    if (interval < 0.5f) interval = 0.5f;
    return IsPlayerFlown() ? interval : 2.0f * interval;
}
