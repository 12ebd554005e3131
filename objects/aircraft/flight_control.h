// The aircraft's flight control: the type's flight-control limits for the AI and the systems, the
// per-frame sums of lift, drag and thrust, and the shaping of the pilot's inputs before the control
// surfaces read them (rate dampers by axis and an automatic pitch trim that acts one frame late).
#pragma once
#include "interfaces/aircraft_types.h"

struct UnitState;

class FlightControlClass {
public:
    void Init(const AircraftFlightControlData* data, float serviceCeiling, int hasAfterburner, UnitState* state);

    float GetStallSpeed() const { return record ? record->stallSpeed : 0.0f; }
    float GetCruiseSpeed() const { return record ? record->cruiseSpeed : 0.0f; }
    float GetClimbSpeed() const { return record ? record->climbSpeed : 0.0f; }
    float GetCornerSpeed() const { return record ? record->cornerSpeed : 0.0f; }
    float GetMaxSpeedSL() const { return record ? record->maxSpeedSL : 0.0f; }
    float GetMaxG() const { return record ? record->maxG : 0.0f; }
    float GetMachLimit() const { return record ? record->machLimit : 0.0f; }
    float GetGunBoresightAngle() const { return record ? record->gunBoresightAngle : 0.0f; }
    float GetRocketBoresightAngle() const { return record ? record->rocketBoresightAngle : 0.0f; }
    float GetCeiling() const { return ceiling; }
    // The throttle the AI holds in cruise: lower with an afterburner.
    float GetAIThrottle() const { return afterburner ? 0.65f : 0.85f; }

    // Before the components run: dampers and last frame's trim on the control values.
    void ApplyDampers();
    // After the rigid body moved: the frame's sums become the last ones, and the trim is found.
    void UpdateFilters();

    const AircraftFlightControlData* record = nullptr;
    UnitState* unitState = nullptr;
    float liftSum = 0.0f;
    float dragSum = 0.0f;
    float thrustSum = 0.0f;
    float pitchMoment = 0.0f;
    float pitchControlMoment = 0.0f;
    float settleValue = 0.0f;
    float liftSlope = 0.0f;
    float lastLift = 0.0f;
    float lastDrag = 0.0f;
    float lastThrust = 0.0f;
    float throttleRatio = 0.0f;
    float pitchControlPower = 0.0f;
    float trim = 0.0f;
    float ceiling = 0.0f;
    int afterburner = 0;
};

// A limit of 0 or less is no limit: data that leave MaxG out must not take the elevator away.
inline bool HasLoadLimit(float maxG) { return maxG > 0.0f; }
