// The player's discrete controls (the commands of the control list by index), the stores and gun
// selection, and the timing of ripples and held releases that the weapon stations follow.
#include <cstdio>
#include <cstring>

#include "interfaces/avn.h"
#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/txt.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/countermeasures.h"
#include "objects/aircraft/fixed_gun.h"
#include "objects/aircraft/message_text.h"
#include "objects/aircraft/store_entries.h"
#include "objects/aircraft/weapon_station.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_library.h"

namespace {

// Further indexes into the table that _Message reads. MESSAGE_HUD_CAGED is also a base to which
// the HUD mode is added, so modes 0 to 2 need rows 33, 34 and 35 in that order.
enum ControlMessage : int {
    MESSAGE_SELECTION = 3, MESSAGE_AI_ON = 4, MESSAGE_AI_OFF = 5, MESSAGE_DROP_TANKS = 6, MESSAGE_JETTISON_ALL = 7,
    MESSAGE_LIGHTS_FLASHING = 17, MESSAGE_LIGHTS_STEADY = 18, MESSAGE_LIGHTS_OFF = 19, MESSAGE_BAY_OPEN = 20,
    MESSAGE_BAY_CLOSED = 21, MESSAGE_RIPPLE_INTERVAL = 27, MESSAGE_RIPPLE_QUANTITY = 28, MESSAGE_HUD_CAGED = 33,
    MESSAGE_CHAFF = 39, MESSAGE_FLARE = 40, MESSAGE_JAMMER_ON = 41, MESSAGE_JAMMER_OFF = 42, MESSAGE_NO_JAMMER = 43,
};

// The number of the trigger's case in OnControlStep. UpdateStoresState looks up controlValues at
// this index to learn whether the trigger is still held.
constexpr int TRIGGER_CONTROL = 17;
// Each group takes one bit of the 32-bit selection, so a mask of real groups stays below
// 0xFFFFFFFF, the value that _StepGunGroups treats apart.
constexpr int GUN_GROUPS = 30;
constexpr int GUN_LIST_ENTRIES = 16;
constexpr int GUN_LIST_SIZE = 260;
constexpr int STORE_LIST_ENTRIES = 8;
// A marker more than a count: while ripplesLeft has this value, UpdateStoresState does not cancel
// the release when the trigger is let go.
constexpr int16_t HELD_RELEASE_RIPPLES = 3;

// Every operational system of the operational components, in order.
template <class Visit> void _ForEachSystem(AircraftClass* aircraft, Visit visit) {
    for (int i = 0; i < aircraft->GetComponentCount(); ++i) {
        ObjectComponentClass* component = aircraft->GetComponent(i);
        // An inactive component hides its systems as well, so the guns, stations and dispensers on
        // it drop out of every count and choice built on this walk.
        if (!component || !component->IsActive()) continue;
        for (int j = 0; j < component->GetSystemCount(); ++j) {
            ObjectSystemClass* system = component->GetSystem(j);
            if (system && system->IsOperational()) visit(system);
        }
    }
}

// The range is tested before the shift, since shifting by -1 or by 32 and more is undefined. A
// selection with all bits set contains every group from 0 to 29.
bool _GroupSelected(int32_t selection, int group) {
    return group >= 0 && group < GUN_GROUPS && (static_cast<uint32_t>(selection) & (1u << group));
}

}  // namespace

// Callers read type->cockpit right after this test, so it has to cover the type and the pointer as
// well as the flag.
bool AircraftClass::_HasCockpit() const { return type && type->hasCockpit && type->cockpit; }

// Works like _Message but puts one value into the pattern: text for kind 's', value for kind 'd'.
// The buffer has room for a full gun list plus 64 characters for the pattern around it.
void AircraftClass::_MessageWith(int index, char kind, const char* text, int value) {
    if (!IsPlayerFlown()) return;
    MessageSystemInterface* msg = g_ObjectLibrary.msg;
    TextTableInterface* txt = g_AircraftLibrary.txt;
    if (!msg || !txt) return;
    const char* pattern = txt->txtGetTextByIndex(g_AircraftConfiguration.textFile, index);
    if (!pattern) return;
    char shown[GUN_LIST_SIZE + 64];
    FormatOneValue(shown, sizeof shown, pattern, kind, text, value);
    msg->msgShowMessage(msg, "%s", shown);
}

