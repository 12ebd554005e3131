// What each state sets up when it is entered.
#include "objects/aircraft/ai/ai_pilot.h"

int AircraftAIClass::EnterHold(int*) { return 1; }

int AircraftAIClass::EnterRoute(int*) { return 1; }

int AircraftAIClass::EnterFormation(int*) { return 1; }

int AircraftAIClass::EnterGunAttack(int*) { return 1; }

int AircraftAIClass::EnterRocketAirAttack(int*) { return 1; }

int AircraftAIClass::EnterRearInfraredAttack(int*) { return 1; }

int AircraftAIClass::EnterAllAspectInfraredAttack(int*) { return 1; }

int AircraftAIClass::EnterRadarMissileAttack(int*) { return 1; }

int AircraftAIClass::EnterPursuit(int*) { return 1; }

int AircraftAIClass::EnterClosePursuit(int*) { return 1; }

int AircraftAIClass::EnterVerticalRecovery(int*) { return 1; }

int AircraftAIClass::EnterDefensiveTurn(int*) { return 1; }

int AircraftAIClass::EnterBreakTurn(int*) { return 1; }

int AircraftAIClass::EnterHardTurn(int*) { return 1; }

int AircraftAIClass::EnterStallRecovery(int*) { return 1; }

int AircraftAIClass::EnterEscortAttack(int*) { return 1; }

int AircraftAIClass::EnterReleaseRun(int*) { return 1; }

int AircraftAIClass::EnterLevelBomb(int*) { return 1; }

int AircraftAIClass::EnterDiveBomb(int*) { return 1; }

int AircraftAIClass::EnterRocketAttack(int*) { return 1; }

int AircraftAIClass::EnterStrafe(int*) { return 1; }

int AircraftAIClass::EnterAntiRadarAttack(int*) { return 1; }

int AircraftAIClass::EnterGuidedAttack(int*) { return 1; }

int AircraftAIClass::EnterTaxi(int*) { return 1; }

int AircraftAIClass::EnterTurnOnSpot(int*) { return 1; }

int AircraftAIClass::EnterHoldOnGround(int*) { return 1; }

int AircraftAIClass::EnterTakeoffRoll(int*) { return 1; }

int AircraftAIClass::EnterClimbAfterTakeoff(int*) { return 1; }

int AircraftAIClass::EnterApproach(int*) { return 1; }

int AircraftAIClass::EnterFinal(int*) { return 1; }

int AircraftAIClass::EnterRollout(int*) { return 1; }

int AircraftAIClass::EnterTerrainPullup(int*) { return 1; }

int AircraftAIClass::EnterOutOfControl(int*) { return 1; }

int AircraftAIClass::EnterReturn(int*) { return 1; }

int AircraftAIClass::EnterOrbit(int*) { return 1; }

int AircraftAIClass::EnterCatapult(int*) { return 1; }
