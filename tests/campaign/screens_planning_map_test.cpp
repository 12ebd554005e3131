// The campaign's planning map: which squadrons and ground units get icons by side and by the
// intelligence the player's side has of them, how squadrons at one base are spread, and what the
// unit panels reveal or estimate.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/screens/campaign_planning_map_screen.h"
#include "campaign/units/campaign_unit.h"
#include "core/strings.h"
#include "mission/world/airfield.h"
#include "mission/world/mission_globals.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_ground_types.h"

// Raises the planning map over a small two-sided campaign and checks the icons it places and the
// panel lines it writes. SetUp provides texts, terrain, areas and two empty forces; a test fills
// these through Squadron and GroundUnit, then calls Up, which writes the menu file and lets the
// screen build its icons. Units that should have an icon must therefore exist, with their state
// set, before Up. The panel helpers call the screen directly and return the lines it left in the
// shared panel item. Unit records live in the fixture, and the forces and the engine are released
// in TearDown.
class CampaignPlanningMapTest : public ScreenTest {
protected:
    // The values match the first two masks given to g_Mission.alignment in SetUp, so they are bits
    // and not force indexes; Force translates them.
    static constexpr uint32_t OURS = 1, THEIRS = 2;
    // Indexes into the six-entry area table, so they must stay below 6. HOME and FAR_FIELD get an
    // airfield in SetUp, while FRONT has none and serves ground units and carrier squadrons.
    static constexpr int HOME = 2, FRONT = 3, FAR_FIELD = 4;