// Toggles and pilot requests pass their result on, while steps without a result return 0, so 0
// does not mean that nothing happened. SendCommand also calls this directly, without
// m_fromControl, and refusals then stay silent.
int AircraftClass::OnControlStep(int index) {
    AvionicsInterface* avn = g_AircraftLibrary.avn;
    switch (index) {
    case 12:
    case 13:
        // Nothing is done at once for these two: the step leaves 1.0 in the control's slot, if the
        // array reaches that far.
        if (controlValues && index < controlValueCount) controlValues[index] = 1.0f;
        return 0;
    case 14: return SetHighLift(-1);
    case 15: return SetHighLift(1);
    case 16: return ToggleAirBrake();
    case 17: _Trigger(); return 0;
    case 18: _SelectStore(CATEGORY_AIR_TO_AIR, 1); return 0;
    case 19: _SelectStore(CATEGORY_AIR_TO_AIR, -1); return 0;
    case 20: _SelectStore(CATEGORY_AIR_TO_GROUND, 1); return 0;
    case 21: _SelectStore(CATEGORY_AIR_TO_GROUND, -1); return 0;
    case 22: return ToggleGear();
    case 23: _ToggleHook(); return 0;
    case 34: return pilot.AcquireAirTarget(0, 0, 1);
    case 35: return pilot.AcquireAirTarget(0, 0, -1);
    case 36: return pilot.AcquireAirTarget(0, 1, 0);
    case 37: return pilot.AcquireAirTarget(1, 0, 1);
    case 38: return pilot.AcquireAirTarget(1, 0, -1);
    case 39: return pilot.AcquireAirTarget(1, 1, 0);
    case 40: return pilot.AcquireGroundTarget(0, 0, 1);
    case 41: return pilot.AcquireGroundTarget(0, 0, -1);
    case 42: return pilot.AcquireGroundTarget(0, 1, 0);
    case 43:
    // Both take a target from the mission's radio. If that object is a formation, the result of
    // FindLiveMember replaces it, so the pilot is given a member and not the group. If the object
    // cannot be looked up, the number is used as it came.
    case 44: {
        MissionControlInterface* msn = g_ObjectLibrary.msn;
        if (!msn) return 0;
        int target = index == 43 ? msn->msnGetRadioTarget() : msn->msnGetRadioCaller();
        GameObjectInterface* object = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(target) : nullptr;
        void* formation = nullptr;
        if (object && object->QueryObjectInterface(OBJIF_FORMATION, &formation) && formation)
            target = static_cast<FormationObjectInterface*>(formation)->FindLiveMember(-1);
        return pilot.ChangeTarget(target);
    }
    // The radar's target is taken over only in track mode, where -1 means that it has none.
    case 45:
        if (avn && avn->avnGetRadarMode() == RADAR_TRACK && avn->avnGetTargetId() != -1) return pilot.ChangeTarget(avn->avnGetTargetId());
        return 0;
    case 46: return pilot.AcquireTargetInView();
    case 47: return pilot.ChangeTarget(-1);
    case 48: _StepHudMode(1); return 0;
    case 49: _StepHudMode(-1); return 0;
    case 50: _StepRipple(1, false); return 0;
    case 51: _StepRipple(-1, false); return 0;
    case 52: _StepRipple(1, true); return 0;
    case 53: _StepRipple(-1, true); return 0;
    case 54: _ToggleLights(); return 0;
    case 55: return ToggleAIFlight();
    case 56: return JettisonDropTanks();
    case 57: return ToggleWheelBrakes();
    case 58: _StepWaypoint(1); return 0;
    case 59: _StepWaypoint(-1); return 0;
    case 60:
        if (!type || !(type->airframe.typeFlags & AIRCRAFT_TYPE_BOMB_BAY)) return 0;
        // A plain flip, which is why codes 13 and 14 of SendCommand check the doors before they
        // come here.
        flightFlags ^= FLIGHT_BAY_DOORS;
        _Message((flightFlags & FLIGHT_BAY_DOORS) ? MESSAGE_BAY_OPEN : MESSAGE_BAY_CLOSED, false);
        return 1;
    case 61: return JettisonAll();
    case 63: _StepGunGroups(1); return 0;
    case 64: _StepGunGroups(-1); return 0;
    case 65: _RequestDecoy(SECOND_RADAR_MISSILE); return 0;
    case 66: _RequestDecoy(SECOND_INFRARED_MISSILE); return 0;
    case 67: _ToggleJammer(); return 0;
    case 68: return ToggleAutopilot();
    default:
        // The avionics get controls 24 to 33 under the same numbers. Any other index without a
        // case has no effect.
        if (index >= 24 && index <= 33) {
            if (avn) avn->avnCommand(index);
        }
        return 0;
    }
}

