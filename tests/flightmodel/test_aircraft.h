// Small aircraft types written into a test's data folder: one lifting component with elevator,
// aileron, rudder, flaps, a tank and an engine, optionally three gear legs, so a test can check
// the flight model against a hand computation from a few keys.
#pragma once
#include <string>

#include "tests/host/temporary_folder.h"

extern const char* const TEST_JET_ENGINE;          // 40 kN, no afterburner
extern const char* const TEST_AFTERBURNER_ENGINE;  // 40 kN dry, 64 kN wet in three stages
extern const char* const TEST_PROP_ENGINE;         // 1.5 MW, 3.4 m propeller
extern const char* const TEST_GEAR;                // nose and two main legs

struct TestAircraftOptions {
    const char* engine = TEST_JET_ENGINE;
    const char* gear = "";
    const char* role = "FIGHTER";
    const char* maxGLine = "MaxG=8\n";  // the whole MaxG line, or "" to leave the key out
    int ceiling = 15000;
    bool systems = true;            // false: a bare airframe without any system
    const char* airframeKeys = "";  // further keys of the airframe's section
    const char* elevatorKeys = "";  // further keys of the elevator's section
    const char* cgPosition = "0,0,0";  // the centre of gravity in the file's datum
};

// Writes Aircraft/<name>/<name>.INI and its data file.
void WriteTestAircraft(const TemporaryFolder& folder, const char* name, const TestAircraftOptions& options);
