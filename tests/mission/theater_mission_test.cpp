// A mission in a theater's target world: the mission file loads the theater for its year and air
// defences and names its areas in it, loadouts are fitted to the stock, flight start places the
// world and starts flights on the runway the wind chose, and the world judges strikes, SEAD
// objectives, target kills and ejections behind the front line.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/aircraft_types.h"
#include "mission/world/loadout.h"
#include "mission/world/target_world.h"
#include "host/components/folders.h"
#include "tests/mission/target_world_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_weapon_types.h"
#include "tools/pilots/pilot_files.h"

namespace {

LoadoutWeapon TheaterBomb(const char* name, float weight, int firstYear) {
    LoadoutWeapon weapon{};
    weapon.name = weapon.fullName = name;
    weapon.classBit = WEAPON_CLASS_BOMB;
    weapon.weight = weight;
    weapon.firstYear = firstYear;
    weapon.attachment = 0x1;
    weapon.stockPerAircraft = 2;
    return weapon;
}

// The player's CAP two-ship on the ground at Kestrel Field, a SEAD pair against Redoubt and a
// strike on Millbrook's mill; enemy air defences manned at the given activity.
std::string TheaterMission(int enemyAirDefence) {
    return "[MissionHeader]\nAircraftType=Jet\nMissionMap=Demo\nStartDate=6/1/2000\nMissionType=CAP\n"
           "[MissionData]\nAdjustBaseWaypoint=true\nEnemyAirDefenseActivity=" +
           std::to_string(enemyAirDefence) +
           "\n[Weather]\nWeatherType=CLEAR\nStartWindDirection=90\n[SquadronPilots]\n"
           "[AircraftMission001]\nAircraftType=Jet\nName=Heron\nSize=2\nMissionType=CAP\nAlignment=FRIENDLY\n"
           "StartOnGround=true\nPosition=10000,20000,0\n"
           "Waypoint[01].Position=10000,20000,0\nWaypoint[01].Command=TAXI\n"
           "Waypoint[02].Position=10000,20000,0\nWaypoint[02].Command=TAKEOFF\n"
           "Waypoint[03].Position=10000,21000,500\nWaypoint[03].Command=DEPART\n"
           "Waypoint[04].Position=35000,30000,5000\nWaypoint[04].Objective=true\n"
           "Waypoint[05].Position=10000,25000,300\nWaypoint[05].Command=LAND_LINEUP\n"
           "Waypoint[06].Position=10000,20000,0\nWaypoint[06].Command=LAND_TOUCHDOWN\n"
           "[AircraftMission002]\nAircraftType=Jet\nName=Osprey\nSize=2\nMissionType=SEAD\nTargetArea=redoubt\n"
           "RatingForSuccess=50\nAlignment=FRIENDLY\nPosition=20000,30000,4000\n"
           "[AircraftMission003]\nAircraftType=Jet\nName=Gannet\nSize=2\nMissionType=STRIKE\nTargetArea=Millbrook\n"
           "ObjectiveID=1\nRatingForSuccess=50\nAlignment=FRIENDLY\nPosition=20000,10000,4000\n";
}

}  // namespace

