/*
 * Places one hand-wired surface unit before the library code without loading a host. SetUp saves
 * the global library states and the shell's random generator, swaps in fakes and fresh values, and
 * links state, body, ai, detect and weapon to each other; TearDown puts the saved globals back so
 * that no test affects the next. The weapon system is linked but not initialised here, so a
 * derived fixture calls weapon.Init after this SetUp.
 */
#include "tests/surface/surface_systems_fixture.h"

#include "core/shell.h"

void SurfaceSystemsTest::SetUp() {
    m_savedLibrary = g_ObjectLibrary;
    m_savedSurface = g_SurfaceLibrary;
    m_savedRandom = g_Shell.randomNumbers;
    g_Shell.randomNumbers = &random;
    g_ObjectLibrary = ObjectLibraryState{};
    g_ObjectLibrary.obj = &objects;
    g_ObjectLibrary.wld = &world;
    g_ObjectLibrary.msn = &mission;
    g_ObjectLibrary.net = &net;
    g_ObjectLibrary.pts = &particles;
    g_ObjectLibrary.flags.air = TEST_FLAG_AIR;
    g_ObjectLibrary.flags.ground = TEST_FLAG_GROUND;
    g_ObjectLibrary.flags.detected = TEST_FLAG_DETECTED;
    g_ObjectLibrary.flags.identified = TEST_FLAG_IDENTIFIED;
    g_ObjectLibrary.flags.netObject = TEST_FLAG_NET;
    g_ObjectLibrary.flags.remoteObject = TEST_FLAG_REMOTE;
    g_ObjectLibrary.aircraftGroup = TEST_AIRCRAFT_GROUP;
    g_ObjectLibrary.landfixGroup = TEST_LANDFIX_GROUP;
    g_ObjectLibrary.lightLevel = 1.0f;
    g_ObjectLibrary.inverseLightLevel = 0.5f;
    g_ObjectLibrary.gravity = 9.81f;
    g_SurfaceLibrary = SurfaceLibraryState{};

    self.flags = TEST_FLAG_GROUND;
    self.Register(objects, TEST_UNIT_ID);
    const float level[3] = {0.0f, 0.0f, 0.0f};
    body.SetAngles(level);
    state.self = &self;
    state.body = &body;
    state.ai = &ai;
    state.dt = 0.1f;
    for (UnitSoundSlot& slot : state.sounds) slot = {-1, -1, 1};
    systems.detect = &detect;
    systems.weapon = &weapon;
    systems.flags = UNIT_SYSTEMS_STATIONARY;
    state.subclassRecord = &systems;
    // The AI is given the state last, once its object, body and systems are linked.
    ai.InitAI(&state, nullptr);
}

void SurfaceSystemsTest::TearDown() {
    g_ObjectLibrary = m_savedLibrary;
    g_SurfaceLibrary = m_savedSurface;
    g_Shell.randomNumbers = m_savedRandom;
}

FakeUnitObject* SurfaceSystemsTest::AddObject(double x, double y, double z, int flags) {
    // Each object is held through a unique_ptr, so the returned pointer stays valid when the
    // vector grows.
    others.push_back(std::make_unique<FakeUnitObject>());
    FakeUnitObject* object = others.back().get();
    object->position[0] = x;
    object->position[1] = y;
    object->position[2] = z;
    object->flags = flags;
    // The size already counts the new object, so the first one gets 9 + 1 = 10.
    object->Register(objects, 9 + static_cast<int>(others.size()));
    return object;
}
