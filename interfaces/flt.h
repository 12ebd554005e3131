// FLT: the flight session. One flight at a time: the host runs it, the aircraft library asks it
// for the flight folder, the cooperative network mode ends its clients' flights.
#pragma once

class FlightSessionInterface {
public:
    // Loads, runs and unloads one flight from the start-up file, after entering folder (empty or
    // null: stay). 1 when the flight ended by closing the application or failed to load, else 0.
    virtual int fltRunFlight(const char* folder, const char* startupFile) = 0;
    // 0 keeps running; 1 leaves the flight, 2 closes the application, after the current frame.
    virtual void fltSetExitCode(int code) = 0;
    // Time compression factor (1.0 = real time).
    virtual float fltGetTimeScale() = 0;
    // Non-zero while paused.
    virtual int fltIsPaused() = 0;
    // Pauses (non-zero) or resumes; ignored while the mission forbids pausing or a time skip runs.
    virtual void fltSetPaused(int paused) = 0;
    // Folder screenshots are written to; null or empty means ".\".
    virtual void fltSetScreenShotFolder(const char* folder) = 0;
    // Takes a screenshot unless the previous one is too recent; failures are silent.
    virtual void fltTakeScreenShot() = 0;
    // Copies the flight folder (Windows style) into buffer, truncated to size bytes with the
    // terminator; returns buffer.
    virtual char* fltGetDataPath(char* buffer, int size) = 0;
    // Simulation steps per second of real time in the last frame; 0 while paused.
    virtual float fltGetUpdateRate() = 0;
};
