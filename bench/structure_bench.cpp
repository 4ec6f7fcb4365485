// Benchmarks of the structure view: JSON of a file of a million tiny chunks, and the
// walk over a sparse 6 GiB RF64 file, with what the byte source read. Ends with the
// targets met or missed.
//   structure_bench [benchmark options]; MARLITH_BENCH_DIR holds the generated files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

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

void Put(std::vector<std::uint8_t>& out, std::string_view id) { out.insert(out.end(), id.begin(), id.end()); }

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// RF64 WAVE of `length` bytes: ds64, fmt, a data body that is a hole, and an INFO list
// at the far end, so the walk has to go there.
fs::path SparseRf64File(const fs::path& directory, std::uint64_t length) {
    fs::path path = directory / "sparse_6GiB.rf64.wav";
    if (fs::exists(path) && fs::file_size(path) == length) return path;
    fs::create_directories(directory);
    const std::uint64_t infoSize = 26;
    const std::uint64_t dataSize = length - 80 - infoSize;
    std::vector<std::uint8_t> head;
    Put(head, "RF64");
    PutLe(head, 0xFFFFFFFF, 4);
    Put(head, "WAVE");
    Put(head, "ds64");
    PutLe(head, 28, 4);
    PutLe(head, length - 8, 8);
    PutLe(head, dataSize, 8);
    PutLe(head, dataSize / 4, 8);
    PutLe(head, 0, 4);
    Put(head, "fmt ");
    PutLe(head, 16, 4);
    for (std::uint64_t value : {1, 2}) PutLe(head, value, 2);
    PutLe(head, 48000, 4);
    PutLe(head, 48000 * 4, 4);
    for (std::uint64_t value : {4, 16}) PutLe(head, value, 2);
    Put(head, "data");
    PutLe(head, 0xFFFFFFFF, 4);
    std::vector<std::uint8_t> tail;
    Put(tail, "LIST");
    PutLe(tail, 18, 4);
    Put(tail, "INFO");
    Put(tail, "INAM");
    PutLe(tail, 6, 4);
    Put(tail, "sparse");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool written = fd >= 0 && ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                   ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(80 + dataSize)) ==
                       static_cast<ssize_t>(tail.size()) &&
                   ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    if (fd >= 0) ::close(fd);
    if (!written) std::fprintf(stderr, "structure_bench: cannot write %s\n", path.c_str());
    return path;
}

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
    benchmark::RegisterBenchmark("structure_json/sparse_rf64_6GiB", Json, SparseRf64File(directory, SparseLength))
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
