/*
 * Sets up a real host with a temporary data folder and fake GFX and TER, then offers the steps a
 * test needs to get surface units running in it. SetUp creates the folder and host and writes a
 * default Landfix.ini. A test writes its type files and type list next, then calls LoadLibraries,
 * which fills list and the class ids. Type, Member and Create build on that loaded state, and Run
 * drives the frames afterwards. The pointers objects and list are borrowed, so they must not be
 * used once TearDown has dropped the host.
 */
#include "tests/surface/surface_fixture.h"

#include <cstring>

#include "host/components/object_manager.h"
#include "tests/support/fake_registration.h"

std::string SurfaceTypeFile(const std::string& landfixKeys, const std::string& sections) {
    return "[LandfixData]\nComponent[001]=Hull\nEmptyMass=20000\n" + landfixKeys +
           "[Hull]\nMaxExtentPosition=2,3,1.5\nMinExtentPosition=-2,-3,0\n" + sections;
}

void SurfaceLibraryTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    host = std::make_unique<Host>(TestHostSettings());
    ASSERT_TRUE(gfx.Register(*host));
    ASSERT_TRUE(ter.Register(*host));
    objects = &host->Objects();
    WriteConfiguration();
}

void SurfaceLibraryTest::TearDown() {
    // The host goes before the folder, the reverse of SetUp, so the data files outlast whatever
    // loaded them.
    host.reset();
    folder.reset();
}

void SurfaceLibraryTest::WriteConfiguration(const std::string& extra) {
    folder->Write("Landfix.ini", "[LandfixData]\nDataDirectory=Ground\nLandfixTypeList=Types.ini\n" + extra);
}

void SurfaceLibraryTest::WriteTypeList(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    char section[32];
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entry 0 becomes [Object001]. The numbers must run without a gap, because reading stops
        // at the first missing section.
        std::snprintf(section, sizeof section, "[Object%03d]\n", static_cast<int>(i + 1));
        text += section;
        text += "ObjectName=" + entries[i].first + "\nObjectFullName=" + entries[i].first + " Mk1\n";
        text += "ObjectDataFile=" + entries[i].second + "\n";
    }
    folder->Write("Ground/Types.ini", text);
}

void SurfaceLibraryTest::WriteTypeFile(const std::string& file, const std::string& content) {
    folder->Write("Ground/" + file, content);
}

// The type list and the type files must be on disk before this call, since the types are read
// during it. A failed ASSERT here leaves only this function and the test body goes on, which is
// why Type checks list for null.
void SurfaceLibraryTest::LoadLibraries(bool vehicles) {
    landfixClass = objects->LoadObjectLibrary("Landfix");
    ASSERT_NE(landfixClass, -1);
    if (vehicles) {
        landmoverClass = objects->LoadObjectLibrary("Landmover");
        ASSERT_NE(landmoverClass, -1);
    }
    ObjectTypeListInterface* types = nullptr;
    objects->objGetObjectTypeList(landfixClass, &types);
    list = static_cast<GroundTypeListInterface*>(types);
    ASSERT_NE(list, nullptr);
    objects->objInitObjectSystem();
}

GroundTypeRecord* SurfaceLibraryTest::Type(const char* name) {
    void* entry = nullptr;
    return list && list->FindTypeEntry(name, &entry) ? static_cast<GroundTypeRecord*>(entry) : nullptr;
}

GroundMemberRecord SurfaceLibraryTest::Member(const char* typeName, double x, double y, double z, float heading,
                                              float speed) {
    GroundMemberRecord record;
    // Clearing the whole record gives every field not set below a zero, and also supplies the
    // terminator that strncpy may leave out for a long type name.
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.name, "UNIT");
    record.position[0] = x;
    record.position[1] = y;
    record.position[2] = z;
    record.heading = heading;
    record.speed = speed;
    // No index is given; with resolveTypeByName set, the type is found through typeName.
    record.typeIndex = -1;
    record.resolveTypeByName = 1;
    record.reserved174 = 65535;
    std::strncpy(record.typeName, typeName, sizeof record.typeName - 1);
    return record;
}

int SurfaceLibraryTest::Create(const char* className, GroundMemberRecord record) {
    // The group name follows from the class name: "Landfix" gives "LandfixGroup". The record is
    // taken by value, so changes made to it during creation do not reach the caller's copy.
    std::string group = std::string(className) + "Group";
    return objects->objCreateObject(objects->objGetClassId(className), objects->objGetGroupId(group.c_str()), &record);
}

void SurfaceLibraryTest::Position(int id, double out[3]) {
    auto* motion = Interface<ObjectMotionInterface>(id, OBJIF_MOTION);
    ASSERT_NE(motion, nullptr);
    motion->GetPosition(out);
}

void SurfaceLibraryTest::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        objects->objUpdateObjects(dt);
        objects->objRenderObjects(dt);
        objects->objEndFrame();
    }
}
