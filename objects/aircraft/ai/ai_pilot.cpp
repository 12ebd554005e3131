// The pilot's life: InitAI, the think cycle that picks task and state, SetState, the frame's
// dispatch to the state being flown, navigation for the player's aircraft and the radio calls.
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/aircraft_object.h"

#include <cmath>

#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/pilot_skill.h"
#include "interfaces/txt.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/message_text.h"
#include "objects/framework/unit_state.h"

namespace {

// Bounds the name buffer in SetTarget. _ShowPilotText adds 128 bytes for the pattern's own words,
// so its finished line may take 388 bytes, the terminator included.
constexpr int TARGET_NAME_SIZE = 260;

// Shows text index of the aircraft text file to the player with one value: the text is a pattern
// only for the one conversion it may hold, so a text file can never make it read more arguments.
void _ShowPilotText(int index, char kind, const char* text, int value) {
    MessageSystemInterface* msg = g_ObjectLibrary.msg;
    TextTableInterface* txt = g_AircraftLibrary.txt;
    // Missing interfaces, or a text index without an entry, make the message disappear silently.
    // Callers therefore need no test of their own before announcing something.
    if (!msg || !txt) return;
    const char* pattern = txt->txtGetTextByIndex(g_AircraftConfiguration.textFile, index);
    if (!pattern) return;
    char shown[TARGET_NAME_SIZE + 128];
    FormatOneValue(shown, sizeof shown, pattern, kind, text, value);
    // The finished line goes through "%s" because it may hold a target's name: a percent sign in
    // that name would otherwise be read as another conversion.
    msg->msgShowMessage(msg, "%s", shown);
}

}  // namespace

// ---- The base layer: the route of the player's aircraft ----

void AircraftAIBaseClass::SetWaypointIndex(int index) {
    // The raw setter is virtual, so for AircraftAIClass this step also shows the player the new
    // waypoint. AdvanceWaypoint calls the raw setter alone, which leaves the formation untold
    // until _ThinkForPlayer passes the index on.
    SetWaypointIndexRaw(index);
    if (formationCommand) formationCommand->SetWaypointIndex(index);
}

void AircraftAIBaseClass::UpdateNavigation() {
    ValidateReferences();
    AdvanceWaypoint();
}

// ---- Life ----

void AircraftAIClass::InitAI(UnitState* unit, GameObjectInterface* formation) {
    // The base layer goes first because the lines below build on what it leaves: thinkInterval is
    // halved from its present value and skillLevel is read further down. SetState at the end runs
    // an entry method at once, so the fields reset here must be in place before it.
    ObjectAIClass::InitAI(unit, formation);
    thinkInterval *= 0.5f;

    previousWaypoint = currentWaypoint = nullptr;
    wingmanObject = escortTargetObject = carrierObject = nullptr;
    aircraft = unit ? AircraftOf(unit) : nullptr;
    typeEntry = nullptr;
    if (ObjectInfoInterface* info = unit ? AIInfoOf(unit->self) : nullptr) {
        // Starts as null so that typeEntry stays null if GetTypeEntry writes nothing.
        void* entry = nullptr;
        info->GetTypeEntry(&entry);
        typeEntry = static_cast<AircraftTypeEntry*>(entry);
    }

    desiredHeading = desiredPitch = desiredBank = desiredAltitude = stateValue = burstTimer = 0.0f;
    desiredAirspeed = aircraft ? aircraft->flightControl.GetCruiseSpeed() : 0.0f;
    // For both ids -1 means none; 0 would count as a real one in the tests against -1.
    assignedTargetId = deckSlot = -1;
    freeEngage = takeoffCleared = missilesInFlight = engagingAssigned = 0;
    engageAirAllowed = engageGroundAllowed = normalFlight = engaged = 0;
    throttleLimit = 1.0f;
    offensive = 0;

    // A missing unit, or one whose ownerValue is zero, gets level 2 instead of skillLevel. The
    // clamp then keeps the index inside the dogfight table: a skillLevel of -3 becomes 0, and one
    // of PILOT_SKILLS or more becomes the last row.
    int level = unit && unit->ownerValue ? skillLevel : 2;
    if (level < 0) level = 0;
    if (level > PILOT_SKILLS - 1) level = PILOT_SKILLS - 1;
    skill = &g_AircraftConfiguration.dogfight[level];

    // A set bit means the call is still to be made. The two weapon calls are armed only for an
    // aircraft that has such weapons now; otherwise Update would find the weapon bits clear and
    // report a loss that never happened. The plain assignment also clears RADIO_GUNS_SEEN from an
    // earlier flight.
    radioFlags = RADIO_FUEL_LOW | RADIO_ENGAGING;
    if (aircraft) {
        if (aircraft->flightFlags & FLIGHT_GUNS_ABOARD) radioFlags |= RADIO_GUNS_EMPTY;
        if (aircraft->availableWeapons & (AVAILABLE_REAR_INFRARED | AVAILABLE_ALL_ASPECT_INFRARED | AVAILABLE_RADAR_MISSILES))
            radioFlags |= RADIO_MISSILES_GONE;
    }

    if (_IsAirborne()) {
        SetState(AI_HOLD);
    } else {
        // The position and heading are stored before the state is entered, so the ground hold
        // starts from where the aircraft stands and not from an old destination.
        _HoldWhereStanding();
        SetState(AI_HOLD_ON_GROUND);
    }
}

