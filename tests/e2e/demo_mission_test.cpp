// The demo mission (data/missions/Demo.MSN) flown unrendered in the host, as a flight session
// drives it: the test mode's mission control (the framework's own) reads the mission from a copy
// of the demo data, starts it, and the host's formation objects lead real Wingframe aircraft for
// 600 frames of the fixed clock while the mission's status is evaluated and its script runs; then
// the mission ends, is graded, and the pilot's file in the copy is updated. GFX, ENV (standard
// atmosphere), CTL and VMG are recording fakes; the ground is the world's flat ground.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/game_object.h"
#include "interfaces/hud.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_flight_host.h"
#include "tools/pilots/pilot_files.h"

namespace {

const std::filesystem::path DEMO_DATA = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";
constexpr int DEMO_FRAMES = 600;
constexpr float DEMO_FRAME_SECONDS = 1.0f / 60.0f;
constexpr int THROTTLE_ID = 104;

class DemoMissionTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        CopyDemoData({"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "missions", "pilots", "text"});
        if (armed) CopyDemoData({"Dartbody.ini", "Weapons"});
        // The player opens the throttle and leaves the stick alone; the other members fly the
        // stand-in pilot, which flies nothing.
        StartFakeHost(THROTTLE_ID);
        if (HasFatalFailure()) return;
        ASSERT_NE(objects->LoadObjectLibrary("Wingframe"), -1);
        if (armed) {
            ASSERT_NE(objects->LoadObjectLibrary("Dartbody"), -1);
        }
        LoadTestMissionMode();
    }
    void TearDown() override { StopFakeHost(); }

    void Frame(int frame) { FlightFrame(DEMO_FRAME_SECONDS, frame == 0); }
    // A little-endian whole number of the file.
    template <class T> static T NumberAt(const std::string& bytes, int offset) {
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
        return static_cast<T>(value);
    }
    std::string PilotFilePath() const { return folder->Path() + "/pilots/Demo.plt"; }
    // Inserts text into the copy's demo mission file after the first occurrence of after.
    void EditMission(const std::string& after, const std::string& text) {
        const std::string path = folder->Path() + "/missions/Demo.MSN";
        std::string mission = TemporaryFolder::Read(path);
        size_t at = mission.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        mission.insert(at + after.size(), text);
        std::ofstream(path, std::ios::trunc | std::ios::binary) << mission;
    }

    bool armed = false;  // the weapons library and the stores' data are loaded too
};

// The same mission with the weapons library, so the flights carry their loadouts.
class DemoMissionFightTest : public DemoMissionTest {
protected:
    DemoMissionFightTest() { armed = true; }
};

// The armed demo mission's in-flight map, drawn as the flight draws it in map mode: through a
// parallel camera at the player's aircraft looking straight down, north up, 50 km across (the
// flight's initial map size), after the frame. Markers and route icons are told apart by the
// file each texture was loaded from.
class DemoMapTest : public DemoMissionFightTest {
protected:
    void SetUp() override {
        DemoMissionFightTest::SetUp();
        camera.record.viewportRight = 640;
        camera.record.viewportBottom = 480;
        camera.record.fieldOfView = 90.0f;
        camera.record.aspect = 640.0f / 480.0f;
        camera.record.farDistance = 25000.0f;
        camera.record.nearDistance = 2500.0f;
        const float straightDown[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
        std::memcpy(camera.orientation, straightDown, sizeof straightDown);
        camera.parallel = true;
        camera.testsScreen = true;
        gfx.currentCamera = &camera;
    }
    void TearDown() override {
        gfx.currentCamera = nullptr;
        DemoMissionFightTest::TearDown();
    }
    // The map drawn with the camera over the player's aircraft; the files of the textures drawn,
    // rotated (markers) and upright (route icons).
    void DrawMap() {
        Position(msn->msnGetPlayerObjectId(), camera.eye);
        gfx.log.Clear();
        gfx.lineVertices.clear();
        gfx.log.SetRecording(true);
        msn->msnDrawMap();
        gfx.log.SetRecording(false);
        markers.clear();
        routeIcons.clear();
        for (const RecordedCall& call : gfx.log.Of("gfxDrawRotatedTexturePixels")) markers.push_back(File(call.Int(4)));
        for (const RecordedCall& call : gfx.log.Of("gfxDrawTexturePixels")) routeIcons.push_back(File(call.Int(4)));
    }
    std::string File(int64_t texture) {
        auto found = gfx.textureFiles.find(static_cast<int>(texture));
        return found == gfx.textureFiles.end() ? "(none)" : found->second;
    }
    int Count(const std::vector<std::string>& files, const char* file) {
        return static_cast<int>(std::count(files.begin(), files.end(), std::string(file)));
    }

    FakeCamera camera{CAMERA_PARALLEL};
    std::vector<std::string> markers, routeIcons;
};

}  // namespace

TEST_F(DemoMissionTest, TheDemoMissionFliesItsScriptRunsAndThePilotIsGraded) {
    const std::string pilotBefore = TemporaryFolder::Read(PilotFilePath());
    ASSERT_EQ(pilotBefore.size(), static_cast<size_t>(pilot_tools::PILOT_FILE_SIZE));
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(mission->aircraftMissions.count, 2);
    // The briefing comes from the summary template and its texts, the bandits named by callsign.
    msn->msnMakeMissionSummary();
    std::printf("%s\n", mission->summary);
    EXPECT_NE(std::strstr(mission->summary, "Enemy fighters of EMBER flight are expected from the north."), nullptr);

    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    ASSERT_EQ(result->statusCount, 2);
    const int flightClass = objects->objGetClassId("AircraftFormation");
    const int aircraftClass = objects->objGetClassId("Wingframe");
    // Both flights are formations of two real aircraft, at their placed positions.
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        const MissionStatusEntry& entry = result->statusEntries[e];
        ASSERT_NE(entry.formationId, -1);
        EXPECT_EQ(objects->ClassOf(entry.formationId), flightClass);
        EXPECT_EQ(entry.initialMembers, 2);
        EXPECT_EQ(entry.rule, 2);
        auto* flight = static_cast<AircraftMission*>(e == 0 ? mission->aircraftMissions.head->item
                                                            : mission->aircraftMissions.head->next->item);
        for (int m = 0; m < 2; ++m) {
            ASSERT_NE(entry.memberIds[m], -1);
            EXPECT_EQ(objects->ClassOf(entry.memberIds[m]), aircraftClass);
            double at[3];
            Position(entry.memberIds[m], at);
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis], flight->members[m].position[axis], 0.01);
        }
    }
    const int player = msn->msnGetPlayerObjectId();
    // The player flies on the wing of the patrol's lead, an AI pilot.
    EXPECT_EQ(player, result->statusEntries[0].memberIds[1]);
    EXPECT_EQ(objects->objGetPlayerObject(), player);
    // Naming the player's object hands it the person's controls; the wingman flies its own pilot.
    const int playerFlag = objects->objGetObjectFlag("PLAYEROBJECT");
    EXPECT_NE(objects->objGetObject(player)->GetFlags() & playerFlag, 0);
    EXPECT_EQ(objects->objGetObject(result->statusEntries[0].memberIds[0])->GetFlags() & playerFlag, 0);

    for (int frame = 0; frame < DEMO_FRAMES; ++frame) {
        Frame(frame);
        if (frame % 60 == 59) {
            double lead[3], bandit[3];
            Position(player, lead);
            Position(result->statusEntries[1].memberIds[0], bandit);
            std::printf("t=%4.1f s  lead (%7.0f, %7.0f, %6.0f) m  bandit (%7.0f, %7.0f, %6.0f) m  patrol %d\n",
                        msn->msnGetMissionTime(), lead[0], lead[1], lead[2], bandit[0], bandit[1], bandit[2],
                        result->statusEntries[0].status);
        }
    }
    // The clock runs from the frame after the first.
    EXPECT_NEAR(msn->msnGetMissionTime(), (DEMO_FRAMES - 1) * DEMO_FRAME_SECONDS, 1e-3f);
    // The lead reached its first waypoint, the bandits were called on the way, and the script
    // decided the patrol.
    EXPECT_EQ(Interface<ObjectCommandInterface>(result->statusEntries[0].formationId, OBJIF_COMMAND)->GetWaypointIndex(), 1);
    // the player's aircraft shows its pilot's waypoint lines too; the script's lines come once
    // each, in order
    std::vector<std::string> scripted;
    for (const std::string& text : host->Messages().Shown())
        if (text == "Tally-ho" || text == "Patrol-established") scripted.push_back(text);
    EXPECT_EQ(scripted, (std::vector<std::string>{"Tally-ho", "Patrol-established"}));
    EXPECT_EQ(result->statusEntries[0].status, 1);
    EXPECT_EQ(result->statusEntries[1].status, 0);
    EXPECT_EQ(result->statusEntries[0].liveMembers, 2);

    msn->msnEndMission();
    EXPECT_EQ(result->resultCode, 2);
    EXPECT_EQ(result->score, 1000);
    std::printf("result %d, score %d\n", result->resultCode, result->score);
    ASSERT_EQ(msn->msnUpdatePilotRecord(), 1);
    const std::string pilotAfter = TemporaryFolder::Read(PilotFilePath());
    ASSERT_EQ(pilotAfter.size(), pilotBefore.size());
    using namespace pilot_tools::offsets;
    EXPECT_EQ(NumberAt<int16_t>(pilotAfter, SINGLE_PLAYER + MISSIONS), 1);
    EXPECT_EQ(NumberAt<int16_t>(pilotAfter, SINGLE_PLAYER + SUCCESSFUL_MISSIONS), 1);
    EXPECT_EQ(NumberAt<int16_t>(pilotAfter, SINGLE_PLAYER + FLIGHT_SECONDS), 9);  // 9.98 s alive, whole seconds
    EXPECT_EQ(NumberAt<int32_t>(pilotAfter, SINGLE_PLAYER + SCORE), 1000);
    EXPECT_EQ(pilotAfter.substr(LAST_NAME, 5), std::string("Vance"));
    EXPECT_FALSE(std::filesystem::exists(PilotFilePath() + ".tmp"));
    // The flight's unload takes the controls back from the player's aircraft.
    msn->msnStopMission();
    started = false;
    EXPECT_EQ(objects->objGetPlayerObject(), -1);
    EXPECT_EQ(objects->objGetObject(player)->GetFlags() & playerFlag, 0);
    // Only the copy changed.
    EXPECT_EQ(TemporaryFolder::Read((DEMO_DATA / "pilots" / "Demo.plt").string()), pilotBefore);
}

