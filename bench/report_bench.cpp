// Benchmarks of the whole walk over files on disk, as the window and the command line
// read them: chunks per second, what the reader fetched from the file, and peak memory
// against the size of the report. Ends with a summary of the targets.
//   report_bench [benchmark options]; MARLITH_BENCH_DIR holds the generated files,
//   MARLITH_BENCH_SOUNDFONT names the real SoundFont bank.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_files.h"
#include "report/walk.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t FewChunks = 100'000;
constexpr std::int64_t ManyChunks = 1'000'000;
constexpr std::int64_t SampleHeaders = 50'000;
constexpr std::int64_t SparseWaveLength = 1LL << 30;
constexpr std::string_view DefaultSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Linux keeps the peak resident size per process; writing 5 to clear_refs resets it,
// so each benchmark sees its own peak.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes.
double StatusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) return std::atof(line.c_str() + field.size()) * 1024;
    }
    return 0;
}

struct WalkCost {
    std::int64_t chunks = 0;
    std::int64_t lines = 0; // counted only when asked: the count is no part of the walk
    marlith::ReadCounters reads;
    std::size_t reportBytes = 0;
};

WalkCost WalkOnce(const fs::path& path, bool countLines) {
    WalkCost cost;
    marlith::WalkContext ctx;
    // The window is told once per chunk walked, leaf or container.
    ctx.window.ShowReportSoFar = [&](const std::string&) { ++cost.chunks; };
    marlith::ReadRiffFile(ctx, path);
    const std::string& report = ctx.report.ReportText;
    benchmark::DoNotOptimize(report.data());
    if (countLines) cost.lines = std::count(report.begin(), report.end(), '\n');
    cost.reads = ctx.file.Counters();
    cost.reportBytes = report.size();
    return cost;
}

void WalkFile(benchmark::State& state, const fs::path& path) {
    if (!fs::exists(path)) {
        state.SkipWithError(("missing " + path.string()).c_str());
        return;
    }
    // Memory on a walk of its own, before the timed ones can leave anything behind.
    ResetPeakMemory();
    double baseBytes = StatusBytes("VmRSS:");
    WalkCost cost = WalkOnce(path, true);
    double peakBytes = StatusBytes("VmHWM:");

    for (auto _ : state) benchmark::DoNotOptimize(WalkOnce(path, false));

    auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * cost.chunks);
    state.counters["chunks"] = static_cast<double>(cost.chunks);
    state.counters["lines"] = static_cast<double>(cost.lines);
    state.counters["lines/s"] = benchmark::Counter(iterations * static_cast<double>(cost.lines),
                                                   benchmark::Counter::kIsRate);
    state.counters["read_calls"] = static_cast<double>(cost.reads.calls);
    state.counters["read_bytes"] = static_cast<double>(cost.reads.bytes);
    state.counters["report_MB"] = static_cast<double>(cost.reportBytes) / 1e6;
    state.counters["base_MB"] = baseBytes / 1e6;
    state.counters["peak_MB"] = peakBytes / 1e6;
}

// Keeps each run for the summary that follows the table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                byName[run.run_name.function_name] = run;
            }
        }
    }
    std::map<std::string, Run> byName;
};

double Counter(const benchmark::BenchmarkReporter::Run& run, const std::string& name) {
    auto found = run.counters.find(name);
    return found == run.counters.end() ? 0 : found->second.value;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Prints each target with the numbers it rests on; false when one is missed.
bool PrintSummary(const std::map<std::string, benchmark::BenchmarkReporter::Run>& runs) {
    bool allMet = true;
    std::printf("\nTargets\n");
    auto few = runs.find("tiny_chunks/100000");
    auto many = runs.find("tiny_chunks/1000000");
    if (few != runs.end() && many != runs.end()) {
        // CPU time: on a shared machine the wall clock also counts other processes' turns.
        double ratio = many->second.GetAdjustedCPUTime() / few->second.GetAdjustedCPUTime();
        std::printf("  linear growth: 10x the chunks took %.2fx the CPU time (at most 11x), "
                    "%.2fx the wall time: %s\n",
                    ratio,
                    many->second.GetAdjustedRealTime() / few->second.GetAdjustedRealTime(),
                    Verdict(ratio <= 11));
        allMet = allMet && ratio <= 11;
    }
    auto sparse = runs.find("sparse_wave/1GiB");
    if (sparse != runs.end()) {
        double bytes = Counter(sparse->second, "read_bytes");
        std::printf("  1 GiB WAVE file: %.0f bytes read in %.0f reads (under 1 MB): %s\n", bytes,
                    Counter(sparse->second, "read_calls"), Verdict(bytes < 1e6));
        allMet = allMet && bytes < 1e6;
    }
    for (const auto& [name, run] : runs) {
        double report = Counter(run, "report_MB");
        double growth = Counter(run, "peak_MB") - Counter(run, "base_MB");
        bool met = growth <= 3 * report;
        std::printf("  peak memory, %s: %.1f MB over a base of %.1f MB for a %.1f MB report "
                    "(at most 3x): %s\n",
                    name.c_str(), growth, Counter(run, "base_MB"), report, Verdict(met));
        allMet = allMet && met;
    }
    return allMet;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    const char* directoryVariable = std::getenv("MARLITH_BENCH_DIR");
    fs::path directory = directoryVariable ? fs::path(directoryVariable)
                                           : fs::temp_directory_path() / "marlith-bench";
    const char* soundFontVariable = std::getenv("MARLITH_BENCH_SOUNDFONT");
    fs::path soundFont = soundFontVariable ? fs::path(soundFontVariable)
                                           : fs::path(DefaultSoundFont);

    std::vector<std::pair<std::string, fs::path>> files = {
        {"tiny_chunks/100000", marlith::bench::TinyChunksFile(directory, FewChunks)},
        {"tiny_chunks/1000000", marlith::bench::TinyChunksFile(directory, ManyChunks)},
        {"sample_headers/50000", marlith::bench::SampleHeadersFile(directory, SampleHeaders)},
        {"sparse_wave/1GiB", marlith::bench::SparseWaveFile(directory, SparseWaveLength)},
        {"real_soundfont/" + soundFont.filename().string(), soundFont},
    };
    for (const auto& [name, path] : files) {
        benchmark::RegisterBenchmark(name.c_str(), WalkFile, path)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return PrintSummary(reporter.byName) ? 0 : 1;
}
