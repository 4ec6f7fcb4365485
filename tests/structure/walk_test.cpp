/*
 * Tests the structure walk by building RIFF, RF64 and BW64 byte images with the support helpers
 * and running WalkStructure over them into a Recorder. Most tests go through WalkBytes, which
 * reads from memory; the resync-cost and text tests instead write a file into a TempDir and open
 * it with ByteSource::OpenFile, so reads pass through the source's buffer. Each test then compares
 * the Recorder's SeenChunk list, its leaf and container fields, its findings and its open count
 * with values worked out by hand from the bytes built. Table-driven tests put each case under
 * SCOPED_TRACE so that a failure names the case.
 */
#include <gtest/gtest.h>

#include "structure/form_bytes.h"
#include "structure/recorder.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

using structure::Padding;
using structure::Severity;

// RF64 WAVE: ds64 (riffSize, dataSize, sampleCount, no table), fmt, then data with the
// 32-bit size 0xFFFFFFFF and `dataBytes` of body. ds64 at 12, fmt at 48, data at 72.
Bytes SmallRf64(std::uint64_t riffSize, std::uint64_t dataSize, std::size_t dataBytes) {
    // The form size is counted from byte 8. For SmallRf64(76, 4, 4) the file is 72 + 8 + 4 = 84
    // bytes, so 76 is the size that agrees. The sample count is dataSize / 2 because the mono
    // 16-bit format has 2 bytes per sample, giving 2 samples for 4 bytes.
    return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
           Chunk("ds64", Le64(riffSize) + Le64(dataSize) + Le64(dataSize / 2) + Le32(0)) +
           Chunk("fmt ", PcmFormat(1, 8000, 16)) + RawChunk("data", 0xFFFFFFFF, Zeros(dataBytes));
}

// Takes the image by value and overwrites only its first four bytes. Every offset and size stays
// as SmallRf64 laid it out, so the expected chunks differ from the RF64 case only in the form ID.
Bytes AsBw64(Bytes rf64) {
    Bytes id = Text("BW64");
    std::copy(id.begin(), id.end(), rf64.begin());
    return rf64;
}

// Each SeenChunk lists ID, offset, the two sizes, depth and list type, with padding last where it
// is not the default. The outer form is at depth 0. In the first case RIFF is 4 + fmt 24 + LIST 24
// + data 14 = 66 bytes. LIST's 16 is "INFO" plus INAM's 8 + 3 + 1 pad. The data chunk's odd 5
// bytes also take a pad byte.
TEST(StructureWalk, SoundFilesGiveEveryChunkWithItsOffsetAndSize) {
    struct Case {
        const char* what;
        Bytes file;
        std::vector<SeenChunk> chunks;
    };
    // In the kgrp case the body holds chunks directly, so kloc starts right after kgrp's 8-byte
    // header at 36 and env 24 bytes later at 60, both at depth 2. In the nested-RIFF case the
    // inner RIFF records no list type and no children.
    const Case cases[] = {
        {"WAVE with an odd text in a list and an odd data body",
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 8)), List("INFO", {Chunk("INAM", Text("abc"))}), Chunk("data", Zeros(5))}),
         {{"RIFF", 0, 66, 66, 0, "WAVE"},
          {"fmt ", 12, 16, 16, 1},
          {"LIST", 36, 16, 16, 1, "INFO"},
          {"INAM", 48, 3, 3, 2, "", Padding::Present},
          {"data", 60, 5, 5, 1, "", Padding::Present}}},
        {"nested lists, an empty one, and a RIFF inside the form, which is a leaf",
         Riff("TEST", {List("lins", {List("ins ", {})}), Chunk("RIFF", Text("WAVE") + Zeros(4))}),
         {{"RIFF", 0, 44, 44, 0, "TEST"},
          {"LIST", 12, 16, 16, 1, "lins"},
          {"LIST", 24, 4, 4, 2, "ins "},
          {"RIFF", 36, 8, 8, 1}}},
        {"a sampler program's kgrp, whose chunks follow its header with no type",
         Riff("APRG", {Chunk("prg ", Zeros(8)), Chunk("kgrp", Chunk("kloc", Zeros(16)) + Chunk("env ", Zeros(18)))}),
         {{"RIFF", 0, 78, 78, 0, "APRG"},
          {"prg ", 12, 8, 8, 1},
          {"kgrp", 28, 50, 50, 1},
          {"kloc", 36, 16, 16, 2},
          {"env ", 60, 18, 18, 2}}},
        {"RF64 whose sizes come from ds64",
         SmallRf64(76, 4, 4),
         {{"RF64", 0, 76, 76, 0, "WAVE"}, {"ds64", 12, 28, 28, 1}, {"fmt ", 48, 16, 16, 1}, {"data", 72, 4, 4, 1}}},
        {"BW64 the same way",
         AsBw64(SmallRf64(76, 4, 4)),
         {{"BW64", 0, 76, 76, 0, "WAVE"}, {"ds64", 12, 28, 28, 1}, {"fmt ", 48, 16, 16, 1}, {"data", 72, 4, 4, 1}}},
    };
    // Besides the chunks, every well-formed case must raise no finding and leave open at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder walk = WalkBytes(c.file);
        EXPECT_EQ(walk.chunks, c.chunks);
        EXPECT_EQ(walk.findings.size(), 0u) << Codes(walk.findings);
        EXPECT_EQ(walk.open, 0);
    }
}

