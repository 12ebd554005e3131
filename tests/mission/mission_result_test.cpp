// The event log, the end of a mission and the grade of the player's flight.
#include <cstring>
#include <memory>
#include <vector>

#include "core/shell.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"
#include "tools/pilots/pilot_files.h"

// A mission control whose target world has one area at the origin on a chosen side.
class OneAreaControl final : public MissionControlClass {
public:
    // Only whether this is above zero matters: the nearest-area lookup then answers index 0,
    // otherwise -1 for no area, whatever position and side it is asked about.
    int areas = 1;
    uint32_t areaSide = 0;
    int msnFindNearestTargetArea(const double*, uint32_t) override { return areas > 0 ? 0 : -1; }
    uint32_t msnGetTargetAreaAlignment(int) override { return areaSide; }
};

// Stages a mission's outcome by hand and has the control grade it. AddFlight collects entries and
// registers fakes, PublishEntries copies the entries into the mission result, and from then on a
// test changes them through Entry, because later changes to the entries vector no longer reach the
// result. Events go in through msnAddEvent after that.
class GradingTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // These files have to exist before the control is initialised. MaxEventLog is the capacity
        // the event log test fills, ResultModifiers holds the limits for ratings and losses, and
        // the PR values are the thresholds of the promotion test.
        WriteData("MissionControl.ini",
                  "[MissionControl]\nMaxEventLog=8\nNationList=Nations.ini\n"
                  "[ResultModifiers]\nPartialRating=40\nPartialLossRate=50\nOutstandingRating=90\n"
                  "OutstandingLossRate=10\n[PR]\nSR005=500\nMR005=3\n");
        WriteData("Nations.ini", "[Nation001]\nName=Northland\nAlignment=FRIENDLY\n");
        folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=x\n");
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        // The control pointer owns the object; grading is a second, typed pointer to it for
        // setting areas and areaSide. The replacement comes before InitControl, so this is the
        // object that gets initialised.
        grading = new OneAreaControl;
        control.reset(grading);
        InitControl();
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
    }

    // Writes the file that Pilots.ini names for the current pilot, so a new call replaces the rank
    // and totals the next evaluation starts from. A failed ASSERT_TRUE returns from this helper
    // only; the calling test is marked as failed but goes on.
    void WritePilot(int16_t rank, int16_t successes, int32_t score) {
        pilot_tools::PilotFile pilot;
        pilot.firstName = "Ada";
        pilot.lastName = "Vance";
        pilot.rank = rank;
        pilot.singlePlayer.successfulMissions = successes;
        pilot.singlePlayer.score = score;
        ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", pilot));
    }

    // A flight of size members with ids firstId.., its status entry created with a formation
    // whose live count is live.
    AircraftMission* AddFlight(int size, uint32_t side, int firstId, int live) {
        AircraftMission* flight = NewFlight(size);
        flight->alignment = side;
        int index = control->mission.aircraftMissions.count;
        flight->statusEntry = static_cast<int16_t>(index);
        control->mission.aircraftMissions.Append(flight);
        auto formation = std::make_unique<FakeFormationObject>();
        formation->Register(obj, 1000 + index);
        // The live count is held twice, as the formation's answer here and in the entry's
        // liveMembers below, and both start from the same number.
        formation->answers.Set("GetLiveMemberCount", live);
        entries.push_back(MissionStatusEntry{});
        MissionStatusEntry& entry = entries.back();
        entry.formationId = 1000 + index;
        entry.liveMembers = static_cast<int16_t>(live);
        entry.initialMembers = static_cast<int16_t>(size);
        entry.objective = -1;
        // The slots beyond the flight's size keep -1, so that they name no object; the loop below
        // fills only the first size slots.
        for (int& id : entry.memberIds) id = -1;
        for (int i = 0; i < size; ++i) {
            entry.memberIds[i] = firstId + i;
            units.push_back(std::make_unique<FakeUnitObject>());
            units.back()->Register(obj, firstId + i);
        }
        formations.push_back(std::move(formation));
        return flight;
    }

    // Hands the entries to the result, as mission start would.
    void PublishEntries() {
        MissionResult& result = control->mission.result;
        auto* block = static_cast<MissionStatusEntry*>(
            AllocBlockMemory(static_cast<int>(entries.size() * sizeof(MissionStatusEntry))));
        std::memcpy(block, entries.data(), entries.size() * sizeof(MissionStatusEntry));
        result.statusEntries = block;
        result.statusCount = static_cast<int>(entries.size());
        result.aircraftMissionCount = static_cast<int16_t>(entries.size());
        // Publishing empties the event log and the members' results, so events have to be added
        // after it.
        result.eventCount = 0;
        std::memset(result.members, 0, sizeof result.members);
    }

    // Refers into the published block, so it may be used only after PublishEntries.
    MissionStatusEntry& Entry(int index) { return control->mission.result.statusEntries[index]; }

    // Clears the whole record first, so fields not named here are zero. Actor and second are
    // object ids: with actor 100 and second 201, the member with id 100 destroyed object 201. A
    // report stands for one occurrence unless the test raises count.
    static MissionEvent Event(MissionEventType type, int actor, int second, uint16_t merge = 0) {
        MissionEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        event.count = 1;
        event.actor = actor;
        event.second = second;
        event.weapon = -1;
        event.merge = merge;
        return event;
    }

    FakeObjectManager obj;
    OneAreaControl* grading = nullptr;
    std::vector<MissionStatusEntry> entries;
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    std::vector<std::unique_ptr<FakeUnitObject>> units;
    uint32_t friendly = 0, enemy = 0;
};

