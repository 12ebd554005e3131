// Enemy air defences placed without a route, as the single-mission generator places them, flown
// against in the host unrendered: Wingframe flies the aircraft, Landfix the guns and the missile
// launcher, Dartbody the missile; the world's blasts go off as the flight's frame sets them off.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/components/world.h"
#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "tests/support/fake_flight_host.h"

namespace {

constexpr float DEFENCE_FRAME_SECONDS = 1.0f / 60.0f;
constexpr int DEFENCE_THROTTLE_ID = 104;
// Air bursts name their gun type past every weapon type index.
constexpr int AIR_BURST_WEAPON_BASE = 65535;

std::string Header() {
    return "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
           "MissionType=STRIKE\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n";
}

std::string Flight(int number, const char* type, const char* name, double x, double y, double z, double speed) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[AircraftMission%03d]\nAircraftType=%s\nName=%s\nMissionType=CAP\nLoadout=None\n"
                  "Alignment=FRIENDLY\nSize=1\nFormationType=Flight\nPosition=%.0f,%.0f,%.0f\nHeading=0\n"
                  "Speed=%.0f\nPilotTrainingStandard=NORMAL\nWaypoint[01].Position=%.0f,%.0f,%.0f\n"
                  "Waypoint[01].Command=WAYPOINT\n",
                  number, type, name, x, y, z, speed, x, y + 60000.0, z);
    return text;
}

// A group with no waypoint at all: its formation has no route to report.
std::string Site(int number, const char* type, int size, double x, double y) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "[GroundMission%03d]\nLandfixType=%s\nName=Site%d\nAlignment=ENEMY\nSize=%d\nMobileObject=FALSE\n"
                  "Position=%.0f,%.0f,0\nHeading=0\nSpeed=0\n",
                  number, type, number, size, x, y);
    return text;
}

class AirDefenceTest : public testing::Test, protected FakeFlightHost {
protected:
    void SetUp() override {
        CopyDemoData({"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "pilots", "text",
                      "Dartbody.ini", "Weapons", "Landfix.ini", "Ground"});
        StartFakeHost(DEFENCE_THROTTLE_ID);
        if (HasFatalFailure()) return;
        for (const char* library : {"Wingframe", "Dartbody", "Landfix"})
            ASSERT_NE(objects->LoadObjectLibrary(library), -1) << library;
        LoadTestMissionMode();
    }
    void TearDown() override { StopFakeHost(); }

    void Fly(const std::string& mission) { StartMissionFile("Defence", mission, &result); }
    // The flight's frame, with the world's step that sets off the blasts whose delay has run out.
    void Frame() {
        FlightFrame(DEFENCE_FRAME_SECONDS, frames++ == 0);
        host->World().wldUpdateWorld(DEFENCE_FRAME_SECONDS);
    }
    std::vector<int> Members(int group) {
        std::vector<int> ids;
        const MissionStatusEntry& entry = result->statusEntries[group];
        for (int i = 0; i < entry.initialMembers && i < 32; ++i) ids.push_back(entry.memberIds[i]);
        return ids;
    }
    // Log entries of the type by any of the actors (against the object, or any with -2).
    int Events(uint32_t type, const std::vector<int>& actors, int second = -2) {
        int count = 0;
        for (int i = 0; i < result->eventCount; ++i)
            for (int actor : actors)
                if (result->events[i].type == type && result->events[i].actor == actor &&
                    (second == -2 || result->events[i].second == second))
                    ++count;
        return count;
    }
    // The air bursts the guns set off (or set going) so far.
    int AirBursts(const std::vector<int>& guns) {
        int count = 0;
        for (const WorldBlastRecord& blast : host->World().Blasts())
            for (int gun : guns)
                if (blast.shooterId == gun && blast.weaponId >= AIR_BURST_WEAPON_BASE) ++count;
        return count;
    }
    int LiveBullets() {
        const int bulletClass = objects->objGetClassId("BulletObject");
        int count = 0;
        for (int id = 0; id < 4096; ++id)
            if (objects->ClassOf(id) == bulletClass) ++count;
        return count;
    }
    DamageState DamageOf(int id) {
        auto* damage = Interface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
        return damage ? damage->GetDamageState() : DamageState::REMOVED;
    }

