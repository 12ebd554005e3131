// The single-mission generator on a small theater of two sides: the flights each mission type
// gets, how they are completed (sizes, numbers, bases) and the balance of the player's flight.
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/rnd.h"
#include "mission/world/mission_globals.h"
#include "modes/solosortie/mission_generator.h"
#include "tests/mission/target_world_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_ground_types.h"

namespace {

// Random draws for the generator: percent chances pass (draw 0) unless a failing draw is queued;
// a float draw answers from the queue of its range, else 0 (the first choice of any list).
class GeneratorDraws final : public RandomNumberInterface {
public:
    // The int range is ignored, so a queued value goes to whichever integer draw comes next. A
    // script therefore has to follow the order in which the generator draws, with a 0 for each
    // chance that should pass before the one meant to fail.
    std::deque<int> chances;
    // The key is the exact range the generator passes. A queue under 10.0f is used up only by
    // draws of range 10, and draws of other ranges neither take from it nor shift it.
    std::map<float, std::deque<float>> floats;
    void rndSetSeed(unsigned int) override {}
    float rndGetFloat(float range) override {
        auto found = floats.find(range);
        if (found == floats.end() || found->second.empty()) return 0.0f;
        float value = found->second.front();
        found->second.pop_front();
        return value;
    }
    int rndGetInt(int) override {
        if (chances.empty()) return 0;
        int value = chances.front();
        chances.pop_front();
        return value;
    }
};
// Queued as {0, FAIL}, it lets the first chance pass and turns down the second. Once the queue is
// empty, later chances pass again.
constexpr int FAIL = 99;

// Friendly airfields in the west, the enemy's in the east, Millbrook (the enemy town with air
// defences) between them, Ashford a friendly town on the attack route to it.
const char* const GENERATOR_AREAS =
    "[TargetArea001]\nName=Kestrel Field\nPosition=10000,20000\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\nTarget[002].Type=HANGAR\nTarget[002].Offset=300,0\n"
    "[TargetArea002]\nName=Heron Field\nPosition=10000,60000\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n"
    "[TargetArea003]\nName=Plover Field\nPosition=-20000,40000\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n"
    "[TargetArea004]\nName=Dunlin Field\nPosition=-20000,0\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n"
    "[TargetArea005]\nName=Wren Field\nPosition=-20000,80000\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n"
    "[TargetArea006]\nName=Ashford\nPosition=15000,40000\nRadius=1000\nAlignment=FRIENDLY\n"
    "Target[001].Type=MILL\n"
    "[TargetArea007]\nName=Millbrook\nPosition=60000,40000\nRadius=1000\nAlignment=ENEMY\n"
    "Target[001].Type=HANGAR\nTarget[002].Type=MILL\nTarget[002].Offset=50,0\n"
    "Target[003].Type=SAMRADAR\nTarget[003].Offset=0,80\nTarget[004].Type=SAMLAUNCHER\nTarget[004].Offset=0,120\n"
    "Target[005].Type=GUN\nTarget[005].Offset=-80,0\nTarget[006].Type=EWR\nTarget[006].Offset=-80,80\n"
    "[TargetArea008]\nName=Rook Field\nPosition=90000,20000\nRadius=2000\nAlignment=ENEMY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n"
    "[TargetArea009]\nName=Crag Field\nPosition=90000,60000\nRadius=2000\nAlignment=ENEMY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n"
    "[TargetArea010]\nName=Gull Field\nPosition=110000,40000\nRadius=2000\nAlignment=ENEMY\n"
    "AirfieldDataFile=Kestrel.ini\nTarget[001].Type=RUNWAY\n";
// Zero-based indices in the order of the sections above, so TargetArea001 is KESTREL = 0 and
// TargetArea007 is TOWN = 6. A new section needs its name at the same place here. The enemy's
// areas must stay together from TOWN to GULL, as one test loops over that range to change their
// side.
enum GeneratorArea { KESTREL = 0, HERON, PLOVER, DUNLIN, WREN, ASHFORD, TOWN, ROOK, CRAG, GULL };

// The front line at x = 35000 runs between Ashford (15000) and Millbrook (60000). The truck route
// begins at Millbrook and the shipping route ends there, so a convoy placed where its route
// touches the town stands at 60000,40000 in both cases, though at opposite ends of the route.
const char* const GENERATOR_ROUTES =
    "[FrontLine]\nFriendlyBase=Kestrel Field\nEnemyBase=Rook Field\n"
    "Position[001]=35000,0\nPosition[002]=35000,40000\nPosition[003]=35000,80000\n"
    "[Route001]\nRouteType=TRUCK\nStartArea=Millbrook\nEndArea=Rook Field\n"
    "RoutePosition[001]=60000,40000\nRoutePosition[002]=75000,30000\nRoutePosition[003]=90000,20000\n"
    "[Route002]\nRouteType=SHIPPING\nStartArea=Gull Field\nEndArea=Millbrook\n"
    "RoutePosition[001]=110000,40000\nRoutePosition[002]=80000,45000\nRoutePosition[003]=60000,40000\n"
    "[Route003]\nRouteType=GROUND_ATTACK\nStartArea=Ashford\nEndArea=Millbrook\n"
    "RoutePosition[001]=15000,40000\nRoutePosition[002]=35000,40000\nRoutePosition[003]=60000,40000\n";

// Squadrons of three flights of two pairs: a pair 2, a flight 4, the squadron 12. Hollow has no
// aircraft below its first level. Tanks go in columns of 1 to 30.
const char* const GENERATOR_FORMATIONS =
    "[FormationType001]\nName=Squadron\nLevel[01].Name=Squadron\nLevel[01].Size=3\nLevel[02].Name=Flight\n"
    "Level[02].Size=2\nLevel[03].Name=Pair\nLevel[03].Size=2\n"
    "[FormationType002]\nName=Hollow\nLevel[01].Name=Flight\nLevel[01].Size=2\nLevel[02].Name=Pair\n"
    "Level[02].Size=0\n"
    "[FormationType003]\nName=Column\nBaseLevel=2\nLevel[01].Name=Company\nLevel[01].Size=30\n"
    "Level[02].Name=Tank\nLevel[02].Size=1\n";

}  // namespace