    void SetUp() override {
        ScreenTest::SetUp();
        WriteTable("MissionType.str", {"Sweep", "Patrol", "Intercept", "Escort", "Strike"});
        WriteTable("WaypointType.str", {"Waypoint", "Initial point", "Objective"});
        folder->Write("text/PlanningMapScreen.str",
                      "TXT_MENU_ENEMY_AIR = Enemy air\nTXT_MENU_FRIENDLY_AIR = Friendly air\n"
                      "TXT_MENU_ENEMY_GROUND = Enemy ground\nTXT_MENU_FRIENDLY_GROUND = Friendly ground\n"
                      "TXT_MENU_UNIT_NAME = Unit:\nTXT_MENU_UNIDENTIFIED = unidentified\nTXT_MENU_BASE = Base:\n"
                      "TXT_MENU_AIRCRAFT = Aircraft:\nTXT_MENU_UNKNOWN = unknown\nTXT_MENU_STRENGTH = Strength:\n"
                      "TXT_MENU_SUPPLY = Supply:\nTXT_MENU_POSITION = Position:\nTXT_MENU_TYPE = Type:\n"
                      "TXT_MENU_ESTIMATED = estimated\nTXT_MENU_REMARKS = Remarks:\nTXT_MENU_NOREMARKS = none\n"
                      "TXT_MENU_ASSIGNED_MISSION = Tasked\nTXT_MENU_OFFENSIVE = Attacking %s %d\n"
                      "TXT_MENU_CALLSIGN = Callsign:\nTXT_MENU_MISSION = Mission:\nTXT_MENU_TARGET_AREA = Target:\n"
                      "TXT_MENU_WAYPOINT = Waypoint\nTXT_MENU_COMMAND = Command:\nTXT_MENU_ALTITUDE = Altitude\n"
                      "TXT_MENU_SPEED = Speed\nTXT_MENU_FT = ft\nTXT_MENU_KNOTS = knots\nTXT_MENU_TIMING = Time:\n"
                      "TXT_MENU_LOITER_TIME = Loiter:\n");
        control->playerAlignment = OURS;
        // The terrain takes bare pointers into the fixture's own strings, so folderPath and
        // pattern must outlive it and must not be reassigned while it is in use.
        terrain.folder = folderPath.data();
        terrain.mapFilenameFormat = pattern.data();
        // With one zoom level and a map 400 pixels wide, 200000 units work out at 500 to a pixel.
        // The 6000 by which squadrons are spread is then 12 pixels, a little more than a 10-pixel
        // icon.
        terrain.mapWidth = 200000.0f;
        terrain.mapHeight = 200000.0f;
        terrain.numZoomLevels = 1;
        ter.selected = &terrain;
        // These image names must match the ones Up writes into the menu file, "icon0.bmp" onwards,
        // one for each kind.
        for (int kind = 0; kind < MAP_ICON_KINDS; ++kind)
            dsp.imageSizes["icon" + std::to_string(kind) + ".bmp"] = {10, 10};
        FakeMenuItem& level = AddItem(4, {MENUIF_IMAGE});
        picture.width = picture.height = 400;
        level.image = &picture;
        panel = &AddItem(8, {MENUIF_TEXTAREA});
        // This becomes flight 0, the player's mission. The panel of the tasked squadron later
        // expects its callsign and an aircraft count of 2.
        AddFlight(2, 10, "BRAMBLE");
        control->mission.playerMission = 0;
        names->areaNames = {{HOME, "Kestrel Field"}, {FRONT, "Vorn Ridge"}, {FAR_FIELD, "Gull Bay"}, {5, "Ash Ford"}};
        names->areaPositions[HOME] = {50000.0, 50000.0, 0.0};
        names->areaPositions[FRONT] = {100000.0, 100000.0, 0.0};
        names->areaPositions[FAR_FIELD] = {150000.0, 50000.0, 0.0};
        TargetDatabaseClass& database = control->targetDatabase;
        ASSERT_TRUE(database.areas.Allocate(6));
        ASSERT_TRUE(database.airfields.Allocate(2));
        // Area and airfield are linked both ways. The areas hold addresses inside the airfield
        // table, so that table must not be allocated again after this point.
        database.airfields[0].ownerArea = HOME;
        database.areas[HOME].airfield = &database.airfields[0];
        database.airfields[1].ownerArea = FAR_FIELD;
        database.areas[FAR_FIELD].airfield = &database.airfields[1];
        // The only aircraft entry, at index 0, which is the unitType Squadron gives its units. Any
        // other index has no entry behind it.
        aircraftTypes.AddType("Kestrel", "Kestrel Trainer");
        groundTypes.AddType("Brick", "", 0);
        g_Mission.aircraftTypes = &aircraftTypes;
        g_Mission.groundTypes = &groundTypes;
        engine = new CampaignEngineClass;
        g_CampaignEngine = engine;
        // A mission control's construction clears the sides: they are set after the engine's.
        g_Mission.alignment = MissionAlignmentMasks{1, 2, 4, 7};
        // The order fixes the indexes Force relies on: OURS becomes force 0 and THEIRS force 1.
        for (uint32_t side : {OURS, THEIRS}) {
            forceData.emplace_back();
            forceData.back().alignment = side;
            forceData.back().nation = -1;
            auto* force = new CampaignForceClass(&forceData.back());
            ASSERT_TRUE(engine->forces.Add(force));
        }
        screen = new CampaignPlanningMapScreenClass;
    }
    // The screen goes first, while the units its icons point to still exist. The forces are then
    // deleted through the list before the list itself is freed, since the loop reads their
    // addresses from it.
    void TearDown() override {
        if (up) screen->ExitMenuCode();
        screen->DeleteObject(1);
        for (int i = 0; i < engine->forces.GetCount(); ++i) delete static_cast<CampaignForceClass*>(engine->forces.Get(i));
        engine->forces.Free();
        g_CampaignEngine = nullptr;
        delete engine;
        g_Mission.aircraftTypes = nullptr;
        g_Mission.groundTypes = nullptr;
        ScreenTest::TearDown();
    }
    CampaignForceClass* Force(uint32_t side) { return engine->GetForce(side == OURS ? 0 : 1); }
    // Adds a record to the force, takes the unit just created from the end of the force's list,
    // and sets its state directly. The defaults give an untasked squadron in service, so a test
    // changes just the field it is about through the returned pointer.
    CampaignAirUnitClass* Squadron(uint32_t side, const char* name, int base, int intelligence) {
        airData.emplace_back();
        AirUnitData& record = airData.back();
        StrCopy(record.unit.unitName, name, sizeof record.unit.unitName);
        record.unit.nation = 0xFFFF;
        record.aircraftType = -1;
        record.carrierNumber = -1;
        EXPECT_TRUE(Force(side)->AddAirUnit(&record));
        CampaignForceClass* force = Force(side);
        CampaignAirUnitClass* unit = force->GetAirUnit(force->GetAirUnitCount() - 1);
        unit->active = 1;
        unit->retired = 0;
        unit->baseArea = base;
        unit->intelligence = intelligence;
        unit->unitType = 0;
        unit->strength = 12;
        unit->supply = 80;
        // No mission. A value of 0 or more is the index of a flight, as in the tasked squadron's
        // panel test.
        unit->missionIndex = -1;
        return unit;
    }
    // Works like Squadron. Strength 10 against a maxCount of 10 makes a full unit, and the panels
    // show strength as a percentage of that maximum.
    CampaignGroundUnitClass* GroundUnit(uint32_t side, const char* name, int area, int intelligence) {
        groundData.emplace_back();
        GroundUnitData& record = groundData.back();
        StrCopy(record.unit.unitName, name, sizeof record.unit.unitName);
        record.unit.nation = 0xFFFF;
        record.unit.maxCount = 10;
        record.groundType = -1;
        EXPECT_TRUE(Force(side)->AddGroundUnit(&record));
        CampaignForceClass* force = Force(side);
        CampaignGroundUnitClass* unit = force->GetGroundUnit(force->GetGroundUnitCount() - 1);
        unit->active = 1;
        unit->retired = 0;
        unit->baseArea = area;
        unit->intelligence = intelligence;
        unit->unitType = 0;
        unit->strength = 10;
        unit->supply = 70;
        unit->attackArea = -1;
        return unit;
    }
    void Up() {
        std::string text = "[MapData]\nDisplayWidth=400\nDisplayHeight=400\nLevel1.MapWidth=400\nLevel1.MapHeight=400\n";
        // The position in this array is the icon kind, so the order must follow the kinds'
        // numbering. A new kind without a key here would leave a null entry, from which no
        // std::string can be built.
        const char* keys[MAP_ICON_KINDS] = {"EnemyAircraftIcon", "EnemyGroundForceIcon", "EnemyRadarIcon",
                                            "FriendlyAircraftIcon", "FriendlyGroundForceIcon", "FriendlyRadarIcon",
                                            "WaypointIcon", "WaypointOverIcon", "WaypointDownIcon", "IPIcon",
                                            "IPOverIcon", "IPDownIcon", "TargetIcon", "TargetAreaIcon", "HighlightIcon"};
        for (int kind = 0; kind < MAP_ICON_KINDS; ++kind)
            text += std::string(keys[kind]) + "=icon" + std::to_string(kind) + ".bmp\n";
        SetMenuIni(text);
        screen->InitMenuCode();
        up = true;
    }
    // Collects in list order, which the spreading test depends on when it matches icons to
    // offsets. The pointers still belong to the screen.
    std::vector<MapIconClass*> Icons(int kind) {
        std::vector<MapIconClass*> out;
        for (ListNode* node = screen->icons.head; node; node = node->next) {
            auto* icon = static_cast<MapIconClass*>(node->item);
            if (icon->kind == kind) out.push_back(icon);
        }
        return out;
    }
    // Reads each icon's data as a campaign unit, so it may be asked only for the aircraft and
    // ground force kinds.
    std::vector<std::string> IconNames(int kind) {
        std::vector<std::string> out;
        for (MapIconClass* icon : Icons(kind)) out.push_back(static_cast<CampaignUnitClass*>(icon->data)->data->unitName);
        return out;
    }
    // Clears the panel first, because opening the screen or an earlier call may have left lines in
    // it. The result is a copy, so it survives the next call.
    std::vector<std::string> AirPanel(CampaignAirUnitClass* unit, bool fromIcon = true) {
        panel->lines.clear();
        MapIconClass icon{};
        screen->ShowAircraftInfo(unit, fromIcon ? &icon : nullptr);
        return panel->lines;
    }
    std::vector<std::string> GroundPanel(CampaignGroundUnitClass* unit) {
        panel->lines.clear();
        MapIconClass icon{};
        screen->ShowGroundForceInfo(unit, &icon);
        return panel->lines;
    }

