// Emitters and particle motion with the shared generator scripted to give no jitter or deviation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/particles/particle_fixture.h"

namespace {

// Runs one emitter at a time and checks where its particles are born, how they age and move, and
// when the emitter ends. Each test loads a single emitter type, starts it and steps the engine by
// hand. Calling ptsStartEmitter again with a live handle before an update refreshes the emitter
// with its owner's new placement; without that call it runs out by itself. Slot and Alive look
// straight into the engine's emitters, and as only one runs, the tests read slot 0. No jitter
// makes every position and age exact enough to work out by hand.
class EmitterTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ScriptNoJitter();
    }
    ::Emitter& Slot(int slot) { return engine.emitters[slot]; }
    // Dead particles stay in the batch below usedCount, so the flag has to be tested as well. The
    // pointers lead into the batch itself, not to copies, and show whatever a later update writes
    // there.
    std::vector<const Particle*> Alive(int slot) {
        std::vector<const Particle*> alive;
        const ParticleBatch& batch = Slot(slot).batch;
        for (int i = 0; i < batch.usedCount; ++i)
            if (batch.particles[i].flags & PARTICLE_ALIVE) alive.push_back(&batch.particles[i]);
        return alive;
    }
};

TEST_F(EmitterTest, EmissionsAreSpreadAlongTheOwnersPathAndAgedByTheTimeLeft) {
    struct Case {
        const char* rate;
        float period;
    } cases[] = {{"0.1", 0.1f}, {"0.03", 0.03f}, {"0.07", 0.07f}};
    // Against the step of 0.05 s, a period of 0.1 falls on step ends, 0.03 gives one or two
    // particles in a step, and 0.07 mostly falls inside steps. Emitting only at step ends would
    // pass the first case and fail the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Trail", {{"EmissionRate", c.rate}, {"ParticleLifeTime", "10"}}))), 1);
        // The owner flies along x at 100 m/s, refreshing at 20 Hz for 1 s after its start frame.
        const float dt = 0.05f, speed = 100.0f, life = 10.0f;
        const int frames = 20;
        ParticlePlacement at = At(0, 50, 20);
        ParticleHandle handle = -1;
        ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
        // The start frame's update adds no age: after the 20 frames that follow, the first
        // particle stands at 1.0 / 10 = 0.1, not 1.05 / 10.
        engine.ptsUpdateParticles(dt);
        for (int frame = 1; frame <= frames; ++frame) {
            at.position[0] = speed * dt * frame;
            ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
            engine.ptsUpdateParticles(dt);
        }
        // By hand: the start particle at x = 0, then one every period after the start frame,
        // where the owner was at that moment, aged by what was left of the second since.
        std::vector<std::pair<double, double>> expected = {{0.0, frames * dt / life}};
        // For 0.07 the last k is 14: born at 0.98 s at x = 98, with 0.02 s left to age, a fraction
        // of 0.002. The small allowance keeps the tenth particle of the 0.1 case, born at exactly
        // 1 s, from being lost to rounding.
        for (int k = 1; c.period * k <= frames * dt + 1e-6f; ++k)
            expected.push_back({speed * c.period * k, (frames * dt - c.period * k) / life});
        std::vector<const Particle*> alive = Alive(0);
        // The expected list runs in rising x, so the particles are put in that order before they
        // are compared pair by pair.
        std::sort(alive.begin(), alive.end(), [](const Particle* a, const Particle* b) { return a->position[0] < b->position[0]; });
        ASSERT_EQ(alive.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(alive[i]->position[0], expected[i].first, 1e-3) << i;
            EXPECT_NEAR(alive[i]->ageFraction, expected[i].second, 1e-6) << i;
            EXPECT_EQ(alive[i]->position[1], 50.0);
            EXPECT_EQ(alive[i]->position[2], 20.0);
        }
        EXPECT_EQ(Slot(0).placement.position[0], speed * dt * frames);
    }
}