// Loads the theater above with one fighter type per side and puts scripted draws in place of the
// shell's random numbers. Tests then either build a whole mission or append hand-made records one
// by one, and read the resulting flights from the control. A test that builds more than once calls
// ClearMission and MarkAirfieldsChanged between rounds, so that flight indices start at 0 again
// and all airfields can be chosen again.
class MissionGeneratorTest : public TargetWorldTest {
protected:
    void SetUp() override {
        TargetWorldTest::SetUp();
        WriteData("MissionControl.ini",
                  "[MissionControl]\nNationList=Nations.ini\nFormationFile=Formations.ini\n"
                  "[Waypoint]\nIPDist=10000\nIPAngle=30\nIPTime=120\nEscortTimeDiff=30\nArrivalTimeDiff=90\n"
                  "MinBaseRange=20\nMinFacRange=10\nInitialClimbDist=3000\nInitialClimbAlt=500\n"
                  "LandLineupDist=4000\nLandLineupAlt=300\nLandApproachDist=8000\nLandApproachAlt=600\n"
                  "AircraftWaypointSize=500\nLandfixWaypointSize=50\n"
                  "[Altitude]\nNormal=5000\nLow=500\n"
                  "[Convoy]\nTruckConvoyBaseSize=4\nTruckConvoySizeVariation=3\n");
        // Both nations use the same formations, so equal size classes give equal flights on either
        // side and the balance cases differ only in the sizes and ratings they set.
        WriteData("Nations.ini", "[Nation001]\nName=Northland\nAlignment=FRIENDLY\nFormation.Fighter=Squadron\n"
                                 "Formation.Tank=Column\n"
                                 "[Nation002]\nName=Southland\nAlignment=ENEMY\nFormation.Fighter=Squadron\n"
                                 "Formation.Tank=Column\n");
        WriteData("Formations.ini", GENERATOR_FORMATIONS);
        // The area text, the routes file and both type lists are set before LoadTheater, which
        // builds the world that the alignments and airfields below are read from.
        areaFileText = GENERATOR_AREAS;
        std::strcpy(movementFile, "Routes.ini");
        folder->Write("Terrain/Demo/Routes.ini", GENERATOR_ROUTES);

        stormwing = AddFighter("Stormwing", "Northland");
        larkspur = AddFighter("Larkspur", "Southland");
        tank = groundTypes.AddType("Ironclad", "Northland", 0);
        groundTypes.AddType("Boxcar", "Southland", 5);
        groundTypes.AddType("Hulk", "Southland", 13);
        groundTypes.AddType("Ironside", "Southland", 0);
        obj.typeLists[obj.objGetClassId("Wingframe")] = &aircraftTypes;
        obj.typeLists[obj.objGetClassId("Landfix")] = &groundTypes;
        // The year 2000 lies inside the service years 1990 to 2020 that AddFighter gives, so both
        // fighters are available to the generator.
        LoadTheater(2000);
        // The sides are bit masks, which is why the tests check an area's side with & and do not
        // compare it as a plain number.
        friendly = g_Mission.alignment.friendly;
        enemy = g_Mission.alignment.enemy;
        World().SetAirDefenseActivity(2, enemy, 2000);
        // Sets the airfields ready, which makes them candidates for a base. Each flight that takes
        // off from one clears that again, so without this call there would be nothing to choose
        // from.
        World().MarkAirfieldsChanged();
        control->activityLevels[0] = control->activityLevels[2] = control->activityLevels[3] = 2;
        // Index 1 is the enemy air activity, the level that the balance test varies from 1 to 3.
        // The middle level is the default here.
        control->activityLevels[1] = 2;
        control->minStrikeTargetValue = 5;
        control->normalStrikeValue = 10;
        control->heavyStrikeValue = 20;
        control->mission.playerMission = 0;
        // The shell holds only a pointer, and draws is a member of this fixture. The old generator
        // is remembered so that TearDown can put it back before the fixture is destroyed.
        kept = g_Shell.randomNumbers;
        g_Shell.randomNumbers = &draws;
    }
    // Traces are stopped first because that still needs the host, and because a failed ASSERT may
    // have left a test before its own StopTraces. The shell's generator goes back before the base
    // class takes its world down.
    void TearDown() override {
        StopTraces();
        g_Shell.randomNumbers = kept;
        TargetWorldTest::TearDown();
    }

