// An AI-led strike over the demo data, flown unrendered in the host: two Stormwings with the
// strike loadout fly a route whose objective point lies over an enemy gun position, the lead
// flies its level release run to that point and the flight drops on its order. Wingframe flies
// the aircraft, Dartbody the bombs, Landfix the gun; the ground is the world's flat ground.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/store_objects.h"
#include "tests/support/fake_flight_host.h"

namespace {

constexpr float STRIKE_FRAME_SECONDS = 1.0f / 60.0f;
constexpr int STRIKE_THROTTLE_ID = 104;
constexpr int STRIKE_BOMB = 2;    // the demo weapon file's third record
constexpr int STRIKE_ROCKET = 3;  // and its fourth

// The player's patrol far to the south-west, out of the way; the strike flight ANVIL comes up the
// valley at 300 m to its initial point, 100 m east of the line to its objective point, which lies
// over the far gun of an enemy gun position (the near gun 150 m before it), and a waypoint beyond.
const char* const STRIKE_MISSION =
    "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
    "MissionType=STRIKE\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n"
    "[AircraftMission001]\nAircraftType=Stormwing\nName=Comet\nMissionType=CAP\nLoadout=AirToAir\n"
    "Alignment=FRIENDLY\nSize=1\nFormationType=Flight\nPosition=2000,-20000,3000\nHeading=180\nSpeed=200\n"
    "PilotTrainingStandard=NORMAL\nWaypoint[01].Position=2000,-60000,3000\nWaypoint[01].Command=WAYPOINT\n"
    "[AircraftMission002]\nAircraftType=Stormwing\nName=Anvil\nMissionType=STRIKE\nLoadout=Strike\n"
    "Alignment=FRIENDLY\nSize=2\nFormationType=Flight\nPosition=12100,-3000,300\nHeading=0\nSpeed=200\n"
    "PilotTrainingStandard=NORMAL\n"
    "Waypoint[01].Position=12100,1000,300\nWaypoint[01].Command=INITIAL_POINT\n"
    "Waypoint[02].Position=12000,9000,300\nWaypoint[02].Command=OBJECTIVE_POINT\nWaypoint[02].Objective=TRUE\n"
    "Waypoint[03].Position=12000,20000,300\nWaypoint[03].Command=WAYPOINT\n"
    "[GroundMission001]\nLandfixType=FlakGun\nName=Column1\nAlignment=ENEMY\nSize=1\nMobileObject=FALSE\n"
    "Position=12000,9000,0\nHeading=90\nSpeed=0\n"
    "[GroundMission002]\nLandfixType=FlakGun\nName=Column2\nAlignment=ENEMY\nSize=1\nMobileObject=FALSE\n"
    "Position=12000,8850,0\nHeading=90\nSpeed=0\n";

class StrikeFlightTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        CopyDemoData({"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "pilots", "text",
                      "Dartbody.ini", "Weapons", "Landfix.ini", "Ground"});
        // The demo's options have the AI pilot keep the player's aircraft.
        if (!ForceAIPilot()) {
            std::string options = folder->ReadFile("Options.ini");
            const size_t at = options.find("ForceAIPilot=1");
            ASSERT_NE(at, std::string::npos);
            folder->Write("Options.ini", options.replace(at, 14, "ForceAIPilot=0"));
        }
        StartFakeHost(STRIKE_THROTTLE_ID);
        if (HasFatalFailure()) return;
        for (const char* library : {"Wingframe", "Dartbody", "Landfix"})
            ASSERT_NE(objects->LoadObjectLibrary(library), -1) << library;
        LoadTestMissionMode();
    }
    void TearDown() override { StopFakeHost(); }
    virtual bool ForceAIPilot() { return true; }

    // Where each store that left its aircraft was last seen in flight; where it was first seen,
    // with its velocity then, and the aircraft it left with that aircraft's position and velocity.
    void TrackFallingStores() {
        for (int id : objects->LiveObjectsOfClass("Dartbody")) {
            auto* launch = Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH);
            GameObjectInterface* store = objects->objGetObject(id);
            if (!launch || launch->IsAttached() || !store || !store->IsActive()) continue;
            double at[3];
            Position(id, at);
            if (!fallen.count(id)) {
                Release& first = released[id];
                first.carrier = launch->GetLauncherId();
                Motion(id, first.store);
                if (first.carrier != -1) Motion(first.carrier, first.aircraft);
            }
            fallen[id] = {at[0], at[1], at[2]};
        }
    }
    // The strike mission written as the mission file, loaded and started, its result record taken.
    void StartMission(const std::string& mission) { StartMissionFile("Strike", mission, &result); }
    // The strike mission with each text replaced once (a text not found fails the test), started.
    void StartMissionChanged(std::initializer_list<std::pair<const char*, const char*>> changes) {
        std::string mission = STRIKE_MISSION;
        for (const auto& [from, to] : changes) {
            const size_t at = mission.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            mission.replace(at, std::strlen(from), to);
        }
        StartMission(mission);
    }
    // The strike flight as the given mission type, flying at 1200 m from the given start position
    // toward its objective point (1500 m about, the route started there): the weapon its lead first
    // releases within the given seconds, or -2.
    int LeadsReleaseOnItsObjective(const std::string& type, const char* startPosition, int seconds) {
        const std::string typed = "Name=Anvil\nMissionType=" + type;
        StartMissionChanged({{"Name=Anvil\nMissionType=STRIKE", typed.c_str()},
                             {"Position=12100,-3000,300", startPosition},
                             {"Position=12100,1000,300", "Position=12100,1000,1200"},
                             {"Waypoint[02].Objective=TRUE\n", "Waypoint[02].Objective=TRUE\nWaypoint[02].Size=1500\n"},
                             {"Position=12000,9000,300\nWaypoint[02]", "Position=12000,9000,1200\nWaypoint[02]"},
                             {"Position=12000,20000,300\nWaypoint[03].Command=WAYPOINT\n",
                              "Position=12000,20000,1200\nWaypoint[03].Command=WAYPOINT\nStartWaypoint=2\n"}});
        if (HasFatalFailure()) return -2;
        const int lead = result->statusEntries[1].memberIds[0];
        for (int frame = 0; frame < seconds * 60 && Logged(EVENT_WEAPON_RELEASED, lead, -1) == -2; ++frame)
            FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        return Logged(EVENT_WEAPON_RELEASED, lead, -1);
    }
    int Logged(uint32_t type, int actor, int second) {
        for (int i = 0; i < result->eventCount; ++i)
            if (result->events[i].type == type && result->events[i].actor == actor && result->events[i].second == second)
                return result->events[i].weapon;
        return -2;
    }
    DamageState DamageOf(int id) {
        auto* damage = Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
        return damage ? damage->GetDamageState() : DamageState::REMOVED;
    }
    int RoundsFiredBy(int actor) {
        int fired = 0;
        for (int i = 0; i < result->eventCount; ++i)
            if (result->events[i].type == EVENT_ROUNDS_FIRED && result->events[i].actor == actor) fired += result->events[i].count;
        return fired;
    }

    // A position and a velocity.
    struct Fix {
        double at[3] = {0.0, 0.0, 0.0};
        double velocity[3] = {0.0, 0.0, 0.0};
    };
    struct Release {
        int carrier = -1;
        Fix store, aircraft;
    };
    void Motion(int id, Fix& fix) {
        Position(id, fix.at);
        float v[3];
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetVelocity(v);
        for (int axis = 0; axis < 3; ++axis) fix.velocity[axis] = v[axis];
    }
    // Where a fall without drag from this fix, at its velocity, meets the flat ground (height 0).
    std::array<double, 2> DragFreeStrike(const Fix& from) {
        const double g = env.gravity, sink = -from.velocity[2];
        const double fall = (-sink + std::sqrt(sink * sink + 2.0 * g * from.at[2])) / g;
        return {from.at[0] + from.velocity[0] * fall, from.at[1] + from.velocity[1] * fall};
    }

    MissionResult* result = nullptr;
    std::map<int, std::array<double, 3>> fallen;
    std::map<int, Release> released;
};

}  // namespace

