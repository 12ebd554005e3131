// The planning map: its levels and transforms, the icons it builds, hovering and cycling through
// icons, dragging a waypoint and the information panel.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "mission/screens/planning_map_screen.h"
#include "mission/world/airfield.h"
#include "mission/world/mission_globals.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/fake_aircraft_types.h"

// Runs the planning map screen over fake display, input and menu items and checks its geometry,
// icons, hovering, dragging and information panel. SetUp makes the screen and the mission, but
// levels and icons come from InitMenuCode, so a test prepares flights, waypoints and areas first
// and then calls Up(), with Down() before opening again. After that the tests act as the host:
// MouseAt() places the pointer, Update() finds the icon under it and InputEvent() delivers the
// buttons. On the first level one pixel is 250 m along both axes, the scale behind the numbers in
// the tests.
class PlanningMapTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WriteTable("MissionType.str", {"Sweep", "Patrol", "Intercept", "Escort", "Strike", "Support", "Suppress",
                                       "Hunt", "Shipping", "Submarine", "Spotter", "Recon", "Transport"});
        WriteTable("WaypointType.str", {"Waypoint", "Initial point", "Objective", "Marshal", "Taxi", "Takeoff"});
        folder->Write("text/PlanningMapScreen.str",
                      "TXT_MENU_ENEMY_AIR = Enemy air\nTXT_MENU_FRIENDLY_AIR = Friendly air\n"
                      "TXT_MENU_UNIT_NAME = Unit:\nTXT_MENU_UNIDENTIFIED = unidentified\nTXT_MENU_BASE = Base:\n"
                      "TXT_MENU_AIRCRAFT = Aircraft:\nTXT_MENU_UNKNOWN = unknown\nTXT_MENU_STRENGTH = Strength:\n"
                      "TXT_MENU_ESTIMATED = estimated\nTXT_MENU_REMARKS = Remarks:\nTXT_MENU_NOREMARKS = none\n"
                      "TXT_MENU_CALLSIGN = Callsign:\nTXT_MENU_MISSION = Mission:\nTXT_MENU_TARGET_AREA = Target:\n"
                      "TXT_MENU_WAYPOINT = Waypoint\nTXT_MENU_COMMAND = Command:\nTXT_MENU_ALTITUDE = Altitude\n"
                      "TXT_MENU_SPEED = Speed\nTXT_MENU_M = m\nTXT_MENU_FT = ft\nTXT_MENU_KMPH = km/h\n"
                      "TXT_MENU_KNOTS = knots\nTXT_MENU_TIMING = Time:\nTXT_MENU_LOITER_TIME = Loiter:\n");
        // The first three are single bits and the last, 7, holds them all; flights below use 1 for
        // the player's side and 2 for the enemy.
        g_Mission.alignment = MissionAlignmentMasks{1, 2, 4, 7};
        terrain.folder = folderPath.data();
        terrain.mapFilenameFormat = pattern.data();
        // 100 km by 50 km has the same 2:1 shape as the pictures, so the scale is equal across and
        // down.
        terrain.mapWidth = 100000.0f;
        terrain.mapHeight = 50000.0f;
        terrain.numZoomLevels = 4;
        ter.selected = &terrain;
        // These are the file names MapIni() gives the icon keys, and the cutting cases rely on the
        // 10 by 10 size.
        for (int kind = 0; kind < MAP_ICON_KINDS; ++kind)
            dsp.imageSizes["icon" + std::to_string(kind) + ".bmp"] = {10, 10};
        for (int level = 0; level < 4; ++level) {
            FakeMenuItem& item = AddItem(4 + level, {MENUIF_IMAGE});
            item.x = 20;
            item.y = 30;
            auto picture = std::make_unique<FakeDisplayObject>();
            // Each level doubles the one before, in step with the sizes in MapIni(): 400, 800,
            // 1600 and 3200 pixels wide.
            picture->width = 400 << level;
            picture->height = 200 << level;
            item.image = picture.get();
            pictures.push_back(std::move(picture));
        }
        panel = &AddItem(8, {MENUIF_TEXTAREA});
        next = &AddItem(9, {MENUIF_HOTSPOT});
        previous = &AddItem(10, {MENUIF_HOTSPOT});
        player = AddFlight(4, 10, "RAVEN");
        player->alignment = 1;
        player->missionType = static_cast<uint16_t>(MissionType::STRIKE);
        // Start and target have their midpoint at (22500, 12500), where the view is expected to
        // open.
        player->startPosition[0] = 5000.0;
        player->startPosition[1] = 5000.0;
        player->targetArea = 1;
        player->typeIndex = -1;
        names->areaPositions[1] = {40000.0, 20000.0, 0.0};
        names->areaNames = {{1, "Stone Bridge"}, {7, "Crowfield"}};
        control->mission.playerMission = 0;
        StrCopy(control->mission.missionFile, "Bridge Raid", sizeof control->mission.missionFile);
        control->mission.header.startDate = CalendarDate(1999, 6, 1);
        screen = new PlanningMapScreenClass;
    }
    void TearDown() override {
        // Closing comes before the screen is given up, and is skipped when the test has already
        // called Down().
        if (up) screen->ExitMenuCode();
        screen->DeleteObject(1);
        g_Mission.aircraftTypes = nullptr;
        ScreenTest::TearDown();
    }
    // The extra text goes last and needs no section line, so its keys join [MapData].
    std::string MapIni(const std::string& extra) {
        std::string text = "[MapData]\nDisplayWidth=200\nDisplayHeight=100\nWaypointLineColor=0,255,0\n"
                           "FrontLineColor=255,0,0\nFrontLineThickness=2\n";
        // Six levels are described although only four image items exist, because one case keeps
        // six zoom levels.
        for (int level = 1; level <= 6; ++level)
            text += "Level" + std::to_string(level) + ".MapWidth=" + std::to_string(400 << (level - 1)) + "\nLevel" +
                    std::to_string(level) + ".MapHeight=" + std::to_string(200 << (level - 1)) + "\n";
        // The order must match the numbering of the icon kinds, since the position in this array
        // picks the picture: entry 0 gets icon0.bmp.
        const char* keys[MAP_ICON_KINDS] = {"EnemyAircraftIcon", "EnemyGroundForceIcon", "EnemyRadarIcon",
                                            "FriendlyAircraftIcon", "FriendlyGroundForceIcon", "FriendlyRadarIcon",
                                            "WaypointIcon", "WaypointOverIcon", "WaypointDownIcon", "IPIcon",
                                            "IPOverIcon", "IPDownIcon", "TargetIcon", "TargetAreaIcon", "HighlightIcon"};
        for (int kind = 0; kind < MAP_ICON_KINDS; ++kind)
            text += std::string(keys[kind]) + "=icon" + std::to_string(kind) + ".bmp\n";
        return text + extra;
    }
    void Up(const std::string& extra = "") {
        SetMenuIni(MapIni(extra));
        screen->InitMenuCode();
        up = true;
    }
    void Down() {
        screen->ExitMenuCode();
        up = false;
    }
    // The icons come in the order of the screen's list, which the check of the movable waypoints
    // depends on.
    std::vector<MapIconClass*> Icons(int kind) {
        std::vector<MapIconClass*> out;
        for (ListNode* node = screen->icons.head; node; node = node->next) {
            auto* icon = static_cast<MapIconClass*>(node->item);
            if (icon->kind == kind) out.push_back(icon);
        }
        return out;
    }
    void MouseAt(const double world[3]) {
        int s[2];
        // Needs a current level, so Up() must have run with at least one zoom level. The result is
        // in whole pixels, close enough to land on a 10 pixel icon.
        screen->currentLevel->WorldToScreen(world, s);
        inp.mouse = MousePoint{s[0], s[1]};
    }
    // The reference is to the record inside the player's flight. The waypoint's icon points at the
    // same record, so a test sees a drag through it.
    Waypoint& AddWaypoint(WaypointType command, double x, double y, double z, float speed) {
        Waypoint& waypoint = player->waypoints[player->waypointCount++];
        std::memset(&waypoint, 0, sizeof waypoint);
        waypoint.command = static_cast<uint16_t>(command);
        waypoint.position[0] = x;
        waypoint.position[1] = y;
        waypoint.position[2] = z;
        waypoint.speed = speed;
        return waypoint;
    }

    std::string folderPath = "maps";
    std::string pattern = "map%d.bmp";
    TerrainDesc terrain{};
    std::vector<std::unique_ptr<FakeDisplayObject>> pictures;
    FakeMenuItem* panel = nullptr;
    FakeMenuItem* next = nullptr;
    FakeMenuItem* previous = nullptr;
    AircraftMission* player = nullptr;
    PlanningMapScreenClass* screen = nullptr;
    bool up = false;
};

