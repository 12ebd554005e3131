// The particle data file: limits thinned by the detail level, types from the additional folder
// and the main file, value tables, and the records built from them.
#include "tests/particles/particle_fixture.h"

#include "particles/value_table.h"

namespace {

using ParticleDataTest = ParticleTest;

// Both refused loads run before a successful one, so the checks after them show that a load
// returning 0 has made no emitter slots and no meshes. A null file name is refused in the same way
// as a file that isn't there.
TEST_F(ParticleDataTest, AMissingFileLoadsNothing) {
    EXPECT_EQ(engine.ptsLoadSparkfieldData("Missing.ini", 2), 0);
    EXPECT_EQ(engine.ptsLoadSparkfieldData(nullptr, 2), 0);
    EXPECT_EQ(engine.maxEmitters, 0);
    EXPECT_EQ(engine.emitters, nullptr);
    EXPECT_EQ(gfx->log.Count("gfxCreateDynamicMesh"), 0);
}

// The row for detail 2 holds the values as written in the data, and detail 7 must match it, so a
// level above 2 changes nothing further. The lower rows thin each limit by its own amount: at
// detail 0 the particles drop from 256 to 128, but the effects only from 16 to 12.
TEST_F(ParticleDataTest, DetailLevelsThinTheLimitsDistancesSpansAndScatterCounts) {
    struct Case {
        int detail;
        int particles, emitters, effects, scatter;
        float distanceSquared, ejectTime;
    } cases[] = {
        {0, 128, 58, 12, 3, 7500.0f, 1.0f + 0.75f * 2.0f},
        {1, 192, 64, 16, 4, 9000.0f, 1.0f + 0.9f * 2.0f},
        {2, 256, 64, 16, 5, 10000.0f, 3.0f},
        {7, 256, 64, 16, 5, 10000.0f, 3.0f},
    };
    // The three elements cover the cases that thinning has to tell apart: a count, a hold with
    // both ends of its span given, and a hold with a start but no end. Burst gives no visible
    // distance of its own.
    std::string sections = IniSection("EmitterType001", PlainEmitter("Spark", {{"MaxVisibleDistance", "100"}})) +
                           IniSection("EffectType001", {{"Name", "Burst"},
                                                        {"Element[01].ElementType", "SCATTER_EMITTERS"},
                                                        {"Element[01].ElementName", "Spark"},
                                                        {"Element[01].ScatterCount", "5"},
                                                        {"Element[02].ElementType", "HOLD_EMITTER"},
                                                        {"Element[02].ElementName", "Spark"},
                                                        {"Element[02].StartTime", "1"},
                                                        {"Element[02].EjectTime", "3"},
                                                        {"Element[03].ElementType", "HOLD_EMITTER"},
                                                        {"Element[03].ElementName", "Spark"},
                                                        {"Element[03].StartTime", "1.5"}});
    // The same engine is loaded again for each row, so a limit left over from the row before would
    // show up as a wrong value here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        ASSERT_EQ(Load(sections, c.detail), 1);
        EXPECT_EQ(engine.maxParticlesPerEmitter, c.particles);
        EXPECT_EQ(engine.maxEmitters, c.emitters);
        EXPECT_EQ(engine.maxEffects, c.effects);
        // The factor applies to the squared distance, not to the distance. At detail 0, 100 x 100
        // x 0.75 = 7500, so Spark is visible to about 86.6 units and not to 75.
        EXPECT_FLOAT_EQ(engine.emitterTypes[0].visibleDistanceSquared, c.distanceSquared);
        const EffectType& burst = engine.effectTypes[0];
        // The section for Burst sets no distance, yet the thinned value of Spark is expected, so
        // the effect takes its distance from the emitter type that its elements name.
        EXPECT_FLOAT_EQ(burst.visibleDistanceSquared, c.distanceSquared);
        EXPECT_EQ(burst.elements[0].scatterCount, c.scatter);
        // Only the span after the start time shrinks; the start stays where it was. With a start
        // of 1 and an end of 3, detail 0 gives 1 + 0.75 x 2 = 2.5. The third element must skip
        // this step: with its end of 0 and start of 1.5, the same sum would give 1.5 - 0.75 x 1.5
        // = 0.375, an end before its own start.
        EXPECT_FLOAT_EQ(burst.elements[1].ejectTime, c.ejectTime);
        // Without an eject time the element keeps holding while refreshed, at every detail.
        EXPECT_FLOAT_EQ(burst.elements[2].ejectTime, 0.0f);
    }
}

