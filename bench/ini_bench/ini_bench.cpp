// Reads and queries a 1 MB INI document of aircraft-data shape with IniFileClass and with
// libinih's INIReader, in one run, and prints how their CPU times and page faults per document
// compare (median and range of five repetitions; goals: at most 0.5 of the time, page faults
// within twice libinih's). IniFileClass also keeps every section, key and value in file order,
// types values lazily and can save the document.
#include <benchmark/benchmark.h>
#include <INIReader.h>
#include <ftw.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/repetition_ratio.h"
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

// Page faults of the process so far: fresh memory costs one on its first touch of each page,
// which a loaded machine makes dear.
long _PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void _CountFaults(benchmark::State& state, long before) {
    state.counters["page_faults"] = static_cast<double>(_PageFaults() - before) / static_cast<double>(state.iterations());
}

void BM_IniFileClass(benchmark::State& state) {
    double sum = 0.0;
    long faults = _PageFaults();
    for (auto _ : state) {
        IniFileClass document(g_WindowsFile.c_str(), 0, 0, 61440);
        if (document.GetSectionCount() == 0) state.SkipWithError("the document did not load");
        for (const Query& query : g_Queries) sum += document.GetFloat(query.section.c_str(), query.key.c_str(), 0.0f);
    }
    _CountFaults(state, faults);
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_IniFileClass)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions());

void BM_INIReader(benchmark::State& state) {
    double sum = 0.0;
    long faults = _PageFaults();
    for (auto _ : state) {
        INIReader reader(g_File);
        for (const Query& query : g_Queries) sum += reader.GetReal(query.section, query.key, 0.0);
    }
    _CountFaults(state, faults);
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_INIReader)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions());

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Host host(TestHostSettings());
    _WriteDocument();
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // In CPU time: the machine may be busy with other work.
    const char* ours = "BM_IniFileClass";
    const char* theirs = "BM_INIReader";
    reporter.PrintRatio("IniFileClass CPU time / INIReader CPU time", reporter.cpuTimes[ours], reporter.cpuTimes[theirs]);
    // Page faults as counts per document: once its memory is warm libinih takes next to none,
    // so a ratio would mostly divide by zero.
    RepetitionReporter::Spread ourFaults = RepetitionReporter::SpreadOf(reporter.counters[ours]["page_faults"]);
    RepetitionReporter::Spread theirFaults = RepetitionReporter::SpreadOf(reporter.counters[theirs]["page_faults"]);
    if (ourFaults.count && theirFaults.count)
        std::printf("page faults per document: IniFileClass %.1f (range %.1f - %.1f), INIReader %.1f (range %.1f - %.1f)\n",
                    ourFaults.median, ourFaults.lowest, ourFaults.highest, theirFaults.median, theirFaults.lowest,
                    theirFaults.highest);
    benchmark::Shutdown();
    nftw(g_Folder.c_str(), _Remove, 8, FTW_DEPTH | FTW_PHYS);
    return 0;
}