TEST(StructureWalk, AContainerAfterADecodedLeafHasNoneOfItsFields) {
    Bytes file = Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), List("INFO", {Chunk("INAM", Text("ab"))}),
                               Chunk("data", Zeros(4))});
    Recorder walk = WalkBytes(file);
    // There is one entry per leaf in walk order: fmt, INAM and data. INAM and data still count
    // even though only fmt's entry is checked to be filled.
    ASSERT_EQ(walk.leafFields.size(), 3u);
    EXPECT_FALSE(walk.leafFields[0].empty()); // fmt's
    ASSERT_EQ(walk.containerFields.size(), 2u);
    EXPECT_TRUE(walk.containerFields[0].empty()); // LIST 'INFO' sums nothing up
}

TEST(StructureWalk, Ds64FieldsAreDecoded) {
    // The ds64 sizes are wider than 32 bits, so they match only if read as full 64-bit
    // little-endian values. The single table entry is a 4-byte ID followed by a 64-bit size.
    Bytes table = Text("big1") + Le64(0x123456789A);
    Bytes file = Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") +
                 Chunk("ds64", Le64(0x1111111111) + Le64(0x2222222222) + Le64(7) + Le32(1) + table);
    Recorder walk = WalkBytes(file);
    ASSERT_EQ(walk.leafFields.size(), 1u);
    const structure::Fields& fields = walk.leafFields[0];
    // Five fields are expected: the three sizes, tableLength, and the table as a list of records.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].name, "riffSize");
    EXPECT_EQ(std::get<std::uint64_t>(fields[0].value.data), 0x1111111111u);
    EXPECT_EQ(fields[1].name, "dataSize");
    EXPECT_EQ(std::get<std::uint64_t>(fields[1].value.data), 0x2222222222u);
    EXPECT_EQ(fields[2].name, "sampleCount");
    EXPECT_EQ(std::get<std::uint64_t>(fields[2].value.data), 7u);
    EXPECT_EQ(fields[3].name, "tableLength");
    const auto& entries = std::get<structure::Value::List>(fields[4].value.data);
    ASSERT_EQ(entries.size(), 1u);
    const auto& entry = std::get<structure::Value::Record>(entries[0].data);
    EXPECT_EQ(std::get<std::string>(entry[0].value.data), "big1");
    EXPECT_EQ(std::get<std::uint64_t>(entry[1].value.data), 0x123456789Au);
}

