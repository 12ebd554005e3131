// Pilot skill draws, the roster's new pilots and places, and the roster block of campaign saves.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/shell.h"
#include "interfaces/fmg.h"
#include "interfaces/wire_format.h"
#include "tests/mission/mission_fixture.h"
#include "tools/pilots/pilot_files.h"

namespace {

// Drives pilot skill draws, the pilot roster and its save block against a small set of nation
// files written into a temporary data folder. Tests script the host's random generator, call the
// roster or a pilot directly, then compare the resulting fields, so the order of the scripted
// numbers has to match the order in which the code draws them. Pilots made by the roster or by
// AddPilot sit in the roster of the control object, and flights from NewFlight are freed by the
// test unless they were appended to the mission. The name lookups and the mission reset go through
// the control object instead.
class PilotTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini", "[MissionControl]\nNationList=Nations.ini\n");
        WriteData("Nations.ini", "[Nation001]\nName=Northland\nPilotNameList=NorthNames\nRankList=NorthRanks\n"
                                 "PilotTrainingStandard=NORMAL\n"
                                 "[Nation002]\nName=Southland\n");
        WriteData("NorthNames.lst", "[MaleFirstNames]\nRowan\nEllis\n[FemaleFirstNames]\nIsla\nWren\n"
                                    "[LastNames]\nAshdown\nBrightwater\nCorley\n");
        // The place in either list, counted from 0, is the rank number. Rank 1 therefore reads
        // Lieutenant or Lt, and rank 2 reads Captain or Cpt; reordering these lines changes the
        // names expected further down.
        WriteData("NorthRanks.lst", "[FullName]\nCadet\nLieutenant\nCaptain\n[ShortName]\nCdt\nLt\nCpt\n");
        // The nation files have to be written before this call, and the nation can be looked up
        // only after it.
        InitControl();
        north = control->nations.GetNation(1);
    }
    // Puts a pilot with chosen figures into the roster without any random draw. The roster's list
    // takes the pointer, so callers must not delete the pilot. No nation is set here, which
    // matters for rank names: a pilot without one is shown by last name alone.
    MissionPilotClass* AddPilot(const char* last, int rank, int fatigue, int status) {
        MissionPilotClass* pilot = new MissionPilotClass;
        std::strcpy(pilot->record.lastName, last);
        pilot->record.rank = static_cast<int16_t>(rank);
        pilot->record.fatigue = static_cast<int16_t>(fatigue);
        pilot->record.status = static_cast<int16_t>(status);
        control->roster.pilots.Add(pilot);
        return pilot;
    }
    FileManagerInterface* Files() { return &host->Files(); }
    // Borrowed from the control object's nations and not deleted here. Tests compare it by address
    // to prove that a pilot is tied to this very nation.
    NationClass* north = nullptr;
};

}  // namespace

// Walks the limits between levels for several standards and roles. On standard 1 with role 0, a
// draw of 1 gives level 4, 5 gives 3, 30 gives 2, 70 gives 1 and 95 gives 0. Roles can lift a poor
// draw: with standard 2 and a draw of 99, role 0 leaves level 0, role 1 gives 2 and role 2 gives
// 3.
TEST_F(PilotTest, SkillLevelsFollowTheTrainingStandardAndTheRole) {
    const struct {
        int standard, role;
        double r;
        int level;
    } cases[] = {
        {1, 0, 1, 4},  {1, 0, 5, 3},  {1, 0, 30, 2}, {1, 0, 70, 1}, {1, 0, 95, 0},
        {0, 0, 4, 4},  {0, 0, 29, 3}, {0, 0, 79, 2}, {0, 0, 99, 1}, {9, 0, 95, 0},
        {2, 0, 5, 3},  {2, 0, 99, 0}, {2, 2, 99, 3}, {2, 2, 50, 3}, {2, 1, 99, 2}, {1, 3, 95, 3},
    };
    for (const auto& c : cases) {
        PilotSkillClass skill;
        // Three draws are consumed in this order: the level, the points within the level, and the
        // auxiliary value. With level 3 the points are 7 + 20 * 3 = 67, while the last draw of 3
        // comes out as 53 at any level.
        host->Random().Script({c.r, 7.0, 3.0});
        skill.SetSkillAtRandom(c.standard, c.role);
        EXPECT_EQ(skill.GetSkillLevel(), c.level) << c.standard << "/" << c.role << " r " << c.r;
        EXPECT_EQ(skill.skillPoints, 7 + 20 * c.level);
        EXPECT_EQ(skill.auxValue, 53);
        EXPECT_EQ(skill.GetAuxBase(), 53);
    }
}

