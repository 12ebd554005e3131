/*
 * Runs one crew seat in two steps: the state step detects the loss of the crew and picks where to
 * look, and the visual step draws the figure and turns its head. They share lookMode, which
 * _ChooseLook sets on a timer and _TurnHead may end, and the pan budgets, which grow in the state
 * step and are spent by the turn. A crew loss found in the state step is reported as an ejection
 * and then passes through Disable, which can also be called directly.
 */
#include "objects/aircraft/pilot_cockpit.h"

#include <cstring>

#include "core/chance.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/vmg.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/crew_figure.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/debris.h"
#include "objects/framework/object_library.h"

namespace {

// Squared so that it compares with cameraDistanceSquared without a square root.
constexpr float HEAD_SHOWN_DISTANCE_SQUARED = 100.0f * 100.0f;

}  // namespace

PilotCockpitClass::PilotCockpitClass(SeatData* seatData, UnitState* state) : ObjectSystemClass(seatData, state), seat(seatData) {
    // The random start keeps seats created together from changing their look in the same step.
    lookTimer = RandomFloat(g_AircraftConfiguration.headMovement.checkRate);
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!seat || !gfx) return;
    if (seat->showPilot) {
        // The default model stands in both when the seat names no model and when creating the
        // named one fails. The head node is taken from the same source as the model, because a
        // node number only fits its own model.
        if (seat->pilotModelType != -1) figure = gfx->gfxCreateModel(seat->pilotModelType);
        if (figure) {
            headNode = seat->pilotHeadNode;
        } else if (g_AircraftLibrary.defaultPilotModel != -1) {
            figure = gfx->gfxCreateModel(g_AircraftLibrary.defaultPilotModel);
            headNode = g_AircraftLibrary.defaultPilotHeadNode;
        }
    }
    if (seat->seatModelType != -1) seatModel = gfx->gfxCreateModel(seat->seatModelType);
    headVisible = figure != nullptr;
}

PilotCockpitClass::~PilotCockpitClass() {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (gfx && seatModel) gfx->gfxDestroyModel(&seatModel);
    if (gfx && figure) gfx->gfxDestroyModel(&figure);
}

void PilotCockpitClass::UpdateState() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft || !seat) return;
    AircraftFlightState* flight = FlightStateOf(owner);
    int damage = static_cast<int>(owner->damageState);
    int disabled = static_cast<int>(DamageState::DISABLED);
    // Damage decides the loss only for aircraft that are neither the player's nor replicas; for
    // those the flag has to be set by other means, such as Disable.
    if (!aircraft->IsPlayerFlown() && !aircraft->IsReplica()) {
        // Damage beyond DISABLED is enough by itself; at exactly DISABLED the aircraft must also
        // be burning or stalled.
        bool lost = damage > disabled ||
                    (damage == disabled && ((owner->stateFlags & UNIT_BURNING) || (flight && flight->stallMeasure > 0.0f)));
        if (lost) aircraft->flightFlags |= FLIGHT_CREW_LOST;
    }
    // The flag belongs to the aircraft and crewLossHandled to the seat, so each seat reacts to a
    // shared loss, and does so once.
    if ((aircraft->flightFlags & FLIGHT_CREW_LOST) && !crewLossHandled) [[unlikely]] {
        if (MissionControlInterface* msn = g_ObjectLibrary.msn) {
            MissionEvent event;
            std::memset(&event, 0, sizeof event);
            event.type = EVENT_EJECTED;
            event.count = 1;
            event.actor = aircraft->GetId();
            event.second = -1;
            event.weapon = -1;
            event.position[0] = aircraft->body.position[0];
            event.position[1] = aircraft->body.position[1];
            msn->msnAddEvent(&event);
        }
        crewLossHandled = 1;
        headVisible = 0;
        // Must be set before the call to Disable, which reads it to choose between the death view
        // and releasing the player object.
        crewLeft = 1;
        Disable(1, 1);
        return;
    }
    const PilotHeadMovement& head = g_AircraftConfiguration.headMovement;
    if (headVisible && seat->showPilot && figure) {
        lookTimer += owner->dt;
        if (head.checkRate > 0.0f) {
            // Catches up on a long step: with a checkRate of 2 and a timer at 5 it chooses twice
            // and leaves 1. A checkRate of 0 would never let the loop end, hence the test above.
            while (lookTimer > head.checkRate) {
                lookTimer -= head.checkRate;
                _ChooseLook();
            }
        }
    }
    // Several state steps may pass between two visual ones, so the permitted turn is summed up
    // here until _TurnHead uses it.
    pitchBudget += head.panPitchRate * owner->dt;
    yawBudget += head.panYawRate * owner->dt;
}