// The player selects the first air-to-air store, takes the nearest bandit as target (the head-up
// display names it) and releases:
// the radar missile leaves the wing, flies to the bandit head-on and destroys it; the kill is the
// player's in the event log, the graded result and the pilot's file.
TEST_F(DemoMissionFightTest, ThePlayersRadarMissileDestroysTheNearestBandit) {
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    const int player = msn->msnGetPlayerObjectId();
    const int bandits[2] = {result->statusEntries[1].memberIds[0], result->statusEntries[1].memberIds[1]};
    auto* controls = Interface<PlayerControlInterface>(player, OBJIF_PLAYER_CONTROL);
    ASSERT_NE(controls, nullptr);
    auto damageOf = [&](int id) {
        auto* damage = Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
        return damage ? damage->GetDamageState() : DamageState::REMOVED;
    };
    int destroyedAt = -1;
    for (int frame = 0; frame < 1800 && destroyedAt == -1; ++frame) {
        if (frame == 5) {
            EXPECT_NE(controls->TriggerControl("NEXT_AIR_WEAPON"), -1);
            EXPECT_NE(controls->TriggerControl("NEAREST_AIR_TARGET"), -1);
        }
        if (frame == 8) {
            // The host's head-up display shows the player's speed and the target with its range.
            ASSERT_TRUE(host->Modules().dllLoadModule("HeadUpDisplay"));
            auto* hud = static_cast<HeadUpDisplayInterface*>(host->Registry().Find("HUD"));
            ASSERT_NE(hud, nullptr);
            hud->hudInit("");
            gfx.log.Clear();
            gfx.log.SetRecording(true);
            hud->hudDraw();
            gfx.log.SetRecording(false);
            hud->hudExit();
            // Each line is drawn nine times: its dark outline one pixel off in eight directions,
            // then the line itself.
            std::vector<std::string> lines;
            std::vector<int> draws;
            for (const RecordedCall& call : gfx.log.Calls())
                if (call.name == "gfxDrawText") {
                    if (lines.empty() || lines.back() != call.Text(0)) {
                        lines.push_back(call.Text(0));
                        draws.push_back(0);
                    }
                    ++draws.back();
                }
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(draws, (std::vector<int>{9, 9, 9}));
            // Every value in the units of the jet's dials, each labelled: feet, knots, nautical miles.
            EXPECT_EQ(lines[0].rfind("ALT 0 FT  HDG ", 0), 0u) << lines[0];
            EXPECT_EQ(lines[1].rfind("SPD ", 0), 0u) << lines[1];
            ASSERT_GE(lines[1].size(), 3u);
            EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " KT") << lines[1];
            auto* motion = Interface<ObjectMotionInterface>(player, OBJIF_MOTION);
            ASSERT_NE(motion, nullptr);
            float velocity[3];
            motion->GetVelocity(velocity);
            double knots = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]) *
                           3600.0 / 1852.0;
            EXPECT_NEAR(std::atof(lines[1].c_str() + 4), knots, 0.5) << lines[1];
            EXPECT_EQ(lines[2].rfind("TGT EMBER ", 0), 0u) << lines[2];
            ASSERT_GE(lines[2].size(), 3u);
            EXPECT_EQ(lines[2].substr(lines[2].size() - 3), " NM") << lines[2];
            EXPECT_TRUE(host->Modules().dllUnloadModule("HeadUpDisplay"));
        }
        if (frame == 10) {
            EXPECT_NE(controls->TriggerControl("RELEASE_WEAPON"), -1);
        }
        Frame(frame);
        if (damageOf(bandits[0]) >= DamageState::DESTROYED) destroyedAt = frame;
    }
    ASSERT_NE(destroyedAt, -1) << "the nearest bandit outlived the missile";
    std::printf("bandit destroyed at t=%.1f s\n", msn->msnGetMissionTime());
    // The launch, the hit and the kill, each the player's.
    const int skylance = 0;  // the first record of the demo weapons
    auto logged = [&](uint32_t type, int second) {
        for (int i = 0; i < result->eventCount; ++i)
            if (result->events[i].type == type && result->events[i].actor == player && result->events[i].second == second)
                return result->events[i].weapon;
        return -2;
    };
    EXPECT_EQ(logged(EVENT_WEAPON_RELEASED, bandits[0]), skylance);
    EXPECT_EQ(logged(EVENT_WEAPON_IMPACT, bandits[0]), skylance);
    EXPECT_EQ(logged(EVENT_OBJECT_DESTROYED, bandits[0]), skylance);
    EXPECT_LT(damageOf(bandits[1]), DamageState::DESTROYED);

    msn->msnEndMission();
    EXPECT_EQ(result->members[1].airKills, 1);  // the player flies second in the flight
    ASSERT_EQ(msn->msnUpdatePilotRecord(), 1);
    using namespace pilot_tools::offsets;
    EXPECT_EQ(NumberAt<int16_t>(TemporaryFolder::Read(PilotFilePath()), SINGLE_PLAYER + AIR_KILLS), 1);
}

