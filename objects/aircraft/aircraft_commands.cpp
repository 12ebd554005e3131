// The aircraft's own steps on its high-lift devices, gear, air brake, wheel brakes and autopilot,
// reached from the player's controls, from the aircraft's command interface and from the aircraft
// itself. Confirmations are shown to the player; refusals only when a control asked.
#include "interfaces/msg.h"
#include "interfaces/txt.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/sound_names.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_library.h"

// ToggleAutopilot stores the aircraft's third position coordinate here when it switches on. It is
// one global value, not one per aircraft.
extern float g_AutopilotAltitude;

namespace {

// Indexes into the text table named by the configuration's textFile. _Message hands them on
// unchanged, so a number altered here must be altered in that table too.
enum AircraftMessage : int {
    MESSAGE_GEAR_DOWN = 8, MESSAGE_GEAR_UP = 9, MESSAGE_GEAR_TOO_FAST = 10, MESSAGE_GEAR_ON_GROUND = 11,
    MESSAGE_AIRBRAKE_OUT = 12, MESSAGE_AIRBRAKE_IN = 13, MESSAGE_BRAKES_NOT_ON_GROUND = 14, MESSAGE_BRAKES_ON = 15,
    MESSAGE_BRAKES_OFF = 16, MESSAGE_HIGH_LIFT_SECOND = 22, MESSAGE_HIGH_LIFT_FIRST_OF_TWO = 23,
    MESSAGE_HIGH_LIFT_OUT = 24, MESSAGE_HIGH_LIFT_IN = 25, MESSAGE_HIGH_LIFT_TOO_FAST = 26, MESSAGE_AUTOPILOT_ON = 31,
    MESSAGE_AUTOPILOT_OFF = 32,
};

// The store release trigger in the control list.
constexpr int RELEASE_TRIGGER_INDEX = 17;
// The bay doors switch in the control list.
constexpr int BAY_DOORS_INDEX = 60;

}  // namespace

// A refusal is shown only while m_fromControl is set, which OnControl does around OnControlStep.
// The same refusal reached through SendCommand is silent, while a confirmation appears either way
// if the player flies this aircraft.
void AircraftClass::_Message(int index, bool refusal) {
    if (!IsPlayerFlown() || (refusal && !m_fromControl)) return;
    MessageSystemInterface* msg = g_ObjectLibrary.msg;
    TextTableInterface* txt = g_AircraftLibrary.txt;
    if (!msg || !txt) return;
    const char* text = txt->txtGetTextByIndex(g_AircraftConfiguration.textFile, index);
    // The text is passed as an argument of "%s", so a percent sign in the table is printed and not
    // taken as a format.
    if (text) msg->msgShowMessage(msg, "%s", text);
}

// Adds direction to the present setting (0 in, 1 first, 2 second) and limits the sum: 0 or less is
// in, 1 is first, more is second, or first if the type has fewer than two settings. From 2, a
// direction of -1 gives 1; from 0, a direction of 2 gives 2 on a two-setting type. Returns 1 only
// when the setting changed.
int AircraftClass::SetHighLift(int direction) {
    if (!type || !(type->airframe.typeFlags & AIRCRAFT_TYPE_HIGH_LIFT)) return 0;
    const AircraftAirframeData& airframe = type->airframe;
    int count = airframe.maxHighLiftSettings;
    float speed = flight.equivalentSpeed;
    // Speed limits apply to extension only, so retraction passes at any speed. The limit is picked
    // by the present setting: a step of 2 from fully in is held against highLiftSpeed1, not
    // highLiftSpeed2.
    if (direction > 0) {
        bool none = !(flightFlags & FLIGHT_HIGH_LIFT);
        bool tooFast = none ? speed > airframe.highLiftSpeed1
                            : ((flightFlags & FLIGHT_HIGH_LIFT_1) && count >= 2 && speed > airframe.highLiftSpeed2);
        if (tooFast) {
            _Message(MESSAGE_HIGH_LIFT_TOO_FAST, true);
            return 0;
        }
    }
    // The old setting has to be read before the next line clears the flags, as both the messages
    // and the result depend on it.
    int before = (flightFlags & FLIGHT_HIGH_LIFT_1) ? 1 : ((flightFlags & FLIGHT_HIGH_LIFT_2) ? 2 : 0);
    flightFlags &= ~FLIGHT_HIGH_LIFT;
    int after = 0;
    if (direction + before > 0) {
        if (direction + before == 1 || count < 2) {
            after = 1;
            flightFlags |= FLIGHT_HIGH_LIFT_1;
            if (before != 1) _Message(count < 2 ? MESSAGE_HIGH_LIFT_OUT : MESSAGE_HIGH_LIFT_FIRST_OF_TWO, false);
        } else {
            after = 2;
            flightFlags |= FLIGHT_HIGH_LIFT_2;
            if (before != 2) _Message(MESSAGE_HIGH_LIFT_SECOND, false);
        }
    } else if (before != 0) {
        _Message(MESSAGE_HIGH_LIFT_IN, false);
    }
    if (after == before) return 0;
    // Requested for AI aircraft as well, unlike the gear and air brake sounds, which are limited
    // to the player's aircraft.
    unitState.sounds[AIRCRAFT_SLOT_FLAPS].request = 2;
    return 1;
}