int AircraftAIClass::Update() {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    // The assigned mission target is given up when the formation is gone or the target is
    // destroyed. Without a mission interface the damage can't be asked, and the target is kept.
    if (assignedTargetId != -1 &&
        (!formationObject || (msn && msn->msnGetTargetDamageState(assignedTargetId) >= static_cast<int>(DamageState::DESTROYED))))
        assignedTargetId = -1;
    uint32_t weapons = aircraft ? aircraft->availableWeapons : 0;
    // The guns' bit is rebuilt by the guns themselves each frame, and the pilot's first thinking
    // comes before they first run: "guns gone" waits until the bit has been seen, or every gunned
    // aircraft called it as the flight began.
    if (weapons & AVAILABLE_GUNS) radioFlags |= RADIO_GUNS_SEEN;
    // Both bits must be set, 0x2 | 0x10 = 0x12, while the weapon bit is clear. Clearing 0x2 leaves
    // 0x10, so the test fails from then on and the call isn't repeated until InitAI arms it again.
    if ((radioFlags & (RADIO_GUNS_EMPTY | RADIO_GUNS_SEEN)) == (RADIO_GUNS_EMPTY | RADIO_GUNS_SEEN) &&
        !(weapons & AVAILABLE_GUNS)) {
        radioFlags &= ~RADIO_GUNS_EMPTY;
        _RadioCallOrConcept(85, 60);
    }
    if ((radioFlags & RADIO_MISSILES_GONE) &&
        !(weapons & (AVAILABLE_REAR_INFRARED | AVAILABLE_ALL_ASPECT_INFRARED | AVAILABLE_RADAR_MISSILES))) {
        // The flag is cleared before the call and whatever its outcome: a pilot who may not speak
        // at this moment loses the call and doesn't make it later.
        radioFlags &= ~RADIO_MISSILES_GONE;
        _RadioCallOrConcept(84, 59);
    }
    return ObjectAIClass::Update();
}

void AircraftAIClass::ValidateReferences() {
    ObjectAIClass::ValidateReferences();
    // Each pointer is checked against the id stored with it, so code that sets one of these
    // objects must set its id too, or the link is dropped here.
    if (wingmanObject && !StillLive(wingmanObject, wingmanObjectId)) wingmanObject = nullptr;
    if (escortTargetObject && !StillLive(escortTargetObject, escortTargetObjectId)) escortTargetObject = nullptr;
    if (carrierObject && !StillLive(carrierObject, carrierObjectId)) carrierObject = nullptr;
    if (!leaderObject) return;
    int leaderTask = leaderCommand ? leaderCommand->GetTask(nullptr) : 0;
    // A leader that is going in to land, or is disabled or worse, is no longer followed. The
    // wingman then acts as its own lead: AdvanceWaypoint stops returning early and _ThinkAsPilot
    // turns to the formation's task.
    if (leaderTask == TASK_APPROACH || leaderTask == TASK_LAND ||
        AIDamageAtLeast(AIDamageStateOf(leaderObject), DamageState::DISABLED)) {
        // The three leader fields are cleared together because other methods test them separately:
        // AdvanceWaypoint looks at leaderObject alone. ThinkNow asks for a new decision, since the
        // present task may have been copied from the lost leader.
        leaderObject = nullptr;
        leaderCommand = nullptr;
        leaderId = -1;
        ThinkNow();
    }
}

