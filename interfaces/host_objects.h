// The host's own object classes that object-type libraries create through objCreateObject by
// class name: "BulletObject" (group of the bullet type entry), "ShellObject" in "ShellGroup",
// "CounterMeasureObject" in "CounterMeasureGroup" and "DebrisObject" in "DebrisGroup"; and the
// bullet type list that OBJ answers for "BulletObject".
#pragma once

class ModelClass;

// One round type of the host's round file; valid while the host lives.
struct BulletTypeEntry {
    char fullName[64];         // the bullet name guns show
    int classId;               // objCreateObject class of a round of this type
    int groupId;               // and its group
    float firingInterval;      // seconds between rounds
    float muzzleSpeed;         // m/s
    float mass;                // kg
    int flashEffect;           // particle effect type of the muzzle flash, -1 none
    int firingSound;           // sound id, -1 none
    int soundLooped;           // non-zero: the firing sound loops while the gun fires
    int lightFlag;             // non-zero: the muzzle flash lights the scene
    float lightColor[3];       // red, green, blue 0 to 1
    float lightRange;          // metres
    float flashTime;           // seconds the flash stays up
    int ejectedShellValue;     // handed to the shell object of each round
};

// OBJ's type list for "BulletObject" (objGetObjectTypeList hands it out as an
// ObjectTypeListInterface*; convert it with AsBulletTypeList).
class BulletTypeListInterface {
public:
    // Index of the round type with that name ignoring case, -1 when none.
    virtual int FindBulletType(const char* name) = 0;
    // Writes the entry of index into *entry and returns it; null (and *entry null) out of range.
    virtual BulletTypeEntry* GetBulletType(int index, void** entry) = 0;
    virtual void unusedSlot2() {}
    virtual void unusedSlot3() {}
    // Reads the round file again (rounds a host's files had replaced are the machine's own once
    // more). Entries handed out before are no longer valid.
    virtual void ReloadBulletTypes() = 0;
};

class ObjectTypeListInterface;
inline BulletTypeListInterface* AsBulletTypeList(ObjectTypeListInterface* list) {
    return reinterpret_cast<BulletTypeListInterface*>(list);
}

// Create data of a round (64 bytes), class and group from its bullet type entry.
struct BulletCreateRecord {
    int bulletType;            // index in the bullet type list
    int reserved4;
    double position[3];        // muzzle, world metres
    float velocity[3];         // velocity of the shooter's particle placement, world m/s
    float direction[3];        // firing direction, world, unit length
    int tracer;                // 1 for a tracer round
    int shooterId;
};

// Create data of an ejected shell case (56 bytes), class "ShellObject" in "ShellGroup".
struct ShellCreateRecord {
    double position[3];        // ejection point, world metres
    float direction[3];        // firing direction, world
    float velocity[3];         // ejection velocity, world m/s
    int shellValue;            // the bullet type entry's ejected-shell value
    int reserved52;
};

// Create data of a decoy, class "CounterMeasureObject" in "CounterMeasureGroup": it drifts for a
// few seconds, active and with a position, since a decoyed missile takes it as its target.
struct CounterMeasureCreateRecord {
    int kind;                  // 0 flare, 1 chaff
    int reserved4;
    double position[3];        // world metres
    float velocity[3];         // world m/s
    int reserved44;
};

// Create data of a piece of debris, class "DebrisObject" in "DebrisGroup". The debris object owns
// the model from then on; when creation fails the thrower destroys the model itself.
struct DebrisCreateRecord {
    ModelClass* model;         // the detached child model to fly, null for shrapnel
    double position[3];        // world metres
    float velocity[3];         // world m/s
    float pitch;               // radians
    float heading;
    float roll;
    float angleRates[3];       // pitch, heading and roll rates, rad/s
    float dragFactor;
    float lifeTime;            // seconds
    int shrapnelChance;        // percent
    int shrapnelCount;
    int trailingEffect;        // particle effect type, -1 none
    int groundHitEffect;
    int groundHitSound;        // sound id, -1 none
    int objectHitEffect;
    int objectHitSound;
    int ownerId;               // object that threw it, -1 none
};
