// Reads and queries a 1 MB INI document of aircraft-data shape with IniFileClass and with
// libinih's INIReader, in one run, and prints how their times compare. IniFileClass also keeps
// every section, key and value in file order, types values lazily and can save the document.
#include <benchmark/benchmark.h>
#include <INIReader.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "host/host.h"

namespace {

struct Query {
    std::string section;
    std::string key;
};

std::string g_Folder;
std::string g_File;
std::string g_WindowsFile;  // the same file as the system names it
std::vector<Query> g_Queries;

// Sections of a few dozen keys each: numbers, vectors, names and table rows, like the airframe,
// engine and system sections of an aircraft data file.
void _WriteDocument() {
    std::string text;
    char line[160];
    int section = 0;
    while (text.size() < (1u << 20)) {
        ++section;
        std::snprintf(line, sizeof line, "[System%04d]\n", section);
        text += line;
        std::string name = line + 1;
        name.resize(name.size() - 2);
        const struct {
            const char* key;
            const char* format;
        } keys[] = {
            {"SystemType", "ENGINE_%d"},  {"Position", "%d.25,-3.5,0.75"}, {"Mass", "%d.5"},
            {"MaxThrust", "%d0.0"},       {"Afterburner", "TRUE"},         {"FuelFlow", "0.%d"},
            {"ModelName", "engine%d.lod"}, {"DamagePoints", "%d"},         {"SoundName", "Engine%d"},
        };
        for (const auto& key : keys) {
            char value[64];
            std::snprintf(value, sizeof value, key.format, section % 97);
            text += std::string(key.key) + "=" + value + "\n";
            g_Queries.push_back({name, key.key});
        }
        for (int row = 1; row <= 12; ++row) {
            std::snprintf(line, sizeof line, "ThrustTable[%02d]=%d.0,%d.5,%d.25,%d.75 ; Mach %d\n", row, row, section % 13,
                          row * 3, row * 7, row);
            text += line;
            std::snprintf(line, sizeof line, "ThrustTable[%02d]", row);
            g_Queries.push_back({name, line});
        }
        text += "\n";
    }
    char pattern[] = "/tmp/ini_bench_XXXXXX";
    g_Folder = mkdtemp(pattern);
    g_File = g_Folder + "/aircraft.ini";
    std::FILE* file = std::fopen(g_File.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    g_WindowsFile = g_File;
    for (char& c : g_WindowsFile)
        if (c == '/') c = '\\';
}

int _Remove(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void BM_IniFileClass(benchmark::State& state) {
    double sum = 0.0;
    for (auto _ : state) {
        IniFileClass document(g_WindowsFile.c_str(), 0, 0, 61440);
        if (document.GetSectionCount() == 0) state.SkipWithError("the document did not load");
        for (const Query& query : g_Queries) sum += document.GetFloat(query.section.c_str(), query.key.c_str(), 0.0f);
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_IniFileClass)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_INIReader(benchmark::State& state) {
    double sum = 0.0;
    for (auto _ : state) {
        INIReader reader(g_File);
        for (const Query& query : g_Queries) sum += reader.GetReal(query.section, query.key, 0.0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_INIReader)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps each benchmark's time per iteration so the two can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Host host(TestHostSettings());
    _WriteDocument();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of the repetitions, in CPU time: the machine may be busy with other work.
    const char* ours = "BM_IniFileClass";
    const char* theirs = "BM_INIReader";
    if (reporter.times.count(ours) && reporter.times.count(theirs)) {
        std::printf("IniFileClass CPU time / INIReader CPU time: %.3f (below 1: IniFileClass is faster)\n",
                    reporter.times[ours] / reporter.times[theirs]);
    }
    benchmark::Shutdown();
    nftw(g_Folder.c_str(), _Remove, 8, FTW_DEPTH | FTW_PHYS);
    return 0;
}
