/*
 * Runs emitters and moves their particles, which live in a ring of reused entries. Start emits the
 * first particle, and Update then ages the existing ones before it holds, replaces or emits more.
 * A refreshed emitter takes its placement and age from the caller and spreads its emissions along
 * the path since the last update; without a refresh it ages and moves by itself. Start has to come
 * before Refresh and Update, because both read the type it sets.
 */
#include "particles/emitter.h"

#include <cmath>

#include "particles/particle_engine.h"
#include "particles/particle_random.h"
#include "particles/value_table.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.14159265f;

bool _InheritsVelocity(int16_t updateType) { return updateType == SIMPLE_POINT || updateType == SIMPLE_ROTATING; }

// The range applies per call and is not scaled by time, so more frequent updates add more random
// steps.
void _Jitter(double position[3], float range) {
    for (int c = 0; c < 3; ++c) position[c] += (DrawTwo() - 1.0f) * range;
}

// Takes the short way round: from 3.0 to -3.0 the difference is -6.0, which becomes about 0.28.
// One full turn is corrected at most.
float _WrappedTurn(float difference) {
    if (difference > kHalfTurn) return difference - kFullTurn;
    if (difference < -kHalfTurn) return difference + kFullTurn;
    return difference;
}

}  // namespace

// Each row is an axis of the placement, and the third is the cross product of the first two. Zero
// angles give the identity; a yaw of a quarter turn points the second row along +x, and positive
// pitch raises it toward +z.
void PlacementRotation(const ParticlePlacement& at, float m[9]) {
    float sp = std::sin(at.pitch), cp = std::cos(at.pitch);
    float sy = std::sin(at.yaw), cy = std::cos(at.yaw);
    float sq = std::sin(at.roll), cq = std::cos(at.roll);
    m[0] = sq * sy * sp + cq * cy;
    m[1] = sp * sq * cy - sy * cq;
    m[2] = -sq * cp;
    m[3] = sy * cp;
    m[4] = cy * cp;
    m[5] = sp;
    m[6] = m[1] * m[5] - m[2] * m[4];
    m[7] = m[2] * m[3] - m[0] * m[5];
    m[8] = m[0] * m[4] - m[1] * m[3];
}

void AdvanceParticle(ParticleEngineClass& engine, Particle* particle, float dt) {
    // Age runs from 0 to 1 as a share of the lifetime: with 4 seconds to live, a dt of 0.5 adds
    // 0.125. At 1 the particle dies without a last move.
    particle->ageFraction += dt * particle->inverseLifetime;
    if (particle->ageFraction >= 1.0f) {
        particle->flags &= ~PARTICLE_ALIVE;
        return;
    }
    const ParticleType& type = *particle->type;
    switch (type.updateType) {
    case RANDOM_MOVING:
        _Jitter(particle->position, type.randomness);
        for (int c = 0; c < 3; ++c) particle->position[c] += dt * type.windFactor * engine.wind[c];
        particle->position[2] -= dt * type.weight;
        break;
    case SIMPLE_POINT:
    case SIMPLE_ROTATING: {
        _Jitter(particle->position, type.randomness);
        for (int c = 0; c < 3; ++c)
            particle->position[c] += dt * particle->velocity[c] + dt * type.windFactor * engine.wind[c];
        // Weight is a steady sinking speed here and leaves the velocity alone, whereas _Move takes
        // it from the emitter's velocity.
        particle->position[2] -= dt * type.weight;
        float keep = 1.0f - dt * type.dragFactor;
        for (int c = 0; c < 3; ++c) particle->velocity[c] *= keep;
        break;
    }
    default: break;
    }
}