    std::string folderPath = "maps";
    std::string pattern = "map%d.bmp";
    TerrainDesc terrain{};
    FakeDisplayObject picture;
    FakeMenuItem* panel = nullptr;
    FakeAircraftTypeList aircraftTypes;
    FakeGroundTypeList groundTypes;
    CampaignEngineClass* engine = nullptr;
    // Deques keep their elements in place when more are added at the end. The addresses already
    // handed to forces and units stay valid, which a growing vector would not guarantee.
    std::deque<ForceData> forceData;
    std::deque<AirUnitData> airData;
    std::deque<GroundUnitData> groundData;
    CampaignPlanningMapScreenClass* screen = nullptr;
    // Set once InitMenuCode has run, so TearDown leaves the menu only if it was entered.
    bool up = false;
};

TEST_F(CampaignPlanningMapTest, EnemySquadronsShowByIntelligenceAndTheFirstAtAnAirfieldNeedsLess) {
    // Intelligence 0 and still expected on the map: the limits apply to the enemy's squadrons, not
    // to the player's side.
    Squadron(OURS, "Our Own", HOME, 0);
    Squadron(THEIRS, "First Seen", FAR_FIELD, 20);   // first at its airfield: shown above 10
    Squadron(THEIRS, "Second Dim", FAR_FIELD, 20);   // second: needs more than 30
    Squadron(THEIRS, "Second Clear", FAR_FIELD, 31);
    Squadron(THEIRS, "Barely", FAR_FIELD, 30);
    // An intelligence of 10 is not above 10, so this squadron would miss even the lower limit.
    Squadron(THEIRS, "Faint First", HOME, 10);       // second at Kestrel Field anyway
    // Intelligence of 100 rules out that reason for its absence. It is carrier based, and FRONT
    // has no airfield to show it at.
    CampaignAirUnitClass* sailor = Squadron(THEIRS, "At Sea", FRONT, 100);
    sailor->carrierBased = 1;
    // This squadron and the next pass both intelligence limits, so only their retired and inactive
    // states can keep them off the map.
    Squadron(THEIRS, "Gone", FAR_FIELD, 100)->retired = 1;
    Squadron(THEIRS, "Not Yet", FAR_FIELD, 100)->active = 0;
    Up();
    EXPECT_EQ(IconNames(ICON_KIND_FRIENDLY_AIRCRAFT), std::vector<std::string>{"Our Own"});
    EXPECT_EQ(IconNames(ICON_KIND_ENEMY_AIRCRAFT), (std::vector<std::string>{"First Seen", "Second Clear"}));
    // No squadron here has isPlayerUnit set, so the screen must open without a current squadron or
    // icon.
    EXPECT_EQ(screen->playerSquadron, nullptr);
    EXPECT_EQ(screen->playerIcon, nullptr);
}

