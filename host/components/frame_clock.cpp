/*
 * Measures the length of each frame, either from a time source or from a script of fixed steps.
 * clkTick works out the frame once, and the getters return that result until the next tick.
 * Scripted ticks use up the queued steps first, then repeat the fixed step.
 */
#include "host/components/frame_clock.h"

void HostFrameClock::SetScripted(bool scripted) {
    m_scripted = scripted;
    // Scripted ticks leave m_lastTick alone; without the reset, the first real frame afterwards
    // would span the whole scripted stretch.
    clkResetClock();
}

void HostFrameClock::ScriptFrames(const std::vector<int>& milliseconds) {
    m_script.insert(m_script.end(), milliseconds.begin(), milliseconds.end());
}

void HostFrameClock::SetTimeSource(std::function<Clock::time_point()> now) {
    m_now = now ? std::move(now) : [] { return Clock::now(); };
    // Times from two sources cannot be subtracted, so the last tick is taken anew from the new
    // one.
    clkResetClock();
}

void HostFrameClock::clkResetClock() {
    m_lastTick = m_now();
    m_frame = std::chrono::nanoseconds(0);
    m_frameSeconds = 0.0f;
    m_frameMilliseconds = 0;
    m_uncounted = std::chrono::nanoseconds(0);
}

void HostFrameClock::clkTick() {
    if (m_scripted) {
        if (m_script.empty() && m_fixedStepSeconds > 0.0) {
            // Rounded to the nearest nanosecond: 1/60 s becomes 16666667 ns, reported below as 16
            // whole milliseconds.
            m_frame = std::chrono::nanoseconds(static_cast<long long>(m_fixedStepSeconds * 1e9 + 0.5));
            m_frameSeconds = static_cast<float>(m_fixedStepSeconds);
            m_frameMilliseconds = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(m_frame).count());
            return;
        }
        int step = m_fixedStep;
        if (!m_script.empty()) {
            step = m_script.front();
            m_script.pop_front();
        }
        if (step < 0) step = 0;
        m_frame = std::chrono::milliseconds(step);
        m_frameSeconds = static_cast<float>(step) / 1000.0f;
        m_frameMilliseconds = step;
        return;
    }
    Clock::time_point now = m_now();
    m_frame = now - m_lastTick;
    if (m_frame.count() < 0) m_frame = std::chrono::nanoseconds(0);
    m_lastTick = now;
    // Frames shorter than a millisecond would each count 0 and time spent in them would be lost
    // to every fade and loop that counts milliseconds: the rest carries into later frames.
    m_uncounted += m_frame;
    // Three frames of 0.4 ms report 0, 0 and 1, leaving 0.2 ms for the next.
    auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(m_uncounted);
    m_uncounted -= whole;
    m_frameMilliseconds = static_cast<int>(whole.count());
}

int HostFrameClock::clkGetFrameMilliseconds() { return m_frameMilliseconds; }

float HostFrameClock::clkGetFrameSeconds() {
    if (m_scripted) return m_frameSeconds;
    return std::chrono::duration<float>(m_frame).count();
}