void Emitter::Start(ParticleEngineClass& engine, ParticleHandle newHandle, const EmitterType* emitterType,
                    const ParticlePlacement& at, float phase) {
    handle = newHandle;
    flags = EMITTER_ACTIVE | EMITTER_REFRESHED | EMITTER_STARTED;
    type = emitterType;
    if (type->lifeTime > 0.0f) {
        inverseLifetime = 1.0f / WithDeviation(type->lifeTime, type->lifeTimeDeviation);
        ageFraction = phase * inverseLifetime;
    } else {
        // An inverse of 0 marks an emitter without a lifetime: its age stays at 0, and
        // _EmissionLoop lets it emit just when refreshed.
        inverseLifetime = 0.0f;
        ageFraction = 0.0f;
    }
    // The entries and capacity of the batch are not set here, so they have to be in place before
    // Start.
    batch.cursor = batch.usedCount = batch.liveCount = 0;
    placement = at;
    // The first of two scalings, as a particle applies its own type's inheritence later. A held
    // particle under a velocity of 10 with both factors at 0.5 ends up with 2.5.
    if (_InheritsVelocity(type->updateType))
        for (float& v : placement.velocity) v *= type->inheritence;
    distanceSquared = 0.0f;
    if (type->emissionType == HOLD_PARTICLE_EMITTER || type->emissionType == SINGLE_PARTICLE_EMITTER) {
        placement.position[2] += type->positionHeightOffset;
        Particle* particle = _NextRingEntry();
        if (particle) {
            _StartParticle(particle, placement);
            batch.liveCount = 1;
        }
        emissionTimer = type->emissionRate;
    } else {
        _Emit(engine, 0.0f);
    }
}

// Leaves previousPosition and previousAngles alone, so the next update can spread its emissions
// between the old and the new placement.
void Emitter::Refresh(const ParticlePlacement& at, float phase) {
    ageFraction = phase * inverseLifetime;
    flags |= EMITTER_REFRESHED;
    placement = at;
    if (_InheritsVelocity(type->updateType))
        for (float& v : placement.velocity) v *= type->inheritence;
}

int Emitter::Update(ParticleEngineClass& engine, float dt) {
    // Start has already emitted, so the first update just records where the path begins.
    if (flags & EMITTER_STARTED) {
        for (int c = 0; c < 3; ++c) previousPosition[c] = placement.position[c];
        previousAngles[0] = placement.pitch;
        previousAngles[1] = placement.yaw;
        previousAngles[2] = placement.roll;
    } else {
        distanceSquared = engine.DistanceSquaredToCamera(placement.position);
        if (distanceSquared > type->visibleDistanceSquared) {
            flags &= ~EMITTER_ACTIVE;
        } else {
            // Runs before new particles are emitted, because _Emit advances those by their own
            // shorter share of dt.
            _AdvanceParticles(engine, dt);
            switch (type->emissionType) {
            case HOLD_PARTICLE_EMITTER:
                // A refresh revives the particle even if it has died and gives it the emitter's
                // age. Without one, the case falls through and the emitter ends when its particle
                // does.
                if ((flags & EMITTER_REFRESHED) && batch.capacity > 0) {
                    Particle* particle = &batch.particles[0];
                    _Replace(particle);
                    particle->flags |= PARTICLE_ALIVE;
                    particle->ageFraction = ageFraction;
                    batch.usedCount = batch.liveCount = 1;
                    break;
                }
                [[fallthrough]];
            case SINGLE_PARTICLE_EMITTER:
                if (batch.liveCount < 1) flags &= ~EMITTER_ACTIVE;
                else _Replace(&batch.particles[0]);
                break;
            default: _EmissionLoop(engine, dt); break;
            }
        }
    }
    flags &= ~(EMITTER_REFRESHED | EMITTER_STARTED);
    return IsActive() ? 1 : 0;
}

void Emitter::_AdvanceParticles(ParticleEngineClass& engine, float dt) {
    int live = 0;
    for (int i = 0; i < batch.usedCount; ++i) {
        Particle* particle = &batch.particles[i];
        if (!(particle->flags & PARTICLE_ALIVE)) continue;
        AdvanceParticle(engine, particle, dt);
        if (particle->flags & PARTICLE_ALIVE) ++live;
    }
    batch.liveCount = static_cast<int16_t>(live);
}

