// The demo jet's weapons used as a pilot uses them, through the built libraries in the host:
// Wingframe flies the aircraft, Dartbody the stores, Landfix and Landmover the ground units, the
// host's own classes the rounds and decoys. Each case flies a small mission of its own written
// into a copy of the demo data (the demo loadouts by role, the player flying by hand: the
// ForceAIPilot option off), on the world's flat ground, with GFX, ENV (standard atmosphere), CTL
// and VMG as recording fakes.
#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/objects/flying_objects.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_flight_host.h"

namespace {

const std::filesystem::path RANGE_DATA = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";
constexpr float RANGE_FRAME_SECONDS = 1.0f / 60.0f;
constexpr int RANGE_THROTTLE_ID = 104, RANGE_GUN_ID = 105;
// The demo weapon file's records in order.
constexpr int SKYLANCE = 0, EMBERFANG = 1, CLODHOPPER = 2, HAILPIP = 3;

// One group of a range mission: a flight (aircraft type and loadout role) or a ground unit.
struct RangeGroup {
    const char* type;
    const char* loadout;  // null for ground units
    double position[3];
    float heading;        // degrees
    float speed;          // m/s
    bool friendly;
    bool fixedUnit = false;  // a ground unit that never moves (Landfix rather than Landmover)
};

std::string RangeMissionText(const std::vector<RangeGroup>& groups) {
    std::string text =
        "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
        "MissionType=CAP\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n";
    int flights = 0, units = 0;
    char line[512];
    for (const RangeGroup& group : groups) {
        double ahead[2] = {group.position[0] + 40000.0 * std::sin(group.heading * 0.017453292),
                           group.position[1] + 40000.0 * std::cos(group.heading * 0.017453292)};
        if (group.loadout) {
            std::snprintf(line, sizeof line,
                          "[AircraftMission%03d]\nAircraftType=%s\nName=Flight%d\nMissionType=CAP\nLoadout=%s\n"
                          "Alignment=%s\nSize=1\nFormationType=Flight\nPosition=%.1f,%.1f,%.1f\nHeading=%.1f\n"
                          "Speed=%.1f\nPilotTrainingStandard=NORMAL\nWaypoint[01].Position=%.1f,%.1f,%.1f\n"
                          "Waypoint[01].Command=WAYPOINT\n",
                          flights + 1, group.type, flights + 1, group.loadout, group.friendly ? "FRIENDLY" : "ENEMY",
                          group.position[0], group.position[1], group.position[2], group.heading, group.speed, ahead[0],
                          ahead[1], group.position[2]);
        } else {
            std::snprintf(line, sizeof line,
                          "[GroundMission%03d]\nLandfixType=%s\nName=Column%d\nAlignment=%s\nSize=1\n"
                          "MobileObject=%s\nPosition=%.1f,%.1f,%.1f\nHeading=%.1f\nSpeed=0\n",
                          units + 1, group.type, units + 1, group.friendly ? "FRIENDLY" : "ENEMY",
                          group.fixedUnit ? "FALSE" : "TRUE", group.position[0],
                          group.position[1], group.position[2], group.heading);
        }
        text += line;
        ++(group.loadout ? flights : units);
    }
    return text;
}

class WeaponsRangeTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        CopyDemoData({"Wingframe.ini", "HostObjects", "Aircraft", "missiondata", "pilots", "text", "Dartbody.ini",
                      "Weapons", "Landfix.ini", "Ground"});
        // The person flies: the demo's own options hand the player's aircraft to the AI pilot.
        std::string options = TemporaryFolder::Read((RANGE_DATA / "Options.ini").string());
        size_t forced = options.find("ForceAIPilot=1");
        ASSERT_NE(forced, std::string::npos);
        options.replace(forced, 14, "ForceAIPilot=0");
        // Nobody holds the stick on the range: the simplified flight keeps the attitude and height
        // each set-up gives the jet. On the demo's full model a jet let go of keeps its attitude,
        // and one started with no angle of attack sinks.
        size_t model = options.find("FlightModel=2");
        ASSERT_NE(model, std::string::npos);
        options.replace(model, 13, "FlightModel=0");
        folder->Write("Options.ini", options);
        optionsText = options;

