// The unit systems of a surface unit's components: the system factory, the gun's round clock,
// tracers, ammunition and burst log, the launcher's turn and deploy rules, the flight deck's
// footprint, the arrester cables' hook test and the catapult's cycle.
#include <cstring>

#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/framework/object_maths.h"
#include "objects/surface/systems/deck_systems.h"
#include "objects/surface/systems/surface_systems.h"
#include "objects/surface/systems/weapon_systems.h"
#include "tests/support/fake_gfx.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

class UnitSystemsTest : public SurfaceSystemsTest {
protected:
    // Adds one gun type to the base fixture: a round every 0.1 s, every third a tracer, and 100
    // rounds of ammunition. Tests change gunData before they construct their gun, since the gun
    // takes its ammunition from it at construction.
    void SetUp() override {
        SurfaceSystemsTest::SetUp();
        // The tracer counter is shared by all guns of the library, so without this reset a gun's
        // first tracer would depend on the tests that ran before.
        ResetGunTracerCounter();
        // Sets how much of each creation record the fake OBJ copies, so that Rounds can read it
        // back. A test that creates other objects must set the size of their record.
        objects.createDataCopyBytes = sizeof(BulletCreateRecord);
        bullet.classId = 40;
        bullet.groupId = 41;
        bullet.firingInterval = 0.1f;
        bullet.flashEffect = -1;
        bullet.firingSound = -1;
        bullet.flashTime = 0.05f;
        gunData.systemType = GROUND_SYSTEM_GUN;
        gunData.gunTypeIndex = 3;
        gunData.gunType = &bullet;
        gunData.maxAmmo = 100;
        gunData.tracerLoading = 3;
        // Large enough that no burst runs out in tests that do not set their own amount.
        gunData.burstAmount = 1000;
        weapon.Init(&state, &weaponData);
    }
    // The rounds OBJ was asked for so far.
    std::vector<BulletCreateRecord> Rounds() const {
        std::vector<BulletCreateRecord> rounds;
        for (size_t i = 0; i < objects.created.size(); ++i) rounds.push_back(objects.CreatedAs<BulletCreateRecord>(i));
        return rounds;
    }

    BulletTypeEntry bullet{};
    GunSystemData gunData{};
};

// Kinds without a system of their own, and the numbers 12 and -1, must give a null pointer;
// callers have to expect that.
TEST_F(UnitSystemsTest, TheFactoryMakesSystemsOnlyForKindsThatHaveThem) {
    struct Case {
        int kind;
        bool made;
    } cases[] = {{GROUND_SYSTEM_GUN, true},        {GROUND_SYSTEM_FUEL_TANK, false}, {GROUND_SYSTEM_SEARCH_LIGHT, false},
                 {GROUND_SYSTEM_ARRESTER_CABLE, true}, {12, false},                     {-1, false}};
    for (const Case& c : cases) {
        ArresterCableSystemData record{};  // long enough for the head every kind reads
        record.systemType = c.kind;
        // A gun needs the fixture's full record with its bullet type, which the cable record
        // cannot stand in for.
        ObjectSystemClass* system = c.kind == GROUND_SYSTEM_GUN ? CreateSurfaceSystem(&gunData, &state)
                                                                 : CreateSurfaceSystem(&record, &state);
        EXPECT_EQ(system != nullptr, c.made) << c.kind;
        if (system) {
            EXPECT_EQ(system->GetTypeValue(), c.kind);
        }
        // The caller owns what the factory returns; deleting the null of the other kinds does
        // nothing.
        delete system;
    }
}

