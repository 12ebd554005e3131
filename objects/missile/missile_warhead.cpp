// What a detonation does: the warhead's blast (or its submunitions' blasts) handed to the world,
// scaled for the player's weapons, and the effects of the detonation's kind, which the owning copy
// of a replicated store also sends to its replicas.
#include <cmath>
#include <cstring>

#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/missile/missile_library.h"
#include "objects/missile/missile_object.h"
#include "objects/missile/warhead_effects.h"

namespace {

// Multiplied by WarheadWeight to give the blast energy: a weight of 100 gives 4.2e9 before any
// scaling for the player.
constexpr float BLAST_ENERGY_PER_KG = 42000000.0f;

// Edits the record in place, so it has to run after the energy, reach and shooterId are filled in
// and before the record goes to wldApplyBlast. Setting 0 turns an energy of 4.2e9 into 4.2e10 and
// doubles the reach, setting 1 gives 8.4e9 and a fifth more reach, and other settings leave the
// record as it was.
void _ScaleForPlayer(WorldBlastRecord* blast) {
    // A store without launcher is nobody's, even while the mission has no player (-1 as well).
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!msn || blast->shooterId == -1 || blast->shooterId != msn->msnGetPlayerObjectId()) return;
    switch (g_MissileLibrary.weaponEffectiveness) {
    case 0:
        blast->blastEnergy *= 10.0f;
        blast->blastReach *= 2.0f;
        break;
    case 1:
        blast->blastEnergy *= 2.0f;
        blast->blastReach *= 1.2f;
        break;
    default: break;
    }
}

void _StartEffect(int effect, const double position[3], const float velocity[3]) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    if (!pts || effect == -1) return;
    // The placement is one record shared through the library. Only its position and velocity are
    // written here, so whatever its other fields hold goes along to the effect.
    ParticlePlacement& placement = g_ObjectLibrary.placement;
    std::memcpy(placement.position, position, sizeof placement.position);
    std::memcpy(placement.velocity, velocity, sizeof placement.velocity);
    ParticleHandle handle = PARTICLE_HANDLE_NONE;
    pts->ptsStartEffect(&handle, effect, &placement, 0.0f);
}

void _PlaySound(int sound, const double position[3]) {
    if (g_ObjectLibrary.snd && sound != -1) g_ObjectLibrary.snd->sndPlaySoundAt(nullptr, sound, position, 0);
}

}  // namespace

// Both fields are reset together so that the pointer and the id never name different targets after
// this call.
void MissileClass::_ClearTarget() {
    targetObject = nullptr;
    targetId = -1;
}

// Applies the damage only; sounds and effects come from _PlayDetonation, which is why the effect
// and sound ids go out as -1. A replica or a store with damage suppressed applies nothing, so one
// detonation is not counted again on each machine, but its target is cleared all the same.
void MissileClass::_Blast(const double point[3]) {
    if (!IsReplica() && !damageSuppressed && warhead && warhead->WarheadWeight > 0.0f && g_ObjectLibrary.wld) {
        WorldBlastRecord blast;
        std::memset(&blast, 0, sizeof blast);
        std::memcpy(blast.position, point, sizeof blast.position);
        blast.blastEnergy = warhead->WarheadWeight * BLAST_ENERGY_PER_KG;
        blast.blastReach = warhead->BlastReach;
        blast.weaponId = typeIndex;
        blast.shooterId = launcherId;
        blast.reserved48 = blast.effectId = blast.soundId = -1;
        blast.warheadType = warhead->WarheadType;
        _ScaleForPlayer(&blast);
        g_ObjectLibrary.wld->wldApplyBlast(&blast);
    }
    _ClearTarget();
}