// alsoSeen names a chunk after the fault, to show the walk carries on rather than stopping at the
// first error.
TEST(StructureWalk, EachFindingCodeIsRaisedWhereTheFileIsWrong) {
    struct Case {
        const char* code;
        Bytes file;
        Severity severity;
        std::uint64_t offset;
        const char* alsoSeen = nullptr; // a chunk ID the walk must still reach
    };
    // Some worked offsets. Riff("WAVE", {}) is 12 bytes, so its trailing bytes start at 12. A
    // 2-byte data chunk ends at 22, or at 20 when empty. A missing pad byte is only a warning when
    // the odd chunk ends the file (size 15 = 4 + 8 + 3), but an error when another chunk follows.
    // A ds64 riffSize mismatch is reported at 0, while a dataSize mismatch is reported at the data
    // chunk, 72.
    const Case cases[] = {
        {"not-riff", Text("RIFX") + Le32(4) + Text("WAVE"), Severity::Error, 0},
        {"not-riff", Text("RIF"), Severity::Error, 0},
        {"not-riff", Text("RIFF") + Le32(4) + Text("WA"), Severity::Error, 0},
        {"riff-size-too-large", Text("RIFF") + Le32(100) + Text("WAVE") + Chunk("fmt ", Zeros(16)), Severity::Error,
         0, "fmt "},
        {"riff-size-too-small", Text("RIFF") + Le32(4) + Text("WAVE") + Chunk("fmt ", Zeros(16)), Severity::Error,
         0, "fmt "},
        {"riff-size-placeholder", Text("RIFF") + Le32(0) + Text("WAVE") + Chunk("data", Zeros(4)), Severity::Warning,
         0, "data"},
        {"riff-size-placeholder", Text("RIFF") + Le32(0xFFFFFFFF) + Text("WAVE") + Chunk("data", Zeros(4)),
         Severity::Warning, 0, "data"},
        {"trailing-bytes", Riff("WAVE", {}) + Zeros(3), Severity::Warning, 12},
        {"trailing-id3-tag", Riff("WAVE", {Chunk("data", Zeros(2))}) + Text("ID3") + Zeros(7), Severity::Note, 22},
        {"trailing-id3-tag", Riff("WAVE", {Chunk("data", Zeros(2))}) + Text("TAG") + Zeros(125), Severity::Note, 22},
        {"trailing-id3-tag", Riff("WAVE", {Chunk("data", {})}) + Text("ID3") + Zeros(7), Severity::Note, 20},
        {"chunk-truncated", Text("RIFF") + Le32(1028) + Text("WAVE") + RawChunk("data", 1000, Zeros(16)),
         Severity::Error, 12},
        {"chunk-past-parent",
         Riff("WAVE", {List("INFO", {RawChunk("INAM", 100, Text("abcd"))}), Chunk("data", Zeros(2))}),
         Severity::Error, 24, "data"},
        {"size-placeholder", Text("RIFF") + Le32(18) + Text("WAVE") + RawChunk("data", 0xFFFFFFFF, Zeros(6)),
         Severity::Warning, 12},
        {"size-placeholder", Text("RIFF") + Le32(32) + Text("WAVE") + RawChunk("data", 0, Zeros(20)),
         Severity::Warning, 12},
        {"pad-byte-missing", Text("RIFF") + Le32(15) + Text("WAVE") + RawChunk("abcd", 3, Text("xyz")),
         Severity::Warning, 12},
        {"pad-byte-missing", Riff("WAVE", {RawChunk("abcd", 3, Text("xyz")), Chunk("data", Zeros(2))}),
         Severity::Error, 12, "data"},
        {"pad-byte-non-zero", Riff("WAVE", {RawChunk("abcd", 3, Text("xyz!")), Chunk("data", Zeros(2))}),
         Severity::Warning, 12, "data"},
        {"container-bytes-spare", Riff("WAVE", {Chunk("data", Zeros(2)), Zeros(4)}), Severity::Warning, 22},
        {"container-bytes-spare", Riff("WAVE", {Chunk("data", Zeros(2)), Zeros(16)}), Severity::Warning, 22},
        {"chunk-id-not-printable", Riff("WAVE", {Chunk("ab\x01" "z", Zeros(2))}), Severity::Warning, 12},
        {"resynchronised", Riff("WAVE", {Text("\x01\x02\x03\x04") + Le32(1000), Chunk("data", Zeros(2))}),
         Severity::Error, 12, "data"},
        {"list-type-not-printable", Riff("WAVE", {List("\x01\x02\x03\x04", {Chunk("abcd", Zeros(2))})}),
         Severity::Warning, 12, "abcd"},
        {"list-type-not-printable",
         Riff("WAVE", {RawChunk("LIST", 14, Text("\x01\x02\x03\x04") + Text("abcd") + Le32(100) + Zeros(2)),
                       Chunk("data", Zeros(2))}),
         Severity::Warning, 12, "data"},
        {"list-too-small", Riff("WAVE", {RawChunk("LIST", 2, Text("IN"))}), Severity::Error, 12},
        {"ds64-missing", Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Chunk("fmt ", Zeros(16)), Severity::Error,
         0, "fmt "},
        {"ds64-size-mismatch", SmallRf64(1000, 4, 4), Severity::Error, 0, "data"},
        {"ds64-size-mismatch", SmallRf64(76, 1000, 4), Severity::Error, 72},
    };
    // A case passes when any finding matches code, offset and severity together. Other findings
    // raised for the same file do not fail it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Recorder walk = WalkBytes(c.file);
        bool found = std::any_of(walk.findings.begin(), walk.findings.end(), [&](const structure::Finding& f) {
            return f.code == c.code && f.offset == c.offset && f.severity == c.severity;
        });
        EXPECT_TRUE(found) << Codes(walk.findings);
        if (c.alsoSeen) {
            EXPECT_TRUE(std::any_of(walk.chunks.begin(), walk.chunks.end(),
                                    [&](const SeenChunk& chunk) { return chunk.id == c.alsoSeen; }));
        }
        EXPECT_EQ(walk.open, 0);
    }
}

