// Guided missiles against aircraft flown by the aircraft library: proximity detonation, flares
// drawing a heat seeker away, jamming, and what a seeker does when it has nothing to follow.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "interfaces/mission_records.h"
#include "interfaces/store_objects.h"
#include "objects/missile/missile_object.h"
#include "tests/missile/missile_fixture.h"
#include "tests/support/fake_avn.h"

namespace {

// A decoy dispenser on the test airframe.
const char* const FLARE_DISPENSER =
    "[TailDispenser]\nSystemType=DECOY_DISPENSER\nEjectPosition=0,-6,0\nEjectVelocity=0,-10,-5\nNumFlare=4\nNumChaff=0\n";

struct ChaseCase {
    const char* name;
    const char* weapon;
};

}  // namespace

// Tests that change a demo record do so first, write the set with WriteWeapons, and only then call
// Target, because Target starts the libraries. After that they launch with Launch, step time with
// Fly, and judge the run by the missile's target id, the blasts and the impact events.
class MissileGuidanceTest : public MissileTest {
protected:
    void SetUp() override {
        MissileTest::SetUp();
        // Every roll of the seekers comes true, so each run flies the same way.
        demo.heatSeeker.guidance.HitChance = 100.0f;
        demo.radarMissile.guidance.HitChance = 100.0f;
    }
    // A target flying north at 3000 m and 200 m/s, its engines at cruise.
    int Target(bool dispenser = false) {
        // With a dispenser the airframe lists a system by name, and the gear text has to hold a
        // section of that same name, TailDispenser. Without one, the default options stand and a
        // flare order would have no dispenser to act on.
        TestAircraftOptions options;
        if (dispenser) {
            options.airframeKeys = "SystemName[010]=TailDispenser\n";
            options.gear = FLARE_DISPENSER;
        }
        UseTestAircraft("Gunship", options);
        // A fatal gtest assertion can only stand in a function that returns void, so a failed
        // start comes back as -1 and the callers assert on the id.
        if (!StartWithWeapons()) return -1;
        SetAxis("THROTTLE_CONTROL", 0.8f);
        AircraftStart start;
        start.type = "Gunship";
        int id = CreateAircraft(start);
        // As the mission's formation makes it: an aircraft.
        if (id != -1) objects->objGetObject(id)->SetFlags(objects->objGetObject(id)->GetFlags() | objects->objGetObjectFlag("AIR"));
        return id;
    }
    // This hands out a reference and no copy, so a caller must not hold it past the life of the
    // host.
    const std::vector<WorldBlastRecord>& Blasts() { return host->World().Blasts(); }
    // Picks the weapon impacts whose second party is the given object. The matches are copied, so
    // events added later do not disturb a result already taken.
    std::vector<MissionEvent> ImpactsOn(int id) {
        std::vector<MissionEvent> found;
        for (const MissionEvent& event : msn.events)
            if (event.type == EVENT_WEAPON_IMPACT && event.second == id) found.push_back(event);
        return found;
    }
};

