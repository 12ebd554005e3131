// The vehicle: a fixed ground unit that drives. Its movement controller carries it over the
// terrain toward what its AI asks; replicas only follow the owner's position in the world grid.
#pragma once
#include "objects/surface/landmover/mobile_unit_ai.h"
#include "objects/surface/landmover/vehicle_movement.h"
#include "objects/surface/unit/ground_unit.h"

class MobileUnitClass final : public GroundUnitClass {
public:
    explicit MobileUnitClass(ObjectCreateRecord* record);
    ~MobileUnitClass() override;

    void Init(ObjectCreateRecord* record) override;
    void Update(float dt) override;
    // The movement sound plays while the vehicle moves.
    void UpdateSoundLoops() override;
    // Twice as visible while moving, four times once its guns have fired.
    float GetVisualSize() override;
    // 10 s while stationary, 5 s while moving.
    float GetUpdateInterval() override;

    MobileUnitAIClass mobileAI;
    VehicleMovementClass movementController;
};