// Every aircraft flies its AI pilot (the demo options force it), the player's own on its route.
// As the flights meet head-on, the bandits' pilots see the player's flight, take one of its
// aircraft as their target and fly an attack at it (their pilot's state, asked as the host's
// commands ask it, is a gun or missile attack). In the demo as it stands both jets of the patrol
// fire their radar missiles first and that volley kills both bandits before either can fly an
// attack; so in this test's copy of the data the patrol carries no stores (its guns only), and
// the bandits live to reach their attack.
TEST_F(DemoMissionFightTest, TheBanditsPilotsTargetAndAttackThePlayersFlight) {
    EditMission("[AircraftMission001]", "\nLoadout=None");
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    const MissionStatusEntry& friends = result->statusEntries[0];
    const MissionStatusEntry& bandits = result->statusEntries[1];
    constexpr int PILOT_STATE = 58;  // the command that answers the AI pilot's state
    constexpr int FIRST_ATTACK_STATE = 5, LAST_ATTACK_STATE = 9;  // gun, rockets, three missile kinds
    bool targeted = false, attacked = false;
    for (int frame = 0; frame < 5400 && !(targeted && attacked); ++frame) {
        Frame(frame);
        for (int m = 0; m < 2; ++m) {
            auto* command = Interface<ObjectCommandInterface>(bandits.memberIds[m], OBJIF_COMMAND);
            if (!command) continue;
            int target = command->GetTargetId();
            if (target != -1 && (target == friends.memberIds[0] || target == friends.memberIds[1])) targeted = true;
            int state = command->SendCommand(PILOT_STATE, -1, nullptr);
            if (state >= FIRST_ATTACK_STATE && state <= LAST_ATTACK_STATE) attacked = true;
        }
    }
    EXPECT_TRUE(targeted) << "no bandit took an aircraft of the player's flight as its target";
    EXPECT_TRUE(attacked) << "no bandit flew an attack";
}

