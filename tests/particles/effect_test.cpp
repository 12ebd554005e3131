// Effects: timed elements that place, hold or scatter emitters at the effect's placement.
#include "tests/particles/particle_fixture.h"

namespace {

// Builds small effect definitions as key lists, loads them and steps the engine to see when
// elements start emitters and when the effect ends. Element writes the keys of one numbered
// element, and EffectTest::LoadEffect joins several into one effect beside a single emitter type.
// The tests then start that effect and count emitter starts update by update. Starting again with
// the handle of a live effect refreshes it instead of making another, and the hold tests depend on
// this.
ParticleKeys Element(int n, const char* type, const char* start, ParticleKeys more = {}) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "Element[%02d].", n);
    ParticleKeys keys = {{std::string(prefix) + "ElementType", type},
                         {std::string(prefix) + "ElementName", "Spark"},
                         {std::string(prefix) + "StartTime", start}};
    for (auto& [key, value] : more) keys.push_back({std::string(prefix) + key, value});
    return keys;
}

class EffectTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ScriptNoJitter();
    }
    // The single effect type and the single emitter type both get index 0, which is why the tests
    // start effect 0. Element numbers must differ, since all the keys land in one section.
    int LoadEffect(std::vector<ParticleKeys> elements) {
        ParticleKeys keys = {{"Name", "Blast"}};
        for (auto& element : elements) keys.insert(keys.end(), element.begin(), element.end());
        return Load(IniSection("EmitterType001", PlainEmitter("Spark")) + IniSection("EffectType001", keys));
    }
    // The serial stands at 1 before the first start and goes up with each one, so this counts
    // emitters that have ended too, but not refreshes of a held one.
    int EmitterStarts() const { return engine.emitterSerial - 1; }
    ParticlePlacement placement = At(100, 200, 300);
};

TEST_F(EffectTest, ElementsStartWhenTheAgeFirstReachesTheirTimes) {
    ASSERT_EQ(LoadEffect({Element(1, "PLACE_EMITTER", "0"), Element(2, "PLACE_EMITTER", "1.5"), Element(3, "PLACE_EMITTER", "3")}), 1);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
    // The slot sits in the low 16 bits and the serial above them: slot 0 with serial 1 gives
    // 65536.
    EXPECT_EQ(handle, 0 | (1 << 16));
    const int startsAfter[8] = {1, 1, 1, 2, 2, 2, 3, 3};  // updates of 0.5 s: ages 0, 0.5, ... 3.0
    // The first update runs at age 0, so the fourth reaches 1.5 and the seventh 3.0. With its last
    // element started the effect ends in that same update.
    for (int update = 0; update < 7; ++update) {
        engine.ptsUpdateParticles(0.5f);
        EXPECT_EQ(EmitterStarts(), startsAfter[update]) << update;
    }
    EXPECT_FALSE(engine.effects[0].active);
    // The search for a free slot begins again at the slot just given up.
    EXPECT_EQ(engine.effectSearchStart, 0);
    EXPECT_EQ(engine.emitters[0].placement.position[2], 300.0);
}

TEST_F(EffectTest, AnEffectRefreshedWithPhaseZeroNeverAges) {
    ASSERT_EQ(LoadEffect({Element(1, "HOLD_EMITTER", "0"), Element(2, "PLACE_EMITTER", "1")}), 1);
    ParticleHandle handle = -1;
    // Twenty frames of 0.1 s make 2 s, twice the second element's start time, yet each refresh
    // sets the age back to 0 and that element never starts.
    for (int frame = 0; frame < 20; ++frame) {
        placement.position[0] = 100 + frame;
        ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
        engine.ptsUpdateParticles(0.1f);
        EXPECT_EQ(engine.effects[0].age, 0.0f);
    }
    EXPECT_EQ(EmitterStarts(), 1);  // the held emitter, refreshed since
    EXPECT_EQ(engine.effects[0].elements[1].active, 1);
    // The held emitter follows the effect's latest placement: 100 + 19 in the last frame.
    EXPECT_EQ(engine.emitters[0].placement.position[0], 119.0);
}

