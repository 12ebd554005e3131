// The unit systems of a surface unit's components: the system factory, the gun's round clock,
// tracers, ammunition and burst log, the launcher's turn and deploy rules, the flight deck's
// footprint, the arrester cables' hook test and the catapult's cycle.
#include <cstring>

#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/surface/systems/deck_systems.h"
#include "objects/surface/systems/surface_systems.h"
#include "objects/surface/systems/weapon_systems.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

class UnitSystemsTest : public SurfaceSystemsTest {
protected:
    void SetUp() override {
        SurfaceSystemsTest::SetUp();
        ResetGunTracerCounter();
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

TEST_F(UnitSystemsTest, TheFactoryMakesSystemsOnlyForKindsThatHaveThem) {
    struct Case {
        int kind;
        bool made;
    } cases[] = {{GROUND_SYSTEM_GUN, true},        {GROUND_SYSTEM_FUEL_TANK, false}, {GROUND_SYSTEM_SEARCH_LIGHT, false},
                 {GROUND_SYSTEM_ARRESTER_CABLE, true}, {12, false},                     {-1, false}};
    for (const Case& c : cases) {
        ArresterCableSystemData record{};  // long enough for the head every kind reads
        record.systemType = c.kind;
        ObjectSystemClass* system = c.kind == GROUND_SYSTEM_GUN ? CreateSurfaceSystem(&gunData, &state)
                                                                 : CreateSurfaceSystem(&record, &state);
        EXPECT_EQ(system != nullptr, c.made) << c.kind;
        if (system) {
            EXPECT_EQ(system->GetTypeValue(), c.kind);
        }
        delete system;
    }
}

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
    EXPECT_EQ(tracers, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(objects.created[0].classId, 40);
    EXPECT_TRUE(ai.aiFlags & 0x10000);
    EXPECT_TRUE(systems.flags & 0x20) << "a unit that fired is seen from afar from then on";

    // A second gun of the library starts its tracer sequence one round later.
    GunSystemClass second(&gunData, &state);
    EXPECT_EQ(second.tracerPhase, 1);
}

TEST_F(UnitSystemsTest, AGunWithoutAmmunitionNeverFiresNorRaisesItsMark) {
    gunData.maxAmmo = 0;
    GunSystemClass gun(&gunData, &state);
    weapon.fireRequest = 1;
    for (int frame = 0; frame < 3; ++frame) gun.UpdateState();
    EXPECT_TRUE(objects.created.empty());
    EXPECT_FALSE(ai.aiFlags & 0x10000);
    EXPECT_TRUE(mission.events.empty());
}

TEST_F(UnitSystemsTest, ABurstOpensOneLogEntryAndCompletesItWhenItEnds) {
    gunData.tracerLoading = 0;
    gunData.burstAmount = 3;
    GunSystemClass gun(&gunData, &state);
    Step(0.1f);
    weapon.fireRequest = 1;
    weapon.burstAllowed = 1;
    gun.UpdateState();
    EXPECT_EQ(weapon.burstFired, 1);
    EXPECT_EQ(weapon.burstAllowed, 0);
    weapon.fireRequest = 0;
    for (int frame = 0; frame < 4; ++frame) gun.UpdateState();
    ASSERT_EQ(mission.events.size(), 1u);
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
    EXPECT_EQ(mission.events[0].count, 1);
    EXPECT_EQ(mission.events[0].merge, 1);
    ASSERT_EQ(mission.updatedEvents.size(), 1u);
    EXPECT_EQ(mission.updatedEvents[0].first, 0);
    EXPECT_EQ(mission.updatedEvents[0].second.count, 2) << "three rounds: the rest of the burst is added";
    EXPECT_EQ(objects.created.size(), 3u);
    for (const BulletCreateRecord& round : Rounds()) EXPECT_EQ(round.tracer, 0);
}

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
        if (c.logTakes) mission.answers.Forget("msnAddEvent");
        else mission.answers.Set("msnAddEvent", -1);
        gunData.tracerLoading = 0;
        gunData.burstAmount = 1;
        GunSystemClass gun(&gunData, &state);
        Step(0.1f);
        // Two bursts, of five volleys and of three, a frame apart.
        for (int volleys : {5, 3}) {
            weapon.fireRequest = 1;
            for (int frame = 0; frame < volleys; ++frame) gun.UpdateState();
            weapon.fireRequest = 0;
            gun.UpdateState();
        }
        ASSERT_EQ(mission.events.size(), 2u) << "one offer a burst, not one a volley";
        for (const MissionEvent& event : mission.events) EXPECT_EQ(event.type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
        if (c.logTakes) {
            ASSERT_EQ(mission.updatedEvents.size(), 2u);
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
        const float p[3] = {c.x, c.y, 500.0f};
        EXPECT_EQ(deck.ContainsPoint(p), c.on) << c.x << "," << c.y;
    }
    float aim[3];
    deck.GetAimPoint(aim);
    EXPECT_EQ(aim[0], -3.0f);
    EXPECT_EQ(aim[1], -90.0f);
    EXPECT_EQ(aim[2], 18.0f);
}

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
        int id;
    } cases[] = {{"straight between the ends", {0.0f, 0.0f, 0.0f}, 2},
                 {"at an end", {10.0f, 0.0f, 0.0f}, -1},
                 {"under 100 degrees", {0.0f, 8.391f, 0.0f}, -1},
                 {"under 120 degrees", {0.0f, 5.774f, 0.0f}, 2},
                 {"beyond an end", {12.0f, 0.0f, 0.0f}, -1}};
    for (const Case& c : cases) EXPECT_EQ(cable.TestHook(c.p), c.id) << c.name;
}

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
    for (int frame = 0; frame < 40; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_READY) << "launch mode 0 waits, ready";
    EXPECT_EQ(catapult.readyTimer, 1.0f);

    catapult.launchMode = 1;
    // The hold passes 6.0 s on its thirteenth half second (6.5 s), not at 6.0 s.
    for (int frame = 0; frame < 12; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_READY);
    catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_LAUNCH);
    float push[3];
    EXPECT_EQ(catapult.GetLaunchPush(push), 1);
    EXPECT_EQ(push[1], 160.0f);

    Step(0.25f);
    catapult.Update();
    float shuttle[3];
    catapult.GetShuttlePosition(shuttle);
    EXPECT_FLOAT_EQ(shuttle[1], 20.0f) << "a quarter of the stroke in a quarter of the launch time";
    for (int frame = 0; frame < 3; ++frame) catapult.Update();
    EXPECT_EQ(catapult.phase, CATAPULT_RETURN);
    EXPECT_EQ(catapult.GetShuttlePosition(shuttle), 0);
    EXPECT_EQ(catapult.GetLaunchPush(push), 0);
    EXPECT_EQ(push[1], 0.0f);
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
    int target = -1;
    GameObjectInterface* launcher = nullptr;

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
    ModelClass* GetModel(ModelClass** out) override { return out ? *out = nullptr : nullptr; }
    void SetModel(int, ModelClass*) override {}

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
    objects.AddObject(50, &missile);
    objects.answers.Queue("objCreateObject", {50});
    objects.createDataCopyBytes = sizeof(WeaponCreateRecord);

    MissileLauncherClass launcher(&launcherData, &state);
    ASSERT_EQ(launcher.railMissile, &missile);
    EXPECT_EQ(missile.attached, 1);
    EXPECT_EQ(missile.launcher, &self);
    EXPECT_EQ(objects.CreatedAs<WeaponCreateRecord>(0).typeIndex, 4);

    FakeUnitObject* target = AddObject(0.0, 5000.0, 0.0, TEST_FLAG_AIR);
    weapon.target = target;
    weapon.aimVector[1] = 1.0f;
    Step(0.5f);
    systems.flags = 0;  // under way: the launcher stays stowed
    for (int frame = 0; frame < 6; ++frame) {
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

    weapon.MissileEvent(1);  // launcher 1 fired
    weapon.launchRequest = 1;
    launcher.UpdateState();
    EXPECT_EQ(missile.target, target->GetId());
    EXPECT_EQ(missile.attached, 0);
    EXPECT_EQ(launcher.railMissile, nullptr);
    EXPECT_EQ(weapon.launchRequest, 0);
    ASSERT_EQ(mission.events.size(), 1u);
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_WEAPON_RELEASED));
    EXPECT_EQ(mission.events[0].second, target->GetId());
    EXPECT_EQ(mission.events[0].weapon, 4);
    EXPECT_EQ(mission.events[0].reporterFlag, 2);
}

}  // namespace
