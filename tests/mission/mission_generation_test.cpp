// The building blocks of generated missions, with scripted random draws.
#include <cstring>

#include "core/shell.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_obj.h"

// Exercises the steps that build a generated mission one at a time, without loading a mission
// file. SetUp writes three nations and three formations, starts the host with the fake object
// manager and runs Init. Tests then add the aircraft types they need, change their data through
// Data and call the control or the free functions directly. Random draws are scripted in the order
// in which the code takes them, so a change in the number or order of draws shifts every later
// value.
class GenerationTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteData("MissionControl.ini",
                  "[MissionControl]\nNationList=Nations.ini\nFormationFile=Formations.ini\n"
                  "[Convoy]\nShipConvoyFormation=Line\n");
        // Northland and Southland share a side and Eastland opposes them; the choice of aircraft
        // types depends on this. Only Northland names a tank formation.
        WriteData("Nations.ini",
                  "[Nation001]\nName=Northland\nAlignment=FRIENDLY\nFormation.Tank=Armour\n"
                  "[Nation002]\nName=Southland\nAlignment=FRIENDLY\n[Nation003]\nName=Eastland\nAlignment=ENEMY\n");
        WriteData("Formations.ini",
                  "[FormationType001]\nName=Armour\nBaseLevel=2\nLevel[01].Name=Company\nLevel[01].Size=3\n"
                  "Level[02].Name=Platoon\nLevel[02].Size=2\n"
                  "[FormationType002]\nName=Horde\nBaseLevel=2\nLevel[01].Name=Mass\nLevel[01].Size=20\n"
                  "Level[02].Name=Pair\nLevel[02].Size=2\n"
                  "[FormationType003]\nName=Line\nLevel[01].Name=Line\nLevel[01].Size=5\n");
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        InitControl();
    }
    AircraftMissionData& Data(int type) { return types.types[type]->entry.missionData; }
    // The fixture owns the group, and the next call destroys it, so a pointer from an earlier call
    // must not be kept. Fields not set here are 0.
    GroundMission* NewGroup(int nation, int size) {
        group = std::make_unique<GroundMission>();
        std::memset(group.get(), 0, sizeof(GroundMission));
        group->nationId = static_cast<uint16_t>(nation);
        group->size = static_cast<int16_t>(size);
        return group.get();
    }

    FakeObjectManager obj;
    FakeAircraftTypeList types;
    std::unique_ptr<GroundMission> group;
};

TEST_F(GenerationTest, FlightSizeClassesAndRatingsForSuccess) {
    struct Case {
        // The class is the number of whole units in the count, and at least 1: 11 / 4 gives 2, 12
        // / 4 gives 3, and 1 / 2 or 0 / 2 is raised to 1.
        int count, unit, sizeClass;
    } classes[] = {{4, 4, 1}, {11, 4, 2}, {12, 4, 3}, {1, 2, 1}, {0, 2, 1}};
    for (const Case& c : classes) EXPECT_EQ(FlightSizeClass(c.count, c.unit), c.sizeClass) << c.count << " " << c.unit;

    // The rating depends on the subtype as well as the type: a CAS flight needs 40, but 25 when
    // defensive.
    struct Rating {
        MissionType type;
        MissionSubType subtype;
        int size, rating;
    } ratings[] = {{MissionType::STRIKE, MissionSubType::NORMAL, 2, 100},
                   {MissionType::CAS, MissionSubType::NORMAL, 2, 40},
                   {MissionType::CAS, MissionSubType::CAS_DEFENSIVE, 2, 25},
                   {MissionType::SEAD, MissionSubType::NORMAL, 3, 6},
                   {MissionType::ANTI_SHIP, MissionSubType::NORMAL, 2, 1},
                   {MissionType::TRAINING, MissionSubType::NORMAL, 2, 0},
                   {MissionType::CAP, MissionSubType::NORMAL, 2, 50}};
    for (const Rating& r : ratings) {
        AircraftMission* flight = NewFlight(r.size);
        flight->missionType = static_cast<uint16_t>(r.type);
        flight->missionSubType = static_cast<uint16_t>(r.subtype);
        SetDefaultRatingForSuccess(flight);
        EXPECT_EQ(flight->ratingForSuccess, r.rating) << static_cast<int>(r.type);
        FreeFlight(flight);
    }
}

TEST_F(GenerationTest, GeneratedFormationsSizeTheGroupBetweenBaseAndLevelZero) {
    struct Case {
        int nation, formation, rule, percent, size, expected;
    } cases[] = {
        {1, 0, 4, 50, 1, 4},    // base 2, level-0 size 6: halfway
        {1, 0, 4, -1, 9, 6},    // kept, within 2..6
        {1, 0, 4, -1, 1, 2},
        {0, 1, 4, 100, 1, 32},  // no nation: the group's own formation of 40, capped at 32
        {0, 0, 1, -1, 9, 5},    // ship convoy: 1..5
        {0, 0, 7, -1, 9, 1},    // any other rule: one unit
    };
    for (const Case& c : cases) {
        GroundMission* convoy = NewGroup(c.nation, c.size);
        convoy->formationType = static_cast<uint16_t>(c.formation);
        control->SetGeneratedFormation(convoy, c.rule, c.percent);
        EXPECT_EQ(convoy->size, c.expected) << c.rule << " " << c.percent << " " << c.size;
        // Only the ship convoy rule is checked for marking the group as ships.
        if (c.rule == 1) {
            EXPECT_NE(convoy->flags & GROUP_SEAHULL, 0u);
        }
    }
}

