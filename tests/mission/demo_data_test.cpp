// The demo's mission data (data/missiondata and data/pilots) read by a mission control.
#include <filesystem>
#include <string>

#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"

namespace {

class DemoMissionDataTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"missiondata", "pilots"})
            fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data" / name, fs::path(folder->Path()) / name,
                     fs::copy_options::recursive);
        InitControl();
        msn = control.get();
    }
    MissionControlInterface* msn = nullptr;
};

}  // namespace

TEST_F(DemoMissionDataTest, TwoOpposingNationsWithNamesRanksCallsignsAndMedals) {
    ASSERT_EQ(msn->msnGetNationCount(), 2);
    EXPECT_EQ(msn->msnGetNationId("Northland"), 1);
    EXPECT_EQ(msn->msnGetNationId("Southland"), 2);
    EXPECT_EQ(msn->msnCompareNationAlignment("Southland", msn->msnGetNationAlignment("Northland")), 0);
    EXPECT_EQ(msn->msnIsNationPlayerFlyable(1), 1);
    for (int id = 1; id <= 2; ++id) {
        NationClass* nation = control->nations.GetNation(id);
        ASSERT_NE(nation, nullptr);
        char first[64] = "", last[64] = "", rank[64] = "", callsign[64] = "";
        EXPECT_EQ(nation->GetRandomName(0, first, last, sizeof first), 0);
        EXPECT_NE(first[0], 0) << id;
        EXPECT_NE(last[0], 0) << id;
        EXPECT_EQ(nation->GetRankFullName(0, rank, sizeof rank), 0);
        EXPECT_NE(rank[0], 0) << id;
        EXPECT_GE(nation->GetCallsign(0, callsign, sizeof callsign), 0);
        EXPECT_GE(nation->callsignSetCount, 2) << id;
        EXPECT_GE(nation->GetGroundCallsign(callsign, sizeof callsign), 0);
        EXPECT_GE(nation->medals.count, 2) << id;
        for (int formation : nation->formations) EXPECT_GE(formation, 0) << id;
    }
}

TEST_F(DemoMissionDataTest, FormationsConvoysSquadronsAndSettings) {
    int flight = msn->msnFindFormation("Flight");
    ASSERT_GE(flight, 0);
    EXPECT_EQ(msn->msnGetFormationLevelSize(flight, 0), 4);
    EXPECT_EQ(msn->msnGetFormationLevelSize(flight, 1), 2);
    int16_t choices[4] = {0, 0, 0, 0};
    float offset[3];
    msn->msnGetFormationOffset(flight, 3, choices, offset);
    EXPECT_EQ(offset[0], 660.0f);
    EXPECT_EQ(offset[1], -210.0f);
    EXPECT_GE(control->convoys.truckFormation, 0);
    EXPECT_GE(control->convoys.shipFormation, 0);
    EXPECT_EQ(control->squadronList.GetCount(), 3);
    EXPECT_EQ(control->squadronList.FindSquadron("ironhawks"), 2);
    EXPECT_EQ(control->mission.result.eventCapacity, 512);
    EXPECT_FLOAT_EQ(control->waypointSettings.maxInitialClimbAngle, 0.17453292f);
    EXPECT_EQ(control->speech.handOffDelay, 12.0f);
    EXPECT_EQ(control->callsigns.perSet, 10);
}