TEST_F(PlanningMapTest, MaxLevelBoundsTheLevelsKeptAndTheButtonsFollowTheLevel) {
    struct Case {
        const char* settings;
        int zoomLevels;
        int kept;
        int shown;
    };
    // MaxLevel=4 cuts six levels to three, and InitialLevel=9 is brought back to the last of them,
    // index 2. Without MaxLevel all six stay, a MaxLevel above the terrain's count changes
    // nothing, and a terrain with no zoom levels gives index -1.
    const Case cases[] = {
        {"MaxLevel=4\nInitialLevel=9\n", 6, 3, 2},
        {"InitialLevel=1\n", 6, 6, 1},
        {"MaxLevel=9\n", 4, 4, 0},
        {"", 0, 0, -1},
    };
    for (const Case& c : cases) {
        terrain.numZoomLevels = static_cast<uint16_t>(c.zoomLevels);
        Up(c.settings);
        EXPECT_EQ(screen->levels.GetCount(), c.kept) << c.settings;
        EXPECT_EQ(screen->currentIndex, c.shown) << c.settings;
        if (c.kept > 0) {
            EXPECT_EQ(previous->enabled, c.shown > 0) << c.settings;
            EXPECT_EQ(next->enabled, c.shown < c.kept - 1) << c.settings;
            const std::string& file = items[4]->imageFile;
            // The pattern's number counts from one. The length is tested first because the
            // subtraction would wrap on a name shorter than eight characters.
            EXPECT_TRUE(file.size() >= 8 && file.compare(file.size() - 8, 8, "map1.bmp") == 0) << file;
        }
        Down();
    }
    // The buttons' messages move one level and stop at the ends.
    terrain.numZoomLevels = 3;
    Up();
    // The screen opens on index 0, so this step outward must do nothing; the three steps closer
    // then stop at 2, the last of three levels.
    screen->MenuMessage(10);
    EXPECT_EQ(screen->currentIndex, 0);
    screen->MenuMessage(9);
    screen->MenuMessage(9);
    screen->MenuMessage(9);
    EXPECT_EQ(screen->currentIndex, 2);
    EXPECT_TRUE(items[6]->active);
    EXPECT_FALSE(items[4]->active);
}