void AircraftAIClass::SetLeader(int objectId) {
    ObjectAIClass::SetLeader(objectId);
    // leaderCommand is read after the base call, so command 3 goes to the leader that call left in
    // place and carries this pilot's own object.
    if (leaderCommand && unitRecord) leaderCommand->SendCommand(3, -1, unitRecord->self);
}

int AircraftAIClass::ChangeTarget(int objectId) {
    // Dropped before the base call, because SetTarget names the assigned mission target in
    // preference to the object for as long as this id is set.
    assignedTargetId = -1;
    return ObjectAIClass::ChangeTarget(objectId);
}

bool AircraftAIClass::SetTarget(int objectId) {
    if (state == AI_OUT_OF_CONTROL) return false;
    // Kept before the base call, which may change targetId; the comparison below needs the old
    // value to tell a new target from the same one set again.
    int previous = targetId;
    bool kept = ObjectAIClass::SetTarget(objectId);
    if (!kept || !_IsPlayersUnit()) return false;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    // With a mission target assigned, its name is shown on every accepted call. An ordinary object
    // is named only when its id differs from the previous target's, so setting it again stays
    // silent.
    if (assignedTargetId != -1) {
        char name[TARGET_NAME_SIZE] = {};
        if (msn && msn->msnGetTargetName(assignedTargetId, name, sizeof name)) {
            // Ends the name inside the buffer even if the mission interface filled all 260 bytes
            // without a terminator.
            name[sizeof name - 1] = '\0';
            _ShowPilotText(0, 's', name, 0);
        }
    } else if (objectId != previous) {
        ObjectInfoInterface* info = AIInfoOf(targetObject);
        const char* name = info ? info->GetName() : nullptr;
        if (name) _ShowPilotText(0, 's', name, 0);
    }
    return false;
}

// ---- Navigation (the player's aircraft) ----

void AircraftAIClass::UpdateNavigation() {
    if (!_IsAirborne()) return;
    // Validation comes before the advance, because it can drop the leader and AdvanceWaypoint does
    // nothing while there is one.
    ValidateReferences();
    AdvanceWaypoint();
    if (assignedTargetId == -1 && targetId == -1 && g_AircraftLibrary.options.hudDisplay < 2) SearchNearestAirTarget();
    Waypoint* waypoint = nullptr;
    if (formationCommand) formationCommand->GetWaypoint(waypointIndex, reinterpret_cast<void**>(&waypoint));
    // The waypoint is fetched after AdvanceWaypoint, so one that has just become current is acted
    // on in the same pass. It stays null without a formation or when the index yields none.
    if (!waypoint) return;
    switch (static_cast<WaypointType>(waypoint->command)) {
    case WaypointType::OBJECTIVE_POINT: TakeRouteTarget(); break;
    case WaypointType::APPROACH:
    case WaypointType::LAND_LINEUP:
    case WaypointType::LAND_TOUCHDOWN: OnLandingWaypoint(); break;
    default: break;
    }
}

void AircraftAIClass::AdvanceWaypoint() {
    if (leaderObject || !formationCommand) return;
    // The last waypoint is never left: with five waypoints, index 4 returns here. An empty route
    // returns as well, since -1 >= 0 - 1.
    if (waypointIndex >= formationCommand->GetWaypointCount() - 1) return;
    // Index -1 means the route hasn't begun, so the step to waypoint 0 is taken without asking
    // whether anything was reached.
    if (waypointIndex != -1) {
        double position[3];
        _OwnPosition(position);
        if (!formationCommand->IsWaypointReached(waypointIndex, position)) return;
    }
    // The player sees numbers one above the index. On reaching index 2, text 1 is shown with 3,
    // and the setter below then shows text 2 with 4 for the next waypoint.
    if (_IsPlayersUnit()) _ShowPilotText(1, 'd', nullptr, waypointIndex + 1);
    SetWaypointIndexRaw(waypointIndex + 1);
}

