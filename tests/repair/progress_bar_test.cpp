// The progress bar: drawn on a terminal once a copy has gone on a while, and its line
// cleared when it goes, so that the message after it starts a clean line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "repair_cli/progress_bar.h"

namespace marlith::test {
namespace {

using Clock = std::chrono::steady_clock;

// What a bar writes to a stream in memory while `draw` runs and when it goes.
template <typename Draw>
std::string Drawn(bool terminal, Clock::time_point start, Draw draw) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = open_memstream(&text, &length);
    {
        repair_cli::ProgressBar bar(stream, terminal, start);
        draw(bar);
    }
    std::fclose(stream);
    std::string drawn(text, length);
    std::free(text);
    return drawn;
}

TEST(ProgressBar, ClearsItsLineWhenItGoes) {
    std::string drawn = Drawn(true, Clock::now() - std::chrono::seconds(3),
                              [](repair_cli::ProgressBar& bar) { bar.Update(std::uint64_t{1} << 30, std::uint64_t{4} << 30); });
    EXPECT_EQ(drawn, "\r[##########..............................]  25% 1.0 of 4.0 GiB\r\033[K");
}

TEST(ProgressBar, ShortCopiesAndPipesShowNothing) {
    auto update = [](repair_cli::ProgressBar& bar) { bar.Update(1, 2); };
    EXPECT_EQ(Drawn(true, Clock::now(), update), "");
    EXPECT_EQ(Drawn(false, Clock::now() - std::chrono::seconds(3), update), "");
}

} // namespace
} // namespace marlith::test
