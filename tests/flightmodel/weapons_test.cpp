// Guns, countermeasures and lights of the aircraft, flown in the host with its real rounds, shell
// cases and decoys.
#include <cmath>
#include <string>
#include <vector>

#include "host/components/key_value_file.h"
#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "objects/aircraft/aircraft_light.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/countermeasures.h"
#include "objects/aircraft/fixed_gun.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_msg.h"
#include "tests/support/fake_vmg.h"

namespace {

// The control's index as SetControlValue takes it. The gun sections refer to the same control by
// its text name in InputName, so the two must stay in step.
constexpr int FIRE_PRIMARY_GUN = 12;
// The project's real text file, copied into each test's data folder. Rewording it can change the
// messages the tests below compare letter by letter.
const std::string SOURCE_TEXT = std::string(ENGINE_SOURCE_DIR) + "/data/text/AircraftText.str";

// A gun section of the test airframe.
std::string GunSection(const char* name, const char* round, int group, int ammunition) {
    // The muzzle lies at y = 7.5, just ahead of the airframe's front extent of 7. GunGroup counts
    // from 1 in the file, while the selection the tests read is a bit mask: group 1 is bit 0
    // (value 1), group 3 is bit 2 (value 4).
    return std::string("[") + name + "]\nSystemType=FIXED_GUN\nGunTypeName=" + round + "\nGunGroup=" +
           std::to_string(group) + "\nMaxAmmo=" + std::to_string(ammunition) +
           "\nInputName=FIRE_PRIMARY_GUN\nMuzzlePosition=0,7.5,0\nAimAngles=0,0\n";
}

// Extra systems on the test airframe: names for its system list and their sections.
struct ExtraSystems {
    // The two texts go to different places in the data file: list holds keys for the airframe's
    // own section, sections holds whole sections that must come after it.
    std::string list, sections;
    int next = 10;
    // The name must equal the header inside the section text, since the list refers to the section
    // by it. Numbering starts at 010, after the nine systems of the template, and returning the
    // object lets calls be chained.
    ExtraSystems& Add(const char* name, const std::string& section) {
        char key[32];
        std::snprintf(key, sizeof key, "SystemName[%03d]=", next++);
        list += std::string(key) + name + "\n";
        sections += section;
        return *this;
    }
};

}  // namespace

// Fixture for an aircraft type called Gunship with extra systems. A test collects the systems,
// writes the type with UseArmedAircraft, starts the mission and then creates aircraft. It then
// works the controls, lets time pass with Fly, and reads the results from the object system's
// round records and the recording fakes.
class AircraftWeaponsTest : public FlightModelTest {
protected:
    void UseArmedAircraft(ExtraSystems& extra) {
        // TestAircraftOptions holds bare char pointers, so the texts are first copied into
        // members, which live until the end of the test.
        m_list = extra.list;
        m_sections = extra.sections;
        TestAircraftOptions options;
        options.airframeKeys = m_list.c_str();
        // The gear gap is the last one in the data file and takes any sections, so it carries the
        // extra systems. The Gunship therefore has no gear sections of its own.
        options.gear = m_sections.c_str();
        UseTestAircraft("Gunship", options);
        folder->Write("text/AircraftText.str", TemporaryFolder::Read(SOURCE_TEXT));
    }
    bool StartWithMessages() {
        // The host is built without its own MSG module so that the fake can register in its place,
        // which has to happen before the mission starts. A host the test has already made is kept,
        // so a test can leave out further modules.
        if (!host) host = std::make_unique<Host>(TestHostSettingsWithout({"CTL", "MSG"}));
        return msg.Register(*host) && StartMission();
    }
    // The y axis is the direction of flight at the default heading, so a larger y puts an aircraft
    // ahead of one created at 0.
    AircraftStart Start(bool player, double y = 0.0) {
        AircraftStart start;
        start.type = "Gunship";
        start.player = player;
        start.position[1] = y;
        return start;
    }
    // On the player's aircraft one call lasts over the following frames until another value is
    // set. An AI pilot can overwrite it, so there the call has to be repeated.
    void Hold(int id, int control, float value) {
        Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->SetControlValue(control, value);
    }
    // The cast is unchecked: T must be the class that belongs to systemType. The result is null
    // when the aircraft has no such system.
    template <class T> T* First(int id, int systemType) {
        std::vector<ObjectSystemClass*> found = Systems(id, systemType);
        return found.empty() ? nullptr : static_cast<T*>(found[0]);
    }
    // This is the total since the mission began and does not fall when a round ends, so tests
    // compare it before and after a step.
    size_t Rounds() { return objects->RoundsCreated().size(); }
    int CountInGroup(const char* group) {
        // Objects are found by trying the ids from 1 upwards. An id without an object is skipped
        // before IsActive is called, and an inactive object is not counted, so an expired decoy
        // drops out of the result.
        int count = 0, wanted = objects->objGetGroupId(group);
        for (int id = 1; id < 100000 && count < 1000; ++id)
            if (objects->objGetObject(id) && objects->GroupOf(id) == wanted && objects->objGetObject(id)->IsActive()) ++count;
        return count;
    }

