/*
 * Turns the names in an aircraft type's data into ids and derives the values that need the loaded
 * model. LoadTypeResources builds one ResourcePass and hands it down: sounds first, then each
 * component and its systems, then the component orders, the rest attitude and the flexible guns.
 * The last two read results that binding stores, namely the wheel positions and the gunner station
 * nodes, so they must follow it. An id that cannot be resolved becomes -1. While binding, the pass
 * also gathers the largest sound range, which is stored at the very end.
 */
#include "objects/aircraft/type_resources.h"

#include <cmath>
#include <cstring>

#include "interfaces/aircraft_types.h"
#include "interfaces/gfx.h"
#include "interfaces/host_objects.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/cockpit_data.h"
#include "objects/aircraft/sound_names.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/unit_state.h"

namespace {

// What one resource pass works with.
struct ResourcePass {
    AircraftTypeEntry* entry;
    // -1 without the graphics interface or when the model did not load. Node lookups then give -1
    // too.
    int modelType;
    ModelClass* master;       // null without a model
    Vector3 origin;           // the reference point in model space
    // Grows through _RaiseRange while sounds and rounds are resolved, so it is final only after
    // the last component is bound.
    float maxRangeSquared;
};

// An empty name counts as "no node" and never reaches the model lookup, so callers can pass
// optional names unchecked and test the result for -1.
int _FindNode(const ResourcePass& pass, const char* name) {
    if (pass.modelType == -1 || !name || !*name) return -1;
    return FindModelNode(pass.modelType, name);
}

int _FindEmitter(const char* name) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    return pts && name && *name ? pts->ptsFindEmitterType(name) : -1;
}

// Clears an id the model lacks, so later code can take any id other than -1 as playable. Without a
// model nothing can be checked and the id stays as it was read.
void _TestAnimation(const ResourcePass& pass, int32_t* animation) {
    if (pass.master && *animation != -1 && !pass.master->HasAnimation(*animation)) *animation = -1;
}

// Keeps the square so that ranges can be compared with squared distances. Ranges of 300 and then
// 200 leave 90000, since 40000 is smaller.
void _RaiseRange(ResourcePass& pass, int sound) {
    SoundInterface* snd = g_ObjectLibrary.snd;
    if (!snd || sound == -1) return;
    float range = snd->sndGetSoundRange(sound);
    if (range * range > pass.maxRangeSquared) pass.maxRangeSquared = range * range;
}

// Gives the node's place relative to the aircraft's reference point. A missing model or node gives
// zeros, which is the reference point itself, so a caller that must tell the two apart has to test
// the node for -1.
void _NodePosition(const ResourcePass& pass, int node, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (!pass.master || node == -1) return;
    double world[3] = {0.0, 0.0, 0.0};
    pass.master->GetNodeWorldPosition(node, world);
    out[0] = static_cast<float>(world[0]) - pass.origin.x;
    out[1] = static_cast<float>(world[1]) - pass.origin.y;
    out[2] = static_cast<float>(world[2]) - pass.origin.z;
}

// The overlay is loaded now and switched off, so the undamaged look is the starting state.
void _PrepareDamagedLook(const ResourcePass& pass, int node) {
    if (!pass.master || node == -1) return;
    pass.master->LoadDamagedOverlay(node);
    pass.master->ShowDamagedOverlay(node, 0);
}

void _ResolveSounds(ResourcePass& pass) {
    AircraftSoundNames* sounds = pass.entry->sounds;
    if (!sounds) return;
    const AircraftSoundNames& base = g_AircraftConfiguration.baseSounds;
    SoundInterface* snd = g_ObjectLibrary.snd;
    for (int i = 0; i < AIRCRAFT_SOUNDS; ++i) {
        // The base sound is the fallback: it stays when the type names no sound of its own or when
        // there is no sound interface.
        int id = base.ids[i];
        if (*sounds->names[i] && snd) {
            id = snd->sndGetSoundId(sounds->names[i]);
            // The name is not known yet, so it is added with the base sound's id as the third
            // argument, and the call can write the new id. Without a base sound the id stays -1.
            if (id == -1 && base.ids[i] != -1) snd->sndAddSound(&id, sounds->names[i], base.ids[i]);
        }
        sounds->ids[i] = id;
        // Of this table only the three engine sounds count towards the type's range. The guns'
        // firing sounds are added later by _BindBullet.
        if (i == SOUND_ENGINE || i == SOUND_AFTERBURNER || i == SOUND_DAMAGED_ENGINE) _RaiseRange(pass, id);
    }
}

