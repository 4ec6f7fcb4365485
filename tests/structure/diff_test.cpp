// marlith-report --diff, run as a program: its lines, JSON and exit statuses.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "structure/diff.h"
#include "structure/form_bytes.h"
#include "support/report_program.h"
#include "support/riff_builder.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

// A WAVE form of 100 frames of mono 16-bit audio with a title, and a chunk of its own
// after the audio. fmt at 12, LIST 'INFO' at 36, data at 64, junk at 272; 284 bytes.
struct WaveParts {
    std::string title = "Take 1";
    Bytes audio = Zeros(200);
    std::vector<Bytes> beforeData;
    std::vector<Bytes> afterData = {Chunk("junk", Zeros(4))};

    Bytes Build() const {
        std::vector<Bytes> chunks = {Chunk("fmt ", PcmFormat(1, 8000, 16)),
                                     List("INFO", {Chunk("INAM", Text(title) + Zeros(1))})};
        chunks.insert(chunks.end(), beforeData.begin(), beforeData.end());
        chunks.push_back(Chunk("data", audio));
        chunks.insert(chunks.end(), afterData.begin(), afterData.end());
        return Riff("WAVE", chunks);
    }
};

TEST(Diff, LinesAndExitStatusOfEachKindOfChange) {
    const Bytes base = WaveParts{}.Build();
    const Bytes withExtra = With<WaveParts>([](auto& p) { p.beforeData = {Chunk("xtra", Zeros(4))}; }).Build();
    // 25 cue points, each a frame later after the change: two fields of each differ.
    std::vector<std::int64_t> early, late;
    for (int i = 0; i < 25; ++i) {
        early.push_back(i);
        late.push_back(i + 1);
    }
    std::string manyDifferences;
    for (int i = 0; i < 10; ++i) {
        std::string point = "RIFF 'WAVE'/cue : points[" + std::to_string(i) + "].";
        manyDifferences += point + "dwPosition " + std::to_string(i) + " -> " + std::to_string(i + 1) + "\n";
        manyDifferences += point + "dwSampleOffset " + std::to_string(i) + " -> " + std::to_string(i + 1) + "\n";
    }
    manyDifferences += "RIFF 'WAVE'/cue : 30 more field differences\nRIFF 'WAVE'/data: audio bytes identical\n";
    struct Case {
        const char* what;
        Bytes before;
        Bytes after;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {"an unchanged copy", base, base, 0, ""},
        {"a changed field", base, With<WaveParts>([](auto& p) { p.title = "Take 2"; }).Build(), 1,
         "RIFF 'WAVE'/LIST 'INFO'/INAM: text \"Take 1\" -> \"Take 2\"\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"an added chunk, moving the ones after it", base, withExtra, 1,
         "RIFF 'WAVE': resized from 276 to 288 bytes\n"
         "RIFF 'WAVE'/data: moved from offset 64 to 76\n"
         "RIFF 'WAVE'/junk: moved from offset 272 to 284\n"
         "RIFF 'WAVE'/xtra: added at offset 64, 4 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a removed chunk", withExtra, base, 1,
         "RIFF 'WAVE': resized from 288 to 276 bytes\n"
         "RIFF 'WAVE'/xtra: removed from offset 64, 4 bytes\n"
         "RIFF 'WAVE'/data: moved from offset 76 to 64\n"
         "RIFF 'WAVE'/junk: moved from offset 284 to 272\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a removed list: one line, not one per child", base,
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200)), Chunk("junk", Zeros(4))}), 1,
         "RIFF 'WAVE': resized from 276 to 248 bytes\n"
         "RIFF 'WAVE'/LIST 'INFO': removed from offset 36, 20 bytes\n"
         "RIFF 'WAVE'/data: moved from offset 64 to 36\n"
         "RIFF 'WAVE'/junk: moved from offset 272 to 244\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a resized chunk", base, With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(8))}; }).Build(), 1,
         "RIFF 'WAVE': resized from 276 to 280 bytes\n"
         "RIFF 'WAVE'/junk: resized from 4 to 8 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"changed audio bytes", base, With<WaveParts>([](auto& p) { p.audio[10] = 1; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes differ, first at byte 10 of the body\n"},
        {"changed bytes of the second of two chunks of one ID",
         With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(4)), Chunk("junk", Zeros(4))}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(4)), Chunk("junk", Bytes{1, 0, 0, 0})}; }).Build(),
         1,
         "RIFF 'WAVE'/junk[2]: bytes differ, first at byte 0 of the body\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"fields inside lists and records, by their path",
         With<WaveParts>([](auto& p) { p.afterData = {SamplerChunk({{10, 90}})}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {SamplerChunk({{10, 80}, {0, 5}})}; }).Build(), 1,
         "RIFF 'WAVE': resized from 332 to 356 bytes\n"
         "RIFF 'WAVE'/smpl: resized from 60 to 84 bytes\n"
         "RIFF 'WAVE'/smpl: cSampleLoops 1 -> 2\n"
         "RIFF 'WAVE'/smpl: loops[0].dwEnd 90 -> 80\n"
         "RIFF 'WAVE'/smpl: loops[1] added: {6 fields}\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"many field differences of one chunk end in a count",
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200)), CueChunk(early)}),
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200)), CueChunk(late)}), 1,
         manyDifferences},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ProgramResult run = RunReport({"--diff", dir.Write("before.wav", c.before), dir.Write("after.wav", c.after)});
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(Diff, JsonIsOneObjectOfTheDifferences) {
    TempDir dir;
    std::string before = dir.Write("before.wav", WaveParts{}.Build());
    std::string after =
        dir.Write("after.wav", With<WaveParts>([](auto& p) { p.title = "Take 2"; p.audio[3] = 7; }).Build());
    ProgramResult run = RunReport({"--json", "--diff", before, after});
    EXPECT_EQ(run.exitStatus, 1);
    rapidjson::Document json;
    ASSERT_FALSE(json.Parse(run.out.c_str()).HasParseError()) << run.out;
    EXPECT_FALSE(json["identical"].GetBool());
    const auto& differences = json["differences"];
    ASSERT_EQ(differences.Size(), 2u) << run.out;
    EXPECT_STREQ(differences[0]["kind"].GetString(), "field-changed");
    EXPECT_STREQ(differences[0]["path"].GetString(), "RIFF 'WAVE'/LIST 'INFO'/INAM");
    EXPECT_STREQ(differences[0]["before"].GetString(), "Take 1");
    EXPECT_STREQ(differences[0]["after"].GetString(), "Take 2");
    EXPECT_STREQ(differences[1]["kind"].GetString(), "bytes-differ");
    EXPECT_EQ(differences[1]["firstDifference"].GetUint64(), 3u);
    EXPECT_TRUE(differences[1]["audio"].GetBool());
    ASSERT_EQ(json["audio"].Size(), 1u);
    EXPECT_FALSE(json["audio"][0]["identical"].GetBool());

    ProgramResult same = RunReport({"--diff", "--json", before, before});
    EXPECT_EQ(same.exitStatus, 0);
    ASSERT_FALSE(json.Parse(same.out.c_str()).HasParseError()) << same.out;
    EXPECT_TRUE(json["identical"].GetBool());
    EXPECT_EQ(json["differences"].Size(), 0u);
}

