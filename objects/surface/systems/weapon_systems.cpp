/*
 * Guns and missile launchers act here on the requests the unit's WeaponSystemClass made earlier in
 * the frame. A gun spreads its rounds over time, creates bullet objects or air bursts, logs each
 * burst and reports back through burstFired, burstAllowed, gunCycling and the unit's system flags.
 * A launcher holds one missile object on its rail, deploys while the unit stands, keeps the
 * missile aligned with the turret and releases it when its turn comes. State is changed in
 * UpdateState; UpdateVisuals just shows the flash timer and the deploy phase that it left.
 */
#include "objects/surface/systems/weapon_systems.h"

#include <cmath>
#include <cstring>

#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/snd.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "interfaces/wld.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/debris.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/systems/detect_system.h"
#include "objects/surface/systems/surface_maths.h"
#include "objects/surface/systems/weapon_system.h"
#include "objects/surface/unit/unit_system_record.h"

namespace {

// A null weaponType passes through as null, so callers test the result.
const WeaponRecord* _WeaponRecordOf(const MissileSystemData* record) {
    return static_cast<const WeaponRecord*>(record->weaponType);
}

// Gun sound slots of a unit: slots 2 to 4 hold the looped firing sounds of its guns.
constexpr int FIRST_GUN_SOUND_SLOT = 2;
constexpr int LAST_GUN_SOUND_SLOT = 4;
constexpr int AI_GUN_READY = 0x10000;
constexpr int AI_MISSILE_READY = 0x20000;
// These bits belong to UnitSystemRecord::flags and must agree with the UNIT_SYSTEMS_ names the
// fire control uses on the same field.
constexpr uint32_t SYSTEMS_STATIONARY = 0x1;
constexpr uint32_t SYSTEMS_GUN_FIRED = 0x10;
constexpr uint32_t SYSTEMS_GUN_HAS_FIRED = 0x20;
// Joules of blast a unit of an air burst's blast value.
constexpr float BURST_ENERGY_PER_UNIT = 4.2e7f;
// The weapon id of an air burst in blasts and the mission log: past every weapon type index.
constexpr int BURST_WEAPON_BASE = 65535;

// Counts the guns with tracers as they are built, which spreads their starting phases: with a
// loading of 5, successive guns start at 0, 1, 2 and so on, and do not show their tracers on the
// same round.
int g_GunTracerCounter = 0;

UnitSystemRecord* _UnitSystems(UnitState* owner) { return static_cast<UnitSystemRecord*>(owner->subclassRecord); }

// Null when the unit has no system record or no fire control; guns and launchers then do nothing.
WeaponSystemClass* _UnitWeapons(UnitState* owner) {
    UnitSystemRecord* systems = _UnitSystems(owner);
    return systems ? systems->weapon : nullptr;
}

bool _OwnerIsReplica(UnitState* owner) {
    return owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.remoteObject);
}

// An owner without an object is reported as -1, both as shooter and in the log.
int _OwnerId(UnitState* owner) { return owner->self ? owner->self->GetId() : -1; }

template <class T> T* _StoreInterface(GameObjectInterface* object, ObjectInterfaceId id) {
    void* found = nullptr;
    if (!object || !object->QueryObjectInterface(id, &found)) return nullptr;
    return static_cast<T*>(found);
}

void _LogEvent(uint32_t type, int actor, int second, int weapon, int count, int word20, int word22, int* index) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    // Without mission control nothing is logged and *index keeps its value.
    if (!msn) return;
    MissionEvent event = {};
    event.type = type;
    event.count = count;
    event.actor = actor;
    event.second = second;
    event.weapon = weapon;
    event.reporterFlag = static_cast<uint16_t>(word20);
    event.merge = static_cast<uint16_t>(word22);
    // The index selects the action: a stored index updates that entry, -1 adds one and stores its
    // index, and a null pointer adds one that will not be updated later.
    if (index && *index != -1) msn->msnUpdateEvent(*index, &event);
    else if (index) *index = msn->msnAddEvent(&event);
    else msn->msnAddEvent(&event);
}

}  // namespace

// Guns built after a reset in the same order get the same tracer phases again.
void ResetGunTracerCounter() { g_GunTracerCounter = 0; }