// Resets both outputs first, so an empty name, an unknown round or a missing list leaves -1 and
// null rather than values from an earlier pass. A round that is found also raises the range by its
// firing sound.
void _BindBullet(ResourcePass& pass, const char* name, int32_t* index, BulletTypeEntry** entry) {
    *index = -1;
    *entry = nullptr;
    BulletTypeListInterface* bullets = g_ObjectLibrary.bulletTypeList;
    if (!bullets || !*name) return;
    *index = bullets->FindBulletType(name);
    if (*index == -1) return;
    void* found = nullptr;
    *entry = bullets->GetBulletType(*index, &found);
    if (*entry) _RaiseRange(pass, (*entry)->firingSound);
}

// A retractable gear down (1) or up (0): its animation, or the strut turned from its saved
// orientation; then the model's transforms.
void _PoseGear(const ResourcePass& pass, const LandingGearData* gear, const float saved[9], float extension) {
    // The animation wins over the strut node when a gear has both. The model must exist here;
    // _MeasureGear returns early without one.
    if (gear->animation != -1) {
        pass.master->SetAnimationTime(gear->animation, extension);
    } else if (gear->modelNode != -1) {
        Matrix3 orientation;
        std::memcpy(orientation.m, saved, sizeof orientation.m);
        // Each pose starts from the saved orientation, so turns do not add up over repeated calls.
        // Extension 1 turns by the full maxDeflection and 0 gives the saved orientation back.
        orientation = MatrixRotateX(orientation, gear->maxDeflection * extension);
        pass.master->SetNodeOrientation(gear->modelNode, orientation.m);
    }
    // The node positions read next depend on this pose, so the transforms must be brought up to
    // date first.
    pass.master->UpdateTransforms();
}

