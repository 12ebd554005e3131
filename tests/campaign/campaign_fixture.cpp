/*
 * Holds a small campaign as INI texts, writes them to the test folder and starts the campaign
 * engine on them. SetUp copies several texts into members and fills the fake type lists, so a test
 * can change them before a start method writes the files and brings up the host.
 * StartFixtureCampaign and BuildFixtureForces go through StartEngine, which builds the engine
 * in-process, while LoadCampaignLibrary prepares the same world but takes the engine from the
 * loaded module. The texts refer to each other, and to the fake types, by name, so a rename in one
 * must be carried through the others.
 */
#include "tests/campaign/campaign_fixture.h"

#include <cstring>

#include "mission/world/loadout.h"
#include "tools/pilots/pilot_files.h"

namespace {

// Section order matters: area N here has index N-1 in CampaignFixtureArea, so Ashford in
// [TargetArea005] is CAMPAIGN_ASHFORD, 4. Positions are in metres, 10000,20000 being the point
// (10, 20) km. Both airfields name the same data file and have the same hangar and runway layout.
const char* const CAMPAIGN_FIXTURE_AREAS =
    "[TargetArea001]\nName=Kestrel Field\nPosition=10000,20000\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nNumSquadrons=3\n"
    "Target[001].Type=HANGAR\nTarget[001].Offset=-300,0\n"
    "Target[002].Type=RUNWAY\nTarget[002].Offset=0,0\nTarget[002].Heading=90\n"
    "[TargetArea002]\nName=Millbrook\nPosition=100000,40000\nRadius=1000\nAlignment=ENEMY\nLocation=2\n"
    "Target[001].Type=MILL\nTarget[001].Offset=10,20\n"
    "Target[002].Type=GUN\nTarget[002].Offset=-50,0\n"
    "[TargetArea003]\nName=Redoubt\nPosition=120000,110000\nRadius=500\nAlignment=ENEMY\nCarrierStation=1\n"
    "Target[001].Type=SAMRADAR\nTarget[002].Type=GUN\nTarget[002].Offset=0,40\n"
    "[TargetArea004]\nName=Farholm\nPosition=300000,20000\nRadius=500\nAlignment=ENEMY\n"
    "Target[001].Type=MILL\n"
    "[TargetArea005]\nName=Ashford\nPosition=30000,60000\nRadius=800\nAlignment=FRIENDLY\n"
    "Target[001].Type=MILL\nTarget[002].Type=GUN\nTarget[002].Offset=40,0\n"
    "[TargetArea006]\nName=Vorn Field\nPosition=140000,20000\nRadius=2000\nAlignment=ENEMY\n"
    "AirfieldDataFile=Kestrel.ini\nNumSquadrons=3\n"
    "Target[001].Type=HANGAR\nTarget[001].Offset=-300,0\n"
    "Target[002].Type=RUNWAY\nTarget[002].Offset=0,0\nTarget[002].Heading=90\n";

// Coordinates repeat those of the area text and must move with them: the route starts at
// Millbrook's 100000,40000 and ends at Redoubt's 120000,110000. The front at x = 70000 has to stay
// between Ashford (x = 30000) and Millbrook (x = 100000) to keep the two towns on opposite sides.
const char* const CAMPAIGN_FIXTURE_MOVEMENT =
    "[FrontLine]\nFriendlyBase=Kestrel Field\nEnemyBase=Vorn Field\n"
    "Position[001]=70000,0\nPosition[002]=70000,60000\nPosition[003]=70000,120000\n"
    "[Route001]\nRouteType=TRUCK\nStartArea=Millbrook\nEndArea=Redoubt\n"
    "RoutePosition[001]=100000,40000\nRoutePosition[002]=110000,80000\nRoutePosition[003]=120000,110000\n";

// NationList and FormationFile must match the names under which WriteCampaignFiles stores those
// two texts.
const char* const CAMPAIGN_FIXTURE_MISSION_CONTROL =
    "[MissionControl]\nNationList=Nations.ini\nFormationFile=Formations.ini\nMaxEventLog=64\n"
    "[Waypoint]\nTaxiTime=60\nTakeoffTime=30\nInitialClimbDist=3000\nInitialClimbAlt=500\n"
    "MaxInitialClimbAngle=45\nLandLineupDist=4000\nLandLineupAlt=300\nLandApproachDist=8000\n"
    "LandApproachAlt=600\nAircraftWaypointSize=500\nEscortTimeDiff=30\nArrivalTimeDiff=60\n"
    "LandfixWaypointSize=100\n";

const char* const CAMPAIGN_FIXTURE_NATIONS =
    "[NationData]\nGenericNationName=Anyland\n"
    "[Nation001]\nName=Northland\nDisplayName=The North\nPlayerFlyable=true\nAlignment=FRIENDLY\n"
    "Formation.Fighter=Finger\n"
    "[Nation002]\nName=Southland\nDisplayName=The South\nPlayerFlyable=true\nAlignment=ENEMY\n"
    "Formation.Fighter=Finger\n";

// Finger: two flights of two elements of two aircraft (levels of 8, 4 and 2 aircraft).
const char* const CAMPAIGN_FIXTURE_FORMATIONS =
    "[FormationType001]\nName=Finger\n"
    "Level[01].Name=Group\nLevel[01].Size=2\nLevel[01].Formation[01]=Pair\n"
    "Level[02].Name=Flight\nLevel[02].Size=2\nLevel[02].Formation[01]=Pair\n"
    "Level[03].Name=Element\nLevel[03].Size=2\nLevel[03].Formation[01]=Pair\n"
    "[FormationType002]\nName=Column\nLevel[01].Name=Column\nLevel[01].Size=8\nLevel[01].Formation[01]=Road\n"
    "[Pair]\nPosition[01].Offset=0,0,0\nPosition[02].Offset=300,-150,0\n"
    "[Road]\nPosition[01].Offset=0,0,0\nPosition[02].Offset=0,-50,0\n";

// UnitID counts within a force, not over the whole data text: Free Wings is [AirUnit003] there but
// the second air unit of force 1, hence ForceID=1 and UnitID=2. DataFile and CampaignMap must
// agree with the file name and the Terrain/Demo folder used by WriteCampaignFiles. StartDate
// 20000601 is the same day as 6/1/2000 in the data text.
const char* const CAMPAIGN_FIXTURE_MAIN_INI =
    "[CampaignData]\nCampaignName=Border Watch\nDataFile=BorderData.ini\nCampaignMap=Demo\n"
    "Service001=Northland\nService002=Southland\n"
    "[NorthlandUnit001]\nUnitName=Lancers\nStartDate=20000601\nDescFile=Lancers.txt\nForceID=1\nUnitID=1\n"
    "StartText=LancersStart.txt\nStartScreen=LancersScreen\nStartMovie=LancersMovie\n"
    "[NorthlandUnit002]\nUnitName=Free Wings\nStartDate=20000601\nDescFile=FreeWings.txt\nForceID=1\nUnitID=2\n"
    "[SouthlandUnit001]\nUnitName=Vipers\nStartDate=20000601\nForceID=2\nUnitID=1\n";

// AircraftType, LandfixType and WeaponType must match types registered in SetUp. The weapon stocks
// are whole numbers of lots: 20 Dart is 5 lots of 4, 30 Lump is 15 lots of 2. The two strategic
// nodes name each other, and their base points at x = 60000 and x = 80000 lie on either side of
// the front at 70000.
const char* const CAMPAIGN_FIXTURE_DATA_INI =
    "[CampaignData]\nStartDate=6/1/2000\nStartDateDeviation=0\nForceWithInitiative=0\nMaxMissions=20\n"
    "NormalMissionRate=1\nNormalMissionRateDeviation=1\nOffensiveMissionRate=1\nOffensiveMissionRateDeviation=0\n"
    "StartMovie=BorderMovie\nStartScreen=BorderScreen\nStartText=BorderStart.txt\nCampaignBaseScreen=BaseScreen\n"
    "CampaignEndWinScreen=WinScreen\nCampaignEndWinText=Win.txt\nCampaignEndLoseScreen=LoseScreen\n"
    "CampaignEndLoseText=Lose.txt\nCampaignEndStallScreen=StallScreen\nCampaignEndStallText=Stall.txt\n"
    "[Force001]\nAlignment=FRIENDLY\nNation=Northland\nBaseArea=Kestrel Field\n"
    "AirOffensive[001].Primary=CITY_BUILDING\nAirOffensive[001].Secondary=AAA\n"
    "AirOffensive[002].Primary=HANGAR\nAirOffensive[002].Secondary=ANY\n"
    "StartGroundOffensive=1\nStartInterdiction=1\nMorale=60\nSupply=60\nNormalSupplyRate=5\n"
    "OffensiveSupplyRate=2\nDefensiveSupplyRate=4\nSupplyForOffensive=80\nAircraftReplacementTime=7\n"
    "AircraftReplacement=2\nGroundUnitReplacementTime=7\nGroundUnitReplacement=2\nWeaponResupplyTime=3\n"
    "RandomTransportType=ANY\nRandomFACType=NEVER\n"
    "[Force002]\nAlignment=ENEMY\nNation=Southland\nBaseArea=Vorn Field\n"
    "AirOffensive[001].Primary=CITY_BUILDING\nAirOffensive[001].Secondary=HANGAR\n"
    "StartGroundOffensive=1\nStartInterdiction=1\nMorale=60\nSupply=60\nNormalSupplyRate=5\n"
    "OffensiveSupplyRate=2\nDefensiveSupplyRate=4\nSupplyForOffensive=80\nAircraftReplacementTime=7\n"
    "AircraftReplacement=2\nGroundUnitReplacementTime=7\nGroundUnitReplacement=2\nWeaponResupplyTime=3\n"
    "[AirUnit001]\nUnitName=Lancers\nForceID=1\nNation=Northland\nBaseArea=Kestrel Field\nAircraftType=Jet\n"
    "MaxAircraft=12\nMaxPilots=12\nExperience=50\nMorale=50\nSupply=80\nIntelligence=20\n"
    "Supply[001].WeaponType=Dart\nSupply[001].Quantity=20\nSupply[002].WeaponType=Lump\nSupply[002].Quantity=30\n"
    "[AirUnit002]\nUnitName=Vipers\nForceID=2\nNation=Southland\nBaseArea=Vorn Field\nAircraftType=Fighter\n"
    "MaxAircraft=12\nMaxPilots=12\nExperience=50\nMorale=50\nSupply=80\nIntelligence=20\n"
    "[AirUnit003]\nUnitName=Free Wings\nForceID=1\nNation=Northland\nBaseArea=Kestrel Field\nAircraftType=Jet\n"
    "MaxAircraft=4\nMaxPilots=4\nMercenaryUnit=1\nPlayerOnly=1\nStartingFunds=1000\nExperience=50\nMorale=50\n"
    "Supply=80\nSupply[001].WeaponType=Lump\nSupply[001].Quantity=40\n"
    "[GroundUnit001]\nUnitName=First Armour\nForceID=1\nNation=Northland\nBaseArea=Ashford\nLandfixType=Tank\n"
    "MaxObjects=10\nExperience=50\nMorale=50\nSupply=80\n"
    "[GroundUnit002]\nUnitName=Desert Raiders\nForceID=2\nNation=Southland\nBaseArea=Millbrook\n"
    "LandfixType=Raider\nMaxObjects=10\nExperience=50\nMorale=50\nSupply=80\n"
    "[StrategicNode001]\nArea=Ashford\nConnectTo[001].Target=Millbrook\nConnectTo[001].BasePoint=60000,50000\n"
    "[StrategicNode002]\nArea=Millbrook\nConnectTo[001].Target=Ashford\nConnectTo[001].BasePoint=80000,50000\n";

// Clears the record bytewise first, so fields not set here are zero. Copying at most size - 1
// characters then leaves the last byte zero, which keeps both names terminated even when a long
// one is cut.
void CampaignFixtureWeapon(WeaponRecord* record, const char* name, int lot, float price) {
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    std::strncpy(record->Name, name, sizeof record->Name - 1);
    std::strncpy(record->FullName, name, sizeof record->FullName - 1);
    // The lot is narrowed to 16 bits, so it must not exceed 32767.
    record->LotSize = static_cast<int16_t>(lot);
    record->Price = price;
}

}  // namespace

