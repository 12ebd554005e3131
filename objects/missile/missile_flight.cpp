// The frame of a released store: motor, guidance, forces and the body's step, trail effects, the
// collision test, the height fuze and the word to the launcher when a guided missile ends.
#include <cmath>
#include <cstring>

#include "interfaces/env.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/missile/missile_library.h"
#include "objects/missile/missile_object.h"

namespace {

constexpr float FLIGHT_PI = 3.14159265f;
constexpr int TARGET_ID_BIT = 0x40000000;
constexpr int COMMAND_AIR_MISSILE_ENDED = 35, COMMAND_MISSILE_ENDED = 6;

Vector3 _Unit(float x, float y, float z) {
    Vector3 v = {x, y, z};
    VectorNormalize(&v);
    return v;
}

}  // namespace

// Runs one frame in a fixed order: references to launcher and target are checked, then motor and
// guidance act before _Forces steps the body, and collision and fuze are tested at the new
// position. Each stage can clear active, which is why it is tested again between stages.
void MissileClass::Update(float dt) {
    _WatchLauncher();
    if (targetId != -1 && !(targetId & TARGET_ID_BIT) && targetObject) {
        // Asked by id each frame: the object manager may have handed the old target back already.
        ObjectManagerInterface* obj = g_ObjectLibrary.obj;
        GameObjectInterface* current = obj ? obj->objGetObject(targetId) : nullptr;
        // The pointer comparison comes first so that IsActive is not called on a target the
        // manager no longer returns for this id.
        if (current != targetObject || !targetObject->IsActive()) _ClearTarget();
    }
    // A store on its carrier stops here, after the launcher check, so its flight time does not
    // start until release. The negated comparison rejects a NaN dt as well as zero and negative
    // ones.
    if (!active || attached || !(dt > 0.0f)) return;
    frameDt = dt;
    flightTime += dt;
    if (record->StoreKind == STORE_MISSILE) _Motor(dt);
    if (active && (state & MISSILE_GUIDED)) _Guide(dt);
    if (active) {
        double previous[3];
        // Saved before _Forces moves the body, because the collision test needs both ends of this
        // frame's path.
        std::memcpy(previous, body.position, sizeof previous);
        _Forces(dt);
        if (record->StoreKind == STORE_MISSILE) _TrailEffects();
        // A replica shows trails but does not decide its own hits or fuze bursts; that is left to
        // the copy that is not a replica.
        if (!IsReplica()) {
            _Collision(previous);
            if (active) _HeightFuze();
        }
    }
    // Passing true is correct because the early return above has already turned away stores that
    // were inactive when the frame's flight began.
    _EndOfFlightCommand(true);
}

bool MissileClass::_LauncherKnown() {
    // Asked for by its id: a launcher the object manager has already handed back is gone.
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // Comparing pointers also catches an id that now belongs to another object. With no manager,
    // or no id yet, there is nothing to check against and the launcher counts as known.
    return !obj || launcherObjectId == -1 || obj->objGetObject(launcherObjectId) == launcher;
}

void MissileClass::_WatchLauncher() {
    if (!launcher) return;
    // A store hung on a station while its aircraft was being built was given its launcher before
    // the aircraft had an id: the carrier holds it and lives, so its id is taken now.
    if (launcherObjectId == -1 && attached) launcherObjectId = launcher->GetId();
    bool known = _LauncherKnown();
    // The known test must stay ahead of the calls on launcher, which would otherwise touch an
    // object already handed back. A known launcher that is inactive but asleep is kept, and a
    // store that is no longer active keeps its pointer too.
    if (known && (!active || launcher->IsActive() || (launcher->GetFlags() & g_ObjectLibrary.flags.asleep))) return;
    launcher = nullptr;
    // A store still on the carrier that has gone goes with it.
    if (attached) active = 0;
}

