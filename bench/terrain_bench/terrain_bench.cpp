// Nanoseconds per ground-height query on the demo terrain, through TER of the loaded library,
// beside a plain bilinear lookup on the same height samples at the same points; the median and
// range of their ratio over five repetitions is printed at the end (goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/repetition_ratio.h"
#include "host/host.h"
#include "interfaces/ter.h"

namespace {

// Loads the demo ground once and times two ways of asking its height at the same random points.
// Ground() owns the single DemoGround that both benchmarks use, so the first caller pays for the
// loading before its timed loop starts. Load fills the sample grid, its dimensions and the points;
// each benchmark then walks the points in the same order, so the two timings differ only in the
// lookup. main runs them, forms the ratio from the reporter's CPU times and releases the host
// last.
struct Point {
    double x, y;
};

struct DemoGround {
    std::unique_ptr<Host> host;
    TerrainInterface* terrain = nullptr;
    std::vector<Point> points;
    const unsigned short* samples = nullptr;
    int width = 0, length = 0;
    double inverseSpacing = 0.0;

    bool Load() {
        if (chdir(ENGINE_SOURCE_DIR "/data") != 0) return false;
        host = std::make_unique<Host>(TestHostSettings());
        if (!host->Modules().dllLoadModule("Earthworks")) return false;
        terrain = static_cast<TerrainInterface*>(host->Registry().Find("TER"));
        terrain->terSetDataPath("Terrain");
        terrain->terLoadTerrainList();
        TerrainSettings settings{8000.0f, 0, 2, 1, 1, 0, 2};
        if (!terrain->terSelectTerrain("Kestrel") || !terrain->terInitTerrainSystem(&settings)) return false;
        samples = terrain->terGetHeightGrid();
        width = terrain->terGetHeightGridWidth();
        length = terrain->terGetHeightGridLength();
        inverseSpacing = 1.0 / terrain->terGetHeightGridSpacing();
        // The fixed seed gives the same points on each run with the same standard library, so runs
        // can be compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> across(0.0, terrain->terGetTerrainWidth());
        points.resize(4096);
        for (Point& p : points) p = {across(random), across(random)};
        return true;
    }

    // The baseline: bilinear interpolation of the four samples around the point.
    double Bilinear(double x, double y) const {
        double sx = x * inverseSpacing, sy = y * inverseSpacing;
        int c = static_cast<int>(sx), r = static_cast<int>(sy);
        // The cell index is held one short of the last sample so that p[1] and p[width] stay
        // inside the grid. With width 5 and sx 4.0, c falls from 4 to 3 and fx becomes 1.0, which
        // yields the last column exactly.
        if (c >= width - 1) c = width - 2;
        if (r >= length - 1) r = length - 2;
        double fx = sx - c, fy = sy - r;
        const unsigned short* p = samples + r * width + c;
        // The unsigned short samples are promoted to int before the subtraction, so a falling
        // slope works: 30 followed by 10 gives -20, not a wrapped value.
        double lower = p[0] + (p[1] - p[0]) * fx;
        double upper = p[width] + (p[width + 1] - p[width]) * fx;
        return lower + (upper - lower) * fy;
    }
};

DemoGround& Ground() {
    static DemoGround ground;
    static bool loaded = ground.Load();
    if (!loaded) std::fprintf(stderr, "terrain_bench: the demo terrain did not load\n");
    return ground;
}

void BM_GroundHeight(benchmark::State& state) {
    DemoGround& ground = Ground();
    if (!ground.terrain) return state.SkipWithError("no terrain");
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division and relies on the 4096 points Load makes, a
        // power of two: i = 4096 reads point 0 again.
        const Point& p = ground.points[i++ & 4095];
        benchmark::DoNotOptimize(ground.terrain->terGetGroundHeight(p.x, p.y));
    }
}
BENCHMARK(BM_GroundHeight)->Repetitions(BenchRepetitions());

void BM_BilinearBaseline(benchmark::State& state) {
    DemoGround& ground = Ground();
    if (!ground.terrain) return state.SkipWithError("no terrain");
    size_t i = 0;
    for (auto _ : state) {
        const Point& p = ground.points[i++ & 4095];
        benchmark::DoNotOptimize(ground.Bilinear(p.x, p.y));
    }
}
BENCHMARK(BM_BilinearBaseline)->Repetitions(BenchRepetitions());

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time: the machine may be busy with other work.
    const std::vector<double>& query = reporter.cpuTimes["BM_GroundHeight"];
    const std::vector<double>& baseline = reporter.cpuTimes["BM_BilinearBaseline"];
    if (reporter.PrintRatio("terGetGroundHeight / plain bilinear lookup", query, baseline))
        std::printf("median %.1f ns per query, %.1f ns per bilinear lookup\n", RepetitionReporter::SpreadOf(query).median,
                    RepetitionReporter::SpreadOf(baseline).median);
    // The host goes while main is still running, not in the static object's destructor after main
    // has returned.
    Ground().host.reset();
    benchmark::Shutdown();
    return 0;
}
