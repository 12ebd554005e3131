/*
 * Turns the aircraft's state into moving needles, drums, lights and maps in three stages.
 * GatherInstrumentReadings takes a snapshot for the frame, ComputeInstrumentValue picks one number
 * from it per instrument, and ApplyInstrumentValue passes that number through the instrument's
 * table and moves its node. UpdateSeatInstruments runs the last two stages over a seat, and
 * handles altimeter counters, attitude balls and the moving map by separate paths because one
 * number cannot describe them. The snapshot borrows arrays from the aircraft, so it must not
 * outlive it. Node indices must already have been resolved by LoadCockpitModels.
 */
#include "objects/aircraft/cockpit_instruments.h"

#include <cmath>
#include <cstring>

#include "core/calendar.h"
#include "core/numbers.h"
#include "interfaces/avn.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/msn.h"
#include "interfaces/weapon_types.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/cockpit_models.h"
#include "objects/aircraft/engines.h"
#include "objects/aircraft/gunsight.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"

namespace {

// Angles here are in radians; this is the half turn at which _WrapSigned changes sign.
constexpr float INSTRUMENT_PI = 3.14159265f;

// The instrument types by their place in the type table.
enum InstrumentType : int32_t {
    // The enumerators count up from 0 without gaps, so inserting one shifts those after it. The
    // three numbered pressure altimeters must stay adjacent because UpdateSeatInstruments tests
    // them as a range.
    TYPE_AIRSPEED_INDICATOR = 0, TYPE_TRUE_AIRSPEED_INDICATOR, TYPE_GROUND_SPEED_INDICATOR, TYPE_MACH_NUMBER_INDICATOR,
    TYPE_SIDESLIP_VELOCITY_INDICATOR, TYPE_TURN_INDICATOR, TYPE_PRESSURE_ALTIMETER, TYPE_PRESSURE_ALTIMETER_1, TYPE_PRESSURE_ALTIMETER_2,
    TYPE_PRESSURE_ALTIMETER_3, TYPE_RADAR_ALTIMETER, TYPE_LOW_ALT_WARNING_LIGHT, TYPE_VERTICAL_VELOCITY_INDICATOR, TYPE_ACCELEROMETER,
    TYPE_ANGLE_OF_ATTACK_INDICATOR, TYPE_ANGLE_OF_ATTACK_INDEXER, TYPE_ATTITUDE_DIRECTOR_INDICATOR, TYPE_BANK_INDICATOR, TYPE_BEARING_MARKER,
    TYPE_HEADING_MARKER, TYPE_COURSE_ARROW, TYPE_COURSE_DEVIATION, TYPE_MAGNETIC_COMPASS, TYPE_GYRO_COMPASS, TYPE_RANGE_INDICATOR, TYPE_TACHOMETER,
    TYPE_MANIFOLD_PRESSURE, TYPE_INTERNAL_FUEL_QUANTITY_INDICATOR, TYPE_EXTERNAL_FUEL_QUANTITY_INDICATOR,
    TYPE_TOTAL_FUEL_QUANTITY_INDICATOR, TYPE_FUEL_FLOW_INDICATOR, TYPE_INLET_TEMPERATURE_INDICATOR,
    TYPE_EXHAUST_GAS_TEMPERATURE_INDICATOR, TYPE_NOZZLE_POSITION_INDICATOR, TYPE_OIL_PRESSURE_INDICATOR,
    TYPE_HYDRAULIC_PRESSURE_INDICATOR, TYPE_PNEUMATIC_PRESSURE_INDICATOR, TYPE_THREAT_AIR_INTERCEPT_WARNING_LIGHT,
    TYPE_THREAT_GROUND_RADAR_WARNING_LIGHT, TYPE_THREAT_LAUNCH_WARNING_LIGHT, TYPE_MASTER_CAUTION_LIGHT,
    TYPE_LANDING_GEAR_WARNING_LIGHT, TYPE_INLET_TEMPERATURE_WARNING, TYPE_ENGINE_OVERHEAT_WARNING_LIGHT,
    TYPE_ENGINE_FIRE_WARNING_LIGHT, TYPE_HUD_MODE_INDICATOR, TYPE_WEAPON_TYPE_SELECTOR, TYPE_AIR_TO_AIR_MODE_INDICATOR,
    TYPE_AIR_TO_GROUND_MODE_INDICATOR, TYPE_GUN_ROUNDS_INDICATOR, TYPE_GUNSIGHT_DEPRESSION_INDICATOR, TYPE_GUN_GROUP_INDICATOR,
    TYPE_RADAR_MODE_SELECTOR, TYPE_WEAPON_STATION_SELECTOR, TYPE_MASTER_ARM_INDICATOR, TYPE_RADAR_IN_RANGE_INDICATOR,
    TYPE_EXTERNAL_TANK_INDICATOR, TYPE_CONTROL_STICK, TYPE_CONTROL_STICK_PITCH, TYPE_CONTROL_STICK_ROLL, TYPE_RUDDER_PEDAL,
    TYPE_THROTTLE_CONTROL, TYPE_THRUST_VECTOR_CONTROL, TYPE_LANDING_GEAR_INDICATOR, TYPE_AIR_BRAKE_INDICATOR, TYPE_WHEEL_BRAKE_INDICATOR,
    TYPE_FLAPS_CONTROL_HANDLE, TYPE_ARRESTING_HOOK_INDICATOR, TYPE_RADAR_SCOPE, TYPE_THREAT_INDICATOR, TYPE_MULTI_FUNCTION_DISPLAY,
    TYPE_CLOCK_SECOND, TYPE_CLOCK_MINUTE, TYPE_CLOCK_HOUR, TYPE_HUD, TYPE_REFLECTION, TYPE_MIRROR, TYPE_RWR, TYPE_ECM, TYPE_PITCH_INDICATOR, TYPE_ROLL_INDICATOR,
    TYPE_MOVING_MAP,
};

constexpr int WEAPON_GUNS = 1;
constexpr int WEAPON_RADAR_MISSILES = 3;
// An item number rather than a single mode: a selector lamp with this item lights for radar modes
// 1 to 4.
constexpr int RADAR_MODE_ANY_SEARCH = 8;
// Index into controlValues for a throttle whose item number is not 0 to 3; items 0 to 3 read
// indices 4 to 7 instead.
constexpr int THROTTLE_BINDING = 3;
constexpr int THRUST_VECTOR_BINDING = 8;

float _WrapPositive(float a) {
    a = std::fmod(a, FULL_TURN);
    return a < 0.0f ? a + FULL_TURN : a;
}

// Into (-pi, pi].
float _WrapSigned(float a) {
    // Wrapping to a positive angle first means a single subtraction is enough: 3.5 becomes about
    // -2.78, while 3.0 stays as it is.
    a = _WrapPositive(a);
    return a > INSTRUMENT_PI ? a - FULL_TURN : a;
}

// Flag tests can be passed in directly, since conversion to bool turns a nonzero mask of whatever
// size into true.
float _Lit(bool on) { return on ? 1.0f : 0.0f; }

// Armed is the absence of the safe flag, so readings with no flags set count as armed.
bool _IsArmed(const InstrumentReadings& r) { return !(r.flightFlags & FLIGHT_WEAPONS_SAFE); }

// Stations are numbered from 1 but stored from bit 0, so station 3 tests mask 4. The range check
// comes before the shift, which would be undefined for a negative or too large count.
bool _CarriesDropTank(const InstrumentReadings& r, int station) {
    return station >= 1 && station <= AIRCRAFT_STATIONS && (r.dropTankStations & (1u << (station - 1)));
}

// A missing array or an index outside it reads as 0, so callers can ask for a binding without
// checking how many controls exist.
float _Control(const InstrumentReadings& r, int index) {
    return r.controlValues && index >= 0 && index < r.controlValueCount ? r.controlValues[index] : 0.0f;
}

// Engine gauges: engine ItemNumber (1-16), else the first.
EngineClass* _Engine(const CockpitInstrument& instrument, const InstrumentReadings& r) {
    if (!r.engines) return nullptr;
    // Item 2 selects index 1, while 0, -1 or 17 fall back to index 0. The chosen slot may itself
    // be null, which callers have to check.
    int item = instrument.itemNumber;
    int index = item >= 1 && item <= AIRCRAFT_ENGINES ? item - 1 : 0;
    return r.engines[index];
}

// b of -1 leaves no remainder (and INT_MIN % -1 overflows).
int _Modulo(int a, int b) { return b == -1 ? 0 : b != 0 ? a % b : a; }

// Starting from identity makes the angle absolute: the node's orientation depends on this call's
// value and not on what earlier frames left there. An axis other than 0 or 1 means Z.
void _SetNodeAngle(ModelClass* model, int node, int axis, float angle) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    model->SetNodeOrientation(node, identity);
    if (axis == 0) model->RotateNodeX(node, angle);
    else if (axis == 1) model->RotateNodeY(node, angle);
    else model->RotateNodeZ(node, angle);
}