// Works from flightTime alone: nothing until IgnitionTime, thrust for BurnTime after it, then the
// booster drop. With ignition at 0.5 and a burn of 3, thrust acts between 0.5 and 3.5. The burning
// flag is cleared and decided anew each frame, while the ignited flag stays set.
void MissileClass::_Motor(float) {
    const MissileWeaponRecord* missile = Missile();
    state &= ~MISSILE_BURNING;
    if (flightTime > missile->IgnitionTime) {
        state |= MISSILE_IGNITED;
        if (flightTime < missile->IgnitionTime + missile->BurnTime) {
            state |= MISSILE_BURNING;
            if (!(state & MISSILE_MOTOR_SOUND)) {
                if (g_ObjectLibrary.snd && missile->MotorSound != -1)
                    g_ObjectLibrary.snd->sndPlaySoundAt(nullptr, missile->MotorSound, body.position, 0);
                // Set even when no sound could be played, so the start is tried once per store and
                // not on each burning frame.
                state |= MISSILE_MOTOR_SOUND;
            }
            // ThrustRatio is thrust over the store's weight: a ratio of 10 pushes along the
            // forward axis (index 1) with ten times Mass times gravity.
            body.force[1] += missile->ThrustRatio * record->Mass * g_ObjectLibrary.gravity;
        } else if (state & MISSILE_HAS_BOOSTER) {
            // Clearing the booster flag makes the drop happen once, even if the model has no such
            // node to detach.
            state &= ~(MISSILE_HAS_BOOSTER | MISSILE_BURNING);
            ModelClass* booster = model ? model->DetachNode(missile->BoosterNode) : nullptr;
            if (booster) _DropBooster(booster);
        }
    }
    // Flight time running out bursts the missile where it is. Clearing active here makes Update
    // skip guidance, forces and collision for the rest of the frame.
    if (flightTime >= missile->MaxFlightTime && !IsReplica()) {
        _Blast(body.position);
        _Detonate(DETONATION_AIR, body.position, body.velocity, -1);
        active = 0;
    }
}

// Turns the detached node into a debris object that leaves along the line from the body's origin
// to the nozzle, with random spread, on top of the missile's own velocity. Ownership of the model
// comes with the call: it goes into the create record, or is destroyed here when no object can be
// made.
void MissileClass::_DropBooster(ModelClass* booster) {
    const DebrisKind& kind = g_MissileLibrary.booster;
    const MissileWeaponRecord* missile = Missile();
    DebrisCreateRecord debris;
    std::memset(&debris, 0, sizeof debris);
    debris.model = booster;
    body.BodyPointToWorld(debris.position, missile->NozzlePosition);
    float offset[3];
    body.BodyToWorld(offset, missile->NozzlePosition);
    Vector3 direction = {offset[0], offset[1], offset[2]};
    float length = ApproxLength(direction);
    // A nozzle at or very near the origin gives no usable direction, so the division is skipped to
    // avoid dividing by almost zero.
    if (length > SMALL_LENGTH) VectorDivide(&direction, direction, length);
    Vector3 base = {direction.x * kind.velocity, direction.y * kind.velocity, direction.z * kind.velocity};
    Vector3 jittered;
    JitterVector(&jittered, base, kind.velocity, kind.velocityDeviation);
    debris.velocity[0] = body.velocity[0] + jittered.x;
    debris.velocity[1] = body.velocity[1] + jittered.y;
    debris.velocity[2] = body.velocity[2] + jittered.z;
    float m[9];
    booster->GetOrientation(m);
    // Elements 3 to 5 of the matrix are the forward axis. Pointing along +x, (1, 0, 0), gives a
    // heading of atan2(1, 0), a quarter turn, and a pitch of 0. The clamp keeps rounding just past
    // 1 from making asin return NaN.
    debris.heading = std::atan2(m[3], m[4]);
    debris.pitch = std::asin(ClampValue(-1.0f, 1.0f, m[5]));
    debris.roll = -std::atan2(m[2], m[8]);
    debris.angleRates[0] = body.angularVelocity[0] + (FLIGHT_PI - RandomFloat(FULL_TURN)) * kind.angleRateFactor;
    // The debris record takes its second and third rates in the opposite order to the body's axes,
    // hence index 2 here and 1 below.
    debris.angleRates[1] = body.angularVelocity[2] + (FLIGHT_PI - RandomFloat(FULL_TURN)) * kind.angleRateFactor;
    debris.angleRates[2] = body.angularVelocity[1] + (FLIGHT_PI - RandomFloat(FULL_TURN)) * kind.angleRateFactor;
    debris.dragFactor = kind.dragFactor;
    debris.lifeTime = kind.lifeTime;
    debris.shrapnelChance = kind.shrapnelChance;
    debris.shrapnelCount = kind.shrapnelCount;
    debris.trailingEffect = kind.trailingEffects[1];
    debris.groundHitEffect = kind.groundHitEffectId;
    debris.groundHitSound = kind.groundHitSoundId;
    debris.objectHitEffect = kind.objectHitEffectId;
    debris.objectHitSound = kind.objectHitSoundId;
    debris.ownerId = GetId();
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    int id = obj && kind.classId != -1 ? obj->objCreateObject(kind.classId, kind.groupId, &debris) : -1;
    if (id == -1 && g_ObjectLibrary.gfx) g_ObjectLibrary.gfx->gfxDestroyModel(&booster);
}