// Level and points move together, 20 points to a level, and neither moves once the level is at its
// limit. The return value is the level after the call, changed or not.
TEST_F(PilotTest, AdjustSkillStopsAtBothEnds) {
    PilotSkillClass skill;
    skill.skillLevel = 4;
    skill.skillPoints = 90;
    EXPECT_EQ(skill.AdjustSkill(2), 4);
    EXPECT_EQ(skill.skillPoints, 90);
    // Argument 0 lowers the pilot by one level, so 90 points become 70. Argument 1, tried next,
    // leaves level 3 alone.
    EXPECT_EQ(skill.AdjustSkill(0), 3);
    EXPECT_EQ(skill.skillPoints, 70);
    EXPECT_EQ(skill.AdjustSkill(1), 3);
    skill.skillLevel = 0;
    skill.skillPoints = 10;
    EXPECT_EQ(skill.AdjustSkill(0), 0);
    EXPECT_EQ(skill.skillPoints, 10);
    // With 10 points the spread works out at 5.0 and the range at 6.4. The pilot's points feed
    // both figures, so the points must still be 10 here.
    EXPECT_FLOAT_EQ(skill.GetSkillSpread(), 90 * 0.05f + 0.5f);
    EXPECT_FLOAT_EQ(skill.GetSkillRange(), 10 * 0.04f + 6.0f);
}

// A roster pilot draws five numbers where a bare skill draws three; the fourth becomes the
// fatigue. The same script is run twice with different roles to show that the role's minimum level
// also reaches the points.
TEST_F(PilotTest, ServiceFiguresOfANewPilot) {
    MissionPilotClass pilot;
    // r 30 on NORMAL: level 2, points 0 + 40.
    host->Random().Script({30.0, 0.0, 0.0, 12.0, 5.0});
    pilot.SetSkillAtRandom(1, 1);
    EXPECT_EQ(pilot.skillLevel, 2);
    EXPECT_EQ(pilot.skillPoints, 40);
    MissionPilotClass veteran;
    host->Random().Script({30.0, 0.0, 0.0, 12.0, 5.0});
    veteran.skillLevel = 0;
    veteran.SetSkillAtRandom(1, 2);  // role 2 raises the level to 3
    EXPECT_EQ(veteran.skillLevel, 3);
    EXPECT_EQ(veteran.record.fatigue, 12);
    // Level 3 with a points draw of 0 gives 60 points, so the count is 12 * 2 + 2 - 5 = 21
    // missions. It depends on the level after the role has raised it, not on the level 2 first
    // drawn.
    EXPECT_EQ(veteran.record.missions, (60 / 5) * 2 + 2 - 5);
    EXPECT_EQ(veteran.IsRosterPilot(), 1);
    EXPECT_EQ(veteran.GetSkillScale(), 1.0f);
}

TEST_F(PilotTest, CreatePilotsGivesRanksByQuota) {
    // A = half (1) + 1, and B = 1 because quarter is 0 and the coin came up.
    host->Random().Script({1.0, 0.0});
    control->roster.CreatePilots(north, 3);
    ASSERT_EQ(control->roster.GetCount(), 3);
    // With A = 2 and B = 1, the first pilot gets rank 2, the next rank 1 and the last rank 0. The
    // roster is thus filled from the highest rank down.
    const int ranks[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        MissionPilotClass* pilot = nullptr;
        control->roster.GetPilot(i, &pilot);
        ASSERT_NE(pilot, nullptr);
        EXPECT_EQ(pilot->record.rank, ranks[i]) << i;
        EXPECT_STREQ(pilot->record.nationName, "Northland");
        EXPECT_EQ(pilot->nation, north);
        EXPECT_NE(pilot->record.lastName[0], 0);
        EXPECT_NE(pilot->record.firstName[0], 0);
        EXPECT_EQ(pilot->memberIndex, -1);
        EXPECT_LT(pilot->record.fatigue, 50);
    }
    // An index equal to the count is out of range and gives no pilot.
    MissionPilotClass* none = nullptr;
    control->roster.GetPilot(3, &none);
    EXPECT_EQ(none, nullptr);
}

