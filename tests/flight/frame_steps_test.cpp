#include <cstdio>
#include <string>
#include <vector>

#include "tests/flight/flight_fixture.h"

namespace {

struct StepCase {
    int clockMilliseconds;  // every frame of the scripted clock
    const char* deltaT;
    const char* maxDeltaT;
    const char* timeScale;  // StartTimeCompression
    std::vector<float> steps;
};

std::vector<float> Repeat(float step, int count, float last) {
    std::vector<float> steps(static_cast<size_t>(count), step);
    steps.push_back(last);
    return steps;
}

// The third frame is the first that simulates; the steps handed to objUpdateObjects in it are the
// frame's simulated time subdivided as the session's float fields give it.
TEST_F(FlightTest, FrameIsSubdividedIntoSimulationSteps) {
    const StepCase cases[] = {
        // 0.5 s capped at 0.2, four times compressed: 0.8 s in six steps of 0.1 and one of 0.2.
        {500, "0.1", "0.2", "4", Repeat(0.1f, 6, 0.199999988f)},
        // Eight times compressed: 1.6 s in fifteen steps, the last 0.2 in single precision.
        {1000, "0.1", "0.2", "8", Repeat(0.1f, 14, 0.199999809f)},
        {300, "0.125", "0.5", "1", {0.125f, 0.175000012f}},
        {100, "0.125", "0.2", "1", {0.1f}},
        {50, "0.1", "0.2", "1", {0.05f}},
        {0, "0.1", "0.2", "1", {0.0f}},
        // A step of 0 or less, or too short to move a float sum of seconds, would never end the
        // frame; a time scale beyond the largest, or a cap that is no number, would make one frame
        // hours long: such values read as their defaults (0.1 s step, 0.2 s cap, scale 1).
        {200, "0", "0.2", "1", {0.1f, 0.1f}},
        {200, "-0.5", "0.2", "1", {0.1f, 0.1f}},
        {200, "0.000000001", "0.2", "1", {0.1f, 0.1f}},
        {200, "nan", "0.2", "1", {0.1f, 0.1f}},
        {20, "0.1", "0.2", "200000000", {0.02f}},
        {20, "0.1", "0.2", "-4", {0.02f}},
        {500, "0.1", "inf", "1", {0.1f, 0.1f}},
        {500, "0.1", "-1", "1", {0.1f, 0.1f}},
    };
    for (const StepCase& c : cases) {
        startup.Set("Skyloop", "DeltaT", c.deltaT)
            .Set("Skyloop", "MaxDeltaT", c.maxDeltaT)
            .Set("Skyloop", "StartTimeCompression", c.timeScale);
        host.reset();
        fakes.obj.log.Clear();
        Start({"OBJ"});
        host->Clock().SetFixedStep(c.clockMilliseconds);
        PressAt(1, "EXIT_FLIGHT");
        char label[96];
        std::snprintf(label, sizeof label, "%d ms, DeltaT %s, MaxDeltaT %s, scale %s", c.clockMilliseconds, c.deltaT,
                      c.maxDeltaT, c.timeScale);
        EXPECT_EQ(Run(), 0) << label;
        std::vector<float> steps;
        for (const RecordedCall& call : fakes.obj.log.Of("objUpdateObjects")) steps.push_back(call.Float(0));
        EXPECT_EQ(steps, c.steps) << label;
        float raw = static_cast<float>(c.clockMilliseconds) / 1000.0f;
        float rate = raw > 0.0f ? static_cast<float>(c.steps.size()) / raw : 0.0f;
        EXPECT_EQ(flight->fltGetUpdateRate(), rate) << label;
    }
}

// Whatever the frame's time and step, a frame runs a bounded number of steps: here two seconds of
// 0.1 ms steps, cut at the limit.
TEST_F(FlightTest, AFrameNeverRunsMoreThanItsStepLimit) {
    startup.Set("Skyloop", "DeltaT", "0.0001").Set("Skyloop", "MaxDeltaT", "10").Set("Skyloop", "StartTimeCompression", "2");
    Start({"OBJ"});
    host->Clock().SetFixedStep(1000);
    PressAt(1, "EXIT_FLIGHT");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fakes.obj.log.Of("objUpdateObjects").size(), 10000u);
}

}  // namespace
