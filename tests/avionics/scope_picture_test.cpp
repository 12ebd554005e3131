// The scope as the cockpit sees it: Renderworks loaded into the host beside Avionics draws the
// radar picture (blips, a lock's gate and aim dot, over the background) into the scope's render
// target, shown on screen and read back from a screenshot; and the green picture itself, read
// from the plain texture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interfaces/font.h"
#include "interfaces/gfx.h"
#include "interfaces/registry.h"
#include "tests/avionics/avionics_fixture.h"
#include "tests/support/bmp_pixels.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

const char* const SCOPE_DATA_DISPLAY =
    "[RadarDisplay]\nTargetStrobeSize=0.1\nTargetFadeTime=4\n";

// The screenshot's pixels, read by the tests' one BMP reader.
struct Screenshot {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    bool Read(const std::string& file) {
        pixels = ReadBmpPixels(file, &width, &height);
        return !pixels.empty();
    }
    // b, g, r of the pixel at (x, y) from the top.
    std::array<int, 3> At(int x, int y) const {
        uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF)};
    }
    int MaxGreen(int x0, int y0, int x1, int y1) const { return MaxOf(1, x0, y0, x1, y1); }
    int MaxRed(int x0, int y0, int x1, int y1) const { return MaxOf(2, x0, y0, x1, y1); }
    int MaxOf(int channel, int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) best = At(x, y)[channel] > best ? At(x, y)[channel] : best;
        return best;
    }
};

// A picture of one opaque colour, a 32-bit uncompressed TGA: white, a symbol drawn with it shows
// as its quad.
void _ScopeWriteTga(const std::string& file, int width, int height, unsigned char red = 255, unsigned char green = 255,
                    unsigned char blue = 255) {
    std::ofstream out(file, std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(width), 0,
                                      static_cast<unsigned char>(height), 0, 32, 8};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < width * height; ++i)
        out.put(static_cast<char>(blue)).put(static_cast<char>(green)).put(static_cast<char>(red)).put(static_cast<char>(255));
}

// The centre of the last quad the recording GFX was given with the texture, in the scope's -1..1
// square; false when there was none.
bool _ScopeQuadCentre(const FakeRenderSystem& gfx, int texture, float* x, float* y) {
    size_t quad = 0;
    int current = -1;
    bool found = false;
    for (const auto& call : gfx.log.Calls()) {
        if (call.name == "gfxSetPrimitiveTexture") current = static_cast<int>(call.Int(0));
        if (call.name != "gfxAddColorQuads") continue;
        if (current == texture && quad + 4 <= gfx.colorQuadVertices.size()) {
            *x = *y = 0.0f;
            for (int i = 0; i < 4; ++i) {
                *x += gfx.colorQuadVertices[quad + i].x * 0.25f;
                *y += gfx.colorQuadVertices[quad + i].z * 0.25f;
            }
            found = true;
        }
        quad += 4;
    }
    return found;
}

