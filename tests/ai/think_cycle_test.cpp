// The pilot's think cycle and SetState, through the demo jet in the host.
#include "tests/ai/ai_fixture.h"
#include "tests/support/fake_msg.h"

using ThinkCycleTest = AIPilotTest;

TEST_F(ThinkCycleTest, SkillLevelsBeyondTheTableTakeTheNearestRowAndThinkTwiceAsOften) {
    Start();
    // SafeAltitude of the Novice and the Ace rows of the demo configuration.
    struct Case {
        int level;
        float safeAltitude;
    };
    for (const Case& c : {Case{7, 120.0f}, Case{-1, 300.0f}, Case{4, 120.0f}, Case{0, 300.0f}}) {
        SCOPED_TRACE(c.level);
        int id = SkilledJet(c.level, 3.0f);
        ASSERT_NE(id, -1);
        ASSERT_NE(Pilot(id).skill, nullptr);
        EXPECT_FLOAT_EQ(Pilot(id).skill->safeAltitude, c.safeAltitude);
        EXPECT_FLOAT_EQ(Pilot(id).thinkInterval, 1.5f);
    }
}

TEST_F(ThinkCycleTest, OutOfControlIsFinalAndRefusesEveryOrder) {
    Start();
    int id = LoneJet();
    AircraftAIClass& pilot = Pilot(id);
    ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(63, -1, nullptr), 1);
    Frame();
    ASSERT_EQ(pilot.state, AI_OUT_OF_CONTROL);
    for (int order : {0, 1, 2, 3, 5, 6, 9, 10, 13, 14, 15}) EXPECT_EQ(pilot.HandleOrder(order, 0), 0) << order;
    pilot.ThinkNow();
    Frame();
    EXPECT_EQ(pilot.state, AI_OUT_OF_CONTROL);
}

TEST_F(ThinkCycleTest, ARefusedEntryHoldsTheOldAltitudeAndHoldFromAnotherStateTheCurrentOne) {
    Start();
    // 800 m over the flat ground: too low for the vertical recovery.
    int id = LoneJet(0.0, 0.0, 800.0);
    Frame();
    AircraftAIClass& pilot = Pilot(id);
    double position[3];
    Position(id, position);
    struct Case {
        int asked, result;
        float altitude;
    };
    for (const Case& c : {Case{AI_VERTICAL_RECOVERY, 0, 2000.0f}, Case{AI_LONG_RANGE_21, 0, 2000.0f},
                          Case{AI_HOLD, 1, static_cast<float>(position[2])}}) {
        SCOPED_TRACE(c.asked);
        pilot.state = AI_ROUTE;
        pilot.desiredAltitude = 2000.0f;
        EXPECT_EQ(pilot.SetState(c.asked, nullptr), c.result);
        EXPECT_EQ(pilot.state, AI_HOLD);
        EXPECT_FLOAT_EQ(pilot.desiredAltitude, c.altitude);
    }
}

namespace {

// The player's aircraft and another aircraft, both of whose pilots have the skill object of 3 s
// between decisions (a pilot takes half of it), flown with the player's AI control on or under
// ForceAIPilot. After a second (the pilot whose interval has just shrunk thinks on a few frames
// running until its timer is under the new interval), the player's thinks are counted for 6.5 s
// from its pilot's think timer, which drops by the interval at each think.
class PlayersThinkCycleTest : public AIPilotTest {
protected:
    struct Thinking {
        float interval = 0.0f, otherInterval = 0.0f;
        int thinks = 0;
    };
    Thinking FlyThePlayersAircraft(bool forceAIPilot) {
        Thinking seen;
        SetOption("ForceAIPilot", forceAIPilot ? 1 : 0, "MiscOptions");
        Start();
        int player = SkilledJet(2, 3.0f);
        int other = SkilledJet(2, 3.0f);
        EXPECT_NE(player, -1);
        EXPECT_NE(other, -1);
        if (player == -1 || other == -1) return seen;
        auto* control = Interface<PlayerControlInterface>(player, OBJIF_PLAYER_CONTROL);
        control->SetPlayerControl(1);
        objects->objSetPlayerObject(player);
        if (!forceAIPilot) {
            control->TriggerControl("AUTOPILOT");
            EXPECT_EQ(IntValue(player, 29), 1) << "the AI control is not on";
        }
        AircraftAIClass& pilot = Pilot(player);
        Fly(1.0f);
        float lastTimer = pilot.thinkTimer;
        Fly(6.5f, 0.01f, [&](float) {
            if (pilot.thinkTimer < lastTimer) ++seen.thinks;
            lastTimer = pilot.thinkTimer;
        });
        seen.interval = pilot.thinkInterval;
        seen.otherInterval = Pilot(other).thinkInterval;
        return seen;
    }
};

}  // namespace

// Under its AI control the player's aircraft thinks every 0.2 s whatever its pilot's skill gives:
// 32.5 intervals in 6.5 s from the phase it has, so 32 or 33 thinks. Under ForceAIPilot it is not
// player-flown: its pilot thinks at its own interval like any other (4.33 intervals of 1.5 s in
// 6.5 s from a random phase: 4 or 5 thinks). The other aircraft's pilot keeps its 1.5 s either way.
struct PlayersThinking {
    const char* name;
    bool forceAIPilot;
    float interval;
    int fewest, most;
};

class PlayersThinkCycleRows : public PlayersThinkCycleTest, public testing::WithParamInterface<PlayersThinking> {};