// Speed is tested before ground contact, so a refusal for both reasons reports the speed. Raising
// has no speed limit.
int AircraftClass::ToggleGear() {
    if (!type || !(type->airframe.typeFlags & AIRCRAFT_TYPE_RETRACTABLE_GEAR)) return 0;
    bool lowering = !(flightFlags & FLIGHT_GEAR_DOWN);
    // A type without a gear speed in its data may lower its gear at any speed.
    float limit = type->airframe.maxGearDeploySpeed;
    if (lowering && limit > 0.0f && flight.equivalentSpeed > limit) {
        _Message(MESSAGE_GEAR_TOO_FAST, true);
        return 0;
    }
    // A single gear in contact blocks both directions, which keeps a standing aircraft from
    // folding its gear.
    if (gearsInContact > 0) {
        _Message(MESSAGE_GEAR_ON_GROUND, true);
        return 0;
    }
    if (lowering) {
        flightFlags |= FLIGHT_GEAR_DOWN;
        _Message(MESSAGE_GEAR_DOWN, false);
    } else {
        // The wheel brakes go off together with the gear, so an old brake setting does not come
        // back when the gear is next lowered.
        flightFlags &= ~(FLIGHT_GEAR_DOWN | FLIGHT_WHEEL_BRAKES);
        _Message(MESSAGE_GEAR_UP, false);
    }
    if (IsPlayerFlown()) unitState.sounds[AIRCRAFT_SLOT_GEARS].request = 2;
    return 1;
}

int AircraftClass::ToggleAirBrake() {
    if (!type || !(type->airframe.typeFlags & AIRCRAFT_TYPE_AIRBRAKE)) return 0;
    flightFlags ^= FLIGHT_AIRBRAKE;
    // The flag has already been flipped, so the message tells the new state.
    _Message((flightFlags & FLIGHT_AIRBRAKE) ? MESSAGE_AIRBRAKE_OUT : MESSAGE_AIRBRAKE_IN, false);
    if (IsPlayerFlown()) unitState.sounds[AIRCRAFT_SLOT_AIRBRAKES].request = 2;
    return 1;
}

