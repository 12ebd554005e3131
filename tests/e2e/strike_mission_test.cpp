// A strike on the demo theater's enemy army camp, Blackfen Camp, flown unrendered in the host:
// Earthworks holds the terrain and with it the theater's target world, the test mode's mission
// control (the framework's own) runs the mission, Wingframe flies the player's jet and Landfix
// mans the camp's gun pits. The player's bombs go off as the weapons library sets them off, as
// blasts in the host's world: one on a gun of the camp, one on its command post. The particle
// engine is the recording one (it refuses an effect of no size, as Sparkfield does).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "host/components/world.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/ter.h"
#include "interfaces/weapon_types.h"
#include "interfaces/wld.h"
#include "tests/support/fake_flight_host.h"
#include "tests/support/fake_pts.h"
#include "tools/pilots/pilot_files.h"

namespace {

constexpr float CAMP_FRAME_SECONDS = 1.0f / 60.0f;
constexpr int CAMP_THROTTLE_ID = 104;
constexpr int CAMP_BOMB = 2;  // the demo weapon file's third record
constexpr float CAMP_BLAST_ENERGY_PER_KG = 42000000.0f;

// Blackfen Camp lies at (68, 56) km; its command post 120 m east of the centre, its gun pits
// 350 m north and south of it.
constexpr double CAMP_X = 68000.0, CAMP_Y = 56000.0;
const char* const CAMP_STRIKE_MISSION =
    "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
    "MissionType=STRIKE\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n"
    "EnemyAirDefenseActivity=3\n"
    "[AircraftMission001]\nAircraftType=Stormwing\nName=Comet\nMissionType=STRIKE\nLoadout=Strike\n"
    "Alignment=FRIENDLY\nNation=Northland\nSize=1\nFormationType=Flight\nPosition=68000,50000,900\nHeading=0\n"
    "Speed=200\nPilotTrainingStandard=NORMAL\nTargetArea=Blackfen Camp\n"
    "Waypoint[01].Position=68000,56000,900\nWaypoint[01].Command=OBJECTIVE_POINT\nWaypoint[01].Objective=TRUE\n"
    "Waypoint[02].Position=68000,70000,900\nWaypoint[02].Command=WAYPOINT\n";

// The demo theater's target values of what a blast at the camp may destroy.
const std::map<std::string, int> CAMP_TARGET_VALUES = {{"Gun Pit", 20}, {"Command Post", 70}, {"Barracks", 40},
                                                  {"Fuel Tanks", 50}, {"Ammunition Dump", 60}};

class StrikeMissionTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        CopyDemoData({"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "text", "Dartbody.ini",
                      "Weapons", "Landfix.ini", "Ground", "Terrain"});
        folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Marsh\n");
        pilot_tools::PilotFile pilot;
        pilot.firstName = "Ida";
        pilot.lastName = "Marsh";
        pilot.rank = 3;
        ASSERT_TRUE(pilot_tools::WritePilotFile(folder->Path() + "/pilots/Marsh.plt", pilot));
        StartFakeHost(CAMP_THROTTLE_ID);
        if (HasFatalFailure()) return;
        pts.effectTypes = {"BuildingFire", "Explosion"};
        ASSERT_TRUE(pts.Register(*host));
        // The terrain first: mission control finds the theater's target files through it.
        ASSERT_NE(host->Modules().dllLoadModule("Earthworks"), 0);
        terrain = static_cast<TerrainInterface*>(host->Registry().Find("TER"));
        ASSERT_NE(terrain, nullptr);
        terrain->terSetDataPath("Terrain");
        terrain->terLoadTerrainList();
        TerrainSettings settings{};
        settings.horizonDistance = 8000.0f;
        settings.detailMeshSize = 2;
        settings.detailDistanceBlend = 1;
        ASSERT_TRUE(terrain->terSelectTerrain("Kestrel"));
        ASSERT_TRUE(terrain->terInitTerrainSystem(&settings));
        for (const char* library : {"Wingframe", "Dartbody", "Landfix"})
            ASSERT_NE(objects->LoadObjectLibrary(library), -1) << library;
        LoadTestMissionMode();
        if (HasFatalFailure()) return;
        // The flight's world, made after the mode as a flight's load makes it.
        world = &host->World();
        world->wldInitWorld(2000, 2000, 64);
    }
    void TearDown() override {
        if (world) world->wldExitWorld();
        StopFakeHost();
    }

    // The Landfix object nearest to a point of the ground, -1 when none.
    int NearestGroundObject(double x, double y) {
        const int landfix = objects->objGetClassId("Landfix");
        int nearest = -1;
        double best = 0.0;
        for (int id = 0; id < 4096; ++id) {
            if (objects->ClassOf(id) != landfix || !objects->objGetObject(id)) continue;
            double at[3];
            Position(id, at);
            double d = std::hypot(at[0] - x, at[1] - y);
            if (nearest == -1 || d < best) {
                nearest = id;
                best = d;
            }
        }
        return nearest;
    }
    // One of the player's bombs going off at a point of the ground, as the weapons library sets it off.
    void BombGoesOff(const WarheadData& bomb, int player, double x, double y) {
        WorldBlastRecord blast;
        std::memset(&blast, 0, sizeof blast);
        blast.position[0] = x;
        blast.position[1] = y;
        blast.position[2] = terrain->terGetGroundHeight(x, y);
        blast.blastEnergy = bomb.WarheadWeight * CAMP_BLAST_ENERGY_PER_KG;
        blast.blastReach = bomb.BlastReach;
        blast.weaponId = CAMP_BOMB;
        blast.shooterId = player;
        blast.reserved48 = blast.effectId = blast.soundId = -1;
        blast.warheadType = bomb.WarheadType;
        world->wldApplyBlast(&blast);
    }

    // A frame as the flight draws it: the camera at the player's aircraft, the placed targets drawn
    // after the objects (the targets of areas within the camera's reach wake their objects).
    void StrikeFrame(int player, bool first) {
        Position(player, camera.eye);
        gfx.currentCamera = &camera;
        FlightFrame(CAMP_FRAME_SECONDS, first);
        msn->msnRenderTargets();
    }

    FakeParticleEngine pts;
    FakeCamera camera{0};
    TerrainInterface* terrain = nullptr;
    HostWorld* world = nullptr;
};

}  // namespace

