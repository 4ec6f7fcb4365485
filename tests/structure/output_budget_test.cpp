// Every output of the structure view stops at its budget at a whole line (in JSON a
// whole chunk or finding, with what is open closed) and ends with "output-too-large".
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <limits>
#include <sstream>

#include "structure/check_text.h"
#include "structure/diff.h"
#include "structure/diff_output.h"
#include "structure/json_writer.h"
#include "structure/output_budget.h"
#include "structure/tree_text.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

// The largest 64-bit value, so no output here ever reaches its budget.
constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

// Containers two deep around 60 small chunks, so that a cut falls inside them.
Bytes NestedChunks(std::size_t bodySize) {
    std::vector<Bytes> inner;
    // Ids run from "c100" (i = 0) to "c159" (i = 59), so each stays four characters.
    for (int i = 0; i < 60; ++i) inner.push_back(Chunk("c" + std::to_string(100 + i), Zeros(bodySize)));
    // "last" follows the two lists at the top level, so a cut that falls inside the lists never
    // reaches it.
    return Riff("TEST", {List("outr", {List("innr", inner)}), Chunk("last", Zeros(2))});
}

// A WAVE form whose cue chunk lists 200 points: the tree's lines of fields.
Bytes ManyCuePoints() {
    Bytes cue = Le32(200);
    // Each point takes 24 bytes: id, position, the "data" chunk id and 12 zero bytes. The cue body
    // is therefore 4 + 200 × 24 = 4,804 bytes.
    for (std::int64_t i = 0; i < 200; ++i) cue = cue + Le32(i) + Le32(0) + Text("data") + Zeros(12);
    return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 8)), Chunk("cue ", cue), Chunk("data", Zeros(2))});
}

std::string Tree(const Bytes& file, std::uint64_t limit, structure::TreeOptions options = {}) {
    structure::ByteSource source = structure::ByteSource::FromMemory(file);
    std::string text;
    structure::WriteTree(source, [&](std::string_view piece) { text += piece; }, options, limit);
    return text;
}

std::string Json(const Bytes& file, std::uint64_t limit) {
    structure::ByteSource source = structure::ByteSource::FromMemory(file);
    std::string text;
    structure::JsonWriter writer([&](std::string_view piece) { text += piece; }, limit);
    // Begin comes before the walk and End after it; the whole text is produced through these three
    // calls in this order.
    writer.Begin("x.wav", source.Length());
    structure::WalkStructure(source, writer);
    writer.End();
    return text;
}

std::string Check(std::uint64_t limit) {
    std::vector<structure::Finding> findings;
    // 40 warnings at offsets 0, 8, …, 312, each giving one line of check output.
    for (std::uint64_t i = 0; i < 40; ++i) {
        findings.push_back({i * 8, structure::Severity::Warning, "some-code", "finding " + std::to_string(i)});
    }
    std::string text;
    structure::WriteCheckLines("x.wav", findings, [&](std::string_view piece) { text += piece; }, limit);
    return text;
}

// NestedChunks before and after each of its small chunks grew: a difference for every
// chunk.
struct ResizedChunks {
    // Members are initialized in declaration order, so the bytes come before the sources made from
    // them, the sources before the trees read from them, and all of them before `input`.
    Bytes before = NestedChunks(2);
    Bytes after = NestedChunks(4);
    structure::ByteSource beforeSource = structure::ByteSource::FromMemory(before);
    structure::ByteSource afterSource = structure::ByteSource::FromMemory(after);
    structure::FileTree beforeTree = structure::ReadTree(beforeSource);
    structure::FileTree afterTree = structure::ReadTree(afterSource);
    structure::DiffInput input{beforeSource, beforeTree, afterSource, afterTree};
};

std::string DiffText(std::uint64_t limit) {
    ResizedChunks diff;
    std::string text;
    structure::DiffTextWriter writer([&](std::string_view piece) { text += piece; }, limit);
    structure::DiffFiles(diff.input, {}, writer);
    writer.End();
    return text;
}