GunSystemClass::GunSystemClass(SystemData* systemData, UnitState* state)
    : ObjectSystemClass(systemData, state), record(static_cast<const GunSystemData*>(systemData)) {
    // The counters are 16 bits wide, so larger record values are capped: 40000 rounds become
    // 32767.
    ammo = static_cast<int16_t>(record->maxAmmo > 32767 ? 32767 : record->maxAmmo);
    tracerLoading = static_cast<int16_t>(record->tracerLoading > 32767 ? 32767 : record->tracerLoading);
    if (tracerLoading > 0) {
        tracerPhase = static_cast<int16_t>(g_GunTracerCounter % tracerLoading);
        ++g_GunTracerCounter;
    }
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    // Guns with the same looped sound share a slot, and a new sound takes the first free one. When
    // slots 2 to 4 all hold other sounds the gun gets no slot.
    if (gun && gun->soundLooped && gun->firingSound != -1) {
        for (int slot = FIRST_GUN_SOUND_SLOT; slot <= LAST_GUN_SOUND_SLOT; ++slot) {
            UnitSoundSlot& sound = state->sounds[slot];
            // Once a free slot has been claimed the next test matches as well, so finding and
            // claiming a slot end in the same place.
            if (sound.sound == -1) sound.sound = gun->firingSound;
            if (sound.sound == gun->firingSound) {
                soundSlot = slot;
                break;
            }
        }
    }
}

void GunSystemClass::_UpdateMuzzle(WeaponSystemClass* weapons) {
    float turret[9], inTurret[3], pivot[3];
    weapons->TurretOrientation(turret);
    // The muzzle goes from turret axes to body axes, gains the pivot, and is then turned into
    // world axes. The result is an offset from the unit's position, not a position of its own.
    SurfaceColumnsTimes(inTurret, turret, record->muzzleOffset);
    weapons->TurretPivot(pivot, record->yawPivot, record->pitchOffset, weapons->pitchNodeId != -1);
    float bodyOffset[3] = {inTurret[0] + pivot[0], inTurret[1] + pivot[1], inTurret[2] + pivot[2]};
    owner->body->BodyToWorld(muzzleOffset, bodyOffset);
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    // The offset is already stored at this point because rounds, sound and light need it even when
    // the gun has no flash effect.
    if (!pts || gun->flashEffect == -1) return;
    ParticlePlacement placement = g_ObjectLibrary.placement;
    for (int i = 0; i < 3; ++i) placement.position[i] = owner->body->position[i] + muzzleOffset[i];
    const float* aim = weapons->aimVector;
    // The same angle convention as the turret's: yaw from y toward x, pitch above the horizontal.
    // The effect follows the aim vector, not the slewed turret angles.
    placement.pitch = std::atan2(aim[2], std::sqrt(aim[0] * aim[0] + aim[1] * aim[1]));
    placement.yaw = std::atan2(aim[0], aim[1]);
    placement.roll = 0.0f;
    placement.scale = 1.0f;
    pts->ptsStartEffect(&muzzleHandle, gun->flashEffect, &placement, 0.0f);
}

void GunSystemClass::_FireRound(WeaponSystemClass* weapons, int tracer) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    if (!obj) return;
    BulletCreateRecord round = {};
    round.bulletType = record->gunTypeIndex;
    for (int i = 0; i < 3; ++i) round.position[i] = owner->body->position[i] + muzzleOffset[i];
    // The round inherits the velocity in the shared placement, so that placement has to be this
    // unit's while its systems run.
    std::memcpy(round.velocity, g_ObjectLibrary.placement.velocity, sizeof round.velocity);
    // Update has normalised the aim vector by now, so the direction has unit length.
    std::memcpy(round.direction, weapons->aimVector, sizeof round.direction);
    round.tracer = tracer;
    round.shooterId = _OwnerId(owner);
    obj->objCreateObject(gun->classId, gun->groupId, &round);
}