TEST_F(CampaignPlanningMapTest, SquadronsAtOneAirfieldSpreadRoundItAndThePlayersComesLastAsTheCurrentIcon) {
    for (int i = 0; i < 10; ++i) Squadron(OURS, ("Flight " + std::to_string(i)).c_str(), HOME, 0);
    CampaignAirUnitClass* own = Squadron(OURS, "Player Own", HOME, 0);
    own->isPlayerUnit = 1;
    Up();
    const std::vector<MapIconClass*> icons = Icons(ICON_KIND_FRIENDLY_AIRCRAFT);
    ASSERT_EQ(icons.size(), 11u);
    // Nine places are used: the centre, four corners at 6000 and four points at 12000 along the
    // axes. Icon 1 stands at 56000, 44000. From the tenth icon on the offset is zero again, so
    // icons 9 and 10 share the centre with icon 0.
    const double offsets[11][2] = {{0, 0},      {6000, -6000}, {-6000, 6000}, {-6000, -6000}, {6000, 6000}, {0, 12000},
                                   {0, -12000}, {12000, 0},    {-12000, 0},   {0, 0},         {0, 0}};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(icons[i]->position[0], 50000.0 + offsets[i][0]) << "icon " << i;
        EXPECT_EQ(icons[i]->position[1], 50000.0 + offsets[i][1]) << "icon " << i;
    }
    EXPECT_EQ(icons.back()->data, own);
    EXPECT_EQ(screen->playerIcon, icons.back());
    EXPECT_EQ(screen->playerSquadron, own);
    // The player's icon is the one the screen opens with: its panel carries the title.
    EXPECT_EQ(panel->lines.front(), "Friendly air");
}