TEST_F(ParticleDataTest, LimitsOutsideWhatTheSlotsCanHoldAreClamped) {
    // By its particle life this type asks for 1000 x 1.25 / 0.001 + 1 particles, over a million.
    // That is far above any limit used below, so its particle count shows the clamped limit and
    // not its own need.
    std::string longLived = IniSection("EmitterType001", PlainEmitter("Long", {{"ParticleLifeTime", "1000"}, {"EmissionRate", "0.001"}}));
    struct ParticleCase {
        const char* particles;
        int expected;
    } particleCases[] = {{"0", 1}, {"-4", 1}, {"20000", 10922}, {"10922", 10922}};
    // The upper bound follows from the index count: 6 x 10922 = 65532 fits in 16 bits, while 6 x
    // 10923 = 65538 does not. Zero and negative limits are raised to 1. The row with 10922 stays
    // last, because the mesh check after the loop reads the latest mesh made.
    for (const ParticleCase& c : particleCases) {
        // One emitter slot keeps the total number of particles small, so the budget across slots,
        // tested further down, can't cut the result here.
        ASSERT_EQ(Load(longLived, 2, {{"MaxParticlesPerEmitter", c.particles}, {"MaxEmitters", "1"}}), 1);
        EXPECT_EQ(engine.maxParticlesPerEmitter, c.expected) << c.particles;
        EXPECT_EQ(engine.emitterTypes[0].particleCount, c.expected);
        EXPECT_EQ(engine.batchSize, c.expected);
    }
    // 6 indices a particle still fit a 16-bit index count.
    EXPECT_EQ(gfx->log.Last("gfxCreateDynamicMesh").Int(1), 65532);

    // From here mesh creation returns null, so the loads with 32767 slots don't build that many
    // meshes. The loads below still have to return 1, so a slot without a mesh doesn't fail a
    // load.
    gfx->answers.Set("gfxCreateDynamicMesh", static_cast<DynamicMeshClass*>(nullptr));
    struct SlotCase {
        const char *emitters, *effects;
        int expectEmitters, expectEffects;
    } slotCases[] = {{"-5", "-1", 0, 0}, {"40000", "99999", 32767, 32767}};
    // With one particle per emitter, 32767 slots stay well under the budget of 262144 particles,
    // so what shows is the clamp on the slot count. A negative limit gives no slots at all, and
    // the load still succeeds.
    for (const SlotCase& c : slotCases) {
        ASSERT_EQ(Load(longLived, 2, {{"MaxParticlesPerEmitter", "1"}, {"MaxEmitters", c.emitters}, {"MaxEffects", c.effects}}), 1);
        EXPECT_EQ(engine.maxEmitters, c.expectEmitters) << c.emitters;
        EXPECT_EQ(engine.maxEffects, c.expectEffects) << c.effects;
    }
    // Both limits at their highest would hold gigabytes of particles: the slots are cut to a budget.
    ASSERT_EQ(Load(longLived, 2, {{"MaxParticlesPerEmitter", "20000"}, {"MaxEmitters", "40000"}}), 1);
    EXPECT_EQ(engine.batchSize, 10922);
    // The budget cuts the number of slots and leaves the batch size as it is. 262144 / 10922 is 24
    // in whole numbers: 24 slots hold 262128 particles, and a 25th would bring them to 273050.
    EXPECT_EQ(engine.maxEmitters, 262144 / 10922);
    // Mesh creation has to work again before the next load, since that load goes on to start an
    // emitter in its one slot.
    gfx->answers.Forget("gfxCreateDynamicMesh");

    // A type cut to one particle still has a ring entry to write.
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("One")), 2, {{"MaxParticlesPerEmitter", "0"}, {"MaxEmitters", "1"}}), 1);
    ParticlePlacement at = At(0, 0, 0);
    ParticleHandle handle = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), 1);
    // No update runs between the start and this check, so the start itself already uses one entry
    // of the batch. With a limit of 0 taken literally there would be no entry to use.
    EXPECT_EQ(engine.emitters[0].batch.usedCount, 1);
}