TEST_F(MissileGuidanceTest, AMissileLaunchedAtAnAircraftGuidesToItAndDetonatesBesideIt) {
    const ChaseCase cases[] = {{"infrared, pursuit", "Emberfang"}, {"active radar, proportional navigation", "Skylance"}};
    for (const ChaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has set the fixture up once before the body, and each case replaces it by hand to
        // start from a new world. The last case is torn down by gtest itself.
        TearDown();
        SetUp();
        // The count of exactly one impact below holds only if no earlier event is left in the
        // list.
        msn.events.clear();
        WriteWeapons({});
        int target = Target();
        ASSERT_NE(target, -1);
        // From behind, off to one side and below: the seeker must turn to find it.
        const double launch[3] = {-300.0, -2000.0, 2800.0};
        // The missile starts about 2030 m from the target: 300 m across, 2000 m behind and 200 m
        // below. The -1 is the launcher, so no aircraft stands behind this shot.
        int missile = Launch(c.weapon, launch, 0.0f, 250.0f, -1, target);
        ASSERT_NE(missile, -1);
        EXPECT_EQ(Interface<MissileGuidanceInterface>(missile, OBJIF_MISSILE_GUIDANCE)->GetTargetId(), target);
        double targetAt[3] = {0.0, 0.0, 0.0};
        float flown = 0.0f;
        // Time runs in steps of 0.01 s for at most 20 s. The target's position is read after each
        // step, so when the loop ends it belongs to the very frame in which the missile
        // disappeared.
        while (flown < 20.0f && !Gone(missile)) {
            Fly(0.01f);
            flown += 0.01f;
            Position(target, targetAt);
        }
        ASSERT_TRUE(Gone(missile)) << "still flying after 20 s";
        std::vector<MissionEvent> impacts = ImpactsOn(target);
        // Both counts are fatal checks because the first element of each list is read below. They
        // also rule out a missile that goes off twice.
        ASSERT_EQ(impacts.size(), 1u);
        ASSERT_EQ(Blasts().size(), 1u);
        const WorldBlastRecord& blast = Blasts()[0];
        double d[3] = {blast.position[0] - targetAt[0], blast.position[1] - targetAt[1], blast.position[2] - targetAt[2]};
        double miss = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Within the fuze distance of the target's sphere (and what both flew in the last frame).
        float radius = Interface<ObjectCollisionInterface>(target, OBJIF_COLLISION)->GetBoundingRadius();
        // The radius is the target's own, 8 m is the fuze distance and 12 m the allowance for
        // movement. Twelve metres in a 0.01 s frame would take 1200 m/s, more than enough for both
        // together.
        EXPECT_LT(miss, radius + 8.0f + 12.0f);
        EXPECT_NEAR(impacts[0].position[0], blast.position[0], 1e-6);
        EXPECT_EQ(blast.weaponId, WeaponIndex(c.weapon));
        // A lower limit catches a fuze that goes off near the launch point. Closing 2000 m within
        // 4 s would mean gaining 500 m/s on the target.
        EXPECT_GT(flown, 4.0f) << "it had to catch up";
    }
}

TEST_F(MissileGuidanceTest, AFlareDrawsAHeatSeekerAwayFromItsAircraft) {
    // Zero resistance takes chance out of the decoy, and the very long seeker range keeps distance
    // from being the reason the target is lost.
    demo.heatSeeker.DecoyResistance = 0.0f;
    demo.heatSeeker.guidance.SeekerRange = 200000.0f;
    // It never finds its way back to the aircraft once decoyed.
    demo.heatSeeker.guidance.AcquisitionFactor = 0.0f;
    WriteWeapons({});
    int target = Target(true);
    ASSERT_NE(target, -1);
    const double launch[3] = {0.0, -2500.0, 3000.0};
    int missile = Launch("Emberfang", launch, 0.0f, 250.0f, -1, target);
    auto* guidance = Interface<MissileGuidanceInterface>(missile, OBJIF_MISSILE_GUIDANCE);
    // The missile flies a second and must still hold the aircraft, so a change of target after the
    // flare can only be laid to the flare.
    Fly(1.0f);
    ASSERT_EQ(guidance->GetTargetId(), target);
    // The flare goes out through the aircraft's own control, which is why this target was built
    // with a dispenser.
    Interface<PlayerControlInterface>(target, OBJIF_PLAYER_CONTROL)->TriggerControl("RELEASE_FLARE");
    Fly(0.01f);
    std::vector<int> flares = InGroup("CounterMeasureGroup");
    ASSERT_FALSE(flares.empty());
    int decoy = guidance->GetTargetId();
    // A lost target would also differ from the aircraft, since the id would then be -1. The search
    // through the flare group on the next line tells following a flare from following nothing.
    EXPECT_NE(decoy, target);
    EXPECT_NE(std::find(flares.begin(), flares.end(), decoy), flares.end()) << "follows a flare";
    // The guidance pointer belongs to the missile, so it is not used from here on. The missile may
    // end anywhere, as long as no impact names the aircraft.
    FlyUntilGone(missile, 15.0f);
    EXPECT_TRUE(ImpactsOn(target).empty());
}

