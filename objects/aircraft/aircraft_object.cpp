/*
 * Builds one aircraft from its type entry and mission record, then runs its frame. The systems
 * return nothing to Update: they add mass, inertia, force, moment and fuel flow to the shared unit
 * state, flight record and rigid body. Hence the order in Update: controls are settled first, the
 * sums are cleared, the systems fill them, the motion step consumes them, and the damage pass
 * comes after the fuel flow has been scaled to the frame. g_AircraftFrame is one global for all
 * aircraft, so its values hold only for the aircraft being updated. Replicas take the same path,
 * but their forces are dropped before the step.
 */
#include "objects/aircraft/aircraft_object.h"

#include <cmath>
#include <cstring>

#include "interfaces/avn.h"
#include "interfaces/ctl.h"
#include "interfaces/env.h"
#include "interfaces/ffb.h"
#include "interfaces/gfx.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/snd.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/aircraft/aerodynamics.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/fixed_gun.h"
#include "objects/aircraft/flexible_gun.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/aircraft/force_feedback.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/sound_names.h"
#include "objects/aircraft/weapon_station.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"

namespace {

// Size of the local array in LinkGunners; stations found after the sixteenth are not offered to
// the guns.
constexpr int AIRCRAFT_GUNNER_STATIONS = 16;
constexpr int LOW_FUEL_RADIO_CALL = 61;

// Every internal tank of the aircraft, in component and system order.
template <class Visit> void _ForEachTank(AircraftClass* aircraft, Visit visit) {
    for (int i = 0; i < aircraft->GetComponentCount(); ++i) {
        ObjectComponentClass* component = aircraft->GetComponent(i);
        for (int j = 0; j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            // The type value is what makes the cast valid; empty system places are skipped.
            if (system && system->GetTypeValue() == SYSTEM_FUEL_TANK) visit(static_cast<FuelTankClass*>(system));
        }
    }
}

// Every tank, internal ones with a null station, then the drop tanks with the station that
// carries each.
template <class Visit> void _ForEachTankAndDropTank(AircraftClass* aircraft, Visit visit) {
    _ForEachTank(aircraft, [&](FuelTankClass* tank) { visit(tank, static_cast<WeaponStationClass*>(nullptr)); });
    for (int i = 0; i < aircraft->GetComponentCount(); ++i) {
        ObjectComponentClass* component = aircraft->GetComponent(i);
        for (int j = 0; j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            if (!system || system->GetTypeValue() != SYSTEM_WEAPON_STATION) continue;
            auto* station = static_cast<WeaponStationClass*>(system);
            if (station->carried && station->carried->GetTypeValue() == SYSTEM_FUEL_TANK)
                visit(static_cast<FuelTankClass*>(station->carried), station);
        }
    }
}

}  // namespace

AircraftClass::~AircraftClass() { ForgetHeldObject(&carrier); }

bool AircraftClass::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    if (iid == OBJIF_SELF) {
        if (out) *out = this;
        return true;
    }
    // Answers with whichever factory is current at the time of the call, and fails when there is
    // none. The out pointer may be null when the caller only wants to know whether the interface
    // exists.
    if (iid == OBJIF_TYPE) {
        if (out) *out = static_cast<ObjectFactoryInterface*>(g_CurrentFactory);
        return g_CurrentFactory != nullptr;
    }
    return PlayerUnitClass::QueryObjectInterface(iid, out);
}

// The player's flight model option counts only while the player is really flying; other pilots and
// the autopilot get level 1 whatever the option says.
int AircraftClass::FlightModelLevel() {
    if (!IsPlayerFlown() || (flightFlags & FLIGHT_AUTOPILOT)) return 1;
    return g_AircraftLibrary.options.flightModel;
}

void AircraftClass::Init(ObjectCreateRecord* record) { InitAircraft(record); }

