// How a ship moves: it turns at its type's rate toward the AI's heading, gains speed against the
// power it has (a ship at rest takes the ordered speed at once), loses it at its deceleration,
// floats on the height field's base height and, near the camera, pitches with the sea. A wake
// follows it while it moves. A sinking ship keeps drifting, settles and rolls over.
#pragma once
#include <cstdint>

#include "interfaces/ground_types.h"
#include "interfaces/pts.h"
#include "objects/surface/unit/unit_system_record.h"

class RigidBodyClass;
struct UnitState;

class ShipMotion : public SurfaceMovementInterface {
public:
    // speed and heading are the create record's.
    void Init(const MovementSystemData* movement, UnitState* state, RigidBodyClass* rigidBody, UnitSystemRecord* systems,
              float speed, float heading);

    float GetDesiredSpeed() override { return desiredSpeed; }
    void SetDesiredSpeed(float speed) override { desiredSpeed = speed; }
    float GetDesiredHeading() override { return desiredHeading; }
    void SetDesiredHeading(float heading) override { desiredHeading = heading; }
    // 0 stop, 1 a third, 2 two thirds, 3 the full off-road speed; any other level stops.
    void SetSpeedOrder(int level) override;

    // One step of the ship's own motion; true when it moved.
    bool Update();
    // The start of sinking: depth and roll from zero, the depth rate from the hull's height over
    // the sink time, a small random roll rate.
    void StartSinking(float hullTop, float sinkTime);
    // One step of a sinking ship; true when it moved.
    bool UpdateSinking();

    float desiredSpeed = 0.0f;
    float desiredHeading = 0.0f;
    float pitchRate = 0.0f;
    ParticleHandle wakeHandle = PARTICLE_HANDLE_NONE;
    float sinkDepth = 0.0f;
    float rollAngle = 0.0f;
    float sinkRate = 0.0f;
    float rollRate = 0.0f;
    const MovementSystemData* movementData = nullptr;
    UnitState* objectRecord = nullptr;
    RigidBodyClass* body = nullptr;
    UnitSystemRecord* systems = nullptr;

private:
    bool turned = false;
    void _Steer();
    void _SeaMotion(float surface[9]);
    void _Wake(bool moved, const double* waterHeight);
};

// The library-wide values of the "Seahull" section of Landfix.ini.
struct ShipLibraryValues {
    float detailMovementDistSquared;
    float waterRoughness;
};
extern ShipLibraryValues g_ShipLibrary;

// The stop order a ship's motion obeys (UnitSystemRecord flag).
constexpr uint32_t SHIP_STOP_ORDER = 0x10000000;
