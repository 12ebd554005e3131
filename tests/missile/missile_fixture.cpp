/*
 * Builds the world the missile tests fly in: a weapon data file and its configuration are written
 * to the test's folder, then the host, the weapon library and the mission are started on them. A
 * test changes the demo weapons first, writes them again, and only then starts, since the file
 * must be in place when the library loads. After that it launches stores by type name, steps
 * frames until they are gone and looks up what they left behind by group.
 */
#include "tests/missile/missile_fixture.h"

#include <cstring>

#include "interfaces/obj.h"
#include "interfaces/store_objects.h"
#include "tests/support/fake_registration.h"
#include "tools/weapons/weapon_writer.h"

namespace {

// The effect names must be among those SetUp gives the particle fake. Only the ground section has
// a CraterType.
const char* const MISSILE_CONFIGURATION =
    "[WeaponData]\nDataDirectory=Weapons\nWeaponTypeList=WeaponData.dat\n"
    "[AirWarhead]\nObjectHitEffectName=Burst\nGroundHitEffectName=Dust\n"
    "[GroundWarhead]\nGroundHitEffectName=Dust\nWaterHitEffectName=Splash\nObjectHitEffectName=Burst\nCraterType=2\n";

}  // namespace

void MissileTest::SetUp() {
    FlightModelTest::SetUp();
    // Must precede WriteWeapons, which falls back on the demo set when it is given no records.
    demo = MakeDemoWeapons();
    folder->Write("Dartbody.ini", MISSILE_CONFIGURATION);
    pts.effectTypes = {"Dust", "Splash", "Burst"};
    WriteWeapons({});
}

void MissileTest::WriteWeapons(const std::vector<const WeaponRecord*>& records) {
    WriteWeaponBytes(BuildWeaponFile(records.empty() ? demo.Records() : records));
}

void MissileTest::WriteWeaponBytes(const std::vector<uint8_t>& bytes) {
    folder->Write("Weapons/WeaponData.dat", std::string(bytes.begin(), bytes.end()));
}

bool MissileTest::StartWithWeapons() {
    // A host the test has already made is kept; otherwise one is made without CTL.
    if (!host) host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    if (!pts.Register(*host)) return false;
    UseMissionLibraries([this] {
        weaponClass = objects->LoadObjectLibrary("Dartbody");
        return weaponClass != -1 && msn.Register(*host);
    });
    return StartMission();
}

WeaponTypeListInterface* MissileTest::Weapons() {
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(weaponClass, &list);
    return static_cast<WeaponTypeListInterface*>(list);
}

int MissileTest::Launch(const char* type, const double position[3], float heading, float speed, int launcher, int target,
                        float pitch) {
    WeaponCreateRecord record;
    // Fields not set below stay zero, among them the launching player and the sideways and
    // vertical speed.
    std::memset(&record, 0, sizeof record);
    record.typeIndex = WeaponIndex(type);
    record.modelType = -1;
    std::memcpy(record.position, position, sizeof record.position);
    record.angles[0] = pitch;
    record.angles[1] = heading;
    record.bodyVelocity[1] = speed;
    int id = objects->objCreateObject(weaponClass, objects->objGetGroupId("MissileGroup"), &record);
    if (id == -1) return -1;
    auto* launch = Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH);
    if (launcher != -1) launch->SetLauncher(objects->objGetObject(launcher));
    // Attaching and then detaching plays a station's release. The launcher is set before it, the
    // target after.
    launch->SetAttached(1);
    launch->SetAttached(0);
    Interface<MissileGuidanceInterface>(id, OBJIF_MISSILE_GUIDANCE)->SetTarget(target);
    return id;
}

float MissileTest::FlyUntilGone(int id, float seconds, float dt) {
    float flown = 0.0f;
    // The time is checked before each frame, so the flight can pass the limit by part of a frame:
    // 0.25 s in steps of 0.1 flies three frames and returns about 0.3.
    while (flown < seconds && !Gone(id)) {
        Fly(dt, dt);
        flown += dt;
    }
    return flown;
}

std::vector<int> MissileTest::InGroup(const char* group) {
    std::vector<int> found;
    int wanted = objects->objGetGroupId(group);
    // Ids are tried in rising order, so the result is sorted by id; both limits keep the scan
    // finite.
    for (int id = 1; id < 100000 && found.size() < 1000; ++id)
        if (objects->objGetObject(id) && objects->GroupOf(id) == wanted) found.push_back(id);
    return found;
}
