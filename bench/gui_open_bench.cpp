// Times the viewer window opening a file of 100,000 chunks, offscreen: from the
// double-click to the final report painted in the box, next to `marlith-report --raw`
// on the same file. The window is meant to stay within 3x of the command line.
//   gui_open_bench [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/directory_access.h"
#include "app/form1.h"
#include "bench/bench_files.h"

namespace {

constexpr std::int64_t Chunks = 100'000;
constexpr int DefaultRuns = 5;
constexpr double AllowedRatio = 3.0;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the double-click until the final report has been painted.
double WindowOpenMs(marlith::Form1& form, QListWidgetItem* entry) {
    QElapsedTimer clock;
    clock.start();
    emit form.File1.view->itemDoubleClicked(entry);
    form.Text1->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The whole run of the command line, its report written to nowhere.
double CommandLineMs(const QString& program, const QString& file) {
    QProcess report;
    report.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    report.start(program, {"--raw", file});
    if (!report.waitForFinished(-1) || report.exitCode() != 0) {
        std::fprintf(stderr, "gui_open_bench: %s failed\n", qPrintable(program));
        std::exit(2);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;

    QTemporaryDir directory;
    const QString file = directory.filePath("chunks.wav");
    marlith::bench::WriteTinyChunks(marlith::FileSystemPath(file), Chunks);

    marlith::Form1 form;
    form.show();
    QApplication::processEvents();
    form.MoveDir1(directory.path());
    if (!marlith::SelectEntry(form.File1, "chunks.wav")) return 2;
    QListWidgetItem* entry = form.File1.view->currentItem();

    std::vector<double> window;
    std::vector<double> commandLine;
    for (int run = 0; run < runs; ++run) {
        window.push_back(WindowOpenMs(form, entry));
        commandLine.push_back(CommandLineMs(MARLITH_REPORT, file));
    }
    const double windowMs = Median(window);
    const double commandLineMs = Median(commandLine);
    const double ratio = windowMs / commandLineMs;
    const std::string& report = form.ctx.report.ReportText;
    std::printf("file: %lld chunks, %lld report lines\n", static_cast<long long>(Chunks),
                static_cast<long long>(std::count(report.begin(), report.end(), '\n')));
    std::printf("window, double-click to final report: %8.1f ms (median of %d)\n", windowMs, runs);
    std::printf("marlith-report --raw:                 %8.1f ms (median of %d)\n", commandLineMs, runs);
    std::printf("ratio: %.2fx (allowed %.1fx): %s\n", ratio, AllowedRatio,
                ratio <= AllowedRatio ? "ok" : "TOO SLOW");
    return ratio <= AllowedRatio ? 0 : 1;
}
