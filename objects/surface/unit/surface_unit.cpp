/*
 * Gives surface units their shared behaviour around the type record: damage, wreck, sounds,
 * signature answers and network replication. A projectile hit spends its energy on the components
 * and raises the damage state, which later decides on the damaged model and, past DESTROYED, on
 * the wreck left by IsInactive. PackState and UnpackState are mirror images and must change
 * together, while one-off weapon events arrive through ReceiveNetMessage. typeData and
 * systemRecord stay null until a derived Init finds the type, so the methods here check them and
 * fall back to neutral values.
 */
#include "objects/surface/unit/surface_unit.h"

#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/pts.h"
#include "interfaces/surface_objects.h"
#include "interfaces/wire_format.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_messages.h"
#include "objects/surface/unit/ground_type_data.h"
#include "objects/surface/unit/surface_library.h"

// Both values are shared by all units and hold only the latest result, so a caller has to read
// them before the next computation.
float g_SurfaceSignalLoss = 0.0f;
float g_SurfaceJamming = 0.0f;

namespace {

int32_t _ReadInt(const uint8_t* at) { return static_cast<int32_t>(WireGetU32(at)); }

// A reference takes 8 bytes: the owner's player id, then the object id at offset 4.
void _PutReference(uint8_t* at, const NetObjectRef& reference) {
    WirePutU32(at, reference.ownerPlayerId);
    WirePutU32(at + 4, static_cast<uint32_t>(reference.objectId));
}

NetObjectRef _GetReference(const uint8_t* at) {
    NetObjectRef reference;
    reference.ownerPlayerId = WireGetU32(at);
    reference.objectId = _ReadInt(at + 4);
    return reference;
}

// The object id of -1 is what marks an empty reference; readers test that and not the owner.
NetObjectRef _NoReference() {
    NetObjectRef none;
    none.ownerPlayerId = 0;
    none.objectId = -1;
    return none;
}

}  // namespace

SurfaceUnitClass::SurfaceUnitClass() { typeData = nullptr; }

SurfaceUnitClass::~SurfaceUnitClass() = default;

void SurfaceUnitClass::Init(ObjectCreateRecord* record) {
    UnitClass::Init(record);
    unitState.stateFlags |= UNIT_SURFACE;
    // The derived Init points this at its own record afterwards; until then it must read as null.
    systemRecord = nullptr;
}

bool SurfaceUnitClass::HasRadarType() const {
    return typeData && (typeData->detectSystem.flags & DETECT_RADAR) != 0;
}

// This query has side effects: the first call after the damage state passes DESTROYED creates the
// wreck and starts the effect. Each is skipped on its own when its id is -1 or the component it
// needs is absent.
bool SurfaceUnitClass::IsInactive() {
    if (active && typeData && static_cast<int>(unitState.damageState) > static_cast<int>(DamageState::DESTROYED)) {
        if (typeData->destroyedModelId != -1 && g_SurfaceLibrary.wreckClassId != -1 && g_ObjectLibrary.obj) {
            WreckCreateRecord wreck;
            wreck.craterType = -1;
            wreck.modelId = typeData->destroyedModelId;
            std::memcpy(wreck.position, body.position, sizeof wreck.position);
            std::memcpy(wreck.orientation, body.orientation, sizeof wreck.orientation);
            g_ObjectLibrary.obj->objCreateObject(g_SurfaceLibrary.wreckClassId, g_SurfaceLibrary.wreckGroupId, &wreck);
        }
        if (typeData->destroyedEffectId != -1 && g_ObjectLibrary.pts) {
            ParticlePlacement placement;
            std::memset(&placement, 0, sizeof placement);
            std::memcpy(placement.position, body.position, sizeof placement.position);
            // The effect starts one unit above the body's position.
            placement.position[2] += 1.0;
            placement.scale = 1.0f;
            ParticleHandle handle = PARTICLE_HANDLE_NONE;
            g_ObjectLibrary.pts->ptsStartEffect(&handle, typeData->destroyedEffectId, &placement, 0.0f);
        }
        // Clearing the flag makes the block run once; otherwise every later call would leave
        // another wreck.
        active = 0;
    }
    return UnitClass::IsInactive();
}

