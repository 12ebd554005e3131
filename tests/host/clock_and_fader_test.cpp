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