// The altitude in the instrument's unit and the scale of its last table value, for the altimeters
// with counters.
void _AltimeterScale(const CockpitInstrument& instrument, const InstrumentReadings& r, int* feet, float* scale) {
    // A unit factor of 0 counts as 1 to keep the divisions below valid. With a factor of 0.5, an
    // altitude of 600 gives 1200, and a last table value of 500 gives a scale of 1000.
    float unit = instrument.unitFactor != 0.0f ? instrument.unitFactor : 1.0f;
    *feet = TruncateToInt(r.altitude / unit);
    // The count is clamped to the array's size before the last entry is indexed. Without a table
    // the index is -1 and the scale becomes 0, which _Modulo and DrumRemainder take as no
    // wrapping.
    int last = instrument.setCount > 0 ? (instrument.setCount < MAXIMUM_INSTRUMENT_SETS ? instrument.setCount : MAXIMUM_INSTRUMENT_SETS) - 1 : -1;
    *scale = last >= 0 ? instrument.setValues[last] / unit : 0.0f;
}

}  // namespace

// Fills one snapshot that the instruments of a seat can share, so they agree with one another
// within a frame. A null aircraft gives all zeros and null pointers, which the value code accepts.
void GatherInstrumentReadings(AircraftClass* aircraft, InstrumentReadings* out) {
    // Several fields are written only under a condition, such as the waypoint, clock and radar
    // values, and the tank mask is built with |=. They rely on this zeroing for their defaults.
    std::memset(out, 0, sizeof *out);
    if (!aircraft) return;
    const AircraftFlightState& flight = aircraft->flight;
    const RigidBodyClass& body = aircraft->body;
    out->indicatedAirspeed = flight.equivalentSpeed;
    // The length of the full three-axis velocity, so a climb counts here, unlike in the ground
    // speed, which uses the two horizontal axes.
    out->trueAirspeed = std::sqrt(body.velocity[0] * body.velocity[0] + body.velocity[1] * body.velocity[1] +
                                  body.velocity[2] * body.velocity[2]);
    out->mach = flight.mach;
    out->sideslipVelocity = body.bodyVelocity[0];
    out->turnRate = flight.turnRate;
    out->altitude = flight.altitude;
    out->heightAboveGround = flight.heightAboveGround;
    out->loadFactor = flight.loadFactor;
    out->angleOfAttack = flight.angleOfAttack;
    // The flight state keeps one fuel sum: the carried tanks count in it as internal fuel does.
    out->internalFuel = flight.fuelRemaining;
    out->totalFuel = flight.fuelRemaining;
    out->inletTemperature = flight.stagnationTemperature;
    for (int i = 0; i < 3; ++i) {
        out->velocity[i] = body.velocity[i];
        out->position[i] = static_cast<float>(body.position[i]);
    }
    out->pitch = body.angles[0];
    out->heading = body.angles[1];
    out->roll = body.angles[2];

    // Starts at the aircraft's own position, so a coordinate that the call leaves untouched
    // contributes no distance.
    double waypoint[3] = {body.position[0], body.position[1], body.position[2]};
    if (aircraft->pilot.GetCurrentWaypointPosition(waypoint)) {
        // The subtraction is done in double and narrowed afterwards, which keeps small differences
        // exact enough when the coordinates themselves are large.
        float dx = static_cast<float>(waypoint[0] - body.position[0]);
        float dy = static_cast<float>(waypoint[1] - body.position[1]);
        // With x as the first argument the angle is 0 along +y and grows towards +x, as a compass
        // bearing does. A waypoint at dx 100, dy 0 gives a quarter turn; dx -100 gives -1.57,
        // wrapped to about 4.71.
        out->waypointBearing = _WrapPositive(std::atan2(dx, dy));
        out->waypointDistance = std::sqrt(dx * dx + dy * dy);
    }
    // Taken outside the waypoint test, so the course is set even when there is no current
    // waypoint.
    out->course = aircraft->pilot.GetFormationHeading();

    if (MissionControlInterface* msn = g_ObjectLibrary.msn) {
        TimeOfDay now;
        // The time is read through the returned pointer, which need not be the local buffer. If it
        // is null, the clock stays at zero.
        if (TimeOfDay* time = msn->msnGetCurrentTime(&now)) {
            out->hour = time->hour;
            out->minute = time->minute;
            out->second = time->second;
        }
    }
    out->hudMode = aircraft->hudMode;
    out->weaponType = aircraft->weaponIndicatorKind;
    out->selectedStation = aircraft->selectedStation;
    out->gunsightDepression = g_Gunsight.depression;
    out->gunGroupMask = aircraft->gunGroupSelection;
    out->flightFlags = aircraft->flightFlags;
    out->secondFlags = aircraft->secondFlags;
    out->airborne = (aircraft->flightFlags & FLIGHT_ON_GROUND) == 0;
    // Without an avionics library the radar mode stays 0 and nothing is locked. The separate
    // avionics flag lets the mode selector tell that state from a real mode 0.
    if (AvionicsInterface* avn = g_AircraftLibrary.avn) {
        out->avionics = true;
        out->radarMode = static_cast<int>(avn->avnGetRadarMode());
        // A target id of -1 stands for no target.
        out->targetLocked = avn->avnGetTargetId() != -1;
        out->targetRange = avn->avnGetTargetRange();
    }
    out->weaponMinimumRange = aircraft->weaponMinimumRange;
    out->weaponMaximumRange = aircraft->weaponMaximumRange;
    // This pointer, like the engine and control pointers below, refers to the aircraft's own data.
    // The values behind them are therefore live, not frozen with the rest of the snapshot.
    out->loadoutStates = aircraft->loadoutState;
    // A station keeps the type it was loaded with after its tank goes; its state says it is empty.
    for (int s = 0; s < AIRCRAFT_STATIONS; ++s)
        if (aircraft->loadoutState[s] && aircraft->stationStores[s] && WeaponRecordAsFuelTank(aircraft->stationStores[s]))
            out->dropTankStations |= 1u << s;
    out->engines = aircraft->engines;
    out->controlValues = aircraft->controlValues;
    out->controlValueCount = aircraft->controlValueCount;
}

