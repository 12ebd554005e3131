// The radar as the aircraft drives it through AVN: detection of aircraft in the sweep, the lock
// and its loss, the mode and range steps with their messages, and the contact ring.
#include <cmath>

#include "interfaces/mission_records.h"
#include "tests/avionics/avionics_fixture.h"

namespace {

int _DetectedEvents(const FakeMissionControl& msn, int targetId) {
    int count = 0;
    for (const MissionEvent& event : msn.events)
        if (event.type == EVENT_DETECTED && event.second == targetId) ++count;
    return count;
}

}  // namespace

TEST_F(AvionicsTest, SearchSweepListsAnAircraftAheadOnceAndMarksItDetected) {
    StartLibrary();
    LoadData(PlainRadarData());
    AttachOwner();
    FakeUnitObject& bandit = AddAircraft(2, 0.0, 10000.0, 0.0);
    FakeUnitObject& behind = AddAircraft(3, 0.0, -10000.0, 0.0);
    FakeUnitObject& farAway = AddAircraft(4, 0.0, 90000.0, 0.0);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
    EXPECT_FLOAT_EQ(avionics->range, 18520.0f);

    Run(60);  // three passes of the sweep
    ASSERT_EQ(avionics->contactCount, 1);
    const RadarContact& contact = avionics->contacts[avionics->contactStart];
    EXPECT_EQ(contact.objectId, 2);
    EXPECT_NEAR(contact.range, 10000.0f, 0.01f);
    EXPECT_NEAR(contact.azimuth, 0.0f, 1e-6f);
    EXPECT_EQ(_DetectedEvents(msn, 2), 1);
    EXPECT_EQ(msn.events[0].actor, 1);
    EXPECT_TRUE(bandit.flags & obj.objGetObjectFlag("DETECTED"));
    EXPECT_GE(bandit.log.Count("ReceiveRadio"), 2);
    EXPECT_EQ(bandit.log.Last("ReceiveRadio").Int(0), 1);
    EXPECT_FALSE(behind.log.Has("ReceiveRadio"));
    EXPECT_FALSE(farAway.log.Has("ReceiveRadio"));
    // Lock queries answer "none" without a lock.
    EXPECT_EQ(avn->avnGetTargetId(), -1);
    EXPECT_EQ(avn->avnGetTargetRange(), -1.0f);
}

TEST_F(AvionicsTest, AcquireLocksTheContactUnderTheSymbolAndTracksIt) {
    StartLibrary();
    LoadData(PlainRadarData());
    AttachOwner();
    AddAircraft(2, 3000.0, 8000.0, 500.0);
    Run(20);
    ASSERT_EQ(avionics->contactCount, 1);
    avn->avnCommand(AVN_CMD_ACQUIRE);  // the symbol has not reached the contact yet
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
    avn->avnCommand(AVN_CMD_NEXT_CONTACT);
    ASSERT_TRUE(RunUntilCursorOnContact());
    avn->avnCommand(AVN_CMD_ACQUIRE);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_ACQUISITION);
    Run(1);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_TRACK);
    EXPECT_EQ(avn->avnGetTargetId(), 2);
    GameObjectInterface* held = nullptr;
    avn->avnGetTarget(&held);
    EXPECT_EQ(held, static_cast<GameObjectInterface*>(others[0].get()));
    double expected = std::sqrt(3000.0 * 3000.0 + 8000.0 * 8000.0 + 500.0 * 500.0);
    EXPECT_NEAR(avn->avnGetTargetRange(), expected, 0.01);
    EXPECT_FALSE(avn->avnIsBoresight());

    avn->avnCommand(AVN_CMD_BREAK_LOCK);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
    EXPECT_EQ(avn->avnGetTargetId(), -1);
}

TEST_F(AvionicsTest, AcquisitionAtFullRealismTakesTheTimeItsReturnGives) {
    StartLibrary(AVN_REALISM_FULL);
    // With an acquisition time of 2 s a return of 50 completes the lock at 50 x 0.5 x 0.04 = 1 per
    // second.
    // Settings of 10, 20 and 40 km; a track power that gives a return of 50 from a cross section
    // of 262.44 at 9 km (0.125 x 262.44 x (10 / 9)^4).
    LoadData(WithKey(PlainRadarData("TrackRange=10\nTrackStrength=0\n"), "RangeUnit", "KM"));
    AttachOwner();
    FakeUnitObject& bandit = AddAircraft(2, 0.0, 9000.0, 0.0);
    bandit.radarCrossSection = 262.44f;
    Run(20);
    avn->avnCommand(AVN_CMD_NEXT_CONTACT);
    ASSERT_TRUE(RunUntilCursorOnContact());
    avn->avnCommand(AVN_CMD_ACQUIRE);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_ACQUISITION);
    Run(9, 0.1f);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_ACQUISITION);
    EXPECT_NEAR(avionics->acquisitionProgress, 0.9f, 1e-5f);
    Run(2, 0.1f);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_TRACK);
}