// Either file may come on standard input as "-", named "standard input".
TEST(Diff, ReadsOneFileFromStandardInput) {
    TempDir dir;
    const Bytes before = WaveParts{}.Build();
    std::string beforePath = dir.Write("before.wav", before);
    std::string after = dir.Write("after.wav", With<WaveParts>([](auto& p) { p.title = "Take 2"; }).Build());
    const std::string input(before.begin(), before.end());
    struct Case {
        std::vector<std::string> operands;
        std::vector<std::string> sameFiles; // the operands by the files' paths
        const char* jsonKey;                // where "standard input" is named in --json
    };
    const Case cases[] = {
        {{"-", after}, {beforePath, after}, "before"},
        {{after, "-"}, {after, beforePath}, "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jsonKey);
        ProgramResult fromFiles = RunReport({"--diff", c.sameFiles[0], c.sameFiles[1]});
        ProgramResult run = RunReport({"--diff", c.operands[0], c.operands[1]}, input);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, fromFiles.out);
        EXPECT_NE(run.out, "");

        ProgramResult json = RunReport({"--diff", "--json", c.operands[0], c.operands[1]}, input);
        EXPECT_EQ(json.exitStatus, 1);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError()) << json.out;
        EXPECT_STREQ(doc[c.jsonKey].GetString(), "standard input");
        EXPECT_EQ(doc["differences"].Size(), 1u) << json.out;
    }
}

