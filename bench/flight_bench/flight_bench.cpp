// Microseconds per aircraft step of the full flight model (level 2): the demo jet through
// Wingframe loaded into the host, 1, 10 and 100 aircraft in level flight at 3000 m, each stepped
// by its Update as the object manager would; five repetitions each, with the median and range of
// the time per aircraft step printed at the end. Goal: at most 1 us per aircraft step, so that a
// hundred aircraft at 100 Hz take at most 1 % of a core. The rows "over terrain" fly the same
// aircraft 300 m above the demo terrain, with the terrain library registered, so each step asks
// the ground height under the aircraft as a flight does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/repetition_ratio.h"
#include "host/host.h"
#include "interfaces/env.h"
#include "interfaces/member_records.h"
#include "interfaces/ter.h"
#include "tests/support/fake_gfx.h"

namespace {

// The standard atmosphere (tabled every 10 m, as an environment would keep it) and gravity,
// without the recording of the test fakes.
class StillAir final : public EnvironmentInterface {
public:
    StillAir() {
        for (int i = 0; i < SAMPLES; ++i) {
            float h = i * STEP;
            float t = h < 11000.0f ? 288.15f - 0.0065f * h : 216.65f;
            float p = h < 11000.0f ? 101325.0f * std::pow(t / 288.15f, 5.25588f) : 22632.06f * std::exp(-(h - 11000.0f) / 6341.62f);
            float a = std::sqrt(1.4f * 287.053f * t);
            m_temperature[i] = t;
            m_density[i] = p / (287.053f * t);
            m_inverseSpeedOfSound[i] = 1.0f / a;
            m_densityRatioRoot[i] = std::sqrt(m_density[i] / 1.225f);
        }
    }
    int envLoadEnvironmentData(const char*) override { return 1; }
    void envExitEnvironment() override {}
    int envSetVisibleDistance(float) override { return 0; }
    int envSetLatitudeAlt(int, float) override { return 0; }
    void envSetWeather(const WeatherSettings*) override {}
    void envUpdateEnvironment(float) override {}
    void envPrepareSky() override {}
    void envRenderSky() override {}
    void envRenderSunFlare() override {}
    int envSetTime(const TimeOfDay*) override { return 0; }
    int envSetDate(const CalendarDate*) override { return 0; }
    TimeOfDay* envGetTime(TimeOfDay* out) override { return out; }
    CalendarDate* envGetDate(CalendarDate* out) override { return out; }
    int envAddTime(int) override { return 0; }
    int envAddDays(int) override { return 0; }
    int envSetLatitude(float) override { return 0; }
    int envSetInclination(float) override { return 0; }
    void envSetSunVector(const float*) override {}
    float envGetLightLevel() override { return 1.0f; }
    float* envGetSunVector(float out[3]) override { return out; }
    LightClass* envGetSunLight() override { return nullptr; }
    void envSetWind(float, float, float) override {}
    float envGetWindDirection() override { return 0.0f; }
    float* envGetWindVector(float out[3], const double*) override {
        out[0] = out[1] = out[2] = 0.0f;
        return out;
    }
    float envGetAirDensity(float h) override { return Sample(m_density, h); }
    float envGetAirTemperature(float h) override { return Sample(m_temperature, h); }
    float envGetSpeedOfSound(float h) override { return 1.0f / Sample(m_inverseSpeedOfSound, h); }
    float envGetInverseSpeedOfSound(float h) override { return Sample(m_inverseSpeedOfSound, h); }
    float envGetDensityRatioRoot(float h) override { return Sample(m_densityRatioRoot, h); }
    int envIsAboveClouds(float) override { return 1; }
    int envIsBelowClouds(float) override { return 1; }
    int envIsPathClearOfClouds(const double*, const double*) override { return 1; }
    void envSetContrailAltitude(float) override {}
    float envGetContrailAltitude() override { return 1.0e9f; }
    float envGetGravity() override { return 9.81f; }
    float* envGetGravityVector(float out[3]) override {
        out[0] = out[1] = 0.0f;
        out[2] = -9.81f;
        return out;
    }

private:
    static constexpr int SAMPLES = 2001;
    static constexpr float STEP = 10.0f;
    float m_temperature[SAMPLES], m_density[SAMPLES], m_inverseSpeedOfSound[SAMPLES], m_densityRatioRoot[SAMPLES];

    static float Sample(const float* table, float h) {
        float u = h / STEP;
        if (!(u > 0.0f)) return table[0];
        if (u >= SAMPLES - 1) return table[SAMPLES - 1];
        int i = static_cast<int>(u);
        return table[i] + (table[i + 1] - table[i]) * (u - static_cast<float>(i));
    }
};

// The demo jet's data copied into a folder of its own: the type list rewrites a type's main file.
struct Flight {
    std::filesystem::path folder, previous;
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    StillAir air;
    std::vector<GameObjectInterface*> aircraft;

    TerrainInterface* terrain = nullptr;
    double spacing = 2000.0, altitude = 3000.0;

