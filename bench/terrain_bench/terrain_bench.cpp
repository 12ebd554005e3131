// Nanoseconds per ground-height query on the demo terrain, through TER of the loaded library,
// beside a plain bilinear lookup on the same height samples at the same points; the ratio of the
// two is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/host.h"
#include "interfaces/ter.h"

namespace {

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
        if (c >= width - 1) c = width - 2;
        if (r >= length - 1) r = length - 2;
        double fx = sx - c, fy = sy - r;
        const unsigned short* p = samples + r * width + c;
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
        const Point& p = ground.points[i++ & 4095];
        benchmark::DoNotOptimize(ground.terrain->terGetGroundHeight(p.x, p.y));
    }
}
BENCHMARK(BM_GroundHeight);

void BM_BilinearBaseline(benchmark::State& state) {
    DemoGround& ground = Ground();
    if (!ground.terrain) return state.SkipWithError("no terrain");
    size_t i = 0;
    for (auto _ : state) {
        const Point& p = ground.points[i++ & 4095];
        benchmark::DoNotOptimize(ground.Bilinear(p.x, p.y));
    }
}
BENCHMARK(BM_BilinearBaseline);

// Keeps each run's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double query = reporter.nanoseconds["BM_GroundHeight"], baseline = reporter.nanoseconds["BM_BilinearBaseline"];
    if (query > 0.0 && baseline > 0.0)
        std::printf("terGetGroundHeight: %.1f ns per query, %.2f times the plain bilinear lookup (%.1f ns)\n", query,
                    query / baseline, baseline);
    Ground().host.reset();
    benchmark::Shutdown();
    return 0;
}
