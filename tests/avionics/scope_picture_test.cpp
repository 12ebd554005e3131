// The scope as the cockpit sees it: Renderworks loaded into the host beside Avionics draws the
// radar picture of a contact into the scope's render target, shown on screen and read back from a
// screenshot; and the green picture itself, read from the plain texture.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "interfaces/gfx.h"
#include "interfaces/registry.h"
#include "tests/avionics/avionics_fixture.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

const char* const SCOPE_DATA_DISPLAY =
    "[RadarDisplay]\nTargetStrobeSize=0.1\nTargetFadeTime=4\n";

// Green of a 24-bit bottom-up BMP at (x, y) from the top; -1 when outside or unreadable.
struct Screenshot {
    std::vector<unsigned char> bytes;
    int width = 0, height = 0;
    bool Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) return false;
        width = bytes[18] | bytes[19] << 8;
        height = bytes[22] | bytes[23] << 8;
        return bytes.size() >= 54 + static_cast<size_t>(width) * height * 3;
    }
    // b, g, r of the pixel.
    const unsigned char* At(int x, int y) const {
        size_t row = static_cast<size_t>(height - 1 - y), stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        return &bytes[54 + row * stride + static_cast<size_t>(x) * 3];
    }
    int MaxGreen(int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) best = At(x, y)[1] > best ? At(x, y)[1] : best;
        return best;
    }
};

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
    // Column 1 + trunc(125 x 0.5) and row 126 - trunc(125 x 0.5): the blip 13 columns wide.
    for (int column = 57; column <= 69; ++column) {
        EXPECT_EQ(pixel(column, 64)[1], blip) << column;
        EXPECT_EQ(pixel(column, 64)[3], 255);
        EXPECT_EQ(pixel(column, 64)[0], 0);
        EXPECT_EQ(pixel(column, 64)[2], 0);
    }
    EXPECT_EQ(pixel(56, 64)[1], 0);
    EXPECT_EQ(pixel(70, 64)[1], 0);
    EXPECT_EQ(pixel(63, 66)[3], 0);
    // The sweep: its column at the sweep intensity from top to bottom, and nothing on the border.
    for (int row = 1; row <= 126; ++row) EXPECT_EQ(pixel(avionics->previousColumn, row)[1], 178) << row;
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
    EXPECT_EQ(pixels[(64 * 128 + 64) * 4 + 1], static_cast<int>(0.7f * 255.0f));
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