// Only slots 0 and 1 are filled from the type here. A sound id of -1 leaves its slot without a
// request.
void SurfaceUnitClass::InitSounds() {
    soundSlotCount = SURFACE_SOUND_SLOTS;
    audibleRangeSquared = typeData ? typeData->soundRangeSquared : 0.0f;
    if (!typeData) return;
    if (typeData->engineSoundId != -1) {
        unitState.sounds[0].sound = typeData->engineSoundId;
        unitState.sounds[0].request = 1;
    }
    if (typeData->movementSoundId != -1) {
        unitState.sounds[1].sound = typeData->movementSoundId;
        unitState.sounds[1].request = 1;
    }
}

void SurfaceUnitClass::ApplySystemEvent(const uint8_t* data, int size) {
    if (!data || size < 8) return;
    // Only the pair (-1, -1) addresses the weapon system; other pairs are ignored here. The 8
    // header bytes are cut off, so a message of 20 bytes passes on 12.
    if (_ReadInt(data) == -1 && _ReadInt(data + 4) == -1) weaponSystem.ReceiveFireMessage(data + 8, size - 8);
}

void SurfaceUnitClass::ApplySystemState(const uint8_t* data, int size) {
    if (!data || size < 8) return;
    if (_ReadInt(data) == -1 && _ReadInt(data + 4) == -1) weaponSystem.ReceiveCeaseFireMessage(data + 8, size - 8);
}

const char* SurfaceUnitClass::GetTypeFullName() { return typeData ? typeData->fullName : nullptr; }

void SurfaceUnitClass::GetTypeEntry(void** out) {
    if (out) *out = typeData;
}

int SurfaceUnitClass::GetIntValue(int code) {
    if (code != 0 || !typeData) return 0;
    // The role is narrowed to a signed 16-bit value, so low bits of 0xFFFF come back as -1.
    return static_cast<int16_t>(typeData->missionData.role);
}

// The shot is moved into body space and passed through the components in the type's order, each
// one receiving the energy the previous one left. If the first is given 100 and returns 40, the
// next is hit with 40, and the walk stops once nothing is left. The return value is the damage
// state after the hit.
int SurfaceUnitClass::ApplyProjectileHit(const double from[3], const double to[3], float energy, int shooterId,
                                         int weapon) {
    float localFrom[3], localTo[3];
    body.WorldPointToBody(localFrom, from);
    body.WorldPointToBody(localTo, to);
    Vector3 a = {localFrom[0], localFrom[1], localFrom[2]};
    Vector3 b = {localTo[0], localTo[1], localTo[2]};
    // The armour side is chosen once, from the shot's end point in body space, and serves for
    // every component struck.
    ArmorSide side = GetArmorSide(b);
    if (typeData) {
        for (int order = 0; order < 16 && energy > 0.0f; ++order) {
            int typeIndex = typeData->componentOrder[order];
            // The order list has at most 16 entries, and the first index outside the type's
            // components ends it.
            if (typeIndex < 0 || typeIndex >= typeData->componentCount) break;
            // The unit's array skips components whose section was missing: find the one built
            // from this record.
            const ComponentData* record = &typeData->components[typeIndex];
            for (int i = 0; i < components.count; ++i) {
                ObjectComponentClass* component = GetComponent(i);
                if (!component || component->data != record) continue;
                // An inactive or missed component leaves the energy unchanged for those behind it.
                if (component->IsActive() && component->LineHits(a, b)) energy = component->ApplyHit(a, b, side, energy);
                break;
            }
        }
    }
    // This is reached even when no component was struck, so any reported hit asks for at least
    // LIGHT damage.
    RaiseDamageState(&unitState, DamageState::LIGHT);
    // The shooter and weapon are remembered because PackState sends them to the replicas.
    attackerId = shooterId;
    attackerWeapon = weapon;
    attackerExtra = 0;
    return static_cast<int>(unitState.damageState);
}

int SurfaceUnitClass::SendCommand(int code, int, void* data) {
    switch (code) {
    case SURFACE_CMD_LINK_UNIT:
        if (!data) return 0;
        detectSystem.SetLinkedUnit(static_cast<GameObjectInterface*>(data));
        return 1;
    case SURFACE_CMD_GET_TRACKED_TARGET: {
        GameObjectInterface* tracked = detectSystem.ConfirmedTarget();
        // A target is reported only in detect state 3 and while it is active; otherwise the answer
        // is -1.
        if (detectSystem.state == 3 && tracked && tracked->IsActive()) return tracked->GetId();
        return -1;
    }
    // Launch and end messages must come in pairs, since they pass +1 and -1 to the weapon system.
    // Both return 0 even though they were handled.
    case SURFACE_CMD_MISSILE_LAUNCHED: weaponSystem.MissileEvent(1); return 0;
    case SURFACE_CMD_MISSILE_ENDED: weaponSystem.MissileEvent(-1); return 0;
    case SURFACE_CMD_GET_MISSILES_IN_FLIGHT: return weaponSystem.missilesInFlight;
    default: return 0;
    }
}

