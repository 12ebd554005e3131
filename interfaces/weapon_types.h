// The weapon type list of the missile library ("Dartbody", type code MISL): one record per store
// type of the weapon data file (bombs, missiles and rockets, rocket pods, gun pods, system pods,
// drop tanks and ejector racks), reached by other libraries through OBJ (objGetObjectTypeList
// with the class id of "Dartbody"); and the record from which a store object is created.
//
// A record is the file's fields as read, with the fields marked "derived" overwritten by the
// library at load or when the type is prepared for a mission. Records are owned by the list and
// live until the library frees it (ExitObjectDLL or LoadTypeData). The store kind decides the
// record's full layout: read the kind's part only through the WeaponRecordAs... functions below.
// Vectors are three floats in the store's body axes (x right, y forward, z up), metres.
#pragma once
#include <cstdint>
#include <cstring>

#include "interfaces/object_type.h"
#include "interfaces/wire_format.h"

class WarheadEffectClass;
struct BulletTypeEntry;

enum StoreKind : int32_t {
    STORE_BOMB = 0,       // free-fall and guided bombs: warhead and guidance blocks
    STORE_MISSILE = 1,    // powered stores (missiles, rockets): warhead, guidance and motor
    STORE_POD = 2,        // rocket pods; the rockets are stores of their own type
    STORE_GUN_POD = 3,    // the station turns it into a fixed gun
    STORE_SYSTEM_POD = 4, // jammers and countermeasure dispensers
    STORE_FUEL_TANK = 5,
    STORE_RACK = 6,       // ejector racks carrying up to six stores
};

// Bytes of each kind's record in the weapon data file (after its 4-byte kind word), by StoreKind.
inline constexpr int WEAPON_RECORD_FILE_SIZES[7] = {572, 1116, 1156, 620, 584, 556, 640};

// Bits of WeaponRecord::StoreFlags named by the weapon library. Bits 0x2, 0x10, 0x100 and 0x1000
// are set or cleared when the type is prepared and belong to the aircraft's weapon stations.
enum StoreFlag : uint32_t {
    STORE_ON_RAIL = 0x20,       // carried on the station's launch rail, which is then shown
    STORE_HIDDEN = 0x40,        // never offered for a loadout; prepared at every mission start
    TYPE_USED = 0x10000000,     // derived, per mission
};

// The part every record has.
struct WeaponRecord {
    char Name[64];             // short type name; the key of FindType (any case)
    char FullName[128];        // display name
    char NationName[64];       // the nation that builds the weapon
    uint8_t reserved256[2];    // carried from the file; no code interprets them
    int16_t LotSize;           // campaign supply lot of the weapon
    int16_t SubstitutePriority; // preference among interchangeable weapons of a loadout
    uint16_t ExportFlag;       // 0: never sold to other nations
    int16_t StockPerAircraft;  // stores a flight keeps per aircraft
    int16_t FirstServiceYear;
    int16_t LastServiceYear;   // 0: still in service
    int16_t ExportYear;        // first year it is sold to other nations
    char ModelName[64];        // empty: no model
    int32_t ModelType;         // derived: GFX model type, -1 until prepared
    int32_t StoreKind;         // a StoreKind value
    uint32_t WeaponClassBit;   // the store's bit in a station's compatibility mask
    uint32_t StoreFlags;       // StoreFlag bits and the stations' bits
    uint32_t SizeClassMask;    // attachment standards the store fits (a station's AttachmentType)
    float FireInterval;        // derived (pods): seconds between shots
    float LoadedMass;          // kg as carried
    float Mass;                // derived: flight mass, kg
    float Width;               // body diameter, metres
    float Length;              // metres
    float CarriedDragArea;     // m^2 added to the carrier while carried
    float DragArea;            // m^2 in free flight
    int16_t StockRange;        // a random stock holds 1 to this many stocks per aircraft
    uint8_t reserved386[2];    // carried from the file; no code interprets them
    float StabilityFactor;     // weathercock moment factor
    float DampingFactor;       // rate damping moment factor
    uint8_t reserved396[4];    // carried from the file; no code interprets them
    int32_t ClassId;           // derived (LoadUsedTypes): OBJ class of "Dartbody"
    int32_t GroupId;           // derived (LoadUsedTypes): OBJ group of "MissileGroup"
    float Price;               // derived at load
    char EffectClassName[64];  // impact effects section; empty: none
    WarheadEffectClass* EffectClass; // derived: the bound impact effects, or null
};