// Returns 1 for a complete aircraft and 0 when the record or its type entry is missing, in which
// case no components exist. The order matters: the type entry feeds the flight control, model and
// placement, the components follow, and the fuel, ammunition, gunner and station steps then walk
// those components.
int AircraftClass::InitAircraft(ObjectCreateRecord* record) {
    PlayerUnitClass::Init(record);
    // Clearing the record also wipes its pointers, so the links to the controls, flight control,
    // radar and aircraft are set again right after.
    std::memset(&flight, 0, sizeof flight);
    flightFlags = secondFlags = ecmWord = 0;
    flight.controlValues = controlValues;
    unitState.subclassRecord = &flight;
    flight.flightControl = &flightControl;
    flight.sensors = &radar;
    flight.aircraft = this;
    smokeEffect = PARTICLE_HANDLE_NONE;
    std::memset(engines, 0, sizeof engines);
    if (!record) return 0;
    // The base record is taken to be the start of an AircraftMemberRecord, so callers must pass
    // that larger type.
    AircraftMemberRecord* member = static_cast<AircraftMemberRecord*>(record);
    recordShorts[0] = static_cast<int16_t>(member->flightIndex);
    recordShorts[1] = static_cast<int16_t>(member->memberIndex);

    // The limits are 4, 10 and 2 times pi: two, five and one full turns per second about the three
    // body axes.
    body.maximumAngularRate[0] = 12.566371f;
    body.maximumAngularRate[1] = 31.415926f;
    body.maximumAngularRate[2] = 6.2831855f;

    void* entry = nullptr;
    ObjectTypeListInterface* list = g_CurrentFactory ? g_CurrentFactory->typeList : nullptr;
    if (!list || !list->GetTypeEntry(record->typeIndex, &entry) || !entry) return 0;
    type = static_cast<AircraftTypeEntry*>(entry);
    const AircraftAirframeData& airframe = type->airframe;
    // The body's origin is the centre of gravity, so the model is shifted the opposite way: a
    // centre at (0, 1, 0) puts the model origin at (0, -1, 0).
    for (int i = 0; i < 3; ++i) modelOrigin[i] = -airframe.cgPosition[i];
    flightControl.Init(&type->flightControl, type->ceiling, (airframe.typeFlags & AIRCRAFT_TYPE_AFTERBURNER) != 0, &unitState);

    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (gfx && type->modelType != -1) {
        // 65535 marks a member without a texture set; the plain model is then created and the four
        // decal numbers go unused.
        if (member->textureSet != 65535) {
            int16_t decals[4] = {static_cast<int16_t>(member->nationalMarking), static_cast<int16_t>(member->squadron),
                                 static_cast<int16_t>(member->aircraftNumber), static_cast<int16_t>(member->killMarking)};
            unitState.model = gfx->gfxCreateModelWithTextureSet(type->modelType, member->textureSet, decals);
        } else {
            unitState.model = gfx->gfxCreateModel(type->modelType);
        }
        if (unitState.model) unitState.model->EnableShadow(g_AircraftLibrary.options.shadow);
    }

    if (member->startsOnGround) {
        flightFlags |= FLIGHT_ON_GROUND | FLIGHT_AT_REST;
        // Flights placed at an airfield come with a height of 0 whatever the field's elevation:
        // the aircraft stands on the surface under it, never inside the ground (its gear and
        // airframe would push it out hard enough to wreck it).
        if (WorldInterface* wld = g_ObjectLibrary.wld) {
            double surface = wld->wldGetSurfaceHeight(body.position[0], body.position[1]);
            // Only ever raises the aircraft. With a surface at 120, a record height of 0 and a
            // restHeight of 2 it ends at 122; a record height already above the surface is kept.
            if (body.position[2] < surface) body.position[2] = surface;
        }
        body.position[2] += airframe.restHeight;
        float angles[3] = {airframe.restPitch, record->heading, 0.0f};
        body.SetAngles(angles);
        float velocity[3] = {0.0f, record->speed, 0.0f};
        body.SetBodyVelocity(velocity);
        if (airframe.typeFlags & AIRCRAFT_TYPE_RETRACTABLE_GEAR) flightFlags |= FLIGHT_GEAR_DOWN;
        if (airframe.typeFlags & AIRCRAFT_TYPE_WHEEL_BRAKES) flightFlags |= FLIGHT_WHEEL_BRAKES;
        // Both counts start equal, so UpdateSoundLoops doesn't take an aircraft placed on its
        // wheels for one that has just touched down.
        gearsInContact = lastGearsInContact = airframe.gearCount;
    } else {
        flightFlags |= FLIGHT_AIRBORNE;
        gearsInContact = lastGearsInContact = 0;
    }

    std::memcpy(loadout, member->loadout, sizeof loadout);
    highestTank = airframe.highestFuelTank;
    afterburnerMark = (airframe.typeFlags & AIRCRAFT_TYPE_AFTERBURNER) != 0;

    // The root first: it measures the air data that the other components read.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < airframe.componentCount && airframe.components; ++i) {
            AircraftComponentData* data = &airframe.components[i];
            // An index of -1 marks an unused entry. The first pass takes entries without a parent,
            // the second the ones with a parent.
            if (data->index == -1 || (data->parentIndex == -1) != (pass == 0)) continue;
            AircraftComponentClass* component = new AircraftComponentClass(data, &unitState);
            if (!component) continue;
            // A component that is refused still belongs to this function and is deleted here; an
            // accepted one is left to the aircraft.
            if (!AddComponent(component)) {
                delete component;
                continue;
            }
            if (pass == 1) component->MarkOffsetSystems();
        }
    }

    if (type->cockpit) {
        cockpitView.SetCockpitData(type->cockpit);
        AttachCockpit(&cockpitView, 0);
    }
    selectedStation = -1;
    radar.Init(&unitState, type->detectSystem);
    selectedStore = nullptr;
    gunGroupSelection = -1;
    hudMode = HUD_CAGED;
    ripplesLeft = 0;
    releaseTimer = 0.0f;
    AttachAutopilot(&pilot, member->leader);
    // Needs the tanks and loaded stations to exist, since drop tanks count toward the fuel; placed
    // before the component loop it would find nothing.
    SetFuelLevel(member->fuelPercent);
    SetAmmunitionLevel(member->ammoPercent);
    LinkGunners();
    _BindSoundSlots();
    // Fills altitude, height and dynamic pressure before the first frame. inverseDt is still 0
    // from the clearing above, so the jump from the old heading gives a turn rate of 0.
    UpdateCourse();
    // The stores display and the weapon indicator start from the loadout (a gun-armed aircraft
    // shows its guns before any selection).
    UpdateStationStates();
    UpdateWeaponIndicator();

    if (member->carrier) {
        HoldObject(&carrier, member->carrier);
        deckSpot = member->deckSpot;
        flightFlags |= FLIGHT_CARRIER_ASSIGNED;
        // A deckSpot of -1 means the aircraft belongs to a carrier but isn't standing on it.
        if (deckSpot != -1) {
            flightFlags |= FLIGHT_ON_DECK_SPOT | FLIGHT_ON_GROUND | FLIGHT_AT_REST | FLIGHT_WHEEL_BRAKES;
            _ParkOnCarrier();
        }
    }
    // Runs after all the set-up so that no gear or high-lift flag raised during it survives into
    // an air start.
    if (!member->startsOnGround) flightFlags &= ~(FLIGHT_GEAR_DOWN | FLIGHT_HIGH_LIFT);
    Activate();
    return 1;
}

// Does nothing when the carrier is gone or takes no commands; the aircraft then keeps its deck
// flags, and _UpdateCarrierDeck settles them on a later frame.
void AircraftClass::_ParkOnCarrier() {
    GameObjectInterface* ship = HeldObject(&carrier);
    void* found = nullptr;
    if (!ship || !ship->QueryObjectInterface(OBJIF_COMMAND, &found) || !found) return;
    // The ship reads a whole deck request (the catapult in its first word, the launch mode further
    // on): parking asks for no launch.
    DeckRequest request = {};
    request.value = deckSpot;
    static_cast<ObjectCommandInterface*>(found)->SendCommand(CARRIER_PARK_ON_SPOT, id, &request);
}

void AircraftClass::Shutdown() {
    // The player unit frees the control values, releases the cockpit and leaves it (the cockpit
    // sounds stop); the flight state must not keep pointing at the freed values.
    PlayerUnitClass::Shutdown();
    flight.controlValues = nullptr;
    // A null type makes Update return at its first test.
    type = nullptr;
}

// Besides answering the question, this sends the destruction report when the aircraft is destroyed
// but not yet removed. It may be called repeatedly, as ReportDestroyed acts once.
bool AircraftClass::IsInactive() {
    bool removed = PlayerUnitClass::IsInactive();
    if (!removed && static_cast<int>(unitState.damageState) >= static_cast<int>(DamageState::DESTROYED)) ReportDestroyed();
    return removed;
}

void AircraftClass::ReportDestroyed() {
    // The bit is set before the mission interface is tested, so a report without a mission is used
    // up rather than sent later. State packets leave this bit out, so each copy of the aircraft
    // keeps its own.
    if (unitState.stateFlags & UNIT_DESTRUCTION_REPORTED) return;
    unitState.stateFlags |= UNIT_DESTRUCTION_REPORTED;
    if (!g_ObjectLibrary.msn) return;
    MissionEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = EVENT_OBJECT_DESTROYED;
    event.count = 1;
    event.actor = attackerId;
    event.weapon = attackerWeapon;
    event.second = id;
    event.reporterFlag = static_cast<uint16_t>(type ? type->index : 0);
    event.position[0] = body.position[0];
    event.position[1] = body.position[1];
    g_ObjectLibrary.msn->msnAddEvent(&event);
}

