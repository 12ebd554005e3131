// A host with the aircraft library "Wingframe" loaded through OBJ, in a temporary data folder that
// holds the library's configuration and the aircraft types a test asks for (the demo aircraft
// copied from data/, or small test types). GFX, ENV (standard atmosphere, gravity 9.81, no wind),
// CTL (axis values by control name) and MSN are recording fakes; the ground is the world's flat
// ground at height 0 unless a test registers a terrain.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "interfaces/game_object.h"
#include "tests/flightmodel/test_aircraft.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_ter.h"

// The demo aircraft of data/Aircraft.
constexpr const char* DEMO_JET = "Stormwing";
constexpr const char* DEMO_PROP = "Larkspur";

struct AircraftStart {
    const char* type;
    double position[3] = {0.0, 0.0, 3000.0};
    float heading = 0.0f;
    float speed = 200.0f;
    bool onGround = false;
    int fuelPercent = 100;
    bool player = true;
};

class FlightModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies a demo type (and the configuration) into the data folder.
    void UseDemoAircraft(const char* name);
    void UseTestAircraft(const char* name, const TestAircraftOptions& options = TestAircraftOptions());
    // Replaces a key's line in the data folder's copy of Wingframe.ini.
    void SetConfigurationKey(const char* key, const char* value);
    // An option for the mission about to start (section GameplayOptions unless given).
    void SetOption(const char* key, int value, const char* section = "GameplayOptions");
    // Makes the host (unless a test made it to register fakes of its own first), loads Wingframe
    // and starts the object system; false when the library did not load.
    bool StartMission();
    // Before StartMission: the sky library Weatherworks with the demo environment file (still
    // air) answers ENV in place of the fake.
    void UseWeatherworks() { weatherworks = true; }
    // Before StartMission: no fake MSN; the loader runs once the aircraft library is loaded and
    // before the object system starts (where the host loads the terrain and the mode library),
    // and StartMission fails when it does.
    void UseMissionLibraries(std::function<bool()> loader) { missionLibraries = std::move(loader); }
    // Before StartMission: the host's own CTL (its control map, keys and joystick) answers in place
    // of the fake, so SetAxis reaches nothing; a test that makes the host itself loads the map.
    void UseHostControls() { hostControls = true; }
    // Whichever ENV the aircraft fly in.
    EnvironmentInterface& Environment() { return environment ? *environment : env; }
    // The aircraft made through OBJ; -1 when it was refused. A player's aircraft takes player control.
    int CreateAircraft(const AircraftStart& start);
    // Axis of a named control in -1..1 (or 0..1 for the throttle), as CTL reports it.
    void SetAxis(const char* control, float value);
    // Runs frames of dt until seconds have passed; the step callback (when given) sees every frame.
    void Fly(float seconds, float dt = 0.01f, const std::function<void(float time)>& step = nullptr);

    template <class T> T* Interface(int id, ObjectInterfaceId iid) {
        void* out = nullptr;
        objects->objQueryObjectInterface(id, iid, &out);
        return static_cast<T*>(out);
    }
    float Value(int id, int code) { return Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetFloatValue(code); }
    int IntValue(int id, int code) { return Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetIntValue(code); }
    void Position(int id, double out[3]) { Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetPosition(out); }
    // Pitch, heading, roll.
    void Angles(int id, float out[3]) { Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetAngles(out); }
    float Speed(int id);
    bool Alive(int id) { return objects->objGetObject(id) != nullptr; }
    // The aircraft object the library made: its fields only (the library's code is its own copy).
    class AircraftClass* AircraftObject(int id);
    // Its systems of a type, in component and system order.
    std::vector<class ObjectSystemClass*> Systems(int id, int systemType);
    // The aircraft's type entry from the loaded library.
    struct AircraftTypeEntry* TypeEntry(int id);
    // The nose attitude, throttle and stick at which the aircraft, flying level at its position
    // at the speed, neither climbs nor sinks, speeds up nor pitches: found by putting it back into
    // that state frame after frame and reading the accelerations. The aircraft is left there.
    struct ControlTrim {
        float stick, rollStick, throttle, alpha;
    };
    ControlTrim TrimLevelFlight(int id, float speed);
    // Puts the aircraft back into level flight at the position, heading north at the speed, its
    // nose raised by alpha, not rotating.
    void ResetLevelFlight(int id, const double position[3], float speed, float alpha);

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeEnvironment env;
    bool weatherworks = false;
    bool hostControls = false;
    std::function<bool()> missionLibraries;
    EnvironmentInterface* environment = nullptr;
    FakeControlMap ctl;
    FakeMissionControl msn;
    HostObjectManager* objects = nullptr;
    int aircraftClass = -1;
    std::map<std::string, int> options;
    std::map<std::string, std::string> optionSections;

private:
    // The stick travel that gives the pitch input at the player's flight-model level.
    float _StickFor(float input);
    static constexpr int TRIM_VARIABLES = 4;
    // Flies the state (nose attitude, throttle, pitch and roll inputs) for two seconds, put back
    // every frame; out: vertical and forward acceleration, pitch and roll acceleration.
    void _ProbeLevelFlight(int id, const double position[3], float speed, const float trim[TRIM_VARIABLES],
                           float out[TRIM_VARIABLES]);
};
