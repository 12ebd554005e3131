// TER: the terrain of a flight. Lists the terrains of the data path, loads the selected one, and
// answers ground height, normal, orientation, water, line-of-sight and segment queries at once from
// memory. Coordinates are world metres, x and y horizontal, z up; a point is inside the terrain when
// 0 <= x < terGetTerrainWidth() and 0 <= y < terGetTerrainLength(), and every point query answers
// its "outside" value for any other point. All operations run on the host's thread.
#pragma once
#include <cstdint>

// One terrain of the terrain list, read directly by other libraries through terGetSelectedTerrain.
// The texts are owned by the list; null where the definition file has no value.
struct TerrainDesc {
    char* name;               // the terrain's folder name, upper case
    char* fullName;           // [Terrain] TerrainFullName, never empty
    char* folder;             // full path of the terrain's folder (Windows style)
    char* catFile;            // [Terrain] CatFile
    char* dataFile;           // [Terrain] DataFile: the terrain data INI
    char* targetFile;         // [Terrain] TargetFile
    char* targetTypeFile;     // [Terrain] TargetTypeFile
    char* movementFile;       // [Terrain] MovementFile
    char* nationsFile;        // [Terrain] NationsFile
    char* briefingText;       // [Terrain] BriefingText
    char* dogfightFile;       // [Terrain] DogfightFile
    char* environmentFile;    // [Terrain] EnvironmentFile
    char* mapFilenameFormat;  // [Map] FilenameFormat: one %d for the 1-based zoom level
    float mapWidth;           // [Map] Width, metres
    float mapHeight;          // [Map] Height, metres
    uint16_t numZoomLevels;   // [Map] NumZoomLevels
    uint16_t gridType;        // [Map] GridType: 0 NONE, 1 MGRS (also for an empty or unknown word)
    float gridScale;          // [Map] GridScale, metres, 10000 by default
    int32_t dogfightOnly;     // [Terrain] DogfightOnly
    int32_t reserved;         // always 0
    float longitude;          // [Terrain] Longitude, degrees, -96.8 by default
    float latitude;           // [Terrain] Latitude, degrees, 30.2 by default
};

// The finest detail level the terrain builds: 256 detail samples a tile side, two levels finer than
// a detail mesh with 16-bit indices draws (3). Each detail grid then holds at most 259 x 259
// floats, about 1 MB for a height-map image's four orientations; a level typed far too large once
// asked for grids of a gigabyte each.
constexpr int TERRAIN_FINEST_DETAIL_LEVEL = 5;

// What the flight session passes to terInitTerrainSystem, from its start-up file.
struct TerrainSettings {
    float horizonDistance;       // drawing distance, metres
    int32_t detailLevel;         // detail maps get 2^(detailLevel + 3) samples per tile side (1 at or below -3;
                                 // levels above TERRAIN_FINEST_DETAIL_LEVEL are built at that level)
    int32_t detailMeshSize;      // half side of the window of detailed tiles around the camera
    int32_t waterEffect;         // non-zero: water textures carry the texture's image
    int32_t detailDistanceBlend; // always 1 from the flight session: detailed tiles blend by distance
    int32_t noiseTexture;        // non-zero: the noise overlay is made (forced to 0 without detail mesh)
    int32_t landfixDensity;      // 0: no tile objects; 1 or less: object chances and buffers halved
};

// The result of terIntersectSegment.
struct SegmentHit {
    int32_t flag;      // 0 when the segment meets the ground at point, 1 when it does not
    double point[3];   // the hit point, world metres
};

// One tile of the tile field; the same 12 bytes on file and in memory (little-endian fields).
struct TileRecord {
    uint16_t texture;      // index into the terrain's texture list
    uint16_t orientation;  // 0 to 3 quarter turns of the texture and its objects
    uint16_t kind;         // 0 plain, 1 noise detail, 2 + height-map index for a height-mapped tile
    uint16_t edgeFlags;    // neighbours of another kind (low byte) and noise neighbours (high byte)
    uint8_t unused[4];     // kept and written back unchanged
};
static_assert(sizeof(TileRecord) == 12, "TileRecord is a file record of 12 bytes");

