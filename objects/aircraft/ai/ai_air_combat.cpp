// The air combat states: attacks, pursuits, turns, recoveries and the escort.
#include "objects/aircraft/ai/ai_pilot.h"

void AircraftAIClass::FlyGunAttack() { FlyHold(); }

void AircraftAIClass::FlyRocketAirAttack() { FlyHold(); }

void AircraftAIClass::FlyRearInfraredAttack() { FlyHold(); }

void AircraftAIClass::FlyAllAspectInfraredAttack() { FlyHold(); }

void AircraftAIClass::FlyRadarMissileAttack() { FlyHold(); }

void AircraftAIClass::FlyPursuit() { FlyHold(); }

void AircraftAIClass::FlyClosePursuit() { FlyHold(); }

void AircraftAIClass::FlyVerticalRecovery() { FlyHold(); }

void AircraftAIClass::FlyDefensiveTurn() { FlyHold(); }

void AircraftAIClass::FlyHardTurn() { FlyHold(); }

void AircraftAIClass::FlyStallRecovery() { FlyHold(); }

void AircraftAIClass::FlyEscortAttack() { FlyHold(); }
