// An AI pilot in this program: the pilot member of a real aircraft object (not loaded from a
// type: the fields its decisions read are set by the test) among fake targets, with recording OBJ,
// MSN, WLD and TER and the host's scripted random generator.
#pragma once
#include <initializer_list>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_object.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_ter.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_wld.h"

constexpr int ENGAGEMENT_OWN_ID = 1;
constexpr int ENGAGEMENT_TARGET_ID = 2;
// Where the aircraft library's control list puts the guns' control in this program, as the demo's does.
constexpr int ENGAGEMENT_GUN_TRIGGER = 6;

class EngagementTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Relative to the own aircraft, world metres (it flies north, level, at 3000 m).
    void PlaceTarget(double x, double y, double z);
    // The next percentage draws (rndGetInt(100)) and float draws, in call order.
    void Script(std::initializer_list<double> draws) { host.Random().Script(draws); }
    // Whether the aircraft's radar was last asked for the mode.
    int RadarMode() { return own.radar.mode; }
    float& Control(int index) { return controls[index]; }
    // Whether the aircraft was asked to release a store since the last call.
    bool TakeRelease() {
        bool released = (own.flightFlags & FLIGHT_RELEASE) != 0;
        own.flightFlags &= ~FLIGHT_RELEASE;
        return released;
    }

    Host host{TestHostSettings()};
    FakeObjectManager objects;
    FakeMissionControl mission;
    FakeWorld world;
    FakeTerrain terrain;
    AircraftClass own;
    AircraftTypeEntry ownType{};
    AircraftFlightControlData ownFlightControl{};
    DogfightSkillRecord row{};
    FakeUnitObject target;
    float controls[32] = {};
    AircraftAIClass& pilot = own.pilot;
};
