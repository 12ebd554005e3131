// The demo terrain's target world: its target types, target areas, the airfield data of Kestrel
// Field (the other airfields' files are made from their runways by WriteDemoTerrain) and the
// movement file with the front line and the routes. Written beside the terrain files by
// WriteDemoTerrain.
//
// Two sides: the friendly side holds the south-west (the coast, Kestrel Field, Wrenfold Field), the
// enemy the north and north-east (Corvid Field, Ashmoor Field, the harbour in the northern bay).
// Every airfield is at least 40 km from the other airfield of its side and from the other side's
// targets, so a mission finds a base outside its minimum base range.
#pragma once

namespace terrain_tools {

// The text of KestrelTargetTypes.ini, written out unchanged. A section's Name is the key by which
// kDemoTargetAreas picks a type in its Target[nnn].Type lines, so a type renamed here must be
// renamed there too; FullName is not used for that. The sections are numbered from 001 to 022
// without a gap, and a new type should carry on from there. Most types name a ModelName, while
// TrackingRadar, MissileLauncher and FlakBattery set UseLandfix and name a LandfixType instead.
// The raw string ends at the first closing bracket followed by a quote, so the text must not
// contain that pair.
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

[TargetType011]
Name=Airstrip
FullName=Airstrip
TargetType=MEDIUM_RUNWAY
ModelName=runway_medium
TargetValue=80
DamagePoint=15
ArmorValue=40000
ArmorType=1
FlatObject=TRUE
RepairRate=15
StartDetectChance=100
StartIdentifiedChance=100
MaxVisibleDist=10000

[TargetType012]
Name=CommandPost
FullName=Command Post
TargetType=COMMAND_BUILDING
ModelName=command_post
DestroyedModel=command_post_destroyed
DestroyedEffect=BuildingFire
TargetValue=70
DamagePoint=3
ArmorValue=25000
StartDetectChance=60
StartIdentifiedChance=30
MaxVisibleDist=7000

[TargetType013]
Name=FuelTanks
FullName=Fuel Tanks
TargetType=FUEL_STORAGE
ModelName=fuel_tanks
DestroyedModel=fuel_tanks_destroyed
DestroyedEffect=BuildingFire
SecondaryChance=60
SecondaryEffect=Explosion
TargetValue=50
DamagePoint=2
ArmorValue=8000
StartDetectChance=90
StartIdentifiedChance=60
MaxVisibleDist=8000

[TargetType014]
Name=AmmoDump
FullName=Ammunition Dump
TargetType=AMMO_STORAGE
ModelName=ammo_dump
DestroyedModel=ammo_dump_destroyed
DestroyedEffect=Explosion
SecondaryChance=80
SecondaryEffect=Explosion
TargetValue=60
DamagePoint=2
ArmorValue=12000
StartDetectChance=70
StartIdentifiedChance=40
MaxVisibleDist=7000

[TargetType015]
Name=PowerStation
FullName=Power Station
TargetType=POWER_PLANT
ModelName=power_station
DamagedModel=power_station_damaged
DestroyedModel=power_station_destroyed
DestroyedEffect=BuildingFire
TargetValue=80
DamagePoint=6
ArmorValue=30000
StartDetectChance=100
StartIdentifiedChance=100
MaxVisibleDist=12000

[TargetType016]
Name=Refinery
FullName=Oil Refinery
TargetType=OIL_REFINERY
ModelName=refinery
DamagedModel=refinery_damaged
DestroyedModel=refinery_destroyed
DestroyedEffect=BuildingFire
SecondaryChance=50
SecondaryEffect=Explosion
TargetValue=90
DamagePoint=8
ArmorValue=20000
StartDetectChance=100
StartIdentifiedChance=100
MaxVisibleDist=12000

[TargetType017]
Name=Docks
FullName=Docks
TargetType=HARBOR
ModelName=docks
DestroyedModel=docks_destroyed
TargetValue=70
DamagePoint=10
ArmorValue=30000
ArmorType=1
StartDetectChance=100
StartIdentifiedChance=90
MaxVisibleDist=10000

[TargetType018]
Name=Barracks
FullName=Barracks
TargetType=ARMY_BASE
ModelName=barracks
DestroyedModel=barracks_destroyed
DestroyedEffect=BuildingFire
TargetValue=40
DamagePoint=3
ArmorValue=15000
StartDetectChance=80
StartIdentifiedChance=50
MaxVisibleDist=8000

[TargetType019]
Name=VehicleWorks
FullName=Vehicle Works
TargetType=VEHICLE_FACTORY
ModelName=factory
DamagedModel=factory_damaged
DestroyedModel=factory_destroyed
DestroyedEffect=BuildingFire
TargetValue=75
DamagePoint=8
ArmorValue=25000
StartDetectChance=100
StartIdentifiedChance=80
MaxVisibleDist=10000

[TargetType020]
Name=RadioMast
FullName=Radio Mast
TargetType=COMM_BUILDING
ModelName=radio_mast
DestroyedModel=radio_mast_destroyed
TargetValue=35
DamagePoint=1
ArmorValue=5000
StartDetectChance=90
StartIdentifiedChance=70
MaxVisibleDist=9000

[TargetType021]
Name=RailYard
FullName=Rail Yard
TargetType=RAIL_STATION
ModelName=rail_yard
DestroyedModel=rail_yard_destroyed
TargetValue=45
DamagePoint=6
ArmorValue=20000
ArmorType=1
StartDetectChance=100
StartIdentifiedChance=80
MaxVisibleDist=9000

; A heavy gun battery's emplacement: its gun (the ground type HeavyFlak) reaches the height a
; strike cruises at, which the light gun pits do not.
[TargetType022]
Name=FlakBattery
FullName=Heavy Flak Battery
TargetType=AAA
UseLandfix=TRUE
LandfixType=HeavyFlak
TargetValue=30
StartDetectChance=60
StartIdentifiedChance=30
)";

