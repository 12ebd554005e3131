// The demo sky drawn by Weatherworks and Renderworks loaded into the host, on the OpenGL device,
// and read back from a screenshot: a clear night shows its stars, a clear noon none.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "host/host.h"
#include "interfaces/env.h"
#include "interfaces/gfx.h"
#include "interfaces/mission_records.h"
#include "interfaces/registry.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/bmp_pixels.h"

namespace {

constexpr int kSkyWidth = 320;
constexpr int kSkyHeight = 240;

struct SkyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
    int Brightest(int x, int y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        return static_cast<int>(std::max(p >> 16 & 0xFF, std::max(p >> 8 & 0xFF, p & 0xFF)));
    }
};

// The screenshot as the tests' one BMP reader reads it; empty when the file is not a BMP.
SkyPicture ReadScreenshot(const std::string& path) {
    SkyPicture picture;
    picture.pixels = ReadBmpPixels(path, &picture.width, &picture.height);
    if (picture.pixels.empty()) picture.width = picture.height = 0;
    return picture;
}

// Points of light: pixels at least `lift` above the darkest pixel within two pixels around them
// that are also the brightest there (one a star, however many pixels it covers).
int CountPointsOfLight(const SkyPicture& picture, int lift) {
    int points = 0;
    for (int y = 2; y < picture.height - 2; ++y)
        for (int x = 2; x < picture.width - 2; ++x) {
            const int here = picture.Brightest(x, y);
            int darkest = here;
            bool peak = true;
            for (int dy = -2; dy <= 2 && peak; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int there = picture.Brightest(x + dx, y + dy);
                    darkest = std::min(darkest, there);
                    // Ties go to the first pixel in reading order.
                    if (there > here || (there == here && (dy < 0 || (dy == 0 && dx < 0)))) {
                        peak = false;
                        break;
                    }
                }
            if (peak && here - darkest >= lift) ++points;
        }
    return points;
}

class NightSkyPicture : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("D3D8_BACKEND");
        folder = std::make_unique<TemporaryFolder>();
        std::filesystem::copy(std::filesystem::path(ENGINE_SOURCE_DIR) / "data" / "Environment",
                              std::filesystem::path(folder->Path()) / "Environment");
        // The flight runs in its own folder beside the environment's.
        std::filesystem::create_directories(folder->Path() + "/Flight");
        std::filesystem::current_path(folder->Path() + "/Flight");
        HostSettings settings = TestHostSettings();
        host = std::make_unique<Host>(settings);
        ASSERT_TRUE(host->Modules().dllLoadModule("Renderworks"));
        ASSERT_TRUE(host->Modules().dllLoadModule("Weatherworks"));
        AcquireComponentAs(&host->Registry(), "GFX", &graphics);
        AcquireComponentAs(&host->Registry(), "ENV", &environment);
        ASSERT_NE(graphics, nullptr);
        ASSERT_NE(environment, nullptr);

        DeviceConfig device{};
        device.displayWidth = kSkyWidth;
        device.displayHeight = kSkyHeight;
        device.colourDepth = 32;
        device.deviceWord5 = 1;  // a depth buffer
        device.deviceWord6 = 24;
        device.maxVertexCount = 16384;
        device.maxIndexCount = 49152;
        device.maxTextureCount = 512;
        device.maxModelType = 16;
        device.maxMeshPerScene = 512;
        device.maxModelPerScene = 16;
        device.maxLightPerScene = 8;
        RenderConfig render{256, 0, 0, 2, 0};
        ASSERT_EQ(graphics->gfxInitGraphicsSystem(&device, &render), 1);
        camera = graphics->gfxCreateCamera(CAMERA_PERSPECTIVE);
        ASSERT_NE(camera, nullptr);
        CameraRecord* record = camera->GetRecord();
        record->viewportRight = kSkyWidth - 1;
        record->viewportBottom = kSkyHeight - 1;
        record->fieldOfView = 60.0f;
        record->aspect = static_cast<float>(kSkyWidth) / static_cast<float>(kSkyHeight);
        record->nearDistance = 1.0f;
        record->farDistance = 60000.0f;
        // Looking north, 40 degrees up: right, forward and up rows.
        const float c = 0.76604444f, s = 0.64278761f;
        const float raised[9] = {1, 0, 0, 0, c, s, 0, -s, c};
        camera->SetOrientation(raised);
        const double eye[3] = {0.0, 0.0, 1500.0};
        camera->SetPosition(eye);
        graphics->gfxSetCamera(camera);

        // The demo flight's environment file, named from the flight's folder.
        environment->envSetVisibleDistance(40000.0f);
        ASSERT_EQ(environment->envLoadEnvironmentData("..\\Environment\\Environment.ini"), 1);
        WeatherSettings weather{};
        weather.weatherType = 1;
        weather.weatherAltitude = 3000.0f;
        weather.weatherThickness = 200.0f;
        environment->envSetWeather(&weather);
    }
    void TearDown() override {
        if (environment) {
            environment->envExitEnvironment();
            ReleaseComponentAs(&host->Registry(), "ENV", &environment);
        }
        if (graphics) {
            if (camera) graphics->gfxDestroyCamera(&camera);
            graphics->gfxExitGraphicsSystem();
            ReleaseComponentAs(&host->Registry(), "GFX", &graphics);
        }
        host.reset();
        folder.reset();
    }

    // The sky at a time of 21 December at latitude 50, drawn as the flight draws it, as the
    // screenshot of the frame shows it.
    SkyPicture DrawSkyAt(int hour) {
        environment->envSetLatitude(50.0f);
        CalendarDate date(1962, 12, 21);
        TimeOfDay time;
        time.Set(hour, 0, 0);
        environment->envSetDate(&date);
        environment->envSetTime(&time);
        environment->envUpdateEnvironment(0.02f);
        graphics->gfxBeginScene();
        graphics->gfxClearViewport();
        camera->Update();
        environment->envPrepareSky();
        graphics->gfxSetupScene();
        graphics->gfxApplyLights();
        environment->envRenderSky();
        graphics->gfxRenderScene();
        environment->envRenderSunFlare();
        graphics->gfxResetRenderLists();
        graphics->gfxEndScene();
        graphics->gfxPresent();
        const std::string file = folder->Path() + "/Sky" + std::to_string(hour) + ".bmp";
        EXPECT_EQ(graphics->gfxTakeScreenShot(file.c_str()), 1);
        return ReadScreenshot(file);
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    RenderSystemInterface* graphics = nullptr;
    EnvironmentInterface* environment = nullptr;
    CameraBaseClass* camera = nullptr;
};

TEST_F(NightSkyPicture, TheDemoNightShowsStarsAndItsNoonNone) {
    const SkyPicture night = DrawSkyAt(0);
    ASSERT_EQ(night.width, kSkyWidth);
    ASSERT_EQ(night.height, kSkyHeight);
    // A star stands well clear of the dark sky around it.
    const int lift = 64;
    const int stars = CountPointsOfLight(night, lift);
    std::printf("points of light: %d at midnight\n", stars);
    EXPECT_GE(stars, 20);
    const SkyPicture noon = DrawSkyAt(12);
    ASSERT_EQ(noon.width, kSkyWidth);
    EXPECT_EQ(CountPointsOfLight(noon, lift), 0);
}

}  // namespace
