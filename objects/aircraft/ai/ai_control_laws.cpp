// The control laws.
#include "objects/aircraft/ai/ai_pilot.h"

void AircraftAIClass::TurnToHeading(float, float) {}

void AircraftAIClass::SteerToHeading(float) {}

void AircraftAIClass::HoldPitch(float) {}

void AircraftAIClass::HoldAltitude(float) {}

void AircraftAIClass::SetPitchInput(float) {}

void AircraftAIClass::HoldBank(float) {}

void AircraftAIClass::HoldSpeed(float) {}

void AircraftAIClass::ApplyPitchBias() {}

void AircraftAIClass::CentreRudder() {}

void AircraftAIClass::FinishControls() {}

float AircraftAIClass::LimitBankAngle(float angle) { return angle; }

float AircraftAIClass::LimitPitchAngle(float angle) { return angle; }

float AircraftAIClass::ShapePitchDemand(float pitchError) { return pitchError; }

float AircraftAIClass::WrapAngle(float angle) { return angle; }

bool AircraftAIClass::CheckAirborne() { return false; }

void AircraftAIClass::CompleteTakeOff() {}

void AircraftAIClass::CheckLowSpeed() {}

void AircraftAIClass::ShiftHoldingPoint(const double*, const double*, int) {}

void AircraftAIClass::SlewTowardPoint(const double*, float) {}
