/*
 * Sets up the scenes the AI tests fly in and puts demo jets into them, alone or as a flight. SetUp
 * picks the jet and Start begins the mission. Flight only fills a mission record; CreateFlight
 * turns that record into a formation object and reads the member ids back from it. LoneJet and
 * JetOnGround create their aircraft from an AircraftStart, while SkilledJet fills an aircraft
 * record itself to attach a skill object. Those skill objects live in a list shared by all tests
 * in the program.
 */
#include "tests/ai/ai_fixture.h"

#include "interfaces/pilot_skill.h"

namespace {

// A pilot's skill as mission control would hand it over: only level and decision spread matter.
class FixedSkill final : public PilotSkillInterface {
public:
    FixedSkill(int level, float spread) : m_level(level), m_spread(spread) {}
    // Does nothing because g_FixtureSkills owns the object; deleting it here as well would free it
    // twice.
    void DeleteSkill() override {}
    void SetSkillAtRandom(int, int) override {}
    int IsRosterPilot() override { return 0; }
    short SetAuxValue(unsigned short) override { return 0; }
    short SetAuxBase(unsigned short) override { return 0; }
    int GetAuxBase() override { return 0; }
    float GetSkillSpread() override { return m_spread; }
    int GetSkillLevel() override { return m_level; }
    float GetSkillScale() override { return 1.0f; }
    float GetSkillFraction() override { return 0.5f; }
    float GetSkillRange() override { return 1.0f; }
    int AdjustSkill(int) override { return m_level; }

private:
    int m_level;
    float m_spread;
};

// Keeps each skill alive after SkilledJet returns, since the aircraft record holds only a raw
// pointer. Nothing removes entries, so the pointers stay valid from one test to the next.
std::vector<std::unique_ptr<FixedSkill>> g_FixtureSkills;

}  // namespace

void AIPilotTest::SetUp() {
    FlightModelTest::SetUp();
    UseDemoAircraft(DEMO_JET);
}

// A failed ASSERT leaves only this function, so the calling test body still runs on.
void AIPilotTest::Start() { ASSERT_TRUE(StartMission()); }

std::unique_ptr<AircraftMission> AIPilotTest::Flight(const std::vector<AIMemberStart>& members,
                                                     const std::vector<AIRoutePoint>& route) {
    auto flight = std::make_unique<AircraftMission>();
    // Fields not set below stay zero.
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
        // Arrival times depend only on the place in the route, not on distance or speed: 60, 120,
        // 180 and so on.
        waypoint.arrivalTime = 60.0f * static_cast<float>(i + 1);
    }
    // The flight as a whole starts where its first member does; without members its start stays
    // zero.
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
        // A member on the ground gets speed 0 even if its start still has the default of 200.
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
    // On failure the caller gets -1 and ids is left as it was. A null ids means that only the
    // formation is wanted.
    if (formation == -1 || !ids) return formation;
    auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
    int all[32];
    // Without the formation interface the count is 0, which empties ids rather than leaving old
    // entries in it.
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

int AIPilotTest::JetOnGround() {
    AircraftStart start{DEMO_JET};
    start.position[2] = 2.0;
    start.speed = 0.0f;
    start.onGround = true;
    start.player = false;
    return CreateAircraft(start);
}

int AIPilotTest::SkilledJet(int level, float spread) {
    // Growing the list moves the owning pointers but not the skills themselves, so pointers given
    // to earlier jets stay good.
    g_FixtureSkills.push_back(std::make_unique<FixedSkill>(level, spread));
    AircraftMemberRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::snprintf(record.name, sizeof record.name, "%s", DEMO_JET);
    record.position[2] = 3000.0;
    record.speed = 200.0f;
    record.typeIndex = -1;
    record.resolveTypeByName = 1;
    std::snprintf(record.typeName, sizeof record.typeName, "%s", DEMO_JET);
    record.textureSet = 65535;
    record.fuelPercent = 100;
    record.ammoPercent = 100;
    record.deckSpot = -1;
    record.ownerValue = g_FixtureSkills.back().get();
    // The record is a local variable, so its address is good only for the length of this call.
    return objects->objCreateObject(aircraftClass, objects->objGetGroupId("AircraftGroup"), &record);
}
