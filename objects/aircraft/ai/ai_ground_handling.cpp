// Ground handling, take-off and landing.
#include "objects/aircraft/ai/ai_pilot.h"

void AircraftAIClass::FlyTaxi() {}

void AircraftAIClass::FlyTurnOnSpot() {}

void AircraftAIClass::FlyHoldOnGround() {}

void AircraftAIClass::FlyTakeoffRoll() {}

void AircraftAIClass::FlyClimbAfterTakeoff() {}

void AircraftAIClass::FlyApproach() {}

void AircraftAIClass::FlyFinal() {}

void AircraftAIClass::FlyRollout() {}

void AircraftAIClass::FlyTerrainPullup() {}

void AircraftAIClass::FlyOutOfControl() {}

void AircraftAIClass::FlyReturn() {}

void AircraftAIClass::FlyOrbit() {}

void AircraftAIClass::FlyCatapult() {}

void AircraftAIClass::TaxiTowardPoint(const double*, float) {}