// Each call moves one step through flashing, steady and off. A type without flashing lights goes
// from off straight to steady, so it only alternates between the two.
void AircraftClass::_ToggleLights() {
    if (!type || !(type->airframe.typeFlags & AIRCRAFT_TYPE_LIGHTS)) return;
    if (flightFlags & FLIGHT_LIGHTS_FLASHING) {
        flightFlags = (flightFlags & ~FLIGHT_LIGHTS_FLASHING) | FLIGHT_LIGHTS_STEADY;
        _Message(MESSAGE_LIGHTS_STEADY, false);
    } else if (flightFlags & FLIGHT_LIGHTS_STEADY) {
        flightFlags &= ~FLIGHT_LIGHTS_STEADY;
        _Message(MESSAGE_LIGHTS_OFF, false);
    } else if (type->airframe.typeFlags & AIRCRAFT_TYPE_FLASHING_LIGHTS) {
        flightFlags |= FLIGHT_LIGHTS_FLASHING;
        _Message(MESSAGE_LIGHTS_FLASHING, false);
    } else {
        flightFlags |= FLIGHT_LIGHTS_STEADY;
        _Message(MESSAGE_LIGHTS_STEADY, false);
    }
}

// The counterpart of ToggleAutopilot: going on clears FLIGHT_AUTOPILOT, gives the pilot order 0
// and makes it think anew. Going off restores nothing, so the autopilot stays off.
int AircraftClass::ToggleAIFlight() {
    if (unitState.stateFlags & UNIT_AUTOPILOT) {
        unitState.stateFlags &= ~UNIT_AUTOPILOT;
        _Message(MESSAGE_AI_OFF, false);
        return 1;
    }
    unitState.stateFlags |= UNIT_AUTOPILOT;
    flightFlags &= ~FLIGHT_AUTOPILOT;
    _Message(MESSAGE_AI_ON, false);
    pilot.HandleOrder(0, 0);
    pilot.RequestThink();
    return 1;
}

// Trades the flag for tanks aboard for the jettison request, so a second call finds no tanks and
// returns 0.
int AircraftClass::JettisonDropTanks() {
    if (!(flightFlags & FLIGHT_DROP_TANKS)) return 0;
    flightFlags = (flightFlags & ~FLIGHT_DROP_TANKS) | FLIGHT_DROP_TANK_JETTISON;
    _Message(MESSAGE_DROP_TANKS, false);
    return 1;
}

// Also clears the drop tank flag, after which JettisonDropTanks has nothing to do. The request
// flag stays set and turns down repeats.
int AircraftClass::JettisonAll() {
    if (flightFlags & FLIGHT_JETTISON_ALL) return 0;
    flightFlags = (flightFlags & ~FLIGHT_DROP_TANKS) | FLIGHT_JETTISON_ALL;
    _Message(MESSAGE_JETTISON_ALL, false);
    return 1;
}

// The step is refused if either the waypoint being left or the one being entered has one of the
// blocked commands.
void AircraftClass::_StepWaypoint(int step) {
    // A waypoint that cannot be fetched gives -1, which is not a blocked kind. A step past either
    // end is therefore passed on to SetWaypointIndex.
    auto kindOf = [&](int index) -> int {
        void* record = nullptr;
        if (pilot.GetWaypoint(index, &record) == -1 || !record) return -1;
        return static_cast<Waypoint*>(record)->command;
    };
    auto blocked = [&](int kind) { return kind == 4 || kind == 5 || kind == 8 || kind == 9; };
    int current = pilot.GetWaypointIndex();
    if (blocked(kindOf(current)) || blocked(kindOf(current + step))) return;
    pilot.SetWaypointIndex(current + step);
}

// Looks for the next mode whose bit is set in the cockpit's mask. With mask 0b101 a forward step
// from 0 skips 1 and takes 2.
void AircraftClass::_StepHudMode(int step) {
    if (!_HasCockpit()) return;
    uint16_t mask = type->cockpit->hudModes;
    int mode = hudMode;
    for (int tries = 0; tries < 3; ++tries) {
        // Going forward, 3 is an empty place between 2 and 0 that no mask test accepts; going
        // back, 0 leads straight to 2. Three tries are enough to visit every other mode in both
        // directions.
        mode = step > 0 ? (mode + 1 > 3 ? 0 : mode + 1) : (mode - 1 < 0 ? 2 : mode - 1);
        if (mode == hudMode) return;
        if (mode <= 2 && (mask & (1u << mode))) {
            hudMode = static_cast<int16_t>(mode);
            _Message(MESSAGE_HUD_CAGED + mode, false);
            return;
        }
    }
}

