// The inspector on the files that test it hardest, each in a fresh process:
//   - the file of 1,000,000 tiny chunks: CPU time from asking for the inspector to the
//     tree laid out and painted, against `marlith-report --json` on the same file
//     (target: at most 2 times), the peak memory above the idle window (under 150 MB),
//     and what is still held once the inspector is closed;
//   - a sparse 6 GiB RF64 file: the bytes read from opening it to selecting data and
//     scrolling its bytes to the end (under 16 MiB).
// Offscreen unless QT_QPA_PLATFORM says otherwise.
//   inspector_bench [RUNS]       (the files go to $MARLITH_BENCH_DIR, or build-bench/files)
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "app/form1.h"
#include "app/inspector/hex_view.h"
#include "app/inspector/inspector_window.h"
#include "app/inspector/inspectors.h"
#include "bench/bench_files.h"
#include "bench/process_cost.h"

namespace {

using namespace marlith::bench;

constexpr std::int64_t Chunks = 1'000'000;
constexpr std::uint64_t SparseLength = (std::uint64_t{6} << 30) + 2;
constexpr int DefaultRuns = 3;
constexpr double AllowedCpuRatio = 2.0;
constexpr double AllowedMemoryAboveIdle = 150e6;
constexpr double AllowedSparseReads = 16 << 20;
constexpr const char* TreeMode = "--tree";
constexpr const char* SparseMode = "--sparse";

double CpuNowMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread of the process, the walk's too
    return CpuMs(usage);
}

double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// A line of /proc/self/status or /proc/self/io, as a number ("VmRSS:" in kB).
double ProcValue(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value) {
        if (name == key) return value;
        in.ignore(1 << 10, '\n');
    }
    return 0;
}

double ResidentBytes() { return ProcValue("/proc/self/status", "VmRSS:") * 1024.0; }
// Bytes the process has read with read(2) and pread(2), whatever from.
double BytesRead() { return ProcValue("/proc/self/io", "rchar:"); }

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

marlith::inspector::InspectorWindow* OpenAndWait(marlith::inspector::Inspectors& inspectors, const QString& file) {
    marlith::inspector::InspectorWindow* window = inspectors.Open(file);
    // Blocks until events come, as the event loop does: the progress timer wakes it.
    while (window->Loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Settle();
    return window;
}

// The child over the million-chunk file: "CPU_MS WALL_MS PEAK_ABOVE_IDLE KEPT_AFTER_CLOSE".
int Tree(int argc, char** argv, const QString& file) {
    QApplication application(argc, argv);
    marlith::Form1 idle;
    idle.show();
    Settle();
    const double idleBytes = ResidentBytes();
    marlith::inspector::Inspectors inspectors;
    const double cpuBefore = CpuNowMs();
    QElapsedTimer clock;
    clock.start();
    marlith::inspector::InspectorWindow* window = OpenAndWait(inspectors, file);
    window->Tree()->viewport()->repaint();
    const double wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = CpuNowMs() - cpuBefore;
    const double peak = PeakBytes();
    window->close();
    Settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    std::printf("%.1f %.1f %.0f %.0f\n", cpuMs, wallMs, peak - idleBytes, ResidentBytes() - idleBytes);
    return window == nullptr ? 2 : 0;
}

// The child over the sparse file: "BYTES_READ".
int Sparse(int argc, char** argv, const QString& file, const QString& warmUp) {
    QApplication application(argc, argv);
    marlith::inspector::Inspectors inspectors;
    // Fonts and the like are read once, by an inspector of a small file.
    OpenAndWait(inspectors, warmUp)->close();
    Settle();
    const double before = BytesRead();
    marlith::inspector::InspectorWindow* window = OpenAndWait(inspectors, file);
    const marlith::inspector::ChunkIndex& index = *window->Index();
    for (std::uint32_t i = 0; i < index.chunks.size(); ++i) {
        if (index.chunks[i].id == marlith::FourCC("data")) window->SelectChunk(i);
    }
    Settle();
    marlith::inspector::HexView& hex = *window->Hex();
    hex.setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&hex, &end);
    hex.viewport()->repaint();
    Settle();
    std::printf("%.0f\n", BytesRead() - before);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == TreeMode) return Tree(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::string(argv[1]) == SparseMode) {
        return Sparse(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;
    const char* variable = std::getenv("MARLITH_BENCH_DIR");
    const std::filesystem::path directory = variable && *variable ? variable : "build-bench/files";
    const std::filesystem::path tiny = marlith::bench::TinyChunksFile(directory, Chunks);
    const std::filesystem::path sparse = marlith::bench::SparseRf64File(directory, SparseLength);
    const std::filesystem::path small = marlith::bench::TinyChunksFile(directory, 100);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();

    std::vector<double> treeCpu, treeWall, above, kept, jsonCpu, reads;
    for (int run = 0; run < runs; ++run) {
        ProcessCost tree = RunProcess({self, TreeMode, tiny.string()}, true, "inspector_bench");
        double cpu = 0, wall = 0, peak = 0, after = 0;
        if (std::sscanf(tree.output.c_str(), "%lf %lf %lf %lf", &cpu, &wall, &peak, &after) != 4) return 2;
        treeCpu.push_back(cpu);
        treeWall.push_back(wall);
        above.push_back(peak);
        kept.push_back(after);
        jsonCpu.push_back(RunProcess({MARLITH_REPORT, "--json", tiny.string()}, false, "inspector_bench").cpuMs);
        ProcessCost bytes = RunProcess({self, SparseMode, sparse.string(), small.string()}, true, "inspector_bench");
        reads.push_back(std::atof(bytes.output.c_str()));
    }
    const double cpuRatio = Median(treeCpu) / Median(jsonCpu);
    const bool cpuMet = cpuRatio <= AllowedCpuRatio;
    const bool memoryMet = Median(above) < AllowedMemoryAboveIdle;
    const bool readsMet = Median(reads) < AllowedSparseReads;
    std::printf("medians of %d fresh processes each\n", runs);
    std::printf("%-58s %10.0f CPU ms %8.0f wall ms\n", "inspector, 1,000,000 chunks: open to tree painted",
                Median(treeCpu), Median(treeWall));
    std::printf("%-58s %10.0f CPU ms\n", "marlith-report --json, same file", Median(jsonCpu));
    std::printf("CPU: %.2fx --json (target at most %.1fx): %s\n", cpuRatio, AllowedCpuRatio, cpuMet ? "met" : "NOT MET");
    std::printf("memory: peak %.1f MB above the idle window (target under %.0f MB): %s; %.1f MB kept after close\n",
                Median(above) / 1e6, AllowedMemoryAboveIdle / 1e6, memoryMet ? "met" : "NOT MET", Median(kept) / 1e6);
    std::printf("sparse 6 GiB RF64: %.0f bytes read to open, select data, scroll to its end (target under 16 MiB): %s\n",
                Median(reads), readsMet ? "met" : "NOT MET");
    return cpuMet && memoryMet && readsMet ? 0 : 1;
}
