// The state record a unit shares with its components, systems, AI and cockpit.
#pragma once
#include "interfaces/game_object.h"
#include "objects/framework/object_maths.h"

class RigidBodyClass;
class ObjectAIClass;

constexpr int MAXIMUM_COMPONENTS = 16;
constexpr int UNIT_SOUND_SLOTS = 16;
constexpr int ANIMATION_CHANNELS = 10;

// Unit state flag bits.
enum : unsigned int {
    UNIT_PLAYER_CONTROL = 0x1,
    UNIT_AUTOPILOT = 0x2,
    UNIT_FROZEN = 0x4,
    UNIT_BOUNDS_DIRTY = 0x8,
    UNIT_BURNING = 0x10,
    UNIT_WRECKED = 0x20,
    UNIT_SURFACE = 0x100,
    UNIT_DRAWN = 0x200,
    UNIT_INVULNERABLE = 0x10000000,
    UNIT_DESTRUCTION_REPORTED = 0x80000000,
};

// A looped sound of the unit: what to do with it on the next sound pass (request 1 stop, 2
// restart, 3 refresh while playing, 4 play or stop by whether the slot has a sound).
struct UnitSoundSlot {
    int sound;    // -1 none
    int channel;  // -1 none
    int request;
};
// Request 4: a looped sound plays on while its slot holds one.
constexpr int UNIT_SOUND_KEEP_PLAYING = 4;

struct UnitState {
    GameObjectInterface* self;
    RigidBodyClass* body;
    ModelClass* model;                 // null when none
    ObjectAIClass* ai;
    PilotSkillInterface* ownerValue;   // the create record's parameter object, null for none
    void* subclassRecord;              // the subclass's own state (the aircraft's flight state)
    float dt;
    float cameraVector[3];             // the unit relative to the current camera
    float cameraDistanceSquared;
    float heading;                     // [0, 2 pi)
    float speed;                       // forward body speed, m/s
    float mass;                        // summed anew every frame by the components
    float accumulators[3];             // further per-frame sums of the subclass
    unsigned int stateFlags;
    DamageState damageState;
    int* lastDamagedComponent;         // the damage marker of the component damaged last
    unsigned char componentLive[MAXIMUM_COMPONENTS];
    BoundingSphere* sphere;
    UnitSoundSlot sounds[UNIT_SOUND_SLOTS];
    unsigned char animationEnabled[ANIMATION_CHANNELS];
    float animationValue[ANIMATION_CHANNELS];
    int reserved;
};

inline void RaiseDamageState(UnitState* state, DamageState atLeast) {
    if (static_cast<int>(state->damageState) < static_cast<int>(atLeast)) state->damageState = atLeast;
}