void AircraftAIClass::SetWaypointIndexRaw(int index) {
    if (state == AI_OUT_OF_CONTROL) return;
    int old = waypointIndex;
    waypointIndex = index;
    // Silent when the route begins from -1 and when the index doesn't change, so telling the same
    // waypoint again gives no message.
    if (_IsPlayersUnit() && old != -1 && old != index) _ShowPilotText(2, 'd', nullptr, index + 1);
}

int AircraftAIClass::GetFormationStatus() { return formationCommand ? formationCommand->GetFormationStatus() : -1; }

int AircraftAIClass::GetFormationReply60() { return formationCommand ? formationCommand->SendCommand(60, -1, nullptr) : -1; }

void AircraftAIClass::TakeRouteTarget() {
    // A target already held, of either kind, is never replaced by the route's objective. That
    // makes the method harmless to call on every think, as _ThinkForPlayer may do.
    if (targetId != -1 || assignedTargetId != -1 || !formationCommand) return;
    int objective = formationCommand->GetObjectiveTarget();
    if (objective == -1) return;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    // A merely disabled objective is still taken; only damage beyond that rules it out. Update is
    // looser still and keeps an assigned target until it is destroyed.
    if (msn && msn->msnGetTargetDamageState(objective) > static_cast<int>(DamageState::DISABLED)) return;
    assignedTargetId = objective;
    ClearTarget();
}

// ---- The think cycle ----

void AircraftAIClass::Think() {
    if (!unitRecord) return;
    // This outranks every task, and the early return also leaves out AnnounceTask, so no more
    // configuration commands go to a lost aircraft.
    if (AIDamageAtLeast(unitRecord->damageState, DamageState::DESTROYED) || _CrewLost()) {
        SetState(AI_OUT_OF_CONTROL);
        return;
    }
    if (_IsPlayersUnit())
        _ThinkForPlayer();
    else
        _ThinkAsPilot();
    // Comes last because it reads the task that the thinking above may just have changed.
    AnnounceTask();
}

void AircraftAIClass::_ThinkForPlayer() {
    // Navigation runs first so that the index handed to the formation further down is already the
    // advanced one.
    if (_IsAirborne()) UpdateNavigation();
    thinkInterval = 0.2f;
    bool cleared = false;
    // Ground clearance is watched only under the autopilot. A nonzero answer means the pull-up
    // state has already been requested, and the rest of the think must not replace it.
    if (unitRecord->stateFlags & UNIT_AUTOPILOT) cleared = CheckGroundClearance() != 0;
    if (!formationCommand || cleared) return;
    // A busy state is entered again instead of choosing a new task. As with any SetState, a
    // refusal by the entry puts the pilot in HOLD.
    if (stateBusy) {
        SetState(state);
        return;
    }
    // The formation is told the index before it is asked for its task, so that the answer belongs
    // to the present waypoint.
    formationCommand->SetWaypointIndex(waypointIndex);
    int routeTask = formationCommand->GetTask(nullptr);
    if (routeTask != task) {
        switch (routeTask) {
        // For the player a route attack is an ordinary route with the objective designated. Since
        // order 1 is given for route task 3, the two numbers keep differing and this case runs
        // again on later thinks.
        case TASK_ROUTE_ATTACK:
            TakeRouteTarget();
            HandleOrder(TASK_ROUTE, 0);
            break;
        case TASK_TAKEOFF: HandleOrder(TASK_TAKEOFF, 0); break;
        case TASK_APPROACH:
        case TASK_LAND:
            OnLandingWaypoint();
            HandleOrder(routeTask, 0);
            break;
        default: HandleOrder(TASK_ROUTE, 0); break;
        }
    }
    switch (task) {
    case TASK_TAKEOFF:
        // A refused take-off roll returns 0 and leaves the pilot in HOLD; the route then moves on
        // to the next waypoint instead of asking for the roll again.
        if (!SetState(AI_TAKEOFF_ROLL)) SetWaypointIndex(waypointIndex + 1);
        break;
    case TASK_APPROACH: TaskApproach(); break;
    case TASK_LAND: TaskLand(); break;
    default: ResumeRoute(); break;
    }
}

