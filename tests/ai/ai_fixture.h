// The AI pilot flying the demo jet in the host: Wingframe loaded through OBJ over the recording
// GFX, ENV, CTL and MSN of the flight-model fixture, flights made by the host's AircraftFormation
// from mission records. The pilot is reached through the aircraft object: its operations are
// called through the library's own table (the library's code and statics, not a copy), its
// fields read and set directly.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "interfaces/mission_records.h"
#include "objects/aircraft/aircraft_object.h"
#include "tests/flightmodel/flight_model_fixture.h"

struct AIRoutePoint {
    double x, y, z;
    WaypointType type = WaypointType::WAYPOINT;
    float speed = 200.0f;
};

struct AIMemberStart {
    double x = 0.0, y = 0.0, z = 3000.0;
    float heading = 0.0f;
    float speed = 200.0f;
    bool onGround = false;
};

class AIPilotTest : public FlightModelTest {
protected:
    void SetUp() override;

    // Starts the mission with the demo jet (after any configuration changes).
    void Start();
    // A flight of demo jets, member i at members[i], along the route.
    std::unique_ptr<AircraftMission> Flight(const std::vector<AIMemberStart>& members, const std::vector<AIRoutePoint>& route);
    // The formation made from the flight; its members' ids in member order into ids.
    int CreateFlight(AircraftMission* flight, std::vector<int>* ids);
    // One airborne demo jet of its own (no formation), not the player's.
    int LoneJet(double x = 0.0, double y = 0.0, double z = 3000.0, float speed = 200.0f);
    // A demo jet standing on the flat ground at the origin, heading north.
    int JetOnGround();
    // A lone airborne jet whose pilot has the skill object (level and seconds between decisions).
    int SkilledJet(int level, float spread);
    // The true-airspeed factor at the altitude in the fixture's standard atmosphere.
    float TrueAirspeedFactor(float altitude) { return 1.0f / Environment().envGetDensityRatioRoot(altitude); }

    AircraftClass* Aircraft(int id) { return AircraftObject(id); }
    AircraftAIClass& Pilot(int id) { return AircraftObject(id)->pilot; }
    // A control value the pilot wrote.
    float Input(int id, int index) { return AircraftObject(id)->controlValues[index]; }
    void SetInput(int id, int index, float value) { AircraftObject(id)->controlValues[index] = value; }
    // One frame of every object, so the pilot has a frame time and the aircraft its air data.
    void Frame(float dt = 0.02f) { Fly(dt, dt); }
};
