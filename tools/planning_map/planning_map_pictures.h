// The planning map's pictures of a terrain: one 8-bit BMP per zoom level, shaded relief over
// height tints with the water and its coastline, drawn from the terrain's own files (its
// definition "<name>.INI", the data file it names, "<name>.HFD" and "<name>.TFD").
//
// Pixel (column, row) of a level of W x H pixels shows the world point
// (column x Width / W, (H - row) x Height / H), Width and Height being the [Map] keys in metres:
// the point the planning map puts at that pixel, so icons stand on the ground they mark.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace planning_map_tools {

struct MapLevelSize {
    int width;   // pixels
    int height;
};

// The demo terrain's levels, as the mission screens' [MapData] Level<n>.MapWidth and MapHeight
// give them: the whole map in a 400-pixel view, then one step of 1.5 closer.
const std::vector<MapLevelSize>& DemoMapLevels();

// The FilenameFormat a terrain folder's pictures are written under: "<name>Map%d.bmp".
std::string MapFilenameFormat(const std::string& terrainName);

// Writes the level pictures of the terrain in terrainFolder (numbered from 1 as the levels are)
// and sets its definition's [Map] FilenameFormat and NumZoomLevels to match; every other line of
// the definition is kept. False with a reason when a file is missing, damaged or cannot be
// written; nothing is changed then unless a picture was already written.
bool WritePlanningMaps(const std::string& terrainFolder, const std::vector<MapLevelSize>& levels, std::string* reason);

// The definition text with [Map] FilenameFormat and NumZoomLevels set (the section is added when
// missing); the text's own line ending is used for lines it adds.
std::string SetMapKeys(const std::string& definition, const std::string& filenameFormat, int zoomLevels);

}  // namespace planning_map_tools
