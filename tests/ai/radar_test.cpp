// The aircraft radar and the pilot's look-out: the radar equation, sweeps, following and locking,
// mode changes and the avionics mirror of a player-flown aircraft, against recording OBJ, WLD,
// MSN and AVN and fake aircraft.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/mission_records.h"
#include "objects/aircraft/ai/aircraft_radar.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "tests/support/fake_avn.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_wld.h"

namespace {

// 1024 m makes the fourth power of the distance 2^40, so a cross-section of k gives a return of
// exactly k from a power of 2^40.
constexpr double RADAR_TEST_DISTANCE = 1024.0;
constexpr float POWER_FOR_UNIT_RETURN = 1099511627776.0f;
constexpr int OWN_ID = 1;
constexpr int TARGET_ID = 2;

class RadarTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
        std::memset(&g_AircraftLibrary, 0, sizeof g_AircraftLibrary);
        g_ObjectLibrary.obj = &objects;
        g_ObjectLibrary.wld = &world;
        g_ObjectLibrary.msn = &mission;
        g_ObjectLibrary.flags.air = objects.objGetObjectFlag("AIR");
        g_ObjectLibrary.flags.detected = objects.objGetObjectFlag("DETECTED");
        g_ObjectLibrary.flags.identified = objects.objGetObjectFlag("IDENTIFIED");
        g_ObjectLibrary.flags.remoteObject = objects.objGetObjectFlag("REMOTEOBJECT");
        std::memset(&state, 0, sizeof state);
        state.body = &body;
        state.self = &self;
        state.dt = 0.5f;
        self.Register(objects, OWN_ID);
        body.position[2] = 3000.0;
        target.Register(objects, TARGET_ID);
        target.flags = g_ObjectLibrary.flags.air;
        PlaceTarget(0.0, RADAR_TEST_DISTANCE, 0.0);

        data = AircraftDetectSystemData{};
        data.flags = DETECT_AIR_INTERCEPT_RADAR;
        data.azimuthLimit = data.elevationLimit = 1.0471976f;
        data.searchTime = 1.0f;
        data.searchRange = data.trackRange = 20000.0f;
        data.searchPower = data.trackPower = POWER_FOR_UNIT_RETURN;
        data.trackTime = 1.0f;
        data.maxVisibleDistance = 8000.0f;
    }
    void TearDown() override {
        std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
        std::memset(&g_AircraftLibrary, 0, sizeof g_AircraftLibrary);
    }

    // Relative to the radar, world axes (the radar looks north, level).
    void PlaceTarget(double x, double y, double z) {
        target.position[0] = body.position[0] + x;
        target.position[1] = body.position[1] + y;
        target.position[2] = body.position[2] + z;
    }
    void StartRadar(int mode) {
        radar.Init(&state, &data);
        radar.searchTimer = 0.0f;
        radar.SetMode(mode);
    }
    int DetectionEvents(uint32_t type) {
        int count = 0;
        for (const MissionEvent& event : mission.events) count += event.type == type;
        return count;
    }

    Host host{TestHostSettings()};
    FakeObjectManager objects;
    FakeWorld world;
    FakeMissionControl mission;
    RigidBodyClass body;
    UnitState state;
    FakeUnitObject self, target;
    AircraftDetectSystemData data;
    AircraftRadarClass radar;
};

TEST_F(RadarTest, ReturnIsHeldWithinZeroAndTheCeiling) {
    EXPECT_FLOAT_EQ(ComputeRadarReturn(0.5f, 3.0f, 10.0f), 30.0f);  // within a metre: no spreading
    EXPECT_FLOAT_EQ(ComputeRadarReturn(4.0f, 1.0f, 1600.0f), 100.0f);
    EXPECT_FLOAT_EQ(ComputeRadarReturn(4.0f, 1.0f, 4800.0f), 120.0f);
    EXPECT_FLOAT_EQ(ComputeRadarReturn(4.0f, -1.0f, 4800.0f), 0.0f);
    // A cross-section of 1 at the radar's range returns a quarter of (0.005 strength + 0.5).
    EXPECT_FLOAT_EQ(ComputeRadarReturn(1.0e8f, 1.0f, ComputeRadarPower(1.0e4f, 100.0f)), 0.25f);
}

struct TrackCase {
    const char* name;
    double x, y, z;  // target relative to the radar
    bool air;
    float heightAboveGround;
    bool doppler;
    float deceptiveJamming;
    int lineOfSight;
    float expected;
};