void AircraftClass::Explode() {
    if (IsPlayerFlown()) g_ForceFeedback.PlayExplosion();
    PlayerUnitClass::Explode();
}

void AircraftClass::_BindSoundSlots() {
    static const struct {
        int slot, sound;
    } slots[] = {{AIRCRAFT_SLOT_ENGINE, SOUND_ENGINE},       {AIRCRAFT_SLOT_AFTERBURNER, SOUND_AFTERBURNER},
                 {AIRCRAFT_SLOT_DAMAGED_ENGINE, SOUND_DAMAGED_ENGINE}, {AIRCRAFT_SLOT_GEARS, SOUND_GEARS},
                 {AIRCRAFT_SLOT_FLAPS, SOUND_FLAPS},          {AIRCRAFT_SLOT_AIRBRAKES, SOUND_AIRBRAKES}};
    const AircraftSoundNames* names = type ? type->sounds : nullptr;
    for (const auto& bound : slots) {
        UnitSoundSlot& slot = unitState.sounds[bound.slot];
        // A slot without a sound name gets -1, and channel -1 means nothing is playing in it;
        // _UpdateEngineSound relies on that to skip idle slots.
        slot.sound = names ? names->ids[bound.sound] : -1;
        slot.channel = -1;
        slot.request = 0;
    }
    if (soundSlotCount < AIRCRAFT_SOUND_SLOTS) soundSlotCount = AIRCRAFT_SOUND_SLOTS;
    audibleRangeSquared = names ? names->maxRangeSquared : 0.0f;
}

// Clears what the systems add up during a frame. It must run after the controls are settled and
// before the systems, or the previous frame's fuel, moments and counts would be added to again.
void AircraftClass::_ResetFrameSums() {
    flight.forwardMoment = 0.0f;
    flight.feedingTanks = 0;
    flight.fuelRemaining = 0.0f;
    flight.feedingFuel = 0.0f;
    flight.fuelFlow = 0.0f;
    flight.stallMeasure = 0.0f;
    currentWeaponWord = 0;
    afterburnerStage = 0;
    // Uses the Mach number left by the previous frame, since the systems haven't yet measured this
    // one.
    flight.belowMachLimit = flight.mach < flightControl.GetMachLimit() ? 1.0f : 0.0f;
    // Heating of the air brought to rest, T * (1 + 0.2 * M * M), turned from kelvin to Celsius:
    // 250 K at Mach 1 gives 300 K, or 26.85 degrees. Worked out for the player's aircraft only;
    // the others keep their old value.
    if (IsPlayerFlown() && g_ObjectLibrary.env)
        flight.stagnationTemperature =
            g_ObjectLibrary.env->envGetAirTemperature(flight.altitude) * (1.0f + 0.2f * flight.mach * flight.mach) - 273.15f;
    flightFlags &= ~FLIGHT_GEAR_MOVING;
    secondFlags &= ~(SECOND_NOISE_JAMMING | SECOND_DECEPTIVE_JAMMING);
    threatWord = 0;
    ecmWord = 0;
    availableWeapons = 0;
    flareCount = chaffCount = 0;
}

namespace {

// The probe's frames: long enough for the engines to follow the throttle and the automatic pitch
// trim to settle (the state is put back before each one, so nothing else moves).
constexpr int kTrimFrames = 100;
// One probe covers 100 * 0.02 = 2 seconds of simulated flight. Eight rounds of three probes and
// the closing one come to at most 25 probes, or 2500 passes over the systems.
constexpr float kTrimStep = 0.02f;
constexpr int kTrimIterations = 8;

}  // namespace

// Sets the body on a level path with its nose raised by alpha. In body axes such a path points
// slightly downward: at speed 200 and alpha 0.05 the velocity is about 199.8 forward and -10 along
// the up axis. The force restarts from constantForce rather than zero, and rotation stops.
void AircraftClass::_PlaceInLevelFlight(const double position[3], float heading, float speed, float alpha) {
    std::memcpy(body.position, position, sizeof body.position);
    float angles[3] = {alpha, heading, 0.0f};
    body.SetAngles(angles);
    float velocity[3] = {0.0f, speed * std::cos(alpha), -speed * std::sin(alpha)};
    body.SetBodyVelocity(velocity);
    std::memset(body.angularVelocity, 0, sizeof body.angularVelocity);
    std::memcpy(body.force, body.constantForce, sizeof body.force);
    std::memset(body.moment, 0, sizeof body.moment);
    UpdateCourse();
}

// Measures the accelerations that a given nose angle and throttle would produce: out[0] is
// vertical, out[1] is along the heading. The results of the last frame stand, once the engines and
// trim have had time to settle. It overwrites the body and the first four control values, so the
// caller must restore them.
void AircraftClass::_ProbeLevelFlight(const double position[3], float heading, float speed, float alpha, float throttle,
                                      float out[2]) {
    out[0] = out[1] = 0.0f;
    for (int frame = 0; frame < kTrimFrames; ++frame) {
        _PlaceInLevelFlight(position, heading, speed, alpha);
        controlValues[0] = controlValues[1] = controlValues[2] = 0.0f;
        controlValues[3] = throttle;
        unitState.dt = kTrimStep;
        flight.inverseDt = 1.0f / kTrimStep;
        g_AircraftFrame.level = FlightModelLevel();
        _ResetFrameSums();
        UpdateSystems();
        // What the step would do with the forces, without moving: the trim is found from the
        // frame's pitching moment, and no fuel is drawn (the tanks draw in the damage pass).
        flightControl.pitchMoment = body.moment[0];
        float weight[3], bodyWeight[3], world[3];
        for (int i = 0; i < 3; ++i) weight[i] = g_ObjectLibrary.gravityVector[i] * unitState.mass;
        // Gravity is turned into body axes to be added to the systems' force, and the sum is
        // turned back to world axes to be split into vertical and forward parts.
        body.WorldToBody(bodyWeight, weight);
        for (int i = 0; i < 3; ++i) bodyWeight[i] += body.force[i];
        body.BodyToWorld(world, bodyWeight);
        flightControl.UpdateFilters();
        if (unitState.mass > 0.0f) {
            out[0] = world[2] / unitState.mass;
            // Heading 0 points along the second world axis, so the forward direction is (sin, cos)
            // of the heading.
            out[1] = (world[0] * std::sin(heading) + world[1] * std::cos(heading)) / unitState.mass;
        }
    }
    // The probe's forces are removed so that the next real frame doesn't start with them already
    // summed.
    std::memcpy(body.force, body.constantForce, sizeof body.force);
    std::memset(body.moment, 0, sizeof body.moment);
}