// Adds aerodynamic loads to the thrust already in body.force, then steps the body. A replica has
// its force and moment zeroed but is still stepped, so it coasts between updates.
void MissileClass::_Forces(float dt) {
    if (IsReplica()) {
        std::memset(body.force, 0, sizeof body.force);
        std::memset(body.moment, 0, sizeof body.moment);
    } else {
        const float* v = body.velocity;
        float bx = body.bodyVelocity[0], by = body.bodyVelocity[1], bz = body.bodyVelocity[2];
        const float* w = body.angularVelocity;
        EnvironmentInterface* env = g_ObjectLibrary.env;
        float rho = env ? env->envGetAirDensity(static_cast<float>(body.position[2])) : 1.225f;
        // Dynamic pressure, half the density times speed squared; drag and the turning moments
        // below all scale with it. The fallback density 1.225 is standard air at sea level.
        float q = 0.5f * rho * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        float drag = -q * record->DragArea;
        float beta = std::atan2(bx, by), alpha = std::atan2(bz, by);
        if (state & MISSILE_STEERING) {
            // While steering, sideways and vertical slip is damped in proportion to mass, so the
            // velocity follows the nose: 2 m/s of slip on 100 kg gives a force of -2000. This
            // branch adds neither a weight nor a stabilising moment.
            body.force[0] += bx * record->Mass * -10.0f;
            body.force[1] += drag;
            body.force[2] += bz * record->Mass * -10.0f;
        } else {
            // Builds axes around the airflow: b lies along the velocity, a is level in the body
            // and square to it, and c is square to both. Flying straight ahead, a and c fall on
            // the body's x and z axes, so the moments below act as plain pitch and yaw.
            Vector3 a = _Unit(by, -bx, 0.0f), b = _Unit(bx, by, bz), c;
            VectorCross(&c, a, b);
            // Damping weakens with forward speed, to 0.005 at 200 m/s. Below 1 m/s the factor is
            // held at 1, which keeps the division away from zero.
            float k = by > 1.0f ? 1.0f / by : 1.0f;
            body.force[0] += b.x * drag;
            body.force[1] += b.y * drag;
            body.force[2] += b.z * drag;
            float pitch = q * (record->DampingFactor * k * w[0] - record->StabilityFactor * alpha / 2.0f);
            float yaw = q * (record->StabilityFactor * beta / 2.0f + record->DampingFactor * k * w[2]);
            body.moment[0] += a.x * pitch + c.x * yaw;
            body.moment[1] += a.y * pitch + c.y * yaw;
            body.moment[2] += a.z * pitch + c.z * yaw;
            float weight[3] = {g_ObjectLibrary.gravityVector[0] * record->Mass, g_ObjectLibrary.gravityVector[1] * record->Mass,
                               g_ObjectLibrary.gravityVector[2] * record->Mass};
            float bodyWeight[3];
            body.WorldToBody(bodyWeight, weight);
            for (int i = 0; i < 3; ++i) body.force[i] += bodyWeight[i];
        }
    }
    body.StepClamped(dt);
}

void MissileClass::_TrailEffects() {
    const MissileWeaponRecord* missile = Missile();
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    bool trail = (state & MISSILE_IGNITED) && missile->TrailEffect != -1;
    bool flame = (state & MISSILE_BURNING) && missile->FlameEffect != -1;
    if (!pts || !(trail || flame)) return;
    ParticlePlacement& placement = g_ObjectLibrary.placement;
    body.BodyPointToWorld(placement.position, missile->NozzlePosition);
    placement.pitch = body.angles[0];
    placement.yaw = body.angles[1];
    placement.roll = body.angles[2];
    if (state & MISSILE_IGNITED) pts->ptsStartEffect(&trailHandle, missile->TrailEffect, &placement, 0.0f);
    if (state & MISSILE_BURNING) pts->ptsStartEffect(&flameHandle, missile->FlameEffect, &placement, 0.0f);
}