// Both outputs are set before the switch, so they are valid even when the result is false. A case
// that breaks early leaves 0, which moves a needle to its table position for 0 or puts a light
// out; returning false instead leaves the node untouched.
bool ComputeInstrumentValue(const CockpitInstrument& instrument, const InstrumentReadings& r, float* value, int* useTable) {
    *useTable = 1;
    *value = 0.0f;
    float& v = *value;
    int item = instrument.itemNumber;
    switch (instrument.type) {
    case TYPE_AIRSPEED_INDICATOR: v = r.indicatedAirspeed; break;
    case TYPE_TRUE_AIRSPEED_INDICATOR: v = r.trueAirspeed; break;
    case TYPE_MACH_NUMBER_INDICATOR: v = r.mach; break;
    case TYPE_SIDESLIP_VELOCITY_INDICATOR: v = r.sideslipVelocity; break;
    case TYPE_TURN_INDICATOR: v = r.turnRate; break;
    case TYPE_PRESSURE_ALTIMETER: v = r.altitude; break;
    case TYPE_RADAR_ALTIMETER: v = r.heightAboveGround; break;
    case TYPE_ACCELEROMETER: v = r.loadFactor; break;
    case TYPE_ANGLE_OF_ATTACK_INDICATOR: v = r.angleOfAttack; break;
    // Uses the two horizontal axes alone; the vertical axis is read separately by the next case.
    case TYPE_GROUND_SPEED_INDICATOR: v = std::sqrt(r.velocity[0] * r.velocity[0] + r.velocity[1] * r.velocity[1]); break;
    case TYPE_VERTICAL_VELOCITY_INDICATOR: v = r.velocity[2]; break;
    case TYPE_PRESSURE_ALTIMETER_1: {
        int altitude;
        float scale;
        _AltimeterScale(instrument, r, &altitude, &scale);
        // The main needle repeats after each full scale. At 1200 units with scale 1000 and factor
        // 0.5, the remainder 200 becomes 100, back in the units of the table.
        v = static_cast<float>(_Modulo(altitude, TruncateToInt(scale))) * instrument.unitFactor;
        break;
    }
    case TYPE_PRESSURE_ALTIMETER_2: {
        int altitude;
        float scale;
        _AltimeterScale(instrument, r, &altitude, &scale);
        // DrumRemainder wraps at ten times its second argument, so a tenth of the scale makes it
        // wrap at the scale. For 1200 and scale 1000 it gets 100, wraps at 1000 and leaves 200.
        v = DrumRemainder(static_cast<float>(altitude), scale * 0.1f) * instrument.unitFactor;
        break;
    }
    case TYPE_PRESSURE_ALTIMETER_3: {
        int altitude;
        float scale;
        _AltimeterScale(instrument, r, &altitude, &scale);
        // The same remainder as the first counter altimeter, then divided by ten: 1200 with scale
        // 1000 and factor 0.5 gives 10 instead of 100.
        v = static_cast<float>(_Modulo(altitude, TruncateToInt(scale))) * instrument.unitFactor * 0.1f;
        break;
    }
    case TYPE_LOW_ALT_WARNING_LIGHT:
        // The first type value is the warning height, and the light comes on strictly below it.
        // Clearing useTable makes the light follow this 0 or 1 even if the instrument has a table.
        v = _Lit(r.heightAboveGround < instrument.typeValues[0]);
        *useTable = 0;
        break;
    case TYPE_ANGLE_OF_ATTACK_INDEXER: {
        *useTable = 0;
        // The indexer stays dark unless the gear is down and the aircraft is off the ground.
        if (!(r.flightFlags & FLIGHT_GEAR_DOWN) || !r.airborne) break;
        float low = instrument.typeValues[0], high = instrument.typeValues[1];
        float aoa = r.angleOfAttack;
        // Limits in rising order light the band between them: 0.1 and 0.2 light at 0.15. Limits in
        // reversed or equal order light outside it: 0.2 and 0.1 light above 0.2 or below 0.1 and
        // are dark in between.
        v = high <= low ? _Lit(aoa > low || aoa < high) : _Lit(aoa > low && aoa < high);
        break;
    }
    // These take 0 but still report success. For the attitude director that matters, since a false
    // result would make UpdateSeatInstruments skip the instrument before it reaches
    // _ApplyAttitude.
    case TYPE_ATTITUDE_DIRECTOR_INDICATOR:
    case TYPE_AIR_TO_AIR_MODE_INDICATOR:
    case TYPE_AIR_TO_GROUND_MODE_INDICATOR:
    case TYPE_GUN_ROUNDS_INDICATOR:
    case TYPE_CONTROL_STICK: v = 0.0f; break;
    case TYPE_BANK_INDICATOR: v = _WrapPositive(r.roll); break;
    case TYPE_BEARING_MARKER: v = r.waypointBearing; break;
    case TYPE_HEADING_MARKER:
    case TYPE_MAGNETIC_COMPASS:
    case TYPE_GYRO_COMPASS: v = r.heading; break;
    case TYPE_COURSE_ARROW: v = _WrapPositive(r.course); break;
    // Wrapping gives the shorter way round. A bearing of 0.1 and a course of 6.2 differ by -6.1,
    // which becomes about 0.18 to the other side.
    case TYPE_COURSE_DEVIATION: v = _WrapSigned(r.waypointBearing - r.course); break;
    case TYPE_RANGE_INDICATOR: v = r.waypointDistance; break;
    case TYPE_TACHOMETER:
    case TYPE_MANIFOLD_PRESSURE:
    case TYPE_FUEL_FLOW_INDICATOR:
    case TYPE_EXHAUST_GAS_TEMPERATURE_INDICATOR:
    case TYPE_NOZZLE_POSITION_INDICATOR:
    case TYPE_OIL_PRESSURE_INDICATOR: {
        EngineClass* engine = _Engine(instrument, r);
        // With no engine, the tachometer and manifold pressure return false and hold their last
        // position. The other engine gauges return true with 0 and move to their table position
        // for 0.
        if (!engine) return instrument.type != TYPE_TACHOMETER && instrument.type != TYPE_MANIFOLD_PRESSURE;
        switch (instrument.type) {
        case TYPE_TACHOMETER: v = engine->GetRPM(); break;
        case TYPE_MANIFOLD_PRESSURE: v = engine->GetManifoldPressure(); break;
        case TYPE_FUEL_FLOW_INDICATOR: v = engine->GetFuelFlow(); break;
        case TYPE_EXHAUST_GAS_TEMPERATURE_INDICATOR: v = engine->GetGasTemperature(); break;
        case TYPE_NOZZLE_POSITION_INDICATOR: v = engine->GetNozzlePosition(); break;
        default: v = engine->GetOilPressure(); break;
        }
        break;
    }
    case TYPE_INTERNAL_FUEL_QUANTITY_INDICATOR: v = r.internalFuel; break;
    case TYPE_TOTAL_FUEL_QUANTITY_INDICATOR: v = r.totalFuel; break;
    case TYPE_EXTERNAL_FUEL_QUANTITY_INDICATOR:
        v = item >= 1 && item <= AIRCRAFT_STATIONS ? _Lit(_CarriesDropTank(r, item)) : r.totalFuel - r.internalFuel;
        break;
    case TYPE_INLET_TEMPERATURE_INDICATOR: v = r.inletTemperature; break;
    case TYPE_INLET_TEMPERATURE_WARNING:
    case TYPE_ENGINE_FIRE_WARNING_LIGHT:
    case TYPE_ENGINE_OVERHEAT_WARNING_LIGHT: {
        EngineClass* engine = _Engine(instrument, r);
        // A missing engine counts as neither hot nor burning, so these three lights go out instead
        // of holding their state.
        bool inlet = engine && engine->GetInletWarning();
        bool fire = engine && engine->IsBurning();
        v = instrument.type == TYPE_INLET_TEMPERATURE_WARNING ? _Lit(inlet)
            : instrument.type == TYPE_ENGINE_FIRE_WARNING_LIGHT ? _Lit(fire)
                                                           : _Lit(inlet || fire);
        break;
    }
    case TYPE_MASTER_CAUTION_LIGHT: v = _Lit(r.flightFlags & FLIGHT_SYSTEM_LOST); break;
    case TYPE_LANDING_GEAR_WARNING_LIGHT: v = _Lit(r.flightFlags & FLIGHT_GEAR_MOVING); break;
    case TYPE_AIR_BRAKE_INDICATOR: v = _Lit(r.flightFlags & FLIGHT_AIRBRAKE); break;
    case TYPE_WHEEL_BRAKE_INDICATOR: v = _Lit(r.flightFlags & FLIGHT_WHEEL_BRAKES); break;
    case TYPE_ARRESTING_HOOK_INDICATOR: v = _Lit(r.flightFlags & FLIGHT_HOOK_DOWN); break;
    case TYPE_LANDING_GEAR_INDICATOR:
        // Item -1 shows 1 as soon as the gear-down flag is set. Other items wait until the moving
        // flag has cleared as well, so they stay dark during the travel.
        if (r.flightFlags & FLIGHT_GEAR_DOWN) v = item == -1 ? 1.0f : _Lit(!(r.flightFlags & FLIGHT_GEAR_MOVING));
        break;
    case TYPE_FLAPS_CONTROL_HANDLE:
        // The first high-lift flag wins if both are set, giving 1; the second alone gives 2.
        v = (r.flightFlags & FLIGHT_HIGH_LIFT_1) ? 1.0f : (r.flightFlags & FLIGHT_HIGH_LIFT_2) ? 2.0f : 0.0f;
        break;
    case TYPE_HUD_MODE_INDICATOR: v = static_cast<float>(r.hudMode); break;
    case TYPE_GUNSIGHT_DEPRESSION_INDICATOR: v = static_cast<float>(r.gunsightDepression); break;
    // Item -1 passes on the type number itself, for a table to place; another item makes the
    // instrument a lamp for that one type. The radar mode and station selectors use -1 in the same
    // way.
    case TYPE_WEAPON_TYPE_SELECTOR: v = item == -1 ? static_cast<float>(r.weaponType) : _Lit(r.weaponType == item); break;
    case TYPE_GUN_GROUP_INDICATOR:
        // Below item 1 the whole group mask is shown as a number. Otherwise the item is the bit's
        // own number, with no offset as for stations: item 2 tests mask 4. The limit of 32 keeps
        // the shift within the int.
        if (_IsArmed(r) && r.weaponType == WEAPON_GUNS)
            v = item < 1 ? static_cast<float>(r.gunGroupMask) : _Lit(item < 32 && (r.gunGroupMask & (1 << item)));
        break;
    // More than one lamp can light for one mode: in mode 2 both the lamp with item 2 and the one
    // with item 8 are on. Without avionics the value stays 0.
    case TYPE_RADAR_MODE_SELECTOR:
        if (r.avionics)
            v = item == -1 ? static_cast<float>(r.radarMode)
                           : _Lit(r.radarMode == item || (item == RADAR_MODE_ANY_SEARCH && r.radarMode >= 1 && r.radarMode <= 4));
        break;
    case TYPE_WEAPON_STATION_SELECTOR:
        if (!_IsArmed(r)) break;
        // selectedStation counts from 0 and item numbers from 1, hence the added 1. For weapon
        // types 2, 3, 5 and 6 the lamp marks the selected station alone; for the others a lamp
        // lights when its own station's loadout state is 2, so several can be lit together.
        if (item == -1) v = static_cast<float>(r.selectedStation + 1);
        else if (r.weaponType == 2 || r.weaponType == 3 || r.weaponType == 5 || r.weaponType == 6)
            v = _Lit(item == r.selectedStation + 1);
        else
            v = _Lit(item >= 1 && item <= AIRCRAFT_STATIONS && r.loadoutStates && r.loadoutStates[item - 1] == 2);
        break;
    case TYPE_MASTER_ARM_INDICATOR: v = _Lit(_IsArmed(r)); break;
    case TYPE_RADAR_IN_RANGE_INDICATOR:
        // Needs a lock as well as the right weapon type, since the range means nothing without a
        // target. Both limits are exclusive.
        if (r.weaponType == WEAPON_RADAR_MISSILES && r.targetLocked)
            v = _Lit(r.targetRange > r.weaponMinimumRange && r.targetRange < r.weaponMaximumRange);
        break;
    case TYPE_EXTERNAL_TANK_INDICATOR:
        // An item outside the station numbers stands for the tanks as a whole and follows the
        // flag; a station number also needs a tank on that station.
        if (r.flightFlags & FLIGHT_DROP_TANKS) v = item >= 1 && item <= AIRCRAFT_STATIONS ? _Lit(_CarriesDropTank(r, item)) : 1.0f;
        break;
    case TYPE_CONTROL_STICK_PITCH: v = _Control(r, 0); break;
    case TYPE_CONTROL_STICK_ROLL: v = _Control(r, 1); break;
    case TYPE_RUDDER_PEDAL: v = _Control(r, 2); break;
    case TYPE_THRUST_VECTOR_CONTROL: v = _Control(r, THRUST_VECTOR_BINDING); break;
    // Item 2 reads index 6, for example; an item outside 0 to 3 reads the shared throttle at index
    // 3.
    case TYPE_THROTTLE_CONTROL: v = _Control(r, item >= 0 && item <= 3 ? 4 + item : THROTTLE_BINDING); break;
    case TYPE_CLOCK_SECOND: v = static_cast<float>(r.second); break;
    case TYPE_CLOCK_MINUTE: v = ClockMinuteValue(r.minute, r.second); break;
    case TYPE_CLOCK_HOUR: v = ClockHourValue(r.hour, r.minute); break;
    case TYPE_ECM: v = _Lit(r.secondFlags & SECOND_TRANSMITTING); break;
    case TYPE_PITCH_INDICATOR: v = _WrapSigned(r.pitch); break;
    case TYPE_ROLL_INDICATOR: v = _WrapSigned(r.roll); break;
    // Returning false here keeps UpdateSeatInstruments from overwriting a node with a meaningless
    // 0.
    default: return false;  // displays, lights of the avionics and the map keep what loading gave them
    }
    return true;
}

