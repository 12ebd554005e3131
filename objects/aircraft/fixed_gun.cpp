/*
 * Turns a held gun control into rounds, and holds the helpers for trigger timing, burst events,
 * sound slots and muzzle light that the flexible gun also uses. UpdateState reads the control,
 * asks StepGunTrigger whether this frame fires, ages the flash and then calls _Fire, which creates
 * the rounds and finishes in EndVolley. They share nextRoundTime, which StepGunTrigger counts down
 * and _Fire raises by one interval per round. The event handle is opened in EndVolley and closed
 * on release or destruction. UpdateVisuals runs from the trigger, flash time and port opening that
 * UpdateState leaves.
 */
#include "objects/aircraft/fixed_gun.h"

#include <cstring>

#include "interfaces/ffb.h"
#include "interfaces/gfx.h"
#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/snd.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/force_feedback.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

// Flexible guns with tracers advance this count too, so the tracer phases of both kinds are drawn
// from one sequence.
int g_GunRoundCounter = 0;

namespace {

constexpr int FIRST_GUN_SOUND_SLOT = 3;
constexpr int LAST_GUN_SOUND_SLOT = 5;
constexpr float AMMUNITION_MASS_FACTOR = 3.05f;

// A unit without a host object counts as local.
bool _IsRemote(UnitState* state) {
    return state->self && (state->self->GetFlags() & g_ObjectLibrary.flags.remoteObject) != 0;
}

}  // namespace

int TakeGunSoundSlot(UnitState* state, int sound) {
    for (int slot = FIRST_GUN_SOUND_SLOT; slot <= LAST_GUN_SOUND_SLOT; ++slot) {
        UnitSoundSlot& candidate = state->sounds[slot];
        // Guns with the same looped sound share one slot, so several of them need not use up the
        // three slots.
        if (candidate.sound == sound || candidate.sound == -1) {
            candidate.sound = sound;
            return slot;
        }
    }
    return -1;
}

void FillBulletVelocity(BulletCreateRecord* record, UnitState* state) {
    std::memcpy(record->velocity, state->body->velocity, sizeof record->velocity);
}

void AddBurstEvent(UnitState* state, int bulletType, int32_t* handle) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    // A handle other than -1 means the burst is already logged, which lets EndVolley call this
    // after each volley and still add one event per burst.
    if (*handle != -1 || _IsRemote(state) || !msn) return;
    MissionEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = EVENT_ROUNDS_FIRED;
    event.count = 1;
    event.actor = state->self ? state->self->GetId() : -1;
    event.second = -1;
    event.weapon = bulletType;
    event.reporterFlag = 1;
    event.merge = 1;
    *handle = msn->msnAddEvent(&event);
}

void EndBurstEvent(UnitState* state, int bulletType, int rounds, int32_t* handle) {
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (*handle != -1 && !_IsRemote(state) && msn) {
        MissionEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = EVENT_ROUNDS_FIRED;
        // The event was added with a count of 1, so the update carries the remaining rounds: a
        // burst of 12 sends 11.
        event.count = rounds - 1;
        event.actor = state->self ? state->self->GetId() : -1;
        event.second = -1;
        event.weapon = bulletType;
        event.reporterFlag = 1;
        event.merge = 0;
        msn->msnUpdateEvent(*handle, &event);
    }
    *handle = -1;
}

// On release the wait is cleared, so the next press fires without delay. While held, the time may
// end below zero and the excess is kept for the caller: with an interval of 0.05 and frames of
// 0.03, a press leaves 0.05, then 0.02, then -0.01, which fires and leaves 0.04. This keeps the
// average rate independent of the frame rate. A round type with no interval leaves the time at 0
// and so fires once per press.
bool StepGunTrigger(UnitState* state, int bulletType, bool wasHeld, bool held, float dt, float* nextRoundTime,
                    int16_t* burstRounds, int32_t* eventHandle) {
    if (wasHeld && !held) {
        EndBurstEvent(state, bulletType, *burstRounds, eventHandle);
        *burstRounds = 0;
        *nextRoundTime = 0.0f;
    }
    if (*nextRoundTime > 0.0f) {
        *nextRoundTime -= dt;
        return held && *nextRoundTime <= 0.0f;
    }
    return held && !wasHeld;
}

void EndVolley(UnitState* state, const BulletTypeEntry* bullet, int bulletType, const double muzzle[3], float* flashTimeLeft,
               int32_t* eventHandle) {
    *flashTimeLeft = bullet->flashTime;
    // Looped sounds are left out here because UpdateVisuals requests them through the gun's sound
    // slot.
    if (!bullet->soundLooped && bullet->firingSound != -1 && g_ObjectLibrary.snd) {
        int channel = -1;
        g_ObjectLibrary.snd->sndPlaySoundAt(&channel, bullet->firingSound, muzzle, 0);
    }
    AddBurstEvent(state, bulletType, eventHandle);
}