// A frame of 0.25 s spans two and a half firing intervals of 0.1 s. The first frame fires one
// round at once; the next two fire two and three, together five rounds for their 0.5 s. Without
// the carried-over time each of them would lose its half interval and the gun would fire too
// slowly at low frame rates.
TEST_F(UnitSystemsTest, OverdueTimeCarriesOverSoLongFramesFireTwoOrThreeRounds) {
    GunSystemClass gun(&gunData, &state);
    weapon.fireRequest = 1;
    Step(0.25f);
    size_t before = 0;
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 3; ++frame) {
        gun.UpdateState();
        perFrame.push_back(objects.created.size() - before);
        before = objects.created.size();
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{1, 2, 3}));
    std::vector<int> tracers;
    for (const BulletCreateRecord& round : Rounds()) {
        tracers.push_back(round.tracer);
        EXPECT_EQ(round.bulletType, 3);
        EXPECT_EQ(round.shooterId, TEST_UNIT_ID);
    }
    // With a tracer loading of 3 every third round is a tracer, and the count runs on across
    // frames: the sixth round is one although it falls in a later frame than the third.
    EXPECT_EQ(tracers, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(objects.created[0].classId, 40);
    EXPECT_TRUE(ai.aiFlags & 0x10000);
    EXPECT_TRUE(systems.flags & 0x20) << "a unit that fired is seen from afar from then on";

    // A second gun of the library starts its tracer sequence one round later.
    GunSystemClass second(&gunData, &state);
    // The reset in SetUp gave the first gun phase 0. Shifting each further gun by one keeps the
    // tracers of several guns from coming out together.
    EXPECT_EQ(second.tracerPhase, 1);
}

// A flak gun's rounds burst in the air at an aircraft: each a blast at the aircraft, scattered by
// (0.1 - 0.0009 accuracy) of the range per axis, led by its velocity over the flight time (a tenth
// more across), going off after half to all of that time; no projectile flies.
TEST_F(UnitSystemsTest, FlakBurstsScatterByTheAccuracyAndLeadTheAircraft) {
    bullet.burstFlags = BULLET_AIR_BURST;
    bullet.burstBlast = 0.5f;
    bullet.burstReach = 15.0f;
    bullet.burstTimePerMetre = 0.001f;
    bullet.burstEffect = 6;
    bullet.burstSound = 8;
    FakeUnitObject* aircraft = AddObject(300.0, 1000.0, 400.0, TEST_FLAG_AIR);
    aircraft->velocity[0] = 100.0f;
    aircraft->velocity[2] = -10.0f;
    // The range is taken with the library's own approximate length, not an exact root, so that the
    // expected scatter and flight time rest on the same number as the gun's. The flight time is
    // 0.001 s for each metre.
    const float range = ApproxLength(300.0f, 1000.0f, 400.0f), flight = range * 0.001f;
    struct Case {
        // Accuracy 100 gives 0.1 - 0.09 = 0.01, accuracy 50 gives 0.1 - 0.045 = 0.055, and
        // accuracy 0 leaves the full 0.1.
        float accuracy, scatter;  // the scatter as a share of the range
    } cases[] = {{100.0f, 0.01f}, {0.0f, 0.1f}, {50.0f, 0.055f}};
    for (const Case& c : cases) {
        bullet.burstAccuracy = c.accuracy;
        world.blasts.clear();
        objects.created.clear();
        // A new gun for each case starts with full ammunition and a fresh round clock.
        GunSystemClass gun(&gunData, &state);
        weapon.SetTarget(aircraft);
        weapon.fireRequest = 1;
        // The frame is half a firing interval, so exactly one round goes off: the first is fired
        // at once and the next is not yet due.
        Step(0.05f);
        // The offsets: half the scatter up x, half down y, none in z; then a quarter off the delay.
        Script({1.0, 0.0, 0.5, 0.25});
        gun.UpdateState();
        ASSERT_EQ(world.blasts.size(), 1u) << c.accuracy;
        EXPECT_TRUE(objects.created.empty()) << c.accuracy;
        const WorldBlastRecord& blast = world.blasts[0];
        const float s = c.scatter * range;
        // The scatter adds half of s and the lead adds 100 m/s x 1.1 over the flight time. The
        // aircraft has no speed along y, so that axis shows the scatter alone, and z shows a lead
        // without the extra tenth.
        EXPECT_NEAR(blast.position[0], 300.0 + 0.5 * s + 100.0 * 1.1 * flight, 1e-3) << c.accuracy;
        EXPECT_NEAR(blast.position[1], 1000.0 - 0.5 * s, 1e-3) << c.accuracy;
        EXPECT_NEAR(blast.position[2], 400.0 - 10.0 * flight, 1e-3) << c.accuracy;
        EXPECT_FLOAT_EQ(blast.delay, 0.75f * flight);
        // The blast of 0.5 is scaled to energy by 4.2e7, which makes 2.1e7.
        EXPECT_FLOAT_EQ(blast.blastEnergy, 0.5f * 4.2e7f);
        EXPECT_EQ(blast.blastReach, 15.0f);
        // The blast carries the gun type index offset by 65535, here 65538, while the log event
        // below carries the plain index 3.
        EXPECT_EQ(blast.weaponId, 3 + 65535);
        EXPECT_EQ(blast.shooterId, TEST_UNIT_ID);
        EXPECT_EQ(blast.reserved48, -1);
        EXPECT_EQ(blast.effectId, 6);
        EXPECT_EQ(blast.soundId, 8);
        // An air burst uses up a round just as a projectile does.
        EXPECT_EQ(gun.ammo, gunData.maxAmmo - 1);
        // Clears the target so that the next case, with its new gun, starts by setting it afresh.
        weapon.SetTarget(nullptr);
    }
    ASSERT_FALSE(mission.events.empty());
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
    EXPECT_EQ(mission.events[0].weapon, 3);
}

