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
}

void HostFrameClock::clkTick() {
    if (m_scripted) {
        int step = m_fixedStep;
        if (!m_script.empty()) {
            step = m_script.front();
            m_script.pop_front();
        }
        m_frame = std::chrono::milliseconds(step < 0 ? 0 : step);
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
    if (m_scripted) return static_cast<float>(clkGetFrameMilliseconds()) / 1000.0f;
    return std::chrono::duration<float>(m_frame).count();
}
