#include <gtest/gtest.h>

#include "support/walk_result.h"

namespace marlith::test {
namespace {

TEST(Walk, WaveFileWithFormatDataAndInfo) {
    Bytes file = Riff("WAVE", {Chunk("data", Zeros(4)),
                               List("INFO", {Chunk("INAM", Text("Song"))})});
    EXPECT_EQ(ReportOf(file), Crlf(R"(RIFF 'WAVE' (wave file)
        <data> (waveform data - 4 bytes)
        LIST 'INFO' (information)
                <INAM> (title)
                        "Song"
)"));
}

} // namespace
} // namespace marlith::test