// A flak gun fires ordinary projectiles at anything but an active aircraft.
TEST_F(UnitSystemsTest, FlakRoundsFlyAsProjectilesAtAGroundTargetOrAVanishedAircraft) {
    bullet.burstFlags = BULLET_AIR_BURST;
    bullet.burstAccuracy = 50.0f;
    // Each case breaks one of the two conditions for an air burst: the first target is active but
    // not in the air, the second is an aircraft but no longer active. The bullet type can burst in
    // both, so the target alone decides.
    struct Case {
        const char* name;
        int flags;
        bool active;
    } cases[] = {{"GroundTarget", TEST_FLAG_GROUND, true}, {"VanishedAircraft", TEST_FLAG_AIR, false}};
    for (const Case& c : cases) {
        FakeUnitObject* target = AddObject(0.0, 800.0, 50.0, c.flags);
        target->active = c.active ? 1 : 0;
        world.blasts.clear();
        objects.created.clear();
        GunSystemClass gun(&gunData, &state);
        weapon.SetTarget(target);
        weapon.fireRequest = 1;
        Step(0.05f);
        gun.UpdateState();
        EXPECT_TRUE(world.blasts.empty()) << c.name;
        EXPECT_EQ(objects.created.size(), 1u) << c.name;
        weapon.SetTarget(nullptr);
    }
}

// The fire request stands throughout and each frame lasts 0.1 s, a full firing interval, so a
// round would be due every time. An empty gun must also leave the firing mark and the log
// untouched, since nothing was fired.
TEST_F(UnitSystemsTest, AGunWithoutAmmunitionNeverFiresNorRaisesItsMark) {
    gunData.maxAmmo = 0;
    GunSystemClass gun(&gunData, &state);
    weapon.fireRequest = 1;
    for (int frame = 0; frame < 3; ++frame) gun.UpdateState();
    EXPECT_TRUE(objects.created.empty());
    EXPECT_FALSE(ai.aiFlags & 0x10000);
    EXPECT_TRUE(mission.events.empty());
}

