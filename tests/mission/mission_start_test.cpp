// A mission becoming formation objects at flight start, its status each frame, its end, and
// what stop gives back; the formations and their members are recording fakes.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_vmg.h"
#include "tools/pilots/pilot_files.h"

// Carries a mission built in memory through start, begin, frame updates, events, end and stop,
// with recording fakes standing in for the object manager, renderer and environment. SetUp writes
// the control and pilot files, registers the fakes with the host and reads the side bits, so it
// must be complete before flights are added. The Add helpers append records to the mission, while
// NextFormation prepares the objects those records will turn into. The ids queued for
// objCreateObject join the two, strictly in order of creation. The tests then read the status
// entries in the mission's result and the fakes' logs.
class MissionStartTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini",
                  "[MissionControl]\nMaxEventLog=16\n[ResultModifiers]\nOutstandingRating=90\nOutstandingLossRate=10\n"
                  "[Map]\nFriendlyIcon=Friend.tga\n");
        folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n");
        pilot_tools::PilotFile pilot;
        pilot.firstName = "Ada";
        pilot.lastName = "Vance";
        pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", pilot);
        // The host starts without its own OBJ so that the fake object manager can register in its
        // place. The three fakes are registered before InitControl, so they are there when mission
        // control is set up.
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(gfx.Register(*host));
        ASSERT_TRUE(env.Register(*host));
        InitControl();
        // The side bits are asked of the fake, so the flights carry the same values the object
        // manager itself uses.
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
        // The count has to fit the smallest record handed to a create call, since copying more
        // would read past the end of a carrier's block.
        obj.createDataCopyBytes = sizeof(GroundMission);  // the smaller record: carriers are made too
    }

    // For the escort, intercept and CAP flights, objective is the zero-based position of another
    // flight, so the order of the AddFlight calls decides who is meant. A randomChance of 100
    // makes sure the flight is created; a test sets it to 0 to keep one out.
    AircraftMission* AddFlight(uint32_t side, MissionType type, int objective, double x) {
        AircraftMission* flight = NewFlight(2);
        flight->alignment = side;
        flight->missionType = static_cast<uint16_t>(type);
        flight->objective = objective;
        flight->randomChance = 100;
        flight->ratingForSuccess = 50;
        flight->startPosition[0] = x;
        flight->startPosition[2] = 3000.0;
        flight->formationType = 65535;
        flight->typeIndex = -1;
        control->mission.aircraftMissions.Append(flight);
        return flight;
    }
    GroundMission* AddCarrier() {
        auto* group = static_cast<GroundMission*>(AllocBlockMemory(sizeof(GroundMission)));
        // Clearing the block gives each field not set below a known 0 instead of whatever the
        // allocation held.
        std::memset(group, 0, sizeof(GroundMission));
        group->size = 1;
        group->randomChance = 100;
        group->flags = GROUP_CARRIER | GROUP_SEAHULL;
        group->waypointCount = 1;  // a route of its own: no racetrack
        group->formationType = 65535;
        control->mission.groundMissions.Append(group);
        return group;
    }
    // The formation the next objCreateObject makes, with its members.
    FakeFormationObject* NextFormation(int id, std::vector<int> members) {
        // Each fake is held by pointer because the vector may move its elements as it grows. The
        // address handed to obj and returned to the test stays good until the fixture is
        // destroyed.
        formations.push_back(std::make_unique<FakeFormationObject>());
        FakeFormationObject* formation = formations.back().get();
        formation->Register(obj, id);
        formation->memberIds = members;
        for (int member : members) {
            units.push_back(std::make_unique<FakeUnitObject>());
            units.back()->Register(obj, member);
        }
        createdIds.push_back(id);
        return formation;
    }
    // A trail step is one sign followed by a component's name: '+' when it is taken, '-' when it
    // is given back. The result keeps the order of the steps and drops the sign, so "+MSG" is
    // returned as "MSG".
    std::vector<std::string> Trail(char sign) {
        std::vector<std::string> steps;
        for (const std::string& step : host->Registry().trail)
            if (step[0] == sign) steps.push_back(step.substr(1));
        return steps;
    }
    // Both arguments are ids of single members, not of formations: Kill(100, 200) is the player
    // shooting down the first enemy.
    static MissionEvent Kill(int actor, int victim) {
        MissionEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = EVENT_OBJECT_DESTROYED;
        event.count = 1;
        event.actor = actor;
        event.second = victim;
        event.weapon = -1;
        return event;
    }

    FakeObjectManager obj;
    FakeRenderSystem gfx;
    FakeEnvironment env;
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    std::vector<std::unique_ptr<FakeUnitObject>> units;
    std::vector<int> createdIds;
    uint32_t friendly = 0, enemy = 0;
};

