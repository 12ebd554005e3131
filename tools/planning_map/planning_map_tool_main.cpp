// planning_map_tool: writes a terrain's planning-map pictures from its height and tile fields.
// Run without arguments for the usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/planning_map/planning_map_pictures.h"

namespace {

const char kUsage[] =
    "usage: planning_map_tool TERRAIN_FOLDER [WIDTHxHEIGHT...]\n"
    "  writes one picture per zoom level, TERRAIN_FOLDER/<name>Map1.bmp and on (the levels'\n"
    "  sizes in pixels as the menus' [MapData] Level<n>.MapWidth and MapHeight give them;\n"
    "  400x400 600x600 when none is given), and sets [Map] FilenameFormat and NumZoomLevels\n"
    "  in TERRAIN_FOLDER/<name>.ini\n";

// Reads a size such as 600x400: the first strtol stops at the x, the second starts just after it
// and has to reach the end of the text, so 600x400px is refused. The size is stored only on
// success.
bool _Size(const char* text, planning_map_tools::MapLevelSize* size) {
    char* end = nullptr;
    long width = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    long height = std::strtol(second, &end, 10);
    // A number too big for long comes back from strtol as its largest value, so the 8192 limit
    // catches it too and the casts to int below lose nothing.
    if (end == second || *end != '\0' || width < 1 || height < 1 || width > 8192 || height > 8192) return false;
    *size = {static_cast<int>(width), static_cast<int>(height)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<planning_map_tools::MapLevelSize> levels;
    // All sizes are parsed before any picture is written, so a bad argument ends the run with 2
    // and an untouched folder; 1 means the writing itself failed.
    for (int i = 2; i < argc; ++i) {
        planning_map_tools::MapLevelSize size{};
        if (!_Size(argv[i], &size)) {
            std::fprintf(stderr, "planning_map_tool: %s is not a size WIDTHxHEIGHT of 1 to 8192 pixels\n", argv[i]);
            return 2;
        }
        levels.push_back(size);
    }
    if (levels.empty()) levels = planning_map_tools::DemoMapLevels();
    std::string reason;
    if (!planning_map_tools::WritePlanningMaps(argv[1], levels, &reason)) {
        std::fprintf(stderr, "planning_map_tool: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
