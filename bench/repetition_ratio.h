// A console reporter that keeps the time of every repetition of every benchmark, so a program can
// print how two of them compare: the median of the per-repetition ratios and their range. The
// repetitions of two benchmarks are paired in order (the first of one with the first of the
// other), which keeps a busy spell of the machine from counting on one side only.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class RepetitionReporter : public benchmark::ConsoleReporter {
public:
    // Real time per iteration of each repetition, by benchmark name and arguments ("BM_Step/10").
    std::map<std::string, std::vector<double>> times;
    // CPU time per iteration, the same way.
    std::map<std::string, std::vector<double>> cpuTimes;
    // The user counters of each repetition, by benchmark and counter name.
    std::map<std::string, std::map<std::string, std::vector<double>>> counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            times[name].push_back(run.GetAdjustedRealTime());
            cpuTimes[name].push_back(run.GetAdjustedCPUTime());
            for (const auto& [counter, value] : run.counters) counters[name][counter].push_back(value.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Spread {
        double median = 0.0, lowest = 0.0, highest = 0.0;
        int count = 0;
    };

    static Spread SpreadOf(std::vector<double> values) {
        Spread spread;
        if (values.empty()) return spread;
        std::sort(values.begin(), values.end());
        size_t n = values.size();
        spread.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
        spread.lowest = values.front();
        spread.highest = values.back();
        spread.count = static_cast<int>(n);
        return spread;
    }

    // Median and range of ours[i] / theirs[i]; count 0 when either is missing.
    static Spread RatioOf(const std::vector<double>& ours, const std::vector<double>& theirs) {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
            if (theirs[i] > 0.0) ratios.push_back(ours[i] / theirs[i]);
        return SpreadOf(ratios);
    }

    // Prints "label: median (range low - high, n repetitions)" and returns false when there was
    // nothing to compare.
    bool PrintRatio(const char* label, const std::vector<double>& ours, const std::vector<double>& theirs) const {
        Spread ratio = RatioOf(ours, theirs);
        if (ratio.count == 0) return false;
        std::printf("%s: %.2f (range %.2f - %.2f, %d repetitions)\n", label, ratio.median, ratio.lowest, ratio.highest,
                    ratio.count);
        return true;
    }
};

// Five repetitions make a measurement; CTest's smoke run (ENGINE_BENCH_SMOKE set) needs one, which
// spares it setting every case up five times under the sanitizers.
inline int BenchRepetitions() { return std::getenv("ENGINE_BENCH_SMOKE") ? 1 : 5; }
