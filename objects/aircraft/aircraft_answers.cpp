// What the aircraft answers through its object interfaces where it differs from a unit: its
// values by code, its collision rules, its heat and radar signature, and player control.
#include <cmath>
#include <cstring>

#include "interfaces/avn.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "objects/aircraft/aerodynamics.h"
#include "objects/aircraft/aircraft_factory.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/cockpit_models.h"
#include "objects/aircraft/countermeasures.h"
#include "objects/aircraft/store_entries.h"
#include "objects/aircraft/weapon_station.h"
#include "objects/aircraft/gunsight.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/engines.h"
#include "objects/aircraft/landing_gear.h"
#include "objects/framework/object_library.h"

namespace {
constexpr int RADAR_LOCK_RADIO_CALL = 0x30;
// A missile answers its guidance code through this value code.
constexpr int MISSILE_GUIDANCE_CODE = 1;
}  // namespace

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
    case 24: return _CountStores([](int guidance) { return guidance == 10; });
    case 25: return _CountStores([](int guidance) { return guidance >= 11 && guidance <= 13; });
    // Bit 0 of the weapons the aircraft can use: its guns have rounds.
    case 26: return (availableWeapons & AVAILABLE_GUNS) ? 1 : 0;
    case 27: return g_CockpitMirror.inUse;
    case 28: return g_CockpitMirror.texture;
    case 37: return _TargetIsObjective();
    case 44: {
        int stores = 0;
        for (const Loadout& entry : loadout) stores += entry.weaponType != -1 ? entry.quantity : 0;
        return stores;
    }
    // The deck's two holds on a carrier's aircraft, for whoever watches a carrier's deck: the
    // catapult its pilot stands on to be launched, and the arresting wire its hook has caught
    // (-1 for none).
    case 45: return pilot.state == AI_CATAPULT ? pilot.deckSlot : -1;
    case 46: {
        for (int c = 0; c < components.count; ++c) {
            auto* component = static_cast<ObjectComponentClass*>(components.data[c]);
            for (int i = 0; i < component->systems.count; ++i) {
                auto* system = static_cast<ObjectSystemClass*>(component->systems.data[i]);
                if (system->data && system->data->systemType == SYSTEM_ARRESTER_HOOK)
                    return static_cast<ArresterHookClass*>(system)->cable;
            }
        }
        return -1;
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

template <class Test> int AircraftClass::_CountStores(Test test) {
    int stores = 0;
    for (int i = 0; i < AIRCRAFT_STATIONS; ++i) {
        const WeaponRecord* entry = stationStores[i];
        if (loadout[i].weaponType == -1 || !entry || entry->StoreKind != STORE_MISSILE) continue;
        if (test(StoreGuidanceCode(entry))) stores += loadout[i].quantity;
    }
    return stores;
}

int AircraftClass::_TargetIsObjective() {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    int target = pilot.GetTargetId();
    if (!msn || target == -1) return 0;
    // The flight's aircraft mission: a strike's objective is a placed target, which the pilot
    // holds as its assigned target while it attacks it.
    int mission = recordShorts[0];
    MissionRecord* record = nullptr;
    msn->msnGetMission(&record);
    // Walked from the head: the list's cursor belongs to the mission.
    ListNode* node = record && mission >= 0 ? record->aircraftMissions.head : nullptr;
    for (int i = 0; node && i < mission; ++i) node = node->next;
    AircraftMission* entry = node ? static_cast<AircraftMission*>(node->item) : nullptr;
    if (!entry) return 0;
    if (entry->missionType == static_cast<uint16_t>(MissionType::STRIKE)) return target == pilot.GetAssignedTargetId() ? 1 : 0;
    if (entry->missionType > static_cast<uint16_t>(MissionType::ANTI_SUB)) return 0;
    return msn->msnIsMissionObjective(target, mission) ? 1 : 0;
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

namespace {
float _VisualSizeOf(const AircraftTypeEntry* type) {
    return type && type->detectSystem ? type->detectSystem->maxVisibleDistance : 0.0f;
}
float _VisualRangeOf(const AircraftTypeEntry* type) { return 0.6f * _VisualSizeOf(type); }
}  // namespace

// How far off others see this aircraft; pilots and gunners pick out its type only within the
// nearer visual range.
float AircraftClass::GetVisualSize() { return _VisualSizeOf(type); }

float AircraftClass::GetVisualRange() { return _VisualRangeOf(type); }

float LargestAircraftVisualRange() {
    float largest = 0.0f;
    AircraftTypeListClass& types = g_AircraftFactory.typeList;
    for (int i = 0; i < types.GetTypeCount(); ++i) {
        // A range that is not a number sees nothing; one below nothing sees as far as its length.
        float range = std::fabs(_VisualRangeOf(types.Entry(i)));
        if (range > largest) largest = range;
    }
    return largest;
}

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

double* AircraftClass::GetTargetPosition(double out[3]) {
    std::memcpy(out, body.position, sizeof body.position);
    return out;
}

void AircraftClass::ReceiveRadio(int emitterId, int level) {
    if (IsPlayerFlown() || !type || !type->detectSystem || !(type->detectSystem->flags & DETECT_RADAR_WARNING_RECEIVER)) return;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (level > 1 && msn && msn->msnGetRelationById(emitterId, id) == ALIGNMENT_HOSTILE) {
        pilot.MakeRadioCall(RADAR_LOCK_RADIO_CALL);
        pilot.ConsiderThreat(emitterId);
    }
    if (ecmWord & ECM_JAMMER_ABOARD) secondFlags |= SECOND_TRANSMITTING;
}

float AircraftClass::_JammerStrength(int kind) {
    float sum = 0.0f;
    auto add = [&](ObjectSystemClass* system) {
        if (!system || system->GetTypeValue() != SYSTEM_ECM_JAMMER || !system->IsOperational()) return;
        auto* jammer = static_cast<JammerClass*>(system);
        if (jammer->GetJammerType() == kind) sum += jammer->GetJammerStrength();
    };
    for (int i = 0; i < GetComponentCount(); ++i) {
        ObjectComponentClass* component = GetComponent(i);
        for (int j = 0; j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            add(system);
            if (system && system->GetTypeValue() == SYSTEM_WEAPON_STATION) add(static_cast<WeaponStationClass*>(system)->carried);
        }
    }
    return sum;
}

// The jamming strength is on the scale of a radar's return and the same toward every point: it
// hides the aircraft where its echo is weaker, so a radar sees it only nearer, where the echo
// burns through.
float AircraftClass::GetNoiseJammingPower(const double[3]) {
    return (secondFlags & SECOND_NOISE_JAMMING) ? _JammerStrength(0) : 0.0f;
}

float AircraftClass::GetDeceptiveJammingPower(const double[3]) {
    return (secondFlags & SECOND_DECEPTIVE_JAMMING) ? _JammerStrength(1) : 0.0f;
}

int AircraftClass::ReportThreat(int objectId) {
    if (IsPlayerFlown()) return 0;
    GameObjectInterface* object = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(objectId) : nullptr;
    // The weapons library's stores carry no MISSILE flag: a guided store is known by its guidance.
    void* found = nullptr;
    bool missile = object && ((object->GetFlags() & g_ObjectLibrary.flags.missile) ||
                              (object->QueryObjectInterface(OBJIF_MISSILE_GUIDANCE, &found) && found));
    if (missile) {
        found = nullptr;
        int guidance = object->QueryObjectInterface(OBJIF_INFO, &found) && found
                           ? static_cast<ObjectInfoInterface*>(found)->GetIntValue(MISSILE_GUIDANCE_CODE)
                           : 0;
        if (guidance == 10) secondFlags |= SECOND_INFRARED_MISSILE;
        else if (guidance >= 11 && guidance <= 13) secondFlags |= SECOND_RADAR_MISSILE;
        return 0;
    }
    return PlayerUnitClass::ReportThreat(objectId);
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
    // A person takes an aircraft over in the air as a pilot would: trimmed for level flight.
    if (on && IsPlayerFlown() && !IsReplica()) _TrimForLevelFlight();
    return result;
}
