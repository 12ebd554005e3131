// The recording OBJ, WLD and formation object take the place of the host's, are acquired by code
// and keep what they were told.
#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_wld.h"

namespace {

TEST(ObjectFakes, RoundTripThroughTheRegistry) {
    TemporaryFolder folder;
    HostSettings settings = TestHostSettings();
    // Set before the host is built, so that it leaves both codes free for the fakes to register
    // under.
    settings.unregisteredCodes = {"OBJ", "WLD"};
    Host host(settings);
    FakeObjectManager objects;
    FakeWorld world;
    ASSERT_TRUE(objects.Register(host));
    ASSERT_TRUE(world.Register(host));

    ObjectManagerInterface* obj = nullptr;
    WorldInterface* wld = nullptr;
    ASSERT_TRUE(AcquireComponentAs(&host.Registry(), "OBJ", &obj));
    ASSERT_TRUE(AcquireComponentAs(&host.Registry(), "WLD", &wld));

    FakeFormationObject formation;
    // The -1 is an empty place: it still counts towards the three ids returned and keeps 13 at
    // place 2, but FindLiveMember passes over it, and over the 11 it is given, to reach 13.
    formation.memberIds = {11, -1, 13};
    formation.Register(objects, 5);
    int members[32];
    void* found = nullptr;
    obj->objQueryObjectInterface(5, OBJIF_FORMATION, &found);
    auto* group = static_cast<FormationObjectInterface*>(found);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMemberIds(members), 3);
    EXPECT_EQ(members[2], 13);
    EXPECT_EQ(group->FindLiveMember(11), 13);
    EXPECT_EQ(group->GetMemberPlace(13), 2);
    EXPECT_EQ(obj->objGetObjectFlag("AIR"), 1);
    EXPECT_EQ(obj->objGetObjectFlag("air"), 2);  // the fake matches names exactly
    // Logged arguments count from 0, so Int(0) is the object id and Real(1) further down is the
    // second coordinate.
    EXPECT_EQ(objects.log.Last("objQueryObjectInterface").Int(0), 5);

    WorldBlastRecord blast{};
    blast.shooterId = 3;
    wld->wldApplyBlast(&blast);
    EXPECT_EQ(world.blasts.at(0).shooterId, 3);
    // The answer is stored under the method's name and has to be set before the call that returns
    // it.
    world.answers.Set("wldGetSurfaceHeight", 42.0);
    EXPECT_EQ(wld->wldGetSurfaceHeight(1.0, 2.0), 42.0);
    EXPECT_EQ(world.log.Last("wldGetSurfaceHeight").Real(1), 2.0);

    // Given back while the fakes still exist; declared after the host, they are destroyed before
    // it.
    ReleaseComponentAs(&host.Registry(), "WLD", &wld);
    ReleaseComponentAs(&host.Registry(), "OBJ", &obj);
}

}  // namespace
