// Hold, route and formation flight.
#include "objects/aircraft/ai/ai_pilot.h"

void AircraftAIClass::FlyHold() {}

void AircraftAIClass::FlyRoute() {}

void AircraftAIClass::FlyFormation() {}

void AircraftAIClass::HoldFormationSlot() {}
