/*
 * Runs an aircraft library inside a real host from a throwaway data folder, so that tests can fly
 * aircraft frame by frame and read back their state. Aircraft files, configuration keys and
 * options have to be in place before StartMission, which writes the options, registers the fakes
 * and starts the object system; CreateAircraft, the axes and Fly come after it. Pilot input
 * travels through the control map's values, and results come back through the interfaces an object
 * id answers. TrimLevelFlight builds on all of this: it repeatedly flies short probes and solves
 * for the controls that hold level flight.
 */
#include "tests/flightmodel/flight_model_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "interfaces/aircraft_types.h"
#include "interfaces/member_records.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_system.h"
#include "tests/support/fake_registration.h"

namespace {

const std::string SOURCE_DATA = std::string(ENGINE_SOURCE_DIR) + "/data/";

// The ids CTL gives the aircraft's axes (any distinct values do).
const std::map<std::string, int> AXIS_IDS = {{"PITCH_CONTROL", 101}, {"ROLL_CONTROL", 102}, {"YAW_CONTROL", 103},
                                             {"THROTTLE_CONTROL", 104}, {"WHEEL_STEERING", 106}};

}  // namespace

void FlightModelTest::SetUp() {
    options.clear();
    optionSections.clear();
    folder = std::make_unique<TemporaryFolder>();
    folder->Write("Wingframe.ini", TemporaryFolder::Read(SOURCE_DATA + "Wingframe.ini"));
    folder->Write("HostObjects/Rounds.ini", TemporaryFolder::Read(SOURCE_DATA + "HostObjects/Rounds.ini"));
    for (const auto& [name, id] : AXIS_IDS) ctl.controlIds[name] = id;
    env.standardAtmosphere = true;
    // A default only: options hold one value per key, so a test's own SetOption call before
    // StartMission replaces it.
    SetOption("FuelUsage", 2);
}

// Goes from user to owner: the object system shuts down first, then the environment, both while
// the host that supplied these raw pointers still exists. The folder goes last, after the host
// that reads from it. The null checks cover a test that never got as far as starting a mission.
void FlightModelTest::TearDown() {
    if (objects) objects->objExitObjectSystem();
    objects = nullptr;
    if (environment) environment->envExitEnvironment();
    environment = nullptr;
    host.reset();
    folder.reset();
}