class TheaterMissionTest : public TargetWorldTest {
protected:
    void SetUp() override {
        TargetWorldTest::SetUp();
        WriteData("MissionControl.ini",
                  "[MissionControl]\nMaxEventLog=16\n[Waypoint]\nTaxiTime=60\nTakeoffTime=30\nInitialClimbDist=3000\n"
                  "InitialClimbAlt=500\nMaxInitialClimbAngle=45\nLandLineupDist=4000\nLandLineupAlt=300\n"
                  "LandApproachDist=8000\nLandApproachAlt=600\nAircraftWaypointSize=500\n");
        folder->Write("Options.ini", "[GraphicsOptions]\nShadow=2\n");
        folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n");
        pilot_tools::PilotFile pilot;
        pilot.firstName = "Ada";
        pilot.lastName = "Vance";
        ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Ace.plt", pilot));
        folder->Write("Aircraft/Jet/Loadouts.ini", "[AirToAir]\nLoadout[01].WeaponType=Bomb\n"
                                                  "[SEAD]\nLoadout[01].WeaponType=Bomb\n"
                                                  "[AntiRadar]\nLoadout[01].WeaponType=OldBomb\n"
                                                  "[Strike]\nLoadout[01].WeaponType=Bomb\n");
        StartHostOnTheater();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(gfx.Register(*host));
        ASSERT_TRUE(env.Register(*host));
        jet = types.AddType("Jet", "Jet Trainer");
        AircraftTypeEntry& entry = types.types[static_cast<size_t>(jet)]->entry;
        entry.flightControl.stallSpeed = 60.0f;
        entry.flightControl.cruiseSpeed = 220.0f;
        entry.flightControl.climbSpeed = 150.0f;
        entry.airframe.componentCount = 1;
        entry.airframe.components = &component;
        std::memset(static_cast<void*>(&station), 0, sizeof station);
        station.systemType = SYSTEM_WEAPON_STATION;
        station.stationIndex = 0;  // the flight's first loadout entry
        station.stationGroup = 0;
        station.allowedWeaponClass = WEAPON_CLASS_BOMB;
        station.attachmentType = 0xFFFFFFFFu;
        station.numWeapons = 1;
        station.loadLimit = 2000.0f;
        component.systemEntries.Add(&station);
        std::string loadouts = folder->Path() + "/Aircraft/Jet/Loadouts.ini";
        for (char& c : loadouts)
            if (c == '/') c = '\\';
        types.types[static_cast<size_t>(jet)]->loadoutPath = loadouts;
        // A bomb that enters service after the mission's year, and the older, lighter one it falls back to.
        weapons.names = {"Bomb", "OldBomb"};
        catalog.weapons = {TheaterBomb("Bomb", 500.0f, 2010), TheaterBomb("OldBomb", 400.0f, 1990)};
        g_Loadout.catalog = &catalog;
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        obj.typeLists[obj.objGetClassId("Dartbody")] =
            reinterpret_cast<ObjectTypeListInterface*>(static_cast<ObjectTypeListInterface*>(&weapons));
        InitControl();
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
    }
    void TearDown() override {
        g_Loadout.catalog = nullptr;
        g_TargetWorld.shadows = 0;
        TargetWorldTest::TearDown();
        component.systemEntries.Free();
    }

    void LoadMission(int enemyAirDefence) {
        folder->Write("missions/Test.MSN", TheaterMission(enemyAirDefence));
        ASSERT_TRUE(control->msnLoadMission("Test"));
    }
    // The three flights become formations 10, 11 and 12 with members 100.., 110.., 120...
    void StartMission() {
        for (int flight = 0; flight < 3; ++flight) {
            formations.push_back(std::make_unique<FakeFormationObject>());
            formations.back()->Register(obj, 10 + flight);
            formations.back()->memberIds = {100 + 10 * flight, 101 + 10 * flight};
            for (int member : formations.back()->memberIds) {
                units.push_back(std::make_unique<FakeUnitObject>());
                units.back()->Register(obj, member);
            }
        }
        obj.answers.Queue("objCreateObject", {10, 11, 12});
        ASSERT_TRUE(control->msnStartMission());
    }
    MissionStatusEntry& Entry(int index) { return control->mission.result.statusEntries[index]; }
    static MissionEvent TheaterEvent(MissionEventType type, int actor, int second, double x, double y) {
        MissionEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        event.count = 1;
        event.actor = actor;
        event.second = second;
        event.weapon = -1;
        event.position[0] = x;
        event.position[1] = y;
        return event;
    }

    FakeEnvironment env;
    FakeAircraftTypeList types;
    FakeWeaponTypeList weapons;
    TableWeaponCatalog catalog;
    AircraftComponentData component;
    WeaponStationData station;
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    std::vector<std::unique_ptr<FakeUnitObject>> units;
    int jet = -1;
    uint32_t friendly = 0, enemy = 0;
};

