/*
 * Plays the terrain for tests without holding any terrain data. Each method first records its name
 * and arguments, then returns a configured answer or a fixed result, so a call is in the log even
 * when it reports failure. The answers are found by a string key, and coordinates, indexes and
 * names do not influence them. Beyond the log and answers, the state is selected and hitPoint,
 * which a test sets and the methods read, and settings, which terInitTerrainSystem writes.
 */
#include "tests/support/fake_ter.h"

#include "core/strings.h"

void FakeTerrain::terLoadTerrainList() { log.Record("terLoadTerrainList"); }
void FakeTerrain::terFreeTerrainList() { log.Record("terFreeTerrainList"); }
void FakeTerrain::terSetDataPath(const char* path) { log.Record("terSetDataPath", path); }

int FakeTerrain::terGetTerrainCount() {
    log.Record("terGetTerrainCount");
    return answers.Next<int>("terGetTerrainCount", 0);
}

const char* FakeTerrain::terGetTerrainFullName(int index) {
    log.Record("terGetTerrainFullName", index);
    // Without a configured answer the name is null, whatever the index, so a caller that walks the
    // list needs a terrain count and names that agree.
    return answers.Next<const char*>("terGetTerrainFullName", nullptr);
}

const char* FakeTerrain::terGetTerrainName(int index) {
    log.Record("terGetTerrainName", index);
    return answers.Next<const char*>("terGetTerrainName", nullptr);
}

int FakeTerrain::terFindTerrain(const char* name) {
    log.Record("terFindTerrain", name);
    return answers.Next<int>("terFindTerrain", -1);
}

int FakeTerrain::terIsDogfightOnly(int index) {
    log.Record("terIsDogfightOnly", index);
    return answers.Next<int>("terIsDogfightOnly", 0);
}

// Answers success by default but leaves the selected field alone: what terGetSelectedTerrain hands
// out changes only when the test assigns that field.
int FakeTerrain::terSelectTerrain(const char* name) {
    log.Record("terSelectTerrain", name);
    return answers.Next<int>("terSelectTerrain", 1);
}

// The configured answer is the folder text, not the return value; the 1 or 0 returned follows from
// whether there is a text.
int FakeTerrain::terGetTerrainFolder(char* out, int size) {
    log.Record("terGetTerrainFolder", out, size);
    const char* folder = answers.Next<const char*>("terGetTerrainFolder", nullptr);
    // With no folder configured, out is left as the caller had it, so the caller must look at the
    // result before reading the buffer. An empty but non-null text still counts as a folder and
    // gives 1.
    if (!folder) return 0;
    StrCopy(out, folder, size);
    return 1;
}

// Reports 1 even while selected is null, so a caller has to check the pointer it receives as well
// as the result. The description stays the test's own; only its address is handed out.
int FakeTerrain::terGetSelectedTerrain(TerrainDesc** out) {
    log.Record("terGetSelectedTerrain", out);
    if (out) *out = selected;
    return 1;
}

int FakeTerrain::terInitTerrainSystem(const TerrainSettings* settings) {
    log.Record("terInitTerrainSystem", settings);
    // The parameter hides the field of the same name, hence this->. The struct is copied, so a
    // test can inspect it after the caller's own is gone, and it is stored before the answer is
    // drawn, so it is kept even when the configured answer is a failure.
    this->settings = settings ? *settings : TerrainSettings{};
    return answers.Next<int>("terInitTerrainSystem", 1);
}

int FakeTerrain::terExitTerrainSystem() {
    log.Record("terExitTerrainSystem");
    return answers.Next<int>("terExitTerrainSystem", 1);
}

// The ground is the same at every point as far as the fake is concerned: x and y reach the log but
// do not choose the answer. The other height queries work alike, each under its own key, so a test
// can give them differing heights.
double FakeTerrain::terGetBaseHeight(double x, double y) {
    log.Record("terGetBaseHeight", x, y);
    return answers.Next<double>("terGetBaseHeight", 0.0);
}

double FakeTerrain::terGetSampleHeight(double x, double y) {
    log.Record("terGetSampleHeight", x, y);
    return answers.Next<double>("terGetSampleHeight", 0.0);
}

double FakeTerrain::terGetGroundHeight(double x, double y) {
    log.Record("terGetGroundHeight", x, y);
    return answers.Next<double>("terGetGroundHeight", 0.0);
}

float FakeTerrain::terGetTileHeight(double x, double y) {
    log.Record("terGetTileHeight", x, y);
    return answers.Next<float>("terGetTileHeight", 0.0f);
}

void FakeTerrain::terGetGroundNormal(double x, double y, float out[3]) {
    log.Record("terGetGroundNormal", x, y, out);
    // The call is already logged here, so a null out is still visible to the test and merely skips
    // the write.
    if (!out) return;
    out[0] = out[1] = 0.0f;
    out[2] = 1.0f;
}

