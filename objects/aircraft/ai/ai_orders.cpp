// How other code directs the pilot: orders set the task, the task handlers choose the state the
// think cycle flies for it, and commands arrive through the aircraft's command interface.
#include <cmath>

#include "interfaces/msn.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/framework/unit_state.h"

namespace {

// An id with this bit set is no object id: _CommandAttack hands it to EngageGroundTarget without
// looking up an object. -1 has this bit set too, so it must be ruled out before the bit is tested.
constexpr int TARGET_ID_BIT = 1 << 30;
constexpr float RETURN_HEIGHT_PER_PLACE = 150.0f;

}  // namespace

// ---- Orders ----

int AircraftAIClass::HandleOrder(int order, int argument) {
    // A pilot out of control takes no order at all, so its task stays as it was.
    if (state == AI_OUT_OF_CONTROL) return 0;
    // Repeating the order in force answers 0 without running its handler again. TASK_FREE is let
    // through each time, because its handler clears leftover engagement flags even when the task
    // is free already.
    if (order != TASK_FREE && order == task) return 0;
    int accepted = 0;
    switch (order) {
    case TASK_FREE: accepted = OrderFree(argument); break;
    case TASK_ROUTE: accepted = OrderRoute(argument); break;
    case TASK_AIR_SWEEP: accepted = OrderAirSweep(argument); break;
    case TASK_ROUTE_ATTACK: accepted = OrderRouteAttack(argument); break;
    case TASK_GROUND_ATTACK: accepted = OrderGroundAttack(argument); break;
    case TASK_ORBIT: accepted = OrderOrbit(argument); break;
    case TASK_TAXI: accepted = OrderTaxi(argument); break;
    case TASK_TAKEOFF: accepted = OrderTakeoff(argument); break;
    case TASK_APPROACH: accepted = OrderApproach(argument); break;
    case TASK_LAND: accepted = OrderLand(argument); break;
    case TASK_RETURN_TO_BASE: accepted = OrderReturnToBase(argument); break;
    default: return 0;
    }
    // The task changes only once its handler has accepted, so inside a handler the field still
    // names the previous task. OrderApproach depends on this when it compares it with TASK_ROUTE.
    // A refusal here leaves standing whatever task a nested HandleOrder has set.
    if (accepted) task = order;
    return accepted;
}

// Cannot be refused. It drops the auxiliary object, the escort target and the busy and engaged
// flags together, so that nothing of the last task holds the pilot back.
int AircraftAIClass::OrderFree(int) {
    ClearAuxObject();
    stateBusy = engagingAssigned = engaged = 0;
    escortTargetObject = nullptr;
    return 1;
}

int AircraftAIClass::OrderRoute(int) {
    _SetRadarMode(RADAR_MODE_OFF);
    return 1;
}

int AircraftAIClass::OrderAirSweep(int) {
    // Both tests come before the radar is touched, so a refused sweep leaves the radar mode alone.
    if (engaged || !HasAirWeapons()) return 0;
    _SetRadarMode(RADAR_MODE_SEARCH);
    return 1;
}

int AircraftAIClass::OrderRouteAttack(int) {
    if (formationCommand) {
        waypointIndex = formationCommand->GetWaypointIndex();
        // Cleared before the look-up, so that a call that fills in nothing leaves null here and
        // not the waypoint flown before.
        currentWaypoint = nullptr;
        formationCommand->GetWaypoint(waypointIndex, reinterpret_cast<void**>(&currentWaypoint));
    }
    _Command(8);
    // Only an aircraft without a leader passes the command on to the formation. Wingmen given the
    // same order act on it for themselves alone.
    if (!leaderObject && formationCommand) formationCommand->SendCommand(8, _OwnId(), nullptr);
    _SetRadarMode(RADAR_MODE_OFF);
    return 1;
}

int AircraftAIClass::OrderGroundAttack(int) {
    if (!HasGroundWeapons()) return 0;
    _SetRadarMode(RADAR_MODE_GROUND);
    return 1;
}