// The warhead block of bombs and missiles.
struct WarheadData {
    int32_t WarheadType;       // 0 to 15; 8 to 13 burst into submunitions in the air
    float WarheadWeight;       // blast energy = weight x 42000000; 0 or less: no blast
    float FuzeDistance;        // metres added to the target's radius; burst height when above 0
    float BlastReach;
    int32_t SubmunitionCount;
    float SubmunitionSpread;   // fraction of the burst height
};

// The guidance block of bombs and missiles.
struct GuidanceData {
    int32_t GuidanceCode;      // 0 unguided, 9 anti-radiation, 10 infrared, 11 and 12 semi-active
                               // radar, 13 active radar, others: direct homing
    float HitChance;           // percent
    float GuidanceDelay;       // seconds after release
    float MaxLoadFactor;       // g
    float LaunchLoadLimit;     // g; above it a launch may fail
    float SearchConeAngle;     // degrees, full angle
    float TrackConeAngle;      // degrees, full angle
    float SeekerAngle3;        // degrees
    float SeekerRange;         // metres; 0 or less: unlimited
    float AcquisitionFactor;   // search score to acquisition chance
    float LaunchReliability;   // percent
    float SearchConeCos;       // derived
    float TrackConeCos;        // derived
    float SeekerAngle3Sq;      // derived
    int32_t AnimationIndex;    // model animation after launch, -1 none
    float AnimationTime;       // seconds
    float AnimationDelay;      // seconds after launch
};

// STORE_BOMB, and the first part of STORE_MISSILE.
struct WarheadWeaponRecord : WeaponRecord {
    WarheadData warhead;
    GuidanceData guidance;
};

// STORE_MISSILE.
struct MissileWeaponRecord : WarheadWeaponRecord {
    float MinRange;            // metres, launch envelope
    float MaxRange;
    float MaxFlightTime;       // seconds; the missile detonates then
    float DecoyResistance;     // percent
    float ClutterRejection;    // percentage points
    uint32_t SeekerFlags;      // infrared: 0x400 all-aspect, 0x100 narrow rear aspect
    float IgnitionTime;        // seconds after release
    float BurnTime;            // seconds
    float ThrustRatio;         // thrust in units of the missile's weight
    char TrailEffectName[64];
    char SoundName2[64];
    int32_t TrailEffect;       // derived: PTS effect type
    int32_t Sound2;            // derived: sound id
    char FlameEffectName[64];
    char MotorSoundName[64];
    char BoosterNodeName[64];  // model node dropped at burn-out; empty: none
    int32_t FlameEffect;       // derived
    int32_t MotorSound;        // derived
    int32_t BoosterNode;       // derived, -1 none
    uint8_t reserved948[144];  // carried from the file; no code interprets them
    float NozzlePosition[3];   // trail, flame and booster drop point
    uint8_t reserved1104[12];  // carried from the file; no code interprets them
};

// STORE_POD.
struct PodWeaponRecord : WeaponRecord {
    char SubWeaponName[64];
    int32_t SubWeaponIndex;    // derived: the rocket's type index, -1 unknown
    WeaponRecord* SubWeapon;   // derived: the rocket's record, null unknown
    int32_t SubWeaponCount;    // the stations use at most 32
    float FireRate;            // shots per second
    uint8_t reserved560[4];    // carried from the file; no code interprets them
    char PodNodeName1[64];
    char PodNodeName2[64];
    int32_t PodNode1;          // derived
    int32_t PodNode2;          // derived
    float TubePositions[32][3];
    char LaunchEffectName[64]; // empty: none
    int32_t LaunchEffect;      // derived, -1 none
    float LaunchEffectTime;    // seconds the launch effect of a shot runs (the stations' value)
};

// STORE_GUN_POD.
struct GunPodWeaponRecord : WeaponRecord {
    char BulletTypeName[64];   // a type of the host's "BulletObject" list
    int32_t BulletTypeIndex;   // derived
    BulletTypeEntry* BulletType; // derived
    int16_t MaxAmmo;           // rounds
    float MuzzlePosition[3];
    float AimDirection[3];     // unit vector
    float LightPosition[3];    // muzzle flash light
    int32_t EjectShells;       // non-zero: spent cases are ejected
    float EjectPosition[3];
    float EjectVelocity[3];    // m/s
};