// The lead turns in at its initial point and flies its level run straight at the objective point,
// over the far gun of a two-gun position, not back to the point it turned at. At its release point
// the flight drops together: each aircraft lets its three bombs go in a stick, the lead's and its
// wingman's in the same frames, one for each order of the lead's run. The release point is reckoned
// from how the lead moves, its climb or sink counted, and from the bomb's own drag: the lead's first
// bomb strikes by the objective point and wrecks the far gun, the kill the lead's in the event log.
// The player's own flight, elsewhere, releases nothing.
TEST_F(StrikeFlightTest, TheLeadFliesItsReleaseRunToTheObjectiveAndTheFlightDropsOnItsOrder) {
    ASSERT_NO_FATAL_FAILURE(StartMission(STRIKE_MISSION));
    ASSERT_EQ(result->statusCount, 4);
    const int strike[2] = {result->statusEntries[1].memberIds[0], result->statusEntries[1].memberIds[1]};
    const int farGun = result->statusEntries[2].memberIds[0];
    const int player = msn->msnGetPlayerObjectId();
    auto* lead = Interface<ObjectCommandInterface>(strike[0], OBJIF_COMMAND);
    ASSERT_NE(lead, nullptr);
    // A wrecked gun leaves the world: asked again each frame, a gun that is gone counts as wrecked.
    auto damageOf = [&](int id) {
        auto* damage = Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
        return damage ? damage->GetDamageState() : DamageState::REMOVED;
    };
    ASSERT_LT(damageOf(farGun), DamageState::DESTROYED);
    constexpr int PILOT_STATE = 58, RELEASE_RUN = 26;
    double objective[3];
    Position(farGun, objective);
    bool ran = false;
    int wreckedAt = -1;
    // Every bomb has struck well before 75 s.
    for (int frame = 0; frame < 75 * 60; ++frame) {
        TrackFallingStores();
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        if (lead->SendCommand(PILOT_STATE, -1, nullptr) == RELEASE_RUN) {
            ran = true;
            // The initial point lies 100 m east of the line to the gun and 8 km before it.
            double at[3], velocity[3];
            Position(strike[0], at);
            float v[3];
            Interface<ObjectMotionInterface>(strike[0], OBJIF_MOTION)->GetVelocity(v);
            for (int axis = 0; axis < 3; ++axis) velocity[axis] = v[axis];
            EXPECT_GT(velocity[1], 0.0) << "the run turned back toward its initial point";
            EXPECT_LT(std::fabs(at[0] - objective[0]), 150.0);
        }
        if (wreckedAt == -1 && damageOf(farGun) >= DamageState::DESTROYED) wreckedAt = frame;
    }
    EXPECT_TRUE(ran) << "the lead never flew its release run";
    // Three bombs each, the two aircraft's in the same frames, one run order (0.15 s, counted down
    // in whole frames) apart.
    std::vector<int> releasedAt[2];
    for (int i = 0; i < result->eventCount; ++i)
        for (int m = 0; m < 2; ++m)
            if (result->events[i].type == EVENT_WEAPON_RELEASED && result->events[i].actor == strike[m]) {
                EXPECT_EQ(result->events[i].weapon, STRIKE_BOMB);
                releasedAt[m].push_back(static_cast<int>(std::lround(result->events[i].time / STRIKE_FRAME_SECONDS)));
            }
    ASSERT_EQ(releasedAt[0].size(), 3u) << "the lead did not drop its stick of three";
    EXPECT_EQ(releasedAt[1], releasedAt[0]) << "the wingman did not drop with its lead";
    for (size_t i = 1; i < releasedAt[0].size(); ++i) {
        EXPECT_GE(releasedAt[0][i] - releasedAt[0][i - 1], 9);
        EXPECT_LE(releasedAt[0][i] - releasedAt[0][i - 1], 11);
    }
    EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, player, -1), -2);
    ASSERT_EQ(fallen.size(), 6u);
    ASSERT_EQ(released.size(), 6u);
    // The lead's first bomb (the lowest id of its stick) strikes by the objective point.
    int first = -1;
    for (const auto& [id, from] : released)
        if (from.carrier == strike[0] && (first == -1 || id < first)) first = id;
    ASSERT_NE(first, -1);
    const std::array<double, 3>& struck = fallen[first];
    const double miss = std::hypot(struck[0] - objective[0], struck[1] - objective[1]);
    std::printf("the lead's first bomb struck %.1f m from the objective point (%.1f m along the run)\n", miss,
                struck[1] - objective[1]);
    EXPECT_LT(miss, 15.0);
    // The bomb itself flies with drag: from where it was first seen, a fall without drag at its
    // own velocity would carry it further than it went, by what the drag takes off.
    for (const auto& [id, from] : released) {
        const std::array<double, 2> dragFree = DragFreeStrike(from.store);
        const std::array<double, 3>& at = fallen[id];
        const double along = std::hypot(dragFree[0] - from.store.at[0], dragFree[1] - from.store.at[1]) -
                             std::hypot(at[0] - from.store.at[0], at[1] - from.store.at[1]);
        std::printf("bomb %d left sinking at %.1f m/s; the drag took %.1f m off its throw\n", id, -from.store.velocity[2], along);
        EXPECT_GT(along, 10.0);
        // A bomb let go in a climb falls longer: the wingman, on engines of its era, drops rising at
        // up to 9 m/s, and the drag takes up to some 56 m off those.
        EXPECT_LT(along, 60.0);
    }
    ASSERT_NE(wreckedAt, -1) << "the far gun outlived the strike";
    std::printf("the far gun wrecked at t=%.1f s\n", wreckedAt * STRIKE_FRAME_SECONDS);
    EXPECT_EQ(Logged(EVENT_OBJECT_DESTROYED, strike[0], farGun), STRIKE_BOMB);
}