TEST_F(AvionicsTest, ALockEndsWhenTheTargetGoesAndNeverTouchesAnObjectTheManagerDropped) {
    StartLibrary();
    LoadData(PlainRadarData());
    AttachOwner();
    AddAircraft(2, 0.0, 8000.0, 0.0);
    Run(20);
    avn->avnCommand(AVN_CMD_NEXT_CONTACT);
    ASSERT_TRUE(RunUntilCursorOnContact());
    avn->avnCommand(AVN_CMD_ACQUIRE);
    Run(1);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_TRACK);
    // The object is removed from the flight and freed: only the manager's word is trusted.
    obj.objects.erase(2);
    others.clear();
    EXPECT_EQ(avn->avnGetTargetId(), -1);
    EXPECT_EQ(avn->avnGetTargetRange(), -1.0f);
    Run(1);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_TRACK);  // target memory holds the lock for 2 s
    Run(40);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
    avn->avnRender();
}

TEST_F(AvionicsTest, BoresightLocksTheFirstAircraftInItsBeam) {
    StartLibrary();
    LoadData(PlainRadarData());
    AttachOwner();
    AddAircraft(2, 2000.0, 9000.0, 0.0);  // 12.5 degrees off the nose: outside the 6-degree beam
    avn->avnCommand(AVN_CMD_MODE_NEXT);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_BORESIGHT);
    Run(3);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_BORESIGHT);
    EXPECT_EQ(avionics->contactCount, 0);
    AddAircraft(3, 100.0, 9000.0, 0.0);
    Run(1);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_ACQUISITION);
    EXPECT_TRUE(avn->avnIsBoresight());
    Run(1);
    EXPECT_EQ(avn->avnGetTargetId(), 3);
    EXPECT_TRUE(avn->avnIsBoresight());
    avn->avnCommand(AVN_CMD_BREAK_LOCK);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_BORESIGHT);
    avn->avnCommand(AVN_CMD_MODE_NEXT);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
    EXPECT_FALSE(avn->avnIsBoresight());
}

TEST_F(AvionicsTest, ModeStepsCycleTheAvailableModesWithTheirMessages) {
    StartLibrary();
    LoadData(WithKey(PlainRadarData(), "AvailableModes", "SEARCH, ACQUISITION, TRACK, BORESIGHT, GROUND_MAP"));
    AttachOwner();
    EXPECT_TRUE(MessagesShown().empty());  // attaching starts the radar without a word
    struct Step {
        int command;
        RadarMode mode;
        const char* message;
    };
    const Step steps[] = {
        {AVN_CMD_MODE_NEXT, RADAR_BORESIGHT, "Radar BORESIGHT"},
        {AVN_CMD_MODE_NEXT, RADAR_GROUND_MAP, "Radar GROUND MAP"},
        {AVN_CMD_MODE_NEXT, RADAR_SEARCH, "Radar SEARCH"},
        {AVN_CMD_MODE_PREV, RADAR_GROUND_MAP, "Radar GROUND MAP"},
        {AVN_CMD_POWER, RADAR_OFF, "Radar off"},
        {AVN_CMD_MODE_PREV, RADAR_SEARCH, "Radar SEARCH"},
        // The ground map had no range setting: the search takes up from the last one (40 nm).
        {AVN_CMD_RANGE_UP, RADAR_SEARCH, "Range 10 nm"},
        {AVN_CMD_RANGE_UP, RADAR_SEARCH, "Range 20 nm"},
        {AVN_CMD_RANGE_UP, RADAR_SEARCH, "Range 40 nm"},
        {AVN_CMD_RANGE_DOWN, RADAR_SEARCH, "Range 20 nm"},
    };
    for (const Step& step : steps) {
        size_t before = MessagesShown().size();
        avn->avnCommand(step.command);
        EXPECT_EQ(avn->avnGetRadarMode(), step.mode) << step.message;
        ASSERT_EQ(MessagesShown().size(), before + 1) << step.message;
        EXPECT_EQ(MessagesShown().back(), step.message);
    }
    // The reserved code and codes outside the radar's change nothing.
    for (int code : {static_cast<int>(AVN_CMD_RESERVED), 23, 34, -1}) {
        avn->avnCommand(code);
        EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
        EXPECT_EQ(avionics->rangeIndex, 1);
    }
    EXPECT_EQ(MessagesShown().size(), std::size(steps));
}