// The base SetUp runs first, so the area text assigned afterwards is the one that stays. The type
// numbers returned by AddType are kept for the tests.
void CampaignTest::SetUp() {
    TargetWorldTest::SetUp();
    areaFileText = CAMPAIGN_FIXTURE_AREAS;
    mainIniText = CAMPAIGN_FIXTURE_MAIN_INI;
    dataIniText = CAMPAIGN_FIXTURE_DATA_INI;
    nationsText = CAMPAIGN_FIXTURE_NATIONS;
    jet = aircraft.AddType("Jet", "Jet Trainer");
    fighter = aircraft.AddType("Fighter", "Light Fighter");
    // Both aircraft types get identical data, so neither side's squadron differs through its type.
    for (int type : {jet, fighter}) {
        FakeAircraftTypeList::Type& entry = *aircraft.types[static_cast<size_t>(type)];
        // Sets all of the low sixteen role bits; the mission data below gets the same mask for
        // primary and secondary roles.
        entry.roles = 0xFFFFu;
        AircraftMissionData& data = entry.entry.missionData;
        data.rating = 50;
        data.capability = AIRCRAFT_DAY_AND_NIGHT;
        data.normalMissionRadius = 150;
        data.maxMissionRadius = 300;
        data.primaryRoles = data.secondaryRoles = 0xFFFFu;
        // Lies far beyond the campaign's year, 2000, so neither type goes out of service during a
        // test.
        data.serviceEndYear = 9999;
        data.availability = 3;
        // The three speeds keep their natural order: stall 60, climb 150, cruise 220.
        entry.entry.flightControl.stallSpeed = 60.0f;
        entry.entry.flightControl.cruiseSpeed = 220.0f;
        entry.entry.flightControl.climbSpeed = 150.0f;
    }
    tank = ground.AddType("Tank", "Northland", 0);
    enemyTank = ground.AddType("Raider", "Southland", 0);
    ship = ground.AddType("Flattop", "Northland", 13);
    CampaignFixtureWeapon(&missileRecord, "Dart", 4, 100.0f);
    CampaignFixtureWeapon(&bombRecord, "Lump", 2, 50.0f);
    // The list holds pointers to the fixture's own records, so a later change to a record is seen
    // through the list.
    weapons.records = {&missileRecord, &bombRecord};
}

