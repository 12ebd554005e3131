// The demo terrain under data/: made by the terrain tools, and loaded by the library it answers
// the ground of its own height function.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/terrain/terrain_fixture.h"
#include "tools/terrain/demo_targets.h"
#include "tools/terrain/demo_terrain.h"

namespace {

using Layout = terrain_tools::DemoTerrainLayout;

std::vector<char> _Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The points of a theater file's keys ending in the suffix ("Position", "RoutePosition[..]"), each
// with the last RouteType seen before it ("" before any).
struct FilePoint {
    std::string routeType;
    double x, y;
};
std::vector<FilePoint> _Points(const char* text, const char* key) {
    std::vector<FilePoint> points;
    std::istringstream lines(text);
    std::string line, routeType;
    while (std::getline(lines, line)) {
        if (line.rfind("RouteType=", 0) == 0) routeType = line.substr(10);
        size_t equals = line.find('=');
        if (equals == std::string::npos || line.compare(0, std::string(key).size(), key) != 0) continue;
        FilePoint point{routeType, 0.0, 0.0};
        if (std::sscanf(line.c_str() + equals + 1, "%lf,%lf", &point.x, &point.y) == 2) points.push_back(point);
    }
    return points;
}

const std::filesystem::path kCommitted = std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / Layout::kFolder;

class DemoTerrain : public TerrainHostTest {
protected:
    void SetUp() override {
        TerrainHostTest::SetUp();
        std::filesystem::create_directories("Terrain");
        std::filesystem::copy(kCommitted, std::filesystem::path("Terrain") / Layout::kFolder);
        ASSERT_EQ(StartTerrain(Layout::kFolder), 1);
    }
};

TEST(DemoTerrainData, CommittedFilesAreWhatTheToolWrites) {
    TemporaryFolder fresh;
    std::string reason;
    ASSERT_TRUE(terrain_tools::WriteDemoTerrain(fresh.Path(), &reason)) << reason;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(fresh.Path()) / Layout::kFolder)) {
        std::filesystem::path committed = kCommitted / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(committed)) << committed;
        EXPECT_EQ(_Bytes(entry.path()), _Bytes(committed)) << committed;
        ++files;
    }
    // The target models beside them (.LOD) come from the model generator, not from this tool.
    int committed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCommitted))
        if (entry.path().extension() != ".LOD") ++committed;
    EXPECT_EQ(files, committed);
}

TEST_F(DemoTerrain, AnswersTheGroundOfItsHeightFunction) {
    double side = Layout::kSamples * Layout::kSpacing;
    EXPECT_EQ(m_terrain->terGetTerrainWidth(), static_cast<float>(side));
    EXPECT_EQ(m_terrain->terGetTileGridWidth(), Layout::kSamples / Layout::kTileSamples);
    EXPECT_EQ(m_terrain->terGetTextureCount(), 5);
    TerrainDesc* desc = nullptr;
    m_terrain->terGetSelectedTerrain(&desc);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->fullName, Layout::kFullName);

    // At the samples the height field is the function, to the metre.
    for (int c : {3, 60, 128, 200, 250}) {
        for (int r : {5, 100, 127, 222}) {
            double x = c * Layout::kSpacing, y = r * Layout::kSpacing;
            EXPECT_NEAR(m_terrain->terGetBaseHeight(x, y), terrain_tools::DemoTerrainHeight(x, y), 0.5) << x << "," << y;
        }
    }
    // The runway is flat at its height, along its whole length.
    for (double y = Layout::kRunwayY - Layout::kRunwayHalfLength; y <= Layout::kRunwayY + Layout::kRunwayHalfLength; y += 325.0) {
        for (double dx : {-50.0, 0.0, 50.0}) {
            EXPECT_EQ(m_terrain->terGetGroundHeight(Layout::kRunwayX + dx, y), Layout::kRunwayHeight) << y;
            float normal[3];
            m_terrain->terGetGroundNormal(Layout::kRunwayX + dx, y, normal);
            EXPECT_EQ(normal[2], 1.0f);
        }
    }
    // The sea is water at sea level; the plain and the hills are dry.
    EXPECT_EQ(m_terrain->terIsWater(300.0, 4000.0), 1);
    EXPECT_EQ(m_terrain->terGetGroundHeight(300.0, 4000.0), 0.0);
    EXPECT_EQ(m_terrain->terIsWater(Layout::kRunwayX, Layout::kRunwayY), 0);
    EXPECT_EQ(m_terrain->terIsWater(Layout::kRidgeX, 4000.0), 0);
    EXPECT_GT(m_terrain->terGetGroundHeight(Layout::kRidgeX, 4000.0), 400.0);
}

