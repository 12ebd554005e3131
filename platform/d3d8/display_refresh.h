// The refresh of the display a device presents to. A device that draws into nothing (the
// recording and discarding backends) has no screen to wait for, so its presents return at once and
// a headless run goes as fast as it can. D3D8_DISPLAY_HZ=N gives any device a display refreshing N
// times a second: each present then waits for the next refresh, as it would for a screen's vertical
// blank, so a headless process keeps real time (a network game's machines stay in step, and a
// game's host does not spin a core) without drawing a pixel.
#pragma once
#include <chrono>

namespace d3d8 {

class DisplayRefresh {
public:
    // From D3D8_DISPLAY_HZ (a whole number from 1 to 1000; unset or empty: no refresh). Another
    // value is said on standard error and leaves the device without one.
    static DisplayRefresh FromEnvironment();
    explicit DisplayRefresh(int hertz = 0);

    bool Paced() const { return m_period.count() > 0; }
    // Waits for the next refresh. A present later than a whole refresh starts the count again from
    // now rather than presenting the missed ones at once.
    void WaitForNext();

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::nanoseconds m_period{0};
    Clock::time_point m_next{};
};

}  // namespace d3d8