        ctl.controlIds["FIRE_PRIMARY_GUN"] = RANGE_GUN_ID;
        ctl.controlStates[RANGE_GUN_ID] = 0;
        StartFakeHost(RANGE_THROTTLE_ID);
        if (HasFatalFailure()) return;
        for (const char* library : {"Wingframe", "Dartbody", "Landfix", "Landmover"})
            ASSERT_NE(objects->LoadObjectLibrary(library), -1) << library;
        LoadTestMissionMode();
    }
    void TearDown() override { StopFakeHost(); }

    // Writes the mission, loads it and starts the flight; the ids of the groups' first members
    // in the order given (flights first, as the mission lists them, then ground units).
    // gameplay: lines added to the options' [GameplayOptions] section for this flight.
    void Fly(const std::vector<RangeGroup>& groups, const std::string& gameplay = "") {
        if (!gameplay.empty()) {
            std::string options = optionsText;
            options.replace(options.find("[GameplayOptions]\n"), 18, "[GameplayOptions]\n" + gameplay);
            folder->Write("Options.ini", options);
            host->Options().optReloadOptions();
        }
        folder->Write("missions/Range.MSN", RangeMissionText(groups));
        ASSERT_TRUE(msn->msnLoadMission("Range"));
        StartFlight();
        if (HasFatalFailure()) return;
        msn->msnGetMissionResult(&result);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->statusCount, static_cast<int>(groups.size()));
        for (int g = 0; g < result->statusCount; ++g) ids.push_back(result->statusEntries[g].memberIds[0]);
        player = msn->msnGetPlayerObjectId();
        ASSERT_EQ(player, ids[0]);
        controls = Interface<PlayerControlInterface>(player, OBJIF_PLAYER_CONTROL);
        ASSERT_NE(controls, nullptr);
    }
    void Frame() {
        TrackReleasedStores();
        FlightFrame(RANGE_FRAME_SECONDS, frames++ == 0);
    }
    void Velocity(int id, float out[3]) { Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetVelocity(out); }
    DamageState DamageOf(int id) {
        auto* damage = Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
        return damage ? damage->GetDamageState() : DamageState::REMOVED;
    }
    // The weapon of the first event of the type by the actor against the object; -2 when none.
    int Logged(uint32_t type, int actor, int second) {
        for (int i = 0; i < result->eventCount; ++i)
            if (result->events[i].type == type && result->events[i].actor == actor && result->events[i].second == second)
                return result->events[i].weapon;
        return -2;
    }
    // The store objects of the weapons library alive now.
    std::vector<int> Stores() { return objects->LiveObjectsOfClass("Dartbody"); }

    // Where each released store was last seen in flight: its impact point once it has gone.
    std::map<int, std::array<double, 3>> flown;
    void TrackReleasedStores() {
        for (int id : Stores()) {
            auto* launch = Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH);
            GameObjectInterface* store = objects->objGetObject(id);
            if (!launch || launch->IsAttached() || !store || !store->IsActive()) continue;
            double at[3];
            Position(id, at);
            flown[id] = {at[0], at[1], at[2]};
        }
    }
    // The horizontal distance from the point to the nearest object of the class; -1 for none.
    double NearestOfClass(const char* className, const std::array<double, 3>& point) {
        const int classId = objects->objGetClassId(className);
        double nearest = -1.0;
        for (int id = 0; id < 4096; ++id) {
            if (objects->ClassOf(id) != classId || !Interface<ObjectMotionInterface>(id, OBJIF_MOTION)) continue;
            double at[3];
            Position(id, at);
            double d = std::hypot(at[0] - point[0], at[1] - point[1]);
            if (nearest < 0.0 || d < nearest) nearest = d;
        }
        return nearest;
    }

    MissionResult* result = nullptr;
    PlayerControlInterface* controls = nullptr;
    std::string optionsText;
    std::vector<int> ids;
    int player = -1;
    int frames = 0;
};

}  // namespace

// The player (in the cockpit) picks the heat seeker and the nearest bandit. From 1500 m behind
// it the lock tone sounds once the seeker holds the bandit's engine; the missile leaves the rail,
// flies up the bandit's tail and its proximity fuze destroys it. At weapon effectiveness 0 the
// seeker takes the pilot's target at once; at 2 it searches on its own first, growling, and locks
// on a full second by its chance. Head-on the rear-aspect seeker never sees the engine: it only
// growls, and the missile fired anyway leaves the bandit unharmed.
struct HeatSeekerShot {
    const char* name;
    int weaponEffectiveness;
    bool headOn;
    bool searchGrowl;  // the search tone sounds before the release
    bool locks;
};
class HeatSeekerShotTest : public WeaponsRangeTest, public testing::WithParamInterface<HeatSeekerShot> {};

