// Handles, starts and refreshes through PTS: which slot and serial a start takes, when a handle
// still names its instance, and which starts are refused.
#include "tests/particles/particle_fixture.h"

namespace {

class HandleTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ASSERT_EQ(Load(IniSection("EmitterType001", PlainEmitter("Smoke", {{"MaxVisibleDistance", "100"}})) +
                           IniSection("EmitterType002", PlainEmitter("smoke", {{"MaxVisibleDistance", "100"}})),
                       2, {{"MaxEmitters", "3"}}),
                  1);
        ASSERT_EQ(engine.maxEmitters, 3);
    }
    // Moves the camera away so that every emitter ends at the next update, then back.
    void EndEverything() {
        const double far[3] = {1.0e6, 0, 0}, home[3] = {0, 0, 0};
        engine.ptsSetCameraPosition(far);
        engine.ptsUpdateParticles(0.05f);
        engine.ptsUpdateParticles(0.05f);
        engine.ptsSetCameraPosition(home);
    }
    ParticlePlacement placement = At(1, 2, 3);
};

TEST_F(HandleTest, StartsTakeTheNextSlotAndSerialAndARefreshKeepsTheHandle) {
    ParticleHandle handles[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(engine.ptsStartEmitter(&handles[i], 0, &placement, 0.0f), 1);
        EXPECT_EQ(handles[i], i | ((i + 1) << 16));
        EXPECT_EQ(engine.emitters[i].handle, handles[i]);
    }
    ParticleHandle held = handles[1];
    ParticlePlacement moved = At(5, 5, 5);
    EXPECT_EQ(engine.ptsStartEmitter(&held, 99, &moved, 0.0f), 1);  // the type is not consulted
    EXPECT_EQ(held, handles[1]);
    EXPECT_EQ(engine.emitters[1].placement.position[0], 5.0);
    ParticleHandle another = -1;
    EXPECT_EQ(engine.ptsStartEmitter(&another, 0, &placement, 0.0f), 0);  // every slot is taken
    EXPECT_EQ(another, -1);
}

TEST_F(HandleTest, AStaleHandleWhoseSlotWasReusedStartsANewInstance) {
    ParticleHandle first = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&first, 0, &placement, 0.0f), 1);
    EndEverything();
    ParticleHandle second = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&second, 0, &placement, 0.0f), 1);
    EXPECT_EQ(second, 0 | (2 << 16));
    ParticleHandle stale = first;
    ParticlePlacement elsewhere = At(9, 9, 9);
    ASSERT_EQ(engine.ptsStartEmitter(&stale, 1, &elsewhere, 0.0f), 1);
    EXPECT_EQ(stale, 1 | (3 << 16));
    EXPECT_EQ(engine.emitters[0].placement.position[0], 1.0);  // the other instance did not move
    EXPECT_EQ(engine.emitters[1].type, Emitter("smoke"));
}

TEST_F(HandleTest, TheSerialWrapsAfter32768Starts) {
    ParticleHandle first = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&first, 0, &placement, 0.0f), 1);
    EndEverything();
    ParticleHandle later = -1;
    for (int start = 1; start < 32768; ++start) {
        later = -1;
        ASSERT_EQ(engine.ptsStartEmitter(&later, 0, &placement, 0.0f), 1);
        engine.emitters[0].flags = 0;  // ended, as an update would end it
        engine.emitterSearchStart = 0;
    }
    EXPECT_EQ(later, 0);  // serial 32768 keeps no bit
    ParticleHandle wrapped = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&wrapped, 0, &placement, 0.0f), 1);
    EXPECT_EQ(wrapped, first);
    // The old handle now names the newer instance.
    ParticleHandle old = first;
    ParticlePlacement moved = At(7, 0, 0);
    EXPECT_EQ(engine.ptsStartEmitter(&old, 0, &moved, 0.0f), 1);
    EXPECT_EQ(engine.emitters[0].placement.position[0], 7.0);
}

TEST_F(HandleTest, StartsBeyondTheSearchStartAreRefusedUntilAnInstanceEndsBelowIt) {
    ParticleHandle kept = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&kept, 0, &placement, 0.0f), 1);
    engine.emitterSearchStart = engine.maxEmitters;  // past the end, slots 1 and 2 still free
    ParticleHandle refused = 5;
    EXPECT_EQ(engine.ptsStartEmitter(&refused, 0, &placement, 0.0f), 0);
    EXPECT_EQ(refused, -1);
    EndEverything();  // the instance in slot 0 ends and lowers the search start
    EXPECT_EQ(engine.emitterSearchStart, 0);
    ParticleHandle accepted = -1;
    EXPECT_EQ(engine.ptsStartEmitter(&accepted, 0, &placement, 0.0f), 1);
    EXPECT_EQ(accepted & 0xFFFF, 0);
}

TEST_F(HandleTest, PlacementsAtTheVisibleDistance) {
    struct Case {
        double x, y, z;
        int started;
    } cases[] = {
        {100, 0, 0, 0},  // along x alone: refused
        {0, 100, 0, 0},  {60, 80, 0, 0},  {-100, 0, 0, 0},
        {60, 0, 80, 1},  // a diagonal at exactly the distance: accepted
        {0, 0, 100, 1},  {99.9, 0, 0, 1}, {0, 0, 100.01, 0},
    };
    for (const Case& c : cases) {
        ParticlePlacement at = At(c.x, c.y, c.z);
        ParticleHandle handle = -1;
        EXPECT_EQ(engine.ptsStartEmitter(&handle, 0, &at, 0.0f), c.started) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_EQ(handle == -1, c.started == 0);
        EndEverything();
    }
}

TEST_F(HandleTest, RefusedStartsClearTheCallersHandle) {
    ParticleHandle live = -1;
    ASSERT_EQ(engine.ptsStartEmitter(&live, 0, &placement, 0.0f), 1);
    ParticleHandle held = live;
    ParticlePlacement none = At(8, 8, 8, 0.0f);
    EXPECT_EQ(engine.ptsStartEmitter(&held, 0, &none, 0.0f), 0);
    EXPECT_EQ(held, -1);
    EXPECT_TRUE(engine.emitters[0].IsActive());  // the instance runs on, unmoved
    EXPECT_EQ(engine.emitters[0].placement.position[0], 1.0);
    for (int type : {-1, 2, 1000}) {
        ParticleHandle handle = 3;
        EXPECT_EQ(engine.ptsStartEmitter(&handle, type, &placement, 0.0f), 0) << type;
        EXPECT_EQ(handle, -1);
    }
}

TEST_F(HandleTest, TypeNamesAreMatchedExactly) {
    EXPECT_EQ(engine.ptsFindEmitterType("Smoke"), 0);
    EXPECT_EQ(engine.ptsFindEmitterType("smoke"), 1);
    EXPECT_EQ(engine.ptsFindEmitterType("SMOKE"), -1);
    EXPECT_EQ(engine.ptsFindEmitterType(""), -1);
    EXPECT_EQ(engine.ptsFindEmitterType(nullptr), -1);
    EXPECT_EQ(engine.ptsFindEffectType("Smoke"), -1);
    EXPECT_EQ(engine.ptsFindFieldType("Smoke"), -1);
}

}  // namespace