// The form body runs "WAVE" 4 + abcd 8 + 10 = 22 bytes, one more than the 21 claimed. The message
// depends on whether bytes follow that last chunk or the file ends there.
TEST(StructureWalk, AFormTooSmallSaysHowFarItsChunksRun) {
    // An "abcd" of 10 bytes in a form whose size, 21, is one short of it; then 4 bytes.
    const Bytes oneShort = Text("RIFF") + Le32(21) + Text("WAVE") + Chunk("abcd", Text("0123456789")) + Text("zzzz");
    const struct {
        Bytes file;
        const char* says;
    } cases[] = {
        {oneShort, "RIFF claims 21 bytes, but its last chunk runs on into the byte after it"},
        {Bytes(oneShort.begin(), oneShort.end() - 4),
         "RIFF claims 21 bytes, but its chunks run on to the end of the file, 22 bytes after the header"},
        {Text("RIFF") + Le32(4) + Text("WAVE") + Chunk("abcd", Text("0123456789")),
         "RIFF claims 4 bytes, but its chunks run on to the end of the file, 22 bytes after the header"},
    };
    for (const auto& c : cases) {
        Recorder walk = WalkBytes(c.file);
        auto tooSmall = std::find_if(walk.findings.begin(), walk.findings.end(),
                                     [](const structure::Finding& f) { return f.code == "riff-size-too-small"; });
        ASSERT_NE(tooSmall, walk.findings.end()) << Codes(walk.findings);
        EXPECT_NE(tooSmall->message.find(c.says), std::string::npos) << tooSmall->message;
    }
}