void AircraftAIClass::_ThinkAsPilot() {
    if (AIDamageAtLeast(unitRecord->damageState, DamageState::DISABLED)) _Command(24);
    // Nonzero means the terrain pull-up was already requested through SetState; going on would
    // overwrite it with a task's state.
    if (CheckGroundClearance()) return;
    if (task == TASK_RETURN_TO_BASE) {
        TaskReturnToBase();
        return;
    }
    if (stateBusy) {
        // An engaged pilot first tries a fresh engagement decision, which sets the state itself
        // when it succeeds. Only if it gives 0, or the pilot isn't engaged, is the current state
        // entered again with the present target id.
        if (!(engaged && EngageAirTarget(-1, offensive, 1))) SetState(state, &targetId);
        return;
    }

    int routeTask = formationCommand ? formationCommand->GetTask(nullptr) : 0;
    AircraftRadarClass* radar = aircraft ? &aircraft->radar : nullptr;
    // The order of these branches is the priority: landing, free engagement in the air, then on
    // the ground, the leader's task, the route's task. A landing route therefore beats permission
    // to engage, and TASK_LAND is also begun as an approach.
    if (routeTask == TASK_APPROACH || routeTask == TASK_LAND) {
        HandleOrder(TASK_APPROACH, 0);
    } else if (freeEngage && engageAirAllowed && HasAirWeapons()) {
        HandleOrder(TASK_AIR_SWEEP, 0);
    } else if (freeEngage && engageGroundAllowed && HasGroundWeapons()) {
        HandleOrder(TASK_GROUND_ATTACK, 0);
    } else if (leaderObject) {
        // The leader's target is excluded from this pilot's radar, or nothing is (-1) when the
        // leader has no command interface.
        if (radar) radar->excludedId = leaderCommand ? leaderCommand->GetTargetId() : -1;
        int leaderTask = leaderCommand ? leaderCommand->GetTask(nullptr) : 0;
        if (leaderTask != task) HandleOrder(leaderTask, 0);
    } else if (routeTask != task) {
        HandleOrder(routeTask, 0);
    } else if (task == TASK_FREE) {
        // A lead whose route task is already its own keeps it: ordering free there would swap it
        // between route and free from one think to the next, the route order switching its radar
        // off and the free order dropping its engagement.
        HandleOrder(TASK_FREE, 0);
    }

    // Scans after the orders, which may change the radar, and after the exclusion above, but
    // before the task methods that follow.
    if (radar) radar->VisualScan();
    switch (task) {
    case TASK_ROUTE: TaskRoute(); break;
    case TASK_AIR_SWEEP: TaskAirSweep(); break;
    case TASK_ROUTE_ATTACK: TaskRouteAttack(); break;
    case TASK_GROUND_ATTACK: TaskGroundAttack(); break;
    case TASK_ORBIT: TaskOrbit(); break;
    case TASK_TAKEOFF: TaskTakeoff(); break;
    case TASK_APPROACH: TaskApproach(); break;
    case TASK_LAND: TaskLand(); break;
    default: ResumeRoute(); break;
    }
}

void AircraftAIClass::AnnounceTask() {
    // TASK_APPROACH isn't in this group, so an approaching aircraft still gets commands 16 and 17,
    // and the landing set only comes with TASK_LAND. The commands are sent again on every think,
    // not just when the task changes.
    if (task == TASK_TAXI || task == TASK_TAKEOFF || task == TASK_LAND) {
        _Command(15);
        if (task == TASK_TAKEOFF) _Command(18);
        if (task == TASK_LAND) _Command(19);
    } else {
        if (_IsAirborne()) _Command(16);
        _Command(17);
    }
    if (!_IsAirborne() && g_ObjectLibrary.lightLevel < 0.25f) _Command(27);
}

// ---- States ----

