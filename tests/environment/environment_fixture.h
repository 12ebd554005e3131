// Weatherworks' own component run in this process beside recording GFX, VMG and PTS in a host,
// in a temporary data folder of the test's own. The component reaches the fakes through the
// host's registry as it does when loaded; a test looks inside it where the interface cannot show
// a value.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "environment/environment_component.h"
#include "host/host.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_pts.h"
#include "tests/support/fake_vmg.h"

// A small environment file: sun heights Day 0.5, Day1 0.2, Twilight1 0, Twilight2 -0.1, Night
// -0.3; distinct colours; fog fractions; overcast and inclement colours and lights.
std::string BaseEnvironmentText();
// The text with a key set (added to the section, which is made when missing) or removed
// (value null).
std::string WithKey(std::string text, const std::string& section, const std::string& key, const char* value);

class EnvironmentTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the fakes wanted (GFX always) and starts the component as InitDLL does.
    void StartEnvironment(bool withViews = false, bool withParticles = false);
    // Writes the text as Env.ini in the data folder and loads it; the load's result.
    int Load(const std::string& text);
    // The camera GFX hands out, standing at the altitude.
    FakeCamera& Camera();
    void PlaceCamera(double x, double y, double z);
    void SetWeather(int type, float base, float thickness, float fog = 0.0f);
    void SetClock(int year, int month, int day, int hour, int minute, int second);

    EnvironmentClass& env = g_Environment;
    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeViewManager vmg;
    FakeParticleEngine pts;
    bool started = false;
};