    MissionResult* result = nullptr;
    int frames = 0;
};

}  // namespace

// A flak position of two guns and a missile launcher, neither with a waypoint, stand under the
// path of a jet at 900 m. Both defend where they stand: the guns see the jet and fire bursts that
// go off in the air near it (no projectile flies), and the launcher tracks it with its radar and
// launches its missile at it; the log holds the guns' rounds and the launch against the jet.
TEST_F(AirDefenceTest, SitesWithoutARouteFireAtTheAircraftOverhead) {
    Fly(Header() + Flight(1, "Stormwing", "Comet", 12000, 0, 900, 200) + Site(1, "FlakGun", 2, 12000, 3000) +
        Site(2, "SamLauncher", 1, 12500, 9000));
    if (HasFatalFailure()) return;
    ASSERT_EQ(result->statusCount, 3);
    const int jet = msn->msnGetPlayerObjectId();
    const std::vector<int> guns = Members(1), launcher = Members(2);
    ASSERT_EQ(guns.size(), 2u);
    ASSERT_EQ(launcher.size(), 1u);
    int rounds = 0, bursts = 0, launches = 0, bullets = 0;
    for (int frame = 0; frame < 60 * 60 && !(rounds > 0 && bursts > 0 && launches > 0); ++frame) {
        Frame();
        rounds = Events(EVENT_ROUNDS_FIRED, guns);
        bursts = AirBursts(guns);
        launches = Events(EVENT_WEAPON_RELEASED, launcher, jet);
        bullets += LiveBullets();
    }
    std::printf("after %.1f s: %d bursts of rounds logged, %d air bursts, %d launches at the jet\n",
                frames * DEFENCE_FRAME_SECONDS, rounds, bursts, launches);
    EXPECT_GT(rounds, 0);
    EXPECT_GT(bursts, 0);
    EXPECT_EQ(bullets, 0) << "a flak round flew as a projectile at an aircraft";
    EXPECT_EQ(launches, 1);
}

// A slow propeller aircraft at 500 m flies straight over a flak gun: bursts go off around it until
// one reaches it, and it is damaged, by the gun (no other weapon is in the air).
TEST_F(AirDefenceTest, AFlakBurstNearAnAircraftDamagesIt) {
    Fly(Header() + Flight(1, "Stormwing", "Comet", 2000, -30000, 3000, 200) +
        Flight(2, "Larkspur", "Ember", 12000, 1000, 500, 110) + Site(1, "FlakGun", 1, 12000, 2500));
    if (HasFatalFailure()) return;
    ASSERT_EQ(result->statusCount, 3);
    const int target = result->statusEntries[1].memberIds[0];
    const std::vector<int> gun = Members(2);
    ASSERT_EQ(gun.size(), 1u);
    ASSERT_EQ(DamageOf(target), DamageState::NONE);
    int damagedAt = -1, burstsBefore = 0;
    for (int frame = 0; frame < 60 * 60 && damagedAt == -1; ++frame) {
        Frame();
        if (DamageOf(target) != DamageState::NONE) {
            damagedAt = frame;
            burstsBefore = AirBursts(gun);
        }
    }
    ASSERT_NE(damagedAt, -1) << AirBursts(gun) << " air bursts, none reached the aircraft";
    std::printf("damaged %.1f s into the flight, after %d air bursts\n", damagedAt * DEFENCE_FRAME_SECONDS, burstsBefore);
    EXPECT_GT(burstsBefore, 0);
    EXPECT_LT(DamageOf(target), DamageState::REMOVED);
}
