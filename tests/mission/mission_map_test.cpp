// The in-flight map drawn through a recording GFX: the grid, the player's route and the flights
// the player may see.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/ter.h"
#include "mission/world/mission_globals.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_ter.h"
#include "tests/support/fake_unit.h"

// Drives the mission control's map drawing against recording fakes and checks the calls that reach
// the GFX: route lines, waypoint textures, flight markers, grid lines and labels. SetUp puts the
// fakes into the shared g_Mission and TearDown puts the earlier pointers back. A test that needs
// flights adds them with AddFlight, the player's own first, then calls PublishEntries so that the
// status entries lead to the formations, and only then msnDrawMap. The log grows across draws, so
// a test that draws more than once replaces it in between.
class MapTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        InitControl();
        // The copy is taken after InitControl and before the pointers below change, so it holds
        // what TearDown has to put back.
        saved = g_Mission;
        g_Mission.gfx = &gfx;
        g_Mission.ter = &ter;
        // An all-zero terrain has grid type 0, for which the grid test expects no grid, so the
        // line counts in the route test hold route lines alone.
        std::memset(&terrain, 0, sizeof terrain);
        ter.selected = &terrain;
        camera.record.viewportRight = 640;
        camera.record.viewportBottom = 480;
        camera.record.fieldOfView = 90.0f;
        camera.eye[2] = 10000.0;
        gfx.currentCamera = &camera;
        for (int i = 0; i < MAP_ICONS; ++i) control->map.iconTextures[i] = 10 + i;
        control->map.iconSize = 16;
        control->map.waypointIconSize = 8;
        friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
        enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
        identified = g_Mission.flags.identified;
        control->playerAlignment = friendly;
    }
    void TearDown() override {
        // Without a control, setup stopped early and the saved copy may still be empty, so nothing
        // is restored from it.
        if (control) {
            g_Mission.gfx = saved.gfx;
            g_Mission.ter = saved.ter;
        }
        MissionTest::TearDown();
    }
    // The flight's place in the mission list numbers what belongs to it. The count is read before
    // Append, so the first flight gets status entry 0, formation id 900 and member id 950, the
    // second 1, 901 and 951.
    AircraftMission* AddFlight(int flags) {
        AircraftMission* flight = NewFlight(1);
        int index = control->mission.aircraftMissions.count;
        flight->statusEntry = static_cast<int16_t>(index);
        control->mission.aircraftMissions.Append(flight);
        formations.push_back(std::make_unique<FakeFormationObject>());
        formations.back()->Register(obj, 900 + index);
        formations.back()->flags = flags;
        formations.back()->memberIds = {950 + index};
        return flight;
    }
    // The block is sized from the flight count at the time of the call, so this comes after the
    // last AddFlight. Entry i names formation 900 + i, the id AddFlight registered.
    void PublishEntries() {
        int count = control->mission.aircraftMissions.count;
        MissionResult& result = control->mission.result;
        result.statusEntries = static_cast<MissionStatusEntry*>(AllocBlockMemory(count * sizeof(MissionStatusEntry)));
        std::memset(result.statusEntries, 0, count * sizeof(MissionStatusEntry));
        result.statusCount = count;
        for (int i = 0; i < count; ++i) result.statusEntries[i].formationId = 900 + i;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const RecordedCall& call : gfx.log.Of("gfxDrawText")) labels.push_back(call.Text(0));
        return labels;
    }

    FakeObjectManager obj;
    FakeRenderSystem gfx;
    FakeTerrain ter;
    FakeCamera camera{0};
    TerrainDesc terrain;
    MissionFramework saved{};
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    uint32_t friendly = 0, enemy = 0, identified = 0;
};

TEST_F(MapTest, TheRouteShowsUnlessScramblingAndOnlyKnownFlightsGetMarkers) {
    AircraftMission* own = AddFlight(static_cast<int>(friendly));
    own->waypointCount = 2;
    own->waypoints[1].command = static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT);
    AddFlight(static_cast<int>(friendly));               // a friend: shown
    AddFlight(static_cast<int>(enemy));                  // never identified: hidden
    AddFlight(static_cast<int>(enemy | identified));     // identified: shown
    PublishEntries();
    FakeUnitObject player;
    player.Register(obj, 950);
    control->playerObjectId = 950;

    control->msnDrawMap();
    EXPECT_EQ(gfx.log.Count("gfxAddLineVertices"), 2);  // player to point 1, point 1 to point 2
    std::vector<RecordedCall> points = gfx.log.Of("gfxDrawTexturePixels");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Int(4), 10 + MAP_ICON_WAYPOINT);
    EXPECT_EQ(points[1].Int(4), 10 + MAP_ICON_TARGET);
    std::vector<int64_t> markers;
    for (const RecordedCall& call : gfx.log.Of("gfxDrawRotatedTexturePixels")) markers.push_back(call.Int(4));
    // The order is flight 1 as a friend, flight 3 as an identified enemy, then the player's own
    // marker last.
    EXPECT_EQ(markers, (std::vector<int64_t>{10 + MAP_ICON_FRIENDLY, 10 + MAP_ICON_ENEMY, 10 + MAP_ICON_FRIENDLY}));

    gfx.log = CallLog();
    // A scramble takes away the route lines and the waypoint textures, but the three flight
    // markers stay.
    own->missionSubType = static_cast<uint16_t>(MissionSubType::SCRAMBLE);
    control->msnDrawMap();
    EXPECT_EQ(gfx.log.Count("gfxAddLineVertices"), 0);
    EXPECT_EQ(gfx.log.Count("gfxDrawTexturePixels"), 0);
    EXPECT_EQ(gfx.log.Count("gfxDrawRotatedTexturePixels"), 3);
}