void PilotCockpitClass::_ChooseLook() {
    // Every other look is followed by a spell of looking ahead. The look just ended is remembered
    // so that scans can change sides and looks down or at the camera are not picked twice running
    // by their own chances.
    if (lookMode != LOOK_AHEAD) {
        previousLookMode = lookMode;
        lookMode = LOOK_AHEAD;
        return;
    }
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    const PilotHeadMovement& head = g_AircraftConfiguration.headMovement;
    // The order is a priority, and each chance is rolled only if the branches before it failed:
    // with 50 for the target and 50 for the ground, both conditions met, the ground is chosen
    // about 25 times in 100.
    if (aircraft->pilot.GetTargetId() != -1 && PercentChance(head.lookTargetChance)) {
        // at the target while the radar's contact is fresh, else down at the scope
        lookMode = aircraft->radar.contactFresh ? LOOK_AT_TARGET : LOOK_DOWN;
    } else if (flight && flight->heightAboveGround < head.lookGroundMinAlt && PercentChance(head.lookGroundChance)) {
        lookMode = LOOK_AT_GROUND;
    } else if (flight && flight->loadFactor > head.lookTurnMinG && PercentChance(head.lookTurnChance)) {
        lookMode = LOOK_INTO_TURN;
    } else if (PercentChance(head.lookScanChance)) {
        if (previousLookMode == LOOK_SCAN_OTHER_SIDE) lookMode = LOOK_SCAN_ONE_SIDE;
        else if (previousLookMode == LOOK_SCAN_ONE_SIDE) lookMode = LOOK_SCAN_OTHER_SIDE;
        else lookMode = PercentChance(50) ? LOOK_SCAN_ONE_SIDE : LOOK_SCAN_OTHER_SIDE;
    } else if (previousLookMode != LOOK_DOWN && PercentChance(head.lookDownChance)) {
        lookMode = LOOK_DOWN;
    } else if (previousLookMode != LOOK_AT_CAMERA && PercentChance(head.lookCameraChance)) {
        lookMode = LOOK_AT_CAMERA;
    } else {
        lookMode = LOOK_AHEAD;
    }
}

void PilotCockpitClass::UpdateVisuals() {
    if (!IsOperational() || !seat || !seat->showPilot || !figure) return;
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft) return;
    // UpdateState reads this too, so a seat too far from the camera also stops choosing new looks.
    headVisible = !crewLossHandled && owner->cameraDistanceSquared < HEAD_SHOWN_DISTANCE_SQUARED;
    // From the player's own seat the figure would fill the cockpit view, whoever flies the
    // aircraft (under the AI pilot too).
    if (aircraft->viewedFromInside && aircraft->cockpitView.seatIndex == seat->seatIndex) return;
    DrawCrewFigure(owner, figure, seatModel, seat->position, seat->seatPosition);
    // With no time passing the head does not turn, but its last angles are still applied to the
    // figure below.
    if (headVisible && owner->dt > 0.0f) _TurnHead(aircraft);
    SetFigureHead(figure, headNode, headYaw, headPitch);
}