TEST_F(RadarTest, TrackReturnByGeometryClutterAndJamming) {
    const double d = RADAR_TEST_DISTANCE;
    // Below the radar the offset's vertical part is small beside 1024 m, so the distance is that
    // of the table's position.
    const TrackCase cases[] = {
        {"dead ahead", 0, d, 0, true, 5000, false, 0, 1, 100.0f},
        {"exactly at the track range", 0, 20000, 0, true, 5000, false, 0, 1, 0.0f},
        {"behind", 0, -d, 0, true, 5000, false, 0, 1, 0.0f},
        {"outside the azimuth limit", d * 2, d * 1, 0, true, 5000, false, 0, 1, 0.0f},
        {"hidden by the ground", 0, d, 0, true, 5000, false, 0, 0, 0.0f},
        {"low aircraft below the radar", 0, d, -1, true, 250, false, 0, 1, 25.0f},
        {"low aircraft, Doppler radar", 0, d, -1, true, 250, true, 0, 1, 100.0f},
        {"ground object below the radar", 0, d, -1, false, 0, false, 0, 1, 100.0f},
        {"low aircraft above the radar", 0, d, 1, true, 250, false, 0, 1, 100.0f},
        {"deceptive jammer", 0, d, 0, true, 5000, false, 30, 1, 70.0f},
        {"jammed down to 1", 0, d, 0, true, 5000, false, 99, 1, 0.0f},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        data.flags = DETECT_AIR_INTERCEPT_RADAR | (c.doppler ? DETECT_DOPPLER_LOOKDOWN : 0u);
        target.flags = c.air ? g_ObjectLibrary.flags.air : 0;
        target.radarCrossSection = 100.0f;
        target.transmitting = c.deceptiveJamming > 0.0f;
        target.noiseJamming = 1000.0f;  // never used by a track
        target.deceptiveJamming = c.deceptiveJamming;
        target.answers.Set("GetFloatValue", c.heightAboveGround);
        world.answers.Set("wldHasLineOfSight", c.lineOfSight);
        PlaceTarget(c.x, c.y, c.z);
        radar.Init(&state, &data);
        float e = radar.TrackReturn(&target);
        if (c.expected == 0.0f)
            EXPECT_EQ(e, 0.0f);
        else
            EXPECT_NEAR(e, c.expected, c.expected * 1e-5f);
    }
}

struct SweepCase {
    const char* name;
    float crossSection;       // the return, at 1024 m
    std::initializer_list<double> draws;
    bool detected;
};

TEST_F(RadarTest, SweepDetectsByAChanceOfTheReturn) {
    const SweepCase cases[] = {
        {"a return of exactly 1", 1.0f, {}, false},
        {"a return of 50, draw 50", 50.0f, {50}, true},
        {"a return of 50, draw 51", 50.0f, {51}, false},
        {"a return of 100 whatever the draw", 100.0f, {}, true},
        {"a return of 200, capped", 200.0f, {}, true},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        mission.events.clear();
        target.flags = g_ObjectLibrary.flags.air;
        target.log.Clear();
        target.radarCrossSection = c.crossSection;
        StartRadar(RADAR_MODE_SEARCH);
        host.Random().Script(c.draws);
        radar.Update();  // 0.5 s: not yet
        EXPECT_EQ(radar.contact, nullptr);
        radar.Update();  // 1.0 s is not past the sweep time either
        EXPECT_EQ(radar.contact, nullptr);
        radar.Update();
        EXPECT_EQ(host.Random().ScriptedLeft(), 0u);
        EXPECT_EQ(radar.contact != nullptr, c.detected);
        EXPECT_EQ(target.log.Count("ReceiveRadio"), c.detected ? 1 : 0);
        EXPECT_EQ(DetectionEvents(EVENT_DETECTED), c.detected ? 1 : 0);
        EXPECT_EQ(radar.trackState, TRACK_SEARCH);
        EXPECT_FLOAT_EQ(radar.searchTimer, 0.5f);
    }
}

TEST_F(RadarTest, TargetExactlyAtTheSearchRangeIsUnseen) {
    data.searchRange = static_cast<float>(RADAR_TEST_DISTANCE);
    target.radarCrossSection = 100.0f;
    StartRadar(RADAR_MODE_SEARCH);
    for (int frame = 0; frame < 3; ++frame) radar.Update();
    EXPECT_EQ(radar.contact, nullptr);
    EXPECT_EQ(target.log.Count("ReceiveRadio"), 0);
}