TEST_P(PlayersThinkCycleRows, ThePlayersAircraftThinksAtTheIntervalOfWhoeverFliesIt) {
    const PlayersThinking& row = GetParam();
    Thinking seen = FlyThePlayersAircraft(row.forceAIPilot);
    EXPECT_FLOAT_EQ(seen.interval, row.interval);
    EXPECT_GE(seen.thinks, row.fewest);
    EXPECT_LE(seen.thinks, row.most);
    EXPECT_FLOAT_EQ(seen.otherInterval, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Flown, PlayersThinkCycleRows,
                         testing::Values(PlayersThinking{"UnderItsAIControlEveryFifthOfASecond", false, 0.2f, 32, 33},
                                         PlayersThinking{"UnderForceAIPilotAtItsPilotsOwnInterval", true, 1.5f, 4, 5}),
                         [](const testing::TestParamInfo<PlayersThinking>& info) { return std::string(info.param.name); });

TEST_F(ThinkCycleTest, ThePlayersTextsTakeOnlyTheOneValueTheyMayHoldAndShowAnyOtherTextAsItStands) {
    // Text 0 takes the target's name, texts 1 and 2 a waypoint number; text 1 asks for more.
    folder->Write("text/AircraftText.str", "; texts of this test\nTARGET = Target %s\nLEG = Leg %d %n%s\nHEADING = Heading for %d%%\n");
    FakeMessageSystem messages;
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL", "MSG"}));
    ASSERT_TRUE(messages.Register(*host));
    Start();
    auto flight = Flight({{0.0, 0.0}}, {{0.0, 0.0, 3000.0}, {0.0, 9000.0, 3000.0}});
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    int player = ids[0];
    Interface<PlayerControlInterface>(player, OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
    AircraftAIClass& pilot = Pilot(player);
    pilot.waypointIndex = 0;
    pilot.AdvanceWaypoint();
    int enemy = LoneJet(0.0, 5000.0, 3000.0);
    pilot.SetTarget(enemy);
    const char* name = Interface<ObjectInfoInterface>(enemy, OBJIF_INFO)->GetName();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Leg %d %n%s", "Heading for 2%", std::string("Target ") + name}));
}

// Below the clearance height on the approach the pilot pulls up; once clear, the think cycle
// gives it the approach again (the approach task's state), never a plain hold.
TEST_F(ThinkCycleTest, APilotPulledUpOnTheApproachFliesTheApproachAgain) {
    Start();
    // Over the flat ground the approach to a holding point at 150 m takes the pilot below 166 m.
    std::vector<AIRoutePoint> route = {
        {0.0, 5000.0, 300.0, WaypointType::WAYPOINT, 200.0f},
        {0.0, 20000.0, 150.0, WaypointType::APPROACH, 110.0f},
        {0.0, 30000.0, 150.0, WaypointType::LAND_LINEUP, 95.0f},
        {0.0, 35000.0, 0.0, WaypointType::LAND_TOUCHDOWN, 85.0f},
    };
    auto flight = Flight({AIMemberStart{0.0, 0.0, 250.0, 0.0f, 150.0f, false}}, route);
    std::vector<int> ids;
    int formation = CreateFlight(flight.get(), &ids);
    ASSERT_NE(formation, -1);
    ASSERT_EQ(ids.size(), 1u);
    Interface<ObjectCommandInterface>(formation, OBJIF_COMMAND)->SetWaypointIndex(1);
    AircraftAIClass& pilot = Pilot(ids[0]);
    bool approaching = false;
    int pullUps = 0, returns = 0, holds = 0, last = -1;
    Fly(40.0f, 0.02f, [&](float) {
        if (pilot.state == AI_APPROACH) approaching = true;
        if (!approaching) return;
        if (pilot.state == AI_TERRAIN_PULLUP && last != AI_TERRAIN_PULLUP) ++pullUps;
        if (pilot.state == AI_APPROACH && last == AI_TERRAIN_PULLUP) {
            ++returns;
            EXPECT_EQ(pilot.savedState, AI_APPROACH);
            EXPECT_EQ(pilot.task, TASK_APPROACH);
        }
        if (pilot.state != AI_APPROACH && pilot.state != AI_TERRAIN_PULLUP) ++holds;
        last = pilot.state;
    });
    ASSERT_TRUE(approaching);
    EXPECT_GE(pullUps, 1);
    EXPECT_GE(returns, 1);
    EXPECT_EQ(holds, 0);
}

// A flight lead on its route keeps the route's task from one think to the next: it is never
// ordered free while the route's task is already its own (which would switch its radar off on
// every other think and drop its engagement on the others).
TEST_F(ThinkCycleTest, AFlightLeadOnItsRouteKeepsTheRouteTask) {
    Start();
    auto flight = Flight({AIMemberStart{}, AIMemberStart{60.0, -60.0}}, {{0.0, 30000.0, 3000.0}});
    std::vector<int> ids;
    ASSERT_NE(CreateFlight(flight.get(), &ids), -1);
    ASSERT_EQ(ids.size(), 2u);
    AircraftAIClass& lead = Pilot(ids[0]);
    int framesOnRoute = 0, framesOffItAfterwards = 0;
    Fly(10.0f, 0.02f, [&](float) {
        if (lead.task == TASK_ROUTE)
            ++framesOnRoute;
        else if (framesOnRoute > 0)
            ++framesOffItAfterwards;
    });
    EXPECT_GT(framesOnRoute, 0);
    EXPECT_EQ(framesOffItAfterwards, 0);
    EXPECT_EQ(Pilot(ids[1]).task, TASK_ROUTE);
}
