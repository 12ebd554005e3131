#include "objects/aircraft/ai/aircraft_radar.h"

void AircraftRadarClass::Init(UnitState* ownerState, const AircraftDetectSystemData* detectData) {
    owner = ownerState;
    data = detectData;
}

void AircraftRadarClass::Update() {}

int AircraftRadarClass::SetMode(int newMode) {
    mode = newMode;
    return mode;
}

void AircraftRadarClass::SetTrackState(int newState) { trackState = newState; }

void AircraftRadarClass::SetContact(GameObjectInterface* object) { contact = object; }

int AircraftRadarClass::GetTrackState() { return trackState >= 1 && trackState <= 3 ? trackState : 0; }

float AircraftRadarClass::GetReturnAt(const double*) { return 0.0f; }

void AircraftRadarClass::VisualScan() {}

// The pilot's picks from what the radar and the look-out see.
#include "objects/aircraft/ai/ai_pilot.h"

int AircraftAIClass::ChooseDefensiveTarget(GameObjectInterface*) { return -1; }

int AircraftAIClass::RequestDetectedTarget() { return 0; }

int AircraftAIClass::SwitchToDetectedTarget() { return 0; }
