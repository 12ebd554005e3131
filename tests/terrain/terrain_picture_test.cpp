// The demo terrain drawn by Earthworks and Renderworks loaded into the host, on the OpenGL device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/host.h"
#include "interfaces/gfx.h"
#include "interfaces/registry.h"
#include "interfaces/ter.h"
#include "tests/support/bmp_pixels.h"
#include "tests/terrain/terrain_fixture.h"

namespace {

// Draws the demo terrain through the loaded modules into a 320 x 240 picture and judges it by
// counting pixels that did or did not keep the background colour. The fixture puts a copy of the
// terrain in a temporary folder, makes that the working directory and acquires GFX and TER from a
// host; StartGraphics then brings up device and camera, and PresentedFrame reads the shown picture
// back from a bitmap. Both tests start graphics first, then terrain, and take the eye's height
// from the terrain once it runs. They shut down the other way round, terrain before graphics.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Must stay equal to the background StartGraphics sets: 128 / 255 in each channel comes back as
// 0x80.
constexpr uint32_t kClearGrey = 0x808080;

// Allows each channel to be off by 2, so rounding on the way to the bitmap does not count as
// drawing: 0x7E to 0x82 passes, 0x83 in one channel fails.
bool IsClearGrey(uint32_t pixel) {
    // Shifts 0, 8 and 16 visit the three colour bytes; the top byte of the pixel is ignored.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((kClearGrey >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

class TerrainPicture : public ::testing::Test {
protected:
    // Builds everything afresh for each test. The assertions leave at the first failure with the
    // later members still null or empty, which TearDown relies on to know what to undo.
    void SetUp() override {
        // The modules run in this process and share its environment, so a value set in the calling
        // shell must not reach them.
        unsetenv("D3D8_BACKEND");
        m_folder = std::make_unique<TemporaryFolder>();
        std::filesystem::path terrain = std::filesystem::path(m_folder->Path()) / "Terrain" / "Kestrel";
        // Only the parent is made here: copy creates the last folder itself but not missing ones
        // above it. Without the recursive option it takes the files directly in the source folder
        // and no subfolders.
        std::filesystem::create_directories(terrain.parent_path());
        std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Terrain" / "Kestrel", terrain);
        char current[4096];
        ASSERT_NE(getcwd(current, sizeof current), nullptr);
        // Kept before the chdir below, as the working directory belongs to the whole process and
        // TearDown has to put it back for whatever test runs next.
        m_previousFolder = current;
        ASSERT_EQ(chdir(m_folder->Path().c_str()), 0);
        HostSettings settings = TestHostSettings();
        settings.dataRoot = m_folder->Path();
        m_host = std::make_unique<Host>(settings);
        ASSERT_TRUE(m_host->Modules().dllLoadModule("Earthworks"));
        ASSERT_TRUE(m_host->Modules().dllLoadModule("Renderworks"));
        // Each acquire is paired with a release in TearDown. The out pointer staying null is how a
        // failed acquire shows, hence the two assertions below.
        AcquireComponentAs(&m_host->Registry(), "GFX", &m_graphics);
        AcquireComponentAs(&m_host->Registry(), "TER", &m_terrain);
        ASSERT_NE(m_graphics, nullptr);
        ASSERT_NE(m_terrain, nullptr);
    }
    // Runs even when SetUp stopped at an assertion, hence the null checks. The interfaces go back
    // while the host still lives, because the registry they are released to belongs to it.
    void TearDown() override {
        if (m_terrain) ReleaseComponentAs(&m_host->Registry(), "TER", &m_terrain);
        if (m_graphics) ReleaseComponentAs(&m_host->Registry(), "GFX", &m_graphics);
        m_host.reset();
        // Empty only if SetUp did not get as far as reading the working directory.
        if (!m_previousFolder.empty()) {
            EXPECT_EQ(chdir(m_previousFolder.c_str()), 0);
        }
        // Deleted last, after the host is gone and the process has left the folder.
        m_folder.reset();
    }

    // The device of the picture (a depth buffer, room for the given vertices and indices), a grey
    // background under white ambient light, and a level 90-degree camera reaching far metres.
    void StartGraphics(int vertexCount, int indexCount, float far, CameraBaseClass** out) {
        // Zero-initialised, so each field not named below is 0.
        DeviceConfig device{};
        device.displayWidth = kWidth;
        device.displayHeight = kHeight;
        device.colourDepth = 32;
        device.deviceWord5 = 1;  // a depth buffer
        device.deviceWord6 = 24;
        device.maxVertexCount = vertexCount;
        device.maxIndexCount = indexCount;
        device.maxTextureCount = 64;
        device.maxModelType = 16;
        device.maxMeshPerScene = 512;
        device.maxModelPerScene = 16;
        device.maxLightPerScene = 8;
        RenderConfig render{256, 0, 0, 2, 0};
        // A fatal assertion in a helper returns from the helper alone, so the tests wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop as well. On failure *out is left as the caller set
        // it.
        ASSERT_EQ(m_graphics->gfxInitGraphicsSystem(&device, &render), 1);
        const float grey[3] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f}, white[3] = {1, 1, 1};
        m_graphics->gfxSetBackgroundColor(grey);
        m_graphics->gfxSetAmbientColor(white);
        CameraBaseClass* camera = m_graphics->gfxCreateCamera(CAMERA_PERSPECTIVE);
        ASSERT_NE(camera, nullptr);
        CameraRecord* record = camera->GetRecord();
        // Right and bottom name the last column and row inside the picture, 319 and 239, not its
        // size.
        record->viewportRight = kWidth - 1;
        record->viewportBottom = kHeight - 1;
        record->fieldOfView = 90.0f;
        // 320 / 240 = 4 / 3. The second test reads this back to turn an angle into a picture row.
        record->aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        record->nearDistance = 1.0f;
        record->farDistance = far;
        *out = camera;
    }

    // The frame the library presented, as its screenshot (of the front buffer) writes it.
    std::vector<uint32_t> PresentedFrame() {
        // One file name serves every call, so a later frame overwrites the earlier one.
        const std::string file = m_folder->Path() + "/Frame.bmp";
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The callers check the pixel count before they index.
        EXPECT_EQ(m_graphics->gfxTakeScreenShot(file.c_str()), 1);
        int width = 0, height = 0;
        return ReadBmpPixels(file, &width, &height);
    }

    std::unique_ptr<TemporaryFolder> m_folder;
    std::string m_previousFolder;
    std::unique_ptr<Host> m_host;
    // Null until SetUp acquires it; TearDown releases only what is set.
    RenderSystemInterface* m_graphics = nullptr;
    TerrainInterface* m_terrain = nullptr;
};

// A level camera puts the horizon at the middle row, 120. The ray through row 180 falls by 60 /
// 120 x 0.75 = 0.375 m per metre, so from 300 m above flat ground it lands 800 m away, well inside
// the 6000 m horizon. The bottom quarter must therefore be ground.
TEST_F(TerrainPicture, DemoTerrainSeenLevelFillsTheBottomOfThePictureAndLeavesTheTopClear) {
    CameraBaseClass* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartGraphics(4096, 8192, 12000.0f, &camera));
    const float north[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    camera->SetOrientation(north);
    m_graphics->gfxSetCamera(camera);

    m_terrain->terSetDataPath("Terrain");
    m_terrain->terLoadTerrainList();
    ASSERT_EQ(m_terrain->terSelectTerrain("Kestrel"), 1);
    TerrainSettings settings{};
    settings.horizonDistance = 6000.0f;
    settings.detailMeshSize = 2;
    settings.detailDistanceBlend = 1;
    ASSERT_EQ(m_terrain->terInitTerrainSystem(&settings), 1);
    // 300 m above the ground at that spot, whatever its height, so the view does not depend on the
    // terrain's absolute level.
    const double eye[3] = {4100.0, 3000.0, m_terrain->terGetGroundHeight(4100.0, 3000.0) + 300.0};
    camera->SetPosition(eye);

    // Frame order: the terrain is updated before the scene is set up and drawn before the scene
    // and the queued objects. The picture is read only after gfxPresent, because the screenshot
    // comes from the front buffer.
    ASSERT_EQ(m_graphics->gfxBeginScene(), 1);
    m_graphics->gfxClearViewport();
    m_terrain->terUpdateTerrain();
    m_graphics->gfxSetupScene();
    m_graphics->gfxApplyLights();
    m_terrain->terRenderTerrain();
    m_graphics->gfxRenderScene();
    m_graphics->gfxRenderQueuedObjects();
    m_graphics->gfxResetRenderLists();
    m_graphics->gfxEndScene();
    m_graphics->gfxPresent();
    std::vector<uint32_t> pixels = PresentedFrame();
    // Fatal, because the loops below index by row and column without a further check.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);

    int groundMissing = 0, skyCovered = 0;
    // Rows 180 to 239. The bool adds 1 for each pixel still at the clear colour.
    for (int row = kHeight - kHeight / 4; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) groundMissing += IsClearGrey(pixels[static_cast<size_t>(row) * kWidth + x]);
    // Rows 0 to 59, where the opposite is counted: pixels that something was drawn over.
    for (int row = 0; row < kHeight / 4; ++row)
        for (int x = 0; x < kWidth; ++x) skyCovered += !IsClearGrey(pixels[static_cast<size_t>(row) * kWidth + x]);
    EXPECT_EQ(groundMissing, 0) << "pixels of the bottom quarter left at the clear colour";
    EXPECT_EQ(skyCovered, 0) << "pixels of the top quarter drawn over";

    m_terrain->terExitTerrainSystem();
    m_graphics->gfxDestroyCamera(&camera);
    m_graphics->gfxExitGraphicsSystem();
}


// The demo terrain at its high detail option (horizon 60 km, detail window of 4 tiles, the water
// effect and the noise overlay, as the flight's options give them) seen level from 3 km above the
// map's centre, where one texture's far-ring tiles are many more than a batch holds: the ground
// reaches the map's edge, 50 km away, in every heading, so no pixel below the edge's row keeps the
// clear colour.
TEST_F(TerrainPicture, DemoTerrainAtTheHighOptionReachesTheMapsEdgeInEveryHeading) {
    CameraBaseClass* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartGraphics(16384, 49152, 60000.0f, &camera));
    CameraRecord* record = camera->GetRecord();
    m_graphics->gfxSetCamera(camera);

