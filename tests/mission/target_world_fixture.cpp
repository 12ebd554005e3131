/*
 * Builds a small theater out of ini text, writes it to the test's folder and brings up a host and
 * a mission control on it. LoadTheater runs the whole chain: StartHostOnTheater writes the files,
 * points the fake terrain at them and starts the host, then the control loads the world. The area
 * text goes to disk at that moment, so a test that wants other areas must change areaFileText
 * after SetUp and before the load. The texts refer to one another by name, so a renamed type, area
 * or file must change wherever it is used.
 */
#include "tests/mission/target_world_fixture.h"

#include <filesystem>

#include "host/components/folders.h"

namespace {

// Tests compare choice weights with these TargetValue entries: Redoubt's five targets weigh 30,
// 30, 40, 30 and 5, and the mill's 10 is why a least value of 11 finds nothing at Millbrook.
const char* const FIXTURE_TARGET_TYPES =
    "[TargetType001]\nName=RUNWAY\nFullName=Main Runway\nTargetType=LARGE_RUNWAY\nModelName=runway\n"
    "DamagePoint=1\nFlatObject=1\n"
    "[TargetType002]\nName=HANGAR\nFullName=Hangar\nTargetType=HANGAR\nModelName=hangar\nTargetValue=20\n"
    "[TargetType003]\nName=MILL\nFullName=Windmill\nTargetType=CITY_BUILDING\nModelName=mill\n"
    "DamagedModel=mill_damaged\nDestroyedModel=mill_destroyed\nDestroyedEffect=Dust\nAnimationID=1\n"
    "AnimationTime=4\nZBufferOffset=3\nTargetValue=10\nMaxVisibleDist=5000\nDamagePoint=1\n"
    "[TargetType004]\nName=SAMRADAR\nFullName=Tracking Radar\nTargetType=SAM_RADAR\nUseLandfix=1\n"
    "TargetValue=30\n"
    "[TargetType005]\nName=SAMLAUNCHER\nFullName=Launcher\nTargetType=SAM_LAUNCHER\nUseLandfix=1\n"
    "TargetValue=30\n"
    "[TargetType006]\nName=GUN\nFullName=Gun Pit\nTargetType=AAA\nModelName=gun\nTargetValue=5\n"
    "[TargetType007]\nName=EWR\nFullName=Warning Radar\nTargetType=EW_RADAR\nModelName=ewr\nTargetValue=40\n"
    "[TargetType008]\nName=FUTURE\nFullName=New Hall\nTargetType=CITY_BUILDING\nModelName=hall\n"
    "ActiveYear=2050\nTargetValue=10\n";

// The order matters: the FixtureArea constants are positions in this list, and the state test
// expects 4 areas with 4 + 2 + 5 + 1 = 12 targets. Kestrel Field's hangars are targets 0, 2 and 3,
// the runway being 1.
const char* const FIXTURE_TARGET_AREAS =
    "[TargetArea001]\nName=Kestrel Field\nPosition=10000,20000\nRadius=2000\nAlignment=FRIENDLY\n"
    "AirfieldDataFile=Kestrel.ini\nNumSquadrons=3\n"
    "Target[001].Type=HANGAR\nTarget[001].Offset=-300,0\n"
    "Target[002].Type=RUNWAY\nTarget[002].Offset=0,0\nTarget[002].Heading=90\n"
    "Target[003].Type=HANGAR\nTarget[003].Offset=100,0\nTarget[003].InActiveYear=2090\n"
    "Target[004].Type=HANGAR\nTarget[004].Offset=0,50\nTarget[004].Heading=-0.5\n"
    "[TargetArea002]\nName=Millbrook\nPosition=40000,20000\nRadius=1000\nAlignment=ENEMY\nLocation=2\n"
    "Target[001].Type=MILL\nTarget[001].Offset=10,20\nTarget[001].Heading=0.4\n"
    "Target[002].Type=GUN\nTarget[002].Offset=-50,0\n"
    "[TargetArea003]\nName=Redoubt\nPosition=40000,60000\nRadius=500\nAlignment=ENEMY\nCarrierStation=1\n"
    "Target[001].Type=SAMRADAR\nTarget[002].Type=SAMLAUNCHER\nTarget[002].Offset=30,0\n"
    "Target[003].Type=EWR\nTarget[004].Type=SAMLAUNCHER\nTarget[004].Offset=-30,0\n"
    "Target[005].Type=GUN\nTarget[005].Offset=0,40\n"
    "[TargetArea004]\nName=Farholm\nPosition=300000,20000\nRadius=500\nAlignment=ENEMY\n"
    "Target[001].Type=FUTURE\n";

// Airfield axes: runway 1 along the field's heading, runway 2 across it.
const char* const FIXTURE_AIRFIELD =
    "[Runway001]\nHeading=0\nLength=1500\nWidth=30\nOffset=0,0\n"
    "TouchDownHead=0,-1200\nTouchDownTail=0,1200\nTakeOffHead=0,1450\nTakeOffTail=0,-1450\n"
    "Parking[01].Heading=180\nParking[01].Offset=100,-200\nParking[02].Heading=180\nParking[02].Offset=120,-200\n"
    "Parking[03].Heading=180\nParking[03].Offset=140,-200\nParking[04].Heading=180\nParking[04].Offset=160,-200\n"
    "TaxiTail[01].Heading=0\nTaxiTail[01].Offset=40,-1450\nTaxiTail[02].Heading=0\nTaxiTail[02].Offset=60,-1450\n"
    "[Runway002]\nHeading=90\nLength=800\nWidth=20\nOffset=0,0\n"
    "[Runway005]\nHeading=45\nLength=9000\nWidth=9000\n"
    "[DRMModel]\nHeading09=kestrel09\n"
    "[LightSet001]\nLightOn=0.5\nColor=1,1,0.5\nMaterial=Lamp\nHeight=2\nSize=1.5\nPrefix=Lamp\n"
    "Lamp01=0,100\nLamp02=0,200\nLampPost=0,300\n"
    "[Lamp]\nDiffuse=1,1,1\n";

// The front line at x = 25000 runs midway between Kestrel Field (10000) and Millbrook (40000). The
// truck route starts and ends on the positions of Millbrook and Redoubt.
const char* const FIXTURE_MOVEMENT =
    "[FrontLine]\nFriendlyBase=Kestrel Field\nEnemyBase=Millbrook\n"
    "Position[001]=25000,0\nPosition[002]=25000,40000\nPosition[003]=25000,80000\n"
    "[Route001]\nRouteType=TRUCK\nStartArea=Millbrook\nEndArea=Redoubt\n"
    "RoutePosition[001]=40000,20000\nRoutePosition[002]=40000,40000\nRoutePosition[003]=40000,60000\n"
    "[Route002]\nRouteType=TRAIN\nStartArea=Millbrook\nEndArea=Redoubt\nRoutePosition[001]=1,1\n";

}  // namespace