TEST_P(HeatSeekerShotTest, TheHeatSeekerDestroysTheBanditOnlyFromBehind) {
    const HeatSeekerShot& shot = GetParam();
    RangeGroup bandit = {"Larkspur", "None", {12000, 1500, 3000}, 0, 120, false};
    if (shot.headOn) {
        bandit.position[1] = 4000;
        bandit.heading = 180;
    }
    Fly({{"Stormwing", "AirToAir", {12000, 0, 3000}, 0, 200, true}, bandit},
        "WeaponEffectiveness=" + std::to_string(shot.weaponEffectiveness) + "\n");
    const int target = ids[1];
    vmg.currentView = 0;
    vmg.inside = 1;
    auto playsOf = [&](const char* name) {
        int sound = host->Sound().sndGetSoundId(name);
        return sound == -1 ? 0 : host->Sound().PlayCount(sound);
    };
    int destroyedAt = -1;
    for (int frame = 0; frame < 900 && destroyedAt == -1; ++frame) {
        if (frame == 5) {
            // The air-to-air stores in station order: the radar missiles, then the heat seekers.
            EXPECT_NE(controls->TriggerControl("NEXT_AIR_WEAPON"), -1);
            EXPECT_NE(controls->TriggerControl("NEXT_AIR_WEAPON"), -1);
            EXPECT_NE(controls->TriggerControl("NEAREST_AIR_TARGET"), -1);
        }
        if (frame == 150) {
            EXPECT_EQ(playsOf("SeekerLock"), shot.locks ? 1 : 0);
            EXPECT_EQ(playsOf("SeekerGrowl") > 0, shot.searchGrowl);
            // At level 2 a launch keeps its target only by the store's reliability roll (90
            // percent), made in the frame after the trigger, and the missile draws twice more
            // against its hit chance: once as it comes within two seconds' flight of the bandit
            // and once as its proximity fuze fires. Every draw from the trigger on comes out 0
            // (below, each frame's queue is kept full), so whether the lock is kept and the fuze
            // fires does not hang on where the generator's sequence stands.
            EXPECT_NE(controls->TriggerControl("RELEASE_WEAPON"), -1);
        }
        if (frame >= 150)
            while (host->Random().ScriptedLeft() < 256) host->Random().Script({0.0});
        Frame();
        if (DamageOf(target) >= DamageState::DESTROYED) destroyedAt = frame;
    }
    EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, player, shot.locks ? target : -1), EMBERFANG);
    if (!shot.locks) {
        EXPECT_EQ(DamageOf(target), DamageState::NONE);
        return;
    }
    ASSERT_NE(destroyedAt, -1) << "the bandit outlived the heat seeker";
    std::printf("bandit destroyed %.1f s after the release\n", (destroyedAt - 150) * RANGE_FRAME_SECONDS);
    EXPECT_EQ(Logged(EVENT_WEAPON_IMPACT, player, target), EMBERFANG);
    EXPECT_EQ(Logged(EVENT_OBJECT_DESTROYED, player, target), EMBERFANG);
}

INSTANTIATE_TEST_SUITE_P(Shots, HeatSeekerShotTest,
                         testing::Values(HeatSeekerShot{"FromBehindLevel0", 0, false, false, true},
                                         HeatSeekerShot{"FromBehindLevel2", 2, false, true, true},
                                         HeatSeekerShot{"HeadOnLevel2", 2, true, true, false}),
                         [](const testing::TestParamInfo<HeatSeekerShot>& info) { return std::string(info.param.name); });

// 200 m behind a bandit, the gun line (a degree above the nose) on it, the player holds the
// trigger for a second and a half: the cannon fires a round every 0.06 s, every sixth a tracer,
// the rounds strike the bandit and destroy it, and the burst and the kill are the player's.
TEST_F(WeaponsRangeTest, TheCannonsRoundsStrikeTheBanditAhead) {
    Fly({{"Stormwing", "AirToAir", {12000, 0, 3000}, 0, 150, true}, {"Larkspur", "None", {12000, 200, 3003.5}, 0, 120, false}});
    const int bandit = ids[1];
    // Each round that strikes is logged as the player's hit where the bandit is.
    int hits = 0, seen = 0, firstHit = -1, destroyedAt = -1;
    for (int frame = 0; frame < 200; ++frame) {
        ctl.controlStates[RANGE_GUN_ID] = frame >= 10 && frame < 100 ? 1 : 0;
        Frame();
        double at[3] = {0.0, 0.0, 0.0};
        if (objects->objGetObject(bandit)) Position(bandit, at);
        for (; seen < result->eventCount; ++seen) {
            const MissionEvent& event = result->events[seen];
            if (event.type == EVENT_OBJECT_DESTROYED && event.second == bandit && destroyedAt == -1) destroyedAt = seen;
            if (event.type != EVENT_GUN_HIT_OBJECT) continue;
            ++hits;
            if (firstHit == -1) firstHit = seen;
            EXPECT_EQ(event.actor, player);
            EXPECT_EQ(event.second, bandit);
            EXPECT_EQ(event.weapon, 0);
            EXPECT_EQ(event.count, 1);
            EXPECT_LT(std::hypot(event.position[0] - at[0], event.position[1] - at[1]), 15.0) << "frame " << frame;
        }
    }
    EXPECT_GE(hits, 1);
    EXPECT_LE(hits, 25);
    EXPECT_NE(destroyedAt, -1);
    EXPECT_LT(firstHit, destroyedAt) << "the first hit is logged before the kill";
    const std::vector<BulletCreateRecord>& rounds = objects->RoundsCreated();
    ASSERT_EQ(rounds.size(), 25u);  // 90 frames of 1/60 s: the first at once, then one per 0.06 s
    int firstTracer = -1;
    for (size_t i = 0; i < rounds.size(); ++i) {
        EXPECT_EQ(rounds[i].shooterId, player);
        if (rounds[i].tracer && firstTracer == -1) firstTracer = static_cast<int>(i);
        if (firstTracer != -1) {
            EXPECT_EQ(rounds[i].tracer, (static_cast<int>(i) - firstTracer) % 6 == 0 ? 1 : 0) << i;
        }
    }
    EXPECT_GE(firstTracer, 0);
    EXPECT_LT(firstTracer, 6);
    EXPECT_GE(DamageOf(bandit), DamageState::DESTROYED);
    const int cannon = 0;  // the first round type of the host's rounds
    EXPECT_EQ(Logged(EVENT_OBJECT_DESTROYED, player, bandit), cannon);
    int fired = 0;
    for (int i = 0; i < result->eventCount; ++i)
        if (result->events[i].type == EVENT_ROUNDS_FIRED && result->events[i].actor == player) fired += result->events[i].count;
    EXPECT_EQ(fired, 25);
}

