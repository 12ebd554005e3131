// Orders, commands and task handlers.
#include "objects/aircraft/ai/ai_pilot.h"

int AircraftAIClass::HandleOrder(int, int) { return 0; }

int AircraftAIClass::HandleCommand(int, int, void*) { return 0; }

int AircraftAIClass::OrderFree(int) { return 1; }

int AircraftAIClass::OrderRoute(int) { return 1; }

int AircraftAIClass::OrderAirSweep(int) { return 1; }

int AircraftAIClass::OrderRouteAttack(int) { return 1; }

int AircraftAIClass::OrderGroundAttack(int) { return 1; }

int AircraftAIClass::OrderOrbit(int) { return 1; }

int AircraftAIClass::OrderTaxi(int) { return 1; }

int AircraftAIClass::OrderTakeoff(int) { return 1; }

int AircraftAIClass::OrderApproach(int) { return 1; }

int AircraftAIClass::OrderLand(int) { return 1; }

int AircraftAIClass::OrderReturnToBase(int) { return 1; }

void AircraftAIClass::TaskRoute() {}

void AircraftAIClass::TaskAirSweep() {}

void AircraftAIClass::TaskRouteAttack() {}

void AircraftAIClass::TaskGroundAttack() {}

void AircraftAIClass::TaskOrbit() {}

void AircraftAIClass::TaskTakeoff() {}

void AircraftAIClass::TaskApproach() {}

void AircraftAIClass::TaskLand() {}

void AircraftAIClass::TaskReturnToBase() {}

void AircraftAIClass::ResumeRoute() {}
