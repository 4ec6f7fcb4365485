// The viewer window opening the file of 1,000,000 tiny chunks, side by side with
// `marlith-report --raw` on the same file. Each run starts a fresh process for each:
// a window that opens the file as Enter in the file list does and paints the final
// report, and the command line writing the report to /dev/null. Targets: the window's
// CPU time for the open at most 3 times the command line's, and its peak memory at
// most 3 times the report's size + 50 MB. Offscreen unless QT_QPA_PLATFORM says
// otherwise.
//   gui_open_bench [RUNS]          (the file goes to $MARLITH_BENCH_DIR, or build-bench/files)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "app/directory_access.h"
#include "app/form1.h"
#include "app/report_box.h"
#include "bench/bench_files.h"
#include "bench/process_cost.h"

namespace {

using namespace marlith::bench;

constexpr std::int64_t Chunks = 1'000'000;
constexpr int DefaultRuns = 3;
constexpr double AllowedCpuRatio = 3.0;
constexpr double AllowedMemoryPerReportByte = 3.0;
constexpr double AllowedMemoryBase = 50e6;
constexpr const char* WindowMode = "--window";

// The child: a fresh window opens `file` with Enter in the file list and paints the
// final report. Prints the open's CPU time and wall time and the report's size.
int OpenInWindow(int argc, char** argv, const QString& file) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    marlith::Form1 form;
    form.show();
    QApplication::processEvents();
    const QFileInfo info(file);
    if (!form.MoveDir1(info.absolutePath()) || !marlith::SelectEntry(form.File1(), info.fileName())) return 2;
    QApplication::processEvents();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    form.File1_KeyDown(marlith::KeyCodeEnter, 0);
    form.Text1()->repaint();
    const double wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    const std::string& report = form.Context().report.ReportText;
    std::printf("%.1f %.1f %zu %lld\n", CpuMs(after) - CpuMs(before), wallMs, report.size(),
                static_cast<long long>(std::count(report.begin(), report.end(), '\n')));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == WindowMode) return OpenInWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;

    const char* directory = std::getenv("MARLITH_BENCH_DIR");
    const std::filesystem::path file =
        marlith::bench::TinyChunksFile(directory && *directory ? directory : "build-bench/files", Chunks);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();

    std::vector<double> openCpu, openWall, windowCpu, windowPeak, reportCpu, reportWall, reportPeak;
    std::size_t reportBytes = 0;
    long long lines = 0;
    for (int run = 0; run < runs; ++run) {
        ProcessCost window = RunProcess({self, WindowMode, file.string()}, true, "gui_open_bench");
        double cpu = 0, wall = 0;
        if (std::sscanf(window.output.c_str(), "%lf %lf %zu %lld", &cpu, &wall, &reportBytes, &lines) != 4) return 2;
        openCpu.push_back(cpu);
        openWall.push_back(wall);
        windowCpu.push_back(window.cpuMs);
        windowPeak.push_back(window.peakBytes);
        ProcessCost commandLine = RunProcess({MARLITH_REPORT, "--raw", file.string()}, false, "gui_open_bench");
        reportCpu.push_back(commandLine.cpuMs);
        reportWall.push_back(commandLine.wallMs);
        reportPeak.push_back(commandLine.peakBytes);
    }

    const double cpuRatio = Median(openCpu) / Median(reportCpu);
    const double memoryLimit = AllowedMemoryPerReportByte * static_cast<double>(reportBytes) + AllowedMemoryBase;
    const bool cpuMet = cpuRatio <= AllowedCpuRatio;
    const bool memoryMet = Median(windowPeak) <= memoryLimit;
    std::printf("file: %s, %lld chunks, report %.1f MB in %lld lines; medians of %d fresh processes each\n",
                file.c_str(), static_cast<long long>(Chunks), static_cast<double>(reportBytes) / 1e6, lines, runs);
    std::printf("%-44s %10s %10s %12s\n", "", "CPU ms", "wall ms", "peak MB");
    std::printf("%-44s %10.0f %10.0f %12s\n", "window: Enter to final report painted", Median(openCpu),
                Median(openWall), "");
    std::printf("%-44s %10.0f %10s %12.1f\n", "window: whole process (start, open, exit)", Median(windowCpu), "",
                Median(windowPeak) / 1e6);
    std::printf("%-44s %10.0f %10.0f %12.1f\n", "marlith-report --raw: whole process", Median(reportCpu),
                Median(reportWall), Median(reportPeak) / 1e6);
    std::printf("CPU: window's open %.2fx the command line's (target at most %.1fx): %s\n", cpuRatio,
                AllowedCpuRatio, cpuMet ? "met" : "NOT MET");
    std::printf("memory: window's peak %.1f MB (target at most 3 x report + 50 MB = %.1f MB): %s\n",
                Median(windowPeak) / 1e6, memoryLimit / 1e6, memoryMet ? "met" : "NOT MET");
    return cpuMet && memoryMet ? 0 : 1;
}