class TerrainInterface {
public:
    // Adds every sub-folder of the data path that holds "<folder>.INI" with a TerrainFullName.
    virtual void terLoadTerrainList() = 0;
    // Frees every TerrainDesc and its texts; the selection is cleared with them.
    virtual void terFreeTerrainList() = 0;
    // The folder holding one sub-folder per terrain (copied, 260 characters); null or "" gives ".\".
    virtual void terSetDataPath(const char* path) = 0;
    // Entries of the terrain list.
    virtual int terGetTerrainCount() = 0;
    // The entry's TerrainFullName; null when index is out of range. Valid until terFreeTerrainList.
    virtual const char* terGetTerrainFullName(int index) = 0;
    // The entry's name (its folder name in upper case); null when out of range.
    virtual const char* terGetTerrainName(int index) = 0;
    // Index of the first entry whose name equals name in any case; -1 when none (or name empty).
    virtual int terFindTerrain(const char* name) = 0;
    // The entry's DogfightOnly value; 0 when out of range.
    virtual int terIsDogfightOnly(int index) = 0;
    // 1 when name is listed (it becomes the selection and its catalogue archive is opened), else 0
    // with the selection unchanged. Selecting the selected terrain again reopens nothing.
    virtual int terSelectTerrain(const char* name) = 0;
    // The selected terrain's folder under the data path into out (terminated within size); 1 when
    // the folder exists, 0 when it does not or nothing is selected.
    virtual int terGetTerrainFolder(char* out, int size) = 0;
    // *out = the selected TerrainDesc (null when none); always 1. Valid until terFreeTerrainList.
    virtual int terGetSelectedTerrain(TerrainDesc** out) = 0;
    // Loads the selected terrain for a flight; 1 ok, 0 when its height or tile field did not load.
    virtual int terInitTerrainSystem(const TerrainSettings* settings) = 0;
    // Frees the flight's terrain data and releases GFX; the terrain list and selection stay.
    virtual int terExitTerrainSystem() = 0;
    // Height of the height field alone, metres, interpolated on the cell's triangles; 0 outside and
    // in the first and last row of cells.
    virtual double terGetBaseHeight(double x, double y) = 0;
    // Height of the nearest height-field sample (rounding at 0.4 of a cell); 0 outside.
    virtual double terGetSampleHeight(double x, double y) = 0;
    // The ground height, metres: height field plus the tile's detail faded toward tiles of another
    // kind; water is flat at the height field. 0 outside.
    virtual double terGetGroundHeight(double x, double y) = 0;
    // The highest ground height anywhere on the tile under the point, detail included; 0 outside.
    virtual float terGetTileHeight(double x, double y) = 0;
    // Unit normal of the ground; (0, 0, 1) outside.
    virtual void terGetGroundNormal(double x, double y, float out[3]) = 0;
    // Orientation of the ground, rows right, forward, up; identity outside.
    virtual void terGetGroundOrientation(double x, double y, float out[9]) = 0;
    // Per frame: the visible tile window and its meshes. Nothing until the terrain is drawn.
    virtual void terUpdateTerrain() = 0;
    // Queues the frame's terrain meshes for drawing. Nothing until the terrain is drawn.
    virtual void terRenderTerrain() = 0;
    // Asks the next terUpdateTerrain to rebuild the visible tiles.
    virtual void terSetTerrainFlag() = 0;
    // Draws the terrain tiles of the in-flight map. Nothing until the terrain is drawn.
    virtual void terRenderMapTiles() = 0;
    // Extent along x, metres (0 before any terrain was loaded).
    virtual float terGetTerrainWidth() = 0;
    // Extent along y, metres.
    virtual float terGetTerrainLength() = 0;
    // Height-field samples along x.
    virtual int terGetHeightGridWidth() = 0;
    // Height-field samples along y.
    virtual int terGetHeightGridLength() = 0;
    // Metres between neighbouring height-field samples.
    virtual double terGetHeightGridSpacing() = 0;
    // Tiles along x.
    virtual int terGetTileGridWidth() = 0;
    // Tiles along y.
    virtual int terGetTileGridLength() = 0;
    // Metres per tile side.
    virtual double terGetTileSize() = 0;
    // 0 when the segment meets the ground, the point in out; 1 (out->flag 1) when it does not. A
    // segment with an end outside the terrain counts as a hit at a point on its line near to.
    virtual int terIntersectSegment(const double from[3], const double to[3], SegmentHit* out) = 0;
    // 1 when the ground does not block the segment; 0 when it does or either end is outside.
    virtual int terHasLineOfSight(const double from[3], const double to[3]) = 0;
    // 1 when the point is water; 0 when dry or outside.
    virtual int terIsWater(double x, double y) = 0;
    // terGetBaseHeight served from a second slot (surface units call this one).
    virtual double terGetBaseHeight2(double x, double y) = 0;
    // Loads the named terrain's data files; build 1 also validates the tile textures and loads the
    // textures and tile objects. 1 when the height and tile fields loaded.
    virtual int terReloadTerrainData(const char* name, int build) = 0;
    // Frees the loaded terrain's data (nothing when none is loaded).
    virtual void terUnloadTerrainData() = 0;
    // Writes "<name>.HFD" and "<name>.TFD" into the current folder, each when its field has data.
    virtual void terSaveTerrainData(const char* name) = 0;
    // A new generated height field (width and length in metres) and its tile field; non-zero on
    // success. The old fields are gone even when it fails.
    virtual int terCreateHeightField(float width, float length, float spacing, float scale, float frequency) = 0;
    // Smooths the height field in place.
    virtual void terSmoothHeightGrid() = 0;
    // Replaces the height field with a copy of width x length samples (row-major); non-zero on success.
    virtual int terSetHeights(int width, int length, float spacing, float detailScale, const unsigned short* samples) = 0;
    // The height samples, row-major (index row x width + column), metres; null when none.
    virtual unsigned short* terGetHeightGrid() = 0;
    // Replaces the tile field with a copy of width x length records; non-zero on success.
    virtual int terCreateTileField(int width, int length, float tileSize, const TileRecord* records) = 0;
    // The tile records, row-major; null when none.
    virtual TileRecord* terGetTileGrid() = 0;
    // Entries of the terrain's texture list.
    virtual int terGetTextureCount() = 0;
};