class ScopePictureTest : public AvionicsTest {
protected:
    void StartWithRenderworks() {
        WriteFile("Options.ini", "[GameplayOptions]\nAvionics=0\n");
        host = std::make_unique<Host>(TestHostSettingsWithout({"OBJ", "SND"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(msn.Register(*host));
        ASSERT_TRUE(snd.Register(*host));
        ASSERT_TRUE(host->Modules().dllLoadModule("Renderworks"));
        AcquireComponentAs(&host->Registry(), "GFX", &graphics);
        ASSERT_NE(graphics, nullptr);
        DeviceConfig device{};
        device.displayWidth = kScreenWidth;
        device.displayHeight = kScreenHeight;
        device.colourDepth = 32;
        device.deviceWord5 = 1;
        device.deviceWord6 = 24;
        device.maxVertexCount = 4096;
        device.maxIndexCount = 8192;
        device.maxTextureCount = 64;
        device.maxModelType = 16;
        device.maxMeshPerScene = 64;
        device.maxModelPerScene = 16;
        device.maxLightPerScene = 8;
        RenderConfig render{256, 0, 0, 2, 0};
        ASSERT_EQ(graphics->gfxInitGraphicsSystem(&device, &render), 1);
        camera = graphics->gfxCreateCamera(CAMERA_PERSPECTIVE);
        ASSERT_NE(camera, nullptr);
        CameraRecord* record = camera->GetRecord();
        record->viewportRight = kScreenWidth - 1;
        record->viewportBottom = kScreenHeight - 1;
        record->fieldOfView = 90.0f;
        record->aspect = static_cast<float>(kScreenWidth) / kScreenHeight;
        record->nearDistance = 1.0f;
        record->farDistance = 1000.0f;
        graphics->gfxSetCamera(camera);
        ASSERT_NE(host->Modules().dllLoadModule("Avionics"), 0);
        loaded = true;
        avn = static_cast<AvionicsInterface*>(host->Registry().Find("AVN"));
        ASSERT_NE(avn, nullptr);
        avionics = static_cast<AvionicsClass*>(avn);
    }
    void TearDown() override {
        if (loaded) host->Modules().dllUnloadModule("Avionics");
        loaded = false;
        if (graphics) {
            if (camera) graphics->gfxDestroyCamera(&camera);
            ReleaseComponentAs(&host->Registry(), "GFX", &graphics);
        }
        AvionicsTest::TearDown();
    }

    // The scope drawn on screen three pixels a scope pixel from the top-left corner, read back.
    void ShootScope(Screenshot* shot) {
        const int scope = avn->avnGetRadarTexture();
        ASSERT_NE(scope, -1);
        ASSERT_EQ(graphics->gfxBeginScene(), 1);
        graphics->gfxClearViewport();
        avn->avnRender();
        graphics->gfxDrawTexturePixels(0, 0, 384, 384, scope, 0);
        graphics->gfxEndScene();
        graphics->gfxPresent();
        ASSERT_EQ(graphics->gfxTakeScreenShot("scope.bmp"), 1);
        ASSERT_TRUE(shot->Read(root + "/scope.bmp"));
        ASSERT_EQ(shot->width, kScreenWidth);
    }

    RenderSystemInterface* graphics = nullptr;
    CameraBaseClass* camera = nullptr;
};

}  // namespace

TEST_F(ScopePictureTest, AContactAheadShowsAsAGreenBlipOnTheScopeTexture) {
    StartWithRenderworks();
    LoadData(PlainRadarData("", SCOPE_DATA_DISPLAY));
    AttachOwner();
    AddAircraft(2, 0.0, 9260.0, 0.0);  // dead ahead at half the 10 nm range
    Run(15);                            // the sweep has passed the nose and reached +30 degrees
    ASSERT_EQ(avionics->contactCount, 1);
    ASSERT_TRUE(avionics->hasRenderTarget);
    const int scope = avn->avnGetRadarTexture();
    ASSERT_NE(scope, -1);

    ASSERT_EQ(graphics->gfxBeginScene(), 1);
    graphics->gfxClearViewport();
    avn->avnRender();
    EXPECT_EQ(graphics->gfxGetCamera(), camera);  // the scope pass gives the flight its camera back
    graphics->gfxDrawTexturePixels(0, 0, 384, 384, scope, 0);  // three screen pixels a scope pixel
    graphics->gfxEndScene();
    graphics->gfxPresent();
    ASSERT_EQ(graphics->gfxTakeScreenShot("scope.bmp"), 1);
    Screenshot shot;
    ASSERT_TRUE(shot.Read(root + "/scope.bmp"));
    ASSERT_EQ(shot.width, kScreenWidth);

    // The blip: columns 57..69 of row 64 of the picture at 0.7 x the contact's strength.
    const float strength = avionics->contacts[avionics->contactStart].strength;
    const int blip = static_cast<int>(0.7f * strength * 255.0f);
    EXPECT_NEAR(shot.MaxGreen(3 * 60, 3 * 63, 3 * 66, 3 * 65), blip, 4);
    EXPECT_LE(shot.At(3 * 63 + 1, 3 * 64 + 1)[2], 4);  // green alone: no red
    // The sweep's one-pixel column shows (softened by the texture's filtering), and the scope is
    // dark away from both.
    const int sweep = avionics->previousColumn;
    EXPECT_GT(shot.MaxGreen(3 * sweep - 3, 3 * 30, 3 * sweep + 3, 3 * 30), 80);
    EXPECT_LE(shot.MaxGreen(3 * 20, 3 * 90, 3 * 30, 3 * 100), 4);
    EXPECT_LE(shot.MaxGreen(3 * 110, 3 * 20, 3 * 120, 3 * 30), 4);
}

TEST_F(ScopePictureTest, ThePictureCoversTheBackgroundAsMuchAsItIsBright) {
    StartWithRenderworks();
    _ScopeWriteTga(root + "/Back.tga", 8, 8, 0, 0, 200);
    LoadData(PlainRadarData("", std::string(SCOPE_DATA_DISPLAY) + "\n[TextureData]\nRadarTexture=Back.tga\n"));
    AttachOwner();
    AddAircraft(2, 0.0, 9260.0, 0.0);
    Run(15);
    ASSERT_EQ(avionics->contactCount, 1);
    Screenshot shot;
    ShootScope(&shot);
    if (HasFatalFailure()) return;
    // Away from the picture the blue background alone.
    EXPECT_NEAR(shot.At(3 * 30, 3 * 100)[0], 200, 2);
    EXPECT_LE(shot.At(3 * 30, 3 * 100)[1], 2);
    // Along the middle of the blip, full green over the blue in the measure of its brightness:
    // green / 255 + blue / 200 stays 1 within the rounding of the two. (At its edges the filtering
    // mixes in the cleared pixels around it, which darkens them.)
    for (int x = 3 * 59; x <= 3 * 67; ++x) {
        int y = 3 * 64 - 3;
        for (int row = y; row <= 3 * 64 + 5; ++row)
            if (shot.At(x, row)[1] > shot.At(x, y)[1]) y = row;
        const std::array<int, 3> p = shot.At(x, y);
        EXPECT_GT(p[1], 100) << x;
        EXPECT_NEAR(p[1] / 255.0 + p[0] / 200.0, 1.0, 0.02) << x << ", " << y;
    }
}

TEST_F(AvionicsTest, ThePlainTextureCarriesTheGreenPictureOfTheSweepAndTheBlip) {
    StartLibrary();
    LoadData(PlainRadarData("", SCOPE_DATA_DISPLAY));
    AttachOwner();
    AddAircraft(2, 0.0, 9260.0, 0.0);
    Run(15);
    ASSERT_EQ(avionics->contactCount, 1);
    avn->avnRender();
    const std::vector<unsigned char>& pixels = gfx.createdTextures[avionics->plainTexture].pixels;
    ASSERT_EQ(pixels.size(), 128u * 128u * 4u);
    auto pixel = [&](int column, int row) { return &pixels[(static_cast<size_t>(row) * 128 + column) * 4]; };
    const float strength = avionics->contacts[avionics->contactStart].strength;
    const int blip = static_cast<int>(0.7f * strength * 255.0f);
    ASSERT_GT(blip, 100);
    // Column 1 + trunc(125 x 0.5) and row 126 - trunc(125 x 0.5): the blip 13 columns wide, full
    // green covering as much as it is bright.
    for (int column = 57; column <= 69; ++column) {
        EXPECT_EQ(pixel(column, 64)[3], blip) << column;
        EXPECT_EQ(pixel(column, 64)[1], 255);
        EXPECT_EQ(pixel(column, 64)[0], 0);
        EXPECT_EQ(pixel(column, 64)[2], 0);
    }
    EXPECT_EQ(pixel(56, 64)[1], 0);
    EXPECT_EQ(pixel(70, 64)[1], 0);
    EXPECT_EQ(pixel(63, 66)[3], 0);
    // The sweep: its column at the sweep intensity from top to bottom, and nothing on the border.
    for (int row = 1; row <= 126; ++row) EXPECT_EQ(pixel(avionics->previousColumn, row)[3], 178) << row;
    EXPECT_EQ(pixel(avionics->previousColumn, 0)[3], 0);
    EXPECT_EQ(pixel(avionics->previousColumn, 127)[3], 0);
}

TEST_F(AvionicsTest, TheGroundMapPlotsAGroundObjectOnItsFanAndTheAirSweepLeavesItOut) {
    StartLibrary();
    LoadData(WithKey(PlainRadarData("GroundMapRangeSetting=1\n"), "AvailableModes", "SEARCH, TRACK, GROUND_MAP"));
    AttachOwner();
    owner.position[2] = 1000.0;
    FakeUnitObject& depot = AddGroundObject(7, 0.0, 9260.0, 0.0);
    Run(40);
    EXPECT_EQ(avionics->contactCount, 0);  // the air sweep looks at aircraft only
    avn->avnCommand(AVN_CMD_MODE_NEXT);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_GROUND_MAP);
    ASSERT_EQ(avionics->display.modes[RADAR_GROUND_MAP].ppi, 1);
    Run(15);  // the sweep has passed the nose
    EXPECT_EQ(avionics->contactCount, 0);  // ground objects make no contacts
    EXPECT_FALSE(depot.log.Has("ReceiveRadio"));
    // Dead ahead at half range: the middle column, half way up; a return of 100 plots 0.7.
    EXPECT_FLOAT_EQ(avionics->groundImage[64 * 128 + 64], 0.7f);
    EXPECT_FLOAT_EQ(avionics->image[64 * 128 + 64], 0.7f);
    EXPECT_EQ(avionics->groundImage[64 * 128 + 40], 0.0f);
    avn->avnRender();
    const std::vector<unsigned char>& pixels = gfx.createdTextures[avionics->plainTexture].pixels;
    EXPECT_EQ(pixels[(64 * 128 + 64) * 4 + 3], static_cast<int>(0.7f * 255.0f));
}

TEST_F(AvionicsTest, TerrainAvoidanceShowsGroundAboveTheClearancePlaneBeyondTheNearRows) {
    StartLibrary();
    LoadData(WithKey(PlainRadarData("TerrainAvoidanceRangeSetting=1\nClearanceDistance=150\n",
                                    "[RadarDisplay]\nMapHighlightLevel=0.8\n\n[RadarDisplayTERRAIN_AVOIDANCE]\nPPI=FALSE\n"),
                     "AvailableModes", "SEARCH, TERRAIN_AVOIDANCE"));
    AttachOwner();
    owner.position[2] = 1000.0;
    avn->avnCommand(AVN_CMD_MODE_NEXT);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_TERRAIN_AVOIDANCE);
    ter.answers.Set("terIntersectSegment", 0);
    ter.answers.Set("terGetGroundHeight", 900.0);
    Run(1);  // the sweep covers columns 1 to 7
    // The clearance plane lies 150 m under the level beam (at 850 m): ground at 900 m stands 50 m
    // into it. The beam starts 150 / tan 60 = 86.6 m out, within the first of 125 rows of 148 m.
    const float value = 0.8f * std::fmin(1.0f, 50.0f * 0.01f);
    auto at = [&](int column, int row) { return avionics->groundImage[row * 128 + column]; };
    EXPECT_EQ(at(3, 126), 0.0f);
    EXPECT_EQ(at(3, 125), 0.0f);
    EXPECT_FLOAT_EQ(at(3, 124), value);
    EXPECT_FLOAT_EQ(at(3, 1), value);
    EXPECT_EQ(at(20, 60), 0.0f);  // not swept yet
    EXPECT_FLOAT_EQ(avionics->image[60 * 128 + 3], value);
}