TEST_F(PlanningMapTest, TransformsRoundTripAndIconsAreCutAtTheViewportBorder) {
    Up();
    MapLevelClass* level = screen->currentLevel;
    ASSERT_NE(level, nullptr);
    const double point[3] = {25000.0, 12500.0, 0.0};
    int pixel[2];
    level->WorldToPixel(point, pixel);
    // 25000 m / 250 is column 100. Rows count from the top while y grows northward, so 12500 m
    // lies 50 rows above the bottom: 200 - 50 = 150.
    EXPECT_EQ(pixel[0], 100);
    EXPECT_EQ(pixel[1], 150);
    double back[3];
    level->PixelToWorld(pixel[0], pixel[1], back);
    // Single-precision pixels per metre: a float's step at these values.
    EXPECT_NEAR(back[0], 25000.0, 0.002);
    EXPECT_NEAR(back[1], 12500.0, 0.001);
    // The view holds the requested centre: start (5000, 5000) and target (40000, 20000).
    EXPECT_NEAR(screen->mapCentre[0], 22500.0, 0.002);
    EXPECT_NEAR(screen->mapCentre[1], 12500.0, 0.001);
    // The centre is pixel (90, 150) and the view 200 by 100. Half a view to the left would be 90 -
    // 100 = -10, held at 0; half a view up is 150 - 50 = 100, also the largest offset a 200 pixel
    // high image allows.
    EXPECT_EQ(level->viewOffset[0], 0);  // the view stops at the image's left edge
    EXPECT_EQ(level->viewOffset[1], 100);
    EXPECT_EQ(items[4]->rect[1], 100);

    MapIconClass* icon = Icons(ICON_KIND_TARGET_AREA).at(0);
    auto* image = static_cast<FakeDisplayObject*>(icon->image);
    struct Case {
        int x, y;
        DisplayRect rect;
        int left, top;
    };
    // The view covers x 20 to 220 and y 30 to 130, and an icon is centred on its point. At x = 22
    // it would start at 17, so 3 columns are cut and it is drawn at 20. At (218, 128) it starts at
    // (213, 123) and 7 pixels are left each way. Wholly outside, left equals right and top equals
    // bottom, which makes the rectangle empty.
    const Case cases[] = {
        {22, 80, {3, 0, 10, 10}, 20, 75},       // half outside on the left
        {100, 80, {0, 0, 10, 10}, 95, 75},      // inside
        {0, 0, {25, 35, 25, 35}, 20, 30},       // wholly outside: nothing shown
        {218, 128, {0, 0, 7, 7}, 213, 123},     // cut at the bottom right corner
    };
    for (const Case& c : cases) {
        icon->SetScreenPosition(c.x, c.y, level);
        EXPECT_EQ(image->sourceRect.left, c.rect.left) << c.x << "," << c.y;
        EXPECT_EQ(image->sourceRect.top, c.rect.top) << c.x << "," << c.y;
        EXPECT_EQ(image->sourceRect.right, c.rect.right) << c.x << "," << c.y;
        EXPECT_EQ(image->sourceRect.bottom, c.rect.bottom) << c.x << "," << c.y;
        EXPECT_EQ(image->x, c.left);
        EXPECT_EQ(image->y, c.top);
    }
}

