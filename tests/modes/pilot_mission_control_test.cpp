// The mission control the current pilot flies under in the single mission and the campaign: when
// a time skip must stop and what it says, and the pilot's kill marks on his aircraft.
#include <cstring>
#include <string>

#include "mission/runtime/pilot_mission_control.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_msg.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"
#include "tools/pilots/pilot_files.h"

namespace {

// Checks a PilotMissionControlClass, built in-process, against fake objects, formations and units:
// when msnCanSkipTime refuses and what it shows, which aircraft FindEnemyNearPlayer reports, and
// when msnStartMission takes the kill marks from the pilot file. SetUp starts the host without its
// own OBJ, registers the fake in its place and points the global message pointer at a recorder.
// BuildFlights then ties flights, formations, units and status entries together by matching ids.
// The tests change positions, waypoint or status on the fakes and read the outcome from the
// control and the recorder.
class PilotMissionControlTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // The expected messages are the real texts, so the string file has to be in the temporary
        // folder before txtLoadTextFile reads it below.
        folder->Write("text/FlightText.str",
                      TemporaryFolder::Read(std::string(ENGINE_SOURCE_DIR) + "/data/text/FlightText.str"));
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        control.reset(new PilotMissionControlClass);
        InitControl();
        host->Texts().txtLoadTextFile("FlightText.str");
        g_Mission.msg = &messages;
    }
    void TearDown() override {
        // The global points at a member of this fixture and must not outlive it.
        g_Mission.msg = nullptr;
        // A failed assert in SetUp leaves before control is created, yet TearDown still runs,
        // hence the null check.
        if (control) control->ClearMission();
        MissionTest::TearDown();
    }

    // The player's flight (waypoints: ordinary, objective, final approach) and one enemy flight,
    // each of one aircraft, with their formations and status entries.
    void BuildFlights() {
        uint32_t friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        uint32_t enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
        const WaypointType route[3] = {WaypointType::WAYPOINT, WaypointType::WAYPOINT, WaypointType::LAND_LINEUP};
        for (int index = 0; index < 2; ++index) {
            AircraftMission* flight = NewFlight(1);
            flight->alignment = index == 0 ? friendly : enemy;
            flight->statusEntry = static_cast<int16_t>(index);
            // The enemy flight has no route: its waypoint commands are filled in below, but the
            // count of 0 leaves them out.
            flight->waypointCount = index == 0 ? 3 : 0;
            for (int k = 0; k < 3; ++k) flight->waypoints[k].command = static_cast<uint16_t>(route[k]);
            flight->waypoints[1].objective = 1;
            control->mission.aircraftMissions.Append(flight);
            // Flight 0 gets formation 700 and aircraft 800, flight 1 gets 701 and 801; the status
            // entries below must name the same ids.
            formations[index].Register(obj, 700 + index);
            formations[index].memberIds = {800 + index};
            units[index].Register(obj, 800 + index);
        }
        MissionResult& result = control->mission.result;
        result.statusEntries = static_cast<MissionStatusEntry*>(AllocBlockMemory(2 * sizeof(MissionStatusEntry)));
        std::memset(result.statusEntries, 0, 2 * sizeof(MissionStatusEntry));
        result.statusCount = 2;
        for (int i = 0; i < 2; ++i) {
            result.statusEntries[i].formationId = 700 + i;
            result.statusEntries[i].memberIds[0] = 800 + i;
            result.statusEntries[i].liveMembers = 1;
        }
        // Flight 0, member 0 and object 800 all mean the same aircraft, units[0], and have to
        // agree.
        control->mission.playerMission = 0;
        control->mission.playerMember = 0;
        control->playerObjectId = 800;
    }

    FakeObjectManager obj;
    FakeMessageSystem messages;
    FakeFormationObject formations[2];
    FakeUnitObject units[2];
};

}  // namespace