// An aircraft shot down while its bomb falls is handed back and its memory freed; the bomb's
// stores were hung on it while it was being made, before it had an id. The bomb must see that
// its aircraft is gone and fall on to the ground without touching it (the sanitizer build reads
// the freed aircraft otherwise).
TEST_F(StrikeFlightTest, ABombFallsOnWhenTheAircraftThatDroppedItIsGone) {
    ASSERT_NO_FATAL_FAILURE(StartMission(STRIKE_MISSION));
    const int lead = result->statusEntries[1].memberIds[0];
    int bomb = -1, frame = 0;
    for (; frame < 75 * 60 && bomb == -1; ++frame) {
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        TrackFallingStores();
        for (const auto& [id, first] : released)
            if (first.carrier == lead) bomb = id;
    }
    ASSERT_NE(bomb, -1) << "the lead released no bomb";
    objects->objGetObject(lead)->SetInactive(1);
    FlightFrame(STRIKE_FRAME_SECONDS, false);
    ASSERT_EQ(objects->objGetObject(lead), nullptr) << "the lead was not handed back";
    auto* launch = Interface<MissileLaunchInterface>(bomb, OBJIF_MISSILE_LAUNCH);
    ASSERT_NE(launch, nullptr) << "the bomb went with its aircraft";
    double before[3];
    Position(bomb, before);
    for (int step = 0; step < 60; ++step) FlightFrame(STRIKE_FRAME_SECONDS, false);
    ASSERT_NE(objects->objGetObject(bomb), nullptr) << "the bomb struck within a second of its release";
    EXPECT_EQ(Interface<MissileLaunchInterface>(bomb, OBJIF_MISSILE_LAUNCH)->GetLauncherId(), -1);
    double after[3];
    Position(bomb, after);
    EXPECT_LT(after[2], before[2] - 4.9) << "the bomb stopped falling when its aircraft went";
    for (int step = 0; step < 30 * 60 && objects->objGetObject(bomb); ++step) FlightFrame(STRIKE_FRAME_SECONDS, false);
    EXPECT_EQ(objects->objGetObject(bomb), nullptr) << "the bomb never struck the ground";
}