TEST_F(GradingTest, RepeatsMergeOnlyWithinOneFrameAndReportsFromTenAreNotStored) {
    MissionResult& log = control->mission.result;
    control->missionTime = 5.0f;
    MissionEvent burst = Event(EVENT_ROUNDS_FIRED, 7, -1, 1);
    burst.count = 3;
    // The return value is the index of the entry that took the report. The second burst at time
    // 5.0 returns 0 again and adds its 3 rounds to the first 3; at 5.1 the same burst opens entry
    // 1.
    EXPECT_EQ(control->msnAddEvent(&burst), 0);
    EXPECT_EQ(control->msnAddEvent(&burst), 0);
    EXPECT_EQ(log.events[0].count, 6);
    EXPECT_EQ(log.events[0].time, 5.0f);
    control->missionTime = 5.1f;
    EXPECT_EQ(control->msnAddEvent(&burst), 1);
    MissionEvent contact = Event(EVENT_GROUND_CONTACT, 7, -1);
    EXPECT_EQ(control->msnAddEvent(&contact), -1);
    EXPECT_EQ(log.eventCount, 2);

    // A later report folds into an entry, keeping its time.
    MissionEvent more = burst;
    more.count = 4;
    control->missionTime = 9.0f;
    // Entry 1 holds 3 rounds from the burst at 5.1, and 3 + 4 gives 7.
    control->msnUpdateEvent(1, &more);
    EXPECT_EQ(log.events[1].count, 7);
    EXPECT_EQ(log.events[1].time, 5.1f);
    control->msnUpdateEvent(8, &more);  // beyond the capacity: nothing

    // The removed player object is no longer the player's; a full log drops reports.
    control->playerObjectId = 42;
    MissionEvent removed = Event(EVENT_OBJECT_REMOVED, 42, -1);
    EXPECT_EQ(control->msnAddEvent(&removed), 2);
    EXPECT_EQ(control->playerObjectId, -1);
    // These reports are identical and come at the same mission time, yet they take separate slots,
    // as their merge value is 0. Slots 3 to 7 complete the capacity of 8, and the next report gets
    // -1.
    for (int i = 3; i < 8; ++i) EXPECT_EQ(control->msnAddEvent(&removed), i);
    EXPECT_EQ(control->msnAddEvent(&removed), -1);
    EXPECT_EQ(log.eventCount, 8);
}

TEST_F(GradingTest, ScoreCountsThreeQuartersOfTheBonusForAFailure) {
    struct Case {
        // Codes 2 and 3 add 1000 and 2000 points to the full bonus, so 3 with 200 gives 2200.
        // Codes 0 and 1 keep three quarters of the bonus alone: 130 gives 97.5, cut to 97, and
        // -100 gives -75. A sum of 41000 stops at 32767, the largest 16-bit value.
        int code, bonus, score;
    } cases[] = {{2, 130, 1130}, {0, 130, 97}, {1, -100, -75}, {3, 200, 2200}, {0, 0, 0}, {2, 40000, 32767}};
    for (const Case& c : cases) EXPECT_EQ(MissionScore(c.code, c.bonus), c.score) << c.code << " " << c.bonus;
}