// On a deck spot the brakes can only be released, and a request to set them returns 0. Elsewhere
// the brakes toggle, provided at least one gear touches the ground.
int AircraftClass::ToggleWheelBrakes() {
    if (flightFlags & FLIGHT_ON_DECK_SPOT) {
        if (!(flightFlags & FLIGHT_WHEEL_BRAKES)) return 0;
        flightFlags &= ~FLIGHT_WHEEL_BRAKES;
        if (IsPlayerFlown()) {
            // Only the player's aircraft informs its pilot and the carrier here. The pilot comes
            // first, with -1 and no data, then the carrier gets the address of deckSpot, if it is
            // still held and offers the command interface.
            pilot.HandleCommand(72, -1, 0);
            void* found = nullptr;
            GameObjectInterface* ship = HeldObject(&carrier);
            if (ship && ship->QueryObjectInterface(OBJIF_COMMAND, &found) && found)
                static_cast<ObjectCommandInterface*>(found)->SendCommand(CARRIER_DECK_STATE, 2, &deckSpot);
        }
        return 1;
    }
    if (gearsInContact == 0) {
        _Message(MESSAGE_BRAKES_NOT_ON_GROUND, true);
        return 0;
    }
    // A type without the wheel brake flag can still brake while its gear is down; only when both
    // are missing is the request turned down.
    if (!type || (!(type->airframe.typeFlags & AIRCRAFT_TYPE_WHEEL_BRAKES) && !(flightFlags & FLIGHT_GEAR_DOWN))) return 0;
    flightFlags ^= FLIGHT_WHEEL_BRAKES;
    _Message((flightFlags & FLIGHT_WHEEL_BRAKES) ? MESSAGE_BRAKES_ON : MESSAGE_BRAKES_OFF, false);
    return 1;
}

// This autopilot and the AI flight of ToggleAIFlight exclude each other: switching one on clears
// the other's flag. Switching on also gives the pilot order 0 and asks it to think again, while
// switching off only clears the flag.
int AircraftClass::ToggleAutopilot() {
    if (flightFlags & FLIGHT_AUTOPILOT) {
        flightFlags &= ~FLIGHT_AUTOPILOT;
        _Message(MESSAGE_AUTOPILOT_OFF, false);
        return 1;
    }
    flightFlags |= FLIGHT_AUTOPILOT;
    unitState.stateFlags &= ~UNIT_AUTOPILOT;
    _Message(MESSAGE_AUTOPILOT_ON, false);
    g_AutopilotAltitude = static_cast<float>(body.position[2]);
    pilot.HandleOrder(0, 0);
    pilot.RequestThink();
    return 1;
}

// Any type with a hook can lower it, but only one with the retractable flag can raise it again. On
// the others a second call changes nothing.
void AircraftClass::_ToggleHook() {
    if (!type || !(type->airframe.typeFlags & AIRCRAFT_TYPE_ARRESTER_HOOK)) return;
    if (!(flightFlags & FLIGHT_HOOK_DOWN))
        flightFlags |= FLIGHT_HOOK_DOWN;
    else if (type->airframe.typeFlags & AIRCRAFT_TYPE_RETRACTABLE_HOOK)
        flightFlags &= ~FLIGHT_HOOK_DOWN;
}

// The flag is up only for the length of this call, so steps the aircraft takes on its own
// afterwards do not show refusals.
int AircraftClass::OnControl(int controlIndex) {
    m_fromControl = true;
    int result = OnControlStep(controlIndex);
    m_fromControl = false;
    return result;
}