// A strike at 2000 m whose initial point lies beyond its objective and aside from it, as a
// generated route puts it: the lead turns back through 150 degrees some 12 km from the far gun
// and has the rest of the way to roll level on the line before its bomb's throw of about 5 km
// calls for the release. It must not chase the point's swinging bearing round and round: it
// comes level on the line in time, its first bomb strikes by the gun and wrecks it.
TEST_F(StrikeFlightTest, ARunTurnedInWideAtItsInitialPointStillComesLevelOnTheLineAndStrikes) {
    std::string mission = STRIKE_MISSION;
    const std::string route = mission.substr(mission.find("Position=12100,-3000,300"),
                                             mission.find("[GroundMission001]") - mission.find("Position=12100,-3000,300"));
    mission.replace(mission.find(route), route.size(),
                    "Position=20000,-4000,2000\nHeading=0\nSpeed=250\nPilotTrainingStandard=NORMAL\n"
                    "Waypoint[01].Position=16000,20000,2000\nWaypoint[01].Command=INITIAL_POINT\n"
                    "Waypoint[02].Position=12000,9000,2000\nWaypoint[02].Command=OBJECTIVE_POINT\n"
                    "Waypoint[02].Objective=TRUE\n"
                    "Waypoint[03].Position=8000,-2000,2000\nWaypoint[03].Command=WAYPOINT\n");
    ASSERT_NO_FATAL_FAILURE(StartMission(mission));
    const int lead = result->statusEntries[1].memberIds[0], farGun = result->statusEntries[2].memberIds[0];
    double objective[3];
    Position(farGun, objective);
    int first = -1;
    bool struck = false;
    for (int frame = 0; frame < 240 * 60 && !struck; ++frame) {
        TrackFallingStores();
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        for (const auto& [id, from] : released)
            if (from.carrier == lead && (first == -1 || id < first)) first = id;
        struck = first != -1 && !objects->objGetObject(first);
    }
    ASSERT_NE(first, -1) << "the lead never released: it circled its objective";
    ASSERT_TRUE(struck) << "the lead's first bomb was still falling after four minutes";
    const Release& from = released[first];
    // Where it left: on the line to the gun, flying along it.
    const double toGun = std::atan2(objective[0] - from.aircraft.at[0], objective[1] - from.aircraft.at[1]);
    const double track = std::atan2(from.aircraft.velocity[0], from.aircraft.velocity[1]);
    const double off = std::remainder(track - toGun, 2.0 * M_PI);
    const std::array<double, 3>& at = fallen[first];
    const double miss = std::hypot(at[0] - objective[0], at[1] - objective[1]);
    std::printf("released %.0f m from the gun, track %.2f degrees off its bearing; struck %.1f m from it\n",
                std::hypot(objective[0] - from.aircraft.at[0], objective[1] - from.aircraft.at[1]), off * 180.0 / M_PI, miss);
    EXPECT_LT(std::fabs(off), 0.5 * M_PI / 180.0);
    EXPECT_LT(miss, 30.0);
    EXPECT_EQ(Logged(EVENT_OBJECT_DESTROYED, lead, farGun), STRIKE_BOMB) << "the far gun outlived the strike";
}