TEST(StructureWalk, SizesAreTakenFromTheFileWhereTheHeaderCannotBeTrusted) {
    struct Case {
        const char* what;
        Bytes file;
        std::size_t index;  // of the chunk looked at
        std::uint64_t size; // its true size, from the bytes written
        std::uint64_t storedSize;
        Padding padding;
    };
    // size is what the bytes on disk allow and storedSize is the header's claim. "RIFF size larger
    // than the file" keeps 100 stored but 28 true. In the odd-data case the 15 body bytes plus one
    // more byte reach the end of the file, giving 16 with no pad needed.
    const Case cases[] = {
        {"RIFF size larger than the file", Text("RIFF") + Le32(100) + Text("WAVE") + Chunk("fmt ", Zeros(16)), 0, 28,
         100, Padding::NotNeeded},
        {"data cut by the end of the file", Text("RIFF") + Le32(28) + Text("WAVE") + RawChunk("data", 1000, Zeros(16)),
         1, 16, 1000, Padding::NotNeeded},
        {"streaming writer's data size", Text("RIFF") + Le32(18) + Text("WAVE") + RawChunk("data", 0xFFFFFFFF, Zeros(6)),
         1, 6, 0xFFFFFFFF, Padding::NotNeeded},
        {"odd data cut by the end of the file", Text("RIFF") + Le32(28) + Text("WAVE") + RawChunk("data", 1000, Zeros(15)) + Zeros(1),
         1, 16, 1000, Padding::NotNeeded},
        {"odd chunk at the end without its pad byte",
         Text("RIFF") + Le32(15) + Text("WAVE") + RawChunk("abcd", 3, Text("xyz")), 1, 3, 3, Padding::Missing},
        {"ds64 data size past the file", SmallRf64(76, 1000, 4), 3, 4, 1000, Padding::NotNeeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder walk = WalkBytes(c.file);
        ASSERT_GT(walk.chunks.size(), c.index) << Codes(walk.findings);
        EXPECT_EQ(walk.chunks[c.index].size, c.size);
        EXPECT_EQ(walk.chunks[c.index].storedSize, c.storedSize);
        EXPECT_EQ(walk.chunks[c.index].padding, c.padding);
    }
}

// The damage is the 4 junk bytes plus a size of 5000 that would overrun the list. LIST's 32 is 4 +
// INAM 10 + damage 8 + ICMT 10.
TEST(StructureWalk, GoesOnAfterDamageInsideAList) {
    // Four bytes of damage inside INFO: the walk skips them and finds ICMT and data.
    Bytes file = Riff("WAVE", {List("INFO", {Chunk("INAM", Text("ab")), Bytes{0xFF, 0xFE, 0x00, 0x01} + Le32(5000),
                                             Chunk("ICMT", Text("cd"))}),
                               Chunk("data", Zeros(2))});
    Recorder walk = WalkBytes(file);
    // LIST at 12, INAM at 24 (10 bytes), damage at 34 (8 bytes), ICMT at 42, data at 52.
    std::vector<SeenChunk> expected = {{"RIFF", 0, 54, 54, 0, "WAVE"}, {"LIST", 12, 32, 32, 1, "INFO"},
                                       {"INAM", 24, 2, 2, 2},           {"ICMT", 42, 2, 2, 2},
                                       {"data", 52, 2, 2, 1}};
    EXPECT_EQ(walk.chunks, expected);
    const structure::Finding* resync = Find(walk.findings, "resynchronised");
    ASSERT_NE(resync, nullptr);
    EXPECT_EQ(resync->offset, 34u); // where the damage starts
    // The message must count the bytes skipped: 42 - 34 = 8.
    EXPECT_NE(resync->message.find("8 bytes"), std::string::npos) << resync->message;
}

TEST(StructureWalk, ResyncFindsTheFirstHeaderHoweverFarOn) {
    // A zero ID at 12, then `gap` bytes that make no header before abcd; the scan starts
    // at 13 and reads blocks of growing size: headers before, across and after the ends
    // of its blocks are found where they are.
    for (std::size_t gap : {4u, 60u, 63u, 64u, 65u, 190u, 192u, 193u, 448u, 449u, 5000u, 70'000u, 200'000u}) {
        SCOPED_TRACE(gap);
        // The body is a zero ID and then gap - 4 bytes of 0x01, so abcd lands gap bytes after 12.
        // For example, gap 60 puts it at 72 and gap 4 at 16.
        Bytes file = Riff("WAVE", {Zeros(4) + Bytes(gap - 4, 0x01), Chunk("abcd", Zeros(2)), Chunk("efgh", Zeros(2))});
        Recorder walk = WalkBytes(file);
        ASSERT_EQ(walk.chunks.size(), 3u) << Codes(walk.findings);
        EXPECT_EQ(walk.chunks[1].offset, 12 + gap);
        const structure::Finding* resync = Find(walk.findings, "resynchronised");
        ASSERT_NE(resync, nullptr);
        EXPECT_EQ(resync->offset, 12u);
        // The resync is reported where the bad header was, at 12. Its message names the grouped
        // offset of the header found, such as 70,012 for a gap of 70,000.
        EXPECT_NE(resync->message.find("at offset " + structure::GroupedNumber(12 + gap)), std::string::npos) << resync->message;
    }
}

TEST(StructureWalk, ResyncReadsInProportionToTheBytesItScans) {
    // 4,000 zero IDs, each followed 4 bytes on by a header: a resync every 12 bytes, in
    // a file larger than the source's buffer.
    Bytes body;
    // Each unit is 12 bytes: a zero ID, then 4 bytes on, a "junk" header of size 0. The 4,000
    // units make a 48,000-byte body and 4,000 junk chunks plus the RIFF, which is 4,001.
    const Bytes unit = Zeros(4) + RawChunk("junk", 0);
    for (int i = 0; i < 4000; ++i) body.insert(body.end(), unit.begin(), unit.end());
    Bytes file = Riff("WAVE", {body});
    TempDir dir;
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(dir.Write("a.wav", file), whyNot);
    ASSERT_TRUE(source) << whyNot;
    Recorder walk;
    structure::WalkStructure(*source, walk);
    EXPECT_EQ(walk.chunks.size(), 4001u);
    // Resyncing must not fetch the same region over and over: at most twice the file's size may be
    // fetched across all 4,000 resyncs.
    EXPECT_LE(source->BytesFetched(), 2 * file.size());
}

TEST(StructureWalk, ResyncPassesOverACuePointsEmptyData) {
    // fact at 38 claims 8 bytes where it holds 4: the walk lands inside cue (at 50), whose
    // point names "data" with a dwChunkStart of 0 at 70. Taken as a chunk, that empty
    // "data" would read as a placeholder and swallow the real data at 86.
    Bytes file = Riff("WAVE", {Chunk("fmt ", FormatBody(3, 1, 8000, 32000, 4, 32) + Le16(0)),
                               RawChunk("fact", 8, Le32(100)), CueChunk({90}), Chunk("data", Zeros(400))});
    Recorder walk = WalkBytes(file);
    auto data = std::find_if(walk.chunks.begin(), walk.chunks.end(), [](const SeenChunk& c) { return c.id == "data"; });
    ASSERT_NE(data, walk.chunks.end());
    // The real data chunk must be found at 86 with its full 400 bytes, and no placeholder finding
    // may come from the cue point's "data".
    EXPECT_EQ(data->offset, 86u);
    EXPECT_EQ(data->size, 400u);
    EXPECT_TRUE(std::none_of(walk.findings.begin(), walk.findings.end(),
                             [](const structure::Finding& f) { return f.code == "size-placeholder"; }))
        << Codes(walk.findings);
}

TEST(StructureWalk, TextsFromAFileAreItsBytesWhereverTheReadBufferEnds) {
    // Texts are read where they lie in the source's 16 KiB buffer: short ones of every
    // length land across its edges, and the last is longer than the whole buffer.
    std::vector<std::string> texts;
    std::vector<Bytes> comments;
    for (int i = 0; i < 3000; ++i) {
        // Appending 0 to 6 '+' characters and a growing number varies each text's length, so chunk
        // boundaries shift against the buffer's 16 KiB edges as i rises.
        texts.push_back("comment " + std::string(static_cast<std::size_t>(i % 7), '+') + std::to_string(i));
        comments.push_back(Chunk("ICMT", Text(texts.back())));
    }
    // At 40,000 bytes this last text is longer than the whole 16,384-byte buffer.
    texts.push_back(std::string(40000, 'x'));
    comments.push_back(Chunk("ICMT", Text(texts.back())));
    TempDir dir;
    std::string whyNot;
    std::optional<structure::ByteSource> source =
        structure::ByteSource::OpenFile(dir.Write("a.wav", Riff("WAVE", {List("INFO", comments)})), whyNot);
    ASSERT_TRUE(source) << whyNot;
    Recorder walk;
    structure::WalkStructure(*source, walk);
    // Every leaf is an ICMT, so leafFields[i] lines up with texts[i], and each first field holds
    // the text.
    ASSERT_EQ(walk.leafFields.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_FALSE(walk.leafFields[i].empty()) << i;
        EXPECT_EQ(std::get<std::string>(walk.leafFields[i][0].value.data), texts[i]) << i;
    }
}

TEST(StructureWalk, MessagesGroupTheirNumbers) {
    // The form claims 12,345,678 bytes, but only "WAVE" plus fmt's 24 bytes, 28 in all, follow the
    // header.
    Bytes file = Text("RIFF") + Le32(12345678) + Text("WAVE") + Chunk("fmt ", Zeros(16));
    Recorder walk = WalkBytes(file);
    const structure::Finding* finding = Find(walk.findings, "riff-size-too-large");
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(finding->message, "RIFF claims 12,345,678 bytes; the file ends 28 bytes after the header");
}

TEST(StructureWalk, DeepNestingNeedsNoRecursion) {
    constexpr int Depth = 200'000;
    // Each nested LIST is a bare 12-byte header whose size covers all the lists inside it, so the
    // innermost one claims just 4 bytes for its type. The RIFF claims 4 + 12 × 200,000.
    Bytes file = Text("RIFF") + Le32(4 + 12 * Depth) + Text("TEST");
    for (int level = 0; level < Depth; ++level) {
        Bytes header = Text("LIST") + Le32(4 + 12 * (Depth - 1 - level)) + Text("deep");
        file.insert(file.end(), header.begin(), header.end());
    }
    Recorder walk = WalkBytes(file);
    // There are 200,000 lists plus the RIFF. The innermost list is at depth 200,000 and offset
    // 2,400,000, and the sizes agree, so no finding is raised.
    ASSERT_EQ(walk.chunks.size(), static_cast<std::size_t>(Depth) + 1);
    EXPECT_EQ(walk.chunks.back().depth, Depth);
    EXPECT_EQ(walk.chunks.back().offset, 12u * Depth);
    EXPECT_EQ(walk.open, 0);
    EXPECT_EQ(walk.findings.size(), 0u) << Codes(walk.findings);
}

} // namespace
} // namespace marlith::test