GameObjectInterface* GunSystemClass::_AirBurstTarget(WeaponSystemClass* weapons) const {
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // Null means the gun fires ordinary rounds. An air burst needs a gun type with the flag and an
    // active target in the air.
    if (!(gun->burstFlags & BULLET_AIR_BURST) || !obj) return nullptr;
    int targetId = weapons->GetTargetId();
    GameObjectInterface* target = targetId != -1 ? obj->objGetObject(targetId) : nullptr;
    if (!target || !target->IsActive() || !(target->GetFlags() & g_ObjectLibrary.flags.air)) return nullptr;
    return target;
}

// The burst is applied directly as a delayed blast near the target; no round object is created.
void GunSystemClass::FlakBurst(GameObjectInterface* target) {
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    WorldInterface* wld = g_ObjectLibrary.wld;
    ObjectMotionInterface* motion = _StoreInterface<ObjectMotionInterface>(target, OBJIF_MOTION);
    if (!gun || !motion || !wld) return;
    double at[3];
    motion->GetPosition(at);
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    motion->GetVelocity(velocity);
    const double* from = owner->body->position;
    float range = ApproxLength(static_cast<float>(at[0] - from[0]), static_cast<float>(at[1] - from[1]),
                               static_cast<float>(at[2] - from[2]));
    // The scatter grows with range, from 1 percent of it at accuracy 100 to 10 percent at accuracy
    // 0. At accuracy 80 and 2000 m it is 0.028 x 2000 = 56 m, so each axis is off by up to 28 m
    // either way.
    float scatter = ((100.0f - gun->burstAccuracy) * 0.0009f + 0.01f) * range;
    WorldBlastRecord blast;
    // Fields not set below have to reach the world as zero.
    std::memset(&blast, 0, sizeof blast);
    for (int axis = 0; axis < 3; ++axis) blast.position[axis] = at[axis] + (RandomFloat(1.0f) - 0.5f) * scatter;
    // The burst leads the target by the round's flight time, a little more across than in height.
    float flight = range * gun->burstTimePerMetre;
    // With a flight of 2 s and a target moving at 200 m/s along x, the burst is placed 440 m
    // ahead.
    blast.position[0] += velocity[0] * 1.1f * flight;
    blast.position[1] += velocity[1] * 1.1f * flight;
    blast.position[2] += velocity[2] * flight;
    blast.blastEnergy = gun->burstBlast * BURST_ENERGY_PER_UNIT;
    blast.blastReach = gun->burstReach;
    // The delay is shortened by a random share of up to half the flight time, so a salvo does not
    // burst all at once.
    blast.delay = (1.0f - RandomFloat(0.5f)) * flight;
    blast.weaponId = record->gunTypeIndex + BURST_WEAPON_BASE;
    blast.shooterId = _OwnerId(owner);
    blast.reserved48 = -1;
    blast.effectId = gun->burstEffect;
    blast.soundId = gun->burstSound;
    wld->wldApplyBlast(&blast);
}