TEST_F(MissionStartTest, ACapFlightIsCreatedAfterTheCarrierFliesAndIsGradedOutstanding) {
    AddFlight(friendly, MissionType::CAP, 1, 0.0);
    AddFlight(enemy, MissionType::CAP, 0, 20000.0);
    AddCarrier();
    control->mission.playerMission = 0;
    control->mission.playerMember = 0;
    NextFormation(30, {300});           // the carrier, first
    NextFormation(10, {100, 101});      // the player's flight
    FakeFormationObject* enemies = NextFormation(11, {200, 201});
    // The answers are used up in order of creation. The carrier was appended last but is created
    // first, so its id 30 leads.
    obj.answers.Queue("objCreateObject", {30, 10, 11});

    host->Registry().trail.clear();
    ASSERT_TRUE(control->msnStartMission());
    EXPECT_EQ(Trail('+'), (std::vector<std::string>{"MSG", "GFX", "PTS", "SPC", "ENV", "OPT", "VMG", "CTL"}));
    ASSERT_EQ(obj.created.size(), 3u);
    EXPECT_EQ(obj.created[0].classId, g_Mission.ids.groundFormationClass);
    EXPECT_EQ(obj.created[1].classId, g_Mission.ids.aircraftFormationClass);
    // The second member's place comes from the flight's start position, here 0 and 3000 on the two
    // axes checked.
    AircraftMission placed = obj.CreatedAs<AircraftMission>(1);
    EXPECT_EQ(placed.members[1].position[0], 0.0);
    EXPECT_EQ(placed.members[1].position[2], 3000.0);
    const MissionResult& result = control->mission.result;
    // Entries follow the mission's lists, not the order of creation: the two flights are 0 and 1,
    // and the carrier, created first, is 2.
    ASSERT_EQ(result.statusCount, 3);
    EXPECT_EQ(result.statusEntries[0].formationId, 10);
    EXPECT_EQ(result.statusEntries[0].memberIds[1], 101);
    EXPECT_EQ(result.statusEntries[2].formationId, 30);
    EXPECT_EQ(result.statusEntries[0].rule, 2);
    EXPECT_EQ(control->playerObjectId, 100);
    // NextFormation added the units in the order 300, 100, 101, so units[1] is object 100, the
    // player's aircraft.
    EXPECT_NE(static_cast<uint32_t>(units[1]->flags) & g_Mission.flags.awake, 0u);
    EXPECT_EQ(gfx.log.Of("gfxLoadTexture")[0].Text(0), "Friend.tga");
    EXPECT_EQ(env.log.Count("envSetWeather"), 1);

    control->msnBeginMission();
    for (int frame = 0; frame < 10; ++frame) control->msnUpdate(0.1f);
    // Status 0 means still open. A flight that succeeds gets 1 and one that fails gets 2.
    EXPECT_EQ(result.statusEntries[0].status, 0);
    MissionEvent first = Kill(100, 200), second = Kill(100, 201);
    control->msnAddEvent(&first);
    control->msnAddEvent(&second);
    // The kill events go to mission control only. The formation's live count is a separate answer
    // of the fake and has to be set by hand.
    enemies->answers.Set("GetLiveMemberCount", 0);
    control->msnUpdate(0.1f);  // the enemies' entry sees its loss after the CAP's
    // Two updates are needed because entries are judged in order. In the first, entry 0 still
    // finds entry 1 open, and then entry 1 turns to 2; in the second, entry 0 reads that 2 and
    // turns to 1.
    control->msnUpdate(0.1f);
    EXPECT_EQ(result.statusEntries[1].status, 2);
    EXPECT_EQ(result.statusEntries[0].status, 1);
    EXPECT_EQ(result.statusEntries[0].decided, 1);
    // Ten frames before the kills and two after make twelve steps of 0.1 s. The tolerance covers
    // the rounding of repeated float addition.
    EXPECT_NEAR(control->missionTime, 1.2f, 1e-5f);
    control->msnEndMission();
    EXPECT_EQ(result.resultCode, 3);
    EXPECT_EQ(result.score, 2200);

    host->Registry().trail.clear();
    control->msnStopMission();
    // This is not the start order reversed: MSG goes before GFX, and PTS and VMG appear at the
    // start only.
    EXPECT_EQ(Trail('-'), (std::vector<std::string>{"CTL", "OPT", "ENV", "SPC", "MSG", "GFX"}));
    EXPECT_EQ(obj.playerObject, -1);
    EXPECT_EQ(gfx.log.Count("gfxReleaseTexture"), 1);
}

TEST_F(MissionStartTest, RulesDecideFromTheObjectiveEntries) {
    // 0 escort of 1 (never created), 1 intercept of 2, 2 a flight whose roll fails, 3 intercept target.
    AddFlight(friendly, MissionType::ESCORT, 2, 0.0);
    // Counting from 0, the escort above names flight 2, whose chance is 0, and this intercept
    // names flight 3. Four flights therefore need only three queued ids.
    AddFlight(friendly, MissionType::INTERCEPT, 3, 0.0);
    AircraftMission* unlucky = AddFlight(enemy, MissionType::CAP, -1, 0.0);
    unlucky->randomChance = 0;
    AircraftMission* target = AddFlight(enemy, MissionType::TRANSFER, 5, 0.0);
    target->waypointCount = 3;
    // Waypoint 1 is the target's objective, 2 is the point after it, and index 3 lies beyond both.
    target->waypoints[1].objective = 1;
    NextFormation(10, {100, 101});
    NextFormation(11, {110, 111});
    FakeFormationObject* raiders = NextFormation(13, {130, 131, 132});
    obj.answers.Queue("objCreateObject", {10, 11, 13});
    control->mission.playerMission = 0;
    ASSERT_TRUE(control->msnStartMission());
    const MissionResult& result = control->mission.result;
    // A flight that fails its roll keeps its entry, with -1 as formation id, so the objective
    // numbers of the other flights still point at the right entries.
    EXPECT_EQ(result.statusEntries[2].formationId, -1);

    control->msnBeginMission();
    control->msnUpdate(0.1f);
    EXPECT_EQ(result.statusEntries[0].status, 2);  // its escorted flight does not exist
    EXPECT_EQ(result.statusEntries[1].status, 0);
    raiders->waypointIndex = 3;                    // one beyond the point after its objective
    control->msnUpdate(0.1f);
    // The intercept fails because the raiders got past, without a single kill event.
    EXPECT_EQ(result.statusEntries[1].status, 2);
    EXPECT_EQ(result.statusEntries[1].decided, 1);
    control->msnEndMission();
    EXPECT_EQ(result.statusEntries[2].status, 0);  // never created: never evaluated
    control->msnStopMission();
}