// The module is unloaded before the base class tears down, while the host is still there to do it.
// A test that unloads the library itself must clear libraryLoaded, or it would be unloaded here a
// second time.
void CampaignTest::TearDown() {
    if (libraryLoaded && host) host->Modules().dllUnloadModule("Campaign");
    libraryLoaded = false;
    TargetWorldTest::TearDown();
}

void CampaignTest::WriteCampaignFile(const std::string& name, const std::string& text) {
    folder->Write("campaigns/Border/" + name, text);
}

// The nation, main and data texts are read from the members at this moment, so edits made after
// the call do not reach the files.
void CampaignTest::WriteCampaignFiles() {
    WriteData("MissionControl.ini", CAMPAIGN_FIXTURE_MISSION_CONTROL);
    WriteData("Nations.ini", nationsText);
    WriteData("Formations.ini", CAMPAIGN_FIXTURE_FORMATIONS);
    folder->Write("Options.ini", "[GameplayOptions]\n");
    // The current pilot, ID 1, is section [Pilot001]; its Filename has no extension, while the
    // file written below is Ace.plt.
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\n");
    pilot_tools::PilotFile pilot;
    pilot.firstName = "Ada";
    pilot.lastName = "Vance";
    pilot_tools::WritePilotFile(PilotPath("Ace.plt"), pilot);
    WriteCampaignFile("Border.ini", mainIniText);
    WriteCampaignFile("BorderData.ini", dataIniText);
    folder->Write("Terrain/Demo/CampaignMovement.ini", CAMPAIGN_FIXTURE_MOVEMENT);
    // An unchecked copy: movementFile needs room for 20 characters and the terminator.
    std::strcpy(movementFile, "CampaignMovement.ini");
}