// A burst is logged in two steps: an entry with a count of 1 when its first round goes, and an
// update that adds the remaining rounds when it ends.
TEST_F(UnitSystemsTest, ABurstOpensOneLogEntryAndCompletesItWhenItEnds) {
    gunData.tracerLoading = 0;
    gunData.burstAmount = 3;
    GunSystemClass gun(&gunData, &state);
    Step(0.1f);
    weapon.fireRequest = 1;
    // The permission is good for one burst. Starting it sets burstAllowed back to 0, so another
    // burst needs a new permission.
    weapon.burstAllowed = 1;
    gun.UpdateState();
    EXPECT_EQ(weapon.burstFired, 1);
    EXPECT_EQ(weapon.burstAllowed, 0);
    // Dropping the request does not cut the burst short: the gun still fires the two rounds that
    // are left. Four frames cover them and the end of the burst, which completes the log entry.
    weapon.fireRequest = 0;
    for (int frame = 0; frame < 4; ++frame) gun.UpdateState();
    ASSERT_EQ(mission.events.size(), 1u);
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
    EXPECT_EQ(mission.events[0].count, 1);
    EXPECT_EQ(mission.events[0].merge, 1);
    ASSERT_EQ(mission.updatedEvents.size(), 1u);
    // The update must name the entry that was opened at the start of the burst, here the first
    // one, 0.
    EXPECT_EQ(mission.updatedEvents[0].first, 0);
    EXPECT_EQ(mission.updatedEvents[0].second.count, 2) << "three rounds: the rest of the burst is added";
    EXPECT_EQ(objects.created.size(), 3u);
    for (const BulletCreateRecord& round : Rounds()) EXPECT_EQ(round.tracer, 0);
}