// Ground units have one limit whatever their order at an area: 10 stays hidden and 11 is shown,
// though both stand at FRONT.
TEST_F(CampaignPlanningMapTest, GroundUnitsStandAtTheirAreaAndEnemyOnesOnlyWhenKnownAtAll) {
    GroundUnit(OURS, "Home Guard", HOME, 0);
    GroundUnit(THEIRS, "Hidden", FRONT, 10);
    GroundUnit(THEIRS, "Glimpsed", FRONT, 11);
    GroundUnit(THEIRS, "Retired", FRONT, 90)->retired = 1;
    Up();
    EXPECT_EQ(IconNames(ICON_KIND_FRIENDLY_GROUND_FORCE), std::vector<std::string>{"Home Guard"});
    EXPECT_EQ(IconNames(ICON_KIND_ENEMY_GROUND_FORCE), std::vector<std::string>{"Glimpsed"});
    // Stops the test before the next line indexes the first icon, which an empty list would not
    // have.
    ASSERT_EQ(Icons(ICON_KIND_ENEMY_GROUND_FORCE).size(), 1u);
    EXPECT_EQ(Icons(ICON_KIND_ENEMY_GROUND_FORCE)[0]->position[0], 100000.0);
}

TEST_F(CampaignPlanningMapTest, AnEnemySquadronsPanelRevealsWhatIntelligenceAllowsAndEstimatesItsStrength) {
    CampaignAirUnitClass* enemy = Squadron(THEIRS, "Black Wing", FAR_FIELD, 50);
    Up();
    struct Case {
        int intelligence, strength;
        std::vector<std::string> lines;
    };
    // The name appears from 80 on, while type and strength are known at 50 and unknown at 29. The
    // estimates fit strength times (200 - intelligence) / 100, taken up to a step of five: 12 at
    // 50 gives 18 and reads "20+", 8 at 79 gives 9.68 and reads "10+".
    const Case cases[] = {
        {50, 12, {"Enemy air", "Unit: unidentified", "Base: Gull Bay", "Aircraft: Kestrel Trainer",
                  "Strength: 20+ estimated", "Remarks: none"}},
        {80, 4, {"Enemy air", "Unit: Black Wing", "Base: Gull Bay", "Aircraft: Kestrel Trainer",
                 "Strength: 5+ estimated", "Remarks: none"}},
        {79, 8, {"Enemy air", "Unit: unidentified", "Base: Gull Bay", "Aircraft: Kestrel Trainer",
                 "Strength: 10+ estimated", "Remarks: none"}},
        {29, 12, {"Enemy air", "Unit: unidentified", "Base: Gull Bay", "Aircraft: unknown", "Strength: unknown",
                  "Remarks: none"}},
    };
    // The same unit is changed between calls without reopening the screen, so the panel has to
    // read its current values each time.
    for (const Case& c : cases) {
        enemy->intelligence = c.intelligence;
        enemy->strength = c.strength;
        EXPECT_EQ(AirPanel(enemy), c.lines) << "intelligence " << c.intelligence << ", strength " << c.strength;
    }
    // A type without an entry is unknown, however well the squadron is known.
    enemy->intelligence = 90;
    // Index 5 lies past the single aircraft entry. Strength turns unknown along with the type,
    // even at an intelligence of 90.
    enemy->unitType = 5;
    EXPECT_EQ(AirPanel(enemy)[3], "Aircraft: unknown");
    EXPECT_EQ(AirPanel(enemy)[4], "Strength: unknown");
}