// The strike flight sent on an armed reconnaissance with its bombs, at 1200 m, its objective point
// 3 km east of the gun position: there the flight is turned loose on the ground, the lead is handed
// a gun and, below the level bomber's release height, bombs it level. Abeam the gun the run first
// opens the distance, then turns back and runs in at the gun, whose bearing swings as it closes. The
// run must come within 5 degrees of wings level on the line before its release point and let its
// bombs go: the heading hold of the run-in held 22 to 31 degrees of bank all the way in, so the
// release never came and the lead circled the gun for good.
TEST_F(StrikeFlightTest, ALevelBombingRunComesLevelOnTheLineAndReleases) {
    ASSERT_NO_FATAL_FAILURE(StartMissionChanged({
        {"Name=Anvil\nMissionType=STRIKE", "Name=Anvil\nMissionType=ARMED_RECON"},
        {"Position=12100,-3000,300", "Position=12100,-3000,1200"},
        {"Position=12100,1000,300", "Position=12100,1000,1200"},
        {"Position=12000,9000,300\nWaypoint[02]", "Position=15000,9000,1200\nWaypoint[02]"},
        {"Position=12000,20000,300", "Position=15000,20000,1200"}}));
    const int lead = result->statusEntries[1].memberIds[0];
    auto* command = Interface<ObjectCommandInterface>(lead, OBJIF_COMMAND);
    ASSERT_NE(command, nullptr);
    constexpr int PILOT_STATE = 58, LEVEL_BOMB = 28;
    bool levelBombing = false;
    int first = -1, frame = 0;
    float bank = 0.0f;
    for (; frame < 240 * 60 && first == -1; ++frame) {
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        TrackFallingStores();
        if (command->SendCommand(PILOT_STATE, -1, nullptr) == LEVEL_BOMB) levelBombing = true;
        for (const auto& [id, from] : released) {
            if (from.carrier != lead) continue;
            first = id;
            float angles[3];
            Interface<ObjectMotionInterface>(lead, OBJIF_MOTION)->GetAngles(angles);
            bank = angles[2];
        }
    }
    ASSERT_TRUE(levelBombing) << "the lead never bombed level";
    ASSERT_NE(first, -1) << "the lead's level-bombing run never released: it circled the gun banked";
    // Seen a frame after the release, which waits for less than 5 degrees.
    std::printf("the lead's first bomb left at %.1f s, %.1f degrees of bank a frame later\n", frame * STRIKE_FRAME_SECONDS,
                bank * 180.0 / M_PI);
    EXPECT_LT(std::fabs(bank), 5.5f * static_cast<float>(M_PI) / 180.0f);
    EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, lead, -1), STRIKE_BOMB);
}

// The strike flight sent on an armed reconnaissance, placed in the air 1 km short of its
// objective point, inside its radius of 1500 m (a start at the initial point of a short run-in).
// The route must not count the objective as passed on the first frame, before the lead's pilot
// ever thought there: it stays on it until the lead has taken up its attack, and the lead
// releases on the guns (the flight flew on along its route with its stores).
TEST_F(StrikeFlightTest, AnArmedReconnaissanceStartedInsideItsObjectivesRadiusStaysToAttack) {
    EXPECT_EQ(LeadsReleaseOnItsObjective("ARMED_RECON", "Position=12000,8000,1200", 120), STRIKE_BOMB)
        << "the lead flew on with its bombs";
}

// The strike flight placed in the air on its objective point itself, at 1200 m, as a generated
// defence suppression is when its planned time over the target is the very moment the mission
// begins (it flies a minute ahead of the sweep it supports, which starts at its initial point a
// minute out). A strike and a defence suppression both fly their release run on their lead's
// order: the route must not count the objective as passed on the first frame, before the lead's
// pilot ever thought there, so that the lead takes its run and releases (it flew on home along
// its route with its bombs).
class StartedOnItsObjectiveTest : public StrikeFlightTest, public testing::WithParamInterface<const char*> {};

