// Small questions the engagement, search and combat steps ask of other objects and of the own
// aircraft: an interface of an object, its damage state, flags and position, and the own body.
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

namespace AIQuery {

template <class T> T* InterfaceOf(GameObjectInterface* object, ObjectInterfaceId id) {
    void* out = nullptr;
    return object && object->QueryObjectInterface(id, &out) ? static_cast<T*>(out) : nullptr;
}

inline DamageState DamageOf(GameObjectInterface* object) {
    ObjectDamageInterface* damage = InterfaceOf<ObjectDamageInterface>(object, OBJIF_DAMAGE);
    return damage ? damage->GetDamageState() : DamageState::NONE;
}

inline bool IsAtLeast(DamageState state, DamageState limit) { return static_cast<int>(state) >= static_cast<int>(limit); }

inline bool HasFlags(GameObjectInterface* object, int mask) { return object && mask && (object->GetFlags() & mask) != 0; }

// The object's motion position; false (out untouched) without a motion interface.
inline bool PositionOf(GameObjectInterface* object, double out[3]) {
    ObjectMotionInterface* motion = InterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION);
    if (!motion) return false;
    motion->GetPosition(out);
    return true;
}

// Where sensors see the object (its signature's target position), else its motion position.
inline bool TargetPositionOf(GameObjectInterface* object, double out[3]) {
    if (ObjectSignatureInterface* signature = InterfaceOf<ObjectSignatureInterface>(object, OBJIF_SIGNATURE)) {
        signature->GetTargetPosition(out);
        return true;
    }
    return PositionOf(object, out);
}

inline float SpeedOf(GameObjectInterface* object) {
    ObjectInfoInterface* info = InterfaceOf<ObjectInfoInterface>(object, OBJIF_INFO);
    return info ? info->GetSpeed() : 0.0f;
}

inline void ForwardOf(GameObjectInterface* object, float out[3]) {
    out[0] = out[2] = 0.0f;
    out[1] = 1.0f;
    if (ObjectMotionInterface* motion = InterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION)) motion->GetForwardVector(out);
}

inline float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline bool IsSameSideAsPlayer(GameObjectInterface* self) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    return msn && msn->msnGetRelationToPlayer(self) == ALIGNMENT_SAME_SIDE;
}

}  // namespace AIQuery