void GunSystemClass::UpdateState() {
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    WeaponSystemClass* weapons = _UnitWeapons(owner);
    if (!gun || !weapons) return;
    float dt = owner->dt;
    // Comparing last frame's state with the new one shows where a burst starts and where it ends.
    int16_t firedLastFrame = firing;
    firing = 0;
    bool startsBurst = false;
    if (ammo > 0) {
        if (weapons->fireRequest) {
            firing = 1;
            // The count is refilled in each frame the request is up and runs down once it falls.
            // With a burstAmount of 5 and one round a frame, the first frame fires one and clears
            // burstAllowed, the request drops, and the other four follow from burstLeft.
            burstLeft = static_cast<int16_t>(record->burstAmount);
            startsBurst = !firedLastFrame;
        } else if (burstLeft > 0) {
            firing = 1;
        }
    }
    bool replica = _OwnerIsReplica(owner);
    if (firedLastFrame && !firing) {
        // The entry was opened with a count of 1 at the first shot, so the closing update carries
        // the rest: 4 for a burst of 5. Without a stored index there is nothing to update.
        if (eventIndex != -1 && !replica)
            _LogEvent(EVENT_ROUNDS_FIRED, _OwnerId(owner), -1, record->gunTypeIndex, roundsInBurst - 1, 0, 0, &eventIndex);
        eventIndex = -1;
        burstReported = false;
        roundsInBurst = 0;
    }
    bool due = false;
    // The interval runs down even when the gun is not firing, so a new burst may start with its
    // first round due at once.
    if (roundTimer > 0.0f) {
        roundTimer -= dt;
        due = firing && roundTimer <= 0.0f;
    } else {
        due = firing != 0;
    }
    if (flashTimer > 0.0f) {
        flashTimer -= dt;
        if (flashTimer < 0.0f) flashTimer = 0.0f;
    }
    // This must come before the loop and the sound, which use muzzleOffset. It also keeps the
    // flash effect at the muzzle while the turret moves.
    if (flashTimer > 0.0f || due) _UpdateMuzzle(weapons);
    if (due) {
        GameObjectInterface* airTarget = _AirBurstTarget(weapons);
        // Several rounds can fall due in one long frame. With a timer of 0.02, dt 0.1 and an
        // interval of 0.05 the timer goes to -0.08, then -0.03, then 0.02: two rounds. Keeping the
        // remainder makes the rate of fire independent of the frame rate.
        while (roundTimer <= 0.0f && ammo > 0) {
            ++roundsInBurst;
            roundTimer += gun->firingInterval;
            --ammo;
            --burstLeft;
            if (airTarget) {
                FlakBurst(airTarget);
                // With an interval of 0 the timer would not rise and the loop would use up the
                // ammunition in one frame.
                if (!(gun->firingInterval > 0.0f)) break;
                continue;
            }
            int tracer = 0;
            if (tracerLoading > 0) {
                // With a loading of 5 and a phase of 0 the phase runs 1, 2, 3, 4, 0, so the fifth
                // round is the tracer. A loading of 1 makes each round one.
                if (++tracerPhase >= tracerLoading) tracerPhase = 0;
                tracer = tracerPhase == 0;
            }
            _FireRound(weapons, tracer);
            // A gun without a round interval fires one round a frame.
            if (!(gun->firingInterval > 0.0f)) break;
        }
        flashTimer = gun->flashTime;
        // A sound that is not looped is played once per frame with shots, however many rounds left
        // in it. Looped ones are kept going from UpdateVisuals.
        if (!gun->soundLooped && gun->firingSound != -1 && g_ObjectLibrary.snd) {
            double at[3];
            for (int i = 0; i < 3; ++i) at[i] = owner->body->position[i] + muzzleOffset[i];
            int channel = -1;
            g_ObjectLibrary.snd->sndPlaySoundAt(&channel, gun->firingSound, at, 0);
        }
        // A burst is offered to the log once: a log that does not take it (full, or a mode that
        // keeps only its player's events) is not asked again on every volley.
        if (!burstReported && !replica) {
            // -1 makes _LogEvent open a new entry. If the log declines it the index stays -1 and
            // the closing update is skipped, while burstReported keeps the gun from asking again
            // during this burst.
            eventIndex = -1;
            _LogEvent(EVENT_ROUNDS_FIRED, _OwnerId(owner), -1, record->gunTypeIndex, 1, 0, 1, &eventIndex);
            burstReported = true;
        }
        if (startsBurst) {
            // The next Update turns burstFired into an accuracy step, and no new burst is
            // requested until another order sets burstAllowed.
            weapons->burstFired = 1;
            weapons->burstAllowed = 0;
        }
        // The fire control clears the first flag at its next Update, after using it for recoil and
        // for holding the turret still. It leaves the second one set.
        if (UnitSystemRecord* systems = _UnitSystems(owner)) systems->flags |= SYSTEMS_GUN_FIRED | SYSTEMS_GUN_HAS_FIRED;
    }
    if (ammo > 0 && owner->ai) owner->ai->AddAIFlags(AI_GUN_READY);
    // The fire control makes no new fire request while this is set, and it moves the gun to its
    // reload pitch if the type asks for that.
    weapons->gunCycling = roundTimer > 0.0f;
}