// Member 0 is the player, so two fit pilots fill places 1 and 2 and the size drops from 4 to 3.
// The third pilot, with status 3, is passed over despite having the lowest fatigue and a high
// rank.
TEST_F(PilotTest, TwoAvailablePilotsShrinkAFourShipToThree) {
    MissionPilotClass* junior = AddPilot("Corley", 1, 10, 0);
    MissionPilotClass* senior = AddPilot("Ashdown", 2, 20, 0);
    MissionPilotClass* wounded = AddPilot("Brightwater", 2, 0, 3);
    // Only the junior gets a nation, so the same lookup yields "Lt Corley" for him and a bare
    // "Ashdown" for the senior pilot, whose rank has no list to be read from.
    junior->SetNation(north);
    AircraftMission* flight = NewFlight(4);
    control->roster.AssignToPlayerFlight(flight, 0, 2, 4);
    EXPECT_EQ(flight->size, 3);
    EXPECT_EQ(senior->memberIndex, 2);  // the element lead's place goes to the higher rank
    EXPECT_EQ(junior->memberIndex, 1);
    EXPECT_EQ(wounded->memberIndex, -1);
    MissionPilotClass* found = nullptr;
    control->roster.FindPilot(1, &found);
    EXPECT_EQ(found, junior);
    char name[64] = "";
    control->roster.GetPilotRankName(1, name, sizeof name);
    EXPECT_STREQ(name, "Lt Corley");
    control->roster.GetPilotRankName(2, name, sizeof name);
    EXPECT_STREQ(name, "Ashdown");

    // The names of the player's flight through MSN: the player's own from the pilot file, with
    // the player nation's rank names, full or short.
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n");
    pilot_tools::PilotFile file;
    file.firstName = "Ada";
    file.lastName = "Vance";
    file.rank = 2;
    ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", file));
    control->mission.playerMission = 0;
    control->mission.playerMember = 0;
    control->playerNation = north;
    control->msnGetPilotShortName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Cpt Vance");
    control->msnGetPilotFullName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Captain Ada Vance");
    control->playerNation = nullptr;  // no nation, no rank
    control->msnGetPilotShortName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Vance");
    control->msnGetPilotFullName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Ada Vance");
    // A marker in the buffer shows that a lookup for a place outside the player's flight writes
    // nothing at all, not even an empty string.
    std::strcpy(name, "kept");
    control->msnGetPilotFullName(1, 0, name, sizeof name);  // the same place of another flight: nothing
    EXPECT_STREQ(name, "kept");
    control->msnGetPilotShortName(0, 1, name, sizeof name);
    EXPECT_STREQ(name, "Lt Corley");
    control->msnGetPilotShortName(1, 1, name, sizeof name);  // another flight: nothing
    EXPECT_STREQ(name, "Lt Corley");
    std::strcpy(junior->record.firstName, "Ellis");
    control->msnGetPilotFullName(0, 1, name, sizeof name);  // the short rank and TXT's full name
    EXPECT_EQ(std::string(name).rfind("Lt ", 0), 0u) << name;
    EXPECT_NE(std::string(name).find("Corley"), std::string::npos) << name;
    EXPECT_NE(std::string(name).find("Ellis"), std::string::npos) << name;
    FreeFlight(flight);
}

// Round trip of the block. Names, rank, fatigue and missions come back as saved, the nation
// pointer is found again through the nations passed to Load, and the pilots return with level 4,
// 100 points and no place in a flight.
TEST_F(PilotTest, RosterBlockSavesAndLoadsThreePilots) {
    host->Random().Script({1.0, 0.0});
    control->roster.CreatePilots(north, 3);
    PilotRosterRecord saved[3];
    for (int i = 0; i < 3; ++i) {
        MissionPilotClass* pilot = nullptr;
        control->roster.GetPilot(i, &pilot);
        saved[i] = pilot->record;
    }
    int handle = Files()->fmgCreateFile("roster.sav");
    ASSERT_NE(handle, -1);
    EXPECT_EQ(control->roster.Save(handle), 1);
    Files()->fmgCloseFile(handle);
    // A four-byte count followed by three records of 224 bytes: 4 + 3 * 224 = 676.
    EXPECT_EQ(Files()->fmgGetFileSize("roster.sav"), 676);

    handle = Files()->fmgOpenFile("roster.sav", 0);
    // The roster still holds the three pilots it saved. The count of 3 afterwards shows that Load
    // replaces them and does not append.
    EXPECT_EQ(control->roster.Load(handle, &control->nations), 1);
    Files()->fmgCloseFile(handle);
    ASSERT_EQ(control->roster.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        MissionPilotClass* pilot = nullptr;
        control->roster.GetPilot(i, &pilot);
        EXPECT_STREQ(pilot->record.lastName, saved[i].lastName);
        EXPECT_STREQ(pilot->record.firstName, saved[i].firstName);
        EXPECT_EQ(pilot->record.rank, saved[i].rank);
        EXPECT_EQ(pilot->record.fatigue, saved[i].fatigue);
        EXPECT_EQ(pilot->record.missions, saved[i].missions);
        EXPECT_EQ(pilot->nation, north);
        EXPECT_EQ(pilot->skillLevel, 4);
        EXPECT_EQ(pilot->skillPoints, 100);
        EXPECT_EQ(pilot->memberIndex, -1);
    }
}

