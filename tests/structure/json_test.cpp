/*
 * Tests the structure module's JSON output: whole-file JSON from WriteFileJson, leaves written by
 * JsonWriter, fields matching the field walk, escaping of texts and paths, unopened files, the
 * note on findings not listed, and streaming in pieces. JsonOf gathers the writer's pieces into
 * one string, and Parse reads that string back with RapidJSON. Most tests build a RIFF image with
 * the riff_builder helpers, render it, then check keys. Where key order or escaping matters, the
 * tests match exact substrings, because parsing would hide those details.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "structure/diff_output.h"
#include "structure/findings.h"
#include "structure/form_bytes.h"
#include "structure/json_text.h"
#include "structure/json_value.h"
#include "structure/json_writer.h"
#include "structure/output_budget.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

// Concatenates every piece the writer passes to the callback, so the result is the whole document.
// The default path "x.wav" is what the tests compare "path" with.
std::string JsonOf(const Bytes& bytes, std::string_view path = "x.wav") {
    structure::ByteSource source = structure::ByteSource::FromMemory(bytes);
    std::string json;
    structure::WriteFileJson(source, path, [&](std::string_view piece) { json += piece; });
    return json;
}

rapidjson::Document Parse(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    // A parse error fails the test and prints the offending JSON, but the document is still
    // returned to the caller.
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

TEST(StructureJson, OneLineWithEveryChunkAndItsKeys) {
    // fmt at 12, LIST at 36 (INFO, 16 bytes) holding an odd INAM at 48, then an unknown
    // chunk with a control byte in its ID at 60.
    Bytes file = Riff("TEST", {Chunk("fmt ", Zeros(16)), List("INFO", {Chunk("INAM", Text("abc"))}),
                               Chunk("a\x01" "b\\", Zeros(2))});
    std::string json = JsonOf(file);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.back(), '\n');
    // The only newline is the last character, so the whole document is a single line.
    EXPECT_EQ(json.find('\n'), json.size() - 1);
    rapidjson::Document doc = Parse(json);
    EXPECT_EQ(doc["format"].GetInt(), 1);
    EXPECT_STREQ(doc["path"].GetString(), "x.wav");
    EXPECT_EQ(doc["length"].GetUint64(), file.size());

    const rapidjson::Value& root = doc["root"];
    EXPECT_STREQ(root["id"].GetString(), "RIFF");
    EXPECT_STREQ(root["type"].GetString(), "TEST");
    EXPECT_EQ(root["offset"].GetUint64(), 0u);
    // The RIFF form's size leaves out its own 8-byte header. storedSize and padding are written
    // only when there is something to report.
    EXPECT_EQ(root["size"].GetUint64(), file.size() - 8);
    EXPECT_FALSE(root.HasMember("storedSize"));
    EXPECT_FALSE(root.HasMember("padding"));
    const rapidjson::Value& chunks = root["chunks"];
    ASSERT_EQ(chunks.Size(), 3u);
    EXPECT_STREQ(chunks[0]["id"].GetString(), "fmt ");
    EXPECT_EQ(chunks[0]["offset"].GetUint64(), 12u);
    EXPECT_FALSE(chunks[0].HasMember("chunks"));
    const rapidjson::Value& list = chunks[1];
    EXPECT_EQ(list["offset"].GetUint64(), 36u);
    EXPECT_EQ(list["size"].GetUint64(), 16u);
    EXPECT_STREQ(list["type"].GetString(), "INFO");
    ASSERT_EQ(list["chunks"].Size(), 1u);
    EXPECT_EQ(list["chunks"][0]["offset"].GetUint64(), 48u);
    EXPECT_EQ(list["chunks"][0]["size"].GetUint64(), 3u);
    EXPECT_STREQ(list["chunks"][0]["padding"].GetString(), "present");
    // The control byte and the backslash are both written as \xNN. So every backslash in the ID's
    // text starts an escape.
    EXPECT_STREQ(chunks[2]["id"].GetString(), "a\\x01b\\x5C");
    EXPECT_EQ(chunks[2]["offset"].GetUint64(), 60u);

    // The odd INAM has its pad byte, which yields no finding. The unprintable ID is the one
    // warning, at the chunk's own offset.
    ASSERT_TRUE(doc["findings"].IsArray());
    ASSERT_EQ(doc["findings"].Size(), 1u);
    const rapidjson::Value& finding = doc["findings"][0];
    EXPECT_EQ(finding["offset"].GetUint64(), 60u);
    EXPECT_STREQ(finding["severity"].GetString(), "warning");
    EXPECT_STREQ(finding["code"].GetString(), "chunk-id-not-printable");
    EXPECT_TRUE(finding["message"].IsString());
}

TEST(StructureJson, LeavesAreWrittenExactly) {
    // Plain leaves are written in one piece and the rest key by key: both must give
    // the same keys in the same order, the fields after them.
    struct Case {
        const char* what;
        structure::Chunk chunk;
        std::string json;
    };
    // Builds a bare chunk whose padding defaults to NotNeeded and whose field list defaults to
    // empty.
    auto leaf = [](FourCC id, std::uint64_t offset, std::uint64_t size, std::uint64_t stored,
                   structure::Padding padding = structure::Padding::NotNeeded, structure::Fields fields = {}) {
        structure::Chunk chunk;
        chunk.id = id;
        chunk.offset = offset;
        chunk.size = size;
        chunk.storedSize = stored;
        chunk.padding = padding;
        chunk.fields = std::move(fields);
        return chunk;
    };
    // Exercises 20-digit numbers. In that case size and storedSize differ, so both are written.
    const std::uint64_t max = UINT64_MAX;
    const Case cases[] = {
        {"plain", leaf("abcd", 12, 4, 4), R"({"id":"abcd","offset":12,"size":4})"},
        {"zeros", leaf("a b ", 0, 0, 0), R"({"id":"a b ","offset":0,"size":0})"},
        {"largest numbers", leaf("abcd", max, max - 1, max, structure::Padding::Missing),
         R"({"id":"abcd","offset":18446744073709551615,"size":18446744073709551614,)"
         R"("storedSize":18446744073709551615,"padding":"missing"})"},
        {"pad byte", leaf("INAM", 48, 3, 3, structure::Padding::Present),
         R"({"id":"INAM","offset":48,"size":3,"padding":"present"})"},
        {"non-zero pad", leaf("INAM", 48, 3, 3, structure::Padding::NonZero),
         R"({"id":"INAM","offset":48,"size":3,"padding":"non-zero"})"},
        {"quote in the ID", leaf("a\"bc", 1, 2, 2), R"({"id":"a\"bc","offset":1,"size":2})"},
        {"control byte in the ID", leaf("a\x01" "bc", 1, 3, 2, structure::Padding::Present),
         R"({"id":"a\\x01bc","offset":1,"size":3,"storedSize":2,"padding":"present"})"},
        {"fields", leaf("fact", 36, 4, 4, structure::Padding::NotNeeded, {{"sampleLength", structure::Value{std::uint64_t{7}}}}),
         R"({"id":"fact","offset":36,"size":4,"fields":{"sampleLength":7}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json;
        // The output lands in json piece by piece, exactly as WriteFileJson's callback receives
        // it.
        structure::JsonWriter writer([&](std::string_view piece) { json += piece; }, structure::OutputLimit(1));
        // Supplies the "path" and "length" that the expected text starts with.
        writer.Begin("x", 1);
        // As the walk does: the head first, then the decoder's fields, then the leaf.
        structure::FieldSink* sink = writer.LeafFieldSink(c.chunk);
        // A sink is required for every case, even a leaf with no fields.
        ASSERT_NE(sink, nullptr);
        for (const structure::Field& field : c.chunk.fields) sink->Add(field);
        writer.Leaf(c.chunk);
        writer.End();
        // The leaf becomes the root. With no findings the array is empty, and the line still ends
        // in a newline.
        EXPECT_EQ(json, R"({"format":1,"path":"x","length":1,"root":)" + c.json + R"(,"findings":[]})" "\n");
    }
}

// Layout: ds64 takes 8 + 8 + 8 + 8 + 4 = 36 bytes from offset 12, which puts data at 48. The file
// is 48 + 10 = 58 bytes long.
TEST(StructureJson, StoredSizeAndFieldsWhereTheyAre) {
    // RF64: ds64 at 12 gives data (at 48) 4 bytes; its header says 0xFFFFFFFF.
    Bytes file = Text("RF64") + Le32(0xFFFFFFFF) + Text("TEST") +
                 Chunk("ds64", Le64(52) + Le64(4) + Le64(2) + Le32(0)) + RawChunk("data", 0xFFFFFFFF, Zeros(2));
    rapidjson::Document doc = Parse(JsonOf(file));
    const rapidjson::Value& chunks = doc["root"]["chunks"];
    ASSERT_EQ(chunks.Size(), 2u);
    const rapidjson::Value& fields = chunks[0]["fields"];
    EXPECT_EQ(fields["riffSize"].GetUint64(), 52u);
    EXPECT_EQ(fields["dataSize"].GetUint64(), 4u);
    EXPECT_TRUE(fields["table"].IsArray());
    // ds64 says 4, the file holds 2: both are written.
    EXPECT_EQ(chunks[1]["size"].GetUint64(), 2u);
    EXPECT_EQ(chunks[1]["storedSize"].GetUint64(), 4u);
    // 58 - 8 = 50 bytes are actually present. ds64 claims 52, so that figure goes into storedSize.
    EXPECT_EQ(doc["root"]["size"].GetUint64(), 50u);
    EXPECT_EQ(doc["root"]["storedSize"].GetUint64(), 52u);
}

// The chunks of a JSON object's tree, depth first, as the walk visits them.
void Flatten(const rapidjson::Value& chunk, std::vector<const rapidjson::Value*>& into) {
    into.push_back(&chunk);
    // Leaves have no "chunks" key, so the recursion stops at them.
    if (!chunk.HasMember("chunks")) return;
    for (const rapidjson::Value& child : chunk["chunks"].GetArray()) Flatten(child, into);
}

// The JSON writer takes a leaf's fields as its decoder makes them; every other view
// keeps them in a list. Both must show the same fields, of every shape.
TEST(StructureJson, FieldsTakenAsDecodedAreTheFieldsTheOtherViewsKeep) {
    Bytes bext = Zeros(602) + Text("A=PCM,F=8000\r\n");
    // The quote in PROJECT forces an escape inside a field value.
    Bytes ixml = Text("<BWFXML><PROJECT>p\"q</PROJECT><SPEED><TIMESTAMP_SAMPLE_RATE>8000</TIMESTAMP_SAMPLE_RATE>"
                      "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>16000</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO></SPEED></BWFXML>");
    // INAM holds a byte that is not valid UTF-8, followed by a control byte. CSET carries a
    // number.
    Bytes info = List("INFO", {Chunk("ICMT", Text("ok")), Chunk("CSET", Le16(1252) + Zeros(6)),
                               Chunk("INAM", Text("caf\xE9\x01"))});
    // This ds64 has a one-entry table, unlike the empty table in the earlier RF64 test.
    Bytes rf64 = Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
                 Chunk("ds64", Le64(72) + Le64(4) + Le64(2) + Le32(1) + Text("junk") + Le64(8)) +
                 Chunk("fmt ", PcmFormat(1, 8000, 16)) + RawChunk("data", 0xFFFFFFFF, Zeros(4));
    const std::pair<const char*, Bytes> files[] = {
        {"WAVE", Wave({Chunk("bext", bext), Chunk("iXML", ixml), Chunk("acid", Zeros(24)), info},
                      {CueChunk({0, 100}), Adtl({LabelText(1, 100, "all"), Chunk("labl", Le32(2) + Text("two"))}),
                       SamplerChunk({{0, 99}}), Chunk("PEAK", Le32(1) + Le32(7) + Zeros(8))})},
        {"RF64", rf64},
        {"SoundFont", SoundFontParts{}.Build()},
        {"DLS", DlsParts{}.Build()},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        // The fields kept as lists, one entry per chunk, in the same depth-first order that
        // Flatten produces.
        FieldWalk kept = WalkFields(file);
        rapidjson::Document doc = Parse(JsonOf(file));
        std::vector<const rapidjson::Value*> written;
        Flatten(doc["root"], written);
        // Equal counts let chunks be paired by index. Any difference in walk order would then show
        // up as mismatched fields.
        ASSERT_EQ(written.size(), kept.chunks.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(kept.chunks[i].id);
            const structure::Fields& fields = kept.chunks[i].fields;
            // The "fields" key appears exactly when the kept list is non-empty.
            ASSERT_EQ(written[i]->HasMember("fields"), !fields.empty());
            if (fields.empty()) continue;
            structure::JsonText expected;
            // Renders the kept list through the same field writer. Both sides then go through the
            // parser before the comparison.
            structure::WriteJsonFields(expected, fields);
            EXPECT_EQ((*written[i])["fields"], Parse(std::string(expected.View())));
        }
    }
}

TEST(StructureJson, NotRiffHasNoRootAndTextsStayValidUtf8) {
    // The path holds an invalid byte 0xFF and a control byte. The file is not RIFF.
    std::string json = JsonOf(Text("JUNK"), "bad\xFF\x01name.wav");
    rapidjson::Document doc = Parse(json);
    EXPECT_TRUE(doc["root"].IsNull());
    // 0xFF becomes U+FFFD (EF BF BD), while 0x01 survives as a character.
    EXPECT_STREQ(doc["path"].GetString(), "bad\xEF\xBF\xBD\x01name.wav");
    ASSERT_EQ(doc["findings"].Size(), 1u);
    EXPECT_STREQ(doc["findings"][0]["code"].GetString(), "not-riff");
}

TEST(StructureJson, ControlsThatJsonAllowsRawAreEscaped) {
    // DEL, C1 controls (U+009B is CSI to a terminal reading 8-bit controls), U+2028 and
    // U+2029 (line breaks to JavaScript before ES2019), among what JSON must escape and
    // what it need not: "é" stays raw.
    const std::string text = "a\x7F" "b\xC2\x80" "c\xC2\x9B" "2J\xC2\x9F" "d\xE2\x80\xA8" "e\xE2\x80\xA9" "f\t\"\\\x01\xC3\xA9";
    // INAM ends in a NUL byte. The round-trip check below shows that the NUL is not part of
    // "text".
    std::string json = JsonOf(Riff("TEST", {List("INFO", {Chunk("INAM", Text(text) + Zeros(1))})}));
    EXPECT_NE(json.find(R"("text":"a\u007Fb\u0080c\u009B2J\u009Fd\u2028e\u2029f\t\"\\\u0001)" "\xC3\xA9\""),
              std::string::npos)
        << json;
    // None of these raw sequences may appear anywhere in the output, not only inside "text".
    for (std::string_view raw : {"\x7F", "\xC2\x80", "\xC2\x9B", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        EXPECT_EQ(json.find(raw), std::string::npos) << json;
    }
    rapidjson::Document doc = Parse(json);
    // Parsing undoes every escape, so the decoded text equals the input byte for byte.
    EXPECT_EQ(std::string(doc["root"]["chunks"][0]["chunks"][0]["fields"]["text"].GetString()), text);
}

TEST(StructureJson, APathThatIsNotValidUtf8AlsoHasItsBytes) {
    // Mixes an invalid byte 0xFF, a control byte, a quote, and a valid C2 9B (U+009B).
    std::string json = JsonOf(Text("JUNK"), "bad\xFF\x01\"name\xC2\x9B.wav");
    // The path's text has U+FFFD for 0xFF; its bytes are all there in pathBytes.
    EXPECT_NE(json.find("\"path\":\"bad\xEF\xBF\xBD" R"(\u0001\"name\u009B.wav","pathBytes":"bad\u00FF\u0001\u0022name\u00C2\u009B.wav",)"),
              std::string::npos)
        << json;
    rapidjson::Document doc = Parse(json);
    // Each character of pathBytes is one byte of the path.
    std::string bytes;
    for (std::size_t i = 0, n = doc["pathBytes"].GetStringLength(); i < n;) {
        // RapidJSON decodes \u00XX to UTF-8: one byte below 0x80, two from there.
        auto lead = static_cast<unsigned char>(doc["pathBytes"].GetString()[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            i += 1;
        } else {
            auto trail = static_cast<unsigned char>(doc["pathBytes"].GetString()[i + 1]);
            bytes += static_cast<char>(((lead & 0x1F) << 6) | (trail & 0x3F));
            i += 2;
        }
    }
    // The loop recovers the path's exact bytes.
    EXPECT_EQ(bytes, "bad\xFF\x01\"name\xC2\x9B.wav");
    // A path that is valid UTF-8 gets no pathBytes.
    EXPECT_FALSE(Parse(JsonOf(Text("JUNK"), "caf\xC3\xA9.wav")).HasMember("pathBytes"));

    std::string diff;
    // The diff writer follows the same rule: the invalid "before" path gets beforeBytes, and the
    // valid "after" path gets nothing extra.
    structure::DiffJsonWriter(
        [&](std::string_view piece) { diff += piece; }, structure::OutputLimit(1), "a\xFF.wav", "b.wav")
        .End(true);
    // rfind at position 0 checks that the output starts with this prefix.
    EXPECT_EQ(diff.rfind("{\"format\":2,\"before\":\"a\xEF\xBF\xBD" R"(.wav","beforeBytes":"a\u00FF.wav","after":"b.wav",)", 0), 0u)
        << diff;
}

TEST(StructureJson, UnopenedFileHasNoLength) {
    std::string json;
    structure::WriteUnopenedJson("gone.wav", structure::CannotOpen("No such file or directory"),
                                 [&](std::string_view piece) { json += piece; });
    rapidjson::Document doc = Parse(json);
    // With no file opened there is no length. The only finding is an error, and the root is null.
    EXPECT_FALSE(doc.HasMember("length"));
    EXPECT_TRUE(doc["root"].IsNull());
    EXPECT_STREQ(doc["findings"][0]["code"].GetString(), "cannot-open");
    EXPECT_STREQ(doc["findings"][0]["severity"].GetString(), "error");
}

TEST(StructureJson, TheNoteOnFindingsNotListedSaysWhatItStandsFor) {
    // 150 fmt chunks: 149 chunk-repeated errors, 100 listed.
    std::vector<Bytes> chunks(150, Chunk("fmt ", PcmFormat(1, 8000, 16)));
    chunks.push_back(Chunk("data", Zeros(2)));
    rapidjson::Document doc = Parse(JsonOf(Riff("WAVE", chunks)));
    const rapidjson::Value& findings = doc["findings"];
    ASSERT_EQ(findings.Size(), 101u);
    const rapidjson::Value& note = findings[100];
    EXPECT_STREQ(note["code"].GetString(), "findings-not-listed");
    EXPECT_STREQ(note["severity"].GetString(), "note");
    // The note is attached to offset 0. Its counts are split by severity, and here all 49 are
    // errors.
    EXPECT_EQ(note["offset"].GetUint64(), 0u);
    const rapidjson::Value& unlisted = note["unlisted"];
    EXPECT_STREQ(unlisted["code"].GetString(), "chunk-repeated");
    EXPECT_EQ(unlisted["count"].GetUint64(), 49u);
    EXPECT_EQ(unlisted["errors"].GetUint64(), 49u);
    EXPECT_EQ(unlisted["warnings"].GetUint64(), 0u);
    EXPECT_EQ(unlisted["notes"].GetUint64(), 0u);
    // Only the note carries the "unlisted" key.
    EXPECT_FALSE(findings[0].HasMember("unlisted"));
}

TEST(StructureJson, ALargeFileStreamsInPieces) {
    Bytes body;
    Bytes chunk = Chunk("abcd", Zeros(2));
    // 20000 chunks of 8 + 2 = 10 bytes each give a 200000-byte body. The RIFF size adds the 4-byte
    // form type.
    for (int i = 0; i < 20000; ++i) body.insert(body.end(), chunk.begin(), chunk.end());
    Bytes file = Text("RIFF") + Le32(static_cast<std::int64_t>(4 + body.size())) + Text("TEST") + body;
    structure::ByteSource source = structure::ByteSource::FromMemory(file);
    std::string json;
    std::size_t pieces = 0;
    std::size_t largest = 0;
    structure::WriteFileJson(source, "x", [&](std::string_view piece) {
        ++pieces;
        largest = std::max(largest, piece.size());
        json += piece;
    });
    // Output arrives in more than one piece, so the writer does not hold the whole document.
    EXPECT_GT(pieces, 1u);
    // Drained between chunks once 64 KiB are held: at most one chunk's JSON more.
    EXPECT_LE(largest, 64u * 1024 + 100);
    rapidjson::Document doc = Parse(json);
    // Pieces joined back together still form one complete document with every chunk present.
    EXPECT_EQ(doc["root"]["chunks"].Size(), 20000u);
}

} // namespace
} // namespace marlith::test