TEST_F(DemoTerrain, RidgeHidesTheEastFromTheRunway) {
    const double runway[3] = {Layout::kRunwayX, Layout::kRunwayY, Layout::kRunwayHeight + 10.0};
    const double beyond = Layout::kRidgeX + 1500.0;
    const double behindRidge[3] = {beyond, Layout::kRunwayY, m_terrain->terGetGroundHeight(beyond, Layout::kRunwayY) + 30.0};
    const double overRidge[3] = {beyond, Layout::kRunwayY, 1500.0};
    const double plain[3] = {2600.0, 5000.0, Layout::kRunwayHeight + 25.0};
    EXPECT_EQ(m_terrain->terHasLineOfSight(runway, behindRidge), 0);
    EXPECT_EQ(m_terrain->terHasLineOfSight(runway, overRidge), 1);
    EXPECT_EQ(m_terrain->terHasLineOfSight(runway, plain), 1);
    SegmentHit hit{};
    EXPECT_EQ(m_terrain->terIntersectSegment(runway, behindRidge, &hit), 0);
    EXPECT_GT(hit.point[0], Layout::kRunwayX + 1000.0);
    EXPECT_LT(hit.point[0], beyond);
}

TEST_F(DemoTerrain, EveryAirfieldsRunwayIsFlatAndDry) {
    for (int i = 0; i < Layout::kAirfieldCount; ++i) {
        const terrain_tools::DemoAirfield& airfield = terrain_tools::DemoAirfieldAt(i);
        SCOPED_TRACE(airfield.areaName);
        double heading = airfield.heading * 3.14159265358979323846 / 180.0;
        double height = terrain_tools::DemoAirfieldHeight(airfield);
        for (double along = -airfield.halfLength; along <= airfield.halfLength; along += airfield.halfLength / 4.0) {
            for (double across : {-airfield.halfWidth, 0.0, airfield.halfWidth}) {
                double x = airfield.x + along * std::sin(heading) + across * std::cos(heading);
                double y = airfield.y + along * std::cos(heading) - across * std::sin(heading);
                EXPECT_EQ(m_terrain->terGetGroundHeight(x, y), height) << along << "," << across;
                EXPECT_EQ(m_terrain->terIsWater(x, y), 0) << along << "," << across;
            }
        }
    }
}

TEST_F(DemoTerrain, ShipsSailOnWaterTrucksAndTanksOnLandAndEveryPlaceIsAshore) {
    int ships = 0, vehicles = 0;
    for (const FilePoint& point : _Points(terrain_tools::kDemoMovement, "RoutePosition")) {
        bool sea = point.routeType == "SHIPPING";
        (sea ? ships : vehicles) += 1;
        EXPECT_EQ(m_terrain->terIsWater(point.x, point.y), sea ? 1 : 0) << point.routeType << " " << point.x << "," << point.y;
    }
    EXPECT_GE(ships, 2);
    EXPECT_GE(vehicles, 2);
    std::vector<FilePoint> places = _Points(terrain_tools::kDemoTargetAreas, "Position");
    EXPECT_EQ(places.size(), 16u);
    for (const FilePoint& place : places) {
        EXPECT_EQ(m_terrain->terIsWater(place.x, place.y), 0) << place.x << "," << place.y;
        EXPECT_GT(m_terrain->terGetGroundHeight(place.x, place.y), 10.0) << place.x << "," << place.y;
    }
}