TEST_F(RadarTest, FirstDetectionPostsOneEventAndMarksTheContact) {
    target.radarCrossSection = 100.0f;
    StartRadar(RADAR_MODE_SEARCH);
    for (int frame = 0; frame < 7; ++frame) radar.Update();  // sweeps at 1.5, 2.5 and 3.5 s
    EXPECT_EQ(target.log.Count("ReceiveRadio"), 3);
    EXPECT_EQ(target.log.Last("ReceiveRadio").Int(0), OWN_ID);
    EXPECT_EQ(target.log.Last("ReceiveRadio").Int(1), 1);
    ASSERT_EQ(mission.events.size(), 1u);
    const MissionEvent& event = mission.events[0];
    EXPECT_EQ(event.type, static_cast<uint32_t>(EVENT_DETECTED));
    EXPECT_EQ(event.count, 1);
    EXPECT_EQ(event.actor, OWN_ID);
    EXPECT_EQ(event.second, TARGET_ID);
    EXPECT_EQ(event.weapon, 0);
    EXPECT_NE(target.flags & g_ObjectLibrary.flags.detected, 0);
    // In SEARCH nothing is followed between sweeps.
    EXPECT_EQ(radar.trackState, TRACK_SEARCH);
}

TEST_F(RadarTest, AcquireFollowsButNeverLocksTrackLocksAfterTheBuildUp) {
    target.radarCrossSection = 100.0f;
    for (int mode : {RADAR_MODE_ACQUIRE, RADAR_MODE_TRACK}) {
        SCOPED_TRACE(mode);
        StartRadar(mode);
        for (int frame = 0; frame < 3; ++frame) radar.Update();
        ASSERT_EQ(radar.contact, static_cast<GameObjectInterface*>(&target));
        EXPECT_EQ(radar.trackState, TRACK_FOLLOW);
        // Each frame adds min(e, 100) x 0.5 s x 0.01 = 0.5 s of build-up; the lock needs more than 1.
        radar.Update();
        radar.Update();
        EXPECT_EQ(radar.trackState, TRACK_FOLLOW);
        radar.Update();
        EXPECT_EQ(radar.trackState, mode == RADAR_MODE_TRACK ? TRACK_LOCKED : TRACK_FOLLOW);
        EXPECT_FLOAT_EQ(radar.lockProgress, mode == RADAR_MODE_TRACK ? 1.5f : 0.0f);
        EXPECT_EQ(radar.GetTrackState(), radar.trackState);
    }
    // A contact that slips out of the scan is lost, and the build-up with it.
    PlaceTarget(0.0, -RADAR_TEST_DISTANCE, 0.0);
    radar.Update();
    EXPECT_EQ(radar.contact, nullptr);
    EXPECT_EQ(radar.trackState, TRACK_SEARCH);
    EXPECT_EQ(radar.lockProgress, 0.0f);
}

