// Replicated objects: one record per object that matters to the other machines, owned here or
// mirrored from its owner, and the motion snapshot that carries where it is.
#pragma once
#include <cstdint>

#include "core/shell.h"
#include "interfaces/game_object.h"

class ObjectManagerInterface;

// Where an object is, as its owner sends it: 36 bytes, or 48 with the angular velocity of an
// object that has a rigid body.
struct MotionSnapshot {
    uint32_t time;             // the owner's network time, ms
    float position[3];         // metres
    float velocity[3];         // m/s
    int16_t angles[3];         // pitch, heading, roll, packed
    float angularVelocity[3];  // rad/s; only with the rigid body
};

inline constexpr int NET_SNAPSHOT_SIZE = 36;
inline constexpr int NET_SNAPSHOT_DYNAMICS_SIZE = 48;

void WriteMotionSnapshot(const MotionSnapshot& snapshot, int size, uint8_t* out);
// size is 36 or 48; a 36-byte snapshot reads a zero angular velocity.
void ReadMotionSnapshot(const uint8_t* in, int size, MotionSnapshot* out);
// Angles travel as 16-bit fractions of a half turn.
int16_t PackNetAngle(float radians);
float UnpackNetAngle(int16_t packed);

// No world reaches further from its origin than kNetWorldReach east or north, nor lies outside
// kNetWorldLowest to kNetWorldHighest in height; nothing in it moves faster than kNetFastest or
// turns faster than kNetFastestTurn. A peer's value beyond them (or no number at all) describes
// no object of any world.
inline constexpr double kNetWorldReach = 1.0e7;     // metres
inline constexpr double kNetWorldLowest = -1.0e5;   // metres
inline constexpr double kNetWorldHighest = 1.0e6;   // metres
inline constexpr float kNetFastest = 1.0e4f;        // m/s, each axis
inline constexpr float kNetFastestTurn = 1.0e3f;    // rad/s, each axis
bool NetPositionInWorld(const double position[3]);
// Why a snapshot places or moves its object where none can be; null when it fits.
const char* NetSnapshotMisfit(const MotionSnapshot& snapshot);

enum NetObjectFlag : uint32_t {
    NET_OBJECT_NEW_SNAPSHOT = 0x01,
    NET_OBJECT_NEW_STATE = 0x02,
    NET_OBJECT_NEW_CONTROLS = 0x04,
    NET_OBJECT_PLACED = 0x10,
    NET_OBJECT_STATE_ASKED = 0x20,
    NET_OBJECT_RECORD_READ = 0x40,  // a replica's create data holds its class's own record
};

struct NetObject {
    SHELL_ALLOCATED
    uint16_t own = 0;
    uint16_t valid = 0;
    int localObjectId = -1;
    int classId = 0;
    int groupId = 0;
    int createDataSize = 0;
    uint8_t* createData = nullptr;  // owned; zero-padded past its size (see NetObjectList::CopyCreateData)
    uint32_t ownerPlayerId = 0;
    int32_t ownerObjectId = -1;
    GameObjectInterface* root = nullptr;
    ObjectMotionInterface* motion = nullptr;
    ObjectNetworkInterface* network = nullptr;
    ObjectDynamicsInterface* dynamics = nullptr;
    MotionSnapshot snapshot{};
    uint8_t* stateBuffer = nullptr;
    int stateSize = 0;
    int controlSize = 0;
    uint8_t* controlBuffer = nullptr;
    float timer = 0.0f;
    float smoothingTime = 1.0f;
    uint32_t flags = 0;
    float angles[3] = {0.0f, 0.0f, 0.0f};

    bool HasCreateData() const { return createData && createDataSize > 0; }
    bool IsBound() const { return motion && network && localObjectId != -1; }
};

// The records in order of registration or arrival.
class NetObjectList {
public:
    // Classes read their creation record at full length: a replica's copy of what a peer sent is
    // padded with zeros to at least this many bytes.
    static constexpr int kCreateDataFloor = 512;

    NetObjectList() = default;
    NetObjectList(const NetObjectList&) = delete;
    NetObjectList& operator=(const NetObjectList&) = delete;
    ~NetObjectList() { Clear(); }

    // The OBJ the records' objects live in; without one no record's object is confirmed.
    void SetObjectManager(ObjectManagerInterface* manager) { objectManager = manager; }
    // OBJ frees an object in the same walk that finds it inactive, before the update pass can ask
    // it: a record's interfaces are followed only while OBJ still names its root under its local id.
    bool HoldsLiveObject(const NetObject* record) const;

    // A new record whose timer starts at the stagger phase (which then moves on).
    NetObject* NewRecord();
    bool Append(NetObject* record);
    // Frees record, its buffers and its create data; sets the object inactive when bound.
    static void Drop(NetObject* record);
    // Copies size bytes of data into the record's create data (padded); false without memory.
    static bool CopyCreateData(NetObject* record, int size, const void* data);
    // Replaces a buffer with a zeroed one of size bytes (none for 0 or less).
    static bool Reallocate(uint8_t** buffer, int* bufferSize, int size);

    int GetCount() const { return count; }
    NetObject* Get(int index) const { return index >= 0 && index < count ? records[index] : nullptr; }
    NetObject* FindLocal(int localObjectId) const;
    NetObject* FindRef(uint32_t owner, int32_t ownerObjectId) const;
    NetObject* FindReplica(uint32_t owner, int32_t ownerObjectId) const;
    NetObject* FindOwned(uint32_t localPlayer, int32_t objectId) const;
    // Drops the record at index (the records after it move up); an object OBJ has already freed
    // is not touched.
    void RemoveAt(int index);
    void Remove(NetObject* record);
    // Drops every record marked invalid.
    void RemoveInvalid();
    void Clear();

    int creationCursor = 0;
    // counts of messages sent by the update pass: this one and the one before
    int sentThisPass = 0;
    int sentLastPass = 0;

private:
    ObjectManagerInterface* objectManager = nullptr;
    NetObject** records = nullptr;
    int count = 0;
    int capacity = 0;
};