// STORE_SYSTEM_POD.
struct SystemPodWeaponRecord : WeaponRecord {
    int32_t PodType;           // 0 noise jammer, 1 deceptive jammer, 2 countermeasure dispenser
    float JammerStrength;
    int16_t NumChaff;
    int16_t NumFlare;
    float EjectPosition[3];
    float EjectVelocity[3];
    uint8_t reserved516[68];   // carried from the file; no code interprets them
};

// STORE_FUEL_TANK.
struct FuelTankWeaponRecord : WeaponRecord {
    float FuelCapacity;        // kg
    int32_t HasMirroredModel;  // non-zero: a tank on one side of the aircraft uses the mirror
    char MirroredModelName[64];
    int32_t MirroredModelType; // derived, -1 none
};

// STORE_RACK.
struct RackWeaponRecord : WeaponRecord {
    uint8_t reserved480[16];   // carried from the file; no code interprets them
    float RackPositions[6][3];
    float RackAngles[6][3];
};

// The kind's part of a record; null for a null record or another kind.
inline const WarheadWeaponRecord* WeaponRecordAsWarhead(const WeaponRecord* record) {
    return record && (record->StoreKind == STORE_BOMB || record->StoreKind == STORE_MISSILE)
               ? static_cast<const WarheadWeaponRecord*>(record) : nullptr;
}
inline const MissileWeaponRecord* WeaponRecordAsMissile(const WeaponRecord* record) {
    return record && record->StoreKind == STORE_MISSILE ? static_cast<const MissileWeaponRecord*>(record) : nullptr;
}
inline const PodWeaponRecord* WeaponRecordAsPod(const WeaponRecord* record) {
    return record && record->StoreKind == STORE_POD ? static_cast<const PodWeaponRecord*>(record) : nullptr;
}
inline const GunPodWeaponRecord* WeaponRecordAsGunPod(const WeaponRecord* record) {
    return record && record->StoreKind == STORE_GUN_POD ? static_cast<const GunPodWeaponRecord*>(record) : nullptr;
}
inline const SystemPodWeaponRecord* WeaponRecordAsSystemPod(const WeaponRecord* record) {
    return record && record->StoreKind == STORE_SYSTEM_POD ? static_cast<const SystemPodWeaponRecord*>(record) : nullptr;
}
inline const FuelTankWeaponRecord* WeaponRecordAsFuelTank(const WeaponRecord* record) {
    return record && record->StoreKind == STORE_FUEL_TANK ? static_cast<const FuelTankWeaponRecord*>(record) : nullptr;
}
inline const RackWeaponRecord* WeaponRecordAsRack(const WeaponRecord* record) {
    return record && record->StoreKind == STORE_RACK ? static_cast<const RackWeaponRecord*>(record) : nullptr;
}

// The create data of a store: objCreateObject with the class of "Dartbody" and the group of
// "MissileGroup" (ClassId and GroupId of the record). The carrying code zeroes it and sets the
// type index (and the model type of a mirrored tank); a launched missile's network announcement
// also fills the launch words and the type name.
struct WeaponCreateRecord {
    int32_t typeIndex;         // index in the weapon type list; -1: resolve by typeName
    int16_t resolveFlag;       // non-zero: resolve typeName when typeIndex is -1
    int32_t modelType;         // -1: the type's own ModelType
    double position[3];        // world metres
    float angles[3];           // pitch, heading, roll, radians
    float bodyVelocity[3];     // body axes, m/s
    uint32_t launchPlayerId;   // network announcement: the launching machine's player id
    int32_t storeObjectId;     // network announcement: the store's object id on that machine
    char typeName[64];         // the type's short name
};

// The wire form of a WeaponCreateRecord, which the network modes send as a replica's create data:
// the fields little-endian at their fixed offsets, unused bytes 0, then the type name with its
// terminator (at most 63 characters).
inline constexpr int WEAPON_CREATE_RECORD_WIRE_HEAD = 72;
inline constexpr int WEAPON_CREATE_RECORD_WIRE_MAX = WEAPON_CREATE_RECORD_WIRE_HEAD + 64;