// A refused entry must not be offered again with each further volley. The answer -1 therefore
// cannot simply mean that no entry has been tried yet for this burst.
TEST_F(UnitSystemsTest, ABurstIsOfferedToTheLogOnceWhetherOrNotTheLogTakesIt) {
    struct Case {
        const char* name;
        bool logTakes;
    };
    const Case cases[] = {{"the log takes the burst", true}, {"a full log answers -1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mission.events.clear();
        mission.updatedEvents.clear();
        // The first case returns to the fake's own numbering of entries; the other makes each
        // msnAddEvent answer -1.
        if (c.logTakes) mission.answers.Forget("msnAddEvent");
        else mission.answers.Set("msnAddEvent", -1);
        gunData.tracerLoading = 0;
        // Even with a burst amount of 1, volleys fired under an unbroken request belong to one
        // burst.
        gunData.burstAmount = 1;
        GunSystemClass gun(&gunData, &state);
        Step(0.1f);
        // Two bursts, of five volleys and of three, a frame apart.
        for (int volleys : {5, 3}) {
            weapon.fireRequest = 1;
            for (int frame = 0; frame < volleys; ++frame) gun.UpdateState();
            // A single frame without a request ends the burst, which completes its entry and lets
            // the next volley open a new one.
            weapon.fireRequest = 0;
            gun.UpdateState();
        }
        ASSERT_EQ(mission.events.size(), 2u) << "one offer a burst, not one a volley";
        for (const MissionEvent& event : mission.events) EXPECT_EQ(event.type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
        if (c.logTakes) {
            ASSERT_EQ(mission.updatedEvents.size(), 2u);
            // Five volleys are one round in the entry and four in the update; three volleys are
            // one and two.
            EXPECT_EQ(mission.updatedEvents[0].second.count, 4);
            EXPECT_EQ(mission.updatedEvents[1].second.count, 2);
        } else {
            EXPECT_TRUE(mission.updatedEvents.empty()) << "no entry to complete";
        }
    }
}

TEST_F(UnitSystemsTest, TheDeckFootprintIsStrictAndWithoutAMeshTheWholeRectangle) {
    FlightDeckSystemData deckData{};
    deckData.systemType = GROUND_SYSTEM_FLIGHT_DECK;
    deckData.deckHeight = 18.0f;
    deckData.halfLength = 130.0f;
    deckData.halfWidth = 20.0f;
    deckData.landingAimPoint[0] = -3.0f;
    deckData.landingAimPoint[1] = -90.0f;
    FlightDeckSystemClass deck(&deckData, &state);
    struct Case {
        float x, y;
        int on;
    } cases[] = {{0.0f, 0.0f, 1}, {19.9f, -129.9f, 1}, {20.0f, 0.0f, 0}, {-20.0f, 0.0f, 0}, {0.0f, 130.0f, 0}};
    for (const Case& c : cases) {
        // The height of 500 m is far above the deck and makes no difference, since only x and y
        // are tested. A caller that needs contact with the deck has to check the height itself.
        const float p[3] = {c.x, c.y, 500.0f};
        EXPECT_EQ(deck.ContainsPoint(p), c.on) << c.x << "," << c.y;
    }
    float aim[3];
    deck.GetAimPoint(aim);
    EXPECT_EQ(aim[0], -3.0f);
    EXPECT_EQ(aim[1], -90.0f);
    // The aim point's height is the deck height; only x and y come from landingAimPoint.
    EXPECT_EQ(aim[2], 18.0f);
}

// The test goes by the angle under which the hook sees the two cable ends. Between the ends it is
// 180 degrees and beyond an end it is 0, so a wide angle means that the cable lies across the
// hook. The limit falls between 100 degrees, which misses, and 120 degrees, which catches at 10 /
// tan(60 degrees) = 5.774 m.
TEST_F(UnitSystemsTest, AHookCatchesACableOnlyWhenItLiesAcrossIt) {
    ArresterCableSystemData cableData{};
    cableData.systemType = GROUND_SYSTEM_ARRESTER_CABLE;
    cableData.cableId = 2;
    cableData.startPosition[0] = -10.0f;
    cableData.endPosition[0] = 10.0f;
    ArresterCableSystemClass cable(&cableData, &state);
    // Seen under 100 degrees: the hook stands 10 / tan(50 degrees) = 8.39 m off the cable.
    struct Case {
        const char* name;
        float p[3];
        // The cable's own id when it is caught, otherwise -1.
        int id;
    } cases[] = {{"straight between the ends", {0.0f, 0.0f, 0.0f}, 2},
                 {"at an end", {10.0f, 0.0f, 0.0f}, -1},
                 {"under 100 degrees", {0.0f, 8.391f, 0.0f}, -1},
                 {"under 120 degrees", {0.0f, 5.774f, 0.0f}, 2},
                 {"beyond an end", {12.0f, 0.0f, 0.0f}, -1}};
    for (const Case& c : cases) EXPECT_EQ(cable.TestHook(c.p), c.id) << c.name;
}

// Follows one full cycle: ready and waiting, held, launching, returning and idle. The phases
// change in Update alone, so each expectation rests on the number of frames and their length.
TEST_F(UnitSystemsTest, TheCatapultHoldsReadiesLaunchesAndReturns) {
    CatapultSystemData catapultData{};
    catapultData.systemType = GROUND_SYSTEM_CATAPULT;
    catapultData.catapultId = 1;
    catapultData.endPosition[1] = 80.0f;
    catapultData.launchTime = 1.0f;
    catapultData.launchAcceleration[1] = 160.0f;
    catapultData.readyAnimation = -1;
    catapultData.readyAnimationTime = 1.0f;
    catapultData.catapultEffectType = catapultData.launchEffectType = -1;
    CatapultSystemClass catapult(&catapultData, &state);
    Step(0.5f);
    catapult.StartLaunchSequence();
    // These are 20 s, far more than getting ready takes, so READY is where launch mode 0 really
    // stops.
    for (int frame = 0; frame < 40; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_READY) << "launch mode 0 waits, ready";
    // The timer halts at the animation time of 1 s and does not run on through the wait.
    EXPECT_EQ(catapult.readyTimer, 1.0f);

    // The hold starts counting from here: the seconds already spent waiting in READY do not
    // shorten it.
    catapult.launchMode = 1;
    // The hold passes 6.0 s on its thirteenth half second (6.5 s), not at 6.0 s.
    for (int frame = 0; frame < 12; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_READY);
    catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_LAUNCH);
    float push[3];
    // The push is offered during the launch phase; the return value tells whether there is one.
    EXPECT_EQ(catapult.GetLaunchPush(push), 1);
    EXPECT_EQ(push[1], 160.0f);

    Step(0.25f);
    catapult.Update();
    float shuttle[3];
    catapult.GetShuttlePosition(shuttle);
    // The shuttle moves evenly with time, 80 m x 0.25 = 20 m. It does not follow the launch
    // acceleration, which would give 0.5 x 160 x 0.25^2 = 5 m.
    EXPECT_FLOAT_EQ(shuttle[1], 20.0f) << "a quarter of the stroke in a quarter of the launch time";
    // Three more quarters complete the launch time of 1 s, and the shuttle turns back.
    for (int frame = 0; frame < 3; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_RETURN);
    EXPECT_EQ(catapult.GetShuttlePosition(shuttle), 0);
    EXPECT_EQ(catapult.GetLaunchPush(push), 0);
    // Outside the launch the vector is written as zero as well, so the earlier 160 does not linger
    // in it.
    EXPECT_EQ(push[1], 0.0f);
    // The way back takes four quarters, 1 s in all. Ending in IDLE also clears the launch mode, so
    // a new launch has to be asked for again.
    for (int frame = 0; frame < 4; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_IDLE);
    EXPECT_EQ(catapult.launchMode, 0);
    EXPECT_EQ(catapult.shuttlePosition[1], 0.0f);
}

}  // namespace

