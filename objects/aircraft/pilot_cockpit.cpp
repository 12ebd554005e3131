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
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"

namespace {

constexpr float HEAD_SHOWN_DISTANCE_SQUARED = 100.0f * 100.0f;

}  // namespace

PilotCockpitClass::PilotCockpitClass(SeatData* seatData, UnitState* state) : ObjectSystemClass(seatData, state), seat(seatData) {
    lookTimer = RandomFloat(g_AircraftConfiguration.headMovement.checkRate);
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!seat || !gfx) return;
    if (seat->showPilot) {
        if (seat->pilotModelType != -1) figure = gfx->gfxCreateModel(seat->pilotModelType);
        if (!figure && g_AircraftLibrary.defaultPilotModel != -1) figure = gfx->gfxCreateModel(g_AircraftLibrary.defaultPilotModel);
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
    if (!aircraft->IsPlayerFlown() && !aircraft->IsReplica()) {
        bool lost = damage > disabled ||
                    (damage == disabled && ((owner->stateFlags & UNIT_BURNING) || (flight && flight->stallMeasure > 0.0f)));
        if (lost) aircraft->flightFlags |= FLIGHT_CREW_LOST;
    }
    if ((aircraft->flightFlags & FLIGHT_CREW_LOST) && !crewLossHandled) {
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
        Disable(1, 1);
        return;
    }
    const PilotHeadMovement& head = g_AircraftConfiguration.headMovement;
    if (headVisible && seat->showPilot && figure) {
        lookTimer += owner->dt;
        if (head.checkRate > 0.0f) {
            while (lookTimer > head.checkRate) {
                lookTimer -= head.checkRate;
                _ChooseLook();
            }
        }
    }
    pitchBudget += head.panPitchRate * owner->dt;
    yawBudget += head.panYawRate * owner->dt;
}

void PilotCockpitClass::_ChooseLook() {
    if (lookMode != LOOK_AHEAD) {
        previousLookMode = lookMode;
        lookMode = LOOK_AHEAD;
        return;
    }
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    const PilotHeadMovement& head = g_AircraftConfiguration.headMovement;
    if (aircraft->pilot.GetTargetId() != -1 && PercentChance(head.lookTargetChance)) {
        lookMode = LOOK_DOWN;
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
    if (!seat || !seat->showPilot || !figure) return;
    headVisible = !crewLossHandled && owner->cameraDistanceSquared < HEAD_SHOWN_DISTANCE_SQUARED;
}

int PilotCockpitClass::Disable(int explode, int notify) {
    if (!IsOperational()) return 0;
    AircraftClass* aircraft = AircraftOf(owner);
    if (aircraft) aircraft->flightFlags |= FLIGHT_CREW_LOST;
    if (explode && seat && seat->canopyNode >= 0 && owner->model) owner->model->ShowNode(seat->canopyNode, 0);
    int result = ObjectSystemClass::Disable(explode, notify);
    headVisible = 0;
    if (aircraft && aircraft->IsPlayerFlown()) {
        if (g_ObjectLibrary.obj) g_ObjectLibrary.obj->objSetPlayerObject(-1);
        if (g_ObjectLibrary.vmg) g_ObjectLibrary.vmg->vmgSelectView(g_ObjectLibrary.deathViewIndex, 0);
    }
    return result;
}