std::string DiffJson(std::uint64_t limit) {
    ResizedChunks diff;
    std::string text;
    structure::DiffJsonWriter writer([&](std::string_view piece) { text += piece; }, limit, "a.wav", "b.wav");
    writer.End(!structure::DiffFiles(diff.input, {}, writer));
    return text;
}

std::string LastLine(const std::string& text) {
    // `end` is the index of the final newline, so the search starts just before it. For "a\nb\n",
    // end is 3, rfind finds 1, and "b\n" is returned. With no earlier newline, npos + 1 wraps to 0
    // and the whole text comes back. The text must be non-empty.
    std::size_t end = text.size() - 1;
    return text.substr(text.rfind('\n', end - 1) + 1);
}

struct Case {
    const char* what;
    std::function<std::string(std::uint64_t limit)> write;
    // An empty start also selects the JSON checks in place of the last-line checks.
    std::string tooLargeLineStart; // empty: the output is JSON
};

// The tree's lines wait for its findings and go out in runs: at every limit, it must
// keep exactly the lines of the whole tree that fit with room for its last line.
TEST(OutputBudget, TreeKeepsEveryLineThatFitsAtEveryLimit) {
    Bytes file = NestedChunks(2);
    // Flipping the low bit of the RIFF size field makes the form size odd.
    file[4] ^= 1; // an odd form size: findings between the lines
    const std::string whole = Tree(file, Unlimited, {.full = true});
    ASSERT_NE(whole.find("error: "), std::string::npos);
    // Limits step by 3 from 0 to 200 past the whole size, covering cuts at every depth as well as
    // limits that leave the tree whole.
    for (std::uint64_t limit = 0; limit < whole.size() + 200; limit += 3) {
        SCOPED_TRACE(limit);
        const std::string cut = Tree(file, limit, {.full = true});
        std::string tooLarge = structure::OutputBudget(limit).TooLarge().message;
        std::string lastLine = "error: output-too-large: " + tooLarge + "\n";
        std::size_t kept = 0; // the whole lines that fit with room for the last line
        while (kept < whole.size()) {
            std::size_t end = whole.find('\n', kept) + 1;
            // A line is kept only while it and the closing line both fit. So the whole tree comes
            // out uncut only when whole.size() + lastLine.size() ≤ limit, and a limit below
            // lastLine.size() keeps no tree lines at all.
            if (end + lastLine.size() > limit) break;
            kept = end;
        }
        EXPECT_EQ(cut, kept == whole.size() ? whole : whole.substr(0, kept) + lastLine);
    }
}