// Writes the wire form into out (room for capacity bytes); the bytes written, or 0 when they do
// not fit.
inline int WriteWeaponCreateRecord(const WeaponCreateRecord& record, uint8_t* out, int capacity) {
    size_t nameLength = strnlen(record.typeName, sizeof record.typeName - 1);
    int size = WEAPON_CREATE_RECORD_WIRE_HEAD + static_cast<int>(nameLength) + 1;
    if (!out || capacity < size) return 0;
    std::memset(out, 0, static_cast<size_t>(size));
    WirePutU32(out + 0, static_cast<uint32_t>(record.typeIndex));
    WirePutU16(out + 4, static_cast<uint16_t>(record.resolveFlag));
    WirePutU32(out + 8, static_cast<uint32_t>(record.modelType));
    for (int i = 0; i < 3; ++i) WirePutF64(out + 16 + 8 * i, record.position[i]);
    for (int i = 0; i < 3; ++i) WirePutF32(out + 40 + 4 * i, record.angles[i]);
    for (int i = 0; i < 3; ++i) WirePutF32(out + 52 + 4 * i, record.bodyVelocity[i]);
    WirePutU32(out + 64, record.launchPlayerId);
    WirePutU32(out + 68, static_cast<uint32_t>(record.storeObjectId));
    std::memcpy(out + WEAPON_CREATE_RECORD_WIRE_HEAD, record.typeName, nameLength);
    return size;
}

// Reads a wire form of size bytes; false (out untouched) when the fixed head is not all there.
// A name cut short by the end of the data is kept as far as it arrived.
inline bool ReadWeaponCreateRecord(const uint8_t* data, int size, WeaponCreateRecord* out) {
    if (!data || !out || size < WEAPON_CREATE_RECORD_WIRE_HEAD) return false;
    WeaponCreateRecord record{};
    record.typeIndex = static_cast<int32_t>(WireGetU32(data + 0));
    record.resolveFlag = static_cast<int16_t>(WireGetU16(data + 4));
    record.modelType = static_cast<int32_t>(WireGetU32(data + 8));
    for (int i = 0; i < 3; ++i) record.position[i] = WireGetF64(data + 16 + 8 * i);
    for (int i = 0; i < 3; ++i) record.angles[i] = WireGetF32(data + 40 + 4 * i);
    for (int i = 0; i < 3; ++i) record.bodyVelocity[i] = WireGetF32(data + 52 + 4 * i);
    record.launchPlayerId = WireGetU32(data + 64);
    record.storeObjectId = static_cast<int32_t>(WireGetU32(data + 68));
    WireGetText(data + WEAPON_CREATE_RECORD_WIRE_HEAD, size - WEAPON_CREATE_RECORD_WIRE_HEAD, record.typeName,
                sizeof record.typeName);
    *out = record;
    return true;
}

// The weapon type list: the shared slots 0-5 (entries are WeaponRecord) and the list's own. A
// valid index is 0 <= index < GetTypeCount().
class WeaponTypeListInterface : public ObjectTypeListInterface {
public:
    // Full path of the weapon data file.
    virtual const char* GetSharedSettings() = 0;
    // Frees the list and reads it again from the folder the library loaded it from; the result of
    // the folder restore.
    virtual int LoadTypeData() = 0;
    // For an infrared missile type still on its station (seeker): the best target in its search
    // cone, as *targetId with its acquisition chance in percent as *chance; true when an aircraft
    // qualifies. False for any other type. unused is not read.
    virtual bool FindSeekerTarget(GameObjectInterface* seeker, int index, int unused, int* targetId, int* chance) = 0;
    // For an infrared missile type on its station: true when targetId is an aircraft inside its
    // tracking cone that passes its heat test. False for any other type.
    virtual bool CanSeekerAcquire(GameObjectInterface* seeker, int index, int targetId) = 0;
    // Sets TYPE_USED on the type's record and returns it; null for an invalid index.
    virtual WeaponRecord* MarkTypeUsed(int index) = 0;
    // Prepares every used type not prepared yet, then writes ClassId and GroupId into every record;
    // the result of the folder restore.
    virtual int LoadUsedTypes() = 0;
    // Resolves the record's type by name when its index is -1 and its resolve flag is set (writing
    // the index back), and prepares an unprepared type for the mission; returns the type index.
    virtual int PrepareType(WeaponCreateRecord* record) = 0;
};