// The player drops a bomb in level flight at 300 m when the bomb sight puts its fall on the
// ground just short of the unit ahead (a truck of the vehicles' library, a gun of the fixed
// units'): the bomb falls, strikes the ground by the unit and its blast wrecks it and leaves a
// crater.
struct BombTarget {
    const char* type;
    bool fixedUnit;
};
class BombRunTest : public WeaponsRangeTest, public testing::WithParamInterface<BombTarget> {};

TEST_P(BombRunTest, TheBombFallsOnTheUnitAndItsBlastDestroysIt) {
    Fly({{"Stormwing", "Strike", {12000, 0, 300}, 0, 200, true},
         {GetParam().type, nullptr, {12000, 4000, 0}, 90, 0, false, GetParam().fixedUnit}});
    const int unit = ids[1];
    EXPECT_EQ(objects->ClassOf(unit), objects->objGetClassId(GetParam().fixedUnit ? "Landfix" : "Landmover"));
    double target[3];
    Position(unit, target);
    ASSERT_NEAR(target[1], 4000.0, 1.0);
    // The sight: the bomb's fall from here, with its drag, in steps of 0.05 s; the stations eject
    // it downward at 3 m/s.
    ObjectTypeListInterface* weapons = nullptr;
    objects->objGetObjectTypeList(objects->objGetClassId("Dartbody"), &weapons);
    ASSERT_NE(weapons, nullptr);
    void* entry = nullptr;
    ASSERT_TRUE(weapons->GetTypeEntry(CLODHOPPER, &entry));
    const WeaponRecord* bomb = static_cast<const WeaponRecord*>(entry);
    auto fallsAt = [&](const double from[3], const float velocity[3]) {
        double p[3] = {from[0], from[1], from[2]}, v[3] = {velocity[0], velocity[1], velocity[2] - 3.0};
        const double step = 0.05;
        while (p[2] > target[2]) {
            double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            double k = 0.5 * env.envGetAirDensity(static_cast<float>(p[2])) * speed * bomb->DragArea / bomb->Mass;
            for (int i = 0; i < 3; ++i) v[i] -= k * v[i] * step;
            v[2] -= 9.80665 * step;
            for (int i = 0; i < 3; ++i) p[i] += v[i] * step;
        }
        return p[1];
    };
    bool released = false;
    int destroyedAt = -1;
    for (int frame = 0; frame < 1200 && destroyedAt == -1; ++frame) {
        if (frame == 5) {
            EXPECT_NE(controls->TriggerControl("NEXT_GROUND_WEAPON"), -1);
        }
        double at[3];
        float v[3];
        Position(player, at);
        Velocity(player, v);
        // Aimed at the ground 10 m short of the unit: a bomb that strikes the unit itself bursts on
        // it and leaves no crater.
        if (!released && frame > 10 && fallsAt(at, v) >= target[1] - 10.0) {
            EXPECT_NE(controls->TriggerControl("RELEASE_WEAPON"), -1);
            released = true;
        }
        Frame();
        if (DamageOf(unit) >= DamageState::DESTROYED) destroyedAt = frame;
    }
    ASSERT_TRUE(released);
    ASSERT_EQ(flown.size(), 1u);
    const std::array<double, 3> impact = flown.begin()->second;
    std::printf("the bomb struck %.1f m short of the %s\n", target[1] - impact[1], GetParam().type);
    ASSERT_NE(destroyedAt, -1) << "the unit outlived the bomb";
    EXPECT_LT(std::hypot(impact[0] - target[0], impact[1] - target[1]), 60.0);  // the player's bomb reaches 60 m
    EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, player, -1), CLODHOPPER);
    EXPECT_EQ(Logged(EVENT_OBJECT_DESTROYED, player, unit), CLODHOPPER);
    // The crater where it struck (one step of its fall from the last point seen).
    double crater = NearestOfClass("WreckObject", impact);
    EXPECT_GE(crater, 0.0);
    EXPECT_LT(crater, 10.0);
}