TEST(OutputBudget, EveryOutputStopsWithinItsLimitAtAWholeUnit) {
    const Bytes file = NestedChunks(2);
    const Bytes fields = ManyCuePoints();
    const Case cases[] = {
        {"tree", [&](std::uint64_t limit) { return Tree(file, limit); }, "error: output-too-large: "},
        {"tree of fields", [&](std::uint64_t limit) { return Tree(fields, limit, {.full = true}); },
         "error: output-too-large: "},
        {"check", Check, "x.wav: 0: error: output-too-large: "},
        {"diff", DiffText, "error: output-too-large: "},
        {"json", [&](std::uint64_t limit) { return Json(file, limit); }, ""},
        {"diff json", DiffJson, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = c.write(Unlimited);
        // The uncut output must not already contain the marker, so any marker found in the cut
        // output comes from the cut.
        ASSERT_EQ(whole.find("output-too-large"), std::string::npos);
        const std::uint64_t limit = whole.size() / 2;
        const std::string cut = c.write(limit);
        ASSERT_FALSE(cut.empty());
        EXPECT_LE(cut.size(), limit);
        // Requires more than half the limit to be used, so a writer that stops far too early
        // fails.
        EXPECT_GT(cut.size(), limit / 2) << "stopped well before its limit";
        EXPECT_EQ(cut.back(), '\n');
        if (!c.tooLargeLineStart.empty()) {
            std::string last = LastLine(cut);
            EXPECT_EQ(last.rfind(c.tooLargeLineStart, 0), 0u) << last;
            std::string kept = cut.substr(0, cut.size() - last.size());
            EXPECT_EQ(whole.substr(0, kept.size()), kept) << "the lines before are those of the whole output";
            continue;
        }
        // JSON output must be one line with its newline at the end; the parse then shows that the
        // containers open at the cut were closed.
        ASSERT_EQ(cut.find('\n'), cut.size() - 1) << "one line";
        rapidjson::Document doc;
        doc.Parse(cut.c_str());
        ASSERT_FALSE(doc.HasParseError()) << cut;
        const rapidjson::Value& findings = doc["findings"];
        ASSERT_GT(findings.Size(), 0u);
        EXPECT_STREQ(findings[findings.Size() - 1]["code"].GetString(), "output-too-large");
    }
}

TEST(OutputBudget, JsonClosesTheContainersOpenWhereItStops) {
    const Bytes file = NestedChunks(2);
    const std::string whole = Json(file, Unlimited);
    rapidjson::Document full;
    full.Parse(whole.c_str());
    const rapidjson::Value& allChunks = full["root"]["chunks"][0]["chunks"][0]["chunks"];
    for (std::uint64_t limit : {whole.size() / 2, whole.size() * 3 / 4}) {
        SCOPED_TRACE(limit);
        rapidjson::Document doc;
        doc.Parse(Json(file, limit).c_str());
        ASSERT_FALSE(doc.HasParseError());
        // At half and three quarters of the size, the cut lands inside the nested lists, so "last"
        // never appears.
        ASSERT_EQ(doc["root"]["chunks"].Size(), 1u) << "the chunk after the lists is not reached";
        const rapidjson::Value& chunks = doc["root"]["chunks"][0]["chunks"][0]["chunks"];
        ASSERT_GT(chunks.Size(), 0u);
        ASSERT_LT(chunks.Size(), allChunks.Size());
        // The chunks that were written must match the uncut output's chunks, one by one, from the
        // start.
        for (rapidjson::SizeType i = 0; i < chunks.Size(); ++i) EXPECT_EQ(chunks[i], allChunks[i]) << i;
    }
}

TEST(OutputBudget, FindingsCountTheCutAsAnError) {
    const Bytes file = NestedChunks(2);
    structure::ByteSource source = structure::ByteSource::FromMemory(file);
    // Only 100 bytes are allowed, and the returned findings end with the cut itself, counted as an
    // error.
    std::vector<structure::Finding> findings = structure::WriteTree(source, [](std::string_view) {}, {}, 100);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.back().code, "output-too-large");
    EXPECT_EQ(findings.back().severity, structure::Severity::Error);

    structure::JsonWriter writer([](std::string_view) {}, 100);
    writer.Begin("x.wav", source.Length());
    structure::WalkStructure(source, writer);
    writer.End();
    ASSERT_FALSE(writer.Findings().empty());
    EXPECT_EQ(writer.Findings().back().code, "output-too-large");
}

TEST(OutputBudget, TakesWhatFitsWithTheRoomKept) {
    struct Take {
        std::uint64_t bytes;
        std::uint64_t kept;
        bool taken;
    };
    // With a budget of 100: 60 bytes with 40 kept fit (60 + 40 = 100); an empty take fits; 1 more
    // byte with 40 kept needs 60 + 1 + 40 = 101 and is refused. After that, even an empty take is
    // refused.
    const Take takes[] = {{60, 40, true}, {0, 0, true}, {1, 40, false}, {0, 0, false}};
    structure::OutputBudget budget(100);
    for (const Take& take : takes) EXPECT_EQ(budget.Take(take.bytes, take.kept), take.taken) << take.bytes;
    EXPECT_TRUE(budget.Exhausted());
}

TEST(OutputBudget, LimitIs64BytesPerByteReadPlusOneMebibyte) {
    EXPECT_EQ(structure::OutputLimit(0), 1048576u);
    EXPECT_EQ(structure::OutputLimit(1000), 64000u + 1048576u);
    // Here 64 × (Unlimited / 2) overflows, and the result stops at the largest value rather than
    // wrapping.
    EXPECT_EQ(structure::OutputLimit(Unlimited / 2), Unlimited);
}

} // namespace
} // namespace marlith::test