TEST_F(MissileGuidanceTest, CountermeasuresActOnlyOnTheirKindOfSeeker) {
    // Without resistance, a radar missile that ignores the flare does so because of the decoy's
    // kind and not because of a lucky roll.
    demo.radarMissile.DecoyResistance = 0.0f;
    WriteWeapons({});
    int target = Target();
    ASSERT_NE(target, -1);
    const double launch[3] = {0.0, -3000.0, 3000.0};
    int heat = Launch("Emberfang", launch, 0.0f, 250.0f, -1, target);
    int radar = Launch("Skylance", launch, 0.0f, 250.0f, -1, target);
    auto* heatGuidance = Interface<MissileGuidanceInterface>(heat, OBJIF_MISSILE_GUIDANCE);
    auto* radarGuidance = Interface<MissileGuidanceInterface>(radar, OBJIF_MISSILE_GUIDANCE);
    // The first argument is the kind of countermeasure: 1 is chaff here and 0 a flare. No time
    // passes between these calls and the checks, so they show the direct effect on the target id.
    heatGuidance->ApplyDecoy(1, -1);
    heatGuidance->ApplyJamming(1, 100.0f);
    radarGuidance->ApplyDecoy(0, -1);
    EXPECT_EQ(heatGuidance->GetTargetId(), target) << "chaff and jamming do not reach a heat seeker";
    EXPECT_EQ(radarGuidance->GetTargetId(), target) << "a flare does not reach a radar seeker";
    // The same jamming call that left the heat seeker alone now breaks the radar missile's lock.
    // This proves that the call does work, so the checks above are not passing for want of any
    // effect.
    radarGuidance->ApplyJamming(1, 100.0f);
    EXPECT_EQ(radarGuidance->GetTargetId(), -1);
}

TEST_F(MissileGuidanceTest, ARadarMissileWithoutATargetSelfDestructsAfterFiveSecondsAndAHeatSeekerFliesOn) {
    int target = Target();
    ASSERT_NE(target, -1);
    // Launched away from the only aircraft, with nothing assigned.
    const double launch[3] = {0.0, -5000.0, 3000.0};
    // A heading of pi points both missiles south, away from the aircraft to the north. The two -1
    // arguments leave them without launcher and without target.
    int radar = Launch("Skylance", launch, 3.1415927f, 250.0f, -1, -1);
    int heat = Launch("Emberfang", launch, 3.1415927f, 250.0f, -1, -1);
    float flown = FlyUntilGone(radar, 10.0f);
    // Guidance starts after its delay; the lost timer then runs five seconds.
    EXPECT_NEAR(flown, 0.6f + 5.0f, 0.05f);
    EXPECT_FALSE(Gone(heat));
    // Only the radar missile has burst by now, so the energy checked below is its own: 22 times
    // 42000000, or 924000000.
    ASSERT_EQ(Blasts().size(), 1u);
    EXPECT_FLOAT_EQ(Blasts()[0].blastEnergy, 22.0f * 42000000.0f);
    // Both missiles left at the same moment, so the time already flown is taken off. With about
    // 5.6 s gone, some 19.9 s remain, flown in coarser steps of 0.05 s.
    Fly(25.5f - flown, 0.05f);
    EXPECT_TRUE(Gone(heat)) << "at its maximum flight time";
    EXPECT_EQ(Blasts().size(), 2u);
}

namespace {

struct EaseCase {
    int level;
    float steersAfter;  // seconds, of a 1 s guidance delay
};

// The avionics field decides whether the fake avionics is registered with the host, and
// trackTarget whether its radar follows the missile's target or another aircraft. The kept field
// says if the missile still has its target at the end.
struct RadarCase {
    const char* name;
    int guidanceCode;
    int level;
    bool avionics;
    bool trackTarget;
    bool kept;
};

}  // namespace