TEST_F(MapTest, GridLinesAndSignedLabelsOnlyForAnMgrsTerrainWithAPositiveScale) {
    // The first three cases break one condition at a time: the grid type, a scale of zero and a
    // negative scale. The antialiasing call serves as the sign that a grid was drawn.
    struct Case {
        uint16_t type;
        float scale;
        bool drawn;
    } cases[] = {{0, 1000.0f, false}, {1, 0.0f, false}, {1, -5.0f, false}, {1, 1000.0f, true}};
    for (const Case& c : cases) {
        gfx.log = CallLog();
        terrain.gridType = c.type;
        terrain.gridScale = c.scale;
        camera.unprojections = {{-5500.0f, -1000.0f, 0.0f}, {3200.0f, -1000.0f, 0.0f},
                                {-5500.0f, 1000.0f, 0.0f}, {3200.0f, 1000.0f, 0.0f}};
        control->msnDrawMap();
        EXPECT_EQ(gfx.log.Has("gfxEnableAntialiasing"), c.drawn) << c.type << " " << c.scale;
        if (!c.drawn) {
            EXPECT_EQ(gfx.log.Count("gfxDrawText"), 0);
            continue;
        }
        // x from -5500 to 3200 m: lines -5 to 3; y from -1000 to 1000: lines -1 to 1.
        EXPECT_EQ(gfx.log.Count("gfxAddLineVertices"), 12);
        std::vector<std::string> labels = Labels();
        ASSERT_EQ(labels.size(), 24u);
        EXPECT_EQ(labels[0], "-5");
        EXPECT_EQ(labels[10], "00");
        EXPECT_EQ(labels[16], "03");
        EXPECT_EQ(labels[18], "-1");
        std::vector<RecordedCall> switches = gfx.log.Of("gfxEnableAntialiasing");
        ASSERT_EQ(switches.size(), 2u);
        EXPECT_EQ(switches[0].Int(0), 0);
        EXPECT_EQ(switches[1].Int(0), 1);
    }
}

// The map looks straight down from the player's height through a parallel camera, zoomed in to
// 5 km across (far distance 2.5 km). A flight above the player, or on the ground more than the
// far distance below, still gets its marker where it falls on the map; one beyond the map's
// edge gets none.
TEST_F(MapTest, AMarkerShowsWhereItFallsOnTheMapWhateverItsHeight) {
    camera.parallel = true;
    camera.testsScreen = true;
    camera.record.aspect = 640.0f / 480.0f;
    camera.record.farDistance = 2500.0f;
    // The rows are world +x to the right, world -z ahead and world +y up the screen. This is why
    // 500 m of +y below moves a marker 64 pixels up, to a smaller pixel y.
    const float straightDown[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    std::memcpy(camera.orientation, straightDown, sizeof straightDown);
    camera.eye[0] = 0.0;
    camera.eye[1] = 0.0;
    camera.eye[2] = 3000.0;
    AddFlight(static_cast<int>(friendly));  // the player's
    // 2500 m from the centre to the side edge: 0.128 pixels a metre, 320 pixels to the edge; the
    // 16-pixel marker's corner is 8 pixels up and left of its point.
    struct Case {
        // The first position lies 400 m above the eye and the second 3000 m below it, past the far
        // distance of 2500. The third is 4000 * 0.128 = 512 pixels from the centre, beyond the
        // edge at 320.
        double at[3];
        bool shown;
        int64_t x, y;  // the marker's corner
    } cases[] = {{{500.0, 500.0, 3400.0}, true, 320 + 64 - 8, 240 - 64 - 8},
                 {{-750.0, -625.0, 0.0}, true, 320 - 96 - 8, 240 + 80 - 8},
                 {{4000.0, 0.0, 3000.0}, false, 0, 0}};
    std::vector<std::pair<int64_t, int64_t>> expected, drawn;
    for (const Case& c : cases) {
        AddFlight(static_cast<int>(friendly));
        std::copy(c.at, c.at + 3, formations.back()->position);
        if (c.shown) expected.emplace_back(c.x, c.y);
    }
    PublishEntries();
    control->msnDrawMap();
    for (const RecordedCall& call : gfx.log.Of("gfxDrawRotatedTexturePixels")) drawn.emplace_back(call.Int(0), call.Int(1));
    EXPECT_EQ(drawn, expected);
}
