// Recording FLT: a flight that runs no frames. fltRunFlight answers "fltRunFlight" (default 0);
// the exit code, pause flag and screenshot folder are kept as a real session keeps them.
#pragma once
#include <string>

#include "interfaces/flt.h"
#include "tests/support/fake_registration.h"

class FakeFlightSession final : public FlightSessionInterface {
public:
    CallLog log;
    CallAnswers answers;
    int exitCode = 0;
    int paused = 0;
    float timeScale = 1.0f;
    float updateRate = 0.0f;
    std::string screenShotFolder;
    std::string dataPath = ".\\";

    bool Register(Host& host) { return RegisterFakeAs<FlightSessionInterface>(host, "FLT", this); }

    int fltRunFlight(const char* folder, const char* startupFile) override;
    void fltSetExitCode(int code) override;
    float fltGetTimeScale() override;
    int fltIsPaused() override;
    void fltSetPaused(int paused) override;
    void fltSetScreenShotFolder(const char* folder) override;
    void fltTakeScreenShot() override;
    char* fltGetDataPath(char* buffer, int size) override;
    float fltGetUpdateRate() override;
};
