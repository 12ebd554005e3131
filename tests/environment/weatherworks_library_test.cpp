// Weatherworks loaded into the host as the flight loads it, with the demo environment file.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "host/host.h"
#include "interfaces/env.h"
#include "interfaces/mission_records.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_gfx.h"

namespace {

// Loads the Weatherworks module into a real host with a fake render system, then flies the demo
// environment through a whole day and checks the air data and that the texture files it asked for
// exist. The data is copied to a temporary folder and the process moves into a flight folder
// beside it, because texture names are resolved from there. The environment file's name is read
// from the demo flight's own start-up file, so the two are tested together.
const std::filesystem::path SOURCE_DATA = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";

// Texture names may use backslashes, which a POSIX file system takes as ordinary characters and
// not as separators.
std::string ToPosix(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

TEST(WeatherworksLibraryTest, DemoSkyLoadsEveryTextureItNamesAndAnswersAirData) {
    TemporaryFolder folder;
    std::filesystem::copy(SOURCE_DATA / "Environment", std::filesystem::path(folder.Path()) / "Environment");
    // The flight runs in its own folder beside the environment's.
    const std::filesystem::path flightFolder = std::filesystem::path(folder.Path()) / "Flight";
    std::filesystem::create_directories(flightFolder);
    std::filesystem::current_path(flightFolder);
    Host host(TestHostSettings());
    FakeRenderSystem gfx;
    gfx.cameras.push_back(std::make_unique<FakeCamera>(0));
    gfx.currentCamera = gfx.cameras.back().get();
    ASSERT_TRUE(gfx.Register(host));
    ASSERT_TRUE(host.Modules().dllLoadModule("Weatherworks"));
    // The cast is unchecked: whatever is registered as ENV must really be an EnvironmentInterface.
    auto* env = static_cast<EnvironmentInterface*>(host.Registry().Find("ENV"));
    ASSERT_NE(env, nullptr);

    // The demo flight's start-up file names the demo environment file.
    std::ifstream flight(SOURCE_DATA / "Flight" / "Flight.ini");
    std::string text((std::istreambuf_iterator<char>(flight)), std::istreambuf_iterator<char>());
    // The leading newline matches the key only at the start of a line, so a longer key ending in
    // the same word is not taken.
    size_t at = text.find("\nWeatherworks=");
    ASSERT_NE(at, std::string::npos);
    at += std::string("\nWeatherworks=").size();
    // Stopping at either character keeps the carriage return of a CRLF file out of the name.
    std::string file = text.substr(at, text.find_first_of("\r\n", at) - at);

    env->envSetVisibleDistance(40000.0f);
    ASSERT_EQ(env->envLoadEnvironmentData(file.c_str()), 1);
    env->envSetLatitude(50.0f);
    CalendarDate date(2026, 6, 21);
    TimeOfDay time;
    time.Set(5, 0, 0);
    env->envSetDate(&date);
    env->envSetTime(&time);
    WeatherSettings weather{};
    weather.weatherType = 4;
    weather.weatherAltitude = 1500.0f;
    weather.weatherThickness = 200.0f;
    env->envSetWeather(&weather);
    // The clock starts at 5:00, so the passes run from 6:00 round to 5:00 again, covering day,
    // night and both twilights. Adding time marks a clock change, so even a 0.02 s step recomputes
    // the sky.
    for (int hour = 0; hour < 24; ++hour) {
        env->envAddTime(3600);
        env->envUpdateEnvironment(0.02f);
        env->envPrepareSky();
        env->envRenderSky();
        env->envRenderSunFlare();
    }
    weather.weatherType = 1;
    env->envSetWeather(&weather);

    EXPECT_FLOAT_EQ(env->envGetGravity(), 9.81f);
    float gravity[3];
    env->envGetGravityVector(gravity);
    EXPECT_FLOAT_EQ(gravity[2], -9.81f);
    EXPECT_FLOAT_EQ(env->envGetAirDensity(0.0f), 1.225f);
    float wind[3];
    env->envGetWindVector(wind, nullptr);
    EXPECT_EQ(wind[0], 0.0f);
    EXPECT_EQ(wind[1], 0.0f);

    // Counted because the loop would also pass on an empty log; repeated loads of one file count
    // again.
    int loads = 0;
    for (const RecordedCall& call : gfx.log.Of("gfxLoadTexture")) {
        std::string name = ToPosix(call.Text(0));
        std::filesystem::path path = name.rfind("/", 0) == 0 ? std::filesystem::path(name) : flightFolder / name;
        EXPECT_TRUE(std::filesystem::exists(path)) << call.Text(0);
        ++loads;
    }
    // Reflection maps, the deck's two textures, the horizon bands of two weathers and moon phases.
    EXPECT_GE(loads, 6 + 2 + 16);
    // Unloading comes last, as env is not to be used after it. It is done by hand while gfx still
    // exists: gfx is declared after host and so is destroyed before it.
    env->envExitEnvironment();
    host.Modules().dllUnloadModule("Weatherworks");
}