// Adds a player's aircraft with a second one ahead, a view of the missile's inner state, and a
// fake avionics. The fake is a member of the fixture object, so TearDown and SetUp inside a loop
// do not renew it.
class PlayerMissileTest : public MissileGuidanceTest {
protected:
    // The object hands itself out as an untyped pointer, so the cast holds only for ids of the
    // missile class. The result is borrowed from the object system and must not be used once the
    // object is deleted.
    MissileClass* Store(int id) {
        void* self = nullptr;
        objects->objQueryObjectInterface(id, OBJIF_SELF, &self);
        return static_cast<MissileClass*>(self);
    }
    // The player's aircraft at the origin and an aircraft 1500 m ahead of it, both heading north.
    void TwoAircraft(int* player, int* target) {
        UseTestAircraft("Gunship");
        // A failure here leaves only this helper, not the test that called it. The ids are passed
        // back through pointers because a function with a fatal assertion must return void.
        ASSERT_TRUE(StartWithWeapons());
        SetAxis("THROTTLE_CONTROL", 0.8f);
        AircraftStart start;
        start.type = "Gunship";
        *player = CreateAircraft(start);
        // The same start record is used again with two fields changed, so the second aircraft
        // differs only in not being the player's and in its place.
        start.player = false;
        start.position[1] = 1500.0;
        *target = CreateAircraft(start);
        GameObjectInterface* object = objects->objGetObject(*target);
        object->SetFlags(object->GetFlags() | objects->objGetObjectFlag("AIR"));
    }
    int LaunchFrom(int launcher, const char* weapon, int target) {
        double position[3];
        Position(launcher, position);
        // The missile appears 20 m north of its launcher. That is straight ahead only because
        // these tests fly their launchers on heading 0.
        position[1] += 20.0;
        return Launch(weapon, position, 0.0f, 220.0f, launcher, target);
    }
    FakeAvionics avn;
};

TEST_F(PlayerMissileTest, APlayersHeatSeekerStartsSteeringEarlierAtTheEasierLevels) {
    // The delay is set to 1 s, so the expected times are also its factors: a half at level 0,
    // three quarters at level 1 and the whole delay at level 2.
    const EaseCase cases[] = {{0, 0.5f}, {1, 0.75f}, {2, 1.0f}};
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        demo.heatSeeker.guidance.GuidanceDelay = 1.0f;
        WriteWeapons({});
        SetOption("WeaponEffectiveness", c.level);
        int player = -1, target = -1;
        TwoAircraft(&player, &target);
        int missile = LaunchFrom(player, "Emberfang", target);
        MissileClass* store = Store(missile);
        ASSERT_NE(store, nullptr);
        // At levels 0 and 1 the roll is already marked as made right after launch, so none is left
        // to fail. At level 2 it is still open.
        EXPECT_EQ((store->state & MISSILE_HIT_ROLLED) != 0, c.level < 2) << "the hit roll is waived";
        while (!(store->state & MISSILE_STEERING) && store->flightTime < 2.0f) Fly(0.01f);
        // Steering is noticed only at the end of a 0.01 s step, so the tolerance is one step and a
        // little rounding. A missile that had not steered by 2 s leaves the loop and fails here.
        EXPECT_NEAR(store->flightTime, c.steersAfter, 0.011f);
    }
}

TEST_F(PlayerMissileTest, ASemiActiveMissileOfThePlayerNeedsHisRadarTrackingItsTarget) {
    // Code 12 is the semi-active missile and 13 the active one. The first and fourth rows differ
    // only in the level, which shows that level 0 drops the need for a radar.
    const RadarCase cases[] = {
        {"no radar", 12, 2, false, false, false},
        {"radar tracking the target", 12, 2, true, true, true},
        {"radar tracking another contact", 12, 2, true, false, false},
        {"no radar at the easiest level", 12, 0, false, false, true},
        {"active radar needs no radar", 13, 2, false, false, true},
    };
    for (const RadarCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A mode or target id from the case before would otherwise still be set in the fake.
        avn = FakeAvionics();
        demo.radarMissile.guidance.GuidanceCode = c.guidanceCode;
        WriteWeapons({});
        SetOption("WeaponEffectiveness", c.level);
        // The host is replaced before the fake registers and before TwoAircraft starts the
        // libraries, so they meet a host that either has this avionics or has none.
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
        if (c.avionics) {
            ASSERT_TRUE(avn.Register(*host));
        }
        int player = -1, target = -1;
        TwoAircraft(&player, &target);
        avn.mode = RADAR_TRACK;
        // The target's id exists only after TwoAircraft. For the case of another contact, the
        // player's own aircraft serves as any id that is not the target.
        avn.targetId = c.trackTarget ? target : player;
        int missile = LaunchFrom(player, "Skylance", target);
        // This is just beyond the 0.6 s guidance delay, so the missile has begun to guide and has
        // had to settle whether it keeps its target.
        Fly(0.65f);
        EXPECT_EQ(Interface<MissileGuidanceInterface>(missile, OBJIF_MISSILE_GUIDANCE)->GetTargetId(), c.kept ? target : -1);
    }
}