int AircraftAIClass::SetState(int newState, int* argument) {
    // The entry runs while state still holds the previous manoeuvre, which lets it see where the
    // pilot comes from.
    int result = _RunEntry(newState, argument);
    // No entry (-1) and a refused entry (0) end alike: the pilot holds and the caller gets 0.
    if (result == -1 || result == 0) {
        state = AI_HOLD;
        EnterHold(argument);
        result = 0;
    } else if (result != 2) {
        state = newState;
    }
    // The gun control is released on every call, even when the same state is entered again, so a
    // burst begun by the old state can't run on into the new one. The index may be -1 or beyond
    // this aircraft's values, hence both bounds.
    int trigger = GunTriggerControl();
    if (aircraft && aircraft->controlValues && trigger >= 0 && aircraft->controlValueCount > trigger)
        aircraft->controlValues[trigger] = 0.0f;
    return result;
}

// The store release command (index 17 of the control list) is not what a gun reads: a gun fires
// while the control named by its InputName is on.
int AircraftAIClass::GunTriggerControl() { return g_ControlBindings.FindByName("FIRE_PRIMARY_GUN"); }

// A new state needs a case here and one in FlyState. Without the first, SetState turns it into
// HOLD; without the second, it is entered but flown as HOLD.
int AircraftAIClass::_RunEntry(int newState, int* argument) {
    switch (newState) {
    case AI_HOLD: return EnterHold(argument);
    case AI_ROUTE: return EnterRoute(argument);
    case AI_FORMATION: return EnterFormation(argument);
    case AI_GUN_ATTACK: return EnterGunAttack(argument);
    case AI_ROCKET_AIR_ATTACK: return EnterRocketAirAttack(argument);
    case AI_RQIRM_ATTACK: return EnterRearInfraredAttack(argument);
    case AI_ASIRM_ATTACK: return EnterAllAspectInfraredAttack(argument);
    case AI_RHM_ATTACK: return EnterRadarMissileAttack(argument);
    case AI_PURSUIT: return EnterPursuit(argument);
    case AI_CLOSE_PURSUIT: return EnterClosePursuit(argument);
    case AI_VERTICAL_RECOVERY: return EnterVerticalRecovery(argument);
    case AI_DEFENSIVE_TURN: return EnterDefensiveTurn(argument);
    case AI_BREAK_TURN: return EnterBreakTurn(argument);
    case AI_HARD_TURN: return EnterHardTurn(argument);
    case AI_STALL_RECOVERY: return EnterStallRecovery(argument);
    case AI_ESCORT_ATTACK: return EnterEscortAttack(argument);
    case AI_RELEASE_RUN: return EnterReleaseRun(argument);
    case AI_LEVEL_BOMB: return EnterLevelBomb(argument);
    case AI_DIVE_BOMB: return EnterDiveBomb(argument);
    case AI_ROCKET_ATTACK: return EnterRocketAttack(argument);
    case AI_STRAFE: return EnterStrafe(argument);
    case AI_ANTI_RADAR_ATTACK: return EnterAntiRadarAttack(argument);
    case AI_GUIDED_ATTACK: return EnterGuidedAttack(argument);
    case AI_TAXI: return EnterTaxi(argument);
    case AI_TURN_ON_SPOT: return EnterTurnOnSpot(argument);
    case AI_HOLD_ON_GROUND: return EnterHoldOnGround(argument);
    case AI_TAKEOFF_ROLL: return EnterTakeoffRoll(argument);
    case AI_CLIMB_AFTER_TAKEOFF: return EnterClimbAfterTakeoff(argument);
    case AI_APPROACH: return EnterApproach(argument);
    case AI_FINAL: return EnterFinal(argument);
    case AI_ROLLOUT: return EnterRollout(argument);
    case AI_TERRAIN_PULLUP: return EnterTerrainPullup(argument);
    case AI_OUT_OF_CONTROL: return EnterOutOfControl(argument);
    case AI_RETURN: return EnterReturn(argument);
    case AI_ORBIT: return EnterOrbit(argument);
    case AI_CATAPULT: return EnterCatapult(argument);
    // The long-range states 20 to 22 end here, so SetState(20) leaves the pilot in AI_HOLD and
    // returns 0.
    default: return -1;
    }
}

