/*
 * Keeps a running millisecond time and the step of the current frame. Tick runs once a frame and
 * tells a machine that does not host when to ask for the host's time; Answer then sets the time
 * and leaves a correction that the next Tick adds to its step.
 */
#include "lib/DirectPlay/net_clock.h"

namespace {
constexpr uint32_t kShortestStepMs = 5;
constexpr float kRequestIntervalSeconds = 5.0f;
}  // namespace

void NetClock::Reset() {
    requestNumber = time = step = sentAt = 0;
    timeSeconds = stepSeconds = countdown = 0.0f;
    carried = 0;
}

void NetClock::_UpdateSeconds() {
    timeSeconds = static_cast<float>(static_cast<double>(time) * 0.001);
    stepSeconds = static_cast<float>(static_cast<double>(step) * 0.001);
}

bool NetClock::Tick(uint32_t frameMs, bool isHost) {
    step = frameMs;
    if (carried != 0) {
        int64_t carriedStep = static_cast<int64_t>(frameMs) + carried;
        step = carriedStep < static_cast<int64_t>(kShortestStepMs) ? kShortestStepMs : static_cast<uint32_t>(carriedStep);
        carried = 0;
    }
    time += frameMs;
    _UpdateSeconds();
    if (isHost) return false;
    countdown -= static_cast<float>(static_cast<double>(frameMs) * 0.001);
    if (countdown > 0.0f) return false;
    sentAt = time;
    ++requestNumber;
    countdown = kRequestIntervalSeconds;
    return true;
}

void NetClock::Answer(uint32_t number, uint32_t hostTime) {
    if (number != requestNumber) return;
    const uint32_t plainStep = step;
    // Half the round trip is added to the host's time: asked at 1000 and answered at 1040 with
    // 5000, the estimate is 5020. With a step of 16, ahead is -3980, the step becomes 3996 and
    // carried 3980.
    uint32_t estimate = hostTime + (time - sentAt) / 2;
    // the difference, not the values, decides ahead or behind: the time wraps at 32 bits
    int32_t ahead = static_cast<int32_t>(time - estimate);
    if (ahead >= 0) {
        uint32_t a = static_cast<uint32_t>(ahead);
        step = step > a ? step - a : kShortestStepMs;
        if (step < kShortestStepMs) step = kShortestStepMs;
    } else {
        step += static_cast<uint32_t>(-static_cast<int64_t>(ahead));
    }
    time = estimate;
    _UpdateSeconds();
    carried = static_cast<int64_t>(step) - static_cast<int64_t>(plainStep);
}
