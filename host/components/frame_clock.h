// CLK: frame timing, from the real clock or from a script (each tick then advances by the next
// scripted step, or by the fixed step once the script is used up), so a scripted run gives the
// same frames on every machine.
#pragma once
#include <chrono>
#include <deque>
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

private:
    using Clock = std::chrono::steady_clock;
    bool m_scripted = false;
    Clock::time_point m_lastTick = Clock::now();
    std::chrono::nanoseconds m_frame{0};
    std::deque<int> m_script;
    int m_fixedStep = 20;
    double m_fixedStepSeconds = 0.0;
    float m_frameSeconds = 0.0f;
};