// Warhead types 8 to 13 scatter submunitions over the ground below; other types burst as a single
// blast at the point. The height is the burst's height above the ground and sets both the fall
// time and the size of the pattern.
void MissileClass::_AirBurst(const double point[3], float height) {
    if (IsReplica() || damageSuppressed || !warhead || !(warhead->WarheadWeight > 0.0f)) return;
    int type = warhead->WarheadType;
    if (type < 8 || type > 13) {
        _Blast(point);
        return;
    }
    int count = warhead->SubmunitionCount;
    WorldInterface* wld = g_ObjectLibrary.wld;
    // The negated comparison also turns away a NaN height. Past this test, count and height can be
    // used as divisors.
    if (count < 1 || !(height > 1.0f) || !wld) {
        _ClearTarget();
        return;
    }
    WorldBlastRecord blast;
    std::memset(&blast, 0, sizeof blast);
    // The warhead's energy is shared out evenly: with 50 submunitions each blast carries one
    // fiftieth, while each keeps the full BlastReach.
    blast.blastEnergy = warhead->WarheadWeight * BLAST_ENERGY_PER_KG / static_cast<float>(count);
    blast.blastReach = warhead->BlastReach;
    blast.weaponId = typeIndex;
    blast.shooterId = launcherId;
    blast.reserved48 = -1;
    // Without effect class the submunitions show nothing (not effect type 1).
    blast.effectId = effectClass ? effectClass->ids[GROUND_HIT_EFFECT] : -1;
    blast.soundId = effectClass ? effectClass->ids[OBJECT_HIT_SOUND] : -1;
    blast.warheadType = type;
    _ScaleForPlayer(&blast);

    const float* v = body.velocity;
    // Free-fall time from rest, the square root of 2h/g with g about 9.8. From a height of 500
    // this is about 10.1 s; a store already sinking at 100 covers it in 5 s, and the shorter time
    // is used.
    float fall = std::sqrt(0.204f * height);
    if (v[2] < -1.0f) {
        float direct = -height / v[2];
        if (direct < fall) fall = direct;
    }
    // The pattern is centred where the store's horizontal velocity would carry it during the fall,
    // not below the burst point.
    double centre[2] = {point[0] + v[0] * fall, point[1] + v[1] * fall};
    float driftX = v[0] * fall, driftY = v[1] * fall;
    float drift = std::sqrt(driftX * driftX + driftY * driftY);
    float spread = warhead->SubmunitionSpread;
    TerrainInterface* ter = g_ObjectLibrary.ter;
    for (int i = 0; i < count; ++i) {
        float r1 = RandomFloat(2.0f), r2 = RandomFloat(2.0f);
        double x, y;
        // With a drift of at most 1 there is no useful direction to divide out, so the pattern is
        // a square along the world axes.
        if (drift * drift <= 1.0f) {
            x = centre[0] + (r1 - 1.0f) * height * spread;
            y = centre[1] + (r2 - 1.0f) * height * spread;
        } else {
            float ux = driftX / drift, uy = driftY / drift;
            // The pattern is stretched along the drift. Height 500, spread 0.2 and drift 250 give
            // a half width of 100 and a half length of (250 * 0.2 / 500 + 1) * 100 = 110. Here b
            // runs along the drift and a across it.
            float halfWidth = height * spread, halfLength = (drift * spread / height + 1.0f) * height * spread;
            float a = (r1 - 1.0f) * halfWidth, b = (r2 - 1.0f) * halfLength;
            x = centre[0] + b * ux - a * uy;
            y = centre[1] + b * uy + a * ux;
        }
        blast.position[0] = x;
        blast.position[1] = y;
        // Each submunition gets the ground height at its own spot, so the pattern follows slopes.
        blast.position[2] = ter ? ter->terGetGroundHeight(x, y) : wld->wldGetSurfaceHeight(x, y);
        blast.delay = fall;
        // Staggers the impacts around the fall time: 5 s with a spread of 0.2 gives about 4 to 6
        // s. The limit of 1 on the spread keeps the factor from going negative.
        if (fall > 0.0f && spread > 0.0f && spread <= 1.0f) blast.delay = fall * ((RandomFloat(2.0f) - 1.0f) * spread + 1.0f);
        wld->wldApplyBlast(&blast);
    }
    _ClearTarget();
}