// The order is files, host, type lists, engine, so that the engine's Init finds everything in
// place.
void CampaignTest::StartEngine() {
    WriteCampaignFiles();
    StartHostOnTheater();
    // A fatal assertion leaves only the function it is in, so a failure inside the host's start
    // has to be checked for here.
    if (HasFatalFailure()) return;
    obj.typeLists[obj.objGetClassId("Wingframe")] = &aircraft;
    // The inner cast moves the pointer to the GroundTypeListInterface part of the fake; the outer
    // one only relabels that address to fit the table. Without the inner cast the address could be
    // wrong, and a reader must cast back to the same interface.
    obj.typeLists[obj.objGetClassId("Landfix")] =
        reinterpret_cast<ObjectTypeListInterface*>(static_cast<GroundTypeListInterface*>(&ground));
    obj.typeLists[obj.objGetClassId("Dartbody")] =
        reinterpret_cast<ObjectTypeListInterface*>(static_cast<WeaponTypeListInterface*>(&weapons));
    // Engine() casts control down unchecked, so it is valid only while control holds a
    // CampaignEngineClass.
    control.reset(new CampaignEngineClass);
    InitControl();
    // g_Mission keeps bare addresses, usable only as long as gfx and pts live.
    g_Mission.gfx = &gfx;
    g_Mission.pts = &pts;
}