// The three types are alike except for their nation, so any difference in weight comes from who
// builds the type and who asks for it.
TEST_F(GenerationTest, AircraftTypesWeighByAvailabilityAgeAndExport) {
    int home = types.AddType("Harrowjet", "Harrowjet");
    int export_ = types.AddType("Kitefin", "Kitefin");
    int enemy = types.AddType("Rookwing", "Rookwing");
    for (int type : {home, export_, enemy}) {
        Data(type).role = AIRCRAFT_FIGHTER;
        Data(type).rating = 80;
        Data(type).serviceStartYear = 1950;
        Data(type).serviceEndYear = 2000;
        Data(type).availability = 3;
        Data(type).exportAvailability = 3;
        Data(type).exportStartYear = 1955;
        Data(type).exportEndYear = 2000;
    }
    std::strcpy(Data(home).nationName, "Northland");
    std::strcpy(Data(export_).nationName, "Southland");
    std::strcpy(Data(enemy).nationName, "Eastland");
    // The choice list is global and stays readable after the call, which lets the test check
    // weights and not just the drawn type. In 1960 a type in service since 1950 counts 10 years,
    // and one exported since 1955 counts 5.
    control->ChooseAircraftType(AIRCRAFT_FIGHTER, 0, 0, 1960, 0, 1);
    EXPECT_EQ(g_ChoiceList.Find(home), 40);     // min(10, 2) x 20 + 10 = 50; 80 x 50 / 100
    EXPECT_EQ(g_ChoiceList.Find(export_), 24);  // (min(5, 2) x 5 + 5) x 2 = 30; 80 x 30 / 100
    EXPECT_EQ(g_ChoiceList.Find(enemy), -1);    // another side never sells
    // With the fifth argument set to 1, the type from the friendly nation is no longer offered.
    control->ChooseAircraftType(AIRCRAFT_FIGHTER, 0, 0, 1960, 1, 1);
    EXPECT_EQ(g_ChoiceList.Find(export_), -1);
    // No type has the bomber role, so there is nothing to choose and the result is -1.
    EXPECT_EQ(control->ChooseAircraftType(AIRCRAFT_BOMBER, 0, 0, 1960, 0, 1), -1);
}

TEST_F(GenerationTest, MissionNumbersAndStartTimes) {
    CalendarDate ides(2000, 3, 15);
    host->Random().Script({0.0, 19.99});
    EXPECT_EQ(MakeMissionNumber(&ides), 2100);
    // The draw is cut to a whole number, not rounded: 19.99 adds 19.
    EXPECT_EQ(MakeMissionNumber(&ides), 2119);

    int day = types.AddType("Day", "Day");
    int night = types.AddType("Night", "Night");
    Data(night).capability = 1;
    struct Case {
        int type;
        double minutes, hoursDrawn;
        int hour, dayCarry;
    } cases[] = {{day, 30, 1, 7, 0}, {day, 50, 1, 6, 0}, {day, 10, 0, 5, 0}, {night, 10, 9, 1, 1}, {-1, 10, 0, 0, 0}};
    for (const Case& c : cases) {
        // Without an aircraft type no hour is drawn, so only two values are scripted.
        if (c.type == -1) host->Random().Script({c.minutes, 5});
        else host->Random().Script({c.minutes, 5, c.hoursDrawn});
        TimeOfDay start;
        control->GenerateStartTime(&start, c.type);
        EXPECT_EQ(start.hour, c.hour) << c.minutes;
        EXPECT_EQ(start.minute, static_cast<int>(c.minutes));
        EXPECT_EQ(start.dayCarry, c.dayCarry);
        // A value left over would mean a draw was skipped, and it would be taken as the first draw
        // of the next case.
        EXPECT_EQ(host->Random().ScriptedLeft(), 0u);
    }
}