TEST_P(StartedOnItsObjectiveTest, TheLeadStaysToFlyItsReleaseRun) {
    EXPECT_EQ(LeadsReleaseOnItsObjective(GetParam(), "Position=12000,9000,1200", 60), STRIKE_BOMB)
        << "the lead flew on with its bombs";
}

INSTANTIATE_TEST_SUITE_P(ReleaseRuns, StartedOnItsObjectiveTest, testing::Values("STRIKE", "SEAD"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A member of the strike flight claims an air contact on the way in, before the initial point: the
// formation grants it and turns the whole flight loose on the air, and a pilot turned loose takes
// the air sweep before any task of its route. Once the route comes to the objective the flight is
// called back: the lead flies its release run and the flight drops its bombs together. On that leg
// a further claim is refused, so that no contact turns the flight away from its run again (loosed
// for good, the lead flew over its objective on the sweep with its bombs aboard and released none).
TEST_F(StrikeFlightTest, AFlightTurnedLooseOnTheAirOnItsWayInStillFliesItsRunAndDrops) {
    ASSERT_NO_FATAL_FAILURE(StartMission(STRIKE_MISSION));
    const int strike[2] = {result->statusEntries[1].memberIds[0], result->statusEntries[1].memberIds[1]};
    auto* lead = Interface<ObjectCommandInterface>(strike[0], OBJIF_COMMAND);
    ASSERT_NE(lead, nullptr);
    constexpr int FORMATION_ID = 54, CLAIM = 51, PILOT_STATE = 58, RELEASE_RUN = 26, ROUTE = 1;
    auto* formation = Interface<ObjectCommandInterface>(lead->SendCommand(FORMATION_ID, -1, nullptr), OBJIF_COMMAND);
    ASSERT_NE(formation, nullptr);
    // The contact claimed: the player's aircraft far to the south-west (the formation does not ask
    // whose it is, only that no other member has it).
    int contact = msn->msnGetPlayerObjectId();
    bool ran = false, refused = true;
    for (int frame = 0; frame < 75 * 60; ++frame) {
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        if (frame == 60) {
            ASSERT_EQ(formation->SendCommand(CLAIM, strike[1], &contact), 1) << "the claim on the way in was refused";
            // Turned loose and not in a fight, the lead flies its route on the sweep.
            for (int step = 0; step < 60; ++step) FlightFrame(STRIKE_FRAME_SECONDS, false);
            ASSERT_EQ(lead->SendCommand(PILOT_STATE, -1, nullptr), ROUTE);
        }
        if (lead->SendCommand(PILOT_STATE, -1, nullptr) == RELEASE_RUN) {
            ran = true;
            if (formation->SendCommand(CLAIM, strike[1], &contact) != 0) refused = false;
        }
    }
    EXPECT_TRUE(ran) << "the lead never flew its release run: loosed on the air, it passed its objective";
    EXPECT_TRUE(refused) << "a claim on the run turned the flight loose again";
    int released[2] = {0, 0};
    for (int i = 0; i < result->eventCount; ++i)
        for (int m = 0; m < 2; ++m)
            if (result->events[i].type == EVENT_WEAPON_RELEASED && result->events[i].actor == strike[m]) {
                EXPECT_EQ(result->events[i].weapon, STRIKE_BOMB);
                ++released[m];
            }
    EXPECT_EQ(released[0], 3) << "the lead did not drop its stick of three";
    EXPECT_EQ(released[1], 3) << "the wingman did not drop with its lead";
}

// The strike with the player as the lead's wingman. Under ForceAIPilot his own pilot flies his
// aircraft the whole flight, and it drops its bomb with the flight on the lead's order as any
// member does; flown by the person (who here touches nothing) it drops only on his own trigger.
class PlayerWingmanStrikeTest : public StrikeFlightTest, public testing::WithParamInterface<bool> {
protected:
    bool ForceAIPilot() override { return GetParam(); }
};

TEST_P(PlayerWingmanStrikeTest, ThePlayersAircraftDropsOnTheLeadsOrderOnlyWhenItsOwnPilotFliesIt) {
    std::string mission = STRIKE_MISSION;
    const std::string comet = "PlayerMissionID=1\nPlayerPositionID=1";
    mission.replace(mission.find(comet), comet.size(), "PlayerMissionID=2\nPlayerPositionID=2");
    ASSERT_NO_FATAL_FAILURE(StartMission(mission));
    const int lead = result->statusEntries[1].memberIds[0], wingman = result->statusEntries[1].memberIds[1];
    ASSERT_EQ(msn->msnGetPlayerObjectId(), wingman);
    for (int frame = 0; frame < 75 * 60 && Logged(EVENT_WEAPON_RELEASED, lead, -1) == -2; ++frame)
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
    ASSERT_EQ(Logged(EVENT_WEAPON_RELEASED, lead, -1), STRIKE_BOMB) << "the lead released no bomb";
    for (int frame = 0; frame < 60; ++frame) FlightFrame(STRIKE_FRAME_SECONDS, false);
    float leadAt = -1.0f, playerAt = -1.0f;
    for (int i = 0; i < result->eventCount; ++i) {
        const MissionEvent& event = result->events[i];
        if (event.type != EVENT_WEAPON_RELEASED) continue;
        if (event.actor == lead) leadAt = event.time;
        if (event.actor == wingman) playerAt = event.time;
    }
    if (GetParam()) {
        EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, wingman, -1), STRIKE_BOMB) << "the player's aircraft released no bomb";
        EXPECT_EQ(playerAt, leadAt) << "the player's aircraft did not drop with its lead";
    } else {
        EXPECT_EQ(playerAt, -1.0f) << "the person's aircraft dropped on the lead's order";
    }
}