TEST_F(PlanningMapTest, HostileAirfieldsNearTheTargetShowByTheEnemyAirActivity) {
    TargetDatabaseClass& database = control->targetDatabase;
    ASSERT_TRUE(database.areas.Allocate(3));
    ASSERT_TRUE(database.airfields.Allocate(1));
    database.airfields[0].ownerArea = 2;
    database.airfields[0].numSquadrons = 4;
    database.areas[2].airfield = &database.airfields[0];
    // This is 80 km from the target and past the terrain's 100 km edge. The icon is still
    // expected, because the test counts the screen's list and not what the view shows.
    names->areaPositions[2] = {40000.0 + 80000.0, 20000.0, 0.0};
    names->areaSides[2] = 2;
    for (int activity : {1, 2, 3}) {
        control->activityLevels[1] = static_cast<int16_t>(activity);
        Up();
        int airfieldIcons = 0;
        // An airfield's icon has null data while a flight's icon holds the flight, which tells the
        // two apart within one kind.
        for (MapIconClass* icon : Icons(ICON_KIND_ENEMY_AIRCRAFT)) airfieldIcons += icon->data == nullptr;
        EXPECT_EQ(airfieldIcons, activity == 3 ? 1 : 0) << "activity " << activity;
        Down();
    }
    // A flight that takes off there takes the airfield's place.
    control->activityLevels[1] = 3;
    AircraftMission* bandit = AddFlight(2, 40, "BANDIT");
    bandit->alignment = 2;
    bandit->takeoffArea = 2;
    Up();
    ASSERT_EQ(Icons(ICON_KIND_ENEMY_AIRCRAFT).size(), 1u);
    EXPECT_EQ(Icons(ICON_KIND_ENEMY_AIRCRAFT)[0]->data, bandit);
    ASSERT_EQ(Icons(ICON_KIND_FRIENDLY_AIRCRAFT).size(), 1u);
    EXPECT_EQ(screen->playerIcon, Icons(ICON_KIND_FRIENDLY_AIRCRAFT)[0]);
}

TEST_F(PlanningMapTest, PressesCycleThroughFlightIconsOnOneSpot) {
    // Both flights take off from area 7, so their icons lie exactly on top of each other.
    for (const char* name : {"ONE", "TWO"}) {
        AircraftMission* bandit = AddFlight(2, 40, name);
        bandit->alignment = 2;
        bandit->takeoffArea = 7;
    }
    names->areaPositions[7] = {30000.0, 15000.0, 0.0};
    Up();
    const double spot[3] = {30000.0, 15000.0, 0.0};
    MouseAt(spot);
    // Hovering is worked out in Update(), so it has to run after the mouse is placed and before
    // hovered is read.
    screen->Update();
    ASSERT_NE(screen->hovered, nullptr);
    auto hoveredName = [&]() { return std::string(static_cast<AircraftMission*>(screen->hovered->data)->name); };
    EXPECT_EQ(hoveredName(), "ONE");
    EXPECT_TRUE(screen->highlight->visible);
    EXPECT_EQ(panel->lines.at(0), "Enemy air");
    const InputEventRecord left = Button(0, 1), right = Button(1, 1);
    std::vector<std::string> seen;
    // With two icons a step forward or back lands on the other one, so the names alternate
    // whichever button is pressed.
    for (const InputEventRecord* press : {&left, &left, &left, &right, &right}) {
        screen->InputEvent(press);
        screen->Update();
        seen.push_back(hoveredName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"TWO", "ONE", "TWO", "ONE", "TWO"}));

    // Away from every icon the panel shows the player's flight again.
    const double empty[3] = {45000.0, 5000.0, 0.0};
    // The spot is pixel (180, 180), clear of the flights at (120, 140), the target at (160, 120)
    // and the player's start at (20, 180).
    MouseAt(empty);
    screen->Update();
    EXPECT_EQ(screen->hovered, nullptr);
    EXPECT_FALSE(screen->highlight->visible);
    EXPECT_EQ(panel->lines.at(0), "Bridge Raid");
}