// Poses the model down and up and averages the wheel nodes in each pose. It starts from fallbacks
// that hold when there is no model or no wheel node: both wheel positions at the gear's centre and
// an identity orientation. The gear's node and animation ids must already be resolved, because
// they decide how the gear is posed.
void _MeasureGear(const ResourcePass& pass, LandingGearData* gear) {
    std::memcpy(gear->deployedWheelPosition, &gear->centre, sizeof gear->deployedWheelPosition);
    std::memcpy(gear->stowedWheelPosition, &gear->centre, sizeof gear->stowedWheelPosition);
    // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
    for (int i = 0; i < 9; ++i) gear->wheelOrientation[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    if (!pass.master) return;
    float saved[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (gear->modelNode != -1) pass.master->GetNodeOrientation(gear->modelNode, saved);
    // The shock strut is moved by its node only when no valid shock animation exists. Its rest
    // translation is read with the gear down.
    if (gear->shockAnimation == -1) {
        gear->shockNode = _FindNode(pass, gear->shockNodeName);
        if (gear->shockNode != -1) {
            if (gear->retractable) _PoseGear(pass, gear, saved, 1.0f);
            pass.master->GetNodePosition(gear->shockNode, gear->shockRestTranslation);
        }
    }
    if (gear->castoringWheel) gear->castoringNode = _FindNode(pass, gear->castoringNodeName);
    int found = 0;
    for (int i = 0; i < MAXIMUM_WHEELS; ++i) gear->wheelNodes[i] = -1;
    for (; found < gear->wheelCount; ++found) {
        int node = _FindNode(pass, gear->wheelNodeNames[found]);
        // Stops at the first name that has no node, so the used entries of wheelNodes stay
        // contiguous. With three names and the second missing, wheelCount drops from 3 to 1 and
        // the third is not looked up.
        if (node == -1) break;
        gear->wheelNodes[found] = node;
    }
    gear->wheelCount = static_cast<int16_t>(found);
    double deployed[3] = {0, 0, 0}, stowed[3] = {0, 0, 0};
    for (int i = 0; i < found; ++i) {
        double position[3] = {0.0, 0.0, 0.0};
        // A fixed gear is never posed, so both sums get the same positions and its stowed place
        // equals its deployed one.
        if (gear->retractable) _PoseGear(pass, gear, saved, 1.0f);
        pass.master->GetNodeWorldPosition(gear->wheelNodes[i], position);
        for (int k = 0; k < 3; ++k) deployed[k] += position[k];
        // The first wheel stands for the whole gear, and its orientation must be read while the
        // gear is down.
        if (i == 0) pass.master->GetNodeWorldOrientation(gear->wheelNodes[i], gear->wheelOrientation);
        if (gear->retractable) _PoseGear(pass, gear, saved, 0.0f);
        pass.master->GetNodeWorldPosition(gear->wheelNodes[i], position);
        for (int k = 0; k < 3; ++k) stowed[k] += position[k];
    }
    if (found > 0) {
        const float origin[3] = {pass.origin.x, pass.origin.y, pass.origin.z};
        for (int k = 0; k < 3; ++k) {
            // The mean of the wheels, moved from model space to the reference point. Wheels at x
            // 1.5 and 2.5 with the origin at x 0 give 2.0.
            gear->deployedWheelPosition[k] = static_cast<float>(deployed[k] / found) - origin[k];
            gear->stowedWheelPosition[k] = static_cast<float>(stowed[k] / found) - origin[k];
        }
    }
    // The model belongs to the type, not to one aircraft, so the strut must not keep a measuring
    // pose. This matters when a shock node was measured with the gear down but no wheel node was
    // found.
    if (gear->modelNode != -1) pass.master->SetNodeOrientation(gear->modelNode, saved);
}

// Loads the pilot and seat models and finds the nodes of the seat. The canopy and turret nodes are
// looked up in the aircraft's model, the head node in the pilot's.
void _BindSeat(const ResourcePass& pass, SeatData* seat) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    seat->pilotModelType = gfx && *seat->pilotModelName ? gfx->gfxLoadModelType(seat->pilotModelName, nullptr, 1) : -1;
    // Without a pilot model of its own, the seat takes the library's default head node.
    if (seat->pilotModelType != -1) seat->pilotHeadNode = FindModelNode(seat->pilotModelType, seat->pilotHeadNodeName);
    else seat->pilotHeadNode = g_AircraftLibrary.defaultPilotHeadNode;
    seat->seatModelType = gfx && *seat->seatModelName ? gfx->gfxLoadModelType(seat->seatModelName, nullptr, 1) : -1;
    seat->canopyNode = _FindNode(pass, seat->canopyNodeName);
    ModelClass* pilot = gfx && seat->pilotModelType != -1 ? gfx->gfxGetModelType(seat->pilotModelType) : nullptr;
    // These animations belong to the pilot's model, so _TestAnimation, which asks the aircraft's
    // model, would be the wrong check.
    int32_t* animations[] = {&seat->pitchAnimation, &seat->rollAnimation, &seat->yawAnimation};
    for (int32_t* animation : animations)
        if (pilot && *animation != -1 && !pilot->HasAnimation(*animation)) *animation = -1;
    if (seat->systemType == SYSTEM_GUNNER_STATION) {
        auto* gunner = static_cast<GunnerStationData*>(seat);
        gunner->yawNode = _FindNode(pass, gunner->yawModelNodeName);
        gunner->pitchNode = _FindNode(pass, gunner->pitchModelNodeName);
    }
}

// Resolves what one system needs, chosen by systemType, which also decides the record type the
// data is cast to. A new case must cast to the type its reader allocated. System types not listed
// need nothing from this pass.
void _BindSystem(ResourcePass& pass, AircraftComponentData* component, SystemData* data) {
    ModelClass* master = pass.master;
    const Vector3* origin = &pass.origin;
    switch (data->systemType) {
    case SYSTEM_CONTROL_SURFACE:
    case SYSTEM_HIGHLIFT_DEVICE: {
        auto* surface = static_cast<ControlSurfaceData*>(data);
        surface->modelNode = _FindNode(pass, surface->modelNodeName);
        // The extents are taken from the node, so the node must be looked up first. The other
        // cases with extents keep the same order.
        BindSystemExtents(data, master, surface->modelNode, origin);
        _PrepareDamagedLook(pass, surface->modelNode);
        _TestAnimation(pass, &surface->animation);
        break;
    }
    case SYSTEM_PROP_ENGINE: {
        auto* prop = static_cast<PropEngineData*>(data);
        prop->exhaustEmitter = _FindEmitter(prop->exhaustEmitterName);
        for (int i = 0; i < PROPELLER_NODES; ++i) prop->propNodes[i] = _FindNode(pass, prop->propNodeNames[i]);
        _TestAnimation(pass, &prop->powerAnimation);
        _TestAnimation(pass, &prop->thrustVectorAnimation);
        break;
    }
    case SYSTEM_JET_ENGINE: {
        auto* jet = static_cast<JetEngineData*>(data);
        jet->exhaustEmitter = _FindEmitter(jet->exhaustEmitterName);
        _TestAnimation(pass, &jet->nozzleAnimation);
        _TestAnimation(pass, &jet->powerAnimation);
        _TestAnimation(pass, &jet->thrustVectorAnimation);
        // An engine without afterburner stages keeps its afterburner emitter and node fields as
        // they are.
        if (jet->afterburnerStages > 0) {
            jet->afterburnerEmitter = _FindEmitter(jet->afterburnerEmitterName);
            jet->afterburnerNode = _FindNode(pass, jet->afterburnerNodeName);
            if (master && jet->afterburnerNode != -1)
                if (MaterialRecord* material = master->GetNodeMaterial(jet->afterburnerNode))
                    *material = g_AircraftConfiguration.afterburnerMaterial;
        }
        break;
    }
    case SYSTEM_FIXED_GUN: {
        auto* gun = static_cast<FixedGunData*>(data);
        _BindBullet(pass, gun->gunTypeName, &gun->bulletType, &gun->bullet);
        _TestAnimation(pass, &gun->gunPortAnimation);
        break;
    }
    case SYSTEM_FLEXIBLE_GUN: {
        auto* gun = static_cast<FlexibleGunData*>(data);
        // Only the round is bound here. The gun's place depends on a gunner station that may sit
        // in a later component, so _PlaceFlexibleGuns handles it afterwards.
        _BindBullet(pass, gun->gunTypeName, &gun->bulletType, &gun->bullet);
        break;
    }
    case SYSTEM_WEAPON_STATION: {
        auto* station = static_cast<WeaponStationData*>(data);
        station->modelNode = _FindNode(pass, station->modelNodeName);
        station->launchRailNode = _FindNode(pass, station->launchRailNodeName);
        // Pylon and launch rail start hidden in the type's model.
        if (master && station->modelNode != -1) master->ShowNode(station->modelNode, 0);
        if (master && station->launchRailNode != -1) master->ShowNode(station->launchRailNode, 0);
        BindSystemExtents(data, master, station->modelNode, origin);
        _TestAnimation(pass, &station->bombBayAnimation);
        break;
    }
    case SYSTEM_AIRBRAKE: {
        auto* brake = static_cast<AirbrakeData*>(data);
        brake->modelNode = _FindNode(pass, brake->modelNodeName);
        BindSystemExtents(data, master, brake->modelNode, origin);
        _PrepareDamagedLook(pass, brake->modelNode);
        brake->insideNode = _FindNode(pass, brake->insideNodeName);
        _TestAnimation(pass, &brake->animation);
        break;
    }
    case SYSTEM_LANDING_GEAR: {
        auto* gear = static_cast<LandingGearData*>(data);
        gear->modelNode = _FindNode(pass, gear->modelNodeName);
        gear->insideNode = _FindNode(pass, gear->insideNodeName);
        BindSystemExtents(data, master, gear->modelNode, origin);
        // Both ids must be tested before _MeasureGear: an animation the model lacks becomes -1,
        // and the gear is then measured through its strut and shock nodes.
        _TestAnimation(pass, &gear->animation);
        _TestAnimation(pass, &gear->shockAnimation);
        _MeasureGear(pass, gear);
        break;
    }
    case SYSTEM_ARRESTER_HOOK: {
        auto* hook = static_cast<ArresterHookData*>(data);
        hook->modelNode = _FindNode(pass, hook->modelNodeName);
        BindSystemExtents(data, master, hook->modelNode, origin);
        _TestAnimation(pass, &hook->animation);
        break;
    }
    case SYSTEM_LIGHT: {
        auto* light = static_cast<LightData*>(data);
        light->lightNode = _FindNode(pass, light->lightNodeName);
        break;
    }
    case SYSTEM_PILOT_COCKPIT:
    case SYSTEM_GUNNER_STATION: _BindSeat(pass, static_cast<SeatData*>(data)); break;
    default: break;
    }
    (void)component;
}

// True when the component's controlSystem entry is a control surface or high-lift device marked as
// moving. An index without an entry counts as no.
bool _ControlsSurface(const AircraftComponentData& component) {
    const SystemData* data = static_cast<const SystemData*>(component.systemEntries.Get(component.controlSystem));
    if (!data || (data->systemType != SYSTEM_CONTROL_SURFACE && data->systemType != SYSTEM_HIGHLIFT_DEVICE)) return false;
    return static_cast<const ControlSurfaceData*>(data)->movingSurface != 0;
}

// Binds the component's own nodes, then its systems, then drops flags whose support is missing, so
// code that tests a flag can rely on the data behind it.
void _BindComponent(ResourcePass& pass, AircraftComponentData* component) {
    ModelClass* master = pass.master;
    component->modelNode = _FindNode(pass, component->modelNodeName);
    if (master && component->modelNode != -1) {
        master->MarkNodeSubtree(component->modelNode, component->flags & COMPONENT_SHOW_FROM_COCKPIT);
        master->LoadDamagedOverlay(component->modelNode);
        master->ShowDamagedOverlay(component->modelNode, 0);
    }
    component->destroyedNode = _FindNode(pass, component->destroyedNodeName);
    if (master && component->destroyedNode != -1) {
        master->MarkNodeSubtree(component->destroyedNode, component->flags & COMPONENT_SHOW_FROM_COCKPIT);
        // The destroyed part is hidden but its destroyed overlay is already on, so it has the
        // right look as soon as the node is shown.
        master->ShowNode(component->destroyedNode, 0);
        master->LoadDestroyedOverlay(component->destroyedNode);
        master->ShowDestroyedOverlay(component->destroyedNode, 1);
    }
    for (int i = 0; i < component->systemEntries.count; ++i)
        _BindSystem(pass, component, static_cast<SystemData*>(component->systemEntries.Get(i)));
    // A moving surface needs a system that drives it. Without one the flag and the system index
    // are cleared together, so neither is left pointing at the wrong kind of system.
    if ((component->flags & COMPONENT_MOVING_SURFACE) && !_ControlsSurface(*component)) {
        component->flags &= ~COMPONENT_MOVING_SURFACE;
        component->controlSystem = -1;
    }
    if (component->flags & COMPONENT_HAS_VORTEX_EMITTER) {
        component->vortexEmitterType = _FindEmitter(component->vortexEmitterName);
        // With the flag still set, vortexEmitterType is a real emitter; an unknown name takes the
        // flag away.
        if (component->vortexEmitterType == -1) component->flags &= ~COMPONENT_HAS_VORTEX_EMITTER;
    }
    BindComponentNodes(component, pass.modelType);
}

// Each flexible gun hangs on the first gunner station with its GunnerID.
void _PlaceFlexibleGuns(const ResourcePass& pass) {
    AircraftAirframeData& airframe = pass.entry->airframe;
    for (int c = 0; c < airframe.componentCount; ++c) {
        PointerArrayClass& guns = airframe.components[c].systemEntries;
        for (int g = 0; g < guns.count; ++g) {
            auto* gun = static_cast<FlexibleGunData*>(guns.Get(g));
            if (gun->systemType != SYSTEM_FLEXIBLE_GUN) continue;
            const GunnerStationData* station = nullptr;
            // Searches in component order and then system order, and stops at the first match. The
            // gunner's nodes must already be bound.
            for (int s = 0; s < airframe.componentCount && !station; ++s) {
                PointerArrayClass& systems = airframe.components[s].systemEntries;
                for (int k = 0; k < systems.count && !station; ++k) {
                    // The cast comes before the type is known, so systemType has to be tested
                    // before any gunner field is read.
                    auto* candidate = static_cast<const GunnerStationData*>(systems.Get(k));
                    if (candidate->systemType == SYSTEM_GUNNER_STATION && candidate->gunnerId == gun->gunnerId) station = candidate;
                }
            }
            float pivot[3] = {0, 0, 0}, pitch[3] = {0, 0, 0};
            if (station) {
                _NodePosition(pass, station->yawNode, pivot);
                if (station->pitchNode != -1) {
                    _NodePosition(pass, station->pitchNode, pitch);
                    // Makes the pitch node relative to the yaw pivot. Yaw node at z 1.0, pitch
                    // node at z 1.5 and muzzle at z 1.6 give a pivotToPitch of 0.5 and a
                    // muzzleOffset of 0.1. Without a station both vectors are zero and the offset
                    // is the muzzle position itself.
                    for (int k = 0; k < 3; ++k) pitch[k] -= pivot[k];
                }
            }
            for (int k = 0; k < 3; ++k) {
                gun->pivot[k] = pivot[k];
                gun->pivotToPitch[k] = pitch[k];
                gun->muzzleOffset[k] = gun->muzzlePosition[k] - (pivot[k] + pitch[k]);
            }
        }
    }
}

float _Axis(const AircraftComponentData& component, int axis) {
    return axis == 0 ? component.position.x : (axis == 1 ? component.position.y : component.position.z);
}

}  // namespace