// The campaign list is loaded and the save name set before the start call. A null saveName leaves
// the engine's save name alone. The service is fixed, so unit should be one of Northland's.
void CampaignTest::StartFixtureCampaign(const char* unit, const char* saveName) {
    StartEngine();
    if (HasFatalFailure()) return;
    Engine()->cmpLoadCampaignList();
    CampaignSetup setup = FixtureSetup("Northland", unit);
    if (saveName) Engine()->cmpSetSaveName(saveName);
    Engine()->cmpStartNewCamapign(&setup);
}

// Runs the building steps one by one instead of calling cmpStartNewCamapign, so a test can inspect
// the forces with no further start steps. Its assertions return only from this method; callers
// should check HasFatalFailure before using the engine.
void CampaignTest::BuildFixtureForces() {
    StartEngine();
    ASSERT_FALSE(HasFatalFailure());
    CampaignEngineClass* engine = Engine();
    engine->setup = FixtureSetup();
    engine->cmpLoadCampaignList();
    engine->LoadCampaignData("Border Watch");
    // The date comes from the loaded definition, and its year goes to the target database before
    // the nodes and forces are built.
    engine->campaignDate = engine->definition.startDate;
    engine->targetDatabase.SetYear(engine->campaignDate.year);
    engine->BuildStrategicNodes();
    engine->BuildForces();
    ASSERT_EQ(engine->GetForceCount(), 2);
}

// Sets up the same type lists as StartEngine but creates no engine of its own, so control and
// Engine() are not set here. Callers must test the result for null.
CampaignEngineInterface* CampaignTest::LoadCampaignLibrary() {
    WriteCampaignFiles();
    StartHostOnTheater();
    if (HasFatalFailure()) return nullptr;
    obj.typeLists[obj.objGetClassId("Wingframe")] = &aircraft;
    obj.typeLists[obj.objGetClassId("Landfix")] =
        reinterpret_cast<ObjectTypeListInterface*>(static_cast<GroundTypeListInterface*>(&ground));
    obj.typeLists[obj.objGetClassId("Dartbody")] =
        reinterpret_cast<ObjectTypeListInterface*>(static_cast<WeaponTypeListInterface*>(&weapons));
    if (host->Modules().dllLoadModule("Campaign") == 0) return nullptr;
    // Set only after a successful load, so TearDown never unloads a module that was not loaded.
    libraryLoaded = true;
    return static_cast<CampaignEngineInterface*>(host->Registry().Find("CPE"));
}

// Zeroing the struct gives unset fields a known value and terminates the names, which are copied
// at one character less than their size. The service and unit must match names in the main text to
// select a career.
CampaignSetup CampaignTest::FixtureSetup(const char* service, const char* unit) const {
    CampaignSetup setup;
    std::memset(&setup, 0, sizeof setup);
    std::strncpy(setup.menuText, "Border Watch, Lancers", sizeof setup.menuText - 1);
    std::strncpy(setup.campaignName, "Border Watch", sizeof setup.campaignName - 1);
    std::strncpy(setup.serviceName, service, sizeof setup.serviceName - 1);
    std::strncpy(setup.careerUnitName, unit, sizeof setup.careerUnitName - 1);
    setup.difficulty = 1;
    setup.pace = 1;
    setup.startStrengthMode = 2;
    setup.weaponSupplyMode = 1;
    return setup;
}
