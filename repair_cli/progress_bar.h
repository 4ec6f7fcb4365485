// A progress bar on standard error for long copies: shown only on a terminal, and
// only once a copy has taken a few seconds, so that short repairs print nothing.
// Its line is cleared when it goes, so that what follows starts a clean line.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace marlith::repair_cli {

class ProgressBar {
public:
    ProgressBar();
    // On `stream`, drawn only when `terminal`, timed from `start`.
    ProgressBar(std::FILE* stream, bool terminal, std::chrono::steady_clock::time_point start);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::uint64_t done, std::uint64_t total);

private:
    std::FILE* stream_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace marlith::repair_cli
