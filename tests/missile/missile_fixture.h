// The aircraft library and the weapon library in one host (the flight-model fixture's fakes, and a
// recording PTS), with a weapon data file and "Dartbody.ini" written into the data folder: the
// demo weapons, changed as a test needs them.
#pragma once
#include <vector>

#include "interfaces/weapon_types.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_pts.h"
#include "tools/weapons/demo_weapons.h"

class MissileTest : public FlightModelTest {
protected:
    void SetUp() override;

    // Writes the weapon data file of the records (the demo set when none are given).
    void WriteWeapons(const std::vector<const WeaponRecord*>& records);
    void WriteWeaponBytes(const std::vector<uint8_t>& bytes);
    // Makes the host, loads both libraries and starts the object system; false on failure.
    bool StartWithWeapons();
    WeaponTypeListInterface* Weapons();
    int WeaponIndex(const char* name) { return Weapons()->FindType(name); }

    // A store of the type at the position, flying along heading at speed (body y), released from
    // launcher (-1: none) at target (-1: none) as a launcher's station releases it.
    int Launch(const char* type, const double position[3], float heading, float speed, int launcher, int target,
               float pitch = 0.0f);
    // Frames of dt until the object is gone or inactive, at most seconds; the time flown.
    float FlyUntilGone(int id, float seconds, float dt = 0.01f);
    bool Gone(int id) { return !objects->objGetObject(id) || !objects->objGetObject(id)->IsActive(); }
    std::vector<int> InGroup(const char* group);

    DemoWeaponSet demo;
    FakeParticleEngine pts;
    int weaponClass = -1;
};
