/*
 * Paces presents by sleeping until a steady-clock deadline that moves on with each call; with a
 * zero period the wait returns at once.
 */
#include "platform/d3d8/display_refresh.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace d3d8 {

DisplayRefresh::DisplayRefresh(int hertz) {
    // Whole nanoseconds, rounded down: 60 Hz gives 16,666,666.
    if (hertz > 0) m_period = std::chrono::nanoseconds(1'000'000'000LL / hertz);
}

DisplayRefresh DisplayRefresh::FromEnvironment() {
    const char* text = std::getenv("D3D8_DISPLAY_HZ");
    if (!text || !*text) return DisplayRefresh();
    char* end = nullptr;
    // A successful strtol leaves errno alone, so an old value must be cleared first.
    errno = 0;
    long hertz = std::strtol(text, &end, 10);
    if (errno == 0 && end != text && *end == '\0' && hertz >= 1 && hertz <= 1000)
        return DisplayRefresh(static_cast<int>(hertz));
    std::fprintf(stderr, "d3d8: D3D8_DISPLAY_HZ \"%s\" is no refresh rate (a whole number from 1 to 1000); presents do not wait\n",
                 text);
    return DisplayRefresh();
}

void DisplayRefresh::WaitForNext() {
    if (!Paced()) return;
    const Clock::time_point now = Clock::now();
    if (m_next == Clock::time_point{} || m_next + m_period < now) {
        // The first present, or one that missed a refresh: the count starts again here.
        m_next = now + m_period;
    } else {
        // Stepping from the old deadline, not from now, keeps sleep overshoot from adding up.
        m_next += m_period;
    }
    std::this_thread::sleep_until(m_next);
}

}  // namespace d3d8