void FlightModelTest::UseDemoAircraft(const char* name) {
    std::filesystem::path from = std::filesystem::path(SOURCE_DATA) / "Aircraft" / name;
    std::filesystem::path to = std::filesystem::path(folder->Path()) / "Aircraft" / name;
    std::filesystem::create_directories(to.parent_path());
    // Existing files are not overwritten, so copying the same type twice in one test throws.
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

void FlightModelTest::UseTestAircraft(const char* name, const TestAircraftOptions& options) {
    WriteTestAircraft(*folder, name, options);
}

void FlightModelTest::SetConfigurationKey(const char* key, const char* value) {
    std::string text = TemporaryFolder::Read(folder->Path() + "/Wingframe.ini");
    // The leading newline ties the match to the start of a line, so a key that merely ends in the
    // same letters is not hit. A key on the very first line is therefore not found either, and
    // fails the assertion.
    std::string prefix = std::string("\n") + key + "=";
    size_t at = text.find(prefix);
    ASSERT_NE(at, std::string::npos) << key;
    size_t end = text.find('\n', at + 1);
    // On a last line without a newline, end is npos and the length runs past the text; replace
    // then stops at the end of the string.
    text.replace(at, end - at, prefix + value);
    folder->Write("Wingframe.ini", text);
}

void FlightModelTest::SetOption(const char* key, int value, const char* section) {
    options[key] = value;
    // The section is stored per key, so one key cannot be set in two sections: the later call
    // moves it.
    optionSections[key] = section;
}

bool FlightModelTest::StartMission() {
    std::map<std::string, std::string> sections;
    // Gathers the keys under their sections, so each heading is written once: FuelUsage and
    // FlightModel at 2 give [GameplayOptions] followed by FlightModel=2 and FuelUsage=2, in map
    // order.
    for (const auto& [key, value] : options) sections[optionSections[key]] += key + "=" + std::to_string(value) + "\n";
    std::string text;
    for (const auto& [section, keys] : sections) text += "[" + section + "]\n" + keys;
    folder->Write("Options.ini", text);

    // A host the test made earlier is kept as it is. Otherwise CTL is left out of the new host
    // unless its own controls are wanted, which leaves the name free for the fake registered next.
    if (!host) host = std::make_unique<Host>(hostControls ? TestHostSettings() : TestHostSettingsWithout({"CTL"}));
    if (!gfx.Register(*host) || (!hostControls && !ctl.Register(*host))) return false;
    if (!missionLibraries && !msn.Register(*host)) return false;
    if (weatherworks) {
        // Without the recursive option this takes the files directly in the folder, not its
        // subfolders.
        std::filesystem::copy(std::filesystem::path(SOURCE_DATA) / "Environment",
                              std::filesystem::path(folder->Path()) / "Environment");
        if (!host->Modules().dllLoadModule("Weatherworks")) return false;
        environment = static_cast<EnvironmentInterface*>(host->Registry().Find("ENV"));
        if (!environment || !environment->envLoadEnvironmentData("Environment\\Environment.ini")) return false;
    } else if (!RegisterFakeAs<EnvironmentInterface>(*host, "ENV", &env)) {
        return false;
    }
    objects = &host->Objects();
    aircraftClass = objects->LoadObjectLibrary("Wingframe");
    if (aircraftClass == -1) return false;
    if (missionLibraries && !missionLibraries()) return false;
    objects->objInitObjectSystem();
    return true;
}

int FlightModelTest::CreateAircraft(const AircraftStart& start) {
    AircraftMemberRecord record;
    // Every field not set below is passed as zero.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::snprintf(record.name, sizeof record.name, "%s", start.type);
    std::memcpy(record.position, start.position, sizeof record.position);
    record.heading = start.heading;
    record.speed = start.speed;
    // The type is given by name, not by index: -1 goes with the resolve flag and typeName below.
    record.typeIndex = -1;
    record.resolveTypeByName = 1;
    std::snprintf(record.typeName, sizeof record.typeName, "%s", start.type);
    record.textureSet = 65535;
    record.fuelPercent = static_cast<uint16_t>(start.fuelPercent);
    record.ammoPercent = 100;
    record.startsOnGround = start.onGround ? 1 : 0;
    record.deckSpot = -1;
    int id = objects->objCreateObject(aircraftClass, objects->objGetGroupId("AircraftGroup"), &record);
    // Player control is on by default in AircraftStart, so a second aircraft in a test needs
    // player set to false if the first is to stay the player object.
    if (id != -1 && start.player) {
        Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
        objects->objSetPlayerObject(id);
    }
    return id;
}

void FlightModelTest::SetAxis(const char* control, float value) {
    // The fake holds axis values in thousandths, so -0.6 is stored as -600. An unknown control
    // name makes at() throw.
    ctl.controlValues[AXIS_IDS.at(control)] = value * 1000.0f;
}

void FlightModelTest::Fly(float seconds, float dt, const std::function<void(float)>& step) {
    // Rounded, because a float quotient can land just under the whole number and truncation would
    // drop a frame: 1.5 s at 0.01 gives 150. Less than half a frame runs nothing.
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 1; i <= frames; ++i) {
        objects->objUpdateObjects(dt);
        objects->objRenderObjects(dt);
        objects->objEndFrame();
        // The time is computed from the frame number, so rounding errors do not add up; the
        // callback runs after the frame has ended.
        if (step) step(i * dt);
    }
}