TEST_F(PilotTest, ABrokenRosterBlockLoadsNothing) {
    uint8_t record[PILOT_ROSTER_RECORD_SIZE] = {};
    std::strcpy(reinterpret_cast<char*>(record) + 96, "Ashdown");
    // Builds a block whose stated count is independent of the records that follow, so the header
    // can disagree with the data. The extra bytes stand for the start of a record that breaks off.
    auto block = [&](int32_t count, int records, int extra) {
        std::string bytes(4, '\0');
        WirePutU32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(count));
        for (int i = 0; i < records; ++i) bytes.append(reinterpret_cast<const char*>(record), sizeof record);
        bytes.append(static_cast<size_t>(extra), 'x');
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        int result, pilots;
    } cases[] = {
        {"count beyond the file", block(5, 1, 0), 0, 0},
        {"truncated record", block(2, 1, 100), 0, 0},
        {"negative count", block(-1, 1, 0), 0, 0},
        {"short count", std::string(3, '\0'), 0, 0},
        {"empty roster", block(0, 0, 0), 1, 0},
        {"one pilot", block(1, 1, 0), 1, 1},
    };
    for (const auto& c : cases) {
        // Two pilots are put in first so that a count of 0 after a failed load means the old
        // roster was dropped, not that it had been empty from the start.
        control->roster.CreatePilots(north, 2);
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete when it is opened on the next line.
        std::ofstream(folder->Path() + "/block.sav", std::ios::binary) << c.bytes;
        int handle = Files()->fmgOpenFile("block.sav", 0);
        ASSERT_NE(handle, -1) << c.what;
        EXPECT_EQ(control->roster.Load(handle, &control->nations), c.result) << c.what;
        EXPECT_EQ(control->roster.GetCount(), c.pilots) << c.what;
        Files()->fmgCloseFile(handle);
    }
    // A write that cannot be made is a failure too.
    EXPECT_EQ(control->roster.Save(-1), 0);
}

// Checks ownership by counting the host's memory blocks around a whole mission. One pilot is
// reachable from both the roster and the flight, and the reset must release him once.
TEST_F(PilotTest, ClearingAMissionDeletesTheFlightsSkillsButNotRosterPilotsTwice) {
    control->roster.CreatePilots(north, 2);  // the nation keeps its name list from now on
    control->roster.Clear();
    // Taken after a first create and clear, because the nation's cached name list would otherwise
    // count as a leak.
    long before = host->Memory().BlocksOf("HOST");
    control->roster.CreatePilots(north, 2);
    AircraftMission* flight = NewFlight(3);
    MissionPilotClass* rosterPilot = nullptr;
    control->roster.GetPilot(0, &rosterPilot);
    flight->memberSkills[0] = rosterPilot;
    flight->memberSkills[1] = new PilotSkillClass;
    flight->memberSkills[2] = new PilotSkillClass;
    // Makes the flight responsible for its member skills. Its first entry still belongs to the
    // roster, while the other two have no other owner.
    flight->flags = GROUP_OWNS_PILOT_SKILLS;
    control->mission.aircraftMissions.Append(flight);
    void* item = AllocBlockMemory(16);
    control->mission.supplyList.Append(static_cast<InventoryItem*>(item));
    EXPECT_EQ(control->GetAircraftMission(0), flight);
    EXPECT_EQ(control->GetAircraftMission(1), nullptr);

    // The reset releases the flight and the supply item too, so this test does not call
    // FreeFlight.
    control->msnNewMission(nullptr);
    EXPECT_EQ(control->mission.aircraftMissions.count, 0);
    EXPECT_EQ(control->mission.supplyList.count, 0);
    EXPECT_EQ(control->roster.GetCount(), 0);
    EXPECT_EQ(host->Memory().BlocksOf("HOST"), before);
}