    // Gives the type every role bit and a wide range, so that neither rules it out for a mission
    // type. The airfields farthest apart, Dunlin and Gull, are about 136 km from each other, well
    // inside the normal radius of 200. Both fighters start with a rating of 10, so at equal sizes
    // neither side is stronger.
    int AddFighter(const char* name, const char* nation) {
        int index = aircraftTypes.AddType(name, name);
        FakeAircraftTypeList::Type& type = *aircraftTypes.types[static_cast<size_t>(index)];
        AircraftMissionData& data = type.entry.missionData;
        std::strcpy(data.nationName, nation);
        data.serviceStartYear = 1990;
        data.serviceEndYear = 2020;
        data.availability = 3;
        data.rating = 10;
        data.primaryRoles = 0xFFF;
        data.normalMissionRadius = 200;
        data.maxMissionRadius = 400;
        type.roles = 0xFFFF;
        type.entry.flightControl.stallSpeed = 60.0f;
        type.entry.flightControl.cruiseSpeed = 220.0f;
        type.entry.flightControl.climbSpeed = 150.0f;
        return index;
    }
    // Returns a reference into the registered type, so a test can change a rating or a range after
    // loading. The change stays for the rest of the test, and loops therefore set their values
    // anew in each round.
    AircraftMissionData& Data(int type) { return aircraftTypes.types[static_cast<size_t>(type)]->entry.missionData; }
    int FlightCount() { return control->mission.aircraftMissions.count; }
    // Flights keep the order in which they were appended, and the player's own is index 0. Flights
    // that refer to another flight store this index in their objective.
    AircraftMission* Flight(int index) { return control->GetAircraftMission(index); }
    void StartTraces() {
        traces = std::tmpfile();
        ASSERT_NE(traces, nullptr);
        host->Debug().SetOutput(traces);
        host->Debug().SetEnabled(true);
    }
    // The host is switched off and detached before the file is closed, so it cannot write to a
    // closed stream. The null check lets TearDown call this again after a test has already done
    // so.
    void StopTraces() {
        if (!traces) return;
        host->Debug().SetEnabled(false);
        host->Debug().SetOutput(nullptr);
        std::fclose(traces);
        traces = nullptr;
    }
    // Reads the whole file from its start on each call, so a later call returns the earlier
    // messages as well. Reading on to the end of the file also matters for the host's next
    // message, as C allows output directly after input on such a stream only from there.
    std::string Traces() {
        std::string text;
        if (!traces) return text;
        std::fflush(traces);
        std::rewind(traces);
        char line[512];
        while (std::fgets(line, sizeof line, traces)) text += line;
        return text;
    }
    // A flight record of a type against the town from a base, its Size a size class.
    AircraftMission Record(MissionType type, int aircraft, int base, uint32_t side, int sizeClass) {
        AircraftMission record;
        // With all bytes zero, the objective is 0, which for most flight types means the player's
        // flight. Tests that need another objective set it afterwards. The cast tells the compiler
        // that clearing a class object bytewise is intended.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        record.missionType = static_cast<uint16_t>(type);
        record.typeIndex = aircraft;
        record.targetArea = TOWN;
        record.takeoffArea = base;
        record.alignment = side;
        // The field changes its meaning on the way: it goes in as a size class from 1 to 3 and
        // AppendAircraftMission replaces it with the number of aircraft, in the caller's record
        // too.
        record.size = static_cast<int16_t>(sizeClass);
        record.randomChance = 100;
        return record;
    }
    // A SEAD flight's objective holds this count, not a target ID or a flight index, so the tests
    // compare the two directly.
    int AirDefences() { return World().GetAirDefenseTargetCount(TOWN); }

    FakeAircraftTypeList aircraftTypes;
    FakeGroundTypeList groundTypes;
    GeneratorDraws draws;
    RandomNumberInterface* kept = nullptr;
    std::FILE* traces = nullptr;
    int stormwing = -1, larkspur = -1, tank = -1;
    uint32_t friendly = 0, enemy = 0;
};

