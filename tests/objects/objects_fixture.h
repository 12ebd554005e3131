// A host with the test object-type library "TestUnits" loaded through OBJ and the object system
// running, in a temporary folder holding the library's configuration and the host's round file.
// GFX, MSN and NET are recording fakes.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/object_type.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_net.h"

// The types of TestUnits.ini, by index.
enum TestUnitType : int { TANK_TYPE = 0, FIGHTER_TYPE = 1, CROWDED_TYPE = 2 };
// Model nodes the fake GFX hands the tank's wing and tip.
constexpr int WING_NODE = 3;
constexpr int TIP_NODE = 4;

// Writes the library's configuration and the host's round file into the folder.
void WriteTestUnitsConfiguration(const TemporaryFolder& folder);

class ObjectsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit of the library made through OBJ; -1 when it was refused.
    int CreateUnit(int type, double x, double y, double z, int flags = 0, const char* group = "AircraftGroup");
    template <class T> T* Interface(int id, ObjectInterfaceId iid) {
        void* out = nullptr;
        objects->objQueryObjectInterface(id, iid, &out);
        return static_cast<T*>(out);
    }
    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeMissionControl msn;
    FakeNetwork net;
    HostObjectManager* objects = nullptr;
    int unitClass = -1;
};