// Both flights fly their AI pilots. A pilot closes on the other flight and, once its target is in
// its firing cone, releases a weapon: the world's event record holds the rounds fired or the
// store released, with that pilot's aircraft as actor. The patrol's lead fires first (the
// player's aircraft, flown by its AI pilot, fires too, but is not counted here); the bandits do
// not get to fire in the demo: the patrol's first volley of radar missiles kills both.
TEST_F(DemoMissionFightTest, AnAIPilotReleasesAWeaponAtTheOtherFlight) {
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    const int lead = result->statusEntries[0].memberIds[0];
    const int player = msn->msnGetPlayerObjectId();
    auto released = [&]() {
        for (int i = 0; i < result->eventCount; ++i) {
            const MissionEvent& event = result->events[i];
            if ((event.type == EVENT_ROUNDS_FIRED || event.type == EVENT_WEAPON_RELEASED) && event.actor != player)
                return event.actor;
        }
        return -1;
    };
    int firstRelease = -1;
    for (int frame = 0; frame < 5400 && firstRelease == -1; ++frame) {
        Frame(frame);
        firstRelease = released();
    }
    ASSERT_NE(firstRelease, -1) << "no AI pilot released a weapon within 90 s";
    std::printf("first release by an AI pilot at t=%.1f s\n", msn->msnGetMissionTime());
    EXPECT_EQ(firstRelease, lead);
}