// A value below 1 marks the end of the cockpit's list. With 1, 2, 4, 0 a forward step from index 2
// meets the 0 and wraps to index 0, and a backward step from index 0 searches from the end and
// lands on index 2.
void AircraftClass::_StepRipple(int step, bool interval) {
    if (!_HasCockpit()) return;
    const int32_t* values = interval ? type->cockpit->rippleInterval : type->cockpit->rippleQuantity;
    // A reference, so the single assignment at the end updates whichever of the two indexes was
    // chosen.
    int16_t& index = interval ? rippleIntervalIndex : rippleQuantityIndex;
    int before = index;
    int next = before + step;
    if (step > 0) {
        if (next > MAXIMUM_RIPPLE_VALUES - 1 || values[next] < 1) next = 0;
    } else if (next < 0) {
        next = 0;
        for (int i = MAXIMUM_RIPPLE_VALUES - 1; i >= 0; --i)
            if (values[i] >= 1) {
                next = i;
                break;
            }
    }
    index = static_cast<int16_t>(next);
    // A list with one value wraps onto itself, and then no message is shown.
    if (next != before) _MessageWith(interval ? MESSAGE_RIPPLE_INTERVAL : MESSAGE_RIPPLE_QUANTITY, 'd', nullptr, values[next]);
}

// The offset is applied to each holder before adding up, and a holder that falls to zero or below
// counts as nothing. Holders with 3, 1 and 0 flares and an offset of -1 give 2, where subtracting
// once from the total would give 3.
int AircraftClass::CountDecoys(int kind, int offset) {
    int sum = 0;
    _ForEachSystem(this, [&](ObjectSystemClass* system) {
        int held = 0;
        if (system->GetTypeValue() == SYSTEM_DECOY_DISPENSER) {
            DecoyDispenserClass* dispenser = static_cast<DecoyDispenserClass*>(system);
            held = kind == 0 ? dispenser->flaresLeft : dispenser->chaffLeft;
        } else if (system->GetTypeValue() == SYSTEM_WEAPON_STATION) {
            held = static_cast<WeaponStationClass*>(system)->GetDecoyCount(kind == 0);
        } else {
            return;
        }
        if (held + offset > 0) sum += held + offset;
    });
    return sum;
}

// The request is named after the threat: the infrared flag asks for a flare and the radar one for
// chaff. With none left it returns before the flag is set and shows nothing.
void AircraftClass::_RequestDecoy(uint32_t request) {
    bool flare = request == SECOND_INFRARED_MISSILE;
    int16_t left = flare ? flareCount : chaffCount;
    if (left <= 0) return;
    secondFlags |= request;
    // Every dispenser with a decoy of the kind releases one: the count shown is what they keep.
    _MessageWith(flare ? MESSAGE_FLARE : MESSAGE_CHAFF, 'd', nullptr, CountDecoys(flare ? 0 : 1, -1));
}

void AircraftClass::_ToggleJammer() {
    if (!(ecmWord & ECM_JAMMER_ABOARD)) {
        // Passed as a confirmation and not as a refusal, so the player sees it however the step
        // was reached.
        _Message(MESSAGE_NO_JAMMER, false);
        return;
    }
    secondFlags ^= SECOND_TRANSMITTING;
    _Message((secondFlags & SECOND_TRANSMITTING) ? MESSAGE_JAMMER_ON : MESSAGE_JAMMER_OFF, false);
}

// Flag, count and timer describe one release in progress and are cleared together. A leftover
// count or timer would let UpdateStoresState carry on for the next store chosen.
void AircraftClass::ResetRelease() {
    flightFlags &= ~FLIGHT_RELEASE;
    ripplesLeft = 0;
    releaseTimer = 0.0f;
}

// A loadoutState of 0 is a station out of use, 1 one that can be chosen and 2 one that is
// selected. Every usable station is first put back to 1, then all that carry the selected
// station's store become 2. An index out of range ends after the reset and leaves selectedStore
// alone.
void AircraftClass::UpdateStationStates() {
    for (int i = 0; i < AIRCRAFT_STATIONS; ++i)
        if (loadoutState[i]) loadoutState[i] = 1;
    if (selectedStation < 0 || selectedStation >= AIRCRAFT_STATIONS) return;
    const WeaponRecord* selected = stationStores[selectedStation];
    // Stores are the same when they share one record. If stations 1 and 4 do and station 1 is
    // selected, both become 2 while the others stay at 1.
    for (int i = 0; i < AIRCRAFT_STATIONS; ++i)
        if (loadoutState[i] && selected && stationStores[i] == selected) loadoutState[i] = 2;
    selectedStore = selected;
}

// Falls back to the guns when there are any: the stations of the selected gun groups are marked 2
// again after the reset, and the player sees the gun list.
void AircraftClass::ClearStationSelection() {
    for (int i = 0; i < AIRCRAFT_STATIONS; ++i)
        if (loadoutState[i]) loadoutState[i] = 1;
    selectedStore = nullptr;
    selectedStation = -1;
    if (flightFlags & FLIGHT_GUNS_ABOARD) {
        _RefreshGunStations();
        _ShowGunList();
    }
}