TEST_F(TheaterMissionTest, AMissionLoadsItsTheaterForItsYearAndFindsItsAreasAndBasesThere) {
    struct Case {
        int enemyAirDefence;
        bool defencesLive;
    };
    const Case cases[] = {{0, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyAirDefence);
        LoadMission(c.enemyAirDefence);
        EXPECT_EQ(World().GetTargetAreaCount(), 4);
        EXPECT_EQ(World().year, 2000);
        EXPECT_EQ(World().GetTargetAreaFlags(FARHOLM), 0u);  // its only target enters service in 2050

        AircraftMission* cap = control->GetAircraftMission(0);
        EXPECT_EQ(cap->takeoffArea, KESTREL_FIELD);
        EXPECT_EQ(cap->landingArea, KESTREL_FIELD);
        EXPECT_EQ(cap->targetArea, MILLBROOK);  // nearest to the objective point
        EXPECT_EQ(cap->waypoints[0].arrivalTime, 60.0f);  // the taxi leg
        EXPECT_EQ(cap->waypoints[1].arrivalTime, 150.0f);

        AircraftMission* sead = control->GetAircraftMission(1);
        EXPECT_EQ(sead->targetArea, REDOUBT);
        EXPECT_EQ(sead->takeoffArea, KESTREL_FIELD);
        int defences = World().CountTargets(REDOUBT, 0x7800);
        EXPECT_EQ(sead->objective, defences);
        EXPECT_EQ(sead->ratingForSuccess, (defences + 1) / 2);
        EXPECT_EQ((sead->flags & GROUP_SEAD_DEFENCES_LIVE) != 0, c.defencesLive);
        if (c.defencesLive) EXPECT_GE(defences, 2);  // the warning radar and the gun always stay manned
        else EXPECT_EQ(defences, 0);

        AircraftMission* strike = control->GetAircraftMission(2);
        EXPECT_EQ(strike->objective, MakeTargetID(MILLBROOK, 0));
    }
}

