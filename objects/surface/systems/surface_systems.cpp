/*
 * Builds the runtime object for each system record and drives the moving parts of radars and
 * engines. CreateSurfaceSystem chooses the class from the record's systemType, and the radar and
 * engine constructors cast the record on the strength of that choice, so the tag must match the
 * real record type. FindSurfaceSystem walks a unit's components to find such an object again. Per
 * update, a radar turns its antenna node, and an engine places its exhaust emitter and keeps its
 * sound requested.
 */
#include "objects/surface/systems/surface_systems.h"

#include <cstring>

#include "core/containers.h"
#include "interfaces/graphics_objects.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/systems/deck_systems.h"
#include "objects/surface/systems/weapon_systems.h"
#include "core/angles.h"

namespace {

constexpr float TWO_PI = 6.2831855f;
// The engine sound's slot among the unit's sound slots.
constexpr int ENGINE_SOUND_SLOT = 0;

}  // namespace

ObjectSystemClass* CreateSurfaceSystem(SystemData* data, UnitState* state) {
    if (!data || !state) return nullptr;
    switch (data->systemType) {
    case GROUND_SYSTEM_ENGINE: return new EngineSystemClass(data, state);
    case GROUND_SYSTEM_GUN: return new GunSystemClass(data, state);
    case GROUND_SYSTEM_MISSILE: return new MissileLauncherClass(data, state);
    case GROUND_SYSTEM_RADAR: return new RadarSystemClass(data, state);
    case GROUND_SYSTEM_FLIGHT_DECK: return new FlightDeckSystemClass(data, state);
    case GROUND_SYSTEM_CATAPULT: return new CatapultSystemClass(data, state);
    case GROUND_SYSTEM_ARRESTER_CABLE: return new ArresterCableSystemClass(data, state);
    default: return nullptr;
    }
}

void GroundComponentClass::Destroy(int explode, int) {
    if (!active) return;
    // A surface unit's parts never announce their loss one by one; its state packet carries it.
    ObjectComponentClass::Destroy(explode, 0);
    owner->stateFlags |= UNIT_BURNING;
}

ObjectSystemClass* FindSurfaceSystem(const PointerArrayClass& components, int kind, int skip) {
    for (int c = 0; c < components.count; ++c) {
        ObjectComponentClass* component = static_cast<ObjectComponentClass*>(components.Get(c));
        if (!component || !component->IsActive()) continue;
        for (int s = 0; s < component->GetSystemCount(); ++s) {
            ObjectSystemClass* system = component->GetSystem(s);
            // skip is lowered only when the kind matches, because the test stops earlier
            // otherwise. With skip 0 the first match is returned, with 1 the second. Systems of
            // inactive components are not counted, so the numbering shifts when a component is
            // lost.
            if (system && system->GetTypeValue() == kind && skip-- == 0) return system;
        }
    }
    return nullptr;
}

RadarSystemClass::RadarSystemClass(SystemData* systemData, UnitState* state)
    : ObjectSystemClass(systemData, state), record(static_cast<const RadarSystemData*>(systemData)) {
    sweepPhase = RandomFloat(1.0f);
}

void RadarSystemClass::UpdateVisuals() {
    if (!owner->model) return;
    // The phase is in turns, not radians: 0.25 turns per second over a frame of 0.02 seconds adds
    // 0.005, or 1.8 degrees.
    sweepPhase += record->scanRate * owner->dt;
    sweepPhase = WrapPhase(sweepPhase);
    if (record->yawNodeId != -1) owner->model->RotateNodeZ(record->yawNodeId, sweepPhase * TWO_PI);
}

EngineSystemClass::EngineSystemClass(SystemData* systemData, UnitState* state)
    : ObjectSystemClass(systemData, state), record(static_cast<const EngineSystemData*>(systemData)) {}

void EngineSystemClass::UpdateState() {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    if ((owner->stateFlags & UNIT_WRECKED) || record->exhaustEmitterType == -1) {
        exhaustHandle = PARTICLE_HANDLE_NONE;
        return;
    }
    // A local copy, so the position and scale set below do not alter the library's shared
    // placement.
    ParticlePlacement placement = g_ObjectLibrary.placement;
    owner->body->BodyPointToWorld(placement.position, record->exhaustPosition);
    placement.scale = record->exhaustEmitterSize;
    // The handle belongs to an emitter of the earlier type, so it must be cleared before the start
    // call below receives it; exhaustType is updated only afterwards for the same comparison next
    // time.
    if (record->exhaustEmitterType != exhaustType) exhaustHandle = PARTICLE_HANDLE_NONE;
    if (pts) pts->ptsStartEmitter(&exhaustHandle, record->exhaustEmitterType, &placement, 0.0f);
    exhaustType = record->exhaustEmitterType;
}

void EngineSystemClass::UpdateVisuals() { owner->sounds[ENGINE_SOUND_SLOT].request = UNIT_SOUND_KEEP_PLAYING; }