// A type is loaded when its EffectLevel is no higher than the detail level. Indices are handed out
// to accepted types without gaps, so After is 2 at detail 2 but 1 below it. An index therefore
// doesn't follow from the section number and has to be looked up again after a load at another
// detail.
TEST_F(ParticleDataTest, EffectLevelAboveTheDetailSkipsTheTypeAndTheNextTakesItsSlot) {
    std::string sections = IniSection("EmitterType001", PlainEmitter("Base")) +
                           IniSection("EmitterType002", PlainEmitter("Fine", {{"EffectLevel", "2"}})) +
                           IniSection("EmitterType003", PlainEmitter("After"));
    for (int detail : {0, 1, 2}) {
        ASSERT_EQ(Load(sections, detail), 1);
        EXPECT_EQ(engine.ptsFindEmitterType("Fine"), detail == 2 ? 1 : -1) << detail;
        EXPECT_EQ(engine.ptsFindEmitterType("After"), detail == 2 ? 2 : 1) << detail;
        EXPECT_EQ(engine.emitterTypeCount, detail == 2 ? 3 : 2);
    }
}

TEST_F(ParticleDataTest, AdditionalFilesComeFirstInListingOrder) {
    // B_Later is written before A_First, so the order in which the files are written can't produce
    // the expected result by accident. The capital extension of A_First.INI must be accepted, and
    // notes.txt must be passed over even though its content would parse as a type.
    WriteFile("Effects/B_Later.ini", IniSection("EmitterType001", PlainEmitter("Shared", {{"EmissionRate", "0.3"}})) +
                                        IniSection("PlainMaterial", {}));
    WriteFile("Effects/A_First.INI", IniSection("EmitterType001", PlainEmitter("Shared", {{"EmissionRate", "0.2"}})) +
                                        IniSection("EmitterType002", PlainEmitter("OnlyAdditional")) +
                                        IniSection("EffectType001", {{"Name", "Puff"},
                                                                     {"Element[01].ElementType", "PLACE_EMITTER"},
                                                                     {"Element[01].ElementName", "Shared"}}) +
                                        IniSection("PlainMaterial", {}));
    WriteFile("Effects/notes.txt", "[EmitterType001]\nName=Ignored\n");
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Shared", {{"EmissionRate", "0.4"}})) +
                   IniSection("EffectType001", {{"Name", "Puff"},
                                                {"Element[01].ElementType", "PLACE_EMITTER"},
                                                {"Element[01].ElementName", "OnlyAdditional"}})),
              1);
    // Types with the same name are kept side by side and not merged. The order is Shared (0.2) and
    // OnlyAdditional from A_First, Shared (0.3) from B_Later, then Shared (0.4) from the main
    // file, at indices 0 to 3.
    ASSERT_EQ(engine.emitterTypeCount, 4);
    // The search by name returns the lowest index, so a type in an additional file hides one of
    // the same name in the main file. Reading the main file first would turn that precedence
    // round.
    EXPECT_FLOAT_EQ(engine.emitterTypes[engine.ptsFindEmitterType("Shared")].emissionRate, 0.2f);
    EXPECT_FLOAT_EQ(engine.emitterTypes[2].emissionRate, 0.3f);
    EXPECT_FLOAT_EQ(engine.emitterTypes[3].emissionRate, 0.4f);
    EXPECT_EQ(engine.ptsFindEmitterType("Ignored"), -1);
    // The main file's effect may name a type of an additional file.
    ASSERT_EQ(engine.effectTypeCount, 2);
    // The main file defines no OnlyAdditional, so this element can be resolved only because the
    // types of the additional files are already in the shared array when the main file's effects
    // are built.
    EXPECT_EQ(engine.effectTypes[1].elements[0].emitterType, Emitter("OnlyAdditional"));
    // Effects follow the same precedence as emitter types: both Puffs are kept, and the name finds
    // the one from the additional file.
    EXPECT_EQ(engine.ptsFindEffectType("Puff"), 0);
}