INSTANTIATE_TEST_SUITE_P(GroundUnits, BombRunTest, testing::Values(BombTarget{"Truck", false}, BombTarget{"FlakGun", true}),
                         [](const testing::TestParamInfo<BombTarget>& info) { return std::string(info.param.type); });

// Diving at 30 degrees with the truck 900 m ahead, the player fires a pair of rockets from the
// pods: they leave the tubes along the rocket sight's line, fly down to the truck and burst on
// it, and the kill is the player's.
TEST_F(WeaponsRangeTest, RocketsFiredInADiveBurstAtTheTruck) {
    const double slant = 900.0, dive = 30.0 * 0.017453292;
    Fly({{"Stormwing", "Attack", {12000, 3000 - slant * std::cos(dive), slant * std::sin(dive)}, 0, 200, true},
         {"Truck", nullptr, {12000, 3000, 0}, 90, 0, false}});
    const int truck = ids[1];
    double target[3];
    Position(truck, target);
    // The pilot holds the sight a little above the truck: the rockets drop about 20 m on their way.
    const float angles[3] = {static_cast<float>(-dive + std::atan2(20.0 * std::cos(dive), slant)), 0.0f, 0.0f};
    const float velocity[3] = {0.0f, static_cast<float>(200.0 * std::cos(dive)), static_cast<float>(-200.0 * std::sin(dive))};
    auto* motion = Interface<ObjectMotionInterface>(player, OBJIF_MOTION);
    motion->SetAngles(angles);
    motion->SetVelocity(velocity);
    EXPECT_NE(controls->TriggerControl("NEXT_GROUND_WEAPON"), -1);
    const size_t carried = Stores().size();  // two pods of 19 and the heat seekers
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 1 || frame == 2) {
            EXPECT_NE(controls->TriggerControl("RELEASE_WEAPON"), -1);
        }
        Frame();
    }
    EXPECT_EQ(Stores().size(), carried - 2);
    ASSERT_EQ(flown.size(), 2u);
    for (const auto& [id, at] : flown) {
        std::printf("rocket %d burst %.1f m from the truck\n", id, std::hypot(at[0] - target[0], at[1] - target[1]));
        EXPECT_LT(std::hypot(at[0] - target[0], at[1] - target[1]), 20.0);
    }
    EXPECT_EQ(Logged(EVENT_WEAPON_RELEASED, player, -1), HAILPIP);
    EXPECT_EQ(Logged(EVENT_WEAPON_IMPACT, player, truck), HAILPIP);
    EXPECT_GE(DamageOf(truck), DamageState::DESTROYED);
    EXPECT_EQ(Logged(EVENT_OBJECT_DESTROYED, player, truck), HAILPIP);
}

// A bandit's heat seeker and radar missile, fired from 1000 m behind at the player: each press
// of a dispenser control ejects one decoy of its kind (the count shown falls by one), a flare
// draws only the heat seeker and chaff only the radar missile, and the player is unharmed;
// without decoys the same pair strikes the player.
class DecoyTest : public WeaponsRangeTest, public testing::WithParamInterface<bool> {};

