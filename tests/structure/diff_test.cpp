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
    // Stored with a NUL after it. "Take 1" makes INAM 7 bytes, padded to 8.
    std::string title = "Take 1";
    Bytes infoSpare; // bytes that make no chunk at the end of LIST 'INFO', at 64
    Bytes audio = Zeros(200);
    std::vector<Bytes> beforeData;
    // The junk chunk at 272, 12 bytes in all.
    std::vector<Bytes> afterData = {Chunk("junk", Zeros(4))};

    // Chunks go in this order: fmt, LIST 'INFO', beforeData, data, afterData. LIST is 8 + 4 + 16 =
    // 28 bytes from 36, so with nothing in beforeData, data starts at 64. Anything in beforeData
    // lands at 64 and moves data back.
    Bytes Build() const {
        std::vector<Bytes> chunks = {Chunk("fmt ", PcmFormat(1, 8000, 16)),
                                     List("INFO", {Chunk("INAM", Text(title) + Zeros(1)), infoSpare})};
        chunks.insert(chunks.end(), beforeData.begin(), beforeData.end());
        chunks.push_back(Chunk("data", audio));
        chunks.insert(chunks.end(), afterData.begin(), afterData.end());
        return Riff("WAVE", chunks);
    }
};

// Two files compared by --diff: its exit status and lines, and nothing on standard error.
struct DiffCase {
    const char* what;
    Bytes before;
    Bytes after;
    // The expected exit status: 0 for identical files, 1 for differences.
    int status;
    std::string out;
};

// Each case gets its own TempDir and compares before.wav with after.wav. Both the whole output and
// the status must match, and standard error must stay empty.
void ExpectDiff(const DiffCase& c) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ProgramResult run = RunReport({"--diff", dir.Write("before.wav", c.before), dir.Write("after.wav", c.after)});
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
}

TEST(Diff, LinesAndExitStatusOfEachKindOfChange) {
    const Bytes base = WaveParts{}.Build();
    // xtra lands at 64, where data began in base, so data and junk move 12 bytes back in
    // withExtra.
    const Bytes withExtra = With<WaveParts>([](auto& p) { p.beforeData = {Chunk("xtra", Zeros(4))}; }).Build();
    // 25 cue points, each a frame later after the change: two fields of each differ.
    std::vector<std::int64_t> early, late;
    for (int i = 0; i < 25; ++i) {
        early.push_back(i);
        late.push_back(i + 1);
    }
    std::string manyDifferences;
    for (int i = 0; i < 10; ++i) {
        // The listed lines cover points 0 to 9, two fields each, 20 lines. The other 15 points' 30
        // differences become the count line.
        std::string point = "RIFF 'WAVE'/cue : points[" + std::to_string(i) + "].";
        manyDifferences += point + "dwPosition " + std::to_string(i) + " -> " + std::to_string(i + 1) + "\n";
        manyDifferences += point + "dwSampleOffset " + std::to_string(i) + " -> " + std::to_string(i + 1) + "\n";
    }
    // The data line comes first, because data comes before cue in both files.
    manyDifferences = "RIFF 'WAVE'/data: audio bytes identical\n" + manyDifferences + "RIFF 'WAVE'/cue : 30 more field differences\n";
    // An identical copy gives no output and status 0. Any difference gives status 1, and the data
    // line then says whether the audio matches. Lines follow chunk order. The removed LIST is 20
    // bytes, its stored size. Four loose bytes before junk move it from 272 to 276 and grow the
    // form from 276 to 280. The smpl chunk grows by 24 bytes per loop, from 60 to 84. junk[2]
    // numbers chunks of one ID from 1.
    const DiffCase cases[] = {
        {"an unchanged copy", base, base, 0, ""},
        {"a changed field", base, With<WaveParts>([](auto& p) { p.title = "Take 2"; }).Build(), 1,
         "RIFF 'WAVE'/LIST 'INFO'/INAM: text \"Take 1\" -> \"Take 2\"\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"an added chunk: one line, the chunks after it not moved", base, withExtra, 1,
         "RIFF 'WAVE'/xtra: added at offset 64, 4 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a removed chunk", withExtra, base, 1,
         "RIFF 'WAVE'/xtra: removed from offset 64, 4 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a removed list: one line, not one per child", base,
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200)), Chunk("junk", Zeros(4))}), 1,
         "RIFF 'WAVE'/LIST 'INFO': removed from offset 36, 20 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a resized chunk", base, With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(8))}; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk: resized from 4 to 8 bytes\n"},
        {"bytes that make no chunk before one: it moved", base,
         With<WaveParts>([](auto& p) { p.afterData = {Zeros(4) + Chunk("junk", Zeros(4))}; }).Build(), 1,
         "RIFF 'WAVE': resized from 276 to 280 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk: moved from offset 272 to 276\n"},
        {"a pad byte gone", With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(3))}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {RawChunk("junk", 3, Zeros(3))}; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk: pad byte present -> missing\n"},
        {"changed audio bytes", base, With<WaveParts>([](auto& p) { p.audio[10] = 1; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes differ, first at byte 10 of the body\n"},
        {"changed bytes of the second of two chunks of one ID",
         With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(4)), Chunk("junk", Zeros(4))}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(4)), Chunk("junk", Bytes{1, 0, 0, 0})}; }).Build(),
         1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk[2]: bytes differ, first at byte 0 of the body\n"},
        {"fields inside lists and records, by their path",
         With<WaveParts>([](auto& p) { p.afterData = {SamplerChunk({{10, 90}})}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {SamplerChunk({{10, 80}, {0, 5}})}; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/smpl: resized from 60 to 84 bytes\n"
         "RIFF 'WAVE'/smpl: cSampleLoops 1 -> 2\n"
         "RIFF 'WAVE'/smpl: loops[0].dwEnd 90 -> 80\n"
         "RIFF 'WAVE'/smpl: loops[1] added: {6 fields}\n"},
        {"many field differences of one chunk end in a count",
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200)), CueChunk(early)}),
         Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200)), CueChunk(late)}), 1,
         manyDifferences},
    };
    for (const DiffCase& c : cases) ExpectDiff(c);
}