// The result says whether the selected station was found among the working systems, not whether it
// ejects. A station whose store lacks STORE_EJECTED gives true with a zero velocity.
bool AircraftClass::SelectedStoreEjection(float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    bool found = false;
    _ForEachSystem(this, [&](ObjectSystemClass* system) {
        // The walk cannot be stopped early, so the found flag makes it pass over everything after
        // the first match.
        if (found || system->GetTypeValue() != SYSTEM_WEAPON_STATION) return;
        WeaponStationClass* station = static_cast<WeaponStationClass*>(system);
        if (!station->station || station->GetStationIndex() != selectedStation) return;
        found = true;
        if (station->store && (station->store->StoreFlags & STORE_EJECTED))
            for (int i = 0; i < 3; ++i) out[i] = station->station->ejectVelocity[i];
    });
    return found;
}

// An index out of range or an unusable station gives 0, which matches no category. Callers can
// therefore pass a selection of -1.
uint32_t AircraftClass::GetStationWeaponMask(int station) {
    if (station < 0 || station >= AIRCRAFT_STATIONS || !loadoutState[station]) return 0;
    return StationWeaponMask(stationStores[station]);
}

// Keeps the present station if it already fits, otherwise takes the lowest station that does. If
// none fits, the selection is dropped and 0 returned, and an AI aircraft also closes its bay.
int AircraftClass::SelectWeaponCategory(uint32_t category) {
    if (GetStationWeaponMask(selectedStation) & category) return 1;
    bool aiFlown = !IsPlayerFlown();
    int found = -1;
    for (int i = 0; i < AIRCRAFT_STATIONS && found == -1; ++i)
        if (GetStationWeaponMask(i) & category) found = i;
    if (found != -1) {
        selectedStation = found;
        // Must follow the assignment above, since it derives the station states and selectedStore
        // from selectedStation.
        UpdateStationStates();
        // An AI bomber opens its bay for the bombs it chose.
        if (aiFlown && category == AVAILABLE_BOMBS && type && (type->airframe.typeFlags & AIRCRAFT_TYPE_BOMB_BAY))
            flightFlags |= FLIGHT_BAY_DOORS;
    } else {
        for (int i = 0; i < AIRCRAFT_STATIONS; ++i)
            if (loadoutState[i]) loadoutState[i] = 1;
        selectedStation = -1;
        selectedStore = nullptr;
        if (aiFlown) flightFlags &= ~FLIGHT_BAY_DOORS;
    }
    UpdateWeaponIndicator();
    return found != -1;
}

// Works out the indicator from nothing each time: 0 and no ranges with the weapons safe flag set,
// then the selected store, and the guns only when no store is selected.
void AircraftClass::UpdateWeaponIndicator() {
    weaponIndicatorKind = 0;
    weaponMinimumRange = weaponMaximumRange = 0.0f;
    if (flightFlags & FLIGHT_WEAPONS_SAFE) return;
    const WeaponRecord* store = selectedStation >= 0 && selectedStation < AIRCRAFT_STATIONS && loadoutState[selectedStation]
                                    ? stationStores[selectedStation]
                                    : nullptr;
    if (store) {
        if (const MissileWeaponRecord* missile = WeaponRecordAsMissile(store)) {
            int guidance = missile->guidance.GuidanceCode;
            // The last value is the catch-all: a guidance code that none of the tests names gives
            // 5, while 12, for example, falls in the range that gives 3.
            weaponIndicatorKind = guidance == 10 ? 2 : guidance >= 11 && guidance <= 13 ? 3 : guidance == 9 ? 6 : guidance == 0 ? 4 : 5;
            weaponMinimumRange = missile->MinRange;
            weaponMaximumRange = missile->MaxRange;
        } else if (store->StoreKind == STORE_GUN_POD) {
            weaponIndicatorKind = 1;
            weaponMaximumRange = 2000.0f;
        } else {
            weaponIndicatorKind = 4;
            // For the remaining stores the ranges follow the height: at 1000 above the ground they
            // run from 500 to 2000. They are only as fresh as the last call of this method.
            weaponMaximumRange = 2.0f * flight.heightAboveGround;
            weaponMinimumRange = 0.5f * flight.heightAboveGround;
        }
    } else if (flightFlags & FLIGHT_GUNS_ABOARD) {
        weaponIndicatorKind = 1;
        weaponMaximumRange = 2000.0f;
    }
}

// Picks a HUD mode to suit the category, but only one the cockpit's mask allows. Air to ground has
// its own mode for bombs alone; other stores there, and a missing air-to-air mode, fall back to
// caged. If that is not allowed either, the mode stays.
void AircraftClass::_FollowCategory(int category) {
    if (!_HasCockpit()) return;
    uint16_t mask = type->cockpit->hudModes;
    auto has = [&](int mode) { return (mask & (1u << mode)) != 0; };
    int wanted = -1;
    if (category == CATEGORY_AIR_TO_AIR)
        wanted = has(HUD_AIR_TO_AIR) ? HUD_AIR_TO_AIR : has(HUD_CAGED) ? HUD_CAGED : -1;
    else
        wanted = selectedStore && selectedStore->StoreKind == STORE_BOMB && has(HUD_AIR_TO_GROUND) ? HUD_AIR_TO_GROUND
                 : has(HUD_CAGED)                                                                ? HUD_CAGED
                                                                                                  : -1;
    if (wanted == -1 || wanted == hudMode) return;
    hudMode = static_cast<int16_t>(wanted);
    _Message(MESSAGE_HUD_CAGED + wanted, false);
}