    explicit Flight(int count, bool overTerrain) {
        std::filesystem::path data = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";
        std::string pattern = (std::filesystem::temp_directory_path() / "flightbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(folder / "Aircraft");
        std::filesystem::create_directories(folder / "HostObjects");
        std::filesystem::copy(data / "Aircraft" / "Stormwing", folder / "Aircraft" / "Stormwing",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(data / "Wingframe.ini", folder / "Wingframe.ini");
        std::filesystem::copy_file(data / "HostObjects" / "Rounds.ini", folder / "HostObjects" / "Rounds.ini");
        // Every aircraft here is player-flown (the full model is the player's), so with the
        // automatic pick of the nearest hostile on, each would search all the others every step:
        // a flight has one player. HUDDisplay=2 leaves that search out of the step measured.
        std::ofstream(folder / "Options.ini") << "[GameplayOptions]\nFlightModel=2\nFuelUsage=2\nHUDDisplay=2\n";
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);

        host = std::make_unique<Host>(TestHostSettings());
        gfx.Register(*host);
        host->Register("ENV", static_cast<EnvironmentInterface*>(&air));
        if (overTerrain && !_LoadTerrain(data, count)) return;
        HostObjectManager& objects = host->Objects();
        int aircraftClass = objects.LoadObjectLibrary("Wingframe");
        objects.objInitObjectSystem();
        for (int i = 0; i < count; ++i) {
            AircraftMemberRecord record;
            std::memset(static_cast<void*>(&record), 0, sizeof record);
            std::snprintf(record.name, sizeof record.name, "JET%d", i);
            record.position[0] = spacing * (i + 1);
            record.position[1] = spacing;
            record.position[2] = altitude;
            record.speed = 200.0f;
            record.typeIndex = -1;
            record.resolveTypeByName = 1;
            std::snprintf(record.typeName, sizeof record.typeName, "Stormwing");
            record.textureSet = 65535;
            record.fuelPercent = 100;
            record.deckSpot = -1;
            int id = objects.objCreateObject(aircraftClass, objects.objGetGroupId("AircraftGroup"), &record);
            GameObjectInterface* object = objects.objGetObject(id);
            if (!object) continue;
            void* control = nullptr;
            object->QueryObjectInterface(OBJIF_PLAYER_CONTROL, &control);
            if (control) static_cast<PlayerControlInterface*>(control)->SetPlayerControl(1);
            aircraft.push_back(object);
        }
    }
    // The demo terrain, with the aircraft spread across it at 300 m above its highest ground.
    bool _LoadTerrain(const std::filesystem::path& data, int count) {
        if (!host->Modules().dllLoadModule("Earthworks")) return false;
        terrain = static_cast<TerrainInterface*>(host->Registry().Find("TER"));
        if (!terrain) return false;
        terrain->terSetDataPath((data / "Terrain").string().c_str());
        terrain->terLoadTerrainList();
        TerrainSettings settings{8000.0f, 0, 2, 1, 1, 0, 2};
        if (!terrain->terSelectTerrain("Kestrel") || !terrain->terInitTerrainSystem(&settings)) return false;
        spacing = terrain->terGetTerrainWidth() / (count + 2);
        float highest = 0.0f;
        for (int i = 0; i < count; ++i)
            highest = std::max(highest, static_cast<float>(terrain->terGetGroundHeight(spacing * (i + 1), spacing)));
        altitude = highest + 300.0;
        return true;
    }
    ~Flight() {
        aircraft.clear();
        host.reset();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    // Back to level flight at the start, so a long run never reaches the ground.
    void Reset() {
        for (size_t i = 0; i < aircraft.size(); ++i) {
            void* motion = nullptr;
            void* dynamics = nullptr;
            aircraft[i]->QueryObjectInterface(OBJIF_MOTION, &motion);
            aircraft[i]->QueryObjectInterface(OBJIF_DYNAMICS, &dynamics);
            double position[3] = {spacing * static_cast<double>(i + 1), spacing, altitude};
            float angles[3] = {0.08f, 0.0f, 0.0f}, velocity[3] = {0.0f, 200.0f, 0.0f}, still[3] = {0.0f, 0.0f, 0.0f};
            static_cast<ObjectMotionInterface*>(motion)->SetPosition(position);
            static_cast<ObjectMotionInterface*>(motion)->SetAngles(angles);
            static_cast<ObjectDynamicsInterface*>(dynamics)->SetBodyVelocity(velocity);
            static_cast<ObjectDynamicsInterface*>(dynamics)->SetAngularVelocity(still);
        }
    }
};

void BM_AircraftStep(benchmark::State& state) {
    Flight flight(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (state.range(1) && !flight.terrain) {
        state.SkipWithError("the demo terrain did not load");
        return;
    }
    if (flight.aircraft.size() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the demo jet could not be made");
        return;
    }
    flight.Reset();
    int steps = 0;
    for (auto _ : state) {
        for (GameObjectInterface* object : flight.aircraft) object->Update(0.01f);
        if (++steps % 500 == 0) {
            state.PauseTiming();
            flight.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["per_aircraft_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_AircraftStep)
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->ArgNames({"aircraft", "over_terrain"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(BenchRepetitions());

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int overTerrain : {0, 1}) {
        for (int count : {1, 10, 100}) {
            std::vector<double> perAircraft;
            std::string name = "BM_AircraftStep/aircraft:" + std::to_string(count) + "/over_terrain:" + std::to_string(overTerrain);
            for (double time : reporter.cpuTimes[name]) perAircraft.push_back(time / count);
            RepetitionReporter::Spread spread = RepetitionReporter::SpreadOf(perAircraft);
            if (spread.count)
                std::printf("%d aircraft%s: %.2f us CPU time per aircraft step (range %.2f - %.2f, %d repetitions)\n", count,
                            overTerrain ? " over terrain" : "", spread.median, spread.lowest, spread.highest, spread.count);
        }
    }
    benchmark::Shutdown();
    return 0;
}
