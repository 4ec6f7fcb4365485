/*
 * Checks that GuidLine reads sixteen bytes from a walk's file and writes them as a GUID in braces,
 * naming the PCM, IEEE float and ambisonic B sub-formats. GuidOf feeds it bytes from memory and
 * returns the report text.
 */
#include <gtest/gtest.h>

#include "report/guid_line.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

std::string GuidOf(const Bytes& bytes) {
    WalkContext ctx;
    ctx.report.IndentLevel = 2;
    ctx.file.OpenMemory(bytes);
    GuidLine(ctx);
    // Even the two-byte case expects position 16, as if the missing bytes were read as zeros.
    EXPECT_EQ(ctx.file.Tell(), 16);
    return ctx.report.ReportText;
}

TEST(GuidLine, ShowsTheGuidAndNamesKnownSubFormats) {
    // The first three fields are little-endian and the last eight bytes go in order: 78 56 34 12
    // gives 12345678, BC 9A gives 9abc.
    const std::pair<Bytes, std::string> cases[] = {
        {{0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71},
         "{00000001-0000-0010-8000-00aa00389b71} PCM format"},
        {{0x03, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71},
         "{00000003-0000-0010-8000-00aa00389b71} IEEE float format"},
        {{0x01, 0, 0, 0, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0, 0, 0},
         "{00000001-0721-11d3-8644-c8c1ca000000} PCM ambisonic B format"},
        {{0x03, 0, 0, 0, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0, 0, 0},
         "{00000003-0721-11d3-8644-c8c1ca000000} IEEE float ambisonic B format"},
        {Zeros(16), "{00000000-0000-0000-0000-000000000000}"},
        {{0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
         "{12345678-9abc-def0-1234-56789abcdef0}"},
        // One digit away from the PCM sub-format: no name.
        {{0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x72},
         "{00000001-0000-0010-8000-00aa00389b72}"},
        // Cut short by the end of the file: the missing bytes read as zero.
        {{0x01, 0x02}, "{00000201-0000-0000-0000-000000000000}"},
    };
    for (const auto& [bytes, expected] : cases) {
        // At indent level 2 the line starts with sixteen spaces and ends in CRLF.
        EXPECT_EQ(GuidOf(bytes), std::string(16, ' ') + expected + "\r\n");
    }
}

} // namespace
} // namespace marlith::test
