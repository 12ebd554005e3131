// The simulation of a battle at scale: missions of N copies of one mixed scene (two fighters of
// each side with their AI, radars and missiles, a column of three vehicles on the move, a missile
// site of a tracking radar and two launchers, a patrol boat), the copies 150 km apart on a square
// grid, flown by the real object libraries in the host under the test mode's mission control, with
// nothing drawn (the render system is the recording fake, its frames left out of the time). Prints
// the simulation's CPU time (the object update and the mission's update) per object per frame for
// N = 1, 16, 64 and 256, and each against N = 16: a search by place that walks every object shows
// up as a cost per object that grows with N. Then how far this core's caches reach: a cost per
// object that grows with N while no search does is the state outgrowing them.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/repetition_ratio.h"
#include "host/host.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "tests/host/temporary_folder.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_registration.h"
#include "tests/support/fake_vmg.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kSceneSpacing = 150000.0;
constexpr int kThrottleId = 104;
// Frames flown before the time is taken: the fighters have found each other by then.
constexpr int kSettlingFrames = 120;

double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Nanoseconds a read of one line in a chain through a buffer of this size, taken in a random order.
// Where it jumps, the last-level cache this core reaches ends; the size the processor reports may be
// shared with other cores or other machines.
double ChaseNanoseconds(size_t bytes) {
    struct alignas(64) Line {
        Line* next;
    };
    size_t lines = bytes / sizeof(Line);
    std::vector<Line> buffer(lines);
    std::vector<size_t> order(lines);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937_64(1));
    for (size_t i = 0; i < lines; ++i) buffer[order[i]].next = &buffer[order[(i + 1) % lines]];
    Line* line = &buffer[order[0]];
    for (size_t i = 0; i < lines; ++i) line = line->next;  // once round, so what fits is cached
    constexpr int kSteps = 4000000;
    double start = ThreadSeconds();
    for (int i = 0; i < kSteps; ++i) line = line->next;
    double seconds = ThreadSeconds() - start;
    benchmark::DoNotOptimize(line);
    return 1e9 * seconds / kSteps;
}

void AppendScene(std::string& text, int copy, int* flights, int* groups, double x, double y) {
    char section[1024];
    // Two fighters of each side, 30 km apart, nose to nose.
    for (int side = 0; side < 2; ++side) {
        double from = side ? 15000.0 : -15000.0, to = side ? -40000.0 : 40000.0;
        std::snprintf(section, sizeof section,
                      "[AircraftMission%03d]\nAircraftType=Stormwing\nName=Flight%d\nMissionType=CAP\nLoadout=AirToAir\n"
                      "Alignment=%s\nSize=2\nFormationType=Flight\nPosition=%.1f,%.1f,3000\nHeading=%d\nSpeed=200\n"
                      "PilotTrainingStandard=NORMAL\nWaypoint[01].Position=%.1f,%.1f,3000\nWaypoint[01].Command=WAYPOINT\n",
                      *flights + 1, *flights + 1, side ? "ENEMY" : "FRIENDLY", x, y + from, side ? 180 : 0, x, y + to);
        text += section;
        ++*flights;
    }
    struct Unit {
        const char* type;
        double dx, dy;
        bool mobile, ship;
        int size;
    };
    const Unit units[] = {
        {"Tank", -8000.0, -5000.0, true, false, 3},
        {"SamRadar", 6000.0, 4000.0, false, false, 1},
        {"SamLauncher", 6300.0, 4000.0, false, false, 2},
        {"PatrolBoat", 20000.0, 0.0, true, true, 1},
    };
    for (const Unit& unit : units) {
        std::snprintf(section, sizeof section,
                      "[GroundMission%03d]\nLandfixType=%s\nName=Site%d\nAlignment=ENEMY\nSize=%d\nMobileObject=%s\n"
                      "Seahull=%s\nPosition=%.1f,%.1f,0\nHeading=90\nSpeed=%s\n"
                      "Waypoint[01].Position=%.1f,%.1f,0\nWaypoint[01].Command=WAYPOINT\n",
                      *groups + 1, unit.type, copy, unit.size, unit.mobile ? "TRUE" : "FALSE", unit.ship ? "TRUE" : "FALSE",
                      x + unit.dx, y + unit.dy, unit.mobile ? "8" : "0", x + unit.dx + 30000.0, y + unit.dy);
        text += section;
        ++*groups;
    }
}

int GridSide(int copies) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies)))); }

std::string ScaleMission(int copies) {
    std::string text =
        "[MissionHeader]\nAircraftType=Stormwing\nMissionMap=Kestrel\nStartTime=10:30\nStartDate=06/15/1962\n"
        "MissionType=CAP\n[MissionData]\nPlayerMissionID=1\nPlayerPositionID=1\nMissionNumber=1\n";
    int side = GridSide(copies);
    int flights = 0, groups = 0;
    for (int copy = 0; copy < copies; ++copy)
        AppendScene(text, copy, &flights, &groups, kSceneSpacing * (copy % side), kSceneSpacing * (copy / side));
    return text;
}

// The host of a headless flight on a copy of the demo data, as the end-to-end tests drive it.
struct Battle {
    std::unique_ptr<TemporaryFolder> folder = std::make_unique<TemporaryFolder>();
    std::unique_ptr<Host> host;
    FakeRenderSystem gfx;
    FakeEnvironment env;
    FakeControlMap ctl;
    FakeViewManager vmg;
    HostObjectManager* objects = nullptr;
    MissionControlInterface* msn = nullptr;
    bool started = false;