// The paired codes look at the present state before calling a toggle, because a repeated "gear
// down" would otherwise raise the gear. A request already fulfilled returns 0 there, and codes
// without a case go to the pilot.
int AircraftClass::SendCommand(int code, int argument, void* data) {
    switch (code) {
    case 2:
        flightFlags &= ~(FLIGHT_GEAR_DOWN | FLIGHT_HIGH_LIFT | FLIGHT_AIRBRAKE | FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT);
        flightFlags |= FLIGHT_AIRBORNE | FLIGHT_AIR_START;
        pilot.HandleCommand(code, argument, data);
        return 1;
    case 5: return SelectWeaponCategory(AVAILABLE_REAR_INFRARED);
    case 6: return SelectWeaponCategory(AVAILABLE_ALL_ASPECT_INFRARED);
    case 7: return SelectWeaponCategory(AVAILABLE_RADAR_MISSILES);
    case 8: return SelectWeaponCategory(AVAILABLE_BOMBS);
    case 9: return SelectWeaponCategory(AVAILABLE_ROCKETS);
    case 10: return SelectWeaponCategory(AVAILABLE_GUIDED_GROUND);
    case 11: return SelectWeaponCategory(AVAILABLE_ANTI_RADAR);
    // The release trigger, as the player's control pulls it: how a flight's lead has its members
    // drop with it.
    case 12: return OnControlStep(RELEASE_TRIGGER_INDEX);
    // The bay doors, opened (13) or closed (14) as the player's control does it.
    case 13: return (flightFlags & FLIGHT_BAY_DOORS) ? 0 : OnControlStep(BAY_DOORS_INDEX);
    case 14: return (flightFlags & FLIGHT_BAY_DOORS) ? OnControlStep(BAY_DOORS_INDEX) : 0;
    case 15: return (flightFlags & FLIGHT_GEAR_DOWN) ? 0 : ToggleGear();
    case 16: return (flightFlags & FLIGHT_GEAR_DOWN) ? ToggleGear() : 0;
    // A step of -2 reaches fully in from either setting: 1 - 2 is -1 and 2 - 2 is 0, and both
    // count as in.
    case 17: return (flightFlags & FLIGHT_HIGH_LIFT) ? SetHighLift(-2) : 0;
    // Aims at the first setting from wherever the devices are: back one from the second, out one
    // from in, nothing if already there.
    case 18:
        if (flightFlags & FLIGHT_HIGH_LIFT_2) return SetHighLift(-1);
        return (flightFlags & FLIGHT_HIGH_LIFT_1) ? 0 : SetHighLift(1);
    case 19: return SetHighLift(2);
    case 20: return (flightFlags & FLIGHT_AIRBRAKE) ? 0 : ToggleAirBrake();
    case 21: return (flightFlags & FLIGHT_AIRBRAKE) ? ToggleAirBrake() : 0;
    case 23: return JettisonDropTanks();
    case 24: return JettisonAll();
    case 25: return (flightFlags & FLIGHT_WHEEL_BRAKES) ? 0 : ToggleWheelBrakes();
    case 26: return (flightFlags & FLIGHT_WHEEL_BRAKES) ? ToggleWheelBrakes() : 0;
    case 27:
        // Lights on for an aircraft the AI flies; the player's own are switched by the player.
        if (IsPlayerFlown() || (flightFlags & (FLIGHT_LIGHTS_FLASHING | FLIGHT_LIGHTS_STEADY))) return 0;
        _ToggleLights();
        return 1;
    case 28:
        if (IsPlayerFlown() || !(flightFlags & (FLIGHT_LIGHTS_FLASHING | FLIGHT_LIGHTS_STEADY))) return 0;
        // Both bits are cleared directly, since _ToggleLights would turn flashing lights to steady
        // before putting them out.
        flightFlags &= ~(FLIGHT_LIGHTS_FLASHING | FLIGHT_LIGHTS_STEADY);
        return 1;
    // Codes 65 and 66 are questions that change nothing: whether the drop tank flag is gone, and
    // whether everything has been jettisoned.
    case 65: return (flightFlags & FLIGHT_DROP_TANKS) ? 0 : 1;
    case 66: return (flightFlags & FLIGHT_JETTISON_ALL) ? 1 : 0;
    // Codes 70 and 71 return 1 even if the hook could not move, so the result does not prove its
    // position.
    case 70:
        if (!(flightFlags & FLIGHT_HOOK_DOWN)) _ToggleHook();
        return 1;
    case 71:
        if (flightFlags & FLIGHT_HOOK_DOWN) _ToggleHook();
        return 1;
    case 72:
        // Parked with brakes on, the aircraft keeps this horizontal position on the deck.
        if (data) {
            const double* position = static_cast<const double*>(data);
            deckPosition[0] = position[0];
            deckPosition[1] = position[1];
        }
        pilot.HandleCommand(code, argument, data);
        flightFlags |= FLIGHT_CARRIER_ASSIGNED;
        // With deckSpot at -1 the aircraft is assigned to the carrier but is not parked.
        if (deckSpot != -1) {
            flightFlags |= FLIGHT_ON_DECK_SPOT;
            _ParkOnCarrier();
        }
        return 1;
    default: return pilot.HandleCommand(code, argument, data);
    }
}