TEST_F(RadarTest, ModeChanges) {
    struct ModeCase {
        const char* name;
        uint32_t radarType;
        int startTrack;
        int request;
        int mode, track;
        bool keepsContact;
    };
    const ModeCase cases[] = {
        {"SEARCH on a ranging radar", DETECT_RANGING_RADAR, TRACK_IDLE, RADAR_MODE_SEARCH, RADAR_MODE_OFF, TRACK_IDLE, true},
        {"TRACK without a radar", 0, TRACK_IDLE, RADAR_MODE_TRACK, RADAR_MODE_OFF, TRACK_IDLE, true},
        {"ACQUIRE from idle", DETECT_AIR_INTERCEPT_RADAR, TRACK_IDLE, RADAR_MODE_ACQUIRE, RADAR_MODE_ACQUIRE, TRACK_SEARCH, true},
        {"TRACK keeps a running track", DETECT_AIR_INTERCEPT_RADAR, TRACK_FOLLOW, RADAR_MODE_TRACK, RADAR_MODE_TRACK, TRACK_FOLLOW, true},
        {"SEARCH", DETECT_AIR_INTERCEPT_RADAR, TRACK_FOLLOW, RADAR_MODE_SEARCH, RADAR_MODE_SEARCH, TRACK_SEARCH, true},
        {"GROUND on a ranging radar", DETECT_RANGING_RADAR, TRACK_FOLLOW, RADAR_MODE_GROUND, RADAR_MODE_GROUND, TRACK_IDLE, true},
        {"NONE drops the contact", DETECT_AIR_INTERCEPT_RADAR, TRACK_LOCKED, RADAR_MODE_NONE, RADAR_MODE_NONE, TRACK_IDLE, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        data.flags = c.radarType;
        radar.Init(&state, &data);
        radar.mode = RADAR_MODE_ACQUIRE + (c.request == RADAR_MODE_ACQUIRE);  // some other mode
        radar.trackState = c.startTrack;
        radar.contact = &target;
        radar.lockProgress = 0.25f;
        EXPECT_EQ(radar.RequestMode(c.request), c.mode);
        EXPECT_EQ(radar.mode, c.mode);
        EXPECT_EQ(radar.trackState, c.track);
        EXPECT_EQ(radar.contact != nullptr, c.keepsContact);
    }
}

TEST_F(RadarTest, LookoutTakesTheNearestVisibleEnemyAtTwiceTheDistanceOfACrippledOne) {
    FakeUnitObject disabled, destroyed, excluded;
    disabled.Register(objects, 3);
    destroyed.Register(objects, 4);
    excluded.Register(objects, 5);
    disabled.damage = DamageState::DISABLED;
    destroyed.damage = DamageState::DESTROYED;
    radar.Init(&state, &data);
    radar.SetMode(RADAR_MODE_OFF);
    radar.excludedId = 5;
    PlaceTarget(0.0, 1000.0, 0.0);
    for (FakeUnitObject* unit : {&destroyed, &excluded}) std::memcpy(unit->position, body.position, sizeof body.position);
    destroyed.position[1] += 10.0;
    excluded.position[1] += 10.0;

    struct LookCase {
        double disabledDistance;
        int expected;
    };
    for (LookCase c : {LookCase{600.0, TARGET_ID}, LookCase{400.0, 3}}) {
        SCOPED_TRACE(c.disabledDistance);
        std::memcpy(disabled.position, body.position, sizeof body.position);
        disabled.position[0] += c.disabledDistance;
        radar.VisualScan();
        ASSERT_NE(radar.contact, nullptr);
        EXPECT_EQ(radar.contact->GetId(), c.expected);
        EXPECT_EQ(radar.contactFresh, 1);
    }
    // Each first sighting is posted once and the contact marked seen and identified.
    radar.VisualScan();
    EXPECT_EQ(DetectionEvents(EVENT_IDENTIFIED), 2);
    int both = g_ObjectLibrary.flags.detected | g_ObjectLibrary.flags.identified;
    EXPECT_EQ(target.flags & both, both);

    // Beyond the target's visual range, or hidden, nothing is seen.
    disabled.position[0] = body.position[0] + 9000.0;
    target.visualRange = 900.0f;
    radar.VisualScan();
    EXPECT_EQ(radar.contact, nullptr);

    // Without any radar mode the pilot does not look.
    target.visualRange = 8000.0f;
    radar.SetMode(RADAR_MODE_NONE);
    radar.VisualScan();
    EXPECT_EQ(radar.contact, nullptr);
}

TEST_F(RadarTest, IlluminationFallsWithDistanceWhileTheRadarWorks) {
    radar.Init(&state, &data);
    double point[3] = {body.position[0], body.position[1] + 10000.0, body.position[2]};
    EXPECT_EQ(radar.GetReturnAt(point), 0.0f);
    radar.SetMode(RADAR_MODE_SEARCH);
    EXPECT_NEAR(radar.GetReturnAt(point), 0.75f * POWER_FOR_UNIT_RETURN, 1e-6 * POWER_FOR_UNIT_RETURN);
    point[1] = body.position[1] - 10000.0;
    EXPECT_EQ(radar.GetReturnAt(point), 0.0f);
}

TEST_F(RadarTest, PlayerFlownRadarMirrorsTheAvionics) {
    state.stateFlags |= UNIT_PLAYER_CONTROL;
    radar.Init(&state, &data);
    radar.SetMode(RADAR_MODE_TRACK);
    radar.Update();  // no avionics: nothing changes
    EXPECT_EQ(radar.mode, RADAR_MODE_TRACK);

    FakeAvionics avionics;
    g_AircraftLibrary.avn = &avionics;
    avionics.target = &target;
    avionics.targetId = TARGET_ID;
    struct MirrorCase {
        RadarMode avionicsMode;
        bool targetActive;
        int mode, track;
        bool contact;
    };
    const MirrorCase cases[] = {
        {RADAR_SEARCH, true, RADAR_MODE_SEARCH, TRACK_SEARCH, false},
        {RADAR_BORESIGHT, true, RADAR_MODE_SEARCH, TRACK_SEARCH, false},
        {RADAR_GROUND_MAP, true, RADAR_MODE_GROUND, TRACK_IDLE, false},
        {RADAR_ACQUISITION, true, RADAR_MODE_ACQUIRE, TRACK_FOLLOW, true},
        {RADAR_TRACK, true, RADAR_MODE_TRACK, TRACK_LOCKED, true},
        {RADAR_TRACK, false, RADAR_MODE_SEARCH, TRACK_SEARCH, false},
        {RADAR_TERRAIN_AVOIDANCE, true, RADAR_MODE_OFF, TRACK_IDLE, false},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.avionicsMode);
        avionics.mode = c.avionicsMode;
        target.active = c.targetActive;
        radar.Update();
        EXPECT_EQ(radar.mode, c.mode);
        EXPECT_EQ(radar.trackState, c.track);
        EXPECT_EQ(radar.contact != nullptr, c.contact);
        EXPECT_EQ(radar.contactFresh, c.contact ? 0 : 1);
    }
}

