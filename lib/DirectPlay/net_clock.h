// The network clock: every machine of a network flight steps its simulation by this clock, which
// adds up the frame times and, on a machine that does not host, jumps to the host's time every 5
// seconds, letting the current frame step absorb the jump.
#pragma once
#include <cstdint>

struct NetClock {
    uint32_t requestNumber;
    uint32_t time;    // milliseconds, wrapping at 32 bits
    uint32_t step;    // milliseconds
    float timeSeconds;
    float stepSeconds;
    uint32_t sentAt;  // time of the last request
    float countdown;  // seconds until the next request
    // What the last answer moved the step by, milliseconds (less than 0 when this machine was
    // ahead): the answer is taken in a pump after the frame read its step, so the next frame's
    // step carries it and the simulation absorbs the jump.
    int64_t carried;

    void Reset();
    // One frame of frameMs; its step is frameMs plus what the last answer carried (at least 5 ms
    // when that shortens it). True when a request is due (its number is already the new one);
    // the host never asks.
    bool Tick(uint32_t frameMs, bool isHost);
    // The host's answer to request number: its time. Answers to older requests change nothing.
    void Answer(uint32_t number, uint32_t hostTime);

private:
    void _UpdateSeconds();
};