// Runs the whole path from a mission type to a finished mission, with all chances passing. It then
// checks the player's flight, the kinds of flight around it and, in a second loop, the airfields
// they were given.
TEST_F(MissionGeneratorTest, AStrikeGetsItsTargetEscortSeadAndEnemyInterceptorsEachFromItsOwnAirfield) {
    BuildPlayerMission(*control, static_cast<int>(MissionType::STRIKE), friendly, stormwing);
    ASSERT_GT(FlightCount(), 3);

    AircraftMission* player = Flight(0);
    EXPECT_EQ(player->missionType, static_cast<uint16_t>(MissionType::STRIKE));
    EXPECT_EQ(player->typeIndex, stormwing);
    EXPECT_EQ(player->targetArea, TOWN);
    EXPECT_NE(player->flags & GROUP_START_ON_GROUND, 0u);
    // A strike's objective is a target ID that contains the area, unlike the objective of an
    // escort or interceptor, which is a flight index. It must name an existing target inside the
    // town that was chosen as target area.
    ASSERT_NE(player->objective, NO_TARGET);
    EXPECT_EQ(TargetIDArea(player->objective), TOWN);
    EXPECT_NE(World().GetTarget(player->objective), nullptr);
    EXPECT_EQ(World().GetTargetAreaAlignment(TargetIDArea(player->objective)) & enemy, enemy);
    EXPECT_EQ(control->mission.generated, 1);

    int escorts = 0, seads = 0, interceptors = 0;
    for (int i = 1; i < FlightCount(); ++i) {
        AircraftMission* flight = Flight(i);
        SCOPED_TRACE(i);
        // In this mission only the player's flight starts on the ground.
        EXPECT_EQ(flight->flags & GROUP_START_ON_GROUND, 0u);
        switch (static_cast<MissionType>(flight->missionType)) {
        case MissionType::ESCORT:
            ++escorts;
            // Index 0 is the player's flight, so the escort belongs to the player and, below, the
            // interceptors are sent against the player.
            EXPECT_EQ(flight->objective, 0);
            EXPECT_EQ(flight->alignment, friendly);
            break;
        case MissionType::SEAD:
            ++seads;
            // Without this check a town that had lost its air defences would satisfy the next line
            // with 0 on both sides.
            EXPECT_GT(AirDefences(), 0);
            EXPECT_EQ(flight->objective, AirDefences());
            break;
        case MissionType::INTERCEPT:
            ++interceptors;
            EXPECT_EQ(flight->objective, 0);
            EXPECT_EQ(flight->alignment, enemy);
            break;
        // Flights of other types may be present. They are not counted here, but the airfield check
        // below covers them too.
        default: break;
        }
    }
    EXPECT_GE(escorts, 1);
    EXPECT_GE(seads, 1);
    EXPECT_GE(interceptors, 1);

    // Every flight took off from an airfield of its side that no later flight could choose.
    for (int i = 0; i < FlightCount(); ++i) {
        AircraftMission* flight = Flight(i);
        SCOPED_TRACE(i);
        AirfieldClass* airfield = World().GetTargetAreaAirfield(flight->takeoffArea);
        ASSERT_NE(airfield, nullptr);
        EXPECT_EQ(airfield->ready, 0);
        EXPECT_NE(World().GetTargetAreaAlignment(flight->takeoffArea) & flight->alignment, 0u);
        // Comparing each flight with all earlier ones covers every pair. The theater has five
        // friendly and three enemy airfields, so a mission under this rule can hold eight flights
        // at most.
        for (int j = 0; j < i; ++j) EXPECT_NE(Flight(j)->takeoffArea, flight->takeoffArea);
    }
}

// Tries each size class with each possible outcome of the size draw. For class 3 the draws stand
// for 8, 12 or 16 aircraft. The strike is cut to 8 in the last two cases and already fits in the
// first, while SEAD gets 2 in all of them.
TEST_F(MissionGeneratorTest, AStrikeNeverPassesTwoFlightsAndSeadIsAlwaysAPair) {
    // Draws of ChooseFlightSize for size class 3: 2, 3 or 4 flights of 4.
    const std::deque<int> scripts[] = {{0}, {FAIL, 0}, {FAIL, FAIL}};
    for (const std::deque<int>& script : scripts) {
        for (int sizeClass = 1; sizeClass <= 3; ++sizeClass) {
            SCOPED_TRACE(sizeClass);
            control->ClearMission();
            World().MarkAirfieldsChanged();
            // Assigning replaces the whole queue, so draws that a smaller size class left unused
            // cannot leak into the next round.
            draws.chances = script;
            AircraftMission strike = Record(MissionType::STRIKE, stormwing, KESTREL, friendly, sizeClass);
            MissionGeneratorClass generator(*control);
            ASSERT_EQ(generator.AppendAircraftMission(&strike, 0), 0);
            EXPECT_LE(Flight(0)->size, 8);
            if (sizeClass == 3) {
                EXPECT_EQ(Flight(0)->size, 8);
            }
            // The strike has used up draws, so the script is queued again and the SEAD flight
            // faces the same size outcome.
            draws.chances = script;
            AircraftMission sead = Record(MissionType::SEAD, stormwing, HERON, friendly, sizeClass);
            ASSERT_EQ(generator.AppendAircraftMission(&sead, 0), 1);
            EXPECT_EQ(Flight(1)->size, 2);
            EXPECT_EQ(strike.size, Flight(0)->size);  // the caller's record is completed too
        }
    }
}