TEST_F(RadarTest, ReplicaNeitherSweepsNorLooks) {
    self.flags = g_ObjectLibrary.flags.remoteObject;
    target.radarCrossSection = 100.0f;
    StartRadar(RADAR_MODE_SEARCH);
    for (int frame = 0; frame < 3; ++frame) radar.Update();
    radar.VisualScan();
    EXPECT_EQ(radar.contact, nullptr);
    EXPECT_EQ(objects.log.Count("objFindObject"), 0);
}

// The host marks a removed object inactive and frees it in the same walk of its objects or a later
// one: the followed contact may be freed memory by the radar's next update, and also when another
// object asks this aircraft's radar for its contact in between.
TEST_F(RadarTest, AContactTheHostRemovedAndFreedIsDroppedWithoutBeingRead) {
    constexpr int REMOVED_ID = 3;
    auto contact = std::make_unique<FakeUnitObject>();
    contact->Register(objects, REMOVED_ID);
    contact->flags = g_ObjectLibrary.flags.air;
    StartRadar(RADAR_MODE_ACQUIRE);
    radar.SetContact(contact.get());
    radar.SetTrackState(TRACK_FOLLOW);
    ASSERT_EQ(radar.ConfirmedContact(), contact.get());
    contact->active = 0;
    objects.objects.erase(REMOVED_ID);
    contact.reset();
    EXPECT_EQ(radar.ConfirmedContact(), nullptr);
    radar.Update();
    EXPECT_EQ(radar.contact, nullptr);
}

}  // namespace

#include "tests/ai/ai_fixture.h"

namespace {

// The demo jet's own radar, run by the library in the host's frames.
using DemoRadarTest = AIPilotTest;

TEST_F(DemoRadarTest, JetRadarFindsFollowsAndLocksAnAircraftAhead) {
    Start();
    int hunter = LoneJet(0.0, 0.0, 3000.0);
    int quarry = LoneJet(0.0, 10000.0, 3000.0);
    ASSERT_NE(hunter, -1);
    ASSERT_NE(quarry, -1);
    ObjectSignatureInterface* signature = Interface<ObjectSignatureInterface>(hunter, OBJIF_SIGNATURE);
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetRadarMode(), 0);
    double ahead[3] = {0.0, 5000.0, 3000.0};
    EXPECT_EQ(signature->GetRadarEmission(ahead), 0.0f);