// The value becomes a position through the instrument's table, and the movement type decides what
// that position means: an angle, an offset, an animation time or a light. Analog counters take the
// value past the table.
void ApplyInstrumentValue(ModelClass* model, CockpitInstrument* instrument, float value, int useTable) {
    if (!model || !instrument) return;
    int node = instrument->nodes[0];
    int movement = instrument->movementType;
    // Handled before the node check because a counter uses four nodes, and CounterStep skips a
    // missing one by itself. Dividing by the unit factor turns the value into the unit the digits
    // show.
    if (movement == MOVEMENT_ANALOG_COUNTER) {
        float wheels[4];
        float unit = instrument->unitFactor != 0.0f ? instrument->unitFactor : 1.0f;
        DriveAnalogCounter(model, instrument->nodes, value / unit, wheels);
        return;
    }
    if (node == -1) return;
    // Without a table this returns the value unchanged, so the position is then the raw reading.
    float position = LookupInstrumentTable(instrument, value);
    switch (movement) {
    case MOVEMENT_ROTATION_X: _SetNodeAngle(model, node, 0, position); break;
    case MOVEMENT_ROTATION_Y: _SetNodeAngle(model, node, 1, position); break;
    case MOVEMENT_ROTATION_Z: _SetNodeAngle(model, node, 2, position); break;
    case MOVEMENT_POSITION_X:
    case MOVEMENT_POSITION_Y:
    case MOVEMENT_POSITION_Z: {
        float offset[3] = {0.0f, 0.0f, 0.0f};
        // Relies on the X, Y and Z position constants being consecutive, so that the difference is
        // the axis index 0 to 2.
        offset[movement - MOVEMENT_POSITION_X] = position;
        model->OffsetNodePosition(node, offset);
        break;
    }
    // The time is a fraction of the animation, so a table or reading that runs past either end is
    // held there.
    case MOVEMENT_ANIMATION: model->SetAnimationTime(node, ClampValue(0.0f, 1.0f, position)); break;
    case MOVEMENT_TEXTURE_U:
    case MOVEMENT_TEXTURE_V: {
        float uv[2] = {movement == MOVEMENT_TEXTURE_U ? position : 0.0f, movement == MOVEMENT_TEXTURE_V ? position : 0.0f};
        model->OffsetNodeTexCoords(node, uv);
        break;
    }
    case MOVEMENT_STICK_ORIENTATION: {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // The value plays no part here; the node is simply put back to its unrotated orientation.
        model->SetNodeOrientation(node, identity);
        break;
    }
    case MOVEMENT_LIGHT: {
        // With a table the light follows the looked-up position, so a table can set the threshold.
        // Otherwise the value is truncated first: 1 lights it and 0.9 does not.
        bool lit = useTable && instrument->setCount > 0 ? position != 0.0f : TruncateToInt(value) != 0;
        model->ShowNode(node, lit ? 1 : 0);
        break;
    }
    default: break;  // NONE and the digital display move nothing
    }
}