// The patrol's lead is an AI pilot (the player flies on its wing). When the bandits come within
// its sight it claims one, turns its flight loose on the air and flies a missile attack at it,
// and its radar missile shoots the bandit down within the demo's minute of flight; the kill is
// the lead's in the event record.
TEST_F(DemoMissionFightTest, ThePatrolsLeadAttacksABanditInRangeAndShootsItDown) {
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    const int lead = result->statusEntries[0].memberIds[0];
    const int bandits[2] = {result->statusEntries[1].memberIds[0], result->statusEntries[1].memberIds[1]};
    ASSERT_NE(lead, msn->msnGetPlayerObjectId());
    auto* command = Interface<ObjectCommandInterface>(lead, OBJIF_COMMAND);
    ASSERT_NE(command, nullptr);
    constexpr int PILOT_STATE = 58;
    constexpr int FIRST_ATTACK_STATE = 5, LAST_ATTACK_STATE = 9;
    constexpr int AIR_SWEEP = 2;
    int attackedAt = -1, attacked = -1;
    double rangeAtAttack = 0.0;
    auto destroyedBandit = [&]() {
        for (int i = 0; i < result->eventCount; ++i)
            if (result->events[i].type == EVENT_OBJECT_DESTROYED && result->events[i].actor == lead &&
                (result->events[i].second == bandits[0] || result->events[i].second == bandits[1]))
                return result->events[i].second;
        return -1;
    };
    int destroyed = -1;
    for (int frame = 0; frame < 3600 && destroyed == -1; ++frame) {
        Frame(frame);
        int state = command->SendCommand(PILOT_STATE, -1, nullptr);
        int target = command->GetTargetId();
        if (attackedAt == -1 && state >= FIRST_ATTACK_STATE && state <= LAST_ATTACK_STATE &&
            (target == bandits[0] || target == bandits[1])) {
            attackedAt = frame;
            attacked = target;
            EXPECT_EQ(command->GetTask(nullptr), AIR_SWEEP);
            double from[3], to[3];
            Position(lead, from);
            Position(target, to);
            rangeAtAttack = std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) +
                                      (to[2] - from[2]) * (to[2] - from[2]));
        }
        destroyed = destroyedBandit();
    }
    ASSERT_NE(attackedAt, -1) << "the patrol's lead never attacked a bandit";
    std::printf("the lead attacks at t=%.1f s from %.0f m; bandit destroyed at t=%.1f s\n",
                attackedAt * DEMO_FRAME_SECONDS, rangeAtAttack, msn->msnGetMissionTime());
    // Within its sight of the bandit's type (0.6 of its visible distance of 7000 m).
    EXPECT_LT(rangeAtAttack, 4200.0);
    ASSERT_NE(destroyed, -1) << "no bandit was shot down by the lead within a minute";
    EXPECT_EQ(destroyed, attacked);
}