    FakeMessageSystem msg;
    std::string m_list, m_sections;
};

TEST_F(AircraftWeaponsTest, AmmunitionUsageSpendsRoundsByTheOptionAndAIGunsAlwaysSpendOne) {
    // With 100 rounds fired from 100, option 1 spends one for every two (50 left), option 0 spends
    // none and option 2 spends one each. The last case repeats option 1 with an AI pilot, who
    // still ends at 0.
    struct Case {
        int ammoUsage;
        bool player;
        int left;  // after 100 rounds from 100
    } cases[] = {{1, true, 50}, {0, true, 100}, {2, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "AmmoUsage " << c.ammoUsage << (c.player ? " player" : " AI"));
        // The cases share one test body, so the fixture is renewed by hand to give each one a new
        // mission and a round count of zero. The calls still pair up with the SetUp before the
        // body and the TearDown after it.
        TearDown();
        SetUp();
        ExtraSystems extra;
        extra.Add("Cannon", GunSection("Cannon", "20MM_CANNON", 1, 100));
        UseArmedAircraft(extra);
        SetOption("AmmoUsage", c.ammoUsage);
        ASSERT_TRUE(StartMission());
        int id = CreateAircraft(Start(c.player));
        ASSERT_NE(id, -1);
        // Held every frame: an AI pilot lets go of the guns' trigger whenever its think sets its state.
        for (int frame = 0; frame < 2000 && Rounds() < 100; ++frame) {
            Hold(id, FIRE_PRIMARY_GUN, 1.0f);
            Fly(0.01f);
        }
        // Exactly 100 can be asked for because a frame of 0.01 s is shorter than the gun's
        // interval, so the single gun cannot overshoot within a frame. The 2000 frames are 20 s,
        // well above the roughly 6 s the rounds need.
        ASSERT_EQ(Rounds(), 100u);
        EXPECT_EQ(First<FixedGunClass>(id, SYSTEM_FIXED_GUN)->ammunition, c.left);
    }
}

TEST_F(AircraftWeaponsTest, AFreshPressFiresAtOnceAndHoldingFiresAtTheRoundInterval) {
    ExtraSystems extra;
    extra.Add("Cannon", GunSection("Cannon", "20MM_CANNON", 1, 500));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft(Start(true));
    // The round's interval is 0.06 s: frames of 0.1 s fire 1, 1, 2 rounds.
    Hold(id, FIRE_PRIMARY_GUN, 1.0f);
    // The counts follow from the time left over. The first frame fires the round of the press; the
    // second adds 0.1 s, enough for one round with 0.04 s over; the third has 0.14 s, enough for
    // two with 0.02 s over.
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 3; ++frame) {
        size_t before = Rounds();
        Fly(0.1f, 0.1f);
        perFrame.push_back(Rounds() - before);
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{1, 1, 2}));
    // A burst is one mission event, opened with its first round. The later rounds add no event of
    // their own.
    ASSERT_EQ(msn.events.size(), 1u);
    EXPECT_EQ(msn.events[0].type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
    EXPECT_EQ(msn.events[0].count, 1);
    EXPECT_EQ(msn.events[0].actor, id);

    Hold(id, FIRE_PRIMARY_GUN, 0.0f);
    Fly(0.1f, 0.1f);
    EXPECT_EQ(Rounds(), 4u);
    // Once the trigger is released, the burst's other rounds are added to event 0 in one update: 1
    // + 3 makes the 4 rounds fired.
    ASSERT_EQ(msn.updatedEvents.size(), 1u);
    EXPECT_EQ(msn.updatedEvents[0].first, 0);
    EXPECT_EQ(msn.updatedEvents[0].second.count, 3);
    EXPECT_EQ(msn.updatedEvents[0].second.merge, 0);

    // A new press starts a new burst, so it opens a second event instead of extending the first.
    Hold(id, FIRE_PRIMARY_GUN, 1.0f);
    Fly(0.01f);
    EXPECT_EQ(Rounds(), 5u);
    EXPECT_EQ(msn.events.size(), 2u);
}