double* SurfaceUnitClass::GetReflectorPosition(double out[3], const double*) {
    // HasRadarType also proves that typeData is not null. Without a radar, out is returned with
    // its contents untouched.
    if (HasRadarType() && out) body.BodyPointToWorld(out, typeData->detectSystem.radarPosition);
    return out;
}

float SurfaceUnitClass::GetVisualSize() { return typeData ? typeData->detectSystem.maxVisibleDistance : 0.0f; }

float SurfaceUnitClass::GetVisualRange() { return typeData ? typeData->detectSystem.maxVisibleDistance : 0.0f; }

// A unit without a type reports 1 for heat and radar cross-section, but 0 for its visual
// distances.
float SurfaceUnitClass::GetHeatSignature(const double*) { return typeData ? typeData->detectSystem.heatSignature : 1.0f; }

float SurfaceUnitClass::GetRadarCrossSection(const double*) {
    return typeData ? typeData->detectSystem.radarCrossSection : 1.0f;
}

float SurfaceUnitClass::GetRadarEmission(const double point[3]) {
    return HasRadarType() ? detectSystem.GetRadarEmission(point) : 0.0f;
}

int SurfaceUnitClass::GetRadarMode() { return HasRadarType() ? detectSystem.GetRadarLevel() : 0; }

int SurfaceUnitClass::HasRadar() { return HasRadarType() ? 1 : 0; }

int SurfaceUnitClass::GetRadarTargetId() {
    GameObjectInterface* contact = HasRadarType() ? detectSystem.ConfirmedTarget() : nullptr;
    // The contact may have become inactive since it was confirmed, so it is checked again before
    // its id is given out.
    if (!contact || !contact->IsActive()) return -1;
    return contact->GetId();
}

void SurfaceUnitClass::NotifyDetectSystem(int objectId, int kind, int decoyId) {
    detectSystem.NotifyCountermeasure(objectId, kind, decoyId);
}

void SurfaceUnitClass::ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) {
    switch (type) {
    case 0:
    // These two types end here and are not passed to the base class.
    case 1: return;
    case SURFACE_MESSAGE_LAUNCH:
    case SURFACE_MESSAGE_SYSTEM_EVENT:
    case SURFACE_MESSAGE_SYSTEM_STATE: {
        // A unit that is not a replica runs its own weapons, so it ignores these messages.
        if (!_IsReplica() || !data) return;
        // Only the owning copy's machine may drive a replica's weapons.
        NetObjectRef owner = ObjectReferenceOf(id);
        if (owner.objectId == -1 || static_cast<int>(owner.ownerPlayerId) != senderPlayerId) return;
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (type == SURFACE_MESSAGE_LAUNCH) {
            if (size < 4) return;
            weaponSystem.nextLauncherId = _ReadInt(bytes);
            // The launcher is stored before the request is raised; the launch itself is left to
            // the weapon system.
            weaponSystem.launchRequest = 1;
        } else if (type == SURFACE_MESSAGE_SYSTEM_EVENT) {
            ApplySystemEvent(bytes, size);
        } else {
            ApplySystemState(bytes, size);
        }
        return;
    }
    default: UnitClass::ReceiveNetMessage(type, data, size, senderPlayerId); return;
    }
}

