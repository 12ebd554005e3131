// The engagement decisions: which manoeuvre against an air target, which run against a ground
// target, whether a threat or a radar contact is worth it, and when the terrain forces a pull-up.
#include "objects/aircraft/ai/ai_pilot.h"

int AircraftAIClass::CheckGroundClearance() { return 0; }

int AircraftAIClass::CheckAirThreat() { return 0; }

int AircraftAIClass::CheckRadarTarget() { return 0; }

int AircraftAIClass::CheckGroundThreat() { return 0; }

int AircraftAIClass::EngageAirTarget(int, int, int) { return 0; }

int AircraftAIClass::EngageGroundTarget(int) { return 0; }

bool AircraftAIClass::IsNotLeadersTarget(int) { return true; }

int AircraftAIClass::ClaimTarget(int) { return 1; }
