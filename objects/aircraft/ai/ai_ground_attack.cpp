// The ground attack runs: release run, level and dive bombing, rockets, strafing, missiles.
#include "objects/aircraft/ai/ai_pilot.h"

void AircraftAIClass::FlyReleaseRun() { FlyHold(); }

void AircraftAIClass::FlyLevelBomb() { FlyHold(); }

void AircraftAIClass::FlyDiveBomb() { FlyHold(); }

void AircraftAIClass::FlyRocketAttack() { FlyHold(); }

void AircraftAIClass::FlyStrafe() { FlyHold(); }

void AircraftAIClass::FlyAntiRadarAttack() { FlyHold(); }

void AircraftAIClass::FlyGuidedAttack() { FlyHold(); }