// Lists the distinct stores of the category in station order and moves through them from the
// present one. Position -1, before the first store, stands for the guns. With two stores and guns,
// forward steps go from guns to 0, 1 and back to guns, while a backward step from the guns gives
// -2 and so turns to store 1.
void AircraftClass::_SelectStore(int category, int step) {
    const WeaponRecord* list[STORE_LIST_ENTRIES];
    int count = 0, position = -1;
    for (int i = 0; i < AIRCRAFT_STATIONS && count < STORE_LIST_ENTRIES; ++i) {
        const WeaponRecord* store = stationStores[i];
        if (!loadoutState[i] || !store || !(StoreCategoryOf(store) & category) || store->StoreKind > STORE_POD) continue;
        bool known = false;
        // One entry per record, however many stations carry it, so a step always leads to a
        // different store and not to the next station with the same one.
        for (int j = 0; j < count; ++j) known = known || list[j] == store;
        if (known) continue;
        if (store == selectedStore) position = count;
        list[count++] = store;
    }
    bool guns = (flightFlags & FLIGHT_GUNS_ABOARD) != 0;
    int next = -1;
    if (count > 0) {
        next = position + step;
        if (next >= count) next = -1;
        else if (next < -1) next = count - 1;
        if (!guns && next == -1) next = 0;
    }
    int chosen = -1;
    if (next >= 0)
        for (int i = 0; i < AIRCRAFT_STATIONS && chosen == -1; ++i)
            if (loadoutState[i] == 1 && stationStores[i] == list[next]) chosen = i;
    bool selected = chosen != -1;
    if (selected) {
        // UpdateStationStates reads this index, so it has to be set first; the call then marks all
        // stations with the same store.
        selectedStation = static_cast<int16_t>(chosen);
        UpdateStationStates();
        _MessageWith(MESSAGE_SELECTION, 's', list[next]->FullName, 0);
    } else {
        for (int i = 0; i < AIRCRAFT_STATIONS; ++i)
            if (loadoutState[i]) loadoutState[i] = 1;
        selectedStore = nullptr;
        if (guns) {
            selectedStation = -1;
            _RefreshGunStations();
            _ShowGunList();
        }
    }
    UpdateWeaponIndicator();
    // With neither a store nor guns to turn to, the release state and the HUD mode are left as
    // they were.
    if (!selected && !guns) return;
    // The release of the previous store ends here. _FollowCategory comes after the selection
    // because it reads selectedStore to tell bombs from other stores.
    ResetRelease();
    _FollowCategory(category);
}

// Does no more than raise the release flag and set up what is to follow; UpdateStoresState times
// the rest. A pull is ignored while the flag of the last one is still up.
void AircraftClass::_Trigger() {
    if (!selectedStore || (flightFlags & FLIGHT_RELEASE)) return;
    flightFlags |= FLIGHT_RELEASE;
    releaseTimer = 0.0f;
    uint32_t flags = selectedStore->StoreFlags;
    if ((flags & STORE_RIPPLE_CAPABLE) && ripplesLeft == 0 && _HasCockpit()) {
        // One is taken off because the flag raised above already stands for the first release: a
        // quantity of 4 leaves 3 to come.
        ripplesLeft = static_cast<int16_t>(type->cockpit->rippleQuantity[rippleQuantityIndex] - 1);
    } else if (IsPlayerFlown()) {
        if (flags & STORE_HOLD_TO_RELEASE) {
            ripplesLeft = HELD_RELEASE_RIPPLES;
        } else if (g_AircraftLibrary.options.weaponEffectiveness > 1) {
            // One more release follows by itself: UpdateStoresState counts this delay down, raises
            // the flag again and brings the count to 0.
            ripplesLeft = 1;
            releaseTimer = StoreReleaseDelay(selectedStore);
        }
    }
}

