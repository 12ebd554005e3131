// The pilot's think cycle.
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/aircraft_object.h"

void AircraftAIBaseClass::SetWaypointIndex(int index) { SetWaypointIndexRaw(index); }

void AircraftAIBaseClass::UpdateNavigation() { ValidateReferences(); }

void AircraftAIClass::InitAI(UnitState* unit, GameObjectInterface* formation) { ObjectAIClass::InitAI(unit, formation); }

int AircraftAIClass::ChangeTarget(int objectId) { return ObjectAIClass::ChangeTarget(objectId); }

void AircraftAIClass::SetLeader(int objectId) { ObjectAIClass::SetLeader(objectId); }

int AircraftAIClass::Update() { return ObjectAIClass::Update(); }

void AircraftAIClass::ValidateReferences() { ObjectAIClass::ValidateReferences(); }

void AircraftAIClass::Think() {}

int AircraftAIClass::FlyState() { return 0; }

bool AircraftAIClass::SetTarget(int objectId) {
    ObjectAIClass::SetTarget(objectId);
    return false;
}

void AircraftAIClass::UpdateNavigation() { ValidateReferences(); }

void AircraftAIClass::AdvanceWaypoint() {}

void AircraftAIClass::SetWaypointIndexRaw(int index) { waypointIndex = index; }

int AircraftAIClass::GetFormationStatus() { return -1; }

int AircraftAIClass::GetFormationReply60() { return -1; }

void AircraftAIClass::TakeRouteTarget() {}

int AircraftAIClass::SetState(int newState, int*) {
    state = newState;
    return 1;
}

void AircraftAIClass::AnnounceTask() {}

uint32_t AircraftAIClass::HasAirWeapons() { return aircraft ? aircraft->availableWeapons & AIR_WEAPON_BITS : 0; }

uint32_t AircraftAIClass::HasGroundWeapons() { return aircraft ? aircraft->availableWeapons & GROUND_WEAPON_BITS : 0; }

bool AircraftAIClass::MaySpeak() { return false; }

void AircraftAIClass::MakeRadioCall(int) {}
