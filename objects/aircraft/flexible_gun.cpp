/*
 * Fires a turret gun on the orders of the gunner station it is attached to, with the trigger,
 * event, sound and light helpers of the fixed gun. AttachToGunnerStation must find the station
 * first, since UpdateState does nothing without one. UpdateState then turns the fire order into
 * bursts, works out the muzzle from the turret's yaw and pitch, and creates rounds along the
 * station's aim. It leaves the muzzle offset and flash time for UpdateVisuals.
 */
#include "objects/aircraft/flexible_gun.h"

#include <cmath>
#include <cstring>

#include "interfaces/host_objects.h"
#include "interfaces/obj.h"
#include "interfaces/snd.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/fixed_gun.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"

FlexibleGunClass::FlexibleGunClass(FlexibleGunData* gunData, UnitState* state) : ObjectSystemClass(gunData, state), gun(gunData) {
    ammunition = gun ? gun->maxAmmo : 0;
    tracerInterval = gun ? gun->tracerLoading : 0;
    // Without a tracer loading the gun fires no tracers and leaves the shared gun count alone.
    if (tracerInterval > 0) {
        tracerCounter = static_cast<int16_t>(g_GunRoundCounter % tracerInterval);
        ++g_GunRoundCounter;
    } else {
        tracerCounter = -1;
    }
    if (gun && gun->bullet && gun->bullet->soundLooped && gun->bullet->firingSound != -1)
        soundSlot = TakeGunSoundSlot(state, gun->bullet->firingSound);
}

FlexibleGunClass::~FlexibleGunClass() {
    // A burst cut short by removal sees no release, so its round count is logged here.
    if (gun) EndBurstEvent(owner, gun->bulletType, burstRounds, &eventHandle);
}

void FlexibleGunClass::AttachToGunnerStation(GunnerStationClass* stations[], int count) {
    // The first station with the gun's gunner ID is kept, and later calls do not replace it.
    for (int i = 0; i < count && !station; ++i)
        if (stations[i] && gun && stations[i]->GetGunnerID() == gun->gunnerId) station = stations[i];
}

void FlexibleGunClass::Update() {
    if (!gun || !gun->bullet || g_AircraftFrame.level < 2) return;
    owner->mass += ammunition * gun->bullet->mass * 3.05f;
}