void GunSystemClass::UpdateVisuals() {
    const BulletTypeEntry* gun = static_cast<const BulletTypeEntry*>(record->gunType);
    if (!gun || !(flashTimer > 0.0f)) return;
    // The request is repeated on each drawn frame of the flash, so how long the looped sound is
    // kept going depends on flashTimer.
    if (soundSlot != -1) owner->sounds[soundSlot].request = UNIT_SOUND_KEEP_PLAYING;
    LightClass* light = g_ObjectLibrary.light;
    // The test of flashTime also protects the division in the intensity below.
    if (!gun->lightFlag || !(gun->lightRange > 0.0f) || !light || !(gun->flashTime > 0.0f)) return;
    LightRecord* lightRecord = light->GetRecord();
    // The light fades to half strength, not to nothing: the factor is 1 at the shot, 0.75 halfway
    // through the flash and close to 0.5 at its end.
    float intensity = (flashTimer / gun->flashTime + 1.0f) * 0.5f * g_ObjectLibrary.inverseLightLevel;
    for (int i = 0; i < 3; ++i) {
        lightRecord->colour[i] = gun->lightColor[i] * intensity;
        // The light is placed through cameraVector, unlike rounds and sounds, which use the unit's
        // world position.
        lightRecord->position[i] = owner->cameraVector[i] + muzzleOffset[i];
    }
    lightRecord->range = gun->lightRange;
    light->Submit();
}

MissileLauncherClass::MissileLauncherClass(SystemData* systemData, UnitState* state)
    : ObjectSystemClass(systemData, state), record(static_cast<const MissileSystemData*>(systemData)) {
    // Only weapon types carried on a rail get a missile object. For others railMissile stays empty
    // and UpdateState stops before the launch step.
    if (_WeaponRecordOf(record) && (_WeaponRecordOf(record)->StoreFlags & STORE_ON_RAIL)) _CreateRailMissile();
    deployPhase = 0.0f;
    // A launcher without a deploy animation is ready from the start; otherwise UpdateState sets
    // this from the deploy phase.
    deployed = record->deployAnimation == -1 ? 1 : 0;
}

void MissileLauncherClass::_CreateRailMissile() {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!obj || g_ObjectLibrary.missileClassId <= 0) return;
    WeaponCreateRecord create = {};
    create.typeIndex = record->weaponTypeIndex;
    create.modelType = -1;
    int id = obj->objCreateObject(g_ObjectLibrary.missileClassId, g_ObjectLibrary.missileGroup, &create);
    GameObjectInterface* missile = id != -1 ? obj->objGetObject(id) : nullptr;
    // When the creation fails loaded is not set, and the launcher stays without a missile.
    if (!missile) return;
    railMissile = missile;
    loaded = 1;
    if (MissileLaunchInterface* launch = _StoreInterface<MissileLaunchInterface>(missile, OBJIF_MISSILE_LAUNCH)) {
        launch->SetAttached(1);
        launch->SetVisible(record->showMissile);
        launch->SetLauncher(owner->self);
        // This is the offset straight from the record. UpdateState replaces it with one turned by
        // the turret when the launcher's turn comes.
        launch->SetLaunchOffset(record->launcherOffset);
    }
}

int MissileLauncherClass::Disable(int explode, int notify) {
    if (!operational) return 0;
    // Launch clears railMissile, so a missile already in flight is not touched here.
    if (loaded && railMissile) {
        // The missile drops off its rail and leaves the flight, as a store dropped from a station;
        // a launcher wrecked by an explosion leaves the shown missile's wreckage beside it.
        MissileLaunchInterface* launch = _StoreInterface<MissileLaunchInterface>(railMissile, OBJIF_MISSILE_LAUNCH);
        // The wreck takes its attitude and offset from the missile, so it has to be made before
        // the missile is detached and deleted.
        if (explode && launch) _DropRailMissileWreck(launch);
        if (launch) {
            launch->SetAttached(0);
            launch->SetLauncher(nullptr);
        }
        railMissile->SetActive(0);
        if (g_ObjectLibrary.obj) g_ObjectLibrary.obj->objDeleteObject(railMissile->GetId());
        railMissile = nullptr;
        loaded = 0;
    }
    // The base class runs last, after the missile has been dealt with; the test at the top makes a
    // second call do nothing.
    return ObjectSystemClass::Disable(explode, notify);
}

