// CLK: the frame clock.
#pragma once

class FrameClockInterface {
public:
    // Restarts frame timing: the next tick measures from now.
    virtual void clkResetClock() = 0;
    virtual void unusedSlot1() {}
    virtual void unusedSlot2() {}
    virtual void unusedSlot3() {}
    // Marks a new frame.
    virtual void clkTick() = 0;
    // Milliseconds between the last two ticks.
    virtual int clkGetFrameMilliseconds() = 0;
    // Seconds between the last two ticks.
    virtual float clkGetFrameSeconds() = 0;
};