void TargetWorldTest::SetUp() {
    MissionTest::SetUp();
    areaFileText = FIXTURE_TARGET_AREAS;
}

// Both globals point at members of this test object, which dies after TearDown; left set, they
// would dangle into the next test.
void TargetWorldTest::TearDown() {
    g_Mission.gfx = nullptr;
    g_Mission.pts = nullptr;
    MissionTest::TearDown();
}

void TargetWorldTest::WriteTheater() {
    folder->Write("Terrain/Demo/TargetTypes.ini", FIXTURE_TARGET_TYPES);
    folder->Write("Terrain/Demo/TargetAreas.ini", areaFileText);
    folder->Write("Terrain/Demo/Kestrel.ini", FIXTURE_AIRFIELD);
    folder->Write("Terrain/Demo/Movement.ini", FIXTURE_MOVEMENT);
}

void TargetWorldTest::StartHostOnTheater() {
    WriteTheater();
    terrainFolder = WindowsStyleFolder(folder->Path() + "/Terrain/Demo");
    // A raw pointer into terrainFolder's buffer, so that string is a member and must not change
    // while the terrain is in use.
    terrain.folder = terrainFolder.data();
    terrain.targetFile = targetFile;
    terrain.targetTypeFile = targetTypeFile;
    terrain.movementFile = movementFile;
    ter.selected = &terrain;
    HostSettings settings = TestHostSettingsWithout({"OBJ"});
    // The host has to leave this code free before it starts, so that the test's own generator can
    // be registered under it below.
    if (random) settings.unregisteredCodes.emplace_back("RND");
    StartHost(settings);
    ASSERT_TRUE(obj.Register(*host));
    ASSERT_TRUE(ter.Register(*host));
    if (random) {
        ASSERT_TRUE(RegisterFakeAs<RandomNumberInterface>(*host, "RND", random));
    }
}

void TargetWorldTest::LoadTheater(int year) {
    StartHostOnTheater();
    // A failed ASSERT leaves only StartHostOnTheater, not its caller, so the failure is checked
    // here before the control is built on a half-started host.
    if (HasFatalFailure()) return;
    control.reset(new EventRecordingControl);
    InitControl();
    g_Mission.gfx = &gfx;
    g_Mission.pts = &pts;
    control->mission.header.startDate = CalendarDate(year, 6, 1);
    World().Load("Demo");
    World().SetYear(year);
}