TEST_F(EmitterTest, AHoldEmitterKeepsOneParticleOfTheRefreshsAgeAndEndsWithIt) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Glow", {{"EmissionType", "HOLD_PARTICLE_EMITTER"},
                                                                     {"LifeTime", "4"},
                                                                     {"PositionHeightOffset", "2"}}))),
              1);
    ParticlePlacement at = At(10, 0, 5);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    EXPECT_EQ(Slot(0).batch.particles[0].position[2], 7.0);  // the start placement is raised
    engine.ptsUpdateParticles(0.25f);
    for (int frame = 1; frame <= 4; ++frame) {
        at.position[0] = 10 + frame;
        // The last argument sets the held particle's age at each refresh, so it rises by 0.25 a
        // frame here instead of staying at 0.
        ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.25f * frame), 1);
        engine.ptsUpdateParticles(0.25f);
        std::vector<const Particle*> alive = Alive(0);
        ASSERT_EQ(alive.size(), 1u);
        // A refresh rewrites the one entry; if it emitted a new particle, the used count would
        // grow with every frame.
        EXPECT_EQ(Slot(0).batch.usedCount, 1);
        // The fraction is taken of the emitter's life time of 4 s, not of the particle's own 1 s:
        // in frame 4 it is 1.0 / 4 = 0.25.
        EXPECT_FLOAT_EQ(alive[0]->ageFraction, 0.25f * frame / 4.0f);
        EXPECT_EQ(alive[0]->position[0], 10.0 + frame);
        EXPECT_EQ(alive[0]->position[2], 5.0);  // a refresh places it as given
    }
    // Left alone, the particle (1 s) ages from 0.25 and the emitter ends with it.
    engine.ptsUpdateParticles(0.25f);
    engine.ptsUpdateParticles(0.25f);
    EXPECT_TRUE(Slot(0).IsActive());
    // The third update without a refresh: 0.25 + 3 x 0.25 reaches 1, the end of the particle's
    // life, and the emitter goes in the same update.
    engine.ptsUpdateParticles(0.25f);
    EXPECT_FALSE(Slot(0).IsActive());
    EXPECT_EQ(engine.emitterSearchStart, 0);
}

TEST_F(EmitterTest, AnEmitterWithALifeTimeMovesByItselfStopsEmittingAndEndsWithItsLastParticle) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Debris", {{"UpdateType", "SIMPLE_POINT"},
                                                                       {"LifeTime", "2"},
                                                                       {"EmissionRate", "0.15"},
                                                                       {"ParticleLifeTime", "0.45"}}))),
              1);
    ParticlePlacement at = At(0, 0, 100);
    at.velocity[0] = 10.0f;
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    const float dt = 0.07f;
    engine.ptsUpdateParticles(dt);
    double newest = 0.0;
    // Starts at 1 for the particle emitted by the start itself, which the loop does not see.
    int emissions = 1, endedAfter = 0;
    // The emitter is never refreshed in this loop; its own life time and its last particle decide
    // when it ends. The limit of 60 only stops the loop if it fails to end.
    for (int update = 1; update <= 60 && Slot(0).IsActive(); ++update) {
        // Taken before the update so that a change in either shows an emission. The period of 0.15
        // s is longer than the 0.07 s step, so a change stands for one particle, found just before
        // the cursor.
        int cursor = Slot(0).batch.cursor, used = Slot(0).batch.usedCount;
        engine.ptsUpdateParticles(dt);
        if (update == 10) {
            EXPECT_NEAR(Slot(0).placement.position[0], 7.0, 1e-4);  // 10 m/s for 0.7 s
        }
        const ParticleBatch& batch = Slot(0).batch;
        if (batch.cursor != cursor || batch.usedCount != used) {
            ++emissions;
            newest = batch.particles[batch.cursor - 1].position[0];
        }
        if (!Slot(0).IsActive()) endedAfter = update;
    }
    // At 0 s and every 0.15 s up to 1.95 s, where it had flown; it moves in steps while its age
    // is 1 or less, so up to the step ending at 1.96 s.
    EXPECT_EQ(emissions, 14);
    // The particle lies where the emitter was at 1.95 s, 10 x 1.95, though that moment falls
    // inside the step from 1.89 to 1.96 s.
    EXPECT_NEAR(newest, 19.5, 1e-3);
    // 28 steps of 0.07 s make 1.96 s of flight. After that the emitter stands still while its last
    // particles live on.
    EXPECT_NEAR(Slot(0).placement.position[0], 19.6, 1e-3);
    EXPECT_EQ(endedAfter, 35);  // the last particle (0.45 s) dies at 2.40 s, in the step to 2.45 s
}

TEST_F(EmitterTest, AnEmitterBeyondItsVisibleDistanceEndsThoughStillRefreshed) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Near", {{"MaxVisibleDistance", "100"}}))), 1);
    ParticlePlacement at = At(10, 0, 0);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    engine.ptsUpdateParticles(0.05f);
    at.position[0] = 150;
    // The refresh succeeds although 150 is past the limit of 100; the distance is acted on in the
    // update, which ends the emitter.
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    engine.ptsUpdateParticles(0.05f);
    EXPECT_FALSE(Slot(0).IsActive());
    ParticleHandle old = handle;
    // The handle is dead by now, so this is a new start and not a refresh, and out of range it is
    // refused and the handle set to -1.
    EXPECT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 0);
    EXPECT_EQ(handle, -1);
    at.position[0] = 20;
    // The old handle is put back to show that a dead one does no harm within range: a new emitter
    // starts, in the same slot but under another handle.
    handle = old;
    EXPECT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    EXPECT_NE(handle, old);
    EXPECT_TRUE(Slot(0).IsActive());
}