TEST_F(MissionGeneratorTest, EachFlightsNumbersStartOnTheTenAfterTheLastFlights) {
    control->nextAircraftNumber = 3;
    // These are the offsets added to the next free number: 3 + 0 = 3, 10 + 6 = 16 and 30 + 6 = 36.
    // The queue is keyed by 10, the range of this draw.
    draws.floats[10.0f] = {0.0f, 6.0f, 6.0f};
    MissionGeneratorClass generator(*control);
    const int bases[] = {KESTREL, HERON, PLOVER};
    const int numbers[] = {3, 16, 36};  // 3 + 4 aircraft -> 10, 16 + 4 -> 30
    for (int i = 0; i < 3; ++i) {
        AircraftMission record = Record(MissionType::SWEEP, stormwing, bases[i], friendly, 2);
        ASSERT_EQ(generator.AppendAircraftMission(&record, 0), i);
        EXPECT_EQ(Flight(i)->size, 4);
        EXPECT_EQ(Flight(i)->aircraftNumber, numbers[i]);
        EXPECT_EQ(Flight(i)->members[1].aircraftNumber, numbers[i] + 1);
    }
    // The last flight starts at 36 and 36 + 4 = 40 leads on to 50. A sum that falls exactly on a
    // ten still moves to the following one, just as 20 led to 30 before.
    EXPECT_EQ(control->nextAircraftNumber, 50);
    // Three flights of size class 2, each of 4 aircraft, all on the friendly side.
    EXPECT_EQ(control->friendlyAircraftCount, 12);
    EXPECT_EQ(control->enemyAircraftCount, 0);
}

TEST_F(MissionGeneratorTest, ScramblesAreSizeClassOneAndALateRaidGetsNoEscort) {
    struct Case {
        MissionType type;
        std::deque<int> chances;
        bool late;
    };
    // INTERCEPT draws: bigger, suppress, low altitude, the player's size, then whether the raid is
    // in time; CAP: the player's size, then the raid's time.
    const Case cases[] = {{MissionType::CAP, {}, false},
                          {MissionType::CAP, {0, FAIL}, true},
                          {MissionType::INTERCEPT, {}, false},
                          {MissionType::INTERCEPT, {0, 0, 0, 0, FAIL}, true}};
    for (const Case& c : cases) {
        // The last digit of the traced number is 1 for the late case and 0 for the other, so a
        // failure tells which of the two rows of a type it came from.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.late);
        control->ClearMission();
        World().MarkAirfieldsChanged();
        draws.chances = c.chances;
        MissionGeneratorClass generator(*control);
        // The target area is the player's own base, so the player scrambles to meet a raid on
        // Kestrel Field.
        generator.BuildMissionOfType(static_cast<int>(c.type), KESTREL, KESTREL, friendly, stormwing);
        ASSERT_GE(FlightCount(), 2);
        AircraftMission* player = Flight(0);
        EXPECT_EQ(player->missionSubType, static_cast<uint16_t>(MissionSubType::SCRAMBLE));
        EXPECT_EQ(control->GetFlightSizeClass(player), 1);
        // For both types the player's objective is the flight index of the raid. It is checked
        // before use, since the lines below read through the pointer.
        int raid = player->objective;
        ASSERT_NE(Flight(raid), nullptr);
        EXPECT_EQ(Flight(raid)->alignment, enemy);
        float arrival = control->waypointSettings.arrivalTimeDifference;
        float raidTime = control->GetAircraftMissionObjectiveTime(raid);
        // A late raid has exactly the arrival difference as its objective time and a raid in time
        // has some other value, so the comparison has to hold in both directions.
        EXPECT_EQ(raidTime == arrival, c.late);
        // The escort is checked for INTERCEPT only; the CAP cases end with the raid's time.
        if (c.type != MissionType::INTERCEPT) continue;
        // An escort counts only if its objective is the raid's index, so an escort for another
        // flight does not satisfy the check.
        bool escorted = false;
        for (int i = 0; i < FlightCount(); ++i)
            escorted |= Flight(i)->missionType == static_cast<uint16_t>(MissionType::ESCORT) &&
                        Flight(i)->objective == raid;
        EXPECT_EQ(escorted, !c.late);
    }
}

