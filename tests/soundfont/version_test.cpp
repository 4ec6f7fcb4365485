/*
 * Checks that ifil and iver print as major.minor, each half a little-endian 16-bit number read as
 * signed, so 0xFFFF shows as -1 and 0x8000 as -32768.
 */
#include <gtest/gtest.h>

#include "soundfont_report.h"

namespace marlith::test {
namespace {

TEST(SoundFontVersion, MajorDotMinor) {
    struct VersionCase {
        const char* id;
        const char* headerLine;
        int major;
        int minor;
        const char* line;
    };
    const VersionCase cases[] = {
        {"ifil", "<ifil> (version)", 2, 1, "2.1\n"},
        {"ifil", "<ifil> (version)", 2, 4, "2.4\n"},
        {"ifil", "<ifil> (version)", 3, 10, "3.10\n"},
        {"iver", "<iver> (sound ROM version)", 0, 0, "0.0\n"},
        {"iver", "<iver> (sound ROM version)", 0xFFFF, 0x8000, "-1.-32768\n"},
    };
    for (const VersionCase& c : cases) {
        // Each chunk sits alone in an sfbk form.
        EXPECT_EQ(ReportOf(Riff("sfbk", {Chunk(c.id, Le16(c.major) + Le16(c.minor))})),
                  OneChunkReport(c.headerLine, c.line))
            << c.id << " " << c.major << "." << c.minor;
    }
}

} // namespace
} // namespace marlith::test