TEST_P(DecoyTest, DecoysDrawTheSeekersOffThePlayer) {
    const bool decoys = GetParam();
    // Enemy weapons always harm the player's aircraft (at the easier levels a hit is passed over
    // by chance).
    Fly({{"Stormwing", "AirToAir", {12000, 3000, 3000}, 0, 200, true}, {"Larkspur", "None", {12000, -3000, 3000}, 0, 120, false}},
        "EnemySkill=2\n");
    const int bandit = ids[1];
    struct Seeker {
        int weapon;
        const char* control;
        int decoyKind;         // 0 flare, 1 chaff
        const char* shown[2];  // the messages of the first two presses
        int missile = -1;
        MissileGuidanceInterface* guidance = nullptr;
        int takenKind = -1;  // the kind of the first decoy it took as its target
    };
    Seeker seekers[] = {{EMBERFANG, "RELEASE_FLARE", 0, {"Flare, 29 left", "Flare, 28 left"}},
                        {SKYLANCE, "RELEASE_CHAFF", 1, {"Chaff, 29 left", "Chaff, 28 left"}}};
    const int decoyClass = objects->objGetClassId("CounterMeasureObject");
    for (Seeker& s : seekers) {
        // What the bandit's station does as it releases: the store made, hung on its launcher,
        // let go and given its target.
        WeaponCreateRecord create;
        std::memset(&create, 0, sizeof create);
        create.typeIndex = s.weapon;
        create.modelType = -1;
        create.position[0] = s.weapon == EMBERFANG ? 11990 : 12010;
        create.position[1] = 2000;
        create.position[2] = 3000;
        create.bodyVelocity[1] = 250.0f;
        s.missile = objects->objCreateObject(objects->objGetClassId("Dartbody"), objects->objGetGroupId("MissileGroup"), &create);
        ASSERT_NE(s.missile, -1);
        auto* launch = Interface<MissileLaunchInterface>(s.missile, OBJIF_MISSILE_LAUNCH);
        s.guidance = Interface<MissileGuidanceInterface>(s.missile, OBJIF_MISSILE_GUIDANCE);
        ASSERT_NE(launch, nullptr);
        ASSERT_NE(s.guidance, nullptr);
        launch->SetLauncher(objects->objGetObject(bandit));
        launch->SetAttached(0);
        s.guidance->SetTarget(player);
        ASSERT_EQ(s.guidance->GetTargetId(), player);
    }
    for (int frame = 0; frame < 900; ++frame) {
        if (decoys && frame % 15 == 0 && frame < 300) {
            for (Seeker& s : seekers) EXPECT_NE(controls->TriggerControl(s.control), -1);
        }
        Frame();
        for (Seeker& s : seekers) {
            GameObjectInterface* missile = objects->objGetObject(s.missile);
            int target = missile && missile->IsActive() ? s.guidance->GetTargetId() : -1;
            if (s.takenKind == -1 && target != -1 && objects->ClassOf(target) == decoyClass)
                s.takenKind = static_cast<CounterMeasureObject*>(objects->objGetObject(target))->Kind();
        }
    }
    if (!decoys) {
        EXPECT_GT(DamageOf(player), DamageState::NONE);
        return;
    }
    const std::vector<std::string>& shown = host->Messages().Shown();
    for (Seeker& s : seekers) {
        SCOPED_TRACE(s.control);
        auto first = std::find(shown.begin(), shown.end(), s.shown[0]);
        EXPECT_NE(first, shown.end());
        EXPECT_NE(std::find(first, shown.end(), s.shown[1]), shown.end());
        EXPECT_EQ(s.takenKind, s.decoyKind) << "no decoy of its kind drew the seeker";
    }
    EXPECT_EQ(DamageOf(player), DamageState::NONE);
}

