// Object messages between the copies of a replicated unit, sent through NET; payloads are
// little-endian 32-bit words, vectors in the receiving unit's body axes.
#pragma once
#include <cstdint>

#include "interfaces/net_records.h"

enum ObjectMessageType : int {
    MESSAGE_COMPONENT_DESTROYED = 3,  // owner to replicas: component index, explode
    MESSAGE_SYSTEM_DISABLED = 4,      // owner to replicas: component index, system index, explode
    MESSAGE_PROJECTILE_HIT = 6,       // replica to owner
    MESSAGE_EXPLOSION = 7,            // replica to owner
    MESSAGE_DAMAGE_STATE = 8,         // owner to replicas
    MESSAGE_EXPLODED = 11,            // owner to replicas, no data
    MESSAGE_DAMAGE_SHOWN = 12,        // owner to replicas: component index
    MESSAGE_COLLISION = 13,           // replica to owner
};

// netSendObjectMessage when NET is bound.
void SendObjectMessage(int objectId, int type, const uint8_t* payload, int size);
// The session-wide reference of a local object ({0, -1} without NET or for none).
NetObjectRef ObjectReferenceOf(int objectId);
// The local object of a reference, -1 when none.
int LocalObjectOf(const NetObjectRef& reference);

// The 16-bit numbers of state packets. A unit float in [-1, 1] (a normalised control position)
// and an angle in (-pi, pi] are scaled to the full range, rounded half away from zero and limited
// to -32768..32767.
int16_t PackUnitFloat(float x);
float UnpackUnitFloat(int16_t s);
int16_t PackAngle(float radians);
float UnpackAngle(int16_t s);