TEST_F(AvionicsTest, AnAircraftOnTheGroundStartsWithTheRadarOffAndDetachingClearsIt) {
    StartLibrary();
    LoadData(PlainRadarData());
    AttachOwner(1);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_OFF);
    EXPECT_FALSE(avn->avnIsRadarOn());
    avn->avnCommand(AVN_CMD_POWER);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
    ASSERT_FALSE(MessagesShown().empty());
    EXPECT_EQ(MessagesShown().back(), "Radar SEARCH");
    AddAircraft(2, 0.0, 5000.0, 0.0);
    Run(20);
    ASSERT_EQ(avionics->contactCount, 1);

    avn->avnAttach(nullptr);
    EXPECT_EQ(avn->avnGetRadarMode(), RADAR_OFF);
    EXPECT_EQ(avionics->contactCount, 0);
    EXPECT_EQ(avionics->rwr.owner, nullptr);
    Run(2);
    avn->avnRender();
    EXPECT_FALSE(gfx.log.Has("gfxSetRenderTarget"));
}

TEST_F(AvionicsTest, RangeStepsSkipSettingsOutsideTheModesList) {
    StartLibrary();
    LoadData(WithKey(PlainRadarData(), "SearchRangeSetting", "1,3"));
    AttachOwner();
    EXPECT_EQ(avionics->rangeIndex, 0);
    EXPECT_EQ(avionics->lockAllowed, 1);
    avn->avnCommand(AVN_CMD_RANGE_UP);
    EXPECT_EQ(avionics->rangeIndex, 2);
    EXPECT_EQ(avionics->lockAllowed, 0);  // setting 3 is not a track setting
    size_t messages = MessagesShown().size();
    avn->avnCommand(AVN_CMD_RANGE_DOWN);  // setting 2 is not in the list: the search runs upward
    EXPECT_EQ(avionics->rangeIndex, 2);
    EXPECT_EQ(MessagesShown().size(), messages);
    EXPECT_FLOAT_EQ(avionics->range, 74080.0f);
}

TEST_F(AvionicsTest, TheSixtyFifthContactReplacesTheOldestAndRefreshesStayInPlace) {
    StartLibrary();
    LoadData(PlainRadarData());
    AttachOwner();
    for (int i = 0; i < 65; ++i) AddAircraft(10 + i, 0.0, 1000.0 + 100.0 * i, 0.0);
    for (int frame = 0; frame < 30 && avionics->contactCount == 0; ++frame) Run(1);
    EXPECT_EQ(avionics->contactCount, 64);
    EXPECT_EQ(avionics->contactStart, 1);
    EXPECT_EQ(avionics->contacts[0].objectId, 74);
    Run(20);  // the next pass refreshes the listed ones where they are
    EXPECT_EQ(avionics->contactCount, 64);
    for (int slot = 0; slot < RADAR_CONTACT_SLOTS; ++slot) {
        int seen = 0;
        for (const RadarContact& contact : avionics->contacts) seen += contact.objectId == avionics->contacts[slot].objectId;
        EXPECT_EQ(seen, 1) << "slot " << slot;
    }
}

TEST_F(AvionicsTest, OnlyTargetMemoryHoldsALockWhoseTargetLeavesTheBeam) {
    // Home-on-jam and track-while-scan are read but ask nothing of the radar: a jamming target
    // that leaves the antenna's reach is let go at once unless target memory holds it.
    struct Case {
        const char* capabilities;
        RadarMode afterOneFrame;
    };
    const Case cases[] = {{"TARGET_MEMORY", RADAR_TRACK}, {"HOJ", RADAR_SEARCH}, {"TWS", RADAR_SEARCH}, {"HOJ, TWS", RADAR_SEARCH}};
    StartLibrary();
    AttachOwner();
    FakeUnitObject& bandit = AddAircraft(2, 0.0, 8000.0, 0.0);
    bandit.transmitting = 1;
    bandit.noiseJamming = bandit.deceptiveJamming = 50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capabilities);
        LoadData(WithKey(PlainRadarData(), "TrackCapabilities", c.capabilities));
        avn->avnAttach(&owner);
        bandit.position[1] = 8000.0;
        Run(20);
        avn->avnCommand(AVN_CMD_NEXT_CONTACT);
        ASSERT_TRUE(RunUntilCursorOnContact());
        avn->avnCommand(AVN_CMD_ACQUIRE);
        Run(1);
        ASSERT_EQ(avn->avnGetRadarMode(), RADAR_TRACK);
        bandit.position[1] = -8000.0;  // behind, beyond the antenna's reach
        Run(1);
        EXPECT_EQ(avn->avnGetRadarMode(), c.afterOneFrame);
    }
}