TEST_F(TheaterMissionTest, LoadoutsAreFittedToTheStockAndThePlayersStockBecomesTheSupplyList) {
    LoadMission(3);
    // The planned bomb is not yet in service in 2000: every flight gets the older one.
    for (int index = 0; index < 3; ++index) {
        AircraftMission* flight = control->GetAircraftMission(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(flight->loadout[0].weaponType, 1);
        EXPECT_EQ(flight->members[1].loadout[0].weaponType, 1);
        EXPECT_EQ(flight->members[1].loadout[0].quantity, 1);
    }
    // Only the player's stock is kept: 2 aircraft x 2 per aircraft, the 2 carried among them (the
    // loadout screen takes what the flight carries out of it: 2 left, never below 0).
    auto supply = [&] {
        std::vector<std::pair<int, int>> items;
        for (ListNode* node = control->mission.supplyList.head; node; node = node->next) {
            auto* item = static_cast<InventoryItem*>(node->item);
            items.emplace_back(item->weapon, item->quantity);
        }
        return items;
    };
    EXPECT_EQ(supply(), (std::vector<std::pair<int, int>>{{1, 4}}));
    g_Loadout.mission = control->GetAircraftMission(control->mission.playerMission);
    g_Loadout.SetInventory(&control->mission.supplyList);
    g_Loadout.TakeMissionStores();
    ASSERT_EQ(g_Loadout.inventory.count, 1);
    EXPECT_EQ(static_cast<InventoryItem*>(g_Loadout.inventory.head->item)->quantity, 2);
    g_Loadout.ClearInventory();

    // The campaign adds its squadron's stock after it, in order.
    ListClass<InventoryItem> squadron;
    InventoryItem rockets{5, 12}, tanks{7, 2};
    squadron.Append(&rockets);
    squadron.Append(&tanks);
    control->CopySupplyList(&squadron);
    squadron.Clear();
    EXPECT_EQ(supply(), (std::vector<std::pair<int, int>>{{1, 4}, {5, 12}, {7, 2}}));
}

TEST_F(TheaterMissionTest, FlightStartPlacesTheWorldAndStartsOnTheRunwayTheWindChose) {
    LoadMission(3);
    control->areaStates = new AreaStateArrays;
    StartMission();

    // Wind from 90 degrees: the field's runway 1 (heading 90) is used reversed, into the wind.
    AirfieldClass* field = World().GetAirfield(0);
    EXPECT_EQ(field->activeRunway, 0);
    EXPECT_EQ(field->reversed, 1);
    AircraftMission* cap = control->GetAircraftMission(0);
    const double expectedPoints[3][3] = {{11450.0, 20000.0}, {11200.0, 20000.0}, {8800.0, 20000.0}};
    const Waypoint* points[3] = {&cap->waypoints[0], &cap->waypoints[1], &cap->waypoints[5]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);  // run-up point, lift-off point, touchdown point
        EXPECT_NEAR(points[i]->position[0], expectedPoints[i][0], 1e-3);
        EXPECT_NEAR(points[i]->position[1], expectedPoints[i][1], 1e-3);
    }
    EXPECT_NEAR(cap->members[0].position[0], 11450.0, 1e-3);
    EXPECT_NEAR(cap->members[0].position[1], 20000.0, 1e-3);
    EXPECT_NEAR(cap->members[0].heading, 1.5f * 3.14159265f, 1e-5f);
    EXPECT_EQ(cap->members[0].startsOnGround, 1);

    // Models for the placed targets, casting shadows as the options ask; the campaign's record
    // of the world is spent.
    TargetClass* mill = World().GetTarget(MakeTargetID(MILLBROOK, 0));
    ASSERT_NE(mill->model, nullptr);
    EXPECT_EQ(static_cast<FakeModel*>(mill->model)->log.Last("EnableShadow").Int(0), 1);
    EXPECT_EQ(control->areaStates, nullptr);
    EXPECT_TRUE(gfx.log.Has("gfxLoadModelType"));

    control->msnStopMission();
    EXPECT_EQ(mill->model, nullptr);
    EXPECT_TRUE(gfx.log.Has("gfxReleaseModelType"));
}

TEST_F(TheaterMissionTest, StrikesAndSeadObjectivesAreJudgedOnThePlacedTargets) {
    LoadMission(3);
    StartMission();
    control->msnBeginMission();
    EXPECT_EQ(Entry(2).rule, 4);
    control->msnUpdate(0.1f);
    EXPECT_EQ(Entry(2).status, 0);
    World().GetTarget(MakeTargetID(MILLBROOK, 0))->damage = 50;
    control->msnUpdate(0.1f);
    EXPECT_EQ(Entry(2).status, 1);
    EXPECT_EQ(Entry(2).decided, 1);

    // Slot 43: a SEAD pair's objectives are the air defences of its target area, by TargetID or
    // by the object that mans them.
    TargetID gun = MakeTargetID(REDOUBT, 4), town = MakeTargetID(MILLBROOK, 0);
    TargetClass* manned = World().GetTarget(gun);
    manned->objectId = 777;
    manned->object = units[0].get();
    EXPECT_TRUE(control->msnIsMissionObjective(gun, 1));
    EXPECT_TRUE(control->msnIsMissionObjective(777, 1));
    EXPECT_FALSE(control->msnIsMissionObjective(778, 1));
    EXPECT_FALSE(control->msnIsMissionObjective(MakeTargetID(MILLBROOK, 1), 1));  // a gun elsewhere
    EXPECT_TRUE(control->msnIsMissionObjective(town, 2));
    EXPECT_FALSE(control->msnIsMissionObjective(gun, 2));
    manned->object = nullptr;
    control->msnStopMission();
}

