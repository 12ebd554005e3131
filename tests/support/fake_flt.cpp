/*
 * Stands in for a flight session in tests: each flt call is recorded in log and then answered from
 * a field or from answers, with no simulation behind it. State set through one call is read back
 * through another or by the test from the public fields.
 */
#include "tests/support/fake_flt.h"

#include <algorithm>
#include <cstring>

int FakeFlightSession::fltRunFlight(const char* folder, const char* startupFile) {
    log.Record("fltRunFlight", folder, startupFile);
    return answers.Next<int>("fltRunFlight", 0);
}

void FakeFlightSession::fltSetExitCode(int code) {
    log.Record("fltSetExitCode", code);
    exitCode = code;
}

float FakeFlightSession::fltGetTimeScale() {
    log.Record("fltGetTimeScale");
    return answers.Next<float>("fltGetTimeScale", timeScale);
}

int FakeFlightSession::fltIsPaused() {
    log.Record("fltIsPaused");
    return paused;
}

void FakeFlightSession::fltSetPaused(int value) {
    log.Record("fltSetPaused", value);
    paused = value != 0;
}

void FakeFlightSession::fltSetScreenShotFolder(const char* folder) {
    log.Record("fltSetScreenShotFolder", folder);
    // Null and the empty string both select the current directory.
    screenShotFolder = folder && *folder ? folder : ".\\";
}

void FakeFlightSession::fltTakeScreenShot() { log.Record("fltTakeScreenShot"); }

char* FakeFlightSession::fltGetDataPath(char* buffer, int size) {
    log.Record("fltGetDataPath", static_cast<void*>(buffer), size);
    if (buffer && size > 0) {
        // One byte stays free for the terminator: with size 4, at most 3 characters are copied.
        size_t length = std::min(dataPath.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, dataPath.data(), length);
        buffer[length] = '\0';
    }
    return buffer;
}

float FakeFlightSession::fltGetUpdateRate() {
    log.Record("fltGetUpdateRate");
    return answers.Next<float>("fltGetUpdateRate", updateRate);
}
