#include "tests/ai/ai_fixture.h"

void AIPilotTest::SetUp() {
    FlightModelTest::SetUp();
    UseDemoAircraft(DEMO_JET);
}

void AIPilotTest::Start() { ASSERT_TRUE(StartMission()); }

std::unique_ptr<AircraftMission> AIPilotTest::Flight(const std::vector<AIMemberStart>& members,
                                                     const std::vector<AIRoutePoint>& route) {
    auto flight = std::make_unique<AircraftMission>();
    std::memset(static_cast<void*>(flight.get()), 0, sizeof(AircraftMission));
    std::strcpy(flight->name, "BLUE");
    flight->size = static_cast<int16_t>(members.size());
    flight->alignment = static_cast<uint32_t>(objects->objGetObjectFlag("FRIENDLY"));
    flight->objective = -1;
    flight->speed = 200.0f;
    flight->formationType = 65535;
    flight->typeIndex = -1;
    flight->waypointCount = static_cast<int16_t>(route.size());
    for (size_t i = 0; i < route.size(); ++i) {
        Waypoint& waypoint = flight->waypoints[i];
        waypoint.position[0] = route[i].x;
        waypoint.position[1] = route[i].y;
        waypoint.position[2] = route[i].z;
        waypoint.command = static_cast<uint16_t>(route[i].type);
        waypoint.speed = route[i].speed;
        waypoint.arrivalTime = 60.0f * static_cast<float>(i + 1);
    }
    if (!members.empty()) {
        flight->startPosition[0] = members[0].x;
        flight->startPosition[1] = members[0].y;
        flight->startPosition[2] = members[0].z;
        flight->heading = members[0].heading;
    }
    for (size_t i = 0; i < members.size(); ++i) {
        AircraftMemberRecord& member = flight->members[i];
        std::strcpy(member.name, "BLUE");
        member.position[0] = members[i].x;
        member.position[1] = members[i].y;
        member.position[2] = members[i].z;
        member.heading = members[i].heading;
        member.speed = members[i].onGround ? 0.0f : members[i].speed;
        member.startsOnGround = members[i].onGround ? 1 : 0;
        member.flags = objects->objGetObjectFlag("AIR") | static_cast<int>(flight->alignment);
        member.typeIndex = -1;
        member.resolveTypeByName = 1;
        std::strcpy(member.typeName, DEMO_JET);
        member.textureSet = 65535;
        member.fuelPercent = 100;
        member.ammoPercent = 100;
        member.deckSpot = -1;
        member.memberIndex = static_cast<uint16_t>(i);
    }
    return flight;
}

int AIPilotTest::CreateFlight(AircraftMission* flight, std::vector<int>* ids) {
    int formation = objects->objCreateObject(objects->objGetClassId("AircraftFormation"),
                                             objects->objGetGroupId("AircraftFormationGroup"), flight);
    if (formation == -1 || !ids) return formation;
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    int all[32];
    int count = members ? members->GetMemberIds(all) : 0;
    ids->assign(all, all + count);
    return formation;
}

int AIPilotTest::LoneJet(double x, double y, double z, float speed) {
    AircraftStart start{DEMO_JET};
    start.position[0] = x;
    start.position[1] = y;
    start.position[2] = z;
    start.speed = speed;
    start.player = false;
    return CreateAircraft(start);
}
