/*
 * Checks whole walks of RIFF data into a report: which lines appear, how deep each one is
 * indented, which notes are appended to the window caption, and how the walk steps from one header
 * to the next. Most cases go through ExpectWalks, which walks each built file and compares both
 * report and caption in full. The others drive ReadRiffBytes or ReadRiffFile through a WalkContext
 * directly, to watch the progress callback, the bytes read from disk, or the handling of paths
 * that are not regular files. RawChunk writes a chunk header with a declared size that need not
 * match its body.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "support/temp_dir.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// One case: the file bytes, the report expected in full, and the caption notes expected, left
// empty when the walk should add none.
struct WalkCase {
    const char* what;
    Bytes file;
    std::string report;
    std::string caption = "";
};

void ExpectWalks(const std::vector<WalkCase>& cases) {
    for (const WalkCase& c : cases) {
        // The cases share one loop, so SCOPED_TRACE tags every failure with its description.
        SCOPED_TRACE(c.what);
        WalkResult result = Walk(c.file);
        EXPECT_EQ(result.report, c.report);
        EXPECT_EQ(result.caption, c.caption);
    }
}

// A form's children stand one level in, and each list and each previewed body one level below its
// own header. A chunk with ID kgrp acts as a container without a type field: its children start
// right at its body, its type prints as kgrp, and its 26 bytes are smpl (8 + 2) + INAM (8 + 2) + 6
// spare bytes. The form 'prog' has no description, so it shows its size, 4 + 34 + 10 = 48.
TEST(Walk, NestsContainersEightSpacesPerLevel) {
    ExpectWalks({
        {"form, list and leaves",
         Riff("WAVE", {Chunk("data", Zeros(4)), List("INFO", {Chunk("INAM", Text("Song"))})}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <data> (waveform data - 4 bytes)
        LIST 'INFO' (information)
                <INAM> (title)
                        "Song"
)")},
        {"a key group: no type field, its own ID as type, 6 spare bytes passed over",
         Riff("prog", {Chunk("kgrp", Chunk("smpl", Text("ab")) + Chunk("INAM", Text("cd")) +
                                         Text("123456")),
                       Chunk("ICMT", Text("ef"))}),
         Crlf(R"(RIFF 'prog' (48 bytes)
        kgrp 'kgrp' (26 bytes)
                <smpl> (sample parameters)
                <INAM> (title)
                        "cd"
        <ICMT> (comments)
                "ef"
)")},
        {"a list inside a key group",
         Riff("prog", {Chunk("kgrp", List("INFO", {Chunk("INAM", Text("x"))}))}),
         Crlf(R"(RIFF 'prog' (34 bytes)
        kgrp 'kgrp' (22 bytes)
                LIST 'INFO' (information)
                        <INAM> (title)
                                "x"
)")},
    });
}

// smpl under sdta, inst, art1, art2 and data get a header line but no preview, while a RIFF ID
// below the top level is an ordinary previewed leaf. A dlid body prints as a braced identifier:
// the first four bytes as a little-endian word (01 00 00 00 gives 00000001), two 16-bit
// little-endian fields, then the last eight bytes in file order, followed here by a name for this
// particular value.
TEST(Walk, ChoosesWhatToShowOfEachBody) {
    ExpectWalks({
        {"sample data and instruments of a SoundFont: header lines only",
         Riff("sfbk", {List("sdta", {Chunk("smpl", Text("abcd"))}),
                       List("pdta", {Chunk("inst", Text("abcd"))})}),
         Crlf(R"(RIFF 'sfbk' (sound font)
        LIST 'sdta' (sample data)
                <smpl> (sample data - 4 bytes)
        LIST 'pdta' (preset, instrument & sample header data)
                <inst> (instrument settings)
)")},
        {"articulations and data: header lines only",
         Riff("DLS ", {Chunk("art1", Text("abcd")), Chunk("art2", Text("abcd")),
                       Chunk("data", Text("abcd"))}),
         Crlf(R"(RIFF 'DLS ' (downloadable sounds file)
        <art1> (DLS level 1 articulation)
        <art2> (DLS level 2 articulation)
        <data> (waveform data - 4 bytes)
)")},
        {"a RIFF chunk inside a form is a leaf",
         Riff("WAVE", {Chunk("RIFF", Text("abcd"))}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <RIFF> (4 bytes)
                "abcd"
)")},
        {"a unique ID",
         Riff("DLS ", {Chunk("dlid", {0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71})}),
         Crlf(R"(RIFF 'DLS ' (downloadable sounds file)
        <dlid> (unique ID)
                {00000001-0000-0010-8000-00aa00389b71} PCM format
)")},
    });
}

// The walk steps by the declared sizes, not by how much a decoder read. An odd size 5 is followed
// by a pad byte, so the next header starts 8 + 6 bytes on. A dlid of size 0 is still decoded from
// 16 bytes, which here are the next chunk's header and body, yet the walk moves on only 8 bytes
// and shows INAM as well. Size -3 moves 8 - 3 = 5 bytes, so the next ID is the last three bytes of
// that size field followed by x.
TEST(Walk, StepsByTheDeclaredSizes) {
    // In the last case the extra ZZZZ header takes the following ICMT as its size; its preview
    // runs across the list's end, but the walk then resumes at the list's own declared end, so
    // ICMT still appears at level 1.
    ExpectWalks({
        {"odd size 5: the next header follows the pad byte",
         Riff("WAVE", {RawChunk("odd ", 5, Text("abcde") + Bytes{0}), Chunk("INAM", Text("hi"))}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <odd > (5 bytes)
                "abcde"
        <INAM> (title)
                "hi"
)")},
        {"size 0: the decoder reads the next chunk's bytes, the walk steps 8",
         Riff("DLS ", {RawChunk("dlid", 0), Chunk("INAM", Text("hiyaaaaa"))}),
         Crlf(R"(RIFF 'DLS ' (downloadable sounds file)
        <dlid> (unique ID)
                {4d414e49-0008-0000-6869-796161616161}
        <INAM> (title)
                "hiyaaaaa"
)")},
        {"size -3: the next header starts 5 bytes after this one's",
         Riff("WAVE", {RawChunk("neg ", -3) + Text("x") + Le32(4) + Text("abcd")}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <neg > (-3 bytes)
                ""
        <)" "\xFF\xFF\xFF" R"(x> (4 bytes)
                "abcd"
)")},
        {"a form with 2 spare bytes ends after its last child",
         Riff("WAVE", {Chunk("INAM", Text("ab")), Text("yz")}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <INAM> (title)
                "ab"
)")},
        {"3 spare bytes make an odd size, padded to room for one more header",
         Riff("WAVE", {Chunk("INAM", Text("ab")), Text("xyz")}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <INAM> (title)
                "ab"
        <xyz)" + std::string(1, '\0') + R"(> (0 bytes)
                ""
)")},
        {"4 spare bytes in a list: one more header, read across the list's end",
         Riff("WAVE", {Chunk("LIST", Text("INFO") + Chunk("INAM", Text("ab")) + Text("ZZZZ")),
                       Chunk("ICMT", Text("cd"))}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        LIST 'INFO' (information)
                <INAM> (title)
                        "ab"
                <ZZZZ> (1414349641 bytes)
                        ")" "\xB7\xB7\xB7\xB7" R"(cd..."
                        (2,0,0,0,99,100,...)
        <ICMT> (comments)
                "cd"
)")},
    });
}

// Only a file that starts with the exact bytes RIFF passes; any other file, or one shorter than
// that, gets no report and the "Not a RIFF file!" note. A declared size that does not fit the file
// is replaced by the bytes present after the first 8 and noted as a length error: in the "size 0"
// case the file has 12 + 10 = 22 bytes, so the size becomes 22 - 8 = 14. A negative size and a
// 12-byte file keep the declared size, and a size that fits, such as 1, adds no note.
TEST(Walk, ChecksTheRiffHeader) {
    ExpectWalks({
        {"empty file", {}, "", " - Not a RIFF file!"},
        {"three bytes", Text("RIF"), "", " - Not a RIFF file!"},
        {"lower case", Text("riff") + Le32(4) + Text("WAVE"), "", " - Not a RIFF file!"},
        {"one letter off", Text("RIFX") + Le32(4) + Text("WAVE"), "", " - Not a RIFF file!"},
        {"size beyond the end: corrected to the bytes that are there",
         Text("RIFF") + Le32(1000) + Text("WAVE") + Chunk("INAM", Text("ab")),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <INAM> (title)
                "ab"
)"),
         " - RIFF length error!"},
        {"size 0", Text("RIFF") + Le32(0) + Text("abcd") + Chunk("INAM", Text("ab")),
         Crlf(R"(RIFF 'abcd' (14 bytes)
        <INAM> (title)
                "ab"
)"),
         " - RIFF length error!"},
        {"negative size", Text("RIFF") + Le32(-1) + Text("abcd"), Crlf("RIFF 'abcd' (-1 bytes)\n"),
         " - RIFF length error!"},
        {"a 12-byte file keeps the size it declares",
         Text("RIFF") + Le32(100) + Text("abcd"), Crlf("RIFF 'abcd' (100 bytes)\n"),
         " - RIFF length error!"},
        {"a 13-byte file gets the corrected size",
         Text("RIFF") + Le32(100) + Text("abcd") + Bytes{0}, Crlf("RIFF 'abcd' (5 bytes)\n"),
         " - RIFF length error!"},
        {"size 1 is accepted and leaves no room for a child",
         Text("RIFF") + Le32(1) + Text("abcd") + Chunk("INAM", Text("ab")),
         Crlf("RIFF 'abcd' (1 bytes)\n")},
        {"a truncated chunk shows the bytes that are there",
         Text("RIFF") + Le32(100) + Text("WAVE") + RawChunk("INAM", 6, Text("abc")),
         Crlf(R"(RIFF 'WAVE' (wave file)
        <INAM> (title)
                "abc"
)"),
         " - RIFF length error!"},
    });
}

// A fault stops the whole walk, not just the current container: ICOP, a sibling of the list, is
// never shown. The IART size leaves the next position outside the range MoveTo accepts, but the
// line and preview for IART are written first, and the preview reads on past its 2 bytes into
// ICOP.
TEST(Walk, AFaultEndsTheWholeWalk) {
    // The third chunk's size moves the next position out of range: its line and
    // preview stay, nothing after it is shown.
    ExpectWalks({
        {"out of range in a list",
         Riff("WAVE", {List("INFO", {Chunk("INAM", Text("a")), Chunk("ICMT", Text("b")),
                                     RawChunk("IART", 2147483600, Text("cc"))}),
                       Chunk("ICOP", Text("de"))}),
         Crlf(R"(RIFF 'WAVE' (wave file)
        LIST 'INFO' (information)
                <INAM> (title)
                        "a"
                <ICMT> (comments)
                        "b"
                <IART> (artist name)
                        "ccICOP)" "\xB7\xB7\xB7\xB7" R"(de..."
                        (99,99,73,67,79,80,2,0,0,0,100,101,...)
)")},
    });
}

// With a size of -8 or less, 8 + size is zero or below, so the walk leaves that container rather
// than stepping in place or backwards; the parent then resumes at the container's declared end,
// which is why ICMT still shows.
TEST(Walk, AChildOfSizeMinus8OrLessEndsItsContainer) {
    for (std::int64_t size : {-8LL, -9LL, -2147483648LL}) {
        SCOPED_TRACE(size);
        Bytes file = Riff("WAVE", {List("INFO", {RawChunk("neg8", size), Chunk("INAM", Text("ab"))}),
                                   Chunk("ICMT", Text("cd"))});
        EXPECT_EQ(ReportOf(file), Crlf(R"(RIFF 'WAVE' (wave file)
        LIST 'INFO' (information)
                <neg8> ()" + std::to_string(size) + R"( bytes)
                        ""
        <ICMT> (comments)
                "cd"
)"));
    }
    // A list of such a size ends the loop of its own container.
    EXPECT_EQ(ReportOf(Riff("WAVE", {RawChunk("LIST", -8, Text("INFO")), Chunk("ICMT", Text("cd"))})),
              Crlf(R"(RIFF 'WAVE' (wave file)
        LIST 'INFO' (information)
)"));
}

TEST(Walk, AHugeListInASmallFileFinishesAtOnce) {
    // The list declares 2147483646 bytes in a 4096-byte file whose form size 4088 fits exactly, so
    // the form needs no correction.
    Bytes file = Text("RIFF") + Le32(4088) + Text("WAVE") + RawChunk("LIST", 2147483646, Text("INFO")) +
                 Chunk("INAM", Text("ab"));
    file.resize(4096, 0);
    std::string zeroChunk = std::string(16, ' ') + "<" + std::string(4, '\0') + "> (0 bytes)\r\n" +
                            std::string(24, ' ') + "\"\"\r\n";
    std::string expected = Crlf(R"(RIFF 'WAVE' (wave file)
        LIST 'INFO' (information)
                <INAM> (title)
                        "ab"
)");
    // The zeros after the title read as empty chunks, up to the end of the file;
    // then the move to the list's end is out of range and ends the walk.
    for (int i = 0; i < (4096 - 34 + 7) / 8; ++i) expected += zeroChunk;
    EXPECT_EQ(ReportOf(file), expected);
}

// The callback runs after each leaf and after each finished list, but not for the form, so two
// leaves and one list give 3 calls; the last one holds the full report.
TEST(Walk, ShowsTheReportSoFarAfterEveryChunk) {
    Bytes file = Riff("WAVE", {Chunk("INAM", Text("a")), List("INFO", {Chunk("ICMT", Text("b"))})});
    std::vector<std::string> shown;
    WalkContext ctx;
    ctx.window.ShowReportSoFar = [&](const std::string& report) { shown.push_back(report); };
    ReadRiffBytes(ctx, file);
    ASSERT_EQ(shown.size(), 3u); // INAM, ICMT, then the list
    EXPECT_EQ(shown[0], Crlf("RIFF 'WAVE' (wave file)\n        <INAM> (title)\n                \"a\"\n"));
    EXPECT_EQ(shown[2], ctx.report.ReportText);
}

// The data body is a billion-byte hole that the walk passes by its declared size. Fewer than 1 MiB
// read in at most 2 read calls shows that only the header region and the trailing INFO list are
// loaded.
TEST(Walk, NeverReadsASkippedBody) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "sparse.wav";
    constexpr std::int64_t DataSize = 1000000000;
    Bytes info = List("INFO", {Chunk("INAM", Text("end"))});
    {
        std::ofstream out(path, std::ios::binary);
        // 4 for the type, 8 for the data header, the body, then the list, so the declared size
        // fits the file and adds no length note.
        Bytes head = Text("RIFF") + Le32(4 + 8 + DataSize + static_cast<std::int64_t>(info.size())) +
                     Text("WAVE") + RawChunk("data", DataSize);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        // 20 is the 12-byte form header plus the 8-byte data header, so INFO starts right after
        // the body.
        out.seekp(20 + DataSize); // the body stays a hole in the file
        out.write(reinterpret_cast<const char*>(info.data()), static_cast<std::streamsize>(info.size()));
    }
    WalkContext ctx;
    ReadRiffFile(ctx, path);
    EXPECT_EQ(ctx.report.ReportText, Crlf(R"(RIFF 'WAVE' (wave file)
        <data> (waveform data - 1000000000 bytes)
        LIST 'INFO' (information)
                <INAM> (title)
                        "end"
)"));
    EXPECT_LT(ctx.file.Counters().bytes, 1u << 20);
    EXPECT_LE(ctx.file.Counters().calls, 2u);
}

// A path that cannot be opened gives an empty report, the "Not a RIFF file!" note, the reason in
// openFailure and a NotRiff header result. An empty WAVE form gives only its own line. Length is 0
// after every case, because the walk closes the file again.
TEST(Walk, OnlyRegularFilesAreRead) {
    TempDir dir;
    std::filesystem::path fifo = dir.path() / "pipe.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::path riff = dir.Write("a.wav", Riff("WAVE", {}));
    struct Case {
        std::filesystem::path path;
        std::string report;
        std::string caption;
        std::string openError;
    };
    const Case cases[] = {
        {dir.path(), "", " - Not a RIFF file!", "Is a directory"},
        {fifo, "", " - Not a RIFF file!", "Not a regular file"},
        {dir.path() / "none.wav", "", " - Not a RIFF file!", "No such file or directory"},
        {riff, "RIFF 'WAVE' (wave file)\r\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WalkContext ctx;
        std::string caption;
        ctx.window.AppendToCaption = [&](std::string_view note) { caption += note; };
        WalkOutcome outcome = ReadRiffFile(ctx, c.path);
        EXPECT_EQ(ctx.report.ReportText, c.report);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(outcome.openFailure.whyNot, c.openError);
        EXPECT_EQ(outcome.header, c.openError.empty() ? RiffHeader::Good : RiffHeader::NotRiff);
        EXPECT_EQ(ctx.file.Length(), 0); // closed again
    }
}

} // namespace
} // namespace marlith::test