// The caller's buffer holds the last packet and serves as the reference for changes. The layout is
// flags at 0, damage 4, state flags 8, system flags 12, radar level 16, target 20, attacker 28 and
// weapon 36, which makes 40 bytes.
int SurfaceUnitClass::PackState(void* buffer) {
    if (!buffer) return active;
    uint8_t packet[SURFACE_STATE_PACKET_SIZE];
    uint32_t netBits = static_cast<uint32_t>(g_ObjectLibrary.flags.netObject | g_ObjectLibrary.flags.remoteObject);
    // The network role bits differ between machines, so they are not sent; the receiver sets the
    // remote bit itself.
    WirePutU32(packet, static_cast<uint32_t>(flags) & ~netBits);
    WirePutU32(packet + 4, static_cast<uint32_t>(unitState.damageState));
    WirePutU32(packet + 8, unitState.stateFlags & ~(0x1u | 0x80000000u));
    WirePutU32(packet + 12, systemRecord ? systemRecord->flags : 0u);
    int level = detectSystem.GetRadarLevel();
    WirePutU32(packet + 16, static_cast<uint32_t>(level));
    NetObjectRef target = _NoReference();
    GameObjectInterface* contact = detectSystem.ConfirmedTarget();
    // A target is named only at radar levels 2 and 3; at other levels the packet carries the empty
    // reference.
    if ((level == 2 || level == 3) && contact && contact->IsActive() && contact->GetId() != -1)
        target = ObjectReferenceOf(contact->GetId());
    _PutReference(packet + 20, target);
    NetObjectRef attacker = attackerId != -1 ? ObjectReferenceOf(attackerId) : _NoReference();
    _PutReference(packet + 28, attacker);
    WirePutU32(packet + 36, static_cast<uint32_t>(attackerWeapon));
    // Comparing the finished bytes catches a change in any field, and an unchanged buffer is not
    // rewritten.
    if (std::memcmp(packet, buffer, sizeof packet) == 0) return 0;
    std::memcpy(buffer, packet, sizeof packet);
    return 1;
}

void SurfaceUnitClass::UnpackState(const void* buffer) {
    if (!buffer) return;
    const auto* packet = static_cast<const uint8_t*>(buffer);
    flags = _ReadInt(packet) | g_ObjectLibrary.flags.remoteObject;
    int damage = _ReadInt(packet + 4);
    // A damage value outside the enum is ignored and the present state kept, so the cast cannot
    // produce an unknown state.
    if (damage >= 0 && damage <= static_cast<int>(DamageState::REMOVED)) unitState.damageState = static_cast<DamageState>(damage);
    // The top bit belongs to the local copy: it is masked out of the packet and kept from the
    // present flags.
    unitState.stateFlags = (WireGetU32(packet + 8) & ~0x80000000u) | (unitState.stateFlags & 0x80000000u);
    if (systemRecord) systemRecord->flags = WireGetU32(packet + 12);
    detectSystem.SetRadarLevel(_ReadInt(packet + 16));
    NetObjectRef target = _GetReference(packet + 20);
    // An empty reference leaves the present target alone. One that names an object which cannot be
    // found here, or is inactive, sets the target to null.
    if (target.objectId != -1) {
        // Object ids are local to a machine, so the owner and id pair has to be translated before
        // the lookup.
        int localId = LocalObjectOf(target);
        GameObjectInterface* object = localId != -1 && g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(localId) : nullptr;
        detectSystem.SetTargetObject(object && object->IsActive() ? object : nullptr);
    }
    NetObjectRef attacker = _GetReference(packet + 28);
    // An empty attacker reference keeps the attacker already known.
    if (attacker.objectId != -1) attackerId = LocalObjectOf(attacker);
    attackerWeapon = _ReadInt(packet + 36);
}

void SurfaceUnitClass::ShowDamagedModel() {
    if (!typeData || !systemRecord || typeData->damagedModelId == -1) return;
    if (static_cast<int>(unitState.damageState) < static_cast<int>(DamageState::HEAVY)) return;
    // The flag makes the swap happen once, so a caller may run this every frame.
    if (systemRecord->flags & UNIT_SYSTEMS_DAMAGED_MODEL) return;
    if (!g_ObjectLibrary.gfx) return;
    // The old model is destroyed before its pointer is overwritten, since the handle would
    // otherwise be lost.
    if (unitState.model) DestroyModel(&unitState.model);
    unitState.model = g_ObjectLibrary.gfx->gfxCreateModel(typeData->damagedModelId);
    if (unitState.model) unitState.model->EnableShadow(0);
    systemRecord->flags |= UNIT_SYSTEMS_DAMAGED_MODEL;
}

int GetSignalLossPercent() {
    // The fraction is cut, not rounded: 0.257 gives 25. Negative values give 0.
    return g_SurfaceSignalLoss > 0.0f ? static_cast<int>(g_SurfaceSignalLoss * 100.0f) : 0;
}

float SubtractJamming(float signal, const double point[3], ObjectSignatureInterface* target) {
    if (!target || !target->IsTransmitting()) return signal;
    g_SurfaceJamming = target->GetDeceptiveJammingPower(point);
    // The result is not clamped: a signal of 5 against a jamming power of 8 gives -3. The early
    // return above leaves the previous jamming value in place.
    return signal - g_SurfaceJamming;
}