TEST_F(ParticleDataTest, AnEmptyAdditionalFolderKeyReadsNoFolder) {
    // The file lies in the folder that the previous test reads without setting the key, so finding
    // one type below shows that the folder was passed over and not that it held nothing.
    WriteFile("Effects/Extra.ini", IniSection("EmitterType001", PlainEmitter("Extra")) + IniSection("PlainMaterial", {}));
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Main")), 2, {{"AdditionalEffectsFolder", ""}}), 1);
    EXPECT_EQ(engine.ptsFindEmitterType("Extra"), -1);
    EXPECT_EQ(engine.emitterTypeCount, 1);
}

// Reads the first component of a stored sample directly, without the clamping that EvaluateScalar
// does, so k must lie between 0 and 255.
float Sample(const ValueTable& table, int k) { return table.samples[k][0]; }

// Building a table and reading it use different scales. An entry's Time is placed at Time x 256,
// so 0.5 lands on sample 128 and 1 lands just past the last sample, while a read at t takes sample
// trunc(t x 255). Changing either scale breaks a different group of the numbers below. The four
// types cover an ordinary ramp, times outside the table, a single entry, and a start and end
// value.
TEST_F(ParticleDataTest, ValueTables) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Ramp", {{"ParticleSizeTableType", "TABLE"},
                                                                     {"ParticleSize[01].Time", "0"},
                                                                     {"ParticleSize[01].Value", "2"},
                                                                     {"ParticleSize[02].Time", "0.5"},
                                                                     {"ParticleSize[02].Value", "4"},
                                                                     {"ParticleSize[03].Time", "1"},
                                                                     {"ParticleSize[03].Value", "8"},
                                                                     {"ParticleSize[04].Time", "1.5"},
                                                                     {"ParticleSize[04].Value", "99"}})) +
                       IniSection("EmitterType002", PlainEmitter("Wild", {{"ParticleSizeTableType", "table"},
                                                                         {"ParticleSize[01].Time", "-3"},
                                                                         {"ParticleSize[01].Value", "1"},
                                                                         {"ParticleSize[02].Time", "0.25"},
                                                                         {"ParticleSize[02].Value", "3"},
                                                                         {"ParticleSize[03].Time", "0.2"},
                                                                         {"ParticleSize[03].Value", "50"},
                                                                         {"ParticleSize[04].Time", "40"},
                                                                         {"ParticleSize[04].Value", "5"}})) +
                       IniSection("EmitterType003", PlainEmitter("Held", {{"ParticleSizeTableType", "TABLE"},
                                                                         {"ParticleSize[01].Time", "7"},
                                                                         {"ParticleSize[01].Value", "6"}})) +
                       IniSection("EmitterType004", PlainEmitter("Linear", {{"ParticleColorTableType", "LINEAR"},
                                                                           {"ParticleColorStart", "0,0,0,1"},
                                                                           {"ParticleColorEnd", "1,0.5,0,0"},
                                                                           {"EmissionVelocity", "3,4,0"}}))),
              1);
    const ValueTable& ramp = Emitter("Ramp")->particle.size;
    EXPECT_EQ(ramp.constant, 0);
    EXPECT_FLOAT_EQ(Sample(ramp, 0), 2.0f);  // the ramp starts at sample 0
    // Halfway between the entries at samples 0 and 128, with values 2 and 4, the result is 2 + 64
    // x 2 / 128 = 3. The fourth entry, at Time 1.5, lies beyond the point where the table is
    // already complete, so its 99 must not reach a sample.
    EXPECT_FLOAT_EQ(Sample(ramp, 64), 3.0f);
    EXPECT_FLOAT_EQ(Sample(ramp, 128), 4.0f);
    EXPECT_FLOAT_EQ(Sample(ramp, 192), 6.0f);
    EXPECT_FLOAT_EQ(Sample(ramp, 255), 7.96875f);  // 4 + 127 x 4 / 128: a Time of 1 ends the table
    for (int k = 0; k < 256; ++k) ASSERT_LT(Sample(ramp, k), 99.0f) << k;

    // Times before 0 and past 1 keep their place: the ramps toward and from them keep their
    // slopes (from sample -768 to 64, and from 64 to 10240), and only the table's own samples are
    // written; an entry going back is skipped.
    const ValueTable& wild = Emitter("Wild")->particle.size;
    // The first entry sits at sample -768, so 768 of the 832 steps up to sample 64 have passed by
    // sample 0, giving about 2.85. Moving the entry to sample 0 would give 1 here and a much
    // steeper ramp.
    EXPECT_FLOAT_EQ(Sample(wild, 0), 1.0f + 768.0f * 2.0f / 832.0f);
    EXPECT_FLOAT_EQ(Sample(wild, 32), 1.0f + 800.0f * 2.0f / 832.0f);
    EXPECT_FLOAT_EQ(Sample(wild, 64), 3.0f);
    // This ramp runs from sample 64 straight to the entry at 10240. Had the entry at Time 0.2 been
    // used, its value of 50 would show up here; it is dropped because it lies before the entry at
    // 0.25.
    EXPECT_FLOAT_EQ(Sample(wild, 160), 3.0f + 96.0f * 2.0f / 10176.0f);
    EXPECT_FLOAT_EQ(Sample(wild, 255), 3.0f + 191.0f * 2.0f / 10176.0f);
    const ValueTable& held = Emitter("Held")->particle.size;
    // A single entry fills the whole table with its value, even though its Time of 7 lies far past
    // the end.
    for (int k : {0, 100, 255}) EXPECT_FLOAT_EQ(Sample(held, k), 6.0f);

    const EmitterType* linear = Emitter("Linear");
    // A start and end value also spread over 256 steps: sample 128 is 128 / 256 = 0.5 of the way.
    // Over 255 steps it would be about 0.502 and fail this comparison.
    EXPECT_FLOAT_EQ(linear->particle.color.samples[128][0], 0.5f);
    EXPECT_FLOAT_EQ(linear->particle.color.samples[128][1], 0.25f);
    EXPECT_FLOAT_EQ(linear->particle.color.samples[128][3], 0.5f);
    EXPECT_EQ(linear->emissionVelocity.constant, 1);
    // The table stores the length of a vector beside its samples: for 3, 4, 0 that is the square
    // root of 9 + 16, which is 5.
    EXPECT_FLOAT_EQ(linear->emissionVelocity.lengths[0], 5.0f);
    float at[3];
    EvaluateVector(linear->emissionVelocity, 0.7f, at);
    EXPECT_FLOAT_EQ(at[1], 4.0f);
    EXPECT_FLOAT_EQ(EvaluateScalar(ramp, 0.5f), 3.984375f);  // sample trunc(0.5 x 255) = 127
    // Reads outside 0 to 1 are held to the first and last samples and do not index outside the
    // table.
    EXPECT_FLOAT_EQ(EvaluateScalar(ramp, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(EvaluateScalar(ramp, 3.0f), Sample(ramp, 255));
}

// Each type here carries one special case of the build step: zero rates, the two ways of choosing
// a life for the particle count, a missing animation frame, two light axes at once, and an empty
// name.
TEST_F(ParticleDataTest, RecordsBuiltFromAType) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Quick", {{"EmissionRate", "0"}, {"ParticleLifeTime", "0"}})) +
                   IniSection("EmitterType002", PlainEmitter("Trail", {{"ParticleRenderType", "CONNECTED_LINE"},
                                                                      {"ParticleLifeTime", "2"},
                                                                      {"LifeTime", "4"},
                                                                      {"EmissionRate", "0.5"}})) +
                   IniSection("EmitterType003", PlainEmitter("Short", {{"ParticleLifeTime", "2"}, {"LifeTime", "1"}, {"EmissionRate", "0.5"}})) +
                   IniSection("EmitterType004", PlainEmitter("Flip", {{"ParticleRenderType", "animated_sprite"},
                                                                     {"ParticleNumAnimationFrame", "0"},
                                                                     {"ParticleAnimationScale", "0.5"}})) +
                   IniSection("EmitterType005", PlainEmitter("Lit", {{"HasLightSource", "TRUE"},
                                                                    {"LightColor", "1,0.5,0.25"},
                                                                    {"LightRange", "30"},
                                                                    {"SubLightSourceY", "TRUE"},
                                                                    {"SubLightSourceZ", "TRUE"},
                                                                    {"SubLightSrcDist", "2"}})) +
                   IniSection("EmitterType006", PlainEmitter("Unnamed", {{"Name", ""}}))),
              1);
    const EmitterType* quick = Emitter("Quick");
    // Zero values are raised to small minimums before the particle count is worked out, because
    // that sum divides by the emission rate.
    EXPECT_FLOAT_EQ(quick->emissionRate, 0.001f);
    EXPECT_FLOAT_EQ(quick->particle.lifeTime, 0.01f);
    EXPECT_EQ(quick->particleCount, 13);  // trunc(0.01 x 1.25 / 0.001 + 1)
    EXPECT_EQ(quick->vertexKind, 4);
    // A connected line is sized by the emitter's life even when its particles live for less: by
    // their 2 s it would get trunc(2 x 1.25 / 0.5 + 1) = 6. Short, which is not a line, takes the
    // shorter of the two lives instead: trunc(1 x 1.25 / 0.5 + 1) = 3.
    EXPECT_EQ(Emitter("Trail")->particleCount, 11);  // the emitter's 4 s: trunc(4 x 1.25 / 0.5 + 1)
    EXPECT_EQ(Emitter("Trail")->vertexKind, 7);
    EXPECT_EQ(Emitter("Short")->particleCount, 3);  // the emitter's shorter 1 s
    // The batch size is the largest particle count among the loaded types, here that of Quick, so
    // a slot can take a type of any of them.
    EXPECT_EQ(engine.batchSize, 13);

    const ParticleType& flip = Emitter("Flip")->particle;
    EXPECT_EQ(flip.renderType, ANIMATED_SPRITE);
    EXPECT_EQ(flip.animationFrameCount, 1);  // fewer than one frame reads as one
    ASSERT_NE(flip.animationFrames, nullptr);
    EXPECT_EQ(flip.animationFrames[0], 0.0f);

    const EmitterType* lit = Emitter("Lit");
    // Both Y and Z are switched on for this type, but the record holds a single axis, and Y takes
    // precedence over Z.
    EXPECT_EQ(lit->subLightAxis, SUB_LIGHT_Y);
    EXPECT_FLOAT_EQ(lit->subLightSourceDistance, 2.0f);
    EXPECT_FLOAT_EQ(lit->lightColor[2], 0.25f);
    EXPECT_EQ(Emitter("Quick")->subLightAxis, SUB_LIGHT_NONE);

    EXPECT_EQ(engine.emitterTypeCount, 6);
    EXPECT_EQ(engine.emitterTypes[5].name, nullptr);  // there, but not to be found by name

    // Every type names the same material: one compiled record serves them all.
    EXPECT_EQ(engine.materialCount, 1);
    // The material is loaded once for each type, and the match with an existing record spares only
    // the compile step. The types then share one pointer, so a change to that record reaches all
    // six.
    EXPECT_EQ(gfx->log.Count("gfxLoadMaterial"), 6);
    EXPECT_EQ(gfx->log.Count("gfxCompileMaterial"), 1);
    for (int i = 0; i < engine.emitterTypeCount; ++i) EXPECT_EQ(engine.emitterTypes[i].particle.material, engine.materials[0]);
}