TEST_F(PilotMissionControlTest, ATimeSkipStopsForANearEnemyLowFlightTheObjectiveOrTheApproachHome) {
    BuildFlights();
    const struct {
        const char* name;
        double enemyX;
        float dynamicPressure;
        int waypoint;
        int16_t status;
        int playerActive;
        bool goesOn;
        const char* shown;  // null: nothing shown
    } rows[] = {
        {"enemy just inside 12 km", 11999.0, 400.0f, 0, 0, 1, false, "Enemy aircraft nearby"},
        {"enemy at 12 km, too slow", 12000.0, 152.3f, 0, 0, 1, false, "Too low or too slow to skip time"},
        {"enemy at 12 km, fast enough", 12000.0, 152.4f, 0, 0, 1, true, nullptr},
        {"enemy behind the player", -11000.0, 400.0f, 0, 0, 1, false, "Enemy aircraft nearby"},
        {"objective ahead", 50000.0, 400.0f, 1, 0, 1, false, "Objective ahead"},
        {"objective done", 50000.0, 400.0f, 1, 1, 1, true, nullptr},
        {"final approach", 50000.0, 400.0f, 2, 1, 1, false, "On approach home"},
        {"waypoint past the route", 50000.0, 400.0f, 3, 0, 1, false, nullptr},
        {"no current waypoint", 50000.0, 400.0f, -1, 0, 1, false, nullptr},
        {"player's aircraft gone", 100.0, 100.0f, 2, 0, 0, false, nullptr},
    };
    for (const auto& row : rows) {
        // The player's unit is not moved, so this coordinate alone sets the distance between the
        // two.
        units[1].position[0] = row.enemyX;
        units[0].answers.Set("GetFloatValue", row.dynamicPressure);
        units[0].active = row.playerActive;
        units[0].log.Clear();
        formations[0].waypointIndex = row.waypoint;
        control->mission.result.statusEntries[0].status = row.status;
        messages.shown.clear();

        EXPECT_EQ(control->msnCanSkipTime(), row.goesOn) << row.name;
        if (row.shown) {
            EXPECT_EQ(messages.shown, std::vector<std::string>{row.shown}) << row.name;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << row.name;
        }
        // The fake's answer is set by call name alone, so a query for another value would go
        // unnoticed without this check of the argument.
        for (const RecordedCall& call : units[0].log.Of("GetFloatValue")) EXPECT_EQ(call.Int(0), 1) << row.name;
    }
}

TEST_F(PilotMissionControlTest, TheNearestEnemyAircraftIsFoundWithinRangeAndFriendsAreIgnored) {
    BuildFlights();
    // The square root of 9000² + 12000² is exactly 15000, so a range of 15000 just misses the
    // enemy and 15000.5 finds him. A miss leaves -1 in both the id and the distance.
    units[1].position[0] = 9000.0;
    units[1].position[1] = 12000.0;  // 15 km
    EXPECT_FALSE(control->FindEnemyNearPlayer(15000.0f));
    EXPECT_EQ(control->nearEnemyObjectId, -1);
    EXPECT_EQ(control->nearEnemyDistance, -1.0f);
    EXPECT_TRUE(control->FindEnemyNearPlayer(15000.5f));
    EXPECT_EQ(control->nearEnemyObjectId, 801);
    EXPECT_EQ(control->nearEnemyDistance, 15000.0f);
    // An inactive aircraft is passed over even well inside the range.
    units[1].active = 0;
    EXPECT_FALSE(control->FindEnemyNearPlayer(20000.0f));
}

TEST_F(PilotMissionControlTest, TheStartPaintsThePilotsAirKillsOnHisAircraftOnlyFromAWholePilotFile) {
    BuildFlights();
    AircraftMission* own = control->GetAircraftMission(0);
    // PilotID=1 leads to section Pilot001, and its Filename to pilots/Ace.plt, written below.
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n");
    pilot_tools::PilotFile pilot;
    pilot.firstName = "Ada";
    pilot.singlePlayer.airKills = 7;
    pilot.fill = 0x5A;
    std::vector<uint8_t> bytes = pilot_tools::EncodePilotFile(pilot);
    folder->Write("pilots/Ace.plt", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(control->msnStartMission());
    EXPECT_EQ(own->members[0].killMarking, 7);
    control->msnStopMission();

    // A short pilot file is not believed: the marks the mission gave stay.
    own->members[0].killMarking = 3;
    // Only the first 400 bytes are kept. The mark was set to 3, unlike the 7 in the file, so a
    // count taken from the cut file would show.
    folder->Write("pilots/Ace.plt", std::string(bytes.begin(), bytes.begin() + 400));
    EXPECT_TRUE(control->msnStartMission());
    EXPECT_EQ(own->members[0].killMarking, 3);
    control->msnStopMission();
}