int AircraftAIClass::FlyState() {
    // Without an aircraft or body no step runs, and FinishControls is skipped as well, since there
    // is nothing to steer.
    if (!aircraft || !unitRecord || !unitRecord->body) return 0;
    switch (state) {
    case AI_ROUTE: FlyRoute(); break;
    case AI_FORMATION: FlyFormation(); break;
    case AI_GUN_ATTACK: FlyGunAttack(); break;
    case AI_ROCKET_AIR_ATTACK: FlyRocketAirAttack(); break;
    case AI_RQIRM_ATTACK: FlyRearInfraredAttack(); break;
    case AI_ASIRM_ATTACK: FlyAllAspectInfraredAttack(); break;
    case AI_RHM_ATTACK: FlyRadarMissileAttack(); break;
    case AI_PURSUIT: FlyPursuit(); break;
    case AI_CLOSE_PURSUIT: FlyClosePursuit(); break;
    case AI_VERTICAL_RECOVERY: FlyVerticalRecovery(); break;
    case AI_DEFENSIVE_TURN: FlyDefensiveTurn(); break;
    case AI_BREAK_TURN:
    case AI_HARD_TURN: FlyHardTurn(); break;
    case AI_STALL_RECOVERY: FlyStallRecovery(); break;
    case AI_ESCORT_ATTACK: FlyEscortAttack(); break;
    case AI_RELEASE_RUN: FlyReleaseRun(); break;
    case AI_LEVEL_BOMB: FlyLevelBomb(); break;
    case AI_DIVE_BOMB: FlyDiveBomb(); break;
    case AI_ROCKET_ATTACK: FlyRocketAttack(); break;
    case AI_STRAFE: FlyStrafe(); break;
    case AI_ANTI_RADAR_ATTACK: FlyAntiRadarAttack(); break;
    case AI_GUIDED_ATTACK: FlyGuidedAttack(); break;
    case AI_TAXI: FlyTaxi(); break;
    case AI_TURN_ON_SPOT: FlyTurnOnSpot(); break;
    case AI_HOLD_ON_GROUND: FlyHoldOnGround(); break;
    case AI_TAKEOFF_ROLL: FlyTakeoffRoll(); break;
    case AI_CLIMB_AFTER_TAKEOFF: FlyClimbAfterTakeoff(); break;
    case AI_APPROACH: FlyApproach(); break;
    case AI_FINAL: FlyFinal(); break;
    case AI_ROLLOUT: FlyRollout(); break;
    case AI_TERRAIN_PULLUP: FlyTerrainPullup(); break;
    case AI_OUT_OF_CONTROL: FlyOutOfControl(); break;
    case AI_RETURN: FlyReturn(); break;
    case AI_ORBIT: FlyOrbit(); break;
    case AI_CATAPULT: FlyCatapult(); break;
    default: FlyHold(); break;
    }
    FinishControls();
    return 0;
}

// ---- Weapons and the radio ----

uint32_t AircraftAIClass::HasAirWeapons() { return aircraft ? aircraft->availableWeapons & AIR_WEAPON_BITS : 0; }

// The masks 0x3b and 0xc7 share the bits 0x1 and 0x2, so a weapon with either of them counts for
// both kinds of attack. When both are allowed, _ThinkAsPilot asks about air weapons first and the
// air sweep wins.
uint32_t AircraftAIClass::HasGroundWeapons() { return aircraft ? aircraft->availableWeapons & GROUND_WEAPON_BITS : 0; }

bool AircraftAIClass::MaySpeak() {
    if (state == AI_OUT_OF_CONTROL || !unitRecord) return false;
    // A disabled aircraft may still speak; anything worse is silent.
    if (static_cast<int>(unitRecord->damageState) > static_cast<int>(DamageState::DISABLED)) return false;
    if (_CrewLost() || _IsPlayersUnit()) return false;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    // Only pilots on the player's side are heard, and without a mission interface nobody is.
    return msn && msn->msnGetRelationToPlayer(unitRecord->self) == ALIGNMENT_SAME_SIDE;
}

