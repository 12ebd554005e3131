// Skipping time: flights move along their routes in rounds of 60 s while the mode allows.
#include <cstring>
#include <memory>
#include <vector>

#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"

// A mode that allows a given number of skip rounds.
class RoundsControl final : public MissionControlClass {
public:
    int rounds = 0;
    int asked = 0;
    bool msnCanSkipTime() override { return asked++ < rounds; }
};

class TimeSkipTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        rounds = new RoundsControl;
        control.reset(rounds);
        InitControl();
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
    }

    // A flight at x metres with one route point; its formation and one member object.
    AircraftMission* AddFlight(uint32_t side, double x, WaypointType command, double pointX, float startTime) {
        AircraftMission* flight = NewFlight(1);
        int index = control->mission.aircraftMissions.count;
        flight->alignment = side;
        flight->statusEntry = static_cast<int16_t>(index);
        flight->startTime = startTime;
        flight->waypointCount = 1;
        flight->waypoints[0].command = static_cast<uint16_t>(command);
        flight->waypoints[0].position[0] = pointX;
        flight->waypoints[0].arrivalTime = 100.0f;
        flight->waypoints[0].speed = 100.0f;
        control->mission.aircraftMissions.Append(flight);
        formations.push_back(std::make_unique<FakeFormationObject>());
        formations.back()->Register(obj, 700 + index);
        formations.back()->position[0] = x;
        formations.back()->memberIds = {800 + index};
        units.push_back(std::make_unique<FakeUnitObject>());
        units.back()->Register(obj, 800 + index);
        units.back()->position[0] = x;
        return flight;
    }
    void PublishEntries() {
        int count = control->mission.aircraftMissions.count;
        MissionResult& result = control->mission.result;
        result.statusEntries = static_cast<MissionStatusEntry*>(AllocBlockMemory(count * sizeof(MissionStatusEntry)));
        std::memset(result.statusEntries, 0, count * sizeof(MissionStatusEntry));
        result.statusCount = count;
        for (int i = 0; i < count; ++i) {
            result.statusEntries[i].formationId = 700 + i;
            result.statusEntries[i].liveMembers = 1;
        }
        control->mission.playerMission = 0;
        control->playerObjectId = 800;
    }

    FakeObjectManager obj;
    RoundsControl* rounds = nullptr;
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    std::vector<std::unique_ptr<FakeUnitObject>> units;
    uint32_t friendly = 0, enemy = 0;
};

TEST_F(TimeSkipTest, TheFrameworksSkipDoesNothing) {
    AddFlight(friendly, 0.0, WaypointType::WAYPOINT, 6000.0, 0.0f);
    PublishEntries();
    EXPECT_FALSE(control->MissionControlClass::msnCanSkipTime());
    rounds->rounds = 0;  // asks the framework's answer
    control->msnSkipTime();
    EXPECT_EQ(control->missionTime, 0.0f);
    EXPECT_EQ(formations[0]->log.Count("SetPosition"), 0);
    EXPECT_EQ(formations[0]->log.Count("SendCommand"), 0);
}

TEST_F(TimeSkipTest, TwoRoundsMoveFlightsAlongTheirRoutesAndRestThoseAtTheirEnd) {
    AddFlight(friendly, 0.0, WaypointType::WAYPOINT, 6000.0, 0.0f);        // the player's
    AddFlight(friendly, 100.0, WaypointType::WAYPOINT, 6000.0, 500.0f);    // not yet started
    AddFlight(friendly, 200.0, WaypointType::LAND_LINEUP, 6000.0, 0.0f);   // landing
    AddFlight(enemy, 1000.0, WaypointType::WAYPOINT, 1000.0, -1.0f);       // too near the player
    PublishEntries();
    rounds->rounds = 2;
    control->msnSkipTime();

    EXPECT_EQ(control->missionTime, 120.0f);
    // Round 1: 60 m/s for 60 s of a 6000 m leg due in 100 s; round 2 reaches the point, which
    // ends the route without moving the formation again.
    EXPECT_EQ(formations[0]->position[0], 3600.0);
    EXPECT_EQ(formations[0]->waypointIndex, 1);
    EXPECT_EQ(formations[0]->active, 1);
    // A flight whose start lies ahead stays where it is, untouched.
    EXPECT_EQ(formations[1]->position[0], 100.0);
    EXPECT_EQ(formations[1]->log.Count("SendCommand"), 0);
    // The landing flight is put to rest with its member asleep.
    EXPECT_EQ(formations[2]->active, 0);
    EXPECT_EQ(formations[2]->position[0], 200.0);
    uint32_t asleep = static_cast<uint32_t>(obj.objGetObjectFlag("ASLEEP"));
    EXPECT_NE(static_cast<uint32_t>(units[2]->flags) & asleep, 0u);
    EXPECT_EQ(formations[2]->log.Of("SendCommand")[0].Int(0), 2);
    // The hostile flight is kept 6000 m off the player.
    EXPECT_EQ(formations[3]->position[0], 6000.0);
    EXPECT_EQ(control->nearestHostileEntry, 3);
}