TEST_F(AircraftWeaponsTest, EverySixthRoundIsATracerAndRoundsLeaveWithTheShootersVelocity) {
    ExtraSystems extra;
    extra.Add("Cannon", GunSection("Cannon", "20MM_CANNON", 1, 500));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartMission());
    int shooter = CreateAircraft(Start(true));
    // A second aircraft flying another way writes its own velocity into the shared placement.
    AircraftStart other = Start(false, 5000.0);
    // A quarter turn puts this aircraft's speed on the other horizontal axis. If its velocity
    // leaked into the shooter's rounds, both components compared at the end would be off.
    other.heading = 1.5707964f;
    ASSERT_NE(CreateAircraft(other), -1);
    Hold(shooter, FIRE_PRIMARY_GUN, 1.0f);
    for (int frame = 0; frame < 200 && Rounds() < 18; ++frame) Fly(0.01f);
    const std::vector<BulletCreateRecord>& rounds = objects->RoundsCreated();
    ASSERT_GE(rounds.size(), 18u);
    // The test doesn't fix which round is the first tracer. Any 18 rounds in a row hold three at a
    // spacing of six, such as 0, 6, 12 or 5, 11, 17.
    int first = -1, tracers = 0;
    for (int i = 0; i < 18; ++i) {
        if (!rounds[i].tracer) continue;
        if (first == -1) first = i;
        EXPECT_EQ((i - first) % 6, 0) << i;
        ++tracers;
    }
    EXPECT_EQ(tracers, 3);
    // The loop above ends in the frame that brings the count to 18, so this velocity belongs to
    // the same moment as the newest round. The record carries the shooter's velocity alone; any
    // muzzle speed in it would break the tolerance of 0.5.
    float velocity[3];
    Interface<ObjectMotionInterface>(shooter, OBJIF_MOTION)->GetVelocity(velocity);
    // The record is written the frame the round leaves; the shooter's velocity barely changes
    // over a frame of level flight.
    EXPECT_NEAR(rounds.back().velocity[1], velocity[1], 0.5f);
    EXPECT_NEAR(rounds.back().velocity[0], velocity[0], 0.5f);
}

TEST_F(AircraftWeaponsTest, ABurstReachesTheAircraftAheadAndAPlacedTargetThroughTheMission) {
    ExtraSystems extra;
    extra.Add("Cannon", GunSection("Cannon", "20MM_CANNON", 1, 500));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartMission());
    int shooter = CreateAircraft(Start(true));
    int target = CreateAircraft(Start(false, 300.0));
    ASSERT_EQ(AircraftObject(target)->attackerId, -1);
    Hold(shooter, FIRE_PRIMARY_GUN, 1.0f);
    // The trigger is down for less than one interval of 0.06 s. The round then has about half a
    // second to close the gap of 300 to an aircraft flying the same way.
    Fly(0.05f);
    Hold(shooter, FIRE_PRIMARY_GUN, 0.0f);
    Fly(0.5f);
    EXPECT_EQ(AircraftObject(target)->attackerId, shooter);
    // A hit on an aircraft is settled between the objects and does not pass through the mission's
    // target damage.
    EXPECT_EQ(msn.log.Count("msnDamageTarget"), 0);

    // With nothing ahead, the first step of a round meets a placed target.
    objects->objDeleteObject(target);
    Fly(0.01f);
    TargetID placed = MakeTargetID(3, 7);
    // The fake mission answers the round's intersection query with this target, which stands in
    // for real scenery in the line of fire.
    msn.answers.Queue("msnIntersectTargets", {placed});
    Hold(shooter, FIRE_PRIMARY_GUN, 1.0f);
    Fly(0.02f);
    ASSERT_EQ(msn.log.Count("msnDamageTarget"), 1);
    EXPECT_EQ(msn.log.Last("msnDamageTarget").Int(0), placed);
    EXPECT_EQ(msn.log.Last("msnDamageTarget").Int(2), shooter);
    EXPECT_EQ(msn.log.Last("msnDamageTarget").Int(3), objects->RoundsCreated().back().bulletType);
}