// Returns at once when neither a delay nor a ripple is pending. Stores released by holding the
// trigger have a branch of their own for the player, so the ripple code further down does not
// touch them.
void AircraftClass::UpdateStoresState() {
    if (!(releaseTimer > 0.0f) && ripplesLeft <= 0) [[likely]] return;
    float dt = unitState.dt;
    if (IsPlayerFlown() && selectedStore && (selectedStore->StoreFlags & STORE_HOLD_TO_RELEASE)) {
        bool held = controlValues && TRIGGER_CONTROL < controlValueCount && controlValues[TRIGGER_CONTROL] != 0.0f;
        if (!held) {
            // While the marker is still in place, letting go does not withdraw the release that
            // _Trigger just asked for. Once the count has changed, letting go ends the series.
            if (ripplesLeft != HELD_RELEASE_RIPPLES) ResetRelease();
            return;
        }
        if (releaseTimer > 0.0f) {
            releaseTimer -= dt;
            if (releaseTimer <= 0.0f) {
                releaseTimer = 0.0f;
                // Replacing the marker by 2 is what lets the trigger, once let go, stop the
                // releases from here on.
                ripplesLeft = 2;
                flightFlags |= FLIGHT_RELEASE;
            }
        }
        return;
    }
    if (flightFlags & FLIGHT_RIPPLE_CONTINUE) {
        // The cockpit's interval is in milliseconds, so 250 becomes 0.25 seconds. The flag is
        // cleared after loading, or the timer would start anew on each update and never run out.
        releaseTimer = _HasCockpit() ? type->cockpit->rippleInterval[rippleIntervalIndex] * 0.001f : 0.1f;
        flightFlags &= ~FLIGHT_RIPPLE_CONTINUE;
    }
    if (releaseTimer > 0.0f) {
        releaseTimer -= dt;
        if (releaseTimer <= 0.0f) {
            releaseTimer = 0.0f;
            // Each interval that runs out raises the flag and takes one from the count. A quantity
            // of 3 starts with 2 left and goes to 1 and 0, three releases with the first. The next
            // interval waits for FLIGHT_RIPPLE_CONTINUE to be set again.
            if (ripplesLeft > 0) {
                flightFlags |= FLIGHT_RELEASE;
                --ripplesLeft;
            }
        }
    }
}

namespace {

// The smallest subset of g above s (s below g, so g itself qualifies).
uint32_t _SmallestSubsetAbove(uint32_t g, uint32_t s) {
    // With g = 0b1011 and s = 0b0011, t is 0b0100, whose bit is not in g. The lowest bit of g that
    // t lacks and that has nothing foreign above it is bit 3, so the answer is 0b1000.
    uint32_t t = s + 1;
    if ((t & ~g) == 0) return t;
    // Raise the lowest bit of g that t lacks, above which t's bits all lie in g, and clear the rest.
    for (int i = 0; i < 32; ++i) {
        uint32_t bit = 1u << i;
        uint32_t above = i == 31 ? 0u : t & ~((bit << 1) - 1u);
        if (!(t & bit) && (g & bit) && (above & ~g) == 0) return above | bit;
    }
    return g;
}

// The largest non-empty subset of g below s (s above 1), else g.
uint32_t _LargestSubsetBelow(uint32_t g, uint32_t s) {
    // Builds the largest subset not above s - 1 from the top bit down. With g = 0b1011 and s =
    // 0b1000, u is 0b0111: its bit 2 is not in g, so the result is already smaller there and may
    // take all lower bits of g, which gives 0b0011.
    uint32_t u = s - 1, x = 0;
    for (int i = 31; i >= 0; --i) {
        uint32_t bit = 1u << i;
        if (!(u & bit)) continue;
        if (!(g & bit)) {
            x |= g & (bit - 1u);
            break;
        }
        x |= bit;
    }
    // With g = 0b1000 and s = 0b0100 no smaller subset but the empty one exists, and the search
    // wraps to the whole of g.
    return x ? x : g;
}

}  // namespace

// Collects the groups of all working guns and gun stores into a mask and moves the selection to
// its next or previous non-empty subset. Groups 0 and 1 give the mask 3 and forward steps of 1, 2,
// 3 and again 1.
void AircraftClass::_StepGunGroups(int step) {
    if (!(flightFlags & FLIGHT_GUNS_ABOARD)) return;
    uint32_t groups = 0;
    _ForEachSystem(this, [&](ObjectSystemClass* system) {
        int group = -1;
        if (system->GetTypeValue() == SYSTEM_FIXED_GUN) group = static_cast<FixedGunClass*>(system)->GetGunGroup();
        if (system->GetTypeValue() == SYSTEM_WEAPON_STATION) group = static_cast<WeaponStationClass*>(system)->GetStoreGroup();
        if (group >= 0 && group < GUN_GROUPS) groups |= 1u << group;
    });
    // Without a working gun the selection and the chosen store both stay as they are.
    if (!groups) return;
    // Unsigned, so that a selection of -1 becomes 0xFFFFFFFF. From there a forward step starts at
    // the lowest group and a backward step at all groups together.
    uint32_t s = static_cast<uint32_t>(gunGroupSelection);
    // The non-empty subsets of the groups in numeric order, found in one pass over the bits: the
    // selection may be any value (a gun of its groups may since have gone).
    if (step > 0)
        s = (s == 0xFFFFFFFFu || s >= groups) ? groups & (~groups + 1u) : _SmallestSubsetAbove(groups, s);
    else
        s = (s == 0xFFFFFFFFu || s <= 1) ? groups : _LargestSubsetBelow(groups, s);
    gunGroupSelection = static_cast<int32_t>(s);
    // Stepping the guns gives up the selected store. The reset has to precede _RefreshGunStations,
    // which touches gun stations only and would leave the old store's stations marked 2.
    for (int i = 0; i < AIRCRAFT_STATIONS; ++i)
        if (loadoutState[i]) loadoutState[i] = 1;
    selectedStore = nullptr;
    selectedStation = -1;
    _RefreshGunStations();
    _ShowGunList();
    UpdateWeaponIndicator();
}

