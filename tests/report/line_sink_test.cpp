#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/walk_result.h"

namespace marlith::test {
namespace {

struct SinkResult {
    std::vector<std::string> lines;
    std::string reportText; // what ReportText holds after the walk
};

SinkResult WalkIntoSink(const Bytes& file, bool keepReportText) {
    SinkResult result;
    WalkContext ctx;
    ctx.lineSink = [&](std::string_view line) { result.lines.emplace_back(line); };
    ctx.keepReportText = keepReportText;
    ReadRiffBytes(ctx, file);
    result.reportText = ctx.report.ReportText;
    return result;
}

TEST(LineSink, GetsEachLineWholeAsTheWalkCompletesIt) {
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"header lines and a preview",
         Riff("WAVE", {List("INFO", {Chunk("INAM", Text("Take"))})}),
         {"RIFF 'WAVE' (wave file)\r\n", "        LIST 'INFO' (information)\r\n",
          "                <INAM> (title)\r\n", "                        \"Take\"\r\n"}},
        // A CR LF inside a chunk ID is the file's: the line goes on after it.
        {"CR LF in a chunk ID", Riff("WAVE", {RawChunk("\r\nxx", 0)}),
         {"RIFF 'WAVE' (wave file)\r\n", "        <\r\nxx> (0 bytes)\r\n", "                \"\"\r\n"}},
        // A fault inside a line hands out what the line has, without a line end.
        {"fault inside a line",
         Riff("WAVE", {Chunk("fmt ", Le16(2) + Zeros(14) + Le16(0) + Zeros(2))}),
         {"RIFF 'WAVE' (wave file)\r\n", "        <fmt > (format description)\r\n",
          "                Microsoft ADPCM format\r\n", "                0 channel\r\n",
          "                0 frames per sec\r\n", "                0 bytes per sec\r\n",
          "                0 bytes per frame\r\n", "                0 bits per sample\r\n",
          "                Additional parameters: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string whole;
        for (const std::string& line : c.lines) whole += line;
        for (bool keep : {true, false}) {
            SinkResult result = WalkIntoSink(c.file, keep);
            EXPECT_EQ(result.lines, c.lines);
            // Kept, the report is what the sink got; let go, nothing stays behind.
            EXPECT_EQ(result.reportText, keep ? whole : "");
        }
    }
}

} // namespace
} // namespace marlith::test
