// The "fmt " chunk: common part, parameter bytes, extensible format, tag names and
// speaker lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "report/decoders/wave/wave_chunks.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// The first two report lines for every file here: the form and the fmt chunk's header, already
// ending in CR LF.
constexpr std::string_view FileStart = "RIFF 'WAVE' (wave file)\r\n"
                                       "        <fmt > (format description)\r\n";

// The 16-byte common part: tag, channels, frames per second, bytes per second, bytes per frame and
// bits per sample. Tag -2 is stored as 0xFFFE.
Bytes CommonPart(int tag, int channels, int rate, int bytesPerSecond, int bytesPerFrame,
                 int bitsPerSample) {
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(bytesPerSecond) +
           Le16(bytesPerFrame) + Le16(bitsPerSample);
}

// Consistent CD audio: 44100 frames times 4 bytes per frame gives 176400 bytes per second.
const Bytes CdAudio = CommonPart(1, 2, 44100, 176400, 4, 16);

// The six lines CdAudio gives, one per common field, in field order.
constexpr std::string_view CdAudioLines = "PCM format\n"
                                          "2 channel\n"
                                          "44100 frames per sec\n"
                                          "176400 bytes per sec\n"
                                          "4 bytes per frame\n"
                                          "16 bits per sample\n";

// Follows the format chunk so a test can see whether the walk went on. Its header bytes and its
// two 9s show up as parameters when a count reads past the format chunk.
const Bytes TwoByteData = Chunk("data", Bytes{9, 9});
const std::string DataLine = "        <data> (waveform data - 2 bytes)\r\n";

// Each value keeps only its low byte, so 244 stays 244 and -1 becomes 255.
Bytes Values(std::initializer_list<int> values) {
    Bytes bytes;
    for (int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// "0,1,2,...": the text of `count` parameter bytes holding 0, 1, 2 and so on.
std::string CountingText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(i % 256);
    }
    return text;
}