TEST(Diff, TroubleExitsWithTwo) {
    TempDir dir;
    std::string wave = dir.Write("a.wav", WaveParts{}.Build());
    std::string text = dir.Write("b.txt", Text("plain text, no RIFF"));
    std::string missing = dir.path() / "missing.wav";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string errorStart;
    };
    const Case cases[] = {
        {"a file that does not exist", {"--diff", wave, missing}, "marlith-report: " + missing + ": No such file or directory\n"},
        {"a file that is not RIFF", {"--diff", text, wave}, "marlith-report: " + text + ": not a RIFF, RF64 or BW64 file\n"},
        {"one file", {"--diff", wave}, "marlith-report: --diff compares two files, 1 given\n"},
        {"three files", {"--diff", wave, wave, wave}, "marlith-report: --diff compares two files, 3 given\n"},
        {"an option of another mode", {"--diff", "--tree", wave, wave}, "marlith-report: --diff goes with --json alone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramResult run = RunReport(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.errorStart, 0), 0u) << run.err;
    }
}

// Lists nested `depth` deep: every one is resized when the innermost one is, and each
// difference names its path through all the lists above it, so the output grows with
// the square of the depth.
Bytes NestedLists(int depth) {
    Bytes list = List("abcd", {});
    for (int i = 1; i < depth; ++i) list = List("abcd", {list});
    return Riff("WAVE", {list});
}

TEST(Diff, OutputPastItsBudgetEndsWithOutputTooLarge) {
    TempDir dir;
    Bytes before = NestedLists(700);
    Bytes after = NestedLists(699);
    const std::size_t limit = 64 * (before.size() + after.size()) + 1048576;
    std::string beforePath = dir.Write("before.wav", before);
    std::string afterPath = dir.Write("after.wav", after);

    ProgramResult text = RunReport({"--diff", beforePath, afterPath});
    EXPECT_EQ(text.exitStatus, 1);
    EXPECT_LE(text.out.size(), limit);
    std::string lastLine = text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1);
    EXPECT_EQ(lastLine.rfind("error: output-too-large: ", 0), 0u) << lastLine;

    ProgramResult json = RunReport({"--json", "--diff", beforePath, afterPath});
    EXPECT_EQ(json.exitStatus, 1);
    EXPECT_LE(json.out.size(), limit);
    rapidjson::Document doc;
    doc.Parse(json.out.c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.HasMember("findings"));
    EXPECT_STREQ(doc["findings"][0]["code"].GetString(), "output-too-large");
}

// However deep a chunk lies, the tree holds its own step only; its path is made when
// it is asked for.
TEST(Diff, TreeHoldsOneStepPerChunk) {
    const int depth = 2000;
    Bytes file = NestedLists(depth);
    structure::ByteSource source = structure::ByteSource::FromMemory(file);
    structure::FileTree tree = structure::ReadTree(source);
    ASSERT_EQ(tree.chunks.size(), static_cast<std::size_t>(depth + 1));
    std::size_t held = 0;
    for (const structure::TreeChunk& chunk : tree.chunks) held += chunk.step.size();
    EXPECT_LE(held, tree.chunks.size() * std::string("LIST 'abcd'").size());
    std::string deepest = tree.Path(tree.chunks.size() - 1);
    EXPECT_EQ(deepest.size(), std::string("RIFF 'WAVE'").size() + depth * std::string("/LIST 'abcd'").size());
    EXPECT_EQ(deepest.substr(0, 35), "RIFF 'WAVE'/LIST 'abcd'/LIST 'abcd'");
}

} // namespace
} // namespace marlith::test
