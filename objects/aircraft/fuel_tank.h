// The aircraft's internal fuel tanks. Tanks are grouped by tank index and only the tanks of the
// aircraft's current index feed the engines, so an aircraft burns its tanks down index by index.
// A tank adds its fuel and mass to the aircraft each frame, shares the engines' consumption after
// the motion step, and leaks and burns when hit.
#pragma once
#include "interfaces/aircraft_types.h"
#include "interfaces/pts.h"
#include "objects/framework/fire_state.h"
#include "objects/framework/object_system.h"

class FuelTankClass : public ObjectSystemClass {
public:
    FuelTankClass(FuelTankData* tankData, UnitState* state);

    void Update() override;
    void UpdateState() override;
    bool InUpdateList() override { return true; }
    bool InStateList() override { return true; }
    int Disable(int explode, int notify) override;
    void OnHitEffect() override;
    void OnBlastEffect() override;
    virtual void SetOutboard() { outboard = 1; }

    int GetTankId() const { return tank ? tank->tankIndex : -1; }
    float GetCapacity() const { return tank ? tank->maxFuelAmount : 0.0f; }
    // Removes amount / parts, or all that is left when that is not less than the fuel.
    float RemoveFuel(float amount, int parts);

    FuelTankData* tank;
    float fuel = 0.0f;
    float leakRate = 0.0f;
    ObjectFireState fire;
    ParticleHandle fireEffect = PARTICLE_HANDLE_NONE;
    ParticleHandle leakEmitter = PARTICLE_HANDLE_NONE;
    short outboard = 0;
    short fullPointMass = 0;

private:
    void _StartLeak();
};
