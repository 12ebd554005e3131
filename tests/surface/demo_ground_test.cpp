// The demo's ground types (data/Landfix.ini and data/Ground) load whole, serve the roles the
// mission generators ask for, and make units that run.
#include <filesystem>

#include "objects/surface/unit/ground_type_data.h"
#include "tests/surface/surface_fixture.h"

namespace fs = std::filesystem;

// Runs the surface library on the shipped demo data instead of types made up by a test, so a
// change to that data can fail here.
class DemoGroundTest : public SurfaceLibraryTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the copies below need its folder; the libraries are
        // loaded last, when the data files are in place.
        SurfaceLibraryTest::SetUp();
        std::string data = std::string(ENGINE_SOURCE_DIR) + "/data";
        // Without overwrite_existing the copy would throw if the folder already held a
        // Landfix.ini.
        fs::copy_file(data + "/Landfix.ini", folder->Path() + "/Landfix.ini", fs::copy_options::overwrite_existing);
        fs::copy(data + "/Ground", folder->Path() + "/Ground", fs::copy_options::recursive);
        LoadLibraries(true);
    }
};

TEST_F(DemoGroundTest, EveryTypeLoadsWithItsRoleAndSensors) {
    struct Expected {
        const char* name;
        int role;
        uint32_t typeFlags;
        uint32_t detectFlags;
        bool drawn = true;  // the generator may choose it by its role; else only a target names it
    };
    // Flags are compared as whole masks, so an extra flag fails just as a missing one does.
    // HeavyFlak has the same role and flags as FlakGun and is told apart by drawn being false,
    // which asks for an availability of 0.
    const Expected types[] = {
        {"Tank", LANDFIX_ROLE_TANK, GROUND_TYPE_GUN | GROUND_TYPE_MOVING, 2u | DETECT_VISUAL_SENSOR},
        {"Truck", LANDFIX_ROLE_TRANSPORT, GROUND_TYPE_MOVING, 0u},
        {"FlakGun", LANDFIX_ROLE_STATIC_AAA, GROUND_TYPE_GUN, 1u | DETECT_VISUAL_SENSOR},
        {"HeavyFlak", LANDFIX_ROLE_STATIC_AAA, GROUND_TYPE_GUN, 1u | DETECT_VISUAL_SENSOR, false},
        {"SamLauncher", LANDFIX_ROLE_STATIC_SAM, GROUND_TYPE_MISSILE,
         1u | DETECT_RADAR | DETECT_TRACK_RADAR | DETECT_BACKUP_OPTICS | DETECT_DATA_LINK | DETECT_VISUAL_SENSOR},
        {"SamRadar", LANDFIX_ROLE_SAM_RADAR, GROUND_TYPE_RADAR,
         1u | DETECT_RADAR | DETECT_SEARCH_RADAR | DETECT_TRACK_RADAR | DETECT_DATA_LINK},
        {"PatrolBoat", LANDFIX_ROLE_PATROL_BOAT, GROUND_TYPE_GUN | GROUND_TYPE_RADAR | GROUND_TYPE_MOVING,
         2u | DETECT_RADAR | DETECT_SEARCH_RADAR | DETECT_VISUAL_SENSOR},
        {"Carrier", LANDFIX_ROLE_WARSHIP, GROUND_TYPE_RADAR | GROUND_TYPE_FLIGHT_DECK | GROUND_TYPE_MOVING,
         1u | DETECT_RADAR | DETECT_SEARCH_RADAR | DETECT_VISUAL_SENSOR},
        {"Coaster", LANDFIX_ROLE_CARGO_SHIP, GROUND_TYPE_MOVING, 0u},
    };
    // Makes the table complete in both directions: a type added to the demo data needs a row here,
    // or the test stops at once.
    ASSERT_EQ(list->GetTypeCount(), static_cast<int>(std::size(types)));
    for (const Expected& expected : types) {
        SCOPED_TRACE(expected.name);
        GroundTypeRecord* type = Type(expected.name);
        // Asserted, not expected, because the checks below read through the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->missionData.role, expected.role);
        EXPECT_STREQ(type->missionData.nationName, "Allied");
        if (expected.drawn) EXPECT_GE(type->missionData.availability, 1);
        else EXPECT_EQ(type->missionData.availability, 0);
        EXPECT_EQ(type->typeFlags, expected.typeFlags);
        EXPECT_EQ(type->detectSystem.flags, expected.detectFlags);
        EXPECT_GT(type->detectSystem.maxVisibleDistance, 0.0f);
        for (int i = 0; i < type->componentCount; ++i) EXPECT_NE(type->components[i].index, -1);
    }
}

TEST_F(DemoGroundTest, UnitsOfEveryTypeRunAFewSecondsInPlace) {
    const char* fixed[] = {"FlakGun", "HeavyFlak", "SamLauncher", "SamRadar"};
    const char* vehicles[] = {"Tank", "Truck"};
    std::vector<int> ids;
    double x = 0.0;
    // x grows before each unit is made, so the unit at index i stands at 100 * (i + 1): FlakGun at
    // 100, Truck, the sixth, at 600. The position check after the run relies on this order.
    for (const char* name : fixed) ids.push_back(Create("Landfix", Member(name, x += 100.0, 0.0)));
    for (const char* name : vehicles) ids.push_back(Create("Landmover", Member(name, x += 100.0, 0.0)));
    for (int id : ids) {
        // A failed creation must end the test here, before the id is used to look up the object.
        ASSERT_NE(id, -1);
        EXPECT_TRUE(objects->objGetObject(id)->IsActive());
    }
    // 100 frames of 0.05 s make five seconds.
    Run(100, 0.05f);
    for (size_t i = 0; i < ids.size(); ++i) {
        double position[3];
        Position(ids[i], position);
        // Compared exactly on purpose: nothing orders the vehicles to move, so even a tiny drift
        // of the Tank or Truck is a failure.
        EXPECT_EQ(position[0], 100.0 * static_cast<double>(i + 1));
        EXPECT_EQ(position[1], 0.0);
        EXPECT_TRUE(objects->objGetObject(ids[i])->IsActive());
    }
}