namespace {

// A missile on a rail: records what its launcher tells it; its forward axis is +y.
class RailMissileFake final : public GameObjectInterface, public MissileLaunchInterface, public MissileGuidanceInterface,
                              public ObjectMotionInterface {
public:
    CallLog log;
    int id = -1;
    int attached = 0;
    int visible = -1;  // never told
    int target = -1;
    GameObjectInterface* launcher = nullptr;
    ModelClass* model = nullptr;

    // Each interface is a separate base with its own address inside the object, so the cast to the
    // requested base must come before the conversion to void*. An unknown id gives null and false.
    bool QueryObjectInterface(ObjectInterfaceId iid, void** out) override {
        void* found = nullptr;
        if (iid == OBJIF_GAME_OBJECT) found = static_cast<GameObjectInterface*>(this);
        if (iid == OBJIF_MISSILE_LAUNCH) found = static_cast<MissileLaunchInterface*>(this);
        if (iid == OBJIF_MISSILE_GUIDANCE) found = static_cast<MissileGuidanceInterface*>(this);
        if (iid == OBJIF_MOTION) found = static_cast<ObjectMotionInterface*>(this);
        if (out) *out = found;
        return found != nullptr;
    }
    void SetId(int value) override { id = value; }
    int GetId() override { return id; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override { return 1; }
    bool IsActive() override { return true; }
    void SetActive(int) override {}
    int GetFlags() override { return 0; }
    void SetFlags(int) override {}
    void Update(float) override {}
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    bool IsInactive() override { return false; }
    int SetInactive(int) override { return 0; }
    // Nothing is freed here, because the tests keep this fake as a local variable.
    GameObjectInterface* DeleteObject(int) override { return this; }
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override {}

    int IsAttached() override { return attached; }
    void SetAttached(int value) override { attached = value; log.Record("SetAttached", value); }
    void SetLauncher(GameObjectInterface* value) override { launcher = value; }
    int GetLauncherId() override { return launcher ? launcher->GetId() : -1; }
    int GetRideAlong() override { return 1; }
    void SetRideAlong(int) override {}
    void SetLaunchOffset(const float*) override { log.Record("SetLaunchOffset"); }
    int SetLaunchOrientation(const float*) override { return 1; }
    void GetLaunchOffset(float*) override {}
    void GetLaunchOrientation(float*) override {}
    // Returns the model in either case and also stores it when the caller passes a place for it.
    ModelClass* GetModel(ModelClass** out) override { return out ? *out = model : model; }
    void SetModel(int, ModelClass*) override {}
    void SetVisible(int value) override { visible = value; }

    void SetTarget(int value) override { target = value; }
    int GetTargetId() override { return target; }
    void ApplyJamming(int, float) override {}
    void ApplyDecoy(int, int) override {}

    void GetPosition(double out[3]) override { out[0] = out[1] = out[2] = 0.0; }
    float* GetVelocity(float out[3]) override { out[0] = out[1] = out[2] = 0.0f; return out; }
    void GetOrientation(float*) override {}
    float* GetForwardVector(float out[3]) override { out[0] = 0.0f, out[1] = 1.0f, out[2] = 0.0f; return out; }
    float* GetAngles(float out[3]) override { out[0] = out[1] = out[2] = 0.0f; return out; }
    void SetPosition(const double*) override {}
    void SetVelocity(const float*) override {}
    void SetOrientation(const float*) override {}
    void SetAngles(const float*) override {}
};

// Three conditions must come together before the launcher fires: the unit has stood still long
// enough to deploy, it is this launcher's turn, and a launch is requested. The test supplies them
// one after another.
TEST_F(UnitSystemsTest, ALauncherDeploysStandingStillAndFiresInItsTurn) {
    MissileWeaponRecord weaponRecord{};
    std::strcpy(weaponRecord.Name, "TESTDART");
    weaponRecord.StoreKind = STORE_MISSILE;
    weaponRecord.StoreFlags = STORE_ON_RAIL;
    weaponRecord.guidance.SearchConeCos = 0.9f;
    MissileSystemData launcherData{};
    launcherData.systemType = GROUND_SYSTEM_MISSILE;
    launcherData.missileId = 2;
    launcherData.weaponTypeIndex = 4;
    launcherData.weaponType = &weaponRecord;
    launcherData.deployAnimation = 0;
    launcherData.deployAnimationTime = 2.0f;
    g_ObjectLibrary.missileClassId = 7;
    RailMissileFake missile;
    // The missile must be known under id 50, and that id queued as the answer, before the launcher
    // is built, because its constructor creates the missile for the rail.
    objects.AddObject(50, &missile);
    objects.answers.Queue("objCreateObject", {50});
    // Replaces the bullet size from SetUp: here the created object is a weapon, and its record is
    // read back below.
    objects.createDataCopyBytes = sizeof(WeaponCreateRecord);

    MissileLauncherClass launcher(&launcherData, &state);
    ASSERT_EQ(launcher.railMissile, &missile);
    EXPECT_EQ(missile.attached, 1);
    EXPECT_EQ(missile.visible, 0) << "a launcher that shows no missile hides it on the rail";
    EXPECT_EQ(missile.launcher, &self);
    EXPECT_EQ(objects.CreatedAs<WeaponCreateRecord>(0).typeIndex, 4);

    FakeUnitObject* target = AddObject(0.0, 5000.0, 0.0, TEST_FLAG_AIR);
    weapon.target = target;
    // The aim runs along +y, straight at the target and along the missile's forward axis, so the
    // search cone, about 26 degrees wide to each side for a cosine of 0.9, does not stand in the
    // way.
    weapon.aimVector[1] = 1.0f;
    Step(0.5f);
    systems.flags = 0;  // under way: the launcher stays stowed
    // Six frames are 3 s, longer than the 2 s of deploying, so the launcher stays stowed because
    // of the movement and not for lack of time.
    for (int frame = 0; frame < 6; ++frame) {
        // The request is renewed before each update, so a launch that fails to happen cannot be
        // put down to a missing request.
        weapon.launchRequest = 1;
        launcher.UpdateState();
    }
    EXPECT_EQ(launcher.deployed, 0);
    systems.flags = UNIT_SYSTEMS_STATIONARY;
    for (int frame = 0; frame < 4; ++frame) {
        weapon.launchRequest = 1;
        launcher.UpdateState();
    }
    EXPECT_EQ(launcher.deployed, 1) << "two seconds standing still";
    EXPECT_EQ(missile.target, -1) << "launcher 2 waits for launcher 1";
    EXPECT_TRUE(ai.aiFlags & 0x20000);

    // Reporting launcher 1 as fired passes the turn to launcher 2, which then fires in its next
    // update.
    weapon.MissileEvent(1);  // launcher 1 fired
    weapon.launchRequest = 1;
    launcher.UpdateState();
    EXPECT_EQ(missile.target, target->GetId());
    EXPECT_EQ(missile.attached, 0);
    EXPECT_EQ(missile.visible, 1) << "the missile shows once it flies";
    // After the launch the launcher lets go of its pointer, as the missile is now flying on its
    // own.
    EXPECT_EQ(launcher.railMissile, nullptr);
    // The launch uses up the request, so one request cannot fire a second launcher as well.
    EXPECT_EQ(weapon.launchRequest, 0);
    ASSERT_EQ(mission.events.size(), 1u);
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_WEAPON_RELEASED));
    EXPECT_EQ(mission.events[0].second, target->GetId());
    EXPECT_EQ(mission.events[0].weapon, 4);
    EXPECT_EQ(mission.events[0].reporterFlag, 2);
}

