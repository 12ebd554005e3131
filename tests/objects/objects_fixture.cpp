/*
 * Builds the world the object tests run in: ini files in a temporary folder, then a host with fake
 * render, mission and network modules, then the loaded TestUnits library and a started object
 * system. Tests add units through CreateUnit, which uses the class id that SetUp stored. Teardown
 * takes the host down before the folder.
 */
#include "tests/objects/objects_fixture.h"

#include <cstring>
#include <string>

namespace {

// The number is padded to three digits, so TANK and 2 give the section [TANKComponent002]; keys
// needs no final newline.
std::string _Component(const char* type, int number, const std::string& keys) {
    char section[64];
    std::snprintf(section, sizeof section, "[%sComponent%03d]\n", type, number);
    return section + keys + "\n";
}

}  // namespace

void WriteTestUnitsConfiguration(const TemporaryFolder& where) {
    std::string text =
        "[GameObjectData]\nVolumeStructurePoint=1\n"
        "[ComponentDebris]\nVelocity=10\nLifeTime=5\n"
        "[TypeList]\nType001=TANK\nType002=FIGHTER\nType003=CROWDED\n"
        "[TANK]\nFullName=Test Tank\nModelName=tank\n"
        "[FIGHTER]\nFullName=Test Fighter\nModelName=fighter\nPlayer=1\n"
        "[CROWDED]\nFullName=Too Many Panels\n";
    // The tank: a hull with a wing (which breaks off whole), a tip on the wing and a tail.
    text += _Component("TANK", 1, "Name=ROOT\nMaxExtentPosition=1,5,1\nMinExtentPosition=-1,-5,-1\n"
                                  "StructuralFactor=0.01\nDamageRating=DESTROYED");
    // The boxes meet without overlapping: hull to x = 1, wing from 1 to 5, tip from 5 to 7. A
    // point at x = 3 is therefore in the wing alone, which tests use to see whether it is still
    // there.
    text += _Component("TANK", 2, "Name=WING\nParentComponentName=ROOT\nModelNodeName=Wing\n"
                                  "MaxExtentPosition=5,1,0.2\nMinExtentPosition=1,-1,-0.2\n"
                                  "StructuralFactor=0.01\nDetachWhenDestroyed=TRUE");
    text += _Component("TANK", 3, "Name=TIP\nParentComponentName=WING\nModelNodeName=Tip\n"
                                  "MaxExtentPosition=7,1,0.2\nMinExtentPosition=5,-1,-0.2\nStructuralFactor=0.01");
    text += _Component("TANK", 4, "Name=TAIL\nParentComponentName=ROOT\n"
                                  "MaxExtentPosition=0.5,-5,2\nMinExtentPosition=-0.5,-8,0\nStructuralFactor=0.01");
    text += _Component("FIGHTER", 1, "Name=BODY\nMaxExtentPosition=1,1,1\nMinExtentPosition=-1,-1,-1");
    // Seventeen sections, 001 to 017, alike in name and box; only their number differs.
    for (int number = 1; number <= 17; ++number)
        text += _Component("CROWDED", number, "Name=PART\nMaxExtentPosition=1,1,1\nMinExtentPosition=-1,-1,-1");
    where.Write("TestUnits.ini", text);
    where.Write("HostObjects/Rounds.ini", TemporaryFolder::Read(std::string(ENGINE_SOURCE_DIR) + "/data/HostObjects/Rounds.ini"));
}

void ObjectsTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    WriteTestUnitsConfiguration(*folder);
    host = std::make_unique<Host>(TestHostSettings());
    ASSERT_TRUE(gfx.Register(*host));
    ASSERT_TRUE(msn.Register(*host));
    ASSERT_TRUE(net.Register(*host));
    objects = &host->Objects();
    unitClass = objects->LoadObjectLibrary("TestUnits");
    ASSERT_NE(unitClass, -1);
    // Queued in the order of the tank's ModelNodeName keys, Wing before Tip, and before a test
    // creates its first unit.
    gfx.answers.Queue("gfxFindModelNode", {WING_NODE, TIP_NODE});
    objects->objInitObjectSystem();
}

void ObjectsTest::TearDown() {
    host.reset();
    folder.reset();
}

// Fields not set here stay zero. Units of one type share a name, so tell them apart by the
// returned id; callers check it against -1.
int ObjectsTest::CreateUnit(int type, double x, double y, double z, int flags, const char* group) {
    ObjectCreateRecord record;
    std::memset(&record, 0, sizeof record);
    std::snprintf(record.name, sizeof record.name, "UNIT%d", type);
    record.position[0] = x;
    record.position[1] = y;
    record.position[2] = z;
    record.flags = flags;
    record.typeIndex = type;
    return objects->objCreateObject(unitClass, objects->objGetGroupId(group), &record);
}
