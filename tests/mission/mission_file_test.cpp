// Mission files read into the mission block: header, data, weather, flights with their routes,
// loadouts and callsigns, and ground groups.
#include <cstring>
#include <string>

#include "core/ini_file.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_weapon_types.h"

// Loads small mission files through msnLoadMission and checks what arrives in the mission block.
// The fixture's SetUp writes the nation, callsign and aircraft data first, starts a host that
// leaves OBJ to the fake object manager, fills the fake type lists and only then runs Init. Each
// test writes its own text as Test.MSN and loads it by the name "Test". Expected indices follow
// from the order in which SetUp lists types, weapons, nations and texture sets, so reordering
// those lists changes the numbers in the tests.
static std::string SystemPathOf(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A target world of one area (index 4) holding three air defences.
class ThreeDefencesControl final : public MissionControlClass {
public:
    // The position is ignored, so a flight can be given area 4 wherever its waypoints lie.
    int msnFindNearestTargetArea(const double*, uint32_t) override { return 4; }
    // Only area 4 with exactly this mask counts 3 targets; any other question gets 0. The SEAD
    // flight's objective of 3 and its rating rest on this answer.
    int msnCountTargets(int area, uint32_t kindMask) override { return area == 4 && kindMask == 0x7800 ? 3 : 0; }
};

class MissionFileTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // CallsignPerSet fixes the callsign numbering: each set takes 8 numbers even when it names
        // fewer, so CallsignSet002 starts at 16.
        WriteData("MissionControl.ini",
                  "[MissionControl]\nNationList=Nations.ini\n[Callsign]\nNumCallsignSet=3\nCallsignPerSet=8\n");
        // Nations are numbered from 1 in section order, which leaves 0 to mean no nation.
        // Southland has no callsign list.
        WriteData("Nations.ini", "[Nation001]\nName=Northland\nAlignment=FRIENDLY\nCallsignList=Calls\n"
                                 "[Nation002]\nName=Southland\nAlignment=ENEMY\n");
        // The list holds aircraft callsigns only. The test of support callsigns depends on there
        // being none here for ground groups or forward air control.
        WriteData("Calls.lst", "[DefaultCallsign]\nHeron\n[CallsignSet001]\nFalcon\nKestrel\n"
                               "[CallsignSet002]\nMerlin\nOsprey\nGannet\n");
        folder->Write("Aircraft/Jet/Jet.ini", "[TextureSet001]\nDirectory=Plain\n[TextureSet002]\nDirectory=Desert\n");
        // The odd entries are deliberate: an unknown weapon, a weapon in lower case, and entries
        // without a quantity or rack. There is no [None] section, yet "None" can still be the
        // chosen role for this file.
        folder->Write("Aircraft/Jet/Loadouts.ini",
                      "[AirToAir]\nLoadout[01].WeaponType=Dart\nLoadout[01].Quantity=2\nLoadout[01].RackType=Rack\n"
                      "Loadout[02].WeaponType=Unknown\nLoadout[03].WeaponType=gun\n"
                      "[Strike]\nLoadout[01].WeaponType=Pod\n[SEAD]\nLoadout[01].WeaponType=Pod\n"
                      "[Attack]\nLoadout[01].WeaponType=Gun\n");
        folder->Write("Aircraft/Jet/Sparse.ini", "[None]\nLoadout[01].WeaponType=Gun\n");
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        // The index is kept because the load must turn the name in the mission header back into
        // this same number.
        jet = types.AddType("Jet", "Jet Trainer", SystemPathOf(folder->Path() + "/Aircraft/Jet").c_str());
        std::strcpy(types.types[jet]->entry.missionData.nationName, "Northland");
        types.types[jet]->entry.missionData.capability = 2;
        types.types[jet]->loadoutPath = SystemPathOf(folder->Path() + "/Aircraft/Jet/Loadouts.ini");
        // The position in this list is the weapon index the tests expect: Gun 0, Dart 1, Pod 2,
        // Rack 3.
        weapons.names = {"Gun", "Dart", "Pod", "Rack"};
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        obj.typeLists[obj.objGetClassId("Dartbody")] = reinterpret_cast<ObjectTypeListInterface*>(
            static_cast<ObjectTypeListInterface*>(&weapons));
        // The control must be set before InitControl, which makes a plain MissionControlClass only
        // when there is none yet.
        control.reset(new ThreeDefencesControl);
        InitControl();
    }
    void WriteMission(const std::string& text) { folder->Write("missions/Test.MSN", text); }

    // The fakes are handed out as raw pointers. TearDown releases the control and the host before
    // these members are destroyed, so the pointers hold through shutdown.
    FakeObjectManager obj;
    FakeAircraftTypeList types;
    FakeWeaponTypeList weapons;
    int jet = -1;
};

