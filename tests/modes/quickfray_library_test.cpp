// The instant-action mode library as the host loads it: a ready-made mission from the player's
// options and the mode's configuration, the radio waves that send the player onto his objective,
// and the high-score table its debrief keeps in the pilot folder.
#include <filesystem>
#include <string>
#include <vector>

#include "core/folders.h"
#include "modes/quickfray/high_score_table.h"
#include "modes/quickfray/quickfray_mission_control.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_ter.h"

namespace {

class QuickfrayLibraryTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
        WriteData("Nations.ini", "[Nation001]\nName=Westmark\nAlignment=FRIENDLY\n"
                                 "[Nation002]\nName=Ostania\nAlignment=ENEMY\n");
        folder->Write("Options.ini", "[Quickfray]\nAircraftType=plover\nMissionMap=Fenland\nStartTime=10:50\n"
                                     "StartDate=6/15/1951\nStartTimeDeviation=20\nTextureSet=2\n"
                                     "SquadronMarking=3\nAircraftNumber=17\nKillMarking=4\n");
    }
    void StartHostAndLoad() {
        StartHost(TestHostSettingsWithout({"OBJ", "TER", "SND"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(ter.Register(*host));
        int plover = types.AddType("Plover", "Plover F.3");
        StrCopy(types.types[plover]->entry.missionData.nationName, "Ostania",
                sizeof types.types[plover]->entry.missionData.nationName);
        types.AddType("Wren", "Wren T.1");
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        ASSERT_NE(host->Modules().dllLoadModule("Quickfray"), 0);
        loaded = true;
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(msn, nullptr);
        // The library's own object, read for what MSN does not hand out.
        mode = static_cast<QuickfrayMissionControlClass*>(msn);
    }
    void TearDown() override {
        if (host && loaded) host->Modules().dllUnloadModule("Quickfray");
        MissionTest::TearDown();
    }
    MissionRecord* Mission() {
        MissionRecord* record = nullptr;
        msn->msnGetMission(&record);
        return record;
    }

    FakeObjectManager obj;
    FakeTerrain ter;
    FakeAircraftTypeList types;
    bool loaded = false;
    MissionControlInterface* msn = nullptr;
    QuickfrayMissionControlClass* mode = nullptr;
};

const char* const kTwoFlightsAndAGroup =
    "[Quickfray]\nStartRadioDelay=10\n"
    "[AircraftMission001]\nAircraftType=Wren\nName=Lance\nSize=2\nAlignment=ENEMY\nObjectiveID=3\n"
    "[AircraftMission002]\nAircraftType=Nothing\nSize=4\n"
    "[AircraftMission003]\nAircraftType=Wren\nName=Heron\nSize=4\nAlignment=FRIENDLY\n"
    "[GroundMission001]\nName=Column\nSize=3\n"
    "[AircraftMission005]\nAircraftType=Wren\nSize=1\n";

}  // namespace

TEST_F(QuickfrayLibraryTest, TheMissionTakesThePlayerFromTheOptionsAndTheFlightsFromTheConfiguration) {
    WriteData("Quickfray.ini", kTwoFlightsAndAGroup);
    StartHostAndLoad();
    EXPECT_NE(msn->msnGetModeIni(), nullptr);
    EXPECT_FALSE(msn->msnIsNetworkMission());
    EXPECT_FALSE(msn->msnCanSkipTime());

    host->Random().Script({25});  // the start time's deviation: 25 of 20 minutes holds at 19
    msn->msnNewMission(nullptr);
    MissionRecord* mission = Mission();
    ASSERT_NE(mission, nullptr);
    EXPECT_STREQ(mission->header.aircraftType, "plover");
    EXPECT_STREQ(mission->header.missionMap, "Fenland");
    EXPECT_EQ(mission->header.startTime.hour, 11);
    EXPECT_EQ(mission->header.startTime.minute, 9);
    EXPECT_EQ(mission->header.startDate.year, 1951);
    EXPECT_EQ(mission->header.startDate.month, 6);
    EXPECT_EQ(mission->header.startDate.day, 15);
    EXPECT_EQ(mission->generated, 0);
    EXPECT_EQ(mission->adjustStartPosition, 0);
    EXPECT_EQ(mission->adjustBaseWaypoint, 0);
    EXPECT_EQ(mission->playerMission, 0);
    EXPECT_EQ(mission->playerMember, 0);
    EXPECT_FLOAT_EQ(mode->startRadioDelay, 10.0f);

    // Flights 001 and 003 (002 names no type it can fly); 005 is past the gap at 004.
    ASSERT_EQ(mission->aircraftMissions.count, 2);
    EXPECT_EQ(mission->groundMissions.count, 1);
    AircraftMission* player = mission->aircraftMissions.Get(0);
    EXPECT_STREQ(player->name, "LANCE");
    EXPECT_STREQ(mission->aircraftMissions.Get(1)->name, "HERON");
    EXPECT_EQ(player->typeIndex, 0);
    EXPECT_EQ(mode->playerAlignment, static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY")));
    ASSERT_NE(mode->playerNation, nullptr);
    const AircraftMemberRecord& lead = player->members[0];
    EXPECT_EQ(lead.typeIndex, 0);
    EXPECT_EQ(lead.textureSet, 2);
    EXPECT_EQ(lead.squadron, 3);
    EXPECT_EQ(lead.aircraftNumber, 17);
    EXPECT_EQ(lead.killMarking, 4);
    EXPECT_EQ(lead.nationalMarking, mode->playerNation->nationId);
}

TEST_F(QuickfrayLibraryTest, AConfigurationWithoutAReadableFlightLeavesNoPlayerFlightAndTheStartIsRefused) {
    WriteData("Quickfray.ini", "[AircraftMission001]\nAircraftType=Nothing\nSize=2\n");
    StartHostAndLoad();
    msn->msnNewMission(nullptr);
    EXPECT_EQ(Mission()->aircraftMissions.count, 0);
    EXPECT_FALSE(msn->msnStartMission());
}

TEST_F(QuickfrayLibraryTest, TheRadioSendsThePlayerOntoHisObjectiveAndCountsAWaveWhenHisFlightSucceeds) {
    WriteData("Quickfray.ini", kTwoFlightsAndAGroup);
    StartHostAndLoad();
    msn->msnNewMission(nullptr);
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    ASSERT_GE(Mission()->result.statusCount, 1);

    // Before the first wave the countdown falls twice a frame; the call comes once it is spent.
    msn->msnUpdate(4.0f);
    EXPECT_FLOAT_EQ(mode->radioCountdown, 2.0f);
    EXPECT_EQ(mode->vectored, 0);
    msn->msnUpdate(4.0f);
    EXPECT_EQ(mode->vectored, 1);
    EXPECT_EQ(mode->calledObjective, 2);
    EXPECT_EQ(mode->waveCount, 0);

    // The flight's success ends the wave and starts the countdown to the next call.
    Mission()->result.statusEntries[0].status = 1;
    msn->msnUpdate(1.0f);
    EXPECT_EQ(mode->waveCount, 1);
    EXPECT_EQ(mode->waveDone, 1);
    EXPECT_EQ(mode->vectored, 0);
    EXPECT_FLOAT_EQ(mode->radioCountdown, 9.0f);
    // One success is one wave, however long it stands.
    msn->msnUpdate(4.0f);
    msn->msnUpdate(4.0f);
    EXPECT_EQ(mode->vectored, 1);
    EXPECT_EQ(mode->waveDone, 0);
    msn->msnUpdate(4.0f);
    EXPECT_EQ(mode->waveCount, 1);

    // After the flight nothing more is called.
    msn->msnEndMission();
    mode->vectored = 0;
    mode->radioCountdown = 0.0f;
    msn->msnUpdate(1.0f);
    EXPECT_EQ(mode->vectored, 0);
}

namespace {

// The table in the pilot folder of a host's temporary root, made current.
class HighScoreTableTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost();
        std::filesystem::create_directories(folder->Path() + "/pilots");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder->Path() + "/pilots");
    }
    void TearDown() override {
        table.Clear();
        std::filesystem::current_path(previous);
        MissionTest::TearDown();
    }
    std::string Scores() { return TemporaryFolder::Read(folder->Path() + "/pilots/Scores.txt"); }

    std::filesystem::path previous;
    HighScoreTableClass table;
};