float FlightModelTest::Speed(int id) {
    float v[3];
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetVelocity(v);
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

AircraftClass* FlightModelTest::AircraftObject(int id) {
    void* self = nullptr;
    objects->objQueryObjectInterface(id, OBJIF_SELF, &self);
    return static_cast<AircraftClass*>(self);
}

std::vector<ObjectSystemClass*> FlightModelTest::Systems(int id, int systemType) {
    std::vector<ObjectSystemClass*> found;
    AircraftClass* aircraft = AircraftObject(id);
    // An id without an aircraft object yields an empty list.
    for (int c = 0; aircraft && c < aircraft->components.count; ++c) {
        auto* component = static_cast<ObjectComponentClass*>(aircraft->components.data[c]);
        for (int s = 0; s < component->systems.count; ++s) {
            auto* system = static_cast<ObjectSystemClass*>(component->systems.data[s]);
            if (system->data && system->data->systemType == systemType) found.push_back(system);
        }
    }
    return found;
}

AircraftTypeEntry* FlightModelTest::TypeEntry(int id) {
    void* entry = nullptr;
    Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetTypeEntry(&entry);
    return static_cast<AircraftTypeEntry*>(entry);
}

void FlightModelTest::_ProbeLevelFlight(int id, const double position[3], float speed, const float trim[TRIM_VARIABLES],
                                        float out[TRIM_VARIABLES]) {
    SetAxis("PITCH_CONTROL", _StickFor(trim[2]));
    SetAxis("ROLL_CONTROL", _StickFor(trim[3]));
    SetAxis("THROTTLE_CONTROL", trim[1]);
    // Long enough for the engines and surfaces to follow; the state is put back every frame.
    for (int frame = 0; frame < 200; ++frame) {
        // Resetting before each frame means the accelerations read after the loop come from a
        // single step away from the wanted state, while engines and surfaces keep settling from
        // frame to frame.
        ResetLevelFlight(id, position, speed, trim[0]);
        Fly(0.01f);
    }
    float acceleration[3], angular[3];
    ObjectDynamicsInterface* dynamics = Interface<ObjectDynamicsInterface>(id, OBJIF_DYNAMICS);
    dynamics->GetAcceleration(acceleration);
    dynamics->GetAngularAcceleration(angular);
    out[0] = acceleration[2];
    out[1] = acceleration[1];
    out[2] = angular[0];
    out[3] = angular[1];
}

// Inverts that squaring with the sign kept: an input of 0.25 needs a stick of 0.5, and -0.36 needs
// -0.6. The level comes from the test's option map; when it is unset or below 2 the input passes
// through unchanged.
float FlightModelTest::_StickFor(float input) {
    // The player's aircraft at the full level squares the stick's travel.
    auto level = options.find("FlightModel");
    if (level == options.end() || level->second < 2) return input;
    return input < 0.0f ? -std::sqrt(-input) : std::sqrt(input);
}

FlightModelTest::ControlTrim FlightModelTest::TrimLevelFlight(int id, float speed) {
    double position[3];
    Position(id, position);
    // Nose attitude, throttle, and the pitch and roll inputs the surfaces feel; Newton's method
    // on vertical, forward, pitch and roll acceleration.
    float x[TRIM_VARIABLES] = {0.05f, 0.5f, 0.0f, 0.0f};
    const float steps[TRIM_VARIABLES] = {0.01f, 0.05f, 0.02f, 0.02f};
    constexpr int N = TRIM_VARIABLES;
    // A fixed number of rounds without a convergence test. Each round costs five probes of 200
    // frames, so a full trim with its closing probe flies 41 probes, or 82 simulated seconds.
    for (int iteration = 0; iteration < 8; ++iteration) {
        float f[N], J[N][N + 1];
        _ProbeLevelFlight(id, position, speed, x, f);
        for (int k = 0; k < N; ++k) {
            float moved[N], g[N];
            for (int i = 0; i < N; ++i) moved[i] = x[i];
            moved[k] += steps[k];
            _ProbeLevelFlight(id, position, speed, moved, g);
            // Forward difference: column k holds how each acceleration changes per unit of
            // variable k.
            for (int r = 0; r < N; ++r) J[r][k] = (g[r] - f[r]) / steps[k];
        }
        // The extra column holds the negated accelerations, so the solved system gives the step
        // that should bring them to zero.
        for (int r = 0; r < N; ++r) J[r][N] = -f[r];
        // Gaussian elimination with partial pivoting.
        bool singular = false;
        for (int c = 0; c < N && !singular; ++c) {
            int pivot = c;
            for (int r = c + 1; r < N; ++r)
                if (std::fabs(J[r][c]) > std::fabs(J[pivot][c])) pivot = r;
            // Written as a negated comparison so that a NaN pivot also counts as singular. The
            // search then ends with the last estimate instead of dividing by it.
            if (!(std::fabs(J[pivot][c]) > 1e-12f)) {
                singular = true;
                break;
            }
            for (int k = 0; k <= N; ++k) std::swap(J[c][k], J[pivot][k]);
            // Clears the column above the pivot as well as below it, leaving a diagonal matrix;
            // each step is then one division, with no back substitution.
            for (int r = 0; r < N; ++r) {
                if (r == c) continue;
                float factor = J[r][c] / J[c][c];
                for (int k = c; k <= N; ++k) J[r][k] -= factor * J[c][k];
            }
        }
        if (singular) break;
        for (int k = 0; k < N; ++k) x[k] += J[k][N] / J[k][k];
        // Keeps a large Newton step within what the controls can do; the nose attitude is not
        // limited.
        x[1] = std::min(1.0f, std::max(0.01f, x[1]));
        x[2] = std::min(1.0f, std::max(-1.0f, x[2]));
        x[3] = std::min(1.0f, std::max(-1.0f, x[3]));
    }
    float rest[N];
    // The readings are not used. The last probe of a round flew with a shifted roll input, so this
    // one settles the aircraft, its engines and its axes on the solution.
    _ProbeLevelFlight(id, position, speed, x, rest);
    ControlTrim trim;
    trim.alpha = x[0];
    trim.throttle = x[1];
    trim.stick = _StickFor(x[2]);
    trim.rollStick = _StickFor(x[3]);
    return trim;
}

void FlightModelTest::ResetLevelFlight(int id, const double position[3], float speed, float alpha) {
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetPosition(position);
    float angles[3] = {alpha, 0.0f, 0.0f};
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetAngles(angles);
    ObjectDynamicsInterface* dynamics = Interface<ObjectDynamicsInterface>(id, OBJIF_DYNAMICS);
    // Body axes, forward at index 1 and up at index 2. With the nose raised by alpha, a level path
    // points slightly below the body's axis: 200 m/s at 0.05 rad gives about 199.75 forward and
    // -10 up, and the total stays at the given speed.
    float velocity[3] = {0.0f, speed * std::cos(alpha), -speed * std::sin(alpha)};
    dynamics->SetBodyVelocity(velocity);
    float still[3] = {0.0f, 0.0f, 0.0f};
    dynamics->SetAngularVelocity(still);
}