// The text of KestrelTargets.ini. Each Type must be a Name in kDemoTargetTypes, each Location from
// 1 to 8 picks a region of kDemoNations, and kDemoMovement refers to areas by Name. An airfield's
// Position and its runway's Heading must agree with its entry in kDemoAirfields, because the
// ground is flattened from that table: Corvid Field has 60000,88000 and 20 in both.
// AirfieldDataFile must likewise be the file name given there. Offsets are metres from Position:
// Kestrel Field's first hangar, at 250,-400 beside a runway of heading 0, stands at 3250,3600 on
// the map.
inline constexpr const char* kDemoTargetAreas = R"(; The places of Kestrel Bay. An airfield's targets after its runway are given in the runway's frame
; (x across, y along the runway). The friendly side holds the south-west, the enemy the north and
; north-east beyond the front line of the movement file.
[TargetArea001]
Name=Kestrel Field
Position=3000,4000
Radius=1500
Alignment=FRIENDLY
Location=1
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
Position=2400,6200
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

; The missile site in the hills guards Kestrel Field from the east.
[TargetArea003]
Name=Crag Point
Position=6600,6400
Radius=400
Alignment=FRIENDLY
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
Alignment=FRIENDLY
Location=3
Target[001].Type=Warehouse
Target[001].Offset=0,0
Target[002].Type=GunPit
Target[002].Offset=80,80

; Wrenfold Field, the friendly side's forward airfield in the eastern valleys.
[TargetArea005]
Name=Wrenfold Field
Position=52000,14000
Radius=1400
Alignment=FRIENDLY
Location=4
AirfieldDataFile=WrenfoldField.ini
NumSquadrons=2
Target[001].Type=Airstrip
Target[001].Offset=0,0
Target[001].Heading=60
Target[002].Type=Hangar
Target[002].Offset=200,-300
Target[002].Heading=270
Target[003].Type=Tower
Target[003].Offset=180,0
Target[004].Type=FuelTanks
Target[004].Offset=260,200
Target[005].Type=GunPit
Target[005].Offset=-250,-900
Target[006].Type=GunPit
Target[006].Offset=250,900
Target[007].Type=Windsock
Target[007].Offset=-100,700

