/*
 * Holds the records of replicated objects and turns motion snapshots into bytes and back. The list
 * owns the records appended to it with their buffers and create data, but an object itself can be
 * freed by the object manager first, so RemoveAt asks the manager whether it still exists before
 * Drop touches it. NetSnapshotMisfit judges a snapshot once it has been read.
 */
#include "lib/DirectPlay/net_objects.h"

#include <cmath>
#include <cstring>

#include "interfaces/obj.h"
#include "interfaces/wire_format.h"

namespace {
// Spreads the first snapshots of objects registered together over two seconds.
float s_staggerPhase = 0.0f;

// Rounds and then clamps, because casting a float outside the range of int16_t is undefined; 40000
// gives 32767. Only a NaN differs from itself, and it becomes 0.
int16_t _PackScaled(float scaled) {
    float rounded = std::round(scaled);
    if (!(rounded == rounded)) return 0;
    if (rounded >= 32767.0f) return 32767;
    if (rounded <= -32768.0f) return -32768;
    return static_cast<int16_t>(rounded);
}
}  // namespace

// The scale is 32767 over pi, so pi radians gives 32767. Larger angles clamp instead of wrapping
// round, so the input should lie within a half turn either way.
int16_t PackNetAngle(float radians) { return _PackScaled(radians * 10430.06f); }
float UnpackNetAngle(int16_t packed) { return static_cast<float>(packed) * 0.000095876727f; }

// Layout by offset: time at 0, position at 4, velocity at 16, angles at 28, two zero bytes at 34,
// and angular velocity at 36 in the 48-byte form. ReadMotionSnapshot uses the same offsets, so the
// two must change together.
void WriteMotionSnapshot(const MotionSnapshot& snapshot, int size, uint8_t* out) {
    WirePutU32(out, snapshot.time);
    for (int i = 0; i < 3; ++i) {
        WirePutF32(out + 4 + 4 * i, snapshot.position[i]);
        WirePutF32(out + 16 + 4 * i, snapshot.velocity[i]);
        WirePutU16(out + 28 + 2 * i, static_cast<uint16_t>(snapshot.angles[i]));
    }
    WirePutU16(out + 34, 0);
    if (size >= NET_SNAPSHOT_DYNAMICS_SIZE)
        for (int i = 0; i < 3; ++i) WirePutF32(out + 36 + 4 * i, snapshot.angularVelocity[i]);
}

void ReadMotionSnapshot(const uint8_t* in, int size, MotionSnapshot* out) {
    MotionSnapshot read{};
    read.time = WireGetU32(in);
    for (int i = 0; i < 3; ++i) {
        read.position[i] = WireGetF32(in + 4 + 4 * i);
        read.velocity[i] = WireGetF32(in + 16 + 4 * i);
        read.angles[i] = static_cast<int16_t>(WireGetU16(in + 28 + 2 * i));
    }
    if (size >= NET_SNAPSHOT_DYNAMICS_SIZE)
        for (int i = 0; i < 3; ++i) read.angularVelocity[i] = WireGetF32(in + 36 + 4 * i);
    *out = read;
}

bool NetPositionInWorld(const double position[3]) {
    // written so that a position that is not a number fails every test
    return std::fabs(position[0]) <= kNetWorldReach && std::fabs(position[1]) <= kNetWorldReach &&
           position[2] >= kNetWorldLowest && position[2] <= kNetWorldHighest;
}

const char* NetSnapshotMisfit(const MotionSnapshot& snapshot) {
    const double position[3] = {snapshot.position[0], snapshot.position[1], snapshot.position[2]};
    if (!NetPositionInWorld(position)) return "its position lies outside the world";
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(snapshot.velocity[i]) <= kNetFastest)) return "its velocity is beyond any body's";
        if (!(std::fabs(snapshot.angularVelocity[i]) <= kNetFastestTurn)) return "its turn rate is beyond any body's";
    }
    return nullptr;
}

NetObject* NetObjectList::NewRecord() {
    NetObject* record = new NetObject;
    if (!record) return nullptr;
    record->timer = s_staggerPhase;
    // Starting from 0, ten records get 0 to 1.98; the next wraps from 2.2 to 0.2.
    s_staggerPhase += 0.22f;
    if (s_staggerPhase >= 2.0f) s_staggerPhase -= 2.0f;
    return record;
}

