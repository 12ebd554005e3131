// The demo terrain's target world (data/Terrain/Kestrel) read by a mission control: it loads
// without a diagnostic and leaves the files as they were, and it holds what the mission generators
// ask of a theater for both sides: airfields far enough apart, targets of every kind a mission goes
// for, air defences, a front line between the sides and the routes of surface traffic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/ini_file.h"
#include "host/components/folders.h"
#include "tests/mission/target_world_fixture.h"

class DemoTheaterTest : public TargetWorldTest {
protected:
    void LoadDemo() {
        namespace fs = std::filesystem;
        fs::copy(fs::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / "Kestrel", fs::path(folder->Path()) / "Kestrel",
                 fs::copy_options::recursive);
        ter.selected = &terrain;
        StartHost(TestHostSettingsWithout({"OBJ"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(ter.Register(*host));
        terrainFolder = WindowsStyleFolder(folder->Path() + "/Kestrel");
        IniFileClass definition((terrainFolder + "\\Kestrel.ini").c_str(), 0, 0, 0);
        definition.GetString("Terrain", "TargetFile", "", targetFile, sizeof targetFile, 0);
        definition.GetString("Terrain", "TargetTypeFile", "", targetTypeFile, sizeof targetTypeFile, 0);
        definition.GetString("Terrain", "MovementFile", "", movementFile, sizeof movementFile, 0);
        terrain.folder = terrainFolder.data();
        terrain.targetFile = targetFile;
        terrain.targetTypeFile = targetTypeFile;
        terrain.movementFile = movementFile;
        control.reset(new EventRecordingControl);
        InitControl();
    }
    // An integer of a file of the committed demo data.
    static int DemoDataInt(const char* file, const char* section, const char* key) {
        std::string path = WindowsStyleFolder(std::string(ENGINE_SOURCE_DIR) + "/data") + "\\" + file;
        IniFileClass ini(path.c_str(), 0, 0, 0);
        return ini.GetInt(section, key, -1);
    }
    // The front line's y at x, between its points (the line runs west to east).
    static double FrontLineY(const TargetDatabaseClass& world, double x) {
        for (int i = 0; i + 1 < world.frontLineCount; ++i) {
            const double* a = world.frontLine + 2 * i;
            const double* b = a + 2;
            if (x >= a[0] && x <= b[0]) return a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]);
        }
        return NAN;
    }
};

TEST_F(DemoTheaterTest, TheDemoTheaterLoadsWithoutATraceAndWritesNothing) {
    LoadDemo();
    std::FILE* traces = std::tmpfile();
    ASSERT_NE(traces, nullptr);
    host->Debug().SetOutput(traces);
    host->Debug().SetEnabled(true);
    auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder->Path() + "/Kestrel"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    TargetDatabaseClass& world = World();
    world.Load("Kestrel");
    world.SetYear(2000);
    EXPECT_EQ(world.GetTargetAreaCount(), 16);
    int field = world.FindTargetArea("Kestrel Field");
    AirfieldClass* airfield = world.GetTargetAreaAirfield(field);
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(airfield->runwayCount, 2);
    EXPECT_GE(airfield->lightSetCount, 1);
    EXPECT_EQ(airfield->runwayTarget, world.GetTargetArea(field)->targets[0]);
    EXPECT_STREQ(airfield->modelName, "kestrel_field");
    int site = world.FindTargetArea("Crag Point");
    EXPECT_GT(world.CountTargets(site, AIR_DEFENSE_KIND_MASK), 0);
    EXPECT_TRUE(world.FindRoute(site, ROUTE_TRUCK));
    EXPECT_GT(world.frontLineCount, 1);
    for (int a = 0; a < world.GetTargetAreaCount(); ++a) {
        EXPECT_TRUE(world.GetTargetArea(a)->active) << a;
        for (int t = 0; t < world.GetTargetArea(a)->targetCount; ++t)
            EXPECT_NE(world.GetTargetArea(a)->targets[t]->type, nullptr) << a << "," << t;
    }
    world.Clear();

    host->Debug().SetEnabled(false);
    host->Debug().SetOutput(nullptr);
    EXPECT_EQ(std::ftell(traces), 0L);
    std::fclose(traces);
    EXPECT_EQ(listing(), before);
}

TEST_F(DemoTheaterTest, BothSidesHaveAirfieldsTargetsAirDefencesAndRoutesForEveryMissionType) {
    LoadDemo();
    TargetDatabaseClass& world = World();
    world.Load("Kestrel");
    world.SetYear(2000);
    const int minBaseKm = DemoDataInt("missiondata\\MissionControl.ini", "Waypoint", "MinBaseRange");
    const int minFacKm = DemoDataInt("missiondata\\MissionControl.ini", "Waypoint", "MinFacRange");
    const int reachKm = std::min(DemoDataInt("Aircraft\\Stormwing\\StormwingData.ini", "MissionData", "MaxMissionRadius"),
                                 DemoDataInt("Aircraft\\Larkspur\\LarkspurData.ini", "MissionData", "MaxMissionRadius"));
    ASSERT_GT(minBaseKm, 0);
    ASSERT_GT(minFacKm, 0);
    ASSERT_GT(reachKm, minBaseKm);
    ASSERT_EQ(world.frontLineCount, 6);
    const uint32_t sides[2] = {static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY")),
                               static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"))};
    auto bit = [](int kind) { return 1u << kind; };

    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "friendly" : "enemy");
        const uint32_t own = sides[s], other = sides[1 - s];
        std::vector<int> bases, areas;
        bool samSite = false, warningRadar = false, guns = false;
        uint32_t kinds = 0;
        for (int a = 0; a < world.GetTargetAreaCount(); ++a) {
            TargetAreaClass* area = world.GetTargetArea(a);
            if (area->alignment != own) continue;
            areas.push_back(a);
            // Each side stays on its side of the front line: the friendly south of it, the enemy north.
            double front = FrontLineY(world, area->centre[0]);
            EXPECT_TRUE(s == 0 ? area->centre[1] < front : area->centre[1] > front) << area->name;
            AirfieldClass* airfield = world.GetTargetAreaAirfield(a);
            if (airfield && world.CountTargets(a, bit(LARGE_RUNWAY) | bit(MEDIUM_RUNWAY)) > 0) {
                bases.push_back(a);
                const Runway& runway = airfield->runways[0];
                EXPECT_GE(airfield->runwayCount, 1) << area->name;
                EXPECT_GE(runway.length, 1000.0f) << area->name;
                EXPECT_NE(runway.parking[3].x, 0.0f) << area->name;
                EXPECT_NE(runway.taxiTail[0].y, 0.0f) << area->name;
                // A flight may start on any runway the wind makes active: each has a four-ship's
                // parking and holding spots at both ends.
                for (int r = 0; r < airfield->runwayCount; ++r) {
                    const Runway& any = airfield->runways[r];
                    EXPECT_GE(any.parkingCount, 4) << area->name << " runway " << r + 1;
                    EXPECT_GE(any.taxiTailCount, 4) << area->name << " runway " << r + 1;
                    EXPECT_GE(any.taxiHeadCount, 4) << area->name << " runway " << r + 1;
                }
                EXPECT_GE(airfield->lightSetCount, 2) << area->name;
                for (int l = 0; l < airfield->lightSetCount; ++l) EXPECT_GT(airfield->lightSets[l]->count, 0) << area->name;
                // Along the runway target's heading.
                EXPECT_NEAR(runway.heading, airfield->runwayTarget->heading, 1e-6f) << area->name;
            }
            samSite |= world.CountTargets(a, bit(SAM_RADAR)) > 0 && world.CountTargets(a, bit(SAM_LAUNCHER)) > 0;
            warningRadar |= world.CountTargets(a, bit(EW_RADAR)) > 0;
            guns |= world.CountTargets(a, bit(AAA)) >= 2;
            kinds |= area->kinds;
        }
        EXPECT_GE(bases.size(), 2u);
        EXPECT_TRUE(samSite && warningRadar && guns);
        // Areas for sweeps (runways), SEAD (a warning radar), CAP and strikes (stores, an army camp).
        for (uint32_t kind : {0x10u, 0x100u, 0x2000u, 0x100000u}) EXPECT_NE(kinds & kind, 0u) << std::hex << kind;
        // A side's bases lie outside each other's minimum base range, so a CAP over one flies from the other.
        int farthest = 0;
        for (int a : bases)
            for (int b : bases) farthest = std::max(farthest, world.GetTargetAreaDistance(a, b));
        EXPECT_GE(farthest, minBaseKm);
        // Every area of the side can be raided from a base of the other side outside the minimum
        // base range and within the jets' reach, and watched by a forward air controller.
        for (int a : areas) {
            int nearestOutside = -1, nearestOwn = -1;
            for (int b = 0; b < world.GetTargetAreaCount(); ++b) {
                if (!world.GetTargetAreaAirfield(b) || world.CountTargets(b, bit(LARGE_RUNWAY) | bit(MEDIUM_RUNWAY)) == 0) continue;
                int km = world.GetTargetAreaDistance(a, b);
                if (world.GetTargetArea(b)->alignment == other && km >= minBaseKm && (nearestOutside == -1 || km < nearestOutside))
                    nearestOutside = km;
                if (world.GetTargetArea(b)->alignment == own && km >= minFacKm && (nearestOwn == -1 || km < nearestOwn))
                    nearestOwn = km;
            }
            EXPECT_NE(nearestOutside, -1) << world.GetTargetArea(a)->name;
            EXPECT_LT(nearestOutside, reachKm) << world.GetTargetArea(a)->name;
            EXPECT_NE(nearestOwn, -1) << world.GetTargetArea(a)->name;
            EXPECT_LT(nearestOwn, reachKm) << world.GetTargetArea(a)->name;
        }
        // Convoys, ships and a ground battle for armed reconnaissance, anti-shipping and close support.
        for (int type : {ROUTE_TRUCK, ROUTE_SHIPPING, ROUTE_GROUND_ATTACK}) {
            bool found = false;
            for (int a : areas) found |= world.FindRoute(a, type);
            EXPECT_TRUE(found) << "route type " << type;
        }
    }

    // The ground battle is fought along the front line.
    for (int i = 0; i < world.routes.count; ++i) {
        const Route& route = world.routes[i];
        EXPECT_GE(route.count, 2) << i;
        if (route.type != ROUTE_GROUND_ATTACK) continue;
        for (int p = 0; p < route.count; ++p) {
            const double* point = route.points + 2 * p;
            EXPECT_LT(std::fabs(point[1] - FrontLineY(world, point[0])), 5000.0) << i << "," << p;
        }
    }
    world.Clear();
}
