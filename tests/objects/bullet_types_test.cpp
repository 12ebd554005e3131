// The round types of the host's BulletObject class, as guns find them through OBJ; creating a round
// records it and makes it fly.
#include <string>

#include "interfaces/host_objects.h"
#include "tests/objects/objects_fixture.h"

namespace {

TEST_F(ObjectsTest, BulletTypeListServesTheRoundFile) {
    int bulletClass = objects->objGetClassId("BulletObject");
    ASSERT_NE(bulletClass, -1);
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(bulletClass, &list);
    BulletTypeListInterface* rounds = AsBulletTypeList(list);
    ASSERT_NE(rounds, nullptr);

    int cannon = rounds->FindBulletType("20mm_cannon");
    ASSERT_EQ(cannon, 0);
    EXPECT_EQ(rounds->FindBulletType("NO_SUCH_ROUND"), -1);
    EXPECT_EQ(rounds->FindBulletType(nullptr), -1);
    void* entry = nullptr;
    const BulletTypeEntry* round = rounds->GetBulletType(cannon, &entry);
    ASSERT_EQ(entry, round);
    EXPECT_STREQ(round->fullName, "20MM_CANNON");
    EXPECT_EQ(round->classId, bulletClass);
    EXPECT_EQ(round->groupId, objects->objGetGroupId("BulletGroup"));
    EXPECT_FLOAT_EQ(round->muzzleSpeed, 1030.0f);
    EXPECT_FLOAT_EQ(round->firingInterval, 0.06f);
    EXPECT_EQ(round->soundLooped, 1);
    EXPECT_FLOAT_EQ(round->lightColor[1], 0.8f);
    EXPECT_EQ(round->ejectedShellValue, 1);
    // Without particles registered the flash effect stays unresolved.
    EXPECT_EQ(round->flashEffect, -1);
    EXPECT_EQ(round->burstFlags, 0u);
    // The flak gun's round bursts in the air, with its values as the file gives them.
    const BulletTypeEntry* flak = rounds->GetBulletType(rounds->FindBulletType("20MM_FLAK"), nullptr);
    ASSERT_NE(flak, nullptr);
    EXPECT_EQ(flak->burstFlags, static_cast<uint32_t>(BULLET_AIR_BURST));
    EXPECT_FLOAT_EQ(flak->burstAccuracy, 60.0f);
    EXPECT_FLOAT_EQ(flak->burstBlast, 0.02f);
    EXPECT_FLOAT_EQ(flak->burstReach, 12.0f);
    EXPECT_FLOAT_EQ(flak->burstTimePerMetre, 0.0012f);
    EXPECT_EQ(flak->burstEffect, -1) << "no particles registered";
    EXPECT_EQ(flak->burstSound, -1);
    // So does the heavy flak gun's shell.
    const BulletTypeEntry* heavy = rounds->GetBulletType(rounds->FindBulletType("HEAVY_FLAK"), nullptr);
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(heavy->burstFlags, static_cast<uint32_t>(BULLET_AIR_BURST));
    // The file's rounds are Round001 upwards: the index after its last names none.
    const std::string file = TemporaryFolder::Read(folder->Path() + "/HostObjects/Rounds.ini");
    int sections = 0;
    while (file.find("[Round" + std::string(sections + 1 < 10 ? "00" : "0") + std::to_string(sections + 1) + "]") !=
           std::string::npos)
        ++sections;
    ASSERT_GT(sections, 0);
    EXPECT_NE(rounds->GetBulletType(sections - 1, nullptr), nullptr);
    entry = reinterpret_cast<void*>(1);
    EXPECT_EQ(rounds->GetBulletType(sections, &entry), nullptr);
    EXPECT_EQ(entry, nullptr);

    BulletCreateRecord record{};
    record.bulletType = cannon;
    record.shooterId = 4;
    record.tracer = 1;
    EXPECT_NE(objects->objCreateObject(round->classId, round->groupId, &record), -1);
    ASSERT_EQ(objects->RoundsCreated().size(), 1u);
    EXPECT_EQ(objects->RoundsCreated()[0].shooterId, 4);
}

// Between flights the list is read again from the round file, as it now stands: a round added
// to the file is found, with the class and group of the first reading.
TEST_F(ObjectsTest, TheRoundListReadsItsFileAgainOnReload) {
    int bulletClass = objects->objGetClassId("BulletObject");
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(bulletClass, &list);
    BulletTypeListInterface* rounds = AsBulletTypeList(list);
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(rounds->FindBulletType("TEST_ROUND"), -1);
    std::string file = TemporaryFolder::Read(folder->Path() + "/HostObjects/Rounds.ini");
    int next = 1;
    while (file.find("[Round" + std::string(next < 10 ? "00" : "0") + std::to_string(next) + "]") != std::string::npos) ++next;
    file += "\n[Round" + std::string(next < 10 ? "00" : "0") + std::to_string(next) + "]\nName=TEST_ROUND\nMuzzleSpeed=700\n";
    folder->Write("HostObjects/Rounds.ini", file);
    rounds->ReloadBulletTypes();
    int added = rounds->FindBulletType("TEST_ROUND");
    ASSERT_EQ(added, next - 1);
    const BulletTypeEntry* round = rounds->GetBulletType(added, nullptr);
    ASSERT_NE(round, nullptr);
    EXPECT_FLOAT_EQ(round->muzzleSpeed, 700.0f);
    EXPECT_EQ(round->classId, bulletClass);
    EXPECT_EQ(round->groupId, objects->objGetGroupId("BulletGroup"));
    EXPECT_EQ(rounds->FindBulletType("20mm_cannon"), 0);
}

}  // namespace