// Bytes 0, 1, 2 and so on, wrapping at 256 just as CountingText does with i % 256.
Bytes Counting(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

// A CD audio format chunk of declared `size` whose body goes on with `rest`; a data
// chunk follows when `dataAfter` is set, otherwise the file ends there.
struct ParameterCase {
    const char* name;
    // The declared size: 16 common bytes, 2 for the count field, then whatever the size should
    // cover. For example, 18 + 150 lets the size give 150 bytes.
    std::int64_t size;
    Bytes rest;
    // When false, the file ends right after the format chunk, so a count can only stop at the end
    // of the file.
    bool dataAfter;
    std::string lines; // after the six common lines; a fault leaves the last one open
};

// These cases trace how the count read after the common part is chosen. Counts up to 100 (2, 4, 8
// and 100 here) are used even past the chunk: 4 reads into the data header, and 100 reads all 12
// bytes left. Counts of 101, 200 and 0xFFFF give way to the declared size less 18, so size 22
// gives 4 bytes. A zero count, no byte left after the count, or a size count above 32767 ends the
// walk after the label.
TEST(FormatParameters, ListAndFaults) {
    const ParameterCase cases[] = {
        {"Plain16Bytes", 16, {}, true, ""},
        {"Size18HasNoList", 18, Le16(0), true, ""},
        {"DeclaredCount", 20, Le16(2) + Values({244, 1}), true,
         "Additional parameters: 244,1\n"},
        {"Count200TakesSize", 22, Le16(200) + Values({1, 2, 3, 4}), true,
         "Additional parameters: 1,2,3,4\n"},
        {"CountFFFFTakesSize", 22, Le16(0xFFFF) + Values({1, 2, 3, 4}), true,
         "Additional parameters: 1,2,3,4\n"},
        {"Count101TakesSize", 20, Le16(101) + Values({5, 6}), true,
         "Additional parameters: 5,6\n"},
        // A trusted count reads on past the chunk, into the data chunk's header and
        // body, and stops at the end of the file.
        {"Count4ReadsPastChunk", 20, Le16(4) + Values({5, 6}), true,
         "Additional parameters: 5,6,100,97\n"},
        {"Count100ReadsToEndOfFile", 20, Le16(100) + Values({5, 6}), true,
         "Additional parameters: 5,6,100,97,116,97,2,0,0,0,9,9\n"},
        {"CountStopsAtEndOfFile", 26, Le16(8) + Values({7, 8, 9, 10}), false,
         "Additional parameters: 7,8,9,10\n"},
        {"SizeCountHasNoCapOf100", 18 + 150, Le16(-1) + Counting(150), false,
         "Additional parameters: " + CountingText(150) + "\n"},
        {"LargestSizeCount", 18 + 32767, Le16(-1) + Values({1, 2, 3, 4}), false,
         "Additional parameters: 1,2,3,4\n"},
        // Faults: the walk ends right after the label, the data chunk is never shown.
        {"CountZeroFaults", 20, Le16(0) + Values({5, 6}), true, "Additional parameters: "},
        {"NoByteLeftFaults", 20, Le16(5), false, "Additional parameters: "},
        {"SizeCountPast16BitsFaults", 18 + 32768, Le16(-1) + Values({1, 2}), true,
         "Additional parameters: "},
        {"LargestChunkSizeFaults", std::numeric_limits<std::int32_t>::max(),
         Le16(-1) + Values({1, 2}), true, "Additional parameters: "},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // RawChunk keeps the declared size as given while the body holds only CdAudio and the
        // rest, so size and bytes can disagree on purpose. Riff still sizes the form from the
        // bytes actually written.
        Bytes fmt = RawChunk("fmt ", c.size, CdAudio + c.rest);
        Bytes file = Riff("WAVE", c.dataAfter ? std::vector<Bytes>{fmt, TwoByteData}
                                              : std::vector<Bytes>{fmt});
        // Both line sets sit at level 2. Indented leaves an unterminated last line open, which is
        // how a faulting case's label stays unfinished.
        std::string expected = std::string(FileStart) + Indented(2, CdAudioLines) +
                               Indented(2, c.lines);
        // An open last line marks a fault. The walk has then stopped, so the data line must not be
        // expected even when a data chunk was written.
        bool faulted = !c.lines.empty() && !c.lines.ends_with('\n');
        if (c.dataAfter && !faulted) expected += DataLine;
        EXPECT_EQ(ReportOf(file), expected);
    }
}

TEST(FormatParameters, FaultEndsTheWalkOfTheWholeFile) {
    // The format chunk sits inside an INFO list and has a zero count. The fault stops the whole
    // file, so neither INAM nor the data chunk after the list appears.
    Bytes file = Riff("WAVE", {List("INFO", {Chunk("fmt ", CdAudio + Le16(0) + Values({1, 2})),
                                             Chunk("INAM", Text("Late"))}),
                               TwoByteData});
    std::string expected = "RIFF 'WAVE' (wave file)\r\n"
                           "        LIST 'INFO' (information)\r\n"
                           "                <fmt > (format description)\r\n" +
                           Indented(3, CdAudioLines) + Indented(3, "Additional parameters: ");
    EXPECT_EQ(ReportOf(file), expected);
}

struct ExtensibleCase {
    const char* name;
    Bytes body;
    std::string lines;
};

TEST(ExtensibleFormat, ExtensionLines) {
    // The two 16-byte subformats differ only in their first byte. The expected lines show that
    // byte in the GUID's first group, followed by that format's name.
    const Bytes pcm = Values({1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    const Bytes ieeeFloat =
        Values({3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    // Each extension is the size field 22, a 16-bit field, a 32-bit channel mask and the
    // subformat. The 16-bit field shows as active bits with 24 bits per sample, as samples per
    // block when bits per sample is 0 (64 here), and not at all when it is -1. Mask 3 gives front
    // left and right, mask 4 front centre, and mask 0 no assignment lines.
    const ExtensibleCase cases[] = {
        {"ActiveBits",
         CommonPart(-2, 2, 48000, 288000, 6, 24) + Le16(22) + Le16(20) + Le32(3) + pcm,
         "Extensible (multi-channel) format\n"
         "2 channel\n"
         "48000 frames per sec\n"
         "288000 bytes per sec\n"
         "6 bytes per frame\n"
         "24 bits per sample\n"
         "20 active bits per sample\n"
         "Channel assignments:\n"
         "        1. Front left\n"
         "        2. Front right\n"
         "{00000001-0000-0010-8000-00aa00389b71} PCM format\n"},
        {"SamplesPerBlockWithoutBitDepth",
         CommonPart(-2, 1, 8000, 4000, 256, 0) + Le16(22) + Le16(64) + Le32(0) + ieeeFloat,
         "Extensible (multi-channel) format\n"
         "1 channel\n"
         "8000 frames per sec\n"
         "4000 bytes per sec\n"
         "256 bytes per frame\n"
         "0 bits per sample\n"
         "64 samples per block\n"
         "{00000003-0000-0010-8000-00aa00389b71} IEEE float format\n"},
        {"NegativeValidBitsHaveNoLine",
         CommonPart(-2, 1, 8000, 16000, 2, 16) + Le16(22) + Le16(-1) + Le32(4) + pcm,
         "Extensible (multi-channel) format\n"
         "1 channel\n"
         "8000 frames per sec\n"
         "16000 bytes per sec\n"
         "2 bytes per frame\n"
         "16 bits per sample\n"
         "Channel assignments:\n"
         "        1. Front centre\n"
         "{00000001-0000-0010-8000-00aa00389b71} PCM format\n"},
    };
    for (const ExtensibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = Riff("WAVE", {Chunk("fmt ", c.body), TwoByteData});
        // Every extensible case ends with the data line, so none of them faults.
        EXPECT_EQ(ReportOf(file), std::string(FileStart) + Indented(2, c.lines) + DataLine);
    }
}

// The extension is read whatever the size says: from a 16-byte chunk at the end of
// the file it is all zeros.
TEST(ExtensibleFormat, ShortChunkReadsPastTheEndAsZeros) {
    // The chunk holds only the 16-byte common part with tag 0xFFFE, and the file ends there. The
    // mask reads as 0, giving no assignment lines, and the subformat reads as all zeros, which
    // gets no format name.
    Bytes file = Riff("WAVE", {Chunk("fmt ", CommonPart(-2, 2, 44100, 176400, 4, 16))});
    EXPECT_EQ(ReportOf(file), std::string(FileStart) +
                                  Indented(2, "Extensible (multi-channel) format\n"
                                              "2 channel\n"
                                              "44100 frames per sec\n"
                                              "176400 bytes per sec\n"
                                              "4 bytes per frame\n"
                                              "16 bits per sample\n"
                                              "{00000000-0000-0000-0000-000000000000}\n"));
}

// Tags are signed 16-bit. An unnamed tag prints as its unsigned 16-bit value in upper-case
// hexadecimal, without leading zeros and with an h suffix: -3 gives FFFDh, 4 gives 4h and 85 gives
// 55h.
TEST(FormatTagName, NamesAndHexadecimalFallback) {
    struct Case {
        std::int16_t tag;
        std::string_view name;
    } cases[] = {
        {0, "Unknown format"},
        {1, "PCM format"},
        {2, "Microsoft ADPCM format"},
        {3, "Floating point format"},
        {6, "A-LAW format"},
        {7, "\xB5-LAW format"},
        {17, "Intel IMA/DVI PCM format"},
        {32, "Yamaha ADPCM format"},
        {49, "GSM610 format"},
        {80, "MPEG format"},
        {512, "Creative labs ADPCM format"},
        {-2, "Extensible (multi-channel) format"},
        {-1, "Unregistered format"},
        {85, "Proprietory format 55h"},
        {4, "Proprietory format 4h"},
        {255, "Proprietory format FFh"},
        {0x1610, "Proprietory format 1610h"},
        {-32768, "Proprietory format 8000h"},
        {-3, "Proprietory format FFFDh"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTagName(c.tag), c.name) << c.tag;
}

// Set bits are listed from the lowest up and numbered from 1. A set bit with no name, such as
// 0x40000, adds no line, but the heading still appears. A mask of 0, or a negative mask even with
// low bits set, gives no output at all.
TEST(ChannelMaskLines, SetBitsNumberedInOrder) {
    struct Case {
        std::int32_t mask;
        std::string_view lines;
    } cases[] = {
        {3, "Channel assignments:\n        1. Front left\n        2. Front right\n"},
        {0x3F, "Channel assignments:\n"
               "        1. Front left\n"
               "        2. Front right\n"
               "        3. Front centre\n"
               "        4. Subwoofer\n"
               "        5. Back left\n"
               "        6. Back right\n"},
        {5, "Channel assignments:\n        1. Front left\n        2. Front centre\n"},
        {0x8000, "Channel assignments:\n        1. Top back left\n"},
        {0x20000, "Channel assignments:\n        1. top back right\n"},
        {0x600, "Channel assignments:\n        1. Side left\n        2. Side right\n"},
        {0x40000, "Channel assignments:\n"},
        {0x40001, "Channel assignments:\n        1. Front left\n"},
        {0, ""},
        {std::numeric_limits<std::int32_t>::min() + 3, ""},
    };
    for (const Case& c : cases) {
        // The listing is compared with lines indented one level, matching the 1 given to the
        // report here.
        Report report{"", 1};
        ChannelMaskLines(report, c.mask);
        EXPECT_EQ(report.ReportText, Indented(1, c.lines)) << c.mask;
    }
}

} // namespace
} // namespace marlith::test