TEST_F(ScopePictureTest, EachContactsBlipStandsAtItsBearingAndRangeOnTheScope) {
    StartWithRenderworks();
    LoadData(PlainRadarData("", SCOPE_DATA_DISPLAY));
    AttachOwner();
    // Bearing and range on the 10 nm B-scan: the column is 1 + trunc(125 x (bearing + 60) / 120),
    // the row 126 - trunc(125 x range / 18520).
    struct Contact {
        int id;
        float bearingDegrees;
        double range;
        int column, row;
    };
    const Contact cases[] = {{2, -40.0f, 4630.0, 21, 95}, {3, 10.0f, 13890.0, 73, 33}};
    for (const Contact& c : cases) {
        double bearing = c.bearingDegrees * 0.017453292519943295;
        AddAircraft(c.id, c.range * std::sin(bearing), c.range * std::cos(bearing), 0.0);
    }
    Run(15);  // the sweep has passed both and stands at +30 degrees
    ASSERT_EQ(avionics->contactCount, 2);
    Screenshot shot;
    ShootScope(&shot);
    if (HasFatalFailure()) return;
    for (const Contact& c : cases) {
        float strength = 0.0f;
        for (const RadarContact& contact : avionics->contacts)
            if (contact.active && contact.objectId == c.id) strength = contact.strength;
        const int blip = static_cast<int>(0.7f * strength * 255.0f);
        ASSERT_GT(blip, 100) << c.id;
        // The scope's viewport draws the 128-pixel picture onto 127, so a one-row blip may fall
        // between two rows of the scope: at least half of it shows, on its row or the next.
        const int x = 3 * c.column + 1, y = 3 * c.row + 1;
        for (int offset : {-5, 0, 5}) {
            int seen = shot.MaxGreen(x + 3 * offset - 1, y - 3, x + 3 * offset + 1, y + 3);
            EXPECT_GE(seen * 2, blip) << c.id << " column " << c.column + offset;
            EXPECT_LE(seen, blip + 4) << c.id;
        }
        // Dark three rows above and below, beyond its 13 columns, and where the picture were
        // flipped left for right or top for bottom.
        EXPECT_LE(shot.MaxGreen(x - 21, y - 15, x + 21, y - 9), 4) << c.id;
        EXPECT_LE(shot.MaxGreen(x - 21, y + 9, x + 21, y + 15), 4) << c.id;
        EXPECT_LE(shot.MaxGreen(x - 30, y - 3, x - 24, y + 3), 4) << c.id;
        EXPECT_LE(shot.MaxGreen(x + 24, y - 3, x + 30, y + 3), 4) << c.id;
        EXPECT_LE(shot.MaxGreen(3 * (127 - c.column) - 3, y - 3, 3 * (127 - c.column) + 5, y + 3), 4) << c.id;
        EXPECT_LE(shot.MaxGreen(x - 3, 3 * (127 - c.row) - 3, x + 3, 3 * (127 - c.row) + 5), 4) << c.id;
    }
}