namespace {

// The ball of an attitude instrument turns against the aircraft so that it stays with the world.
void _ApplyAttitude(ModelClass* model, const CockpitInstrument& instrument, const InstrumentReadings& r) {
    if (instrument.nodes[0] == -1) return;
    Matrix3 m = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // Rotations do not commute, so the order of roll, pitch and heading is part of the result.
    m = MatrixRotateY(m, -r.roll);
    m = MatrixRotateX(m, r.pitch);
    // Full orientation adds the heading; the attitude movement leaves it out, so that ball does
    // not turn with the compass.
    if (instrument.movementType == MOVEMENT_ORIENTATION) m = MatrixRotateZ(m, -r.heading);
    model->SetNodeOrientation(instrument.nodes[0], m.m);
}

void _DriveAltimeterCounters(ModelClass* model, const CockpitInstrument& instrument, const InstrumentReadings& r) {
    int altitude;
    float scale;
    _AltimeterScale(instrument, r, &altitude, &scale);
    // Node 0 is the main needle, which goes through the ordinary value path; the counters start at
    // node 1.
    const int* counters = instrument.nodes + 1;
    if (instrument.type == TYPE_PRESSURE_ALTIMETER_1) {
        // Each pair holds how far a needle's full turn reaches beyond the main scale and the
        // factor that brings it back into the table's range. At 12000 units with scale 1000 and
        // factor 0.5, the first needle gets 2000 * 0.5 * 0.1 = 100 and the second 12000 * 0.5 *
        // 0.01 = 60.
        const float steps[2][2] = {{10.0f, 0.1f}, {100.0f, 0.01f}};
        for (int counter = 0; counter < 2; ++counter) {
            if (counters[counter] == -1) continue;
            int span = TruncateToInt(steps[counter][0] * scale);
            float shown = static_cast<float>(_Modulo(altitude, span)) * instrument.unitFactor * steps[counter][1];
            _SetNodeAngle(model, counters[counter], 1, LookupInstrumentTable(&instrument, shown));
        }
        return;
    }
    int wheels = instrument.type == TYPE_PRESSURE_ALTIMETER_2 ? 2 : 3;
    // A lower value of -1 tells CounterStep that no wheel lies below the first. At 12345 with
    // scale 1000 the first wheel shows 2 and the next, at scale 10000, shows 1.
    float lower = -1.0f, wheelScale = scale;
    for (int wheel = 0; wheel < wheels; ++wheel, wheelScale *= 10.0f)
        lower = CounterStep(model, counters[wheel], static_cast<float>(altitude), wheelScale, lower);
}

void _ApplyMovingMap(ModelClass* model, const CockpitInstrument& instrument, const InstrumentReadings& r) {
    if (instrument.nodes[0] == -1) return;
    // The type values hold one over the map's width and height, stored when the map was bound. The
    // middle of the map gives an offset of 0 in both directions, and v runs against world y: x 750
    // and y 250 on a 1000 by 1000 map give 0.25 and 0.25.
    float uv[2] = {instrument.typeValues[0] * r.position[0] - 0.5f, 0.5f - instrument.typeValues[1] * r.position[1]};
    model->OffsetNodeTexCoords(instrument.nodes[0], uv);
}

}  // namespace