void PilotCockpitClass::_TurnHead(AircraftClass* aircraft) {
    const PilotHeadMovement& limits = g_AircraftConfiguration.headMovement;
    AircraftFlightState* flight = FlightStateOf(owner);
    float loadFactor = flight ? flight->loadFactor : 1.0f;
    // The resting pitch grows with the load: at a load factor of 3 it is three times
    // lookTurnAngle. Looks that set no pitch of their own use it, the scans included.
    float targetYaw = 0.0f, targetPitch = limits.lookTurnAngle * loadFactor;
    bool endsWhenReached = lookMode == LOOK_SCAN_ONE_SIDE || lookMode == LOOK_SCAN_OTHER_SIDE;
    float world[3];
    bool hasDirection = false;
    switch (lookMode) {
    case LOOK_DOWN:
        targetPitch = limits.pitchDownLimit;
        break;
    case LOOK_AT_GROUND:
        world[0] = world[1] = 0.0f;
        world[2] = -1.0f;
        hasDirection = true;
        break;
    case LOOK_AT_TARGET: {
        GameObjectInterface* target = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(aircraft->pilot.GetTargetId()) : nullptr;
        void* found = nullptr;
        if (target && target->QueryObjectInterface(OBJIF_MOTION, &found) && found) {
            double position[3];
            static_cast<ObjectMotionInterface*>(found)->GetPosition(position);
            // The difference is taken in double before narrowing, since float would lose small
            // distances between large world coordinates.
            for (int i = 0; i < 3; ++i) world[i] = static_cast<float>(position[i] - owner->body->position[i]);
            hasDirection = true;
        } else {
            // Without a target position the head goes back to its resting angles, and the look
            // ends once it gets there.
            endsWhenReached = true;
        }
        break;
    }
    case LOOK_AT_CAMERA:
        for (int i = 0; i < 3; ++i) world[i] = -owner->cameraVector[i];
        hasDirection = true;
        break;
    case LOOK_SCAN_ONE_SIDE: targetYaw = -limits.yawLimit; break;
    case LOOK_SCAN_OTHER_SIDE: targetYaw = limits.yawLimit; break;
    default: break;
    }
    if (hasDirection) {
        float body[3];
        // Head angles are relative to the aircraft, so the world direction is turned into body
        // axes first.
        owner->body->WorldToBody(body, world);
        HeadAnglesToward(body, &targetYaw, &targetPitch);
    }
    bool reached = TurnHeadToward(limits, targetYaw, targetPitch, pitchBudget, yawBudget, &headYaw, &headPitch);
    // What the turn did not use is dropped, not saved for the next one.
    pitchBudget = yawBudget = 0.0f;
    if (reached && endsWhenReached) {
        previousLookMode = lookMode;
        lookMode = LOOK_AHEAD;
        // Gives a finished scan a full checkRate of looking ahead before the next choice.
        lookTimer = 0.0f;
    }
}

int PilotCockpitClass::Disable(int explode, int notify) {
    // A second call does nothing and returns 0, so the canopy and the view change are handled
    // once.
    if (!IsOperational()) return 0;
    AircraftClass* aircraft = AircraftOf(owner);
    if (aircraft) aircraft->flightFlags |= FLIGHT_CREW_LOST;
    // The canopy leaves the aircraft where it can be seen go.
    if (explode && seat && seat->canopyNode >= 0 && owner->model) {
        // An aircraft that is not being drawn just has the node hidden, so the canopy is missing
        // when it comes into view.
        if (owner->stateFlags & UNIT_DRAWN)
            ThrowModelNode(owner, seat->canopyNode);
        else
            owner->model->ShowNode(seat->canopyNode, 0);
    }
    int result = ObjectSystemClass::Disable(explode, notify);
    headVisible = 0;
    if (aircraft && aircraft->IsPlayerFlown()) {
        if (!crewLeft)
            PlayerUnitClass::ShowDeathView(aircraft->id);
        else if (g_ObjectLibrary.obj)
            g_ObjectLibrary.obj->objSetPlayerObject(-1);
    }
    return result;
}
