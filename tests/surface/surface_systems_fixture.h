// One surface unit's state, systems record, detect and weapon systems, standing at the origin and
// facing +y, with recording fakes behind the library's OBJ, WLD, MSN, NET and PTS and the host's
// generator with scripted draws behind the shell. Other objects are FakeUnitObjects added under
// ids from 10 on.
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/components/random_numbers.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/systems/detect_system.h"
#include "objects/surface/systems/weapon_system.h"
#include "objects/surface/unit/surface_library.h"
#include "objects/surface/unit/unit_system_record.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_pts.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_wld.h"

// The ObjectFlag masks the fixture hands the library.
enum : int {
    TEST_FLAG_AIR = 0x1, TEST_FLAG_GROUND = 0x2, TEST_FLAG_DETECTED = 0x4, TEST_FLAG_IDENTIFIED = 0x8,
    TEST_FLAG_NET = 0x10, TEST_FLAG_REMOTE = 0x20,
};
constexpr int TEST_AIRCRAFT_GROUP = 1;
constexpr int TEST_LANDFIX_GROUP = 2;
constexpr int TEST_UNIT_ID = 1;

class SurfaceTestAI : public ObjectAIClass {
public:
    int HandleOrder(int, int) override { return 0; }
};

class SurfaceSystemsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An object at (x, y, z) with the given flags, added to OBJ under the next id from 10.
    FakeUnitObject* AddObject(double x, double y, double z, int flags);
    // Draws the generator hands out before its sequence, one per rndGetFloat or rndGetInt.
    void Script(std::initializer_list<double> draws) { random.Script(draws); }
    void Step(float dt) { state.dt = dt; }

    FakeObjectManager objects;
    FakeWorld world;
    FakeMissionControl mission;
    FakeNetwork net;
    FakeParticleEngine particles;
    HostRandomNumbers random;
    FakeUnitObject self;
    RigidBodyClass body;
    UnitState state{};
    SurfaceTestAI ai;
    DetectSystemData detectData{};
    WeaponSystemData weaponData{};
    DetectSystemClass detect;
    WeaponSystemClass weapon;
    UnitSystemRecord systems{};
    std::vector<std::unique_ptr<FakeUnitObject>> others;

private:
    ObjectLibraryState m_savedLibrary{};
    SurfaceLibraryState m_savedSurface{};
    RandomNumberInterface* m_savedRandom = nullptr;
};
