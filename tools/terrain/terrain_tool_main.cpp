// terrain_tool: writes the terrain's binary files from grey images or simple shapes, and the demo
// terrain. Run without arguments for the usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/terrain/demo_terrain.h"
#include "tools/terrain/grey_image.h"
#include "tools/terrain/terrain_formats.h"

using namespace terrain_tools;

namespace {

// Turns one command line into one piece of terrain output. main picks a handler by the command's
// name and argument count; the heights, tiles and objects handlers check their arguments, build
// the whole field or object list in memory and only then call a writer of terrain_formats.h, so a
// bad argument or unreadable image leaves an existing output file as it was. The exit status is 0
// when done, 1 when a command failed and 2 when the command line fits no command.
const char kUsage[] =
    "usage:\n"
    "  terrain_tool demo TERRAIN_ROOT\n"
    "      writes the demo terrain into TERRAIN_ROOT/Kestrel\n"
    "  terrain_tool heights IMAGE.pgm SPACING METRES_PER_LEVEL OUT.HFD\n"
    "      a height field from a grey map: one sample per pixel, SPACING metres apart, each grey\n"
    "      level METRES_PER_LEVEL metres high; the top row of the image is the largest y\n"
    "  terrain_tool tiles IMAGE.pgm TILE_SIDE KIND OUT.TFD\n"
    "      a tile field from a grey map: one tile per pixel, its grey level the texture index;\n"
    "      KIND 0 plain, 1 noise detail, 2 the texture's height map\n"
    "  terrain_tool objects OUT.TOD OBJECT...\n"
    "      tile objects; each OBJECT is [alpha:]box:X,Y,WIDTH,DEPTH,HEIGHT,CHANCE or\n"
    "      [alpha:]tree:X,Y,RADIUS,HEIGHT,CHANCE in tile-local metres (solid unless alpha:)\n";

// Returns 1 so that a handler can report a problem and give main its exit status in one return
// statement.
int _Fail(const std::string& message) {
    std::fprintf(stderr, "terrain_tool: %s\n", message.c_str());
    return 1;
}

// Accepts the text only if strtod used all of it: "30" passes, "30m" stops at the m and fails, and
// an empty text fails because end never moves.
bool _Number(const char* text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

bool _ReadImage(const char* path, GreyImage* image) {
    std::string reason;
    if (ReadGreyImage(path, image, &reason)) return true;
    _Fail(reason);
    return false;
}

int _Heights(char** argv) {
    GreyImage image;
    double spacing, metresPerLevel;
    // The test is !(spacing > 0.0) rather than spacing <= 0.0 so that a NaN, which strtod reads
    // from "nan", is refused as well.
    if (!_Number(argv[3], &spacing) || !(spacing > 0.0) || !_Number(argv[4], &metresPerLevel))
        return _Fail("SPACING must be above 0 and METRES_PER_LEVEL a number");
    if (!_ReadImage(argv[2], &image)) return 1;
    HeightFieldData field = MakeHeightField(image.width, image.height, spacing, [&](double x, double y) {
        // Recovers the sample's column and row from its position. The half rounds to the nearest
        // index, as the division may land just below it: with a spacing of 30, column 3 lies at x
        // = 90, and 90 / 30 + 0.5 = 3.5 is cut to 3.
        int column = static_cast<int>(x / spacing + 0.5), row = static_cast<int>(y / spacing + 0.5);
        // Image rows run from the top and field rows from the smallest y, so the rows are flipped:
        // of 256 image rows, field row 0 reads image row 255.
        return image.At(column, image.height - 1 - row) * metresPerLevel;
    });
    return WriteHeightField(argv[5], field) ? 0 : _Fail(std::string("cannot write ") + argv[5]);
}

int _Tiles(char** argv) {
    GreyImage image;
    double side, kind;
    if (!_Number(argv[3], &side) || !(side > 0.0) || !_Number(argv[4], &kind) || kind < 0 || kind > 2)
        return _Fail("TILE_SIDE must be above 0 and KIND 0, 1 or 2");
    if (!_ReadImage(argv[2], &image)) return 1;
    TileFieldData field = MakeTileField(image.width, image.height, side, [&](uint32_t c, uint32_t r) {
        // The same flip of rows as in _Heights; here the indices arrive directly and need no
        // rounding.
        return MakeTile(image.At(static_cast<int>(c), image.height - 1 - static_cast<int>(r)), static_cast<uint16_t>(kind));
    });
    return WriteTileField(argv[5], field) ? 0 : _Fail(std::string("cannot write ") + argv[5]);
}

// Reads one OBJECT argument and appends the shape to the solid or the alpha list.
// "alpha:tree:5,6,2,9,80" loses its prefix first, so that the next colon is the one after the
// shape name; "tree" with its five values then goes to the alpha list.
bool _ParseObject(const char* text, TileObjectFile* objects) {
    bool alpha = std::strncmp(text, "alpha:", 6) == 0;
    if (alpha) text += 6;
    double v[6];
    int count = 0;
    const char* values = std::strchr(text, ':');
    if (!values) return false;
    std::string shape(text, values);
    for (const char* at = values + 1; *at && count < 6; ++count) {
        char* end = nullptr;
        v[count] = std::strtod(at, &end);
        if (end == at) return false;
        at = *end == ',' ? end + 1 : end;
        // A number must be followed by a comma or the end of the text.
        if (*end != ',' && *end != '\0') return false;
    }
    TileObject object;
    // The number of values must suit the shape, so a box with a missing value is refused instead
    // of being built from an unset v.
    if (shape == "box" && count == 6) {
        object = MakeBoxObject(float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]), uint32_t(v[5]));
    } else if (shape == "tree" && count == 5) {
        object = MakeTreeObject(float(v[0]), float(v[1]), float(v[2]), float(v[3]), uint32_t(v[4]));
    } else {
        return false;
    }
    (alpha ? objects->alpha : objects->solid).push_back(object);
    return true;
}

int _Objects(int argc, char** argv) {
    TileObjectFile objects;
    // The objects start at argv[3], after the output path. They keep their order within each list,
    // and the first unreadable one ends the command before anything is written.
    for (int i = 3; i < argc; ++i)
        if (!_ParseObject(argv[i], &objects)) return _Fail(std::string("cannot read the object ") + argv[i]);
    return WriteTileObjects(argv[2], objects) ? 0 : _Fail(std::string("cannot write ") + argv[2]);
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "demo" && argc == 3) {
        std::string reason;
        return WriteDemoTerrain(argv[2], &reason) ? 0 : _Fail(reason);
    }
    if (command == "heights" && argc == 6) return _Heights(argv);
    if (command == "tiles" && argc == 6) return _Tiles(argv);
    if (command == "objects" && argc >= 3) return _Objects(argc, argv);
    // Run without arguments, the usage is the requested output and goes to stdout with status 0;
    // after a wrong command line it is an error message.
    std::fputs(kUsage, argc > 1 ? stderr : stdout);
    return argc > 1 ? 2 : 0;
}