void ComputeComponentOrders(AircraftTypeEntry* entry) {
    AircraftAirframeData& airframe = entry->airframe;
    // The order tables have 16 places, so components past the sixteenth appear in none of them.
    int count = airframe.componentCount < 16 ? airframe.componentCount : 16;
    // Together with the next table this gives the six orders: y rising, x falling, x rising, y
    // falling, z falling, z rising.
    const int axisOf[6] = {1, 0, 0, 1, 2, 2};
    const bool descending[6] = {false, true, false, true, true, false};
    for (int order = 0; order < 6; ++order) {
        int16_t sorted[16];
        for (int i = 0; i < count; ++i) sorted[i] = static_cast<int16_t>(i);
        // Insertion sort keeps equal positions in their file order.
        for (int i = 1; i < count; ++i) {
            int16_t item = sorted[i];
            float key = _Axis(airframe.components[item], axisOf[order]);
            int j = i - 1;
            while (j >= 0 && _Axis(airframe.components[sorted[j]], axisOf[order]) > key) {
                sorted[j + 1] = sorted[j];
                --j;
            }
            sorted[j + 1] = item;
        }
        for (int i = 0; i < 16; ++i) {
            int16_t value = -1;
            // A falling order is the rising one read backwards, so equal positions appear in
            // reverse file order there. With x of 2, -1 and 5, the rising order is 1, 0, 2 and the
            // falling one 2, 0, 1; the other 13 places hold -1.
            if (i < count) value = descending[order] ? sorted[count - 1 - i] : sorted[i];
            airframe.componentOrders[order][i] = value;
        }
    }
}