TEST_F(PlayerMissileTest, AnActiveRadarMissileGuidesOnWhenItsLauncherIsGoneAndASemiActiveOneDoesNot) {
    const RadarCase cases[] = {{"active", 13, 2, false, false, true}, {"semi-active", 11, 2, false, false, false}};
    for (const RadarCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        demo.radarMissile.guidance.GuidanceCode = c.guidanceCode;
        WriteWeapons({});
        int player = -1, target = -1;
        TwoAircraft(&player, &target);
        // The launcher is a wingman beside the player: his radar is not asked.
        AircraftStart start;
        start.type = "Gunship";
        start.player = false;
        start.position[0] = 50.0;
        int wingman = CreateAircraft(start);
        int missile = LaunchFrom(wingman, "Skylance", target);
        // The launcher is deleted at 0.3 s, before guidance begins at 0.6 s, and the check comes
        // at 0.8 s. The missile therefore starts to guide with its launcher already gone.
        Fly(0.3f);
        objects->objDeleteObject(wingman);
        Fly(0.5f);
        ASSERT_EQ(objects->objGetObject(wingman), nullptr);
        EXPECT_EQ(Interface<MissileGuidanceInterface>(missile, OBJIF_MISSILE_GUIDANCE)->GetTargetId(), c.kept ? target : -1);
    }
}

TEST_F(PlayerMissileTest, AStoreOnItsStationRidesWithItsLauncherAndGoesWithIt) {
    int player = -1, target = -1;
    TwoAircraft(&player, &target);
    WeaponCreateRecord record;
    // Clearing the whole record gives every field that is not set below a defined value.
    std::memset(&record, 0, sizeof record);
    record.typeIndex = WeaponIndex("Emberfang");
    record.modelType = -1;
    int id = objects->objCreateObject(weaponClass, objects->objGetGroupId("MissileGroup"), &record);
    auto* launch = Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH);
    // The carrier is the second aircraft, so it can be deleted at the end while the player's
    // stays.
    launch->SetLauncher(objects->objGetObject(target));
    const float offset[3] = {-4.0f, 1.0f, -0.5f};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // This matrix is a quarter turn about the y axis, which points forward. It is refused with 0,
    // while the identity is accepted with 1.
    const float rolled[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    launch->SetLaunchOffset(offset);
    EXPECT_EQ(launch->SetLaunchOrientation(rolled), 0);
    EXPECT_EQ(launch->SetLaunchOrientation(identity), 1);
    launch->SetAttached(1);
    EXPECT_EQ(launch->GetLauncherId(), target);
    Fly(0.5f);
    double carrier[3], store[3];
    float carrierM[9], storeM[9];
    Position(target, carrier);
    Position(id, store);
    Interface<ObjectMotionInterface>(target, OBJIF_MOTION)->GetOrientation(carrierM);
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetOrientation(storeM);
    for (int i = 0; i < 3; ++i) {
        // The rows of the orientation are the carrier's axes, so the offset is turned with the
        // carrier before it is added. With an identity orientation the store would sit at -4 in x,
        // 1 in y and -0.5 in z from the carrier.
        double expected = carrier[i] + carrierM[i] * offset[0] + carrierM[3 + i] * offset[1] + carrierM[6 + i] * offset[2];
        EXPECT_NEAR(store[i], expected, 1e-3) << i;
    }
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(storeM[i], carrierM[i]);
    objects->objDeleteObject(target);
    Fly(0.02f);
    EXPECT_EQ(objects->objGetObject(id), nullptr) << "a store whose carrier is gone is removed";
}

namespace {

struct AspectCase {
    const char* name;
    uint32_t seekerFlags;
    float targetHeading;
    bool found;
};

}  // namespace

