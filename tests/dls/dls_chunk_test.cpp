// The one check of every DLS chunk table: the chunk alone in a DLS form reports as
// the case says. A chunk is the last of its file, so a record that reads on past
// the chunk meets the end of the file.
#include <gtest/gtest.h>

#include "dls_report.h"

namespace marlith::test {
namespace {

TEST_P(DlsChunk, ShowsItsRecord) {
    const ChunkCase& c = GetParam();
    EXPECT_EQ(ReportOf(Riff("DLS ", {c.chunk})), OneChunkReport(c.headerLine, c.bodyLines));
}

} // namespace
} // namespace marlith::test