TEST_F(PlanningMapTest, DraggingAWaypointMovesItAndRetimesTheRouteFromTheStart) {
    // The speed of 0.5 m/s is there to reach the lower bound of the route timing, which counts
    // this leg at 1 m/s.
    Waypoint& first = AddWaypoint(WaypointType::WAYPOINT, 10000.0, 10000.0, 1549.0, 0.5f);
    Waypoint& second = AddWaypoint(WaypointType::OBJECTIVE_POINT, 30000.0, 10000.0, 1549.0, 200.0f);
    Up();
    MouseAt(first.position);
    screen->Update();
    ASSERT_NE(screen->hovered, nullptr);
    EXPECT_EQ(screen->hovered->data, &first);
    const InputEventRecord press = Button(0, 1);
    // The press takes hold of the hovered waypoint, so the Update() above must already have found
    // it.
    screen->InputEvent(&press);
    EXPECT_EQ(screen->dragging, 1);
    EXPECT_EQ(screen->hovered->state, 2);
    inp.mouse.x += 10;  // 2500 m at this level
    // The fake input has to report the button as held, or Update() ends the drag, as it does
    // further down.
    inp.answers.Set("inpIsMouseButtonDown", 1);
    screen->Update();
    EXPECT_NEAR(first.position[0], 12500.0, 0.001);
    // Only x and y follow the mouse; the waypoint keeps its height.
    EXPECT_EQ(first.position[2], 1549.0);
    inp.answers.Set("inpIsMouseButtonDown", 0);
    screen->Update();
    EXPECT_EQ(screen->dragging, 0);
    // The first leg from the start position at 1 m/s, the second at its own speed.
    const float firstTime = static_cast<float>(std::hypot(12500.0 - 5000.0, 10000.0 - 5000.0));
    // The first leg is 7500 m by 5000 m, about 9014 m and so 9014 s at 1 m/s. The second is 30000
    // - 12500 = 17500 m at 200 m/s, 87.5 s more.
    EXPECT_FLOAT_EQ(first.arrivalTime, firstTime);
    EXPECT_FLOAT_EQ(second.arrivalTime, firstTime + 17500.0f / 200.0f);
    EXPECT_EQ(second.position[0], 30000.0);

    // A drag that leaves the map ends with the waypoint at the border.
    MouseAt(first.position);
    screen->Update();
    screen->InputEvent(&press);
    inp.answers.Set("inpIsMouseButtonDown", 1);
    // Row 500 is far below the view, whose lower edge is 30 + 100 = 130. The drag ends there
    // although the button is still reported as held.
    inp.mouse.y = 500;
    screen->Update();
    EXPECT_EQ(screen->dragging, 0);
    int s[2];
    screen->currentLevel->WorldToScreen(first.position, s);
    EXPECT_EQ(s[1], 130);
}

