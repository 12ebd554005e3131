// The target searches and the player's target designation.
#include "objects/aircraft/ai/ai_pilot.h"

int AircraftAIBaseClass::SearchNearestAirTarget() { return 0; }

int AircraftAIClass::AcquireAirTarget(int, int, int) { return 0; }

int AircraftAIClass::AcquireGroundTarget(int, int, int) { return 0; }

int AircraftAIClass::AcquireTargetInView() { return 0; }

int AircraftAIClass::ChooseDefensiveTarget(GameObjectInterface*) { return -1; }

int AircraftAIClass::RequestDetectedTarget() { return 0; }

int AircraftAIClass::SwitchToDetectedTarget() { return 0; }