// A placed emitter is not tied to its effect once started. With both elements due at time 0
// nothing is left to wait for, so the effect ends while its emitters go on.
TEST_F(EffectTest, APlaceOnlyEffectEndsInItsFirstUpdateAndItsEmittersRunOn) {
    ASSERT_EQ(LoadEffect({Element(1, "PLACE_EMITTER", "0"), Element(2, "PLACE_EMITTER", "0")}), 1);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
    engine.ptsUpdateParticles(0.1f);
    EXPECT_FALSE(engine.effects[0].active);
    EXPECT_EQ(EmitterStarts(), 2);
    engine.ptsUpdateParticles(0.1f);
    EXPECT_TRUE(engine.emitters[0].IsActive());
    EXPECT_TRUE(engine.emitters[1].IsActive());
    // The ended effect's handle no longer refreshes: it starts a new effect.
    ParticleHandle old = handle;
    ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
    EXPECT_NE(handle, old);
}

TEST_F(EffectTest, AHoldElementWithoutEjectTimeEndsInTheUpdateAfterTheRefreshesStop) {
    ASSERT_EQ(LoadEffect({Element(1, "HOLD_EMITTER", "0")}), 1);
    ParticleHandle handle = -1;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
        engine.ptsUpdateParticles(0.1f);
        EXPECT_TRUE(engine.effects[0].active);
    }
    // A refresh covers one update only; this is the first without one, so the effect ends here.
    engine.ptsUpdateParticles(0.1f);
    EXPECT_FALSE(engine.effects[0].active);
    EXPECT_EQ(EmitterStarts(), 1);
}

TEST_F(EffectTest, AHoldElementWithAnEjectTimeHoldsUntilTheAgePassesIt) {
    ASSERT_EQ(LoadEffect({Element(1, "HOLD_EMITTER", "0", {{"EjectTime", "1"}})}), 1);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
    for (int update = 0; update < 5; ++update) {  // ages 0 .. 1.0
        engine.ptsUpdateParticles(0.25f);
        EXPECT_TRUE(engine.effects[0].active) << update;
    }
    // At exactly 1.0 the element still held; this sixth update brings the age to 1.25, past the
    // eject time. One start is enough, as no refresh is needed until then.
    engine.ptsUpdateParticles(0.25f);
    EXPECT_FALSE(engine.effects[0].active);
    EXPECT_EQ(EmitterStarts(), 1);
}

TEST_F(EffectTest, ScatterPlacesItsCountOfEmittersAndNoneForZero) {
    for (const char* count : {"0", "3"}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(LoadEffect({Element(1, "SCATTER_EMITTERS", "0",
                                      {{"ScatterCount", count}, {"ScatterVolume", "5,5,5"}, {"ScatterVelocityBias", "0,0,10"}})}),
                  1);
        ScriptNoJitter();
        placement.velocity[0] = 3.0f;
        ParticleHandle handle = -1;
        ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
        engine.ptsUpdateParticles(0.1f);
        EXPECT_FALSE(engine.effects[0].active);
        int expected = std::atoi(count);
        ASSERT_EQ(EmitterStarts(), expected);
        for (int slot = 0; slot < expected; ++slot) {
            // Without jitter the scatter volume adds no offset, so y stays the effect's 200. The
            // velocity is the effect's own 3 along x plus the bias of 10 along z.
            EXPECT_EQ(engine.emitters[slot].placement.position[1], 200.0);
            EXPECT_FLOAT_EQ(engine.emitters[slot].placement.velocity[0], 3.0f);
            EXPECT_FLOAT_EQ(engine.emitters[slot].placement.velocity[2], 10.0f);
        }
    }
}

TEST_F(EffectTest, AnEffectBeyondItsVisibleDistanceEnds) {
    ASSERT_EQ(LoadEffect({Element(1, "HOLD_EMITTER", "0")}), 1);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
    engine.ptsUpdateParticles(0.1f);
    placement.position[0] = 20000;
    // The refresh of a live effect is still accepted out here; the update after it ends the
    // effect. The next call then holds a dead handle and counts as a new start, which is refused
    // with 0 and a handle of -1.
    ASSERT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 1);
    engine.ptsUpdateParticles(0.1f);
    EXPECT_FALSE(engine.effects[0].active);
    EXPECT_EQ(engine.ptsStartEffect(&handle, 0, &placement, 0.0f), 0);
    EXPECT_EQ(handle, -1);
}

}  // namespace