TEST_F(ScopePictureTest, ALockedTargetShowsItsRangeGateAndTheAimDotTowardIt) {
    StartWithRenderworks();
    _ScopeWriteTga(root + "/Dot.tga", 8, 8);
    // The one bar 12 degrees up, where the target is.
    LoadData(WithKey(PlainRadarData("", std::string(SCOPE_DATA_DISPLAY) +
                                    "RangeStrobeWidth=0.05\nRangeStrobeHeight=0.05\nAimDotSize=0.06\nAimDotTexture=Dot.tga\n"
                                    "\n[RadarDisplayTRACK]\nSymbol[01]=RANGE_GATE_STROBE\nSymbol[02]=AIM_DOT\n"),
                     "ScanPattern[1].BarElevation[1]", "12"));
    AttachOwner();
    // Up and to the right, standing still: the aim dot lies along the line of sight.
    AddAircraft(2, 3000.0, 8000.0, 2000.0);
    Run(20);
    avn->avnCommand(AVN_CMD_NEXT_CONTACT);
    ASSERT_TRUE(RunUntilCursorOnContact());
    avn->avnCommand(AVN_CMD_ACQUIRE);
    Run(2);
    ASSERT_EQ(avn->avnGetRadarMode(), RADAR_TRACK);
    Screenshot shot;
    ShootScope(&shot);
    if (HasFatalFailure()) return;

    // The gate: at the target's bearing (20.6 degrees: column 84) and range (8775 m: row 67), the
    // strobe intensity 0.7 at its middle, green alone.
    // Drawn onto the 127 pixels of the scope's viewport, the peak may mix with a neighbour at 3/4 of
    // it: at least 7/8 of it shows.
    const int gate = static_cast<int>(0.7f * 255.0f);
    const int seen = shot.MaxGreen(3 * 84 - 3, 3 * 67 - 3, 3 * 84 + 5, 3 * 67 + 5);
    EXPECT_GE(seen * 8, gate * 7);
    EXPECT_LE(seen, gate + 4);
    EXPECT_LE(shot.MaxRed(3 * 84 - 3, 3 * 67 - 3, 3 * 84 + 5, 3 * 67 + 5), 4);
    EXPECT_LE(shot.MaxGreen(3 * 43 - 3, 3 * 67 - 3, 3 * 43 + 5, 3 * 67 + 5), 4);
    // The white dot: the line of sight in body axes (0.342, 0.912, 0.228) times 1 / sin 60 degrees
    // puts it at (0.395, 0.263) of the -1..1 square, right of and above the middle: scope pixel
    // (88, 46) of the 127 drawn, 0.06 of the half-width (3.8 pixels) to each side.
    const int dotX = 3 * 88, dotY = 3 * 46;
    EXPECT_GE(shot.MaxRed(dotX - 3, dotY - 3, dotX + 3, dotY + 3), 250);
    EXPECT_LE(shot.MaxRed(dotX - 30, dotY - 30, dotX - 18, dotY + 30), 4);
    EXPECT_LE(shot.MaxRed(dotX + 18, dotY - 30, dotX + 30, dotY + 30), 4);
    EXPECT_LE(shot.MaxRed(dotX - 30, dotY - 30, dotX + 30, dotY - 18), 4);
    EXPECT_LE(shot.MaxRed(dotX - 30, dotY + 18, dotX + 30, dotY + 30), 4);
}

