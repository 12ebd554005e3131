// What the AI pilot asks of other objects and of its own aircraft, in one place: interface
// look-ups that answer null for a missing object, the aircraft's flags and speeds, and the
// angles every state works with.
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_library.h"
#include "interfaces/mission_records.h"
#include "objects/framework/rigid_body.h"

constexpr float AI_PI = 3.14159265f;
constexpr float AI_HALF_PI = 1.5707964f;
constexpr float AI_TWO_PI = 6.2831855f;
constexpr float AI_DEGREE = 0.017453292f;

// The aircraft configuration's profile of a kind of attack on the ground.
inline const BombAttackProfile& AIBombAttackProfile(int kind) { return g_AircraftConfiguration.bombAttack[kind]; }

template <class T> inline T* AIInterfaceOf(GameObjectInterface* object, ObjectInterfaceId id) {
    void* found = nullptr;
    if (object && object->QueryObjectInterface(id, &found)) return static_cast<T*>(found);
    return nullptr;
}
inline ObjectCommandInterface* AICommandOf(GameObjectInterface* object) {
    return AIInterfaceOf<ObjectCommandInterface>(object, OBJIF_COMMAND);
}
inline ObjectMotionInterface* AIMotionOf(GameObjectInterface* object) {
    return AIInterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION);
}
inline ObjectInfoInterface* AIInfoOf(GameObjectInterface* object) {
    return AIInterfaceOf<ObjectInfoInterface>(object, OBJIF_INFO);
}
// NONE for an object without a damage interface.
inline DamageState AIDamageStateOf(GameObjectInterface* object) {
    ObjectDamageInterface* damage = AIInterfaceOf<ObjectDamageInterface>(object, OBJIF_DAMAGE);
    return damage ? damage->GetDamageState() : DamageState::NONE;
}
inline bool AIDamageAtLeast(DamageState state, DamageState limit) {
    return static_cast<int>(state) >= static_cast<int>(limit);
}
inline GameObjectInterface* AIFindObject(int objectId) {
    return g_ObjectLibrary.obj && objectId != -1 ? g_ObjectLibrary.obj->objGetObject(objectId) : nullptr;
}
// The true-airspeed factor of the aircraft being updated (1 / root of the density ratio); 1 without
// atmosphere data, so that speeds stay the sea-level ones.
inline float AITrueAirspeedFactor() {
    float factor = g_AircraftFrame.inverseDensityRatioRoot;
    return factor > 0.0f ? factor : 1.0f;
}