namespace {

// Builds waypoints numbered from 1, with the number also used as the speed. A test can then tell
// from the speed which point landed in a slot: point 16 has speed 16 and belongs at index 15.
std::string _Waypoints(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        // The longest text used here, for point 17, is 56 characters, so 96 leaves room; snprintf
        // would cut a longer line and spoil its last key.
        char line[96];
        std::snprintf(line, sizeof line, "Waypoint[%02d].Position=%d,0,1000\nWaypoint[%02d].Speed=%d\n", i, i * 100, i, i);
        text += line;
    }
    return text;
}

}  // namespace

// One file covers the limits of a flight section: more waypoints than a flight holds, an unknown
// aircraft type, a start waypoint past the last point, and a flight of only two points.
TEST_F(MissionFileTest, FlightsKeepSixteenPointsAStartInRangeAndTheirCallsigns) {
    WriteMission("[MissionHeader]\nAircraftType=jet\nMissionMap=Coast\nStartTime=6:30\nStartDate=3/15/1985\n"
                 "MissionType=cap\nMissionSummary=Guard the coast\n"
                 "[MissionData]\nPlayerMissionID=1\nPlayerPositionID=2\nMissionNumber=7\nMissionScript=..\\x\n"
                 "AmbientSound=sub\\wind\n"
                 "[Weather]\nWeatherType=OVERCAST\nWeatherAlt=1500\nHasHighLayer=true\nHighLayerAlt=9000\n"
                 "StartWindDirection=90\n[Callsign]\nTACCCallsignID=3\n[SquadronPilots]\n"
                 "[AircraftMission001]\nAircraftType=Jet\nName=gannet\nSize=2\nAlignment=FRIENDLY\nStartWaypoint=5\n"
                 "Heading=90\nTexture=desert\nAircraftNumber=98\nAircraft[02].AircraftNumber=42\n" +
                 _Waypoints(17) +
                 "[AircraftMission002]\nAircraftType=Glider\nSize=4\n"
                 "[AircraftMission003]\nAircraftType=Jet\nMissionType=SEAD\nRatingForSuccess=50\nStartWaypoint=5\n" +
                 "Alignment=ENEMY\nNation=Southland\n" + _Waypoints(3) +
                 "[AircraftMission004]\nAircraftType=Jet\nStartWaypoint=5\nTextureSet=2\n" + _Waypoints(2) +
                 "[GroundMission001]\nLandfixType=Truck\nSize=0\n[GroundMission002]\nName=convoy\nSize=2\n"
                 "Position=500,600,0\nHeading=90\nSpeed=4\nAlignment=ENEMY\n"
                 "Waypoint[01].Position=1,2,3\nWaypoint[01].Command=ATTACK_OBJECT\n");
    ASSERT_TRUE(control->msnLoadMission("Test"));
    const MissionRecord& mission = control->mission;
    EXPECT_STREQ(mission.missionFile, "Test");
    EXPECT_EQ(mission.header.missionKind, 1u);
    // Type and map names are stored in upper case, while the summary below keeps its case.
    EXPECT_STREQ(mission.header.aircraftType, "JET");
    EXPECT_STREQ(mission.header.missionMap, "COAST");
    EXPECT_EQ(mission.header.missionType, static_cast<int>(MissionType::CAP));
    EXPECT_EQ(mission.header.startTime.hour, 6);
    EXPECT_EQ(mission.header.startDate.year, 1985);
    EXPECT_STREQ(mission.header.summary, "Guard the coast");
    EXPECT_EQ(mission.aircraftTypeIndex, jet);
    // Mission, position and callsign IDs count from 1 in the file and from 0 in memory: 1 becomes
    // 0, 2 becomes 1, and TACCCallsignID 3 becomes 2. MissionNumber is no index and stays 7.
    EXPECT_EQ(mission.playerMission, 0);
    EXPECT_EQ(mission.playerMember, 1);
    EXPECT_EQ(mission.missionNumber, 7);
    EXPECT_EQ(mission.taccCallsign, 2);
    EXPECT_EQ(mission.weather.weatherType, static_cast<int>(WeatherType::OVERCAST));
    EXPECT_EQ(mission.weather.highLayerAltitude, 9000.0f);
    // The file gives degrees and the block holds radians, so 90 becomes about 1.5708.
    EXPECT_EQ(mission.weather.startWindDirection, 90.0f * 0.017453292f);
    // Names that would reach outside the mission folder are refused.
    EXPECT_EQ(control->script.Loaded, 1);
    // The script counts as loaded although its name was refused; it merely has no triggers.
    EXPECT_EQ(control->script.Triggers.count, 0);
    EXPECT_EQ(control->ambientSoundName, nullptr);

    // The flight of unknown type still takes its place in the list, so the later flights keep the
    // index that their section number implies.
    ASSERT_EQ(mission.aircraftMissions.count, 4);
    AircraftMission* lead = control->GetAircraftMission(0);
    EXPECT_STREQ(lead->name, "GANNET");
    // The file gives 17 points; the last one is dropped and point 16 ends the route at index 15.
    EXPECT_EQ(lead->waypointCount, 16);
    EXPECT_EQ(lead->waypoints[15].speed, 16.0f);
    EXPECT_EQ(lead->startWaypoint, 4);
    EXPECT_EQ(lead->callsign, 18);  // the 3rd name of CallsignSet002: (1 + 1) x 8 + 2
    EXPECT_EQ(lead->nationId, 1);
    // The texture is found by its directory name whatever the case: "desert" matches
    // TextureSet002, which is index 1.
    EXPECT_EQ(lead->textureSet, 1);
    // The flight's AircraftNumber goes to the first member, while the second has a number of its
    // own in the file.
    EXPECT_EQ(lead->members[0].aircraftNumber, 98);
    EXPECT_EQ(lead->members[1].aircraftNumber, 42);
    EXPECT_EQ(lead->targetArea, 4);
    // The player's side and nation come from the flight that PlayerMissionID names, here the
    // first.
    EXPECT_EQ(control->playerAlignment, static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY")));
    EXPECT_EQ(control->playerNation, control->nations.GetNation(1));
    EXPECT_EQ(control->GetAircraftMission(1)->size, 0);  // an unknown type: listed, without aircraft

    AircraftMission* sead = control->GetAircraftMission(2);
    // StartWaypoint=5 lies past a route of three points, so it is held to the last one, index 2.
    EXPECT_EQ(sead->startWaypoint, 2);
    EXPECT_EQ(sead->objective, 3);
    EXPECT_EQ(sead->ratingForSuccess, 2);  // 3 x 50 % rounded up
    EXPECT_EQ(sead->nationId, 2);
    AircraftMission* pair = control->GetAircraftMission(3);
    EXPECT_EQ(pair->startWaypoint, 0);  // two points: the key is not read
    // TextureSet in the file counts from 1, so 2 gives the same index that the first flight
    // reached by name.
    EXPECT_EQ(pair->textureSet, 1);

    // GroundMission001 has size 0 and is not listed, so the convoy of the second section is at
    // index 0. Unlike flights, ground groups do not keep their section's place.
    ASSERT_EQ(mission.groundMissions.count, 1);
    GroundMission* convoy = control->GetGroundMission(0);
    EXPECT_STREQ(convoy->name, "convoy");
    EXPECT_EQ(convoy->waypoints[0].command, static_cast<uint16_t>(GroundCommand::ATTACK_OBJECT));
    EXPECT_NE(convoy->flags & GROUP_MOBILE_OBJECT, 0u);
    // The section names no nation, and its alignment alone does not give it one.
    EXPECT_EQ(convoy->nationId, 0);
    // Its units stand in formation at its position, of its side, ready to be made.
    for (int m = 0; m < 2; ++m) {
        const GroundMemberRecord& unit = convoy->members[m];
        EXPECT_STREQ(unit.name, "convoy");
        EXPECT_EQ(unit.typeIndex, convoy->typeIndex);
        EXPECT_EQ(unit.heading, convoy->heading);
        EXPECT_EQ(unit.speed, 4.0f);
        EXPECT_EQ(static_cast<uint32_t>(unit.flags) & convoy->alignment, convoy->alignment);
        // Without this check the masked comparison above would also pass for a group whose
        // alignment is 0.
        EXPECT_NE(convoy->alignment, 0u);
    }
    // The first unit stands exactly on the group's position; only its place is checked, not the
    // spacing of the second.
    EXPECT_EQ(convoy->members[0].position[0], 500.0);
    EXPECT_EQ(convoy->members[0].position[1], 600.0);
}

// The first half checks how a loadout is read for a CAP flight, which takes the AirToAir section.
// The second asks ChooseLoadoutRole directly which section other mission types get.
TEST_F(MissionFileTest, DefaultLoadoutsFallBackThroughTheirRoleSections) {
    WriteMission("[MissionData]\n[Weather]\nWeatherType=CLEAR\n[SquadronPilots]\n"
                 "[AircraftMission001]\nAircraftType=Jet\nMissionType=CAP\nSize=2\n");
    ASSERT_TRUE(control->msnLoadMission("Test"));
    AircraftMission* flight = control->GetAircraftMission(0);
    EXPECT_EQ(flight->loadout[0].weaponType, 1);
    EXPECT_EQ(flight->loadout[0].quantity, 2);
    EXPECT_EQ(flight->loadout[0].rackType, 3);
    EXPECT_EQ(flight->loadout[1].weaponType, -1);  // an unknown weapon keeps the entry empty
    // "gun" in lower case still finds Gun, index 0. Without a Quantity key the count is 1, and
    // without a RackType the rack is -1.
    EXPECT_EQ(flight->loadout[2].weaponType, 0);
    EXPECT_EQ(flight->loadout[2].quantity, 1);
    EXPECT_EQ(flight->loadout[2].rackType, -1);
    // The flight's loadout is also copied to its members, so the second aircraft carries the Dart
    // too.
    EXPECT_EQ(flight->members[1].loadout[0].weaponType, 1);

    IniFileClass full(SystemPathOf(folder->Path() + "/Aircraft/Jet/Loadouts.ini").c_str(), 0, 0, 0);
    IniFileClass sparse(SystemPathOf(folder->Path() + "/Aircraft/Jet/Sparse.ini").c_str(), 0, 0, 0);
    // The full file has no section for some types, which then borrow one: ANTI_SHIP takes Strike,
    // RECON takes AirToAir and FAC takes SEAD. The sparse file offers only [None], so even CAP
    // ends there.
    struct Case {
        MissionType type;
        uint32_t flags;
        IniFileClass* file;
        const char* role;
    } cases[] = {
        {MissionType::SWEEP, 0, &full, "AirToAir"},   {MissionType::STRIKE, 0, &full, "Strike"},
        {MissionType::SEAD, GROUP_SEAD_DEFENCES_LIVE, &full, "SEAD"},
        {MissionType::ANTI_SHIP, 0, &full, "Strike"}, {MissionType::RECON, 0, &full, "AirToAir"},
        {MissionType::FAC, 0, &full, "SEAD"},         {MissionType::TRAINING, 0, &full, "None"},
        {MissionType::CAP, 0, &sparse, "None"},       {MissionType::CAS, 0, &sparse, "None"},
    };
    for (const Case& c : cases) {
        // The same flight serves every case, so type and flags are both overwritten; a flag left
        // from the SEAD case could otherwise affect the next.
        flight->missionType = static_cast<uint16_t>(c.type);
        flight->flags = c.flags;
        EXPECT_STREQ(control->ChooseLoadoutRole(flight, c.file), c.role) << static_cast<int>(c.type);
    }
}

// RANDOM makes the loader draw the weather, and the drawn cloud base replaces WeatherAlt=5000 from
// the file. The draws must be scripted before the load, since they are used up during it.
TEST_F(MissionFileTest, RandomWeatherIsDrawnForTheMissionsAircraft) {
    WriteMission("[MissionHeader]\nAircraftType=Jet\nStartDate=6/1/1985\n[Weather]\nWeatherType=RANDOM\n"
                 "WeatherAlt=5000\n[SquadronPilots]\n");
    host->Random().Script({3.0, 90, 1000.0, 100.0, 0.2, 0.5, 500.0, 1.0, 1.0, 1.0});
    ASSERT_TRUE(control->msnLoadMission("Test"));
    const WeatherSettings& weather = control->mission.weather;
    EXPECT_EQ(weather.weatherType, static_cast<int>(WeatherType::BROKEN));
    EXPECT_EQ(weather.weatherAltitude, 2000.0f);
    EXPECT_EQ(weather.weatherThickness, 100.25f);
    EXPECT_EQ(weather.fogAmount, 0.7f);
}

// A flight size typed far too large is a full flight, never a count that wraps to none.
TEST_F(MissionFileTest, AFlightSizeBeyondTheFileRangeKeepsAFullFlight) {
    // The limit must apply before the number is cut to 16 bits: 65537 would otherwise turn into 1.
    // Anything above 31 gives 31, and a negative size gives 0.
    const struct {
        const char* size;
        int members;
    } cases[] = {{"99999999", 31}, {"65537", 31}, {"40", 31}, {"-99999999", 0}};
    for (const auto& c : cases) {
        WriteMission(std::string("[MissionHeader]\nMissionType=CAP\n[MissionData]\nPlayerMissionID=1\n"
                                 "[AircraftMission001]\nAircraftType=Jet\nAlignment=FRIENDLY\nSize=") +
                     c.size + "\n");
        ASSERT_TRUE(control->msnLoadMission("Test")) << c.size;
        // Every pass loads into the same control, so index 0 must be the new flight and not one
        // from the load before. A flight of size 0 is still listed.
        AircraftMission* flight = control->GetAircraftMission(0);
        ASSERT_NE(flight, nullptr) << c.size;
        EXPECT_EQ(flight->size, c.members) << c.size;
    }
}

// A nation whose callsign list names no ground or forward air control callsigns leaves its ground
// groups and its FAC flights the names they have; the FAC's callsign number is then taken from -1.
TEST_F(MissionFileTest, ACallsignListWithoutSupportCallsignsLeavesTheNamesAsTheyAre) {
    WriteMission("[MissionHeader]\nMissionType=CAP\n[MissionData]\nPlayerMissionID=1\n"
                 "[AircraftMission001]\nAircraftType=Jet\nAlignment=FRIENDLY\nSize=2\nName=keepfac\n"
                 "[GroundMission001]\nName=keepme\nSize=2\nAlignment=FRIENDLY\n");
    ASSERT_TRUE(control->msnLoadMission("Test"));
    ASSERT_NE(control->playerNation, nullptr);
    AircraftMission* flight = control->GetAircraftMission(0);
    ASSERT_NE(flight, nullptr);
    // The type is changed only after the load, so the flight already has its name when support
    // callsigns are assigned again below.
    flight->missionType = static_cast<uint16_t>(MissionType::FAC);
    ASSERT_EQ(control->mission.groundMissions.count, 1);
    auto* group = static_cast<GroundMission*>(control->mission.groundMissions.head->item);
    // Copies are taken because the call may write into the same name buffers; keeping pointers
    // would compare each name with itself.
    const std::string groupName = group->name, flightName = flight->name;
    ASSERT_FALSE(groupName.empty());
    ASSERT_FALSE(flightName.empty());

    control->AssignSupportCallsigns();
    EXPECT_EQ(control->mission.groundCallsign, -1);
    EXPECT_EQ(control->mission.facCallsign, -1);
    EXPECT_EQ(std::string(group->name), groupName);
    EXPECT_EQ(std::string(flight->name), flightName);
    // The callsign field is unsigned with 16 bits, so -1 is read back as 0xFFFF.
    EXPECT_EQ(flight->callsign, 0xFFFF);
}