// The bomb on the gun wrecks the gun: a ground kill of the player's, worth 50, and the gun goes by
// its gun pit's name. The bomb on the command post destroys it and sets it burning. The player is
// named from the pilot file, with his rank in his nation's words.
TEST_F(StrikeMissionTest, TheDebriefingCreditsTheGroundKillNamesTheObjectAndThePilotAndTheTargetBurns) {
    folder->Write("missions/Strike.MSN", CAMP_STRIKE_MISSION);
    ASSERT_TRUE(msn->msnLoadMission("Strike"));
    StartFlight();
    const int player = msn->msnGetPlayerObjectId();
    ASSERT_NE(player, -1);
    for (int frame = 0; frame < 30; ++frame) StrikeFrame(player, frame == 0);

    const int gun = NearestGroundObject(CAMP_X, CAMP_Y - 350.0);
    ASSERT_NE(gun, -1) << "the camp's gun pit is not manned";
    double gunAt[3];
    Position(gun, gunAt);
    ASSERT_LT(std::hypot(gunAt[0] - CAMP_X, gunAt[1] - (CAMP_Y - 350.0)), 5.0);
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(objects->objGetClassId("Dartbody"), &list);
    ASSERT_NE(list, nullptr);
    const WeaponRecord* record = reinterpret_cast<WeaponTypeListInterface*>(list)->MarkTypeUsed(CAMP_BOMB);
    ASSERT_NE(record, nullptr);
    const WarheadWeaponRecord* warhead = WeaponRecordAsWarhead(record);
    ASSERT_NE(warhead, nullptr);
    const WarheadData* bomb = &warhead->warhead;
    ASSERT_GT(bomb->WarheadWeight, 0.0f);

    BombGoesOff(*bomb, player, gunAt[0], gunAt[1]);
    BombGoesOff(*bomb, player, CAMP_X + 120.0, CAMP_Y);
    for (int frame = 0; frame < 30; ++frame) StrikeFrame(player, false);
    auto* damage = Interface<ObjectDamageInterface>(gun, OBJIF_DAMAGE);
    EXPECT_TRUE(!damage || damage->GetDamageState() >= DamageState::DESTROYED) << "the gun outlived its bomb";

    // The command post burns: its fire starts from a placement of full size.
    int fires = 0;
    for (size_t i = 0; i < pts.placements.size(); ++i) {
        const ParticlePlacement& at = pts.placements[i];
        if (std::hypot(at.position[0] - (CAMP_X + 120.0), at.position[1] - CAMP_Y) > 1.0) continue;
        ++fires;
        EXPECT_NE(pts.startHandles[i], -1) << "the fire was refused";
        EXPECT_EQ(at.scale, 1.0f);
    }
    EXPECT_GE(fires, 1) << "no effect started at the command post";

    msn->msnEndMission();
    MissionResult* result = nullptr;
    msn->msnGetMissionResult(&result);
    ASSERT_NE(result, nullptr);
    const MemberResult& own = result->members[0];
    EXPECT_EQ(own.groundKills, 1);
    EXPECT_EQ(own.airKills + own.friendlyKills, 0);
    // The bonus: 50 for the gun, and each destroyed target's value.
    int bonus = 50, targetKills = 0;
    bool commandPost = false;
    for (int i = 0; i < result->eventCount; ++i) {
        const MissionEvent& event = result->events[i];
        if (event.type != EVENT_TARGET_DESTROYED || event.actor != player) continue;
        char name[64] = "";
        ASSERT_TRUE(msn->msnGetTargetName(event.second, name, sizeof name));
        ASSERT_TRUE(CAMP_TARGET_VALUES.count(name)) << name;
        bonus += CAMP_TARGET_VALUES.at(name);
        ++targetKills;
        commandPost = commandPost || std::string(name) == "Command Post";
    }
    EXPECT_TRUE(commandPost);
    EXPECT_EQ(own.targetKills, targetKills);
    const int expected = result->resultCode >= 2 ? 1000 * (result->resultCode - 1) + bonus
                                                 : static_cast<int>(bonus * 0.75);
    EXPECT_EQ(result->score, expected) << "result code " << result->resultCode;
    std::printf("score %d: result code %d, ground kills %d, target kills %d\n", result->score, result->resultCode,
                own.groundKills, own.targetKills);

    // What the debriefing's statistics and event pages ask for their labels.
    char name[64] = "";
    EXPECT_TRUE(msn->msnGetObjectName(gun, name, sizeof name));
    EXPECT_STREQ(name, "Gun Pit");
    msn->msnGetPilotShortNameOfObject(player, name, sizeof name);
    EXPECT_STREQ(name, "FLt Marsh");
    msn->msnGetPilotFullName(0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Flight Lieutenant Ida Marsh");
}