bool NetObjectList::Append(NetObject* record) {
    if (!record) return false;
    // The array doubles from 16 and only pointers move, so a NetObject keeps its address as the
    // list grows. On failure the list is unchanged and the record still belongs to the caller.
    if (count == capacity) {
        int grown = capacity ? capacity * 2 : 16;
        auto** larger = static_cast<NetObject**>(ShellNew(sizeof(NetObject*) * static_cast<size_t>(grown)));
        if (!larger) return false;
        if (records) {
            std::memcpy(larger, records, sizeof(NetObject*) * static_cast<size_t>(count));
            ShellDelete(records);
        }
        records = larger;
        capacity = grown;
    }
    records[count++] = record;
    return true;
}

// root is called through, so it must be live or null. This static method cannot check that;
// RemoveAt clears a stale root first.
void NetObjectList::Drop(NetObject* record) {
    if (!record) return;
    if (record->root) record->root->SetInactive(1);
    if (record->stateBuffer) ShellDelete(record->stateBuffer);
    if (record->controlBuffer) ShellDelete(record->controlBuffer);
    if (record->createData) ShellDelete(record->createData);
    delete record;
}

bool NetObjectList::CopyCreateData(NetObject* record, int size, const void* data) {
    // The old copy goes first, so data must not point into it. 20 bytes of data take a 512-byte
    // buffer, yet createDataSize stays 20.
    if (record->createData) ShellDelete(record->createData);
    record->createData = nullptr;
    record->createDataSize = 0;
    if (size <= 0 || !data) return true;
    size_t room = static_cast<size_t>(size < kCreateDataFloor ? kCreateDataFloor : size);
    record->createData = static_cast<uint8_t*>(ShellNew(room));
    if (!record->createData) return false;
    std::memset(record->createData, 0, room);
    std::memcpy(record->createData, data, static_cast<size_t>(size));
    record->createDataSize = size;
    return true;
}

bool NetObjectList::Reallocate(uint8_t** buffer, int* bufferSize, int size) {
    if (*buffer) ShellDelete(*buffer);
    *buffer = nullptr;
    *bufferSize = 0;
    if (size <= 0) return true;
    *buffer = static_cast<uint8_t*>(ShellNew(static_cast<size_t>(size)));
    if (!*buffer) return false;
    std::memset(*buffer, 0, static_cast<size_t>(size));
    *bufferSize = size;
    return true;
}

bool NetObjectList::HoldsLiveObject(const NetObject* record) const {
    return record && record->root && objectManager && record->localObjectId != -1 &&
           objectManager->objGetObject(record->localObjectId) == record->root;
}

NetObject* NetObjectList::FindLocal(int localObjectId) const {
    if (localObjectId == -1) return nullptr;
    for (int i = 0; i < count; ++i)
        if (records[i]->valid && records[i]->localObjectId == localObjectId) return records[i];
    return nullptr;
}

// Returns the first record with this pair of ids, valid or not. FindReplica and FindOwned then
// test own on that one record.
NetObject* NetObjectList::FindRef(uint32_t owner, int32_t ownerObjectId) const {
    for (int i = 0; i < count; ++i)
        if (records[i]->ownerPlayerId == owner && records[i]->ownerObjectId == ownerObjectId) return records[i];
    return nullptr;
}

NetObject* NetObjectList::FindReplica(uint32_t owner, int32_t ownerObjectId) const {
    if (owner == 0 || ownerObjectId == -1) return nullptr;
    NetObject* record = FindRef(owner, ownerObjectId);
    return record && !record->own ? record : nullptr;
}

NetObject* NetObjectList::FindOwned(uint32_t localPlayer, int32_t objectId) const {
    if (objectId == -1) return nullptr;
    NetObject* record = FindRef(localPlayer, objectId);
    return record && record->own ? record : nullptr;
}

void NetObjectList::RemoveAt(int index) {
    if (index < 0 || index >= count) return;
    NetObject* record = records[index];
    std::memmove(records + index, records + index + 1, sizeof(NetObject*) * static_cast<size_t>(count - index - 1));
    --count;
    // Keeps the cursor on the same record: at 5, removing index 2 moves it to 4. When the record
    // at the cursor itself goes, the cursor stays and names the one that followed.
    if (creationCursor > index) --creationCursor;
    if (!HoldsLiveObject(record)) record->root = nullptr;
    Drop(record);
}

void NetObjectList::Remove(NetObject* record) {
    for (int i = 0; i < count; ++i)
        if (records[i] == record) return RemoveAt(i);
}

void NetObjectList::RemoveInvalid() {
    // Walks backwards, because RemoveAt moves later records down and a forward walk would skip the
    // one after each removal.
    for (int i = count - 1; i >= 0; --i)
        if (!records[i]->valid) RemoveAt(i);
}

void NetObjectList::Clear() {
    while (count > 0) RemoveAt(count - 1);
    if (records) ShellDelete(records);
    records = nullptr;
    capacity = 0;
    creationCursor = 0;
}
