// The host serving the test ground and missile libraries under the real class names, their type
// lists as mission control finds them, and MEM's fill of fresh blocks.
#include <cstring>

#include "core/shell.h"
#include "interfaces/ground_types.h"
#include "interfaces/weapon_types.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"

namespace {

// Has the host load small test modules under the class names that mission code asks for, then
// follows their data outwards: from the .ini type list to the list interface, into g_Mission after
// InitControl, and on to type names and created units. SetUp writes the .ini files before the host
// starts, and a test must load a library before it asks for that class's list or units. The last
// test stands apart and checks which bytes fresh memory blocks hold for each owner.
class ObjectLibrariesTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        folder->Write("TestLandfix.ini",
                      "[TypeList]\nType001=TRUCK\nType002=CARRIER\n"
                      "[TRUCK]\nFullName=Supply Truck\nNationName=Northland\nMaxRoadSpeed=15\n"
                      "[CARRIER]\nFullName=Fleet Carrier\nRole=15\nMaxRoadSpeed=12\nMaxTurnRate=0.05\n");
        folder->Write("TestDartbody.ini", "[TypeList]\nType001=BOMB500\n[BOMB500]\nFullName=Bomb 500\n"
                                          "LoadedMass=230\n");
        StartHost();
        objects = &host->Objects();
    }
    HostObjectManager* objects = nullptr;
};

}  // namespace

TEST_F(ObjectLibrariesTest, TestLibrariesAreServedUnderTheRealClassNames) {
    // One module can serve several classes, each with its own id: TestLandfix becomes both 17 and
    // 18. Loading the same pair again gives back the id it already has.
    EXPECT_EQ(objects->LoadObjectLibrary("TestLandfix", "Landfix"), 17);
    EXPECT_EQ(objects->LoadObjectLibrary("TestLandfix", "Seahull"), 18);
    EXPECT_EQ(objects->LoadObjectLibrary("TestDartbody", "Dartbody"), 20);
    EXPECT_EQ(objects->LoadObjectLibrary("TestLandfix", "Landfix"), 17);  // already served
    // Classes are found by the served name, ignoring case; the module's own name is not a class
    // and gives -1.
    EXPECT_EQ(objects->objGetClassId("landfix"), 17);
    EXPECT_EQ(objects->objGetClassId("TestLandfix"), -1);

    ObjectTypeListInterface* ships = nullptr;
    ObjectTypeListInterface* ground = nullptr;
    objects->objGetObjectTypeList(18, &ships);
    objects->objGetObjectTypeList(17, &ground);
    EXPECT_EQ(ships, ground);  // one module, one list

    // The libraries are loaded by now, so mission control can find their type lists and keep them
    // in g_Mission.
    InitControl();
    ASSERT_NE(g_Mission.groundTypes, nullptr);
    ASSERT_NE(g_Mission.weaponTypes, nullptr);
    EXPECT_EQ(g_Mission.groundTypes->GetTypeCount(), 2);
    // Type numbers start at 0, so Type001 of the missile library is 0, and Type002 of the ground
    // library is fetched as 1 below.
    EXPECT_EQ(g_Mission.weaponTypes->FindType("bomb500"), 0);
    void* entry = nullptr;
    ASSERT_TRUE(g_Mission.groundTypes->GetTypeEntry(1, &entry));
    auto* carrier = static_cast<GroundTypeRecord*>(entry);
    EXPECT_EQ(carrier->movementSystem.maxTurnRate, 0.05f);
    EXPECT_EQ(carrier->missionData.role, LANDFIX_ROLE_WARSHIP);
    // No key in the .ini text sets this flag; it is worked out while the type is loaded.
    EXPECT_TRUE(carrier->typeFlags & GROUND_TYPE_MOVING);

    // A ground group's member names its type through MSN.
    void* block = AllocBlockMemory(static_cast<int>(sizeof(GroundMission)));
    // The block is cleared because only typeIndex is set afterwards. That 0 stands for TRUCK,
    // which gives the full name expected below.
    std::memset(block, 0, sizeof(GroundMission));
    auto* group = static_cast<GroundMission*>(block);
    group->typeIndex = 0;
    control->mission.groundMissions.Append(group);
    char name[64] = "";
    EXPECT_TRUE(control->msnGetMemberTypeName(0, 0, name, sizeof name));
    EXPECT_STREQ(name, "Supply Truck");
    // Only one group was appended, so a first argument of 1 finds nothing and the call returns
    // false.
    EXPECT_FALSE(control->msnGetMemberTypeName(1, 0, name, sizeof name));
}

TEST_F(ObjectLibrariesTest, TheirUnitsAreMadeFromTheCreateRecords) {
    ASSERT_EQ(objects->LoadObjectLibrary("TestLandfix", "Landfix"), 17);
    ASSERT_EQ(objects->LoadObjectLibrary("TestDartbody", "Dartbody"), 20);
    // The object system is started after the libraries are loaded and before the first unit is
    // made; objExitObjectSystem closes it at the end.
    objects->objInitObjectSystem();
    GroundMemberRecord member{};
    std::strcpy(member.name, "CONVOY");
    member.position[0] = 120.0;
    // With no index given, the flag asks for a lookup by typeName. Creation ignores case and
    // writes the number it finds back into this record, so the caller's copy changes from -1 to 1.
    member.typeIndex = -1;
    member.resolveTypeByName = 1;
    std::strcpy(member.typeName, "carrier");
    int unit = objects->objCreateObject(17, objects->objGetGroupId("LandfixGroup"), &member);
    ASSERT_NE(unit, -1);
    EXPECT_EQ(member.typeIndex, 1);  // resolved by name

    WeaponCreateRecord store{};
    store.typeIndex = 0;
    store.position[2] = 900.0;
    int weapon = objects->objCreateObject(20, objects->objGetGroupId("MissileGroup"), &store);
    ASSERT_NE(weapon, -1);
    void* motion = nullptr;
    objects->objQueryObjectInterface(weapon, OBJIF_MOTION, &motion);
    ASSERT_NE(motion, nullptr);
    double position[3];
    static_cast<ObjectMotionInterface*>(motion)->GetPosition(position);
    // The position is read back from the unit itself, which shows that the create record's place
    // reached it.
    EXPECT_EQ(position[2], 900.0);
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(20, &list);
    void* record = nullptr;
    ASSERT_TRUE(list->GetTypeEntry(0, &record));
    // Creating a weapon marks its type record as used; the .ini text has no key for it.
    EXPECT_TRUE(static_cast<WeaponRecord*>(record)->StoreFlags & TYPE_USED);
    objects->objExitObjectSystem();
}

TEST_F(ObjectLibrariesTest, MemoryFillsFreshBlocksOfTheNamedOwner) {
    HostMemoryManager& memory = host->Memory();
    auto* hostBlock = static_cast<unsigned char*>(memory.memAllocate(16, 0, 0, "HOST"));
    // The fill is set for one owner tag only. The HOST block keeps 0xA5, while blocks taken for
    // ELSE from here on hold 0x5A.
    memory.FillNewBlocks("ELSE", 0x5A);
    auto* otherBlock = static_cast<unsigned char*>(memory.memAllocate(16, 0, 0, "ELSE"));
    for (int i = 0; i < 16; ++i) {
        // The blocks are read as unsigned char because, as signed values, 0xA5 would be negative
        // and never equal.
        EXPECT_EQ(hostBlock[i], 0xA5);
        EXPECT_EQ(otherBlock[i], 0x5A);
    }
    memory.FillNewBlocks(nullptr);
    memory.memFree(hostBlock);
    memory.memFree(otherBlock);
}