INSTANTIATE_TEST_SUITE_P(PilotOrPerson, PlayerWingmanStrikeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "ForceAIPilot" : "Person"; });

// The strike flight sent on an armed reconnaissance with its guns alone: the lead strafes the gun
// position, pulls out, climbs away to open the distance and comes round for the next pass, again
// and again. The come-round waits for the climb to pass the second-pass height, so that height must
// lie below the height the climb holds (the roll-in height): with the two equal, the altitude hold
// settled a few metres short and the lead flew on away from its target for good (a jet strafing
// a freighter came back 70 km later, straight through the hills on the coast).
TEST_F(StrikeFlightTest, AStrafingRunComesRoundForPassAfterPass) {
    ASSERT_NO_FATAL_FAILURE(StartMissionChanged({
        {"Name=Anvil\nMissionType=STRIKE\nLoadout=Strike\n", "Name=Anvil\nMissionType=ARMED_RECON\nLoadout=None\n"},
        {"Size=2\nFormationType=Flight\nPosition=12100,-3000,300", "Size=1\nFormationType=Flight\nPosition=12100,-3000,800"},
        {"Position=12100,1000,300", "Position=12100,1000,800"},
        {"Position=12000,9000,300\nWaypoint[02]", "Position=12000,9000,800\nWaypoint[02]"},
        {"Position=12000,20000,300", "Position=12000,20000,800"}}));
    const int lead = result->statusEntries[1].memberIds[0];
    auto* command = Interface<ObjectCommandInterface>(lead, OBJIF_COMMAND);
    ASSERT_NE(command, nullptr);
    constexpr int PILOT_STATE = 58, STRAFE = 31;
    // Beyond the second-pass range, then inside the roll-in range: the run in from the initial
    // point and two passes after it.
    constexpr double OUT = 4500.0, BACK = 3000.0;
    bool strafing = false, out = false;
    int comebacks = 0, firedBy[3] = {};
    double farthest = 0.0, lowest = 1e9;
    for (int frame = 0; frame < 240 * 60 && comebacks < 3; ++frame) {
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        ASSERT_NE(objects->objGetObject(lead), nullptr) << "the lead was lost at " << frame * STRIKE_FRAME_SECONDS << " s";
        if (command->SendCommand(PILOT_STATE, -1, nullptr) == STRAFE) strafing = true;
        if (!strafing) continue;
        double at[3];
        Position(lead, at);
        const double distance = std::hypot(at[0] - 12000.0, at[1] - 9000.0);
        farthest = std::fmax(farthest, distance);
        lowest = std::fmin(lowest, at[2]);
        if (distance > OUT) out = true;
        if (out && distance < BACK) {
            out = false;
            firedBy[comebacks++] = RoundsFiredBy(lead);
        }
    }
    ASSERT_TRUE(strafing) << "the lead never strafed";
    std::printf("the lead came back %d times, at most %.0f m from the guns, lowest %.0f m\n", comebacks, farthest, lowest);
    EXPECT_EQ(comebacks, 3) << "the lead flew away from its target after a pass";
    EXPECT_LT(farthest, 12000.0);
    EXPECT_GT(lowest, 50.0);
    // Each pass fires its burst at the guns. The first come-round is the run in from the initial
    // point; a pass lies between two come-rounds.
    EXPECT_EQ(firedBy[0], 0);
    for (int pass = 1; pass < comebacks; ++pass) {
        std::printf("pass %d: %d rounds\n", pass, firedBy[pass] - firedBy[pass - 1]);
        EXPECT_GT(firedBy[pass], firedBy[pass - 1]) << "pass " << pass << " fired no round";
    }
}

