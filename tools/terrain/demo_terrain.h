// The demo terrain, "Kestrel Bay": 8 by 8 km of ground made from functions here. Sea to the west
// behind a wavy coastline with a tidal shore, a coastal plain with a flat runway strip, wooded
// hills rising eastward and a rocky north-south ridge near the eastern edge.
#pragma once
#include <string>

namespace terrain_tools {

struct DemoTerrainLayout {
    static constexpr const char* kFolder = "Kestrel";
    static constexpr const char* kFullName = "Kestrel Bay";
    static constexpr int kSamples = 256;         // along each side
    static constexpr double kSpacing = 32.0;     // metres
    static constexpr int kTileSamples = 4;       // height-field cells per tile side
    static constexpr double kRunwayX = 3000.0;   // centre of the runway strip, metres
    static constexpr double kRunwayY = 4000.0;
    static constexpr double kRunwayHalfLength = 1300.0;  // along y
    static constexpr double kRunwayHalfWidth = 60.0;
    static constexpr double kRunwayHeight = 45.0;
    static constexpr double kRidgeX = 6300.0;
};

// Ground height of the demo terrain in metres (0 at sea).
double DemoTerrainHeight(double x, double y);
// x of the coastline at y: sea west of it.
double DemoCoastline(double y);

// Writes the terrain's folder (definition, data file, .HFD, .TFD, .TOD and bitmaps) under
// terrainRoot; false with a reason when a file cannot be written.
bool WriteDemoTerrain(const std::string& terrainRoot, std::string* reason);

}  // namespace terrain_tools