TEST_F(TheaterMissionTest, HostileTargetsScoreTheirValueAndTheFrontLineSidesAnEjection) {
    LoadMission(3);
    StartMission();
    control->msnBeginMission();
    // The player's lead destroys the enemy mill (worth 10) and a friendly hangar (worth nothing).
    MissionEvent mill = TheaterEvent(EVENT_TARGET_DESTROYED, 100, MakeTargetID(MILLBROOK, 0), 40000.0, 20000.0);
    MissionEvent hangar = TheaterEvent(EVENT_TARGET_DESTROYED, 100, MakeTargetID(KESTREL_FIELD, 0), 10000.0, 20000.0);
    // Both eject short of the line drawn at x = 25000: the lead beside its own field, the wingman
    // nearer the enemy town but still on the friendly side of the line.
    MissionEvent home = TheaterEvent(EVENT_EJECTED, 100, -1, 24000.0, 20000.0);
    MissionEvent nearEnemy = TheaterEvent(EVENT_EJECTED, 101, -1, 26000.0, 20000.0);
    for (MissionEvent* event : {&mill, &hangar, &home, &nearEnemy}) control->msnAddEvent(event);
    host->Random().Script({10});  // the wingman's 20 % chance comes true
    control->msnEndMission();
    const MissionResult& result = control->mission.result;
    EXPECT_EQ(result.members[0].targetKills, 1);
    EXPECT_EQ(result.score, MissionScore(result.resultCode, 10));
    EXPECT_EQ(result.members[0].outcome, 0);
    EXPECT_EQ(result.members[1].outcome, 1);
    control->msnStopMission();
}

TEST_F(TheaterMissionTest, TheMapMarksActiveAirfieldsBySide) {
    LoadMission(3);
    StartMission();
    FakeCamera camera{0};
    camera.record.viewportRight = 640;
    camera.record.viewportBottom = 480;
    camera.record.fieldOfView = 90.0f;
    gfx.currentCamera = &camera;
    for (int i = 0; i < MAP_ICONS; ++i) control->map.iconTextures[i] = 10 + i;
    control->map.iconSize = 16;
    struct Case {
        bool playerFriendly;
        bool areaActive;
        int texture;  // -1: no runway icon
    };
    const Case cases[] = {{true, true, 10 + MAP_ICON_FRIENDLY_RUNWAY},
                          {false, true, 10 + MAP_ICON_ENEMY_RUNWAY},
                          {true, false, -1}};
    for (const Case& c : cases) {
        control->playerAlignment = c.playerFriendly ? friendly : enemy;
        World().GetTargetArea(KESTREL_FIELD)->active = c.areaActive ? 1 : 0;
        gfx.log.Clear();
        control->msnDrawMap();
        std::vector<RecordedCall> runways;
        for (const RecordedCall& call : gfx.log.Of("gfxDrawRotatedTexturePixels"))
            if (call.Int(4) == 10 + MAP_ICON_FRIENDLY_RUNWAY || call.Int(4) == 10 + MAP_ICON_ENEMY_RUNWAY)
                runways.push_back(call);
        if (c.texture == -1) {
            EXPECT_TRUE(runways.empty());
            continue;
        }
        ASSERT_EQ(runways.size(), 1u);
        EXPECT_EQ(runways[0].Int(4), c.texture);
        EXPECT_EQ(runways[0].Float(5), World().GetAirfield(0)->heading);
        EXPECT_NEAR(World().GetAirfield(0)->heading, 3.14159265f / 2.0f, 1e-6f);
    }
    World().GetTargetArea(KESTREL_FIELD)->active = 1;
    gfx.currentCamera = nullptr;
    control->msnStopMission();
}