TEST_F(GradingTest, ACapThatDestroyedBothEnemiesIsOutstanding) {
    WritePilot(0, 0, 0);
    AircraftMission* cap = AddFlight(2, friendly, 100, 2);
    AddFlight(2, enemy, 200, 0);
    PublishEntries();
    Entry(0).rule = 2;
    // The objective is the index of another status entry, here the enemy flight. None of its two
    // members is alive, which gives the 100 percent expected below.
    Entry(0).objective = 1;
    Entry(0).status = 1;
    Entry(1).rule = 2;
    cap->missionType = static_cast<uint16_t>(MissionType::CAP);
    control->mission.playerMission = 0;
    control->mission.playerMember = 0;
    MissionEvent first = Event(EVENT_OBJECT_DESTROYED, 100, 200);
    MissionEvent second = Event(EVENT_OBJECT_DESTROYED, 100, 201);
    control->msnAddEvent(&first);
    control->msnAddEvent(&second);
    control->msnEndMission();

    const MissionResult& result = control->mission.result;
    EXPECT_EQ(Entry(0).percent, 100);
    // The percent of 100 reaches the outstanding rating of 90 and the loss of 0 stays under the
    // limit of 10, hence code 3. The score is 2000 for that code plus a bonus of 200.
    EXPECT_EQ(result.resultCode, 3);
    EXPECT_EQ(result.score, 2200);
    // Both reports name object 100 as the actor, which is member 0, so member 1 is credited with
    // nothing.
    EXPECT_EQ(result.members[0].airKills, 2);
    EXPECT_EQ(result.members[1].airKills, 0);
    EXPECT_EQ(result.members[0].outcome, 0);
    // The enemy flight, undecided at the end, failed.
    EXPECT_EQ(Entry(1).status, 2);
}

TEST_F(GradingTest, LossCountsWholePercentsAndAFlightNeverCreatedLostAll) {
    WritePilot(0, 0, 0);
    AddFlight(4, friendly, 100, 3);
    PublishEntries();
    control->mission.playerMission = 0;
    // A failed flight at 60 percent is above the partial rating of 40, so the loss limit alone
    // decides between codes 1 and 0 in the next two checks.
    Entry(0).status = 2;
    Entry(0).percent = 60;
    // 3 of 4 alive is a loss of 25: not below the partial limit of 50 only when it is.
    control->resultModifiers.partialLossRate = 26;
    control->EvaluateResult();
    EXPECT_EQ(control->mission.result.resultCode, 1);
    control->resultModifiers.partialLossRate = 25;
    control->EvaluateResult();
    EXPECT_EQ(control->mission.result.resultCode, 0);

    // Not created: no members, loss 100, nothing to grade.
    Entry(0).formationId = -1;
    Entry(0).initialMembers = 0;
    Entry(0).liveMembers = 0;
    Entry(0).percent = 0;
    // With a rating limit of -1 even 0 percent qualifies, which leaves the loss limit to decide
    // again. A flight with no initial members counts as a loss of 100: a limit of 100 is not
    // enough for code 1, a limit of 101 is.
    control->resultModifiers.partialRating = -1;
    control->resultModifiers.partialLossRate = 100;
    control->FinishStatusEntries();
    control->EvaluateResult();
    EXPECT_EQ(control->mission.result.resultCode, 0);
    EXPECT_EQ(control->mission.result.score, 0);
    control->resultModifiers.partialLossRate = 101;
    control->EvaluateResult();
    EXPECT_EQ(control->mission.result.resultCode, 1);
}

TEST_F(GradingTest, PromotionNeedsTheNextRanksThresholdsAndStopsAtRankNine) {
    struct Case {
        // The success being graded counts towards the totals. The first case reaches 2 + 1 = 3
        // missions and 1000 points, meeting the thresholds of 3 and 500. The second ends at 2
        // missions, the third at -600 + 1000 = 400 points. The last has plenty of both, but rank 9
        // is the top.
        int16_t rank, successes;
        int32_t score;
        uint32_t promoted;
    } cases[] = {{3, 2, 0, 1}, {3, 1, 0, 0}, {3, 2, -600, 0}, {9, 50, 100000, 0}};
    AddFlight(1, friendly, 100, 1);
    PublishEntries();
    control->mission.playerMission = 0;
    for (const Case& c : cases) {
        WritePilot(c.rank, c.successes, c.score);
        Entry(0).status = 1;
        control->EvaluateResult();  // success: 1000 points
        EXPECT_EQ(control->mission.result.promotion, c.promoted) << c.rank << " " << c.successes;
    }
}