// Shows the detonation, tells the replicas and ends the flight. It applies no damage itself: that
// is done by _Blast or _AirBurst.
void MissileClass::_Detonate(int kind, const double point[3], const float velocity[3], int objectId) {
    DetonationRecord detonation;
    detonation.kind = kind;
    std::memcpy(detonation.position, point, sizeof detonation.position);
    std::memcpy(detonation.velocity, velocity, sizeof detonation.velocity);
    detonation.objectId = objectId;
    // Played before it is sent because _PlayDetonation may change the kind to DETONATION_NONE.
    // Replicas then receive kind 0, which shows nothing but still ends their copy.
    _PlayDetonation(&detonation);
    if ((flags & g_ObjectLibrary.flags.netObject) && g_ObjectLibrary.net) {
        uint8_t bytes[DETONATION_WIRE_SIZE];
        WriteDetonationRecord(detonation, bytes);
        g_ObjectLibrary.net->netSendObjectMessage(GetId(), DETONATION_MESSAGE, DETONATION_WIRE_SIZE, bytes);
    }
    active = 0;
}

void MissileClass::_PlayDetonation(DetonationRecord* detonation) {
    if (!effectClass) {
        detonation->kind = DETONATION_NONE;
        return;
    }
    const int* ids = effectClass->ids;
    const double* at = detonation->position;
    switch (detonation->kind) {
    case DETONATION_GROUND:
    case DETONATION_WATER: {
        bool ground = detonation->kind == DETONATION_GROUND;
        float flat[3] = {detonation->velocity[0], detonation->velocity[1], 0.0f};
        _StartEffect(ids[ground ? GROUND_HIT_EFFECT : WATER_HIT_EFFECT], at, flat);
        _PlaySound(ids[ground ? GROUND_HIT_SOUND : WATER_HIT_SOUND], at);
        // Water never gets a crater. Bind() leaves the crater model id at -1, so in practice a
        // positive craterType decides.
        if (!ground || (ids[CRATER_MODEL] == -1 && effectClass->craterType <= 0)) break;
        ObjectManagerInterface* obj = g_ObjectLibrary.obj;
        if (!obj || g_MissileLibrary.wreckClassId == -1) break;
        WreckCreateRecord crater;
        std::memset(&crater, 0, sizeof crater);
        crater.craterType = effectClass->craterType;
        crater.modelId = -1;
        std::memcpy(crater.position, at, sizeof crater.position);
        float heading = RandomFloat(6.2831855f);
        if (g_ObjectLibrary.wld) {
            g_ObjectLibrary.wld->wldGetSurfaceOrientation(at, heading, crater.orientation);
        } else {
            // Without a world to ask for the slope, the crater lies level and the random heading
            // is not used.
            float flatGround[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            std::memcpy(crater.orientation, flatGround, sizeof flatGround);
        }
        obj->objCreateObject(g_MissileLibrary.wreckClassId, g_MissileLibrary.wreckGroupId, &crater);
        break;
    }
    case DETONATION_OBJECT: {
        // started as a ground hit's is, with the store's velocity along the ground only
        float flat[3] = {detonation->velocity[0], detonation->velocity[1], 0.0f};
        _StartEffect(ids[OBJECT_HIT_EFFECT], at, flat);
        _PlaySound(ids[OBJECT_HIT_SOUND], at);
        break;
    }
    // an air burst keeps the store's whole velocity: its cloud goes on along the store's path
    case DETONATION_AIR:
        _StartEffect(ids[AIR_BURST_EFFECT], at, detonation->velocity);
        _PlaySound(ids[AIR_BURST_SOUND], at);
        break;
    default: break;
    }
}

void MissileClass::ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) {
    // An inactive replica ignores the message, so a repeated one cannot play the detonation twice.
    if (type != DETONATION_MESSAGE || !IsReplica() || !active) return;
    // An ownerPlayerId of 0 means the owner is unknown, and then a message from any sender is
    // accepted.
    if (ownerPlayerId != 0 && static_cast<int>(ownerPlayerId) != senderPlayerId) return;
    DetonationRecord detonation;
    if (!ReadDetonationRecord(data, size, &detonation)) return;
    _PlayDetonation(&detonation);
    active = 0;
}
