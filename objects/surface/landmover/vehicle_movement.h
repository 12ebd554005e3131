// The movement controller of a vehicle: turns toward the desired heading at the type's turn rate,
// speeds up with the power it has and brakes at its deceleration, drives along its body's forward
// axis over the terrain, rocks on rough ground near the camera and raises dust while it moves.
#pragma once
#include "interfaces/ground_types.h"
#include "interfaces/pts.h"
#include "objects/surface/unit/unit_system_record.h"

struct UnitState;

class VehicleMovementClass final : public SurfaceMovementInterface {
public:
    float GetDesiredSpeed() override { return desiredSpeed; }
    void SetDesiredSpeed(float speed) override { desiredSpeed = speed; }
    float GetDesiredHeading() override { return desiredHeading; }
    void SetDesiredHeading(float heading) override { desiredHeading = heading; }
    // 1, 2, 3: a third, two thirds, all of the off-road speed; anything else stops.
    void SetSpeedOrder(int level) override;

    // The controller of a unit whose state record is owner, driven by the type's data.
    void Init(UnitState* owner, const MovementSystemData* movementData);
    // One frame's movement; 1 when the unit moved (and left the stationary mark), else 0.
    int Step();

    float desiredSpeed = 0.0f;
    float desiredHeading = 0.0f;
    float bounce = 0.0f;
    ParticleHandle emitterHandle = PARTICLE_HANDLE_NONE;
    const MovementSystemData* data = nullptr;
    UnitState* record = nullptr;

private:
    // The resting orientation on the ground, rocked by the suspension near the camera.
    void _Orient(float speed);
};
