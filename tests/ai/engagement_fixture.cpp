/*
 * Builds by hand the small world in which an AI pilot makes its decisions, and takes it down again
 * after each test. SetUp points the global object library at the fixture's fakes, links the parts
 * of the own aircraft to each other, and only then starts the pilot and places the target. The
 * pilot writes its controls into the fixture's own array, where a test reads them back. The
 * libraries and the control list are globals that outlive a test, so TearDown must release or
 * clear them.
 */
#include "tests/ai/engagement_fixture.h"

#include <cstring>

#include "core/strings.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/framework/object_library.h"

void EngagementTest::SetUp() {
    std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
    std::memset(&g_AircraftLibrary, 0, sizeof g_AircraftLibrary);
    ObjectLibraryState& library = g_ObjectLibrary;
    library.obj = &objects;
    library.msn = &mission;
    library.wld = &world;
    library.ter = &terrain;
    library.flags.air = objects.objGetObjectFlag("AIR");
    library.flags.ground = objects.objGetObjectFlag("GROUND");
    library.flags.detected = objects.objGetObjectFlag("DETECTED");
    library.flags.identified = objects.objGetObjectFlag("IDENTIFIED");
    library.flags.targetable = objects.objGetObjectFlag("TARGETABLE");
    library.flags.remoteObject = objects.objGetObjectFlag("REMOTEOBJECT");
    library.aircraftGroup = objects.objGetGroupId("AircraftGroup");
    library.landfixGroup = objects.objGetGroupId("LandfixGroup");
    // The control list: the guns fire on FIRE_PRIMARY_GUN, not at the store release's index 17.
    ControlBindingList& bindings = g_ControlBindings;
    // Eighteen entries make 17 the last valid index. The names are heap copies because TearDown
    // hands each entry's name to StrFree.
    ASSERT_TRUE(bindings.controls.Allocate(18));
    bindings.controls[ENGAGEMENT_GUN_TRIGGER].name = StrDuplicate("FIRE_PRIMARY_GUN");
    bindings.controls[17].name = StrDuplicate("RELEASE_WEAPON");

    own.SetId(ENGAGEMENT_OWN_ID);
    own.unitState.self = static_cast<GameObjectInterface*>(&own);
    own.unitState.body = &own.body;
    own.unitState.subclassRecord = &own.flight;
    own.unitState.dt = 0.02f;
    own.flight.aircraft = &own;
    own.flight.flightControl = &own.flightControl;
    own.flight.fuelRemaining = 1000.0f;
    // The height is held in three places, the two flight fields and the body's position, and all
    // must agree on 3000 m. The speed below is likewise given both as a number and as a body
    // velocity along the forward axis, index 1.
    own.flight.heightAboveGround = 3000.0f;
    own.flight.altitude = 3000.0f;
    own.body.position[2] = 3000.0;
    float angles[3] = {0.0f, 0.0f, 0.0f};
    own.body.SetAngles(angles);
    own.unitState.speed = 200.0f;
    float velocity[3] = {0.0f, 200.0f, 0.0f};
    own.body.SetBodyVelocity(velocity);
    ownFlightControl.cornerSpeed = 150.0f;
    ownFlightControl.cruiseSpeed = 180.0f;
    ownFlightControl.stallSpeed = 60.0f;
    own.flightControl.Init(&ownFlightControl, 12000.0f, false, &own.unitState);
    own.type = &ownType;
    own.controlValues = controls;
    own.controlValueCount = 32;
    objects.AddObject(ENGAGEMENT_OWN_ID, static_cast<GameObjectInterface*>(&own));

    // Gains of this system's axes: the elevator and aileron rates damp with negative signs.
    AircraftControlLaws& laws = g_AircraftConfiguration.controlLaws;
    // The configuration is global, so the laws are blanked first; a gain not set below is then at
    // its default and not at what an earlier test left.
    laws = AircraftControlLaws{};
    laws.aileronDeltaRoll = 1.0f;
    laws.aileronRollRate = -0.2f;
    laws.elevatorDeltaPitch = 2.0f;
    laws.elevatorPitchRate = -0.3f;
    laws.throttleDeltaSpeed = 0.05f;
    laws.pitchForAltitude = 0.01f;
    laws.rollForHeading = 2.0f;
    laws.maxPitchForAltitude = laws.maxRollForHeading = 1.0471976f;
    laws.minPitchForAltitude = -0.5f;
    pilot.InitAI(&own.unitState, nullptr);
    // These are set after InitAI, so they stand whatever it writes to the pilot.
    pilot.aircraft = &own;
    pilot.typeEntry = &ownType;
    pilot.skill = &row;
    pilot.skillLevel = 2;
    row.maxPitchInput = 1.0f;
    // 0.5 is the cosine of 60 degrees.
    row.lookoutCosine = row.defensiveCosine = 0.5f;

    target.Register(objects, ENGAGEMENT_TARGET_ID);
    target.flags = library.flags.air;
    // Must follow the setting of the own position, which PlaceTarget adds to: the target lands
    // 1000 m north at 3000 m.
    PlaceTarget(0.0, 1000.0, 0.0);
}

void EngagementTest::TearDown() {
    // The names go before the array that holds their pointers.
    for (int i = 0; i < g_ControlBindings.controls.count; ++i) StrFree(&g_ControlBindings.controls[i].name);
    g_ControlBindings.controls.Free();
    own.controlValues = nullptr;  // the test's array, not the unit's block
    own.controlValueCount = 0;
    // The library holds addresses of fakes that die with the fixture, so they must not stay behind
    // in the global.
    std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
    std::memset(&g_AircraftLibrary, 0, sizeof g_AircraftLibrary);
}

// The offset is along the world's axes and is taken once, from where the own aircraft is at the
// call; the target does not follow it afterwards.
void EngagementTest::PlaceTarget(double x, double y, double z) {
    target.position[0] = own.body.position[0] + x;
    target.position[1] = own.body.position[1] + y;
    target.position[2] = own.body.position[2] + z;
}