    m_terrain->terSetDataPath("Terrain");
    m_terrain->terLoadTerrainList();
    ASSERT_EQ(m_terrain->terSelectTerrain("Kestrel"), 1);
    TerrainSettings settings{};
    settings.horizonDistance = 60000.0f;
    settings.detailLevel = 2;
    settings.detailMeshSize = 4;
    settings.waterEffect = 1;
    settings.detailDistanceBlend = 1;
    settings.noiseTexture = 1;
    ASSERT_EQ(m_terrain->terInitTerrainSystem(&settings), 1);
    // Half the map's width is also the distance from the eye to the edge ahead in each of the four
    // headings. The assertion pins it to 50 km, inside the 60 km far plane.
    const double centre = m_terrain->terGetTerrainWidth() / 2.0;
    ASSERT_NEAR(centre, 50000.0, 1.0);
    const double altitude = 3000.0;
    const double eye[3] = {centre, centre, m_terrain->terGetGroundHeight(centre, centre) + altitude};
    camera->SetPosition(eye);

    // The map's edge, seen level from the altitude above sea level, lies this many rows below the
    // picture's middle (the field of view is horizontal: tan 45 / aspect vertically); two rows of
    // margin for the ground's own height there.
    const double tangentVertical = 1.0 / record->aspect;
    // With the ground at 0 the eye is 3000 m up: 3000 / 50000 = 0.06, divided by 0.75 is 0.08,
    // times 120 rows is 9.6, rounded up to 10, so the row is 120 + 10 + 2 = 132. The edge ahead
    // has the same depth in every column, so one row serves the whole width.
    const int edgeRow = kHeight / 2 + static_cast<int>(std::ceil(eye[2] / centre / tangentVertical * (kHeight / 2.0))) + 2;
    // Keeps the check from shrinking to nothing: at least the bottom quarter of the picture, rows
    // 180 to 239, is always examined.
    ASSERT_LT(edgeRow, kHeight - kHeight / 4);
    // right, forward, up for the four headings
    const float headings[4][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1},
                                  {0, -1, 0, 1, 0, 0, 0, 0, 1},
                                  {-1, 0, 0, 0, -1, 0, 0, 0, 1},
                                  {0, 1, 0, -1, 0, 0, 0, 0, 1}};
    // The middle row of each matrix is the forward axis, which points along +y, +x, -y and -x in
    // turn. Terrain and graphics stay up between headings and only the orientation changes, so
    // each turn also tests that the terrain update follows the camera.
    for (int heading = 0; heading < 4; ++heading) {
        camera->SetOrientation(headings[heading]);
        ASSERT_EQ(m_graphics->gfxBeginScene(), 1);
        m_graphics->gfxClearViewport();
        m_terrain->terUpdateTerrain();
        m_graphics->gfxSetupScene();
        m_graphics->gfxApplyLights();
        m_terrain->terRenderTerrain();
        m_graphics->gfxRenderScene();
        m_graphics->gfxRenderQueuedObjects();
        m_graphics->gfxResetRenderLists();
        m_graphics->gfxEndScene();
        m_graphics->gfxPresent();
        std::vector<uint32_t> pixels = PresentedFrame();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
        int groundMissing = 0, skyCovered = 0;
        for (int row = edgeRow; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x) groundMissing += IsClearGrey(pixels[static_cast<size_t>(row) * kWidth + x]);
        // Stops at row 117, two rows short of the middle, as a margin for the horizon line itself.
        for (int row = 0; row < kHeight / 2 - 2; ++row)
            for (int x = 0; x < kWidth; ++x) skyCovered += !IsClearGrey(pixels[static_cast<size_t>(row) * kWidth + x]);
        EXPECT_EQ(groundMissing, 0) << "heading " << heading << ": pixels below row " << edgeRow
                                    << " left at the clear colour";
        EXPECT_EQ(skyCovered, 0) << "heading " << heading << ": pixels above the horizon drawn over";
    }

    m_terrain->terExitTerrainSystem();
    m_graphics->gfxDestroyCamera(&camera);
    m_graphics->gfxExitGraphicsSystem();
}

}  // namespace