void MissileLauncherClass::_DropRailMissileWreck(MissileLaunchInterface* launch) {
    const WeaponRecord* type = _WeaponRecordOf(record);
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    ModelClass* model = nullptr;
    // No wreckage for a missile that was not shown, a type without a model, or a unit that is not
    // being drawn.
    if (!record->showMissile || !type || type->ModelType == -1 || !gfx || !(owner->stateFlags & UNIT_DRAWN)) return;
    if (!launch->GetModel(&model) || !model) return;
    // The store keeps and frees its own model: the wreckage gets one of its own in its attitude.
    ModelClass* wreck = gfx->gfxCreateModel(type->ModelType);
    if (!wreck) return;
    float orientation[9];
    model->GetOrientation(orientation);
    wreck->SetOrientation(orientation);
    float offset[3];
    launch->GetLaunchOffset(offset);
    SpawnDebris(SYSTEM_DEBRIS, wreck, owner, offset, 0);
}

void MissileLauncherClass::UpdateState() {
    float dt = owner->dt;
    UnitSystemRecord* systems = _UnitSystems(owner);
    WeaponSystemClass* weapons = systems ? systems->weapon : nullptr;
    if (record->deployAnimation != -1) {
        // A unit without a system record counts as standing and may deploy.
        bool standing = !systems || (systems->flags & SYSTEMS_STATIONARY);
        float time = record->deployAnimationTime;
        // A time of 0 switches between stowed and deployed at once and avoids dividing by zero.
        if (!(time > 0.0f)) {
            deployPhase = standing ? 1.0f : 0.0f;
        } else if (standing) {
            // With a time of 4 s and dt 0.1 the phase rises by 0.025 a frame, so deploying takes
            // about 40 frames. Driving off runs it back at the same rate.
            if (deployPhase < 1.0f) deployPhase += dt / time;
        } else if (deployPhase > 0.0f) {
            deployPhase -= dt / time;
        }
        deployPhase = deployPhase < 0.0f ? 0.0f : (deployPhase > 1.0f ? 1.0f : deployPhase);
        // Only the full phase counts, so the launcher is no longer deployed from the first frame
        // of stowing.
        deployed = deployPhase >= 1.0f;
    }
    if (!deployed || !loaded || !railMissile || !weapons) return;
    MissileLaunchInterface* launch = _StoreInterface<MissileLaunchInterface>(railMissile, OBJIF_MISSILE_LAUNCH);
    // Launchers take turns by missileId. nextLauncherId starts at 1, so ids up to 1 come first,
    // and each reported launch admits the next one.
    if (record->missileId <= weapons->nextLauncherId && launch) {
        float turret[9], inTurret[3], pivot[3];
        weapons->TurretOrientation(turret);
        // The same path as the gun's muzzle, but it stops in body axes: the missile receives an
        // offset and an orientation relative to the unit.
        SurfaceColumnsTimes(inTurret, turret, record->launcherOffset);
        weapons->TurretPivot(pivot, record->yawPivot, record->pitchOffset, weapons->pitchNodeId != -1);
        float offset[3] = {inTurret[0] + pivot[0], inTurret[1] + pivot[1], inTurret[2] + pivot[2]};
        launch->SetLaunchOffset(offset);
        launch->SetLaunchOrientation(turret);
        bool rail = _WeaponRecordOf(record) && (_WeaponRecordOf(record)->StoreFlags & STORE_ON_RAIL);
        int targetId = weapons->GetTargetId();
        if (weapons->launchRequest && targetId != -1 && rail) {
            // A replica launches without the cone test, because the owner has already decided.
            bool fire = _OwnerIsReplica(owner);
            if (!fire) {
                float forward[3] = {0.0f, 0.0f, 0.0f};
                if (ObjectMotionInterface* motion = _StoreInterface<ObjectMotionInterface>(railMissile, OBJIF_MOTION))
                    motion->GetForwardVector(forward);
                const float* aim = weapons->aimVector;
                float cosine = aim[0] * forward[0] + aim[1] * forward[1] + aim[2] * forward[2];
                const WarheadWeaponRecord* missile = WeaponRecordAsWarhead(_WeaponRecordOf(record));
                // The missile leaves when the target lies inside its search cone: with a cone
                // cosine of 0.94 (20 degrees), a cosine of 0.97 (14 degrees) fires. Without a
                // warhead record the limit is 1, which two unit vectors do not exceed.
                float cone = missile ? missile->guidance.SearchConeCos : 1.0f;
                fire = cosine > cone;
            }
            if (fire) {
                Launch(targetId);
                // Clearing the request keeps another launcher of the unit from firing on it in the
                // same frame.
                weapons->launchRequest = 0;
            }
        }
    }
    // railMissile is tested again because Launch may have cleared it a few lines above.
    if (railMissile && owner->ai) owner->ai->AddAIFlags(AI_MISSILE_READY);
}