// The air at the aircraft's height, for this frame's systems.
void AircraftClass::_SetFrameAtmosphere() {
    AircraftFrameData& frame = g_AircraftFrame;
    EnvironmentInterface* env = g_ObjectLibrary.env;
    float altitude = static_cast<float>(body.position[2]);
    frame.inverseSpeedOfSound = env ? env->envGetInverseSpeedOfSound(altitude) : 0.0f;
    frame.densityRatioRoot = env ? env->envGetDensityRatioRoot(altitude) : 0.0f;
    // Without atmosphere data the root is 0: its inverse is taken as 0, never infinity.
    frame.inverseDensityRatioRoot = frame.densityRatioRoot > 0.0f ? 1.0f / frame.densityRatioRoot : 0.0f;
    frame.buffetFraction = 0.0f;
}

// Finds the nose angle and throttle at which an airborne aircraft neither climbs, sinks nor
// changes speed, and leaves it flying that way with its original position, heading and speed. When
// the search stops early, the best values so far are used.
void AircraftClass::_TrimForLevelFlight() {
    if (!type || !controlValues || controlValueCount < 4 || !unitState.model) return;
    if (!(flightFlags & FLIGHT_AIRBORNE) || (flightFlags & (FLIGHT_ON_GROUND | FLIGHT_NEAR_GROUND))) return;
    // The probes run the systems outside Update, so the frame's air values have to be set here
    // first.
    _SetFrameAtmosphere();
    if (FlightModelLevel() <= 0) return;  // the simplified flight holds its height with the nose level
    float speed = std::sqrt(body.velocity[0] * body.velocity[0] + body.velocity[1] * body.velocity[1] +
                            body.velocity[2] * body.velocity[2]);
    if (!(speed > 1.0f)) return;
    double position[3];
    // Kept aside because the probes write to body.position; each one starts from this copy.
    std::memcpy(position, body.position, sizeof position);
    const float heading = body.angles[1];

    // Newton's method on the vertical and the forward acceleration, by the nose and the throttle.
    float x[2] = {0.05f, 0.5f};
    const float steps[2] = {0.005f, 0.05f};
    for (int iteration = 0; iteration < kTrimIterations; ++iteration) {
        float f[2], g[2], J[2][2];
        // f is the error at the current guess. Each unknown is then moved alone by a small step,
        // and the change in both errors divided by that step gives one column of J.
        _ProbeLevelFlight(position, heading, speed, x[0], x[1], f);
        if (std::fabs(f[0]) < 0.01f && std::fabs(f[1]) < 0.01f) break;
        for (int k = 0; k < 2; ++k) {
            float moved[2] = {x[0], x[1]};
            moved[k] += steps[k];
            _ProbeLevelFlight(position, heading, speed, moved[0], moved[1], g);
            for (int r = 0; r < 2; ++r) J[r][k] = (g[r] - f[r]) / steps[k];
        }
        float determinant = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        // Written as a negated comparison so that NaN also stops the search. A determinant near 0
        // means nose and throttle don't act independently, and the division would give a useless
        // step.
        if (!(std::fabs(determinant) > 1e-9f) || !std::isfinite(determinant)) break;
        // Solves the two equations J * dx = -f directly. With J = (100, 0; 0, 10) and f = (2, -1)
        // the determinant is 1000, dx0 is -0.02 and dx1 is 0.1: a little less nose, a little more
        // throttle.
        float dx0 = (-f[0] * J[1][1] + f[1] * J[0][1]) / determinant;
        float dx1 = (-f[1] * J[0][0] + f[0] * J[1][0]) / determinant;
        if (!std::isfinite(dx0) || !std::isfinite(dx1)) break;
        // Never past the stall nor beyond the lever's travel.
        x[0] = ClampValue(-0.1f, 0.35f, x[0] + ClampValue(-0.1f, 0.1f, dx0));
        x[1] = ClampValue(0.0f, 1.0f, x[1] + dx1);
    }
    // Once more at the trim found, so the engines and the pitch trim start where they will stay.
    float rest[2];
    _ProbeLevelFlight(position, heading, speed, x[0], x[1], rest);
    _PlaceInLevelFlight(position, heading, speed, x[0]);
    controlValues[3] = x[1];
}

void AircraftClass::Update(float dt) {
    // A dt of 0, a negative one or NaN fails this test, which protects the division by dt below.
    if (!(dt > 0.0f) || !unitState.model || !type) [[unlikely]] return;
    unitState.dt = dt;

    AircraftFrameData& frame = g_AircraftFrame;
    _SetFrameAtmosphere();
    flight.inverseDt = 1.0f / dt;
    // Refreshed every frame because the player unit owns the array and frees it in Shutdown.
    flight.controlValues = controlValues;
    frame.level = FlightModelLevel();

    radar.Update();

    bool deckPassenger = false;
    if (flightFlags & FLIGHT_ON_DECK_SPOT) [[unlikely]] {
        // With the brakes on, the place is remembered here and put back by _UpdateCarrierDeck
        // after the motion step. With them off, player control is suspended until the step is done
        // and returned through deckPassenger.
        if (flightFlags & FLIGHT_WHEEL_BRAKES) {
            std::memcpy(deckPosition, body.position, sizeof deckPosition);
        } else if (IsPlayerFlown()) {
            unitState.stateFlags &= ~UNIT_PLAYER_CONTROL;
            deckPassenger = true;
        }
    }

    UpdateAI();

    if (IsPlayerFlown() && !IsReplica()) {
        if ((flightFlags & FLIGHT_AUTOPILOT) || (unitState.stateFlags & UNIT_AUTOPILOT)) [[unlikely]] {
            // FlightModelLevel already covers the flight flag; this also brings the unit's own
            // autopilot bit down to level 1.
            frame.level = 1;
            if ((flightFlags & FLIGHT_AUTOPILOT) &&
                (std::fabs(g_ControlBindings.GetValue(0)) > 0.5f || std::fabs(g_ControlBindings.GetValue(1)) > 0.5f))
                ToggleAutopilot();
        } else if (frame.level >= 2 && controlValues && controlValueCount >= 2) {
            // Finer control near the centre of the stick.
            controlValues[0] *= std::fabs(controlValues[0]);
            controlValues[1] *= std::fabs(controlValues[1]);
        }
        if (flightFlags & FLIGHT_AUTOPILOT) [[unlikely]] UpdateAutopilot();
    }

    _ResetFrameSums();
    UpdateStoresState();
    UpdateSystems();

    // emptyInertia is per unit of mass. It joins the point masses the systems have added, and must
    // do so before UpdateMotion hands the totals to the body.
    for (int i = 0; i < 3; ++i) unitState.accumulators[i] += type->airframe.emptyInertia[i] * unitState.mass;

    if (IsPlayerFlown()) {
        // Option 0 burns nothing, 1 burns half, and other values the full flow; aircraft the
        // player doesn't fly burn the full flow.
        int usage = g_AircraftLibrary.options.fuelUsage;
        if (usage == 0)
            flight.fuelFlow = 0.0f;
        else if (usage == 1)
            flight.fuelFlow *= 0.5f;
    }
    // Turns the flow per second into the amount each feeding tank gives this frame: 2 per second
    // over 0.02 seconds from two tanks is 0.02 each. The damage pass below draws it, so this must
    // come first.
    flight.fuelFlow *= dt;
    if (flight.feedingTanks > 1) flight.fuelFlow /= flight.feedingTanks;

    if (frame.level == 0) {
        UpdateSimplifiedMotion();
    } else {
        // The trim filters work on the systems' pitching moment, so it is copied before the motion
        // step can use it up.
        flightControl.pitchMoment = body.moment[0];
        UpdateMotion();
    }

    if (deckPassenger) unitState.stateFlags |= UNIT_PLAYER_CONTROL;
    _UpdateCarrierDeck();

    UpdateDamage();

    // When no tank of the current index could feed, the next lower index gets its turn on the next
    // frame, one index per frame down to 0.
    if (flight.feedingTanks == 0 && highestTank > 0) --highestTank;
    // Average forward position of the added masses: a summed moment of 2000 on a mass of 10000
    // shifts the centre by 0.2.
    flight.cgShift = unitState.mass > 0.0f ? flight.forwardMoment / unitState.mass : 0.0f;

    // The cockpit's head reacts to the frame's accelerations and takes its bob and shake, whoever
    // flies the person's aircraft: under its pilot (ForceAIPilot) the view is from the same eye.
    if (cockpit && _IsPersonsUnit()) cockpit->Update();
    if (IsPlayerFlown() && g_AircraftLibrary.avn) {
        g_AircraftLibrary.avn->avnUpdate(dt);
        // The warning receiver's last drawing (the previous frame's) decides the track or lock tone.
        g_AircraftLibrary.avn->avnUpdateRwrTone();
    }
    _FuelCheck();
    // These marks last for one frame and are cleared only after the systems have had the chance to
    // read them.
    flightFlags &= ~FLIGHT_AIR_START;
    secondFlags &= ~(SECOND_INFRARED_MISSILE | SECOND_RADAR_MISSILE);
    _UpdateDamageSmoke();
}