void Emitter::_EmissionLoop(ParticleEngineClass& engine, float dt) {
    const bool oriented = type->emissionType == ORIENTED_EMITTER;
    const bool finished = inverseLifetime == 0.0f || ageFraction >= 1.0f;
    const bool refreshed = (flags & EMITTER_REFRESHED) != 0;
    const bool selfMoving = !refreshed;
    float remaining = dt;
    // A refreshed emitter may emit past the end of its life, but the loop then stops after one
    // pass.
    if (dt >= emissionTimer && (refreshed || !finished)) {
        double path[3];
        float turn[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) path[c] = placement.position[c] - previousPosition[c];
        if (oriented) {
            turn[0] = _WrappedTurn(placement.pitch - previousAngles[0]);
            turn[1] = _WrappedTurn(placement.yaw - previousAngles[1]);
            turn[2] = _WrappedTurn(placement.roll - previousAngles[2]);
        }
        float s = 0.0f;
        do {
            remaining -= emissionTimer;
            if (selfMoving) {
                ageFraction += emissionTimer * inverseLifetime;
                if (ageFraction <= 1.0f) _Move(emissionTimer);
            }
            // s is the share of the path covered at this emission: a dt of 0.5 with steps of 0.1
            // and 0.25 gives 0.2, then 0.7. The test on dt guards the division.
            if (refreshed && dt > 0.0f) {
                s += emissionTimer / dt;
                for (int c = 0; c < 3; ++c) placement.position[c] = previousPosition[c] + path[c] * s;
                if (oriented) {
                    placement.pitch = previousAngles[0] + turn[0] * s;
                    placement.yaw = previousAngles[1] + turn[1] * s;
                    placement.roll = previousAngles[2] + turn[2] * s;
                }
            }
            _Emit(engine, remaining);
        } while (!(remaining < emissionTimer || ageFraction >= 1.0f));
        // The loop leaves the placement at the last emission point, so it is put back at the
        // refreshed one.
        if (refreshed) {
            for (int c = 0; c < 3; ++c) placement.position[c] = previousPosition[c] + path[c];
            if (oriented) {
                placement.pitch = previousAngles[0] + turn[0];
                placement.yaw = previousAngles[1] + turn[1];
                placement.roll = previousAngles[2] + turn[2];
            }
        }
    }
    if (selfMoving) {
        ageFraction += remaining * inverseLifetime;
        if (ageFraction <= 1.0f) _Move(remaining);
        // An emitter whose life is over stays active until its last particle has died.
        if (finished && batch.liveCount < 1) flags &= ~EMITTER_ACTIVE;
    }
    if (IsActive()) {
        for (int c = 0; c < 3; ++c) previousPosition[c] = placement.position[c];
        previousAngles[0] = placement.pitch;
        previousAngles[1] = placement.yaw;
        previousAngles[2] = placement.roll;
        emissionTimer -= remaining;
    }
}

void Emitter::_Move(float t) {
    switch (type->updateType) {
    case RANDOM_MOVING:
        _Jitter(placement.position, type->randomness);
        placement.position[2] -= t * type->weight;
        break;
    case SIMPLE_POINT:
    case SIMPLE_ROTATING: {
        _Jitter(placement.position, type->randomness);
        for (int c = 0; c < 3; ++c) placement.position[c] += t * placement.velocity[c];
        float keep = 1.0f - t * type->dragFactor;
        placement.velocity[0] *= keep;
        placement.velocity[1] *= keep;
        placement.velocity[2] = placement.velocity[2] * keep - t * type->weight;
        break;
    }
    default: break;
    }
}

