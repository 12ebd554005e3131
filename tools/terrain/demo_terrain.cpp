/*
 * Makes the demo terrain's folder: height field, tile field, tile objects, texture images, INI
 * files and planning map pictures. Heights come from formulas in map metres, with x to the east
 * and y to the north. WriteDemoTerrain samples them first, since the texture of each tile is
 * chosen from the sampled heights, and draws the planning maps last. The table kDemoAirfields ties
 * the parts together: it flattens the ground, marks the runway tiles and gives the sizes for the
 * airfield files. File names and texture numbers are repeated between the INI texts and the code
 * that writes the files, so they must be changed in step.
 */
#include "tools/terrain/demo_terrain.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/planning_map/planning_map_pictures.h"
#include "tools/terrain/bitmap_files.h"
#include "tools/terrain/demo_targets.h"
#include "tools/terrain/terrain_formats.h"

namespace terrain_tools {

namespace {

using Layout = DemoTerrainLayout;

constexpr double kPi = 3.14159265358979323846;
constexpr int kImageSide = 64;

// The order is that of the sections Texture001 to Texture005 in _DataFile, counted from 0: WATER
// is Texture001 and RUNWAY is Texture005. A new texture belongs at the end of both.
enum DemoTexture : uint16_t { WATER, SHORE, GRASS, ROCK, RUNWAY };

// Eases from 0 at edge0 to 1 at edge1 and stays flat outside them, so heights blended with it join
// without a crease. Between 0 and 600, x = 150 gives t = 0.25 and a result of about 0.16, while x
// = 300 gives 0.5. The two edges must differ, as their difference is the divisor.
double _Smoothstep(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Kestrel Field must stay first: WriteDemoTerrain takes its data file from kDemoAirfield and
// generates files for the entries from index 1 on. A height of -1 asks DemoAirfieldHeight to take
// the height of the natural ground. The last two numbers are the distances from the strip at which
// the ground stops being level and at which it is natural again. Positions, headings and file
// names are repeated in kDemoTargetAreas.
constexpr DemoAirfield kDemoAirfields[Layout::kAirfieldCount] = {
    {"Kestrel Field", "KestrelField.ini", Layout::kRunwayX, Layout::kRunwayY, 0.0, Layout::kRunwayHalfLength,
     Layout::kRunwayHalfWidth, Layout::kRunwayHeight, 100.0, 500.0},
    {"Wrenfold Field", "WrenfoldField.ini", 52000.0, 14000.0, 60.0, 1100.0, 45.0, -1.0, 200.0, 1500.0},
    {"Corvid Field", "CorvidField.ini", 60000.0, 88000.0, 20.0, 1100.0, 45.0, -1.0, 200.0, 1500.0},
    {"Ashmoor Field", "AshmoorField.ini", 92000.0, 58000.0, 135.0, 1000.0, 40.0, -1.0, 200.0, 1500.0},
};

// How far a point lies outside an airfield's runway rectangle (0 on it).
double _RunwayDistance(const DemoAirfield& airfield, double x, double y) {
    // Headings are degrees clockwise from north, while the sine and cosine take radians.
    double heading = airfield.heading * kPi / 180.0;
    double dx = x - airfield.x, dy = y - airfield.y;
    // Turns the offset into the runway's own frame. At heading 0 along is dy and across is dx; at
    // heading 90 along is dx and across is -dy.
    double along = dx * std::sin(heading) + dy * std::cos(heading);
    double across = dx * std::cos(heading) - dy * std::sin(heading);
    // Each axis counts just the part beyond the strip's half size. With half sizes 45 and 1100, a
    // point 75 across and 1140 along is 30 and 40 outside, which makes a distance of 50.
    double outsideAcross = std::max(std::fabs(across) - airfield.halfWidth, 0.0);
    double outsideAlong = std::max(std::fabs(along) - airfield.halfLength, 0.0);
    return std::hypot(outsideAcross, outsideAlong);
}

double _CoastlineShape(double y) {
    // The x of the shore at this y. The two waves together shift it by at most 500 m, so it stays
    // between 1100 and 2100 in the south. The bay adds up to 3500, reached at y = 86000, so the
    // shore then lies between 4600 and 5600.
    double waves = 1600.0 + 350.0 * std::sin(2.0 * kPi * y / 5000.0) + 150.0 * std::sin(2.0 * kPi * y / 1700.0 + 1.0);
    // North of the front the sea reaches inland into a bay.
    return waves + 3500.0 * _Smoothstep(62000.0, 86000.0, y);
}

// The ground before the airfields are cut into it.
double _NaturalHeight(double x, double y) {
    double inland = x - _CoastlineShape(y);
    // The sea is exactly 0 high, which is what _DemoTile looks for when it tells water and shore
    // from land.
    if (inland <= 0.0) return 0.0;
    // The coastal plain climbs from 0 at the shore to the runway height 600 m inland, so there is
    // no step at the water's edge.
    double plain = Layout::kRunwayHeight * _Smoothstep(0.0, 600.0, inland);
    // Beyond the first hills the land rolls between broad valleys and higher ground.
    double regional = 1.0 - 0.6 * _Smoothstep(10000.0, 18000.0, std::max(x, y)) *
                                (0.5 + 0.5 * std::sin(x / 7000.0 + 1.0) * std::sin(y / 9000.0 + 0.5));
    // Hills start 2200 m inland and have their full size from 4900 m. The wave factor runs from
    // 0.1 to 1, and regional from 0.4 to 1, so the hills add at most 380 m. While x and y are both
    // below 10000 regional is 1, so the broad valleys do not touch the country around Kestrel
    // Field.
    double hills = 380.0 * _Smoothstep(2200.0, 4900.0, inland) * regional *
                   (0.55 + 0.45 * std::sin(x / 610.0) * std::cos(y / 740.0));
    // A ridge running north and south along kRidgeX, with a bell-shaped section: 450 m to either
    // side it has about 37 percent of its crest height. The crest varies from 312 to 520 m along
    // y, and the last factor fades the ridge out between y = 10000 and 16000.
    double ridgeOffset = (x - Layout::kRidgeX) / 450.0;
    double ridge = 520.0 * std::exp(-ridgeOffset * ridgeOffset) * (0.8 + 0.2 * std::sin(y / 900.0)) *
                   (1.0 - _Smoothstep(10000.0, 16000.0, y));
    // One broad rise of 450 m centred on 78000,96000, wider from west to east than from south to
    // north.
    double highX = (x - 78000.0) / 14000.0, highY = (y - 96000.0) / 10000.0;
    double highlands = 450.0 * std::exp(-highX * highX - highY * highY);
    return plain + hills + ridge + highlands;
}

// A tile that may touch a runway (its centre within half a tile's diagonal of the strip) is plain
// runway ground, so no detail roughens a runway that crosses tile edges at an angle.
bool _OnRunwayTile(double x, double y, double side) {
    // No point of a square tile is farther from its centre than half the diagonal, so a tile whose
    // centre lies beyond that limit cannot touch the strip. For a side of 1000 m the limit is
    // about 707 m. Some tiles that merely come near the strip are taken as well.
    for (const DemoAirfield& airfield : kDemoAirfields)
        if (_RunwayDistance(airfield, x, y) < side * 0.5 * std::sqrt(2.0)) return true;
    return false;
}

// The common start positions of a dogfight over the bay.
constexpr const char* kDemoDogfight = R"(; Where dogfights over Kestrel Bay begin: map x, y of the common start position (metres). The
; host draws one; every player's aircraft then starts on a ring around it.
[StartPosition]
Position001=40000,50000
Position002=60000,45000
Position003=50000,65000
)";

bool _WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as the text has them, for some of the texts use a carriage
    // return and others a plain newline.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is called before the result of the write is looked at, so the file is closed even
    // after a short write. Its own result counts too, because buffered text may reach the disk, or
    // fail to, just then.
    return std::fclose(file) == 0 && written;
}

// A tile's texture and kind from the heights of its samples.
TileRecord _DemoTile(const HeightFieldData& heights, uint32_t column, uint32_t row) {
    // The last column and row belong to the next tile as well, so that the shared edge counts for
    // both neighbours. At the far edges of the field that extra sample does not exist, and the
    // loops' second conditions leave it out.
    uint32_t first = column * Layout::kTileSamples, last = first + Layout::kTileSamples;
    uint32_t firstRow = row * Layout::kTileSamples, lastRow = firstRow + Layout::kTileSamples;
    // The start values are the wrong way round on purpose, so that the first sample replaces both.
    uint16_t highest = 0, lowest = 65535;
    for (uint32_t r = firstRow; r <= lastRow && r < heights.length; ++r) {
        for (uint32_t c = first; c <= last && c < heights.width; ++c) {
            uint16_t h = heights.samples[size_t(r) * heights.width + c];
            highest = std::max(highest, h);
            lowest = std::min(lowest, h);
        }
    }
    double side = Layout::kTileSamples * Layout::kSpacing;
    // The tile's centre in map metres, for the test against the runways.
    double cx = (column + 0.5) * side, cy = (row + 0.5) * side;
    // Spreads the four orientations in a fixed pattern, so that equal neighbours do not show the
    // same image the same way round: tile 0,0 gets 0, tile 1,0 gets 7 % 4 = 3 and tile 0,1 gets 13
    // % 4 = 1. The same tile gets the same value in each run.
    uint16_t orientation = static_cast<uint16_t>((column * 7 + row * 13) % 4);
    // The order of these tests matters. A tile that is all sea is water, and one that is partly
    // sea is shore. The runway test comes before the rock test, so that a strip on high ground
    // keeps its runway texture. The second argument is 2 for the two textures with a HeightMap in
    // _DataFile, 1 for grass, which has the object textures, and 0 for the plain ones.
    if (highest == 0) return MakeTile(WATER, 0, orientation);
    if (lowest == 0) return MakeTile(SHORE, 2, orientation);
    // The orientation is fixed at 0 here, so neighbouring runway tiles all lie the same way round.
    if (_OnRunwayTile(cx, cy, side)) return MakeTile(RUNWAY, 0, 0);
    if (highest > 300) return MakeTile(ROCK, 2, orientation);
    return MakeTile(GRASS, 1, orientation);
}

// Scales red, green and blue separately and drops fractions: 0x1A4073 at 0.9 becomes 0x173967, as
// 26, 64 and 115 turn into 23, 57 and 103. Without the clamp, a factor above 1 could push a
// channel past 255 and into the bits of its neighbour.
uint32_t _Shade(uint32_t rgb, double factor) {
    auto channel = [&](int shift) {
        double value = ((rgb >> shift) & 0xFF) * factor;
        return static_cast<uint32_t>(std::clamp(value, 0.0, 255.0)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// A texture image: a base colour with a soft pattern so tiles are told apart when drawn.
std::vector<uint8_t> _TextureImage(uint32_t colour, double waves) {
    return EncodeColourBitmap(kImageSide, kImageSide, MakeColourImage(kImageSide, kImageSide, [&](int x, int y) {
        // The pattern stays within -1.5 and 1.5, so the factor below lies between 0.78 and 1.02
        // and the image keeps close to its base colour. A larger waves value makes the pattern
        // finer, as it is the angle in radians from one pixel to the next.
        double pattern = std::sin(x * waves) * std::cos(y * waves * 1.3) + 0.5 * std::sin((x + 2 * y) * waves * 2.1);
        return _Shade(colour, 0.9 + 0.08 * pattern);
    }));
}

// The file that names all the others, so the names here must be those under which WriteDemoTerrain
// writes them. Text beyond the buffer's 1023 characters would be cut off without notice, so
// enlarge the buffer when adding much.
std::string _DefinitionFile() {
    char text[1024];
    // The %g format prints six significant digits: a map side of 100000 comes out in full, but
    // 1000000 would appear as 1e+06.
    std::snprintf(text, sizeof text,
                  "; The demo terrain: sea to the west, Kestrel Field on the coastal plain, hills and a ridge east,\r\n"
                  "; highlands in the north-east and an airfield in each corner of the land.\r\n"
                  "[Terrain]\r\n"
                  "TerrainFullName=%s\r\n"
                  "DataFile=KestrelData.ini\r\n"
                  "TargetFile=KestrelTargets.ini\r\n"
                  "TargetTypeFile=KestrelTargetTypes.ini\r\n"
                  "MovementFile=KestrelMovement.ini\r\n"
                  "NationsFile=KestrelNations.ini\r\n"
                  "DogfightFile=KestrelDogfight.ini\r\n"
                  "Longitude=-4.2\r\n"
                  "Latitude=57.6\r\n"
                  "\r\n"
                  "[Map]\r\n"
                  "Width=%g\r\n"
                  "Height=%g\r\n"
                  "NumZoomLevels=0\r\n"
                  "GridType=NONE\r\n"
                  "GridScale=10000\r\n",
                  Layout::kFullName, Layout::kSamples * Layout::kSpacing, Layout::kSamples * Layout::kSpacing);
    return text;
}

// The texture sections are numbered in the order of DemoTexture, and their bitmap names must match
// the list in WriteDemoTerrain. The Color of each is the base colour given to _TextureImage there,
// as fractions: water is 0x1A4073, and 26, 64 and 115 over 255 give 0.10,0.25,0.45. The material
// keys near the top name the material sections further down.
std::string _DataFile() {
    // This text is not passed through a printf call here. The %s marks in the briefing sentences
    // are part of the file and reach it unchanged, so they must not be filled in or doubled.
    return "; Kestrel Bay: mesh sizes, height offsets, detail and the five textures.\r\n"
           "[TerrainMesh]\r\n"
           "TextureThreshold=0.05\r\n"
           "LowDetailMeshThreshold=0.025\r\n"
           "MedDetailMeshThreshold=0.0125\r\n"
           "TileToHeightGridRatio=4\r\n"
           "RenderMeshVertexCount=16384\r\n"
           "RenderMeshIndexCount=49152\r\n"
           "SolidObjectVertexCount=1024\r\n"
           "SolidObjectIndexCount=3072\r\n"
           "AlphaObjectVertexCount=256\r\n"
           "AlphaObjectIndexCount=768\r\n"
           "NormalTextureMaterial=GroundMaterial\r\n"
           "WaterTextureMaterial=WaterMaterial\r\n"
           "SolidObjectTextureMaterial=SolidObjectMaterial\r\n"
           "AlphaObjectTextureMaterial=AlphaObjectMaterial\r\n"
           "\r\n"
           "[HeightOffset]\r\n"
           "NonTexturedMesh=-10.0\r\n"
           "TexturedMesh=-5.0\r\n"
           "\r\n"
           "[HeightField]\r\n"
           "DetailScale=4.0\r\n"
           "DetailFrequency=0.5\r\n"
           "MaxHeight=1000\r\n"
           "MinHeight=0\r\n"
           "\r\n"
           "[NoiseTexture]\r\n"
           "StartFadeDistance=200\r\n"
           "EndFadeDistance=250\r\n"
           "Size=128\r\n"
           "MinColor=204\r\n"
           "MaxColor=255\r\n"
           "Frequency=0.5\r\n"
           "ResolutionFactor=4\r\n"
           "NoiseTextureMaterial=NoiseMaterial\r\n"
           "\r\n"
           "; The ground lit by the sun, each tile's image in the first stage.\r\n"
           "[GroundMaterial]\r\n"
           "LightEnabled=TRUE\r\n"
           "FogEnabled=TRUE\r\n"
           "DepthBufferCheck=TRUE\r\n"
           "DepthBufferWrite=TRUE\r\n"
           "AmbientColor=1,1,1\r\n"
           "DiffuseColor=1,1,1\r\n"
           "CullMode=NO_CULL\r\n"
           "BlendOp=ONE\r\n"
           "NumTextureStages=1\r\n"
           "TextureStage[01].FilterEnabled=TRUE\r\n"
           "TextureStage[01].MipMap=TRUE\r\n"
           "TextureStage[01].TileU=TRUE\r\n"
           "TextureStage[01].TileV=TRUE\r\n"
           "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\r\n"
           "TextureStage[01].StageAlphaOp=DIFFUSE\r\n"
           "\r\n"
           "; The sea's surface over the sea bed, half transparent.\r\n"
           "[WaterMaterial]\r\n"
           "LightEnabled=TRUE\r\n"
           "FogEnabled=TRUE\r\n"
           "DepthBufferCheck=TRUE\r\n"
           "DepthBufferWrite=FALSE\r\n"
           "AmbientColor=0.6,0.7,0.8\r\n"
           "DiffuseColor=0.6,0.7,0.8\r\n"
           "Transparency=0.5\r\n"
           "ZBufferOffset=1\r\n"
           "CullMode=NO_CULL\r\n"
           "BlendOp=BLEND_SRC_ALPHA\r\n"
           "NumTextureStages=1\r\n"
           "TextureStage[01].FilterEnabled=TRUE\r\n"
           "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\r\n"
           "TextureStage[01].StageAlphaOp=DIFFUSE\r\n"
           "\r\n"
           "[SolidObjectMaterial]\r\n"
           "LightEnabled=TRUE\r\n"
           "FogEnabled=TRUE\r\n"
           "DepthBufferCheck=TRUE\r\n"
           "DepthBufferWrite=TRUE\r\n"
           "AmbientColor=1,1,1\r\n"
           "DiffuseColor=1,1,1\r\n"
           "CullMode=NO_CULL\r\n"
           "BlendOp=ONE\r\n"
           "NumTextureStages=1\r\n"
           "TextureStage[01].FilterEnabled=TRUE\r\n"
           "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\r\n"
           "TextureStage[01].StageAlphaOp=DIFFUSE\r\n"
           "\r\n"
           "; Leaves: pixels of low alpha are not drawn.\r\n"
           "[AlphaObjectMaterial]\r\n"
           "LightEnabled=TRUE\r\n"
           "FogEnabled=TRUE\r\n"
           "DepthBufferCheck=TRUE\r\n"
           "DepthBufferWrite=TRUE\r\n"
           "AlphaTestEnabled=TRUE\r\n"
           "AmbientColor=1,1,1\r\n"
           "DiffuseColor=1,1,1\r\n"
           "CullMode=NO_CULL\r\n"
           "BlendOp=BLEND_SRC_ALPHA\r\n"
           "NumTextureStages=1\r\n"
           "TextureStage[01].FilterEnabled=TRUE\r\n"
           "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\r\n"
           "TextureStage[01].StageAlphaOp=TEXTURE\r\n"
           "\r\n"
           "; The noise overlay darkens the ground beneath it a little (to 80 to 100 percent of its light), and\r\n"
           "; fades out by its vertex colours: the ground is multiplied by one less the overlay's colour, so a\r\n"
           "; colour faded to nought leaves it as it is. Its fade ends within the cells it covers.\r\n"
           "[NoiseMaterial]\r\n"
           "LightEnabled=FALSE\r\n"
           "FogEnabled=FALSE\r\n"
           "DepthBufferCheck=TRUE\r\n"
           "DepthBufferWrite=FALSE\r\n"
           "RenderedInOrder=TRUE\r\n"
           "ZBufferOffset=2\r\n"
           "CullMode=NO_CULL\r\n"
           "BlendOp=MODULATE_INV_SRC\r\n"
           "NumTextureStages=1\r\n"
           "TextureStage[01].FilterEnabled=TRUE\r\n"
           "TextureStage[01].TileU=TRUE\r\n"
           "TextureStage[01].TileV=TRUE\r\n"
           "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\r\n"
           "TextureStage[01].StageAlphaOp=DIFFUSE\r\n"
           "\r\n"
           "[Texture001]\r\n"
           "Filename=water.bmp\r\n"
           "HasWater=2\r\n"
           "Color=0.10,0.25,0.45\r\n"
           "\r\n"
           "[Texture002]\r\n"
           "Filename=shore.bmp\r\n"
           "HasWater=1\r\n"
           "Color=0.76,0.70,0.50\r\n"
           "HeightMap=shore_heights.bmp\r\n"
           "HeightMapScale=16\r\n"
           "\r\n"
           "[Texture003]\r\n"
           "Filename=grass.bmp\r\n"
           "Color=0.30,0.50,0.20\r\n"
           "SolidObjectTexture=trees.bmp\r\n"
           "AlphaObjectTexture=bushes.bmp\r\n"
           "\r\n"
           "[Texture004]\r\n"
           "Filename=rock.bmp\r\n"
           "Color=0.45,0.42,0.40\r\n"
           "HeightMap=rock_heights.bmp\r\n"
           "HeightMapScale=24\r\n"
           "\r\n"
           "[Texture005]\r\n"
           "Filename=runway.bmp\r\n"
           "Color=0.35,0.35,0.35\r\n"
           "\r\n"
           "; The briefing's signal: sender, addressee (squadron, base) and the situation sentences.\r\n"
           "[HEADER]\r\n"
           "From=FROM: KESTREL SECTOR OPERATIONS\r\n"
           "To=TO: %s, %s\r\n"
           "\r\n"
           "[SITUATION]\r\n"
           "Base=Southland has massed aircraft on its side of the bay.\r\n"
           "Default=%s will keep its sector of the valley clear of the enemy.\r\n"
           "CAS=%s will fly in support of the troops on the ground.\r\n"
           "FriendlyOffensive1=%s is moving up on %s.\r\n"
           "EnemyOffensive2=The enemy is pressing %s hard.\r\n"
           "\r\n"
           "[DefaultUnitNames]\r\n"
           "FriendlyGround=2nd Heath Rifles\r\n";
}

// An airfield's data file in the frame of its runway, made from the runway's size: touchdown and
// take-off points near each end, four parking places beside the tail, four taxi points at each
// end, edge lights every 400 m and approach lights before the tail.
std::string _AirfieldFile(const DemoAirfield& airfield) {
    std::string text;
    // Appends one line to the text. Without values the format is added as it is, so a percent sign
    // in such a line would stay as written; with values it is formatted first. Lines end in a
    // plain newline, as in the raw texts of the other target files.
    auto line = [&](const char* format, auto... values) {
        if constexpr (sizeof...(values) == 0) {
            text += format;
        } else {
            // A formatted line longer than 159 characters would be cut here.
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, format, values...);
            text += buffer;
        }
        text += "\n";
    };
    // Fractions are dropped, and all positions below are worked out in whole metres. For Corvid
    // Field the values are 1100 and 45, both of them half sizes, and they go into Length and Width
    // as such, just as in kDemoAirfield.
    int length = static_cast<int>(airfield.halfLength), width = static_cast<int>(airfield.halfWidth);
    line("; %s in the frame of its runway: x across it, y along it. Generated from the runway's size.", airfield.areaName);
    line("[Runway001]");
    line("Heading=0");
    line("Length=%d", length);
    line("Width=%d", width);
    line("Offset=0,0");
    // For a half length of 1100 the touchdown points are at 800 and -800 and the take-off points
    // at 1050 and -1050.
    line("TouchDownHead=0,%d", length - 300);
    line("TouchDownTail=0,%d", -(length - 300));
    line("TakeOffHead=0,%d", length - 50);
    line("TakeOffTail=0,%d", -(length - 50));
    for (int i = 1; i <= 4; ++i) {
        line("Parking[%02d].Heading=270", i);
        // The places stand in a row 40 m apart, 120 m beyond the strip's edge. The minus sign
        // applies before the division, so for 1100 and 45 they are at x = 165 and y = -550, -510,
        // -470 and -430.
        line("Parking[%02d].Offset=%d,%d", i, width + 120, -length / 2 + 40 * (i - 1));
    }
    for (int i = 1; i <= 4; ++i) {
        line("TaxiTail[%02d].Heading=0", i);
        // The first spot is level with the take-off point and the others follow at 40 m steps
        // towards the middle: for 1100 they are at -1050, -1010, -970 and -930.
        line("TaxiTail[%02d].Offset=%d,%d", i, width / 2, -(length - 50) + 40 * (i - 1));
    }
    for (int i = 1; i <= 4; ++i) {
        line("TaxiHead[%02d].Heading=180", i);
        // The mirror image of the tail's spots. The change of sign in x keeps them on the right of
        // an aircraft that takes off from this end on heading 180.
        line("TaxiHead[%02d].Offset=%d,%d", i, -width / 2, (length - 50) - 40 * (i - 1));
    }
    line("");
    line("[LightSet001]");
    line("LightOn=0.4");
    line("Color=1,0.9,0.6");
    line("Material=RunwayLight");
    line("Height=1");
    line("Size=1.2");
    line("Prefix=Edge");
    // The count runs on over both sides, so no key is used twice: a half length of 1100 gives
    // Edge01 to Edge05 on the left and Edge06 to Edge10 on the right.
    int light = 0;
    for (int side = -1; side <= 1; side += 2)
        for (int y = -(length / 400) * 400; y <= length; y += 400) line("Edge%02d=%d,%d", ++light, side * (width + 2), y);
    line("");
    line("[LightSet002]");
    line("LightOn=0.4");
    line("Color=1,1,1");
    line("Material=RunwayLight");
    line("Height=2");
    line("Size=1.5");
    line("Directional=TRUE");
    line("Direction=180");
    line("Prefix=Approach");
    // For a half length of 1100 the lights are at -1250, -1350 and -1450, the first of them 150 m
    // before the strip's tail end.
    for (int i = 1; i <= 3; ++i) line("Approach%02d=0,%d", i, -length - 50 - 100 * i);
    line("");
    line("[RunwayLight]");
    line("LightEnabled=FALSE");
    line("DepthBufferCheck=TRUE");
    line("DepthBufferWrite=FALSE");
    return text;
}

// Fills two lists: the solid one is drawn with trees.bmp and the alpha one with bushes.bmp, by the
// two object texture keys of the grass section in _DataFile. Positions are fractions of the tile's
// side, so they move with the tile size.
TileObjectFile _GrassObjects() {
    TileObjectFile objects;
    double side = Layout::kTileSamples * Layout::kSpacing;
    // A copse of trees in each quarter of a grass tile, each standing on about a third of tiles.
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the west or east half and the quotient the south or north half: i =
        // 0 to 3 gives 0.25,0.25, then 0.75,0.25, then 0.25,0.75 and 0.75,0.75 of the side.
        float x = static_cast<float>(side * (0.25 + 0.5 * (i % 2)));
        float y = static_cast<float>(side * (0.25 + 0.5 * (i / 2)));
        objects.solid.push_back(MakeTreeObject(x, y, 3.0f, 11.0f + 2.0f * i, 35));
    }
    objects.solid.push_back(MakeBoxObject(static_cast<float>(side * 0.5), static_cast<float>(side * 0.6), 8.0f, 6.0f, 4.0f, 5));
    objects.alpha.push_back(MakeTreeObject(static_cast<float>(side * 0.4), static_cast<float>(side * 0.3), 1.5f, 2.0f, 50));
    return objects;
}

}  // namespace

// An index out of range is clamped instead of refused: -1 gives Kestrel Field, and one past the
// end gives the last airfield. The reference points into a constant table and stays valid for the
// whole run.
const DemoAirfield& DemoAirfieldAt(int index) {
    return kDemoAirfields[std::clamp(index, 0, Layout::kAirfieldCount - 1)];
}

// A height of 0 or more is used as given; a negative one means the natural ground at the runway's
// centre, rounded to a whole metre. This has to ask _NaturalHeight and not DemoTerrainHeight,
// which calls this function and would recurse without end.
double DemoAirfieldHeight(const DemoAirfield& airfield) {
    return airfield.height >= 0.0 ? airfield.height : std::round(_NaturalHeight(airfield.x, airfield.y));
}

double DemoCoastline(double y) { return _CoastlineShape(y); }

double DemoTerrainHeight(double x, double y) {
    double height = _NaturalHeight(x, y);
    // Tested before the airfields are applied, so that ground eased towards a runway near the
    // coast cannot lift the sea bed and turn water into land.
    if (x - DemoCoastline(y) <= 0.0) return 0.0;
    // Each runway strip is flat, and the ground around it eases into it.
    for (const DemoAirfield& airfield : kDemoAirfields) {
        double outside = _RunwayDistance(airfield, x, y);
        // Beyond easeEnd an airfield has no influence. Leaving early also spares the work of
        // finding its height for most points of the map.
        if (outside >= airfield.easeEnd) continue;
        // The weight is 1 up to flatMargin and falls to 0 at easeEnd. With 200 and 1500, a point
        // 850 m outside the strip is halfway, and its height is the mean of the natural ground and
        // the runway. Where two airfields' reaches overlapped, the later one in the table would be
        // blended over the result of the earlier.
        double flatten = 1.0 - _Smoothstep(airfield.flatMargin, airfield.easeEnd, outside);
        height += (DemoAirfieldHeight(airfield) - height) * flatten;
    }
    return height;
}

// Returns false at the first file that cannot be written and says which in reason, which must
// therefore not be null. Files written before that stay on disk; those that already exist are
// replaced.
bool WriteDemoTerrain(const std::string& terrainRoot, std::string* reason) {
    std::string folder = terrainRoot + "/" + Layout::kFolder;
    // The results are ignored because mkdir also fails when the folder is already there, which is
    // normal on a second run. A folder that could not be made shows up at the first file written.
    // Each call makes one level, so the parent of terrainRoot must exist.
    mkdir(terrainRoot.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    auto path = [&](const char* name) { return folder + "/" + name; };

    // Has to come before the tile field, whose callback reads these samples through a reference.
    HeightFieldData heights = MakeHeightField(Layout::kSamples, Layout::kSamples, Layout::kSpacing, DemoTerrainHeight);
    // A whole-number division: kSamples should be a multiple of kTileSamples, or the samples left
    // over get no tile.
    uint32_t tiles = Layout::kSamples / Layout::kTileSamples;
    TileFieldData tileField = MakeTileField(tiles, tiles, Layout::kTileSamples * Layout::kSpacing,
                                            [&](uint32_t c, uint32_t r) { return _DemoTile(heights, c, r); });

    auto shore = MakePaletteImage(kImageSide, kImageSide, [](int x, int y) {
        // Ripples around the tile's middle: pools where the index falls below 64 are water.
        double r = std::hypot(x - kImageSide / 2.0, y - kImageSide / 2.0);
        // The index runs between 40 and 100: it is 100 in the middle, falls to 40 about 9 pixels
        // out and is back at 100 about 18 pixels out, so the pools form rings.
        return static_cast<uint8_t>(std::lround(70.0 + 30.0 * std::cos(r * 0.35)));
    });
    auto rock = MakePaletteImage(kImageSide, kImageSide, [](int x, int y) {
        // The index runs from 64 to 124, so the rock image does not fall below the limit of 64
        // under which the shore image has its pools.
        return static_cast<uint8_t>(std::lround(64.0 + 60.0 * (0.5 + 0.5 * std::sin(x * 0.4) * std::cos(y * 0.3))));
    });

    struct File {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // All the binary files are made in memory before the first is written. The image names are the
    // ones that _DataFile refers to, and the colours are those of its Color keys.
    std::vector<File> files = {
        {"Kestrel.hfd", EncodeHeightField(heights)},
        {"Kestrel.tfd", EncodeTileField(tileField)},
        {"grass.tod", EncodeTileObjects(_GrassObjects())},
        {"shore_heights.bmp", EncodePaletteBitmap(kImageSide, kImageSide, shore)},
        {"rock_heights.bmp", EncodePaletteBitmap(kImageSide, kImageSide, rock)},
        {"water.bmp", _TextureImage(0x1A4073, 0.3)},
        {"shore.bmp", _TextureImage(0xC2B280, 0.5)},
        {"grass.bmp", _TextureImage(0x4D8033, 0.7)},
        {"rock.bmp", _TextureImage(0x736B66, 0.9)},
        {"runway.bmp", _TextureImage(0x595959, 0.1)},
        {"trees.bmp", _TextureImage(0x2E5A1F, 1.1)},
        {"bushes.bmp", _TextureImage(0x5C7A2E, 1.3)},
    };
    for (const File& file : files) {
        if (!WriteBytes(path(file.name), file.bytes)) {
            *reason = "cannot write " + path(file.name);
            return false;
        }
    }
    // If the first file fails the second is not tried, and the message names the folder because
    // either may be the cause.
    if (!_WriteText(path("Kestrel.ini"), _DefinitionFile()) || !_WriteText(path("KestrelData.ini"), _DataFile())) {
        *reason = "cannot write the INI files in " + folder;
        return false;
    }
    // Pairs of file name and text. Apart from KestrelField.ini, which kDemoTargetAreas and
    // kDemoAirfields name, the names are those that _DefinitionFile lists.
    const char* const targetFiles[][2] = {{"KestrelTargetTypes.ini", kDemoTargetTypes},
                                          {"KestrelTargets.ini", kDemoTargetAreas},
                                          {"KestrelField.ini", kDemoAirfield},
                                          {"KestrelMovement.ini", kDemoMovement},
                                          {"KestrelNations.ini", kDemoNations},
                                          {"KestrelDogfight.ini", kDemoDogfight}};
    for (const auto& file : targetFiles) {
        if (!_WriteText(path(file[0]), file[1])) {
            *reason = "cannot write " + path(file[0]);
            return false;
        }
    }
    // Starts at 1 because entry 0 is Kestrel Field, whose file was written in the loop above.
    // Starting at 0 would replace it with a generated one that lacks the cross runway.
    for (int i = 1; i < Layout::kAirfieldCount; ++i) {
        const DemoAirfield& airfield = kDemoAirfields[i];
        if (!_WriteText(path(airfield.dataFile), _AirfieldFile(airfield))) {
            *reason = "cannot write " + path(airfield.dataFile);
            return false;
        }
    }
    // The planning map's pictures, drawn from the fields just written.
    return planning_map_tools::WritePlanningMaps(folder, planning_map_tools::DemoMapLevels(), reason);
}

}  // namespace terrain_tools