// After its kill the lead fights on: the player's aircraft on its wing still holds the falling
// bandit as its target, but the player's aircraft holds its target for the person, so what it
// holds bars no claim of the flight's, and the lead claims the bandit left and attacks it. That bandit has turned on
// the lead. Who wins the fight that follows hangs on every shot before it (in the demo the
// player's missile, already on its way, downs that bandit as the lead takes it on), so it is not
// this test's; whoever wins, no store ever leaves the bandits within the minute: they carry guns
// only.
TEST_F(DemoMissionFightTest, AfterItsKillTheLeadTakesOnTheBanditLeft) {
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    const int patrol[2] = {result->statusEntries[0].memberIds[0], result->statusEntries[0].memberIds[1]};
    const int bandits[2] = {result->statusEntries[1].memberIds[0], result->statusEntries[1].memberIds[1]};
    const int player = msn->msnGetPlayerObjectId();
    ASSERT_EQ(player, patrol[1]);
    auto* lead = Interface<ObjectCommandInterface>(patrol[0], OBJIF_COMMAND);
    ASSERT_NE(lead, nullptr);
    auto isBandit = [&](int id) { return id == bandits[0] || id == bandits[1]; };
    constexpr int PILOT_STATE = 58, AIR_SWEEP = 2;
    constexpr int FIRST_ATTACK_STATE = 5, CLOSE_PURSUIT = 11;  // the gun attack up to close pursuit
    int killed = -1, takenOn = -1;
    bool heldTheLead[2] = {false, false};  // each bandit, at some frame up to the lead's attack on the one left
    for (int frame = 0; frame < 3600 && takenOn == -1; ++frame) {
        Frame(frame);
        for (int m = 0; m < 2; ++m)
            if (auto* bandit = Interface<ObjectCommandInterface>(bandits[m], OBJIF_COMMAND))
                heldTheLead[m] = heldTheLead[m] || bandit->GetTargetId() == patrol[0];
        for (int i = 0; i < result->eventCount && killed == -1; ++i)
            if (result->events[i].type == EVENT_OBJECT_DESTROYED && result->events[i].actor == patrol[0] &&
                isBandit(result->events[i].second))
                killed = result->events[i].second;
        if (killed == -1) continue;
        const int other = killed == bandits[0] ? bandits[1] : bandits[0];
        int state = lead->SendCommand(PILOT_STATE, -1, nullptr);
        if (lead->GetTargetId() == other && state >= FIRST_ATTACK_STATE && state <= CLOSE_PURSUIT) {
            takenOn = frame;
            EXPECT_EQ(lead->GetTask(nullptr), AIR_SWEEP);
        }
    }
    ASSERT_NE(killed, -1) << "the lead shot no bandit down within a minute";
    ASSERT_NE(takenOn, -1) << "the lead did not take on the bandit left";
    std::printf("the lead takes on the bandit left at t=%.1f s\n", msn->msnGetMissionTime());
    EXPECT_TRUE(heldTheLead[killed == bandits[0] ? 1 : 0]) << "the bandit left never turned on the lead";
    for (int frame = takenOn + 1; frame < 3600; ++frame) Frame(frame);
    for (int i = 0; i < result->eventCount; ++i) {
        const MissionEvent& event = result->events[i];
        EXPECT_FALSE(event.type == EVENT_WEAPON_RELEASED && isBandit(event.actor)) << "a store left a bandit";
    }
}