    // The pilot's states would choose the mode: it is kept out of the way, the radar set to TRACK
    // and the unflown aircraft held level.
    Pilot(hunter).enabled = 0;
    ASSERT_EQ(Aircraft(hunter)->radar.SetMode(RADAR_MODE_TRACK), RADAR_MODE_TRACK);
    int detected = objects->objGetObjectFlag("DETECTED");
    float lockedAt = -1.0f;
    Fly(8.0f, 0.02f, [&](float time) {
        float level[3] = {0.0f, 0.0f, 0.0f};
        Aircraft(hunter)->body.SetAngles(level);
        if (lockedAt < 0.0f && signature->GetRadarMode() == TRACK_LOCKED) lockedAt = time;
    });
    EXPECT_NE(objects->objGetObject(quarry)->GetFlags() & detected, 0);
    int detections = 0;
    for (const MissionEvent& event : msn.events)
        if (event.type == EVENT_DETECTED && event.actor == hunter && event.second == quarry) ++detections;
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(signature->GetRadarTargetId(), quarry);
    // A sweep within the first 2 s, then 3 s of build-up at a return of 100 or more.
    EXPECT_GT(lockedAt, 3.0f);
    EXPECT_LT(lockedAt, 5.1f);
    EXPECT_GT(signature->GetRadarEmission(ahead), 0.0f);
}

}  // namespace

namespace {

// A jet whose noise jammer is on hides from a search radar where its echo, less the jamming, no
// longer shows: the radar finds it only within a shorter range. With every chance roll won, an
// echo shows exactly where it is above 1 (above 1 plus the jamming strength when jammed). The
// quarry's jammer is switched on by a paint before the first sweep (its warning receiver hears
// the radar); the quiet quarry is found at the first sweep, before its jammer can answer.
TEST_F(DemoRadarTest, ANoiseJammerShortensTheRangeAtWhichTheRadarFindsTheAircraft) {
    struct Case {
        const char* name;
        double rangeFraction;  // of the range at which a quiet quarry is found
        bool jamming;
        bool found;
    };
    double quietRange = 0.0, jammedRange = 0.0;
    const Case cases[] = {{"quiet, far", 0.9, false, true},
                          {"jamming, far", 0.9, true, false},
                          {"jamming, within the burn-through", -0.8, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start();
        for (int i = 0; i < 20000; ++i) host->Random().Script({0.0});
        int hunter = LoneJet(0.0, 0.0, 3000.0);
        ASSERT_NE(hunter, -1);
        if (quietRange == 0.0) {
            // The return is cross-section x power / distance^4: the ranges follow from the demo
            // jet's radar power and size.
            int probe = LoneJet(0.0, 1000.0, 3000.0);
            float sigma = 0.04f * Aircraft(probe)->sphere.radius * Aircraft(probe)->sphere.radius;
            double power = Aircraft(hunter)->type->detectSystem->searchPower;
            // A quiet echo may still be above 1 where the search range ends.
            quietRange = std::min<double>(std::pow(sigma * power / 1.0, 0.25), Aircraft(hunter)->type->detectSystem->searchRange);
            jammedRange = std::pow(sigma * power / 41.0, 0.25);
            std::printf("found out to %.0f m quiet, %.0f m jamming (strength 40)\n", quietRange, jammedRange);
            ASSERT_LT(jammedRange, 0.8 * quietRange);
            objects->objDeleteObject(probe);
        }
        double distance = c.rangeFraction > 0.0 ? c.rangeFraction * quietRange : -c.rangeFraction * jammedRange;
        int quarry = LoneJet(0.0, distance, 3000.0);
        ASSERT_NE(quarry, -1);
        auto* quarrySignature = Interface<ObjectSignatureInterface>(quarry, OBJIF_SIGNATURE);
        if (c.jamming) {
            quarrySignature->ReceiveRadio(hunter, 1);
            Frame();
            ASSERT_GT(quarrySignature->GetNoiseJammingPower(Aircraft(hunter)->body.position), 0.0f);
        }
        Pilot(hunter).enabled = 0;
        ASSERT_EQ(Aircraft(hunter)->radar.SetMode(RADAR_MODE_SEARCH), RADAR_MODE_SEARCH);
        Fly(5.0f, 0.05f, [&](float) {
            float level[3] = {0.0f, 0.0f, 0.0f};
            Aircraft(hunter)->body.SetAngles(level);
        });
        int detections = 0;
        for (const MissionEvent& event : msn.events)
            if (event.type == EVENT_DETECTED && event.actor == hunter && event.second == quarry) ++detections;
        EXPECT_EQ(detections, c.found ? 1 : 0);
        // Painted, the quarry's warning receiver switches its jammer on.
        if (c.found) {
            EXPECT_TRUE(quarrySignature->IsTransmitting());
        }
    }
}

}  // namespace