// Below the threshold set by SetFuelLevel the low fuel call is made; at zero a player loses the
// aircraft's systems, while other aircraft are kept flying.
void AircraftClass::_FuelCheck() {
    if (flight.fuelRemaining > lowFuelThreshold) [[likely]] return;
    // The pilot's one-shot bit lets the call be spoken once.
    pilot.MakeRadioCall(LOW_FUEL_RADIO_CALL);
    if (flight.fuelRemaining > 0.0f) return;
    if (IsPlayerFlown()) {
        flightFlags |= FLIGHT_SYSTEM_LOST;
        return;
    }
    // AI aircraft never run dry.
    FuelTankClass* first = nullptr;
    _ForEachTank(this, [&](FuelTankClass* tank) {
        if (!first && tank->IsOperational()) first = tank;
    });
    // Puts one unit of fuel into the first working tank and points highestTank at its index, since
    // the fuel sequence may have moved on to another. A negative tank id counts as 0.
    if (first) {
        first->fuel = 1.0f;
        highestTank = static_cast<int16_t>(first->GetTankId() > 0 ? first->GetTankId() : 0);
    }
}

void AircraftClass::_UpdateDamageSmoke() {
    int effect = g_AircraftLibrary.effects[EFFECT_AIRCRAFT_SMOKE];
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    // A burning aircraft is left out, so this smoke runs only while damage is heavy and there is
    // no fire.
    if (static_cast<int>(unitState.damageState) >= static_cast<int>(DamageState::DISABLED) &&
        !(unitState.stateFlags & UNIT_BURNING) && effect != -1 && pts) [[unlikely]] {
        ParticlePlacement placement = g_ObjectLibrary.placement;
        std::memcpy(placement.position, body.position, sizeof placement.position);
        std::memcpy(placement.velocity, body.velocity, sizeof placement.velocity);
        placement.scale = 1.0f;
        pts->ptsStartEffect(&smokeEffect, effect, &placement, 0.0f);
    } else {
        // Forgets the handle, so smoke that begins later doesn't refer to the earlier effect.
        smokeEffect = PARTICLE_HANDLE_NONE;
    }
}

// Decides each frame whether ground contact has to be worked out at all, and clears the sums that
// UpdateGroundContact fills. It must run before the systems, which see the resulting flags.
void AircraftClass::_NearGroundTest() {
    // The larger of the two lengths is used so that neither the bounding sphere nor the standing
    // gear can reach the ground untested: radius 8 and restHeight 2 give 8.
    float clearance = sphere.radius > type->airframe.restHeight ? sphere.radius : type->airframe.restHeight;
    float base = g_ObjectLibrary.wld ? g_ObjectLibrary.wld->wldGetBaseHeight() : 0.0f;
    // Nothing touches an aircraft in the air: the gear count of an earlier frame must not linger.
    gearsInContact = 0;
    // Replicas count as airborne at any height, so they never compute contact forces. Leaving the
    // ground also ends the carrier assignment and releases the wheel brakes.
    if (flight.heightAboveGround - base > clearance || IsReplica()) {
        flightFlags &= ~(FLIGHT_WHEEL_BRAKES | FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT | FLIGHT_NEAR_GROUND |
                         FLIGHT_ON_GROUND | FLIGHT_AT_REST);
        flightFlags |= FLIGHT_AIRBORNE;
    } else {
        flightFlags |= FLIGHT_NEAR_GROUND;
        flight.contactSum[0] = flight.contactSum[1] = flight.contactSum[2] = 0.0f;
        flight.depthSum = 0.0f;
    }
    unitState.stateFlags &= ~UNIT_SURFACE;
}

// The dampers change the controls before the systems read them, and ground contact comes last
// because it needs the systems' results and the flags from _NearGroundTest. A frozen aircraft
// skips all of it.
void AircraftClass::UpdateSystems() {
    if (unitState.stateFlags & UNIT_FROZEN) return;
    if (!IsReplica()) flightControl.ApplyDampers();
    _NearGroundTest();
    PlayerUnitClass::UpdateSystems();
    if (flightFlags & FLIGHT_NEAR_GROUND) UpdateGroundContact();
    // Only the owning copy judges that the aircraft is below the surface; a replica's height can
    // be off between packets.
    if (!IsReplica() && flight.heightAboveGround < 0.0f) unitState.stateFlags |= UNIT_WRECKED;
}

void AircraftClass::UpdateDamage() {
    // Called here once per real frame; the level flight probe skips the damage pass and so calls
    // it directly.
    flightControl.UpdateFilters();
    PlayerUnitClass::UpdateDamage();
}