void MissileLauncherClass::Launch(int targetId) {
    GameObjectInterface* missile = railMissile;
    if (!missile) return;
    MissileLaunchInterface* launch = _StoreInterface<MissileLaunchInterface>(missile, OBJIF_MISSILE_LAUNCH);
    UnitSystemRecord* systems = _UnitSystems(owner);
    GameObjectInterface* linked = systems && systems->detect ? systems->detect->ConfirmedLinkedUnit() : nullptr;
    // When the detect system has a linked unit, that unit replaces the carrier as the missile's
    // launcher.
    if (launch && linked) launch->SetLauncher(linked);
    if (MissileGuidanceInterface* guidance = _StoreInterface<MissileGuidanceInterface>(missile, OBJIF_MISSILE_GUIDANCE))
        guidance->SetTarget(targetId);
    GameObjectInterface* self = owner->self;
    int selfFlags = self ? self->GetFlags() : 0;
    bool replica = (selfFlags & g_ObjectLibrary.flags.remoteObject) != 0;
    bool networked = (selfFlags & (g_ObjectLibrary.flags.netObject | g_ObjectLibrary.flags.remoteObject)) != 0;
    if (networked && replica) {
        // The owner's missile reaches this machine through the network; the rail copy leaves.
        missile->SetInactive(1);
        railMissile = nullptr;
        // The replica returns before detaching, announcing or logging, since those steps belong to
        // the owner's machine.
        return;
    }
    if (launch) {
        launch->SetAttached(0);
        launch->SetVisible(1);
    }
    if (networked && g_ObjectLibrary.msn) {
        WeaponCreateRecord announce = {};
        // The index is left at -1 and the type is given by name further down.
        announce.typeIndex = -1;
        announce.resolveFlag = 1;
        announce.modelType = -1;
        if (ObjectMotionInterface* motion = _StoreInterface<ObjectMotionInterface>(missile, OBJIF_MOTION)) {
            // The start state is read after the missile has been detached, so the announcement
            // describes the released missile.
            motion->GetPosition(announce.position);
            motion->GetAngles(announce.angles);
            motion->GetVelocity(announce.bodyVelocity);
        }
        announce.launchPlayerId = g_ObjectLibrary.net ? g_ObjectLibrary.net->netGetLocalPlayerId() : 0;
        announce.storeObjectId = missile->GetId();
        // The record was zeroed, and copying one byte less than the field keeps a terminating zero
        // at its end.
        if (_WeaponRecordOf(record)) std::memcpy(announce.typeName, _WeaponRecordOf(record)->Name, sizeof announce.typeName - 1);
        g_ObjectLibrary.msn->msnCreateObject(g_ObjectLibrary.missileClassId, g_ObjectLibrary.missileGroup, &announce);
    }
    // Logged with or without a network. The null index means the entry is not updated afterwards.
    _LogEvent(EVENT_WEAPON_RELEASED, _OwnerId(owner), targetId, record->weaponTypeIndex, 1, record->missileId, 0, nullptr);
    // The pointer is given up last, as the steps above still need it. From here on the launcher no
    // longer moves or deletes this missile.
    railMissile = nullptr;
}

void MissileLauncherClass::UpdateVisuals() {
    int animation = record->deployAnimation;
    // The record's number indexes the owner's animation arrays, so -1 (no animation) and numbers
    // past the last channel are turned away.
    if (animation < 0 || animation >= ANIMATION_CHANNELS || !owner->model) return;
    owner->animationEnabled[animation] = 1;
    owner->animationValue[animation] = deployPhase;
}