void Emitter::_Emit(ParticleEngineClass& engine, float phase) {
    ParticlePlacement emitted = placement;
    // The offsets go into a copy, so they do not build up in the emitter's own placement.
    for (int c = 0; c < 3; ++c) emitted.position[c] += (DrawTwo() - 1.0f) * type->emissionVolume[c];
    emitted.position[2] += type->positionHeightOffset;
    float velocity[3];
    EvaluateVector(type->emissionVelocity, ageFraction, velocity);
    if (type->emissionType == ORIENTED_EMITTER) {
        float m[9];
        PlacementRotation(placement, m);
        // Turns the velocity from the emitter's axes into world axes: (0, 5, 0) at a yaw of a
        // quarter turn adds (5, 0, 0).
        for (int c = 0; c < 3; ++c) emitted.velocity[c] += velocity[0] * m[c] + velocity[1] * m[3 + c] + velocity[2] * m[6 + c];
    } else {
        // Mirrors just the inherited downward speed, because the emission velocity is added
        // afterwards.
        if (type->positiveZOnly && emitted.velocity[2] < 0.0f) emitted.velocity[2] = -emitted.velocity[2];
        if (type->emissionType == RADIAL_EMITTER) {
            const float* direction = engine.NextRandomDirection();
            float radial = EvaluateScalar(type->radialVelocity, ageFraction);
            for (int c = 0; c < 3; ++c) emitted.velocity[c] += direction[c] * radial + velocity[c];
        } else {
            for (int c = 0; c < 3; ++c) emitted.velocity[c] += velocity[c];
        }
    }
    if (type->zeroVelocityZ) emitted.velocity[2] = 0.0f;

    Particle* particle = _NextRingEntry();
    if (particle) {
        _StartParticle(particle, emitted);
        // Makes up the time between the emission and the end of the update. The particle can die
        // in this step, hence the alive test below.
        if (phase > 0.0f) AdvanceParticle(engine, particle, phase);
        // The ring may overwrite a live entry: never count more than the entries in use.
        if ((particle->flags & PARTICLE_ALIVE) && batch.liveCount < batch.usedCount) ++batch.liveCount;
    }
    emissionTimer = type->emissionRate;
}

Particle* Emitter::_NextRingEntry() {
    // Fills the ring before reusing it: with a count of 3 successive calls return entries 0, 1, 2,
    // 0, 1. A reused entry is overwritten even if its particle is alive. A count below 1 gives
    // null, which callers must check.
    int16_t count = type->particleCount < batch.capacity ? type->particleCount : batch.capacity;
    if (count < 1) return nullptr;
    if (batch.usedCount < count) ++batch.usedCount;
    else if (batch.cursor >= count) batch.cursor = 0;
    return &batch.particles[batch.cursor++];
}

void Emitter::_StartParticle(Particle* particle, const ParticlePlacement& at) {
    const ParticleType& particleType = type->particle;
    // Points into the emitter type, which therefore has to outlive its particles.
    particle->type = &particleType;
    // Plain assignment also clears the orientation bits left by the entry's previous particle.
    particle->flags = PARTICLE_ALIVE;
    particle->ageFraction = 0.0f;
    particle->inverseLifetime = 1.0f / WithDeviation(particleType.lifeTime, particleType.lifeTimeDeviation);
    for (int c = 0; c < 3; ++c) particle->position[c] = at.position[c];
    particle->sizeFactor = WithDeviation(at.scale, type->baseSizeDeviation);
    switch (particleType.updateType) {
    case RANDOM_MOVING:
        particle->velocity[0] = particle->velocity[1] = 0.0f;
        particle->velocity[2] = -particleType.weight;
        break;
    case SIMPLE_POINT:
    case SIMPLE_ROTATING:
        for (int c = 0; c < 3; ++c) particle->velocity[c] = at.velocity[c] * particleType.inheritence;
        break;
    default: particle->velocity[0] = particle->velocity[1] = particle->velocity[2] = 0.0f; break;
    }
    particle->pitch = at.pitch;
    particle->yaw = at.yaw;
    particle->roll = at.roll;
    if (particleType.randomOrientation)
        particle->flags |= static_cast<uint32_t>(DrawInteger(4)) << PARTICLE_ORIENTATION_SHIFT;
}

// Reads the particle's type, so the entry must have been through _StartParticle. It overwrites the
// position that AdvanceParticle has just computed.
void Emitter::_Replace(Particle* particle) const {
    for (int c = 0; c < 3; ++c) particle->position[c] = placement.position[c];
    if (_InheritsVelocity(particle->type->updateType))
        for (int c = 0; c < 3; ++c) particle->velocity[c] = placement.velocity[c] * particle->type->inheritence;
}