TEST_F(EmitterTest, AFullRingOverwritesItsOldestEntry) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Short")), 2, {{"MaxParticlesPerEmitter", "4"}}), 1);
    // The cap in the settings becomes the size of the ring, so the six particles emitted below
    // cannot all fit.
    ASSERT_EQ(engine.emitterTypes[0].particleCount, 4);
    ParticlePlacement at = At(0, 0, 0);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    engine.ptsUpdateParticles(0.1f);
    for (int frame = 1; frame <= 5; ++frame) {
        at.position[0] = frame;
        ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
        engine.ptsUpdateParticles(0.1f);
        EXPECT_LE(Slot(0).batch.liveCount, 4);
    }
    const ParticleBatch& batch = Slot(0).batch;
    EXPECT_EQ(batch.usedCount, 4);
    // The particles at x = 0, 1, 2, 3 fill entries 0 to 3; the one at 4 then takes entry 0 and the
    // one at 5 entry 1, the two oldest.
    const double holds[4] = {4, 5, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(batch.particles[i].position[0], holds[i], 1e-9) << i;
    EXPECT_EQ(Alive(0).size(), 4u);
}

TEST_F(EmitterTest, VerticalVelocityFlagsByEmissionType) {
    struct Case {
        const char* emission;
        const char* flag;
        // The owner's z velocity is -3 and the emission adds 1, so the plain sum is -2.
        // PositiveZOnly turns the owner's part upward first, 3 + 1 = 4, for point and radial
        // emitters but not for oriented ones. ZeroVelocityZ clears z for those three types, while
        // hold and single particle emitters ignore it and keep the owner's -3 without the emission
        // velocity.
        float expectedZ;
    } cases[] = {
        {"POINT_EMITTER", "PositiveZOnly", 4.0f},     {"RADIAL_EMITTER", "PositiveZOnly", 4.0f},
        {"ORIENTED_EMITTER", "PositiveZOnly", -2.0f}, {"POINT_EMITTER", "None", -2.0f},
        {"POINT_EMITTER", "ZeroVelocityZ", 0.0f},     {"RADIAL_EMITTER", "ZeroVelocityZ", 0.0f},
        {"ORIENTED_EMITTER", "ZeroVelocityZ", 0.0f},  {"HOLD_PARTICLE_EMITTER", "ZeroVelocityZ", -3.0f},
        {"SINGLE_PARTICLE_EMITTER", "ZeroVelocityZ", -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.emission) + " " + c.flag);
        ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Jet", {{"EmissionType", c.emission},
                                                                        {"ParticleUpdateType", "SIMPLE_POINT"},
                                                                        {"EmissionVelocity", "0,0,1"},
                                                                        {c.flag, "TRUE"}}))),
                  1);
        ParticlePlacement at = At(0, 0, 0);
        at.velocity[0] = 1.0f;
        at.velocity[1] = 2.0f;
        at.velocity[2] = -3.0f;
        ParticleHandle handle = -1;
        ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
        // Read before any update, so this is the velocity given at birth, with no motion step
        // mixed in.
        const Particle& particle = Slot(0).batch.particles[0];
        EXPECT_FLOAT_EQ(particle.velocity[2], c.expectedZ);
        // The flags touch z alone; y stays the owner's 2.
        EXPECT_FLOAT_EQ(particle.velocity[1], 2.0f);
    }
}

TEST_F(EmitterTest, ParticlesDriftWithTheWindSinkAndSlowDown) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Puff", {{"EmissionType", "SINGLE_PARTICLE_EMITTER"},
                                                                     {"ParticleUpdateType", "SIMPLE_POINT"},
                                                                     {"ParticleWindFactor", "0.5"},
                                                                     {"ParticleWeight", "2"},
                                                                     {"ParticleDragFactor", "0.5"},
                                                                     {"ParticleInheritence", "0.5"}}))),
              1);
    const float wind[3] = {4, 0, 0};
    engine.ptsSetWind(wind);
    ParticlePlacement at = At(0, 0, 100);
    at.velocity[1] = 20.0f;
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    // A copy, so the steps below move this particle alone and leave the engine's batch as it was.
    Particle particle = Slot(0).batch.particles[0];
    // An inheritance of 0.5 passes on half of the owner's 20.
    EXPECT_FLOAT_EQ(particle.velocity[1], 10.0f);
    AdvanceParticle(engine, &particle, 0.1f);
    EXPECT_NEAR(particle.position[0], 0.2, 1e-6);    // 0.1 x 0.5 x 4
    // The step moves the particle by its velocity before drag is taken off; the other order would
    // give 0.95.
    EXPECT_NEAR(particle.position[1], 1.0, 1e-6);    // 0.1 x 10
    EXPECT_NEAR(particle.position[2], 99.8, 1e-5);   // sinks at 2 m/s
    EXPECT_FLOAT_EQ(particle.velocity[1], 9.5f);     // x (1 - 0.1 x 0.5)
    EXPECT_FLOAT_EQ(particle.ageFraction, 0.1f);
    AdvanceParticle(engine, &particle, 0.95f);
    // The fraction goes from 0.1 to 1.05, past the end of its 1 s life, and the step itself clears
    // the flag.
    EXPECT_FALSE(particle.flags & PARTICLE_ALIVE);
}

}  // namespace