; The friendly army's camp behind the front.
[TargetArea006]
Name=Thornbury Camp
Position=30000,50000
Radius=700
Alignment=FRIENDLY
Location=5
Target[001].Type=Barracks
Target[001].Offset=-120,60
Target[001].Heading=90
Target[002].Type=Barracks
Target[002].Offset=-120,-60
Target[002].Heading=90
Target[003].Type=CommandPost
Target[003].Offset=100,0
Target[004].Type=AmmoDump
Target[004].Offset=250,-200
Target[005].Type=GunPit
Target[005].Offset=0,300
Target[006].Type=GunPit
Target[006].Offset=0,-300

[TargetArea007]
Name=Millrace
Position=22000,24000
Radius=600
Alignment=FRIENDLY
Location=3
Target[001].Type=PowerStation
Target[001].Offset=0,0
Target[001].Heading=20
Target[002].Type=FuelTanks
Target[002].Offset=200,-150
Target[003].Type=Warehouse
Target[003].Offset=-180,120
Target[003].Heading=20

; The friendly side's radar and missiles watching the front.
[TargetArea008]
Name=Beacon Hill
Position=42000,36000
Radius=500
Alignment=FRIENDLY
Location=4
Target[001].Type=WarningRadar
Target[001].Offset=0,0
Target[002].Type=TrackingRadar
Target[002].Offset=150,100
Target[003].Type=MissileLauncher
Target[003].Offset=220,160
Target[004].Type=MissileLauncher
Target[004].Offset=80,180
Target[005].Type=GunPit
Target[005].Offset=-150,-100
Target[006].Type=RadioMast
Target[006].Offset=-60,120

; Corvid Field, the enemy's main airfield in the north.
[TargetArea009]
Name=Corvid Field
Position=60000,88000
Radius=1500
Alignment=ENEMY
Location=6
AirfieldDataFile=CorvidField.ini
NumSquadrons=3
Target[001].Type=MainRunway
Target[001].Offset=0,0
Target[001].Heading=20
Target[002].Type=Hangar
Target[002].Offset=220,-400
Target[002].Heading=270
Target[003].Type=Hangar
Target[003].Offset=220,-300
Target[003].Heading=270
Target[004].Type=Tower
Target[004].Offset=200,0
Target[005].Type=FuelTanks
Target[005].Offset=300,250
Target[006].Type=GunPit
Target[006].Offset=-300,-800
Target[007].Type=GunPit
Target[007].Offset=300,800
Target[008].Type=GunPit
Target[008].Offset=-300,600
Target[009].Type=Windsock
Target[009].Offset=-100,800
Target[010].Type=FlakBattery
Target[010].Offset=600,-500

; Ashmoor Field, the enemy's airfield nearest the front in the east.
[TargetArea010]
Name=Ashmoor Field
Position=92000,58000
Radius=1300
Alignment=ENEMY
Location=7
AirfieldDataFile=AshmoorField.ini
NumSquadrons=2
Target[001].Type=Airstrip
Target[001].Offset=0,0
Target[001].Heading=135
Target[002].Type=Hangar
Target[002].Offset=180,-300
Target[002].Heading=270
Target[003].Type=Tower
Target[003].Offset=170,0
Target[004].Type=AmmoDump
Target[004].Offset=260,300
Target[005].Type=GunPit
Target[005].Offset=-250,-700
Target[006].Type=GunPit
Target[006].Offset=250,700
Target[007].Type=Windsock
Target[007].Offset=-90,600
Target[008].Type=FlakBattery
Target[008].Offset=-500,400

; The enemy's harbour in the northern bay; its ships sail down the coast to Gullwick.
[TargetArea011]
Name=Saltmere Harbour
Position=6500,92000
Radius=800
Alignment=ENEMY
Location=8
Target[001].Type=Docks
Target[001].Offset=-300,0
Target[001].Heading=90
Target[002].Type=Docks
Target[002].Offset=-300,250
Target[002].Heading=90
Target[003].Type=Warehouse
Target[003].Offset=0,-150
Target[004].Type=Warehouse
Target[004].Offset=50,150
Target[005].Type=FuelTanks
Target[005].Offset=250,-250
Target[006].Type=GunPit
Target[006].Offset=200,300
Target[007].Type=GunPit
Target[007].Offset=200,-400
Target[008].Type=FlakBattery
Target[008].Offset=-100,450

