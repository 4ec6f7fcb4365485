#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/preview.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

const std::string I = std::string(8, ' '); // the indentation of level 1
const std::string Dot = "\xB7";             // how a control byte is shown
const std::string FinishedLine = "x\r\n";   // a report whose last line is ended

// Previews `count` bytes of `file` at level 1, after a report that ends with
// `begun` (a finished line unless the case says otherwise).
std::string Preview(const Bytes& file, std::int32_t count, const std::string& begun = FinishedLine) {
    WalkContext ctx;
    ctx.report.ReportText = begun;
    ctx.report.IndentLevel = 1;
    std::size_t lastLineEnd = begun.rfind('\n');
    ctx.report.lineStart = lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1;
    ctx.file.OpenMemory(file);
    PreviewBytes(ctx, count);
    return ctx.report.ReportText.substr(begun.size());
}

TEST(PreviewBytes, TextAndBinaryData) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t count;
        std::string expected;
        std::string begun = FinishedLine;
    };
    const Case cases[] = {
        {"count 0", Text("abc"), 0, I + "\"\"\r\n"},
        {"negative count", Text("abc"), -5, I + "\"\"\r\n"},
        {"NUL in the last place", Text("abc") + Bytes{0}, 4, I + "\"abc\"\r\n"},
        {"line ends and NUL", Text("Hello\r\n") + Bytes{0}, 8, I + "\"Hello\"\r\n"},
        {"only line ends", Text("\r\n\r\n"), 4, I + "\"\"\r\n"},
        {"NUL first", {0x00, 0x41, 0x42}, 3, I + "\"" + Dot + "AB\"\r\n" + I + "(0,65,66)\r\n"},
        {"NUL second of three", {0x41, 0x00, 0x42}, 3, I + "\"A" + Dot + "B\"\r\n"},
        {"NUL second of four", Text("a") + Bytes{0} + Text("bc"), 4,
         I + "\"a" + Dot + "bc\"\r\n" + I + "(97,0,98,99)\r\n"},
        {"tab", {0x41, 0x09, 0x42}, 3, I + "\"A" + Dot + "B\"\r\n" + I + "(65,9,66)\r\n"},
        {"183 at the end of text", Text("ab\xB7"), 3, I + "\"ab\"\r\n"},
        {"183 at the end of binary", Text("\x01" "a\xB7"), 3,
         I + "\"" + Dot + "a" + Dot + "\"\r\n" + I + "(1,97,183)\r\n"},
        {"count 100", Bytes(100, 'x'), 100, I + "\"" + std::string(100, 'x') + "\"\r\n"},
        {"count 101", Bytes(101, 'x'), 101, I + "\"" + std::string(101, 'x') + "...\"\r\n"},
        {"count above 101", Bytes(300, 'x'), 500, I + "\"" + std::string(101, 'x') + "...\"\r\n"},
        // Only the bytes that are there are shown: the NUL is then in the last two
        // places of the preview, so the data counts as text.
        {"count past the end of the file", Text("a") + Bytes{0} + Text("b"), 50, I + "\"a" + Dot + "b\"\r\n"},
        {"nothing left in the file", {}, 50, I + "\"\"\r\n"},
        // The ellipsis depends on the count alone.
        {"count above 101 past the end of the file", Text("abc"), 150, I + "\"abc...\"\r\n"},
        {"text after a line the caller has begun", Text("abc"), 3, "\"abc\"\r\n", I + "#1: "},
        {"binary data after a line the caller has begun", {0x00, 0x41, 0x42}, 3,
         "\"" + Dot + "AB\"\r\n" + I + "(0,65,66)\r\n", I + "#1: "},
    };
    for (const Case& c : cases) EXPECT_EQ(Preview(c.bytes, c.count, c.begun), c.expected) << c.what;
}

TEST(PreviewBytes, LongBinaryDataEndsBothFormsWithAnEllipsis) {
    std::string values;
    for (int i = 0; i < 101; ++i) values += "1,";
    std::string dots;
    for (int i = 0; i < 101; ++i) dots += Dot;
    EXPECT_EQ(Preview(Bytes(200, 1), 200),
              I + "\"" + dots + "...\"\r\n" + I + "(" + values + "...)\r\n");
}

TEST(PreviewBytes, HandsOutTheWholeLineAtAnyDepth) {
    struct Case {
        int level;
        std::string begun; // the unfinished line the preview continues
    };
    // 16 levels are indented in place, deeper ones another way.
    const Case cases[] = {{0, ""}, {1, ""}, {16, ""}, {17, ""}, {40, ""}, {3, I + "#1: "}, {20, I + "#1: "}};
    for (const Case& c : cases) {
        for (bool keep : {true, false}) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << ", begun '" << c.begun << "', keep " << keep);
            std::vector<std::string> lines;
            LineSink sink = [&](std::string_view line) { lines.emplace_back(line); };
            WalkContext ctx;
            ctx.report.ReportText = c.begun;
            ctx.report.IndentLevel = c.level;
            ctx.report.sink = &sink;
            ctx.report.keepText = keep;
            const Bytes file = Text("abc");
            ctx.file.OpenMemory(file);
            PreviewBytes(ctx, 3);
            std::string line = (c.begun.empty() ? std::string(8 * c.level, ' ') : c.begun) + "\"abc\"\r\n";
            EXPECT_EQ(lines, std::vector<std::string>{line});
            EXPECT_EQ(ctx.report.ReportText, keep ? line : "");
        }
    }
}

} // namespace
} // namespace marlith::test