// Tests the whole path flown this frame and not just its end, since a fast store could pass
// through a target between two frames. Whatever kind of hit is reported, including one the switch
// does not handle, the store ends.
void MissileClass::_Collision(const double previous[3]) {
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (!wld) return;
    CollisionResult hit;
    std::memset(&hit, 0, sizeof hit);
    if (!wld->wldFindCollision(body.position, previous, &hit, launcherId)) return;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    switch (hit.kind) {
    case 1:
    case 2: {
        double point[3];
        float r = RandomFloat(0.1f);
        // Moves the burst a small random part of the way from the surface hit towards the body's
        // new position: with 3 m left to fly, r = 0.05 shifts it by 0.15 m.
        for (int i = 0; i < 3; ++i) point[i] = hit.hitPoint[i] + r * (body.position[i] - hit.hitPoint[i]);
        if (msn) {
            MissionEvent event;
            std::memset(&event, 0, sizeof event);
            event.type = hit.kind == 1 ? EVENT_WEAPON_IMPACT : EVENT_TARGET_DAMAGED;
            event.count = 1;
            event.actor = launcherId;
            event.second = hit.id;
            event.weapon = typeIndex;
            event.position[0] = point[0];
            event.position[1] = point[1];
            msn->msnAddEvent(&event);
        }
        _Blast(point);
        // Just kind 1 passes the object's id on; for kind 2 the id appears in the mission event
        // alone.
        _Detonate(DETONATION_OBJECT, point, body.velocity, hit.kind == 1 ? hit.id : -1);
        break;
    }
    case 3: {
        _Blast(hit.hitPoint);
        TerrainInterface* ter = g_ObjectLibrary.ter;
        int kind = ter && ter->terIsWater(hit.hitPoint[0], hit.hitPoint[1]) ? DETONATION_WATER : DETONATION_GROUND;
        _Detonate(effectClass ? kind : DETONATION_NONE, hit.hitPoint, body.velocity, -1);
        break;
    }
    case 4:
        _Blast(hit.hitPoint);
        _Detonate(DETONATION_OBJECT, body.position, body.velocity, -1);
        break;
    default: break;
    }
    active = 0;
}

// Bursts a falling store once its height over the ground drops below FuzeDistance: at 104 over
// ground at 100, a distance of 5 triggers it. Climbing or level stores are ignored.
void MissileClass::_HeightFuze() {
    if (!(state & MISSILE_HEIGHT_FUZE) || !warhead || !(body.velocity[2] < 0.0f)) return;
    // A missile's fuze arms once it flies on its own (its guidance delay): one that drops off a rail
    // near the ground must not burst beside its launcher.
    if (record->StoreKind == STORE_MISSILE && guidance && flightTime < guidance->GuidanceDelay) return;
    TerrainInterface* ter = g_ObjectLibrary.ter;
    WorldInterface* wld = g_ObjectLibrary.wld;
    double x = body.position[0], y = body.position[1];
    double base = ter ? ter->terGetBaseHeight(x, y) : wld ? wld->wldGetSurfaceHeight(x, y) : 0.0;
    // A coarse check against the base height spares the exact ground lookup while the store is
    // high. It also means a FuzeDistance above 500 cannot trigger earlier than 500 over the base.
    if (body.position[2] - base >= 500.0) return;
    double ground = ter ? ter->terGetGroundHeight(x, y) : base;
    float height = static_cast<float>(body.position[2] - ground);
    if (!(height < warhead->FuzeDistance)) return;
    _AirBurst(body.position, height);
    _Detonate(DETONATION_AIR, body.position, body.velocity, -1);
    active = 0;
}

// Tells the launcher that its guided missile is finished, in the frame in which active went to 0.
// Stores other than missiles, unguided missiles and replicas send nothing, nor is anything sent to
// a launcher that is gone or inactive.
void MissileClass::_EndOfFlightCommand(bool wasActive) {
    if (!wasActive || active || record->StoreKind != STORE_MISSILE || !guidance || guidance->GuidanceCode == 0) return;
    if (IsReplica() || !launcher || !launcher->IsActive()) return;
    ObjectCommandInterface* command = InterfaceOf<ObjectCommandInterface>(launcher, OBJIF_COMMAND);
    if (!command) return;
    bool air = (launcher->GetFlags() & g_ObjectLibrary.flags.air) != 0;
    command->SendCommand(air ? COMMAND_AIR_MISSILE_ENDED : COMMAND_MISSILE_ENDED, -1, nullptr);
}
