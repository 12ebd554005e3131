#include <chrono>

#include <gtest/gtest.h>

#include "host/components/fader.h"
#include "host/components/frame_clock.h"

namespace {

TEST(FrameClock, ScriptedTicksFollowTheScriptThenTheFixedStep) {
    HostFrameClock clock;
    clock.SetScripted(true);
    EXPECT_EQ(clock.clkGetFrameMilliseconds(), 0);  // no frame yet
    clock.ScriptFrames({16, 33, 0, -5});
    const int expected[] = {16, 33, 0, 0, 20, 20};
    for (int milliseconds : expected) {
        clock.clkTick();
        EXPECT_EQ(clock.clkGetFrameMilliseconds(), milliseconds);
        EXPECT_EQ(clock.clkGetFrameSeconds(), static_cast<float>(milliseconds) / 1000.0f);
    }
    clock.SetFixedStep(50);
    clock.clkTick();
    EXPECT_EQ(clock.clkGetFrameMilliseconds(), 50);
    clock.SetFixedStepSeconds(1.0 / 60.0);  // what simhost --fixed-clock uses
    clock.clkTick();
    EXPECT_EQ(clock.clkGetFrameSeconds(), static_cast<float>(1.0 / 60.0));
    EXPECT_EQ(clock.clkGetFrameMilliseconds(), 16);
    clock.clkResetClock();
    EXPECT_EQ(clock.clkGetFrameMilliseconds(), 0);
    EXPECT_EQ(clock.clkGetFrameSeconds(), 0.0f);
}

TEST(FrameClock, RealTicksNeverRunBackwards) {
    HostFrameClock clock;
    clock.clkResetClock();
    for (int i = 0; i < 3; ++i) {
        clock.clkTick();
        EXPECT_GE(clock.clkGetFrameMilliseconds(), 0);
        EXPECT_GE(clock.clkGetFrameSeconds(), 0.0f);
    }
}

// Frames far shorter than a millisecond: the milliseconds the clock reports still add up to the
// time that passed, so a fade counted in them ends on time.
TEST(FrameClock, RealClockFadesFinishOnTimeWithSubMillisecondFrames) {
    using namespace std::chrono;
    steady_clock::time_point now = steady_clock::now();
    const auto frame = microseconds(300);
    HostFrameClock clock;
    clock.SetTimeSource([&now] { return now; });
    for (float fadeTime : {0.25f, 1.0f}) {
        HostFader fader;
        fader.fadSetFadeTime(fadeTime);
        fader.fadStartFadeOut(0);
        clock.clkResetClock();
        int frames = 0;
        long long milliseconds = 0;
        do {
            now += frame;
            clock.clkTick();
            ++frames;
            milliseconds += clock.clkGetFrameMilliseconds();
            EXPECT_NEAR(clock.clkGetFrameSeconds(), 0.0003f, 1e-6f);
        } while (!fader.fadUpdateFade(clock.clkGetFrameMilliseconds()) && frames < 100000);
        float took = static_cast<float>(frames) * 0.0003f;
        EXPECT_NEAR(took, fadeTime, 0.1f * fadeTime) << fadeTime;
        // Never more than one millisecond behind the clock.
        EXPECT_LE(frames * 0.3 - static_cast<double>(milliseconds), 1.0);
    }
}

TEST(Fader, FadesRunForTheFadeTime) {
    HostFader fader;
    EXPECT_EQ(fader.fadUpdateFade(10), 1);  // nothing to fade
    fader.fadSetFadeTime(0.5f);
    fader.fadStartFadeOut(0);
    EXPECT_EQ(fader.fadUpdateFade(100), 0);
    EXPECT_FLOAT_EQ(fader.ScreenLevel(), 0.8f);
    EXPECT_EQ(fader.SoundLevel(), 1.0f);
    EXPECT_EQ(fader.fadUpdateFade(-100), 0);  // time does not run backwards
    EXPECT_FLOAT_EQ(fader.ScreenLevel(), 0.8f);
    EXPECT_EQ(fader.fadUpdateFade(400), 1);
    EXPECT_EQ(fader.ScreenLevel(), 0.0f);

    fader.fadStartFadeIn(0);
    fader.fadStartSoundFadeOut(0);
    fader.fadAdvanceFade(0.5f);  // a whole fade time finishes it at once
    EXPECT_EQ(fader.ScreenLevel(), 1.0f);
    EXPECT_EQ(fader.SoundLevel(), 0.0f);
    EXPECT_EQ(fader.fadUpdateFade(0), 1);

    fader.fadSetFadeTime(0.0f);  // no fade time: every fade is immediate
    fader.fadStartSoundFadeIn(0);
    EXPECT_EQ(fader.fadUpdateFade(0), 1);
    EXPECT_EQ(fader.SoundLevel(), 1.0f);
}

}  // namespace