int AircraftAIClass::OrderOrbit(int) {
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::OrderTaxi(int) { return 1; }

int AircraftAIClass::OrderTakeoff(int) {
    stateBusy = 1;
    _Command(26);
    return 1;
}

int AircraftAIClass::OrderApproach(int) {
    Waypoint* current = nullptr;
    Waypoint* previous = nullptr;
    if (formationCommand) {
        // The approach aims at the last waypoint but one and comes from the one before it. With 6
        // waypoints, 4 is current, 3 is previous and 5 is the optional next one.
        int index = formationCommand->GetWaypointCount() - 2;
        formationCommand->GetWaypoint(index, reinterpret_cast<void**>(&current));
        formationCommand->GetWaypoint(index - 1, reinterpret_cast<void**>(&previous));
        // Waypoint fields and destination are written only when both points exist, so a route too
        // short for an approach leaves them unchanged.
        if (current && previous) {
            waypointIndex = index;
            currentWaypoint = current;
            previousWaypoint = previous;
            for (int i = 0; i < 3; ++i) destination[i] = current->position[i];
            Waypoint* next = nullptr;
            formationCommand->GetWaypoint(index + 1, reinterpret_cast<void**>(&next));
            if (next) ShiftHoldingPoint(next->position, current->position, 0);
            stateBusy = 1;
            return 1;
        }
    }
    // With no approach possible, an aircraft without a leader goes back to flying the route. The
    // nested call sets the task itself, and the 0 returned below keeps the outer HandleOrder from
    // overwriting it with the approach.
    if (!leaderObject && task != TASK_ROUTE) HandleOrder(TASK_ROUTE, 0);
    return 0;
}

int AircraftAIClass::OrderLand(int) {
    if (!formationCommand) return 0;
    int count = formationCommand->GetWaypointCount();
    Waypoint* current = nullptr;
    Waypoint* previous = nullptr;
    formationCommand->GetWaypoint(count - 1, reinterpret_cast<void**>(&current));
    formationCommand->GetWaypoint(count - 2, reinterpret_cast<void**>(&previous));
    // Both points are fetched into locals first, so a refusal leaves the waypoint fields and
    // destination as they were. With 6 waypoints the aircraft lands at 5, coming from 4.
    if (!current || !previous) return 0;
    waypointIndex = count - 1;
    currentWaypoint = current;
    previousWaypoint = previous;
    for (int i = 0; i < 3; ++i) destination[i] = current->position[i];
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::OrderReturnToBase(int) {
    // A player's unit keeps its radar mode and its target; only other aircraft have them reset for
    // the flight home.
    if (!_IsPlayersUnit()) {
        _SetRadarMode(RADAR_MODE_OFF);
        ClearTarget();
    }
    // Command 24 is left out when the aircraft already carries the jettison flag, so a repeat does
    // not send it again.
    if (!aircraft || !(aircraft->flightFlags & FLIGHT_JETTISON_ALL)) _Command(24);
    // Reset before the search, since the code after the loop takes a null waypoint to mean that
    // none was found.
    waypointIndex = -1;
    currentWaypoint = nullptr;
    int count = formationCommand ? formationCommand->GetWaypointCount() : 0;
    // Searches from the end for the last waypoint that is not a landing point. On a route of 6
    // whose points 4 and 5 are line-up and touchdown, the pilot returns to point 3.
    for (int i = count - 1; i >= 0; --i) {
        Waypoint* waypoint = nullptr;
        formationCommand->GetWaypoint(i, reinterpret_cast<void**>(&waypoint));
        if (!waypoint) continue;
        auto type = static_cast<WaypointType>(waypoint->command);
        if (type == WaypointType::LAND_LINEUP || type == WaypointType::LAND_TOUCHDOWN) continue;
        waypointIndex = i;
        currentWaypoint = waypoint;
        break;
    }
    // A route of landing points only: the last of them.
    if (!currentWaypoint && count > 0) {
        formationCommand->GetWaypoint(count - 1, reinterpret_cast<void**>(&currentWaypoint));
        if (currentWaypoint) waypointIndex = count - 1;
    }
    if (currentWaypoint) {
        for (int i = 0; i < 3; ++i) destination[i] = currentWaypoint->position[i];
        void* found = nullptr;
        if (formationCommand->QueryObjectInterface(OBJIF_FORMATION, &found) && found) {
            int place = static_cast<FormationObjectInterface*>(found)->GetMemberPlace(_OwnId());
            // Spreads the returning formation in height: place 0 keeps the waypoint's own height,
            // place 2 adds 300. The height was copied afresh just above, so repeated orders do not
            // pile up.
            if (place > 0) destination[2] += RETURN_HEIGHT_PER_PLACE * place;
        }
    }
    return 1;
}

// ---- Task handlers ----

void AircraftAIClass::TaskRoute() {
    engaged = 0;
    // Each check that finds something to do ends the handler, so an air threat comes before a
    // radar target, and the route is resumed only when neither applies. Wingmen do not pick radar
    // targets here.
    if (CheckAirThreat()) return;
    int status = GetFormationStatus();
    if (!leaderObject && (status == 0 || status == 1) && CheckRadarTarget()) return;
    ResumeRoute();
}

void AircraftAIClass::TaskAirSweep() {
    GameObjectInterface* contact = aircraft ? aircraft->radar.ConfirmedContact() : nullptr;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (contact && contact->IsActive() && (contact->GetFlags() & g_ObjectLibrary.flags.air)) {
        int contactId = contact->GetId();
        // The pilot's own radar contact has to be claimed first. Only when the claim is refused is
        // the formation asked for another target, and its answer is tested again for being active,
        // airborne in kind and hostile.
        if (ClaimTarget(contactId)) {
            if (EngageAirTarget(contactId, 1, 1)) return;
        } else if (formationCommand) {
            int given = formationCommand->SendCommand(52, -1, nullptr);
            GameObjectInterface* object = AIFindObject(given);
            if (given != -1 && object && object->IsActive() && (object->GetFlags() & g_ObjectLibrary.flags.air) && msn &&
                unitRecord && msn->msnGetRelation(unitRecord->self, object) == ALIGNMENT_HOSTILE &&
                EngageAirTarget(given, 1, 1))
                return;
        }
    }
    // Reached when no target of its own was engaged. A nonzero answer to command 36 means that the
    // leader is in a fight, so the wingman goes to support it.
    if (leaderObject && leaderCommand && leaderCommand->SendCommand(36, -1, nullptr)) {
        escortTargetObject = leaderObject;
        escortTargetObjectId = leaderId;
        SetState(AI_ESCORT_ATTACK);
        return;
    }
    ResumeRoute();
}

void AircraftAIClass::TaskRouteAttack() {
    if (!aircraft || !(aircraft->availableWeapons & AVAILABLE_BOMBS)) {
        ResumeRoute();
        return;
    }
    engaged = 0;
    runActive = 0;
    // The leader flies the release run while wingmen hold formation on it; without bombs neither
    // gets this far.
    SetState(leaderObject ? AI_FORMATION : AI_RELEASE_RUN);
    _Command(8);
}

void AircraftAIClass::TaskGroundAttack() {
    if (CheckGroundThreat()) return;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    GameObjectInterface* contact = aircraft ? aircraft->radar.ConfirmedContact() : nullptr;
    int chosen = -1;
    if (contact && (contact->GetFlags() & g_ObjectLibrary.flags.ground) && formationCommand) {
        int contactId = contact->GetId();
        // The radar contact is used only if the formation agrees to command 53. Otherwise command
        // 57 asks it to name a target.
        if (formationCommand->SendCommand(53, _OwnId(), &contactId)) chosen = contactId;
    }
    if (chosen == -1 && formationCommand) {
        int given = formationCommand->SendCommand(57, _OwnId(), nullptr);
        // An answer of -1 needs no test of its own, as AIFindObject returns null for it.
        GameObjectInterface* object = AIFindObject(given);
        if (object && object->IsActive() && (object->GetFlags() & g_ObjectLibrary.flags.ground) && msn && unitRecord &&
            msn->msnGetRelation(unitRecord->self, object) == ALIGNMENT_HOSTILE)
            chosen = given;
    }
    if (chosen != -1 && EngageGroundTarget(chosen)) return;
    ResumeRoute();
}

void AircraftAIClass::TaskOrbit() { SetState(AI_ORBIT); }

void AircraftAIClass::TaskTakeoff() {
    // If the taxi state is refused, the formation is moved on to the waypoint after this one, so
    // that the take-off point does not hold up the route.
    if (!SetState(AI_TAXI) && formationCommand) formationCommand->SetWaypointIndex(waypointIndex + 1);
}

void AircraftAIClass::TaskApproach() { SetState(AI_APPROACH); }

void AircraftAIClass::TaskLand() { SetState(AI_FINAL); }

void AircraftAIClass::TaskReturnToBase() { SetState(AI_RETURN); }

// The common way out for handlers that find nothing to attack. It ends any engagement, then picks
// formation, route or holding on the ground by leader and by whether the aircraft is airborne.
void AircraftAIClass::ResumeRoute() {
    engaged = 0;
    if (_IsAirborne()) {
        SetState(leaderObject ? AI_FORMATION : AI_ROUTE);
    } else {
        _HoldWhereStanding();
        SetState(AI_HOLD_ON_GROUND);
    }
}

// ---- Commands ----

int AircraftAIClass::HandleCommand(int code, int argument, void* data) {
    bool flying = _IsFlying();
    int role = typeEntry ? typeEntry->missionData.role : static_cast<int>(AIRCRAFT_FIGHTER);
    switch (code) {
    case 3:
        // The first wingman keeps its place: a second one is refused.
        if (wingmanObject && StillLive(wingmanObject, wingmanObjectId) && wingmanObject != data) return 0;
        // Null data clears the wingman, but only when the former one is no longer live; otherwise
        // the test above has already refused.
        wingmanObject = static_cast<GameObjectInterface*>(data);
        wingmanObjectId = wingmanObject ? wingmanObject->GetId() : -1;
        return wingmanObject ? 1 : 0;
    case 30:
    case 31:
        // Clearance is recorded before the player test, so a player's unit gets it too, though its
        // state and task are left alone.
        takeoffCleared = code == 30 ? 1 : 0;
        if (_IsPlayersUnit()) return 0;
        task = TASK_TAXI;
        return SetState(AI_TAXI);
    case 32:
        if (data)
            for (int i = 0; i < 3; ++i) destination[i] = static_cast<const double*>(data)[i];
        if (_IsPlayersUnit()) return 0;
        return SetState(AI_TAXI);
    case 33:
        if (data) desiredHeading = *static_cast<const float*>(data);
        if (_IsPlayersUnit()) return 0;
        return SetState(AI_TAXI);
    case 34:
        ++missilesInFlight;
        return 1;
    case 35:
        // Commands 34 and 35 count missiles up and down. Refusing at zero keeps the count from
        // going negative.
        if (missilesInFlight <= 0) return 0;
        --missilesInFlight;
        return 1;
    case 36:
        // Grades the fight for the caller: 0 for none, 1 for a gun attack, 2 when on the
        // offensive, 3 otherwise. TaskAirSweep only needs it to be nonzero.
        if (!engaged) return 0;
        if (state == AI_GUN_ATTACK) return 1;
        return offensive ? 2 : 3;
    case 37: return _CommandAttack(data ? *static_cast<const int*>(data) : -1);
    case 38: {
        GameObjectInterface* object = AIFindObject(argument);
        if (argument == -1 || !flying || role == AIRCRAFT_BOMBER || role == AIRCRAFT_TRANSPORT || !object ||
            !(object->GetFlags() & g_ObjectLibrary.flags.air))
            return 0;
        escortTargetObject = object;
        escortTargetObjectId = argument;
        SetState(AI_ESCORT_ATTACK);
        _Command(28);
        return 0;
    }
    case 40:
        if (!flying) return 0;
        // The flags are all cleared before ThinkNow, so that the new decision is not made with the
        // old engagement still set.
        engagingAssigned = engaged = freeEngage = engageAirAllowed = engageGroundAllowed = 0;
        escortTargetObject = nullptr;
        stateBusy = 0;
        ClearAuxObject();
        ThinkNow();
        return 0;
    case 42:
        if (!flying) return 0;
        // The order's own result is not passed on: an aircraft already returning gets 0 from
        // HandleOrder, yet the command answers 1.
        HandleOrder(TASK_RETURN_TO_BASE, 0);
        return 1;
    case 43: return flying && task == TASK_RETURN_TO_BASE ? 1 : 0;
    case 44:
        if (!flying || role == AIRCRAFT_BOMBER || role == AIRCRAFT_TRANSPORT) return 0;
        freeEngage = engageAirAllowed = 1;
        engageGroundAllowed = 0;
        escortTargetObject = nullptr;
        // Permission to fight in the air does not interrupt a fight under way. Command 45 below
        // does: it clears the engaged flag whatever its value and thinks again.
        if (!engaged) {
            stateBusy = 0;
            ThinkNow();
        }
        _Command(28);
        return 1;
    case 45:
        if (!flying || role == AIRCRAFT_TRANSPORT) return 0;
        engaged = engageAirAllowed = 0;
        escortTargetObject = nullptr;
        stateBusy = 0;
        freeEngage = engageGroundAllowed = 1;
        ThinkNow();
        _Command(28);
        return 1;
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 59:
    case 60:
    // These concern the whole formation, so they are forwarded unchanged; without a formation the
    // answer is 0.
    case 62: return formationCommand ? formationCommand->SendCommand(code, argument, data) : 0;
    case 54: return formationObject ? formationObject->GetId() : -1;
    case 56: {
        int id = data ? *static_cast<const int*>(data) : -1;
        GameObjectInterface* object = AIFindObject(id);
        if (!flying || id == -1 || !object || !object->IsActive() || !(object->GetFlags() & g_ObjectLibrary.flags.air))
            return 0;
        int result = EngageAirTarget(id, 1, 1);
        _Command(28);
        return result;
    }
    case 58: return state;
    case 61: return assignedTargetId != -1 ? 1 : 0;
    case 63:
        if (aircraft) aircraft->flightFlags |= FLIGHT_CREW_LOST;
        ThinkNow();
        return 1;
    case 64: return _CrewLost() ? 1 : 0;
    case 72:
        if (!carrierObject || deckSlot == -1) {
            SetState(AI_HOLD_ON_GROUND);
            ThinkNow();
        }
        return 0;
    default: return 0;
    }
}

// Command 37: attack what the caller names. 0 means the attack is under way; 1 and 2 refusals
// (2: no weapon for it); -1 out of control.
int AircraftAIClass::_CommandAttack(int id) {
    if (state == AI_OUT_OF_CONTROL) return -1;
    int role = typeEntry ? typeEntry->missionData.role : static_cast<int>(AIRCRAFT_FIGHTER);
    // The test for -1 has to stand before the bit test below, which -1 would otherwise pass as a
    // ground target.
    if (role == AIRCRAFT_TRANSPORT || !_IsFlying() || id == -1) return 1;
    if (id & TARGET_ID_BIT) {
        if (!EngageGroundTarget(id)) return 2;
        engagingAssigned = 1;
        return 0;
    }
    GameObjectInterface* object = AIFindObject(id);
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!object || !object->IsActive() || !msn || !unitRecord || msn->msnGetRelation(unitRecord->self, object) != ALIGNMENT_HOSTILE)
        return 1;
    int result;
    if (object->GetFlags() & g_ObjectLibrary.flags.air) {
        if (role == AIRCRAFT_BOMBER) return 1;
        if (!HasAirWeapons()) return 2;
        result = EngageAirTarget(id, 1, 1);
    } else {
        if (!HasGroundWeapons()) return 2;
        result = EngageGroundTarget(id);
    }
    // The engage methods answer nonzero for success, while this command answers 0, so the result
    // is turned round here. The assigned flag is set only once the attack has really begun.
    if (!result) return 1;
    engagingAssigned = 1;
    return 0;
}