namespace {

// The decoy leaves at the tail and is thrown backwards and down. A count of 0 gives a dispenser
// that carries none of that kind.
std::string DispenserSection(const char* name, int flares, int chaff) {
    return std::string("[") + name + "]\nSystemType=DECOY_DISPENSER\nEjectPosition=0,-6,0\nEjectVelocity=0,-10,-5\nNumFlare=" +
           std::to_string(flares) + "\nNumChaff=" + std::to_string(chaff) + "\n";
}

}  // namespace

TEST_F(AircraftWeaponsTest, EveryDispenserWithAFlareReleasesOneLiveDecoyOnARequest) {
    ExtraSystems extra;
    extra.Add("LeftDispenser", DispenserSection("LeftDispenser", 3, 0))
        .Add("RightDispenser", DispenserSection("RightDispenser", 1, 0));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    int id = CreateAircraft(Start(true));
    Fly(0.01f);
    EXPECT_EQ(AircraftObject(id)->flareCount, 4);

    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    // Each dispenser gives one flare, so 3 + 1 becomes 2 + 0. The message already shows the new
    // total of 2 before another frame has run.
    control->TriggerControl("RELEASE_FLARE");
    ASSERT_FALSE(msg.shown.empty());
    EXPECT_EQ(msg.shown.back(), "Flare, 2 left");
    Fly(0.01f);
    EXPECT_EQ(AircraftObject(id)->flareCount, 2);
    EXPECT_EQ(CountInGroup("CounterMeasureGroup"), 2);
    // Chaff was never loaded: the request does nothing.
    size_t messages = msg.shown.size();
    control->TriggerControl("RELEASE_CHAFF");
    EXPECT_EQ(msg.shown.size(), messages);

    // A decoy drifts with a position for its seconds, then goes.
    Fly(3.0f, 0.05f);
    EXPECT_EQ(CountInGroup("CounterMeasureGroup"), 2);
    double aircraft[3];
    Position(id, aircraft);
    // The ejection speed of 10 would by itself open a gap of only about 30 in three seconds.
    // Asking for more than 100 shows that the decoy does not keep up the aircraft's speed.
    for (int decoy = 1; decoy < 1000; ++decoy) {
        if (objects->GroupOf(decoy) != objects->objGetGroupId("CounterMeasureGroup")) continue;
        double where[3];
        Interface<ObjectMotionInterface>(decoy, OBJIF_MOTION)->GetPosition(where);
        EXPECT_LT(where[1], aircraft[1] - 100.0) << "left behind the aircraft";
    }
    // Together the two flights bracket the decoy's life: it is still there after about 3 s and
    // gone after about 6.5 s.
    Fly(3.5f, 0.05f);
    EXPECT_EQ(CountInGroup("CounterMeasureGroup"), 0);
}

TEST_F(AircraftWeaponsTest, ADeceptiveJammerActsEveryFiveSecondsOfOnTimeAndKeepsItsTimerWhileOff) {
    ExtraSystems extra;
    extra.Add("Jammer", "[Jammer]\nSystemType=ECM_JAMMER\nJammerType=DECEPTIVE_JAMMER\nJammerStrength=40\n");
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    int id = CreateAircraft(Start(true));
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    JammerClass* jammer = First<JammerClass>(id, SYSTEM_ECM_JAMMER);
    ASSERT_NE(jammer, nullptr);
    control->TriggerControl("TOGGLE_JAMMER");
    EXPECT_EQ(msg.shown.back(), "Jammer on");
    // The timer starts again every 5 s, so 6 s of jamming leave 1 s on it. Steps of 0.25 s are
    // exact in binary, so the sum picks up no rounding error.
    Fly(6.0f, 0.25f);
    EXPECT_FLOAT_EQ(jammer->jammingTimer, 1.0f);
    EXPECT_TRUE(AircraftObject(id)->secondFlags & SECOND_DECEPTIVE_JAMMING);
    control->TriggerControl("TOGGLE_JAMMER");
    EXPECT_EQ(msg.shown.back(), "Jammer off");
    // If the timer ran on while the jammer is off, it would read 4 here instead of 1.
    Fly(3.0f, 0.25f);
    EXPECT_FLOAT_EQ(jammer->jammingTimer, 1.0f);
    EXPECT_FALSE(AircraftObject(id)->secondFlags & SECOND_DECEPTIVE_JAMMING);
}