// Run after the frame's readings have been gathered. An instrument without a type or a movement is
// passed over, and nodes that yield no value keep their last state.
void UpdateSeatInstruments(ModelClass* model, CockpitSeat* seat, const InstrumentReadings& readings) {
    if (!model || !seat) return;
    for (int i = 0; i < seat->instruments.count; ++i) {
        CockpitInstrument* instrument = seat->instruments.Get(i);
        if (!instrument || instrument->type == -1 || instrument->movementType == MOVEMENT_NONE) continue;
        // Must come before the value is computed: the map type has none, so ComputeInstrumentValue
        // would return false and the map would stand still.
        if (instrument->movementType == MOVEMENT_MOVING_MAP) {
            _ApplyMovingMap(model, *instrument, readings);
            continue;
        }
        // Does not end the turn of the loop, because the altimeter's main needle still has to be
        // moved below.
        if (instrument->type >= TYPE_PRESSURE_ALTIMETER_1 && instrument->type <= TYPE_PRESSURE_ALTIMETER_3)
            _DriveAltimeterCounters(model, *instrument, readings);
        float value;
        int useTable;
        if (!ComputeInstrumentValue(*instrument, readings, &value, &useTable)) continue;
        if (instrument->movementType == MOVEMENT_ORIENTATION || instrument->movementType == MOVEMENT_ATTITUDE)
            _ApplyAttitude(model, *instrument, readings);
        else
            ApplyInstrumentValue(model, instrument, value, useTable);
    }
}