TEST_F(ParticleDataTest, TypesWhoseMaterialCannotBeMadeAreSkipped) {
    // The answers are used up in call order, one for each type, so it is B whose material fails.
    // The load as a whole still succeeds, and C moves up to index 1.
    gfx->answers.Queue("gfxLoadMaterial", {1, 0, 1});
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("A")) + IniSection("EmitterType002", PlainEmitter("B")) +
                   IniSection("EmitterType003", PlainEmitter("C"))),
              1);
    EXPECT_EQ(engine.emitterTypeCount, 2);
    EXPECT_EQ(engine.ptsFindEmitterType("B"), -1);
    EXPECT_EQ(engine.ptsFindEmitterType("C"), 1);
}

TEST_F(ParticleDataTest, ElementsNamingUnknownEmittersAreDropped) {
    // Three outcomes are set up: Mixed loses its first element but keeps the second, Empty loses
    // its only one because names match by exact case, and Last has a scatter count far over the
    // limit.
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Known")) +
                   IniSection("EffectType001", {{"Name", "Mixed"},
                                                {"Element[01].ElementType", "PLACE_EMITTER"},
                                                {"Element[01].ElementName", "Unknown"},
                                                {"Element[02].ElementType", "HOLD_EMITTER"},
                                                {"Element[02].ElementName", "Known"},
                                                {"Element[02].StartTime", "2"}}) +
                   IniSection("EffectType002", {{"Name", "Empty"},
                                                {"Element[01].ElementType", "PLACE_EMITTER"},
                                                {"Element[01].ElementName", "known"}}) +
                   IniSection("EffectType003", {{"Name", "Last"},
                                                {"Element[01].ElementType", "SCATTER_EMITTERS"},
                                                {"Element[01].ElementName", "Known"},
                                                {"Element[01].ScatterCount", "99999"}})),
              1);
    ASSERT_EQ(engine.effectTypeCount, 2);  // an effect with no element left is not accepted
    const EffectType& mixed = engine.effectTypes[0];
    // The surviving element moves down to index 0 and keeps its own type and start time, so an
    // element's index doesn't follow from its number in the file.
    ASSERT_EQ(mixed.elementCount, 1);
    EXPECT_EQ(mixed.elements[0].elementType, HOLD_EMITTER);
    EXPECT_FLOAT_EQ(mixed.elements[0].startTime, 2.0f);
    EXPECT_EQ(engine.ptsFindEffectType("Empty"), -1);
    EXPECT_EQ(engine.ptsFindEffectType("Last"), 1);
    EXPECT_EQ(engine.effectTypes[1].elements[0].scatterCount, 32767);  // never more than slots could exist
}