TEST_F(AircraftWeaponsTest, LightsFollowTheCommandAndALandingLightNeedsTheGearDown) {
    ExtraSystems extra;
    extra.Add("Beacon", "[Beacon]\nSystemType=LIGHT\nPosition=0,0,1\nColor=255,0,0\nBrightness=1\nCanFlash=TRUE\nFlashTime=0\n")
        .Add("Landing", "[Landing]\nSystemType=LIGHT\nPosition=0,6,-1\nColor=255,255,255\nBrightness=2\nIsLandingLight=TRUE\n");
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    int id = CreateAircraft(Start(true));
    std::vector<ObjectSystemClass*> lights = Systems(id, SYSTEM_LIGHT);
    ASSERT_EQ(lights.size(), 2u);
    // The systems come back in the order of the airframe's list, so the beacon, added first, is at
    // index 0. The casts rely on both being lights.
    auto* beacon = static_cast<AircraftLightClass*>(lights[0]);
    auto* landing = static_cast<AircraftLightClass*>(lights[1]);
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);

    // The command steps through three states: off to flashing, flashing to steady, steady to off.
    // The landing light stays dark in all of them, since this aircraft has no gear that could be
    // down.
    control->TriggerControl("TOGGLE_LIGHTS");
    EXPECT_EQ(msg.shown.back(), "Lights flashing");
    std::vector<int> phases;
    for (int frame = 0; frame < 4; ++frame) {
        Fly(0.01f);
        phases.push_back(beacon->state);
        EXPECT_EQ(landing->state, LIGHT_OFF);
    }
    // FlashTime 0 toggles every frame.
    EXPECT_EQ(phases, (std::vector<int>{LIGHT_DARK_PHASE, LIGHT_LIT, LIGHT_DARK_PHASE, LIGHT_LIT}));

    control->TriggerControl("TOGGLE_LIGHTS");
    Fly(0.01f);
    EXPECT_EQ(beacon->state, LIGHT_LIT);
    EXPECT_EQ(landing->state, LIGHT_OFF);
    control->TriggerControl("TOGGLE_LIGHTS");
    Fly(0.01f);
    EXPECT_EQ(beacon->state, LIGHT_OFF);
}

TEST_F(AircraftWeaponsTest, GunGroupsStepThroughTheSubsetsAndTheGunListCountsEqualGuns) {
    ExtraSystems extra;
    for (const char* name : {"GunA", "GunB", "GunC", "GunD"}) extra.Add(name, GunSection(name, "20MM_CANNON", 1, 100));
    extra.Add("GunE", GunSection("GunE", "12_7MM_MG", 1, 100)).Add("Tail", GunSection("Tail", "12_7MM_MG", 3, 100));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    int id = CreateAircraft(Start(true));
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    // Guns A to E are in file group 1 (bit value 1) and the tail gun in group 3 (bit value 4). A
    // step goes to the next higher mask made of groups aboard, so 2, 3, 6 and 7 are passed over,
    // as is the empty mask 0.
    std::vector<int> selections;
    for (int step = 0; step < 4; ++step) {
        control->TriggerControl("NEXT_GUN_GROUP");
        selections.push_back(AircraftObject(id)->gunGroupSelection);
        if (step == 0) {
            EXPECT_EQ(msg.shown.back(), "20MM_CANNON (x4), 12_7MM_MG selected");
        }
    }
    // Groups 0 and 2 aboard: 1, 4, 5 and round again.
    EXPECT_EQ(selections, (std::vector<int>{1, 4, 5, 1}));
    // Stepping back from the lowest mask, 1, wraps round to the highest, 5.
    control->TriggerControl("PREVIOUS_GUN_GROUP");
    EXPECT_EQ(AircraftObject(id)->gunGroupSelection, 5);

    // Only the guns of the selected groups fire.
    control->TriggerControl("NEXT_GUN_GROUP");
    control->TriggerControl("NEXT_GUN_GROUP");
    ASSERT_EQ(AircraftObject(id)->gunGroupSelection, 4);
    Hold(id, FIRE_PRIMARY_GUN, 1.0f);
    Fly(0.01f);
    // Six guns are aboard and each could fire on a fresh press. One round shows that the tail gun,
    // alone in the selected mask 4, was the one to fire.
    EXPECT_EQ(Rounds(), 1u);
}