// Adds gravity, gives the body this frame's mass and inertia, moves it and then refreshes the
// values derived from its place. Mass and inertia must be set before the step, since fuel and
// stores change them from frame to frame.
void AircraftClass::UpdateMotion() {
    if (unitState.stateFlags & UNIT_FROZEN) return;
    if (IsReplica()) {
        // A replica carries on at its present velocity; its own forces would pull it away from
        // what the owner reports.
        std::memset(body.force, 0, sizeof body.force);
        std::memset(body.moment, 0, sizeof body.moment);
    } else {
        float weight[3], bodyWeight[3];
        for (int i = 0; i < 3; ++i) weight[i] = g_ObjectLibrary.gravityVector[i] * unitState.mass;
        body.WorldToBody(bodyWeight, weight);
        for (int i = 0; i < 3; ++i) body.force[i] += bodyWeight[i];
    }
    body.SetMass(unitState.mass);
    body.SetInertia(unitState.accumulators);
    if (IsFullFlightModel())
        body.StepClamped(unitState.dt);
    else
        body.Step(unitState.dt, HALF_PI);
    WorldInterface* wld = g_ObjectLibrary.wld;
    // Clamped before UpdateCourse and the move, so that altitude, height and world cell agree with
    // the final position.
    if (wld) wld->wldClampPosition(body.position);
    UpdateCourse();
    if (wld) wld->wldMoveObject(this, body.position, &worldCell);
}

void AircraftClass::UpdateCourse() {
    // Saved before the player unit computes the new heading; afterwards the turn rate would come
    // out as 0.
    previousHeading = unitState.heading;
    PlayerUnitClass::UpdateCourse();
    flight.altitude = static_cast<float>(body.position[2]);
    const float* v = body.bodyVelocity;
    float density = g_ObjectLibrary.env ? g_ObjectLibrary.env->envGetAirDensity(flight.altitude) : 0.0f;
    flight.dynamicPressure = 0.5f * density * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    double x = body.position[0], y = body.position[1];
    double ground = g_ObjectLibrary.ter ? g_ObjectLibrary.ter->terGetGroundHeight(x, y) : 0.0;
    flight.heightAboveGround = static_cast<float>(body.position[2] - ground);
    // Below 500 the height is measured again from the world's surface instead of the bare terrain.
    if (flight.heightAboveGround < 500.0f && g_ObjectLibrary.wld)
        flight.heightAboveGround = static_cast<float>(body.position[2] - g_ObjectLibrary.wld->wldGetSurfaceHeight(x, y));
    // Lift over mass is an acceleration, scaled to multiples of gravity: a lift of 196200 on a
    // mass of 20000 is 9.81, a load factor of 1. The simplified model at level 0 leaves the old
    // value in place.
    if (g_AircraftFrame.level >= 1 && body.mass > 0.0f) flight.loadFactor = flightControl.lastLift * (1.0f / body.mass) * GRAVITY_TO_G;
    // Wrapping keeps a turn through north small: from 6.27 to 0.01 radians is a change of 0.023,
    // not -6.26.
    flight.turnRate = WrapAngle(unitState.heading - previousHeading) * flight.inverseDt;
    if (IsPlayerFlown()) _UpdatePilotGLevel();
}

// Builds up a positive level toward blackout and a negative one toward redout, and lets it fade
// between the two limits. Above a limit with the load no longer rising, the level simply holds.
void AircraftClass::_UpdatePilotGLevel() {
    const AircraftOptions& options = g_AircraftLibrary.options;
    float n = flight.loadFactor;
    float previous = previousLoadFactor;
    // Stored before the option is tested, so turning the option on in flight doesn't compare
    // against a stale load.
    previousLoadFactor = n;
    if (options.blackout <= 0) return;
    const PilotGLimits& limits = g_AircraftConfiguration.gLimits;
    float dt = unitState.dt;
    float doubled = options.blackout >= 2 ? 2.0f : 1.0f;
    if (n > limits.blackoutStartG && n > previous && dt > 0.0f) {
        // The two dt factors cancel, so growth depends on the excess and on the rise since the
        // last frame. With a start of 5, an amount of 0.1 and a load going from 6 to 6.5 it adds
        // 1.5 * 0.1 * 0.5 = 0.075, or 0.15 when doubled.
        pilotGLevel += (n - limits.blackoutStartG) * dt * limits.blackoutAmount * (n - previous) / dt * doubled;
    } else if (n < limits.redoutStartG && n < previous && dt > 0.0f) {
        pilotGLevel += (limits.redoutStartG - n) * dt * limits.redoutAmount * (n - previous) / dt * doubled;
    } else if (!(n > limits.blackoutStartG) && !(n < limits.redoutStartG)) {
        // Recovery is a fixed amount per frame; the last piece is set to 0 exactly, so the level
        // doesn't swing about zero.
        if (std::fabs(pilotGLevel) <= limits.restoreRate)
            pilotGLevel = 0.0f;
        else
            pilotGLevel += pilotGLevel > 0.0f ? -limits.restoreRate : limits.restoreRate;
    }
    pilotGLevel = ClampValue(-2.0f, 2.0f, pilotGLevel);
}

// Keeps a parked aircraft fixed to a moving ship. It runs after the motion step and corrects
// position, attitude and speed, so its results override what the step did.
void AircraftClass::_UpdateCarrierDeck() {
    if (!(flightFlags & FLIGHT_ON_DECK_SPOT)) [[likely]] return;
    // An attachment whose carrier or spot is gone ends; an aircraft never attached keeps its
    // ground state.
    if (carrier && !HeldObject(&carrier)) HoldObject(&carrier, nullptr);
    if (!carrier || deckSpot == -1) {
        flightFlags &= ~(FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT | FLIGHT_ON_GROUND | FLIGHT_AT_REST);
        return;
    }
    void* found = nullptr;
    if (!carrier->IsActive() || !carrier->QueryObjectInterface(OBJIF_COMMAND, &found) || !found) return;
    ObjectCommandInterface* ship = static_cast<ObjectCommandInterface*>(found);
    // A reply of 3 ends the stay on the spot: the flag is dropped, the pilot gets command 72, and
    // the aircraft's position is no longer corrected.
    if (ship->SendCommand(CARRIER_DECK_STATE, id, &deckSpot) == 3) {
        flightFlags &= ~FLIGHT_ON_DECK_SPOT;
        pilot.HandleCommand(72, -1, 0);
        return;
    }
    DeckRequest spot = {};
    spot.value = deckSpot;
    std::memcpy(spot.position, body.position, sizeof spot.position);
    ship->SendCommand(CARRIER_SPOT_POSITION, id, &spot);
    // The request is read back after the ship has handled it; its height plus restHeight becomes
    // the aircraft's height.
    body.position[2] = spot.position[2] + type->airframe.restHeight;
    if (body.angles[0] > type->airframe.restPitch) {
        float angles[3] = {type->airframe.restPitch, body.angles[1], body.angles[2]};
        body.SetAngles(angles);
    }
    void* motion = nullptr;
    if (carrier->QueryObjectInterface(OBJIF_MOTION, &motion) && motion) {
        float velocity[3], forward[3];
        static_cast<ObjectMotionInterface*>(motion)->GetVelocity(velocity);
        static_cast<ObjectMotionInterface*>(motion)->GetForwardVector(forward);
        // The ship's velocity projected on its own forward direction, which is its speed ahead
        // without drift or heave.
        float ship = velocity[0] * forward[0] + velocity[1] * forward[1] + velocity[2] * forward[2];
        std::memcpy(body.velocity, velocity, sizeof body.velocity);
        float own[3];
        body.WorldToBody(own, velocity);
        // The aircraft may roll forward faster than the ship but never slower, so it doesn't slide
        // back along the deck.
        if (own[1] < ship) own[1] = ship;
        body.SetBodyVelocity(own);
    }
    if (flightFlags & FLIGHT_WHEEL_BRAKES) {
        body.position[0] = deckPosition[0];
        body.position[1] = deckPosition[1];
    }
}

