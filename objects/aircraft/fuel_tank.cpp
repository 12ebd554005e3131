/*
 * Runs one tank through the frame: Update drains the leak and adds the remaining fuel to the
 * aircraft's totals, then UpdateState takes the engines' share and drives the leak and fire
 * effects. The two meet in the aircraft's flight record, where Update counts the feeding tanks and
 * UpdateState reads fuelFlow as the amount owed by each of them. Hits and blasts start the fire
 * and the leak that later frames carry on.
 */
#include "objects/aircraft/fuel_tank.h"

#include "core/chance.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

FuelTankClass::FuelTankClass(FuelTankData* tankData, UnitState* state) : ObjectSystemClass(tankData, state), tank(tankData) {
    fuel = tank->maxFuelAmount;
    fire.Init(&g_GameObjectData.fire, state, 1);
}

float FuelTankClass::RemoveFuel(float amount, int parts) {
    float share = parts > 0 ? amount / static_cast<float>(parts) : amount;
    // The negated test lets a NaN share empty the tank too. With 30 left, 100 asked over 2 parts
    // gives a share of 50, so 30 is returned.
    if (!(share < fuel)) share = fuel;
    fuel -= share;
    return share;
}

void FuelTankClass::Update() {
    if (leakRate > 0.0f) {
        fuel -= leakRate * owner->dt;
        if (fuel < 0.0f) fuel = 0.0f;
    }
    // An empty tank must not count as feeding, or the others would get too small a share of the
    // flow.
    if (!(fuel > 0.0f)) return;
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    flight->fuelRemaining += fuel;
    if (tank->feeds) flight->feedingFuel += fuel;
    float point[3] = {centre.x, centre.y, centre.z};
    if (fullPointMass) {
        AircraftClass::AddPointMass(owner, point, fuel);
    } else {
        float mass = IsFullFlightModel() ? fuel : 0.5f * fuel;
        owner->mass += mass;
        flight->forwardMoment += mass * point[1];
    }
    if (aircraft && tank->tankIndex == aircraft->highestTank) ++flight->feedingTanks;
}

void FuelTankClass::UpdateState() {
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    if (fuel > 0.0f && aircraft && tank->tankIndex == aircraft->highestTank) {
        fuel -= flight->fuelFlow;
        if (fuel < 0.0f) fuel = 0.0f;
    }
    if (!(fuel > 0.0f)) return;
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    bool marked = (owner->stateFlags & UNIT_BURNING) != 0;
    ParticlePlacement placement = g_ObjectLibrary.placement;
    float point[3] = {centre.x, centre.y, centre.z};
    owner->body->BodyPointToWorld(placement.position, point);
    placement.scale = 1.0f;
    if (!fire.fireStarted && !marked) {
        if (leakRate > 0.0f && pts) pts->ptsStartEmitter(&leakEmitter, g_AircraftLibrary.effects[EMITTER_FUEL_LEAK], &placement, 0.0f);
        return;
    }
    // An inboard tank of an already burning unit starts no flame of its own, yet its fire still
    // advances.
    if (pts && (outboard || !marked)) pts->ptsStartEffect(&fireEffect, g_AircraftLibrary.effects[EFFECT_FUEL_FIRE], &placement, 0.0f);
    fire.Update(owner->dt);
}

int FuelTankClass::Disable(int explode, int notify) {
    if (!operational) return 0;
    if (AircraftClass* aircraft = AircraftOf(owner)) aircraft->flightFlags |= FLIGHT_SYSTEM_LOST;
    if (!tank->fireSuppression && fuel > 0.0f) {
        owner->stateFlags |= UNIT_BURNING;
        // A tank that was already on fire burns on after its loss.
        if (fire.fireStarted) fire.fireStarted = 2;
    }
    return ObjectSystemClass::Disable(explode, notify);
}

void FuelTankClass::_StartLeak() {
    if (!tank->selfHealing) leakRate = 10.0f;
}

void FuelTankClass::OnHitEffect() {
    if (!(fuel > 0.0f)) return;
    if (!tank->fireSuppression) fire.OnHit();
    _StartLeak();
}

void FuelTankClass::OnBlastEffect() {
    if (!(fuel > 0.0f)) return;
    // Suppression stops a blast fire only by chance, whereas a hit never reaches the fire state of
    // a tank that has it.
    if (!tank->fireSuppression || !PercentChance(g_GameObjectData.fire.suppressionChance)) fire.OnExplosion();
    _StartLeak();
}