// Groups 0 and 29 far apart: each press lands on the next subset at once, both ways round.
TEST_F(AircraftWeaponsTest, GunGroupsFarApartStepInOnePress) {
    ExtraSystems extra;
    extra.Add("Nose", GunSection("Nose", "20MM_CANNON", 1, 100)).Add("Tail", GunSection("Tail", "12_7MM_MG", 30, 100));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    int id = CreateAircraft(Start(true));
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    std::vector<int> up, down;
    // Group 30 is bit 29, so the mask after 1 is 536870912. Trying the values in between one at a
    // time would mean half a billion steps for one press.
    for (int step = 0; step < 4; ++step) {
        control->TriggerControl("NEXT_GUN_GROUP");
        up.push_back(AircraftObject(id)->gunGroupSelection);
    }
    for (int step = 0; step < 3; ++step) {
        control->TriggerControl("PREVIOUS_GUN_GROUP");
        down.push_back(AircraftObject(id)->gunGroupSelection);
    }
    EXPECT_EQ(up, (std::vector<int>{1, 1 << 29, (1 << 29) | 1, 1}));
    // The way down starts from 1, where the way up ended, so its first press wraps to the mask
    // with both groups.
    EXPECT_EQ(down, (std::vector<int>{(1 << 29) | 1, 1 << 29, 1}));
}

TEST_F(AircraftWeaponsTest, TakingTheCockpitLoadsItsModelsOnceAndAnAvionicsLibraryWithoutAVNIsNotKept) {
    ExtraSystems none;
    // This has to come first, because it sets up the type's files. The INI written next replaces
    // the plain one and so repeats its AircraftDataFile line.
    UseArmedAircraft(none);
    // A library that loads but registers no AVN stands in for the type's avionics.
    folder->Write("Aircraft/Gunship/Gunship.INI", "[AircraftData]\nAircraftDataFile=Gunship.DAT\nAircraftFullName=Test Gunship\n"
                                                  "CockpitDataFile=Pit.ini\nAvionicsDLL=SilentHud\n");
    folder->Write("Aircraft/Gunship/Pit.ini", "[CockpitSeat001]\nModelName=GunshipPit\nPosition=0,1,1\n");
    SetOption("Avionics", 1);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft(Start(true));
    ASSERT_NE(id, -1);
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    // The aircraft was created as the player's, so giving up control and taking it back enters the
    // cockpit a second time. The model must still have been loaded just once.
    control->SetPlayerControl(0);
    control->SetPlayerControl(1);
    int loads = 0;
    for (const RecordedCall& call : gfx.log.Calls()) loads += call.name == "gfxLoadModelType" && call.Text(0) == "GunshipPit";
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(host->Modules().IsLoaded("SilentHud"));
}

// The crew of the player's aircraft leaves it only by ejecting (its damage never marks it lost):
// the player object is cleared, and the view stays the flight's own eject view, not the death view.
TEST_F(AircraftWeaponsTest, ASeatReportsItsCrewLostOnceAndThePlayersEjectionLeavesTheViewToTheFlight) {
    ExtraSystems extra;
    extra.Add("Seat", "[Seat]\nSystemType=PILOT_COCKPIT\nShowPilot=FALSE\nPosition=0,2,1\n");
    UseArmedAircraft(extra);
    FakeViewManager vmg;
    vmg.viewNames = {"Cockpit", "Chase", "Tower"};
    // The host is made here because the view manager must be left out as well; StartWithMessages
    // finds it and does not build another.
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL", "MSG", "VMG"}));
    ASSERT_TRUE(vmg.Register(*host));
    ASSERT_TRUE(StartWithMessages());
    int ai = CreateAircraft(Start(false, 2000.0));
    int player = CreateAircraft(Start(true));
    auto countLost = [&] {
        int lost = 0;
        for (const MissionEvent& event : msn.events) lost += event.type == static_cast<uint32_t>(EVENT_EJECTED);
        return lost;
    };
    Interface<ObjectDamageInterface>(ai, OBJIF_DAMAGE)->SetDamageState(DamageState::DISABLED);
    AircraftObject(ai)->unitState.stateFlags |= UNIT_BURNING;
    Fly(0.05f);
    // The second frame checks that the loss is reported once and not again while the aircraft
    // keeps burning.
    Fly(0.05f);
    EXPECT_EQ(countLost(), 1);
    EXPECT_EQ(objects->objGetPlayerObject(), player);
    EXPECT_EQ(vmg.log.Count("vmgSelectView"), 0);

    // Here the crew-lost flag is set directly, without any damage. The count of 2 is one report
    // for the AI's crew and one for the player's.
    AircraftObject(player)->flightFlags |= FLIGHT_CREW_LOST;
    Fly(0.05f);
    EXPECT_EQ(countLost(), 2);
    EXPECT_EQ(objects->objGetPlayerObject(), -1);
    EXPECT_EQ(vmg.log.Count("vmgSelectView"), 0);
    EXPECT_EQ(vmg.log.Count("vmgSelectViewEx"), 0);
}

