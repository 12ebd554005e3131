// CLK: frame timing, from the real clock or from a script (each tick then advances by the next
// scripted step, or by the fixed step once the script is used up), so a scripted run gives the
// same frames on every machine.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "interfaces/clk.h"

class HostFrameClock final : public FrameClockInterface {
public:
    void clkResetClock() override;
    void clkTick() override;
    int clkGetFrameMilliseconds() override;
    float clkGetFrameSeconds() override;

    void SetScripted(bool scripted);
    bool Scripted() const { return m_scripted; }
    // Scripted frame steps in milliseconds, used one per tick.
    void ScriptFrames(const std::vector<int>& milliseconds);
    // The step once the script is used up (20 ms, 50 frames a second, at start).
    void SetFixedStep(int milliseconds) {
        m_fixedStep = milliseconds;
        m_fixedStepSeconds = 0.0;
    }
    // A step that whole milliseconds cannot give (1/60 s): frame seconds are exactly this, as a float.
    void SetFixedStepSeconds(double seconds) { m_fixedStepSeconds = seconds > 0.0 ? seconds : 0.0; }

    using Clock = std::chrono::steady_clock;
    // Where the real clock reads the time (the monotonic clock unless a test supplies its own);
    // resets the clock.
    void SetTimeSource(std::function<Clock::time_point()> now);

private:
    std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
    bool m_scripted = false;
    Clock::time_point m_lastTick = Clock::now();
    std::chrono::nanoseconds m_frame{0};
    // On the real clock: whole milliseconds of the last frame, and the time not yet counted in
    // any frame's milliseconds, so the reported milliseconds add up to the time that passed.
    int m_frameMilliseconds = 0;
    std::chrono::nanoseconds m_uncounted{0};
    std::deque<int> m_script;
    int m_fixedStep = 20;
    double m_fixedStepSeconds = 0.0;
    float m_frameSeconds = 0.0f;
};