// The reach of a ground type's weapons from its type file under data/Ground/: the longer of its
// gun and missile ranges, in metres.
double _GroundTypeReach(const char* type) {
    std::ifstream file(std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Ground" / (std::string(type) + ".ini"));
    std::string line;
    double reach = 0.0;
    while (std::getline(file, line)) {
        double value = 0.0;
        if (std::sscanf(line.c_str(), "GunRange=%lf", &value) == 1 || std::sscanf(line.c_str(), "MissileRange=%lf", &value) == 1)
            reach = std::max(reach, value);
    }
    return reach;
}

// An armed reconnaissance is flown against a convoy on a truck route, and every flight of it was
// lost to the guns of the places at the route's ends, where the convoy started and stopped: every
// stretch of every truck route lies beyond the reach of every place's air defences (gun pits'
// 20 mm guns, heavy flak batteries, missile launchers).
TEST_F(DemoTerrain, TruckRoutesLieBeyondTheReachOfEveryPlacesAirDefences) {
    const std::map<std::string, double> reach = {{"GunPit", _GroundTypeReach("FlakGun")},
                                                 {"FlakBattery", _GroundTypeReach("HeavyFlak")},
                                                 {"MissileLauncher", _GroundTypeReach("SamLauncher")}};
    for (const auto& [type, metres] : reach) ASSERT_GT(metres, 1000.0) << type;
    // The air defences of every place: their positions (the place's, moved by the target's offset).
    struct Defence {
        std::string place, type;
        double x, y, reach;
    };
    std::vector<Defence> defences;
    std::istringstream lines(terrain_tools::kDemoTargetAreas);
    std::string line, place;
    double placeX = 0.0, placeY = 0.0;
    std::map<int, std::string> types;
    std::map<int, std::pair<double, double>> offsets;
    auto endPlace = [&] {
        for (const auto& [index, type] : types) {
            auto found = reach.find(type);
            if (found == reach.end()) continue;
            auto offset = offsets.count(index) ? offsets[index] : std::make_pair(0.0, 0.0);
            defences.push_back({place, type, placeX + offset.first, placeY + offset.second, found->second});
        }
        types.clear();
        offsets.clear();
    };
    while (std::getline(lines, line)) {
        int index = 0;
        char text[64] = "";
        double x = 0.0, y = 0.0;
        if (line.rfind("[", 0) == 0) {
            endPlace();
        } else if (line.rfind("Name=", 0) == 0) {
            place = line.substr(5);
        } else if (std::sscanf(line.c_str(), "Position=%lf,%lf", &x, &y) == 2) {
            placeX = x;
            placeY = y;
        } else if (std::sscanf(line.c_str(), "Target[%d].Type=%63s", &index, text) == 2) {
            types[index] = text;
        } else if (std::sscanf(line.c_str(), "Target[%d].Offset=%lf,%lf", &index, &x, &y) == 3) {
            offsets[index] = {x, y};
        }
    }
    endPlace();
    ASSERT_GE(defences.size(), 10u);

    std::vector<FilePoint> points;
    for (const FilePoint& point : _Points(terrain_tools::kDemoMovement, "RoutePosition"))
        if (point.routeType == "TRUCK") points.push_back(point);
    ASSERT_GE(points.size(), 4u);
    int checked = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Consecutive points of one route: a route's first point follows the last of the one before
        // it, which no road joins; the routes lie kilometres apart.
        const double legX = points[i + 1].x - points[i].x, legY = points[i + 1].y - points[i].y;
        if (std::hypot(legX, legY) > 10000.0) continue;
        for (double t = 0.0; t <= 1.0; t += 0.02) {
            const double x = points[i].x + t * legX, y = points[i].y + t * legY;
            for (const Defence& defence : defences)
                EXPECT_GT(std::hypot(x - defence.x, y - defence.y), defence.reach)
                    << "the road at " << x << "," << y << " lies within reach of the " << defence.type << " at "
                    << defence.place;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
