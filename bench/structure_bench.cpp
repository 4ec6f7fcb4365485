// Benchmarks of the structure view: JSON of a file of a million tiny chunks, and the
// walk over a sparse 6 GiB RF64 file, with what the byte source read. Ends with the
// targets met or missed.
//   structure_bench [benchmark options]; MARLITH_BENCH_DIR holds the generated files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "structure/json_writer.h"
#include "structure/walk.h"

namespace {

namespace fs = std::filesystem;
using namespace marlith::structure;

constexpr std::int64_t ManyChunks = 1'000'000;
// 6 GiB and 2 bytes: the data body, between 80 bytes of headers and a 26-byte list,
// is then whole 4-byte frames.
constexpr std::uint64_t SparseLength = (std::uint64_t{6} << 30) + 2;
constexpr double ReadBudget = 1 << 20; // bytes the sparse file may cost

struct JsonCost {
    std::uint64_t readCalls = 0;
    std::uint64_t readBytes = 0;
    std::uint64_t jsonBytes = 0;
};

JsonCost JsonOnce(const fs::path& path) {
    std::string whyNot;
    std::optional<ByteSource> source = ByteSource::OpenFile(path, whyNot);
    JsonCost cost;
    if (!source) return cost;
    WriteFileJson(*source, path.string(), [&](std::string_view piece) { cost.jsonBytes += piece.size(); });
    cost.readCalls = source->ReadCalls();
    cost.readBytes = source->BytesFetched();
    return cost;
}

void Json(benchmark::State& state, const fs::path& path) {
    if (!fs::exists(path)) {
        state.SkipWithError(("missing " + path.string()).c_str());
        return;
    }
    JsonCost cost;
    for (auto _ : state) {
        cost = JsonOnce(path);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["read_calls"] = static_cast<double>(cost.readCalls);
    state.counters["read_bytes"] = static_cast<double>(cost.readBytes);
    state.counters["json_MB"] = static_cast<double>(cost.jsonBytes) / 1e6;
}

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) byName[run.run_name.function_name] = run;
        }
    }
    std::map<std::string, Run> byName;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const char* directoryVariable = std::getenv("MARLITH_BENCH_DIR");
    fs::path directory = directoryVariable ? fs::path(directoryVariable) : fs::temp_directory_path() / "marlith-bench";

    benchmark::RegisterBenchmark("structure_json/1000000", Json, marlith::bench::TinyChunksFile(directory, ManyChunks))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("structure_json/sparse_rf64_6GiB", Json, marlith::bench::SparseRf64File(directory, SparseLength))
        ->Unit(benchmark::kMicrosecond);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool met = true;
    auto sparse = reporter.byName.find("structure_json/sparse_rf64_6GiB");
    if (sparse != reporter.byName.end()) {
        double bytes = sparse->second.counters["read_bytes"].value;
        met = bytes < ReadBudget;
        std::printf("\nTargets\n  6 GiB RF64 file: %.0f bytes read in %.0f reads (under 1 MiB): %s\n", bytes,
                    sparse->second.counters["read_calls"].value, met ? "met" : "MISSED");
    }
    return met ? 0 : 1;
}