// The carrier's own intelligence decides, not the squadron's 40. The limit is above 80: at 81 the
// carrier is named, at 80 the panel falls back to the name of the squadron's base area.
TEST_F(CampaignPlanningMapTest, AnEnemyCarrierSquadronsBaseIsItsCarrierOnlyWhenTheCarrierIsWellKnown) {
    CarrierUnitData carrierRecord{};
    StrCopy(carrierRecord.unit.unitName, "Grey Lady", sizeof carrierRecord.unit.unitName);
    CampaignCarrierUnitClass carrier(&carrierRecord);
    CampaignAirUnitClass* enemy = Squadron(THEIRS, "Deck Wing", FRONT, 40);
    enemy->carrierBased = 1;
    enemy->carrier = &carrier;
    Up();
    carrier.intelligence = 81;
    EXPECT_EQ(AirPanel(enemy)[2], "Base: Grey Lady");
    carrier.intelligence = 80;
    EXPECT_EQ(AirPanel(enemy)[2], "Base: Vorn Ridge");
    // The carrier is a local of this test and is gone before TearDown deletes the squadron, so the
    // link is cut here.
    enemy->carrier = nullptr;
}

TEST_F(CampaignPlanningMapTest, AFriendlySquadronShowsItsTaskAndThePlayersOpensTheWaypointPanelUntitled) {
    AircraftMission* flight = control->GetAircraftMission(0);
    flight->targetArea = FRONT;
    flight->typeIndex = 0;
    // Index 4 in the MissionType.str table from SetUp is "Strike", counting from 0, which the
    // panel prints as the mission.
    flight->missionType = 4;
    CampaignAirUnitClass* own = Squadron(OURS, "Red Kites", HOME, 0);
    own->isPlayerUnit = 1;
    own->missionIndex = 0;
    CampaignAirUnitClass* other = Squadron(OURS, "Blue Kites", HOME, 0);
    Up();
    EXPECT_EQ(AirPanel(other), (std::vector<std::string>{"Friendly air", "Unit: Blue Kites", "Base: Kestrel Field",
                                                         "Aircraft: Kestrel Trainer", "Strength: 12", "Supply: 80 %",
                                                         "Remarks: none"}));
    // Kept without the title so that it serves both panels. The mission lines take the place of
    // "Remarks: none", which the untasked squadron above shows.
    const std::vector<std::string> tasked = {"Unit: Red Kites", "Base: Kestrel Field", "Aircraft: Kestrel Trainer",
                                             "Strength: 12", "Supply: 80 %", "Tasked", "Callsign: BRAMBLE",
                                             "Mission: Strike", "Target: Vorn Ridge", "Aircraft: 2 Kestrel Trainer"};
    std::vector<std::string> titled = {"Friendly air"};
    titled.insert(titled.end(), tasked.begin(), tasked.end());
    EXPECT_EQ(AirPanel(own), titled);

    // The waypoint panel: the player's squadron without its title, then the waypoint.
    Waypoint waypoint{};
    panel->lines.clear();
    screen->ShowWaypointInfo(&waypoint, nullptr);
    // Makes sure the panel is long enough for the slice taken on the next line.
    ASSERT_GE(panel->lines.size(), tasked.size());
    EXPECT_EQ(std::vector<std::string>(panel->lines.begin(), panel->lines.begin() + tasked.size()), tasked);
    EXPECT_EQ(panel->lines[tasked.size()], "Waypoint 0");

    // An untasked player's squadron in the waypoint panel has no remarks line either.
    own->missionIndex = -1;
    panel->lines.clear();
    screen->ShowWaypointInfo(&waypoint, nullptr);
    EXPECT_EQ(panel->lines[5], "Waypoint 0");
}