// Bytes no chunk holds and size fields the walk did not take as they stand are part of
// the structure too: files that differ there are not the same.
TEST(Diff, SizeFieldsAndBytesThatMakeNoChunk) {
    const Bytes base = WaveParts{}.Build();
    // 128 bytes starting with "TAG", the size of an ID3v1 tag.
    Bytes tag = Text("TAG") + Zeros(125);
    Bytes otherTag = tag;
    // At offset 284 + 5 = 289 after base.
    otherTag[5] = 'x';
    Bytes sizeTooLarge = base;
    // Byte 5 is the size's second little-endian byte: 276 is 0x114, and 0x214 is 532.
    sizeTooLarge[5] = 2; // 276 -> 532
    // Four bytes longer than base, so bytes after its form start at 288, and tag byte 5 sits at
    // 293.
    const Bytes longerJunk = With<WaveParts>([](auto& p) { p.afterData = {Chunk("junk", Zeros(8))}; }).Build();
    auto withDataSize = [](std::int64_t dataSize) {
        // Only data's stored size varies; its body is always 200 bytes.
        return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), RawChunk("data", dataSize, Zeros(200))});
    };
    // The same loose bytes in both files give no line and status 0. Loose bytes after the form are
    // given as a size and offset, or "none". A changed byte in them is named by its offset, with
    // the second file's offset when the forms' sizes differ. Spare bytes at LIST's end start at
    // 64, so the last of four is at 67. Two more grow LIST from 24 to 26. Loose bytes before junk
    // lie at 272 to 275.
    const DiffCase cases[] = {
        {"the same bytes after the form", base + tag, base + tag, 0, ""},
        {"the same bytes at a list's end",
         With<WaveParts>([](auto& p) { p.infoSpare = Zeros(4); }).Build(),
         With<WaveParts>([](auto& p) { p.infoSpare = Zeros(4); }).Build(), 0, ""},
        {"bytes after the form in the second file only", base, base + Zeros(7), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE': bytes after the form: none -> 7 bytes at offset 284\n"},
        {"an ID3 tag in the first file only", base + tag, base, 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE': bytes after the form: 128 bytes at offset 284 -> none\n"},
        {"more bytes after the form", base + Zeros(4), base + Zeros(6), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE': bytes after the form: 4 bytes at offset 284 -> 6 bytes at offset 284\n"},
        {"a byte of an ID3 tag", base + tag, base + otherTag, 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE': bytes after the form differ, first at offset 289\n"},
        {"a byte after forms of different sizes", base + tag, longerJunk + otherTag, 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk: resized from 4 to 8 bytes\n"
         "RIFF 'WAVE': bytes after the form differ, first at offset 289 (293 in the second file)\n"},
        {"the form's size past the end of the file", base, sizeTooLarge, 1,
         "RIFF 'WAVE': stored size 276 -> 532\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"a streaming writer's placeholder", withDataSize(200), withDataSize(0xFFFFFFFF), 1,
         "RIFF 'WAVE'/data: stored size 200 -> 4,294,967,295\n"
         "RIFF 'WAVE'/data: audio not compared: a size the walk had to guess or cut\n"},
        {"a byte at a list's end",
         With<WaveParts>([](auto& p) { p.infoSpare = Zeros(4); }).Build(),
         With<WaveParts>([](auto& p) { p.infoSpare = Bytes{0, 0, 0, 1}; }).Build(), 1,
         "RIFF 'WAVE'/LIST 'INFO': bytes at its end that make no chunk differ, first at offset 67\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"more bytes at a list's end",
         With<WaveParts>([](auto& p) { p.infoSpare = Zeros(4); }).Build(),
         With<WaveParts>([](auto& p) { p.infoSpare = Zeros(6); }).Build(), 1,
         "RIFF 'WAVE'/LIST 'INFO': resized from 24 to 26 bytes\n"
         "RIFF 'WAVE'/LIST 'INFO': bytes at its end that make no chunk: 4 bytes at offset 64 -> 6 bytes at offset 64\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"another non-zero pad byte",
         With<WaveParts>([](auto& p) { p.afterData = {RawChunk("junk", 3, Bytes{0, 0, 0, 1})}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {RawChunk("junk", 3, Bytes{0, 0, 0, 2})}; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk: pad byte 1 -> 2\n"},
        {"a byte before a chunk",
         With<WaveParts>([](auto& p) { p.afterData = {Zeros(4) + Chunk("junk", Zeros(4))}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {Bytes{0, 0, 0, 1} + Chunk("junk", Zeros(4))}; }).Build(), 1,
         "RIFF 'WAVE'/data: audio bytes identical\n"
         "RIFF 'WAVE'/junk: bytes before it that make no chunk differ, first at offset 275\n"},
    };
    for (const DiffCase& c : cases) ExpectDiff(c);
}

// Chunks of one ID whose bodies tell them apart, numbered from `first`.
std::vector<Bytes> NumberedChunks(int first, int count) {
    std::vector<Bytes> chunks;
    // Each chunk is 12 bytes with the body Le32(i), so no two bodies match.
    for (int i = first; i < first + count; ++i) chunks.push_back(Chunk("junk", Le32(i)));
    return chunks;
}

std::vector<Bytes> Joined(std::vector<std::vector<Bytes>> parts) {
    std::vector<Bytes> all;
    // Flattens the parts in order.
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Siblings line up as diff(1) lines up lines: by the longest common subsequence,
// chunks told apart by their bodies, so a chunk inserted among others of its ID is one
// chunk added; a chunk whose body changed is still one chunk changed.
TEST(Diff, SiblingsLineUpByTheirLongestCommonSubsequence) {
    // Body k sits in the chunk at 12 + 12 × k.
    const Bytes hundred = Riff("TEST", NumberedChunks(0, 100));
    struct Case {
        const char* what;
        Bytes after;
        std::string out;
    };
    // An insertion after 50 chunks lands at 12 + 50 × 12 = 612. It is junk[51], counted among the
    // second file's junk chunks. Body 10 came from 12 + 10 × 12 = 132 and was junk[11]. A body
    // replaced in place is one chunk changed, not a removal and an addition. xtra takes 10 bytes
    // at 12, and the last junk, body 99, is removed from 12 + 99 × 12 = 1,200.
    const Case cases[] = {
        {"one inserted before chunks of its ID", Riff("TEST", Joined({NumberedChunks(0, 50), {Chunk("junk", Text("new!"))}, NumberedChunks(50, 50)})),
         "RIFF 'TEST'/junk[51]: added at offset 612, 4 bytes\n"},
        {"one removed", Riff("TEST", Joined({NumberedChunks(0, 10), NumberedChunks(11, 89)})),
         "RIFF 'TEST'/junk[11]: removed from offset 132, 4 bytes\n"},
        {"one changed", Riff("TEST", Joined({NumberedChunks(0, 10), {Chunk("junk", Text("diff"))}, NumberedChunks(11, 89)})),
         "RIFF 'TEST'/junk[11]: bytes differ, first at byte 0 of the body\n"},
        {"two apart, one of another ID", Riff("TEST", Joined({{Chunk("xtra", Zeros(2))}, NumberedChunks(0, 99)})),
         "RIFF 'TEST'/xtra: added at offset 12, 2 bytes\n"
         "RIFF 'TEST'/junk[100]: removed from offset 1,200, 4 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ProgramResult run = RunReport({"--diff", dir.Write("a.wav", hundred), dir.Write("b.wav", c.after)});
        // Every case differs, so every status is 1.
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, c.out);
    }
}

// A sampler program's kgrp holds its chunks with no type before them: they are lined
// up inside it, and none of its bytes is taken for loose ones.
TEST(Diff, AKgrpsChunksAreComparedInsideIt) {
    auto program = [](const Bytes& envelope) {
        // kgrp's body is the kloc and env chunks, with no form type in front.
        return Riff("APRG", {Chunk("prg ", Zeros(8)), Chunk("kgrp", Chunk("kloc", Zeros(16)) + Chunk("env ", envelope))});
    };
    Bytes changed = Zeros(18);
    // Only the first byte of env's body differs.
    changed[0] = 1;
    TempDir dir;
    // Two identical programs give status 0 and no output.
    ProgramResult same = RunReport({"--diff", dir.Write("a.akp", program(Zeros(18))), dir.Write("b.akp", program(Zeros(18)))});
    EXPECT_EQ(same.exitStatus, 0);
    EXPECT_EQ(same.out, "");
    ProgramResult other = RunReport({"--diff", dir.Write("c.akp", program(Zeros(18))), dir.Write("d.akp", program(changed))});
    EXPECT_EQ(other.exitStatus, 1);
    // The difference is named by its path through kgrp.
    EXPECT_EQ(other.out, "RIFF 'APRG'/kgrp/env : bytes differ, first at byte 0 of the body\n");
}

// RF64 of the same chunks: ds64 plus the data's 32-bit size of 0xFFFFFFFF.
Bytes Rf64Of(const std::vector<Bytes>& beforeData, const Bytes& audio, const std::vector<Bytes>& afterData) {
    // The 32-bit data size is 0xFFFFFFFF; the real size is in ds64.
    Bytes data = RawChunk("data", 0xFFFFFFFF, audio);
    Bytes rest = Concat(beforeData) + data + Concat(afterData);
    // 4 for "WAVE", 36 for the ds64 chunk (an 8-byte header and a 28-byte body), then the rest.
    std::uint64_t formSize = 4 + 36 + rest.size();
    // The 28-byte body holds the form size, the data size, half the data size (frames of mono
    // 16-bit audio) and a zero table count.
    Bytes ds64 = Chunk("ds64", Le64(formSize) + Le64(audio.size()) + Le64(audio.size() / 2) + Le32(0));
    return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + ds64 + rest;
}

TEST(Diff, ARiffFileAgainstItsRf64FormComparesChunkByChunk) {
    Bytes audio = Zeros(200);
    audio[7] = 3;
    const std::vector<Bytes> head = {Chunk("fmt ", PcmFormat(1, 8000, 16))};
    const Bytes riff = Riff("WAVE", {head[0], Chunk("data", audio)});
    Bytes changed = audio;
    changed[9] = 1;
    struct Case {
        const char* what;
        Bytes after;
        std::string out;
    };
    // ds64 is added at 12 with its 28-byte body. Chunks are matched by ID, not offset, so fmt and
    // data, 36 bytes later in the RF64 file, are not reported as moved. data's size comes from
    // ds64, so the audio is compared, and changed[9] is byte 9 of its body.
    const Case cases[] = {
        {"the same audio", Rf64Of(head, audio, {}),
         "RIFF 'WAVE': form RIFF -> RF64\n"
         "RIFF 'WAVE'/ds64: added at offset 12, 28 bytes\n"
         "RIFF 'WAVE'/data: audio bytes identical\n"},
        {"other audio", Rf64Of(head, changed, {}),
         "RIFF 'WAVE': form RIFF -> RF64\n"
         "RIFF 'WAVE'/ds64: added at offset 12, 28 bytes\n"
         "RIFF 'WAVE'/data: audio bytes differ, first at byte 9 of the body\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ProgramResult run = RunReport({"--diff", dir.Write("a.wav", riff), dir.Write("b.wav", c.after)});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(Diff, ATruncatedCopyIsNamedWithWhetherTheCommonPartIsIdentical) {
    const Bytes whole = WaveParts{}.Build(); // 284 bytes, data's body at 72
    // The cut keeps fmt, LIST and data's header, with 28 bytes of data's body, 72 to 99.
    Bytes cut(whole.begin(), whole.begin() + 100);
    Bytes cutAndChanged = cut;
    // Byte 90 lies in data's body, so --no-audio leaves it out of the bytes compared.
    cutAndChanged[90] ^= 1;
    struct Case {
        const char* what;
        Bytes before;
        Bytes after;
        std::vector<std::string> options;
        std::string firstLine;
    };
    const Case cases[] = {
        {"the second file cut", whole, cut, {},
         "RIFF 'WAVE': the second file is truncated: 100 of 284 bytes; the bytes in common are identical"},
        {"the first file cut", cut, whole, {},
         "RIFF 'WAVE': the first file is truncated: 100 of 284 bytes; the bytes in common are identical"},
        {"cut and changed", whole, cutAndChanged, {},
         "RIFF 'WAVE': the second file is truncated: 100 of 284 bytes; the bytes in common differ, first at byte 90"},
        {"cut and changed in the audio, left out", whole, cutAndChanged, {"--no-audio"},
         "RIFF 'WAVE': the second file is truncated: 100 of 284 bytes; the bytes in common are identical outside "
         "the audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> arguments = {"--diff", dir.Write("a.wav", c.before), dir.Write("b.wav", c.after)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProgramResult run = RunReport(arguments);
        EXPECT_EQ(run.exitStatus, 1);
        // Only the first line, the truncation summary, is compared.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine) << run.out;
        // The cut data also shows up as resized.
        EXPECT_NE(run.out.find("RIFF 'WAVE'/data: resized from"), std::string::npos) << run.out;
    }
}

// Lines of a long text, numbered from 1, with the first joined by line ends.
std::string NumberedLines(int count, std::string_view lineEnd, int changed = -1) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        // The default of -1 changes no line, since i starts at 1.
        text += "<LINE>" + std::to_string(i) + (i == changed ? " changed" : "") + "</LINE>";
        text += lineEnd;
    }
    return text;
}

TEST(Diff, LongTextsAreComparedLineByLine) {
    auto wave = [](const Bytes& chunk) { return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), chunk, Chunk("data", Zeros(8))}); };
    auto ixml = [](const std::string& lines) { return Chunk("iXML", Text("<BWFXML>\n" + lines + "</BWFXML>\n")); };
    auto info = [](const std::string& comment) { return List("INFO", {Chunk("ICMT", Text(comment) + Zeros(1))}); };
    // 602 zero bytes come before the text, so the lines follow bext's fixed part.
    auto bext = [](const std::string& history) { return Chunk("bext", Zeros(602) + Text(history)); };
    // When one 300-character line changes, a 100-character window is shown on each side. Before
    // shows characters 100 to 199. After shows 160 to 259, which puts the 'b' at 200 41st.
    const std::string oneLine(300, 'a');
    std::string oneLineChanged = oneLine;
    oneLineChanged[200] = 'b';
    struct Case {
        const char* what;
        Bytes before;
        Bytes after;
        std::string out;
    };
    const Case cases[] = {
        {"iXML, one line changed", wave(ixml(NumberedLines(200, "\n"))), wave(ixml(NumberedLines(200, "\n", 120))),
         "RIFF 'WAVE'/iXML: resized from 3,311 to 3,319 bytes\n"
         "RIFF 'WAVE'/iXML: xml line 121: \"<LINE>120</LINE>\" -> \"<LINE>120 changed</LINE>\"\n"},
        {"iXML, a line inserted", wave(ixml(NumberedLines(3, "\n"))),
         wave(ixml(NumberedLines(1, "\n") + "<NEW/>\n" + "<LINE>2</LINE>\n<LINE>3</LINE>\n")),
         "RIFF 'WAVE'/iXML: resized from 64 to 71 bytes\n"
         "RIFF 'WAVE'/iXML: xml line 3 added: \"<NEW/>\"\n"},
        {"CodingHistory in CR LF lines, one removed", wave(bext("A=PCM,F=48000\r\nA=PCM,F=44100\r\nA=MPEG1L3\r\n")),
         wave(bext("A=PCM,F=48000\r\nA=MPEG1L3\r\n")),
         "RIFF 'WAVE'/bext: resized from 643 to 628 bytes\n"
         "RIFF 'WAVE'/bext: CodingHistory line 2 removed: \"A=PCM,F=44100\"\n"},
        {"an INFO comment of lines, line numbers apart", wave(info("one\ntwo\nthree")), wave(info("zero\none\ntwo\n3")),
         "RIFF 'WAVE'/LIST 'INFO'/ICMT: resized from 14 to 15 bytes\n"
         "RIFF 'WAVE'/LIST 'INFO'/ICMT: text line 1 added: \"zero\"\n"
         "RIFF 'WAVE'/LIST 'INFO'/ICMT: text line 3: \"three\" -> line 4: \"3\"\n"},
        {"one long line, shown around its change", wave(info(oneLine)), wave(info(oneLineChanged)),
         "RIFF 'WAVE'/LIST 'INFO'/ICMT: text line 1: \"..." + std::string(100, 'a') + "...\" -> \"..." +
             std::string(40, 'a') + "b" + std::string(59, 'a') + "...\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // --no-audio keeps the data line out, so the text lines are the whole output.
        ProgramResult run = RunReport({"--diff", "--no-audio", dir.Write("a.wav", c.before), dir.Write("b.wav", c.after)});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, c.out);
    }
}

// Audio is compared only when both files hold it at one size in one format, each size
// as stored; --no-audio leaves it out, and a file against itself is not read at all.
TEST(Diff, AudioIsComparedOnlyWhereItCanBe) {
    auto wave = [](const Bytes& format, const Bytes& data, const Bytes& title) {
        return Riff("WAVE", {Chunk("fmt ", format), List("INFO", {Chunk("INAM", title)}), data});
    };
    const Bytes mono = PcmFormat(1, 8000, 16);
    // Same byte rate as mono at 8000, but a different channel count and rate.
    const Bytes stereo = PcmFormat(2, 4000, 16);
    Bytes other = Zeros(200);
    // Changes one audio byte, for the --no-audio cases.
    other[5] = 9;
    const Bytes base = wave(mono, Chunk("data", Zeros(200)), Text("T1"));
    struct Case {
        const char* what;
        Bytes after;
        std::vector<std::string> options;
        int status;
        std::string audioLine; // empty: none
    };
    // Changing only the title still gives a data line, here "identical". Other formats, or a
    // stored size of 0xFFFFFFFF over 200 bytes, give a line on why the audio was not compared.
    // With --no-audio, the audio alone differing gives status 0, and a title gives 1, with no
    // mention of audio either way.
    const Case cases[] = {
        {"the same format and size", wave(mono, Chunk("data", Zeros(200)), Text("T2")), {}, 1,
         "RIFF 'WAVE'/data: audio bytes identical"},
        {"another format", wave(stereo, Chunk("data", Zeros(200)), Text("T1")), {}, 1,
         "RIFF 'WAVE'/data: audio not compared: the formats differ"},
        {"a size the walk took from the file", wave(mono, RawChunk("data", 0xFFFFFFFF, Zeros(200)), Text("T2")), {}, 1,
         "RIFF 'WAVE'/data: audio not compared: a size the walk had to guess or cut"},
        {"--no-audio, the audio alone differs", wave(mono, Chunk("data", other), Text("T1")), {"--no-audio"}, 0, ""},
        {"--no-audio, a title differs", wave(mono, Chunk("data", other), Text("T2")), {"--no-audio"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> arguments = {"--diff", dir.Write("a.wav", base), dir.Write("b.wav", c.after)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProgramResult run = RunReport(arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.out;
        if (c.audioLine.empty()) {
            // An empty audioLine means "audio" must not appear at all.
            EXPECT_EQ(run.out.find("audio"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find(c.audioLine + "\n"), std::string::npos) << run.out;
        }
    }

    // Not RIFF, so a read would fail: two names of one file are the same unread.
    TempDir dir;
    std::filesystem::path text = dir.Write("notes.txt", Text("not a RIFF file"));
    // Two names of one file.
    std::filesystem::create_hard_link(text, dir.path() / "link.txt");
    // Names of one file compare as identical without a read, so a non-RIFF file still exits 0.
    ProgramResult same = RunReport({"--diff", text, dir.path() / "link.txt"});
    EXPECT_EQ(same.exitStatus, 0);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.err, "");
    ProgramResult copy = RunReport({"--diff", text, dir.Write("copy.txt", Text("not a RIFF file"))});
    // A separate copy is read, and not being RIFF exits 2.
    EXPECT_EQ(copy.exitStatus, 2);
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
    // The title comes first, as field-changed; the audio comes second, as bytes-differ marked
    // audio.
    EXPECT_STREQ(differences[0]["kind"].GetString(), "field-changed");
    EXPECT_STREQ(differences[0]["path"].GetString(), "RIFF 'WAVE'/LIST 'INFO'/INAM");
    EXPECT_STREQ(differences[0]["before"].GetString(), "Take 1");
    EXPECT_STREQ(differences[0]["after"].GetString(), "Take 2");
    EXPECT_STREQ(differences[1]["kind"].GetString(), "bytes-differ");
    EXPECT_EQ(differences[1]["firstDifference"].GetUint64(), 3u);
    EXPECT_TRUE(differences[1]["audio"].GetBool());
    // The diff object's format is 2, where the --json report lines carry 1.
    EXPECT_EQ(json["format"].GetInt(), 2);
    ASSERT_EQ(json["audio"].Size(), 1u);
    EXPECT_TRUE(json["audio"][0]["compared"].GetBool());
    EXPECT_FALSE(json["audio"][0]["identical"].GetBool());

    // The options may come in either order.
    ProgramResult same = RunReport({"--diff", "--json", before, before});
    EXPECT_EQ(same.exitStatus, 0);
    ASSERT_FALSE(json.Parse(same.out.c_str()).HasParseError()) << same.out;
    EXPECT_TRUE(json["identical"].GetBool());
    EXPECT_EQ(json["differences"].Size(), 0u);
}

// The JSON object carries what the lines say, each kind with its own members.
TEST(Diff, JsonCarriesEachKindWithItsMembers) {
    const Bytes base = WaveParts{}.Build();
    const Bytes cut(base.begin(), base.begin() + 100);
    auto withXml = [](const std::string& xml) {
        return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("iXML", Text(xml)), Chunk("data", Zeros(8))});
    };
    struct Case {
        const char* what;
        Bytes before;
        Bytes after;
        std::vector<std::string> options;
        std::string kinds;     // of the differences, in order
        std::string firstJson; // members of the first difference, as "key=value;"
        std::string audio;     // the first audio object's "compared" and "reason" or "identical"
    };
    // "a stored size" puts 376 where 276 was in bytes 4 to 7 of the header. The truncated copy's
    // first difference names the short file, its length and the other's. Loose bytes carry their
    // place and each side's offset and size, and firstDifference when the sizes match. With
    // --no-audio the audio object says why nothing was compared.
    const Case cases[] = {
        {"RIFF against RF64", Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(200))}),
         Rf64Of({Chunk("fmt ", PcmFormat(1, 8000, 16))}, Zeros(200), {}), {}, "form-changed added",
         "before=RIFF;after=RF64;", "compared=true;identical=true;"},
        {"a truncated copy", base, cut, {}, "truncated resized field-changed field-changed removed",
         "file=after;length=100;otherLength=284;commonIdentical=true;audioCompared=true;", ""},
        {"bytes after the form", base, base + Zeros(7), {}, "loose-bytes",
         "place=after-form;beforeOffset=284;beforeSize=0;afterOffset=284;afterSize=7;", ""},
        {"a byte at a list's end", With<WaveParts>([](auto& p) { p.infoSpare = Zeros(4); }).Build(),
         With<WaveParts>([](auto& p) { p.infoSpare = Bytes{0, 0, 0, 1}; }).Build(), {}, "loose-bytes",
         "place=container-end;beforeOffset=64;beforeSize=4;afterOffset=64;afterSize=4;firstDifference=67;",
         "compared=true;identical=true;"},
        {"a non-zero pad byte", With<WaveParts>([](auto& p) { p.afterData = {RawChunk("junk", 3, Bytes{0, 0, 0, 1})}; }).Build(),
         With<WaveParts>([](auto& p) { p.afterData = {RawChunk("junk", 3, Bytes{0, 0, 0, 2})}; }).Build(), {},
         "padding-changed", "before=non-zero;after=non-zero;beforeByte=1;afterByte=2;", ""},
        {"a stored size", base, Text("RIFF") + Le32(376) + Bytes(base.begin() + 8, base.end()), {},
         "stored-size-changed", "before=276;after=376;", ""},
        {"a line of iXML", withXml("<BWFXML>\n<TAKE>1</TAKE>\n</BWFXML>"), withXml("<BWFXML>\n<TAKE>2</TAKE>\n</BWFXML>"),
         {"--no-audio"}, "line-changed field-changed", "field=xml;beforeLine=2;afterLine=2;before=<TAKE>1</TAKE>;after=<TAKE>2</TAKE>;",
         "compared=false;reason=no-audio;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> arguments = {"--diff", "--json", dir.Write("a.wav", c.before), dir.Write("b.wav", c.after)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProgramResult run = RunReport(arguments);
        EXPECT_EQ(run.exitStatus, 1);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(run.out.c_str()).HasParseError()) << run.out;
        EXPECT_FALSE(doc["identical"].GetBool());
        std::string kinds;
        for (const auto& difference : doc["differences"].GetArray()) {
            kinds += (kinds.empty() ? "" : " ") + std::string(difference["kind"].GetString());
        }
        EXPECT_EQ(kinds, c.kinds) << run.out;
        // Flattens an object as "key=value;" in document order, so member order is checked too.
        // "kind" and "path" are skipped, strings are kept as they are, booleans become true or
        // false, and numbers that fit an unsigned 64-bit value are written in decimal.
        auto members = [](const rapidjson::Value& object) {
            std::string text;
            for (const auto& member : object.GetObject()) {
                std::string key = member.name.GetString();
                if (key == "kind" || key == "path") continue;
                text += key + "=";
                if (member.value.IsString()) text += member.value.GetString();
                if (member.value.IsBool()) text += member.value.GetBool() ? "true" : "false";
                if (member.value.IsUint64()) text += std::to_string(member.value.GetUint64());
                text += ";";
            }
            return text;
        };
        // The loop expects at least one difference, so an empty array fails here before it is
        // indexed.
        ASSERT_FALSE(doc["differences"].Empty());
        EXPECT_EQ(members(doc["differences"][0]), c.firstJson);
        if (!c.audio.empty()) {
            ASSERT_FALSE(doc["audio"].Empty()) << run.out;
            EXPECT_EQ(members(doc["audio"][0]), c.audio);
        }
    }
}

// Either file may come on standard input as "-", named "standard input".
TEST(Diff, ReadsOneFileFromStandardInput) {
    TempDir dir;
    const Bytes before = WaveParts{}.Build();
    std::string beforePath = dir.Write("before.wav", before);
    std::string after = dir.Write("after.wav", With<WaveParts>([](auto& p) { p.title = "Take 2"; }).Build());
    // The first file's bytes, fed on standard input.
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
        // The same pair by paths gives the reference output.
        ProgramResult fromFiles = RunReport({"--diff", c.sameFiles[0], c.sameFiles[1]});
        ProgramResult run = RunReport({"--diff", c.operands[0], c.operands[1]}, input);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "");
        // The text lines name no file, so they match the run by paths exactly.
        EXPECT_EQ(run.out, fromFiles.out);
        EXPECT_NE(run.out, "");

        ProgramResult json = RunReport({"--diff", "--json", c.operands[0], c.operands[1]}, input);
        EXPECT_EQ(json.exitStatus, 1);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError()) << json.out;
        // Standard input is named under whichever of "before" and "after" it stands for.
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
    // Each case exits 2 with nothing on standard output, and the error text starts with the
    // program name. A hard link would not reach the read, but the missing file and the text file
    // do.
    const Case cases[] = {
        {"a file that does not exist", {"--diff", wave, missing}, "marlith-report: " + missing + ": No such file or directory\n"},
        {"a file that is not RIFF", {"--diff", text, wave}, "marlith-report: " + text + ": not a RIFF, RF64 or BW64 file\n"},
        {"one file", {"--diff", wave}, "marlith-report: --diff compares two files, 1 given\n"},
        {"three files", {"--diff", wave, wave, wave}, "marlith-report: --diff compares two files, 3 given\n"},
        {"--no-audio without --diff", {"--json", "--no-audio", wave}, "marlith-report: --no-audio goes with --diff\n"},
        {"an option of another mode", {"--diff", "--tree", wave, wave}, "marlith-report: --diff goes with --json and --no-audio alone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramResult run = RunReport(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        // rfind with 0 tests that the error starts with the expected text.
        EXPECT_EQ(run.err.rfind(c.errorStart, 0), 0u) << run.err;
    }
}

// Lists nested `depth` deep around chunks numbered from `first`: each difference of
// the innermost chunks names its path through all the lists above it, so the output
// grows with the depth times the chunks.
Bytes NestedLists(int depth, int first) {
    Bytes list = List("abcd", NumberedChunks(first, 400));
    // 1,000 levels of "abcd" lists around the 400 chunks.
    for (int i = 1; i < depth; ++i) list = List("abcd", {list});
    return Riff("WAVE", {list});
}

TEST(Diff, OutputPastItsBudgetEndsWithOutputTooLarge) {
    TempDir dir;
    Bytes before = NestedLists(1000, 0);
    // Bodies 0 to 399 against 1000 to 1399 share nothing, so all 800 chunks differ, each on a path
    // through 1,000 lists.
    Bytes after = NestedLists(1000, 1000);
    // The budget is 64 bytes of output per input byte, plus 1 MiB.
    const std::size_t limit = 64 * (before.size() + after.size()) + 1048576;
    std::string beforePath = dir.Write("before.wav", before);
    std::string afterPath = dir.Write("after.wav", after);

    ProgramResult text = RunReport({"--diff", beforePath, afterPath});
    EXPECT_EQ(text.exitStatus, 1);
    EXPECT_LE(text.out.size(), limit);
    // The output ends in '\n', so the search starts before that, and the text after the previous
    // '\n' is the last line.
    std::string lastLine = text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1);
    EXPECT_EQ(lastLine.rfind("error: output-too-large: ", 0), 0u) << lastLine;

    ProgramResult json = RunReport({"--json", "--diff", beforePath, afterPath});
    EXPECT_EQ(json.exitStatus, 1);
    EXPECT_LE(json.out.size(), limit);
    rapidjson::Document doc;
    doc.Parse(json.out.c_str());
    // Even when cut off, the JSON must parse, with output-too-large as its first finding.
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.HasMember("findings"));
    EXPECT_STREQ(doc["findings"][0]["code"].GetString(), "output-too-large");
}

} // namespace
} // namespace marlith::test