void AircraftClass::UpdateSounds() {
    PlayerUnitClass::UpdateSounds();
    // Updated only after the sound pass, because UpdateSoundLoops takes a rise above this value
    // for a touchdown.
    lastGearsInContact = gearsInContact;
}

void AircraftClass::UpdateSoundLoops() {
    // Running engines mark themselves every frame; the loops fade out a few frames after the
    // last engine stops.
    if (engineActivity > 0) {
        // Done before the player unit's loop pass, which then sees the renewed request in the same
        // frame.
        unitState.sounds[AIRCRAFT_SLOT_ENGINE].request = 4;
        --engineActivity;
    }
    if (afterburnerActivity > 0) {
        unitState.sounds[AIRCRAFT_SLOT_AFTERBURNER].request = 4;
        --afterburnerActivity;
    }
    PlayerUnitClass::UpdateSoundLoops();
    _UpdateEngineSound();
    // Plays once when more wheels touch than before, for example 0 then 2. An aircraft on a deck
    // spot is left out, since its contact count may change while it is parked.
    if (gearsInContact <= lastGearsInContact || (flightFlags & FLIGHT_ON_DECK_SPOT) || !type || !type->sounds) return;
    int sound = type->sounds->ids[SOUND_LANDING];
    if (sound != -1 && g_ObjectLibrary.snd) {
        int channel = -1;
        g_ObjectLibrary.snd->sndPlaySoundAt(&channel, sound, body.position, 0);
    }
}

void AircraftClass::_UpdateEngineSound() {
    SoundInterface* snd = g_ObjectLibrary.snd;
    if (!snd) return;
    // The second row of the orientation is the forward axis; negated, it points the engine sound
    // out of the tail.
    float backwards[3] = {-body.orientation[3], -body.orientation[4], -body.orientation[5]};
    for (int slot : {AIRCRAFT_SLOT_ENGINE, AIRCRAFT_SLOT_AFTERBURNER}) {
        int channel = unitState.sounds[slot].channel;
        if (channel == -1) continue;
        snd->sndSetSoundDirection(channel, backwards);
        // A pitch of 0 or less means none has been set, and the channel keeps its own. The volume
        // is held to 0 to 100.
        if (engineSoundPitch > 0.0f) snd->sndSetSoundPitch(channel, engineSoundPitch);
        snd->sndSetVolume(channel, engineSoundLevel < 0 ? 0 : engineSoundLevel > 100 ? 100 : engineSoundLevel);
    }
}

void AircraftClass::UpdateModel() {
    PlayerUnitClass::UpdateModel();
    ModelClass* model = unitState.model;
    if (!model || !(unitState.stateFlags & UNIT_DRAWN)) return;
    float box[6];
    model->GetBoundingBox(box);
    // Half the box's length on each axis, sorted below so that the largest comes first.
    float sizes[3] = {std::fabs(box[0] - box[3]) * 0.5f, std::fabs(box[1] - box[4]) * 0.5f, std::fabs(box[2] - box[5]) * 0.5f};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2 - i; ++j)
            if (sizes[j] < sizes[j + 1]) {
                float t = sizes[j];
                sizes[j] = sizes[j + 1];
                sizes[j + 1] = t;
            }
    // Estimates the half diagonal without a square root by weighting the sorted lengths. For 10, 8
    // and 2 it gives 9.4 + 3.12 + 0.596 = 13.1 against a true 12.96. Flat or thin boxes use the
    // shorter sums. The light sprites scale with this value.
    if (sizes[1] < SMALL_LENGTH)
        apparentSize = sizes[0];
    else if (sizes[2] < SMALL_LENGTH)
        apparentSize = sizes[0] * 0.96f + sizes[1] * 0.4f;
    else
        apparentSize = sizes[0] * 0.94f + sizes[1] * 0.39f + sizes[2] * 0.298f;
}

bool AircraftClass::IsPlayerControlled() {
    // An ejected pilot no longer flies the aircraft.
    return PlayerUnitClass::IsPlayerControlled() && !(flightFlags & FLIGHT_CREW_LOST);
}

void AircraftClass::ApplyControlValues() {
    // The bindings fill stateControlCount values, so a shorter array is left alone rather than
    // written past its end.
    if (controlValues && controlValueCount >= g_ControlBindings.stateControlCount) g_ControlBindings.ReadValues(controlValues);
}

int AircraftClass::UpdateCockpitView(int value, int status) {
    CockpitShakeInput input;
    input.onGround = (flightFlags & FLIGHT_ON_GROUND) != 0;
    input.speed = unitState.speed;
    input.stallMeasure = flight.stallMeasure;
    input.mach = flight.mach;
    input.equivalentSpeed = flight.equivalentSpeed;
    input.maxSpeedSL = type ? type->flightControl.maxSpeedSL : 0.0f;
    input.loadFactor = flight.loadFactor;
    input.maxG = type ? type->flightControl.maxG : 0.0f;
    input.heightAboveGround = flight.heightAboveGround;
    // Random shake is for flight only; on the ground the shake comes from the other inputs.
    input.randomAmplitude = input.onGround ? 0.0f : RandomFloat(0.0003f);
    CockpitShake shake = ComputeCockpitShake(input);
    cockpitView.SetHeadScale(shake.scale);
    cockpitView.SetHeadBob(shake.amplitude, shake.rate);
    g_ForceFeedback.SetAeroForce(1, 50.0f - shake.rate);
    g_ForceFeedback.SetStallBuffet(flight.stallMeasure > 0.0f, flight.stallMeasure * 100.0f);
    return PlayerUnitClass::UpdateCockpitView(value, status);
}