// The mill burns when it is destroyed: its destroyed effect starts from a placement of full size.
TEST_F(TheaterMissionTest, ADestroyedTargetStartsItsEffect) {
    pts.effectTypes = {"Dust"};
    ASSERT_TRUE(pts.Register(*host));
    LoadMission(3);
    StartMission();
    TargetAreaClass* town = World().GetTargetArea(MILLBROOK);
    TargetClass* mill = town->targets[0];
    const double atMill[3] = {town->centre[0] + mill->offsetX, town->centre[1] + mill->offsetY, 1.0};
    World().ApplyBlastDamage(MILLBROOK, atMill, 4.2e9f, 400.0f, 100, -1, 0);
    ASSERT_EQ(mill->damage, 100);
    ASSERT_EQ(pts.log.Count("ptsStartEffect"), 1);
    EXPECT_NE(pts.startHandles.back(), -1) << "the effect was refused";
    EXPECT_EQ(pts.placements.back().scale, 1.0f);
    EXPECT_NEAR(pts.placements.back().position[0], atMill[0], 1e-6);
    EXPECT_NEAR(pts.placements.back().position[1], atMill[1], 1e-6);
    control->msnStopMission();
}

// A gun or radar of a placed target is a ground object of the target's side: destroying an enemy
// one is a ground kill (the player's worth 50), a friendly one a friendly kill (the player's
// costing 100), also after the object has left the world. The debriefing names it by its target.
TEST_F(TheaterMissionTest, KillsOfAPlacedTargetsGroundObjectCountByItsSideAndTheObjectIsNamed) {
    LoadMission(3);
    StartMission();
    control->msnBeginMission();
    TargetClass* gun = World().GetTarget(MakeTargetID(REDOUBT, 4));
    TargetClass* hangar = World().GetTarget(MakeTargetID(KESTREL_FIELD, 0));
    gun->objectId = 777;
    hangar->objectId = 778;
    gun->object = hangar->object = nullptr;  // both have left the world since
    const struct {
        int actor, victim;
    } kills[] = {{100, 777}, {100, 778}, {101, 777}, {101, 779}};  // 779 is nothing the mission knows
    for (const auto& kill : kills) {
        MissionEvent event = TheaterEvent(EVENT_OBJECT_DESTROYED, kill.actor, kill.victim, 40000.0, 60000.0);
        control->msnAddEvent(&event);
    }
    control->msnEndMission();
    const MissionResult& result = control->mission.result;
    EXPECT_EQ(result.members[0].groundKills, 1);
    EXPECT_EQ(result.members[0].friendlyKills, 1);
    EXPECT_EQ(result.members[1].groundKills, 1);
    EXPECT_EQ(result.members[1].friendlyKills, 0);
    EXPECT_EQ(result.members[0].airKills + result.members[1].airKills, 0);
    EXPECT_EQ(result.score, MissionScore(result.resultCode, 50 - 100));

    char name[64] = "";
    EXPECT_TRUE(control->msnGetObjectName(777, name, sizeof name));
    EXPECT_STREQ(name, "Gun Pit");
    EXPECT_TRUE(control->msnGetObjectName(778, name, sizeof name));
    EXPECT_STREQ(name, "Hangar");
    std::strcpy(name, "kept");
    EXPECT_FALSE(control->msnGetObjectName(779, name, sizeof name));
    EXPECT_STREQ(name, "kept");
    control->msnStopMission();
}

// The player's own place in his flight is named from the pilot file ("Ada Vance"), here without
// a nation and so without a rank; the object of his aircraft is named the same way.
TEST_F(TheaterMissionTest, ThePlayersOwnNamesComeFromThePilotFile) {
    LoadMission(3);
    StartMission();
    ASSERT_EQ(control->mission.playerMission, 0);
    ASSERT_EQ(control->mission.playerMember, 0);
    control->playerNation = nullptr;
    char name[64] = "";
    control->msnGetPilotFullName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Ada Vance");
    control->msnGetPilotShortName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Vance");
    std::strcpy(name, "");
    control->msnGetPilotShortNameOfObject(100, name, sizeof name);
    EXPECT_STREQ(name, "Vance");
    control->msnStopMission();
}