// Fits a straight line through the gears' contact points, seen from the side, and takes it as the
// ground. Needs the deployed wheel positions from _MeasureGear, so it must run after the
// components are bound.
void ComputeRestAttitude(AircraftTypeEntry* entry) {
    AircraftAirframeData& airframe = entry->airframe;
    float pitch = 0.0f, height = 0.0f;
    double xs[MAXIMUM_COMPONENTS * 16], ys[MAXIMUM_COMPONENTS * 16];
    int points = 0;
    bool allZero = true;
    // Starts at zero, so only boxes that reach below the reference point count.
    float lowest = 0.0f;
    for (int c = 0; c < airframe.componentCount; ++c) {
        const AircraftComponentData& component = airframe.components[c];
        if (component.box.minimum.z < lowest) lowest = component.box.minimum.z;
        for (int s = 0; s < component.systemEntries.count; ++s) {
            auto* gear = static_cast<const LandingGearData*>(component.systemEntries.Get(s));
            if (gear->systemType != SYSTEM_LANDING_GEAR || points >= MAXIMUM_COMPONENTS * 16) continue;
            if (gear->deployedWheelPosition[2] != 0.0f) allZero = false;
            // A spring constant of zero or less means no compression and avoids a division by
            // zero.
            float compression = gear->springConstant > 0.0f
                                    ? gear->shockStroke * airframe.fullFuelMassRatio / gear->springConstant
                                    : 0.0f;
            // The fit runs over forward position (y) and height (z), so xs holds y and ys holds z.
            xs[points] = gear->deployedWheelPosition[1];
            ys[points] = gear->deployedWheelPosition[2] - gear->rollingRadius - compression;
            ++points;
        }
    }
    // Without gear the aircraft rests on the lowest point of its component boxes. When every gear
    // stands at height zero, the height is zero, and a single gear sets the height but no pitch.
    if (points == 0) {
        height = -lowest;
    } else if (allZero) {
        height = 0.0f;
    } else if (points == 1) {
        height = static_cast<float>(-ys[0]);
    } else {
        double meanX = 0.0, meanY = 0.0;
        for (int i = 0; i < points; ++i) meanX += xs[i], meanY += ys[i];
        meanX /= points;
        meanY /= points;
        double sxx = 0.0, sxy = 0.0;
        for (int i = 0; i < points; ++i) {
            sxx += (xs[i] - meanX) * (xs[i] - meanX);
            sxy += (xs[i] - meanX) * (ys[i] - meanY);
        }
        // Gears that all stand at one forward position give no slope: the aircraft rests level.
        double slope = sxx > 0.0 ? sxy / sxx : 0.0;
        pitch = static_cast<float>(-std::atan2(slope, 1.0));
        // The distance from the reference point to the fitted line. Contact points at y 4, z -1.8
        // and y -1, z -2.0 give a slope of 0.04, a line height of -1.96 at y 0, a pitch of about
        // -0.04 radians and a rest height of about 1.96.
        height = static_cast<float>(-std::cos(static_cast<double>(pitch)) * (meanY - slope * meanX));
    }
    airframe.restHeight = height;
    // A pitch given in the type's data is kept; the height is stored in either case.
    if (!(airframe.typeFlags & AIRCRAFT_TYPE_REST_PITCH_GIVEN)) airframe.restPitch = pitch;
}

void LoadTypeResources(AircraftTypeEntry* entry) {
    ResourcePass pass;
    pass.entry = entry;
    pass.origin = {entry->airframe.cgPosition[0], entry->airframe.cgPosition[1], entry->airframe.cgPosition[2]};
    pass.maxRangeSquared = 0.0f;
    // Runs before the model fields of the pass are set, so _ResolveSounds must not use modelType
    // or master.
    _ResolveSounds(pass);
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    pass.modelType = gfx ? gfx->gfxLoadModelType(entry->name, nullptr, 1) : -1;
    pass.master = gfx && pass.modelType != -1 ? gfx->gfxGetModelType(pass.modelType) : nullptr;
    entry->modelType = pass.modelType;
    AircraftAirframeData& airframe = entry->airframe;
    for (int c = 0; c < airframe.componentCount; ++c) _BindComponent(pass, &airframe.components[c]);
    if (entry->cockpit) entry->cockpit->modelsLoaded = 0;
    ComputeComponentOrders(entry);
    ComputeRestAttitude(entry);
    _PlaceFlexibleGuns(pass);
    // Stored last, because binding the guns above can still raise the range.
    if (entry->sounds) entry->sounds->maxRangeSquared = pass.maxRangeSquared;
}