// With no squadron to describe, the waypoint's own text must be the first line of the panel, with
// no title or blank unit lines before it.
TEST_F(CampaignPlanningMapTest, WithoutThePlayersSquadronTheWaypointPanelOpensEmpty) {
    Up();
    Waypoint waypoint{};
    panel->lines.clear();
    screen->ShowWaypointInfo(&waypoint, nullptr);
    ASSERT_FALSE(panel->lines.empty());
    EXPECT_EQ(panel->lines.front(), "Waypoint 0");
}

TEST_F(CampaignPlanningMapTest, GroundPanelsEstimateEnemyStrengthToTheNextTenAndNameTheOffensive) {
    CampaignGroundUnitClass* enemy = GroundUnit(THEIRS, "Iron Column", FRONT, 0);
    CampaignGroundUnitClass* friendly = GroundUnit(OURS, "Stone Guard", HOME, 0);
    Up();
    struct Case {
        int strength, maxCount, intelligence;
        const char* line;
    };
    // The expected figures fit strength times (200 - intelligence) / 100, cut to a whole number.
    // For 3 of 10 at 50 that is 4, or 40 %, and the panel shows the next ten above it, 50 %. An
    // estimate already on a ten moves up too: 10 % reads 20 %.
    const Case cases[] = {
        {3, 10, 50, "Strength: 50 % estimated"},    // estimate 40 %
        {13, 20, 50, "Strength: 100 % estimated"},  // estimate 95 %
        {10, 10, 50, "Strength: 100 % estimated"},  // estimate held at 100 %
        {1, 10, 40, "Strength: 20 % estimated"},    // estimate 10 %
        {5, 10, 29, "Strength: unknown"},
    };
    for (const Case& c : cases) {
        enemy->strength = c.strength;
        // Entry 0 is the enemy's record because it was added first; a unit created before it would
        // shift this. The unit reads its maximum from the record, so the change takes effect at
        // once.
        groundData[0].unit.maxCount = c.maxCount;
        enemy->intelligence = c.intelligence;
        const std::vector<std::string> lines = GroundPanel(enemy);
        // Title, unit, position, type, strength and remarks. An enemy's panel has no supply line,
        // which puts strength at index 4.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[4], c.line) << c.strength << "/" << c.maxCount << " at " << c.intelligence;
        EXPECT_EQ(lines[3], c.intelligence >= 30 ? "Type: Brick" : "Type: unknown");
    }
    enemy->intelligence = 80;
    enemy->strength = 10;  // estimate 12 of 10: held at 100 %
    // With an attack area the remarks gain a line of their own instead of "none". The text is
    // built from "Attacking %s %d", and the expected line keeps the space after the area name but
    // has no number.
    enemy->attackArea = HOME;
    EXPECT_EQ(GroundPanel(enemy), (std::vector<std::string>{"Enemy ground", "Unit: Iron Column", "Position: Vorn Ridge",
                                                            "Type: Brick", "Strength: 100 % estimated", "Remarks:",
                                                            "Attacking Kestrel Field "}));
    // The player's side gets exact figures although this unit's intelligence is 0: 7 of 10 is 70
    // %, not rounded up or marked as estimated, and supply is shown as well.
    friendly->strength = 7;
    EXPECT_EQ(GroundPanel(friendly), (std::vector<std::string>{"Friendly ground", "Unit: Stone Guard",
                                                               "Position: Kestrel Field", "Type: Brick",
                                                               "Strength: 70 %", "Supply: 70 %", "Remarks: none"}));
}
