// The demo terrain's target world: its target types, target areas, the airfield data of Kestrel
// Field and the movement file with the front line and a truck route. Written beside the terrain
// files by WriteDemoTerrain.
#pragma once

namespace terrain_tools {

inline constexpr const char* kDemoTargetTypes = R"(; What the targets of Kestrel Bay are: their kinds, models, armour and the chances that they are
; known at the start of a mission.
[TargetType001]
Name=MainRunway
FullName=Main Runway
TargetType=LARGE_RUNWAY
ModelName=runway_main
TargetValue=100
DamagePoint=20
ArmorValue=50000
ArmorType=1
FlatObject=TRUE
RepairRate=10
StartDetectChance=100
StartIdentifiedChance=100
MaxVisibleDist=12000

[TargetType002]
Name=Hangar
FullName=Hangar
TargetType=HANGAR
ModelName=hangar
DamagedModel=hangar_damaged
DestroyedModel=hangar_destroyed
DestroyedEffect=BuildingFire
TargetValue=40
DamagePoint=2
ArmorValue=20000
StartDetectChance=100
StartIdentifiedChance=80
MaxVisibleDist=8000

[TargetType003]
Name=Tower
FullName=Control Tower
TargetType=TOWER
ModelName=tower
DestroyedModel=tower_destroyed
TargetValue=50
DamagePoint=1
StartDetectChance=100
StartIdentifiedChance=100
MaxVisibleDist=8000

[TargetType004]
Name=Windsock
FullName=Windsock
TargetType=WINDSOCK
ModelName=windsock
TargetValue=1
Collidable=FALSE
MaxVisibleDist=2000

[TargetType005]
Name=Windmill
FullName=Windmill
TargetType=CITY_BUILDING
ModelName=windmill
DamagedModel=windmill_damaged
DestroyedModel=windmill_destroyed
AnimationID=1
AnimationTime=6
TargetValue=10
DamagePoint=1
StartDetectChance=50
MaxVisibleDist=6000

[TargetType006]
Name=Warehouse
FullName=Warehouse
TargetType=WAREHOUSE
ModelName=warehouse
DestroyedModel=warehouse_destroyed
DestroyedEffect=BuildingFire
SecondaryChance=30
SecondaryEffect=Explosion
TargetValue=30
DamagePoint=3
ArmorValue=10000
StartDetectChance=80
StartIdentifiedChance=40
MaxVisibleDist=8000

[TargetType007]
Name=TrackingRadar
FullName=Tracking Radar
TargetType=SAM_RADAR
UseLandfix=TRUE
LandfixType=RADARVAN
TargetValue=60
StartDetectChance=70
StartIdentifiedChance=30

[TargetType008]
Name=MissileLauncher
FullName=Missile Launcher
TargetType=SAM_LAUNCHER
UseLandfix=TRUE
LandfixType=LAUNCHER
TargetValue=50
StartDetectChance=60
StartIdentifiedChance=20

[TargetType009]
Name=GunPit
FullName=Gun Pit
TargetType=AAA
ModelName=gunpit
TargetValue=20
DamagePoint=1
ArmorValue=5000
StartDetectChance=50
MaxVisibleDist=4000

[TargetType010]
Name=WarningRadar
FullName=Warning Radar
TargetType=EW_RADAR
ModelName=radar_dish
Billboard=FALSE
TargetValue=70
DamagePoint=2
StartDetectChance=100
StartIdentifiedChance=60
MaxVisibleDist=9000
)";

inline constexpr const char* kDemoTargetAreas = R"(; The places of Kestrel Bay. Kestrel Field's targets after its main runway are given in the
; runway's frame (x across, y along the runway).
[TargetArea001]
Name=Kestrel Field
Position=3000,4000
Radius=1500
Alignment=FRIENDLY
AirfieldDataFile=KestrelField.ini
NumSquadrons=2
Target[001].Type=MainRunway
Target[001].Offset=0,0
Target[001].Heading=0
Target[002].Type=Hangar
Target[002].Offset=250,-400
Target[002].Heading=270
Target[003].Type=Hangar
Target[003].Offset=250,-300
Target[003].Heading=270
Target[004].Type=Tower
Target[004].Offset=220,0
Target[005].Type=Windsock
Target[005].Offset=-120,900

