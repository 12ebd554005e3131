// The demo terrain, "Kestrel Bay": 100 by 100 km of ground made from functions here. Sea to the
// west behind a wavy coastline with a tidal shore, widening into a bay in the north; a coastal plain
// with Kestrel Field's flat runway in the south-west corner, wooded hills rising eastward, a rocky
// north-south ridge east of the field, and highlands in the north-east. Four airfields (two a side)
// sit on flattened ground; the theater's target areas, front line and routes are in demo_targets.h.
#pragma once
#include <string>

namespace terrain_tools {

// A flattened runway strip: its centre, heading (degrees from north toward east), half length
// along and half width across the heading, its height (metres; below 0: the ground's own height at
// the centre, rounded), the margin kept flat around it and the distance over which the ground
// eases back to its own shape.
struct DemoAirfield {
    const char* areaName;
    const char* dataFile;
    double x, y;
    double heading;
    double halfLength, halfWidth;
    double height;
    double flatMargin, easeEnd;
};

struct DemoTerrainLayout {
    static constexpr const char* kFolder = "Kestrel";
    static constexpr const char* kFullName = "Kestrel Bay";
    static constexpr int kSamples = 800;         // along each side
    static constexpr double kSpacing = 125.0;    // metres
    static constexpr int kTileSamples = 4;       // height-field cells per tile side
    static constexpr double kRunwayX = 3000.0;   // centre of Kestrel Field's runway strip, metres
    static constexpr double kRunwayY = 4000.0;
    static constexpr double kRunwayHalfLength = 1300.0;  // along y
    static constexpr double kRunwayHalfWidth = 60.0;
    static constexpr double kRunwayHeight = 45.0;
    static constexpr double kRidgeX = 9500.0;
    static constexpr int kAirfieldCount = 4;
};

// The airfields, Kestrel Field first.
const DemoAirfield& DemoAirfieldAt(int index);
// The height an airfield's runway is flattened to.
double DemoAirfieldHeight(const DemoAirfield& airfield);

// Ground height of the demo terrain in metres (0 at sea).
double DemoTerrainHeight(double x, double y);
// x of the coastline at y: sea west of it.
double DemoCoastline(double y);

// Writes the terrain's folder (definition, data file, .HFD, .TFD, .TOD, bitmaps, the target
// world's files and the planning map's pictures) under terrainRoot; false with a reason when a
// file cannot be written.
bool WriteDemoTerrain(const std::string& terrainRoot, std::string* reason);

}  // namespace terrain_tools