[TargetArea012]
Name=Gullwick
Position=6000,76000
Radius=500
Alignment=ENEMY
Location=8
Target[001].Type=AmmoDump
Target[001].Offset=0,0
Target[002].Type=Warehouse
Target[002].Offset=150,100
Target[002].Heading=45
Target[003].Type=GunPit
Target[003].Offset=-100,200
Target[004].Type=FlakBattery
Target[004].Offset=-250,-200

; The enemy's missile site behind the front.
[TargetArea013]
Name=Redscar
Position=45000,68000
Radius=500
Alignment=ENEMY
Location=6
Target[001].Type=WarningRadar
Target[001].Offset=-150,-100
Target[002].Type=TrackingRadar
Target[002].Offset=0,0
Target[003].Type=MissileLauncher
Target[003].Offset=80,60
Target[004].Type=MissileLauncher
Target[004].Offset=-80,60
Target[005].Type=MissileLauncher
Target[005].Offset=0,-100
Target[006].Type=GunPit
Target[006].Offset=200,0
Target[007].Type=GunPit
Target[007].Offset=-200,0
Target[008].Type=FlakBattery
Target[008].Offset=0,300

; The enemy army's camp facing Thornbury across the front.
[TargetArea014]
Name=Blackfen Camp
Position=68000,56000
Radius=700
Alignment=ENEMY
Location=7
Target[001].Type=Barracks
Target[001].Offset=-100,80
Target[002].Type=Barracks
Target[002].Offset=-100,-80
Target[003].Type=CommandPost
Target[003].Offset=120,0
Target[004].Type=AmmoDump
Target[004].Offset=300,200
Target[005].Type=FuelTanks
Target[005].Offset=300,-200
Target[006].Type=GunPit
Target[006].Offset=0,350
Target[007].Type=GunPit
Target[007].Offset=0,-350
Target[008].Type=FlakBattery
Target[008].Offset=-400,0

; The enemy's industry, supplying the front by road.
[TargetArea015]
Name=Dunmere
Position=82000,82000
Radius=1000
Alignment=ENEMY
Location=7
Target[001].Type=Refinery
Target[001].Offset=-300,200
Target[002].Type=VehicleWorks
Target[002].Offset=200,100
Target[002].Heading=30
Target[003].Type=PowerStation
Target[003].Offset=0,-300
Target[004].Type=RailYard
Target[004].Offset=400,-250
Target[004].Heading=90
Target[005].Type=Warehouse
Target[005].Offset=-200,-200
Target[006].Type=GunPit
Target[006].Offset=-450,0
Target[007].Type=GunPit
Target[007].Offset=450,0
Target[008].Type=FlakBattery
Target[008].Offset=0,500

; A friendly fishing port; coasters sail to it from Harrowgate.
[TargetArea016]
Name=Sealholm
Position=2600,30000
Radius=500
Alignment=FRIENDLY
Location=1
Target[001].Type=Docks
Target[001].Offset=-250,0
Target[001].Heading=90
Target[002].Type=Warehouse
Target[002].Offset=100,80
Target[003].Type=FuelTanks
Target[003].Offset=150,-120
)";

// The text of KestrelField.ini, written by hand because this field has a second runway;
// _AirfieldFile makes the files of the other fields. Length and Width are half sizes: the main
// runway ends at 1300 either side of the middle, take-off starts 50 m inside that and touchdown
// lies 300 m inside. Its edge lights stand at 62, 2 m beyond the half width of 60, in seven pairs
// 400 m apart. The cross runway's points are given in the field's frame, so their y already
// includes its offset of 300. Material=RunwayLight names the last section.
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
; The field's apron serves both runways; the holding spots stand 40 m beside the cross runway's
; ends, on the right of the take-off heading, as the main runway's do.
Parking[01].Heading=270
Parking[01].Offset=180,-500
Parking[02].Heading=270
Parking[02].Offset=180,-460
Parking[03].Heading=270
Parking[03].Offset=180,-420
Parking[04].Heading=270
Parking[04].Offset=180,-380
TaxiTail[01].Heading=90
TaxiTail[01].Offset=-480,260
TaxiTail[02].Heading=90
TaxiTail[02].Offset=-440,260
TaxiTail[03].Heading=90
TaxiTail[03].Offset=-400,260
TaxiTail[04].Heading=90
TaxiTail[04].Offset=-360,260
TaxiHead[01].Heading=270
TaxiHead[01].Offset=480,340
TaxiHead[02].Heading=270
TaxiHead[02].Offset=440,340
TaxiHead[03].Heading=270
TaxiHead[03].Offset=400,340
TaxiHead[04].Heading=270
TaxiHead[04].Offset=360,340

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