struct InsertRow {
    const char* name;
    std::vector<int> scores;  // entered in order where they qualify
    int capacity;
    std::vector<int> want;
    std::vector<int> places;  // of each score entered, -1 when it did not qualify
};

}  // namespace

TEST_F(HighScoreTableTest, ScoresGoBelowEqualOnesAndAFullTableTakesOnlyABetterScoreThanItsLast) {
    const InsertRow rows[] = {
        {"descending order", {30, 50, 40}, 5, {50, 40, 30}, {0, 0, 1}},
        {"an equal score goes below the older", {40, 40, 40}, 5, {40, 40, 40}, {0, 1, 2}},
        {"equal to the last of a full table does not qualify", {50, 40, 40}, 2, {50, 40}, {0, 1, -1}},
        {"above the last of a full table replaces it", {50, 40, 45}, 2, {50, 45}, {0, 1, 1}},
        {"zero and below never qualify, even into an empty table", {0, -5, 1}, 3, {1}, {-1, -1, 0}},
        {"a table without room takes nothing", {100}, 0, {}, {-1}},
    };
    for (const InsertRow& row : rows) {
        table.Load("", row.capacity);
        std::vector<int> places;
        for (int score : row.scores) places.push_back(table.Qualifies(score) ? table.Insert(score, "Pilot") : -1);
        EXPECT_EQ(places, row.places) << row.name;
        std::vector<int> got;
        for (int i = 0; i < table.GetCount(); ++i) got.push_back(table.GetScore(i));
        EXPECT_EQ(got, row.want) << row.name;
        EXPECT_EQ(table.GetScore(table.GetCount()), 0) << row.name;
        EXPECT_EQ(table.GetEntry(-1), nullptr) << row.name;
    }
    // The newer of two equal scores is the one below.
    table.Load("", 3);
    table.Insert(40, "Older");
    table.Insert(40, "Newer");
    EXPECT_STREQ(table.GetEntry(0)->name, "Older");
    EXPECT_STREQ(table.GetEntry(1)->name, "Newer");
}