TEST_F(MissionGeneratorTest, AReconCountsAsAPairWhateverItsEntriesWereFilledFor) {
    draws.chances = {FAIL};  // two pairs
    MissionGeneratorClass generator(*control);
    generator.BuildMissionOfType(static_cast<int>(MissionType::RECON), TOWN, KESTREL, friendly, stormwing);
    ASSERT_GE(FlightCount(), 1);
    // The failed draw chooses two pairs, so four member entries are filled, but the flight's size
    // is then set to 2. The next line looks at the fourth entry, which still has its type. Code
    // that walks the members must therefore stop at size and not at the first empty entry.
    EXPECT_EQ(Flight(0)->size, 2);
    EXPECT_EQ(Flight(0)->members[3].typeIndex, stormwing);
}

// Covers both fallbacks in turn: first with enemy areas in reach, then with none left. The traces
// run through both parts.
TEST_F(MissionGeneratorTest, AnUnknownMissionTypeIsTracedAndFallsBackToAReconWithEveryLevelAtOne) {
    StartTraces();
    BuildPlayerMission(*control, 9, friendly, stormwing);
    EXPECT_NE(Traces().find("Invalid player mission type (9)!"), std::string::npos);
    EXPECT_NE(Traces().find("Player mission type 9 could not be built, a RECON mission is flown instead!"),
              std::string::npos)
        << Traces();
    ASSERT_GE(FlightCount(), 1);
    EXPECT_EQ(Flight(0)->missionType, static_cast<uint16_t>(MissionType::RECON));
    // SetUp put the levels at 2, so a 1 here can only come from the fallback.
    for (int16_t level : control->activityLevels) EXPECT_EQ(level, 1);

    // Without an enemy area in reach the fallback is a CAP over the player's side.
    control->ClearMission();
    World().MarkAirfieldsChanged();
    // Turns all four enemy areas, indices 6 to 9, over to the player's side, which leaves no area
    // for a recon.
    for (int area = TOWN; area <= GULL; ++area) World().SetTargetAreaAlignment(area, friendly);
    BuildPlayerMission(*control, 9, friendly, stormwing);
    ASSERT_GE(FlightCount(), 1);
    EXPECT_EQ(Flight(0)->missionType, static_cast<uint16_t>(MissionType::CAP));
    // The first build's message is still in the file but names a RECON, so this text can only come
    // from the second build.
    EXPECT_NE(Traces().find("a CAP mission is flown instead!"), std::string::npos) << Traces();
}