void ShowMuzzleLight(const BulletTypeEntry* bullet, float flashTimeLeft, const float position[3]) {
    LightClass* light = g_ObjectLibrary.light;
    if (!light || !bullet || !bullet->lightFlag || !(bullet->lightRange > 0.0f) || !(bullet->flashTime > 0.0f)) return;
    LightRecord* record = light->GetRecord();
    if (!record) return;
    // The light fades from full to half strength over the flash: with half the time left the
    // factor is 0.75, before the light-level scaling. The flashTime test above also guards this
    // division.
    float scale = (flashTimeLeft / bullet->flashTime + 1.0f) * 0.5f * g_ObjectLibrary.inverseLightLevel;
    for (int i = 0; i < 3; ++i) {
        record->colour[i] = bullet->lightColor[i] * scale;
        record->position[i] = position[i];
    }
    record->range = bullet->lightRange;
    light->Submit();
}

FixedGunClass::FixedGunClass(FixedGunData* gunData, UnitState* state) : ObjectSystemClass(gunData, state), gun(gunData) {
    ammunition = gun ? gun->maxAmmo : 0;
    // Starting guns at different counts keeps their tracers from coming out together: the eighth
    // gun made starts at 7 % 6 = 1.
    tracerCounter = static_cast<int16_t>(g_GunRoundCounter % tracerInterval);
    ++g_GunRoundCounter;
    if (gun && gun->bullet && gun->bullet->soundLooped && gun->bullet->firingSound != -1)
        soundSlot = TakeGunSoundSlot(state, gun->bullet->firingSound);
    if (AircraftClass* aircraft = AircraftOf(state)) aircraft->flightFlags |= FLIGHT_GUNS_ABOARD;
}

// A burst still held when the aircraft goes (the flight ends, the aircraft is removed) has fired
// every round since its first: the log is given them, as a released trigger would.
FixedGunClass::~FixedGunClass() {
    if (gun) EndBurstEvent(owner, gun->bulletType, burstRounds, &eventHandle);
}

// Scales what is left, not the full load, so calls compound: 200 rounds at 50 percent twice leaves
// 50.
void FixedGunClass::ScaleAmmo(int percent) { ammunition = static_cast<int16_t>(percent * ammunition * 0.01f); }

int FixedGunClass::GetGunGroup() { return gun ? gun->gunGroup : -1; }

const char* FixedGunClass::GetBulletName() { return gun && gun->bullet ? gun->bullet->fullName : nullptr; }

void FixedGunClass::Update() {
    if (!gun || !gun->bullet || g_AircraftFrame.level < 2) return;
    // Adds to the aircraft's running mass from the rounds left, so the gun grows lighter as it
    // fires.
    owner->mass += ammunition * gun->bullet->mass * AMMUNITION_MASS_FACTOR;
}

bool FixedGunClass::_TriggerHeld() {
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState* flight = FlightStateOf(owner);
    // An empty gun reads as released, which makes StepGunTrigger close the burst even if the
    // control stays down.
    if (ammunition <= 0 || !aircraft || !flight || !flight->controlValues) return false;
    if (gun->input < 0 || gun->input >= g_ControlBindings.stateControlCount) return false;
    // The selection is a bit mask: group 3 tests the bit of value 8. The range test keeps the
    // shift within 32 bits.
    if (gun->gunGroup < 0 || gun->gunGroup > 31 || !(static_cast<uint32_t>(aircraft->gunGroupSelection) & (1u << gun->gunGroup)))
        return false;
    return flight->controlValues[gun->input] != 0.0f;
}

void FixedGunClass::UpdateState() {
    if (!gun || !gun->bullet) return;
    const BulletTypeEntry* bullet = gun->bullet;
    float dt = owner->dt;
    int16_t previous = trigger;
    trigger = _TriggerHeld() ? 1 : 0;

    bool fire = StepGunTrigger(owner, gun->bulletType, previous != 0, trigger != 0, dt, &nextRoundTime, &burstRounds,
                               &eventHandle);

    bool flashUp = false;
    // The flash ages before _Fire resets it, so a new flash keeps its full time. Once it runs out
    // the handle is dropped, and the next volley starts a new effect.
    if (flashTimeLeft > 0.0f) {
        flashTimeLeft -= dt;
        if (flashTimeLeft >= 0.0f) {
            flashUp = true;
        } else {
            flashTimeLeft = 0.0f;
            flashEffect = PARTICLE_HANDLE_NONE;
        }
    }
    // Repeated on each frame of the flash with the same handle and a fresh muzzle position, since
    // the aircraft moves on meanwhile.
    if ((fire || flashUp) && g_ObjectLibrary.pts && bullet->flashEffect != -1) {
        ParticlePlacement placement = g_ObjectLibrary.placement;
        owner->body->BodyPointToWorld(placement.position, gun->muzzlePosition);
        std::memcpy(placement.velocity, owner->body->velocity, sizeof placement.velocity);
        g_ObjectLibrary.pts->ptsStartEffect(&flashEffect, bullet->flashEffect, &placement, 0.0f);
    }
    if (fire) _Fire(fire);

    // Tested after firing, so a gun that has just spent its last round no longer reports guns as
    // available.
    if (ammunition > 0)
        if (AircraftClass* aircraft = AircraftOf(owner)) aircraft->availableWeapons |= AVAILABLE_GUNS;

    // The port opens while the trigger is held and closes after it: a time of 0.5 s and a frame of
    // 0.05 s move it by 0.1. Firing does not wait for it.
    if (gun->gunPortAnimation >= 0 && gun->gunPortAnimationTime > 0.0f) {
        float step = dt / gun->gunPortAnimationTime;
        gunPortOpening += trigger ? step : -step;
        if (gunPortOpening > 1.0f) gunPortOpening = 1.0f;
        if (gunPortOpening < 0.0f) gunPortOpening = 0.0f;
    }
}

