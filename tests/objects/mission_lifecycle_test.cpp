// A flight of the loaded library, driven as OBJ drives it: BeginMission binds components,
// EndMission lets go of every one of them in reverse and leaves the library's memory as it was.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "interfaces/object_type.h"
#include "tests/objects/objects_fixture.h"

namespace {

class MissionLifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TemporaryFolder>();
        WriteTestUnitsConfiguration(*folder);
        host = std::make_unique<Host>(TestHostSettings());
        ASSERT_TRUE(gfx.Register(*host));
        ASSERT_TRUE(msn.Register(*host));
        ASSERT_TRUE(net.Register(*host));
        factory = static_cast<ObjectFactoryInterface*>(host->Modules().LoadObjectModule("TestUnits"));
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override {
        host.reset();
        folder.reset();
    }
    // The codes of the trail entries with the given sign, in order.
    std::vector<std::string> Codes(const std::vector<std::string>& trail, char sign) {
        std::vector<std::string> codes;
        for (const std::string& entry : trail)
            if (!entry.empty() && entry[0] == sign) codes.push_back(entry.substr(1));
        return codes;
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeMissionControl msn;
    FakeNetwork net;
    ObjectFactoryInterface* factory = nullptr;
};

TEST_F(MissionLifecycleTest, EndMissionReleasesInReverseAndFreesWhatBeginMissionTook) {
    long blocksBefore = host->Memory().BlocksOf("TUNT");
    host->Registry().trail.clear();
    factory->BeginMission();
    std::vector<std::string> acquired = Codes(host->Registry().trail, '+');
    EXPECT_EQ(acquired, (std::vector<std::string>{"GFX", "PTS", "SND", "OBJ", "WLD", "ENV", "TER", "MSN", "MSG", "NET"}));
    EXPECT_EQ(gfx.lights.size(), 1u);

    // A unit made and destroyed within the flight leaves nothing behind either.
    ObjectCreateRecord record;
    std::memset(&record, 0, sizeof record);
    record.typeIndex = TANK_TYPE;
    GameObjectInterface* unit = factory->CreateObject(&record);
    ASSERT_NE(unit, nullptr);
    EXPECT_GT(host->Memory().BlocksOf("TUNT"), blocksBefore);
    EXPECT_NE(factory->DestroyObject(&unit), 0);
    EXPECT_EQ(unit, nullptr);

    host->Registry().trail.clear();
    factory->EndMission();
    std::vector<std::string> released = Codes(host->Registry().trail, '-');
    std::reverse(acquired.begin(), acquired.end());
    EXPECT_EQ(released, acquired);
    EXPECT_TRUE(gfx.lights.empty());
    EXPECT_LE(host->Memory().BlocksOf("TUNT"), blocksBefore);
}

TEST_F(MissionLifecycleTest, WithoutNetworkNothingIsReleasedForIt) {
    host->Unregister("NET");
    factory->BeginMission();
    host->Registry().trail.clear();
    factory->EndMission();
    std::vector<std::string> released = Codes(host->Registry().trail, '-');
    EXPECT_EQ(std::count(released.begin(), released.end(), "NET"), 0);
    EXPECT_EQ(released.front(), "MSG");
}

}  // namespace