[TargetArea002]
Name=Harrowgate
Position=1800,6200
Radius=600
Alignment=FRIENDLY
Location=1
Target[001].Type=Windmill
Target[001].Offset=-150,80
Target[002].Type=Warehouse
Target[002].Offset=120,-60
Target[002].Heading=30
Target[003].Type=Warehouse
Target[003].Offset=160,40
Target[003].Heading=30

[TargetArea003]
Name=Crag Point
Position=6600,6400
Radius=400
Alignment=ENEMY
Location=2
Target[001].Type=TrackingRadar
Target[001].Offset=0,0
Target[002].Type=MissileLauncher
Target[002].Offset=60,40
Target[003].Type=MissileLauncher
Target[003].Offset=-60,40
Target[004].Type=GunPit
Target[004].Offset=0,-80
Target[005].Type=WarningRadar
Target[005].Offset=100,-120

[TargetArea004]
Name=Eastwatch
Position=6800,2200
Radius=500
Alignment=ENEMY
Location=3
Target[001].Type=Warehouse
Target[001].Offset=0,0
Target[002].Type=GunPit
Target[002].Offset=80,80
)";

inline constexpr const char* kDemoAirfield = R"(; Kestrel Field in the frame of its main runway: x across it to the east, y along it northward.
; The main runway is taken off from its tail (south) end when used along its heading.
[Runway001]
Heading=0
Length=1300
Width=60
Offset=0,0
TouchDownHead=0,1000
TouchDownTail=0,-1000
TakeOffHead=0,1250
TakeOffTail=0,-1250
Parking[01].Heading=270
Parking[01].Offset=180,-500
Parking[02].Heading=270
Parking[02].Offset=180,-460
Parking[03].Heading=270
Parking[03].Offset=180,-420
Parking[04].Heading=270
Parking[04].Offset=180,-380
TaxiTail[01].Heading=0
TaxiTail[01].Offset=40,-1250
TaxiTail[02].Heading=0
TaxiTail[02].Offset=40,-1210
TaxiTail[03].Heading=0
TaxiTail[03].Offset=40,-1170
TaxiTail[04].Heading=0
TaxiTail[04].Offset=40,-1130
TaxiHead[01].Heading=180
TaxiHead[01].Offset=-40,1250
TaxiHead[02].Heading=180
TaxiHead[02].Offset=-40,1210
TaxiHead[03].Heading=180
TaxiHead[03].Offset=-40,1170
TaxiHead[04].Heading=180
TaxiHead[04].Offset=-40,1130

[Runway002]
Heading=90
Length=500
Width=30
Offset=0,300
TouchDownHead=350,300
TouchDownTail=-350,300
TakeOffHead=480,300
TakeOffTail=-480,300

[DRMModel]
Heading00=kestrel_field

; Edge lights along both sides of the main runway, lit at dusk.
[LightSet001]
LightOn=0.4
Color=1,0.9,0.6
Material=RunwayLight
Height=1
Size=1.2
Prefix=Edge
Edge01=-62,-1200
Edge02=-62,-800
Edge03=-62,-400
Edge04=-62,0
Edge05=-62,400
Edge06=-62,800
Edge07=-62,1200
Edge08=62,-1200
Edge09=62,-800
Edge10=62,-400
Edge11=62,0
Edge12=62,400
Edge13=62,800
Edge14=62,1200

; Approach lights south of the threshold, seen only by aircraft landing northward.
[LightSet002]
LightOn=0.4
Color=1,1,1
Material=RunwayLight
Height=2
Size=1.5
Directional=TRUE
Direction=180
Prefix=Approach
Approach01=0,-1350
Approach02=0,-1450
Approach03=0,-1550

[RunwayLight]
LightEnabled=FALSE
DepthBufferCheck=TRUE
DepthBufferWrite=FALSE
)";

inline constexpr const char* kDemoMovement = R"(; The front line of Kestrel Bay runs north-south through the hills; trucks supply Crag Point from
; Eastwatch.
[FrontLine]
FriendlyBase=Kestrel Field
EnemyBase=Eastwatch
Position[001]=5000,0
Position[002]=5200,2700
Position[003]=4900,5400
Position[004]=5100,8192
StartShow=0
EndShow=0

[Route001]
RouteType=TRUCK
StartArea=Eastwatch
EndArea=Crag Point
RoutePosition[001]=6800,2200
RoutePosition[002]=7000,3400
RoutePosition[003]=6900,4600
RoutePosition[004]=6700,5600
RoutePosition[005]=6600,6400
)";

}  // namespace terrain_tools