TEST_F(AircraftWeaponsTest, LightCommandsSwitchTheLightsOfAnAircraftTheAIFliesOnly) {
    ExtraSystems extra;
    extra.Add("Beacon", "[Beacon]\nSystemType=LIGHT\nPosition=0,0,1\nColor=255,0,0\nBrightness=1\nCanFlash=TRUE\nFlashTime=0\n");
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    // The checks look at the two light bits alone, so other flight flags may change freely.
    const uint32_t lights = FLIGHT_LIGHTS_FLASHING | FLIGHT_LIGHTS_STEADY;
    struct Case {
        bool player;
        int code;
        int answer;
        uint32_t after;
    };
    for (bool player : {false, true}) {
        int id = CreateAircraft(Start(player, player ? 0.0 : 500.0));
        ASSERT_NE(id, -1);
        auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
        // The cases run in order on one aircraft, each starting from the state the last one left.
        // For the AI, 27 sets the lights flashing and 28 puts them out; the answer is 1 when that
        // changed something and 0 when the lights were already so. The player's aircraft answers 0
        // each time and stays dark.
        const Case cases[] = {{player, 28, 0, 0},
                              {player, 27, player ? 0 : 1, player ? 0u : FLIGHT_LIGHTS_FLASHING},
                              {player, 27, 0, player ? 0u : FLIGHT_LIGHTS_FLASHING},
                              {player, 28, player ? 0 : 1, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (c.player ? "player" : "AI") << " code " << c.code);
            EXPECT_EQ(command->SendCommand(c.code, -1, nullptr), c.answer);
            EXPECT_EQ(AircraftObject(id)->flightFlags & lights, c.after);
        }
    }
}

// The aircraft takes no master-arm command: its control list names TOGGLE_MASTER_ARM, but the
// control leaves the flight flags as they were, so the jet stays armed (the safe flag clear) and
// its gun fires after it as before. The flying control map spends no key on it.
TEST_F(AircraftWeaponsTest, TheMasterArmControlLeavesTheJetArmedAndTheFlyingMapBindsNoKeyToIt) {
    ExtraSystems extra;
    extra.Add("Cannon", GunSection("Cannon", "20MM_CANNON", 1, 500));
    UseArmedAircraft(extra);
    ASSERT_TRUE(StartWithMessages());
    int id = CreateAircraft(Start(true));
    ASSERT_NE(id, -1);
    Fly(0.01f);
    // The flags are compared as a whole, so the snapshot is taken after a first frame has run, and
    // no frame runs between it and the comparison.
    const uint32_t flags = AircraftObject(id)->flightFlags;
    EXPECT_EQ(flags & FLIGHT_WEAPONS_SAFE, 0u);
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    ASSERT_NE(control->TriggerControl("TOGGLE_MASTER_ARM"), -1);  // the name is in the list
    EXPECT_EQ(AircraftObject(id)->flightFlags, flags);
    EXPECT_EQ(msg.log.Count("msgShowMessage"), 0);
    const size_t before = Rounds();
    Hold(id, FIRE_PRIMARY_GUN, 1.0f);
    Fly(0.1f, 0.1f);
    // A single frame of 0.1 s after a fresh press fires one round, as in the interval test above.
    EXPECT_EQ(Rounds(), before + 1);

    // This reads the project's real control map, not a test copy. Key names are compared without
    // regard to case, so a binding in any spelling is caught, and a failure prints its value.
    for (const KeyValueFile::Entry& binding : KeyValueFile::ReadEntries(ENGINE_SOURCE_DIR "/data/Flight/Fly.map"))
        EXPECT_FALSE(KeyValueFile::EqualNoCase(binding.key, "TOGGLE_MASTER_ARM")) << binding.value;
}