TEST_F(PlanningMapTest, WaypointPanelInEitherUnitAndWhichWaypointsMove) {
    AddWaypoint(WaypointType::TAXI, 5000.0, 5000.0, 0.0, 10.0f);
    Waypoint& turn = AddWaypoint(WaypointType::WAYPOINT, 10000.0, 10000.0, 1549.0, 200.0f);
    AddWaypoint(WaypointType::INITIAL_POINT, 20000.0, 10000.0, 1549.0, 200.0f);
    AddWaypoint(WaypointType::OBJECTIVE_POINT, 30000.0, 10000.0, 1549.0, 200.0f);
    // 3725.5 s is 1 h 2 min 5.5 s and 90 s is a minute and a half; the panel drops the seconds and
    // shows 01:02 and 00:01.
    turn.arrivalTime = 3725.5f;
    turn.loiterTime = 90.0f;
    Up();
    struct Case {
        int metric;
        const char* altitude;
        const char* speed;
    };
    // 1549 m is 5082 ft, and 200 m/s is 388.8 knots or 720 km/h. The panel shows coarser values:
    // 5000 ft, 1500 m, and 380 knots, which is rounded down and not to the nearest ten.
    for (const Case& c : {Case{0, "Altitude 5000 ft", "Speed 380 knots"}, Case{1, "Altitude 1500 m", "Speed 720 km/h"}}) {
        IniFileClass* options = nullptr;
        // The options are borrowed, changed and handed back before the panel is filled.
        // DisplayUnit 0 gives feet and knots, 1 gives metres and km/h.
        host->Options().optLendOptions(&options);
        options->SetInt("MiscOptions", "DisplayUnit", c.metric);
        host->Options().optReturnOptions(&options);
        screen->ShowWaypointInfo(&turn, nullptr);
        // Just the last six lines are compared, so the panel must hold at least that many;
        // whatever it shows ahead of them is left out.
        const std::vector<std::string> tail(panel->lines.end() - 6, panel->lines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"Waypoint 2", "Command: Waypoint", c.altitude, c.speed, "Time: 01:02",
                                                  "Loiter: 00:01"}));
    }
    // The kinds are walked in turn, so the values belong to the taxi point, the turning point, the
    // initial point and the target. The middle two can be dragged.
    std::vector<int> movable;
    for (int kind : {ICON_KIND_WAYPOINT, ICON_KIND_IP, ICON_KIND_TARGET})
        for (MapIconClass* icon : Icons(kind)) movable.push_back(icon->movable);
    EXPECT_EQ(movable, (std::vector<int>{0, 1, 1, 0}));

    Down();
    // The screen is opened again so that its icons are built for the new mission type; on an
    // escort the initial point is fixed as well.
    player->missionType = static_cast<uint16_t>(MissionType::ESCORT);
    Up();
    EXPECT_EQ(Icons(ICON_KIND_IP).at(0)->movable, 0);
}

TEST_F(PlanningMapTest, EnemyFlightsAreIdentifiedOnlyWhenLargeFamiliarAndOnCombatMissions) {
    FakeAircraftTypeList types;
    const int type = types.AddType("Kestrel", "Kestrel Fighter");
    // In service from 1998, the type is a year old when the mission starts in 1999.
    types.types[type]->entry.missionData.serviceStartYear = 1998;
    g_Mission.aircraftTypes = &types;
    AircraftMission* bandit = AddFlight(2, 40, "BANDIT");
    bandit->alignment = 2;
    bandit->typeIndex = type;
    // Area 7 is named Crowfield in SetUp, and the panel gives that as the flight's base.
    bandit->takeoffArea = 7;
    Up();
    struct Case {
        int size;
        MissionType mission;
        const char* aircraft;
        const char* strength;
    };
    // Sizes are rounded down: 12 is shown as 10+, 6 as 5+ and 20 as 20+. The last two rows each
    // miss one condition, a transport flight of 12 that is otherwise large enough and a strike
    // flight of only 4, and then both type and strength stay unknown.
    const Case cases[] = {
        {12, MissionType::STRIKE, "Aircraft: Kestrel Fighter", "Strength: 10+ estimated"},
        {6, MissionType::CAP, "Aircraft: Kestrel Fighter", "Strength: 5+ estimated"},
        {20, MissionType::RECON, "Aircraft: Kestrel Fighter", "Strength: 20+ estimated"},
        {12, MissionType::TRANSPORT, "Aircraft: unknown", "Strength: unknown"},
        {4, MissionType::STRIKE, "Aircraft: unknown", "Strength: unknown"},
    };
    for (const Case& c : cases) {
        bandit->size = static_cast<int16_t>(c.size);
        bandit->missionType = static_cast<uint16_t>(c.mission);
        // The panel is filled straight from the flight, without hovering, so size and mission can
        // change from row to row while the screen stays open.
        screen->ShowAircraftInfo(bandit, nullptr);
        EXPECT_EQ(panel->lines, (std::vector<std::string>{"Enemy air", "Unit: unidentified", "Base: Crowfield",
                                                          c.aircraft, c.strength, "Remarks: none"}))
            << c.size;
    }
}