TEST_F(GenerationTest, ALowDrawnCloudBaseIsLiftedToTwoThousandMetresAndThickens) {
    int jet = types.AddType("Jet", "Jet");
    Data(jet).capability = 2;
    // The date must be set first, because the month decides whether lighter weather can come.
    control->mission.header.startDate = CalendarDate(2000, 6, 1);
    // Random weather: 3 of 5 (BROKEN); June's lighter weather does not come (draw 90 of 100).
    // Base 1000 + 2000 - 2000 = 1000: lifted to 2000 with k = 0.5.
    host->Random().Script({3.0, 90, 1000.0, 100.0, 0.2, 0.5, 500.0, 1.0, 1.0, 1.0});
    control->GenerateMissionWeather(jet, 0);
    const WeatherSettings& weather = control->mission.weather;
    EXPECT_EQ(weather.weatherType, static_cast<int>(WeatherType::BROKEN));
    EXPECT_EQ(weather.weatherAltitude, 2000.0f);
    EXPECT_EQ(weather.weatherThickness, 100.25f);
    EXPECT_EQ(weather.fogAmount, 0.7f);
    EXPECT_EQ(weather.hasHighLayer, 1);
    // The high layer lies 500 above the top of the low one: 2000 + 100.25 + 500 = 2600.25. The
    // sums are written out because EXPECT_EQ compares floats exactly.
    EXPECT_EQ(weather.highLayerAltitude, 500.0f + 100.25f + 2000.0f);
    // Fog lowers the contrail height: 10000 - 0.7 x 3000 = 7900.
    EXPECT_EQ(weather.contrailAltitude, 10000.0f - 0.7f * 3000.0f);
    EXPECT_EQ(weather.startWindSpeed, 1.0f + 1.028888f);
}

TEST_F(GenerationTest, AStrikeOfOneAttackAircraftFliesLowOnAChanceElseByItsRoles) {
    int attacker = types.AddType("Attacker", "Attacker");
    Data(attacker).role = AIRCRAFT_ATTACK;
    // Roles are a bit mask with one bit for each mission type, at the position of the type's
    // number.
    types.types[attacker]->roles = 1u << static_cast<int>(MissionType::STRIKE);
    AircraftMission* flight = NewFlight(1);
    flight->typeIndex = attacker;
    flight->missionType = static_cast<uint16_t>(MissionType::STRIKE);
    // Each call takes one draw. A draw of 10 sends the flight low at once; 90 leaves the decision
    // to the type's roles.
    host->Random().Script({10});
    control->ChooseAltitudeLevel(flight);
    EXPECT_EQ(flight->altitudeLevel, 1);  // Low
    host->Random().Script({90});
    control->ChooseAltitudeLevel(flight);
    EXPECT_EQ(flight->altitudeLevel, 0);  // Normal: a strike aircraft
    // With the strike bit gone, the same draw of 90 now gives Low.
    types.types[attacker]->roles = 0;
    host->Random().Script({90});
    control->ChooseAltitudeLevel(flight);
    EXPECT_EQ(flight->altitudeLevel, 1);
    FreeFlight(flight);
}

// Ground groups come to life after the player's flight reaches the waypoint before its objective:
// its own side's 15 s after, the other side's 30 s after; carriers from the start. Without a
// waypoint before the objective the count starts at 0.
TEST_F(GenerationTest, GroundGroupsStartAfterThePlayerReachesTheWaypointBeforeHisObjective) {
    const uint32_t own = 1, other = 2;
    AircraftMission* player = NewFlight(2);
    player->alignment = own;
    player->waypointCount = 4;
    const float arrivals[4] = {100.0f, 250.0f, 400.0f, 600.0f};
    for (int i = 0; i < 4; ++i) player->waypoints[i].arrivalTime = arrivals[i];
    // From here the list owns the flight, so the test must not call FreeFlight on it.
    control->mission.aircraftMissions.Append(player);  // the control frees it
    control->mission.playerMission = 0;
    auto addGroup = [&](uint32_t side, uint32_t flags) {
        auto* group = static_cast<GroundMission*>(AllocBlockMemory(static_cast<int>(sizeof(GroundMission))));
        // The block arrives filled with a non-zero byte, so it is cleared before the few fields
        // that matter are set.
        std::memset(group, 0, sizeof(GroundMission));
        group->alignment = side;
        group->flags = flags;
        // A start of -1 matches no expected time, so a group that the call passes over fails the
        // test.
        group->startTime = -1.0f;
        control->mission.groundMissions.Append(group);
        return group;
    };
    GroundMission* carrier = addGroup(own, GROUP_CARRIER);
    GroundMission* friends = addGroup(own, 0);
    GroundMission* foes = addGroup(other, GROUP_MOBILE_OBJECT);
    // With the objective at waypoint 2 the count starts at the arrival at waypoint 1, 250 s,
    // giving 265 for friends and 280 for foes. An objective at waypoint 0 has no point before it.
    const struct {
        int objective;  // waypoint with the objective flag, -1 none
        float t;
    } cases[] = {{2, 250.0f}, {3, 400.0f}, {0, 0.0f}, {-1, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objective);
        // Every waypoint is written, which also clears the flag from the previous case.
        for (int i = 0; i < 4; ++i) player->waypoints[i].objective = i == c.objective ? 1 : 0;
        // The same groups are aligned again in each pass, so start times must be set anew and not
        // added to the old ones.
        control->AlignGroundMissionsWithPlayer();
        EXPECT_EQ(carrier->startTime, 0.0f);
        EXPECT_EQ(friends->startTime, c.t + 15.0f);
        EXPECT_EQ(foes->startTime, c.t + 30.0f);
    }
}