// An armed reconnaissance against a truck driving across the run at its road speed (22 m/s). The
// truck reports that velocity through its motion, where the pilot's rocket pass reads it to aim
// ahead of the truck, and the lead fires its first salvo at it. Where each rocket burst against
// the truck in the same frame is printed: the rockets of the demo's pods still burst well short of
// a truck, moving or parked (see docs/single-missions.md), so no hit is asserted.
TEST_F(StrikeFlightTest, TheRocketPassAtATruckOnTheRoadReadsItsRoadVelocityAndFires) {
    ASSERT_NE(objects->LoadObjectLibrary("Landmover"), -1);
    ASSERT_NO_FATAL_FAILURE(StartMissionChanged({
        {"Name=Anvil\nMissionType=STRIKE\nLoadout=Strike\n", "Name=Anvil\nMissionType=ARMED_RECON\nLoadout=Attack\n"},
        {"Size=2\nFormationType=Flight\nPosition=12100,-3000,300", "Size=1\nFormationType=Flight\nPosition=12100,-3000,1200"},
        {"Position=12100,1000,300", "Position=12100,1000,1200"},
        {"Position=12000,9000,300\nWaypoint[02]", "Position=12000,9000,1200\nWaypoint[02]"},
        {"Position=12000,20000,300", "Position=12000,20000,1200"},
        {"LandfixType=FlakGun\nName=Column1\nAlignment=ENEMY\nSize=1\nMobileObject=FALSE\nPosition=12000,9000,0\nHeading=90\nSpeed=0\n",
         "LandfixType=Truck\nName=Column1\nAlignment=ENEMY\nSize=1\nFormationType=Column\nMobileObject=TRUE\n"
         "Position=10000,9000,0\nHeading=90\nSpeed=22\nWaypoint[01].Position=30000,9000,0\nWaypoint[01].Speed=22\n"
         "Waypoint[01].Command=WAYPOINT\n"},
        {"LandfixType=FlakGun\nName=Column2\nAlignment=ENEMY\nSize=1\nMobileObject=FALSE\nPosition=12000,8850,0\n",
         "LandfixType=FlakGun\nName=Column2\nAlignment=ENEMY\nSize=1\nMobileObject=FALSE\nPosition=60000,60000,0\n"}}));
    const int lead = result->statusEntries[1].memberIds[0];
    const int truck = result->statusEntries[2].memberIds[0];
    std::map<int, std::array<double, 4>> rockets;  // last seen in flight: the rocket's x and y, the truck's
    double slowest = 1e9, fastest = 0.0;
    int frame = 0;
    for (; frame < 120 * 60; ++frame) {
        FlightFrame(STRIKE_FRAME_SECONDS, frame == 0);
        ASSERT_NE(objects->objGetObject(lead), nullptr);
        ASSERT_NE(objects->objGetObject(truck), nullptr);
        double truckAt[3];
        Position(truck, truckAt);
        float velocity[3];
        Interface<ObjectMotionInterface>(truck, OBJIF_MOTION)->GetVelocity(velocity);
        slowest = std::fmin(slowest, velocity[0]);
        fastest = std::fmax(fastest, std::hypot(velocity[0], velocity[1]));
        int flying = 0;
        for (int id : objects->LiveObjectsOfClass("Dartbody")) {
            auto* launch = Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH);
            GameObjectInterface* store = objects->objGetObject(id);
            if (!launch || launch->IsAttached() || !store || !store->IsActive() || launch->GetLauncherId() != lead) continue;
            double at[3];
            Position(id, at);
            rockets[id] = {at[0], at[1], truckAt[0], truckAt[1]};
            ++flying;
        }
        // The first salvo has burst.
        if (!rockets.empty() && flying == 0) break;
    }
    std::printf("the first salvo burst by t=%.1f s\n", frame * STRIKE_FRAME_SECONDS);
    // The truck drove east at its road speed the whole time, and said so.
    EXPECT_GT(slowest, 21.5);
    EXPECT_LT(fastest, 22.5);
    ASSERT_FALSE(rockets.empty()) << "the lead fired no rocket at the truck";
    EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, lead, -1), STRIKE_ROCKET) << "the lead's release was not its rockets";
    for (const auto& [id, s] : rockets)
        std::printf("rocket %d burst %.1f m east and %.1f m north of the truck\n", id, s[0] - s[2], s[1] - s[3]);
}