// A launcher wrecked by an explosion drops its rail missile: a shown missile leaves its wreckage as
// debris in the missile's attitude (a model of its own), and the missile leaves the flight; a
// launcher disabled without an explosion, or one that hides its missile, leaves no wreckage.
TEST_F(UnitSystemsTest, ADisabledLauncherDropsItsShownRailMissileAsDebris) {
    // Wreckage needs both a shown missile and an explosion; the second and third cases each take
    // one of them away.
    struct Case {
        const char* name;
        int showMissile, explode;
        bool wreckage;
    } cases[] = {{"ShownExploded", 1, 1, true}, {"ShownDisabled", 1, 0, false}, {"HiddenExploded", 0, 1, false}};
    FakeRenderSystem gfx;
    // The base fixture has no GFX. This one is a local, so the pointer is cleared again at the
    // end, before the object goes out of scope.
    g_ObjectLibrary.gfx = &gfx;
    g_ObjectLibrary.missileClassId = 7;
    state.stateFlags |= UNIT_DRAWN;
    MissileWeaponRecord weaponRecord{};
    weaponRecord.StoreKind = STORE_MISSILE;
    weaponRecord.StoreFlags = STORE_ON_RAIL;
    weaponRecord.ModelType = 3;
    int nextId = 50;
    for (const Case& c : cases) {
        MissileSystemData launcherData{};
        launcherData.systemType = GROUND_SYSTEM_MISSILE;
        launcherData.missileId = 1;
        launcherData.weaponType = &weaponRecord;
        launcherData.deployAnimation = -1;
        launcherData.showMissile = c.showMissile;
        launcherData.launcherOffset[1] = 1.5f;
        RailMissileFake missile;
        FakeModel carried;
        missile.model = &carried;
        // Each case registers its missile under an id of its own, and the same id is queued as the
        // answer to the launcher's creation call.
        objects.AddObject(nextId, &missile);
        objects.answers.Queue("objCreateObject", {nextId++});
        MissileLauncherClass launcher(&launcherData, &state);
        ASSERT_EQ(launcher.railMissile, &missile) << c.name;
        // Set by hand, so that Disable finds a working launcher to put out of action.
        launcher.operational = 1;
        // Both counts are taken after the constructor, which has itself created the rail missile,
        // so the differences below show what Disable adds.
        size_t createdBefore = objects.created.size();
        int modelsBefore = gfx.log.Count("gfxCreateModel");

        launcher.Disable(c.explode, 0);
        EXPECT_EQ(launcher.railMissile, nullptr) << c.name;
        EXPECT_EQ(launcher.loaded, 0) << c.name;
        // The missile is released in every case, with or without wreckage, and keeps no pointer to
        // the launcher.
        EXPECT_EQ(missile.attached, 0) << c.name;
        EXPECT_EQ(missile.launcher, nullptr) << c.name;
        // Debris takes one new model and one new object. The model is created anew, since the
        // missile keeps the one it carries.
        EXPECT_EQ(gfx.log.Count("gfxCreateModel") - modelsBefore, c.wreckage ? 1 : 0) << c.name;
        EXPECT_EQ(objects.created.size() - createdBefore, c.wreckage ? 1u : 0u) << c.name;
    }
    g_ObjectLibrary.gfx = nullptr;
}

}  // namespace