INSTANTIATE_TEST_SUITE_P(Dispensers, DecoyTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Decoys" : "NoDecoys"; });

// The player's heat seeker and radar missile, fired from behind at a bandit of the demo jet's type
// flown by its pilot: as each closes to within five seconds it warns the bandit, whose dispenser
// drops a flare for the heat seeker and chaff for the radar missile at each warning, and the
// decoys draw seekers of their kind only.
TEST_F(WeaponsRangeTest, AnAIJetUnderMissileAttackDropsTheDecoysOfTheSeekers) {
    Fly({{"Stormwing", "AirToAir", {12000, -6000, 3000}, 0, 200, true}, {"Stormwing", "None", {12000, 0, 3000}, 0, 200, false}});
    const int bandit = ids[1];
    const int decoyClass = objects->objGetClassId("CounterMeasureObject");
    struct Seeker {
        int weapon;
        int decoyKind;
        int missile = -1;
        MissileGuidanceInterface* guidance = nullptr;
        int takenKind = -1;
    } seekers[] = {{EMBERFANG, 0}, {SKYLANCE, 1}};
    for (Seeker& s : seekers) {
        WeaponCreateRecord create;
        std::memset(&create, 0, sizeof create);
        create.typeIndex = s.weapon;
        create.modelType = -1;
        create.position[0] = s.weapon == EMBERFANG ? 11990 : 12010;
        create.position[1] = -1500;
        create.position[2] = 3000;
        create.bodyVelocity[1] = 250.0f;
        s.missile = objects->objCreateObject(objects->objGetClassId("Dartbody"), objects->objGetGroupId("MissileGroup"), &create);
        ASSERT_NE(s.missile, -1);
        auto* launch = Interface<MissileLaunchInterface>(s.missile, OBJIF_MISSILE_LAUNCH);
        s.guidance = Interface<MissileGuidanceInterface>(s.missile, OBJIF_MISSILE_GUIDANCE);
        ASSERT_NE(launch, nullptr);
        ASSERT_NE(s.guidance, nullptr);
        launch->SetLauncher(objects->objGetObject(player));
        launch->SetAttached(0);
        s.guidance->SetTarget(bandit);
    }
    std::map<int, int> decoys;  // id -> kind
    for (int frame = 0; frame < 900; ++frame) {
        Frame();
        for (int id : objects->LiveObjectsOfClass("CounterMeasureObject"))
            if (!decoys.count(id))
                decoys[id] = static_cast<CounterMeasureObject*>(objects->objGetObject(id))->Kind();
        for (Seeker& s : seekers) {
            GameObjectInterface* missile = objects->objGetObject(s.missile);
            int target = missile && missile->IsActive() ? s.guidance->GetTargetId() : -1;
            if (s.takenKind == -1 && target != -1 && objects->ClassOf(target) == decoyClass)
                s.takenKind = decoys.count(target) ? decoys[target] : -2;
        }
    }
    int flares = 0, chaff = 0;
    for (const auto& [id, kind] : decoys) ++(kind == 0 ? flares : chaff);
    std::printf("the bandit dropped %d flares and %d chaff; seekers drawn by kinds %d and %d\n", flares, chaff,
                seekers[0].takenKind, seekers[1].takenKind);
    // One of each kind for each warning its missile gave (at most four each: 5, 4, 3 and 2 s out).
    EXPECT_GE(flares, 1);
    EXPECT_LE(flares, 4);
    EXPECT_GE(chaff, 1);
    EXPECT_LE(chaff, 4);
    for (Seeker& s : seekers) {
        if (s.takenKind != -1) {
            EXPECT_EQ(s.takenKind, s.decoyKind);
        }
    }
}

// A bandit's pilot (a propeller fighter with guns only) finds the player's aircraft flying
// straight and level at a low throttle 600 m ahead of it, closes and makes a gun pass: its rounds
// strike the player's aircraft and damage it.
TEST_F(WeaponsRangeTest, TheBanditsGunPassFromBehindHitsThePlayersAircraft) {
    ctl.controlValues[RANGE_THROTTLE_ID] = 300.0f;
    Fly({{"Larkspur", "None", {12000, 0, 3000}, 0, 120, true}, {"Larkspur", "None", {12000, -600, 3000}, 0, 140, false}});
    const int bandit = ids[1];
    int hitAt = -1;
    for (int frame = 0; frame < 3600 && hitAt == -1; ++frame) {
        Frame();
        if (DamageOf(player) > DamageState::NONE) hitAt = frame;
    }
    ASSERT_NE(hitAt, -1) << "the bandit's rounds never struck the player's aircraft";
    std::printf("first hit at t=%.1f s\n", hitAt * RANGE_FRAME_SECONDS);
    int fired = 0;
    for (int i = 0; i < result->eventCount; ++i)
        if (result->events[i].type == EVENT_ROUNDS_FIRED && result->events[i].actor == bandit) fired += result->events[i].count;
    EXPECT_GT(fired, 0);
    EXPECT_TRUE(objects->RoundsCreated().size() > 0 && objects->RoundsCreated().front().shooterId == bandit);
}

// Each side's fighter goes to an air fight with its own nation's missiles, two radar missiles and
// two heat seekers (a flight's loadout keeps only the stores its nation makes or is sold), and
// its heat seekers are rear-aspect stores: the weapon selection of that category takes them.
TEST_F(WeaponsRangeTest, EachSidesFighterCarriesItsOwnRadarMissilesAndRearAspectHeatSeekers) {
    Fly({{"Stormwing", "AirToAir", {12000.0, 4000.0, 5000.0}, 0.0f, 220.0f, true},
         {"Tarnwing", "AirToAir", {12000.0, 20000.0, 5000.0}, 180.0f, 220.0f, false}});
    if (HasFatalFailure()) return;
    Frame();
    for (int id : ids) {
        SCOPED_TRACE(id == player ? "the Stormwing" : "the Tarnwing");
        auto* info = Interface<ObjectInfoInterface>(id, OBJIF_INFO);
        auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(info->GetIntValue(25), 2);  // radar-guided stores aboard
        EXPECT_EQ(info->GetIntValue(24), 2);  // infrared-guided stores aboard
        EXPECT_EQ(command->SendCommand(5, -1, nullptr), 1);  // the rear-aspect infrared missiles are selected
        EXPECT_EQ(command->SendCommand(6, -1, nullptr), 0);  // and no all-aspect one is aboard
    }
}

// A missile outlives the aircraft that launched it: the aircraft is handed back to the object
// manager in the same walk of the objects, after the missile's own update (as one that flies into
// the ground removes itself), so by the missile's next update the aircraft is gone. Its stores
// were made while it was being built, before it had an id to be asked for by: the missile must
// still know it by its id and let it go without touching it.
TEST_F(WeaponsRangeTest, AMissileLetsItsLauncherGoWhenTheLauncherIsRemoved) {
    Fly({{"Stormwing", "AirToAir", {12000, 0, 5000}, 0, 220, true},
         {"Larkspur", "None", {12000, 6000, 5000}, 0, 120, false}});
    if (HasFatalFailure()) return;
    const int target = ids[1];
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 5) {
            EXPECT_NE(controls->TriggerControl("NEXT_AIR_WEAPON"), -1);
            EXPECT_NE(controls->TriggerControl("NEAREST_AIR_TARGET"), -1);
        }
        if (frame == 10) {
            EXPECT_NE(controls->TriggerControl("RELEASE_WEAPON"), -1);
        }
        Frame();
    }
    ASSERT_EQ(Logged(EVENT_WEAPON_RELEASED, player, target), SKYLANCE);
    int missile = -1;
    for (int id : Stores())
        if (!Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH)->IsAttached()) missile = id;
    ASSERT_NE(missile, -1);
    ASSERT_LT(missile, player) << "the store was made before its aircraft had an id";
    objects->SetUpdateObserver([&](int updated) {
        if (updated == missile) objects->objDeleteObject(player);
    });
    Frame();
    objects->SetUpdateObserver(nullptr);
    ASSERT_EQ(objects->objGetObject(player), nullptr) << "the aircraft was handed back in that walk";
    for (int frame = 0; frame < 30; ++frame) Frame();
    auto* launch = Interface<MissileLaunchInterface>(missile, OBJIF_MISSILE_LAUNCH);
    ASSERT_NE(launch, nullptr) << "the missile flies on";
    EXPECT_EQ(launch->GetLauncherId(), -1);
    EXPECT_EQ(Interface<MissileGuidanceInterface>(missile, OBJIF_MISSILE_GUIDANCE)->GetTargetId(), target)
        << "its own seeker still holds the bandit";
}

