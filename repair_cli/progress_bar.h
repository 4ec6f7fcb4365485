// A progress bar on standard error for long copies: shown only on a terminal, and
// only once a copy has taken a few seconds, so that short repairs print nothing.
#pragma once

#include <chrono>
#include <cstdint>

namespace marlith::repair_cli {

class ProgressBar {
public:
    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::uint64_t done, std::uint64_t total);

private:
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace marlith::repair_cli