TEST_F(HighScoreTableTest, TheFileKeepsTheBestEntriesUpToTheCapacityAndAnUnreadableLineEndsTheReading) {
    folder->Write("pilots/Scores.txt", "Alpha|900\nBravo|800\nCharlie|700\nDelta|600\n");
    EXPECT_EQ(table.Load("Scores.txt", 3), 3);
    EXPECT_FALSE(table.IsDirty());
    EXPECT_TRUE(table.Qualifies(701));
    EXPECT_EQ(table.Insert(750, std::string(70, 'n').c_str()), 2);
    EXPECT_EQ(std::string(table.GetEntry(2)->name), std::string(63, 'n'));
    EXPECT_TRUE(table.IsDirty());
    ASSERT_TRUE(table.Save());
    // Delta was beyond the capacity and is dropped; the long name stays cut to 63 characters.
    EXPECT_EQ(Scores(), "Alpha|900\nBravo|800\n" + std::string(63, 'n') + "|750\n");
    EXPECT_EQ(TemporaryFolder::Read(folder->Path() + "/pilots/Scores.BAK"),
              "Alpha|900\nBravo|800\nCharlie|700\nDelta|600\n");

    folder->Write("pilots/Scores.txt", "Alpha|900\nno score here\nBravo|800\n");
    EXPECT_EQ(table.Load("Scores.txt", 5), 1);
    EXPECT_STREQ(table.GetEntry(0)->name, "Alpha");

    // A name with the separator in it would lose its score on the next reading.
    table.Load("Scores.txt", 5);
    table.Insert(850, "Echo|Foxtrot");
    ASSERT_TRUE(table.Save());
    table.Load("Scores.txt", 5);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(table.GetEntry(1)->name, "Echo Foxtrot");
    EXPECT_EQ(table.GetScore(1), 850);

    // A missing file, or none named, leaves the table empty.
    EXPECT_EQ(table.Load("Missing.txt", 5), 0);
    EXPECT_EQ(table.Load("", 5), 0);
    EXPECT_FALSE(table.Save());
}