// The lead took the player's aircraft as its wingman: once that aircraft, shot down, is removed
// (and freed), the lead's pilot must let go of it without following its old pointer.
TEST_F(DemoMissionFightTest, TheLeadLetsGoOfItsShotDownWingmanOnceItIsRemoved) {
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    const int lead = result->statusEntries[0].memberIds[0];
    const int shotDown = msn->msnGetPlayerObjectId();
    ASSERT_EQ(shotDown, result->statusEntries[0].memberIds[1]);
    for (int frame = 0; frame < 600; ++frame) Frame(frame);
    auto* damage = Interface<ObjectDamageInterface>(shotDown, OBJIF_DAMAGE);
    ASSERT_NE(damage, nullptr);
    damage->SetDamageState(DamageState::DESTROYED);
    int removedAt = -1;
    for (int frame = 600; frame < 600 + 3600 && (removedAt == -1 || frame < removedAt + 120); ++frame) {
        Frame(frame);
        if (removedAt == -1 && !objects->objGetObject(shotDown)) removedAt = frame;
    }
    EXPECT_NE(removedAt, -1) << "the shot-down aircraft was never removed";
    EXPECT_NE(objects->objGetObject(lead), nullptr);
}

// A friendly flight flying 900 m above the player's, 4 km off, gets a friend's marker beside the
// player's own; the bandits, 15 km north and not yet identified, get none. The player's route
// shows from its first waypoint: a waypoint, the patrol point (the target) and a waypoint, the
// patrol point 500 m above the player's height. Once a pilot of the patrol has identified a
// bandit, the bandits' flight gets an enemy's marker. The map's icons are the demo's own, loaded
// from the flight folder.
TEST_F(DemoMapTest, AFriendlyFlightIsMarkedAndTheBanditsOnlyOnceIdentified) {
    EditMission("[Callsign]",
                "\n[AircraftMission003]\nAircraftType=Stormwing\nNation=Northland\nName=Gale\nMissionType=CAP\n"
                "Alignment=FRIENDLY\nSize=2\nFormationType=Flight\nPosition=16000,4000,3900\nHeading=0\nSpeed=200\n"
                "Texture=Grey\nSquadron=Northwind\nPilotTrainingStandard=NORMAL\n"
                "Waypoint[01].Position=16000,20000,3900\nWaypoint[01].Command=WAYPOINT\n\n");
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    ASSERT_EQ(result->statusCount, 3);
    const int identified = objects->objGetObjectFlag("IDENTIFIED");
    GameObjectInterface* bandits = objects->objGetObject(result->statusEntries[1].formationId);
    ASSERT_NE(bandits, nullptr);

    Frame(0);
    DrawMap();
    EXPECT_EQ(bandits->GetFlags() & identified, 0);
    EXPECT_EQ(markers, (std::vector<std::string>{"MapIcons\\Friendly.tga", "MapIcons\\Friendly.tga"}));
    EXPECT_EQ(routeIcons, (std::vector<std::string>{"MapIcons\\Waypoint.tga", "MapIcons\\Target.tga",
                                                    "MapIcons\\Waypoint.tga"}));
    // The route's lines run on the screen plane (the screen y in z) from the player's marker to
    // each waypoint's icon in turn.
    std::vector<RecordedCall> placed = gfx.log.Of("gfxDrawRotatedTexturePixels");
    std::vector<RecordedCall> waypoints = gfx.log.Of("gfxDrawTexturePixels");
    ASSERT_EQ(placed.size(), 2u);
    ASSERT_EQ(waypoints.size(), 3u);
    ASSERT_EQ(gfx.lineVertices.size(), 6u);
    for (size_t v = 0; v < gfx.lineVertices.size(); ++v) {
        SCOPED_TRACE(v);
        const RecordedCall& icon = v == 0 ? placed.back() : waypoints[(v - 1) / 2];
        EXPECT_NEAR(gfx.lineVertices[v].x, icon.Int(0) + icon.Int(2) / 2, 1.0f);
        EXPECT_NEAR(gfx.lineVertices[v].z, icon.Int(1) + icon.Int(3) / 2, 1.0f);
    }

    int seen = -1;
    for (int frame = 1; frame < 3600 && seen == -1; ++frame) {
        Frame(frame);
        if (bandits->GetFlags() & identified) seen = frame;
    }
    ASSERT_NE(seen, -1) << "no bandit was identified within a minute";
    DrawMap();
    EXPECT_EQ(Count(markers, "MapIcons\\Enemy.tga"), 1);
    EXPECT_EQ(Count(markers, "MapIcons\\Friendly.tga"), 2);

    // Every icon of the map is named and its picture lies in the demo's flight folder.
    std::vector<std::string> icons;
    for (const auto& [id, file] : gfx.textureFiles)
        if (file.rfind("MapIcons\\", 0) == 0) icons.push_back(file);
    EXPECT_EQ(icons.size(), 7u);
    for (std::string file : icons) {
        std::replace(file.begin(), file.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::is_regular_file(DEMO_DATA / "Flight" / file)) << file;
    }
}

// A scrambling player flight shows no route: neither its lines nor its waypoints; the player's
// own marker stays.
TEST_F(DemoMapTest, AScramblingPlayerFlightShowsNoRoute) {
    EditMission("Name=Comet\n", "MissionSubType=SCRAMBLE\n");
    ASSERT_TRUE(msn->msnLoadMission("Demo"));
    StartFlight();
    Frame(0);
    DrawMap();
    EXPECT_EQ(gfx.log.Count("gfxAddLineVertices"), 0);
    EXPECT_TRUE(routeIcons.empty());
    EXPECT_EQ(markers, std::vector<std::string>{"MapIcons\\Friendly.tga"});
}