void FakeTerrain::terGetGroundOrientation(double x, double y, float out[9]) {
    log.Record("terGetGroundOrientation", x, y, out);
    if (!out) return;
    // In a 3 by 3 matrix stored row by row the diagonal sits at indexes 0, 4 and 8, the multiples
    // of 4 below 9; these become 1 and the other six 0.
    for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void FakeTerrain::terUpdateTerrain() { log.Record("terUpdateTerrain"); }
void FakeTerrain::terRenderTerrain() { log.Record("terRenderTerrain"); }
void FakeTerrain::terSetTerrainFlag() { log.Record("terSetTerrainFlag"); }
void FakeTerrain::terRenderMapTiles() { log.Record("terRenderMapTiles"); }

float FakeTerrain::terGetTerrainWidth() {
    log.Record("terGetTerrainWidth");
    return answers.Next<float>("terGetTerrainWidth", 0.0f);
}

float FakeTerrain::terGetTerrainLength() {
    log.Record("terGetTerrainLength");
    return answers.Next<float>("terGetTerrainLength", 0.0f);
}

int FakeTerrain::terGetHeightGridWidth() {
    log.Record("terGetHeightGridWidth");
    return answers.Next<int>("terGetHeightGridWidth", 0);
}

int FakeTerrain::terGetHeightGridLength() {
    log.Record("terGetHeightGridLength");
    return answers.Next<int>("terGetHeightGridLength", 0);
}

double FakeTerrain::terGetHeightGridSpacing() {
    log.Record("terGetHeightGridSpacing");
    return answers.Next<double>("terGetHeightGridSpacing", 0.0);
}

int FakeTerrain::terGetTileGridWidth() {
    log.Record("terGetTileGridWidth");
    return answers.Next<int>("terGetTileGridWidth", 0);
}

int FakeTerrain::terGetTileGridLength() {
    log.Record("terGetTileGridLength");
    return answers.Next<int>("terGetTileGridLength", 0);
}

double FakeTerrain::terGetTileSize() {
    log.Record("terGetTileSize");
    return answers.Next<double>("terGetTileSize", 0.0);
}

// An answer of 0 means the segment struck something and any other value means it ran clear. For a
// segment ending at (10, 20, 0), the default 1 stores flag 1 and point (10, 20, 0); an answer of 0
// with hitPoint (5, 10, 3) stores flag 0 and point (5, 10, 3). The point is not tested for lying
// on the segment, so the test must choose a sensible one.
int FakeTerrain::terIntersectSegment(const double from[3], const double to[3], SegmentHit* out) {
    log.Record("terIntersectSegment", from, to, out);
    // Drawn once and kept, so that the flag in out and the returned value agree.
    int result = answers.Next<int>("terIntersectSegment", 1);
    if (out) {
        out->flag = result;
        // A clear segment reports its far end, or the origin when to is null.
        for (int i = 0; i < 3; ++i) out->point[i] = result ? (to ? to[i] : 0.0) : hitPoint[i];
    }
    return result;
}

int FakeTerrain::terHasLineOfSight(const double from[3], const double to[3]) {
    log.Record("terHasLineOfSight", from, to);
    return answers.Next<int>("terHasLineOfSight", 1);
}

int FakeTerrain::terIsWater(double x, double y) {
    log.Record("terIsWater", x, y);
    return answers.Next<int>("terIsWater", 0);
}

// Logs under its own name but draws its answer under the key of terGetBaseHeight, so a test
// configures both through that one key and tells them apart only in the log.
double FakeTerrain::terGetBaseHeight2(double x, double y) {
    log.Record("terGetBaseHeight2", x, y);
    return answers.Next<double>("terGetBaseHeight", 0.0);
}

int FakeTerrain::terReloadTerrainData(const char* name, int build) {
    log.Record("terReloadTerrainData", name, build);
    return answers.Next<int>("terReloadTerrainData", 1);
}

void FakeTerrain::terUnloadTerrainData() { log.Record("terUnloadTerrainData"); }
void FakeTerrain::terSaveTerrainData(const char* name) { log.Record("terSaveTerrainData", name); }

int FakeTerrain::terCreateHeightField(float width, float length, float spacing, float scale, float frequency) {
    log.Record("terCreateHeightField", width, length, spacing, scale, frequency);
    return answers.Next<int>("terCreateHeightField", 1);
}

void FakeTerrain::terSmoothHeightGrid() { log.Record("terSmoothHeightGrid"); }

// The samples and sizes are not stored in any field of the fake: terGetHeightGrid and the grid
// size queries keep giving their own configured answers afterwards. The same holds for
// terCreateTileField and terGetTileGrid.
int FakeTerrain::terSetHeights(int width, int length, float spacing, float detailScale, const unsigned short* samples) {
    log.Record("terSetHeights", width, length, spacing, detailScale, samples);
    return answers.Next<int>("terSetHeights", 1);
}

unsigned short* FakeTerrain::terGetHeightGrid() {
    log.Record("terGetHeightGrid");
    // The pointer comes straight from the test, which must keep the grid alive and make it as
    // large as the sizes it configures; the fake allocates nothing.
    return answers.Next<unsigned short*>("terGetHeightGrid", nullptr);
}

int FakeTerrain::terCreateTileField(int width, int length, float tileSize, const TileRecord* records) {
    log.Record("terCreateTileField", width, length, tileSize, records);
    return answers.Next<int>("terCreateTileField", 1);
}

TileRecord* FakeTerrain::terGetTileGrid() {
    log.Record("terGetTileGrid");
    return answers.Next<TileRecord*>("terGetTileGrid", nullptr);
}

int FakeTerrain::terGetTextureCount() {
    log.Record("terGetTextureCount");
    return answers.Next<int>("terGetTextureCount", 0);
}