void AircraftAIClass::MakeRadioCall(int code) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (code == 48) {
        // The first engaging call goes out even in a busy state. Once its flag is used up, further
        // ones are made only while the state isn't busy.
        if (!(radioFlags & RADIO_ENGAGING) && stateBusy) return;
        radioFlags &= ~RADIO_ENGAGING;
        if (MaySpeak() && msn) msn->msnPlaySpeechConcept(_OwnId(), -1, 48);
    } else if (code == 61) {
        if (!(radioFlags & RADIO_FUEL_LOW)) return;
        radioFlags &= ~RADIO_FUEL_LOW;
        // Concept 86 is tried first, and 61 is played only when that returns 0. The flag is
        // already cleared by then, so neither is tried again on this flight.
        if (MaySpeak() && msn && msn->msnPlaySpeechConcept(_OwnId(), -1, 86) == 0) msn->msnPlaySpeechConcept(_OwnId(), -1, 61);
    }
}

void AircraftAIClass::_RadioCallOrConcept(int call, int speechConcept) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!MaySpeak() || !msn) return;
    if (msn->msnRadioMessage(_OwnId(), -1, call, nullptr) == 0) msn->msnPlaySpeechConcept(_OwnId(), -1, speechConcept);
}

// ---- Small answers about the own aircraft ----

int AircraftAIClass::_OwnId() { return unitRecord && unitRecord->self ? unitRecord->self->GetId() : -1; }

// The pilot flies every aircraft that is not player-flown as its own, the player's too when the
// ForceAIPilot option has taken it from his hands; for the aircraft the player flies it is the
// autopilot and navigator only (AI control included: the person still holds the aircraft).
bool AircraftAIClass::_IsPlayersUnit() { return _IsPlayerFlown(); }

bool AircraftAIClass::_IsPlayerFlown() { return unitRecord && (unitRecord->stateFlags & UNIT_PLAYER_CONTROL); }

bool AircraftAIClass::_IsAirborne() { return aircraft && (aircraft->flightFlags & FLIGHT_AIRBORNE); }

bool AircraftAIClass::_CrewLost() { return aircraft && (aircraft->flightFlags & FLIGHT_CREW_LOST); }

bool AircraftAIClass::_IsFlying() { return _IsAirborne() && state != AI_OUT_OF_CONTROL; }

int AircraftAIClass::_Command(int code, int argument, void* data) {
    // Without a command interface the answer is 0, which a caller can't tell from a command
    // answered with 0.
    return ownCommand ? ownCommand->SendCommand(code, argument, data) : 0;
}

void AircraftAIClass::_OwnPosition(double out[3]) {
    // Without a body the position is the world origin, not an error, so a caller that measures
    // distances must know that a body exists.
    for (int i = 0; i < 3; ++i) out[i] = unitRecord && unitRecord->body ? unitRecord->body->position[i] : 0.0;
}

void AircraftAIClass::_HoldWhereStanding() {
    _OwnPosition(destination);
    desiredHeading = unitRecord ? unitRecord->heading : 0.0f;
}

void AircraftAIClass::_SetRadarMode(int mode) {
    if (aircraft) aircraft->radar.RequestMode(mode);
}

void AircraftAIClass::_Quiet(int mode) {
    // The player's own radar mode and target are left alone; only a pilot flying for itself is
    // silenced.
    if (_IsPlayersUnit()) return;
    _SetRadarMode(mode);
    ClearTarget();
}

void AircraftAIClass::_SetAsleep() {
    if (unitRecord && unitRecord->self)
        unitRecord->self->SetFlags(unitRecord->self->GetFlags() | g_ObjectLibrary.flags.asleep);
}

float AircraftAIClass::_AIThrottle() { return aircraft ? aircraft->flightControl.GetAIThrottle() : 0.85f; }

void AircraftAIClass::_DefaultLimits() {
    // Both limits are read from the configuration again on each call, replacing whatever narrower
    // or wider values were in force.
    pitchLimit = g_AircraftConfiguration.controlLaws.maxPitchForAltitude;
    bankLimit = g_AircraftConfiguration.controlLaws.maxRollForHeading;
}