TEST_F(AvionicsTest, DrawnWithoutAnUpdateTheScopeTakesTheAircraftsAttitudeNow) {
    StartLibrary();
    LoadData(WithKey(PlainRadarData("", "[RadarDisplay]\nElevationScale=60\nHorizonBarSize=0.5\nHorizonBarTexture=Bar.tga\n"),
                     "Symbol[03]", "HORIZON_LINE"));
    AttachOwner();
    const int bar = avionics->horizonBarTexture;
    ASSERT_NE(bar, -1);
    // Flown by the AI pilot, the aircraft is drawn but not updated: its nose is now 30 degrees up.
    const float orientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 0.8660254f, 0.5f, 0.0f, -0.5f, 0.8660254f};
    std::copy(orientation, orientation + 9, owner.orientation);
    gfx.log.Clear();
    gfx.colorQuadVertices.clear();
    avn->avnRender();
    float x = 1.0f, y = 0.0f;
    ASSERT_TRUE(_ScopeQuadCentre(gfx, bar, &x, &y));
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 0.5f / (60.0f * 0.017453292f), 1e-6f);
}

// The radar's font is made anew with every data load, and the device has no way to let a font go:
// it hands an equal font's id back instead, so reloading the data never grows its table.
TEST_F(ScopePictureTest, ReloadingTheDataKeepsOneRadarFontOnTheDevice) {
    StartWithRenderworks();
    const std::string data = PlainRadarData("", "[RadarFont]\nTextFontName=Liberation Sans\nTextSize=10\n");
    std::vector<int> fonts;
    for (int load = 0; load < 3; ++load) {
        LoadData(data);
        fonts.push_back(avionics->fontId);
    }
    ASSERT_NE(fonts[0], -1);
    EXPECT_EQ(fonts, std::vector<int>(3, fonts[0]));
    // The table holds the one font: the next font of another face takes the id after it.
    FontDesc other{};
    std::snprintf(other.name, sizeof other.name, "%s", "Liberation Serif");
    other.size = 14;
    EXPECT_EQ(graphics->gfxCreateFont(&other), fonts[0] + 1);
}