void FixedGunClass::_Fire(bool) {
    const BulletTypeEntry* bullet = gun->bullet;
    RigidBodyClass* body = owner->body;
    BulletCreateRecord round;
    std::memset(&round, 0, sizeof round);
    round.bulletType = gun->bulletType;
    body->BodyPointToWorld(round.position, gun->muzzlePosition);
    FillBulletVelocity(&round, owner);
    body->BodyToWorld(round.direction, gun->aimDirection);
    round.shooterId = owner->self ? owner->self->GetId() : -1;

    bool shells = gun->ejectShells && g_AircraftLibrary.options.effectsDetail > 0;
    ShellCreateRecord shell;
    std::memset(&shell, 0, sizeof shell);
    if (shells) {
        body->BodyPointToWorld(shell.position, gun->ejectPosition);
        std::memcpy(shell.direction, round.direction, sizeof shell.direction);
        float pointVelocity[3];
        body->GetPointVelocity(pointVelocity, gun->ejectPosition);
        // The ejection velocity is in the airframe's axes, so it must be added before the sum is
        // turned to world axes.
        for (int i = 0; i < 3; ++i) pointVelocity[i] += gun->ejectVelocity[i];
        body->BodyToWorld(shell.velocity, pointVelocity);
        shell.shellValue = bullet->ejectedShellValue;
    }

    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    bool player = (owner->stateFlags & UNIT_PLAYER_CONTROL) != 0;
    int usage = g_AircraftLibrary.options.ammoUsage;
    // One frame can owe several rounds: at -0.03 with an interval of 0.02, the time goes to -0.01
    // and then 0.01, giving two rounds. They share one start position, and only the tracer flag
    // changes between them.
    while (nextRoundTime <= 0.0f && ammunition >= 1) {
        nextRoundTime += bullet->firingInterval;
        // Units not under player control always use up ammunition. For the player, usage 2 or more
        // costs each round, 1 costs every second round (ten rounds take five), and 0 costs none.
        if (!player || usage >= 2) {
            --ammunition;
        } else if (usage == 1) {
            halfRound = !halfRound;
            if (!halfRound) --ammunition;
        }
        ++burstRounds;
        if (++tracerCounter >= tracerInterval) tracerCounter = 0;
        // The round that wraps the counter to 0 is the tracer, one in six with the default
        // interval.
        round.tracer = tracerCounter == 0 ? 1 : 0;
        if (obj) obj->objCreateObject(bullet->classId, bullet->groupId, &round);
        // The minus sign turns the recoil against the line of fire. It acts at the muzzle, so a
        // gun off the centre line can also turn the aircraft.
        float recoil = -RandomFloat(100.0f * bullet->mass * bullet->muzzleSpeed);
        float force[3] = {recoil * gun->aimDirection[0], recoil * gun->aimDirection[1], recoil * gun->aimDirection[2]};
        body->AddForceAtPoint(force, gun->muzzlePosition);
        if (shells && obj) obj->objCreateObject(g_ObjectLibrary.shellClass, g_ObjectLibrary.shellGroup, &shell);
        // A gun whose round type has no interval would never leave the loop.
        if (!(bullet->firingInterval > 0.0f)) break;
    }
    // Called once after the loop, so a frame with several rounds still gives one flash and one
    // shot sound.
    EndVolley(owner, bullet, gun->bulletType, round.position, &flashTimeLeft, &eventHandle);
}

void FixedGunClass::UpdateVisuals() {
    if (!gun || !gun->bullet) return;
    // Sent on released frames too, so that the force feedback learns when firing stops.
    if (owner->stateFlags & UNIT_PLAYER_CONTROL) g_ForceFeedback.SetGunFire(trigger);
    if (trigger && soundSlot != -1) owner->sounds[soundSlot].request = 4;
    if (flashTimeLeft > 0.0f) {
        float offset[3];
        owner->body->BodyToWorld(offset, gun->lightPosition);
        // The light wants a camera-relative position, so the turned body offset is added to the
        // aircraft's camera vector.
        for (int i = 0; i < 3; ++i) offset[i] += owner->cameraVector[i];
        ShowMuzzleLight(gun->bullet, flashTimeLeft, offset);
    }
    int animation = gun->gunPortAnimation;
    if (animation >= 0 && animation < ANIMATION_CHANNELS) {
        owner->animationEnabled[animation] = 1;
        owner->animationValue[animation] = gunPortOpening;
    }
}
