// Replicated objects: the owner registers an object and sends its state, motion and controls; the
// other machines create a replica once its state is known and steer it after the owner's
// extrapolated position.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/shell.h"
#include "interfaces/member_records.h"
#include "interfaces/obj.h"
#include "interfaces/weapon_types.h"
#include "lib/DirectPlay/network_layer.h"

namespace {
// Three delivery classes: this one carries registrations and object messages, the next one state
// packets and the requests for them, the last one motion snapshots and controls, where a later
// packet replaces an earlier one.
constexpr uint32_t kObjectFlagsGuaranteed = 0xA8;
constexpr uint32_t kObjectFlagsStateGuaranteed = 0x28;
constexpr uint32_t kObjectFlagsUnguaranteed = 0x30;
// Messages of one update pass beyond which snapshots back off.
constexpr int kPassBudget = 64;

float _VectorLength(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
}  // namespace

// Fills the record's interface pointers by asking OBJ for each one and fits its packet buffers to
// the class's sizes. Game object, motion and network are required; dynamics may be null, so users
// of record->dynamics test it first. On failure all four pointers stay null, but localObjectId is
// kept, which lets _CreateNextReplica still delete the object it has just made.
bool NetworkLayerClass::_BindObject(NetObject* record) {
    record->root = nullptr;
    record->motion = nullptr;
    record->network = nullptr;
    record->dynamics = nullptr;
    if (record->localObjectId == -1 || !objectManager) return false;
    void* root = nullptr;
    void* motion = nullptr;
    void* network = nullptr;
    void* dynamics = nullptr;
    objectManager->objQueryObjectInterface(record->localObjectId, OBJIF_GAME_OBJECT, &root);
    objectManager->objQueryObjectInterface(record->localObjectId, OBJIF_MOTION, &motion);
    objectManager->objQueryObjectInterface(record->localObjectId, OBJIF_NETWORK, &network);
    objectManager->objQueryObjectInterface(record->localObjectId, OBJIF_DYNAMICS, &dynamics);
    if (!root || !motion || !network) {
        DebugTrace("objQueryObjectInterface failed to obtain object interfaces!");
        return false;
    }
    record->root = static_cast<GameObjectInterface*>(root);
    record->motion = static_cast<ObjectMotionInterface*>(motion);
    record->network = static_cast<ObjectNetworkInterface*>(network);
    record->dynamics = static_cast<ObjectDynamicsInterface*>(dynamics);
    // A replica may hold a packet a peer sent before the object existed here; the object reads
    // its own class's sizes, so a packet of another size is not its to read.
    int stateSize = record->network->GetStatePacketSize();
    // If a peer's 40-byte state was stored before the object existed and the class here states 48,
    // the new-state mark is cleared and the buffer is made anew for 48. A record without a buffer
    // keeps its mark.
    if (!record->stateBuffer || record->stateSize != stateSize) {
        if (record->stateBuffer) record->flags &= ~NET_OBJECT_NEW_STATE;
        NetObjectList::Reallocate(&record->stateBuffer, &record->stateSize, stateSize);
    }
    int controlSize = record->network->GetControlPacketSize();
    if (!record->controlBuffer || record->controlSize != controlSize) {
        if (record->controlBuffer) record->flags &= ~NET_OBJECT_NEW_CONTROLS;
        NetObjectList::Reallocate(&record->controlBuffer, &record->controlSize, controlSize);
    }
    return true;
}

// Forgets the object without deleting it or removing the record from the list. With the snapshot
// time at 0, a later snapshot with any nonzero stamp counts as newer, and the gap to it is not
// used for smoothing.
void NetworkLayerClass::_UnbindObject(NetObject* record) {
    record->localObjectId = -1;
    record->root = nullptr;
    record->motion = nullptr;
    record->network = nullptr;
    record->dynamics = nullptr;
    record->snapshot.time = 0;
    record->angles[0] = record->angles[1] = record->angles[2] = 0.0f;
}

// Reads the object's present motion into the record in wire form: positions narrowed from double
// to float, angles packed. The time is left alone, so a caller that sends the snapshot must stamp
// it, as _UpdateOwned does.
void NetworkLayerClass::_TakeSnapshot(NetObject* record) {
    double position[3] = {0.0, 0.0, 0.0};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    record->motion->GetPosition(position);
    record->motion->GetVelocity(velocity);
    record->motion->GetAngles(angles);
    for (int i = 0; i < 3; ++i) {
        record->snapshot.position[i] = static_cast<float>(position[i]);
        record->snapshot.velocity[i] = velocity[i];
        record->snapshot.angles[i] = PackNetAngle(angles[i]);
        // Zeroed first because an object without dynamics never fills it.
        record->snapshot.angularVelocity[i] = 0.0f;
    }
    if (record->dynamics) record->dynamics->GetAngularVelocity(record->snapshot.angularVelocity);
}

// Sends the offer from which another machine can build a replica: owner's object id, class, group
// and create data size in 16 bytes, then the create data. With 100 bytes of create data the
// message is 116 bytes. A record that would not fit NET_MAX_PAYLOAD is not sent at all, never cut
// short.
void NetworkLayerClass::_SendRegistration(const NetObject* record, uint32_t target) {
    if (16 + record->createDataSize > NET_MAX_PAYLOAD) return;
    static thread_local uint8_t payload[NET_MAX_PAYLOAD];
    WirePutU32(payload, static_cast<uint32_t>(record->ownerObjectId));
    WirePutU32(payload + 4, static_cast<uint32_t>(record->classId));
    WirePutU32(payload + 8, static_cast<uint32_t>(record->groupId));
    WirePutU32(payload + 12, static_cast<uint32_t>(record->createDataSize));
    if (record->createDataSize > 0) std::memcpy(payload + 16, record->createData, static_cast<size_t>(record->createDataSize));
    _Send(target, NET_MSG_OBJECT_REGISTER, 16 + record->createDataSize, payload, kObjectFlagsGuaranteed);
}

// Common form of the state, snapshot and control messages: object id, byte count, then the bytes.
// The id is the sender's own; the receiver finds its replica by sender and id together, since the
// same object has another id there.
void NetworkLayerClass::_SendPacket(uint32_t target, uint32_t type, int32_t objectId, int size, const uint8_t* bytes,
                                    uint32_t flags) {
    if (size < 0 || 8 + size > NET_MAX_PAYLOAD) return;
    static thread_local uint8_t payload[NET_MAX_PAYLOAD];
    WirePutU32(payload, static_cast<uint32_t>(objectId));
    WirePutU32(payload + 4, static_cast<uint32_t>(size));
    if (size > 0) std::memcpy(payload + 8, bytes, static_cast<size_t>(size));
    _Send(target, type, 8 + size, payload, flags);
}

// Starts replication on this machine and announces it. Players that hear it for the first time
// answer with registrations of their objects, and each answers with the id of its own player
// object.
void NetworkLayerClass::netBeginObjectSync() {
    Hold hold(lock);
    netObjects.creationCursor = 0;
    // Must be set before the pump below, because registrations that arrive while it is 0 are
    // ignored.
    objectSyncFlag = 1;
    objectSyncReady = 0;
    ownObjectId = -1;
    if (NetPlayerEntry* own = players.Find(localPlayerId)) own->objectSync = 1;
    _SendByte(0, NET_MSG_OBJECT_SYNC, 1);
    _Pump();
}

// Stops replication and empties the list. The message with 0 makes the other machines drop every
// replica this player owns; the separate removal names only the player's own object.
void NetworkLayerClass::netEndObjectSync() {
    Hold hold(lock);
    // Cleared before the pump at the end, so that registrations still arriving do not refill the
    // list that was just emptied.
    objectSyncFlag = 0;
    objectSyncReady = 0;
    if (NetPlayerEntry* own = players.Find(localPlayerId)) own->objectSync = 0;
    _SendByte(0, NET_MSG_OBJECT_SYNC, 0);
    if (ownObjectId != -1) {
        _SendWord(0, NET_MSG_OBJECT_REMOVE, static_cast<uint32_t>(ownObjectId));
        netObjects.Remove(netObjects.FindOwned(localPlayerId, ownObjectId));
    }
    netObjects.Clear();
    ownObjectId = -1;
    _Pump();
}

// Puts an object of this machine under replication: the record is built and bound, filled with a
// first snapshot and state, and only then appended and offered. False means that nothing was kept
// and no player was told.
bool NetworkLayerClass::netRegisterObject(int classId, int groupId, int objectId, int size, const void* createData) {
    Hold hold(lock);
    NetObject* record = netObjects.NewRecord();
    if (!record) return false;
    record->own = 1;
    record->localObjectId = objectId;
    record->classId = classId;
    record->groupId = groupId;
    // The 16 bytes taken off are the head _SendRegistration puts before the create data, so an
    // accepted record also fits its message.
    if (size > NET_MAX_PAYLOAD - 16 || !NetObjectList::CopyCreateData(record, size, createData) || !_BindObject(record)) {
        record->root = nullptr;  // nothing of the object is touched for a record that never was
        NetObjectList::Drop(record);
        return false;
    }
    record->network->SetNetObject();
    record->ownerPlayerId = netGetLocalPlayerId();
    record->ownerObjectId = objectId;
    _TakeSnapshot(record);
    // Packed at once so that a peer asking for the state right after the registration gets real
    // bytes: the NET_MSG_OBJECT_VALUE handler sends this buffer as it stands.
    if (record->stateBuffer) record->network->PackState(record->stateBuffer);
    record->valid = 1;
    if (!netObjects.Append(record)) {
        record->root = nullptr;
        NetObjectList::Drop(record);
        return false;
    }
    // Only players already synchronising are told now. One that begins later gets the registration
    // from the NET_MSG_OBJECT_SYNC handler, which walks the whole list.
    for (int i = 0; i < players.GetCount(); ++i) {
        NetPlayerEntry* entry = players.Get(i);
        if (entry && entry->objectSync && entry->playerId != localPlayerId) _SendRegistration(record, entry->playerId);
    }
    _Pump();
    return true;
}

// After a host change: what went through the old host in its last seconds may never have
// arrived, so this machine says again that it synchronises (a player that missed it answers with
// its registrations), offers its objects again to every player that synchronises (one that
// already has a replica ignores the offer), and asks again for the state of every replica still
// waiting for one.
void NetworkLayerClass::_OfferObjectsAgain() {
    if (!objectSyncFlag) return;
    _SendByte(0, NET_MSG_OBJECT_SYNC, 1);
    for (int i = 0; i < netObjects.GetCount(); ++i) {
        NetObject* record = netObjects.Get(i);
        // Nothing is sent here for a waiting replica: clearing the mark lets _CreateNextReplica
        // send the request again when its walk next reaches the record and the state is still
        // missing.
        if (!record->own && record->localObjectId == -1) record->flags &= ~NET_OBJECT_STATE_ASKED;
        if (!record->own || !record->valid || !record->HasCreateData()) continue;
        for (int k = 0; k < players.GetCount(); ++k) {
            NetPlayerEntry* entry = players.Get(k);
            if (entry && entry->objectSync && entry->playerId != localPlayerId) _SendRegistration(record, entry->playerId);
        }
    }
}

// Ends replication of an object this machine owns. The id of a replica, or one not in the list, is
// ignored, because the other machines accept a removal only from the owner.
void NetworkLayerClass::netRemoveObject(int objectId) {
    Hold hold(lock);
    NetObject* record = netObjects.FindLocal(objectId);
    if (!record || !record->own || record->ownerPlayerId != localPlayerId) return;
    _SendWord(0, NET_MSG_OBJECT_REMOVE, static_cast<uint32_t>(objectId));
    netObjects.Remove(record);
}

// Sends a message between the copies of one object. It is addressed by owner player and the
// owner's object id, the one name all machines share. If player 5 owns object 12 and this machine
// knows it as 40, a call with 40 sends 5, 12 and the code to player 5, who finds the record by
// that pair. Called on the owner's machine, it goes to target 0, for the replicas.
void NetworkLayerClass::netSendObjectMessage(int objectId, int code, int size, const void* data) {
    Hold hold(lock);
    NetObject* record = netObjects.FindLocal(objectId);
    if (!record || size < 0 || 12 + size > NET_MAX_PAYLOAD || (size > 0 && !data)) return;
    static thread_local uint8_t payload[NET_MAX_PAYLOAD];
    WirePutU32(payload, record->ownerPlayerId);
    WirePutU32(payload + 4, static_cast<uint32_t>(record->ownerObjectId));
    WirePutU32(payload + 8, static_cast<uint32_t>(code));
    if (size > 0) std::memcpy(payload + 12, data, static_cast<size_t>(size));
    uint32_t target = record->ownerPlayerId == localPlayerId ? 0 : record->ownerPlayerId;
    _Send(target, NET_MSG_OBJECT_MESSAGE, 12 + size, payload, kObjectFlagsGuaranteed);
}

// Turns a local object id into the pair that names the object on every machine; netFindLocalObject
// does the reverse. When the object is not replicated, out is still written, with player 0 and
// object -1.
bool NetworkLayerClass::netGetObjectOwner(int objectId, NetObjectRef* out) {
    Hold hold(lock);
    if (out) *out = NetObjectRef{0, -1};
    NetObject* record = netObjects.FindLocal(objectId);
    if (!record) return false;
    if (out) *out = NetObjectRef{record->ownerPlayerId, record->ownerObjectId};
    return true;
}

// Gives -1 for a null or unknown reference, and also for a replica that is registered here but
// whose object has not been made yet.
int NetworkLayerClass::netFindLocalObject(const NetObjectRef* ref) {
    Hold hold(lock);
    if (!ref) return -1;
    NetObject* record = netObjects.FindRef(ref->ownerPlayerId, ref->objectId);
    return record && record->valid ? record->localObjectId : -1;
}

void NetworkLayerClass::netSetObjectSyncReady() {
    Hold hold(lock);
    objectSyncReady = 1;
}

// Walks on from creationCursor to the first replica whose state has arrived and makes its object.
// Waiting replicas met on the way have their state requested, once each, and do not hold up those
// behind them. The cursor keeps its place between calls, and _UpdateNetObjects puts it back to 0
// after every pass.
bool NetworkLayerClass::_CreateNextReplica() {
    for (; netObjects.creationCursor < netObjects.GetCount(); ++netObjects.creationCursor) {
        NetObject* record = netObjects.Get(netObjects.creationCursor);
        if (record->own || record->localObjectId != -1 || !record->HasCreateData()) continue;
        if (record->flags & NET_OBJECT_NEW_STATE) {
            // Moved on before the creation, so the next call continues behind this record whether
            // or not the object could be made.
            ++netObjects.creationCursor;
            // The class may run the mission's code as it makes the object, and that code the
            // network update: which makes no further replica while this one is being made.
            creatingReplica = 1;
            // Create data goes to OBJ only once _ReadPeerRecord has turned it into the class's own
            // record; without that mark the creation counts as failed.
            record->localObjectId = objectManager && (record->flags & NET_OBJECT_RECORD_READ)
                                        ? objectManager->objCreateObject(record->classId, record->groupId, record->createData)
                                        : -1;
            creatingReplica = 0;
            if (record->localObjectId != -1 && _BindObject(record)) {
                record->network->SetRemoteObject();
                _TakeSnapshot(record);
                // _SteerReplica applies record->angles, not the packed ones, so they start out as
                // the angles the new object has.
                for (int i = 0; i < 3; ++i) record->angles[i] = UnpackNetAngle(record->snapshot.angles[i]);
            } else if (record->localObjectId != -1) {
                // the object lacks what replication needs: it stays out of the flight
                if (objectManager) objectManager->objDeleteObject(record->localObjectId);
                _UnbindObject(record);
            }
            return true;
        }
        // The mark keeps the request from being sent on every walk. The answer is a guaranteed
        // state packet, which sets NET_OBJECT_NEW_STATE and so makes the record ready for
        // creation.
        if (!(record->flags & NET_OBJECT_STATE_ASKED)) {
            record->flags |= NET_OBJECT_STATE_ASKED;
            uint8_t ask[8];
            // Same head as _SendPacket writes, the owner's object id and a size of 0; the owner
            // reads only the id.
            WirePutU32(ask, static_cast<uint32_t>(record->ownerObjectId));
            WirePutU32(ask + 4, 0);
            _Send(record->ownerPlayerId, NET_MSG_OBJECT_VALUE, 8, ask, kObjectFlagsStateGuaranteed);
        }
    }
    return false;
}

namespace {

// Replaces a replica's create data by a record of the class's own, made from the wire bytes.
template <typename Record, typename Reader>
bool _ReplaceCreateData(NetObject* record, Reader read) {
    // The new record is built beside the old bytes, because the reader is still reading from them.
    // If it refuses, the replica's record is unchanged and the caller drops it.
    Record* converted = static_cast<Record*>(ShellNew(sizeof(Record)));
    if (!converted) return false;
    // A field the reader leaves unset is then zero rather than leftover memory.
    std::memset(static_cast<void*>(converted), 0, sizeof(Record));
    if (!read(converted)) {
        ShellDelete(converted);
        return false;
    }
    // From here on the pointer to the wire bytes that _ReadPeerRecord took at its start is dead;
    // nothing may read through it after a successful conversion.
    ShellDelete(record->createData);
    record->createData = reinterpret_cast<uint8_t*>(converted);
    record->createDataSize = static_cast<int>(sizeof(Record));
    return true;
}

// The type name after a wire form's fixed part: its characters, then their terminator as the
// wire's last byte, as our machines write it.
bool _NameEndsTheWire(const uint8_t* bytes, size_t size, size_t fixed) {
    // With a fixed part of 100 bytes and the name "abc" the size must be 104: bytes 100 to 102
    // nonzero, byte 103 zero. A lone terminator passes here, so callers that need a name ask for
    // two bytes beyond the fixed part.
    if (size <= fixed || size > fixed + MEMBER_TYPE_NAME_SIZE) return false;
    for (size_t i = fixed; i + 1 < size; ++i)
        if (bytes[i] == 0) return false;
    return bytes[size - 1] == 0;
}

// Checks what aircraft and ground unit records have in common. Null means that the head fits;
// otherwise the text is the reason that ends up in the refusal.
const char* _HeadFits(const ObjectCreateRecord& head, int playerObjectFlag) {
    if (!NetPositionInWorld(head.position)) return "its position lies outside the world";
    // the mark of the aircraft this machine's player flies, which a record of ours never carries
    if (head.flags & playerObjectFlag) return "it claims to be this machine's player's own";
    // The speed test is written as a negated comparison because every comparison with a NaN is
    // false: a NaN speed is refused together with one that is too large.
    if (!std::isfinite(head.heading) || !(std::fabs(head.speed) <= kNetFastest)) return "its heading or speed is no number";
    // our machines name the type, never an index of their own lists
    if (head.typeIndex != -1) return "it gives a type index where a type name belongs";
    return nullptr;
}

}  // namespace

// Checks a registration's create data and replaces it by the class's own record, choosing the
// reader by class id. The caller must drop the record when a reason comes back. Class ids are
// looked up by name, and a class not listed here falls through to the refusal at the end.
const char* NetworkLayerClass::_ReadPeerRecord(NetObject* record) {
    const uint8_t* bytes = record->createData;
    const size_t size = record->createDataSize > 0 ? static_cast<size_t>(record->createDataSize) : 0;
    const int classId = record->classId;
    const uint32_t owner = record->ownerPlayerId;
    if (!objectManager) return "no objects here to make";
    const char* why = nullptr;
    const int playerObjectFlag = objectManager->objGetObjectFlag("PLAYEROBJECT");
    if (classId == objectManager->objGetClassId("Wingframe")) {
        // The 2 stands for the shortest name, one character and its terminator.
        if (size < AIRCRAFT_MEMBER_WIRE_SIZE + 2 || !_NameEndsTheWire(bytes, size, AIRCRAFT_MEMBER_WIRE_SIZE))
            return "its size is not an aircraft's with its type's name";
        // The reader leaves its reason in why, which outlives the call. A false result alone also
        // covers a failed allocation, hence the fallback text below.
        bool read = _ReplaceCreateData<AircraftMemberRecord>(record, [&](AircraftMemberRecord* out) {
            if (!GetAircraftMemberWire(bytes, size, out)) return false;
            why = _HeadFits(*out, playerObjectFlag);
            // _HeadFits has just required a type index of -1, so the name is the only thing left
            // that can give the type.
            if (!why && out->resolveTypeByName != 1) why = "its type is not named";
            // An entry of -1 is let through for weapon and rack; anything lower refuses the whole
            // record. The loop ends as soon as a reason is set.
            for (int i = 0; !why && i < 32; ++i)
                if (out->loadout[i].weaponType < -1 || out->loadout[i].rackType < -1) why = "its loadout names no store";
            return why == nullptr;
        });
        if (!read) return why ? why : "no memory for it";
    } else if (classId == objectManager->objGetClassId("Landfix") || classId == objectManager->objGetClassId("Landmover") ||
               classId == objectManager->objGetClassId("Seahull")) {
        // the ground units are the mission's, and the mission is the host's
        if (owner != hostPlayerId) return "only the game's host places ground units";
        if (size < GROUND_MEMBER_WIRE_SIZE + 2 || !_NameEndsTheWire(bytes, size, GROUND_MEMBER_WIRE_SIZE))
            return "its size is not a ground unit's with its type's name";
        bool read = _ReplaceCreateData<GroundMemberRecord>(record, [&](GroundMemberRecord* out) {
            if (!GetGroundMemberWire(bytes, size, out)) return false;
            why = _HeadFits(*out, playerObjectFlag);
            if (!why && out->resolveTypeByName != 1) why = "its type is not named";
            return why == nullptr;
        });
        if (!read) return why ? why : "no memory for it";
    } else if (classId == objectManager->objGetClassId("Dartbody")) {
        // Unlike the two forms above, a store may come with an empty name, because its type index
        // can take the name's place; the test on typeIndex below demands one or the other.
        if (!_NameEndsTheWire(bytes, size, static_cast<size_t>(WEAPON_CREATE_RECORD_WIRE_HEAD))) return "its size is not a store's";
        bool read = _ReplaceCreateData<WeaponCreateRecord>(record, [&](WeaponCreateRecord* out) {
            if (!ReadWeaponCreateRecord(bytes, static_cast<int>(size), out)) return false;
            // Stays true only while all three angles are finite and each velocity component is
            // within kNetFastest; a NaN velocity fails the comparison too.
            bool still = true;
            for (int i = 0; i < 3; ++i)
                still = still && std::isfinite(out->angles[i]) && std::fabs(out->bodyVelocity[i]) <= kNetFastest;
            // The first misfit found is the one reported. A type index of 0 or more needs no name,
            // while -1 is accepted only with resolveFlag set and a name that is not empty.
            if (!NetPositionInWorld(out->position)) why = "its position lies outside the world";
            else if (!still) why = "its angles or speed are no numbers";
            else if (out->launchPlayerId != owner) why = "it names another player as its launcher";
            else if (out->typeIndex < -1 || (out->typeIndex == -1 && (!out->resolveFlag || !out->typeName[0])))
                why = "it names no store type";
            // the model is the type's own: a peer chooses none
            else if (out->modelType != -1) why = "it chooses a model of its own";
            return why == nullptr;
        });
        if (!read) return why ? why : "no memory for it";
    } else {
        // Formations, debris, rounds, shells, countermeasures and wrecks are each machine's own
        // (their records hold this process's pointers); no class is made from a peer's bytes
        // without a reader of its own.
        return "the class is not replicated from a peer";
    }
    // Without this mark _CreateNextReplica never hands the create data to OBJ.
    record->flags |= NET_OBJECT_RECORD_READ;
    return nullptr;
}

// Moves a replica after its owner's last snapshot. The position is carried forward by the
// snapshot's age; a small error is worked off through the velocity, a large one by placing the
// object outright.
void NetworkLayerClass::_SteerReplica(NetObject* record) {
    record->flags &= ~NET_OBJECT_NEW_SNAPSHOT;
    const MotionSnapshot& snapshot = record->snapshot;
    // a snapshot stamped ahead of this machine's clock gives a negative lag, never a wrapped one
    float lag = static_cast<float>(static_cast<double>(static_cast<int32_t>(clock.time - snapshot.time)) * 0.001);
    // At clock 10500 a snapshot stamped 10300 is 0.2 s old, so position 100 with velocity 50 gives
    // a target of 110. A stamp of 10550 gives -0.05 s and a target of 97.5.
    double target[3];
    for (int i = 0; i < 3; ++i) target[i] = static_cast<double>(snapshot.position[i] + snapshot.velocity[i] * lag);
    // The first snapshot has no earlier placement to smooth from, so the object is put straight on
    // the target.
    if (!(record->flags & NET_OBJECT_PLACED)) {
        record->motion->SetPosition(target);
        record->motion->SetVelocity(snapshot.velocity);
    } else {
        double current[3] = {0.0, 0.0, 0.0};
        record->motion->GetPosition(current);
        float steer[3], correction[3];
        for (int i = 0; i < 3; ++i) {
            // The extra velocity that would close the gap within smoothingTime. With the target at
            // 110, the replica at 108 and a smoothing time of 1 s it is 2, and the object flies at
            // 52 instead of 50.
            correction[i] = static_cast<float>(target[i] - current[i]) / record->smoothingTime;
            steer[i] = snapshot.velocity[i] + correction[i];
        }
        // Half the owner's speed is the limit. At speed 50 a correction of 2 is steered, while one
        // of 30 exceeds 25 and places the object. For a standing object the limit is 0, so it is
        // always placed exactly.
        if (_VectorLength(correction) >= 0.5f * _VectorLength(snapshot.velocity)) {
            record->motion->SetPosition(target);
            record->motion->SetVelocity(snapshot.velocity);
        } else {
            record->motion->SetVelocity(steer);
        }
        if (record->dynamics) record->dynamics->SetAngularVelocity(snapshot.angularVelocity);
    }
    // Angles are set as received; only the position is smoothed.
    record->motion->SetAngles(record->angles);
    record->flags |= NET_OBJECT_PLACED;
}

// Returns false when the pass's budget ran out inside this record's step.
bool NetworkLayerClass::_UpdateOwned(NetObject* record) {
    // A reference, so each message counted here also counts for the records that follow in the
    // same pass.
    int& sent = netObjects.sentThisPass;
    // State does not wait for the timer: it goes out in each pass in which PackState reports
    // something to send.
    if (record->stateSize > 0 && record->network->PackState(record->stateBuffer)) {
        _SendPacket(0, NET_MSG_OBJECT_STATE_GUARANTEED, record->localObjectId, record->stateSize, record->stateBuffer, kObjectFlagsStateGuaranteed);
        if (++sent >= kPassBudget) return false;
    }
    float interval = record->network->GetUpdateInterval();
    // An interval of 0 or less means that the object sends no motion and no controls, as controls
    // go out only together with a snapshot.
    if (interval > 0.0f && record->timer >= interval) {
        _TakeSnapshot(record);
        record->snapshot.time = clock.time;
        // The size tells the receiver which of the two forms it got; only the longer one is used
        // for objects with dynamics.
        int size = record->dynamics ? NET_SNAPSHOT_DYNAMICS_SIZE : NET_SNAPSHOT_SIZE;
        uint8_t bytes[NET_SNAPSHOT_DYNAMICS_SIZE];
        WriteMotionSnapshot(record->snapshot, size, bytes);
        _SendPacket(0, NET_MSG_OBJECT_STATE, record->localObjectId, size, bytes, kObjectFlagsUnguaranteed);
        float previous = std::floor(static_cast<float>(netObjects.sentLastPass) / kPassBudget);
        float current = std::floor(static_cast<float>(sent) / kPassBudget);
        // The timer restarts from the load, not from zero. In a quiet pass it starts at half the
        // interval, so an interval of 0.2 s sends again after 0.1 s. With 130 messages in the last
        // pass and 70 so far in this one, the floors are 2 and 1 and the factor is 0.5 - 2 + 0.5 =
        // -1: the timer starts at -0.2 and the next snapshot is 0.4 s away.
        record->timer = interval * (0.5f - previous + 0.5f * current);
        if (++sent >= kPassBudget) return false;
        if (record->controlSize > 0 && record->network->PackControls(reinterpret_cast<short*>(record->controlBuffer))) {
            _SendPacket(0, NET_MSG_OBJECT_STATE_2, record->localObjectId, record->controlSize, record->controlBuffer, kObjectFlagsUnguaranteed);
            ++sent;
        }
    }
    return true;
}

void NetworkLayerClass::_EndObject(NetObject* record) {
    // Must come before _UnbindObject, which sets the id to -1.
    if (record->own && objectSyncFlag) _SendWord(0, NET_MSG_OBJECT_REMOVE, static_cast<uint32_t>(record->localObjectId));
    _UnbindObject(record);
    // Only marked here, because the caller is walking the list by index; RemoveInvalid takes the
    // record out after the walk.
    record->valid = 0;
}

// One pass over the list: owned objects send what is due, replicas take in what arrived since the
// last pass, and objects that have ended are marked and then removed.
void NetworkLayerClass::_UpdateNetObjects(float dt) {
    // Last pass's count is kept because _UpdateOwned delays the following snapshots by it.
    netObjects.sentLastPass = netObjects.sentThisPass;
    netObjects.sentThisPass = 0;
    for (int i = 0; i < netObjects.GetCount(); ++i) {
        NetObject* record = netObjects.Get(i);
        if (!record->valid) continue;
        record->timer += dt;
        // an object that went inactive in OBJ's walk is freed there, before it could answer below
        if (record->root && !netObjects.HoldsLiveObject(record)) {
            // The interface pointers lead to a freed object by now; unbinding clears them without
            // a call through any of them.
            _EndObject(record);
            continue;
        }
        if (record->own) {
            // A record that hits the budget skips the check for its end below and gets it in a
            // later pass. The walk itself goes on, so the count can rise past kPassBudget.
            if (record->IsBound() && !_UpdateOwned(record)) continue;
        } else {
            // A replica not yet made must keep its new-state mark, since that is what
            // _CreateNextReplica waits for.
            if (record->HasCreateData() && record->localObjectId == -1) continue;
            if (record->motion && (record->flags & NET_OBJECT_NEW_SNAPSHOT)) _SteerReplica(record);
            if (record->network && (record->flags & NET_OBJECT_NEW_STATE)) {
                record->flags &= ~NET_OBJECT_NEW_STATE;
                if (record->stateBuffer) record->network->UnpackState(record->stateBuffer);
            }
            if (record->network && (record->flags & NET_OBJECT_NEW_CONTROLS)) {
                record->flags &= ~NET_OBJECT_NEW_CONTROLS;
                if (record->controlBuffer) record->network->UnpackControls(reinterpret_cast<const short*>(record->controlBuffer));
            }
        }
        // PackState without a buffer packs nothing and serves as a question: 0 means that the
        // object has ended. Replicas are asked as well, but only an owner's end is announced.
        if (record->root && record->network && record->network->PackState(nullptr) == 0) _EndObject(record);
    }
    netObjects.RemoveInvalid();
    // Removals shift the indexes, and records passed over earlier may have received their state
    // since, so the creation walk starts again from the front.
    netObjects.creationCursor = 0;
}

// ---- received ----

void NetworkLayerClass::_OnObjectMessage(const NetMessageHeader& header, const uint8_t* payload) {
    const uint32_t sender = header.sender;
    const int length = static_cast<int>(header.length);
    // Leaves out messages without a sender and those this machine sent itself.
    const bool fromPeer = sender != 0 && sender != localPlayerId;
    switch (header.type) {
    case NET_MSG_OBJECT_REGISTER: {
        if (!objectSyncFlag || !fromPeer) return;
        int32_t objectId = static_cast<int32_t>(WireGetU32(payload));
        // The duplicate test is what lets _OfferObjectsAgain repeat its offers freely. An id of -1
        // stands for no object and is never registered.
        if (objectId == -1 || netObjects.FindReplica(sender, objectId)) return;
        NetObject* record = netObjects.NewRecord();
        if (!record) return;
        record->classId = static_cast<int>(WireGetU32(payload + 4));
        record->groupId = static_cast<int>(WireGetU32(payload + 8));
        // The owner comes from the header, not from the payload.
        record->ownerPlayerId = sender;
        record->ownerObjectId = objectId;
        record->valid = 1;
        // the codec checked that the size it states lies inside what came
        int size = static_cast<int>(WireGetU32(payload + 12));
        if (!NetObjectList::CopyCreateData(record, size, payload + 16)) {
            NetObjectList::Drop(record);
            return;
        }
        // The record is read whole on arrival, before anything of it is kept: one that does not
        // hold its class's values is never a replica.
        if (const char* why = _ReadPeerRecord(record)) {
            // The text is put together before the record is dropped, because it still reads the
            // class id from it.
            char text[200];
            std::snprintf(text, sizeof text, "registration of object %d of class %d (%d bytes): %s", objectId,
                          record->classId, size, why);
            NetObjectList::Drop(record);
            _Refuse(header, text);
            return;
        }
        if (!netObjects.Append(record)) NetObjectList::Drop(record);
        return;
    }
    case NET_MSG_OBJECT_REMOVE: {
        if (!fromPeer) return;
        int32_t objectId = static_cast<int32_t>(WireGetU32(payload));
        netObjects.Remove(netObjects.FindReplica(sender, objectId));
        if (NetPlayerEntry* entry = players.Find(sender); entry && entry->ownObjectNetworkId == objectId)
            entry->ownObjectNetworkId = entry->ownObjectLocalId = -1;
        return;
    }
    case NET_MSG_OBJECT_STATE: {
        NetObject* record = netObjects.FindReplica(sender, static_cast<int32_t>(WireGetU32(payload)));
        int size = static_cast<int>(WireGetU32(payload + 4));
        if (!record || (size != NET_SNAPSHOT_SIZE && size != NET_SNAPSHOT_DYNAMICS_SIZE) || length < 8 + size) return;
        MotionSnapshot snapshot;
        ReadMotionSnapshot(payload + 8, size, &snapshot);
        if (const char* why = NetSnapshotMisfit(snapshot)) {
            char text[160];
            std::snprintf(text, sizeof text, "snapshot of object %d: %s", record->ownerObjectId, why);
            _Refuse(header, text);
            return;
        }
        // Drops duplicates and snapshots overtaken by a newer one, which unguaranteed delivery can
        // bring. A new record has not accepted a stamp yet.
        if (snapshot.time <= record->snapshot.time) return;
        for (int i = 0; i < 3; ++i) record->angles[i] = UnpackNetAngle(snapshot.angles[i]);
        if ((record->flags & NET_OBJECT_PLACED) && record->snapshot.time != 0) {
            float gap = static_cast<float>(static_cast<double>(snapshot.time - record->snapshot.time) * 0.001);
            // The smoothing time follows the pace of the snapshots but is never under a second:
            // stamps 10300 and 12800 give 2.5 s, stamps 200 ms apart give 1 s.
            record->smoothingTime = gap > 1.0f ? gap : 1.0f;
        }
        record->snapshot = snapshot;
        // Only stored here; _SteerReplica applies it in the next update pass, so of several
        // snapshots in one pump only the newest moves the object.
        record->flags |= NET_OBJECT_NEW_SNAPSHOT;
        return;
    }
    case NET_MSG_OBJECT_STATE_2:
    case NET_MSG_OBJECT_STATE_GUARANTEED: {
        NetObject* record = netObjects.FindReplica(sender, static_cast<int32_t>(WireGetU32(payload)));
        int size = static_cast<int>(WireGetU32(payload + 4));
        if (!record || size < 0 || length < 8 + size) return;
        bool state = header.type == NET_MSG_OBJECT_STATE_GUARANTEED;
        uint8_t** buffer = state ? &record->stateBuffer : &record->controlBuffer;
        int* bufferSize = state ? &record->stateSize : &record->controlSize;
        // Before the object exists its class's packet size is not known here, so the first packet
        // decides the buffer's size; _BindObject compares it with the class's size later.
        if (*bufferSize == 0 && size >= 1) NetObjectList::Reallocate(buffer, bufferSize, size);
        if (*buffer && *bufferSize == size) std::memcpy(*buffer, payload + 8, static_cast<size_t>(size));
        // Set for an empty packet too. A class without state answers a request with 0 bytes, and
        // this mark is what lets its replica be made.
        record->flags |= state ? NET_OBJECT_NEW_STATE : NET_OBJECT_NEW_CONTROLS;
        return;
    }
    case NET_MSG_OBJECT_VALUE: {
        if (!fromPeer) return;
        NetObject* record = netObjects.FindOwned(localPlayerId, static_cast<int32_t>(WireGetU32(payload)));
        if (!record || !record->HasCreateData() || !record->valid) return;
        // Sends the state as last packed, to the asking player alone, under the id both machines
        // use for the object.
        _SendPacket(sender, NET_MSG_OBJECT_STATE_GUARANTEED, record->localObjectId, record->stateSize, record->stateBuffer, kObjectFlagsStateGuaranteed);
        return;
    }
    case NET_MSG_OBJECT_SYNC: {
        NetPlayerEntry* entry = players.Find(sender);
        if (!entry) return;
        if (payload[0] && sender != localPlayerId) {
            // Registrations go out only when the player was not yet marked as synchronising; a
            // repeated announcement brings it just the status below.
            if (!entry->objectSync)
                for (int i = 0; i < netObjects.GetCount(); ++i) {
                    NetObject* record = netObjects.Get(i);
                    if (record->own && record->valid && record->HasCreateData()) _SendRegistration(record, sender);
                }
            // Tells the player which object this machine's player flies, -1 when there is none.
            _SendWord(sender, NET_MSG_PLAYER_STATUS, static_cast<uint32_t>(ownObjectId));
        }
        // A player whose synchronisation ends has dropped every object it owned, but names only
        // its own aircraft in a removal: the replicas of the rest (a wingman, a missile still in
        // flight) would stay in this world with nobody left to move or end them.
        if (!payload[0] && sender != localPlayerId) {
            _DropObjectsOf(sender);
            entry->ownObjectNetworkId = entry->ownObjectLocalId = -1;
        }
        // Stored last, because the test above needs the value from before this message.
        entry->objectSync = payload[0];
        return;
    }
    case NET_MSG_OBJECT_MESSAGE: {
        NetObject* record = netObjects.FindRef(WireGetU32(payload), static_cast<int32_t>(WireGetU32(payload + 4)));
        if (!record || !record->valid || !record->network || !netObjects.HoldsLiveObject(record)) return;
        // a replica's message goes to the owner; only the owner speaks to the replicas
        if (record->own ? sender == localPlayerId : sender != record->ownerPlayerId) return;
        // The 12 bytes of address and code are taken off: a message of 20 bytes hands 8 to the
        // object.
        record->network->ReceiveNetMessage(static_cast<int>(WireGetU32(payload + 8)), payload + 12, length - 12, static_cast<int>(sender));
        return;
    }
    default: return;
    }
}

// Removes every replica of one player; this machine's own records are left alone.
void NetworkLayerClass::_DropObjectsOf(uint32_t playerId) {
    // Runs from the end because a removal moves the later records down, and those have already
    // been visited.
    for (int i = netObjects.GetCount() - 1; i >= 0; --i) {
        NetObject* record = netObjects.Get(i);
        if (!record->own && record->ownerPlayerId == playerId) netObjects.RemoveAt(i);
    }
}