void AircraftClass::EnterCockpit() {
    g_AircraftSounds.Update(1, viewedFromInside);
    g_IRGrowl.Update(1);
}

void AircraftClass::LeaveCockpit() {
    g_AircraftSounds.Update(0, 0);
    g_IRGrowl.Update(0);
}

// Takes the missing percentage out of the tanks in the order they would feed, highest index first,
// and drops external tanks that end up empty. The low fuel threshold is 30 percent of what
// remains. From 100 percent upward nothing is removed.
void AircraftClass::SetFuelLevel(int percent) {
    // Drop tanks count with the internal ones and, holding the highest index, are emptied first.
    float total = 0.0f;
    _ForEachTankAndDropTank(this, [&](FuelTankClass* tank, WeaponStationClass* station) {
        total += station ? tank->fuel : tank->GetCapacity();
    });
    lowFuelThreshold = 0.3f * total;
    // The loop below starts at highestTank, so drop tanks with a higher index must be counted in
    // first.
    _RaiseTankIndex();
    if (percent >= 100) return;
    if (percent < 0) percent = 0;
    // With a total of 1000 and 60 percent, 400 is to be removed and the threshold becomes 180.
    float left = static_cast<float>(100 - percent) * total * 0.01f;
    lowFuelThreshold = (total - left) * 0.3f;
    for (int index = highestTank; index >= 0 && left > 0.0f; --index) {
        int count = 0;
        _ForEachTankAndDropTank(this, [&](FuelTankClass* tank, WeaponStationClass*) { count += tank->GetTankId() == index; });
        if (count == 0) continue;
        // Fixed before the walk so that tanks sharing an index all receive the same request and
        // count; passing the shrinking left would give later tanks a smaller share.
        float amount = left;
        _ForEachTankAndDropTank(this, [&](FuelTankClass* tank, WeaponStationClass*) {
            if (tank->GetTankId() == index) left -= tank->RemoveFuel(amount, count);
        });
        // Emptied drop tanks leave their stations; the stations are walked again after each drop
        // since the carried tank goes with it.
        for (bool dropped = true; dropped;) {
            dropped = false;
            WeaponStationClass* empty = nullptr;
            _ForEachTankAndDropTank(this, [&](FuelTankClass* tank, WeaponStationClass* station) {
                if (station && !empty && tank->GetTankId() == index && !(tank->fuel > 0.0f)) empty = station;
            });
            if (empty) {
                empty->ReleaseAll(0);
                dropped = true;
            }
        }
    }
    // Some indices may now be empty, so the feeding index is found again.
    _RaiseTankIndex();
}

void AircraftClass::_RaiseTankIndex() {
    // The tanks of the highest index that holds fuel feed first: drop tanks, made one above the
    // type's highest index, before the internal tanks.
    int highest = -1;
    _ForEachTankAndDropTank(this, [&](FuelTankClass* tank, WeaponStationClass*) {
        if (tank->fuel > 0.0f && tank->GetTankId() > highest) highest = tank->GetTankId();
    });
    // With all tanks empty the index stays as it was.
    if (highest >= 0) highestTank = static_cast<int16_t>(highest);
}

void AircraftClass::SetAmmunitionLevel(int percent) {
    // From 100 upward the guns keep their full load. Only fixed guns are scaled here.
    if (percent > 99) return;
    for (int i = 0; i < GetComponentCount(); ++i) {
        ObjectComponentClass* component = GetComponent(i);
        for (int j = 0; j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            if (system && system->GetTypeValue() == SYSTEM_FIXED_GUN) static_cast<FixedGunClass*>(system)->ScaleAmmo(percent);
        }
    }
}

// Collects all gunner stations first and hands the whole list to each flexible gun afterwards, so
// it doesn't matter whether a gun comes before or after its station in component order.
void AircraftClass::LinkGunners() {
    GunnerStationClass* stations[AIRCRAFT_GUNNER_STATIONS];
    int count = 0;
    for (int i = 0; i < GetComponentCount(); ++i) {
        ObjectComponentClass* component = GetComponent(i);
        for (int j = 0; j < component->GetSystemCount() && count < AIRCRAFT_GUNNER_STATIONS; ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            if (system && system->GetTypeValue() == SYSTEM_GUNNER_STATION) stations[count++] = static_cast<GunnerStationClass*>(system);
        }
    }
    if (count == 0) return;
    for (int i = 0; i < GetComponentCount(); ++i) {
        ObjectComponentClass* component = GetComponent(i);
        for (int j = 0; j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            if (system && system->GetTypeValue() == SYSTEM_FLEXIBLE_GUN)
                static_cast<FlexibleGunClass*>(system)->AttachToGunnerStation(stations, count);
        }
    }
}

// Adds one mass at a body position to the frame's sums. The simplified model counts half of it and
// ignores where it sits; the full model also feeds the centre of gravity, the inertia and the roll
// balance.
void AircraftClass::AddPointMass(UnitState* state, const float p[3], float mass) {
    if (!IsFullFlightModel()) {
        state->mass += 0.5f * mass;
        return;
    }
    AircraftFlightState* flight = FlightStateOf(state);
    state->mass += mass;
    if (flight) flight->forwardMoment += mass * p[1];
    // Inertia about an axis grows with the squared distance from it: a mass of 100 at (2, 1, 0)
    // adds 100, 400 and 500 to the three axes.
    state->accumulators[0] += mass * (p[1] * p[1] + p[2] * p[2]);
    state->accumulators[1] += mass * (p[0] * p[0] + p[2] * p[2]);
    state->accumulators[2] += mass * (p[0] * p[0] + p[1] * p[1]);
    // A mass off to one side rolls the aircraft. orientation[8] is the vertical part of the up
    // axis, 1 in level flight and 0 at a 90 degree bank, so the moment fades as the wing tips
    // over.
    state->body->moment[1] += g_ObjectLibrary.gravity * p[0] * state->body->orientation[8] * mass;
}

// Turns a drag area into a force against the direction of flight: an area of 0.5 at a dynamic
// pressure of 10000 gives 5000. Without a flight record the pressure is taken as 0 and no force
// results.
void AircraftClass::AddPointDrag(UnitState* state, const float p[3], float dragArea) {
    AircraftFlightState* flight = FlightStateOf(state);
    float q = flight ? flight->dynamicPressure : 0.0f;
    float magnitude = dragArea * q;
    float force[3];
    for (int i = 0; i < 3; ++i) force[i] = -magnitude * g_AircraftFrame.along[i];
    if (IsFullFlightModel()) {
        // In the full model the force acts where the part sits, so drag on one side also turns the
        // aircraft; the simplified model only slows it.
        state->body->AddForceAtPoint(force, p);
    } else {
        for (int i = 0; i < 3; ++i) state->body->force[i] += force[i];
    }
    if (flight && flight->flightControl) flight->flightControl->dragSum += magnitude;
}
