// The resources of an aircraft type that a mission first needs: its model and every named node,
// emitter, sound and round type its components and systems refer to, resolved once into ids kept
// in the type data; and the values that depend on the model (gear contact points, rest attitude
// on the gear, component orders, gunner turret offsets).
#pragma once

struct AircraftTypeEntry;

// With the aircraft data folder current.
void LoadTypeResources(AircraftTypeEntry* entry);
// The six component orders of the airframe (by x, y and z of the positions).
void ComputeComponentOrders(AircraftTypeEntry* entry);
// The height of the reference point and the pitch of the aircraft standing on its gear.
void ComputeRestAttitude(AircraftTypeEntry* entry);