TEST_F(AvionicsTest, TheLaunchCircleIsSmallestAtBothLaunchRangesAndTheBreakXRemovesSymbolsAtMinimumRange) {
    // A radar missile selected (weapon state 3) with launch ranges of 1000 m to 9000 m: the circle
    // is largest at half the maximum range. The X needs the target strictly inside the minimum
    // range; the symbols it removes go already at the minimum range itself.
    const std::string symbols =
        "[RadarDisplay]\nASERadarCircleTexture=Ase.tga\nASERadarCircleMinSize=0.2\nASERadarCircleMaxSize=0.6\n"
        "ASERadarCircleMaxSizeRange=0.5\nRangeRateCircleTexture=Rate.tga\nRangeRateCircleSize=0.3\n"
        "BreakXSize=0.2\nBreakXIntensity=0.5\n";
    struct Case {
        bool removes;
        float targetRange;
        float circleHalfSize;  // 0: not drawn
        bool rateCircle, breakX;
    };
    const Case cases[] = {
        {false, 1000.0f, 0.2f, true, false}, {false, 9000.0f, 0.2f, true, false}, {false, 4500.0f, 0.6f, true, false},
        {false, 2750.0f, 0.4f, true, false}, {false, 6750.0f, 0.4f, true, false}, {false, 500.0f, 0.2f, true, true},
        {true, 1000.0f, 0.0f, false, false}, {true, 500.0f, 0.0f, false, true},
        {true, 1000.5f, 0.2f + 0.4f * 0.5f / 3500.0f, true, false},
    };
    StartLibrary();
    AttachOwner();
    owner.intValues[21] = 3;
    owner.floatValues[22] = 1000.0f;
    owner.floatValues[23] = 9000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.removes) + " at " + std::to_string(c.targetRange));
        std::string data = PlainRadarData(
            "", symbols + (c.removes ? "BreakXRemovesASECircle=TRUE\nBreakXRemovesRangeRate=TRUE\n" : ""));
        const std::string airList = "Symbol[01]=B_SWEEP\nSymbol[02]=TARGET_SYMBOL\nSymbol[03]=ACQUISITION_SYMBOL";
        ASSERT_NE(data.find(airList), std::string::npos);
        data.replace(data.find(airList), airList.size(),
                     "Symbol[01]=ASE_CIRCLE\nSymbol[02]=RANGE_RATE_CIRCLE\nSymbol[03]=BREAK_X");
        LoadData(data);
        avn->avnAttach(&owner);
        ASSERT_EQ(avn->avnGetRadarMode(), RADAR_SEARCH);
        const int ase = avionics->aseRadarCircleTexture, rate = avionics->rangeRateCircleTexture;
        ASSERT_NE(ase, -1);
        ASSERT_NE(rate, -1);
        avionics->targetRange = c.targetRange;
        Run(1);
        const int cx = 64, cy = 64, a = static_cast<int>(0.2f * 128 * 0.5f);
        EXPECT_EQ(avionics->image[(cy - a) * 128 + cx - a] > 0.0f, c.breakX);
        EXPECT_EQ(avionics->image[(cy + a) * 128 + cx - a] > 0.0f, c.breakX);
        gfx.log.Clear();
        gfx.colorQuadVertices.clear();
        avn->avnRender();
        float halfSize = 0.0f;
        bool rateDrawn = false;
        int current = -1;
        size_t quad = 0;
        for (const auto& call : gfx.log.Calls()) {
            if (call.name == "gfxSetPrimitiveTexture") current = static_cast<int>(call.Int(0));
            if (call.name != "gfxAddColorQuads") continue;
            if (current == ase) halfSize = gfx.colorQuadVertices[quad + 1].x;
            if (current == rate) rateDrawn = true;
            quad += 4;
        }
        EXPECT_NEAR(halfSize, c.circleHalfSize, 1e-6f);
        EXPECT_EQ(rateDrawn, c.rateCircle);
    }
}