    explicit Battle(int copies) {
        const std::filesystem::path data = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";
        for (const char* part : {"Wingframe.ini", "Options.ini", "HostObjects", "Aircraft", "missiondata", "pilots", "text",
                                 "Dartbody.ini", "Weapons", "Landfix.ini", "Ground"})
            std::filesystem::copy(data / part, std::filesystem::path(folder->Path()) / part,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(std::filesystem::path(folder->Path()) / "missions");
        std::ofstream(std::filesystem::path(folder->Path()) / "missions" / "Scale.MSN") << ScaleMission(copies);
        HostSettings settings = TestHostSettings();
        settings.unregisteredCodes = {"CTL"};
        settings.scriptedClock = true;
        host = std::make_unique<Host>(settings);
        // Without terrain the world is a square 100 km wide, and a position beyond it is held at
        // its edge: the border takes in the whole grid, or the copies would pile up there.
        host->World().wldSetWorldBounds(static_cast<float>(kSceneSpacing * GridSide(copies)), 1.0e9f, 0.0f);
        env.standardAtmosphere = true;
        // The fakes answer; their call logs would be most of what is measured. The render fake's
        // models record with it: left on, each model's log of every frame's draws grows without end
        // (1.4 GB at N = 256), and the next frame's simulation meets caches full of it.
        gfx.log.SetRecording(false);
        env.log.SetRecording(false);
        ctl.log.SetRecording(false);
        vmg.log.SetRecording(false);
        ctl.controlIds["THROTTLE_CONTROL"] = kThrottleId;
        ctl.controlValues[kThrottleId] = 1000.0f;
        if (!gfx.Register(*host) || !env.Register(*host) || !ctl.Register(*host) || !vmg.Register(*host)) return;
        objects = &host->Objects();
        for (const char* library : {"Wingframe", "Dartbody", "Landfix", "Landmover", "Seahull"})
            if (objects->LoadObjectLibrary(library) == -1) return;
        if (!host->Modules().dllLoadModule("TestMissionMode")) return;
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        if (!msn || !msn->msnLoadMission("Scale")) return;
        objects->objInitObjectSystem();
        if (!msn->msnStartMission()) return;
        started = true;
        objects->objSetPlayerObject(msn->msnGetPlayerObjectId());
    }
    ~Battle() {
        if (started) msn->msnStopMission();
        if (objects) objects->objExitObjectSystem();
        if (host) host->Modules().dllUnloadModule("TestMissionMode");
        host.reset();
    }
    // One frame; the simulation's CPU seconds.
    double Frame(bool first) {
        double start = ThreadSeconds();
        objects->objUpdateObjects(kFrameSeconds);
        msn->msnUpdate(kFrameSeconds);
        double simulated = ThreadSeconds() - start;
        objects->objRenderObjects(kFrameSeconds);
        if (first) msn->msnBeginMission();
        objects->objEndFrame();
        return simulated;
    }
};

void BM_BattleFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    if (!battle.started) {
        state.SkipWithError("the battle's mission did not start");
        return;
    }
    for (int frame = 0; frame < kSettlingFrames; ++frame) battle.Frame(frame == 0);
    int objects = battle.objects->ObjectCount();
    double simulated = 0.0;
    for (auto _ : state) {
        double seconds = battle.Frame(false);
        simulated += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["objects"] = objects;
    state.counters["us_per_object"] =
        1e6 * simulated / (static_cast<double>(state.iterations()) * static_cast<double>(objects));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The smoke run of the sanitized build sets up the small missions only.
    auto* battle = benchmark::RegisterBenchmark("BM_BattleFrame", BM_BattleFrame)->ArgName("copies")->Arg(1)->Arg(16);
    if (!std::getenv("ENGINE_BENCH_SMOKE")) battle->Arg(64)->Arg(256);
    battle->Iterations(std::getenv("ENGINE_BENCH_SMOKE") ? 10 : 240)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(BenchRepetitions());
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string base = "BM_BattleFrame/copies:16";
    for (int copies : {1, 16, 64, 256}) {
        const std::string name = "BM_BattleFrame/copies:" + std::to_string(copies);
        auto& counters = reporter.counters[name];
        RepetitionReporter::Spread perObject = RepetitionReporter::SpreadOf(counters["us_per_object"]);
        if (!perObject.count) continue;
        RepetitionReporter::Spread ratio =
            RepetitionReporter::RatioOf(counters["us_per_object"], reporter.counters[base]["us_per_object"]);
        std::printf("N = %3d, %5.0f objects: %.2f us per object per frame (range %.2f - %.2f); x N = 16: %.2f (%.2f - %.2f)\n",
                    copies, counters["objects"].front(), perObject.median, perObject.lowest, perObject.highest,
                    ratio.median, ratio.lowest, ratio.highest);
    }
    if (!std::getenv("ENGINE_BENCH_SMOKE")) {
        std::printf("A line read in a random chain through a buffer of");
        for (int megabytes : {2, 4, 8, 16, 32})
            std::printf(" %d MB: %.0f ns%s", megabytes, ChaseNanoseconds(static_cast<size_t>(megabytes) << 20),
                        megabytes < 32 ? "," : "\n");
    }
    benchmark::Shutdown();
    return 0;
}