TEST_F(ParticleDataTest, LoadingAgainReleasesThePreviousData) {
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("First"))), 1);
    // The count is taken before the second load, which empties and refills this list. It equals
    // the number of emitter slots because a mesh is made for each slot at load time, not when an
    // emitter starts.
    int meshes = static_cast<int>(gfx->meshes.size());
    EXPECT_EQ(meshes, engine.maxEmitters);
    ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Second")), 2, {{"MaxEmitters", "2"}}), 1);
    // The number destroyed must equal the number made by the first load: fewer would leave old
    // meshes behind, and more would mean that new ones were destroyed too.
    EXPECT_EQ(gfx->log.Count("gfxDestroyDynamicMesh"), meshes);
    EXPECT_EQ(gfx->meshes.size(), 2u);
    EXPECT_EQ(engine.ptsFindEmitterType("First"), -1);
    const DynamicMeshRecord& record = gfx->meshes[0]->record;
    EXPECT_EQ(record.mesh.flags, 3);
    // Each particle takes four vertices and six indices, a quad of two triangles, and the mesh has
    // room for a full batch of them.
    EXPECT_EQ(gfx->log.Last("gfxCreateDynamicMesh").Int(0), 4 * engine.batchSize);
    EXPECT_EQ(gfx->log.Last("gfxCreateDynamicMesh").Int(1), 6 * engine.batchSize);
    EXPECT_EQ(gfx->log.Last("gfxCreateDynamicMesh").Int(2), 4);
}

}  // namespace