// The text of KestrelMovement.ini. The bases and the StartArea and EndArea of a route are Names
// from kDemoTargetAreas and must be spelled the same. Shipping points have to lie west of
// _CoastlineShape to be at sea: south of the bay the coast stays beyond x = 1100, and the route to
// Sealholm keeps to 700 to 900. Truck routes start and stop well short of their places: the first
// point of Route001 is about 6.8 km from Eastwatch. The attack route follows the front, passing
// 40000,59500 where the line is at 40000,60000.
inline constexpr const char* kDemoMovement = R"(; The front line of Kestrel Bay runs from the coast in the north-west to the east edge, the enemy
; north of it. Ships sail the west coast (the enemy's in the northern bay, the friendly side's
; further south); trucks supply Crag Point from Eastwatch and Blackfen Camp
; from Dunmere, each route the open stretch of road between the two places, beyond the reach of
; their guns, flak and missiles, where a convoy is met; the armies of Thornbury and Blackfen meet
; along the front.
[FrontLine]
FriendlyBase=Kestrel Field
EnemyBase=Corvid Field
Position[001]=0,70000
Position[002]=20000,65000
Position[003]=40000,60000
Position[004]=60000,52000
Position[005]=80000,46000
Position[006]=100000,40000
StartShow=0
EndShow=0

[Route001]
RouteType=TRUCK
StartArea=Eastwatch
EndArea=Crag Point
RoutePosition[001]=13500,1000
RoutePosition[002]=15000,3000
RoutePosition[003]=15800,5000
RoutePosition[004]=15500,7000

[Route002]
RouteType=SHIPPING
StartArea=Saltmere Harbour
EndArea=Gullwick
RoutePosition[001]=4000,91500
RoutePosition[002]=3600,88000
RoutePosition[003]=3000,84000
RoutePosition[004]=2600,80000
RoutePosition[005]=2600,76500

[Route003]
RouteType=SHIPPING
StartArea=Harrowgate
EndArea=Sealholm
RoutePosition[001]=900,6400
RoutePosition[002]=700,12000
RoutePosition[003]=800,20000
RoutePosition[004]=900,26000
RoutePosition[005]=700,30000

[Route004]
RouteType=TRUCK
StartArea=Dunmere
EndArea=Blackfen Camp
RoutePosition[001]=77000,72700
RoutePosition[002]=75000,68000
RoutePosition[003]=73000,65200

[Route005]
RouteType=GROUND_ATTACK
StartArea=Blackfen Camp
EndArea=Thornbury Camp
RoutePosition[001]=64000,54500
RoutePosition[002]=56000,55500
RoutePosition[003]=48000,58000
RoutePosition[004]=40000,59500
RoutePosition[005]=33000,61000
)";

// The theater's own nation file: the two sides that fight over the bay (the same nations, by name
// and id, as the general nation list, which is asked first) and the names of its regions, which
// the target areas' Location keys count from 1. A campaign names its player's base by area and
// region ("Corvid Field, North Shore").
inline constexpr const char* kDemoNations = R"(; Kestrel Bay's nations and regions.
[Theater]
TheaterName=Kestrel Bay
Location001=Kestrel Coast
Location002=Crag Hills
Location003=Southern Downs
Location004=Wren Valleys
Location005=Thornbury Vale
Location006=North Shore
Location007=Ashmoor Highlands
Location008=Saltmere Bay

[Nation001]
Name=Northland
NationID=1
DisplayName=Northland Air Corps
Alignment=FRIENDLY

[Nation002]
Name=Southland
NationID=2
DisplayName=Southland Air Arm
Alignment=ENEMY
)";

}  // namespace terrain_tools
