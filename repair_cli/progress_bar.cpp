/*
 * Draws a progress bar for long copies on a stream, but only when it is marked as a terminal.
 * Drawing starts ShowAfter from construction and repeats at most once per RedrawEvery. shown_
 * records whether anything was drawn, so the destructor clears the line only then.
 */
#include "repair_cli/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace marlith::repair_cli {

namespace {

constexpr auto ShowAfter = std::chrono::seconds(2);
constexpr auto RedrawEvery = std::chrono::milliseconds(200);
constexpr int BarWidth = 40;

std::string GiB(std::uint64_t bytes) {
    char text[32];
    // One decimal place: 1610612736 bytes gives "1.5".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    return text;
}

} // namespace

ProgressBar::ProgressBar() : ProgressBar(stderr, isatty(STDERR_FILENO) == 1, std::chrono::steady_clock::now()) {}

ProgressBar::ProgressBar(std::FILE* stream, bool terminal, std::chrono::steady_clock::time_point start)
    : stream_(stream), terminal_(terminal), start_(start) {}

ProgressBar::~ProgressBar() {
    if (!shown_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total) {
    // A zero total is skipped, which also avoids dividing by zero below.
    if (!terminal_ || total == 0) return;
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < ShowAfter || now - lastDrawn_ < RedrawEvery) return;
    lastDrawn_ = now;
    shown_ = true;
    // Example: 3 GiB done of 12 GiB gives 0.25 × 40 = 10 '#' signs, then 30 dots, shown as 25%.
    int filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * BarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(BarWidth, '.');
    std::fprintf(stream_, "\r[%s] %3d%% %s of %s GiB", bar.c_str(), static_cast<int>(done * 100 / total),
                 GiB(done).c_str(), GiB(total).c_str());
    std::fflush(stream_);
}

} // namespace marlith::repair_cli
