/*
 * Builds environment files as text and runs the component on them against fake neighbours in a
 * host. SetUp makes the folder, the host and one camera; StartEnvironment registers the fakes and
 * starts the component; Load then writes a text and has it read. The component is a process-wide
 * object that outlives each test, so TearDown has to stop it before the host goes. The remaining
 * helpers only push a camera position, weather or clock, which tests follow with an update.
 */
#include "tests/environment/environment_fixture.h"

#include "interfaces/mission_records.h"
#include "tests/support/fake_registration.h"

std::string BaseEnvironmentText() {
    // The tests depend on this layout: [Day1] stands directly before [Twilight1], [Gravity] is
    // last, and every line ends in a newline, which WithKey needs to find and cut lines.
    return "[Weatherworks]\nUpdateRate=60\nInclinationAngle=0\nLatitude=0\n"
           "[Day]\nSunHeight=0.5\nSunBrightness=1\nSunLightLevel=1\nSunRadiance=0\nTwilightLensFlare=0\n"
           "SunColor=1,1,0.9\nAmbientColor=0.4,0.4,0.4\nSkyColor=0.2,0.4,0.8\nHorizonColor=0.6,0.7,0.8\n"
           "FogColor=0.7,0.7,0.8\nSunSpecularColor=1,1,1\n"
           "[Day1]\nSunHeight=0.2\nSunBrightness=0.8\nSunLightLevel=0.8\nSunRadiance=0.2\nTwilightLensFlare=0.2\n"
           "SunColor=1,0.9,0.7\nAmbientColor=0.35,0.35,0.35\nSkyColor=0.2,0.35,0.7\nHorizonColor=0.8,0.7,0.6\n"
           "FogColor=0.7,0.65,0.6\nSunSpecularColor=1,0.9,0.8\n"
           "[Twilight1]\nSunHeight=0\nSunBrightness=0.5\nSunLightLevel=0.5\nSunRadiance=0.6\nTwilightLensFlare=0.6\n"
           "SunColor=1,0.6,0.3\nAmbientColor=0.3,0.25,0.25\nSkyColor=0.2,0.25,0.5\nHorizonColor=0.9,0.5,0.3\n"
           "FogColor=0.5,0.4,0.4\nSunSpecularColor=1,0.6,0.3\n"
           "[Twilight2]\nSunHeight=-0.1\nSunBrightness=0\nSunLightLevel=0.1\nSunRadiance=0.4\nTwilightLensFlare=1\n"
           "SunColor=0.6,0.3,0.2\nAmbientColor=0.1,0.1,0.15\nSkyColor=0.05,0.08,0.2\nHorizonColor=0.3,0.2,0.2\n"
           "FogColor=0.2,0.15,0.2\nSunSpecularColor=0.5,0.3,0.2\n"
           "[Night]\nSunHeight=-0.3\nSunBrightness=0\nSunLightLevel=0\nSunRadiance=0\nTwilightLensFlare=0\n"
           "SunColor=0,0,0\nAmbientColor=0.05,0.05,0.1\nSkyColor=0.01,0.01,0.05\nHorizonColor=0.04,0.05,0.1\n"
           "FogColor=0.03,0.03,0.06\nSunSpecularColor=0,0,0\n"
           "[Fog]\nStartClear=0.3\nEndClear=1.0\nStartOvercast=0.2\nEndOvercast=0.6\nOvercastColor=0.5,0.5,0.6\n"
           "StartInclement=0.1\nEndInclement=0.5\nInclementColor=0.3,0.3,0.4\nHazeFogColor=0.65,0.66,0.67\n"
           "[Weather]\nOvercastLight=0.5\nInclementLight=0.3\nOvercastHorizonColor=0.55,0.55,0.6\n"
           "[Gravity]\nAcceleration=9.81\nForceVector=0,0,-1\n";
}

std::string WithKey(std::string text, const std::string& section, const std::string& key, const char* value) {
    std::string header = "[" + section + "]\n";
    size_t at = text.find(header);
    if (at == std::string::npos) {
        if (value) text += header + key + "=" + value + "\n";
        return text;
    }
    size_t body = at + header.size();
    // Only a bracket at the start of a line ends the section, so keys such as
    // WindChange[01].ChangeTime do not. The added 1 keeps the last key's newline inside the
    // section.
    size_t end = text.find("\n[", body);
    end = end == std::string::npos ? text.size() : end + 1;
    // The leading newline stops FogColor from matching inside HazeFogColor. Starting one character
    // early lets the header's own newline serve for the section's first key.
    size_t line = text.find("\n" + key + "=", body - 1);
    // The search runs on through later sections, and keys like SunHeight recur there, so a hit
    // past the end is rejected.
    if (line != std::string::npos && line < end) {
        size_t lineEnd = text.find('\n', line + 1);
        // Removes the key and its own newline but keeps the one before it. The end then moves back
        // by the same length, or the new key would land in the next section.
        text.erase(line + 1, lineEnd - line);
        end -= lineEnd - line;
    }
    if (value) text.insert(end, key + "=" + value + "\n");
    return text;
}

void EnvironmentTest::SetUp() {
    folder = std::make_unique<TemporaryFolder>();
    host = std::make_unique<Host>(TestHostSettings());
    gfx.cameras.push_back(std::make_unique<FakeCamera>(0));
    // The vector owns the camera through a unique_ptr, so this raw pointer stays valid if more
    // cameras are added.
    gfx.currentCamera = gfx.cameras.back().get();
    CameraRecord& view = Camera().record;
    view.viewportLeft = 0;
    view.viewportTop = 0;
    view.viewportRight = 640;
    view.viewportBottom = 480;
}

void EnvironmentTest::TearDown() {
    if (started) {
        // Skipped when the start failed or was never asked for, as there is then nothing to shut
        // down.
        env.envExitEnvironment();
        env.Exit();
    }
    // Reset by hand because the fakes are declared after the host and would otherwise be destroyed
    // first, while still registered with it.
    host.reset();
    folder.reset();
}

void EnvironmentTest::StartEnvironment(bool withViews, bool withParticles) {
    // A failed ASSERT leaves only this helper, with started still false, so TearDown does not shut
    // down a component that never ran.
    ASSERT_TRUE(gfx.Register(*host));
    if (withViews) {
        ASSERT_TRUE(vmg.Register(*host));
    }
    if (withParticles) {
        ASSERT_TRUE(pts.Register(*host));
    }
    env.Start();
    started = true;
}

int EnvironmentTest::Load(const std::string& text) {
    folder->Write("Env.ini", text);
    return env.envLoadEnvironmentData("Env.ini");
}

FakeCamera& EnvironmentTest::Camera() { return *gfx.cameras.front(); }

void EnvironmentTest::PlaceCamera(double x, double y, double z) {
    double position[3] = {x, y, z};
    // The position goes to both the camera and the view manager, so tests see the same place with
    // or without views.
    std::copy(position, position + 3, Camera().eye);
    std::copy(position, position + 3, vmg.position);
}

void EnvironmentTest::SetWeather(int type, float base, float thickness, float fog) {
    WeatherSettings settings{};
    settings.weatherType = type;
    settings.weatherAltitude = base;
    settings.weatherThickness = thickness;
    settings.fogAmount = fog;
    env.envSetWeather(&settings);
}

void EnvironmentTest::SetClock(int year, int month, int day, int hour, int minute, int second) {
    CalendarDate date(year, month, day);
    TimeOfDay time;
    time.Set(hour, minute, second);
    env.envSetDate(&date);
    env.envSetTime(&time);
}