TEST_F(PlayerMissileTest, AHeatSeekerOnItsStationSeesOnlyTheAspectsItsSeekerAllows) {
    // The seeker flies north behind the target, so a target heading of 0 shows its tail and pi its
    // nose. Fifty degrees lies inside the rear hemisphere but outside the narrow cone, so only the
    // narrow flag, 0x100, turns that target away.
    const AspectCase cases[] = {
        {"rear hemisphere, tail on", 0, 0.0f, true},
        {"rear hemisphere, head on", 0, 3.1415927f, false},
        {"narrow rear, tail on", 0x100, 0.0f, true},
        {"narrow rear, fifty degrees off the tail", 0x100, 0.87266463f, false},
        {"all aspect, head on", 0x400, 3.1415927f, true},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        demo.heatSeeker.SeekerFlags = c.seekerFlags;
        WriteWeapons({});
        UseTestAircraft("Gunship");
        ASSERT_TRUE(StartWithWeapons());
        AircraftStart start;
        start.type = "Gunship";
        int seeker = CreateAircraft(start);
        start.player = false;
        start.position[1] = 2000.0;
        start.heading = c.targetHeading;
        int target = CreateAircraft(start);
        GameObjectInterface* object = objects->objGetObject(target);
        object->SetFlags(object->GetFlags() | objects->objGetObjectFlag("AIR"));
        int found = -1, chance = -1;
        // The search takes an aircraft and a weapon index, so no missile object has to exist.
        bool any = Weapons()->FindSeekerTarget(objects->objGetObject(seeker), WeaponIndex("Emberfang"), 0, &found, &chance);
        EXPECT_EQ(any, c.found);
        EXPECT_EQ(found, c.found ? target : -1);
        if (c.found) {
            EXPECT_GT(chance, 0);
        }
        // The direct question about one target must agree with the search over all of them.
        EXPECT_EQ(Weapons()->CanSeekerAcquire(objects->objGetObject(seeker), WeaponIndex("Emberfang"), target), c.found);
        EXPECT_FALSE(Weapons()->FindSeekerTarget(objects->objGetObject(seeker), WeaponIndex("Skylance"), 0, &found, &chance))
            << "a radar missile has no heat seeker";
    }
}

// The demo heat seeker as the weapon file gives it: it sees only within 30 degrees of a tail, and
// its lock chance grows as it closes up the tail, from below certainty far out.
TEST_F(PlayerMissileTest, TheDemoHeatSeekersChanceGrowsUpTheTailAndItIgnoresOtherAspects) {
    // Unlike the test above, this one leaves the seeker flags alone, and the check makes sure the
    // demo set still gives the narrow cone that the rows expect.
    ASSERT_EQ(demo.heatSeeker.SeekerFlags, 0x100u);
    struct Case {
        double ahead;   // metres
        float heading;  // of the target, radians
        bool found;
    };
    // The tail-on rows must run from far to near, because each chance is compared with the one
    // before it.
    const Case cases[] = {{6000.0, 0.0f, true},         {3000.0, 0.0f, true},  {1500.0, 0.0f, true},
                          {1500.0, 0.87266463f, false}, {1500.0, 3.1415927f, false}};
    int farther = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ahead << " m ahead, heading " << c.heading);
        TearDown();
        SetUp();
        UseTestAircraft("Gunship");
        ASSERT_TRUE(StartWithWeapons());
        AircraftStart start;
        start.type = "Gunship";
        const int seeker = CreateAircraft(start);
        start.player = false;
        start.position[1] = c.ahead;
        start.heading = c.heading;
        const int target = CreateAircraft(start);
        GameObjectInterface* object = objects->objGetObject(target);
        object->SetFlags(object->GetFlags() | objects->objGetObjectFlag("AIR"));
        int found = -1, chance = -1;
        EXPECT_EQ(Weapons()->FindSeekerTarget(objects->objGetObject(seeker), WeaponIndex("Emberfang"), 0, &found, &chance),
                  c.found);
        std::printf("%.0f m, heading %.2f: chance %d\n", c.ahead, c.heading, chance);
        if (c.found) {
            EXPECT_EQ(found, target);
            // At 6000 m there is nothing to compare with, so the chance must only be below 100,
            // which leaves room to grow. The chances at 3000 m and 1500 m must then each be
            // strictly higher than the last.
            if (farther == -1) EXPECT_LT(chance, 100) << "far out the chance is a chance";
            else EXPECT_GT(chance, farther) << "closer in it grows";
            farther = chance;
        }
    }
}