TEST_F(MissionGeneratorTest, BalanceResizesThePlayerOrItsOpponentByTheEnemyAirActivity) {
    // The sizes are numbers of aircraft before and after balancing. A flight whose formation is
    // made hollow has no aircraft in an element, so there is no step by which it could be resized.
    struct Case {
        MissionType playerType;
        const char* name;
        int activity, player, opponent;
        int playerRating, opponentRating;
        bool hollowPlayer, hollowOpponent;
        float opponentDraw;
        int playerAfter, opponentAfter, flightsAfter;
    };
    // Sizes move in steps of four, one flight of the Squadron formation. Against a weak opponent
    // the player gives way at level 1 (12 to 8), both move at level 2 (8 to 4 and 2 to 6) and the
    // opponent grows at level 3 (2 to 6). The rows without a rating or an element repeat sizes
    // that would otherwise change: 4 against 12 becomes 8 against 8 in the second row but stays 4
    // against 12 there.
    const Case cases[] = {
        {MissionType::SWEEP, "matched", 2, 4, 4, 10, 10, false, false, 0, 4, 4, 2},
        {MissionType::SWEEP, "too strong: the opponent loses a flight, the player gains one", 2, 4, 12, 10, 10, false, false, 0, 8, 8, 2},
        {MissionType::SWEEP, "too weak at level 1: the player shrinks", 1, 12, 2, 10, 10, false, false, 0, 8, 2, 2},
        {MissionType::SWEEP, "too weak at level 2: both move", 2, 8, 2, 10, 10, false, false, 0, 4, 6, 2},
        {MissionType::SWEEP, "too weak at level 3: the opponent grows", 3, 4, 2, 10, 10, false, false, 0, 4, 6, 2},
        {MissionType::SWEEP, "still too weak at level 3: an enemy CAP joins", 3, 12, 1, 10, 10, false, false, 3, 12, 9, 3},
        {MissionType::SWEEP, "no player rating", 2, 4, 12, 0, 10, false, false, 0, 4, 12, 2},
        {MissionType::SWEEP, "no opponent rating", 2, 4, 12, 10, -5, false, false, 0, 4, 12, 2},
        {MissionType::SWEEP, "no player element", 2, 4, 12, 10, 10, true, false, 0, 4, 12, 2},
        {MissionType::SWEEP, "no opponent element", 3, 12, 1, 10, 10, false, true, 0, 12, 1, 2},
        {MissionType::INTERCEPT, "an intercepted raid is raised to a flight", 2, 4, 1, 10, 10, false, false, 0, 4, 4, 2},
        {MissionType::INTERCEPT, "a raid without rating is not raised", 2, 4, 1, 10, 0, false, false, 0, 4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->ClearMission();
        World().MarkAirfieldsChanged();
        control->activityLevels[1] = static_cast<int16_t>(c.activity);
        Data(stormwing).rating = static_cast<int16_t>(c.playerRating);
        Data(larkspur).rating = static_cast<int16_t>(c.opponentRating);
        MissionGeneratorClass generator(*control);
        AircraftMission player = Record(c.playerType, stormwing, KESTREL, friendly, 1);
        // Names the opponent before it exists: the next flight appended gets index 1, and it
        // points back to the player with objective 0. BalanceOpposition needs the two flights
        // linked.
        player.objective = 1;
        ASSERT_EQ(generator.AppendAircraftMission(&player, 1), 0);
        MissionType raidOrCap = c.playerType == MissionType::INTERCEPT ? MissionType::STRIKE : MissionType::CAP;
        AircraftMission opponent = Record(raidOrCap, larkspur, ROOK, enemy, 1);
        opponent.objective = 0;
        ASSERT_EQ(generator.AppendAircraftMission(&opponent, 0), 1);
        // The sizes are written over after appending, because a size class cannot produce every
        // number in the table. The two aircraft counts below are set to match, as they were added
        // up from the old sizes.
        Flight(0)->size = static_cast<int16_t>(c.player);
        Flight(1)->size = static_cast<int16_t>(c.opponent);
        // Formation indices start at 0, so 1 is FormationType002, Hollow, whose pairs have size 0:
        // 2 x 0 leaves no aircraft in an element.
        if (c.hollowPlayer) Flight(0)->formationType = 1;
        if (c.hollowOpponent) Flight(1)->formationType = 1;
        control->friendlyAircraftCount = c.player;
        control->enemyAircraftCount = c.opponent;
        draws.floats[4.0f] = {c.opponentDraw};
        // Started only now, so that the search below sees the messages of the balancing and none
        // from appending the flights.
        StartTraces();

        generator.BalanceOpposition();
        EXPECT_EQ(Flight(0)->size, c.playerAfter);
        EXPECT_EQ(Flight(1)->size, c.opponentAfter);
        EXPECT_EQ(FlightCount(), c.flightsAfter);
        // The message must appear exactly when one side cannot be weighed, so a trace in an
        // ordinary case is a failure as well.
        bool unweighable = c.playerRating <= 0 || c.opponentRating <= 0 || c.hollowPlayer || c.hollowOpponent;
        EXPECT_EQ(Traces().find("BalanceOpposition") != std::string::npos, unweighable);
        if (c.flightsAfter == 3) {
            EXPECT_EQ(Flight(2)->missionType, static_cast<uint16_t>(MissionType::CAP));
            EXPECT_EQ(Flight(2)->alignment, enemy);
            EXPECT_EQ(Flight(2)->objective, 0);
        }
        // Closes this round's file. The next round opens an empty one, so its search cannot find
        // an old message.
        StopTraces();
    }
}

TEST_F(MissionGeneratorTest, EveryMissionTypeBuildsThePlayersFlightAndWhatItFlysAgainst) {
    struct Case {
        MissionType type;
        int area;
        int groups;  // ground groups built
    };
    // CAP is flown over the friendly Ashford, the other types against the enemy town. CAS needs
    // two ground groups, one for each side of the battle, while the convoy types need one.
    const Case cases[] = {{MissionType::SWEEP, TOWN, 0},    {MissionType::CAP, ASHFORD, 0},
                          {MissionType::ESCORT, TOWN, 0},   {MissionType::CAS, TOWN, 2},
                          {MissionType::SEAD, TOWN, 0},     {MissionType::ARMED_RECON, TOWN, 1},
                          {MissionType::ANTI_SHIP, TOWN, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        control->ClearMission();
        World().MarkAirfieldsChanged();
        MissionGeneratorClass generator(*control);
        generator.BuildMissionOfType(static_cast<int>(c.type), c.area, KESTREL, friendly, stormwing);
        ASSERT_GE(FlightCount(), 2);
        AircraftMission* player = Flight(0);
        EXPECT_EQ(player->missionType, static_cast<uint16_t>(c.type));
        EXPECT_NE(player->flags & GROUP_START_ON_GROUND, 0u);
        EXPECT_EQ(player->waypointCount, 10);
        EXPECT_EQ(control->mission.groundMissions.count, c.groups);
        // What the objective means depends on the type: a flight index for SWEEP, CAP and ESCORT,
        // a ground group for CAS and a count of targets for SEAD. This pointer is therefore used
        // only in the first three cases.
        AircraftMission* objective = Flight(player->objective);
        switch (c.type) {
        case MissionType::SWEEP:
        case MissionType::CAP:
            ASSERT_NE(objective, nullptr);
            EXPECT_EQ(objective->alignment, enemy);
            EXPECT_EQ(objective->objective, 0);
            break;
        case MissionType::ESCORT:
            ASSERT_NE(objective, nullptr);
            EXPECT_EQ(objective->missionType, static_cast<uint16_t>(MissionType::STRIKE));
            EXPECT_EQ(objective->alignment, friendly);
            EXPECT_EQ(TargetIDArea(objective->objective), TOWN);
            break;
        case MissionType::CAS: {
            // The player's side attacks into the enemy's town: the defenders (group 1) are the target.
            EXPECT_EQ(player->objective, 1);
            GroundMission* attackers = control->GetGroundMission(0);
            GroundMission* defenders = control->GetGroundMission(1);
            EXPECT_EQ(attackers->alignment, friendly);
            EXPECT_EQ(defenders->alignment, enemy);
            // Integer division: 30 attackers meet 30 / 3 + 6 = 16 defenders and 10 meet 9. Even a
            // single attacker faces 6.
            EXPECT_EQ(defenders->size, attackers->size / 3 + 6);
            int fac = control->mission.playerFacFlight;
            ASSERT_NE(Flight(fac), nullptr);
            EXPECT_EQ(Flight(fac)->missionType, static_cast<uint16_t>(MissionType::FAC));
            EXPECT_EQ(Flight(fac)->size, 1);
            // The FAC flight starts on the ground like the player's own.
            EXPECT_NE(Flight(fac)->flags & GROUP_START_ON_GROUND, 0u);
            break;
        }
        case MissionType::SEAD:
            EXPECT_GT(player->objective, 0);
            EXPECT_EQ(player->objective, AirDefences());
            EXPECT_EQ(player->size, 2);
            break;
        case MissionType::ARMED_RECON:
        case MissionType::ANTI_SHIP: {
            GroundMission* group = control->GetGroundMission(0);
            EXPECT_EQ(group->alignment, enemy);
            EXPECT_EQ(group->waypoints[0].speed, group->speed);
            // Both sides are turned into bools, so the flag must be set for ships and must be
            // absent for trucks.
            EXPECT_EQ((group->flags & GROUP_SEAHULL) != 0, c.type == MissionType::ANTI_SHIP);
            // The convoy waits where its route touches the town, and the player's objective is there.
            EXPECT_EQ(group->startPosition[0], 60000.0);
            EXPECT_EQ(group->startPosition[1], 40000.0);
            // The fifth of the player's ten waypoints is the one at the objective, and it must
            // match the convoy's position.
            EXPECT_EQ(player->waypoints[4].position[0], 60000.0);
            EXPECT_EQ(player->waypoints[4].position[1], 40000.0);
            break;
        }
        default: break;
        }
    }
}

// Millbrook is about 54 km from the nearest friendly airfields, Kestrel and Heron, so neither
// radius in the table reaches it. With 10 the type is still returned as the closest one; with 0 it
// is not even considered for that, and the choice fails.
TEST_F(MissionGeneratorTest, ATypeChoiceTakesTheNearestFallbackAndATypeWithoutRangeIsNoFallback) {
    MissionGeneratorClass generator(*control);
    struct Case {
        int maxRadius;
        bool found;
    };
    // Every base of the side is beyond a radius of 10 km: the type is only the fallback.
    const Case cases[] = {{10, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxRadius);
        Data(stormwing).normalMissionRadius = static_cast<int16_t>(c.maxRadius);
        Data(stormwing).maxMissionRadius = static_cast<int16_t>(c.maxRadius);
        StartTraces();
        // Type and base are both -1, which leaves them to the generator. Stormwing is the only
        // fighter of the friendly side, so the answer is either that type or none, and on failure
        // the record keeps its -1.
        AircraftMission record = Record(MissionType::SWEEP, -1, -1, friendly, 1);
        EXPECT_EQ(generator.ChooseAircraftTypeAndBase(&record, control->mission.header.startTime, 0), c.found);
        EXPECT_EQ(record.typeIndex, c.found ? stormwing : -1);
        std::string text = Traces();
        EXPECT_EQ(text.find("returning the closest aircraft") != std::string::npos, c.found);
        EXPECT_EQ(text.find("invalid aircraft type -1! unable to select airbase!") != std::string::npos, !c.found);
        StopTraces();
    }
}