void FlexibleGunClass::UpdateState() {
    if (!gun || !gun->bullet || !station || !station->IsOperational()) return;
    const BulletTypeEntry* bullet = gun->bullet;
    float dt = owner->dt;
    int16_t previous = firing;
    if (ammunition > 0 && station->fireOrder) {
        firing = 1;
        // The burst is refilled on each frame of the order, so it runs down only once the order
        // ends. With a burstAmount of 20, an order lasting one frame still gives a burst of about
        // 20 rounds, ammunition permitting.
        burstLeft = gun->burstAmount;
    } else {
        firing = burstLeft > 0 ? 1 : 0;
    }
    bool fire = StepGunTrigger(owner, gun->bulletType, previous != 0, firing != 0, dt, &nextRoundTime, &burstRounds,
                               &eventHandle);
    // Frames without a shot go on only while the flash lasts, because the turret may turn and the
    // flash must follow the muzzle.
    if (flashTimeLeft > 0.0f) {
        flashTimeLeft -= dt;
        if (flashTimeLeft < 0.0f) {
            flashTimeLeft = 0.0f;
            if (!fire) return;
        }
    } else if (!fire) {
        return;
    }

    // The muzzle from the turret pivot, through the pitch node, turned by the turret's angles.
    float yaw = station->currentYaw, pitch = station->currentPitch;
    float p[3] = {gun->pivot[0], gun->pivot[1], gun->pivot[2]};
    // The offset to the pitch node is turned by yaw alone, as pitch acts only beyond that node.
    if (station->GetPitchNode() >= 0) {
        const float* o = gun->pivotToPitch;
        p[0] += std::cos(yaw) * o[0] + std::sin(yaw) * o[1];
        p[1] += std::cos(yaw) * o[1] - std::sin(yaw) * o[0];
        p[2] += o[2];
    }
    float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const float* m = gun->muzzleOffset;
    // Pitch is applied first, then yaw. A muzzle 2 ahead on the y axis moves to x = 2 at a yaw of
    // 90 degrees, and to z = 2 at a pitch of 90 degrees with no yaw.
    float turned[3] = {cy * m[0] + sy * cp * m[1] - sy * sp * m[2], -sy * m[0] + cy * cp * m[1] - cy * sp * m[2],
                       sp * m[1] + cp * m[2]};
    for (int i = 0; i < 3; ++i) p[i] += turned[i];
    // Kept relative to the aircraft but in world axes, so that UpdateVisuals can add the camera
    // vector without repeating the turret geometry.
    owner->body->BodyToWorld(muzzleOffset, p);
    double muzzle[3];
    for (int i = 0; i < 3; ++i) muzzle[i] = owner->body->position[i] + muzzleOffset[i];

    const float* d = station->aimDirection;
    if (g_ObjectLibrary.pts && bullet->flashEffect != -1) {
        ParticlePlacement placement = g_ObjectLibrary.placement;
        std::memcpy(placement.position, muzzle, sizeof placement.position);
        std::memcpy(placement.velocity, owner->body->velocity, sizeof placement.velocity);
        placement.pitch = std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
        // Yaw is measured from the y axis toward x, as for the turret: equal x and y give 45
        // degrees.
        placement.yaw = std::atan2(d[0], d[1]);
        placement.roll = 0.0f;
        placement.scale = 1.0f;
        g_ObjectLibrary.pts->ptsStartEffect(&flashEffect, bullet->flashEffect, &placement, 0.0f);
    }
    if (!fire) return;
    BulletCreateRecord round;
    std::memset(&round, 0, sizeof round);
    round.bulletType = gun->bulletType;
    std::memcpy(round.position, muzzle, sizeof round.position);
    FillBulletVelocity(&round, owner);
    // The station's aim is copied without a turn, so it must already be in world axes, unlike the
    // fixed gun's aimDirection.
    std::memcpy(round.direction, d, sizeof round.direction);
    round.shooterId = owner->self ? owner->self->GetId() : -1;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // As in the fixed gun, a long frame fires all the rounds it owes. Here each round costs
    // ammunition, whatever the player's ammunition option. burstLeft is not tested inside the
    // loop, so it can drop below zero, which UpdateState reads as a finished burst.
    while (nextRoundTime <= 0.0f && ammunition >= 1) {
        nextRoundTime += bullet->firingInterval;
        ++burstRounds;
        --burstLeft;
        --ammunition;
        round.tracer = 0;
        if (tracerInterval > 0) {
            if (++tracerCounter >= tracerInterval) tracerCounter = 0;
            round.tracer = tracerCounter == 0 ? 1 : 0;
        }
        if (obj) obj->objCreateObject(bullet->classId, bullet->groupId, &round);
        if (!(bullet->firingInterval > 0.0f)) break;
    }
    EndVolley(owner, bullet, gun->bulletType, round.position, &flashTimeLeft, &eventHandle);
}

void FlexibleGunClass::UpdateVisuals() {
    if (!gun || !gun->bullet) return;
    if (firing && soundSlot != -1) owner->sounds[soundSlot].request = 4;
    if (flashTimeLeft > 0.0f) {
        float position[3];
        // Uses the offset from the last UpdateState that placed the muzzle, so the light sits
        // where the flash effect was put.
        for (int i = 0; i < 3; ++i) position[i] = muzzleOffset[i] + owner->cameraVector[i];
        ShowMuzzleLight(gun->bullet, flashTimeLeft, position);
    }
}
