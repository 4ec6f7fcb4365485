/*
 * Tests the text tree written from a RIFF-family file: one line per chunk, indented by depth, with
 * its findings under it and its decoded fields deeper still. TreeOf runs WriteTree on bytes in
 * memory and joins the pieces it hands on. LinesOf and FieldLinesOf cut that text back into lines,
 * and into the field block of one chunk, which most tests compare. The later tests go below
 * WriteTree: TreeLineBlock holds a chunk's lines and hands them to a TreeLines receiver whole or
 * in pieces, FieldLineWriter lays fields into that block, and OffsetText, WrapText and FlowParts
 * format single values and lines.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <string>

#include "structure/form_bytes.h"
#include "structure/recorder.h"
#include "structure/tree_fields.h"
#include "structure/tree_layout.h"
#include "structure/tree_lines.h"
#include "structure/tree_spool.h"
#include "structure/tree_text.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

// WriteTree hands its output on in pieces. They are appended in order, so the result is the whole
// tree.
std::string TreeOf(const Bytes& bytes, structure::TreeOptions options = {}) {
    structure::ByteSource source = structure::ByteSource::FromMemory(bytes);
    std::string text;
    structure::WriteTree(source, [&](std::string_view piece) { text += piece; }, options);
    return text;
}

// Each line is cut up to the next '\n' and stored without it. A text ending in '\n' adds no empty
// last line, because start then reaches size.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The tree's lines for the fields of the first chunk `id` (those under its own line
// that are indented deeper than its findings), joined by line ends.
std::string FieldLinesOf(const std::string& tree, const std::string& id) {
    std::vector<std::string> lines = LinesOf(tree);
    // A chunk's own line starts, after its indentation, with the ID and " at ". So "fmt " matches
    // "fmt  at ", while a field line that holds the ID elsewhere does not.
    auto chunk = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        std::size_t start = line.find_first_not_of(' ');
        return start != std::string::npos && line.compare(start, id.size() + 4, id + " at ") == 0;
    });
    // Returned as text, so a failed comparison shows the whole tree.
    if (chunk == lines.end()) return "no chunk " + id + " in:\n" + tree;
    // Fields sit 4 columns deeper than their chunk's line, findings only 2. A finding, or the next
    // chunk's line, therefore ends the block. For "  data at", fields start at column 6.
    std::size_t fieldIndent = chunk->find_first_not_of(' ') + 4;
    std::string fields;
    for (auto line = chunk + 1; line != lines.end() && line->find_first_not_of(' ') >= fieldIndent; ++line) {
        // The indent is stripped, so expected blocks start at each field's name.
        fields += line->substr(fieldIndent) + "\n";
    }
    return fields;
}

// An RF64 take as a field recorder writes it: bext before fmt (so its time needs the
// rate of a fmt not yet walked), stereo 16-bit PCM at 48 kHz, 2,400 frames of data
// whose size only ds64 gives.
Bytes Rf64Take() {
    // The body in bext's order: description padded to 256, originator 32, reference 32, date and
    // time texts, a 64-bit time reference, version 2, 64 zero bytes, five 16-bit loudness values
    // that the tree shows divided by 100 (-2300 as -23), 180 reserved bytes, then the coding
    // history. That makes 681 bytes.
    Bytes bext = Padded("Scene 12A, take 3", 256) + Padded("Marlith", 32) + Padded("MRL0007", 32) +
                 Text("2026-12-13") + Text("13:15:07") + Le64(158'760'000) + Le16(2) + Zeros(64) + Le16(-2300) +
                 Le16(560) + Le16(-150) + Le16(-1825) + Le16(-2050) + Zeros(180) +
                 Text("A=PCM,F=48000,W=24,M=stereo,T=recorder\r\nA=PCM,F=48000,W=16,M=stereo,T=Marlith\r\n");
    // data's stored size is 0xFFFFFFFF, so only ds64 gives its 9,600 bytes: 2,400 frames of 2
    // channels at 2 bytes each.
    Bytes chunks = Chunk("bext", bext) + Chunk("fmt ", PcmFormat(2, 48000, 16)) +
                   RawChunk("data", 0xFFFFFFFF, Zeros(9600));
    // riffSize counts from after the form's size field: 4 for "WAVE", 36 for ds64's header and
    // body, then the chunks (bext 8 + 681 + 1 pad, fmt 24, data 9,608). That totals the 10,362 the
    // tree shows.
    Bytes ds64 = Chunk("ds64", Le64(4 + 36 + chunks.size()) + Le64(9600) + Le64(2400) + Le32(0));
    // The form's own size field is 0xFFFFFFFF too, so the tree's size comes from ds64.
    return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + ds64 + chunks;
}

TEST(StructureTree, OneIndentedLinePerChunkWithFindingsUnderTheirChunk) {
    // A list at 12 holding a damaged header at 24 (skipped) and abcd at 32; an odd
    // chunk at 42 whose pad byte is '!'; one byte left in the form, whose own size is
    // odd with no pad byte before the end of the file.
    Bytes file = Text("RIFF") + Le32(45) + Text("TEST") +
                 List("zzzz", {Bytes{1, 2, 3, 4} + Le32(999), Chunk("abcd", Text("cd"))}) +
                 RawChunk("odd!", 1, Text("x")) + Text("!z");
    // The form's size is odd and the file ends at exactly 8 + 45, so no pad byte can follow. The
    // list spans 12 to 42: its type, the 8 damaged bytes, and abcd at 24 + 8 = 32. odd! runs from
    // 42 to 51, and its pad byte '!' (33) takes 51. That leaves 'z' alone before 53.
    std::string expected =
        "RIFF 'TEST' at 0x0 (0): 45 bytes, pad byte missing\n"
        "  warning: pad-byte-missing: RIFF 'TEST' has an odd size (45) and the file ends right after it, "
        "without the pad byte\n"
        "  LIST 'zzzz' at 0xC (12): 22 bytes\n"
        "    error: resynchronised: the walk skipped 8 bytes that make no chunk and went on at the chunk at offset 32\n"
        "    abcd at 0x20 (32): 2 bytes\n"
        "  odd! at 0x2A (42): 1 byte, pad byte not zero\n"
        "    warning: pad-byte-non-zero: 'odd!' is followed by the pad byte 33, not 0\n"
        "  warning: container-bytes-spare: RIFF 'TEST' ends with 1 byte, too few for a chunk\n";
    EXPECT_EQ(TreeOf(file), expected);

    // Bytes left at the end of a list go under the list, not beside the chunk after it.
    Bytes spare = Riff("TEST", {List("zzzz", {Chunk("abcd", Text("cd")), Zeros(4)}), Chunk("next", Text("ef"))});
    EXPECT_EQ(TreeOf(spare), "RIFF 'TEST' at 0x0 (0): 40 bytes\n"
                             "  LIST 'zzzz' at 0xC (12): 18 bytes\n"
                             "    abcd at 0x18 (24): 2 bytes\n"
                             "    warning: container-bytes-spare: LIST 'zzzz' ends with 4 bytes, too few for a chunk\n"
                             "  next at 0x26 (38): 2 bytes\n");
}

TEST(StructureTree, FindingsWithoutAChunkComeLast) {
    // Four bytes with no chunk header give only a finding, with no chunk line to sit under.
    EXPECT_EQ(TreeOf(Text("JUNK")), "error: not-riff: the file starts with 'JUNK', not RIFF, RF64 or BW64\n");
    // The form holds just its type (size 4). The 8 bytes after it, starting "TAG", are reported as
    // a note, after the form's line.
    EXPECT_EQ(TreeOf(Riff("TEST", {}) + Text("TAG") + Zeros(5)),
              "RIFF 'TEST' at 0x0 (0): 4 bytes\n"
              "note: trailing-id3-tag: 8 bytes after the RIFF chunk: an ID3 tag, which RIFF readers skip\n");
}

TEST(StructureTree, ContainerFieldsComeAfterItsChildren) {
    // The DLS form sums up its instruments when it ends.
    Bytes file = Riff("DLS ", {Chunk("colh", Le32(0)), List("lins", {})});
    std::string tree = TreeOf(file);
    std::size_t list = tree.find("  LIST 'lins' at 0x18 (24): 4 bytes\n");
    // The summary is written when the form is left, so it must come after the line of its last
    // child.
    std::size_t summary = tree.find("  summary of RIFF 'DLS '\n      instruments ");
    ASSERT_NE(list, std::string::npos) << tree;
    ASSERT_NE(summary, std::string::npos) << tree;
    EXPECT_LT(list, summary);
}

TEST(StructureTree, StoredSizeWhereItDiffers) {
    // The stored 1,000 is more than the 16 bytes left in the form (28 - 4 - 8). The tree shows the
    // size used, with the stored one beside it.
    Bytes file = Text("RIFF") + Le32(28) + Text("TEST") + RawChunk("data", 1000, Zeros(16));
    std::string tree = TreeOf(file);
    EXPECT_NE(tree.find("  data at 0xC (12): 16 bytes (stored 1,000)\n"), std::string::npos) << tree;
}

TEST(StructureTree, IndentationStopsGrowingAtDepth32) {
    // 1,203 lists nested in the form, each at 12 bytes after its parent; the innermost
    // holds an odd chunk at depth 1,204 whose pad byte is '!'.
    Bytes nested = RawChunk("odd!", 1, Text("x!"));
    // Each wrap puts a 12-byte list header in front, so the innermost chunk sits at 12 + 1,203 ×
    // 12 = 14,448 (0x3870).
    for (int i = 0; i < 1203; ++i) nested = List("nest", {nested});
    std::string tree = TreeOf(Riff("TEST", {nested}));
    // Indentation is 2 spaces per depth, capped at 64 (depth 32). The list at 372 is the 31st, so
    // it still has 62 spaces.
    std::string deepest(64, ' ');
    EXPECT_NE(tree.find("\n" + std::string(62, ' ') + "LIST 'nest' at 0x174 (372): "), std::string::npos);
    EXPECT_NE(tree.find("\n" + deepest + "LIST 'nest' at 0x180 (384): "), std::string::npos);
    // From depth 33 on, lines keep 64 spaces and name their depth instead. A finding is one level
    // deeper than its chunk.
    EXPECT_NE(tree.find("\n" + deepest + "[depth 33] LIST 'nest' at 0x18C (396): "), std::string::npos);
    EXPECT_NE(tree.find("\n" + deepest + "[depth 1,204] odd! at 0x3870 (14,448): 1 byte, pad byte not zero\n" + deepest +
                        "[depth 1,205] warning: pad-byte-non-zero: "),
              std::string::npos);
    // Every line is bounded, however deep the file.
    std::size_t longest = 0;
    for (std::size_t start = 0, end; start < tree.size(); start = end + 1) {
        end = tree.find('\n', start);
        longest = std::max(longest, end - start);
    }
    // The depth tag replaces further indentation, so line length does not grow with nesting.
    EXPECT_LT(longest, 200u);
}

TEST(StructureTree, ControlBytesNeverReachTheText) {
    // An ID beginning with the escape byte, which could drive a terminal if written raw.
    Bytes file = Riff("TEST", {Chunk("\x1B[2J", Zeros(2))});
    std::string tree = TreeOf(file);
    EXPECT_EQ(tree.find('\x1B'), std::string::npos) << tree;
    // The byte appears as the text \x1B, followed by the ID's other characters.
    EXPECT_NE(tree.find("\\x1B[2J at 0xC (12)"), std::string::npos) << tree;
}

TEST(StructureTree, ColourMarksSeveritiesOnlyWhenAsked) {
    // The three bytes after the form give a trailing-bytes warning to mark.
    Bytes file = Riff("TEST", {}) + Zeros(3);
    EXPECT_EQ(TreeOf(file).find('\x1B'), std::string::npos);
    // With colour on, the severity word is wrapped in the bold yellow and reset escape sequences.
    EXPECT_NE(TreeOf(file, {.colour = true}).find("\x1B[1;33mwarning\x1B[0m: trailing-bytes"), std::string::npos);
}

// Each value as people ask for it: the time reference at the file's rate (from a fmt
// after bext), the loudness as decibels, the coding history line by line, and where
// the audio starts and ends, ds64 giving data's size.
TEST(StructureTree, Rf64TakeWithBext) {
    // TimeReference 158,760,000 ÷ 48,000 Hz = 3,307.5 s, shown as 0:55:07.500, with the rate taken
    // from the fmt that comes after bext. The audio runs from 762 + 8 = 770 to 770 + 9,600 =
    // 10,370. The duration is 2,400 ÷ 48,000 = 0.05 s.
    EXPECT_EQ(TreeOf(Rf64Take()),
              "RF64 'WAVE' at 0x0 (0): 10,362 bytes\n"
              "  ds64 at 0xC (12): 28 bytes\n"
              "      riffSize     10,362\n"
              "      dataSize     9,600\n"
              "      sampleCount  2,400\n"
              "      tableLength  0\n"
              "      table        none\n"
              "  bext at 0x30 (48): 681 bytes\n"
              "      Description           \"Scene 12A, take 3\"\n"
              "      Originator            \"Marlith\"\n"
              "      OriginatorReference   \"MRL0007\"\n"
              "      OriginationDate       \"2026-12-13\"\n"
              "      OriginationTime       \"13:15:07\"\n"
              "      TimeReference         158,760,000 samples, 0:55:07.500 at 48,000 Hz\n"
              "      Version               2\n"
              "      LoudnessValue         -23\n"
              "      LoudnessRange         5.6\n"
              "      MaxTruePeakLevel      -1.5\n"
              "      MaxMomentaryLoudness  -18.25\n"
              "      MaxShortTermLoudness  -20.5\n"
              "      CodingHistory\n"
              "        A=PCM,F=48000,W=24,M=stereo,T=recorder\n"
              "        A=PCM,F=48000,W=16,M=stereo,T=Marlith\n"
              "  fmt  at 0x2E2 (738): 16 bytes\n"
              "      wFormatTag       1\n"
              "      formatName       \"PCM\"\n"
              "      nChannels        2\n"
              "      nSamplesPerSec   48,000\n"
              "      nAvgBytesPerSec  192,000\n"
              "      nBlockAlign      4\n"
              "      wBitsPerSample   16\n"
              "  data at 0x2FA (762): 9,600 bytes\n"
              "      audio starts  0x302 (770)\n"
              "      audio ends    0x2882 (10,370)\n"
              "      frames        2,400\n"
              "      duration      0:00:00.050\n");
}

// The names of presets, instruments and samples with their numbers, each record on
// its lines, and where the sample data lies.
TEST(StructureTree, SoundFont) {
    // Offsets step by each chunk's 8-byte header plus body. smpl's 200 bytes are shown as 100
    // sample points. A record too long for one line carries on under its first value.
    EXPECT_EQ(TreeOf(SoundFontParts().Build()),
              "RIFF 'sfbk' at 0x0 (0): 630 bytes\n"
              "  LIST 'INFO' at 0xC (12): 50 bytes\n"
              "    ifil at 0x18 (24): 4 bytes\n"
              "        wMajor  2\n"
              "        wMinor  1\n"
              "    isng at 0x24 (36): 8 bytes\n"
              "        text      \"EMU8000\"\n"
              "        encoding  \"UTF-8\"\n"
              "    INAM at 0x34 (52): 10 bytes\n"
              "        text      \"Test bank\"\n"
              "        encoding  \"UTF-8\"\n"
              "  LIST 'sdta' at 0x46 (70): 212 bytes\n"
              "    smpl at 0x52 (82): 200 bytes\n"
              "        audio starts  0x5A (90)\n"
              "        audio ends    0x122 (290)\n"
              "        samplePoints  100\n"
              "  LIST 'pdta' at 0x122 (290): 340 bytes\n"
              "    phdr at 0x12E (302): 76 bytes\n"
              "        presets  1\n"
              "        names\n"
              "          [0]  achPresetName \"Piano\", wPreset 0, wBank 0\n"
              "    pbag at 0x182 (386): 8 bytes\n"
              "        records  2\n"
              "    pmod at 0x192 (402): 10 bytes\n"
              "        records  1\n"
              "    pgen at 0x1A4 (420): 8 bytes\n"
              "        records  2\n"
              "    inst at 0x1B4 (436): 44 bytes\n"
              "        instruments  1\n"
              "        names\n"
              "          [0]  \"Piano I\"\n"
              "    ibag at 0x1E8 (488): 8 bytes\n"
              "        records  2\n"
              "    imod at 0x1F8 (504): 10 bytes\n"
              "        records  1\n"
              "    igen at 0x20A (522): 8 bytes\n"
              "        records  2\n"
              "    shdr at 0x21A (538): 92 bytes\n"
              "        samples  1\n"
              "        names\n"
              "          [0]  achSampleName \"Piano C4\", dwStart 0, dwEnd 80, dwStartloop 10, dwEndloop 70,\n"
              "               dwSampleRate 22,050, byOriginalPitch 60, chPitchCorrection 0, wSampleLink 0,\n"
              "               sfSampleType 1\n");
}

// The counts of the collection and its instruments, the bank and program numbers, the
// pool table's offsets, and where each wave's audio lies.
TEST(StructureTree, Dls) {
    // The version fields are 0x00010002 and 0x00030004, read as high and low halves: 1.2.3.4.
    // ulBank 2,147,483,648 is bit 31 alone, shown as drum yes with bank bytes 0. Each summary
    // follows its container's children.
    EXPECT_EQ(TreeOf(DlsParts().Build()),
              "RIFF 'DLS ' at 0x0 (0): 236 bytes\n"
              "  colh at 0xC (12): 4 bytes\n"
              "      cInstruments  1\n"
              "  vers at 0x18 (24): 8 bytes\n"
              "      dwVersionMS  65,538\n"
              "      dwVersionLS  196,612\n"
              "      version      \"1.2.3.4\"\n"
              "  LIST 'lins' at 0x28 (40): 100 bytes\n"
              "    LIST 'ins ' at 0x34 (52): 88 bytes\n"
              "      insh at 0x40 (64): 12 bytes\n"
              "          cRegions      1\n"
              "          ulBank        2,147,483,648\n"
              "          ulInstrument  0\n"
              "          bankMSB       0\n"
              "          bankLSB       0\n"
              "          drum          yes\n"
              "          program       0\n"
              "      LIST 'lrgn' at 0x54 (84): 56 bytes\n"
              "        LIST 'rgn ' at 0x60 (96): 44 bytes\n"
              "          rgnh at 0x6C (108): 12 bytes\n"
              "          wlnk at 0x80 (128): 12 bytes\n"
              "              fusOptions    0\n"
              "              usPhaseGroup  0\n"
              "              ulChannel     1\n"
              "              ulTableIndex  0\n"
              "      summary of LIST 'ins '\n"
              "          regions  1\n"
              "    summary of LIST 'lins'\n"
              "        instruments  1\n"
              "  ptbl at 0x94 (148): 12 bytes\n"
              "      cbSize    8\n"
              "      cCues     1\n"
              "      ulOffset\n"
              "        [0]  0\n"
              "  LIST 'wvpl' at 0xA8 (168): 68 bytes\n"
              "    LIST 'wave' at 0xB4 (180): 56 bytes\n"
              "      fmt  at 0xC0 (192): 16 bytes\n"
              "      data at 0xD8 (216): 20 bytes\n"
              "          audio starts  0xE0 (224)\n"
              "          audio ends    0xF4 (244)\n"
              "    summary of LIST 'wvpl'\n"
              "        waves  1\n"
              "  summary of RIFF 'DLS '\n"
              "      instruments          1\n"
              "      instrumentsDeclared  1\n"
              "      regions              1\n"
              "      waves                1\n");
}

TEST(StructureTree, ChannelMasksAsSpeakerNames) {
    struct Case {
        int channels;
        std::int64_t mask;
        std::string shown; // after "dwChannelMask  "
    };
    // Bits name speakers from bit 0 (FL) upward. A bit with no name shows by number, as bit 18 in
    // 0x40003, and 0x80000000 alone shows as ALL. A long list wraps under its first name.
    const Case cases[] = {
        {2, 0x3, "FL, FR (0x3)"},
        {6, 0x3F, "FL, FR, FC, LFE, BL, BR (0x3F)"},
        {8, 0x63F, "FL, FR, FC, LFE, BL, BR, SL, SR (0x63F)"},
        {18, 0x3FFFF,
         "FL, FR, FC, LFE, BL, BR, FLC, FRC, BC, SL, SR, TC, TFL, TFC, TFR, TBL,\n"
         "                           TBC, TBR (0x3FFFF)"},
        {2, 0, "none (0x0)"},
        {3, 0x40003, "FL, FR, bit 18 (0x40003)"},
        {2, 0x80000000, "ALL (0x80000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // One frame of silence: channels × 2 bytes of 16-bit data.
        std::string tree = TreeOf(Riff("WAVE", {Chunk("fmt ", ExtensibleBody(c.channels, 48000, 16, c.mask)),
                                    Chunk("data", Zeros(static_cast<std::size_t>(c.channels) * 2))}));
        // The mask line must sit right before SubFormat, at fmt's field indent.
        std::string line = "      dwChannelMask        " + c.shown + "\n      SubFormat";
        EXPECT_NE(tree.find("\n" + line), std::string::npos) << tree;
    }
}

TEST(StructureTree, DurationsAndTimesAsClockTimes) {
    // MPEG Layer 3 counts its frames in fact: 1,610,612,736 at 48 kHz are 33,554.432 s.
    Bytes mp3 = Riff("WAVE", {Chunk("fmt ", FormatBody(0x55, 2, 48000, 16000, 1, 0)),
                              Chunk("fact", Le32(1'610'612'736)), Chunk("data", Zeros(4))});
    // 33,554.432 s is 9 × 3,600 + 19 × 60 + 14.432, so it shows as 9:19:14.432.
    EXPECT_EQ(FieldLinesOf(TreeOf(mp3), "data"),
              "audio starts  0x38 (56)\n"
              "audio ends    0x3C (60)\n"
              "frames        1,610,612,736\n"
              "duration      9:19:14.432\n");
    // iXML's stamp at its own rate, which differs from the file's.
    Bytes ixml = Wave({Chunk("iXML", Text("<BWFXML><SPEED><TIMESTAMP_SAMPLE_RATE>44100</TIMESTAMP_SAMPLE_RATE>"
                                          "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>1</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>"
                                          "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>0</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>"
                                          "</SPEED></BWFXML>"))});
    std::string fields = FieldLinesOf(TreeOf(ixml), "iXML");
    // HI 1 and LO 0 join as 2^32 = 4,294,967,296 samples. At 44,100 Hz that is 97,391.548 s, shown
    // as 27:03:11.548.
    EXPECT_NE(fields.find("\nSPEED\n  TIMESTAMP_SAMPLE_RATE  \"44100\"\n"
                          "  TIMESTAMP_SAMPLES_SINCE_MIDNIGHT  4,294,967,296 samples, 27:03:11.548 at 44,100 Hz\n"),
              std::string::npos)
        << fields;
    // Without a rate the samples stand alone, and the decoded text stays.
    Bytes noRate = Riff("WAVE", {Chunk("bext", Zeros(256 + 32 + 32 + 10 + 8) + Le64(48000) + Zeros(2 + 64 + 10 + 180)),
                                 Chunk("data", Zeros(2))});
    std::string noRateTree = TreeOf(noRate);
    EXPECT_NE(noRateTree.find("\n      TimeReference        48,000 samples\n"), std::string::npos) << noRateTree;
}

// Fractions as the shortest decimal that reads back, a float's as that float's; flags
// by their names.
TEST(StructureTree, NumbersAsPeopleReadThem) {
    // Writes the float's bits as four little-endian bytes.
    auto floatBits = [](float value) { return Le32(std::bit_cast<std::uint32_t>(value)); };
    // Flags 0x3 show by name. 12345.5 is exact in a float and is shown with grouped digits.
    Bytes acid = Chunk("acid", Le32(0x3) + Le16(60) + Zeros(6) + Le32(8) + Le16(4) + Le16(4) + floatBits(12345.5f));
    // 0.1f is not exactly 0.1, yet it shows as 0.1, the shortest decimal that reads back as that
    // float.
    Bytes peak = Chunk("PEAK", Le32(1) + Le32(0) + floatBits(0.1f) + Le32(12345));
    std::string tree = TreeOf(Wave({acid, peak}));
    EXPECT_EQ(FieldLinesOf(tree, "acid"),
              "dwFlags            one-shot, root-note-set\n"
              "wRootNote          60\n"
              "dwBeats            8\n"
              "wMeterDenominator  4\n"
              "wMeterNumerator    4\n"
              "fTempo             12,345.5\n");
    EXPECT_EQ(FieldLinesOf(tree, "PEAK"),
              "dwVersion    1\n"
              "dwTimeStamp  0\n"
              "peak\n"
              "  [0]  value 0.1, position 12,345\n");
}

// Long lists show their first 20 items and count the rest, unless every one is asked for.
TEST(StructureTree, LongListsFoldUnlessFull) {
    std::vector<std::int64_t> frames;
    for (std::int64_t i = 0; i < 25; ++i) frames.push_back(i);
    Bytes file = Wave({CueChunk(frames)});
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        std::string fields = FieldLinesOf(TreeOf(file, {.full = full}), "cue ");
        std::vector<std::string> lines = LinesOf(fields);
        // Folded: 2 header lines, 2 lines for each of the first 20 points, and one line counting
        // the other 5. Full: 2 + 50 lines.
        ASSERT_EQ(lines.size(), full ? 2u + 2 * 25 : 2u + 2 * 20 + 1) << fields;
        EXPECT_EQ(lines[0], "dwCuePoints  25");
        EXPECT_EQ(lines[1], "points");
        // Indexes are padded to the widest one shown, so [0] lines up with [19].
        EXPECT_EQ(lines[2], "  [0]   dwName 1, dwPosition 0, fccChunk \"data\", dwChunkStart 0, dwBlockStart 0,");
        EXPECT_EQ(lines[3], "        dwSampleOffset 0");
        EXPECT_EQ(lines[40], "  [19]  dwName 20, dwPosition 19, fccChunk \"data\", dwChunkStart 0, dwBlockStart 0,");
        EXPECT_EQ(lines.back(), full ? "        dwSampleOffset 24" : "  ... 5 more (--full shows them)");
    }
}

// Long texts are wrapped at spaces, or shown line by line, never cut: their words all
// come back from the lines, and no line passes 100 columns.
TEST(StructureTree, LongTextsWrapInsteadOfBeingCut) {
    std::string description;
    // Numbered words until the text reaches at least 240 characters, within the 256-byte
    // description.
    for (int i = 0; description.size() < 240; ++i) description += "word" + std::to_string(i) + " ";
    description.pop_back();
    std::string history = "A=PCM,F=48000,W=24,M=stereo,T=one\r\nA=PCM,F=48000,W=24,M=stereo,T=two\r\n";
    // 64 bytes of 0x5A become 128 hex digits, longer than one line.
    std::string umid(64, '\x5A');
    Bytes bext = Padded(description, 256) + Zeros(32 + 32 + 10 + 8 + 8) + Le16(1) + Text(umid) + Zeros(10 + 180) +
                 Text(history);
    Bytes xml = Text("<BWFXML>\n\t<NOTE>" + std::string(150, 'n') + "</NOTE>\n</BWFXML>\n");
    std::string tree = TreeOf(Wave({Chunk("bext", bext), Chunk("iXML", xml)}));
    // No "..." anywhere means nothing was cut.
    EXPECT_EQ(tree.find("..."), std::string::npos) << tree;
    for (const std::string& line : LinesOf(tree)) EXPECT_LE(structure::Columns(line), structure::TreeWidth) << line;

    std::string fields = FieldLinesOf(tree, "bext");
    std::vector<std::string> lines = LinesOf(fields);
    ASSERT_EQ(lines[0], "Description");
    std::string joined;
    // The description's wrapped lines are indented two deeper. Rejoining them with single spaces
    // must give the text back, which holds only if every break fell at a space.
    for (std::size_t i = 1; i < lines.size() && lines[i].starts_with("  "); ++i) {
        joined += (joined.empty() ? "" : " ") + lines[i].substr(lines[i].find_first_not_of(' '));
    }
    EXPECT_EQ(joined, description);
    EXPECT_NE(fields.find("\nCodingHistory\n"
                          "  A=PCM,F=48000,W=24,M=stereo,T=one\n"
                          "  A=PCM,F=48000,W=24,M=stereo,T=two\n"),
              std::string::npos)
        << fields;
    // A word longer than a line is broken at the width, the rest one level deeper.
    std::string hex;
    for (int i = 0; i < 64; ++i) hex += "5a";
    // The digits start 8 columns in (6 of field indent plus 2), so 92 fill the 100-column width.
    // The other 36 go one level deeper.
    EXPECT_NE(fields.find("\nUMID\n  " + hex.substr(0, 92) + "\n    " + hex.substr(92) + "\n"), std::string::npos)
        << fields;
    // Lines of XML keep their indentation, tabs as spaces.
    EXPECT_EQ(FieldLinesOf(tree, "iXML").rfind("xml\n  <BWFXML>\n      <NOTE>nnnn", 0), 0u) << tree;
}

TEST(StructureTree, FieldsDeeperThanDepth32SayTheirDepth) {
    Bytes nested = List("INFO", {Chunk("INAM", Text("deep"))});
    // 40 lists wrap the INFO list, which puts INAM at depth 42 and offset 12 + 40 × 12 + 12 = 504.
    // Its fields sit two deeper, at 44.
    for (int i = 0; i < 40; ++i) nested = List("nest", {nested});
    std::string tree = TreeOf(Riff("TEST", {nested}));
    std::string indent(64, ' ');
    EXPECT_NE(tree.find("\n" + indent + "[depth 42] INAM at 0x1F8 (504): 4 bytes\n" +
                        indent + "[depth 44] text      \"deep\"\n" +
                        indent + "[depth 44] encoding  \"UTF-8\"\n"),
              std::string::npos)
        << tree;
}

// The tree's lines wait in a temporary file past a few KiB; where none can be made (no
// file descriptor left), the tree is made whole by a second walk.
TEST(StructureTree, WholeWithoutATemporaryFile) {
    std::vector<Bytes> chunks;
    // 2,000 chunks of 3 bytes give a tree longer than the spool keeps in memory.
    for (int i = 0; i < 2000; ++i) chunks.push_back(Chunk("abcd", Zeros(3)));
    Bytes file = Riff("TEST", chunks);
    const std::string whole = TreeOf(file);
    ASSERT_GT(whole.size(), structure::SpoolMemoryBytes) << "the spool must need its file";
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit none = limit;
    none.rlim_cur = 0; // no new file descriptor, while those open stay usable
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    std::string withoutFile = TreeOf(file);
    // The limit is restored before comparing, so the rest of the run can open files again.
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(withoutFile, whole);
}

// What a line block hands on, as text: each chunk's start and end marked, and whether
// it came whole.
class HandOffs : public structure::TreeLines {
public:
    void ChunkStart(const structure::ChunkPlace& place) override { text += "<" + std::to_string(place.offset) + ">"; }
    bool Lines(std::string_view lines) override {
        text += lines;
        return true;
    }
    void ChunkEnd() override { text += "</>"; }
    // A chunk handed on in one call is marked "whole", so a test can tell it from a chunk sent in
    // pieces.
    bool Chunk(const structure::ChunkPlace& place, std::string_view lines) override {
        text += "<" + std::to_string(place.offset) + " whole>" + std::string(lines) + "</>";
        return true;
    }

    std::string text;
};

// The lines of a chunk's fields as the tree lays them out, from the chunk's list or
// from the sink a decoder writes into.
std::string FieldBlock(const structure::Chunk& chunk, bool audio, bool throughSink) {
    HandOffs lines;
    structure::TreeLineBlock block(lines);
    structure::FieldLineWriter writer({}, block);
    // The place spans the chunk's 8-byte header and its body.
    block.ChunkStart({chunk.offset, chunk.offset + 8 + chunk.size, 0});
    if (throughSink) {
        structure::FieldSink* sink = writer.StartLeaf(chunk, audio);
        if (sink == nullptr) return "no sink";
        for (const structure::Field& field : chunk.fields) {
            const auto* number = std::get_if<std::uint64_t>(&field.value.data);
            const auto* text = std::get_if<std::string>(&field.value.data);
            if (number != nullptr) {
                sink->Unsigned(field.name, *number);
            } else if (text != nullptr) {
                sink->Text(field.name, std::string_view(*text));
            } else {
                sink->Add(field);
            }
        }
        writer.WriteLeaf(2);
    } else {
        writer.Write(chunk, audio, 2);
    }
    block.ChunkEnd();
    return lines.text;
}

TEST(TreeFields, FieldsFromADecodersSinkAreLaidOutAsFromTheChunksList) {
    namespace s = structure;
    s::Chunk chunk;
    chunk.id = FourCC("smpl");
    chunk.offset = 0x2FA;
    chunk.size = 48'000;
    // One field of each kind: a long name, an escape, two lines, a 150-character text, signed and
    // real values, an empty and a one-item list, and a nested record.
    chunk.fields = s::FieldList(
        s::Unsigned("dwManufacturer", 1'234'567), s::Text("a rather long name for a field", "plain"),
        s::Text("escaped", "tab\there \x7F"), s::Text("lines", "first line\r\nsecond line"),
        s::Text("long", std::string(150, 'w')), s::Signed("signed", -42), s::Real("real", 0.5), s::Items("none", {}),
        s::Items("loops", {s::Value{s::FieldList(s::Unsigned("dwStart", 0), s::Unsigned("dwEnd", 99))}}),
        s::Record("record", s::FieldList(s::Unsigned("inner", 7), s::Text("innerText", "x"))));
    for (bool audio : {false, true}) {
        SCOPED_TRACE(audio ? "audio" : "not audio");
        std::string expected = FieldBlock(chunk, audio, false);
        EXPECT_NE(expected.find("dwManufacturer  1,234,567"), std::string::npos) << expected;
        // The sink route must give exactly the same text, in both audio modes.
        EXPECT_EQ(FieldBlock(chunk, audio, true), expected);
    }
    // Fields shown with each other go through the chunk's list.
    chunk.id = FourCC("data");
    EXPECT_EQ(FieldBlock(chunk, true, true), "no sink");
}

TEST(TreeLines, AChunkIsHandedOnWholeUnlessItsLinesAreMany) {
    HandOffs lines;
    structure::TreeLineBlock block(lines);
    block.ChunkStart({12, 40, 1});
    // Trailing spaces are dropped, so "one   " comes back as "one".
    EXPECT_TRUE(block.Line("one   "));
    // LineMade is given a size and a writer that returns where it stopped writing. Its trailing
    // spaces are dropped as well.
    EXPECT_TRUE(block.LineMade(8, [](char* at) { return std::copy_n("two  ", 5, at); }));
    block.ChunkEnd();
    // A line after ChunkEnd belongs to no chunk and goes out through Lines without marks.
    EXPECT_TRUE(block.Line("between"));
    // Flush hands on the line still held before the text is read.
    block.Flush();
    EXPECT_EQ(lines.text, "<12 whole>one\ntwo\n</>between\n");

    // A chunk of more lines than the block holds goes out in pieces after its start.
    lines.text.clear();
    block.ChunkStart({40, 100, 1});
    std::string line(99, 'x');
    std::string expected = "<40>";
    // 1,000 lines of 100 bytes each, line end included, are more than the block holds. So the
    // chunk goes out through ChunkStart, Lines and ChunkEnd instead of Chunk.
    for (int i = 0; i < 1'000; ++i) {
        EXPECT_TRUE(block.Line(line));
        expected += line + "\n";
    }
    block.ChunkEnd();
    EXPECT_EQ(lines.text, expected + "</>");
}

TEST(TreeLayout, OffsetsInHexAndDecimal) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0x0 (0)"},
        {0xF, "0xF (15)"},
        {0x2FA, "0x2FA (762)"},
        {0x1'0000'0000, "0x100000000 (4,294,967,296)"},
        {0xFFFF'FFFF'FFFF'FFFF, "0xFFFFFFFFFFFFFFFF (18,446,744,073,709,551,615)"},
    };
    for (const auto& [offset, text] : cases) EXPECT_EQ(structure::OffsetText(offset), text);
}

TEST(TreeLayout, WrapTextBreaksAfterSpacesNeverInsideAnEscape) {
    struct Case {
        std::string text;
        std::size_t width;
        std::vector<std::string> pieces;
    };
    // A break comes after a space, with the space kept on the earlier piece. A word wider than the
    // width is cut at the width, but never inside an escape such as \x1B. A two-byte character
    // counts as one column.
    const Case cases[] = {
        {"", 10, {""}},
        {"fits", 4, {"fits"}},
        {"aaaa bbbb cccc", 9, {"aaaa bbbb ", "cccc"}},
        {"aaaa bbbb cccc", 7, {"aaaa ", "bbbb ", "cccc"}},
        {"    indented text", 8, {"    inde", "nted ", "text"}}, // indentation is no place to break
        {"ab\\x1Bcd", 4, {"ab", "\\x1B", "cd"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same width is given for the first line and for the lines after it.
        EXPECT_EQ(structure::WrapText(c.text, c.width, c.width), c.pieces);
    }
}

std::vector<std::string> FlowedLines(const std::vector<std::string>& parts, std::size_t lineLimit = 100) {
    std::vector<std::string> lines;
    std::string room;
    // "  x  " begins the first line and "     " each later one. Parts share a line, joined by ",
    // ", while they fit. After lineLimit lines the callback returns false to stop.
    structure::FlowParts(parts, "  x  ", "     ", room, [&](std::string_view line) {
        lines.emplace_back(line);
        return lines.size() < lineLimit;
    });
    return lines;
}

TEST(TreeLayout, FlowPartsFillsLinesUpToTheWidth) {
    std::string part(40, 'p');
    std::string tooLong = std::string(60, 'w') + " " + std::string(60, 'w');
    EXPECT_EQ(FlowedLines({"a 1", "b 2"}), std::vector<std::string>{"  x  a 1, b 2"});
    // Three 40-character parts: 5 + 40 + 2 + 40 = 87 columns hold two, and a third would pass 100,
    // so it starts a new line.
    EXPECT_EQ(FlowedLines({part, part, part}), (std::vector<std::string>{"  x  " + part + ", " + part + ",", "     " + part}));
    // A part wider than a line is wrapped where it stands, and what follows goes on after it.
    EXPECT_EQ(FlowedLines({"a 1", tooLong, "b 2"}),
              (std::vector<std::string>{"  x  a 1,", "     " + std::string(60, 'w') + " ",
                                        "     " + std::string(60, 'w') + ", b 2"}));
    // A full sink stops the lines at once.
    EXPECT_EQ(FlowedLines({part, part, part}, 1), std::vector<std::string>{"  x  " + part + ", " + part + ","});
}

} // namespace
} // namespace marlith::test