// A pilot of the player's side sits 1200 m behind a bandit with his heat seekers. An aircraft of
// his own side (the player's, flown straight) flies ahead of him, out of his line to the bandit
// (more than 40 m from it) but where the seeker may look on its way: 600 m ahead and 80 m beside
// the line, inside the search cone, or beside the bandit 17.6 degrees off the line, outside the
// search cone (12.5 degrees either side) but inside the track cone (30 degrees) that the search
// cone turns in as it follows the bandit. A seeker that passed the bandit would find its engine.
// He holds his heat seekers while it is there; with it 3 km off to the side he launches.
struct FriendAhead {
    const char* name;
    double ahead, beside;  // metres from the shooter along and beside his line to the bandit
    bool inView;
};
class HeatSeekerFriendTest : public WeaponsRangeTest, public testing::WithParamInterface<FriendAhead> {};

TEST_P(HeatSeekerFriendTest, TheAIPilotHoldsHisHeatSeekersWhileAFriendIsInTheSeekersView) {
    const FriendAhead& friendAhead = GetParam();
    Fly({{"Stormwing", "None", {12000 + friendAhead.beside, friendAhead.ahead, 3000}, 0, 200, true},
         {"Stormwing", "AirToAir", {12000, 0, 3000}, 0, 200, true},
         {"Larkspur", "None", {12000, 1200, 3000}, 0, 200, false}});
    const int shooter = ids[1], bandit = ids[2];
    // Where the seeker may look: half its track cone's full angle, out to its seeker range.
    const double viewCos = std::cos(30.0 * 0.017453292), viewRange = 9000.0;
    int launches = 0, launchesInView = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Frame();
        int released = 0;
        for (int i = 0; i < result->eventCount; ++i)
            if (result->events[i].type == EVENT_WEAPON_RELEASED && result->events[i].actor == shooter &&
                result->events[i].weapon == EMBERFANG)
                ++released;
        if (released == launches) continue;
        launches = released;
        if (!objects->objGetObject(bandit) || !objects->objGetObject(player)) continue;
        double from[3], to[3], other[3];
        Position(shooter, from);
        Position(bandit, to);
        Position(player, other);
        double line[3], offset[3], lineLength = 0.0, offsetLength = 0.0, along = 0.0;
        for (int i = 0; i < 3; ++i) {
            line[i] = to[i] - from[i];
            offset[i] = other[i] - from[i];
            lineLength += line[i] * line[i];
            offsetLength += offset[i] * offset[i];
            along += line[i] * offset[i];
        }
        lineLength = std::sqrt(lineLength);
        offsetLength = std::sqrt(offsetLength);
        const bool inView = offsetLength < viewRange && along / lineLength >= viewCos * offsetLength;
        std::printf("heat seeker %d at t=%.2f s, the friend %.0f m away, %.1f degrees off the line to the bandit\n", launches,
                    frame * RANGE_FRAME_SECONDS, offsetLength, std::acos(std::fmin(1.0, along / lineLength / offsetLength)) / 0.017453292);
        if (inView) ++launchesInView;
    }
    EXPECT_EQ(launchesInView, 0) << "a heat seeker left with a friend inside its seeker's view";
    if (!friendAhead.inView) {
        EXPECT_GT(launches, 0) << "the pilot never launched at the bandit";
    }
}

INSTANTIATE_TEST_SUITE_P(Friends, HeatSeekerFriendTest,
                         testing::Values(FriendAhead{"BesideTheLine", 600.0, 80.0, true}, FriendAhead{"BesideTheBandit", 1100.0, 350.0, true},
                                         FriendAhead{"FarOffToTheSide", 600.0, 3000.0, false}),
                         [](const testing::TestParamInfo<FriendAhead>& info) { return std::string(info.param.name); });