TEST_F(GradingTest, DamagedMembersMayBeHurtAndEjectionsEndBySideAndChance) {
    WritePilot(0, 0, 0);
    AddFlight(4, friendly, 100, 4);
    PublishEntries();
    control->mission.playerMission = 0;
    units[1]->damage = DamageState::HEAVY;  // a chance of 20
    // FinishStatusEntries would collect the damage from the units, but this test evaluates without
    // it, so the states are copied by hand.
    for (int i = 0; i < 4; ++i) Entry(0).memberDamage[i] = static_cast<int16_t>(units[i]->damage);
    // Members 2 and 3 eject; with no front line both count as across the line.
    MissionEvent out2 = Event(EVENT_EJECTED, 102, -1);
    MissionEvent out3 = Event(EVENT_EJECTED, 103, -1);
    control->msnAddEvent(&out2);
    control->msnAddEvent(&out3);

    // Next to a friendly area: 1 with a chance of 50, else 3 with 60, else 2. Member 1's hurt
    // roll (20) draws 10 and comes true; member 2 draws 80 then 30: outcome 3; member 3 draws
    // 80 then 70: outcome 2.
    grading->areaSide = friendly;
    // Member 0 is undamaged and takes no draw, so the numbers start with member 1. Drawing once
    // more or in another order would shift the outcomes that follow.
    host->Random().Script({10, 80, 30, 80, 70});
    control->EvaluateResult();
    const MissionResult& result = control->mission.result;
    EXPECT_EQ(result.members[0].outcome, 0);
    EXPECT_EQ(result.members[1].outcome, 1);
    EXPECT_EQ(result.members[1].damageState, 2);
    EXPECT_EQ(result.members[2].outcome, 3);
    EXPECT_EQ(result.members[3].outcome, 2);

    // Next to any other area: outcome 0; with no area at all: 2.
    std::memset(control->mission.result.members, 0, sizeof control->mission.result.members);
    grading->areaSide = enemy;
    // One number is enough, because only member 1's hurt roll draws: 90 against a chance of 20
    // does not come true. The ejected members are settled without a draw here, and so they are
    // when there is no area.
    host->Random().Script({90});
    control->EvaluateResult();
    EXPECT_EQ(result.members[2].outcome, 0);
    std::memset(control->mission.result.members, 0, sizeof control->mission.result.members);
    grading->areas = 0;
    host->Random().Script({90});
    control->EvaluateResult();
    EXPECT_EQ(result.members[3].outcome, 2);
}

TEST_F(GradingTest, FrontLineCrossingsDecideTheSide) {
    // The line runs along x = 0 in two segments that meet at the origin. The way from west to east
    // passes x = 0 at y = 1, so it cuts only the upper segment and counts 1. Both western points
    // have a negative x, so the way between them cuts nothing. A single point forms no segment and
    // gives 0.
    const double line[3][2] = {{0.0, -10.0}, {0.0, 0.0}, {0.0, 10.0}};
    const double west[2] = {-5.0, 1.0}, east[2] = {5.0, 1.0}, alsoWest[2] = {-1.0, -3.0};
    EXPECT_EQ(CountFrontLineCrossings(line, 3, west, east), 1);
    EXPECT_EQ(CountFrontLineCrossings(line, 3, west, alsoWest), 0);
    EXPECT_EQ(CountFrontLineCrossings(line, 1, west, east), 0);
}

TEST_F(GradingTest, EjectedOrRemovedMembersEndLostAtTheFinish) {
    AddFlight(3, friendly, 100, 3);
    PublishEntries();
    Entry(0).rule = 7;  // a ground rule that succeeds unless decided otherwise
    units[2]->damage = DamageState::DESTROYED;
    // The same member ejects and is then removed, which makes two reports for one loss:
    // liveMembers goes from 3 to 2, not to 1.
    MissionEvent ejected = Event(EVENT_EJECTED, 100, -1);
    MissionEvent removed = Event(EVENT_OBJECT_REMOVED, 100, -1);
    control->msnAddEvent(&ejected);
    control->msnAddEvent(&removed);
    obj.objects.erase(101);  // no damage interface: lost
    control->FinishStatusEntries();
    // State 4 is reached in three ways: member 0 through its events, member 1 because its object
    // is gone, and member 2 from its own unit's damage. The last two do not lower liveMembers.
    EXPECT_EQ(Entry(0).memberDamage[0], 4);
    EXPECT_EQ(Entry(0).memberDamage[1], 4);
    EXPECT_EQ(Entry(0).memberDamage[2], 4);
    EXPECT_EQ(Entry(0).liveMembers, 2);  // one ejection lowers the count once
    EXPECT_EQ(Entry(0).status, 1);
}
