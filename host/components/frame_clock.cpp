#include "host/components/frame_clock.h"

void HostFrameClock::SetScripted(bool scripted) {
    m_scripted = scripted;
    clkResetClock();
}

void HostFrameClock::ScriptFrames(const std::vector<int>& milliseconds) {
    m_script.insert(m_script.end(), milliseconds.begin(), milliseconds.end());
}

void HostFrameClock::clkResetClock() {
    m_lastTick = Clock::now();
    m_frame = std::chrono::nanoseconds(0);
    m_frameSeconds = 0.0f;
}

void HostFrameClock::clkTick() {
    if (m_scripted) {
        if (m_script.empty() && m_fixedStepSeconds > 0.0) {
            m_frame = std::chrono::nanoseconds(static_cast<long long>(m_fixedStepSeconds * 1e9 + 0.5));
            m_frameSeconds = static_cast<float>(m_fixedStepSeconds);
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
        return;
    }
    Clock::time_point now = Clock::now();
    m_frame = now - m_lastTick;
    m_lastTick = now;
}

int HostFrameClock::clkGetFrameMilliseconds() {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(m_frame).count());
}

float HostFrameClock::clkGetFrameSeconds() {
    if (m_scripted) return m_frameSeconds;
    return std::chrono::duration<float>(m_frame).count();
}
