// What the aircraft answers through its object interfaces where it differs from a unit: its
// values by code, its collision rules, its heat and radar signature, and player control.
#include <cstring>

#include "interfaces/avn.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "objects/aircraft/aerodynamics.h"
#include "objects/aircraft/aircraft_factory.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/gunsight.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/engines.h"
#include "objects/framework/object_library.h"

const char* AircraftClass::GetTypeFullName() { return type ? type->fullName : nullptr; }

void AircraftClass::GetTypeEntry(void** entry) {
    if (entry) *entry = type;
}

float AircraftClass::GetFloatValue(int code) {
    const float* c = controlValues;
    auto control = [&](int index) { return c && index < controlValueCount ? c[index] : 0.0f; };
    switch (code) {
    case 0: return flight.altitude;
    case 1: return flight.heightAboveGround;
    case 2: return flight.mach;
    case 3: return flight.equivalentSpeed;
    case 4: return control(3);
    case 5: return control(0);
    case 6: return control(1);
    case 7: return control(2);
    case 8: return flightControl.lastLift;
    case 9: return flightControl.lastDrag;
    case 10: return flightControl.lastThrust;
    case 12: return flight.angleOfAttack;
    case 13: return flight.sideslip;
    case 14: return flight.loadFactor;
    case 15: return body.mass;
    case 16: return flight.cgShift;
    case 17: return flight.fuelRemaining;
    case 18: return pilotGLevel;
    case 22: return weaponMinimumRange;
    case 23: return weaponMaximumRange;
    case 38: return body.inertia[0];
    case 39: return body.inertia[1];
    case 40: return body.inertia[2];
    default: return 0.0f;
    }
}

int AircraftClass::GetIntValue(int code) {
    switch (code) {
    case 19: return currentWeaponWord;
    case 20: return highestTank;
    case 21: return weaponIndicatorKind;
    case 44: {
        int stores = 0;
        for (const Loadout& entry : loadout) stores += entry.weaponType != -1 ? entry.quantity : 0;
        return stores;
    }
    case 29: return (unitState.stateFlags & UNIT_AUTOPILOT) ? 1 : 0;
    case 30: return (flightFlags & FLIGHT_AUTOPILOT) ? 1 : 0;
    case 31: return (flightFlags & FLIGHT_HIGH_LIFT) ? 1 : 0;
    case 32: return (flightFlags & FLIGHT_AIRBRAKE) ? 1 : 0;
    case 33: return (flightFlags & FLIGHT_WHEEL_BRAKES) ? 1 : 0;
    case 34: return (flightFlags & FLIGHT_GEAR_DOWN) ? 1 : 0;
    case 35: return gearsInContact > 0 ? 1 : 0;
    case 41: return g_ObjectLibrary.msn && g_ObjectLibrary.msn->msnGetAirfieldAreaAtPoint(body.position) >= 0 ? 1 : 0;
    case 42: return recordShorts[0];
    case 43: return recordShorts[1];
    default: return 0;
    }
}

bool AircraftClass::IsCollisionEnabled() { return IsPlayerFlown() && g_AircraftLibrary.options.collision >= 1; }

bool AircraftClass::CanCollideWith(int objectId) {
    GameObjectInterface* other = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(objectId) : nullptr;
    if (!other || !other->IsActive()) return false;
    if (IsPlayerFlown() && g_AircraftLibrary.options.collision == 1 && g_ObjectLibrary.msn &&
        g_ObjectLibrary.msn->msnGetRelationToPlayer(other) == ALIGNMENT_SAME_SIDE)
        return false;
    void* found = nullptr;
    if (!other->QueryObjectInterface(OBJIF_COLLISION, &found) || !found) return false;
    for (int i = 0; i < GetComponentCount(); ++i) {
        AircraftComponentClass* component = static_cast<AircraftComponentClass*>(GetComponent(i));
        if (component->IsActive() && component->CollisionPointsHit(static_cast<ObjectCollisionInterface*>(found))) return true;
    }
    return false;
}

double* AircraftClass::GetHeatSourcePosition(double out[3], const double viewer[3]) {
    float local[3];
    body.WorldPointToBody(local, viewer);
    float best = 0.0f;
    for (EngineClass* engine : engines) {
        if (!engine) continue;
        float heat = engine->GetHeatSignature(local);
        if (heat > best) {
            best = heat;
            engine->GetExhaustWorldPosition(out);
        }
    }
    return out;
}

float AircraftClass::GetHeatSignature(const double viewer[3]) {
    float local[3];
    body.WorldPointToBody(local, viewer);
    float sum = 0.0f;
    for (EngineClass* engine : engines)
        if (engine) sum += engine->GetHeatSignature(local);
    return sum;
}

float AircraftClass::GetRadarCrossSection(const double[3]) { return 0.04f * sphere.radius * sphere.radius; }

// How far off others see this aircraft; pilots and gunners pick out its type only within the
// nearer visual range.
float AircraftClass::GetVisualSize() { return type && type->detectSystem ? type->detectSystem->maxVisibleDistance : 0.0f; }

float AircraftClass::GetVisualRange() { return 0.6f * GetVisualSize(); }

namespace {
bool _HasAirInterceptRadar(const AircraftTypeEntry* type) {
    return type && type->detectSystem && (type->detectSystem->flags & DETECT_AIR_INTERCEPT_RADAR);
}
}  // namespace

float AircraftClass::GetRadarEmission(const double point[3]) {
    return _HasAirInterceptRadar(type) ? radar.GetReturnAt(point) : 0.0f;
}

int AircraftClass::GetRadarMode() { return _HasAirInterceptRadar(type) ? radar.GetTrackState() : 0; }

int AircraftClass::GetRadarTargetId() {
    GameObjectInterface* contact = _HasAirInterceptRadar(type) ? radar.ConfirmedContact() : nullptr;
    if (!contact || !contact->IsActive()) return -1;
    return contact->GetId();
}

int AircraftClass::SetPlayerControl(int on) {
    if (on) {
        // The player's type brings its avionics library and cockpit models.
        if (type) g_AircraftFactory.typeList.LoadTypeAvionics(type->index);
        if (type && type->hasCockpit && g_AircraftLibrary.avn) g_AircraftLibrary.avn->avnAttach(this);
        if (type && type->cockpit) g_Gunsight.Attach(type->cockpit->GetGunsight(0), &unitState);
        if (!IsPlayerFlown()) g_AircraftSounds.Attach(type, &flight);
    } else if (IsPlayerFlown() && g_AircraftLibrary.avn) {
        g_AircraftLibrary.avn->avnAttach(nullptr);
    }
    int result = PlayerUnitClass::SetPlayerControl(on);
    // With ForceAIPilot the pilot keeps flying the player's aircraft.
    if (on && g_AircraftLibrary.options.forceAIPilot) unitState.stateFlags &= ~UNIT_PLAYER_CONTROL;
    return result;
}