void AircraftClass::_RefreshGunStations() {
    _ForEachSystem(this, [&](ObjectSystemClass* system) {
        if (system->GetTypeValue() != SYSTEM_WEAPON_STATION) return;
        WeaponStationClass* station = static_cast<WeaponStationClass*>(system);
        int index = station->GetStationIndex();
        int group = station->GetStoreGroup();
        // Stations without a store group keep their state, so callers that drop a store must reset
        // the states themselves.
        if (group == -1 || index < 0 || index >= AIRCRAFT_STATIONS) return;
        loadoutState[index] = _GroupSelected(gunGroupSelection, group) ? 2 : 1;
    });
}

// Writes the selected guns as text, such as "A (x2), B", and returns the number of different
// names, not of guns. Fixed guns are walked first and so stand before those on stations.
int AircraftClass::BuildGunList(char* out, int size) {
    struct Entry {
        const char* name;
        int count;
    } entries[GUN_LIST_ENTRIES];
    int count = 0;
    _ForEachSystem(this, [&](ObjectSystemClass* system) {
        if (system->GetTypeValue() != SYSTEM_FIXED_GUN) return;
        FixedGunClass* gun = static_cast<FixedGunClass*>(system);
        // Guns are merged when they return the same name pointer; the characters are not compared.
        const char* name = gun->GetBulletName();
        if (!name || !*name || !_GroupSelected(gunGroupSelection, gun->GetGunGroup())) return;
        for (int i = 0; i < count; ++i)
            if (entries[i].name == name) {
                ++entries[i].count;
                return;
            }
        // When the table is full a new name is left out, but guns whose name is already listed are
        // still counted.
        if (count < GUN_LIST_ENTRIES) entries[count++] = {name, 1};
    });
    _ForEachSystem(this, [&](ObjectSystemClass* system) {
        if (system->GetTypeValue() != SYSTEM_WEAPON_STATION) return;
        WeaponStationClass* station = static_cast<WeaponStationClass*>(system);
        const char* name = station->GetStoreName();
        if (!name || !*name || !_GroupSelected(gunGroupSelection, station->GetStoreGroup())) return;
        for (int i = 0; i < count; ++i)
            if (entries[i].name == name) {
                ++entries[i].count;
                return;
            }
        if (count < GUN_LIST_ENTRIES) entries[count++] = {name, 1};
    });
    // An empty list still gives a terminated string, and with a size of 0 the buffer is not
    // written at all.
    if (size > 0) out[0] = '\0';
    int used = 0;
    for (int i = 0; i < count && size > 0; ++i) {
        // A very long name is cut to this buffer by snprintf, which keeps the terminator.
        char piece[96];
        if (entries[i].count == 1)
            std::snprintf(piece, sizeof piece, "%s%s", i ? ", " : "", entries[i].name);
        else
            std::snprintf(piece, sizeof piece, "%s%s (x%d)", i ? ", " : "", entries[i].name, entries[i].count);
        int length = static_cast<int>(std::strlen(piece));
        // Leaves one byte for the terminator: with a size of 260 and 250 used, a piece of 20 is
        // cut to 9. Once the buffer is full, later pieces get a length of 0.
        if (used + length > size - 1) length = size - 1 - used;
        std::memcpy(out + used, piece, static_cast<size_t>(length));
        used += length;
        out[used] = '\0';
    }
    return count;
}

void AircraftClass::_ShowGunList() {
    if (!IsPlayerFlown() || !(flightFlags & FLIGHT_GUNS_ABOARD)) return;
    char list[GUN_LIST_SIZE];
    // With no named gun in the selected groups the count is 0 and no message appears, which avoids
    // a selection message without a name.
    if (BuildGunList(list, sizeof list) > 0) _MessageWith(MESSAGE_SELECTION, 's', list, 0);
}
